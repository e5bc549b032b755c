/*
 * Hosts a page widget it does not own and ties it to the scroll area found around it. Scrolling,
 * resizing and reparenting schedule one grouped report, sent on a later turn of the event loop,
 * which tells the callbacks what part of the page can be seen. In the other direction, ranges the
 * page asks for become scroll bar moves, either direct or as a timed glide. Event filters on the
 * page and its descendants hand vertical wheel events to the scroll area.
 */
#include "UI/Editeur/VueEditeurWeb.h"

#include "Plateforme/Horloge.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTimer>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

namespace {

// Arrondi à l'entier le plus proche, les moitiés loin de zéro.
double arrondi(double x) {
    return std::round(x);
}

}  // namespace

VueEditeurWeb::VueEditeurWeb(QWidget* parent) : QWidget(parent) {
    auto* pile = new QVBoxLayout(this);
    pile->setContentsMargins(0, 0, 0, 0);
    pile->setSpacing(0);
}

VueEditeurWeb::~VueEditeurWeb() {
    // Le widget de la page appartient à sa vue web : il ne part pas avec nous.
    liberer();
}

void VueEditeurWeb::heberger(QWidget* page) {
    // Hosting the same page again changes nothing; passing null just releases the current one.
    if (page == page_)
        return;
    liberer();
    page_ = page;
    if (!page)
        return;
    layout()->addWidget(page);
    surveiller(page);
    // Le focus donné à la vue va à la page (puis à la surface du moteur) : sinon les touches tombent ici.
    setFocusProxy(page);
    page->show();
}

// Undoes what heberger set up and returns the page, or null if there was none or it has been
// destroyed meanwhile. The page comes back without a parent, so this view no longer deletes it as
// a child.
QWidget* VueEditeurWeb::liberer() {
    QWidget* page = page_;
    page_ = nullptr;
    if (page) {
        setFocusProxy(nullptr);
        layout()->removeWidget(page);
        page->removeEventFilter(this);
        for (auto* enfant : page->findChildren<QWidget*>())
            enfant->removeEventFilter(this);
        // The page may have been given another parent since; in that case it is left there.
        if (page->parentWidget() == this)
            page->setParent(nullptr);
    }
    return page;
}

// La molette arrive au widget le plus profond de la page (celui du moteur,
// fait après coup) : chacun est surveillé.
void VueEditeurWeb::surveiller(QObject* objet) {
    objet->installEventFilter(this);
    for (auto* enfant : objet->findChildren<QWidget*>())
        enfant->installEventFilter(this);
}

bool VueEditeurWeb::eventFilter(QObject* objet, QEvent* e) {
    // Widgets added later are watched along with their own descendants. Installing the same filter
    // twice on an object does not double it, so overlaps are harmless.
    if (e->type() == QEvent::ChildAdded) {
        if (auto* enfant = qobject_cast<QWidget*>(static_cast<QChildEvent*>(e)->child()))
            surveiller(enfant);
    } else if (e->type() == QEvent::Wheel && page_ &&
               (objet == page_.data() || page_->isAncestorOf(qobject_cast<QWidget*>(objet)))) {
        // True swallows the event before the page sees it. The viewport carries this filter too,
        // but it is not inside the page, so the copy sent to it does not come back through here.
        return passerLaMolette(static_cast<QWheelEvent*>(e));
    } else if (e->type() == QEvent::Resize && decoupe_ && objet == decoupe_->viewport()) {
        prevoirUnRapport();
    }
    return QWidget::eventFilter(objet, e);
}

bool VueEditeurWeb::event(QEvent* e) {
    const bool traite = QWidget::event(e);
    // ParentChange reports only this view's own parent. A change higher up is picked up at the
    // next Show.
    if (e->type() == QEvent::ParentChange || e->type() == QEvent::Show)
        chercherLaDecoupe();
    return traite;
}

void VueEditeurWeb::chercherLaDecoupe() {
    QScrollArea* trouvee = nullptr;
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        auto* zone = qobject_cast<QScrollArea*>(w);
        // The nearest area counts only if this view lies inside its content, not merely somewhere
        // under the area.
        if (zone && zone->widget() && zone->widget()->isAncestorOf(this)) {
            trouvee = zone;
            break;
        }
    }
    // Stopping here when the area is the same keeps the connections below from piling up.
    if (trouvee == decoupe_)
        return;
    for (const auto& l : std::exchange(liens_, {}))
        disconnect(l);
    if (decoupe_)
        decoupe_->viewport()->removeEventFilter(this);
    decoupe_ = trouvee;
    if (trouvee) {
        const auto defile = [this] { prevoirUnRapport(); };
        liens_.append(connect(trouvee->verticalScrollBar(), &QScrollBar::valueChanged, this, defile));
        liens_.append(connect(trouvee->horizontalScrollBar(), &QScrollBar::valueChanged, this, defile));
        // The range can change while the value does not, for instance when the content grows, and
        // that alone can alter the "at the bottom" answer.
        liens_.append(connect(trouvee->verticalScrollBar(), &QScrollBar::rangeChanged, this, defile));
        trouvee->viewport()->installEventFilter(this);
    }
    prevoirUnRapport();
}

void VueEditeurWeb::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // La mise en page de la page a pu déplacer la plage demandée à l'instant.
    if (enAttente_ && Plateforme::Horloge::courante().monotoneMs() - enAttente_->quand < remontrerPendantMs) {
        // The request is copied because a newer one may replace it before the queued call runs.
        // Calling appliquer rather than montrer keeps the original time: a request made at 5000 ms
        // is replayed for a resize at 5999 ms, not at 6000 ms.
        const Demande d = *enAttente_;
        QPointer<VueEditeurWeb> moi(this);
        QTimer::singleShot(0, this, [moi, d] {
            if (moi)
                moi->appliquer(d.haut, d.bas, d.enTete);
        });
    }
    prevoirUnRapport();
}

void VueEditeurWeb::prevoirUnRapport() {
    // Without surVisible nothing is scheduled, even if surZone is set.
    if (!surVisible || envoiPrevu_)
        return;
    envoiPrevu_ = true;
    QTimer::singleShot(0, this, [this] {
        // Lowered before the report, so a change caused by the callbacks can schedule another one.
        envoiPrevu_ = false;
        rapporter();
    });
}

void VueEditeurWeb::rapporter() {
    if (surZone && decoupe_ && decoupe_->widget()) {
        const QScrollBar* barre = decoupe_->verticalScrollBar();
        const double y = mapFrom(decoupe_->viewport(), QPoint(0, 0)).y();
        const double decalage = barre->value();
        // With the view 200 points down the content and the area scrolled by 500, y is 300; before
        // any scrolling it is -200. An area with nothing to scroll reports both "not scrolled" and
        // "at the bottom".
        surZone(arrondi(y), decalage > 0.5, barre->maximum() - decalage <= 2);
    }
    if (!surVisible)
        return;
    // Ce qui reste de la vue une fois coupée par chacun de ses parents.
    QRect vue = rect();
    for (QWidget* w = parentWidget(); w && !vue.isEmpty(); w = w->parentWidget()) {
        // Each parent's rectangle is brought into this view's coordinates and intersected. A view
        // 2000 points high, in a viewport of 600 whose top lies at 500 in the view, keeps 500 to
        // 1100.
        vue &= QRect(mapFrom(w, QPoint(0, 0)), w->size());
        if (w->isWindow())
            break;
    }
    if (vue.isEmpty())
        return;
    // QRect::bottom() would give top + height - 1, here 1099 instead of 1100.
    surVisible(arrondi(vue.top()), arrondi(vue.top() + vue.height()));
}

void VueEditeurWeb::montrer(double haut, double bas, bool enTete) {
    enAttente_ = Demande{haut, bas, enTete, Plateforme::Horloge::courante().monotoneMs()};
    appliquer(haut, bas, enTete);
}

void VueEditeurWeb::appliquer(double haut, double bas, bool enTete) {
    if (!decoupe_ || !decoupe_->widget())
        return;
    double dessus = 0, dessous = 0;
    if (enTete) {
        dessus = haut - 16;
        if (defilerDoucement(dessus))
            return;
        dessous = dessus + decoupe_->viewport()->height();
    } else {
        // Leaves 24 points above the range and 96 below: a range of 100 to 140 becomes 76 to 236.
        dessus = haut - 24;
        dessous = bas + 96;
    }
    // Keeps the range at least one point high, even if bas lies well above haut.
    dessous = std::max(dessous, dessus + 1);
    // Le moins de défilement qui met la plage en vue.
    QWidget* document = decoupe_->widget();
    const int haute = mapTo(document, QPoint(0, int(std::floor(dessus)))).y();
    const int basse = mapTo(document, QPoint(0, int(std::ceil(dessous)))).y();
    const QScrollBar* barre = decoupe_->verticalScrollBar();
    const int vu = barre->value(), hauteurVue = decoupe_->viewport()->height();
    // No move if the range already fits. With the bar at 0 and a view of 600, a range of 700 to
    // 900 scrolls to 300. A range of 700 to 1500 is too tall, so min picks 700 and its top wins
    // over its bottom.
    if (haute < vu)
        defilerVers(haute);
    else if (basse > vu + hauteurVue)
        defilerVers(std::min(haute, basse - hauteurVue));
}

// Un pas du défilement doux, sur l'horloge du programme ; le dernier pose la cible.
void VueEditeurWeb::glisser() {
    if (!glisse_ || !decoupe_)
        return;
    const Glisse g = *glisse_;
    const double t =
        std::min(1.0, double(Plateforme::Horloge::courante().monotoneMs() - g.debut) / double(dureeDuDefilementMs));
    // Speeds up, then slows down: from 0 to 400, the bar is at 50 after 75 ms, 200 after 150 ms
    // and 350 after 225 ms.
    const double lisse = t < 0.5 ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2) / 2;
    decoupe_->verticalScrollBar()->setValue(int(std::lround(g.depart + (g.cible - g.depart) * lisse)));
    if (t >= 1) {
        glisse_.reset();
        return;
    }
    // Le dernier pas tombe à la fin de la durée.
    const qint64 reste = g.debut + dureeDuDefilementMs - Plateforme::Horloge::courante().monotoneMs();
    pasSuivant_ =
        Plateforme::Horloge::courante().programmer(std::min(pasDuDefilementMs, reste), this, [this] { glisser(); });
}

void VueEditeurWeb::defilerVers(int valeur) {
    // A direct move ends any glide in progress; otherwise its next step would pull the bar back
    // towards the old target.
    pasSuivant_.reset();
    glisse_.reset();
    if (decoupe_)
        decoupe_->verticalScrollBar()->setValue(valeur);
}

bool VueEditeurWeb::defilerDoucement(double y) {
    if (!decoupe_ || !decoupe_->widget())
        return false;
    QScrollBar* barre = decoupe_->verticalScrollBar();
    const int depart = barre->value();
    const int dansLaVue = mapTo(decoupe_->viewport(), QPoint(0, int(std::lround(y)))).y();
    // The current value plus the offset inside the viewport gives the scroll value that puts y at
    // the top. From 200, a point seen at 350 gives 550, cut to the maximum if the bar ends at 500.
    // A running glide is replaced and the new one starts from where the bar is now.
    const int cible = std::clamp(depart + dansLaVue, 0, std::max(0, barre->maximum()));
    glisse_ = Glisse{depart, cible, Plateforme::Horloge::courante().monotoneMs()};
    pasSuivant_ = Plateforme::Horloge::courante().programmer(pasDuDefilementMs, this, [this] { glisser(); });
    return true;
}

bool VueEditeurWeb::passerLaMolette(QWheelEvent* e) {
    QPoint delta = e->angleDelta();
    if (delta.isNull())
        delta = e->pixelDelta();
    // The page keeps the event when a menu is open or when the movement is mostly horizontal;
    // equal amounts on both axes go to the area.
    if (!surVisible || menuOuvert || std::abs(delta.y()) < std::abs(delta.x()) || !decoupe_)
        return false;
    QWidget* cible = decoupe_->viewport();
    // The local position is recomputed for the viewport, while the global one is kept. sendEvent
    // delivers at once, so the copy can live on the stack.
    QWheelEvent copie(cible->mapFromGlobal(e->globalPosition()), e->globalPosition(), e->pixelDelta(), e->angleDelta(),
                      e->buttons(), e->modifiers(), e->phase(), e->inverted(), e->source());
    QCoreApplication::sendEvent(cible, &copie);
    e->accept();
    return true;
}

void VueEditeurWeb::wheelEvent(QWheelEvent* e) {
    passerLaMolette(e);
    // Sinon la page la garde : elle ne remonte pas à la zone.
    e->accept();
}
