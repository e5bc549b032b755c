#pragma once
// Les demandes faites à la fenêtre principale depuis tout le programme (menus,
// raccourci global, icône de la barre, indicateur d'enregistrement, notes…).
// Chaque demande est un compteur qui ne fait que monter, ou une demande
// numérotée ; celui qui la sert retient son numéro dans la valeur servie qui
// lui répond, si bien qu'elle n'est servie qu'une fois, même quand plusieurs
// vues l'observent ou qu'une vue naît après elle.

#include "Core/Agenda/Agenda.h"

#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtCore/QString>

#include <functional>
#include <optional>
#include <utility>

class IntentionsMac final : public QObject {
    Q_OBJECT
public:
    struct NoteDemandee {
        QString id;
        int rang = 0;
        bool operator==(const NoteDemandee&) const = default;
    };
    struct ConversationDemandee {
        QString id;
        int rang = 0;
        bool operator==(const ConversationDemandee&) const = default;
    };
    using Reunion = Agenda::Reunion;

    // L'instance du processus, créée au premier usage.
    static IntentionsMac& partagees();
    explicit IntentionsMac(QObject* parent = nullptr);

    static inline const QString prefixeReunion = QStringLiteral("nouvelle-reunion:");
    // "nouvelle-reunion:" suivi d'un UUID neuf en majuscules (8-4-4-4-12).
    static QString nouvelleCleDeReunion();

    int nouvelleConversation() const { return nouvelleConversation_; }
    int basculerBarre() const { return basculerBarre_; }
    int enregistrerUneReunion() const { return enregistrerUneReunion_; }
    const QString& cleDEnregistrement() const { return cleDEnregistrement_; }
    QHash<QString, Reunion> reunionsParFenetre;
    int reglagesDemandes() const { return reglagesDemandes_; }
    const std::optional<NoteDemandee>& noteDansLaPrincipale() const { return noteDansLaPrincipale_; }
    int rangServi = 0;
    int nouvelleNoteDemandee() const { return nouvelleNoteDemandee_; }
    int nouvelleNoteServie = 0;
    QSet<QString> avecDemarrage;
    int rechercheDemandee() const { return rechercheDemandee_; }
    int rechercheServie = 0;
    const std::optional<ConversationDemandee>& conversationDansLaPrincipale() const {
        return conversationDansLaPrincipale_;
    }
    int rangConversationServi = 0;

    void demanderNouvelleConversation();
    void demanderBasculerBarre();
    void demanderReglages();
    void demanderNouvelleNote();
    void demanderRecherche();
    // Une nouvelle fenêtre de réunion, que la vue principale ouvre sur `cleDEnregistrement`.
    void demanderEnregistrement(std::optional<Reunion> reunion, bool demarrer);
    // Prépare une fenêtre de réunion que l'appelant ouvre lui-même ; rend sa clé.
    QString preparerLaNote(const Reunion& reunion, bool demarrer);
    // Publient une demande de rang suivant, puis montrent la fenêtre principale
    // (sans `devant`, la principale prend la note sans passer devant).
    void ouvrirDansLaPrincipale(const QString& id, bool devant = true);
    void ouvrirConversationDansLaPrincipale(const QString& id);

    // Servir une demande : vrai quand elle n'a pas encore été servie (et la
    // retient servie) ; ainsi une demande n'est menée qu'une fois.
    bool servirNote(const NoteDemandee& demande);
    bool servirConversation(const ConversationDemandee& demande);
    bool servirNouvelleNote(int valeur);
    bool servirRecherche(int valeur);
    // La question tapée dans la recherche globale, reprise par la recherche des
    // documents qu'elle ouvre ; prise une fois.
    void confierQuestionDeDocuments(const QString& question) { questionDeDocuments_ = question; }
    std::optional<QString> prendreQuestionDeDocuments() { return std::exchange(questionDeDocuments_, std::nullopt); }

    // Ce qui montre la fenêtre principale (posé par l'interface au démarrage) ;
    // faux quand aucune n'a pu être montrée.
    static void definirMontrer(std::function<bool()> montrer);
    bool montrerLaPrincipale();
    // Ce qui montre ailleurs une note demandée à la fenêtre principale tant
    // qu'elle ne sait pas en montrer (posé par l'interface au démarrage) ; vrai
    // quand il l'a montrée : la demande n'est alors pas publiée, et la fenêtre
    // de note qui la montre reste ouverte.
    static void definirNoteHorsDeLaPrincipale(std::function<bool(const QString& id)> montrer);

signals:
    void nouvelleConversationChange();
    void basculerBarreChange();
    void enregistrerUneReunionChange();
    void reglagesDemandesChange();
    void noteDansLaPrincipaleChange();
    void nouvelleNoteDemandeeChange();
    void rechercheDemandeeChange();
    void conversationDansLaPrincipaleChange();

private:
    std::optional<QString> questionDeDocuments_;
    int nouvelleConversation_ = 0;
    int basculerBarre_ = 0;
    int enregistrerUneReunion_ = 0;
    QString cleDEnregistrement_ = nouvelleCleDeReunion();
    int reglagesDemandes_ = 0;
    std::optional<NoteDemandee> noteDansLaPrincipale_;
    int nouvelleNoteDemandee_ = 0;
    int rechercheDemandee_ = 0;
    std::optional<ConversationDemandee> conversationDansLaPrincipale_;
};
