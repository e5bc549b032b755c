#pragma once
// Le sommaire d'une note (ses titres et ses annexes), les barres du rail et la
// barre active ; les annexes d'une note.

#include "Core/Json/Json.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringView>

#include <optional>

struct NoteAnnexe {
    QString kind;
    qint64 chars = 0;
    const QString& id() const { return kind; }
    bool operator==(const NoteAnnexe&) const = default;
};
size_t qHash(const NoteAnnexe& a, size_t graine = 0);
QUOREL_JSON(NoteAnnexe, kind, chars)
QUOREL_JSON_EXTERNE(NoteAnnexe)

struct AnnexeNote {
    QString kind;
    qint64 chars = 0;
    qint64 offset = 0;
    QString texte;
    std::optional<bool> suite;
    std::optional<qint64> next;
};
QUOREL_JSON(AnnexeNote, kind, chars, offset, texte, suite, next)
QUOREL_JSON_EXTERNE(AnnexeNote)

struct EntreeSommaire {
    QString genre;
    qint64 niveau = 0;
    QString texte;
    qint64 rang = 0;
    QString kind;
    qint64 chars = 0;
    QString id() const { return genre == u"titre" ? u"t-"_qs + QString::number(rang) : u"a-"_qs + kind; }
    bool operator==(const EntreeSommaire&) const = default;
};

struct BarreSommaire {
    qint64 rang = 0;
    QString texte;
    qint64 profondeur = 0;
    qint64 id() const { return rang; }
    bool operator==(const BarreSommaire&) const = default;
};

QList<EntreeSommaire> sommaireDeNote(QStringView markdown, const QList<NoteAnnexe>& annexes);
QList<BarreSommaire> barresDuSommaire(const QList<EntreeSommaire>& entrees);
std::optional<qint64> barreActive(const QList<BarreSommaire>& barres, qint64 rangCourant);
