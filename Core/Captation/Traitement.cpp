/*
 * Turns the packets of two audio rings, moi and eux, into blocks for two sinks and one mixed file.
 * A repeating timer drains the rings; packets are averaged to mono, resampled and placed on a
 * queue indexed by meeting time. Fixed steps are then cut from both queues at the same index, go
 * through echo treatment and gain, and fill the blocks. Operations such as brancher, pause and
 * arreter are posted to one serial queue, which is what protects the voice state; the gauge levels
 * have their own mutex. Pausing and stopping first flush what is still pending.
 */
#include "Core/Captation/Traitement.h"

#include "Core/Captation/Regles.h"
#include "Plateforme/Horloge.h"
#include "Plateforme/Son/Son.h"

#include <QtCore/QMetaObject>

#include <soxr.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Captation {

namespace {

QString nomDeLaVoie(VoieCaptation voie) {
    return voie == VoieCaptation::moi ? QStringLiteral("moi") : QStringLiteral("eux");
}

// Le niveau des jauges : -55 dBFS donne 0, -10 dBFS donne 1.
float niveauJauge(double somme, std::int64_t trames) {
    // somme is a sum of squares. The max avoids a division by zero when no frame was counted.
    const double rms = std::sqrt(somme / double(std::max<std::int64_t>(trames, 1)));
    // Digital silence leaves here because log10(0) is not finite. Otherwise -32.5 dBFS gives
    // (-32.5 + 55) / 45 = 0.5.
    if (rms <= 0)
        return 0;
    return float(std::clamp((20 * std::log10(rms) + 55) / 45, 0.0, 1.0));
}

std::int64_t arrondi(double x) {
    return std::int64_t(std::llround(x));
}

}  // namespace

// ---- La file des échantillons ----

FileEchantillons::FileEchantillons(std::int64_t c) : tampon(std::size_t(c), 0.0f), capacite(c) {}

// Positions are absolute: debut and fin keep growing, sample n is stored at n modulo capacite, and
// only [debut, fin) is readable. When full, the oldest samples are dropped: with a capacity of 10,
// debut 0 and fin 8, adding 5 samples gives fin 13 and debut 3.
void FileEchantillons::ajouter(const float* echantillons, std::int64_t nombre) {
    if (nombre <= 0)
        return;
    for (std::int64_t i = 0; i < nombre; ++i) {
        // The C++ remainder takes the sign of its left operand, so a position before meeting zero
        // needs the correction below: with a capacity of 10, -1 gives -1, then 9.
        std::int64_t k = (fin + i) % capacite;
        if (k < 0)
            k += capacite;
        tampon[std::size_t(k)] = echantillons[i];
    }
    fin += nombre;
    if (fin - debut > capacite)
        debut = fin - capacite;
}

void FileEchantillons::ajouterZeros(std::int64_t nombre) {
    if (nombre <= 0)
        return;
    // A gap at least as long as the buffer would overwrite everything, so the range is simply
    // emptied at the new end. Those positions then read as absent rather than as zeros, and no old
    // sample becomes readable again.
    if (nombre >= capacite) {
        fin += nombre;
        debut = fin;
        return;
    }
    for (std::int64_t i = 0; i < nombre; ++i) {
        std::int64_t k = (fin + i) % capacite;
        if (k < 0)
            k += capacite;
        tampon[std::size_t(k)] = 0;
    }
    fin += nombre;
    if (fin - debut > capacite)
        debut = fin - capacite;
}

// Absent and silent are different answers: nullopt means nothing is held at n, while 0 is a stored
// sample. produirePas relies on this to tell whether a voice is present.
std::optional<float> FileEchantillons::echantillon(std::int64_t n) const {
    if (n < debut || n >= fin)
        return std::nullopt;
    std::int64_t k = n % capacite;
    if (k < 0)
        k += capacite;
    return tampon[std::size_t(k)];
}

// ---- Une voie ----

VoieTraitement::VoieTraitement(VoieCaptation v)
    : voie(v),
      sentinelle(v),
      mono(1, 0.0f),
      pasCourant(std::size_t(TraitementCaptation::pas), 0.0f),
      bloc(std::size_t(TraitementCaptation::tailleBloc), 0.0f) {}

VoieTraitement::~VoieTraitement() {
    if (convertisseur)
        soxr_delete(convertisseur);
}

// eux averages every channel. moi keeps the selected channels that exist in this packet; if none
// remains, it takes channel 0 of a device with more than two channels, or all of them otherwise.
// With 4 channels and a selection of only channel 5, the result is channel 0. For c of at least 1
// the list is never empty, which the division by its size in traiterPaquet needs.
std::vector<std::int64_t> VoieTraitement::canauxAMoyenner(std::int64_t c) const {
    std::vector<std::int64_t> choisis;
    if (voie == VoieCaptation::eux) {
        for (std::int64_t i = 0; i < c; ++i)
            choisis.push_back(i);
        return choisis;
    }
    if (selection)
        for (const auto i : selection->canaux)
            if (i >= 0 && i < c)
                choisis.push_back(i);
    if (choisis.empty()) {
        if (c > 2)
            choisis.push_back(0);
        else
            for (std::int64_t i = 0; i < c; ++i)
                choisis.push_back(i);
    }
    return choisis;
}

// Grows the buffer but never shrinks it. Growing also clears it, so this must be called before the
// mono samples are written.
void VoieTraitement::preparerMono(std::int64_t capacite) {
    if (std::int64_t(mono.size()) < capacite)
        mono.assign(std::size_t(capacite), 0.0f);
}

// Resamples the first trames of mono into sortie and returns the number of samples written, or 0
// on failure. The caller must read sortie before the next call, which overwrites it.
std::int64_t VoieTraitement::convertir(std::int64_t trames, double debitEntree, const JournalCaptation& journal) {
    // Written as a negation so that a NaN rate is refused along with zero and negative ones.
    if (!(debitEntree > 0))
        return 0;
    // The measured rate drifts slightly all the time, and a rebuild loses the filter history held
    // by the converter. It is therefore kept while the rate stays within 0.1% of the one it was
    // built for and the packet fits: built at 48000, it survives 48040 but not 48050.
    const bool garder = convertisseur && std::abs(debitEntree - debitConvertisseur) / debitConvertisseur <= 0.001 &&
                        capaciteEntree >= trames;
    if (!garder) {
        const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
        const soxr_quality_spec_t qualite = soxr_quality_spec(SOXR_HQ, 0);
        soxr_error_t erreur = nullptr;
        soxr_t nouveau = soxr_create(debitEntree, TraitementCaptation::debit, 1, &erreur, &io, &qualite, nullptr);
        // The old converter is released only once the new one exists, so a failed creation leaves
        // the previous one and its rate in place.
        if (erreur || !nouveau) {
            if (nouveau)
                soxr_delete(nouveau);
            return 0;
        }
        const std::int64_t capacite = std::max<std::int64_t>(trames, 4096);
        if (convertisseur) {
            journal.decision(TraitementCaptation::ligneConvertisseurRefait(voie, debitConvertisseur, debitEntree));
            soxr_delete(convertisseur);
        }
        convertisseur = nouveau;
        debitConvertisseur = debitEntree;
        capaciteEntree = capacite;
        // Sized for the largest input accepted before a rebuild, at the new rate ratio, plus a
        // margin for samples the filter held back.
        sortie.assign(std::size_t(std::ceil(double(capacite) * TraitementCaptation::debit / debitEntree) + 256), 0.0f);
    }
    std::size_t lus = 0, ecrits = 0;
    const soxr_error_t erreur =
        soxr_process(convertisseur, mono.data(), std::size_t(trames), &lus, sortie.data(), sortie.size(), &ecrits);
    if (erreur)
        return 0;
    tramesSortie = std::int64_t(ecrits);
    return tramesSortie;
}

// For a ring or format not seen just before: everything learnt about the old device is dropped,
// including measured rate, converter and signal history. The waiting samples stay in the queue,
// and clearing place makes the next packet position itself by its timestamp.
void VoieTraitement::nouvelAnneau(std::shared_ptr<AnneauAudio> a, FormatVoie f) {
    format = f;
    debitMesure.reset();
    aligneur = Aligneur{format.debit, {}};
    prochainEchantillon.reset();
    if (convertisseur)
        soxr_delete(convertisseur);
    convertisseur = nullptr;
    debitConvertisseur = 0;
    place = false;
    correctionDepuis.reset();
    sentinelle.reinitialiser();
    suivi = SuiviSignal{};
    sommeJauge = 0;
    tramesJauge = 0;
    (void)a;
}

// For the same ring coming back with the same format: the measured rate, converter and signal
// history remain valid and are kept. Only the alignment restarts, because the interruption broke
// the continuity of sample positions.
void VoieTraitement::reprendreAnneau() {
    aligneur = Aligneur{debitMesure.value_or(format.debit), {}};
    prochainEchantillon.reset();
    correctionDepuis.reset();
    place = false;
    sommeJauge = 0;
    tramesJauge = 0;
}

// ---- Le traitement ----

TraitementCaptation::TraitementCaptation(HorlogeReunion& horloge, TraitementEcho& echo, JournalCaptation journal,
                                         bool filPropre, Hote hote)
    : horloge_(horloge),
      echo_(echo),
      journal_(journal),
      hote_(hote ? std::move(hote) : Hote([] { return Plateforme::Horloge::courante().hoteNs(); })),
      file_(QStringLiteral("fr.quorel.captation.traitement"), Plateforme::FileSerie::Priorite::interactive,
            filPropre ? Plateforme::FileSerie::Fil::selonLeProgramme : Plateforme::FileSerie::Fil::courant),
      blocFichier_(std::size_t(tailleBloc), 0.0f) {}

TraitementCaptation::~TraitementCaptation() {
    // Les échéances s'annulent sur la file, puis la file s'arrête.
    file_.executerEtAttendre([this] {
        minuterie_.reset();
        finDePause_.reset();
    });
    file_.fermer();
}

void TraitementCaptation::surFile(std::function<void()> travail) {
    file_.executer(std::move(travail));
}

double TraitementCaptation::reunionMaintenant() const {
    return horloge_.reunion(hote_());
}
double TraitementCaptation::hoteSecondes() const {
    return double(hote_()) / 1e9;
}

// Returns a copy made under the mutex, so a caller need not go through the processing queue to
// read the gauges.
NiveauxCaptation TraitementCaptation::niveauxCourants() const {
    std::lock_guard garde(verrouNiveaux_);
    return niveauxCourants_;
}

void TraitementCaptation::niveau(VoieCaptation voie, float valeur) {
    std::lock_guard garde(verrouNiveaux_);
    (voie == VoieCaptation::moi ? niveauxCourants_.moi : niveauxCourants_.eux) = valeur;
}

QString TraitementCaptation::ligneRecalage(VoieCaptation voie, std::int64_t ecart) {
    return QStringLiteral("%1 : recalage de %2 échantillons").arg(nomDeLaVoie(voie)).arg(ecart);
}

QString TraitementCaptation::ligneConvertisseurRefait(VoieCaptation voie, double ancien, double nouveau) {
    return QStringLiteral("%1 : convertisseur refait (%2 → %3 Hz)")
        .arg(nomDeLaVoie(voie))
        .arg(std::int64_t(ancien))
        .arg(std::int64_t(nouveau));
}

QString TraitementCaptation::raisonDebordement(VoieCaptation voie, std::int64_t paquets) {
    return QStringLiteral("débordement de l'anneau (%1, %2 paquet(s))").arg(nomDeLaVoie(voie)).arg(paquets);
}

// ---- Les opérations ----

void TraitementCaptation::poserPuits(SortiesCaptation sorties) {
    // The sinks are held as plain pointers and not released here, so they must stay alive until
    // replaced or until arreter has run. The feeding state restarts with them, so that a new sink
    // does not inherit the phase of the former one.
    surFile([this, sorties] {
        moi_.puits = sorties.moi;
        moi_.alimentation = AlimentationVoie{};
        eux_.puits = sorties.eux;
        eux_.alimentation = AlimentationVoie{};
        fichier_ = sorties.fichier;
        remplissageFichier_ = 0;
    });
}

void TraitementCaptation::remplacerPuits(PuitsVoie* moi, PuitsVoie* eux, std::function<void()> fini) {
    // Unlike poserPuits, this leaves the mixed file and its partly filled block untouched.
    surFile([this, moi, eux, fini = std::move(fini)] {
        moi_.puits = moi;
        moi_.alimentation = AlimentationVoie{};
        eux_.puits = eux;
        eux_.alimentation = AlimentationVoie{};
        // Called on the processing queue once both pointers are switched; from then on the former
        // sinks are no longer used here.
        if (fini)
            fini();
    });
}

void TraitementCaptation::brancher(VoieCaptation v, std::shared_ptr<AnneauAudio> anneau, FormatVoie format) {
    surFile([this, v, anneau = std::move(anneau), format] {
        VoieTraitement& voie = voieDe(v);
        if (!anneau || anneau == voie.anneau)
            return;
        // The last ring is remembered weakly, so it can be recognised on return without being kept
        // alive in between.
        const auto dernier = voie.dernierAnneau.lock();
        if (dernier == anneau && format.debit == voie.format.debit && format.canaux == voie.format.canaux)
            voie.reprendreAnneau();
        else
            voie.nouvelAnneau(anneau, format);
        voie.anneau = anneau;
        voie.dernierAnneau = anneau;
        // The counter is cumulative. Taking its present value as the baseline keeps older
        // overflows from suspending the echo treatment.
        voie.derniersDebordements = anneau->debordementsPublies();
    });
}

void TraitementCaptation::debrancher(VoieCaptation v) {
    surFile([this, v] {
        VoieTraitement& voie = voieDe(v);
        if (!voie.anneau)
            return;
        // Drained before being let go, otherwise packets still in the ring would be lost. What
        // reaches the queue is still produced after the ring is gone.
        consommer(voie, reunionMaintenant());
        voie.anneau.reset();
        voie.sentinelle.reinitialiser();
        niveau(v, 0);
    });
}

void TraitementCaptation::demarrer() {
    surFile([this] {
        demarre_ = true;
        premierSonEuxVu_ = false;
        remplissageFichier_ = 0;
        emis_ = 0;
        gain_.gainDB = 0;
        gain_.puissanceParole.reset();
        gain_.plancherDB.reset();
        couplageJournalise_.clear();
        // Rings and sinks are left alone, so they can be attached before the start. Queues and
        // blocks begin empty, in step with emis_ going back to meeting position 0.
        for (VoieTraitement* voie : {&moi_, &eux_}) {
            voie->attente = FileEchantillons(128000);
            voie->place = false;
            voie->remplissage = 0;
            voie->presenteAuBloc = false;
            voie->correctionDepuis.reset();
            voie->suivi = SuiviSignal{};
            voie->alimentation = AlimentationVoie{};
        }
        programmerPas(0);
    });
}

void TraitementCaptation::programmerPas(qint64 ms) {
    // The next tick is armed before the work, so that the processing time is not added to the 10
    // ms. The chain lasts until minuterie_ is reset.
    minuterie_ = file_.programmer(ms, [this] {
        programmerPas(10);
        pasDeTraitement();
    });
}

void TraitementCaptation::pause() {
    surFile([this] {
        if (!demarre_ || enPause_ || finDePause_)
            return;
        // The pause takes effect 250 ms later, the same delay pasDeTraitement keeps behind the
        // clock, which leaves time for packets captured before the pause to arrive. A second call
        // during that wait is ignored.
        finDePause_ = file_.programmer(250, [this] { terminerLaPause(); });
    });
}

void TraitementCaptation::terminerLaPause() {
    // Runs from the timer, but also from reprendre and arreter to complete a waiting pause early.
    // With no pause waiting it does nothing, so those callers need not check.
    if (!finDePause_)
        return;
    finDePause_.reset();
    if (!demarre_ || enPause_)
        return;
    const double t = reunionMaintenant();
    consommer(moi_, t);
    consommer(eux_, t);
    // Production goes right up to t, without the usual delay, because no step will run until the
    // resumption. figer must come after it, as it closes the blocks these steps may have left
    // incomplete.
    produireJusqua(std::int64_t(std::floor(t * debit)));
    figer(moi_);
    figer(eux_);
    enPause_ = true;
    niveau(VoieCaptation::moi, 0);
    niveau(VoieCaptation::eux, 0);
}

void TraitementCaptation::reprendre() {
    surFile([this] {
        terminerLaPause();
        if (demarre_ && enPause_) {
            enPause_ = false;
            // Jumps over the positions that passed during the pause. The max keeps emis_ from
            // moving back, so no position is emitted twice.
            emis_ = std::max(emis_, std::int64_t(std::floor(reunionMaintenant() * debit)));
        }
    });
}

void TraitementCaptation::arreter(std::function<void()> fini) {
    surFile([this, fini = std::move(fini)] {
        // Order matters: a waiting pause is completed first, then the timer stops, then the rest
        // is drained and flushed while rings, sinks and file are still attached. After a pause the
        // flush has already been done, hence the test on enPause_.
        terminerLaPause();
        minuterie_.reset();
        if (demarre_ && !enPause_) {
            const double t = reunionMaintenant();
            consommer(moi_, t);
            consommer(eux_, t);
            produireJusqua(std::int64_t(std::floor(t * debit)));
            figer(moi_);
            figer(eux_);
        }
        // The file only receives whole blocks, so the last one is completed with zeros. This stays
        // outside the test above because a pause leaves a partial file block behind.
        if (remplissageFichier_ > 0 && fichier_) {
            std::fill(blocFichier_.begin() + remplissageFichier_, blocFichier_.end(), 0.0f);
            fichier_->ecrire(blocFichier_.data(), blocFichier_.size());
        }
        remplissageFichier_ = 0;
        fichier_ = nullptr;
        for (VoieTraitement* voie : {&moi_, &eux_}) {
            voie->puits = nullptr;
            voie->alimentation = AlimentationVoie{};
            voie->anneau.reset();
        }
        demarre_ = false;
        enPause_ = false;
        // A suspension still running is lifted here, since no later step would do it and the next
        // start would inherit it.
        if (echo_.estSuspendu())
            echo_.setEstSuspendu(false);
        echoSuspenduJusqua_.reset();
        niveau(VoieCaptation::moi, 0);
        niveau(VoieCaptation::eux, 0);
        if (fini)
            fini();
    });
}

void TraitementCaptation::canaux(SelectionCanaux selection) {
    surFile([this, selection] { moi_.selection = selection; });
}

void TraitementCaptation::contexteEcho(ContexteEcho contexte) {
    surFile([this, contexte] { echo_.reinitialiser(contexte); });
}

void TraitementCaptation::changementDeVolume() {
    surFile([this] { echo_.changementDeVolume(); });
}

// ---- L'entrée d'une voie ----

void TraitementCaptation::mesurer(VoieTraitement& voie, const std::optional<SentinelleFlux::Fenetre>& fenetre) {
    // No window means the sentinel has nothing complete to report yet. When there is one, it feeds
    // the history that traiterPaquet uses to judge whether the signal is calm.
    if (!fenetre)
        return;
    voie.suivi.ajouter(fenetre->mesure);
    if (surMesure)
        surMesure(fenetre->mesure, fenetre->niveaux);
}

void TraitementCaptation::consommer(VoieTraitement& voie, double instant) {
    if (!voie.anneau)
        return;
    // This local copy keeps the ring alive for the whole drain, even if voie.anneau were reset
    // meanwhile.
    const auto anneau = voie.anneau;
    anneau->vider([&](const AnneauAudio::Paquet& p) { traiterPaquet(voie, p, instant); });
    const std::int64_t compteur = anneau->debordementsPublies();
    const std::int64_t delta = compteur - voie.derniersDebordements;
    voie.derniersDebordements = compteur;
    if (delta > 0)
        suspendreEcho(raisonDebordement(voie.voie, delta));
    // Called with no samples so that the sentinel learns of the passing time and of overflows even
    // when no packet came.
    mesurer(voie, voie.sentinelle.ajouter(nullptr, 0, anneau->canaux(), 0, std::max<std::int64_t>(delta, 0), instant));
}

void TraitementCaptation::traiterPaquet(VoieTraitement& voie, const AnneauAudio::Paquet& p, double instant) {
    if (p.trames <= 0 || p.echantillons.empty())
        return;
    const std::int64_t trames = p.trames;
    const std::int64_t c = std::max<std::int64_t>(std::int64_t(p.echantillons.size()) / trames, 1);

    // A step back of more than one sample, or a jump of over a second, breaks the line the aligner
    // fits, so it restarts from the best known rate. At 48000 Hz with 96000 expected, 95999 and
    // 144000 are accepted, 95998 and 144001 are not.
    if (voie.prochainEchantillon && (*voie.prochainEchantillon - 1 > p.echantillon ||
                                     p.echantillon - *voie.prochainEchantillon > voie.format.debit))
        voie.aligneur = Aligneur{voie.debitMesure.value_or(voie.format.debit), {}};
    voie.aligneur.observer(p.hote, p.echantillon);
    // The rate is remembered for later restarts only when the observations span 5 seconds, as a
    // shorter span would let timestamp jitter weigh too much.
    if (voie.aligneur.points.size() >= 2 &&
        voie.aligneur.points.back().hote - voie.aligneur.points.front().hote >= 5'000'000'000ULL)
        voie.debitMesure = voie.aligneur.debitAUtiliser();
    voie.prochainEchantillon = p.echantillon + double(trames);

    mesurer(voie, voie.sentinelle.ajouter(p.echantillons.data(), p.echantillons.size(), c, 1, 0, instant));

    // Placed after the observations on purpose: during a suspension of the meeting clock, the rate
    // and signal health are still followed, but no audio goes further.
    if (horloge_.estSuspendu(p.hote))
        return;

    const auto choisis = voie.canauxAMoyenner(c);
    voie.preparerMono(trames);
    // A packet may hold fewer samples than it announces; the missing frames become zeros. For 480
    // frames and 300 samples, c is 1 and the last 180 frames are silent.
    const std::int64_t disponibles = std::int64_t(p.echantillons.size()) / c;
    double carres = 0;
    float crete = 0;
    for (std::int64_t f = 0; f < trames; ++f) {
        float s = 0;
        if (f < disponibles) {
            for (const auto k : choisis)
                s += p.echantillons[std::size_t(f * c + k)];
            s /= float(choisis.size());
        }
        voie.mono[std::size_t(f)] = s;
        carres += double(s) * double(s);
        crete = std::max(crete, std::abs(s));
    }

    if (voie.voie == VoieCaptation::eux) {
        voie.sommeJauge += carres;
        voie.tramesJauge += trames;
        // The gauge is refreshed for each 50 ms of sound, measured before resampling and therefore
        // at the device rate.
        if (double(voie.tramesJauge) >= 0.05 * voie.format.debit) {
            niveau(VoieCaptation::eux, niveauJauge(voie.sommeJauge, voie.tramesJauge));
            voie.sommeJauge = 0;
            voie.tramesJauge = 0;
        }
        // Signalled once per start, for the first packet whose mean power exceeds -60 dB. The test
        // on crete keeps zero out of the logarithm.
        if (!premierSonEuxVu_ && crete > 0 && 10 * std::log10(carres / double(trames)) > -60) {
            premierSonEuxVu_ = true;
            if (surPremierSonEux)
                surPremierSonEux();
        }
    }

    const std::int64_t w = voie.convertir(trames, voie.aligneur.debitAUtiliser(), journal_);
    // The resampler can hold samples back while its filter fills, so an empty result is also
    // normal for the first packets.
    if (w <= 0)
        return;
    // The position where this packet should begin, deduced from its own timestamp and not from
    // what was received before.
    const std::int64_t g = arrondi(horloge_.reunion(p.hote) * debit);

    FileEchantillons& file = voie.attente;
    const float* converti = voie.sortie.data();
    if (!voie.place) {
        placer(voie, g, w);
        voie.place = true;
        return;
    }
    // Positive when the queue ends too early and a hole must be filled, negative when it has run
    // ahead of the clock.
    const std::int64_t ecart = g - file.fin;
    // After a reported loss the hole is real, so it is filled at once without waiting for the
    // correction rules.
    if (p.apresPerte && ecart > 0) {
        file.ajouterZeros(ecart);
        file.ajouter(converti, w);
        voie.correctionDepuis.reset();
        return;
    }
    // Deviations of up to 320 samples are tolerated. Beyond that, the moment of the first one is
    // kept until the deviation comes back within range, which gives the rules its age.
    if (std::abs(ecart) <= 320)
        voie.correctionDepuis.reset();
    else if (!voie.correctionDepuis)
        voie.correctionDepuis = instant;
    double somme = 0;
    for (std::int64_t i = 0; i < w; ++i)
        somme += double(converti[i]) * double(converti[i]);
    const double moyenne = somme / double(w);
    const double niveauDB = moyenne > 0 ? 10 * std::log10(moyenne) : -std::numeric_limits<double>::infinity();
    bool calme = false;
    // Calm means less than 6 dB above the quietest tenth of recent measures, so that a correction
    // can fall where it is least heard. With a centile of -62, a packet at -57 is calm and one at
    // -55 is not. Below 50 measures the answer stays false.
    if (voie.suivi.anneau.size() >= 50)
        if (const auto c10 = centile(voie.suivi.anneau, 0.10))
            calme = niveauDB < double(*c10) + 6;
    const double attente = voie.correctionDepuis ? instant - *voie.correctionDepuis : 0;
    const CorrectionAlignement correction = Regles::corrigerAlignement(ecart, calme, attente);
    switch (correction.genre) {
        case CorrectionAlignement::Genre::combler:
            file.ajouterZeros(correction.echantillons);
            file.ajouter(converti, w);
            break;
        case CorrectionAlignement::Genre::retrancher: {
            // No more than this packet can be cut: for 400 samples to remove and w of 160, the
            // whole packet goes and the remaining deviation is seen again with the next one.
            const std::int64_t n = std::min(correction.echantillons, w);
            file.ajouter(converti + n, w - n);
            break;
        }
        case CorrectionAlignement::Genre::recaler:
            journal_.decision(ligneRecalage(voie.voie, ecart));
            placer(voie, g, w);
            break;
        case CorrectionAlignement::Genre::aucune:
            file.ajouter(converti, w);
            break;
    }
}

// Makes the queue end exactly at g, then adds the w converted samples. An empty queue simply
// starts at g. With a queue covering 1000 to 5000, g = 5200 inserts 200 zeros, g = 4800 drops the
// last 200 samples, and g = 900 empties it and restarts at 900.
void TraitementCaptation::placer(VoieTraitement& voie, std::int64_t g, std::int64_t w) {
    FileEchantillons& file = voie.attente;
    if (file.vide()) {
        file.debut = g;
        file.fin = g;
    } else if (file.fin <= g) {
        file.ajouterZeros(g - file.fin);
    } else {
        file.fin = g;
        if (file.debut >= g)
            file.debut = g;
    }
    file.ajouter(voie.sortie.data(), w);
}

// ---- Le pas ----

void TraitementCaptation::pasDeTraitement() {
    if (!demarre_)
        return;
    const std::uint64_t debutPas = hote_();
    const double t = reunionMaintenant();
    // Draining continues during a pause, so the rings do not fill up while nothing is produced.
    consommer(moi_, t);
    consommer(eux_, t);
    // Stays a quarter of a second behind the clock so that late packets find their place before
    // their position is emitted.
    if (!enPause_ && demarre_)
        produireJusqua(std::int64_t(std::floor((t - 0.25) * debit)));
    surveillerLaCharge(double(hote_() - debutPas) / 1e9);
}

void TraitementCaptation::produireJusqua(std::int64_t cible) {
    // Limited to 200 steps per call so that a large backlog cannot hold the queue for long; emis_
    // records where the next call continues.
    for (int n = 0; n < 200 && emis_ + pas <= cible; ++n)
        produirePas();
}

void TraitementCaptation::produirePas() {
    const double t0 = double(emis_) / debit;
    for (VoieTraitement* voie : {&moi_, &eux_}) {
        bool vu = false;
        for (std::int64_t i = 0; i < pas; ++i) {
            const auto s = voie->attente.echantillon(emis_ + i);
            voie->pasCourant[std::size_t(i)] = s.value_or(0.0f);
            vu = vu || s.has_value();
        }
        FileEchantillons& file = voie->attente;
        // Frees what was just read. If the step reached the end, the queue becomes empty but keeps
        // fin, against which the next packet's deviation is measured.
        if (emis_ + pas >= file.fin)
            file.debut = file.fin;
        else
            file.debut = std::max(file.debut, emis_ + pas);
        // An attached ring counts as present even when it gave nothing for this step, and a
        // detached voice stays present until its queue has run dry.
        voie->presenteAuPas = voie->anneau != nullptr || vu;
    }
    leverLaSuspensionDEcho();

    // At least 1, so that the loop below always ends. The echo stage works directly on the samples
    // of pasCourant, piece by piece.
    const int p = std::max(echo_.pas(), 1);
    // Le pas du micro n'est que l'écho des autres : l'étage explique chacun
    // de ses morceaux presque entier, ou il se tait presque.
    bool echoSeul = true, echoVu = false;
    for (int k = 0; (k + 1) * p <= pas; ++k) {
        std::span<float> bm(moi_.pasCourant.data() + k * p, std::size_t(p));
        std::optional<std::span<const float>> be;
        // An absent eux voice is passed as nullopt rather than as zeros, so the stage can tell it
        // from a silent one.
        if (eux_.presenteAuPas)
            be = std::span<const float>(eux_.pasCourant.data() + k * p, std::size_t(p));
        echo_.traiterBloc(bm, be, t0 + double(k * p) / debit);
        if (echo_.partDernierPas() >= kPartEchoSeul) {
            echoVu = true;
        } else if (echoSeul) {
            // A piece that is not mostly echo must be almost mute after treatment, otherwise the
            // whole step is refused. A fully silent step also leaves echoSeul true, which is why
            // echoVu is tracked separately.
            double e = 0;
            for (const float s : bm)
                e += double(s) * double(s);
            echoSeul = e <= kEnergieMuette * double(p);
        }
    }
    const float part = echo_.partDernierPas();
    gain_.appliquer(moi_.pasCourant, part < 0.5f);
    journaliserLeCouplage();

    double carres = 0;
    // When the last piece was at least half echo, its energy is left out but its frames still
    // count below, so the moi gauge drops instead of showing the others' sound.
    if (part < 0.5f)
        for (const float s : moi_.pasCourant)
            carres += double(s) * double(s);
    sommeJaugeMoi_ += carres;
    tramesJaugeMoi_ += pas;
    if (tramesJaugeMoi_ >= 800) {
        niveau(VoieCaptation::moi, niveauJauge(sommeJaugeMoi_, tramesJaugeMoi_));
        sommeJaugeMoi_ = 0;
        tramesJaugeMoi_ = 0;
    }

    for (VoieTraitement* voie : {&moi_, &eux_}) {
        if (voie->remplissage == 0) {
            voie->debutBloc = t0;
            voie->presenteAuBloc = false;
            // Only moi can be marked as echo. It starts true and a single step that is not pure
            // echo clears it, whereas one step is enough to set echoVuAuBloc.
            voie->echoAuBloc = voie == &moi_;
            voie->echoVuAuBloc = false;
        }
        if (voie == &moi_) {
            voie->echoAuBloc = voie->echoAuBloc && echoSeul;
            voie->echoVuAuBloc = voie->echoVuAuBloc || echoVu;
        }
        // remplissage advances by pas, so tailleBloc must be a multiple of pas or this copy would
        // run past the end of the block.
        std::copy(voie->pasCourant.begin(), voie->pasCourant.end(), voie->bloc.begin() + voie->remplissage);
        voie->remplissage += pas;
        voie->presenteAuBloc = voie->presenteAuBloc || voie->presenteAuPas;
        if (voie->remplissage >= tailleBloc)
            livrer(*voie);
    }

    // The file receives both voices whether or not they are present. Their sum is limited to full
    // scale: 0.8 + 0.6 is written as 1.0.
    for (std::int64_t i = 0; i < pas; ++i) {
        blocFichier_[std::size_t(remplissageFichier_)] =
            std::clamp(moi_.pasCourant[std::size_t(i)] + eux_.pasCourant[std::size_t(i)], -1.0f, 1.0f);
        if (++remplissageFichier_ == tailleBloc) {
            if (fichier_)
                fichier_->ecrire(blocFichier_.data(), blocFichier_.size());
            remplissageFichier_ = 0;
        }
    }
    emis_ += pas;
}

void TraitementCaptation::livrer(VoieTraitement& voie) {
    // Asked even without a sink, so that the feeding phase keeps following the stream.
    const DecisionBloc decision = voie.alimentation.bloc(voie.presenteAuBloc, voie.debutBloc);
    if (voie.puits) {
        // Every step must be echo or mute and at least one truly echo, so a merely silent block is
        // pushed as ordinary audio.
        const bool echo = voie.echoAuBloc && voie.echoVuAuBloc;
        const auto pousser = [&] {
            if (echo)
                voie.puits->pousserEcho(voie.bloc.data(), voie.bloc.size());
            else
                voie.puits->pousser(voie.bloc.data(), voie.bloc.size());
        };
        switch (decision.genre) {
            case DecisionBloc::Genre::ancrer:
                // The sink gets its meeting time before the samples that start there.
                voie.puits->ancrer(decision.tReunion);
                pousser();
                break;
            case DecisionBloc::Genre::audio:
                pousser();
                break;
            case DecisionBloc::Genre::silence:
                std::fill(voie.bloc.begin(), voie.bloc.end(), 0.0f);
                voie.puits->pousser(voie.bloc.data(), voie.bloc.size());
                break;
            case DecisionBloc::Genre::ignorer:
                break;
        }
    }
    voie.remplissage = 0;
    voie.presenteAuBloc = false;
    voie.echoAuBloc = false;
    voie.echoVuAuBloc = false;
}

void TraitementCaptation::figer(VoieTraitement& voie) {
    // An incomplete block is filled up with zeros and delivered first, since that delivery can
    // change the phase read just below.
    if (voie.remplissage > 0) {
        std::fill(voie.bloc.begin() + voie.remplissage, voie.bloc.end(), 0.0f);
        voie.remplissage = tailleBloc;
        livrer(voie);
    }
    // Sends at once the silence the sink would have received had the stream gone on: all of
    // silenceMax after audio, or what is left of it, at 0.1 s per block already sent. With
    // silenceMax at 2 and 5 blocks sent, 1.5 s remain. It must be computed before the phase is
    // reset, because a refers to the same object.
    double silence = 0;
    const AlimentationVoie& a = voie.alimentation;
    if (a.phase == AlimentationVoie::Phase::audio)
        silence = a.silenceMax;
    else if (a.phase == AlimentationVoie::Phase::silence)
        silence = a.silenceMax - 0.1 * a.blocs;
    voie.alimentation.phase = AlimentationVoie::Phase::rien;
    if (silence > 0 && voie.puits) {
        // Rounded up to whole blocks; the tiny subtraction stops a quotient such as 15.0000000001
        // from costing a sixteenth block.
        const auto blocs = std::int64_t(std::ceil(silence * debit / double(tailleBloc) - 1e-9));
        std::fill(voie.bloc.begin(), voie.bloc.end(), 0.0f);
        for (std::int64_t i = 0; i < blocs; ++i)
            voie.puits->pousser(voie.bloc.data(), voie.bloc.size());
    }
}

// ---- L'écho, la charge ----

void TraitementCaptation::suspendreEcho(const QString& raison) {
    // Only the first cause is logged, but each new one pushes the end back to one second from now.
    if (!echo_.estSuspendu()) {
        echo_.setEstSuspendu(true);
        journal_.decision(QStringLiteral("écho suspendu : ") + raison);
    }
    echoSuspenduJusqua_ = hoteSecondes() + 1;
}

void TraitementCaptation::leverLaSuspensionDEcho() {
    // Checked only when a step is produced, so a suspension that expires during a pause is lifted
    // at the first step after it.
    if (echoSuspenduJusqua_ && *echoSuspenduJusqua_ <= hoteSecondes()) {
        echoSuspenduJusqua_.reset();
        echo_.setEstSuspendu(false);
        journal_.decision(QStringLiteral("écho rétabli"));
    }
}

void TraitementCaptation::surveillerLaCharge(double duree) {
    dureeCumulee_ += duree;
    // Judged on the average of 100 steps, so one slow step does not suspend the echo. A total of
    // 0.85 s gives 8.5 ms, above the 8 ms limit for a 10 ms tick, and is logged as 8 ms after
    // truncation.
    if (++pasMesures_ < 100)
        return;
    const double moyenne = dureeCumulee_ / 100;
    dureeCumulee_ = 0;
    pasMesures_ = 0;
    if (moyenne > 0.008)
        suspendreEcho(
            QStringLiteral("traitement en retard (%1 ms par pas en moyenne)").arg(std::int64_t(moyenne * 1000)));
}

void TraitementCaptation::journaliserLeCouplage() {
    const EtatCouplage etat = echo_.etatPublie();
    const QString nom = QString::fromUtf8(etat.nom());
    // Logged only when the name of the state changes; a delay or gain that moves within the same
    // state adds no line.
    if (nom == couplageJournalise_)
        return;
    couplageJournalise_ = nom;
    if (etat.estPresent())
        journal_.decision(QStringLiteral("écho : couplage present, délai %1 ms, gain %2%3")
                              .arg(arrondi(etat.delai() * 1000))
                              .arg(QString::asprintf("%.3f", double(etat.gain())))
                              .arg(etat.stable() ? QString() : QStringLiteral(", instable")));
    else
        journal_.decision(QStringLiteral("écho : couplage ") + nom);
}

}  // namespace Captation
