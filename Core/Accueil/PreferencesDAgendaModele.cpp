/*
 * Reads the agenda preferences, sends their changes and drives the browser reconnection of an
 * agenda account. Changes pass through envoyer, which sets the mark in enCours_ and hands the
 * request to a background coroutine; reconnection uses the same mark, so the two exclude each
 * other. The coroutine clears the mark when it ends, if the model still exists. The model and the
 * session are watched through QPointer because either may be destroyed during a wait.
 */
#include "Core/Accueil/PreferencesDAgendaModele.h"

#include "Core/API/Familles/ComptesConnectes.h"
#include "Core/Agenda/Agenda.h"
#include "Core/Apparence/Toasts.h"
#include "Core/Comptes/ComptesModele.h"
#include "Core/Issue.h"
#include "Core/Modeles/ServeursMcp/SuiteDuRetour.h"
#include "Core/Session/Session.h"

PreferencesDAgendaModele::PreferencesDAgendaModele(Session& session, qint64 page, Poser poser,
                                                   std::function<void()> connecter, AuthentificationWeb web,
                                                   QObject* parent)
    : QObject(parent), session_(&session), page_(page), poser_(std::move(poser)), connecter_(std::move(connecter)),
      web_(web) {}

QString PreferencesDAgendaModele::titre() const {
    if (const auto* v = etat_.valeur(); v && !v->titre.isEmpty())
        return v->titre;
    return QStringLiteral("Préférences de l'agenda");
}

void PreferencesDAgendaModele::definirEnCours(std::optional<QString> marque) {
    enCours_ = std::move(marque);
    emit change();
}

QCoro::Task<> PreferencesDAgendaModele::charger() {
    if (!session_)
        co_return;
    // Taken before the wait: after it, garde must be tested before any member is touched,
    // including session_.
    QPointer<PreferencesDAgendaModele> garde(this);
    const int compte = session_->generationCompte();
    auto lu = co_await essayer(
        session_->api().get<VuePreferencesDAgenda>(this, QStringLiteral("/api/assistant/me/agenda")));
    // Une lecture partie sous un autre compte ne dit rien de celui-ci.
    if (!garde || lu.annulee() || !session_ || session_->generationCompte() != compte)
        co_return;
    if (lu) {
        etat_ = Chargement<VuePreferencesDAgenda>::pret(*lu);
    } else if (etat_.cas() == Chargement<VuePreferencesDAgenda>::Cas::pret) {
        // A failed reread keeps the preferences already shown and only raises a toast; etat_ has
        // not moved, so change is not emitted. Without earlier preferences, the failure becomes
        // the state itself.
        Toasts::partage().poserErreur(lu.texte());
        co_return;
    } else {
        etat_ = Chargement<VuePreferencesDAgenda>::echec(lu.texte().value_or(QString()));
    }
    emit change();
}

// Without a session, or while another mark is set, the request is dropped silently. The space
// generation is read at sending time, so that the reply can be compared with it.
void PreferencesDAgendaModele::envoyer(DemandeDeReglageDAgenda demande, QString marque) {
    if (enCours_ || !session_)
        return;
    definirEnCours(std::move(marque));
    lancerEnFond(envoyerEnFond(std::move(demande), session_->generationEspace()));
}

// The prefix keeps marks apart: a setting and an agenda that share the identifier "x" give
// "reglage:x" and "agenda:x".
void PreferencesDAgendaModele::basculerReglage(const QString& cle, bool actif) {
    envoyer(DemandeDeReglageDAgenda::reglage(cle, actif), QStringLiteral("reglage:") + cle);
}

void PreferencesDAgendaModele::basculerAgenda(const QString& id, bool actif) {
    envoyer(DemandeDeReglageDAgenda::agenda(id, actif), QStringLiteral("agenda:") + id);
}

void PreferencesDAgendaModele::retablir() {
    envoyer(DemandeDeReglageDAgenda::retablir(), QStringLiteral("retablir"));
}

QCoro::Task<> PreferencesDAgendaModele::envoyerEnFond(DemandeDeReglageDAgenda demande, int generation) {
    QPointer<PreferencesDAgendaModele> garde(this);
    QPointer<Session> session(session_);
    // The page and the callback are copied into the coroutine because they are used after the
    // wait, when the model may be gone.
    const qint64 page = page_;
    Poser poser = poser_;
    // La demande va à son terme même quand la feuille se ferme : la session la porte.
    auto regle = co_await essayer(session->api().reglerLAgenda(session, demande, page));
    if (regle && session && session->generationEspace() == generation) {
        if (garde) {
            etat_ = Chargement<VuePreferencesDAgenda>::pret(regle->preferences);
            emit change();
        }
        // Outside the garde test on purpose: the new agenda block is handed over even when the
        // model has been destroyed meanwhile.
        if (poser)
            poser(regle->agenda, page);
    } else if (!regle && !regle.annulee()) {
        Toasts::partage().poserErreur(regle.texte());
    }
    // Reached after a success, a failure, a cancellation or a discarded reply; a mark left behind
    // would block later changes and reconnections.
    if (garde)
        definirEnCours(std::nullopt);
}

void PreferencesDAgendaModele::reconnecterOuConnecter(const std::optional<QString>& compte) {
    if (enCours_)
        return;
    if (!compte) {
        if (connecter_)
            connecter_();
        return;
    }
    definirEnCours(QStringLiteral("reconnecter"));
    lancerEnFond(reconnecter(*compte));
}

// The account is taken by value, since the coroutine outlives the reference its caller received.
// The steps are the sign-in address, the browser, the completion if one is requested, then a
// reread and a toast. Each early exit calls finir to release the mark.
QCoro::Task<> PreferencesDAgendaModele::reconnecter(QString compte) {
    QPointer<PreferencesDAgendaModele> garde(this);
    QPointer<Session> session(session_);
    AuthentificationWeb web = web_;
    const auto finir = [&] {
        if (garde)
            definirEnCours(std::nullopt);
    };
    if (!session) {
        finir();
        co_return;
    }
    // Le client est relu à la session après chaque attente : elle peut être
    // partie, ou son compte avoir changé pendant que le navigateur était ouvert.
    const int generation = session->generationCompte();
    const auto tient = [&] { return session && session->generationCompte() == generation; };
    // La feuille partie, la reconnexion finit sans relire ce qu'elle montrait.
    const auto relire = [&]() -> QCoro::Task<> {
        // This lambda is itself a coroutine and its captures live in the closure, so relire must
        // stay a named local that is awaited before the function ends.
        if (garde)
            co_await garde->charger();
    };
    auto adresse = co_await essayer(session->api().adresseConnexionCompte(session, compte));
    if (!tient()) {
        finir();
        co_return;
    }
    if (!adresse) {
        if (const auto texte = Comptes::texteDeRefus(adresse))
            Toasts::partage().poserErreur(texte);
        finir();
        co_return;
    }
    auto retour = co_await essayer(web.ouvrirEtRendre(*adresse));
    if (!tient()) {
        finir();
        co_return;
    }
    if (!retour) {
        if (const auto texte = Comptes::texteDeRefus(retour))
            Toasts::partage().poserErreur(texte);
        finir();
        co_return;
    }
    // The result stays "erreur" when the returned address yields no continuation. Otherwise it
    // takes the state given by terminerCompte if a completion is requested, or the one carried by
    // the address.
    QString resultat = QStringLiteral("erreur");
    const auto suite = ServeursMcp::suiteDuRetour(retour->toString(QUrl::FullyEncoded));
    if (suite && suite->fin) {
        auto fin = co_await essayer(session->api().terminerCompte(session, *suite->fin));
        if (!tient()) {
            finir();
            co_return;
        }
        if (!fin) {
            if (const auto texte = Comptes::texteDeRefus(fin)) {
                Toasts::partage().poserErreur(texte);
                co_await relire();
            }
            finir();
            co_return;
        }
        resultat = fin->etat;
    } else if (suite) {
        resultat = suite->etat;
    }
    co_await relire();
    // The reread is one more wait, so the account is checked again before announcing a result that
    // may no longer concern it.
    if (!tient()) {
        finir();
        co_return;
    }
    if (resultat == u"connecte") {
        Agenda::relireMaintenant();
        Comptes::poser(QStringLiteral("Compte connecté."), Toasts::Nature::succes);
    } else {
        Toasts::partage().poserErreur(messageRetourCompte(resultat));
    }
    finir();
}
