/*
 * Drives a window showing one note, opened by the note's id or by a meeting key for which a note
 * is first created. suivreSession receives the session state and starts a load when readiness or
 * the key changes; charger then fills note_ or raises echec_, and vue derives the display from
 * them. A load carries an owner taken from ouverture_, and after each await charger stops if that
 * owner or the window is gone. On the way out, disparaitre may remove a note created here that
 * stayed empty.
 */
#include "Core/PageNote/FenetreNoteModele.h"

#include "Core/API/API.h"
#include "Core/API/Familles/Notes.h"
#include "Core/Editeur/TransportCollab.h"
#include "Core/Issue.h"
#include "Core/Modeles/Notes/SourceDeNote.h"
#include "Core/Notifications.h"

#include <QtCore/QTimer>

namespace {

using Genre = Session::Etat::Genre;

// The id travels under "objet", the key that concerneLaNote reads on the receiving side.
void annoncer(const QString& nom, const QString& id) {
    CentreNotifications::defaut().poster(nom, {{QStringLiteral("objet"), id}});
}

}  // namespace

FenetreNoteModele::FenetreNoteModele(QString cle, Services services, QObject* parent)
    : QObject(parent), cle_(std::move(cle)), services_(std::move(services)) {
    auto& centre = CentreNotifications::defaut();
    for (const QString& nom : {QStringLiteral("quorel.noteSupprimee"), QStringLiteral("quorel.noteQuittee")})
        centre.observer(nom, this, [this](const QVariantMap& infos) {
            if (concerneLaNote(infos))
                demanderLaFermeture();
        });
    // Une icône posée depuis la page compte comme une modification : la note
    // créée ici n'est alors plus supprimée en partant.
    centre.observer(QStringLiteral("quorel.iconeNote"), this, [this](const QVariantMap& infos) {
        // The mark is kept outside this model, so rangerSiInutile can still find it once the
        // window is gone.
        if (concerneLaNote(infos))
            NotesEnFenetre::partage().touchees.insert(note_->id);
    });
}

// With no note loaded nothing matches. The type test rejects a missing or non-string "objet"
// before toString could convert it.
bool FenetreNoteModele::concerneLaNote(const QVariantMap& infos) const {
    const QVariant objet = infos.value(QStringLiteral("objet"));
    return note_ && objet.typeId() == QMetaType::QString && objet.toString() == note_->id;
}

FenetreNoteModele::Vue FenetreNoteModele::vue() const {
    // Once the session is ready, a loaded note wins over a failure, and having neither means the
    // load is still running. A note kept while the session is not ready stays hidden behind the
    // spinner or the waiting view.
    if (etat_ == Genre::pret) {
        if (note_)
            return Vue::page;
        return echec_ ? Vue::echec : Vue::rouet;
    }
    return !etat_ || etat_ == Genre::demarrage ? Vue::rouet : Vue::attente;
}

PageEnFenetre FenetreNoteModele::page() const {
    PageEnFenetre p;
    if (note_)
        p.note = *note_;
    // Both flags are needed: the first is raised only once a meeting key has produced a note, and
    // the second drops if the session stops being ready in the meantime.
    const bool demarrer = ouverteParUnGeste_ && demarrerALOuverture_;
    p.carteAuDebut = demarrer;
    p.demarrerDEmblee = demarrer;
    p.focaliserTitre = creeeIci_ && titreInitial_.isEmpty();
    p.curseurALOuverture = true;
    return p;
}

void FenetreNoteModele::suivreSession(Genre etat, std::optional<QString> organisation) {
    const bool premier = !etat_.has_value();
    // The old values are saved before being overwritten, because the tests below react to
    // transitions and not to the state itself.
    const std::optional<Genre> avant = etat_;
    const std::optional<QString> organisationAvant = organisation_;
    etat_ = etat;
    organisation_ = organisation;
    if (etat == Genre::accordIA || etat == Genre::choixOrganisation || etat == Genre::choixEspaceInitial) {
        if (premier || avant != etat)
            demanderLaFermeture();
    }
    // Only a move to a different known organisation closes the window. For a note opened under A,
    // going from A to B closes it; going from A to none and back to A does not.
    if (!premier && organisation != organisationAvant && organisation && espaceDeLaNote_ &&
        *organisation != *espaceDeLaNote_)
        demanderLaFermeture();
    // Une session qui cesse d'être prête annule pour de bon le démarrage demandé.
    if (avant == Genre::pret && etat != Genre::pret) {
        // The first flag withdraws a start already decided; the second stops charger from deciding
        // one later, when it recomputes the first.
        demarrerALOuverture_ = false;
        demarrageAnnule_ = true;
    }
    if (premier || avant != etat)
        emit vueChange();
    relancerLOuverture();
}

void FenetreNoteModele::relancerLOuverture() {
    // The value is the key while the session is ready and nothing otherwise, so an unchanged value
    // does not reload, but leaving readiness and coming back does. ouvertureSuivie_ singles out
    // the first call, when an unset cleDOuverture_ would look like a session that is not ready.
    const std::optional<QString> valeur = etat_ == Genre::pret ? std::optional(cle_) : std::nullopt;
    if (ouvertureSuivie_ && valeur == cleDOuverture_)
        return;
    ouvertureSuivie_ = true;
    cleDOuverture_ = valeur;
    QObject* proprietaire = ouverture_.nouveau();
    if (!valeur)
        return;
    // L'ouverture part au tour suivant, comme une tâche de la vue qui paraît.
    QPointer<FenetreNoteModele> moi(this);
    QPointer<QObject> porteur(proprietaire);
    QTimer::singleShot(0, proprietaire, [moi, porteur] {
        if (moi && porteur)
            lancerEnFond(moi->ouvrir(porteur));
    });
}

QCoro::Task<> FenetreNoteModele::ouvrir(QObject* proprietaire) {
    if (etat_ == Genre::pret)
        co_await charger(proprietaire);
}

QCoro::Task<> FenetreNoteModele::charger() {
    return charger(this);
}

QCoro::Task<> FenetreNoteModele::charger(QObject* proprietaire) {
    QPointer<FenetreNoteModele> moi(this);
    QPointer<QObject> porteur(proprietaire);
    const QString cle = cle_;
    if (cle.isEmpty())
        co_return;
    poserEchec(false);
    QPointer<API> api = services_.api;
    if (!api) {
        poserEchec(true);
        co_return;
    }
    if (estCleDeReunion(cle)) {
        // Ce qui est noté pour la clé ne sert qu'une fois, avant toute attente
        // (sauf après un démarrage refusé : l'essai suivant le reprend).
        ReunionDeLaCle notee;
        // Taking the kept request also empties it, so it serves a single retry.
        if (noteeRefusee_)
            notee = *std::exchange(noteeRefusee_, std::nullopt);
        else if (services_.consommer)
            notee = services_.consommer(cle);
        demarrerALOuverture_ = notee.demarrer && !demarrageAnnule_;
        // Un enregistrement qui ne pourrait pas démarrer ne laisse pas de note vide derrière lui.
        if (demarrerALOuverture_ && services_.empechement) {
            const auto empechement = co_await services_.empechement();
            if (!moi || !porteur)
                co_return;
            if (empechement) {
                // The whole request is put back, meeting included, so the next attempt does not
                // depend on consommer still having it.
                noteeRefusee_ = std::move(notee);
                refus_ = empechement;
                poserEchec(true);
                co_return;
            }
        }
        refus_.reset();
        std::optional<Agenda::Reunion> reunion = std::move(notee.reunion);
        if (!reunion && services_.reunionEnCours) {
            reunion = co_await services_.reunionEnCours();
            if (!moi || !porteur)
                co_return;
        }
        // Without a meeting the title stays empty: none is sent to the service, and page then asks
        // for focus on the title field of a note created here.
        titreInitial_ = reunion ? reunion->titre : QString();
        API::NouvelleNote nouvelle;
        if (!titreInitial_.isEmpty())
            nouvelle.title = titreInitial_;
        if (reunion && reunion->demande) {
            Json::Valeur evenement;
            Json::encoder(evenement, *reunion->demande);
            nouvelle.evenement = evenement;
        }
        if (!api)
            co_return;
        auto creee = co_await essayer(api->creerNote(porteur, nouvelle));
        if (!moi || !porteur || creee.annulee())
            co_return;
        if (!creee) {
            poserEchec(true);
            co_return;
        }
        // A missing reprise counts as false. When it is true the note is not held to be created
        // here, so disparaitre leaves it alone.
        creeeIci_ = !creee->reprise.value_or(false);
        ouverteParUnGeste_ = true;
        std::optional<NoteDetail> note = creee->note;
        const QString id = creee->id;
        // The creation reply may hold only the id; the note is then read separately, and a failed
        // read counts as a failed opening.
        if (!note && api) {
            auto lue = co_await essayer(api->note(porteur, id, std::nullopt));
            if (!moi || !porteur || lue.annulee())
                co_return;
            if (lue)
                note = *lue;
        }
        if (!note) {
            poserEchec(true);
            co_return;
        }
        // The note must be in place before cle_ takes its id. relancerLOuverture then starts a
        // load for the new key, which finds note_ already matching and ends without a second read.
        poserNote(std::move(note));
        cle_ = id;
        emit cleChange();
        annoncer(QStringLiteral("quorel.noteModifiee"), id);
        relancerLOuverture();
        co_return;
    }
    if (note_ && note_->id == cle)
        co_return;
    auto lue = co_await essayer(api->note(porteur, cle, std::nullopt));
    if (!moi || !porteur || lue.annulee())
        co_return;
    if (lue) {
        poserNote(*lue);
        co_return;
    }
    // Une note disparue ferme la fenêtre sans rien dire.
    if (lue.statut() == 404) {
        demanderLaFermeture();
        co_return;
    }
    poserEchec(true);
}

void FenetreNoteModele::poserEchec(bool echec) {
    if (echec_ == echec)
        return;
    echec_ = echec;
    emit vueChange();
}

void FenetreNoteModele::poserNote(std::optional<NoteDetail> note) {
    const std::optional<QString> avant = note_ ? std::optional(note_->id) : std::nullopt;
    const bool avaitUneNote = note_.has_value();
    note_ = std::move(note);
    const std::optional<QString> apres = note_ ? std::optional(note_->id) : std::nullopt;
    // Set with the first note and not replaced afterwards, this is the organisation that
    // suivreSession compares against.
    if (avant != apres && !espaceDeLaNote_)
        espaceDeLaNote_ = organisation_;
    suivreLEnregistreur();
    emit noteChange();
    // vue depends on whether a note is present, not on which one, so swapping one note for another
    // emits noteChange alone.
    if (avaitUneNote != note_.has_value())
        emit vueChange();
}

// The flag is only ever raised here, so a recording seen on this note still counts after it has
// ended.
void FenetreNoteModele::suivreLEnregistreur() {
    if (note_ && services_.noteEnregistree && services_.noteEnregistree() == note_->id)
        enregistree_ = true;
}

void FenetreNoteModele::noteDemandeeDansLaPrincipale(const QString& id) {
    if (note_ && note_->id == id)
        demanderLaFermeture();
}

// Several events can ask for closing; fermee_ lets fermer go out once.
void FenetreNoteModele::demanderLaFermeture() {
    if (fermee_)
        return;
    fermee_ = true;
    emit fermer();
}

void FenetreNoteModele::disparaitre() {
    if (disparue_)
        return;
    disparue_ = true;
    ouverture_.annuler();
    // One last look at the recorder, since a recording may have begun after the note was set.
    suivreLEnregistreur();
    // Une note qui a reçu un enregistrement reste, même vide à la relecture.
    if (creeeIci_ && note_ && !enregistree_)
        lancerEnFond(rangerSiInutile(services_.api, note_->id, titreInitial_, services_.noteEnregistree));
}

// Parameters are taken by value and no member is used, because this coroutine can outlive the
// model. The note is deleted only if it passes every test below; a failed read keeps it.
QCoro::Task<> FenetreNoteModele::rangerSiInutile(QPointer<API> api, QString id, QString titreInitial,
                                                 std::function<std::optional<QString>()> noteEnregistree) {
    if (noteEnregistree && noteEnregistree() == id)
        co_return;
    if (NotesEnFenetre::partage().touchees.contains(id))
        co_return;
    if (!api)
        co_return;
    // Le ménage survit à la fenêtre : le client en est le propriétaire.
    auto lue = co_await essayer(api->note(api, id, std::nullopt));
    if (!lue || !api)
        co_return;
    if (!corpsDeNote(lue->text, lue->title).trimmed().isEmpty())
        co_return;
    if (lue->layout && lue->layout->reunion)
        co_return;
    // The title given at creation does not count as an edit: a note created as "Budget" can still
    // be removed, but one renamed "Budget v2" is kept.
    if (lue->title != titreInitial && !estSansTitre(lue->title))
        co_return;
    [[maybe_unused]] auto supprimee = co_await essayer(api->supprimerNote(api, id, false));
    annoncer(QStringLiteral("quorel.noteModifiee"), id);
}
