// Ce que le programme relit de ses propres dossiers, quoi qu'on ait mis à la
// place d'un fichier : un fichier ordinaire, une FIFO, un lien vers le dehors,
// un dossier, un fichier plus grand que sa borne. Chaque lecture rend la main
// (une FIFO ne fige rien : le rejeu a son délai, libFuzzer le sien), ne rend
// jamais plus que sa borne, ne suit pas un lien qu'elle refuse ; ce qui ne se
// lit pas est mis de côté sans être effacé ni remplacer une autre copie, et le
// dehors n'est jamais touché. Puis les lecteurs qui s'en servent : les
// brouillons des notes et le fichier des réglages, dont ce que QSettings
// écrit se relit toujours.
#include "Core/Defauts.h"
#include "Core/Editeur/BrouillonsDeNote.h"
#include "Plateforme/FichierAMoi.h"
#include "tests/fuzz/Cibles.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

namespace FuzzFichiers {

enum class Genre { ordinaire, fifo, lien, dossier, tropGrand };

void ecrire(const QString& chemin, const QByteArray& octets) {
    QFile f(chemin);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(octets);
}

// Pose à `chemin` ce que dit le genre ; `dehors` est la cible d'un lien.
void poser(Genre genre, const QString& chemin, const QByteArray& contenu, qint64 limite, const QString& dehors) {
    const QByteArray c = QFile::encodeName(chemin);
    switch (genre) {
        case Genre::ordinaire:
            ecrire(chemin, contenu);
            break;
        case Genre::fifo:
            ::mkfifo(c.constData(), 0600);
            break;
        case Genre::lien:
            ecrire(dehors, contenu);
            QFile::link(dehors, chemin);
            break;
        case Genre::dossier:
            QDir().mkpath(chemin);
            break;
        case Genre::tropGrand:
            // Creux : la taille passe la borne sans rien écrire de plus.
            ecrire(chemin, contenu);
            ::truncate(c.constData(), limite + 1 + contenu.size());
            break;
    }
}

QStringList misDeCote(const QString& dossier, const QString& nom) {
    return QDir(dossier).entryList({nom + u".illisible-*"_qs}, QDir::AllEntries | QDir::System | QDir::Hidden);
}

void lectureBornee(Genre genre, const QByteArray& contenu, qint64 limite) {
    QTemporaryDir racine;
    const QString dehors = racine.filePath(u"dehors"_qs);
    const QString chemin = racine.filePath(u"f"_qs);
    poser(genre, chemin, contenu, limite, dehors);
    for (const auto liens : {FichierAMoi::Liens::suivis, FichierAMoi::Liens::refuses}) {
        const auto lu = FichierAMoi::lire(chemin, limite, liens);
        const bool ordinaire =
            genre == Genre::ordinaire || (genre == Genre::lien && liens == FichierAMoi::Liens::suivis);
        const bool lisible = ordinaire && contenu.size() <= limite;
        Fuzz::exiger((lu.etat == FichierAMoi::Etat::lu) == lisible, "lu ou non selon ce qu'est le fichier");
        if (lu.etat == FichierAMoi::Etat::lu)
            Fuzz::exiger(lu.octets == contenu, "les octets lus sont ceux du fichier");
        else
            Fuzz::exiger(lu.octets.isEmpty(), "rien de rendu d'un fichier qui ne se lit pas");
        Fuzz::exiger(lu.octets.size() <= limite, "plus que la borne");
    }
    // Mis de côté deux fois de suite : deux copies, l'original parti, le dehors intact.
    if (genre != Genre::ordinaire) {
        FichierAMoi::mettreDeCote(chemin);
        poser(genre == Genre::lien ? Genre::ordinaire : genre, chemin, contenu, limite, dehors);
        FichierAMoi::mettreDeCote(chemin);
        Fuzz::exiger(!QFileInfo(chemin).exists() && !QFileInfo(chemin).isSymLink(), "l'illisible reste en place");
        Fuzz::exiger(misDeCote(racine.path(), u"f"_qs).size() == 2, "une copie mise de côté en remplace une autre");
        if (genre == Genre::lien) {
            QFile d(dehors);
            Fuzz::exiger(d.open(QIODevice::ReadOnly) && d.readAll() == contenu, "le dehors touché");
        }
    }
}

// Un brouillon de ce genre à la place du fichier d'une note : se lit s'il est
// lisible, sinon il est compté et mis de côté ; rien d'autre ne bouge.
void brouillon(Genre genre, const QByteArray& contenu) {
    QTemporaryDir racine;
    const QString dossier = racine.filePath(u"brouillons"_qs);
    QDir().mkpath(dossier);
    BrouillonsDeNote::installer(dossier);
    const QString chemin = *BrouillonsDeNote::fichier(u"n1"_qs);
    poser(genre, chemin, contenu, qint64(64) * 1024 * 1024, racine.filePath(u"dehors"_qs));
    int illisibles = 0;
    const auto lus = BrouillonsDeNote::tous(&illisibles);
    Fuzz::exiger(lus.size() + size_t(illisibles) <= 1, "un brouillon compté deux fois");
    for (const auto& b : lus)
        Fuzz::exiger(b.note == u"n1"_qs, "un brouillon lu pour une autre note que son fichier");
    if (genre == Genre::fifo || genre == Genre::dossier || genre == Genre::tropGrand)
        Fuzz::exiger(illisibles == 1, "ce qui n'est pas un fichier ordinaire de taille bornée n'est pas dit illisible");
    if (illisibles == 1)
        Fuzz::exiger(misDeCote(dossier, QFileInfo(chemin).fileName()).size() == 1, "illisible et pas mis de côté");
    BrouillonsDeNote::remettre();
}

// Le fichier des réglages : la vérification rend la main, et ce qu'on
// vient d'y écrire se relit.
void reglages(Genre genre, const QByteArray& contenu) {
    QTemporaryDir racine;
    const QString chemin = racine.filePath(u"Quorel.ini"_qs);
    poser(genre, chemin, contenu, qint64(16) * 1024 * 1024, racine.filePath(u"dehors"_qs));
    auto& defauts = Defauts::standard();
    defauts.utiliserFichier(chemin);
    (void)defauts.verifier();
    Fuzz::exiger(!defauts.verifier(), "dit deux fois");
    const QString cle = u"quorel.fuzz"_qs;
    const QString valeur = Fuzz::texte(contenu.left(256));
    defauts.ecrire(cle, valeur);
    defauts.utiliserFichier(chemin);
    Fuzz::exiger(!defauts.verifier(), "ce que QSettings a écrit déclaré illisible");
    Fuzz::exiger(defauts.texte(cle) == valeur || (valeur.isEmpty() && !defauts.texte(cle)),
                 "la valeur écrite ne se relit pas");
    defauts.utiliserFichier(racine.filePath(u"autre.ini"_qs));
}

}  // namespace FuzzFichiers

void Fuzz::fichiers(const QByteArray& octets) {
    // Le premier octet choisit le genre et la borne, le reste est le contenu.
    if (octets.isEmpty())
        return;
    const auto choix = uchar(octets[0]);
    using namespace FuzzFichiers;
    const Genre genre = Genre(choix % 5);
    const qint64 bornes[] = {0, 1, 16, 4096};
    const QByteArray contenu = octets.mid(1);
    lectureBornee(genre, contenu, bornes[(choix / 5) % 4]);
    brouillon(genre, contenu);
    reglages(genre, contenu);
}
