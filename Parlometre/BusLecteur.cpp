/*
 * Exposes the reader's service on D-Bus and runs its work on one separate thread. Each slot passes
 * through admettre, which checks the arguments and the caller and gives a token, then hands a
 * function to travailler, which runs it on the worker and sends the reply from there. Because the
 * tasks share one queue, they touch the service state one after the other; only the arret flag is
 * set from outside that queue. A timer emits repos when no session is open and no task is pending.
 */
#include "BusLecteur.h"

#include <QtDBus/QDBusConnectionInterface>
#include <QtDBus/QDBusReply>
#include <QtDBus/QDBusVariant>

using namespace Qt::Literals::StringLiterals;

namespace Lecteur {

BusLecteur::BusLecteur(QDBusConnection bus, std::unique_ptr<EtatDuService> etat, const Admission& admission,
                       int reposMs, QObject* parent)
    : QObject(parent), bus_(std::move(bus)), etat_(std::move(etat)), admission_(admission) {
    fil_.setObjectName(QStringLiteral("fr.quorel.lecteur.ax"));
    // Created without a parent, because Qt refuses to move an object that has one to another
    // thread; it is deleted when the thread finishes.
    ouvrier_ = new QObject;
    ouvrier_->moveToThread(&fil_);
    connect(&fil_, &QThread::finished, ouvrier_, &QObject::deleteLater);
    fil_.start();
    repos_.setSingleShot(true);
    repos_.setInterval(reposMs);
    connect(&repos_, &QTimer::timeout, this, [this] {
        // The timer is single-shot, so it has to be started again when there is still a session or
        // a task.
        if (!seanceOuverte_ && enCours_ == 0)
            emit repos();
        else
            repos_.start();
    });
    repos_.start();
    bus_.connect(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                 QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameOwnerChanged"), this,
                 SLOT(proprietaireChange(QString, QString, QString)));
}

BusLecteur::~BusLecteur() {
    fil_.quit();
    // Waits for the task in progress, which uses etat_ and bus_; the members are destroyed only
    // after this body.
    fil_.wait();
}

bool BusLecteur::publier() {
    // The object is registered before the name, so a client that sees the name appear finds the
    // object behind it.
    if (!bus_.registerObject(QString::fromLatin1(CHEMIN), this, QDBusConnection::ExportAllSlots))
        return false;
    return bus_.registerService(QString::fromLatin1(NOM));
}

// Returns the caller's token, or nothing once an error reply has already been sent, in which case
// the slot has only to return.
std::optional<std::int64_t> BusLecteur::admettre(const QDBusMessage& m, QLatin1StringView signature) {
    const QString appelant = m.service();
    // Marks the reply as delayed, so the empty QByteArray returned by the slots is not sent as the
    // answer.
    m.setDelayedReply(true);
    repos_.start();
    // Qt remet à une méthode qui lit le message un appel chargé d'autres arguments : refusé.
    if (m.signature() != signature) {
        bus_.send(m.createErrorReply(
            QDBusError::InvalidArgs,
            QStringLiteral("« %1 » ne prend pas ces arguments (« %2 »).").arg(m.member(), m.signature())));
        return std::nullopt;
    }
    // The verdict is kept per bus name, refusals included, so the daemon is asked once for each
    // caller until that name leaves the bus.
    auto verdict = verdicts_.constFind(appelant);
    if (verdict == verdicts_.cend()) {
        // Ce que le démon du bus sait de l'appelant.
        QDBusMessage q = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetConnectionCredentials"));
        q << appelant;
        // Blocks for at most two seconds. Without a valid answer, uid and pid stay empty and
        // Admission refuses.
        const QDBusMessage r = bus_.call(q, QDBus::Block, 2000);
        std::optional<std::uint32_t> uid;
        std::optional<std::int32_t> pid;
        if (r.type() == QDBusMessage::ReplyMessage && !r.arguments().isEmpty()) {
            const QVariantMap c = qdbus_cast<QVariantMap>(r.arguments().first());
            if (c.contains(QStringLiteral("UnixUserID")))
                uid = c.value(QStringLiteral("UnixUserID")).toUInt();
            if (c.contains(QStringLiteral("ProcessID")))
                pid = static_cast<std::int32_t>(c.value(QStringLiteral("ProcessID")).toUInt());
        }
        verdict = verdicts_.insert(appelant, admission_.admettre(uid, pid));
    }
    if (!*verdict) {
        bus_.send(m.createErrorReply(QDBusError::AccessDenied, QStringLiteral("appelant non admis")));
        return std::nullopt;
    }
    auto jeton = jetons_.constFind(appelant);
    // Tokens come from a counter that only rises, so a caller that reconnects under a new name
    // gets a different one.
    if (jeton == jetons_.cend())
        jeton = jetons_.insert(appelant, ++dernierJeton_);
    return *jeton;
}

void BusLecteur::travailler(const QDBusMessage& m, std::function<QByteArray(EtatDuService&)> travail,
                            std::function<void(EtatDuService&)> ensuite) {
    // Counted before the task is queued, so the idle timer cannot fire repos while it waits its
    // turn.
    ++enCours_;
    QMetaObject::invokeMethod(ouvrier_, [this, m, travail = std::move(travail), ensuite = std::move(ensuite)] {
        const QByteArray reponse = travail(*etat_);
        bus_.send(m.createReply(QVariant::fromValue(reponse)));
        // Runs after the reply has gone out, so the caller does not wait for it.
        if (ensuite)
            ensuite(*etat_);
        // Updated before the count drops; in the other order, the timer could see no task and no
        // session just after one was opened.
        seanceOuverte_ = etat_->seanceOuverte();
        --enCours_;
    });
}

QByteArray BusLecteur::autorisation(const QDBusMessage& m) {
    if (admettre(m, ""_L1))
        travailler(m, [](EtatDuService& e) { return Protocole::reponse(e.autorisation()); });
    return {};
}

QByteArray BusLecteur::demanderLAccord(const QDBusMessage& m) {
    if (admettre(m, ""_L1))
        travailler(m, [](EtatDuService& e) { return Protocole::reponse(e.demanderLAccord()); });
    return {};
}

QByteArray BusLecteur::ouvrir(const QByteArray& demande, const QDBusMessage& m) {
    // "ay" is the D-Bus signature of a byte array and "x", used by observer, that of a 64-bit
    // integer.
    if (const auto jeton = admettre(m, "ay"_L1))
        travailler(m, [demande, j = *jeton](EtatDuService& e) { return Protocole::reponse(e.ouvrir(demande, j)); });
    return {};
}

QByteArray BusLecteur::observer(qlonglong periodeMs, const QDBusMessage& m) {
    const auto jeton = admettre(m, "x"_L1);
    if (!jeton)
        return {};
    // Shared by the two functions: the first fills it and replies with its observation, the second
    // draws the record from it afterwards.
    auto matiere = std::make_shared<MatiereDeReleve>();
    travailler(
        m,
        [periodeMs, j = *jeton, matiere](EtatDuService& e) {
            *matiere = e.observer(periodeMs, j);
            return Protocole::reponse(matiere->observation);
        },
        [matiere](EtatDuService& e) { e.relever(*matiere); });
    return {};
}

QByteArray BusLecteur::prendreLesReleves(const QDBusMessage& m) {
    if (const auto jeton = admettre(m, ""_L1))
        travailler(m, [j = *jeton](EtatDuService& e) { return Protocole::reponse(e.prendreLesReleves(j)); });
    return {};
}

QByteArray BusLecteur::fermer(const QDBusMessage& m) {
    const auto jeton = admettre(m, ""_L1);
    if (!jeton)
        return {};
    // Une lecture en cours s'arrête à son prochain élément.
    etat_->arret = true;
    // The close is queued behind any reading in progress, which is why the flag is raised directly
    // beforehand.
    travailler(m, [j = *jeton](EtatDuService& e) { return Protocole::reponse(ReponseFermeture{e.fermer(j)}); });
    return {};
}

void BusLecteur::proprietaireChange(const QString& nom, const QString&, const QString& nouveau) {
    // Keeps only unique names, such as ":1.42", that have just lost their owner, meaning that the
    // client has left the bus.
    if (!nouveau.isEmpty() || !nom.startsWith(u':'))
        return;
    verdicts_.remove(nom);
    const auto jeton = jetons_.constFind(nom);
    // No token means the caller was never admitted, so there is no session of its own to close.
    if (jeton == jetons_.cend())
        return;
    const std::int64_t j = *jeton;
    jetons_.erase(jeton);
    etat_->arret = true;
    // Same counting and same order as in travailler, but without a reply, since nobody is left to
    // receive it.
    ++enCours_;
    QMetaObject::invokeMethod(ouvrier_, [this, j] {
        etat_->fermer(j);
        seanceOuverte_ = etat_->seanceOuverte();
        --enCours_;
    });
}

}  // namespace Lecteur
