#pragma once
// Le contrôleur d'une conversation de l'assistant : l'ouvrir (ou rouvrir la
// récente d'une note), envoyer une question en un tour, recharger et sonder
// toutes les 2 s pendant qu'une réponse tourne, trancher les actions en
// attente, tenir la file d'attente, arrêter, rembobiner, compacter, renommer.
//
// Le service n'envoie aucun événement : une réponse qui tourne se suit en
// relisant la conversation. Chaque opération retient l'identifiant de la
// conversation avant d'attendre et n'applique son résultat que si le fil la
// montre encore (les ouvertures comparent aussi `tirage`). Le sondage vit dans
// un objet enfant : le détruire l'arrête ; il attend sur l'horloge du programme.
//
// Ce qui peut survivre à l'écran (un envoi, une décision, une file) part pour
// le compte de la session et ne touche le fil que s'il existe encore.

#include "Core/ActionsDAgent/MemoireDesCartes.h"
#include "Core/Apparence/PieceJointe.h"
#include "Core/FilDeDiscussion/ReglagesDeSaisie.h"
#include "Core/FilDeDiscussion/RelectureDuFil.h"
#include "Core/Modeles/Diagnostics/VueSignalements.h"
#include "Core/Modeles/Models/ActionEnAttente.h"
#include "Core/Modeles/Models/Conversation.h"
#include "Core/Modeles/RecetteDeMessage/RecetteDeMessage.h"
#include "Core/Modeles/RecetteEnAttente/RecetteEnAttente.h"
#include "Core/Modeles/VuesServies/CarteDAction.h"
#include "Core/Modeles/VuesServies/RetouchesDApprobation.h"

#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QSet>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class Session;

// La note à laquelle un fil est ancré (un fil ouvert à côté d'une note).
struct AncreDeDiscussion {
    QString noteId;
    bool operator==(const AncreDeDiscussion&) const = default;
};

// Une recette lancée depuis le composeur.
struct RecetteLancee {
    QString id;
    QString libelle;
};

// La question montrée pendant qu'elle part.
struct QuestionProvisoire {
    QString texte;
    QList<PieceJointe> pieces;
    std::optional<RecetteDeMessage> recette;

    // Les images en adresses de données, dans l'ordre des pièces.
    QStringList images() const;
    QList<PieceJointe> documents() const;
};

// Ce que le fil lit de l'enregistreur : la note qu'il enregistre et la
// transcription en direct d'une note. Sans branchement : rien n'enregistre.
struct DirectDeLEnregistreur {
    std::function<std::optional<QString>()> noteEnregistree;
    std::function<std::optional<QString>(const QString& noteId)> transcription;
};

class FilDeDiscussion final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool envoi READ envoi NOTIFY envoiChange)
    Q_PROPERTY(bool compactage READ compactage NOTIFY compactageChange)
    Q_PROPERTY(bool premierChargement READ premierChargement NOTIFY premierChargementChange)
    Q_PROPERTY(bool ouverture READ ouverture NOTIFY ouvertureChange)
    Q_PROPERTY(bool plusAnciens READ plusAnciens NOTIFY plusAnciensChange)
    Q_PROPERTY(bool chargementAnciens READ chargementAnciens NOTIFY chargementAnciensChange)
    Q_PROPERTY(int tirage READ tirage NOTIFY tirageChange)
public:
    static constexpr qint64 intervalleDeSondage = 2000;
    static constexpr qint64 recenteMs = 12LL * 3600 * 1000;
    static constexpr qint64 taillePage = 20;
    static inline const QString noteNonEnregistree =
        QStringLiteral("La note n'a pas pu être enregistrée : rien n'a été envoyé.");
    static inline const QString noteNonEnregistreeAction =
        QStringLiteral("La note n'a pas pu être enregistrée : rien n'a été appliqué.");

    using OptionTexte = std::optional<QString>;
    // Rend au composeur le texte (tel que tapé) et les pièces d'un tour qui n'est pas parti.
    using Rendre = std::function<void(const QString& texte, const QList<PieceJointe>& pieces)>;
    using Purger = std::function<QCoro::Task<bool>()>;

    explicit FilDeDiscussion(OptionTexte conversationId = std::nullopt,
                             std::optional<AncreDeDiscussion> ancre = std::nullopt,
                             OptionTexte projetId = std::nullopt, QObject* parent = nullptr);
    ~FilDeDiscussion() override;

    static void brancherLEnregistreur(DirectDeLEnregistreur direct);

    // ---- Champs ----
    const std::optional<AncreDeDiscussion>& ancre() const { return ancre_; }
    const OptionTexte& projetId() const { return projetId_; }
    const OptionTexte& conversationId() const { return conversationId_; }
    const std::optional<ConversationDetail>& detail() const { return detail_; }
    const std::optional<QuestionProvisoire>& provisoire() const { return provisoire_; }
    const OptionTexte& erreur() const { return erreur_; }
    bool envoi() const { return envoi_; }
    bool compactage() const { return compactage_; }
    const std::optional<QDateTime>& debutDuTour() const { return debutDuTour_; }
    bool premierChargement() const { return premierChargement_; }
    bool ouverture() const { return ouverture_; }
    const OptionTexte& messageAAtteindre() const { return messageAAtteindre_; }
    bool plusAnciens() const { return plusAnciens_; }
    bool chargementAnciens() const { return chargementAnciens_; }
    const EtatDesActions& actions() const { return actions_; }
    const QHash<QString, QString>& decideesIci() const { return decideesIci_; }
    const QSet<QString>& resultatsFermes() const { return resultatsFermes_; }
    // La mémoire des cartes d'action, la même pour toute la vie du fil.
    MemoireDesCartes& cartes() const { return *cartes_; }
    const QSet<QString>& attenteEnVol() const { return attenteEnVol_; }
    const ReglagesDeSaisie& reglages() const { return reglages_; }
    const QList<ConversationSummary>& historique() const { return historique_; }
    int tirage() const { return tirage_; }
    bool sondageEnCours() const { return !sondage_.isNull(); }
    bool visible() const { return visible_; }
    bool demarre() const { return demarre_; }
    const OptionTexte& regardee() const { return regardee_; }
    QHash<QString, RecetteEnAttente>& recettesConnues() { return recettesConnues_; }

    // Écrits par les vues.
    void definirReglages(ReglagesDeSaisie reglages);
    // Un refus de la vue (une pièce trop grosse) : il se dit comme un échec du fil.
    void signalerErreur(QString texte);
    void fermerResultat(const QString& actionId);
    void messageAtteint();

    // ---- Valeurs dérivées ----
    OptionTexte projetDuFil() const;
    bool enCours() const;
    QList<MessageEnAttente> enAttente() const;
    OptionTexte noteDOrigine() const;
    bool aUneNote() const;
    bool estNeuve() const;
    OptionTexte modele() const;
    qint64 niveau() const;
    OptionTexte reflexion() const;
    qsizetype placeDeLEnCours() const;
    QList<ActionEnAttente> cartesVisibles() const;
    struct ResultatDeTache {
        QString id;
        PendingResultView resultat;
        bool operator==(const ResultatDeTache&) const = default;
    };
    QList<ResultatDeTache> tachesCreees() const;
    bool peutReprendre() const;
    Empreinte empreinteDeLaDiscussion() const;
    std::optional<MessageEnAttente> attente(const QString& messageId) const;
    // Ce qu'offre le signalement d'une réponse : rien pour une question, pour la
    // réponse qui s'écrit encore, ni pour des identifiants qui ne sont pas du service.
    std::optional<CibleDeSignalement> signalement(const Message& message) const;

    // La conversation à rouvrir : la plus récente de la liste, si elle date de moins de 12 h.
    static OptionTexte discussionAReouvrir(const QList<ConversationSummary>& liste, const QDateTime& maintenant);
    // La transcription en direct telle qu'elle part avec une question.
    static OptionTexte finDuDirect(const OptionTexte& texte);

    // ---- Ouverture ----
    QCoro::Task<> ouvrirLeFil(Session* session);
    // Ce que fait le panneau d'une note avant `rouvrirLaDerniere` : reprendre un
    // fil déjà démarré (vrai), sinon retenir la session et poser les réglages.
    bool demarrerDansLePanneau(Session* session);
    // Aucune première ouverture n'attend plus (une recette arrive à la place).
    void finirLePremierChargement();
    QCoro::Task<> ouvrir(OptionTexte id);
    QCoro::Task<> changerDeDiscussion(OptionTexte id);
    QCoro::Task<> rouvrirLaDerniere(QDateTime maintenant);
    QCoro::Task<> chargerHistorique();
    QCoro::Task<OptionTexte> chargerAnciens();

    // ---- Rechargement et sondage ----
    QCoro::Task<> recharger(bool duSondage);
    void demarrerSondageSiBesoin();
    void relacher();
    void quitter();

    // ---- Envoi ----
    bool envoyer(const QString& texte, const QList<PieceJointe>& pieces, std::optional<RecetteLancee> recette,
                 OptionTexte noteDeCreation, std::optional<qint64> niveau, Purger purger, Rendre rendre);

    // ---- Actions en attente ----
    QCoro::Task<bool> trancher(ActionEnAttente action, bool approuve, RetouchesDApprobation retouches,
                               OptionTexte bail, Purger purger);
    QCoro::Task<> relireLesActions();
    QCoro::Task<> reglerConfirmationAuto(bool actif);
    QCoro::Task<> reglerCategorie(CategorieDAction categorie, bool actif);
    // La liste des catégories après ce réglage, avant la réponse du service.
    static QList<QString> categoriesApres(const QList<QString>& avant, CategorieDAction categorie, bool actif);

    // ---- File d'attente et arrêt ----
    void prendreMaintenant(const QString& messageId);
    void retirerDeLAttente(const QString& messageId);
    void arreter();

    // ---- Rembobinage, reprise, compactage, titre ----
    bool rembobiner(const Message& message);
    QCoro::Task<QList<PieceJointe>> imagesAReprendre(Message message);
    QCoro::Task<> reprendre();
    void compacter();
    QCoro::Task<> renommer(QString titre);

signals:
    void conversationIdChange();
    void detailChange();
    void provisoireChange();
    void erreurChangee();
    void envoiChange();
    void compactageChange();
    void debutDuTourChange();
    void premierChargementChange();
    void ouvertureChange();
    void messageAAtteindreChange();
    void plusAnciensChange();
    void chargementAnciensChange();
    void actionsChangees();
    void decideesIciChange();
    void resultatsFermesChange();
    void attenteEnVolChange();
    void reglagesChange();
    void historiqueChange();
    void tirageChange();
    void sondageChange();

private:
    template <typename T>
    void publier(T& membre, T valeur, void (FilDeDiscussion::*signal)());
    void poserLesReglages(Session& session);
    // Le titre de la conversation chargée suit celui de la liste de la session
    // quand il y change : un renommage fait ailleurs relit la conversation.
    void suivreLaListe();
    void suivreLeTitreDeLaListe();
    void apresChangementDeReglages();
    void regarder(const QString& id);
    void poserLAttente(const QList<MessageEnAttente>& liste, const QString& conversationId);
    QString dernierMessageId() const;
    // Les décisions et les fermetures gardées de cette conversation, avant de poser ce que sert le service.
    void reprendreLesDecisions(const QString& conversationId, const EtatDesActions& servi);
    // La page lue et décodée par `relecture_`.
    QCoro::Task<ConversationDetail> relire(QString id, qint64 limite, OptionTexte inclure);
    QCoro::Task<> boucleDeSondage(QPointer<QObject> jeton);
    // Recharger, relire les actions, finir l'ouverture et sonder s'il le faut.
    QCoro::Task<> relireEtSonder(bool regarderApres);
    QCoro::Task<> envoyerEnFond(QString texte, QList<PieceJointe> pieces, std::optional<RecetteLancee> recette,
                                OptionTexte noteDeCreation, QString affiche, QuestionProvisoire question,
                                Purger purger, Rendre rendre);
    QCoro::Task<> remplacerLaProvisoire();
    QCoro::Task<> demanderLAttente(QString conversationId, QString messageId, bool retrait);
    QCoro::Task<> arreterEnFond(QString conversationId);
    QCoro::Task<> tronquerEnFond(QString conversationId, qint64 depuis);
    QCoro::Task<> compacterEnFond(QString conversationId);

    const std::optional<AncreDeDiscussion> ancre_;
    const OptionTexte projetId_;
    OptionTexte conversationId_;
    std::optional<ConversationDetail> detail_;
    std::optional<QuestionProvisoire> provisoire_;
    OptionTexte erreur_;
    bool envoi_ = false;
    bool compactage_ = false;
    std::optional<QDateTime> debutDuTour_;
    bool premierChargement_ = true;
    bool ouverture_ = false;
    OptionTexte messageAAtteindre_;
    bool plusAnciens_ = false;
    bool chargementAnciens_ = false;
    EtatDesActions actions_;
    QHash<QString, QString> decideesIci_;
    QSet<QString> resultatsFermes_;
    QSet<QString> attenteEnVol_;
    ReglagesDeSaisie reglages_;
    QList<ConversationSummary> historique_;
    int tirage_ = 0;
    QPointer<QObject> sondage_;
    bool arretEnVol_ = false;
    int ecrituresDeLAttente_ = 0;
    QPointer<Session> session_;
    OptionTexte messageDemande_;
    bool reglagesPoses_ = false;
    bool demarre_ = false;
    bool visible_ = false;
    OptionTexte regardee_;
    QHash<QString, RecetteEnAttente> recettesConnues_;
    // La conversation et son titre tels que la liste les a donnés la dernière fois.
    using TitreDeLaListe = std::pair<QString, OptionTexte>;
    std::optional<TitreDeLaListe> titreDeLaListe_;
    MemoireDesCartes* const cartes_ = new MemoireDesCartes(this);
    RelectureDuFil relecture_;
    // La dernière relecture posée : la liste lue, l'empreinte servie, et les
    // messages montrés qu'elles ont donnés.
    struct RelecturePosee {
        QList<Message> lus;
        std::optional<Empreinte> usage;
        QList<Message> montres;
    };
    std::optional<RelecturePosee> posee_;
};
