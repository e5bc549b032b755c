/*
 * Keeps a recipe list in step with a key made of the filter and the search text. A key change on a
 * started list goes through demarrer(), chargerApres() and charger(), and montrer() installs the
 * answer and emits change(). Answers can arrive out of order, so lectures_ numbers the reads and
 * an outdated one is dropped. Enter pressed before the matching view is shown is kept in
 * soumettreA_ and replayed by montrer(). Notifications also trigger a read, whether or not the
 * list is started.
 */
#include "Core/ListeDeRecettes/ListeDeRecettes.h"

#include "Core/API/API.h"
#include "Core/API/Familles/RecettesDeNote.h"
#include "Core/Annulation.h"
#include "Core/Issue.h"
#include "Core/ListeDeRecettes/GestesDeRecette.h"
#include "Core/Modeles/Texte/Caracteres.h"
#include "Core/Notifications.h"

namespace Filtres {

QString brut(FiltreDeRecettes f) {
    switch (f) {
        case FiltreDeRecettes::toutes:
            return QStringLiteral("toutes");
        case FiltreDeRecettes::avant:
            return QStringLiteral("avant");
        case FiltreDeRecettes::pendant:
            return QStringLiteral("pendant");
        case FiltreDeRecettes::apres:
            return QStringLiteral("apres");
        case FiltreDeRecettes::perso:
            return QStringLiteral("perso");
    }
    // Reached only by a value outside the enumeration.
    return {};
}

std::optional<FiltreDeRecettes> depuisBrut(const QString& texte) {
    // Searching through brut() keeps the two directions in agreement; the match is case-sensitive,
    // and unknown text gives nullopt.
    for (FiltreDeRecettes f : tous)
        if (brut(f) == texte)
            return f;
    return std::nullopt;
}

QString libelle(FiltreDeRecettes f) {
    switch (f) {
        case FiltreDeRecettes::toutes:
            return QStringLiteral("Toutes");
        case FiltreDeRecettes::avant:
            return QStringLiteral("Avant");
        case FiltreDeRecettes::pendant:
            return QStringLiteral("Pendant");
        case FiltreDeRecettes::apres:
            return QStringLiteral("Après");
        case FiltreDeRecettes::perso:
            return QStringLiteral("Mes recettes");
    }
    return {};
}

std::optional<QString> moment(FiltreDeRecettes f) {
    // "toutes" sends no moment at all, while "perso" is sent like the three real moments.
    if (f == FiltreDeRecettes::toutes)
        return std::nullopt;
    return brut(f);
}

}  // namespace Filtres

ListeDeRecettesModele::ListeDeRecettesModele(API* api, Reglages reglages, QObject* parent)
    : QObject(parent),
      api_(api),
      reglages_(std::move(reglages)),
      recherche_(reglages_.recherche),
      lecture_(new Annulation::Remplacable(this)) {
    CentreNotifications::defaut().observer(RecettesDeNote::quorelRecettesChangees, this,
                                           [this](const QVariantMap& infos) { recevoir(infos); });
}

API* ListeDeRecettesModele::api() const {
    return api_;
}

ListeDeRecettesModele::~ListeDeRecettesModele() {
    // Deleted here while the model's members still exist; left to ~QObject, it would go after
    // them. A deleted child leaves its parent's list, so it isn't deleted twice.
    delete lecture_;
}

QString ListeDeRecettesModele::cle() const {
    // Filter "avant" with search "citron" gives "avant|citron". The search isn't trimmed, so an
    // added space makes a new key.
    return Filtres::brut(filtre_) + u'|' + recherche_;
}

std::optional<QString> ListeDeRecettesModele::ancre() const {
    if (!reglages_.noteId)
        return std::nullopt;
    return QStringLiteral("note:") + *reglages_.noteId;
}

QList<RecetteVue> ListeDeRecettesModele::recettes() const {
    const VueRecettes* vue = etat_.valeur();
    return vue ? vue->toutes() : QList<RecetteVue>{};
}

std::optional<RecetteVue> ListeDeRecettesModele::ligneActive() const {
    if (!active_)
        return std::nullopt;
    for (const RecetteVue& r : recettes())
        if (r.id == *active_)
            return r;
    return std::nullopt;
}

std::optional<QString> ListeDeRecettesModele::raison(const RecetteVue& r) const {
    return reglages_.grisee ? reglages_.grisee(r) : std::nullopt;
}

void ListeDeRecettesModele::demarrer() {
    demarre_ = true;
    // The calm delay applies only when a view is already shown; from the loading or failed state
    // the read starts at once.
    chargerApres(lecture_->nouveau(), etat_.cas() == Chargement<VueRecettes>::Cas::pret);
}

void ListeDeRecettesModele::arreter() {
    demarre_ = false;
    // Une Entrée en attente de sa réponse ne vaut plus à la prochaine arrivée.
    soumettreA_.reset();
    lecture_->annuler();
}

void ListeDeRecettesModele::definirRecherche(const QString& texte) {
    if (texte == recherche_)
        return;
    recherche_ = texte;
    // A waiting Enter was meant for the previous key, so it is forgotten before listeners hear of
    // the change.
    soumettreA_.reset();
    emit change();
    if (demarre_)
        demarrer();
}

void ListeDeRecettesModele::definirFiltre(FiltreDeRecettes filtre) {
    if (filtre == filtre_)
        return;
    filtre_ = filtre;
    soumettreA_.reset();
    emit change();
    if (demarre_)
        demarrer();
}

void ListeDeRecettesModele::definirActive(std::optional<QString> id) {
    if (id == active_)
        return;
    active_ = std::move(id);
    emit change();
}

QCoro::Task<> ListeDeRecettesModele::chargerApres(QObject* proprietaire, bool calme) {
    // The owner may be destroyed during the wait, so it is tracked and checked again before being
    // handed to charger().
    QPointer<QObject> p(proprietaire);
    if (calme) {
        const auto attente = co_await essayer(Annulation::attendre(proprietaire, kCalmeMs));
        if (!attente || !p)
            co_return;
    }
    co_await charger(proprietaire);
}

QCoro::Task<> ListeDeRecettesModele::charger(QObject* proprietaire) {
    if (!api_)
        co_return;
    // The model can be destroyed while the request is pending. After the wait, moi is tested
    // first, so no member is read through a dead object.
    QPointer<ListeDeRecettesModele> moi(this);
    const bool pourChoisir = reglages_.pourChoisir;
    // Seule la dernière lecture partie, pour la clé encore courante, est montrée.
    const quint64 numero = ++lectures_;
    const QString cleDemandee = cle();
    auto vue = co_await essayer(
        api_->recettes(proprietaire ? proprietaire : this, ancre(), recherche_, Filtres::moment(filtre_)));
    if (!moi || vue.annulee() || numero != moi->lectures_ || cleDemandee != moi->cle())
        co_return;
    if (!vue) {
        // Une vue montrée reste ; rien n'est dit.
        if (etat_.cas() != Chargement<VueRecettes>::Cas::pret) {
            // Only a list with nothing to show turns into a failure; the message replaces the
            // loading state.
            etat_ = Chargement<VueRecettes>::echec(messageDEchec);
            emit change();
        }
        co_return;
    }
    montrer(pourChoisir ? vue->pourChoisir() : *vue, cleDemandee);
}

void ListeDeRecettesModele::montrer(const VueRecettes& vue, QString cle) {
    etat_ = Chargement<VueRecettes>::pret(vue);
    cleMontree_ = std::move(cle);
    // ligneActive() searches etat_, so the new view must be installed first. An active id missing
    // from it is cleared; one still present keeps its selection across reloads.
    if (active_ && !ligneActive())
        active_.reset();
    emit change();
    // Entrée pressée avant cette réponse : elle vaut pour ses recettes.
    if (soumettreA_ && *soumettreA_ == *cleMontree_) {
        // Cleared before soumettre(), whose callbacks may come back into the model, so one key
        // press is replayed once.
        soumettreA_.reset();
        soumettre();
    }
}

QCoro::Task<> ListeDeRecettesModele::revenir(RecetteVue r) {
    if (!api_)
        co_return;
    QPointer<ListeDeRecettesModele> moi(this);
    auto vue = co_await GestesDeRecette::revenir(this, std::move(r), ancre(), *api_);
    if (!moi || !vue)
        co_return;
    // The view returned by the withdrawal was requested without filter or search, so it can be
    // shown directly only when neither is in use. A search made only of blanks counts as none.
    if (filtre_ != FiltreDeRecettes::toutes || !Caracteres::sansBlancsNiFinsDeLigne(recherche_).isEmpty()) {
        co_await charger();
        co_return;
    }
    // Une lecture partie avant ne remplace pas cette vue.
    ++lectures_;
    montrer(reglages_.pourChoisir ? vue->pourChoisir() : *vue, cle());
}

void ListeDeRecettesModele::recevoir(const QVariantMap& infos) {
    const QString propre = RecettesDeNote::normaliser(ancre()).value_or(QString());
    const auto cle = infos.value(QStringLiteral("cle"));
    // La vue de sa propre ancre arrive avec la notification : rien à relire.
    if (infos.contains(QStringLiteral("vue")) && cle.typeId() == QMetaType::QString && cle.toString() == propre)
        return;
    // Without an owner argument the request belongs to the model rather than to lecture_, and it
    // starts without the calm delay.
    charger();
}

bool ListeDeRecettesModele::deplacer(int pas) {
    const QList<RecetteVue> liste = recettes();
    if (liste.isEmpty())
        return false;
    qsizetype i = -1;
    if (active_)
        for (qsizetype k = 0; k < liste.size(); ++k)
            if (liste[k].id == *active_) {
                i = k;
                break;
            }
    const qsizetype dernier = liste.size() - 1;
    // With five rows and row 4 active, a step of +1 is clamped back to 4, so the selection doesn't
    // wrap. With no active row, or one not found, +1 selects row 0 and -1 selects row 4.
    const qsizetype rang = i >= 0 ? std::clamp<qsizetype>(i + pas, 0, dernier) : (pas >= 1 ? 0 : dernier);
    definirActive(liste[rang].id);
    return true;
}

void ListeDeRecettesModele::soumettre() {
    // Before the first view cleMontree_ is empty and differs from every key, so Enter is deferred
    // then too.
    if (cleMontree_ != cle()) {
        soumettreA_ = cle();
        return;
    }
    // An active row is taken even when greyed: choisir() then refuses it, and no other recipe is
    // launched in its place. The search for the first usable row happens only without an active
    // one.
    std::optional<RecetteVue> cible = ligneActive();
    if (!cible)
        for (const RecetteVue& r : recettes())
            if (!raison(r)) {
                cible = r;
                break;
            }
    if (cible)
        choisir(*cible);
}

void ListeDeRecettesModele::modifierActive() {
    if (reglages_.pourChoisir)
        return;
    const auto r = ligneActive();
    // A recipe that can only be copied also goes to the modify callback.
    if (r && (r->modifiable || r->copiable) && reglages_.modifier)
        reglages_.modifier(*r);
}

void ListeDeRecettesModele::choisir(const RecetteVue& r) {
    // Tested before the greyed reason, so a recipe still to be written opens for editing even
    // where it couldn't be launched.
    if (r.aEcrire) {
        if (reglages_.modifier)
            reglages_.modifier(r);
        return;
    }
    if (raison(r))
        return;
    if (reglages_.lancer)
        reglages_.lancer(r);
}
