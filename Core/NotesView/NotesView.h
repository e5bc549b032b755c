#pragma once
// L'état de l'écran des notes : la liste lue page par page dans l'arbre des
// notes, le dossier choisi, les dossiers ouverts, les relectures après chaque
// changement. Tout se passe sur le fil principal ; les attentes passent par
// l'horloge du programme.

#include "Core/Annulation.h"
#include "Core/Chargement.h"
#include "Core/Modeles/Notes/NoteDetail.h"
#include "Core/Modeles/Notes/RequeteDeRelecture.h"
#include "Core/Modeles/Notes/VueDeColonne.h"
#include "Core/Modeles/Notes/VueNotes.h"
#include "Core/NotesView/ArbreDesDossiers.h"
#include "Core/NotesView/LignesDeLaListe.h"
#include "Core/Editeur/RangementDeNote.h"
#include "Core/Modeles/Notes/ConfirmationDossier.h"
#include "Core/PageNote/PageNoteModele.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QRectF>
#include <QtCore/QSet>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class API;

// Une rangée de la colonne des dossiers.
struct RangeeDeDossiers {
    enum class Genre { toutes, fantome, dossier, aucun };
    Genre genre = Genre::toutes;
    int fantome = 0;  // le rang d'une rangée d'attente (0 à 2)
    DossierListe dossier;
    bool actif = false;
    bool replie = true;
    bool aDesEnfants = false;
    std::optional<qint64> compte;
    // "d-" et l'id pour un dossier ; "toutes", "fantome-N", "aucun" sinon.
    QString identite() const;
    // Le nom lu par les aides techniques : "Toutes les notes, 12345 notes", "Dossier Clients".
    QString nomAccessible() const;
    // Un dossier de projet ; un dossier fermé (verrouillé, pas un projet) n'a ni menu ni dépôt.
    bool projet() const;
    bool ferme() const;
    bool operator==(const RangeeDeDossiers&) const = default;
};

class NotesView final : public QObject {
    Q_OBJECT
public:
    // Les bornes de la largeur de la colonne des notes, et les clés des réglages.
    static constexpr double largeurMin = 288;
    static constexpr double largeurMax = 640;
    static inline const QString cleLargeur = QStringLiteral("quorel.notes.largeur");
    static inline const QString cleDossiersMasques = QStringLiteral("quorel.notes.dossiersMasques");
    // Une lecture entière couvre au moins une page ; aucune requête n'en demande plus.
    static constexpr qint64 pageDeLecture = 60;
    static constexpr qint64 maxParRequete = 200;

    // Lit les deux réglages ; ne demande rien au service.
    explicit NotesView(API* api, QObject* parent = nullptr);

    // La largeur lue : bornée quand elle est positive, 288 sinon.
    static double largeurLue(std::optional<double> stockee);

    const Chargement<VueNotes>& etat() const { return etat_; }
    const std::optional<QString>& dossierChoisi() const { return dossierChoisi_; }
    const std::optional<FiltreDeNotes>& filtrePropriete() const { return filtrePropriete_; }
    void poserFiltrePropriete(std::optional<FiltreDeNotes> f) { filtrePropriete_ = std::move(f); }
    const QString& filtre() const { return filtre_; }
    // Le texte du champ de filtre : chaque changement relance la recherche du service.
    void poserFiltre(QString f);
    bool rechercheOuverte() const { return rechercheOuverte_; }
    void poserRechercheOuverte(bool o) { rechercheOuverte_ = o; }
    bool listeEnCours() const { return listeEnCours_; }
    bool suiteEnCours() const { return suiteEnCours_; }
    int numeroDeLecture() const { return numeroDeLecture_; }
    const std::optional<ComptesDeNotes>& comptes() const { return comptes_; }
    const QSet<QString>& supprimees() const { return supprimees_; }
    const QList<ResumeNote>& correspondancesServeur() const { return correspondancesServeur_; }
    double largeurColonne() const { return largeurColonne_; }
    // La poignée de largeur glissée de `translation` points depuis son départ ; bornée.
    void glisserLaPoignee(double translation);
    // Le glissement fini : la largeur est retenue dans les réglages.
    void finirLeGlissement();
    static constexpr double distanceDeGlissement = 10;
    bool dossiersMasques() const { return dossiersMasques_; }
    // La note montrée dans la colonne de la note ; absente : aucune.
    const std::optional<NoteDetail>& ouverte() const { return ouverte_; }

    // ---- L'ouverture d'une note ----
    // La note que la colonne charge ; la dernière demandée gagne.
    const std::optional<QString>& ouvertureEnCours() const { return ouvertureEnCours_; }
    const std::optional<QString>& ouvertureParLaListe() const { return ouvertureParLaListe_; }
    const std::optional<DemandeDeCurseur>& demandeDeCurseur() const { return demandeDeCurseur_; }
    // La note que la page de la colonne dit avoir montrée.
    const std::optional<QString>& noteAffichee() const { return noteAffichee_; }
    void poserNoteAffichee(const QString& id);
    const std::optional<QString>& blocAOuvrir() const { return blocAOuvrir_; }
    const std::optional<QString>& titreAFocaliser() const { return titreAFocaliser_; }
    void titreFocalise();
    // La demande de curseur est consommée ; non servie, le clavier revient à la liste.
    void curseurDemandeConsommee(bool servie);
    // La rangée vers laquelle la liste défile (la liste la consomme).
    const std::optional<QString>& aDefiler() const { return aDefiler_; }
    void defile() { aDefiler_.reset(); }
    // La note tenue pour choisie pendant une lecture : celle qu'on charge, sinon l'ouverte.
    std::optional<QString> idRetenu() const;
    // Une demande de la liste : notée tout de suite, lue ensuite.
    void demander(const QString& id);
    // Lit la note et la montre si elle est encore voulue ; un échec se dit par un message.
    QCoro::Task<> ouvrir(QString id);
    // Amène la rangée de la note dans la liste lue, puis demande d'y défiler.
    QCoro::Task<> reveler(QString id);
    // La colonne attend encore cette note : une autre se charge, ou la page ne l'a pas montrée.
    bool enAttente(const NoteDetail& note) const;
    // Plus aucune note dans la colonne (la miette « Notes », la fermeture de la page).
    void fermerLaNote();
    // Le titre et l'icône de la barre : ceux de la liste d'abord, puis ceux de la note.
    QString titreDeLaBarre() const;
    std::optional<QString> iconeDeLaBarre() const;

    // ---- Le corps de la liste ----
    // Les notes que la liste montre : celles de la page filtrées, sans les supprimées,
    // puis celles que la recherche du service a trouvées pour le texte courant.
    QList<ResumeNote> notesAffichees() const;
    // Des sous-pages peuvent se déplier : une page de racines, sans texte filtré.
    bool imbriquee() const;
    // Les rangées montrées : sections, notes et sous-pages dépliées.
    QList<LigneRecentes> lignesDeLaListe() const;
    // Le numéro de l'état montré : il change à chaque `change()`.
    quint64 version() const { return version_; }
    // Les rangées qu'ajoute au bout de `lignesDeLaListe()` la page suivante qui
    // a seule fait passer l'état du numéro `vue` à celui-ci, la vue montrant les
    // sections `sections` (`derniere` au bout) ; rien quand il faut tout refaire.
    std::optional<QList<LigneRecentes>> lignesDeLaSuite(quint64 vue, const QSet<QString>& sections,
                                                        const QString& derniere) const;
    // Les ids des notes montrées, dans l'ordre des rangées (sous-pages comprises).
    QStringList idsAffiches() const;
    const QSet<QString>& notesDepliees() const { return notesDepliees_; }
    // Replie sans rien lire ; déplie en relisant les sous-pages.
    void basculerSousPages(const QString& id);
    QCoro::Task<> lireSousPages(QString id);
    // Le texte de la liste vide.
    QString texteVide() const;

    // ---- Le clavier de la liste ----
    // Passe à la note voisine (+1, -1) ; rend l'id choisi, ou rien ; faux : la touche n'est pas prise.
    bool passerALaVoisine(int pas, std::optional<QString>* choisie = nullptr);
    bool demanderLaSuppression();
    bool descendreDansLaNote();
    void rendreLeClavierALaListe() { emit clavierALaListe(); }
    // La note dont la suppression attend d'être confirmée.
    const std::optional<ResumeNote>& aSupprimer() const { return aSupprimer_; }
    void poserASupprimer(std::optional<ResumeNote> n) { aSupprimer_ = std::move(n); emit change(); }

    // ---- Filtres et recherche du service ----
    // Les notes dont le titre, sinon l'extrait, contient le texte (sans blancs aux bouts, en minuscules).
    static QList<ResumeNote> filtrer(const QList<ResumeNote>& notes, const QString& texte);
    // Après une pause, cherche le texte dans tout l'espace quand la page n'a pas tout.
    void demarrerRechercheServeur(const QString& texte);
    static constexpr qint64 pauseDeRecherche = 250;
    bool rechercheEnCours() const { return rechercheEnCours_; }
    const QString& qServeurRecherchee() const { return qServeurRecherchee_; }
    // Le service a répondu en entier au texte courant.
    bool filtreServiEnEntier() const;
    // Pose ou retire le filtre par propriété ; la liste est relue dessous.
    void appliquerFiltre(std::optional<FiltreDeNotes> nouveau);
    void ouvrirLaRecherche();
    // Ferme le champ du filtre et l'efface.
    void fermerLaRecherche();
    // Montre ou cache la colonne des dossiers ; le réglage suit.
    void poserDossiersMasques(bool masques);
    // L'actualisation du bouton de l'en-tête : une à la fois.
    QCoro::Task<> rafraichirALaMain();
    bool rafraichissement() const { return rafraichissement_; }
    bool creationDeNoteEnCours() const { return creation_ == CreationNotes::note; }
    // Le compte du titre de la colonne : celui de la liste filtrée sous un filtre, sinon celui du dossier
    // choisi, sinon de toutes ; aucun avant le service.
    std::optional<qint64> compteDeLaColonne() const;

    // ---- Créer, renommer, l'icône ----
    // Une création à la fois (notes et dossiers) : vrai pendant l'une d'elles.
    bool creationEnCours() const { return creation_.has_value(); }
    enum class CreationNotes { note, dossier };
    // Crée une note dans ce dossier (ou à la racine), l'ouvre, puis relit et la montre dans la liste.
    QCoro::Task<> creerNote(std::optional<QString> dans, bool confirme);
    // La confirmation que le service demande, en attente de l'utilisateur.
    const std::optional<RangementAConfirmer>& rangementAConfirmer() const { return rangementAConfirmer_; }
    void rangementVu() { rangementAConfirmer_.reset(); }
    // Le titre du dialogue de renommage.
    const QString& nouveauTitre() const { return nouveauTitre_; }
    void poserNouveauTitre(QString t) { nouveauTitre_ = std::move(t); }
    QCoro::Task<> renommerLaNote(ResumeNote note);
    // Le renommage d'une note demandé (le dialogue s'ouvre sur son titre).
    void demanderLeRenommage(const ResumeNote& note);
    const std::optional<ResumeNote>& aRenommerNote() const { return aRenommerNote_; }
    void renommageVu() { aRenommerNote_.reset(); emit change(); }
    // L'icône changée ailleurs, repeinte dans la liste et les résultats de la recherche.
    void poserIcone(const std::optional<QString>& icone, const QString& id);

    // ---- Supprimer ----
    // Le dossier à supprimer, avec ce que dit sa confirmation (les notes vues de son sous-arbre).
    DossierASupprimer demandeDeSuppression(const DossierListe& dossier) const;
    // Le dossier dont la suppression attend d'être confirmée.
    const std::optional<DossierASupprimer>& aSupprimerDossier() const { return aSupprimerDossier_; }
    void poserASupprimerDossier(std::optional<DossierASupprimer> d) {
        aSupprimerDossier_ = std::move(d);
        emit change();
    }
    // La note disparaît tout de suite ; un refus la rend (et la rouvre quand elle l'était).
    QCoro::Task<> supprimer(ResumeNote note, bool descendance);
    // Le dossier et tout son sous-arbre ; un refus 409 redemande, notes comprises.
    QCoro::Task<> supprimer(DossierASupprimer dossier);
    // Les dossiers et chemins servis par une écriture.
    void poserLesDossiers(const std::optional<QList<DossierListe>>& dossiers,
                          const std::optional<QList<CheminDossier>>& chemins);

    // ---- Les dossiers : créer, renommer ----
    // Le dialogue « Nouveau dossier » ouvert (sous ce parent, ou à la racine) ; son champ vide.
    void ouvrirNouveauDossier(std::optional<QString> parent);
    bool nouveauDossier() const { return nouveauDossier_; }
    void fermerNouveauDossier() { nouveauDossier_ = false; emit change(); }
    const QString& nomDuDossier() const { return nomDuDossier_; }
    void poserNomDuDossier(QString n) { nomDuDossier_ = std::move(n); }
    // Crée le dossier, l'ouvre sous son parent, le choisit et y fait défiler la colonne.
    QCoro::Task<> creerDossier();
    const QString& nouveauNom() const { return nouveauNom_; }
    void poserNouveauNom(QString n) { nouveauNom_ = std::move(n); }
    QCoro::Task<> renommer(CheminDossier chemin);
    // Le renommage d'un dossier demandé par sa rangée : son nom dans le champ, son chemin retenu.
    void demanderLeRenommage(const DossierListe& dossier);
    const std::optional<CheminDossier>& aRenommer() const { return aRenommer_; }
    void renommageDuDossierVu() { aRenommer_.reset(); emit change(); }

    // ---- Déplacer ----
    // La charge glissée : "note:" ou "dossier:" et l'id ; rien pour un autre texte.
    struct Charge {
        QString genre;
        QString id;
        bool operator==(const Charge&) const = default;
    };
    static std::optional<Charge> lireLaCharge(const QString& texte);
    // Une charge déposée sur un dossier (absent : « Toutes les notes »). Un dossier
    // déposé sur lui-même ou dans son propre sous-arbre ne demande rien.
    QCoro::Task<> deposer(QString charge, std::optional<QString> dossier);
    // Range la note dans ce dossier (absent : hors de tout dossier) ; la liste suit.
    QCoro::Task<> deplacer(QString noteId, std::optional<QString> dossier);

    // ---- Les demandes venues d'ailleurs ----
    // Relit la liste, ouvre la note, puis l'amène dans la liste quand elle s'est ouverte.
    QCoro::Task<> ouvrirPuisReveler(QString id);
    // Une note demandée à la fenêtre principale : notée avant toute attente,
    // puis lue ; le bloc à montrer ne change pas.
    void servirLaNote(const QString& id);
    // Une note demandée par un lien ou une autre fenêtre, avec son bloc (ou aucun).
    void ouvrirLaNoteDemandee(const QString& id, std::optional<QString> bloc);
    // Les colonnes de cette largeur montrent-elles les dossiers ? Une note ouverte
    // leur prend leur place sous 1000 points.
    bool dossiersVisibles(std::optional<double> largeurDesColonnes) const;
    bool dossiersVisibles() const { return dossiersVisibles(largeurDesColonnes_); }
    static constexpr double largeurAvecDossiers = 1000;
    // Et la liste ? Une note ouverte dans une rangée qui ne tient pas la liste à
    // sa largeur la plus petite, la poignée et `largeurLisible` de note prend
    // toute la rangée ; la liste revient quand la note se ferme ou que la rangée s'élargit.
    bool listeVisible(std::optional<double> largeurDesColonnes) const;
    bool listeVisible() const { return listeVisible(largeurDesColonnes_); }
    static constexpr double largeurLisible = 300;

    // ---- Les mesures de la fenêtre ----
    // Le milieu de la poignée, celui du filet des dossiers, le bord gauche de la
    // bande d'outils de la barre : absents avant leur premier rapport.
    const std::optional<double>& bordDuFilet() const { return bordDuFilet_; }
    const std::optional<double>& bordDesDossiers() const { return bordDesDossiers_; }
    const std::optional<double>& origineDeLaBande() const { return origineDeLaBande_; }
    const std::optional<double>& largeurDesColonnes() const { return largeurDesColonnes_; }
    // Les rapports des sondes, en coordonnées de la fenêtre.
    void mesurerLaPoignee(const QRectF& r);
    void mesurerLeFiletDesDossiers(const QRectF& r);
    void mesurerLaBande(const QRectF& r);
    void mesurerLesColonnes(double largeur);
    // Une mesure nouvelle ne remplace l'ancienne qu'à plus d'un demi-point d'elle.
    static std::optional<double> mesureApres(std::optional<double> ancienne, double nouvelle);
    // La largeur de la partie des dossiers de la bande : filet − origine − 8, 0 au moins ; absente sans l'un des deux.
    std::optional<double> largeurDeLEnteteDesDossiers() const;
    static constexpr double ecartAuFilet = 8;
    // Une note quittée (un partage laissé, une note sortie d'un projet).
    void noteQuittee(const QString& id);
    // Le suivi de la liste : une lecture tout de suite, puis une toutes les
    // soixante secondes après la fin de la précédente, tant que `active` le dit.
    QCoro::Task<> suivreLaListe(std::function<bool()> active);
    static constexpr qint64 periodeDeRelecture = 60'000;

    // ---- L'arbre des dossiers ----
    const QSet<QString>& ouverts() const { return ouverts_; }
    // Les dossiers servis de la page montrée ; aucun avant la première page.
    QList<DossierListe> dossiers() const;
    QList<LigneNotes> lignes() const { return lignesParDossier(dossiers(), ouverts_); }
    // Les dossiers qui ont des sous-dossiers.
    QSet<QString> parents() const { return parentsServis(dossiers()); }
    void basculer(const QString& dossier);
    void ouvrirLesAncetres(const QString& dossier, const QList<DossierListe>& dossiers);
    // Choisit le dossier, ouvre ses ancêtres (maintenant ou dès qu'une page le
    // sert) et demande à la colonne de défiler vers lui.
    void montrerLeDossier(const QString& dossier);
    const std::optional<QString>& ancetresAOuvrir() const { return ancetresAOuvrir_; }
    const std::optional<QString>& dossierADefiler() const { return dossierADefiler_; }
    void dossierDefile() { dossierADefiler_.reset(); }

    // La colonne des dossiers : « Toutes les notes », puis trois rangées
    // d'attente avant la page, ou les dossiers (l'arbre, ou à plat sous une
    // recherche de dossiers), et « Aucun dossier à ce nom. » quand elle ne trouve rien.
    QList<RangeeDeDossiers> rangeesDeDossiers() const;
    const QString& filtreDossiers() const { return filtreDossiers_; }
    void poserFiltreDossiers(QString f);
    bool rechercheDossiersOuverte() const { return rechercheDossiersOuverte_; }
    void ouvrirLaRechercheDeDossiers();
    // Fermée, la recherche des dossiers s'efface : l'arbre revient entier.
    void fermerLaRechercheDeDossiers();

    // ---- La liste ----
    // Lit toute la liste, ou rejoint la lecture en vol ; rend la main quand
    // elle est finie (avec la lecture de plus demandée entre-temps).
    QCoro::Task<> charger();
    QCoro::Task<> chargerLaSuite();
    void choisirDossier(std::optional<QString> dossier, bool relire);
    void viderLaListe();
    void retenirLesComptes(const VueNotes& page);
    void verifierLeDossierChoisi();
    VueDeColonne colonne() const;
    // Change la page montrée tout de suite, puis relit ; rien sans page.
    void deduire(const std::function<void(VueNotes&)>& changement);
    // Une note que le service n'a plus : hors de tout ce que la liste montre.
    void enterrer(const QString& id);
    // Une note supprimée : le reste du programme l'apprend.
    void oublier(const QString& id);

signals:
    // L'état a changé : les vues se refont.
    void change();
    // La lecture en vol (et celle de plus demandée entre-temps) est finie.
    void relectureFinie();
    // Le clavier revient à la liste.
    void clavierALaListe();
    // La liste rend le clavier : la note ouverte le prend.
    void clavierALaNote();
    // Le champ du filtre, ouvert, prend le clavier.
    void champDeFiltreAFocaliser();
    // Le champ de la recherche des dossiers, ouvert, prend le clavier.
    void champDesDossiersAFocaliser();
    // Une mesure de la fenêtre a changé : la bande d'outils et les colonnes se replacent.
    void mesuresChangees();

private:
    static QCoro::Task<> apresLeRangement(QPointer<NotesView> moi, QString noteId, std::optional<QString> dossier,
                                          RangementRendu rendu);
    QCoro::Task<> relireTant(quint64 tache);
    QCoro::Task<> lireLaListe();
    QCoro::Task<VueNotes> relire(QList<RequeteDeRelecture> plan, std::optional<FiltreDeNotes> filtre,
                                 std::optional<QString> dossier);
    bool memeListeQue(const VueNotes& page, const std::optional<FiltreDeNotes>& filtre,
                      const std::optional<QString>& dossier) const;
    // Toute pose de la page passe ici : ce qu'on savait d'elle est oublié.
    void poserEtat(Chargement<VueNotes> etat);
    // Les sous-pages lues, sans les supprimées.
    QHash<QString, QList<ResumeNote>> sousPagesGardees() const;

    API* api_;
    Chargement<VueNotes> etat_ = Chargement<VueNotes>::enCours();
    quint64 version_ = 0;
    // Les ids des notes de la page, tenus d'une page suivante à l'autre.
    std::optional<QSet<QString>> idsLus_;
    // La dernière page suivante : l'état du numéro `depuis`, prolongé des notes à partir de `debut`.
    struct Prolongement {
        quint64 depuis = 0;
        qsizetype debut = 0;
    };
    std::optional<Prolongement> prolongement_;
    QString filtre_;
    std::optional<FiltreDeNotes> filtrePropriete_;
    QList<ResumeNote> correspondancesServeur_;
    QString qServeurRecherchee_;
    bool rechercheServeurComplete_ = false;
    QSet<QString> supprimees_;
    int numeroDeLecture_ = 0;
    bool relectureEnVol_ = false;
    bool relectureARefaire_ = false;
    // Les tâches de relecture pas encore finies (sous-pages comprises), par numéro.
    quint64 derniereTache_ = 0;
    QSet<quint64> tachesEnCours_;
    double largeurColonne_ = largeurMin;
    std::optional<double> largeurAuDepart_;
    std::optional<double> bordDuFilet_;
    std::optional<double> bordDesDossiers_;
    std::optional<double> origineDeLaBande_;
    std::optional<double> largeurDesColonnes_;
    // Sans note ouverte ni en route, vrai ; sinon, la rangée a-t-elle ce seuil (inconnue : oui) ?
    bool tientAvecLaNote(std::optional<double> largeurDesColonnes, double seuil) const;
    bool dossiersMasques_ = false;
    std::optional<QString> dossierChoisi_;
    bool listeEnCours_ = false;
    std::optional<ComptesDeNotes> comptes_;
    bool rechercheOuverte_ = false;
    QString filtreDossiers_;
    bool rechercheDossiersOuverte_ = false;
    std::optional<QString> ancetresAOuvrir_;
    std::optional<QString> dossierADefiler_;
    QSet<QString> ouverts_;
    bool suiteEnCours_ = false;
    std::optional<NoteDetail> ouverte_;
    std::optional<QString> ouvertureEnCours_;
    std::optional<QString> ouvertureParLaListe_;
    std::optional<DemandeDeCurseur> demandeDeCurseur_;
    std::optional<QString> noteAffichee_;
    std::optional<QString> blocAOuvrir_;
    std::optional<QString> titreAFocaliser_;
    std::optional<QString> aDefiler_;
    QSet<QString> notesDepliees_;
    QHash<QString, QList<ResumeNote>> sousPagesLues_;
    qint64 demandesDeCurseur_ = 0;
    std::optional<ResumeNote> aSupprimer_;
    std::optional<CreationNotes> creation_;
    std::optional<RangementAConfirmer> rangementAConfirmer_;
    QString nouveauTitre_;
    std::optional<ResumeNote> aRenommerNote_;
    std::optional<DossierASupprimer> aSupprimerDossier_;
    bool rechercheEnCours_ = false;
    bool rafraichissement_ = false;
    bool nouveauDossier_ = false;
    QString nomDuDossier_;
    std::optional<QString> parentDuDossier_;
    QString nouveauNom_;
    std::optional<CheminDossier> aRenommer_;
    Annulation::Remplacable rechercheServeur_{this};
};
