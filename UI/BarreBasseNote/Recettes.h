#pragma once
// La recette proposée dans la pastille de l'assistant : la petite pilule qui
// la lance, le menu du choix (candidates de la situation, retour au choix par
// défaut, modification, toutes les recettes) et la pastille de l'assistant.

#include "Core/Modeles/Recettes/VueRecettes.h"
#include "UI/BarreBasseNote/ListeDeRecettes.h"
#include "UI/BarreBasseNote/StylesDuDock.h"
#include "UI/Composants/Animateur.h"
#include "UI/Composants/VoletDeMenu.h"

#include <QtCore/QPointer>
#include <QtWidgets/QAbstractButton>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class API;
class BoutonFeuille;
class EnteteDeFeuille;
class FeuilleModale;
class QGraphicsOpacityEffect;

namespace BarreBasseNote {

struct ChoixDeLaPilule {
    QString noteId;
    VueRecettes vue;
    QString situation;
};

inline const QString kRecetteEnLectureSeule =
    QStringLiteral("Cette recette modifie la note, ouverte ici en lecture seule.");

// Un titre de 33 caractères ou plus : ses 31 premiers et « … ».
QString titreCourt(const QString& titre);
// La note d'une recette rangée comme note : le dernier morceau non vide de son
// id coupé aux « : » ; aucune pour une autre origine ou un id sans morceau.
std::optional<QString> noteDe(const RecetteVue& recette);

class PiluleRecette final : public QAbstractButton {
    Q_OBJECT
public:
    PiluleRecette(RecetteVue recette, bool actif, std::function<void()> lancer, QWidget* parent = nullptr);
    const RecetteVue& recette() const { return recette_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    RecetteVue recette_;
};

// Ouvre une note : l'action donnée, sinon la notification "quorel.ouvrirNote".
void ouvrirLaNote(const std::function<void(const QString&)>& ouvrirNote, const QString& noteId);
// Ouvre une recette à modifier : sa note quand elle est modifiable, sinon une
// copie à soi quand elle est copiable (les listes de recettes relisent, celle
// des notes aussi) ; vrai quand une note s'est ouverte. Un échec se dit en toast.
QCoro::Task<bool> modifierUneRecette(API& api, QObject* proprietaire, RecetteVue recette,
                                     std::function<void(const QString&)> ouvrir);

// Crée une recette : une note « Nouvelle recette » marquée recette ; son id,
// ou rien après un échec (dit en toast, sauf une annulation). La note créée
// reste quand son marquage échoue.
QCoro::Task<std::optional<QString>> creerUneRecette(API& api, QObject* proprietaire);

// La feuille « Toutes les recettes » ouverte sur une note : la poignée,
// l'en-tête (Échap ferme), la liste des recettes (recherche, filtres, clavier,
// grisées avec leur raison), puis le pied sous un filet (« Créer une
// recette », les touches). Le contenu de la feuille ; `presenter` la montre
// en feuille moyenne. Elle se ferme avant de lancer, avant d'ouvrir la
// recette modifiée et avant d'ouvrir la recette créée.
class FeuilleToutesLesRecettes final : public QWidget {
    Q_OBJECT
public:
    static inline const QString kTitre = QStringLiteral("Toutes les recettes");
    static inline const QString kSousTitre = QStringLiteral("Des consignes prêtes à l'emploi, lancées sur cette note.");
    static constexpr int kHauteurMin = FeuilleDeRecettes::kHauteurMin;

    FeuilleToutesLesRecettes(API& api, QString noteId, std::function<std::optional<QString>(const RecetteVue&)> grisee,
                             std::function<void(const QString&)> lancer, std::function<void(const QString&)> ouvrirNote,
                             QWidget* parent = nullptr);
    // Présente la feuille sur la fenêtre de `vue` ; elle se détruit à sa fermeture.
    static FeuilleModale* presenter(QWidget* vue, API& api, QString noteId,
                                    std::function<std::optional<QString>(const RecetteVue&)> grisee,
                                    std::function<void(const QString&)> lancer,
                                    std::function<void(const QString&)> ouvrirNote);
    EnteteDeFeuille* entete() const { return entete_; }
    ListeDeRecettes* liste() const { return liste_; }
    QList<LigneDeRecette*> rangees() const;
    BoutonFeuille* boutonCreer() const { return creer_; }
    QWidget* pied() const { return pied_; }
    bool creationEnCours() const { return creation_; }
    QCoro::Task<> creer();
    QCoro::Task<bool> modifier(RecetteVue recette);
    static inline const QString kTouches = QStringLiteral("↑↓ choisir · ↵ lancer · Ctrl+↵ modifier");

private:
    QPointer<API> api_;
    std::function<void(const QString&)> ouvrirNote_;
    EnteteDeFeuille* entete_;
    ListeDeRecettes* liste_;
    QWidget* pied_;
    BoutonFeuille* creer_;
    bool creation_ = false;
};

// Les gestes du menu de la pilule, sur le client du service.
class MenuDeLaPilule final : public QObject {
    Q_OBJECT
public:
    MenuDeLaPilule(API& api, ChoixDeLaPilule choix, RecetteVue courante, bool peutEcrire,
                   std::function<void(const QString&)> lancer, QObject* parent = nullptr);
    ElementsMenu elements();
    // Retient la recette de la situation (aucune : le choix par défaut).
    QCoro::Task<> choisir(std::optional<QString> id);
    // Ouvre la recette à modifier (sa note, ou une copie à soi) ; vrai quand une note s'est ouverte.
    QCoro::Task<bool> modifier();
    // Ouvre une note : l'action donnée, sinon la notification "quorel.ouvrirNote".
    std::function<void(const QString&)> ouvrirNote;
    // Présente la feuille de toutes les recettes sur la fenêtre de `vue` (sans
    // elle, de la vue qui porte le menu) ; la recette choisie se lance une fois
    // la feuille fermée.
    FeuilleModale* toutesLesRecettes(QWidget* vue = nullptr);
    VoletDeMenu* volet(QWidget* parent = nullptr);

private:
    void ouvrir(const QString& noteId);
    QPointer<API> api_;
    ChoixDeLaPilule choix_;
    RecetteVue courante_;
    bool peutEcrire_;
    std::function<void(const QString&)> lancer_;
};

class PastilleAssistant final : public PastilleDeDock {
    Q_OBJECT
public:
    PastilleAssistant(std::optional<RecetteVue> recette, bool etroit, bool peutEcrire,
                      std::function<void(std::optional<QString>)> ouvrir, std::optional<ChoixDeLaPilule> choix,
                      API* api, QWidget* parent = nullptr);
    // La recette montrée : aucune quand la rangée est étroite, sinon la proposée ou la dernière.
    std::optional<RecetteVue> montree() const;
    void definir(std::optional<RecetteVue> recette, bool etroit);
    PiluleRecette* pilule() const { return pilule_; }
    QWidget* menu() const { return menu_; }
    SectionDeDock* fond() const { return fond_; }
    // Le fondu de la recette et la marge de fin du libellé, qui glissent en
    // 0,22 s quand la recette proposée change (d'un coup en mouvement réduit).
    static constexpr int kFonduMs = 220;
    double opacite() const { return opacite_.valeur(); }
    double margeDuLibelle() const { return marge_.valeur(); }
    bool enMouvement() const { return opacite_.enMouvement() || marge_.enMouvement(); }

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    void construire();
    void animer(bool autre);
    void appliquerOpacite(double opacite);
    std::optional<RecetteVue> recette_;
    std::optional<RecetteVue> derniere_;
    bool etroit_;
    bool peutEcrire_;
    std::function<void(std::optional<QString>)> ouvrir_;
    std::optional<ChoixDeLaPilule> choix_;
    QPointer<API> api_;
    SectionDeDock* fond_;
    QWidget* partieRecette_ = nullptr;
    PiluleRecette* pilule_ = nullptr;
    QWidget* menu_ = nullptr;
    QGraphicsOpacityEffect* effet_ = nullptr;  // aucun à pleine opacité
    Animateur opacite_{0};
    Animateur marge_{16};
};

}  // namespace BarreBasseNote
