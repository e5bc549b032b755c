// L'écran des comptes connectés, sans affichage : ce qu'il montre de la vue
// servie, ses chargements (la dernière requête partie l'emporte), la route
// de connexion par le navigateur avec chacun de ses retours, la déconnexion,
// et un corps de requête qui ne s'écrit pas.

#include "Core/API/APIError.h"
#include "Core/API/Familles/ComptesConnectes.h"
#include "Core/Comptes/ComptesModele.h"
#include "tests/Connexion/BancComptes.h"

#include <cmath>
#include <limits>
#include <memory>

using namespace std::chrono_literals;
using J = nlohmann::ordered_json;
using N = Toasts::Nature;

namespace {

// Carries one double, because a double can hold NaN and the infinities, for which JSON has no
// notation. The last case of this file sends it through the real request path to see which values
// leave.
struct CorpsChiffre {
    double valeur = 0;
};
QUOREL_JSON(CorpsChiffre, valeur)

}  // namespace

// The bench brings the session, the scripted server, the simulated browser and the toasts
// collected so far. This class adds a way to build the model and a way to look into the view it
// holds.
class ComptesTest : public BancComptes {
protected:
    // Returned by pointer so that a case can destroy the model with reset() while one of its tasks
    // is still running. The constructor's third argument, the title, is left absent here; the case
    // on notes and texts builds its models directly when it needs one.
    std::unique_ptr<ComptesModele> nouveau(std::optional<QString> seul = std::nullopt,
                                           std::optional<QString> information = std::nullopt) {
        return std::make_unique<ComptesModele>(*session, seul, std::nullopt, information);
    }
    // Null covers two situations: no view is loaded, or the loaded view lacks the account. The
    // pointer leads into the list held by the model's state, so the cases look the account up
    // again after a load or a connection instead of keeping the pointer.
    static const VueCompte* trouver(const ComptesModele& m, const QString& appId) {
        const VueComptes* v = m.etat().valeur();
        if (!v)
            return nullptr;
        for (const VueCompte& c : v->comptes)
            if (c.appId == appId)
                return &c;
        return nullptr;
    }
};

TEST_F(ComptesTest, messagesDeRetour) {
    // The last two rows fix the fallback. "connecte" gets the general failure sentence, since this
    // function words failures and success is announced elsewhere; "Refuse" gets it too, because
    // the comparison respects case.
    const std::pair<const char*, const char*> cas[] = {
        {"refuse", "Connexion annulée : l'autorisation a été refusée."},
        {"non_propose", "Votre organisation ne propose plus cette connexion."},
        {"ticket_invalide", "Le lien de connexion a expiré. Recommencez."},
        {"echange_refuse", "Le fournisseur a refusé l'échange. Réessayez, ou prévenez votre administrateur."},
        {"autre_compte", "Cette connexion a été demandée depuis un autre compte Quorel. Rien n'a été connecté."},
        {"erreur", "La connexion n'a pas abouti. Réessayez."},
        {"connecte", "La connexion n'a pas abouti. Réessayez."},
        {"Refuse", "La connexion n'a pas abouti. Réessayez."},
    };
    for (const auto& [etat, texte] : cas)
        EXPECT_EQ(messageRetourCompte(QString::fromUtf8(etat)), QString::fromUtf8(texte)) << etat;
}

TEST_F(ComptesTest, boutonsSelonLEtat) {
    // The unknown state "suspendu" and the capitalised "Connecte" land on the same fallback:
    // labelled as not connected, yet offering to reconnect and keeping the last flag true. Of all
    // these rows, "non_connecte" alone has that flag false.
    const struct {
        const char* etat;
        ComptesModele::Boutons attendus;
    } cas[] = {
        {"connecte", {u"Connecté"_qs, std::nullopt, true}},
        {"non_connecte", {u"Non connecté"_qs, u"Connecter mon compte Google"_qs, false}},
        {"a_reconnecter", {u"À reconnecter"_qs, u"Reconnecter"_qs, true}},
        {"erreur", {u"En erreur"_qs, u"Reconnecter"_qs, true}},
        {"suspendu", {u"Non connecté"_qs, u"Reconnecter"_qs, true}},
        {"Connecte", {u"Non connecté"_qs, u"Reconnecter"_qs, true}},
    };
    for (const auto& c : cas) {
        VueCompte compte;
        // The provider's label enters one button text only, "Connecter mon compte Google"; the
        // other rows would pass with any label.
        compte.fournisseurLibelle = u"Google"_qs;
        compte.etat = QString::fromUtf8(c.etat);
        EXPECT_EQ(ComptesModele::boutons(compte), c.attendus) << c.etat;
    }
    VueCompte compte;
    compte.etat = u"connecte"_qs;
    EXPECT_EQ(ComptesModele::ligneDEtat(compte), u"Connecté"_qs);
    // An address that is present but empty is not the same as an absent one: the separator is
    // still written, giving "Connecté · ". Only an address never set yields the bare label.
    compte.adresse = QString();
    EXPECT_EQ(ComptesModele::ligneDEtat(compte), u"Connecté · "_qs);
    compte.adresse = u"zoe@example.org"_qs;
    EXPECT_EQ(ComptesModele::ligneDEtat(compte), u"Connecté · zoe@example.org"_qs);
}

TEST_F(ComptesTest, notesEtTextesDeLEcran) {
    VueComptes vue;
    vue.avertissement = u"Avertissement servi."_qs;
    VueCompte a;
    a.appId = u"a"_qs;
    VueCompte b;
    b.appId = u"b"_qs;
    vue.comptes = {a, b};
    const QString noteParDefaut =
        u"L'assistant consulte votre agenda et vos fichiers, et gère vos e-mails. Toute modification ou tout envoi vous est soumis avant d'être fait."_qs;
    // An empty pair of braces means an absent optional, and for the last field it means no note at
    // the bottom. A served presentation shows outside a sheet and disappears inside one, whereas
    // the default note stays in both. With a single account requested, the bottom note goes away,
    // and the information replaces the served warning at the top unless it is blank.
    struct Cas {
        const char* nom;
        std::optional<QString> seul, information, presentation;
        bool enFeuille;
        qsizetype montres;
        QString haut;
        std::optional<QString> bas;
    } const cas[] = {
        {"tous, sans présentation", {}, {}, {}, false, 2, u"Avertissement servi."_qs, noteParDefaut},
        {"présentation blanche, dans une feuille",
         {},
         {},
         u" \n "_qs,
         true,
         2,
         u"Avertissement servi."_qs,
         noteParDefaut},
        {"présentation servie", {}, {}, u"Servie."_qs, false, 2, u"Avertissement servi."_qs, u"Servie."_qs},
        {"présentation servie, dans une feuille", {}, {}, u"Servie."_qs, true, 2, u"Avertissement servi."_qs, {}},
        {"seul, information", u"b"_qs, u"Info."_qs, {}, false, 1, u"Info."_qs, {}},
        {"seul, information blanche", u"b"_qs, u"   "_qs, {}, false, 1, u"Avertissement servi."_qs, {}},
        {"seul, compte disparu", u"c"_qs, {}, {}, false, 0, u"Avertissement servi."_qs, {}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        // The presentation is the one part of the view that changes between rows. The accounts
        // remain a and b, so asking for "b" shows one, and asking for "c" shows none while the top
        // note is still given.
        vue.presentation = c.presentation;
        // No load is needed here: the three functions work on the view passed to them, combined
        // with what the constructor received.
        ComptesModele m(*session, c.seul, std::nullopt, c.information);
        EXPECT_EQ(m.comptesMontres(vue).size(), c.montres);
        EXPECT_EQ(m.noteDuHaut(vue), c.haut);
        EXPECT_EQ(m.noteDuBas(vue, c.enFeuille), c.bas);
    }
    // The sentence depends on whether the model was built for one account, not on a loaded view.
    // With one requested, the connection is said to be no longer offered; without, none has been
    // opened yet.
    EXPECT_EQ(ComptesModele(*session, u"c"_qs).texteSansCompte(),
              u"Votre organisation ne propose plus cette connexion."_qs);
    EXPECT_EQ(
        ComptesModele(*session).texteSansCompte(),
        u"Votre organisation ne propose encore aucun compte à connecter. Un administrateur peut l'ouvrir depuis le portail, dans Intégrations."_qs);
    EXPECT_EQ(ComptesModele(*session).titre(), u"Connecteurs"_qs);
    EXPECT_EQ(ComptesModele(*session, std::nullopt, u"Agenda"_qs).titre(), u"Agenda"_qs);
}

TEST_F(ComptesTest, chargementsEtLeursEchecs) {
    deposerComptes(J::array({compte("google", "connecte")}), "Lu pour vous.");
    auto m = nouveau();
    // A new model already reports that it is loading, before any request has been made, so the
    // screen has no empty state to show first.
    EXPECT_TRUE(m->etat().estEnCours());
    EXPECT_EQ(
        m->aide(),
        u"Les comptes dont l'assistant peut lire l'agenda, les fichiers et les e-mails, avec votre accord à chaque écriture."_qs);

    // Un premier échec : l'écran d'échec, sans message passager.
    scripter("GET", "/api/assistant/me/comptes", 500, R"({"error":"Panne des comptes."})");
    // A scripted reply serves one request. The next load therefore falls back on the accounts
    // deposited at the start, which is what lets the retry succeed.
    attendre(m->charger());
    ASSERT_TRUE(m->etat().message());
    EXPECT_EQ(*m->etat().message(), u"Panne des comptes."_qs);
    EXPECT_TRUE(toasts.isEmpty());
    // La requête portait l'en-tête de capacité.
    EXPECT_EQ(derniere("/api/assistant/me/comptes").entete("X-Quorel-Comptes-Mcp"), "1");

    // Le réessai montre les cartes ; un échec ensuite les garde et le dit.
    attendre(m->charger());
    ASSERT_TRUE(m->etat().valeur());
    scripter("GET", "/api/assistant/me/comptes", 200, R"({"comptes":"pas une liste"})");
    // Status 200 is not enough: "comptes" is a string where a list is expected, so decoding fails
    // and the load counts as failed. As a view is already there, it is kept with its one account
    // and the failure goes to a toast.
    attendre(m->charger());
    ASSERT_TRUE(m->etat().valeur());
    EXPECT_EQ(m->etat().valeur()->comptes.size(), 1);
    // Comparing the whole list also confirms that the first failure, shown in the state, left no
    // toast behind.
    EXPECT_EQ(toasts, (QList<Toast>{{u"Réponse illisible."_qs, N::erreur}}));

    // La présentation servie devient l'aide, sauf blanche.
    serveur.deposer("/comptesConnectes/vue/presentation", R"("Présentation servie.")");
    attendre(m->charger());
    EXPECT_EQ(m->aide(), u"Présentation servie."_qs);
}

TEST_F(ComptesTest, unChargementAbandonneParLEcranNeTouchePlusRien) {
    scripter("GET", "/api/assistant/me/comptes", 200, R"({"comptes":[],"avertissement":"x"})", 300ms);
    auto m = nouveau();
    auto t = m->charger();
    // The request must have reached the server before the model is destroyed. Otherwise nothing
    // would be in flight to abandon, and the wait for the abandonment would prove nothing. The 300
    // ms delay on the reply keeps this window open.
    ASSERT_TRUE(attendreRequetes("/api/assistant/me/comptes", 1));
    m.reset();
    EXPECT_TRUE(serveur.attendreAbandon("/api/assistant/me/comptes", 2000ms));
    // The task outlives the model and still has to finish, without raising an error and without
    // touching the destroyed screen. An abandoned load is not a failure to announce, hence no
    // toast.
    attendre(std::move(t));
    EXPECT_TRUE(toasts.isEmpty());
}

TEST_F(ComptesTest, laDerniereRequetePartieLEmporte) {
    deposerComptes(J::array({compte("google", "connecte")}));
    // A body in which the account is still connected. It is served at chosen moments to play an
    // answer prepared before the disconnection.
    const std::string ancienne =
        J{{"comptes", J::array({compte("google", "connecte")})}, {"avertissement", "x"}}.dump();

    // Un rechargement parti avant une déconnexion, arrivé après : il ne remontre pas le compte.
    auto m = nouveau();
    attendre(m->charger());
    scripter("GET", "/api/assistant/me/comptes", 200, ancienne, 400ms);
    auto lent = m->charger();
    // The count runs from the start of the case: the first load is 1, the slow one 2. Waiting here
    // fixes the order of departure, which is what decides the winner; without it the disconnection
    // might leave first.
    ASSERT_TRUE(attendreRequetes("/api/assistant/me/comptes", 2));
    attendre(m->deconnecter(*trouver(*m, u"google"_qs)));
    // Checked once after the disconnection and again after the slow reply, because the second
    // check is the one that would fail if the late view were accepted.
    EXPECT_FALSE(trouver(*m, u"google"_qs));
    attendre(std::move(lent));
    EXPECT_FALSE(trouver(*m, u"google"_qs));
    EXPECT_EQ(textes(), QStringList{u"Compte déconnecté."_qs});

    // Parti après la déconnexion, le rechargement l'emporte.
    scripter("GET", "/api/assistant/me/comptes", 200, ancienne);
    // The same body as before is accepted this time, so the earlier refusal came from the order of
    // departure and not from the content.
    attendre(m->charger());
    EXPECT_TRUE(trouver(*m, u"google"_qs));

    // Deux rechargements : le plus récent l'emporte, même arrivé le premier.
    scripter("GET", "/api/assistant/me/comptes", 200, ancienne, 400ms);
    auto premier = m->charger();
    ASSERT_TRUE(attendreRequetes("/api/assistant/me/comptes", 4));
    // This fifth request has no scripted reply and gets the server's own view, where the account
    // is gone since the disconnection. The fourth arrives about 400 ms later with the account in
    // it and is dropped.
    attendre(m->charger());
    attendre(std::move(premier));
    EXPECT_FALSE(trouver(*m, u"google"_qs));
}

TEST_F(ComptesTest, lesRetoursDeLaConnexion) {
    using Retour = std::function<std::optional<QUrl>(const QString& ticket)>;
    // The two flags say which request should follow the return: the call that ends the connection,
    // or a reload of the accounts. No row expects both, and a closed window expects neither. With
    // a good seal the account becomes "connecte" without a reload. In the row without a seal the
    // announcement is positive, but the reloaded view still says "non_connecte", because the
    // server's accounts did not change.
    struct Cas {
        const char* nom;
        Retour retour;  // nullopt : l'utilisateur ferme la fenêtre
        QList<Toast> toasts;
        bool termine;
        bool recharge;
        QString etatApres;
    } const cas[] = {
        {"sceau",
         [](const QString& t) { return QUrl(u"quorel://comptes?etat=a_terminer&fin="_qs + t); },
         {{u"Compte Google connecté."_qs, N::succes}},
         true,
         false,
         u"connecte"_qs},
        {"connecté sans sceau",
         [](const QString&) { return QUrl(u"quorel://comptes?etat=connecte"_qs); },
         {{u"Compte Google connecté."_qs, N::succes}},
         false,
         true,
         u"non_connecte"_qs},
        {"refusé",
         [](const QString&) { return QUrl(u"quorel://comptes?etat=refuse"_qs); },
         {{u"Connexion annulée : l'autorisation a été refusée."_qs, N::erreur}},
         false,
         true,
         u"non_connecte"_qs},
        {"à terminer sans sceau",
         [](const QString&) { return QUrl(u"quorel://comptes?etat=a_terminer"_qs); },
         {{u"La connexion n'a pas abouti. Réessayez."_qs, N::erreur}},
         false,
         true,
         u"non_connecte"_qs},
        {"autre adresse",
         [](const QString&) { return QUrl(u"https://exemple.fr/retour?etat=connecte"_qs); },
         {{u"La connexion n'a pas abouti. Réessayez."_qs, N::erreur}},
         false,
         true,
         u"non_connecte"_qs},
        {"sceau périmé",
         [](const QString&) { return QUrl(u"quorel://comptes?etat=a_terminer&fin=perime"_qs); },
         {{u"Le lien de connexion a expiré. Recommencez."_qs, N::erreur}},
         true,
         false,
         u"non_connecte"_qs},
        {"fenêtre fermée", [](const QString&) { return std::nullopt; }, {}, false, false, u"non_connecte"_qs},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        // Deposited again for each row, since the row with a good seal leaves the account
        // connected on the server.
        deposerComptes(J::array({compte("google", "non_connecte")}));
        toasts.clear();
        auto m = nouveau();
        attendre(m->charger());
        // Forgetting the initial load makes the later count of account requests equal to the
        // reloads caused by the connection alone.
        serveur.oublierRequetes();
        navigateur.attendre();
        // Started but not awaited. The account in progress is readable on the very next line,
        // before any event is processed, so it has to be set before the task first suspends.
        auto t = m->connecter(*trouver(*m, u"google"_qs));
        EXPECT_EQ(m->enCours(), u"google"_qs);
        ASSERT_TRUE(Tests::attendreQue([&] { return navigateur.enAttente(); }));
        // Pendant la connexion, rien d'autre ne part.
        attendre(m->connecter(*trouver(*m, u"google"_qs)));
        // Both attempts made during the connection return at once, and the account's path has
        // still received one request only.
        attendre(m->deconnecter(*trouver(*m, u"google"_qs)));
        EXPECT_EQ(nombre("/api/assistant/me/comptes/google"), 1);
        if (const auto retour = c.retour(ticketOuvert()))
            navigateur.terminer(*retour);
        else
            navigateur.abandonner();
        attendre(std::move(t));
        EXPECT_EQ(m->enCours(), std::nullopt);
        EXPECT_EQ(toasts, c.toasts);
        EXPECT_EQ(nombre("/api/assistant/me/comptes/terminer"), c.termine ? 1 : 0);
        EXPECT_EQ(nombre("/api/assistant/me/comptes"), c.recharge ? 1 : 0);
        ASSERT_TRUE(trouver(*m, u"google"_qs));
        EXPECT_EQ(trouver(*m, u"google"_qs)->etat, c.etatApres);
    }
}

TEST_F(ComptesTest, lesEchecsDesEtapesDeLaConnexion) {
    deposerComptes(J::array({compte("google", "non_connecte")}));
    auto m = nouveau();
    attendre(m->charger());

    // L'adresse refusée : sa description, ni navigateur ni rechargement.
    scripter("POST", "/api/assistant/me/comptes/google", 500, R"({"error":"Service des comptes en panne."})");
    serveur.oublierRequetes();
    // Awaited directly, since the refused address ends the task before a browser would be opened.
    attendre(m->connecter(*trouver(*m, u"google"_qs)));
    EXPECT_EQ(toasts, (QList<Toast>{{u"Service des comptes en panne."_qs, N::erreur}}));
    EXPECT_TRUE(navigateur.ouvertes().isEmpty());
    EXPECT_EQ(nombre("/api/assistant/me/comptes"), 0);
    EXPECT_EQ(m->enCours(), std::nullopt);

    // La fin refusée : sa phrase, puis le rechargement, et pas d'annonce de l'issue.
    toasts.clear();
    scripter("POST", "/api/assistant/me/comptes/terminer", 400, R"({"error":"Sceau refusé."})");
    navigateur.attendre();
    auto t = m->connecter(*trouver(*m, u"google"_qs));
    ASSERT_TRUE(Tests::attendreQue([&] { return navigateur.enAttente(); }));
    // The ticket is the real one, so the refusal can only come from the scripted 400. Unlike the
    // expired seal of the previous case, a failed call leads to a reload.
    navigateur.terminer(QUrl(u"quorel://comptes?etat=a_terminer&fin="_qs + ticketOuvert()));
    attendre(std::move(t));
    EXPECT_EQ(toasts, (QList<Toast>{{u"Sceau refusé."_qs, N::erreur}}));
    // The requests were last forgotten before the first, refused connection, so this single reload
    // is the total for both attempts.
    EXPECT_EQ(nombre("/api/assistant/me/comptes"), 1);
    EXPECT_EQ(m->enCours(), std::nullopt);
}

TEST_F(ComptesTest, laConnexionVaASonTermeQuandLEcranSEnVa) {
    deposerComptes(J::array({compte("google", "non_connecte")}));
    auto m = nouveau();
    attendre(m->charger());
    navigateur.attendre();
    auto t = m->connecter(*trouver(*m, u"google"_qs));
    ASSERT_TRUE(Tests::attendreQue([&] { return navigateur.enAttente(); }));
    // Unlike a load, a connection survives its screen: the browser is already open and the server
    // still has to receive the end. The account passed to the task lived in the model's state,
    // which dies here, so the task cannot lean on it afterwards.
    m.reset();
    navigateur.terminer(QUrl(u"quorel://comptes?etat=a_terminer&fin="_qs + ticketOuvert()));
    attendre(std::move(t));
    EXPECT_EQ(nombre("/api/assistant/me/comptes/terminer"), 1);
    EXPECT_EQ(textes(), QStringList{u"Compte Google connecté."_qs});
    // With the model gone, the result is read on the server. The value comes back as JSON text,
    // hence the quotes inside the string.
    EXPECT_EQ(serveur.lire("/comptesConnectes/vue/comptes/0/etat"), "\"connecte\"");
}

TEST_F(ComptesTest, laDeconnexionRefuseeGardeLaListe) {
    deposerComptes(J::array({compte("google", "connecte")}));
    auto m = nouveau();
    attendre(m->charger());
    // A copy, not a pointer into the model. The server's list is then emptied without the model
    // knowing, which makes the server refuse the disconnection.
    const VueCompte google = *trouver(*m, u"google"_qs);
    serveur.deposer("/comptesConnectes/vue/comptes", "[]");
    attendre(m->deconnecter(google));
    EXPECT_EQ(toasts, (QList<Toast>{{u"Ce compte n'est plus connecté."_qs, N::erreur}}));
    // The account stays on screen although the server no longer has it, which shows that a refusal
    // neither removes the card nor triggers a reload.
    EXPECT_TRUE(trouver(*m, u"google"_qs));
    EXPECT_EQ(m->enCours(), std::nullopt);
    EXPECT_EQ(derniere("/api/assistant/me/comptes/google", "DELETE").entete("X-Quorel-Comptes-Mcp"), "1");
}

TEST_F(ComptesTest, unCorpsQuiNeSEcritPasNePartPas) {
    const struct {
        double valeur;
        bool part;
    } cas[] = {{1.5, true},
               {std::numeric_limits<double>::quiet_NaN(), false},
               {std::numeric_limits<double>::infinity(), false}};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.valeur);
        serveur.oublierRequetes();
        std::optional<CorpsChiffre> corps = CorpsChiffre{c.valeur};
        auto tache = ComptesConnectes::vueAvecCapaciteDesComptes<API::FinCompte>(
            session->api(), &proprietaire, u"/api/assistant/me/comptes/terminer"_qs, "POST", std::move(corps));
        std::optional<APIError::Genre> genre;
        // The block covers the waiting and not the creation of the task, so the encoding error has
        // to come out when the task is awaited.
        try {
            attendre(std::move(tache));
        } catch (const APIError& e) {
            genre = e.genre();
        }
        if (c.part) {
            EXPECT_EQ(genre, std::nullopt);
            const auto r = derniere("/api/assistant/me/comptes/terminer");
            // 1.5 is exact in binary, so the number read back from the body can be compared for
            // equality.
            EXPECT_EQ(corpsDe(r), (J{{"valeur", 1.5}}));
            EXPECT_EQ(r.entete("X-Quorel-Comptes-Mcp"), "1");
        } else {
            // nlohmann::json on its own writes NaN and infinity as null. The refusal must
            // therefore come before sending, or the server would receive a null in place of the
            // number.
            EXPECT_EQ(genre, APIError::Genre::encodage);
            EXPECT_EQ(nombre("/api/assistant/me/comptes/terminer"), 0);
        }
    }
}
