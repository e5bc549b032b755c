#pragma once
// La feuille « Réglages de la discussion » : ce que l'assistant utilise dans
// ce fil (modèle, réflexion, bases, connecteurs, boîtes), l'application des
// écritures sans confirmation et les catégories appliquées sans demander,
// puis « Renommer » et « Déplacer vers un projet ». Elle ne garde rien : elle
// se relit sur le fil et la session, et tout changement passe par le fil.

#include "Core/Apparence/Picto.h"
#include "Core/FilDeDiscussion/FeuilleDeDiscussion.h"
#include "Core/FilDeDiscussion/FilDeDiscussion.h"

#include <QtCore/QPointer>
#include <QtCore/QUrl>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class FeuilleQuorel;
class QVBoxLayout;
class Session;

class ReglagesDeLaDiscussion final : public QWidget {
    Q_OBJECT
public:
    static inline const QString titre = QStringLiteral("Réglages de la discussion");
    static inline const QString toutDeSuite = QStringLiteral("Les changements s'enregistrent tout de suite.");

    struct Gestes {
        // Remplace cette feuille par une autre ; absent, les rangées ne s'ouvrent pas.
        std::function<void(FeuilleDeDiscussion)> ouvrir;
        // Absents : pas de « Renommer », pas de « Déplacer vers un projet ».
        std::function<void()> renommer;
        std::function<void()> deplacer;
        std::function<void(const QUrl&)> ouvrirLien;
    };

    // Le sous-titre : le titre de la conversation entre guillemets, puis la phrase.
    static QString description(const std::optional<ConversationDetail>& detail);
    // « 2 sur 3 », « Aucune, 3 disponibles », « Aucun, 1 disponible ».
    static QString compte(qsizetype n, qsizetype total, bool feminin);
    // L'aide de la carte d'application sans confirmation.
    static QString aideDeLApplication(const EtatDesActions& actions);
    // Les catégories montrées, dans l'ordre servi : aucune quand l'organisation impose la relecture.
    static QList<CategorieDAction> categoriesMontrees(const EtatDesActions& actions);
    static Picto pictoDe(CategorieDAction c);
    static QString titreDe(CategorieDAction c);

    ReglagesDeLaDiscussion(FilDeDiscussion* fil, Session* session, Gestes gestes, QWidget* parent = nullptr);
    // La feuille étroite qui la porte.
    static FeuilleQuorel* feuille(FilDeDiscussion* fil, Session* session, Gestes gestes);

private:
    void remplir();

    QPointer<FilDeDiscussion> fil_;
    QPointer<Session> session_;
    Gestes gestes_;
    QVBoxLayout* pile_;
    QWidget* contenu_ = nullptr;
};
