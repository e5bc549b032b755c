#pragma once
// La colonne des notes de la bibliothèque : le squelette tant que la liste se
// lit, l'écran d'échec, puis les notes (une vue d'éléments peinte, aucune
// fenêtre par rangée) terminées par « Charger la suite ».

#include "Core/Modeles/Notes/VueNotes.h"

#include <QtCore/QAbstractListModel>
#include <QtCore/QPointer>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QWidget>

class EcranEchec;
class NotesView;
class QListView;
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

// Les rangées de la liste : une par note, puis la suite quand le service en a d'autres.
class ModeleDeLaListe final : public QAbstractListModel {
    Q_OBJECT
public:
    enum Roles { RoleId = Qt::UserRole + 1, RoleSuite, RoleSuiteEnCours };
    using QAbstractListModel::QAbstractListModel;

    // Une page posée ne touche que les rangées qu'elle change.
    void appliquer(const VueNotes& page, bool suiteEnCours);
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    // "Charger la suite (120 sur 345)".
    static QString libelleDeLaSuite(const VueNotes& page);

private:
    QList<ResumeNote> notes_;
    bool suite_ = false;
    bool suiteEnCours_ = false;
    QString libelleSuite_;
};

class DelegueDeLaListe final : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

class ColonneDesNotes final : public QWidget {
    Q_OBJECT
public:
    explicit ColonneDesNotes(NotesView* modele, QWidget* parent = nullptr);

    QListView* liste() const { return liste_; }
    ModeleDeLaListe* rangees() const { return rangees_; }
    // Ce que montre la colonne : 0 le squelette, 1 l'échec, 2 la liste.
    int montre() const;

private:
    void suivre();
    // La suite est en vue et le filtre est blanc : elle se charge seule.
    void suiteEnVue();

    QPointer<NotesView> modele_;
    QStackedLayout* pile_;
    FantomeDeListe* fantome_;
    QWidget* cadreEchec_;
    QPointer<EcranEchec> echec_;
    QListView* liste_;
    ModeleDeLaListe* rangees_;
};
