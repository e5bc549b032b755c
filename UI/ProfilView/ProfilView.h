#pragma once
// L'écran « Mon profil » : la carte d'identité (photo, nom, adresse), les
// deux noms, la connexion (mot de passe, double authentification, sortie),
// les nouveautés, le transfert des données et la suppression du compte. Il
// dessine un `ProfilModele` ; les trois feuilles du compte s'ouvrent d'ici.

#include "Core/Profil/ProfilModele.h"
#include "UI/Composants/Liaison.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <optional>

class BoutonCompact;
class ChampTexte;
class EcranPousse;
class FeuilleLiee;
class Session;
template <typename V>
class ChargeDe;

// Une rubrique titrée : l'étiquette de groupe, le contenu, la note de pied 7 points dessous.
class RubriqueDeProfil final : public QWidget {
    Q_OBJECT
public:
    RubriqueDeProfil(const QString& titre, std::optional<QString> note, QWidget* contenu, QWidget* parent = nullptr);
};

class ProfilView final : public QWidget {
    Q_OBJECT
public:
    explicit ProfilView(Session& session, QWidget* parent = nullptr);

    ProfilModele* modele() const { return modele_; }
    EcranPousse* ecran() const { return ecran_; }
    FeuilleLiee* feuilleMotDePasse() const { return motDePasse_; }
    FeuilleLiee* feuilleSuppression() const { return suppression_; }
    FeuilleLiee* feuilleTransfert() const { return transfert_; }
    void ouvrirMotDePasse() { motDePasseOuvert_.definir(true); }
    void ouvrirSuppression() { suppressionOuverte_.definir(true); }
    void ouvrirTransfert() { transfertOuvert_.definir(true); }
    // Le sélecteur de photos, puis l'envoi de la photo choisie.
    void choisirPhoto();

protected:
    void showEvent(QShowEvent*) override;

private:
    QWidget* contenu(const Profil& profil);
    void suivreLesChamps();

    Session& session_;
    ProfilModele* modele_;
    EcranPousse* ecran_;
    ChargeDe<Profil>* charge_;
    // Les champs des noms vivent d'un contenu à l'autre : la frappe et le focus restent.
    ChampTexte* prenom_;
    ChampTexte* nom_;
    QPointer<BoutonCompact> enregistrer_;
    Liaison<bool> motDePasseOuvert_{false};
    Liaison<bool> suppressionOuverte_{false};
    Liaison<bool> transfertOuvert_{false};
    FeuilleLiee* motDePasse_ = nullptr;
    FeuilleLiee* suppression_ = nullptr;
    FeuilleLiee* transfert_ = nullptr;
};
