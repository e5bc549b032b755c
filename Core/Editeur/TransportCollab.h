#pragma once
// Ce que l'éditeur d'une note attend du transport de la collaboration et de
// la page qui l'entoure : le transport (pouls, purge des opérations, états
// d'écriture de la page), la purge partagée avec la page, et les notes
// touchées pendant cette exécution.

#include "Core/Modeles/Notes/NoteDetail.h"
#include "Core/NotesCollab/PoulsCollab.h"

#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class API;
class BailNote;
class PageCollab;

class TransportCollab : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Demande à la page d'envoyer ses opérations en attente : vrai quand elle
    // l'a confirmé (ou qu'il n'y a rien), faux sans confirmation en 15 s.
    virtual QCoro::Task<bool> purger() = 0;
    // Un pouls 0,3 s plus tard, à la place d'un pouls en attente.
    virtual void battreBientot() = 0;
    // Se rattache au bail et au client, et lance les pouls.
    virtual void brancher(BailNote* bail, API* api) = 0;

    // Arrête les pouls périodiques et le pouls différé.
    virtual void arreter() {}

    // Ce que le coordinateur de la page lui transmet.
    virtual void reserver(const QString& note, const QList<BlocDeclare>& blocs, const std::optional<QString>& depuis) {
        Q_UNUSED(note)
        Q_UNUSED(blocs)
        Q_UNUSED(depuis)
    }
    virtual void envoyer(const QString& note, qint64 seq, const QByteArray& operations, PageCollab* par) {
        Q_UNUSED(note)
        Q_UNUSED(seq)
        Q_UNUSED(operations)
        Q_UNUSED(par)
    }
    virtual void conflit(qint64 nombre, qint64 copies) {
        Q_UNUSED(nombre)
        Q_UNUSED(copies)
    }
    // Rend à chaque `purger()` en attente la réponse de la page.
    virtual void terminerLesPurges(bool ok) { Q_UNUSED(ok) }
    // La page du transport, que le coordinateur pose et retire.
    virtual PageCollab* page() const { return nullptr; }
    virtual void poserPage(PageCollab* page) { Q_UNUSED(page) }

    // Chaque état d'écriture rapporté par la page, avec sa note.
    std::function<void(EtatNote, std::optional<QString>)> surEtatEcriture;
};

// La doublure : compte ce qu'on lui demande et répond ce qu'on lui dit.
class TransportCollabDouble final : public TransportCollab {
    Q_OBJECT
public:
    using TransportCollab::TransportCollab;
    QCoro::Task<bool> purger() override {
        ++purges;
        co_return reponseDePurge;
    }
    void battreBientot() override { ++battements; }
    void brancher(BailNote* b, API* a) override {
        bail = b;
        api = a;
    }

    bool reponseDePurge = true;
    int purges = 0;
    int battements = 0;
    BailNote* bail = nullptr;
    API* api = nullptr;
};

// La purge de l'éditeur montré, que la page attend avant d'imprimer,
// d'exporter ou d'enregistrer un titre ; absente : rien à vider.
struct PurgeEditeur {
    std::function<QCoro::Task<>()> purger;
};

// Les notes ouvertes en fenêtre : celles que cette exécution a modifiées.
class NotesEnFenetre final {
public:
    static NotesEnFenetre& partage();
    QSet<QString> touchees;
};
