#pragma once
// L'état de l'éditeur d'une note, sans écran : la note adoptée, le corps
// édité, l'état d'enregistrement, l'écriture différée de 1,2 s après la
// dernière modification, les écritures qui ne se chevauchent jamais, le
// conflit de version et la purge. La page le construit avec son bail, son
// transport et le presse-papiers.

#include "Core/Annulation.h"
#include "Core/Editeur/TransportCollab.h"
#include "Core/Issue.h"
#include "Core/Modeles/Diagnostics/VueSignalements.h"
#include "Core/Modeles/Notes/MiseEnPageNote.h"
#include "Core/Modeles/Notes/NoteDetail.h"
#include "Core/Modeles/NotesBlocs/BlocNote.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class API;
class BailNote;
class CommentairesDeNoteModele;
namespace Plateforme {
class PressePapiers;
}

// Ce que la page collaborative reçoit à chaque adoption ; `cle` neuve chaque fois.
struct ChargeCollabMac {
    qint64 cle = 0;
    QString note;
    QString acquitte;
    std::optional<QString> version;
    QString holder;
    bool operator==(const ChargeCollabMac&) const = default;
};

class NoteEditeurModele final : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 pauseAvantEcritureMs = 1200;
    static constexpr qint64 pauseAvantMiseEnPageMs = 400;
    static constexpr qint64 periodeDuSuiviMs = 4000;
    // Une copie en lecture seule (la note tenue par un autre lieu) suit la note servie à ce rythme.
    static constexpr qint64 periodeDeLaCopieMs = 2000;
    // Une écriture ratée repart d'elle-même : 1 s, puis le double à chaque échec, 30 s au plus.
    static constexpr qint64 premierReessaiMs = 1000;
    static constexpr qint64 dernierReessaiMs = 30000;
    static qint64 delaiDeReessai(int echecsDeSuite);
    // Un éditeur vivant tient un texte que le service n'a pas encore pris.
    static bool texteEnAttente();
    // Un éditeur vivant tient cette note, et ce qu'on y tape n'est pas encore écrit.
    static bool frappeEnCours(const QString& note);
    // Avant de quitter : une dernière écriture de chaque texte en attente,
    // attendue `limiteMs` au plus ; ce qui ne part pas reste gardé sur le disque.
    static QCoro::Task<> enregistrerAvantDeQuitter(qint64 limiteMs);
    static constexpr qint64 derniereEcritureMs = 3000;
    // La panne dite est finie : la suivante se dira (une écriture a réussi, ou un test repart).
    static void finirLaPanne();
    static inline const QString messageDeFermeture = QStringLiteral(
        "La note n'a pas pu être enregistrée en la refermant. Votre texte a été copié dans le "
        "presse-papiers.");
    static inline const QString messageDeConflit = QStringLiteral(
        "Cette note a été modifiée ailleurs. Votre texte a été copié dans le presse-papiers ; la version "
        "enregistrée est affichée.");
    // Dit une fois par panne (jusqu'à ce qu'une écriture réussisse), pour toutes les notes.
    static inline const QString messageDePanne = QStringLiteral(
        "Le service ne répond pas : votre texte est gardé sur cet appareil et sera enregistré dès son retour.");
    static inline const QString messageDeTexteSauve = QStringLiteral(
        "La dernière modification de la note n'a pas pu être enregistrée. Votre texte a été copié dans "
        "le presse-papiers.");

    NoteEditeurModele(API* api, BailNote* bail, TransportCollab* transport, Plateforme::PressePapiers* pressePapiers,
                      QObject* parent = nullptr);
    ~NoteEditeurModele() override;

    // La note que tient la page. Une autre note : l'éditeur purge, oublie
    // `courante` et adopte la nouvelle.
    QCoro::Task<> poserNote(NoteDetail note);
    // La relecture de la note par la page, attendue après chaque écriture réussie.
    std::function<QCoro::Task<>()> recharger;

    // Avant qu'une purge n'écrive le corps : la page rend ce que le clavier lui a déjà donné.
    std::function<QCoro::Task<>()> rattraperLaPage;

    // Le corps écrit par la page de l'éditeur.
    void changerMarkdown(const QString& markdown);
    void poserPageCollab(bool collab);
    // La page dit si elle sait collaborer : le bail change de mode, et la note
    // est relue quand il devient collaboratif (les modifications écrites avant).
    QCoro::Task<> pageDit(bool collab);

    const QString& markdown() const { return markdown_; }
    BailNote* bail() const;
    API* api() const;
    const QString& titre() const { return titre_; }
    EtatNote etat() const { return etat_; }
    const std::optional<QString>& version() const { return version_; }
    const std::optional<QString>& majLe() const { return majLe_; }
    bool noteChargee() const { return noteChargee_; }
    const std::optional<NoteDetail>& courante() const { return courante_; }
    const std::optional<NoteDetail>& noteDuCorps() const { return noteDuCorps_; }
    // `courante`, sinon la note de la page.
    const NoteDetail& noteDeLEditeur() const;
    // Le corps reçu : le texte sans son titre de niveau 1.
    QString corpsRecu() const;
    // Le corps que le service tient à `version`, tel que l'éditeur le sait.
    const QString& corpsServi() const { return corpsServi_; }
    // Le bail est collaboratif et la page sait collaborer.
    bool collabDuMac() const;
    // Un texte tapé que le service n'a pas encore pris.
    bool aEcrire() const;
    // Le bail permet d'écrire et, la main reprise, la note servie a été relue.
    bool peutEcrire() const;

    void marquerModifie();
    // Une écriture, après celles déjà demandées ; vrai quand elle a réussi ou
    // que le texte est sauf.
    QCoro::Task<bool> enregistrer();
    // Vide le corps avant qu'autre chose le remplace.
    QCoro::Task<> purger();
    // Avant qu'un autre lieu de ce programme prenne la note : ce qui attend
    // part, et l'écriture en cours finit.
    QCoro::Task<> viderAvantDeCeder();
    // La purge à installer dans la poignée de la page.
    PurgeEditeur poignee();
    // Le titre tenu par l'éditeur ; enregistré quand l'éditeur s'en va.
    void changerTitre(const QString& titre) { titre_ = titre; }
    // Écrit le titre rogné s'il a changé, après la purge du corps ; la source
    // Markdown suit le nouveau titre.
    QCoro::Task<> enregistrerTitre();
    // La mise en page écrite par la page ; enregistrée 0,4 s après le dernier changement.
    void changerMiseEnPage(const MiseEnPageNote& mep);
    const MiseEnPageNote& miseEnPage() const { return mep_; }
    const MiseEnPageNote& miseEnPageRecue() const { return mepRecue_; }
    // Le corps quitte l'écran : titre, corps et mise en page en attente partent.
    void disparaitre();
    const QList<BlocNote>& blocs() const { return blocs_; }
    const std::optional<ChargeCollabMac>& chargeCollab() const { return chargeCollab_; }
    const std::optional<MiseEnPageReunion>& reunion() const { return reunion_; }
    const QList<NoteAnnexe>& annexes() const { return annexes_; }
    // La note servie après un changement de sa réunion, puis relue par la page.
    void poserReunionRendue(const NoteDetail& note);
    const std::optional<NoteDetail>& complement() const { return complement_; }
    // La note montrée ou son complément changés par une opération de la page (rangement).
    void remplacerCourante(const NoteDetail& note);
    void remplacerComplement(const NoteDetail& note);
    void poserTitreFocalise(bool focalise) { titreFocalise_ = focalise; }
    // Un état d'écriture rapporté par la page en collaboration, pour sa note.
    void recevoirEtatDeLaPage(EtatNote etat, const std::optional<QString>& note);
    // Adopte une note servie : le corps reçu devient le corps édité.
    void prendreLaNote(const NoteDetail& note);
    // Ce programme a changé la note ("quorel.noteModifiee") : relue après les
    // écritures en cours, elle est prise sans modification en attente ; avec
    // des modifications, seul un ajout à la fin du corps connu s'y joint.
    QCoro::Task<> reprendreLaNoteServie();

    // L'icône de la note montrée (absente : aucune), annoncée par "quorel.iconeNote".
    void poserIcone(const std::optional<QString>& icone);
    // Un lien de la page vers une autre note : dans la colonne des notes, la
    // bibliothèque l'ouvre ("quorel.ouvrirNote") ; ailleurs, l'éditeur y passe.
    void ouvrirNote(const QString& id, const std::optional<QString>& bloc);
    // Passe l'éditeur à une autre note ; introuvable, il garde la sienne.
    QCoro::Task<> basculer(QString id);
    // Un commentaire demandé par la page, sur un bloc ou sur la note.
    void surCommenter(const std::optional<QString>& bloc);
    void poserCommentaires(CommentairesDeNoteModele* commentaires);
    CommentairesDeNoteModele* commentaires() const;
    // La page dit tenir ce texte : la note attendue est montrée.
    void pose(const QString& texte);
    const std::optional<QPair<QString, QString>>& poseAttendue() const { return poseAttendue_; }
    std::function<void(const QString&)> noteMontree;
    // Un bloc que l'hôte veut voir : passé à la page, la demande de l'hôte s'efface.
    void allerAuBloc(std::optional<QString>& demande);
    std::optional<QString>& allerAuBlocWeb() { return allerAuBlocWeb_; }
    void poserEnColonne(bool enColonne) { enColonne_ = enColonne; }
    // Le bail est celui de l'éditeur (pas donné par la page) : il suit les bascules.
    void poserBailPropre(bool propre) { bailPropre_ = propre; }

    // Le voile de la page : prête, en échec, et le compte des reprises.
    bool editeurPret() const { return editeurPret_; }
    bool editeurEnEchec() const { return editeurEnEchec_; }
    int reprendreLEditeur() const { return reprise_; }
    void poserEditeurPret(bool pret);
    void poserEditeurEnEchec(bool echec);
    void reprendre();

    // Renomme un locuteur de la réunion partout ; le nom rogné, vide ou
    // inchangé : rien ne part. La note relue ne remplace le corps que sans
    // modification en attente ni collaboration en direct.
    QCoro::Task<> renommer(QString de, QString vers);
    std::optional<QString> locuteurARenommer;
    // Relance la transcription de la réunion ; l'état servi remplace le sien.
    QCoro::Task<> relancerTranscription();
    // Retire l'évènement de l'agenda de la note.
    QCoro::Task<> detacherReunion();

    // Le nouveau titre de la note de la page : `titre` le prend, la note du
    // corps et la note adoptée sont retitrées ; le corps édité ne bouge pas.
    void retitrer(const QString& titre);
    // Une note retitrée quand c'est celle de la page ; absente reste absente.
    std::optional<NoteDetail> retitree(const std::optional<NoteDetail>& n, const QString& titre) const;

    // Les gestes du menu « Plus d'actions » et les feuilles qu'ils ouvrent.
    enum class OngletDuVolet { commentaires, activite };
    bool duplicationEnCours() const { return duplicationEnCours_; }
    // Une copie dans mes notes ; une seconde demande pendant la première ne part pas.
    QCoro::Task<> dupliquer();
    // Marque ou démarque la note comme recette ; la note rendue devient le complément.
    QCoro::Task<> basculerRecette(bool recette);
    // Quitte la note partagée avec soi.
    QCoro::Task<> quitter();
    // Fermé sur l'activité, le volet se ferme ; sinon il s'ouvre sur l'activité.
    void basculerActivite();
    // La cible d'un signalement de la note, pour un identifiant servi seulement.
    std::optional<CibleDeSignalement> cibleDeSignalement() const;
    bool choixReunion = false;
    bool confirmerSortie = false;
    bool activiteOuverte = false;
    bool versionsOuvertes = false;
    OngletDuVolet ongletDuVolet = OngletDuVolet::commentaires;
    std::optional<CibleDeSignalement> signalement;
    static inline const QString messageCopie = QStringLiteral("La copie est dans vos notes.");
    static inline const QString messageRecette = QStringLiteral("La note est désormais une recette.");
    static inline const QString messagePlusRecette = QStringLiteral("La note n'est plus une recette.");
    static inline const QString messageQuittee = QStringLiteral("Vous avez quitté la note partagée.");

    static inline const QString messageIntrouvable = QStringLiteral("Cette note est introuvable.");

    // Deux corps égaux à ces détails près (fins de ligne, espaces finales, lignes vides).
    static QString normaliser(const QString& corps);

signals:
    void etatChange();
    void markdownChange();
    void noteChange();
    void ecritureFinie();
    void voileChange();
    // Un geste du menu a changé un état des feuilles ou du volet.
    void gesteChange();
    // La copie en lecture seule a pris la note servie (écrite par un autre lieu).
    void noteSuivie(const NoteDetail& note);

private:
    QCoro::Task<> attendreEtEnregistrer(QPointer<QObject> jeton);
    // Une écriture ratée : le nouvel essai est prévu, la panne dite une fois
    // (rien n'est dit sans issue).
    void apresUnEchec(const Issue<void>* issue);
    void apresUneReussite();
    QCoro::Task<> reessayer(QPointer<QObject> jeton, qint64 delai);
    // Le corps tapé, gardé sur le disque tant que le service ne l'a pas pris.
    void garderLeBrouillon();
    QCoro::Task<bool> ecrire();
    QCoro::Task<> attendreEtEcrireLaMiseEnPage(QPointer<QObject> jeton, MiseEnPageNote mep);
    QCoro::Task<> fermer(bool titre, bool corps, QString texte);
    // Le suivi du compte rendu d'une réunion en traitement : une seule tâche,
    // remplacée à chaque adoption, finie avec l'éditeur, jamais attendue.
    QCoro::Task<> suivreCompteRendu(QPointer<QObject> jeton);
    // Ce que dit la note relue après un refus de version.
    enum class IssueDuRefus { renvoyer, resolu, conflit, echec, abandon };
    QCoro::Task<IssueDuRefus> apresUnRefusDeVersion(QString id);
    // Le corps servi prolonge un corps connu du service par un ajout à la fin : cet ajout.
    std::optional<QString> ajoutALaFin(const QString& servi) const;
    // Joint l'ajout à la fin du corps édité.
    void joindreLAjout(const QString& ajout);
    // Le corps et la version servis deviennent ceux que le service tient ; une
    // lecture dit aussi les annonces qu'elle a vues (celles d'avant son départ).
    void poserLeServi(const QString& corps, const std::optional<QString>& version,
                      std::optional<qint64> annoncesVues = std::nullopt);
    // Une annonce de ce programme que nulle lecture n'a encore prise.
    bool changementDuProgramme() const { return annoncesPrises_ < annonces_; }
    // Aucune modification en attente ni écriture en cours : le corps est celui du service.
    bool sansAttente() const;
    void poserEtat(EtatNote etat);
    void poserEcrit();
    void sauverLeTexte(const QString& message, const QString& texte);
    // La note relue montrée entière : corps, version et blocs avec elle.
    void adopterLaRelue(const NoteDetail& lue);
    // Le bail change d'état : tenue ailleurs, la copie suit la note servie ;
    // la main revenue, la note est relue avant la première frappe.
    void suivreLeBail();
    void transmettreAccesEtProjet();
    QCoro::Task<> suivreLeServi(QPointer<QObject> jeton);
    QCoro::Task<> relireApresLaPrise(QPointer<QObject> jeton);
    // Prend la note servie quand elle a changé, sauf modification en attente ;
    // ce qu'on a tapé sans pouvoir écrire va d'abord au presse-papiers.
    void suivre(const NoteDetail& lue);

    QPointer<API> api_;
    QPointer<BailNote> bail_;
    QPointer<TransportCollab> transport_;
    Plateforme::PressePapiers* pressePapiers_;

    NoteDetail note_;
    std::optional<NoteDetail> courante_;
    std::optional<NoteDetail> noteDuCorps_;
    std::optional<NoteDetail> complement_;
    bool titreFocalise_ = false;
    std::optional<QString> version_;
    std::optional<QString> majLe_;
    QString titre_;
    QString markdown_;
    QString corpsServi_;
    // Les corps envoyés (normalisés) dont aucune réponse n'a dit l'issue : le
    // service a pu les appliquer.
    QStringList envoisSansIssue_;
    // Les modifications de la note par ce programme ailleurs que dans
    // l'éditeur, annoncées, et celles qu'une lecture a prises.
    qint64 annonces_ = 0;
    qint64 annoncesPrises_ = 0;
    bool noteChargee_ = false;
    std::optional<bool> pageCollab_;
    EtatNote etat_ = EtatNote::propre;
    Annulation::Remplacable differe_{this};
    Annulation::Remplacable differeMep_{this};
    Annulation::Remplacable suivi_{this};
    Annulation::Remplacable reessai_{this};
    Annulation::Remplacable suiviDuServi_{this};
    // La note est tenue ailleurs : la copie la suit.
    bool enLecture_ = false;
    // La main reprise, la note servie est relue avant que l'éditeur écrive.
    bool aRelire_ = false;
    // Une frappe arrivée alors que le bail ne permettait pas d'écrire.
    bool frappeSansBail_ = false;
    // Une frappe arrivée, la main reprise, pendant que la note servie se relit.
    bool frappePendantLaRelecture_ = false;
    int echecsDeSuite_ = 0;
    std::optional<MiseEnPageReunion> reunion_;
    QList<NoteAnnexe> annexes_;
    QList<BlocNote> blocs_;
    std::optional<ChargeCollabMac> chargeCollab_;
    qint64 clesCollab_ = 0;
    MiseEnPageNote mep_;
    MiseEnPageNote mepRecue_;
    bool mepEnAttente_ = false;
    bool ecritureEnVol_ = false;
    std::optional<QPair<QString, QString>> poseAttendue_;
    std::optional<QString> allerAuBlocWeb_;
    QPointer<CommentairesDeNoteModele> commentaires_;
    bool enColonne_ = false;
    bool bailPropre_ = false;
    bool editeurPret_ = false;
    bool editeurEnEchec_ = false;
    int reprise_ = 0;
    bool duplicationEnCours_ = false;
};
