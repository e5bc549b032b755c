#pragma once
// Le défilement d'une liste vers une rangée demandée : au tour suivant de la
// boucle, le moindre défilement qui la montre, en glissant sur la courbe
// ordinaire des animations. Sans rangée à ce moment-là, rien ne bouge.

#include <QtCore/QModelIndex>
#include <QtCore/QObject>

#include <functional>

class Animateur;
class QListView;

class DefilementDeListe final : public QObject {
    Q_OBJECT
public:
    static constexpr int duree = 350;

    explicit DefilementDeListe(QListView* liste);
    // `rangee` est relue au tour suivant : une rangée invalide n'y fait rien.
    void demander(std::function<QModelIndex()> rangee);

private:
    void defiler(const QModelIndex& rangee);
    QListView* liste_;
    Animateur* anime_;
};
