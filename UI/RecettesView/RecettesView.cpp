/*
 * Lays out the recipes page and carries out its three actions: launching, editing and creating.
 * The page has two create buttons, one in the header and one floating over the list, and presenter
 * shows one or the other as the Chrome values change. Launching leaves the recipe in the session
 * before a new discussion opens. Editing and creating are coroutines, so what follows a wait must
 * allow for the page having been destroyed.
 */
#include "UI/RecettesView/RecettesView.h"

#include "Core/ListeDeRecettes/ListeDeRecettes.h"
#include "Core/Modeles/RecetteEnAttente/RecetteEnAttente.h"
#include "Core/Session/Session.h"
#include "UI/BarreBasseNote/ListeDeRecettes.h"
#include "UI/BarreBasseNote/Recettes.h"
#include "UI/Cadres/Chrome.h"
#include "UI/Cadres/CommandesFlottantes.h"
#include "UI/Cadres/EnteteEcran.h"
#include "UI/Cadres/PileDeNavigation.h"
#include "UI/Composants/Lavis.h"
#include "UI/Racine/EcransDeDestination.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

RecettesView::RecettesView(Session& session, QWidget* parent) : QWidget(parent), session_(&session) {
    setObjectName(QStringLiteral("recettes"));
    setAccessibleName(QStringLiteral("Recettes"));
    auto* cadre = new QVBoxLayout(this);
    cadre->setContentsMargins(0, 0, 0, 0);
    auto* fond = new FondDePage(this);
    cadre->addWidget(fond);
    auto* pile = new QVBoxLayout(fond);
    pile->setContentsMargins(0, 0, 0, 0);
    pile->setSpacing(0);

    QPointer<RecettesView> moi(this);
    // Shared by both buttons and by the list. The returned task is dropped, which does not stop
    // the work: a QCoro task starts at once and runs on without its handle.
    const auto creerDepuis = [moi] {
        if (moi)
            moi->creer();
    };
    // Dans la colonne de détail : la commande de la barre de la fenêtre.
    auto* actions = new QWidget;
    auto* rangee = new QHBoxLayout(actions);
    rangee->setContentsMargins(0, 0, 0, 0);
    dansLaBarre_ = new BoutonFlottant(QStringLiteral("Créer une recette"), Picto::plus, creerDepuis, actions);
    Chrome::poser(dansLaBarre_, &Chrome::Poses::commandeDansLaBarre, true);
    rangee->addWidget(dansLaBarre_);
    entete_ = new EnteteEcran(QStringLiteral("Recettes"), {}, kAide, std::nullopt, nullptr, std::nullopt, nullptr,
                              std::nullopt, std::nullopt, std::nullopt, actions, fond);
    pile->addWidget(entete_);

    ListeDeRecettesModele::Reglages reglages;
    reglages.enTeteDePage = true;
    reglages.lancer = [moi](const RecetteVue& r) {
        if (moi)
            moi->lancer(r);
    };
    reglages.modifier = [moi](const RecetteVue& r) {
        if (moi)
            moi->modifier(r);
    };
    reglages.creer = creerDepuis;
    corps_ = new QWidget(fond);
    auto* colonne = new QVBoxLayout(corps_);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(0);
    auto* marges = new QWidget(corps_);
    auto* m = new QVBoxLayout(marges);
    m->setContentsMargins(20, 12, 20, 0);
    liste_ = new BarreBasseNote::ListeDeRecettes(new ListeDeRecettesModele(&session.api(), std::move(reglages)),
                                                 marges);
    m->addWidget(liste_);
    colonne->addWidget(largeurLisible(marges, 768, corps_), 1);
    // Hors de la colonne de détail, une bande libre sous la liste : la commande
    // qui flotte laisse les dernières rangées à portée.
    reserve_ = new QWidget(corps_);
    reserve_->setFixedHeight(kReserveBasse);
    colonne->addWidget(reserve_);
    pile->addWidget(corps_, 1);

    flottant_ = new BoutonFlottant(QStringLiteral("Créer une recette"), Picto::plus, creerDepuis);
    commande_ = new CommandeSeule(flottant_, corps_);
    // The floating command is placed by hand and not by a layout, so the page watches corps_ for
    // size changes to move it.
    corps_->installEventFilter(this);
    // Sets a coherent state before the first Chrome values are followed.
    presenter(false);
    Chrome::suivre(this, [this](const Chrome::Valeurs& v) { presenter(v.colonneDeDetail); });
}

void RecettesView::presenter(bool enDetail) {
    enDetail_ = enDetail;
    dansLaBarre_->setVisible(enDetail);
    commande_->setVisible(!enDetail);
    reserve_->setVisible(!enDetail);
    // Must come after the visibility changes, because placement is skipped while the command is
    // hidden.
    placerLaCommande();
}

void RecettesView::placerLaCommande() {
    if (commande_->isHidden())
        return;
    const int h = commande_->sizeHint().height();
    const QRect r = corps_->rect();
    // The same 768 limit as the list, so the command lines up with it. A body 1000 wide gives a
    // width of 768 at x 116; a body 500 wide gives the full 500 at x 0.
    const int l = std::min(r.width(), 768);
    // QRect::bottom() is the last row inside the rectangle, so the 1 added here makes the command
    // end flush with the body.
    commande_->setGeometry(r.x() + (r.width() - l) / 2, r.bottom() + 1 - h, l, h);
    commande_->raise();
}

bool RecettesView::eventFilter(QObject* objet, QEvent* e) {
    if (objet == corps_ && e->type() == QEvent::Resize)
        placerLaCommande();
    // The event is passed on, so corps_ still handles its own resize.
    return QWidget::eventFilter(objet, e);
}

BoutonFlottant* RecettesView::commandeMontree() const {
    return enDetail_ ? dansLaBarre_ : flottant_;
}

void RecettesView::lancer(const RecetteVue& recette) {
    if (!session_)
        return;
    // La discussion qui s'ouvre prend la recette dans la session.
    session_->definirRecetteADeposer(RecetteEnAttente{recette.id, recette.libelle, recette.ecrit});
    const Chrome::Valeurs v = Chrome::valeurs(this);
    if (v.ouvrirFil) {
        v.ouvrirFil(FilAOuvrir::nouveau(std::nullopt));
        return;
    }
    // Sans action pour l'ouvrir, la nouvelle discussion se pousse sur la page.
    if (!PileDeNavigation::de(this))
        return;
    QWidget* fil =
        EcransDeDestination::ecran(DestinationLaterale::de(DestinationLaterale::Cas::nouvelleConversation), *session_, {});
    // Held by a QPointer, so discussionPoussee returns null once that screen is destroyed.
    poussee_ = fil;
    Navigation::pousser(this, fil);
}

// The window's own action comes first. Without it, sansAction decides whether the note is opened
// through BarreBasseNote or left closed.
void RecettesView::ouvrirNote(const QString& id, bool sansAction) {
    const Chrome::Valeurs v = Chrome::valeurs(this);
    if (v.ouvrirNote)
        v.ouvrirNote(id);
    else if (sansAction)
        BarreBasseNote::ouvrirLaNote({}, id);
}

// The recipe is taken by value because the coroutine can suspend, and a reference to the caller's
// object might not last until it resumes.
QCoro::Task<bool> RecettesView::modifier(RecetteVue recette) {
    if (!session_)
        co_return false;
    QPointer<RecettesView> moi(this);
    // Sans action pour l'ouvrir, la note modifiée s'ouvre par la notification.
    std::function<void(const QString&)> ouvrir = [moi](const QString& id) {
        if (moi)
            moi->ouvrirNote(id, true);
        else
            BarreBasseNote::ouvrirLaNote({}, id);
    };
    QCoro::Task<bool> tache =
        BarreBasseNote::modifierUneRecette(session_->api(), &session_->api(), std::move(recette), std::move(ouvrir));
    co_return co_await std::move(tache);
}

QCoro::Task<> RecettesView::creer() {
    // creation_ stays true during the wait, so a second press does not create a second recipe.
    if (creation_ || !session_)
        co_return;
    creation_ = true;
    QPointer<RecettesView> moi(this);
    QPointer<Session> s = session_;
    const std::optional<QString> id = co_await BarreBasseNote::creerUneRecette(s->api(), &s->api());
    // Tested before any member is touched, since the page may have been destroyed during the wait.
    if (!moi)
        co_return;
    creation_ = false;
    // Sans action pour l'ouvrir, la recette créée ne s'ouvre pas.
    if (id)
        ouvrirNote(*id, false);
}
