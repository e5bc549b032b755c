#pragma once
// Les adresses web confiées au navigateur de l'utilisateur. Seules passent les
// adresses http et https qui nomment un hôte, remises telles quelles en un
// seul argument ; à part, une adresse "mailto" va à l'application de courrier
// quand on le demande. Rien d'autre n'est jamais ouvert hors de l'application.

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QUrl>

#include <functional>

namespace Plateforme {

class OuvreurDeLiens {
public:
    virtual ~OuvreurDeLiens() = default;
    // Faux quand l'adresse n'est pas une adresse web ou que rien n'a pu démarrer.
    virtual bool ouvrir(const QUrl& adresse) = 0;
    // Une adresse "mailto" qui nomme un destinataire ; faux pour toute autre.
    virtual bool ouvrirCourriel(const QUrl&) { return false; }
    static bool courrielAdmis(const QUrl& adresse);

    // Une adresse que l'on confie au navigateur : http ou https, avec un hôte.
    static bool admise(const QUrl& adresse);
    // Un fichier local confié à l'application par défaut de son type : faux
    // quand il n'est pas admis ou que rien n'a pu démarrer.
    virtual bool ouvrirFichier(const QString&, const QStringList&) { return false; }
    // Un chemin absolu d'un fichier ordinaire qui existe, dont l'extension
    // (en minuscules) est l'une de `extensions`.
    static bool fichierAdmis(const QString& chemin, const QStringList& extensions);

    static OuvreurDeLiens& courant();
    static void installer(OuvreurDeLiens* ouvreur);
};

// `xdg-open ADRESSE`, détaché ; le lanceur se remplace (les tests).
class OuvreurXdgOpen final : public OuvreurDeLiens {
public:
    using Lanceur = std::function<bool(const QString& programme, const QStringList& arguments)>;
    explicit OuvreurXdgOpen(Lanceur lanceur = {});
    bool ouvrir(const QUrl& adresse) override;
    bool ouvrirCourriel(const QUrl& adresse) override;
    // `xdg-open CHEMIN`, le chemin absolu en un seul argument.
    bool ouvrirFichier(const QString& chemin, const QStringList& extensions) override;
    // Ce qui est passé au programme pour une adresse admise.
    static QStringList arguments(const QUrl& adresse);

private:
    Lanceur lanceur_;
};

class OuvreurDeLiensDouble final : public OuvreurDeLiens {
public:
    bool ouvrir(const QUrl& adresse) override;
    bool ouvrirCourriel(const QUrl& adresse) override;
    bool ouvrirFichier(const QString& chemin, const QStringList& extensions) override;
    const QList<QUrl>& ouvertes() const { return ouvertes_; }
    const QStringList& fichiers() const { return fichiers_; }

private:
    QList<QUrl> ouvertes_;
    QStringList fichiers_;
};

}  // namespace Plateforme
