#pragma once
// La recherche sur les titres des conversations, page par page : tant
// qu'elle est active, ses résultats prennent la place de la liste de la
// session. Seule l'issue du dernier appel s'applique : une réponse lente
// d'une requête dépassée est jetée. Une page à la fois, sans doublon.

#include "Core/Comptes/ComptesModele.h"
#include "Core/Modeles/Models/Conversation.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <optional>

class API;

class RechercheDeFils final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Aucun tant qu'aucune recherche n'est active.
    const std::optional<QList<ConversationSummary>>& trouvees() const { return trouvees_; }
    bool encore() const { return encore_; }
    const QString& requete() const { return requete_; }

    // Rogne le texte ; vide, la recherche s'efface sans requête. `suite` pour
    // la même requête demande la page après les résultats tenus (rien tant
    // qu'une page de cette requête est en route). Un échec du dernier appel
    // est relancé à l'appelant, l'état reste tel qu'il était ; l'issue d'un
    // appel dépassé, réussite ou échec, est ignorée.
    QCoro::Task<> chercher(QString texte, bool suite, API& api);

    // Plus de recherche active ; toute réponse en route est jetée.
    void effacer();
    void definirTrouvees(std::optional<QList<ConversationSummary>> trouvees);
    void definirEncore(bool encore);
    void definirRequete(QString requete) { requete_ = std::move(requete); }
    // Retire des résultats toute conversation de cet identifiant.
    void retirer(const QString& id);

signals:
    void trouveesChangees();
    void encoreChange();

private:
    std::optional<QList<ConversationSummary>> trouvees_;
    bool encore_ = false;
    QString requete_;
    Comptes::Tickets tickets_;
    int dernier_ = 0;
    // Le numéro de la page en route, 0 sans elle.
    int pageEnRoute_ = 0;
};
