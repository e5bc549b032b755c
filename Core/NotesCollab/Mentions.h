#pragma once
// Les mentions d'un commentaire : "@" suivi du nom d'une personne. La mention
// en cours de frappe, la mention posée, les personnes à prévenir et le
// découpage d'un commentaire en morceaux simples et mentions. Positions et
// longueurs en unités UTF-16.

#include "Core/Modeles/NotesCollab/CommentairesVue.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

// Un morceau d'un commentaire prêt à montrer.
struct SegmentDeCommentaire {
    QString texte;
    bool mention = false;
    bool operator==(const SegmentDeCommentaire&) const = default;
};

namespace Mentions {

struct Mention {
    qint64 debut = 0;  // le "@"
    qint64 fin = 0;    // le curseur
    QString requete;
    bool operator==(const Mention&) const = default;
};

// La mention tapée juste avant le curseur : un "@" en début de texte ou après
// une espace, sans fin de ligne jusqu'au curseur.
std::optional<Mention> mention(const QString& texte, qint64 curseur);

}  // namespace Mentions

namespace CommentairesNote {

// La mention tapée à la fin du texte, sauf si elle ouvre une personne déjà choisie.
std::optional<Mentions::Mention> mentionEnCours(const QString& texte, const QList<MentionDeCommentaire>& choisies);
// Remplace la mention tapée par "@" + nom + une espace.
QString poserLaMention(const QString& texte, const Mentions::Mention& mention, const QString& nom);
// Les clés des personnes encore mentionnées dans le texte, dans l'ordre du choix, au plus 20.
QStringList mentionsAEnvoyer(const QString& texte, const QList<MentionDeCommentaire>& choisies);
QList<SegmentDeCommentaire> segments(const QString& texte, const QList<MentionDeCommentaire>& mentions);

inline constexpr qsizetype mentionsMax = 20;

}  // namespace CommentairesNote
