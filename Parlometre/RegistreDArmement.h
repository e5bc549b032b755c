#pragma once
// Le registre des interrupteurs d'accessibilité que le service a levés, gardé
// dans ses réglages sous « armements », pour les rendre même après un
// redémarrage et ne jamais baisser celui d'un autre.

#include <QtCore/QSettings>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <cstdint>

namespace Lecteur {

struct Armement {
    QString cle;
    std::int32_t pid = 0;
    std::uint64_t debut = 0;
    bool operator==(const Armement&) const = default;
};

class RegistreDArmement {
public:
    explicit RegistreDArmement(QSettings& reglages) : reglages_(reglages) {}

    QList<Armement> lire() const;
    void ajouter(const Armement& a);
    void retirer(const Armement& a);

    static QList<Armement> decoder(const QVariant& valeur);
    static QVariantList encoder(const QList<Armement>& armements);

private:
    void ecrire(const QList<Armement>& armements);
    QSettings& reglages_;
};

}  // namespace Lecteur
