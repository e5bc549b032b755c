/*
 * Runs the connected accounts screen: it loads the accounts view, connects or disconnects an
 * account, and derives the titles, notes and buttons from that view. Each request takes a numbered
 * ticket before it waits, and a view is written only if its ticket is newer than the last one
 * written. `enCours_` lets one connection or disconnection run at a time. The coroutines may
 * outlive the model, so they test `garde` after a wait before touching a member.
 */
#include "Core/Comptes/ComptesModele.h"

#include "Core/API/APIError.h"
#include "Core/API/Familles/ComptesConnectes.h"
#include "Core/API/RefusDeServeur.h"
#include "Core/Agenda/Agenda.h"
#include "Core/Apparence/Toasts.h"
#include "Core/Modeles/ServeursMcp/SuiteDuRetour.h"
#include "Core/Session/Session.h"

#include <QtCore/QPointer>

namespace {

const QString aideParDefaut = QStringLiteral(
    "Les comptes dont l'assistant peut lire l'agenda, les fichiers et les e-mails, avec votre accord à chaque "
    "écriture.");
const QString noteParDefaut = QStringLiteral(
    "L'assistant consulte votre agenda et vos fichiers, et gère vos e-mails. Toute modification ou tout envoi vous "
    "est soumis avant d'être fait.");

}  // namespace

void Comptes::poser(const QString& texte, Toasts::Nature nature) {
    Toasts::Message m;
    m.texte = texte;
    m.nature = nature;
    Toasts::partage().poser(std::move(m));
}

using Comptes::poser;

QString messageRetourCompte(const QString& etat) {
    if (etat == u"refuse")
        return QStringLiteral("Connexion annulée : l'autorisation a été refusée.");
    if (etat == u"non_propose")
        return QStringLiteral("Votre organisation ne propose plus cette connexion.");
    if (etat == u"ticket_invalide")
        return QStringLiteral("Le lien de connexion a expiré. Recommencez.");
    if (etat == u"echange_refuse")
        return QStringLiteral("Le fournisseur a refusé l'échange. Réessayez, ou prévenez votre administrateur.");
    if (etat == u"autre_compte")
        return QStringLiteral("Cette connexion a été demandée depuis un autre compte Quorel. Rien n'a été connecté.");
    // Also the answer for "erreur" and for a state not listed above.
    return QStringLiteral("La connexion n'a pas abouti. Réessayez.");
}

bool Comptes::blanc(const QString& texte) {
    return texte.trimmed().isEmpty();
}

bool Comptes::blanc(const std::optional<QString>& texte) {
    return !texte || blanc(*texte);
}

// A cancelled call gives no text. Otherwise the server's own refusal message comes first, and the
// issue's general text serves when there is none.
std::optional<QString> Comptes::texteDeRefus(const Issue<void>& issue) {
    if (issue.annulee())
        return std::nullopt;
    if (const APIError* e = issue.erreurAPI())
        if (const auto refus = RefusDeServeur::depuis(*e))
            return refus->message;
    return issue.texte();
}

bool Comptes::Tickets::ecrire(int numero) {
    // Suppose a load holds ticket 1 and a disconnection ticket 2. If 2 answers first it is
    // written, and 1 is then dropped because 1 <= 2, so the older view cannot bring the account
    // back. An equal number is refused too: a ticket writes once at most.
    if (numero <= ecrit_)
        return false;
    ecrit_ = numero;
    return true;
}

// ---- Le modèle ----

ComptesModele::ComptesModele(Session& session, std::optional<QString> seul, std::optional<QString> titre,
                             std::optional<QString> information, QObject* parent)
    : QObject(parent),
      session_(session),
      seul_(std::move(seul)),
      titre_(std::move(titre)),
      information_(std::move(information)) {}

ComptesModele::~ComptesModele() {
    // A destructor cannot wait, so the refresh is started and its result ignored. The session is
    // used here and must therefore outlive the model.
    [[maybe_unused]] auto t = session_.rafraichirAmorcage();
}

QString ComptesModele::titre() const {
    return titre_.value_or(QStringLiteral("Connecteurs"));
}

QString ComptesModele::aide() const {
    // There is no view until a load has succeeded; the default help stands in until then, as it
    // does for a blank presentation.
    if (const VueComptes* vue = etat_.valeur(); vue && !Comptes::blanc(vue->presentation))
        return *vue->presentation;
    return aideParDefaut;
}

QList<VueCompte> ComptesModele::comptesMontres(const VueComptes& vue) const {
    if (!seul_)
        return vue.comptes;
    QList<VueCompte> montres;
    // The result is empty when the view no longer holds the requested account.
    for (const VueCompte& c : vue.comptes)
        if (c.appId == *seul_)
            montres << c;
    return montres;
}

QString ComptesModele::texteSansCompte() const {
    return seul_ ? QStringLiteral("Votre organisation ne propose plus cette connexion.")
                 : QStringLiteral(
                       "Votre organisation ne propose encore aucun compte à connecter. Un administrateur peut l'ouvrir "
                       "depuis le portail, dans Intégrations.");
}

QString ComptesModele::noteDuHaut(const VueComptes& vue) const {
    if (seul_ && !Comptes::blanc(information_))
        return *information_;
    return vue.avertissement;
}

std::optional<QString> ComptesModele::noteDuBas(const VueComptes& vue, bool enFeuille) const {
    if (seul_)
        return std::nullopt;
    // Tested before `enFeuille`, so the default note shows in a sheet as well. It also guarantees
    // that the presentation has a value when it is dereferenced below.
    if (Comptes::blanc(vue.presentation))
        return noteParDefaut;
    if (enFeuille)
        return std::nullopt;
    return *vue.presentation;
}

ComptesModele::Boutons ComptesModele::boutons(const VueCompte& compte) {
    const QString& e = compte.etat;
    if (e == u"connecte")
        return {QStringLiteral("Connecté"), std::nullopt, true};
    if (e == u"non_connecte")
        return {QStringLiteral("Non connecté"), QStringLiteral("Connecter mon compte ") + compte.fournisseurLibelle,
                false};
    if (e == u"a_reconnecter")
        return {QStringLiteral("À reconnecter"), QStringLiteral("Reconnecter"), true};
    if (e == u"erreur")
        return {QStringLiteral("En erreur"), QStringLiteral("Reconnecter"), true};
    // A state not known here reads as not connected but offers to reconnect, and keeps the last
    // value at true; only "non_connecte" sets it to false.
    return {QStringLiteral("Non connecté"), QStringLiteral("Reconnecter"), true};
}

QString ComptesModele::ligneDEtat(const VueCompte& compte) {
    const QString statut = boutons(compte).statut;
    return compte.adresse ? statut + QStringLiteral(" \u00B7 ") + *compte.adresse : statut;
}

void ComptesModele::adopter(int numero, VueComptes vue) {
    // A view that arrives too late is dropped whole, without a signal.
    if (!tickets_.ecrire(numero))
        return;
    etat_ = Chargement<VueComptes>::pret(std::move(vue));
    emit etatChange();
}

void ComptesModele::definirEnCours(std::optional<QString> id) {
    if (enCours_ == id)
        return;
    enCours_ = std::move(id);
    emit enCoursChange();
}

QCoro::Task<> ComptesModele::charger() {
    // The model can be destroyed during the wait; the pointer then becomes null and the coroutine
    // leaves without reading a member.
    QPointer<ComptesModele> garde(this);
    // Taken before the wait, so that tickets rank requests by when they were made and not by when
    // they were answered.
    const int numero = tickets_.prendre();
    QObject* proprietaire = chargements_.nouveau();
    auto lu = co_await essayer(session_.api().comptesConnectes(proprietaire));
    if (lu.annulee() || !garde)
        co_return;
    if (Comptes::poserLecture(tickets_, numero, etat_, lu))
        emit etatChange();
}

QCoro::Task<> ComptesModele::connecter(VueCompte compte) {
    // A second request is ignored while one runs, which is why each later exit must clear
    // `enCours_`; a forgotten one would block both connecting and disconnecting.
    if (enCours_)
        co_return;
    QPointer<ComptesModele> garde(this);
    definirEnCours(compte.appId);
    // The session pointer, the web authentication and the label are kept in the coroutine itself,
    // so the connection can be completed and announced even after the model is gone.
    Session* session = &session_;
    AuthentificationWeb web = web_;
    const QString libelle = compte.fournisseurLibelle;

    // Ends the flow after a failed step: the toast does not need the model, but clearing
    // `enCours_` does.
    const auto abandonner = [&](const Issue<>& etape) {
        if (auto texte = etape.texte())
            poser(*texte, Toasts::Nature::erreur);
        if (garde)
            definirEnCours(std::nullopt);
    };
    auto adresse = co_await essayer(session->api().adresseConnexionCompte(session, compte.appId));
    if (!adresse) {
        abandonner(adresse);
        co_return;
    }
    auto retour = co_await essayer(web.ouvrirEtRendre(*adresse));
    if (!retour) {
        abandonner(retour);
        co_return;
    }

    QString resultat;
    const auto suite = ServeursMcp::suiteDuRetour(retour->toString(QUrl::FullyEncoded));
    // The return address either carries something to finish with the server, or only a state to
    // report.
    if (suite && suite->fin) {
        // Taken before the finishing call, so a load started during that call is newer and wins.
        // The 0 is not used: without the model, `adopter` is not called.
        const int numero = garde ? tickets_.prendre() : 0;
        auto fin = co_await essayer(session->api().terminerCompte(session, *suite->fin));
        if (!fin) {
            if (auto texte = fin.texte()) {
                poser(*texte, Toasts::Nature::erreur);
                // The view is read again after a failure that has a text, so the screen shows the
                // account as the server now holds it.
                if (garde)
                    co_await charger();
            }
            // Tested again because the model may have gone while `charger` was waiting.
            if (garde)
                definirEnCours(std::nullopt);
            co_return;
        }
        // The reply already carries the new view, so no further load is needed.
        if (garde)
            adopter(numero, fin->vue);
        resultat = fin->etat;
    } else {
        if (garde)
            co_await charger();
        // A return address that cannot be read becomes "erreur", which ends in the general failure
        // message.
        resultat = suite ? suite->etat : QStringLiteral("erreur");
    }

    if (resultat == u"connecte") {
        // A newly connected account can change what the agenda shows, so it is read again at once.
        Agenda::relireMaintenant();
        poser(QStringLiteral("Compte ") + libelle + QStringLiteral(" connecté."), Toasts::Nature::succes);
    } else {
        poser(messageRetourCompte(resultat), Toasts::Nature::erreur);
    }
    if (garde)
        definirEnCours(std::nullopt);
}

QCoro::Task<> ComptesModele::deconnecter(VueCompte compte) {
    if (enCours_)
        co_return;
    QPointer<ComptesModele> garde(this);
    definirEnCours(compte.appId);
    Session* session = &session_;
    // A load that started before this point holds a smaller ticket and cannot overwrite the view
    // returned by the disconnection.
    const int numero = tickets_.prendre();
    auto vue = co_await essayer(session->api().deconnecterCompte(session, compte.appId));
    if (!vue) {
        // After a failure the view is left as it was: the account stays shown and can be tried
        // again.
        if (auto texte = vue.texte())
            poser(*texte, Toasts::Nature::erreur);
        if (garde)
            definirEnCours(std::nullopt);
        co_return;
    }
    if (garde)
        adopter(numero, std::move(*vue));
    // Announced even when the model is gone, since the server has already disconnected the
    // account.
    poser(QStringLiteral("Compte déconnecté."), Toasts::Nature::succes);
    Agenda::relireMaintenant();
    if (garde)
        definirEnCours(std::nullopt);
}
