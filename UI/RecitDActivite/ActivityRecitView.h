#pragma once
// Le récit de ce que l'agent a fait pendant une réponse : son plan et son
// avancée, ses pensées, chacun de ses gestes (une ligne, ou un bloc qui se
// déplie sur son détail) et, tant que la réponse tourne, ce qu'il fait en ce
// moment. Vue en lecture seule ; un récit relu (la réponse qui avance) la met
// à jour sur place, rangée par rang : un geste déplié le reste, le pouls de la
// ligne en vol ne repart pas. Une vue neuve montre ses gestes repliés. Les
// couleurs sont des rôles de la palette résolus au dessin.

#include "Core/Apparence/Picto.h"
#include "Core/Modeles/VuesServies/ActivityView.h"
#include "UI/Composants/Boutons.h"

#include <QtWidgets/QWidget>

#include <optional>
#include <utility>
#include <vector>

class Animateur;
class QScrollArea;
class QTextLayout;
class QVBoxLayout;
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
    void definir(Picto picto, bool erreur);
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

// Une rangée du récit qui se lit d'un seul tenant : un seul élément accessible,
// nommé de ce qu'elle dit, sans ses libellés à côté d'elle.
class RangeeDuRecit : public QWidget {
    Q_OBJECT
public:
    explicit RangeeDuRecit(QWidget* parent = nullptr);
};

// La ligne d'un élément : son pictogramme, puis `line` (ou `action`).
class LigneDeGeste final : public RangeeDuRecit {
    Q_OBJECT
public:
    explicit LigneDeGeste(const ActivityItem& item, QWidget* parent = nullptr);
    void definir(const ActivityItem& item);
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
    void definir(Picto picto, bool erreur, const QString& libelle);
    // D'un coup sans `anime` (ou sous le mouvement réduit).
    void montrerOuvert(bool ouvert, bool anime = true);
    double angleDuChevron() const;
    PictoDeLigne* picto() const { return picto_; }
    Texte* texte() const { return texte_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    PictoDeLigne* picto_;
    Texte* texte_;
    class ChevronDuGeste* chevron_;
    // Le quart de tour suit le ressort de la liste : de l'angle de départ à la cible.
    Animateur* rotation_;
    double angleDeDepart_ = 0;
    double angleVise_ = 0;
};

// La place de la liste dépliée d'un geste : elle s'ouvre et se ferme sur la
// hauteur de la liste, au ressort, sur l'horloge du programme (d'un coup sous le
// mouvement réduit) ; la liste y est posée à sa hauteur entière, rognée.
class DepliDuGeste final : public QWidget {
    Q_OBJECT
public:
    // Le ressort : réponse 0,5 s, amortissement 0,85 ; posé au bout de `dureeDuRessort`.
    static constexpr int dureeDuRessort = 700;
    static double ressort(double secondes);
    explicit DepliDuGeste(QWidget* parent = nullptr);
    void poserListe(QWidget* liste);
    QWidget* liste() const { return liste_; }
    // D'un coup sans `anime` (ou sous le mouvement réduit).
    void ouvrir(bool ouvert, bool anime = true);
    // 0 replié, 1 déplié ; entre les deux pendant le ressort.
    double avancee() const { return avancee_; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int largeur) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent*) override;
    bool event(QEvent*) override;

private:
    void poser(double t);
    QWidget* liste_ = nullptr;
    Animateur* temps_;
    double depart_ = 0;
    double cible_ = 0;
    double avancee_ = 0;
};

// Un geste : rien sans élément, la ligne de son seul élément quand il n'a pas
// de détail, sinon un bloc repliable (replié à sa création). Mis à jour, il
// garde son pli ; ses éléments inchangés restent tels quels.
class GesteDuRecit final : public QWidget {
    Q_OBJECT
public:
    explicit GesteDuRecit(ActivityGesture geste, QWidget* parent = nullptr);
    void definirGeste(ActivityGesture geste);
    static bool aDuDetail(const ActivityGesture& geste);
    static QString libelleDeLEntete(const ActivityGesture& geste);
    bool ouvert() const { return ouvert_; }
    void basculer();
    // Ce qui est montré : la ligne simple, ou l'en-tête et sa liste.
    LigneDeGeste* ligneSimple() const { return ligne_; }
    EnteteDuGeste* entete() const { return entete_; }
    QWidget* liste() const { return liste_; }
    DepliDuGeste* depli() const { return depli_; }

private:
    void construire();
    void remplirLaListe();
    ActivityGesture geste_;
    bool ouvert_ = false;
    QVBoxLayout* pile_;
    LigneDeGeste* ligne_ = nullptr;
    EnteteDuGeste* entete_ = nullptr;
    DepliDuGeste* depli_ = nullptr;
    QWidget* liste_ = nullptr;
    // Les éléments de la liste par rang, et ce dont chacun est fait.
    QList<QWidget*> elements_;
    QList<ActivityItem> elementsDe_;
    bool lignesDe_ = false;
};

// Une pensée de l'agent : le texte entier sur les lignes du fil, qui se
// sélectionne à la souris et au clavier ; la sélection se peint dans les rôles
// de la palette, au dessin.
class PenseeDuRecit final : public RangeeDuRecit {
    Q_OBJECT
public:
    explicit PenseeDuRecit(const QString& texte, QWidget* parent = nullptr);
    ~PenseeDuRecit() override;
    QString texte() const { return texte_; }
    // Un autre texte efface la sélection ; le même la garde.
    void definirTexte(const QString& texte);
    qreal interligne() const { return interligne_; }
    // La sélection, en positions du texte (début, fin exclue).
    std::pair<int, int> selection() const;
    void selectionner(int debut, int fin);
    QString texteSelectionne() const;
    // La position du texte sous un point de la vue (la plus proche).
    int positionSous(QPointF point) const;
    // Le rectangle d'un caractère, pour viser du doigt dans les essais.
    QRectF rectangleDe(int position) const;
    QColor fondDeSelection() const;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int largeur) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void changeEvent(QEvent*) override;

private:
    struct Paragraphe;
    // Pose les paragraphes à cette largeur (gardés tant que rien ne change) ; rend la hauteur.
    qreal poser(int largeur) const;
    QString texte_;
    qreal interligne_;
    int ancre_ = 0;
    int curseur_ = 0;
    mutable int largeurPosee_ = -1;
    mutable qreal hauteurPosee_ = 0;
    mutable std::vector<Paragraphe> paragraphes_;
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
    void definirPlan(const ActivityPlan& plan);
    Texte* ligne() const { return ligne_; }
    QList<QWidget*> etapes() const { return etapes_; }

private:
    static QWidget* etape(const ActivityPlan::Step& step, QWidget* parent);
    Texte* ligne_;
    QWidget* pileDesEtapes_;
    QList<QWidget*> etapes_;
    QList<ActivityPlan::Step> etapesDe_;
};

// La ligne de ce que l'agent fait en ce moment : le robot pulse (40 % et
// retour, une seconde par sens) tant qu'elle est montrée, sauf mouvement réduit.
class AgentEnVol final : public RangeeDuRecit {
    Q_OBJECT
public:
    static constexpr int dureeDuPouls = 1000;
    static constexpr double opaciteBasse = 0.4;
    explicit AgentEnVol(const QString& libelle, QWidget* parent = nullptr);
    // Un autre libellé : le pouls continue sans repartir.
    void definirLibelle(const QString& libelle);
    Animateur* pouls() const { return pouls_; }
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
    // Le récit relu : chaque partie gardée à son rang et mise à jour sur place,
    // les nouvelles ajoutées, celles en trop retirées.
    void definirActivite(ActivityView activity);
    // La fabrique que le corps d'une réponse appelle : `existant` mis à jour
    // quand c'en est un, sinon un récit neuf.
    static QWidget* fabriquer(const ActivityView& activity, QWidget* existant, QWidget* parent);
    const ActivityView& activite() const { return activite_; }
    // Dans l'ordre : le plan, puis chaque groupe (sa pensée, son geste), puis la ligne en vol.
    RecitDActivite::PlanView* plan() const { return plan_; }
    QList<RecitDActivite::GesteDuRecit*> gestes() const;
    QList<RecitDActivite::PenseeDuRecit*> pensees() const;
    RecitDActivite::AgentEnVol* enVol() const { return enVol_; }

private:
    class Groupe;
    ActivityView activite_;
    QVBoxLayout* pile_;
    RecitDActivite::PlanView* plan_ = nullptr;
    QList<Groupe*> groupes_;
    RecitDActivite::AgentEnVol* enVol_ = nullptr;
};
