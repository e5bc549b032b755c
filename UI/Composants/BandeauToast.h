#pragma once
// Le bandeau des messages passagers, posé sur toute la surface de son hôte :
// le message de Toasts::partage() s'y montre en bas à droite. Vide, il laisse
// passer tous les clics vers le contenu.

#include "Core/Apparence/Toasts.h"
#include "Texte.h"

#include <QtWidgets/QWidget>

class Animateur;
class QLabel;
class PictoVue;
class Lien;

class CarteToast final : public QWidget {
    Q_OBJECT
public:
    explicit CarteToast(QWidget* parent);
    void montrer(const Toasts::Message& message);
    QColor accent() const;
    Toasts::Nature nature() const { return nature_; }
    QLabel* texte() const { return texte_; }
    Lien* action() const { return action_; }
    // L'opacité de l'entrée et de la sortie : le fond, l'ombre et le contenu.
    double opacite() const { return opacite_; }
    void definirOpacite(double opacite);

    static constexpr int largeurMax = 380;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    Toasts::Nature nature_ = Toasts::Nature::succes;
    double opacite_ = 1;
    PictoVue* picto_;
    Texte* texte_;
    Lien* action_;
    QPointF depart_;
    bool glisse_ = false;
};

class BandeauToast final : public QWidget {
    Q_OBJECT
public:
    BandeauToast(double margeBasse, QWidget* hote);
    // La carte se bâtit au premier message, ou à la première demande.
    CarteToast* carte() const;
    double margeBasse() const { return margeBasse_; }
    // Une zone de l'hôte que le message ne couvre pas : il monte au-dessus.
    static void garderDegage(QWidget* zone);
    static constexpr const char* proprieteDegagee = "quorel.degageDesToasts";
    // L'entrée et la sortie : la montée depuis le bas et le fondu.
    static constexpr int dureeDuMouvement = 220;

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override;
    void resizeEvent(QResizeEvent*) override;

private:
    void suivre();
    void placer();
    double margeEffective() const;
    double margeBasse_;
    mutable CarteToast* carte_ = nullptr;
    Animateur* entree_;
};
