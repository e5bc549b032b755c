#pragma once
// Les pièces jointes d'un message : la rangée d'une pièce dans le
// compositeur (aperçu, nom, taille, retrait), la rangée des images d'un
// message (vignettes qui ouvrent la visionneuse une fois chargées) et la
// visionneuse, toujours sombre (zoom, déplacement, fermeture, partage).

#include "Core/Apparence/PieceJointe.h"
#include "Core/Apparence/SourceImage.h"
#include "UI/Cadres/FeuilleQuorel.h"

#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtGui/QImage>
#include <QtWidgets/QDialog>
#include <QtWidgets/QWidget>

#include <functional>

class API;
class QAbstractButton;
class BoutonRond;
class QHBoxLayout;
class QLabel;
class QScrollArea;
class VignetteDistante;

class VignettePiece final : public QWidget {
    Q_OBJECT
public:
    VignettePiece(PieceJointe piece, std::function<void()> retirer, QWidget* parent = nullptr);
    // Vrai quand l'aperçu est l'image elle-même (sinon la tuile « document »).
    bool apercuImage() const { return !apercu_.isNull(); }
    QWidget* boutonRetirer() const { return retirer_; }
    // Le nom tel qu'il est montré : sur une ligne, raccourci au milieu quand la place manque.
    QString nomMontre() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    PieceJointe piece_;
    QImage apercu_;
    QWidget* retirer_;
    QLabel* nom_;
};

// L'image ouverte dans la visionneuse : une identité neuve à chaque ouverture.
struct ImageOuverte {
    QUuid id = QUuid::createUuid();
    QImage image;
};

// La feuille commune aux partages d'un lien et d'une image : « Partager » et
// son sous-titre, étroite, défilante ; une carte où le geste de partage est
// centré. Les partages du bureau se posent dans le geste.
class CarteDePartage final : public FeuilleQuorel {
    Q_OBJECT
public:
    static inline const QString titre = QStringLiteral("Partager");
    static inline const QString sousTitre =
        QStringLiteral("Le lien s'ouvre chez qui le reçoit avec ses propres droits : il ne donne accès à rien de plus.");

    explicit CarteDePartage(QWidget* controle, QWidget* parent = nullptr);
    QWidget* controle() const { return controle_; }
    // Présente la feuille sur `vue`.
    QDialog* presenter(QWidget* vue);

private:
    QWidget* controle_;
};

// Le partage d'une image sur ce bureau : son aperçu titré « Image », puis
// la copier dans le presse-papiers ou l'enregistrer dans un fichier (la boîte
// s'ouvre dans les téléchargements).
class PartageImage final : public QWidget {
    Q_OBJECT
public:
    explicit PartageImage(QImage image, QWidget* parent = nullptr);
    QAbstractButton* boutonCopier() const { return copier_; }
    QAbstractButton* boutonEnregistrer() const { return enregistrer_; }
    // Présente le partage dans la carte de partage, posée sur `vue`.
    static QDialog* presenter(QWidget* vue, const QImage& image);

signals:
    void copiee();
    void enregistree(const QString& chemin);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QImage image_;
    QAbstractButton* copier_;
    QAbstractButton* enregistrer_;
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

    // La feuille de partage, tant qu'elle est ouverte.
    QDialog* partage() const { return partage_; }

signals:
    void fermee();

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
    QPointer<QDialog> partage_;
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
    // L'image ouverte dans la visionneuse, le cas échéant, et sa feuille.
    const std::optional<ImageOuverte>& agrandie() const { return agrandie_; }
    QDialog* visionneuse() const { return visionneuse_; }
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
    std::optional<ImageOuverte> agrandie_;
    QPointer<QDialog> visionneuse_;
};
