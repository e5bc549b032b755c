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
// [avant Rapports]
// [avant Projets]
// [avant Recherche]
// [avant Personnalites]
// [avant Notes]
// [avant Collaboration]
// [avant Synthese]
// [avant Bail]
// [avant Historique]
struct ActiviteDeNote;
struct VersionsDeNote;
struct VersionDeNote;
// [avant Partage]
struct PartageVue;
struct CandidatDePartage;
struct CibleDePartage;
// [avant Commentaires]
struct CommentairesVue;
struct PersonneMentionnable;
struct PreferencesDeNotes;
// [avant Reunions]
struct VueBeta;
// [avant QuiParle]
// [avant FichiersDeNote]
struct FichierDepose;
// [avant Arborescence]
struct NoteDetail;
struct VueNotes;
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

    // ---- Compte ----
    // [Compte]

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
    // Une page d'activité ; `avant` : le curseur `suite` de la page précédente.
    QCoro::Task<ActiviteDeNote> activiteNote(QObject* proprietaire, QString id, std::optional<QString> avant);
    QCoro::Task<VersionsDeNote> versionsNote(QObject* proprietaire, QString id);
    QCoro::Task<VersionDeNote> versionNote(QObject* proprietaire, QString id, QString version);
    QCoro::Task<NoteDetail> restaurerVersion(QObject* proprietaire, QString id, QString version,
                                             std::optional<QString> bail);

    // ---- Partage des notes ----
    // [Partage]
    struct CibleEnvoyee;
    struct DemandeDePartage;
    struct DemandeDeRole;
    struct DemandeDeReglages;
    struct DemandeDeLienPublic;
    struct NoteCopiee;
    QCoro::Task<PartageVue> partageDeNote(QObject* proprietaire, QString id);
    QCoro::Task<PartageVue> partagerNote(QObject* proprietaire, QString id, QList<CibleDePartage> cibles, QString role,
                                         std::optional<QString> bail);
    QCoro::Task<PartageVue> changerLeRoleDePartage(QObject* proprietaire, QString id, QString acces, QString role);
    QCoro::Task<PartageVue> retirerLAcces(QObject* proprietaire, QString id, QString acces);
    QCoro::Task<PartageVue> relancerLInvitation(QObject* proprietaire, QString id, QString acces);
    // `q` rogné ; vide, la recherche part sans requête.
    QCoro::Task<QList<CandidatDePartage>> candidatsDePartage(QObject* proprietaire, QString id, QString q);
    QCoro::Task<PartageVue> reglerLePartage(QObject* proprietaire, QString id, std::optional<bool> transcription,
                                            std::optional<bool> copieExterne, std::optional<bool> synthesePublique);
    QCoro::Task<PartageVue> activerLeLienPublic(QObject* proprietaire, QString id, std::optional<QString> expiration,
                                                bool confirme);
    QCoro::Task<PartageVue> desactiverLeLienPublic(QObject* proprietaire, QString id);
    QCoro::Task<PartageVue> regenererLeLienPublic(QObject* proprietaire, QString id);
    QCoro::Task<NoteCopiee> dupliquerNote(QObject* proprietaire, QString id);
    QCoro::Task<> quitterLePartage(QObject* proprietaire, QString id);

    // ---- Commentaires ----
    // [Commentaires]
    struct DemandeDeCommentaire;
    struct ModificationDeCommentaire;
    struct DemandeDeResolution;
    struct DemandeDAbonnement;
    struct DemandeDePreferences;
    // `marquer` faux : lus sans être marqués lus ("vu=0").
    QCoro::Task<CommentairesVue> commentairesNote(QObject* proprietaire, QString id, bool marquer);
    // Un nouveau fil (sur un bloc ou la note entière) ou une réponse dans un fil.
    QCoro::Task<CommentairesVue> commenterNote(QObject* proprietaire, QString id, DemandeDeCommentaire demande);
    QCoro::Task<CommentairesVue> modifierCommentaire(QObject* proprietaire, QString id, QString commentaire,
                                                     QString texte, QStringList mentions);
    QCoro::Task<CommentairesVue> supprimerCommentaire(QObject* proprietaire, QString id, QString commentaire);
    QCoro::Task<CommentairesVue> resoudreFil(QObject* proprietaire, QString id, QString fil, bool resolu);
    // `q` rogné ; vide, la recherche part sans requête.
    QCoro::Task<QList<PersonneMentionnable>> personnesMentionnables(QObject* proprietaire, QString id, QString q);
    QCoro::Task<CommentairesVue> abonnementDeNote(QObject* proprietaire, QString id, bool emails);
    QCoro::Task<PreferencesDeNotes> preferencesDeNotes(QObject* proprietaire);
    QCoro::Task<PreferencesDeNotes> reglerPreferencesDeNotes(QObject* proprietaire, bool emailsDeCommentaires);

    // ---- Envoi et traitement des réunions ----
    // [Reunions]
    struct SegmentReunion;
    struct DepotReunion;
    struct ReunionDeposee;
    struct EtatReunion;
    // La taille d'une partie de l'audio d'une réunion (4 Mio).
    static constexpr qint64 taillePartieAudio = 4 * 1024 * 1024;
    QCoro::Task<ReunionDeposee> deposerReunion(QObject* proprietaire, DepotReunion depot);
    QCoro::Task<> deposerAudioReunion(QObject* proprietaire, QString noteId, qint64 index, QByteArray partie);
    QCoro::Task<> cloreAudioReunion(QObject* proprietaire, QString noteId);
    QCoro::Task<EtatReunion> etatReunion(QObject* proprietaire, QString noteId);
    // Envoie un fichier audio partie par partie (index 0, 1, …), chacune attendue
    // avant la lecture suivante, puis clôt l'audio. Un fichier illisible lève
    // ErreurFichier ; le fichier n'est jamais chargé en entier.
    QCoro::Task<> deposerFichierAudioReunion(QObject* proprietaire, QString noteId, QString chemin);

    // ---- Lecture des intervenants ----
    // [QuiParle]
    struct AccuseDeReleves;
    struct RenommageLocuteur;
    struct ChoixBeta;
    // Les règles de lecture servies, octets bruts (seul un 200 les rend).
    QCoro::Task<QByteArray> lectureQuiParle(QObject* proprietaire);
    QCoro::Task<VueBeta> vueBeta(QObject* proprietaire);
    QCoro::Task<VueBeta> poserBeta(QObject* proprietaire, bool beta);
    QCoro::Task<VueBeta> effacerRelevesQuiParle(QObject* proprietaire);
    // Le document des relevés part tel quel.
    QCoro::Task<AccuseDeReleves> deposerRelevesQuiParle(QObject* proprietaire, QByteArray releves);
    // La demande part telle quelle ; la réponse revient brute (seul un 200 la rend).
    QCoro::Task<QByteArray> nomsEnDirect(QObject* proprietaire, QByteArray demande);
    QCoro::Task<> renommerLocuteur(QObject* proprietaire, QString noteId, QString de, QString vers);

    // ---- Fichiers des notes ----
    // [FichiersDeNote]
    struct ImageDeposee;
    // Une image envoyée d'un bloc (corps en mémoire) ; rend son adresse.
    QCoro::Task<QString> deposerImageDeNote(QObject* proprietaire, QByteArray image, QString type, QString nom);
    // Un fichier local envoyé sans jamais le tenir en mémoire : le corps est
    // écrit sur disque, dans le dossier privé, puis envoyé depuis ce fichier.
    QCoro::Task<FichierDepose> deposerFichierDeNote(QObject* proprietaire, QString source, QString nom, QString type);
    // Télécharge un fichier joint dans le dossier privé ; rend le chemin local.
    // Un identifiant ne nomme un dossier que s'il est fait de [A-Za-z0-9_-].
    QCoro::Task<QString> telechargerFichierJoint(QObject* proprietaire, QString id, QString nom);
    // Le corps d'envoi d'un fichier, écrit dans le dossier privé ; rend son
    // chemin (ErreurFichier, ou APIError::transport s'il ne peut être créé).
    static QString ecrireCorpsMultipart(const QString& source, const QString& nom, const QString& type,
                                        const QString& limite);

    // ---- Suppression, sous-pages, blocs et dossiers ----
    // [Arborescence]
    struct AjoutDeBloc;
    struct AjoutsDeBlocs;
    struct DemandeDeRecette;
    struct NouveauDossierNote;
    struct PatchDossierNote;
    struct DossierCree;
    struct DossiersRendus;
    QCoro::Task<> supprimerNote(QObject* proprietaire, QString noteId, bool descendance);
    QCoro::Task<VueNotes> sousPagesDeNote(QObject* proprietaire, QString noteId);
    QCoro::Task<NoteDetail> noteAjouterBlocs(QObject* proprietaire, QString noteId, QList<AjoutDeBloc> ajouts,
                                             std::optional<QString> bail);
    QCoro::Task<NoteDetail> noteRecetteDefinir(QObject* proprietaire, QString noteId, std::optional<bool> recette,
                                               std::optional<QStringList> moment);
    QCoro::Task<DossierCree> creerDossierNote(QObject* proprietaire, QString nom, std::optional<QString> sous);
    QCoro::Task<DossiersRendus> renommerDossierNote(QObject* proprietaire, QString dossierId, QString nom);
    // Sans parent : à la racine.
    QCoro::Task<DossiersRendus> deplacerDossierNote(QObject* proprietaire, QString dossierId,
                                                    std::optional<QString> sous);
    QCoro::Task<DossiersRendus> supprimerDossierNote(QObject* proprietaire, QString dossierId, bool avecNotes);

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
