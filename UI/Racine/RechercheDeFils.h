#pragma once
// La recherche sur les titres des conversations, page par page : tant
// qu'elle est active, ses résultats prennent la place de la liste de la
// session.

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
    // la même requête demande la page après les résultats tenus. Un échec
    // est relancé à l'appelant, l'état reste tel qu'il était.
    QCoro::Task<> chercher(QString texte, bool suite, API& api);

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
};
