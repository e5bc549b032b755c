#pragma once
// Un conteneur qui montre le premier de ses candidats qui tient dans la
// largeur offerte, sinon le dernier présent. Un candidat est une façon de
// poser le même contenu : sa présence, la largeur qu'il demande et ce qui le pose.

#include <QtWidgets/QWidget>

#include <functional>

class PremierQuiTient final : public QWidget {
    Q_OBJECT
public:
    struct Candidat {
        std::function<bool()> present;  // vide : toujours présent
        std::function<double()> largeur;
        std::function<void()> poser;
    };

    PremierQuiTient(QWidget* contenu, QList<Candidat> candidats, QWidget* parent = nullptr);

    // L'indice du candidat qui tient dans `largeur` ; -1 sans candidat présent.
    static int choisir(const QList<Candidat>& candidats, double largeur);

    // Revoit le choix (une entrée a changé la largeur demandée ou la présence).
    void revoir();
    int choisi() const { return choisi_; }
    QWidget* contenu() const { return contenu_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    QWidget* contenu_;
    QList<Candidat> candidats_;
    int choisi_ = -1;
};
