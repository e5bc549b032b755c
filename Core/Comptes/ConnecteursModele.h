#pragma once
// L'état de l'écran des connecteurs : la description servie, les icônes,
// l'onglet montré, la connexion qui court, et ce qu'une rangée ouvre (un
// écran poussé, une feuille d'information, la feuille d'ajout). Les règles
// de ce que montrent une rangée, le catalogue et ses entrées se lisent ici.
//
// Comme pour les comptes, la dernière requête partie l'emporte.

#include "Core/Annulation.h"
#include "Core/Chargement.h"
#include "Core/Comptes/ComptesModele.h"
#include "Core/ConnexionGoogle/AuthentificationWeb.h"
#include "Core/Modeles/VuesServies/VueConnecteurs.h"

#include <QtCore/QObject>

#include <qcoro/qcorotask.h>

#include <optional>

class Session;

struct DepartDAjout {
    QString adresse;
    QString nom;
    bool operator==(const DepartDAjout&) const = default;
};

struct AjoutDemande {
    std::optional<DepartDAjout> depart;
    // L'adresse de départ, sinon "ajout".
    QString id() const { return depart ? depart->adresse : QStringLiteral("ajout"); }
    bool operator==(const AjoutDemande&) const = default;
};

// La destination poussée depuis une rangée ; l'égalité porte sur tous les champs.
struct DetailDeConnecteur {
    enum class Cas { compte, serveur, inactifs };
    Cas cas = Cas::inactifs;
    QString cle;  // l'appId du compte ou l'identifiant du serveur
    QString nom;
    std::optional<QString> information;

    static DetailDeConnecteur compte(QString appId, QString nom, std::optional<QString> information) {
        return {Cas::compte, std::move(appId), std::move(nom), std::move(information)};
    }
    static DetailDeConnecteur serveur(QString id, QString nom) {
        return {Cas::serveur, std::move(id), std::move(nom), {}};
    }
    static DetailDeConnecteur inactifs() { return {}; }
    QString id() const;
    bool operator==(const DetailDeConnecteur&) const = default;
};

class ConnecteursModele final : public QObject {
    Q_OBJECT
public:
    explicit ConnecteursModele(Session& session, QObject* parent = nullptr);
    // L'écran parti : la session relit son amorçage.
    ~ConnecteursModele() override;

    Session& session() const { return session_; }
    const Chargement<VueConnecteurs>& etat() const { return etat_; }
    const std::optional<IconesDeConnecteurs>& icones() const { return icones_; }
    const QString& onglet() const { return onglet_; }
    const std::optional<QString>& enCours() const { return enCours_; }
    const std::optional<DetailDeConnecteur>& detail() const { return detail_; }
    const std::optional<VueLigneDeConnecteur>& information() const { return information_; }
    const std::optional<AjoutDemande>& ajout() const { return ajout_; }

    QString aide() const;
    // Le catalogue quand l'onglet est "decouvrir" ; la liste pour tout autre code.
    bool catalogueMontre() const { return onglet_ == u"decouvrir"; }
    void definirOnglet(const QString& code);

    // ---- Chargements ----
    QCoro::Task<> charger();
    QCoro::Task<> chargerLesIcones();
    // Les icônes à côté de la description ; finit quand les deux ont fini.
    QCoro::Task<> premierChargement();

    // ---- Rangées ----
    void ouvrir(const VueLigneDeConnecteur& ligne);
    // Le retour d'un écran poussé : la description se relit.
    void revenirDuDetail();
    void fermerInformation();
    void demanderAjout(std::optional<DepartDAjout> depart);
    // La feuille d'ajout fermée, de quelque façon que ce soit : la description se relit.
    void fermerAjout();
    // La feuille d'ajout a un contenu : description chargée, bloc des serveurs servi et ouvert.
    bool ajoutPossible() const;

    // La cellule d'état d'une rangée.
    struct Statut {
        enum class Genre { bouton, utilisable, libelle };
        Genre genre = Genre::libelle;
        QString texte;
        bool operator==(const Statut&) const = default;
    };
    static Statut statut(const VueLigneDeConnecteur& ligne);
    // Le bouton de connexion d'une rangée : actif sans connexion en cours ou pour la sienne.
    bool boutonActif(const VueLigneDeConnecteur& ligne) const { return !enCours_ || *enCours_ == ligne.cle; }
    bool boutonOccupe(const VueLigneDeConnecteur& ligne) const { return enCours_ == ligne.cle; }

    // La connexion d'une rangée ; rien quand une autre court ou que la rangée n'a pas de geste.
    QCoro::Task<> connecter(VueLigneDeConnecteur ligne);
    // Le message passager qui annonce l'issue ; au plus un.
    static void dire(const QString& etat, bool duCompte, const QString& nom);

    // ---- Feuille d'information ----
    static QString sousTitreDInformation(const VueLigneDeConnecteur& ligne);
    static std::optional<QString> texteDInformation(const VueLigneDeConnecteur& ligne);

    // ---- Catalogue ----
    static std::optional<QString> motif(const VueConnecteurs& vue);
    // L'entrée à pleine opacité : à ajouter avec une adresse, ou déjà présente.
    static bool entreeActive(const VueEntreeDeCatalogue& entree);
    struct FinDEntree {
        enum class Genre { ajouter, lien, libelle, rien };
        Genre genre = Genre::rien;
        QString texte;
        std::optional<VueLigneDeConnecteur> ligne;  // pour le lien
    };
    static FinDEntree finDEntree(const VueEntreeDeCatalogue& entree, const VueConnecteurs& vue);
    // Le lien d'une entrée présente : l'onglet des siens, puis sa rangée ouverte.
    void ouvrirDepuisLeCatalogue(const VueLigneDeConnecteur& ligne);

signals:
    void etatChange();
    void iconesChangees();
    void ongletChange();
    void enCoursChange();
    void detailChange();
    void informationChange();
    void ajoutChange();

private:
    void definirEnCours(std::optional<QString> cle);
    void relire();

    Session& session_;
    Chargement<VueConnecteurs> etat_ = Chargement<VueConnecteurs>::enCours();
    std::optional<IconesDeConnecteurs> icones_;
    QString onglet_ = QStringLiteral("les_votres");
    std::optional<QString> enCours_;
    std::optional<DetailDeConnecteur> detail_;
    std::optional<VueLigneDeConnecteur> information_;
    std::optional<AjoutDemande> ajout_;
    AuthentificationWeb web_;
    Comptes::Tickets tickets_;
    Annulation::Remplacable chargements_{this};
    Annulation::Remplacable lectureDesIcones_{this};
};
