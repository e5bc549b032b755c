/*
 * Paints the small coloured marks that the MCP screens share. A badge keeps its tone and derives
 * from it the ink of its text once, at construction, and its outline at each paint. The warning
 * line is built entirely from child widgets, while the tinted frame only paints a background and
 * leaves its layout to the caller to fill. Colours used in painting are resolved from palette
 * roles at paint time, so a repaint picks up the current theme.
 */
#include "MarquesMcp.h"

#include "UI/Composants/PictoVue.h"
#include "UI/Composants/Texte.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

namespace {

Role encreDuTon(PastilleMcp::Ton ton) {
    switch (ton) {
        case PastilleMcp::Ton::neutre: return &Palette::encreAttenuee;
        case PastilleMcp::Ton::succes: return &Palette::succesEncre;
        case PastilleMcp::Ton::avertissement: return &Palette::avertissementEncre;
        case PastilleMcp::Ton::destructif: return &Palette::destructif;
    }
    // Reached only by a value outside the enumerators; neutral ink is the fallback.
    return &Palette::encreAttenuee;
}

Role filetDuTon(PastilleMcp::Ton ton) {
    switch (ton) {
        case PastilleMcp::Ton::neutre: return &Palette::bordure;
        case PastilleMcp::Ton::succes: return &Palette::succes;
        case PastilleMcp::Ton::avertissement: return &Palette::avertissement;
        case PastilleMcp::Ton::destructif: return &Palette::destructif;
    }
    return &Palette::bordure;
}

QColor avecOpacite(QColor c, double opacite) {
    // Scales the existing alpha instead of replacing it: a colour at 0.5 with an opacity of 0.4
    // ends at 0.2.
    c.setAlphaF(c.alphaF() * opacite);
    return c;
}

}  // namespace

// The match is exact and case-sensitive, so an empty or unknown state falls through to neutral.
PastilleMcp::Ton PastilleMcp::tonDeLEtat(const QString& etat) {
    if (etat == u"actif")
        return Ton::succes;
    if (etat == u"a_connecter")
        return Ton::avertissement;
    if (etat == u"erreur")
        return Ton::destructif;
    return Ton::neutre;
}

PastilleMcp::PastilleMcp(const QString& texte, Ton ton, QWidget* parent) : QWidget(parent), ton_(ton) {
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(8, 3, 8, 3);
    texte_ = new Texte(texte, Typographie::texte(11, QFont::Medium, Typographie::Dessin::defaut, 2), encreDuTon(ton),
                       this);
    texte_->setWordWrap(true);
    l->addWidget(texte_);
    // The hint is the upper bound in width, so the capsule hugs its text but may still shrink and
    // wrap.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    setAccessibleName(texte);
}

int PastilleMcp::heightForWidth(int largeur) const {
    return layout()->totalHeightForWidth(largeur);
}

void PastilleMcp::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset centres the 1-pixel stroke on whole pixels; without it half of the
    // outline would be clipped.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // Half of the shorter side: a 60 by 20 badge gives 59 by 19 after the inset, hence a radius of
    // 9.5.
    const double rayon = std::min(r.height(), r.width()) / 2;
    if (ton_ == Ton::neutre)
        p.setBrush(Theme::couleur(&Palette::champ, this));
    else
        p.setBrush(Qt::NoBrush);
    const QColor filet = Theme::couleur(filetDuTon(ton_), this);
    p.setPen(QPen(ton_ == Ton::neutre ? filet : avecOpacite(filet, 0.4), 1));
    p.drawRoundedRect(r, rayon, rayon);
}

AttentionMcp::AttentionMcp(const QString& texte, double taille, QWidget* parent) : QWidget(parent) {
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(6);
    auto* marge = new QVBoxLayout;
    marge->setContentsMargins(0, 1, 0, 0);
    auto* picto = new PictoVue(Picto::alerte, taille + 2, std::nullopt, std::nullopt, this);
    picto->definirRole(&Palette::avertissementEncre);
    marge->addWidget(picto);
    // Keeps the icon beside the first line when the text wraps.
    marge->addStretch(1);
    l->addLayout(marge);
    texte_ = new Texte(texte, Typographie::texte(taille, QFont::Normal), &Palette::avertissementEncre, this);
    texte_->setWordWrap(true);
    texte_->definirInterligne(2);
    l->addWidget(texte_, 1);
    setAccessibleName(texte);
}

EncadreMcp::EncadreMcp(Role teinte, QWidget* parent) : QWidget(parent), teinte_(teinte) {
    contenu_ = new QVBoxLayout(this);
    contenu_->setContentsMargins(14, 14, 14, 14);
    contenu_->setSpacing(10);
}

void EncadreMcp::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor t = Theme::couleur(teinte_, this);
    p.setBrush(avecOpacite(t, 0.1));
    p.setPen(QPen(avecOpacite(t, 0.4), 1));
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 18, 18);
}
