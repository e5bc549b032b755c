/*
 * Lays out a document tile beside a file name and, when known, its size, then paints the rounded
 * background behind them. The children are created once in the constructor and do not change
 * afterwards; the background color is worked out at each paint, so it follows the current palette
 * when there is no project color.
 */
#include "UI/MessageVue/PastilleJointe.h"
#include "UI/ChiffresTabulaires.h"

#include "Core/Apparence/Format.h"
#include "UI/Composants/Cartes.h"
#include "UI/Composants/Texte.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

PastilleJointe::PastilleJointe(PieceJointeMessage piece, std::optional<QColor> couleurProjet, QWidget* parent)
    : QWidget(parent), couleurProjet_(std::move(couleurProjet)) {
    auto* ligne = new QHBoxLayout(this);
    ligne->setContentsMargins(10, 8, 10, 8);
    ligne->setSpacing(8);
    auto* tuile = new VignettePicto(Picto::document, 32, std::nullopt, std::nullopt, this);
    tuile->definirTeinte(&Palette::marqueBleu);
    ligne->addWidget(tuile, 0, Qt::AlignVCenter);
    auto* textes = new QVBoxLayout;
    textes->setSpacing(1);
    auto* nom = new Texte(piece.name, Typographie::texte(13, QFont::DemiBold), &Palette::encre, this);
    nom->setWordWrap(false);
    textes->addWidget(nom);
    // A size of zero or less counts as unknown: no label is created and taille() returns null.
    if (piece.bytes >= 1) {
        taille_ = new Texte(Format::octets(piece.bytes),
                            Typographie::chiffresTabulaires(Typographie::texte(11, QFont::Normal)),
                            &Palette::encreTertiaire, this);
        textes->addWidget(taille_);
    }
    ligne->addLayout(textes);
    // Un seul élément pour l'accessibilité.
    for (QWidget* enfant : findChildren<QWidget*>())
        enfant->setAccessibleName(QString());
    setAccessibleName(u"Pièce jointe "_qs + piece.name);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

QColor PastilleJointe::fond() const {
    // The project color takes precedence; the palette is read only without it.
    return couleurProjet_ ? Theme::avecOpacite(*couleurProjet_, 0.16) : Theme::couleur(&Palette::champ, this);
}

void PastilleJointe::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath forme;
    forme.addRoundedRect(QRectF(rect()), 18, 18);
    p.fillPath(forme, fond());
}
