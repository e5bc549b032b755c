/*
 * Records each call made through a link and holds its continuation until repondre releases it by
 * method name. Links and service share one Etat, so a link that outlives the service can still
 * record calls. A flag per link, shared with its pending calls, tells repondre whether that link
 * still exists.
 */
#include "Plateforme/QuiParle/LienLecteur.h"

#include <QtCore/QPointer>

namespace Plateforme {

struct ServiceDeLectureEnMemoire::Etat {
    struct EnAttente {
        Appel appel;
        LienLecteur::Fin fin;
        std::shared_ptr<bool> vivant;
    };
    QList<Appel> appels;
    QList<EnAttente> attente;
    int crees = 0;
    int ouverts = 0;
};

namespace {

class LienEnMemoire final : public LienLecteur {
public:
    LienEnMemoire(std::shared_ptr<ServiceDeLectureEnMemoire::Etat> etat, int numero)
        : etat_(std::move(etat)), numero_(numero) {
        ++etat_->ouverts;
    }
    ~LienEnMemoire() override {
        *vivant_ = false;
        --etat_->ouverts;
    }
    void appeler(const QString& methode, const QVariantList& arguments, Fin fin) override {
        ServiceDeLectureEnMemoire::Appel a{methode, arguments, numero_};
        etat_->appels.append(a);
        etat_->attente.append({a, std::move(fin), vivant_});
    }

private:
    std::shared_ptr<ServiceDeLectureEnMemoire::Etat> etat_;
    int numero_;
    std::shared_ptr<bool> vivant_ = std::make_shared<bool>(true);
};

}  // namespace

ServiceDeLectureEnMemoire::ServiceDeLectureEnMemoire() : etat_(std::make_shared<Etat>()) {}
ServiceDeLectureEnMemoire::~ServiceDeLectureEnMemoire() = default;

std::unique_ptr<LienLecteur> ServiceDeLectureEnMemoire::ouvrir() {
    return std::make_unique<LienEnMemoire>(etat_, ++etat_->crees);
}

QList<ServiceDeLectureEnMemoire::Appel> ServiceDeLectureEnMemoire::appels() const {
    return etat_->appels;
}

int ServiceDeLectureEnMemoire::liensOuverts() const {
    return etat_->ouverts;
}

int ServiceDeLectureEnMemoire::liensCrees() const {
    return etat_->crees;
}

// Calls of a destroyed link still count until repondre takes them out.
int ServiceDeLectureEnMemoire::enAttente() const {
    return int(etat_->attente.size());
}

bool ServiceDeLectureEnMemoire::repondre(const QString& methode, LienLecteur::Reponse reponse) {
    for (qsizetype i = 0; i < etat_->attente.size(); ++i) {
        if (etat_->attente[i].appel.methode != methode)
            continue;
        // Taken out before fin runs: fin may make a new call or answer another, which changes the
        // list.
        auto a = etat_->attente.takeAt(i);
        // With the link gone the call is consumed without running fin, and the result is still
        // true.
        if (*a.vivant && a.fin)
            a.fin(std::move(reponse));
        return true;
    }
    return false;
}

}  // namespace Plateforme
