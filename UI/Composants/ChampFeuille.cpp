/*
 * Builds and paints the controls of a form sheet: setting rows, toggle cards, labelled fields,
 * text entries, radio dots and gauges. The setting row paints its own text and pictograms, while
 * the toggle card and the field are laid out from child widgets. In a text entry, a change in the
 * editor first goes through the length limit, then, for a multi-line one, through line spacing and
 * height, and only then is announced by texteChange. The toggle card works the other way round: a
 * click merely asks its owner, and the display changes when the owner calls definirActif. Painting
 * code looks its colours up in the theme each time, so nothing here caches them.
 */
#include "ChampFeuille.h"

#include "Animateur.h"
#include "BoutonFeuille.h"
#include "Lignes.h"
#include "PictoVue.h"
#include "Texte.h"
#include "UI/ChiffresTabulaires.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QResizeEvent>
#include <QTextBlock>
#include <QTextLayout>
#include <QtCore/QLocale>
#include <QtCore/QSignalBlocker>
#include <QtCore/QTextBoundaryFinder>
#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

namespace {

// The last two parameters come in the opposite order to Typographie::texte, which takes the design
// first. A third argument given here is therefore the cap, as with the 2 of the field's counter.
QFont faceDuChamp(double taille, QFont::Weight poids, double plafond = 3.5,
                  Typographie::Dessin dessin = Typographie::Dessin::defaut) {
    return Typographie::texte(taille, poids, dessin, plafond);
}

}  // namespace

// ---- EntierFr ----

QString EntierFr::ecrire(long long n) {
    // Built once, on the first call, then shared by all later ones.
    static const QLocale fr(QLocale::French, QLocale::France);
    const QString t = fr.toString(n);
    // Falls back to plain digits if the locale yields nothing, so the result is never empty.
    return t.isEmpty() ? QString::number(n) : t;
}

// ---- LigneReglage ----

LigneReglage::LigneReglage(std::optional<Picto> icone, QString libelle, std::optional<QString> valeur, bool desactive,
                           std::optional<Lien> lien, std::function<void()> action, QWidget* parent)
    : BoutonBase(parent),
      icone_(icone),
      valeur_(std::move(valeur)),
      desactive_(desactive),
      lien_(std::move(lien)),
      action_(std::move(action)) {
    // The label lives in the button's own text: sizeHint measures it and paintEvent draws it, with
    // no child widget to hold it.
    setText(libelle);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setMinimumHeight(48);
    // The value is painted and has no widget of its own, so it must be joined to the name to be
    // read out: "Langue" with the value "Français" gives "Langue, Français".
    setAccessibleName(valeur_ ? libelle + QStringLiteral(", ") + *valeur_ : libelle);
    if (lien_) {
        // Le lien est un élément à lui : atteint au clavier et par les lecteurs d'écran.
        auto* l = new ::Lien(lien_->titre, std::nullopt, this);
        // The action is tested at the moment of the click; a link without one stays visible and
        // does nothing.
        connect(l, &QAbstractButton::clicked, this, [this] {
            if (lien_->action)
                lien_->action();
        });
        boutonLien_ = l;
    }
    // Two kinds of row part here. One that acts as a button gets hover, focus and a click; the
    // other is turned back into a passive surface, since BoutonBase would otherwise leave it
    // behaving as a button.
    if (bouton()) {
        // Le survol suit le pointeur ; la rangée peint elle-même son fond (voir paintEvent).
        survol_ = new SurvolQuorel(this, false, 0, QColor(Qt::transparent));
        connect(this, &QAbstractButton::clicked, this, [this] {
            if (bouton())
                action_();
        });
    } else {
        // A disabled parent disables its children in Qt, so a row carrying a link stays enabled
        // even when desactive_ is set; otherwise the link could not be clicked.
        setEnabled(!desactive_ || lien_);
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_Hover, false);
        unsetCursor();
    }
}

// A row with a link is attenuated just like a disabled one, even though it stays enabled. The icon
// follows the same test with a paler colour.
QColor LigneReglage::couleurLibelle() const {
    return Theme::couleur((desactive_ || lien_) ? &Palette::encreAttenuee : &Palette::encre, this);
}

QColor LigneReglage::couleurIcone() const {
    return Theme::couleur((desactive_ || lien_) ? &Palette::encreTertiaire : &Palette::encre, this);
}

QSize LigneReglage::sizeHint() const {
    // Adds the left margin, the icon with its gap (18 + 12), the label, a flat 120 for whatever
    // stands on the right, and the right margin. An icon and a label 100 wide give 14 + 30 + 100 +
    // 120 + 12 = 276. The value is not measured: paintEvent elides it if it does not fit.
    const double t = QFontMetricsF(faceDuChamp(14, QFont::DemiBold)).horizontalAdvance(text());
    return {int(std::ceil(14 + (icone_ ? 30 : 0) + t + 120 + 12)), 48};
}

void LigneReglage::resizeEvent(QResizeEvent* e) {
    BoutonBase::resizeEvent(e);
    // The row has no layout, so the link is placed by hand, 12 from the right edge and centred in
    // height. paintEvent reads its x() to know where the label must stop: in a row 300 wide, a
    // link 60 wide sits at 228 and the label ends by 216.
    if (boutonLien_) {
        const QSize s = boutonLien_->sizeHint();
        boutonLien_->setGeometry(width() - 12 - s.width(), (height() - s.height()) / 2, s.width(), s.height());
    }
}

double LigneReglage::opaciteSurvol() const {
    return survol_ ? survol_->opacite() : 0;
}

void LigneReglage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (const double o = opaciteSurvol(); o > 0) {
        // Le fond de survol (`champ`, angles droits) reste dans l'arrondi et sous la
        // bordure de la carte qui porte la rangée.
        QPainterPath fond;
        fond.addRect(QRectF(rect()));
        // Climbs to the nearest card among the ancestors. If there is none, the background stays
        // the plain rectangle of the row.
        for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
            if (auto* carte = qobject_cast<CarteDeFeuille*>(w)) {
                QPainterPath arrondi;
                // The card's rectangle in the row's own coordinates: for a row 48 below the top of
                // the card, it starts at y = -48. mapFrom needs the card to be an ancestor, which
                // the climb guarantees.
                const QRectF r(mapFrom(carte, QPoint(0, 0)), QSizeF(carte->size()));
                arrondi.addRoundedRect(r.adjusted(1, 1, -1, -1), 17, 17);
                fond = fond.intersected(arrondi);
                break;
            }
        }
        p.fillPath(fond, Theme::avecOpacite(Theme::couleur(&Palette::champ, this), o));
    }
    // Set after the hover background, so pressing dims the content and not the background. It is
    // put back to 1 before the focus ring.
    if (bouton() && isDown())
        p.setOpacity(0.62);
    // From here x moves right and droite moves left as each element takes its place; the label,
    // drawn last, gets what remains between them.
    double x = 14;
    const double cy = height() / 2.0;
    if (icone_) {
        PictoVue::dessiner(p, *icone_, QPointF(x, cy - 9), 18, couleurIcone());
        x += 18 + 12;
    }
    double droite = width() - 12;
    // A link takes the whole right side: neither chevron nor value is drawn beside it.
    if (boutonLien_) {
        droite = boutonLien_->x() - 12;
    } else {
        if (chevron()) {
            PictoVue::dessiner(p, Picto::chevronDroit, QPointF(droite - 14, cy - 7), 14,
                               Theme::couleur(&Palette::encreTertiaire, this));
            droite -= 14 + 12;
        }
        if (valeur_) {
            // La valeur garde sa largeur avant que le titre ne rétrécisse.
            const QFont fv = faceDuChamp(13, QFont::Normal);
            const QFontMetricsF m(fv);
            // The value takes its natural width, as long as 40 points remain to its left. With x =
            // 44 and droite = 262 it may use 178 at most; the gap of 12 then comes out of those
            // 40, leaving the label 28. The lower bound of 0 covers a very narrow row.
            const double lv = std::min(m.horizontalAdvance(*valeur_) + 1, std::max(0.0, droite - x - 40));
            p.setFont(fv);
            p.setPen(Theme::couleur(&Palette::encreAttenuee, this));
            p.drawText(QRectF(droite - lv, 0, lv, height()), Qt::AlignRight | Qt::AlignVCenter,
                       m.elidedText(*valeur_, Qt::ElideRight, lv));
            droite -= lv + 12;
        }
    }
    const QFont ft = faceDuChamp(14, QFont::DemiBold);
    const QFontMetricsF mt(ft);
    p.setFont(ft);
    p.setPen(couleurLibelle());
    // Never negative, even when the icon and the right side have used up the width.
    const double lt = std::max(0.0, droite - x);
    p.drawText(QRectF(x, 0, lt, height()), Qt::AlignLeft | Qt::AlignVCenter, mt.elidedText(text(), Qt::ElideRight, lt));
    p.setOpacity(1);
    if (bouton())
        dessinerFocus(p, QRectF(rect()).adjusted(2, 2, -2, -2), 8);
}

// ---- CarteBascule ----

CarteBascule::CarteBascule(std::optional<Picto> icone, QString titre, std::optional<QString> aide, bool actif,
                           bool risque, bool desactive, std::function<void(bool)> basculer, QWidget* parent)
    : BoutonBase(parent),
      icone_(icone),
      aide_(aide.value_or(QString())),
      actif_(actif),
      risque_(risque),
      desactive_(desactive) {
    setText(titre);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The layout sits on the button itself, and heightForWidth and sizeHint both query it, so it
    // must exist as soon as the card is built.
    auto* rangee = new QHBoxLayout(this);
    rangee->setContentsMargins(14, 12, 14, 12);
    rangee->setSpacing(12);
    if (icone) {
        auto* pv = new PictoVue(*icone, 18, std::nullopt, std::nullopt, this);
        pv->definirRole(&Palette::encre);
        // Each child lets the mouse through, so that the whole surface of the card is one button.
        // Without this, a click on the switch would go to the switch and not to the card.
        pv->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto* col = new QVBoxLayout;
        // The point on top and the stretch below hold the pictogram against the first line of the
        // title, however many lines the texts take.
        col->setContentsMargins(0, 1, 0, 0);
        col->addWidget(pv);
        col->addStretch();
        rangee->addLayout(col);
    }
    auto* textes = new QVBoxLayout;
    textes->setSpacing(3);
    titre_ = new Texte(titre, faceDuChamp(14, QFont::DemiBold), &Palette::encre, this);
    titre_->setWordWrap(true);
    titre_->setAttribute(Qt::WA_TransparentForMouseEvents);
    textes->addWidget(titre_);
    if (aide) {
        texteAide_ = new Texte(*aide, faceDuChamp(12, QFont::Normal), &Palette::encreAttenuee, this);
        texteAide_->setWordWrap(true);
        texteAide_->definirInterligne(2);
        texteAide_->setAttribute(Qt::WA_TransparentForMouseEvents);
        textes->addWidget(texteAide_);
    }
    rangee->addLayout(textes, 1);
    interrupteur_ = new Interrupteur(actif, this);
    interrupteur_->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The card is the single keyboard stop; the switch only shows the state.
    interrupteur_->setFocusPolicy(Qt::NoFocus);
    rangee->addWidget(interrupteur_, 0, Qt::AlignTop);
    setEnabled(!desactive);
    // actif_ is read at the click, not when connecting, so the value asked for is the opposite of
    // the state last set by definirActif.
    connect(this, &QAbstractButton::clicked, this, [this, basculer = std::move(basculer)] {
        // Le propriétaire décide : la carte ne change rien d'elle-même.
        if (basculer)
            basculer(!actif_);
    });
    majAccessibilite();
}

void CarteBascule::definirActif(bool actif) {
    // The flag, the switch and the accessible description must change together, or the next click
    // would ask for a value that contradicts what is shown or read out.
    actif_ = actif;
    interrupteur_->definirActif(actif);
    majAccessibilite();
    update();
}

void CarteBascule::majAccessibilite() {
    setAccessibleName(text());
    // The state comes before the help, as in "activé. Texte d'aide", and stands alone when there
    // is no help.
    setAccessibleDescription((actif_ ? QStringLiteral("activé") : QStringLiteral("désactivé")) +
                             (aide_.isEmpty() ? QString() : QStringLiteral(". ") + aide_));
}

int CarteBascule::heightForWidth(int largeur) const {
    // The title and the help wrap, so a narrower card needs more height; the layout works it out
    // from them.
    return layout()->heightForWidth(largeur);
}

QSize CarteBascule::sizeHint() const {
    return layout()->sizeHint();
}

void CarteBascule::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // This opacity touches only the background, the veil and the border painted here: the child
    // widgets paint themselves separately.
    p.setOpacity(opaciteDessin() * (isDown() ? 0.62 : 1));
    // Half a point inwards, so that the border of 1, centred on its path, fits entirely inside the
    // widget.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath forme;
    forme.addRoundedRect(r, 17.5, 17.5);
    p.fillPath(forme, Theme::couleur(&Palette::carte, this));
    // Laid over the card colour and under the border, which therefore keeps its own colour.
    if (voile() > 0)
        p.fillPath(forme, Theme::avecOpacite(Theme::couleur(&Palette::destructif, this), voile()));
    p.setPen(QPen(Theme::couleur(&Palette::bordure, this), 1));
    p.drawPath(forme);
    p.setOpacity(1);
    dessinerFocus(p, r, 17.5);
}

// ---- ChampFeuille ----

std::optional<QString> ChampFeuille::compteur(std::optional<int> compte, std::optional<int> max) {
    // A count without a maximum, or the reverse, gives no counter. 12 and 500 give "12 / 500".
    if (!compte || !max)
        return std::nullopt;
    return EntierFr::ecrire(*compte) + QStringLiteral(" / ") + EntierFr::ecrire(*max);
}

ChampFeuille::ChampFeuille(QString libelle, bool facultatif, std::optional<QString> aide, std::optional<int> compte,
                           std::optional<int> max, std::optional<QString> erreur, QWidget* controle, QWidget* parent)
    : QWidget(parent), max_(max) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Une saisie garde 4 points autour de sa boîte pour son anneau de focus :
    // les textes se retirent d'autant, pour s'aligner sur le bord visible du champ.
    auto* saisie = qobject_cast<SaisieDeFeuille*>(controle);
    // Must equal the margin that SaisieDeFeuille keeps around its box; any other control has no
    // such margin and the texts stay flush.
    const int anneau = saisie ? 4 : 0;
    auto* pile = new QVBoxLayout(this);
    pile->setContentsMargins(0, 0, 0, 0);
    pile->setSpacing(0);
    auto* tete = new QVBoxLayout;
    tete->setSpacing(2);
    tete->setContentsMargins(anneau, 0, anneau, 0);
    auto* ligne = new QHBoxLayout;
    ligne->setSpacing(6);
    auto* l = new Texte(libelle, faceDuChamp(13, QFont::DemiBold), &Palette::encre, this);
    l->setAccessibleDescription(QStringLiteral("En-tête"));
    ligne->addWidget(l, 0, Qt::AlignBaseline);
    if (facultatif)
        ligne->addWidget(
            new Texte(QStringLiteral("facultatif"), faceDuChamp(12, QFont::Normal), &Palette::encreTertiaire, this), 0,
            Qt::AlignBaseline);
    ligne->addStretch();
    tete->addLayout(ligne);
    if (aide) {
        auto* a = new Texte(*aide, faceDuChamp(12, QFont::Normal), &Palette::encreAttenuee, this);
        a->setWordWrap(true);
        a->definirInterligne(3);
        tete->addWidget(a);
    }
    pile->addLayout(tete);
    if (controle) {
        // The field becomes the parent of the control, and so destroys it along with itself.
        controle->setParent(this);
        controle->setAccessibleName(libelle);
        // Le lecteur d'écran nomme le champ focalisé par son libellé, pas par son invite.
        if (saisie)
            saisie->editeur()->setAccessibleName(libelle);
        // The entry already brings 4 empty points of its own: 3 + 4 make the same visible gap of 7
        // as in front of another control.
        pile->addSpacing(7 - anneau);
        pile->addWidget(controle);
    }
    if (erreur) {
        auto* e = new Texte(*erreur, faceDuChamp(12, QFont::Normal), &Palette::destructif, this);
        e->setContentsMargins(anneau, 0, anneau, 0);
        pile->addSpacing(7 - anneau);
        pile->addWidget(e);
    }
    // The counter is created here or not at all: without both numbers at construction,
    // definirCompte later has no effect.
    if (const auto c = compteur(compte, max)) {
        // Des chiffres de même largeur (ceux de la face du système le sont).
        compteur_ = new Texte(*c, Typographie::chiffresTabulaires(faceDuChamp(11, QFont::Normal, 2)),
                              &Palette::encreTertiaire, this);
        compteur_->setAlignment(Qt::AlignRight);
        compteur_->setContentsMargins(anneau, 0, anneau, 0);
        // Aims at a visible gap of 5. Right under an entry, 1 is added to its 4 empty points;
        // under an error text, which has no such margin at the bottom, the full 5 are needed.
        pile->addSpacing(7 - 2 - (erreur ? 0 : anneau));
        pile->addWidget(compteur_);
    }
}

void ChampFeuille::definirCompte(std::optional<int> compte) {
    // The maximum stays the one given at construction. An absent count empties the label without
    // removing it.
    if (compteur_)
        compteur_->setText(compteur(compte, max_).value_or(QString()));
}

// ---- SaisieDeFeuille ----

SaisieDeFeuille::SaisieDeFeuille(QString invite, QString texte, std::optional<Lignes> lignes, std::optional<int> max,
                                 bool focusInitial, TypeDeClavier, Capitalisation, bool secret,
                                 std::function<void()> valider, QWidget* parent)
    : QWidget(parent),
      lignes_(lignes),
      max_(max),
      focusInitial_(focusInitial),
      valider_(std::move(valider)),
      focusAnime_(new Animateur(0, this)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // 4 points autour du champ pour son anneau de focus.
    const int vertical = lignes ? 10 : 0;
    auto* l = new QVBoxLayout(this);
    // On each side, 4 for the ring and 12 inside the box. In height, the inner 10 apply only when
    // a number of lines is given.
    l->setContentsMargins(4 + 12, 4 + vertical, 4 + 12, 4 + vertical);
    // The editor's own backgrounds are transparent so that the rounded box drawn by paintEvent
    // shows through.
    const auto couleurs = [](QPalette& p, const QWidget* w) {
        p.setColor(QPalette::Text, Theme::couleur(&Palette::encre, w));
        p.setColor(QPalette::Base, Qt::transparent);
        p.setColor(QPalette::Window, Qt::transparent);
        p.setColor(QPalette::PlaceholderText, Theme::couleur(&Palette::encreTertiaire, w));
        p.setColor(QPalette::Highlight, Theme::avecOpacite(Theme::couleur(&Palette::lien, w), 0.3));
        p.setColor(QPalette::HighlightedText, Theme::couleur(&Palette::encre, w));
    };
    QWidget* editeur = nullptr;
    // A secret is always entered on one line, even if lines are given, because the password echo
    // belongs to QLineEdit.
    if (secret || !lignes) {
        ligne_ = new QLineEdit(this);
        ligne_->setFrame(false);
        ligne_->setPlaceholderText(invite);
        ligne_->setText(texte);
        if (secret)
            ligne_->setEchoMode(QLineEdit::Password);
        // When the limit shortens the text, setting it again re-enters this slot, and the inner
        // call announces the cut text before the outer one does. Listeners may thus hear the same
        // text twice, but not the overlong one.
        connect(ligne_, &QLineEdit::textChanged, this, [this] {
            appliquerLimite();
            emit texteChange(this->texte());
        });
        editeur = ligne_;
    } else {
        multi_ = new QTextEdit(this);
        multi_->setFrameShape(QFrame::NoFrame);
        multi_->setAcceptRichText(false);
        multi_->setPlaceholderText(invite);
        multi_->setPlainText(texte);
        multi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Un champ de formulaire : Tab mène au suivant, il n'écrit pas de tabulation.
        multi_->setTabChangesFocus(true);
        multi_->viewport()->setAutoFillBackground(false);
        multi_->installEventFilter(this);
        // Sa largeur faite, le compte des lignes coupées se refait.
        multi_->viewport()->installEventFilter(this);
        // The order matters: the limit may replace the whole text, which drops the block
        // formatting that interligner restores, and the height counts on that spacing.
        connect(multi_, &QTextEdit::textChanged, this, [this] {
            appliquerLimite();
            interligner();
            ajusterHauteur();
            emit texteChange(this->texte());
        });
        editeur = multi_;
    }
    // Set before the first height computation below, which measures this font.
    editeur->setFont(faceDuChamp(14, QFont::Normal));
    editeur->setAccessibleName(invite);
    Theme::suivrePalette(editeur, couleurs);
    editeur->installEventFilter(this);
    l->addWidget(editeur);
    if (!lignes)
        setMinimumHeight(40 + 8);
    // The initial text was set before the connection, so the chain of limit, spacing and height is
    // run once by hand.
    if (multi_)
        emit multi_->textChanged();
    // Giving focus to this widget gives it to the editor.
    setFocusProxy(editeur);
    connect(focusAnime_, &Animateur::change, this, qOverload<>(&QWidget::update));
}

QWidget* SaisieDeFeuille::editeur() const {
    // The constructor creates exactly one of the two editors; testing ligne_ is enough to know
    // which, here as in texte() and definirTexte().
    return ligne_ ? static_cast<QWidget*>(ligne_) : multi_;
}

QTextEdit* SaisieDeFeuille::zoneDe(const QWidget* w) {
    // Recognises the widget through its parent: null comes back for a null pointer, for a parent
    // that is not a SaisieDeFeuille, and for a child that is not its zone().
    const auto* s = w ? qobject_cast<const SaisieDeFeuille*>(w->parentWidget()) : nullptr;
    return s && s->zone() == w ? s->zone() : nullptr;
}

// Chaque paragraphe prend 3 points entre ses lignes. Le texte posé d'un coup
// ou collé perd la mise en forme de ses blocs : elle est reposée, jointe au pas
// d'annulation du collage, ou hors de toute annulation après une pose.
void SaisieDeFeuille::interligner() {
    QTextDocument* doc = multi_->document();
    // Stops at the first block without the spacing. In ordinary typing all blocks have it and the
    // method returns here, adding nothing to the undo history.
    bool faite = true;
    for (QTextBlock b = doc->begin(); b.isValid() && faite; b = b.next())
        faite = b.blockFormat().lineHeightType() == QTextBlockFormat::LineDistanceHeight &&
                b.blockFormat().lineHeight() == 3;
    if (faite)
        return;
    // Sans signal : le texte n'a pas changé.
    const QSignalBlocker muet(multi_);
    // If something can be undone, the formatting joins that step and a single undo takes back
    // both. Just after setPlainText the history is empty, so undo is switched off during the
    // formatting, then put back as it was: undoing cannot strip the spacing from a text that was
    // just set.
    const bool joindre = doc->isUndoAvailable();
    const bool annulable = doc->isUndoRedoEnabled();
    if (!joindre)
        doc->setUndoRedoEnabled(false);
    QTextCursor c(doc);
    if (joindre)
        c.joinPreviousEditBlock();
    c.select(QTextCursor::Document);
    QTextBlockFormat f;
    f.setLineHeight(3, QTextBlockFormat::LineDistanceHeight);
    // Merging changes the line height alone and leaves the other properties of the blocks as they
    // are.
    c.mergeBlockFormat(f);
    if (joindre)
        c.endEditBlock();
    else
        doc->setUndoRedoEnabled(annulable);
}

bool SaisieDeFeuille::secret() const {
    return ligne_ && ligne_->echoMode() == QLineEdit::Password;
}

QString SaisieDeFeuille::texte() const {
    return ligne_ ? ligne_->text() : multi_->toPlainText();
}

void SaisieDeFeuille::definirTexte(const QString& t) {
    if (ligne_)
        ligne_->setText(t);
    else
        multi_->setPlainText(t);
}

bool SaisieDeFeuille::focus() const {
    return editeur()->hasFocus();
}

QString SaisieDeFeuille::couper(const QString& texte, std::optional<int> max) {
    // An absent or negative maximum means no limit.
    if (!max || *max < 0)
        return texte;
    // Counts graphemes, not code units, so a letter with its combining accent or a composed emoji
    // counts for one and is not split. For "e", a combining acute and "a" with a maximum of 1, the
    // first boundary is at 2 and both units of the accented letter are kept.
    QTextBoundaryFinder f(QTextBoundaryFinder::Grapheme, texte);
    int n = 0;
    for (qsizetype p = f.toNextBoundary(); p > 0; p = f.toNextBoundary())
        if (++n == *max)
            return p < texte.size() ? texte.left(p) : texte;
    // Reached when the text has fewer graphemes than the maximum, or when the maximum is 0: n
    // starts at 1 in the test and never equals it, so that case is answered here.
    return *max == 0 ? QString() : texte;
}

void SaisieDeFeuille::appliquerLimite() {
    const QString t = texte();
    const QString c = couper(t, max_);
    // Writing only when something was cut is what ends the re-entry through textChanged: the
    // shortened text passes through unchanged the second time.
    if (c != t)
        definirTexte(c);
}

// Le champ grandit de ligne en ligne dans les bornes données, les lignes qu'un
// long paragraphe prend à sa largeur comptées.
void SaisieDeFeuille::ajusterHauteur() {
    const QTextDocument* doc = multi_->document();
    // The document keeps its margin on the left and on the right, so text wraps on a width smaller
    // than the viewport's.
    const qreal largeur = multi_->viewport()->width() - 2 * doc->documentMargin();
    int n = 0;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        // Without a usable width, each paragraph counts for one line; the viewport's resize
        // triggers a new count.
        if (largeur <= 0) {
            ++n;
            continue;
        }
        // Lays the paragraph out separately, with the editor's font and wrap mode, just to count
        // the lines it takes.
        QTextLayout couche(b.text(), multi_->font());
        QTextOption option;
        option.setWrapMode(multi_->wordWrapMode());
        couche.setTextOption(option);
        couche.beginLayout();
        int dans = 0;
        for (QTextLine l = couche.createLine(); l.isValid(); l = couche.createLine()) {
            l.setLineWidth(largeur);
            ++dans;
        }
        couche.endLayout();
        // An empty paragraph still occupies one line.
        n += std::max(1, dans);
    }
    // Bounds left open become 1 and 1000. lignes_ is present whenever multi_ exists, and its
    // minimum must not exceed its maximum, as std::clamp requires.
    n = std::clamp(n, lignes_->min.value_or(1), lignes_->max.value_or(1000));
    // La disposition du document arrondit chaque ligne au point supérieur,
    // puis y ajoute l'interligne ; les marges du document en haut et en bas.
    const QFontMetricsF m(multi_->font());
    // The 3 is the spacing set by interligner, and the two must change together. If the font
    // measures 17.2 and the document margin is 4, a line takes 18 + 3 = 21 and three lines give 3
    // × 21 + 8 = 71.
    const qreal ligne = std::ceil(std::max(m.height(), m.lineSpacing())) + 3;
    multi_->setFixedHeight(int(std::ceil(n * ligne + 2 * multi_->document()->documentMargin())));
}

bool SaisieDeFeuille::eventFilter(QObject* objet, QEvent* e) {
    // Only a change of width matters: ajusterHauteur changes the height itself, and reacting to
    // that would call it again for nothing.
    if (multi_ && objet == multi_->viewport() && e->type() == QEvent::Resize &&
        static_cast<QResizeEvent*>(e)->size().width() != static_cast<QResizeEvent*>(e)->oldSize().width())
        ajusterHauteur();
    if (objet == editeur()) {
        // The ring aims at 1 on gaining focus and at 0 on losing it, at once when motion is
        // reduced. The event is not consumed, so the editor still handles its focus.
        if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut)
            focusAnime_->viser(e->type() == QEvent::FocusIn ? 1 : 0, Theme::mouvementReduit() ? 0 : 120);
        if (objet == ligne_ && e->type() == QEvent::KeyPress && valider_) {
            auto* k = static_cast<QKeyEvent*>(e);
            // Entrée soumet et s'arrête là : la feuille ne la reçoit pas une
            // seconde fois. Ctrl+Entrée monte à la feuille.
            if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && !(k->modifiers() & Qt::ControlModifier)) {
                valider_();
                return true;
            }
        }
        // Unlike the single-line case, Ctrl+Enter validates here too, since Shift is the only
        // modifier tested. Without valider_, Enter reaches the editor and starts a new line.
        if (objet == multi_ && e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            // Entrée valide ; Maj+Entrée passe à la ligne.
            if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && !(k->modifiers() & Qt::ShiftModifier) &&
                valider_) {
                valider_();
                return true;
            }
        }
    }
    return QWidget::eventFilter(objet, e);
}

void SaisieDeFeuille::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Focus is requested on each showing, not just the first. The request waits for the event loop
    // to come round, once the current showing has been handled, and the QPointer covers an editor
    // destroyed in the meantime.
    if (focusInitial_) {
        QPointer<QWidget> ed(editeur());
        QTimer::singleShot(0, this, [ed] {
            if (ed)
                ed->setFocus(Qt::OtherFocusReason);
        });
    }
}

void SaisieDeFeuille::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF champ = QRectF(rect()).adjusted(4, 4, -4, -4);
    // 0 without focus, 1 with it, and in between during the animation; it drives both the border
    // colour and the ring.
    const double f = focusAnime_->valeur();
    p.setPen(Qt::NoPen);
    p.setBrush(Theme::couleur(&Palette::carte, this));
    p.drawRoundedRect(champ, 12, 12);
    const QColor lien = Theme::couleur(&Palette::lien, this);
    const QColor bordure = Theme::couleur(&Palette::bordure, this);
    // Blends each channel in proportion to f: a red going from 0.8 to 0.2 is at 0.5 when f is 0.5.
    const QColor filet = QColor::fromRgbF(float(bordure.redF() + (lien.redF() - bordure.redF()) * f),
                                          float(bordure.greenF() + (lien.greenF() - bordure.greenF()) * f),
                                          float(bordure.blueF() + (lien.blueF() - bordure.blueF()) * f));
    p.setPen(QPen(filet, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(champ.adjusted(0.5, 0.5, -0.5, -0.5), 11.5, 11.5);
    if (f > 0) {
        p.setPen(QPen(Theme::avecOpacite(lien, 0.16 * f), 3));
        // A stroke of 3 centred 2.5 outside the box covers from 1 to 4 points beyond it, which is
        // exactly the margin reserved. A wider ring would be clipped by the widget.
        p.drawRoundedRect(champ.adjusted(-2.5, -2.5, 2.5, 2.5), 15, 15);
    }
}

// ---- RadioDeFeuille ----

RadioDeFeuille::RadioDeFeuille(bool actif, QWidget* parent)
    : QWidget(parent), actif_(actif), anime_(new Animateur(actif ? 1 : 0, this)) {
    setFixedSize(16, 16);
    connect(anime_, &Animateur::change, this, qOverload<>(&QWidget::update));
}

void RadioDeFeuille::definirActif(bool actif) {
    actif_ = actif;
    // actif_ changes at once; only the drawing takes time to follow.
    anime_->viser(actif ? 1 : 0, Theme::mouvementReduit() ? 0 : 120);
}

void RadioDeFeuille::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double a = anime_->valeur();
    // The ring thickens from 1.5 to 5 as the radio becomes active, so its centre shrinks from 13
    // to 6 points across and becomes the dot.
    const double trait = 1.5 + (5 - 1.5) * a;
    p.setPen(Qt::NoPen);
    p.setBrush(Theme::couleur(&Palette::carte, this));
    p.drawEllipse(QRectF(0, 0, 16, 16));
    const QColor lien = Theme::couleur(&Palette::lien, this);
    const QColor bordure = Theme::couleur(&Palette::bordure, this);
    // The colour switches at the halfway point, whereas the thickness varies continuously.
    const QColor c = a >= 0.5 ? lien : bordure;
    p.setPen(QPen(c, trait));
    p.setBrush(Qt::NoBrush);
    // Inset by half the stroke, so the outer edge stays at 16 whatever the thickness.
    p.drawEllipse(QRectF(trait / 2, trait / 2, 16 - trait, 16 - trait));
}

// ---- Jauge ----

Jauge::Jauge(double part, Role teinte, QWidget* parent) : QWidget(parent), part_(part), teinte_(teinte) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(6);
    setAccessibleName(QStringLiteral("Jauge"));
    setAccessibleDescription(valeurAccessible(part));
}

void Jauge::definirPart(double part) {
    part_ = part;
    // The description uses the raw share while the drawing uses the bounded one: 1.2 is read as
    // "120 %" and drawn as a full gauge.
    setAccessibleDescription(valeurAccessible(part));
    update();
}

double Jauge::partBornee() const {
    // NaN and infinities are set aside first, as clamp would let NaN through; they draw an empty
    // gauge.
    return std::isfinite(part_) ? std::clamp(part_, 0.0, 1.0) : 0;
}

QString Jauge::valeurAccessible(double part) {
    const double pc = part * 100;
    // Filters out what could not be converted to an integer before the cast below. 0.256 gives "26
    // %".
    if (!std::isfinite(pc) || std::abs(pc) > 1e15)
        return QStringLiteral("indéterminée");
    return QString::number(qint64(std::round(pc))) + QStringLiteral(" %");
}

void Jauge::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF piste(0, 0, width(), 6);
    p.setPen(Qt::NoPen);
    p.setBrush(Theme::couleur(&Palette::champ, this));
    p.drawRoundedRect(piste, 3, 3);
    const double l = partBornee() * width();
    if (l > 0) {
        p.setBrush(Theme::couleur(teinte_, this));
        // The horizontal radius shrinks with a very short fill: at 1 % of 200 points, l is 2 and
        // the radius 1, so the two rounded ends meet without overlapping.
        p.drawRoundedRect(QRectF(0, 0, l, 6), std::min(3.0, l / 2), 3);
    }
}
