#pragma once
// Ce qu'une carte d'action montre, tiré à chaque dessin de l'action servie et
// de la mémoire des cartes : titres, verbes, corps, passages, champs du
// message ; et la décision, qui part une seule fois à la fois.

#include "Core/ActionsDAgent/MemoireDesCartes.h"
#include "Core/Apparence/Picto.h"
#include "Core/Apparence/ThemeServi.h"
#include "Core/Modeles/Models/ActionEnAttente.h"

#include <QtCore/QUrl>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

struct LienDEdition {
    QString libelle;
    QString href;
    bool operator==(const LienDEdition&) const = default;
};

class LectureDeCarte {
public:
    LectureDeCarte(ActionEnAttente action, const MemoireDesCartes& memoire,
                   std::optional<QString> noteOuverte = std::nullopt, bool peutOuvrirNote = false);

    const ActionEnAttente& action() const { return action_; }
    const CarteDAction& carte() const { return carte_; }
    const QString& id() const { return action_.id; }
    bool enAttente() const { return action_.status == u"pending"; }
    bool enCours() const;

    const CorpsDeNote* corpsDeNote() const { return std::get_if<CorpsDeNote>(&carte_.corps); }
    const CorpsDeMessage* corpsDeMessage() const { return std::get_if<CorpsDeMessage>(&carte_.corps); }
    const QList<LigneDeCarte>* lignes() const { return std::get_if<QList<LigneDeCarte>>(&carte_.corps); }

    const CorpsDeNote* noteACocher() const;
    std::optional<SelectionDePassages> selection() const;
    std::optional<QString> objetCourant() const;
    std::optional<QString> texteCourant() const;
    QString titre() const;
    std::optional<QString> sousTitre() const;
    std::optional<LienDEdition> lienDEdition() const;
    QString libelleDeRefus() const;
    QString verbe(bool replie) const;
    bool peutAppliquer() const;
    std::optional<QString> noteAOuvrir() const;
    bool aUnCorps() const;
    bool aGaucheDuPied() const;
    Role couleurDeLEtat() const;
    // L'erreur montrée sous l'en-tête : seulement en attente ou en échec.
    std::optional<QString> erreurVisible() const;
    bool tourne() const { return action_.status == u"approved" || action_.status == u"executing"; }
    Picto pictogramme() const;
    static Picto pictogramme(std::optional<CategorieDAction> categorie);
    // Le fond du badge : (rôle, opacité).
    static std::pair<Role, double> fondDeCategorie(std::optional<CategorieDAction> categorie);

    // Les retouches d'une décision : rien pour un refus ; le « ne plus
    // demander » seulement sur une carte dépliée.
    RetouchesDApprobation retouches(bool approuve, bool depliee) const;
    // L'annonce d'un nouvel état, pour le lecteur d'écran.
    std::optional<QString> annonce(const QString& statut) const;

    // ---- Passages d'une note ----
    bool offreDesChoix() const { return noteACocher() != nullptr; }
    bool plusieursEnAttente() const;
    static bool selectionnable(const PassageDeCarte& p) { return p.genre != u"change"; }
    bool choisi(const PassageDeCarte& p) const;
    qint64 retenus() const;
    QList<PassageDeCarte> passagesMontres() const;
    // Le lien qui déplie les passages retenus en arrière.
    std::optional<QString> lienAfficherPlus() const;
    bool enTeteDeNote() const;
    bool toutSelectionnerVisible() const;
    bool toutSelectionnerActif() const;
    SelectionDePassages apresToutSelectionner() const;
    SelectionDePassages apresBascule(const PassageDeCarte& p) const;
    bool mentionVisible(const PassageDeCarte& p) const;
    static QString libelleDeCase(const PassageDeCarte& p);

    // ---- Message ----
    bool objetModifiable() const;
    bool texteModifiable() const;
    static constexpr qsizetype limiteDuTexte = 100000;
    // Le texte montré : la retouche tant que l'action attend, le servi ensuite.
    QString objetMontre() const;
    QString texteMontre() const;
    bool rangeeObjet() const;

private:
    ActionEnAttente action_;
    CarteDAction carte_;
    const MemoireDesCartes& memoire_;
    std::optional<QString> noteOuverte_;
    bool peutOuvrirNote_;
};

namespace DecisionDeCarte {
using Decider = std::function<QCoro::Task<>(bool approuve, RetouchesDApprobation retouches)>;
// Tranche une carte : rien quand une décision de cette action est déjà en vol ;
// sinon l'action passe en vol le temps de `decider`, quoi qu'il arrive. Rend
// vrai quand la décision part.
bool trancher(MemoireDesCartes& memoire, const LectureDeCarte& carte, bool approuve, bool depliee, Decider decider);
}  // namespace DecisionDeCarte

// Le dessin d'une ligne d'un passage, selon la forme de son bloc.
namespace DessinDeDiff {
enum class Genre { titre, puce, numero, caseACocher, citation, encadre, code, separateur, image, paragraphe };
Genre genre(const LigneDePassage& ligne);
double tailleDuTitre(qint64 niveau);
// Le décalage d'une ligne en retrait : 16 points par niveau, de 0 à 3.
double decalage(qint64 niveau);
QString numero(qint64 numero);
QString signe(bool retrait);
QString libelleDuSigne(bool retrait);
// Le texte de la ligne et les plages (début, fin exclue) des ajouts et des retraits.
struct TexteMarque {
    QString texte;
    QList<std::pair<qsizetype, qsizetype>> ajouts;
    QList<std::pair<qsizetype, qsizetype>> retraits;
};
TexteMarque texte(const LigneDePassage& ligne);
}  // namespace DessinDeDiff

namespace ResultatsDeTache {
QString phrase(const QString& nomDeTache);
// La page de la tâche sur le site du service ; vide sans base.
QUrl adresse(const QUrl& base, const QString& taskId);
}  // namespace ResultatsDeTache
