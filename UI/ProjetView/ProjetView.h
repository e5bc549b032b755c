#pragma once
// La page d'un projet : l'en-tête (nom, fil « Projets », aide, glyphe,
// renommage, filet teinté), puis une colonne qui défile sur le fond du
// projet : le bloc du projet et ses sections (documents, mémoire d'équipe,
// notes, conversations), ou leurs squelettes, ou l'écran d'échec. Les cartes
// et « Voir tout » ouvrent le volet du projet. Elle dessine `ProjetModele`.

#include "Core/Apparence/ElementMenu.h"
#include "Core/Apparence/Picto.h"
#include "Core/Projet/ProjetModele.h"
#include "UI/Composants/BoutonCompact.h"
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
    // Le menu d'une rangée de conversation : la supprimer, sans confirmation.
    ElementsMenu menuDeConversation(const QString& id);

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
};
