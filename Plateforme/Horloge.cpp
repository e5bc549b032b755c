/*
 * Serves the time and runs delayed actions, either from the system clocks or from counters that
 * move only on request. Callers reach the clock in force through courante and keep the Echeance
 * they get back, because its destructor cancels the action. The system clock tries a timerfd first
 * and otherwise falls back on Qt timers, which fire from an event loop. The virtual clock files
 * actions in two ordered maps, which avancer and dormir empty as their instants are reached.
 */
#include "Horloge.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QSocketNotifier>
#include <QtCore/QTimer>

#include <sys/timerfd.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <limits>
#include <map>

namespace Plateforme {

namespace {

std::atomic<Horloge*> installee{nullptr};

class EcheanceQt final : public Echeance {
public:
    // The action is connected with contexte as receiver, so it runs on that object's thread.
    // QTimer counts in int: a negative delay becomes 0 and the longest wait is 2 147 483 647 ms,
    // about 24.8 days.
    EcheanceQt(qint64 ms, QObject* contexte, std::function<void()> action) {
        minuterie_.setSingleShot(true);
        minuterie_.setTimerType(Qt::PreciseTimer);
        QPointer<QObject> garde(contexte);
        QObject::connect(&minuterie_, &QTimer::timeout, contexte, [garde, action = std::move(action)] {
            if (garde)
                action();
        });
        minuterie_.start(static_cast<int>(std::clamp<qint64>(ms, 0, std::numeric_limits<int>::max())));
    }

private:
    QTimer minuterie_;
};

// Une échéance à la microseconde : la boucle d'évènements attend en
// millisecondes entières, arrondies au-dessus, et une minuterie de Qt part
// jusqu'à une milliseconde après l'instant. Un timerfd réveille la boucle à
// l'instant dit.
class EcheanceAuTimerfd final : public Echeance {
public:
    // Returns null when no timer can be had. The action comes by reference and is moved only on
    // success, so after a null result the caller still owns it for its fallback. ms must be above
    // 0: a zero it_value would disarm the timerfd and nothing would ever fire.
    static std::unique_ptr<Echeance> creer(clockid_t horloge, qint64 ms, QObject* contexte,
                                           std::function<void()>& action) {
        // Les descripteurs du processus restent aux fichiers et aux sockets.
        if (vivantes.fetch_add(1) >= kAuPlus) {
            --vivantes;
            return nullptr;
        }
        const int fd = ::timerfd_create(horloge, TFD_NONBLOCK | TFD_CLOEXEC);
        if (fd < 0) {
            --vivantes;
            return nullptr;
        }
        // Zeroed, so it_interval stays 0 and the timer fires once. For example, 1500 ms becomes 1
        // s and 500 000 000 ns.
        itimerspec quand{};
        quand.it_value.tv_sec = static_cast<time_t>(ms / 1000);
        quand.it_value.tv_nsec = static_cast<long>(ms % 1000) * 1'000'000L;
        if (::timerfd_settime(fd, 0, &quand, nullptr) != 0) {
            ::close(fd);
            --vivantes;
            return nullptr;
        }
        return std::unique_ptr<Echeance>(new EcheanceAuTimerfd(fd, contexte, std::move(action)));
    }
    ~EcheanceAuTimerfd() override {
        // Le guetteur part avant que son descripteur ne se ferme.
        guetteur_.reset();
        ::close(fd_);
        // Given back after the close, so the count does not drop while the descriptor is still
        // open.
        --vivantes;
    }

    static constexpr int kAuPlus = 64;
    static inline std::atomic<int> vivantes{0};

private:
    EcheanceAuTimerfd(int fd, QObject* contexte, std::function<void()> action)
        : fd_(fd), guetteur_(std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read)) {
        QPointer<QObject> garde(contexte);
        QObject::connect(guetteur_.get(), &QSocketNotifier::activated, contexte,
                         [this, garde, action = std::move(action)] {
                             std::uint64_t fois = 0;
                             // The read takes the 8-byte expiry count. The descriptor does not
                             // block, so a wake-up with nothing to read returns here and the
                             // notifier stays armed.
                             if (::read(fd_, &fois, sizeof fois) != sizeof fois)
                                 return;
                             // Une seule fois, même si l'action détruit l'échéance.
                             guetteur_->setEnabled(false);
                             if (garde)
                                 action();
                         });
    }

    int fd_;
    std::unique_ptr<QSocketNotifier> guetteur_;
};

// Sans timerfd libre : l'horloge continue relue au plus chaque seconde ; une
// minuterie de Qt seule ne compte pas la veille.
class EcheanceContinueQt final : public Echeance {
public:
    // The target is an absolute instant on the continuous clock, so each tick measures again what
    // is left. With a target of 105 000 ms, a tick at 101 000 waits 1000 ms more; if the machine
    // then sleeps past the target, the next tick finds nothing left and runs the action. The clock
    // is kept by reference and must outlive this object.
    EcheanceContinueQt(const Horloge& horloge, qint64 ms, QObject* contexte, std::function<void()> action)
        : cible_(horloge.continueMs() + std::max<qint64>(ms, 0)) {
        QPointer<QObject> garde(contexte);
        QObject::connect(&minuterie_, &QTimer::timeout, contexte, [this, &horloge, garde, action = std::move(action)] {
            const qint64 reste = cible_ - horloge.continueMs();
            if (reste > 0) {
                minuterie_.start(int(std::min<qint64>(reste, 1000)));
                return;
            }
            if (garde)
                action();
        });
        minuterie_.setSingleShot(true);
        minuterie_.start(int(std::clamp<qint64>(ms, 0, 1000)));
    }

private:
    qint64 cible_;
    QTimer minuterie_;
};

}  // namespace

Horloge& Horloge::courante() {
    static HorlogeSysteme systeme;
    // The installed clock is not owned: it must stay alive until another one, or nullptr, replaces
    // it. Deadlines already programmed stay with the clock that made them.
    Horloge* h = installee.load();
    return h ? *h : systeme;
}

void Horloge::installer(Horloge* horloge) {
    installee.store(horloge);
}

QDateTime HorlogeSysteme::maintenant() const {
    return QDateTime::currentDateTimeUtc();
}

qint64 HorlogeSysteme::monotoneMs() const {
    // Started by the first call, so values count from that moment; only differences between them
    // mean anything.
    static QElapsedTimer depart = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return depart.elapsed();
}

qint64 HorlogeSysteme::continueMs() const {
    timespec t{};
    // CLOCK_BOOTTIME goes on during suspend, unlike CLOCK_MONOTONIC. Nanoseconds are cut down to
    // whole milliseconds: 1 s and 999 999 ns gives 1000.
    clock_gettime(CLOCK_BOOTTIME, &t);
    return qint64(t.tv_sec) * 1000 + qint64(t.tv_nsec / 1'000'000);
}

std::uint64_t HorlogeSysteme::hoteNs() const {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return std::uint64_t(t.tv_sec) * 1'000'000'000ULL + std::uint64_t(t.tv_nsec);
}

std::unique_ptr<Echeance> HorlogeSysteme::programmer(qint64 ms, QObject* contexte, std::function<void()> action) {
    // Une échéance courte se tient à l'instant (un délai de frappe, une
    // relance) ; sans descripteur libre, ou au-delà, la minuterie de Qt.
    if (ms > 0 && ms <= kEcheancePreciseMs)
        if (auto e = EcheanceAuTimerfd::creer(CLOCK_MONOTONIC, ms, contexte, action))
            return e;
    // Also reached for a zero or negative delay. The action is still intact here, since creer
    // moves it only when it succeeds.
    return std::make_unique<EcheanceQt>(ms, contexte, std::move(action));
}

std::unique_ptr<Echeance> HorlogeSysteme::programmerEnContinu(qint64 ms, QObject* contexte,
                                                              std::function<void()> action) {
    // Un timerfd sur CLOCK_BOOTTIME avance pendant la veille et réveille la
    // boucle à la reprise quand son instant est passé.
    if (ms > 0)
        if (auto e = EcheanceAuTimerfd::creer(CLOCK_BOOTTIME, ms, contexte, action))
            return e;
    return std::make_unique<EcheanceContinueQt>(*this, ms, contexte, std::move(action));
}

// Held by shared_ptr in the clock and weakly by its deadlines, so either side may be destroyed
// first.
struct HorlogeVirtuelle::Etat {
    QDateTime depart;
    qint64 ecoule = 0;  // horloge monotone
    qint64 dormi = 0;   // temps passé en veille
    // One arrival counter for both maps: it makes every key unique and settles ties between a
    // monotonic and a continuous deadline.
    quint64 suivant = 0;
    struct Attente {
        QPointer<QObject> contexte;
        std::function<void()> action;
    };
    using Cle = std::pair<qint64, quint64>;
    // Clé : (instant, ordre d'arrivée), pour garder l'ordre à instant égal ;
    // l'instant des continues se compte veilles comprises.
    std::map<Cle, Attente> attentes;
    std::map<Cle, Attente> continues;

    // L'échéance la plus proche, l'une ou l'autre, si elle tombe au plus tard
    // à l'instant monotone `fin` (ou continu `finContinue`).
    std::map<Cle, Attente>* prochaine(qint64 fin, qint64 finContinue) {
        const bool m = !attentes.empty() && attentes.begin()->first.first <= fin;
        const bool c = !continues.empty() && continues.begin()->first.first <= finContinue;
        if (m && c) {
            const Cle a = attentes.begin()->first;
            // Taking dormi away brings the continuous key to the monotonic scale. With 300 ms
            // slept, a continuous key of 1000 stands at 700 and goes before a monotonic key of
            // 800.
            const Cle b{continues.begin()->first.first - dormi, continues.begin()->first.second};
            return a < b ? &attentes : &continues;
        }
        return m ? &attentes : c ? &continues : nullptr;
    }
    // The list must not be empty. The entry is taken out before its action runs, so the action may
    // program or cancel deadlines, its own included, without touching an entry in use.
    void executer(std::map<Cle, Attente>& liste) {
        auto it = liste.begin();
        auto attente = std::move(it->second);
        liste.erase(it);
        if (attente.contexte)
            attente.action();
    }
};

namespace {
class EcheanceVirtuelle final : public Echeance {
public:
    EcheanceVirtuelle(std::weak_ptr<HorlogeVirtuelle::Etat> etat, std::pair<qint64, quint64> cle, bool enContinu)
        : etat_(std::move(etat)), cle_(cle), continue_(enContinu) {}
    ~EcheanceVirtuelle() override {
        // Erasing a key that has already run does nothing, and since keys are not reused it cannot
        // remove another deadline.
        if (auto e = etat_.lock())
            (continue_ ? e->continues : e->attentes).erase(cle_);
    }

private:
    std::weak_ptr<HorlogeVirtuelle::Etat> etat_;
    std::pair<qint64, quint64> cle_;
    bool continue_;
};
}  // namespace

HorlogeVirtuelle::HorlogeVirtuelle(QDateTime depart) : etat_(std::make_shared<Etat>()) {
    etat_->depart = std::move(depart);
}

HorlogeVirtuelle::~HorlogeVirtuelle() = default;

QDateTime HorlogeVirtuelle::maintenant() const {
    // Wall time moves with both counters, whereas monotoneMs and hoteNs leave sleep out.
    return etat_->depart.addMSecs(etat_->ecoule + etat_->dormi);
}

qint64 HorlogeVirtuelle::monotoneMs() const {
    return etat_->ecoule;
}

qint64 HorlogeVirtuelle::continueMs() const {
    return etat_->ecoule + etat_->dormi;
}

std::uint64_t HorlogeVirtuelle::hoteNs() const {
    return hoteDepart + std::uint64_t(etat_->ecoule) * 1'000'000ULL;
}

std::unique_ptr<Echeance> HorlogeVirtuelle::programmer(qint64 ms, QObject* contexte, std::function<void()> action) {
    // A delay of 0 or less is due at once but does not run here; it waits for the clock to be
    // driven, for instance by avancer(0).
    std::pair<qint64, quint64> cle{etat_->ecoule + std::max<qint64>(ms, 0), etat_->suivant++};
    etat_->attentes.emplace(cle, Etat::Attente{contexte, std::move(action)});
    return std::make_unique<EcheanceVirtuelle>(etat_, cle, false);
}

std::unique_ptr<Echeance> HorlogeVirtuelle::programmerEnContinu(qint64 ms, QObject* contexte,
                                                                std::function<void()> action) {
    std::pair<qint64, quint64> cle{continueMs() + std::max<qint64>(ms, 0), etat_->suivant++};
    etat_->continues.emplace(cle, Etat::Attente{contexte, std::move(action)});
    return std::make_unique<EcheanceVirtuelle>(etat_, cle, true);
}

void HorlogeVirtuelle::avancer(qint64 ms) {
    const qint64 fin = etat_->ecoule + std::max<qint64>(ms, 0);
    // The search restarts after each action, so a deadline added on the way also runs if it falls
    // in the window. From 0, avancer(20) runs one due at 10; if that one programs another 5 ms
    // later, it runs at 15 in the same call.
    while (auto* liste = etat_->prochaine(fin, fin + etat_->dormi)) {
        const qint64 instant = liste->begin()->first.first;
        // Time is set to the deadline's own instant before its action runs, so the action reads
        // the time it was due and its own delays start from there.
        etat_->ecoule = liste == &etat_->attentes ? instant : instant - etat_->dormi;
        etat_->executer(*liste);
    }
    etat_->ecoule = fin;
}

void HorlogeVirtuelle::dormir(qint64 ms) {
    // Only dormi grows. At 1000 ms with no earlier sleep, dormir(3000) brings the continuous clock
    // to 4000 and runs a continuous deadline set there, while a monotonic one at 1500 keeps
    // waiting.
    etat_->dormi += std::max<qint64>(ms, 0);
    // Au réveil : rien des monotones, qui n'ont pas avancé.
    while (auto* liste = etat_->prochaine(etat_->ecoule, continueMs()))
        etat_->executer(*liste);
}

int HorlogeVirtuelle::enAttente() const {
    return static_cast<int>(etat_->attentes.size() + etat_->continues.size());
}

bool HorlogeVirtuelle::echeanceDans(qint64 ms) const {
    const auto tombe = [](const std::map<Etat::Cle, Etat::Attente>& liste, qint64 instant) {
        // Arrival numbers start at 0, so this finds the first entry at that instant or later. At
        // 1000 ms with a deadline at 1500, 500 gives true and 499 gives false.
        const auto it = liste.lower_bound({instant, 0});
        return it != liste.end() && it->first.first == instant;
    };
    return tombe(etat_->attentes, etat_->ecoule + ms) || tombe(etat_->continues, continueMs() + ms);
}

}  // namespace Plateforme
