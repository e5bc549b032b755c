#pragma once
// Écrire à une adresse : la messagerie que le bureau donne pour « mailto »,
// lancée avec la seule adresse vérifiée (« mailto: » suivi d'elle). Faux
// quand l'adresse est refusée, qu'aucune messagerie n'est choisie ou que le
// lancement échoue. Le double note ce qu'on lui demande.

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace Plateforme {

class Messagerie {
public:
    virtual ~Messagerie() = default;
    virtual bool ecrire(const QString& adresse) = 0;

    // L'adresse passée à la messagerie, pour une adresse déjà vérifiée.
    static QString adresseMailto(const QString& adresse) { return QStringLiteral("mailto:") + adresse; }

    static Messagerie& courante();
    static void installer(Messagerie* messagerie);
};

// Le gestionnaire par défaut du schéma « mailto » (GIO).
class MessagerieDuBureau final : public Messagerie {
public:
    bool ecrire(const QString& adresse) override;
};

class MessagerieDouble final : public Messagerie {
public:
    bool ecrire(const QString& adresse) override;
    bool disponible = true;
    const QStringList& ecrites() const { return ecrites_; }

private:
    QStringList ecrites_;
};

}  // namespace Plateforme
