/*
 * Nests plain value types from small text tests up to whole applications: ReglesDeLecture holds
 * ReglesApplication entries, which are built from node tests, tile conditions and name
 * extractions. Each struct is followed by a QUOREL_JSON list of the same field names, so a field
 * lives in two places that must change together. Comparison goes member by member down to Texte,
 * so two documents that differ only in precomposed or decomposed accents compare equal. Optional
 * fields keep "absent" apart from "empty list", and depths stay raw until profondeurLue bounds
 * them.
 */
#pragma once
// Le document des règles de lecture : pour chaque sorte de fenêtre d'appel,
// comment y reconnaître les fenêtres, les tuiles, les noms et les marques.
// Lecture stricte : une valeur du mauvais genre, à toute profondeur, refuse
// tout le document.

#include "LecteurCommun/Texte.h"

#include <QtCore/QList>

#include <cstdint>
#include <optional>
#include <vector>

namespace Lecteur {

using Textes = QList<Texte>;

// The words listed below are the ones champDepuis accepts, compared exactly: "titre" gives titre,
// "Titre" gives nothing.
enum class ChampDeNoeud { description, valeur, titre };
QUOREL_JSON_NOMS(ChampDeNoeud, {ChampDeNoeud::description, "description"}, {ChampDeNoeud::valeur, "valeur"},
                 {ChampDeNoeud::titre, "titre"})
std::optional<ChampDeNoeud> champDepuis(const QString& texte);

// niveauDepuis and texteDe walk the same list in opposite directions, so a level added here
// without its word there would come out of texteDe as a null QString.
enum class NiveauDAcces { aucun, beta, mesure };
QUOREL_JSON_NOMS(NiveauDAcces, {NiveauDAcces::aucun, "aucun"}, {NiveauDAcces::beta, "beta"},
                 {NiveauDAcces::mesure, "mesure"})
std::optional<NiveauDAcces> niveauDepuis(const QString& texte);
QString texteDe(NiveauDAcces n);

// A default object has none of the four lists set, which is a different value from one holding
// four empty lists.
struct TestDeTexte {
    std::optional<Textes> contient;
    std::optional<Textes> commence;
    std::optional<Textes> finit;
    std::optional<Textes> egale;
    bool operator==(const TestDeTexte&) const = default;
};
QUOREL_JSON(TestDeTexte, contient, commence, finit, egale)

struct TestDeTexteDansChamps {
    // Unlike the lists after it, this one has no absent state; it can only be empty.
    QList<ChampDeNoeud> dans;
    std::optional<Textes> contient;
    std::optional<Textes> commence;
    std::optional<Textes> finit;
    std::optional<Textes> egale;
    bool operator==(const TestDeTexteDansChamps&) const = default;
};
QUOREL_JSON(TestDeTexteDansChamps, dans, contient, commence, finit, egale)

struct TestDeNoeud {
    std::optional<Textes> role;
    std::optional<Textes> sousRole;
    std::optional<Textes> classe;
    std::optional<TestDeTexte> identifiant;
    std::optional<TestDeTexteDansChamps> texte;
    // std::vector accepts an element type that is still incomplete, which lets a test contain
    // further tests; a plain std::optional<TestDeNoeud> would not compile here.
    std::optional<std::vector<TestDeNoeud>> un;
    std::optional<std::vector<TestDeNoeud>> non;
    bool operator==(const TestDeNoeud&) const = default;
};
QUOREL_JSON(TestDeNoeud, role, sousRole, classe, identifiant, texte, un, non)
QUOREL_JSON_EXTERNE(TestDeNoeud)

struct ConditionDeTuile {
    std::optional<TestDeNoeud> ici;
    std::optional<TestDeNoeud> descendant;
    // Kept as given: a document that says 50 still holds 50 and compares as 50, and profondeurLue
    // is what turns it into 20.
    std::optional<std::int64_t> profondeur;
    // Conditions nest through these three vectors, while ici, descendant, parent and frere hold a
    // node test directly, since that type is complete by now.
    std::optional<std::vector<ConditionDeTuile>> tous;
    std::optional<std::vector<ConditionDeTuile>> un;
    std::optional<std::vector<ConditionDeTuile>> non;
    std::optional<TestDeNoeud> parent;
    std::optional<TestDeNoeud> frere;
    bool operator==(const ConditionDeTuile&) const = default;
};
QUOREL_JSON(ConditionDeTuile, ici, descendant, profondeur, tous, un, non, parent, frere)
QUOREL_JSON_EXTERNE(ConditionDeTuile)

struct ExtractionDeNom {
    std::optional<TestDeNoeud> descendant;
    std::optional<std::int64_t> profondeur;
    // Starts at description; the other fields of an extraction start absent.
    ChampDeNoeud champ = ChampDeNoeud::description;
    std::optional<Textes> apres;
    std::optional<Textes> avant;
    std::optional<Textes> retirer;
    std::optional<Texte> separateur;
    bool operator==(const ExtractionDeNom&) const = default;
};
QUOREL_JSON(ExtractionDeNom, descendant, profondeur, champ, apres, avant, retirer, separateur)

struct AnnonceDeParole {
    TestDeNoeud noeud;
    QList<ChampDeNoeud> dans;
    Textes apres;
    std::optional<Texte> separateurDeNoms;
    bool operator==(const AnnonceDeParole&) const = default;
};
QUOREL_JSON(AnnonceDeParole, noeud, dans, apres, separateurDeNoms)

struct RegimeDeVue {
    Texte cle;
    ConditionDeTuile si;
    bool operator==(const RegimeDeVue&) const = default;
};
QUOREL_JSON(RegimeDeVue, cle, si)

struct SoiParListe {
    TestDeNoeud liste;
    TestDeNoeud ligne;
    std::optional<std::int64_t> profondeur;
    QList<ChampDeNoeud> dans;
    Textes marqueurs;
    bool operator==(const SoiParListe&) const = default;
};
QUOREL_JSON(SoiParListe, liste, ligne, profondeur, dans, marqueurs)

struct TitreDeReunion {
    std::optional<TestDeNoeud> si;
    QList<ExtractionDeNom> extraction;
    std::optional<Textes> ecarter;
    std::optional<Textes> formes;
    bool operator==(const TitreDeReunion&) const = default;
};
QUOREL_JSON(TitreDeReunion, si, extraction, ecarter, formes)

struct ReglesApplication {
    Texte cle;
    Textes verifie;
    std::optional<Textes> beta;
    // Has no absent state, so a delay left unset and a delay of 0 look the same here.
    std::int64_t retardMs = 0;
    std::optional<TestDeNoeud> fenetres;
    std::optional<QList<TestDeNoeud>> exclure;
    // tuiles and nom are at least empty lists, whereas exclure, annonces and regimes can also be
    // absent; code that walks those must test the optional first.
    QList<TestDeNoeud> tuiles;
    QList<ExtractionDeNom> nom;
    std::optional<ConditionDeTuile> parle;
    std::optional<ConditionDeTuile> soi;
    std::optional<QList<AnnonceDeParole>> annonces;
    std::optional<QList<RegimeDeVue>> regimes;
    std::optional<TestDeNoeud> commandes;
    std::optional<ConditionDeTuile> vedette;
    std::optional<SoiParListe> soiParListe;
    std::optional<TitreDeReunion> titre;
    bool operator==(const ReglesApplication&) const = default;
};
QUOREL_JSON(ReglesApplication, cle, verifie, beta, retardMs, fenetres, exclure, tuiles, nom, parle, soi, annonces,
            regimes, commandes, vedette, soiParListe, titre)
QUOREL_JSON_EXTERNE(ReglesApplication)

struct ReglesDeLecture {
    // A default-built object carries version 0 until a value is assigned or decoded.
    std::int64_t version = 0;
    Texte edition;
    QList<ReglesApplication> applications;
    bool operator==(const ReglesDeLecture&) const = default;
};
QUOREL_JSON(ReglesDeLecture, version, edition, applications)
QUOREL_JSON_EXTERNE(ReglesDeLecture)

// Une profondeur des règles telle que le moteur la lit : absente, 8 ; au-delà
// de 20, 20 ; sous 1, rien (0).
int profondeurLue(const std::optional<std::int64_t>& p);

}  // namespace Lecteur
