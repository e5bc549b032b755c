/*
 * Shows which note a conversation came from, as a notebook pictogram with an optional label beside
 * it. The constructor builds both parts once with the label hidden, and definir then fills in the
 * text, tooltip and accessible name for a given anchor. The wording comes from LigneConversation,
 * so the tooltip and the screen reader text are the same sentence.
 */
#include "RepereDOrigine.h"

#include "Core/Conversations/LigneConversation.h"
#include "UI/Composants/PictoVue.h"
#include "UI/Composants/Texte.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

RepereDOrigine::RepereDOrigine(Role encre, double opacite, double taille, bool avecLibelle, QWidget* parent)
    : QWidget(parent), avecLibelle_(avecLibelle) {
    setObjectName(QStringLiteral("RepereDOrigine"));
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(4);
    picto_ = new PictoVue(Picto::carnet, taille, std::nullopt, std::nullopt, this);
    picto_->definirRole(encre, opacite);
    picto_->setAttribute(Qt::WA_TransparentForMouseEvents);
    l->addWidget(picto_);
    libelle_ = Texte::inerte(QString(), 12, QFont::Normal, encre, this);
    libelle_->definirOpacite(opacite);
    libelle_->hide();
    l->addWidget(libelle_);
    // Un seul élément pour la lecture d'écran : le pictogramme n'y paraît pas.
    picto_->setAccessibleName(QString());
}

QString RepereDOrigine::phrase(const AncreDeConversation& ancre) {
    return LigneConversation::phrase(ancre);
}

bool RepereDOrigine::libelleMontre() const {
    return avecLibelle_ && ancre_.accessible && !ancre_.libelle.isEmpty();
}

void RepereDOrigine::definir(const AncreDeConversation& ancre) {
    // pose_ lets the first call through even when the anchor equals the default-built ancre_;
    // later calls with an equal anchor change nothing.
    if (pose_ && ancre == ancre_)
        return;
    pose_ = true;
    ancre_ = ancre;
    const QString p = phrase(ancre);
    setToolTip(p);
    setAccessibleName(p);
    libelle_->setText(ancre.libelle);
    libelle_->setVisible(libelleMontre());
}
