#pragma once
// Où les cookies persistants sont gardés d'un lancement à l'autre : le service
// de secrets de la session quand il répond, sinon un fichier lisible par
// l'utilisateur seul. Le contenu est un secret : il n'est jamais journalisé.

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <memory>
#include <optional>

namespace Plateforme {

class StockageCookies {
public:
    virtual ~StockageCookies() = default;
    // nullopt : rien n'est gardé, ou ce qui l'est ne se lit pas.
    virtual std::optional<QByteArray> lire() = 0;
    // Remplace tout ; false en cas d'échec.
    virtual bool ecrire(const QByteArray& contenu) = 0;

    // Le choix pour l'utilisateur : le service de secrets s'il répond sur le
    // bus de session, sinon le fichier par défaut. Ne reste jamais bloqué
    // longtemps, même sans bus de session.
    static std::unique_ptr<StockageCookies> pourLUtilisateur();
};

// Un élément du service de secrets (libsecret), schéma
// "fr.quorel.assistant.Cookies", attribut "usage" = "cookies".
class StockageCookiesSecrets final : public StockageCookies {
public:
    // `collection` : l'alias de la collection ("default" : celle de
    // l'utilisateur ; "session" : en mémoire, oubliée à la fermeture de la
    // session) ; `usage` : la valeur de l'attribut qui désigne l'élément.
    // Aucun appel au service ne dure plus de `delaiMs`.
    explicit StockageCookiesSecrets(QString collection = QStringLiteral("default"),
                                    QString usage = QStringLiteral("cookies"), int delaiMs = 5000);

    std::optional<QByteArray> lire() override;
    bool ecrire(const QByteArray& contenu) override;
    // Efface l'élément ; true s'il n'en reste pas.
    bool effacer();

    // Un service de secrets répond-il sur le bus de session, en moins de
    // `delaiMs`, avec une collection `collection` où écrire sans invite de création ?
    static bool disponible(const QString& collection = QStringLiteral("default"), int delaiMs = 1500);

    // Commence à lire l'élément `usage` à côté, dès le lancement : la première
    // lecture de cet élément prend ce résultat au lieu d'attendre le service.
    // Une écriture entre-temps l'écarte.
    static void prelire(const QString& usage = QStringLiteral("cookies"), int delaiMs = 5000);
    // La lecture commencée qu'on ne prendra pas : on la laisse finir (avant
    // l'arrêt du programme), puis elle est écartée.
    static void laisserLaPrelecture(const QString& usage = QStringLiteral("cookies"));

private:
    QByteArray collection_;
    QByteArray usage_;
    int delaiMs_;
};

// Un fichier écrit d'un coup (jamais à moitié), mode 0600, dans un dossier 0700.
class StockageCookiesFichier final : public StockageCookies {
public:
    explicit StockageCookiesFichier(QString chemin = cheminParDefaut());

    std::optional<QByteArray> lire() override;
    bool ecrire(const QByteArray& contenu) override;
    const QString& chemin() const { return chemin_; }

    // Le dossier de données de l'application + "/cookies".
    static QString cheminParDefaut();

private:
    QString chemin_;
};

// La doublure : le contenu reste en mémoire, dans un état partagé que le test
// garde pour le lire ou faire échouer les appels après avoir cédé la doublure.
class StockageCookiesMemoire final : public StockageCookies {
public:
    struct Etat {
        std::optional<QByteArray> contenu;
        bool echecLecture = false;
        bool echecEcriture = false;
        int lectures = 0;
        int ecritures = 0;
    };

    explicit StockageCookiesMemoire(std::shared_ptr<Etat> etat = std::make_shared<Etat>()) : etat_(std::move(etat)) {}

    std::optional<QByteArray> lire() override;
    bool ecrire(const QByteArray& contenu) override;
    const std::shared_ptr<Etat>& etat() const { return etat_; }

private:
    std::shared_ptr<Etat> etat_;
};

}  // namespace Plateforme
