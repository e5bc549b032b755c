#pragma once
// Le cadre d'une rangée des propriétés : le libellé (pictogramme du genre et
// nom, sur 118 points), un menu quand des gestes sont permis, la valeur à
// droite ; un fond au survol, menu ouvert ou en attente, la carte bordée en
// édition.

#include "Core/PageNote/ProprietesDeNote.h"

#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class VoletDeMenu;

class LigneDeProprietes final : public QWidget {
    Q_OBJECT
public:
    static constexpr int largeurDuLibelle = 118;

    // `contenu` passe à la rangée.
    LigneDeProprietes(Picto picto, QString libelle, std::optional<Proprietes::GestesDuLibelle> gestes, bool enEdition,
                      bool enAttente, std::function<void(bool)> surMenuDuLibelle, QWidget* contenu,
                      QWidget* parent = nullptr);

    // Le fond du moment (transparent sans survol, menu ni attente).
    QColor fond() const;
    // Le filet de l'édition, absent hors édition.
    std::optional<QColor> filet() const;
    bool survole() const { return survole_; }
    bool menuOuvert() const { return menuOuvert_; }
    // Le libellé à menu, absent sans gestes.
    VoletDeMenu* menu() const { return menu_; }
    QWidget* libelle() const { return libelle_; }
    QWidget* contenu() const { return contenu_; }
    // Un autre contenu à droite du libellé ; l'ancien part.
    void remplacerContenu(QWidget* contenu);
    // Le libellé montre la poignée (menu ouvert ou libellé survolé).
    bool libelleActif() const;

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;

private:
    Picto picto_;
    QString texte_;
    bool enEdition_;
    bool enAttente_;
    bool survole_ = false;
    bool menuOuvert_ = false;
    QWidget* libelle_ = nullptr;
    VoletDeMenu* menu_ = nullptr;
    QWidget* contenu_;
};
