#pragma once
// Le panneau de la transcription en direct sous une note : l'en-tête
// (recherche, titre, copie, repli), le champ de recherche, les bulles du
// direct après la marque de leur début, et le pied des commandes de
// l'enregistrement (pause, reprise, arrêt, reprise du dépôt, vumètre, menus).

#include "Core/Modeles/Notes/EntreeSommaire.h"
#include "Core/Modeles/Transcription/TranscriptionServie.h"
#include "Core/NoteBarre/Bulles.h"
#include "Core/QuiParle/NomsEnDirect.h"
#include "UI/BarreBasseNote/MenusDuDock.h"
#include "UI/BarreBasseNote/ModeleEnregistreur.h"
#include "UI/BarreBasseNote/StylesDuDock.h"

#include <QtCore/QPointer>
#include <QtCore/QRectF>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class Animateur;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;
class Texte;

class API;

namespace BarreBasseNote {

class BoutonIconeDePanneau;
class ListeDesToursServis;
class VumetreEnDirect;

// Une bulle du direct.
struct BulleDuDirect {
    QString id;
    NoteBarre::CoteDeBulle cote = NoteBarre::CoteDeBulle::gauche;
    QString locuteur;
    QString texte;
    bool enCours = false;
    std::optional<QString> nom;
    std::optional<QString> aide;
    bool operator==(const BulleDuDirect&) const = default;
};

// Les bulles du direct : vides hors de la note enregistrée ; les passages
// nommés quand des noms en direct existent, sinon les tours finis ; puis les
// textes en cours non vides.
QList<BulleDuDirect> bullesDeBarre(bool enDirect, const ValeursEnregistreur& v,
                                   const QList<NomsEnDirect::Passage>& passagesNommes);
// "HH:mm" du début de l'enregistrement de cette note, sinon rien.
std::optional<QString> debutDuDirect(bool enDirect, const ValeursEnregistreur& v);
qint64 nombreDIntervenants(qint64 servis, const QList<BulleDuDirect>& bulles);

// Une page de l'annexe de transcription, à partir d'un décalage ; rien quand la demande échoue.
using LirePage = std::function<QCoro::Task<std::optional<AnnexeNote>>(qint64 offset)>;
// Le texte à copier : les pages servies (200 au plus, tant que `next` avance),
// une ligne vide, puis le direct. Rien dès qu'une page manque : une
// transcription coupée ne se copie pas.
QCoro::Task<std::optional<QString>> texteACopier(LirePage lire, bool aUneTranscription, std::optional<QString> direct);
inline constexpr int kPagesMax = 200;

// Les pages de la transcription servie d'une note, par le service.
std::function<QCoro::Task<TranscriptionServie>(qint64 depuis, qint64 limite)> pagesServiesDe(API& api,
                                                                                             QObject* proprietaire,
                                                                                             QString noteId);

// Le suivi du bas du panneau : à chaque cadre du contenu rapporté (dans les
// coordonnées de la vue qui défile) et hauteur de la partie visible, décide si
// la vue suit la fin et s'il faut y descendre.
struct SuiviDuDirect {
    QRectF cadreVu;
    double hauteurVueVue = 0;
    bool suivre = true;
    static constexpr double kProche = 24;
    // Vrai quand la vue doit descendre à la fin (des bulles du direct
    // arrivent pendant que la vue suit, sans que ce soit un défilement).
    bool surDefilement(const QRectF& cadre, double hauteurVue, bool directNonVide);
};

// Les quatre barres grises du chargement de la transcription, posées en bas.
class FantomeBulles final : public QWidget {
    Q_OBJECT
public:
    explicit FantomeBulles(QWidget* parent = nullptr);
    // Les barres pour une largeur : 30 points de haut, 10 entre deux.
    static QList<QRectF> barres(double largeur, double hauteur);

protected:
    void paintEvent(QPaintEvent*) override;
};

class PiedDeTranscription final : public QWidget {
    Q_OBJECT
public:
    struct Entrees {
        double dureeServeur = 0;
        bool enDirect = false;
        bool actifReprendre = false;
        QString aideReprendre;
        std::function<void()> replier;
        std::function<void()> arreter;
        std::function<void()> reprendre;
        std::function<LectureDuMenu()> lecture;
    };
    PiedDeTranscription(ModeleEnregistreur& modele, Entrees entrees, QWidget* parent = nullptr);
    QAbstractButton* bouton(const QString& nomAccessible) const;
    QWidget* vueSource() const { return menuSource_; }
    QWidget* vueLangue() const { return menuLangue_; }
    VumetreEnDirect* vumetre() const { return vumetre_; }
    QString texteDuTemps() const;
    // Le temps déjà enregistré de la réunion a changé (une séance déposée, puis comptée) : le pied le suit.
    void definirDureeServeur(double secondes);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int largeur) const override;
    // Les menus ne tiennent pas entiers à côté des commandes : ils passent sur
    // une seconde rangée, sous elles.
    bool surDeuxRangees(int largeur) const;

    // Une rangée, 14 points de marge, 10 entre les commandes, 8 entre les
    // menus ; quand la place manque, le vumètre cède jusqu'à 48 points, puis
    // les menus passent sous les commandes ; là, s'ils manquent encore de
    // place, le libellé de la langue cède jusqu'à 76, puis celui de la source.
    static constexpr int kHauteur = 56;
    static constexpr int kHauteurDesMenus = 34;
    static constexpr int kMarge = 14;
    static constexpr int kEspace = 10;
    static constexpr int kEspaceMenus = 8;
    static constexpr int kLangueMin = 76;
    static constexpr int kSourceMin = 48;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    void construire();
    void disposer();
    // Les largeurs voulues des commandes de gauche, dans leur ordre, et la
    // largeur que le vumètre peut céder.
    QList<QWidget*> commandes() const;
    int largeurDesCommandes() const;
    int largeurDesMenus() const;
    int soupleDuVumetre() const;
    QPointer<ModeleEnregistreur> modele_;
    Entrees entrees_;
    QList<QWidget*> vues_;
    QWidget* repli_ = nullptr;
    QWidget* menus_ = nullptr;
    VoletDeMenu* menuSource_ = nullptr;
    VoletDeMenu* menuLangue_ = nullptr;
    VumetreEnDirect* vumetre_ = nullptr;
    Texte* temps_ = nullptr;
};

class PanneauTranscriptionDeBarre final : public QWidget {
    Q_OBJECT
public:
    struct Entrees {
        QString noteId;
        bool aUneTranscription = false;
        double dureeServeur = 0;
        bool enDirect = false;
        bool avecPied = false;
        bool actifReprendre = false;
        QString aideReprendre;
        std::function<void()> replier;
        std::function<void()> arreter;
        std::function<void()> reprendre;
        std::function<LectureDuMenu()> lecture;
        // Les passages nommés par les noms en direct (vides : aucun nom).
        std::function<QList<NomsEnDirect::Passage>()> passagesNommes;
        LirePage lirePage;
        // Le nombre d'intervenants de la transcription servie.
        qint64 intervenantsServis = 0;
        // Une page de la transcription servie : `limite` tours depuis `depuis`
        // (négatif : les derniers) ; lève en cas d'échec.
        std::function<QCoro::Task<TranscriptionServie>(qint64 depuis, qint64 limite)> lireServie;
        // Renomme un intervenant ; absent : pas d'entrée « Renommer ».
        std::function<void(const QString&)> renommer;
        // La clé de lecture de la note (`cleDeLecture`) : la première page
        // servie y est gardée ; vide, rien n'est gardé.
        QString cle;
        // Reçoit le nombre d'intervenants de la transcription servie.
        std::function<void(qint64)> surIntervenants;
    };
    PanneauTranscriptionDeBarre(ModeleEnregistreur& modele, Entrees entrees, QWidget* parent = nullptr);
    const QList<BulleDuDirect>& bulles() const { return bulles_; }
    const QList<TourServi>& toursServis() const { return servis_; }
    // Les passages servis puis les bulles du direct que le filtre laisse, dans l'ordre montré.
    QStringList textesMontres() const { return montresServis_ + montresDirect_; }
    // Les deux parties du fil : les tours servis (posés une fois par pages ou
    // filtre), puis le direct (refait à chaque changement du direct).
    QWidget* zoneServie() const { return zoneServie_; }
    QWidget* zoneDirect() const { return zoneDirect_; }
    // Les tours servis et leurs repères, dessinés par une seule vue de la zone servie.
    ListeDesToursServis* listeServie() const { return toursServis_; }
    // L'entrée de renommage d'un passage servi, s'il y en a une.
    std::optional<QString> entreeRenommer(const TourServi& tour) const;
    // La première page : les 200 derniers tours (404 : aucune transcription),
    // ou celle gardée pour la clé de lecture ; rien sans transcription.
    QCoro::Task<> chargerLaTranscriptionServie();
    // La transcription a changé (plus de texte, un nom, une séance) : une
    // autre clé relit la première page et laisse les pages lues avant.
    void changerDeLecture(bool aUneTranscription, QString cle);
    bool enAttente() const { return enAttente_; }
    int lecture() const { return lecture_; }
    bool suitLeDirect() const { return suivi_.suivre; }
    QAbstractButton* boutonRevenirAuDirect() const { return revenir_; }
    // L'état vide montré (texte ou squelette), s'il y en a un.
    QWidget* etatVide() const { return vide_; }
    QScrollArea* defilement() const { return defilement_; }
    // Descend à la fin du fil, d'un coup ou en 0,2 s.
    void allerALaFin(bool anime);
    static constexpr int kDescenteMs = 200;
    // Les passages plus anciens jusqu'au premier tour chargé (20 pages au
    // plus), puis la page qui suit la dernière ; un échec se dit en toast et
    // ne garde rien de ce qui a été lu.
    // Une lecture de pages dont la clé a changé en route ne pose rien.
    QCoro::Task<> precedents();
    QCoro::Task<> suite();
    static constexpr qint64 kTourParPage = 200;
    static constexpr int kPagesPrecedentes = 20;
    const QList<TranscriptionServie>& pagesServies() const { return pages_; }
    bool chargeEnCours() const { return charge_; }
    // Le texte d'échec de la première page, s'il est montré.
    std::optional<QString> erreurMontree() const;
    QAbstractButton* boutonPrecedents() const { return precedents_; }
    QAbstractButton* boutonSuite() const { return suite_; }
    QString titre() const;
    bool recherche() const;
    QLineEdit* champ() const { return champ_; }
    QString filtre() const;
    BoutonIconeDePanneau* boutonRecherche() const { return loupe_; }
    BoutonIconeDePanneau* boutonCopie() const { return copie_; }
    BoutonIconeDePanneau* boutonRepli() const { return repli_; }
    PiedDeTranscription* pied() const { return pied_; }
    void definirDureeServeur(double secondes);
    bool copieEnCours() const { return copieEnCours_; }
    void basculerRecherche();
    QCoro::Task<> copier();
    void definirIntervenantsServis(qint64 n);

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override;
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    void recalculer();
    void surDefilement();
    void placerRevenir();
    int largeurDesBulles() const;
    void poserLaPremiere(const TranscriptionServie& page);
    // Le fil entier (pages ou filtre changés), ou le direct seul.
    void montrerBulles();
    void montrerServis();
    void filtrerServis();
    void montrerDirect();
    // Une lecture de pages finie : `charge` ne tombe que si plus rien ne lit.
    void finirLaPagination(qint64 course);
    QPointer<ModeleEnregistreur> modele_;
    Entrees entrees_;
    QList<BulleDuDirect> bulles_;
    void poserLesPages(QList<TranscriptionServie> pages);
    QList<TourServi> servis_;
    QList<TranscriptionServie> pages_;
    bool charge_ = false;
    bool enAttente_ = true;
    int lecture_ = 0;
    qint64 numeroDeLecture_ = 0;
    qint64 premiereEnVol_ = 0;
    qint64 paginationEnVol_ = 0;
    qint64 paginations_ = 0;
    bool aDesLignesServies_ = false;
    SuiviDuDirect suivi_;
    QScrollArea* defilement_ = nullptr;
    QAbstractButton* revenir_ = nullptr;
    QWidget* vide_ = nullptr;
    Animateur* descente_ = nullptr;
    std::optional<QString> erreur_;
    QAbstractButton* precedents_ = nullptr;
    QAbstractButton* suite_ = nullptr;
    QStringList montresServis_;
    // Les lignes posées des tours servis, chacune avec l'indice de son tour ;
    // le texte et le locuteur de chaque tour, pliés pour le filtre.
    struct LigneServie {
        qsizetype tour = 0;
        bool bulle = false;
    };
    QList<LigneServie> lignesServies_;
    QList<std::pair<QString, QString>> plies_;
    QStringList montresDirect_;
    BoutonIconeDePanneau* loupe_;
    BoutonIconeDePanneau* copie_;
    BoutonIconeDePanneau* repli_;
    Texte* titre_;
    Texte* suiteDuTitre_;
    QWidget* capsule_;
    QLineEdit* champ_;
    QWidget* liste_;
    QVBoxLayout* pileListe_;
    QWidget* zoneServie_;
    QVBoxLayout* pileServie_;
    ListeDesToursServis* toursServis_;
    QWidget* zoneDirect_;
    QVBoxLayout* pileDirect_;
    PiedDeTranscription* pied_ = nullptr;
    CarteDePanneauRetenue carte_;
    bool copieEnCours_ = false;
};

}  // namespace BarreBasseNote
