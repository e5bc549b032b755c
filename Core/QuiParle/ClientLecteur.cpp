/*
 * Sends requests to the reading service over a single link, opened on first need, and turns
 * unusable outcomes into an empty optional. demander is the common path: it checks a gate,
 * registers a Reprise in enVol_, calls the service, sets a deadline and suspends until one of them
 * answers. couper closes the link and releases the waiting coroutines with nothing; the next
 * request to pass its gate opens a new link. The coupe_ flag has its own mutex and is raised by
 * the reply callback.
 */
#include "Core/QuiParle/ClientLecteur.h"
#include "Plateforme/CheminInstalle.h"

#include "Core/Defauts.h"
#include "Core/QuiParle/ReglageQuiParle.h"
#include "Plateforme/Processus/ProcessusSysteme.h"

#include <cmath>
#include <coroutine>

using Lecteur::NiveauDAcces;

// Une demande en vol : répondue une fois, par la première de la réponse ou
// de l'échéance ; les suivantes ne trouvent plus personne.
struct ClientLecteur::Reprise {
    std::mutex verrou;
    bool rendue = false;
    std::optional<QByteArray> donnees;
    std::coroutine_handle<> suite;
    std::unique_ptr<Plateforme::Echeance> echeance;

    // The first caller wins and later ones return at once. The handle is taken under the lock but
    // resumed after its release, because resume runs the rest of the coroutine inside this call,
    // and that code may drop the last reference to this object and its mutex.
    void rendre(std::optional<QByteArray> d) {
        std::coroutine_handle<> h;
        {
            std::lock_guard l(verrou);
            if (rendue)
                return;
            rendue = true;
            donnees = std::move(d);
            h = std::exchange(suite, {});
        }
        if (h)
            h.resume();
    }

    struct Attente {
        std::shared_ptr<Reprise> r;
        bool await_ready() {
            std::lock_guard l(r->verrou);
            return r->rendue;
        }
        bool await_suspend(std::coroutine_handle<> h) {
            std::lock_guard l(r->verrou);
            // An answer may land between await_ready and this point, when suite is still empty and
            // there is nobody to wake. Returning false lets the coroutine continue immediately;
            // suspending here would leave it asleep for good.
            if (r->rendue)
                return false;
            r->suite = h;
            return true;
        }
        std::optional<QByteArray> await_resume() { return r->donnees; }
    };
};

ClientLecteur::ClientLecteur(std::shared_ptr<Plateforme::ServiceDeLecture> service, Portes portes)
    : service_(std::move(service)), portes_(std::move(portes)) {}

ClientLecteur::~ClientLecteur() {
    couper();
}

ClientLecteur& ClientLecteur::partage() {
    static ClientLecteur* client = [] {
        auto service = std::make_shared<Plateforme::ServiceDeLectureDBus>(
            Plateforme::cheminInstalle(QStringLiteral(QUOREL_PARLOMETRE_INSTALLE)),
            std::make_shared<Plateforme::ProcessusLinux>());
        // The gates are functions, so the settings are read again at each request and a change
        // applies without rebuilding the client.
        Portes portes{
            [] {
                return Defauts::standard().booleen(QStringLiteral("quorel.quiParle.actif"), false) &&
                       ReglageQuiParle::disponible();
            },
            [] { return Defauts::standard().booleen(QStringLiteral("quorel.quiParle.sondePossible"), false); }};
        return new ClientLecteur(std::move(service), std::move(portes));
    }();
    return *client;
}

namespace {
// Vide quand la demande ne s'encode pas.
QByteArray encoderLaDemande(const Lecteur::DemandeSeance& demande) {
    try {
        return Json::encoder(demande);
    } catch (const std::exception&) {
        return {};
    }
}
}  // namespace

// Seconds to whole milliseconds, rounded to nearest: 0.25 gives 250, and 0.0004 gives 0.
qint64 ClientLecteur::millisecondes(double periode) {
    return std::llround(periode * 1000);
}

Plateforme::LienLecteur& ClientLecteur::lien() {
    if (!lien_)
        lien_ = service_->ouvrir();
    return *lien_;
}

template <typename T>
std::optional<T> ClientLecteur::lire(const std::optional<QByteArray>& donnees) {
    if (!donnees || donnees->isEmpty())
        return std::nullopt;
    try {
        return Json::decoder<T>(*donnees);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

QCoro::Task<std::optional<QByteArray>> ClientLecteur::demander(bool pourLaSonde, const char* methode,
                                                               QVariantList arguments) {
    const auto& porte = pourLaSonde ? portes_.sonde : portes_.option;
    // An unset gate counts as closed. The link is not even opened in that case.
    if (!porte || !porte())
        co_return std::nullopt;
    auto reprise = std::make_shared<Reprise>();
    enVol_.append(reprise);
    // The callbacks hold only a weak reference, the coroutine being the owner. A reply that comes
    // after the deadline finds either nothing or a Reprise already answered.
    std::weak_ptr<Reprise> faible = reprise;
    lien().appeler(QString::fromLatin1(methode), arguments, [this, faible](Plateforme::LienLecteur::Reponse r) {
        // Recorded before looking for the waiter, so a lost service is noticed even if the request
        // has already timed out.
        if (r.coupe) {
            std::lock_guard l(verrouCoupure_);
            coupe_ = true;
        }
        if (auto p = faible.lock())
            p->rendre(std::move(r.donnees));
    });
    // A reply delivered during appeler itself leaves nothing to wait for, so no deadline is set.
    if (!reprise->rendue)
        reprise->echeance = Plateforme::Horloge::courante().programmer(DELAI_MS, this, [faible] {
            if (auto p = faible.lock())
                p->rendre(std::nullopt);
        });
    auto donnees = co_await Reprise::Attente{reprise};
    reprise->echeance.reset();
    // This request's own entry is still alive here, held by reprise; a later sweep or couper
    // removes it.
    enVol_.removeIf([](const std::weak_ptr<Reprise>& w) { return w.expired(); });
    co_return donnees;
}

QCoro::Task<std::optional<bool>> ClientLecteur::autorisation() {
    const auto donnees = co_await demander(false, "autorisation", {});
    const auto r = lire<Lecteur::ReponseAutorisation>(donnees);
    // No usable answer stays distinct from a refusal: nullopt for the first, false for the second.
    if (!r)
        co_return std::nullopt;
    co_return r->autorise;
}

QCoro::Task<std::optional<bool>> ClientLecteur::demanderLAccord() {
    const auto donnees = co_await demander(false, "demanderLAccord", {});
    const auto r = lire<Lecteur::ReponseAutorisation>(donnees);
    if (!r)
        co_return std::nullopt;
    co_return r->autorise;
}

QCoro::Task<std::optional<Lecteur::ReponseSeance>> ClientLecteur::ouvrir(Lecteur::DemandeSeance demande) {
    const QByteArray json = encoderLaDemande(demande);
    if (json.isEmpty())
        co_return std::nullopt;
    QVariantList arguments{json};
    const auto donnees = co_await demander(false, "ouvrir", std::move(arguments));
    co_return lire<Lecteur::ReponseSeance>(donnees);
}

QCoro::Task<std::optional<Lecteur::ObservationVisio>> ClientLecteur::observer(double periode) {
    QVariantList arguments{millisecondes(periode)};
    const auto donnees = co_await demander(false, "observer", std::move(arguments));
    co_return lire<Lecteur::ObservationVisio>(donnees);
}

void ClientLecteur::prendreLesReleves(std::function<void(std::optional<QByteArray>)> fin) {
    if (!lien_)
        return;
    // Goes around demander: no gate, no deadline and no entry in enVol_, so couper does not call
    // fin on its own.
    lien_->appeler(QStringLiteral("prendreLesReleves"), {},
                   [fin = std::move(fin)](Plateforme::LienLecteur::Reponse r) { fin(std::move(r.donnees)); });
}

void ClientLecteur::fermer() {
    if (!lien_)
        return;
    lien_->appeler(QStringLiteral("fermer"), {}, [](Plateforme::LienLecteur::Reponse) {});
}

// Opens a session at the given level through the probe's gate, which works even with the option
// off, then closes it. True means the service answered without a refusal; at the mesure level
// nothing is sent and the result is false.
QCoro::Task<bool> ClientLecteur::retirerLaSonde(NiveauDAcces niveau) {
    if (niveau == NiveauDAcces::mesure)
        co_return false;
    bool retiree = false;
    const QByteArray json =
        encoderLaDemande({Lecteur::Protocole::VERSION, {}, std::nullopt, Lecteur::texteDe(niveau), std::nullopt});
    if (!json.isEmpty()) {
        QVariantList arguments{json};
        const auto donnees = co_await demander(true, "ouvrir", std::move(arguments));
        const auto r = lire<Lecteur::ReponseSeance>(donnees);
        if (r && !r->refus) {
            fermer();
            retiree = true;
        }
    }
    // The request above may have opened the link just for the probe; it must not outlive the call
    // when the option is closed.
    if (!portes_.option || !portes_.option())
        couper();
    co_return retiree;
}

void ClientLecteur::couper() {
    // Le lien fermé : ses demandes en vol n'auront pas de réponse.
    lien_.reset();
    // The list is emptied before anyone is woken: a resumed coroutine runs at once and may call
    // demander, which appends to enVol_ and would disturb this loop.
    const auto enVol = std::exchange(enVol_, {});
    for (const auto& w : enVol)
        if (auto p = w.lock())
            p->rendre(std::nullopt);
}

void ClientLecteur::baisserLaCoupure() {
    std::lock_guard l(verrouCoupure_);
    coupe_ = false;
}

bool ClientLecteur::prendreLaCoupure() {
    std::lock_guard l(verrouCoupure_);
    // Read and cleared under one lock, so each cut is reported to a single caller.
    return std::exchange(coupe_, false);
}
