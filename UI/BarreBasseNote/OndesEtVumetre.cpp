/*
 * Draws the recorded sound in two small widgets fed by the same gauge: four bars for the last
 * readings, and a scrolling history in columns. In both, a reading is ignored while the window is
 * not exposed, turned into plain geometry by a static function, and dropped if that geometry
 * equals the previous one. What remains goes through CadenceDImages, which groups repaint requests
 * on a shared 50 ms grid. Painting then uses the state held at that moment, so several readings
 * may end up in a single image.
 */
#include "UI/BarreBasseNote/OndesEtVumetre.h"

#include "Plateforme/Horloge.h"
#include "UI/Composants/Animateur.h"
#include "UI/Theme.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QWindow>

#include <algorithm>

namespace BarreBasseNote {

// isVisible stays true for a window that is covered or minimised, hence the second test on
// isExposed. The native window may not exist yet, in which case the answer is false.
bool fenetreVisible(const QWidget* vue) {
    if (!vue->isVisible())
        return false;
    const QWindow* w = vue->window()->windowHandle();
    return w && w->isExposed();
}

// ---- La cadence des images ----

CadenceDImages::CadenceDImages(QWidget* vue) : QObject(vue), vue_(vue) {}

// Defined here because the header only forward declares Echeance, and unique_ptr needs the full
// type to destroy it.
CadenceDImages::~CadenceDImages() = default;

// Les images tombent aux multiples de la période sur l'horloge monotone : les
// vues d'une même fenêtre (ondes, vumètre) peignent ensemble, en une seule
// recomposition.
void CadenceDImages::demander() {
    // One pending deadline serves later requests too, since the image will show the newest state
    // anyway.
    if (attente_)
        return;
    const qint64 maintenant = Plateforme::Horloge::courante().monotoneMs();
    // At 1234 ms the remainder is 34, so the wait is 16 ms and the image falls at 1250. Exactly on
    // a multiple the wait is a full 50 ms, never 0.
    const qint64 reste = kPeriodeMs - maintenant % kPeriodeMs;
    attente_ = Plateforme::Horloge::courante().programmer(reste, this, [this] {
        // A pending deadline blocks demander, so it is released before the repaint is asked for.
        Echeances::liberer(attente_);
        vue_->update();
    });
}

// ---- Les ondes ----

OndesEnDirect::OndesEnDirect(Jauge& jauge, QWidget* parent) : QWidget(parent), jauge_(&jauge) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(18, 18);
    connect(&jauge, &Jauge::niveauxEnDirectChange, this, &OndesEnDirect::recevoir);
    posees_ = hauteurs(jauge.niveauxEnDirect(), Theme::mouvementReduit());
    // The first heights are set without a glide, as there is no earlier drawing to start from.
    barres_.viser({posees_.begin(), posees_.end()}, false);
    connect(&barres_, &BarresGlissantes::change, this, &OndesEnDirect::glisser);
}

// Chaque pas du glissement ne demande une image que s'il change ce qui est peint.
void OndesEnDirect::glisser() {
    if (barres_.montrees() != peintes_)
        cadence_.demander();
}

std::array<double, 4> OndesEnDirect::hauteurs(const QList<Niveau>& niveaux, bool sobre) {
    if (sobre)
        return {8, 15, 18, 11};
    std::array<double, 4> h{};
    for (qsizetype k = 0; k < 4; ++k) {
        const qsizetype i = niveaux.size() - 4 + k;
        const float m = i >= 0 ? std::max(niveaux[i].moi, niveaux[i].eux) : 0;
        h[static_cast<size_t>(k)] = m > 0.05f ? 4 + 14.0 * std::min(m, 1.0f) : 4;
    }
    return h;
}

void OndesEnDirect::recevoir() {
    if (fenetreVisible(this))
        poser(!Theme::mouvementReduit());
}

void OndesEnDirect::poser(bool lisser) {
    if (!jauge_)
        return;
    const auto h = hauteurs(jauge_->niveauxEnDirect(), Theme::mouvementReduit());
    if (h == posees_)
        return;
    posees_ = h;
    ++dessins_;
    barres_.viser({h.begin(), h.end()}, lisser);
}

void OndesEnDirect::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Catches up on the readings skipped while hidden, with no glide from stale heights.
    poser(false);
}

void OndesEnDirect::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Theme::couleur(&Palette::succes, this));
    const QList<double> montrees = barres_.montrees();
    // Kept for glisser, which compares the next step of the glide with what is really on screen.
    peintes_ = montrees;
    for (qsizetype i = 0; i < montrees.size(); ++i) {
        const double h = montrees[i];
        const double r = std::min(h / 2, 1.5);
        p.drawRoundedRect(QRectF(5.0 * static_cast<double>(i), (height() - h) / 2, 3, h), r, r);
    }
}

// ---- Le vumètre ----

VumetreEnDirect::VumetreEnDirect(Jauge& jauge, bool actif, bool deuxVoies, QWidget* parent)
    : QWidget(parent), jauge_(&jauge), actif_(actif), deuxVoies_(deuxVoies) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setMinimumSize(48, 18);
    // Columns are 3 wide with a gap of 2, so 98 points hold exactly 20 of them and the minimum of
    // 48 holds 10.
    setMaximumSize(98, 18);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(&jauge, &Jauge::niveauxEnDirectChange, this, &VumetreEnDirect::recevoir);
    majTextes();
}

// Lays out f columns against the right edge, the newest reading last. At a width of 50, f is 10
// and the first column starts at x = 2, the slack staying on the left. With 5 readings for 20
// columns, j is negative for the first 15, which become dots.
VumetreEnDirect::Trace VumetreEnDirect::trace(const QList<Niveau>& niveaux, QSizeF taille, bool eteint,
                                              bool deuxVoies) {
    const double W = taille.width(), H = taille.height();
    const qsizetype f = std::max<qsizetype>(1, static_cast<qsizetype>((W + 2) / 5));
    const qsizetype r = std::min(f, niveaux.size());
    const qsizetype premier = niveaux.size() - r;
    // Height of one half, leaving 1 point between the voices: 8.5 for a height of 18.
    const double D = (H - 1) / 2;
    Trace t;
    for (qsizetype i = 0; i < f; ++i) {
        const double x = W - (5.0 * static_cast<double>(f) - 2) + 5.0 * static_cast<double>(i);
        const QRectF point(x, (H - 3) / 2, 3, 3);
        const qsizetype j = i - (f - r);
        if (j < 0 || eteint) {
            t.points.append(point);
            continue;
        }
        const Niveau& n = niveaux[premier + j];
        // With a single voice the applications' level is ignored, and the bar is centred on the
        // middle line.
        if (!deuxVoies) {
            if (n.moi <= 0.05f) {
                t.points.append(point);
                continue;
            }
            const double h = 4 + (H - 4) * std::min(n.moi, 1.0f);
            t.seules.append(QRectF(x, (H - h) / 2, 3, h));
            continue;
        }
        if (n.moi <= 0.05f && n.eux <= 0.05f) {
            t.points.append(point);
            continue;
        }
        // When just one voice sounds, the silent one keeps a pale stub 2 high, so the column still
        // shows both halves. At height 18, a microphone at 0.5 gives 2 + 6.5 × 0.5 = 5.25, rising
        // from the middle.
        const double hm = n.moi <= 0.05f ? 2 : 2 + (D - 2) * std::min(n.moi, 1.0f);
        (n.moi <= 0.05f ? t.pales : t.moi).append(QRectF(x, D - hm, 3, hm));
        const double he = n.eux <= 0.05f ? 2 : 2 + (D - 2) * std::min(n.eux, 1.0f);
        (n.eux <= 0.05f ? t.pales : t.eux).append(QRectF(x, D + 1, 3, he));
    }
    return t;
}

bool VumetreEnDirect::eteint() const {
    return Theme::mouvementReduit() || !actif_;
}

void VumetreEnDirect::definir(bool actif, bool deuxVoies) {
    if (actif == actif_ && deuxVoies == deuxVoies_)
        return;
    actif_ = actif;
    deuxVoies_ = deuxVoies;
    majTextes();
    tracer();
}

void VumetreEnDirect::majTextes() {
    setToolTip(deuxVoies_ ? u"En haut, votre micro. En bas, le son des applications."_qs : u"Votre micro"_qs);
    setAccessibleName(deuxVoies_ ? u"Niveaux de votre micro et du son des applications"_qs : u"Votre micro"_qs);
}

void VumetreEnDirect::recevoir() {
    if (fenetreVisible(this))
        tracer();
}

void VumetreEnDirect::tracer() {
    if (!jauge_)
        return;
    Trace t = trace(jauge_->niveauxEnDirect(), size(), eteint(), deuxVoies_);
    if (dernier_ && t == *dernier_)
        return;
    dernier_ = std::move(t);
    ++dessins_;
    cadence_.demander();
}

void VumetreEnDirect::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // Forgetting the last trace forces a new image at the new size, even if the geometry came out
    // equal.
    dernier_.reset();
    tracer();
}

void VumetreEnDirect::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    tracer();
}

void VumetreEnDirect::paintEvent(QPaintEvent*) {
    if (!dernier_)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const double R = deuxVoies_ ? 1 : 2;
    const auto arrondis = [&](const QList<QRectF>& liste, QPainterPath& chemin) {
        for (const QRectF& r : liste) {
            // A radius may not exceed half a side: the cap of 2 for a single voice therefore ends
            // at 1.5 on bars 3 wide.
            const double rayon = std::min({r.width() / 2, r.height() / 2, R});
            chemin.addRoundedRect(r, rayon, rayon);
        }
    };
    // Rectangles are gathered by colour, so the whole history takes four fills however many
    // columns there are; dots and pale stubs share the first.
    QPainterPath pales, seules, moi, eux;
    for (const QRectF& r : dernier_->points)
        pales.addEllipse(r);
    arrondis(dernier_->pales, pales);
    arrondis(dernier_->seules, seules);
    arrondis(dernier_->moi, moi);
    arrondis(dernier_->eux, eux);
    p.fillPath(pales, Theme::avecOpacite(Theme::couleur(&Palette::encreTertiaire, this), 0.4));
    p.fillPath(seules, Theme::couleur(&Palette::encreTertiaire, this));
    p.fillPath(moi, Theme::couleur(&Palette::lien, this));
    p.fillPath(eux, Theme::couleur(&Palette::infoEncre, this));
}

}  // namespace BarreBasseNote
