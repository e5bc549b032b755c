#pragma once
// Les pièces jointes d'un message : la rangée d'une pièce dans le
// compositeur (aperçu, nom, taille, retrait), la rangée des images d'un
// message (vignettes qui ouvrent la visionneuse une fois chargées) et la
// visionneuse, toujours sombre (zoom, déplacement, fermeture, partage).

#include "Core/Apparence/PieceJointe.h"
#include "Core/Apparence/SourceImage.h"

#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtGui/QImage>
#include <QtWidgets/QDialog>
#include <QtWidgets/QWidget>

#include <functional>

class API;
class BoutonRond;
class QHBoxLayout;
class QScrollArea;
class VignetteDistante;

class VignettePiece final : public QWidget {
    Q_OBJECT
public:
    VignettePiece(PieceJointe piece, std::function<void()> retirer, QWidget* parent = nullptr);
    // Vrai quand l'aperçu est l'image elle-même (sinon la tuile « document »).
    bool apercuImage() const { return !apercu_.isNull(); }
    QWidget* boutonRetirer() const { return retirer_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    PieceJointe piece_;
    QImage apercu_;
    QWidget* retirer_;
};

class VisionneuseImage final : public QWidget {
    Q_OBJECT
public:
    explicit VisionneuseImage(QImage image, QWidget* parent = nullptr);
    const EtatVisionneuse& etat() const { return etat_; }
    EtatVisionneuse& etat() { return etat_; }
    // Le cadre de l'image à l'écran (ajustée, mise à l'échelle, déplacée).
    QRectF cadreImage() const;
    BoutonRond* boutonFermer() const { return fermer_; }
    BoutonRond* boutonPartager() const { return partager_; }

signals:
    void fermee();
    // Le partage : par défaut l'image va au presse-papiers.
    void partagee(const QImage& image);

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;
    void wheelEvent(QWheelEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    bool event(QEvent*) override;

private:
    void fermer();
    QImage image_;
    EtatVisionneuse etat_;
    BoutonRond* fermer_;
    BoutonRond* partager_;
    std::optional<QPointF> depart_;
    double grossissement_ = 1;
};

class ImagesDuMessage final : public QWidget {
    Q_OBJECT
public:
    explicit ImagesDuMessage(QList<SourceImage> sources, QWidget* parent = nullptr);
    void utiliser(API* api);
    QList<VignetteDistante*> vignettes() const { return vignettes_; }
    // La rangée défile quand elle ne tient pas dans la largeur offerte.
    bool defile() const;
    const QHash<QString, QImage>& chargees() const { return chargees_; }
    // L'image ouverte dans la visionneuse, le cas échéant.
    QDialog* agrandie() const { return agrandie_; }
    // Ouvre la visionneuse d'une vignette (rien tant que son image n'est pas chargée).
    bool ouvrir(int index);
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    void disposer();
    QList<SourceImage> sources_;
    QList<VignetteDistante*> vignettes_;
    QHash<QString, QImage> chargees_;
    QScrollArea* defilement_ = nullptr;
    QWidget* rangee_ = nullptr;
    QPointer<QDialog> agrandie_;
};
