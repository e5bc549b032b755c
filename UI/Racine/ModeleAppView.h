#pragma once
// L'état de la vue principale une fois connecté, sans widget : la
// destination (par la navigation latérale), l'onglet de la disposition
// compacte, la barre latérale montrée ou cachée, le texte de recherche de la
// barre, les pièces reprises d'un partage et l'enregistrement interrompu
// proposé. Il mène les demandes venues de tout le programme, celles de la
// session, le démarrage de la vue et ses réactions au retour au premier plan.

#include "NavigationLaterale.h"

#include "Core/Apparence/PieceJointe.h"
#include "Core/Session/Session.h"
#include "Core/Modeles/VuesServies/VueCommunications.h"
#include "UI/Application/Enregistreur.h"
#include "UI/Cadres/Chrome.h"
#include "UI/Composants/Liaison.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <functional>
#include <optional>

class IntentionsMac;
class Session;

namespace Onglets {
Picto picto(Onglet o);
// L'onglet où se tient une destination de la barre latérale : celui de son
// écran racine (une discussion, celui des discussions ; un projet, celui des
// projets), « Plus » pour les autres.
Onglet de(const DestinationLaterale& d);
// La destination de l'écran racine d'un onglet ; aucune pour « Plus ».
std::optional<DestinationLaterale> racine(Onglet o);
}  // namespace Onglets

namespace Orphelins {
// Le texte du dialogue d'un enregistrement interrompu.
inline const QString titre = QStringLiteral("Un enregistrement a été interrompu");
QString description(const Enregistreur::EntreeJournal& entree);
// Celui d'enregistrements interrompus dont rien n'a pu être gardé (leurs titres).
QString rienDeGarde(const QStringList& titres);
}  // namespace Orphelins

class ModeleAppView final : public QObject {
    Q_OBJECT
public:
    // `ouvrirFenetre` ouvre une fenêtre d'une scène ("note") pour une valeur.
    using OuvrirFenetre = std::function<void(const QString& scene, const QString& valeur)>;
    ModeleAppView(Session& session, IntentionsMac& intentions, Defauts& defauts, OuvrirFenetre ouvrirFenetre,
                  QObject* parent = nullptr);

    NavigationLaterale& navigation() { return *navigation_; }
    const DestinationLaterale& destination() const { return navigation_->destination(); }
    Session* session() const { return session_; }

    // La classe de largeur : régulière, la disposition côte à côte ; sinon les
    // onglets. En passant d'une disposition à l'autre, on reste où l'on était :
    // l'onglet suit la destination, et la destination suit l'onglet quand un
    // autre a été choisi entre-temps.
    bool reguliere() const { return reguliere_; }
    void definirReguliere(bool reguliere);
    Onglet retenu() const { return retenu_; }
    bool barreVisible() const { return barreVisible_; }
    // Le bureau a montré ou caché la barre lui-même.
    void definirBarreVisible(bool visible);
    void basculerBarre();

    Liaison<QString>& rechercheLaterale() { return recherche_; }
    const QList<PieceJointe>& piecesPartagees() const { return pieces_; }
    Liaison<std::optional<Enregistreur::EntreeJournal>> journalOrphelin;
    // Des enregistrements interrompus dont rien n'a été gardé : le texte qui
    // le dit, montré une fois (leurs journaux sont déjà effacés).
    Liaison<std::optional<QString>> enregistrementsPerdus;

    // Les actions que la vue donne aux écrans.
    void ouvrirNote(const QString& id);
    void ouvrirDossierDeNotes(const QString& id);
    void allerA(const DestinationLaterale& d);
    void ouvrirFil(const FilAOuvrir& fil);
    void allerALOnglet(Onglet o);
    void ouvrirLaDestination(DestinationDeCommunication d);
    void reprendreLePartage();

    // La vue paraît : le démarrage, puis la lecture des communications.
    void demarrer();
    // La fenêtre devient active ou ne l'est plus.
    void phaseChangee(bool active);
    // L'application revient au premier plan.
    void applicationActivee();

    // Les trois gestes du dialogue de l'enregistrement interrompu (qui se ferme ensuite).
    void deposerLeJournal();
    void plusTard();
    void jeterLeJournal();

signals:
    void retenuChange();
    void reguliereChange();
    void barreVisibleChange();
    void piecesPartageesChangees();
    // L'espace a changé : la disposition se refait entière.
    void espaceChange();

private:
    void suivreLesIntentions();
    void suivreLaSession();
    void definirRetenu(Onglet o);
    void offrirUnOrphelin();
    void servirLesIntentionsEnAttente();

    QPointer<Session> session_;
    IntentionsMac& intentions_;
    OuvrirFenetre ouvrirFenetre_;
    NavigationLaterale* navigation_;
    Liaison<QString> recherche_;
    QList<PieceJointe> pieces_;
    // La destination ouverte pour le partage : ses pièces ne vont qu'à elle.
    std::optional<DestinationLaterale> destinationDuPartage_;
    Onglet retenu_ = Onglet::accueil;
    // L'onglet que la destination a donné au passage aux onglets.
    std::optional<Onglet> ongletDuPassage_;
    bool reguliere_ = true;
    bool barreVisible_ = true;
};
