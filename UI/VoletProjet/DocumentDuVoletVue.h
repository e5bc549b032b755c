#pragma once
// La page d'un document dans le volet : son texte dans l'éditeur, avec
// « Enregistrer » et « Supprimer ce document » au pied, pour qui peut
// modifier ; pour les autres, le texte sélectionnable dans une carte, en
// « Lecture seule ». Elle dessine `DocumentDuVolet`.

#include "Core/Projet/DocumentDuVolet.h"
#include "UI/Composants/Boutons.h"
#include "UI/Composants/Champs.h"
#include "UI/Composants/Liaison.h"
#include "UI/Composants/Texte.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

class FeuilleLiee;
class PageDeVolet;

class DocumentDuVoletVue final : public QWidget {
    Q_OBJECT
public:
    DocumentDuVoletVue(Session& session, QString projetId, DocumentProjet document, bool modifiable,
                       std::function<void()> retour, std::function<void()> fermer, std::function<void()> aChange,
                       std::function<void()> parti, QWidget* parent = nullptr);
    DocumentDuVolet& modele() const { return *modele_; }
    PageDeVolet* cadre() const { return cadre_; }
    ChampTexte* editeur() const { return editeur_; }
    Texte* lecture() const { return lecture_; }
    BoutonPrincipal* boutonEnregistrer() const { return enregistrer_; }
    BoutonDiscret* boutonSupprimer() const { return supprimer_; }
    FeuilleLiee* confirmation() const { return confirmation_; }

protected:
    void showEvent(QShowEvent*) override;

private:
    void redessiner();
    void suivre();

    DocumentDuVolet* modele_;
    PageDeVolet* cadre_;
    QWidget* contenu_ = nullptr;
    QPointer<ChampTexte> editeur_;
    QPointer<Texte> lecture_;
    BoutonPrincipal* enregistrer_ = nullptr;
    BoutonDiscret* supprimer_ = nullptr;
    Liaison<bool> confirmer_;
    FeuilleLiee* confirmation_ = nullptr;
    bool montre_ = false;
};
