#pragma once
// Les vues des deux panneaux de l'indicateur d'enregistrement : la pastille
// (le symbole, les ondes, le temps écoulé ; un clic ou un glisser) et la
// carte de la transcription en direct (les derniers tours en bulles).
// Chacune s'entoure de la marge transparente de son panneau (16 et 64 points).

#include "UI/Application/BulleDuDirect.h"

#include <QtCore/QPointer>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class Enregistreur;
class JaugeEnregistrement;
class QScrollArea;
class QVBoxLayout;

// La surface du clic et du glisser : une pression qui ne bouge pas de 4
// points est un clic ; au-delà, chaque mouvement rapporte le déplacement
// depuis la pression (y vers le haut), puis le relâcher est un lâcher. Elle
// est un bouton pour l'accessibilité, dont l'action est le clic.
class SurfaceDeGeste final : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr double seuil = 4;
    explicit SurfaceDeGeste(QWidget* parent = nullptr);
    void definir(const QString& etiquette, std::function<void()> clic, std::function<void(QSizeF)> glisser,
                 std::function<void()> lacher);
    QString etiquette() const { return accessibleName(); }

signals:
    // Le pointeur au-dessus de la surface (dans ses coordonnées), ou parti.
    void pointeur(std::optional<QPoint> position);

protected:
    void paintEvent(QPaintEvent*) override {}
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;
    bool hitButton(const QPoint&) const override { return true; }

private:
    std::function<void()> clic_;
    std::function<void(QSizeF)> glisser_;
    std::function<void()> lacher_;
    std::optional<QPointF> appui_;
    bool glisse_ = false;
};

// Le dessin de la pastille.
class DessinDeLaPilule final : public QWidget {
    Q_OBJECT
public:
    struct Rappels {
        std::function<void()> clic;
        std::function<void(QSizeF)> glisser;
        std::function<void()> lacher;
        std::function<void(bool)> survol;
        std::function<void(QSizeF)> taille;
    };
    static constexpr int marge = 16;
    static constexpr int hauteur = 46;

    DessinDeLaPilule(Rappels rappels, QWidget* parent = nullptr);
    // Sans jauge, les ondes montrent `niveaux`.
    void definir(bool enPause, double duree, JaugeEnregistrement* jauge, QList<float> niveaux = {});

    bool enPause() const { return enPause_; }
    QString temps() const;
    // La pastille sans sa marge.
    QSizeF taillePilule() const;
    QRectF zoneDesOndes() const;
    SurfaceDeGeste* surface() const { return surface_; }
    bool surLesOndes() const { return surLesOndes_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    double largeurDuTemps() const;
    void mesurer();
    Rappels rappels_;
    bool enPause_ = false;
    double duree_ = 0;
    QPointer<JaugeEnregistrement> jauge_;
    QList<float> niveaux_;
    SurfaceDeGeste* surface_;
    bool surLesOndes_ = false;
    QSizeF mesuree_;
};

// La racine de la pastille : suit l'enregistreur (la pause) et sa jauge (la durée).
class PiluleDIndicateur final : public QWidget {
    Q_OBJECT
public:
    PiluleDIndicateur(Enregistreur& enregistreur, DessinDeLaPilule::Rappels rappels, QWidget* parent = nullptr);
    DessinDeLaPilule* dessin() const { return dessin_; }
    QSize sizeHint() const override;

private:
    void suivre();
    QPointer<Enregistreur> enregistreur_;
    DessinDeLaPilule* dessin_;
};

// Le dessin de la carte : les bulles, ou le texte d'attente.
class DessinDeLaTranscription final : public QWidget {
    Q_OBJECT
public:
    static constexpr int marge = 64;
    static constexpr double rayon = 16;
    static constexpr double largeurMaxBulle = 246.4;
    DessinDeLaTranscription(double hauteur, std::function<void(bool)> survol, QWidget* parent = nullptr);
    void definir(const QList<BulleDuDirect>& bulles, const QString& vide);
    const QList<BulleDuDirect>& bulles() const { return bulles_; }
    QString vide() const { return vide_; }
    QScrollArea* defilement() const { return defilement_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    QRectF carte() const;
    double hauteur_;
    std::function<void(bool)> survol_;
    QList<BulleDuDirect> bulles_;
    QString vide_;
    QScrollArea* defilement_;
    QWidget* pile_;
    QVBoxLayout* colonne_;
    QWidget* texteVide_;
    bool dedans_ = false;
};

// La racine de la carte : suit la parole en direct de l'enregistreur.
class TranscriptionDIndicateur final : public QWidget {
    Q_OBJECT
public:
    TranscriptionDIndicateur(Enregistreur& enregistreur, double hauteur, std::function<void(bool)> survol,
                             QWidget* parent = nullptr);
    DessinDeLaTranscription* dessin() const { return dessin_; }
    QSize sizeHint() const override;

private:
    void suivre();
    QPointer<Enregistreur> enregistreur_;
    DessinDeLaTranscription* dessin_;
};
