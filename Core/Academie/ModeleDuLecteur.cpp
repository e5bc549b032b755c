#include "Core/Academie/ModeleDuLecteur.h"

#include "Core/API/API.h"
#include "Core/Apparence/Toasts.h"
#include "Core/Issue.h"

#include <cmath>

namespace {

// L'envoi d'un relevé. Il appartient au client du service, pas au modèle :
// celui d'une page qui se ferme part quand même ; sa réponse n'est posée que
// si le modèle est encore là.
QCoro::Task<> televerser(QPointer<API> api, QString videoId, CorpsLectureAcademie corps,
                         std::function<void(const Issue<VueProgressionAcademie>&)> fin) {
    if (!api)
        co_return;
    const auto reponse = co_await essayer(api->envoyerLectureDAcademie(api.data(), videoId, std::move(corps)));
    fin(reponse);
}

// Retire du relevé les plages closes qu'un envoi portait, et elles seules :
// un envoi forcé parti entre-temps a pu en retirer une partie déjà.
void acquitterLesPlages(ReleveDeLecture& releve, const QList<PlageDeLecture>& portees) {
    for (const PlageDeLecture& p : portees) {
        const qsizetype i = releve.closes.indexOf(p);
        if (i >= 0)
            releve.closes.removeAt(i);
    }
}

}  // namespace

ModeleDuLecteur::ModeleDuLecteur(QObject* parent)
    : QObject(parent), dernierEnvoi_(Plateforme::Horloge::courante().monotoneMs()) {}

ModeleDuLecteur::~ModeleDuLecteur() {
    tic_.reset();
    if (lecteur_)
        lecteur_->disconnect(this);
}

void ModeleDuLecteur::definirADemarre(bool oui) {
    if (aDemarre_ == oui || !oui)
        return;
    aDemarre_ = true;
    emit aDemarreChange();
}

QCoro::Task<> ModeleDuLecteur::charger(QString videoId, API* api) {
    if (lecteur_ || etat_.valeur())
        co_return;
    videoId_ = videoId;
    api_ = api;
    if (!api)
        co_return;
    QPointer<ModeleDuLecteur> moi(this);
    auto lu = co_await essayer(api->videoDAcademie(this, videoId));
    if (!moi || lu.annulee())
        co_return;
    if (!lu) {
        etat_ = Chargement<VueVideoAcademie>::echec(lu.texte().value_or(QString()));
        emit etatChange();
        co_return;
    }
    // Une seconde lecture arrivée pendant celle-ci a déjà tout posé.
    if (lecteur_ || etat_.valeur())
        co_return;
    const VueVideoAcademie v = *lu;
    etat_ = Chargement<VueVideoAcademie>::pret(v);
    cadenceS_ = v.cadenceS;
    emit etatChange();
    if (v.lecture)
        if (const auto adresse = Academie::adresseDeLecture(*v.lecture, API::baseConnue()))
            preparer(*adresse, v.positionS);
}

void ModeleDuLecteur::preparer(const QUrl& adresse, double positionS) {
    if (lecteur_)
        return;
    lecteur_ = Plateforme::LecteursVideo::creer(adresse);
    if (!lecteur_)
        return;
    quittee_ = false;
    positionDeDepart_ = positionS;
    Plateforme::LecteurVideo* l = lecteur_.get();
    connect(l, &Plateforme::LecteurVideo::pret, this, [this] {
        if (placee_)
            return;
        placee_ = true;
        if (positionDeDepart_ > 0)
            lecteur_->chercher(positionDeDepart_);
    });
    connect(l, &Plateforme::LecteurVideo::lectureChangee, this, [this](bool joue) {
        if (joue) {
            definirADemarre(true);
            echantillonner(true);
            return;
        }
        echantillonner(false);
        envoyer(false, false, true);
    });
    connect(l, &Plateforme::LecteurVideo::fin, this, [this] {
        echantillonner(false, dureeConnue().value_or(positionCourante()));
        envoyer(false, false, true);
    });
    programmerLeTic();
    emit lecteurChange();
}

void ModeleDuLecteur::programmerLeTic() {
    tic_ = Plateforme::Horloge::courante().programmer(periodeDuTic, this, [this] {
        tic();
        programmerLeTic();
    });
}

void ModeleDuLecteur::tic() {
    if (!lecteur_)
        return;
    echantillonner(joue());
    if (double(Plateforme::Horloge::courante().monotoneMs() - dernierEnvoi_) >= cadenceS_ * 1000.0)
        envoyer(false, false, true);
}

double ModeleDuLecteur::positionCourante() const {
    if (!lecteur_)
        return 0;
    const double p = lecteur_->position();
    return std::isfinite(p) ? p : 0;
}

std::optional<double> ModeleDuLecteur::dureeConnue() const {
    if (!lecteur_)
        return std::nullopt;
    const auto d = lecteur_->duree();
    if (!d || !std::isfinite(*d) || *d <= 0)
        return std::nullopt;
    return d;
}

bool ModeleDuLecteur::joue() const {
    return lecteur_ && lecteur_->joue();
}

void ModeleDuLecteur::echantillonner(bool joue, std::optional<double> position) {
    releve_ = AcademieLecture::echantillon(releve_, position.value_or(positionCourante()), joue);
}

void ModeleDuLecteur::envoyer(bool declaration, bool forcer, bool poserLaReponse) {
    if (!api_)
        return;
    const std::optional<double> duree = dureeConnue();
    const double position = positionCourante();
    const QList<PlageDeLecture> plages = AcademieLecture::plages(releve_);
    if (plages.isEmpty() && !declaration)
        return;
    if (enVol_ && !forcer)
        return;
    CorpsLectureAcademie corps;
    corps.plages = plages;
    corps.position = std::max(0.0, position);
    corps.duree = duree;
    if (declaration)
        corps.declaration = true;
    enVol_ = true;
    dernierEnvoi_ = Plateforme::Horloge::courante().monotoneMs();
    const QList<PlageDeLecture> portees = releve_.closes;
    QPointer<ModeleDuLecteur> moi(this);
    lancerEnFond(televerser(api_, videoId_, std::move(corps),
                            [moi, portees, declaration, poserLaReponse](const Issue<VueProgressionAcademie>& r) {
                                if (moi) {
                                    moi->enVol_ = false;
                                    if (r) {
                                        acquitterLesPlages(moi->releve_, portees);
                                        if (poserLaReponse)
                                            moi->poser(*r);
                                    }
                                }
                                if (!r && declaration && !r.annulee())
                                    Toasts::partage().poserErreur(r.texte());
                            }));
}

void ModeleDuLecteur::envoyerMaintenant() {
    if (!lecteur_ || quittee_)
        return;
    echantillonner(joue());
    envoyer(false, true, true);
}

void ModeleDuLecteur::declarerVue() {
    echantillonner(joue());
    envoyer(true, true, true);
}

void ModeleDuLecteur::quitter() {
    if (!lecteur_ || quittee_)
        return;
    quittee_ = true;
    echantillonner(false);
    envoyer(false, true, false);
    lecteur_->pause();
}

void ModeleDuLecteur::poser(const VueProgressionAcademie& reponse) {
    const VueVideoAcademie* v = etat_.valeur();
    if (!v)
        return;
    VueVideoAcademie nouvelle = *v;
    nouvelle.poser(reponse);
    etat_ = Chargement<VueVideoAcademie>::pret(std::move(nouvelle));
    emit etatChange();
    if (reponse.phrase && !reponse.phrase->isEmpty()) {
        Toasts::Message m;
        m.texte = *reponse.phrase;
        m.nature = Toasts::Nature::succes;
        Toasts::partage().poser(std::move(m));
    }
}
