#pragma once
// Les deux groupes bas de la barre latérale, sans widget : les projets
// (dépliables, avec leurs conversations) et les conversations récentes ou
// trouvées par la recherche sur les titres ; l'état de chaque rangée, son
// ouverture, sa suppression, les chargements et la recherche retardée.

#include "Core/Conversations/RechercheDeFils.h"

#include "Core/Apparence/Format.h"
#include "Core/Modeles/Models/Conversation.h"
#include "UI/Composants/Liaison.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QSet>

#include <qcoro/qcorotask.h>

#include <optional>

class NavigationLaterale;
class Session;

namespace Listes {
inline constexpr int recentesMax = 30;
inline constexpr qint64 delaiRecherche = 250;
}  // namespace Listes

class ListesLaterales final : public QObject {
    Q_OBJECT
public:
    // `recherche` : le texte de recherche de la vue principale, qui survit à la barre.
    ListesLaterales(Session& session, NavigationLaterale& navigation, Liaison<QString>& recherche,
                    QObject* parent = nullptr);

    // Ce qu'affiche le groupe des conversations quand il n'a aucune rangée.
    enum class Vide { aucun, squelette, aucuneConversation, aucunResultat };

    // Les résultats de la recherche quand il y en a, sinon les 30 premières conversations.
    QList<ConversationSummary> visibles() const;
    // Les conversations d'un projet, dans l'ordre de la session, sans limite.
    QList<ConversationSummary> duProjet(const QString& projetId) const;
    Format::EtatConversation etatDe(const ConversationSummary& c) const;
    bool active(const ConversationSummary& c) const;
    // La rangée provisoire du groupe des conversations : sans texte de recherche, la conversation en création.
    std::optional<QString> provisoire() const;
    // Celle d'un projet déplié.
    std::optional<QString> provisoireDans(const QString& projetId) const;
    Vide vide() const;

    void ouvrir(const QString& id);
    // Retire la conversation tout de suite, puis demande sa suppression et recharge.
    void supprimer(const ConversationSummary& c);
    QCoro::Task<> charger(bool suite);
    // Le premier chargement, quand la barre paraît.
    QCoro::Task<> premierChargement();

    bool rechercheOuverte() const { return rechercheOuverte_; }
    void basculerRecherche();
    bool deplie(const QString& projetId) const { return deplies_.contains(projetId); }
    void basculerProjet(const QString& projetId);
    int jetonRecherche() const { return jetonRecherche_; }
    RechercheDeFils& trouvees() { return *trouvees_; }
    NavigationLaterale& navigationDe() { return navigation_; }
    Session* sessionDe() const { return session_; }
    Liaison<QString>& recherche() { return recherche_; }

    // Les feuilles de la barre : tant qu'une conversation y est posée.
    Liaison<std::optional<ConversationSummary>> renommage;
    Liaison<std::optional<ConversationSummary>> rangement;

signals:
    // Les rangées du groupe des conversations ont pu changer.
    void conversationsChangees();
    void projetsChanges();
    void rechercheOuverteChange();
    void depliesChange();

private:
    void rechercheChangee();
    QCoro::Task<> chercherApres(int jeton);
    QPointer<Session> session_;
    NavigationLaterale& navigation_;
    Liaison<QString>& recherche_;
    RechercheDeFils* trouvees_;
    QSet<QString> deplies_;
    int jetonRecherche_ = 0;
    bool rechercheOuverte_ = false;
};
