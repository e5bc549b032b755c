/*
 * Draws the two widgets placed around a thread: the welcome page of a new one and the banner of a
 * project conversation. Both follow the same cycle: a signal from the screen model triggers
 * refaire(), which reads the current state and replaces a single content widget inside a permanent
 * outer layout. The model is held by a guarded pointer, since these widgets do not own it.
 */
#include "UI/ChatView/PiecesDeLEcran.h"

#include "Core/Apparence/Marque.h"
#include "Core/Conversations/EcranDeDiscussion.h"
#include "UI/Composants/Cartes.h"
#include "UI/Composants/Lignes.h"
#include "UI/Composants/MarqueQuorel.h"
#include "UI/Composants/PictoVue.h"
#include "UI/Composants/Texte.h"
#include "UI/ProjetsView/IconeDeProjet.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

namespace {

QVBoxLayout* pileSans(QWidget* w, int ecart) {
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(ecart);
    return l;
}

// Remplace le contenu d'une pièce : l'ancien part caché, le nouveau prend sa place.
QWidget* remplacer(QVBoxLayout* pile, QWidget*& contenu, QWidget* parent) {
    // The pointer is taken by reference so that the caller's member follows the replacement.
    // Deletion is deferred because a rebuild may start from a click on a row inside the old
    // content.
    if (contenu) {
        contenu->hide();
        contenu->deleteLater();
    }
    contenu = new QWidget(parent);
    contenu->setAutoFillBackground(false);
    pile->addWidget(contenu);
    return contenu;
}

}  // namespace

// ---- AccueilFilNeuf ----

AccueilFilNeuf::AccueilFilNeuf(EcranDeDiscussion& ecran, std::function<void(FeuilleDeDiscussion)> ouvrir,
                               QWidget* parent)
    : QWidget(parent), ecran_(&ecran), ouvrir_(std::move(ouvrir)), pile_(pileSans(this, 0)) {
    setObjectName(QStringLiteral("AccueilFilNeuf"));
    connect(&ecran, &EcranDeDiscussion::accueilChange, this, &AccueilFilNeuf::refaire);
    refaire();
}

void AccueilFilNeuf::refaire() {
    if (!ecran_)
        return;
    const EcranDeDiscussion::Accueil a = ecran_->accueil();
    QWidget* w = remplacer(pile_, contenu_, this);
    QVBoxLayout* l = pileSans(w, 16);
    l->addSpacing(20);
    // The only stretch sits above the content, so the logo, title and card settle at the bottom of
    // the page, with at least the 20 pixels of spacing on top.
    l->addStretch(1);
    l->addWidget(new PastilleQuorel(52, w), 0, Qt::AlignLeft);
    auto* titre = new Texte(a.titre, Typographie::titraille(24), &Palette::encre, w);
    titre->setWordWrap(true);
    l->addWidget(titre);
    auto* carte = new Carte(std::nullopt, false, w);
    auto ligne = [this, carte](Picto picto, const EcranDeDiscussion::LigneDAccueil& d, FeuilleDeDiscussion f) {
        // A separator goes before every row except the first: three rows get two, and four rows,
        // when there is an account, get three.
        if (carte->contenu()->count() > 0)
            carte->contenu()->addWidget(new Separateur(carte));
        auto* rangee = new LigneNavigation(picto, d.titre, d.valeur, false, true, [this, f] {
            if (ouvrir_)
                ouvrir_(f);
        }, carte);
        carte->contenu()->addWidget(rangee);
    };
    ligne(Picto::etincelle, a.modele, FeuilleDeDiscussion::modele);
    ligne(Picto::couches, a.bases, FeuilleDeDiscussion::bases);
    ligne(Picto::prise, a.connecteurs, FeuilleDeDiscussion::connecteurs);
    if (a.compte)
        ligne(Picto::cle, *a.compte, FeuilleDeDiscussion::compte);
    l->addWidget(carte);
}

// ---- BandeauProjet ----

BandeauProjet::BandeauProjet(EcranDeDiscussion& ecran, QWidget* parent)
    : QWidget(parent), ecran_(&ecran), pile_(pileSans(this, 0)) {
    setObjectName(QStringLiteral("BandeauProjet"));
    pile_->setContentsMargins(14, 12, 14, 12);
    connect(&ecran, &EcranDeDiscussion::enteteChange, this, &BandeauProjet::refaire);
    refaire();
}

void BandeauProjet::refaire() {
    const std::optional<Projet> p = ecran_ ? ecran_->projet() : std::nullopt;
    setVisible(p.has_value());
    // With no project the content is dropped and the pointer reset to null; otherwise the next
    // remplacer() would touch a widget already deleted.
    if (!p) {
        if (contenu_) {
            contenu_->hide();
            contenu_->deleteLater();
            contenu_ = nullptr;
        }
        return;
    }
    QWidget* w = remplacer(pile_, contenu_, this);
    QVBoxLayout* l = pileSans(w, 8);
    auto* haut = new QHBoxLayout;
    haut->setSpacing(10);
    haut->addWidget(new VignetteProjet(*p, 26, w));
    auto* nom = new Texte(p->name, Typographie::texte(14, QFont::DemiBold), &Palette::encre, w);
    haut->addWidget(nom, 1);
    l->addLayout(haut);
    auto* bas = new QHBoxLayout;
    bas->setSpacing(8);
    auto* cadenas = new PictoVue(Picto::cadenas, 13, std::nullopt, std::nullopt, w);
    cadenas->definirRole(&Palette::encreAttenuee);
    bas->addWidget(cadenas, 0, Qt::AlignTop);
    auto* texte = new Texte(texteDuSecret, Typographie::texte(12, QFont::Normal), &Palette::encreAttenuee, w);
    texte->setWordWrap(true);
    bas->addWidget(texte, 1);
    l->addLayout(bas);
    // The border takes its colour from the project, and a colour change alone need not alter the
    // layout, so a repaint is requested explicitly.
    update();
}

void BandeauProjet::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const std::optional<Projet> projet = ecran_ ? ecran_->projet() : std::nullopt;
    // A project without a usable colour leaves this empty, and the theme's border colour is used
    // below. The reduced opacity applies only to a project colour.
    std::optional<QColor> bord = projet ? Marque::couleurProjet(projet->color) : std::nullopt;
    if (bord)
        bord->setAlphaF(0.35);
    QPainterPath chemin;
    // The half-pixel inset centres the one-pixel pen on whole pixels and keeps it inside the
    // widget: at a width of 200 the outline runs from 0.5 to 199.5.
    chemin.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
    p.fillPath(chemin, Theme::couleur(&Palette::carte, this));
    p.setPen(QPen(bord.value_or(Theme::couleur(&Palette::bordure, this)), 1));
    p.drawPath(chemin);
}
