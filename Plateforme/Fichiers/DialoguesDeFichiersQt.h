#pragma once
// Les boîtes de fichiers par QFileDialog (le portail du bureau quand Qt en
// trouve un) ; il faut une QApplication.

#include "Plateforme/Fichiers/DialoguesDeFichiers.h"

namespace Plateforme {

class DialoguesDeFichiersQt final : public DialoguesDeFichiers {
public:
    QStringList ouvrir(const DemandeDOuverture& demande, QWidget* parent) override;
    std::optional<QString> enregistrer(const DemandeDEnregistrement& demande, QWidget* parent) override;

    // Le filtre de QFileDialog d'un type : « Libellé (*.a *.b) ».
    static QString filtre(const TypeDeFichiers& type);
};

}  // namespace Plateforme
