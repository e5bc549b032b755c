#pragma once
// La feuille « Lien public » d'un document produit : la vue du lien que sert
// le service (refus, avertissement ou lien actif), « Créer le lien » au pied,
// la confirmation servie, la copie, la prolongation et le retrait. Elle
// dessine un `LienDeFichierModele` ; ses messages passagers se montrent sur elle.

#include "Core/FeuillesDuChat/LienDeFichierModele.h"
#include "UI/Cadres/Chargement.h"
#include "UI/Cadres/FeuilleQuorel.h"
#include "UI/Composants/BoutonFeuille.h"

#include <QtCore/QPointer>

class FeuilleLienDeFichier final : public FeuilleQuorel {
    Q_OBJECT
public:
    static inline const QString titre = QStringLiteral("Lien public");
    FeuilleLienDeFichier(Session& session, GeneratedFile fichier, QWidget* parent = nullptr);

    LienDeFichierModele* modele() const { return modele_; }
    BoutonFeuille* copier() const { return copier_; }
    BoutonFeuille* prolonger() const { return prolonger_; }
    BoutonFeuille* desactiver() const { return desactiver_; }

protected:
    void showEvent(QShowEvent*) override;

private:
    QWidget* contenuDe(const VueLienDeFichier& v);
    void suivreLEcriture();
    void suivreLaConfirmation();

    LienDeFichierModele* modele_;
    ChargeDe<VueLienDeFichier>* charge_;
    QPointer<BoutonFeuille> copier_;
    QPointer<BoutonFeuille> prolonger_;
    QPointer<BoutonFeuille> desactiver_;
    bool charge_Lance_ = false;
};
