#pragma once
// Le rail du sommaire, au bord d'une note : un trait par titre, celui de la
// section lue à l'encre. Le pointeur posé sur le rail ouvre une carte des
// sections ; un clic la ferme puis demande à l'hôte d'aller au titre.

#include "Core/Modeles/Notes/EntreeSommaire.h"
#include "UI/Composants/Animateur.h"
#include "UI/Composants/Cartes.h"

#include <QtCore/QPointer>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace Plateforme {
class Echeance;
}

// Une rangée de la carte.
class LigneDeSommaire final : public QAbstractButton {
    Q_OBJECT
public:
    LigneDeSommaire(const BarreSommaire& barre, bool courante, QWidget* parent = nullptr);
    bool courante() const { return courante_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;

private:
    qint64 profondeur_;
    bool courante_;
    bool survole_ = false;
};

class RailSommaire final : public QWidget {
    Q_OBJECT
public:
    static constexpr qint64 delaiDeFermetureMs = 180;
    static constexpr int dureeDuFonduMs = 120;
    static constexpr double ecart = 7;
    static double largeurDuTrait(qint64 profondeur);

    RailSommaire(QList<EntreeSommaire> entrees, qint64 rangCourant, std::function<void(qint64)> allerA,
                 QWidget* parent = nullptr);
    ~RailSommaire() override;

    void poser(QList<EntreeSommaire> entrees, qint64 rangCourant);
    const QList<BarreSommaire>& barres() const { return barres_; }
    std::optional<qint64> barreCourante() const { return barreActive(barres_, rangCourant_); }
    bool ouvert() const { return ouvert_; }
    // L'opacité de la carte, qui paraît et s'efface en fondu.
    double opaciteDeLaCarte() const;
    FondDeMenu* carte() const { return carte_; }
    QList<LigneDeSommaire*> lignes() const;

    // Le survol du rail et de la carte (les événements du pointeur y passent).
    void survolerLeRail(bool dessus);
    void survolerLaCarte(bool dessus);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    void suivreLeSurvol();
    void poserOuvert(bool ouvert);
    void batirLaCarte();
    void placerLaCarte();

    QList<EntreeSommaire> entrees_;
    QList<BarreSommaire> barres_;
    qint64 rangCourant_;
    std::function<void(qint64)> allerA_;
    bool ouvert_ = false;
    bool surRail_ = false;
    bool surCarte_ = false;
    QPointer<FondDeMenu> carte_;
    Animateur* fondu_ = nullptr;
    // Pour reconnaître la carte dans le filtre, même pendant sa destruction.
    const QObject* carteObjet_ = nullptr;
    std::vector<std::unique_ptr<Plateforme::Echeance>> fermetures_;
};
