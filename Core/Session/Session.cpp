/*
 * Carries an account from launch to sign-out: it reads the boot data, settles the organisation and
 * the AI consent, then feeds the screens with conversations, projects, profile, announcements and
 * appearance. The current state decides what may run, and signals tell the screens what changed.
 * Work is done in coroutines that take a token before a request and drop the reply if the account
 * or workspace has moved on since. Emptying a workspace or signing out therefore advances a
 * counter and clears the members, caches and deposits. Losses reported elsewhere arrive as
 * notifications and go through the same exits.
 */
#include "Session.h"

#include "Core/API/Familles/Conversations.h"
#include "Core/API/Familles/Demarrage.h"
#include "Core/API/Familles/Projets.h"
#include "Core/API/Familles/RecettesDeNote.h"
#include "Core/Agenda/Agenda.h"
#include "Core/Apparence/ApparenceCache.h"
#include "Core/Apparence/CacheImages.h"
#include "Core/Apparence/CacheVignettes.h"
#include "Core/ConnexionGoogle/AuthentificationWeb.h"
#include "Core/ConnexionSociale/ConnexionSociale.h"
#include "Core/Defauts.h"
#include "Core/Diagnostics/RapportDErreur.h"
#include "Core/JournalSession/JournalSession.h"
#include "Core/Modeles/Notes/NoteDetail.h"
#include "Core/Modeles/NotesCollab/FichiersDeNote.h"
#include "Core/Modeles/Texte/Caracteres.h"
#include "Core/Notifications.h"
#include "Core/Session/OrganisationPerdue.h"
#include "Core/Session/Serveur.h"
#include "Core/Session/SessionPerdue.h"
#include "Plateforme/EtapesDuDemarrage.h"
#include "Plateforme/MagasinCookies.h"

#include <QtCore/QMetaObject>
#include <utility>
#include <vector>

namespace {

const QString sessionInvalide = QStringLiteral("Votre session n'est plus valide. Reconnectez-vous.");
const QString aucuneOrganisation = QStringLiteral("Ce compte n'appartient à aucune organisation.");
const QString sessionGardeeIllisible =
    QStringLiteral("La session gardée sur cet ordinateur était illisible. Reconnectez-vous.");
const QString accordNonEnregistre = QStringLiteral("L'accord n'a pas pu être enregistré. Réessayez.");
const QString cheminProjets = QStringLiteral("/api/assistant/projets");
const QString cheminProfil = QStringLiteral("/api/assistant/me/profil");
const QString envoiDuCode = QStringLiteral("/api/auth/two-factor/send-otp");
const QString verificationDuCode = QStringLiteral("/api/auth/two-factor/verify-otp");

// L'adresse du compte connecté et le service qui l'a reçue, gardées d'un
// lancement à l'autre : quand le service refuse la session gardée, l'écran de
// connexion la reprend.
const QString cleAdresse = QStringLiteral("quorel.session.adresse");

constexpr qint64 sondageCalme = 15000;
constexpr qint64 sondageEnVol = 2500;
constexpr qint64 relectureAmorcageMs = 60000;
constexpr qint64 apercusMax = 12;

// Une tâche lancée sans attendre, dont l'échec ne dit rien.
QCoro::Task<> sansSuite(QCoro::Task<> tache) {
    co_await essayer(std::move(tache));
}

std::optional<QString> adresseGardee(const QString& serveur) {
    const auto v = Defauts::standard().valeur(cleAdresse);
    if (!v)
        return std::nullopt;
    const QStringList l = v->toStringList();
    // The stored list is [service, address]. An address kept for another service, for instance
    // while QUOREL_SERVEUR named a different one, is not offered here.
    if (l.size() != 2 || l[0] != serveur || l[1].isEmpty())
        return std::nullopt;
    return l[1];
}

void garderLAdresse(const QString& serveur, const std::optional<QString>& adresse) {
    if (adresse && !adresse->isEmpty())
        Defauts::standard().ecrire(cleAdresse, QStringList{serveur, *adresse});
    else
        Defauts::standard().supprimer(cleAdresse);
}

CouleursPartage couleursDe(const Palette& p) {
    return {p.fond, p.carte, p.encre, p.encreAttenuee, p.bordure, p.action, p.surAction, p.champ};
}

}  // namespace

// ---- Le lien vers l'identification des voix, sans rien derrière ----

QCoro::Task<> LienQuiParle::oublierLeCompte() {
    co_return;
}

QCoro::Task<> LienQuiParle::retrouverLeCompte(QString) {
    co_return;
}

bool LienQuiParle::attendLeCompte() const {
    // With this answer, rendreQuiParle stops before it reads the profile.
    return false;
}

// ---- Création ----

Session::Session(QObject* parent) : Session(Serveur::actuel(), parent) {}

Session::Session(QUrl base, QObject* parent) : QObject(parent), serveur_(base.toString()) {
    Defauts::standard().supprimer(QStringLiteral("quorel.serveur"));
    api_ = new API(base, this);
    // When a kept session is reused nobody types an address, so this is what adresseDuCompte falls
    // back on until the profile is read. A session refused at launch can then still hand its
    // address to the sign-in screen.
    adresseDeConnexion_ = adresseGardee(serveur_);

    // Les signaux peuvent venir d'un autre fil : la réaction part toujours au
    // tour suivant de la boucle principale.
    CentreNotifications::defaut().observer(SessionPerdue::notification, this, [this](const QVariantMap&) {
        QMetaObject::invokeMethod(
            this, [this] { [[maybe_unused]] auto t = perdreLaSession(); }, Qt::QueuedConnection);
    });
    CentreNotifications::defaut().observer(OrganisationPerdue::notification, this, [this](const QVariantMap& infos) {
        // The phrase is present only when the organisation was lost with a message to show.
        // Without it, perdreLOrganisation receives no text and clears the error instead.
        const QVariant v = infos.value(QStringLiteral("phrase"));
        const OptionTexte phrase =
            v.metaType() == QMetaType::fromType<QString>() ? OptionTexte(v.toString()) : std::nullopt;
        QMetaObject::invokeMethod(
            this, [this, phrase] { [[maybe_unused]] auto t = perdreLOrganisation(phrase); }, Qt::QueuedConnection);
    });

    // The mode and theme saved last time are applied here without waiting for the service;
    // appliquer corrects them when the boot data arrives.
    const ApparenceCache::Charge cache = ApparenceCache::charger();
    definirMode(cache.mode);
    if (cache.famille) {
        themeChoisi_ = cache.famille->key;
        Apparence::adopter(*cache.famille);
    }
}

Session::~Session() = default;

QDateTime Session::maintenant() const {
    return Plateforme::Horloge::courante().maintenant();
}

// ---- Les changements publiés ----

// Pose la valeur et prévient ses observateurs, seulement si elle change.
template <typename T>
void Session::publier(T& membre, T valeur, void (Session::*signal)()) {
    // The member is assigned before the signal leaves, so an observer that reads it back sees the
    // new value.
    if (valeur == membre)
        return;
    membre = std::move(valeur);
    emit(this->*signal)();
}

void Session::definirEtat(Etat etat) {
    // Compared before the move below, after which the argument no longer holds the state.
    const bool change = !(etat == etat_);
    etat_ = std::move(etat);
    // Done even when the state is unchanged. As long as the loss signal is raised, boucleDeSondage
    // skips its reads, so a session that is established again has to lower it.
    if (!etat_.est(Etat::Genre::deconnecte) && !etat_.est(Etat::Genre::codeDemande))
        SessionPerdue::baisser();
    if (change)
        emit etatChange();
}

void Session::definirErreur(OptionTexte erreur) {
    publier(erreur_, std::move(erreur), &Session::erreurChangee);
}

void Session::definirBoot(OptionBoot boot) {
    boot_ = std::move(boot);
    emit bootChange();
}

// ---- Démarrage ----

QCoro::Task<> Session::demarrer() {
    if (etat_.est(Etat::Genre::pret) || etat_.est(Etat::Genre::accordIA))
        co_return;
    // Au premier démarrage, les cookies gardés sont là : le journal les résume.
    if (!std::exchange(lancementNote_, true))
        JournalSession::noter(QStringLiteral("lancement"), api_->base());
    // Des cookies gardés illisibles : écartés au chargement, le reste gardé.
    const bool gardeIllisible = Plateforme::MagasinCookies::partage().prendreGardeIllisible();
    if (api_->hasSession()) {
        co_await apresConnexion(true);
        co_return;
    }
    // Sans session, l'adresse gardée n'est plus celle d'aucun compte.
    adresseDeConnexion_.reset();
    garderLAdresse(serveur_, std::nullopt);
    // La session gardée ne se lisait plus : l'utilisateur l'apprend ici.
    if (gardeIllisible) {
        JournalSession::noter(QStringLiteral("session gardée illisible, écartée"), api_->base());
        definirErreur(sessionGardeeIllisible);
    }
    definirEtat(Etat::deconnecte());
}

void Session::retenirAmorcage(Boot boot) {
    const std::optional<ApparenceServie> ui = boot.ui;
    definirBoot(std::move(boot));
    amorcageLuLe_ = maintenant();
    appliquer(ui);
}

// Reads the boot data and chooses the next step. Status 400 is taken to mean that no organisation
// is active: a single organisation is activated at once, several are offered as a choice, and with
// none the workspaces that can be joined are looked up. If there are none of those either, the
// account is signed out with a message. Other failures go to echecDAmorcage.
QCoro::Task<> Session::apresConnexion(bool depuisUneSessionGardee) {
    QPointer<Session> garde(this);
    // Une session est là de nouveau : les écrans peuvent lire.
    sansSession_ = false;
    const Jeton avant = jeton();
    // Only for a new sign-in. A kept session, or the resumption made by perdreLOrganisation,
    // continues the same account, so the voice link is not cleared and the address is not written
    // again.
    if (!depuisUneSessionGardee) {
        if (quiParle_)
            co_await quiParle_->oublierLeCompte();
        if (!garde || !actuel(avant))
            co_return;
        JournalSession::noter(QStringLiteral("connexion"), api_->base());
        garderLAdresse(serveur_, adresseDuCompte());
    }

    const Jeton j = jeton();
    auto lu = co_await essayer(api_->get<Boot>(this, Demarrage::amorcage));
    Plateforme::EtapesDuDemarrage::noter("amorcage-recu");
    // Cancellation is tested first because the request belongs to this session: when it is
    // cancelled, the session may already be destroyed and actuel must not be called.
    if (lu.annulee() || !actuel(j))
        co_return;

    if (lu) {
        retenirAmorcage(std::move(*lu));
        // Seeded before the state changes, so that the connected screen already finds the
        // conversations delivered with the boot data.
        semerConversations();
        definirEtat(etatApresAmorcage());
        Plateforme::EtapesDuDemarrage::noter("vue-connectee");
        co_await chargerNomEspace();
        co_return;
    }
    // A 400 is the one failure that leads on to the organisation lookup below.
    if (lu.statut() != 400) {
        co_await echecDAmorcage(lu);
        co_return;
    }

    auto organisations = co_await essayer(api_->get<QList<Organization>>(this, Demarrage::organisations));
    if (organisations.annulee() || !actuel(j))
        co_return;
    if (!organisations) {
        co_await echecDAmorcage(organisations);
        co_return;
    }
    if (organisations->size() == 1) {
        co_await choisirOrganisation(organisations->first());
        co_return;
    }
    if (organisations->size() > 1) {
        definirEtat(Etat::choixOrganisation(std::move(*organisations)));
        co_return;
    }

    auto candidatures = co_await essayer(api_->get<API::Candidatures>(this, Demarrage::rejoindre));
    if (candidatures.annulee() || !actuel(j))
        co_return;
    if (!candidatures) {
        co_await echecDAmorcage(candidatures);
        co_return;
    }
    if (!candidatures->candidates.isEmpty()) {
        definirErreur(std::nullopt);
        definirEtat(Etat::choixEspaceInitial(std::move(candidatures->candidates)));
        co_return;
    }
    definirErreur(aucuneOrganisation);
    definirEtat(Etat::deconnecte());
}

// Also stops the polling when consent is required, since demarrerSondage accepts no state but
// pret. The caller is the one that applies the returned state.
Session::Etat Session::etatApresAmorcage() {
    if (boot_ && boot_->accordIA && boot_->accordIA->requis) {
        arreterSondage();
        return Etat::accordIA(*boot_->accordIA);
    }
    return Etat::pret();
}

QCoro::Task<> Session::echecDAmorcage(const Issue<>& echec) {
    arreterSondage();
    // Only a lost session signs the user out. Any other failure keeps the session and its cookies,
    // and as injoignable is neither pret nor accordIA, demarrer can be called again from there.
    if (!echec.sessionPerdue()) {
        definirErreur(std::nullopt);
        definirEtat(Etat::injoignable());
        co_return;
    }
    // Le service ne connaît plus la session : elle est quittée comme en cours
    // de route, sans requête de déconnexion.
    co_await quitterLaSessionRefusee(false);
}

void Session::semerConversations() {
    // Only an empty list is filled, so one already read is not overwritten. conversationsChargees_
    // is left alone: the real read is still to come.
    if (conversations_.isEmpty() && boot_ && !boot_->conversations.isEmpty()) {
        conversations_ = boot_->conversations;
        emit conversationsChangees();
    }
}

QCoro::Task<> Session::chargerNomEspace() {
    QPointer<Session> garde(this);
    const Jeton j = jeton();
    const auto espaces = co_await essayer(api_->get<Espaces>(this, Demarrage::espaces));
    // A failed read is ignored, and the name and logo already shown stay.
    if (!garde || !espaces || !actuel(j))
        co_return;
    const Espaces::Espace* actif = espaces->espaceActif();
    const OptionTexte nom = actif ? OptionTexte(actif->nom) : std::nullopt;
    const OptionTexte logo = actif ? actif->logo : std::nullopt;
    if (nom != nomEspace_) {
        nomEspace_ = nom;
        emit nomEspaceChange();
    }
    if (logo != logoEspace_) {
        logoEspace_ = logo;
        emit logoEspaceChange();
    }
}

QCoro::Task<> Session::choisirOrganisation(Organization organisation) {
    QPointer<Session> garde(this);
    definirErreur(std::nullopt);
    const API::SetActive activation{organisation.id};
    const Jeton avant = jeton();
    const auto active = co_await essayer(api_->sendVoid(this, Demarrage::activation, "POST", activation));
    if (active.annulee() || !actuel(avant))
        co_return;
    if (!active) {
        // When the user chose from the list, the list stays on screen with the message. When
        // apresConnexion activated the only organisation by itself, there is no list to return to,
        // so the failure is treated like a failed start.
        if (!active.sessionPerdue() && etat_.est(Etat::Genre::choixOrganisation))
            definirErreur(active.texte());
        else
            co_await echecDAmorcage(active);
        co_return;
    }

    viderContexteEspace();
    // Taken after viderContexteEspace, which advances the workspace counter: checked against the
    // earlier token, the boot reply would be thrown away as out of date.
    const Jeton j = jeton();
    auto lu = co_await essayer(api_->get<Boot>(this, Demarrage::amorcage));
    if (lu.annulee() || !actuel(j))
        co_return;
    if (!lu) {
        co_await echecDAmorcage(lu);
        co_return;
    }
    retenirAmorcage(std::move(*lu));
    semerConversations();
    definirEtat(etatApresAmorcage());
    co_await chargerNomEspace();
    if (!garde)
        co_return;
    co_await chargerProjets();
    if (!garde)
        co_return;
    co_await essayer(chargerConversations(false));
}

// Empties everything tied to the current workspace without touching the state or the account. The
// polling is stopped and not restarted, so a caller that stays in the connected state has to start
// it again, as entrerDansLEspace does.
void Session::viderContexteEspace() {
    arreterSondage();
    oublierLesCommunications();
    oublierHorsSession();
    definirBoot(std::nullopt);
    amorcageLuLe_.reset();
    projets_.clear();
    emit projetsChanges();
    conversations_.clear();
    emit conversationsChangees();
    conversationsEncore_ = false;
    emit conversationsEncoreChange();
    conversationsChargees_ = false;
    emit conversationsChargeesChange();
    conversationLue_.reset();
    emit conversationLueChangee();
    // A screen that closes later still calls quitterLaConversation with its old id; it finds no
    // entry and nothing happens.
    affichages_.clear();
    nomEspace_.reset();
    emit nomEspaceChange();
    logoEspace_.reset();
    emit logoEspaceChange();
    // Advanced once everything is empty: replies still in flight for the old workspace become
    // stale, and a screen that reloads on this signal finds none of its data left.
    ++generationEspace_;
    emit generationEspaceChangee();
}

// ---- Connexion ----

QCoro::Task<> Session::connexion(QString email, QString motDePasse) {
    QPointer<Session> garde(this);
    definirErreur(std::nullopt);
    const auto issue = co_await essayer(api_->signIn(this, email, motDePasse));
    if (!garde)
        co_return;
    if (!issue) {
        definirErreur(issue.texte());
        definirEtat(Etat::deconnecte());
        co_return;
    }
    // Remembered as soon as the password is accepted, because the code step does not receive the
    // address again. It is written to the settings later, by apresConnexion.
    adresseDeConnexion_ = email;
    if (*issue == API::Connexion::codeRequis) {
        const auto envoi = co_await essayer(api_->sendVoid(this, envoiDuCode, "POST"));
        if (!garde)
            co_return;
        // If the code could not be sent, the user goes back to the sign-in form instead of waiting
        // for a code on the next screen.
        if (!envoi) {
            definirErreur(envoi.texte());
            definirEtat(Etat::deconnecte());
            co_return;
        }
        definirEtat(Etat::codeDemande());
        co_return;
    }
    co_await apresConnexion(false);
}

QCoro::Task<> Session::verifierCode(QString code) {
    QPointer<Session> garde(this);
    definirErreur(std::nullopt);
    const API::CodeDeuxFacteurs corps{Caracteres::sansEspaces(code).toString()};
    // This request gets an owner of its own, so that abandonnerCode can cut it by deleting the
    // object without cancelling the session's other requests.
    QPointer<QObject> proprietaire = new QObject(this);
    verification_ = proprietaire;
    const Jeton j = jeton();
    const auto verifie = co_await essayer(api_->sendVoid(proprietaire, verificationDuCode, "POST", corps));
    if (!garde)
        co_return;
    // If abandonnerCode has already deleted it, the QPointer is null and this does nothing.
    delete proprietaire;
    // Abandonnée (retour à la connexion) : ni message ni suite.
    if (verifie.annulee() || !actuel(j))
        co_return;
    if (!verifie) {
        definirErreur(verifie.texte());
        co_return;
    }
    co_await apresConnexion(false);
}

QCoro::Task<> Session::renvoyerCode() {
    QPointer<Session> garde(this);
    definirErreur(std::nullopt);
    const auto envoi = co_await essayer(api_->sendVoid(this, envoiDuCode, "POST"));
    if (garde && !envoi)
        definirErreur(envoi.texte());
}

void Session::abandonnerCode() {
    // La vérification en vol est coupée ; ce qui suivrait une réponse déjà
    // reçue (démarrage, organisations) est écarté à son retour.
    delete verification_;
    ++generationCompte_;
    definirErreur(std::nullopt);
    adresseDeConnexion_.reset();
    adresseAReprendre_.reset();
    definirEtat(Etat::deconnecte());
}

QCoro::Task<> Session::connexionSociale(FournisseurDeConnexion fournisseur) {
    QPointer<Session> garde(this);
    definirErreur(std::nullopt);
    // Gardée ici aussi : une connexion lancée ensuite la remplace dans authWeb_
    // sans la détruire sous celle-ci.
    auto web = std::make_shared<AuthentificationWeb>();
    authWeb_ = web;
    const IssueConnexionSociale issue = co_await ::connexionSociale(*api_, *web, this, fournisseur);
    if (!garde)
        co_return;
    // Cleared only if it is still ours: a second sign-in started in the meantime has put its own
    // object here, and that one must stay.
    if (authWeb_ == web)
        authWeb_.reset();
    if (!issue.etablie) {
        // An empty text means there is nothing to say, so the form comes back without a message.
        definirErreur(issue.erreur.isEmpty() ? std::nullopt : OptionTexte(issue.erreur));
        co_return;
    }
    // L'adresse du compte viendra de son profil.
    adresseDeConnexion_.reset();
    co_await apresConnexion(false);
}

// Rejoindre une organisation ou créer son espace : le même choix au départ.
template <typename Corps>
QCoro::Task<> Session::choisirAuDepart(Corps choix) {
    QPointer<Session> garde(this);
    definirErreur(std::nullopt);
    const auto choisi = co_await essayer(api_->sendVoid(this, Demarrage::rejoindre, "POST", choix));
    if (choisi.annulee())
        co_return;
    // An ordinary refusal leaves the choice on screen with its message; only a lost session leaves
    // it.
    if (!choisi) {
        if (choisi.sessionPerdue())
            co_await echecDAmorcage(choisi);
        else
            definirErreur(choisi.texte());
        co_return;
    }
    co_await apresConnexion(false);
}

QCoro::Task<> Session::rejoindre(Candidature candidature) {
    return choisirAuDepart(API::ChoixRejoindre{QStringLiteral("rejoindre"), candidature.id});
}

QCoro::Task<> Session::creerMonEspace() {
    return choisirAuDepart(API::ChoixEspacePropre{});
}

// ---- Changement et création d'espace ----

QCoro::Task<Espaces> Session::basculerEspace(QString id) {
    const API::ChoixEspace choix{id};
    // A refusal is thrown to the caller from this line, before anything is emptied, so the current
    // workspace stays intact when the switch fails.
    Espaces espaces = co_await api_->send<Espaces>(this, Demarrage::espaces, "POST", choix);
    co_await entrerDansLEspace();
    co_return espaces;
}

QCoro::Task<Espaces> Session::creerEspace(QString nom) {
    const API::NouvelEspace nouvel{nom};
    Espaces espaces = co_await api_->send<Espaces>(this, Demarrage::nouvelEspace, "POST", nouvel);
    co_await entrerDansLEspace();
    co_return espaces;
}

QCoro::Task<> Session::entrerDansLEspace() {
    QPointer<Session> garde(this);
    // The state stays pret while boot_ becomes empty. Both matter to rafraichirAmorcage: it runs
    // only in pret, and without boot data it treats a failed read as a failed start.
    viderContexteEspace();
    co_await rafraichirAmorcage();
    // The new workspace may ask for AI consent or turn out to be unreachable; in those states
    // neither the list nor the polling is started.
    if (!garde || !etat_.est(Etat::Genre::pret))
        co_return;
    co_await essayer(chargerConversations(false));
    if (garde)
        demarrerSondage();
}

// ---- Démarrage relu ----

QCoro::Task<> Session::relireLAmorcageAuRetour() {
    if (!etat_.est(Etat::Genre::pret) || sansSession_)
        co_return;
    const QDateTime now = maintenant();
    // If the last read was at 10:00:00, a return at 10:00:40 does nothing and one at 10:01:10
    // reads again. A negative gap, after the clock was set back, also leads to a read, so a date
    // in the future cannot block it.
    if (amorcageLuLe_) {
        const qint64 ecoule = amorcageLuLe_->msecsTo(now);
        if (ecoule >= 0 && ecoule < relectureAmorcageMs)
            co_return;
    }
    // Stamped before the reply, so two quick returns send a single request. A failed read counts
    // too and is not retried on return within the minute.
    amorcageLuLe_ = now;
    co_await rafraichirAmorcage();
}

QCoro::Task<> Session::rafraichirAmorcage() {
    if (!etat_.est(Etat::Genre::pret))
        co_return;
    QPointer<Session> garde(this);
    const Jeton j = jeton();
    auto lu = co_await essayer(api_->get<Boot>(this, Demarrage::amorcage));
    // Une réponse d'avant une déconnexion ou un changement d'espace n'a plus cours.
    if (!garde || !actuel(j))
        co_return;
    if (lu) {
        retenirAmorcage(std::move(*lu));
        // The reread may reveal that consent is now required. The session then leaves pret, and
        // the name and projects wait for adopterAccordIA.
        const Etat suivant = etatApresAmorcage();
        if (!suivant.est(Etat::Genre::pret)) {
            definirEtat(suivant);
            co_return;
        }
    } else if (!boot_) {
        // With older boot data still in hand, a failed reread is ignored and work goes on with it.
        // Without any, as just after a workspace change, there is nothing to show and the failure
        // is handled as at launch.
        co_await echecDAmorcage(lu);
        co_return;
    }
    co_await chargerNomEspace();
    if (garde)
        co_await chargerProjets();
}

// ---- Déconnexion ----

QCoro::Task<> Session::deconnexion() {
    co_await seDeconnecter(std::nullopt);
}

Session::OptionTexte Session::adresseDuCompte() const {
    // The address in the profile wins over the one typed or kept, as soon as the profile is known.
    if (profil_ && !profil_->email.isEmpty())
        return profil_->email;
    return adresseDeConnexion_;
}

// The order matters: replies in flight are made stale first, the screens are told, then the
// cookies go, and only then the data. The signed-out state comes last, once nothing of the account
// is left in the members.
QCoro::Task<> Session::seDeconnecter(OptionTexte adresseAReprendre, bool prevenirLeService) {
    QPointer<Session> garde(this);
    // Toute lecture partie avant ce point sera écartée à son retour.
    ++generationCompte_;
    // Called before the first await, so the loaders that test sansSession_ stop sending while the
    // service is still answering the sign-out.
    finirLaSession();
    JournalSession::noter(QStringLiteral("déconnexion"), api_->base());
    garderLAdresse(serveur_, std::nullopt);
    if (prevenirLeService) {
        co_await api_->signOut(this);
        if (!garde)
            co_return;
    } else {
        // Used when the service has already refused the session: the cookies are dropped here
        // without asking it anything.
        api_->clearSession();
    }
    oublierHorsSession();
    if (profil_) {
        profil_.reset();
        emit profilChange();
    }
    definirBoot(std::nullopt);
    // Une session refusée au démarrage laisse l'accord des voix à la
    // prochaine connexion, qui le met de côté avant tout.
    if (quiParle_ && prevenirLeService)
        co_await quiParle_->oublierLeCompte();
    if (!garde)
        co_return;
    // Empties the outside caches a second time, after the last await, which also removes whatever
    // was put there while waiting.
    viderContexteEspace();
    oublierLesDepots();
    viderLesApercus();
    adresseDeConnexion_.reset();
    // Set after the emptying: this address is meant to survive the sign-out so that the form can
    // be filled with it.
    adresseAReprendre_ = std::move(adresseAReprendre);
    definirEtat(Etat::deconnecte());
}

void Session::finirLaSession() {
    arreterSondage();
    // sessionFinie goes out once per session, even if the sign-out is requested twice.
    // apresConnexion lowers the flag for the next one.
    if (sansSession_)
        return;
    sansSession_ = true;
    emit sessionFinie();
}

// These stores live outside this object and are emptied on a workspace change as well as on
// sign-out; otherwise images, files or screen memory from one workspace could show up in the next.
// A new cache holding user data belongs here, or registers through oublierAussi.
void Session::oublierHorsSession() {
    RecettesDeNote::vider();
    CacheImages::partage().vider();
    CacheVignettes::partage().vider();
    FichiersPoses::vider();
    NotesSupprimeesIci::vider();
    MemoireDEcran::oublier(Defauts::standard());
    Agenda::oublier();
    oublierLesCouches();
}

namespace {
std::vector<std::function<void()>>& oublisDesCouches() {
    // Created at the first call, so registering during static initialisation works whatever the
    // order of the files. The list serves every Session and nothing removes an entry: a registered
    // function must stay callable until the program ends.
    static std::vector<std::function<void()>> oublis;
    return oublis;
}
}  // namespace

void Session::oublierAussi(std::function<void()> oubli) {
    oublisDesCouches().push_back(std::move(oubli));
}

void Session::oublierLesCouches() {
    // Une copie : un oubli peut en inscrire un autre.
    const auto oublis = oublisDesCouches();
    for (const auto& oubli : oublis)
        if (oubli)
            oubli();
}

// These are items one screen leaves for another to pick up. They are cleared on sign-out and when
// the organisation is lost, so a draft or pending message does not reach the next account. An
// ordinary workspace change does not call this and lets them through.
void Session::oublierLesDepots() {
    if (filEnCreation_) {
        filEnCreation_.reset();
        emit filEnCreationChange();
    }
    recetteADeposer_.reset();
    if (discussionAOuvrir_) {
        discussionAOuvrir_.reset();
        emit discussionAOuvrirChangee();
    }
    brouillonADeposer_.reset();
    messageVise_.reset();
    messageAEnvoyer_.reset();
}

void Session::viderLesApercus() {
    BoitePartage::ecrireDiscussions({});
}

void Session::viderLEspacePerdu() {
    viderContexteEspace();
    oublierLesDepots();
    viderLesApercus();
}

// ---- Accord d'IA ----

QCoro::Task<> Session::adopterAccordIA(VueAccordIA vue) {
    QPointer<Session> garde(this);
    if (boot_) {
        // A copy, because the view itself is moved into the state further down.
        boot_->accordIA = vue;
        emit bootChange();
    }
    if (vue.requis) {
        if (!etat_.est(Etat::Genre::accordIA))
            arreterSondage();
        definirEtat(Etat::accordIA(std::move(vue)));
        co_return;
    }
    // Outside the consent step, updating boot_ was enough: the session is not put into pret and
    // nothing is loaded again.
    if (!etat_.est(Etat::Genre::accordIA))
        co_return;
    definirEtat(Etat::pret());
    co_await chargerNomEspace();
    if (!garde)
        co_return;
    co_await chargerProjets();
    if (!garde)
        co_return;
    co_await essayer(chargerConversations(false));
}

// Rien à rendre à l'appelant : l'appel est annulé, ou la session est perdue (et quittée ici).
QCoro::Task<bool> Session::rienARendre(const Issue<>& issue) {
    if (issue.annulee())
        co_return true;
    if (issue.sessionPerdue()) {
        co_await perdreLaSession();
        co_return true;
    }
    co_return false;
}

// Returns the text to show under the step, or nothing when there is nothing to say: the read
// succeeded, was cancelled, became stale, or the session was lost and has been left.
QCoro::Task<Session::OptionTexte> Session::reessayerLAccordIA() {
    if (!etat_.est(Etat::Genre::accordIA))
        co_return std::nullopt;
    QPointer<Session> garde(this);
    const Jeton j = jeton();
    auto lu = co_await essayer(api_->get<Boot>(this, Demarrage::amorcage));
    if (co_await rienARendre(lu))
        co_return std::nullopt;
    if (!lu) {
        co_return lu.texte();
    }
    if (!etat_.est(Etat::Genre::accordIA) || !actuel(j))
        co_return std::nullopt;
    // Noted before the boot data is moved out of lu.
    const bool sansVue = !lu->accordIA;
    const VueAccordIA vue = lu->accordIA.value_or(VueAccordIA{});
    retenirAmorcage(std::move(*lu));
    co_await adopterAccordIA(vue);
    // adopterAccordIA writes the view it receives into boot_. When the reply had none, a default
    // view was passed in its place, so the field is emptied again to match what the service said.
    if (garde && sansVue && boot_ && boot_->accordIA) {
        boot_->accordIA.reset();
        emit bootChange();
    }
    co_return std::nullopt;
}

QCoro::Task<Session::OptionTexte> Session::accepterAccordIA(VueAccordIA vue) {
    QPointer<Session> garde(this);
    // Only the account counter is kept, not the whole token: a workspace change does not discard
    // the user's answer, while a sign-out does.
    const int compte = generationCompte_;
    const auto reponse = co_await essayer(api_->repondreAccordIA(this, true, vue.version));
    // Une réponse arrivée après une déconnexion ne ramène pas à l'étape.
    if (!garde || generationCompte_ != compte)
        co_return std::nullopt;
    if (co_await rienARendre(reponse))
        co_return std::nullopt;
    if (!reponse) {
        const OptionTexte message = reponse.texte();
        const auto corps = reponse.corps();
        const auto refus = corps ? RefusDAccord::lire(*corps) : std::nullopt;
        if (!refus)
            co_return message;
        // A refusal may carry an up-to-date view. It is adopted before the message is returned, so
        // the text appears next to the terms now in force.
        if (refus->vue)
            co_await adopterAccordIA(*refus->vue);
        co_return refus->error ? refus->error : message;
    }
    const VueAccordIA& r = *reponse;
    // The reply must prove the acceptance. With a version and at least one third party but no
    // acceptance date, it does not count and the user is asked to try again; with an empty list of
    // third parties, the date may be missing.
    const bool accepte =
        !r.requis && !r.indisponible && !r.version.isEmpty() && (r.accepteLe.has_value() || r.tiers.isEmpty());
    if (accepte) {
        co_await adopterAccordIA(r);
        co_return std::nullopt;
    }
    if (r.requis)
        co_await adopterAccordIA(r);
    co_return accordNonEnregistre;
}

QCoro::Task<Session::OptionTexte> Session::retirerAccordIA() {
    QPointer<Session> garde(this);
    const int compte = generationCompte_;
    const auto reponse = co_await essayer(api_->repondreAccordIA(this, false, std::nullopt));
    if (!garde || generationCompte_ != compte)
        co_return std::nullopt;
    if (co_await rienARendre(reponse))
        co_return std::nullopt;
    if (!reponse) {
        co_return reponse.texte();
    }
    // If the returned view requires consent again, this is what takes the session from pret back
    // to the consent step.
    co_await adopterAccordIA(*reponse);
    co_return std::nullopt;
}

// ---- Session ou organisation perdue ----

QCoro::Task<> Session::perdreLaSession() {
    // Several requests can fail together and each post the signal. Those handled after the
    // sign-out, or while a code is being asked for, stop here.
    if (etat_.est(Etat::Genre::deconnecte) || etat_.est(Etat::Genre::codeDemande))
        co_return;
    co_await quitterLaSessionRefusee(true);
}

QCoro::Task<> Session::quitterLaSessionRefusee(bool prevenirLeService) {
    // The state changes only at the end of seDeconnecter, so the state test in perdreLaSession
    // does not stop a second signal that arrives during the await. This flag does.
    if (perteEnCours_)
        co_return;
    QPointer<Session> garde(this);
    perteEnCours_ = true;
    arreterSondage();
    // The address is worked out before the call, because seDeconnecter erases both the profile and
    // the address it comes from.
    co_await seDeconnecter(adresseDuCompte(), prevenirLeService);
    if (!garde)
        co_return;
    definirErreur(sessionInvalide);
    perteEnCours_ = false;
}

QCoro::Task<> Session::perdreLOrganisation(OptionTexte phrase) {
    auto dansLEspace = [this] { return etat_.est(Etat::Genre::pret) || etat_.est(Etat::Genre::accordIA); };
    // The flag covers the whole exchange: refusals that arrive while the organisations are being
    // read do not start a second departure.
    if (!dansLEspace() || perteDOrganisationEnCours_)
        co_return;
    QPointer<Session> garde(this);
    perteDOrganisationEnCours_ = true;
    arreterSondage();

    auto organisations = co_await essayer(api_->get<QList<Organization>>(this, Demarrage::organisations));
    if (!garde)
        co_return;
    // The user may have signed out while the list was being read; there is then no workspace left
    // to leave.
    if (!dansLEspace()) {
        perteDOrganisationEnCours_ = false;
        co_return;
    }
    viderLEspacePerdu();
    if (!organisations) {
        co_await echecDAmorcage(organisations);
        if (!garde)
            co_return;
        perteDOrganisationEnCours_ = false;
        co_return;
    }
    // Even a single remaining organisation is offered as a choice, unlike in apresConnexion, so
    // the user sees the phrase and does not land in another organisation without noticing.
    if (!organisations->isEmpty()) {
        definirErreur(phrase);
        definirEtat(Etat::choixOrganisation(std::move(*organisations)));
        perteDOrganisationEnCours_ = false;
        co_return;
    }
    definirErreur(std::nullopt);
    definirEtat(Etat::demarrage());
    // No organisation is left, but there may still be workspaces to join, and apresConnexion knows
    // how to look for them. The sign-in itself has not changed, hence true.
    co_await apresConnexion(true);
    if (!garde)
        co_return;
    // apresConnexion can end in the signed-out state with the cookies still there, for instance
    // when the account belongs to no organisation. The sign-out is completed here, and the message
    // is put back for the sign-in screen.
    if (etat_.est(Etat::Genre::deconnecte)) {
        const OptionTexte message = erreur_;
        co_await seDeconnecter(adresseAReprendre_);
        if (!garde)
            co_return;
        definirErreur(message);
    }
    perteDOrganisationEnCours_ = false;
}

// ---- Conversations ----

QCoro::Task<> Session::chargerConversations(bool suite) {
    if (sansSession_)
        co_return;
    const Jeton j = jeton();
    // The number of conversations held serves as the offset: with 40 in the list, the next page is
    // asked for from 40 and appended.
    const qint64 offset = suite ? conversations_.size() : 0;
    const QString sansRecherche;
    // A failure here is thrown to the caller, unlike in rafraichirDepuis; the callers in this
    // class wrap the call in essayer.
    API::Conversations page = co_await api_->conversations(this, offset, sansRecherche, std::nullopt);
    if (!actuel(j))
        co_return;
    if (suite)
        conversations_.append(page.conversations);
    else
        conversations_ = std::move(page.conversations);
    publierConversations(page.hasMore.value_or(false));
}

QCoro::Task<> Session::rafraichirConversations() {
    co_await rafraichirDepuis(this);
}

QCoro::Task<> Session::rafraichirDepuis(QObject* proprietaire) {
    if (sansSession_)
        co_return;
    const Jeton j = jeton();
    const QString sansRecherche;
    const auto page = co_await essayer(api_->conversations(proprietaire, 0, sansRecherche, std::nullopt));
    // Annulée avec son propriétaire, la session peut ne plus exister.
    if (!page || !actuel(j))
        co_return;
    QSet<QString> ids;
    for (const auto& c : page->conversations)
        ids.insert(c.id);
    // The fresh page goes first, followed by the held conversations it does not contain. With A,
    // B, C served and B, C, D, E held, the result is A, B, C, D, E, so pages already scrolled
    // through do not vanish at each poll.
    ListeConversations fusion = page->conversations;
    for (const auto& c : std::as_const(conversations_))
        if (!ids.contains(c.id))
            fusion.append(c);
    // In that example 5 exceeds 3, so something was kept and this page's hasMore says nothing
    // about the end of the list. With only B and C held, the result has 3 entries and hasMore
    // applies.
    const bool rienGarde = fusion.size() <= page->conversations.size();
    conversations_ = std::move(fusion);
    // Des conversations gardées au-delà de la page : la suite reste ce qu'elle était.
    publierConversations(rienGarde ? std::optional<bool>(page->hasMore.value_or(false)) : std::nullopt);
}

void Session::publierConversations(std::optional<bool> encore) {
    // Une conversation montrée à l'écran est lue : la réponse venue pendant
    // qu'elle se montrait ne la laisse pas marquée non lue.
    for (auto& c : conversations_) {
        if (!c.unreadAt || !affichages_.contains(c.id))
            continue;
        c.unreadAt.reset();
        [[maybe_unused]] auto t = sansSuite(api_->markRead(this, c.id));
    }
    emit conversationsChangees();
    if (encore && *encore != conversationsEncore_) {
        conversationsEncore_ = *encore;
        emit conversationsEncoreChange();
    }
    // Raised even for an empty list, so a screen can tell an account without conversations from a
    // list not read yet. viderContexteEspace lowers it.
    if (!conversationsChargees_) {
        conversationsChargees_ = true;
        emit conversationsChargeesChange();
    }
    deposerPourLExtension();
}

void Session::demarrerSondage() {
    if (!etat_.est(Etat::Genre::pret) || sondage_ || sansSession_)
        return;
    // This object stands for the polling: while it exists the loop runs and a second one is
    // refused. It also owns the wait and the reads, so deleting it in arreterSondage cancels them.
    sondage_ = new QObject(this);
    [[maybe_unused]] auto t = boucleDeSondage(sondage_);
}

void Session::arreterSondage() {
    delete sondage_.data();
    sondage_.clear();
}

QCoro::Task<> Session::boucleDeSondage(QPointer<QObject> jeton) {
    // Le jeton est un enfant de la session : tant qu'il existe, elle aussi.
    while (jeton) {
        // Chosen again at each round: the short delay applies while at least one conversation in
        // the list is running. A run that starts during a long wait is taken into account at the
        // next round.
        const qint64 attente = conversationsEnVol() > 0 ? sondageEnVol : sondageCalme;
        const auto attendu = co_await essayer(Annulation::attendre(jeton, attente));
        if (!attendu || !jeton)
            co_return;
        if (etat_.est(Etat::Genre::deconnecte)) {
            sondage_.clear();
            delete jeton.data();
            co_return;
        }
        // Rien ne part tant que la session est tenue pour perdue.
        if (!SessionPerdue::estLeve())
            co_await rafraichirDepuis(jeton);
    }
}

void Session::marquerLue(const QString& id) {
    for (auto& c : conversations_) {
        if (c.id != id)
            continue;
        // Already read: neither a signal nor a request.
        if (!c.unreadAt)
            return;
        // The mark goes away on screen at once and the service is told afterwards. If that request
        // fails, nothing is said, and a later refresh brings back whatever the service still
        // holds.
        c.unreadAt.reset();
        emit conversationsChangees();
        [[maybe_unused]] auto t = sansSuite(api_->markRead(this, id));
        return;
    }
}

void Session::regarderLaConversation(const QString& id) {
    // Counted, because the same conversation can be shown in two places. After two openings, the
    // first closing brings the count from 2 to 1 and the conversation stays the one being read;
    // the second removes the entry.
    ++affichages_[id];
    definirConversationLue(id);
}

void Session::quitterLaConversation(const QString& id) {
    const auto it = affichages_.find(id);
    if (it == affichages_.end())
        return;
    if (*it <= 1)
        affichages_.erase(it);
    else
        --*it;
    // Nothing more to do if the conversation is still shown elsewhere, or if another one has
    // become the current one since.
    if (affichages_.contains(id) || conversationLue_ != id)
        return;
    // Another conversation still on screen takes over, so that conversationsNonLues goes on
    // leaving out one the user can see.
    definirConversationLue(affichages_.isEmpty() ? std::nullopt : OptionTexte(affichages_.constBegin().key()));
}

int Session::conversationsNonLues() const {
    int n = 0;
    // The conversation being read is not counted even if its mark has not been removed yet.
    for (const auto& c : conversations_)
        if (c.unreadAt && (!conversationLue_ || c.id != *conversationLue_))
            ++n;
    return n;
}

int Session::conversationsEnVol() const {
    int n = 0;
    for (const auto& c : conversations_)
        if (c.runStatus && c.runStatus->state == u"running")
            ++n;
    return n;
}

void Session::definirConversations(ListeConversations liste) {
    conversations_ = std::move(liste);
    emit conversationsChangees();
}

void Session::definirConversationLue(OptionTexte id) {
    publier(conversationLue_, std::move(id), &Session::conversationLueChangee);
}

// ---- Communications ----

QCoro::Task<> Session::lireLesCommunications(bool force) {
    // In seconds, as set by the last reply, or ten minutes as long as none has been received. With
    // 120, a call made 90 seconds after the last read does nothing. A negative value becomes 0,
    // and each call then reads.
    const qint64 intervalle = communications_ ? std::max<qint64>(communications_->prochaineLectureS, 0) : 600;
    const QDateTime now = maintenant();
    if (!force && communicationsLuesLe_ && communicationsLuesLe_->msecsTo(now) < intervalle * 1000)
        co_return;
    // Stamped before the reply, so a failed read also waits for the interval, unless force is
    // given.
    communicationsLuesLe_ = now;
    // After a new read, an announcement shown again is reported again.
    communicationsSignalees_.clear();
    QPointer<Session> garde(this);
    const Jeton j = jeton();
    auto vue = co_await essayer(api_->get<VueCommunications>(this, Communications::cheminDeLecture()));
    if (!garde || !vue || !actuel(j))
        co_return;
    communications_ = std::move(*vue);
    emit communicationsChangees();
}

QCoro::Task<> Session::signalerLeGeste(QString id, QString evenement, std::optional<qint64> bouton, bool adopter) {
    QPointer<Session> garde(this);
    const Jeton j = jeton();
    auto vue = co_await essayer(api_->signalerCommunication(this, id, evenement, bouton));
    // adopter is false for a plain display, whose reply leaves the list as it is. After a closing,
    // a postponement or a click, the returned view replaces the one already shortened on screen.
    if (!garde || !vue || !adopter || !actuel(j))
        co_return;
    communications_ = std::move(*vue);
    emit communicationsChangees();
}

void Session::communicationAffichee(const CommunicationServie& c) {
    if (communicationsSignalees_.contains(c.id))
        return;
    communicationsSignalees_.insert(c.id);
    [[maybe_unused]] auto t = signalerLeGeste(c.id, QStringLiteral("affichage"), std::nullopt, false);
}

void Session::retirerDeLEcran(const CommunicationServie& c) {
    if (!communications_)
        return;
    communications_ = communications_->sans(c.id);
    emit communicationsChangees();
}

void Session::fermerLaCommunication(const CommunicationServie& c) {
    retirerDeLEcran(c);
    [[maybe_unused]] auto t = signalerLeGeste(c.id, QStringLiteral("fermeture"), std::nullopt, true);
}

void Session::reporterLaCommunication(const CommunicationServie& c) {
    retirerDeLEcran(c);
    [[maybe_unused]] auto t = signalerLeGeste(c.id, QStringLiteral("report"), std::nullopt, true);
}

std::optional<ActionDeCommunication> Session::cliquerLaCommunication(const CommunicationServie& c,
                                                                     const BoutonDeCommunication& bouton) {
    retirerDeLEcran(c);
    [[maybe_unused]] auto t = signalerLeGeste(c.id, QStringLiteral("clic"), bouton.rang, true);
    return Communications::action(bouton);
}

void Session::oublierLesCommunications() {
    if (communications_) {
        communications_.reset();
        emit communicationsChangees();
    }
    // Without a date, the next read goes out at once: the interval received for the old workspace
    // does not hold back the new one.
    communicationsLuesLe_.reset();
    communicationsSignalees_.clear();
    definirDestinationDeCommunication(std::nullopt);
    definirReglageDemande(std::nullopt);
}

void Session::definirDestinationDeCommunication(OptionDestination d) {
    publier(destinationDeCommunication_, std::move(d), &Session::destinationDeCommunicationChangee);
}

void Session::definirReglageDemande(OptionDestination d) {
    publier(reglageDemande_, std::move(d), &Session::reglageDemandeChange);
}

// ---- Profil, projets, modèles ----

QCoro::Task<> Session::chargerProjets() {
    co_await lireProjets();
}

QCoro::Task<std::optional<Issue<API::Projets>>> Session::lireProjets() {
    if (sansSession_)
        co_return std::nullopt;
    QPointer<Session> garde(this);
    const Jeton j = jeton();
    const int numero = ++projetsDemandes_;
    auto lus = co_await essayer(api_->get<API::Projets>(this, cheminProjets));
    // Reads can overlap. If read 2 is published first, read 1 is dropped when it arrives, since 1
    // < 2. If read 2 fails, projetsPublies_ does not move and read 1 may still be published.
    if (!garde || !actuel(j) || numero < projetsPublies_)
        co_return std::nullopt;
    if (lus) {
        projetsPublies_ = numero;
        projets_ = lus->projects;
        emit projetsChanges();
    }
    // A failure is returned as well, so the caller can show it; an empty result means the reply
    // was dropped or never requested.
    co_return lus;
}

std::optional<Projet> Session::projetConnu(const OptionTexte& id) const {
    if (!id)
        return std::nullopt;
    for (const auto& p : projets_)
        if (p.id == *id)
            return p;
    return std::nullopt;
}

QCoro::Task<> Session::chargerProfilSiBesoin() {
    if (profil_ || sansSession_ || !etat_.est(Etat::Genre::pret))
        co_return;
    QPointer<Session> garde(this);
    const Jeton j = jeton();
    auto lu = co_await essayer(api_->get<Profil>(this, cheminProfil));
    if (!garde || !lu || !actuel(j))
        co_return;
    profil_ = std::move(*lu);
    emit profilChange();
    // The address confirmed by the service replaces the typed one in the settings, and fills the
    // gap left after a social sign-in.
    garderLAdresse(serveur_, adresseDuCompte());
}

QCoro::Task<> Session::rendreQuiParle() {
    if (!etat_.est(Etat::Genre::pret) || !quiParle_ || !quiParle_->attendLeCompte())
        co_return;
    QPointer<Session> garde(this);
    const Jeton j = jeton();
    const auto lu = co_await essayer(api_->get<Profil>(this, cheminProfil));
    // The state is tested again after the await: the link is given an account id only while that
    // account is really in use.
    if (!garde || !lu || !actuel(j) || !etat_.est(Etat::Genre::pret) || !quiParle_)
        co_return;
    co_await quiParle_->retrouverLeCompte(lu->id);
}

QString Session::nomModele(const OptionTexte& id) const {
    QString cherche;
    if (id)
        cherche = *id;
    else if (boot_)
        cherche = boot_->defaultModel;
    if (cherche.isEmpty())
        return QStringLiteral("—");
    if (boot_)
        for (const auto& m : boot_->models)
            if (m.id == cherche)
                return m.name;
    // An id missing from the served models is shown as it is, which is better than a blank for a
    // conversation that uses a model no longer offered.
    return cherche;
}

QList<NiveauVue> Session::niveaux() const {
    return boot_ && boot_->niveaux ? *boot_->niveaux : QList<NiveauVue>{};
}

qint64 Session::niveauParDefaut() const {
    return boot_ && boot_->defaultNiveau ? *boot_->defaultNiveau : 3;
}

Session::Ressources Session::ressourcesActives() const {
    if (!boot_)
        return {};
    auto slugs = [](const QList<Resource>& l) {
        QStringList s;
        for (const auto& r : l)
            s << r.slug;
        return s;
    };
    const Prefs& p = boot_->prefs;
    const Boot::Resources& r = boot_->resources;
    // A missing preference and an empty one differ: when kb was never set, all served knowledge
    // bases are active; when it is an empty list, none is.
    return {p.kb ? *p.kb : slugs(r.kb), p.connections ? *p.connections : slugs(r.connections),
            p.mailboxes ? *p.mailboxes : slugs(r.mailboxes)};
}

void Session::retenirLeDepart(QStringList kb, QStringList connexions) {
    if (boot_) {
        boot_->prefs.kb = kb;
        emit bootChange();
        boot_->prefs.connections = connexions;
        emit bootChange();
    }
    const Prefs prefs = prefsDuDepart(kb, connexions, boot_ ? &*boot_ : nullptr);
    // boot_ was changed first, so ressourcesActives returns the new choice right away. A failed
    // save is not reported and the choice still holds locally.
    [[maybe_unused]] auto t = sansSuite(api_->sendVoid(this, Demarrage::preferences, "PUT", prefs));
}

Session::OptionTexte Session::prendreLeMessageVise(const QString& conversationId) {
    // Taken out whatever the conversation: a target meant for A is gone if B asks first, so it
    // cannot trigger a jump much later.
    const auto vise = std::exchange(messageVise_, std::nullopt);
    if (vise && vise->conversationId == conversationId)
        return vise->messageId;
    return std::nullopt;
}

// ---- Demandes d'un écran à l'autre ----

void Session::demanderRecherche() {
    // A counter and not a flag, so two requests in a row are both visible. The screen records the
    // last value it handled through servirRecherche: 3 requested against 2 served means one is
    // waiting.
    ++rechercheDemandee_;
    emit rechercheDemandeeChangee();
}

void Session::servirRecherche(int valeur) {
    rechercheServie_ = valeur;
}

void Session::demanderNouvelleDiscussion() {
    ++nouvelleDiscussionDemandee_;
    emit nouvelleDiscussionDemandeeChangee();
}

void Session::demanderNouvelleNote() {
    ++nouvelleNoteDemandee_;
    emit nouvelleNoteDemandeeChangee();
}

void Session::tirerNouvelleConversation() {
    ++tirageNouvelleConversation_;
    emit tirageNouvelleConversationChange();
}

void Session::definirDiscussionAOuvrir(OptionTexte id) {
    publier(discussionAOuvrir_, std::move(id), &Session::discussionAOuvrirChangee);
}

void Session::definirFilEnCreation(OptionFil fil) {
    publier(filEnCreation_, std::move(fil), &Session::filEnCreationChange);
}

void Session::definirRecetteADeposer(std::optional<RecetteEnAttente> recette) {
    // This deposit has no signal, nor do the draft, the message to send and the targeted message:
    // the receiving screen has to come and read them.
    recetteADeposer_ = std::move(recette);
}

void Session::definirBrouillonADeposer(std::optional<Brouillon> brouillon) {
    brouillonADeposer_ = std::move(brouillon);
}

void Session::definirMessageAEnvoyer(OptionTexte message) {
    messageAEnvoyer_ = std::move(message);
}

void Session::definirMessageVise(std::optional<MessageVise> vise) {
    messageVise_ = std::move(vise);
}

void Session::masquerMentionIA() {
    if (!mentionIA_)
        return;
    mentionIA_ = false;
    emit mentionIAChangee();
}

// ---- Apparence et extension de partage ----

void Session::definirMode(ModeChoisi mode) {
    if (mode != mode_) {
        mode_ = mode;
        emit modeChange();
    }
    // mode_ belongs to this session, while Apparence holds the mode applied to the whole
    // application. They are compared separately because at launch the first may already have the
    // right value and the second not.
    if (mode != Apparence::mode()) {
        Apparence::definirMode(mode);
        SuiviApparence::partage().incrementer();
    }
}

void Session::appliquer(const std::optional<ApparenceServie>& ui) {
    if (!ui)
        return;
    // An empty list does not erase the themes already known.
    if (!ui->themes.isEmpty()) {
        themes_ = ui->themes;
        emit themesChanges();
    }
    std::optional<ThemeServi> theme;
    for (const auto& t : std::as_const(themes_))
        if (t.key == ui->theme) {
            theme = t;
            break;
        }
    // If the served key matches no theme, the first one is adopted, but themeChoisi_ keeps the
    // served key.
    if (!theme && !themes_.isEmpty())
        theme = themes_.first();
    // Remembered before the adoption, so that generationTheme_ moves only if the family really
    // changed. A reread of the boot data with the same theme does not make the screens redraw.
    const ThemeServi avant = Apparence::famille();
    if (themeChoisi_ != ui->theme) {
        themeChoisi_ = ui->theme;
        emit themeChoisiChange();
    }
    definirMode(ModesChoisis::depuisServeur(ui->mode));
    if (theme)
        Apparence::adopter(*theme);
    ApparenceCache::enregistrer(theme, mode_);
    deposerLesCouleurs(theme);
    if (!(Apparence::famille() == avant)) {
        ++generationTheme_;
        emit generationThemeChangee();
    }
}

QCoro::Task<> Session::choisirTheme(QString cle) {
    std::optional<ThemeServi> theme;
    for (const auto& t : std::as_const(themes_))
        if (t.key == cle) {
            theme = t;
            break;
        }
    // An unknown key changes nothing, either here or on the service.
    if (!theme)
        co_return;
    if (themeChoisi_ != cle) {
        themeChoisi_ = cle;
        emit themeChoisiChange();
    }
    Apparence::adopter(*theme);
    ApparenceCache::enregistrer(theme, mode_);
    deposerLesCouleurs(theme);
    ++generationTheme_;
    emit generationThemeChangee();
    // Sent last: the theme is already applied and cached, and a failure of this request does not
    // undo it.
    co_await essayer(api_->enregistrerTheme(this, cle, std::nullopt));
}

QCoro::Task<> Session::choisirMode(ModeChoisi mode) {
    definirMode(mode);
    // The cache stores theme and mode together, so the current theme is looked up to be saved
    // along with the new mode.
    std::optional<ThemeServi> theme;
    for (const auto& t : std::as_const(themes_))
        if (t.key == themeChoisi_) {
            theme = t;
            break;
        }
    ApparenceCache::enregistrer(theme, mode_);
    ++generationTheme_;
    emit generationThemeChangee();
    co_await essayer(api_->enregistrerTheme(this, std::nullopt, mode));
}

void Session::releverLePartage() {
    auto partage = BoitePartage::lireAttente();
    // A share without any item is ignored and does not replace one that is already waiting.
    if (!partage || partage->pieces.isEmpty())
        return;
    partageEnAttente_ = std::move(partage);
    emit partageEnAttenteChange();
}

void Session::oublierLePartage() {
    if (!partageEnAttente_)
        return;
    partageEnAttente_.reset();
    emit partageEnAttenteChange();
}

void Session::deposerPourLExtension() {
    QList<ApercuDiscussion> apercus;
    for (const auto& c : std::as_const(conversations_)) {
        // The first 12 conversations in list order are enough. publierConversations calls this at
        // each publication, so the extension follows the list.
        if (apercus.size() >= apercusMax)
            break;
        apercus.append({c.id, c.title ? *c.title : QStringLiteral("Sans titre")});
    }
    BoitePartage::ecrireDiscussions(apercus);
}

void Session::deposerLesCouleurs(const std::optional<ThemeServi>& theme) {
    if (!theme)
        return;
    // Both variants are written, so the extension has its colours in light and in dark without a
    // new deposit when the mode changes.
    BoitePartage::ecrireCouleurs({couleursDe(theme->light), couleursDe(theme->dark)});
}
