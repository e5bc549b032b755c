#pragma once
// Les réglages locaux de l'utilisateur (clés "quorel.…"), sur QSettings.
// Aucune valeur par défaut n'est enregistrée : chaque lecteur donne la sienne.
// Sûrs d'un fil à l'autre : chaque accès se fait sous un verrou. Le fichier
// est récrit par renommage (QSaveFile), fermé aux autres (0600, dossier 0700).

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

    // Au lancement : un fichier illisible est mis de côté (renommé), ce qui
    // s'en lisait encore est gardé, le reste revient à l'usage. Rend la ligne
    // à dire à l'utilisateur (aussi écrite au journal), rien si tout se lisait.
    std::optional<QString> verifier();

    QString chemin() const;

private:
    Defauts();
    void ouvrir(std::unique_ptr<QSettings> reglages, bool dossierANous);
    void ecarterAvantDOuvrir(const QString& chemin);
    bool ecarte_ = false;
    mutable std::mutex verrou_;
    std::unique_ptr<QSettings> reglages_;
};
