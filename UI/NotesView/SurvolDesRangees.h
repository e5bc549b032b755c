#pragma once
// Le survol des rangées peintes d'une liste : la rangée sous le pointeur
// prend son fond en 0,12 s qui ralentissent à l'arrivée, celle qu'il quitte
// le rend de même ; d'un coup en mouvement réduit.

#include <QtCore/QHash>
#include <QtCore/QModelIndex>
#include <QtCore/QObject>

class Animateur;
class QAbstractItemView;

class SurvolDesRangees final : public QObject {
    Q_OBJECT
public:
    static constexpr int duree = 120;

    // `role` donne l'identité d'une rangée, qui la suit d'une relecture à l'autre.
    SurvolDesRangees(QAbstractItemView* vue, int role);
    // De 0 (pas survolée) à 1 (survolée).
    double niveau(const QModelIndex& rangee) const;

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    void survoler(const QString& identite);
    QAbstractItemView* vue_;
    int role_;
    QString courante_;
    QHash<QString, Animateur*> niveaux_;
};
