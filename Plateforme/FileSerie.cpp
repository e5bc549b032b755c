/*
 * Runs jobs one at a time by posting them to a context object, living either on a dedicated thread
 * or on the creator's. Posted jobs hold only a weak reference to the shared state, so they do
 * nothing once the queue is closed or gone. Delayed jobs are armed on the queue's thread and
 * tracked by number. Closing first refuses new work, then clears the deadlines and stops the
 * dedicated thread.
 */
#include "FileSerie.h"

#include "Plateforme/Horloge.h"

#include <QtCore/QMetaObject>
#include <QtCore/QObject>
#include <QtCore/QThread>

#include <atomic>
#include <map>
#include <mutex>
#include <vector>

namespace Plateforme {

namespace {
// Read only when a queue is built: changing it does not move existing queues.
std::atomic<bool> filCourant{false};
}

struct FileSerie::Etat : std::enable_shared_from_this<FileSerie::Etat> {
    QString nom;
    std::mutex verrou;
    bool ouverte = true;
    QObject* contexte = nullptr;
    std::unique_ptr<QThread> fil;  // nul : le fil du créateur
    // Atomic because numbers are drawn on the calling thread, before the arming job reaches the
    // queue.
    std::atomic<std::uint64_t> suivant{0};

    // Sur le fil de la file seulement.
    std::map<std::uint64_t, std::unique_ptr<Echeance>> echeances;
    // Une échéance ne se détruit pas pendant son propre appel : elle attend
    // le travail suivant.
    std::vector<std::unique_ptr<Echeance>> aJeter;

    void poster(std::function<void()> travail) {
        std::lock_guard garde(verrou);
        // Tested and posted under the same lock, so closing cannot delete the context between the
        // two.
        if (!ouverte || !contexte)
            return;
        // Un travail peut défaire la file en partant (il en tenait le dernier
        // propriétaire) : ceux qui le suivent la retrouvent fermée ou disparue.
        QMetaObject::invokeMethod(
            contexte,
            [moi = weak_from_this(), travail = std::move(travail)] {
                const auto e = moi.lock();
                if (!e)
                    return;
                {
                    // The lock is released before the job runs: the job may itself post to the
                    // queue or close it, which takes this non-recursive mutex again.
                    std::lock_guard garde(e->verrou);
                    if (!e->ouverte)
                        return;
                }
                e->aJeter.clear();
                travail();
            },
            Qt::QueuedConnection);
    }

    // Sur la file : pose l'échéance `id`, qui retire sa trace avant d'agir.
    void armer(std::uint64_t id, std::int64_t ms, std::function<void()> action) {
        echeances[id] = Horloge::courante().programmer(ms, contexte, [this, id, action = std::move(action)] {
            const auto it = echeances.find(id);
            if (it == echeances.end())
                return;
            aJeter.clear();
            // The firing deadline is moved out of the map rather than destroyed, since it may own
            // the very function now running. A later job or deadline frees it.
            aJeter.push_back(std::move(it->second));
            echeances.erase(it);
            action();
        });
    }

    // Une échéance encore listée ne tourne pas : elle se détruit tout de suite.
    void oublier(std::uint64_t id) { echeances.erase(id); }

    bool estCourante() {
        std::lock_guard garde(verrou);
        return contexte && contexte->thread() == QThread::currentThread();
    }

    // Sur la file, tout de suite quand on y est déjà.
    void surLaFile(std::function<void()> travail) {
        // Running inline on the queue's own thread makes arming or forgetting a deadline take
        // effect before the call returns.
        if (estCourante())
            travail();
        else
            poster(std::move(travail));
    }
};

namespace {
// Cancels its deadline when destroyed. It holds the state weakly, so a timer may outlive its
// queue.
class MinuterieFile final : public FileSerie::Minuterie {
public:
    MinuterieFile(std::weak_ptr<FileSerie::Etat> etat, std::uint64_t id, std::shared_ptr<std::atomic<bool>> annulee)
        : etat_(std::move(etat)), id_(id), annulee_(std::move(annulee)) {}
    ~MinuterieFile() override {
        // The flag comes first: from another thread the removal is only posted, and the deadline
        // may fire before it. The flag then keeps the work from running.
        annulee_->store(true);
        if (const auto e = etat_.lock()) {
            FileSerie::Etat* brut = e.get();
            // The raw pointer stays valid: the call either runs inline while e is held, or goes
            // through the posting path, which locks the state again first.
            e->surLaFile([brut, id = id_] { brut->oublier(id); });
        }
    }

private:
    std::weak_ptr<FileSerie::Etat> etat_;
    std::uint64_t id_;
    std::shared_ptr<std::atomic<bool>> annulee_;
};
}  // namespace

FileSerie::FileSerie(QString nom, Priorite priorite, Fil fil) : etat_(std::make_shared<Etat>()) {
    etat_->nom = std::move(nom);
    etat_->contexte = new QObject;
    etat_->contexte->setObjectName(etat_->nom);
    if (fil == Fil::selonLeProgramme && !filCourant.load()) {
        etat_->fil = std::make_unique<QThread>();
        etat_->fil->setObjectName(etat_->nom);
        // The context has no parent, which moveToThread requires. From here on, whatever is posted
        // to it runs on the new thread.
        etat_->contexte->moveToThread(etat_->fil.get());
        etat_->fil->start(priorite == Priorite::interactive ? QThread::TimeCriticalPriority : QThread::HighPriority);
    }
}

FileSerie::~FileSerie() {
    fermer();
}

const QString& FileSerie::nom() const {
    return etat_->nom;
}

void FileSerie::fermer() {
    Etat* e = etat_.get();
    {
        std::lock_guard garde(e->verrou);
        // Makes closing repeatable: the destructor calls it again after an explicit close.
        if (!e->ouverte)
            return;
        e->ouverte = false;
    }
    const auto nettoyer = [e] {
        e->echeances.clear();
        e->aJeter.clear();
    };
    if (e->fil) {
        // A thread cannot wait for its own end, so ownership of the thread and context passes to
        // the finished signal.
        if (QThread::currentThread() == e->fil.get()) {
            // Fermée depuis son propre fil : il s'arrête au retour du travail
            // et se libère lui-même.
            nettoyer();
            QThread* fil = e->fil.release();
            QObject* contexte = e->contexte;
            e->contexte = nullptr;
            QObject::connect(fil, &QThread::finished, fil, [contexte] { delete contexte; }, Qt::DirectConnection);
            QObject::connect(fil, &QThread::finished, fil, &QObject::deleteLater);
            fil->quit();
            return;
        }
        // Deadlines belong to the queue's thread, so they are cleared there. The call goes
        // straight to the context because poster now refuses work; jobs queued earlier find the
        // queue closed and return.
        QMetaObject::invokeMethod(e->contexte, nettoyer, Qt::BlockingQueuedConnection);
        e->fil->quit();
        // The thread must have ended before its context is deleted here.
        e->fil->wait();
    } else {
        nettoyer();
    }
    delete e->contexte;
    e->contexte = nullptr;
}

void FileSerie::executer(std::function<void()> travail) {
    etat_->poster(std::move(travail));
}

void FileSerie::executerEtAttendre(const std::function<void()>& travail) {
    // Already on the queue's thread, a blocking call would wait for itself forever, so the work
    // runs inline.
    if (!etat_->fil || estCourante()) {
        travail();
        return;
    }
    QObject* contexte = nullptr;
    {
        std::lock_guard garde(etat_->verrou);
        if (!etat_->ouverte)
            return;
        contexte = etat_->contexte;
    }
    QMetaObject::invokeMethod(contexte, travail, Qt::BlockingQueuedConnection);
}

void FileSerie::plusTard(std::int64_t ms, std::weak_ptr<void> proprietaire, std::function<void()> travail) {
    Etat* e = etat_.get();
    const std::uint64_t id = e->suivant++;
    e->surLaFile([e, id, ms, proprietaire = std::move(proprietaire), travail = std::move(travail)]() mutable {
        e->armer(id, ms, [proprietaire = std::move(proprietaire), travail = std::move(travail)] {
            // The owner is checked when the deadline fires, and held for the duration of the work.
            // If it has gone, nothing runs.
            if (const auto tenu = proprietaire.lock())
                travail();
        });
    });
}

std::unique_ptr<FileSerie::Minuterie> FileSerie::programmer(std::int64_t ms, std::function<void()> travail) {
    Etat* e = etat_.get();
    const std::uint64_t id = e->suivant++;
    auto annulee = std::make_shared<std::atomic<bool>>(false);
    e->surLaFile([e, id, ms, annulee, travail = std::move(travail)]() mutable {
        // Cancellation is tested twice: here, in case the timer was dropped before arming, and
        // again when the deadline fires.
        if (annulee->load())
            return;
        e->armer(id, ms, [annulee, travail = std::move(travail)] {
            if (!annulee->load())
                travail();
        });
    });
    // The caller must keep this object: dropping it at once cancels the work.
    return std::make_unique<MinuterieFile>(etat_, id, std::move(annulee));
}

bool FileSerie::estCourante() const {
    return etat_->estCourante();
}

QObject* FileSerie::contexte() const {
    return etat_->contexte;
}

void FileSerie::surLeFilCourant(bool oui) {
    filCourant.store(oui);
}

}  // namespace Plateforme
