#pragma once
// La vue d'un fil : l'en-tête de l'hôte, la liste qui défile (ses messages
// tenus par identifiant, la question qui part, la réponse en cours, les lignes
// d'échec) ancrée sur son bas, puis la bande du bas où l'hôte place son
// composeur. L'hôte possède le fil et l'état du composeur ; il les prête.

#include "Core/Apparence/PieceJointe.h"
#include "Core/FilDeDiscussion/FeuilleDeDiscussion.h"
#include "Core/FilDeDiscussion/FilDeDiscussion.h"
#include "Core/Modeles/VuesServies/VueComptes.h"
#include "Core/Modeles/Recherche/ResultatsRecherche.h"
#include "Core/NotesCollab/ImageEtModele.h"
#include "Core/PageNote/PageNoteModele.h"
#include "UI/Composants/Liaison.h"
#include "UI/MessageVue/MessageVue.h"

#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <optional>

class ActionsDuFil;
class AncrageDuFil;
class AttenteCentree;
class CorpsDeReponse;
class DefilementDeZone;
class ListeACles;
class FeuilleDeDialogue;
class FeuilleModale;
class MessageVue;
class PolitiqueDeLiens;
class QAbstractButton;
class QScrollArea;
class QBoxLayout;
class QVBoxLayout;
class RevelationDuFil;
class Session;

// Ce que l'hôte prête du composeur : son texte et ses pièces.
class SaisieDuFil final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    const QString& texte() const { return texte_; }
    const QList<PieceJointe>& pieces() const { return pieces_; }
    void definirTexte(QString texte);
    void definirPieces(QList<PieceJointe> pieces);

signals:
    void texteChange();
    void piecesChange();

private:
    QString texte_;
    QList<PieceJointe> pieces_;
};

// Une question que l'hôte fait envoyer par la vue : un texte seul (le
// composeur n'est pas touché), ou une recette avec le texte et les pièces du composeur.
struct DemandeDEnvoi {
    std::optional<QString> texte;
    std::optional<RecetteLancee> recette;
    bool operator==(const DemandeDEnvoi& o) const;
};

// Ce que l'hôte met autour du fil ; chaque pièce est facultative.
struct PiecesDeLHote {
    std::function<QWidget*()> enTete;       // au-dessus de la liste
    std::function<QWidget*()> enTeteDeFil;  // en tête de la liste, qui défile avec elle
    std::function<QWidget*()> accueil;      // un fil neuf, vide
    std::function<QWidget*(const Message&)> sousLaReponse;  // sous la dernière réponse
    std::function<QWidget*()> avantLeChamp;  // au-dessus du composeur
};

class DiscussionVue final : public QWidget {
    Q_OBJECT
public:
    static inline const QString idProvisoire = QStringLiteral("provisoire");
    static inline const QString idEnCours = QStringLiteral("en-cours");
    static inline const QString idEchecDuTour = QStringLiteral("echec-du-tour");
    static inline const QString idErreur = QStringLiteral("erreur");
    static inline const QString texteOuverture = QStringLiteral("Ouverture de la conversation");
    // Les rangées se bâtissent à cette distance de la partie visible (points).
    static constexpr int margeDeConstruction = 900;

    DiscussionVue(FilDeDiscussion* fil, SaisieDuFil* saisie, Session* session, VarianteDuFil variante,
                  PiecesDeLHote pieces = {}, QWidget* parent = nullptr);
    ~DiscussionVue() override;

    // Le composeur de la bande du bas : fait par la fabrique que l'écran de
    // discussion installe (sans elle, la place reste vide), ou posé par l'hôte.
    using FabriqueDeComposeur = std::function<QWidget*(DiscussionVue& vue, SaisieDuFil& saisie)>;
    static void installerFabriqueDeComposeur(FabriqueDeComposeur fabrique);
    // Pose le composeur de la fabrique installée (rien sans elle).
    void prendreLeComposeurDeLaFabrique();
    void placerComposeur(QWidget* composeur);

    // La feuille montrée par-dessus le fil, une à la fois : l'hôte, le composeur
    // et les feuilles elles-mêmes la posent ; fermée, elle s'efface.
    Liaison<std::optional<FeuilleDeDiscussion>>& feuille() { return feuille_; }
    FeuilleModale* feuilleOuverte() const;
    // Le contenu des six feuilles du composeur ; sans fabrique, elles ne s'ouvrent pas.
    using FabriqueDeFeuilleDuComposeur = std::function<FeuilleDeDialogue*(
        Session& session, FeuilleDuComposeur quelle, FilDeDiscussion& fil, std::function<void()> ouvrirComptes)>;
    static void installerFabriqueDeFeuilleDuComposeur(FabriqueDeFeuilleDuComposeur fabrique);
    // La question que l'hôte fait partir : prise (la liaison se vide), puis envoyée.
    Liaison<std::optional<DemandeDEnvoi>>& demande() { return demande_; }
    // « Déplacer vers un projet » dans les réglages (vrai par défaut).
    void definirDeplacer(bool deplacer) { deplacer_ = deplacer; }
    // Le renommage et le rangement de la conversation chargée (rien sans elle).
    void renommer();
    void deplacer();
    // Le résumé que ces deux feuilles prennent du détail chargé.
    static ConversationSummary resumePourLesFeuilles(const ConversationDetail& detail, bool rangement);
    // La porte de la note ouverte à côté : la note est vidée avant chaque envoi
    // (seulement quand le fil est ancré à une note).
    void definirPorte(std::optional<PorteDeLaNote> porte) {
        porte_ = std::move(porte);
        majLiensDesCartes();
    }
    // L'hôte offre lui-même l'ajout à la note sous la dernière réponse.
    void definirAjoutSousLaReponse(bool ajout) { ajoutSousLaReponse_ = ajout; }
    QWidget* composeur() const { return composeur_; }
    FilDeDiscussion* fil() const { return fil_; }
    Session* session() const { return session_; }

    // Envoie une question. Sans `texte`, elle vient du composeur (qui se vide) ;
    // avec, le composeur n'est pas touché. Rend faux quand rien ne part.
    bool envoyer(std::optional<QString> texte = std::nullopt, std::optional<RecetteLancee> recette = std::nullopt,
                 std::optional<qint64> niveau = std::nullopt);
    // La suite offerte par un avis de limite : son message part, à son niveau.
    void poursuivre(const SuiteDAvis& suite);

    // L'ajout d'une réponse à la note ancrée (porte, ancre de la conversation) ;
    // aucun quand la note ne l'accepte pas.
    std::function<void(const QString&)> ajoutALaNote() const;

    // Le document cité d'une base, titré par la première citation du fil qui
    // le nomme, sinon « Document cité ».
    static DocumentTrouve documentCite(const QList<Citation>& citations, const QString& base,
                                       const QString& document);
    // Un lien de citation cliqué dans le fil : l'aperçu du document en feuille.
    void ouvrirDocumentCite(const QString& base, const QString& document);
    // Une source d'une réponse cliquée : l'aperçu de son document (rien sans référence).
    static std::optional<DocumentTrouve> documentDeLaSource(const SourceKb& source);
    void ouvrirSource(const SourceKb& source);
    // Le document dont l'aperçu est levé ; effacé quand sa feuille se ferme.
    const std::optional<DocumentTrouve>& documentOuvert() const { return documentCite_; }
    FeuilleModale* feuilleDuDocument() const;
    // Les liens cliqués dans le fil : les citations ici, le reste à la politique
    // de l'écran qui porte le fil.
    void suivreLien(const QUrl& url);

    // Les modèles de discussion du compte, et s'ils lisent les images.
    static QList<ImageEtModele::Modele> modelesDuComposeur(const Session* session);
    VarianteDuFil variante() const { return variante_; }
    // La note de la zone de dépôt quand le modèle du fil ne lit pas les images.
    std::optional<QString> precisionDuDepot() const;
    // Retire du composeur les images que le modèle du fil ne lit pas, les met
    // de côté et le dit ; l'action du message, quand un autre modèle les lit,
    // passe le fil à ce modèle et les rend.
    void garderLesImagesSelonLeModele();
    const QList<PieceJointe>& imagesEnSuspens() const { return imagesEnSuspens_; }
    static inline const QString cleImageNonLue = QStringLiteral("image-non-lue");

    // La décision d'une carte d'action : avec le bail et l'enregistrement de la
    // note ouverte à côté ; appliquée, le fil suit son bas et la note se relit.
    QCoro::Task<> trancher(ActionEnAttente action, bool approuve, RetouchesDApprobation retouches);
    // Les cartes d'action et les tâches créées, après les messages.
    ActionsDuFil* actionsDuFil() const { return actions_; }

    // La règle du composeur : la hauteur la plus grande d'une de ses cartes.
    std::optional<double> hauteurMaxCarte() const;

    // Ce que montre la liste, pour les essais et l'accessibilité. Une rangée
    // loin de la vue attend sous une cale : la demander la bâtit.
    QStringList ordre() const;
    QWidget* rangee(const QString& id) const;
    MessageVue* message(const QString& id) const;
    bool rangeeBatie(const QString& id) const;
    QScrollArea* zone() const { return zone_; }
    AncrageDuFil* ancrage() const { return ancrage_.get(); }
    DefilementDeZone* defilement() const { return defilement_.get(); }
    RevelationDuFil* revelation() const { return revelation_; }
    AttenteCentree* attenteDOuverture() const { return ouverture_; }
    QAbstractButton* boutonAnciens() const { return anciens_; }
    // L'anneau du message cerné ; le surlignage fini, il s'efface en fondu (ms).
    static constexpr int fonduDeLAnneau = 700;
    QWidget* anneau() const { return anneau_; }

signals:
    void lienActive(const QUrl& url);

protected:
    void resizeEvent(QResizeEvent*) override;
    bool eventFilter(QObject* objet, QEvent* evenement) override;
    void showEvent(QShowEvent*) override;

private:
    void montrerLaFeuille();
    FeuilleDeDialogue* creerLaFeuille(FeuilleDeDiscussion f);
    void presenterAutre(FeuilleDeDialogue* feuille);
    void consommer();
    void remplir();
    void poserSousLaReponse();
    void suivreLOuverture();
    void chargerAnciensSiEnHaut();
    void poserLAnneau();
    void surveillerLesImages();
    ContexteDuMessage contexte(const Message& m) const;
    std::function<void(const QString&)> ajouterALaNote(const Message& m) const;
    void reprendre(Message m);
    // La feuille du signalement d'une réponse ; une seule à la fois.
    void signaler(const CibleDeSignalement& cible);
    QWidget* creerLigneDEchec(const QString& texte);
    void majLiensDesCartes();

    QPointer<FilDeDiscussion> fil_;
    QPointer<SaisieDuFil> saisie_;
    Session* session_;
    VarianteDuFil variante_;
    PiecesDeLHote pieces_;
    std::optional<PorteDeLaNote> porte_;
    bool ajoutSousLaReponse_ = false;
    QPointer<QWidget> signalement_;
    PolitiqueDeLiens* liens_;
    void montrerDocument(DocumentTrouve document);
    std::optional<DocumentTrouve> documentCite_;
    QList<PieceJointe> imagesEnSuspens_;
    qsizetype imagesVues_ = 0;
    std::optional<QString> modeleVu_;
    QPointer<FeuilleModale> feuilleDuDocument_;
    Liaison<std::optional<FeuilleDeDiscussion>> feuille_;
    QPointer<FeuilleModale> feuilleOuverte_;
    QPointer<FeuilleModale> autreFeuille_;
    Liaison<std::optional<DemandeDEnvoi>> demande_;
    bool deplacer_ = true;
    QDateTime debutDeSecours_;
    std::optional<RessourceCompte> compteVu_;

    QVBoxLayout* bande_;
    QWidget* composeur_ = nullptr;
    QScrollArea* zone_;
    QBoxLayout* colonne_;
    QAbstractButton* anciens_;
    QWidget* accueil_ = nullptr;
    QWidget* sousLaReponse_ = nullptr;
    ActionsDuFil* actions_ = nullptr;
    QString sousLaReponseDe_;
    AttenteCentree* ouverture_;
    QWidget* anneau_;
    QPointer<QWidget> cerne_;
    RevelationDuFil* revelation_;
    // Par rangée bâtie d'un message : la file et « Reprendre » au moment où elle l'a été.
    QHash<QString, std::pair<std::optional<MessageEnAttente>, bool>> etatsBatis_;
    std::unique_ptr<ListeACles> lignes_;
    // Ce que la dernière pose des rangées a lu, hors de la réponse en cours ; les
    // messages, partagés avec le détail du fil tant qu'il les garde.
    struct PoseDesRangees {
        QList<Message> messages;
        bool detail = false;
        QList<MessageEnAttente> file;
        QSet<QString> enVol;
        std::optional<Message> provisoire;
        bool reprendre = false, tourServi = false, enCours = false, toutBatir = false;
        qsizetype place = 0;
        std::optional<QString> echec, erreur;
        // Les mêmes messages (partagés), et tout le reste égal.
        bool vaut(const PoseDesRangees& autre) const;
    };
    std::optional<PoseDesRangees> pose_;
    std::unique_ptr<DefilementDeZone> defilement_;
    std::unique_ptr<AncrageDuFil> ancrage_;
};
