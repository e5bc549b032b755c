/*
 * Builds, sends and judges the requests to the service, and keeps the local session in step with
 * its answers. A request gets its address, headers and a mark of the current session token;
 * runAvecReponse sends it, waits, then returns a 2xx response or throws. On a 401, the mark is
 * compared with the present token, so a late answer to an old session does not end a new one. The
 * session itself lives in the shared cookie store, which the sign-in, sign-out and presence checks
 * rely on.
 */
#include "API.h"
#include "AttenteReponse.h"
#include "Core/Issue.h"

#include "Core/Journal.h"
#include "Core/JournalSession/JournalSession.h"
#include "Core/Notifications.h"
#include "Core/Pourcents.h"
#include "Core/Session/OrganisationPerdue.h"
#include "Core/Session/Serveur.h"
#include "Core/Session/SessionPerdue.h"
#include "Plateforme/Fuseau.h"
#include "Plateforme/Horloge.h"
#include "Plateforme/InfosApplication.h"
#include "Plateforme/MagasinCookies.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QStringDecoder>
#include <QtNetwork/QNetworkReply>

#include <algorithm>
#include <mutex>

namespace {

using APIDetail::ReponseEnCours;

// Qt's transfer timeout counts time without progress, so a slow download that keeps moving is not
// cut at 60 seconds.
constexpr int idleMs = 60 * 1000;
// 900000 ms, or 15 minutes, handed to ReponseEnCours separately from the idle limit.
constexpr qint64 transfertEntierMs = 900 * 1000;
// A request attribute stays inside the program and is not sent to the service.
constexpr auto attributJetonAuDepart =
    QNetworkRequest::Attribute(QNetworkRequest::User + 1);  // "fr.quorel.jetonAuDepart"

const QString nomCookieDeSession = QStringLiteral("better-auth.session_token");

API* premierClient = nullptr;
// Guards derniereBase(): hold it for each access, and copy the address out before releasing it.
std::mutex verrouBase;

QUrl& derniereBase() {
    // Initialised on first use, so baseConnue() has an answer even before a client exists.
    static QUrl base = Serveur::actuel();
    return base;
}

QString originDe(const QUrl& base) {
    QString s = base.toString();
    while (s.startsWith(u'/'))
        s.remove(0, 1);
    // An Origin value carries no trailing slash, whereas a base address may end with one.
    while (s.endsWith(u'/'))
        s.chop(1);
    return s;
}

QString texteUtf8OuVide(const QByteArray& octets) {
    QStringDecoder decodeur(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Decoding is lazy and takes place on conversion to QString, so the text must be built before
    // hasError() is read. Stateless mode makes a character cut off at the end count as an error.
    // One bad sequence empties the whole text.
    QString texte = decodeur.decode(octets);
    return decodeur.hasError() ? QString() : texte;
}

}  // namespace

API::API(QUrl base, QObject* parent) : QObject(parent), base_(std::move(base)) {
    {
        std::lock_guard garde(verrouBase);
        // The latest client built sets the known base, while courante() keeps returning the first
        // one.
        derniereBase() = base_;
    }
    Plateforme::MagasinCookies::partage().brancher(reseau_);
    reseau_.setTransferTimeout(idleMs);
    reseau_.setCache(nullptr);
    // Later clients do not take this place. Once the first is destroyed, courante() returns null
    // until another client is constructed, even if others are still alive.
    if (!premierClient)
        premierClient = this;
}

API::~API() {
    if (premierClient == this)
        premierClient = nullptr;
}

API* API::courante() {
    return premierClient;
}

QUrl API::baseConnue() {
    std::lock_guard garde(verrouBase);
    return derniereBase();
}

QString API::valeurClientPour(const QString& version, const QString& construction) {
    if (version.isEmpty())
        return QStringLiteral("linux");
    if (construction.isEmpty())
        return QStringLiteral("linux/") + version;
    // For version "2.1" and build "345" this gives "linux/2.1 (345)"; without a build,
    // "linux/2.1"; without a version, plain "linux". Passing both values to one arg() call keeps a
    // "%2" inside the version from being replaced.
    return QStringLiteral("linux/%1 (%2)").arg(version, construction);
}

const QString& API::valeurClient() {
    // Computed once, so a later change of the version information would not show here.
    static const QString valeur = [] {
        const auto& infos = Plateforme::InfosApplication::courantes();
        return valeurClientPour(infos.version(), infos.construction());
    }();
    return valeur;
}

// ---- Construction ----

API::Requete API::request(const QString& chemin, const QByteArray& methode, std::optional<QByteArray> corps) const {
    const QUrl reference(chemin, QUrl::StrictMode);
    // A path that strict parsing refuses falls back to the base address instead of raising an
    // error. A path starting with "/" replaces any path the base has.
    const QUrl adresse = reference.isValid() ? base_.resolved(reference) : base_;

    QNetworkRequest reseau(adresse);
    reseau.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    reseau.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    reseau.setTransferTimeout(idleMs);
    reseau.setRawHeader("Content-Type", "application/json");
    reseau.setRawHeader("Origin", originDe(base_).toUtf8());
    // Requests outside this prefix, such as those for sign-in, go without these headers.
    if (chemin.startsWith(QLatin1String("/api/assistant"))) {
        reseau.setRawHeader("X-Quorel-Acces", "1");
        reseau.setRawHeader("X-Quorel-Conteneurs", "1");
        reseau.setRawHeader("X-Quorel-Icones", "1");
        reseau.setRawHeader("X-Quorel-Fuseau", Plateforme::Fuseau::courant().identifiant());
        reseau.setRawHeader("X-Quorel-Client", valeurClient().toUtf8());
    }

    Requete requete{std::move(reseau), methode, std::move(corps)};
    // The headers announce JSON, so a bodyless request other than GET sends an empty object;
    // signOut() relies on this.
    if (!requete.corps && methode != "GET")
        requete.corps = QByteArrayLiteral("{}");
    // The mark records the token as it stands when the request is built, not when it is sent or
    // answered.
    return marquer(std::move(requete), marqueDuJeton());
}

// ---- Envoi et jugement ----

QCoro::Task<API::Reponse> API::runAvecReponse(QObject* proprietaire, Requete requete, QIODevice* sortie) {
    // The request is taken by value, so it lives in the coroutine through the wait and is still
    // there for the judging.
    ReponseEnCours envoi(requete.corps ? reseau_.sendCustomRequest(requete.reseau, requete.methode, *requete.corps)
                                       : reseau_.sendCustomRequest(requete.reseau, requete.methode),
                         transfertEntierMs, requete.plafond, sortie);
    co_await envoi.attendre(proprietaire);
    QNetworkReply* reponse = envoi.reponse();

    Reponse r;
    r.statut = envoi.statut();
    r.entetes = reponse->rawHeaderPairs();
    // refuserTropLong() always throws, so an interrupted body is never returned as if it were
    // complete.
    if (envoi.tropLong())
        refuserTropLong(r.statut, requete);
    r.corps = envoi.corps();
    juger(r.statut, r.corps, requete);
    co_return r;
}

void API::refuserTropLong(int statut, const Requete& envoyee) const {
    qCInfo(lcApi) << "réponse de plus de" << envoyee.plafond << "octets, interrompue";
    // The status is judged first, with no body: an oversized 500 is reported as an HTTP error, and
    // a 401 can still signal a lost session. The decoding error is left for 2xx answers.
    juger(statut, {}, envoyee);
    throw APIError::decoding();
}

void API::juger(int statut, const QByteArray& corps, const Requete& envoyee) const {
    signalerSiSessionPerdue(statut, envoyee);
    // Redirects fail too: 204 passes, while 304 and 404 throw.
    if (statut >= 200 && statut <= 299)
        return;
    const QString texte = texteUtf8OuVide(corps);
    OrganisationPerdue::signaler(statut, texte);
    throw APIError::http(statut, texte);
}

QCoro::Task<> API::sendVoid(QObject* proprietaire, QString chemin, QByteArray methode) {
    co_await runAvecReponse(proprietaire, request(chemin, methode));
}

void API::journaliserDecodage(const Json::ErreurDecodage& e) {
    qCInfo(lcApi) << "réponse illisible :" << e.what();
}

std::optional<QByteArray> API::Reponse::entete(QByteArrayView nom) const {
    // Header names are compared without regard to case, as HTTP requires; if a name is repeated,
    // the first value wins.
    for (const auto& [n, v] : entetes)
        if (QByteArrayView(n).compare(nom, Qt::CaseInsensitive) == 0)
            return v;
    return std::nullopt;
}

// ---- Petites fonctions ----

QString API::requete(const QList<QPair<QString, QString>>& items) {
    if (items.isEmpty())
        return {};
    QStringList morceaux;
    // Values are encoded but names are inserted as they are, so names must already suit a URL. The
    // pairs (q, "a b&c") and (n, "2") give "?q=a%20b%26c&n=2".
    for (const auto& [nom, valeur] : items)
        morceaux << nom + u'=' + QString::fromLatin1(valeur.toUtf8().toPercentEncoding());
    return u'?' + morceaux.join(u'&');
}

QString API::segment(const QString& identifiant) {
    // Vide, le segment disparaîtrait ("…//suite") ; "." et ".." seraient
    // retirés du chemin à sa résolution. Aucun ne nomme une ressource.
    if (identifiant.isEmpty() || identifiant == u"." || identifiant == u"..")
        throw APIError::encodage();
    // Slashes are encoded as well, so "a/b" becomes "a%2Fb" and remains one segment.
    return QString::fromLatin1(identifiant.toUtf8().toPercentEncoding());
}

std::optional<QString> API::nomDepuisDisposition(const std::optional<QString>& entete) {
    if (!entete)
        return std::nullopt;
    static const QRegularExpression etendue(QStringLiteral("filename\\*=UTF-8''([^;]+)"));
    static const QRegularExpression guillemets(QStringLiteral("filename=\"([^\"]*)\""));
    // The extended form is tried first because it can carry accents: with both
    // filename="resume.pdf" and filename*=UTF-8''r%C3%A9sum%C3%A9.pdf, the result is "résumé.pdf".
    if (const auto m = etendue.match(*entete); m.hasMatch()) {
        const QString code = m.captured(1);
        // If percent-decoding fails, the raw text is kept rather than losing the name.
        const QString nom = Pourcents::decoder(code).value_or(code);
        // The capture runs up to the next semicolon, so blanks before it have to be trimmed. A
        // name made of blanks comes back empty, which differs from no name at all.
        qsizetype debut = 0, fin = nom.size();
        while (debut < fin && (nom[debut] == u' ' || nom[debut] == u'\t'))
            ++debut;
        while (fin > debut && (nom[fin - 1] == u' ' || nom[fin - 1] == u'\t'))
            --fin;
        return nom.mid(debut, fin - debut);
    }
    if (const auto m = guillemets.match(*entete); m.hasMatch())
        return m.captured(1);
    return std::nullopt;
}

// ---- Session par cookie ----

bool API::estCookieDeSession(const QNetworkCookie& cookie) {
    // A substring test, so the cookie is also recognised with a prefix such as "__Secure-".
    return QString::fromUtf8(cookie.name()).contains(nomCookieDeSession);
}

QList<QNetworkCookie> API::cookiesDuService() const {
    return Plateforme::MagasinCookies::partage().cookiesPour(base_);
}

bool API::hasSession() const {
    // Tells that a session cookie is present, not that the service still accepts it.
    const auto cookies = cookiesDuService();
    return std::any_of(cookies.begin(), cookies.end(), estCookieDeSession);
}

void API::clearSession() {
    auto& magasin = Plateforme::MagasinCookies::partage();
    // Removes all the cookies the store gives for this base, not just the session one.
    for (const auto& c : magasin.cookiesPour(base_))
        magasin.supprimer(c);
}

std::optional<QString> API::marqueDuJeton() const {
    QStringList empreintes;
    for (const auto& c : cookiesDuService()) {
        if (!estCookieDeSession(c))
            continue;
        const QString e = JournalSession::empreinte(QString::fromUtf8(c.value()));
        if (!e.isEmpty())
            empreintes << e;
    }
    if (empreintes.isEmpty())
        return std::nullopt;
    // Sorting makes the mark independent of cookie order: "b7" and "a3" always give "a3,b7".
    // Otherwise the same session could look like a replaced token.
    empreintes.sort();
    return empreintes.join(u',');
}

API::Requete API::marquer(Requete requete, const std::optional<QString>& jeton) {
    // Without a token the attribute stays unset, and marqueAuDepart() reads that back as no mark
    // rather than an empty one.
    if (jeton)
        requete.reseau.setAttribute(attributJetonAuDepart, *jeton);
    return requete;
}

std::optional<QString> API::marqueAuDepart(const Requete& requete) {
    const QVariant v = requete.reseau.attribute(attributJetonAuDepart);
    if (!v.isValid() || v.typeId() != QMetaType::QString)
        return std::nullopt;
    return v.toString();
}

void API::signalerSiSessionPerdue(int statut, const Requete& envoyee) const {
    const QString chemin = envoyee.reseau.url().path();
    // A 401 under /api/auth/ can come from the sign-in itself, so it does not count as a lost
    // session.
    if (statut != 401 || chemin.startsWith(QLatin1String("/api/auth/")))
        return;
    // Example: a request leaves with mark "a3", the user signs in again and the mark becomes "b7";
    // the old request's 401 is then logged and goes no further.
    if (SessionPerdue::jetonRemplace(marqueAuDepart(envoyee), marqueDuJeton())) {
        JournalSession::noter(QStringLiteral("401 sur ") + chemin +
                                  QStringLiteral(", sans suite (jeton remplacé depuis le départ de la requête)"),
                              base_);
        return;
    }
    JournalSession::noter(QStringLiteral("401 sur ") + chemin, base_);
    // The state is raised before the notification, so whoever receives it finds the loss already
    // recorded.
    SessionPerdue::lever();
    CentreNotifications::defaut().poster(SessionPerdue::notification);
}

// ---- Connexion par mot de passe ----

QCoro::Task<API::Connexion> API::signIn(QObject* proprietaire, QString email, QString password) {
    Requete requete = request(QStringLiteral("/api/auth/sign-in/email"), "POST", encoderCorps(SignIn{email, password}));
    const Reponse r = co_await runAvecReponse(proprietaire, std::move(requete));
    const auto reponse = decoderReponse<SignInResponse>(r.corps);
    // A missing twoFactorRedirect counts as false. Refused credentials do not get this far when
    // the status is an error, since runAvecReponse() throws.
    co_return reponse.twoFactorRedirect.value_or(false) ? Connexion::codeRequis : Connexion::etablie;
}

QCoro::Task<> API::signOut(QObject* proprietaire) {
    // The client may be destroyed during the wait; the QPointer then turns null and the cookies
    // are left alone.
    QPointer<API> moi(this);
    // Le service a peut-être déjà oublié la session : on l'oublie ici aussi.
    co_await essayer(sendVoid(proprietaire, QStringLiteral("/api/auth/sign-out"), "POST"));
    if (moi)
        clearSession();
}

// ---- Fournisseurs ----

std::optional<QUrl> API::departSocial(FournisseurDeConnexion fournisseur, const QString& defi) const {
    const QString texte =
        QStringLiteral("/api/auth/native/") + Fournisseurs::valeurBrute(fournisseur) + QStringLiteral("?defi=") + defi;
    const QUrl reference(texte, QUrl::StrictMode);
    // The challenge is inserted unencoded, so strict parsing is what rejects unsuitable
    // characters. Unlike request(), this returns nothing instead of falling back to the base.
    if (!reference.isValid())
        return std::nullopt;
    return base_.resolved(reference);
}

// Les codecs JSON des enregistrements de l'en-tête, compilés ici une fois.
QUOREL_JSON_CODEC(API::SignIn)
QUOREL_JSON_CODEC(API::SignInResponse::User)
QUOREL_JSON_CODEC(API::SignInResponse)
QUOREL_JSON_CODEC(API::CodeDeuxFacteurs)
QUOREL_JSON_CODEC(API::DemandeReinitialisation)
QUOREL_JSON_CODEC(API::EchangeNatif)
