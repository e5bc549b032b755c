/*
 * Switches the setting on or off as accounts come and go, and asks for the system permission it
 * depends on. The state lives in three stored keys: whether it is on, who holds it, and who is
 * waiting to get it back. Decisions are written as a list of gestures that appliquer runs in order
 * before it posts the notification. oublierLeCompte turns the setting off but keeps an account for
 * its return; retrouverLeCompte compares fingerprints to restore, keep or turn it off.
 */
#include "Core/QuiParle/AccordQuiParle.h"

#include "Core/Defauts.h"
#include "Core/Notifications.h"
#include "Core/QuiParle/ClientLecteur.h"
#include "Core/QuiParle/EtatBeta.h"
#include "Core/QuiParle/Parlometre.h"
#include "Core/QuiParle/ReglageQuiParle.h"

#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>

using OptionQuiParle::Geste;

namespace AccordQuiParle {

namespace {

const QString ACTIF = QStringLiteral("quorel.quiParle.actif");
const QString TITULAIRE = QStringLiteral("quorel.quiParle.titulaire");
const QString EN_ATTENTE = QStringLiteral("quorel.quiParle.enAttente");

std::function<void()>& panneauDesTests() {
    static std::function<void()> f;
    return f;
}

ClientLecteur& client() {
    // Prefers the client owned by the shared Parlometre, so that asking and cutting act on the one
    // it uses.
    if (auto* p = Parlometre::partage())
        return p->client();
    return ClientLecteur::partage();
}

bool actif() {
    return Defauts::standard().booleen(ACTIF, false);
}

std::optional<QString> texte(const QString& cle) {
    auto t = Defauts::standard().texte(cle);
    // An empty stored text counts as absent, so callers have a single case to test.
    if (t && t->isEmpty())
        return std::nullopt;
    return t;
}

void annoncer() {
    CentreNotifications::defaut().poster(QString::fromLatin1(NOTIFICATION));
}

}  // namespace

std::optional<Commande> commandeDuPanneau(const std::function<bool(const QString&)>& existe) {
    static const QList<Commande> commandes{
        {QStringLiteral("gnome-control-center"), {QStringLiteral("universal-access")}},
        {QStringLiteral("systemsettings"), {QStringLiteral("kcm_access")}},
    };
    // List order is preference: with both programs installed, the first one wins.
    for (const auto& c : commandes)
        if (existe(c.programme))
            return c;
    return std::nullopt;
}

void ouvrirLePanneau() {
    if (panneauDesTests()) {
        panneauDesTests()();
        return;
    }
    const auto c = commandeDuPanneau([](const QString& p) { return !QStandardPaths::findExecutable(p).isEmpty(); });
    if (c)
        QProcess::startDetached(c->programme, c->arguments);
}

void remplacerLePanneau(std::function<void()> ouvrir) {
    panneauDesTests() = std::move(ouvrir);
}

QCoro::Task<std::optional<bool>> demander() {
    if (!actif() || !ReglageQuiParle::disponible())
        co_return std::nullopt;
    const auto accord = co_await client().demanderLAccord();
    if (auto* p = Parlometre::partage())
        p->noterLaDemande(accord);
    // accord is optional, so only an explicit refusal opens the panel; a missing answer does not.
    if (accord == false)
        ouvrirLePanneau();
    co_return accord;
}

QCoro::Task<> appliquer(QList<Geste> gestes) {
    for (const auto& g : gestes) {
        switch (g.cas) {
            case Geste::Cas::poserLeReglage:
                Defauts::standard().ecrire(ACTIF, g.valeur);
                // Both account keys are erased whether the setting goes on or off. Callers must
                // therefore read them before appliquer and write them after it.
                Defauts::standard().supprimer(TITULAIRE);
                Defauts::standard().supprimer(EN_ATTENTE);
                break;
            case Geste::Cas::couperLaConnexion:
                client().couper();
                break;
            case Geste::Cas::demanderLAccord:
                co_await demander();
                break;
            case Geste::Cas::reprendreLaLecture:
                // Read afresh because an earlier gesture in the same list may have just turned the
                // setting on; reprendreLaLecture placed before poserLeReglage would do nothing.
                if (actif() && ReglageQuiParle::disponible())
                    if (auto* p = Parlometre::partage())
                        p->reprendreLaLecture();
                break;
        }
    }
    annoncer();
}

QCoro::Task<> oublierLeCompte() {
    // Read now because the gestures below erase both keys. When the setting is on, its holder is
    // kept; when it is already off, the account that was waiting goes on waiting.
    const std::optional<QString> garde = actif() ? texte(TITULAIRE) : texte(EN_ATTENTE);
    if (auto* p = Parlometre::partage()) {
        co_await p->retirerLaSonde(ReglageQuiParle::niveau(), Lecteur::NiveauDAcces::aucun);
    }
    QList<Geste> gestes;  // nommée avant l'attente (g++ 12)
    gestes << Geste{Geste::Cas::poserLeReglage, false} << Geste{Geste::Cas::couperLaConnexion};
    co_await appliquer(std::move(gestes));
    ReglageQuiParle::garderPourLeRetour(garde);
    ReglageQuiParle::oublierLeCompte();
    EtatBeta::partage().oublier();
    annoncer();
}

QCoro::Task<> retrouverLeCompte(QString compte, Session* s) {
    if (compte.isEmpty())
        co_return;
    const QPointer<Session> session = s;
    const QString f = ReglageQuiParle::empreinte(compte);
    const auto titulaire = texte(TITULAIRE);
    const auto enAttente = texte(EN_ATTENTE);
    QList<Geste> gestes;
    std::optional<QString> retenu;
    if (!actif()) {
        // Off, but this account was the one waiting: the setting comes back on. Another account's
        // arrival leaves it off.
        if (enAttente == f) {
            gestes << Geste{Geste::Cas::poserLeReglage, true} << Geste{Geste::Cas::reprendreLaLecture};
            retenu = f;
        }
    } else if (!titulaire || titulaire == f) {
        // A setting that is on without a holder is adopted by the arriving account. If A holds it
        // and B arrives, the branch below turns it off and retains nobody.
        retenu = f;
    } else {
        gestes << Geste{Geste::Cas::poserLeReglage, false} << Geste{Geste::Cas::couperLaConnexion};
    }
    // Worked out before the list is moved away on the next line.
    const bool rallume = gestes.contains(Geste{Geste::Cas::poserLeReglage, true});
    co_await appliquer(std::move(gestes));
    // Must follow appliquer, whose poserLeReglage would erase a holder written earlier.
    ReglageQuiParle::retenirLeTitulaire(retenu);
    if (rallume && session)
        if (auto* p = Parlometre::partage())
            co_await p->rafraichirLesRegles(session);
    // Announced again because the holder, and perhaps the rules, changed after the notification
    // sent by appliquer.
    annoncer();
}

QCoro::Task<> auLancement() {
    // Passes the current level on both sides, whereas oublierLeCompte goes from the current level
    // to none.
    if (auto* p = Parlometre::partage())
        co_await p->retirerLaSonde(ReglageQuiParle::niveau(), ReglageQuiParle::niveau());
}

}  // namespace AccordQuiParle

QCoro::Task<> LienQuiParleDeLOption::oublierLeCompte() {
    co_await AccordQuiParle::oublierLeCompte();
}

QCoro::Task<> LienQuiParleDeLOption::retrouverLeCompte(QString idCompte) {
    co_await AccordQuiParle::retrouverLeCompte(std::move(idCompte), session_);
}

bool LienQuiParleDeLOption::attendLeCompte() const {
    return ReglageQuiParle::attendLeCompte();
}
