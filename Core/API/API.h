#pragma once
// Le client du service : une seule façon de construire une requête (adresse,
// méthode, en-têtes fixes, corps, marque de la session au départ), de
// l'envoyer pour le compte d'un propriétaire (voir Core/Annulation.h) et de
// juger sa réponse (seul 2xx réussit ; rien n'est jamais retenté).
//
// Toutes les opérations tournent sur le fil principal et se suspendent
// pendant le transfert : autant de requêtes que l'on veut sont en vol à la fois.

#include "APIError.h"
#include "Core/Annulation.h"
#include "Core/ConnexionSociale/FournisseurDeConnexion.h"
#include "Core/Json/Json.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QUrl>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkCookie>
#include <QtNetwork/QNetworkRequest>

#include <qcoro/qcorotask.h>

#include <optional>

// Les enregistrements que rendent ou reçoivent les familles d'opérations
// (définis dans leurs propres en-têtes).
// [avant Conversations]
// [avant Tour]
// [avant Actions]
// [avant FichiersAssistant]
// [avant Dictee]
// [avant EspaceDeTravail]
// [avant Demarrage]
// [avant Compte]
struct Profil;
// [avant Rapports]
// [avant Projets]
// [avant Recherche]
// [avant Personnalites]
// [avant Notes]
// [avant Collaboration]
// [avant Synthese]
// [avant Bail]
// [avant Historique]
// [avant Partage]
// [avant Commentaires]
// [avant Reunions]
// [avant QuiParle]
// [avant FichiersDeNote]
// [avant Arborescence]
// [avant AgendaDeNote]
// [avant ComptesConnectes]
// [avant ServeursMcp]

class API final : public QObject {
    Q_OBJECT
public:
    explicit API(QUrl base, QObject* parent = nullptr);
    ~API() override;

    const QUrl& base() const { return base_; }

    // Le premier client créé dans le processus (jamais remplacé).
    static API* courante();
    // L'adresse du dernier client créé ; avant tout client, Serveur::actuel().
    static QUrl baseConnue();
    // La valeur de X-Quorel-Client, calculée une fois.
    static const QString& valeurClient();
    static QString valeurClientPour(const QString& version, const QString& construction);

    // ---- Le cadre des requêtes ----

    struct Requete {
        QNetworkRequest reseau;
        QByteArray methode;
        std::optional<QByteArray> corps;  // absent : aucun corps (un GET sans corps)
    };

    struct Reponse {
        int statut = 0;
        QByteArray corps;
        QList<QPair<QByteArray, QByteArray>> entetes;
        // Un en-tête de la réponse (nom sans casse) ; absent : nullopt.
        std::optional<QByteArray> entete(QByteArrayView nom) const;
    };

    // Construit une requête ; l'appelant peut encore la changer avant de l'envoyer.
    Requete request(const QString& chemin, const QByteArray& methode,
                    std::optional<QByteArray> corps = std::nullopt) const;

    // Envoie une requête construite et juge la réponse. Lève APIError, ou
    // Annulation::Annulee quand `proprietaire` disparaît avant la fin
    // (le transfert est alors interrompu). Un propriétaire nul : le client lui-même.
    QCoro::Task<Reponse> runAvecReponse(QObject* proprietaire, Requete requete);

    template <typename T>
    QCoro::Task<T> get(QObject* proprietaire, QString chemin) {
        const Reponse r = co_await runAvecReponse(proprietaire, request(chemin, "GET"));
        co_return decoderReponse<T>(r.corps);
    }

    template <typename T, typename B>
    QCoro::Task<T> send(QObject* proprietaire, QString chemin, QByteArray methode, const B& corps) {
        Requete requete = request(chemin, methode, encoderCorps(corps));
        const Reponse r = co_await runAvecReponse(proprietaire, std::move(requete));
        co_return decoderReponse<T>(r.corps);
    }

    template <typename T>
    QCoro::Task<T> send(QObject* proprietaire, QString chemin, QByteArray methode) {
        const Reponse r = co_await runAvecReponse(proprietaire, request(chemin, methode));
        co_return decoderReponse<T>(r.corps);
    }

    template <typename B>
    QCoro::Task<> sendVoid(QObject* proprietaire, QString chemin, QByteArray methode, const B& corps) {
        Requete requete = request(chemin, methode, encoderCorps(corps));
        co_await runAvecReponse(proprietaire, std::move(requete));
    }

    QCoro::Task<> sendVoid(QObject* proprietaire, QString chemin, QByteArray methode);

    // Juge une réponse reçue hors de runAvecReponse (corps lus en flux, fichiers) :
    // contrôle de la session perdue, puis, hors 2xx, organisation perdue et APIError::http.
    void juger(int statut, const QByteArray& corps, const Requete& envoyee) const;

    // "?nom=valeur&…", valeurs encodées (lettres, chiffres, "-._~" gardés) ;
    // "" sans aucun item.
    static QString requete(const QList<QPair<QString, QString>>& items);
    // Un identifiant posé dans un chemin : un seul segment, encodé (lettres,
    // chiffres, "-._~" gardés), si bien qu'un "/" ou un "?" n'y change rien.
    static QString segment(const QString& identifiant);
    // Le nom de fichier d'un en-tête Content-Disposition.
    static std::optional<QString> nomDepuisDisposition(const std::optional<QString>& entete);

    // Le corps JSON d'une valeur (APIError::encodage si elle ne s'écrit pas).
    template <typename B>
    static QByteArray encoderCorps(const B& corps) {
        try {
            return Json::encoder(corps);
        } catch (const Json::ErreurEncodage&) {
            throw APIError::encodage();
        }
    }

    template <typename T>
    static T decoderReponse(const QByteArray& corps) {
        try {
            return Json::decoder<T>(corps);
        } catch (const Json::ErreurDecodage& e) {
            journaliserDecodage(e);
            throw APIError::decoding();
        }
    }

    // ---- La session par cookie ----

    bool hasSession() const;
    void clearSession();
    // Les empreintes triées des cookies de session, jointes par "," ; nullopt sans cookie.
    std::optional<QString> marqueDuJeton() const;
    static Requete marquer(Requete requete, const std::optional<QString>& jeton);
    static std::optional<QString> marqueAuDepart(const Requete& requete);
    void signalerSiSessionPerdue(int statut, const Requete& envoyee) const;
    static bool estCookieDeSession(const QNetworkCookie& cookie);

    // ---- Connexion par mot de passe ----

    struct SignIn {
        QString email;
        QString password;
    };
    struct SignInResponse {
        struct User {
            QString id;
            std::optional<QString> name;
            QString email;
        };
        std::optional<User> user;
        std::optional<bool> twoFactorRedirect;
    };
    struct CodeDeuxFacteurs {
        QString code;
    };
    struct DemandeReinitialisation {
        QString email;
        QString redirectTo;
    };
    enum class Connexion { etablie, codeRequis };

    QCoro::Task<Connexion> signIn(QObject* proprietaire, QString email, QString password);
    // Ne lève jamais : les cookies du service sont oubliés quoi qu'il arrive.
    QCoro::Task<> signOut(QObject* proprietaire);

    // ---- Fournisseurs de connexion ----

    struct EchangeNatif {
        QString jeton;
        QString verificateur;
    };
    std::optional<QUrl> departSocial(FournisseurDeConnexion fournisseur, const QString& defi) const;

    // ==== Les familles d'opérations (définies dans Core/API/Familles/) ====

    // ---- Conversations ----
    // [Conversations]

    // ---- Tour de discussion ----
    // [Tour]

    // ---- Actions en attente, mémoires et catégories ----
    // [Actions]

    // ---- Fichiers de l'assistant ----
    // [FichiersAssistant]

    // ---- Dictée et thème ----
    // [Dictee]

    // ---- Entrées d'espace, anonymisation, collage, copie et compaction ----
    // [EspaceDeTravail]

    // ---- Démarrage, organisations et espaces ----
    // [Demarrage]
    // Aucune opération propre : la session appelle get, send et sendVoid avec ces corps.
    struct SetActive;
    struct ChoixRejoindre;
    struct ChoixEspacePropre;
    struct ChoixEspace;
    struct NouvelEspace;
    struct Candidatures;

    // ---- Compte ----
    // [Compte]
    struct PatchProfil;
    struct MotDePasse;
    struct CorpsSuppression;
    struct CorpsTransfert;
    struct Usage;
    QCoro::Task<Profil> enregistrerProfil(QObject* proprietaire, PatchProfil patch);
    // `ancien` seulement quand le compte a déjà un mot de passe.
    QCoro::Task<Profil> changerMotDePasse(QObject* proprietaire, std::optional<QString> ancien, QString nouveau);
    // La photo telle quelle, en multipart ; un nom ou un type qui casserait l'en-tête : APIError::encodage.
    QCoro::Task<Profil> televerserAvatar(QObject* proprietaire, QByteArray photo, QString type, QString nom);
    // Le corps multipart d'une photo pour cette frontière ; nullopt quand le nom ou le type casserait l'en-tête.
    static std::optional<QByteArray> corpsDeLAvatar(const QByteArray& frontiere, const QByteArray& photo,
                                                    const QString& type, const QString& nom);
    // Le chemin de la vue du transfert pour un choix (organisation, adresse).
    static QString cheminDuTransfert(const std::optional<QString>& organisation, const std::optional<QString>& email);
    // Le chemin de la consommation sur une période ("semaine", "mois", "annee"), valeur encodée.
    static QString cheminDeLUsage(const QString& periode);

    // ---- Signalements, accords, communications et académie ----
    // [Rapports]

    // ---- Projets et leur contenu ----
    // [Projets]

    // ---- Recherche ----
    // [Recherche]

    // ---- Personnalités et consignes ----
    // [Personnalites]

    // ---- Liste, lecture et écriture des notes ----
    // [Notes]

    // ---- Pouls et opérations de collaboration ----
    // [Collaboration]

    // ---- Synthèse et recettes d'une note ----
    // [Synthese]

    // ---- Bail d'écriture ----
    // [Bail]

    // ---- Activité, versions et restauration ----
    // [Historique]

    // ---- Partage des notes ----
    // [Partage]

    // ---- Commentaires ----
    // [Commentaires]

    // ---- Envoi et traitement des réunions ----
    // [Reunions]

    // ---- Lecture des intervenants ----
    // [QuiParle]

    // ---- Fichiers des notes ----
    // [FichiersDeNote]

    // ---- Suppression, sous-pages, blocs et dossiers ----
    // [Arborescence]

    // ---- Réunions d'agenda des notes ----
    // [AgendaDeNote]

    // ---- Comptes connectés et agenda ----
    // [ComptesConnectes]

    // ---- Serveurs MCP ----
    // [ServeursMcp]

private:
    static void journaliserDecodage(const Json::ErreurDecodage& e);
    QList<QNetworkCookie> cookiesDuService() const;

    QUrl base_;
    QNetworkAccessManager reseau_;
};

QUOREL_JSON(API::SignIn, email, password)
QUOREL_JSON(API::SignInResponse::User, id, name, email)
QUOREL_JSON(API::SignInResponse, user, twoFactorRedirect)
QUOREL_JSON(API::CodeDeuxFacteurs, code)
QUOREL_JSON(API::DemandeReinitialisation, email, redirectTo)
QUOREL_JSON(API::EchangeNatif, jeton, verificateur)
