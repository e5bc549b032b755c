#pragma once
// Un bloc typé du Markdown d'une note, sa nature, les marques en ligne et
// les styles d'encadré.

#include "Core/Json/Json.h"

#include <QtCore/QHashFunctions>
#include <QtCore/QString>
#include <QtCore/QStringView>
#include <QtCore/QUuid>

#include <optional>

enum class NatureBloc {
    paragraphe,
    titre1,
    titre2,
    titre3,
    puce,
    numero,
    aCocher,
    citation,
    encadre,
    code,
    separateur,
    image,
    fichier,
    souspage,
    tableau,
    depliable,
    brut,
};
QUOREL_JSON_NOMS(NatureBloc, {NatureBloc::paragraphe, "paragraphe"}, {NatureBloc::titre1, "titre1"},
                 {NatureBloc::titre2, "titre2"}, {NatureBloc::titre3, "titre3"}, {NatureBloc::puce, "puce"},
                 {NatureBloc::numero, "numero"}, {NatureBloc::aCocher, "case"}, {NatureBloc::citation, "citation"},
                 {NatureBloc::encadre, "encadre"}, {NatureBloc::code, "code"}, {NatureBloc::separateur, "separateur"},
                 {NatureBloc::image, "image"}, {NatureBloc::fichier, "fichier"}, {NatureBloc::souspage, "souspage"},
                 {NatureBloc::tableau, "tableau"}, {NatureBloc::depliable, "depliable"}, {NatureBloc::brut, "brut"})

// Puce, numéro ou case à cocher.
inline bool estListe(NatureBloc n) {
    return n == NatureBloc::puce || n == NatureBloc::numero || n == NatureBloc::aCocher;
}

enum class MarqueEnLigne { gras, italique, code };
QUOREL_JSON_NOMS(MarqueEnLigne, {MarqueEnLigne::gras, "gras"}, {MarqueEnLigne::italique, "italique"},
                 {MarqueEnLigne::code, "code"})

// Une identité en mémoire, tirée au hasard.
QUuid nouvelleIdentite();

// Les petits champs d'abord, serrés : une note de 1 Mio en porte des dizaines de milliers.
struct BlocNote {
    QUuid id = nouvelleIdentite();
    NatureBloc nature = NatureBloc::paragraphe;
    bool coche = false;
    bool sansEntete = false;
    qint64 indent = 0;
    qint64 depart = 0;
    qint64 profondeur = 0;
    QString texte;
    QString langue;
    QString cible;
    QString couleur;
    QString identifiant;
    QString variante;
    QString legende;
    bool operator==(const BlocNote&) const = default;
};
Q_DECLARE_TYPEINFO(BlocNote, Q_RELOCATABLE_TYPE);
size_t qHash(const BlocNote& b, size_t graine = 0);

// Toutes les clés sont facultatives au décodage (leur défaut sinon) et toutes
// écrites à l'encodage ; l'identité n'est jamais écrite ni lue.
template <>
struct Json::Codec<BlocNote> {
    static void encoder(Valeur& v, const BlocNote& x);
    static void decoder(const Valeur& v, BlocNote& x);
};

struct Encadre {
    QString type;
    QString libelle;
    QString icone;
    QString teinte;
    bool operator==(const Encadre&) const = default;
};

// Le style d'un type d'encadré (alias résolus ; "NOTE" par défaut).
Encadre encadre(QStringView type);
// Le type écrit d'un marqueur d'encadré "[!TYPE]", tel qu'écrit.
std::optional<QString> typeDEncadre(QStringView ligne);
