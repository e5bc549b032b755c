#pragma once
// La rangée « Fonctionnalités en bêta » que l'écran des réglages place parmi
// les siennes : rien avant la première vue servie, puis l'interrupteur, la
// ligne d'état et « Effacer mes relevés » selon la vue. Elle dessine un
// `ReglageBetaModele` ; la feuille d'accord et la confirmation de
// l'effacement sont ses deux seuls états propres.

#include "Core/Reglages/ReglageBetaModele.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

class FeuilleQuorel;
class LigneBascule;
class LigneNavigation;
class QVBoxLayout;
class Session;

// La feuille « Activer les fonctionnalités en bêta ? » : ce qui part de cet
// ordinateur, et ce qui n'en part pas.
namespace FeuilleDeConsentementBeta {
FeuilleQuorel* creer(std::function<void()> activer);
}

class ReglageBetaVue final : public QWidget {
    Q_OBJECT
public:
    explicit ReglageBetaVue(Session& session, QWidget* parent = nullptr);

    ReglageBetaModele& modele() const { return *modele_; }
    // Les rangées montrées ; aucune quand la vue ne les demande pas.
    LigneBascule* bascule() const { return bascule_; }
    LigneNavigation* effacement() const { return effacement_; }
    QWidget* ligneDEtat() const { return ligneDEtat_; }
    QWidget* consentement() const { return consentement_; }
    QWidget* confirmationDEffacement() const { return confirmation_; }

protected:
    void showEvent(QShowEvent*) override;

private:
    void reconstruire();
    void ouvrirConsentement();
    void confirmerEffacement();

    ReglageBetaModele* modele_;
    QVBoxLayout* pile_;
    LigneBascule* bascule_ = nullptr;
    LigneNavigation* effacement_ = nullptr;
    QWidget* ligneDEtat_ = nullptr;
    QPointer<QWidget> consentement_;
    QPointer<QWidget> confirmation_;
};
