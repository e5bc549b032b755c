/*
 * Keeps an audio state in memory and hands out capture streams that carry no sound until someone
 * passes them a block. One shared Etat holds the snapshot, the listeners, the open captures and
 * the ordered failures; subscriptions and captures keep weak pointers to it, so they can outlive
 * SonEnMemoire. A change goes through modifier, which edits a copy, swaps it in, then sends the
 * differences to the listeners, while emettre sends an event and leaves the state alone. Ordered
 * failures are read at the moment a capture is opened, started or destroyed.
 */
#include "SonEnMemoire.h"

#include <algorithm>
#include <map>

namespace Plateforme {

struct SonEnMemoire::Etat {
    // Recursive, because diffuser holds it while it calls the listeners, and a listener may call
    // etat, modifier or ecouter, or drop its own subscription, on the same thread.
    mutable std::recursive_mutex verrou;
    // Replaced as a whole by modifier and not edited in place: a pointer obtained from etat()
    // keeps describing the moment at which it was taken.
    std::shared_ptr<const EtatSon> son = std::make_shared<EtatSon>(EtatSon{true, {}, {}, {}, {}, 48000});
    std::map<std::uint64_t, Ecouteur> ecouteurs;
    std::uint64_t suivant = 1;
    // Serves once: the next opening that fails on it, micro or eux, clears it.
    std::optional<ErreurSon> echecOuverture;
    bool echecDemarrages = false;
    bool destructionsNonConfirmees = false;
    std::optional<FormatCapture> formatEux;
    // Not owned. CaptureMemoire adds itself on construction and leaves on destruction, so a
    // capture that was stopped by detruire() but still exists stays listed.
    std::vector<Capture*> captures;
    // Shared by both kinds of capture: a micro opened first gets 1000, and an eux capture opened
    // next gets 1001.
    std::uint32_t objetSuivant = 1000;

    void diffuser(const std::vector<EvenementSon>& evenements) {
        std::lock_guard garde(verrou);
        // The copy lets a listener subscribe or unsubscribe without breaking the loops. One added
        // during the broadcast waits for the next one; one removed by an earlier callback is
        // skipped by the count test.
        const auto copie = ecouteurs;
        for (const auto& e : evenements)
            for (const auto& [cle, ecouteur] : copie)
                if (ecouteurs.count(cle))
                    ecouteur(e);
    }
};

namespace {

class AbonnementMemoire final : public AbonnementSon {
public:
    AbonnementMemoire(std::weak_ptr<SonEnMemoire::Etat> etat, std::uint64_t cle) : etat_(std::move(etat)), cle_(cle) {}
    ~AbonnementMemoire() override {
        // Once SonEnMemoire is gone the table is gone too, and there is nothing left to remove.
        if (auto e = etat_.lock()) {
            std::lock_guard garde(e->verrou);
            e->ecouteurs.erase(cle_);
        }
    }

private:
    std::weak_ptr<SonEnMemoire::Etat> etat_;
    std::uint64_t cle_;
};

// Ce qui est commun aux deux flux de la doublure.
class Flux {
public:
    Flux(std::weak_ptr<SonEnMemoire::Etat> etat, RappelCapture rappel, FormatCapture format, std::uint32_t objet)
        : etat_(std::move(etat)), rappel_(rappel), format_(format), objet_(objet) {}

    bool demarrerFlux() {
        auto e = etat_.lock();
        if (detruit_ || (e && e->echecDemarrages))
            return false;
        enMarche_ = true;
        return true;
    }
    bool arreterFlux() {
        if (detruit_)
            return false;
        enMarche_ = false;
        return true;
    }
    bool detruireFlux() {
        // The first call settles the answer and later calls repeat it, even if
        // nePasConfirmerDestructions was called in between. Without an Etat, the destruction
        // counts as confirmed.
        if (detruit_)
            return confirme_;
        detruit_ = true;
        enMarche_ = false;
        auto e = etat_.lock();
        confirme_ = !(e && e->destructionsNonConfirmees);
        return confirme_;
    }
    bool livrerBloc(const BlocCapture& bloc) {
        if (!enMarche_ || detruit_)
            return false;
        rappel_(bloc);
        return true;
    }

    std::weak_ptr<SonEnMemoire::Etat> etat_;
    RappelCapture rappel_;
    FormatCapture format_;
    std::uint32_t objet_;
    bool enMarche_ = false;
    bool detruit_ = false;
    bool confirme_ = true;
};

template <typename Base>
class CaptureMemoire : public Base, public SonEnMemoire::Capture {
public:
    CaptureMemoire(std::weak_ptr<SonEnMemoire::Etat> etat, RappelCapture rappel, FormatCapture format,
                   std::uint32_t objet)
        : flux_(std::move(etat), rappel, format, objet) {
        if (auto e = flux_.etat_.lock()) {
            std::lock_guard garde(e->verrou);
            e->captures.push_back(this);
        }
    }
    ~CaptureMemoire() override {
        flux_.detruireFlux();
        if (auto e = flux_.etat_.lock()) {
            std::lock_guard garde(e->verrou);
            // The list holds pointers to the Capture part of the object, whose address can differ
            // from that of the whole object; the cast compares like with like.
            std::erase(e->captures, static_cast<SonEnMemoire::Capture*>(this));
        }
    }

    FormatCapture format() const override { return flux_.format_; }
    bool demarrer() override { return flux_.demarrerFlux(); }
    bool arreter() override { return flux_.arreterFlux(); }
    bool enMarche() const override { return flux_.enMarche_; }
    std::uint32_t objet() const override { return flux_.objet_; }
    bool detruire() override { return flux_.detruireFlux(); }

    bool livrer(const BlocCapture& bloc) override { return flux_.livrerBloc(bloc); }
    bool detruite() const override { return flux_.detruit_; }

protected:
    Flux flux_;
};

class MicroMemoire final : public CaptureMemoire<CaptureSon> {
public:
    MicroMemoire(std::weak_ptr<SonEnMemoire::Etat> etat, RappelCapture rappel, FormatCapture format,
                 std::uint32_t objet, QString uid)
        : CaptureMemoire(std::move(etat), rappel, format, objet), uid_(std::move(uid)) {}
    bool estMicro() const override { return true; }
    QString uid() const override { return uid_; }
    PorteeSon portee() const override { return {}; }
    int changementsDePortee() const override { return 0; }

private:
    QString uid_;
};

class EuxMemoire final : public CaptureMemoire<CaptureEux> {
public:
    EuxMemoire(std::weak_ptr<SonEnMemoire::Etat> etat, RappelCapture rappel, FormatCapture format, std::uint32_t objet,
               PorteeSon portee)
        : CaptureMemoire(std::move(etat), rappel, format, objet), portee_(std::move(portee)) {}
    bool estMicro() const override { return false; }
    QString uid() const override { return {}; }
    PorteeSon portee() const override { return portee_; }
    int changementsDePortee() const override { return changements_; }
    bool changerPortee(const PorteeSon& portee) override {
        // Refused after destruction, accepted on a stopped stream. The counter goes up even when
        // the new scope equals the old one.
        if (flux_.detruit_)
            return false;
        portee_ = portee;
        ++changements_;
        return true;
    }

private:
    PorteeSon portee_;
    int changements_ = 0;
};

}  // namespace

SonEnMemoire::SonEnMemoire() : etat_(std::make_shared<Etat>()) {}

SonEnMemoire::~SonEnMemoire() = default;

std::shared_ptr<const EtatSon> SonEnMemoire::etat() const {
    std::lock_guard garde(etat_->verrou);
    return etat_->son;
}

std::unique_ptr<AbonnementSon> SonEnMemoire::ecouter(Ecouteur ecouteur) {
    std::lock_guard garde(etat_->verrou);
    const auto cle = etat_->suivant++;
    etat_->ecouteurs.emplace(cle, std::move(ecouteur));
    return std::make_unique<AbonnementMemoire>(etat_, cle);
}

std::unique_ptr<CaptureSon> SonEnMemoire::ouvrirMicro(const QString& uid, RappelCapture rappel, ErreurSon* erreur) {
    // Still held when MicroMemoire is built, and its constructor takes the same lock again:
    // another reason for a recursive mutex.
    std::lock_guard garde(etat_->verrou);
    auto echouer = [&](ErreurSon e) -> std::unique_ptr<CaptureSon> {
        if (erreur)
            *erreur = e;
        return nullptr;
    };
    // The ordered failure comes before the real checks, so it is reported even with no server or
    // an unknown uid.
    if (etat_->echecOuverture) {
        const ErreurSon e = *etat_->echecOuverture;
        etat_->echecOuverture.reset();
        return echouer(e);
    }
    if (!etat_->son->connecte)
        return echouer(ErreurSon::serveurAbsent);
    const AppareilSon* a = etat_->son->appareil(uid);
    if (!a || a->canauxEntree < 1 || !a->vivant)
        return echouer(ErreurSon::appareilIntrouvable);
    // A device without a rate follows the graph, and channels stop at 32: rate 0 and 40 inputs on
    // a 48000 graph give a format of 48000 and 32 channels.
    const double debit = a->debit > 0 ? a->debit : etat_->son->debitGraphe;
    if (erreur)
        *erreur = ErreurSon::aucune;
    return std::make_unique<MicroMemoire>(
        etat_, rappel, FormatCapture{debit, std::min<std::int64_t>(a->canauxEntree, 32)}, etat_->objetSuivant++, uid);
}

std::unique_ptr<CaptureEux> SonEnMemoire::creerCaptureEux(const PorteeSon& portee, RappelCapture rappel,
                                                          ErreurSon* erreur) {
    std::lock_guard garde(etat_->verrou);
    // When both causes apply, the ordered error wins over serveurAbsent, and it is used up in
    // either case.
    if (etat_->echecOuverture || !etat_->son->connecte) {
        const ErreurSon e = etat_->echecOuverture.value_or(ErreurSon::serveurAbsent);
        etat_->echecOuverture.reset();
        if (erreur)
            *erreur = e;
        return nullptr;
    }
    if (erreur)
        *erreur = ErreurSon::aucune;
    const FormatCapture format = etat_->formatEux.value_or(FormatCapture{etat_->son->debitGraphe, 2});
    return std::make_unique<EuxMemoire>(etat_, rappel, format, etat_->objetSuivant++, portee);
}

void SonEnMemoire::modifier(const std::function<void(EtatSon&)>& changement) {
    std::vector<EvenementSon> evenements;
    {
        std::lock_guard garde(etat_->verrou);
        // Working on a copy leaves the current state untouched if changement throws, and keeps the
        // old one at hand for the comparison.
        auto nouveau = std::make_shared<EtatSon>(*etat_->son);
        changement(*nouveau);
        evenements = evenementsEntre(*etat_->son, *nouveau);
        etat_->son = std::move(nouveau);
    }
    // Sent after the swap, so a listener that calls etat() already sees the new state.
    etat_->diffuser(evenements);
}

void SonEnMemoire::emettre(const EvenementSon& evenement) {
    etat_->diffuser({evenement});
}

void SonEnMemoire::echouerProchaineOuverture(ErreurSon erreur) {
    std::lock_guard garde(etat_->verrou);
    etat_->echecOuverture = erreur;
}

void SonEnMemoire::echouerDemarrages(bool oui) {
    std::lock_guard garde(etat_->verrou);
    etat_->echecDemarrages = oui;
}

void SonEnMemoire::nePasConfirmerDestructions(bool oui) {
    std::lock_guard garde(etat_->verrou);
    etat_->destructionsNonConfirmees = oui;
}

void SonEnMemoire::formatEux(FormatCapture format) {
    std::lock_guard garde(etat_->verrou);
    etat_->formatEux = format;
}

std::vector<SonEnMemoire::Capture*> SonEnMemoire::captures() const {
    std::lock_guard garde(etat_->verrou);
    return etat_->captures;
}

}  // namespace Plateforme
