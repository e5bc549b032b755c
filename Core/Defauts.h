#pragma once
// Les réglages locaux de l'utilisateur (clés "quorel.…"), sur QSettings.
// Aucune valeur par défaut n'est enregistrée : chaque lecteur donne la sienne.
// Sûrs d'un fil à l'autre : chaque accès se fait sous un verrou.

#include <QtCore/QSettings>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <memory>
#include <mutex>
#include <optional>

class Defauts final {
public:
    static Defauts& standard();

    std::optional<QVariant> valeur(const QString& cle) const;
    bool booleen(const QString& cle, bool siAbsent) const;
    std::optional<QString> texte(const QString& cle) const;
    void ecrire(const QString& cle, const QVariant& valeur);
    void supprimer(const QString& cle);

    // Les tests travaillent sur un fichier à eux.
    void utiliserFichier(const QString& chemin);

private:
    Defauts();
    mutable std::mutex verrou_;
    std::unique_ptr<QSettings> reglages_;
};
