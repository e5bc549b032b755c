/*
 * Works out what the recording bar of one note shows and carries out its gestures, without any
 * view. The getters recompute their answer from the page's detail, the bail's rights, the recorder
 * and the command values at the time of the call. Changes in those sources are merged into
 * `change`, after which a view reads again. The object itself holds just the open panel, the
 * transcription filter, the waiting recipe, the stop confirmation and a count of alert changes.
 * Starting and stopping are coroutines during which the page may close, so they check after a wait
 * that this object still exists.
 */
#include "UI/EnregistrementNote/EnregistrementNote.h"

#include "UI/Composants/CourbeDouce.h"
#include "Core/Agenda/Agenda.h"
#include "Core/Editeur/MenuDActions.h"
#include "Core/Issue.h"
#include "Core/Modeles/Notes/SourceDeNote.h"
#include "Core/NotesCollab/BailNote.h"
#include "Core/PageNote/PageNoteModele.h"
#include "UI/Application/Enregistreur.h"


#include <algorithm>

namespace {

using Cas = Captation::AlerteCaptation::Cas;

// Ces trois-là se disent ailleurs (ondes, pastille) : la ligne passe à la suivante.
bool sautee(Cas cas) {
    return cas == Cas::aucunSonRecu || cas == Cas::sansSonPourLInstant || cas == Cas::aucuneApplication;
}

// True when the meeting is in its transcription phase and its state is one of those given. A note
// without a layout or a meeting gives false, so callers may read `layout->reunion` without testing
// it once this has returned true.
bool enTranscription(const NoteDetail& d, std::initializer_list<const char*> etats) {
    if (!d.layout || !d.layout->reunion || d.layout->reunion->phase != QLatin1String("transcription"))
        return false;
    return std::any_of(etats.begin(), etats.end(),
                       [&](const char* e) { return d.layout->reunion->etat == QLatin1String(e); });
}

int sessionsDe(const NoteDetail& d) {
    if (!d.layout || !d.layout->reunion || !d.layout->reunion->sessions)
        return 0;
    return int(d.layout->reunion->sessions->size());
}

// Ce que le service compte de la réunion de la note.
NoteBarre::CompteDeReunion compteServi(const NoteDetail& d) {
    // A note without a meeting yields a duration of 0 and no sessions rather than an absent count.
    return {d.layout && d.layout->reunion ? d.layout->reunion->duree : 0, sessionsDe(d)};
}

}  // namespace

EnregistrementNote::EnregistrementNote(PageNoteModele& page, BailNote* bail, Enregistreur& enregistreur,
                                       CommandesDEnregistrement& commandes, QObject* parent)
    : QObject(parent), page_(page), bail_(bail), enregistreur_(enregistreur), commandes_(commandes) {
    const auto relayer = [this] { emit change(); };
    for (auto signal :
         {&Enregistreur::noteIdChange, &Enregistreur::titreNoteChange, &Enregistreur::enPauseChange,
          &Enregistreur::depotEnCoursChange, &Enregistreur::depotEnEchecChange, &Enregistreur::traitementChange})
        connect(&enregistreur_, signal, this, relayer);
    connect(&commandes_, &CommandesDEnregistrement::change, this, relayer);
    // Toutes les vues de la durée lisent le même compte : celui que la page lit, tenu par l'enregistreur.
    const auto noterLeCompte = [this] {
        // An empty id means the page has no note to file the count under.
        if (!page_.detail().id.isEmpty())
            enregistreur_.noterLeCompteServi(page_.detail().id, compteServi(page_.detail()));
    };
    // Connected before the relay on the same signal: Qt runs slots in connection order, so the
    // recorder has the new count by the time `change` makes the views read the duration again.
    connect(&page_, &PageNoteModele::detailChange, this, noterLeCompte);
    // The detail may already be loaded, in which case no signal would announce it.
    noterLeCompte();
    connect(&page_, &PageNoteModele::detailChange, this, relayer);
    // The recorder reports counts for other notes too; those leave this bar unchanged.
    connect(&enregistreur_, &Enregistreur::compteChange, this, [this](const QString& note) {
        if (note == page_.detail().id)
            emit change();
    });
    if (bail_) {
        // Qt clears `bail_` before `destroyed` is emitted, so views that read again on this signal
        // already find no bail and no right to write.
        connect(bail_, &QObject::destroyed, this, relayer);
        // La note tenue ailleurs ou reprise : « Enregistrer » s'éteint ou se rallume aussitôt.
        connect(bail_, &BailNote::etatChange, this, relayer);
    }
}

const QString& EnregistrementNote::noteId() const {
    return page_.detail().id;
}

bool EnregistrementNote::enregistreIci() const {
    const auto note = enregistreur_.noteId();
    return note && *note == page_.detail().id;
}

bool EnregistrementNote::droitReunion() const {
    return MenuDActions::tient(bail_ ? bail_->acces() : std::nullopt, &DroitsDAcces::reunion);
}

bool EnregistrementNote::peutEcrire() const {
    return bail_ && bail_->peutEcrire();
}

bool EnregistrementNote::avecAssistant() const {
    return MenuDActions::tient(bail_ ? bail_->acces() : std::nullopt, &DroitsDAcces::assistant);
}

NoteBarre::EnregistrementIci EnregistrementNote::ici() const {
    using I = NoteBarre::EnregistrementIci;
    // The order of the tests is the priority. A recording that is paused while its deposit is
    // under way reads as `depot`, and a failed deposit hides both.
    if (!enregistreIci())
        return I::aucun;
    if (enregistreur_.depotEnEchec())
        return I::depotEchec;
    if (enregistreur_.depotEnCours())
        return I::depot;
    if (enregistreur_.enPause())
        return I::pause;
    return I::direct;
}

std::optional<QString> EnregistrementNote::ailleurs() const {
    // A recording held by this application comes first: the note is then not reported as recorded
    // elsewhere, even if the served detail names a holder.
    if (enregistreIci())
        return std::nullopt;
    const auto bail = page_.detail().enregistrementAilleurs();
    if (!bail)
        return std::nullopt;
    return bail->holderLabel;
}

QString EnregistrementNote::situation() const {
    const NoteDetail& d = page_.detail();
    const bool ici = enregistreIci();
    // The served situation is used unless the note is being recorded here, where the local state
    // is more recent. The rest is a fallback: with 2 sessions, a note being recorded gives
    // "reprise" and an idle one "apres"; with 0 sessions, a recording gives "direct". A note of
    // type "recette" skips these cases and is judged on its text.
    if (!ici && d.situation)
        return *d.situation;
    const bool recette = d.type == QLatin1String("recette");
    const bool sessions = sessionsDe(d) > 0;
    if (!recette && (ici || ailleurs()))
        return sessions ? QStringLiteral("reprise") : QStringLiteral("direct");
    if (!recette && sessions)
        return QStringLiteral("apres");
    // The title is passed along with the text so that the body can be judged by itself; a body
    // made of spaces or line breaks counts as "vide".
    if (corpsDeNote(d.text, d.title).trimmed().isEmpty())
        return QStringLiteral("vide");
    return QStringLiteral("ecrite");
}

NoteBarre::EntreeDuDock EnregistrementNote::entreeDuDock() const {
    const NoteDetail& d = page_.detail();
    NoteBarre::EntreeDuDock e;
    e.peutEnregistrer = droitReunion();
    e.type = d.type;
    e.ici = ici();
    e.ailleurs = ailleurs();
    e.sessions = sessionsDe(d);
    e.aUneTranscription = d.aUneTranscription();
    // The served count goes through the recorder, which keeps the count shared by the views, so
    // the dock does not show a duration of its own.
    e.dureeServeur = enregistreur_.compteConnu(d.id, compteServi(d)).duree;
    e.dureeSeance = 0;
    if (d.actionSynthese) {
        e.actionSynthese = d.actionSynthese->action;
        e.bloquee = d.actionSynthese->bloquee;
    }
    if (d.synthese)
        e.etatSynthese = d.synthese->etat;
    return e;
}

NoteBarre::EtatDuDock EnregistrementNote::etatDuDock() const {
    return NoteBarre::etatDuDock(entreeDuDock());
}

QString EnregistrementNote::aideEnregistrer() const {
    if (enregistreur_.noteId() && !enregistreIci())
        return QStringLiteral("Un enregistrement est en cours dans « ") + enregistreur_.titreNote() +
               QStringLiteral(" ».");
    return QStringLiteral("Enregistrer et transcrire : la parole s'ajoute à celle de cette note.");
}

bool EnregistrementNote::pastilleActive() const {
    // The button stays active during this note's own recording and goes out when another note
    // holds the recorder. Writing is required in both cases.
    return (!enregistreur_.noteId() || enregistreIci()) && peutEcrire();
}

bool EnregistrementNote::peutDemarrer() const {
    const ValeursDuDemarrage v = commandes_.valeurs();
    // A missing microphone blocks the start just when the next one would use the microphone alone.
    // Either way of transcribing is enough. For example, no microphone, a source other than the
    // microphone alone, no local transcription but the served one allowed, and no recording
    // running: the start is possible.
    return (v.micDisponible || !v.microSeulAuProchain) && (v.peutEnregistrer || v.nuageAutorise) &&
           !enregistreur_.noteId();
}

// Keeps the first alert that is not skipped, which is the most important one since the list is
// sorted by importance. With `aucunSonRecu` followed by another kind, the second is kept. Callers
// that just need a yes or no pass no pointer.
bool EnregistrementNote::alerteQualifiee(std::optional<Captation::AlerteCaptation>* retenue) const {
    for (const auto& a : commandes_.valeurs().alertes)
        if (!sautee(a.cas())) {
            if (retenue)
                *retenue = a;
            return true;
        }
    return false;
}

std::optional<EnregistrementNote::Alerte> EnregistrementNote::alerte() const {
    const ValeursDuDemarrage v = commandes_.valeurs();
    // During a recording, a qualifying capture alert passes before the recorder's error, and the
    // reasons for a refused start below are not considered.
    if (enregistreIci()) {
        std::optional<Captation::AlerteCaptation> a;
        if (alerteQualifiee(&a))
            return Alerte{Alerte::Genre::captation, a, {}, a->texte()};
        if (v.erreur)
            return Alerte{Alerte::Genre::probleme, std::nullopt, QStringLiteral("L'enregistrement a un problème"),
                          *v.erreur};
        return std::nullopt;
    }
    // Ce que la note garde d'un enregistrement arrêté avant sa fin passe avant le reste.
    if (v.interruption && v.interruption->noteId == noteId())
        return Alerte{Alerte::Genre::interruption, std::nullopt, {}, v.interruption->texte};
    // The reasons below answer an attempt to start, so they stay hidden until the page's alert has
    // been opened.
    if (!page_.alerteOuverte())
        return std::nullopt;
    // This test and the next are the refusals of `peutDemarrer`, negated. A condition changed
    // there must change here too, or a refused start would show no reason or the wrong one.
    if (!v.micDisponible && v.microSeulAuProchain)
        return Alerte{Alerte::Genre::probleme, std::nullopt, QStringLiteral("Aucun micro détecté"),
                      QStringLiteral("Branchez un micro ou un casque. La détection reprend seule.")};
    if (!v.peutEnregistrer && !v.nuageAutorise)
        return Alerte{Alerte::Genre::probleme, std::nullopt, QStringLiteral("Transcription indisponible"),
                      QStringLiteral("Cet ordinateur ne sait pas transcrire seul, et votre organisation n'a pas "
                                     "autorisé la transcription sur nos serveurs. Demandez-la à un administrateur.")};
    if (v.erreur)
        return Alerte{Alerte::Genre::probleme, std::nullopt, QStringLiteral("L'enregistrement n'a pas pu démarrer"),
                      *v.erreur};
    if (v.modeleAPreparer)
        return Alerte{Alerte::Genre::modele,
                      std::nullopt,
                      {},
                      QStringLiteral("Le modèle de transcription se télécharge, la première fois seulement.")};
    return std::nullopt;
}

std::optional<EnregistrementNote::LigneDEtat> EnregistrementNote::ligneDEtat() const {
    if (enregistreIci())
        return std::nullopt;
    const NoteDetail& d = page_.detail();
    const auto traitement = enregistreur_.traitement();
    // The recorder's processing text does not say which note it concerns; comparing with the last
    // deposited note keeps it off the other pages. With nothing deposited yet, the comparison is
    // false.
    if (traitement && commandes_.valeurs().derniereDeposee == d.id)
        return LigneDEtat{*traitement, true, false, std::nullopt};
    if (enTranscription(d, {"en_attente", "en_cours"}))
        return LigneDEtat{QStringLiteral("La parole est en cours de transcription…"), true, false, std::nullopt};
    if (enTranscription(d, {"echec"})) {
        const auto& erreur = d.layout->reunion->erreur;
        LigneDEtat l{erreur.value_or(QStringLiteral("La transcription a échoué.")), false, true, std::nullopt};
        // Without an explicit permission to run it again, the failure is shown with no action.
        if (d.transcriptionRelancable.value_or(false))
            l.action = QStringLiteral("Relancer la transcription");
        return l;
    }
    return std::nullopt;
}

bool EnregistrementNote::alerteVisible() const {
    const bool ici = enregistreIci();
    if (ici && (alerteQualifiee() || commandes_.valeurs().erreur))
        return true;
    // With the page's alert closed, `alerte()` can still return an interruption, which must remain
    // visible until it is dismissed.
    if (!ici && (page_.alerteOuverte() || alerte()))
        return true;
    if (ligneDEtat())
        return true;
    return ici && ligneQuiParleVisible && ligneQuiParleVisible();
}

QString EnregistrementNote::mention() const {
    if (!enregistreIci())
        return mentionIA;
    const ValeursDuDemarrage v = commandes_.valeurs();
    // The notice about the attached transcription passes before the warning to participants, but
    // needs both the assistant open and some speech already captured.
    if (panneau_ == Panneau::assistant && v.aDeLaParole)
        return mentionJointe;
    // Transcription servie : l'appareil ne transcrit pas seul et l'organisation l'accepte.
    if (!v.peutEnregistrer && v.nuageAutorise)
        return QStringLiteral(
            "Prévenez les participants qu'ils sont enregistrés · le son sera transcrit sur nos "
            "serveurs (UE) puis effacé");
    return QStringLiteral("Prévenez les participants qu'ils sont enregistrés · rien ne part au serveur avant l'arrêt");
}

std::optional<QString> EnregistrementNote::boutonFlottant() const {
    // The right to write and the right to the synthesis are both needed; after that the dock state
    // decides whether there is a label.
    if (!bail_ || !bail_->peutEcrire() || !MenuDActions::tient(bail_->acces(), &DroitsDAcces::synthese))
        return std::nullopt;
    return etatDuDock().flottant;
}

bool EnregistrementNote::peutDeplier() const {
    // The live transcription of a recording made here can be unfolded without consulting the
    // transcription right, and before the note has any served transcription.
    if (enregistreIci())
        return true;
    if (!page_.detail().aUneTranscription())
        return false;
    return MenuDActions::tient(bail_ ? bail_->acces() : std::nullopt, &DroitsDAcces::transcription);
}

bool EnregistrementNote::rangeeVisible() const {
    // The transcription panel may be remembered as open while it cannot be unfolded. The dock row
    // is then shown in its place, otherwise the bar would have neither; the panel returns if it
    // becomes available.
    return !panneau_ || (panneau_ == Panneau::transcription && !peutDeplier());
}

double EnregistrementNote::hauteurDesPanneaux(double hauteurPage) {
    // Two thirds of the page, roughly, within bounds: 600 gives 396, 200 would give 132 and is
    // raised to 160, 1000 would give 660 and is cut to 560.
    return std::clamp(hauteurPage * 66 / 100, 160.0, 560.0);
}

int EnregistrementNote::dureeDuPanneau(std::optional<Panneau> vers, bool sansAnimation) {
    if (sansAnimation)
        return 0;
    return vers ? 220 : 160;
}

double EnregistrementNote::courbeDesPanneaux(double t) {
    return Courbes::douce(t);
}

// The one place where the open panel changes, so that the filter, the per-note memory and the
// views stay in step. Asking for the panel already open does nothing, not even a signal. The
// filter does not survive leaving the transcription, and `surPanneau` runs before `change`.
void EnregistrementNote::poserPanneau(std::optional<Panneau> panneau) {
    if (panneau_ == panneau)
        return;
    panneau_ = panneau;
    if (panneau_ != Panneau::transcription)
        filtre_.clear();
    if (surPanneau)
        surPanneau(page_.detail().id, panneau_);
    emit change();
}

void EnregistrementNote::basculerTranscription() {
    if (!peutDeplier())
        return;
    poserPanneau(panneau_ == Panneau::transcription ? std::nullopt : std::optional(Panneau::transcription));
}

void EnregistrementNote::fermerLePanneau() {
    poserPanneau(std::nullopt);
}

void EnregistrementNote::definirFiltre(const QString& filtre) {
    if (filtre_ == filtre)
        return;
    filtre_ = filtre;
    emit change();
}

// The recipe is stored before the panel opens, because `change` may lead a listener to read it at
// once. It is tested again before the signal, as a listener may have cleared it meanwhile. Opening
// without a recipe leaves a waiting one in place.
void EnregistrementNote::ouvrirAssistant(std::optional<QString> recette) {
    const bool demandee = recette.has_value();
    if (recette)
        recetteALancer_ = std::move(recette);
    poserPanneau(Panneau::assistant);
    // Le panneau déjà ouvert ne l'apprend que par là.
    if (demandee && recetteALancer_)
        emit recetteDemandee();
}

bool EnregistrementNote::directJoint() const {
    return enregistreIci() && commandes_.valeurs().aDeLaParole;
}

// Permissions and microphone are refreshed first, so the decision rests on current values. If the
// start is still refused, the page's alert is opened, which lets `alerte()` give the reason, and
// the counter tells the bar to slide it in.
QCoro::Task<> EnregistrementNote::demarrerDepuisLeBouton() {
    QPointer<EnregistrementNote> moi(this);
    co_await commandes_.preparer();
    if (!moi)
        co_return;
    if (peutDemarrer()) {
        co_await demarrer();
        co_return;
    }
    page_.definirAlerteOuverte(true);
    ++revelations_;
    emit change();
}

QCoro::Task<> EnregistrementNote::demarrer() {
    // Tested again here because this method can also be called directly, without the preparation.
    if (!peutDemarrer())
        co_return;
    QPointer<EnregistrementNote> moi(this);
    // The title is saved before the recorder takes the note. The detail is read after this wait,
    // so the request describes the note as it stands then, not as it was at the click.
    co_await page_.enregistrerTitre();
    if (!moi)
        co_return;
    const NoteDetail& d = page_.detail();
    DemandeDeDemarrage demande;
    demande.note = d.id;
    demande.titre = page_.titre();
    demande.reunionRattachee = d.evenement.has_value();
    // A linked meeting counts as a video call just when its link is accepted as https; an event
    // without such a link is still sent as linked.
    demande.reunionAVisio = d.evenement && Agenda::lienHttps(d.evenement->lienVisio).has_value();
    co_await commandes_.demarrer(std::move(demande));
    if (!moi)
        co_return;
    // Success is judged by the recorder holding a note, since the command returns no result. A
    // failure opens the alert, a success closes the one left by an earlier attempt.
    page_.definirAlerteOuverte(!enregistreur_.noteId().has_value());
    ++revelations_;
    emit change();
}

void EnregistrementNote::demanderArret() {
    // At 4.9 seconds the question is asked and the recording goes on in the meantime; at 5.0 it
    // stops at once.
    if (enregistreur_.jauge().duree() < dureeSansConfirmation) {
        confirmerArret_ = true;
        emit change();
        return;
    }
    lancerEnFond(arreter());
}

void EnregistrementNote::repondreALArret(bool arreterMaintenant) {
    // The question is withdrawn before the stop begins, so it does not stay on screen during the
    // deposit.
    confirmerArret_ = false;
    emit change();
    if (arreterMaintenant)
        lancerEnFond(arreter());
}

QCoro::Task<> EnregistrementNote::arreter() {
    QPointer<EnregistrementNote> moi(this);
    // The page is watched separately from this object, since either may disappear while the
    // deposit runs.
    QPointer<PageNoteModele> page(&page_);
    const bool depose = co_await enregistreur_.arreterEtOuvrir();
    // Une page dans sa fenêtre ne relit pas : la note s'ouvre dans la principale.
    if (depose && moi && page && !page->enFenetre())
        co_await page->relire();
}

QCoro::Task<> EnregistrementNote::relancerTranscription() {
    // L'id est pris avant l'attente ; la note relancée ne va qu'à la page qui la montre encore.
    co_await page_.relancerTranscription();
}

void EnregistrementNote::ouvrirLaSynthese() {
    // The panel is closed first, as the synthesis is shown by the page itself. A page with tabs
    // shows it now, another is asked to open it once ready; a callback that was not set is
    // skipped.
    fermerLePanneau();
    if (avecOnglets && avecOnglets()) {
        if (montrerLaSynthese)
            montrerLaSynthese();
    } else if (ouvrirLaSyntheseQuandPrete) {
        ouvrirLaSyntheseQuandPrete();
    }
}

void EnregistrementNote::agir(Captation::ActionAlerte action) {
    commandes_.agir(action);
}

void EnregistrementNote::oublierLInterruption() {
    commandes_.oublierLInterruption();
}
