#pragma once
// Les deux affichages vivants du son enregistré, nourris par la jauge : les
// ondes (quatre barres dans un carré de 18 points) et le vumètre (l'histoire
// récente en colonnes, le micro en haut et les applications en bas). Ils ne
// dessinent un relevé que tant que leur fenêtre est au moins en partie
// visible, sautent un dessin égal au précédent et laissent passer les clics.
// Chaque image repeint leur seul rectangle, mais avec un GPU la fenêtre d'une
// note se recompose en entier à chaque image (la page web y est une texture) :
// ils peignent au plus une image par relevé (0,05 s), qui montre l'état du moment.

#include "UI/BarreBasseNote/ModeleEnregistreur.h"
#include "UI/BarreBasseNote/StylesDuDock.h"

#include <QtCore/QPointer>
#include <QtCore/QRectF>
#include <QtWidgets/QWidget>

#include <array>
#include <memory>
#include <optional>

namespace Plateforme {
class Echeance;
}

namespace BarreBasseNote {

// Vrai quand la fenêtre de la vue existe et qu'elle est exposée.
bool fenetreVisible(const QWidget* vue);

// Au plus une image de la vue par période, sur l'horloge du programme : une
// demande attend la fin de la période en cours, et l'image montre l'état du
// moment.
class CadenceDImages final : public QObject {
public:
    static constexpr int kPeriodeMs = 50;
    explicit CadenceDImages(QWidget* vue);
    ~CadenceDImages() override;
    void demander();

private:
    QWidget* vue_;
    std::unique_ptr<Plateforme::Echeance> attente_;
};

class OndesEnDirect final : public QWidget {
    Q_OBJECT
public:
    explicit OndesEnDirect(Jauge& jauge, QWidget* parent = nullptr);
    static std::array<double, 4> hauteurs(const QList<Niveau>& niveaux, bool sobre);
    const std::array<double, 4>& hauteursPosees() const { return posees_; }
    // Les hauteurs du dessin, en cours de glissement (0,08 s) après un relevé.
    QList<double> hauteursDessinees() const { return barres_.montrees(); }
    // Les hauteurs de la dernière image peinte.
    const QList<double>& hauteursPeintes() const { return peintes_; }
    // Le nombre de relevés dessinés (les relevés sautés ne comptent pas).
    int dessins() const { return dessins_; }
    QSize sizeHint() const override { return {18, 18}; }

protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;

private:
    void recevoir();
    void poser(bool lisser);
    void glisser();
    QPointer<Jauge> jauge_;
    std::array<double, 4> posees_{4, 4, 4, 4};
    int dessins_ = 0;
    BarresGlissantes barres_{{4, 4, 4, 4}};
    QList<double> peintes_;
    CadenceDImages cadence_{this};
};

class VumetreEnDirect final : public QWidget {
    Q_OBJECT
public:
    struct Trace {
        QList<QRectF> points, pales, seules, moi, eux;
        bool operator==(const Trace&) const = default;
    };
    VumetreEnDirect(Jauge& jauge, bool actif, bool deuxVoies, QWidget* parent = nullptr);
    static Trace trace(const QList<Niveau>& niveaux, QSizeF taille, bool eteint, bool deuxVoies);
    void definir(bool actif, bool deuxVoies);
    bool eteint() const;
    bool deuxVoies() const { return deuxVoies_; }
    const std::optional<Trace>& dernier() const { return dernier_; }
    int dessins() const { return dessins_; }
    QSize sizeHint() const override { return {98, 18}; }
    QSize minimumSizeHint() const override { return {48, 18}; }

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void showEvent(QShowEvent*) override;

private:
    void recevoir();
    void tracer();
    void majTextes();
    QPointer<Jauge> jauge_;
    bool actif_;
    bool deuxVoies_;
    std::optional<Trace> dernier_;
    int dessins_ = 0;
    CadenceDImages cadence_{this};
};

}  // namespace BarreBasseNote
