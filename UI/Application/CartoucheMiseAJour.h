#pragma once
// La petite carte du pied de la barre latérale qui annonce une mise à jour
// prête et offre « Redémarrer » ; vide (sans place) sans mise à jour prête ou
// pendant un enregistrement.

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

class Enregistreur;
class MisesAJour;
class QAbstractButton;
class Texte;

class CartoucheMiseAJour final : public QWidget {
    Q_OBJECT
public:
    CartoucheMiseAJour(MisesAJour& misesAJour, Enregistreur& enregistreur, QWidget* parent = nullptr);
    // Celle du pied de la barre latérale : le pilote et l'enregistreur du processus.
    static CartoucheMiseAJour* pourLaBarreLaterale(QWidget* parent = nullptr);
    QAbstractButton* bouton() const { return bouton_; }
    Texte* detail() const { return detail_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void actualiser();
    QPointer<MisesAJour> misesAJour_;
    QPointer<Enregistreur> enregistreur_;
    Texte* detail_;
    QAbstractButton* bouton_;
};
