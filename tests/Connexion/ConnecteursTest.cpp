// L'écran des connecteurs, sans affichage : ce qu'ouvre une rangée, la
// cellule d'état, le catalogue, les chargements (icônes une fois, la dernière
// requête partie l'emporte), la route de connexion d'un compte et d'un
// serveur avec ses retours, et les messages qui en disent l'issue.

#include "Core/API/Familles/ServeursMcp.h"
#include "Core/Comptes/ConnecteursModele.h"
#include "Core/Modeles/ServeursMcp/CorpsDeServeur.h"
#include "Core/Modeles/ServeursMcp/SuiteDuRetour.h"
#include "tests/Connexion/BancComptes.h"

#include <memory>

using namespace std::chrono_literals;
using J = nlohmann::ordered_json;
using N = Toasts::Nature;
using D = DetailDeConnecteur;

namespace {

// Fills only the key, the name, the target and the optional action; the rest keeps its defaults
// for the case to set. The name derives from the key, so key "a" gives "Nom a". The default
// identifier is not empty on purpose of use: an action needs one to become a button.
VueLigneDeConnecteur rangee(const QString& cle, const QString& nature, const QString& id = u"x"_qs,
                            std::optional<QString> action = std::nullopt) {
    VueLigneDeConnecteur l;
    l.cle = cle;
    l.nom = u"Nom "_qs + cle;
    l.cible = {nature, id};
    if (action)
        l.action = VueLigneDeConnecteur::Action{*action};
    return l;
}

// The same kind of row in the form the server sends. Without an action the key is left out
// altogether rather than written as null, which is how an absent optional reaches the decoder.
J ligneJson(const std::string& cle, const std::string& nature, const std::string& id, bool action,
            const std::string& nom = "Agenda") {
    J l = {{"cle", cle},
           {"nom", nom},
           {"initiale", "A"},
           {"origine", "compte"},
           {"origineLibelle", "Compte"},
           {"etat", "non_connecte"},
           {"etatLibelle", "Non connecté"},
           {"cible", {{"nature", nature}, {"id", id}}}};
    if (action)
        l["action"] = {{"libelle", "Connecter"}};
    return l;
}

}  // namespace

class ConnecteursTest : public BancComptes {
protected:
    // Replaces the whole description held by the server, so rows from an earlier call do not
    // remain. The rows must be a JSON array, even for a single one.
    void deposerConnecteurs(const J& lignes, const std::string& presentation = "Servie.") {
        serveur.deposer("/comptesConnectes/connecteurs",
                        J{{"titre", "Connecteurs"}, {"presentation", presentation}, {"lignes", lignes}}.dump());
    }
    // Le modèle vit dans la session du banc : après elle à l'arrivée, avant elle au départ.
    void SetUp() override {
        BancComptes::SetUp();
        modele = std::make_unique<ConnecteursModele>(*session);
    }
    void TearDown() override {
        modele.reset();
        BancComptes::TearDown();
    }
    std::unique_ptr<ConnecteursModele> modele;
};

TEST_F(ConnecteursTest, ouvrirUneRangeeSelonSaNature) {
    auto info = rangee(u"d"_qs, u"organisation"_qs);
    info.information = u"Une base partagée."_qs;
    // Known natures lead to a pushed screen: account, server, or the shared screen of inactive
    // ones, which keeps nothing of the row. "organisation" opens the information sheet, and so
    // does "Compte" with a capital, as a nature that is not recognised falls back on the sheet.
    const struct {
        VueLigneDeConnecteur ligne;
        std::optional<D> detail;
        bool information;
    } cas[] = {
        {rangee(u"a"_qs, u"compte"_qs, u"google"_qs), D::compte(u"google"_qs, u"Nom a"_qs, std::nullopt), false},
        {rangee(u"b"_qs, u"serveur"_qs, u"s1"_qs), D::serveur(u"s1"_qs, u"Nom b"_qs), false},
        {rangee(u"c"_qs, u"inerte"_qs), D::inactifs(), false},
        {info, std::nullopt, true},
        {rangee(u"e"_qs, u"Compte"_qs), std::nullopt, true},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.ligne.cle.toStdString());
        // A new model for each row, so that a detail or a sheet opened by the previous one cannot
        // satisfy the checks. In each row exactly one of the two is expected.
        ConnecteursModele m(*session);
        m.ouvrir(c.ligne);
        EXPECT_EQ(m.detail(), c.detail);
        EXPECT_EQ(m.information().has_value(), c.information);
        if (c.information) {
            EXPECT_EQ(*m.information(), c.ligne);
        }
    }
    // L'égalité porte sur chaque champ ; l'identifiant, non.
    const D avec = D::compte(u"g"_qs, u"G"_qs, u"info"_qs), sans = D::compte(u"g"_qs, u"G"_qs, std::nullopt);
    EXPECT_NE(avec, sans);
    EXPECT_EQ(avec.id(), sans.id());
    EXPECT_EQ(avec.id(), u"compte:g"_qs);
    // The prefix keeps an account and a server apart even if they share an identifier: "g" as an
    // account gives "compte:g", "s" as a server gives "serveur:s".
    EXPECT_EQ(D::serveur(u"s"_qs, u"S"_qs).id(), u"serveur:s"_qs);
    EXPECT_EQ(D::inactifs().id(), u"inactifs"_qs);
    // A request to add has the fixed identifier "ajout" when it starts blank, and the starting
    // address when it was prefilled, so two different prefilled addresses give two identifiers.
    EXPECT_EQ(AjoutDemande{}.id(), u"ajout"_qs);
    EXPECT_EQ((AjoutDemande{DepartDAjout{u"https://mcp.exemple/"_qs, u"Docs"_qs}}.id()), u"https://mcp.exemple/"_qs);
}

TEST_F(ConnecteursTest, celluleDEtat) {
    using G = ConnecteursModele::Statut::Genre;
    struct Cas {
        const char* nom;
        VueLigneDeConnecteur ligne;
        QString etat;
        G genre;
    };
    // The action is looked at before the state: a server marked "connecte" still shows a button
    // when it has one. It counts only for an account or a server with a non-empty identifier.
    // Failing that, "connecte" and "disponible" are usable, and other values, including
    // "Connecte", show as a plain label.
    const Cas cas[] = {
        {"compte avec action", rangee(u"a"_qs, u"compte"_qs, u"g"_qs, u"Connecter"_qs), u"non_connecte"_qs, G::bouton},
        {"serveur avec action", rangee(u"b"_qs, u"serveur"_qs, u"s"_qs, u"Relier"_qs), u"connecte"_qs, G::bouton},
        {"action sans identifiant", rangee(u"c"_qs, u"compte"_qs, u""_qs, u"Connecter"_qs), u"connecte"_qs,
         G::utilisable},
        {"action inerte", rangee(u"d"_qs, u"inerte"_qs, u"x"_qs, u"Connecter"_qs), u"disponible"_qs, G::utilisable},
        {"connecté sans action", rangee(u"e"_qs, u"compte"_qs), u"connecte"_qs, G::utilisable},
        {"autre état", rangee(u"f"_qs, u"compte"_qs), u"a_reconnecter"_qs, G::libelle},
        {"casse différente", rangee(u"g"_qs, u"compte"_qs), u"Connecte"_qs, G::libelle},
    };
    // Taken by value because the table is constant and the state and its label are written into
    // the row on each turn.
    for (Cas c : cas) {
        SCOPED_TRACE(c.nom);
        c.ligne.etat = c.etat;
        c.ligne.etatLibelle = u"Libellé"_qs;
        const auto s = ConnecteursModele::statut(c.ligne);
        EXPECT_EQ(s.genre, c.genre);
        // A button takes its text from the action, the other kinds from the state's label. The
        // action is read only in the button rows, which all have one.
        EXPECT_EQ(s.texte, c.genre == G::bouton ? c.ligne.action->libelle : u"Libellé"_qs);
    }
}

TEST_F(ConnecteursTest, feuilleDInformationEtCatalogue) {
    auto l = rangee(u"a"_qs, u"organisation"_qs);
    // The separator appears only between two non-empty parts, so one empty part leaves the other
    // alone. The accounts screen differs: its state line keeps the separator in front of an empty
    // address.
    const struct {
        QString origine, etat, sousTitre;
    } titres[] = {
        {u"Organisation"_qs, u"Disponible"_qs, u"Organisation · Disponible"_qs},
        {u""_qs, u"Disponible"_qs, u"Disponible"_qs},
        {u"Organisation"_qs, u""_qs, u"Organisation"_qs},
        {u""_qs, u""_qs, u""_qs},
    };
    for (const auto& t : titres) {
        l.origineLibelle = t.origine;
        l.etatLibelle = t.etat;
        EXPECT_EQ(ConnecteursModele::sousTitreDInformation(l), t.sousTitre);
    }
    l.information = u" \n"_qs;
    // Blank text counts as no information. Otherwise the text is returned untouched, with its
    // spaces at both ends, so trimming serves the decision and not the result.
    EXPECT_EQ(ConnecteursModele::texteDInformation(l), std::nullopt);
    l.information = u" Lue telle quelle. "_qs;
    EXPECT_EQ(ConnecteursModele::texteDInformation(l), u" Lue telle quelle. "_qs);

    VueConnecteurs vue;
    vue.ajout.libelle = u"Ajouter"_qs;
    // The single row of the view; its key is what the catalogue entries below are matched against.
    vue.lignes = {rangee(u"compte:google"_qs, u"compte"_qs, u"google"_qs)};
    // The reason shows only when adding is closed and the reason is not blank. The last row has a
    // good reason but adding is open, so nothing shows.
    const struct {
        bool ouvert;
        std::optional<QString> motif, montre;
    } motifs[] = {
        {false, u"Fermé par l'organisation."_qs, u"Fermé par l'organisation."_qs},
        {false, u"  "_qs, std::nullopt},
        {false, std::nullopt, std::nullopt},
        {true, u"Fermé par l'organisation."_qs, std::nullopt},
    };
    for (const auto& m : motifs) {
        vue.ajout.ouvert = m.ouvert;
        vue.ajout.motif = m.motif;
        EXPECT_EQ(ConnecteursModele::motif(vue), m.montre);
    }

    using G = ConnecteursModele::FinDEntree::Genre;
    struct Entree {
        const char* nom;
        QString etat, adresse;
        std::optional<QString> etatLibelle, ligne;
        bool active;
        G fin;
    };
    // An entry to add needs an address, both to be active and to offer the button. A present entry
    // is active in each of its rows, but its ending depends on more: a link if its key is found in
    // the view, a label if the key is absent or unknown, nothing if the label is blank even though
    // the row exists. "ferme" gives nothing despite its address and label.
    const Entree entrees[] = {
        {"à ajouter avec adresse", u"a_ajouter"_qs, u"https://mcp/"_qs, {}, {}, true, G::ajouter},
        {"à ajouter sans adresse", u"a_ajouter"_qs, u""_qs, {}, {}, false, G::rien},
        {"présente, rangée trouvée", u"present"_qs, u""_qs, u"Relié"_qs, u"compte:google"_qs, true, G::lien},
        {"présente, rangée absente", u"present"_qs, u""_qs, u"Relié"_qs, u"compte:autre"_qs, true, G::libelle},
        {"présente, sans rangée", u"present"_qs, u""_qs, u"Relié"_qs, {}, true, G::libelle},
        {"présente, libellé blanc", u"present"_qs, u""_qs, u" "_qs, u"compte:google"_qs, true, G::rien},
        {"fermée", u"ferme"_qs, u"https://mcp/"_qs, u"Bientôt"_qs, {}, false, G::rien},
    };
    for (const auto& e : entrees) {
        SCOPED_TRACE(e.nom);
        VueEntreeDeCatalogue x;
        x.etat = e.etat;
        x.adresse = e.adresse;
        x.etatLibelle = e.etatLibelle;
        x.ligne = e.ligne;
        // Being active and having an ending are separate answers: the present entry with a blank
        // label is active and still ends with nothing.
        EXPECT_EQ(ConnecteursModele::entreeActive(x), e.active);
        const auto fin = ConnecteursModele::finDEntree(x, vue);
        EXPECT_EQ(fin.genre, e.fin);
        if (e.fin == G::ajouter) {
            // The button's text is that of the view's add block; the entry itself does not supply
            // one.
            EXPECT_EQ(fin.texte, u"Ajouter"_qs);
        }
        if (e.fin == G::lien) {
            // The link carries the row it leads to, so a caller can open it without searching the
            // view again. The assertion guards the access on the next line.
            ASSERT_TRUE(fin.ligne);
            EXPECT_EQ(fin.ligne->cle, u"compte:google"_qs);
        }
    }

    // Le lien d'une entrée présente montre l'onglet des siens, puis ouvre la rangée.
    ConnecteursModele m(*session);
    // The other tab is selected first, so that the return to "les_votres" is a visible change and
    // not the starting value.
    m.definirOnglet(u"decouvrir"_qs);
    EXPECT_TRUE(m.catalogueMontre());
    // The model has loaded nothing: the row passed in is enough to open the detail, with the name
    // taken from it.
    m.ouvrirDepuisLeCatalogue(vue.lignes.first());
    EXPECT_EQ(m.onglet(), u"les_votres"_qs);
    EXPECT_FALSE(m.catalogueMontre());
    EXPECT_EQ(m.detail(), D::compte(u"google"_qs, vue.lignes.first().nom, std::nullopt));
}

TEST_F(ConnecteursTest, messagesDesServeurs) {
    // The flag is true for "connecte" alone. An empty or absent state gives no message at all,
    // while an unknown one, such as "Connecte", gives the general failure. The accounts' function
    // has no such silent result and treats "connecte" as a failure sentence.
    const struct {
        std::optional<QString> etat;
        std::optional<ServeursMcp::MessageDeRetour> message;
    } cas[] = {
        {u"connecte"_qs,
         ServeursMcp::MessageDeRetour{
             true,
             u"Connexion établie. Les outils nouveaux arrivent bloqués : choisissez ceux que l'assistant peut utiliser."_qs}},
        {u"refuse"_qs,
         ServeursMcp::MessageDeRetour{false, u"Connexion annulée : l'autorisation a été refusée chez le service."_qs}},
        {u"non_propose"_qs,
         ServeursMcp::MessageDeRetour{
             false,
             u"Ce connecteur est introuvable, ou votre organisation n'autorise plus les connecteurs personnels."_qs}},
        {u"ticket_invalide"_qs,
         ServeursMcp::MessageDeRetour{
             false,
             u"La demande de connexion n'est plus valable : elle a expiré. Recommencez depuis « Connecteurs »."_qs}},
        {u"echange_refuse"_qs,
         ServeursMcp::MessageDeRetour{
             false,
             u"Le service a refusé d'échanger l'autorisation contre un accès. Recommencez depuis « Connecteurs »."_qs}},
        {u"autre_compte"_qs,
         ServeursMcp::MessageDeRetour{
             false, u"Cette connexion a été demandée depuis un autre compte Quorel. Rien n'a été connecté."_qs}},
        {u"Connecte"_qs,
         ServeursMcp::MessageDeRetour{false, u"La connexion n'a pas abouti. Réessayez depuis « Connecteurs »."_qs}},
        {u"erreur"_qs,
         ServeursMcp::MessageDeRetour{false, u"La connexion n'a pas abouti. Réessayez depuis « Connecteurs »."_qs}},
        {u""_qs, std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto& c : cas)
        EXPECT_EQ(ServeursMcp::messageDeRetour(c.etat), c.message) << c.etat.value_or(u"(rien)"_qs).toStdString();

    // Au plus un message : un compte, un serveur, ou rien pour un état vide de serveur.
    ConnecteursModele::dire(u"connecte"_qs, true, u"Agenda"_qs);
    // The flag in the middle chooses the wording: true for an account, whose name appears on
    // success, false for a server, whose sentence does not use the name.
    ConnecteursModele::dire(u"refuse"_qs, true, u"Agenda"_qs);
    ConnecteursModele::dire(u"connecte"_qs, false, u"Docs"_qs);
    ConnecteursModele::dire(u""_qs, false, u"Docs"_qs);
    // Four calls, three toasts: the empty state of a server adds none. Comparing the full list
    // fixes the order as well as the number.
    EXPECT_EQ(
        toasts,
        (QList<Toast>{
            {u"Compte Agenda connecté."_qs, N::succes},
            {u"Connexion annulée : l'autorisation a été refusée."_qs, N::erreur},
            {u"Connexion établie. Les outils nouveaux arrivent bloqués : choisissez ceux que l'assistant peut utiliser."_qs,
             N::succes},
        }));
}

TEST_F(ConnecteursTest, chargementsEtIcones) {
    // The presentation is blank here, so the default help must hold both before the load and after
    // it succeeds.
    deposerConnecteurs(J::array({ligneJson("compte:google", "compte", "google", true)}), " \n ");
    EXPECT_EQ(modele->aide(), u"Reliez l'assistant aux services que vous utilisez."_qs);
    // Un premier échec de la description, et des icônes illisibles : l'échec seul se voit.
    scripter("GET", "/api/assistant/me/connecteurs", 503, R"({"error":"Catalogue indisponible."})");
    scripter("GET", "/api/assistant/me/connecteurs/icones", 500, R"({"error":"Icônes indisponibles."})");
    // The first load asks for the description and the icons together, and both replies are
    // scripted to fail. The description's failure goes to the state since there is nothing to
    // keep; that of the icons leaves them absent without a word.
    attendre(modele->premierChargement());
    ASSERT_TRUE(modele->etat().message());
    EXPECT_EQ(*modele->etat().message(), u"Catalogue indisponible."_qs);
    EXPECT_FALSE(modele->icones());
    EXPECT_TRUE(toasts.isEmpty());

    // Apparition suivante : les icônes sont redemandées, la description se montre.
    attendre(modele->premierChargement());
    ASSERT_TRUE(modele->etat().valeur());
    EXPECT_EQ(modele->etat().valeur()->lignes.size(), 1);
    EXPECT_TRUE(modele->icones());
    // Two requests: the failed one and the one that succeeded. A failure therefore does not count
    // as having the icons, and the next appearance tries again.
    EXPECT_EQ(nombre("/api/assistant/me/connecteurs/icones"), 2);
    EXPECT_EQ(modele->aide(), u"Reliez l'assistant aux services que vous utilisez."_qs);

    // Une fois là, les icônes ne sont plus demandées ; un échec sur le contenu le garde.
    scripter("GET", "/api/assistant/me/connecteurs", 500, R"({"error":"Panne."})");
    attendre(modele->premierChargement());
    // Still 2 after a third appearance, because the icons are held from then on. Only the
    // description was requested, and its failure becomes a toast since rows are already on screen.
    EXPECT_EQ(nombre("/api/assistant/me/connecteurs/icones"), 2);
    ASSERT_TRUE(modele->etat().valeur());
    EXPECT_EQ(toasts, (QList<Toast>{{u"Panne."_qs, N::erreur}}));

    // La présentation servie devient l'aide.
    deposerConnecteurs(J::array(), "Les services reliés.");
    attendre(modele->charger());
    EXPECT_EQ(modele->aide(), u"Les services reliés."_qs);
}

TEST_F(ConnecteursTest, laDerniereDescriptionDemandeeLEmporte) {
    deposerConnecteurs(J::array({ligneJson("compte:google", "compte", "google", true)}));
    attendre(modele->charger());
    // An empty list, to tell the two answers apart: zero rows if the late one won, one row if the
    // recent one did.
    const std::string ancienne = J{{"lignes", J::array()}}.dump();
    // Une relecture lente, puis la route d'une connexion qui relit à son tour : la plus récente reste.
    scripter("GET", "/api/assistant/me/connecteurs", 200, ancienne, 400ms);
    auto lente = modele->charger();
    // The slow reading must have left before the connection starts, as the order of departure
    // decides. It is the second request of the case, after the initial load.
    ASSERT_TRUE(attendreRequetes("/api/assistant/me/connecteurs", 2));
    navigateur.repondre(QUrl(u"quorel://comptes?etat=refuse"_qs));
    // The browser's answer was set in advance, so the connection can be awaited straight away. Its
    // refusal leads to a third reading, which gets the deposited row while the second is still
    // waiting.
    attendre(modele->connecter(modele->etat().valeur()->lignes.first()));
    attendre(std::move(lente));
    ASSERT_TRUE(modele->etat().valeur());
    EXPECT_EQ(modele->etat().valeur()->lignes.size(), 1);
}

TEST_F(ConnecteursTest, lesRetoursDeLaConnexion) {
    // Un serveur à relier, puis les deux rangées.
    CorpsDeServeur corps;
    corps.adresse = u"https://mcp.exemple/sse"_qs;
    corps.mode = u"oauth"_qs;
    corps.nom = u"Docs"_qs;
    // The server is added through the API because its identifier is not known in advance. It is
    // read from the reply and then written into the row, so that the connection targets a server
    // the bench really has.
    const auto vue = attendre(session->api().ajouterServeur(&proprietaire, corps));
    ASSERT_FALSE(vue.serveurs.isEmpty());
    const std::string idServeur = vue.serveurs.last().id.toStdString();
    deposerComptes(J::array({compte("google", "non_connecte")}));
    // The order matters: index 0 is the account, index 1 the server. The loop finds the other row
    // with 1 minus the index, which holds only as long as there are exactly two.
    deposerConnecteurs(J::array({ligneJson("compte:google", "compte", "google", true, "Agenda pro"),
                                 ligneJson("serveur:docs", "serveur", idServeur, true, "Docs")}));

    using Retour = std::function<std::optional<QUrl>(const QString& ticket, bool serveur)>;
    const auto sceau = [](const QString& t, bool s) {
        return QUrl(u"quorel://comptes?etat=a_terminer&fin="_qs + t + (s ? u"&ecran=serveurs"_qs : QString()));
    };
    struct Cas {
        const char* nom;
        int rangee;
        Retour retour;
        QList<Toast> toasts;
        const char* fin;  // le point de fin appelé, ou rien
        bool recharge;
    };
    const QString succesServeur =
        u"Connexion établie. Les outils nouveaux arrivent bloqués : choisissez ceux que l'assistant peut utiliser."_qs;
    const Cas cas[] = {
        {"compte, sceau",
         0,
         sceau,
         {{u"Compte Agenda pro connecté."_qs, N::succes}},
         "/api/assistant/me/comptes/terminer",
         true},
        {"serveur, sceau", 1, sceau, {{succesServeur, N::succes}}, "/api/assistant/me/serveurs/terminer", true},
        {"serveur, état final",
         1,
         [](const QString&, bool) { return QUrl(u"quorel://comptes?etat=refuse"_qs); },
         {{u"Connexion annulée : l'autorisation a été refusée chez le service."_qs, N::erreur}},
         nullptr,
         true},
        {"compte, autre adresse",
         0,
         [](const QString&, bool) { return QUrl(u"quorel://connexion?jeton=x"_qs); },
         {{u"La connexion n'a pas abouti. Réessayez."_qs, N::erreur}},
         nullptr,
         true},
        {"serveur, autre adresse",
         1,
         [](const QString&, bool) { return QUrl(u"quorel://connexion?jeton=x"_qs); },
         {{u"La connexion n'a pas abouti. Réessayez depuis « Connecteurs »."_qs, N::erreur}},
         nullptr,
         true},
        {"fenêtre fermée", 0, [](const QString&, bool) { return std::nullopt; }, {}, nullptr, false},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        ConnecteursModele m(*session);
        attendre(m.charger());
        // A copy of the list, because the connection reads the description again and replaces the
        // state these rows came from, while they are still needed further down.
        const auto lignes = m.etat().valeur()->lignes;
        serveur.oublierRequetes();
        toasts.clear();
        navigateur.attendre();
        auto t = m.connecter(lignes[c.rangee]);
        EXPECT_EQ(m.enCours(), lignes[c.rangee].cle);
        EXPECT_TRUE(m.boutonOccupe(lignes[c.rangee]));
        // The running row is busy yet still active, whereas the other one is disabled. The two
        // questions are separate, so being busy does not by itself turn a button off.
        EXPECT_TRUE(m.boutonActif(lignes[c.rangee]));
        EXPECT_FALSE(m.boutonActif(lignes[1 - c.rangee]));
        ASSERT_TRUE(Tests::attendreQue([&] { return navigateur.enAttente(); }));
        // Une seconde connexion ne part pas pendant la première.
        attendre(m.connecter(lignes[1 - c.rangee]));
        if (const auto r = c.retour(ticketOuvert(), c.rangee == 1))
            navigateur.terminer(*r);
        else
            navigateur.abandonner();
        attendre(std::move(t));
        EXPECT_EQ(m.enCours(), std::nullopt);
        EXPECT_EQ(toasts, c.toasts);
        // Adding the two starting paths covers both kinds of row: whichever was first, the attempt
        // on the other would have made the total 2.
        EXPECT_EQ(nombre("/api/assistant/me/comptes/google") +
                      nombre("/api/assistant/me/serveurs/" + idServeur + "/connexion"),
                  1);
        if (c.fin) {
            EXPECT_EQ(nombre(c.fin), 1);
        }
        // Together with the check above, this shows that the right end was called and the other
        // was not: one call on the expected path, one in total. Without an expected end the total
        // must be 0.
        EXPECT_EQ(nombre("/api/assistant/me/comptes/terminer") + nombre("/api/assistant/me/serveurs/terminer"),
                  c.fin ? 1 : 0);
        EXPECT_EQ(nombre("/api/assistant/me/connecteurs"), c.recharge ? 1 : 0);
    }
}

TEST_F(ConnecteursTest, lesEchecsDesEtapesDeLaConnexion) {
    deposerComptes(J::array({compte("google", "non_connecte")}));
    // All three rows have an action, but only the first can use it: the second has an empty
    // identifier and the third is inert. This is the same rule as the one that decides the button
    // in the state cell.
    deposerConnecteurs(
        J::array({ligneJson("compte:google", "compte", "google", true), ligneJson("compte:vide", "compte", "", true),
                  ligneJson("inerte", "inerte", "x", true)}));
    attendre(modele->charger());
    const auto lignes = modele->etat().valeur()->lignes;

    // Une rangée sans geste ne part pas.
    attendre(modele->connecter(lignes[1]));
    attendre(modele->connecter(lignes[2]));
    EXPECT_TRUE(navigateur.ouvertes().isEmpty());
    EXPECT_EQ(modele->enCours(), std::nullopt);

    // L'adresse refusée : le "error" du refus, sinon la description.
    const struct {
        const char* corps;
        QString texte;
    } refus[] = {
        {R"({"error":"Connecteur fermé.","message":"Autre chose."})", u"Connecteur fermé."_qs},
        {R"({"message":"Seulement un message."})", u"Seulement un message."_qs},
    };
    for (const auto& r : refus) {
        toasts.clear();
        serveur.oublierRequetes();
        scripter("POST", "/api/assistant/me/comptes/google", 403, r.corps);
        attendre(modele->connecter(lignes[0]));
        EXPECT_EQ(toasts, (QList<Toast>{{r.texte, N::erreur}}));
        // Refused before the browser opens, the connection has changed nothing to show, so there
        // is no reading. The row is released all the same, which the next turn of the loop depends
        // on to start its own connection.
        EXPECT_EQ(nombre("/api/assistant/me/connecteurs"), 0);
        EXPECT_EQ(modele->enCours(), std::nullopt);
    }

    // La fin refusée : son message, la relecture, et pas d'annonce d'issue.
    toasts.clear();
    serveur.oublierRequetes();
    scripter("POST", "/api/assistant/me/comptes/terminer", 400, R"({"error":"Sceau refusé."})");
    navigateur.attendre();
    auto t = modele->connecter(lignes[0]);
    ASSERT_TRUE(Tests::attendreQue([&] { return navigateur.enAttente(); }));
    // The seal is built from the real ticket, so the 400 scripted above is what makes the end
    // fail.
    navigateur.terminer(QUrl(u"quorel://comptes?etat=a_terminer&fin="_qs + ticketOuvert()));
    attendre(std::move(t));
    EXPECT_EQ(toasts, (QList<Toast>{{u"Sceau refusé."_qs, N::erreur}}));
    // One reading follows although the end failed, and the single toast shows that the outcome in
    // the return address is not announced on top of the error.
    EXPECT_EQ(nombre("/api/assistant/me/connecteurs"), 1);
    EXPECT_EQ(modele->enCours(), std::nullopt);
}

TEST_F(ConnecteursTest, feuillesEtRetourDUnEcranPousse) {
    deposerConnecteurs(J::array({ligneJson("compte:google", "compte", "google", true)}));
    attendre(modele->charger());
    serveur.oublierRequetes();
    // Revenir d'un écran poussé relit la description ; fermer la feuille d'information, non.
    modele->ouvrir(rangee(u"x"_qs, u"organisation"_qs));
    modele->fermerInformation();
    // Gives a reading that might have been queued the chance to leave; without this the count of
    // zero could simply be taken too early.
    QCoreApplication::processEvents();
    EXPECT_EQ(nombre("/api/assistant/me/connecteurs"), 0);
    modele->ouvrir(modele->etat().valeur()->lignes.first());
    // Nothing is returned to await: the detail is cleared at once and the reading goes on by
    // itself. That is why its request is waited for on the server's side.
    modele->revenirDuDetail();
    EXPECT_FALSE(modele->detail());
    ASSERT_TRUE(attendreRequetes("/api/assistant/me/connecteurs", 1));
    // La feuille d'ajout fermée relit aussi ; sans bloc des serveurs autorisé, elle n'a pas de contenu.
    modele->demanderAjout(DepartDAjout{u"https://mcp.exemple/"_qs, u"Docs"_qs});
    EXPECT_EQ(modele->ajout()->id(), u"https://mcp.exemple/"_qs);
    // The request to add is recorded with its address even when it has no content to show, so the
    // two are checked separately.
    EXPECT_FALSE(modele->ajoutPossible());
    modele->fermerAjout();
    EXPECT_FALSE(modele->ajout());
    // The count is cumulative: one reading for the return from the detail, one for the closed
    // sheet.
    ASSERT_TRUE(attendreRequetes("/api/assistant/me/connecteurs", 2));
}
