#pragma once
// La carte d'une action proposée par l'assistant : titre, verbe, avertissement
// et un corps (passages d'une note, message à envoyer ou simples lignes).
// Tout se lit avec des replis : seule une carte qui n'est pas un objet échoue.

#include "Core/Json/Json.h"

#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>

#include <limits>
#include <optional>
#include <variant>

enum class CategorieDAction { note, noteAjout, message, agenda, fichiers, base, connecteur };

namespace CategoriesDAction {
// La catégorie de ce texte, ou nullopt pour un texte inconnu.
std::optional<CategorieDAction> depuis(const QString& brut);
QString valeurBrute(CategorieDAction c);
// Toutes, dans l'ordre de leur déclaration.
const QList<CategorieDAction>& toutes();
}  // namespace CategoriesDAction

struct FormeDeBloc {
    QString type = QStringLiteral("paragraphe");
    qint64 niveau = 0;
    qint64 numero = 0;
    bool coche = false;
    QString variante;
    QString couleur;
    bool operator==(const FormeDeBloc&) const = default;
};

struct SegmentDeTexte {
    enum class Genre { egal, ajout, retrait };
    Genre genre = Genre::egal;
    QString texte;
    bool operator==(const SegmentDeTexte&) const = default;
};

struct LigneDePassage {
    FormeDeBloc forme;
    QList<SegmentDeTexte> segments;
    bool operator==(const LigneDePassage&) const = default;
};

struct PassageDeCarte {
    qint64 operation = 0;
    QString genre = QStringLiteral("modifie");
    std::optional<QString> bloc;
    std::optional<QString> lieu;
    std::optional<FormeDeBloc> formeAvant;
    std::optional<QString> changementDeForme;
    bool cocheParDefaut = true;
    std::optional<QString> remarque;
    QList<LigneDePassage> avant;
    QList<LigneDePassage> apres;
    std::optional<QString> suite;
    std::optional<QString> message;

    qint64 id() const { return operation; }
    bool operator==(const PassageDeCarte&) const = default;
};

struct CorpsDeNote {
    QString noteId;
    QString titre;
    QList<PassageDeCarte> passages;
    qint64 visibles = std::numeric_limits<qint64>::max();
    std::optional<QString> afficherPlus;
    QString mentionExclu;
    bool operator==(const CorpsDeNote&) const = default;
};

struct PersonneDeMessage {
    QString adresse;
    std::optional<QString> nom;
    QString initiales;
    bool operator==(const PersonneDeMessage&) const = default;
};

struct CorpsDeMessage {
    std::optional<QString> depuis;
    QList<PersonneDeMessage> a;
    QList<PersonneDeMessage> cc;
    QList<PersonneDeMessage> cci;
    std::optional<QString> aRepris;
    QString objet;
    std::optional<QString> objetRepris;
    QString texte;
    bool objetModifiable = false;
    bool texteModifiable = false;
    bool operator==(const CorpsDeMessage&) const = default;
};

struct LigneDeCarte {
    QString libelle;
    QString valeur;
    bool operator==(const LigneDeCarte&) const = default;
};

// Le corps : une note, un message, ou des lignes.
using CorpsDeCarte = std::variant<CorpsDeNote, CorpsDeMessage, QList<LigneDeCarte>>;

struct CarteDAction {
    std::optional<CategorieDAction> categorie;
    QString titre;
    std::optional<QString> sousTitre;
    QString verbe = QStringLiteral("Appliquer");
    QString verbeCourt = QStringLiteral("Appliquer");
    bool destructif = false;
    std::optional<QString> avertissement;
    std::optional<QString> pied;
    std::optional<QString> nePlusDemander;
    CorpsDeCarte corps = QList<LigneDeCarte>{};

    // La carte simple d'une action que le service n'a pas décrite.
    static CarteDAction depuisResume(const QString& titre, const QList<QPair<QString, QString>>& details);
    bool operator==(const CarteDAction&) const = default;
};

// Lue seulement : le client n'écrit jamais de carte.
template <>
struct Json::Codec<CarteDAction> {
    static void decoder(const Valeur& v, CarteDAction& x);
};
