/*
 * Paints the brand marks from SVG resources and registers the title font at most once per process.
 * Registration can start early on a second thread; whoever asks for the title face first either
 * does the work or waits for it. The logotype measures and paints its name with that same font, so
 * its first measure can trigger the registration. Symbol and logotype read the theme again at each
 * paint.
 */
#include "MarqueQuorel.h"

#include "Plateforme/Apparence/PolicesDuSysteme.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtGui/QFontDatabase>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtSvg/QSvgRenderer>

#include <atomic>
#include <future>
#include <mutex>

namespace {

std::once_flag enregistrement;
std::atomic<bool> enregistree = false;
// Holds the background run: its validity marks the run as launched, and the exit routine waits on
// it.
std::future<void> aCote;

// Parses the SVG again on each call, as nothing is cached, and stretches it to fill `cadre`;
// callers pass a square.
void dessinerSvg(QPainter& p, const QString& nom, const QRectF& cadre) {
    QSvgRenderer rendu(QStringLiteral(":/quorel/%1.svg").arg(nom));
    if (rendu.isValid())  // une image absente ne montre rien
        rendu.render(&p, cadre);
}

}  // namespace

void Marque::enregistrerPolices() {
    // Un appel pendant que l'autre fil enregistre attend qu'il ait fini.
    std::call_once(enregistrement, [] {
        enregistree = true;
        // A negative id means the font did not load; the title name then stays as it was, and
        // later calls do not retry.
        const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/quorel/FunnelDisplay.ttf"));
        if (id < 0)
            return;
        // La dernière face de graisse 800 l'emporte.
        for (const QString& famille : QFontDatabase::applicationFontFamilies(id))
            for (const QString& style : QFontDatabase::styles(famille))
                if (QFontDatabase::weight(famille, style) == QFont::ExtraBold)
                    definirTitreNom(famille);
    });
}

void Marque::enregistrerPolicesACote() {
    if (aCote.valid() || !QCoreApplication::instance())
        return;
    // The future has to be kept: a discarded one from std::async would block right here until the
    // thread ended.
    aCote = std::async(std::launch::async, [] {
        Plateforme::PolicesDuSysteme::attendreLaLecture();
        enregistrerPolices();
        // Les faces de repli de la police des titres, que Qt garde pour tous
        // les fils, se cherchent ici plutôt qu'au premier titre.
        const QString& face = titreNom();
        QFont f(face);
        f.setFamilies({face, QStringLiteral("sans-serif")});
        f.setWeight(QFont::ExtraBold);
        (void)QFontMetrics(f).height();
    });
    // La base des polices de Qt se défait avec l'application.
    qAddPostRoutine([] {
        if (aCote.valid())
            aCote.wait();
    });
}

bool Marque::policeEnregistree() {
    return enregistree;
}

const QString& Marque::faceDesTitres() {
    enregistrerPolices();
    return titreNom();
}

// ---- Symbole ----

SymboleQuorel::SymboleQuorel(double hauteur, std::optional<bool> surBandeSombre, QWidget* parent)
    : QWidget(parent), hauteur_(hauteur), surBandeSombre_(surBandeSombre) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAccessibleName({});
}

// A value given at construction beats the theme: true gives the white symbol even in a light
// theme, and without one the theme decides.
QString SymboleQuorel::image() const {
    const bool clair = surBandeSombre_ ? *surBandeSombre_ : Theme::aspect(this) == Aspect::sombre;
    return clair ? QStringLiteral("symbole-blanc") : QStringLiteral("symbole-noir");
}

QSize SymboleQuorel::sizeHint() const {
    return {int(std::ceil(hauteur_)), int(std::ceil(hauteur_))};
}

void SymboleQuorel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The largest centred square that fits: in a 40 by 24 widget, a side of 24 starting at x = 8.
    const double c = std::min<double>(width(), height());
    dessinerSvg(p, image(), QRectF((width() - c) / 2, (height() - c) / 2, c, c));
}

// ---- Pastille ----

PastilleQuorel::PastilleQuorel(double cote, QWidget* parent) : QWidget(parent), cote_(cote) {
    setAttribute(Qt::WA_TranslucentBackground);
}

QSize PastilleQuorel::sizeHint() const {
    return {int(std::ceil(cote_)), int(std::ceil(cote_))};
}

void PastilleQuorel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF cadre(0, 0, cote_, cote_);
    QPainterPath arrondi;
    arrondi.addRoundedRect(cadre, rayon, rayon);
    // The clip must precede the drawing to round its corners; the radius stays 9 whatever the
    // side.
    p.setClipPath(arrondi);
    dessinerSvg(p, QStringLiteral("pastille"), cadre);
}

// ---- Logotype ----

LogotypeQuorel::LogotypeQuorel(double hauteur, QWidget* parent) : QWidget(parent), hauteur_(hauteur) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAccessibleName(QStringLiteral("Quorel"));
}

namespace {
// La police du nom, la même pour la mesure et le dessin.
QFont policeDuNom(double hauteur) {
    const QString& face = Marque::faceDesTitres();
    QFont f(face);
    f.setFamilies({face, QStringLiteral("sans-serif")});
    f.setWeight(QFont::ExtraBold);
    // Qt takes whole pixels here, hence the rounding: a height of 24 gives 22.08, so 22, with
    // letters tightened by 0.6 pixel.
    f.setPixelSize(int(std::lround(hauteur * 0.92)));
    f.setLetterSpacing(QFont::AbsoluteSpacing, -0.025 * hauteur);
    return f;
}
}  // namespace

QSize LogotypeQuorel::sizeHint() const {
    const int texte = int(std::ceil(QFontMetricsF(policeDuNom(hauteur_)).horizontalAdvance(QStringLiteral("Quorel"))));
    // The name starts at 1.22 times the height, the same factor as in the painting; change both
    // together or the text gets cut. For 24, 29.28 rounds up to 30 before the text width is added.
    return {int(std::ceil(hauteur_ * 1.22)) + texte, int(std::ceil(hauteur_))};
}

void LogotypeQuorel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool sombre = Theme::aspect(this) == Aspect::sombre;
    dessinerSvg(p, sombre ? QStringLiteral("symbole-blanc") : QStringLiteral("symbole-noir"),
                QRectF(0, 0, hauteur_, hauteur_));
    p.setFont(policeDuNom(hauteur_));
    p.setPen(sombre ? QColor(0xFB, 0xF8, 0xEE) : QColor(0x23, 0x1F, 0x1F));
    // Raised by 6% of the height, 1.44 pixels for 24. The rectangle runs past the right edge,
    // which left alignment makes harmless.
    p.drawText(QRectF(hauteur_ * 1.22, -hauteur_ * 0.06, width(), hauteur_), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Quorel"));
}
