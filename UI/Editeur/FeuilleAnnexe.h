#pragma once
// La feuille d'une annexe de la note : son texte chargé page après page,
// « Charger la suite » tant qu'il en reste, le message d'un échec.

#include "Core/Editeur/AnnexeDeNote.h"
#include "UI/Cadres/FeuilleQuorel.h"

class Lien;
class Rouet;
class Texte;

class FeuilleAnnexe final : public FeuilleQuorel {
    Q_OBJECT
public:
    // `annexe` appartient à la feuille.
    explicit FeuilleAnnexe(AnnexeDeNote* annexe, QWidget* parent = nullptr);

    AnnexeDeNote* annexe() const { return annexe_; }
    Lien* lienSuite() const { return suite_; }
    Texte* texte() const { return texte_; }
    Texte* erreur() const { return erreur_; }

protected:
    void showEvent(QShowEvent*) override;

private:
    void actualiser();

    AnnexeDeNote* annexe_;
    Texte* erreur_;
    Rouet* rouet_;
    Texte* texte_;
    Lien* suite_;
    bool premierChargement_ = false;
};
