#pragma once
// La vue web sur Qt WebEngine. Seuls ce fichier et son .cpp incluent le
// moteur : la cible PlateformeVueWebMoteur ne se lie qu'aux programmes qui
// montrent une page.

#include "Plateforme/Horloge.h"
#include "Plateforme/VueWeb/FabriqueDeVues.h"
#include "Plateforme/VueWeb/VueWeb.h"

#include <QtCore/QPointer>

#include <memory>

class QWebChannel;
class QWebEngineLoadingInfo;
class QWebEnginePage;
class QWebEngineProfile;
class VueWebSousCalques;

namespace Plateforme {

class VueWebMoteur final : public VueWeb {
    Q_OBJECT
public:
    // Un profil privé à elle seule.
    explicit VueWebMoteur(QObject* parent = nullptr);
    // Dans un profil partagé (FabriqueDeVuesMoteur), gardé tant qu'elle vit.
    explicit VueWebMoteur(std::shared_ptr<ProfilWeb> profil, QObject* parent = nullptr);
    ~VueWebMoteur() override;

    void poserCookie(const QNetworkCookie& cookie, const QUrl& origine) override;
    void charger(const QUrl& adresse, qint64 delaiMs) override;
    void recharger() override;
    void chargerPage(const QString& html, const QUrl& base) override;
    bool enChargement() const override { return enChargement_; }
    QUrl adresse() const override { return adresse_; }
    void evaluer(const QString& script, std::function<void(const QVariant&)> fin = {}) override;
    QWidget* widget() override;
    void poserFond(const QColor& couleur) override;

    // À appeler avant la QApplication d'un programme qui montre des pages.
    static void preparerLeProcessus();

    class Pont;
    class Page;
    class ServeurDePages;
    class FermeAuReseau;
    // Le schéma privé sous lequel une vue sert ses grandes pages.
    static inline const QString schemaDesPages = QStringLiteral("quorel-page");

private:
    // Les scripts et le réseau que la politique ferme, avant chaque chargement.
    void appliquerLaPolitique();
    void suivre(const QWebEngineLoadingInfo& info);
    void terminer(const FinDeChargement& fin);
    // L'adresse que la page vise, rapportée sur la base de sa page servie.
    QUrl surLaBase(const QUrl& adresse) const;
    // Vrai pour la navigation du chargement lancé (une fois).
    bool estSonChargement(const QUrl& adresse, bool lien, bool cadrePrincipal);
    void montrerLeMenu(const QPoint& position);
    ServeurDePages* serveurDePages();
    // Le clavier quitte la page vers le contrôle suivant (ou précédent) de la fenêtre.
    void sortirAuClavier(bool suivant);
    // Échap que la page n'a pas pris va à ce qui porte la vue, comme une touche d'un contrôle natif.
    void echapperAuClavier();

    std::shared_ptr<ProfilWeb> profilPartage_;
    QWebEngineProfile* profil_ = nullptr;
    Page* page_ = nullptr;
    QPointer<VueWebSousCalques> vue_;
    QWebChannel* canal_ = nullptr;
    Pont* pont_ = nullptr;
    FermeAuReseau* fermeAuReseau_ = nullptr;
    QUrl adresse_;
    qint64 delai_ = 0;
    bool enChargement_ = false;
    std::unique_ptr<Echeance> echeance_;
    // Le chargement lancé, tant que sa navigation n'est pas passée.
    bool attendSaNavigation_ = false;
    // Le dernier chargement est une page donnée (chargerPage).
    bool pageDonnee_ = false;
    // La page servie sous le schéma privé ("quorel-page://<jeton>/"), et la
    // base contre laquelle ses adresses se lisent ; vide : aucune.
    QUrl pageServie_;
    QUrl baseServie_;
    QString jeton_;
};

// Les profils privés du moteur : cookies, cache et données en mémoire seulement.
class FabriqueDeVuesMoteur final : public FabriqueDeVues {
public:
    std::shared_ptr<ProfilWeb> nouveauProfil() override;
    VueWeb* nouvelleVue(const std::shared_ptr<ProfilWeb>& profil) override;
};

}  // namespace Plateforme
