#pragma once
// La colonne des notes de la bibliothèque : le squelette tant que la liste se
// lit, l'écran d'échec, puis les notes (une vue d'éléments peinte, aucune
// fenêtre par rangée) terminées par « Charger la suite ». Une rangée survolée
// montre son bouton « … » ; les aides techniques lisent chaque rangée, son
// état déplié et ses pièces (le triangle, la marque de partage, les non-lus,
// le bouton « … »).

#include "Core/Apparence/ElementMenu.h"
#include "Core/Modeles/Notes/VueNotes.h"
#include "Core/NotesView/LignesDeLaListe.h"

#include <QtCore/QAbstractListModel>
#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QWidget>

class EcranEchec;
class NotesView;
class QListView;
class DefilementDeListe;
class SurvolDesRangees;
class QStackedLayout;

// Le squelette de la liste : cinq rangées d'une tuile et d'une barre.
class FantomeDeListe final : public QWidget {
    Q_OBJECT
public:
    explicit FantomeDeListe(QWidget* parent = nullptr);
    // La part de la largeur offerte (moins 24) que prend la barre de la rangée `i`.
    static double part(int i) { return 0.45 + ((17 * i) % 40) / 100.0; }

protected:
    void paintEvent(QPaintEvent*) override;
};

// Les rangées de la liste : les en-têtes de section, les notes et leurs
// sous-pages dépliées, puis la suite quand le service en a d'autres.
class ModeleDeLaListe final : public QAbstractListModel {
    Q_OBJECT
public:
    enum Roles {
        RoleId = Qt::UserRole + 1,
        RoleSuite,
        RoleSuiteEnCours,
        RoleEntete,
        RoleIdentite,
        RoleChoisie,
    };
    using QAbstractListModel::QAbstractListModel;

    // Ce qu'une rangée de note montre, calculé à la pose.
    struct Rangee {
        LigneRecentes ligne;
        QString titre;          // « Sans titre » ou le titre sans blancs aux bouts
        bool sansTitre = false;
        QString date;           // vide quand elle est illisible
        QString resume;         // sous-titre, sinon extrait
        QString chemin;         // le dossier, sur la troisième ligne
        bool partageeParMoi = false;
        qint64 nonLus = 0;
        bool bascule = false;   // le triangle des sous-pages
        bool deplie = false;
        bool imbriquee = false;
        bool choisie = false;
        bool operator==(const Rangee&) const = default;
        // En points : la vue la lit à chaque mise en page, le modèle la compare à chaque changement.
        int hauteur() const;
    };

    // Les rangées de l'écran : seules celles qui changent sont refaites.
    void appliquer(const NotesView& modele);
    const Rangee* rangee(int i) const;
    // La hauteur de la rangée `i`, tenue à côté des rangées ; 0 hors des rangées (la suite).
    int hauteurDe(int i) const { return i >= 0 && i < hauteurs_.size() ? hauteurs_[i] : 0; }
    int rangDe(const QString& identite) const;
    int rowCount(const QModelIndex& parent = {}) const override;
    // La vue demande l'index de chaque rangée à chaque mise en page : sans repasser par rowCount().
    QModelIndex index(int row, int column = 0, const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    // Une note qui n'est pas partagée avec moi se glisse : un texte "note:" et l'id, en copie.
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDragActions() const override { return Qt::CopyAction; }
    // "Charger la suite (120 sur 345)".
    static QString libelleDeLaSuite(const VueNotes& page);
    // La première rangée choisie ; -1 sans elle.
    int rangChoisi() const { return rangChoisi_; }

private:
    // Les rangées mises au bout (avant « Charger la suite »), et la suite posée ;
    // `toutes` : `rangees` est la liste entière, qui commence par les rangées d'avant.
    void ajouterAuBout(QList<Rangee> rangees, bool toutes, const NotesView& m, const VueNotes* page);
    // Les sections et la rangée choisie, relues à partir de la rangée `depuis`.
    void noterLesSections(int depuis);
    // Une rangée changée ; qui garde sa hauteur le dit par ses rôles (sans Qt::SizeHintRole).
    void signalerChange(int rang, bool memeHauteur);
    // Les hauteurs tenues à jour à partir de la rangée `depuis`.
    void noterLesHauteurs(int depuis);

    QList<Rangee> rangees_;
    // Serrées pour la mise en page, qui les relit toutes à chaque ajout.
    QList<int> hauteurs_;
    // L'état posé et son numéro ; les sections montrées, la dernière au bout.
    const NotesView* vu_ = nullptr;
    std::optional<quint64> version_;
    QSet<QString> sections_;
    QString derniereSection_;
    int rangChoisi_ = -1;
    bool suite_ = false;
    // Les rangées, « Charger la suite » comprise.
    int nombreDeRangees() const { return int(rangees_.size()) + (suite_ ? 1 : 0); }
    bool suiteEnCours_ = false;
    QString libelleSuite_;
};

class ColonneDesNotes;

class DelegueDeLaListe final : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit DelegueDeLaListe(const ColonneDesNotes* colonne, QObject* parent = nullptr)
        : QStyledItemDelegate(parent), colonne_(colonne) {}
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // Le triangle des sous-pages dans sa rangée.
    static QRect triangle(const QRect& rangee, int profondeur);
    // Le bouton « … » d'une rangée de note : 24 points, à 16 points du bout de la rangée, centré.
    static QRect boutonDeMenu(const QRect& rangee);
    // Les pièces de la première ligne : la marque de partage et le compte des non-lus (vides sans elles).
    struct Pieces {
        QRect partage;
        QRect nonLus;
    };
    static Pieces pieces(const QRect& rangee, const ModeleDeLaListe::Rangee& r);
    // Le titre montré dans la place qui lui reste : coupé d'une ellipse quand il n'y tient pas.
    static QString titreMontre(const QRect& rangee, const ModeleDeLaListe::Rangee& r);

private:
    const ColonneDesNotes* colonne_;
    mutable QPointer<const QAbstractItemModel> vu_;
    mutable const ModeleDeLaListe* rangeesVues_ = nullptr;
};

class ColonneDesNotes final : public QWidget {
    Q_OBJECT
public:
    explicit ColonneDesNotes(NotesView* modele, QWidget* parent = nullptr);

    QListView* liste() const { return liste_; }
    // Le survol de la rangée, de 0 à 1, qui s'anime en 0,12 s.
    double survolDe(const QModelIndex& rangee) const;
    ModeleDeLaListe* rangees() const { return rangees_; }
    // Un clic en ce point de la rangée : le triangle déplie, le reste ouvre la note.
    void cliquer(const QModelIndex& i, QPoint point);
    // La fenêtre du menu de clic droit d'une rangée, tant qu'il est ouvert ; nulle sinon.
    QWidget* menuOuvert() const { return menuOuvert_; }
    // Le menu « … » d'une rangée de note, ouvert sous son bouton ; la fenêtre du menu.
    QWidget* ouvrirLeMenuDeLaNote(const QModelIndex& i);
    QWidget* menuDeLaNote() const { return menuDeLaNote_; }
    // L'identité de la rangée dont le menu « … » est ouvert ("" sans menu).
    const QString& menuDe() const { return menuDe_; }
    // La rangée survolée, et le point du pointeur dans la vue (absent hors d'elle).
    std::optional<QPoint> pointeur() const { return pointeur_; }
    // Les entrées du menu d'une note : renommer, sortir du dossier, déplacer, supprimer.
    ElementsMenu elementsDuMenu(const ResumeNote& note) const;
    // Celles de son clic droit : l'ouvrir dans sa fenêtre, puis, pour une note
    // qui n'est pas partagée avec moi, les mêmes sans pictogrammes, les cibles
    // sous l'en-tête « Déplacer vers… ».
    ElementsMenu elementsDuClicDroit(const ResumeNote& note,
                                     const std::function<void(const QString&)>& ouvrirNote) const;
    // Ce que montre la colonne : 0 le squelette, 1 l'échec, 2 la liste, 3 la liste vide.
    int montre() const;

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    void suivre();
    // Les dossiers et projets où la note peut aller (sauf le sien), dans l'ordre servi.
    QList<CheminDossier> ciblesDe(const ResumeNote& note) const;
    // La suite est en vue et le filtre est blanc : elle se charge seule.
    void suiteEnVue();

    QPointer<NotesView> modele_;
    QStackedLayout* pile_;
    FantomeDeListe* fantome_;
    QWidget* cadreEchec_;
    QPointer<EcranEchec> echec_;
    QListView* liste_;
    DefilementDeListe* defilement_;
    SurvolDesRangees* survol_;
    ModeleDeLaListe* rangees_;
    QWidget* cadreVide_;
    QPointer<QWidget> menuOuvert_;
    QPointer<QWidget> menuDeLaNote_;
    QString menuDe_;
    std::optional<QPoint> pointeur_;
    class EtatVide* vide_ = nullptr;
    QString texteVide_;
    // Les filtres de la dernière liste posée : un autre filtre ramène la liste en haut.
    QString filtreVu_;
    std::optional<FiltreDeNotes> proprieteVue_;
    std::optional<QString> dossierVu_;
};
