/*
 * Covers its own area with the background colour while a page is loading or has failed, and hides
 * itself once the page is ready. Two flags passed to actualiser are reduced to one state, and the
 * visibility of the failure panel, the spinner and the veil itself follows from it. A click on the
 * retry button is only relayed as a signal; the state stays as it is until actualiser is called
 * again.
 */
#include "UI/Editeur/VoileEditeur.h"

#include "UI/Composants/Boutons.h"
#include "UI/Composants/Rouet.h"
#include "UI/Composants/Texte.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtGui/QPainter>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QVBoxLayout>

VoileEditeur::VoileEditeur(QWidget* parent) : QWidget(parent) {
    auto* grille = new QGridLayout(this);
    grille->setContentsMargins(24, 24, 24, 24);

    panneau_ = new QWidget(this);
    auto* pile = new QVBoxLayout(panneau_);
    pile->setContentsMargins(0, 0, 0, 0);
    pile->setSpacing(10);
    auto* titre = new Texte(titreDEchec, Typographie::titraille(14), &Palette::encre, panneau_);
    titre->setAlignment(Qt::AlignCenter);
    auto* detail = new Texte(detailDEchec, Typographie::texte(12, QFont::Normal), &Palette::encreAttenuee, panneau_);
    detail->setAlignment(Qt::AlignCenter);
    detail->setWordWrap(true);
    reessayer_ = new BoutonPrincipal(QStringLiteral("Réessayer"), std::nullopt, 32, panneau_);
    pile->addWidget(titre, 0, Qt::AlignHCenter);
    pile->addWidget(detail, 0, Qt::AlignHCenter);
    pile->addWidget(reessayer_, 0, Qt::AlignHCenter);
    connect(reessayer_, &QAbstractButton::clicked, this, &VoileEditeur::reessayer);

    rouet_ = new Rouet(16, std::nullopt, this);
    // Panel and spinner share one grid cell, which works because actualiser shows at most one of
    // them.
    grille->addWidget(panneau_, 0, 0, Qt::AlignCenter);
    grille->addWidget(rouet_, 0, 0, Qt::AlignCenter);
    actualiser(false, false);
}

VoileEditeur::Etat VoileEditeur::etatPour(bool pret, bool echec) {
    if (echec)
        return Etat::echec;
    return pret ? Etat::pret : Etat::chargement;
}

void VoileEditeur::actualiser(bool pret, bool echec) {
    etat_ = etatPour(pret, echec);
    panneau_->setVisible(etat_ == Etat::echec);
    rouet_->setVisible(etat_ == Etat::chargement);
    setVisible(etat_ != Etat::pret);
    // isVisible stays false while a parent is hidden, even after setVisible(true), so the veil is
    // raised above its siblings only when it is really showing.
    if (isVisible())
        raise();
}

void VoileEditeur::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Theme::couleur(&Palette::fond, this));
}
