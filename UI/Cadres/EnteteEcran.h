#pragma once
// L'en-tête que déclare chaque écran : dans une feuille, l'en-tête de
// feuille ; ailleurs, il ne prend aucune place et habille la barre de la
// fenêtre (titre de la fenêtre, retour, fil d'Ariane, actions). La barre est
// celle que l'hôte pose dans les valeurs du cadre.
//
// Aussi : l'en-tête compact des panneaux étroits, la largeur lisible des
// pages avec leurs gouttières, et l'action de rafraîchissement d'un écran.

#include "BarreDeContexte.h"
#include "Core/Apparence/Picto.h"

#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class BoutonRond;
class EnteteDeFeuille;
class QHBoxLayout;
class QLineEdit;
class QVBoxLayout;
class Texte;

namespace Entetes {
// « A › B › C » : les maillons puis le titre.
QString titreDeNavigation(const QList<Miette>& fil, const QString& titre);
}  // namespace Entetes

// Ce qu'un en-tête pose dans la barre de fenêtre.
struct ElementsDeBarre {
    QString titre;
    QString titreDeNavigation;
    QList<Miette> fil;
    std::optional<QString> aide;
    std::optional<QString> glyphe;
    std::function<void(const QString&)> renommer;
    std::function<void()> retour;
    Picto pictoRetour = Picto::chevronGauche;
    QString libelleRetour;
    std::optional<ColonneDeBarre> colonne;
    QPointer<QWidget> actions;
};

// La barre de la fenêtre : retour de la pile, retour de l'écran, fil
// d'Ariane, puis les actions au bout. Elle montre l'en-tête visible le plus
// récemment posé ; sans en-tête, elle se cache.
class BarreDeFenetre final : public QWidget {
    Q_OBJECT
public:
    explicit BarreDeFenetre(QWidget* parent = nullptr);
    ~BarreDeFenetre() override;
    void poser(QWidget* entete, ElementsDeBarre elements);
    void retirer(QWidget* entete);
    // Le bord de la colonne de cet en-tête a bougé : la barre suit sans se refaire.
    void definirBordDeColonne(QWidget* entete, std::optional<double> bord);
    // L'en-tête montré, et ce qu'il a posé.
    QWidget* entete() const;
    const ElementsDeBarre* elements() const;
    QString titreDeNavigation() const;
    BoutonDeBarre* retourDeLaPile() const { return retourPile_; }
    BoutonDeBarre* retourDeLEcran() const { return retourEcran_; }
    FilDeContexte* fil() const { return fil_; }
    QWidget* actionsMontrees() const { return actionsMontrees_; }
    // Une ligne de 52 points ; les actions qui ne tiennent pas à côté du fil
    // passent sur une seconde, de 40.
    static constexpr int hauteur = 52;
    static constexpr int hauteurDeLaSeconde = 40;
    static constexpr int margeGauche = 12;
    static constexpr int margeDroite = 20;
    static constexpr int espace = 8;
    // Les actions passent-elles sous le fil, dans une barre de cette largeur
    // dont le fil commence à `debut` ?
    static bool surDeuxLignes(int largeur, int debut, int fil, int actions);

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    bool event(QEvent*) override;

private:
    void montrer();
    void placer();
    struct Pose {
        QPointer<QWidget> entete;
        ElementsDeBarre elements;
    };
    QList<Pose> poses_;
    QSet<QObject*> suivis_;
    QPointer<QWidget> montre_;
    QPointer<QWidget> actionsMontrees_;
    BoutonDeBarre* retourPile_ = nullptr;
    BoutonDeBarre* retourEcran_ = nullptr;
    FilDeContexte* fil_ = nullptr;
};

class EnteteEcran final : public QWidget {
    Q_OBJECT
public:
    // `actions` (facultatif) appartient à l'en-tête.
    EnteteEcran(QString titre, QList<Miette> fil, std::optional<QString> aide, std::optional<QString> glyphe,
                std::function<void(const QString&)> renommer, std::optional<QColor> filet, std::function<void()> retour,
                std::optional<Picto> pictoRetour, std::optional<QString> libelleRetour,
                std::optional<ColonneDeBarre> colonne, QWidget* actions, QWidget* parent = nullptr);
    ~EnteteEcran() override;

    enum class Forme { feuille, barre };
    Forme forme() const { return forme_; }
    EnteteDeFeuille* enteteDeFeuille() const { return feuille_; }
    // Vrai quand la croix de l'en-tête de feuille lance `fermerLaFeuille`.
    bool croixFermeLaFeuille() const { return croixFermeLaFeuille_; }
    ElementsDeBarre elementsDeBarre() const;
    QString titreDeNavigation() const;
    // Un nouveau titre (l'objet de l'écran renommé) : la barre, la feuille et la fenêtre le prennent aussitôt.
    void definirTitre(QString titre);
    QWidget* actions() const { return actions_; }
    // La colonne prêtée à la barre suit ce bord (absent : non mesuré).
    void definirBordDeColonne(std::optional<double> bord);

protected:
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;

private:
    void adopter();
    void reprendreActions();
    QString titre_;
    QList<Miette> fil_;
    std::optional<QString> aide_;
    std::optional<QString> glyphe_;
    std::function<void(const QString&)> renommer_;
    std::function<void()> retour_;
    std::optional<Picto> pictoRetour_;
    std::optional<QString> libelleRetour_;
    std::optional<ColonneDeBarre> colonne_;
    QPointer<QWidget> actions_;
    Forme forme_ = Forme::barre;
    EnteteDeFeuille* feuille_ = nullptr;
    bool croixFermeLaFeuille_ = false;
    QPointer<BarreDeFenetre> barre_;
    QVBoxLayout* pile_;
};

// L'en-tête dessiné dans la page des panneaux étroits, avec son filet du bas.
class EnteteCompacte final : public QWidget {
    Q_OBJECT
public:
    EnteteCompacte(QString titre, std::optional<QString> aide, std::optional<QString> glyphe,
                   std::function<void(const QString&)> renommer, std::function<void()> retour, Picto pictoRetour,
                   QString libelleRetour, std::optional<QColor> filet, QWidget* actions = nullptr,
                   QWidget* parent = nullptr);
    BoutonRond* boutonRetour() const { return retour_; }
    QColor couleurFilet() const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    BoutonRond* retour_ = nullptr;
    std::optional<QColor> filet_;
};

// Le contenu tenu à une largeur lisible, centré, à 20 points au moins des bords.
QWidget* largeurLisible(QWidget* contenu, double largeur, QWidget* parent = nullptr);
// Change la largeur et la gouttière d'une porte faite par `largeurLisible`.
void redefinirLargeurLisible(QWidget* porte, double largeur, int gouttiere);
namespace GouttiereDePage {
inline constexpr int marge = 20;
}

// L'action de rafraîchissement d'un écran (Ctrl+R ou F5 sur sa vue) ; une seule à la fois.
class TirerPourRafraichir final : public QObject {
    Q_OBJECT
public:
    using Action = std::function<QCoro::Task<>()>;
    TirerPourRafraichir(QWidget* vue, Action rafraichir);
    // Ce que fait la demande du bureau : attend l'action quand il y en a une.
    QCoro::Task<> rafraichir();
    bool enCours() const { return enCours_; }

private:
    Action action_;
    bool enCours_ = false;
};
