/*
 * Watches a host widget through an event filter and turns a drag of addresses into a covering drop
 * zone, then into a call to the add callback. On entry the drag is accepted, and the zone appears
 * if a local file is among the addresses. Leaving or dropping hides it, and the drop hands over
 * the whole list, remote addresses included.
 */
#include "UI/Composeur/DepotDePieces.h"

#include "UI/Composeur/ZoneDeDepot.h"

#include <QtCore/QMimeData>
#include <QtGui/QDragEnterEvent>
#include <QtGui/QDropEvent>
#include <QtWidgets/QWidget>

#include <algorithm>

DepotDePieces::DepotDePieces(QWidget* hote, Ajouter ajouter, Precision precision)
    : QObject(hote), hote_(hote), ajouter_(std::move(ajouter)), precision_(std::move(precision)) {
    zone_ = new ZoneDeDepot(hote);
    hote->setAcceptDrops(true);
    hote->installEventFilter(this);
}

DepotDePieces::~DepotDePieces() {
    // The zone is also a child of the host, which may have destroyed it first; the QPointer is
    // then null and the delete does nothing.
    delete zone_.data();
}

bool DepotDePieces::unFichierEstTraine(const QMimeData* donnees) {
    if (!donnees || !donnees->hasUrls())
        return false;
    const QList<QUrl> adresses = donnees->urls();
    return std::any_of(adresses.begin(), adresses.end(), [](const QUrl& u) { return u.isLocalFile(); });
}

void DepotDePieces::montrer(bool montree) {
    if (montree) {
        zone_->definirPrecision(precision_ ? precision_() : std::nullopt);
        zone_->setGeometry(hote_->rect());
        zone_->raise();
    }
    zone_->setVisible(montree);
}

bool DepotDePieces::eventFilter(QObject* objet, QEvent* evenement) {
    if (objet != hote_ || !zone_)
        return false;
    switch (evenement->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* e = static_cast<QDragMoveEvent*>(evenement);
        if (!e->mimeData() || !e->mimeData()->hasUrls()) {
            e->ignore();
            return true;
        }
        e->acceptProposedAction();
        // The local file test runs on entry; later moves renew the acceptance and leave the zone
        // as it is.
        if (evenement->type() == QEvent::DragEnter)
            montrer(unFichierEstTraine(e->mimeData()));
        return true;
    }
    case QEvent::DragLeave:
        montrer(false);
        return true;
    case QEvent::Drop: {
        auto* e = static_cast<QDropEvent*>(evenement);
        montrer(false);
        const QList<QUrl> adresses = e->mimeData() ? e->mimeData()->urls() : QList<QUrl>{};
        if (adresses.isEmpty()) {
            e->ignore();
            return true;
        }
        e->acceptProposedAction();
        if (ajouter_)
            ajouter_(adresses);
        return true;
    }
    case QEvent::Resize:
        // Keeps the zone covering a host resized mid-drag; returning false lets the host handle
        // its own resize.
        if (zone_->isVisible())
            zone_->setGeometry(hote_->rect());
        return false;
    default:
        return false;
    }
}
