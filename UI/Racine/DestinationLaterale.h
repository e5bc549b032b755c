#pragma once
// La destination de la fenêtre principale : dix-huit cas, dont trois portent
// un identifiant (un projet ou une conversation), et le genre qui nomme
// l'écran montré. Aussi : les rangées de la barre latérale qui y mènent.

#include "Core/Apparence/Picto.h"

#include <QtCore/QHashFunctions>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

struct DestinationLaterale {
    enum class Cas {
        accueil,
        nouvelleConversation,
        nouvelleConversationDans,
        conversation,
        projets,
        projet,
        discussions,
        recherche,
        documents,
        anonymiser,
        notes,
        recettes,
        fichiers,
        academie,
        connecteurs,
        reglages,
        usage,
        profil,
    };
    Cas cas = Cas::accueil;
    QString id;  // les trois cas à identifiant seulement

    static DestinationLaterale de(Cas c) { return {c, {}}; }
    static DestinationLaterale nouvelleConversationDans(QString projet) {
        return {Cas::nouvelleConversationDans, std::move(projet)};
    }
    static DestinationLaterale conversation(QString id) { return {Cas::conversation, std::move(id)}; }
    static DestinationLaterale projet(QString id) { return {Cas::projet, std::move(id)}; }

    static bool porteUnId(Cas c);
    // Le texte qui nomme l'écran ("accueil", "nouvelle-conversation"…).
    QString genre() const;
    bool est(Cas c) const { return cas == c; }

    // Même cas et, pour les trois cas à identifiant, même identifiant.
    friend bool operator==(const DestinationLaterale& a, const DestinationLaterale& b) {
        return a.cas == b.cas && (!porteUnId(a.cas) || a.id == b.id);
    }
};

// Le numéro du cas, puis l'identifiant des cas qui en portent un.
size_t qHash(const DestinationLaterale& d, size_t graine = 0);

namespace Destinations {
const QList<DestinationLaterale::Cas>& tousLesCas();
}  // namespace Destinations

// Les rangées de navigation de la barre latérale, dans l'ordre de leurs groupes.
struct RangeeLaterale {
    enum class Groupe { destinations, plus, pied };
    QString libelle;
    Picto picto;
    DestinationLaterale::Cas cible;
    Groupe groupe;

    // La rangée est en évidence pour cette destination ("Rechercher" l'est aussi pour les documents).
    bool active(const DestinationLaterale& d) const;
};

namespace RangeesLaterales {
const QList<RangeeLaterale>& toutes();
QList<RangeeLaterale> du(RangeeLaterale::Groupe groupe);
// Le libellé de la rangée qui mène à ce cas, s'il y en a une.
std::optional<QString> libelle(DestinationLaterale::Cas c);
// Le groupe « Plus » se montre déplié : ouvert par l'utilisateur, ou la destination est l'une de ses rangées.
bool plusDeplie(bool plusOuvert, const DestinationLaterale& d);
// Le titre de l'écran d'une destination, en attendant son propre écran.
QString titre(const DestinationLaterale& d);
}  // namespace RangeesLaterales
