#pragma once
// Les aides de mise en page : la zone de défilement vertical qui centre un
// contenu court, la mesure de la largeur ou de la hauteur d'une vue, et la
// présentation d'une vue en grande feuille.

#include <QtWidgets/QScrollArea>

#include <functional>

class QDialog;

// Une zone verticale sans cadre ni barre horizontale, au fond transparent,
// dont le contenu suit la largeur.
void preparerDefilement(QScrollArea* zone);

class DefilementCentre final : public QScrollArea {
    Q_OBJECT
public:
    explicit DefilementCentre(QWidget* contenu, QWidget* parent = nullptr);
    QWidget* contenu() const { return contenu_; }
    // Vrai quand le contenu dépasse la zone et défile.
    bool defile() const;

private:
    QWidget* contenu_;
};

// Une zone qui, tant que `auContenu` le dit d'elle, veut la hauteur de son
// contenu : qui la mesure (une feuille) se remesure quand le contenu change
// de hauteur. Sinon, elle prend la place qu'on lui donne.
class DefilementAuContenu : public QScrollArea {
    Q_OBJECT
public:
    explicit DefilementAuContenu(std::function<bool(const QWidget*)> auContenu, QWidget* parent = nullptr);
    bool hasHeightForWidth() const override { return auContenu_ && auContenu_(this); }
    int heightForWidth(int largeur) const override;

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    std::function<bool(const QWidget*)> auContenu_;
};

// Tient une valeur égale à la largeur (ou la hauteur) mesurée d'une vue :
// elle n'est écrite que quand elle change de plus d'un demi-point.
class MesureDeTaille final : public QObject {
    Q_OBJECT
public:
    enum class Sens { largeur, hauteur };
    MesureDeTaille(QWidget* vue, Sens sens, std::function<double()> lire, std::function<void(double)> ecrire);
    static bool aEcrire(double actuelle, double mesuree) { return std::abs(mesuree - actuelle) > 0.5; }

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    void mesurer();
    QWidget* vue_;
    Sens sens_;
    std::function<double()> lire_;
    std::function<void(double)> ecrire_;
};

namespace PleinEcran {
// Présente `contenu` dans une feuille modale d'au moins 640 × 480 ; la
// feuille se referme par `close()` (quand l'objet présenté disparaît).
QDialog* presenter(QWidget* parent, QWidget* contenu);
}  // namespace PleinEcran
