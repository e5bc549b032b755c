/*
 * Edits the text of one block, with inline formatting, and keeps it in step with bindings held
 * outside. Until a click, a focus or a requested selection calls for it, the field paints the
 * document itself; vue() then creates the editing view on that same document and takes over the
 * painting. Changes from outside pass through miseAJour, which applies text and style, consumes a
 * requested selection and measures the height. Typing goes the other way, from the view to the
 * bindings, and the applique_ flag keeps a text set by the program from being sent back as if it
 * had been typed. Several notifications wait for the next turn of the event loop, so that they
 * don't run in the middle of a layout or cursor change.
 */
#include "ChampBloc.h"

#include "MiseEnFormeEnLigne.h"
#include "UI/Theme.h"

#include <QtCore/QTimer>
#include <QtGui/QAbstractTextDocumentLayout>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QSyntaxHighlighter>
#include <QtGui/QTextBlock>
#include <QtWidgets/QApplication>

#include <cmath>

namespace {

// Vertical margin above and below the text. The view's viewport, the direct painting, the height
// and the selection rectangle all use it, so the text doesn't shift when the view replaces the
// painting.
constexpr int marge = 2;

// Les formats du texte entier, posés bloc par bloc sur la mise en page.
class HabillageDeBloc final : public QSyntaxHighlighter {
public:
    using QSyntaxHighlighter::QSyntaxHighlighter;
    QFont police;
    QColor encre;
    Aspect aspect = Aspect::clair;

protected:
    // The formats are computed on the whole text and in its positions, then cut to the current
    // block. The cache avoids computing them again for the other blocks of the same text.
    void highlightBlock(const QString&) override {
        const QString texte = document()->toPlainText();
        if (texte != texte_ || !cache_) {
            texte_ = texte;
            formats_ = MiseEnFormeEnLigne::attribue(texte_, police, encre, aspect);
            cache_ = true;
        }
        const int debut = currentBlock().position();
        // A block's length counts its final separator, hence the -1. For a block at 10 of length
        // 6, the range is 10 to 15; a format starting at 12 with length 10 is cut to 12 to 15, and
        // setFormat gets (2, 3) in block positions.
        const int fin = debut + currentBlock().length() - 1;
        for (const QTextLayout::FormatRange& f : formats_) {
            const int d = std::max(debut, f.start), e = std::min(fin, f.start + f.length);
            if (d < e)
                setFormat(d - debut, e - d, f.format);
        }
    }

public:
    // Must be called when the font, ink or aspect changes: the cache compares only the text and
    // wouldn't notice.
    void oublier() { cache_ = false; }

private:
    QString texte_;
    MiseEnFormeEnLigne::Formats formats_;
    bool cache_ = false;
};

// The cast is unchecked and relies on habillage_ being created as a HabillageDeBloc in the
// ChampBloc constructor.
HabillageDeBloc* habillage(QSyntaxHighlighter* h) {
    return static_cast<HabillageDeBloc*>(h);
}

// Goes through RGB so that one colour written in two colour models gives one key. Opaque black
// gives "0.0000,0.0000,0.0000,1.0000".
QString cleDeCouleur(const QColor& c) {
    const QColor s = c.toRgb();
    return QString::asprintf("%.4f,%.4f,%.4f,%.4f", s.redF(), s.greenF(), s.blueF(), s.alphaF());
}

// Gives a start and a length whichever way the selection was made, so its direction is lost. A
// bare cursor gives a length of 0.
PlageTexte plageDe(const QTextCursor& c) {
    return {c.selectionStart(), c.selectionEnd() - c.selectionStart()};
}

}  // namespace

VueTexteBloc::VueTexteBloc(QWidget* parent) : QTextEdit(parent) {
    surEntree = nullptr;
    surRetourArriereAuDebut = nullptr;
    invite.reset();
    setViewportMargins(0, marge, 0, marge);
}

void VueTexteBloc::keyPressEvent(QKeyEvent* e) {
    // The key is consumed with any modifier and even without a callback. The callback gets the
    // start of the selection, and the selected text isn't removed here.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // Jamais de saut de ligne dans le texte d'un bloc.
        if (surEntree)
            surEntree(textCursor().selectionStart());
        e->accept();
        return;
    }
    if (e->key() == Qt::Key_Backspace && e->modifiers() == Qt::NoModifier) {
        const QTextCursor c = textCursor();
        // Backspace goes to the callback only at position 0 with nothing selected. If it returns
        // false, the key follows its usual course.
        if (!c.hasSelection() && c.position() == 0 && surRetourArriereAuDebut && surRetourArriereAuDebut()) {
            e->accept();
            return;
        }
    }
    QTextEdit::keyPressEvent(e);
}

void VueTexteBloc::paintEvent(QPaintEvent* e) {
    QTextEdit::paintEvent(e);
    // The prompt is drawn over the viewport and never enters the document, so it can't be read
    // back as text.
    if (invite && document()->isEmpty()) {
        QPainter p(viewport());
        p.setFont(invite->police);
        p.setPen(palette().color(QPalette::PlaceholderText));
        p.drawText(QRectF(0, 0, viewport()->width(), viewport()->height()), Qt::AlignLeft | Qt::AlignTop,
                   invite->texte);
    }
}

ChampBloc::ChampBloc(Liaisons liaisons, QFont police, Encre encre, QString invite, bool lectureSeule, Rappels rappels,
                     NatureBloc nature, QWidget* parent)
    : QWidget(parent),
      liaisons_(liaisons),
      police_(std::move(police)),
      encre_(std::move(encre)),
      invite_(std::move(invite)),
      lectureSeule_(lectureSeule),
      rappels_(std::move(rappels)),
      nature_(nature),
      document_(new QTextDocument(this)) {
    // The height is fixed to the hint, which follows hauteur_; that is why mesurer calls
    // updateGeometry when the text grows or shrinks.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::IBeamCursor);
    // No margin inside the document: the vertical one is added outside it, through marge.
    document_->setDocumentMargin(0);
    document_->setUndoRedoEnabled(true);
    document_->setDefaultFont(police_);
    habillage_ = new HabillageDeBloc(document_);
    // A binding may be null, and is then simply not followed. The selection binding is left out on
    // purpose of this list: the field writes to it but doesn't obey it.
    auto suivre = [this](LiaisonBase* l) {
        if (l)
            connect(l, &LiaisonBase::change, this, &ChampBloc::miseAJour);
    };
    suivre(liaisons_.texte);
    suivre(liaisons_.selectionDemandee);
    suivre(liaisons_.focus);
    miseAJour();
}

VueTexteBloc* ChampBloc::vue() {
    if (vue_)
        return vue_;
    // La vue de saisie ne naît qu'au premier besoin (clic, focus, sélection) : d'ici là, le champ
    // dessine lui-même le même document, habillé de même.
    vue_ = new VueTexteBloc(this);
    vue_->setFrameShape(QFrame::NoFrame);
    vue_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    vue_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    vue_->setAcceptRichText(false);
    // The view shares the document without owning it; the field stays its parent, and the undo
    // history and formats carry over.
    vue_->setDocument(document_);
    vue_->setUndoRedoEnabled(true);
    vue_->viewport()->setAutoFillBackground(false);
    vue_->setAutoFillBackground(false);
    vue_->setAttribute(Qt::WA_TranslucentBackground);
    vue_->setLineWrapMode(QTextEdit::WidgetWidth);
    vue_->setFont(police_);
    vue_->setReadOnly(lectureSeule_);
    if (lectureSeule_)
        vue_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    QPalette pal = vue_->palette();
    pal.setColor(QPalette::Text, habillage(habillage_)->encre);
    vue_->setPalette(pal);
    // The cursor is put at the end before the signals are connected, so this first placement isn't
    // published as a selection made by the user.
    QTextCursor c(document_);
    c.movePosition(QTextCursor::End);
    vue_->setTextCursor(c);
    vue_->viewport()->installEventFilter(this);
    vue_->setGeometry(rect());
    connect(vue_, &QTextEdit::textChanged, this, &ChampBloc::texteModifie);
    connect(vue_, &QTextEdit::cursorPositionChanged, this, &ChampBloc::selectionModifiee);
    connect(vue_, &QTextEdit::selectionChanged, this, &ChampBloc::selectionModifiee);
    vue_->invite = invite_pret_;
    // From here on, focus given to the field goes to the view.
    setFocusProxy(vue_);
    miseAJour();
    vue_->show();
    return vue_;
}

void ChampBloc::definirPolice(const QFont& police) {
    police_ = police;
    miseAJour();
}

void ChampBloc::definirEncre(Encre encre) {
    // The ink is a function, called with the widget in appliquer, so its result can follow the
    // theme.
    encre_ = std::move(encre);
    miseAJour();
}

void ChampBloc::definirInvite(const QString& invite) {
    invite_ = invite;
    miseAJour();
}

void ChampBloc::definirLectureSeule(bool lectureSeule) {
    lectureSeule_ = lectureSeule;
    miseAJour();
}

void ChampBloc::definirRappels(Rappels rappels) {
    // The view's handlers read rappels_ when a key is pressed, so replacing it here takes effect
    // without rewiring them.
    rappels_ = std::move(rappels);
    miseAJour();
}

void ChampBloc::miseAJour() {
    const bool demande = (liaisons_.focus && liaisons_.focus->valeur()) ||
                         (liaisons_.selectionDemandee && liaisons_.selectionDemandee->valeur());
    // A request for focus or selection needs a real view. vue() calls miseAJour again once the
    // view exists, so the rest of the work is done there.
    if (!vue_ && demande) {
        vue();
        return;
    }
    if (!vue_) {
        appliquer();
        mesurer();
        return;
    }
    // Les touches appellent toujours les rappels du moment.
    vue_->surEntree = [this](qsizetype n) {
        if (rappels_.surEntree)
            rappels_.surEntree(n);
    };
    vue_->surRetourArriereAuDebut = [this] {
        return rappels_.surRetourArriereAuDebut ? rappels_.surRetourArriereAuDebut() : false;
    };
    if (vue_->isReadOnly() != lectureSeule_) {
        vue_->setReadOnly(lectureSeule_);
        // setReadOnly alone leaves only mouse selection; the keyboard has to be added after it.
        // Going back to editable restores the full set of interactions.
        if (lectureSeule_)
            vue_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    }
    // The order matters: the text must be in place before consommer turns the requested positions
    // into a cursor.
    appliquer();
    consommer();
    if (liaisons_.focus && liaisons_.focus->valeur() && !vue_->hasFocus()) {
        // Focus is given on the next turn, with the view as context, so the call is dropped if the
        // view is destroyed before then.
        QTimer::singleShot(0, vue_, [v = vue_] {
            if (v->window())
                v->setFocus(Qt::OtherFocusReason);
        });
    }
    mesurer();
}

void ChampBloc::appliquer() {
    const QString texte = liaisons_.texte ? liaisons_.texte->valeur() : QString();
    const QColor encre = encre_(this);
    // The signature gathers what affects the look. As appliquer runs at each paint, an equal
    // signature lets it skip the text and style work.
    const QString signature = texte + u'|' + QString::number(police_.pointSizeF()) + u'|' +
                              QString::number(police_.pixelSize()) + u'|' + police_.family() + u'|' +
                              QString::number(police_.weight()) + u'|' + cleDeCouleur(encre) + u'|' +
                              QString::number(int(Theme::aspect(this)));
    if (signature != derniereSignature_) {
        derniereSignature_ = signature;
        auto* h = habillage(habillage_);
        const bool memeHabit = h->police == police_ && h->encre == encre && h->aspect == Theme::aspect(this);
        h->police = police_;
        h->encre = encre;
        h->aspect = Theme::aspect(this);
        if (document_->defaultFont() != police_) {
            document_->setDefaultFont(police_);
            if (vue_)
                vue_->setFont(police_);
        }
        if (vue_) {
            QPalette pal = vue_->palette();
            if (pal.color(QPalette::Text) != encre) {
                pal.setColor(QPalette::Text, encre);
                vue_->setPalette(pal);
            }
        }
        // Typed text comes back equal to the document, so this branch is skipped and both the
        // cursor and the undo history survive typing.
        if (document_->toPlainText() != texte) {
            // Un texte venu du dehors : l'historique d'annulation repart de rien.
            const qsizetype ou = vue_ ? vue_->textCursor().selectionStart() : texte.size();
            // Replacing the text makes the view emit textChanged; the flag tells texteModifie to
            // ignore it.
            applique_ = true;
            h->oublier();
            document_->setPlainText(texte);
            document_->clearUndoRedoStacks();
            if (vue_) {
                QTextCursor c(document_);
                // The cursor returns to where it was, limited to the new length: from 12 in a text
                // now 5 long, it goes to 5.
                c.setPosition(int(std::min<qsizetype>(ou, texte.size())));
                vue_->setTextCursor(c);
            }
            applique_ = false;
        } else if (!memeHabit || document_->blockCount() > 1) {
            h->oublier();
            h->rehighlight();
        }
        if (texte.isEmpty() && vue_)
            vue_->setCurrentCharFormat(QTextCharFormat());
    }
    std::optional<VueTexteBloc::Invite> invite;
    if (!invite_.isEmpty())
        invite = VueTexteBloc::Invite{invite_, police_};
    const bool change =
        invite.has_value() != invite_pret_.has_value() || (invite && invite->texte != invite_pret_->texte);
    // A repaint is asked only on a real change. This also matters because appliquer is itself
    // called while painting.
    if (change) {
        invite_pret_ = invite;
        if (vue_) {
            vue_->invite = invite;
            vue_->viewport()->update();
        }
        update();
    }
}

void ChampBloc::consommer() {
    // demandeEnCours_ stays set until the deferred reset below, so another update in between
    // doesn't apply the same request twice.
    if (!liaisons_.selectionDemandee || !liaisons_.selectionDemandee->valeur() || demandeEnCours_)
        return;
    demandeEnCours_ = true;
    const PlageTexte demandee = *liaisons_.selectionDemandee->valeur();
    // The character count includes the final separator: "abc" counts 4, so L is 3. A request
    // starting at 2 with length 5 is cut to length 1 and selects "c"; one starting at 5 becomes a
    // bare cursor at 3.
    const qsizetype L = document_->characterCount() - 1;
    const qsizetype debut = std::min(demandee.debut, L);
    const qsizetype longueur = std::min(demandee.longueur, L - debut);
    QTextCursor c(document_);
    c.setPosition(int(debut));
    c.setPosition(int(debut + longueur), QTextCursor::KeepAnchor);
    vue_->setTextCursor(c);
    // The request is cleared once served, which makes it a one-time order. The guarded pointer
    // covers a binding destroyed in the meantime, and the flag is lowered in either case.
    QTimer::singleShot(0, this, [this, l = QPointer<LiaisonBase>(liaisons_.selectionDemandee)] {
        if (l)
            liaisons_.selectionDemandee->definir(std::nullopt);
        demandeEnCours_ = false;
    });
}

// Although const, this sets the text width of the shared document, since its height depends on
// line wrapping. With the 4 pixels of margins, a document 34 high gives 38, and one 15 high gives
// the minimum of 22.
double ChampBloc::hauteurPour(int largeur) const {
    QTextDocument* d = document_;
    if (largeur > 0 && !qFuzzyCompare(d->textWidth(), double(largeur)))
        d->setTextWidth(largeur);
    return std::max(22.0, d->documentLayout()->documentSize().height() + 2 * marge);
}

int ChampBloc::heightForWidth(int largeur) const {
    return int(std::ceil(hauteurPour(largeur)));
}

QSize ChampBloc::sizeHint() const {
    return {120, int(std::ceil(hauteur_))};
}

QSize ChampBloc::minimumSizeHint() const {
    return {20, 22};
}

void ChampBloc::mesurer() {
    // Avant sa première largeur, le champ n'a rien à mesurer : la mise en page le demandera.
    if (!testAttribute(Qt::WA_Resized))
        return;
    const double h = hauteurPour(width());
    // Differences of half a pixel or less are ignored, which keeps rounding from causing an
    // endless exchange with the layout.
    if (std::abs(h - hauteur_) > 0.5) {
        QTimer::singleShot(0, this, [this, h] {
            // Tested again because several measures may have been queued before the first one ran.
            if (std::abs(h - hauteur_) <= 0.5)
                return;
            hauteur_ = h;
            // La mise en page ne se refait que si elle ne donne pas déjà cette hauteur.
            if (std::abs(std::ceil(h) - height()) > 0.5)
                updateGeometry();
            emit hauteurChangee(h);
        });
    }
}

void ChampBloc::resizeEvent(QResizeEvent*) {
    if (vue_)
        vue_->setGeometry(rect());
    // A new width changes the wrapping, and so the height.
    mesurer();
}

bool ChampBloc::eventFilter(QObject* objet, QEvent* evenement) {
    // L'aspect se lit au dessin : un passage du clair au sombre rhabille le texte.
    if (vue_ && objet == vue_->viewport() && evenement->type() == QEvent::Paint)
        appliquer();
    return QWidget::eventFilter(objet, evenement);
}

void ChampBloc::paintEvent(QPaintEvent*) {
    // The view covers the field and draws the same document; painting here too would double the
    // text.
    if (vue_)
        return;
    appliquer();
    QPainter p(this);
    // Same offset as the view's viewport margin, so the text stays in place when the view appears.
    p.translate(0, marge);
    if (document_->isEmpty() && invite_pret_) {
        p.setFont(invite_pret_->police);
        p.setPen(palette().color(QPalette::PlaceholderText));
        p.drawText(QRectF(0, 0, width(), height()), Qt::AlignLeft | Qt::AlignTop, invite_pret_->texte);
        return;
    }
    QAbstractTextDocumentLayout::PaintContext contexte;
    contexte.palette = palette();
    // The layout draws with the palette's text colour wherever a format sets none, so the ink is
    // given here as it is to the view.
    contexte.palette.setColor(QPalette::Text, habillage(habillage_)->encre);
    document_->documentLayout()->draw(&p, contexte);
}

void ChampBloc::mousePressEvent(QMouseEvent* e) {
    // Le premier clic fait naître la vue de saisie et lui revient, pour y poser le curseur.
    vue()->setFocus(Qt::MouseFocusReason);
    transmettre(e);
}

void ChampBloc::mouseMoveEvent(QMouseEvent* e) {
    // The field received the press, so Qt keeps sending it the moves and the release until the
    // button is up, even with the view now on top. Passing them on lets the first drag select
    // text.
    transmettre(e);
}

void ChampBloc::mouseReleaseEvent(QMouseEvent* e) {
    transmettre(e);
}

void ChampBloc::transmettre(QMouseEvent* e) {
    if (!vue_)
        return;
    // The position is mapped to the viewport, which starts marge lower than the field. The copy
    // can live on the stack because sendEvent returns only once it has been handled.
    QMouseEvent copie(e->type(), vue_->viewport()->mapFrom(this, e->position()), e->scenePosition(),
                      e->globalPosition(), e->button(), e->buttons(), e->modifiers());
    QApplication::sendEvent(vue_->viewport(), &copie);
}

void ChampBloc::focusInEvent(QFocusEvent*) {
    // Focus arriving by keyboard also creates the view, just as a click does.
    vue()->setFocus(Qt::OtherFocusReason);
}

void ChampBloc::texteModifie() {
    if (applique_ || !vue_)
        return;
    // The text is written before the selection, so that a reader of the selection finds the text
    // its positions refer to.
    if (liaisons_.texte)
        liaisons_.texte->definir(vue_->toPlainText());
    if (liaisons_.selection)
        liaisons_.selection->definir(plageDe(vue_->textCursor()));
    mesurer();
}

void ChampBloc::selectionModifiee() {
    const PlageTexte r = plageDe(vue_->textCursor());
    publierLaGeometrie(r);
    // Cursor and selection signals both lead here, often for a single move; comparing with the
    // bound value avoids needless writes.
    if (liaisons_.selection && liaisons_.selection->valeur() != r) {
        QTimer::singleShot(0, this, [this, r, l = QPointer<LiaisonBase>(liaisons_.selection)] {
            if (l)
                liaisons_.selection->definir(r);
        });
    }
}

void ChampBloc::publierLaGeometrie(PlageTexte plage) {
    if (!rappels_.surRectSelection)
        return;
    std::optional<QRectF> rect;
    // A bare cursor leaves the rectangle empty, and that is still sent, which tells the host there
    // is no longer a selection to point at.
    if (plage.longueur > 0) {
        QTextCursor c(vue_->document());
        c.setPosition(int(plage.debut));
        const QRect a = vue_->cursorRect(c);
        c.setPosition(int(plage.debut + plage.longueur));
        const QRect b = vue_->cursorRect(c);
        QRectF r = QRectF(a).united(QRectF(b));
        // When the ends lie on different lines, the span between them can reach both edges, so the
        // full width is taken. With tops at 0 and 20, a bottom at 39 and a viewport 300 wide, the
        // result is (0, 0, 300, 39).
        if (a.top() != b.top())
            r = QRectF(0, a.top(), vue_->viewport()->width(), b.bottom() - a.top());
        // cursorRect works in viewport coordinates; adding marge brings the rectangle into those
        // of the field.
        rect = r.translated(0, marge);
    }
    QTimer::singleShot(0, this, [this, rect] {
        // The callback is tested again, as definirRappels may have replaced it before this runs.
        if (rappels_.surRectSelection)
            rappels_.surRectSelection(rect);
    });
}
