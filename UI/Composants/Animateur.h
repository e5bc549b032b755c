#pragma once
// Une valeur qui glisse vers sa cible avec une courbe qui ralentit à la fin,
// pas à pas sur l'horloge du programme (les tests la font avancer).

#include "Plateforme/Horloge.h"

#include <QtCore/QObject>

#include <memory>

class QWidget;

namespace Echeances {
// Rend une échéance au tour suivant de la boucle : on l'appelle depuis sa
// propre action, qui ne doit pas être détruite en cours d'exécution.
void liberer(std::unique_ptr<Plateforme::Echeance>& echeance);
}  // namespace Echeances

class Animateur final : public QObject {
    Q_OBJECT
public:
    explicit Animateur(double valeur, QObject* parent = nullptr);

    double valeur() const { return valeur_; }
    double cible() const { return cible_; }
    // La courbe : ralentir à l'arrivée, accélérer puis ralentir, ou d'un pas égal.
    enum class Courbe { sortie, entreeSortie, lineaire };
    // Part vers `cible` en `ms` millisecondes (0 : d'un coup).
    void viser(double cible, int ms, Courbe courbe = Courbe::sortie);
    bool enMouvement() const { return pas_ != nullptr; }

signals:
    void change(double valeur);

private:
    void avancer();
    double valeur_;
    double depart_ = 0;
    double cible_;
    qint64 debut_ = 0;
    int duree_ = 0;
    Courbe courbe_ = Courbe::sortie;
    std::unique_ptr<Plateforme::Echeance> pas_;
};

// La hauteur maximale d'une vue menée de sa hauteur présente à `arrivee` en `ms` qui ralentissent,
// puis posée à `finale` ; d'un coup en mouvement réduit ou hors écran. La suivante remplace la précédente.
void animerHauteurMax(QWidget* vue, int arrivee, int finale, int ms);
