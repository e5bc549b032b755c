#pragma once
// Les deux groupes bas de la barre latérale, dessinés : les projets (chacun
// dépliable sur ses conversations) et les conversations récentes ou
// trouvées. Au sondage, une rangée déjà là se met à jour sur place ; seules
// les rangées nouvelles se construisent.

#include "ListesLaterales.h"

#include "Core/Apparence/ElementMenu.h"
#include "Core/Apparence/Picto.h"
#include "Core/Modeles/Models/Projet.h"
#include "UI/Composants/ListeACles.h"
#include "UI/ProjetsView/IconeDeProjet.h"

#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

class ActionsAuSurvol;
class ChampRecherche;
class PastilleConversation;
class PictoVue;
class RepereDOrigine;
class QVBoxLayout;
class RangeeDeNavigation;
class Texte;

// La rangée d'une conversation : sa pastille d'état, ses marques d'origine,
// son titre sur une ligne ; ses actions au survol et au clic secondaire.
class LigneDeFil final : public QAbstractButton {
    Q_OBJECT
public:
    LigneDeFil(ListesLaterales& listes, bool sous, QWidget* parent = nullptr);
    void definir(const ConversationSummary& c);
    const ConversationSummary& conversation() const { return c_; }
    bool active() const { return actif_; }
    Format::EtatConversation etat() const { return etat_; }
    PastilleConversation* pastille() const { return pastille_; }
    bool marqueDiese() const;
    bool marqueDeNote() const;
    RepereDOrigine* repere() const { return note_; }
    // Les entrées des deux menus de la rangée.
    ElementsMenu elements() const;
    ActionsAuSurvol* actionsAuSurvol() const { return actions_; }
    QSize sizeHint() const override;
    static QString infobulle(const ConversationSummary& c, const QDateTime& maintenant);

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void contextMenuEvent(QContextMenuEvent*) override;

private:
    void placer();
    ListesLaterales& listes_;
    bool sous_;
    bool pose_ = false;
    double debutTitre_ = 32;
    ConversationSummary c_;
    bool actif_ = false;
    Format::EtatConversation etat_ = Format::EtatConversation::repos;
    bool survolee_ = false;
    PastilleConversation* pastille_;
    PictoVue* diese_;
    RepereDOrigine* note_;
    ActionsAuSurvol* actions_;
};

// Un bouton sans dessin propre : son contenu le dessine ; lui, l'anneau du focus.
class BoutonSansDessin final : public QAbstractButton {
    Q_OBJECT
public:
    using QAbstractButton::QAbstractButton;

protected:
    void paintEvent(QPaintEvent*) override;
};

// Le bouton d'un projet : sa vignette et son nom, en évidence quand le projet est la destination.
class RangeeDeProjet final : public QAbstractButton {
    Q_OBJECT
public:
    RangeeDeProjet(const Projet& projet, QWidget* parent = nullptr);
    void definirActive(bool active);
    bool active() const { return actif_; }

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;

private:
    bool actif_ = false;
    bool survolee_ = false;
};

// La rangée d'une conversation en création : un rouet, son titre, tenue en évidence.
class LigneProvisoire final : public QWidget {
    Q_OBJECT
public:
    LigneProvisoire(const QString& titre, bool sous, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;
};

// Un groupe titré de la barre, avec son bouton d'action facultatif.
class GroupeLateral : public QWidget {
    Q_OBJECT
public:
    struct Action {
        Picto picto;
        QString libelle;
        std::function<void()> faire;
    };
    GroupeLateral(const std::optional<QString>& titre, std::optional<Action> action, QWidget* parent = nullptr);
    QAbstractButton* boutonDAction() const { return bouton_; }
    void definirAction(const Action& action);
    QVBoxLayout* contenu() const { return contenu_; }

protected:
    // Tab suit les rangées dans l'ordre où elles se montrent, à la place du
    // groupe dans la barre : celles qui naissent après lui iraient sinon au
    // bout de la fenêtre.
    void ordonnerLeClavier();

private:
    QAbstractButton* bouton_ = nullptr;
    PictoVue* pictoAction_ = nullptr;
    std::function<void()> faire_;
    QVBoxLayout* contenu_;
};

class GroupeDesFils final : public GroupeLateral {
    Q_OBJECT
public:
    GroupeDesFils(ListesLaterales& listes, QWidget* parent = nullptr);
    // Les rangées montrées, dans l'ordre.
    QList<LigneDeFil*> lignes() const;
    LigneDeFil* ligne(const QString& id) const;
    ChampRecherche* champ() const { return champ_; }
    QWidget* vide() const;
    RangeeDeNavigation* toutes() const { return toutes_; }
    // Relit la liste ; n'allume que ce qui a changé.
    void actualiser();

protected:
    // Dans le champ de recherche : Bas va à la première rangée, Échap ferme la recherche.
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    ListesLaterales& listes_;
    ChampRecherche* champ_;
    QVBoxLayout* porteProvisoire_;
    QVBoxLayout* rangees_;
    QWidget* squelette_;
    Texte* texteVide_;
    RangeeDeNavigation* toutes_;
    std::unique_ptr<ListeACles> lignes_;
    QPointer<LigneProvisoire> provisoire_;
    std::optional<QString> titreProvisoire_;
};

class GroupeDesProjets final : public GroupeLateral {
    Q_OBJECT
public:
    GroupeDesProjets(ListesLaterales& listes, QWidget* parent = nullptr);
    RangeeDeNavigation* nouveauProjet() const { return nouveau_; }
    // La rangée d'un projet et, déplié, ses conversations.
    QWidget* projet(const QString& id) const { return blocs_->rangee(id); }
    QAbstractButton* chevron(const QString& id) const;
    QList<LigneDeFil*> lignesDe(const QString& id) const;
    void actualiser();

signals:
    void nouveauProjetDemande();

private:
    QWidget* construire(const Projet& p);
    void remplirSousListe(const QString& id, QWidget* bloc);
    ListesLaterales& listes_;
    RangeeDeNavigation* nouveau_;
    std::unique_ptr<ListeACles> blocs_;
};
