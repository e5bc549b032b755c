/*
 * Draws and arranges the pieces of a question, along with the limit notice shown under a reply.
 * The bubble paints its own text: measuring, painting and finding a link each lay out the same
 * string with the same font, inner width and line height, and must stay in step for clicks to land
 * on the right words. The waiting line and the limit notice place their children by hand, on one
 * row when everything fits and stacked otherwise. For both, heightForWidth and disposer apply the
 * same width test, so the announced height suits the chosen arrangement.
 */
#include "UI/MessageVue/PiecesDeQuestion.h"

#include "Core/Apparence/Toasts.h"
#include "Plateforme/PressePapiers/PressePapiers.h"
#include "UI/Composants/BoutonFeuille.h"
#include "UI/Composants/Boutons.h"
#include "UI/Composants/MenuContextuel.h"
#include "UI/Composants/Texte.h"
#include "UI/MessageVue/PiecesDuFil.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QTextLayout>
#include <QtWidgets/QHBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr double margeH = 15;
constexpr double margeV = 9;

QFont policeDuFil() {
    return Typographie::texte(14, QFont::Normal);
}

// L'interligne du fil : 22,75 points pour 14, à l'échelle du texte.
qreal hauteurDeLigne(const QFont& police) {
    // For a font of 16 pixels, this gives 22.75 * 16 / 14 = 26. QFontInfo gives the size in pixels
    // even if the font was defined in points.
    return 22.75 * QFontInfo(police).pixelSize() / 14.0;
}

// Un rectangle aux coins inégaux : haut gauche 16, haut droit 10, bas 16.
QPainterPath formeDeBulle(const QRectF& r) {
    const qreal hg = 16, hd = 10, bd = 16, bg = 16;
    QPainterPath p;
    p.moveTo(r.left() + hg, r.top());
    p.lineTo(r.right() - hd, r.top());
    // Angles start at three o'clock and grow counterclockwise, so a sweep of -90 turns clockwise.
    // Each arc begins where the previous line ends, which keeps the outline in one piece.
    p.arcTo(QRectF(r.right() - 2 * hd, r.top(), 2 * hd, 2 * hd), 90, -90);
    p.lineTo(r.right(), r.bottom() - bd);
    p.arcTo(QRectF(r.right() - 2 * bd, r.bottom() - 2 * bd, 2 * bd, 2 * bd), 0, -90);
    p.lineTo(r.left() + bg, r.bottom());
    p.arcTo(QRectF(r.left(), r.bottom() - 2 * bg, 2 * bg, 2 * bg), 270, -90);
    p.lineTo(r.left(), r.top() + hg);
    p.arcTo(QRectF(r.left(), r.top(), 2 * hg, 2 * hg), 180, -90);
    p.closeSubpath();
    return p;
}

// Les plages des liens dans le texte montré (début, longueur, adresse).
struct Plage {
    int debut;
    int longueur;
    QUrl lien;
};

QList<Plage> plages(const QList<ReglesDuFil::MorceauDeQuestion>& morceaux) {
    QList<Plage> l;
    int pos = 0;
    for (const auto& m : morceaux) {
        if (m.lien)
            l << Plage{pos, int(m.texte.size()), *m.lien};
        // Moves on for plain pieces too, since positions count from the start of the whole shown
        // text: "See " followed by the link "Note" gives start 4, length 4.
        pos += int(m.texte.size());
    }
    return l;
}

// Le libellé servi d'un bouton de la file, en `lien`, à moitié pendant une demande.
class BoutonDAttente final : public BoutonBase {
public:
    BoutonDAttente(QString libelle, QWidget* parent) : BoutonBase(parent) {
        setText(std::move(libelle));
        setFont(Typographie::texte(12, QFont::Normal));
        setCursor(Qt::PointingHandCursor);
        BoutonQuorel::habiller(this);
    }
    QSize sizeHint() const override {
        const QFontMetrics fm(font());
        return {fm.horizontalAdvance(text()) + 2, fm.height()};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }
    // The two factors multiply: half for a disabled button, then the pressed-state opacity.
    double opaciteDuLibelle() const { return (isEnabled() ? 1.0 : 0.5) * BoutonQuorel::opacite(isDown()); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setFont(font());
        p.setPen(Theme::avecOpacite(Theme::couleur(&Palette::lien, this), opaciteDuLibelle()));
        p.drawText(rect(), Qt::AlignCenter, text());
    }
};

// Une phrase repliable : sa largeur sur une ligne, sa hauteur dans une largeur.
QSize surUneLigne(const Texte* t) {
    // Rounded up with one point to spare, so that a fraction lost in the conversion does not wrap
    // the last word.
    const int l = int(std::ceil(QFontMetricsF(t->font()).horizontalAdvance(t->text()))) + 1;
    return {l, t->heightForWidth(l)};
}

}  // namespace

// ---- BulleQuestion ----

BulleQuestion::BulleQuestion(QString texte, const QList<Citation>& citations, double colonne, QWidget* parent)
    : QWidget(parent), texte_(std::move(texte)), morceaux_(ReglesDuFil::attribue(texte_, citations)), colonne_(colonne) {
    // brut_ is the text as shown, and link positions refer to it. texte_ stays as received and is
    // used for copying.
    for (const auto& m : morceaux_)
        brut_ += m.texte;
    setFont(policeDuFil());
    // Without tracking, the cursor would change over a link only while a button is held down.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    setAccessibleName(brut_);
    definirColonne(colonne);
}

void BulleQuestion::definirColonne(double colonne) {
    colonne_ = colonne;
    // The bubble takes at most 80% of the column: 500 gives 400. A column of zero or less means no
    // ceiling.
    setMaximumWidth(colonne_ > 0 ? int(colonne_ * 80 / 100) : QWIDGETSIZE_MAX);
    updateGeometry();
}

qreal BulleQuestion::poser(qreal largeur) const {
    const qreal ligne = hauteurDeLigne(font());
    qreal h = 0;
    for (const QString& paragraphe : brut_.split(QLatin1Char('\n'))) {
        QTextLayout l(paragraphe, font());
        l.beginLayout();
        int n = 0;
        for (QTextLine t = l.createLine(); t.isValid(); t = l.createLine()) {
            t.setLineWidth(largeur);
            ++n;
        }
        l.endLayout();
        // An empty paragraph still takes one line: "a", an empty line, then "b" make three lines,
        // or 68.25 points with a 14-pixel font.
        h += std::max(1, n) * ligne;
    }
    return h;
}

qreal BulleQuestion::largeurIdeale() const {
    // A negative value means not yet measured; a font change brings it back to that state.
    if (largeurIdeale_ >= 0)
        return largeurIdeale_;
    const QFontMetricsF fm(font());
    qreal l = 0;
    for (const QString& paragraphe : brut_.split(QLatin1Char('\n')))
        l = std::max(l, fm.horizontalAdvance(paragraphe));
    largeurIdeale_ = std::ceil(l) + 1;
    return largeurIdeale_;
}

QSize BulleQuestion::sizeHint() const {
    // A widest paragraph of 119.4 points gives 120 + 1, then 30 of margins, so 151, unless the
    // ceiling is lower.
    const int l = std::min(maximumWidth(), int(largeurIdeale() + 2 * margeH));
    return {l, heightForWidth(l)};
}

QSize BulleQuestion::minimumSizeHint() const {
    // La hauteur d'une ligne : la vraie vient de heightForWidth.
    return {int(2 * margeH + 40), int(std::ceil(hauteurDeLigne(font()) + 2 * margeV))};
}

int BulleQuestion::heightForWidth(int largeur) const {
    largeur = std::min(largeur, maximumWidth());  // la disposition demande sans tenir compte du plafond
    // The text is fixed at construction, so for a given font the height depends on the width
    // alone. The last four measured widths are kept and the oldest leaves first.
    for (const auto& [l, h] : hauteurs_)
        if (l == largeur)
            return h;
    const int h = int(std::ceil(poser(std::max<qreal>(1, largeur - 2 * margeH)) + 2 * margeV));
    if (hauteurs_.size() >= 4)
        hauteurs_.removeFirst();
    hauteurs_.append({largeur, h});
    return h;
}

void BulleQuestion::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    peindreLaForme(p);

    const QColor encre = Theme::couleur(&Palette::encre, this);
    const QColor lien = Theme::couleur(&Palette::lien, this);
    const qreal largeur = std::max<qreal>(1, width() - 2 * margeH);
    const qreal ligne = hauteurDeLigne(font());
    const QList<Plage> liens = plages(morceaux_);
    qreal y = margeV;
    int debut = 0;
    p.setPen(encre);
    for (const QString& paragraphe : brut_.split(QLatin1Char('\n'))) {
        QTextLayout l(paragraphe, font());
        QList<QTextLayout::FormatRange> formats;
        for (const Plage& pl : liens) {
            // Cuts the link down to the part inside this paragraph, as it may cross a line break.
            // With a first paragraph of 9 characters and a link covering 8 to 13, the first gets
            // one character from 8, and the second, which starts at 10, gets four from 0.
            const int a = std::max(pl.debut, debut), b = std::min(pl.debut + pl.longueur, debut + int(paragraphe.size()));
            if (a >= b)
                continue;
            QTextLayout::FormatRange f;
            f.start = a - debut;
            f.length = b - a;
            f.format.setForeground(lien);
            f.format.setBackground(Theme::avecOpacite(lien, 0.1));
            formats << f;
        }
        l.setFormats(formats);
        // Les glyphes de la mise en page servent au dessin, sans seconde mise en forme.
        l.setCacheEnabled(true);
        l.beginLayout();
        int n = 0;
        for (QTextLine t = l.createLine(); t.isValid(); t = l.createLine()) {
            t.setLineWidth(largeur);
            // Lines advance by the thread's line height, not the font's own, with the glyphs
            // centered in it: a 17-point line within 22.75 goes down by 2.875.
            t.setPosition(QPointF(0, n * ligne + (ligne - t.height()) / 2));
            ++n;
        }
        l.endLayout();
        l.draw(&p, QPointF(margeH, y));
        y += std::max(1, n) * ligne;
        // The extra one stands for the line break removed by split; without it, link positions
        // would drift by one with each paragraph.
        debut += int(paragraphe.size()) + 1;
    }
}

// Le fond et le contour lissés de la bulle, gardés en image pour sa taille et
// ses couleurs : chaque peinture la pose d'un coup au lieu de les retracer.
// À un rapport de pixels fractionnaire, ils se tracent à chaque fois.
void BulleQuestion::peindreLaForme(QPainter& p) {
    // Everything the drawing depends on is in this key: size, pixel ratio and both colors. A new
    // dependency in the drawing must be added here, or an outdated image would be reused.
    const Forme cle{size(), devicePixelRatioF(), Theme::couleur(&Palette::bulle, this),
                    Theme::avecOpacite(Theme::couleur(&Palette::lien, this), 0.3)};
    const auto tracer = [&](QPainter& q) {
        // The half-point inset keeps the one-point outline entirely inside the widget.
        const QPainterPath forme = formeDeBulle(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        q.fillPath(forme, cle.fond);
        q.setPen(QPen(cle.trait, 1));
        q.drawPath(forme);
    };
    if (cle.ratio != std::round(cle.ratio)) {
        tracer(p);
        return;
    }
    if (!(cleDeLaForme_ == cle)) {
        // The image is sized in device pixels: 200 by 40 at ratio 2 makes 400 by 80. Setting the
        // ratio on it then lets the same drawing code work in points.
        QPixmap image(size() * int(cle.ratio));
        image.setDevicePixelRatio(cle.ratio);
        image.fill(Qt::transparent);
        QPainter q(&image);
        q.setRenderHint(QPainter::Antialiasing);
        tracer(q);
        q.end();
        forme_ = image;
        cleDeLaForme_ = cle;
    }
    p.drawPixmap(0, 0, forme_);
}

std::optional<QUrl> BulleQuestion::lienEn(QPointF point) const {
    const qreal largeur = std::max<qreal>(1, width() - 2 * margeH);
    const qreal ligne = hauteurDeLigne(font());
    const QList<Plage> liens = plages(morceaux_);
    qreal y = margeV;
    int debut = 0;
    for (const QString& paragraphe : brut_.split(QLatin1Char('\n'))) {
        QTextLayout l(paragraphe, font());
        l.beginLayout();
        int n = 0;
        for (QTextLine t = l.createLine(); t.isValid(); t = l.createLine()) {
            t.setLineWidth(largeur);
            t.setPosition(QPointF(0, n * ligne));
            ++n;
        }
        l.endLayout();
        for (int i = 0; i < l.lineCount(); ++i) {
            const QTextLine t = l.lineAt(i);
            const qreal haut = y + i * ligne;
            // The full line height counts as the line, including the space above and below the
            // glyphs, so centering them does not matter here.
            if (point.y() < haut || point.y() >= haut + ligne)
                continue;
            const qreal x = point.x() - margeH;
            // The empty space beside a line is not part of a link, even when the line ends with
            // one.
            if (x < 0 || x > t.naturalTextWidth())
                return std::nullopt;
            // xToCursor counts from the start of the paragraph; adding debut brings it back to the
            // whole text. Character 3 of a paragraph starting at 10 is 13, which falls within a
            // link covering 8 to 13.
            const int c = debut + t.xToCursor(x, QTextLine::CursorOnCharacter);
            for (const Plage& pl : liens)
                if (c >= pl.debut && c < pl.debut + pl.longueur)
                    return pl.lien;
            return std::nullopt;
        }
        y += std::max(1, n) * ligne;
        debut += int(paragraphe.size()) + 1;
    }
    return std::nullopt;
}

void BulleQuestion::mousePressEvent(QMouseEvent* e) {
    // A link is remembered only for the left button; any other press clears the previous one.
    presse_ = e->button() == Qt::LeftButton ? lienEn(e->position()) : std::nullopt;
    QWidget::mousePressEvent(e);
}

void BulleQuestion::mouseReleaseEvent(QMouseEvent* e) {
    // Cleared at each release, whatever its outcome. The link opens only if the pointer is
    // released over the same address, so dragging away cancels the click.
    const auto presse = std::exchange(presse_, std::nullopt);
    if (presse && e->button() == Qt::LeftButton && lienEn(e->position()) == presse)
        emit lienActive(*presse);
    QWidget::mouseReleaseEvent(e);
}

void BulleQuestion::mouseMoveEvent(QMouseEvent* e) {
    setCursor(lienEn(e->position()) ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QWidget::mouseMoveEvent(e);
}

void BulleQuestion::copier() {
    // Copies the text as received, not the pieces shown in the bubble.
    Plateforme::PressePapiers::courant().ecrireTexte(texte_);
    Toasts::Message m;
    m.texte = QStringLiteral("Question copiée.");
    m.nature = Toasts::Nature::succes;
    Toasts::partage().poser(std::move(m));
}

void BulleQuestion::contextMenuEvent(QContextMenuEvent* e) {
    MenuContextuel::ouvrir(this, e->globalPos(), QStringLiteral("Question"),
                           {ElementMenu::actionPicto(QStringLiteral("Copier"), Picto::copier, [this] { copier(); })});
}

void BulleQuestion::changeEvent(QEvent* e) {
    if (e->type() == QEvent::FontChange) {
        // Every stored measurement depends on the font: keeping them would leave the bubble at its
        // old size.
        hauteurs_.clear();
        largeurIdeale_ = -1;
        updateGeometry();
    }
    QWidget::changeEvent(e);
}

// ---- ActionsDeQuestion ----

ActionsDeQuestion::ActionsDeQuestion(QString texte, std::function<void()> reprendre, QWidget* parent)
    : QWidget(parent) {
    auto* ligne = new QHBoxLayout(this);
    ligne->setContentsMargins(0, 4, 0, 0);
    ligne->setSpacing(4);
    ligne->addWidget(new BoutonCopier(std::move(texte), nullptr, this), 0, Qt::AlignVCenter);
    // The resume button exists only when the host provides the action; the copy button is there in
    // both cases.
    if (reprendre)
        ligne->addWidget(new BoutonDeRangee(Picto::reprendre, QStringLiteral("Reprendre depuis ce message"),
                                            std::move(reprendre), this),
                         0, Qt::AlignVCenter);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

QList<QAbstractButton*> ActionsDeQuestion::boutons() const {
    // Direct children only, so a button nested inside another piece would not be listed.
    return findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly);
}

// ---- AttenteDeQuestion ----

AttenteDeQuestion::AttenteDeQuestion(const MessageEnAttente& attente, bool enVol, std::function<void()> prendre,
                                     std::function<void()> retirer, QWidget* parent)
    : QWidget(parent) {
    phrase_ = new Texte(attente.libelle, Typographie::texte(12, QFont::Normal), &Palette::encreAttenuee, this);
    phrase_->setWordWrap(true);
    const auto bouton = [this](const std::optional<QString>& libelle, std::function<void()> action) {
        // A missing label means no button at all, whereas a label without an action gives a button
        // that does nothing.
        if (!libelle)
            return;
        auto* b = new BoutonDAttente(*libelle, this);
        connect(b, &QAbstractButton::clicked, this, [action = std::move(action)] {
            if (action)
                action();
        });
        boutons_ << b;
    };
    bouton(attente.action, std::move(prendre));
    bouton(attente.retrait, std::move(retirer));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Must follow the creation of the buttons, since it goes through boutons_.
    definirEnVol(enVol);
}

void AttenteDeQuestion::definirEnVol(bool enVol) {
    for (QAbstractButton* b : boutons_) {
        // Disabled during the request, the buttons ignore further clicks and their labels fade to
        // half.
        b->setEnabled(!enVol);
        b->update();
    }
}

int AttenteDeQuestion::largeurDesBoutons() const {
    int l = 0;
    for (const QAbstractButton* b : boutons_)
        l += b->sizeHint().width();
    // Gaps of 8 go between buttons only: widths of 60 and 50 give 118. The lower bound keeps an
    // empty list at 0 instead of -8.
    return l + 8 * int(std::max<qsizetype>(0, boutons_.size() - 1));
}

QSize AttenteDeQuestion::sizeHint() const {
    const int boutons = largeurDesBoutons();
    // A phrase of 200 points with 118 of buttons asks for 326, the width from which everything
    // stays on one row.
    const int l = surUneLigne(phrase_).width() + (boutons > 0 ? 8 + boutons : 0);
    int h = surUneLigne(phrase_).height();
    for (const QAbstractButton* b : boutons_)
        h = std::max(h, b->sizeHint().height());
    return {l, h};
}

QSize AttenteDeQuestion::minimumSizeHint() const {
    return {std::max(largeurDesBoutons(), 40), sizeHint().height()};
}

int AttenteDeQuestion::heightForWidth(int largeur) const {
    largeur = std::min(largeur, maximumWidth());  // la disposition demande sans tenir compte du plafond
    // The same threshold as in disposer. Changing one without the other would reserve the height
    // of one arrangement and show the other.
    if (largeur >= sizeHint().width())
        return sizeHint().height();
    int h = phrase_->heightForWidth(largeur);
    // The first button is enough: they all share one font, and their height comes from it.
    if (!boutons_.isEmpty())
        h += 4 + boutons_.first()->sizeHint().height();
    return h;
}

void AttenteDeQuestion::resizeEvent(QResizeEvent*) {
    disposer();
}

void AttenteDeQuestion::disposer() {
    colonne_ = width() < sizeHint().width();
    if (!colonne_) {
        const int h = height();
        int x = 0;
        const QSize sp = surUneLigne(phrase_);
        phrase_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        phrase_->setGeometry(x, (h - sp.height()) / 2, sp.width(), sp.height());
        x += sp.width() + 8;
        for (QAbstractButton* b : boutons_) {
            const QSize s = b->sizeHint();
            b->setGeometry(x, (h - s.height()) / 2, s.width(), s.height());
            x += s.width() + 8;
        }
        return;
    }
    // En colonne, alignée à droite : la phrase repliée, puis les boutons.
    phrase_->setAlignment(Qt::AlignRight | Qt::AlignTop);
    const int hp = phrase_->heightForWidth(width());
    phrase_->setGeometry(0, 0, width(), hp);
    // The group is pushed to the right edge: at a width of 250 with 118 of buttons, the first one
    // starts at 132.
    int x = width() - largeurDesBoutons();
    for (QAbstractButton* b : boutons_) {
        const QSize s = b->sizeHint();
        b->setGeometry(x, hp + 4, s.width(), s.height());
        x += s.width() + 8;
    }
}

// ---- AvisDeLimiteVue ----

namespace {
constexpr int avisH = 12;
constexpr int avisV = 9;
}  // namespace

bool AvisDeLimiteVue::montre(const AvisDeLimite& avis) {
    // Tested by the host before it creates the view, so a blank notice takes no space under the
    // reply.
    return !avis.texte.trimmed().isEmpty();
}

AvisDeLimiteVue::AvisDeLimiteVue(const AvisDeLimite& avis, Poursuivre poursuivre, QWidget* parent) : QWidget(parent) {
    phrase_ = new Texte(avis.texte, Typographie::texte(12, QFont::Normal), &Palette::avertissementEncre, this);
    phrase_->setWordWrap(true);
    phrase_->definirInterligne(2);
    // The button needs both a continuation offered by the notice and a callback to run it. The
    // continuation is copied into the closure, since avis is only a reference.
    if (const auto suite = avis.suiteOfferte(); suite && poursuivre) {
        bouton_ = new BoutonFeuille(suite->bouton, std::nullopt, AllureBoutonFeuille::secondaire, true, true, false,
                                    [poursuivre = std::move(poursuivre), s = *suite] { poursuivre(s); }, this);
    }
    setAccessibleName(avis.texte);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

QSize AvisDeLimiteVue::sizeHint() const {
    int l = surUneLigne(phrase_).width();
    int h = surUneLigne(phrase_).height();
    if (bouton_) {
        l += 10 + bouton_->sizeHint().width();
        h = std::max(h, bouton_->sizeHint().height());
    }
    // A 200 by 15 phrase with an 80 by 28 button gives 200 + 10 + 80 + 24 = 314 by 28 + 18 + 8 =
    // 54. The final 8 is the space above the frame.
    return {l + 2 * avisH, h + 2 * avisV + 8};
}

QSize AvisDeLimiteVue::minimumSizeHint() const {
    return {(bouton_ ? bouton_->sizeHint().width() : 40) + 2 * avisH, sizeHint().height()};
}

int AvisDeLimiteVue::heightForWidth(int largeur) const {
    largeur = std::min(largeur, maximumWidth());  // la disposition demande sans tenir compte du plafond
    if (largeur >= sizeHint().width())
        return sizeHint().height();
    // When stacked, a phrase 32 high with a 28-point button makes 32 + 8 + 28 + 18 + 8 = 94.
    int h = phrase_->heightForWidth(std::max(1, largeur - 2 * avisH));
    if (bouton_)
        h += 8 + bouton_->sizeHint().height();
    return h + 2 * avisV + 8;
}

void AvisDeLimiteVue::resizeEvent(QResizeEvent*) {
    disposer();
}

void AvisDeLimiteVue::disposer() {
    colonne_ = width() < sizeHint().width();
    const int interieur = width() - 2 * avisH;
    const int haut = 8 + avisV;  // le retrait de 8 au-dessus du cadre
    if (!colonne_) {
        // The height left inside the frame: 54 - 17 - 9 = 28, in which the phrase and the button
        // are each centered.
        const int h = height() - haut - avisV;
        const QSize sp = surUneLigne(phrase_);
        phrase_->setGeometry(avisH, haut + (h - sp.height()) / 2, sp.width(), sp.height());
        if (bouton_) {
            const QSize s = bouton_->sizeHint();
            // Set against the right inner edge: in a width of 400, an 80-point button starts at
            // 308 and leaves the 12-point margin.
            bouton_->setGeometry(avisH + interieur - s.width(), haut + (h - s.height()) / 2, s.width(), s.height());
        }
        return;
    }
    // Follows the sums of heightForWidth: the phrase runs from 17 to 49, the button from 57 to 85,
    // and the lower margin of 9 ends at 94.
    const int hp = phrase_->heightForWidth(interieur);
    phrase_->setGeometry(avisH, haut, interieur, hp);
    if (bouton_) {
        const QSize s = bouton_->sizeHint();
        bouton_->setGeometry(avisH, haut + hp + 8, s.width(), s.height());
    }
}

void AvisDeLimiteVue::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath forme;
    // The frame starts below the 8-point gap, which stays unpainted; the half points keep its
    // outline inside the widget.
    forme.addRoundedRect(QRectF(0.5, 8.5, width() - 1, height() - 9), 8, 8);
    const QColor c = Theme::couleur(&Palette::avertissement, this);
    p.fillPath(forme, Theme::avecOpacite(c, 0.1));
    p.setPen(QPen(Theme::avecOpacite(c, 0.4), 1));
    p.drawPath(forme);
}
