#pragma once
// Le récit de ce que l'agent a fait pendant une réponse : son plan et son
// avancée, ses pensées, chacun de ses gestes (une ligne, ou un bloc qui se
// déplie sur son détail) et, tant que la réponse tourne, ce qu'il fait en ce
// moment. Vue en lecture seule, refaite depuis le récit à chaque nouveau
// récit : un geste s'y montre toujours replié d'abord. Les couleurs sont des
// rôles de la palette résolus au dessin.

#include "Core/Apparence/Picto.h"
#include "Core/Modeles/VuesServies/ActivityView.h"
#include "UI/Composants/Boutons.h"

#include <QtWidgets/QWidget>

#include <optional>

class Animateur;
class QScrollArea;
class Texte;

namespace RecitDActivite {

// Le pictogramme d'un genre de geste ("recherche", "lecture"…) ; tout autre : `point`.
Picto pictoDuGeste(const QString& kind);
// Ce qui descend un pictogramme de 14 points au milieu de la première ligne
// d'un texte de 14 points : max(0, (h − 14) / 2).
double decalageDePremiereLigne();

// Le pictogramme en tête d'une ligne : `alerte` en `destructif` quand la ligne
// est en erreur, sinon le sien en `encre` à 70 %.
class PictoDeLigne final : public QWidget {
    Q_OBJECT
public:
    PictoDeLigne(Picto picto, bool erreur, QWidget* parent = nullptr);
    Picto pictoMontre() const;
    bool erreur() const { return erreur_; }
    void definirOpacite(double opacite);
    double opacite() const { return opacite_; }
    QColor couleur() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Picto picto_;
    bool erreur_;
    double opacite_ = 1;
};

// La ligne d'un élément : son pictogramme, puis `line` (ou `action`).
class LigneDeGeste final : public QWidget {
    Q_OBJECT
public:
    explicit LigneDeGeste(const ActivityItem& item, QWidget* parent = nullptr);
    static QString texteDe(const ActivityItem& item);
    PictoDeLigne* picto() const { return picto_; }
    Texte* texte() const { return texte_; }

private:
    PictoDeLigne* picto_;
    Texte* texte_;
};

// Un résultat du web ou d'une base : son titre (et sa méta), puis son extrait.
class Resultat final : public QWidget {
    Q_OBJECT
public:
    Resultat(const QString& titre, const QString& meta, const std::optional<QString>& extrait,
             QWidget* parent = nullptr);
    static QString premiereLigne(const QString& titre, const QString& meta);
    static Resultat* duWeb(const ActivityItem::WebResult& r, QWidget* parent);
    static Resultat* deLaBase(const ActivityItem::KbResult& r, QWidget* parent);
    Texte* titre() const { return titre_; }
    Texte* extrait() const { return extrait_; }

private:
    Texte* titre_;
    Texte* extrait_ = nullptr;
};

// Le cadre d'un bloc de texte : aussi haut que son texte jusqu'à 256 points,
// au-delà le texte défile dedans.
class BoiteDeBloc final : public QWidget {
    Q_OBJECT
public:
    static constexpr int hauteurMax = 256;
    static constexpr int retrait = 8;
    explicit BoiteDeBloc(const ActivityItem::Block& bloc, QWidget* parent = nullptr);
    Texte* texte() const { return texte_; }
    QScrollArea* defilement() const { return defilement_; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int largeur) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    Texte* texte_;
    QScrollArea* defilement_;
};

// Le détail d'un élément : paramètres, résultats du web, de la base, blocs, sites.
class DetailDuGeste final : public QWidget {
    Q_OBJECT
public:
    explicit DetailDuGeste(const ActivityItem& item, QWidget* parent = nullptr);
    // La ligne des sites, absente quand la liste est vide.
    static std::optional<QString> ligneDesSites(const ActivityItem::Sites& sites);
    bool vide() const { return vide_; }

private:
    bool vide_ = true;
};

// L'en-tête d'un geste repliable : pictogramme, libellé, chevron qui tourne
// d'un quart de tour quand le geste est déplié.
class EnteteDuGeste final : public BoutonBase {
    Q_OBJECT
public:
    EnteteDuGeste(Picto picto, bool erreur, const QString& libelle, QWidget* parent = nullptr);
    void montrerOuvert(bool ouvert);
    double angleDuChevron() const;
    PictoDeLigne* picto() const { return picto_; }
    Texte* texte() const { return texte_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    PictoDeLigne* picto_;
    Texte* texte_;
    class ChevronDuGeste* chevron_;
    Animateur* rotation_;
};

// Un geste : rien sans élément, la ligne de son seul élément quand il n'a pas
// de détail, sinon un bloc repliable (replié à sa création).
class GesteDuRecit final : public QWidget {
    Q_OBJECT
public:
    explicit GesteDuRecit(ActivityGesture geste, QWidget* parent = nullptr);
    static bool aDuDetail(const ActivityGesture& geste);
    static QString libelleDeLEntete(const ActivityGesture& geste);
    bool ouvert() const { return ouvert_; }
    void basculer();
    // Ce qui est montré : la ligne simple, ou l'en-tête et sa liste.
    LigneDeGeste* ligneSimple() const { return ligne_; }
    EnteteDuGeste* entete() const { return entete_; }
    QWidget* liste() const { return liste_; }

private:
    void remplirLaListe();
    ActivityGesture geste_;
    bool ouvert_ = false;
    LigneDeGeste* ligne_ = nullptr;
    EnteteDuGeste* entete_ = nullptr;
    QWidget* liste_ = nullptr;
};

// Le plan : « Plan · fait sur total », puis ses étapes.
class PlanView final : public QWidget {
    Q_OBJECT
public:
    struct Marque {
        enum class Forme { coche, disque, anneau };
        Forme forme;
        double opaciteDuTitre;
        QString mot;  // dit après le titre
        double decalage;
    };
    static Marque marque(const QString& status);
    static QString ligneDuPlan(const ActivityPlan& plan);
    explicit PlanView(const ActivityPlan& plan, QWidget* parent = nullptr);
    Texte* ligne() const { return ligne_; }
    QList<QWidget*> etapes() const { return etapes_; }

private:
    Texte* ligne_;
    QList<QWidget*> etapes_;
};

// La ligne de ce que l'agent fait en ce moment : le robot pulse (40 % et
// retour, une seconde par sens) tant qu'elle est montrée, sauf mouvement réduit.
class AgentEnVol final : public QWidget {
    Q_OBJECT
public:
    static constexpr int dureeDuPouls = 1000;
    static constexpr double opaciteBasse = 0.4;
    explicit AgentEnVol(const QString& libelle, QWidget* parent = nullptr);
    bool pulse() const { return pulse_; }
    bool sansAnimation() const { return sansAnimation_; }
    PictoDeLigne* robot() const { return robot_; }
    Texte* texte() const { return texte_; }

protected:
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;

private:
    void repartir(double valeur);
    PictoDeLigne* robot_;
    Texte* texte_;
    Animateur* pouls_;
    bool pulse_ = false;
    bool sansAnimation_;
};

}  // namespace RecitDActivite

class ActivityRecitView final : public QWidget {
    Q_OBJECT
public:
    explicit ActivityRecitView(ActivityView activity, QWidget* parent = nullptr);
    const ActivityView& activite() const { return activite_; }
    // Dans l'ordre : le plan, puis chaque groupe (sa pensée, son geste), puis la ligne en vol.
    RecitDActivite::PlanView* plan() const { return plan_; }
    QList<RecitDActivite::GesteDuRecit*> gestes() const;
    QList<Texte*> pensees() const { return pensees_; }
    RecitDActivite::AgentEnVol* enVol() const { return enVol_; }

private:
    ActivityView activite_;
    RecitDActivite::PlanView* plan_ = nullptr;
    QList<Texte*> pensees_;
    RecitDActivite::AgentEnVol* enVol_ = nullptr;
};
