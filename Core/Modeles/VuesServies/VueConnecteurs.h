/*
 * Holds the connectors screen as plain value records: tabs, column titles, connector rows, an add
 * panel and a catalogue sorted into categories, next to a separate table of icon drawings looked
 * up by key. Each record declares its fields once with their defaults, then names them again in
 * the macro line that follows it. Rows, entries, tabs and categories expose a key through
 * identite(), while equality compares whole contents. The two lookups, ligne() and icone(), take
 * an optional key, so an optional field can be passed without a test first. The functions in
 * Connecteurs turn served text into a yes or no, a colour or a gesture.
 */
#pragma once
// Le catalogue des connecteurs tel que servi (l'écran des connecteurs et les
// dessins de leurs icônes), avec les petites règles de l'écran. Tout se lit
// tolérant : une valeur absente, nulle ou illisible prend son défaut ; un
// élément de liste (ou une valeur de table) qui n'est pas un objet vide la
// liste entière. Les comptes embarqués se lisent strictement : un champ
// obligatoire manquant les laisse absents.

#include "Core/Modeles/ServeursMcp/VueMesServeurs.h"
#include "Core/Modeles/VuesServies/CodecServi.h"
#include "Core/Modeles/VuesServies/VueComptes.h"

#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QSet>
#include <QtCore/QString>

#include <optional>

struct CibleDeConnecteur {
    // A target read without this value becomes "organisation": {"id": "x"} gives nature
    // "organisation" and id "x". A row with no target at all therefore still holds this nature,
    // with an empty id, so a filled nature does not prove that a target was served.
    QString nature = QStringLiteral("organisation");
    QString id;
    bool operator==(const CibleDeConnecteur&) const = default;
};
// Must agree with the defaulted equality: two equal targets have to give the same hash, or QSet
// and QHash lose elements. The hash may ignore a field that equality compares, never the reverse.
size_t qHash(const CibleDeConnecteur& c, size_t graine = 0);
QUOREL_SERVI(CibleDeConnecteur, SERVI_T(nature), SERVI_T(id))
QUOREL_JSON_EXTERNE(CibleDeConnecteur)

struct VueLigneDeConnecteur {
    struct Action {
        QString libelle;
        bool operator==(const Action&) const = default;
    };

    QString cle;
    QString nom;
    std::optional<QString> icone;
    QString initiale = QStringLiteral("·");
    QString origine;
    QString origineLibelle;
    std::optional<QString> detail;
    QString etat;
    QString etatLibelle;
    CibleDeConnecteur cible;
    // Optional, so that a row without an action stays distinct from a row whose action has an
    // empty libelle.
    std::optional<Action> action;
    std::optional<QString> information;

    // Returns a reference into this row, valid only as long as the row lives. Copy the string when
    // the row is a temporary, such as the one held by the result of VueConnecteurs::ligne().
    const QString& identite() const { return cle; }
    bool operator==(const VueLigneDeConnecteur&) const = default;
};
size_t qHash(const VueLigneDeConnecteur::Action& a, size_t graine = 0);
// Equality covers all twelve fields, not just cle: two rows with the same cle but a different etat
// are unequal and can both sit in one QSet.
size_t qHash(const VueLigneDeConnecteur& l, size_t graine = 0);
QUOREL_SERVI(VueLigneDeConnecteur::Action, SERVI_T(libelle))
QUOREL_JSON_EXTERNE(VueLigneDeConnecteur::Action)
void apresLecture(VueLigneDeConnecteur& l);
QUOREL_SERVI(VueLigneDeConnecteur, SERVI_T(cle), SERVI_T(nom), SERVI_T(icone), SERVI_T(initiale), SERVI_T(origine),
             SERVI_T(origineLibelle), SERVI_T(detail), SERVI_T(etat), SERVI_T(etatLibelle), SERVI_T(cible),
             SERVI_T(action), SERVI_T(information))
QUOREL_JSON_EXTERNE(VueLigneDeConnecteur)

struct VueEntreeDeCatalogue {
    QString cle;
    QString nom;
    QString description;
    std::optional<QString> icone;
    QString initiale = QStringLiteral("·");
    QString hote;
    QString adresse;
    // "ferme" is not one of the two states listed for etatsUtilisables(), so an entry served
    // without a state does not pass for a usable one.
    QString etat = QStringLiteral("ferme");
    std::optional<QString> etatLibelle;
    // Has the type that VueConnecteurs::ligne() expects, so it can be passed there as it is;
    // without a value, no row comes back.
    std::optional<QString> ligne;

    const QString& identite() const { return cle; }
    bool operator==(const VueEntreeDeCatalogue&) const = default;
};
size_t qHash(const VueEntreeDeCatalogue& e, size_t graine = 0);
void apresLecture(VueEntreeDeCatalogue& e);
QUOREL_SERVI(VueEntreeDeCatalogue, SERVI_T(cle), SERVI_T(nom), SERVI_T(description), SERVI_T(icone), SERVI_T(initiale),
             SERVI_T(hote), SERVI_T(adresse), SERVI_T(etat), SERVI_T(etatLibelle), SERVI_T(ligne))
QUOREL_JSON_EXTERNE(VueEntreeDeCatalogue)

struct VueConnecteurs {
    struct Onglet {
        QString code;
        QString libelle;
        const QString& identite() const { return code; }
        bool operator==(const Onglet&) const = default;
    };
    struct Colonnes {
        QString connecteur;
        QString type;
        QString statut;
        bool operator==(const Colonnes&) const = default;
    };
    struct Ajout {
        struct Personnalise {
            QString libelle;
            QString aide;
            bool operator==(const Personnalise&) const = default;
        };
        // Closed unless the service says otherwise: a missing or unreadable flag must not open the
        // add panel.
        bool ouvert = false;
        QString libelle;
        std::optional<QString> motif;
        Personnalise personnalise;
        bool operator==(const Ajout&) const = default;
    };
    struct Categorie {
        QString code;
        QString libelle;
        // One bad element costs this category all its entries: with three elements, the second
        // being the number 5, the list ends up empty instead of keeping two.
        QList<VueEntreeDeCatalogue> entrees;
        const QString& identite() const { return code; }
        bool operator==(const Categorie&) const = default;
    };
    struct Catalogue {
        QString presentation;
        QList<Categorie> categories;
        bool operator==(const Catalogue&) const = default;
    };

    QString titre;
    QString presentation;
    QList<Onglet> onglets;
    Colonnes colonnes;
    // Order matters when a key appears twice: ligne() gives the first match, so the second row
    // cannot be reached through it. The result is a copy, and changing it leaves this list
    // untouched.
    QList<VueLigneDeConnecteur> lignes;
    std::optional<QString> vide;
    Ajout ajout;
    Catalogue catalogue;
    std::optional<VueComptes> comptes;
    std::optional<VueMesServeurs> serveurs;

    // La première rangée de cette clé ; rien sans clé ou sans rangée.
    std::optional<VueLigneDeConnecteur> ligne(const std::optional<QString>& cle) const;
    // Compares the whole tree, embedded accounts and servers included. Each member type must keep
    // its own equality operator, otherwise this defaulted one is deleted and comparisons stop
    // compiling.
    bool operator==(const VueConnecteurs&) const = default;
};
QUOREL_SERVI(VueConnecteurs::Onglet, SERVI_T(code), SERVI_T(libelle))
QUOREL_JSON_EXTERNE(VueConnecteurs::Onglet)
QUOREL_SERVI(VueConnecteurs::Colonnes, SERVI_T(connecteur), SERVI_T(type), SERVI_T(statut))
QUOREL_JSON_EXTERNE(VueConnecteurs::Colonnes)
QUOREL_SERVI(VueConnecteurs::Ajout::Personnalise, SERVI_T(libelle), SERVI_T(aide))
QUOREL_JSON_EXTERNE(VueConnecteurs::Ajout::Personnalise)
QUOREL_SERVI(VueConnecteurs::Ajout, SERVI_T(ouvert), SERVI_T(libelle), SERVI_T(motif), SERVI_T(personnalise))
QUOREL_JSON_EXTERNE(VueConnecteurs::Ajout)
QUOREL_SERVI(VueConnecteurs::Categorie, SERVI_T(code), SERVI_T(libelle), SERVI_T(entrees))
QUOREL_JSON_EXTERNE(VueConnecteurs::Categorie)
QUOREL_SERVI(VueConnecteurs::Catalogue, SERVI_T(presentation), SERVI_T(categories))
QUOREL_JSON_EXTERNE(VueConnecteurs::Catalogue)
QUOREL_SERVI(VueConnecteurs, SERVI_T(titre), SERVI_T(presentation), SERVI_T(onglets), SERVI_T(colonnes),
             SERVI_T(lignes), SERVI_T(vide), SERVI_T(ajout), SERVI_T(catalogue), SERVI_T(comptes), SERVI_T(serveurs))
QUOREL_JSON_EXTERNE(VueConnecteurs)

struct IconesDeConnecteurs {
    struct Trace {
        QString couleur;
        QString d;
        bool operator==(const Trace&) const = default;
    };
    struct Icone {
        QList<Trace> traces;
        bool operator==(const Icone&) const = default;
    };

    // icone() needs a positive box. The default of 24 meets that, so a table served without a box
    // can still give its drawings, whereas 0 makes every key come back empty.
    double boite = 24;
    QString fond = QStringLiteral("#FFFFFF");
    // QMap keeps its keys sorted, so walking the drawings gives the same order whatever order they
    // were inserted in.
    QMap<QString, Icone> icones;

    // Le dessin de cette clé quand il peut servir : boîte positive, au moins un
    // tracé, aucun tracé vide.
    std::optional<Icone> icone(const std::optional<QString>& cle) const;
    bool operator==(const IconesDeConnecteurs&) const = default;
};
QUOREL_SERVI(IconesDeConnecteurs::Trace, SERVI_T(couleur), SERVI_T(d))
QUOREL_JSON_EXTERNE(IconesDeConnecteurs::Trace)
QUOREL_SERVI(IconesDeConnecteurs::Icone, SERVI_T(traces))
QUOREL_JSON_EXTERNE(IconesDeConnecteurs::Icone)
QUOREL_SERVI(IconesDeConnecteurs, SERVI_T(boite), SERVI_T(fond), SERVI_T(icones))
QUOREL_JSON_EXTERNE(IconesDeConnecteurs)

namespace Connecteurs {

enum class Geste { compte, serveur, aucun };

// A default Couleur is black, which is also what "#000000" means. Failure therefore has to be read
// from the empty optional of couleurServie(), never from the components.
struct Couleur {
    double rouge = 0;
    double vert = 0;
    double bleu = 0;
    bool operator==(const Couleur&) const = default;
};

// "connecte" et "disponible".
const QSet<QString>& etatsUtilisables();
bool estUtilisable(const QString& etat);
// "#" et six chiffres hexadécimaux exactement ; rien pour toute autre forme.
std::optional<Couleur> couleurServie(const QString& texte);
Geste gesteDeLaLigne(const VueLigneDeConnecteur& ligne);

}  // namespace Connecteurs
