#pragma once
// Le cadre des feuilles : la poignée, l'en-tête (titre, sous-titre, retour,
// croix), le pied (indication, action de plus, annuler, bouton qui confirme),
// les largeurs de feuille, et la feuille modale elle-même : une fenêtre
// dialogue posée sur sa fenêtre, aux coins arrondis, avec son ombre et le
// voile qu'elle étend sur la fenêtre qu'elle bloque.
//
// Les touches d'une feuille : Entrée et Ctrl+Entrée pressent le bouton qui
// confirme tant qu'il est actif, Échap le bouton qui en porte la marque
// (annuler, ou la croix de l'en-tête).

#include "Core/Apparence/Picto.h"

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtWidgets/QDialog>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class Animateur;
class BoutonFeuille;
class BoutonRondDeFeuille;
class QAbstractButton;
class Texte;
class QScrollArea;
class QScrollBar;
class QVBoxLayout;

enum class TailleDeFeuille { etroite, moyenne, large };

namespace Feuilles {
// 520, 600 ou 672 points.
int largeur(TailleDeFeuille taille);
constexpr int hauteurMax = 760;
inline int hauteurMin(bool compacte) {
    return compacte ? 0 : 240;
}

// Les touches qu'un bouton de feuille porte (propriété du bouton).
enum class Touche { aucune, entree, echap };
void marquer(QAbstractButton* bouton, Touche touche);
Touche touche(const QAbstractButton* bouton);

// La feuille retient la vue qui la présente, par un pointeur gardé : le lien
// tombe quand la vue est détruite avant la feuille.
void retenirPresentateur(QWidget* feuille, QWidget* vue);
// La vue qui a présenté la feuille, tant qu'elle vit ; sinon aucune.
QWidget* presentateur(const QWidget* feuille);

// Ferme la présentation qui montre `vue` : la feuille modale qui la porte,
// sinon sa fenêtre.
void fermer(QWidget* vue);

// Un élément posé dans une feuille déjà montrée entre à la fin de la chaîne
// de tabulation de sa fenêtre, après le pied : la chaîne reprend l'ordre de la
// feuille, les éléments de `contenu` atteints par Tab dans l'ordre de l'arbre,
// puis les boutons du pied.
void ordonnerLaTabulation(QWidget* contenu);
}  // namespace Feuilles

// Une action de plus d'une feuille ou d'un dialogue.
struct ActionFeuille {
    QString libelle;
    std::optional<Picto> picto;
    bool destructif = false;
    std::function<void()> faire;
};

// Le pied d'une feuille.
struct ConfirmationDeFeuille {
    QString titre;
    bool active = true;
    bool enCours = false;
    std::optional<QString> annulerTitre;
    std::optional<QString> indication;
    bool destructif = false;
    std::optional<ActionFeuille> autre;
    std::function<void()> action;
};

// La poignée du haut d'une feuille : sur ce bureau, elle ne dessine rien et
// ne prend aucune place.
class PoigneeDeFeuille final : public QWidget {
    Q_OBJECT
public:
    explicit PoigneeDeFeuille(QWidget* parent = nullptr);
};

class EnteteDeFeuille final : public QWidget {
    Q_OBJECT
public:
    // `fermer` absent : la croix ferme la présentation ; `actions` se place
    // entre le titre et la croix.
    EnteteDeFeuille(QString titre, std::optional<QString> sousTitre, std::function<void()> retour,
                    std::function<void()> fermer, std::optional<double> creuxHaut, bool echapFerme,
                    QWidget* actions = nullptr, QWidget* parent = nullptr);
    Texte* titre() const { return titre_; }
    Texte* sousTitre() const { return sousTitre_; }
    // Un sous-titre servi après coup ; vide ou absent, il se cache.
    void definirSousTitre(const std::optional<QString>& sousTitre);
    BoutonRondDeFeuille* boutonRetour() const { return retour_; }
    BoutonRondDeFeuille* boutonFermer() const { return croix_; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int largeur) const override;

private:
    Texte* titre_;
    Texte* sousTitre_ = nullptr;
    QVBoxLayout* bloc_ = nullptr;
    BoutonRondDeFeuille* retour_ = nullptr;
    BoutonRondDeFeuille* croix_;
};

class PiedDeFeuille final : public QWidget {
    Q_OBJECT
public:
    PiedDeFeuille(ConfirmationDeFeuille confirmation, std::function<void()> fermer, QWidget* parent = nullptr);

    BoutonFeuille* boutonConfirmer() const { return confirmer_; }
    BoutonFeuille* boutonAnnuler() const { return annuler_; }
    BoutonFeuille* boutonAutre() const { return autre_; }
    Texte* indication() const { return indication_; }
    // Vrai quand l'indication et les boutons tiennent sur une rangée.
    bool enLigne(int largeur) const;
    void definirActive(bool active);
    void definirEnCours(bool enCours);
    // Change la note à côté des boutons ; rien : elle s'en va.
    void definirIndication(std::optional<QString> indication);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int largeur) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent*) override;
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    int largeurBoutons() const;
    // La hauteur calculée pour une largeur et des boutons de cette taille.
    struct HauteurDuPied {
        int largeur;
        int boutons;
        int hauteurBoutons;
        int hauteur;
    };
    mutable std::optional<HauteurDuPied> retenue_;
    int hauteurIndication(int largeur) const;
    void disposer();
    QList<BoutonFeuille*> boutons_;
    BoutonFeuille* autre_ = nullptr;
    BoutonFeuille* annuler_ = nullptr;
    BoutonFeuille* confirmer_;
    Texte* indication_ = nullptr;
    QWidget* filet_;
};

// Le corps d'une feuille : une pile (16 points entre les éléments) aux
// marges de 18, 24 et 22 points, sans marge quand `nu` ; quand `defilant`,
// elle défile et sa hauteur voulue est celle de son contenu.
class CorpsDeFeuille final : public QWidget {
    Q_OBJECT
public:
    CorpsDeFeuille(bool defilant, bool nu, QWidget* parent = nullptr);
    // Ajoute sous le dernier élément (le ressort du bas reste au bout de `pose()`).
    void ajouter(QWidget* w);
    QVBoxLayout* pose() const { return pose_; }
    QScrollArea* defilement() const { return defilement_; }
    // Le fil posé sur le bord droit du défilement (montré quand le contenu
    // dépasse) ; la barre de la zone reste cachée et tient la position.
    QScrollBar* fil() const;
    int heightForWidth(int largeur) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    QWidget* posee_;
    QVBoxLayout* pose_;
    QScrollArea* defilement_ = nullptr;
};

// La note sous le contenu d'une feuille : 12 regular, interligne 3, `encreAttenuee`.
class NoteDeFeuille final : public QWidget {
    Q_OBJECT
public:
    explicit NoteDeFeuille(const QString& texte, QWidget* parent = nullptr);
    Texte* texte() const { return texte_; }

private:
    Texte* texte_;
};

// Les hauteurs qu'une feuille peut prendre : la grande (celle que demande
// son contenu, dans les bornes de sa classe), la moyenne (la moitié de la
// fenêtre qu'elle couvre, dans les mêmes bornes) ou une hauteur fixe. Avec la
// moyenne et la grande, la feuille s'ouvre à la moyenne et prend la grande dès
// que l'on fait défiler son contenu.
struct Detente {
    std::optional<double> hauteur;
    bool moitie = false;
    static Detente grande() { return {}; }
    static Detente moyenne() { return {std::nullopt, true}; }
    static Detente fixe(double h) { return {h}; }
    friend bool operator==(const Detente&, const Detente&) = default;
};
using Detentes = QList<Detente>;

namespace Feuilles {
// La hauteur fixe que donnent les détentes, quand elles n'en permettent pas d'autre.
std::optional<double> hauteurFixe(const Detentes& detentes);
bool offreLaMoyenne(const Detentes& detentes);
bool offreLaGrande(const Detentes& detentes);
// La hauteur moyenne d'une feuille posée sur la fenêtre de `vue` (ou, sans
// fenêtre, sur l'écran) : la moitié de sa hauteur, entre 240 et 760 points.
double hauteurMoyenne(const QWidget* vue);
}  // namespace Feuilles

class VoileDeFeuille;

// La feuille modale : largeur de sa classe, hauteur donnée par son contenu
// (sa détente) entre les bornes de la classe, coins de 22 points, ombre.
// Elle se centre sur sa fenêtre et voile celle-ci tant qu'elle est ouverte.
class FeuilleModale final : public QDialog {
    Q_OBJECT
public:
    FeuilleModale(QWidget* parent, TailleDeFeuille taille, bool compacte);
    ~FeuilleModale() override;

    // Le contenu occupe la feuille ; un nouveau remplace l'ancien.
    void definirContenu(QWidget* contenu);
    QWidget* contenu() const { return contenu_; }
    // La hauteur voulue par le contenu ; relue à chaque `ajuster()`.
    void definirDetente(std::function<double()> detente);
    // Une largeur propre à la feuille, à la place de celle de sa classe. Avec
    // `horsDeLaFenetre`, cette largeur et sa hauteur fixe tiennent même dans une
    // fenêtre plus petite : la feuille la déborde, bornée par l'écran.
    void definirLargeur(std::optional<int> largeur, bool horsDeLaFenetre = false);
    void ajuster();
    // Le rectangle de la feuille dans la fenêtre (hors ombre).
    QRect surface() const;
    // La place que la fenêtre laisse à la feuille : sa taille moins une marge
    // de chaque côté ; la feuille n'en sort pas, sauf à passer sous
    // `largeurPlancher` (ou la hauteur minimale de sa classe) : une fenêtre plus
    // étroite encore la laisse déborder, à l'écran.
    static QSize placeDansLaFenetre(const QSize& fenetre);
    static constexpr int margeDansLaFenetre = 12;
    static constexpr int largeurPlancher = 360;
    static constexpr double rayon = 22;
    static QMargins margesOmbre();
    QWidget* voile() const;
    // L'ordre du clavier (Tab, Maj+Tab) ; sans lui, la chaîne de Qt.
    void definirOrdreDuClavier(QList<QWidget*> ordre);
    // Montrée, la feuille est déjà à sa taille et à sa place.
    void setVisible(bool visible) override;

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override;
    bool focusNextPrevChild(bool suivant) override;
    void keyPressEvent(QKeyEvent*) override;
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;
    void changeEvent(QEvent*) override;

private:
    QAbstractButton* boutonMarque(Feuilles::Touche touche) const;
    void majOmbre();
    void placer();
    TailleDeFeuille taille_;
    std::optional<int> largeur_;
    bool horsDeLaFenetre_ = false;
    bool compacte_;
    QWidget* surface_;
    QWidget* contenu_ = nullptr;
    std::function<double()> detente_;
    QPointer<VoileDeFeuille> voile_;
    QList<QPointer<QWidget>> ordre_;
};
