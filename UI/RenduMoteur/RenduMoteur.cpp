#include "UI/RenduMoteur/RenduMoteur.h"

#include "Core/Modeles/NotesCollab/FichiersDeNote.h"
#include "Plateforme/Impression/Imprimante.h"
#include "Plateforme/VueWeb/VueWeb.h"

#include <QtCore/QDir>
#include <QtCore/QTemporaryFile>
#include <QtPrintSupport/QPrinter>
#include <QtWebEngineCore/QWebEnginePage>
#include <QtWebEngineCore/QWebEngineProfile>
#include <QtWebEngineCore/QWebEngineSettings>
#include <QtWebEngineWidgets/QWebEngineView>
#include <QtWidgets/QApplication>

#include <qcoro/qcorosignal.h>

namespace {

// La page d'un export : son propre chargement, et rien d'autre.
class PageDExport final : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    bool acceptNavigationRequest(const QUrl&, NavigationType, bool principal) override {
        if (!principal || chargee_)
            return false;
        chargee_ = true;
        return true;
    }

private:
    bool chargee_ = false;
};

// Une réponse du moteur rendue par un signal, pour l'attendre.
class Attente final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
signals:
    void octets(const QByteArray& pdf);
};

}  // namespace

RenduMoteur::RenduMoteur(QWidget* vue, QObject* parent)
    : QObject(parent), hote_(vue), profil_(new QWebEngineProfile(this)) {
    // Un profil sans nom : privé, rien n'est gardé sur le disque.
    profil_->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
}

RenduMoteur::~RenduMoteur() {
    // La vue et sa page partent avant le profil.
    if (vue_)
        delete vue_->page();
    vue_.reset();
}

QCoro::Task<QWebEngineView*> RenduMoteur::poser(QString html) {
    if (vue_)
        delete vue_->page();
    vue_ = std::make_unique<QWebEngineView>();
    auto* page = new PageDExport(profil_, vue_.get());
    page->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    page->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    vue_->setPage(page);
    vue_->setAttribute(Qt::WA_DontShowOnScreen);
    vue_->resize(taillePage);
    page->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    QPointer<QWebEngineView> vue = vue_.get();
    const QByteArray octets = html.toUtf8();
    fichier_.reset();
    if (Plateforme::tientEnAdresseDeDonnees(html)) {
        page->setHtml(html);
    } else {
        // Au-delà de ce que setHtml accepte (mesuré encodé) : la page passe par un fichier privé,
        // qui ne peut lire aucun autre fichier d'ici ; il part avec la page suivante.
        fichier_ = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/quorel-export-XXXXXX.html"));
        if (!fichier_->open() || fichier_->write(octets) != octets.size() || !fichier_->flush())
            throw ErreurFichier(fichier_->errorString());
        fichier_->close();
        page->load(QUrl::fromLocalFile(fichier_->fileName()));
    }
    const bool ok = co_await qCoro(page, &QWebEnginePage::loadFinished);
    if (!vue)
        throw ErreurFichier(QStringLiteral("La page de l'export n'est plus là."));
    if (!ok)
        throw ErreurFichier(QStringLiteral("La page de l'export n'a pas pu être préparée."));
    co_return vue.data();
}

QCoro::Task<QByteArray> RenduMoteur::pdfDe(QWebEngineView* vue, QPageLayout miseEnPage, QPageRanges pages) {
    Attente attente;
    vue->page()->printToPdf(
        [a = QPointer<Attente>(&attente)](const QByteArray& octets) {
            if (a)
                emit a->octets(octets);
        },
        miseEnPage, pages);
    const QByteArray octets = co_await qCoro(&attente, &Attente::octets);
    if (octets.isEmpty())
        throw ErreurFichier(QStringLiteral("Le PDF n'a pas pu être créé."));
    co_return octets;
}

QCoro::Task<QByteArray> RenduMoteur::pdf(QString html) {
    QWebEngineView* vue = co_await poser(html);
    co_return co_await pdfDe(vue, QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()), {});
}

QCoro::Task<> RenduMoteur::imprimer(QString html) {
    QWebEngineView* vue = co_await poser(html);
    QPointer<QWebEngineView> garde = vue;
    QWidget* fenetre = hote_ ? hote_->window() : QApplication::activeWindow();
    QPrinter* imprimante = co_await Plateforme::Imprimante::courante().choisir(fenetre);
    if (!imprimante || !garde)
        co_return;
    // Vers un fichier : le PDF du moteur à la mise en page choisie (son texte y
    // reste), écrit au chemin du panneau. L'impression du moteur n'y écrirait
    // que des images de pages.
    if (imprimante->outputFormat() == QPrinter::PdfFormat) {
        const QString chemin = imprimante->outputFileName();
        if (chemin.isEmpty())
            throw ErreurFichier(QStringLiteral("Aucun fichier n'a été choisi pour le PDF."));
        const QByteArray octets = co_await pdfDe(garde, imprimante->pageLayout(), imprimante->pageRanges());
        try {
            ExportNote::ecrire(chemin, octets);
        } catch (const ErreurFichier&) {
            throw ErreurFichier(QStringLiteral("Le PDF n'a pas pu être enregistré dans « %1 ».").arg(chemin));
        }
        co_return;
    }
    // Vers une imprimante : la même page, à la même mise en page, rendue par le moteur.
    garde->print(imprimante);
    const bool ok = co_await qCoro(garde.data(), &QWebEngineView::printFinished);
    if (!ok)
        throw ErreurFichier(QStringLiteral("L'impression n'a pas pu se faire."));
}

#include "RenduMoteur.moc"
