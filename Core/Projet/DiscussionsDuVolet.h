#pragma once
// La page « Discussions » du volet d'un projet, sans widget : les
// conversations de l'utilisateur dans le projet, lues page par page, rangées
// en sections de date, cherchées par titre 250 ms après la dernière frappe.
//
// Une réponse dépassée (partie avant une recherche ou un rechargement plus
// récents) est écartée ; une suite ne part pas pendant qu'une lecture court.
// Une suppression refusée se dit et remet la conversation à sa place.

#include "Core/Apparence/Format.h"
#include "Core/Modeles/Models/Conversation.h"

#include <QtCore/QObject>

#include <qcoro/qcorotask.h>

#include <functional>

class Session;

class DiscussionsDuVolet final : public QObject {
    Q_OBJECT
public:
    DiscussionsDuVolet(Session& session, QString projetId, QObject* parent = nullptr);

    struct Section {
        QString cle;
        QString titre;
        QList<ConversationSummary> items;
    };
    const QList<ConversationSummary>& items() const { return items_; }
    qint64 total() const { return total_; }
    const QString& recherche() const { return recherche_; }
    bool premiereFaite() const { return premiereFaite_; }
    bool chargement() const { return chargement_ > 0; }
    QList<Section> sections() const;
    std::optional<QString> aide() const;
    QString texteVide() const;
    bool suiteMontree() const { return items_.size() < total_; }

    QCoro::Task<> charger(bool suite);
    // La recherche tapée : la lecture part 250 ms après la dernière frappe.
    void definirRecherche(const QString& texte);
    QCoro::Task<> supprimer(QString id);

signals:
    void change();

private:
    Session& session_;
    QString projetId_;
    QList<ConversationSummary> items_;
    qint64 total_ = 0;
    QString recherche_;
    bool premiereFaite_ = false;
    int chargement_ = 0;
    int jeton_ = 0;
    int generation_ = 0;
};
