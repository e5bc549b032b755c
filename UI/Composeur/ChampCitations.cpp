/*
 * Edits text in which each citation is a pill, held in the document as one object character whose
 * format carries the slug and the ref. texte() writes pills as markers for the host and
 * reconstruire() turns markers back into pills, while texteBrut() keeps one character per pill so
 * that its indices can serve as cursor positions. User edits pass through apresChangement(), which
 * remembers the serialised text before emitting it; definirTexte() relies on that to ignore its
 * own echo. Rebuilding from outside mutes these signals with reconstruction_. The field also sets
 * its own height from the laid-out content, and pastes in the background.
 */
#include "UI/Composeur/ChampCitations.h"

#include "Core/API/API.h"
#include "Core/Apparence/Toasts.h"
#include "Core/Composeur/MarqueursDeCitation.h"
#include "Core/Dictee/Dictee.h"
#include "Core/Issue.h"
#include "Core/NotesCollab/Collage.h"
#include "Core/NotesCollab/Mentions.h"
#include "Plateforme/PressePapiers/PressePapiers.h"
#include "UI/Composants/PastilleCitation.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtCore/QMimeData>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QAbstractTextDocumentLayout>
#include <QtGui/QFontMetricsF>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtGui/QTextBlock>
#include <QtGui/QTextDocument>
#include <QtGui/QTextFrame>
#include <QtGui/QTextObjectInterface>
#include <QtWidgets/QScrollBar>

namespace {

// The layout hands an object character to the handler registered for its object type; the two
// properties are how a pill keeps its identity inside the document.
constexpr int typePastille = QTextFormat::UserObject + 31;
constexpr int proprieteSlug = QTextFormat::UserProperty + 31;
constexpr int proprieteRef = QTextFormat::UserProperty + 32;
// U+FFFC, the object replacement character, on which Qt places inline objects. Other characters
// with a pill format are not pills.
constexpr char16_t objet = 0xFFFC;

bool estPastille(const QTextCharFormat& f) {
    return f.objectType() == typePastille;
}

// Les fins de ligne du document comptées comme « \n », à la même place.
QString versLignes(QString t) {
    // Each separator is replaced by exactly one character, so indices into the result remain valid
    // document positions.
    t.replace(QChar::ParagraphSeparator, u'\n');
    t.replace(QChar::LineSeparator, u'\n');
    return t;
}

}  // namespace

// Mesure et dessin d'une pastille, d'après le titre que le champ tient.
class ObjetPastille final : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    explicit ObjetPastille(const ChampCitations& champ) : champ_(champ) {}

    // The width follows the title, so a change of titles needs a new layout and not just a
    // repaint; definirTitres() sees to that.
    QSizeF intrinsicSize(QTextDocument*, int, const QTextFormat& f) override { return PastilleCitation::taille(titre(f)); }

    void drawObject(QPainter* p, const QRectF& rect, QTextDocument*, int, const QTextFormat& f) override {
        const bool sombre = Theme::aspect(&champ_) == Aspect::sombre;
        const double echelle = p->device() ? p->device()->devicePixelRatioF() : 1;
        const QString t = titre(f);
        // The key holds all that changes the image: title « Bail », dark, at scale 1.5 gives «
        // Bail », the separator, then « 11.5 ». A move to another screen or a change of theme
        // therefore draws a new image.
        const QString cle = t + u'\x1f' + (sombre ? u'1' : u'0') + QString::number(echelle);
        auto it = images_.find(cle);
        if (it == images_.end()) {
            // A plain bound on memory: once more than 256 images are held, the next miss empties
            // the cache. Clearing comes before the insertion, so the iterator used below stays
            // valid.
            if (images_.size() > 256)
                images_.clear();
            it = images_.insert(cle, PastilleCitation::dessin(t, sombre, echelle));
        }
        p->drawImage(rect, *it);
    }

private:
    QString titre(const QTextFormat& f) const {
        return champ_.titreDe(f.stringProperty(proprieteSlug), f.stringProperty(proprieteRef));
    }
    const ChampCitations& champ_;
    QHash<QString, QImage> images_;
};

ChampCitations::ChampCitations(QWidget* parent) : QTextEdit(parent), objet_(std::make_unique<ObjetPastille>(*this)) {
    setObjectName(QStringLiteral("ChampCitations"));
    setAcceptRichText(false);
    // Tab passe au bouton suivant (la barre de citation, la rangée d'outils).
    setTabChangesFocus(true);
    setFrameShape(QFrame::NoFrame);
    setFont(Typographie::texte(16, QFont::Normal));
    document()->setDefaultFont(font());
    document()->setDocumentMargin(0);
    document()->documentLayout()->registerHandler(typePastille, objet_.get());
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Only the starting state: mesurer() turns the bar on when the content exceeds the ceiling.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Theme::poserFilDeDefilement(verticalScrollBar());
    viewport()->setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);
    Theme::suivrePalette(this, [](QPalette& p, const QWidget* vue) {
        p.setColor(QPalette::Text, Theme::couleur(&Palette::encre, vue));
        p.setColor(QPalette::Base, Qt::transparent);
    });
    Theme::suivreAspect(this, [this] {
        // Marking everything dirty has the pills laid out and drawn again for the new aspect.
        document()->markContentsDirty(0, document()->characterCount());
        viewport()->update();
    });
    // The margins are set before the connections below, so this formatting is not reported to the
    // host as an edit.
    poserMarges();
    connect(document(), &QTextDocument::contentsChanged, this, [this] {
        if (!reconstruction_)
            apresChangement();
    });
    connect(this, &QTextEdit::cursorPositionChanged, this, [this] {
        if (!reconstruction_)
            signalerMention();
    });
    // Covers height changes that come from wrapping as well as those from typing.
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            [this] { mesurer(); });
    // Matches the empty document, so a first definirTexte() with empty text returns at once.
    dernierSerialise_ = QString();
    mesurer();
}

ChampCitations::~ChampCitations() {
    // Le document part après nous : il ne doit plus appeler l'objet.
    document()->documentLayout()->unregisterHandler(typePastille, objet_.get());
}

QString ChampCitations::refusDeCitation() {
    return QStringLiteral("Ce document ne peut pas être cité.");
}

QString ChampCitations::titreDe(const QString& slug, const QString& ref) const {
    // The keys given to definirTitres() must have this form: slug « bail » and ref « 3 » are
    // looked up as « bail:3 ». A missing title falls back to a generic one, so the pill is still
    // drawn.
    return titres_.value(slug + u':' + ref, QStringLiteral("Document cité"));
}

// Passed explicitly to the insertions below, so that text placed after a pill does not take over
// its slug, ref and alignment.
QTextCharFormat ChampCitations::formatTexte() const {
    QTextCharFormat f;
    f.setFont(font());
    return f;
}

QTextCharFormat ChampCitations::formatPastille(const QString& slug, const QString& ref) const {
    QTextCharFormat f = formatTexte();
    f.setObjectType(typePastille);
    f.setProperty(proprieteSlug, slug);
    f.setProperty(proprieteRef, ref);
    f.setVerticalAlignment(QTextCharFormat::AlignMiddle);
    return f;
}

// These margins are counted elsewhere as literals: 12 + 12 is the 24 in mesurer(), and
// paintEvent() shifts the prompt by 4 and 12. They have to change together.
void ChampCitations::poserMarges() {
    QTextFrameFormat cadre = document()->rootFrame()->frameFormat();
    cadre.setLeftMargin(4);
    cadre.setRightMargin(4);
    cadre.setTopMargin(12);
    cadre.setBottomMargin(12);
    document()->rootFrame()->setFrameFormat(cadre);
}

QString ChampCitations::texte() const {
    QString r;
    for (QTextBlock bloc = document()->begin(); bloc.isValid(); bloc = bloc.next()) {
        if (bloc != document()->begin())
            r += u'\n';
        for (auto it = bloc.begin(); !it.atEnd(); ++it) {
            const QTextFragment morceau = it.fragment();
            const QTextCharFormat f = morceau.charFormat();
            if (!estPastille(f)) {
                r += versLignes(morceau.text());
                continue;
            }
            const QString marqueur =
                MarqueursDeCitation::ecrire(f.stringProperty(proprieteSlug), f.stringProperty(proprieteRef));
            // Neighbouring characters with the same format share a fragment, so the same document
            // cited twice in a row may arrive as two object characters in one piece: each yields
            // its own marker. Other characters are kept as text.
            for (QChar c : morceau.text())
                r += c == objet ? marqueur : QString(c);
        }
    }
    return r;
}

QString ChampCitations::texteBrut() const {
    QString t = document()->toRawText();
    // Le dernier séparateur de paragraphe du document ne compte pas.
    if (!t.isEmpty() && t.back() == QChar::ParagraphSeparator)
        t.chop(1);
    return versLignes(std::move(t));
}

std::optional<QString> ChampCitations::mention() const {
    // The mention is looked for in the raw text because the cursor position counts a pill as one
    // character; with the markers of texte() the position would point too far left.
    const auto m = Mentions::mention(texteBrut(), textCursor().position());
    if (!m)
        return std::nullopt;
    return m->requete;
}

bool ChampCitations::inviteVisible() const {
    // A pill is not whitespace, so a field holding only a citation hides the prompt, while one
    // holding only spaces still shows it.
    return texteBrut().trimmed().isEmpty();
}

void ChampCitations::definirTexte(const QString& texte) {
    // A host that sends back what texteChange() just gave it stops here. Without this test each
    // keystroke would rebuild the document and lose the undo history.
    if (dernierSerialise_ && *dernierSerialise_ == texte)
        return;
    reconstruire(texte);
    // Le curseur a bougé : la mention au curseur se redit (vidé après un envoi, plus de mention).
    signalerMention();
}

void ChampCitations::reconstruire(const QString& texte) {
    const bool vide = document()->isEmpty();
    const int curseur = textCursor().position();
    // Compared with the real content, before anything is removed. Only a text that differs from it
    // switches undo off, which clears the history, so that undoing cannot bring back a previous
    // draft.
    const bool venuDuDehors = this->texte() != texte;
    dernierSerialise_ = texte;
    reconstruction_ = true;
    const bool annulable = document()->isUndoRedoEnabled();
    if (venuDuDehors)
        document()->setUndoRedoEnabled(false);
    QTextCursor c(document());
    c.beginEditBlock();
    c.select(QTextCursor::Document);
    c.removeSelectedText();
    for (const auto& m : MarqueursDeCitation::decouper(texte)) {
        if (m.citation)
            c.insertText(QString(QChar(objet)), formatPastille(m.slug, m.ref));
        else
            c.insertText(m.texte, formatTexte());
    }
    c.endEditBlock();
    if (venuDuDehors)
        document()->setUndoRedoEnabled(annulable);
    // An empty field takes the cursor to the end of the new text. Otherwise the position is kept
    // but capped: 12 in a document that now ends at 5 becomes 5.
    QTextCursor place(document());
    place.movePosition(QTextCursor::End);
    if (!vide)
        place.setPosition(std::min(curseur, place.position()));
    setTextCursor(place);
    // Lowered only after setTextCursor(), whose cursor signal must stay muted as well. The host
    // therefore gets no texteChange() for a text it set itself.
    reconstruction_ = false;
    viewport()->update();
    mesurer();
}

void ChampCitations::definirTitres(QHash<QString, QString> titres) {
    if (titres == titres_)
        return;
    titres_ = std::move(titres);
    document()->markContentsDirty(0, document()->characterCount());
    viewport()->update();
}

void ChampCitations::definirInvite(QString invite) {
    invite_ = std::move(invite);
    viewport()->update();
}

void ChampCitations::definirPlafond(std::optional<double> plafond) {
    plafond_ = plafond;
    mesurer();
}

void ChampCitations::apresChangement() {
    const QString t = texte();
    // Stored before the signal: a host that calls definirTexte() from its slot must already find
    // the new value here.
    dernierSerialise_ = t;
    viewport()->update();
    mesurer();
    emit texteChange(t);
    signalerMention();
}

void ChampCitations::signalerMention() {
    const auto m = mention();
    emit mentionChangee(m.has_value(), m.value_or(QString()));
}

void ChampCitations::mesurer() {
    const double ligne = QFontMetricsF(font()).height();
    const double contenu = document()->documentLayout()->documentSize().height();
    const double plancher = ligne + 24;
    const double plafond = std::max(plafond_.value_or(6 * ligne + 24), plancher);
    const double voulue = std::max(plancher, std::min(plafond, contenu));
    setVerticalScrollBarPolicy(contenu > plafond ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    // setFixedHeight() can lead back here through resizeEvent(). Since hauteur_ is stored first,
    // that inner call finds no difference and stops; the half-pixel tolerance also absorbs
    // rounding.
    if (std::abs(voulue - hauteur_) > 0.5) {
        hauteur_ = voulue;
        setFixedHeight(int(std::ceil(voulue)));
        emit hauteurChangee(voulue);
    }
}

void ChampCitations::resizeEvent(QResizeEvent* e) {
    QTextEdit::resizeEvent(e);
    // A new width wraps the lines differently, so the height has to be worked out again.
    mesurer();
}

bool ChampCitations::insere(const QString& slug, const QString& ref) {
    // A pair that could not be read back from its marker would be lost at the next rebuild: it is
    // refused with a toast and the document is left untouched.
    if (!MarqueursDeCitation::seRelit(slug, ref)) {
        Toasts::partage().poserErreur(refusDeCitation());
        return false;
    }
    QTextCursor c = textCursor();
    const int curseur = c.position();
    const auto m = Mentions::mention(texteBrut(), curseur);
    // With a mention, the range runs from its start to the cursor: start 5 and cursor 8 replace
    // characters 5 to 7. Without one the range is empty and sits at the start of the selection, so
    // selected text is kept.
    const int debut = m ? int(m->debut) : c.selectionStart();
    const int fin = m ? std::max(debut, curseur) : debut;
    // One edit block makes the removal, the pill and the space a single undo step.
    c.beginEditBlock();
    c.setPosition(debut);
    c.setPosition(fin, QTextCursor::KeepAnchor);
    c.insertText(QString(QChar(objet)), formatPastille(slug, ref));
    c.insertText(QStringLiteral(" "), formatTexte());
    c.endEditBlock();
    setTextCursor(c);
    return true;
}

void ChampCitations::pose(const QString& dictee) {
    const QString avant = texteBrut();
    QTextCursor c = textCursor();
    const int s = c.selectionStart(), e = c.selectionEnd();
    const Dictee::Insertion r = Dictee::inserer(avant, s, e, dictee);
    if (r.texte == avant)
        return;
    // Only the changed middle is replaced, because raw text no longer knows which document a pill
    // cites. If « abcdef » with 2 to 4 selected becomes « abXYZef », the untouched tail is 2 long
    // and mid(2, 7 - 2 - 2) gives « XYZ ». This relies on Dictee::inserer() leaving the text
    // before s and after e as it was.
    const QString remplacement = r.texte.mid(s, r.texte.size() - (avant.size() - e) - s);
    c.beginEditBlock();
    c.setPosition(s);
    c.setPosition(e, QTextCursor::KeepAnchor);
    c.insertText(remplacement, formatTexte());
    c.endEditBlock();
    c.setPosition(int(r.curseur));
    setTextCursor(c);
    if (!hasFocus())
        setFocus(Qt::OtherFocusReason);
}

void ChampCitations::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // The keypad flag is dropped so that the Enter key of the numeric pad behaves like Return.
        const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
        if (mods == Qt::ShiftModifier) {
            textCursor().insertText(QStringLiteral("\n"), formatTexte());
            e->accept();
            return;
        }
        if (mods == Qt::NoModifier) {
            // Without a callback, or when it returns false, Return falls back to a line break.
            // Combinations other than Shift go on to QTextEdit.
            if (!envoyer_ || !envoyer_())
                textCursor().insertText(QStringLiteral("\n"), formatTexte());
            e->accept();
            return;
        }
    }
    QTextEdit::keyPressEvent(e);
}

bool ChampCitations::clicSurFermeture(QPointF point) {
    QAbstractTextDocumentLayout* mise = document()->documentLayout();
    if (document()->isEmpty() || !mise)
        return false;
    // hitTest() gives a cursor position, not a character: on the right part of a pill, where its
    // cross is, it may be the position after it. Hence the try at i and then at i - 1.
    const int i = mise->hitTest(point, Qt::FuzzyHit);
    for (int c : {i, i - 1}) {
        // The last character of the document is its closing paragraph separator, which can never
        // be a pill.
        if (c < 0 || c >= document()->characterCount() - 1)
            continue;
        const QTextBlock bloc = document()->findBlock(c);
        if (document()->characterAt(c) != QChar(objet))
            continue;
        QTextCursor lecteur(document());
        // charFormat() describes the character before the cursor, so the cursor goes just after
        // the one being examined.
        lecteur.setPosition(c + 1);
        if (!estPastille(lecteur.charFormat()))
            continue;
        const QTextLayout* disposition = bloc.layout();
        const int local = c - bloc.position();
        const QTextLine ligne = disposition->lineForTextPosition(local);
        if (!ligne.isValid())
            continue;
        const QPointF origine = mise->blockBoundingRect(bloc).topLeft();
        const double x1 = ligne.cursorToX(local), x2 = ligne.cursorToX(local + 1);
        const QRectF glyphe(origine.x() + x1, origine.y() + ligne.y(), x2 - x1, ligne.height());
        // The fuzzy hit also answers for points far away, so the box is checked. For a pill from
        // 100 to 220 across, the cross takes 202 to 222: the last 18 pixels and 2 of tolerance.
        if (glyphe.adjusted(-2, -4, 2, 4).contains(point) && point.x() >= glyphe.right() - 18) {
            QTextCursor efface(document());
            efface.setPosition(c);
            efface.setPosition(c + 1, QTextCursor::KeepAnchor);
            // An ordinary edit: it can be undone and reaches the host through apresChangement().
            efface.removeSelectedText();
            setTextCursor(efface);
            return true;
        }
    }
    return false;
}

void ChampCitations::mousePressEvent(QMouseEvent* e) {
    // The event is in viewport coordinates and the layout in document coordinates: a click at 30
    // with the content scrolled by 50 aims at 80.
    const QPointF point = e->position() + QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value());
    if (e->button() == Qt::LeftButton && clicSurFermeture(point)) {
        e->accept();
        return;
    }
    QTextEdit::mousePressEvent(e);
}

void ChampCitations::paintEvent(QPaintEvent* e) {
    QTextEdit::paintEvent(e);
    if (invite_.isEmpty() || !inviteVisible())
        return;
    QPainter p(viewport());
    p.setFont(font());
    p.setPen(Theme::couleur(&Palette::encreTertiaire, this));
    const QRectF zone = QRectF(viewport()->rect()).adjusted(4, 12, -4, 0);
    // Sur une ligne : le champ vide n'a la hauteur que d'une ligne.
    p.drawText(zone, Qt::AlignLeft | Qt::AlignTop,
               QFontMetricsF(font()).elidedText(invite_, Qt::ElideRight, zone.width()));
}

// Du texte simple seulement : des adresses (fichiers traînés) vont à la zone
// de dépôt du fil, que Qt dirait aussi du texte.
bool ChampCitations::canInsertFromMimeData(const QMimeData* source) const {
    return !source->hasUrls() && source->hasFormat(QStringLiteral("text/plain"));
}

void ChampCitations::insertFromMimeData(const QMimeData* source) {
    // Le presse-papiers lui-même (Ctrl+V, le menu, Maj+Inser) : le collage ;
    // un dépôt ou la sélection du clic du milieu : leur texte simple.
    const QClipboard* pp = QGuiApplication::clipboard();
    // Comparing pointers tells a paste from a drop. If coller() finds nothing it can read, the
    // plain text below takes over.
    if (source && pp && source == pp->mimeData(QClipboard::Clipboard) && coller())
        return;
    if (canInsertFromMimeData(source))
        textCursor().insertText(source->text(), formatTexte());
}

bool ChampCitations::coller() {
    auto contenu = ContenuColle::lire(Plateforme::PressePapiers::courant());
    if (!contenu)
        return false;
    const QTextCursor c = textCursor();
    // The text and the selection are captured now because the conversion ends later, when the user
    // may have typed. Returning true means only that the paste has begun.
    lancerEnFond(collerEnFond(this, std::move(*contenu), texteBrut(), c.selectionStart(), c.selectionEnd()));
    return true;
}

// Parameters are taken by value since they must live in the coroutine across the wait; the
// QPointer becomes null if the field is destroyed meanwhile, and the result is then dropped.
QCoro::Task<> ChampCitations::collerEnFond(QPointer<ChampCitations> champ, ContenuColle contenu, QString avant,
                                           int debut, int fin) {
    const QString texte = co_await texteAColler(std::move(contenu), API::courante());
    if (!champ || texte.isEmpty())
        co_return;
    champ->poserLeCollage(texte, avant, debut, fin);
}

void ChampCitations::poserLeCollage(const QString& texte, const QString& avant, int debut, int fin) {
    // La sélection d'alors quand rien n'a changé depuis ; sinon la sélection d'à présent.
    QTextCursor c = textCursor();
    if (texteBrut() == avant && fin <= int(avant.size())) {
        c.setPosition(debut);
        c.setPosition(fin, QTextCursor::KeepAnchor);
    }
    // The insertion replaces the selection, if there is one, and forms a single undo step.
    c.beginEditBlock();
    c.insertText(texte, formatTexte());
    c.endEditBlock();
    setTextCursor(c);
    ensureCursorVisible();
}

#include "ChampCitations.moc"
