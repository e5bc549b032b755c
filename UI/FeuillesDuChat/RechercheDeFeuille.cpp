/*
 * Wraps a search field in a fixed-height capsule and mirrors its text both ways with a binding
 * that the host owns.
 */
#include "UI/FeuillesDuChat/RechercheDeFeuille.h"

#include "UI/Composants/Champs.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>

RechercheDeFeuille::RechercheDeFeuille(Liaison<QString>& texte, QString invite, QWidget* parent)
    : QWidget(parent), champ_(new ChampRecherche(std::move(invite), true, false, false, this)) {
    auto* pile = new QHBoxLayout(this);
    pile->setContentsMargins(0, 0, 0, 0);
    pile->addWidget(champ_);
    // La capsule des feuilles : 36 points, 12 de marge, 7 entre ses pièces.
    champ_->setFixedHeight(36);
    champ_->layout()->setContentsMargins(12, 0, 12, 0);
    static_cast<QHBoxLayout*>(champ_->layout())->setSpacing(7);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Filled before the connections exist, so this first text is not sent back to the binding.
    champ_->definirTexte(texte.valeur());
    connect(champ_, &ChampRecherche::texteChange, &texte, [&texte](const QString& t) { texte.definir(t); });
    // Typed text comes back here through the binding; the comparison avoids setting it again in
    // the field.
    connect(&texte, &LiaisonBase::change, champ_, [this, &texte] {
        if (champ_->texte() != texte.valeur())
            champ_->definirTexte(texte.valeur());
    });
}
