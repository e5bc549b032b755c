/*
 * Shows one image of a note above an optional caption: an internal target is fetched through the
 * shared cache and painted in a rounded frame, while another target gets a dashed placeholder and
 * no request. The block binding holds the data: typing writes the caption into it, and its change
 * signal refreshes the caption, accessible name, image and painting. Height follows from width, so
 * the size hint, the caption's position and the painted frame share one height calculation. Each
 * load is tied to a disposable QObject, whose destruction makes a late result go unused.
 */
#include "ImageDeBloc.h"

#include "Core/API/API.h"
#include "Core/Apparence/CacheImages.h"
#include "Core/Modeles/NotesBlocs/LiensNote.h"
#include "UI/Composants/PictoVue.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QLineEdit>

#include <qcoro/qcorotask.h>

#include <cmath>

namespace {

// The waiting height stands in for an internal image that has no pixels yet: without a caption,
// the block asks for 4 + 120 + 4 = 128 pixels.
constexpr int retrait = 4, ecartDImage = 6, hauteurDAttente = 120;

QFont policeLegende() {
    return Typographie::texte(12, QFont::Normal);
}

// Un chargement remplacé perd son propriétaire : son transfert s'interrompt et il ne pose rien.
QCoro::Task<> chargerDans(QPointer<ImageDeBloc> vue, QPointer<QObject> proprietaire, API* api, QString cle,
                          std::function<void(QImage)> poser) {
    // The view can be destroyed during this wait, so both pointers are tested afterwards: poser
    // captures the bare view and must not run once it is gone. A failed or null image changes
    // nothing.
    auto image = co_await CacheImages::partage().charger(api, proprietaire.data(), SourceImage::distante(cle));
    if (vue && proprietaire && image && !image->isNull())
        poser(*image);
}

}  // namespace

ImageDeBloc::ImageDeBloc(Liaison<BlocNote>* bloc, Liaison<bool>* focus, API* api, QWidget* parent)
    : QWidget(parent), bloc_(bloc), focus_(focus), api_(api), legende_(new QLineEdit(this)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    legende_->setFrame(false);
    legende_->setPlaceholderText(QStringLiteral("Ajouter une légende"));
    legende_->setFont(policeLegende());
    legende_->setAttribute(Qt::WA_TranslucentBackground);
    Theme::suivrePalette(legende_, [](QPalette& p, const QWidget* v) {
        p.setColor(QPalette::Text, Theme::couleur(&Palette::encreAttenuee, v));
        p.setColor(QPalette::Base, Qt::transparent);
    });
    legende_->setText(bloc_->valeur().legende);
    // textEdited fires for typing but not for setText, so refreshing the field from the binding
    // does not write back to it.
    connect(legende_, &QLineEdit::textEdited, this, [this](const QString& t) {
        BlocNote b = bloc_->valeur();
        b.legende = t;
        bloc_->definir(std::move(b));
    });
    connect(bloc_, &LiaisonBase::change, this, [this] {
        // setText moves the cursor to the end. Skipping it when the text already matches keeps the
        // cursor in place when the user's own typing comes back through the binding.
        if (legende_->text() != bloc_->valeur().legende)
            legende_->setText(bloc_->valeur().legende);
        majLegende();
        majAccessibilite();
        charger();
        update();
    });
    if (focus_)
        connect(focus_, &LiaisonBase::change, this, &ImageDeBloc::majLegende);
    majLegende();
    majAccessibilite();
    charger();
}

QString ImageDeBloc::cibleSansFragment(QStringView cible) {
    const qsizetype d = cible.indexOf(u'#');
    return (d < 0 ? cible : cible.left(d)).toString();
}

bool ImageDeBloc::interne() const {
    return imageInterne(bloc_->valeur().cible);
}

QString ImageDeBloc::texteExterne() const {
    const QString& alt = bloc_->valeur().texte;
    return QStringLiteral("Image externe, non chargée") + (alt.isEmpty() ? QString() : u" \u2014 "_qs + alt);
}

void ImageDeBloc::majLegende() {
    const bool visible = !bloc_->valeur().legende.isEmpty() || (focus_ && focus_->valeur());
    // isVisibleTo answers for the caption relative to this view, so the test also works before the
    // view is on screen. The height depends on the caption, hence updateGeometry.
    if (legende_->isVisibleTo(this) != visible) {
        legende_->setVisible(visible);
        updateGeometry();
    }
}

void ImageDeBloc::majAccessibilite() {
    const BlocNote& b = bloc_->valeur();
    setAccessibleName(!b.legende.isEmpty() ? b.legende : !b.texte.isEmpty() ? b.texte : QStringLiteral("Image"));
}

void ImageDeBloc::charger() {
    if (!interne())
        return;
    const QString cle = cibleSansFragment(bloc_->valeur().cible);
    // This runs on each change of the block, caption typing included. The key excludes the
    // fragment, so a change after the "#" alters the display width without a new load.
    if (cle == cleChargee_)
        return;
    cleChargee_ = cle;
    // Destroying the old owner empties the QPointer held by the pending coroutine, which then
    // fails its test. On the first load the pointer is null and delete does nothing.
    delete proprietaire_;
    proprietaire_ = new QObject(this);
    chargerDans(this, proprietaire_, api_ ? api_ : API::courante(), cle, [this](QImage image) {
        image_ = std::move(image);
        updateGeometry();
        update();
        emit imageChargee();
    });
}

QRectF ImageDeBloc::cadreExterne(int largeur) const {
    // Calé au bord de tête, à la largeur de son texte sur une ligne, jamais plus large que la vue.
    const QFontMetricsF fm(policeLegende());
    const QString t = QString(texteExterne()).replace(u'\n', u' ');
    // Margin 10, pictogram 14, gap 6, text, margin 10: a text of 150.2 gives 10 + 14 + 6 + 151 +
    // 10 = 191, or 120 if the view is only 120 wide.
    const double l = std::min<double>(largeur, 10 + 14 + 6 + std::ceil(fm.horizontalAdvance(t)) + 10);
    return {0, double(retrait), std::max(0.0, l), fm.height() + 16};
}

QString ImageDeBloc::texteExterneAffiche(int largeur) const {
    const QFontMetricsF fm(policeLegende());
    const QString t = QString(texteExterne()).replace(u'\n', u' ');
    return fm.elidedText(t, Qt::ElideRight, std::max(0.0, cadreExterne(largeur).width() - 40));
}

double ImageDeBloc::hauteurDeLImage(int largeur) const {
    if (!interne())
        return QFontMetricsF(policeLegende()).height() + 16;
    if (!image_ || image_->isNull())
        return hauteurDAttente;
    const QRectF c = cadreDeLImage(largeur);
    // Keeps the proportions: a 600 by 400 image shown 300 wide is 300 * 400 / 600 = 200 high.
    return c.width() * image_->height() / std::max(1, image_->width());
}

QRectF ImageDeBloc::cadreDeLImage(int largeur) const {
    // Bornée par la largeur du lien, l'image se cale au bord de tête, comme le reste de la pile.
    double l = largeur;
    if (const auto max = largeurDImage(bloc_->valeur().cible))
        l = std::min(l, double(*max));
    // The height stays 0 because hauteurDeLImage derives it from this width; paintEvent fills it
    // in.
    return {0, double(retrait), l, 0};
}

int ImageDeBloc::heightForWidth(int largeur) const {
    double h = 2 * retrait + hauteurDeLImage(largeur);
    // isHidden reads the caption's own state, which is right even before the first show.
    if (!legende_->isHidden())
        h += ecartDImage + legende_->sizeHint().height();
    return int(std::ceil(h));
}

QSize ImageDeBloc::sizeHint() const {
    // Until the widget has been given a size, width() is only a default, so 300 is used instead.
    return {300, heightForWidth(testAttribute(Qt::WA_Resized) ? width() : 300)};
}

void ImageDeBloc::resizeEvent(QResizeEvent*) {
    // Same sum as heightForWidth without the bottom margin: an image 200 high puts the caption at
    // 4 + 200 + 6 = 210.
    const int y = int(std::ceil(retrait + hauteurDeLImage(width()) + ecartDImage));
    legende_->setGeometry(0, y, width(), legende_->sizeHint().height());
}

void ImageDeBloc::mousePressEvent(QMouseEvent*) {
    if (focus_)
        focus_->definir(true);
}

void ImageDeBloc::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (interne()) {
        QRectF c = cadreDeLImage(width());
        c.setHeight(hauteurDeLImage(width()));
        QPainterPath forme;
        forme.addRoundedRect(c, 10, 10);
        p.fillPath(forme, Theme::couleur(&Palette::champ, this));
        if (image_ && !image_->isNull()) {
            p.setClipPath(forme);
            p.drawImage(c, *image_);
        }
        return;
    }
    // La place d'une image externe : pictogramme et texte dans un cadre en pointillés.
    const QFont f = policeLegende();
    const QRectF cadre = cadreExterne(width());
    QPen trait(Theme::couleur(&Palette::bordure, this), 1, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    trait.setDashPattern({4, 3});
    trait.setMiterLimit(10);
    p.setPen(trait);
    p.setBrush(Qt::NoBrush);
    // Half a pixel inwards, so the 1-pixel pen covers whole pixels and stays inside the frame.
    p.drawRoundedRect(cadre.adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    const QColor encre = Theme::couleur(&Palette::encreAttenuee, this);
    PictoVue::dessiner(p, Picto::image, QPointF(cadre.left() + 10, cadre.center().y() - 7), 14, encre);
    p.setFont(f);
    p.setPen(encre);
    p.drawText(cadre.adjusted(30, 0, -10, 0), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
               texteExterneAffiche(width()));
}
