#pragma once
// Le seul endroit où l'application choisit les implémentations Linux de ses
// couches de plateforme ; les tests installent leurs doublures à la place.

#include "UI/Application/QuorelApp.h"

#include <QtCore/QPointer>

#include <memory>

class RaccourciApresLaPremiereImage;

namespace Plateforme {
class AuthentificationNavigateurLinux;
class DemarrageAutomatiqueXdg;
class DialoguesDeFichiersQt;
class IconeDeZoneQt;
class OuvreurXdgOpen;
class PressePapiersQt;
class RelaisAdresses;
class RelaisDeReouverture;
class SchemaDuBureau;
class SignalDeFin;
}  // namespace Plateforme

class PlateformeLinux {
public:
    PlateformeLinux();
    ~PlateformeLinux();
    // False quand une autre instance tient déjà le nom de l'application sur le bus.
    bool seule() const { return seule_; }
    // Les réglages d'apparence du bureau (clair ou sombre, animations, taille du texte).
    Plateforme::SchemaDuBureau& schema() const { return *schema_; }
    Plateforme::SignalDeFin& signalDeFin() const { return *fin_; }
    // Ce que l'application reçoit du bureau : relais, icône de la zone de notification.
    QuorelApp::Options optionsDeLApplication() const;
    // Les cookies gardés, lus à côté depuis le lancement, branchés sur le
    // magasin de l'application : avant toute requête au service.
    void brancherLesCookies();
    // Ce qui attendait la première image : le raccourci global.
    void apresLaPremiereImage();

private:
    std::unique_ptr<Plateforme::AuthentificationNavigateurLinux> navigateur_;
    std::unique_ptr<Plateforme::RelaisAdresses> relais_;
    std::unique_ptr<Plateforme::RelaisDeReouverture> reouverture_;
    std::unique_ptr<Plateforme::SchemaDuBureau> schema_;
    std::unique_ptr<Plateforme::OuvreurXdgOpen> liens_;
    std::unique_ptr<Plateforme::DemarrageAutomatiqueXdg> demarrage_;
    std::unique_ptr<Plateforme::IconeDeZoneQt> icone_;
    std::unique_ptr<Plateforme::SignalDeFin> fin_;
    std::unique_ptr<Plateforme::PressePapiersQt> pressePapiers_;
    std::unique_ptr<Plateforme::DialoguesDeFichiersQt> fichiers_;
    QPointer<RaccourciApresLaPremiereImage> raccourci_;  // tenu par RaccourciGlobal
    bool seule_ = true;
    bool cookiesBranches_ = false;
};
