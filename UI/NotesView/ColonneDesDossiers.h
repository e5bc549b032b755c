#pragma once
// La colonne des dossiers de la bibliothèque : « Toutes les notes », les
// rangées d'attente, l'arbre des dossiers avec leurs comptes. Une vue
// d'éléments peinte ; le choix et l'ouverture passent par l'état de l'écran.

#include "Core/NotesView/NotesView.h"

#include <QtCore/QAbstractListModel>
#include <QtCore/QMimeData>

#include <functional>
#include <memory>
#include <QtCore/QPointer>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QWidget>

class QListView;
class ColonneDesDossiers;
class DefilementDeListe;
class SurvolDesRangees;
namespace Plateforme {
class Echeance;
}

class ModeleDesDossiers final : public QAbstractListModel {
    Q_OBJECT
public:
    enum Roles { RoleIdentite = Qt::UserRole + 1 };
    using QAbstractListModel::QAbstractListModel;
    static inline const QString texteDuDossierFerme =
        QStringLiteral("Dossier verrouillé : on n'y crée ni n'y dépose de note, et il ne se déplace pas ; il n'a donc pas de menu.");

    // Les mêmes rangées : seules celles qui changent sont refaites.
    void appliquer(QList<RangeeDeDossiers> rangees);
    const RangeeDeDossiers& rangee(int i) const { return rangees_[i]; }
    // Le rang de la rangée de cette identité ; -1 sans elle.
    int rangDe(const QString& identite) const;
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // Glisser-déposer : un texte "dossier:" et l'id part d'un dossier ; un texte
    // déposé sur un dossier ou sur « Toutes les notes » va à `deposer`, en copie seulement.
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDragActions() const override { return Qt::CopyAction; }
    Qt::DropActions supportedDropActions() const override { return Qt::CopyAction; }
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;
    std::function<void(const QString& charge, std::optional<QString> dossier)> deposer;

private:
    QList<RangeeDeDossiers> rangees_;
};

class DelegueDesDossiers final : public QStyledItemDelegate {
    Q_OBJECT
public:
    DelegueDesDossiers(const ColonneDesDossiers* colonne, QObject* parent) : QStyledItemDelegate(parent), colonne_(colonne) {}
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // Le triangle d'ouverture d'un dossier dans sa rangée.
    static QRect triangle(const QRect& rangee, qint64 profondeur);
    // Le bouton « … » d'une rangée, juste avant son compte.
    static QRect boutonDeMenu(const QRect& cadre, const RangeeDeDossiers& r);

private:
    const ColonneDesDossiers* colonne_;
};

class ColonneDesDossiers final : public QWidget {
    Q_OBJECT
public:
    explicit ColonneDesDossiers(NotesView* modele, QWidget* parent = nullptr);
    QListView* liste() const { return liste_; }
    ModeleDesDossiers* rangees() const { return rangees_; }
    // Un clic en ce point de la rangée `i` : ouvre ou ferme le dossier, ou le choisit.
    void cliquer(int i, QPoint point);
    ~ColonneDesDossiers() override;

    // Le menu d'une rangée (clic droit ou bouton « … ») : rien pour un dossier fermé.
    // Le pointeur sur la liste (absent : hors d'elle), en coordonnées de sa vue.
    const std::optional<QPoint>& pointeur() const { return pointeur_; }
    void suivreLePointeur(std::optional<QPoint> point);
    // Le menu du clic droit, sans pictogrammes.
    void ouvrirLeMenu(int i, QPoint global);
    QWidget* menuOuvert() const { return menuOuvert_; }
    // Le menu du bouton « … », avec les pictogrammes ; rien pour un dossier fermé.
    QWidget* ouvrirLeMenuDuBouton(int i);
    QWidget* menuDuBouton() const { return menuDuBouton_; }
    // L'identité de la rangée dont le menu est ouvert.
    const QString& menuDe() const { return menuDe_; }
    // Un glisser survole la rangée `i` (-1 : plus aucune) ; arrêté 0,7 s sur un
    // dossier replié qui a des sous-dossiers, il le déplie.
    void viser(int i);
    const QString& visee() const { return visee_; }
    static constexpr qint64 attenteDuDepli = 700;
    // Le survol de la rangée, de 0 à 1, qui s'anime en 0,12 s.
    double survolDe(const QModelIndex& rangee) const;

private:
    struct Action;
    QList<Action> actionsDe(const DossierListe& d) const;
    static QString nomDuMenu(const RangeeDeDossiers& r);
    void suivre();

    QPointer<NotesView> modele_;
    QListView* liste_;
    ModeleDesDossiers* rangees_;
    QPointer<QWidget> menuOuvert_;
    QPointer<QWidget> menuDuBouton_;
    std::optional<QPoint> pointeur_;
    QString menuDe_;
    QString visee_;
    std::unique_ptr<Plateforme::Echeance> depli_;
    DefilementDeListe* defilement_;
    SurvolDesRangees* survol_;
};
