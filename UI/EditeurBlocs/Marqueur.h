#pragma once
// Ce que la rangée d'un bloc dessine devant son texte : puce, numéro, case à
// cocher ou barre de citation (`Marqueur`), le dessin de la case, et le
// chevron d'un bloc dépliable.

#include "Core/Modeles/NotesBlocs/BlocNote.h"
#include "UI/Composants/Boutons.h"
#include "UI/Composants/Liaison.h"

#include <QtGui/QFont>

// Les mesures d'une police qui placent marqueurs et cases : P sa taille, L la
// hauteur de sa ligne (ascendante, descendante, interligne), S = P × 1,26 arrondi.
struct MesuresDeLigne {
    double P = 16;
    double L = 20;
    double S = 20;
    static MesuresDeLigne de(const QFont& police);
};

class Marqueur final : public BoutonBase {
    Q_OBJECT
public:
    Marqueur(Liaison<BlocNote>* bloc, qint64 rang, QString couleur, QFont police, QWidget* parent = nullptr);

    // L'encre du marqueur : la couleur de la rangée si c'en est une de note
    // (jamais un fond), sinon l'encre atténuée.
    QColor encreDuMarqueur() const;
    // Le texte d'un numéro ("3.").
    QString numero() const;
    // La largeur de la colonne et le retrait du haut du dessin.
    double largeur() const;
    double retraitHaut() const;
    NatureBloc nature() const { return bloc_->valeur().nature; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void majAccessibilite();
    Liaison<BlocNote>* bloc_;
    qint64 rang_;
    QString couleur_;
    QFont police_;
    MesuresDeLigne m_;
};

namespace DessinDeCase {
void dessiner(QPainter& p, const QWidget* vue, QPointF origine, bool cochee, double cote, double rayon);
// Les trois points du trait de la coche, dans une case de côté `cote`.
QList<QPointF> coche(double cote);
}  // namespace DessinDeCase

class ChevronDeDepliable final : public BoutonBase {
    Q_OBJECT
public:
    ChevronDeDepliable(bool replie, std::function<void()> action, QWidget* parent = nullptr);
    void definirReplie(bool replie);
    bool replie() const { return replie_; }
    QSize sizeHint() const override { return {18, 26}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    bool replie_;
};
