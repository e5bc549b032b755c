#include "Plateforme/VueWeb/VueWebMoteur.h"

#include "Plateforme/VueWeb/VueWebSousCalques.h"

#include <QtCore/QBuffer>
#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtCore/QUuid>
#include <QtGui/QAccessible>
#include <QtGui/QKeyEvent>
#include <QtGui/QWindow>
#include <QtWebChannel/QWebChannel>
#include <QtWebEngineCore/QWebEngineCookieStore>
#include <QtWebEngineCore/QWebEngineLoadingInfo>
#include <QtWebEngineCore/QWebEngineNewWindowRequest>
#include <QtWebEngineCore/QWebEnginePage>
#include <QtWebEngineCore/QWebEngineProfile>
#include <QtWebEngineCore/QWebEngineScript>
#include <QtWebEngineCore/QWebEngineScriptCollection>
#include <QtWebEngineCore/QWebEngineSettings>
#include <QtWebEngineCore/QWebEngineUrlRequestInfo>
#include <QtWebEngineCore/QWebEngineUrlRequestInterceptor>
#include <QtWebEngineCore/QWebEngineUrlRequestJob>
#include <QtWebEngineCore/QWebEngineUrlScheme>
#include <QtWebEngineCore/QWebEngineUrlSchemeHandler>
#include <QtWebEngineWidgets/QWebEngineView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>

namespace Plateforme {

namespace {

// Dans le monde de la page, cadre principal seulement : le récepteur que la
// page appelle. Il ne fait que poster le JSON à sa propre fenêtre ; c'est le
// moteur qui date l'envoi de son origine et de sa source.
const char* const recepteurDeLaPage = R"JS(
(function () {
  var poster = window.postMessage.bind(window);
  var recepteur = Object.freeze({
    postMessage: function (m) { poster({ quorelMessage: JSON.stringify(m) }, '*'); }
  });
  Object.defineProperty(window, 'webkit', {
    value: Object.freeze({ messageHandlers: Object.freeze({ quorel: recepteur }) }),
    writable: false, configurable: false
  });
})();
)JS";

// Dans le monde isolé de l'application, cadre principal seulement : reçoit
// les messages de confiance (postés par le moteur, pas fabriqués par un
// script), et transmet l'origine et la source que le moteur y a mises.
const char* const relaisIsole = R"JS(
(function () {
  if (window.top !== window) return;
  var enAttente = [];
  var pont = null;
  window.addEventListener('message', function (e) {
    if (!e.isTrusted || !e.data || typeof e.data.quorelMessage !== 'string') return;
    var m = [e.data.quorelMessage, String(e.origin), e.source === window];
    if (pont) pont.recevoir(m[0], m[1], m[2]); else enAttente.push(m);
  }, true);
  // Tab (ou Maj+Tab) tapé dans un texte éditable, que la page n'a pas pris :
  // le clavier quitte la page vers les contrôles de la fenêtre.
  window.addEventListener('keydown', function (e) {
    if (!e.isTrusted || e.key !== 'Tab' || e.defaultPrevented || e.ctrlKey || e.altKey || e.metaKey ||
        e.isComposing || !e.target || !e.target.isContentEditable) return;
    e.preventDefault();
    if (pont) pont.tabuler(!e.shiftKey);
  }, false);
  // Échap que la page n'a pas pris : du texte choisi se replie d'abord ;
  // sinon la touche va à la fenêtre (une fenêtre de note se ferme).
  window.addEventListener('keydown', function (e) {
    if (!e.isTrusted || e.key !== 'Escape' || e.defaultPrevented || e.ctrlKey || e.altKey || e.metaKey ||
        e.shiftKey || e.isComposing) return;
    e.preventDefault();
    var t = e.target;
    if (t && (t.tagName === 'TEXTAREA' || t.tagName === 'INPUT') && typeof t.selectionStart === 'number' &&
        t.selectionStart !== t.selectionEnd) {
      t.setSelectionRange(t.selectionEnd, t.selectionEnd);
      return;
    }
    var s = window.getSelection();
    if (s && !s.isCollapsed && s.rangeCount) {
      s.collapseToEnd();
      return;
    }
    if (pont) pont.echapper();
  }, false);
  new QWebChannel(qt.webChannelTransport, function (canal) {
    pont = canal.objects.quorel;
    enAttente.forEach(function (m) { pont.recevoir(m[0], m[1], m[2]); });
    enAttente = [];
  });
})();
)JS";

// Le schéma des grandes pages : sûr, sans accès aux fichiers locaux. Il se
// déclare avant que le moteur ne démarre, donc au chargement de ce code.
[[maybe_unused]] const bool schemaDeclare = [] {
    const QByteArray nom = VueWebMoteur::schemaDesPages.toLatin1();
    if (QWebEngineUrlScheme::schemeByName(nom).name().isEmpty()) {
        QWebEngineUrlScheme s(nom);
        s.setSyntax(QWebEngineUrlScheme::Syntax::Host);
        s.setFlags(QWebEngineUrlScheme::SecureScheme);
        QWebEngineUrlScheme::registerScheme(s);
    }
    return true;
}();

QWebEngineScript script(const QString& nom, const QString& source, quint32 monde) {
    QWebEngineScript s;
    s.setName(nom);
    s.setSourceCode(source);
    s.setInjectionPoint(QWebEngineScript::DocumentCreation);
    s.setWorldId(monde);
    s.setRunsOnSubFrames(false);
    return s;
}

}  // namespace

// L'objet du canal, seul visible du monde isolé.
class VueWebMoteur::Pont final : public QObject {
    Q_OBJECT
public:
    explicit Pont(VueWebMoteur* vue) : QObject(vue), vue_(vue) {}
    Q_INVOKABLE void recevoir(const QString& corps, const QString& origine, bool cadrePrincipal) {
        emit vue_->message(MessageDePage{corps.toUtf8(), origine, cadrePrincipal});
    }
    // Tab dans la page, qu'elle n'a pas pris : le focus passe au contrôle suivant de la fenêtre.
    Q_INVOKABLE void tabuler(bool suivant) { vue_->sortirAuClavier(suivant); }
    Q_INVOKABLE void echapper() { vue_->echapperAuClavier(); }

private:
    VueWebMoteur* vue_;
};

// Les grandes pages des vues d'un profil, chacune sous le jeton de sa vue ;
// seule la page elle-même est servie, jamais une autre adresse.
class VueWebMoteur::ServeurDePages final : public QWebEngineUrlSchemeHandler {
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
    QHash<QString, QByteArray> pages;

    void requestStarted(QWebEngineUrlRequestJob* job) override {
        const QUrl u = job->requestUrl();
        const auto page = pages.constFind(u.host());
        if (job->requestMethod() != "GET" || page == pages.constEnd() || u.path() != QLatin1String("/") ||
            u.hasQuery()) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        auto* tampon = new QBuffer(job);
        tampon->setData(*page);
        tampon->open(QIODevice::ReadOnly);
        job->reply("text/html;charset=utf-8", tampon);
    }
};

// Une page fermée au réseau : toute requête hors d'une adresse "data:" est
// bloquée (image, feuille de style, police, cadre, formulaire, fetch, socket).
class VueWebMoteur::FermeAuReseau final : public QWebEngineUrlRequestInterceptor {
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    void interceptRequest(QWebEngineUrlRequestInfo& info) override {
        if (info.requestUrl().scheme() != QLatin1String("data"))
            info.block(true);
    }
};

// La page du moteur : ses navigations, ses nouvelles fenêtres et ses champs
// de fichiers vont à la politique de la vue.
class VueWebMoteur::Page final : public QWebEnginePage {
public:
    Page(QWebEngineProfile* profil, VueWebMoteur* vue) : QWebEnginePage(profil, vue), vue_(vue) {
        // Une fenêtre demandée (un lien avec une cible) n'est jamais créée :
        // son adresse va à la politique.
        connect(this, &QWebEnginePage::newWindowRequested, this,
                [this](QWebEngineNewWindowRequest& demande) {
                    vue_->demanderUneFenetre(vue_->surLaBase(demande.requestedUrl()));
                });
    }

protected:
    bool acceptNavigationRequest(const QUrl& adresse, NavigationType genre, bool cadrePrincipal) override {
        const bool lien = genre == NavigationTypeLinkClicked;
        DemandeDeNavigation d{vue_->surLaBase(adresse), lien, cadrePrincipal};
        d.chargementDeLaVue = vue_->estSonChargement(adresse, lien, cadrePrincipal);
        return vue_->deciderLaNavigation(d);
    }
    QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }
    QStringList chooseFiles(FileSelectionMode mode, const QStringList&, const QStringList& types) override {
        const QStringList chemins = vue_->demanderDesFichiers({mode == FileSelectOpenMultiple, types});
        return mode == FileSelectOpenMultiple ? chemins : chemins.mid(0, 1);
    }

private:
    VueWebMoteur* vue_;
};

void VueWebMoteur::preparerLeProcessus() {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

namespace {

// Sans nom de stockage : un profil privé, rien sur le disque.
QWebEngineProfile* profilPrive(QObject* parent) {
    auto* p = new QWebEngineProfile(parent);
    p->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    p->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    return p;
}

// La fenêtre hors écran où le moteur dessine une page : une fenêtre de premier
// niveau que personne ne voit. Les lecteurs d'écran n'en savent rien ; le
// contenu d'une page montrée passe par la vue qui la porte.
class FenetreHorsEcranMuette final : public QAccessibleInterface {
public:
    explicit FenetreHorsEcranMuette(QWindow* fenetre) : fenetre_(fenetre) {}
    bool isValid() const override { return false; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return fenetre_; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(qApp); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text) const override { return {}; }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override { return {}; }
    QAccessible::Role role() const override { return QAccessible::NoRole; }
    QAccessible::State state() const override {
        QAccessible::State etat;
        etat.invisible = true;
        etat.offscreen = true;
        return etat;
    }

private:
    QPointer<QWindow> fenetre_;
};

QAccessibleInterface* fabriqueDesFenetresHorsEcran(const QString& classe, QObject* objet) {
    if (classe != u"QQuickWidgetOffscreenWindow" || !objet || !objet->isWindowType())
        return nullptr;
    auto* fenetre = qobject_cast<QWindow*>(objet);
    return fenetre ? new FenetreHorsEcranMuette(fenetre) : nullptr;
}

// Les fabriques installées en dernier sont consultées d'abord : la nôtre passe
// devant celle que Qt installe avec la première vue du moteur.
void placerLaFabriqueDesFenetresHorsEcran() {
    QAccessible::removeFactory(fabriqueDesFenetresHorsEcran);
    QAccessible::installFactory(fabriqueDesFenetresHorsEcran);
}

struct ProfilMoteur final : ProfilWeb {
    ProfilMoteur() : profil(profilPrive(nullptr)) {}
    ~ProfilMoteur() override { delete profil; }
    QWebEngineProfile* profil;
};

}  // namespace

std::shared_ptr<ProfilWeb> FabriqueDeVuesMoteur::nouveauProfil() {
    return std::make_shared<ProfilMoteur>();
}

VueWeb* FabriqueDeVuesMoteur::nouvelleVue(const std::shared_ptr<ProfilWeb>& profil) {
    return new VueWebMoteur(profil);
}

VueWebMoteur::VueWebMoteur(QObject* parent) : VueWebMoteur(nullptr, parent) {}

VueWebMoteur::VueWebMoteur(std::shared_ptr<ProfilWeb> profil, QObject* parent)
    : VueWeb(parent), profilPartage_(std::move(profil)) {
    placerLaFabriqueDesFenetresHorsEcran();
    auto* partage = dynamic_cast<ProfilMoteur*>(profilPartage_.get());
    profil_ = partage ? partage->profil : profilPrive(this);
    page_ = new Page(profil_, this);
    page_->settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    page_->settings()->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    // Le fond est celui de l'hôte tant que la page ne peint pas le sien.
    page_->setBackgroundColor(Qt::transparent);

    QFile canalJs(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    canalJs.open(QIODevice::ReadOnly);
    const QString sourceCanal = QString::fromUtf8(canalJs.readAll());
    page_->scripts().insert(
        script(QStringLiteral("quorel-recepteur"), QString::fromUtf8(recepteurDeLaPage), QWebEngineScript::MainWorld));
    page_->scripts().insert(script(QStringLiteral("quorel-relais"), sourceCanal + QString::fromUtf8(relaisIsole),
                                   QWebEngineScript::ApplicationWorld));

    pont_ = new Pont(this);
    canal_ = new QWebChannel(this);
    canal_->registerObject(nomDuRecepteur, pont_);
    page_->setWebChannel(canal_, QWebEngineScript::ApplicationWorld);

    connect(page_, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& i) {
        placerLaFabriqueDesFenetresHorsEcran();
        suivre(i);
    });
    connect(page_, &QWebEnginePage::renderProcessTerminated, this, [this] {
        enChargement_ = false;
        echeance_.reset();
        emit rendeurArrete();
    });
}

VueWebMoteur::~VueWebMoteur() {
    echeance_.reset();
    if (auto* serveur = dynamic_cast<ServeurDePages*>(
            const_cast<QWebEngineUrlSchemeHandler*>(profil_->urlSchemeHandler(schemaDesPages.toLatin1()))))
        serveur->pages.remove(jeton_);
    // La page part avant son profil, la vue avant sa page.
    delete vue_.data();
    delete page_;
    if (profil_->parent() == this)
        delete profil_;
}

QWidget* VueWebMoteur::widget() {
    if (!vue_) {
        // Sous les calques de la fenêtre : le pointeur au-dessus d'un calque ne touche pas la page.
        vue_ = new VueWebSousCalques;
        vue_->setPage(page_);
        // Le menu est celui que la politique permet, rien d'autre.
        vue_->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(vue_, &QWidget::customContextMenuRequested, this, &VueWebMoteur::montrerLeMenu);
    }
    return vue_;
}

void VueWebMoteur::montrerLeMenu(const QPoint& position) {
    if (!politique().menuDeCopie || !vue_ || !page_->hasSelection())
        return;
    auto* menu = new QMenu(vue_);
    menu->setObjectName(QStringLiteral("menuDeLaPage"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<QWebEnginePage> page = page_;
    menu->addAction(QStringLiteral("Copier"), menu, [page] {
        if (page)
            page->triggerAction(QWebEnginePage::Copy);
    });
    menu->popup(vue_->mapToGlobal(position));
}

VueWebMoteur::ServeurDePages* VueWebMoteur::serveurDePages() {
    const QByteArray schema = schemaDesPages.toLatin1();
    auto* serveur =
        dynamic_cast<ServeurDePages*>(const_cast<QWebEngineUrlSchemeHandler*>(profil_->urlSchemeHandler(schema)));
    if (!serveur) {
        // Un seul par profil, à lui.
        serveur = new ServeurDePages(profil_);
        profil_->installUrlSchemeHandler(schema, serveur);
    }
    return serveur;
}

QUrl VueWebMoteur::surLaBase(const QUrl& adresse) const {
    if (pageServie_.isEmpty() || adresse.scheme() != schemaDesPages || adresse.host() != jeton_)
        return adresse;
    if (!baseServie_.isValid() || baseServie_.isEmpty())
        return {};
    // Le chemin, la requête et le fragment tels que la page les a écrits, lus contre la base.
    const QString entiere = adresse.toString(QUrl::FullyEncoded);
    const QString prefixe = schemaDesPages + QStringLiteral("://") + jeton_;
    QString reste = entiere.mid(prefixe.size());
    if (reste.isEmpty())
        reste = QStringLiteral("/");
    return baseServie_.resolved(QUrl(reste, QUrl::StrictMode));
}

bool VueWebMoteur::estSonChargement(const QUrl& adresse, bool lien, bool cadrePrincipal) {
    if (!attendSaNavigation_ || lien || !cadrePrincipal)
        return false;
    bool sienne;
    if (!pageServie_.isEmpty())
        sienne = adresse == pageServie_;
    else if (!pageDonnee_)
        sienne = adresse == adresse_;
    else
        // Une page donnée : l'adresse "data:" qu'en bâtit le moteur, ou sa base.
        sienne = adresse.scheme() == QLatin1String("data") || adresse == adresse_;
    if (sienne)
        attendSaNavigation_ = false;
    return sienne;
}

void VueWebMoteur::poserFond(const QColor& couleur) {
    if (page_->backgroundColor() != couleur)
        page_->setBackgroundColor(couleur);
}

void VueWebMoteur::poserCookie(const QNetworkCookie& cookie, const QUrl& origine) {
    profil_->cookieStore()->setCookie(cookie, origine);
}

void VueWebMoteur::appliquerLaPolitique() {
    // Fermés, les scripts et le réseau le restent pour la page.
    if (!politique().scripts)
        page_->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    if (!politique().reseau && !fermeAuReseau_) {
        fermeAuReseau_ = new FermeAuReseau(this);
        page_->setUrlRequestInterceptor(fermeAuReseau_);
    }
}

void VueWebMoteur::charger(const QUrl& adresse, qint64 delaiMs) {
    appliquerLaPolitique();
    adresse_ = adresse;
    delai_ = delaiMs;
    echeance_.reset();
    enChargement_ = true;
    attendSaNavigation_ = true;
    pageDonnee_ = false;
    pageServie_.clear();
    emit chargementCommence();
    if (delaiMs > 0) {
        echeance_ = Horloge::courante().programmer(delaiMs, this, [this] {
            // L'échéance qui sonne reste en place jusqu'au prochain chargement.
            if (!enChargement_)
                return;
            enChargement_ = false;
            page_->triggerAction(QWebEnginePage::Stop);
            emit chargementFini({FinDeChargement::Raison::delai, 0, QStringLiteral("délai dépassé")});
        });
    }
    page_->load(adresse);
}

void VueWebMoteur::recharger() {
    charger(adresse_, delai_);
}

void VueWebMoteur::chargerPage(const QString& html, const QUrl& base) {
    // Une page donnée ne lance aucun script, ni les siens ni les nôtres, et ne
    // lit aucun fichier local.
    page_->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    page_->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    appliquerLaPolitique();
    adresse_ = base;
    delai_ = 0;
    echeance_.reset();
    enChargement_ = true;
    attendSaNavigation_ = true;
    pageDonnee_ = true;
    ServeurDePages* serveur = serveurDePages();
    serveur->pages.remove(jeton_);
    emit chargementCommence();
    if (tientEnAdresseDeDonnees(html)) {
        pageServie_.clear();
        baseServie_.clear();
        page_->setHtml(html, base);
        return;
    }
    // Trop longue pour une adresse "data:" : la vue la sert elle-même, et
    // rapporte chaque adresse de la page sur `base`. Un jeton neuf à chaque
    // page : l'arrêt de la précédente ne se prend pas pour celui-ci.
    jeton_ = QUuid::createUuid().toString(QUuid::WithoutBraces);
    serveur->pages.insert(jeton_, html.toUtf8());
    pageServie_ = QUrl(schemaDesPages + QStringLiteral("://") + jeton_ + u'/');
    baseServie_ = base;
    page_->load(pageServie_);
}

void VueWebMoteur::sortirAuClavier(bool suivant) {
    // Seulement tant que le clavier est encore dans la page.
    QWidget* focus = QApplication::focusWidget();
    if (vue_ && focus && (focus == vue_ || vue_->isAncestorOf(focus)))
        vue_->passerLeFocus(suivant);
}

void VueWebMoteur::echapperAuClavier() {
    QWidget* focus = QApplication::focusWidget();
    if (!vue_ || !focus || !(focus == vue_ || vue_->isAncestorOf(focus)))
        return;
    QWidget* porteur = vue_->parentWidget();
    if (!porteur)
        return;
    // Comme une touche qu'un contrôle ignore : elle remonte de parent en parent jusqu'à la fenêtre.
    QKeyEvent touche(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    touche.ignore();
    QCoreApplication::sendEvent(porteur, &touche);
}

void VueWebMoteur::evaluer(const QString& source, std::function<void(const QVariant&)> fin) {
    // Les scripts de la page fermés, les nôtres passent dans un monde à part.
    const auto monde = politique().scripts ? QWebEngineScript::MainWorld : QWebEngineScript::ApplicationWorld;
    if (fin)
        page_->runJavaScript(source, monde, fin);
    else
        page_->runJavaScript(source, monde);
}

void VueWebMoteur::suivre(const QWebEngineLoadingInfo& info) {
    switch (info.status()) {
        case QWebEngineLoadingInfo::LoadStartedStatus:
            return;
        case QWebEngineLoadingInfo::LoadSucceededStatus:
            if (info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain && info.errorCode() >= 400)
                return terminer({FinDeChargement::Raison::statutHttp, info.errorCode(), info.errorString()});
            return terminer({});
        case QWebEngineLoadingInfo::LoadStoppedStatus:
            // Un chargement remplacé par le suivant s'arrête : seul le nôtre compte.
            if (info.url() != adresse_ && (pageServie_.isEmpty() || info.url() != pageServie_))
                return;
            return terminer({FinDeChargement::Raison::arret, 0, info.errorString()});
        case QWebEngineLoadingInfo::LoadFailedStatus: {
            const bool http = info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain;
            return terminer({http ? FinDeChargement::Raison::statutHttp : FinDeChargement::Raison::echec,
                             http ? info.errorCode() : 0, info.errorString()});
        }
    }
}

void VueWebMoteur::terminer(const FinDeChargement& fin) {
    if (!enChargement_)
        return;
    enChargement_ = false;
    echeance_.reset();
    emit chargementFini(fin);
}

}  // namespace Plateforme

#include "VueWebMoteur.moc"
