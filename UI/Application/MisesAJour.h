#pragma once
// Les mises à jour du logiciel autour du moteur de la plateforme : le pilote
// `MisesAJour` (ce que l'interface montre : vérifier, mise à jour prête,
// redémarrage demandé), la marque de relance silencieuse gardée d'un lancement
// à l'autre, et `RelanceAuCalme`, qui relance seul l'application pour
// installer une mise à jour prête quand personne ne s'en sert.

#include "Plateforme/Bureau/MiseAJourLogicielle.h"

#include <QtCore/QDateTime>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <functional>
#include <memory>
#include <optional>

class Defauts;

class MisesAJour final : public QObject, public Plateforme::DelegueDeMiseAJour {
    Q_OBJECT
public:
    struct Prete {
        QString version;
        bool operator==(const Prete&) const = default;
    };
    struct Textes {
        static inline const QString titre = QStringLiteral("Mise à jour prête");
        static QString detail(const QString& version);
    };
    static inline const QString cleDuFlux = QStringLiteral("QuorelFluxMisesAJour");

    // Le pilote du processus, créé au premier usage sur le moteur installé.
    static MisesAJour& partagee();
    // Le moteur que prendra `partagee()` à sa création (le démarrage, les tests).
    static void utiliserMoteur(std::unique_ptr<Plateforme::MiseAJourLogicielle> moteur);
    // Les tests recommencent d'un pilote neuf.
    static void oublier();

    bool peutVerifier() const { return peutVerifier_; }
    const std::optional<Prete>& prete() const { return prete_; }
    bool redemarrageDemande() const { return redemarrageDemande_; }
    bool aUneInstallation() const { return static_cast<bool>(installerMaintenant_); }
    Plateforme::MiseAJourLogicielle* controleur() const { return controleur_.get(); }

    // "2.4.1 (412)" ; une valeur inconnue s'écrit "?".
    static QString versionInstallee();

    void retenirLaMiseAJourPrete(const QString& version, std::function<void()> installer);
    void redemarrerMaintenant();
    void verifierMaintenant();

    // Le délégué du moteur.
    std::optional<QString> adresseDuFlux() override;
    bool verificationPermise() override { return true; }
    void vaInstallerEnQuittant(const QString& version, std::function<void()> installer) override;
    void finDeCycle() override;
    void vaRelancer() override;

signals:
    void peutVerifierChange();
    void preteChange();
    void redemarrageDemandeChange();
    // L'issue d'une vérification, dite par le moteur.
    void issue(const QString& texte);

private:
    explicit MisesAJour(std::unique_ptr<Plateforme::MiseAJourLogicielle> moteur);
    bool peutVerifier_ = false;
    std::optional<Prete> prete_;
    bool redemarrageDemande_ = false;
    std::function<void()> installerMaintenant_;
    std::unique_ptr<Plateforme::MiseAJourLogicielle> controleur_;
};

namespace RelanceSilencieuse {
inline const QString cle = QStringLiteral("quorel.relanceSilencieuse");
QString buildInstalle();
QString marque(const QString& build, const QDateTime& a);
bool vaut(const std::optional<QString>& valeur, const QString& build, const QDateTime& a);
// Lit la marque, la retire, et dit si ce lancement est une relance silencieuse.
bool consommer(Defauts& defauts);
}  // namespace RelanceSilencieuse

namespace RelanceAuCalme {

struct Etat {
    bool miseAJourPrete = false;
    bool telechargementAutomatique = false;
    bool redemarrageDemande = false;
    bool applicationActive = false;
    bool masqueeParLUtilisateur = false;
    bool fenetreOuverte = false;
    bool enregistreurOccupe = false;
};

// Ce que la relance lit du bureau (posé par l'interface au démarrage).
struct Bureau {
    std::function<bool()> applicationActive;
    std::function<bool()> applicationMasquee;
    // Une fenêtre principale ou un panneau flottant est visible ou réduit.
    std::function<bool()> fenetreOuverte;
};
void definirBureau(Bureau bureau);

extern bool masqueeParLaRelance;
extern bool fenetreAFermer;

void installer();
bool installee();
Etat etat();
void tenter();
// Une tentative, au prochain tour de la boucle.
void planifier();
// L'application réapparaît : la relance silencieuse est finie.
void reapparue();
// À la première apparition de la fenêtre principale : `fermer` la ferme
// une fois (au prochain tour) après une relance silencieuse.
void fermerSiRetour(std::function<void()> fermer);
// Les tests repartent de rien.
void oublier();

}  // namespace RelanceAuCalme
