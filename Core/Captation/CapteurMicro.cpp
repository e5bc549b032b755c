/*
 * Opens a microphone into a new ring and keeps stream, ring and format together until closing.
 * ouvrir works on local variables and fills the members only once the stream runs, so a failure
 * leaves the object closed. The real-time callback writes into the ring's memory, which rules
 * every exit: if destruction is confirmed, both are freed; if not, the ring is kept forever and
 * the stream pointer is released without being deleted. Only periode_ is protected by verrou_; the
 * other members rely on calls coming one at a time.
 */
#include "CapteurMicro.h"

#include "Core/Captation/EcouteHAL.h"
#include "Core/Journal.h"

#include <algorithm>
#include <cmath>

namespace Captation {

namespace {
// Widest ring accepted: a 40-channel device is opened on 32.
constexpr std::int64_t kCanauxMax = 32;
// Used when the device gives no buffer size.
constexpr std::int64_t kTamponParDefaut = 512;
}  // namespace

CapteurMicro::CapteurMicro(Plateforme::Son& son, JournalCaptation journal) : son_(son), journal_(journal) {}

CapteurMicro::~CapteurMicro() {
    fermer();
}

std::variant<CapteurMicro::Ouverture, ErreurCapteur> CapteurMicro::ouvrir(const QString& uid) {
    if (capture_)
        fermer();
    const auto appareil = HAL::appareil(son_, uid);
    if (!appareil || !appareil->vivant)
        return ErreurCapteur::appareilIntrouvable();
    const std::int64_t canauxAppareil = appareil->canauxEntree;
    if (canauxAppareil <= 0)
        return ErreurCapteur::appareilIntrouvable();
    // Le débit de l'appareil, sinon celui du graphe, auquel le flux tourne alors.
    double debit = HAL::debitNominal(son_, uid).value_or(0);
    // Written as !(debit > 0) so that NaN is refused along with zero and negative rates.
    if (!(debit > 0))
        if (const auto etat = son_.etat())
            debit = etat->debitGraphe;
    if (!(debit > 0))
        return ErreurCapteur::appareilIntrouvable();

    const std::int64_t canaux = std::min(canauxAppareil, kCanauxMax);
    auto anneau = std::make_shared<AnneauAudio>(canaux, AnneauAudio::capaciteTramesPour(debit),
                                                AnneauAudio::capacitePaquetsPour(debit));

    Plateforme::ErreurSon erreur = Plateforme::ErreurSon::echec;
    auto capture = son_.ouvrirMicro(uid, anneau->producteur().rappel(), &erreur);
    if (!capture) {
        anneau->marquerFerme();
        if (erreur == Plateforme::ErreurSon::appareilIntrouvable)
            return ErreurCapteur::appareilIntrouvable();
        // A failed opening that reports no error becomes echec, so a failure never carries aucune.
        return ErreurCapteur::statut(erreur == Plateforme::ErreurSon::aucune ? Plateforme::ErreurSon::echec : erreur);
    }
    // Le flux doit tenir la disposition de l'anneau, trame pour trame.
    const auto f = capture->format();
    // Samples are interleaved, so another channel count would shift every frame. A different rate
    // is accepted and adopted below.
    if (f.canaux != canaux || !(f.debit > 0)) {
        anneau->marquerFerme();
        if (!capture->detruire()) {
            AnneauAudio::garderPourToujours(anneau);
            (void)capture.release();  // son rappel peut encore tourner : jamais libéré
        }
        return ErreurCapteur::appareilIntrouvable();
    }
    debit = f.debit;
    if (!capture->demarrer()) {
        // The stream is stopped even though its start failed, then destroyed; the ring may only go
        // if that is confirmed.
        capture->arreter();
        const bool detruite = capture->detruire();
        anneau->marquerFerme();
        if (!detruite) {
            AnneauAudio::garderPourToujours(anneau);
            (void)capture.release();
        }
        return ErreurCapteur::statut(Plateforme::ErreurSon::echec);
    }

    capture_ = std::move(capture);
    uid_ = uid;
    enMarche_ = true;
    anneau_ = anneau;
    format_ = FormatVoie{debit, canaux};
    {
        std::lock_guard garde(verrou_);
        // For example, 480 frames at 48000 Hz give 0.010 s. The lock is for readers on other
        // threads.
        periode_ = double(HAL::tailleTampon(son_, uid).value_or(kTamponParDefaut)) / debit;
    }
    qCInfo(lcCaptation).noquote() << ligneOuverture(canaux, canauxAppareil, debit);
    return Ouverture{*format_, anneau};
}

// Can be called with nothing open: it then only resets members.
void CapteurMicro::fermer() {
    if (capture_ && anneau_) {
        capture_->arreter();
        const bool detruite = capture_->detruire();
        anneau_->marquerFerme();
        if (detruite) {
            capture_.reset();
        } else {
            AnneauAudio::garderPourToujours(anneau_);
            journal_.decision(ligneDestructionNonConfirmee());
            // Le flux peut encore écrire dans l'anneau gardé : il n'est
            // jamais libéré non plus.
            (void)capture_.release();
        }
    } else if (capture_) {
        capture_->arreter();
        capture_->detruire();
        capture_.reset();
    } else if (anneau_) {
        anneau_->marquerFerme();
    }
    // capture_ is already null here, either freed or released, so this cannot delete a stream
    // whose callback may still run.
    oublierLesObjets();
}

// Ring and format stay in place for reprendre. False also means that nothing was open.
bool CapteurMicro::suspendre() {
    if (!capture_)
        return false;
    const bool arrete = capture_->arreter();
    enMarche_ = false;
    return arrete;
}

// enMarche_ changes only if the stream really starts.
bool CapteurMicro::reprendre() {
    if (!capture_ || !capture_->demarrer())
        return false;
    enMarche_ = true;
    return true;
}

double CapteurMicro::periode() const {
    std::lock_guard garde(verrou_);
    return periode_;
}

// periode_ is not reset: after closing, periode() still gives the last opening's value.
void CapteurMicro::oublierLesObjets() {
    capture_.reset();
    uid_.reset();
    anneau_.reset();
    format_.reset();
    enMarche_ = false;
}

// The rate is cut to whole hertz: 44100.9 is written 44100.
QString CapteurMicro::ligneOuverture(std::int64_t canaux, std::int64_t canauxAppareil, double debit) {
    return QStringLiteral("moi : flux ouvert, %1 canal(aux) sur %2, %3 Hz")
        .arg(canaux)
        .arg(canauxAppareil)
        .arg(static_cast<std::int64_t>(debit));
}

QString CapteurMicro::ligneDestructionNonConfirmee() {
    return QStringLiteral("moi : destruction du flux non confirmée, anneau gardé");
}

}  // namespace Captation
