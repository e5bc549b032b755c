/*
 * Shows a table block as a grid of hand-painted cells that turn into text fields on demand, with
 * buttons and a menu to add, move or remove rows and columns. The block's text is the model: a
 * cell edit parses it, changes the rows, serialises them and writes the block, whose change signal
 * leads back to construire. That method updates the cells in place or rebuilds them, then places
 * everything. Column widths live apart, in the page layout binding, and follow the same path.
 * cellule_ holds the current cell, on which the menu's row and column actions work.
 */
#include "GrilleTableau.h"

#include "UI/ChampBloc/MiseEnFormeEnLigne.h"
#include "UI/Composants/BoutonCompact.h"
#include "UI/Composants/PictoVue.h"
#include "UI/Composants/VoletDeMenu.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QTextLayout>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

#include <cmath>

namespace {

constexpr int padH = 8, padV = 7, poigneeLarge = 14, ecartPile = 6, hauteurBarre = 40;
constexpr double largeurParDefaut = 120;

QFont policeDeCellule(bool entete) {
    return Typographie::texte(14, entete ? QFont::DemiBold : QFont::Normal);
}

// La poignée au bord droit d'une cellule de la première ligne.
class Poignee final : public QWidget {
public:
    using QWidget::QWidget;
};

}  // namespace

CelluleDeGrille::CelluleDeGrille(QString valeur, bool entete, double largeur, std::function<void(double, bool)> tirer,
                                 std::function<void(const QString&)> ecrire, std::function<void()> choisir,
                                 QWidget* parent)
    : QWidget(parent),
      valeur_(std::move(valeur)),
      entete_(entete),
      largeur_(largeur),
      tirer_(std::move(tirer)),
      ecrire_(std::move(ecrire)),
      choisir_(std::move(choisir)) {
    setFocusPolicy(Qt::ClickFocus);
    setCursor(Qt::IBeamCursor);
    if (tirer_) {
        poignee_ = new Poignee(this);
        poignee_->setCursor(Qt::SizeHorCursor);
        poignee_->installEventFilter(this);
    }
}

// Creates the field at most once and makes it the cell's focus proxy, so giving focus to the cell
// gives it to the field. The event filter installed here is what keeps choisir_ and the text
// colour in step with that focus.
QLineEdit* CelluleDeGrille::champ() {
    if (champ_)
        return champ_;
    // Le champ ne naît qu'au premier besoin ; d'ici là, la cellule ne dessine que son texte habillé.
    champ_ = new QLineEdit(this);
    champ_->setFrame(false);
    champ_->setTextMargins(0, 0, 0, 0);
    champ_->setContentsMargins(0, 0, 0, 0);
    champ_->setAttribute(Qt::WA_TranslucentBackground);
    champ_->setText(valeur_);
    champ_->installEventFilter(this);
    // textEdited fires for the user's typing and not for setText, so the text that definir puts in
    // the field is not written back to the block.
    connect(champ_, &QLineEdit::textEdited, this, [this](const QString& t) {
        valeur_ = t;
        if (ecrire_)
            ecrire_(t);
    });
    setFocusProxy(champ_);
    majChamp();
    resizeEvent(nullptr);
    champ_->show();
    if (poignee_)
        poignee_->raise();
    return champ_;
}

QFont CelluleDeGrille::police() const {
    return policeDeCellule(entete_);
}

// Measured with the header's font for every cell, so rows share one height whether or not they are
// headers: a font height of 17.2 gives 14 + 18 = 32.
double CelluleDeGrille::hauteur() {
    return 2 * padV + std::ceil(QFontMetricsF(policeDeCellule(true)).height());
}

void CelluleDeGrille::definir(const QString& valeur, bool entete, double largeur) {
    const bool changeTaille = largeur != largeur_;
    entete_ = entete;
    largeur_ = largeur;
    // Le champ qu'on tape garde sa saisie tant que le texte écrit n'en diffère qu'aux blancs près.
    if (champ_ && champ_->text() != valeur && !(champ_->hasFocus() && champ_->text().trimmed() == valeur.trimmed()))
        champ_->setText(valeur);
    valeur_ = valeur;
    majChamp();
    if (changeTaille)
        updateGeometry();
    update();
}

void CelluleDeGrille::majChamp() {
    if (!champ_) {
        update();
        return;
    }
    champ_->setFont(police());
    // Le texte habillé se lit dessous ; le champ ne montre le sien qu'en saisie.
    QPalette p = champ_->palette();
    const QColor encre = Theme::couleur(&Palette::encre, this);
    p.setColor(QPalette::Text, champ_->hasFocus() ? encre : QColor(Qt::transparent));
    p.setColor(QPalette::Base, Qt::transparent);
    champ_->setPalette(p);
    champ_->update();
    update();
}

QSize CelluleDeGrille::sizeHint() const {
    return {int(std::ceil(largeur_)) + 2 * padH, int(hauteur())};
}

void CelluleDeGrille::resizeEvent(QResizeEvent*) {
    if (champ_)
        champ_->setGeometry(padH, padV, int(std::ceil(largeur_)), height() - 2 * padV);
    if (poignee_) {
        poignee_->setGeometry(width() - poigneeLarge, 0, poigneeLarge, height());
        // The handle overlaps the end of the field: in a cell 136 wide the field runs from 8 to
        // 128 and the handle from 122 to 136. Raising it keeps the drag reachable over the field.
        poignee_->raise();
    }
}

// The first press lands on the cell, as no field exists yet. It is sent on to the new field, with
// the local position converted, so the cursor goes where the user clicked without a second press.
void CelluleDeGrille::mousePressEvent(QMouseEvent* e) {
    if (choisir_)
        choisir_();
    QLineEdit* c = champ();
    c->setFocus(Qt::MouseFocusReason);
    QMouseEvent copie(e->type(), c->mapFrom(this, e->position()), e->scenePosition(), e->globalPosition(), e->button(),
                      e->buttons(), e->modifiers());
    QApplication::sendEvent(c, &copie);
}

// Watches the field and the handle. Field events are noted and then passed on, while the handle's
// drag is consumed. One click may call choisir_ several times, which sets the same cell again.
bool CelluleDeGrille::eventFilter(QObject* objet, QEvent* e) {
    if (objet == champ_) {
        if (e->type() == QEvent::MouseButtonPress && choisir_)
            choisir_();
        if (e->type() == QEvent::FocusIn) {
            if (choisir_)
                choisir_();
            majChamp();
        } else if (e->type() == QEvent::FocusOut)
            majChamp();
    } else if (objet == poignee_ && (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseMove ||
                                     e->type() == QEvent::MouseButtonRelease)) {
        auto* m = static_cast<QMouseEvent*>(e);
        if (e->type() == QEvent::MouseButtonPress) {
            // Global coordinates are needed: the handle moves with the column it widens, so a
            // local position would shift during the drag.
            departDuTire_ = m->globalPosition().x();
            tireLance_ = false;
            return true;
        }
        if (e->type() == QEvent::MouseMove && departDuTire_) {
            const double de = m->globalPosition().x() - *departDuTire_;
            // A drag starts at two pixels; once started it goes on below that, so the width can
            // come back to where it began.
            if (tireLance_ || std::abs(de) >= 2) {
                tireLance_ = true;
                tirer_(de, false);
            }
            return true;
        }
        if (e->type() == QEvent::MouseButtonRelease && departDuTire_) {
            if (tireLance_)
                tirer_(m->globalPosition().x() - *departDuTire_, true);
            departDuTire_.reset();
            tireLance_ = false;
            return true;
        }
    }
    return QWidget::eventFilter(objet, e);
}

void CelluleDeGrille::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QColor encre = Theme::couleur(&Palette::encre, this);
    if (!champ_ || !champ_->hasFocus()) {
        const QFont f = police();
        QTextLayout mise(valeur_, f);
        mise.setFormats(MiseEnFormeEnLigne::attribueCellule(valeur_, f, encre, Theme::aspect(this)));
        mise.beginLayout();
        QTextLine ligne = mise.createLine();
        if (ligne.isValid())
            ligne.setPosition(QPointF(0, 0));
        mise.endLayout();
        p.save();
        // A single line is laid out, and what exceeds the column is cut off rather than wrapped,
        // as the row's height is fixed.
        p.setClipRect(QRectF(padH, 0, largeur_, height()));
        const double y = (height() - (ligne.isValid() ? ligne.height() : 0)) / 2;
        mise.draw(&p, QPointF(padH, y));
        p.restore();
    }
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Theme::couleur(&Palette::bordure, this), 0.5));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25));
}

GrilleTableau::GrilleTableau(Liaison<BlocNote>* bloc, Liaison<bool>* focus, qint64 rang, Liaison<MiseEnPageNote>* mep,
                             QWidget* parent, bool commandes)
    : QWidget(parent), bloc_(bloc), focus_(focus), rang_(rang), mep_(mep), commandes_(commandes) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    defilement_ = new QScrollArea(this);
    defilement_->setFrameShape(QFrame::NoFrame);
    defilement_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    defilement_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    defilement_->setWidgetResizable(false);
    defilement_->viewport()->setAutoFillBackground(false);
    rangees_ = new QWidget;
    rangees_->setAutoFillBackground(false);
    defilement_->setWidget(rangees_);
    // setWidget turns the automatic background back on, so it has to be switched off again after
    // the call.
    rangees_->setAutoFillBackground(false);
    boutonLigne_ = new BoutonCompact(
        QStringLiteral("+ Ligne"), std::nullopt, false, false, true, false, hauteurBarre, [this] { ajouterLigne(); },
        std::nullopt, this);
    boutonColonne_ = new BoutonCompact(
        QStringLiteral("+ Colonne"), std::nullopt, false, false, true, false, hauteurBarre,
        [this] { ajouterColonne(); }, std::nullopt, this);
    auto face = [this](QPainter& p, const QRectF& r, bool) {
        PictoVue::dessiner(p, Picto::points, r.center() - QPointF(8, 8), 16, Theme::couleur(&Palette::encre, this));
    };
    menu_ = MenuQuorel::creer(
        std::nullopt, QStringLiteral("Actions de la ligne et de la colonne"), nullptr, false, false, face,
        QSize(38, 38), [this] { return elements(); }, this);
    if (!commandes_)
        for (QWidget* w :
             {static_cast<QWidget*>(boutonLigne_), static_cast<QWidget*>(boutonColonne_), static_cast<QWidget*>(menu_)})
            w->hide();
    connect(bloc_, &LiaisonBase::change, this, &GrilleTableau::construire);
    if (mep_)
        connect(mep_, &LiaisonBase::change, this, &GrilleTableau::construire);
    construire();
}

LignesDeTableau GrilleTableau::lignes() const {
    return parserTableau(bloc_->valeur().texte);
}

qsizetype GrilleTableau::colonnes() const {
    const LignesDeTableau l = lignes();
    return l.isEmpty() ? 0 : l[0].size();
}

void GrilleTableau::choisir(qsizetype ligne, qsizetype colonne) {
    cellule_ = {ligne, colonne};
    if (focus_)
        focus_->definir(true);
}

// Row 0 stays in place whatever sansEntete says: it cannot be removed here, nor moved down by
// peutDescendre.
bool GrilleTableau::peutRetirerLigne() const {
    return lignes().size() >= 2 && cellule_.ligne > 0;
}

bool GrilleTableau::peutDescendre() const {
    return cellule_.ligne >= 1 && cellule_.ligne < lignes().size() - 1;
}

bool GrilleTableau::peutDroite() const {
    return cellule_.colonne < colonnes() - 1;
}

// A missing layout, a missing list, a column out of range and a stored width of zero or less lead
// to the default of 120.
double GrilleTableau::largeur(qsizetype colonne) const {
    if (!mep_)
        return largeurParDefaut;
    const auto l = mep_->valeur().largeurs(rang_, colonnes());
    if (!l)
        return largeurParDefaut;
    if (colonne >= 0 && colonne < l->size() && (*l)[colonne] > 0)
        return (*l)[colonne];
    return largeurParDefaut;
}

void GrilleTableau::tirer(qsizetype colonne, double de, bool fin) {
    const LignesDeTableau l = lignes();
    if (l.isEmpty() || l[0].isEmpty() || !mep_)
        return;
    // de is the distance since the press, not since the last move, so the starting width is kept
    // for the whole drag: from 120, moves of 30 then 50 give 150 then 170, not 200.
    if (!largeurAvant_)
        largeurAvant_ = largeur(colonne);
    const double depart = *largeurAvant_;
    const qsizetype n = l[0].size();
    // When no widths are stored, zeros stand in for them; largeur reads zero as the default, so
    // dragging one column leaves the others at 120.
    QList<double> largeurs = mep_->valeur().largeurs(rang_, n).value_or(QList<double>(n, 0.0));
    if (colonne < 0 || colonne >= largeurs.size())
        return;
    const double voulue = depart + de;
    // Keeps the width between 48 and 960, in whole pixels: from 120, a move of -100 gives 48, 30.4
    // gives 150 and 1000 gives 960.
    largeurs[colonne] = voulue <= 48 ? 48 : std::round(std::min(960.0, voulue));
    mep_->definir(mep_->valeur().posant(rang_, n, largeurs));
    if (fin)
        largeurAvant_.reset();
}

void GrilleTableau::ecrireLignes(const LignesDeTableau& lignes) {
    BlocNote b = bloc_->valeur();
    b.texte = serialiserTableau(lignes);
    bloc_->definir(std::move(b));
}

void GrilleTableau::ecrire(const QString& valeur, qsizetype ligne, qsizetype colonne) {
    LignesDeTableau l = lignes();
    if (ligne < 0 || ligne >= l.size() || colonne < 0 || colonne >= l[ligne].size())
        return;
    l[ligne][colonne] = valeur;
    ecrireLignes(l);
}

void GrilleTableau::ajouterLigne() {
    LignesDeTableau l = lignes();
    l.append(QStringList(l.isEmpty() ? 1 : l[0].size(), QString()));
    ecrireLignes(l);
}

void GrilleTableau::ajouterColonne() {
    LignesDeTableau l = lignes();
    for (QStringList& r : l)
        r.append(QString());
    ecrireLignes(l);
}

void GrilleTableau::deplacerLigne(int pas) {
    const qsizetype cible = cellule_.ligne + pas;
    const QString avant = bloc_->valeur().texte;
    const QString apres = deplacerLigneTableau(avant, cellule_.ligne, cible);
    // Unchanged text means there was no move, and the current cell must then stay where it is.
    // After a move it follows its row: row 2 with a step of -1 becomes row 1.
    if (apres == avant)
        return;
    cellule_ = {cible, cellule_.colonne};
    BlocNote b = bloc_->valeur();
    b.texte = apres;
    bloc_->definir(std::move(b));
}

void GrilleTableau::deplacerColonne(int pas) {
    const qsizetype cible = cellule_.colonne + pas;
    const QString avant = bloc_->valeur().texte;
    const QString apres = deplacerColonneTableau(avant, cellule_.colonne, cible);
    if (apres == avant)
        return;
    cellule_ = {cellule_.ligne, cible};
    BlocNote b = bloc_->valeur();
    b.texte = apres;
    bloc_->definir(std::move(b));
}

void GrilleTableau::retirerLigne() {
    LignesDeTableau l = lignes();
    if (cellule_.ligne < 0 || cellule_.ligne >= l.size() || l.size() <= 1 || cellule_.ligne <= 0)
        return;
    l.removeAt(cellule_.ligne);
    // After the last row goes, the index would point past the end: with three rows and row 2
    // removed, it becomes 1.
    cellule_.ligne = std::min(cellule_.ligne, l.size() - 1);
    ecrireLignes(l);
}

void GrilleTableau::retirerColonne() {
    LignesDeTableau l = lignes();
    if (l.isEmpty() || l[0].size() <= 1)
        return;
    for (QStringList& r : l)
        if (cellule_.colonne < r.size())
            r.removeAt(cellule_.colonne);
    cellule_.colonne = std::max<qsizetype>(0, std::min(cellule_.colonne, l[0].size() - 1));
    ecrireLignes(l);
}

ElementsMenu GrilleTableau::elements() {
    auto entree = [](QString titre, std::function<void()> action) {
        ElementMenu e{ElementMenu::Genre::action, std::move(titre)};
        e.action = std::move(action);
        return e;
    };
    ElementsMenu m;
    // Row 1 has no such entry: moving it up would put it in the place of row 0, which is kept
    // first.
    if (cellule_.ligne > 1)
        m << entree(QStringLiteral("Monter la ligne"), [this] { deplacerLigne(-1); });
    if (peutDescendre())
        m << entree(QStringLiteral("Descendre la ligne"), [this] { deplacerLigne(1); });
    if (cellule_.colonne > 0)
        m << entree(QStringLiteral("Déplacer la colonne à gauche"), [this] { deplacerColonne(-1); });
    if (peutDroite())
        m << entree(QStringLiteral("Déplacer la colonne à droite"), [this] { deplacerColonne(1); });
    m << ElementMenu::separateur();
    if (peutRetirerLigne()) {
        ElementMenu e = entree(QStringLiteral("Supprimer cette ligne"), [this] { retirerLigne(); });
        e.picto = Picto::corbeille;
        e.destructif = true;
        m << e;
    }
    if (colonnes() >= 2) {
        ElementMenu e = entree(QStringLiteral("Supprimer cette colonne"), [this] { retirerColonne(); });
        e.picto = Picto::corbeille;
        e.destructif = true;
        m << e;
    }
    m << ElementMenu::separateur();
    ElementMenu entete = entree(QStringLiteral("Ligne d'en-tête"), [this] {
        BlocNote b = bloc_->valeur();
        b.sansEntete = !b.sansEntete;
        bloc_->definir(std::move(b));
    });
    entete.coche = !bloc_->valeur().sansEntete;
    m << entete;
    return m;
}

// Compares the number of cells in each row, such as 3, 3, 3, with the last build. The same shape
// updates the cells in place, which keeps the field being typed in; another shape replaces them
// all. Called for any change of the block or of the page layout, hence also during typing and
// column drags.
void GrilleTableau::construire() {
    const LignesDeTableau l = lignes();
    QList<qsizetype> forme;
    for (const QStringList& r : l)
        forme << r.size();
    const bool sansEntete = bloc_->valeur().sansEntete;
    if (forme != forme_) {
        // La cellule qu'on tape peut être au milieu de son événement : elle part plus tard, et la
        // saisie reprend dans sa remplaçante.
        std::optional<std::pair<CelluleCourante, int>> saisie;
        for (qsizetype i = 0; i < cellules_.size(); ++i)
            for (qsizetype j = 0; j < cellules_[i].size(); ++j) {
                Cellule* c = cellules_[i][j];
                // champ() would create a field in a cell that has none, hence the test before it.
                // Focus and cursor are read before hide(), which takes the focus away.
                if (c->enSaisie() && c->champ()->hasFocus())
                    saisie = {{i, j}, c->champ()->cursorPosition()};
                c->hide();
                c->deleteLater();
            }
        cellules_.clear();
        reprise_ = saisie;
        forme_ = forme;
        for (qsizetype i = 0; i < l.size(); ++i) {
            QList<Cellule*> rangee;
            for (qsizetype j = 0; j < l[i].size(); ++j) {
                std::function<void(double, bool)> tire;
                if (i == 0 && commandes_)
                    tire = [this, j](double de, bool fin) { tirer(j, de, fin); };
                auto* c = new Cellule(
                    l[i][j], i == 0 && !sansEntete, largeur(j), tire,
                    [this, i, j](const QString& v) { ecrire(v, i, j); }, [this, i, j] { choisir(i, j); }, rangees_);
                c->show();
                rangee << c;
            }
            cellules_ << rangee;
        }
        if (reprise_) {
            const auto [ou, curseur] = *reprise_;
            // Cleared before setFocus, which can reach choisir and the focus binding through the
            // cell's event filter.
            reprise_.reset();
            // The cell that was being typed in may have gone with its row or column; no cell takes
            // the focus then.
            if (ou.ligne < cellules_.size() && ou.colonne < cellules_[ou.ligne].size()) {
                QLineEdit* champ = cellules_[ou.ligne][ou.colonne]->champ();
                champ->setFocus();
                champ->setCursorPosition(curseur);
            }
        }
    } else {
        for (qsizetype i = 0; i < l.size(); ++i)
            for (qsizetype j = 0; j < l[i].size(); ++j)
                cellules_[i][j]->definir(l[i][j], i == 0 && !sansEntete, largeur(j));
    }
    sansEntete_ = sansEntete;
    placer();
}

void GrilleTableau::placer() {
    const int h = int(Cellule::hauteur());
    int large = 0;
    for (qsizetype i = 0; i < cellules_.size(); ++i) {
        int x = 0;
        for (Cellule* c : cellules_[i]) {
            // Each width is the column's, rounded up, plus 16 of padding: three columns of 120 sit
            // at 0, 136 and 272, for a total of 408.
            const int w = c->sizeHint().width();
            c->setGeometry(x, int(i) * h, w, h);
            x += w;
        }
        large = std::max(large, x);
    }
    rangees_->resize(large, int(cellules_.size()) * h);
    const int haut = ecartPile;
    // The view is as tall as its content, so scrolling can only be sideways, when the rows are
    // wider than the grid.
    defilement_->setGeometry(0, haut, width(), rangees_->height());
    const int yBarre = haut + rangees_->height() + ecartPile;
    const int lb = boutonLigne_->sizeHint().width(), lc = boutonColonne_->sizeHint().width();
    boutonLigne_->setGeometry(0, yBarre, lb, hauteurBarre);
    boutonColonne_->setGeometry(lb + 8, yBarre, lc, hauteurBarre);
    menu_->setGeometry(lb + 8 + lc + 8, yBarre + 1, 38, 38);
    if (sizeHint().height() != height())
        updateGeometry();
}

QSize GrilleTableau::sizeHint() const {
    const int barre = commandes_ ? ecartPile + hauteurBarre : 0;
    // Three rows of 32 with the commands give 6 + 96 + 46 + 6 = 154, and 108 without them.
    // rangees_ must already have been sized by placer.
    return {300, ecartPile + rangees_->height() + barre + ecartPile};
}

QSize GrilleTableau::minimumSizeHint() const {
    return {100, sizeHint().height()};
}
