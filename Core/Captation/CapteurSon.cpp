/*
 * Builds the capture of other applications' sound in two stages: creer makes the stream, relay and
 * ring, and demarrer sets it running. The stream needs its callback at creation, but the ring can
 * only be sized from the format the stream then announces; the relay joins the two. Blocks go from
 * the stream to the relay, then to the ring's producer. capturePartagee_ is a second, non-owning
 * pointer to the stream, read by other threads under verrou_ and cleared before the stream is
 * destroyed.
 */
#include "CapteurSon.h"

#include "Core/Captation/EcouteHAL.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace Captation {

namespace {
constexpr std::int64_t kCanauxMaxDesAutres = 32;
}  // namespace

// Holds the ring's producer behind an atomic pointer. While it is null, blocks are dropped.
struct CapteurSon::Relais {
    std::atomic<const AnneauAudio::Producteur*> producteur{nullptr};

    static void appeler(void* contexte, const Plateforme::BlocCapture& bloc) noexcept {
        // Pairs with the release store in creer: a callback that sees the pointer also sees the
        // finished ring.
        const auto* p = static_cast<Relais*>(contexte)->producteur.load(std::memory_order_acquire);
        if (p)
            p->surBloc(bloc);
    }
    // The stream keeps this raw address, so a Relais must not move in memory. Moving the
    // unique_ptr that owns it is fine.
    Plateforme::RappelCapture rappel() noexcept { return {&Relais::appeler, this}; }
};

CapteurSon::CapteurSon(Plateforme::Son& son, JournalCaptation journal) : son_(son), journal_(journal) {}

CapteurSon::~CapteurSon() {
    detruire();
}

// Only one list is used, according to the kind: processus for chosen applications, exclus
// otherwise.
Plateforme::PorteeSon CapteurSon::versPorteeSon(const PorteeTap& portee) {
    if (portee.genre == PorteeTap::Genre::applications)
        return Plateforme::PorteeSon::applications(portee.processus);
    return Plateforme::PorteeSon::toutSauf(portee.exclus);
}

std::int64_t CapteurSon::capaciteTrames(double debit) {
    return AnneauAudio::capaciteTramesPour(debit);
}

std::int64_t CapteurSon::capacitePaquets(double debit) {
    return AnneauAudio::capacitePaquetsPour(debit);
}

// Expects a non-null capture. Both pointers are null on return, whatever the result, so the caller
// has nothing left to free. When confirmed, the stream goes before the relay it calls.
bool CapteurSon::abandonner(std::unique_ptr<Plateforme::CaptureEux>& capture, std::unique_ptr<Relais>& relais) {
    capture->arreter();
    if (capture->detruire()) {
        capture.reset();
        relais.reset();
        return true;
    }
    // Le rappel peut encore tourner : ni le flux ni son relais ne sont libérés.
    (void)capture.release();
    (void)relais.release();
    return false;
}

std::variant<CapteurSon::Ouverture, ErreurCapteur> CapteurSon::creer(const PorteeTap& portee) {
    bool partage = false;
    {
        // The lock covers only this read: detruire takes the same mutex, which is not recursive,
        // so calling it with the lock held would block.
        std::lock_guard garde(verrou_);
        partage = capturePartagee_ != nullptr;
    }
    if (capture_ || partage || anneau_)
        detruire();

    auto relais = std::make_unique<Relais>();
    Plateforme::ErreurSon erreur = Plateforme::ErreurSon::echec;
    auto capture = son_.creerCaptureEux(versPorteeSon(portee), relais->rappel(), &erreur);
    // aucune is replaced by echec so that a failure always carries an error.
    if (!capture)
        return ErreurCapteur::statut(erreur == Plateforme::ErreurSon::aucune ? Plateforme::ErreurSon::echec : erreur);

    const auto f = capture->format();
    // No ring exists yet, so only the stream and its relay have to be given up.
    if (!(f.debit > 0) || f.canaux <= 0) {
        abandonner(capture, relais);
        return ErreurCapteur::statut(Plateforme::ErreurSon::echec);
    }
    // The cap applies to the ring and to the returned format: with 40 channels announced, format()
    // says 32 while formatTapPartage() still gives the stream's own 40.
    const std::int64_t canaux = std::min(f.canaux, kCanauxMaxDesAutres);
    auto anneau = std::make_shared<AnneauAudio>(canaux, capaciteTrames(f.debit), capacitePaquets(f.debit));
    // Posé avant tout démarrage : le rappel ne tourne pas encore.
    relais->producteur.store(&anneau->producteur(), std::memory_order_release);

    {
        // Moving the unique_ptr just below does not change the stream's address, so the shared
        // pointer stays valid.
        std::lock_guard garde(verrou_);
        capturePartagee_ = capture.get();
    }
    capture_ = std::move(capture);
    relais_ = std::move(relais);
    portee_ = portee;
    enMarche_ = false;
    anneau_ = anneau;
    format_ = FormatVoie{f.debit, canaux};
    journal_.decision(ligneCreation(portee, canaux, f.debit));
    return Ouverture{*format_, anneau};
}

// portee_ is replaced only after the audio layer accepts the change, so it keeps describing what
// is really captured. Ring and format are untouched.
std::optional<ErreurCapteur> CapteurSon::mettreAJour(const PorteeTap& portee) {
    {
        std::lock_guard garde(verrou_);
        if (!capturePartagee_)
            return ErreurCapteur::appareilIntrouvable();
    }
    if (!capture_)
        return ErreurCapteur::appareilIntrouvable();
    if (!capture_->changerPortee(versPorteeSon(portee)))
        return ErreurCapteur::statut(Plateforme::ErreurSon::echec);
    portee_ = portee;
    journal_.decision(ligneMiseAJour(portee));
    return std::nullopt;
}

void CapteurSon::detruire() {
    {
        // Les autres files ne voient plus le flux avant qu'il ne parte.
        std::lock_guard garde(verrou_);
        capturePartagee_ = nullptr;
    }
    // With no stream, destruction counts as confirmed. Otherwise abandonner empties capture_ and
    // relais_ in both cases.
    const bool confirme = !capture_ || abandonner(capture_, relais_);
    if (anneau_) {
        anneau_->marquerFerme();
        // A callback still running reaches the ring through the relay, which points inside the
        // AnneauAudio object itself, so the whole object has to be kept.
        if (!confirme) {
            AnneauAudio::garderPourToujours(anneau_);
            journal_.decision(ligneDestructionNonConfirmee());
        }
    }
    oublierLesObjets();
}

// A failed start leaves enMarche_ as it was.
bool CapteurSon::demarrer() {
    if (!capture_ || !capture_->demarrer())
        return false;
    enMarche_ = true;
    return true;
}

// Returns the stream's answer, or false with no stream. The ring stays open, so demarrer can
// follow.
bool CapteurSon::arreter() {
    if (!capture_)
        return false;
    const bool arrete = capture_->arreter();
    enMarche_ = false;
    return arrete;
}

// The lock is held during the call on the stream: detruire must take it to clear the pointer, so
// it cannot free the stream in the middle of this read.
std::optional<Plateforme::FormatCapture> CapteurSon::formatTapPartage() const {
    std::lock_guard garde(verrou_);
    if (!capturePartagee_)
        return std::nullopt;
    return capturePartagee_->format();
}

std::optional<std::uint32_t> CapteurSon::objetTapPartage() const {
    std::lock_guard garde(verrou_);
    if (!capturePartagee_)
        return std::nullopt;
    const std::uint32_t objet = capturePartagee_->objet();
    // Object 0 means that the server has not announced the stream yet.
    if (objet == 0)
        return std::nullopt;
    return objet;
}

// Users go before what they use: stream, relay, then ring. Called from detruire, it finds the
// first two already null.
void CapteurSon::oublierLesObjets() {
    {
        std::lock_guard garde(verrou_);
        capturePartagee_ = nullptr;
    }
    capture_.reset();
    relais_.reset();
    portee_.reset();
    enMarche_ = false;
    anneau_.reset();
    format_.reset();
}

// Only checks that the sound server knows our own process, and logs one line either way; the
// caller gets no result.
void CapteurSon::sonderAutorisation(const Plateforme::Son& son, const JournalCaptation& journal) {
    if (!HAL::objetProcessus(son, static_cast<std::int32_t>(::getpid()))) {
        journal.decision(ligneSondeSansProcessus());
        return;
    }
    journal.decision(ligneSondeFaite());
}

QString CapteurSon::ligneCreation(const PorteeTap& portee, std::int64_t canaux, double debit) {
    return QStringLiteral("eux : flux et liens créés (%1), %2 canal(aux), %3 Hz annoncés, non démarrés")
        .arg(portee.resume())
        .arg(canaux)
        .arg(static_cast<std::int64_t>(debit));
}

QString CapteurSon::ligneMiseAJour(const PorteeTap& portee) {
    return QStringLiteral("eux : portée mise à jour en place (%1)").arg(portee.resume());
}

// Logged by detruire only when a ring was being kept.
QString CapteurSon::ligneDestructionNonConfirmee() {
    return QStringLiteral("eux : destruction du flux non confirmée, anneau gardé");
}

QString CapteurSon::ligneSondeSansProcessus() {
    return QStringLiteral("sonde du son du système : pas d'objet processus pour Quorel");
}

QString CapteurSon::ligneSondeFaite() {
    return QStringLiteral("sonde du son du système : faite");
}

}  // namespace Captation
