/*
 * Draws the small widgets of the home screen: section titles, clickable rows, project cards, a
 * loading skeleton and the two message fields. The display pieces take their texts and an action
 * at construction and keep no link to a model. ChampFlottant and ChampEnCarte instead hold a
 * reference to AccueilModele, which must outlive them. Typing goes out through definirSaisie,
 * sending through engager, and the input is cleared when the model emits saisieVidee. In both,
 * majEnvoi chooses the send control to show, so it has to run after whatever changes the text.
 */
#include "UI/AccueilView/PiecesDAccueil.h"
#include "UI/ChiffresTabulaires.h"

#include "Core/Accueil/AccueilModele.h"
#include "Core/Rognage.h"
#include "UI/Composants/PictoVue.h"

#include "UI/Composants/Etats.h"
#include "UI/Composants/FlottantsAEviter.h"
#include "UI/Composants/Texte.h"
#include "UI/ProjetsView/IconeDeProjet.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtSvg/QSvgRenderer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <cmath>

// ---- L'image de l'heure ----

namespace {
// The SVG is loaded once, in the constructor, and rendered again at each paint, so the picture
// stays sharp at whatever side it was given.
class ImageDeLHeure final : public QWidget {
public:
    ImageDeLHeure(const QString& chemin, double cote, QWidget* parent) : QWidget(parent), rendu_(chemin) {
        // The side is truncated to whole points: 63.9 gives a 63 by 63 widget.
        setFixedSize(int(cote), int(cote));
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        // Ajustée au carré, proportions gardées.
        QSizeF s = rendu_.defaultSize();
        // The scaled size fits inside the square and the next line centres it. A 200 by 100
        // drawing in a 64-point square becomes 64 by 32, placed at y = (64 - 32) / 2 = 16.
        s.scale(size(), Qt::KeepAspectRatio);
        rendu_.render(&p, QRectF(QPointF((width() - s.width()) / 2, (height() - s.height()) / 2), s));
    }

private:
    QSvgRenderer rendu_;
};
}  // namespace

namespace IllustrationDeLHeure {

std::optional<QString> ressource(const QString& cle) {
    // The key is checked against the known list before a path is built, so an unknown key yields
    // no value rather than a path to a resource that may not exist.
    if (!Accueil::illustrations().contains(cle))
        return std::nullopt;
    return QStringLiteral(":/quorel/heure-%1.svg").arg(cle);
}

// Callers must test the result before placing it, since an unknown key creates no widget at all.
// Without a parent, the returned widget belongs to the caller until a layout or a parent adopts
// it.
QWidget* vue(const QString& cle, double cote, QWidget* parent) {
    const auto chemin = ressource(cle);
    if (!chemin)
        return nullptr;
    auto* v = new ImageDeLHeure(*chemin, cote, parent);
    v->setObjectName(QStringLiteral("heure-") + cle);
    return v;
}

}  // namespace IllustrationDeLHeure

// ---- TitreDeSection ----

TitreDeSection::TitreDeSection(const QString& titre, std::optional<QString> lien, std::function<void()> action,
                               QWidget* parent)
    : QWidget(parent) {
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(12);
    auto* t = new Texte(titre, Typographie::texte(16, QFont::Bold), &Palette::encre, this);
    t->setAccessibleName(titre);
    // Title and link are both aligned on the baseline, so they sit on one line of writing even if
    // their fonts differ in size.
    l->addWidget(t, 0, Qt::AlignBaseline);
    l->addStretch(1);
    // Both parts are needed: a link text without an action, or the reverse, leaves lien_ null, and
    // lien() then returns nullptr.
    if (lien && action) {
        lien_ = new Lien(*lien, std::nullopt, this);
        lien_->definirGraisse(QFont::Normal);
        lien_->setAccessibleName(*lien);
        connect(lien_, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
        l->addWidget(lien_, 0, Qt::AlignBaseline);
    }
}

// ---- RangeeDAccueil ----

namespace {
// The rounded square behind a row's vignette. Its layout adopts the vignette, which from then on
// is destroyed with the tile.
class TuileDAccueil final : public QWidget {
public:
    TuileDAccueil(QWidget* vignette, QWidget* parent) : QWidget(parent) {
        setFixedSize(32, 32);
        // Mouse events pass through the tile and the vignette inside it, so a click there still
        // reaches the row's button.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        auto* l = new QHBoxLayout(this);
        l->setContentsMargins(0, 0, 0, 0);
        // A null vignette leaves an empty tile of the same size, which keeps the titles of
        // neighbouring rows aligned.
        if (vignette)
            l->addWidget(vignette, 0, Qt::AlignCenter);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Theme::couleur(&Palette::champ, this));
        p.drawRoundedRect(QRectF(rect()), 9, 9);
    }
};
}  // namespace

RangeeDAccueil::RangeeDAccueil(const QString& titreRecu, const std::optional<QString>& sousRecu, const QString& quand,
                               std::function<void()> action, QWidget* vignette, QWidget* parent)
    : BoutonBase(parent) {
    // The converted title feeds the button text, the accessible name and the drawn line, so what
    // is read aloud matches what is shown.
    const QString titre = texteMontre(titreRecu);
    const std::optional<QString> sous = texteMontre(sousRecu);
    setText(titre);
    setAccessibleName(titre);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    BoutonQuorel::habiller(this);
    new SurvolQuorel(this, false, 10, &Palette::champ);
    // The test matters because calling an empty std::function throws; a row without an action
    // simply ignores the click.
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] {
        if (action)
            action();
    });
    auto* l = new QHBoxLayout(this);
    // Le texte s'aligne sur les bords de la section, le survol déborde de 10 points.
    l->setContentsMargins(10, 8, 10, 8);
    l->setSpacing(12);
    l->addWidget(new TuileDAccueil(vignette, this));
    auto* colonne = new QVBoxLayout;
    colonne->setSpacing(1);
    titre_ = new LigneCoupee(titre, Typographie::texte(14, QFont::DemiBold), &Palette::encre, this);
    colonne->addWidget(titre_);
    // An absent second line and an empty one are treated alike: sous_ stays null and no blank line
    // takes up height.
    if (sous && !sous->isEmpty()) {
        sous_ = new LigneCoupee(*sous, Typographie::texte(12.5, QFont::Normal), &Palette::encreAttenuee, this);
        colonne->addWidget(sous_);
    }
    // The column takes the spare width. Its lines ignore their own width, so they are cut before
    // the time on the right loses any room.
    l->addLayout(colonne, 1);
    if (!quand.isEmpty()) {
        quand_ = Texte::inerte(quand, 12.5, QFont::Normal, &Palette::encreAttenuee, this);
        // Tabular figures give each digit the same width, which keeps the times of stacked rows in
        // line.
        quand_->setFont(Typographie::chiffresTabulaires(quand_->font()));
        quand_->setWordWrap(false);
        quand_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        l->addWidget(quand_);
    }
}

// The height follows the layout, so a row with a second line is taller than one with a title
// alone.
QSize RangeeDAccueil::sizeHint() const {
    return layout()->sizeHint();
}

// The two text lines count for zero width here. A row without a time can therefore shrink to 10 +
// 32 + 12 + 10 = 64 points: margins, tile and gap.
QSize RangeeDAccueil::minimumSizeHint() const {
    return layout()->minimumSize();
}

// The focus ring is all this method draws; the tile and the texts are child widgets that paint
// themselves.
void RangeeDAccueil::paintEvent(QPaintEvent*) {
    QPainter p(this);
    dessinerFocus(p, QRectF(rect()), 10);
}

// ---- LigneCoupee ----

LigneCoupee::LigneCoupee(QString texte, const QFont& police, Role role, QWidget* parent)
    : QWidget(parent), texte_(std::move(texte)), role_(role) {
    // The font is stored on the widget so that measuring, cutting and painting all use the same
    // one.
    setFont(police);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Ignoring the horizontal hint stops a long text from widening its container; the line takes
    // the width it is given and cuts itself.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

QString LigneCoupee::texteMontre() const {
    // The cut starts from the full text_ each time and is never stored, so the hidden end comes
    // back as soon as the widget widens.
    return fontMetrics().elidedText(texte_, Qt::ElideRight, width());
}

QSize LigneCoupee::sizeHint() const {
    const QFontMetricsF m(font());
    // Rounding up matters: a text 100.2 points wide asks for 101, whereas 100 would be just short
    // and would bring the ellipsis.
    return {int(std::ceil(m.horizontalAdvance(texte_))), int(std::ceil(m.height()))};
}

// The width may fall to zero, but the height stays that of a full line so that letters are not
// squashed.
QSize LigneCoupee::minimumSizeHint() const {
    return {0, sizeHint().height()};
}

void LigneCoupee::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(Theme::couleur(role_, this));
    p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, texteMontre());
}

// ---- BlocVide ----

BlocVide::BlocVide(const QString& texte, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("vide"));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 8, 0, 8);
    auto* t = new Texte(texte, Typographie::texte(13, QFont::Normal), &Palette::encreAttenuee, this);
    // Wrapping lets a long sentence grow downwards instead of imposing its width on the section.
    t->setWordWrap(true);
    t->definirInterligne(3);
    l->addWidget(t);
}

// ---- CarteDeProjetDAccueil ----

CarteDeProjetDAccueil::CarteDeProjetDAccueil(const ProjetDAccueil& projetRecu, std::function<void()> action,
                                             QWidget* parent)
    : BoutonBase(parent) {
    // The received project is const, so the name and the second line are converted in a copy,
    // which everything below uses.
    ProjetDAccueil projet = projetRecu;
    projet.nom = texteMontre(projet.nom);
    projet.meta = texteMontre(projet.meta);
    setObjectName(QStringLiteral("projet:") + projet.id);
    setText(projet.nom);
    // The accessible name joins both texts, for example "Site" and "3 notes" as "Site, 3 notes".
    // With no second line it is the name alone, without a dangling comma.
    setAccessibleName(projet.meta.isEmpty() ? projet.nom : projet.nom + QStringLiteral(", ") + projet.meta);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    BoutonQuorel::habiller(this);
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] {
        if (action)
            action();
    });
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(14, 14, 14, 14);
    l->setSpacing(12);
    auto* icone = new IconeDeProjet(projet.icone, projet.couleur, projet.nom, 32, 9, this);
    // The icon lets clicks through, so the whole surface of the card acts as one button.
    icone->setAttribute(Qt::WA_TransparentForMouseEvents);
    l->addWidget(icone);
    auto* textes = new QVBoxLayout;
    textes->setSpacing(2);
    auto* nom = Texte::inerte(projet.nom, 14, QFont::DemiBold, &Palette::encre, this);
    nom->setWordWrap(true);
    // Wrapping alone would allow more lines, so the height is capped at two: with a line spacing
    // of 17 points the label stops at 34.
    nom->setMaximumHeight(2 * QFontMetrics(nom->font()).lineSpacing());
    textes->addWidget(nom);
    auto* meta = Texte::inerte(projet.meta, 12, QFont::Normal, &Palette::encreAttenuee, this);
    meta->setWordWrap(false);
    // The second line does not wrap, and without this policy a long one would set the minimum
    // width of the card.
    meta->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    textes->addWidget(meta);
    l->addLayout(textes);
    // The stretch absorbs extra height, which keeps the icon and texts at the top when the card is
    // made taller than its content.
    l->addStretch();
}

// A narrower card can need a second line for its name, so the height is asked of the layout for
// the given width.
int CarteDeProjetDAccueil::heightForWidth(int largeur) const {
    return layout()->heightForWidth(largeur);
}

QSize CarteDeProjetDAccueil::sizeHint() const {
    return layout()->sizeHint();
}

QSize CarteDeProjetDAccueil::minimumSizeHint() const {
    return layout()->minimumSize();
}

void CarteDeProjetDAccueil::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-point inset centres the 1-point pen inside the widget; on the bare edge, half of
    // the border would be clipped.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath forme;
    forme.addRoundedRect(r, 18, 18);
    p.fillPath(forme, Theme::couleur(&Palette::carte, this));
    p.setPen(QPen(Theme::couleur(&Palette::bordure, this), 1));
    p.drawPath(forme);
    dessinerFocus(p, QRectF(rect()), 18);
}

// ---- FantomeDAccueil ----

namespace {
// The bars are created without a parent and are adopted by s through its layout. The returned
// widget has no parent either until the caller puts it in a layout.
QWidget* sectionFantome() {
    auto* s = new QWidget;
    auto* l = new QVBoxLayout(s);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(12);
    l->addWidget(new BarreSquelette(128, 18), 0, Qt::AlignLeft);
    for (int i = 0; i < 4; ++i)
        l->addWidget(new BarreSquelette(std::nullopt, 44));
    return s;
}
}  // namespace

FantomeDAccueil::FantomeDAccueil(bool colonnes, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("fantome"));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(40);
    auto* salut = new QHBoxLayout;
    salut->setSpacing(20);
    // The block on the left and the large bar further down appear in the two-column form alone;
    // the compact form keeps a single thin bar.
    if (colonnes)
        salut->addWidget(new BarreSquelette(64, 64));
    auto* lignes = new QVBoxLayout;
    lignes->setSpacing(10);
    if (colonnes)
        lignes->addWidget(new BarreSquelette(288, 34));
    lignes->addWidget(new BarreSquelette(224, 14));
    salut->addLayout(lignes);
    salut->addStretch();
    l->addLayout(salut);
    l->addWidget(new BarreSquelette(std::nullopt, 160));
    if (colonnes) {
        auto* deux = new QHBoxLayout;
        deux->setSpacing(32);
        // Equal stretch factors give both lists the same width, and the top alignment keeps them
        // from spreading vertically.
        deux->addWidget(sectionFantome(), 1, Qt::AlignTop);
        deux->addWidget(sectionFantome(), 1, Qt::AlignTop);
        l->addLayout(deux);
    } else {
        l->addWidget(sectionFantome());
    }
}

// ---- BoutonDeSuggestion ----

BoutonDeSuggestion::BoutonDeSuggestion(const QString& libelle, std::function<void()> action, QWidget* parent)
    : BoutonBase(parent) {
    setText(libelle);
    setAccessibleName(libelle);
    setFont(Typographie::texte(13.5, QFont::DemiBold));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    BoutonQuorel::habiller(this);
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] {
        if (action)
            action();
    });
}

QSize BoutonDeSuggestion::sizeHint() const {
    // The label gets 16 points on each side: a text of 120 points makes a button of 152 by 34. The
    // minimum size returns the same value, which is what protects the label from being cut.
    return {QFontMetrics(font()).horizontalAdvance(text()) + 32, 34};
}

void BoutonDeSuggestion::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Theme::couleur(&Palette::champ, this));
    p.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    // Only the label fades on a press: the background is already painted at this point, and the
    // opacity is restored before the focus ring.
    p.setOpacity(BoutonQuorel::opacite(isDown()));
    p.setPen(Theme::couleur(&Palette::encre, this));
    p.setFont(font());
    p.drawText(rect(), Qt::AlignCenter, text());
    p.setOpacity(1);
    dessinerFocus(p, QRectF(rect()), height() / 2.0);
}

// ---- ChampFlottant ----

namespace {
// Both fields use this text as placeholder and accessible name, and ajusterInvite measures it, so
// a longer wording makes the compact field shrink its prompt sooner.
const QString inviteDuChamp = QStringLiteral("Engager une nouvelle discussion");
// Ce que la rangée de la pilule prend avant son bout : marges, étincelle, champ d'au moins 180, écarts.
constexpr int margeDuBout = 20 + 16 + 10 + 180 + 10 + 10;

// La pilule : une capsule de la couleur des cartes, un filet, une ombre douce.
class PiluleFlottante final : public QWidget {
public:
    explicit PiluleFlottante(QWidget* parent) : QWidget(parent) {
        setFixedHeight(50);
        setMaximumWidth(760);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The capsule is 4 points smaller than the widget on each side, 42 high out of 50, which
        // leaves room for the shadow inside the widget's own area.
        const QRectF r = QRectF(rect()).adjusted(4, 4, -4, -4);
        const bool sombre = Theme::aspect(this) == Aspect::sombre;
        // L'ombre, plus marquée en sombre.
        for (int i = 3; i >= 1; --i) {
            // Three translucent layers are stacked from the widest to the narrowest, with alpha
            // 15, 10 and 5 in light and 60, 40 and 20 in dark. They overlap near the capsule, so
            // the shadow is densest there and thins outwards.
            QColor ombre(0, 0, 0, sombre ? 20 * i : 5 * i);
            p.setPen(Qt::NoPen);
            p.setBrush(ombre);
            p.drawRoundedRect(r.adjusted(-i + 0.0, -i + 2.0, i, i + 2.0), r.height() / 2 + i, r.height() / 2 + i);
        }
        // The capsule is painted after the shadow layers and covers their middle, leaving just the
        // rim visible.
        p.setBrush(Theme::couleur(&Palette::carte, this));
        p.setPen(QPen(Theme::couleur(&Palette::bordure, this), 1));
        p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    }
};
}  // namespace

ChampFlottant::ChampFlottant(AccueilModele& modele, QWidget* parent) : QWidget(parent), modele_(modele) {
    setObjectName(QStringLiteral("champFlottant"));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(20, 6, 20, 10);
    l->setSpacing(6);
    pilule_ = new PiluleFlottante(this);
    auto* rangee = new QHBoxLayout(pilule_);
    rangee->setContentsMargins(20, 4, 10, 4);
    rangee->setSpacing(10);
    auto* etincelle = new PictoVue(Picto::etincelle, 16);
    etincelle->definirRole(&Palette::encreAttenuee);
    rangee->addWidget(etincelle);
    saisie_ = new QLineEdit(pilule_);
    saisie_->setObjectName(QStringLiteral("saisie"));
    saisie_->setPlaceholderText(inviteDuChamp);
    saisie_->setAccessibleName(inviteDuChamp);
    saisie_->setFrame(false);
    saisie_->setFont(Typographie::texte(14, QFont::Normal));
    saisie_->setMinimumWidth(180);
    // The callback looks the colours up for the widget it receives instead of capturing fixed
    // ones. The transparent base lets the pill show behind the text.
    Theme::suivrePalette(saisie_, [](QPalette& p, const QWidget* v) {
        p.setColor(QPalette::Base, Qt::transparent);
        p.setColor(QPalette::Text, Theme::couleur(&Palette::encre, v));
        p.setColor(QPalette::PlaceholderText, Theme::couleur(&Palette::encreTertiaire, v));
    });
    rangee->addWidget(saisie_, 1);
    auto* bouton = new BoutonRond(Picto::envoi, BoutonRond::Allure::action, 38, std::nullopt,
                                  QStringLiteral("Envoyer"), pilule_);
    bouton->setAccessibleName(QStringLiteral("Envoyer"));
    envoyer_ = bouton;
    rangee->addWidget(envoyer_);
    // Centrée, au plus 760 points : les deux ressorts prennent le reste.
    auto* centre = new QHBoxLayout;
    centre->addStretch(1);
    // With a stretch of 1000 against 1, the pill takes nearly all the width until it reaches its
    // maximum; beyond that the two springs share the rest equally.
    centre->addWidget(pilule_, 1000);
    centre->addStretch(1);
    l->addLayout(centre);
    pilule_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    l->addWidget(ChampEnCarte::mentionIA(this));
    // La pastille de l'enregistrement posée sur la fin du champ : il remonte au-dessus d'elle.
    new GardeDuBas(this, l, 10, pilule_);

    connect(saisie_, &QLineEdit::textChanged, this, [this](const QString& t) {
        modele_.definirSaisie(t);
        majEnvoi();
    });
    // Enter and the button follow the same path. Neither clears the input: the text stays until
    // the model emits saisieVidee.
    connect(saisie_, &QLineEdit::returnPressed, this, [this] { modele_.engager(saisie_->text()); });
    connect(envoyer_, &QAbstractButton::clicked, this, [this] { modele_.engager(saisie_->text()); });
    connect(&modele_, &AccueilModele::saisieVidee, this, [this] {
        // Clearing a non-empty input fires textChanged, so the model receives the empty text and
        // the end of the pill is recomputed.
        saisie_->clear();
        saisie_->clearFocus();
    });
    connect(&modele_, &AccueilModele::etatChange, this, &ChampFlottant::majEnvoi);
    majEnvoi();
}

void ChampFlottant::majEnvoi() {
    const auto envoi = modele_.envoiFlottant();
    envoyer_->setVisible(envoi == AccueilModele::Envoi::envoyer);
    const auto s = modele_.suggestion();
    // The existing button is kept while its label is unchanged, so keystrokes and resizes do not
    // destroy and recreate it.
    const bool memeSuggestion = suggestion_ && s && suggestion_->text() == s->libelle;
    if (!memeSuggestion) {
        delete suggestion_;
        // The pointer is reset at once because suggestion() hands it out and the tests below rely
        // on it being null when there is no suggestion.
        suggestion_ = nullptr;
        if (s) {
            suggestion_ = new BoutonDeSuggestion(
                s->libelle, [this, consigne = s->consigne] { modele_.engager(consigne); }, pilule_);
            suggestion_->setObjectName(QStringLiteral("suggestion"));
            // The cast holds because the constructor gave the pill a QHBoxLayout; another kind of
            // layout there would require changing this line.
            static_cast<QHBoxLayout*>(pilule_->layout())->addWidget(suggestion_);
        }
    }
    if (suggestion_) {
        // La suggestion ne paraît que quand elle tient à côté du champ, sinon pas du tout.
        const int largeur = std::min(760, width() - 40);
        // The room left is the pill's width minus 246 points. A 600-point widget gives a pill of
        // 560, so 314 remain, enough for a label of 282 plus its 32 points of padding.
        const int place = largeur - margeDuBout;
        // A suggestion that is too wide is hidden but kept, so widening the window can show it
        // again without rebuilding it.
        suggestion_->setVisible(envoi == AccueilModele::Envoi::suggestion &&
                                suggestion_->sizeHint().width() <= place);
    }
}

void ChampFlottant::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // The room for the suggestion depends on the width, so the choice has to be made again after
    // each resize.
    majEnvoi();
}

// ---- ChampEnCarte ----

ChampEnCarte::ChampEnCarte(AccueilModele& modele, std::optional<SuggestionDAccueil> suggestion, QWidget* parent)
    : QWidget(parent), modele_(modele) {
    setObjectName(QStringLiteral("champEnCarte"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(16, 12, 12, 12);
    l->setSpacing(10);
    auto* rangee = new QHBoxLayout;
    rangee->setSpacing(10);
    auto* etincelle = new PictoVue(Picto::etincelle, 18);
    etincelle->definirRole(&Palette::encreAttenuee);
    rangee->addWidget(etincelle, 0, Qt::AlignVCenter);
    saisie_ = new QLineEdit(this);
    saisie_->setObjectName(QStringLiteral("saisie"));
    saisie_->setPlaceholderText(inviteDuChamp);
    saisie_->setAccessibleName(inviteDuChamp);
    saisie_->setFrame(false);
    saisie_->setFont(Typographie::texte(16, QFont::Normal));
    saisie_->setMinimumHeight(36);
    Theme::suivrePalette(saisie_, [](QPalette& p, const QWidget* v) {
        p.setColor(QPalette::Base, Qt::transparent);
        p.setColor(QPalette::Text, Theme::couleur(&Palette::encre, v));
        p.setColor(QPalette::PlaceholderText, Theme::couleur(&Palette::encreTertiaire, v));
    });
    // Un écran refait garde le texte tapé : il vit dans le modèle.
    saisie_->setText(modele_.saisie());
    rangee->addWidget(saisie_, 1);
    // Two buttons share the same place in the row and majEnvoi shows one of them, so switching
    // looks amounts to swapping visibility.
    envoiVide_ = new BoutonRond(Picto::envoi, BoutonRond::Allure::carte, 34, std::nullopt,
                                QStringLiteral("Envoyer"), this);
    envoiPlein_ = new BoutonRond(Picto::envoi, BoutonRond::Allure::action, 34, std::nullopt,
                                 QStringLiteral("Envoyer"), this);
    for (BoutonRond* b : {envoiVide_, envoiPlein_}) {
        b->setAccessibleName(QStringLiteral("Envoyer"));
        rangee->addWidget(b, 0, Qt::AlignVCenter);
        // Both looks are connected, so a click with nothing typed also reaches engager, and the
        // model decides what an empty text means.
        connect(b, &QAbstractButton::clicked, this, [this] { modele_.engager(saisie_->text()); });
    }
    l->addLayout(rangee);
    // The suggestion is set once at construction; unlike the floating field, this one does not
    // read it again from the model.
    if (suggestion) {
        suggestion_ = new BoutonDeSuggestion(
            suggestion->libelle, [this, consigne = suggestion->consigne] { modele_.engager(consigne); }, this);
        suggestion_->setObjectName(QStringLiteral("suggestion"));
        l->addWidget(suggestion_, 0, Qt::AlignLeft);
    }
    connect(saisie_, &QLineEdit::textChanged, this, [this](const QString& t) {
        modele_.definirSaisie(t);
        majEnvoi();
    });
    connect(saisie_, &QLineEdit::returnPressed, this, [this] { modele_.engager(saisie_->text()); });
    connect(&modele_, &AccueilModele::saisieVidee, this, [this] {
        saisie_->clear();
        saisie_->clearFocus();
    });
    // Without this first call both send buttons would be visible together.
    majEnvoi();
}

BoutonRond* ChampEnCarte::envoyer() const {
    // isVisibleTo tests the button relative to the card, so the answer is right even before the
    // window is shown, when isVisible would be false for both.
    return envoiPlein_->isVisibleTo(this) ? envoiPlein_ : envoiVide_;
}

void ChampEnCarte::majEnvoi() {
    // Spaces alone count as nothing typed: "   " keeps the empty look.
    const bool plein = !saisie_->text().trimmed().isEmpty();
    envoiPlein_->setVisible(plein);
    envoiVide_->setVisible(!plein);
    ajusterInvite();
}

void ChampEnCarte::ajusterInvite() {
    // L'invite rétrécit jusqu'à 80 % quand la place manque ; le texte tapé garde sa taille.
    double taille = 16;
    if (saisie_->text().isEmpty()) {
        const int place = saisie_->contentsRect().width() - 4;
        // The prompt is measured at 16 points rather than in the current font, so an earlier
        // reduction does not distort the result and the size can grow back.
        const int voulu = QFontMetrics(Typographie::texte(16, QFont::Normal)).horizontalAdvance(inviteDuChamp);
        // A field not yet laid out may have no positive width and keeps 16. With 225 points for a
        // prompt of 250, the size is 16 × 225 / 250 = 14.4; with 150 it would be 9.6 and is held
        // at 12.8.
        if (place > 0 && voulu > place)
            taille = std::max(16 * 0.8, 16.0 * place / voulu);
    }
    // Setting a font triggers a new layout, so nothing is done when the size has not changed.
    if (taille == tailleDeLInvite_)
        return;
    tailleDeLInvite_ = taille;
    saisie_->setFont(Typographie::texte(taille, QFont::Normal));
}

void ChampEnCarte::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    ajusterInvite();
}

// Shared by both layouts: the floating field places it under its pill, while the compact card
// leaves it to the caller.
QWidget* ChampEnCarte::mentionIA(QWidget* parent) {
    auto* mention = new Texte(QStringLiteral("Quorel utilise l'IA et peut se tromper."),
                              Typographie::texte(11, QFont::Normal), &Palette::encreTertiaire, parent);
    mention->setObjectName(QStringLiteral("mentionIA"));
    mention->setAlignment(Qt::AlignHCenter);
    mention->setWordWrap(true);
    return mention;
}

void ChampEnCarte::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setBrush(Theme::couleur(&Palette::carte, this));
    p.setPen(QPen(Theme::couleur(Apparence::melange(&Palette::bordure, &Palette::encreAttenuee, 0.14), this), 1));
    p.drawRoundedRect(r, 18, 18);
}
