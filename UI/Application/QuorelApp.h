#pragma once
// L'application : la session, ses scènes (la fenêtre principale, une fenêtre
// par note, l'icône de la zone de notification), le délégué, la sortie par
// tous ses chemins, et les adresses qui ouvrent l'application.

#include "Core/Session/Session.h"
#include "UI/Application/DelegueMac.h"
#include "UI/Application/EtatBarreDesMenus.h"
#include "UI/Application/RacineView.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtWidgets/QMainWindow>

#include <memory>
#include <utility>

class QMenu;
class FenetreNote;
class TemoinDeFenetreDeNote;
class CommandesQuorel;
class ConfirmationQuorel;
class MenuBarreDesMenus;
class PolitiqueDeLiens;
namespace Plateforme {
class IconeDeZone;
class RelaisAdresses;
class RelaisDeReouverture;
}  // namespace Plateforme

class QuorelApp;

// La fenêtre principale ("principale", "Quorel", au moins 420 × 600 : étroite, en disposition compacte).
class FenetreQuorel final : public QMainWindow {
    Q_OBJECT
public:
    FenetreQuorel(QuorelApp& app, QWidget* parent = nullptr);
    RacineView* racine() const { return racine_; }
    CommandesQuorel* commandes() const { return commandes_; }

protected:
    void showEvent(QShowEvent*) override;
    void closeEvent(QCloseEvent*) override;

private:
    QuorelApp& app_;
    RacineView* racine_;
    CommandesQuorel* commandes_;
};

// Une fenêtre de note, une par clé (un id de note, ou "nouvelle-reunion:…").
class FenetreDeNote final : public QMainWindow {
    Q_OBJECT
public:
    FenetreDeNote(QuorelApp& app, QString cle);
    ~FenetreDeNote() override;
    const QString& cle() const { return cle_; }
    FenetreNote* contenu() const { return contenu_; }

protected:
    // Fermée (sa case, Ctrl+W, Échap), elle attend d'abord que la page ait rendu
    // ce qui y a été tapé, trois secondes au plus.
    void closeEvent(QCloseEvent* evenement) override;

private:
    QuorelApp& app_;
    QString cle_;
    bool purgee_ = false;
    bool enPurge_ = false;
    FenetreNote* contenu_ = nullptr;
    QPointer<TemoinDeFenetreDeNote> temoin_;
};

class QuorelApp final : public QObject {
    Q_OBJECT
public:
    struct Options {
        FabriqueDEcrans* fabrique = nullptr;           // les écrans provisoires sans
        ServicesDeLancement* services = nullptr;       // rien sans
        Plateforme::IconeDeZone* icone = nullptr;      // aucune icône sans
        Plateforme::RelaisAdresses* relais = nullptr;  // les adresses du bureau
        Plateforme::RelaisDeReouverture* reouverture = nullptr;
        std::function<void()> finir;    // QCoreApplication::quit sans
        bool demarrerLaSession = true;  // chaque ouverture de la principale démarre la session
        std::optional<QUrl> base;       // l'adresse du service (Serveur::actuel sans)
        // Au tour qui suit la première image de la fenêtre principale dont
        // l'écran est posé (pas celui qui attend la réponse du service à la
        // session gardée), ou tout de suite quand le lancement la cache : ce
        // qui ne doit pas retarder l'apparition de la fenêtre.
        std::function<void()> apresLaPremiereImage;
        // Une fois, la principale bâtie, juste avant que le lancement ne
        // démarre la session : ce qu'elle attend pour partir (les cookies
        // gardés, lus à côté pendant que la fenêtre se bâtit).
        std::function<void()> avantLaSession;
    };

    explicit QuorelApp(Options options, QObject* parent = nullptr);
    ~QuorelApp() override;

    // Le lancement : les scènes, puis la fin du lancement du délégué.
    void lancer();

    Session& session() { return *session_; }
    DelegueMac& delegue() { return *delegue_; }
    SortieDuProgramme& sortie() { return *sortie_; }
    FabriqueDEcrans& fabrique() { return *fabrique_; }
    const Options& options() const { return options_; }
    FenetreQuorel* principale() const { return principale_; }
    QList<FenetreDeNote*> fenetresDeNote() const;
    QMenu* menuDeLIcone() const;
    bool iconeMontree() const;
    // L'application s'est cachée elle-même (une relance silencieuse) et n'a pas encore reparu.
    bool masquee() const { return masquee_; }
    // La politique des liens de la fenêtre principale, celle des vues sans autre politique.
    PolitiqueDeLiens& liens() const { return *liens_; }

    // Ouvre (ou fait revenir) la fenêtre d'une scène.
    void ouvrir(const QString& scene, const QString& valeur);
    // Une adresse remise à l'application : "quorel-partage" relève le partage en attente.
    void recevoirAdresse(const QUrl& adresse);
    // Un second lancement demande à rouvrir l'application.
    void rouvrir(const QString& jeton);
    // L'aspect imposé aux fenêtres suit le mode choisi.
    void appliquerAspect(QWidget* fenetre) const;

    // Une fenêtre principale apparaît : l'application cachée reparaît.
    void fenetreMontree();
    // Vrai une seule fois si `lancer` a déjà démarré la session avant de montrer la principale.
    bool prendreLaSessionDemarree() { return std::exchange(sessionDemarree_, false); }

private:
    void suivreLIcone();
    void construireMenuDeLIcone();
    void attendreLaPremiereImage();

    Options options_;
    std::unique_ptr<FabriqueDEcrans> fabriqueParDefaut_;
    std::unique_ptr<ServicesDeLancement> servicesParDefaut_;
    FabriqueDEcrans* fabrique_;
    std::unique_ptr<Session> session_;
    std::unique_ptr<SortieDuProgramme> sortie_;
    std::unique_ptr<DelegueMac> delegue_;
    QPointer<FenetreQuorel> principale_;
    std::unique_ptr<MenuBarreDesMenus> menuIcone_;
    std::unique_ptr<PolitiqueDeLiens> liens_;
    // La feuille de l'issue des mises à jour tant qu'elle est ouverte : l'issue suivante s'y lit.
    QPointer<ConfirmationQuorel> feuilleMiseAJour_;
    bool masquee_ = false;
    bool sessionDemarree_ = false;
};
