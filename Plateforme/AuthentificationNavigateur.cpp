/*
 * Runs one browser sign-in at a time as a coroutine waiting on a shared Parcours. ouvrir()
 * replaces any earlier run, opens the address and suspends; recevoir(), abandonner(), a newer
 * ouvrir() or the destructor then ends the run through finir(), which posts the resumption to the
 * application's event loop. The object and the suspended coroutine both hold the Parcours, so the
 * wait can outlast the object. The Linux class and the scripted double share this machinery and
 * differ in how a run starts.
 */
#include "AuthentificationNavigateur.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QLoggingCategory>
#include <QtCore/QMetaObject>
#include <QtCore/QProcess>

#include <atomic>
#include <coroutine>
#include <utility>

namespace Plateforme {

namespace {
Q_LOGGING_CATEGORY(journalSession, "fr.quorel.assistant.session")

// Ce qui peut se journaliser d'une adresse de retour : son schéma et son hôte,
// jamais sa requête (elle porte un sceau).
QString lieu(const QUrl& adresse) {
    return adresse.scheme() + QStringLiteral("://") + adresse.host();
}

// Not owned: whoever installs an implementation keeps it alive until another one, or nullptr, is
// installed.
std::atomic<AuthentificationNavigateur*> authentificationInstallee{nullptr};
}  // namespace

namespace detail {

// State of one run, shared by the object that can end it and the coroutine that waits for it. Once
// fini is true, either erreur is set and gets rethrown, or resultat is the answer, nullopt
// included.
struct Parcours {
    QString schema;
    bool fini = false;
    std::optional<QUrl> resultat;
    std::exception_ptr erreur;
    // Empty until the coroutine suspends, and emptied again when finir() takes it, so one
    // suspension is resumed at most once.
    std::coroutine_handle<> suite;

    // Termine le parcours, une seule fois ; l'attente reprend plus tard, sur
    // le fil principal, jamais au milieu de l'appel qui la termine.
    bool finir(std::optional<QUrl> r, std::exception_ptr e) {
        if (fini)
            return false;
        fini = true;
        resultat = std::move(r);
        erreur = std::move(e);
        // When the run ends before the co_await, there is no handle and nothing is posted:
        // await_ready() then sees fini and the coroutine carries on without suspending.
        if (auto h = std::exchange(suite, {})) {
            if (auto* app = QCoreApplication::instance())
                QMetaObject::invokeMethod(
                    app, [h] { h.resume(); }, Qt::QueuedConnection);
        }
        return true;
    }
    // Returns false if the run had already ended, which lets the double count real cancellations
    // only.
    bool annuler() { return finir(std::nullopt, std::make_exception_ptr(TacheAnnulee{})); }
};

namespace {
struct AttenteParcours {
    std::shared_ptr<Parcours> parcours;

    // True when the run ended during ouvrir() itself, as with a scripted answer; suspending then
    // would wait for a wake-up that finir() has already skipped.
    bool await_ready() const noexcept { return parcours->fini; }
    void await_suspend(std::coroutine_handle<> h) noexcept { parcours->suite = h; }
    std::optional<QUrl> await_resume() const {
        // The error goes first: a cancelled run also has a nullopt result, which would otherwise
        // read as an ordinary end without an address.
        if (parcours->erreur)
            std::rethrow_exception(parcours->erreur);
        return parcours->resultat;
    }
};

// Le parcours en attente accepte-t-il cette adresse ? Sinon, dit pourquoi.
bool accepter(const std::shared_ptr<Parcours>& parcours, const QUrl& adresse) {
    const char* raison = nullptr;
    // The null test must come first, since the next condition reads parcours->schema. A finished
    // run stays in enCours_, so fini is what turns away a second return address.
    if (!parcours || parcours->fini)
        raison = "aucun parcours en attente";
    else if (!adresse.isValid() || adresse.scheme().compare(parcours->schema, Qt::CaseInsensitive) != 0)
        raison = "schéma inattendu";
    if (raison) {
        qCWarning(journalSession).noquote()
            << QStringLiteral("adresse de retour écartée (%1) : %2").arg(QString::fromUtf8(raison), lieu(adresse));
        return false;
    }
    qCInfo(journalSession).noquote() << "adresse de retour acceptée :" << lieu(adresse);
    // The address is stored whole, query included; only the log lines are shortened.
    return parcours->finir(adresse, nullptr);
}

// Un nouveau parcours remplace celui qui attendait encore.
std::shared_ptr<Parcours> commencer(std::shared_ptr<Parcours>& enCours, QString schema) {
    // The old run is cancelled before the pointer is replaced. Its coroutine keeps its own
    // Parcours, so it still receives TacheAnnulee while the new run starts from a fresh state.
    if (enCours)
        enCours->annuler();
    enCours = std::make_shared<Parcours>();
    enCours->schema = std::move(schema);
    return enCours;
}
}  // namespace

}  // namespace detail

AuthentificationNavigateur& AuthentificationNavigateur::courante() {
    static AuthentificationNavigateurLinux bureau;
    AuthentificationNavigateur* a = authentificationInstallee.load();
    // The desktop instance is built on the first call even if another one is installed, and serves
    // whenever the pointer is null.
    return a ? *a : bureau;
}

void AuthentificationNavigateur::installer(AuthentificationNavigateur* authentification) {
    authentificationInstallee.store(authentification);
}

// --- Bureau

AuthentificationNavigateurLinux::AuthentificationNavigateurLinux(Ouvreur ouvreur) : ouvreur_(std::move(ouvreur)) {}

// A coroutine still waiting is woken with TacheAnnulee instead of staying suspended; it reads the
// Parcours it shares, not this object.
AuthentificationNavigateurLinux::~AuthentificationNavigateurLinux() {
    if (enCours_)
        enCours_->annuler();
}

bool AuthentificationNavigateurLinux::ouvrirAvecXdgOpen(const QUrl& adresse) {
    // Seulement une page web : jamais un fichier ni un programme local.
    const QString schema = adresse.scheme();
    if (!adresse.isValid() || adresse.host().isEmpty() ||
        (schema != QLatin1String("https") && schema != QLatin1String("http")))
        return false;
    // The address is passed as a single argument without a shell. True means that xdg-open was
    // started, not that a page was shown.
    return QProcess::startDetached(QStringLiteral("xdg-open"), {adresse.toString(QUrl::FullyEncoded)});
}

QCoro::Task<std::optional<QUrl>> AuthentificationNavigateurLinux::ouvrir(QUrl adresse, QString schema) {
    auto parcours = detail::commencer(enCours_, std::move(schema));
    if (!ouvreur_ || !ouvreur_(adresse)) {
        // Nobody is waiting on this run yet, so the flag is enough: enAttente() becomes false and
        // a late return address is discarded. The exception reaches the caller through the awaited
        // task.
        parcours->fini = true;
        qCWarning(journalSession).noquote() << "le navigateur n'a pas pu être ouvert sur" << lieu(adresse);
        throw DemarrageRefuse{};
    }
    // Après l'attente, rien ne touche plus à `this` : l'objet a pu disparaître.
    // L'attente est nommée : g++ 12 détruit deux fois un temporaire attendu.
    detail::AttenteParcours attente{std::move(parcours)};
    co_return co_await attente;
}

void AuthentificationNavigateurLinux::abandonner() {
    if (enCours_)
        enCours_->annuler();
}

bool AuthentificationNavigateurLinux::enAttente() const {
    return enCours_ && !enCours_->fini;
}

bool AuthentificationNavigateurLinux::recevoir(const QUrl& adresse) {
    return detail::accepter(enCours_, adresse);
}

// --- Doublure

AuthentificationNavigateurDouble::AuthentificationNavigateurDouble() = default;

AuthentificationNavigateurDouble::~AuthentificationNavigateurDouble() {
    if (enCours_)
        enCours_->annuler();
}

// Each of these methods queues one instruction, and each ouvrir() takes the oldest. repondre(a)
// then refuserDemarrage() makes the first call return a and the second throw DemarrageRefuse.
void AuthentificationNavigateurDouble::repondre(QUrl rappel) {
    consignes_.append({Consigne::Genre::Rappel, std::move(rappel), nullptr});
}
void AuthentificationNavigateurDouble::repondreRien() {
    consignes_.append({Consigne::Genre::Rien, {}, nullptr});
}
void AuthentificationNavigateurDouble::echouer(std::exception_ptr erreur) {
    consignes_.append({Consigne::Genre::Erreur, {}, std::move(erreur)});
}
void AuthentificationNavigateurDouble::refuserDemarrage() {
    consignes_.append({Consigne::Genre::Refus, {}, nullptr});
}
void AuthentificationNavigateurDouble::attendre() {
    consignes_.append({Consigne::Genre::Attente, {}, nullptr});
}

// Unlike recevoir(), this does not compare the scheme, so a test can end the run with any address,
// or with nullopt.
bool AuthentificationNavigateurDouble::terminer(std::optional<QUrl> rappel) {
    return enCours_ && enCours_->finir(std::move(rappel), nullptr);
}

QCoro::Task<std::optional<QUrl>> AuthentificationNavigateurDouble::ouvrir(QUrl adresse, QString schema) {
    ouvertes_.append(adresse);
    // Recorded before the move below empties schema, and whatever the instruction is: refused
    // starts appear in the lists too.
    schemas_.append(schema);
    const Consigne consigne =
        consignes_.isEmpty() ? Consigne{Consigne::Genre::Attente, {}, nullptr} : consignes_.takeFirst();
    auto parcours = detail::commencer(enCours_, std::move(schema));
    switch (consigne.genre) {
        case Consigne::Genre::Refus:
            parcours->fini = true;
            throw DemarrageRefuse{};
        case Consigne::Genre::Rappel:
            // This ends the run before the co_await, so the wait below returns at once without
            // passing through the event loop.
            parcours->finir(consigne.rappel, nullptr);
            break;
        case Consigne::Genre::Rien:
            parcours->finir(std::nullopt, nullptr);
            break;
        case Consigne::Genre::Erreur:
            parcours->finir(std::nullopt, consigne.erreur);
            break;
        case Consigne::Genre::Attente:
            break;
    }
    detail::AttenteParcours attente{std::move(parcours)};
    co_return co_await attente;
}

void AuthentificationNavigateurDouble::abandonner() {
    // Two calls in a row count once, because the second finds the run finished. Cancellations by
    // replacement or by the destructor are not counted.
    if (enCours_ && enCours_->annuler())
        ++abandons_;
}

bool AuthentificationNavigateurDouble::enAttente() const {
    return enCours_ && !enCours_->fini;
}

bool AuthentificationNavigateurDouble::recevoir(const QUrl& adresse) {
    return detail::accepter(enCours_, adresse);
}

}  // namespace Plateforme
