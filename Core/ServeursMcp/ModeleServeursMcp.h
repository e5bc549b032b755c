#pragma once
// Le magasin des serveurs MCP de l'utilisateur : la dernière vue servie dans
// son état de chargement, et le serveur sur lequel une action court.
//
// Chaque action du serveur répond par la vue entière, qui remplace celle
// montrée. Une seule action à la fois : un geste fait pendant qu'une autre
// court est oublié. Une lecture n'écrit que si aucune plus récente n'a écrit
// et qu'aucune vue n'a été publiée depuis son départ (par un geste, la
// connexion ou la feuille) : une liste partie avant un retrait ne remontre
// plus le serveur retiré.
//
// Le geste ne tient à aucune vue : il finit, publie et pose son message même
// quand l'écran est parti (voir `detruireApresLeGeste`).

#include "Core/Chargement.h"
#include "Core/Comptes/ComptesModele.h"
#include "Core/Modeles/ServeursMcp/VueMesServeurs.h"

#include <QtCore/QObject>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class API;

class ModeleServeursMcp final : public QObject {
    Q_OBJECT
public:
    using Action = std::function<QCoro::Task<VueMesServeurs>(API& api, QObject* proprietaire)>;

    explicit ModeleServeursMcp(QObject* parent = nullptr);

    const Chargement<VueMesServeurs>& etat() const { return etat_; }
    const std::optional<QString>& occupe() const { return occupe_; }

    // Lit la vue ; les requêtes tiennent à `proprietaire` (l'écran), sinon au modèle.
    QCoro::Task<> charger(API& api, QObject* proprietaire = nullptr);
    // Une action sur le serveur `id` ; rien quand une autre court. Ne rend rien : la tâche court seule.
    void geste(const QString& id, API& api, std::optional<QString> succes, Action action);

    // Une vue rendue hors d'un geste (fin de connexion, enregistrement) : elle remplace l'entière.
    void publier(VueMesServeurs vue);
    // Prend `occupe` pour une action menée ailleurs ; faux quand une autre court.
    bool prendre(const QString& id);
    void rendre();

    // Détruit le modèle dès qu'aucune action n'y court plus (aussitôt quand il est libre).
    static void detruireApresLeGeste(ModeleServeursMcp* modele);

signals:
    void etatChange();
    void occupeChange();

private:
    QCoro::Task<> mener(QString id, API* api, std::optional<QString> succes, Action action);

    Chargement<VueMesServeurs> etat_ = Chargement<VueMesServeurs>::enCours();
    std::optional<QString> occupe_;
    Comptes::Tickets tickets_;
};
