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
    static std::unique_ptr<Echeance> creer(qint64 ms, QObject* contexte, std::function<void()>& action) {
        // Les descripteurs du processus restent aux fichiers et aux sockets.
        if (vivantes.fetch_add(1) >= kAuPlus) {
            --vivantes;
            return nullptr;
        }
        const int fd = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
        if (fd < 0) {
            --vivantes;
            return nullptr;
        }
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

}  // namespace

Horloge& Horloge::courante() {
    static HorlogeSysteme systeme;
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
    static QElapsedTimer depart = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return depart.elapsed();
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
        if (auto e = EcheanceAuTimerfd::creer(ms, contexte, action))
            return e;
    return std::make_unique<EcheanceQt>(ms, contexte, std::move(action));
}

struct HorlogeVirtuelle::Etat {
    QDateTime depart;
    qint64 ecoule = 0;
    quint64 suivant = 0;
    struct Attente {
        QPointer<QObject> contexte;
        std::function<void()> action;
    };
    // Clé : (instant, ordre d'arrivée), pour garder l'ordre à instant égal.
    std::map<std::pair<qint64, quint64>, Attente> attentes;
};

namespace {
class EcheanceVirtuelle final : public Echeance {
public:
    EcheanceVirtuelle(std::weak_ptr<HorlogeVirtuelle::Etat> etat, std::pair<qint64, quint64> cle)
        : etat_(std::move(etat)), cle_(cle) {}
    ~EcheanceVirtuelle() override {
        if (auto e = etat_.lock())
            e->attentes.erase(cle_);
    }

private:
    std::weak_ptr<HorlogeVirtuelle::Etat> etat_;
    std::pair<qint64, quint64> cle_;
};
}  // namespace

HorlogeVirtuelle::HorlogeVirtuelle(QDateTime depart) : etat_(std::make_shared<Etat>()) {
    etat_->depart = std::move(depart);
}

HorlogeVirtuelle::~HorlogeVirtuelle() = default;

QDateTime HorlogeVirtuelle::maintenant() const {
    return etat_->depart.addMSecs(etat_->ecoule);
}

qint64 HorlogeVirtuelle::monotoneMs() const {
    return etat_->ecoule;
}

std::uint64_t HorlogeVirtuelle::hoteNs() const {
    return hoteDepart + std::uint64_t(etat_->ecoule) * 1'000'000ULL;
}

std::unique_ptr<Echeance> HorlogeVirtuelle::programmer(qint64 ms, QObject* contexte, std::function<void()> action) {
    std::pair<qint64, quint64> cle{etat_->ecoule + std::max<qint64>(ms, 0), etat_->suivant++};
    etat_->attentes.emplace(cle, Etat::Attente{contexte, std::move(action)});
    return std::make_unique<EcheanceVirtuelle>(etat_, cle);
}

void HorlogeVirtuelle::avancer(qint64 ms) {
    const qint64 fin = etat_->ecoule + std::max<qint64>(ms, 0);
    while (!etat_->attentes.empty() && etat_->attentes.begin()->first.first <= fin) {
        auto it = etat_->attentes.begin();
        etat_->ecoule = it->first.first;
        auto attente = std::move(it->second);
        etat_->attentes.erase(it);
        if (attente.contexte)
            attente.action();
    }
    etat_->ecoule = fin;
}

int HorlogeVirtuelle::enAttente() const {
    return static_cast<int>(etat_->attentes.size());
}

bool HorlogeVirtuelle::echeanceDans(qint64 ms) const {
    const qint64 instant = etat_->ecoule + ms;
    const auto it = etat_->attentes.lower_bound({instant, 0});
    return it != etat_->attentes.end() && it->first.first == instant;
}

}  // namespace Plateforme
