#pragma once
// L'écran du second facteur : le champ du code, le message de la session,
// « Valider », « Renvoyer le code », la note de pied et le retour à la connexion.

#include "Core/Connexion/CodeDeuxFacteursModele.h"

#include <QtWidgets/QWidget>

class BoutonDiscret;
class BoutonPrincipal;
class EcranDEntree;
class LienDeSortie;
class MessageErreur;
class QLineEdit;
class Session;

class CodeDeuxFacteursView final : public QWidget {
    Q_OBJECT
public:
    explicit CodeDeuxFacteursView(Session& session, QWidget* parent = nullptr);

    CodeDeuxFacteursModele& modele() const { return *modele_; }
    EcranDEntree* ecran() const { return ecran_; }
    QLineEdit* champ() const { return champ_; }
    BoutonPrincipal* valider() const { return valider_; }
    // Le bouton visible est l'un des deux, selon que le code vient d'être renvoyé.
    BoutonDiscret* renvoyer() const { return renvoyer_; }
    BoutonDiscret* renvoye() const { return renvoye_; }
    MessageErreur* message() const { return message_; }
    LienDeSortie* retour() const { return retour_; }

protected:
    void showEvent(QShowEvent*) override;

private:
    void suivre();

    Session& session_;
    CodeDeuxFacteursModele* modele_;
    EcranDEntree* ecran_;
    QLineEdit* champ_;
    MessageErreur* message_;
    BoutonPrincipal* valider_;
    BoutonDiscret* renvoyer_;
    BoutonDiscret* renvoye_;
    LienDeSortie* retour_;
};
