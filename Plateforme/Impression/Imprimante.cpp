#include "Plateforme/Impression/Imprimante.h"

#include <QtCore/QPointer>
#include <QtPrintSupport/QPrintDialog>
#include <QtPrintSupport/QPrinter>
#include <QtWidgets/QApplication>

#include <qcoro/qcorosignal.h>

namespace Plateforme {

namespace {

// Le code rendu par le panneau, une seule fois.
class Reponse final : public QObject {
    Q_OBJECT
signals:
    void rendue(int code);
};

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
    panneau->setWindowModality(fenetre ? Qt::WindowModal : Qt::ApplicationModal);
    // La réponse passe par un objet d'ici : l'attente d'un signal du panneau
    // reprend par la file du panneau, qu'une destruction viderait (sa fenêtre
    // fermée pendant qu'il est ouvert, par exemple) ; le panneau parti vaut un renoncement.
    Reponse reponse;
    QObject::connect(panneau.data(), &QDialog::finished, &reponse, &Reponse::rendue);
    QObject::connect(panneau.data(), &QObject::destroyed, &reponse,
                     [&reponse] { emit reponse.rendue(QDialog::Rejected); });
    panneau->open();
    const int code = co_await qCoro(&reponse, &Reponse::rendue);
    if (panneau)
        panneau->deleteLater();
    co_return code == QDialog::Accepted ? &imprimante : nullptr;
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

#include "Imprimante.moc"
