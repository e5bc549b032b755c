/*
 * Builds the meeting cards: a proposal with its record button, its closing bubble and its menu,
 * then a family of notices that share one layout and differ by their texts and actions. The
 * actions arrive as functions given to the constructors, while some menu entries call
 * VeilleReunions or IntentionsMac directly. The cards have a fixed size: the layout is measured at
 * a known width, then frozen, so a change to the header needs a new measure. TexteDeCarte uses the
 * same line breaking to measure and to paint, which keeps the two in agreement. Hover is an
 * animated value between two theme colours, and its change signal asks for a repaint.
 */
#include "UI/Invites/Cartes.h"

#include "Core/Captation/Textes.h"
#include "UI/Application/IntentionsMac.h"
#include "UI/Composants/Animateur.h"
#include "UI/Composants/Boutons.h"
#include "UI/Composants/Composition.h"
#include "UI/Composants/MarqueQuorel.h"
#include "UI/Composants/PictoVue.h"
#include "UI/Invites/EncartReunion.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QTextLayout>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QMenu>

#include <algorithm>
#include <cmath>

namespace EncartReunion {

namespace {

// Durations of the hover fades, in milliseconds. Both are replaced by 0 when the theme asks for
// reduced motion.
constexpr int kFonduBoutonMs = 200;
constexpr int kFonduBulleMs = 150;

// BoutonDEtiquette measures and draws its label with this same font; two different fonts would
// make the computed width wrong.
QFont faceTitre() {
    return Typographie::texte(13, QFont::DemiBold);
}
QFont faceCorps() {
    return Typographie::texte(12, QFont::Normal);
}

// Un bouton plat qui ne dessine que son étiquette (le fond est à son parent).
class BoutonDEtiquette final : public QAbstractButton {
public:
    BoutonDEtiquette(QString texte, std::optional<Picto> picto, QSize taille, QWidget* parent)
        : QAbstractButton(parent), picto_(picto), taille_(taille) {
        setText(texte);
        setFocusPolicy(Qt::NoFocus);
        BoutonNu::habiller(this);
    }
    // With a label, the width is that of the text plus 24, so 12 on each side: a text of 70 gives
    // 94, and only the height of taille_ counts. With a pictogram and no text, taille_ is used
    // whole.
    QSize sizeHint() const override {
        if (!picto_ || !text().isEmpty())
            return {QFontMetrics(faceTitre()).horizontalAdvance(text()) + 24, taille_.height()};
        return taille_;
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor encre = Theme::couleur(&Palette::surAction, this);
        // The label wins over the pictogram, which is drawn only when the text is empty. In a
        // button of 28 by 30, a side of 12 puts its corner at (8, 9).
        if (picto_ && text().isEmpty()) {
            const double cote = 12;
            PictoVue::dessiner(p, *picto_, QPointF((width() - cote) / 2, (height() - cote) / 2), cote, encre);
            return;
        }
        p.setFont(faceTitre());
        p.setPen(encre);
        p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
    }

private:
    std::optional<Picto> picto_;
    QSize taille_;
};

// Le bouton du menu d'un avis : le chevron atténué dans un cadre de 24 points.
class BoutonChevron final : public QAbstractButton {
public:
    explicit BoutonChevron(QWidget* parent) : QAbstractButton(parent) {
        setFocusPolicy(Qt::NoFocus);
        setFixedSize(24, 24);
        setToolTip(QStringLiteral("Plus d'options"));
        setAccessibleName(QStringLiteral("Plus d'options"));
        BoutonNu::habiller(this);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        PictoVue::dessiner(p, Picto::chevronBas, QPointF(6, 6), 12, Theme::couleur(&Palette::encreAttenuee, this));
    }
};

// Le menu d'une carte s'ouvre 4 points sous son ancre.
void deroulerSous(QMenu* menu, QWidget* ancre) {
    // popup returns at once, so the menu must outlive this call. The callers release it from its
    // unique_ptr and let Qt destroy it when it closes.
    menu->popup(ancre->mapToGlobal(QPoint(0, ancre->height() + 4)));
}

// The menu owns the action and is also the context of the connection, so the gesture is
// disconnected when the menu is destroyed. The function must not be empty, since it is called
// without a test.
QAction* entree(QMenu& menu, const QString& titre, std::function<void()> geste) {
    QAction* a = menu.addAction(titre);
    QObject::connect(a, &QAction::triggered, &menu, [geste = std::move(geste)] { geste(); });
    return a;
}

}  // namespace

QString preposition(const QString& nom) {
    // The empty name needs its own exit: contains() returns true for an empty string, which would
    // give the elided form.
    if (nom.isEmpty())
        return QStringLiteral("de ");
    // The decomposition separates the letter from its accent, and only the letter is kept: "Élan"
    // becomes "e" and gives "d'", "Notes" gives "de ". The y counts as a vowel and the h does not,
    // so "Hublot" gives "de ".
    const QString base = nom.left(1).normalized(QString::NormalizationForm_KD).left(1).toLower();
    return QStringLiteral("aeiouy").contains(base) ? QStringLiteral("d'") : QStringLiteral("de ");
}

// ---- Fond, texte ----

void FondDeCarte::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath forme;
    // Sans compositeur, le panneau qui la porte est opaque : angles droits.
    const double rayon = Composition::rayon(14);
    // The inset of half a point puts a pen of width 1 entirely inside the widget; on the exact
    // edge, half of the border would be cut off.
    forme.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), rayon, rayon);
    p.fillPath(forme, Theme::couleur(&Palette::carte, this));
    p.setPen(QPen(Theme::couleur(&Palette::bordure, this), 1));
    p.drawPath(forme);
}

// A lignesMax of 0 means no limit. The height depends on the width, and the size policy has to say
// so, otherwise the layouts would not call heightForWidth.
TexteDeCarte::TexteDeCarte(QString texte, QFont police, Role role, int lignesMax, QWidget* parent)
    : QWidget(parent), texte_(std::move(texte)), police_(std::move(police)), role_(role), lignesMax_(lignesMax) {
    setFont(police_);
    QSizePolicy politique(QSizePolicy::Preferred, QSizePolicy::Fixed);
    politique.setHeightForWidth(true);
    setSizePolicy(politique);
    setAccessibleName(texte_);
}

// The geometry is invalidated as well as the painting, because a new text can need another number
// of lines. A parent with a fixed size does not grow for it.
void TexteDeCarte::definirTexte(const QString& texte) {
    if (texte == texte_)
        return;
    texte_ = texte;
    setAccessibleName(texte_);
    updateGeometry();
    update();
}

// Breaks the text into lines for a given width, between words, or inside a word that is too long
// for one line. A zero or negative width gives an empty list.
QStringList TexteDeCarte::lignes(int largeur) const {
    QStringList resultat;
    if (largeur <= 0)
        return resultat;
    QTextLayout mise(texte_, police_);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    mise.setTextOption(option);
    mise.beginLayout();
    for (;;) {
        QTextLine ligne = mise.createLine();
        if (!ligne.isValid())
            break;
        // The width must be set before the length is read: it is what decides how many characters
        // the line holds.
        ligne.setLineWidth(largeur);
        // With a limit of 2, the test is true when one line is already stored: the second takes
        // everything that remains and the loop stops. With a limit of 0 the test is never true and
        // the text runs to its end.
        if (lignesMax_ > 0 && resultat.size() + 1 == lignesMax_) {
            // La dernière ligne permise prend le reste, coupé d'une ellipse.
            const QString reste = texte_.mid(ligne.textStart());
            // simplified() turns line breaks and runs of spaces into single spaces, so that the
            // rest can stand on one line. A rest that fits is kept without an ellipsis.
            resultat << QFontMetrics(police_).elidedText(reste.simplified(), Qt::ElideRight, largeur);
            break;
        }
        // The space on which the line was broken belongs to it, and trimmed() removes it.
        resultat << texte_.mid(ligne.textStart(), ligne.textLength()).trimmed();
    }
    mise.endLayout();
    return resultat;
}

int TexteDeCarte::heightForWidth(int largeur) const {
    // Counts at least one line, so an empty text or a zero width still reserves the height of one.
    const int n = std::max<qsizetype>(1, lignes(largeur).size());
    return n * QFontMetrics(police_).lineSpacing();
}

QSize TexteDeCarte::sizeHint() const {
    const int largeur = QFontMetrics(police_).horizontalAdvance(texte_);
    // The preferred width stops at 300: a text 120 wide asks for 120 and one line, while a text
    // 450 wide asks for 300 and the height it takes once wrapped there.
    return {std::min(largeur, 300), heightForWidth(std::min(std::max(largeur, 1), 300))};
}

// The zero width lets the layout squeeze the text below its preferred width; wrapping or the
// ellipsis then absorbs the lack of room.
QSize TexteDeCarte::minimumSizeHint() const {
    return {0, QFontMetrics(police_).lineSpacing()};
}

void TexteDeCarte::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setFont(police_);
    p.setPen(Theme::couleur(role_, this));
    const QFontMetrics fm(police_);
    int y = 0;
    // The lines are computed again at the real width, with the same function as heightForWidth, so
    // the height reserved for that width matches what is drawn.
    for (const QString& l : lignes(width())) {
        p.drawText(QRect(0, y, width(), fm.lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, l);
        y += fm.lineSpacing();
    }
}

// ---- Bulle de fermeture ----

BulleDeFermeture::BulleDeFermeture(std::function<void()> action, QWidget* parent)
    : QAbstractButton(parent), survol_(new Animateur(0, this)) {
    setFixedSize(24, 24);
    setFocusPolicy(Qt::NoFocus);
    setToolTip(QStringLiteral("Ignorer"));
    setAccessibleName(QStringLiteral("Ignorer cette proposition"));
    BoutonNu::habiller(this);
    connect(survol_, &Animateur::change, this, qOverload<>(&QWidget::update));
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
}

double BulleDeFermeture::survol() const {
    return survol_->valeur();
}

// Only the disc reacts, not the corners of the square. For a side of 24 the centre is (12, 12) and
// the radius 12: the point (12, 2) is at 10 and accepted, the corner (0, 0) at about 17 and
// refused.
bool BulleDeFermeture::hitButton(const QPoint& pos) const {
    const QPointF d = QPointF(pos) - QRectF(rect()).center();
    return std::hypot(d.x(), d.y()) <= width() / 2.0;
}

void BulleDeFermeture::enterEvent(QEnterEvent* e) {
    survol_->viser(1, Theme::mouvementReduit() ? 0 : kFonduBulleMs);
    QAbstractButton::enterEvent(e);
}

void BulleDeFermeture::leaveEvent(QEvent* e) {
    survol_->viser(0, Theme::mouvementReduit() ? 0 : kFonduBulleMs);
    QAbstractButton::leaveEvent(e);
}

void BulleDeFermeture::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = survol_->valeur();
    const double echelle = 1 + 0.08 * s;
    // The three steps scale around the centre, and their order matters: scaling alone would move
    // the bubble away from the top left corner. Halfway through the hover, s is 0.5 and the scale
    // 1.04.
    p.translate(width() / 2.0, height() / 2.0);
    p.scale(echelle, echelle);
    p.translate(-width() / 2.0, -height() / 2.0);
    const QRectF cercle = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setBrush(Theme::melanger(Theme::couleur(&Palette::carte, this), Theme::couleur(&Palette::lavis, this), s));
    p.setPen(QPen(
        Theme::melanger(Theme::couleur(&Palette::bordure, this), Theme::couleur(&Palette::encreTertiaire, this), s),
        1));
    p.drawEllipse(cercle);
    PictoVue::dessiner(
        p, Picto::croix, QPointF(6, 6), 12,
        Theme::melanger(Theme::couleur(&Palette::encreAttenuee, this), Theme::couleur(&Palette::encre, this), s));
}

// ---- Bouton « Enregistrer » ----

BoutonEnregistrer::BoutonEnregistrer(const QString& bulle, std::function<void()> enregistrer,
                                     std::function<void()> menu, QWidget* parent)
    : QWidget(parent), survol_(new Animateur(0, this)) {
    auto* rangee = new QHBoxLayout(this);
    rangee->setContentsMargins(0, 0, 0, 0);
    rangee->setSpacing(0);
    // The width of 0 has no effect, since a button with a label measures its text.
    principal_ = new BoutonDEtiquette(QStringLiteral("Enregistrer"), std::nullopt, QSize(0, 30), this);
    principal_->setToolTip(bulle);
    principal_->setAccessibleName(QStringLiteral("Enregistrer"));
    principal_->setFixedHeight(30);
    // This widget paints nothing itself: it reserves the place, and paintEvent finds it by its
    // object name to draw the line there. Renaming it would make the line disappear without an
    // error.
    auto* separation = new QWidget(this);
    separation->setFixedSize(1, 18);
    separation->setObjectName(QStringLiteral("separation"));
    chevron_ = new BoutonDEtiquette(QString(), Picto::chevronBas, QSize(28, 30), this);
    chevron_->setFixedSize(28, 30);
    chevron_->setToolTip(QStringLiteral("Plus d'options"));
    chevron_->setAccessibleName(QStringLiteral("Plus d'options"));
    rangee->addWidget(principal_);
    rangee->addWidget(separation, 0, Qt::AlignVCenter);
    rangee->addWidget(chevron_);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_Hover);
    connect(principal_, &QAbstractButton::clicked, this, [enregistrer = std::move(enregistrer)] { enregistrer(); });
    connect(chevron_, &QAbstractButton::clicked, this, [menu = std::move(menu)] { menu(); });
    connect(survol_, &Animateur::change, this, qOverload<>(&QWidget::update));
}

double BoutonEnregistrer::survol() const {
    return survol_->valeur();
}

// The hover is followed on the parent: Qt sends it no leave event when the pointer moves onto one
// of its children, so the background stays lit from the label to the chevron.
void BoutonEnregistrer::enterEvent(QEnterEvent* e) {
    survol_->viser(1, Theme::mouvementReduit() ? 0 : kFonduBoutonMs);
    QWidget::enterEvent(e);
}

void BoutonEnregistrer::leaveEvent(QEvent* e) {
    survol_->viser(0, Theme::mouvementReduit() ? 0 : kFonduBoutonMs);
    QWidget::leaveEvent(e);
}

// The parent paints before its children, so this background lies under the label and the chevron.
// A radius of half the height makes the capsule: 15 for a height of 30.
void BoutonEnregistrer::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor fond = Theme::melanger(Theme::couleur(&Palette::action, this),
                                        Theme::couleur(&Palette::actionSurvol, this), survol_->valeur());
    QPainterPath capsule;
    capsule.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    p.fillPath(capsule, fond);
    if (auto* s = findChild<QWidget*>(QStringLiteral("separation")))
        p.fillRect(s->geometry(), Theme::avecOpacite(Theme::couleur(&Palette::surAction, this), 0.35));
}

// ---- Proposition ----

VueProposition::VueProposition(PropositionDeVeille proposition, std::function<void(bool, bool)> prendre,
                               std::function<void()> fermer, QWidget* parent)
    : QWidget(parent), proposition_(std::move(proposition)), prendre_(std::move(prendre)), fermer_(std::move(fermer)) {
    auto* autour = new QVBoxLayout(this);
    // This margin around the card is part of the widget, and it gives the closing bubble room to
    // overhang the card without being clipped.
    autour->setContentsMargins(kAutour, kAutour, kAutour, kAutour);
    auto* carte = new FondDeCarte(this);
    carte->setObjectName(QStringLiteral("carte"));
    autour->addWidget(carte);
    auto* rangee = new QHBoxLayout(carte);
    rangee->setContentsMargins(14, 12, 14, 12);
    rangee->setSpacing(12);
    rangee->addWidget(new SymboleQuorel(22, std::nullopt, carte), 0, Qt::AlignVCenter);
    auto* textes = new QVBoxLayout;
    textes->setSpacing(2);
    titre_ = new TexteDeCarte(proposition_.titre, faceTitre(), &Palette::encre, 2, carte);
    detail_ = new TexteDeCarte(proposition_.detail, faceCorps(), &Palette::encreAttenuee, 1, carte);
    textes->addWidget(titre_);
    textes->addWidget(detail_);
    rangee->addLayout(textes, 1);
    // The tooltip is fixed at construction, whereas the click below evaluates visioParDefaut()
    // again. The two arguments of prendre_ mean, in order, opening the visio and recording.
    const QString bulle = visioParDefaut() ? QStringLiteral("Ouvre la note, lance l'enregistrement et ouvre la visio")
                                           : QStringLiteral("Ouvre la note et lance l'enregistrement");
    bouton_ = new BoutonEnregistrer(
        bulle, [this] { prendre_(visioParDefaut(), true); }, [this] { ouvrirLeMenu(); }, carte);
    rangee->addWidget(bouton_, 0, Qt::AlignVCenter);

    // La taille se mesure une fois, à la largeur de la carte.
    carte->setFixedWidth(kLargeur);
    // The title can take two lines, so the height is known only once the width is set. The total
    // includes the margins of the row.
    carte->setFixedHeight(rangee->totalHeightForWidth(kLargeur));
    setFixedSize(kLargeur + 2 * kAutour, carte->height() + 2 * kAutour);

    // La bulle déborde du coin supérieur gauche de 8 points.
    bulle_ = new BulleDeFermeture([this] { fermer_(); }, this);
    bulle_->move(kAutour - 8, kAutour - 8);
    bulle_->raise();
}

// Two conditions are needed: the proposal carries a visio, and the setting asks to open it. One
// without the other gives false.
bool VueProposition::visioParDefaut() const {
    return proposition_.visio.has_value() && VeilleReunions::ouvrirLaVisio();
}

// The menu has no parent and belongs to whoever calls. The default choice is read once here, so
// the entries agree with each other even if the setting changes while the menu is open.
std::unique_ptr<QMenu> VueProposition::construireMenu() {
    auto menu = std::make_unique<QMenu>();
    const bool visio = visioParDefaut();
    if (avecVisio()) {
        // Offers the opposite of what the main button does by default, so both choices stay within
        // reach.
        if (visio)
            entree(*menu, QStringLiteral("Enregistrer sans ouvrir la visio"), [this] { prendre_(false, true); });
        else
            entree(*menu, QStringLiteral("Enregistrer et rejoindre la visio"), [this] { prendre_(true, true); });
    }
    entree(*menu, QStringLiteral("Prendre des notes sans enregistrer"), [this, visio] { prendre_(visio, false); });
    menu->addSeparator();
    // Copies the closing function instead of capturing the card: after fermer(), nothing here
    // reads a member, even if that call destroys the card.
    entree(*menu, QStringLiteral("Ouvrir Quorel"), [fermer = fermer_] {
        fermer();
        IntentionsMac::partagees().montrerLaPrincipale();
    });
    // Needs both a proposal that comes from the microphone and a known application, whose name is
    // shown. The identity is copied into the entry, which therefore does not depend on the card.
    if (proposition_.duMicro && proposition_.application) {
        menu->addSeparator();
        entree(*menu, QStringLiteral("Ne plus proposer pour ") + proposition_.application->nom,
               [identite = *proposition_.application] { VeilleReunions::partagee().faireTaire(identite); });
    }
    entree(*menu, QStringLiteral("Réglages des propositions…"), [fermer = fermer_] {
        fermer();
        IntentionsMac::partagees().demanderReglages();
        IntentionsMac::partagees().montrerLaPrincipale();
    });
    return menu;
}

void VueProposition::ouvrirLeMenu() {
    // Ownership passes from the unique_ptr to Qt, which destroys the menu when it closes. The
    // attribute is set before the menu is shown.
    auto* menu = construireMenu().release();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menuOuvert_ = menu;
    deroulerSous(menu, bouton_->chevron());
}

// ---- Avis ----

VueAvis::VueAvis(int largeur, const QString& titre, const QString& corps, Bouton secondaire, Bouton principal,
                 QWidget* parent)
    : QWidget(parent), largeur_(largeur) {
    auto* autour = new QVBoxLayout(this);
    autour->setContentsMargins(1, 1, 1, 1);
    auto* carte = new FondDeCarte(this);
    carte->setObjectName(QStringLiteral("carte"));
    autour->addWidget(carte);
    auto* pile = new QVBoxLayout(carte);
    pile->setContentsMargins(14, 14, 14, 14);
    pile->setSpacing(12);
    // Kept as a member so that a derived notice can add a widget to the right of the texts after
    // construction.
    entete_ = new QHBoxLayout;
    entete_->setSpacing(10);
    entete_->addWidget(new SymboleQuorel(22, std::nullopt, carte), 0, Qt::AlignTop);
    auto* textes = new QVBoxLayout;
    textes->setSpacing(3);
    // The limit of 0 lets the title and the body wrap freely, and the card takes the height they
    // need. The proposal, by contrast, cuts its own at two lines and one.
    titre_ = new TexteDeCarte(titre, faceTitre(), &Palette::encre, 0, carte);
    corps_ = new TexteDeCarte(corps, faceCorps(), &Palette::encreAttenuee, 0, carte);
    textes->addWidget(titre_);
    textes->addWidget(corps_);
    entete_->addLayout(textes, 1);
    pile->addLayout(entete_);
    auto* boutons = new QHBoxLayout;
    boutons->setSpacing(8);
    auto* s = new BoutonDiscret(secondaire.titre, secondaire.picto, 30, false, carte);
    auto* p = new BoutonPrincipal(principal.titre, principal.picto, 30, carte);
    s->setFocusPolicy(Qt::NoFocus);
    p->setFocusPolicy(Qt::NoFocus);
    secondaire_ = s;
    principal_ = p;
    // Only the action is moved out of the parameter; the title and the pictogram were already read
    // when the button was created.
    connect(s, &QAbstractButton::clicked, this, [a = std::move(secondaire.action)] { a(); });
    connect(p, &QAbstractButton::clicked, this, [a = std::move(principal.action)] { a(); });
    boutons->addWidget(s, 0, Qt::AlignVCenter);
    boutons->addWidget(p, 0, Qt::AlignVCenter);
    boutons->addStretch(1);
    pile->addLayout(boutons);
    mesurer();
}

// The added widget takes width from the texts, which can then wrap onto more lines, hence the new
// measure. The layout also makes the card the parent of the widget.
void VueAvis::ajouterEnTete(QWidget* w) {
    entete_->addWidget(w, 0, Qt::AlignTop);
    mesurer();
}

// Finds the card by its object name, which must therefore stay the same as in the constructor. The
// 2 added to both dimensions is the margin of 1 on each side: a width of 380 gives a widget of
// 382.
void VueAvis::mesurer() {
    auto* carte = findChild<QWidget*>(QStringLiteral("carte"));
    carte->setFixedWidth(largeur_);
    carte->setFixedHeight(carte->layout()->totalHeightForWidth(largeur_));
    setFixedSize(largeur_ + 2, carte->height() + 2);
}

QString VueAussiAuMicro::texteTitre(const std::optional<Captation::IdentiteApplication>& identite) {
    return Captation::Textes::aussiAuMicro(identite ? std::optional<QString>(identite->nom) : std::nullopt);
}

// Four sentences, depending on whether the application is known and whether only the voice is
// recorded. With the name "Agenda" and seuleVoix false, the result is "Le son d'Agenda n'est pas
// enregistré."
QString VueAussiAuMicro::texteCorps(const std::optional<Captation::IdentiteApplication>& identite, bool seuleVoix) {
    if (seuleVoix) {
        if (!identite)
            return QStringLiteral("Pour l'instant, seule votre voix est enregistrée.");
        return QStringLiteral("Pour l'instant, seule votre voix est enregistrée, pas le son ") +
               preposition(identite->nom) + identite->nom + u'.';
    }
    if (!identite)
        return QStringLiteral("Le son de cette application n'est pas enregistré.");
    return QStringLiteral("Le son ") + preposition(identite->nom) + identite->nom +
           QStringLiteral(" n'est pas enregistré.");
}

// The base class is initialised before the members, so the texts read identite before it is moved
// into identite_. From there on, the body must use the member.
VueAussiAuMicro::VueAussiAuMicro(std::optional<Captation::IdentiteApplication> identite, bool seuleVoix,
                                 std::function<void()> capter, std::function<void()> ignorer, QWidget* parent)
    : VueAvis(380, texteTitre(identite), texteCorps(identite, seuleVoix),
              {seuleVoix ? QStringLiteral("Seulement ma voix") : QStringLiteral("Ignorer"), std::move(ignorer), {}},
              {QStringLiteral("Capter aussi son son"), std::move(capter), {}}, parent),
      identite_(std::move(identite)) {
    // Without an identity there is no chevron, because the single entry of the menu needs the name
    // of the application.
    if (!identite_)
        return;
    menu_ = new BoutonChevron(this);
    connect(menu_, &QAbstractButton::clicked, this, [this] {
        auto* menu = construireMenu().release();
        menu->setAttribute(Qt::WA_DeleteOnClose);
        deroulerSous(menu, menu_);
    });
    ajouterEnTete(menu_);
}

std::unique_ptr<QMenu> VueAussiAuMicro::construireMenu() {
    auto menu = std::make_unique<QMenu>();
    if (identite_)
        entree(*menu, QStringLiteral("Ne plus proposer pour ") + identite_->nom,
               [identite = *identite_] { VeilleReunions::partagee().faireTaire(identite); });
    return menu;
}

QString VueSonCapte::texteTitre(const QString& nom) {
    return QStringLiteral("Le son ") + preposition(nom) + nom + QStringLiteral(" est enregistré");
}

VueSonCapte::VueSonCapte(const Captation::IdentiteApplication& identite, std::function<void()> nePasEnregistrer,
                         std::function<void()> fermer, QWidget* parent)
    : VueAvis(380, texteTitre(identite.nom),
              identite.nom +
                  QStringLiteral(" a ouvert le micro pendant la réunion : ce que disent les autres participants est "
                                 "transcrit."),
              {QStringLiteral("Ne pas l'enregistrer"), std::move(nePasEnregistrer), {}},
              {QStringLiteral("OK"), std::move(fermer), {}}, parent) {}

QString VueMicroRendu::ligne(const QDateTime& arretA, const QDateTime& t) {
    // A deadline already passed counts as 0 and not as a negative duration.
    const double reste = std::max(0.0, double(t.msecsTo(arretA)) / 1000.0);
    // Rounds up, with a minimum of one minute: 61 seconds show 2, 60 seconds show 1, and a
    // deadline already reached still shows 1.
    const int minutes = std::max(1, int(std::ceil(reste / 60.0)));
    return QStringLiteral("L'enregistrement s'arrête dans ") + QString::number(minutes) +
           QStringLiteral(" min si le micro ne revient pas.");
}

VueMicroRendu::VueMicroRendu(const QString& titre, QDateTime arretA, std::function<void()> arreter,
                             std::function<void()> continuer, QWidget* parent)
    : VueAvis(340, titre, ligne(arretA, Plateforme::Horloge::courante().maintenant()),
              {QStringLiteral("Continuer"), std::move(continuer), {}},
              {QStringLiteral("Arrêter"), std::move(arreter), {}}, parent),
      arretA_(std::move(arretA)) {
    // First link of a chain: redessiner programs the next pass itself. The text is computed from
    // the current time and not by subtraction, so a late pass does not shift the count.
    prochain_ = Plateforme::Horloge::courante().programmer(30'000, this, [this] { redessiner(); });
}

void VueMicroRendu::redessiner() {
    // Seul le texte change : la carte garde sa taille.
    corps()->definirTexte(ligne(arretA_, Plateforme::Horloge::courante().maintenant()));
    // Without this new request, the text would stay at the value just written.
    prochain_ = Plateforme::Horloge::courante().programmer(30'000, this, [this] { redessiner(); });
}

// Adds no behaviour to the common notice; only the main button carries a pictogram.
VueFin::VueFin(const QString& titre, const QString& corps, std::function<void()> ouvrir, std::function<void()> fermer,
               QWidget* parent)
    : VueAvis(320, titre, corps, {QStringLiteral("Fermer"), std::move(fermer), {}},
              {QStringLiteral("Ouvrir la note"), std::move(ouvrir), Picto::carnet}, parent) {}

}  // namespace EncartReunion
