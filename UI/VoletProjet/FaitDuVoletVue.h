#pragma once
// La page d'un fait dans le volet : titre, résumé et texte dans leurs champs,
// « Enregistrer » et « Supprimer ce fait » au pied pour qui peut modifier ;
// pour les autres, les champs en lecture seule et pas de pied. Elle dessine
// `FaitDuVolet`.

#include "Core/Projet/FaitDuVolet.h"
#include "UI/Composants/Boutons.h"
#include "UI/Composants/Champs.h"
#include "UI/Composants/Liaison.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

class FeuilleLiee;
class PageDeVolet;

class FaitDuVoletVue final : public QWidget {
    Q_OBJECT
public:
    FaitDuVoletVue(Session& session, QString projetId, ProjetVue::FaitResume fait, bool modifiable,
                   std::function<void()> retour, std::function<void()> fermer, std::function<void()> aChange,
                   std::function<void()> parti, QWidget* parent = nullptr);
    FaitDuVolet& modele() const { return *modele_; }
    PageDeVolet* cadre() const { return cadre_; }
    ChampTexte* champNom() const { return nom_; }
    ChampTexte* champResume() const { return resume_; }
    ChampTexte* champTexte() const { return texte_; }
    BoutonPrincipal* boutonEnregistrer() const { return enregistrer_; }
    BoutonDiscret* boutonSupprimer() const { return supprimer_; }
    FeuilleLiee* confirmation() const { return confirmation_; }

protected:
    void showEvent(QShowEvent*) override;

private:
    void redessiner();
    void suivre();

    FaitDuVolet* modele_;
    PageDeVolet* cadre_;
    QWidget* contenu_ = nullptr;
    QPointer<ChampTexte> nom_;
    QPointer<ChampTexte> resume_;
    QPointer<ChampTexte> texte_;
    BoutonPrincipal* enregistrer_ = nullptr;
    BoutonDiscret* supprimer_ = nullptr;
    Liaison<bool> confirmer_;
    FeuilleLiee* confirmation_ = nullptr;
    bool montre_ = false;
};
