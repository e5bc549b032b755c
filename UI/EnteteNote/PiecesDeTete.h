#pragma once
// Les pièces du haut d'une page de note, au plus simple : le bouton de
// l'icône et son choix, les bandeaux (communication, accès, projet, verrou),
// la mention des présences, la carte de la réunion rattachée, le bloc des
// propriétés et la bascule des onglets.

#include "Core/Apparence/ThemeServi.h"
#include "Core/Modeles/Notes/NoteDetail.h"
#include "Core/Modeles/Notes/PersonneDeNote.h"
#include "Core/Modeles/Notes/VueProprietesDeNote.h"
#include "Core/PageNote/OngletsDeNote.h"
#include "Core/PageNote/ProprietesDeNote.h"
#include "UI/Composants/Liaison.h"

#include <QtCore/QPointer>

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class API;
class BanniereDeCommunication;
class LigneDeProprietes;
class LigneProprieteVue;
class MenuAjoutPropriete;
class IconeDeNoteVue;
class Session;
class QVBoxLayout;

namespace PiecesDeTete {
// Une ligne de texte aux couleurs du thème.
QLabel* etiquette(const QString& texte, double taille, QFont::Weight poids, Role role, QWidget* parent);
}  // namespace PiecesDeTete

// L'icône de la note : un bouton qui la montre, « Ajouter une icône » sans
// icône quand on peut écrire, rien sinon. Il ouvre le choix d'une icône ;
// « Supprimer » rend une icône absente.
class SelecteurIconeNote;

class BoutonIconeNote final : public QWidget {
    Q_OBJECT
public:
    BoutonIconeNote(std::optional<QString> icone, bool peutEcrire, double taille,
                    std::function<void(std::optional<QString>)> changer, QWidget* parent = nullptr);
    QPushButton* bouton() const { return bouton_; }
    IconeDeNoteVue* vue() const { return vue_; }
    // Une icône du catalogue se dessine à cette part de la taille donnée.
    static constexpr double tailleDuCatalogue = 1.14;
    // Le choix de l'icône, dans sa bulle contre le bouton.
    void ouvrirLeChoix();
    SelecteurIconeNote* choix() const;
    bool choixOuvert() const;

private:
    QPointer<QWidget> fenetre_;
    QPushButton* bouton_ = nullptr;
    IconeDeNoteVue* vue_ = nullptr;
    std::optional<QString> icone_;
    std::function<void(std::optional<QString>)> changer_;
};

// Un bandeau de texte sur une carte aux bords arrondis, avec un bouton quand il en a un.
class Texte;
class Animateur;
class QGraphicsOpacityEffect;

class BandeauDeTete final : public QWidget {
    Q_OBJECT
public:
    BandeauDeTete(QString texte, std::optional<QString> bouton, std::function<void()> action, Role fond,
                  QWidget* parent = nullptr);
    QPushButton* bouton() const { return bouton_; }
    Texte* texte() const { return texte_; }
    // L'allure des bandeaux du verrou et de l'accès : le pictogramme devant, la phrase en 12 sur trois
    // lignes au plus, des boutons en 12, des marges de 12 et 10, des coins de 13 sans filet.
    void prendreLAllureAuPicto(Picto picto);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Role fond_;
    Texte* texte_;
    QPushButton* bouton_ = nullptr;
    double rayon_ = 10;
    bool filet_ = true;
};

namespace Bandeaux {
// La bannière des communications à la place "note" ; rien sans session.
BanniereDeCommunication* communication(Session* session, QWidget* parent);
BandeauDeTete* acces(const QString& texte, QWidget* parent);
BandeauDeTete* projet(const QString& nom, const QString& phrase, QWidget* parent);
// « Ouverte en modification sur … . Vous la lisez sans pouvoir l'écrire. », avec « Afficher » quand donné.
// « Prendre la main », quand donné, reprend le bail.
BandeauDeTete* verrou(const QString& titulaire, std::function<void()> afficher, QWidget* parent,
                      std::function<void()> prendreLaMain = {});
QString texteDuVerrou(const QString& titulaire);
}  // namespace Bandeaux

// Les pages parentes d'une note, de la plus haute à la plus proche, séparées
// de chevrons ; chacune ouvre sa note ("quorel.ouvrirNote"). Une longue chaîne défile.
class FilDArianeDeNote final : public QWidget {
    Q_OBJECT
public:
    explicit FilDArianeDeNote(const QList<PageDeNote>& fil, QWidget* parent = nullptr);
    QList<QAbstractButton*> maillons() const;
};

// La réunion rattachée : une ligne qui se plie (titre et moment) ; dépliée,
// l'origine et son lien, le lieu, la visio, l'organisateur, les participants et
// la description. Le pli est un réglage de l'application, que `basculer` écrit ;
// la carte suit sans être rebâtie et garde « Afficher tout » tant qu'elle vit.
class CarteReunion final : public QWidget {
    Q_OBJECT
public:
    CarteReunion(const VueEvenementDeNote& evenement, bool repliee, std::function<void()> basculer,
                 QWidget* parent = nullptr);
    const VueEvenementDeNote& evenement() const { return evenement_; }
    QAbstractButton* bascule() const { return bascule_; }
    QWidget* details() const { return details_; }
    // « Afficher tout » / « Masquer », absent pour une description courte.
    QAbstractButton* boutonDescription() const { return boutonDescription_; }
    QLabel* description() const { return description_; }
    bool ouverte() const { return ouverte_; }
    bool descriptionEntiere() const { return descriptionEntiere_; }
    void definirRepliee(bool repliee);
    // Les détails paraissent et s'effacent en fondu, 0,2 s qui ralentissent à la fin.
    static constexpr int dureeDuFondu = 200;
    double opaciteDesDetails() const;

private:
    void actualiser();
    void fondre(double opacite);
    void animerLaDescription();
    int plafondDeDescription() const;
    VueEvenementDeNote evenement_;
    bool ouverte_;
    bool descriptionEntiere_ = false;
    QAbstractButton* bascule_ = nullptr;
    QWidget* details_ = nullptr;
    QLabel* description_ = nullptr;
    QAbstractButton* boutonDescription_ = nullptr;
    QGraphicsOpacityEffect* voile_ = nullptr;
    Animateur* fondu_ = nullptr;
    // La hauteur de la description suit « Afficher tout » dans le même mouvement de 0,2 s.
    Animateur* hauteur_ = nullptr;
};

// Les propriétés typées de la note : une rangée chacune, la rangée d'attente
// d'un ajout, la confirmation d'un retrait ou d'une suppression ; des vues sur
// le bloc sans écran, qui reste à l'hôte.
class ProprietesReunion final : public QWidget {
    Q_OBJECT
public:
    ProprietesReunion(ProprietesDeNoteModele* bloc, API* api, QWidget* parent = nullptr);
    // Les rangées et la ligne d'ajout débordent la colonne de tant de points de chaque côté :
    // leur fond dépasse, leur contenu reste au bord de la colonne.
    static constexpr int debord = 6;
    static Picto picto(const QString& type, bool multiple) { return Proprietes::picto(type, multiple); }
    QList<LigneProprieteVue*> rangees() const;
    // La rangée d'attente, absente hors d'un ajout.
    LigneDeProprietes* attente() const { return attente_; }
    // La ligne « Ajouter une propriété », absente pour qui lit.
    MenuAjoutPropriete* ajout() const { return ajout_; }
    // Rien à montrer : pas de vue, ou une vue vide sans attente.
    bool vide() const;
    // La feuille d'une propriété (renommer, changer le genre, créer) est présentée.
    bool feuilleOuverte() const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void reconstruire();
    void confirmerSiDemande();
    QPointer<ProprietesDeNoteModele> bloc_;
    API* api_;
    QVBoxLayout* colonne_;
    LigneDeProprietes* attente_ = nullptr;
    MenuAjoutPropriete* ajout_ = nullptr;
    bool confirmationMontree_ = false;
    Liaison<bool>* feuille_;
};

// Un onglet de la bascule : son libellé (l'étincelle d'abord pour la synthèse,
// le point d'une synthèse pas à jour après), sur la capsule des cartes s'il est courant.
class OngletDuSegment final : public QAbstractButton {
    Q_OBJECT
public:
    OngletDuSegment(OngletNote onglet, bool courant, bool point, double taille, QWidget* parent = nullptr);
    bool courant() const { return courant_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QFont police() const;
    OngletNote onglet_;
    bool courant_;
    bool point_;
    double taille_;
};

// La bascule entre les onglets de la note, sur une capsule des champs.
class SegmenteOnglets final : public QWidget {
    Q_OBJECT
public:
    SegmenteOnglets(QList<OngletNote> onglets, OngletNote courant, bool point, double taille,
                    std::function<void(OngletNote)> choisir, QWidget* parent = nullptr);
    static QString libelle(OngletNote o);
    // La valeur que lisent les aides techniques sur l'onglet de la synthèse.
    static inline const QString pasAJour = QStringLiteral("Pas à jour");

protected:
    void paintEvent(QPaintEvent*) override;
};
