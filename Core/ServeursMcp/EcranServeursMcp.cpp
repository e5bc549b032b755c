/*
 * Drives a screen that shows the user's connectors, or a single one when seul_ is set. The list
 * lives in modele_, whose changes come back through suivreLesServeurs; removal and refresh go
 * through its geste, while a connection takes the model with prendre and gives it back with
 * rendre. The connection runs in a static coroutine that holds no pointer to the screen, so it can
 * go on after the screen is destroyed.
 */
#include "EcranServeursMcp.h"

#include "Core/API/API.h"
#include "Core/API/Familles/ServeursMcp.h"
#include "Core/API/RefusDeServeur.h"
#include "Core/Issue.h"
#include "Core/Session/Session.h"

#include <QtCore/QPointer>

EcranServeursMcp::EcranServeursMcp(Session& session, std::optional<QString> seul, std::optional<QString> titre,
                                   QObject* parent)
    : QObject(parent),
      session_(session),
      seul_(std::move(seul)),
      titre_(std::move(titre)),
      modele_(new ModeleServeursMcp(this)) {
    connect(modele_, &ModeleServeursMcp::etatChange, this, &EcranServeursMcp::suivreLesServeurs);
}

EcranServeursMcp::~EcranServeursMcp() {
    QPointer<Session> session(&session_);
    // The session pointer is passed as a parameter, not captured: a parameter is copied into the
    // coroutine frame, whereas captures would die with the temporary lambda at the end of this
    // statement.
    lancerEnFond([](QPointer<Session> s) -> QCoro::Task<> {
        if (s)
            co_await essayer(s->rafraichirAmorcage());
    }(session));
    // Has to happen in the destructor body, because modele_ is a child of this object and ~QObject
    // deletes the children that remain.
    ModeleServeursMcp::detruireApresLeGeste(modele_);
}

QString EcranServeursMcp::titre() const {
    // Le nom servi du seul serveur montré : renommé, il change le titre.
    if (const VueMesServeurs* vue = seul_ ? modele_->etat().valeur() : nullptr)
        if (const auto s = vue->serveur(*seul_); s && !s->nom.isEmpty())
            return s->nom;
    return titre_.value_or(QStringLiteral("Connecteurs inactifs"));
}

QString EcranServeursMcp::aide() {
    return QStringLiteral("Ajoutez un connecteur pour donner à l'assistant les outils d'un service que vous "
                          "utilisez. Ces connecteurs ne servent qu'à vous, dans cette organisation.");
}

QCoro::Task<> EcranServeursMcp::charger() {
    return modele_->charger(session_.api(), &chargements_);
}

QList<VueMonServeur> EcranServeursMcp::serveursMontres(const VueMesServeurs& vue) const {
    if (!seul_)
        return vue.serveurs;
    // With servers a and b and seul_ equal to b, the result is b alone; it is empty once b has
    // gone.
    QList<VueMonServeur> l;
    for (const VueMonServeur& s : vue.serveurs)
        if (s.id == *seul_)
            l << s;
    return l;
}

QString EcranServeursMcp::texteSansServeur() const {
    return seul_ ? QStringLiteral("Ce connecteur n'est plus dans votre liste.")
                 : QStringLiteral("Vous n'avez encore ajouté aucun connecteur.");
}

QString EcranServeursMcp::motif(const VueMesServeurs& vue) {
    return vue.motif.value_or(QStringLiteral("Votre organisation n'autorise pas l'ajout de connecteurs personnels."));
}

QString EcranServeursMcp::descriptionDeRetrait(const RetraitDemande& demande) {
    return demande.confirmation.value_or(
        QStringLiteral("L'assistant ne pourra plus utiliser ce connecteur : son adresse, son identifiant et ses "
                       "réglages d'outils sont effacés de Quorel."));
}

void EcranServeursMcp::retirer(const RetraitDemande& demande) {
    const QString id = demande.id;
    modele_->geste(id, session_.api(), QStringLiteral("Connecteur retiré."),
                   [id](API& api, QObject* p) { return api.retirerServeur(p, id); });
}

void EcranServeursMcp::actualiser(const VueMonServeur& serveur) {
    const QString id = serveur.id;
    modele_->geste(id, session_.api(), QStringLiteral("Outils actualisés."),
                   [id](API& api, QObject* p) { return api.actualiserOutilsDuServeur(p, id); });
}

void EcranServeursMcp::connecter(const VueMonServeur& serveur) {
    // Nothing starts when the model refuses the id. Once it is taken, menerLaConnexion must call
    // rendre on each of its exits, which is the role of finir.
    if (!modele_->prendre(serveur.id))
        return;
    lancerEnFond(menerLaConnexion(modele_, &session_, web_, serveur.id));
}

namespace {

void direLeRetour(const QString& etat) {
    if (const auto m = ServeursMcp::messageDeRetour(etat))
        Comptes::poser(m->texte, m->ok ? Toasts::Nature::succes : Toasts::Nature::erreur);
}

}  // namespace

QCoro::Task<> EcranServeursMcp::menerLaConnexion(QPointer<ModeleServeursMcp> modele, QPointer<Session> session,
                                                 AuthentificationWeb web, QString id) {
    // Les requêtes tiennent au modèle, qui vit jusqu'à la fin de l'action. Le
    // client est relu à la session après chaque attente : elle peut être partie,
    // ou son compte avoir changé pendant que la page de connexion était ouverte.
    const auto finir = [&] {
        if (modele)
            modele->rendre();
    };
    if (!session) {
        finir();
        co_return;
    }
    const int compte = session->generationCompte();
    // Tells whether the session still exists and still serves the account that started the
    // connection; it must be asked again after a wait before session->api() is used.
    const auto tient = [&] { return session && session->generationCompte() == compte; };
    auto adresse = co_await essayer(session->api().adresseConnexionServeur(modele, id));
    // Starts as a success so that, when the address itself could not be obtained, the failure
    // reported below is that of adresse.
    Issue<QUrl> retour = Issue<QUrl>::reussite(QUrl());
    if (adresse && tient())
        retour = co_await essayer(web.ouvrirEtRendre(*adresse));
    if (!tient()) {
        finir();
        co_return;
    }
    // The first step that failed gives the error. The cast brings both branches to the common base
    // Issue<>, as the two results have different types.
    const Issue<>* echec = !adresse ? static_cast<const Issue<>*>(&adresse) : &retour;
    if (!*echec) {
        // A cancellation skips this block: the model is given back and no message appears.
        if (echec->echouee()) {
            std::optional<RefusDeServeur> refus;
            if (const APIError* e = echec->erreurAPI())
                refus = RefusDeServeur::depuis(*e);
            Comptes::poser(refus ? refus->message : echec->texte().value_or(QString()), Toasts::Nature::erreur);
            if (refus && (refus->statut == 404 || refus->code == u"outils") && modele)
                co_await modele->charger(session->api());
        }
        finir();
        co_return;
    }

    const auto suite = ServeursMcp::suiteDuRetour(retour->toString(QUrl::FullyEncoded));
    // The return carries something to hand back to the server; its answer holds a fresh view,
    // published without another read.
    if (suite && suite->fin) {
        auto fin = co_await essayer(session->api().terminerServeur(modele, *suite->fin));
        if (!tient()) {
            finir();
            co_return;
        }
        if (fin) {
            if (modele)
                modele->publier(fin->vue);
            direLeRetour(fin->etat);
        } else if (fin.echouee()) {
            if (const auto texte = Comptes::texteDeRefus(fin))
                Comptes::poser(*texte, Toasts::Nature::erreur);
            if (modele)
                co_await modele->charger(session->api());
        }
        finir();
        co_return;
    }
    if (modele)
        co_await modele->charger(session->api());
    // Asked again because charger was a wait. A return that could not be understood is announced
    // with the state "erreur".
    if (tient())
        direLeRetour(suite ? suite->etat : QStringLiteral("erreur"));
    finir();
}

void EcranServeursMcp::suivreLesServeurs() {
    const VueMesServeurs* vue = modele_->etat().valeur();
    std::optional<QStringList> ids;
    if (vue) {
        ids.emplace();
        for (const VueMonServeur& s : vue->serveurs)
            ids->append(s.id);
    }
    // No view yet (nullopt) and a loaded but empty list are different values here, so going from
    // one to the other counts as a change.
    if (ids == ids_)
        return;
    ids_ = ids;
    if (!seul_ || !ids || !vue->autorise)
        return;
    // With seul_ equal to b, the lists a,b then a emit revenir; a first list holding a alone does
    // not, since b was not seen yet.
    if (ids->contains(*seul_))
        vuIci_ = true;
    else if (vuIci_)
        emit revenir();
}
