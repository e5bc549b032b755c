#pragma once
// Les deux écrans du choix d'espace après la connexion : l'organisation où
// travailler, ou bien l'organisation à rejoindre et son propre espace. Tous
// deux finissent par le lien de déconnexion.

#include "Core/Connexion/ChoixDEspaceModele.h"

#include <QtWidgets/QWidget>

class BoutonDiscret;
class EcranDEntree;
class LienDeSortie;
class MessageErreur;
class RangeeOrganisation;
class Session;

class ChoixOrganisationView final : public QWidget {
    Q_OBJECT
public:
    ChoixOrganisationView(Session& session, QList<Organization> organisations, QWidget* parent = nullptr);
    ChoixOrganisationModele& modele() const { return *modele_; }
    EcranDEntree* ecran() const { return ecran_; }
    const QList<RangeeOrganisation*>& rangees() const { return rangees_; }
    MessageErreur* message() const { return message_; }
    LienDeSortie* sortie() const { return sortie_; }

private:
    void suivre();
    Session& session_;
    ChoixOrganisationModele* modele_;
    EcranDEntree* ecran_;
    QList<RangeeOrganisation*> rangees_;
    MessageErreur* message_;
    LienDeSortie* sortie_;
};

class ChoixEspaceInitialView final : public QWidget {
    Q_OBJECT
public:
    ChoixEspaceInitialView(Session& session, QList<Candidature> candidatures, QWidget* parent = nullptr);
    ChoixEspaceInitialModele& modele() const { return *modele_; }
    EcranDEntree* ecran() const { return ecran_; }
    const QList<RangeeOrganisation*>& rangees() const { return rangees_; }
    BoutonDiscret* creer() const { return creer_; }
    MessageErreur* message() const { return message_; }
    LienDeSortie* sortie() const { return sortie_; }

private:
    void suivre();
    Session& session_;
    ChoixEspaceInitialModele* modele_;
    EcranDEntree* ecran_;
    QList<RangeeOrganisation*> rangees_;
    MessageErreur* message_;
    BoutonDiscret* creer_;
    LienDeSortie* sortie_;
};
