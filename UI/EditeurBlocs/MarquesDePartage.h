#pragma once
// Les marques des collaborateurs dont se servent les rangées de blocs : la
// teinte d'une personne par son rang de couleur et sa pastille (initiales sur
// sa teinte).

#include "Core/Modeles/Notes/PersonneDeNote.h"
#include "UI/ChampBloc/MiseEnFormeEnLigne.h"

#include <QtWidgets/QWidget>

#include <optional>

namespace Marque::Partage {
struct Teinte {
    CouleurAdaptative fond;
    CouleurAdaptative encre;
    CouleurAdaptative filet;
};
// Aucune teinte hors des rangs 1 à 8.
std::optional<Teinte> teinte(qint64 rang);
}  // namespace Marque::Partage

class PastilleDeCollaborateur final : public QWidget {
    Q_OBJECT
public:
    PastilleDeCollaborateur(std::optional<PersonneDeNote> personne, QString nom, double diametre, double tailleDuTexte,
                            double anneau, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    std::optional<PersonneDeNote> personne_;
    double diametre_;
    double tailleDuTexte_;
    double anneau_;
};
