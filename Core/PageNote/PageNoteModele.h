#pragma once
// L'état d'une page de note, sans écran : la note montrée (`detail`) et son
// titre, l'ouverture, le passage à une autre note, la relecture et le départ,
// autour du bail d'écriture et du transport de la collaboration que la page
// tient. Avant de rendre le bail d'une note, la page attend que l'éditeur l'ait
// vidée (15 s au plus) ; un résultat attendu ne s'applique qu'à la note qui
// l'a demandé.

#include "Core/Editeur/TransportCollab.h"
#include "Core/Modeles/Notes/NoteDetail.h"
#include "Core/Modeles/NotesCollab/AccesDeNote.h"
#include "Core/Modeles/Recherche/ResultatsRecherche.h"
#include "Core/PageNote/OngletsDeNote.h"

#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class API;
class BailNote;

// Une demande de curseur de l'hôte : la note visée et un numéro croissant.
struct DemandeDeCurseur {
    QString note;
    qint64 numero = 0;
};

// Le panneau déplié au-dessus du dock : la transcription en direct ou l'assistant.
enum class PanneauDeNote { transcription, assistant };

// Le dernier panneau montré sur chaque note, pour tout le processus ; la
// session le vide quand elle oublie le contexte connecté.
namespace PanneauxDeNote {
QHash<QString, PanneauDeNote>& parNote();
std::optional<PanneauDeNote> lire(const QString& note);
// Absent : l'entrée part.
void ecrire(const QString& note, std::optional<PanneauDeNote> panneau);
// Se joint à ce que la session oublie à la déconnexion (sans retirer ce qui y était déjà).
void oublierAvecLaSession();
}  // namespace PanneauxDeNote

// Ce que la discussion posée à côté de la note reçoit de la page.
struct PorteDeLaNote {
    QString noteId;
    std::optional<QString> jeton;
    // Vide les modifications en attente de la note.
    std::function<QCoro::Task<bool>()> purger;
    std::function<void(const NoteDetail&)> integrer;
    std::function<QCoro::Task<>()> synchroniser;
    std::function<void(const QString& bloc)> allerAuBloc;
    bool peutAjouter = false;
};

// Les raccourcis de la page, selon son état : présents, et actifs.
struct RaccourcisDeLaPage {
    // Ctrl+1… : un par onglet.
    int onglets = 1;
    // Ctrl+P (pause ou reprise) et Ctrl+. (arrêt) : la page enregistre sa note.
    bool pauseEtArret = false;
    // Ctrl+R : présent quand la page n'enregistre pas sa note.
    bool demarrer = false;
    bool demarrerActif = false;
    // Ctrl+G, Ctrl+Maj+G et Échap pour la recherche : onglet des notes, recherche ouverte.
    bool recherche = false;
    // Échap ferme le panneau (hors recherche).
    bool fermerPanneau = false;
    // Échap quitte le mode lecture (sans recherche ni panneau à fermer).
    bool quitterLecture = false;
    bool operator==(const RaccourcisDeLaPage&) const = default;
};

// Les actions que la page offre aux commandes du menu (présentes ou non).
struct ActionsDeLaPage {
    bool imprimer = false;
    bool rechercher = false;
    bool assistant = false;
    bool transcription = false;
    bool operator==(const ActionsDeLaPage&) const = default;
};

class PageNoteModele final : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 delaiDePurge = 15000;
    // Le libellé d'un bail cédé à une fenêtre de note.
    static inline const QString libelleDeFenetre = QStringLiteral("une fenêtre de cet ordinateur");

    // Le bail et le transport restent à l'appelant ; ils doivent survivre au modèle.
    PageNoteModele(NoteDetail note, bool enFenetre, BailNote* bail, TransportCollab* transport, API* api,
                   QObject* parent = nullptr);

    const NoteDetail& detail() const { return detail_; }
    const QString& titre() const { return titre_; }
    bool enFenetre() const { return enFenetre_; }
    qint64 rangCourant() const { return rangCourant_; }
    bool modeLecture() const { return modeLecture_; }
    bool alerteOuverte() const { return alerteOuverte_; }
    bool titreFocalise() const { return titreFocalise_; }
    // Chaque curseur demandé au corps l'incrémente ; l'éditeur le place (au début si demandé).
    qint64 curseurCorps() const { return curseurCorps_; }
    bool curseurAuDebut() const { return curseurAuDebut_; }
    // Tab dans le titre : le champ perd le focus, le curseur va au début du corps.
    void demanderLeCurseurAuDebut() {
        titreFocalise_ = false;
        curseurAuDebut_ = true;
        ++curseurCorps_;
        // La page sert la demande sans attendre un autre changement.
        emit etatChange();
    }

    void definirTitre(const QString& titre);
    void definirTitreFocalise(bool focalise) { titreFocalise_ = focalise; }
    void definirRangCourant(qint64 rang) { rangCourant_ = rang; }
    // Le mode lecture ferme la recherche.
    void definirModeLecture(bool lecture);
    void definirAlerteOuverte(bool ouverte) { alerteOuverte_ = ouverte; }

    // Vrai quand une fenêtre de note montre cette note (les notes ouvertes en fenêtre).
    std::function<bool(const QString&)> ouverteEnFenetre;
    // Après chaque note adoptée par un passage ("quorel.rapport…" et les onglets sont à l'hôte).
    std::function<void()> surPassage;

    // La purge de l'éditeur montré, attendue avant d'enregistrer le titre.
    PurgeEditeur purge;
    // Le rechargement de l'hôte.
    std::function<QCoro::Task<>()> recharger;

    // À chaque apparition : la mémoire du dernier écran, puis le bail, puis
    // l'enregistrement demandé d'emblée (`demarrer`), enfin le curseur.
    QCoro::Task<> ouvrir(std::function<QCoro::Task<>()> demarrer = {});
    // L'hôte donne une note d'un autre id.
    QCoro::Task<> changerDeNote(NoteDetail note);
    // L'hôte donne un autre titre pour la même note.
    void titreDonne(const QString& id, const QString& titre);
    void poserDetail(NoteDetail note);
    // Adopte la réponse d'une attente lancée pour `id`, tant que la page le montre encore.
    bool adopterPour(const QString& id, NoteDetail reponse);
    // Une version restaurée par l'historique : adoptée, un pouls bientôt, puis l'hôte relit.
    void poserRestauration(NoteDetail note);
    // Relit la note montrée ; un échec ne change rien.
    QCoro::Task<> relire();
    // Enregistre le titre du champ, sans blanc autour, quand il est non vide et nouveau.
    QCoro::Task<> enregistrerTitre();
    // Un titre venu d'ailleurs, adopté seulement quand rien d'ici ne s'y oppose.
    void adopterLeTitre(const std::optional<QString>& nouveau);
    // Relance la transcription du serveur de la note montrée.
    QCoro::Task<> relancerTranscription();
    // Prend le bail de la note montrée, ou le cède à sa fenêtre.
    QCoro::Task<> reglerLeVerrou();
    // La colonne, quand la note est aussi dans une fenêtre de ce programme : elle la lui laisse.
    bool cedeeAUneFenetre() const;
    // Une demande de curseur : absente quand son numéro est déjà servi, sinon vrai
    // quand le curseur va au corps de la note montrée (écriture permise, hors lecture).
    std::optional<bool> servirDemandeDeCurseur(const DemandeDeCurseur& demande);
    // Le départ : le bail est rendu après la purge, sauf s'il a été repris
    // entre-temps ; `apres` est appelé une fois tout fini.
    void quitter(std::function<void()> apres = {});

    // La purge du transport, qui compte pour un échec après `ms` millisecondes.
    static QCoro::Task<bool> purgerAuPlus(QPointer<TransportCollab> transport, qint64 ms);

    // ---- Contenu, panneaux, recherche et raccourcis ----

    // La note enregistrée ici (l'enregistreur) ; absente : aucune.
    std::function<std::optional<QString>()> noteEnregistree;
    // Les paramètres de l'hôte lus au passage et à l'ouverture.
    bool focaliserTitre = false;
    bool curseurALOuverture = false;

    // Le lecteur a ce droit : aucun accès publié, propriétaire, ou le droit donné.
    bool autorise(bool DroitsDAcces::*droit) const;
    // La page enregistre la note qu'elle montre.
    bool ceNoteEnregistree() const;
    bool avecOnglets() const;

    OngletNote onglet() const { return onglet_; }
    void choisirOnglet(OngletNote onglet);
    // Ouvrir la synthèse dès que la note en a une.
    bool ouvrirLaSyntheseQuandPrete = false;

    const std::optional<PanneauDeNote>& panneau() const { return panneau_; }
    // Pose le panneau (absent : aucun) et le retient pour la note.
    void poserPanneau(std::optional<PanneauDeNote> panneau);
    // La transcription peut se déplier.
    bool peutDeplier() const;
    void basculerTranscription();
    void basculerAssistant();

    // La recherche dans la note.
    bool rechercheOuverte() const { return rechercheOuverte_; }
    const QString& requeteRecherche() const { return requeteRecherche_; }
    const std::optional<DemandeRecherche>& demandeRecherche() const { return demandeRecherche_; }
    const std::optional<std::pair<int, int>>& resultatRecherche() const { return resultatRecherche_; }
    void ouvrirRecherche();
    // Chaque changement du texte cherche de nouveau depuis le résultat courant.
    void changerRequete(const QString& requete);
    void chercher(const QString& sens);
    void fermerRecherche();
    void recevoirResultat(int total, int courant);
    QString compteurRecherche() const;
    // Les flèches de la recherche : un résultat au moins.
    bool flechesActives() const { return resultatRecherche_ && resultatRecherche_->first > 0; }

    RaccourcisDeLaPage raccourcis() const;
    ActionsDeLaPage actions() const;
    // Échap : la recherche d'abord, puis le panneau ; faux quand rien ne l'a pris.
    bool echap();

    // Le curseur au bout du corps, sauf quand le titre doit avoir le focus ou sans écriture.
    void placerLeCurseur();
    // Le curseur au bout du corps, le titre ouvert à la saisie ou non (un clic
    // dans l'éditeur hors de sa page) ; rien sans écriture.
    void allerAuCorps();
    // Le bloc que la discussion ou un panneau demande de montrer (il s'efface une fois servi).
    std::optional<QString> blocDemande;
    void allerAuBlocDuFil(const QString& bloc);
    // Ce que nomme la clé d'une présence : le titre, la synthèse ou un bloc.
    void allerAuBlocTenu(const QString& cle);
    // Chaque demande de remonter en haut de la page l'incrémente.
    qint64 versLeHaut() const { return versLeHaut_; }

    // La porte donnée à la discussion posée à côté de la note.
    PorteDeLaNote porte();

    // La hauteur la plus petite du contenu, jamais négative.
    static double hauteurDuPanneau(double visible, double tete, double dock);
    // Le haut du rail du sommaire dans la page ; absent avant la mesure ou sous un corps trop court.
    static std::optional<double> hautDuRail(double hautDuCorps, double basDuCorps, bool mesure);

signals:
    void detailChange();
    void titreChange();
    // Onglet, panneau, recherche, curseur ou bloc demandé.
    void etatChange();
    // Le titre enregistré ou adopté de la note montrée, avant le rechargement de l'hôte.
    void titreRetenu(const QString& titre);

private:
    static QString titreDe(const NoteDetail& note);
    void retitrer(const QString& titre, const QString& ancien);
    NoteDetail detail_;
    QString titre_;
    bool enFenetre_;
    QPointer<BailNote> bail_;
    // Le bail rendu par un autre lieu pendant que la prise de la fenêtre attendait sa réponse.
    bool renduPendantLaPrise_ = false;
    QPointer<TransportCollab> transport_;
    QPointer<API> api_;
    qint64 rangCourant_ = -1;
    bool modeLecture_ = false;
    bool alerteOuverte_ = false;
    bool titreFocalise_ = false;
    qint64 curseurCorps_ = 0;
    bool curseurAuDebut_ = false;
    qint64 curseurDemandeServi_ = 0;
    // Chaque passage prend un numéro : un passage dépassé par un autre s'arrête.
    quint64 passages_ = 0;
    void suivreLesOnglets();
    OngletNote onglet_ = OngletNote::notes;
    std::optional<PanneauDeNote> panneau_;
    bool rechercheOuverte_ = false;
    QString requeteRecherche_;
    std::optional<DemandeRecherche> demandeRecherche_;
    std::optional<std::pair<int, int>> resultatRecherche_;
    qint64 versLeHaut_ = 0;
};
