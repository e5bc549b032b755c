#pragma once
// Un message du fil : une question (ses images, la carte de sa recette, la
// bulle, la ligne d'attente, ses actions) ou une réponse (son corps, son pied,
// l'avis de limite). Les actions se montrent sous le pointeur, quand le fil
// révèle ce message, quand un lecteur d'écran tourne, ou quand le focus est dedans.

#include "Core/Modeles/Diagnostics/VueSignalements.h"
#include "Core/Modeles/Models/Message.h"
#include "Core/Modeles/Models/Projet.h"
#include "Core/Modeles/VuesServies/ActivityView.h"
#include "UI/MessageVue/CarteDeRecette.h"
#include "UI/MessageVue/PiecesDeQuestion.h"

#include <QtCore/QPointer>
#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class CorpsDeReponse;
struct ContenuDeReponse;
class PiedDeReponse;
class RangeeDeQuestion;
class Session;

// Le message dont le fil montre les actions sans survol (un seul à la fois).
class RevelationDuFil final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    const std::optional<QString>& revele() const { return revele_; }
    void definir(std::optional<QString> id);

signals:
    void changee();

private:
    std::optional<QString> revele_;
};

// Ce que le fil donne à chacun de ses messages.
struct ContexteDuMessage {
    QList<Citation> citations;
    std::optional<QColor> couleurProjet;  // la teinte des pièces jointes
    std::optional<Projet> projet;         // « Ajouter au projet » d'une réponse
    std::function<void(const SourceKb&)> ouvrirSource;
    std::function<void(const QString&)> ajouterALaNote;
    std::function<void(const Message&)> reprendre;
    std::optional<MessageEnAttente> attente;
    bool attenteEnVol = false;
    std::function<void()> prendreMaintenant;
    std::function<void()> retirerDeLAttente;
    AvisDeLimiteVue::Poursuivre poursuivre;
    std::optional<CibleDeSignalement> signalement;
    std::function<void(const CibleDeSignalement&)> signaler;
};

class MessageVue final : public QWidget {
    Q_OBJECT
public:
    MessageVue(Message message, ContexteDuMessage contexte, VarianteDuFil variante, Session* session,
               RevelationDuFil* revelation, QWidget* parent = nullptr);

    const Message& message() const { return message_; }
    // Le même message servi à nouveau : une réponse se met à jour en place (ses
    // cartes gardent leur état, le pied n'est refait que si ce qu'il montre change).
    // Faux pour une question ou un changement de côté : à l'hôte de la refaire.
    bool mettreAJour(const Message& message, ContexteDuMessage contexte);
    bool estUneQuestion() const { return message_.estDeLUtilisateur(); }
    // Le texte est-il vide une fois rogné des blancs et des fins de ligne ?
    static bool blanc(const QString& texte);

    bool actionsVisibles() const;
    // Les fondus des actions (ms) : au survol ou au focus, et à la révélation.
    static constexpr int fonduDeSurvol = 120;
    static constexpr int fonduDeRevelation = 150;
    // Révèle ce message, ou le cache s'il l'était déjà.
    void basculer();
    // Le lecteur d'écran tourne (AT-SPI) : les actions restent montrées.
    void definirLecteurDEcran(bool actif);

    // Les pièces montrées (nulles quand absentes).
    RangeeDeQuestion* rangee() const { return rangee_; }
    BulleQuestion* bulle() const { return bulle_; }
    CarteDeRecette* recette() const { return recette_; }
    AttenteDeQuestion* attente() const { return attente_; }
    ActionsDeQuestion* actionsDeQuestion() const { return actionsQ_; }
    CorpsDeReponse* corps() const { return corps_; }
    PiedDeReponse* pied() const { return pied_; }
    AvisDeLimiteVue* avis() const { return avis_; }
    // Ce que voilent les actions : celles de la question ou le pied de la réponse.
    QWidget* actions() const;

signals:
    void lienActive(const QUrl& url);

protected:
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;

private:
    void construireQuestion(Session* session);
    void construireReponse(Session* session);
    void construirePied();
    static ContenuDeReponse contenu(const Message& message, const ContexteDuMessage& contexte);
    void voiler(int duree = 0);
    Message message_;
    ContexteDuMessage contexte_;
    VarianteDuFil variante_;
    QPointer<RevelationDuFil> revelation_;
    bool survole_ = false;
    bool lecteur_ = false;
    bool focusDedans_ = false;

    RangeeDeQuestion* rangee_ = nullptr;
    BulleQuestion* bulle_ = nullptr;
    CarteDeRecette* recette_ = nullptr;
    AttenteDeQuestion* attente_ = nullptr;
    ActionsDeQuestion* actionsQ_ = nullptr;
    CorpsDeReponse* corps_ = nullptr;
    Session* session_ = nullptr;
    QWidget* piedCadre_ = nullptr;
    PiedDeReponse* pied_ = nullptr;
    AvisDeLimiteVue* avis_ = nullptr;
};
