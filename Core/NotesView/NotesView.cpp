/*
 * Holds the state of the notes screen: the loaded page of notes and folders, the chosen folder and
 * filters, the open note and the pending dialogs. Reads go through charger, which merges
 * simultaneous requests; the answer replaces etat_ through poserEtat, and the change signal tells
 * the views to rebuild. Edits go to the service, are applied to a copy of the page, then a new
 * read follows. numeroDeLecture_ is raised when a read in flight becomes stale, so that its answer
 * is dropped. After a wait, a QPointer or a token tells a coroutine whether the screen still
 * exists.
 */
#include "Core/NotesView/NotesView.h"

#include "Core/API/API.h"
#include "Core/API/APIError.h"
#include "Core/API/Familles/Arborescence.h"
#include "Core/API/Familles/Notes.h"
#include "Core/Annulation.h"
#include "Core/Apparence/Toasts.h"
#include "Core/Defauts.h"
#include "Core/Issue.h"
#include "Core/Modeles/Notes/SourceDeNote.h"
#include "Core/Modeles/NotesCollab/ConfirmationServie.h"
#include "Core/Notifications.h"
#include "Core/Rognage.h"

#include <QtCore/QPointer>
#include <QtCore/QUuid>

#include <qcoro/qcorosignal.h>

#include <algorithm>
#include <cmath>

namespace {

void toastDErreur(const QString& texte) {
    Toasts::Message m;
    m.texte = texte;
    m.nature = Toasts::Nature::erreur;
    Toasts::partage().poser(std::move(m));
}

// Sans espaces ni tabulations aux deux bouts ; les retours à la ligne restent.
QString sansEspacesAuxBouts(const QString& t) {
    // A text made only of blanks leaves both bounds equal, so the result is empty; the test f > d
    // keeps the length from going below zero.
    qsizetype d = 0, f = t.size();
    while (d < f && (t[d] == u' ' || t[d] == u'\t'))
        ++d;
    while (f > d && (t[f - 1] == u' ' || t[f - 1] == u'\t'))
        --f;
    return t.mid(d, f - d);
}

// Counts the notes loaded so far, not the total the service reports; chargerLaSuite uses it as the
// offset of the next page.
qint64 nombreDe(const VueNotes& page) {
    return page.notes ? page.notes->size() : 0;
}

}  // namespace

NotesView::NotesView(API* api, QObject* parent) : QObject(parent), api_(api) {
    // Connecté le premier : le numéro change avant que les vues ne se refassent.
    connect(this, &NotesView::change, this, [this] { ++version_; });
    auto& defauts = Defauts::standard();
    std::optional<double> largeur;
    if (const auto v = defauts.valeur(cleLargeur)) {
        // A setting that is not a number leaves largeur empty, and largeurLue then gives the
        // minimum width.
        bool ok = false;
        const double d = v->toDouble(&ok);
        if (ok)
            largeur = d;
    }
    largeurColonne_ = largeurLue(largeur);
    dossiersMasques_ = defauts.booleen(cleDossiersMasques, false);
    // Les notifications ne sont reçues que tant que l'écran existe.
    auto& centre = CentreNotifications::defaut();
    // Gives nothing when "objet" is missing or is not a text, so the handlers below do not act on
    // an empty id.
    const auto objet = [](const QVariantMap& infos) -> std::optional<QString> {
        const QVariant v = infos.value(QStringLiteral("objet"));
        if (v.typeId() != QMetaType::QString)
            return std::nullopt;
        return v.toString();
    };
    centre.observer(QStringLiteral("quorel.ouvrirNote"), this, [this, objet](const QVariantMap& infos) {
        const auto id = objet(infos);
        if (!id)
            return;
        // A missing block is passed on as nullopt, which also replaces a block kept from an
        // earlier request.
        const QVariant bloc = infos.value(QStringLiteral("bloc"));
        ouvrirLaNoteDemandee(*id, bloc.typeId() == QMetaType::QString ? std::optional(bloc.toString())
                                                                      : std::nullopt);
    });
    centre.observer(QStringLiteral("quorel.noteQuittee"), this, [this, objet](const QVariantMap& infos) {
        if (const auto id = objet(infos))
            noteQuittee(*id);
    });
    centre.observer(QStringLiteral("quorel.filtrerNotes"), this, [this](const QVariantMap& infos) {
        const QVariant objet = infos.value(QStringLiteral("objet"));
        // The exact type is required: a notification without a filter is ignored and does not
        // clear the current one.
        if (objet.metaType() != QMetaType::fromType<FiltreDeNotes>())
            return;
        appliquerFiltre(objet.value<FiltreDeNotes>());
    });
    centre.observer(QStringLiteral("quorel.iconeNote"), this, [this, objet](const QVariantMap& infos) {
        const auto id = objet(infos);
        if (!id)
            return;
        // Unlike the id, a missing icon is not ignored: nullopt is passed on as the new value.
        const QVariant icone = infos.value(QStringLiteral("icone"));
        poserIcone(icone.typeId() == QMetaType::QString ? std::optional(icone.toString()) : std::nullopt, *id);
    });
    for (const QString& nom : {QStringLiteral("quorel.rafraichirNotes"), QStringLiteral("quorel.noteModifiee")})
        centre.observer(nom, this, [this](const QVariantMap&) { lancerEnFond(charger()); });
}

double NotesView::largeurLue(std::optional<double> stockee) {
    // Written as "not greater than 0" so that NaN, for which the comparison is false, also gives
    // the minimum.
    if (!stockee || !(*stockee > 0))
        return largeurMin;
    return std::min(largeurMax, std::max(largeurMin, *stockee));
}

// ---- L'arbre des dossiers ----

QList<DossierListe> NotesView::dossiers() const {
    const VueNotes* page = etat_.valeur();
    return page ? page->folders : QList<DossierListe>{};
}

void NotesView::basculer(const QString& dossier) {
    // remove returns false when the id was not in the set, so a single call tells an open folder,
    // now closed, from a closed one to open.
    if (!ouverts_.remove(dossier))
        ouverts_.insert(dossier);
    emit change();
}

// Opens what is above the folder, not the folder itself: with c under b under a, asking for c
// opens b and a. Folders already open stay open.
void NotesView::ouvrirLesAncetres(const QString& dossier, const QList<DossierListe>& dossiers) {
    const QStringList ancetres = ancetresDe(dossier, dossiers);
    for (const auto& a : ancetres)
        ouverts_.insert(a);
    if (!ancetres.isEmpty())
        emit change();
}

void NotesView::montrerLeDossier(const QString& dossier) {
    rechercheOuverte_ = false;
    filtre_.clear();
    choisirDossier(dossier, true);
    // Taken after choisirDossier, which can replace etat_ and make an earlier pointer invalid.
    // That call empties the notes but keeps the folders, so the search below still works. A folder
    // not served yet waits in ancetresAOuvrir_ until lireLaListe receives it.
    const VueNotes* page = etat_.valeur();
    const bool servi = page && std::any_of(page->folders.begin(), page->folders.end(),
                                           [&](const DossierListe& d) { return d.id == dossier; });
    if (servi)
        ouvrirLesAncetres(dossier, page->folders);
    else
        ancetresAOuvrir_ = dossier;
    dossierADefiler_ = dossier;
    emit change();
}

QString RangeeDeDossiers::identite() const {
    switch (genre) {
        case Genre::toutes:
            return QStringLiteral("toutes");
        case Genre::fantome:
            return QStringLiteral("fantome-%1").arg(fantome);
        case Genre::aucun:
            return QStringLiteral("aucun");
        case Genre::dossier:
            break;
    }
    // The "d-" prefix keeps a folder whose id is "aucun" or "toutes" apart from the fixed rows.
    return LigneNotes{dossier}.identite();
}

QString RangeeDeDossiers::nomAccessible() const {
    switch (genre) {
        case Genre::toutes:
            return compte ? QStringLiteral("Toutes les notes, %1 notes").arg(*compte)
                          : QStringLiteral("Toutes les notes");
        case Genre::fantome:
            return QStringLiteral("Chargement");
        case Genre::aucun:
            return QStringLiteral("Aucun dossier à ce nom.");
        case Genre::dossier:
            break;
    }
    return (projet() ? QStringLiteral("Dossier du projet ") : QStringLiteral("Dossier ")) + texteMontre(dossier.name);
}

bool RangeeDeDossiers::projet() const {
    return genre == Genre::dossier && dossier.genre == u"projet";
}

// A project folder does not count as closed, even when marked locked; a missing mark counts as not
// locked.
bool RangeeDeDossiers::ferme() const {
    return genre == Genre::dossier && dossier.locked.value_or(false) && !projet();
}

void NotesView::poserFiltreDossiers(QString f) {
    filtreDossiers_ = std::move(f);
    emit change();
}

// The row for all the notes comes first, then three placeholders while there is no page, or the
// folders. A folder filter gives a flat list; without one, the tree shows only what lies under
// open folders.
QList<RangeeDeDossiers> NotesView::rangeesDeDossiers() const {
    using Genre = RangeeDeDossiers::Genre;
    QList<RangeeDeDossiers> rangees;
    RangeeDeDossiers toutes;
    toutes.actif = !dossierChoisi_;
    if (comptes_)
        toutes.compte = comptes_->toutes;
    rangees.append(toutes);
    const VueNotes* page = etat_.valeur();
    if (!page) {
        for (int i = 0; i < 3; ++i) {
            RangeeDeDossiers f;
            f.genre = Genre::fantome;
            f.fantome = i;
            rangees.append(f);
        }
        return rangees;
    }
    const auto trouves = dossiersTrouves(page->folders, filtreDossiers_);
    QList<DossierListe> montres;
    if (trouves) {
        // Walking page->folders rather than trouves keeps the served order, and vus leaves one row
        // per id when a folder is served twice.
        const QSet<QString> ids(trouves->begin(), trouves->end());
        QSet<QString> vus;
        for (const auto& d : page->folders)
            if (ids.contains(d.id) && !vus.contains(d.id)) {
                vus.insert(d.id);
                montres.append(d);
            }
    } else {
        for (const auto& l : lignesParDossier(page->folders, ouverts_))
            montres.append(l.dossier);
    }
    // Computed on the whole served list, not on the rows shown, so a closed folder is still known
    // to have children.
    const QSet<QString> parents = parentsServis(page->folders);
    for (const auto& d : montres) {
        RangeeDeDossiers r;
        r.genre = Genre::dossier;
        r.dossier = d;
        r.actif = dossierChoisi_ == d.id;
        // Search results form a flat list, so none of them is marked as folded.
        r.replie = !trouves && !ouverts_.contains(d.id);
        r.aDesEnfants = parents.contains(d.id);
        // A folder missing from the counts shows no number rather than 0.
        if (comptes_ && comptes_->dossiers.contains(d.id))
            r.compte = comptes_->dossiers.value(d.id);
        rangees.append(r);
    }
    // A null trouves means there is no filter; an empty one means the filter matched nothing, and
    // only that case adds this row.
    if (trouves && trouves->isEmpty()) {
        RangeeDeDossiers aucun;
        aucun.genre = Genre::aucun;
        rangees.append(aucun);
    }
    return rangees;
}

// ---- La liste ----

QCoro::Task<> NotesView::charger() {
    // Simultaneous calls share one task. Three calls made during the same reading ask for one more
    // pass, not three, and all of them wait for the same task number.
    if (relectureEnVol_) {
        relectureARefaire_ = true;
    } else {
        relectureEnVol_ = true;
        // Recorded before the task is launched, since a QCoro task starts running at once and
        // relireTant removes this number when it ends.
        tachesEnCours_.insert(++derniereTache_);
        // La lecture n'appartient à aucun appelant : l'annuler ne l'arrête pas.
        lancerEnFond(relireTant(derniereTache_));
    }
    // Rendre la main quand la tâche rejointe est finie, sous-pages comprises.
    const quint64 tache = derniereTache_;
    QPointer<NotesView> moi(this);
    // relectureFinie does not say which task ended, and two can overlap while sub-pages are being
    // read. The number is therefore tested again after the signal: a caller waiting for task 4 is
    // not released by task 3.
    while (moi && tachesEnCours_.contains(tache))
        co_await qCoro(this, &NotesView::relectureFinie);
}

QCoro::Task<> NotesView::relireTant(quint64 tache) {
    QPointer<NotesView> moi(this);
    relectureARefaire_ = false;
    co_await lireLaListe();
    // A request made during a pass may follow a change that this pass did not see, hence another
    // one. The flag is cleared before the reading so that a request arriving meanwhile is not
    // lost.
    while (moi && relectureARefaire_) {
        relectureARefaire_ = false;
        co_await lireLaListe();
    }
    if (!moi)
        co_return;
    // Les lectures faites, une autre demande repart ; les sous-pages dépliées sont relues, l'une après l'autre.
    relectureEnVol_ = false;
    // Goes through a copy, because notesDepliees_ can change during the waits, by a click or by a
    // failed reading.
    for (const QString& id : QStringList(notesDepliees_.begin(), notesDepliees_.end())) {
        co_await lireSousPages(id);
        if (!moi)
            co_return;
    }
    // The number must be gone before the signal: the callers woken in charger test this very set.
    tachesEnCours_.remove(tache);
    emit relectureFinie();
}

bool NotesView::memeListeQue(const VueNotes& page, const std::optional<FiltreDeNotes>& filtre,
                             const std::optional<QString>& dossier) const {
    return FiltreDeNotes::memeListe(page.filtre, filtre) && page.dossier == dossier;
}

QCoro::Task<> NotesView::lireLaListe() {
    // The new number makes an older reading stale; its answer will stop at the test after the
    // wait.
    const int numero = ++numeroDeLecture_;
    const auto filtre = filtrePropriete_;
    const auto dossier = dossierChoisi_;
    // The length already loaded sizes the reading plan, so a reread does not shorten the list; it
    // stays 0 when another list is shown. dejaLues keeps the ids known at the start, to recognise
    // later those added by a next page.
    qint64 charges = 0;
    QSet<QString> dejaLues;
    if (const VueNotes* montree = etat_.valeur(); montree && memeListeQue(*montree, filtre, dossier)) {
        charges = nombreDe(*montree);
        if (montree->notes)
            for (const auto& n : *montree->notes)
                dejaLues.insert(n.id);
    }
    auto lu = co_await essayer(relire(planDeRelecture(charges, pageDeLecture, maxParRequete), filtre, dossier));
    // Tested before any member is touched, as the cancellation may come from the screen being
    // destroyed.
    if (lu.annulee())
        co_return;
    if (numeroDeLecture_ != numero)
        co_return;
    if (!lu) {
        bool toast = false;
        poserEtat(etat_.apresEchec(lu.texte().value_or(QString()), &toast));
        if (toast)
            toastDErreur(lu.texte().value_or(QString()));
        listeEnCours_ = false;
        emit change();
        co_return;
    }
    // Another folder or filter was chosen during the wait: this answer is not shown, and the flag
    // makes relireTant read again with the present choice.
    if (!FiltreDeNotes::memeListe(filtrePropriete_, filtre) || dossierChoisi_ != dossier) {
        relectureARefaire_ = true;
        co_return;
    }
    VueNotes reponse = std::move(*lu);
    retenirLesComptes(reponse);
    // Les notes ajoutées par une page suivante pendant cette lecture restent, après.
    if (const VueNotes* montree = etat_.valeur();
        montree && montree->notes && memeListeQue(*montree, reponse.filtre, reponse.dossier)) {
        QSet<QString> servies;
        if (reponse.notes)
            for (const auto& n : *reponse.notes)
                servies.insert(n.id);
        // Say 50 notes were shown at the start and a next page has since added 50 more: those are
        // in neither set and are put back after the answer. A note known at the start but absent
        // from the answer is not kept, as it has left the list.
        QList<ResumeNote> ajoutees;
        for (const auto& n : *montree->notes)
            if (!dejaLues.contains(n.id) && !servies.contains(n.id))
                ajoutees.append(n);
        if (!ajoutees.isEmpty()) {
            QList<ResumeNote> notes = reponse.notes.value_or(QList<ResumeNote>{});
            notes.append(ajoutees);
            reponse.notes = std::move(notes);
            // The end of the list now comes from the next page, so its hasMore is the one that
            // counts.
            reponse.hasMore = montree->hasMore;
        }
    }
    poserEtat(Chargement<VueNotes>::pret(reponse));
    listeEnCours_ = false;
    // The service answered without the filter or the folder asked for: the choice is dropped too,
    // so that it agrees with the list shown.
    if (filtre && !reponse.filtre)
        filtrePropriete_.reset();
    if (dossier && !reponse.dossier)
        dossierChoisi_.reset();
    if (ancetresAOuvrir_ && std::any_of(reponse.folders.begin(), reponse.folders.end(),
                                        [&](const DossierListe& d) { return d.id == *ancetresAOuvrir_; })) {
        const QString id = *std::exchange(ancetresAOuvrir_, std::nullopt);
        ouvrirLesAncetres(id, reponse.folders);
        dossierADefiler_ = id;
    }
    // Needs the new folders in place; it can go back to all the notes and ask for another reading.
    verifierLeDossierChoisi();
    emit change();
    // Whether the service must be searched depends on what the page holds, so the question is
    // asked again after a reading.
    if (!sansEspacesAuxBouts(filtre_).isEmpty())
        demarrerRechercheServeur(filtre_);
}

QCoro::Task<VueNotes> NotesView::relire(QList<RequeteDeRelecture> plan, std::optional<FiltreDeNotes> filtre,
                                        std::optional<QString> dossier) {
    // Les requêtes partent ensemble ; leur propriétaire commun les arrête toutes
    // dès que l'une échoue.
    // Enfant de l'écran : il part avec lui, et ses requêtes avec.
    QPointer<QObject> groupe = new QObject(this);
    // All the tasks are created before the first is awaited, which lets the requests run together;
    // the pages are then collected in the order of the plan.
    std::vector<QCoro::Task<VueNotes>> taches;
    taches.reserve(plan.size());
    for (const auto& r : plan)
        taches.push_back(
            api_->arbreNotes(groupe, r.offset, r.limit, filtre, std::nullopt, std::nullopt, dossier, true));
    QList<VueNotes> pages;
    std::optional<Issue<VueNotes>> echec;
    for (auto& t : taches) {
        auto lu = co_await essayer(std::move(t));
        // Only the first failure is kept: the cancellations it causes in the other requests must
        // not replace its text. The loop still goes on to wait for those tasks.
        if (echec)
            continue;
        if (!lu) {
            echec = std::move(lu);
            delete groupe.data();
            continue;
        }
        pages.append(std::move(*lu));
    }
    // The pointer is already null if a failure or the end of the screen deleted the group, and
    // deleting null does nothing.
    delete groupe.data();
    if (echec)
        echec->relancer();
    VueNotes jointe = assemblerRelecture(pages);
    // The counts come from the first page that carries some, whatever the joined page held.
    jointe.comptes.reset();
    for (const auto& p : pages)
        if (p.comptes) {
            jointe.comptes = p.comptes;
            break;
        }
    co_return jointe;
}

QCoro::Task<> NotesView::chargerLaSuite() {
    const VueNotes* montree = etat_.valeur();
    // An unknown hasMore is refused like false. suiteEnCours_ prevents a second request with the
    // same offset, which would ask for the same notes twice.
    if (!montree || montree->hasMore != true || suiteEnCours_)
        co_return;
    const qint64 n = nombreDe(*montree);
    const auto filtre = filtrePropriete_;
    const auto dossier = dossierChoisi_;
    suiteEnCours_ = true;
    // Rien d'autre ne change : les vues n'ont que la suite à refaire.
    prolongement_ = Prolongement{version_, n};
    // The signal raises version_ by one: from 7 it goes to 8, while prolongement_ keeps 7. A view
    // built at 7 can then add to its list, here nothing yet, instead of rebuilding it.
    emit change();
    QPointer<NotesView> moi(this);
    auto lu =
        co_await essayer(api_->arbreNotes(this, n, std::nullopt, filtre, std::nullopt, std::nullopt, dossier, true));
    if (lu.annulee() || !moi)
        co_return;
    if (lu) {
        VueNotes& suite = *lu;
        const VueNotes* courante = etat_.valeur();
        // The choice may have changed during the wait. Both the current choice and the page shown
        // must match what was asked, or notes from one list would end up in another.
        if (courante && FiltreDeNotes::memeListe(filtrePropriete_, filtre) && dossierChoisi_ == dossier &&
            memeListeQue(*courante, suite.filtre, suite.dossier)) {
            // La page montrée est prolongée sur place : ses notes ne sont pas recopiées.
            VueNotes& montree = *etat_.aModifier();
            QList<ResumeNote> notes = std::move(montree.notes).value_or(QList<ResumeNote>{});
            std::optional<ComptesDeNotes> comptes = std::move(montree.comptes);
            // Taken out before suite is itself moved into nouvelle. The counts kept are those of
            // the page shown, not those of the next page.
            const std::optional<QList<ResumeNote>> servies = std::move(suite.notes);
            VueNotes nouvelle = std::move(suite);
            nouvelle.comptes = std::move(comptes);
            // Built at the first next page, then reused: adding 50 notes to 5000 does not require
            // going through the 5000 again.
            if (!idsLus_) {
                idsLus_.emplace();
                for (const auto& x : notes)
                    idsLus_->insert(x.id);
            }
            const qsizetype debut = notes.size();
            // Pages are cut by offset: a note created meanwhile shifts the others, and one already
            // shown can be served again. It is skipped by its id.
            if (servies)
                for (const auto& x : *servies)
                    if (!idsLus_->contains(x.id)) {
                        idsLus_->insert(x.id);
                        notes.append(x);
                    }
            nouvelle.notes = std::move(notes);
            // poserEtat clears idsLus_, so the set is put aside during the call and given back
            // after it.
            std::optional<QSet<QString>> ids = std::move(idsLus_);
            poserEtat(Chargement<VueNotes>::pret(std::move(nouvelle)));
            idsLus_ = std::move(ids);
            // poserEtat also cleared the extension; it is set again, with the index of the first
            // added note, for the signal at the end.
            prolongement_ = Prolongement{version_, debut};
        }
    } else {
        toastDErreur(lu.texte().value_or(QString()));
    }
    // After a failure or an unused answer, the signal below brings no note: the extension starts
    // at the end of the list and the views have no row to add.
    if (const VueNotes* v = etat_.valeur(); v && (!prolongement_ || prolongement_->depuis != version_))
        prolongement_ = Prolongement{version_, nombreDe(*v)};
    suiteEnCours_ = false;
    emit change();
}

// The cached ids and the extension describe the page being replaced, so they go with it. A pointer
// obtained from etat_.valeur() before this call must not be used after it.
void NotesView::poserEtat(Chargement<VueNotes> etat) {
    etat_ = std::move(etat);
    idsLus_.reset();
    prolongement_.reset();
}

// Deletions do not touch sousPagesLues_, so deleted notes are left out here. A note whose
// sub-pages are all gone keeps an empty list.
QHash<QString, QList<ResumeNote>> NotesView::sousPagesGardees() const {
    QHash<QString, QList<ResumeNote>> sousPages;
    for (auto it = sousPagesLues_.cbegin(); it != sousPagesLues_.cend(); ++it) {
        QList<ResumeNote> gardees;
        for (const auto& n : it.value())
            if (!supprimees_.contains(n.id))
                gardees.append(n);
        sousPages.insert(it.key(), gardees);
    }
    return sousPages;
}

// Gives the rows to add to a list built at version vue, or nothing when it must be rebuilt. Only a
// view exactly one version behind can be extended: with version_ at 8 and depuis at 7, the view at
// 7 is, the one at 6 is not.
std::optional<QList<LigneRecentes>> NotesView::lignesDeLaSuite(quint64 vue, const QSet<QString>& sections,
                                                               const QString& derniere) const {
    const VueNotes* page = etat_.valeur();
    if (!prolongement_ || prolongement_->depuis != vue || version_ != vue + 1 || !page || !page->notes)
        return std::nullopt;
    // Les correspondances du service suivent les notes de la page : elles ne restent pas au bout.
    const QString q = sansEspacesAuxBouts(filtre_);
    if (!q.isEmpty() && q == qServeurRecherchee_)
        return std::nullopt;
    QList<ResumeNote> ajoutees;
    for (const auto& n : filtrer(page->notes->mid(prolongement_->debut), filtre_))
        if (!supprimees_.contains(n.id))
            ajoutees.append(n);
    return lignesAjoutees(ajoutees, imbriquee() ? notesDepliees_ : QSet<QString>{}, sousPagesGardees(), sections,
                          derniere);
}

void NotesView::choisirDossier(std::optional<QString> dossier, bool relire) {
    // Choosing the same folder again neither empties nor rereads the list.
    if (dossierChoisi_ == dossier)
        return;
    dossierChoisi_ = std::move(dossier);
    viderLaListe();
    emit change();
    // reveler passes false, because it sends its own request just after.
    if (relire)
        lancerEnFond(charger());
}

// Keeps the folders so that their column stays in place, and marks the empty list as provisional
// with listeEnCours_. Setting hasMore to false also stops chargerLaSuite from extending it. The
// matches of the service go too.
void NotesView::viderLaListe() {
    if (const VueNotes* page = etat_.valeur()) {
        VueNotes vide = *page;
        vide.notes = QList<ResumeNote>{};
        vide.hasMore = false;
        vide.total = 0;
        poserEtat(Chargement<VueNotes>::pret(std::move(vide)));
        listeEnCours_ = true;
    }
    correspondancesServeur_.clear();
    qServeurRecherchee_.clear();
    rechercheServeurComplete_ = false;
    rechercheEnCours_ = false;
}

// A page without counts leaves the earlier ones in place.
void NotesView::retenirLesComptes(const VueNotes& page) {
    if (page.comptes && page.comptes != comptes_)
        comptes_ = page.comptes;
}

// Without a page nothing can be concluded, so the choice stays. Otherwise, a chosen folder for
// which the column finds no selection gives way to all the notes.
void NotesView::verifierLeDossierChoisi() {
    if (dossierChoisi_ && etat_.valeur() && !colonne().selection)
        choisirDossier(std::nullopt, true);
}

VueDeColonne NotesView::colonne() const {
    return colonneDeNotes(dossierChoisi_, dossiers(), filtre_);
}

// Shows the change at once on a copy of the page, then rereads the list, so the answer of the
// service has the last word.
void NotesView::deduire(const std::function<void(VueNotes&)>& changement) {
    const VueNotes* page = etat_.valeur();
    if (!page)
        return;
    VueNotes copie = *page;
    changement(copie);
    poserEtat(Chargement<VueNotes>::pret(std::move(copie)));
    emit change();
    lancerEnFond(charger());
}

void NotesView::enterrer(const QString& id) {
    // The id stays in this set, so an older answer that still holds the note cannot make it
    // reappear in the rows.
    supprimees_.insert(id);
    correspondancesServeur_.removeIf([&](const ResumeNote& n) { return n.id == id; });
    if (const VueNotes* page = etat_.valeur(); page && page->notes) {
        VueNotes copie = *page;
        const qint64 retirees = copie.notes->removeIf([&](const ResumeNote& n) { return n.id == id; });
        if (retirees > 0) {
            // The total may be older than the list; it stops at 0 instead of going negative.
            copie.total = std::max<qint64>(0, copie.total - retirees);
            poserEtat(Chargement<VueNotes>::pret(std::move(copie)));
        }
    }
    emit change();
}

// Closes the note and tells the rest of the application, without touching the list, which enterrer
// takes care of.
void NotesView::oublier(const QString& id) {
    if (ouverte_ && ouverte_->id == id)
        ouverte_.reset();
    CentreNotifications::defaut().poster(QStringLiteral("quorel.noteSupprimee"), {{QStringLiteral("objet"), id}});
    emit change();
}

// ---- L'ouverture d'une note ----

std::optional<QString> NotesView::idRetenu() const {
    // The note being opened comes before the one still shown, so the selection and the arrow keys
    // follow the request without waiting for the answer.
    if (ouvertureEnCours_)
        return ouvertureEnCours_;
    if (ouverte_)
        return ouverte_->id;
    return std::nullopt;
}

void NotesView::demander(const QString& id) {
    ouvertureEnCours_ = id;
    // Set before ouvrir, which clears it when it names another note: this is how an opening asked
    // from the list is told from the others.
    ouvertureParLaListe_ = id;
    emit clavierALaListe();
    demandeDeCurseur_.reset();
    emit change();
    lancerEnFond(ouvrir(id));
}

QCoro::Task<> NotesView::ouvrir(QString id) {
    ouvertureEnCours_ = id;
    if (ouvertureParLaListe_ != id)
        ouvertureParLaListe_.reset();
    if (demandeDeCurseur_ && demandeDeCurseur_->note != id)
        demandeDeCurseur_.reset();
    emit change();
    QPointer<NotesView> moi(this);
    auto lu = co_await essayer(api_->note(this, id, std::nullopt));
    if (!moi)
        co_return;
    if (lu) {
        // An answer counts only if its note is still wanted. After a then b, the late answer for a
        // does not replace b.
        if (ouvertureEnCours_ == id)
            ouverte_ = std::move(*lu);
    } else if (!lu.annulee()) {
        // The note no longer exists on the service, so its row goes as well.
        if (lu.statut() == 404)
            enterrer(id);
        toastDErreur(lu.texte().value_or(QString()));
    }
    // An older request must not end the wait of a newer one.
    if (ouvertureEnCours_ == id)
        ouvertureEnCours_.reset();
    emit change();
}

QCoro::Task<> NotesView::reveler(QString id) {
    const VueNotes* vue = etat_.valeur();
    if (!vue)
        co_return;
    // The note is already loaded: scrolling to it is enough, without a request.
    if (vue->notes && std::any_of(vue->notes->begin(), vue->notes->end(),
                                  [&](const ResumeNote& n) { return n.id == id; })) {
        aDefiler_ = id;
        emit change();
        co_return;
    }
    // The chosen folder may not contain the note, so the search goes back to all the notes.
    if (dossierChoisi_) {
        choisirDossier(std::nullopt, false);
        if (!etat_.valeur())
            co_return;
    }
    // Measured after leaving the folder: the list has then been emptied and base is 0, so any
    // length of answer is accepted.
    const qint64 base = nombreDe(*etat_.valeur());
    // Makes the list readings in flight stale; the same number tells below whether a newer one has
    // overtaken this request.
    const int ticket = ++numeroDeLecture_;
    const auto filtre = filtrePropriete_;
    QPointer<NotesView> moi(this);
    auto lu = co_await essayer(api_->arbreNotes(this, 0, std::nullopt, filtre, id, std::nullopt, std::nullopt, true));
    if (!moi)
        co_return;
    if (!lu) {
        // Leaving the folder emptied the list without starting a reading, so after a failure
        // charger must fill it.
        if (listeEnCours_)
            co_await charger();
        co_return;
    }
    if (numeroDeLecture_ != ticket || dossierChoisi_ || !FiltreDeNotes::memeListe(filtre, filtrePropriete_))
        co_return;
    retenirLesComptes(*lu);
    // An answer shorter than the loaded list would remove rows: with 200 notes loaded and 50
    // served, it is not shown and charger rereads the full length.
    if (nombreDe(*lu) < base) {
        co_await charger();
        if (!moi || !etat_.valeur())
            co_return;
    } else {
        poserEtat(Chargement<VueNotes>::pret(std::move(*lu)));
        listeEnCours_ = false;
    }
    aDefiler_ = id;
    emit change();
}

// True while another note is being opened, or until poserNoteAffichee has announced this one.
// renommerLaNote relies on it to know who must save the title.
bool NotesView::enAttente(const NoteDetail& note) const {
    if (ouvertureEnCours_ && *ouvertureEnCours_ != note.id)
        return true;
    return noteAffichee_ != note.id;
}

void NotesView::poserNoteAffichee(const QString& id) {
    if (noteAffichee_ == id)
        return;
    noteAffichee_ = id;
    emit change();
}

void NotesView::titreFocalise() {
    titreAFocaliser_.reset();
}

// When the caret could not be placed, the keyboard goes back to the list.
void NotesView::curseurDemandeConsommee(bool servie) {
    demandeDeCurseur_.reset();
    if (!servie)
        emit clavierALaListe();
}

void NotesView::fermerLaNote() {
    ouverte_.reset();
    emit change();
}

namespace {
// Le résumé de la liste lue pour cette note ; aucun sans page ou sans elle.
const ResumeNote* resumeDans(const Chargement<VueNotes>& etat, const QString& id) {
    const VueNotes* vue = etat.valeur();
    if (!vue || !vue->notes)
        return nullptr;
    for (const auto& n : *vue->notes)
        if (n.id == id)
            return &n;
    return nullptr;
}

// Les blancs des deux bouts, sauf les retours à la ligne.
QString sansBlancsAuxBouts(const QString& t) {
    // Wider than sansEspacesAuxBouts: isSpace also covers the Unicode blanks, such as the no-break
    // space.
    const auto blanc = [](QChar c) { return c.isSpace() && c != u'\n' && c != u'\r'; };
    qsizetype debut = 0, fin = t.size();
    while (debut < fin && blanc(t[debut]))
        ++debut;
    while (fin > debut && blanc(t[fin - 1]))
        --fin;
    return t.mid(debut, fin - debut);
}
}  // namespace

QString NotesView::titreDeLaBarre() const {
    const auto id = idRetenu();
    if (!id)
        return QStringLiteral("Notes");
    // The summary in the list comes first: it is available while the note is still being read.
    // ouverte_ can then still be the previous note, hence the test on its id.
    QString titre;
    if (const ResumeNote* r = resumeDans(etat_, *id))
        titre = r->title;
    else if (ouverte_ && ouverte_->id == *id)
        titre = ouverte_->title;
    if (estSansTitre(titre))
        return QStringLiteral("Sans titre");
    return sansBlancsAuxBouts(titre);
}

std::optional<QString> NotesView::iconeDeLaBarre() const {
    const auto id = idRetenu();
    if (!id)
        return std::nullopt;
    // A listed note without an icon gives none; the layout of the open note is not consulted in
    // that case.
    if (const ResumeNote* r = resumeDans(etat_, *id))
        return r->icone;
    if (ouverte_ && ouverte_->id == *id && ouverte_->layout)
        return ouverte_->layout->icone;
    return std::nullopt;
}

// ---- Les demandes venues d'ailleurs ----

QCoro::Task<> NotesView::ouvrirPuisReveler(QString id) {
    QPointer<NotesView> moi(this);
    // The list comes first, because reveler does nothing without a page.
    co_await charger();
    // Quittée, ou une autre demandée pendant la lecture : elle n'est plus voulue.
    if (!moi || ouvertureEnCours_ != id)
        co_return;
    co_await ouvrir(id);
    // A note whose opening failed or was replaced is not looked for in the list.
    if (moi && ouverte_ && ouverte_->id == id)
        co_await reveler(id);
}

void NotesView::servirLaNote(const QString& id) {
    // Set before the reading, since ouvrirPuisReveler compares it afterwards to learn whether the
    // note is still wanted.
    ouvertureEnCours_ = id;
    emit change();
    lancerEnFond(ouvrirPuisReveler(id));
}

void NotesView::ouvrirLaNoteDemandee(const QString& id, std::optional<QString> bloc) {
    blocAOuvrir_ = std::move(bloc);
    servirLaNote(id);
}

// With no note open or being opened, the column shows at any width. It also shows while the width
// is unknown, and when the width is exactly the threshold.
bool NotesView::tientAvecLaNote(std::optional<double> largeurDesColonnes, double seuil) const {
    if (!ouverte_ && !ouvertureEnCours_)
        return true;
    return !largeurDesColonnes || *largeurDesColonnes >= seuil;
}

bool NotesView::dossiersVisibles(std::optional<double> largeurDesColonnes) const {
    return !dossiersMasques_ && tientAvecLaNote(largeurDesColonnes, largeurAvecDossiers);
}

bool NotesView::listeVisible(std::optional<double> largeurDesColonnes) const {
    return tientAvecLaNote(largeurDesColonnes, largeurMin + 1 + largeurLisible);
}

void NotesView::noteQuittee(const QString& id) {
    supprimees_.insert(id);
    // A reading in flight may still contain the note; the new number discards its answer, and
    // charger starts another reading.
    ++numeroDeLecture_;
    if (ouvertureEnCours_ == id)
        ouvertureEnCours_.reset();
    oublier(id);
    enterrer(id);
    lancerEnFond(charger());
}

QCoro::Task<> NotesView::suivreLaListe(std::function<bool()> active) {
    QPointer<NotesView> moi(this);
    co_await charger();
    while (moi) {
        // L'attente s'arrête avec l'écran.
        co_await Annulation::attendre(this, periodeDeRelecture);
        if (!moi)
            co_return;
        // Asked again after each period: an inactive screen skips the reading but keeps waiting
        // for the next turn. Without a function, the list is read each time.
        if (!active || active())
            co_await charger();
    }
}

// ---- Le corps de la liste ----

QList<ResumeNote> NotesView::notesAffichees() const {
    QList<ResumeNote> notes;
    if (const VueNotes* vue = etat_.valeur(); vue && vue->notes)
        for (const auto& n : filtrer(*vue->notes, filtre_))
            if (!supprimees_.contains(n.id))
                notes.append(n);
    // The matches of the service are valid only for the text they answer. If "abc" is typed while
    // those of "ab" are held, only the local filter applies.
    const QString q = sansEspacesAuxBouts(filtre_);
    if (q.isEmpty() || q != qServeurRecherchee_)
        return notes;
    // Starting from the deleted ids lets a single test reject the deleted notes, those already
    // found in the page and the duplicates.
    QSet<QString> vues = supprimees_;
    for (const auto& n : notes)
        vues.insert(n.id);
    for (const auto& n : correspondancesServeur_)
        if (!vues.contains(n.id)) {
            vues.insert(n.id);
            notes.append(n);
        }
    // In a folder, the two sources are mixed by date, latest first, and the id settles equal dates
    // so the order stays the same between calls. Elsewhere the matches stay after the notes of the
    // page.
    if (dossierChoisi_)
        std::stable_sort(notes.begin(), notes.end(), [](const ResumeNote& a, const ResumeNote& b) {
            return a.updatedAt != b.updatedAt ? a.updatedAt > b.updatedAt : a.id < b.id;
        });
    return notes;
}

// Sub-pages unfold only in a page marked racines and without a search text; search results are
// shown flat.
bool NotesView::imbriquee() const {
    const VueNotes* vue = etat_.valeur();
    if (!vue || vue->racines != true)
        return false;
    return sansEspacesAuxBouts(filtre_).isEmpty();
}

QList<LigneRecentes> NotesView::lignesDeLaListe() const {
    return lignesRecentes(notesAffichees(), imbriquee() ? notesDepliees_ : QSet<QString>{}, sousPagesGardees());
}

QStringList NotesView::idsAffiches() const {
    QStringList ids;
    for (const auto& l : lignesDeLaListe())
        if (l.genre == LigneRecentes::Genre::note)
            ids.append(l.note.id);
    return ids;
}

void NotesView::basculerSousPages(const QString& id) {
    if (notesDepliees_.remove(id)) {
        emit change();
        return;
    }
    // Sub-pages read earlier show at once while a new reading runs. If it gives no result,
    // lireSousPages folds the note again.
    notesDepliees_.insert(id);
    emit change();
    lancerEnFond(lireSousPages(id));
}

QCoro::Task<> NotesView::lireSousPages(QString id) {
    QPointer<NotesView> moi(this);
    auto lu = co_await essayer(api_->sousPagesDeNote(this, id));
    if (!moi)
        co_return;
    if (lu)
        sousPagesLues_.insert(id, lu->notes.value_or(QList<ResumeNote>{}));
    else
        notesDepliees_.remove(id);
    emit change();
}

QString NotesView::texteVide() const {
    if (!filtre_.isEmpty())
        return QStringLiteral("Aucune note à ce nom.");
    if (!filtrePropriete_)
        return colonne().vide;
    return QStringLiteral("Aucune note avec ce filtre.");
}

// ---- Le clavier de la liste ----

bool NotesView::passerALaVoisine(int pas, std::optional<QString>* choisie) {
    // The result says whether the key was handled, not whether the selection moved: at the end of
    // the list it is true, and choisie is not written.
    if (!etat_.valeur())
        return false;
    const QStringList ids = idsAffiches();
    const auto retenu = idRetenu();
    const qsizetype i = retenu ? ids.indexOf(*retenu) : -1;
    QString cible;
    // With a, b, c and b selected, pas 1 asks for c and pas -1 for a; from c, pas 1 does nothing.
    // Without a selected note in the list, the first is taken, whatever the direction.
    if (i >= 0) {
        const qsizetype j = i + pas;
        if (j < 0 || j >= ids.size())
            return true;
        cible = ids[j];
    } else {
        if (ids.isEmpty())
            return true;
        cible = ids.front();
    }
    demander(cible);
    if (choisie)
        *choisie = cible;
    return true;
}

bool NotesView::demanderLaSuppression() {
    const auto retenu = idRetenu();
    if (!retenu || !etat_.valeur())
        return false;
    for (const auto& n : notesAffichees())
        if (n.id == *retenu) {
            // A note with partage set opens no deletion request, but the key still counts as
            // handled.
            if (!n.partage)
                poserASupprimer(n);
            return true;
        }
    return false;
}

bool NotesView::descendreDansLaNote() {
    const auto retenu = idRetenu();
    if (!retenu)
        return false;
    emit clavierALaNote();
    // The number grows with each request, so two requests in a row for the same note remain
    // distinct.
    demandeDeCurseur_ = DemandeDeCurseur{*retenu, ++demandesDeCurseur_};
    emit change();
    return true;
}

// ---- Créer, renommer, l'icône ----

QCoro::Task<> NotesView::creerNote(std::optional<QString> dans, bool confirme) {
    // Also set by creerDossier, so a note and a folder are not created at the same time.
    if (creation_)
        co_return;
    creation_ = CreationNotes::note;
    emit change();
    API::NouvelleNote nouvelle;
    nouvelle.title = QStringLiteral("Nouvelle note");
    nouvelle.text = QString();
    nouvelle.folderId = dans;
    if (confirme)
        nouvelle.confirme = true;
    QPointer<NotesView> moi(this);
    // La requête va à son terme même si l'écran part : la note existe alors.
    auto cree = co_await essayer(api_->creerNote(api_, std::move(nouvelle)));
    if (!moi)
        co_return;
    if (cree) {
        // The answer carries either the whole note, shown as it is, or only its id, in which case
        // ouvrir reads it.
        const QString id = cree->note ? cree->note->id : cree->id;
        titreAFocaliser_ = id;
        ouvertureParLaListe_.reset();
        demandeDeCurseur_.reset();
        if (cree->note) {
            ouverte_ = *cree->note;
            emit change();
        } else {
            co_await ouvrir(id);
            if (!moi)
                co_return;
        }
        // Launched apart so that creation_ is cleared without waiting for the list. moi and id are
        // parameters because a coroutine keeps its parameters, while captures would disappear with
        // the closure.
        lancerEnFond([](QPointer<NotesView> m, QString id) -> QCoro::Task<> {
            if (!m)
                co_return;
            co_await m->charger();
            if (m)
                co_await m->reveler(id);
        }(moi, id));
    } else if (!cree.annulee()) {
        // Only a first attempt refused by the service is examined for a question to confirm. Once
        // confirme is true, a refusal is shown as an error, and the question does not come back
        // endlessly.
        const auto servie = !confirme && cree.statut() > 0 ? ConfirmationServie::deRefus(cree.corps().value_or(QString()))
                                                          : std::nullopt;
        if (servie) {
            // The action repeats the same creation with confirme set to true; it may run after the
            // screen is gone, hence the test on moi.
            rangementAConfirmer_ = RangementAConfirmer{QUuid::createUuid().toString(QUuid::WithoutBraces), *servie,
                                                       [moi, dans] {
                                                           if (moi)
                                                               lancerEnFond(moi->creerNote(dans, true));
                                                       }};
        } else {
            toastDErreur(cree.texte().value_or(QString()));
        }
    }
    creation_.reset();
    emit change();
}

QCoro::Task<> NotesView::renommerLaNote(ResumeNote note) {
    const QString titre = sansEspacesAuxBouts(nouveauTitre_);
    // Cleared before the tests, so a title given up here is not found by the next request.
    nouveauTitre_.clear();
    if (titre.isEmpty() || titre == note.title)
        co_return;
    // La note ouverte et montrée : sa page prend le titre et l'enregistre. Tant que
    // la colonne l'attend encore, la page ne l'a pas prise : la liste l'envoie elle-même.
    if (ouverte_ && ouverte_->id == note.id && !enAttente(*ouverte_)) {
        CentreNotifications::defaut().poster(QStringLiteral("quorel.renommerNote"),
                                             {{QStringLiteral("objet"), note.id}, {QStringLiteral("titre"), titre}});
        co_return;
    }
    API::PatchNote patch;
    patch.title = titre;
    QPointer<NotesView> moi(this);
    auto fait = co_await essayer(api_->modifierNote(api_, note.id, patch, std::nullopt, false));
    if (!moi)
        co_return;
    if (!fait) {
        if (!fait.annulee())
            toastDErreur(fait.texte().value_or(QString()));
        co_return;
    }
    // The title was sent from here, so neither the list nor the open note has it yet: both are
    // read again.
    co_await charger();
    if (moi && ouverte_ && ouverte_->id == note.id)
        co_await ouvrir(note.id);
}

void NotesView::poserIcone(const std::optional<QString>& icone, const QString& id) {
    // This local hides the signal of the same name, hence this->change() at the end. Without a
    // real difference, nothing is emitted.
    bool change = false;
    if (const VueNotes* vue = etat_.valeur()) {
        VueNotes copie = *vue;
        if (copie.poserIcone(icone, id)) {
            poserEtat(Chargement<VueNotes>::pret(std::move(copie)));
            change = true;
        }
    }
    // The matches of the service are copies separate from the page, so they must be updated too.
    for (auto& n : correspondancesServeur_)
        if (n.id == id && n.icone != icone) {
            n.icone = icone;
            change = true;
        }
    if (change)
        emit this->change();
}

// ---- Supprimer ----

DossierASupprimer NotesView::demandeDeSuppression(const DossierListe& dossier) const {
    const VueNotes* vue = etat_.valeur();
    QSet<QString> arbre = vue ? vue->sousArbre(dossier.id) : QSet<QString>{dossier.id};
    qint64 vus = 0;
    if (vue && vue->notes)
        for (const auto& n : *vue->notes)
            if (!supprimees_.contains(n.id) && n.folderId && arbre.contains(*n.folderId))
                ++vus;
    // The number of notes seen is complete only if the page holds the whole list: nothing left to
    // load, no property filter and no chosen folder.
    const bool toutCharge = vue && vue->hasMore != true && !filtrePropriete_ && !dossierChoisi_;
    return DossierASupprimer{dossier.id, dossier.name, confirmationSuppressionDossier(dossier.name, vus, toutCharge)};
}

QCoro::Task<> NotesView::supprimer(ResumeNote note, bool descendance) {
    const QString id = note.id;
    // The row disappears before the answer, because the display leaves out these ids, while the
    // page itself stays as it is. After a refusal, removing the id is enough to bring the row
    // back.
    supprimees_.insert(id);
    ++numeroDeLecture_;
    NotesSupprimeesIci::ajouter(id);
    // Remembered before the two resets, so that a refused deletion can reopen the note, unless
    // another has been opened meanwhile.
    const bool etaitOuverte = (ouverte_ && ouverte_->id == id) || ouvertureEnCours_ == id;
    if (ouverte_ && ouverte_->id == id)
        ouverte_.reset();
    if (ouvertureEnCours_ == id)
        ouvertureEnCours_.reset();
    emit change();
    QPointer<NotesView> moi(this);
    // La requête appartient au client : elle va à son terme, l'écran parti.
    auto fait = co_await essayer(api_->supprimerNote(api_, id, descendance));
    if (!moi)
        co_return;
    if (fait) {
        oublier(id);
        if (note.sousPages.value_or(0) > 0)
            lancerEnFond(charger());
        // Raised again for the readings that started while the deletion was on its way.
        ++numeroDeLecture_;
        correspondancesServeur_.removeIf([&](const ResumeNote& n) { return n.id == id; });
        if (const VueNotes* vue = etat_.valeur()) {
            VueNotes copie = *vue;
            if (copie.notes) {
                const qint64 retirees = copie.notes->removeIf([&](const ResumeNote& n) { return n.id == id; });
                copie.total = std::max<qint64>(0, copie.total - retirees);
            }
            poserEtat(Chargement<VueNotes>::pret(std::move(copie)));
            emit change();
            lancerEnFond(charger());
        }
        co_return;
    }
    // The note was already gone: the outcome is that of a success, without an error message.
    if (fait.statut() == 404) {
        oublier(id);
        enterrer(id);
        co_return;
    }
    NotesSupprimeesIci::retirer(id);
    supprimees_.remove(id);
    emit change();
    if (!fait.annulee())
        toastDErreur(fait.texte().value_or(QString()));
    if (etaitOuverte && !ouverte_ && !ouvertureEnCours_)
        co_await ouvrir(id);
}

QCoro::Task<> NotesView::supprimer(DossierASupprimer dossier) {
    // Computed before the wait, because a reading can replace the folders meanwhile and the
    // subtree could no longer be found.
    const QSet<QString> arbre = etat_.valeur() ? etat_.valeur()->sousArbre(dossier.id) : QSet<QString>{dossier.id};
    QPointer<NotesView> moi(this);
    auto rendu = co_await essayer(api_->supprimerDossierNote(api_, dossier.id, dossier.demande.avecNotes));
    if (!moi)
        co_return;
    if (!rendu) {
        // A first request without the notes can be refused because the folder is full: a second
        // confirmation is then offered, with the sentence of the service. If avecNotes was already
        // set, the refusal is a plain error.
        if (rendu.statut() == 409 && !dossier.demande.avecNotes) {
            poserASupprimerDossier(DossierASupprimer{
                dossier.id, dossier.nom,
                confirmationDossierPlein(dossier.nom, APIError::phrase(rendu.corps().value_or(QString())))});
        } else if (!rendu.annulee()) {
            toastDErreur(rendu.texte().value_or(QString()));
        }
        co_return;
    }
    const auto dansLArbre = [&](const ResumeNote& n) { return n.folderId && arbre.contains(*n.folderId); };
    // Gathered before the removals, which would leave nothing to collect. A set, because the same
    // note can be both in the page and among the matches.
    QSet<QString> parties;
    if (const VueNotes* vue = etat_.valeur(); vue && vue->notes)
        for (const auto& n : *vue->notes)
            if (dansLArbre(n))
                parties.insert(n.id);
    for (const auto& n : correspondancesServeur_)
        if (dansLArbre(n))
            parties.insert(n.id);
    for (const auto& id : parties) {
        supprimees_.insert(id);
        NotesSupprimeesIci::ajouter(id);
    }
    correspondancesServeur_.removeIf(dansLArbre);
    ++numeroDeLecture_;
    if (const VueNotes* vue = etat_.valeur()) {
        VueNotes copie = *vue;
        if (copie.notes) {
            const qint64 retirees = copie.notes->removeIf(dansLArbre);
            copie.total = std::max<qint64>(0, copie.total - retirees);
        }
        poserEtat(Chargement<VueNotes>::pret(std::move(copie)));
    }
    for (const auto& id : parties) {
        if (ouverte_ && ouverte_->id == id)
            ouverte_.reset();
        CentreNotifications::defaut().poster(QStringLiteral("quorel.noteSupprimee"), {{QStringLiteral("objet"), id}});
    }
    // The chosen folder has gone with the subtree, so the list returns to all the notes.
    if (dossierChoisi_ && arbre.contains(*dossierChoisi_))
        choisirDossier(std::nullopt, true);
    poserLesDossiers(rendu->folders, rendu->paths);
    // La note ouverte était-elle dans le sous-arbre sans que la page la montre ?
    if (ouverte_) {
        const QString id = ouverte_->id;
        // The folder of the open note is unknown if the page does not hold it, so the service is
        // asked. Only a 404 closes the note; another failure leaves it open.
        auto lue = co_await essayer(api_->note(api_, id, std::nullopt));
        if (moi && !lue && lue.statut() == 404) {
            NotesSupprimeesIci::ajouter(id);
            oublier(id);
        }
    }
}

// Une liste absente de la réponse garde celle de la page : seule la relecture la refait.
void NotesView::poserLesDossiers(const std::optional<QList<DossierListe>>& dossiers,
                                 const std::optional<QList<CheminDossier>>& chemins) {
    // If the answer has neither list, nothing is replaced and only the reading at the end takes
    // place.
    if (const VueNotes* vue = etat_.valeur(); vue && (dossiers || chemins)) {
        VueNotes copie = *vue;
        if (dossiers)
            copie.folders = *dossiers;
        if (chemins)
            copie.paths = *chemins;
        // Une lecture partie avant cette réponse la déferait : celle que relance charger() la remplace.
        ++numeroDeLecture_;
        poserEtat(Chargement<VueNotes>::pret(std::move(copie)));
        verifierLeDossierChoisi();
        emit change();
    }
    lancerEnFond(charger());
}

// ---- La poignée de largeur ----

void NotesView::glisserLaPoignee(double translation) {
    // translation is measured from the start of the gesture, so it is added to the starting width.
    // From 300, moves of 10 then 20 give 320 within the limits, not 330.
    const double depart = largeurAuDepart_.value_or(largeurColonne_);
    if (!largeurAuDepart_)
        largeurAuDepart_ = depart;
    largeurColonne_ = std::clamp(depart + translation, largeurMin, largeurMax);
    emit change();
}

void NotesView::finirLeGlissement() {
    // The next gesture will start from the present width. The setting is written only here, not at
    // each move.
    largeurAuDepart_.reset();
    Defauts::standard().ecrire(cleLargeur, largeurColonne_);
}

// ---- Les mesures de la fenêtre ----

std::optional<double> NotesView::mesureApres(std::optional<double> ancienne, double nouvelle) {
    // NaN is set aside first, since no comparison with it holds. After 100, 100.4 is ignored and
    // 100.6 is taken. The gap is measured from the value kept, so small shifts end up counting
    // once they add up to more than 0.5.
    if (std::isnan(nouvelle))
        return ancienne;
    if (!ancienne || std::abs(*ancienne - nouvelle) > 0.5)
        return nouvelle;
    return ancienne;
}

namespace {

// Vrai quand la mesure a pris la nouvelle valeur.
bool retenirLaMesure(std::optional<double>& mesure, double nouvelle) {
    const auto apres = NotesView::mesureApres(mesure, nouvelle);
    if (apres == mesure)
        return false;
    mesure = apres;
    return true;
}

}  // namespace

void NotesView::mesurerLaPoignee(const QRectF& r) {
    if (retenirLaMesure(bordDuFilet_, r.center().x()))
        emit mesuresChangees();
}

void NotesView::mesurerLeFiletDesDossiers(const QRectF& r) {
    if (retenirLaMesure(bordDesDossiers_, r.center().x()))
        emit mesuresChangees();
}

void NotesView::mesurerLaBande(const QRectF& r) {
    if (retenirLaMesure(origineDeLaBande_, r.left()))
        emit mesuresChangees();
}

void NotesView::mesurerLesColonnes(double largeur) {
    // Sans seuil : chaque largeur de la rangée compte.
    if (largeurDesColonnes_ == largeur)
        return;
    largeurDesColonnes_ = largeur;
    emit mesuresChangees();
}

std::optional<double> NotesView::largeurDeLEnteteDesDossiers() const {
    // No width until both edges have been measured; after that, at least 0, even if the band
    // starts beyond the rule.
    if (!origineDeLaBande_ || !bordDesDossiers_)
        return std::nullopt;
    return std::max(0.0, *bordDesDossiers_ - *origineDeLaBande_ - ecartAuFilet);
}

// ---- Filtres et recherche du service ----

void NotesView::poserFiltre(QString f) {
    if (f == filtre_)
        return;
    filtre_ = std::move(f);
    // filtre_ must already hold the new text, because the search compares it with its own when the
    // answer arrives.
    demarrerRechercheServeur(filtre_);
    emit change();
}

QList<ResumeNote> NotesView::filtrer(const QList<ResumeNote>& notes, const QString& texte) {
    // The comparison ignores case but not accents: "  RÉ " becomes "ré", which "re" does not
    // match.
    const QString q = sansEspacesAuxBouts(texte).toLower();
    if (q.isEmpty())
        return notes;
    QList<ResumeNote> gardees;
    for (const auto& n : notes)
        if (n.title.toLower().contains(q) || n.extrait.value_or(QString()).toLower().contains(q))
            gardees.append(n);
    return gardees;
}

void NotesView::demarrerRechercheServeur(const QString& texte) {
    // Cancelled even when no new search follows, so that an older answer does not arrive under
    // another text.
    rechercheServeur_.annuler();
    const QString q = sansEspacesAuxBouts(texte);
    const VueNotes* vue = etat_.valeur();
    // The service is useful only if notes may be missing from the page. A chosen folder is enough,
    // since the search request names no folder and can find notes outside it.
    const bool utile = vue && (vue->hasMore == true || nombreDe(*vue) < vue->total || dossierChoisi_);
    if (q.isEmpty() || !utile) {
        // Read before clearing, so the signal goes out only if there was something to remove.
        const bool avant = !correspondancesServeur_.isEmpty() || !qServeurRecherchee_.isEmpty() || rechercheEnCours_;
        correspondancesServeur_.clear();
        qServeurRecherchee_.clear();
        rechercheServeurComplete_ = false;
        rechercheEnCours_ = false;
        if (avant)
            emit change();
        return;
    }
    QObject* jeton = rechercheServeur_.nouveau();
    lancerEnFond([](NotesView* v, QPointer<QObject> jeton, QString q, std::optional<FiltreDeNotes> filtre,
                    API* api) -> QCoro::Task<> {
        // Annulée (une autre frappe, l'écran parti) : l'attente s'arrête là.
        co_await Annulation::attendre(jeton, pauseDeRecherche);
        // v is a plain pointer: after each wait, jeton must be tested before v is used. A
        // keystroke during the pause cancels this search, so only the last text is sent.
        if (!jeton)
            co_return;
        v->rechercheEnCours_ = true;
        emit v->change();
        auto lu = co_await essayer(api->arbreNotes(jeton, 0, std::nullopt, filtre, std::nullopt, q, std::nullopt, false));
        if (!jeton)
            co_return;
        // The text can change without a new search, for instance when montrerLeDossier clears it
        // directly. The answer is then ignored and only the waiting state ends.
        if (!lu || sansEspacesAuxBouts(v->filtre_) != q || !FiltreDeNotes::memeListe(v->filtrePropriete_, filtre)) {
            v->rechercheEnCours_ = false;
            emit v->change();
            co_return;
        }
        v->retenirLesComptes(*lu);
        v->qServeurRecherchee_ = q;
        v->correspondancesServeur_ = lu->notes.value_or(QList<ResumeNote>{});
        v->rechercheServeurComplete_ = lu->hasMore != true;
        v->rechercheEnCours_ = false;
        emit v->change();
    }(this, jeton, q, filtrePropriete_, api_));
}

// True when the service has answered for exactly this text and has no further matches to give.
bool NotesView::filtreServiEnEntier() const {
    const QString q = sansEspacesAuxBouts(filtre_);
    return !q.isEmpty() && q == qServeurRecherchee_ && rechercheServeurComplete_;
}

void NotesView::appliquerFiltre(std::optional<FiltreDeNotes> nouveau) {
    if (FiltreDeNotes::memeListe(nouveau, filtrePropriete_))
        return;
    filtrePropriete_ = std::move(nouveau);
    // Setting a filter leaves the chosen folder; removing one keeps it.
    if (filtrePropriete_)
        dossierChoisi_.reset();
    if (const VueNotes* vue = etat_.valeur()) {
        // What the former filter left on the page goes before the list is emptied, otherwise the
        // empty page would pass for its answer.
        VueNotes copie = *vue;
        copie.filtre.reset();
        copie.partageesEcartees.reset();
        copie.partageesEcarteesPhrase.reset();
        poserEtat(Chargement<VueNotes>::pret(std::move(copie)));
        viderLaListe();
    } else {
        poserEtat(Chargement<VueNotes>::enCours());
    }
    emit change();
    lancerEnFond(charger());
}

void NotesView::ouvrirLaRecherche() {
    rechercheOuverte_ = true;
    emit change();
    emit champDeFiltreAFocaliser();
}

void NotesView::fermerLaRecherche() {
    rechercheOuverte_ = false;
    // With an empty filter, poserFiltre returns without a signal, so change is emitted afterwards
    // in any case.
    poserFiltre(QString());
    emit change();
}

void NotesView::poserDossiersMasques(bool masques) {
    dossiersMasques_ = masques;
    Defauts::standard().ecrire(cleDossiersMasques, masques);
    emit change();
}

QCoro::Task<> NotesView::rafraichirALaMain() {
    // Covers only the refresh asked by hand; background readings do not block it, and charger
    // joins them.
    if (rafraichissement_)
        co_return;
    rafraichissement_ = true;
    emit change();
    QPointer<NotesView> moi(this);
    co_await charger();
    if (!moi)
        co_return;
    rafraichissement_ = false;
    emit change();
}

std::optional<qint64> NotesView::compteDeLaColonne() const {
    // Sous un filtre, l'en-tête compte la liste filtrée : les notes montrées pour un texte,
    // le total servi pour une propriété.
    if (const VueNotes* page = etat_.valeur(); page && !listeEnCours_) {
        // The text comes before the property filter, and the number includes the matches of the
        // service.
        if (!sansEspacesAuxBouts(filtre_).isEmpty())
            return qint64(notesAffichees().size());
        if (filtrePropriete_ && page->filtre)
            return page->total;
    }
    // Without a filter, or while the list is being read, the number comes from the last counts
    // received, so it does not drop to 0 when the list is emptied.
    if (!comptes_)
        return std::nullopt;
    // Here a folder missing from the counts gives 0, unlike in its row.
    if (const auto selection = colonne().selection)
        return comptes_->dossiers.value(*selection, 0);
    return comptes_->toutes;
}

// ---- Les dossiers : créer, renommer ----

void NotesView::ouvrirNouveauDossier(std::optional<QString> parent) {
    if (creation_)
        return;
    parentDuDossier_ = std::move(parent);
    nomDuDossier_.clear();
    nouveauDossier_ = true;
    emit change();
}

QCoro::Task<> NotesView::creerDossier() {
    const QString nom = sansEspacesAuxBouts(nomDuDossier_);
    // Parent and name are taken and cleared before the tests, so an abandoned entry does not
    // affect the next one.
    const auto parent = std::exchange(parentDuDossier_, std::nullopt);
    nomDuDossier_.clear();
    if (nom.isEmpty() || creation_)
        co_return;
    creation_ = CreationNotes::dossier;
    emit change();
    QPointer<NotesView> moi(this);
    auto cree = co_await essayer(api_->creerDossierNote(api_, nom, parent));
    if (!moi)
        co_return;
    if (cree) {
        // Under a closed parent, the new folder would have no row.
        if (parent)
            ouverts_.insert(*parent);
        // The folders of the answer are put in place first, so that the column can find the new id
        // when it is chosen.
        poserLesDossiers(cree->folders, cree->paths);
        choisirDossier(cree->id, true);
        dossierADefiler_ = cree->id;
    } else if (!cree.annulee()) {
        toastDErreur(cree.texte().value_or(QString()));
    }
    creation_.reset();
    emit change();
}

QCoro::Task<> NotesView::renommer(CheminDossier chemin) {
    const QString nom = sansEspacesAuxBouts(nouveauNom_);
    nouveauNom_.clear();
    if (nom.isEmpty())
        co_return;
    QPointer<NotesView> moi(this);
    auto rendu = co_await essayer(api_->renommerDossierNote(api_, chemin.id, nom));
    if (!moi)
        co_return;
    if (rendu)
        poserLesDossiers(rendu->folders, rendu->paths);
    else if (!rendu.annulee())
        toastDErreur(rendu.texte().value_or(QString()));
}

void NotesView::demanderLeRenommage(const DossierListe& dossier) {
    nouveauNom_ = dossier.name;
    aRenommer_ = CheminDossier{dossier.id, dossier.path};
    emit change();
}

void NotesView::ouvrirLaRechercheDeDossiers() {
    rechercheDossiersOuverte_ = true;
    emit change();
    emit champDesDossiersAFocaliser();
}

void NotesView::fermerLaRechercheDeDossiers() {
    rechercheDossiersOuverte_ = false;
    filtreDossiers_.clear();
    emit change();
}

void NotesView::demanderLeRenommage(const ResumeNote& note) {
    nouveauTitre_ = note.title;
    aRenommerNote_ = note;
    emit change();
}

// ---- Déplacer ----

std::optional<NotesView::Charge> NotesView::lireLaCharge(const QString& texte) {
    // Leading colons are skipped, and the next one separates the kind from the id: "note:7" and
    // ":note:7" give the same result, and "note:a:b" gives the id "a:b". "note" and "note:" give
    // nothing.
    qsizetype debut = 0;
    while (debut < texte.size() && texte[debut] == u':')
        ++debut;
    const qsizetype deuxPoints = texte.indexOf(u':', debut);
    if (deuxPoints < 0)
        return std::nullopt;
    const QString id = texte.mid(deuxPoints + 1);
    if (id.isEmpty())
        return std::nullopt;
    return Charge{texte.mid(debut, deuxPoints - debut), id};
}

QCoro::Task<> NotesView::deposer(QString charge, std::optional<QString> dossier) {
    const auto lue = lireLaCharge(charge);
    if (!lue)
        co_return;
    if (lue->genre == u"note") {
        co_await deplacer(lue->id, dossier);
        co_return;
    }
    if (lue->genre != u"dossier")
        co_return;
    // Déposé dans son propre sous-arbre, il y ferait une boucle : rien n'est demandé.
    if (dossier) {
        // Without a target there is no subtree to fear, so the test is skipped. Without a page,
        // only the folder itself can be ruled out.
        const VueNotes* vue = etat_.valeur();
        const QSet<QString> arbre = vue ? vue->sousArbre(lue->id) : QSet<QString>{lue->id};
        if (*dossier == lue->id || arbre.contains(*dossier))
            co_return;
    }
    QPointer<NotesView> moi(this);
    auto rendu = co_await essayer(api_->deplacerDossierNote(api_, lue->id, dossier));
    if (!moi)
        co_return;
    if (rendu)
        poserLesDossiers(rendu->folders, rendu->paths);
    else if (!rendu.annulee())
        toastDErreur(rendu.texte().value_or(QString()));
}

QCoro::Task<> NotesView::deplacer(QString noteId, std::optional<QString> dossier) {
    QPointer<NotesView> moi(this);
    // The question of the service goes into rangementAConfirmer_ for the views to show. It can
    // come when the screen is already gone, hence the test on moi.
    std::function<void(RangementAConfirmer)> attente = [moi](RangementAConfirmer r) {
        if (!moi)
            return;
        moi->rangementAConfirmer_ = std::move(r);
        emit moi->change();
    };
    // Un appel qui rend sa tâche : la coroutine garde ses arguments, pas la fermeture.
    std::function<QCoro::Task<>(RangementRendu)> fin = [moi, noteId, dossier](RangementRendu rendu) {
        return apresLeRangement(moi, noteId, dossier, std::move(rendu));
    };
    co_await RangerNote::lancer(noteId, dossier, QPointer<API>(api_), attente, false, fin);
}

QCoro::Task<> NotesView::apresLeRangement(QPointer<NotesView> moi, QString noteId, std::optional<QString> dossier,
                                         RangementRendu rendu) {
    if (!moi)
        co_return;
    const VueNotes* vue = moi->etat_.valeur();
    if (!vue)
        co_return;
    VueNotes copie = *vue;
    if (rendu.folders)
        copie.folders = *rendu.folders;
    if (rendu.paths)
        copie.paths = *rendu.paths;
    if (copie.notes) {
        for (auto& n : *copie.notes)
            if (n.id == noteId) {
                // The note returned by the service comes first, since a move can also change its
                // sharing and its project. Without it, only the folder asked for is known.
                if (rendu.note) {
                    n.folderId = rendu.note->folderId;
                    n.partagee = rendu.note->partagee;
                    n.projectId = rendu.note->projet ? std::optional(rendu.note->projet->id) : std::nullopt;
                } else {
                    n.folderId = dossier;
                }
            }
        // In the list of a folder, a note that went elsewhere disappears and lowers the total; in
        // the list of all the notes it stays, with its new folder.
        if (const auto choisi = moi->dossierChoisi_) {
            const qint64 retirees =
                copie.notes->removeIf([&](const ResumeNote& n) { return n.id == noteId && n.folderId != choisi; });
            copie.total = std::max<qint64>(0, copie.total - retirees);
        }
    }
    // A reading that began before the move would put the note back in its former folder; its
    // answer is discarded, and the charger below starts another.
    ++moi->numeroDeLecture_;
    moi->poserEtat(Chargement<VueNotes>::pret(std::move(copie)));
    emit moi->change();
    lancerEnFond(moi->charger());
}
