// La route du direct : les deux transcriptions et leurs puits, les résultats
// de chaque voie (textes en cours, tours figés, attente des tours Moi,
// dédoublonnage), la parole publiée, le tic de 0,05 s et la jauge.

#include "Core/Enregistreur/Enregistreur.h"

#include "Core/Annulation.h"
#include "Core/Captation/JournalCaptation.h"
#include "Core/Issue.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QLocale>
#include <QtCore/QRegularExpression>
#include <QtCore/QTimeZone>

#include <algorithm>
#include <cmath>

namespace Enregistrement {

namespace {

void journaliser(const QString& ligne) {
    Captation::JournalCaptation{}.decision(ligne);
}

// Two types share the name JalonTexte, one at global scope and one in Enregistrement; this copies
// the first into the second, field by field and in order.
std::vector<JalonTexte> jalonsDe(const std::vector<::JalonTexte>& jalons) {
    std::vector<JalonTexte> r;
    r.reserve(jalons.size());
    for (const auto& j : jalons)
        r.push_back({j.texte, j.t0, j.t1});
    return r;
}

bool fini(double x) {
    return std::isfinite(x);
}

}  // namespace

// ---- La jauge ----

void JaugeEnregistrement::poser(double duree, float moi, float eux, bool actif) {
    // The duration is announced only when the whole second changes or time goes back. From 12.30
    // to 12.35 nothing is emitted, 12.95 then 13.00 emits, and 12.30 then 12.10 emits too. duree_
    // therefore holds the last announced value, not the last one received.
    if (std::floor(duree) != std::floor(duree_) || duree < duree_) {
        duree_ = duree;
        emit dureeChange();
    }
    if (!actif)
        return;
    niveaux_.push_back({moi, eux});
    // The levels form a sliding window: only the latest kNiveaux pairs stay, and the oldest ones
    // go from the front.
    if (niveaux_.size() > kNiveaux)
        niveaux_.erase(niveaux_.begin(), niveaux_.end() - std::ptrdiff_t(kNiveaux));
    emit niveauxEnDirectChange();
}

// ---- Les transcriptions ----

QCoro::Task<Enregistreur::JeuDAnalyseurs> Enregistreur::nouveauxAnalyseurs(QString locale) {
    JeuDAnalyseurs jeu;
    // Each attempt takes a new number, even one that fails later, so two pairs never share a
    // generation.
    jeu.generation = ++derniereGeneration_;
    jeu.moi = std::make_shared<TranscriptionLive>(locale);
    jeu.eux = std::make_shared<TranscriptionLive>(locale);
    // Rien n'a démarré : un échec laisse la paire telle quelle.
    jeu.puitsMoi = co_await jeu.moi->preparer();
    jeu.puitsEux = co_await jeu.eux->preparer();

    // Les rappels viennent du fil de l'analyse : le temps de la réunion s'y
    // lit, le reste passe au fil principal.
    const QPointer<Enregistreur> moi(this);
    // The callback holds its pump only weakly: the transcription does not prolong the pump's life,
    // and a result that arrives once the pump is gone is dropped.
    auto surResultat = [moi](std::weak_ptr<PompeAudio> faible, VoieTexte voie) {
        return [moi, faible = std::move(faible), voie](const TranscriptionLive::Resultat& r) {
            const auto pompe = faible.lock();
            if (!pompe)
                return;
            auto mis = pompe->versReunion(r);
            // The queued call targets the application object, so it runs even if the recorder has
            // died meanwhile. That is why the QPointer is tested inside, on the main thread, and
            // not before posting.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [moi, mis = std::move(mis), voie] {
                    if (moi)
                        moi->integrer(mis, voie);
                },
                Qt::QueuedConnection);
        };
    };
    // The number is captured by value, so that a late failure still carries the generation of the
    // pair it came from; transcriptionArretee compares it with the pair in service.
    const int generation = jeu.generation;
    auto surEchec = [moi, generation](const QString& texte) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [moi, texte, generation] {
                if (moi)
                    moi->transcriptionArretee(texte, generation);
            },
            Qt::QueuedConnection);
    };
    // essayer keeps the failure as a value because C++ forbids co_await inside a catch handler,
    // and the analysers have to be closed asynchronously before the failure goes on to the caller.
    auto demarrageMoi = co_await essayer(jeu.moi->demarrer(surResultat(jeu.puitsMoi, VoieTexte::moi), surEchec));
    if (!demarrageMoi) {
        co_await terminerLesAnalyseurs(jeu.moi, jeu.eux);
        demarrageMoi.relancer();
    }
    auto demarrageEux = co_await essayer(jeu.eux->demarrer(surResultat(jeu.puitsEux, VoieTexte::eux), surEchec));
    if (!demarrageEux) {
        // Here the Moi side is already running, so both are closed: the caller receives a complete
        // pair or none at all.
        co_await terminerLesAnalyseurs(jeu.moi, jeu.eux);
        demarrageEux.relancer();
    }
    co_return jeu;
}

namespace {

// Accepts a null pointer, so a pair can be closed with one side missing. The shared_ptr is taken
// by value and keeps the transcription alive in the coroutine frame until it has finished.
QCoro::Task<> finir(std::shared_ptr<TranscriptionLive> transcription, QObject* borne) {
    if (transcription)
        co_await transcription->terminer(borne);
}

}  // namespace

QCoro::Task<> Enregistreur::terminerLesAnalyseurs(std::shared_ptr<TranscriptionLive> moi,
                                                  std::shared_ptr<TranscriptionLive> eux) {
    if (!moi && !eux)
        co_return;
    // La borne disparaît au bout de 3 s : les finalisations en cours sont
    // annulées et les deux attentes finissent.
    QPointer<QObject> borne(new QObject);
    auto echeance = Plateforme::Horloge::courante().programmer(kFinAnalyseursMaxMs, QCoreApplication::instance(),
                                                               [borne] { delete borne.data(); });
    // A QCoro task starts as soon as it is called, so both endings run side by side and share the
    // same deadline instead of adding up two.
    auto finMoi = finir(moi, borne.data());
    auto finEux = finir(eux, borne.data());
    co_await finMoi;
    co_await finEux;
    // The deadline is cancelled before the marker is deleted. If it has already fired, the
    // QPointer is null and the delete does nothing.
    echeance.reset();
    delete borne.data();
}

// Returns true only once the new pair is receiving the sound. If the new pair cannot be built, or
// the recording has moved on meanwhile, analyseurs_ is left as it was.
QCoro::Task<bool> Enregistreur::remplacerLesAnalyseurs() {
    QPointer<Enregistreur> moi(this);
    auto jeu = co_await essayer(nouveauxAnalyseurs(langue_));
    // The recorder may be destroyed during any wait. Its members must not be touched after a
    // co_await until this pointer has been tested again.
    if (!moi)
        co_return false;
    if (!jeu) {
        journaliser(QStringLiteral("transcription : analyseurs neufs impossibles (") + jeu.texte().value_or(QString()) +
                    u')');
        co_return false;
    }
    // The note may have been closed or its deposit begun while the new pair was starting. That
    // pair has no owner yet, so it is closed here.
    if (!noteId_ || depotEnCours_ || depotEnEchec_) {
        co_await terminerLesAnalyseurs(jeu->moi, jeu->eux);
        co_return false;
    }
    // L'ancienne paire reçoit encore le son jusqu'à ce que les puits changent.
    JeuDAnalyseurs ancien = std::exchange(analyseurs_, std::move(*jeu));
    co_await captation_->remplacerPuits(analyseurs_.puitsMoi.get(), analyseurs_.puitsEux.get());
    if (!moi)
        co_return false;
    // The old pair is closed without being awaited, so the caller does not wait for its
    // finalisation. The lambda captures nothing and takes the pair as a parameter, which the
    // coroutine frame owns; a capture would die with the temporary lambda.
    [[maybe_unused]] auto fin = [](JeuDAnalyseurs vieux) -> QCoro::Task<> {
        co_await terminerLesAnalyseurs(vieux.moi, vieux.eux);
    }(std::move(ancien));
    co_return true;
}

QCoro::Task<> Enregistreur::redemarrerLaTranscription() {
    if (!routeDirecte_ || !noteId_ || depotEnEchec_)
        co_return;
    QPointer<Enregistreur> moi(this);
    const bool remplaces = co_await remplacerLesAnalyseurs();
    // When the replacement fails, the outage flag and its alert stay as they were.
    if (!moi || !remplaces)
        co_return;
    transcriptionEnPanne_ = false;
    recalculerLesAlertes();
    journaliser(QStringLiteral("transcription : analyseurs redémarrés"));
}

void Enregistreur::transcriptionArretee(const QString& message, int generation) {
    // A failure counts only if it comes from the pair in service: with generation 4 installed, a
    // late message from generation 3 is ignored. Failures that arrive during or after the deposit
    // raise no alert either.
    if (generation != analyseurs_.generation || !noteId_ || depotEnCours_ || depotEnEchec_)
        return;
    journaliser(QStringLiteral("transcription arrêtée : ") + message);
    transcriptionEnPanne_ = true;
    recalculerLesAlertes();
}

// ---- Les résultats des voies ----

void Enregistreur::integrer(const TranscriptionLive::Resultat& resultat, VoieTexte voie) {
    const QString texte = resultat.texte.trimmed();
    // Once the speech is closed, results still queued from the analysis thread change nothing.
    if (texte.isEmpty() || paroleClose_)
        return;
    // A provisional result replaces the previous one of the same voice; it never adds to it.
    if (!resultat.final) {
        provisoires_[voie] = texte;
        if (fini(resultat.debut) && fini(resultat.fin) && resultat.debut <= resultat.fin)
            fenetresProvisoires_[voie] = {resultat.debut, resultat.fin};
        else
            fenetresProvisoires_.erase(voie);
        publierLaParole();
        return;
    }
    // The final text takes the place of the words in progress, which must go first or they would
    // be shown twice.
    provisoires_.erase(voie);
    fenetresProvisoires_.erase(voie);
    TourTexte tour{QUuid::createUuid(), voie, texte, resultat.debut, resultat.fin, jalonsDe(resultat.jalons)};
    if (voie == VoieTexte::eux) {
        dernierMotEux_ = resultat.fin;
        // Unlike dernierMotEux_, this mark never goes back, even if a final result ends earlier
        // than the one before it. viderLesAttentes relies on it to release the Moi turns.
        euxFigeJusqua_ = std::max(euxFigeJusqua_, resultat.fin);
        // A frozen Eux turn can reveal that Moi turns already placed were its echo, so those are
        // trimmed or removed first. The turn is then placed, and the waiting Moi turns are tried
        // again because euxFigeJusqua_ may have advanced.
        for (const auto& retrait : dedoublonneur_.euxFige(tour, preuves()))
            appliquer(retrait);
        poser(tour);
        viderLesAttentes(false);
    } else {
        dernierMotMoi_ = resultat.fin;
        // With the microphone alone there is no system voice to compare with, so the turn is
        // placed at once. Otherwise it waits until the Eux side has caught up.
        if (source_ == Captation::SourceCaptation::microSeul) {
            poser(tour);
        } else {
            moiEnAttente_.push_back({std::move(tour), Plateforme::Horloge::courante().monotoneMs()});
            viderLesAttentes(false);
        }
    }
    journaliserLesRetraits();
    publierLaParole();
}

// Handles waiting Moi turns in order of arrival and stops at the first that is not ready, so a
// later turn never overtakes it. With force, the whole queue is emptied without waiting. Returns
// true if at least one turn left the queue, even if deduplication then dropped it whole.
bool Enregistreur::viderLesAttentes(bool force) {
    if (moiEnAttente_.empty())
        return false;
    const auto couplage = captation_->superviseur().echo().etatPublie();
    const double delai = couplage.estPresent() ? couplage.delai() : 0;
    bool traites = false;
    while (!moiEnAttente_.empty()) {
        const auto& premier = moiEnAttente_.front();
        if (!force) {
            // Eux must be frozen half a second past the end of the turn, less the echo delay. For
            // a turn ending at 12.0 with a delay of 0.2, that means 12.0 - 0.2 + 0.5 = 12.3.
            const bool euxAssez = euxFigeJusqua_ >= premier.tour.t1 - delai + 0.5;
            // If Eux says nothing, that mark does not move; this limit on the monotonic clock then
            // lets the turn through.
            const bool assezAttendu =
                Plateforme::Horloge::courante().monotoneMs() - premier.depuisMs >= qint64(kAttenteMoiMax * 1000);
            if (!euxAssez && !assezAttendu)
                break;
        }
        // The turn is moved out before the erase, which invalidates the reference premier.
        TourTexte tour = std::move(moiEnAttente_.front().tour);
        moiEnAttente_.erase(moiEnAttente_.begin());
        traites = true;
        const auto lesPreuves = preuves();
        const auto verdict = dedoublonneur_.moiFige(tour, lesPreuves);
        // Three outcomes: the turn is kept whole, only its remaining words are placed, or nothing
        // remains and it disappears.
        if (verdict.cas == DecisionDedoublonnage::Cas::garder) {
            journaliserTourCourtGarde(tour, lesPreuves);
            poser(tour);
        } else if (!verdict.restant.isEmpty()) {
            tour.texte = verdict.restant;
            poser(tour);
        }
    }
    return traites;
}

// ---- La parole figée ----

QString Enregistreur::libelle(Captation::Etiquette etiquette) {
    switch (etiquette) {
        case Captation::Etiquette::moi:
            return QStringLiteral("Moi");
        case Captation::Etiquette::eux:
            return QStringLiteral("Eux");
        case Captation::Etiquette::participant:
            return QStringLiteral("Participant");
        case Captation::Etiquette::micro:
            break;
    }
    return QStringLiteral("Micro");
}

// Turns a frozen text into a published turn and keeps segments_ sorted by start time. Only
// microphone turns are recorded in etiquetage_, since their label can still change from Micro to
// Moi.
void Enregistreur::poser(const TourTexte& tour) {
    Tour t;
    t.id = tour.id;
    t.texte = tour.texte;
    t.t0 = tour.t0;
    t.t1 = tour.t1;
    if (tour.voie == VoieTexte::eux) {
        t.locuteur = QStringLiteral("Eux");
        t.voie = QStringLiteral("systeme");
    } else {
        t.locuteur = libelle(etiquetteMoi_);
        t.voie = QStringLiteral("micro");
        etiquetage_.poser(tour.id, etiquetteMoi_, etatCaptation_.euxEntendu);
    }
    // Après le dernier tour qui ne commence pas plus tard.
    auto it = segments_.end();
    // The search runs from the end, where new turns usually belong. With starts at 1, 4 and 9, a
    // turn starting at 4 goes between 4 and 9, after its equal.
    while (it != segments_.begin() && std::prev(it)->t0 > t.t0)
        --it;
    segments_.insert(it, std::move(t));
}

// Only turns still labelled Micro change; an id from the set that bears another label is left
// alone. Publication happens once, after the loop, and only if something changed.
void Enregistreur::reetiqueter(const std::set<QUuid>& ids) {
    bool change = false;
    for (auto& t : segments_)
        if (t.locuteur == u"Micro" && ids.contains(t.id)) {
            t.locuteur = QStringLiteral("Moi");
            change = true;
        }
    if (change)
        publierLaParole();
}

// An unknown id is ignored. A shortened turn keeps its id and times, and nothing is published
// here: integrer does that once all the withdrawals are applied.
void Enregistreur::appliquer(const RetraitMoi& retrait) {
    const auto it = std::find_if(segments_.begin(), segments_.end(), [&](const Tour& t) { return t.id == retrait.id; });
    if (it == segments_.end())
        return;
    if (retrait.texteRestant.isEmpty())
        segments_.erase(it);
    else
        it->texte = retrait.texteRestant;
}

// Gathers a snapshot of the current coupling and two functions that question the past on demand.
// They hold the capture through a QPointer, so if called after its destruction they answer with no
// value or an empty list.
PreuvesEcho Enregistreur::preuves() const {
    auto& superviseur = captation_->superviseur();
    PreuvesEcho p;
    p.actuel = {superviseur.echo().etatPublie(), superviseur.aprioriPartage()};
    const QPointer<Captation::Captation> captation(captation_.get());
    p.partDEcho = [captation](double de, double a) -> std::optional<double> {
        if (!captation)
            return std::nullopt;
        return captation->superviseur().echo().partDEcho(de, a);
    };
    p.etats = [captation](double de, double a) {
        std::vector<EtatEcho> etats;
        if (!captation)
            return etats;
        for (const auto& e : captation->superviseur().echo().etats(de, a))
            etats.push_back({e.couplage, e.apriori});
        return etats;
    };
    return p;
}

std::vector<Tour> Enregistreur::toursEnCours(const std::vector<QString>& moi) const {
    std::vector<Tour> tours;
    if (paroleClose_)
        return tours;
    const double maintenant = tempsDeReunion();
    // Un identifiant stable pour les mêmes mots en cours : la voie et leur début.
    const auto tour = [&](const QString& locuteur, const QString& voie, QString texte, double t0, double t1) {
        Tour t;
        // A version 5 UUID depends only on its name, here for example "micro:12.500". The id
        // therefore stays the same while the text grows and changes if the start moves by a
        // millisecond or more.
        t.id = QUuid::createUuidV5(QUuid(), voie + u':' + QString::number(t0, 'f', 3));
        t.locuteur = locuteur;
        t.voie = voie;
        t.texte = std::move(texte);
        t.t0 = t0;
        t.t1 = std::max(t0, t1);
        return t;
    };
    const auto fenetre = [&](VoieTexte voie, double& t0, double& t1) {
        if (const auto f = fenetresProvisoires_.find(voie); f != fenetresProvisoires_.end()) {
            t0 = std::min(t0, f->second.first);
            t1 = std::max(t1, f->second.second);
        }
    };
    if (!moi.empty()) {
        // The infinities are neutral for min and max. A waiting turn from 10 to 12 and provisional
        // words from 12.5 to 14 give 10 to 14; if no time is known, t0 stays infinite and the
        // present moment is used.
        double t0 = std::numeric_limits<double>::infinity(), t1 = -std::numeric_limits<double>::infinity();
        for (const auto& attente : moiEnAttente_) {
            t0 = std::min(t0, attente.tour.t0);
            t1 = std::max(t1, attente.tour.t1);
        }
        fenetre(VoieTexte::moi, t0, t1);
        if (!std::isfinite(t0))
            t0 = t1 = maintenant;
        tours.push_back(tour(libelle(etiquetteMoi_), QStringLiteral("micro"),
                             QStringList(moi.begin(), moi.end()).join(u' '), t0, t1));
    }
    if (const auto it = provisoires_.find(VoieTexte::eux); it != provisoires_.end() && !it->second.isEmpty()) {
        double t0 = std::numeric_limits<double>::infinity(), t1 = -std::numeric_limits<double>::infinity();
        fenetre(VoieTexte::eux, t0, t1);
        if (!std::isfinite(t0))
            t0 = t1 = maintenant;
        tours.push_back(tour(QStringLiteral("Eux"), QStringLiteral("systeme"), it->second, t0, t1));
    }
    return tours;
}

// Gives the microphone words not yet frozen, waiting turns first and then the provisional text,
// without those that already look like an echo of Eux. It is a rehearsal: nothing in the recorder
// changes.
std::vector<QString> Enregistreur::paroleDeMoiAMontrer() const {
    std::vector<TourTexte> tours;
    for (const auto& attente : moiEnAttente_)
        tours.push_back(attente.tour);
    std::optional<QString> aPart;
    if (const auto it = provisoires_.find(VoieTexte::moi); it != provisoires_.end() && !it->second.isEmpty()) {
        if (const auto f = fenetresProvisoires_.find(VoieTexte::moi); f != fenetresProvisoires_.end())
            tours.push_back({QUuid::createUuid(), VoieTexte::moi, it->second, f->second.first, f->second.second, {}});
        else
            aPart = it->second;
    }
    std::vector<QString> textes;
    if (source_ == Captation::SourceCaptation::microSeul) {
        for (const auto& t : tours)
            textes.push_back(t.texte);
    } else if (!tours.empty()) {
        std::optional<TourTexte> euxProvisoire;
        if (const auto it = provisoires_.find(VoieTexte::eux); it != provisoires_.end() && !it->second.isEmpty())
            if (const auto f = fenetresProvisoires_.find(VoieTexte::eux); f != fenetresProvisoires_.end())
                euxProvisoire =
                    TourTexte{QUuid::createUuid(), VoieTexte::eux, it->second, f->second.first, f->second.second, {}};
        const auto lesPreuves = preuves();
        for (const auto& t : tours) {
            // Each turn is tried on its own copy of the deduplicator. The trial leaves no trace in
            // the real state, in the withdrawal count or in the trial of the next turn.
            Dedoublonneur essai = dedoublonneur_;
            // The Eux words in progress are treated as frozen for the trial, so an echo can be
            // hidden before the final Eux result arrives.
            if (euxProvisoire)
                essai.euxFige(*euxProvisoire, lesPreuves);
            const auto verdict = essai.moiFige(t, lesPreuves);
            if (verdict.cas == DecisionDedoublonnage::Cas::garder)
                textes.push_back(t.texte);
            else if (!verdict.restant.isEmpty())
                textes.push_back(verdict.restant);
        }
    }
    if (aPart)
        textes.push_back(*aPart);
    return textes;
}

void Enregistreur::journaliserLesRetraits() {
    // The count is cumulative, so comparing it with the last logged value avoids writing the same
    // line after each result.
    if (dedoublonneur_.retraits() == retraitsJournalises_)
        return;
    retraitsJournalises_ = dedoublonneur_.retraits();
    journaliser(QStringLiteral("dédoublonnage : ") + QString::number(retraitsJournalises_) +
                QStringLiteral(" retrait(s) depuis le début de l'enregistrement"));
}

void Enregistreur::journaliserTourCourtGarde(const TourTexte& tour, const PreuvesEcho& preuves) {
    const auto mots = tour.texte.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    // Only kept turns of one or two words are logged, with the echo measurements that were
    // available at the time.
    if (mots.size() < 1 || mots.size() > 2)
        return;
    const auto part = preuves.partDEcho ? preuves.partDEcho(tour.t0, tour.t1) : std::nullopt;
    QString couplage;
    switch (preuves.actuel.couplage.cas()) {
        case Captation::EtatCouplage::Cas::present:
            couplage = QStringLiteral("present");
            break;
        case Captation::EtatCouplage::Cas::inconnu:
            couplage = QStringLiteral("inconnu");
            break;
        case Captation::EtatCouplage::Cas::absent:
            couplage = QStringLiteral("absent");
            break;
        case Captation::EtatCouplage::Cas::horsPlage:
            couplage = QStringLiteral("horsPlage");
            break;
    }
    journaliser(QStringLiteral("dédoublonnage : tour court gardé (") + QString::number(mots.size()) +
                QStringLiteral(" mot(s), part d'écho ") +
                (part ? QString::asprintf("%.2f", *part) : QStringLiteral("non mesurée")) +
                QStringLiteral(", couplage ") + couplage + u')');
}

// ---- La parole publiée ----

void Enregistreur::poserLaParole(std::optional<std::vector<Tour>> tours,
                                 std::optional<ParoleEnDirect::EnCours> enCours) {
    // An absent argument leaves that half of the speech untouched, so frozen turns and words in
    // progress can be updated separately. The flag is computed afterwards, from both halves.
    if (tours)
        parole_->poser(std::move(*tours));
    if (enCours)
        parole_->poser(std::move(*enCours));
    const auto& e = parole_->enCours();
    const bool parle =
        !parole_->tours().empty() || std::any_of(e.begin(), e.end(), [](const auto& p) { return !p.second.isEmpty(); });
    publier(aDeLaParole_, parle, &Enregistreur::aDeLaParoleChange);
}

// Rebuilds the displayed turns from segments_, publishes them if they differ, writes the journal
// when due, then publishes the words in progress. Merging works on a copy: segments_ keeps the
// separate turns, which withdrawals and relabelling find by id.
void Enregistreur::publierLaParole() {
    std::vector<Tour> fusionnes;
    for (const auto& t : segments_) {
        if (!fusionnes.empty()) {
            auto& dernier = fusionnes.back();
            // Neighbours with the same speaker and voice merge when the gap is at most 2 s: 10 to
            // 12 and 13.5 to 15 become 10 to 15, while a start at 14.5 opens a new turn. The
            // merged turn keeps the id of the first.
            if (dernier.locuteur == t.locuteur && dernier.voie == t.voie && t.t0 - dernier.t1 <= 2.0) {
                dernier.texte += u' ' + t.texte;
                // The max matters when a turn ends before the one it joins: the end must not move
                // back.
                dernier.t1 = std::max(dernier.t1, t.t1);
                continue;
            }
        }
        fusionnes.push_back(t);
    }
    const auto& publies = parole_->tours();
    bool differe = fusionnes.size() != publies.size();
    for (std::size_t i = 0; !differe && i < fusionnes.size(); ++i)
        differe = fusionnes[i].id != publies[i].id || fusionnes[i].texte != publies[i].texte ||
                  fusionnes[i].locuteur != publies[i].locuteur;
    if (differe)
        poserLaParole(std::move(fusionnes), std::nullopt);
    // Le journal suit les tours figés à chaque changement, les mots en cours
    // au plus une fois par seconde.
    // Ce que le micro montre encore : une fois pour le journal et pour l'écran.
    const auto moi = paroleDeMoiAMontrer();
    auto enCoursMaintenant = toursEnCours(moi);
    const qint64 maintenantMs = Plateforme::Horloge::courante().monotoneMs();
    // The comparison is with the words last written, not last seen. A change held back by the time
    // limit thus still counts at the next publication.
    const bool enCoursChange = enCoursMaintenant != enCoursEcrits_;
    if (differe || (enCoursChange && maintenantMs - enCoursEcritsMs_ >= kJournalDesMotsEnCoursMs)) {
        ecrireLeJournal();
        enCoursEcrits_ = std::move(enCoursMaintenant);
        enCoursEcritsMs_ = maintenantMs;
    }

    ParoleEnDirect::EnCours enCours;
    if (!moi.empty())
        enCours.push_back({libelle(etiquetteMoi_), QStringList(moi.begin(), moi.end()).join(u' ')});
    if (const auto it = provisoires_.find(VoieTexte::eux); it != provisoires_.end() && !it->second.isEmpty())
        enCours.push_back({QStringLiteral("Eux"), it->second});
    // Sorting by label gives a steady order, Eux before Micro, Moi or Participant, whichever voice
    // spoke last.
    std::stable_sort(enCours.begin(), enCours.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    poserLaParole(std::nullopt, std::move(enCours));
}

// Answers only for the note being recorded, and gives no value when there is no speech yet. The
// text is limited to kTranscriptionMax UTF-16 units, and the oldest lines are dropped first.
std::optional<QString> Enregistreur::transcriptionEnDirect(const QString& noteId) const {
    if (!noteId_ || *noteId_ != noteId)
        return std::nullopt;
    const QLocale francais(QStringLiteral("fr_FR"));
    const auto heure = [&](const QDateTime& instant) {
        return francais.toString(instant.toLocalTime().time(), QStringLiteral("HH:mm"));
    };
    QStringList lignes;
    // The time shown is the start of the recording plus the start of the turn: with a start at
    // 14:00:00 and t0 = 125.4, 125400 ms are added and the line reads 14:02. Words in progress
    // carry the current time instead.
    for (const auto& t : parole_->tours())
        lignes.push_back(u'[' + heure(debut_.addMSecs(qint64(std::llround(t.t0 * 1000)))) + QStringLiteral("] ") +
                         t.locuteur + QStringLiteral(" : ") + t.texte);
    const auto maintenant = Plateforme::Horloge::courante().maintenant();
    for (const auto& [locuteur, texte] : parole_->enCours())
        if (!texte.isEmpty())
            lignes.push_back(u'[' + heure(maintenant) + QStringLiteral("] ") + locuteur + QStringLiteral(" : ") +
                             texte);
    if (lignes.isEmpty())
        return std::nullopt;
    // Les lignes les plus récentes qui tiennent, une unité de plus par saut.
    qsizetype total = 0;
    qsizetype premiere = lignes.size();
    while (premiere > 0) {
        // The last line has no line break after it, so only the lines before it cost one more.
        // With a limit of 10 and three lines of 4, the count goes 4, then 9, then 14: two lines
        // are kept.
        const qsizetype ajout = lignes[premiere - 1].size() + (premiere < lignes.size() ? 1 : 0);
        if (total + ajout > kTranscriptionMax)
            break;
        total += ajout;
        --premiere;
    }
    if (premiere == lignes.size()) {
        // La plus récente seule est trop longue : sa fin, sans couper un caractère.
        const QString& derniere = lignes.back();
        qsizetype debut = derniere.size() - kTranscriptionMax;
        // If the cut falls between the two halves of a surrogate pair, the orphan half is skipped,
        // which makes the result one unit shorter.
        if (debut < derniere.size() && derniere[debut].isLowSurrogate())
            ++debut;
        return derniere.mid(debut);
    }
    return lignes.mid(premiere).join(u'\n');
}

// Lists the turns of segments_ unmerged, so each keeps its own id and times.
QList<NomsEnDirect::Parole> Enregistreur::parolesDuDirect() const {
    QList<NomsEnDirect::Parole> paroles;
    for (const auto& t : segments_)
        paroles.push_back({t.id, t.t0, t.t1, voieDuTour(t) == u"systeme"});
    return paroles;
}

QList<NomsEnDirect::Passage> Enregistreur::bullesNommees(const NomsEnDirect::Noms& noms) const {
    QList<NomsEnDirect::Passage> passages;
    for (const auto& t : segments_)
        passages.push_back({t.id, t.locuteur, voieDuTour(t), t.texte, t.t0, t.t1, std::nullopt, false});
    return NomsEnDirect::bulles(passages, noms);
}

// ---- Le tic ----

double Enregistreur::tempsDeReunion() const {
    return captation_->superviseur().horloge().maintenant();
}

void Enregistreur::demarrerLeMinuteur() {
    // Any earlier deadline is dropped first, so that two chains of tics never run together.
    arreterLeMinuteur();
    minuteur_ = Plateforme::Horloge::courante().programmer(kTicMs, this, [this] { sonnerLeTic(); });
}

// L'échéance qui sonne ne se détruit pas pendant son action : elle part au
// tic suivant.
void Enregistreur::sonnerLeTic() {
    minuteurPasse_ = std::move(minuteur_);
    // The next deadline is set before the work of the tic, so a call to arreterLeMinuteur from
    // within tic cancels it too.
    minuteur_ = Plateforme::Horloge::courante().programmer(kTicMs, this, [this] { sonnerLeTic(); });
    tic();
}

void Enregistreur::arreterLeMinuteur() {
    minuteur_.reset();
    minuteurPasse_.reset();
}

void Enregistreur::tic() {
    if (!noteId_ || depotEnEchec_)
        return;
    const auto niveaux = captation_->superviseur().traitement().niveauxCourants();
    // During a pause the duration is still passed on, but no level is added to the gauge.
    jauge_->poser(tempsDeReunion(), niveaux.moi, niveaux.eux, !enPause_);
    echeances();
}

void Enregistreur::echeances() {
    // This runs at each tic so that a Moi turn whose waiting time has run out is released even if
    // no new result arrives.
    if (!moiEnAttente_.empty() && viderLesAttentes(false))
        publierLaParole();
    const qint64 maintenant = Plateforme::Horloge::courante().monotoneMs();
    // The rest runs at most once per second, and the first call goes through because no check has
    // been made yet.
    if (derniereVerificationMs_ && maintenant - *derniereVerificationMs_ < 1000)
        return;
    derniereVerificationMs_ = maintenant;
    const double t = tempsDeReunion();
    // True when the microphone is active, Eux spoke within the last 300 s and Moi has given no
    // words for 300 s. At t = 700, with Eux last at 650 and Moi at 380, the gaps are 50 and 320,
    // so it is true. If Moi has never spoken, the silence counts from time 0.
    const bool muettes = etatCaptation_.moi.cas == Captation::EtatVoie::Cas::active && dernierMotEux_ &&
                         t - *dernierMotEux_ <= 300 && t - dernierMotMoi_.value_or(0) >= 300;
    // Alerts are recalculated only when the state flips, not at each check.
    if (muettes == parolesMuettes_)
        return;
    parolesMuettes_ = muettes;
    recalculerLesAlertes();
}

}  // namespace Enregistrement
