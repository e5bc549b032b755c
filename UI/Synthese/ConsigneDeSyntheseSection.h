#pragma once
// La section de la consigne de synthèse : l'éditeur (la consigne de
// l'utilisateur, sinon celle par défaut), « Enregistrer », « Rétablir la
// consigne par défaut » après confirmation, puis les règles toujours
// appliquées et la consigne de l'organisation en blocs dépliables. Elle
// relit la consigne à chaque apparition.

#include "Core/Synthese/ConsigneDeSyntheseModele.h"
#include "UI/Composants/Liaison.h"

#include <QtCore/QPointer>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QWidget>

class ChampTexte;
class FeuilleLiee;
class Texte;
template <typename V>
class ChargeDe;

// Un bloc dépliable : la rangée titrée (« Déplié » ou « Replié ») et, ouvert, son texte.
class Animateur;

class Depliable final : public QWidget {
    Q_OBJECT
public:
    Depliable(QString titre, QString texte, QWidget* parent = nullptr);
    bool ouvert() const { return ouvert_; }
    void basculer();
    QAbstractButton* rangee() const { return rangee_; }
    Texte* texte() const { return texte_; }

private:
    void suivreLOuverture(double ouverture);
    QAbstractButton* rangee_;
    Texte* texte_;
    Animateur* ouverture_;
    bool ouvert_ = false;
};

class ConsigneDeSyntheseSection final : public QWidget {
    Q_OBJECT
public:
    ConsigneDeSyntheseSection(API* api, bool avecTitre, QWidget* parent = nullptr);
    ConsigneDeSyntheseModele* modele() const { return modele_; }
    FeuilleLiee* confirmation() const { return confirmation_; }
    void demanderRetour() { confirmerRetour_.definir(true); }

protected:
    void showEvent(QShowEvent*) override;

private:
    QWidget* contenu(const ConsigneDeSynthese& vue);
    void suivre();

    ConsigneDeSyntheseModele* modele_;
    ChargeDe<ConsigneDeSynthese>* charge_;
    // L'éditeur vit d'un contenu à l'autre : la frappe et le focus restent.
    ChampTexte* editeur_;
    QPointer<QWidget> enregistrer_;
    QPointer<QWidget> retour_;
    Liaison<bool> confirmerRetour_{false};
    FeuilleLiee* confirmation_ = nullptr;
};
