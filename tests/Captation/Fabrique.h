/*
 * Builds the observations that the rule tests need: devices, processes and a whole machine, each
 * written in one expression. Proc and Machine fill a plain structure through chained calls that
 * return the object itself, then convert implicitly to that structure, so they can be passed where
 * it is expected. Fields not set here keep their defaults.
 */
#pragma once
// De quoi écrire vite une observation de la machine et un contexte dans les
// tests des règles.

#include "Core/Captation/Regles.h"

#include <QtCore/QString>

#include <initializer_list>
#include <ostream>

namespace Captation {

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

inline CleApplication cle(const char* texte) {
    return CleApplication(QString::fromUtf8(texte));
}

inline Appareil micro(const QString& uid, TransportAudio transport = TransportAudio::usb) {
    Appareil a;
    a.uid = uid;
    a.nom = QStringLiteral("Micro ") + uid;
    a.canauxEntree = 1;
    a.transport = transport;
    a.terminalEntree = TerminalAudio::micro;
    return a;
}

inline Appareil sortie(const QString& uid, TerminalAudio terminal = TerminalAudio::inconnu) {
    Appareil a;
    a.uid = uid;
    a.nom = QStringLiteral("Sortie ") + uid;
    a.canauxSortie = 2;
    a.terminalSortie = terminal;
    return a;
}

// Un processus d'application : ce qu'il lit, ce qu'il joue.
struct Proc {
    ProcessusResolu p;

    // A null key leaves the process without an identity, and nom is then not read. The pid is
    // derived, 7 giving 70, unless pid() replaces it.
    Proc(std::uint32_t objet, const char* cleTexte, const char* nom) {
        p.objet = objet;
        p.pid = std::int32_t(objet) * 10;
        if (cleTexte)
            p.identite = IdentiteApplication{cle(cleTexte), QString::fromUtf8(nom)};
    }
    Proc& pid(std::int32_t v) {
        p.pid = v;
        return *this;
    }
    Proc& lit(std::initializer_list<const char*> uids) {
        p.entreeActive = true;
        for (auto u : uids)
            p.appareilsEntree.push_back(QString::fromUtf8(u));
        return *this;
    }
    Proc& joue(std::initializer_list<const char*> uids = {}) {
        p.sortieActive = true;
        for (auto u : uids)
            p.appareilsSortie.push_back(QString::fromUtf8(u));
        return *this;
    }
    // Attaches output devices without marking the output active, unlike joue: a process that holds
    // a device but plays nothing.
    Proc& relie(std::initializer_list<const char*> uids) {
        for (auto u : uids)
            p.appareilsSortie.push_back(QString::fromUtf8(u));
        return *this;
    }
    Proc& bundle(const char* b) {
        p.bundleID = QString::fromUtf8(b);
        return *this;
    }
    Proc& quorel() {
        p.estQuorel = true;
        p.identite.reset();
        return *this;
    }
    // Clears entreeActive, so it undoes an earlier lit() while keeping its devices; a later lit()
    // would set it again.
    Proc& illisible() {
        p.entreeIllisible = true;
        p.entreeActive = false;
        return *this;
    }
    operator ProcessusResolu() const { return p; }
};

struct Machine {
    Constat c;

    Machine& avec(const Appareil& a) {
        c.appareils.push_back(a);
        return *this;
    }
    Machine& avec(const ProcessusResolu& p) {
        c.processus.push_back(p);
        return *this;
    }
    Machine& entree(const char* uid) {
        c.entreeParDefaut = QString::fromUtf8(uid);
        return *this;
    }
    Machine& sortieParDefaut(const char* uid) {
        c.sortieParDefaut = QString::fromUtf8(uid);
        return *this;
    }
    // Gives a reference into this object, not a copy: the Machine must outlive it, so a chain
    // built on a temporary is good only within its full expression.
    operator const Constat&() const { return c; }
};

inline ContextePlan contexte(SourceCaptation source, std::initializer_list<const char*> acceptees = {}) {
    ContextePlan x;
    x.source = source;
    for (auto k : acceptees)
        x.acceptees.push_back(cle(k));
    return x;
}

}  // namespace Captation
