#pragma once
// La pastille de l'enregistrement dans la barre latérale : rien tant que
// l'enregistreur n'a pas de note ; sinon une carte avec l'état de
// l'enregistrement, le titre de la note et le temps écoulé, qui ouvre la
// note dans sa fenêtre, et le bouton d'arrêt (confirmé sous cinq secondes).

#include "UI/Composants/Liaison.h"

#include <QtCore/QPointer>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QWidget>

class Enregistreur;
class JaugeEnregistrement;
class Rouet;

// Le titre (« Sans titre » s'il est vide), un point médian et le temps en
// minutes et secondes (« 62:05 » : les minutes ne passent pas aux heures).
namespace MinuteurCompact {
QString texte(const QString& titre, double duree);
}

// L'arrêt que demande un bouton d'arrêt (ou Ctrl+.) : rien sans enregistrement
// ni pendant le dépôt ; sous cinq secondes, « Arrêter l'enregistrement ? »
// sur `hote` ; sinon l'arrêt et le dépôt. Sans enregistreur donné, celui
// qu'installe l'application au moment de la demande.
class DemandeDArret final : public QObject {
    Q_OBJECT
public:
    static constexpr double dureeSansConfirmation = 5.0;

    explicit DemandeDArret(QWidget* hote, Enregistreur* enregistreur = nullptr);
    // Un enregistrement tourne et ne se dépose pas encore.
    bool possible() const;
    void demander();
    Liaison<bool>& confirmer() { return confirmer_; }

private:
    Enregistreur* enregistreur() const;
    bool donne_;
    QPointer<Enregistreur> enregistreur_;
    Liaison<bool> confirmer_{false};
};

class PastilleEnregistrement final : public QWidget {
    Q_OBJECT
public:
    explicit PastilleEnregistrement(Enregistreur& enregistreur, QWidget* parent = nullptr);
    QAbstractButton* etiquette() const { return etiquette_; }
    QAbstractButton* arret() const { return arret_; }
    Liaison<bool>& confirmerArret() { return demandeDArret_->confirmer(); }
    // La ligne d'état : « Enregistrement… » pendant le dépôt, puis la pause.
    QString ligneDEtat() const;
    QString minuteur() const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void suivre();
    QPointer<Enregistreur> enregistreur_;
    QAbstractButton* etiquette_;
    QAbstractButton* arret_;
    Rouet* rouet_;
    DemandeDArret* demandeDArret_;
};
