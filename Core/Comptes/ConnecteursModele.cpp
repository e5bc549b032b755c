/*
 * Drives the connectors screen: reads the served description and icons through the session's API,
 * turns a row click into a detail, an information sheet or a connection, and derives what rows and
 * catalogue entries display. State changes go out as signals, and leaving a detail or the add
 * sheet rereads the description. The coroutines hold a QPointer to the model and test it after
 * each wait before touching members, since the screen may be gone by then. The session must
 * outlive the model and its running tasks.
 */
#include "Core/Comptes/ConnecteursModele.h"

#include "Core/API/Familles/ComptesConnectes.h"
#include "Core/API/Familles/ServeursMcp.h"
#include "Core/Agenda/Agenda.h"
#include "Core/Apparence/Toasts.h"
#include "Core/Issue.h"
#include "Core/Modeles/ServeursMcp/SuiteDuRetour.h"
#include "Core/Session/Session.h"

#include <QtCore/QPointer>

using Comptes::poser;

// The prefix keeps an account and a server with the same key apart: key "42" gives "compte:42" or
// "serveur:42". The inactive case has no key, so its id is constant.
QString DetailDeConnecteur::id() const {
    switch (cas) {
        case Cas::compte:
            return QStringLiteral("compte:") + cle;
        case Cas::serveur:
            return QStringLiteral("serveur:") + cle;
        case Cas::inactifs:
            break;
    }
    return QStringLiteral("inactifs");
}

ConnecteursModele::ConnecteursModele(Session& session, QObject* parent) : QObject(parent), session_(session) {}

ConnecteursModele::~ConnecteursModele() {
    // Dropping the task does not stop it: a QCoro task starts at the call and runs on without its
    // handle.
    [[maybe_unused]] auto t = session_.rafraichirAmorcage();
}

QString ConnecteursModele::aide() const {
    if (const VueConnecteurs* vue = etat_.valeur(); vue && !Comptes::blanc(vue->presentation))
        return vue->presentation;
    return QStringLiteral("Reliez l'assistant aux services que vous utilisez.");
}

void ConnecteursModele::definirOnglet(const QString& code) {
    if (onglet_ == code)
        return;
    onglet_ = code;
    emit ongletChange();
}

void ConnecteursModele::definirEnCours(std::optional<QString> cle) {
    if (enCours_ == cle)
        return;
    enCours_ = std::move(cle);
    emit enCoursChange();
}

// ---- Chargements ----

QCoro::Task<> ConnecteursModele::charger() {
    QPointer<ConnecteursModele> garde(this);
    // The number is taken before the request leaves, so it ranks requests by departure and not by
    // arrival.
    const int numero = tickets_.prendre();
    QObject* proprietaire = chargements_.nouveau();
    auto lu = co_await essayer(session_.api().get<VueConnecteurs>(proprietaire, ComptesConnectes::connecteurs));
    // A cancelled read leaves the state as it was, with no message.
    if (lu.annulee() || !garde)
        co_return;
    // If reads 1 and 2 are sent and 2 answers first, 2 is written and 1 is then refused. A failure
    // under a view already shown becomes a toast and returns false, so no signal follows.
    if (Comptes::poserLecture(tickets_, numero, etat_, lu))
        emit etatChange();
}

QCoro::Task<> ConnecteursModele::chargerLesIcones() {
    // Icons are kept once loaded. After a failure the field is empty, so a later call asks again.
    if (icones_)
        co_return;
    QPointer<ConnecteursModele> garde(this);
    QObject* proprietaire = lectureDesIcones_.nouveau();
    auto lu = co_await essayer(session_.api().get<IconesDeConnecteurs>(proprietaire, ComptesConnectes::icones));
    if (!garde)
        co_return;
    if (lu)
        icones_ = std::move(*lu);
    else
        icones_.reset();
    emit iconesChangees();
}

QCoro::Task<> ConnecteursModele::premierChargement() {
    // Both reads run side by side because this task starts here, not at its co_await. After
    // charger() only the local task is used, so the model may already be gone.
    QCoro::Task<> icones = chargerLesIcones();
    co_await charger();
    co_await std::move(icones);
}

void ConnecteursModele::relire() {
    [[maybe_unused]] auto t = charger();
}

// ---- Rangées ----

void ConnecteursModele::ouvrir(const VueLigneDeConnecteur& ligne) {
    const QString& nature = ligne.cible.nature;
    if (nature == u"compte") {
        detail_ = DetailDeConnecteur::compte(ligne.cible.id, ligne.nom, ligne.information);
    } else if (nature == u"serveur") {
        detail_ = DetailDeConnecteur::serveur(ligne.cible.id, ligne.nom);
    } else if (nature == u"inerte") {
        detail_ = DetailDeConnecteur::inactifs();
    } else {
        // Any other nature, including one unknown here, opens the information sheet and leaves
        // detail_ alone.
        information_ = ligne;
        emit informationChange();
        return;
    }
    emit detailChange();
}

void ConnecteursModele::revenirDuDetail() {
    if (!detail_)
        return;
    detail_.reset();
    emit detailChange();
    relire();
}

void ConnecteursModele::fermerInformation() {
    if (!information_)
        return;
    information_.reset();
    emit informationChange();
}

void ConnecteursModele::demanderAjout(std::optional<DepartDAjout> depart) {
    // A second request replaces the first and signals again, even with the same starting point.
    ajout_ = AjoutDemande{std::move(depart)};
    emit ajoutChange();
}

void ConnecteursModele::fermerAjout() {
    if (!ajout_)
        return;
    ajout_.reset();
    emit ajoutChange();
    relire();
}

bool ConnecteursModele::ajoutPossible() const {
    const VueConnecteurs* vue = etat_.valeur();
    return vue && vue->serveurs && vue->serveurs->autorise;
}

ConnecteursModele::Statut ConnecteursModele::statut(const VueLigneDeConnecteur& ligne) {
    // An action alone is not enough for a button: the row must also map to a gesture. Otherwise
    // its state decides, so a "connecte" row with an unmapped action shows as usable.
    if (ligne.action && Connecteurs::gesteDeLaLigne(ligne) != Connecteurs::Geste::aucun)
        return {Statut::Genre::bouton, ligne.action->libelle};
    if (ligne.etat == u"connecte" || ligne.etat == u"disponible")
        return {Statut::Genre::utilisable, ligne.etatLibelle};
    return {Statut::Genre::libelle, ligne.etatLibelle};
}

QCoro::Task<> ConnecteursModele::connecter(VueLigneDeConnecteur ligne) {
    const Connecteurs::Geste geste = Connecteurs::gesteDeLaLigne(ligne);
    // Tested before the first suspension, so two quick clicks cannot both start. The row is taken
    // by value because it is read again after the waits.
    if (enCours_ || geste == Connecteurs::Geste::aucun)
        co_return;
    QPointer<ConnecteursModele> garde(this);
    definirEnCours(ligne.cle);
    const bool duCompte = geste == Connecteurs::Geste::compte;
    // From here the work relies on locals, so a connection begun in the browser can finish after
    // the model is destroyed.
    Session* session = &session_;
    AuthentificationWeb web = web_;

    // The refusal is shown even when the screen has gone; only releasing the row needs the model.
    const auto abandonner = [&](const Issue<>& etape) {
        if (auto texte = Comptes::texteDeRefus(etape))
            poser(*texte, Toasts::Nature::erreur);
        if (garde)
            definirEnCours(std::nullopt);
    };
    // Choisie hors du co_await : g++ 12 détruit deux fois la tâche d'un ?: qui y est écrit.
    QCoro::Task<QUrl> demande = duCompte ? session->api().adresseConnexionCompte(session, ligne.cible.id)
                                         : session->api().adresseConnexionServeur(session, ligne.cible.id);
    auto adresse = co_await essayer(std::move(demande));
    if (!adresse) {
        abandonner(adresse);
        co_return;
    }
    auto retour = co_await essayer(web.ouvrirEtRendre(*adresse));
    if (!retour) {
        abandonner(retour);
        co_return;
    }

    // Stands when the return address yields no usable continuation. Otherwise the state comes from
    // the finishing request if there is one, or directly from the address.
    QString resultat = QStringLiteral("erreur");
    const auto suite = ServeursMcp::suiteDuRetour(retour->toString(QUrl::FullyEncoded));
    if (suite && suite->fin) {
        // The two finishing calls are handled in separate branches, so their outcome is copied
        // into these common variables.
        std::optional<QString> fini;
        std::optional<QString> refus;
        bool annule = false;
        if (duCompte) {
            auto fin = co_await essayer(session->api().terminerCompte(session, *suite->fin));
            if (fin)
                fini = fin->etat;
            annule = fin.annulee();
            refus = Comptes::texteDeRefus(fin);
        } else {
            auto fin = co_await essayer(session->api().terminerServeur(session, *suite->fin));
            if (fin)
                fini = fin->etat;
            annule = fin.annulee();
            refus = Comptes::texteDeRefus(fin);
        }
        if (!fini) {
            // A cancelled finish ends silently without a reload. A failed one shows its refusal,
            // then rereads the description; neither reaches dire().
            if (!annule) {
                if (refus)
                    poser(*refus, Toasts::Nature::erreur);
                if (garde)
                    co_await charger();
            }
            if (garde)
                definirEnCours(std::nullopt);
            co_return;
        }
        resultat = *fini;
    } else if (suite) {
        resultat = suite->etat;
    }

    // The reload comes before the row is released, so the row stays busy until the read has ended.
    // garde is tested again below because this wait may also outlast the model.
    if (garde)
        co_await charger();
    if (duCompte && resultat == u"connecte")
        Agenda::relireMaintenant();
    dire(resultat, duCompte, ligne.nom);
    if (garde)
        definirEnCours(std::nullopt);
}

// An account always gets a message, and any state but "connecte" counts as an error. A server gets
// one only if messageDeRetour() knows the state.
void ConnecteursModele::dire(const QString& etat, bool duCompte, const QString& nom) {
    if (duCompte) {
        if (etat == u"connecte")
            poser(QStringLiteral("Compte ") + nom + QStringLiteral(" connecté."), Toasts::Nature::succes);
        else
            poser(messageRetourCompte(etat), Toasts::Nature::erreur);
        return;
    }
    if (const auto m = ServeursMcp::messageDeRetour(etat))
        poser(m->texte, m->ok ? Toasts::Nature::succes : Toasts::Nature::erreur);
}

// ---- Feuille d'information ----

QString ConnecteursModele::sousTitreDInformation(const VueLigneDeConnecteur& ligne) {
    QStringList parts;
    // Empty labels are skipped before joining, so a lone label carries no separator: "A" and "B"
    // give "A · B", "A" and "" give "A".
    for (const QString& t : {ligne.origineLibelle, ligne.etatLibelle})
        if (!t.isEmpty())
            parts << t;
    return parts.join(QStringLiteral(" \u00B7 "));
}

std::optional<QString> ConnecteursModele::texteDInformation(const VueLigneDeConnecteur& ligne) {
    if (Comptes::blanc(ligne.information))
        return std::nullopt;
    return ligne.information;
}

// ---- Catalogue ----

std::optional<QString> ConnecteursModele::motif(const VueConnecteurs& vue) {
    // A reason is given only while adding is closed, and never as blank text.
    if (vue.ajout.ouvert || Comptes::blanc(vue.ajout.motif))
        return std::nullopt;
    return vue.ajout.motif;
}

bool ConnecteursModele::entreeActive(const VueEntreeDeCatalogue& entree) {
    // Must agree with the first test of finDEntree(): an entry to add without an address is
    // neither active nor given a button. A present entry stays active even when its label is blank
    // and nothing is drawn at its end.
    return (entree.etat == u"a_ajouter" && !entree.adresse.isEmpty()) || entree.etat == u"present";
}

ConnecteursModele::FinDEntree ConnecteursModele::finDEntree(const VueEntreeDeCatalogue& entree,
                                                            const VueConnecteurs& vue) {
    if (entree.etat == u"a_ajouter" && !entree.adresse.isEmpty())
        return {FinDEntree::Genre::ajouter, vue.ajout.libelle, std::nullopt};
    if (entree.etat == u"present" && !Comptes::blanc(entree.etatLibelle)) {
        // The link needs a row to open. If the view has no row for this entry, the same label is
        // shown as plain text.
        if (auto ligne = vue.ligne(entree.ligne))
            return {FinDEntree::Genre::lien, *entree.etatLibelle, std::move(ligne)};
        return {FinDEntree::Genre::libelle, *entree.etatLibelle, std::nullopt};
    }
    return {};
}

void ConnecteursModele::ouvrirDepuisLeCatalogue(const VueLigneDeConnecteur& ligne) {
    // The tab changes first, so ongletChange precedes the signal that opens the row.
    definirOnglet(QStringLiteral("les_votres"));
    ouvrir(ligne);
}
