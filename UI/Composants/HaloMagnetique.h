#pragma once
// La lueur qui glisse sur le contour d'un contrôle en capsule vers le
// pointeur tant qu'il le survole, et s'éteint quand il s'en va (ou quand le
// contrôle se cache). C'est une vue posée autour du contrôle (28 points de
// marge), transparente aux clics, chez le premier de ses parents qui la tient
// entière : un parent serré la couperait.

#include "Core/Apparence/HaloBouton.h"
#include "Plateforme/Horloge.h"

#include <QtCore/QList>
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
    // La capsule est en retrait du bord du contrôle (une marge d'ombre) : la lueur suit la capsule.
    void definirRetrait(double retrait);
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
    void suivreLesParents();
    void eteindre();
    void avancer();
    void definirSurvole(bool s);
    ContourCapsule contour() const;

    QPointer<QWidget> controle_;
    QList<QPointer<QWidget>> parents_;
    double retrait_ = 0;
    bool actif_;
    std::optional<double> s_;
    double cible_ = 0;
    bool survole_ = false;
    bool demenage_ = false;  // pendant son changement de parent
    std::unique_ptr<Plateforme::Echeance> boucle_;
    Animateur* opacite_;
};
