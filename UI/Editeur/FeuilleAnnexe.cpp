/*
 * Shows an annex whose text arrives page by page, with the annex object as the single source of
 * state. Each change it signals runs `actualiser`, which recomputes every widget from scratch, so
 * no handler updates a widget by itself. The first page is requested when the sheet is first
 * shown, and later ones by the link.
 */
#include "UI/Editeur/FeuilleAnnexe.h"

#include "UI/Composants/Boutons.h"
#include "UI/Composants/Rouet.h"
#include "UI/Composants/Texte.h"
#include "UI/Editeur/ContenuDeFeuille.h"
#include "UI/Typographie.h"

#include <QtWidgets/QVBoxLayout>

FeuilleAnnexe::FeuilleAnnexe(AnnexeDeNote* annexe, QWidget* parent)
    : FeuilleQuorel(annexe->titre(), annexe->sousTitre(), std::nullopt, nullptr, std::nullopt, nullptr, std::nullopt,
                    TailleDeFeuille::moyenne, true, Detentes{Detente::grande()}, contenuDeFeuille(), parent),
      annexe_(annexe) {
    annexe_->setParent(this);
    // The cast is unchecked: `contenuDeFeuille()` has to supply content laid out by a QVBoxLayout.
    auto* pile = static_cast<QVBoxLayout*>(contenu()->layout());
    erreur_ =
        new Texte(AnnexeDeNote::messageDEchec, Typographie::texte(13, QFont::Normal), &Palette::destructif, contenu());
    erreur_->setWordWrap(true);
    rouet_ = new Rouet(12, std::nullopt, contenu());
    texte_ = new Texte(QString(), Typographie::texte(14, QFont::Normal), &Palette::encre, contenu());
    texte_->setWordWrap(true);
    texte_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    texte_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    suite_ = new Lien(QStringLiteral("Charger la suite"), std::nullopt, contenu());
    pile->addWidget(erreur_);
    pile->addWidget(rouet_, 0, Qt::AlignLeft);
    pile->addWidget(texte_);
    pile->addWidget(suite_, 0, Qt::AlignLeft);
    pile->addStretch(1);
    connect(suite_, &QAbstractButton::clicked, this, [this] {
        if (const auto depuis = annexe_->suivant())
            annexe_->charger(*depuis, true);
    });
    connect(annexe_, &AnnexeDeNote::change, this, &FeuilleAnnexe::actualiser);
    actualiser();
}

void FeuilleAnnexe::showEvent(QShowEvent* e) {
    FeuilleQuorel::showEvent(e);
    // Show events recur each time the sheet reappears; the flag keeps the text already loaded from
    // being requested again from 0.
    if (premierChargement_)
        return;
    premierChargement_ = true;
    annexe_->charger(0, false);
}

void FeuilleAnnexe::actualiser() {
    const bool erreur = annexe_->erreur().has_value();
    erreur_->setVisible(erreur);
    // The spinner is for the first page. While a later one loads, the text stays and the link
    // reads "Chargement…", disabled.
    rouet_->setVisible(!erreur && annexe_->texte().isEmpty() && annexe_->charge());
    // `isVisibleTo` answers correctly even before the sheet is on screen, as in the constructor's
    // call, where `isVisible` would be false.
    texte_->setVisible(!erreur && !rouet_->isVisibleTo(contenu()));
    texte_->setText(annexe_->texte());
    suite_->setVisible(annexe_->suivant().has_value());
    suite_->setText(annexe_->charge() ? QStringLiteral("Chargement…") : QStringLiteral("Charger la suite"));
    suite_->setEnabled(!annexe_->charge());
    if (auto* entete = findChild<EnteteDeFeuille*>())
        if (auto* sous = entete->sousTitre())
            sous->setText(annexe_->sousTitre());
}
