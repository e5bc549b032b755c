/*
 * Turns a note's title and format into a file name and a dialog filter, checks exported bytes as
 * text and writes them to disk. An unknown format or invalid text comes back as an empty optional,
 * whereas a failed write throws ErreurFichier.
 */
#include "Core/PageNote/ExportNote.h"

#include "Core/Modeles/NotesCollab/FichiersDeNote.h"

#include <QtCore/QSaveFile>
#include <QtCore/QStringDecoder>

namespace ExportNote {

QString nomDeFichier(const QString& titre, const QString& extension) {
    QString nom = titre.trimmed();
    if (nom.isEmpty())
        nom = QStringLiteral("Note");
    // Characters are swapped one for one, so "a/b: c" with the extension "md" gives "a_b_ c.md".
    for (QChar& c : nom)
        if (QStringView(u"/\\:*?\"<>|").contains(c))
            c = u'_';
    return nom + u'.' + extension;
}

std::optional<TypeDeFichier> typeExport(const QString& format) {
    if (format == QLatin1String("html"))
        return TypeDeFichier{QStringLiteral("Page HTML (*.html *.htm)"), QStringLiteral("html")};
    if (format == QLatin1String("md"))
        return TypeDeFichier{QStringLiteral("Fichier md (*.md)"), QStringLiteral("md")};
    if (format == QLatin1String("docx"))
        return TypeDeFichier{QStringLiteral("Fichier docx (*.docx)"), QStringLiteral("docx")};
    return std::nullopt;
}

TypeDeFichier typePdf() {
    return {QStringLiteral("Document PDF (*.pdf)"), QStringLiteral("pdf")};
}

QString nomOffert(const QString& nomServi, const QString& format) {
    return FichiersDeNote::nomSur(nomServi, QStringLiteral("note.") + format);
}

std::optional<QString> texteUtf8(const QByteArray& octets) {
    // Stateless makes a sequence cut short at the end of the bytes an error, instead of holding it
    // for a later call.
    QStringDecoder decodeur(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString texte = decodeur.decode(octets);
    if (decodeur.hasError())
        return std::nullopt;
    return texte;
}

void ecrire(const QString& chemin, const QByteArray& octets) {
    QSaveFile fichier(chemin);
    if (!fichier.open(QIODevice::WriteOnly))
        throw ErreurFichier(fichier.errorString());
    // A short write counts as a failure. Leaving without commit keeps any earlier file at chemin
    // intact.
    if (fichier.write(octets) != octets.size()) {
        const QString erreur = fichier.errorString();
        fichier.cancelWriting();
        throw ErreurFichier(erreur);
    }
    if (!fichier.commit())
        throw ErreurFichier(fichier.errorString());
}

}  // namespace ExportNote
