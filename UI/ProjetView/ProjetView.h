#pragma once
// La page d'un projet : l'en-tête (nom, fil « Projets », aide, glyphe,
// renommage, filet teinté), puis une colonne qui défile sur le fond du
// projet : le bloc du projet et ses sections (documents, mémoire d'équipe,
// notes, conversations), ou leurs squelettes, ou l'écran d'échec. Les cartes
// et « Voir tout » ouvrent le volet du projet. Elle présente l'ajout d'un
// document (écrit ou importé), d'un fait, le retrait confirmé d'un document,
// le renommage et le rangement d'une conversation. Elle dessine `ProjetModele`.

#include "Core/Apparence/ElementMenu.h"
#include "Core/Apparence/Picto.h"
#include "Core/Projet/ProjetModele.h"
#include "UI/Composants/BoutonCompact.h"
#include "Core/Modeles/Models/Conversation.h"
#include "Plateforme/Fichiers/DialoguesDeFichiers.h"
#include "UI/Composants/Dialogues.h"
#include "UI/Composants/Liaison.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

class EnteteEcran;
class FeuilleLiee;
class FondProjet;
class QScrollArea;
class QVBoxLayout;
class TirerPourRafraichir;

class ProjetView final : public QWidget {
    Q_OBJECT
public:
    ProjetView(Session& session, QString projetId, QWidget* parent = nullptr);
    ProjetModele& modele() const { return *modele_; }
    EnteteEcran* entete() const { return entete_; }
    BoutonCompact* boutonReglages() const { return reglages_; }
    // La feuille des réglages ouverte par « Réglages ».
    FeuilleLiee* feuilleDesReglages() const { return reglagesFeuille_; }
    BoutonCompact* boutonNouvelleConversation() const { return nouvelle_; }
    // « Ajouter un document » : l'écrire ou importer un fichier.
    FeuilleLiee* feuilleDAjout() const { return ajoutFeuille_; }
    FeuilleLiee* feuilleDuDocument() const { return documentFeuille_; }
    FeuilleLiee* feuilleDuFait() const { return faitFeuille_; }
    FeuilleDeDialogue* confirmationDeRetrait() const;
    FeuilleDeDialogue* feuilleDeRenommage() const;
    FeuilleDeDialogue* feuilleDeRangement() const;
    // Le menu d'une carte de document : la retirer, après confirmation ; vide hors des membres.
    ElementsMenu menuDeDocument(const QString& id);
    // La boîte de fichiers (un seul, des types des pièces jointes), puis l'envoi.
    void importerUnFichier();
    static Plateforme::DemandeDOuverture demandeDImport();

protected:
    void showEvent(QShowEvent*) override;
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    void redessiner();
    QWidget* enTete(const Projet& projet, const ProjetVue* page);
    QWidget* enTeteSection(Picto picto, const QString& titre, std::optional<qint64> nombre, QWidget* action);
    QWidget* sectionEnAttente(Picto picto, const QString& titre);
    QWidget* voirTout(const PanneauProjet& panneau);
    QWidget* sectionDocuments(const ProjetVue& vue);
    QWidget* sectionMemoire(const ProjetVue& vue);
    QWidget* sectionNotes(const ProjetVue& vue);
    QWidget* sectionConversations(const ProjetVue& vue);
    void ouvrirConversation(const QString& id);
    // « Ajouter », nommé pour les lecteurs d'écran d'après ce qu'il ajoute.
    QWidget* lienAjouter(Liaison<bool>& ouvre, const QString& nom);

    ProjetModele* modele_;
    QVBoxLayout* pile_;
    FondProjet* fond_ = nullptr;
    EnteteEcran* entete_ = nullptr;
    QScrollArea* defilement_ = nullptr;
    TirerPourRafraichir* rafraichir_ = nullptr;
    QPointer<BoutonCompact> reglages_;
    QPointer<BoutonCompact> nouvelle_;
    bool montre_ = false;
    Liaison<bool> reglagesOuverts_{false};
    FeuilleLiee* reglagesFeuille_ = nullptr;
    Liaison<bool> ajoutOuvert_{false};
    Liaison<bool> ajoutDocument_{false};
    Liaison<bool> ajoutFait_{false};
    Liaison<std::optional<DocumentProjet>> documentASupprimer_{std::nullopt};
    Liaison<std::optional<ConversationSummary>> renommage_{std::nullopt};
    Liaison<std::optional<ConversationSummary>> rangement_{std::nullopt};
    FeuilleLiee* ajoutFeuille_ = nullptr;
    FeuilleLiee* documentFeuille_ = nullptr;
    FeuilleLiee* faitFeuille_ = nullptr;
    PresentantUneValeur<DocumentProjet>* retrait_ = nullptr;
    PresentantUneValeur<ConversationSummary>* renommageFeuille_ = nullptr;
    PresentantUneValeur<ConversationSummary>* rangementFeuille_ = nullptr;
};
