#pragma once
// Les petites marques posées près de la page d'une note : l'alerte du micro
// (micro barré, titre, explication, sur le fond teinté des lignes d'état), le
// micro barré seul, et les couches empilées de la capsule du dossier. Elles
// ne font que dessiner ce qu'on leur donne.

#include "Core/Apparence/ThemeServi.h"

#include <QtGui/QPainterPath>
#include <QtWidgets/QWidget>

class Texte;

// Le micro barré, dessiné à toute taille dans une couleur (rôle de la palette).
class IconeMicroBarre final : public QWidget {
    Q_OBJECT
public:
    explicit IconeMicroBarre(Role couleur, QWidget* parent = nullptr);
    // Le tracé sur un carré de côté 24 × u.
    static QPainterPath trace(double u);
    QSize sizeHint() const override { return {18, 18}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Role couleur_;
};

// Un losange sur deux chevrons, mêlé d'encre et d'encre atténuée (52 %).
class IconeCouches final : public QWidget {
    Q_OBJECT
public:
    explicit IconeCouches(QWidget* parent = nullptr);
    static QPainterPath trace(double u);
    QSize sizeHint() const override { return {16, 16}; }

protected:
    void paintEvent(QPaintEvent*) override;
};

class AlerteMicro final : public QWidget {
    Q_OBJECT
public:
    AlerteMicro(const QString& titre, const QString& texte, QWidget* parent = nullptr);
    Texte* titre() const { return titre_; }
    Texte* texte() const { return texte_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Texte* titre_;
    Texte* texte_;
};
