#pragma once
// Les recettes servies pour une ancre : le catalogue par sections, la rangée
// proposée par situation, le menu du choix rapide de chaque moment, et le corps
// du choix rapide. Lecture indulgente : chaque clé a son défaut, et une
// collection dont un élément est illisible est remplacée entière par le sien.

#include "Core/Json/Json.h"

#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

struct RecetteVue {
    QString id;
    QString libelle;
    QString description;
    QStringList moments;
    QString origine;
    bool perso = false;
    bool ecrit = false;
    bool modifiable = false;
    std::optional<QString> lien;
    bool aEcrire = false;
    bool copiable = false;
    std::optional<QString> copieDe;
    QStringList rapidePour;
    bool operator==(const RecetteVue&) const = default;
};
size_t qHash(const RecetteVue& r, size_t graine = 0);
template <>
struct Json::Codec<RecetteVue> {
    static void decoder(const Valeur& v, RecetteVue& x);
};

struct SectionDeRecettes {
    QString cle;
    QString titre;
    QList<RecetteVue> recettes;
    bool operator==(const SectionDeRecettes&) const = default;
};
size_t qHash(const SectionDeRecettes& s, size_t graine = 0);
template <>
struct Json::Codec<SectionDeRecettes> {
    static void decoder(const Valeur& v, SectionDeRecettes& x);
};

struct SyntheseDesRecettes {
    QString titre;
    QString texte;
    QString bouton;
    bool personnalisee = false;
    bool operator==(const SyntheseDesRecettes&) const = default;
};
template <>
struct Json::Codec<SyntheseDesRecettes> {
    static void decoder(const Valeur& v, SyntheseDesRecettes& x);
};

struct VueRecettes {
    QList<SectionDeRecettes> sections;
    QMap<QString, std::optional<RecetteVue>> parSituation;
    QMap<QString, QList<RecetteVue>> rangee;
    std::optional<QString> situation;
    QMap<QString, QList<RecetteVue>> choix;
    QMap<QString, QString> choisies;
    QMap<QString, QString> titresDuChoix;
    QString explication;
    std::optional<SyntheseDesRecettes> synthese;

    // La rangée d'une situation ; vide sans clé ou pour une clé inconnue.
    QList<RecetteVue> rangeePour(const std::optional<QString>& situation) const;
    // Toutes les recettes du catalogue, section par section.
    QList<RecetteVue> toutes() const;
    // Le titre du menu d'un moment ; absent quand il manque ou qu'il est vide.
    std::optional<QString> titreDuChoix(const QString& moment) const;
    // Les titres des menus dont cette recette est le choix rapide.
    QStringList mentionsDuChoix(const RecetteVue& recette) const;
    // La vue des sélecteurs : les sections sans les recettes `aEcrire`, et sans
    // les sections restées vides.
    VueRecettes pourChoisir() const;

    bool operator==(const VueRecettes&) const = default;
};
template <>
struct Json::Codec<VueRecettes> {
    static void decoder(const Valeur& v, VueRecettes& x);
};

// Le corps du choix rapide : "recette" est toujours écrite, null sans recette.
struct CorpsDuChoixRapide {
    QString moment;
    std::optional<QString> recette;
};
template <>
struct Json::Codec<CorpsDuChoixRapide> {
    static void encoder(Valeur& v, const CorpsDuChoixRapide& x);
};
