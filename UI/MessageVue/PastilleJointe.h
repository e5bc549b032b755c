#pragma once
// La pastille d'un fichier joint à une question : la tuile du document, le
// nom, puis la taille quand elle est connue ; sur la teinte du projet de la
// conversation à 16 %, sinon sur le fond des champs.

#include "Core/Modeles/Models/Message.h"

#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <optional>

class Texte;

class PastilleJointe final : public QWidget {
    Q_OBJECT
public:
    PastilleJointe(PieceJointeMessage piece, std::optional<QColor> couleurProjet, QWidget* parent = nullptr);
    Texte* taille() const { return taille_; }
    QColor fond() const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    std::optional<QColor> couleurProjet_;
    Texte* taille_ = nullptr;
};
