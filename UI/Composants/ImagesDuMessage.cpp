/*
 * Shows a message's attached images as a row of 64 point thumbnails, opens a loaded one in a dark
 * zoomable viewer, and offers copying or saving it from a share sheet; a separate row widget
 * presents one attached piece with its remove button. Thumbnails report their image through a
 * callback that fills a table keyed by source id, and opening an index succeeds once that table
 * holds a non-null image for it. The viewer turns mouse, wheel, gesture and key input into calls
 * on one shared zoom state, then repaints from the rectangle derived from it. Sharing wraps the
 * image widget in a card that is presented as a sheet.
 */
#include "ImagesDuMessage.h"

#include "BoutonFeuille.h"
#include "Boutons.h"
#include "CadreDeFeuille.h"
#include "Cartes.h"
#include "Core/Apparence/Format.h"
#include "DefilementCentre.h"
#include "PictoVue.h"
#include "Plateforme/Fichiers/DialoguesDeFichiers.h"
#include "Plateforme/PressePapiers/PressePapiers.h"
#include "UI/ChiffresTabulaires.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"
#include "VignetteDistante.h"

#include <QtCore/QBuffer>
#include <QtCore/QEvent>
#include <QtCore/QFileInfo>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QNativeGestureEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

namespace {

// Un bouton nu qui porte une vignette : il l'entoure de son filet.
class BoutonVignette final : public BoutonBase {
public:
    // Takes over the thumbnail as a child at the origin. The thumbnail ignores the mouse, so a
    // press on it reaches this button and triggers clicked.
    BoutonVignette(VignetteDistante* vignette, QWidget* parent) : BoutonBase(parent) {
        setAccessibleName(QStringLiteral("Agrandir l'image"));
        setFixedSize(64, 64);
        vignette->setParent(this);
        vignette->move(0, 0);
        vignette->setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Theme::couleur(&Palette::bordure, this), 1));
        p.setBrush(Qt::NoBrush);
        // A 1 point pen straddles its path, so the half point inset keeps the stroke inside the
        // widget: on 64 points the path runs from 0.5 to 63.5. The radius shrinks likewise, from
        // 12 to 11.5.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 11.5, 11.5);
        dessinerFocus(p, QRectF(rect()), 12);
    }
    void childEvent(QChildEvent* e) override { BoutonBase::childEvent(e); }
};

// Le filet se peint au-dessus de l'image : un calque transparent aux clics.
class Filet final : public QWidget {
public:
    explicit Filet(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // The size is taken once and does not follow the parent. That is enough here because the
        // button it covers has a fixed size.
        resize(parent->size());
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Theme::couleur(&Palette::bordure, this), 1));
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 11.5, 11.5);
    }
};

// Le bouton de retrait : la croix de 15 points dans un cadre de 44 tout cliquable.
class BoutonRetirer final : public BoutonBase {
public:
    BoutonRetirer(const QString& libelle, QWidget* parent) : BoutonBase(parent) {
        setAccessibleName(libelle);
        setToolTip(libelle);
        setFixedSize(44, 44);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (isDown())
            p.setOpacity(0.62);
        // The cross is centred by hand: (44 - 15) / 2 = 14.5. The focus ring below is centred the
        // same way, (44 - 28) / 2 = 8, and its radius of 14 makes it a circle.
        PictoVue::dessiner(p, Picto::croix, QPointF(14.5, 14.5), 15, Theme::couleur(&Palette::encreAttenuee, this));
        p.setOpacity(1);
        dessinerFocus(p, QRectF(8, 8, 28, 28), 14);
    }
};

}  // namespace

// ---- VignettePiece ----

VignettePiece::VignettePiece(PieceJointe piece, std::function<void()> retirer, QWidget* parent)
    : QWidget(parent), piece_(std::move(piece)) {
    if (piece_.estImage()) {
        QImage i;
        // Data that fails to decode leaves apercu_ null, so a broken image gets the document tile
        // like any other file. The constructor and paintEvent both decide on apercu_.isNull(), not
        // on the declared type.
        if (i.loadFromData(piece_.donnees))
            apercu_ = i;
    }
    auto* rangee = new QHBoxLayout(this);
    rangee->setContentsMargins(8, 6, 0, 6);
    rangee->setSpacing(8);
    if (apercu_.isNull()) {
        auto* vignette = new VignettePicto(Picto::document, 36);
        vignette->definirTeinte(&Palette::marqueBleu);
        rangee->addWidget(vignette);
    } else {
        // La place de l'aperçu, peint par la rangée ; un espaceur ne prendrait pas l'écart de 8 points.
        auto* place = new QWidget(this);
        place->setFixedSize(36, 36);
        place->setAttribute(Qt::WA_TransparentForMouseEvents);
        rangee->addWidget(place);
    }
    auto* textes = new QVBoxLayout;
    textes->setSpacing(1);
    auto* nom = new QLabel(piece_.nom, this);
    nom->setTextFormat(Qt::PlainText);
    nom->setObjectName(QStringLiteral("nom"));
    // Un long nom ne fait pas grandir la rangée : il se raccourcit (voir resizeEvent).
    nom->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    nom->setToolTip(piece_.nom);
    nom_ = nom;
    textes->addStretch();
    textes->addWidget(nom);
    auto* taille = new QLabel(Format::octets(piece_.donnees.size()), this);
    taille->setTextFormat(Qt::PlainText);
    taille->setObjectName(QStringLiteral("taille"));
    textes->addWidget(taille);
    textes->addStretch();
    for (QLabel* l : {nom, taille}) {
        const bool n = l == nom;
        const QFont f = Typographie::texte(n ? 13 : 12, n ? QFont::Medium : QFont::Normal);
        l->setFont(n ? f : Typographie::chiffresTabulaires(f));
        Theme::suivrePalette(l, [n](QPalette& p, const QWidget* w) {
            p.setColor(QPalette::WindowText, Theme::couleur(n ? &Palette::encre : &Palette::encreTertiaire, w));
        });
    }
    rangee->addLayout(textes, 1);
    auto* bouton = new BoutonRetirer(QStringLiteral("Retirer ") + piece_.nom, this);
    // The callback is moved into the connection and may be empty, in which case a click does
    // nothing.
    connect(bouton, &QAbstractButton::clicked, this, [retirer = std::move(retirer)] {
        if (retirer)
            retirer();
    });
    retirer_ = bouton;
    rangee->addWidget(bouton);
    setAccessibleName(piece_.nom);
}

QSize VignettePiece::sizeHint() const {
    return {240, 48};
}

QSize VignettePiece::minimumSizeHint() const {
    // L'aperçu, un peu de nom et le bouton de retrait.
    return {8 + 36 + 8 + 60 + 44, 48};
}

QString VignettePiece::nomMontre() const {
    return nom_->text();
}

void VignettePiece::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // What is left for the name after margin, preview, two gaps and the remove button, 104 points
    // in total: 136 at the preferred width of 240, 52 at the minimum of 156. These numbers repeat
    // the layout set in the constructor and must change with it.
    const int l = std::max(0, width() - (8 + 36 + 8 + 8 + 44));
    // The text is shortened from piece_.nom rather than from the label, so widening the row brings
    // the full name back.
    nom_->setText(nom_->fontMetrics().elidedText(piece_.nom, Qt::ElideMiddle, l));
}

void VignettePiece::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath fond;
    fond.addRoundedRect(QRectF(rect()), 12, 12);
    p.fillPath(fond, Theme::couleur(&Palette::champ, this));
    if (!apercu_.isNull()) {
        // Must cover the empty placeholder placed by the constructor: same left margin of 8, same
        // side of 36, centred vertically, so y = 6 at a height of 48.
        const QRectF carre(8, (height() - 36) / 2.0, 36, 36);
        QPainterPath clip;
        clip.addRoundedRect(carre, 9, 9);
        p.setClipPath(clip);
        VignetteDistante::remplir(p, apercu_, carre, Qt::AlignCenter);
    }
}

// ---- VisionneuseImage ----

VisionneuseImage::VisionneuseImage(QImage image, QWidget* parent) : QWidget(parent), image_(std::move(image)) {
    // Toujours sombre, quel que soit l'aspect de l'application.
    Theme::imposerAspect(this, Aspect::sombre);
    // Without a focus policy the viewer would not receive the keys handled in keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(640, 480);
    setAttribute(Qt::WA_AcceptTouchEvents);
    grabGesture(Qt::PinchGesture);
    fermer_ = new BoutonRond(Picto::croix, BoutonRond::Allure::carte, 38, std::nullopt, QStringLiteral("Fermer"), this);
    partager_ = new BoutonRond(Picto::partager, BoutonRond::Allure::carte, 38, std::nullopt,
                               QStringLiteral("Partager l'image"), this);
    connect(fermer_, &QAbstractButton::clicked, this, &VisionneuseImage::fermer);
    connect(partager_, &QAbstractButton::clicked, this, [this] {
        // Une feuille qui se ferme (pas encore détruite) laisse place à une nouvelle.
        if (!partage_ || !partage_->isVisible())
            partage_ = PartageImage::presenter(this, image_);
    });
    setAccessibleName(QStringLiteral("Image agrandie"));
}

// Signals first, then closes the enclosing window. When the viewer is itself the window, it emits
// the signal and leaves closing to whoever listens.
void VisionneuseImage::fermer() {
    emit fermee();
    if (QWidget* w = window(); w != this)
        w->close();
}

// Fits the image to the widget keeping its proportions, then applies the zoom around the centre
// and adds the offset. A 1600 × 900 image in a 640 × 480 view fits as 640 × 360; at scale 2 with
// no offset it is 1280 × 720, placed at (-320, -120). Smaller images are enlarged to fit as well.
QRectF VisionneuseImage::cadreImage() const {
    if (image_.isNull())
        return {};
    const QSizeF ajuste = QSizeF(image_.size()).scaled(QSizeF(size()), Qt::KeepAspectRatio) * etat_.echelle;
    const QPointF centre = QRectF(rect()).center() + etat_.decalage;
    return {centre.x() - ajuste.width() / 2, centre.y() - ajuste.height() / 2, ajuste.width(), ajuste.height()};
}

void VisionneuseImage::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // La barre du haut : fermer à gauche, partager à droite, 20 de marge, 8 en haut.
    fermer_->move(20 - (fermer_->width() - 38) / 2, 8 - (fermer_->height() - 38) / 2);
    // Half of the button's excess over 38 is subtracted, so that a centred 38 point square lands
    // on the margins. A 44 point button in a 640 wide view goes to x = 579, which puts that square
    // from 582 to 620.
    partager_->move(width() - 20 - 38 - (partager_->width() - 38) / 2, 8 - (partager_->height() - 38) / 2);
}

void VisionneuseImage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(cadreImage(), image_);
}

void VisionneuseImage::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton)
        depart_ = e->position();
}

void VisionneuseImage::mouseMoveEvent(QMouseEvent* e) {
    if (!depart_)
        return;
    // Measured from the press point, not from the previous move, so glisser receives the whole
    // drag so far.
    const QPointF t = e->position() - *depart_;
    // Un mouvement de moins de 10 points n'est pas un glissé.
    if (std::hypot(t.x(), t.y()) < 10)
        return;
    etat_.glisser(t);
    update();
}

void VisionneuseImage::mouseReleaseEvent(QMouseEvent* e) {
    if (!depart_)
        return;
    const QPointF t = e->position() - *depart_;
    // Forgotten before the distance test, so even a plain click leaves no drag pending.
    depart_.reset();
    if (std::hypot(t.x(), t.y()) < 10)
        return;
    // The same total displacement ends the drag, and the zoom state's answer decides whether the
    // viewer closes. The threshold matches the one for moves: 6 across and 8 down make exactly 10
    // and count as a drag.
    if (etat_.finGlisse(t))
        fermer();
    update();
}

void VisionneuseImage::mouseDoubleClickEvent(QMouseEvent*) {
    // Qt delivers press, release, double click, then a second release. With no starting point,
    // that last release is ignored.
    depart_.reset();
    etat_.doubleClic();
    update();
}

void VisionneuseImage::wheelEvent(QWheelEvent* e) {
    // Ctrl + molette (ou le pincement du pavé tactile, ci-dessous) : le zoom.
    if (!(e->modifiers() & Qt::ControlModifier)) {
        if (etat_.echelle > 1) {
            // Without Ctrl the wheel pans, and only while zoomed in. A usual notch of 120 moves by
            // 30 points. The result of finGlisse is dropped, so scrolling cannot close the viewer.
            etat_.glisser(QPointF(e->angleDelta()) / 4);
            etat_.finGlisse({});
            update();
        }
        return;
    }
    // An exponential step makes opposite turns cancel out: 120 gives about 1.20, -120 about 0.84,
    // and their product is 1. Each wheel event is a complete pinch, hence the immediate
    // finPincement.
    etat_.pincer(std::pow(1.0015, e->angleDelta().y()));
    etat_.finPincement();
    update();
}

// Native gestures are handled here; other events must reach QWidget::event, which dispatches them
// to the mouse, key and paint handlers.
bool VisionneuseImage::event(QEvent* e) {
    if (e->type() == QEvent::NativeGesture) {
        auto* g = static_cast<QNativeGestureEvent*>(e);
        if (g->gestureType() == Qt::BeginNativeGesture)
            grossissement_ = 1;
        else if (g->gestureType() == Qt::ZoomNativeGesture) {
            // Each event carries an increment, while pincer is given the factor accumulated since
            // the gesture began: two steps of 0.1 give 1.1, then 1.21. The begin event resets it
            // to 1, otherwise a new pinch would start from the previous one.
            grossissement_ *= 1 + g->value();
            etat_.pincer(grossissement_);
        } else if (g->gestureType() == Qt::EndNativeGesture)
            etat_.finPincement();
        update();
        return true;
    }
    return QWidget::event(e);
}

void VisionneuseImage::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
        case Qt::Key_Escape:
            fermer();
            return;
        case Qt::Key_Plus:
        case Qt::Key_Equal:
            // Zooming in by 1.25 and out by 0.8 are exact inverses, so one press of each
            // multiplies to 1. The equal key is accepted because many keyboards put plus on it
            // with Shift.
            etat_.pincer(1.25);
            etat_.finPincement();
            break;
        case Qt::Key_Minus:
            etat_.pincer(0.8);
            etat_.finPincement();
            break;
        case Qt::Key_0:
            if (etat_.echelle > 1)
                etat_.doubleClic();
            break;
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down: {
            const QPointF pas(e->key() == Qt::Key_Left    ? 40
                              : e->key() == Qt::Key_Right ? -40
                                                          : 0,
                              e->key() == Qt::Key_Up     ? 40
                              : e->key() == Qt::Key_Down ? -40
                                                         : 0);
            // An arrow acts as a complete 40 point drag the opposite way: Left passes +40, like
            // dragging to the right. The return value of finGlisse is ignored, so arrows do not
            // close the viewer.
            etat_.glisser(pas);
            etat_.finGlisse(pas);
            break;
        }
        default:
            // Unhandled keys go to the base class, which lets them travel on to the parent, and no
            // repaint is requested.
            QWidget::keyPressEvent(e);
            return;
    }
    update();
}

// ---- ImagesDuMessage ----

ImagesDuMessage::ImagesDuMessage(QList<SourceImage> sources, QWidget* parent)
    : QWidget(parent), sources_(std::move(sources)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* pile = new QHBoxLayout(this);
    pile->setContentsMargins(0, 0, 0, 0);
    // With no source, the widget collapses and rangee_ and defilement_ stay null, which is why
    // defile() and sizeHint() test rangee_ first.
    if (sources_.isEmpty()) {
        setFixedHeight(0);
        hide();
        return;
    }
    rangee_ = new QWidget;
    auto* l = new QHBoxLayout(rangee_);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(6);
    for (int i = 0; i < sources_.size(); ++i) {
        // The id is captured by value for the loading callback. Sources sharing an id share one
        // entry in chargees_.
        const QString cle = sources_[i].id();
        auto* v =
            new VignetteDistante(sources_[i], 64, 12, [this, cle](const QImage& image) { chargees_[cle] = image; });
        auto* b = new BoutonVignette(v, rangee_);
        // Created after the button has adopted the thumbnail, so it stacks above it. The border
        // painted by the button itself lies beneath its children.
        new Filet(b);
        connect(b, &QAbstractButton::clicked, this, [this, i] { ouvrir(i); });
        vignettes_ << v;
        l->addWidget(b);
    }
    l->addStretch();
    defilement_ = new QScrollArea(this);
    defilement_->setFrameShape(QFrame::NoFrame);
    defilement_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    defilement_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    defilement_->setWidgetResizable(true);
    defilement_->viewport()->setAutoFillBackground(false);
    defilement_->setWidget(rangee_);
    // Must come after setWidget, which turns on background filling for the widget it receives.
    rangee_->setAutoFillBackground(false);
    pile->addWidget(defilement_);
    setFixedHeight(64);
}

void ImagesDuMessage::utiliser(API* api) {
    for (auto* v : vignettes_)
        v->utiliser(api);
}

// Compares the row's natural width with the width available. Five images need 5 × 64 + 4 × 6 = 344
// points, so the row scrolls at 320 but not at 400.
bool ImagesDuMessage::defile() const {
    return rangee_ && rangee_->sizeHint().width() > width();
}

QSize ImagesDuMessage::sizeHint() const {
    if (!rangee_)
        return {0, 0};
    return {rangee_->sizeHint().width(), 64};
}

void ImagesDuMessage::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
}

// Returns false, changing nothing, for an index out of range, an image not loaded yet or a null
// image.
bool ImagesDuMessage::ouvrir(int index) {
    if (index < 0 || index >= sources_.size())
        return false;
    const auto i = chargees_.constFind(sources_[index].id());
    if (i == chargees_.cend() || i->isNull())
        return false;
    // The new identity is stored before the previous viewer is closed, so the handler below can
    // tell them apart.
    agrandie_ = ImageOuverte{QUuid::createUuid(), *i};
    auto* visionneuse = new VisionneuseImage(agrandie_->image);
    if (visionneuse_)
        visionneuse_->close();
    visionneuse_ = PleinEcran::presenter(this, visionneuse);
    // Fermer la feuille, de quelque façon que ce soit, ne laisse plus d'image ouverte.
    connect(visionneuse_, &QObject::destroyed, this, [this, id = agrandie_->id] {
        // The previous dialog may be destroyed after the new one is open. Its handler carries the
        // old id, which no longer matches, so the newly opened image is kept.
        if (agrandie_ && agrandie_->id == id)
            agrandie_.reset();
    });
    visionneuse->setFocus();
    return true;
}

// ---- PartageImage ----

// ---- CarteDePartage ----

CarteDePartage::CarteDePartage(QWidget* controle, QWidget* parent)
    : FeuilleQuorel(titre, sousTitre, std::nullopt, nullptr, std::nullopt, nullptr, std::nullopt,
                    TailleDeFeuille::etroite, true, Detentes{Detente::moyenne()}, new CarteDeFeuille(14), parent),
      controle_(controle) {
    setObjectName(QStringLiteral("carteDePartage"));
    // An unchecked cast: it relies on contenu() being the CarteDeFeuille handed to the base
    // constructor, so both must change together.
    auto* carte = static_cast<CarteDeFeuille*>(contenu());
    auto* rangee = new QHBoxLayout;
    rangee->setContentsMargins(0, 0, 0, 0);
    rangee->setSpacing(0);
    // Le geste centré entre deux espaces souples.
    rangee->addStretch(1);
    rangee->addWidget(controle, 0, Qt::AlignVCenter);
    rangee->addStretch(1);
    carte->contenu()->addLayout(rangee);
}

QDialog* CarteDePartage::presenter(QWidget* vue) {
    return presentationDeFeuille(vue, this, TailleDeFeuille::etroite, Detentes{Detente::moyenne()}, false);
}

// ---- PartageImage ----

PartageImage::PartageImage(QImage image, QWidget* parent) : QWidget(parent), image_(std::move(image)) {
    // The maximum policy keeps the widget from growing past its natural width, leaving the spare
    // room to the two stretches of the card.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    auto* rangee = new QHBoxLayout(this);
    // L'aperçu (64 points) se peint à gauche ; le titre et les gestes à droite.
    rangee->setContentsMargins(64 + 14, 0, 0, 0);
    rangee->setSpacing(8);
    auto* titre = new QLabel(QStringLiteral("Image"), this);
    titre->setTextFormat(Qt::PlainText);
    titre->setFont(Typographie::texte(14, QFont::DemiBold));
    Theme::suivrePalette(titre, [](QPalette& p, const QWidget* w) {
        p.setColor(QPalette::WindowText, Theme::couleur(&Palette::encre, w));
    });
    rangee->addWidget(titre);
    rangee->addSpacing(6);
    copier_ = new BoutonFeuille(QStringLiteral("Copier"), Picto::copier, AllureBoutonFeuille::secondaire, false, true,
                                false, nullptr, this);
    enregistrer_ = new BoutonFeuille(QStringLiteral("Enregistrer…"), Picto::telecharger, AllureBoutonFeuille::principal,
                                     false, true, false, nullptr, this);
    rangee->addWidget(copier_);
    rangee->addWidget(enregistrer_);
    setFixedHeight(64);
    connect(copier_, &QAbstractButton::clicked, this, [this] {
        QByteArray png;
        QBuffer tampon(&png);
        tampon.open(QIODevice::WriteOnly);
        image_.save(&tampon, "PNG");
        Plateforme::PressePapiers::courant().ecrireImage(png);
        // The signal is emitted before the sheet is closed, while this widget is still in place.
        emit copiee();
        Feuilles::fermer(this);
    });
    connect(enregistrer_, &QAbstractButton::clicked, this, [this] {
        Plateforme::DemandeDEnregistrement demande;
        demande.titre = QStringLiteral("Enregistrer l'image");
        demande.nom = QStringLiteral("image.png");
        demande.type = Plateforme::TypeDeFichiers{QStringLiteral("Image PNG"), {QStringLiteral("*.png")}};
        demande.dossier = Plateforme::DialoguesDeFichiers::dossierDesTelechargements();
        const QString chemin = Plateforme::DialoguesDeFichiers::courant().enregistrer(demande, this).value_or(QString());
        // A cancelled dialog yields an empty path; the sheet stays open and nothing is emitted.
        if (chemin.isEmpty())
            return;
        // Le format suit l'extension choisie ; sans extension, du PNG.
        const bool ok = QFileInfo(chemin).suffix().isEmpty() ? image_.save(chemin, "PNG") : image_.save(chemin);
        // A failed write, including an extension with no matching image format, also leaves the
        // sheet open, so another name can be tried.
        if (!ok)
            return;
        emit enregistree(chemin);
        Feuilles::fermer(this);
    });
    setAccessibleName(QStringLiteral("Partager l'image"));
}

void PartageImage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF carre(0, 0, 64, 64);
    QPainterPath clip;
    clip.addRoundedRect(carre, 12, 12);
    p.save();
    p.setClipPath(clip);
    // The field colour goes under the image and shows through its transparent areas.
    p.fillPath(clip, Theme::couleur(&Palette::champ, this));
    VignetteDistante::remplir(p, image_, carre, Qt::AlignCenter);
    // The clip is lifted before the border is drawn, so the rounded clip does not cut into its
    // stroke.
    p.restore();
    p.setPen(QPen(Theme::couleur(&Palette::bordure, this), 1));
    p.drawRoundedRect(carre.adjusted(0.5, 0.5, -0.5, -0.5), 11.5, 11.5);
}

QDialog* PartageImage::presenter(QWidget* vue, const QImage& image) {
    // Both widgets start without a parent: the card's layout adopts the share widget, and the card
    // is then handed to the sheet presentation.
    return (new CarteDePartage(new PartageImage(image)))->presenter(vue);
}
