#include "Plateforme/Impression/Imprimante.h"

#include <QtCore/QPointer>
#include <QtPrintSupport/QPrintDialog>
#include <QtPrintSupport/QPrinter>
#include <QtWidgets/QApplication>

#include <qcoro/qcorosignal.h>

namespace Plateforme {

namespace {
Imprimante*& installee() {
    static Imprimante* i = nullptr;
    return i;
}
}  // namespace

Imprimante& Imprimante::courante() {
    static ImprimanteDuBureau bureau;
    return installee() ? *installee() : bureau;
}

void Imprimante::installer(Imprimante* imprimante) {
    installee() = imprimante;
}

QCoro::Task<QPrinter*> ImprimanteDuBureau::choisir(QWidget* fenetre) {
    // Une imprimante pour la vie du programme : ses réglages restent d'une impression à l'autre.
    static QPrinter imprimante(QPrinter::HighResolution);
    QPointer<QPrintDialog> panneau = new QPrintDialog(&imprimante, fenetre ? fenetre : QApplication::activeWindow());
    panneau->setAttribute(Qt::WA_DeleteOnClose);
    panneau->setWindowModality(fenetre ? Qt::WindowModal : Qt::ApplicationModal);
    panneau->open();
    const int reponse = co_await qCoro(panneau.data(), &QDialog::finished);
    co_return reponse == QDialog::Accepted ? &imprimante : nullptr;
}

ImprimanteEnPdf::ImprimanteEnPdf(QString chemin) : imprimante_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
    imprimante_->setOutputFormat(QPrinter::PdfFormat);
    imprimante_->setOutputFileName(chemin);
}

ImprimanteEnPdf::~ImprimanteEnPdf() = default;

QCoro::Task<QPrinter*> ImprimanteEnPdf::choisir(QWidget*) {
    ++demandes_;
    co_return imprimante_.get();
}

}  // namespace Plateforme
