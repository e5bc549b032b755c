#pragma once
// L'en-tête d'une page de note, sans écran : ce que montrent le haut de la
// page (bandeaux, icône, titre, ligne des métadonnées, carte de la réunion,
// propriétés) et les changements qu'on y fait (titre, icône, dossier,
// réunion, noms des locuteurs). Il travaille sur la note de `PageNoteModele`
// ; chaque attente prend l'id de la note avant de commencer et n'applique
// son résultat que si la page montre encore cette note.

#include "Core/Apparence/ElementMenu.h"
#include "Core/Editeur/RangementDeNote.h"
#include "Core/Modeles/Notes/NoteDetail.h"
#include "Core/Modeles/Notes/VueNotes.h"
#include "Core/NoteBarre/DatesDeNote.h"
#include "Core/NoteBarre/DureeDeReunion.h"
#include "Core/NotesCollab/PoulsCollab.h"

#include <QtCore/QDateTime>
#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class API;
class BailNote;
class PageNoteModele;
class ProprietesDeNoteModele;
class TransportCollabServi;

class EnteteNoteModele final : public QObject {
    Q_OBJECT
public:
    static inline const QString cleTitre = QStringLiteral("@titre");
    static inline const QString sansTitre = QStringLiteral("Sans titre");
    static inline const QString reglageCarte = QStringLiteral("quorel.notes.carteReunion");
    static inline const QString aucunDossier = QStringLiteral("Aucun dossier : créez-en un depuis la liste des notes.");
    // Un geste dans le titre reste vivant de 0 à 59 999 ms.
    static constexpr qint64 dureeDUnGesteMs = 60000;

    // La page, le bail et le client restent à l'appelant. Le transport servi
    // (absent hors collaboration) dit qui tient le titre.
    EnteteNoteModele(PageNoteModele* page, BailNote* bail, TransportCollabServi* transport, API* api,
                     QObject* parent = nullptr);

    PageNoteModele* page() const;
    BailNote* bail() const;
    TransportCollabServi* transport() const;

    // ---- Le haut de la page ----
    // Les conditions qui donnent leur place aux bandeaux.
    bool avecBandeauDAcces() const;
    bool avecBandeauDeProjet() const;
    bool avecBandeauVerrou() const;
    // Le bandeau du verrou offre « afficher » : la note est cédée à sa fenêtre, bail exclusif.
    bool verrouOuvreLaFenetre() const;
    bool avecCarteReunion() const;
    bool carteRepliee() const;
    void basculerCarte();
    // Écrire les propriétés : le bail le permet, et l'accès (inconnu, propriétaire ou droit).
    bool peutEcrireProprietes() const;
    // Une note rendue par le bloc des propriétés.
    void proprietesRendues(NoteDetail note);
    // Le bloc des propriétés, posé sur la note que montre la page (son éditeur ouvert s'y garde).
    ProprietesDeNoteModele* proprietes();
    API* api() const;
    // Une réunion rattachée par le choix des réunions, pour la note `id`.
    void reunionRattachee(const QString& id, NoteDetail note);
    bool menuPropriete = false;

    // ---- L'en-tête ----
    std::optional<QString> icone() const;
    bool peutEcrire() const;
    // Le champ du titre : désactivé sans écriture, ou quand un autre client tient le titre.
    bool titreActif() const;
    // Le libellé de la réservation du titre par un autre client (bail collaboratif).
    std::optional<QString> titreReservePar() const;
    // « En cours de modification par/sur … », ou vide.
    QString aideDuTitre() const;
    // La personne qui tient le titre ailleurs (bail collaboratif), et le nom de sa pastille.
    std::optional<PersonneDeNote> titreTenuPar() const;
    QString nomDeLaPastille() const;
    // `titre` rogné, ou « Sans titre ».
    QString titreAffichable() const;
    QList<NoteBarre::MorceauDeMeta> meta(const QDateTime& maintenant) const;

    // Le texte tapé dans le champ : vrai quand il portait une fin de ligne (les
    // morceaux joints d'une espace) et que le champ doit rendre le focus.
    bool texteTape(const QString& texte);
    // Le champ prend ou perd le focus ; le perdre enregistre le titre.
    void focusDuTitre(bool focalise);
    QCoro::Task<> enregistrerTitre();
    void adopterLeTitre(const std::optional<QString>& nouveau);

    // ---- Les gestes dans le titre et la déclaration ----
    SuiviDeGestes gestes;
    qint64 jalonDuTitre() const { return jalon_; }
    void leverLeJalon();
    void noterUnGesteDansLeTitre();
    bool gesteVivant(qint64 maintenantMs) const;
    std::optional<QString> titreADeclarer() const;

    // Tab : le curseur va au début du corps (l'onglet des notes d'abord).
    void descendreDansLeCorps();

    // ---- Icône, dossier, réunion, locuteurs ----
    QCoro::Task<> changerIcone(std::optional<QString> icone);
    void poserIcone(const std::optional<QString>& icone);

    // Les dossiers du menu de la pastille, remplis par la page.
    QList<CheminDossier> dossiers;
    QString etiquetteDuDossier() const;
    QString libelleDuDossier() const;
    ElementsMenu elementsDuDossier();
    QCoro::Task<> ranger(std::optional<QString> dossier);
    const std::optional<RangementAConfirmer>& rangementAConfirmer() const { return rangementAConfirmer_; }
    void oublierLeRangement();

    QCoro::Task<> detacherReunion();
    std::optional<QString> locuteurARenommer;
    QString nouveauNom;
    void demanderRenommage(const QString& nom);
    QCoro::Task<> renommerLocuteur(QString ancien, QString nouveau);

    // ---- Ce que l'hôte branche ----
    // Vrai quand l'enregistreur enregistre cette note ; son titre suit alors.
    std::function<bool(const QString&)> ceNoteEnregistree;
    // Le compte tenu pour vrai de la réunion de la note, d'après celui que sert
    // le service (une séance déposée d'ici pas encore comptée s'y ajoute) ;
    // sans lui, le servi.
    std::function<NoteBarre::CompteDeReunion(const QString&, const NoteBarre::CompteDeReunion&)> compteConnu;
    std::function<void(const QString&)> titreEnregistre;
    // Ouvre la fenêtre de la note (groupe "note").
    std::function<void(const QString&)> ouvrirFenetre;

signals:
    void jalonChange();
    // Le champ du titre doit rendre le focus.
    void rendreLeFocus();
    // Le curseur descend dans le corps : la page passe à l'onglet des notes.
    void descente();
    void rangementChange();
    void renommageChange();
    void carteChange();

private:
    void toucher(const QString& id);
    // Adopte `note` si la page montre encore `id`, puis attend le rechargement.
    QCoro::Task<> adopterEtRecharger(QString id, NoteDetail note);
    bool collaboratif() const;

    QPointer<PageNoteModele> page_;
    QPointer<BailNote> bail_;
    QPointer<TransportCollabServi> transport_;
    QPointer<API> api_;
    qint64 jalon_ = 0;
    std::optional<RangementAConfirmer> rangementAConfirmer_;
    ProprietesDeNoteModele* proprietes_ = nullptr;
};
