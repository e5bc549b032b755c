// Les entrées de bureau et le groupe de contrôle d'un processus. Le groupe
// donne un identifiant qui n'est qu'un nom de fichier, pris dans le texte ;
// l'entrée lue pour lui est celle de son fichier dans le dossier
// « applications », jamais un leurre posé à côté. Une entrée lue a un nom
// rogné et non vide, ou aucun.
#include "Plateforme/Son/EntreesBureau.h"
#include "Plateforme/Son/TableProcessus.h"
#include "tests/fuzz/Cibles.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

namespace {

void poserFichier(const QString& chemin, const QByteArray& octets) {
    QFile f(chemin);
    if (f.open(QIODevice::WriteOnly))
        f.write(octets);
}

void nomRogne(const std::optional<Plateforme::EntreeBureau>& e) {
    if (e && e->nomLocalise)
        Fuzz::exiger(!e->nomLocalise->isEmpty() && *e->nomLocalise == e->nomLocalise->trimmed(),
                     "un nom d'entrée vide ou non rogné");
}

}  // namespace

void Fuzz::bureau(const QByteArray& octets) {
    // Le groupe de contrôle, puis après un octet nul l'entrée de bureau.
    const qsizetype nul = octets.indexOf('\0');
    const QString groupe = texte(nul < 0 ? octets : octets.left(nul));
    const QByteArray entree = nul < 0 ? QByteArray() : octets.mid(nul + 1);

    const QString id = Plateforme::TableProcessusLinux::idDepuisGroupe(groupe);
    exiger(id.isEmpty() || groupe.contains(id) || groupe.contains(QString(id).replace(u'-', u"\\x2d"_qs)),
           "un identifiant qui n'est pas dans le groupe");
    exiger(!id.contains(u'/') && !id.contains(u'\n'), "un identifiant qui traverse des dossiers");

    static QTemporaryDir dossier;
    const QString donnees = dossier.path() + u"/donnees"_qs;
    static const bool pret = [&] {
        QDir().mkpath(donnees + u"/applications"_qs);
        // Le leurre : une entrée lisible hors du dossier des applications.
        poserFichier(dossier.path() + u"/leurre.desktop"_qs,
               "[Desktop Entry]\nType=Application\nName=Leurre\n");
        poserFichier(donnees + u"/leurre.desktop"_qs, "[Desktop Entry]\nType=Application\nName=Leurre\n");
        qputenv("XDG_DATA_HOME", QFile::encodeName(donnees));
        qputenv("XDG_DATA_DIRS", QFile::encodeName(dossier.path() + u"/systeme"_qs));
        return true;
    }();
    (void)pret;

    const QString fichier = donnees + u"/applications/entree.desktop"_qs;
    poserFichier(fichier, entree);
    const auto lue = Plateforme::EntreesBureauLinux::lireFichier(fichier);
    nomRogne(lue);

    // L'identifiant du groupe cherché parmi les entrées : seule celle de son
    // propre fichier, si elle existe, peut répondre.
    const Plateforme::EntreesBureauLinux entrees;
    const auto pourId = entrees.lire(id);
    nomRogne(pourId);
    if (pourId) {
        exiger(Plateforme::EntreesBureau::idValide(id), "une entrée lue pour un identifiant invalide");
        exiger(pourId->nomLocalise != u"Leurre"_qs, "le leurre lu hors du dossier des applications");
        exiger(id == u"entree"_qs, "une entrée lue pour un fichier qui n'existe pas");
    }
    QFile::remove(fichier);
}
