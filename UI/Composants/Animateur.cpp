#include "Animateur.h"

#include <QtCore/QCoreApplication>

#include <algorithm>

void Echeances::liberer(std::unique_ptr<Plateforme::Echeance>& e) {
    if (!e)
        return;
    std::shared_ptr<Plateforme::Echeance> garde(e.release());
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
    if (cible == cible_ && (pas_ || valeur_ == cible))
        return;
    cible_ = cible;
    depart_ = valeur_;
    duree_ = ms;
    courbe_ = courbe;
    debut_ = Plateforme::Horloge::courante().monotoneMs();
    pas_ = Plateforme::Horloge::courante().programmer(16, this, [this] { avancer(); });
}

void Animateur::avancer() {
    Echeances::liberer(pas_);
    const double t = std::clamp(double(Plateforme::Horloge::courante().monotoneMs() - debut_) / duree_, 0.0, 1.0);
    const double e = courbe_ == Courbe::lineaire ? t
                     : courbe_ == Courbe::sortie ? 1 - (1 - t) * (1 - t)  // ralentit à l'arrivée
                     : t < 0.5                   ? 2 * t * t
                                                 : 1 - 2 * (1 - t) * (1 - t);
    valeur_ = depart_ + (cible_ - depart_) * e;
    if (t >= 1) {
        valeur_ = cible_;
    } else {
        pas_ = Plateforme::Horloge::courante().programmer(16, this, [this] { avancer(); });
    }
    emit change(valeur_);
}
