#include "UI/Composants/ColonneDeRangees.h"

#include "UI/Theme.h"

#include <QtCore/QPointer>
#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>
#include <QtGui/QPaintEvent>
#include <QtGui/QScreen>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QLayout>
#include <QtWidgets/QScrollArea>

namespace {

constexpr int hauteurDeFilet = 1;

}  // namespace

ColonneDeRangees::ColonneDeRangees(bool filets, QWidget* parent) : QWidget(parent), filets_(filets) {
    QSizePolicy politique(QSizePolicy::Preferred, QSizePolicy::Preferred);
    politique.setHeightForWidth(true);
    setSizePolicy(politique);
}

void ColonneDeRangees::ajouter(QWidget* rangee) {
    rangee->hide();
    rangee->setParent(this);
    rangees_ << rangee;
    places_.append({rangee});
}

void ColonneDeRangees::vider() {
    for (QWidget* r : std::as_const(rangees_)) {
        r->hide();
        r->deleteLater();
    }
    rangees_.clear();
    places_.clear();
    poser();
}

QList<QWidget*> ColonneDeRangees::rangeesMontrees() const {
    QList<QWidget*> l;
    for (const Place& p : places_)
        if (p.montree)
            l << p.rangee;
    return l;
}

void ColonneDeRangees::montrer(const std::function<bool(QWidget*)>& montree) {
    for (Place& p : places_)
        p.montree = montree(p.rangee);
    poser();
}

int ColonneDeRangees::hauteurDe(Place& p, int largeur) const {
    if (p.largeur != largeur) {
        const int h = p.rangee->hasHeightForWidth() ? p.rangee->heightForWidth(largeur) : -1;
        p.hauteur = h >= 0 ? h : p.rangee->sizeHint().height();
        p.largeur = largeur;
    }
    return p.hauteur;
}

int ColonneDeRangees::hauteurTotale(int largeur) const {
    int h = 0;
    bool premier = true;
    for (Place& p : places_) {
        if (!p.montree)
            continue;
        if (!premier && filets_)
            h += hauteurDeFilet;
        premier = false;
        h += hauteurDe(p, largeur);
    }
    return h;
}

int ColonneDeRangees::heightForWidth(int largeur) const {
    return hauteurTotale(largeur);
}

QSize ColonneDeRangees::sizeHint() const {
    int l = 0;
    for (const Place& p : places_)
        if (p.montree)
            l = std::max(l, p.rangee->sizeHint().width());
    return {l, hauteurTotale(width() > 0 ? width() : l)};
}

QSize ColonneDeRangees::minimumSizeHint() const {
    return {0, 0};
}

void ColonneDeRangees::poser() {
    const int largeur = width();
    int y = 0;
    bool premier = true;
    bool change = false;
    // Les rangées placées d'abord, puis montrées : chacune ne se pose qu'une fois.
    for (Place& p : places_) {
        if (!p.montree)
            continue;
        if (!premier && filets_)
            y += hauteurDeFilet;
        premier = false;
        const int h = hauteurDe(p, largeur);
        const QRect place(0, y, largeur, h);
        if (p.rangee->geometry() != place) {
            p.rangee->setGeometry(place);
            change = true;
        }
        y += h;
    }
    for (const Place& p : places_)
        if (p.rangee->isHidden() == p.montree) {
            p.rangee->setVisible(p.montree);
            change = true;
        }
    if (y != hauteurAnnoncee_) {
        hauteurAnnoncee_ = y;
        updateGeometry();
        reposerLesAncetres();
    }
    // Les filets suivent les rangées.
    if (change)
        update();
}

// Comme Qt le fait pour une rangée qu'on montre, mais une fois pour toutes :
// les dispositions des ancêtres oublient les hauteurs retenues puis se
// reposent, du bas vers le haut, défilements compris, avant la peinture ; sans
// quoi une demande de mise en page monte d'un niveau par tour, une hauteur
// d'avant retenue plus haut sert encore, et la feuille se peint deux fois.
// Un ancêtre sans disposition (une porte qui pose son enfant elle-même) reçoit
// la demande tout de suite. Le contenu d'une zone défilante se pose une fois, à
// la taille que la zone lui donne (barre de défilement comprise), pas avant.
void ColonneDeRangees::reposerLesAncetres() {
    reposerLesAncetres(this, passage_);
}

void ColonneDeRangees::reposerLesAncetres(QWidget* depuis, PassageDesAncetres& passage) {
    if (!depuis->isVisible())
        return;
    // Une largeur qui change pendant le passage (une barre de défilement qui
    // paraît) change la hauteur des rangées : le passage se refait, borné.
    if (passage.enCours) {
        passage.encore = true;
        return;
    }
    passage.enCours = true;
    const auto demander = [](QWidget* w) {
        QEvent demande(QEvent::LayoutRequest);
        QCoreApplication::sendEvent(w, &demande);
    };
    for (int tour = 0; tour < 3; ++tour) {
        passage.encore = false;
        QList<QPointer<QWidget>> ancetres;
        for (QWidget* w = depuis->parentWidget(); w; w = w->isWindow() ? nullptr : w->parentWidget()) {
            ancetres << w;
            if (QLayout* l = w->layout())
                l->invalidate();
        }
        // Sous la première zone défilante, la taille des ancêtres suit leur contenu.
        bool dansLaZone = true;
        for (const QPointer<QWidget>& w : std::as_const(ancetres)) {
            if (!w)
                continue;
            auto* zone = qobject_cast<QScrollArea*>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr);
            const bool contenuDeZone = zone && zone->widget() == w && zone->widgetResizable() && w->layout();
            if (auto* z = qobject_cast<QAbstractScrollArea*>(w)) {
                // La zone décide de sa barre et de la taille de son contenu, qui
                // ne se pose qu'ensuite, une fois, à cette taille.
                auto* s = qobject_cast<QScrollArea*>(z);
                QLayout* l = s && s->widget() && s->widgetResizable() ? s->widget()->layout() : nullptr;
                const bool retenue = l && l->isEnabled();
                if (retenue)
                    l->setEnabled(false);
                demander(z);
                if (retenue) {
                    l->setEnabled(true);
                    l->activate();
                }
                dansLaZone = false;
            } else if (contenuDeZone) {
                continue;
            } else if (QLayout* l = w->layout()) {
                l->activate();
            } else if (dansLaZone && !(w->parentWidget() && qobject_cast<QAbstractScrollArea*>(w->parentWidget()))) {
                demander(w);
            }
        }
        if (!passage.encore)
            break;
    }
    passage.enCours = false;
}

bool ColonneDeRangees::event(QEvent* e) {
    // Une rangée dont la taille voulue change (updateGeometry) : la relire.
    if (e->type() == QEvent::LayoutRequest) {
        for (Place& p : places_)
            p.largeur = -1;
        poser();
        return true;
    }
    return QWidget::event(e);
}

void ColonneDeRangees::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    poser();
}

void ColonneDeRangees::paintEvent(QPaintEvent* e) {
    if (!filets_)
        return;
    QPainter p(this);
    const QScreen* ecran = QGuiApplication::primaryScreen();
    const double epaisseur = 1 / (ecran ? ecran->devicePixelRatio() : 2);
    const QColor couleur = Theme::couleur(&Palette::separateur, this);
    bool premier = true;
    for (const Place& pl : places_) {
        if (!pl.montree)
            continue;
        if (!premier) {
            const int y = pl.rangee->y() - hauteurDeFilet;
            if (y + hauteurDeFilet >= e->rect().top() && y <= e->rect().bottom())
                p.fillRect(QRectF(0, y, width(), epaisseur), couleur);
        }
        premier = false;
    }
}
