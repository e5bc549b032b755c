/*
 * Drives the synthesis of one note by comparing texte_, the edited text, with recu_, the last text
 * agreed with the service: a difference is a correction still to write. Typing enters through
 * modifier and, after a delay, reaches ecrireDe; the host's note enters through poserNote, which
 * leaves a pending correction alone when the id is the same. While a redaction runs on a visible
 * panel, relire reads the note again and hands it to surNote. After a wait, relire and ecrireDe
 * check that the panel still lives and that their turn or note is still current.
 */
#include "Core/Synthese/PanneauSyntheseModele.h"

#include "Core/API/API.h"
#include "Core/API/APIError.h"
#include "Core/API/Familles/Notes.h"
#include "Core/API/Familles/Synthese.h"
#include "Core/Apparence/Toasts.h"
#include "Core/Issue.h"
#include "Core/Modeles/Models/ChatModel.h"
#include "Core/Modeles/NotesBlocs/Decoupeur.h"
#include "Core/NotesCollab/BailNote.h"
#include "Core/Session/SessionPerdue.h"
#include "Core/Synthese/GesteSynthese.h"
#include "Plateforme/PressePapiers/PressePapiers.h"

namespace {

// A note without a synthesis and a synthesis without text both give an empty string, which
// avecEditeur and retouchable take as nothing to edit.
QString serviDe(const NoteDetail& n) {
    return n.synthese ? n.synthese->texte.value_or(QString()) : QString();
}

std::optional<QString> versionServie(const NoteDetail& n) {
    return n.synthese ? n.synthese->version : std::nullopt;
}

// Le lecteur a le droit de toucher à la synthèse.
bool accesALaSynthese(const BailNote* bail) {
    // While the access is unknown the right is presumed; retouchable and regenererActif still
    // demand a lease that can write.
    if (!bail || !bail->acces())
        return true;
    return bail->acces()->role == u"proprietaire"_qs || bail->acces()->droits.synthese;
}

void copierEtDire(Plateforme::PressePapiers& pp, const QString& texte, const QString& message) {
    pp.ecrireTexte(texte);
    Toasts::partage().poser({.texte = message, .nature = Toasts::Nature::erreur});
}

}  // namespace

PanneauSyntheseModele::PanneauSyntheseModele(API* api, BailNote* bail, GesteSynthese* geste,
                                             Plateforme::PressePapiers* pressePapiers, QObject* parent)
    : QObject(parent), api_(api), bail_(bail), geste_(geste), pressePapiers_(pressePapiers) {
    if (geste)
        connect(geste, &GesteSynthese::change, this, &PanneauSyntheseModele::change);
    if (bail) {
        connect(bail, &BailNote::etatChange, this, &PanneauSyntheseModele::change);
        connect(bail, &BailNote::accesChange, this, &PanneauSyntheseModele::change);
    }
}

PanneauSyntheseModele::~PanneauSyntheseModele() {
    // Le panneau part avec une correction non enregistrée : elle part quand même.
    if (!note_.id.isEmpty() && !enEnvoi_ && !memeTexte(texte_, recu_) && bail_)
        lancerEnFond(ecrireAbandonnee(api_, note_.id, texte_, versionLue_, bail_->jeton(), bail_->collaboratif(),
                                      &pressePapiers()));
}

Plateforme::PressePapiers& PanneauSyntheseModele::pressePapiers() const {
    return pressePapiers_ ? *pressePapiers_ : Plateforme::PressePapiers::courant();
}

bool PanneauSyntheseModele::memeTexte(const QString& a, const QString& b) {
    return memeMarkdown(a, b);
}

bool PanneauSyntheseModele::enCoursDe(const NoteDetail& note) {
    // An absent state equals neither value, so a note with no synthesis or no state does not count
    // as in progress.
    const auto etat = note.synthese ? note.synthese->etat : std::nullopt;
    return etat == u"en_attente"_qs || etat == u"en_cours"_qs;
}

bool PanneauSyntheseModele::retouchable(const NoteDetail& note, const BailNote* bail,
                                        const std::optional<QString>& reserveeAilleurs) {
    if (!bail || !bail->peutEcrire() || !accesALaSynthese(bail) || reserveeAilleurs)
        return false;
    return note.synthese && !enCoursDe(note) && !serviDe(note).isEmpty();
}

// ---- La note de l'hôte ----

void PanneauSyntheseModele::poserNote(const NoteDetail& note) {
    if (note.id != note_.id) {
        // La correction de la note quittée part sous son id ; rien de son état ne passe à la suivante.
        differe_.reset();
        if (!note_.id.isEmpty() && !memeTexte(texte_, recu_) && bail_)
            lancerEnFond(ecrireAbandonnee(api_, note_.id, texte_, versionLue_, bail_->jeton(), bail_->collaboratif(),
                                          &pressePapiers()));
        // Replaced only after the departure above, which still reads the id, text and version of
        // the note being left.
        note_ = note;
        texte_.clear();
        recu_.clear();
        versionLue_.reset();
        // Freed at once so the new note can write. A write in flight for the old note stops on its
        // return as long as note_.id differs, and does not touch this flag.
        enEnvoi_ = false;
        aReecrire_ = false;
        confirmation_ = false;
        alimente_ = false;
        if (visible_)
            poserDepuisLaNote(true);
        relancerAttente();
        emit change();
        return;
    }
    // The previous reading is kept so that each step below acts only on what changed: the text,
    // the version, or the progress of the redaction.
    const NoteDetail avant = std::exchange(note_, note);
    if (serviDe(avant) != serviDe(note_))
        poserDepuisLaNote(false);
    // A new version under the same text is adopted only when nothing is pending or in flight.
    // Otherwise the correction would leave with a version later than the text it was based on.
    if (versionServie(avant) != versionServie(note_) && !differe_ && !enEnvoi_ && memeTexte(texte_, recu_))
        versionLue_ = versionServie(note_);
    if (enCoursDe(avant) != enCoursDe(note_))
        relancerAttente();
    emit change();
}

void PanneauSyntheseModele::poserReservation(std::optional<QString> ailleurs) {
    if (ailleurs == reservee_)
        return;
    reservee_ = std::move(ailleurs);
    emit change();
}

void PanneauSyntheseModele::poserDepuisLaNote(bool force) {
    const QString servi = serviDe(note_);
    // Forced, the served text is taken without comparison and the gesture receives the note's
    // options. Unforced, a pending correction wins and the served text is left aside.
    if (force) {
        if (geste_)
            geste_->poser(note_);
    } else if (!memeTexte(texte_, recu_)) {
        return;
    }
    recu_ = servi;
    texte_ = servi;
    versionLue_ = versionServie(note_);
    alimente_ = true;
    emit texteServi(servi);
    emit change();
}

void PanneauSyntheseModele::apparaitre() {
    visible_ = true;
    poserDepuisLaNote(true);
    relancerAttente();
}

void PanneauSyntheseModele::disparaitre() {
    if (!visible_)
        return;
    // Lowered before relancerAttente, which reads it: the rereads stop and no new one is armed.
    visible_ = false;
    relancerAttente();
    differe_.reset();
    if (!memeTexte(texte_, recu_))
        lancerEnFond(ecrireFinale());
    emit change();
}

// ---- L'attente d'une rédaction ----

void PanneauSyntheseModele::relancerAttente() {
    attente_.reset();
    lecture_ = false;
    // Each restart changes the turn, which disowns a reread already under way. One that left with
    // turn 3 finds 4 on its return and drops its result.
    ++tourDAttente_;
    if (visible_ && enCours())
        programmerRelecture();
}

void PanneauSyntheseModele::programmerRelecture() {
    const int tour = tourDAttente_;
    const QString id = note_.id;
    attente_ = Plateforme::Horloge::courante().programmer(delaiDeRelectureMs, this, [this, tour, id] {
        // L'échéance échue est gardée jusqu'à la suivante : on ne la défait pas pendant son propre appel.
        echue_ = std::move(attente_);
        lancerEnFond(relire(id, tour));
    });
}

QCoro::Task<> PanneauSyntheseModele::relire(QString id, int tour) {
    if (tour != tourDAttente_)
        co_return;
    // Session perdue : rien ne part, l'attente continue.
    if (SessionPerdue::estLeve() || !api_) {
        programmerRelecture();
        co_return;
    }
    // Covers the time between the end of the delay and the reply, when attente_ is empty, so that
    // attend() stays true.
    lecture_ = true;
    QPointer<PanneauSyntheseModele> moi(this);
    auto lu = co_await essayer(api_->note(this, id, std::nullopt));
    if (lu.annulee() || !moi || tour != tourDAttente_)
        co_return;
    lecture_ = false;
    if (!lu) {
        programmerRelecture();
        co_return;
    }
    const bool encore = enCoursDe(*lu);
    if (note_.id == id && surNote)
        surNote(*lu);
    // surNote may have destroyed the panel, or led to poserNote and a new turn that armed its own
    // delay. Without these checks two chains of rereads could run side by side.
    if (moi && tour == tourDAttente_ && encore && visible_ && note_.id == id)
        programmerRelecture();
}

// ---- Les corrections ----

void PanneauSyntheseModele::modifier(const QString& texte) {
    if (texte == texte_ || !estRetouchable())
        return;
    texte_ = texte;
    // Each change drops the previous delay and starts a full one: typing at 0 ms and again at 800
    // ms gives one write, at 2000 ms. Text brought back to the received one arms nothing.
    differe_.reset();
    if (!memeTexte(texte_, recu_)) {
        differe_ = Plateforme::Horloge::courante().programmer(delaiDEcritureMs, this, [this] {
            // Moved out so the delay is not destroyed during its own call, and so ecriturePrevue()
            // turns false as the write starts.
            differeEchu_ = std::move(differe_);
            lancerEnFond(ecrire());
        });
    }
    emit change();
}

QCoro::Task<> PanneauSyntheseModele::ecrire() {
    co_await ecrireDe(false);
}

QCoro::Task<> PanneauSyntheseModele::ecrireFinale() {
    co_await ecrireDe(true);
}

QCoro::Task<> PanneauSyntheseModele::ecrireDe(bool finale) {
    differe_.reset();
    // Une écriture part déjà : la suivante partira à sa fin, avec la version qu'elle rend.
    if (enEnvoi_) {
        aReecrire_ = true;
        // A final request stays final even if an ordinary one follows. The write in flight picks
        // it up on its return, so its failure sends the text to the clipboard.
        finaleDemandee_ = finaleDemandee_ || finale;
        co_return;
    }
    if (memeTexte(texte_, recu_) || !api_ || !bail_)
        co_return;
    const QString id = note_.id;
    QPointer<PanneauSyntheseModele> moi(this);
    enEnvoi_ = true;
    emit change();
    for (;;) {
        aReecrire_ = false;
        // Tested at each pass: the text may have been typed back to the received one, and the
        // lease may have gone during the wait.
        if (memeTexte(texte_, recu_) || !bail_)
            break;
        // Kept apart because texte_ can change during the wait. If "abc" is sent and "abcd" typed
        // meanwhile, recu_ becomes "abc", and the difference remains to be written.
        const QString envoye = texte_;
        auto issue = co_await essayer(
            api_->ecrireSynthese(this, id, envoye, versionLue_, bail_->jeton(), bail_->collaboratif()));
        // Parti, ou passé à une autre note : la note quittée a déjà emporté sa correction.
        if (issue.annulee() || !moi || note_.id != id)
            co_return;
        if (issue) {
            recu_ = envoye;
            // The next write must carry the version this one produced; a reply without a version
            // keeps the one already known.
            if (*issue && (*issue)->synthese && (*issue)->synthese->version)
                versionLue_ = (*issue)->synthese->version;
            finale = finale || finaleDemandee_;
            finaleDemandee_ = false;
            if (aReecrire_)
                continue;
            break;
        }
        finale = finale || finaleDemandee_;
        finaleDemandee_ = false;
        if (issue.erreurAPI() && estModifieeAilleurs(*issue.erreurAPI())) {
            // Copied before the reread, which replaces texte_ with the served text and would lose
            // the typing.
            copierEtDire(pressePapiers(), texte_, texteModifieeAilleurs);
            const bool collaboratif = bail_ && bail_->collaboratif();
            auto relue = co_await essayer(
                api_->note(this, id, collaboratif && bail_ ? std::optional(bail_->jeton()) : std::nullopt));
            if (relue.annulee() || !moi || note_.id != id)
                co_return;
            if (relue) {
                if (surNote)
                    surNote(*relue);
                // The host's callback can destroy the panel or give it another note, so both are
                // checked again before the state is overwritten.
                if (!moi || note_.id != id)
                    co_return;
                recu_ = serviDe(*relue);
                texte_ = recu_;
                versionLue_ = versionServie(*relue);
                alimente_ = true;
                emit texteServi(texte_);
            }
            break;
        }
        if (bail_)
            bail_->perdu(issue);
        // On an ordinary failure the text stays in the editor and still differs from recu_, so a
        // later change or the panel's departure sends it again.
        if (finale)
            copierEtDire(pressePapiers(), texte_, texteNonEnregistree);
        else
            Toasts::partage().poserErreur(issue.texte());
        break;
    }
    // Each break of the loop arrives here. The early returns do not, since by then the panel is
    // gone, the request is cancelled, or the flag belongs to another note.
    enEnvoi_ = false;
    emit change();
}

QCoro::Task<> PanneauSyntheseModele::ecrireAbandonnee(QPointer<API> api, QString id, QString texte,
                                                      std::optional<QString> version, QString jeton, bool fusion,
                                                      Plateforme::PressePapiers* pressePapiers) {
    if (!api)
        co_return;
    // Le client tient la requête : elle va à son terme même si le panneau est parti.
    auto issue = co_await essayer(api->ecrireSynthese(api, id, texte, version, jeton, fusion));
    // Nothing is said after a success or a cancellation; any other failure hands the text back
    // through the clipboard, since no editor holds it any more.
    if (issue.annulee() || issue)
        co_return;
    copierEtDire(pressePapiers ? *pressePapiers : Plateforme::PressePapiers::courant(), texte, texteNonEnregistree);
}

// ---- La nouvelle rédaction ----

void PanneauSyntheseModele::demander() {
    // The served note decides whether replacing needs a confirmation; an absent action or value
    // counts as no, and the request leaves without overwriting.
    if (note_.actionSynthese && note_.actionSynthese->confirmer.value_or(false)) {
        confirmation_ = true;
        emit change();
        return;
    }
    lancerEnFond(generer(false));
}

void PanneauSyntheseModele::confirmer() {
    confirmation_ = false;
    emit change();
    lancerEnFond(generer(true));
}

void PanneauSyntheseModele::annulerConfirmation() {
    confirmation_ = false;
    emit change();
}

QCoro::Task<> PanneauSyntheseModele::generer(bool ecraser) {
    QPointer<PanneauSyntheseModele> moi(this);
    if (differe_ || enEnvoi_) {
        differe_.reset();
        co_await ecrire();
        if (!moi)
            co_return;
    }
    if (!geste_)
        co_return;
    const QString id = note_.id;
    // La réponse ne va à l'hôte que s'il montre encore cette note.
    // Nommé : g++ 12 détruit deux fois un temporaire d'une expression co_await.
    std::function<void(NoteDetail)> versLHote = [moi, id](NoteDetail n) {
        if (moi && moi->note_.id == id && moi->surNote)
            moi->surNote(std::move(n));
    };
    co_await geste_->generer(id, ecraser, api_, std::move(versLHote));
}

// ---- Ce que montre le panneau ----

bool PanneauSyntheseModele::avecBarre() const {
    return note_.actionSynthese && note_.actionSynthese->action;
}

bool PanneauSyntheseModele::avecRegenerer() const {
    // avecBarre() comes first because it establishes that actionSynthese is present before it is
    // dereferenced.
    return avecBarre() && note_.actionSynthese->action == u"regenerer"_qs && !enCours();
}

bool PanneauSyntheseModele::regenererActif() const {
    if (geste_ && geste_->enVol())
        return false;
    if (note_.actionSynthese && note_.actionSynthese->bloquee)
        return false;
    return bail_ && bail_->peutEcrire() && accesALaSynthese(bail_);
}

std::optional<QString> PanneauSyntheseModele::bloquee() const {
    // A reason for blocking is withheld while a redaction runs, even if the note carries one.
    if (!note_.actionSynthese || enCours())
        return std::nullopt;
    return note_.actionSynthese->bloquee;
}

std::optional<QString> PanneauSyntheseModele::erreur() const {
    if (!note_.synthese || note_.synthese->etat != u"echec"_qs)
        return std::nullopt;
    return note_.synthese->erreur;
}

bool PanneauSyntheseModele::avecEditeur() const {
    return !serviDe(note_).isEmpty();
}

QString PanneauSyntheseModele::nomDuModele(const QString& id) const {
    // An id missing from the list falls through to the last line and is shown as it is, like an
    // absent list.
    if (modeles)
        for (const ChatModel& m : modeles())
            if (m.id == id)
                return m.name;
    return id;
}

QString PanneauSyntheseModele::ligneDesOptions() const {
    QString ligne;
    if (geste_) {
        // The chosen model comes before the service's default; with neither, the line begins at
        // the sources. A model named "M" with the source "transcription" gives "M · La
        // transcription".
        if (const auto m = geste_->modele() ? geste_->modele() : geste_->modeleParDefaut())
            ligne = nomDuModele(*m) + QStringLiteral(" · ");
        ligne += geste_->sources() == u"transcription"_qs ? QStringLiteral("La transcription")
                                                          : QStringLiteral("La transcription et vos notes");
    }
    return ligne;
}

QString PanneauSyntheseModele::mention() const {
    QStringList parties;
    const auto& s = note_.synthese;
    if (s && s->modele)
        parties << QStringLiteral("Rédigée par ") + nomDuModele(*s->modele);
    const bool transcription = s && s->sources && s->sources->mode == u"transcription"_qs;
    // Only the source label is lowered, and any mode other than "transcription", or none, names
    // the notes too. Without a model but with an edit, the parts read "à partir de : la
    // transcription et vos notes · modifiée".
    parties << QStringLiteral("à partir de : ") +
                   (transcription ? QStringLiteral("La transcription") : QStringLiteral("La transcription et vos notes"))
                       .toLower();
    if (s && s->editedAt)
        parties << QStringLiteral("modifiée");
    return parties.join(QStringLiteral(" · ")) + QStringLiteral(". Quorel utilise l'IA et peut se tromper.");
}
