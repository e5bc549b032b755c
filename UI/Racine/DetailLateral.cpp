/*
 * Builds, swaps and gives back the single navigation stack held by a column widget. montrer and
 * adopter end the same way: a new PileDeNavigation around the screen goes into the layout, then
 * the old stack is deleted. They share identite_, montre_ and pieces_, which montrer compares on
 * its next call to decide whether there is anything to rebuild.
 */
#include "DetailLateral.h"

#include "EcransDeDestination.h"

#include "Core/Session/Session.h"
#include "UI/Cadres/Chrome.h"
#include "UI/Cadres/PileDeNavigation.h"

#include <QtWidgets/QVBoxLayout>

using Cas = DestinationLaterale::Cas;

DetailLateral::DetailLateral(Session& session, QWidget* parent) : QWidget(parent), session_(&session) {
    setObjectName(QStringLiteral("detail"));
    porte_ = new QVBoxLayout(this);
    porte_->setContentsMargins(0, 0, 0, 0);
    porte_->setSpacing(0);
    Chrome::poser(this, &Chrome::Poses::colonneDeDetail, true);
}

std::pair<DestinationLaterale, int> DetailLateral::identite(const DestinationLaterale& d, int tirage) {
    // A draw going from 3 to 4 turns {nouvelleConversation, 3} into {nouvelleConversation, 4} and
    // forces a rebuild; another destination keeps 0.
    return {d, d.est(Cas::nouvelleConversation) ? tirage : 0};
}

void DetailLateral::montrer(const DestinationLaterale& d, const QList<PieceJointe>& piecesInitiales) {
    const auto nouvelle = identite(d, session_ ? session_->tirageNouvelleConversation() : 0);
    const bool conversation =
        d.est(Cas::nouvelleConversation) || d.est(Cas::nouvelleConversationDans) || d.est(Cas::conversation);
    // montre_ lets the first call through, when identite_ still holds a default value.
    if (montre_ && nouvelle == identite_ && (!conversation || piecesInitiales.size() == pieces_.size()))
        return;
    montre_ = true;
    identite_ = nouvelle;
    pieces_ = conversation ? piecesInitiales : QList<PieceJointe>{};
    // Bâti dans la colonne : il s'y présente d'emblée, sans passer par la disposition compacte.
    QWidget* ecran =
        session_ ? EcransDeDestination::ecran(d, *session_, pieces_, this) : EcransDeDestination::provisoire(d, this);
    auto* pile = new PileDeNavigation(ecran, false, this);
    porte_->addWidget(pile);
    delete pile_;
    pile_ = pile;
    pile_->show();
}

void DetailLateral::adopter(const DestinationLaterale& d, QWidget* ecran) {
    montre_ = true;
    identite_ = identite(d, session_ ? session_->tirageNouvelleConversation() : 0);
    // Emptied so that a later montrer(d) without pieces finds the same count and keeps the adopted
    // screen.
    pieces_.clear();
    auto* pile = new PileDeNavigation(ecran, false, this);
    porte_->addWidget(pile);
    delete pile_;
    pile_ = pile;
    pile_->show();
    // Qt hides a widget when its parent changes, so the adopted screen is shown explicitly.
    ecran->show();
}

QWidget* DetailLateral::prendre() {
    return pile_ ? pile_->prendreLaRacine() : nullptr;
}

void DetailLateral::viderLaPile() {
    if (pile_)
        pile_->revenirALaRacine();
}

QWidget* DetailLateral::racine() const {
    return pile_ ? pile_->racine() : nullptr;
}
