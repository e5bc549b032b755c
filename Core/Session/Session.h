#pragma once
// La session : le seul magasin du contexte connecté, pour toute l'application.
// Elle mène la connexion et le démarrage comme une machine à états (`Etat`),
// tient l'enregistrement de démarrage, le client du service, l'espace, les
// projets, les conversations (et leur sondage), le profil, les communications,
// l'apparence choisie, le partage remis par l'extension et les demandes d'un
// écran à l'autre. Elle oublie tout ce qui tient au compte à la déconnexion et
// réagit à une session ou une organisation perdue.
//
// Tout se passe sur le fil principal ; les opérations asynchrones se
// suspendent pendant que le service répond. Une réponse qui revient après une
// déconnexion ou un changement d'espace est écartée (voir `Jeton`).

#include "Core/API/API.h"
#include "Core/Apparence/Apparence.h"
#include "Core/BoitePartage/BoitePartage.h"
#include "Core/ConnexionSociale/FournisseurDeConnexion.h"
#include "Core/Issue.h"
#include "Core/Modeles/Models/Boot.h"
#include "Core/Modeles/Models/Conversation.h"
#include "Core/Modeles/Models/Espaces.h"
#include "Core/Modeles/Models/Organization.h"
#include "Core/Modeles/Models/Profil.h"
#include "Core/Modeles/Models/Projet.h"
#include "Core/Modeles/RecetteEnAttente/RecetteEnAttente.h"
#include "Core/Modeles/VuesServies/VueAccordIA.h"
#include "Core/Modeles/VuesServies/VueCommunications.h"

#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtCore/QUrl>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class AuthentificationWeb;

// Ce que la session demande à l'identification des voix : garder l'accord d'un
// compte à part quand il s'en va, le rendre quand il revient. Par défaut, rien.
class LienQuiParle {
public:
    virtual ~LienQuiParle() = default;
    virtual QCoro::Task<> oublierLeCompte();
    virtual QCoro::Task<> retrouverLeCompte(QString idCompte);
    // Un accord attend d'être rattaché à un compte.
    virtual bool attendLeCompte() const;
};

class Session final : public QObject {
    Q_OBJECT
public:
    // Ce que les couches d'au-dessus oublient avec la session (la réserve des
    // pages de l'éditeur, les premières pages des transcriptions…) : chacune
    // s'inscrit une fois ; à la déconnexion, tout est appelé, dans l'ordre.
    static void oublierAussi(std::function<void()> oubli);
    static void oublierLesCouches();

    struct Etat {
        enum class Genre {
            demarrage,
            deconnecte,
            codeDemande,
            choixOrganisation,
            choixEspaceInitial,
            accordIA,
            injoignable,
            pret,
        };
        Genre genre = Genre::demarrage;
        QList<Organization> organisations;  // choixOrganisation
        QList<Candidature> candidatures;    // choixEspaceInitial
        std::optional<VueAccordIA> accord;  // accordIA

        static Etat demarrage() { return {}; }
        static Etat deconnecte() { return {Genre::deconnecte, {}, {}, {}}; }
        static Etat codeDemande() { return {Genre::codeDemande, {}, {}, {}}; }
        static Etat choixOrganisation(QList<Organization> l) {
            return {Genre::choixOrganisation, std::move(l), {}, {}};
        }
        static Etat choixEspaceInitial(QList<Candidature> l) {
            return {Genre::choixEspaceInitial, {}, std::move(l), {}};
        }
        static Etat accordIA(VueAccordIA v) { return {Genre::accordIA, {}, {}, std::move(v)}; }
        static Etat injoignable() { return {Genre::injoignable, {}, {}, {}}; }
        static Etat pret() { return {Genre::pret, {}, {}, {}}; }

        bool est(Genre g) const { return genre == g; }
        bool operator==(const Etat&) const = default;
    };

    struct FilEnCreation {
        QString titre;
        std::optional<QString> projetId;
        bool operator==(const FilEnCreation&) const = default;
    };
    struct MessageVise {
        QString conversationId;
        QString messageId;
    };
    struct Brouillon {
        QString conversationId;
        QString texte;
    };
    struct Ressources {
        QStringList kb;
        QStringList connexions;
        QStringList boites;
    };

    using OptionTexte = std::optional<QString>;
    using OptionBoot = std::optional<Boot>;
    using OptionProfil = std::optional<Profil>;
    using OptionPartage = std::optional<PartageEnAttente>;
    using OptionFil = std::optional<FilEnCreation>;
    using OptionCommunications = std::optional<VueCommunications>;
    using OptionDestination = std::optional<DestinationDeCommunication>;
    using Themes = QList<ThemeServi>;
    using ListeProjets = QList<Projet>;
    using ListeConversations = QList<ConversationSummary>;

    Q_PROPERTY(Session::Etat etat READ etat NOTIFY etatChange)
    Q_PROPERTY(Session::OptionBoot boot READ boot NOTIFY bootChange)
    Q_PROPERTY(Session::OptionTexte erreur READ erreur NOTIFY erreurChangee)
    Q_PROPERTY(Session::OptionTexte nomEspace READ nomEspace NOTIFY nomEspaceChange)
    Q_PROPERTY(Session::OptionTexte logoEspace READ logoEspace NOTIFY logoEspaceChange)
    Q_PROPERTY(Session::Themes themes READ themes NOTIFY themesChanges)
    Q_PROPERTY(QString themeChoisi READ themeChoisi NOTIFY themeChoisiChange)
    Q_PROPERTY(ModeChoisi mode READ mode NOTIFY modeChange)
    Q_PROPERTY(int generationTheme READ generationTheme NOTIFY generationThemeChangee)
    Q_PROPERTY(int generationEspace READ generationEspace NOTIFY generationEspaceChangee)
    Q_PROPERTY(Session::OptionPartage partageEnAttente READ partageEnAttente NOTIFY partageEnAttenteChange)
    Q_PROPERTY(Session::ListeProjets projets READ projets NOTIFY projetsChanges)
    Q_PROPERTY(Session::ListeConversations conversations READ conversations NOTIFY conversationsChangees)
    Q_PROPERTY(bool conversationsEncore READ conversationsEncore NOTIFY conversationsEncoreChange)
    Q_PROPERTY(bool conversationsChargees READ conversationsChargees NOTIFY conversationsChargeesChange)
    Q_PROPERTY(Session::OptionTexte conversationLue READ conversationLue NOTIFY conversationLueChangee)
    Q_PROPERTY(bool mentionIA READ mentionIA NOTIFY mentionIAChangee)
    Q_PROPERTY(Session::OptionProfil profil READ profil NOTIFY profilChange)
    Q_PROPERTY(Session::OptionFil filEnCreation READ filEnCreation NOTIFY filEnCreationChange)
    Q_PROPERTY(Session::OptionTexte discussionAOuvrir READ discussionAOuvrir NOTIFY discussionAOuvrirChangee)
    Q_PROPERTY(int rechercheDemandee READ rechercheDemandee NOTIFY rechercheDemandeeChangee)
    Q_PROPERTY(Session::OptionCommunications communications READ communications NOTIFY communicationsChangees)
    Q_PROPERTY(Session::OptionDestination destinationDeCommunication READ destinationDeCommunication NOTIFY
                   destinationDeCommunicationChangee)
    Q_PROPERTY(Session::OptionDestination reglageDemande READ reglageDemande NOTIFY reglageDemandeChange)
    Q_PROPERTY(int nouvelleNoteDemandee READ nouvelleNoteDemandee NOTIFY nouvelleNoteDemandeeChangee)
    Q_PROPERTY(int nouvelleDiscussionDemandee READ nouvelleDiscussionDemandee NOTIFY nouvelleDiscussionDemandeeChangee)
    Q_PROPERTY(int tirageNouvelleConversation READ tirageNouvelleConversation NOTIFY tirageNouvelleConversationChange)

    // Le service de Serveur::actuel().
    explicit Session(QObject* parent = nullptr);
    // Un autre service (les essais contre la doublure).
    explicit Session(QUrl base, QObject* parent = nullptr);
    ~Session() override;

    // ---- Lecture ----
    const Etat& etat() const { return etat_; }
    const OptionBoot& boot() const { return boot_; }
    const OptionTexte& erreur() const { return erreur_; }
    const QString& serveur() const { return serveur_; }
    const OptionTexte& nomEspace() const { return nomEspace_; }
    const OptionTexte& logoEspace() const { return logoEspace_; }
    const Themes& themes() const { return themes_; }
    const QString& themeChoisi() const { return themeChoisi_; }
    ModeChoisi mode() const { return mode_; }
    int generationTheme() const { return generationTheme_; }
    int generationEspace() const { return generationEspace_; }
    // Change quand le compte s'en va : ce qui revient d'une attente commencée
    // sous une autre valeur est d'un autre compte.
    int generationCompte() const { return generationCompte_; }
    const OptionPartage& partageEnAttente() const { return partageEnAttente_; }
    API& api() const { return *api_; }
    const std::optional<QDateTime>& amorcageLuLe() const { return amorcageLuLe_; }
    const ListeProjets& projets() const { return projets_; }
    const ListeConversations& conversations() const { return conversations_; }
    bool conversationsEncore() const { return conversationsEncore_; }
    bool conversationsChargees() const { return conversationsChargees_; }
    const OptionTexte& conversationLue() const { return conversationLue_; }
    const QHash<QString, int>& affichages() const { return affichages_; }
    bool mentionIA() const { return mentionIA_; }
    const OptionProfil& profil() const { return profil_; }
    // L'adresse du compte de la session : celle du profil, sinon celle de la connexion.
    OptionTexte adresseDuCompte() const;
    // L'adresse que l'écran de connexion reprend : celle du compte dont la
    // session s'est perdue, quand elle est connue ; une déconnexion voulue et
    // l'abandon du code l'oublient.
    const OptionTexte& adresseAReprendre() const { return adresseAReprendre_; }
    const OptionFil& filEnCreation() const { return filEnCreation_; }
    const std::optional<RecetteEnAttente>& recetteADeposer() const { return recetteADeposer_; }
    const std::optional<MessageVise>& messageVise() const { return messageVise_; }
    const OptionTexte& discussionAOuvrir() const { return discussionAOuvrir_; }
    const std::optional<Brouillon>& brouillonADeposer() const { return brouillonADeposer_; }
    const OptionTexte& messageAEnvoyer() const { return messageAEnvoyer_; }
    int rechercheDemandee() const { return rechercheDemandee_; }
    int rechercheServie() const { return rechercheServie_; }
    const OptionCommunications& communications() const { return communications_; }
    const OptionDestination& destinationDeCommunication() const { return destinationDeCommunication_; }
    const OptionDestination& reglageDemande() const { return reglageDemande_; }
    int nouvelleNoteDemandee() const { return nouvelleNoteDemandee_; }
    const std::optional<QDateTime>& communicationsLuesLe() const { return communicationsLuesLe_; }
    const QSet<QString>& communicationsSignalees() const { return communicationsSignalees_; }
    int nouvelleDiscussionDemandee() const { return nouvelleDiscussionDemandee_; }
    int tirageNouvelleConversation() const { return tirageNouvelleConversation_; }
    // Le sondage des conversations tourne.
    bool sondageEnCours() const { return !sondage_.isNull(); }
    // La session a fini (déconnexion voulue ou session perdue), et aucune
    // connexion ne l'a encore rendue : les écrans ne lancent plus rien.
    bool sansSession() const { return sansSession_; }

    // L'identification des voix ; rien n'est fait sans lien. La session ne le possède pas.
    void lierQuiParle(LienQuiParle* lien) { quiParle_ = lien; }

    // ---- Démarrage, connexion, choix d'un espace ----
    QCoro::Task<> demarrer();
    QCoro::Task<> choisirOrganisation(Organization organisation);
    QCoro::Task<> chargerNomEspace();
    void viderContexteEspace();

    QCoro::Task<> connexion(QString email, QString motDePasse);
    QCoro::Task<> verifierCode(QString code);
    QCoro::Task<> renvoyerCode();
    void abandonnerCode();
    QCoro::Task<> connexionSociale(FournisseurDeConnexion fournisseur);
    QCoro::Task<> rejoindre(Candidature candidature);
    QCoro::Task<> creerMonEspace();

    // ---- Changement et création d'espace (l'échec va à l'appelant) ----
    QCoro::Task<Espaces> basculerEspace(QString id);
    QCoro::Task<Espaces> creerEspace(QString nom);

    // ---- Démarrage relu, déconnexion, accord d'IA ----
    QCoro::Task<> rafraichirAmorcage();
    QCoro::Task<> relireLAmorcageAuRetour();
    QCoro::Task<> deconnexion();
    QCoro::Task<> adopterAccordIA(VueAccordIA vue);
    // Le message à montrer, ou rien (succès, ou rien à dire).
    QCoro::Task<OptionTexte> reessayerLAccordIA();
    QCoro::Task<OptionTexte> accepterAccordIA(VueAccordIA vue);
    QCoro::Task<OptionTexte> retirerAccordIA();

    // ---- Conversations ----
    QCoro::Task<> chargerConversations(bool suite);
    QCoro::Task<> rafraichirConversations();
    void demarrerSondage();
    // Ce que fait la vue principale quand sa scène quitte l'avant-plan.
    void arreterSondage();
    void marquerLue(const QString& id);
    void regarderLaConversation(const QString& id);
    void quitterLaConversation(const QString& id);
    int conversationsNonLues() const;
    int conversationsEnVol() const;
    // Les vues retirent une conversation supprimée ; le fil passe la suivante pour lue.
    void definirConversations(ListeConversations liste);
    void definirConversationLue(OptionTexte id);

    // ---- Communications ----
    QCoro::Task<> lireLesCommunications(bool force);
    void communicationAffichee(const CommunicationServie& c);
    void fermerLaCommunication(const CommunicationServie& c);
    void reporterLaCommunication(const CommunicationServie& c);
    std::optional<ActionDeCommunication> cliquerLaCommunication(const CommunicationServie& c,
                                                                const BoutonDeCommunication& bouton);
    void oublierLesCommunications();
    void definirDestinationDeCommunication(OptionDestination d);
    void definirReglageDemande(OptionDestination d);

    // ---- Profil, projets, modèles ----
    QCoro::Task<> chargerProjets();
    // La liste des projets de l'espace, publiée quand sa réponse est encore de
    // cet espace et de ce compte et qu'aucune lecture partie après elle n'a déjà
    // publié ; rien quand elle est écartée (l'échec d'une lecture courante est rendu).
    QCoro::Task<std::optional<Issue<API::Projets>>> lireProjets();
    std::optional<Projet> projetConnu(const OptionTexte& id) const;
    QCoro::Task<> chargerProfilSiBesoin();
    QCoro::Task<> rendreQuiParle();
    QString nomModele(const OptionTexte& id) const;
    QList<NiveauVue> niveaux() const;
    qint64 niveauParDefaut() const;
    Ressources ressourcesActives() const;
    void retenirLeDepart(QStringList kb, QStringList connexions);
    OptionTexte prendreLeMessageVise(const QString& conversationId);

    // ---- Demandes d'un écran à l'autre ----
    void demanderRecherche();
    void servirRecherche(int valeur);
    void demanderNouvelleDiscussion();
    void demanderNouvelleNote();
    void tirerNouvelleConversation();
    void definirDiscussionAOuvrir(OptionTexte id);
    void definirFilEnCreation(OptionFil fil);
    void definirRecetteADeposer(std::optional<RecetteEnAttente> recette);
    void definirBrouillonADeposer(std::optional<Brouillon> brouillon);
    void definirMessageAEnvoyer(OptionTexte message);
    void definirMessageVise(std::optional<MessageVise> vise);
    void masquerMentionIA();

    // ---- Apparence et extension de partage ----
    QCoro::Task<> choisirTheme(QString cle);
    QCoro::Task<> choisirMode(ModeChoisi mode);
    void releverLePartage();
    // L'écran qui prend le partage le retire (et vide la boîte lui-même).
    void oublierLePartage();

signals:
    void etatChange();
    void bootChange();
    void erreurChangee();
    void nomEspaceChange();
    void logoEspaceChange();
    void themesChanges();
    void themeChoisiChange();
    void modeChange();
    void generationThemeChangee();
    void generationEspaceChangee();
    void partageEnAttenteChange();
    void projetsChanges();
    void conversationsChangees();
    void conversationsEncoreChange();
    void conversationsChargeesChange();
    void conversationLueChangee();
    void mentionIAChangee();
    void profilChange();
    void filEnCreationChange();
    void discussionAOuvrirChangee();
    void rechercheDemandeeChangee();
    void communicationsChangees();
    void destinationDeCommunicationChangee();
    void reglageDemandeChange();
    void nouvelleNoteDemandeeChangee();
    void nouvelleDiscussionDemandeeChangee();
    void tirageNouvelleConversationChange();
    // La session finit (au début de la déconnexion, voulue ou non) : les
    // écrans arrêtent leurs minuteries et abandonnent leurs lectures en cours.
    void sessionFinie();

private:
    // Ce qu'une lecture retient avant d'attendre : une réponse d'une autre
    // génération (espace vidé, compte parti) est écartée.
    struct Jeton {
        int espace = 0;
        int compte = 0;
        bool operator==(const Jeton&) const = default;
    };
    Jeton jeton() const { return {generationEspace_, generationCompte_}; }
    bool actuel(const Jeton& j) const { return j == jeton(); }

    void definirEtat(Etat etat);
    void definirErreur(OptionTexte erreur);
    void definirBoot(OptionBoot boot);

    QCoro::Task<> apresConnexion(bool depuisUneSessionGardee);
    template <typename Corps>
    QCoro::Task<> choisirAuDepart(Corps choix);
    template <typename T>
    void publier(T& membre, T valeur, void (Session::*signal)());
    Etat etatApresAmorcage();
    // Un 401 quitte la session refusée (sans requête de déconnexion) ; tout autre échec mène à injoignable.
    QCoro::Task<> echecDAmorcage(const Issue<>& echec);
    void semerConversations();
    // Publie la liste lue : la suite quand `encore` la dit, chargée, déposée pour l'extension.
    void publierConversations(std::optional<bool> encore);
    // Le démarrage lu : boot, date, apparence (commun à toutes les lectures).
    void retenirAmorcage(Boot boot);

    QCoro::Task<> perdreLaSession();
    // La session que le service refuse, quittée une fois : le cookie et le
    // contexte du compte oubliés, l'adresse du compte laissée à l'écran de
    // connexion, puis le message. Sans `prevenirLeService` (la route du
    // démarrage), aucune requête de déconnexion ne part : le cookie est
    // seulement oublié ici, et l'accord des voix attend la connexion suivante.
    QCoro::Task<> quitterLaSessionRefusee(bool prevenirLeService);
    // La déconnexion, qui laisse à l'écran de connexion l'adresse donnée.
    QCoro::Task<> seDeconnecter(OptionTexte adresseAReprendre, bool prevenirLeService = true);
    // Le début de la fin : le sondage arrêté, `sansSession`, puis `sessionFinie`.
    void finirLaSession();
    QCoro::Task<bool> rienARendre(const Issue<>& issue);
    QCoro::Task<> perdreLOrganisation(OptionTexte phrase);
    QCoro::Task<> entrerDansLEspace();
    void oublierHorsSession();
    void viderLEspacePerdu();
    void viderLesApercus();
    void oublierLesDepots();

    QCoro::Task<> boucleDeSondage(QPointer<QObject> jeton);
    QCoro::Task<> rafraichirDepuis(QObject* proprietaire);
    QCoro::Task<> signalerLeGeste(QString id, QString evenement, std::optional<qint64> bouton, bool adopter);
    void retirerDeLEcran(const CommunicationServie& c);

    void appliquer(const std::optional<ApparenceServie>& ui);
    void definirMode(ModeChoisi mode);
    void deposerPourLExtension();
    void deposerLesCouleurs(const std::optional<ThemeServi>& theme);

    QDateTime maintenant() const;

    Etat etat_;
    bool lancementNote_ = false;  // la ligne du lancement au journal, au premier démarrage
    OptionBoot boot_;
    OptionTexte erreur_;
    QString serveur_;
    OptionTexte nomEspace_;
    OptionTexte logoEspace_;
    Themes themes_;
    QString themeChoisi_ = QStringLiteral("clair");
    ModeChoisi mode_ = ModeChoisi::automatique;
    int generationTheme_ = 0;
    int generationEspace_ = 0;
    int generationCompte_ = 0;
    OptionPartage partageEnAttente_;
    API* api_ = nullptr;
    bool perteEnCours_ = false;
    bool sansSession_ = false;
    bool perteDOrganisationEnCours_ = false;
    std::shared_ptr<AuthentificationWeb> authWeb_;
    std::optional<QDateTime> amorcageLuLe_;
    ListeProjets projets_;
    // Les lectures de la liste parties, et la dernière qui l'a publiée.
    int projetsDemandes_ = 0;
    int projetsPublies_ = 0;
    ListeConversations conversations_;
    bool conversationsEncore_ = false;
    bool conversationsChargees_ = false;
    OptionTexte conversationLue_;
    QHash<QString, int> affichages_;
    bool mentionIA_ = true;
    OptionProfil profil_;
    // L'adresse qui a ouvert la session, telle que tapée (au lancement, celle
    // que le lancement d'avant a gardée pour ce service).
    OptionTexte adresseDeConnexion_;
    OptionTexte adresseAReprendre_;
    OptionFil filEnCreation_;
    std::optional<RecetteEnAttente> recetteADeposer_;
    std::optional<MessageVise> messageVise_;
    OptionTexte discussionAOuvrir_;
    std::optional<Brouillon> brouillonADeposer_;
    OptionTexte messageAEnvoyer_;
    int rechercheDemandee_ = 0;
    int rechercheServie_ = 0;
    OptionCommunications communications_;
    OptionDestination destinationDeCommunication_;
    OptionDestination reglageDemande_;
    int nouvelleNoteDemandee_ = 0;
    std::optional<QDateTime> communicationsLuesLe_;
    QSet<QString> communicationsSignalees_;
    int nouvelleDiscussionDemandee_ = 0;
    int tirageNouvelleConversation_ = 0;
    // Le propriétaire de la tâche de sondage : le détruire l'arrête.
    QPointer<QObject> sondage_;
    // Le propriétaire de la vérification du code en cours : renoncer le détruit.
    QPointer<QObject> verification_;
    LienQuiParle* quiParle_ = nullptr;
};
