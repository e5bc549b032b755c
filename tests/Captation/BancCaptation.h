/*
 * Runs the captation façade against simulated services, with sound and time produced by the test
 * itself. The constructor installs process-wide hooks, fills the simulated system and builds the
 * registry; a test then calls creer, demarrer and avancer, and reads the captured log lines, the
 * end events and the sample counts. avancer drives everything: each step delivers audio to the
 * running captures, moves the clock, then runs the posted events. The hooks are global, so two
 * benches must not be alive at once.
 */
#pragma once
// Un banc pour la façade de la captation : la doublure de la couche audio,
// celle de la veille, le registre des applications sur une table écrite par
// le test, des réglages dans un dossier temporaire et toutes les files sur le
// fil du test, en temps virtuel.

#include "Core/Captation/Captation.h"
#include "Core/Captation/MagasinSourdines.h"
#include "Core/Defauts.h"
#include "Plateforme/FileSerie.h"
#include "Plateforme/Horloge.h"
#include "Plateforme/Son/EntreesBureau.h"
#include "Plateforme/Son/SonEnMemoire.h"
#include "Plateforme/Son/TableProcessus.h"
#include "Plateforme/Systeme/Veille.h"
#include "tests/commun/Attendre.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <memory>
#include <ostream>
#include <vector>

namespace Captation {
// GoogleTest finds this printer by argument-dependent lookup, so it has to sit in the namespace of
// EtatVoie; failures then show the case number and text.
inline void PrintTo(const EtatVoie& e, std::ostream* os) {
    *os << "EtatVoie(" << int(e.cas) << ", \"" << e.texte.toStdString() << "\")";
}
}  // namespace Captation

namespace Captation::Banc {

// Qt's message handler is a plain function pointer and cannot carry the bench with it, hence these
// globals. They are null outside the life of a bench.
inline std::vector<QString>* lignesCapturees = nullptr;
inline std::vector<qint64>* instantsCaptures = nullptr;
inline QtMessageHandler ancienGestionnaire = nullptr;

inline void capturer(QtMsgType type, const QMessageLogContext& contexte, const QString& message) {
    // The category pointer may be null, and the QByteArray compares its text rather than its
    // address. Matching lines are kept here and not passed on; the rest goes to the previous
    // handler.
    if (lignesCapturees && contexte.category && QByteArray(contexte.category) == "fr.quorel.assistant.captation") {
        lignesCapturees->push_back(message);
        // Pushed together with the line, so that index i names the same message in both vectors;
        // instantsDe relies on it.
        instantsCaptures->push_back(Plateforme::Horloge::courante().monotoneMs());
    } else if (ancienGestionnaire)
        ancienGestionnaire(type, contexte, message);
}

constexpr std::int32_t kQuorel = 500;
constexpr std::int32_t kPidVisio = 10;
constexpr std::int32_t kPidAppel = 20;
inline const QString kMicro = QStringLiteral("micro-usb");
inline const QString kSortie = QStringLiteral("haut-parleurs");
// What follows « bundle: » is the identifier that the constructor gives to kPidVisio in the
// process table.
inline const CleApplication kCleVisio{QStringLiteral("bundle:org.exemple.Visio")};
inline const IdentiteApplication kAppVisio{kCleVisio, QStringLiteral("Visio")};

inline Plateforme::AppareilSon micro(const QString& uid, const QString& nom, double debit = 48000,
                                     std::int64_t canaux = 1) {
    Plateforme::AppareilSon a;
    a.uid = uid;
    a.nom = nom;
    a.canauxEntree = canaux;
    a.debit = debit;
    a.tailleTampon = 480;
    a.transport = Plateforme::TransportSon::usb;
    a.terminalEntree = Plateforme::TerminalSon::micro;
    return a;
}

inline Plateforme::AppareilSon sortie(const QString& uid) {
    Plateforme::AppareilSon a;
    a.uid = uid;
    a.nom = QStringLiteral("Haut-parleurs");
    a.canauxSortie = 2;
    a.debit = 48000;
    a.transport = Plateforme::TransportSon::integre;
    a.terminalSortie = Plateforme::TerminalSon::hautParleur;
    return a;
}

// The pid doubles as objet, so a test handles one number per process. A device is listed just for
// the directions that are active; an idle process has none.
inline Plateforme::ProcessusSon processus(std::int32_t pid, bool entree, bool sortie) {
    Plateforme::ProcessusSon p;
    p.objet = std::uint32_t(pid);
    p.pid = pid;
    p.entreeActive = entree;
    p.sortieActive = sortie;
    if (entree)
        p.appareilsEntree = {kMicro};
    if (sortie)
        p.appareilsSortie = {kSortie};
    return p;
}

// Counts samples and ignores their content and the anchors. The count is not reset between two
// captures of the same test.
struct PuitsEssai final : PuitsVoie {
    std::int64_t echantillons = 0;
    void pousser(const float*, std::size_t n) override { echantillons += std::int64_t(n); }
    void ancrer(double) override {}
};

class BancCaptation : public ::testing::Test {
protected:
    BancCaptation() {
        Plateforme::Horloge::installer(&horloge);
        Plateforme::FileSerie::surLeFilCourant(true);
        // Both vectors are in place before the handler is installed, because capturer writes to
        // the second as soon as the first is set.
        lignesCapturees = &lignes;
        instantsCaptures = &instants;
        ancienGestionnaire = qInstallMessageHandler(capturer);
        // A file in the bench's own temporary folder keeps the user's settings out of the test,
        // and one test's out of the next.
        Defauts::standard().utiliserFichier(dossier.filePath(QStringLiteral("reglages.ini")));
        MagasinSourdines::oublierCache();
        table.definir({kQuorel, 1, 1, QStringLiteral("quorel"), QStringLiteral("/usr/bin/quorel"), {}});
        table.definir({kPidVisio, 1, 1, QStringLiteral("visio"), QStringLiteral("/usr/bin/visio"),
                       QStringLiteral("org.exemple.Visio")});
        table.definir({kPidAppel, 1, 1, QStringLiteral("appel"), QStringLiteral("/usr/bin/appel"),
                       QStringLiteral("org.exemple.Appel")});
        entrees.definir(QStringLiteral("org.exemple.Visio"), {QStringLiteral("Visio"), true});
        entrees.definir(QStringLiteral("org.exemple.Appel"), {QStringLiteral("Appel"), true});
        son.modifier([](Plateforme::EtatSon& e) {
            e.appareils = {micro(kMicro, QStringLiteral("Micro USB")), sortie(kSortie)};
            e.entreeParDefaut = kMicro;
            e.sortieParDefaut = kSortie;
        });
        // Built last, once the processes, desktop entries and devices it is given have been filled
        // in.
        registre = std::make_unique<RegistreApplications>(son, table, entrees, kQuorel);
    }

    // Captured lines do not reach the console, so a failed test prints them here, while the bench
    // still exists.
    void TearDown() override {
        if (HasFailure())
            for (const auto& l : lignes)
                std::cerr << "  | " << l.toStdString() << '\n';
    }

    // Order matters. The façade goes before the registry it was built on, then traiter runs what
    // their destruction posted while the virtual clock and the log capture still work. The hooks
    // are removed afterwards, before the members they point to disappear.
    ~BancCaptation() override {
        captation.reset();
        registre.reset();
        traiter();
        qInstallMessageHandler(ancienGestionnaire);
        lignesCapturees = nullptr;
        instantsCaptures = nullptr;
        Plateforme::FileSerie::surLeFilCourant(false);
        Plateforme::Horloge::installer(nullptr);
        Defauts::standard().utiliserFichier(dossier.filePath(QStringLiteral("fin.ini")));
    }

    ServicesCaptation services() { return {son, *registre, autorisation, veille, Defauts::standard()}; }

    // La façade, ses événements de fin notés.
    void creer() {
        captation = std::make_unique<Captation>(services());
        // Set before traiter, so that an end event raised by work posted during construction is
        // noted too.
        captation->surFin = [this](const EvenementFin& e) { fins.push_back(e); };
        traiter();
    }

    SuperviseurCaptation& superviseur() { return captation->superviseur(); }

    // Traite ce que les files ont posté jusqu'à ce qu'il n'y ait plus rien.
    static void traiter() {
        // sendPostedEvents returns nothing, so there is no way to see from it that the queue is
        // quiet; twenty rounds leave room for events that post others.
        for (int i = 0; i < 20; ++i)
            QCoreApplication::sendPostedEvents(nullptr, 0);
    }

    // Avance le temps par pas de `pas` ms ; à chaque pas, le micro ouvert
    // reçoit ce qu'il aurait capté (`amplitude` : 0 n'envoie rien).
    void avancer(std::int64_t ms, std::int64_t pas = 10) {
        // Audio is delivered before the clock moves, so a block is stamped with the start of its
        // step. pas must be positive or the loop would not end.
        for (std::int64_t t = 0; t < ms; t += pas) {
            // The last step is cut to fit: avancer(25) makes steps of 10, 10 and 5 ms.
            const std::int64_t d = std::min(pas, ms - t);
            if (amplitude > 0 || zeros || !voix.empty())
                jouerMicro(d);
            if (amplitudeEux > 0 || zerosEux)
                jouerEux(d);
            horloge.avancer(d);
            traiter();
        }
    }

    void jouerMicro(std::int64_t ms) {
        for (auto* c : son.captures()) {
            if (!c->estMicro() || !c->enMarche())
                continue;
            // 48 frames per millisecond, 480 for a 10 ms step, whatever rate the device declares.
            const std::int64_t trames = 48 * ms;
            std::vector<float> donnees(static_cast<std::size_t>(trames));
            for (std::int64_t f = 0; f < trames; ++f) {
                // phase keeps growing across calls, so voix is read on from where the previous
                // block ended, and zeros follow once it runs out. A non-empty voix takes
                // precedence over amplitude.
                const auto i = std::size_t(phase + f);
                donnees[std::size_t(f)] =
                    voix.empty() ? amplitude * float(std::sin(2 * M_PI * 440.0 * double(phase + f) / 48000.0))
                                 : (i < voix.size() ? voix[i] : 0.0f);
            }
            phase += trames;
            // Points into the local vector, so the samples are valid only until livrer returns.
            const Plateforme::TamponAudio tampon{1, std::uint32_t(donnees.size() * sizeof(float)), donnees.data()};
            Plateforme::BlocCapture bloc;
            bloc.tampons = {1, &tampon};
            bloc.trames = trames;
            bloc.hote = horloge.hoteNs();
            // phase has already been advanced, so this is the position just after the block: 480
            // for a first block of 10 ms.
            bloc.echantillon = double(phase);
            c->livrer(bloc);
        }
    }

    // Le son des autres : deux plans d'un canal.
    void jouerEux(std::int64_t ms) {
        for (auto* c : son.captures()) {
            if (c->estMicro() || !c->enMarche())
                continue;
            const std::int64_t trames = 48 * ms;
            std::vector<float> plan(static_cast<std::size_t>(trames));
            for (std::int64_t f = 0; f < trames; ++f)
                plan[std::size_t(f)] =
                    amplitudeEux * float(std::sin(2 * M_PI * 300.0 * double(phaseEux + f) / 48000.0));
            phaseEux += trames;
            const std::uint32_t octets = std::uint32_t(plan.size() * sizeof(float));
            // Both planes share the same samples, so the two channels are identical; octets is the
            // size of one plane.
            const Plateforme::TamponAudio tampons[2] = {{1, octets, plan.data()}, {1, octets, plan.data()}};
            Plateforme::BlocCapture bloc;
            bloc.tampons = {2, tampons};
            bloc.trames = trames;
            bloc.hote = horloge.hoteNs();
            bloc.echantillon = double(phaseEux);
            c->livrer(bloc);
        }
    }

    // Démarre une captation et attend sa réponse.
    void demarrer(SourceCaptation source = SourceCaptation::applications,
                  std::vector<IdentiteApplication> acceptees = {}) {
        // Needs creer first. The wait covers the answer itself; traiter then runs the events still
        // posted behind it.
        Tests::attendre(
            captation->demarrer({source, std::move(acceptees), std::nullopt}, {&puitsMoi, &puitsEux, nullptr}));
        traiter();
    }
    void arreter() {
        Tests::attendre(captation->arreter());
        traiter();
    }

    // Finds the first micro capture not yet destroyed, running or stopped, or null. The explicit
    // check is needed because captures() can also list destroyed ones.
    Plateforme::SonEnMemoire::Capture* captureMicro() const {
        for (auto* c : son.captures())
            if (c->estMicro() && !c->detruite())
                return c;
        return nullptr;
    }
    Plateforme::SonEnMemoire::Capture* captureEux() const {
        for (auto* c : son.captures())
            if (!c->estMicro() && !c->detruite())
                return c;
        return nullptr;
    }

    int compter(const QString& debut) const {
        int n = 0;
        for (const auto& l : lignes)
            if (l.startsWith(debut))
                ++n;
        return n;
    }
    // A prefix match through compter: a longer line that begins with this text counts too.
    bool aEcrit(const QString& ligne) const { return compter(ligne) > 0; }
    // Les instants des lignes qui commencent ainsi.
    std::vector<qint64> instantsDe(const QString& debut) const {
        std::vector<qint64> r;
        for (std::size_t i = 0; i < lignes.size(); ++i)
            if (lignes[i].startsWith(debut))
                r.push_back(instants[i]);
        return r;
    }
    std::vector<QString> lignesDe(const QString& debut) const {
        std::vector<QString> r;
        for (const auto& l : lignes)
            if (l.startsWith(debut))
                r.push_back(l);
        return r;
    }
    // Avance jusqu'à `ms` après l'instant virtuel `depuis`.
    void avancerJusqua(qint64 depuis, qint64 ms, std::int64_t pas = 10) {
        // Measured from depuis, not from now: with depuis 1000, ms 500 and a clock at 1200, 300 ms
        // remain. If the moment has passed, nothing moves.
        const qint64 reste = depuis + ms - horloge.monotoneMs();
        if (reste > 0)
            avancer(reste, pas);
    }
    // Replaces the whole list: a process left out is gone from the simulated system.
    void poserProcessus(std::initializer_list<Plateforme::ProcessusSon> liste) {
        son.modifier([&](Plateforme::EtatSon& e) { e.processus.assign(liste.begin(), liste.end()); });
    }
    // Compares the case alone, whatever names the alert carries.
    bool alerte(AlerteCaptation::Cas cas) const {
        for (const auto& a : captation->etat().alertes)
            if (a.cas() == cas)
                return true;
        return false;
    }

    // Declared first and so destroyed last, after the members that may use its files. The puits
    // come after captation and would be destroyed before it, which is why the destructor resets
    // the façade explicitly.
    QTemporaryDir dossier;
    Plateforme::HorlogeVirtuelle horloge;
    Plateforme::SonEnMemoire son;
    Plateforme::TableProcessusEnMemoire table;
    Plateforme::EntreesBureauEnMemoire entrees;
    std::unique_ptr<RegistreApplications> registre;
    AutorisationEnregistrement autorisation;
    Plateforme::VeilleEnMemoire veille;
    std::unique_ptr<Captation> captation;
    std::vector<QString> lignes;
    std::vector<qint64> instants;  // de chaque ligne, en ms virtuelles
    std::vector<EvenementFin> fins;
    PuitsEssai puitsMoi;
    PuitsEssai puitsEux;
    float amplitude = 0;  // avec `zeros`, le micro livre des zéros exacts
    bool zeros = false;
    std::vector<float> voix;  // à 48 kHz : le micro la joue au lieu du son pur, puis se tait
    float amplitudeEux = 0;   // de même pour le son des autres
    bool zerosEux = false;
    // Each voie has its own position, so both tones continue without a jump from one block to the
    // next.
    std::int64_t phaseEux = 0;
    std::int64_t phase = 0;
};

}  // namespace Captation::Banc
