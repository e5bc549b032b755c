#pragma once
// La seule entrée de l'application dans le moteur de captation, sur le fil
// principal : elle transmet au superviseur le démarrage, l'arrêt, le
// remplacement des puits et les autorisations, republie l'état de la
// captation sans les applications que l'utilisateur a fait taire, et relaie
// les événements de fin de réunion.

#include "Core/Captation/Superviseur.h"
#include "Core/Captation/TypesCaptation.h"

#include <QtCore/QObject>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <memory>

namespace Captation {

// L'échec d'un démarrage ; `what` est le texte montré (vide pour `dejaEnCours`).
class EchecCaptation final : public std::exception {
public:
    explicit EchecCaptation(ErreurCaptation erreur);
    ErreurCaptation erreur() const { return erreur_; }
    const char* what() const noexcept override { return texte_.c_str(); }

private:
    ErreurCaptation erreur_;
    std::string texte_;
};

class Captation final : public QObject {
    Q_OBJECT
public:
    explicit Captation(ServicesCaptation services, QObject* parent = nullptr);
    ~Captation() override;

    SuperviseurCaptation& superviseur() { return *superviseur_; }

    // L'autorisation d'enregistrer, donnée au superviseur ; la première fois,
    // et seulement quand aucune autre application n'enregistre, la sonde du
    // son des autres.
    QCoro::Task<AutorisationMicro> preparerAutorisations();
    // Rend la main une fois la captation démarrée ; lève EchecCaptation.
    QCoro::Task<> demarrer(DemandeCaptation demande, SortiesCaptation sorties);
    // Rend la main une fois les nouveaux puits posés ; le fichier reste.
    QCoro::Task<> remplacerPuits(PuitsVoie* moi, PuitsVoie* eux);
    // Rend la main une fois les voies fermées et l'état de repos reçu.
    QCoro::Task<> arreter();

    const EtatCaptation& etat() const { return etat_; }
    // Posé par l'enregistreur ; appelé sur le fil principal.
    std::function<void(const EvenementFin&)> surFin;

    static inline const QString cleSondeFaite = QStringLiteral("quorel.captation.sondeFaite");
    static inline const QString cleAutreClient = QStringLiteral("quorel.captation.eux.suspendreSiAutreClient");

signals:
    void etatChange();

private:
    void refiltrer();
    void poserEtat(EtatCaptation etat);

    ServicesCaptation services_;
    std::shared_ptr<SuperviseurCaptation> superviseur_;
    bool demarrageEnCours_ = false;
    EtatCaptation dernierEtatBrut_;
    QMetaObject::Connection observateurSourdines_;
    EtatCaptation etat_;
};

}  // namespace Captation
