#pragma once
// La page « Apparence » des réglages, écran poussé : le mode (automatique,
// clair, sombre), puis les familles de thèmes servies, chacune avec sa
// vignette dans l'aperçu du moment. Chaque geste passe à la session, qui
// l'applique, le garde et l'envoie ; la page se redessine à ce qu'elle publie.

#include "Core/Apparence/ThemeServi.h"

#include <QtWidgets/QWidget>

class EcranPousse;
class QVBoxLayout;
class Segments;
class Session;

// La vignette ronde d'une famille : le fond de la navigation à gauche, celui
// de la page à droite, le point du lien en bas, un filet de la bordure du thème courant.
class VignetteTheme final : public QWidget {
    Q_OBJECT
public:
    explicit VignetteTheme(Palette palette, QWidget* parent = nullptr);
    const Palette& palette() const { return palette_; }
    QSize sizeHint() const override { return {34, 34}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Palette palette_;
};

class ApparenceView final : public QWidget {
    Q_OBJECT
public:
    explicit ApparenceView(Session& session, QWidget* parent = nullptr);

    Segments* segments() const { return segments_; }
    // Les rangées des familles, dans l'ordre servi.
    const QList<QWidget*>& rangees() const { return rangees_; }
    bool sombre() const;

private:
    void refaire();

    Session& session_;
    EcranPousse* ecran_;
    Segments* segments_;
    QWidget* liste_ = nullptr;
    QList<QWidget*> rangees_;
};
