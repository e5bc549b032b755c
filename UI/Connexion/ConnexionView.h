#pragma once
// L'écran de connexion : la carte des identifiants, le message de la session,
// le bouton, le lien du mot de passe oublié, les fournisseurs servis, la note
// de pied et, hors production, l'adresse du service. Il dessine son modèle et
// lui passe les gestes ; la feuille du mot de passe oublié s'ouvre tant que le
// modèle la veut.

#include "Core/Connexion/ConnexionModele.h"
#include "UI/Composants/CadreDeFeuille.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

class BoutonFournisseur;
class BoutonPrincipal;
class EcranDEntree;
class Lien;
class MessageErreur;
class QVBoxLayout;
class QLineEdit;
class Session;
class Texte;

class ConnexionView final : public QWidget {
    Q_OBJECT
public:
    explicit ConnexionView(Session& session, QWidget* parent = nullptr);

    ConnexionModele& modele() const { return *modele_; }
    EcranDEntree* ecran() const { return ecran_; }
    QLineEdit* champEmail() const { return email_; }
    QLineEdit* champMotDePasse() const { return motDePasse_; }
    BoutonPrincipal* bouton() const { return bouton_; }
    Lien* lienOubli() const { return oubli_; }
    MessageErreur* message() const { return message_; }
    QWidget* groupeFournisseurs() const { return groupe_; }
    QList<BoutonFournisseur*> boutonsFournisseurs() const { return boutons_; }
    Texte* mention() const { return mention_; }
    Texte* ligneServeur() const { return serveur_; }
    FeuilleModale* feuilleOubli() const { return feuille_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void suivreErreur();
    void suivreBoutons();
    void suivreFournisseurs();
    void suivreOubli();

    Session& session_;
    ConnexionModele* modele_;
    EcranDEntree* ecran_;
    QLineEdit* email_;
    QLineEdit* motDePasse_;
    MessageErreur* message_;
    BoutonPrincipal* bouton_;
    Lien* oubli_;
    QWidget* groupe_;
    QVBoxLayout* pileFournisseurs_;
    QList<BoutonFournisseur*> boutons_;
    Texte* mention_;
    Texte* serveur_ = nullptr;
    QPointer<FeuilleModale> feuille_;
    bool montre_ = false;
};
