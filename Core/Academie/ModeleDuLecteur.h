#pragma once
// Le modèle de la page d'une vidéo de l'académie : la vidéo servie, son
// lecteur, et ce que l'utilisateur en regarde vraiment, remis au service en
// plages de secondes à la cadence qu'il demande et à chaque pause naturelle
// (pause, fin, fenêtre qui passe à l'arrière, page qui se ferme, « vue »).
// Le service décide de ce qui est vu ; sa réponse change l'état de la page.

#include "Core/Chargement.h"
#include "Core/Modeles/VuesServies/ReleveDeLecture.h"
#include "Core/Modeles/VuesServies/VueAcademie.h"
#include "Plateforme/Horloge.h"
#include "Plateforme/Video/LecteurVideo.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class API;

class ModeleDuLecteur final : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 periodeDuTic = 1000;

    explicit ModeleDuLecteur(QObject* parent = nullptr);
    ~ModeleDuLecteur() override;

    const Chargement<VueVideoAcademie>& etat() const { return etat_; }
    Plateforme::LecteurVideo* lecteur() const { return lecteur_.get(); }
    bool aDemarre() const { return aDemarre_; }
    void definirADemarre(bool oui);
    bool quittee() const { return quittee_; }
    void definirQuittee(bool oui) { quittee_ = oui; }
    const ReleveDeLecture& releve() const { return releve_; }
    bool enVol() const { return enVol_; }
    double cadenceS() const { return cadenceS_; }

    // Lit la page de la vidéo une fois et prépare son lecteur.
    QCoro::Task<> charger(QString videoId, API* api);
    void preparer(const QUrl& adresse, double positionS);
    // Une observation : la position donnée, ou celle du lecteur.
    void echantillonner(bool joue, std::optional<double> position = std::nullopt);
    void envoyer(bool declaration, bool forcer, bool poser);
    // La fenêtre passe à l'arrière.
    void envoyerMaintenant();
    // « J'ai vu cette vidéo ».
    void declarerVue();
    // La page se ferme : dernier envoi, réponse non posée, puis pause.
    void quitter();
    void poser(const VueProgressionAcademie& reponse);
    // Un tic de l'observateur périodique.
    void tic();

    // Position et durée lues sur le lecteur.
    double positionCourante() const;
    std::optional<double> dureeConnue() const;
    bool joue() const;

signals:
    void etatChange();
    void lecteurChange();
    void aDemarreChange();

private:
    void programmerLeTic();

    Chargement<VueVideoAcademie> etat_ = Chargement<VueVideoAcademie>::enCours();
    std::unique_ptr<Plateforme::LecteurVideo> lecteur_;
    bool aDemarre_ = false;
    QString videoId_;
    QPointer<API> api_;
    double cadenceS_ = 15;
    ReleveDeLecture releve_;
    qint64 dernierEnvoi_;
    bool enVol_ = false;
    bool placee_ = false;
    bool quittee_ = false;
    double positionDeDepart_ = 0;
    std::unique_ptr<Plateforme::Echeance> tic_;
};
