/*
 * Supplies the parts of a sheet: a capsule button, a round icon button, a bordered card and a
 * titled group that stacks widgets in a card or a plain layout. In the capsule button, the look
 * and the active flag give a style, from which majEtat sets the halo, press effect and hover fade.
 * The card draws its background once into an image, keeps the last two, and repaints only its
 * bottom when just the height changes. Its resizeEvent and paintEvent rest on the same corner
 * band, so the two must agree.
 */
#include "BoutonFeuille.h"

#include "Animateur.h"
#include "Cartes.h"
#include "HaloMagnetique.h"
#include "PictoVue.h"
#include "Rouet.h"
#include "Texte.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtCore/QEvent>
#include <QtGui/QPainter>
#include <QtGui/QPaintEvent>
#include <QtGui/QPainterPath>
#include <QtGui/QResizeEvent>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

namespace {

// Le rayon des coins d'une carte de feuille.
constexpr double rayonDeCarte = 17.5;

}  // namespace

// ---- BoutonFeuille ----

BoutonFeuille::BoutonFeuille(QString titre, std::optional<Picto> picto, AllureBoutonFeuille allure, bool compact,
                             bool actif, bool enCours, std::function<void()> action, QWidget* parent)
    : BoutonBase(parent), picto_(picto), allure_(allure), compact_(compact), actif_(actif), enCours_(enCours) {
    setText(titre);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The action is moved into the connection and not kept as a member: it cannot be replaced
    // after construction. An empty one makes the click do nothing.
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] {
        if (action)
            action();
    });
    if (parent)
        halo_ = new HaloMagnetique(this, avecHalo());
    majEtat();
}

bool BoutonFeuille::event(QEvent* e) {
    // Catches the button built without a parent, or whose halo died with an ancestor; a live halo
    // is kept as it is when the button moves.
    if (e->type() == QEvent::ParentChange && !halo_ && parentWidget())
        halo_ = new HaloMagnetique(this, avecHalo());
    return BoutonBase::event(e);
}

void BoutonFeuille::definirActif(bool actif) {
    actif_ = actif;
    majEtat();
}

void BoutonFeuille::definirEnCours(bool enCours) {
    enCours_ = enCours;
    majEtat();
}

// An inactive principal button falls back to the ordinary style, while the secondary looks stay
// neutral even when inactive. That is why avecHalo also tests actif_.
StyleDeBoutonFeuille BoutonFeuille::style() const {
    switch (allure_) {
        case AllureBoutonFeuille::secondaire:
        case AllureBoutonFeuille::secondaireDestructif:
            return StyleDeBoutonFeuille::StyleNeutre;
        case AllureBoutonFeuille::principal:
            return actif_ ? StyleDeBoutonFeuille::StyleAction : StyleDeBoutonFeuille::BoutonQuorel;
        case AllureBoutonFeuille::destructif:
            return StyleDeBoutonFeuille::BoutonQuorel;
    }
    // No enumerator leads here; the line covers a value outside the enumeration.
    return StyleDeBoutonFeuille::BoutonQuorel;
}

bool BoutonFeuille::avecHalo() const {
    // Les deux styles à halo ne l'allument que sur un bouton actif.
    return style() != StyleDeBoutonFeuille::BoutonQuorel && actif_;
}

// Busy disables the button without touching actif_, so avecHalo() and the colours stay those of an
// active button during the wait. Setters must end here, or the halo, the press effect and the
// spinner would keep the former state.
void BoutonFeuille::majEtat() {
    setEnabled(actif_ && !enCours_);
    suivrePression(avecHalo());
    // La capsule d'accent change de couleur comme les boutons d'action ; les autres en 0,12 s.
    definirFonduSurvol(style() == StyleDeBoutonFeuille::StyleAction ? StyleAction::fonduSurvolMs : 120);
    if (halo_)
        halo_->definirActif(avecHalo());
    faireTourner(enCours_);
    setAccessibleDescription(enCours_ ? QStringLiteral("Chargement") : QString());
    update();
}

QColor BoutonFeuille::couleurEncre() const {
    // Inactive comes before the look: the four looks then share one ink, as they share one
    // background in couleurFond.
    if (!actif_)
        return Theme::couleur(&Palette::encreTertiaire, this);
    switch (allure_) {
        case AllureBoutonFeuille::secondaire:
            return Theme::couleur(&Palette::encre, this);
        case AllureBoutonFeuille::secondaireDestructif:
            return Theme::couleur(&Palette::destructif, this);
        case AllureBoutonFeuille::principal:
            return Theme::couleur(&Palette::surAction, this);
        case AllureBoutonFeuille::destructif:
            return Qt::white;
    }
    return {};
}

QColor BoutonFeuille::couleurFond() const {
    if (!actif_)
        return Theme::couleur(&Palette::champ, this);
    // The hover value is the share of the second colour in the mixes below. The destructive look
    // keeps a flat background, its hover being the veil of voileDeSurvol.
    const double h = survolAnime_->valeur();
    switch (allure_) {
        case AllureBoutonFeuille::secondaire:
        case AllureBoutonFeuille::secondaireDestructif:
            return Theme::melanger(Theme::couleur(&Palette::carte, this), Theme::couleur(&Palette::neutreSurvol, this),
                                   h);
        case AllureBoutonFeuille::principal:
            return Theme::melanger(Theme::couleur(&Palette::action, this), Theme::couleur(&Palette::actionSurvol, this),
                                   h);
        case AllureBoutonFeuille::destructif:
            return Theme::couleur(&Palette::destructif, this);
    }
    return {};
}

// At a hover value of 0.5 the veil has an opacity of 0.08 × 0.5 = 0.04. At 0, paintEvent skips the
// fill.
double BoutonFeuille::voileDeSurvol() const {
    return (actif_ && allure_ == AllureBoutonFeuille::destructif) ? 0.08 * survolAnime_->valeur() : 0;
}

QFont BoutonFeuille::policeDuTitre() const {
    return Typographie::texte(compact_ ? 12 : 13, QFont::DemiBold, Typographie::Dessin::defaut, 1.6);
}

double BoutonFeuille::largeurDuTitre(const QFont& f) const {
    // Le pied d'une feuille redemande sa taille à chaque mise en page :
    // le titre ne se remesure que quand il change, ou sa police.
    if (!titreMesure_ || titreMesure_->texte != text() || titreMesure_->police != f)
        titreMesure_ = LargeurDuTitre{text(), f, QFontMetricsF(f).horizontalAdvance(text())};
    // The test above fills the measure on the first call, so there is always one to read.
    return titreMesure_->largeur;
}

QSize BoutonFeuille::sizeHint() const {
    const QFont f = policeDuTitre();
    const double t = largeurDuTitre(f);
    const double marque = enCours_ ? (compact_ ? 13 : 14) : (picto_ ? (compact_ ? 14 : 15) : 0);
    const double marge = compact_ ? 12 : (allure_ == AllureBoutonFeuille::principal ? 18 : 16);
    // A principal button of normal size with a pictogram and a title of 80 asks for 18 + 15 + 7 +
    // 80 + 18 = 138 by 36; compact, 12 + 14 + 7 + 80 + 12 = 125 by 32. These numbers are repeated
    // in paintEvent and must stay equal there.
    const double l = marge + marque + (marque > 0 ? 7 : 0) + t + marge;
    return {int(std::ceil(l)), compact_ ? 32 : 36};
}

void BoutonFeuille::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF cadre = QRectF(rect());
    const double rayon = cadre.height() / 2;
    // Two press effects that exclude each other: a button with a halo shrinks about its centre,
    // title and ring included; the others fade until the opacity is reset before the focus ring.
    if (avecHalo()) {
        const double k = echellePression();
        p.translate(cadre.center());
        p.scale(k, k);
        p.translate(-cadre.center());
    } else if (isDown()) {
        p.setOpacity(0.62);
    }
    QPainterPath capsule;
    capsule.addRoundedRect(cadre, rayon, rayon);
    p.fillPath(capsule, couleurFond());
    // The outline comes after the fill, which would otherwise cover it. An inactive secondary
    // button has none, just the flat field colour.
    if (actif_ &&
        (allure_ == AllureBoutonFeuille::secondaire || allure_ == AllureBoutonFeuille::secondaireDestructif)) {
        p.setPen(QPen(Theme::couleur(&Palette::bordure, this), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(cadre.adjusted(0.5, 0.5, -0.5, -0.5), rayon - 0.5, rayon - 0.5);
    }
    // Laid before the mark and the title, the veil darkens the background without tinting them.
    if (const double v = voileDeSurvol(); v > 0)
        p.fillPath(capsule, Theme::avecOpacite(Theme::couleur(&Palette::encre, this), v));
    const QFont f = policeDuTitre();
    const double t = largeurDuTitre(f);
    const double marque = enCours_ ? (compact_ ? 13 : 14) : (picto_ ? (compact_ ? 14 : 15) : 0);
    double x = cadre.center().x() - (marque + (marque > 0 ? 7 : 0) + t) / 2;
    const double cy = cadre.center().y();
    const QColor encre = couleurEncre();
    if (enCours_)
        Rouet::dessiner(p, QRectF(x, cy - marque / 2, marque, marque), encre, phase());
    else if (picto_)
        PictoVue::dessiner(p, *picto_, QPointF(x, cy - marque / 2), marque, encre);
    // The gap exists only beside a mark; added without one, it would push the title 7 off centre.
    if (marque > 0)
        x += marque + 7;
    p.setFont(f);
    p.setPen(encre);
    // One unit more than the measured width, so that rounding does not clip the last letter.
    p.drawText(QRectF(x, cadre.top(), t + 1, cadre.height()), Qt::AlignLeft | Qt::AlignVCenter, text());
    p.setOpacity(1);
    dessinerFocus(p, cadre, rayon);
}

// ---- BoutonRondDeFeuille ----

BoutonRondDeFeuille::BoutonRondDeFeuille(Picto picto, QString libelle, std::function<void()> action, QWidget* parent)
    : BoutonBase(parent), picto_(picto) {
    // The button has no text, so the label has to reach screen readers through the name and the
    // eye through the tooltip.
    setAccessibleName(libelle);
    setToolTip(libelle);
    setFixedSize(32, 32);
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] {
        if (action)
            action();
    });
}

QColor BoutonRondDeFeuille::couleurFond() const {
    return Theme::melanger(Theme::couleur(&Palette::champ, this), Theme::couleur(&Palette::bordure, this),
                           survolAnime_->valeur());
}

void BoutonRondDeFeuille::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (isDown())
        p.setOpacity(0.62);
    // The circle takes its size from the 32 fixed in the constructor, and the pictogram is centred
    // by its numbers: 9 + 14 + 9 = 32. A new size means changing them together, with the focus
    // radius.
    const QRectF cercle(0, 0, 32, 32);
    p.setPen(Qt::NoPen);
    p.setBrush(couleurFond());
    p.drawEllipse(cercle);
    PictoVue::dessiner(p, picto_, QPointF(9, 9), 14, Theme::avecOpacite(Theme::couleur(&Palette::encre, this), 0.8));
    p.setOpacity(1);
    dessinerFocus(p, cercle.adjusted(1, 1, -1, -1), 15);
}

// ---- CarteDeFeuille ----

CarteDeFeuille::CarteDeFeuille(std::optional<double> rembourrage, std::optional<Role> teinte, QWidget* parent)
    : QWidget(parent), teinte_(teinte), pile_(new QVBoxLayout(this)) {
    // No padding means no margins and no spacing, for rows that touch. A padding of 0 is not the
    // same: margins of 0, but a spacing of 10. A padding of 12.5 rounds to 13.
    const int r = int(std::lround(rembourrage.value_or(0)));
    pile_->setContentsMargins(r, r, r, r);
    pile_->setSpacing(rembourrage ? 10 : 0);
    pile_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Une carte qui change de hauteur ne repeint que son bas (voir resizeEvent).
    setAttribute(Qt::WA_StaticContents);
}

void CarteDeFeuille::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    const QSize avant = e->oldSize();
    // ceil(17.5) + 1 = 19: the corners end 18 below the edge, radius plus half stroke, and one row
    // is spare. paintEvent cuts its strips at the same height.
    const int bande = int(std::ceil(rayonDeCarte)) + 1;
    // Plus basse que ses deux coins, la carte les arrondit moins : tout change.
    if (!avant.isValid() || avant.width() != width() || std::min(avant.height(), height()) < 2 * bande) {
        update();
        return;
    }
    // À largeur égale, seuls les coins et le trait du bas bougent : la bande
    // du bas d'avant ou de maintenant, la plus haute des deux, jusqu'au bas.
    const int haut = std::max(0, std::min(avant.height(), height()) - bande);
    // From 200 down to 150 high, haut = 150 - 19 = 131 and the last 19 rows are redrawn. From 150
    // up to 200, haut is again 131, and the 69 rows below it cover both the old bottom edge and
    // the new one.
    update(0, haut, width(), height() - haut);
}

void CarteDeFeuille::ajouter(QWidget* w) {
    pile_->addWidget(w);
}

void CarteDeFeuille::paintEvent(QPaintEvent* e) {
    const qreal echelle = devicePixelRatioF();
    const QRgb bordure = Theme::couleur(&Palette::bordure, this).rgba();
    const QRgb aplat = Theme::couleur(teinte_.value_or(&Palette::carte), this).rgba();
    // Whatever the image depends on must be compared here; a missing item would leave an outdated
    // background on screen, after a theme change for instance.
    const auto pareil = [&](const FondRetenu& f) {
        return !f.pixels.isNull() && f.taille == size() && f.echelle == echelle && f.bordure == bordure &&
               f.aplat == aplat;
    };
    // Slot 0 holds the background in use, slot 1 the one before. Going from height A to B swaps,
    // then draws B over the older slot; coming back to A, the swap alone finds it. A third height
    // replaces the one used longest ago.
    if (!pareil(fonds_[0])) {
        std::swap(fonds_[0], fonds_[1]);
        if (!pareil(fonds_[0])) {
            // The image is sized in device pixels: a card of 300 by 100 at scale 2 makes 600 by
            // 200. With the ratio set on it, the drawing below stays in widget coordinates.
            QPixmap image((QSizeF(size()) * echelle).toSize());
            image.setDevicePixelRatio(echelle);
            image.fill(Qt::transparent);
            QPainter q(&image);
            q.setRenderHint(QPainter::Antialiasing);
            q.setPen(QPen(QColor::fromRgba(bordure), 1));
            q.setBrush(QColor::fromRgba(aplat));
            q.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), rayonDeCarte, rayonDeCarte);
            // Painting is closed before the image is copied into its slot.
            q.end();
            fonds_[0] = {image, size(), echelle, bordure, aplat};
        }
    }
    QPainter p(this);
    const QPixmap& fond = fonds_[0].pixels;
    const int bande = int(std::ceil(rayonDeCarte)) + 1;
    // For a card of 300 by 100 this is 298 by 62 at (1, 19). The four strips below, two of 300 by
    // 19 and two of 1 by 62, cover the rest without overlap.
    const QRect interieur(1, bande, width() - 2, height() - 2 * bande);
    // D'un aplat opaque, l'intérieur se remplit sans mélange ; les bords et
    // les coins viennent de l'image (à une échelle entière, l'intérieur de
    // l'image est cet aplat, pixel pour pixel).
    if (qAlpha(aplat) != 255 || echelle != std::floor(echelle) || interieur.width() <= 0 || interieur.height() <= 0) {
        // A card at most 38 high also ends here: no row is left between its two bands, so the
        // whole image is drawn.
        p.drawPixmap(0, 0, fond);
        return;
    }
    const QRect zone = e->rect();
    for (const QRect& morceau : {QRect(0, 0, width(), bande), QRect(0, height() - bande, width(), bande),
                                 QRect(0, bande, 1, interieur.height()),
                                 QRect(width() - 1, bande, 1, interieur.height())}) {
        const QRect r = morceau & zone;
        // The source rectangle is in the image's own pixels, the target in widget units: at scale
        // 2, a strip at y = 81 is read from 162.
        if (!r.isEmpty())
            p.drawPixmap(r, fond, QRectF(QPointF(r.topLeft()) * echelle, QSizeF(r.size()) * echelle));
    }
    p.fillRect(interieur & zone, QColor::fromRgba(aplat));
}

// ---- GroupeDeFeuille ----

GroupeDeFeuille::GroupeDeFeuille(std::optional<QString> titre, std::optional<QString> description,
                                 std::optional<double> rembourrage, bool enCarte, QWidget* parent)
    : QWidget(parent) {
    auto* pile = new QVBoxLayout(this);
    pile->setContentsMargins(0, 0, 0, 0);
    pile->setSpacing(7);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // With neither title nor description no header is created, and entete() returns null.
    if (titre || description) {
        entete_ = new QWidget(this);
        auto* tete = new QVBoxLayout(entete_);
        tete->setContentsMargins(0, 0, 0, 0);
        tete->setSpacing(2);
        if (titre)
            tete->addWidget(new SurtitreDeFeuille(*titre, entete_));
        if (description) {
            auto* d = new Texte(*description, Typographie::texte(12, QFont::Normal), &Palette::encreAttenuee, entete_);
            d->setWordWrap(true);
            d->definirInterligne(3);
            d->setContentsMargins(2, 0, 0, 0);
            tete->addWidget(d);
        }
        pile->addWidget(entete_);
    }
    // Exactly one of carte_ and contenu_ is set here, and ajouter relies on it. Without a card the
    // padding is not used and carte() returns null.
    if (enCarte) {
        carte_ = new CarteDeFeuille(rembourrage, std::nullopt, this);
        pile->addWidget(carte_);
    } else {
        // Created without a parent, this layout is taken over by pile in addLayout; widgets added
        // to it become children of the group.
        contenu_ = new QVBoxLayout;
        contenu_->setSpacing(10);
        pile->addLayout(contenu_);
    }
}

void GroupeDeFeuille::ajouter(QWidget* w) {
    if (carte_)
        carte_->ajouter(w);
    else
        contenu_->addWidget(w);
}
