#include "DefilementCentre.h"

#include "UI/Theme.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtWidgets/QDialog>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

void preparerDefilement(QScrollArea* zone) {
    zone->setFrameShape(QFrame::NoFrame);
    // La molette et les touches de ce qu'elle contient la font défiler : elle n'est pas un arrêt du clavier.
    zone->setFocusPolicy(Qt::NoFocus);
    zone->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    zone->setWidgetResizable(true);
    zone->viewport()->setAutoFillBackground(false);
    // Le fil discret plutôt que la barre du système, qui reste claire en sombre.
    Theme::poserFilDeDefilement(zone->verticalScrollBar());
}

DefilementCentre::DefilementCentre(QWidget* contenu, QWidget* parent) : QScrollArea(parent), contenu_(contenu) {
    preparerDefilement(this);
    // Le porteur prend toute la largeur et au moins la hauteur de la zone ;
    // ses ressorts centrent un contenu court.
    auto* porteur = new QWidget;
    porteur->setAutoFillBackground(false);
    auto* pile = new QVBoxLayout(porteur);
    pile->setContentsMargins(0, 0, 0, 0);
    pile->addStretch(1);
    pile->addWidget(contenu);
    pile->addStretch(1);
    setWidget(porteur);
    porteur->setAutoFillBackground(false);
}

bool DefilementCentre::defile() const {
    return verticalScrollBar()->maximum() > 0;
}

DefilementAuContenu::DefilementAuContenu(std::function<bool(const QWidget*)> auContenu, QWidget* parent)
    : QScrollArea(parent), auContenu_(std::move(auContenu)) {
    verticalScrollBar()->installEventFilter(this);
}

int DefilementAuContenu::heightForWidth(int largeur) const {
    const QWidget* w = widget();
    if (!w)
        return 0;
    // La barre montrée prend sa largeur au contenu, qui s'en allonge : la hauteur
    // voulue le compte, la barre s'en va, et le contenu tient sans elle.
    if (verticalScrollBar()->isVisible())
        largeur -= verticalScrollBar()->width();
    return w->hasHeightForWidth() ? w->heightForWidth(largeur) : w->sizeHint().height();
}

bool DefilementAuContenu::eventFilter(QObject* o, QEvent* e) {
    const bool contenu = o == widget() && e->type() == QEvent::LayoutRequest;
    const bool barre = o == verticalScrollBar() && (e->type() == QEvent::Show || e->type() == QEvent::Hide);
    if ((contenu || barre) && hasHeightForWidth()) {
        updateGeometry();
        for (QWidget* w = parentWidget(); w; w = w->isWindow() ? nullptr : w->parentWidget())
            QCoreApplication::postEvent(w, new QEvent(QEvent::LayoutRequest));
    }
    return QScrollArea::eventFilter(o, e);
}

MesureDeTaille::MesureDeTaille(QWidget* vue, Sens sens, std::function<double()> lire,
                               std::function<void(double)> ecrire)
    : QObject(vue), vue_(vue), sens_(sens), lire_(std::move(lire)), ecrire_(std::move(ecrire)) {
    vue->installEventFilter(this);
    mesurer();
}

bool MesureDeTaille::eventFilter(QObject* objet, QEvent* e) {
    if (objet == vue_ && (e->type() == QEvent::Resize || e->type() == QEvent::Show))
        mesurer();
    return false;
}

void MesureDeTaille::mesurer() {
    const double m = sens_ == Sens::largeur ? vue_->width() : vue_->height();
    if (aEcrire(lire_(), m))
        ecrire_(m);
}

QDialog* PleinEcran::presenter(QWidget* parent, QWidget* contenu) {
    auto* feuille = new QDialog(parent);
    feuille->setAttribute(Qt::WA_DeleteOnClose);
    feuille->setMinimumSize(640, 480);
    feuille->setModal(true);
    auto* pile = new QVBoxLayout(feuille);
    pile->setContentsMargins(0, 0, 0, 0);
    pile->addWidget(contenu);
    feuille->show();
    return feuille;
}
