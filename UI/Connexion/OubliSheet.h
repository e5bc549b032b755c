#pragma once
// La feuille du mot de passe oublié : l'adresse, puis la confirmation qui ne
// dit pas si un compte la porte. Le contenu dessine son modèle et lui passe
// les gestes ; la feuille de formulaire qui le porte se construit par `creer`.

#include "Core/Connexion/OubliModele.h"

#include <QtWidgets/QWidget>

class ChampFeuille;
class FeuilleFormulaire;
class PiedDeFeuille;
class SaisieDeFeuille;

class OubliSheet final : public QWidget {
    Q_OBJECT
public:
    // La feuille de formulaire, étroite, avec ce contenu et son modèle.
    static FeuilleFormulaire* creer(API& api, QString email);
    static const QString exempleDAdresse;

    OubliModele& modele() const { return *modele_; }
    FeuilleFormulaire* cadre() const { return cadre_; }
    PiedDeFeuille* pied() const;
    SaisieDeFeuille* saisie() const { return saisie_; }
    ChampFeuille* champ() const { return champ_; }
    QWidget* confirmation() const { return confirmation_; }

private:
    OubliSheet(API& api, QString email);
    void poserLeChamp();
    void suivre();

    OubliModele* modele_;
    FeuilleFormulaire* cadre_ = nullptr;
    SaisieDeFeuille* saisie_;
    ChampFeuille* champ_ = nullptr;
    QWidget* confirmation_;
};
