#pragma once
// L'état de l'écran des serveurs MCP, sans widget : le seul serveur montré
// (ou tous), le magasin des serveurs, la demande de retrait qui attend sa
// confirmation, le serveur visé par une feuille, et le retour automatique
// d'un écran d'un seul serveur une fois son serveur parti (jamais avant de
// l'avoir vu). L'écran parti, la session relit son amorçage et une action en
// cours finit seule.

#include "Core/ConnexionGoogle/AuthentificationWeb.h"
#include "Core/ServeursMcp/ModeleServeursMcp.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QStringList>

#include <optional>

class Session;

struct RetraitDemande {
    QString id;
    std::optional<QString> confirmation;
    bool operator==(const RetraitDemande&) const = default;
};

struct ServeurVise {
    QString id;
    QString nom;
    bool operator==(const ServeurVise&) const = default;
};

class EcranServeursMcp final : public QObject {
    Q_OBJECT
public:
    EcranServeursMcp(Session& session, std::optional<QString> seul = std::nullopt,
                     std::optional<QString> titre = std::nullopt, QObject* parent = nullptr);
    ~EcranServeursMcp() override;

    Session& session() const { return session_; }
    ModeleServeursMcp& modele() const { return *modele_; }
    const std::optional<QString>& seul() const { return seul_; }
    // Le nom servi du seul serveur montré, sinon le titre donné, sinon « Connecteurs inactifs ».
    QString titre() const;
    static QString aide();

    // La lecture de l'écran ; ses requêtes partent avec lui.
    QCoro::Task<> charger();

    // ---- Contenu ----
    QList<VueMonServeur> serveursMontres(const VueMesServeurs& vue) const;
    QString texteSansServeur() const;
    static QString motif(const VueMesServeurs& vue);
    bool ajoutMontre(const VueMesServeurs& vue) const { return vue.autorise && !seul_ && !vue.modes.isEmpty(); }
    bool libre() const { return !modele_->occupe(); }
    bool cible(const QString& id) const { return modele_->occupe() == id; }

    // ---- Retrait ----
    static QString descriptionDeRetrait(const RetraitDemande& demande);
    void retirer(const RetraitDemande& demande);

    // ---- Actions d'une carte ----
    void actualiser(const VueMonServeur& serveur);
    // La connexion par la session web : l'adresse du serveur, le retour lu,
    // la fin remise au serveur quand il l'attend ; un seul message dit l'issue.
    void connecter(const VueMonServeur& serveur);

signals:
    // Un écran d'un seul serveur dont le serveur est parti : il se ferme.
    void revenir();

private:
    void suivreLesServeurs();
    static QCoro::Task<> menerLaConnexion(QPointer<ModeleServeursMcp> modele, QPointer<Session> session,
                                          AuthentificationWeb web, QString id);

    Session& session_;
    std::optional<QString> seul_;
    std::optional<QString> titre_;
    ModeleServeursMcp* modele_;
    QObject chargements_;
    std::optional<QStringList> ids_;
    bool vuIci_ = false;
    AuthentificationWeb web_;
};
