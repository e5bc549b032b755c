// Ce que l'utilisateur choisit autour d'un enregistrement : la langue parlée
// et son modèle, la source, les applications suivies, le micro, ses propres
// paroles coupées ; l'état de la captation reçu et la liste des alertes.

#include "Core/Enregistreur/Enregistreur.h"

#include "Core/Apparence/Toasts.h"
#include "Core/Captation/JournalCaptation.h"
#include "Core/Captation/MagasinSourdines.h"
#include "Core/Captation/Regles.h"
#include "Core/Defauts.h"
#include "Core/Enregistreur/Memoires.h"

#include <qcoro/qcorosignal.h>

#include <algorithm>

namespace Enregistrement {

// Un téléchargement de modèle partagé par ceux qui demandent la même langue.
class Telechargement final : public QObject {
    Q_OBJECT
public:
    // A waiter tests `fini` before awaiting `termine`: a signal emitted before the wait began
    // would never wake it. `pose` holds the outcome and is read only once `fini` is true.
    bool fini = false;
    bool pose = false;
signals:
    void termine();
};

namespace {

void message(const QString& texte, Toasts::Nature nature) {
    Toasts::Message m;
    m.texte = texte;
    m.nature = nature;
    Toasts::partage().poser(std::move(m));
}

}  // namespace

// ---- La langue ----

QString Enregistreur::nomDe(const QString& code) const {
    // The loaded list wins; `TranscriptionLive` supplies the name while the list is still empty or
    // when it lacks this code.
    for (const auto& l : langues_)
        if (l.id == code)
            return l.nom;
    return TranscriptionLive::nomDeLangue(code);
}

QString Enregistreur::nomDeLaLangue() const {
    QString nom = nomDe(langue_);
    // An empty name has no first character, so indexing it would be out of range.
    if (!nom.isEmpty())
        nom[0] = nom[0].toUpper();
    return nom;
}

// Announces and saves the language, then starts its follow-up without waiting. The setting is
// written before either coroutine runs, so both read the new `langue_`. Dropping the returned task
// does not cancel it: QCoro coroutines start at once and run on by themselves.
void Enregistreur::poserLangue(QString langue) {
    if (langue == langue_)
        return;
    langue_ = std::move(langue);
    emit langueChange();
    Defauts::standard().ecrire(Memoires::cleLangue, langue_);
    // Pendant un enregistrement, seule la route du direct a des
    // transcriptions à faire basculer.
    if (noteId_) {
        if (routeDirecte_) [[maybe_unused]]
            auto t = changerDeLangueEnCours();
        return;
    }
    [[maybe_unused]] auto t = preparerLeModele();
}

void Enregistreur::choisirLaLangue(const QString& code) {
    // Only a live-transcribed recording goes through the `changementDeLangue_` decision, and it
    // ignores the choice while a deposit runs or has failed. Outside a recording, or on the FLAC
    // route, the language is simply set.
    if (noteId_ && routeDirecte_) {
        if (depotEnCours_ || depotEnEchec_)
            return;
        // A code missing from `langues_` counts as not installed. If its model is in fact there,
        // `telecharger` finds out first and installs nothing.
        const auto it = std::find_if(langues_.begin(), langues_.end(), [&](const auto& l) { return l.id == code; });
        const bool installee = it != langues_.end() && it->installee;
        suivre(changementDeLangue_.choisir(code, langue_, installee), false);
        return;
    }
    poserLangue(code);
}

// Carries out what `changementDeLangue_` decided. A download ends by calling this method again
// with the next decision, with `apresTelechargement` true; that flag only decides whether the
// switch is announced to the user.
void Enregistreur::suivre(Captation::ChangementDeLangue::Suite suite, bool apresTelechargement) {
    using Genre = Captation::ChangementDeLangue::Suite::Genre;
    publier(langueEnPreparation_, changementDeLangue_.enPreparation, &Enregistreur::langueEnPreparationChange);
    switch (suite.genre) {
        case Genre::telecharger: {
            Captation::JournalCaptation{}.decision(
                QStringLiteral("langue : modèle à télécharger, la langue en service continue"));
            // The lambda captures nothing on purpose: its parameters are copied into the coroutine
            // frame, whereas captures would die with the temporary lambda at the first suspension.
            // The `QPointer` is tested again after each wait because the recorder may be destroyed
            // meanwhile.
            [[maybe_unused]] auto t = [](QPointer<Enregistreur> moi, QString code) -> QCoro::Task<> {
                if (!moi)
                    co_return;
                const bool pose = co_await moi->telecharger(code);
                if (!moi)
                    co_return;
                // The list is read again so that `installee` reflects the download when the next
                // choice is made.
                auto langues = co_await TranscriptionLive::langues();
                if (!moi)
                    co_return;
                moi->publier(moi->langues_, std::move(langues), &Enregistreur::languesChange);
                // Evaluated after the waits, not before: the recording may have ended or entered
                // its deposit during the download.
                const bool enregistre = moi->noteId_ && !moi->depotEnCours_ && !moi->depotEnEchec_;
                moi->suivre(moi->changementDeLangue_.telechargee(code, pose, enregistre), true);
            }(QPointer<Enregistreur>(this), suite.langue);
            break;
        }
        case Genre::abandonner:
            Captation::JournalCaptation{}.decision(
                QStringLiteral("langue : modèle non installé, la langue en service reste"));
            message(QStringLiteral("La langue « ") + nomDe(suite.langue) +
                        QStringLiteral(" » n'a pas pu être téléchargée. La transcription continue en « ") +
                        nomDe(langue_) + QStringLiteral(" »."),
                    Toasts::Nature::avertissement);
            break;
        case Genre::basculer:
            // Must be set before `poserLangue`, which enters `changerDeLangueEnCours` immediately,
            // and that takes the value before its first suspension. A switch without a download
            // clears it and stays silent.
            langueAAnnoncer_ = apresTelechargement ? std::optional<QString>(suite.langue) : std::nullopt;
            poserLangue(suite.langue);
            break;
        case Genre::rien:
            break;
    }
    // Comes last because the language alert depends on `langueEnPreparation_` and on `langue_`,
    // both possibly changed above.
    recalculerLesAlertes();
}

QCoro::Task<> Enregistreur::changerDeLangueEnCours() {
    if (!noteId_ || depotEnCours_ || depotEnEchec_ || !routeDirecte_)
        co_return;
    // Taken and cleared before the wait, so another language change arriving meanwhile cannot
    // announce this one a second time.
    const auto annoncee = std::exchange(langueAAnnoncer_, std::nullopt);
    QPointer<Enregistreur> moi(this);
    const bool remplaces = co_await remplacerLesAnalyseurs();
    if (!moi)
        co_return;
    if (!remplaces) {
        publier(erreur_, std::optional<QString>(QStringLiteral("La langue n'a pas pu être changée.")),
                &Enregistreur::erreurChange);
        co_return;
    }
    // If the user picked yet another language during the replacement, `langue_` no longer matches
    // and the outdated message is not shown.
    if (annoncee && *annoncee == langue_)
        message(QStringLiteral("La transcription continue en « ") + nomDe(langue_) + QStringLiteral(" »."),
                Toasts::Nature::succes);
}

// One download per code: the first caller does the work, later ones wait for its result. Returns
// true when the model is installed.
QCoro::Task<bool> Enregistreur::telecharger(QString code) {
    if (const auto it = telechargements_.find(code); it != telechargements_.end()) {
        // This copy keeps the object alive through the wait: the first caller erases the map entry
        // before it emits the signal.
        const auto enCours = it->second;
        if (!enCours->fini)
            co_await qCoro(enCours.get(), &Telechargement::termine);
        co_return enCours->pose;
    }
    auto enCours = std::make_shared<Telechargement>();
    // Registered before the first `co_await`, otherwise a second request arriving during the check
    // would start its own download.
    telechargements_[code] = enCours;
    const QString enService = langue_;
    QPointer<Enregistreur> moi(this);
    bool pose = co_await TranscriptionLive::modeleInstalle(code);
    if (!pose) {
        std::vector<QString> gardees{enService};
        pose = co_await TranscriptionLive::installerModele(code, std::move(gardees));
        // When the installation reports failure, a fresh check has the last word, since the model
        // may be present all the same.
        if (!pose)
            pose = co_await TranscriptionLive::modeleInstalle(code);
    }
    // The order matters: result, then `fini`, then map entry removed, then signal. Waiters read
    // `pose` as soon as they wake, and a request made after the removal starts a new attempt
    // instead of joining a finished one. The signal is emitted even if the recorder is gone, so
    // nobody stays waiting.
    enCours->pose = pose;
    enCours->fini = true;
    if (moi)
        moi->telechargements_.erase(code);
    emit enCours->termine();
    co_return pose;
}

QCoro::Task<> Enregistreur::preparerLeModele() {
    QPointer<Enregistreur> moi(this);
    if (co_await TranscriptionLive::modeleInstalle(langue_))
        co_return;
    if (!moi)
        co_return;
    // Raised only when an installation is really needed, and lowered whatever its outcome.
    publier(modeleAPreparer_, true, &Enregistreur::modeleAPreparerChange);
    std::vector<QString> gardees{langue_};
    co_await TranscriptionLive::installerModele(langue_, std::move(gardees));
    if (!moi)
        co_return;
    publier(modeleAPreparer_, false, &Enregistreur::modeleAPreparerChange);
    // Sans modèle, l'enregistrement prend la route du fichier : il reste
    // possible, sans erreur à montrer.
    auto langues = co_await TranscriptionLive::langues();
    if (moi)
        publier(langues_, std::move(langues), &Enregistreur::languesChange);
}

QCoro::Task<> Enregistreur::chargerLangues() {
    QPointer<Enregistreur> moi(this);
    auto langues = co_await TranscriptionLive::langues();
    if (!moi)
        co_return;
    publier(langues_, std::move(langues), &Enregistreur::languesChange);
    const bool connue = std::any_of(langues_.begin(), langues_.end(), [&](const auto& l) { return l.id == langue_; });
    // An empty list proves nothing about the language, which is then kept. Otherwise the first
    // installed entry replaces an unknown one: with [en not installed, de installed], "de" is
    // chosen; with none installed, "en", the first.
    if (!connue && !langues_.empty()) {
        const auto installee =
            std::find_if(langues_.begin(), langues_.end(), [](const auto& l) { return l.installee; });
        // Hors enregistrement, poser la langue prépare aussi son modèle.
        const QString choisie = installee != langues_.end() ? installee->id : langues_.front().id;
        if (choisie != langue_) {
            // Written here rather than through `poserLangue`, which would start a preparation of
            // its own besides the one awaited at the end.
            langue_ = choisie;
            emit langueChange();
            Defauts::standard().ecrire(Memoires::cleLangue, langue_);
        }
    }
    co_await preparerLeModele();
}

// ---- La source et les applications ----

void Enregistreur::choisirSource(Captation::SourceCaptation source) {
    // Kept because `publier` overwrites `source_`, and the comparison below needs the old value.
    const auto avant = source_;
    publier(source_, source, &Enregistreur::sourceChange);
    // Shared even when unchanged or set by code; the early return below only skips the saving and
    // the supervisor's gesture.
    if (services_.sourcePartagee)
        services_.sourcePartagee(source_);
    if (source == avant || sourcePoseeParLeCode_ || depotEnEchec_)
        return;
    memoriserLaSource(source);
    if (!noteId_)
        return;
    captation_->superviseur().geste(Captation::GesteCaptation::source(source));
    // La source du journal ne devient jamais « micro seul » en cours de route.
    if (source != Captation::SourceCaptation::microSeul)
        sourceDeLaSeance_ = source;
}

// Changes the displayed and shared source without treating it as a user's choice: no preference is
// overwritten and the supervisor receives nothing. The flag covers the whole synchronous call,
// direct slots of `sourceChange` included.
void Enregistreur::poserSource(Captation::SourceCaptation source) {
    sourcePoseeParLeCode_ = true;
    choisirSource(source);
    sourcePoseeParLeCode_ = false;
}

void Enregistreur::memoriserLaSource(Captation::SourceCaptation source) {
    if (depotEnEchec_)
        return;
    // With A then B followed during a recording, the source is remembered for A alone; with no
    // application followed, or outside a recording, it becomes the general default.
    if (noteId_ && !applicationsSuivies_.empty())
        Memoires::retenirPour(applicationsSuivies_.front().cle, source);
    else
        Defauts::standard().ecrire(Memoires::cleSourceParDefaut, Memoires::texte(source));
}

// Outside a recording, the source remembered for the accepted application comes first. Without an
// acceptance, or with nothing remembered for it, the current source applies.
Captation::SourceCaptation Enregistreur::sourceDuProchainDemarrage() const {
    if (!noteId_ && services_.lireLApplicationAcceptee)
        if (const auto acceptee = services_.lireLApplicationAcceptee())
            if (const auto retenue = Memoires::sourceMemorisee(acceptee->cle))
                return *retenue;
    return source_;
}

void Enregistreur::partagerLesCles() {
    if (!services_.clesSuiviesPartagees)
        return;
    std::set<Captation::CleApplication> cles;
    for (const auto& a : applicationsSuivies_)
        cles.insert(a.cle);
    services_.clesSuiviesPartagees(cles);
}

void Enregistreur::accepter(const Captation::IdentiteApplication& application) {
    if (!noteId_ || depotEnEchec_)
        return;
    if (Captation::Regles::estMuette(application, Captation::MagasinSourdines::sourdines()))
        return;
    // Applications are compared by key alone. Accepting one twice adds no duplicate, but still
    // removes its prompt and sends the gesture.
    const bool suivie = std::any_of(applicationsSuivies_.begin(), applicationsSuivies_.end(),
                                    [&](const auto& a) { return a.cle == application.cle; });
    if (!suivie) {
        auto suivies = applicationsSuivies_;
        suivies.push_back(application);
        publier(applicationsSuivies_, std::move(suivies), &Enregistreur::applicationsSuiviesChange);
    }
    partagerLesCles();
    if (services_.retirerAussiAuMicro)
        services_.retirerAussiAuMicro(QStringLiteral("aussi#") + application.cle.rawValue);
    captation_->superviseur().geste(Captation::GesteCaptation::accepter(application));
    // Runs after the application joined the list, so the switch away from the microphone alone is
    // remembered for the first followed application and not as the general default.
    if (source_ == Captation::SourceCaptation::microSeul)
        choisirSource(Captation::SourceCaptation::applications);
}

void Enregistreur::retirer(const Captation::CleApplication& cle) {
    if (!noteId_ || depotEnEchec_)
        return;
    auto suivies = applicationsSuivies_;
    std::erase_if(suivies, [&](const auto& a) { return a.cle == cle; });
    publier(applicationsSuivies_, std::move(suivies), &Enregistreur::applicationsSuiviesChange);
    partagerLesCles();
    captation_->superviseur().geste(Captation::GesteCaptation::retirer(cle));
}

void Enregistreur::couperMesParoles(bool couper) {
    if (!noteId_ || depotEnEchec_ || couper == parolesCoupees_)
        return;
    publier(parolesCoupees_, couper, &Enregistreur::parolesCoupeesChange);
    captation_->superviseur().geste(Captation::GesteCaptation::couperMesParoles(couper));
}

void Enregistreur::choisirMicro(std::optional<QString> uid) {
    // Lowered before the checks: the request is answered even when the same microphone is picked
    // or nothing is recording.
    publier(choixMicroDemande_, false, &Enregistreur::choixMicroDemandeChange);
    if (!noteId_ || depotEnEchec_ || uid == microChoisi_)
        return;
    publier(microChoisi_, uid, &Enregistreur::microChoisiChange);
    captation_->superviseur().geste(Captation::GesteCaptation::micro(std::move(uid)));
}

// ---- L'état de la captation et les alertes ----

void Enregistreur::recevoir(const Captation::EtatCaptation& etat) {
    etatCaptation_ = etat;
    std::vector<MicroDuMenu> micros;
    micros.reserve(etat.micros.size());
    for (const auto& a : etat.micros)
        micros.push_back({a.uid, a.nom});
    publier(micros_, std::move(micros), &Enregistreur::microsChange);
    publier(applicationsAuMicro_, etat.applicationsAuMicro, &Enregistreur::applicationsAuMicroChange);
    if (etat.enCours) {
        // Le micro choisi n'est plus celui de la captation : retour au micro
        // par défaut.
        if (microChoisi_ && microChoisiDeLaCaptation_ == microChoisi_ && !etat.microChoisi)
            publier(microChoisi_, std::optional<QString>(), &Enregistreur::microChoisiChange);
        // Updated after the test above, which needs the previous state. Example: the user picks B
        // and a state still without a choice arrives; the last seen value is none, so B stays.
        // Once a state has shown B, a later one without a choice resets to the default.
        microChoisiDeLaCaptation_ = etat.microChoisi;
        const auto avant = std::exchange(etiquetteMoi_, etat.etiquetteMoi);
        // `changer` receives the old and new labels and returns the turns whose label must be
        // corrected; an empty set leaves the frozen speech untouched.
        const auto ids = etiquetage_.changer(avant, etiquetteMoi_, etat.euxEntendu);
        if (!ids.empty())
            reetiqueter(ids);
    }
    recalculerLesAlertes();
}

int Enregistreur::rang(Captation::AlerteCaptation::Cas cas) {
    return Captation::AlerteCaptation::rang(cas);
}

// Rebuilds the whole list from the current state, so it must be called after any change to a value
// it reads.
void Enregistreur::recalculerLesAlertes() {
    using A = Captation::AlerteCaptation;
    // After a failed deposit the capture's own alerts disappear, while the one giving the
    // deposit's reason remains.
    const bool enregistre = noteId_ && !depotEnEchec_;
    std::vector<A> alertes;
    if (enregistre)
        alertes = etatCaptation_.alertes;
    if (transcriptionEnPanne_)
        alertes.push_back(A::transcriptionArretee());
    if (parolesMuettes_)
        alertes.push_back(A::parolesNonTranscrites());
    if (langueEnPreparation_)
        alertes.push_back(A::langueEnTelechargement(nomDe(*langueEnPreparation_), nomDe(langue_)));
    if (motifDuDepot_)
        alertes.push_back(A::depotEnEchec(*motifDuDepot_));
    // Applications are the chosen source, none is followed, yet at least one is using the
    // microphone: the alert names the first of them.
    if (enregistre && source_ == Captation::SourceCaptation::applications && applicationsSuivies_.empty() &&
        !applicationsAuMicro_.empty())
        alertes.push_back(A::seuleVotreVoix(applicationsAuMicro_.front().nom));
    // Highest rank first. The stable sort keeps insertion order between equals, so the capture's
    // alerts precede those added here.
    std::stable_sort(alertes.begin(), alertes.end(),
                     [](const A& a, const A& b) { return rang(a.cas()) > rang(b.cas()); });
    std::vector<A> uniques;
    std::set<QString> codes;
    // Done after sorting, so among alerts with the same code the highest placed one survives.
    for (auto& a : alertes)
        if (codes.insert(a.code()).second)
            uniques.push_back(std::move(a));
    publier(alertes_, std::move(uniques), &Enregistreur::alertesChange);
}

}  // namespace Enregistrement

#include "EnregistreurChoix.moc"
