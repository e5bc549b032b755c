#pragma once
// L'état de l'écran d'accueil, sans widget : l'accueil servi, lu quand
// l'écran paraît puis toutes les 120 secondes tant qu'il reste montré (une
// seule lecture à la fois, une réponse d'un autre espace écartée), la
// recherche demandée d'ailleurs servie une fois par demande, et les gestes de
// navigation de l'écran, remis aux actions que l'hôte donne.

#include "Core/Annulation.h"
#include "Core/Agenda/Agenda.h"
#include "Core/Chargement.h"
#include "Core/Modeles/VuesServies/VueAccueil.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class Session;

// Un bouton d'une réunion de la section « À venir ».
struct BoutonDeReunion {
    enum class Tete { rien, pastille, rouet };
    enum class Geste { preparer, demarrer, rejoindre };
    QString titre;
    bool neutre = false;
    Tete tete = Tete::rien;
    Geste geste = Geste::demarrer;
    QString aide;
    bool actif = true;
    bool operator==(const BoutonDeReunion&) const = default;
};

namespace AideDesBoutons {
extern const QString preparer;
extern const QString demarrer;
extern const QString demarrerEtRejoindre;
}  // namespace AideDesBoutons

namespace Accueil {
// Les boutons d'un événement, dans l'ordre, d'après son geste, sa visio et le geste en cours.
QList<BoutonDeReunion> boutons(const EvenementDAccueil& evenement, const std::optional<QString>& demarrage);
}  // namespace Accueil

class AccueilModele final : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 periodeDeRelecture = 120'000;

    // Les lieux où les gestes de l'écran mènent.
    enum class Lieu { notes, discussions, connecteurs, plus };

    // Les actions de l'hôte ; une action vide est absente.
    struct Navigation {
        // La fenêtre principale en colonnes : une destination de la barre latérale.
        std::function<void(Lieu)> allerA;
        std::function<void(const QString&)> allerAuProjet;
        // La disposition compacte : un onglet.
        std::function<void(Lieu)> allerALOnglet;
        // Une conversation existante, ou une nouvelle quand l'id est vide.
        std::function<void(const QString&)> ouvrirFil;
        std::function<void(const QString&)> ouvrirNote;
        // « Nouvelle note » de la grande disposition : l'intention du programme, la fenêtre devant.
        std::function<void()> demanderNouvelleNote;
        // Une fenêtre de note de réunion qui enregistre dès son ouverture.
        std::function<void(const Agenda::Reunion&)> demanderEnregistrement;
        // L'ouvreur de liens (la visio).
        std::function<void(const QUrl&)> ouvrirURL;
    };

    explicit AccueilModele(Session& session, QObject* parent = nullptr);

    void definirNavigation(Navigation navigation) { navigation_ = std::move(navigation); }
    // Vrai dans la colonne de détail (grande disposition), faux en disposition compacte.
    void definirEnDetail(bool enDetail);
    bool enDetail() const { return enDetail_; }

    const Chargement<VueAccueil>& etat() const { return etat_; }
    bool lectureEnVol() const { return lectureEnVol_; }
    bool montre() const { return montre_; }

    // Une lecture ; rien quand une autre tourne.
    QCoro::Task<> lire();
    // « Réessayer » : le squelette, puis une lecture.
    QCoro::Task<> reessayer();
    // L'écran paraît : la recherche en attente est servie, puis la veille commence.
    void apparaitre();
    // L'écran s'en va : la veille s'arrête.
    void disparaitre();
    // La session finit : la veille s'arrête, la lecture en vol est abandonnée ;
    // rien ne repart avant qu'une session revienne.
    void finDeSession();
    // L'application redevient active : une lecture si l'écran est montré.
    void applicationActivee();

    // Ce que l'écran pousse sur sa propre pile (disposition compacte).
    const std::optional<QString>& discussionPoussee() const { return discussion_; }
    bool nouvellePoussee() const { return nouvelle_; }
    const std::optional<QString>& projetPousse() const { return projet_; }
    bool rechercheOuverte() const { return rechercheOuverte_; }
    // Un écran poussé a été refermé par l'utilisateur.
    void revenir();
    void ouvrirLaRecherche();
    void pousserNouvelleDiscussion();

    // ---- Le champ de l'accueil ----
    // Le texte tapé, un seul pour les deux formes du champ.
    const QString& saisie() const { return saisie_; }
    void definirSaisie(QString saisie);
    // Ce que montre le bout du champ flottant : envoyer le texte tapé, la
    // suggestion servie, ou rien.
    enum class Envoi { envoyer, suggestion, rien };
    Envoi envoiFlottant() const;
    std::optional<SuggestionDAccueil> suggestion() const;
    // Une nouvelle discussion qui enverra ce texte, rogné ; rien pour un texte blanc.
    bool engager(const QString& texte);

    // ---- Les réunions de l'agenda ----
    // La clé du geste en cours sur la route de la note (l'id de l'événement,
    // suivi de "#rejoindre" pour « Démarrer et rejoindre ») ; rien sinon.
    const std::optional<QString>& demarrage() const { return demarrage_; }
    // « Démarrer la note », « Démarrer et rejoindre » : l'enregistrement quand
    // la réunion servie se lit, sinon la note de l'événement.
    void demarrerLaNote(const EvenementDAccueil& evenement, const AgendaDAccueil& agenda, bool rejoindre);
    // « Préparer la note » : toujours la note de l'événement.
    void preparer(const EvenementDAccueil& evenement, const AgendaDAccueil& agenda);

    // ---- Les pages de l'agenda ----
    qint64 page() const { return page_; }
    bool pageEnVol() const { return pageEnVol_; }
    // Le bloc montré : la page lue hors d'aujourd'hui, sinon celui de l'accueil.
    AgendaDAccueil agendaAffiche(const VueAccueil& vue) const;
    std::optional<AgendaDAccueil> agendaAffiche() const;
    // Une autre page ; 0 revient à aujourd'hui. La dernière demandée l'emporte.
    void allerALaPage(qint64 page);
    void revenirAAujourdhui();
    // Le bloc rendu par un réglage de l'agenda enregistré depuis cette page.
    void poserLAgendaRegle(const AgendaDAccueil& agenda, qint64 page);

    // Les gestes de l'écran.
    void servirLaRecherche();
    void nouvelleDiscussion();
    void nouvelleNote();
    void nouvelleNoteAuTelephone();
    void ouvrirLaDiscussion(const QString& id);
    void ouvrirLeProjet(const QString& id);
    void ouvrirLaNote(const QString& id);
    void ouvrirLesNotes();
    void ouvrirLesDiscussions();
    void ouvrirLesConnecteurs();

signals:
    void etatChange();
    void pileChangee();
    // Le champ vidé (après un envoi) : il rend aussi le focus.
    void saisieVidee();
    void demarrageChange();
    // La page montrée, le bloc lu ou l'attente d'une page ont changé.
    void agendaChange();

private:
    QCoro::Task<> veiller(QObject* proprietaire);
    void ouvrirLaNoteDeLaReunion(const EvenementDAccueil& evenement, const AgendaDAccueil& agenda, QString cle,
                                 std::optional<QUrl> puis);
    QCoro::Task<> creerLaNoteDeLaReunion(QString titre, std::optional<Accueil::Rattachement> rattachement,
                                         std::optional<QUrl> puis);
    void definirDemarrage(std::optional<QString> cle);
    QCoro::Task<> lireLaPage(qint64 page, int jeton, int generation);
    void viderLaPile();

    QPointer<Session> session_;
    Navigation navigation_;
    bool enDetail_ = true;
    Chargement<VueAccueil> etat_ = Chargement<VueAccueil>::enCours();
    bool lectureEnVol_ = false;
    bool montre_ = false;
    Annulation::Remplacable veille_{this};
    // Le propriétaire de la lecture en vol : la fin de la session l'abandonne.
    Annulation::Remplacable lecture_{this};
    std::optional<QString> discussion_;
    bool nouvelle_ = false;
    std::optional<QString> projet_;
    bool rechercheOuverte_ = false;
    QString saisie_;
    std::optional<QString> demarrage_;
    qint64 page_ = 0;
    std::optional<AgendaDAccueil> pageLue_;
    bool pageEnVol_ = false;
    int demandeDePage_ = 0;
};
