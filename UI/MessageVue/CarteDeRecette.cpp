/*
 * Draws a recipe attached to a message as a card with a header and, when the recipe has a body, a
 * part that folds out below it. The constructor builds the widgets once; after that poser derives
 * widths, heights, chevron and accessible text from depliee_ and colonne_. A click goes through
 * basculer, which flips the state, calls poser and then starts the fold; a new column width goes
 * through definirColonne to the same poser.
 */
#include "UI/MessageVue/CarteDeRecette.h"

#include "Core/Apparence/Apparence.h"
#include "UI/Composants/Cartes.h"
#include "UI/Composants/PictoVue.h"
#include "UI/MessageVue/PiecesDesCartes.h"
#include "UI/Composants/Texte.h"
#include "UI/Composants/VueMarkdown.h"
#include "UI/DiscussionVue/ReglesDuFil.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

CarteDeRecette::Tailles CarteDeRecette::tailles(VarianteDuFil variante) {
    // The values are positional, so their order must follow the fields of Tailles; a field added
    // in the middle shifts the ones after it in both variants.
    if (variante == VarianteDuFil::panneau)
        return {6, 10, 7, 12, 10, 8, 12, 13, 180};
    return {8, 12, 9, 13, 12, 10, 13, 14, 260};
}

CarteDeRecette::CarteDeRecette(RecetteDeMessage recette, VarianteDuFil variante, double colonne, QWidget* parent)
    : QWidget(parent), recette_(std::move(recette)), variante_(variante), colonne_(colonne) {
    const Tailles t = tailles(variante_);
    const bool corps = recette_.corps() != CorpsDeRecette::vide;
    auto* pile = new QVBoxLayout(this);
    pile->setContentsMargins(0, 0, 0, 0);
    pile->setSpacing(0);

    // The header is a button just when there is something to unfold. Without a body, no button,
    // chevron, spring or body widget is created, which is why poser tests each pointer.
    QWidget* entete = corps ? static_cast<QWidget*>(new BoutonDeContenu(this)) : new QWidget(this);
    auto* ligne = new QHBoxLayout(entete);
    ligne->setContentsMargins(t.margeEnteteH, t.margeEnteteV, t.margeEnteteH, t.margeEnteteV);
    ligne->setSpacing(t.espacement);
    auto* picto = new PictoVue(Picto::recette, 13, std::nullopt, std::nullopt, entete);
    picto->definirRole(&Palette::encreAttenuee);
    ligne->addWidget(picto);
    auto* titre = new Texte(recette_.titre(), Typographie::texte(t.titre, QFont::DemiBold),
                            Apparence::melange(&Palette::encre, &Palette::encreAttenuee, 0.52), entete);
    ligne->addWidget(titre);
    if (corps) {
        // Un ressort d'au moins 4 dépliée, nul repliée (Qt n'espace pas autour d'un ressort).
        ressort_ = new QSpacerItem(0, 0, QSizePolicy::MinimumExpanding, QSizePolicy::Minimum);
        ligne->addSpacerItem(ressort_);
        chevron_ = new ChevronDeCarte(Picto::chevronBas, 13, &Palette::encreTertiaire, entete);
        ligne->addWidget(chevron_);
        // The cast holds because this branch has the same condition that made the header a
        // BoutonDeContenu.
        bouton_ = static_cast<QAbstractButton*>(entete);
        bouton_->setAccessibleName(QStringLiteral("Voir la consigne de la recette"));
        connect(bouton_, &QAbstractButton::clicked, this, &CarteDeRecette::basculer);
    } else {
        // Sans corps, une seule ligne annoncée par son titre.
        entete->setAccessibleName(recette_.titre());
    }
    pile->addWidget(entete);

    if (corps) {
        corps_ = new QWidget(this);
        auto* v = new QVBoxLayout(corps_);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(0);
        v->addWidget(new Separateur(corps_));
        auto* contenu = new QVBoxLayout;
        contenu->setContentsMargins(t.margeCorpsH, t.margeCorpsV, t.margeCorpsH, t.margeCorpsV);
        contenu->setSpacing(8);
        if (recette_.corps() == CorpsDeRecette::consigne) {
            defilement_ = new QScrollArea(corps_);
            defilement_->setFrameShape(QFrame::NoFrame);
            defilement_->setWidgetResizable(true);
            // No sideways scrolling: the text is wrapped to the width available, and poser
            // computes its height for that width.
            defilement_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            defilement_->viewport()->setAutoFillBackground(false);
            Theme::poserFilDeDefilement(defilement_->verticalScrollBar());
            consigne_ = new VueMarkdown(recette_.consigne.value_or(QString()));
            defilement_->setWidget(consigne_);
            consigne_->setAutoFillBackground(false);  // setWidget l'avait allumé
            contenu->addWidget(defilement_);
        } else {
            auto* absence = new Texte(recette_.absence.value_or(QString()), Typographie::texte(t.absence, QFont::Normal),
                                      &Palette::encreAttenuee, corps_);
            absence->setWordWrap(true);
            contenu->addWidget(absence);
        }
        if (const auto mention = recette_.mentionAffichee()) {
            auto* m = new Texte(*mention, Typographie::texte(11, QFont::Normal), &Palette::encreTertiaire, corps_);
            m->setWordWrap(true);
            contenu->addWidget(m);
        }
        v->addLayout(contenu);
        pile->addWidget(corps_);
        corps_->hide();
    }
    // The first layout takes the same path as the later ones, so the folded state is set up in a
    // single place.
    poser();
}

void CarteDeRecette::definirColonne(double colonne) {
    colonne_ = colonne;
    poser();
}

QString CarteDeRecette::etatAnnonce() const {
    return ReglesDuFil::etatAnnonce(recette_, depliee_);
}

// Zero when the card is folded, and also when its body holds the absence text, which has no scroll
// area.
int CarteDeRecette::hauteurDeLaConsigne() const {
    return defilement_ && depliee_ ? defilement_->height() : 0;
}

void CarteDeRecette::basculer() {
    depliee_ = !depliee_;
    // Run before the fold starts, so that the width and the height of the instructions already
    // match the new state.
    poser();
    if (corps_)
        PliDeCarte::basculer(this, corps_, depliee_);
}

void CarteDeRecette::poser() {
    if (bouton_)
        bouton_->setAccessibleDescription(etatAnnonce());
    // Un demi-tour vers le haut, dépliée.
    if (chevron_)
        chevron_->tourner(depliee_ ? 180 : 0);
    if (ressort_) {
        ressort_->changeSize(depliee_ ? 4 : 0, 0, QSizePolicy::MinimumExpanding, QSizePolicy::Minimum);
        // A spacer's new size is not taken into account until the layout that holds it is
        // invalidated.
        ressort_->invalidate();
        if (auto* l = bouton_ ? bouton_->layout() : nullptr)
            l->invalidate();
    }
    // While a fold is running, visibility is left to it; otherwise a column change in the middle
    // would show or hide the body at once.
    if (corps_ && !PliDeCarte::enCours(this))
        corps_->setVisible(depliee_);
    // Déplié : toute la largeur, au plus 80 % de la colonne (la rangée de la
    // question, qui tient dans la place offerte) ; replié : la largeur naturelle de l'en-tête.
    if (depliee_ && colonne_ > 0) {
        // Equal minimum and maximum fix the width: a column of 600 gives 480. With a column of 0
        // or less the other branch lifts both limits.
        setMinimumWidth(int(colonne_ * 0.8));
        setMaximumWidth(int(colonne_ * 0.8));
    } else {
        setMinimumWidth(0);
        setMaximumWidth(QWIDGETSIZE_MAX);
    }
    setSizePolicy(depliee_ ? QSizePolicy::Expanding : QSizePolicy::Maximum, QSizePolicy::Fixed);
    if (defilement_ && consigne_ && depliee_) {
        // Width left for the text once both side margins are removed, at least 40 so that a very
        // narrow card still gets a usable measure. Without a known column, the card's current
        // width stands in.
        const int largeur = std::max(40, (depliee_ && colonne_ > 0 ? int(colonne_ * 0.8) : width()) -
                                             2 * tailles(variante_).margeCorpsH);
        // heightForWidth gives no positive value when the widget cannot answer for that width; the
        // size hint then serves instead.
        const int h = consigne_->heightForWidth(largeur) > 0 ? consigne_->heightForWidth(largeur)
                                                             : consigne_->sizeHint().height();
        // Short instructions take just their own height; longer ones stop at the variant's ceiling
        // and scroll.
        defilement_->setFixedHeight(std::min(tailles(variante_).plafondConsigne, h));
    }
    // The size policy and limits may have changed, so the parent layout is told to place the card
    // again.
    updateGeometry();
}

void CarteDeRecette::paintEvent(QPaintEvent*) {
    CarteDuFil::dessiner(this);
}
