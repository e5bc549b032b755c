#include "Plateforme/VueWeb/VueWebMoteur.h"

#include "Plateforme/VueWeb/VueWebSousCalques.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtWebChannel/QWebChannel>
#include <QtWebEngineCore/QWebEngineCookieStore>
#include <QtWebEngineCore/QWebEngineLoadingInfo>
#include <QtWebEngineCore/QWebEngineNewWindowRequest>
#include <QtWebEngineCore/QWebEnginePage>
#include <QtWebEngineCore/QWebEngineProfile>
#include <QtWebEngineCore/QWebEngineScript>
#include <QtWebEngineCore/QWebEngineScriptCollection>
#include <QtWebEngineCore/QWebEngineSettings>
#include <QtWebEngineWidgets/QWebEngineView>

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
  new QWebChannel(qt.webChannelTransport, function (canal) {
    pont = canal.objects.quorel;
    enAttente.forEach(function (m) { pont.recevoir(m[0], m[1], m[2]); });
    enAttente = [];
  });
})();
)JS";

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

private:
    VueWebMoteur* vue_;
};

// La page du moteur : ses navigations, ses nouvelles fenêtres et ses champs
// de fichiers vont à la politique de la vue.
class VueWebMoteur::Page final : public QWebEnginePage {
public:
    Page(QWebEngineProfile* profil, VueWebMoteur* vue) : QWebEnginePage(profil, vue), vue_(vue) {
        // Une fenêtre demandée (un lien avec une cible) n'est jamais créée :
        // son adresse va à la politique.
        connect(this, &QWebEnginePage::newWindowRequested, this,
                [this](QWebEngineNewWindowRequest& demande) { vue_->demanderUneFenetre(demande.requestedUrl()); });
    }

protected:
    bool acceptNavigationRequest(const QUrl& adresse, NavigationType genre, bool cadrePrincipal) override {
        return vue_->deciderLaNavigation({adresse, genre == NavigationTypeLinkClicked, cadrePrincipal});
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

    connect(page_, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& i) { suivre(i); });
    connect(page_, &QWebEnginePage::renderProcessTerminated, this, [this] {
        enChargement_ = false;
        echeance_.reset();
        emit rendeurArrete();
    });
}

VueWebMoteur::~VueWebMoteur() {
    echeance_.reset();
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
        vue_->setContextMenuPolicy(Qt::NoContextMenu);
    }
    return vue_;
}

void VueWebMoteur::poserFond(const QColor& couleur) {
    if (page_->backgroundColor() != couleur)
        page_->setBackgroundColor(couleur);
}

void VueWebMoteur::poserCookie(const QNetworkCookie& cookie, const QUrl& origine) {
    profil_->cookieStore()->setCookie(cookie, origine);
}

void VueWebMoteur::charger(const QUrl& adresse, qint64 delaiMs) {
    adresse_ = adresse;
    delai_ = delaiMs;
    echeance_.reset();
    enChargement_ = true;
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
    // Une page donnée ne lance aucun script, ni les siens ni les nôtres.
    page_->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    adresse_ = base;
    delai_ = 0;
    echeance_.reset();
    enChargement_ = true;
    emit chargementCommence();
    page_->setHtml(html, base);
}

void VueWebMoteur::evaluer(const QString& source, std::function<void(const QVariant&)> fin) {
    if (fin)
        page_->runJavaScript(source, QWebEngineScript::MainWorld, fin);
    else
        page_->runJavaScript(source, QWebEngineScript::MainWorld);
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
            if (info.url() != adresse_)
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
