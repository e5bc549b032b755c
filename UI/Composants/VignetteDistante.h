#pragma once
// La vignette carrée d'une image d'un message : en ligne ou servie, chargée
// quand la vue paraît (les images servies passent par le cache partagé),
// le carré `champ` tant qu'il n'y a rien à montrer.

#include "Core/Annulation.h"
#include "Core/Apparence/SourceImage.h"

#include <QtGui/QImage>
#include <QtWidgets/QWidget>

#include <functional>

class API;

class VignetteDistante final : public QWidget {
    Q_OBJECT
public:
    VignetteDistante(SourceImage source, double cote, double rayon,
                     std::function<void(const QImage&)> chargee = nullptr, QWidget* parent = nullptr);

    const SourceImage& source() const { return source_; }
    // Une nouvelle source relance le chargement (l'ancienne image reste
    // visible jusqu'à la nouvelle, sauf pour des données en ligne).
    void definirSource(SourceImage source);
    // Le client du service (par défaut API::courante()).
    void utiliser(API* api) { api_ = api; }
    const QImage& image() const { return image_; }
    QSize sizeHint() const override;

    // Peint une image qui remplit `cadre` (rognée, pas déformée), alignée
    // selon `alignement` dans le sens où elle déborde.
    static void remplir(QPainter& p, const QImage& image, const QRectF& cadre, Qt::Alignment alignement);

protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;

private:
    void charger();
    void poser(QImage image);
    friend QCoro::Task<> chargerVignette(QPointer<VignetteDistante>, QPointer<QObject>, API*, SourceImage);

    SourceImage source_;
    double cote_;
    double rayon_;
    std::function<void(const QImage&)> chargee_;
    API* api_ = nullptr;
    QImage image_;
    Annulation::Remplacable tache_{this};
};
