/*
 * Moves a number toward a target in 16 ms steps of the program's clock, and uses that to slide a
 * widget's maximum height. `viser` records start, target, duration and curve, then schedules one
 * step; `avancer` works out the value from the time elapsed and schedules the next step until the
 * duration is used up. The step held in `pas_` doubles as the sign that a movement is running.
 */
#include "Animateur.h"

#include "UI/Theme.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <cmath>

void Echeances::liberer(std::unique_ptr<Plateforme::Echeance>& e) {
    if (!e)
        return;
    std::shared_ptr<Plateforme::Echeance> garde(e.release());
    // The posted call carries its own copy of the pointer, so the deadline outlives this function
    // and dies when the event loop discards the call. With no application, it is destroyed on
    // return.
    if (auto* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            app, [garde] {}, Qt::QueuedConnection);
}

Animateur::Animateur(double valeur, QObject* parent) : QObject(parent), valeur_(valeur), cible_(valeur) {}

void Animateur::viser(double cible, int ms, Courbe courbe) {
    if (ms <= 0) {
        cible_ = cible;
        pas_.reset();
        if (valeur_ != cible) {
            valeur_ = cible;
            emit change(valeur_);
        }
        return;
    }
    // Asking again for the target already pursued or reached changes nothing: the running movement
    // keeps its own duration and curve.
    if (cible == cible_ && (pas_ || valeur_ == cible))
        return;
    cible_ = cible;
    // Starting from the present value means a change of target midway causes no jump.
    depart_ = valeur_;
    duree_ = ms;
    courbe_ = courbe;
    debut_ = Plateforme::Horloge::courante().monotoneMs();
    pas_ = Plateforme::Horloge::courante().programmer(16, this, [this] { avancer(); });
}

void Animateur::avancer() {
    Echeances::liberer(pas_);
    // Example: 55 ms into 220 gives t = 0.25, and the `sortie` curve turns it into 1 - 0.75 * 0.75
    // = 0.4375. A late step clamps to 1.
    const double t = std::clamp(double(Plateforme::Horloge::courante().monotoneMs() - debut_) / duree_, 0.0, 1.0);
    const double e = courbe_ == Courbe::lineaire ? t
                     : courbe_ == Courbe::sortie ? 1 - (1 - t) * (1 - t)  // ralentit à l'arrivée
                     : t < 0.5                   ? 2 * t * t
                                                 : 1 - 2 * (1 - t) * (1 - t);
    valeur_ = depart_ + (cible_ - depart_) * e;
    if (t >= 1) {
        // Lands exactly on the target, free of rounding. `pas_` stays empty, so `enMouvement` is
        // already false when `change` goes out below.
        valeur_ = cible_;
    } else {
        pas_ = Plateforme::Horloge::courante().programmer(16, this, [this] { avancer(); });
    }
    emit change(valeur_);
}

namespace {
const QString nomDuRepli = QStringLiteral("quorel.repli");
}  // namespace

void animerHauteurMax(QWidget* vue, int arrivee, int finale, int ms) {
    // Destroying the previous animator also drops its pending step, which would otherwise keep
    // writing its own heights.
    delete vue->findChild<Animateur*>(nomDuRepli, Qt::FindDirectChildrenOnly);
    if (Theme::mouvementReduit() || !vue->isVisible() || ms <= 0) {
        vue->setMaximumHeight(finale);
        return;
    }
    // La hauteur présente tenue d'abord : la mise en page n'y saute pas avant le premier pas.
    vue->setMaximumHeight(vue->height());
    auto* a = new Animateur(vue->height(), vue);
    a->setObjectName(nomDuRepli);
    QObject::connect(a, &Animateur::change, vue, [a, vue, finale](double h) {
        if (a->enMouvement()) {
            vue->setMaximumHeight(int(std::lround(h)));
            return;
        }
        vue->setMaximumHeight(finale);
        // Deferred, because this lambda runs inside the animator's own signal.
        a->deleteLater();
    });
    a->viser(std::max(arrivee, 0), ms, Animateur::Courbe::sortie);
}
