#pragma once
// Les puces d'une valeur de propriété : une personne dans sa rangée (avatar,
// nom, infobulle, menu) et une étiquette (texte, note, menu). Sans état ;
// `filtrer` et `retirer` sont liés à la valeur par la rangée.

#include "Core/Apparence/ElementMenu.h"
#include "Core/Modeles/Notes/VueProprietesDeNote.h"

#include <QtWidgets/QWidget>

#include <functional>

class AvatarVue;

class PersonneDeLigne final : public QWidget {
    Q_OBJECT
public:
    PersonneDeLigne(ValeurPropriete valeur, std::function<void()> filtrer, std::function<void()> retirer,
                    QWidget* parent = nullptr);
    const ValeurPropriete& valeur() const { return valeur_; }

protected:
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    ValeurPropriete valeur_;
    std::function<void()> filtrer_;
    std::function<void()> retirer_;
};

class EtiquetteDeValeur final : public QWidget {
    Q_OBJECT
public:
    // Sans `filtrer`, la puce n'a pas de menu (celles de l'éditeur).
    EtiquetteDeValeur(ValeurPropriete valeur, std::function<void()> filtrer, std::function<void()> retirer,
                      QWidget* parent = nullptr);
    const ValeurPropriete& valeur() const { return valeur_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    ValeurPropriete valeur_;
    std::function<void()> filtrer_;
    std::function<void()> retirer_;
};

// Le menu d'une valeur, ouvert à ce point de l'écran.
void menuDeValeurAuPoint(QWidget* source, const QString& nom, QPoint point, const ElementsMenu& menu);

// La puce d'une personne dans l'éditeur : l'avatar et le nom, sans menu.
QWidget* personneDEditeur(const ValeurPropriete& valeur, QWidget* parent);
