#pragma once
// Les communications servies (bannière, fenêtre modale, carte), leurs tuiles et
// leurs boutons, et ce qu'un bouton fait. Leur lecture n'échoue jamais : une
// clé absente, nulle ou d'un autre type prend sa valeur par défaut.

#include "Core/Json/Json.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QUrl>

#include <array>
#include <optional>
#include <variant>

struct TuileDeCommunication {
    QString valeur;
    QString legende;
    bool operator==(const TuileDeCommunication&) const = default;
};

struct BoutonDeCommunication {
    qint64 rang = 0;
    QString libelle;
    QString style = QStringLiteral("principal");
    QString type;   // "lien", "page" ou "fonction"
    QString cible;  // une adresse https, ou le texte d'une destination
    bool operator==(const BoutonDeCommunication&) const = default;
};

struct CommunicationServie {
    QString id;
    QString forme;
    QString genre = QStringLiteral("nouveaute");
    QString etiquette;
    QString titre;
    QString message;
    QList<TuileDeCommunication> tuiles;  // deux tuiles à valeur, ou aucune
    QStringList emplacements;            // vide dès qu'un élément n'est pas un texte
    QList<BoutonDeCommunication> boutons;
    std::optional<QString> reporter;  // jamais vide

    // Montrable : un identifiant, un titre et un message.
    bool lisible() const;

    bool operator==(const CommunicationServie&) const = default;
};

struct VueCommunications {
    std::optional<CommunicationServie> banniere;  // chaque place n'a qu'une communication lisible
    std::optional<CommunicationServie> modale;
    std::optional<CommunicationServie> carte;
    qint64 prochaineLectureS = 600;

    // La même vue sans la communication de cet identifiant, à toutes ses places.
    VueCommunications sans(const QString& id) const;

    bool operator==(const VueCommunications&) const = default;
};

template <>
struct Json::Codec<TuileDeCommunication> {
    static void decoder(const Valeur& v, TuileDeCommunication& x);
};
template <>
struct Json::Codec<BoutonDeCommunication> {
    static void decoder(const Valeur& v, BoutonDeCommunication& x);
};
template <>
struct Json::Codec<CommunicationServie> {
    static void decoder(const Valeur& v, CommunicationServie& x);
};
template <>
struct Json::Codec<VueCommunications> {
    static void decoder(const Valeur& v, VueCommunications& x);
};

// Les destinations de l'application qu'un bouton peut demander.
enum class DestinationDeCommunication {
    reglages,
    notes,
    projets,
    recherche,
    connecteurs,
    nouvelleDiscussion,
    nouvelleNote,
};

// Ouvrir une destination, ou une adresse https dans le navigateur.
using ActionDeCommunication = std::variant<DestinationDeCommunication, QUrl>;

namespace Communications {

inline constexpr std::array<DestinationDeCommunication, 7> destinations{
    DestinationDeCommunication::reglages,     DestinationDeCommunication::notes,
    DestinationDeCommunication::projets,      DestinationDeCommunication::recherche,
    DestinationDeCommunication::connecteurs,  DestinationDeCommunication::nouvelleDiscussion,
    DestinationDeCommunication::nouvelleNote,
};

// Le texte d'une destination ("nouvelle_note"…), et la destination d'un texte (exact).
QString brut(DestinationDeCommunication d);
std::optional<DestinationDeCommunication> destination(const QString& brut);

// Ce que fait un bouton, quand l'application sait le faire.
std::optional<ActionDeCommunication> action(const BoutonDeCommunication& bouton);

// Les boutons à montrer, dans l'ordre servi : un libellé et une action connue.
QList<BoutonDeCommunication> boutonsConnus(const CommunicationServie& communication);

// Le chemin de lecture des communications de l'assistant, au niveau 1.
QString cheminDeLecture();

}  // namespace Communications
