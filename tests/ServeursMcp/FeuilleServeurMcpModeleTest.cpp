// La feuille d'ajout et de modification d'un serveur MCP sans affichage,
// contre la doublure : les valeurs dérivées de l'état, la sonde et ses
// reprises, les identifiants et la lecture des outils, l'envoi et ses
// confirmations, la place des refus et la feuille fermée pendant un envoi.

#include "Core/API/Familles/ServeursMcp.h"
#include "Core/ServeursMcp/FeuilleServeurMcpModele.h"
#include "Core/ServeursMcp/ModeleServeursMcp.h"
#include "tests/ServeursMcp/BancServeursMcp.h"

#include <QtCore/QLoggingCategory>

#include <memory>

using namespace std::chrono_literals;
using J = nlohmann::ordered_json;
using N = Toasts::Nature;

namespace {

// An address check and a tool reading both post to this route, so a count on it covers the two
// together. They differ in the body: a check sends the address alone, while a tool reading adds
// the mode and the identifiers.
const std::string routeSonde = "/api/assistant/me/serveurs/sonde";

// The fingerprint is derived from the name, so "lire" gives "e-lire" and a test can write the
// matching ReglageDOutil by hand. The boolean actif is what a setting changes; etat stays "actif"
// whatever its value.
J outilLu(const std::string& nom, bool actif, const std::string& classe = "lecture") {
    return {{"nom", nom},
            {"description", "Outil " + nom},
            {"empreinte", "e-" + nom},
            {"actif", actif},
            {"classe", classe},
            {"etat", "actif"},
            {"reglable", true}};
}

// Trois modes : OAuth (client facultatif), une clé requise qui lit les outils, et aucun identifiant.
J modes() {
    // Tests lean on details here. The OAuth field has no "requis", so it becomes mandatory through
    // the probe's clientRequis. The "compte" field carries a blank "manquant", which exercises a
    // missing field with no reason to show. "cle" is the mode that declares lectureDesOutils.
    return J::array({
        {{"mode", "oauth"},
         {"libelle", "Connexion OAuth"},
         {"aide", "Vous vous connectez chez le service."},
         {"champs", J::array({{{"cle", "clientId"},
                               {"libelle", "Identifiant du client"},
                               {"manquant", "Indiquez l'identifiant du client OAuth."}}})}},
        {{"mode", "cle"},
         {"libelle", "Clé d'accès"},
         {"aide", "Une clé donnée par le service."},
         {"champs", J::array({{{"cle", "secret"},
                               {"libelle", "Clé"},
                               {"secret", true},
                               {"requis", true},
                               {"manquant", "Collez la clé d'accès."}},
                              {{"cle", "compte"}, {"libelle", "Compte"}, {"requis", true}, {"manquant", "  "}}})},
         {"lectureDesOutils", true},
         {"sansOutils", "Lisez les outils avec votre clé."}},
        {{"mode", "aucun"}, {"libelle", "Sans identification"}, {"sansOutils", "Les outils se lisent après l'ajout."}},
    });
}

// The name limit is set low, at 12, so that short literals can fall on either side of it. Many
// tests depend on it indirectly, since a name that is too long keeps the sheet from being ready.
J vueServie(const J& serveurs = J::array(), const J& plus = J::object()) {
    J v = {{"autorise", true},
           {"avertissement", "Un serveur MCP voit ce que l'assistant lui transmet."},
           {"serveurs", serveurs},
           {"modes", modes()},
           {"limites", {{"nom", 12}, {"description", 200}}}};
    // Each extra key replaces the whole value, with no deep merge: passing "modes" as an empty
    // array leaves a view without modes instead of adding nothing to the three.
    for (auto it = plus.begin(); it != plus.end(); ++it)
        v[it.key()] = it.value();
    return v;
}

// The fixture goes through text and the Json decoder instead of filling the struct by hand, so the
// sheet receives a view that has passed through decoding.
VueMesServeurs lireVue(const J& j) {
    return Json::decoder<VueMesServeurs>(QByteArray::fromStdString(j.dump()));
}

// The proposed name is built from the host: "a.example.org" gives "Nom a.example.org", 17
// characters, above the limit of 12 served by vueServie. A test that expects a ready sheet after a
// probe must therefore set a shorter name first.
J sondeServie(const std::string& hote, const std::string& mode, const J& plus = J::object()) {
    J s = {{"hote", hote},
           {"modePropose", mode},
           {"phrase", "Il répond."},
           {"listeIncomplete", false},
           {"nomPropose", "Nom " + hote}};
    for (auto it = plus.begin(); it != plus.end(); ++it)
        s[it.key()] = it.value();
    return s;
}

// Extra keys win over the defaults, because update replaces a key already present. The tests rely
// on id "s1" giving the name "Nom s1", which fits the limit of 12, so a modification sheet can be
// ready without touching the name.
J serveurStocke(const std::string& id, const std::string& mode, const J& plus = J::object()) {
    J champs = {{"mode", mode}, {"description", "Ce qu'il fait."}};
    champs.update(plus);
    return ServeursServis::serveur(id, champs);
}

}  // namespace

// Fixture that owns one shared server model and one sheet at a time, on top of the session, the
// server double and the toasts of the bench. Calls on the sheet return before the network answers,
// so tests wait on its busy flags before reading results.
class FeuilleServeurMcpModeleTest : public BancServeursMcp {
protected:
    void SetUp() override {
        BancServeursMcp::SetUp();
        serveurs = std::make_unique<ModeleServeursMcp>();
    }
    void TearDown() override {
        // The sheet goes first because it was given a raw pointer to the server model and a
        // reference to the session. The model follows, then the bench is taken down.
        feuille.reset();
        serveurs.reset();
        BancServeursMcp::TearDown();
    }

    // Without a server the sheet is in add mode; with one it is in modification mode. Each call
    // replaces the sheet held by the fixture, so a reference returned by an earlier call must not
    // be used afterwards. A starting address is not probed here: the test calls demarrer itself.
    FeuilleServeurMcpModele& ouvrir(const J& vue = vueServie(), std::optional<VueMonServeur> serveur = std::nullopt,
                                    std::optional<DepartDAjout> depart = std::nullopt) {
        feuille = std::make_unique<FeuilleServeurMcpModele>(*session, serveurs.get(), lireVue(vue), std::move(serveur),
                                                            std::move(depart));
        return *feuille;
    }
    // The same view is deposited in the double, loaded into the shared model and handed to the
    // sheet, so all three agree on the stored server before anything is edited. Extra keys go to
    // the top level of the view, not into the server.
    FeuilleServeurMcpModele& modifier(const J& stocke, const J& plus = J::object()) {
        const J vue = vueServie(J::array({stocke}), plus);
        serveur.deposer("/serveursMcp/vue", vue.dump());
        attendre(serveurs->charger(session->api()));
        return ouvrir(vue, lireVue(vue).serveurs[0]);
    }
    // Sonde l'adresse tapée avec cette réponse scriptée ; rend quand la sonde a fini.
    void sonder(const std::string& adresse, const J& reponse, int statut = 200) {
        // The order matters: the address is set and the reply scripted before verifier sends the
        // request, so the answer is in place when the request arrives.
        feuille->definirAdresse(QString::fromStdString(adresse));
        scripter("POST", routeSonde, statut, reponse.dump());
        feuille->verifier();
        // A fatal assertion leaves this helper but not the calling test, which goes on after a
        // timeout. That is why callers check verifiee() or another result themselves.
        ASSERT_TRUE(Tests::attendreQue([&] { return !feuille->sondeEnCours(); }, 5000));
    }
    // Waits for both the sending and the probe to end. It also returns true at once when nothing
    // was started, so it does not prove that a request left; tests pair it with a count, a body or
    // a resulting state.
    bool libre() {
        return Tests::attendreQue([&] { return !feuille->occupe() && !feuille->sondeEnCours(); }, 5000);
    }

    // Declared before the sheet, since members are destroyed in reverse order and the sheet holds
    // a raw pointer to this model.
    std::unique_ptr<ModeleServeursMcp> serveurs;
    std::unique_ptr<FeuilleServeurMcpModele> feuille;
};

TEST_F(FeuilleServeurMcpModeleTest, laVerificationSuitLAdresseRognee) {
    auto& f = ouvrir();
    EXPECT_EQ(f.titre(), "Ajouter un connecteur");
    // The list of shown fields grows with the state: the address alone at first, then name,
    // description and mode once it is verified. A refusal is placed according to what is shown, so
    // this list matters beyond display.
    EXPECT_EQ(f.champsAffiches(), (QStringList{"adresse"}));
    EXPECT_FALSE(f.pret());
    EXPECT_FALSE(f.verifierPossible());
    sonder("https://a.example.org/mcp", sondeServie("a.example.org", "aucun"));
    ASSERT_NE(f.verifiee(), nullptr);
    EXPECT_EQ(f.mode(), "aucun");
    EXPECT_EQ(f.nom(), "Nom a.example.org");  // le nom proposé remplit un nom vide
    EXPECT_EQ(f.ligneReconnue(), QString("Serveur reconnu : a.example.org. Il répond."));
    EXPECT_EQ(f.titreDuBoutonVerifier(), "Vérifier de nouveau");
    EXPECT_TRUE(f.connexionAffichee());
    EXPECT_TRUE(f.suiteAffichee());
    EXPECT_EQ(f.champsAffiches(), (QStringList{"adresse", "nom", "description", "mode"}));
    // In add mode the label marks the mode proposed by the probe; in modification the stored mode
    // is labelled "actuel" instead.
    EXPECT_EQ(f.etiquetteDuMode("aucun"), QString("proposé"));
    EXPECT_EQ(f.etiquetteDuMode("oauth"), std::nullopt);

    // Un blanc ajouté au bout garde la vérification ; une lettre changée la retire.
    f.definirAdresse("https://a.example.org/mcp \t");
    EXPECT_NE(f.verifiee(), nullptr);
    f.definirAdresse("https://b.example.org/mcp");
    EXPECT_EQ(f.verifiee(), nullptr);
    EXPECT_FALSE(f.connexionAffichee());
    EXPECT_FALSE(f.suiteAffichee());
    EXPECT_FALSE(f.pret());
    // The button is grey here, yet no reason is given: a reason is expected when a field of the
    // mode is missing, not when the address still has to be verified.
    EXPECT_EQ(f.pourquoiGrise(), std::nullopt);
    // Typing the first address back restores the verification without a new request. The probe is
    // kept while the text differs, and verifiee() depends on whether the two addresses match,
    // which is why the count below is still 1.
    f.definirAdresse("https://a.example.org/mcp");
    EXPECT_NE(f.verifiee(), nullptr);
    EXPECT_EQ(nombre(routeSonde), 1);
    EXPECT_EQ(corpsDe(derniere(routeSonde)), (J{{"adresse", "https://a.example.org/mcp"}}));
}

// The length is measured on the trimmed name: "  Douze lettre \n" has 16 characters but 12 once
// trimmed, so it passes. A blank name trims to nothing and fails like an empty one. In none of
// these cases does the button explain itself.
TEST_F(FeuilleServeurMcpModeleTest, laLimiteDuNomDePartEtDAutre) {
    const struct {
        const char* nom;
        bool pret;
    } cas[] = {
        {"Douze lettre", true},    // 12
        {"Treize lettre", false},  // 13
        {"  Douze lettre \n", true}, {"   ", false}, {"", false},
    };
    auto& f = ouvrir();
    sonder("https://a.example.org/mcp", sondeServie("a.example.org", "aucun"));
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        f.definirNom(QString::fromUtf8(c.nom));
        EXPECT_EQ(f.nomOk(), c.pret);
        EXPECT_EQ(f.pret(), c.pret);
        EXPECT_EQ(f.pourquoiGrise(), std::nullopt);
    }
}

TEST_F(FeuilleServeurMcpModeleTest, lesIdentifiantsDuModeEtLaRaisonDuBoutonGrise) {
    auto& f = ouvrir();
    sonder("https://a.example.org/mcp", sondeServie("a.example.org", "cle"));
    f.definirNom("Tickets");
    const struct {
        const char* nom;
        QString secret;
        QString compte;
        std::optional<QString> manquant;
        std::optional<QString> raison;
    } cas[] = {
        {"rien", "", "", "secret", "Collez la clé d'accès."},
        // Un secret d'espaces est rempli ; un compte d'espaces ne l'est pas, et sa raison blanche ne se dit pas.
        {"secret d'espaces", "   ", "  ", "compte", std::nullopt},
        {"tout", "k-1", "zoe", std::nullopt, std::nullopt},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        // Both fields are set in every case, so nothing is left over from the previous one. With
        // both empty, the first field in the mode's order is reported, "secret" and not "compte".
        f.definirSaisie("secret", c.secret);
        f.definirSaisie("compte", c.compte);
        EXPECT_EQ(f.manquant(), c.manquant);
        EXPECT_EQ(f.pourquoiGrise(), c.raison);
        // An identifier that is missing keeps the sheet from being ready even when there is no
        // reason to display, as in the second case, so the absence of a reason must not be read as
        // readiness.
        EXPECT_EQ(f.pret(), !c.manquant.has_value());
    }
    EXPECT_EQ(f.champsAffiches(), (QStringList{"adresse", "nom", "description", "mode", "secret", "compte"}));

    // Changer de mode vide les identifiants et les erreurs des champs.
    f.poserRefus(RefusDeServeur{"Clé refusée.", QString("secret"), std::nullopt, 422}, {}, std::nullopt);
    EXPECT_EQ(f.erreurDe("secret"), QString("Clé refusée."));
    f.changerMode("aucun");
    EXPECT_TRUE(f.saisie().isEmpty());
    EXPECT_TRUE(f.erreurs().isEmpty());
    EXPECT_EQ(f.saisieUtile(), SaisieDeMode{});
    // Un mode inconnu n'a ni champ manquant ni suite.
    f.changerMode("inconnu");
    // Nothing is missing for a mode the view does not list, since it has no fields to check.
    // Readiness must therefore also depend on the mode being known, or this sheet would pass as
    // complete.
    EXPECT_EQ(f.manquant(), std::nullopt);
    EXPECT_FALSE(f.suiteAffichee());
    EXPECT_FALSE(f.pret());
}

TEST_F(FeuilleServeurMcpModeleTest, unEmetteurExterieurAConfirmer) {
    auto& f = ouvrir();
    const J emetteur = {{"hote", "auth.tiers.org"},
                        {"tiers", true},
                        {"phrase", "Un autre service délivre l'autorisation."},
                        {"confirmation", "Je fais confiance à auth.tiers.org"}};
    sonder(
        "https://a.example.org/mcp",
        sondeServie(
            "a.example.org", "oauth",
            {{"emetteur", emetteur},
             {"rappelOAuth", "https://app.quorel.test/oauth/retour"},
             {"clientRequis", true},
             {"documentation",
              {{"url", "https://doc.tiers.org/clients"}, {"hote", "doc.tiers.org"}, {"texte", "Créer un client"}}}}));
    f.definirNom("Tiers");
    // The view leaves the OAuth client optional; the probe's clientRequis overrides that for this
    // address. The field is then reported missing, and the return address is placed before the
    // fields.
    EXPECT_TRUE(f.clientRequis());
    EXPECT_FALSE(f.champFacultatif(f.modeCourant()->champs[0]));
    EXPECT_EQ(f.manquant(), QString("clientId"));
    EXPECT_EQ(f.placeDuRappel(), FeuilleServeurMcpModele::PlaceDuRappel::avantLesChamps);
    ASSERT_TRUE(f.lienDeDocumentation());
    EXPECT_EQ(f.lienDeDocumentation()->second, QUrl("https://doc.tiers.org/clients"));
    EXPECT_TRUE(f.champsAffiches().contains("emetteurConfirme"));
    f.definirSaisie("clientId", "abc");
    EXPECT_FALSE(f.emetteurOk());
    EXPECT_FALSE(f.pret());
    // The confirmation is kept as the host name and not as a yes or no, and that host is what the
    // body carries. The consent therefore names the service it was given for.
    f.basculerEmetteur(true);
    EXPECT_EQ(f.emetteurConfirme(), QString("auth.tiers.org"));
    EXPECT_TRUE(f.pret());
    EXPECT_EQ(f.corps().emetteurConfirme, QString("auth.tiers.org"));

    // Un autre mode : plus d'émetteur, plus de rappel.
    f.changerMode("aucun");
    // The probe still matches the address, but the issuer counts for the OAuth mode alone.
    // Switching away hides it and drops the confirmation from the body, so no stale consent is
    // sent with another mode.
    EXPECT_EQ(f.emetteur(), std::nullopt);
    EXPECT_EQ(f.placeDuRappel(), FeuilleServeurMcpModele::PlaceDuRappel::aucune);
    EXPECT_EQ(f.corps().emetteurConfirme, std::nullopt);
}

TEST_F(FeuilleServeurMcpModeleTest, leLienDeDocumentationSeulementEnHttps) {
    const struct {
        const char* url;
        bool lien;
    } cas[] = {
        {"https://doc.tiers.org/a", true},
        {"http://doc.tiers.org/a", false},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"https://", false},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.url);
        // Each case opens a fresh sheet, so a link accepted in one case cannot carry over to the
        // next. The last address has the right scheme but no host, which shows that testing the
        // prefix would not be enough.
        auto& f = ouvrir();
        sonder("https://a.example.org/mcp",
               sondeServie("a.example.org", "oauth",
                           {{"clientRequis", true},
                            {"documentation", {{"url", c.url}, {"hote", "doc.tiers.org"}, {"texte", "Doc"}}}}));
        EXPECT_EQ(f.lienDeDocumentation().has_value(), c.lien);
    }
}

TEST_F(FeuilleServeurMcpModeleTest, uneSecondeSondeDeLaMemeAdresseGardeLesChoix) {
    auto& f = ouvrir();
    sonder("https://a.example.org/mcp", sondeServie("a.example.org", "cle"));
    f.changerMode("oauth");
    f.definirSaisie("clientId", "abc");
    f.definirNom("Mon nom");
    // The reply proposes "cle" again, yet the chosen "oauth" and its typed client stay. The probe
    // itself is still replaced, as the new phrase shows: choices are preserved, not the old
    // answer.
    sonder("https://a.example.org/mcp", sondeServie("a.example.org", "cle", {{"phrase", "Toujours là."}}));
    EXPECT_EQ(f.mode(), "oauth");
    EXPECT_EQ(f.valeurDe("clientId"), "abc");
    EXPECT_EQ(f.nom(), "Mon nom");
    EXPECT_EQ(f.verifiee()->phrase, "Toujours là.");

    // A, puis B, puis A : le retour à A est une adresse nouvelle.
    sonder("https://b.example.org/mcp", sondeServie("b.example.org", "aucun"));
    EXPECT_EQ(f.mode(), "aucun");
    f.changerMode("cle");
    f.definirSaisie("secret", "k");
    // The comparison is with the last address probed, here B, not with those seen earlier. A
    // therefore counts as new: its proposed mode replaces "cle" and the typed identifiers are
    // emptied. The name survives because it is not blank.
    sonder("https://a.example.org/mcp", sondeServie("a.example.org", "oauth"));
    EXPECT_EQ(f.mode(), "oauth");
    EXPECT_TRUE(f.saisie().isEmpty());
    EXPECT_EQ(f.nom(), "Mon nom");

    // Un nom fait d'espaces prend le nom proposé.
    f.definirNom("   ");
    sonder("https://c.example.org/mcp", sondeServie("c.example.org", "aucun"));
    EXPECT_EQ(f.nom(), "Nom c.example.org");
}

TEST_F(FeuilleServeurMcpModeleTest, lesOutilsDeLaSondeFontUnBrouillon) {
    auto& f = ouvrir();
    sonder("https://a.example.org/mcp",
           sondeServie("a.example.org", "aucun",
                       {{"outils", J::array({outilLu("lire", true), outilLu("ecrire", false, "ecriture")})},
                        {"resume", "2 outils lus."},
                        {"alertes", J::array({"Liste partielle."})}}));
    ASSERT_NE(f.brouillon(), nullptr);
    // The draft is tied to a signature made of the address, the mode and the identifiers used to
    // read it. This mode has no fields, so the last part is empty.
    EXPECT_EQ(f.brouillon()->signature, (SignatureDeLecture{"https://a.example.org/mcp", "aucun", {}}));
    EXPECT_EQ(f.alertesDeLaSonde(), QStringList());  // le groupe des outils les montre
    // The count is appended to the server's own summary. "lire" is active and "ecrire" is not,
    // hence one on each side.
    EXPECT_EQ(f.resumeDuBrouillon(), "2 outils lus. 1 sur « Autoriser », 1 sur « Bloquer ».");
    EXPECT_FALSE(f.tousBloques());
    // Bloquer le seul outil actif : tout est bloqué ; le réglage reste sur le brouillon.
    serveur.oublierRequetes();
    // Settings apply to the draft in memory. Turning off "lire" leaves both tools inactive, so
    // everything is blocked. The event loop is then given time to run before the request log is
    // checked, so that a request sent late would show up.
    f.appliquer({ReglageDOutil{"lire", "e-lire", false, std::nullopt}});
    EXPECT_TRUE(f.tousBloques());
    laisserTourner();
    EXPECT_TRUE(serveur.requetes().empty());
    f.appliquer({ReglageDOutil{"ecrire", "e-ecrire", true, std::nullopt}});
    EXPECT_FALSE(f.tousBloques());

    // Un autre mode retire le brouillon ; le mode d'origine le rend avec les choix faits.
    f.changerMode("oauth");
    EXPECT_EQ(f.brouillon(), nullptr);
    // Changing mode hides the draft because the signature no longer matches, without discarding
    // it. Coming back shows the edited values, "lire" off and "ecrire" on, and not those first
    // read.
    f.changerMode("aucun");
    ASSERT_NE(f.brouillon(), nullptr);
    EXPECT_FALSE(f.brouillon()->outils[0].actif);
    EXPECT_TRUE(f.brouillon()->outils[1].actif);

    // Une sonde sans outils n'en laisse aucun, et ses alertes se montrent sous l'adresse.
    sonder("https://b.example.org/mcp", sondeServie("b.example.org", "aucun", {{"alertes", J::array({"Lent."})}}));
    EXPECT_EQ(f.brouillon(), nullptr);
    EXPECT_EQ(f.alertesDeLaSonde(), QStringList{"Lent."});
}

TEST_F(FeuilleServeurMcpModeleTest, laLectureDesOutilsAvecLIdentifiant) {
    auto& f = ouvrir();
    sonder("https://a.example.org/mcp", sondeServie("a.example.org", "cle"));
    EXPECT_FALSE(f.lecturePossible());
    // Called on purpose while identifiers are missing. The proof that nothing left is the count
    // below, still 1 from the address check.
    f.lireLesOutils();  // un identifiant manque : rien ne part
    f.definirSaisie("secret", "k-1");
    f.definirSaisie("compte", "zoe");
    // This key belongs to the OAuth mode. It is accepted as typed text, but the body checked below
    // must not contain it: the fields of the current mode alone are sent.
    f.definirSaisie("clientId", "d'un autre mode");
    EXPECT_TRUE(f.lecturePossible());
    EXPECT_EQ(nombre(routeSonde), 1);

    scripter("POST", routeSonde, 200,
             sondeServie("a.example.org", "cle", {{"outils", J::array({outilLu("lire", true)})}}).dump());
    f.lireLesOutils();
    // A tool reading raises the same flag as an address check, and the sheet is not ready while it
    // runs, even with everything filled in.
    EXPECT_TRUE(f.sondeEnCours());
    EXPECT_FALSE(f.pret());
    ASSERT_TRUE(libre());
    // The identifiers are expected with "compte" before "secret", the reverse of the mode's field
    // order. The ordered JSON type compares objects key by key in sequence, so this order is part
    // of the check.
    EXPECT_EQ(corpsDe(derniere(routeSonde)), (J{{"adresse", "https://a.example.org/mcp"},
                                                {"mode", "cle"},
                                                {"saisie", {{"compte", "zoe"}, {"secret", "k-1"}}}}));
    ASSERT_NE(f.brouillon(), nullptr);
    // La sonde gardée reste celle de l'adresse.
    EXPECT_EQ(f.sonde()->vue.outils, std::nullopt);

    // Un identifiant changé retire la liste ; retapé, il la rend.
    f.definirSaisie("secret", "k-2");
    EXPECT_EQ(f.brouillon(), nullptr);
    f.definirSaisie("secret", "k-1");
    EXPECT_NE(f.brouillon(), nullptr);

    const struct {
        const char* nom;
        int statut;
        J corps;
        std::optional<QString> erreur;
        std::optional<QString> sousLeSecret;
    } cas[] = {
        {"sans outils", 200, sondeServie("a.example.org", "cle"),
         QString("Ce serveur n'a pas rendu sa liste d'outils avec cet identifiant."), std::nullopt},
        {"refus sans champ", 401, {{"error", "Clé refusée."}}, std::nullopt, QString("Clé refusée.")},
        {"refus du compte", 422, {{"error", "Compte inconnu."}, {"champ", "compte"}}, std::nullopt, std::nullopt},
        {"refus d'un champ absent",
         422,
         {{"error", "Autre."}, {"champ", "emetteurConfirme"}},
         QString("Autre."),
         std::nullopt},
    };
    // A reply of 200 without tools counts as a failure with its own message. A refusal that names
    // no field lands under the key, one that names "compte" goes to that field, and one that names
    // a field not shown becomes the general error. In each case the earlier reading is dropped.
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        scripter("POST", routeSonde, c.statut, c.corps.dump());
        f.lireLesOutils();
        ASSERT_TRUE(libre());
        EXPECT_EQ(f.lecture(), std::nullopt);
        EXPECT_EQ(f.erreur(), c.erreur);
        EXPECT_EQ(f.erreurDe("secret"), c.sousLeSecret);
    }
    EXPECT_EQ(f.erreurDe("compte"), std::nullopt);  // vidé par la lecture suivante
}

TEST_F(FeuilleServeurMcpModeleTest, laPlaceDesRefus) {
    const struct {
        const char* nom;
        bool modes;
        bool verifiee;
        std::optional<RefusDeServeur> refus;
        std::optional<QString> cleParDefaut;
        QString sousLeChamp;  // vide : l'erreur générale
    } cas[] = {
        {"nom avant la vérification", true, false, RefusDeServeur{"Nom pris.", QString("nom"), {}, 422}, {}, ""},
        {"nom après", true, true, RefusDeServeur{"Nom pris.", QString("nom"), {}, 422}, {}, "nom"},
        {"sans champ, adresse montrée", true, false, RefusDeServeur{"Injoignable.", {}, {}, 502}, QString("adresse"),
         "adresse"},
        {"sans refus", true, false, std::nullopt, QString("adresse"), "adresse"},
        {"sans mode servi", false, false, RefusDeServeur{"Injoignable.", {}, {}, 502}, QString("adresse"), ""},
        {"sans clé par défaut", true, true, RefusDeServeur{"Non.", {}, {}, 500}, {}, ""},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        // A view without modes has no address field to show, so even a refusal aimed at the
        // address by default falls back to the general error.
        auto& f = ouvrir(c.modes ? vueServie() : vueServie(J::array(), {{"modes", J::array()}}));
        if (c.verifiee)
            sonder("https://a.example.org/mcp", sondeServie("a.example.org", "aucun"));
        // The target is the field named by the refusal, or else the default key, and it is used
        // when that field is shown. "nom" before verification is not shown, so the message goes to
        // the general error; after verification the same refusal lands under the name.
        f.poserRefus(c.refus, "Réponse illisible.", c.cleParDefaut);
        // Without a structured refusal, the second argument of poserRefus supplies the text, and
        // it follows the same placement rules.
        const QString texte = c.refus ? c.refus->message : QString("Réponse illisible.");
        if (c.sousLeChamp.isEmpty()) {
            EXPECT_EQ(f.erreur(), texte);
            EXPECT_TRUE(f.erreurs().isEmpty());
        } else {
            EXPECT_EQ(f.erreur(), std::nullopt);
            EXPECT_EQ(f.erreurDe(c.sousLeChamp), texte);
        }
    }
    // Toucher l'adresse efface son erreur et l'erreur générale, pas les autres.
    auto& f = ouvrir();
    sonder("https://a.example.org/mcp", sondeServie("a.example.org", "aucun"));
    // Successive refusals add up, each in its own place: one under the name, one under the
    // address, one general. The edit below can then show exactly which of them it clears.
    f.poserRefus(RefusDeServeur{"Nom pris.", QString("nom"), {}, 422}, {}, {});
    f.poserRefus(RefusDeServeur{"Mauvaise.", QString("adresse"), {}, 422}, {}, {});
    f.poserRefus(RefusDeServeur{"Général.", {}, {}, 500}, {}, {});
    f.definirAdresse("https://a.example.org/mcp2");
    EXPECT_EQ(f.erreur(), std::nullopt);
    EXPECT_EQ(f.erreurDe("adresse"), std::nullopt);
    EXPECT_EQ(f.erreurDe("nom"), QString("Nom pris."));
}

TEST_F(FeuilleServeurMcpModeleTest, uneSondeRefuseeRetireLaVerification) {
    auto& f = ouvrir();
    sonder("https://a.example.org/mcp",
           sondeServie("a.example.org", "aucun", {{"outils", J::array({outilLu("lire", true)})}}));
    // The address is the one already verified, yet the failure still removes the earlier probe and
    // the tools read with it. A past success must not keep the rest of the sheet open once the
    // server stops answering.
    sonder("https://a.example.org/mcp", {{"error", "Le serveur ne répond plus."}}, 502);
    EXPECT_EQ(f.sonde(), std::nullopt);
    EXPECT_EQ(f.lecture(), std::nullopt);
    EXPECT_FALSE(f.suiteAffichee());
    EXPECT_EQ(f.erreurDe("adresse"), QString("Le serveur ne répond plus."));
    // Une adresse blanche ne sonde pas.
    f.definirAdresse("  \n");
    f.verifier();
    f.entreeDansLAdresse();
    EXPECT_FALSE(f.sondeEnCours());
    // The two requests are those of the two probes above; neither verifier nor the Enter key added
    // one for the blank address.
    EXPECT_EQ(nombre(routeSonde), 2);
}

TEST_F(FeuilleServeurMcpModeleTest, leDepartSondeSaufUneAdresseBlanche) {
    // The starting name is taken even though the address is blank, while demarrer finds nothing to
    // probe. This reference ends with the next call to ouvrir, so it is checked before then.
    auto& blanche = ouvrir(vueServie(), std::nullopt, DepartDAjout{"   ", "Notion"});
    EXPECT_EQ(blanche.nom(), "Notion");
    blanche.demarrer();
    EXPECT_FALSE(blanche.sondeEnCours());
    scripter("POST", routeSonde, 200, sondeServie("notion.example.org", "oauth").dump());
    auto& f = ouvrir(vueServie(), std::nullopt, DepartDAjout{"https://notion.example.org/mcp", "Notion"});
    EXPECT_EQ(f.adresse(), "https://notion.example.org/mcp");
    f.demarrer();
    ASSERT_TRUE(libre());
    EXPECT_NE(f.verifiee(), nullptr);
    // The probe proposes "Nom notion.example.org", but the name given at the start is not blank
    // and so is kept.
    EXPECT_EQ(f.nom(), "Notion");
    EXPECT_EQ(nombre(routeSonde), 1);
    // Entrée sur une adresse vérifiée ne sonde pas de nouveau.
    f.entreeDansLAdresse();
    EXPECT_FALSE(f.sondeEnCours());
}

TEST_F(FeuilleServeurMcpModeleTest, lAjoutEnvoieLeCorpsExact) {
    const struct {
        const char* nom;
        std::string mode;
        QString toast;
    } cas[] = {
        {"clé", "cle", "Connecteur ajouté."},
        {"oauth", "oauth", "Connecteur ajouté. Connectez-le pour lire ses outils."},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        toasts.clear();
        serveur.oublierRequetes();
        auto& f = ouvrir();
        int fermetures = 0;
        QObject::connect(&f, &FeuilleServeurMcpModele::fermer, [&] { ++fermetures; });
        // The blanks around the address are deliberate: the expected body below holds it trimmed,
        // whereas the name is sent with its blanks.
        sonder(" https://a.example.org/mcp ", sondeServie("a.example.org", c.mode));
        if (c.mode == "cle") {
            f.definirSaisie("secret", "k-1");
            f.definirSaisie("compte", "zoe");
            f.definirSaisie("clientId", "autre mode");
            scripter("POST", routeSonde, 200,
                     sondeServie("a.example.org", "cle",
                                 {{"outils", J::array({outilLu("lire", true), outilLu("ecrire", true, "ecriture")})}})
                         .dump());
            f.lireLesOutils();
            ASSERT_TRUE(libre());
            // This changes the draft and not the server. The choice reaches the service through
            // the tool list of the body, where "ecrire" is expected inactive although it was read
            // as active.
            f.appliquer({ReglageDOutil{"ecrire", "e-ecrire", false, std::nullopt}});
        }
        f.definirNom(" Tickets ");
        ASSERT_TRUE(f.pret());
        f.enregistrer();
        EXPECT_TRUE(f.occupe());
        EXPECT_FALSE(f.pret());
        // The sheet is already busy, so this call must have no effect. Without that rule a double
        // press would create the server twice, which the count of additions below would show.
        f.enregistrer();  // un second appui ne part pas
        ASSERT_TRUE(libre());
        const auto requetes = serveur.requetes();
        int ajouts = 0;
        // The method is checked as well as the path, because reading the list again uses the same
        // path and would otherwise be counted as an addition.
        for (const auto& r : requetes)
            ajouts += r.methode == "POST" && r.chemin == "/api/assistant/me/serveurs";
        EXPECT_EQ(ajouts, 1);
        J attendu = {{"adresse", "https://a.example.org/mcp"}, {"mode", c.mode}};
        if (c.mode == "cle") {
            attendu["saisie"] = {{"compte", "zoe"}, {"secret", "k-1"}};
            // The name goes out as typed. Trimming serves to measure its length, not to rewrite
            // it, and the list read at the end holds it with its blanks.
            attendu["nom"] = " Tickets ";
            attendu["description"] = "";
            attendu["outils"] =
                J::array({{{"nom", "lire"}, {"empreinte", "e-lire"}, {"actif", true}, {"classe", "lecture"}},
                          {{"nom", "ecrire"}, {"empreinte", "e-ecrire"}, {"actif", false}, {"classe", "ecriture"}}});
        } else {
            attendu["saisie"] = J::object();
            attendu["nom"] = " Tickets ";
            attendu["description"] = "";
        }
        // The bodies are compared as text, so the order of the keys counts as well as their
        // values. In the OAuth case there is no draft, and the body must have no "outils" key at
        // all, not an empty list.
        EXPECT_EQ(corpsDe(derniere("/api/assistant/me/serveurs", "POST")).dump(), attendu.dump());
        EXPECT_EQ(toasts, (QList<Toast>{{c.toast, N::succes}}));
        EXPECT_EQ(fermetures, 1);
        ASSERT_NE(serveurs->etat().valeur(), nullptr);
        EXPECT_EQ(serveurs->etat().valeur()->serveurs.last().nom, " Tickets ");
    }
}

TEST_F(FeuilleServeurMcpModeleTest, sansModeServiLeCorpsNaQueLeNom) {
    // With no modes served, the sheet is reduced to the name and the description. The expected
    // body has neither address, mode nor identifiers, so a rename cannot touch the connection.
    auto& f = modifier(serveurStocke("s1", "aucun"), {{"modes", J::array()}});
    EXPECT_EQ(f.champsAffiches(), (QStringList{"nom", "description"}));
    EXPECT_EQ(f.sousTitre(), "Le nom et la description servent à l'assistant.");
    EXPECT_FALSE(f.connexionAffichee());
    f.definirNom("Agenda");
    f.enregistrer();
    ASSERT_TRUE(libre());
    EXPECT_EQ(corpsDe(derniere("/api/assistant/me/serveurs/s1", "PUT")).dump(),
              (J{{"nom", "Agenda"}, {"description", "Ce qu'il fait."}}).dump());
}

TEST_F(FeuilleServeurMcpModeleTest, laModificationEtSesConfirmations) {
    // The consequences of a mode change are filed under the target mode, with one text for an
    // unchanged address and one for a new address. "oauth" has no entry, which covers a change for
    // which the service announces nothing.
    const J consequences = {
        {"aideAdresse", "Une nouvelle adresse reconnecte."},
        {"aideIdentifiant", "Laissé vide, l'identifiant reste."},
        {"adresse",
         {{"titre", "Changer l'adresse ?"}, {"phrase", "Il faudra le reconnecter."}, {"libelle", "Changer"}}},
        {"modes",
         {{"cle",
           {{"sansAdresse", {{"titre", "Passer à la clé ?"}, {"phrase", "Sans adresse."}, {"libelle", "Passer"}}},
            {"avecAdresse", {{"titre", "Passer à la clé ?"}, {"phrase", "Avec adresse."}, {"libelle", "Passer"}}}}}}}};
    // A mode change takes priority over an address change. With "cle" and a new address, the
    // expected phrase is "Avec adresse." and not the one for the address alone. When no matching
    // text is served, the sending leaves without asking.
    const struct {
        const char* nom;
        bool avecConsequences;
        QString mode;
        QString adresse;
        std::optional<QString> phrase;  // rien : l'envoi part aussitôt
    } cas[] = {
        {"même mode sans adresse", true, "aucun", "", std::nullopt},
        {"même mode, adresse, sans conséquences", false, "aucun", "https://n.example.org", std::nullopt},
        {"même mode, adresse", true, "aucun", "https://n.example.org", QString("Il faudra le reconnecter.")},
        {"autre mode sans adresse", true, "cle", "", QString("Sans adresse.")},
        {"autre mode avec adresse", true, "cle", "https://n.example.org", QString("Avec adresse.")},
        {"autre mode sans entrée", true, "oauth", "", std::nullopt},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        serveur.oublierRequetes();
        auto& f = modifier(
            serveurStocke("s1", "aucun", c.avecConsequences ? J{{"consequences", consequences}} : J::object()));
        EXPECT_EQ(f.titre(), "Modifier « Nom s1 »");
        EXPECT_EQ(f.etiquetteDuMode("aucun"), QString("actuel"));
        f.changerMode(c.mode);
        f.definirAdresse(c.adresse);
        // En modification, les identifiants manquants ne grisent pas le bouton.
        ASSERT_TRUE(f.pret());
        int demandes = 0;
        QObject::connect(&f, &FeuilleServeurMcpModele::confirmationDemandee, [&] { ++demandes; });
        // When a confirmation applies, this call holds it in aConfirmer and emits the signal once
        // instead of sending. Otherwise the request leaves immediately.
        f.enregistrer();
        if (c.phrase) {
            ASSERT_TRUE(f.aConfirmer());
            EXPECT_EQ(f.aConfirmer()->phrase, *c.phrase);
            EXPECT_EQ(demandes, 1);
            // Cancelling sends nothing and does not keep the request waiting: enregistrer has to
            // be called again before confirmer. The loop is left to run before the zero count, so
            // that a late request would be seen.
            f.annulerConfirmation();
            laisserTourner();
            EXPECT_EQ(nombre("/api/assistant/me/serveurs/s1"), 0);
            f.enregistrer();
            f.confirmer();
            EXPECT_EQ(f.aConfirmer(), std::nullopt);
        }
        ASSERT_TRUE(libre());
        ASSERT_EQ(nombre("/api/assistant/me/serveurs/s1"), 1);
        const J corps = corpsDe(derniere("/api/assistant/me/serveurs/s1", "PUT"));
        // An untouched address is sent as an empty string and the key is still present, which
        // tells the service apart from a new address. No tools were read, so the body has no tool
        // list.
        EXPECT_EQ(corps["adresse"], c.adresse.toStdString());
        EXPECT_EQ(corps["mode"], c.mode.toStdString());
        EXPECT_FALSE(corps.contains("outils"));
    }
}

TEST_F(FeuilleServeurMcpModeleTest, laModificationOAuthDemandeLaSondeDeLaNouvelleAdresse) {
    auto& f = modifier(serveurStocke("s1", "oauth"));
    EXPECT_TRUE(f.identifiantFacultatif());
    EXPECT_TRUE(f.champFacultatif(f.modeCourant()->champs[0]));
    EXPECT_TRUE(f.pret());
    // While the address is empty, the stored connection is enough and the client stays optional. A
    // new address ends that: an OAuth server has to be probed again before the sheet is ready.
    f.definirAdresse("https://n.example.org/mcp");
    EXPECT_FALSE(f.identifiantFacultatif());
    EXPECT_FALSE(f.pret());
    // Entrée ne sonde pas en modification.
    f.entreeDansLAdresse();
    EXPECT_FALSE(f.sondeEnCours());
    sonder("https://n.example.org/mcp",
           sondeServie("n.example.org", "aucun", {{"emetteur", {{"hote", "auth.x.org"}, {"tiers", true}}}}));
    // La sonde ne change ni le mode ni le nom en modification.
    EXPECT_EQ(f.mode(), "oauth");
    EXPECT_EQ(f.nom(), "Nom s1");
    // The probe has succeeded, but it announced an outside issuer that is not confirmed yet. The
    // sheet remains in OAuth mode although the probe proposed "aucun", so the confirmation still
    // applies.
    EXPECT_FALSE(f.pret());
    f.basculerEmetteur(true);
    EXPECT_TRUE(f.pret());
}

TEST_F(FeuilleServeurMcpModeleTest, lesRefusDeLEnvoi) {
    const struct {
        const char* nom;
        int statut;
        J corps;
        QString toast;
        int relectures;
        bool fermee;
        std::optional<QString> erreur;
    } cas[] = {
        {"nom", 422, {{"error", "Nom déjà pris."}, {"champ", "nom"}}, "Nom déjà pris.", 0, false, std::nullopt},
        {"émetteur",
         409,
         {{"error", "Le service d'autorisation a changé."}, {"champ", "emetteur"}},
         "Le service d'autorisation a changé.",
         0,
         false,
         QString("Le service d'autorisation a changé. Relisez l'adresse avec « Vérifier » pour voir le service "
                 "d'autorisation actuel.")},
        {"404, serveur parti",
         404,
         {{"error", "Ce serveur n'existe plus."}},
         "Ce serveur n'existe plus.",
         1,
         true,
         QString("Ce serveur n'existe plus.")},
        {"outils, serveur là",
         409,
         {{"error", "La liste a changé."}, {"code", "outils"}},
         "La liste a changé.",
         1,
         false,
         QString("La liste a changé.")},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        auto& f = modifier(serveurStocke("s1", "oauth"));
        // Every case starts from a new address with a confirmed outside issuer, so the 409 about
        // the issuer has a confirmation to withdraw.
        sonder("https://n.example.org/mcp",
               sondeServie("n.example.org", "oauth", {{"emetteur", {{"hote", "auth.x.org"}, {"tiers", true}}}}));
        f.basculerEmetteur(true);
        ASSERT_TRUE(f.pret());
        int fermetures = 0;
        QObject::connect(&f, &FeuilleServeurMcpModele::fermer, [&] { ++fermetures; });
        serveur.oublierRequetes();
        toasts.clear();
        if (c.fermee)
            serveur.deposer("/serveursMcp/vue", vueServie().dump());
        scripter("PUT", "/api/assistant/me/serveurs/s1", c.statut, c.corps.dump());
        f.enregistrer();
        ASSERT_TRUE(libre());
        EXPECT_EQ(toasts, (QList<Toast>{{c.toast, N::erreur}}));
        // The count is for the list path alone. The modification itself goes to the path ending in
        // "s1" and is not included, so the first two cases expect zero.
        EXPECT_EQ(nombre("/api/assistant/me/serveurs"), c.relectures);
        EXPECT_EQ(fermetures, c.fermee ? 1 : 0);
        EXPECT_EQ(f.erreur(), c.erreur);
        if (c.statut == 422) {
            EXPECT_EQ(f.erreurDe("nom"), QString("Nom déjà pris."));
        }
        if (c.erreur && c.erreur->startsWith("Le service")) {
            // The consent was given to an issuer that has since changed, so it is withdrawn and
            // must be given again after a new probe.
            EXPECT_EQ(f.emetteurConfirme(), std::nullopt);
        }
    }
}

TEST_F(FeuilleServeurMcpModeleTest, laFeuilleFermeePendantLEnvoiFinitSonTravail) {
    auto& f = ouvrir();
    sonder("https://a.example.org/mcp", sondeServie("a.example.org", "aucun"));
    ReponseScriptee lent;
    // The delay keeps the request in flight long enough for the sheet to be handed over while it
    // is still busy.
    lent.delai = 300ms;
    lent.garderLaReponse = true;
    serveur.scripter("POST", "/api/assistant/me/serveurs", lent);
    f.definirNom("Agenda");
    f.enregistrer();
    ASSERT_TRUE(f.occupe());
    // release gives up the fixture's ownership, so its pointer is null and TearDown will not
    // delete the sheet a second time. The reference must not be used from here on, which is why
    // the wait below watches the toasts and not the sheet.
    FeuilleServeurMcpModele::detruireQuandLibre(feuille.release());
    ASSERT_TRUE(Tests::attendreQue([&] { return !toasts.isEmpty(); }, 5000));
    EXPECT_EQ(toasts, (QList<Toast>{{"Connecteur ajouté.", N::succes}}));
    // The shared model outlives the closed sheet and must still receive the added server.
    ASSERT_NE(serveurs->etat().valeur(), nullptr);
    EXPECT_EQ(serveurs->etat().valeur()->serveurs.size(), 1);
}

// La feuille fermée pendant la sonde : la sonde va à son terme (le service
// n'en voit pas l'abandon), puis le modèle s'en va.
TEST_F(FeuilleServeurMcpModeleTest, laFeuilleFermeePendantLaSondeLaMeneASonTerme) {
    auto& f = ouvrir();
    ReponseScriptee lente;
    lente.delai = 300ms;
    lente.corps = sondeServie("a.example.org", "aucun").dump();
    serveur.scripter("POST", routeSonde, lente);
    f.definirAdresse("https://a.example.org/mcp");
    f.verifier();
    ASSERT_TRUE(f.sondeEnCours());
    // A QPointer becomes null when its object is destroyed, so it can report the end of a sheet
    // that the fixture no longer owns.
    QPointer<FeuilleServeurMcpModele> garde(feuille.get());
    FeuilleServeurMcpModele::detruireQuandLibre(feuille.release());
    // Right after the handover the object must still exist, because its probe is running. Deleting
    // it here would cut the request short.
    ASSERT_TRUE(garde);
    ASSERT_TRUE(Tests::attendreQue([&] { return garde.isNull(); }, 5000));
    EXPECT_EQ(nombre(routeSonde), 1);
    // The object is already gone at this point, so the zero delay asks without waiting whether the
    // service saw the request dropped.
    EXPECT_FALSE(serveur.attendreAbandon(routeSonde, std::chrono::milliseconds(0)));
}

TEST_F(FeuilleServeurMcpModeleTest, laDoublureProposeUnEmetteurExterieurEtRefuseUnIdentifiant) {
    auto& f = ouvrir();
    // Sans réponse scriptée : la route de la doublure elle-même.
    f.definirAdresse("https://tiers.example.org/mcp");
    f.verifier();
    ASSERT_TRUE(libre());
    ASSERT_NE(f.verifiee(), nullptr);
    EXPECT_EQ(f.mode(), "oauth");
    ASSERT_TRUE(f.emetteur());
    EXPECT_TRUE(f.emetteur()->tiers);
    EXPECT_TRUE(f.clientRequis());
    EXPECT_EQ(f.placeDuRappel(), FeuilleServeurMcpModele::PlaceDuRappel::avantLesChamps);
    ASSERT_TRUE(f.lienDeDocumentation());
    EXPECT_EQ(f.lienDeDocumentation()->second, QUrl("https://tiers.example.org/docs/clients"));
    f.definirNom("Tiers");
    f.definirSaisie("clientId", "abc");
    EXPECT_FALSE(f.pret());
    f.basculerEmetteur(true);
    EXPECT_TRUE(f.pret());

    // Un identifiant refusé par la doublure se pose sous son champ.
    f.changerMode("cle");
    f.definirSaisie("secret", "refusee");
    f.definirSaisie("compte", "zoe");
    f.lireLesOutils();
    ASSERT_TRUE(libre());
    EXPECT_EQ(f.erreurDe("secret"), QString("Ce serveur refuse cet identifiant."));
    EXPECT_EQ(f.brouillon(), nullptr);
}

namespace {

// Kept at namespace level because qInstallMessageHandler takes a plain function pointer, which
// cannot capture a local list. Its content would outlast a test, so the test clears it before
// installing the handler.
QStringList messagesQt;

void noterLeMessage(QtMsgType, const QMessageLogContext&, const QString& message) {
    messagesQt << message;
}

}  // namespace

TEST_F(FeuilleServeurMcpModeleTest, aucunSecretNiAdresseDansLesMessagesQt) {
    // Toutes les catégories ouvertes, pour que rien ne passe inaperçu.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=true"));
    messagesQt.clear();
    // The handler is installed before the sheet is opened, so messages from its construction are
    // collected too. The previous handler is kept so that it can be put back.
    const QtMessageHandler avant = qInstallMessageHandler(noterLeMessage);
    auto& f = ouvrir();
    // The sensitive parts sit in the user part and in the path of the address, two places that
    // printing a whole URL would reveal. The host is not among the forbidden words.
    sonder("https://jeton-secret-42@a.example.org/chemin-prive/mcp", sondeServie("a.example.org", "cle"));
    f.definirSaisie("secret", "cle-tres-secrete");
    f.definirSaisie("compte", "zoe");
    // The refusal takes the run through the error path, where a message might quote the request,
    // before the attempt to save.
    scripter("POST", routeSonde, 401, R"({"error":"Clé refusée."})");
    f.lireLesOutils();
    ASSERT_TRUE(libre());
    f.definirNom("Tickets");
    f.enregistrer();
    ASSERT_TRUE(libre());
    // The previous handler is put back before the checks, so the collected list no longer grows
    // while it is being read.
    qInstallMessageHandler(avant);
    QLoggingCategory::setFilterRules(QString());
    for (const QString& m : messagesQt)
        for (const char* interdit : {"cle-tres-secrete", "jeton-secret-42", "chemin-prive"})
            EXPECT_FALSE(m.contains(QString::fromUtf8(interdit))) << m.toStdString();
}
