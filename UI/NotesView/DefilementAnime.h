#pragma once
// Le défilement d'une liste vers une rangée demandée : au tour suivant, le
// moindre défilement qui la montre, glissé avec la courbe ordinaire des animations.

#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <functional>

class Animateur;
class QAbstractItemView;

class DefilementAnime final : public QObject {
    Q_OBJECT
public:
    explicit DefilementAnime(QAbstractItemView* liste);
    // Le rang se prend au tour suivant : sans rangée (-1), rien ne bouge.
    void versLeRang(std::function<int()> rang);
    static constexpr int duree = 350;

private:
    void vers(int rang);
    QPointer<QAbstractItemView> liste_;
    Animateur* animateur_;
};
