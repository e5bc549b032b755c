#pragma once
// La lueur qui glisse sur le contour d'un contrôle en capsule vers le
// pointeur tant qu'il le survole, et s'éteint quand il s'en va. C'est une vue
// sœur posée autour du contrôle (28 points de marge), transparente aux clics.

#include "Core/Apparence/HaloBouton.h"
#include "Plateforme/Horloge.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <memory>
#include <optional>

class Animateur;

class HaloMagnetique final : public QWidget {
    Q_OBJECT
public:
    HaloMagnetique(QWidget* controle, bool actif);

    void definirActif(bool actif);
    bool actif() const { return actif_; }
    std::optional<double> position() const { return s_; }
    double cible() const { return cible_; }
    bool survole() const { return survole_; }
    double opacite() const;
    bool boucleEnCours() const { return boucle_ != nullptr; }

    // Le pointeur en (x, y), dans les coordonnées du contrôle.
    void viser(QPointF point);
    void quitter();

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override;
    void paintEvent(QPaintEvent*) override;

private:
    void placer();
    void avancer();
    void definirSurvole(bool s);
    ContourCapsule contour() const;

    QPointer<QWidget> controle_;
    bool actif_;
    std::optional<double> s_;
    double cible_ = 0;
    bool survole_ = false;
    std::unique_ptr<Plateforme::Echeance> boucle_;
    Animateur* opacite_;
};
