/*
 * Draws the small marks of a shared note: a round badge for a person, a lock label that may
 * contain such a badge, and a clickable capsule with a comment count. Each widget computes its
 * size from its constructor values, and its paintEvent reuses the same margins and fonts, so these
 * must change together. A badge first shows initials or a pictogram, requests its photo when
 * shown, and repaints once the coroutine has stored it. The three constructors install one
 * accessibility factory, through which a mark is announced as a single element.
 */
#include "MarquesDePartage.h"

#include "Core/API/API.h"
#include "Core/Apparence/CacheImages.h"
#include "Core/Issue.h"
#include "UI/ChiffresTabulaires.h"
#include "UI/Composants/PictoVue.h"
#include "UI/Composants/VignetteDistante.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtCore/QUrl>
#include <QtGui/QAccessible>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QAccessibleWidget>

#include <array>
#include <cmath>

namespace {

// The index selects the same part in the light and dark sets; teinte pairs the two and hands parts
// 0, 1 and 2 to Teinte in that order.
struct Rang {
    const char16_t* clair[3];
    const char16_t* sombre[3];
};

// The position is the person's rank minus one, so reordering rows changes people's colours, and
// adding a row also means raising the limit of 8 in teinte.
constexpr std::array<Rang, 8> rangs = {{
    {{u"B4532A", u"FFFFFF", u"B4532A"}, {u"E8926B", u"1B1320", u"E8926B"}},
    {{u"2F7D5B", u"FFFFFF", u"2F7D5B"}, {u"6CC49A", u"1B1320", u"6CC49A"}},
    {{u"2B6CB0", u"FFFFFF", u"2B6CB0"}, {u"6FA8E8", u"1B1320", u"6FA8E8"}},
    {{u"A43E8A", u"FFFFFF", u"A43E8A"}, {u"E07CC5", u"1B1320", u"E07CC5"}},
    {{u"8F6200", u"FFFFFF", u"8F6200"}, {u"E3B549", u"1B1320", u"E3B549"}},
    {{u"1F7A8C", u"FFFFFF", u"1F7A8C"}, {u"5CC2D6", u"1B1320", u"5CC2D6"}},
    {{u"C0392B", u"FFFFFF", u"C0392B"}, {u"F0807A", u"1B1320", u"F0807A"}},
    {{u"6B5BD2", u"FFFFFF", u"6B5BD2"}, {u"A79BF2", u"1B1320", u"A79BF2"}},
}};

// Une marque se lit d'un seul élément, sans enfants : son nom, son rôle.
class MarqueAccessible final : public QAccessibleWidget {
public:
    MarqueAccessible(QWidget* w, QAccessible::Role role) : QAccessibleWidget(w, role) {}
    // The four overrides must agree that there are no children. Otherwise the badge inside a lock
    // label would be exposed as a second element beside the label that already names it.
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
};

// Qt offers class names to the installed factories; returning null leaves the object to the
// others. The isWidgetType test is what makes the static_cast valid, and names taken from the
// meta-objects follow a renamed class.
QAccessibleInterface* fabriqueDesMarques(const QString& classe, QObject* objet) {
    if (!objet || !objet->isWidgetType())
        return nullptr;
    auto* w = static_cast<QWidget*>(objet);
    if (classe == QLatin1String(PastilleDeCollaborateur::staticMetaObject.className()))
        return new MarqueAccessible(w, QAccessible::Graphic);
    if (classe == QLatin1String(EtiquetteDeVerrou::staticMetaObject.className()))
        return new MarqueAccessible(w, QAccessible::StaticText);
    if (classe == QLatin1String(PastilleDeCommentaires::staticMetaObject.className()))
        return new MarqueAccessible(w, QAccessible::Button);
    return nullptr;
}

void installerLAccessibilite() {
    // The static initialiser runs once per process, however many marks are built.
    static const bool installee = [] {
        QAccessible::installFactory(fabriqueDesMarques);
        return true;
    }();
    Q_UNUSED(installee);
}

// French plural: 0 and 1 stay singular, so 1 gives "1 fil de commentaires ouvert" and 2 gives "2
// fils de commentaires ouverts".
QString pluriel(qint64 n) {
    return n >= 2 ? QStringLiteral("s") : QString();
}

// Measuring and drawing the count both take their font here; with two different fonts the number
// could overflow its capsule.
QFont policeDuCompte() {
    return Typographie::chiffresTabulaires(Typographie::texte(11, QFont::DemiBold, Typographie::Dessin::defaut, 1.4));
}

constexpr double cotePicto = 11;
constexpr double ecartDuCompte = 3;

}  // namespace

std::optional<Marque::Partage::Teinte> Marque::Partage::teinte(qint64 rang) {
    // Valid ranks run from 1 to 8 and map to indexes 0 to 7. A rank such as 0 or 9 yields no tint,
    // and the badge falls back to neutral palette colours.
    if (rang < 1 || rang > 8)
        return std::nullopt;
    const Rang& r = rangs[size_t(rang - 1)];
    auto c = [&](int k) {
        return couleurAdaptative(couleurDepuisHex(r.clair[k], 1), couleurDepuisHex(r.sombre[k], 1));
    };
    return Teinte{c(0), c(1), c(2)};
}

// ---- PastilleDeCollaborateur ----

QCoro::Task<> chargerLaPhoto(QPointer<PastilleDeCollaborateur> vue, QPointer<QObject> proprietaire, API* api,
                             QString adresse) {
    // The arguments are held by value because the coroutine outlives its caller. The badge or its
    // load owner may disappear during the wait, so both are tested before the photo is written.
    const std::optional<QImage> image =
        co_await CacheImages::partage().charger(api, proprietaire.data(), SourceImage::distante(adresse));
    // Une photo qui ne vient pas laisse les initiales.
    if (!vue || !proprietaire || !image || image->isNull())
        co_return;
    vue->photo_ = *image;
    vue->update();
}

PastilleDeCollaborateur::PastilleDeCollaborateur(std::optional<PersonneDeNote> personne, QString nom, double diametre,
                                                 double tailleDuTexte, double anneau, QWidget* parent)
    : QWidget(parent),
      personne_(std::move(personne)),
      diametre_(diametre),
      tailleDuTexte_(tailleDuTexte),
      anneau_(anneau) {
    // Installed before the name is set, since announcing a name can make Qt create and keep an
    // accessible interface for this widget.
    installerLAccessibilite();
    setToolTip(nom);
    setAccessibleName(nom);
    resize(sizeHint());
    // Qt delays the resize event of a hidden widget until it is shown, so the mask is also set
    // here rather than left to resizeEvent alone.
    setMask(zoneDuRond(size()));
}

QSize PastilleDeCollaborateur::sizeHint() const {
    // The ring counts on both sides: a diameter of 20.5 with a ring of 1 gives 22.5, rounded up to
    // 23.
    const int c = int(std::ceil(diametre_ + 2 * anneau_));
    return {c, c};
}

QRegion PastilleDeCollaborateur::zoneDuRond(const QSize& taille) {
    // A mask has no partial transparency, so the ellipse extends one pixel beyond each side to
    // spare the smoothed edge: a size of 24 gives an ellipse 26 wide starting at -1. The corners
    // outside it receive no clicks.
    return QRegion(QRect(QPoint(-1, -1), taille.grownBy({1, 1, 1, 1})), QRegion::Ellipse);
}

void PastilleDeCollaborateur::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    setMask(zoneDuRond(size()));
}

// A missing, blank or malformed address gives no value, so no request starts; otherwise the
// trimmed text is returned.
std::optional<QString> PastilleDeCollaborateur::adresseDeLaPhoto(const std::optional<PersonneDeNote>& personne) {
    if (!personne || !personne->image)
        return std::nullopt;
    const QString adresse = personne->image->trimmed();
    const QUrl url(adresse, QUrl::StrictMode);
    if (adresse.isEmpty() || !url.isValid())
        return std::nullopt;
    return adresse;
}

QString PastilleDeCollaborateur::initiales() const {
    return personne_ ? personne_->initiales : QString();
}

double PastilleDeCollaborateur::tailleDesInitiales() const {
    const QString t = initiales();
    if (t.isEmpty())
        return tailleDuTexte_;
    const QFont f = Typographie::texte(tailleDuTexte_, QFont::DemiBold, Typographie::Dessin::defaut, 1);
    const double largeur = QFontMetricsF(f).horizontalAdvance(t);
    // Un peu d'air de chaque côté du rond.
    const double place = std::max(1.0, diametre_ - 4);
    // Shrinks initials that are too wide, down to 60%. With a diameter of 20 there are 16 pixels
    // of room: a width of 20 gives 0.8, so a 10-pixel font becomes 8. A width of 40 would give 0.4
    // and is held at 0.6, leaving paintEvent to shorten the text.
    const double part = largeur > place ? std::max(0.6, place / largeur) : 1.0;
    return f.pixelSize() * part;
}

void PastilleDeCollaborateur::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // A widget is shown again each time it reappears. The flag is raised only once a usable
    // address is found and is not lowered here, so one badge makes at most one request, even if
    // that fails.
    if (photoDemandee_)
        return;
    const auto adresse = adresseDeLaPhoto(personne_);
    if (!adresse)
        return;
    photoDemandee_ = true;
    lancerEnFond(chargerLaPhoto(this, chargement_.nouveau(), api_ ? api_ : API::courante(), *adresse));
}

void PastilleDeCollaborateur::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Aspect a = Theme::aspect(this);
    const auto t = personne_ ? Marque::Partage::teinte(personne_->couleur) : std::nullopt;
    p.setPen(Qt::NoPen);
    // The ring is a full disc in the background colour; the smaller disc painted over it leaves
    // only the rim visible.
    if (anneau_ > 0) {
        p.setBrush(Theme::couleur(&Palette::fond, this));
        p.drawEllipse(QRectF(0, 0, diametre_ + 2 * anneau_, diametre_ + 2 * anneau_));
    }
    const QRectF disque(anneau_, anneau_, diametre_, diametre_);
    p.setBrush(t ? t->fond.pour(a) : Theme::couleur(&Palette::champ, this));
    p.drawEllipse(disque);
    if (!photo_.isNull()) {
        QPainterPath rond;
        rond.addEllipse(disque);
        // The clip applies to the photo alone; restoring the painter lets the outline be drawn
        // without it.
        p.save();
        p.setClipPath(rond);
        VignetteDistante::remplir(p, photo_, disque, Qt::AlignCenter);
        p.restore();
        // Le filet de 2 points à l'intérieur du rond.
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(t ? t->filet.pour(a) : Theme::couleur(&Palette::bordure, this), 2));
        // A 2-pixel pen straddles its path, so moving the path in by 1 puts the outer edge of the
        // line exactly on the edge of the disc.
        p.drawEllipse(disque.adjusted(1, 1, -1, -1));
        return;
    }
    const QString texte = initiales();
    if (texte.isEmpty()) {
        const double cote = diametre_ / 2;
        PictoVue::dessiner(p, Picto::personnes, disque.center() - QPointF(cote / 2, cote / 2), cote,
                           Theme::couleur(&Palette::encreAttenuee, this), 1.5);
        return;
    }
    QFont f = Typographie::texte(tailleDuTexte_, QFont::DemiBold, Typographie::Dessin::defaut, 1);
    // Qt needs a whole pixel size above zero: 7.2 becomes 7 and 7.6 becomes 8. Rounding up can
    // make the text slightly too wide again, which the elision below absorbs.
    f.setPixelSize(std::max(1, int(std::lround(tailleDesInitiales()))));
    p.setFont(f);
    p.setPen(t ? t->encre.pour(a) : Theme::couleur(&Palette::encreAttenuee, this));
    const QString montre = QFontMetricsF(f).elidedText(texte, Qt::ElideRight, std::max(1.0, diametre_ - 4));
    p.drawText(disque, Qt::AlignCenter | Qt::TextSingleLine, montre);
}

// ---- EtiquetteDeVerrou ----

EtiquetteDeVerrou::EtiquetteDeVerrou(QString libelle, std::optional<PersonneDeNote> personne, QString accessibilite,
                                     QWidget* parent)
    : QWidget(parent), libelle_(std::move(libelle)) {
    installerLAccessibilite();
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(accessibilite);
    if (personne) {
        const QString nom = personne->nom.isEmpty() ? libelle_ : personne->nom;
        pastille_ = new PastilleDeCollaborateur(personne, nom, 20, 9, 0, this);
        pastille_->setAttribute(Qt::WA_TransparentForMouseEvents);
        // La pastille n'a rien à dire en plus de l'étiquette.
        pastille_->setToolTip(QString());
    }
    // The badge must already exist, because its presence changes the margins and the size; the
    // resize must come before the move, which centres the badge using the new height.
    resize(sizeHint());
    if (pastille_)
        pastille_->move(retraits().left(), (height() - pastille_->height()) / 2);
}

QFont EtiquetteDeVerrou::police() {
    return Typographie::texte(11, QFont::Medium);
}

QMargins EtiquetteDeVerrou::retraits() const {
    // The left margin drops to 2 with a badge, whose round shape fits the capsule's rounded end;
    // bare text needs 7.
    return {pastille_ ? 2 : 7, 2, 7, 2};
}

QSize EtiquetteDeVerrou::sizeHint() const {
    const QFontMetricsF fm(police());
    const QMargins m = retraits();
    double l = std::ceil(fm.horizontalAdvance(libelle_));
    double h = std::ceil(fm.height());
    if (pastille_) {
        // Badge width 20 plus a gap of 5, matching the badge built in the constructor and the
        // offset in paintEvent. A text 40 wide and 14 high gives 2 + 25 + 40 + 7 = 74 by 2 + 20 +
        // 2 = 24.
        l += 20 + 5;
        h = std::max(h, 20.0);
    }
    return {int(l) + m.left() + m.right(), int(h) + m.top() + m.bottom()};
}

void EtiquetteDeVerrou::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(Theme::couleur(&Palette::bordure, this), 1));
    p.setBrush(Theme::couleur(&Palette::carte, this));
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    const QMargins m = retraits();
    const int gauche = m.left() + (pastille_ ? 20 + 5 : 0);
    p.setFont(police());
    p.setPen(Theme::couleur(&Palette::lien, this));
    // In a label narrower than its margins the width would go negative; it stops at 0 and the text
    // is elided to fit.
    const QRect zone(gauche, 0, std::max(0, width() - gauche - m.right()), height());
    p.drawText(zone, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               QFontMetrics(police()).elidedText(libelle_, Qt::ElideRight, zone.width()));
}

// ---- Les pastilles des commentaires ----

QString PiecesDeCommentaires::libelleDesFils(qint64 compte) {
    return QString::number(compte) + QStringLiteral(" fil") + pluriel(compte) + QStringLiteral(" de commentaires ouvert") +
           pluriel(compte);
}

QString PiecesDeCommentaires::libelleDesNonLus(qint64 compte) {
    return QString::number(compte) + QStringLiteral(" commentaire") + pluriel(compte) + QStringLiteral(" non lu") +
           pluriel(compte);
}

QSizeF PiecesDeCommentaires::tailleDuCompte(qint64 compte) {
    const QFontMetricsF fm(policeDuCompte());
    // Pictogram 11, gap 3, then the digits: digits 7 wide and 14 high give 21 by 14.
    return {cotePicto + ecartDuCompte + std::ceil(fm.horizontalAdvance(QString::number(compte))),
            std::max(cotePicto, std::ceil(fm.height()))};
}

// The origin is the top left corner of the area measured by tailleDuCompte. The pictogram is
// centred in its height, 1.5 lower for a height of 14, and the caller gets its font and pen back.
void PiecesDeCommentaires::dessinerLeCompte(QPainter& p, QPointF origine, qint64 compte, const QWidget* vue) {
    const QSizeF taille = tailleDuCompte(compte);
    const QColor lien = Theme::couleur(&Palette::lien, vue);
    PictoVue::dessiner(p, Picto::discussion, origine + QPointF(0, (taille.height() - cotePicto) / 2), cotePicto, lien,
                       1.5);
    p.save();
    p.setFont(policeDuCompte());
    p.setPen(lien);
    const QRectF zone(origine.x() + cotePicto + ecartDuCompte, origine.y(), taille.width() - cotePicto - ecartDuCompte,
                      taille.height());
    p.drawText(zone, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, QString::number(compte));
    p.restore();
}

PastilleDeCommentaires::PastilleDeCommentaires(qint64 compte, bool surligne, QWidget* parent)
    : QWidget(parent), compte_(compte), surligne_(surligne) {
    installerLAccessibilite();
    setAccessibleName(PiecesDeCommentaires::libelleDesFils(compte));
    setCursor(Qt::PointingHandCursor);
    resize(sizeHint());
}

QSize PastilleDeCommentaires::sizeHint() const {
    const QSizeF t = PiecesDeCommentaires::tailleDuCompte(compte_);
    // Padding of 7 on the sides and 3 above and below, the same offsets paintEvent uses as its
    // origin: a count of 21 by 14 gives a capsule of 35 by 20.
    return {int(std::ceil(t.width())) + 2 * 7, int(std::ceil(t.height())) + 2 * 3};
}

void PastilleDeCommentaires::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Theme::avecOpacite(Theme::couleur(&Palette::lien, this), opaciteDuFond()));
    const QRectF r(rect());
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    PiecesDeCommentaires::dessinerLeCompte(p, QPointF(7, 3), compte_, this);
}

void PastilleDeCommentaires::mouseReleaseEvent(QMouseEvent* e) {
    // Toute la capsule se clique.
    if (e->button() == Qt::LeftButton) {
        // The widget is rectangular, so the corners outside the rounded shape are excluded. Qt
        // also delivers the release here when the pointer has left after the press, and the same
        // test then prevents the signal.
        QPainterPath capsule;
        capsule.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        if (capsule.contains(e->position()))
            emit clique();
    }
    QWidget::mouseReleaseEvent(e);
}
