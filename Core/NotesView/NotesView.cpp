#include "Core/NotesView/NotesView.h"

#include "Core/API/API.h"
#include "Core/Apparence/Toasts.h"
#include "Core/Defauts.h"
#include "Core/Issue.h"
#include "Core/Notifications.h"

#include <QtCore/QPointer>

#include <qcoro/qcorosignal.h>

#include <algorithm>

namespace {

void toastDErreur(const QString& texte) {
    Toasts::Message m;
    m.texte = texte;
    m.nature = Toasts::Nature::erreur;
    Toasts::partage().poser(std::move(m));
}

qint64 nombreDe(const VueNotes& page) {
    return page.notes ? page.notes->size() : 0;
}

}  // namespace

NotesView::NotesView(API* api, QObject* parent) : QObject(parent), api_(api) {
    auto& defauts = Defauts::standard();
    std::optional<double> largeur;
    if (const auto v = defauts.valeur(cleLargeur)) {
        bool ok = false;
        const double d = v->toDouble(&ok);
        if (ok)
            largeur = d;
    }
    largeurColonne_ = largeurLue(largeur);
    dossiersMasques_ = defauts.booleen(cleDossiersMasques, false);
}

double NotesView::largeurLue(std::optional<double> stockee) {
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
    if (!ouverts_.remove(dossier))
        ouverts_.insert(dossier);
    emit change();
}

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
    return dossier.name;
}

void NotesView::poserFiltreDossiers(QString f) {
    filtreDossiers_ = std::move(f);
    emit change();
}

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
    const QSet<QString> parents = parentsServis(page->folders);
    for (const auto& d : montres) {
        RangeeDeDossiers r;
        r.genre = Genre::dossier;
        r.dossier = d;
        r.actif = dossierChoisi_ == d.id;
        r.replie = !trouves && !ouverts_.contains(d.id);
        r.aDesEnfants = parents.contains(d.id);
        if (comptes_ && comptes_->dossiers.contains(d.id))
            r.compte = comptes_->dossiers.value(d.id);
        rangees.append(r);
    }
    if (trouves && trouves->isEmpty()) {
        RangeeDeDossiers aucun;
        aucun.genre = Genre::aucun;
        rangees.append(aucun);
    }
    return rangees;
}

// ---- La liste ----

QCoro::Task<> NotesView::charger() {
    if (relectureEnVol_) {
        relectureARefaire_ = true;
        co_await qCoro(this, &NotesView::relectureFinie);
        co_return;
    }
    relectureEnVol_ = true;
    // La lecture n'appartient à aucun appelant : l'annuler ne l'arrête pas.
    lancerEnFond(relireTant());
    if (relectureEnVol_)
        co_await qCoro(this, &NotesView::relectureFinie);
}

QCoro::Task<> NotesView::relireTant() {
    QPointer<NotesView> moi(this);
    relectureARefaire_ = false;
    co_await lireLaListe();
    while (moi && relectureARefaire_) {
        relectureARefaire_ = false;
        co_await lireLaListe();
    }
    if (!moi)
        co_return;
    relectureEnVol_ = false;
    emit relectureFinie();
}

bool NotesView::memeListeQue(const VueNotes& page, const std::optional<FiltreDeNotes>& filtre,
                             const std::optional<QString>& dossier) const {
    return FiltreDeNotes::memeListe(page.filtre, filtre) && page.dossier == dossier;
}

QCoro::Task<> NotesView::lireLaListe() {
    const int numero = ++numeroDeLecture_;
    const auto filtre = filtrePropriete_;
    const auto dossier = dossierChoisi_;
    qint64 charges = 0;
    QSet<QString> dejaLues;
    if (const VueNotes* montree = etat_.valeur(); montree && memeListeQue(*montree, filtre, dossier)) {
        charges = nombreDe(*montree);
        if (montree->notes)
            for (const auto& n : *montree->notes)
                dejaLues.insert(n.id);
    }
    auto lu = co_await essayer(relire(planDeRelecture(charges, pageDeLecture, maxParRequete), filtre, dossier));
    if (lu.annulee())
        co_return;
    if (numeroDeLecture_ != numero)
        co_return;
    if (!lu) {
        bool toast = false;
        etat_ = etat_.apresEchec(lu.texte().value_or(QString()), &toast);
        if (toast)
            toastDErreur(lu.texte().value_or(QString()));
        listeEnCours_ = false;
        emit change();
        co_return;
    }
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
        QList<ResumeNote> ajoutees;
        for (const auto& n : *montree->notes)
            if (!dejaLues.contains(n.id) && !servies.contains(n.id))
                ajoutees.append(n);
        if (!ajoutees.isEmpty()) {
            QList<ResumeNote> notes = reponse.notes.value_or(QList<ResumeNote>{});
            notes.append(ajoutees);
            reponse.notes = std::move(notes);
            reponse.hasMore = montree->hasMore;
        }
    }
    etat_ = Chargement<VueNotes>::pret(reponse);
    listeEnCours_ = false;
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
    verifierLeDossierChoisi();
    emit change();
}

QCoro::Task<VueNotes> NotesView::relire(QList<RequeteDeRelecture> plan, std::optional<FiltreDeNotes> filtre,
                                        std::optional<QString> dossier) {
    // Les requêtes partent ensemble ; leur propriétaire commun les arrête toutes
    // dès que l'une échoue.
    // Enfant de l'écran : il part avec lui, et ses requêtes avec.
    QPointer<QObject> groupe = new QObject(this);
    std::vector<QCoro::Task<VueNotes>> taches;
    taches.reserve(plan.size());
    for (const auto& r : plan)
        taches.push_back(
            api_->arbreNotes(groupe, r.offset, r.limit, filtre, std::nullopt, std::nullopt, dossier, true));
    QList<VueNotes> pages;
    std::optional<Issue<VueNotes>> echec;
    for (auto& t : taches) {
        auto lu = co_await essayer(std::move(t));
        if (echec)
            continue;
        if (!lu) {
            echec = std::move(lu);
            delete groupe.data();
            continue;
        }
        pages.append(std::move(*lu));
    }
    delete groupe.data();
    if (echec)
        echec->relancer();
    VueNotes jointe = assemblerRelecture(pages);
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
    if (!montree || montree->hasMore != true || suiteEnCours_)
        co_return;
    const qint64 n = nombreDe(*montree);
    const auto filtre = filtrePropriete_;
    const auto dossier = dossierChoisi_;
    suiteEnCours_ = true;
    emit change();
    QPointer<NotesView> moi(this);
    auto lu =
        co_await essayer(api_->arbreNotes(this, n, std::nullopt, filtre, std::nullopt, std::nullopt, dossier, true));
    if (lu.annulee() || !moi)
        co_return;
    if (lu) {
        const VueNotes& suite = *lu;
        const VueNotes* courante = etat_.valeur();
        if (courante && FiltreDeNotes::memeListe(filtrePropriete_, filtre) && dossierChoisi_ == dossier &&
            memeListeQue(*courante, suite.filtre, suite.dossier)) {
            VueNotes nouvelle = suite;
            nouvelle.comptes = courante->comptes;
            QList<ResumeNote> notes = courante->notes.value_or(QList<ResumeNote>{});
            QSet<QString> deja;
            for (const auto& x : notes)
                deja.insert(x.id);
            if (suite.notes)
                for (const auto& x : *suite.notes)
                    if (!deja.contains(x.id))
                        notes.append(x);
            nouvelle.notes = std::move(notes);
            etat_ = Chargement<VueNotes>::pret(std::move(nouvelle));
        }
    } else {
        toastDErreur(lu.texte().value_or(QString()));
    }
    suiteEnCours_ = false;
    emit change();
}

void NotesView::choisirDossier(std::optional<QString> dossier, bool relire) {
    if (dossierChoisi_ == dossier)
        return;
    dossierChoisi_ = std::move(dossier);
    viderLaListe();
    emit change();
    if (relire)
        lancerEnFond(charger());
}

void NotesView::viderLaListe() {
    if (const VueNotes* page = etat_.valeur()) {
        VueNotes vide = *page;
        vide.notes = QList<ResumeNote>{};
        vide.hasMore = false;
        vide.total = 0;
        etat_ = Chargement<VueNotes>::pret(std::move(vide));
        listeEnCours_ = true;
    }
    correspondancesServeur_.clear();
    qServeurRecherchee_.clear();
    rechercheServeurComplete_ = false;
}

void NotesView::retenirLesComptes(const VueNotes& page) {
    if (page.comptes && page.comptes != comptes_)
        comptes_ = page.comptes;
}

void NotesView::verifierLeDossierChoisi() {
    if (dossierChoisi_ && etat_.valeur() && !colonne().selection)
        choisirDossier(std::nullopt, true);
}

VueDeColonne NotesView::colonne() const {
    return colonneDeNotes(dossierChoisi_, dossiers(), filtre_);
}

void NotesView::deduire(const std::function<void(VueNotes&)>& changement) {
    const VueNotes* page = etat_.valeur();
    if (!page)
        return;
    VueNotes copie = *page;
    changement(copie);
    etat_ = Chargement<VueNotes>::pret(std::move(copie));
    emit change();
    lancerEnFond(charger());
}

void NotesView::enterrer(const QString& id) {
    supprimees_.insert(id);
    correspondancesServeur_.removeIf([&](const ResumeNote& n) { return n.id == id; });
    if (const VueNotes* page = etat_.valeur(); page && page->notes) {
        VueNotes copie = *page;
        const qint64 retirees = copie.notes->removeIf([&](const ResumeNote& n) { return n.id == id; });
        if (retirees > 0) {
            copie.total = std::max<qint64>(0, copie.total - retirees);
            etat_ = Chargement<VueNotes>::pret(std::move(copie));
        }
    }
    emit change();
}

void NotesView::oublier(const QString& id) {
    if (ouverte_ && ouverte_->id == id)
        ouverte_.reset();
    CentreNotifications::defaut().poster(QStringLiteral("quorel.noteSupprimee"), {{QStringLiteral("objet"), id}});
    emit change();
}
