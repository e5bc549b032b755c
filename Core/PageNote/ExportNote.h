#pragma once
// L'export d'une note vers un fichier : le nom proposé, le type du panneau
// d'enregistrement, le texte d'un export HTML et l'écriture atomique. Le
// rendu hors écran (PDF, impression) est une couture que donne l'hôte.

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace ExportNote {

// Un type de fichier du panneau : son filtre ("Document PDF (*.pdf)") et son extension.
struct TypeDeFichier {
    QString filtre;
    QString extension;
    bool operator==(const TypeDeFichier&) const = default;
};

// Le titre sans blancs ("Note" s'il n'en reste rien), chacun de / \ : * ? " < > |
// remplacé par "_", puis un point et l'extension.
QString nomDeFichier(const QString& titre, const QString& extension);

// "html", "md", "docx" ; aucun type pour un autre format.
std::optional<TypeDeFichier> typeExport(const QString& format);
TypeDeFichier typePdf();

// Le nom que le service offre, rendu sûr : jamais un dossier ni un chemin.
QString nomOffert(const QString& nomServi, const QString& format);

// Les octets lus en UTF-8 ; aucun texte quand ils n'en sont pas.
std::optional<QString> texteUtf8(const QByteArray& octets);

// Écrit les octets à cet emplacement d'un coup (QSaveFile) ; lève ErreurFichier.
void ecrire(const QString& chemin, const QByteArray& octets);

}  // namespace ExportNote

// Le rendu d'une page HTML hors écran, sans ses scripts ni ses ressources
// distantes : son PDF, ou son impression par le panneau du système. Lève
// en cas d'échec ; une impression refusée par l'utilisateur ne lève pas.
class RenduDeNote {
public:
    virtual ~RenduDeNote() = default;
    virtual QCoro::Task<QByteArray> pdf(QString html) = 0;
    virtual QCoro::Task<> imprimer(QString html) = 0;
};
