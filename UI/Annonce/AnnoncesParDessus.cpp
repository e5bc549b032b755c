/*
 * Draws a session's announcements over a host widget: a card near the bottom edge and a modal
 * layer covering the whole host. Changes from the session, the host's size or the open thread lead
 * to refaireLaCarte or presenter, which decide what is shown; two Animateur values then drive
 * opacity and descent, and placer sets geometry and stacking. Both surfaces hold a CorpsDAnnonce
 * sized by a GabaritDAnnonce. An outgoing card or layer moves to its own pointer until its
 * animation reaches 0. While a modal is presented no card is chosen, so presenter ends by
 * refreshing the card.
 */
#include "UI/Annonce/AnnoncesParDessus.h"

#include "Plateforme/Bureau/OuvreurDeLiens.h"
#include "UI/Annonce/BanniereDeCommunication.h"
#include "UI/Annonce/PiecesDAnnonce.h"
#include "UI/Cadres/Chrome.h"
#include "UI/Cadres/EcranRacineFlottant.h"
#include "UI/Composants/Animateur.h"
#include "UI/Composants/CourbeDouce.h"
#include "UI/Composants/FlottantsAEviter.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtCore/QEvent>
#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QGraphicsBlurEffect>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGraphicsPixmapItem>
#include <QtWidgets/QGraphicsScene>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <cmath>

// The values are positional: their order must match the fields of GabaritDAnnonce, here and in the
// modal template below, so a field inserted in the middle shifts each value after it.
const GabaritDAnnonce GabaritDAnnonce::carte{24, 20, 22, 22, 11.5, 22, 12, 1.1, 30, 14,  16,
                                             20, 14, 1.55, 40, 18, 14, 13.5, 0x6B5F52, 16, 14};
const GabaritDAnnonce GabaritDAnnonce::modale{28, 28, 32, 30, 12, 32, 16, 1.06, 36, 18,  24,
                                              28, 15.5, 1.6, 48, 26, 15, 14.5, 0x4A4038, 24, 16};

namespace {

constexpr int lignesSansBorne = 1000;

// The letter spacing is an absolute length, not a percentage, so a caller whose size varies must
// scale it itself. The announcement title passes -0.015 times its size: at size 20 that is -0.3,
// the same pair the tiles write out directly.
QFont faceDAffichage(double taille, double resserrement) {
    QFont f = Typographie::titraille(taille);
    f.setWeight(QFont::Bold);
    f.setLetterSpacing(QFont::AbsoluteSpacing, resserrement);
    return f;
}

// La rangée des actions : chacune à sa taille, côte à côte depuis le bord de
// tête ; celle qui ne tient plus passe à la ligne suivante plutôt que d'être
// rognée. Chaque ligne centre ses actions en hauteur.
class RangeeDActionsDAnnonce final : public QLayout {
public:
    RangeeDActionsDAnnonce(int ecart, int interligne, QWidget* parent)
        : QLayout(parent), ecart_(ecart), interligne_(interligne) {
        // disposer works on the full rectangle it receives and subtracts no margins, so they must
        // stay at zero for the measured height to be right.
        setContentsMargins(0, 0, 0, 0);
    }
    // A QLayout owns its items but does not free them itself. The loop stops when takeAt returns
    // null on the empty list; deleting an item leaves its widget alone, since that belongs to its
    // parent widget.
    ~RangeeDActionsDAnnonce() override {
        while (QLayoutItem* e = takeAt(0))
            delete e;
    }
    void addItem(QLayoutItem* e) override { elements_.append(e); }
    int count() const override { return int(elements_.size()); }
    // value() gives null for an index out of range, which is how Qt's layout code finds the end of
    // the items.
    QLayoutItem* itemAt(int i) const override { return elements_.value(i); }
    QLayoutItem* takeAt(int i) override { return i >= 0 && i < elements_.size() ? elements_.takeAt(i) : nullptr; }
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    bool hasHeightForWidth() const override { return true; }
    // Runs the same line breaking as the real placement, without moving anything, so the announced
    // height and the final layout cannot disagree.
    int heightForWidth(int largeur) const override { return disposer(QRect(0, 0, largeur, 0), false); }
    // The preferred size puts all the actions on one line. With widths 120 and 90, height 40 and a
    // gap of 14, it gives 224 by 40.
    QSize sizeHint() const override {
        int l = 0;
        int h = 0;
        for (QLayoutItem* e : elements_) {
            const QSize t = e->sizeHint();
            l += t.width() + (l > 0 ? ecart_ : 0);
            h = std::max(h, t.height());
        }
        return {l, h};
    }
    // The narrowest usable width is that of the widest action, and the height is what wrapping
    // costs at that width. The same 120 and 90 wide actions with 10 between lines give 120 wide
    // and 40 + 10 + 40 = 90 high.
    QSize minimumSize() const override {
        int l = 0;
        for (QLayoutItem* e : elements_)
            l = std::max(l, e->sizeHint().width());
        return {l, heightForWidth(l)};
    }
    void setGeometry(const QRect& r) override {
        QLayout::setGeometry(r);
        disposer(r, true);
    }

private:
    // Breaks the actions into lines and returns the total height; items move only when `poser` is
    // true. Each line is measured completely before it is placed, because centring needs the
    // height of its tallest action. An empty list returns 0.
    int disposer(const QRect& r, bool poser) const {
        int y = r.y();
        int debut = 0;
        while (debut < elements_.size()) {
            // Une ligne : au moins une action, puis tant que la suivante tient.
            int fin = debut;
            int largeur = 0;
            int hauteur = 0;
            while (fin < elements_.size()) {
                const QSize t = elements_[fin]->sizeHint();
                const int avec = largeur + (fin > debut ? ecart_ : 0) + t.width();
                // The first action of a line is taken even when it is wider than the rectangle.
                // Without the `fin > debut` test, `fin` would stay equal to `debut` and the outer
                // loop would never advance.
                if (fin > debut && avec > r.width())
                    break;
                largeur = avec;
                hauteur = std::max(hauteur, t.height());
                ++fin;
            }
            if (poser) {
                int x = r.x();
                for (int i = debut; i < fin; ++i) {
                    const QSize t = elements_[i]->sizeHint();
                    elements_[i]->setGeometry(QRect(x, y + (hauteur - t.height()) / 2, t.width(), t.height()));
                    x += t.width() + ecart_;
                }
            }
            y += hauteur;
            debut = fin;
            // The line gap is added only when another line follows, so the returned height has no
            // trailing space.
            if (debut < elements_.size())
                y += interligne_;
        }
        return y - r.y();
    }
    int ecart_;
    int interligne_;
    QList<QLayoutItem*> elements_;
};

// Une tuile : sa valeur en grand, sa légende, sur le dégradé de son rang.
class TuileDeCarteDAnnonce final : public QWidget {
public:
    TuileDeCarteDAnnonce(const TuileDeCommunication& t, QString genre, int rang, QWidget* parent)
        : QWidget(parent), genre_(std::move(genre)), rang_(rang) {
        setObjectName(QStringLiteral("tuile:") + QString::number(rang));
        auto* l = new QVBoxLayout(this);
        l->setContentsMargins(16, 14, 16, 14);
        l->setSpacing(5);
        auto* valeur = new TexteBorne(t.valeur, faceDAffichage(20, -0.3), Annonce::couleur(Annonce::encre),
                                      lignesSansBorne, 0, this);
        auto* legende = new TexteBorne(t.legende, Typographie::texte(12.5, QFont::Normal),
                                       Annonce::couleur(Annonce::texteDeCarte), lignesSansBorne, 0, this);
        l->addWidget(valeur);
        l->addWidget(legende);
        // The stretch takes up the spare height when the neighbouring tile has longer text, so
        // value and caption stay at the top of both.
        l->addStretch(1);
        QSizePolicy p(QSizePolicy::Expanding, QSizePolicy::Preferred);
        // The texts wrap, so a tile's height depends on its width; this flag tells the surrounding
        // layouts to ask for it through heightForWidth.
        p.setHeightForWidth(true);
        setSizePolicy(p);
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override { return layout()->heightForWidth(w); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath forme;
        forme.addRoundedRect(QRectF(rect()), 18, 18);
        p.fillPath(forme, Annonce::tuile(genre_, rang_));
    }

private:
    QString genre_;
    int rang_;
};

}  // namespace

// ---- CorpsDAnnonce ----

CorpsDAnnonce::CorpsDAnnonce(CommunicationServie c, const GabaritDAnnonce& g,
                             std::function<void(const BoutonDeCommunication&)> cliquer, std::function<void()> fermer,
                             std::function<void()> reporter, QWidget* parent)
    : QWidget(parent), c_(std::move(c)), g_(g) {
    setObjectName(QStringLiteral("corpsDAnnonce"));
    setAccessibleName(c_.titre);
    QSizePolicy politique(QSizePolicy::Expanding, QSizePolicy::Preferred);
    politique.setHeightForWidth(true);
    setSizePolicy(politique);
    const QColor encre = Annonce::couleur(Annonce::encre);
    const QColor gris = Annonce::couleur(Annonce::texteDeCarte);

    auto* pile = new QVBoxLayout(this);
    pile->setContentsMargins(0, 0, 0, 0);
    pile->setSpacing(0);

    // L'en-tête : son dégradé est peint par le corps, sous ses coins arrondis.
    entete_ = new QWidget(this);
    entete_->setObjectName(QStringLiteral("enteteDAnnonce"));
    auto* haut = new QVBoxLayout(entete_);
    haut->setContentsMargins(int(g_.enteteCote), int(g_.enteteHaut), int(g_.enteteCote), int(g_.enteteBas));
    haut->setSpacing(0);
    if (!c_.etiquette.isEmpty()) {
        etiquette_ = new EtiquetteDAnnonce(c_.etiquette, g_.etiquette, entete_);
        haut->addWidget(etiquette_, 0, Qt::AlignLeft);
        haut->addSpacing(int(g_.titreHaut));
    }
    // The last size argument is the spacing added between lines. The title adds its ratio minus 1,
    // while the message below subtracts 1.2 from its own ratio: with a text size of 15 and a ratio
    // of 1.6 the message gets (1.6 - 1.2) * 15 = 6.
    titre_ = new TexteBorne(c_.titre, faceDAffichage(g_.titre, -0.015 * g_.titre), encre, lignesSansBorne,
                            g_.titre * (g_.titreInterligne - 1), entete_);
    titre_->setObjectName(QStringLiteral("titreDAnnonce"));
    titre_->setAccessibleName(c_.titre);
    auto* rangeeTitre = new QHBoxLayout;
    // The close cross floats above the header and belongs to no layout, so this right margin is
    // what keeps a long title from running under it.
    rangeeTitre->setContentsMargins(0, 0, int(g_.fermer - 6), 0);
    rangeeTitre->addWidget(titre_, 1);
    haut->addLayout(rangeeTitre);
    pile->addWidget(entete_);

    auto* corps = new QWidget(this);
    auto* bas = new QVBoxLayout(corps);
    bas->setContentsMargins(int(g_.enteteCote), int(g_.corpsHaut), int(g_.enteteCote), int(g_.corpsBas));
    bas->setSpacing(0);
    message_ = new TexteBorne(c_.message, Typographie::texte(g_.texte, QFont::Normal), gris, lignesSansBorne,
                              (g_.interligne - 1.2) * g_.texte, corps);
    message_->setObjectName(QStringLiteral("messageDAnnonce"));
    bas->addWidget(message_);
    // Tiles are shown only as an exact pair; with any other count the block and its spacing are
    // left out. The rank is passed on because it selects the tile's gradient.
    if (c_.tuiles.size() == 2) {
        bas->addSpacing(20);
        auto* rangee = new QHBoxLayout;
        rangee->setSpacing(8);
        for (int rang = 0; rang < 2; ++rang) {
            auto* t = new TuileDeCarteDAnnonce(c_.tuiles[rang], c_.genre, rang, corps);
            tuiles_.append(t);
            rangee->addWidget(t, 1);
        }
        bas->addLayout(rangee);
    }
    const QList<BoutonDeCommunication> connus = Communications::boutonsConnus(c_);
    // The row exists as soon as a postpone callback is given, even if the announcement has no
    // postpone label. The modal passes an empty callback, so there the row depends on the known
    // buttons alone.
    if (!connus.isEmpty() || reporter) {
        bas->addSpacing(int(g_.actionsHaut));
        actions_ = new QWidget(corps);
        actions_->setObjectName(QStringLiteral("actionsDAnnonce"));
        auto* rangee = new RangeeDActionsDAnnonce(int(g_.actionsEcart), 10, actions_);
        QSizePolicy politiqueDesActions(QSizePolicy::Expanding, QSizePolicy::Preferred);
        politiqueDesActions.setHeightForWidth(true);
        actions_->setSizePolicy(politiqueDesActions);
        for (const BoutonDeCommunication& b : connus) {
            // The button is captured by value: `b` refers to an element of a list local to this
            // constructor, while the action runs long after it has gone.
            auto action = [cliquer, b] {
                if (cliquer)
                    cliquer(b);
            };
            QAbstractButton* bouton = nullptr;
            // Only the exact style "secondaire" gives a link; any other value, including an empty
            // or unfamiliar one, falls back to the pill.
            if (b.style == QStringLiteral("secondaire"))
                bouton = new LienDAnnonce(b.libelle, g_.lien, g_.lienCouleur, action, actions_);
            else
                bouton = new PiluleDAnnonce(b.libelle, g_.bouton, g_.boutonMarge, g_.boutonTexte, action, actions_);
            bouton->setObjectName(QStringLiteral("bouton:") + QString::number(b.rang));
            boutons_.append(bouton);
            rangee->addWidget(bouton);
        }
        // Both the callback and the served label are needed. The link is also appended to
        // boutons_, after the announcement's own buttons.
        if (reporter && c_.reporter) {
            report_ = new LienDAnnonce(*c_.reporter, g_.lien, g_.lienCouleur, reporter, actions_);
            report_->setObjectName(QStringLiteral("reporter"));
            boutons_.append(report_);
            rangee->addWidget(report_);
        }
        // Sans action, la rangée vide garde sa place (l'écart au-dessus compte encore).
        bas->addWidget(actions_);
    }
    pile->addWidget(corps);

    croix_ = new FermerLAnnonce(g_.fermer, std::move(fermer), this);
    // The cross is a sibling of the header and body, so it must be above them to be seen and
    // clicked. resizeEvent positions it and raises it again.
    croix_->raise();
}

void CorpsDAnnonce::definirBordure(bool bordure) {
    bordure_ = bordure;
    update();
}

int CorpsDAnnonce::hauteurDeLEntete() const {
    return entete_->geometry().height();
}

int CorpsDAnnonce::heightForWidth(int largeur) const {
    return layout()->heightForWidth(largeur);
}

// The preferred width is at least 280, and the height is computed for that same width so that the
// pair stays consistent with the wrapped text.
QSize CorpsDAnnonce::sizeHint() const {
    const int l = std::max(layout()->sizeHint().width(), 280);
    return {l, heightForWidth(l)};
}

void CorpsDAnnonce::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // Le cadre de 44 points de la croix met son cercle à `fermerRetrait` des deux bords.
    const QSize s = croix_->sizeHint();
    // For a frame 44 wide, a circle of 30 and a retreat of 14, the frame sits 14 - (44 - 30) / 2 =
    // 7 from the top and right edges, which leaves the circle itself at 14.
    const double decale = g_.fermerRetrait - (s.width() - g_.fermer) / 2;
    croix_->setGeometry(int(std::lround(width() - decale - s.width())), int(std::lround(decale)), s.width(),
                        s.height());
    croix_->raise();
}

void CorpsDAnnonce::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath forme;
    forme.addRoundedRect(QRectF(rect()), g_.rayon, g_.rayon);
    p.fillPath(forme, Qt::white);
    p.save();
    p.setClipPath(forme);
    const QRectF tete(entete_->geometry());
    QLinearGradient d = Annonce::enTete(c_.genre);
    // The gradient is expressed from the header's own corner, so the painter moves there before
    // filling. The restore below drops both this shift and the rounded clip before the border is
    // drawn.
    p.translate(tete.topLeft());
    p.fillRect(QRectF(QPointF(0, 0), tete.size()), d);
    p.restore();
    if (bordure_) {
        QPainterPath bord;
        // A pen of width 1 straddles its path. Moving the path in by 0.5 keeps the whole stroke
        // inside the widget, and reducing the radius by as much keeps the curve parallel to the
        // outer corner.
        bord.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), g_.rayon - 0.5, g_.rayon - 0.5);
        p.setPen(QPen(Annonce::couleur(Annonce::bordDeCarte), 1));
        p.setBrush(Qt::NoBrush);
        p.drawPath(bord);
    }
}

// ---- EffetDAnnonce ----

EffetDAnnonce::EffetDAnnonce(QColor couleur, double flou, QPointF decalage, QObject* parent)
    : QGraphicsEffect(parent), couleur_(couleur), flou_(flou), decalage_(decalage) {}

void EffetDAnnonce::poser(double opacite, double echelle) {
    // Placement and animation steps can pass the same values again; leaving early avoids a repaint
    // that would change nothing.
    if (opacite == opacite_ && echelle == echelle_)
        return;
    opacite_ = opacite;
    echelle_ = echelle;
    update();
}

// Covers the source and its displaced, blurred shadow. For a 350 by 200 source with a blur of 30
// and an offset of (0, 24), the area runs from (-30, -6) to (380, 254). The scale is not counted,
// so this holds as long as echelle_ is at most 1.
QRectF EffetDAnnonce::boundingRectFor(const QRectF& rect) const {
    return rect.united(rect.translated(decalage_).adjusted(-flou_, -flou_, flou_, flou_));
}

void EffetDAnnonce::draw(QPainter* painter) {
    if (opacite_ <= 0)
        return;
    QPoint origine;
    const QPixmap source = sourcePixmap(Qt::LogicalCoordinates, &origine, QGraphicsEffect::NoPad);
    if (source.isNull())
        return;
    const double dpr = source.devicePixelRatio();
    // The margin is in device pixels: a blur of 30 at a ratio of 2 needs 60. It is divided by the
    // ratio again further down, when the shadow is placed in logical coordinates.
    const int marge = int(std::ceil(flou_ * dpr));
    // L'ombre : la silhouette de la source teinte et floutée, refaite quand la source change.
    if (source.cacheKey() != cle_) {
        QImage image = source.toImage();
        image.setDevicePixelRatio(1);
        // The silhouette is enlarged by the margin on each side because flouter returns an image
        // of the size it was given: without this room the soft edge would be cut off.
        QImage silhouette(image.size() + QSize(2 * marge, 2 * marge), QImage::Format_ARGB32_Premultiplied);
        silhouette.fill(Qt::transparent);
        {
            QPainter p(&silhouette);
            p.drawImage(marge, marge, image);
            // SourceIn keeps the alpha already drawn and replaces the colour, so the fill produces
            // a tinted copy of the shape, not a rectangle.
            p.setCompositionMode(QPainter::CompositionMode_SourceIn);
            p.fillRect(silhouette.rect(), couleur_);
        }
        // The ratio is put back before blurring because flouter multiplies the radius by it.
        silhouette.setDevicePixelRatio(dpr);
        ombre_ = AnnoncesParDessus::flouter(silhouette, flou_);
        cle_ = source.cacheKey();
    }
    painter->save();
    painter->setOpacity(painter->opacity() * opacite_);
    const QRectF cadre(QPointF(origine), QSizeF(source.size()) / dpr);
    if (echelle_ != 1) {
        // Moving to the centre, scaling and moving back makes the body grow around its middle and
        // not from its top left corner.
        painter->translate(cadre.center());
        painter->scale(echelle_, echelle_);
        painter->translate(-cadre.center());
    }
    const double m = marge / dpr;
    // The shadow goes first so that the source covers it. Its corner is moved back by the margin,
    // which lines the silhouette up with the source before the offset applies.
    painter->drawImage(QRectF(cadre.topLeft() + decalage_ - QPointF(m, m), QSizeF(ombre_.size()) / dpr), ombre_);
    painter->drawPixmap(cadre.topLeft(), source);
    painter->restore();
}

// ---- La couche de la modale ----

class CoucheDeModale final : public QWidget {
public:
    CoucheDeModale(QImage fond, std::function<void()> fermer, QWidget* parent)
        : QWidget(parent), fond_(std::move(fond)), fermer_(std::move(fermer)) {
        setObjectName(QStringLiteral("coucheDeModale"));
        // The layer must be able to hold the focus itself: that is how Escape and Tab reach it
        // before any button inside is chosen.
        setFocusPolicy(Qt::StrongFocus);
        cadre_ = new QWidget(this);
        cadre_->setObjectName(QStringLiteral("cadreDeModale"));
        effet_ = new EffetDAnnonce(Theme::avecOpacite(Annonce::couleur(Annonce::encre), 0.30), 40, {0, 30}, cadre_);
        cadre_->setGraphicsEffect(effet_);
        auto* l = new QVBoxLayout(cadre_);
        l->setContentsMargins(0, 0, 0, 0);
    }
    // The body arrives without a parent; adding it to the frame's layout gives it one, so it is
    // destroyed with the layer.
    void poserCorps(CorpsDAnnonce* corps) {
        corps_ = corps;
        cadre_->layout()->addWidget(corps);
        placer();
    }
    CorpsDAnnonce* corps() const { return corps_; }
    void definirFond(QImage fond) {
        fond_ = std::move(fond);
        update();
    }
    const QImage& fond() const { return fond_; }
    EffetDAnnonce* effet() const { return effet_; }
    double apparition() const { return apparition_; }
    // La venue `e` (0 à 1) : le voile et le flou avec elle ; le corps depuis 98 %
    // de sa taille et 10 points plus bas.
    void definirApparition(double e) {
        // At e = 0.5 the body is drawn at 99 % of its size and sits 5 points low. The value is
        // stored first because placer and paintEvent both read it.
        apparition_ = e;
        effet_->poser(e, 0.98 + 0.02 * e);
        placer();
        update();
    }
    void placer() {
        if (!corps_)
            return;
        // The body is at most 500 wide and keeps 16 points free on each side: a host 400 wide
        // gives 368. The height is limited in the same way, whatever the text asks for.
        const int l = std::min(500, width() - 32);
        const int h = std::min(corps_->heightForWidth(l), height() - 32);
        const int descente = int(std::lround((1 - apparition_) * 10));
        cadre_->setGeometry((width() - l) / 2, (height() - h) / 2 + descente, l, h);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (apparition_ <= 0)
            return;
        QPainter p(this);
        p.setOpacity(apparition_);
        if (!fond_.isNull())
            p.drawImage(QRectF(rect()), fond_);
        p.fillRect(rect(), Theme::avecOpacite(Annonce::couleur(Annonce::encre), 0.38));
    }
    void resizeEvent(QResizeEvent* e) override {
        QWidget::resizeEvent(e);
        placer();
    }
    void mousePressEvent(QMouseEvent* e) override {
        // Un clic sur le voile ferme ; le corps garde les siens.
        e->accept();
        if (cadre_->geometry().contains(e->position().toPoint()))
            return;
        // Closing hides the layer and may schedule its deletion, so it waits until the mouse
        // handler has returned. With `this` as context the call is dropped if the layer is
        // destroyed first. A second queued call has no effect, since fermer checks which modal is
        // presented.
        if (fermer_)
            QTimer::singleShot(0, this, [f = fermer_] { f(); });
    }
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Escape) {
            e->accept();
            if (fermer_)
                QTimer::singleShot(0, this, [f = fermer_] { f(); });
            return;
        }
        QWidget::keyPressEvent(e);
    }
    // Tab et Maj+Tab tournent dans la modale : rien dessous ne prend le clavier.
    bool focusNextPrevChild(bool suivant) override {
        // The ring starts with the layer itself, followed by its visible, enabled descendants that
        // accept Tab. If the focus is elsewhere, indexOf gives -1 and the maximum brings it back
        // to the layer. With 4 entries, going forward from 3 gives 0 and going back from 0 gives
        // (0 + 3) % 4 = 3.
        QList<QWidget*> prenables{this};
        for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain())
            if (isAncestorOf(w) && w->isVisibleTo(this) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus))
                prenables << w;
        const qsizetype ici = std::max<qsizetype>(0, prenables.indexOf(QApplication::focusWidget()));
        const qsizetype n = prenables.size();
        prenables[(ici + (suivant ? 1 : n - 1)) % n]->setFocus(suivant ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }

private:
    QImage fond_;
    std::function<void()> fermer_;
    QWidget* cadre_;
    EffetDAnnonce* effet_;
    CorpsDAnnonce* corps_ = nullptr;
    double apparition_ = 1;
};

// ---- AnnoncesParDessus ----

AnnoncesParDessus::AnnoncesParDessus(Session& session, QWidget* hote, std::function<std::optional<bool>()> compacte,
                                     std::function<void(const QUrl&)> ouvrirLien)
    : QObject(hote), session_(&session), hote_(hote), compacte_(std::move(compacte)),
      ouvrirLien_(std::move(ouvrirLien)) {
    setObjectName(QStringLiteral("annoncesParDessus"));
    if (!ouvrirLien_)
        ouvrirLien_ = [](const QUrl& adresse) { Plateforme::OuvreurDeLiens::courant().ouvrir(adresse); };
    // This frame lives as long as the host, and successive cards come and go inside it. The shadow
    // effect and the animation are tied to the frame, so they need not be rebuilt for each card.
    cadreCarte_ = new QWidget(hote);
    cadreCarte_->setObjectName(QStringLiteral("cadreDeCarte"));
    auto* l = new QVBoxLayout(cadreCarte_);
    l->setContentsMargins(0, 0, 0, 0);
    effetCarte_ = new EffetDAnnonce(Theme::avecOpacite(Annonce::couleur(Annonce::encre), 0.22), 30, {0, 24}, cadreCarte_);
    cadreCarte_->setGraphicsEffect(effetCarte_);
    cadreCarte_->hide();
    venueCarte_ = new Animateur(0, this);
    connect(venueCarte_, &Animateur::change, this, &AnnoncesParDessus::appliquerLaCarte);
    venueModale_ = new Animateur(0, this);
    connect(venueModale_, &Animateur::change, this, &AnnoncesParDessus::appliquerLaModale);
    hote->installEventFilter(this);
    // Sous la modale, la fenêtre vit encore (une page qui arrive, le thème qui
    // change) : son image floutée est refaite au changement d'aspect et chaque seconde.
    flouARefaire_ = new QTimer(this);
    // The timer is only configured here: presenter starts it with a modal, and refaireLeFlou stops
    // it once there is no layer left to refresh.
    flouARefaire_->setInterval(1000);
    connect(flouARefaire_, &QTimer::timeout, this, &AnnoncesParDessus::refaireLeFlou);
    connect(&SuiviApparence::partage(), &SuiviApparence::aspectChange, this,
            [this] { QTimer::singleShot(0, this, &AnnoncesParDessus::refaireLeFlou); });
    connect(&session, &Session::communicationsChangees, this, &AnnoncesParDessus::suivreLaSession);
    // Les poses de « discussion ouverte au téléphone » : relues au tour suivant, une fois.
    connect(&Chrome::Annonceur::instance(), &Chrome::Annonceur::pose, this, [this](QWidget* vue) {
        // Several announcements in the same turn lead to a single reading, because the flag stays
        // up until suivreLeFil clears it. Views outside the host are ignored.
        if (filARelire_ || !hote_ || (vue != hote_ && !hote_->isAncestorOf(vue)))
            return;
        filARelire_ = true;
        QTimer::singleShot(0, this, &AnnoncesParDessus::suivreLeFil);
    });
    if (session.communications())
        modaleServie_ = session.communications()->modale;
    // A host that is already visible will not send the Show event that eventFilter waits for, so
    // the first modal is presented here. Otherwise modaleServie_ keeps it until then.
    if (hote->isVisible()) {
        apparue_ = true;
        presenter(modaleServie_);
    }
    refaireLaCarte();
}

AnnoncesParDessus::~AnnoncesParDessus() {
    // The registry is shared and keyed by this object, so the entry must be removed or the screens
    // would keep avoiding a card that no longer exists.
    FlottantsAEviter::cartes().poser(this, std::nullopt);
}

std::optional<CommunicationServie> AnnoncesParDessus::carteAMontrer(
    const std::optional<CommunicationServie>& presentee, const Session::OptionCommunications& communications,
    std::optional<bool> compacte, bool filOuvert) {
    if (presentee || !communications || !communications->carte)
        return std::nullopt;
    // Comparing an optional with false succeeds only when it holds false. An unknown width
    // therefore counts as compact, and an open thread then hides the card; in regular width the
    // thread has no influence.
    if (compacte == false)
        return communications->carte;
    if (filOuvert)
        return std::nullopt;
    return communications->carte;
}

std::optional<CommunicationServie> AnnoncesParDessus::carteAMontrer() const {
    if (!session_)
        return std::nullopt;
    return carteAMontrer(presentee_, session_->communications(), compacte_ ? compacte_() : std::nullopt, filOuvert_);
}

CorpsDAnnonce* AnnoncesParDessus::carte() const {
    return carte_;
}

CorpsDAnnonce* AnnoncesParDessus::modale() const {
    return couche_ ? couche_->corps() : nullptr;
}

QWidget* AnnoncesParDessus::coucheDeModale() const {
    return couche_;
}

QWidget* AnnoncesParDessus::coucheSortante() const {
    return coucheSortante_;
}

EffetDAnnonce* AnnoncesParDessus::effetDeLaModale() const {
    if (couche_)
        return couche_->effet();
    return coucheSortante_ ? coucheSortante_->effet() : nullptr;
}

double AnnoncesParDessus::courbe(double t) {
    return Courbes::douce(t);
}

namespace {
int dureeDUneVenue() {
    return Theme::mouvementReduit() ? 0 : AnnoncesParDessus::dureeMs;
}

// L'avancée régulière d'une venue (vers 1) ou d'un départ (vers 0), sur la courbe.
double apparitionDe(const Animateur& a) {
    // The animator's value advances linearly and the curve is applied here, mirrored for a
    // departure. At v = 0.75 on the way out the result is 1 - courbe(0.25), so a departure starts
    // with the same pace as an arrival.
    const double v = a.valeur();
    return a.cible() >= 1 ? AnnoncesParDessus::courbe(v) : 1 - AnnoncesParDessus::courbe(1 - v);
}
}  // namespace

double AnnoncesParDessus::apparitionDeLaCarte() const {
    return apparitionDe(*venueCarte_);
}

double AnnoncesParDessus::apparitionDeLaModale() const {
    return apparitionDe(*venueModale_);
}

void AnnoncesParDessus::appliquerLaCarte() {
    effetCarte_->poser(apparitionDeLaCarte(), 1);
    // The target is tested along with the value because 0 is also where an arrival begins. The
    // frame is hidden only if no new card has taken it over.
    if (carteSortante_ && venueCarte_->valeur() <= 0 && venueCarte_->cible() <= 0) {
        carteSortante_->hide();
        carteSortante_->deleteLater();
        carteSortante_ = nullptr;
        if (!carte_)
            cadreCarte_->hide();
    }
    // The descent depends on the same progress as the opacity, so the frame has to be placed again
    // at each step.
    placer();
}

void AnnoncesParDessus::appliquerLaModale() {
    const double e = apparitionDeLaModale();
    if (couche_)
        couche_->definirApparition(e);
    if (coucheSortante_) {
        coucheSortante_->definirApparition(e);
        if (venueModale_->valeur() <= 0 && venueModale_->cible() <= 0) {
            coucheSortante_->hide();
            coucheSortante_->deleteLater();
            coucheSortante_ = nullptr;
        }
    }
}

void AnnoncesParDessus::laisserPartirLaModale() {
    // At most one layer fades at a time: an earlier one still leaving is dropped at once, since
    // coucheSortante_ can hold only one.
    if (coucheSortante_) {
        coucheSortante_->hide();
        coucheSortante_->deleteLater();
        coucheSortante_ = nullptr;
    }
    if (!couche_)
        return;
    const int duree = dureeDUneVenue();
    // With reduced motion, or when the layer is not on screen, there is nothing to animate. The
    // animator is then set to 0 directly, ready for the next arrival.
    if (duree <= 0 || !couche_->isVisible()) {
        couche_->hide();
        couche_->deleteLater();
        couche_ = nullptr;
        venueModale_->viser(0, 0);
        return;
    }
    // Elle s'efface sans plus rien prendre : ni clic, ni touche.
    coucheSortante_ = couche_;
    couche_ = nullptr;
    coucheSortante_->setAttribute(Qt::WA_TransparentForMouseEvents);
    coucheSortante_->setFocusPolicy(Qt::NoFocus);
    if (coucheSortante_->isAncestorOf(QApplication::focusWidget()) || coucheSortante_->hasFocus())
        coucheSortante_->clearFocus();
    venueModale_->viser(0, duree, Animateur::Courbe::lineaire);
}

void AnnoncesParDessus::suivreLaSession() {
    std::optional<CommunicationServie> servie;
    if (session_ && session_->communications())
        servie = session_->communications()->modale;
    // Only a change in the served modal can present one. A modal just closed therefore does not
    // return when the session signals something else while still serving it.
    if (servie != modaleServie_) {
        modaleServie_ = servie;
        if (servie && !presentee_ && apparue_)
            presenter(servie);
    }
    refaireLaCarte();
}

void AnnoncesParDessus::suivreLeFil() {
    filARelire_ = false;
    if (!hote_)
        return;
    const bool ouvert = FilOuvertAuTelephone::combine(hote_);
    if (ouvert == filOuvert_)
        return;
    filOuvert_ = ouvert;
    refaireLaCarte();
}

void AnnoncesParDessus::cliquer(const CommunicationServie& c, const BoutonDeCommunication& b) const {
    ExecuteurDeCommunication{session_.data(), ouvrirLien_}.cliquer(c, b);
}

// Replaces the presented modal, or dismisses it when given nothing. The order matters: the old
// layer leaves, then the host is captured without card or layers, and only then is the new layer
// created, so none of them ends up in its own background.
void AnnoncesParDessus::presenter(std::optional<CommunicationServie> m) {
    laisserPartirLaModale();
    presentee_ = std::move(m);
    if (presentee_ && hote_) {
        // The callbacks keep this copy because dismissing the modal resets presentee_ while one of
        // them may still be running.
        const CommunicationServie c = *presentee_;
        // Ce qui s'effaçait encore ne va pas sous le flou.
        if (coucheSortante_) {
            coucheSortante_->hide();
            coucheSortante_->deleteLater();
            coucheSortante_ = nullptr;
        }
        // L'image de la fenêtre sans la carte, floutée de 3 points.
        cadreCarte_->hide();
        const QImage flou = flouter(hote_->grab().toImage(), 3);
        QPointer<AnnoncesParDessus> moi(this);
        couche_ = new CoucheDeModale(flou,
                                     [moi, c] {
                                         if (moi)
                                             moi->fermer(c);
                                     },
                                     hote_);
        auto* corps = new CorpsDAnnonce(
            c, GabaritDAnnonce::modale,
            [moi, c](const BoutonDeCommunication& b) {
                if (!moi)
                    return;
                // La modale part avant que le lien ne s'ouvre ou que la destination ne se pose.
                moi->presenter(std::nullopt);
                moi->cliquer(c, b);
            },
            [moi, c] {
                if (moi)
                    moi->fermer(c);
            },
            {});
        corps->setObjectName(QStringLiteral("modale"));
        couche_->poserCorps(corps);
        couche_->setGeometry(hote_->rect());
        // Resetting to 0 without duration makes the arrival start from the beginning, even if a
        // previous departure was interrupted halfway. The layer is set to 0 before show so that it
        // does not flash at full opacity.
        venueModale_->viser(0, 0);
        couche_->definirApparition(0);
        venueModale_->viser(1, dureeDUneVenue(), Animateur::Courbe::lineaire);
        couche_->show();
        couche_->raise();
        couche_->setFocus(Qt::OtherFocusReason);
        flouARefaire_->start();
        if (session_)
            session_->communicationAffichee(c);
    }
    // Runs in both cases: the card gives way when a modal appears and returns when it is
    // dismissed.
    refaireLaCarte();
}

void AnnoncesParDessus::fermer(const CommunicationServie& m) {
    // A late or repeated request, or one for a modal since replaced, stops here and does not reach
    // the session.
    if (!presentee_ || presentee_->id != m.id)
        return;
    // The modal is dismissed before the session is told, so any change signalled in response finds
    // presentee_ already empty.
    presenter(std::nullopt);
    if (session_)
        session_->fermerLaCommunication(m);
}

void AnnoncesParDessus::refaireLaCarte() {
    const std::optional<CommunicationServie> c = carteAMontrer();
    // An identical announcement keeps its widget, so frequent calls on resize or session changes
    // neither rebuild the card nor restart its animation.
    if (carte_ && c && carte_->communication() == *c) {
        cadreCarte_->setVisible(true);
        placer();
        // Posée avant que l'hôte ne paraisse : son affichage se signale quand il paraît.
        if (session_ && hote_ && hote_->isVisible())
            session_->communicationAffichee(*c);
        return;
    }
    if (carte_) {
        if (carteSortante_) {
            carteSortante_->hide();
            carteSortante_->deleteLater();
            carteSortante_ = nullptr;
        }
        const int duree = dureeDUneVenue();
        // The old card fades only when it leaves with no successor and is visible. When presenter
        // has just hidden the frame for a modal, it is removed at once.
        if (c || duree <= 0 || !cadreCarte_->isVisible()) {
            carte_->hide();
            carte_->deleteLater();
        } else {
            // Elle descend en s'effaçant, sans plus prendre de clic.
            carteSortante_ = carte_;
            carteSortante_->setAttribute(Qt::WA_TransparentForMouseEvents);
            venueCarte_->viser(0, duree, Animateur::Courbe::lineaire);
        }
        carte_ = nullptr;
    }
    if (!c) {
        if (!carteSortante_)
            cadreCarte_->hide();
        placer();
        return;
    }
    // Both cards would share the frame's single layout, so one still fading must go before the new
    // one is added.
    if (carteSortante_) {
        carteSortante_->hide();
        carteSortante_->deleteLater();
        carteSortante_ = nullptr;
    }
    // Closing and postponing go to the session and do not remove the card here; it goes when
    // communicationsChangees brings a state without it.
    QPointer<Session> s = session_;
    QPointer<AnnoncesParDessus> moi(this);
    const CommunicationServie montree = *c;
    carte_ = new CorpsDAnnonce(
        montree, GabaritDAnnonce::carte,
        [moi, montree](const BoutonDeCommunication& b) {
            if (moi)
                moi->cliquer(montree, b);
        },
        [s, montree] {
            if (s)
                s->fermerLaCommunication(montree);
        },
        [s, montree] {
            if (s)
                s->reporterLaCommunication(montree);
        },
        cadreCarte_);
    carte_->setObjectName(QStringLiteral("carte"));
    carte_->definirBordure(true);
    cadreCarte_->layout()->addWidget(carte_);
    venueCarte_->viser(0, 0);
    // The opacity is set to 0 before the frame is shown, otherwise the new card could appear fully
    // for one frame.
    effetCarte_->poser(0, 1);
    cadreCarte_->show();
    venueCarte_->viser(1, dureeDUneVenue(), Animateur::Courbe::lineaire);
    placer();
    if (session_ && hote_ && hote_->isVisible())
        session_->communicationAffichee(montree);
}

void AnnoncesParDessus::suivreLaLargeur() {
    refaireLaCarte();
    placer();
}

void AnnoncesParDessus::placer() {
    if (!hote_)
        return;
    for (CoucheDeModale* couche : {coucheSortante_, couche_})
        if (couche) {
            couche->setGeometry(hote_->rect());
            couche->raise();
        }
    CorpsDAnnonce* montree = carte_ ? carte_ : carteSortante_;
    const auto poserLaPlace = [this](int place) {
        if (place == place_)
            return;
        place_ = place;
        emit placeDeLaCarteChange(place);
    };
    const bool reguliere = compacte_ && compacte_() == false;
    // isHidden reports an explicit hide, unlike !isVisible, which is also true while the host has
    // not appeared. A card prepared before the host is shown is thus placed all the same.
    if (!montree || cadreCarte_->isHidden()) {
        poserLaPlace(0);
        FlottantsAEviter::cartes().poser(this, std::nullopt);
        return;
    }
    const int cote = reguliere ? 24 : 16;
    const int dessous = reguliere ? 96 : 78;
    // In a regular host of 1200 by 800, a card 200 high is 350 wide at x = 1200 - 24 - 350 = 826
    // and y = 800 - 96 - 200 = 504, and takes up 296 from the bottom. In a compact host 360 wide
    // it is 328 wide at x = 16.
    const int l = std::max(0, std::min(350, hote_->width() - 2 * cote));
    const int h = montree->heightForWidth(l);
    const int x = reguliere ? hote_->width() - cote - l : (hote_->width() - l) / 2;
    // 10 points plus bas tant qu'elle n'est pas tout à fait venue.
    const int descente = int(std::lround((1 - apparitionDeLaCarte()) * 10));
    cadreCarte_->setGeometry(x, hote_->height() - dessous - h + descente, l, h);
    cadreCarte_->raise();
    // The reported place leaves out the animated descent, as does the rectangle published below,
    // so listeners see a stable value and not one change per step.
    poserLaPlace(dessous + h);
    // En largeur régulière, la carte posée dans le coin : les colonnes de l'écran s'en écartent.
    FlottantsAEviter::cartes().poser(
        this, reguliere ? std::optional<QRect>(QRect(
                              hote_->mapTo(hote_->window(), QPoint(x, hote_->height() - dessous - h)), QSize(l, h)))
                        : std::nullopt);
    // The card was raised above, so the layers go back over it, the incoming one last and
    // therefore on top.
    for (CoucheDeModale* couche : {coucheSortante_, couche_})
        if (couche)
            couche->raise();
}

bool AnnoncesParDessus::eventFilter(QObject* objet, QEvent* evenement) {
    if (objet == hote_) {
        switch (evenement->type()) {
        case QEvent::Resize:
            refaireLaCarte();
            placer();
            // L'hôte remonte ensuite ses propres couches : les annonces repassent dessus.
            QTimer::singleShot(0, this, &AnnoncesParDessus::placer);
            // L'image floutée suit la taille.
            refaireLeFlou();
            break;
        case QEvent::Show:
            // The served modal is presented at the first appearance only; hiding and showing the
            // host again does not bring it back.
            if (!apparue_) {
                apparue_ = true;
                if (!presentee_)
                    presenter(modaleServie_);
            }
            refaireLaCarte();
            break;
        case QEvent::ChildAdded:
            // Un enfant posé après nous ne couvre pas les annonces.
            QTimer::singleShot(0, this, &AnnoncesParDessus::placer);
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(objet, evenement);
}

void AnnoncesParDessus::refaireLeFlou() {
    // A departing layer keeps its last image: only the current one is refreshed, and without it
    // the timer stops.
    if (!couche_ || !hote_ || couche_->fond().isNull()) {
        flouARefaire_->stop();
        return;
    }
    couche_->definirFond(flouter(imageSousLesCouches(), 3));
}

QImage AnnoncesParDessus::imageSousLesCouches() const {
    // Peinte sans cacher les couches : le focus et le lecteur d'écran ne bougent pas.
    const qreal dpr = hote_->devicePixelRatioF();
    // Rounding up keeps the last partial pixel at fractional ratios: 333 points at 1.25 give
    // 416.25, so 417 pixels.
    QPixmap image(QSize(int(std::ceil(hote_->width() * dpr)), int(std::ceil(hote_->height() * dpr))));
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    QPainter p(&image);
    // The host is drawn without its children, which are then drawn one by one in stacking order so
    // that the card, the layers, hidden widgets and separate windows can be left out.
    hote_->render(&p, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    for (QObject* o : hote_->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w->isWindow() || !w->isVisible() || w == cadreCarte_ || w == couche_ || w == coucheSortante_)
            continue;
        w->render(&p, w->pos(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    }
    p.end();
    return image.toImage();
}

QImage AnnoncesParDessus::flouter(const QImage& image, double rayon) {
    if (image.isNull() || rayon <= 0)
        return image;
    // En pixels de l'appareil : l'élément de la scène prendrait sinon la taille en points.
    QImage pixels = image;
    pixels.setDevicePixelRatio(1);
    QGraphicsScene scene;
    // The scene owns the item and the item owns the effect, so all of them go when the scene
    // leaves scope.
    auto* item = new QGraphicsPixmapItem(QPixmap::fromImage(pixels));
    auto* flou = new QGraphicsBlurEffect;
    flou->setBlurRadius(rayon * image.devicePixelRatio());
    flou->setBlurHints(QGraphicsBlurEffect::QualityHint);
    item->setGraphicsEffect(flou);
    scene.addItem(item);
    QImage rendu(image.size(), QImage::Format_ARGB32_Premultiplied);
    rendu.fill(Qt::transparent);
    {
        QPainter p(&rendu);
        // The source rectangle is given explicitly: by default the scene would render its whole
        // bounds, which the blur enlarges, and the image would come out shrunk.
        scene.render(&p, QRectF(rendu.rect()), QRectF(image.rect()));
    }
    rendu.setDevicePixelRatio(image.devicePixelRatio());
    return rendu;
}
