/*
 * Provides the fixed palette and the small painted widgets that announcements are built from, and
 * handles a click on a served button. Gradients are looked up by genre in constant tables and
 * expressed in object coordinates, so one brush fits whatever size is painted. The widgets set
 * their font when built, and their size hints and painting both read it. A click runs the action
 * given by the creator; the executor can serve there, asking the session what to do before opening
 * a link or handing over a destination.
 */
#include "UI/Annonce/PiecesDAnnonce.h"

#include "Core/Session/Session.h"
#include "UI/Composants/Boutons.h"
#include "UI/Composants/PictoVue.h"
#include "UI/Typographie.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <cmath>
#include <numbers>

namespace {

QFont police(double taille, QFont::Weight poids) {
    return Typographie::texte(taille, poids);
}

// Leaves the painter without a pen and with its brush set to c, so callers must set a pen before
// drawing text. A radius of half the height gives round ends, 21 for a pill 42 high.
void capsule(QPainter& p, const QRectF& r, const QColor& c) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    const double rayon = r.height() / 2;
    p.drawRoundedRect(r, rayon, rayon);
}

}  // namespace

// Bits above the low 24 are ignored and the result is opaque: 0x231F1F gives 35, 31, 31.
QColor Annonce::couleur(quint32 rgb) {
    return QColor::fromRgb((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

const QMap<QString, QList<quint32>>& Annonce::degrades() {
    static const QMap<QString, QList<quint32>> table{
        {QStringLiteral("modele"), {0xF2BD3D, 0xE19A88}},
        {QStringLiteral("nouveaute"), {0x6FC8E8, 0x4FC2A0}},
        {QStringLiteral("maintenance"), {0xD4EEF8, 0xCF75DA}},
        {QStringLiteral("credit"), {0xFBEBC5, 0xE19A88}},
    };
    return table;
}

const QMap<QString, QList<quint32>>& Annonce::teintes() {
    static const QMap<QString, QList<quint32>> table{
        {QStringLiteral("jaune"), {0xFDF3DC, 0xFBEBC5}},      {QStringLiteral("violet"), {0xF7E6FA, 0xF1D6F4}},
        {QStringLiteral("bleu"), {0xE8F2FB, 0xD4EEF8}},       {QStringLiteral("vert"), {0xE1F5EE, 0xCAEDE3}},
        {QStringLiteral("terracotta"), {0xFBEEE9, 0xF6E1DB}},
    };
    return table;
}

// The position in a list is the tile's rank. Each name must be a key of teintes(), otherwise
// tuile() falls back to white.
const QMap<QString, QStringList>& Annonce::tuilesParGenre() {
    static const QMap<QString, QStringList> table{
        {QStringLiteral("modele"), {QStringLiteral("jaune"), QStringLiteral("vert")}},
        {QStringLiteral("nouveaute"), {QStringLiteral("bleu"), QStringLiteral("violet")}},
        {QStringLiteral("maintenance"), {QStringLiteral("bleu"), QStringLiteral("violet")}},
        {QStringLiteral("credit"), {QStringLiteral("terracotta"), QStringLiteral("jaune")}},
    };
    return table;
}

// The ends lie on a circle of radius 0.5 around the centre of the unit square, with y pointing
// down. At 126° the sine is about 0.809 and the cosine -0.588, so the gradient runs from about
// (0.10, 0.21) at the top left to (0.90, 0.79) at the bottom right.
QLinearGradient Annonce::degrade(const QList<quint32>& couleurs, double angle) {
    const double t = angle * std::numbers::pi / 180;
    QLinearGradient g(QPointF(0.5 - 0.5 * std::sin(t), 0.5 + 0.5 * std::cos(t)),
                      QPointF(0.5 + 0.5 * std::sin(t), 0.5 - 0.5 * std::cos(t)));
    g.setCoordinateMode(QGradient::ObjectMode);
    const qsizetype n = couleurs.size();
    // Stops are spread evenly, three colours giving 0, 0.5 and 1. A single colour goes to 0,
    // because n - 1 would divide by zero.
    for (qsizetype i = 0; i < n; ++i)
        g.setColorAt(n == 1 ? 0 : double(i) / double(n - 1), couleur(couleurs[i]));
    return g;
}

QLinearGradient Annonce::enTete(const QString& genre) {
    const auto& table = degrades();
    const QList<quint32> couleurs =
        table.value(genre, table.value(QStringLiteral("nouveaute"), {0xFFFFFF, 0xFFFFFF}));
    return degrade(couleurs, 126);
}

// An unknown genre borrows the list of "nouveaute", but a rank outside the list finds no hue: for
// "modele", rank 1 is "vert" and rank 2 is white.
QLinearGradient Annonce::tuile(const QString& genre, int rang) {
    const auto& table = tuilesParGenre();
    const QStringList liste = table.value(genre, table.value(QStringLiteral("nouveaute")));
    const QString nom = rang >= 0 && rang < liste.size() ? liste[rang] : QString();
    return degrade(teintes().value(nom, {0xFFFFFF, 0xFFFFFF}), 150);
}

// ---- La pastille ----

EtiquetteDAnnonce::EtiquetteDAnnonce(QString texte, double taille, QWidget* parent)
    : QWidget(parent), texte_(std::move(texte)), taille_(taille) {
    setFont(police(taille_, QFont::Bold));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Reads the member, since the parameter has been moved from.
    setAccessibleName(texte_);
}

QMarginsF EtiquetteDAnnonce::marges(double taille) {
    return taille == 12 ? QMarginsF(11, 4, 11, 4) : QMarginsF(10, 3, 10, 3);
}

QSize EtiquetteDAnnonce::sizeHint() const {
    const QFontMetricsF m(font());
    const QMarginsF marge = marges(taille_);
    // toSize() rounds to the nearest unit and can lose a fraction, so one unit of width is added:
    // 80.4 becomes 80, then 81, and the text still has its full room once paintEvent() removes the
    // margins.
    return QSizeF(m.horizontalAdvance(texte_) + marge.left() + marge.right(),
                  m.height() + marge.top() + marge.bottom())
        .toSize()
        .grownBy({0, 0, 1, 0});
}

void EtiquetteDAnnonce::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QColor fond(Qt::white);
    fond.setAlphaF(0.85f);
    capsule(p, QRectF(rect()), fond);
    p.setPen(Annonce::couleur(Annonce::encre));
    p.setFont(font());
    p.drawText(QRectF(rect()).marginsRemoved(marges(taille_)), Qt::AlignCenter | Qt::TextSingleLine, texte_);
}

// ---- La croix ----

FermerLAnnonce::FermerLAnnonce(double cote, std::function<void()> action, QWidget* parent)
    : QAbstractButton(parent), cote_(cote) {
    BoutonNu::habiller(this);
    setAccessibleName(QStringLiteral("Fermer"));
    setToolTip(QStringLiteral("Fermer"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Calling an empty std::function throws, so an absent action is left unconnected.
    if (action)
        connect(this, &QAbstractButton::clicked, this, std::move(action));
}

QSize FermerLAnnonce::sizeHint() const {
    // The frame outgrows 44 only with a larger circle: 34 gives 44, while 50.5 gives 51.
    const int c = int(std::ceil(std::max(44.0, cote_)));
    return {c, c};
}

void FermerLAnnonce::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = QRectF(rect()).center();
    QColor fond(Qt::white);
    fond.setAlphaF(0.55f);
    p.setPen(Qt::NoPen);
    p.setBrush(fond);
    p.drawEllipse(centre, cote_ / 2, cote_ / 2);
    const double croix = tailleDeLaCroix(cote_);
    PictoVue::dessiner(p, Picto::croix, centre - QPointF(croix / 2, croix / 2), croix,
                       Annonce::couleur(Annonce::encre));
    // The focus ring lies 2 outside the circle: for a circle of 34 its radius is 19, within the 22
    // available in a frame of 44.
    if (hasFocus()) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Annonce::couleur(Annonce::encre), 1.5));
        p.drawEllipse(centre, cote_ / 2 + 2, cote_ / 2 + 2);
    }
}

// ---- La pilule ----

PiluleDAnnonce::PiluleDAnnonce(const QString& libelle, double hauteur, double marge, double taille,
                               std::function<void()> action, QWidget* parent)
    : QAbstractButton(parent), hauteur_(hauteur), marge_(marge) {
    BoutonNu::habiller(this);
    setText(libelle);
    setAccessibleName(libelle);
    setFont(police(taille, QFont::Bold));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    if (action)
        connect(this, &QAbstractButton::clicked, this, std::move(action));
}

QSize PiluleDAnnonce::sizeHint() const {
    const QFontMetricsF m(font());
    // Rounding up keeps the label from losing a fraction: a text of 80.2 with margins of 20 gives
    // 121.
    return {int(std::ceil(m.horizontalAdvance(text()) + 2 * marge_)), int(std::ceil(hauteur_))};
}

void PiluleDAnnonce::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QColor fond = Annonce::couleur(Annonce::encre);
    if (isDown())
        fond.setAlphaF(float(BoutonQuorel::opaciteAppui));
    capsule(p, QRectF(rect()), fond);
    // The capsule fills the widget, so the focus ring goes inside it. Its radius drops by the same
    // 3 as its inset, from 21 to 18 for a height of 42, which keeps the two outlines parallel.
    if (hasFocus()) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Annonce::couleur(Annonce::texteDePilule), 1.5));
        p.drawRoundedRect(QRectF(rect()).adjusted(3, 3, -3, -3), height() / 2.0 - 3, height() / 2.0 - 3);
    }
    // Both capsule() and the focus ring change the pen, so the label's colour is set after them.
    p.setPen(Annonce::couleur(Annonce::texteDePilule));
    p.setFont(font());
    p.drawText(QRectF(rect()), Qt::AlignCenter | Qt::TextSingleLine, text());
}

// ---- Le lien ----

LienDAnnonce::LienDAnnonce(const QString& libelle, double taille, quint32 couleur, std::function<void()> action,
                           QWidget* parent)
    : QAbstractButton(parent), couleur_(Annonce::couleur(couleur)) {
    BoutonNu::habiller(this);
    setText(libelle);
    setAccessibleName(libelle);
    setFont(police(taille, QFont::DemiBold));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    if (action)
        connect(this, &QAbstractButton::clicked, this, std::move(action));
}

QSize LienDAnnonce::sizeHint() const {
    const QFontMetricsF m(font());
    return {int(std::ceil(m.horizontalAdvance(text()))), std::max(36, int(std::ceil(m.height())))};
}

void LienDAnnonce::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QColor c = couleur_;
    if (isDown())
        c.setAlphaF(float(BoutonQuorel::opaciteAppui));
    // Au clavier, le libellé se souligne.
    QFont f = font();
    // Underlines a copy, so font() and the size hint computed from it do not change with the
    // focus.
    f.setUnderline(hasFocus());
    p.setPen(c);
    p.setFont(f);
    p.drawText(QRectF(rect()), Qt::AlignCenter | Qt::TextSingleLine, text());
}

// ---- Le clic ----

void ExecuteurDeCommunication::cliquer(const CommunicationServie& c, const BoutonDeCommunication& b) const {
    if (!session)
        return;
    const auto action = session->cliquerLaCommunication(c, b);
    if (!action)
        return;
    if (const auto* adresse = std::get_if<QUrl>(&*action)) {
        if (ouvrirLien)
            ouvrirLien(*adresse);
        return;
    }
    session->definirDestinationDeCommunication(std::get<DestinationDeCommunication>(*action));
}
