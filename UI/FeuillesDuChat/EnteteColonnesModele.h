#pragma once
// L'en-tête des colonnes de la liste des modèles : un blanc au-dessus des
// radios, « Modèle », puis « Entrée », « Sortie », « Contexte », « Cache »
// alignés sur les colonnes des rangées. Peint d'un tenant, sans rien à lire
// pour l'accessibilité : les rangées portent leurs valeurs.

#include <QtWidgets/QWidget>

class EnteteColonnesModele final : public QWidget {
    Q_OBJECT
public:
    explicit EnteteColonnesModele(QWidget* parent = nullptr);
    // Les titres et leur place, de gauche à droite.
    struct Colonne {
        QString titre;
        QRect place;
    };
    QList<Colonne> colonnes() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
};
