/*
 * Holds the state of an open note page: title, tabs, side panel, search, cursor requests and the
 * lease that allows writing. Opening or changing note settles the lease through reglerLeVerrou(),
 * and leaving or changing flushes pending edits before giving it up. Coroutines copy the note id
 * or a passage number before waiting, then check that the page still exists and still shows that
 * note. State changes are announced by signals, and the counters let the same request be made
 * twice.
 */
#include "PageNoteModele.h"

#include "Core/Session/Session.h"

#include "Core/API/API.h"
#include "Core/API/Familles/Notes.h"
#include "Core/Annulation.h"
#include "Core/Apparence/Toasts.h"
#include "Core/Defauts.h"
#include "Core/Diagnostics/RapportDErreur.h"
#include "Core/Issue.h"
#include "Core/Modeles/Notes/SourceDeNote.h"
#include "Core/NotesCollab/BailNote.h"
#include "Core/NotesCollab/PoulsCollab.h"
#include "Core/Notifications.h"
#include "Core/Session/Session.h"

#include <utility>

#include <QtCore/QCoreApplication>

#include <algorithm>

namespace {

// Le départ garde le bail et le transport, pas la page : il va à son terme après elle.
QCoro::Task<> rendreApresPurge(QPointer<BailNote> bail, QPointer<TransportCollab> transport, int tenues,
                               std::function<void()> apres) {
    // The result is ignored: whether the flush succeeds, fails or runs out of time, the lease is
    // dealt with and the callback runs.
    co_await PageNoteModele::purgerAuPlus(transport, PageNoteModele::delaiDePurge);
    // The count was read on departure. If it has changed during the flush, the lease has been
    // taken again since, and releasing it now would take it from its new user.
    if (bail && bail->tenues() == tenues)
        bail->lacher();
    if (apres)
        apres();
}

}  // namespace

PageNoteModele::PageNoteModele(NoteDetail note, bool enFenetre, BailNote* bail, TransportCollab* transport, API* api,
                               QObject* parent)
    : QObject(parent),
      detail_(std::move(note)),
      titre_(titreDe(detail_)),
      enFenetre_(enFenetre),
      bail_(bail),
      transport_(transport),
      api_(api),
      panneau_(PanneauxDeNote::lire(detail_.id)) {
    // Un bail exclusif rendu ailleurs : une fenêtre qui montre la note tenue par un autre lieu la
    // reprend ; la colonne aussi, tant que la note n'est pas dans une fenêtre (celle qui vient de se
    // fermer rend la note après sa purge : la prise de la colonne, partie avant, est refusée).
    CentreNotifications::defaut().observer(BailNote::notificationRelache, this, [this](const QVariantMap& infos) {
        if (!bail_ || bail_->collaboratif() || infos.value(QStringLiteral("objet")).toString() != detail_.id ||
            cedeeAUneFenetre())
            return;
        if (bail_->etat().cas == BailNote::Etat::Cas::ailleurs) {
            lancerEnFond(bail_->tenir(detail_.id, api_));
            return;
        }
        // Sa prise encore sans réponse a pu passer avant ce rendu : un refus qui arrive après la relance.
        if (bail_->etat().cas == BailNote::Etat::Cas::inconnu && bail_->noteTenue() == detail_.id)
            renduPendantLaPrise_ = true;
    });
    if (bail_)
        connect(bail_, &BailNote::etatChange, this, [this] {
            // The flag is consumed on each state change, so one release causes at most one new
            // attempt. If the state is still unknown it is set again below, to wait for the real
            // answer; a lease obtained meanwhile simply clears it.
            if (!std::exchange(renduPendantLaPrise_, false) || bail_->collaboratif() ||
                bail_->noteTenue() != detail_.id || cedeeAUneFenetre())
                return;
            if (bail_->etat().cas == BailNote::Etat::Cas::ailleurs)
                lancerEnFond(bail_->tenir(detail_.id, api_));
            else if (bail_->etat().cas == BailNote::Etat::Cas::inconnu)
                renduPendantLaPrise_ = true;
        });
}

std::optional<bool> PageNoteModele::servirDemandeDeCurseur(const DemandeDeCurseur& demande) {
    // Numbers only go up. After request 3 is served, 3 again gives no answer, while 4 is examined.
    if (demande.numero <= curseurDemandeServi_)
        return std::nullopt;
    // The number is recorded before the checks, so a refused request is used up too and won't be
    // replayed when the note becomes writable.
    curseurDemandeServi_ = demande.numero;
    if (demande.note != detail_.id || !bail_ || !bail_->peutEcrire() || modeLecture_)
        return false;
    onglet_ = OngletNote::notes;
    titreFocalise_ = false;
    curseurAuDebut_ = false;
    ++curseurCorps_;
    emit etatChange();
    return true;
}

QString PageNoteModele::titreDe(const NoteDetail& note) {
    // An untitled note gives an empty field, so the placeholder title is never taken for text
    // typed by the user.
    return estSansTitre(note.title) ? QString() : note.title;
}

void PageNoteModele::definirTitre(const QString& titre) {
    if (titre == titre_)
        return;
    titre_ = titre;
    emit titreChange();
}

QCoro::Task<bool> PageNoteModele::purgerAuPlus(QPointer<TransportCollab> transport, qint64 ms) {
    // Without a transport there is nothing to flush, which counts as success.
    if (!transport)
        co_return true;
    // La borne disparaît à l'échéance : l'attente liée à elle s'arrête alors sur une annulation.
    QPointer<QObject> borne = new QObject();
    auto echeance =
        Plateforme::Horloge::courante().programmer(ms, QCoreApplication::instance(), [borne] { delete borne.data(); });
    const Issue<bool> purge = co_await essayer(Annulation::lier(borne.data(), transport->purger()));
    echeance.reset();
    // If the deadline has already deleted the bound, the QPointer is null and this delete does
    // nothing.
    delete borne.data();
    // True needs both a call that completed and a positive answer; a cancellation at the deadline
    // gives false.
    co_return purge&&* purge;
}

QCoro::Task<> PageNoteModele::ouvrir(std::function<QCoro::Task<>()> demarrer) {
    // Written before the first wait, so the screen is remembered even if the page disappears while
    // the lease is being settled.
    MemoireDEcran::ecrire(Defauts::standard(), enFenetre_ ? QStringLiteral("fenetre-de-note") : QStringLiteral("note"),
                          detail_.id);
    QPointer<PageNoteModele> moi(this);
    co_await reglerLeVerrou();
    // Le curseur se pose une fois l'enregistrement parti : le démarrage enregistre d'abord le titre.
    if (moi && demarrer)
        co_await demarrer();
    if (moi && curseurALOuverture)
        placerLeCurseur();
}

QCoro::Task<> PageNoteModele::changerDeNote(NoteDetail note) {
    rangCourant_ = -1;
    modeLecture_ = false;
    // Each change takes its own number. Going from A to B then quickly to C, the call for B
    // resumes with 1 while passages_ is 2 and stops, leaving the call for C to release the old
    // lease and take the new one.
    const quint64 passage = ++passages_;
    // The new note is shown at once, before the old one is flushed. From here on detail_ no longer
    // describes the note whose lease is still held.
    poserDetail(std::move(note));
    // Le titre de la nouvelle note, même quand le champ a le focus.
    definirTitre(titreDe(detail_));
    alerteOuverte_ = false;
    onglet_ = OngletNote::notes;
    // The panel is read back for the new note, since each note remembers its own.
    panneau_ = PanneauxDeNote::lire(detail_.id);
    ouvrirLaSyntheseQuandPrete = false;
    emit etatChange();
    if (surPassage)
        surPassage();
    // L'éditeur vide encore la note précédente par le transport : son bail n'est rendu
    // qu'une fois la purge finie (15 s au plus), comme au départ.
    QPointer<PageNoteModele> moi(this);
    // Sans collaboration, c'est l'éditeur qui écrit la note d'avant : le bail attend son écriture.
    QPointer<BailNote> bail = bail_;
    if (bail && !bail->collaboratif() && purge.purger)
        co_await essayer(purge.purger());
    if (!moi)
        co_return;
    co_await purgerAuPlus(transport_, delaiDePurge);
    // Un passage plus récent fera le reste.
    if (!moi || passage != passages_)
        co_return;
    // This must come before reglerLeVerrou(), which takes the lease for the note now shown.
    if (bail_)
        bail_->lacher();
    co_await reglerLeVerrou();
    if (moi && passage == passages_ && curseurALOuverture)
        placerLeCurseur();
}

void PageNoteModele::definirModeLecture(bool lecture) {
    if (lecture == modeLecture_)
        return;
    modeLecture_ = lecture;
    // A pending search request also counts, because its highlights can remain in the editor with
    // the bar closed.
    if (lecture && (rechercheOuverte_ || demandeRecherche_))
        fermerRecherche();
    emit etatChange();
}

void PageNoteModele::retitrer(const QString& titre, const QString& ancien) {
    // The title is also present in the note's source, so both are rewritten together. The old
    // title is needed there, and callers must pass it before detail_.title is replaced.
    detail_.text = retitrerSource(detail_.text, titre, ancien);
    detail_.title = titre;
    emit detailChange();
}

void PageNoteModele::titreDonne(const QString& id, const QString& titre) {
    // A title arriving from elsewhere must not overwrite the field while the user is typing in it.
    if (titreFocalise_ || detail_.id != id)
        return;
    retitrer(titre, detail_.title);
    definirTitre(titreDe(detail_));
}

QCoro::Task<> PageNoteModele::enregistrerTitre() {
    const QString t = titre_.trimmed();
    // La note d'avant la première attente : un passage entre-temps ne reçoit pas ce titre.
    const QString id = detail_.id;
    const QString ancien = detail_.title;
    // An empty title is never sent, and an unchanged one costs no request.
    if (t.isEmpty() || t == ancien || !api_)
        co_return;
    QPointer<PageNoteModele> moi(this);
    // The editor's pending text goes first. Its failure doesn't prevent the title from being
    // saved.
    if (purge.purger)
        co_await essayer(purge.purger());
    if (!moi)
        co_return;
    API::PatchNote patch;
    patch.title = t;
    // The token is read after the flush, so it is the lease's current one when the request leaves.
    const std::optional<QString> jeton = bail_ ? std::optional(bail_->jeton()) : std::nullopt;
    const bool fusion = bail_ && bail_->collaboratif();
    const Issue<void> ecrit = co_await essayer(api_->modifierNote(this, id, patch, jeton, fusion));
    if (!moi)
        co_return;
    if (!ecrit) {
        // A 404 on a note deleted from this application is expected, so it raises no toast and
        // isn't reported to the lease.
        if (NotesSupprimeesIci::contient(id) && ecrit.statut() == 404)
            co_return;
        // The lease is told of every other failure, even a cancelled one; only the toast is
        // withheld for a cancellation.
        if (bail_)
            bail_->perdu(ecrit);
        if (!ecrit.annulee())
            Toasts::partage().poser({.texte = ecrit.texte().value_or(QString()), .nature = Toasts::Nature::erreur});
        co_return;
    }
    // The title was saved for the note left behind, but the page now shows another one, which must
    // not receive it.
    if (detail_.id != id)
        co_return;
    retitrer(t, ancien);
    emit titreRetenu(t);
    if (recharger)
        co_await recharger();
}

void PageNoteModele::adopterLeTitre(const std::optional<QString>& nouveau) {
    if (!nouveau || *nouveau == detail_.title || titreFocalise_)
        return;
    const QString local = titre_.trimmed();
    // A local draft that isn't saved yet wins. With "Plan" saved and "Plan B" in the field, an
    // incoming "Budget" is ignored; with an empty or unchanged field it is adopted.
    if (!local.isEmpty() && local != detail_.title)
        return;
    retitrer(*nouveau, detail_.title);
    definirTitre(titreDe(detail_));
    emit titreRetenu(*nouveau);
    if (recharger)
        lancerEnFond(recharger());
}

QCoro::Task<> PageNoteModele::relancerTranscription() {
    if (!api_)
        co_return;
    const QString id = detail_.id;
    QPointer<PageNoteModele> moi(this);
    auto note = co_await essayer(api_->relancerTranscription(this, id));
    if (!moi || note.annulee())
        co_return;
    if (!note) {
        Toasts::partage().poser({.texte = note.texte().value_or(QString()), .nature = Toasts::Nature::erreur});
        co_return;
    }
    // La note relancée ne va que dans la page qui la montre encore.
    adopterPour(id, std::move(*note));
    Toasts::partage().poser(
        {.texte = QStringLiteral("La transcription est relancée."), .nature = Toasts::Nature::succes});
}

void PageNoteModele::poserDetail(NoteDetail note) {
    // Taken before detail_ is replaced, since the test below looks for the moment when the
    // synthesis tab appears.
    const bool avant = avecOnglets();
    detail_ = std::move(note);
    suivreLesOnglets();
    // The flag serves once. A note that already had its synthesis tab doesn't trigger the switch,
    // and the user stays on the current tab.
    if (!avant && avecOnglets() && ouvrirLaSyntheseQuandPrete) {
        ouvrirLaSyntheseQuandPrete = false;
        onglet_ = OngletNote::synthese;
        emit etatChange();
    }
    emit detailChange();
    // A focused field keeps what is being typed, even though detail_ already carries the new
    // title.
    if (!titreFocalise_)
        definirTitre(titreDe(detail_));
}

void PageNoteModele::poserRestauration(NoteDetail note) {
    poserDetail(std::move(note));
    // A prompt beat lets the collaborative transport catch up with the restored note without
    // waiting for its usual rhythm.
    if (transport_)
        transport_->battreBientot();
    if (recharger)
        lancerEnFond(recharger());
}

bool PageNoteModele::adopterPour(const QString& id, NoteDetail reponse) {
    // Every late answer goes through this test: if the user has moved to another note, it is
    // dropped and false is returned.
    if (detail_.id != id)
        return false;
    poserDetail(std::move(reponse));
    return true;
}

QCoro::Task<> PageNoteModele::relire() {
    if (!api_)
        co_return;
    // L'id d'avant l'attente : une réponse pour une note quittée entre-temps ne s'applique pas.
    const QString id = detail_.id;
    std::optional<QString> jeton;
    if (bail_ && bail_->collaboratif())
        jeton = bail_->jeton();
    QPointer<PageNoteModele> moi(this);
    auto lue = co_await essayer(api_->note(this, id, jeton));
    // A failed reading is silent and leaves the displayed note as it was.
    if (!moi || !lue)
        co_return;
    adopterPour(id, std::move(*lue));
}

bool PageNoteModele::cedeeAUneFenetre() const {
    // Only the column can give way. A page that is itself in a window never does, and without the
    // callback no window is considered open.
    return !enFenetre_ && ouverteEnFenetre && ouverteEnFenetre(detail_.id);
}

QCoro::Task<> PageNoteModele::reglerLeVerrou() {
    QPointer<BailNote> bail = bail_;
    if (!bail)
        co_return;
    // In collaborative mode several places can write the same note, so a window doesn't make the
    // column give it up.
    const auto cedee = [this, bail] { return cedeeAUneFenetre() && !bail->collaboratif(); };
    if (cedee()) {
        // Ce que la colonne a en attente part avant que la fenêtre prenne la note.
        QPointer<PageNoteModele> moi(this);
        // Only a lease actually held has pending text to send before the handover.
        if (bail->etat().cas == BailNote::Etat::Cas::tenu && bail->avantDeCeder)
            co_await essayer(bail->avantDeCeder());
        if (!moi || !bail)
            co_return;
        // Asked again because the window may have closed during the wait; the column then goes on
        // to take the lease normally.
        if (cedee()) {
            bail->ceder(libelleDeFenetre, detail_.id, api_);
            co_return;
        }
    }
    // Copied locally so that nothing after the wait goes through the page, which may have been
    // destroyed.
    QPointer<TransportCollab> transport = transport_;
    co_await essayer(bail->tenir(detail_.id, api_));
    if (bail && bail->collaboratif() && transport)
        transport->battreBientot();
}

void PageNoteModele::quitter(std::function<void()> apres) {
    if (!enFenetre_)
        MemoireDEcran::ecrire(Defauts::standard(), QStringLiteral("notes"), std::nullopt);
    // Kept to recognise this holding once the flush is over; see rendreApresPurge().
    const int tenues = bail_ ? bail_->tenues() : 0;
    // Plus de pouls pour une note quittée ; la purge, elle, va à son terme.
    if (transport_)
        transport_->arreter();
    // Runs in the background with its own pointers, so the caller can destroy the page at once.
    // Work that must follow the flush belongs in the callback.
    lancerEnFond(rendreApresPurge(bail_, transport_, tenues, std::move(apres)));
}

// ---- Contenu, panneaux, recherche et raccourcis ----

QHash<QString, PanneauDeNote>& PanneauxDeNote::parNote() {
    // One table shared by all pages for the life of the process, so a panel is found again on
    // returning to a note.
    static QHash<QString, PanneauDeNote> memoire;
    return memoire;
}

std::optional<PanneauDeNote> PanneauxDeNote::lire(const QString& note) {
    const auto it = parNote().constFind(note);
    if (it == parNote().constEnd())
        return std::nullopt;
    return *it;
}

void PanneauxDeNote::ecrire(const QString& note, std::optional<PanneauDeNote> panneau) {
    // Closing a panel removes the entry, so the table only holds notes with an open one.
    if (panneau)
        parNote().insert(note, *panneau);
    else
        parNote().remove(note);
}

void PanneauxDeNote::oublierAvecLaSession() {
    static bool inscrits = false;
    // Registration happens once, however often this is called; otherwise clearing would be
    // registered again each time.
    if (std::exchange(inscrits, true))
        return;
    Session::oublierAussi([] { parNote().clear(); });
}

bool PageNoteModele::autorise(bool DroitsDAcces::*droit) const {
    // While no access details are known, nothing is held back in the interface.
    if (!bail_ || !bail_->acces())
        return true;
    const AccesDeNote& a = *bail_->acces();
    // The owner passes whatever the individual rights say.
    return a.role == u"proprietaire"_qs || a.droits.*droit;
}

bool PageNoteModele::ceNoteEnregistree() const {
    if (!noteEnregistree)
        return false;
    const std::optional<QString> id = noteEnregistree();
    return id && *id == detail_.id;
}

bool PageNoteModele::avecOnglets() const {
    return ongletsDeNote(detail_).contains(OngletNote::synthese);
}

void PageNoteModele::suivreLesOnglets() {
    // If the synthesis disappears from a note being shown, the page falls back to the notes, so
    // onglet_ never designates a missing tab.
    if (!ongletsDeNote(detail_).contains(onglet_)) {
        onglet_ = OngletNote::notes;
        emit etatChange();
    }
}

void PageNoteModele::choisirOnglet(OngletNote onglet) {
    if (onglet == onglet_ || !ongletsDeNote(detail_).contains(onglet))
        return;
    onglet_ = onglet;
    emit etatChange();
}

void PageNoteModele::poserPanneau(std::optional<PanneauDeNote> panneau) {
    if (panneau == panneau_)
        return;
    panneau_ = panneau;
    // The choice is stored under the current note, so detail_ must already be the right one when
    // this is called.
    PanneauxDeNote::ecrire(detail_.id, panneau);
    emit etatChange();
}

bool PageNoteModele::peutDeplier() const {
    // The note being recorded can be unfolded before any transcription exists, and this test comes
    // before the access right.
    if (ceNoteEnregistree())
        return true;
    if (!detail_.aUneTranscription())
        return false;
    return autorise(&DroitsDAcces::transcription);
}

void PageNoteModele::basculerTranscription() {
    if (!peutDeplier())
        return;
    if (panneau_ == PanneauDeNote::transcription)
        poserPanneau(std::nullopt);
    else
        poserPanneau(PanneauDeNote::transcription);
}

void PageNoteModele::basculerAssistant() {
    if (panneau_ == PanneauDeNote::assistant)
        poserPanneau(std::nullopt);
    else
        poserPanneau(PanneauDeNote::assistant);
}

void PageNoteModele::ouvrirRecherche() {
    if (rechercheOuverte_)
        return;
    rechercheOuverte_ = true;
    emit etatChange();
}

void PageNoteModele::changerRequete(const QString& requete) {
    if (requete == requeteRecherche_)
        return;
    requeteRecherche_ = requete;
    // "meme" keeps the same direction while the text changes.
    chercher(QStringLiteral("meme"));
}

void PageNoteModele::chercher(const QString& sens) {
    // The growing number makes each request distinct: searching "budget" twice in the same
    // direction gives n = 1 then n = 2, so the second one is seen as new.
    demandeRecherche_ = DemandeRecherche{requeteRecherche_, sens, (demandeRecherche_ ? demandeRecherche_->n : 0) + 1};
    emit etatChange();
}

void PageNoteModele::fermerRecherche() {
    requeteRecherche_.clear();
    // Une recherche vide efface les surlignages de l'éditeur.
    demandeRecherche_ =
        DemandeRecherche{QString(), QStringLiteral("meme"), (demandeRecherche_ ? demandeRecherche_->n : 0) + 1};
    // The old result is dropped with the query, otherwise the counter would reappear when the bar
    // is next opened.
    resultatRecherche_.reset();
    rechercheOuverte_ = false;
    emit etatChange();
}

void PageNoteModele::recevoirResultat(int total, int courant) {
    const std::pair<int, int> r{total, courant};
    // The same result received again emits nothing, which avoids a needless refresh.
    if (resultatRecherche_ == r)
        return;
    resultatRecherche_ = r;
    emit etatChange();
}

QString PageNoteModele::compteurRecherche() const {
    if (requeteRecherche_.isEmpty() || !resultatRecherche_)
        return QString();
    if (resultatRecherche_->first == 0)
        return QStringLiteral("Aucun résultat");
    // The current match comes first: a total of 5 with the second one selected reads "2 sur 5".
    return QStringLiteral("%1 sur %2").arg(resultatRecherche_->second).arg(resultatRecherche_->first);
}

RaccourcisDeLaPage PageNoteModele::raccourcis() const {
    RaccourcisDeLaPage r;
    r.onglets = int(ongletsDeNote(detail_).size());
    const bool ici = ceNoteEnregistree();
    r.pauseEtArret = ici;
    r.demarrer = !ici;
    const bool autreEnregistrement = noteEnregistree && noteEnregistree().has_value();
    // Starting requires that no recording is running here, on this note or another, that the lease
    // allows writing, and that the note isn't being recorded elsewhere.
    r.demarrerActif = !ici && !autreEnregistrement && bail_ && bail_->peutEcrire() && !detail_.enregistrementAilleurs();
    r.recherche = onglet_ == OngletNote::notes && rechercheOuverte_;
    // The three uses of Escape exclude each other, in this order: search, panel, reading mode. A
    // remembered transcription panel that can't be unfolded doesn't count, so it can't swallow the
    // key.
    r.fermerPanneau = !r.recherche && (panneau_ == PanneauDeNote::assistant ||
                                       (panneau_ == PanneauDeNote::transcription && peutDeplier()));
    r.quitterLecture = modeLecture_ && !r.recherche && !r.fermerPanneau;
    return r;
}

ActionsDeLaPage PageNoteModele::actions() const {
    return {.imprimer = autorise(&DroitsDAcces::exporter),
            .rechercher = !modeLecture_,
            .assistant = autorise(&DroitsDAcces::assistant),
            .transcription = peutDeplier()};
}

bool PageNoteModele::echap() {
    // One press undoes one thing. With search, a panel and reading mode all active, three presses
    // are needed; false tells the caller that nothing used the key.
    const RaccourcisDeLaPage r = raccourcis();
    if (r.recherche) {
        fermerRecherche();
        return true;
    }
    if (r.fermerPanneau) {
        poserPanneau(std::nullopt);
        return true;
    }
    if (r.quitterLecture) {
        definirModeLecture(false);
        return true;
    }
    return false;
}

void PageNoteModele::placerLeCurseur() {
    // When the title is to receive the focus, the body must not take it.
    if (!focaliserTitre)
        allerAuCorps();
}

void PageNoteModele::allerAuCorps() {
    if (!bail_ || !bail_->peutEcrire())
        return;
    curseurAuDebut_ = false;
    // A counter rather than a flag, so that asking for the cursor twice in a row produces two
    // changes.
    ++curseurCorps_;
    emit etatChange();
}

void PageNoteModele::allerAuBlocDuFil(const QString& bloc) {
    onglet_ = OngletNote::notes;
    blocDemande = bloc;
    emit etatChange();
}

void PageNoteModele::allerAuBlocTenu(const QString& cle) {
    const std::optional<CibleDePresence> cible = cibleDePresence(cle);
    if (!cible)
        return;
    switch (cible->cas) {
        case CibleDePresence::Cas::synthese:
            // Goes through choisirOnglet(), which ignores the request if the note has no synthesis
            // tab; the other cases can set the notes tab directly because it always exists.
            choisirOnglet(OngletNote::synthese);
            return;
        case CibleDePresence::Cas::titre:
            onglet_ = OngletNote::notes;
            ++versLeHaut_;
            emit etatChange();
            return;
        case CibleDePresence::Cas::bloc:
            allerAuBlocDuFil(cible->bloc);
            return;
    }
}

PorteDeLaNote PageNoteModele::porte() {
    PorteDeLaNote p;
    p.noteId = detail_.id;
    if (bail_)
        p.jeton = bail_->jeton();
    // These are copied for the closure so that flushing doesn't depend on the page. The
    // collaborative case returns the transport's verdict; otherwise the editor's flush is awaited
    // and the answer is true.
    QPointer<BailNote> bail = bail_;
    QPointer<TransportCollab> transport = transport_;
    PurgeEditeur purge = this->purge;
    p.purger = [bail, transport, purge]() -> QCoro::Task<bool> {
        if (bail && bail->collaboratif()) {
            if (!transport)
                co_return true;
            co_return co_await transport->purger();
        }
        if (purge.purger)
            co_await purge.purger();
        co_return true;
    };
    QPointer<PageNoteModele> moi(this);
    p.allerAuBloc = [moi](const QString& bloc) {
        if (moi) {
            moi->blocDemande = bloc;
            emit moi->etatChange();
        }
    };
    const std::optional<AccesDeNote> acces = bail_ ? bail_->acces() : std::nullopt;
    // Anyone but the owner needs both rights, writing and assistant: adding through the assistant
    // modifies the note.
    p.peutAjouter = !acces || acces->role == u"proprietaire"_qs || (acces->droits.ecrire && acces->droits.assistant);
    return p;
}

double PageNoteModele::hauteurDuPanneau(double visible, double tete, double dock) {
    // With 800 visible, a header of 60 and a dock of 80, the panel gets 800 - 60 - 80 - 24 = 636.
    // A window too small gives 0, never a negative height.
    return std::max(0.0, visible - tete - dock - 24);
}

std::optional<double> PageNoteModele::hautDuRail(double hautDuCorps, double basDuCorps, bool mesure) {
    if (!mesure)
        return std::nullopt;
    // The rail follows the top of the body but stops at 16 when the body scrolls above it. It is
    // shown only with at least 40 left below: for a top of -200, a bottom of 56 gives 16, while 55
    // gives nothing.
    const double t = std::max(16.0, hautDuCorps);
    if (t <= basDuCorps - 40)
        return t;
    return std::nullopt;
}
