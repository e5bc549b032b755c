#include "IconeDeZone.h"

#include <QtWidgets/QMenu>
#include <QtWidgets/QSystemTrayIcon>

namespace Plateforme {

IconeDeZoneQt::IconeDeZoneQt(QObject* parent) : IconeDeZone(parent) {}

IconeDeZoneQt::~IconeDeZoneQt() = default;

bool IconeDeZoneQt::hoteDisponible() const {
    return QSystemTrayIcon::isSystemTrayAvailable();
}

bool IconeDeZoneQt::montrer(const QIcon& icone, const QString& infobulle, QMenu* menu) {
    if (!hoteDisponible())
        return false;
    if (!icone_) {
        icone_ = std::make_unique<QSystemTrayIcon>();
        connect(icone_.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason raison) {
            if (raison == QSystemTrayIcon::Trigger || raison == QSystemTrayIcon::DoubleClick)
                emit activee();
        });
    }
    icone_->setIcon(icone);
    icone_->setToolTip(infobulle);
    icone_->setContextMenu(menu);
    icone_->show();
    return true;
}

void IconeDeZoneQt::cacher() {
    if (icone_)
        icone_->hide();
}

bool IconeDeZoneQt::visible() const {
    return icone_ && icone_->isVisible();
}

bool IconeDeZoneDouble::montrer(const QIcon& i, const QString& texte, QMenu* m) {
    if (!hote)
        return false;
    menu = m;
    icone = i;
    infobulle = texte;
    visible_ = true;
    return true;
}

}  // namespace Plateforme
