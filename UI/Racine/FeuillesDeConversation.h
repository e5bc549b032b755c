#pragma once
// Les deux feuilles d'une conversation de liste : la renommer, la ranger
// dans un projet (ou hors de tout projet). Leur état vit dans un petit
// modèle sans widget ; `apres` tourne après la réussite, avant la fermeture.

#include "Core/Modeles/Models/Conversation.h"
#include "UI/Cadres/Ecrans.h"
#include "UI/Cadres/FeuilleQuorel.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class ChampFeuille;
class SaisieDeFeuille;
class Session;

namespace FeuillesDeConversation {
using Apres = std::function<QCoro::Task<>()>;
}

class RenommageDeFil final : public QObject {
    Q_OBJECT
public:
    RenommageDeFil(Session& session, ConversationSummary conversation, FeuillesDeConversation::Apres apres,
                   QObject* parent = nullptr);
    const QString& titre() const { return titre_; }
    void definirTitre(QString titre);
    const std::optional<QString>& erreur() const { return erreur_; }
    bool envoi() const { return envoi_; }
    // Un titre non blanc (espaces et tabulations aux bouts ; pas les fins de ligne), rien en cours.
    bool valide() const;
    static bool valide(const QString& titre, bool envoi);
    // Envoie le titre tel qu'il est tapé ; rien quand il n'est pas valide.
    void enregistrer();

signals:
    void change();
    void fermer();

private:
    QCoro::Task<> envoyer();
    QPointer<Session> session_;
    ConversationSummary conversation_;
    FeuillesDeConversation::Apres apres_;
    QString titre_;
    std::optional<QString> erreur_;
    bool envoi_ = false;
};

class RangementDeFil final : public QObject {
    Q_OBJECT
public:
    RangementDeFil(Session& session, ConversationSummary conversation, FeuillesDeConversation::Apres apres,
                   QObject* parent = nullptr);
    // Chaque choix envoie sa demande, même celui qui est déjà coché.
    void ranger(std::optional<QString> projetId);

signals:
    void fermer();

private:
    QCoro::Task<> envoyer(std::optional<QString> projetId);
    QPointer<Session> session_;
    ConversationSummary conversation_;
    FeuillesDeConversation::Apres apres_;
};

// La feuille du renommage ; son modèle est l'enfant de la feuille.
namespace RenommerSheet {
FeuilleFormulaire* creer(Session& session, ConversationSummary conversation, FeuillesDeConversation::Apres apres,
                         QWidget* parent = nullptr);
RenommageDeFil* modeleDe(const QWidget* feuille);
}  // namespace RenommerSheet

// La feuille du rangement.
namespace RangerSheet {
FeuilleQuorel* creer(Session& session, ConversationSummary conversation, FeuillesDeConversation::Apres apres,
                     QWidget* parent = nullptr);
}
