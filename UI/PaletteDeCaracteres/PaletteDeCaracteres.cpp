/*
 * Shows a picker made of a row of exclusive tabs and a hand-painted grid inside a scroll area.
 * Clicking a tab runs choisirGroupe, which loads that group's strings into the grid and returns
 * the scroll to the top. The grid holds a current index, moved by keys or a mouse press, and
 * announces changes so that the palette can scroll the cell into view. Enter, Space or a completed
 * click emits the string, which the palette passes on. Cell positions are computed from the width
 * and the fixed cell side, not stored.
 */
#include "UI/PaletteDeCaracteres/PaletteDeCaracteres.h"

#include "UI/PaletteDeCaracteres/TableDesEmojis.h"
#include "UI/Theme.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

QFont PaletteDeCaracteres::policeDesEmojis(int pixels) {
    QFont f;
    // The default family stays second in the list, for characters the emoji font lacks.
    f.setFamilies({QStringLiteral("Noto Color Emoji"), f.family()});
    f.setPixelSize(pixels);
    return f;
}

// ---- GrilleDeCaracteres ----

GrilleDeCaracteres::GrilleDeCaracteres(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setAccessibleName(QStringLiteral("Émojis"));
}

void GrilleDeCaracteres::definir(QStringList caracteres) {
    caracteres_ = std::move(caracteres);
    courant_ = 0;
    // The height depends on the number of strings, so the layout has to ask for it again.
    updateGeometry();
    update();
    // Emitted even if the index was already 0, unlike in definirCourant, because the string behind
    // it has changed.
    emit courantChange(courant_);
}

int GrilleDeCaracteres::colonnes() const {
    // At least 1, even when narrower than a cell, since callers divide by this value.
    return std::max(1, width() / cote);
}

int GrilleDeCaracteres::heightForWidth(int largeur) const {
    const int n = std::max(1, largeur / cote);
    // Rounds up to full rows: 17 strings in 8 columns give (17 + 7) / 8 = 3 rows, so 96 pixels. An
    // empty list gives 0.
    return int((caracteres_.size() + n - 1) / n) * cote;
}

QSize GrilleDeCaracteres::sizeHint() const {
    return {8 * cote, heightForWidth(8 * cote)};
}

QRect GrilleDeCaracteres::caseDe(int index) const {
    // Cells fill row by row: with 8 columns, index 10 falls in column 2 of row 1, at (64, 32).
    const int n = colonnes();
    return {(index % n) * cote, (index / n) * cote, cote, cote};
}

int GrilleDeCaracteres::indexEn(const QPoint& point) const {
    const int n = colonnes();
    const int colonne = point.x() / cote;
    // The signs are tested on the point itself because -5 / 32 truncates to 0 and would hit the
    // first column. The column test rejects the strip right of the last column, which would
    // otherwise count as the next row's first cell.
    if (point.x() < 0 || point.y() < 0 || colonne >= n)
        return -1;
    const int i = (point.y() / cote) * n + colonne;
    return i < caracteres_.size() ? i : -1;
}

void GrilleDeCaracteres::definirCourant(int index) {
    // std::clamp requires ordered bounds, and an empty list would give it 0 and -1.
    if (caracteres_.isEmpty())
        return;
    index = std::clamp(index, 0, int(caracteres_.size()) - 1);
    if (index == courant_)
        return;
    // The old cell is taken before the index moves, so that both cells are repainted and the
    // former highlight disappears.
    const QRect avant = caseDe(courant_);
    courant_ = index;
    update(avant.adjusted(-3, -3, 3, 3));
    update(caseDe(courant_).adjusted(-3, -3, 3, 3));
    setAccessibleDescription(caracteres_[courant_]);
    emit courantChange(courant_);
}

void GrilleDeCaracteres::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(PaletteDeCaracteres::policeDesEmojis(22));
    p.setPen(Theme::couleur(&Palette::encre, this));
    for (int i = 0; i < caracteres_.size(); ++i) {
        const QRect r = caseDe(i);
        if (!r.intersects(e->rect()))
            continue;
        // The current cell is highlighted while the grid has focus or while that cell is pressed;
        // the outline is reserved for focus.
        if (i == courant_ && (hasFocus() || i == appuye_)) {
            QPainterPath forme;
            forme.addRoundedRect(QRectF(r).adjusted(1, 1, -1, -1), 8, 8);
            p.fillPath(forme, Theme::couleur(&Palette::carte, this));
            if (hasFocus()) {
                p.setBrush(Qt::NoBrush);
                p.setPen(QPen(Theme::avecOpacite(Theme::couleur(&Palette::lien, this), 0.55), 2));
                p.drawPath(forme);
                // The outline changed the pen, so the text colour is restored before drawing this
                // string and the following ones.
                p.setPen(Theme::couleur(&Palette::encre, this));
            }
        }
        p.drawText(r, Qt::AlignCenter, caracteres_[i]);
    }
}

void GrilleDeCaracteres::keyPressEvent(QKeyEvent* e) {
    const int n = colonnes();
    switch (e->key()) {
    case Qt::Key_Left: definirCourant(courant_ - 1); break;
    case Qt::Key_Right: definirCourant(courant_ + 1); break;
    case Qt::Key_Up:
        // Without this test, clamping would send a first-row cell to index 0 instead of leaving it
        // in place.
        if (courant_ >= n)
            definirCourant(courant_ - n);
        break;
    case Qt::Key_Down:
        // With 20 strings in 8 columns, Down from 13 would reach 21, so the current cell stays at
        // 13.
        if (courant_ + n < caracteres_.size())
            definirCourant(courant_ + n);
        break;
    case Qt::Key_Home: definirCourant(0); break;
    case Qt::Key_End: definirCourant(int(caracteres_.size()) - 1); break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (courant_ < caracteres_.size())
            emit choisi(caracteres_[courant_]);
        break;
    // Other keys go to the base class and skip accept() below, so a parent can still receive them.
    default: QWidget::keyPressEvent(e); return;
    }
    e->accept();
}

void GrilleDeCaracteres::mousePressEvent(QMouseEvent* e) {
    appuye_ = indexEn(e->position().toPoint());
    if (appuye_ >= 0)
        definirCourant(appuye_);
    // definirCourant repaints nothing when the pressed cell is already current, yet its highlight
    // may have to appear.
    update();
}

void GrilleDeCaracteres::mouseReleaseEvent(QMouseEvent* e) {
    const int relache = indexEn(e->position().toPoint());
    // Clears the pressed cell whatever the outcome. Releasing on another cell chooses nothing, and
    // -1 on both sides is excluded below.
    const int appuye = std::exchange(appuye_, -1);
    update();
    if (relache >= 0 && relache == appuye)
        emit choisi(caracteres_[relache]);
}

void GrilleDeCaracteres::focusInEvent(QFocusEvent* e) {
    QWidget::focusInEvent(e);
    // The highlight depends on hasFocus(), so gaining or losing focus needs a repaint.
    update();
}

void GrilleDeCaracteres::focusOutEvent(QFocusEvent* e) {
    QWidget::focusOutEvent(e);
    update();
}

// ---- OngletDePalette ----

OngletDePalette::OngletDePalette(const QString& nom, const QString& apercu, QWidget* parent)
    : QAbstractButton(parent) {
    setText(apercu);
    setCheckable(true);
    // Checking one tab unchecks its siblings under the same parent, so choisirGroupe has no old
    // tab to clear.
    setAutoExclusive(true);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(nom);
    setToolTip(nom);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
}

void OngletDePalette::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath forme;
    forme.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
    // L'onglet choisi sur le lavis : la carte se perdrait sur le fond clair.
    if (isChecked())
        p.fillPath(forme, Theme::couleur(&Palette::lavis, this));
    if (hasFocus()) {
        p.setPen(QPen(Theme::avecOpacite(Theme::couleur(&Palette::lien, this), 0.55), 2));
        p.drawPath(forme);
    }
    p.setFont(PaletteDeCaracteres::policeDesEmojis(17));
    p.setPen(Theme::couleur(&Palette::encre, this));
    p.drawText(rect(), Qt::AlignCenter, text());
}

// ---- PaletteDeCaracteres ----

PaletteDeCaracteres::PaletteDeCaracteres(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("paletteDeCaracteres"));
    setAccessibleName(QStringLiteral("Émojis et symboles"));
    auto* pile = new QVBoxLayout(this);
    pile->setContentsMargins(0, 0, 0, 0);
    pile->setSpacing(6);
    auto* rangee = new QHBoxLayout;
    rangee->setContentsMargins(0, 0, 0, 0);
    rangee->setSpacing(0);
    const auto& groupes = TableDesEmojis::groupes();
    for (int i = 0; i < groupes.size(); ++i) {
        // The group's first string serves as the tab's preview.
        auto* o = new OngletDePalette(groupes[i].nom, groupes[i].emojis.value(0), this);
        o->setObjectName(QStringLiteral("groupe:%1").arg(i));
        // setChecked does not emit clicked, so choisirGroupe can check the tab without calling
        // itself again.
        connect(o, &QAbstractButton::clicked, this, [this, i] { choisirGroupe(i); });
        rangee->addWidget(o);
        onglets_ << o;
    }
    rangee->addStretch(1);
    pile->addLayout(rangee);
    defilement_ = new QScrollArea(this);
    defilement_->setFrameShape(QFrame::NoFrame);
    defilement_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Lets the grid follow the viewport's width, from which its columns and height are derived.
    defilement_->setWidgetResizable(true);
    defilement_->setFixedHeight(6 * GrilleDeCaracteres::cote);
    Theme::poserFilDeDefilement(defilement_->verticalScrollBar());
    defilement_->setFocusPolicy(Qt::NoFocus);
    defilement_->viewport()->setAutoFillBackground(false);
    grille_ = new GrilleDeCaracteres;
    grille_->setObjectName(QStringLiteral("grilleDeCaracteres"));
    defilement_->setWidget(grille_);
    // Must come after setWidget, which turns the widget's background filling on.
    grille_->setAutoFillBackground(false);
    pile->addWidget(defilement_);
    connect(grille_, &GrilleDeCaracteres::choisi, this, &PaletteDeCaracteres::choisi);
    connect(grille_, &GrilleDeCaracteres::courantChange, this, [this](int i) {
        const QRect r = grille_->caseDe(i);
        // The vertical margin of 32 / 2 + 1 = 17 pixels around the centre brings the whole cell
        // into view, not just its middle.
        defilement_->ensureVisible(r.center().x(), r.center().y(), 0, r.height() / 2 + 1);
    });
    setTabOrder(onglets_.isEmpty() ? static_cast<QWidget*>(this) : onglets_.last(), grille_);
    // groupe_ starts at -1, so this first call is not dismissed as a repeat.
    choisirGroupe(0);
}

void PaletteDeCaracteres::choisirGroupe(int groupe) {
    const auto& groupes = TableDesEmojis::groupes();
    // Choosing the group already shown changes nothing, which keeps its current cell and scroll
    // position.
    if (groupe < 0 || groupe >= groupes.size() || groupe == groupe_)
        return;
    groupe_ = groupe;
    onglets_[groupe]->setChecked(true);
    grille_->setAccessibleName(groupes[groupe].nom);
    grille_->definir(groupes[groupe].emojis);
    defilement_->verticalScrollBar()->setValue(0);
}
