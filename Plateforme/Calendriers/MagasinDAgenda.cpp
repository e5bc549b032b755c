/*
 * Picks the calendar store of the process and puts off the desktop one until a library is needed.
 * The module store forwards each question to the store that the library's factory returns. On the
 * main thread, accesComplet answers false until the module is loaded, starts the load in the
 * background, and changement later tells the caller to ask again. Every load goes through the same
 * call_once, whichever thread comes first, and an atomic pointer publishes the result.
 */
#include "Plateforme/Calendriers/MagasinDAgenda.h"

#include <qcoro/qcorofuture.h>
#include <QtConcurrent/QtConcurrentRun>
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QLibrary>
#include <QtCore/QLoggingCategory>
#include <QtCore/QThread>

#include <utility>

Q_LOGGING_CATEGORY(lcModuleCalendriers, "fr.quorel.assistant.calendriers")

namespace Plateforme {

namespace {

MagasinDAgenda* installe = nullptr;

bool surLeFilPrincipal() {
    auto* application = QCoreApplication::instance();
    return application != nullptr && QThread::currentThread() == application->thread();
}

}  // namespace

MagasinDAgenda& MagasinDAgenda::courant() {
    if (installe)
        return *installe;
    // Built by the first call that finds no installed store. The path comes from the application's
    // directory, so the QCoreApplication must exist by then.
    static MagasinDAgendaDuModule bureau(MagasinDAgendaDuModule::cheminInstalle());
    return bureau;
}

void MagasinDAgenda::installer(MagasinDAgenda* magasin) {
    installe = magasin;
}

// ---- Les calendriers du bureau, chargés à la demande ----

QString MagasinDAgendaDuModule::cheminInstalle() {
    // À côté du programme dans l'arbre de construction, sinon là où il s'installe ;
    // jamais un chemin venu de l'environnement.
    const QDir dossier(QCoreApplication::applicationDirPath());
    const QString voisin = dossier.filePath(QStringLiteral(QUOREL_MODULE_CALENDRIERS));
    if (QFileInfo::exists(voisin))
        return voisin;
    return QDir::cleanPath(dossier.filePath(QStringLiteral(QUOREL_MODULES_INSTALLES "/" QUOREL_MODULE_CALENDRIERS)));
}

MagasinDAgendaDuModule::MagasinDAgendaDuModule(QString chemin) : chemin_(std::move(chemin)) {}

MagasinDAgendaDuModule::~MagasinDAgendaDuModule() {
    *vivant_ = false;
    // The background task uses this object, so destruction waits for it. A notice still queued on
    // the main thread then finds the shared flag false and touches nothing.
    chargement_.waitForFinished();
}

MagasinDAgenda* MagasinDAgendaDuModule::charger() {
    // Other callers block here until the first load ends. A failed load also counts as done, so
    // later calls return null without a new try.
    std::call_once(charge_, [this] {
        QLibrary bibliotheque(chemin_);
        using Fabrique = MagasinDAgenda* (*)();
        auto fabrique = reinterpret_cast<Fabrique>(bibliotheque.resolve("quorel_magasin_dagenda"));
        MagasinDAgenda* m = fabrique ? fabrique() : nullptr;
        if (m == nullptr) {
            qCInfo(lcModuleCalendriers).noquote() << "pas de calendriers du bureau :" << bibliotheque.errorString();
            return;
        }
        // Le module reste chargé jusqu'à la fin du processus.
        m->changement = [this] {
            if (changement)
                changement();
        };
        // Published after changement is wired, so whoever reads a non-null pointer gets a store
        // that can already notify.
        module_ = m;
    });
    return module_.load();
}

bool MagasinDAgendaDuModule::accesComplet() {
    if (MagasinDAgenda* m = module_.load())
        return m->accesComplet();
    // Off the main thread waiting is allowed: the load runs right here, even while the background
    // one is held.
    if (!surLeFilPrincipal()) {
        MagasinDAgenda* m = charger();
        return m != nullptr && m->accesComplet();
    }
    // While held, the request is only noted, and liberer starts the load later.
    if (retenu_) {
        demandeRetenue_ = true;
        return false;
    }
    lancerLeChargement();
    return false;
}

void MagasinDAgendaDuModule::retenir() {
    retenu_ = true;
}

void MagasinDAgendaDuModule::liberer() {
    retenu_ = false;
    if (std::exchange(demandeRetenue_, false))
        lancerLeChargement();
}

void MagasinDAgendaDuModule::lancerLeChargement() {
    // Charger le module lie toute la pile des calendriers : à côté, puis le
    // module s'ouvre et prévient par `changement`.
    if (!chargementLance_.exchange(true))
        chargement_ = QtConcurrent::run([this, vivant = vivant_] {
            if (charger() == nullptr)
                return;
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [this, vivant] {
                    // Déjà ouvert (un autre usage du module l'a fait) : il ne
                    // préviendra plus, celui qui a reçu « non » l'apprend ici.
                    if (*vivant && module_.load()->accesComplet() && changement)
                        changement();
                },
                Qt::QueuedConnection);
        });
}

QCoro::Task<bool> MagasinDAgendaDuModule::demanderAcces() {
    // Loads on a pool thread without looking at the hold, so an explicit request goes through at
    // once.
    MagasinDAgenda* m = co_await QtConcurrent::run([this] { return charger(); });
    if (m == nullptr)
        co_return false;
    co_return co_await m->demanderAcces();
}

QList<EvenementDAgenda> MagasinDAgendaDuModule::evenements(const QDateTime& debut, const QDateTime& fin) {
    MagasinDAgenda* m = charger();
    return m ? m->evenements(debut, fin) : QList<EvenementDAgenda>{};
}

// ---- La doublure ----

QCoro::Task<bool> MagasinDAgendaEnMemoire::demanderAcces() {
    ++demandes;
    if (accorderALaDemande)
        acces = true;
    co_return acces;
}

QList<EvenementDAgenda> MagasinDAgendaEnMemoire::evenements(const QDateTime& debut, const QDateTime& fin) {
    // Noted before the access test, so a read without access leaves its trace too.
    fenetresLues.append({debut, fin});
    QList<EvenementDAgenda> r;
    if (!acces)
        return r;
    for (const auto& e : liste) {
        if (!e.debut) {
            r << e;  // sans début : le lecteur en décide
            continue;
        }
        // Without an end, the event counts as a single instant. Both bounds are inclusive: for a
        // window from 10:00 to 11:00, an event from 9:00 to 10:00 is kept and one starting at
        // 11:01 is not.
        const QDateTime f = e.fin.value_or(*e.debut);
        if (*e.debut <= fin && f >= debut)
            r << e;
    }
    return r;
}

}  // namespace Plateforme
