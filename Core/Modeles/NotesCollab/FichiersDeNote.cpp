/*
 * Decodes the description of a deposited file, sorts file names by extension, and turns a name
 * into a path inside the program's temporary folder. A downloaded file's name goes through nomSur
 * before destination joins it to the folder, so its separators are gone by then. An empty path
 * stands for a temporary folder that could not be had: destination throws on it and vider skips
 * it.
 */
#include "Core/Modeles/NotesCollab/FichiersDeNote.h"

#include "Core/DossierPrive.h"
#include "Core/Modeles/Texte/LectureTolerante.h"

#include <QtCore/QDir>
#include <QtCore/QTextBoundaryFinder>

void Json::Codec<FichierDepose>::decoder(const Valeur& v, FichierDepose& x) {
    if (!v.is_object())
        detail::echec("un objet", v);
    LectureStricte::ouDefaut(v, "id", x.id);
    LectureStricte::ouDefaut(v, "url", x.url);
    LectureStricte::ouDefaut(v, "nom", x.nom);
    LectureStricte::ouDefaut(v, "libelle", x.libelle);
    LectureStricte::ouDefaut(v, "format", x.format);
    // Zeroed by hand because the tolerant read may fail without throwing, and a reused object
    // would otherwise keep its old size.
    x.octets = 0;
    LectureTolerante::lire(v, "octets", x.octets);
}

namespace {

bool blanc(QChar c) {
    return c.isSpace() || c.category() == QChar::Separator_Line || c.category() == QChar::Separator_Paragraph;
}

// Takes a whole code point, so format characters beyond U+FFFF are recognised too. The zero-width
// joiner U+200D is a format character, hence a joined emoji comes out as its parts with "_"
// between them.
bool aRemplacer(char32_t u) {
    if (u == U'/' || u == U'\\' || u == U':' || u == 0)
        return true;
    const auto categorie = QChar::category(u);
    return categorie == QChar::Other_Control || categorie == QChar::Other_Format;
}

}  // namespace

namespace FichiersDeNote {

const QStringList& extensions() {
    static const QStringList e{
        QStringLiteral("pdf"),  QStringLiteral("docx"), QStringLiteral("xlsx"),     QStringLiteral("pptx"),
        QStringLiteral("odt"),  QStringLiteral("ods"),  QStringLiteral("odp"),      QStringLiteral("zip"),
        QStringLiteral("csv"),  QStringLiteral("txt"),  QStringLiteral("md"),       QStringLiteral("markdown"),
        QStringLiteral("png"),  QStringLiteral("jpg"),  QStringLiteral("jpeg"),     QStringLiteral("webp"),
        QStringLiteral("gif")};
    return e;
}

Picto picto(const QString& nom) {
    // Only the last extension counts: "a.tar.ZIP" gives "zip", thus the folder icon. A name with
    // no point, or ending with one, gives an empty extension and falls through to the paperclip.
    const qsizetype point = nom.lastIndexOf(u'.');
    const QString e = point < 0 ? QString() : nom.mid(point + 1).toLower();
    static const QStringList images{QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                    QStringLiteral("webp"), QStringLiteral("gif")};
    static const QStringList grilles{QStringLiteral("xlsx"), QStringLiteral("ods"), QStringLiteral("csv")};
    static const QStringList documents{QStringLiteral("pdf"),  QStringLiteral("docx"),    QStringLiteral("odt"),
                                       QStringLiteral("pptx"), QStringLiteral("odp"),     QStringLiteral("txt"),
                                       QStringLiteral("md"),   QStringLiteral("markdown")};
    if (images.contains(e))
        return Picto::image;
    if (grilles.contains(e))
        return Picto::grille;
    if (e == u"zip")
        return Picto::dossier;
    if (documents.contains(e))
        return Picto::document;
    return Picto::trombone;
}

QString nomSur(const QString& nom, const QString& repli) {
    QString propre;
    propre.reserve(nom.size());
    for (qsizetype i = 0; i < nom.size(); ++i) {
        char32_t u = nom[i].unicode();
        qsizetype largeur = 1;
        // A surrogate pair is judged and copied as one character; a lone surrogate is taken by
        // itself and goes through the same test.
        if (nom[i].isHighSurrogate() && i + 1 < nom.size() && nom[i + 1].isLowSurrogate()) {
            u = QChar::surrogateToUcs4(nom[i], nom[i + 1]);
            largeur = 2;
        }
        if (aRemplacer(u))
            propre += u'_';
        else
            propre += nom.mid(i, largeur);
        i += largeur - 1;
    }
    // Trimming runs after replacement, so a leading tab, already turned into "_", stays, while a
    // leading space goes.
    qsizetype debut = 0, fin = propre.size();
    while (debut < fin && blanc(propre[debut]))
        ++debut;
    while (fin > debut && blanc(propre[fin - 1]))
        --fin;
    propre = propre.mid(debut, fin - debut);
    // Tested on the cleaned and trimmed name: " .. " gives the fallback, whereas "../a" has become
    // ".._a" and is kept.
    if (propre.isEmpty() || propre == u"." || propre == u"..")
        return repli;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, propre);
    int compte = 0;
    // The first call already moves past the first grapheme, so the 120th boundary ends the 120th
    // perceived character and the cut never splits one. Shorter names reach -1 and are returned
    // whole.
    while (graphemes.toNextBoundary() >= 0) {
        if (++compte == 120)
            return propre.left(graphemes.position());
    }
    return propre;
}

}  // namespace FichiersDeNote

namespace FichiersPoses {

namespace {

QString sousDossier(const char* nom) {
    const QString prive = DossierPrive::temporaire();
    // Without this test an empty base would yield "/telechargements", a folder at the root of the
    // disk.
    return prive.isEmpty() ? QString() : prive + u'/' + QLatin1String(nom);
}

}  // namespace

QString dossierTelechargements() {
    return sousDossier("telechargements");
}

QString dossierFichiersJoints() {
    return sousDossier("fichiers-joints");
}

QString destination(const QString& nom) {
    const QString dossier = dossierTelechargements();
    if (dossier.isEmpty() || !QDir().mkpath(dossier))
        throw ErreurFichier(QStringLiteral("Impossible de créer le dossier des téléchargements."));
    return dossier + u'/' + FichiersDeNote::nomSur(nom, QStringLiteral("fichier"));
}

void vider() {
    // The test for empty matters: QDir takes an empty path as the working directory, which would
    // then be the one removed.
    for (const QString& d : {dossierTelechargements(), dossierFichiersJoints()})
        if (!d.isEmpty())
            QDir(d).removeRecursively();
}

}  // namespace FichiersPoses
