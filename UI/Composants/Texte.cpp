/*
 * Extends QLabel with line spacing, marked and emphasised ranges, a line limit with an ellipsis,
 * and a text selection of its own. Whenever dessinPropre holds, one routine, poser, lays the text
 * out for measuring, painting and hit testing alike, so the three agree; otherwise QLabel does the
 * work. Measurements are cached by width and dropped when text, font, margins or revision_ change,
 * so a setter that alters the layout must raise revision_. Painting first refreshes the tooltip
 * and the palette, then uses a retained pixmap, QLabel or poser.
 */
#include "Texte.h"

#include "Plateforme/PressePapiers/PressePapiers.h"
#include "UI/Theme.h"

#include <QtCore/QEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QTextLayout>
#include <QtWidgets/QStyle>

#include <algorithm>
#include <cmath>

Texte::Texte(const QString& texte, const QFont& police, Role role, QWidget* parent)
    : Texte(texte, police, Apparence::couleur(role), parent) {}

Texte::Texte(const QString& texte, const QFont& police, CouleurDynamique couleur, QWidget* parent)
    : QLabel(parent), couleur_(std::move(couleur)) {
    // Markup in the text is shown as it is written, and peutRetenir relies on this format.
    setTextFormat(Qt::PlainText);
    setText(texte);
    setFont(police);
}

Texte* Texte::inerte(const QString& texte, double taille, QFont::Weight poids, Role role, QWidget* parent,
                     Typographie::Dessin dessin) {
    auto* x = new Texte(texte, Typographie::texte(taille, poids, dessin), role, parent);
    // The mouse goes through to the parent, which is why suivreLaCoupe looks further up for the
    // widget that carries the tooltip.
    x->setAttribute(Qt::WA_TransparentForMouseEvents);
    return x;
}

// A colour changes no measurement, so a repaint is enough and revision_ stays as it is.
void Texte::definirRole(Role role) {
    couleur_ = Apparence::couleur(role);
    update();
}

void Texte::definirOpacite(double opacite) {
    opacite_ = opacite;
    update();
}

QColor Texte::couleur() const {
    return Theme::avecOpacite(Theme::couleur(couleur_, this), opacite_);
}

void Texte::definirInterligne(qreal points) {
    interligne_ = std::max<qreal>(0, points);
    // Part of the measurement key and of the retained drawing's key: raising it makes both stale.
    ++revision_;
    updateGeometry();
    update();
}

// Ranges are start and end positions in the whole text, end excluded, line breaks counted. Empty
// ranges, or parts past the end of the text, are dropped when the text is laid out.
void Texte::definirMarques(QList<std::pair<qsizetype, qsizetype>> plages, Role fond, double opacite) {
    marques_ = std::move(plages);
    fondDesMarques_ = fond;
    opaciteDesMarques_ = opacite;
    ++revision_;
    updateGeometry();
    update();
}

// The weight alters word widths, so wrapping and height have to be measured again, not just
// repainted.
void Texte::definirForts(QList<std::pair<qsizetype, qsizetype>> plages, Role role, QFont::Weight poids) {
    forts_ = std::move(plages);
    roleDesForts_ = role;
    poidsDesForts_ = poids;
    ++revision_;
    updateGeometry();
    update();
}

void Texte::definirLignesMax(int lignes) {
    // 0 means no limit, and negative values fall back to it.
    lignesMax_ = std::max(0, lignes);
    ++revision_;
    updateGeometry();
    update();
}

int Texte::lignesPosees(int largeur) const {
    if (dessinPropre())
        return mesurer(largeur).lignes;
    // For text drawn by QLabel the cached measurement holds no line count, so a layout pass
    // without a painter counts the lines.
    int n = 0;
    poser(largeur, nullptr, &n);
    return n;
}

bool Texte::coupeA(int largeur) const {
    // Une limite de lignes passe par le dessin propre.
    return lignesMax_ > 0 && mesurer(largeur).coupe;
}

void Texte::suivreLaCoupe() {
    // Climbs past widgets that ignore the mouse, because a tooltip set on one of them would never
    // be asked for; stops at the window.
    QWidget* porteur = this;
    while (porteur->testAttribute(Qt::WA_TransparentForMouseEvents) && porteur->parentWidget() &&
           !porteur->isWindow())
        porteur = porteur->parentWidget();
    const QString actuelle = porteur->toolTip();
    if (coupeA(width())) {
        // Touches a tooltip only if it is empty or was set here earlier, so one chosen by other
        // code survives. infobulleDeCoupe_ remembers the text last set, which also lets a changed
        // text replace it.
        if (actuelle.isEmpty() || actuelle == infobulleDeCoupe_) {
            infobulleDeCoupe_ = text();
            if (actuelle != infobulleDeCoupe_)
                porteur->setToolTip(infobulleDeCoupe_);
        }
    } else if (!infobulleDeCoupe_.isEmpty()) {
        // The text fits again: the tooltip is removed only if it is still the one set here, and
        // the memory of it is cleared either way.
        if (actuelle == infobulleDeCoupe_)
            porteur->setToolTip(QString());
        infobulleDeCoupe_.clear();
    }
}

bool Texte::event(QEvent* e) {
    // Avant que l'infobulle ne se montre : elle suit la largeur présente.
    if (e->type() == QEvent::ToolTip || e->type() == QEvent::Resize)
        suivreLaCoupe();
    const bool fait = QLabel::event(e);
    // Poli, il est dans sa fenêtre : sa couleur est posée avant sa première peinture.
    if (e->type() == QEvent::Polish)
        poserLaCouleur(couleur());
    return fait;
}

// Runs on every paint, so it returns early when the palette already holds these colours; setting
// the palette each time could make one paint ask for the next.
void Texte::poserLaCouleur(const QColor& c) {
    // Choisi, il prend le choix des champs : le lien à 30 %, le texte dans sa couleur.
    const bool choisi = textInteractionFlags() & Qt::TextSelectableByMouse;
    const QColor choix = choisi ? Theme::avecOpacite(Theme::couleur(&Palette::lien, this), 0.3) : QColor();
    // Sous un bouton, le rôle de premier plan d'un libellé est ButtonText.
    if (palette().color(foregroundRole()) == c && (!choisi || palette().color(QPalette::Highlight) == choix))
        return;
    QPalette p = palette();
    for (const auto r : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        p.setColor(r, c);
    if (choisi) {
        p.setColor(QPalette::Highlight, choix);
        p.setColor(QPalette::HighlightedText, c);
    }
    setPalette(p);
}

// Returns the cached layout of a lone line when it can be drawn as is, or null when poser must do
// the full work. The pointer belongs to ligneSeule_ and lasts until the measurements are reset.
const QTextLayout* Texte::ligneAPeindre(int largeur) const {
    // À gauche et de gauche à droite, la ligne se place sans lire sa largeur.
    if (wordWrap() || !marques_.isEmpty() || !forts_.isEmpty() ||
        (alignment() & (Qt::AlignRight | Qt::AlignHCenter | Qt::AlignJustify)) || text().isRightToLeft() ||
        text().contains(u'\n'))
        return nullptr;
    // mesurer has to run first: it is what fills ligneSeule_, or resets it when the text or font
    // has changed.
    if (mesurer(largeur).coupe || !ligneSeule_)
        return nullptr;
    return ligneSeule_->disposition.get();
}

// Lays out the text paragraph by paragraph and returns the total height, margins included. Each
// output pointer may be null; without a painter nothing is drawn and the pass only measures.
// visiter receives each laid-out paragraph with its start in the whole text.
qreal Texte::poser(qreal largeur, QPainter* peintre, int* lignes, bool* coupeDuTexte, qreal* largeurNaturelle,
                   std::shared_ptr<QTextLayout>* garde,
                   const std::function<void(const QTextLayout&, qsizetype)>* visiter) const {
    const auto [debutDuChoix, finDuChoix] = choix();
    // The shortcut serves pure painting only. Measuring passes have no painter and skip it, which
    // matters because the shortcut calls mesurer, and mesurer calls back here to measure.
    if (peintre && !lignes && !coupeDuTexte && !largeurNaturelle && !garde && debutDuChoix == finDuChoix)
        if (const QTextLayout* d = ligneAPeindre(int(largeur))) {
            d->draw(peintre, QPointF());
            return ligneSeule_->hauteur;
        }
    const QMargins m = contentsMargins();
    // Kept at 1 or more, so a width of 0, as used by sizeHint, still gives a usable line width.
    const qreal utile = std::max<qreal>(1, largeur - m.left() - m.right());
    QTextOption option(alignment());
    option.setWrapMode(wordWrap() ? QTextOption::WordWrap : QTextOption::NoWrap);
    qreal y = m.top();
    bool premiere = true;
    QTextCharFormat marque;
    if (peintre && fondDesMarques_)
        marque.setBackground(Theme::avecOpacite(Theme::couleur(*fondDesMarques_, this), opaciteDesMarques_));
    QTextCharFormat fort;
    fort.setFontWeight(poidsDesForts_);
    if (peintre && roleDesForts_)
        fort.setForeground(Theme::couleur(*roleDesForts_, this));
    qsizetype debutParagraphe = 0;
    int posees = 0;
    bool coupe = false;
    for (const QString& paragraphe : text().split(u'\n')) {
        if (coupe)
            break;
        // Les plages de ce paragraphe, ramenées à ses positions.
        const auto dansLeParagraphe = [&](const QList<std::pair<qsizetype, qsizetype>>& plages,
                                          const QTextCharFormat& format) {
            QList<QTextLayout::FormatRange> formats;
            for (const auto& [debut, fin] : plages) {
                // Clips a range to this paragraph. In "ab\ncdef" the range 1 to 5 gives 1 to 2 in
                // the first paragraph, "b", and 0 to 2 in the second, which starts at 3, "cd".
                const qsizetype d = std::max(debut, debutParagraphe) - debutParagraphe;
                const qsizetype f = std::min(fin, debutParagraphe + paragraphe.size()) - debutParagraphe;
                if (f > d)
                    formats.append({int(d), int(f - d), format});
            }
            return formats;
        };
        const QList<QTextLayout::FormatRange> formats = dansLeParagraphe(marques_, marque);
        const QList<QTextLayout::FormatRange> gras = dansLeParagraphe(forts_, fort);
        const qsizetype debutIci = debutParagraphe;
        // The extra 1 skips the line break. After the last paragraph this reaches text().size() +
        // 1, and the cut test below uses that to tell whether another paragraph follows. For
        // "ab\ncd", of size 5, it is 3 and then 6.
        debutParagraphe += paragraphe.size() + 1;
        auto tenue = std::make_shared<QTextLayout>(paragraphe, font());
        QTextLayout& disposition = *tenue;
        disposition.setTextOption(option);
        // Gardée pour la peinture, elle garde aussi ses glyphes : la ligne ne se refaçonne pas.
        if (garde)
            disposition.setCacheEnabled(true);
        // Le gras change la largeur des mots : il entre dans la disposition.
        disposition.setFormats(gras);
        disposition.beginLayout();
        // La dernière ligne permise : quand du texte la suit, elle finit en points de suspension.
        std::optional<QTextLine> derniere;
        // posees runs across paragraphs, so the limit covers the whole text and not each
        // paragraph.
        while (lignesMax_ == 0 || posees < lignesMax_) {
            QTextLine ligne = disposition.createLine();
            if (!ligne.isValid())
                break;
            ligne.setLineWidth(utile);
            // Spacing goes between lines, including across a line break, but not above the first
            // one.
            if (!premiere)
                y += interligne_;
            premiere = false;
            ligne.setPosition(QPointF(m.left(), y));
            y += ligne.height();
            if (largeurNaturelle)
                *largeurNaturelle = std::max(*largeurNaturelle, ligne.naturalTextWidth());
            ++posees;
            if (lignesMax_ > 0 && posees == lignesMax_)
                derniere = ligne;
        }
        disposition.endLayout();
        // Each paragraph overwrites the last one here, so this is meant for text without line
        // breaks, as calculer uses it.
        if (garde)
            *garde = tenue;
        if (visiter)
            (*visiter)(disposition, debutIci);
        // Sur une seule ligne sans retour, la ligne porte tout : elle est coupée quand elle déborde.
        coupe = derniere && (derniere->textStart() + derniere->textLength() < paragraphe.size() ||
                             debutParagraphe <= text().size() ||
                             (!wordWrap() && derniere->naturalTextWidth() > utile + 0.5));
        if (!peintre)
            continue;
        if (!coupe) {
            // Le choix sur son fond, le texte et ses forts gardant leur couleur.
            QList<QTextLayout::FormatRange> choisi;
            const qsizetype d = std::max(debutDuChoix, debutIci) - debutIci;
            const qsizetype f = std::min(finDuChoix, debutIci + paragraphe.size()) - debutIci;
            if (f > d) {
                QTextCharFormat fond;
                fond.setBackground(palette().color(QPalette::Highlight));
                choisi.append({int(d), int(f - d), fond});
            }
            disposition.draw(peintre, QPointF(), formats + choisi);
            continue;
        }
        // Les lignes d'avant telles quelles ; la dernière porte le reste du texte, coupé.
        for (int i = 0; i + 1 < disposition.lineCount(); ++i)
            disposition.lineAt(i).draw(peintre, QPointF());
        // Everything from the last allowed line onwards becomes one string, with breaks turned
        // into spaces, so that the ellipsis stands for all the hidden text. It is drawn in the
        // plain font and the painter's pen, without marks, emphasis or selection.
        const QString reste = text().mid(debutIci + derniere->textStart()).replace(u'\n', u' ');
        peintre->setFont(font());
        // drawText takes the baseline at a point, hence the ascent added to the top of the line.
        peintre->drawText(QPointF(derniere->x(), derniere->y() + derniere->ascent()),
                          QFontMetricsF(font()).elidedText(reste, Qt::ElideRight, utile));
    }
    if (lignes)
        *lignes = posees;
    if (coupeDuTexte)
        *coupeDuTexte = coupe;
    return y + m.bottom();
}

bool Texte::hasHeightForWidth() const {
    return dessinPropre() ? wordWrap() : QLabel::hasHeightForWidth();
}

int Texte::heightForWidth(int largeur) const {
    return mesurer(largeur).hauteur;
}

// Keeps the results of the last few widths, since layouts ask for the same ones repeatedly. The
// reference points into the cache, so read it before measuring other widths.
const Texte::Mesure& Texte::mesurer(int largeur) const {
    DependancesDeHauteur d{text(),  font(),      contentsMargins(), indent(),
                           margin(), int(alignment()), wordWrap(),        revision_};
    // Any change in what the height depends on clears every width and the lone line together.
    if (!(d == dependances_)) {
        dependances_ = std::move(d);
        retenues_.fill({});
        prochaineRetenue_ = 0;
        ligneSeule_.reset();
    }
    for (const HauteurRetenue& r : retenues_)
        if (r.largeur == largeur)
            return r.mesure;
    // Slots are reused in turn, the oldest entry being overwritten first.
    HauteurRetenue& r = retenues_[prochaineRetenue_];
    prochaineRetenue_ = (prochaineRetenue_ + 1) % largeursRetenues;
    r = {largeur, calculer(largeur)};
    return r.mesure;
}

Texte::Mesure Texte::calculer(int largeur) const {
    if (!dessinPropre())
        return {QLabel::heightForWidth(largeur), 0, false};
    Mesure m;
    // Wrapped or multi-line text depends on the width, so it takes a full layout for each new one.
    if (wordWrap() || text().contains(u'\n')) {
        m.hauteur = int(std::ceil(poser(largeur, nullptr, &m.lignes, &m.coupe)));
        return m;
    }
    // Tout le texte sur sa ligne : seule la coupe suit la largeur, comme dans poser().
    if (!ligneSeule_) {
        LigneSeule l;
        // Without wrapping, the height and natural width do not depend on the width offered: one
        // layout serves every width until the cache is reset, and ligneAPeindre paints from it.
        l.hauteur = int(std::ceil(poser(largeur, nullptr, &l.lignes, nullptr, &l.largeurNaturelle, &l.disposition)));
        ligneSeule_ = l;
    }
    const QMargins marges = contentsMargins();
    const qreal utile = std::max<qreal>(1, largeur - marges.left() - marges.right());
    m.hauteur = ligneSeule_->hauteur;
    m.lignes = ligneSeule_->lignes;
    // Only a limit of 1 makes a lone line the last one allowed, as in poser. The half point
    // absorbs rounding: a natural width of 120.3 in 120 is not cut, 121 is.
    m.coupe = lignesMax_ == 1 && ligneSeule_->lignes == 1 && ligneSeule_->largeurNaturelle > utile + 0.5;
    return m;
}

bool Texte::largeurIgnoree() const {
    // Ce que QLabel mesure autrement (gras, retrait, cadre, raccourci, tabulations, droite) passe par lui.
    return dessinPropre() && sizePolicy().horizontalPolicy() == QSizePolicy::Ignored && !wordWrap() &&
           forts_.isEmpty() && indent() <= 0 && frameWidth() == 0 && !buddy() &&
           !(alignment() & (Qt::AlignRight | Qt::AlignHCenter)) && !text().isEmpty() && !text().contains(u'\n') &&
           !text().contains(u'\t');
}

QSize Texte::sizeHint() const {
    if (largeurIgnoree()) {
        // Polishing may change the font, so it has to come before measuring.
        ensurePolished();
        const QMargins m = contentsMargins();
        // Called for its side effect. largeurIgnoree has ruled out wrapping, line breaks and
        // QLabel's drawing, so ligneSeule_ is filled afterwards; the width of 0 has no bearing on
        // the natural width.
        mesurer(0);
        const int largeur = std::max(
            int(std::ceil(ligneSeule_->largeurNaturelle)) + m.left() + m.right() + 2 * margin(), minimumWidth());
        return {largeur, heightForWidth(largeur)};
    }
    const QSize base = QLabel::sizeHint();
    if (!dessinPropre())
        return base;
    // The width is QLabel's, but the height comes from poser, which knows the spacing and the line
    // limit.
    return {base.width(), heightForWidth(base.width())};
}

QSize Texte::minimumSizeHint() const {
    if (largeurIgnoree())
        return sizeHint();
    if (!dessinPropre())
        return QLabel::minimumSizeHint();
    const QSize base = QLabel::minimumSizeHint();
    // Unwrapped text cannot trade width for height, so its minimum height is the full one.
    return {base.width(), wordWrap() ? base.height() : sizeHint().height()};
}

void Texte::retenirLeDessin(bool retenir) {
    retenir_ = retenir;
    // Frees the pixmap at once instead of keeping it until the next change.
    if (!retenir)
        dessin_.reset();
}

bool Texte::peutRetenir() const {
    // Le dessin simple de QLabel, sans cadre, retrait ni raccourci.
    return retenir_ && !(textInteractionFlags() & Qt::TextSelectableByMouse) && frameWidth() == 0 && indent() <= 0 &&
           !buddy() && textFormat() == Qt::PlainText;
}

// Draws into a painter that may be open on a pixmap, so everything comes from the widget's state
// and the given colour. The second half lays out simple text as a label would, inside the margin.
void Texte::dessiner(QPainter& peintre, const QColor& c) const {
    if (dessinPropre()) {
        peintre.setPen(c);
        poser(width(), &peintre);
        return;
    }
    const int m = margin();
    const QRect zone = contentsRect().adjusted(m, m, -m, -m);
    // The direction follows the text, not the widget, and decides which edge a leading alignment
    // means.
    const Qt::LayoutDirection sens = text().isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
    int drapeaux = int(QStyle::visualAlignment(sens, alignment())) |
                   (sens == Qt::LeftToRight ? Qt::TextForceLeftToRight : Qt::TextForceRightToLeft);
    if (wordWrap())
        drapeaux |= Qt::TextWordWrap;
    style()->drawItemText(&peintre, zone, drapeaux, palette(), isEnabled(), text(), foregroundRole());
}

void Texte::paintEvent(QPaintEvent* e) {
    if (lignesMax_ > 0)
        suivreLaCoupe();
    const QColor c = couleur();
    // Le thème ou l'aspect a pu changer depuis.
    poserLaCouleur(c);
    if (peutRetenir()) {
        const qreal echelle = devicePixelRatioF();
        // Everything that can change the pixels belongs in this key, or an old drawing would stay
        // on screen. Label opacity comes in through the colour c, and the marks' opacity through
        // revision_.
        CleDuDessin cle{{text(), font(), contentsMargins(), indent(), margin(), int(alignment()), wordWrap(), revision_},
                        size(),
                        echelle,
                        c.rgba(),
                        fondDesMarques_ ? Theme::couleur(*fondDesMarques_, this).rgba() : 0,
                        roleDesForts_ ? Theme::couleur(*roleDesForts_, this).rgba() : 0,
                        isEnabled()};
        if (!dessin_ || !(dessin_->cle == cle)) {
            // Allocated in device pixels: 100 by 20 at scale 1.5 makes 150 by 30, while drawing
            // keeps the widget's coordinates.
            QPixmap pixels((QSizeF(size()) * echelle).toSize());
            pixels.setDevicePixelRatio(echelle);
            pixels.fill(Qt::transparent);
            QPainter q(&pixels);
            // Ce qu'un peintre ouvert sur le widget en prend.
            q.setFont(font());
            q.setPen(c);
            q.setLayoutDirection(layoutDirection());
            dessiner(q, c);
            // Painting must end before the pixmap is copied into the retained drawing.
            q.end();
            dessin_ = DessinRetenu{pixels, std::move(cle)};
        }
        QPainter p(this);
        p.drawPixmap(0, 0, dessin_->pixels);
        return;
    }
    if (!dessinPropre()) {
        QLabel::paintEvent(e);
        return;
    }
    QPainter peintre(this);
    peintre.setPen(c);
    poser(width(), &peintre);
}

bool Texte::choixPropre() const {
    return dessinPropre() && (textInteractionFlags() & Qt::TextSelectableByMouse);
}

// The stored pair is the point where the selection began and its moving end, in either order, and
// the text may have shrunk since. With 10 characters, 12 and 4 become 4 and 10. Equal ends mean
// nothing is selected.
std::pair<qsizetype, qsizetype> Texte::choix() const {
    if (!choix_ || !choixPropre())
        return {0, 0};
    const qsizetype n = text().size();
    const qsizetype a = std::clamp<qsizetype>(choix_->first, 0, n);
    const qsizetype b = std::clamp<qsizetype>(choix_->second, 0, n);
    return {std::min(a, b), std::max(a, b)};
}

QString Texte::texteChoisi() const {
    if (!(textInteractionFlags() & Qt::TextSelectableByMouse))
        return {};
    if (!dessinPropre())
        return selectedText();
    const auto [d, f] = choix();
    return text().mid(d, f - d);
}

// Lays the text out again at the current width and takes the first line whose bottom is below the
// point. A point above the text falls on the first line; one below it gives the end of the last
// paragraph laid out.
qsizetype Texte::positionSous(QPointF point) const {
    std::optional<qsizetype> trouvee;
    qsizetype fin = 0;
    const std::function<void(const QTextLayout&, qsizetype)> visiter = [&](const QTextLayout& d, qsizetype debut) {
        fin = debut + d.text().size();
        for (int i = 0; !trouvee && i < d.lineCount(); ++i) {
            const QTextLine ligne = d.lineAt(i);
            if (point.y() < ligne.y() + ligne.height())
                trouvee = debut + ligne.xToCursor(point.x());
        }
    };
    poser(width(), nullptr, nullptr, nullptr, nullptr, nullptr, &visiter);
    return trouvee.value_or(fin);
}

void Texte::mousePressEvent(QMouseEvent* e) {
    if (!choixPropre()) {
        QLabel::mousePressEvent(e);
        return;
    }
    if (e->button() != Qt::LeftButton) {
        e->ignore();
        return;
    }
    const qsizetype p = positionSous(e->position());
    // Both ends start at the same place, which clears the previous selection until the pointer
    // moves.
    choix_ = std::pair{p, p};
    // Focus brings the copy and select-all keys here, and its loss is what clears the selection.
    setFocus(Qt::MouseFocusReason);
    update();
    e->accept();
}

void Texte::mouseMoveEvent(QMouseEvent* e) {
    if (!choixPropre()) {
        QLabel::mouseMoveEvent(e);
        return;
    }
    if (!(e->buttons() & Qt::LeftButton) || !choix_) {
        e->ignore();
        return;
    }
    // Only the second end follows the pointer; the first stays where the button went down, so
    // dragging backwards works too.
    choix_->second = positionSous(e->position());
    update();
    e->accept();
}

void Texte::mouseReleaseEvent(QMouseEvent* e) {
    if (!choixPropre()) {
        QLabel::mouseReleaseEvent(e);
        return;
    }
    e->setAccepted(e->button() == Qt::LeftButton);
}

void Texte::mouseDoubleClickEvent(QMouseEvent* e) {
    if (!choixPropre()) {
        QLabel::mouseDoubleClickEvent(e);
        return;
    }
    if (e->button() != Qt::LeftButton) {
        e->ignore();
        return;
    }
    // Le mot sous le pointeur : lettres et chiffres de part et d'autre.
    const QString t = text();
    const qsizetype p = positionSous(e->position());
    qsizetype d = p;
    qsizetype f = p;
    // In "salut, toi" a position of 2 widens to 0 and 5. Between two characters that are neither
    // letters nor digits both ends stay put, and nothing is selected.
    while (d > 0 && t[d - 1].isLetterOrNumber())
        --d;
    while (f < t.size() && t[f].isLetterOrNumber())
        ++f;
    choix_ = std::pair{d, f};
    update();
    e->accept();
}

void Texte::keyPressEvent(QKeyEvent* e) {
    const bool choisi = textInteractionFlags() & Qt::TextSelectableByMouse;
    // The key is consumed even when nothing is selected, and the clipboard then keeps its content.
    if (choisi && e->matches(QKeySequence::Copy)) {
        // Le presse-papiers du programme, que le choix soit peint par QLabel ou ici.
        if (const QString t = texteChoisi(); !t.isEmpty())
            Plateforme::PressePapiers::courant().ecrireTexte(t);
        e->accept();
        return;
    }
    if (choisi && e->matches(QKeySequence::SelectAll)) {
        // The selection lives in choix_ or inside QLabel depending on who paints, so it must be
        // set where the painting will read it.
        if (choixPropre()) {
            choix_ = std::pair{qsizetype(0), text().size()};
            update();
        } else {
            setSelection(0, int(text().size()));
        }
        e->accept();
        return;
    }
    if (!choixPropre()) {
        QLabel::keyPressEvent(e);
        return;
    }
    // Left unaccepted so that the parent can handle the key.
    e->ignore();
}

void Texte::focusOutEvent(QFocusEvent* e) {
    QLabel::focusOutEvent(e);
    // Un menu ou une autre fenêtre qui passe devant garde le choix.
    if (choix_ && e->reason() != Qt::PopupFocusReason && e->reason() != Qt::ActiveWindowFocusReason) {
        choix_.reset();
        update();
    }
}

void Texte::contextMenuEvent(QContextMenuEvent* e) {
    // Le menu de QLabel copierait son propre choix, que ce dessin ne montre pas.
    if (choixPropre()) {
        // Ignored, so the event goes on to the parent, which may offer a menu of its own.
        e->ignore();
        return;
    }
    QLabel::contextMenuEvent(e);
}
