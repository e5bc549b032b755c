#pragma once
// Les commentaires d'une note tels que le service les sert : fils, messages,
// auteurs et mentions, compteurs, phrases ; les personnes que l'on peut
// mentionner ; les préférences des notes du compte.
//
// Toute clé absente ou nulle prend son défaut ; un mauvais type, n'importe où,
// fait échouer toute la réponse (les listes se lisent entières).

#include "Core/Json/Json.h"
#include "Core/Modeles/Notes/PersonneDeNote.h"

#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>

#include <optional>

struct MentionDeCommentaire {
    QString cle;
    QString nom;
    bool operator==(const MentionDeCommentaire&) const = default;
};

struct MessageDeCommentaire {
    QString id;
    AuteurDeCommentaire auteur;
    QString texte;
    bool supprime = false;
    bool modifie = false;
    QString date;
    QList<MentionDeCommentaire> mentions;
    bool nonLu = false;
    bool peutModifier = false;
    bool peutSupprimer = false;
    bool operator==(const MessageDeCommentaire&) const = default;
};

struct FilDeCommentaires {
    QString id;
    QString bloc;
    QString ancre = QStringLiteral("note");  // "presente", "disparue" ou "note"
    std::optional<QString> extrait;          // vide : absent
    bool resolu = false;
    std::optional<QString> resoluPhrase;  // vide : absente
    QString cree;
    QList<MessageDeCommentaire> messages;
    bool peutResoudre = false;
    bool peutRepondre = false;
    bool operator==(const FilDeCommentaires&) const = default;
};

struct PhrasesDeCommentaires {
    QString titre;
    QString vide;
    QString blocSupprime;
    QString noteEntiere;
    QString supprime;
    QString modifie;
    QString resolus;
    QString resoudre;
    QString rouvrir;
    QString commenter;
    QString repondre;
    std::optional<QString> lectureSeule;  // vide : absente
    QString blocSansIdentifiant;
    bool operator==(const PhrasesDeCommentaires&) const = default;
};

struct CommentairesVue {
    QList<FilDeCommentaires> fils;
    QMap<QString, qint64> compteurs;
    qint64 ouverts = 0;
    qint64 nonLus = 0;
    bool peutCommenter = false;
    bool emails = true;
    PhrasesDeCommentaires phrases;
    bool operator==(const CommentairesVue&) const = default;

    // Les fils ouverts, ou les résolus, dans l'ordre servi.
    QList<FilDeCommentaires> ouvertsServis() const;
    QList<FilDeCommentaires> resolusServis() const;
    // Les fils ancrés sur ce bloc, ouverts et résolus, dans l'ordre servi.
    QList<FilDeCommentaires> filsDu(const QString& bloc) const;
};

struct PreferencesDeNotes {
    bool emailsDeCommentaires = true;
    QString libelle;
    QString description;
    bool operator==(const PreferencesDeNotes&) const = default;
};

struct PersonneMentionnable {
    QString cle;
    QString nom;
    QString initiales;
    qint64 couleur = 0;
    std::optional<QString> image;  // vide : absente
    bool operator==(const PersonneMentionnable&) const = default;
};

struct PersonnesMentionnables {
    QList<PersonneMentionnable> personnes;
    bool operator==(const PersonnesMentionnables&) const = default;
};

// Hachés sur tous leurs champs.
size_t qHash(const MentionDeCommentaire& m, size_t graine = 0);
size_t qHash(const MessageDeCommentaire& m, size_t graine = 0);
size_t qHash(const FilDeCommentaires& f, size_t graine = 0);
size_t qHash(const PhrasesDeCommentaires& p, size_t graine = 0);
size_t qHash(const PersonneMentionnable& p, size_t graine = 0);

#define QUOREL_DECODEUR_(T)                         \
    template <>                                     \
    struct Json::Codec<T> {                         \
        static void decoder(const Valeur& v, T& x); \
    };
QUOREL_DECODEUR_(MentionDeCommentaire)
QUOREL_DECODEUR_(MessageDeCommentaire)
QUOREL_DECODEUR_(FilDeCommentaires)
QUOREL_DECODEUR_(PhrasesDeCommentaires)
QUOREL_DECODEUR_(CommentairesVue)
QUOREL_DECODEUR_(PreferencesDeNotes)
QUOREL_DECODEUR_(PersonneMentionnable)
QUOREL_DECODEUR_(PersonnesMentionnables)
#undef QUOREL_DECODEUR_
