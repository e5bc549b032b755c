// Les comptes connectés et l'agenda contre la doublure : la poignée de main de
// connexion, la déconnexion, l'en-tête de capacité des comptes sur ses trois
// échanges seulement, les identifiants en un segment, la requête d'une
// période, le bloc d'agenda de l'accueil et les préférences d'agenda.

#include "Core/API/Familles/ComptesConnectes.h"
#include "tests/Familles/Banc.h"

#include <QtCore/QTimeZone>

#include <functional>
#include <memory>

namespace {

// Two meetings that the period and search checks tell apart. r1 is on 4 March with one participant
// who is not the account's owner, and r2 is on 5 March with an empty participant list. Both are
// over before 6 March, which lets a window opened that day come back empty.
const char* reunionsServies =
    R"({"source":"google","compte":"zoe@example.org","reunions":[)"
    R"({"id":"r1","titre":"Revue d'équipe","debut":"2025-03-04T09:00:00Z","fin":"2025-03-04T10:00:00Z",)"
    R"("participants":[{"email":"ana@x.fr","soi":false}],"estReunion":true},)"
    R"({"id":"r2","titre":"Déjeuner","debut":"2025-03-05T12:00:00Z","fin":"2025-03-05T13:00:00Z",)"
    R"("participants":[],"estReunion":false}]})";

// Fixture for the connected accounts and the agenda, built on Banc. Tests call api with
// proprietaire as the owner of the exchange. attendre yields the result or throws, and erreurDe
// turns the thrown refusal into an APIError to inspect. They then look at what the double received
// (derniere, serveur.requetes) or stored (magasin, addressed by JSON pointer).
class ComptesConnectes_ : public Banc {
protected:
    // Connecte un compte de bout en bout et rend son identifiant.
    QString connecter(const QString& service) {
        // The order is fixed: asking for the address makes the double record a pending connection,
        // and its key is the seal that terminerCompte must send back. Finishing first would have
        // no seal to present.
        attendre(api->adresseConnexionCompte(&proprietaire, service));
        const auto enCours = magasin("/comptesConnectes/enCours");
        // Exactly one pending entry is expected because the seal is taken from begin(); a leftover
        // connection could otherwise be finished in its place. EXPECT is used since ASSERT cannot
        // appear in a function that returns a value.
        EXPECT_EQ(enCours.size(), 1u);
        const auto fin = attendre(api->terminerCompte(&proprietaire, QString::fromStdString(enCours.begin().key())));
        EXPECT_EQ(fin.etat, u"connecte"_qs);
        // last() must not be called on an empty list, so a connection that brought no account
        // yields an empty identifier instead.
        return fin.vue.comptes.isEmpty() ? QString() : fin.vue.comptes.last().appId;
    }
};

}  // namespace

TEST_F(ComptesConnectes_, connexionEtDeconnexion) {
    const QUrl url = attendre(api->adresseConnexionCompte(&proprietaire, u"google"_qs));
    EXPECT_EQ(url.scheme(), u"https"_qs);
    const auto demande = derniere("/api/assistant/me/comptes/google");
    EXPECT_EQ(demande.methode, "POST");
    // Comparing parsed JSON ignores spacing, but ordered_json still counts key order: "retour"
    // must come before "fin".
    EXPECT_EQ(corpsDe(demande), nlohmann::ordered_json::parse(R"({"retour":"natif","fin":"application"})"));

    const auto enCours = magasin("/comptesConnectes/enCours");
    ASSERT_EQ(enCours.size(), 1u);
    // The seal is read straight from the double's store, which stands for the browser step between
    // the two calls.
    const std::string sceau = enCours.begin().key();
    const auto fin = attendre(api->terminerCompte(&proprietaire, QString::fromStdString(sceau)));
    EXPECT_EQ(fin.etat, u"connecte"_qs);
    ASSERT_EQ(fin.vue.comptes.size(), 1);
    EXPECT_EQ(fin.vue.comptes[0].fournisseur, u"google"_qs);
    // The seal travels in the body under "fin", not in the path.
    EXPECT_EQ(corpsDe(derniere("/api/assistant/me/comptes/terminer")), (nlohmann::ordered_json{{"fin", sceau}}));

    // Le même sceau ne sert qu'une fois.
    EXPECT_EQ(attendre(api->terminerCompte(&proprietaire, QString::fromStdString(sceau))).etat, u"ticket_invalide"_qs);

    // A plain read must equal the view returned when the connection finished. It also shows that
    // the refused second use of the seal changed nothing in the accounts.
    const auto lus = attendre(api->comptesConnectes(&proprietaire));
    EXPECT_EQ(lus, fin.vue);
    // The view returned by the disconnection already reflects it, so no second read is needed to
    // see the empty list.
    const auto apres = attendre(api->deconnecterCompte(&proprietaire, fin.vue.comptes[0].appId));
    EXPECT_TRUE(apres.comptes.isEmpty());
    const auto suppression = derniere("/api/assistant/me/comptes/" + fin.vue.comptes[0].appId.toStdString());
    EXPECT_EQ(suppression.methode, "DELETE");
    EXPECT_EQ(suppression.corps, "{}");

    // The account is already gone: the second attempt is a 404 with a sentence fit for display,
    // not a silent success. attendre sits inside the lambda because the error is thrown there.
    const auto refus = erreurDe([&] { attendre(api->deconnecterCompte(&proprietaire, fin.vue.comptes[0].appId)); });
    EXPECT_EQ(refus.statut(), 404);
    EXPECT_EQ(refus.errorDescription(), u"Ce compte n'est plus connecté."_qs);
}

TEST_F(ComptesConnectes_, enteteDeCapaciteSurSesTroisEchangesSeulement) {
    // A real account is needed first, since the disconnection row must succeed on an existing
    // identifier.
    const QString appId = connecter(u"google"_qs);
    // connecter has already called some of the paths listed below. Forgetting those requests
    // ensures that derniere finds only what each row sends.
    serveur.oublierRequetes();
    struct Cas {
        const char* nom;
        std::function<void()> appel;
        std::string chemin;
        // Whether X-Quorel-Comptes-Mcp must accompany the exchange; only the first three rows
        // expect it.
        bool avecEntete;
    };
    // The header follows the exchange, not the path prefix: asking for the "outlook" address also
    // lives under /me/comptes and must go without it. Finishing with the unknown seal "inconnu"
    // can stay outside erreurDe because a bad seal comes back as a state, not as an exception.
    const Cas cas[] = {
        {"lecture des comptes", [&] { attendre(api->comptesConnectes(&proprietaire)); }, "/api/assistant/me/comptes",
         true},
        {"fin d'une connexion", [&] { attendre(api->terminerCompte(&proprietaire, u"inconnu"_qs)); },
         "/api/assistant/me/comptes/terminer", true},
        {"déconnexion", [&] { attendre(api->deconnecterCompte(&proprietaire, appId)); },
         "/api/assistant/me/comptes/" + appId.toStdString(), true},
        {"adresse de connexion", [&] { attendre(api->adresseConnexionCompte(&proprietaire, u"outlook"_qs)); },
         "/api/assistant/me/comptes/outlook", false},
        {"connecteurs", [&] { attendre(api->get<VueConnecteurs>(&proprietaire, ComptesConnectes::connecteurs)); },
         "/api/assistant/me/connecteurs", false},
        {"icônes", [&] { attendre(api->get<IconesDeConnecteurs>(&proprietaire, ComptesConnectes::icones)); },
         "/api/assistant/me/connecteurs/icones", false},
        {"agenda d'accueil", [&] { attendre(api->agendaDAccueil(&proprietaire, 0)); }, "/api/assistant/accueil/agenda",
         false},
        {"préférences d'agenda",
         [&] { attendre(api->get<VuePreferencesDAgenda>(&proprietaire, ComptesConnectes::preferencesDAgenda)); },
         "/api/assistant/me/agenda", false},
        {"réglage d'agenda",
         [&] { attendre(api->reglerLAgenda(&proprietaire, DemandeDeReglageDAgenda::retablir(), 0)); },
         "/api/assistant/me/agenda", false},
        {"agenda servi", [&] { attendre(api->agenda(&proprietaire, 48)); }, "/api/assistant/agenda", false},
    };
    for (const auto& c : cas) {
        c.appel();
        // Looked up right after the call, because the preferences row and the setting row share
        // /api/assistant/me/agenda and a later lookup would see only the second.
        const auto r = derniere(c.chemin);
        // An absent header reads as an empty string, hence "" for the rows that must not carry it.
        // X-Quorel-Acces is the control: it is expected on all rows.
        EXPECT_EQ(r.entete("X-Quorel-Comptes-Mcp"), c.avecEntete ? "1" : "") << c.nom;
        EXPECT_EQ(r.entete("X-Quorel-Acces"), "1") << c.nom;
    }
}

TEST_F(ComptesConnectes_, identifiantsEnUnSegment) {
    struct Cas {
        QString id;
        std::string chemin;
    };
    // Reserved characters are percent-encoded, so "a/b" becomes a%2Fb. In "terminer/../x" the dots
    // stay but the slashes do not, which leaves no parent segment to resolve toward another route.
    // The last row holds only unreserved characters and must pass unchanged.
    const Cas cas[] = {
        {u"a/b"_qs, "/api/assistant/me/comptes/a%2Fb"},
        {u"x?y=1&z"_qs, "/api/assistant/me/comptes/x%3Fy%3D1%26z"},
        {u"terminer/../x"_qs, "/api/assistant/me/comptes/terminer%2F..%2Fx"},
        {u"google-1_a.b~c"_qs, "/api/assistant/me/comptes/google-1_a.b~c"},
    };
    for (const auto& c : cas) {
        serveur.oublierRequetes();
        attendre(api->adresseConnexionCompte(&proprietaire, c.id));
        // The path is compared in its encoded form; a decoded comparison could not tell one
        // segment from two.
        EXPECT_EQ(serveur.requetes().back().chemin, c.chemin);
        // Drops the pending connection that the address call has just opened. Without this,
        // entries would pile up from row to row and begin() in the last check could return an
        // older service.
        serveur.deposer("/comptesConnectes/enCours", "{}");
        // No account has been connected in this test, so the 404 is expected; what matters is that
        // the DELETE uses the same encoded segment as the POST.
        EXPECT_EQ(erreurDe([&] { attendre(api->deconnecterCompte(&proprietaire, c.id)); }).statut(), 404);
        EXPECT_EQ(serveur.requetes().back().chemin, c.chemin);
        EXPECT_EQ(serveur.requetes().back().methode, "DELETE");
    }
    // La doublure reçoit le service entier, "/" compris.
    attendre(api->adresseConnexionCompte(&proprietaire, u"mon/service"_qs));
    EXPECT_EQ(magasin("/comptesConnectes/enCours").begin().value(), "mon/service");
}

TEST_F(ComptesConnectes_, adresseDeConnexionIllisible) {
    // Seuls https avec un hôte et http vers cette machine s'ouvrent ; le reste est illisible.
    for (const char* corps : {R"({"url":""})", R"({"url":"https://exa mple.org/a"})", R"({})", R"({"url":3})",
                              R"({"url":"http://comptes.exemple.org/oauth"})", R"({"url":"file:///etc/passwd"})",
                              R"({"url":"javascript:void%200"})", R"({"url":"https:///sans-hote"})",
                              R"({"url":"http://localhost.exemple.org/a"})"}) {
        // The status is 200 for each body, so the error can only come from judging the address.
        // The last one begins like localhost, but its host is localhost.exemple.org: the whole
        // host must be compared, not a prefix.
        serveur.scripter("POST", "/api/assistant/me/comptes/google", ReponseScriptee{200, corps});
        EXPECT_EQ(erreurDe([&] { attendre(api->adresseConnexionCompte(&proprietaire, u"google"_qs)); }).genre(),
                  APIError::Genre::decoding)
            << corps;
    }
    for (const char* corps : {R"({"url":"https://comptes.exemple.org/oauth?etat=1"})",
                              R"({"url":"http://127.0.0.1:8765/connexion"})", R"({"url":"http://localhost/c"})"}) {
        serveur.scripter("POST", "/api/assistant/me/comptes/google", ReponseScriptee{200, corps});
        EXPECT_EQ(attendre(api->adresseConnexionCompte(&proprietaire, u"google"_qs)).toString(),
                  QString::fromStdString(nlohmann::json::parse(corps)["url"].get<std::string>()))
            << corps;
    }
    // Un écran des comptes incomplet ne se lit pas.
    serveur.scripter("GET", "/api/assistant/me/comptes", ReponseScriptee{200, R"({"comptes":[]})"});
    // An empty list of accounts alone is not enough: the 200 is refused as a decoding error rather
    // than shown as a screen without accounts.
    EXPECT_EQ(erreurDe([&] { attendre(api->comptesConnectes(&proprietaire)); }).genre(), APIError::Genre::decoding);
    serveur.scripter("POST", "/api/assistant/me/comptes/terminer",
                     ReponseScriptee{409, R"({"message":"Organisation changée","code":"autre"})"});
    // Unlike a spent seal, which comes back as a state, a 409 is thrown, and the server's own
    // message becomes the error description.
    const auto refus = erreurDe([&] { attendre(api->terminerCompte(&proprietaire, u"s"_qs)); });
    EXPECT_EQ(refus.statut(), 409);
    EXPECT_EQ(refus.errorDescription(), u"Organisation changée"_qs);
}

TEST_F(ComptesConnectes_, requeteDUnePeriode) {
    // 10:00:00.250 at one hour ahead of UTC must leave as 09:00:00Z: the bound is converted to UTC
    // and its milliseconds are dropped.
    const QDateTime de(QDate(2025, 3, 4), QTime(10, 0, 0, 250), QTimeZone(3600));
    const QDateTime a(QDate(2025, 3, 5), QTime(0, 0), Qt::UTC);
    const std::string periode = "de=2025-03-04T09%3A00%3A00Z&a=2025-03-05T00%3A00%3A00Z";
    struct Cas {
        std::optional<QString> recherche;
        std::string requete;
    };
    // An absent, empty or blank search adds no "q" at all. Otherwise the text is trimmed, then
    // encoded: "  réunion \n" gives r%C3%A9union, and "+" gives %2B because a bare plus in a query
    // can be read as a space.
    const Cas cas[] = {
        {std::nullopt, periode},
        {u""_qs, periode},
        {u"  \n\t "_qs, periode},
        {u"  réunion \n"_qs, periode + "&q=r%C3%A9union"},
        {u"a&b=c+d#e?f"_qs, periode + "&q=a%26b%3Dc%2Bd%23e%3Ff"},
        {u"deux mots"_qs, periode + "&q=deux%20mots"},
    };
    for (const auto& c : cas) {
        attendre(api->agenda(&proprietaire, de, a, c.recherche));
        const auto r = derniere("/api/assistant/agenda");
        EXPECT_EQ(r.requete, c.requete) << c.recherche.value_or(u"(absent)"_qs).toStdString();
        EXPECT_EQ(r.methode, "GET");
    }
}

TEST_F(ComptesConnectes_, agendaServi) {
    serveur.deposer("/comptesConnectes/agenda", reunionsServies);
    // This overload asks for a number of hours rather than two bounds, and sends "heures" alone.
    const auto deux = attendre(api->agenda(&proprietaire, 48));
    EXPECT_EQ(derniere("/api/assistant/agenda").requete, "heures=48");
    EXPECT_EQ(deux.source, u"google"_qs);
    ASSERT_EQ(deux.reunions.size(), 2);
    EXPECT_EQ(AgendaServi::invites(deux.reunions[0]), QStringList{u"ana"_qs});

    const QDateTime de(QDate(2025, 3, 4), QTime(0, 0), Qt::UTC);
    // The window from 4 to 7 March covers both meetings, so only the search sets them apart: "
    // revue ", once trimmed, matches "Revue d'équipe" whatever the case and leaves out "Déjeuner".
    const auto revue = attendre(api->agenda(&proprietaire, de, de.addDays(3), u" revue "_qs));
    ASSERT_EQ(revue.reunions.size(), 1);
    EXPECT_EQ(revue.reunions[0].id, u"r1"_qs);
    // From 6 to 7 March both meetings are over, and an empty agenda is a valid answer, not an
    // error.
    EXPECT_TRUE(attendre(api->agenda(&proprietaire, de.addDays(2), de.addDays(3), std::nullopt)).reunions.isEmpty());

    // Une réunion sans participants fait échouer tout l'agenda.
    serveur.deposer("/comptesConnectes/agenda/reunions/0/participants", "null");
    // r2 is still intact, yet nothing is returned. An empty participant list was accepted above;
    // null is not the same thing.
    EXPECT_EQ(erreurDe([&] { attendre(api->agenda(&proprietaire, 48)); }).genre(), APIError::Genre::decoding);
}

TEST_F(ComptesConnectes_, agendaDAccueilEtPreferences) {
    serveur.deposer("/comptesConnectes/accueil",
                    R"({"etat":"connecte","source":"google","jours":[{"jour":"Mardi","evenements":[)"
                    R"({"id":"e1","titre":"Revue","quand":"9 h","enCours":true}]}]})");
    // The deposited block has no window. The double adds it from the requested page, so page 2
    // comes back with 1 as its previous page.
    const auto bloc = attendre(api->agendaDAccueil(&proprietaire, 2));
    EXPECT_EQ(derniere("/api/assistant/accueil/agenda").requete, "page=2");
    EXPECT_EQ(Accueil::forme(bloc).genre, Accueil::Forme::Genre::jours);
    ASSERT_TRUE(bloc.fenetre);
    EXPECT_EQ(bloc.fenetre->page, 2);
    EXPECT_EQ(bloc.fenetre->precedente, 1);
    // The event was deposited with enCours true, and that gives the demarrer gesture.
    EXPECT_EQ(Accueil::geste(bloc.jours[0].evenements[0]), Accueil::Geste::demarrer);

    const auto prefs = attendre(api->get<VuePreferencesDAgenda>(&proprietaire, ComptesConnectes::preferencesDAgenda));
    ASSERT_EQ(prefs.reglages.size(), 1);
    ASSERT_TRUE(prefs.agendas);
    EXPECT_EQ(Accueil::formeDesAgendas(*prefs.agendas).genre, Accueil::FormeDesAgendas::Genre::liste);

    struct Cas {
        DemandeDeReglageDAgenda demande;
        const char* corps;
        bool reglageActif;
        bool agendaActif;
    };
    // The rows build on each other, since the double keeps each change. The setting turned on by
    // the first row is still on in the next two; the second turns the "principal" calendar off,
    // and the third turns it back on without touching the setting.
    const Cas cas[] = {
        {DemandeDeReglageDAgenda::reglage(prefs.reglages[0].cle, true), R"({"cle":"week-ends","actif":true})", true,
         true},
        {DemandeDeReglageDAgenda::agenda(u"principal"_qs, false), R"({"agenda":"principal","actif":false})", true,
         false},
        {DemandeDeReglageDAgenda::retablir(), R"({"agendas":null})", true, true},
    };
    for (const auto& c : cas) {
        // One reply carries both the updated preferences and the home agenda. The page given here
        // goes into the query and must come back in the window of that agenda.
        const auto regle = attendre(api->reglerLAgenda(&proprietaire, c.demande, 1));
        const auto r = derniere("/api/assistant/me/agenda");
        EXPECT_EQ(r.methode, "PUT");
        EXPECT_EQ(r.requete, "page=1");
        // Compared as text: key order, spacing and the explicit null of the reset all count.
        EXPECT_EQ(r.corps, c.corps);
        EXPECT_EQ(regle.preferences.reglages[0].actif, c.reglageActif) << c.corps;
        EXPECT_EQ(regle.preferences.agendas->liste[0].actif, c.agendaActif) << c.corps;
        EXPECT_EQ(regle.agenda.fenetre->page, 1);
    }
    EXPECT_EQ(erreurDe([&] {
                  attendre(api->reglerLAgenda(&proprietaire, DemandeDeReglageDAgenda::reglage(u"inconnu"_qs, true), 0));
              }).statut(),
              404);
    // Une réponse sans bloc d'agenda ne s'applique pas.
    serveur.scripter("PUT", "/api/assistant/me/agenda", ReponseScriptee{200, R"({"preferences":{}})"});
    EXPECT_EQ(
        erreurDe([&] { attendre(api->reglerLAgenda(&proprietaire, DemandeDeReglageDAgenda::retablir(), 0)); }).genre(),
        APIError::Genre::decoding);
}

TEST_F(ComptesConnectes_, connecteursAvecLesComptesEmbarques) {
    // Connected first, so that the connectors view has one account to embed.
    connecter(u"google"_qs);
    const auto v = attendre(api->get<VueConnecteurs>(&proprietaire, ComptesConnectes::connecteurs));
    EXPECT_EQ(v.titre, u"Connecteurs"_qs);
    ASSERT_TRUE(v.comptes);
    EXPECT_EQ(v.comptes->comptes.size(), 1);
    const auto icones = attendre(api->get<IconesDeConnecteurs>(&proprietaire, ComptesConnectes::icones));
    EXPECT_EQ(icones.boite, 24);
    // A connected service may have no icon: the lookup then yields an empty value that callers
    // must handle.
    EXPECT_FALSE(icones.icone(u"google"_qs));
}

TEST_F(ComptesConnectes_, unProprietaireParti) {
    ReponseScriptee lente{200, R"({"comptes":[],"avertissement":"a"})"};
    // The two-second delay keeps the exchange pending while its owner is destroyed below.
    lente.delai = std::chrono::milliseconds(2000);
    serveur.scripter("GET", "/api/assistant/me/comptes", lente);
    // A separate owner is needed because this test destroys it, whereas proprietaire belongs to
    // the fixture.
    auto ecran = std::make_unique<QObject>();
    auto tache = api->comptesConnectes(ecran.get());
    // The request must have reached the server before the owner goes; otherwise the test would
    // cover a call dropped before sending.
    ASSERT_TRUE(Tests::attendreQue([&] { return !serveur.requetes().empty(); }));
    ecran.reset();
    bool annulee = false;
    try {
        attendre(std::move(tache));
    } catch (const std::exception& e) {
        // Both halves matter: the exception must be recognised as a cancellation and must not be
        // an APIError, or a closed screen could be reported as a failed exchange. If nothing is
        // thrown, annulee stays false and the test fails.
        annulee = Annulation::est(e) && !dynamic_cast<const APIError*>(&e);
    }
    EXPECT_TRUE(annulee);
}
