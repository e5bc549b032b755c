/*
 * Runs two state machines during a recording, one for reading who speaks and one for live names.
 * Each timer tick gives both an event; they answer with effects, which are carried out here, and
 * the asynchronous replies come back as new events. Starting resets everything and supplies the
 * clock, and collecting stops the loop and hands over the chronology. Each stop increases a run
 * number that every pending request carries, so a late reply cannot reach the machines of a later
 * run.
 */
#include "Core/QuiParle/Parlometre.h"

#include "Core/Defauts.h"
#include "Core/Issue.h"
#include "Core/QuiParle/AccordQuiParle.h"
#include "Core/QuiParle/EtatBeta.h"
#include "Core/QuiParle/ReglageQuiParle.h"
#include "Core/Session/Session.h"
#include "LecteurCommun/LectureServie.h"

#include "LecteurCommun/ApplicationsLisibles.h"
#include "LecteurCommun/JournalLecteur.h"

#include <QtCore/QPointer>

using SondageQuiParle::Effet;

namespace {
// Raised before a session opens at level `mesure`, and lowered by retirerLaSonde once a removal
// has succeeded with no such session opened meanwhile.
const QString SONDE_POSSIBLE = QStringLiteral("quorel.quiParle.sondePossible");
const QString ACTIF = QStringLiteral("quorel.quiParle.actif");

// Holds a plain pointer without owning it; it stays null until `installer` is called.
Parlometre*& installe() {
    static Parlometre* p = nullptr;
    return p;
}

bool optionActive() {
    return Defauts::standard().booleen(ACTIF, false);
}

// La demande des noms par la session : la réponse, ou le statut d'un refus HTTP.
QCoro::Task<Parlometre::Branchements::ReponseDesNoms> nomsParLaSession(QObject* proprietaire, Session* session,
                                                                       QByteArray corps) {
    // The caller has checked that the session exists. A failure becomes a status in the reply
    // rather than an exception, which lets demanderLesNoms tell a refusal from a passing failure.
    auto r = co_await essayer(session->api().nomsEnDirect(proprietaire, std::move(corps)));
    Parlometre::Branchements::ReponseDesNoms reponse;
    if (r)
        reponse.corps = *r;
    else
        reponse.statut = r.statut();
    co_return reponse;
}
}  // namespace
using SondageQuiParle::Evenement;

Parlometre::Parlometre(Branchements b) : b_(std::move(b)) {}

// demanderLesNoms is left empty on purpose: the requests for names then go through the session
// given to `demarrer`.
Parlometre::Branchements Parlometre::branchementsDuProcessus(std::function<QStringList()> suivies) {
    Branchements b;
    b.client = &ClientLecteur::partage();
    // Evaluated at each call, so switching the option off during a recording is seen at the next
    // tick.
    b.actif = [] { return optionActive() && ReglageQuiParle::disponible(); };
    b.suivies = std::move(suivies);
    b.niveau = &ReglageQuiParle::niveau;
    b.regles = &ReglageQuiParle::reglesEnCache;
    b.mots = &ReglageQuiParle::motsEnCache;
    return b;
}

Parlometre* Parlometre::partage() {
    return installe();
}

void Parlometre::installer(Parlometre* parlometre) {
    installe() = parlometre;
}

void Parlometre::demarrer(std::function<double()> horloge, Session* session) {
    // Must come before the new clock is stored, because stopping erases the clock. It also makes
    // the replies of an earlier run stale.
    arreterLeSondage();
    sondage_ = {};
    titreCollecte_.reset();
    b_.client->baisserLaCoupure();
    publier(EtatQuiParle::eteint());
    horloge_ = std::move(horloge);
    session_ = session;
    // Tests the setting alone, not `b_.actif()`: availability may depend on the very rules being
    // fetched. The fetch is not awaited, so reading starts with the cache if it can. Otherwise the
    // refresh ends with a resume gesture once the option has become available.
    if (optionActive() && session)
        rafraichirLesRegles(session);
    if (b_.actif())
        demarrerLeSondage();
}

// An empty answer keeps the current flag, true lowers it and false raises it. The signal goes out
// on a real change only.
void Parlometre::noterLaDemande(std::optional<bool> accord) {
    const bool sans = accord ? !*accord : demandeSansAccord_;
    if (sans == demandeSansAccord_)
        return;
    demandeSansAccord_ = sans;
    emit demandeSansAccordChange();
}

// The clock shows that a recording is under way, and the missing timer that no loop is running, so
// repeated calls do not start a second one. After an `arreter` effect the clock is gone, and it
// takes a new `demarrer` to read again.
void Parlometre::reprendreLaLecture() {
    if (b_.actif() && horloge_ && !minuteur_)
        demarrerLeSondage();
}

void Parlometre::demarrerLeSondage() {
    JournalLecteur::note("lecteur-demarre");
    // Armed before the first tick, because that tick may stop the reading and drop the timer. In
    // the other order, a timer would outlive the stop.
    programmer();
    echeance();
}

void Parlometre::programmer() {
    minuteur_ = Plateforme::Horloge::courante().programmer(PERIODE_MS, this, [this] {
        programmer();
        echeance();
    });
}

// Leaves `sondage_` alone, since collecter still draws the chronology and the title from it after
// this call. The names on display are withdrawn at once.
void Parlometre::arreterLeSondage() {
    minuteur_.reset();
    horloge_ = nullptr;
    ++seance_;
    direct_ = {};
    parolesLues_.clear();
    corpsCompose_.reset();
    nomsRecus_.clear();
    publierLesNoms({});
}

void Parlometre::echeance() {
    if (!horloge_)
        return;
    recevoir(Evenement::echeance(horloge_(), b_.actif(), b_.suivies()));
    // The event above may have produced `arreter`, which empties the clock. Calling an empty
    // std::function would throw.
    if (!horloge_)
        return;  // le sondage s'est arrêté
    appliquerDuDirect(direct_.recevoir(NomsEnDirect::Evenement::echeance(horloge_(), b_.actif())));
}

// Recursive: the answer to an effect is fed back at once, and the effects it brings run before the
// rest of the current list. `lire` can thus lead to `composer`, then `envoyer`, within one tick.
void Parlometre::appliquerDuDirect(const QList<NomsEnDirect::Effet>& effets) {
    using Cas = NomsEnDirect::Effet::Cas;
    for (const auto& e : effets) {
        switch (e.cas) {
            case Cas::lire:
                parolesLues_ = paroles_ ? paroles_() : QList<NomsEnDirect::Parole>{};
                appliquerDuDirect(direct_.recevoir(NomsEnDirect::Evenement::lues(parolesLues_)));
                break;
            case Cas::composer: {
                // Dropped first so that a missing chronology or a failed encoding reports no size,
                // rather than leaving the previous body ready to be sent.
                corpsCompose_.reset();
                if (auto c = sondage_.accumulateur.chronologie(sondage_.edition, e.fin))
                    corpsCompose_ = NomsEnDirect::encoder({std::move(*c), parolesLues_});
                const auto taille =
                    corpsCompose_ ? std::optional<qint64>(corpsCompose_->size()) : std::optional<qint64>();
                appliquerDuDirect(direct_.recevoir(NomsEnDirect::Evenement::composee(taille)));
                break;
            }
            case Cas::envoyer:
                // The exchange empties the slot, so a body leaves once. The turns are copied with
                // it: a later `lire` may replace parolesLues_ while the reply, which refers to the
                // turns sent, is still awaited.
                demanderLesNoms(std::exchange(corpsCompose_, std::nullopt), parolesLues_, seance_);
                break;
            case Cas::afficher:
                publierLesNoms(nomsRecus_);
                break;
            case Cas::oublier:
                publierLesNoms({});
                break;
        }
    }
}

void Parlometre::publierLesNoms(const NomsEnDirect::Noms& noms) {
    if (nomsEnDirect_ == noms)
        return;
    nomsEnDirect_ = noms;
    emit nomsChanges();
}

// The outcome starts as `echec`, and stays so without a body, without a route, or with a reply
// that cannot be read. A 403 or 413 becomes `refus`, while a 500 remains `echec`.
QCoro::Task<> Parlometre::demanderLesNoms(std::optional<QByteArray> corps, QList<NomsEnDirect::Parole> paroles,
                                          qint64 seance) {
    NomsEnDirect::Noms noms;
    auto issue = NomsEnDirect::Issue::echec;
    const QPointer<Session> session = session_;
    if (corps && (b_.demanderLesNoms || session)) {
        const QPointer<Parlometre> vivant = this;
        Branchements::ReponseDesNoms r;
        if (b_.demanderLesNoms)
            r = co_await b_.demanderLesNoms(*corps);
        else
            r = co_await nomsParLaSession(this, session, *corps);
        // The controller may be destroyed during the wait, so this test precedes any use of a
        // member.
        if (!vivant)
            co_return;
        if (r.corps) {
            if (auto lus = NomsEnDirect::lire(*r.corps, paroles)) {
                noms = std::move(*lus);
                issue = NomsEnDirect::Issue::nommes;
            }
        } else if (r.statut == 403 || r.statut == 413) {
            issue = NomsEnDirect::Issue::refus;
        }
    }
    if (seance != seance_)
        co_return;
    // Stored before the machine hears of the reply, because its `afficher` effect publishes
    // nomsRecus_. A failure empties this list, but the names already shown stay until an effect
    // changes them.
    nomsRecus_ = std::move(noms);
    appliquerDuDirect(direct_.recevoir(NomsEnDirect::Evenement::repondue(issue)));
}

void Parlometre::recevoir(const Evenement& e) {
    appliquer(sondage_.recevoir(e, SondageQuiParle::Reglages{}, &Lecteur::ApplicationsLisibles::lisibles));
}

// `ouvrir` and `observer` are started without being awaited. Their results return later through
// `recevoir`, so this loop does not block on the service.
void Parlometre::appliquer(const QList<Effet>& effets) {
    using Cas = SondageQuiParle::Bascule::Cas;
    for (const auto& e : effets) {
        switch (e.cas) {
            case Effet::Cas::ouvrir:
                ouvrir(e.applications, seance_);
                break;
            case Effet::Cas::observer:
                observer(e.periode, seance_);
                break;
            case Effet::Cas::publier:
                publier(e.etat);
                break;
            case Effet::Cas::noter:
                switch (e.bascule.cas) {
                    case Cas::seanceOuverte:
                        JournalLecteur::note("seance-ouverte", e.bascule.nombre);
                        break;
                    case Cas::coupeEnVol:
                        JournalLecteur::note("coupe-en-vol", e.bascule.nombre);
                        break;
                    case Cas::cadenceLente:
                        JournalLecteur::note("cadence-lente");
                        break;
                    case Cas::serviceMuet:
                        JournalLecteur::note("service-muet");
                        break;
                }
                break;
            case Effet::Cas::arreter:
                arreterLeSondage();
                publier(EtatQuiParle::eteint());
                break;
        }
    }
}

void Parlometre::publier(const EtatQuiParle& e) {
    if (etat_ == e)
        return;
    etat_ = e;
    emit etatChange();
}

// The list is taken by value because the effect it comes from may be gone before the service
// replies.
QCoro::Task<> Parlometre::ouvrir(QStringList applications, qint64 seance) {
    if (seance != seance_)
        co_return;
    const auto niveau = b_.niveau();
    // Flag and counter are written before the request leaves, so that a removal of the probe
    // running at the same moment notices this session.
    if (niveau == Lecteur::NiveauDAcces::mesure) {
        Defauts::standard().ecrire(SONDE_POSSIBLE, true);
        ++ReglageQuiParle::seancesEnMesureOuvertes();
    }
    Lecteur::DemandeSeance demande{Lecteur::Protocole::VERSION, applications, std::nullopt, Lecteur::texteDe(niveau),
                                   std::nullopt};
    if (const auto r = b_.regles())
        demande.regles = Lecteur::Octets{*r};
    if (const auto m = b_.mots())
        demande.mots = Lecteur::Octets{*m};
    const QPointer<Parlometre> vivant = this;
    const auto reponse = co_await b_.client->ouvrir(std::move(demande));
    if (!vivant || seance != seance_)
        co_return;
    if (reponse)
        recevoir(Evenement::seance(reponse->edition, reponse->lisibles.size(), reponse->refus));
    else
        recevoir(Evenement::silence(b_.client->prendreLaCoupure()));
}

QCoro::Task<> Parlometre::observer(double periode, qint64 seance) {
    if (seance != seance_)
        co_return;
    const QPointer<Parlometre> vivant = this;
    const auto o = co_await b_.client->observer(periode);
    // The clock is tested too, since it is called just below. The observation is stamped with the
    // time its reply arrives, not the time of the request.
    if (!vivant || seance != seance_ || !horloge_)
        co_return;
    if (o)
        recevoir(Evenement::observee(*o, horloge_()));
    else
        recevoir(Evenement::silence(b_.client->prendreLaCoupure()));
}

std::optional<ChronologieQuiParle> Parlometre::collecter(double fin) {
    // Read before the stop, which resets the timer. The journal then notes a collection only if
    // the loop was still running.
    const bool sondait = minuteur_ != nullptr;
    arreterLeSondage();
    // Les relevés partent avec la session tenue maintenant, une fois rendus.
    const QPointer<Session> session = session_;
    // The callback holds its own pointer to the session, because session_ is cleared right after.
    // The records are asked for before the client is closed.
    b_.client->prendreLesReleves(
        [session](std::optional<QByteArray> releves) { RelevesQuiParle::envoyer(std::move(releves), session); });
    session_.clear();
    paroles_ = nullptr;
    b_.client->fermer();
    publier(EtatQuiParle::eteint());
    // Le titre lu ne part qu'avec l'option active et disponible.
    if (b_.actif() && sondage_.titre && !sondage_.titre->isEmpty())
        titreCollecte_ = sondage_.titre;
    std::optional<ChronologieQuiParle> c;
    if (b_.actif()) {
        c = sondage_.accumulateur.chronologie(sondage_.edition, fin);
        if (sondait)
            JournalLecteur::note("lecteur-collecte", c ? c->instants.size() : 0);
    }
    // Cleared last, once the title and chronology have been taken. titreCollecte_ stays readable
    // until the next `demarrer`.
    sondage_ = {};
    return c;
}

// Does nothing if no probe may be in place or if the new level still wants one. A failed removal
// leaves the flag raised, so a later call tries again.
QCoro::Task<> Parlometre::retirerLaSonde(Lecteur::NiveauDAcces, Lecteur::NiveauDAcces apres) {
    if (!Defauts::standard().booleen(SONDE_POSSIBLE, false) || apres == Lecteur::NiveauDAcces::mesure)
        co_return;
    // Taken before the wait to spot sessions opened meanwhile: with 3 before and 4 after, the flag
    // stays raised; with 3 and 3 it is lowered.
    const qint64 avantRetrait = ReglageQuiParle::seancesEnMesureOuvertes();
    const QPointer<Parlometre> vivant = this;
    const bool retiree = co_await b_.client->retirerLaSonde(apres);
    if (!vivant || !retiree)
        co_return;
    // Une séance « mesure » ouverte pendant le retrait garde sa sonde.
    const bool encore = Defauts::standard().booleen(SONDE_POSSIBLE, false) &&
                        ReglageQuiParle::seancesEnMesureOuvertes() != avantRetrait;
    Defauts::standard().ecrire(SONDE_POSSIBLE, encore);
}

QCoro::Task<> Parlometre::rafraichirLesRegles(Session* s) {
    // Sans session, rien ne part avant la connexion suivante.
    if (!s || s->sansSession())
        co_return;
    // La génération du compte, prise avant d'attendre : ce qui revient sous
    // un autre compte ne touche ni aux règles ni au niveau.
    const QPointer<Session> session = s;
    const int compte = s->generationCompte();
    const auto autreCompte = [&] { return !session || session->generationCompte() != compte; };
    const QPointer<Parlometre> vivant = this;
    auto lu = co_await essayer(s->api().lectureQuiParle(this));
    if (!vivant || !lu || autreCompte())
        co_return;
    const auto d = LectureServie::decouper(*lu);
    if (!d)
        co_return;
    // Runs before the new level is stored, while `niveau()` still gives the old one. The account
    // is checked again afterwards, as this is a second wait.
    co_await retirerLaSonde(ReglageQuiParle::niveau(), d->niveau);
    if (!vivant || autreCompte())
        co_return;
    // The three writes follow one another with no wait between them, so no other coroutine on this
    // thread sees new rules with an old level. The availability test below needs all of them done.
    ReglageQuiParle::garderLesRegles(d->regles);
    ReglageQuiParle::garderLesMots(d->mots);
    ReglageQuiParle::retenirLeNiveau(d->niveau);
    using G = OptionQuiParle::Geste;
    // Nommée avant l'attente : g++ 12 perd une liste faite d'accolades dans le co_await.
    QList<G> gestes;
    gestes.append(
        G{optionActive() && ReglageQuiParle::disponible() ? G::Cas::reprendreLaLecture : G::Cas::couperLaConnexion});
    co_await AccordQuiParle::appliquer(std::move(gestes));
}
