#pragma once
// La colonne des dossiers de la bibliothèque : « Toutes les notes », les
// rangées d'attente, l'arbre des dossiers avec leurs comptes. Une vue
// d'éléments peinte ; le choix et l'ouverture passent par l'état de l'écran.

#include "Core/NotesView/NotesView.h"

#include <QtCore/QAbstractListModel>
#include <QtCore/QPointer>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QWidget>

class QListView;

class ModeleDesDossiers final : public QAbstractListModel {
    Q_OBJECT
public:
    enum Roles { RoleIdentite = Qt::UserRole + 1 };
    using QAbstractListModel::QAbstractListModel;

    // Les mêmes rangées : seules celles qui changent sont refaites.
    void appliquer(QList<RangeeDeDossiers> rangees);
    const RangeeDeDossiers& rangee(int i) const { return rangees_[i]; }
    // Le rang de la rangée de cette identité ; -1 sans elle.
    int rangDe(const QString& identite) const;
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QList<RangeeDeDossiers> rangees_;
};

class DelegueDesDossiers final : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // Le triangle d'ouverture d'un dossier dans sa rangée.
    static QRect triangle(const QRect& rangee, qint64 profondeur);
};

class ColonneDesDossiers final : public QWidget {
    Q_OBJECT
public:
    explicit ColonneDesDossiers(NotesView* modele, QWidget* parent = nullptr);
    QListView* liste() const { return liste_; }
    ModeleDesDossiers* rangees() const { return rangees_; }
    // Un clic en ce point de la rangée `i` : ouvre ou ferme le dossier, ou le choisit.
    void cliquer(int i, QPoint point);

private:
    void suivre();

    QPointer<NotesView> modele_;
    QListView* liste_;
    ModeleDesDossiers* rangees_;
};
