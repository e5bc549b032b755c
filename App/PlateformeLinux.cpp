#include "PlateformeLinux.h"

#include "Plateforme/Apparence/SchemaDuBureau.h"
#include "Plateforme/AuthentificationNavigateur.h"
#include "Plateforme/MagasinCookies.h"
#include "Plateforme/RelaisAdresses.h"
#include "Plateforme/StockageCookies.h"

PlateformeLinux::PlateformeLinux()
    : navigateur_(std::make_unique<Plateforme::AuthentificationNavigateurLinux>()),
      relais_(std::make_unique<Plateforme::RelaisAdresses>()),
      schema_(std::make_unique<Plateforme::SchemaDuPortail>()) {
    Plateforme::MagasinCookies::partage().utiliserStockage(Plateforme::StockageCookies::pourLUtilisateur());
    Plateforme::AuthentificationNavigateur::installer(navigateur_.get());
    seule_ = relais_->enregistrer();
}

PlateformeLinux::~PlateformeLinux() {
    Plateforme::AuthentificationNavigateur::installer(nullptr);
}
