/*
 * Builds and paints the input widgets of the interface: a search capsule, a text field of one or
 * several lines, labelled groups around a field, and a row of exclusive segments. The two fields
 * paint their own rounded surface and lay a transparent Qt editor on top, so the editor's font and
 * palette come from styler and the border from the parent. An event filter on the editor repaints
 * the parent when focus moves, because the border colour depends on it. Text changes leave through
 * texteChange, and a segment click goes through definirRetenu, which sets the checks before
 * announcing the value.
 */
#include "Champs.h"

#include "Animateur.h"
#include "Cartes.h"
#include "PictoVue.h"
#include "Texte.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtGui/QPaintEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

namespace {

// Un pictogramme cliquable, atténué à l'appui.
class BoutonPicto final : public BoutonBase {
public:
    // The square frame leaves 4 points around the glyph: a side of 16 gives 24. Tab focus only
    // means that a mouse click does not take the focus away from the neighbouring editor, so
    // typing can go on after clearing.
    BoutonPicto(Picto picto, double cote, Role role, QString libelle, QWidget* parent)
        : BoutonBase(parent), picto_(picto), cote_(cote), role_(role) {
        setAccessibleName(libelle);
        setToolTip(libelle);
        setFixedSize(int(std::ceil(cote)) + 8, int(std::ceil(cote)) + 8);
        setFocusPolicy(Qt::TabFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setOpacity(BoutonQuorel::opacite(isDown()));
        PictoVue::dessiner(p, picto_, QPointF((width() - cote_) / 2, (height() - cote_) / 2), cote_,
                           Theme::couleur(role_, this));
    }

private:
    Picto picto_;
    double cote_;
    Role role_;
};

// Base and Window are made transparent so that the surface painted by the parent shows through the
// editor. The lambda keeps `ref` as a bare pointer, so it must live as long as the editor; here it
// is the parent widget that owns it.
void styler(QWidget* saisie, double taille, const QWidget* ref) {
    saisie->setFont(Typographie::texte(taille, QFont::Normal));
    saisie->setAutoFillBackground(false);
    // Les couleurs se relisent à chaque dessin : elles suivent l'aspect.
    Theme::suivrePalette(saisie, [ref](QPalette& p, const QWidget*) {
        p.setColor(QPalette::Text, Theme::couleur(&Palette::encre, ref));
        p.setColor(QPalette::Base, Qt::transparent);
        p.setColor(QPalette::Window, Qt::transparent);
        p.setColor(QPalette::PlaceholderText, Theme::couleur(&Palette::encreTertiaire, ref));
        p.setColor(QPalette::Highlight, Theme::avecOpacite(Theme::couleur(&Palette::lien, ref), 0.3));
        p.setColor(QPalette::HighlightedText, Theme::couleur(&Palette::encre, ref));
    });
}

}  // namespace

// ---- Surfaces ----

void FondCapsule::dessiner(QPainter& p, const QRectF& r, const QColor& aplat, const QColor& filet) {
    p.setRenderHint(QPainter::Antialiasing);
    // Half the height as radius gives fully round ends: 44 high gives 22.
    const double rayon = r.height() / 2;
    remplirArrondi(p, r, rayon, aplat);
    if (filet.alpha() > 0)
        tracerArrondi(p, r, rayon, filet, 1);
}

void CreuxDeChamp::dessiner(QPainter& p, const QRectF& r, double rayon, const QWidget* vue, bool focus) {
    p.setRenderHint(QPainter::Antialiasing);
    remplirArrondi(p, r, rayon, Theme::couleur(&Palette::carte, vue));
    // Au focus, le filet prend la couleur des liens.
    const QColor filet =
        focus ? Theme::avecOpacite(Theme::couleur(&Palette::lien, vue), 0.7) : Theme::couleur(&Palette::bordure, vue);
    tracerArrondi(p, r, rayon, filet, 1);
}

// ---- ChampRecherche ----

ChampRecherche::ChampRecherche(QString invite, bool enCarte, bool compact, bool focaliseALOuverture, QWidget* parent)
    : QWidget(parent),
      enCarte_(enCarte),
      compact_(compact),
      tailleDuTexte_(compact ? 13 : 15),
      focaliseALOuverture_(focaliseALOuverture) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(compact ? 28 : 44);
    auto* rangee = new QHBoxLayout(this);
    rangee->setContentsMargins(compact ? 10 : 14, 0, compact ? 10 : 14, 0);
    rangee->setSpacing(compact ? 7 : 9);
    loupe_ = new PictoVue(Picto::loupe, compact ? 15 : 18, std::nullopt, std::nullopt, this);
    loupe_->definirRole(&Palette::encreTertiaire);
    saisie_ = new QLineEdit(this);
    saisie_->setFrame(false);
    saisie_->setPlaceholderText(invite);
    saisie_->setAccessibleName(invite);
    saisie_->setClearButtonEnabled(false);
    // The focus belongs to the inner editor, not to this widget, so the filter is how the capsule
    // learns that its border must change.
    saisie_->installEventFilter(this);
    styler(saisie_, tailleDuTexte_, this);
    effacer_ = new BoutonPicto(Picto::croix, 16, &Palette::encreTertiaire, QStringLiteral("Effacer"), this);
    effacer_->hide();
    rangee->addWidget(loupe_);
    rangee->addWidget(saisie_, 1);
    rangee->addWidget(effacer_);
    // The lambda reads effacer_ at the time of the signal, so it also drives the button that
    // definirMesures puts in its place.
    connect(saisie_, &QLineEdit::textChanged, this, [this](const QString& t) {
        effacer_->setVisible(!t.isEmpty());
        emit texteChange(t);
    });
    // Clearing fires textChanged in turn, which hides the cross and emits texteChange with an
    // empty text. This link belongs to this button and dies with it, so a replacement needs its
    // own.
    connect(effacer_, &QAbstractButton::clicked, saisie_, &QLineEdit::clear);
}

// The magnifier and the cross are rebuilt, not resized. Pointers obtained earlier from loupe() or
// effacer() no longer hold after this call and must be read again.
void ChampRecherche::definirMesures(const Mesures& m) {
    setFixedHeight(m.hauteur);
    auto* rangee = static_cast<QHBoxLayout*>(layout());
    rangee->setContentsMargins(m.marge, 0, m.marge, 0);
    rangee->setSpacing(m.espacement);
    tailleDuTexte_ = m.texte;
    styler(saisie_, tailleDuTexte_, this);
    auto* loupe = new PictoVue(Picto::loupe, m.loupe, std::nullopt, std::nullopt, this);
    loupe->definirRole(&Palette::encreTertiaire);
    // replaceWidget returns the layout item of the old widget and leaves it to the caller;
    // deleting that item does not delete the widget, hence the separate delete that follows.
    delete rangee->replaceWidget(loupe_, loupe);
    delete loupe_;
    loupe_ = loupe;
    auto* effacer = new BoutonPicto(Picto::croix, m.croix, &Palette::encreTertiaire, m.nomDeLaCroix, this);
    effacer->setFixedSize(m.cadreDeLaCroix, m.cadreDeLaCroix);
    // The text does not change here, so no textChanged will come to set the visibility: the new
    // cross must match the current text at once.
    effacer->setVisible(!saisie_->text().isEmpty());
    connect(effacer, &QAbstractButton::clicked, saisie_, &QLineEdit::clear);
    delete rangee->replaceWidget(effacer_, effacer);
    delete effacer_;
    effacer_ = effacer;
}

QString ChampRecherche::texte() const {
    return saisie_->text();
}
void ChampRecherche::definirTexte(const QString& t) {
    saisie_->setText(t);
}

QSize ChampRecherche::sizeHint() const {
    return {240, compact_ ? 28 : 44};
}

void ChampRecherche::definirTirageDeFocus(int tirage) {
    // The first call only records the counter. Then 3 followed by 3 does nothing, while 3 followed
    // by 4 gives the focus; any different value counts, even a smaller one.
    if (tirage_ && *tirage_ != tirage)
        saisie_->setFocus(Qt::OtherFocusReason);
    tirage_ = tirage;
}

void ChampRecherche::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // The style is applied again at each show, before the early return, so it does not depend on
    // the initial focus being wanted.
    styler(saisie_, tailleDuTexte_, this);
    if (!focaliseALOuverture_ || focusPose_)
        return;
    // Set before the delay is scheduled, so hiding and showing the field again neither schedules a
    // second one nor takes the focus back later.
    focusPose_ = true;
    ouverture_ = Plateforme::Horloge::courante().programmer(150, this, [this] {
        Echeances::liberer(ouverture_);
        saisie_->setFocus(Qt::OtherFocusReason);
    });
}

QColor ChampRecherche::filet() const {
    // Au focus, la capsule se cerne de la couleur des liens.
    if (saisie_->hasFocus())
        return Theme::avecOpacite(Theme::couleur(&Palette::lien, this), 0.7);
    return enCarte_ ? Theme::couleur(&Palette::bordure, this) : QColor(Qt::transparent);
}

void ChampRecherche::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    const QColor aplat = Theme::couleur(enCarte_ ? &Palette::carte : &Palette::champ, this);
    // Une frappe ne repeint que le texte, loin des bouts arrondis et du filet :
    // là, la capsule est son aplat, s'il est opaque.
    const int rayon = int(std::ceil(height() / 2.0)) + 1;
    // For a capsule 240 by 44, rayon is 23 and the middle is 194 by 42, starting at (23, 1): the
    // round ends and the one-point border stay outside. A focus change calls update() on the whole
    // widget, whose rectangle does not fit in the middle, so the border is then redrawn in full.
    const QRect milieu(rayon, 1, width() - 2 * rayon, height() - 2);
    if (aplat.alpha() == 255 && milieu.contains(e->rect())) {
        p.fillRect(e->rect(), aplat);
        return;
    }
    FondCapsule::dessiner(p, QRectF(rect()), aplat, filet());
}

bool ChampRecherche::eventFilter(QObject* objet, QEvent* e) {
    if (objet == saisie_ && (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut))
        update();
    return QWidget::eventFilter(objet, e);
}

// ---- ChampTexte ----

ChampTexte::ChampTexte(QString invite, std::optional<std::pair<int, int>> lignes, QWidget* parent)
    : QWidget(parent), lignes_(lignes) {
    auto* l = new QHBoxLayout(this);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Exactly one of ligne_ and multi_ is created, for the whole life of the field. The other
    // methods test ligne_ and otherwise use multi_ without checking it.
    if (!lignes) {
        l->setContentsMargins(12, 0, 12, 0);
        ligne_ = new QLineEdit(this);
        ligne_->setFrame(false);
        ligne_->setPlaceholderText(invite);
        ligne_->setAccessibleName(invite);
        styler(ligne_, 15, this);
        l->addWidget(ligne_);
        ligne_->installEventFilter(this);
        setMinimumHeight(40);
        connect(ligne_, &QLineEdit::textChanged, this, &ChampTexte::texteChange);
    } else {
        l->setContentsMargins(12, 10, 12, 10);
        multi_ = new QPlainTextEdit(this);
        multi_->setFrameShape(QFrame::NoFrame);
        multi_->setPlaceholderText(invite);
        multi_->setAccessibleName(invite);
        // Tab moves to the next widget instead of inserting a tab character.
        multi_->setTabChangesFocus(true);
        multi_->viewport()->setAutoFillBackground(false);
        // Without this the document's own margin would add to the height that ajusterHauteur
        // computes from the line count alone.
        multi_->document()->setDocumentMargin(0);
        styler(multi_, 15, this);
        l->addWidget(multi_);
        multi_->installEventFilter(this);
        // The height is adjusted first, so those who receive texteChange find the field at its new
        // size.
        connect(multi_, &QPlainTextEdit::textChanged, this, [this] {
            ajusterHauteur();
            emit texteChange(multi_->toPlainText());
        });
        // No textChanged has fired yet: this call gives the empty field its minimum height.
        ajusterHauteur();
    }
}

QString ChampTexte::texte() const {
    return ligne_ ? ligne_->text() : multi_->toPlainText();
}

void ChampTexte::definirTexte(const QString& t) {
    if (ligne_)
        ligne_->setText(t);
    else
        multi_->setPlainText(t);
}

// Only for the multiline form, since lignes_ is read without a check, and its minimum must not
// exceed its maximum, as std::clamp requires. With bounds (2, 5) and a line spacing of 18, three
// lines give 3 × 18 + 4 = 58 for the editor; seven lines are held at five, 94, and the scroll bar
// is allowed.
void ChampTexte::ajusterHauteur() {
    // Le champ grandit avec ses lignes, entre le minimum et le maximum demandés.
    const int hauteurLigne = QFontMetrics(multi_->font()).lineSpacing();
    const int lignes = std::clamp(int(multi_->document()->lineCount()), lignes_->first, lignes_->second);
    const int h = lignes * hauteurLigne + 4;
    multi_->setFixedHeight(h);
    multi_->setVerticalScrollBarPolicy(int(multi_->document()->lineCount()) > lignes_->second ? Qt::ScrollBarAsNeeded
                                                                                              : Qt::ScrollBarAlwaysOff);
    // The 20 is the top and bottom layout margins, 10 each, set in the constructor; change them
    // together.
    setFixedHeight(h + 20);
}

void ChampTexte::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QWidget* saisie = ligne_ ? static_cast<QWidget*>(ligne_) : multi_;
    CreuxDeChamp::dessiner(p, QRectF(rect()), 12, this, saisie->hasFocus());
}

bool ChampTexte::eventFilter(QObject* objet, QEvent* e) {
    if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut)
        update();
    return QWidget::eventFilter(objet, e);
}

// ---- Groupes ----

GroupeChamp::GroupeChamp(std::optional<QString> etiquette, std::optional<QString> note, QWidget* contenu,
                         QWidget* parent)
    : QWidget(parent) {
    auto* pile = new QVBoxLayout(this);
    pile->setContentsMargins(0, 0, 0, 0);
    // Gaps are added by hand next to the label and the note, so an absent one leaves no empty
    // space.
    pile->setSpacing(0);
    if (etiquette) {
        pile->addWidget(EtiquetteChamp::creer(*etiquette, this));
        pile->addSpacing(8);
    }
    // Adding the content to the layout makes it a child of the group, which then owns it.
    pile->addWidget(contenu);
    if (note) {
        pile->addSpacing(7);
        pile->addWidget(NoteDePied::creer(*note, false, this));
    }
}

Texte* EtiquetteChamp::creer(const QString& texte, QWidget* parent) {
    auto* e = new Texte(texte, Typographie::texte(14, QFont::Medium), &Palette::encre, parent);
    e->setAccessibleDescription(QStringLiteral("En-tête"));
    e->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return e;
}

Texte* NoteDePied::creer(const QString& texte, bool centree, QWidget* parent) {
    auto* n = new Texte(texte, Typographie::texte(12, QFont::Normal), &Palette::encreTertiaire, parent);
    n->setWordWrap(true);
    n->setAlignment(centree ? Qt::AlignHCenter | Qt::AlignTop : Qt::AlignLeft | Qt::AlignTop);
    n->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return n;
}

GroupeChamp* ChampEtiquete::creer(const QString& titre, const QString& invite, ChampTexte** champ, QWidget* parent) {
    // Created without a parent, the field is taken over by the group below. The pointer handed
    // back through `champ` is therefore borrowed and ends with the group.
    auto* c = new ChampTexte(invite);
    if (champ)
        *champ = c;
    return new GroupeChamp(titre, std::nullopt, c, parent);
}

// ---- Segments ----

namespace {

class Segment final : public BoutonBase {
public:
    Segment(Segments::Choix choix, QWidget* parent) : BoutonBase(parent), choix_(std::move(choix)) {
        setText(choix_.libelle);
        setCheckable(true);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override {
        const QFont f = Typographie::texte(12, QFont::DemiBold);
        // A label 40 wide with a pictogram gives 40 + 20 + 24 + 2 = 86. paintEvent takes away the
        // same 20 and 24, which leaves 42: at this size the label is neither shrunk nor cut. Both
        // computations must stay in step.
        const int l = QFontMetrics(f).horizontalAdvance(choix_.libelle) + (choix_.picto ? 15 + 5 : 0) + 24 + 2;
        return {l, 32};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setOpacity(BoutonQuorel::opacite(isDown()));
        const bool retenu = isChecked();
        FondCapsule::dessiner(p, QRectF(rect()), Theme::couleur(retenu ? &Palette::encre : &Palette::champ, this),
                              retenu ? QColor(Qt::transparent) : Theme::couleur(&Palette::bordure, this));
        const QColor encre = Theme::couleur(retenu ? &Palette::fond : &Palette::encre, this);
        QFont f = Typographie::texte(12, QFont::DemiBold);
        double disponible = width() - 24 - (choix_.picto ? 20 : 0);
        // Un libellé trop long rétrécit jusqu'à 85 % avant d'être coupé.
        const double naturel = QFontMetricsF(f).horizontalAdvance(choix_.libelle);
        // With 90 available for a natural width of 100, a pixel size of 12 becomes floor(10.8) =
        // 10. The 0.85 floor also covers a zero or negative available width, and the minimum of 1
        // keeps the size valid for setPixelSize.
        if (naturel > disponible && naturel > 0)
            f.setPixelSize(std::max(1, int(std::floor(f.pixelSize() * std::max(0.85, disponible / naturel)))));
        const QFontMetricsF fm(f);
        const QString t = fm.elidedText(choix_.libelle, Qt::ElideRight, disponible);
        // Measured on the text after shrinking and cutting, so that pictogram and label are
        // centred as one block.
        const double l = fm.horizontalAdvance(t) + (choix_.picto ? 20 : 0);
        double x = (width() - l) / 2;
        if (choix_.picto) {
            PictoVue::dessiner(p, *choix_.picto, QPointF(x, (height() - 15) / 2.0), 15, encre);
            x += 20;
        }
        p.setFont(f);
        p.setPen(encre);
        p.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter, t);
        // Full opacity is restored so that the focus ring is not dimmed while the button is
        // pressed.
        p.setOpacity(1);
        dessinerFocus(p, QRectF(rect()), height() / 2.0);
    }

private:
    Segments::Choix choix_;
};

}  // namespace

Segments::Segments(QList<Choix> choix, QVariant retenu, QWidget* parent)
    : QWidget(parent), choix_(std::move(choix)), retenu_(std::move(retenu)) {
    auto* rangee = new QHBoxLayout(this);
    rangee->setContentsMargins(0, 0, 0, 0);
    rangee->setSpacing(6);
    for (const auto& c : choix_) {
        auto* b = new Segment(c, this);
        // A checkable button flips its own check on a click, so clicking the retained segment
        // would uncheck it; definirRetenu sets all the checks again and restores it. setChecked
        // does not emit clicked, so there is no loop.
        connect(b, &QAbstractButton::clicked, this, [this, v = c.valeur] { definirRetenu(v); });
        rangee->addWidget(b);
        boutons_.push_back(b);
    }
    rangee->addStretch();
    definirRetenu(retenu_);
}

// boutons_ and choix_ share the same indices. A value that matches no choice leaves all segments
// unchecked, and equal values are checked together. The signal is emitted even when the value is
// unchanged, so a listener that calls back here must guard against recursion.
void Segments::definirRetenu(const QVariant& v) {
    retenu_ = v;
    for (qsizetype i = 0; i < boutons_.size(); ++i)
        boutons_[i]->setChecked(choix_[i].valeur == v);
    emit retenuChange(v);
}
