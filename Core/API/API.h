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
struct ConversationDetail;
struct VueDeLAttente;
// [avant Tour]
// [avant Actions]
struct EtatDesActions;
struct RetouchesDApprobation;
// [avant FichiersAssistant]
struct VueLienDeFichier;
struct VueRepriseDeFichier;
struct ApercuFichier;
// [avant Dictee]
enum class ModeChoisi;
// [avant EspaceDeTravail]
struct CollageConverti;
struct CopieDeReponse;
// [avant Demarrage]
// [avant Compte]
struct Profil;
// [avant Rapports]
struct CibleDeSignalement;
struct CorpsDeRapportDErreur;
struct VueMesureDUsage;
struct VueAccordIA;
struct VueCommunications;
struct VueVideoAcademie;
struct VueProgressionAcademie;
struct CorpsLectureAcademie;
// [avant Projets]
struct Projet;
struct ProjetVue;
struct DocumentProjet;
struct ConversationProjet;
struct ContenuDocument;
struct FaitMemoire;
struct MembreProjet;
struct CandidatProjet;
// [avant Recherche]
struct ResultatsRecherche;
struct FacettesRecherche;
struct VueRechercheGlobale;
struct ApercuDocument;
enum class EtapeRecherche;
// [avant Personnalites]
struct Personality;
struct PromptPersonnel;
struct ConsigneDeSynthese;
struct CharteLivrables;
struct ChartePosee;
// [avant Notes]
struct VueNotes;
struct FiltreDeNotes;
struct NoteDetail;
struct AnnexeNote;
struct TranscriptionServie;
struct MiseEnPageNote;
struct ValeurPropriete;
struct RangementRendu;
struct NotesDuProjetRendues;
enum class ThemeDeLecture;
// [avant Collaboration]
// [avant Synthese]
struct VueRecettes;
// [avant Bail]
struct PriseDeBail;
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
struct NoteDetail;
// [avant ComptesConnectes]
class QDateTime;
struct VueComptes;
struct AgendaDAccueil;
struct AgendaRegle;
struct VueAgenda;
struct DemandeDeReglageDAgenda;
// [avant ServeursMcp]
struct CorpsDeSonde;
struct CorpsDeServeur;
struct CorpsDeReglage;
struct VueSonde;
struct VueMesServeurs;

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

    // Les octets d'un corps de réponse gardés en mémoire au plus, selon la
    // famille de la réponse. Au-delà, le transfert est interrompu sans lire le
    // reste : une réponse 2xx est « Réponse illisible. », une autre « Erreur »
    // et son statut. Les fichiers téléchargés vont au disque, au fil de l'eau.
    struct Plafond {
        static constexpr qint64 json = 64LL * 1024 * 1024;  // une discussion porte ses pièces (15 Mio chacune)
        static constexpr qint64 image = 32LL * 1024 * 1024;
        static constexpr qint64 document = 256LL * 1024 * 1024;  // une note exportée, rendue en octets
    };

    struct Requete {
        QNetworkRequest reseau;
        QByteArray methode;
        std::optional<QByteArray> corps;  // absent : aucun corps (un GET sans corps)
        qint64 plafond = Plafond::json;   // du corps de la réponse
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
    // Avec `sortie`, le corps d'un 2xx y est écrit au fil de l'eau (le corps
    // rendu est vide) ; une écriture qui échoue interrompt le transfert et se
    // lit sur la sortie.
    QCoro::Task<Reponse> runAvecReponse(QObject* proprietaire, Requete requete, QIODevice* sortie = nullptr);

    template <typename T>
    QCoro::Task<T> get(QObject* proprietaire, QString chemin) {
        const Reponse r = co_await runAvecReponse(proprietaire, request(chemin, "GET"));
        co_return decoderReponse<T>(r.corps);
    }

    // Le corps est pris par valeur : g++ 12 détruit deux fois un corps temporaire
    // lié à une référence dans une expression co_await.
    template <typename T, typename B>
    QCoro::Task<T> send(QObject* proprietaire, QString chemin, QByteArray methode, B corps) {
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
    QCoro::Task<> sendVoid(QObject* proprietaire, QString chemin, QByteArray methode, B corps) {
        Requete requete = request(chemin, methode, encoderCorps(corps));
        co_await runAvecReponse(proprietaire, std::move(requete));
    }

    QCoro::Task<> sendVoid(QObject* proprietaire, QString chemin, QByteArray methode);

    // Juge une réponse reçue hors de runAvecReponse (corps lus en flux, fichiers) :
    // contrôle de la session perdue, puis, hors 2xx, organisation perdue et APIError::http.
    void juger(int statut, const QByteArray& corps, const Requete& envoyee) const;
    // Une réponse dont le corps passait le plafond : jugée sur son statut, sans
    // corps (hors 2xx : APIError::http), sinon APIError::decoding. Lève toujours.
    [[noreturn]] void refuserTropLong(int statut, const Requete& envoyee) const;

    // "?nom=valeur&…", valeurs encodées (lettres, chiffres, "-._~" gardés) ;
    // "" sans aucun item.
    static QString requete(const QList<QPair<QString, QString>>& items);
    // Un identifiant posé dans un chemin : un seul segment, encodé (lettres,
    // chiffres, "-._~" gardés), si bien qu'un "/" ou un "?" n'y change rien.
    // Un identifiant vide, "." ou ".." lève APIError::encodage : l'appel échoue
    // avant tout envoi.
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
    struct Conversations;
    struct Rename;
    struct Troncature;
    // La liste ; `query` vide et `ancre` vide ou absente ne partent pas.
    QCoro::Task<Conversations> conversations(QObject* proprietaire, std::optional<qint64> offset, QString query,
                                             std::optional<QString> ancre);
    QCoro::Task<ConversationDetail> conversation(QObject* proprietaire, QString id, std::optional<qint64> limite,
                                                 std::optional<qint64> avant, std::optional<QString> inclure);
    // La même page en octets, pour qui la décode lui-même (le fil qui relit une réponse en cours).
    QCoro::Task<QByteArray> conversationEnOctets(QObject* proprietaire, QString id, std::optional<qint64> limite,
                                                 std::optional<qint64> avant, std::optional<QString> inclure);
    QCoro::Task<> rename(QObject* proprietaire, QString id, QString title);
    QCoro::Task<> deleteConversation(QObject* proprietaire, QString id);
    QCoro::Task<> markRead(QObject* proprietaire, QString id);
    QCoro::Task<> cancelRun(QObject* proprietaire, QString id);
    QCoro::Task<VueDeLAttente> prendreLAttenteMaintenant(QObject* proprietaire, QString id);
    QCoro::Task<VueDeLAttente> retirerDeLAttente(QObject* proprietaire, QString id, QString message);
    QCoro::Task<> tronquer(QObject* proprietaire, QString id, qint64 depuis);

    // ---- Tour de discussion ----
    // [Tour]
    struct TurnPart;
    struct TurnMessage;
    struct RefAncre;
    struct RecetteDemandee;
    struct TurnBody;
    struct Queued;
    struct TurnOutcome;
    // Poste une question ; la réponse en flux est lue jusqu'au bout et jetée.
    QCoro::Task<TurnOutcome> send(QObject* proprietaire, TurnBody turn);

    // ---- Actions en attente, mémoires et catégories ----
    // [Actions]
    struct Decision;
    struct Tranchee;
    struct ReglageAuto;
    struct ReglageCategorie;
    struct CategoriesReglees;
    struct Memories;
    QCoro::Task<EtatDesActions> actionsEnAttente(QObject* proprietaire, QString conversationId);
    // Porte X-Quorel-Reprise, et X-Quorel-Bail quand un jeton de bail est donné.
    QCoro::Task<Tranchee> deciderAction(QObject* proprietaire, QString id, bool approuve,
                                        RetouchesDApprobation retouches, std::optional<QString> bail);
    QCoro::Task<std::optional<QList<QString>>> reglerCategorie(QObject* proprietaire, QString conversationId,
                                                               QString categorie, bool actif);
    QCoro::Task<> deleteMemory(QObject* proprietaire, QString id);

    // ---- Fichiers de l'assistant ----
    // [FichiersAssistant]
    struct Files;
    struct DemandeDeLienDeFichier;
    QCoro::Task<Files> files(QObject* proprietaire, qint64 offset, qint64 limit);
    QCoro::Task<> deleteFile(QObject* proprietaire, QString id);
    QCoro::Task<VueLienDeFichier> lienDeFichier(QObject* proprietaire, QString id);
    QCoro::Task<VueLienDeFichier> publierLeFichier(QObject* proprietaire, QString id, bool confirme);
    QCoro::Task<VueLienDeFichier> retirerLeLienDeFichier(QObject* proprietaire, QString id);
    QCoro::Task<VueRepriseDeFichier> reprendreFichier(QObject* proprietaire, QString id);
    QCoro::Task<ApercuFichier> apercuFichier(QObject* proprietaire, QString id);
    // Les octets reçus, posés dans le dossier privé des téléchargements.
    QCoro::Task<QUrl> download(QObject* proprietaire, QString fileId, QString filename);
    QCoro::Task<QUrl> downloadPdf(QObject* proprietaire, QString chemin, QString filename);
    // Le corps d'un 2xx écrit au fil de l'eau, d'un coup à sa place, dans le
    // fichier reçu `nom` (DepotLocal) ; rend son adresse.
    QCoro::Task<QUrl> telechargerDans(QObject* proprietaire, Requete requete, QString nom);

    // ---- Dictée et thème ----
    // [Dictee]
    struct TexteDicte;
    // Le WAV tel quel, en "audio/wav" ; rend le texte transcrit (vide sans texte).
    QCoro::Task<QString> dicter(QObject* proprietaire, QByteArray wav);
    // {"theme": famille, "mode": "light" | "dark" | null}, chaque membre seulement s'il est donné.
    QCoro::Task<> enregistrerTheme(QObject* proprietaire, std::optional<QString> famille,
                                   std::optional<ModeChoisi> mode);
    static QByteArray corpsDuTheme(const std::optional<QString>& famille, const std::optional<ModeChoisi>& mode);

    // ---- Entrées d'espace, anonymisation, collage, copie et compaction ----
    // [EspaceDeTravail]
    struct EspaceTravail;
    struct RetraitEntree;
    struct TypesPii;
    struct DemandeAnonymisation;
    struct ResultatAnonymisation;
    struct CorpsDeCollage;
    struct CorpsDeCopie;
    // Le chemin de la liste de l'espace d'une discussion (GET : EspaceTravail ;
    // DELETE sans l'identifiant, avec RetraitEntree).
    static QString cheminDeLEspace(const QString& conversationId);
    QCoro::Task<QUrl> telechargerEntree(QObject* proprietaire, QString conversationId, QString nom);
    // Le résultat pour tout statut sauf 401 (APIError::httpAvecTexte(401, "Session expirée.")).
    QCoro::Task<ResultatAnonymisation> anonymiser(QObject* proprietaire, DemandeAnonymisation demande);
    QCoro::Task<CollageConverti> collage(QObject* proprietaire, std::optional<QString> html, QString texte);
    QCoro::Task<CopieDeReponse> copieDeReponse(QObject* proprietaire, QString markdown);
    QCoro::Task<> compacter(QObject* proprietaire, QString conversationId);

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
    struct CorpsAccordIA;
    struct CorpsGesteDeCommunication;
    // Signale une réponse ou une note ; rend la phrase à montrer.
    QCoro::Task<QString> signaler(QObject* proprietaire, CibleDeSignalement cible, QString motif,
                                  std::optional<QString> commentaire);
    // Envoie le rapport d'un plantage ; rend la phrase à montrer.
    QCoro::Task<QString> envoyerRapportDErreur(QObject* proprietaire, CorpsDeRapportDErreur corps);
    QCoro::Task<VueMesureDUsage> reglerMesureDUsage(QObject* proprietaire, bool actif);
    // La version ne part qu'avec une acceptation.
    QCoro::Task<VueAccordIA> repondreAccordIA(QObject* proprietaire, bool accepter, std::optional<QString> version);
    // Un geste sur une communication : "affichage", "fermeture", "clic" (avec le
    // rang du bouton) ou "report".
    QCoro::Task<VueCommunications> signalerCommunication(QObject* proprietaire, QString id, QString evenement,
                                                         std::optional<qint64> bouton);
    QCoro::Task<VueVideoAcademie> videoDAcademie(QObject* proprietaire, QString id);
    QCoro::Task<VueProgressionAcademie> envoyerLectureDAcademie(QObject* proprietaire, QString id,
                                                                CorpsLectureAcademie corps);

    // ---- Projets et leur contenu ----
    // [Projets]
    struct Projets;
    struct NouveauProjet;
    struct ProjetCree;
    struct PatchProjet;
    struct NouveauDocument;
    struct DocumentCree;
    struct TexteDocument;
    struct NouveauFait;
    struct PatchFait;
    struct PartageProjet;
    struct Transfert;
    struct PageDocuments;
    struct PageConversationsProjet;
    struct MembresProjet;
    // La liste ("/api/assistant/projets", get<Projets>) et la création
    // (send<ProjetCree> d'un NouveauProjet, POST) passent par le cadre.
    QCoro::Task<ProjetVue> projet(QObject* proprietaire, QString id);
    QCoro::Task<> modifierProjet(QObject* proprietaire, QString id, PatchProjet modification);
    QCoro::Task<> supprimerProjet(QObject* proprietaire, QString id);
    QCoro::Task<PageDocuments> documentsProjet(QObject* proprietaire, QString projet, qint64 offset);
    QCoro::Task<QString> ajouterDocumentProjet(QObject* proprietaire, QString projet, NouveauDocument document);
    QCoro::Task<ContenuDocument> documentProjet(QObject* proprietaire, QString projet, QString document);
    QCoro::Task<> enregistrerDocumentProjet(QObject* proprietaire, QString projet, QString document, QString texte);
    QCoro::Task<> supprimerDocumentProjet(QObject* proprietaire, QString projet, QString document);
    // `query` tel que saisi (non coupé) ; vide : pas de filtre.
    QCoro::Task<PageConversationsProjet> conversationsProjet(QObject* proprietaire, QString projet, qint64 offset,
                                                             QString query);
    QCoro::Task<QString> ajouterFait(QObject* proprietaire, QString projet, NouveauFait fait);
    QCoro::Task<FaitMemoire> fait(QObject* proprietaire, QString projet, QString fait);
    QCoro::Task<> enregistrerFait(QObject* proprietaire, QString projet, QString fait, PatchFait modification);
    QCoro::Task<> supprimerFait(QObject* proprietaire, QString projet, QString fait);
    QCoro::Task<MembresProjet> membresProjet(QObject* proprietaire, QString projet);
    QCoro::Task<> partagerProjet(QObject* proprietaire, QString projet, QString membre, QString acces);
    QCoro::Task<> retirerDuProjet(QObject* proprietaire, QString projet, QString membre);
    QCoro::Task<> quitterProjet(QObject* proprietaire, QString projet);
    QCoro::Task<> transmettreProjet(QObject* proprietaire, QString projet, QString a);
    // Sans projet : {"projectId":null}.
    QCoro::Task<> rangerConversation(QObject* proprietaire, QString conversation, std::optional<QString> projet);

    // ---- Recherche ----
    // [Recherche]
    struct TriRecherche;
    struct DemandeRecherche;
    struct DemandeFacettes;
    QCoro::Task<ResultatsRecherche> rechercher(QObject* proprietaire, DemandeRecherche demande);
    QCoro::Task<FacettesRecherche> facettes(QObject* proprietaire, DemandeFacettes demande);
    // La question est coupée et limitée comme RechercheGlobale::adresse.
    QCoro::Task<VueRechercheGlobale> rechercheGlobale(QObject* proprietaire, QString q, EtapeRecherche etape);
    QCoro::Task<ApercuDocument> apercuDocument(QObject* proprietaire, QString base, QString document);

    // ---- Personnalités et consignes ----
    // [Personnalites]
    struct ListePersonnalites;
    struct ChampsPersonnalite;
    struct PersonnaliteCreee;
    struct EcrirePrompt;
    struct EcrireConsigne;
    struct EcrireCharte;
    QCoro::Task<ListePersonnalites> personnalites(QObject* proprietaire);
    QCoro::Task<Personality> creerPersonnalite(QObject* proprietaire, ChampsPersonnalite champs);
    QCoro::Task<Personality> modifierPersonnalite(QObject* proprietaire, QString id, ChampsPersonnalite champs);
    QCoro::Task<> supprimerPersonnalite(QObject* proprietaire, QString id);
    // Sans identifiant : {"personalityId":null}, plus de personnalité par défaut.
    QCoro::Task<> personnaliteParDefaut(QObject* proprietaire, std::optional<QString> id);
    QCoro::Task<PromptPersonnel> promptPersonnel(QObject* proprietaire);
    QCoro::Task<> enregistrerPrompt(QObject* proprietaire, QString prompt);
    QCoro::Task<ConsigneDeSynthese> consigneDeSynthese(QObject* proprietaire);
    // Le texte vide rétablit la consigne par défaut ; rend la consigne en vigueur.
    QCoro::Task<ConsigneDeSynthese> enregistrerConsigneDeSynthese(QObject* proprietaire, QString consigne);
    QCoro::Task<CharteLivrables> charteLivrables(QObject* proprietaire);
    QCoro::Task<> enregistrerCharte(QObject* proprietaire, ChartePosee style);
    // {"style":null} : la charte de l'organisation seule.
    QCoro::Task<> effacerCharte(QObject* proprietaire);

    // ---- Liste, lecture et écriture des notes ----
    // [Notes]
    struct PageDeLecture;
    struct NoteExportee;
    struct NouvelleNote;
    struct NoteCreee;
    struct CorpsNote;
    struct VersionRendue;
    struct PatchNote;
    struct CorpsMiseEnPage;
    struct IconeRendue;
    struct IntentionPropriete;
    struct ValeursServies;
    // Une page de la bibliothèque ; chaque paire de la requête sous sa condition.
    QCoro::Task<VueNotes> arbreNotes(QObject* proprietaire, qint64 offset, std::optional<qint64> limit,
                                     std::optional<FiltreDeNotes> filtre, std::optional<QString> jusqua,
                                     std::optional<QString> q, std::optional<QString> dossier, bool racines);
    QCoro::Task<NoteDetail> note(QObject* proprietaire, QString id, std::optional<QString> bail);
    QCoro::Task<QString> lectureDeNote(QObject* proprietaire, QString id, ThemeDeLecture theme);
    // Le corps tel quel, son type et son nom ; rien n'est décodé.
    QCoro::Task<NoteExportee> exporterNote(QObject* proprietaire, QString id, QString format);
    QCoro::Task<TranscriptionServie> transcriptionDeNote(QObject* proprietaire, QString id,
                                                         std::optional<qint64> depuis, std::optional<qint64> limite);
    QCoro::Task<AnnexeNote> annexeDeNote(QObject* proprietaire, QString id, std::optional<QString> kind, qint64 offset);
    QCoro::Task<NoteDetail> relancerTranscription(QObject* proprietaire, QString id);
    QCoro::Task<NoteCreee> creerNote(QObject* proprietaire, NouvelleNote nouvelle);
    // Rend la version de la note après l'enregistrement, quand le serveur la donne.
    QCoro::Task<std::optional<QString>> enregistrerNote(QObject* proprietaire, QString id, QString texte,
                                                        std::optional<QString> bail, std::optional<QString> version);
    QCoro::Task<> modifierNote(QObject* proprietaire, QString id, PatchNote patch, std::optional<QString> bail,
                               bool fusion);
    QCoro::Task<RangementRendu> rangerNote(QObject* proprietaire, QString id, PatchNote patch,
                                           std::optional<QString> bail, bool fusion);
    QCoro::Task<NotesDuProjetRendues> retirerNoteDuProjet(QObject* proprietaire, QString projet, QString note);
    QCoro::Task<> enregistrerMiseEnPage(QObject* proprietaire, QString id, MiseEnPageNote layout,
                                        std::optional<QString> bail, bool fusion);
    // Rend l'icône que garde maintenant la note.
    QCoro::Task<std::optional<QString>> changerIconeDeNote(QObject* proprietaire, QString id,
                                                           std::optional<QString> icone, QString bail, bool fusion);
    QCoro::Task<NoteDetail> corrigerPropriete(QObject* proprietaire, QString id, IntentionPropriete intention);
    QCoro::Task<QList<ValeurPropriete>> valeursDePropriete(QObject* proprietaire, QString cle, QString recherche);

    // ---- Pouls et opérations de collaboration ----
    // [Collaboration]
    struct RelachePouls;
    // Le pouls et les opérations vont et viennent en octets bruts : le transport
    // de la collaboration écrit et lit ces corps lui-même.
    QCoro::Task<QByteArray> poulsNoteBrut(QObject* proprietaire, QString id, QByteArray corps);
    QCoro::Task<QByteArray> operationsNoteBrutes(QObject* proprietaire, QString id, QByteArray corps, QString bail);
    QCoro::Task<> relacherPouls(QObject* proprietaire, QString id, QString holder);

    // ---- Synthèse et recettes d'une note ----
    // [Synthese]
    struct DemandeSynthese;
    struct RetoucheSynthese;
    struct DemandeDeCopie;
    QCoro::Task<NoteDetail> genererSynthese(QObject* proprietaire, QString id, DemandeSynthese demande);
    // La note rendue quand la réponse se lit comme une note ; rien sinon (sans erreur).
    QCoro::Task<std::optional<NoteDetail>> ecrireSynthese(QObject* proprietaire, QString id, QString texte,
                                                          std::optional<QString> version, QString bail, bool fusion);
    // L'ancre passe par RecettesDeNote::normaliser.
    QCoro::Task<VueRecettes> recettes(QObject* proprietaire, std::optional<QString> ancre, std::optional<QString> q,
                                      std::optional<QString> moment);
    QCoro::Task<VueRecettes> choisirRecetteRapide(QObject* proprietaire, std::optional<QString> ancre, QString moment,
                                                  std::optional<QString> recette);
    QCoro::Task<NoteCreee> copierRecette(QObject* proprietaire, QString recette);
    QCoro::Task<VueRecettes> retirerCopieDeRecette(QObject* proprietaire, QString recette,
                                                   std::optional<QString> ancre);

    // ---- Bail d'écriture ----
    // [Bail]
    struct DemandeBail;
    // Prend ou renouvelle le bail d'écriture d'une note (un refus est `ok` faux).
    QCoro::Task<PriseDeBail> prendreBail(QObject* proprietaire, QString id, DemandeBail demande);
    // Rend le bail ; le corps de la réponse n'est pas lu.
    QCoro::Task<> relacherBail(QObject* proprietaire, QString id, QString holder, QString kind);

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
    struct DemandeReunion;
    struct EvenementAppareil;
    // Rattache une réunion (servie ou de l'appareil) à une note ; `bail` part en X-Quorel-Bail.
    QCoro::Task<NoteDetail> rattacherReunion(QObject* proprietaire, QString id, DemandeReunion demande,
                                             std::optional<QString> bail);
    QCoro::Task<NoteDetail> detacherReunion(QObject* proprietaire, QString id);

    // ---- Comptes connectés et agenda ----
    // [ComptesConnectes]
    struct DemandeConnexion;
    struct AdresseConnexion;
    struct SceauDeFin;
    struct FinCompte;
    // L'adresse à ouvrir dans la session web pour connecter ce service.
    QCoro::Task<QUrl> adresseConnexionCompte(QObject* proprietaire, QString service);
    QCoro::Task<FinCompte> terminerCompte(QObject* proprietaire, QString sceau);
    QCoro::Task<VueComptes> deconnecterCompte(QObject* proprietaire, QString id);
    // L'écran des comptes connectés.
    QCoro::Task<VueComptes> comptesConnectes(QObject* proprietaire);
    QCoro::Task<AgendaDAccueil> agendaDAccueil(QObject* proprietaire, qint64 page);
    QCoro::Task<AgendaRegle> reglerLAgenda(QObject* proprietaire, DemandeDeReglageDAgenda demande, qint64 page);
    QCoro::Task<VueAgenda> agenda(QObject* proprietaire, qint64 heures);
    QCoro::Task<VueAgenda> agenda(QObject* proprietaire, QDateTime de, QDateTime a, std::optional<QString> recherche);

    // ---- Serveurs MCP ----
    // [ServeursMcp]
    struct FinServeur;
    QCoro::Task<VueSonde> sonderServeur(QObject* proprietaire, CorpsDeSonde sonde);
    QCoro::Task<VueMesServeurs> ajouterServeur(QObject* proprietaire, CorpsDeServeur serveur);
    QCoro::Task<VueMesServeurs> modifierServeur(QObject* proprietaire, QString id, CorpsDeServeur serveur);
    QCoro::Task<VueMesServeurs> retirerServeur(QObject* proprietaire, QString id);
    QCoro::Task<VueMesServeurs> actualiserOutilsDuServeur(QObject* proprietaire, QString id);
    QCoro::Task<VueMesServeurs> reglerOutilsDuServeur(QObject* proprietaire, QString id, CorpsDeReglage reglage);
    // L'adresse à ouvrir dans la session web pour connecter ce serveur.
    QCoro::Task<QUrl> adresseConnexionServeur(QObject* proprietaire, QString id);
    QCoro::Task<FinServeur> terminerServeur(QObject* proprietaire, QString sceau);

private:
    static void journaliserDecodage(const Json::ErreurDecodage& e);
    QList<QNetworkCookie> cookiesDuService() const;

    QUrl base_;
    QNetworkAccessManager reseau_;
};

QUOREL_JSON(API::SignIn, email, password)
QUOREL_JSON_EXTERNE(API::SignIn)
QUOREL_JSON(API::SignInResponse::User, id, name, email)
QUOREL_JSON_EXTERNE(API::SignInResponse::User)
QUOREL_JSON(API::SignInResponse, user, twoFactorRedirect)
QUOREL_JSON_EXTERNE(API::SignInResponse)
QUOREL_JSON(API::CodeDeuxFacteurs, code)
QUOREL_JSON_EXTERNE(API::CodeDeuxFacteurs)
QUOREL_JSON(API::DemandeReinitialisation, email, redirectTo)
QUOREL_JSON_EXTERNE(API::DemandeReinitialisation)
QUOREL_JSON(API::EchangeNatif, jeton, verificateur)
QUOREL_JSON_EXTERNE(API::EchangeNatif)
