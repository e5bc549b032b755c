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

class PastilleEnregistrement final : public QWidget {
    Q_OBJECT
public:
    static constexpr double dureeSansConfirmation = 5.0;

    explicit PastilleEnregistrement(Enregistreur& enregistreur, QWidget* parent = nullptr);
    QAbstractButton* etiquette() const { return etiquette_; }
    QAbstractButton* arret() const { return arret_; }
    Liaison<bool>& confirmerArret() { return confirmerArret_; }
    // La ligne d'état : « Enregistrement… » pendant le dépôt, puis la pause.
    QString ligneDEtat() const;
    QString minuteur() const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void suivre();
    void arreter();
    QPointer<Enregistreur> enregistreur_;
    QAbstractButton* etiquette_;
    QAbstractButton* arret_;
    Rouet* rouet_;
    Liaison<bool> confirmerArret_{false};
};
