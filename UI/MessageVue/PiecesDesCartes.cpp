#include "UI/MessageVue/PiecesDesCartes.h"

#include "UI/Theme.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QLayout>

BoutonDeContenu::BoutonDeContenu(QWidget* parent) : BoutonBase(parent) {
    setFocusPolicy(Qt::TabFocus);
}

QSize BoutonDeContenu::sizeHint() const {
    return layout() ? layout()->sizeHint() : QSize();
}

QSize BoutonDeContenu::minimumSizeHint() const {
    return layout() ? layout()->minimumSize() : QSize();
}

void BoutonDeContenu::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    dessinerFocus(p, QRectF(rect()), 10);
}

void CarteDuFil::dessiner(QWidget* vue) {
    QPainter p(vue);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath forme;
    forme.addRoundedRect(QRectF(vue->rect()).adjusted(0.5, 0.5, -0.5, -0.5), rayon, rayon);
    p.fillPath(forme, Theme::couleur(&Palette::carte, vue));
    p.setPen(QPen(Theme::couleur(&Palette::bordure, vue), 1));
    p.drawPath(forme);
}
