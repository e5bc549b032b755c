#pragma once
// Montrer un fichier dans le gestionnaire de fichiers du bureau : la méthode
// ShowItems de org.freedesktop.FileManager1 sur le bus de session, sinon
// l'ouverture de son dossier (xdg-open). La doublure retient les fichiers.

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>

namespace Plateforme {

class GestionnaireDeFichiers {
public:
    virtual ~GestionnaireDeFichiers() = default;
    // Rend la main aussitôt ; un échec du bureau n'est pas rapporté.
    virtual void montrer(const QString& chemin) = 0;

    static GestionnaireDeFichiers& courant();
    static void installer(GestionnaireDeFichiers* gestionnaire);
};

class GestionnaireDuBureau final : public GestionnaireDeFichiers {
public:
    using Lanceur = std::function<bool(const QString& programme, const QStringList& arguments)>;
    // Le lanceur de l'ouverture du dossier se remplace (les tests).
    explicit GestionnaireDuBureau(Lanceur lanceur = {});
    void montrer(const QString& chemin) override;

private:
    Lanceur lanceur_;
};

class GestionnaireDeFichiersEnMemoire final : public GestionnaireDeFichiers {
public:
    void montrer(const QString& chemin) override { montres.append(chemin); }
    QStringList montres;
};

}  // namespace Plateforme
