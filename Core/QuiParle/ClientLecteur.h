#pragma once
// Le seul client du service de lecture des appels. Une demande sans réponse
// utilisable (porte fermée, lien rompu, pas de réponse en 1,5 s, réponse
// illisible) revient comme une absence, jamais comme une erreur.

#include "LecteurCommun/Observation.h"
#include "LecteurCommun/ProtocoleLecteur.h"
#include "LecteurCommun/ReglesDeLecture.h"
#include "Plateforme/Horloge.h"
#include "Plateforme/QuiParle/LienLecteur.h"

#include <QtCore/QObject>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class ClientLecteur final : public QObject {
public:
    struct Portes {
        std::function<bool()> option;  // "quorel.quiParle.actif" et l'option disponible
        std::function<bool()> sonde;   // "quorel.quiParle.sondePossible"
    };
    static constexpr qint64 DELAI_MS = 1500;

    ClientLecteur(std::shared_ptr<Plateforme::ServiceDeLecture> service, Portes portes);
    ~ClientLecteur() override;

    // Le client du processus : le bus de session, l'exécutable installé du service.
    static ClientLecteur& partage();

    QCoro::Task<std::optional<bool>> autorisation();
    QCoro::Task<std::optional<bool>> demanderLAccord();
    QCoro::Task<std::optional<Lecteur::ReponseSeance>> ouvrir(Lecteur::DemandeSeance demande);
    QCoro::Task<std::optional<Lecteur::ObservationVisio>> observer(double periode);
    // Sans lien ouvert, rien ne part et `fin` n'est jamais appelée.
    void prendreLesReleves(std::function<void(std::optional<QByteArray>)> fin);
    void fermer();
    QCoro::Task<bool> retirerLaSonde(Lecteur::NiveauDAcces niveau);
    void couper();

    // Le drapeau de coupure : levé quand une demande en vol a perdu le service.
    void baisserLaCoupure();
    bool prendreLaCoupure();

    bool lienOuvert() const { return lien_ != nullptr; }

    static qint64 millisecondes(double periode);

    struct Reprise;

private:
    QCoro::Task<std::optional<QByteArray>> demander(bool pourLaSonde, const char* methode, QVariantList arguments);
    Plateforme::LienLecteur& lien();
    template <typename T>
    static std::optional<T> lire(const std::optional<QByteArray>& donnees);

    std::shared_ptr<Plateforme::ServiceDeLecture> service_;
    Portes portes_;
    std::unique_ptr<Plateforme::LienLecteur> lien_;
    QList<std::weak_ptr<Reprise>> enVol_;
    std::mutex verrouCoupure_;
    bool coupe_ = false;
};
