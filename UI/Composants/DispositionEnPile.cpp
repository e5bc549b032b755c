#include "UI/Composants/DispositionEnPile.h"

#include <QtWidgets/QWidget>

#include <algorithm>

DispositionEnPile::DispositionEnPile(QWidget* parent) : QBoxLayout(QBoxLayout::TopToBottom, parent) {}

void DispositionEnPile::invalidate() {
    totauxAJour_ = false;
    largeurDesHauteurs_ = -1;
    QBoxLayout::invalidate();
}

const DispositionEnPile::Totaux& DispositionEnPile::totaux() const {
    if (totauxAJour_)
        return totaux_;
    Totaux t;
    int largeurIndiquee = 0, largeurMinimum = 0, hauteur = 0;
    bool avant = false;
    for (int i = 0; i < count(); ++i) {
        QLayoutItem* e = itemAt(i);
        const bool espaceur = e->spacerItem() != nullptr;
        if (!espaceur && e->isEmpty())
            continue;
        const QSize s = e->sizeHint();
        if (!espaceur) {
            if (avant)
                hauteur += spacing();
            avant = true;
            largeurIndiquee = std::max(largeurIndiquee, s.width());
            largeurMinimum = std::max(largeurMinimum, e->minimumSize().width());
            t.hauteurSelonLargeur = t.hauteurSelonLargeur || e->hasHeightForWidth();
        }
        hauteur += s.height();
        t.expansion |= e->expandingDirections();
    }
    const QMargins m = contentsMargins();
    const int l = m.left() + m.right(), h = m.top() + m.bottom();
    // Rien ne s'écrase : la hauteur voulue est aussi le minimum.
    t.indication = QSize(largeurIndiquee + l, hauteur + h);
    t.minimum = QSize(largeurMinimum + l, hauteur + h);
    t.maximum = QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    totaux_ = t;
    totauxAJour_ = true;
    return totaux_;
}

const QList<int>& DispositionEnPile::hauteurs(int largeur) const {
    if (largeur == largeurDesHauteurs_)
        return hauteurs_;
    hauteurs_.resize(count());
    int total = 0;
    bool avant = false;
    for (int i = 0; i < count(); ++i) {
        QLayoutItem* e = itemAt(i);
        const bool espaceur = e->spacerItem() != nullptr;
        if (!espaceur && e->isEmpty()) {
            hauteurs_[i] = -1;
            continue;
        }
        const int h = !espaceur && e->hasHeightForWidth() ? e->heightForWidth(largeur) : e->sizeHint().height();
        hauteurs_[i] = std::max(0, h);
        if (!espaceur) {
            if (avant)
                total += spacing();
            avant = true;
        }
        total += hauteurs_[i];
    }
    totalDesHauteurs_ = total;
    largeurDesHauteurs_ = largeur;
    return hauteurs_;
}

void DispositionEnPile::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    const QRect c = contentsRect();
    const QList<int>& h = hauteurs(c.width());
    // La place en trop va aux ressorts, au prorata.
    int reste = std::max(0, c.height() - totalDesHauteurs_);
    int ressorts = 0;
    for (int i = 0; i < count(); ++i)
        if (h[i] >= 0 && itemAt(i)->spacerItem())
            ressorts += std::max(0, stretch(i));
    const bool suite = !retire_ && rect == placeDuPassage_ && passage_.size() == count();
    bool inchanges = suite;
    int y = c.top();
    bool avant = false;
    passage_.resize(count());
    for (int i = 0; i < count(); ++i) {
        if (h[i] < 0) {
            const Pose pose{itemAt(i), y, -1};
            inchanges = inchanges && passage_[i] == pose;
            passage_[i] = pose;
            continue;
        }
        QLayoutItem* e = itemAt(i);
        const bool espaceur = e->spacerItem() != nullptr;
        if (!espaceur) {
            if (avant)
                y += spacing();
            avant = true;
        }
        int hauteur = h[i];
        if (espaceur && ressorts > 0 && stretch(i) > 0) {
            const int part = reste * stretch(i) / ressorts;
            ressorts -= stretch(i);
            reste -= part;
            hauteur += part;
        }
        const Pose pose{e, y, hauteur};
        inchanges = inchanges && passage_[i] == pose;
        passage_[i] = pose;
        const QRect place(c.left(), y, c.width(), hauteur);
        // Déjà à sa place : rien à faire (la plupart des rangées, quand une seule change).
        if (!inchanges && (espaceur || e->alignment() || e->geometry() != place))
            e->setGeometry(place);
        y += hauteur;
    }
    placeDuPassage_ = rect;
    retire_ = false;
}

QLayoutItem* DispositionEnPile::takeAt(int index) {
    retire_ = true;
    return QBoxLayout::takeAt(index);
}

QSize DispositionEnPile::sizeHint() const {
    return totaux().indication;
}

QSize DispositionEnPile::minimumSize() const {
    return totaux().minimum;
}

QSize DispositionEnPile::maximumSize() const {
    return totaux().maximum;
}

bool DispositionEnPile::hasHeightForWidth() const {
    return totaux().hauteurSelonLargeur;
}

int DispositionEnPile::heightForWidth(int largeur) const {
    const QMargins m = contentsMargins();
    hauteurs(largeur - m.left() - m.right());
    return totalDesHauteurs_ + m.top() + m.bottom();
}

Qt::Orientations DispositionEnPile::expandingDirections() const {
    return totaux().expansion;
}
