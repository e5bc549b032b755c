#pragma once
// La navigation de la disposition côte à côte, sans widget : la destination
// choisie, celle que montre la colonne de détail (un tour de boucle plus
// tard), la génération du détail, et ce que fait chaque changement de
// destination (miette des rapports, mémoire du dernier écran, pile vidée,
// génération montée, volet de projet fermé).

#include "DestinationLaterale.h"

#include <QtCore/QObject>
#include <QtCore/QString>

#include <optional>

class Defauts;
class Session;
struct FilAOuvrir;

// Le dossier de notes demandé et pas encore montré (fil principal seulement) :
// l'écran des notes le prend et l'efface.
namespace DossierDemande {
std::optional<QString>& enAttente();
inline const QString notification = QStringLiteral("quorel.ouvrirDossierDeNotes");
}  // namespace DossierDemande

class NavigationLaterale final : public QObject {
    Q_OBJECT
public:
    // `session` : facultative (les demandes de nouvelle conversation la font tirer).
    explicit NavigationLaterale(Session* session, Defauts& defauts, QObject* parent = nullptr);

    const DestinationLaterale& destination() const { return destination_; }
    const DestinationLaterale& destinationAffichee() const { return affichee_; }
    int generationDetail() const { return generation_; }

    // La destination change (rien si c'est déjà elle).
    void allerA(const DestinationLaterale& d);
    void ouvrirFil(const FilAOuvrir& fil);
    // Va aux notes et leur demande ce dossier, notifié au tour suivant.
    void ouvrirDossierDeNotes(const QString& id);
    // Une nouvelle conversation, refaite à chaque demande même quand on y est déjà.
    void nouvelleConversation();
    // La disposition côte à côte se montre : la destination s'affiche aussitôt,
    // miette et mémoire écrites, sans toucher à la pile ni à la génération.
    void montrer();
    // Changement d'espace : retour à l'accueil.
    void revenirALAccueil();
    // Hors de la disposition côte à côte, une destination se retient sans
    // rien de ce qu'un changement fait ; y revenir la montre.
    void definirCoteACote(bool coteACote);
    bool coteACote() const { return coteACote_; }

signals:
    void destinationChangee();
    void destinationAfficheeChangee();
    void generationDetailChangee(int generation);
    // La pile de la colonne de détail se vide.
    void pileAVider();
    // Le volet de projet se ferme.
    void voletAFermer();

private:
    void noter(const DestinationLaterale& d);
    Session* session_;
    Defauts& defauts_;
    DestinationLaterale destination_;
    DestinationLaterale affichee_;
    int generation_ = 0;
    bool coteACote_ = true;
};
