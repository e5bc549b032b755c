/*
 * Builds the Linux implementations of the platform services and lends five of them to process-wide
 * access points while keeping ownership. Registration with the relay then decides whether this
 * process is the first instance; if it is, reopening, the global shortcut and updates are set up
 * too. The owner later hooks up the cookies and releases the shortcut once the first image is
 * shown. Destruction withdraws the five pointers before their objects die.
 */
#include "PlateformeLinux.h"

#include "Plateforme/Apparence/SchemaDuBureau.h"
#include "Plateforme/AuthentificationNavigateur.h"
#include "Plateforme/Bureau/DemarrageAutomatique.h"
#include "Plateforme/Bureau/IconeDeZone.h"
#include "Plateforme/Bureau/MiseAJourLogicielle.h"
#include "Plateforme/Bureau/OuvreurDeLiens.h"
#include "Plateforme/Bureau/RaccourciDuBureau.h"
#include "Plateforme/Bureau/RelaisDeReouverture.h"
#include "Plateforme/Fichiers/DialoguesDeFichiersQt.h"
#include "Plateforme/InfosApplication.h"
#include "Plateforme/MagasinCookies.h"
#include "Plateforme/PressePapiers/PressePapiersQt.h"
#include "Plateforme/RelaisAdresses.h"
#include "Plateforme/StockageCookies.h"
#include "UI/Application/MisesAJour.h"
#include "UI/Application/RaccourciApresLaPremiereImage.h"
#include "UI/Application/RaccourciGlobal.h"

#include <QtCore/QCoreApplication>

#include <utility>

PlateformeLinux::PlateformeLinux()
    : navigateur_(std::make_unique<Plateforme::AuthentificationNavigateurLinux>()),
      relais_(std::make_unique<Plateforme::RelaisAdresses>()),
      reouverture_(std::make_unique<Plateforme::RelaisDeReouverture>()),
      schema_(std::make_unique<Plateforme::SchemaDuPortail>()),
      liens_(std::make_unique<Plateforme::OuvreurXdgOpen>()),
      demarrage_(std::make_unique<Plateforme::DemarrageAutomatiqueXdg>(QCoreApplication::applicationFilePath())),
      icone_(std::make_unique<Plateforme::IconeDeZoneQt>()),
      fin_(std::make_unique<Plateforme::SignalDeFin>()),
      pressePapiers_(std::make_unique<Plateforme::PressePapiersQt>()),
      fichiers_(std::make_unique<Plateforme::DialoguesDeFichiersQt>()) {
    // These calls pass raw pointers whose objects stay owned by the members, which is why the
    // destructor must withdraw each one.
    Plateforme::AuthentificationNavigateur::installer(navigateur_.get());
    Plateforme::OuvreurDeLiens::installer(liens_.get());
    Plateforme::DemarrageAutomatique::installer(demarrage_.get());
    Plateforme::PressePapiers::installer(pressePapiers_.get());
    Plateforme::DialoguesDeFichiers::installer(fichiers_.get());
    // When registration fails, construction stops here with raccourci_ still null and no update
    // engine, yet the five services above stay installed until destruction.
    seule_ = relais_->enregistrer();
    if (!seule_)
        return;
    reouverture_->enregistrer();
    // Le portail des raccourcis (une question au bus) ou la saisie X11 attendent la première image.
    auto raccourci = std::make_unique<RaccourciApresLaPremiereImage>();
    // The address has to be taken before the move, which empties the local pointer. As a QPointer,
    // raccourci_ turns null by itself if its owner destroys the shortcut.
    raccourci_ = raccourci.get();
    RaccourciGlobal::utiliser(std::move(raccourci));
    MisesAJour::utiliserMoteur(std::make_unique<Plateforme::MiseAJourParFlux>(
        QStringLiteral(QUOREL_FLUX_MISES_A_JOUR), Plateforme::InfosApplication::courantes().version()));
}

PlateformeLinux::~PlateformeLinux() {
    // Les cookies qu'on n'a pas pris (une autre instance est en marche) : leur
    // lecture finit avant que le programme ne s'arrête.
    if (!cookiesBranches_)
        Plateforme::StockageCookiesSecrets::laisserLaPrelecture();
    // Members are destroyed after this body, so the access points are cleared while the objects
    // still exist.
    Plateforme::AuthentificationNavigateur::installer(nullptr);
    Plateforme::OuvreurDeLiens::installer(nullptr);
    Plateforme::DemarrageAutomatique::installer(nullptr);
    Plateforme::PressePapiers::installer(nullptr);
    Plateforme::DialoguesDeFichiers::installer(nullptr);
}

void PlateformeLinux::brancherLesCookies() {
    // The first call reads false and goes on; a second reads true and returns. The destructor
    // reads the same flag.
    if (std::exchange(cookiesBranches_, true))
        return;
    Plateforme::MagasinCookies::partage().utiliserStockage(Plateforme::StockageCookies::pourLUtilisateur());
}

void PlateformeLinux::apresLaPremiereImage() {
    // Null in a second instance, or once the shortcut has been destroyed.
    if (raccourci_)
        raccourci_->liberer();
}

QuorelApp::Options PlateformeLinux::optionsDeLApplication() const {
    QuorelApp::Options options;
    // Borrowed pointers: this object must outlive the application that receives the options.
    options.icone = icone_.get();
    options.relais = relais_.get();
    options.reouverture = reouverture_.get();
    return options;
}
