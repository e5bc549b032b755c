#pragma once
// L'écran « Discussions » sans widget : la liste de la session (ou les
// résultats de la recherche sur les titres), en sections de dates, la
// recherche lancée 0,25 s après la dernière frappe sur l'horloge du
// programme, une page à la fois, l'ouverture et la suppression d'une
// conversation. Une suppression refusée se dit, puis la liste se relit.

#include "Core/Apparence/Format.h"
#include "Core/Conversations/RechercheDeFils.h"
#include "Core/Modeles/Models/Conversation.h"
#include "Core/Session/Session.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace Conversations {
// Supprime sur le service, puis relit ; un refus se dit d'abord en message
// d'erreur. La demande appartient à la session et va à son terme même quand
// l'écran qui l'a lancée s'en va (`relire` se garde lui-même).
QCoro::Task<> supprimerPuisRelire(QPointer<Session> session, QString id, std::function<QCoro::Task<>()> relire);
}  // namespace Conversations

class ListeDesConversations final : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 delaiRecherche = 250;

    struct Section {
        QString cle;
        QString titre;
        QList<ConversationSummary> items;
        bool operator==(const Section&) const = default;
    };

    // `enDetail` : dans la colonne de détail (sinon la disposition compacte) ;
    // l'écran le suit quand il change de place.
    ListeDesConversations(Session& session, bool enDetail, QObject* parent = nullptr);
    bool enDetail() const { return enDetail_; }
    void definirEnDetail(bool enDetail);

    QList<ConversationSummary> conversations() const;
    QList<Section> sections() const;
    static QList<Section> sections(const QList<ConversationSummary>& conversations);
    bool encore() const;
    bool chargement() const { return chargement_; }
    const std::optional<QString>& erreur() const { return erreur_; }
    bool chargee() const;
    // Le fil que la session crée, tant que la recherche est vide (une espace compte).
    std::optional<Session::FilEnCreation> enCreation() const;
    // Le texte de l'état vide ; aucun quand il y a des rangées ou rien de chargé.
    std::optional<QString> texteVide() const;
    QString inviteDeRecherche() const;

    const QString& recherche() const { return recherche_; }
    void definirRecherche(QString texte);
    RechercheDeFils& trouvees() { return *trouvees_; }

    // Une page à la fois : une suite demandée pendant un chargement est ignorée.
    QCoro::Task<> charger(bool suite);
    // Le premier passage à l'écran : la liste, si la session ne l'a pas encore.
    void paraitre();
    void ouvrir(const ConversationSummary& c);
    void supprimer(const ConversationSummary& c);

signals:
    void change();
    void ouvrirDemande(const QString& id);

private:
    QCoro::Task<> chercherApres(int jeton);

    QPointer<Session> session_;
    bool enDetail_;
    RechercheDeFils* trouvees_;
    QString recherche_;
    int jetonRecherche_ = 0;
    bool chargement_ = false;
    bool suiteEnRoute_ = false;
    std::optional<QString> erreur_;
};
