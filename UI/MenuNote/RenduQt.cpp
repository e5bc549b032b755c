/*
 * Turns exported HTML into a PDF or a printout through an off-screen text document. Both paths go
 * through poser, which keeps the document in dernier_ until the next render.
 */
#include "UI/MenuNote/RenduQt.h"

#include "Core/Modeles/NotesCollab/FichiersDeNote.h"

#include <QtCore/QBuffer>
#include <QtCore/QUrl>
#include <QtGui/QPdfWriter>
#include <QtPrintSupport/QPrintDialog>
#include <QtPrintSupport/QPrinter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

namespace {

// Les réglages d'impression du programme, gardés d'une impression à l'autre.
QPrinter& imprimante() {
    static QPrinter p(QPrinter::HighResolution);
    return p;
}

}  // namespace

DocumentDExport::DocumentDExport(const QString& html, QObject* parent) : QTextDocument(parent) {
    // Called from the body, where this class's loadResource already applies to the resources the
    // HTML names.
    setHtml(html);
}

QVariant DocumentDExport::loadResource(int type, const QUrl& nom) {
    // Un export ne lit rien d'ici ni d'ailleurs : seules les images en ligne passent.
    if (type == QTextDocument::ImageResource && nom.scheme() == QLatin1String("data"))
        return QTextDocument::loadResource(type, nom);
    return {};
}

RenduQt::RenduQt(QWidget* vue) : vue_(vue) {}

RenduQt::~RenduQt() = default;

DocumentDExport& RenduQt::poser(const QString& html) {
    // Destroys the previous document, so a reference from an earlier call no longer holds.
    dernier_ = std::make_unique<DocumentDExport>(html);
    return *dernier_;
}

QCoro::Task<QByteArray> RenduQt::pdf(QString html) {
    DocumentDExport& document = poser(html);
    QBuffer tampon;
    tampon.open(QIODevice::WriteOnly);
    {
        // The inner scope destroys the writer before the buffer is read, so the PDF is complete by
        // then.
        QPdfWriter ecrivain(&tampon);
        ecrivain.setTitle(document.metaInformation(QTextDocument::DocumentTitle));
        document.print(&ecrivain);
    }
    if (tampon.data().isEmpty())
        throw ErreurFichier(QStringLiteral("Le PDF n'a pas pu être créé."));
    co_return tampon.data();
}

QCoro::Task<> RenduQt::imprimer(QString html) {
    DocumentDExport& document = poser(html);
    QWidget* fenetre = vue_ ? vue_->window() : QApplication::activeWindow();
    QPrintDialog panneau(&imprimante(), fenetre);
    // Cancelling the dialog ends the task normally, with nothing printed and no error.
    if (panneau.exec() == QDialog::Accepted)
        document.print(&imprimante());
    co_return;
}
