/*
 * Draws the capsules offered while a mention is being typed and turns clicks on them into signals.
 * The host calls definir() with the current query, which goes to the « Citer » capsule and changes
 * its width, and with a flag that shows or hides the recipe capsule. Both capsules sit in a scroll
 * area, while the close button stays outside it and so keeps its place when the row is too narrow.
 * The bar acts on nothing itself: citer(), lancerRecette() and fermer() simply go out to whoever
 * is connected.
 */
#include "UI/Composeur/BarreDeCitation.h"

#include "UI/Composants/PictoVue.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QScrollArea>

#include <cmath>

namespace {

// sizeHint() measures with these two fonts and paintEvent() draws with them; taking both from here
// keeps the reserved width equal to the drawn width.
QFont policeDuTitreDeCapsule() { return Typographie::texte(13, QFont::DemiBold); }
QFont policeDeLaRequete() { return Typographie::texte(13, QFont::Normal); }

QString guillemets(const QString& requete) {
    return QStringLiteral("« ") + requete + QStringLiteral(" »");
}

}  // namespace

CapsuleDeCitation::CapsuleDeCitation(Picto picto, QString titre, QWidget* parent)
    : BoutonBase(parent), picto_(picto), titre_(std::move(titre)) {
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The member is read, not the parameter, which has already been moved from.
    setAccessibleName(titre_);
}

void CapsuleDeCitation::definirRequete(const QString& requete) {
    if (requete == requete_)
        return;
    requete_ = requete;
    setAccessibleDescription(requete_.isEmpty() ? QString() : guillemets(requete_));
    // With a Fixed size policy the width comes from sizeHint(), so the layout must be told that
    // the hint has changed.
    updateGeometry();
    update();
}

QSize CapsuleDeCitation::sizeHint() const {
    // Mirrors the advance of x in paintEvent(): margin 12, pictogram 15, gap 7, title, margin 12.
    // A title 110.4 wide gives 156.4, rounded up to 157 so the end is not cut; a query adds one
    // more gap of 7 and its quoted width.
    double w = 12 + 15 + 7 + QFontMetricsF(policeDuTitreDeCapsule()).horizontalAdvance(titre_) + 12;
    if (!requete_.isEmpty())
        w += 7 + QFontMetricsF(policeDeLaRequete()).horizontalAdvance(guillemets(requete_));
    return {int(std::ceil(w)), 34};
}

void CapsuleDeCitation::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF capsule = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QColor lien = Theme::couleur(&Palette::lien, this);
    p.setPen(Qt::NoPen);
    p.setBrush(Theme::avecOpacite(lien, 0.10));
    p.drawRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
    // The pressed opacity covers only the pictogram and the texts: the background is already
    // painted, and the value returns to 1 before the focus ring.
    p.setOpacity(BoutonQuorel::opacite(isDown()));
    const double milieu = height() / 2.0;
    double x = 12;
    PictoVue::dessiner(p, picto_, QPointF(x, milieu - 7.5), 15, lien);
    x += 15 + 7;
    const auto ecrire = [&](const QFont& f, const QColor& c, const QString& t) {
        const QFontMetricsF m(f);
        p.setFont(f);
        p.setPen(c);
        // drawText() expects a baseline. With height 34, ascent 13 and descent 4 it falls at 17 +
        // 4.5 = 21.5, which centres the line.
        p.drawText(QPointF(x, milieu + (m.ascent() - m.descent()) / 2), t);
        x += m.horizontalAdvance(t) + 7;
    };
    ecrire(policeDuTitreDeCapsule(), lien, titre_);
    if (!requete_.isEmpty())
        ecrire(policeDeLaRequete(), Theme::couleur(&Palette::encreAttenuee, this), guillemets(requete_));
    p.setOpacity(1);
    dessinerFocus(p, capsule, capsule.height() / 2);
}

BarreDeCitation::BarreDeCitation(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("barreDeCitation"));
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(4, 0, 4, 8);
    l->setSpacing(8);

    // Les capsules défilent de côté, sans barre, quand la place manque.
    auto* defile = new QScrollArea(this);
    defile->setFrameShape(QFrame::NoFrame);
    defile->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    defile->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    defile->setWidgetResizable(true);
    defile->viewport()->setAutoFillBackground(false);
    defile->setFocusPolicy(Qt::NoFocus);
    interieur_ = new QWidget(defile);
    interieur_->setAutoFillBackground(false);
    auto* rangee = new QHBoxLayout(interieur_);
    rangee->setContentsMargins(0, 0, 0, 0);
    rangee->setSpacing(8);
    citer_ = new CapsuleDeCitation(Picto::document, titreCiter, interieur_);
    citer_->setObjectName(QStringLiteral("citer"));
    recette_ = new CapsuleDeCitation(Picto::recette, titreRecette, interieur_);
    recette_->setObjectName(QStringLiteral("recette"));
    rangee->addWidget(citer_, 0, Qt::AlignVCenter);
    rangee->addWidget(recette_, 0, Qt::AlignVCenter);
    rangee->addStretch(1);
    defile->setWidget(interieur_);
    // setWidget le remplit : il doit rester transparent sur la carte.
    interieur_->setAutoFillBackground(false);
    // The same 34 as the capsule's sizeHint(), so nothing is left to scroll vertically.
    defile->setFixedHeight(34);
    l->addWidget(defile, 1);

    auto* fermer = new BoutonRond(Picto::croix, BoutonRond::Allure::nu, 30, std::nullopt,
                                  QStringLiteral("Ne rien citer"), this);
    fermer->setObjectName(QStringLiteral("neRienCiter"));
    fermer_ = fermer;
    l->addWidget(fermer_, 0, Qt::AlignVCenter);

    connect(citer_, &QAbstractButton::clicked, this, &BarreDeCitation::citer);
    connect(recette_, &QAbstractButton::clicked, this, &BarreDeCitation::lancerRecette);
    connect(fermer_, &QAbstractButton::clicked, this, &BarreDeCitation::fermer);
}

void BarreDeCitation::definir(const QString& requete, bool recetteOfferte) {
    citer_->definirRequete(requete);
    recette_->setVisible(recetteOfferte);
    interieur_->adjustSize();
}
