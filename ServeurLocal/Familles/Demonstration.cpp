// La démonstration de la doublure, sous donnees["demo"] : "pages" (la base
// de la doublure, où s'ouvrent les connexions de comptes et de serveurs),
// "connecteurs" (l'écran des connecteurs se fait des comptes et des serveurs
// du moment), "accordIA" (le démarrage porte l'accord, voir Demarrage.cpp) et
// "mcp" (le démarrage ouvre l'accès des clients d'IA extérieurs) ;
// le flux des versions sert donnees["misesAJour"].
// ServeurLocal::demontrer la prépare pour le programme quorel-serveur-local.

#include "ServeurLocal/Familles/ExportDeNote.h"
#include "ServeurLocal/Familles/Famille.h"

#include <cctype>
#include <cstdio>
#include <stdexcept>
#include <tuple>

namespace serveur {

namespace {

// Gives back a copy of the "demo" entry, or an empty object when the entry is missing or is not an
// object, so callers can read a key with a default and need no check of their own. Because it is a
// copy, a change made to the result does not reach the store. The contains test comes first
// because operator[] on a mutable object would add the missing key.
Json demo(Appel& a) {
    return a.donnees.contains("demo") && a.donnees["demo"].is_object() ? a.donnees["demo"] : Json::object();
}

// La page d'autorisation : elle renvoie aussitôt au retour de l'application
// (le sceau quand la connexion attend sa fin, "ticket_invalide" sinon).
Traitement page(const char* famille, bool serveurs) {
    // The handler keeps the pointer famille, not a copy of the text. Both registrations pass
    // string literals, which live as long as the program; a pointer to a temporary string would
    // dangle by the time a request arrives.
    return [famille, serveurs](Appel& a) {
        const std::string ticket = a.param("ticket");
        // A missing family, a family that is not an object and a family with no "enCours" all end
        // as an empty object, so each of them leads to the "ticket_invalide" answer below rather
        // than to an error.
        const Json enCours =
            a.donnees.contains(famille) && a.donnees[famille].is_object() && a.donnees[famille].contains("enCours")
                ? a.donnees[famille]["enCours"]
                : Json::object();
        // The ticket has to be a key of "enCours" to give "a_terminer", and it is then handed back
        // as "fin". An empty ticket is refused before the lookup. The entry is only read here, so
        // loading the page a second time gives the same answer as long as the entry is still
        // there.
        std::string retour = !ticket.empty() && enCours.is_object() && enCours.contains(ticket)
                                 ? "quorel://comptes?etat=a_terminer&fin=" + pourcent(ticket)
                                 : std::string("quorel://comptes?etat=ticket_invalide");
        // Both forms of the address already hold a "?", so the extra parameter can be joined with
        // "&" in either case.
        if (serveurs)
            retour += "&ecran=serveurs";
        a.res.status = 302;
        a.res.set_header("Location", retour);
        // The answer depends on the tickets pending at this moment, so a cached redirect could
        // repeat an outdated state.
        a.res.set_header("Cache-Control", "no-store");
        // The body offers the same address as a link, for a browser that does not follow the
        // redirect to the application's scheme by itself. The address goes through echapperXml
        // because it holds "&" and stands inside an HTML attribute.
        a.res.set_content(
            "<!doctype html><meta charset=\"utf-8\"><title>Connexion</title>"
            "<p>Connexion autorisée. <a href=\"" +
                echapperXml(retour) + "\">Revenir à Quorel</a></p>",
            "text/html; charset=utf-8");
    };
}

// Picks the letter shown for a row that has no icon. "tickets" gives "T", and an empty name gives
// "·". Only ASCII letters are put in upper case: "Équipe" starts with byte 0xC3, whose top bits
// announce two bytes, so "É" is returned whole, while "école" keeps its small "é".
std::string initiale(const std::string& nom) {
    if (nom.empty())
        return "·";
    // A plain char may be signed. Without the cast, a byte such as 0xC3 would be negative, would
    // pass the test below 0x80 and would reach toupper outside the range it accepts.
    const unsigned char c = static_cast<unsigned char>(nom[0]);
    if (c < 0x80)
        return std::string(1, static_cast<char>(std::toupper(c)));
    // Le premier caractère UTF-8 entier.
    size_t n = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : 4;
    // substr stops at the end of the string, so a name cut in the middle of a character gives
    // fewer bytes and does not read past the end.
    return nom.substr(0, n);
}

}  // namespace

// Chooses where a connection opens. When "pages" is set, the result is that base, the genre and
// the encoded seal; when it is empty, repli comes back unchanged. The genre becomes part of the
// path, so it has to be "comptes" or "serveurs" to reach one of the two pages registered in
// routesDemonstration.
std::string adresseDeConnexion(Appel& a, const std::string& genre, const std::string& sceau, const std::string& repli) {
    const std::string base = texteDe(demo(a), "pages");
    return base.empty() ? repli : base + "/connexion/" + genre + "?ticket=" + pourcent(sceau);
}

// Builds the whole connectors screen from the views stored for accounts and servers. It returns
// false and leaves vue untouched when the demonstration does not ask for it, so the caller can
// tell whether vue was filled. The rows come in a fixed order: accounts, servers, then the
// organisation's own entry.
bool connecteursDeDemonstration(Appel& a, Json& vue) {
    if (!demo(a).value("connecteurs", false))
        return false;
    // These are constant copies, and operator[] on a constant object must not be given a missing
    // key. That is why each read below is preceded by contains or goes through texteDe.
    const Json comptes = a.donnees.contains("comptesConnectes") ? a.donnees["comptesConnectes"] : Json::object();
    const Json serveurs = a.donnees.contains("serveursMcp") ? a.donnees["serveursMcp"] : Json::object();

    Json lignes = Json::array();
    // The Google row sets both of these values, and the catalogue's calendar entry uses them after
    // the loop. The defaults hold when no Google account is listed: the entry then stays closed
    // and names "Google" as the account to link.
    bool agendaRelie = false;
    std::string compteAgenda = "Google";
    if (comptes.contains("vue") && comptes["vue"].contains("comptes"))
        for (const auto& c : comptes["vue"]["comptes"]) {
            const bool connecte = texteDe(c, "etat") == "connecte";
            const std::string appId = texteDe(c, "appId");
            if (appId == "google") {
                agendaRelie = connecte;
                compteAgenda = texteDe(c, "nom");
            }
            // The key is the prefix plus the application id, as in "compte:google". The calendar
            // entry names that same key under "ligne", so the prefix cannot change in one place
            // alone. The state is reduced to two values: whatever is not "connecte" is shown as
            // "non_connecte".
            Json l = {{"cle", "compte:" + appId},
                      {"nom", texteDe(c, "nom")},
                      {"icone", texteDe(c, "fournisseur")},
                      {"initiale", initiale(texteDe(c, "fournisseurLibelle"))},
                      {"origine", "compte"},
                      {"origineLibelle", "Compte"},
                      {"etat", connecte ? "connecte" : "non_connecte"},
                      {"etatLibelle", connecte ? "Connecté" : "Non connecté"},
                      {"cible", {{"nature", "compte"}, {"id", appId}}},
                      {"information", texteDe(c, "explication")}};
            // The detail is added only when there is a text to show, so the row has no such key
            // rather than a null one.
            if (c.contains("adresse") && c["adresse"].is_string())
                l["detail"] = c["adresse"];
            // The button is offered only while the account is not connected; the absence of
            // "action" means there is nothing to start from the row.
            if (!connecte)
                l["action"] = {{"libelle", "Connecter"}};
            lignes.push_back(std::move(l));
        }
    // Chaque serveur à soi a sa rangée, dans l'état qu'il a. Seuls les serveurs que
    // l'organisation a retirés (qu'on ne peut plus que retirer) vont ensemble sous
    // une rangée inerte, qui mène à l'écran des connecteurs inactifs.
    if (serveurs.contains("vue") && serveurs["vue"].is_object()) {
        const Json& vueServeurs = serveurs["vue"];
        // "autorise" decides between two exclusive displays. When it is true, each server gets its
        // own row; otherwise the servers are skipped here and only the inert ones are counted
        // further down.
        if (vrai(vueServeurs, "autorise") && vueServeurs.contains("serveurs"))
            for (const auto& s : vueServeurs["serveurs"]) {
                const std::string id = texteDe(s, "id");
                const std::string etat = texteDe(s, "etat");
                // A server's "actif" becomes "connecte", the word that account rows use, while
                // other states such as "arrete" or "a_connecter" pass through as they are. The
                // label falls back to the raw state when the server has none. For the
                // demonstration's ticket server this gives the state "connecte" with the label
                // "Actif".
                Json l = {{"cle", "serveur:" + id},
                          {"nom", texteDe(s, "nom")},
                          {"initiale", initiale(texteDe(s, "nom"))},
                          {"origine", "personnel"},
                          {"origineLibelle", "Serveur MCP"},
                          {"detail", texteDe(s, "hote")},
                          {"etat", etat == "actif" ? "connecte" : etat},
                          {"etatLibelle", texteDe(s, "etatLibelle").empty() ? etat : texteDe(s, "etatLibelle")},
                          {"cible", {{"nature", "serveur"}, {"id", id}}}};
                // Only a server waiting for its connection gets the button. A stopped one keeps
                // its row without it.
                if (etat == "a_connecter")
                    l["action"] = {{"libelle", "Connecter"}};
                lignes.push_back(std::move(l));
            }
        // Each test guards the next one, so a view without "inertes", or with a "serveurs" that is
        // not an array, counts as zero instead of failing.
        const size_t inertes = !vrai(vueServeurs, "autorise") && vueServeurs.contains("inertes") &&
                                       vueServeurs["inertes"].contains("serveurs") &&
                                       vueServeurs["inertes"]["serveurs"].is_array()
                                   ? vueServeurs["inertes"]["serveurs"].size()
                                   : 0;
        // With a count of zero there is no row at all. One server gives "1 serveur inactif" and
        // two give "2 serveurs inactifs", all under a single row with an empty id.
        if (inertes > 0)
            lignes.push_back(
                {{"cle", "inerte:serveurs"},
                 {"nom", "Serveurs retirés"},
                 {"initiale", "S"},
                 {"origine", "personnel"},
                 {"origineLibelle", "Serveur MCP"},
                 {"detail", std::to_string(inertes) + (inertes > 1 ? " serveurs inactifs" : " serveur inactif")},
                 {"etat", "inactif"},
                 {"etatLibelle", "Inactif"},
                 {"cible", {{"nature", "inerte"}, {"id", ""}}}});
    }
    // This row depends on neither accounts nor servers, so it is added on each successful call and
    // always comes last.
    lignes.push_back({{"cle", "organisation:documentation"},
                      {"nom", "Documentation de l'équipe"},
                      {"initiale", "D"},
                      {"origine", "organisation"},
                      {"origineLibelle", "Organisation"},
                      {"detail", "Base de connaissances partagée"},
                      {"etat", "disponible"},
                      {"etatLibelle", "Disponible"},
                      {"cible", {{"nature", "organisation"}, {"id", "kb_documentation"}}},
                      {"information",
                       "Votre organisation partage cette base avec l'assistant. Ses administrateurs choisissent "
                       "les documents qu'elle contient."}});

    // Tant que le compte Google n'est pas relié, l'entrée reste fermée et dit pourquoi.
    Json agenda = {{"cle", "agenda"},
                   {"nom", "Agenda et fichiers"},
                   {"description", agendaRelie ? "Réunions, documents partagés et pièces jointes."
                                               : "Reliez d'abord le compte « " + compteAgenda + " » dans « Les vôtres »."},
                   {"icone", "google"},
                   {"initiale", "A"},
                   {"hote", "agenda.quorel.test"},
                   {"adresse", ""},
                   {"etat", agendaRelie ? "present" : "ferme"},
                   {"etatLibelle", agendaRelie ? Json("Déjà relié") : Json()},
                   {"ligne", "compte:google"}};
    // The assignment replaces whatever vue held, so the two additions after it have to stay below.
    // The calendar entry built above goes second in the "productivite" category, as "present" or
    // "ferme" according to the Google row. An empty list is written Json::array() because empty
    // braces would give null.
    vue = {{"titre", "Connecteurs"},
           {"presentation", "Les comptes et les serveurs que l'assistant peut joindre pour vous."},
           {"onglets", Json::array({{{"code", "les_votres"}, {"libelle", "Les vôtres"}},
                                    {{"code", "decouvrir"}, {"libelle", "Découvrir"}}})},
           {"colonnes", {{"connecteur", "Connecteur"}, {"type", "Type"}, {"statut", "Statut"}}},
           {"lignes", lignes},
           {"vide", "Aucun connecteur pour l'instant : découvrez ceux que vous pouvez ajouter."},
           {"ajout",
            {{"ouvert", true},
             {"libelle", "Ajouter"},
             {"personnalise",
              {{"libelle", "Ajouter un serveur à vous"},
               {"aide", "Donnez l'adresse d'un serveur MCP que vous utilisez déjà."}}}}},
           {"catalogue",
            {{"presentation", "Des services prêts à relier à l'assistant, choisis par votre organisation."},
             {"categories",
              Json::array({{{"code", "productivite"},
                            {"libelle", "Productivité"},
                            {"entrees", Json::array({{{"cle", "carnets"},
                                                      {"nom", "Carnets partagés"},
                                                      {"description", "Pages et tableaux de votre équipe."},
                                                      {"icone", "carnets"},
                                                      {"initiale", "C"},
                                                      {"hote", "mcp.carnets.test"},
                                                      {"adresse", "https://mcp.carnets.test/mcp"},
                                                      {"etat", "a_ajouter"}},
                                                     agenda})}},
                           {{"code", "developpement"},
                            {"libelle", "Développement"},
                            {"entrees", Json::array({{{"cle", "depots"},
                                                      {"nom", "Dépôts de code"},
                                                      {"description", "Bientôt proposé par votre organisation."},
                                                      {"initiale", "D"},
                                                      {"hote", "depots.quorel.test"},
                                                      {"adresse", ""},
                                                      {"etat", "ferme"}}})}},
                           {{"code", "vide"}, {"libelle", "Sans entrée"}, {"entrees", Json::array()}}})}}}};
    // The stored views are also passed on whole next to the rows drawn from them. A family that
    // has no view leaves its key out.
    if (comptes.contains("vue"))
        vue["comptes"] = comptes["vue"];
    if (serveurs.contains("vue"))
        vue["serveurs"] = serveurs["vue"];
    return true;
}

// Declares the two stores of the demonstration and its three routes. The connection paths must
// stay equal to what adresseDeConnexion builds, and the family given to page names the store whose
// "enCours" holds the pending tickets.
void routesDemonstration(Routeur& r) {
    r.magasin("demonstration", {"demo", "misesAJour"});
    r.ajouter("GET", "/connexion/comptes", page("comptesConnectes", false), Acces::libre);
    r.ajouter("GET", "/connexion/serveurs", page("serveursMcp", true), Acces::libre);
    // Le flux des versions que lit le programme : {"version": "1.2.3"}.
    r.ajouter(
        "GET", "/mises-a-jour/flux.json",
        [](Appel& a) {
            // A missing store and an empty version end in the same 404. demontrer writes a version
            // only when it is given one, so a demonstration with none announces nothing.
            const Json flux = a.donnees.contains("misesAJour") ? a.donnees["misesAJour"] : Json::object();
            const std::string version = texteDe(flux, "version");
            if (version.empty()) {
                a.refuser(404, "Aucune version publiée.");
                return;
            }
            // The version can be replaced while the server runs, so each reading must come back
            // here rather than to a cache.
            a.res.set_header("Cache-Control", "no-store");
            a.repondre(200, Json{{"version", version}});
        },
        Acces::libre);
}

}  // namespace serveur

// ---- La préparation ----

namespace {

using serveur::Json;

// The table is built once, at the first call, and shared by constant reference; demontrer stores a
// serialised copy, so later changes to an account do not touch it. Both accounts start as
// "non_connecte", which is why the calendar entry of the catalogue is closed at first.
const Json& comptesProposes() {
    // Lists are marked with Json::array because a brace list holding a single element, like the
    // capacities of the second account, may otherwise be read as that element itself instead of a
    // list of one.
    static const Json c =
        Json::array({{{"appId", "google"},
                      {"fournisseur", "google"},
                      {"fournisseurLibelle", "Google"},
                      {"nom", "Agenda et Drive"},
                      {"etat", "non_connecte"},
                      {"propose", true},
                      {"explication", "L'assistant lit vos réunions et les documents que vous partagez avec lui."},
                      {"capacites", Json::array({{{"cle", "agenda"},
                                                  {"libelle", "Lire l'agenda"},
                                                  {"description", "Les réunions des deux prochaines semaines."},
                                                  {"active", true}},
                                                 {{"cle", "ecriture"},
                                                  {"libelle", "Créer des événements"},
                                                  {"description", "Toujours après votre accord."},
                                                  {"active", false}}})}},
                     {{"appId", "microsoft"},
                      {"fournisseur", "microsoft"},
                      {"fournisseurLibelle", "Microsoft"},
                      {"nom", "Messagerie et calendrier"},
                      {"etat", "non_connecte"},
                      {"propose", true},
                      {"capacites", Json::array({{{"cle", "courriels"},
                                                  {"libelle", "Lire les e-mails"},
                                                  {"description", "Pour préparer vos réponses."},
                                                  {"active", true}}})}}});
    return c;
}

// The names under "icones" have to match the "icone" values used by the connectors screen: the
// account's "fournisseur" for the first two, and the catalogue entry "carnets" for the last.
const Json& iconesDeDemonstration() {
    // The paths use coordinates within a box of 24 units, and their order matters because a later
    // one is meant to cover an earlier one. The round shapes are SVG arcs ending 0.01 beside their
    // start: an arc whose two ends are equal draws nothing. With radius 9 from the point 12,3 the
    // circle spans 3 to 21 and so fits the box.
    static const Json i = {
        {"boite", 24},
        {"fond", "#FFFFFF"},
        {"icones",
         {{"google",
           {{"traces", Json::array({{{"couleur", "#3B82F6"}, {"d", "M12 3a9 9 0 1 0 0.01 0Z"}},
                                    {{"couleur", "#FFFFFF"}, {"d", "M12 8a4 4 0 1 0 0.01 0Z"}}})}}},
          {"microsoft",
           {{"traces", Json::array({{{"couleur", "#EF4444"}, {"d", "M3 3h8v8H3Z"}},
                                    {{"couleur", "#22C55E"}, {"d", "M13 3h8v8h-8Z"}},
                                    {{"couleur", "#3B82F6"}, {"d", "M3 13h8v8H3Z"}},
                                    {{"couleur", "#EAB308"}, {"d", "M13 13h8v8h-8Z"}}})}}},
          {"carnets",
           {{"traces", Json::array({{{"couleur", "#1F2937"}, {"d", "M5 3h14v18H5Z"}},
                                    {{"couleur", "#FFFFFF"}, {"d", "M8 7h8v2H8ZM8 11h8v2H8ZM8 15h5v2H8Z"}}})}}}}}};
    return i;
}

// Trois serveurs à soi : l'un attend sa connexion, l'un est actif, le dernier est arrêté.
Json serveursDeDemonstration() {
    // Fills in the fields that all three servers share, starting with no tools. The mode is copied
    // into a std::string because comparing two const char pointers would compare addresses, not
    // text. Only "oauth" and "aucun" have a label here; another mode shows its own code until the
    // caller replaces it.
    const auto serveur = [](const char* id, const char* nom, const char* hote, const char* mode, const char* etat,
                            const char* libelle) {
        const std::string code = mode;
        return Json{{"id", id},
                    {"nom", nom},
                    {"hote", hote},
                    {"mode", mode},
                    {"modeLibelle", code == "oauth"   ? "Connexion OAuth"
                                    : code == "aucun" ? "Sans identification"
                                                      : code},
                    {"etat", etat},
                    {"etatLibelle", libelle},
                    {"resume", "0 outil"},
                    {"outils", Json::array()},
                    {"description", ""}};
    };
    // Makes an active, adjustable tool whose fingerprint is derived from its name: "lire_ticket"
    // gives "e-lire_ticket". Tools in another state are made the same way and then altered.
    const auto outil = [](const char* nom, const char* description, const char* classe, bool actif,
                          const char* groupe) {
        return Json{{"nom", nom},
                    {"description", description},
                    {"empreinte", std::string("e-") + nom},
                    {"actif", actif},
                    {"classe", classe},
                    {"groupe", groupe},
                    {"etat", "actif"},
                    {"reglable", true}};
    };
    // Un serveur actif à clé, ses outils en deux groupes : une définition proposée, une autre à accepter.
    Json tickets = serveur("srv_demo_tickets", "Tickets du support", "tickets.quorel.test", "cle", "actif", "Actif");
    // The mode "cle" has no label in the helper above, so the readable one is set here. The
    // summary is a fixed text: its four tools and the one to accept must be kept in step with the
    // list assembled below.
    tickets["modeLibelle"] = "Clé d'accès";
    tickets["resume"] = "4 outils, 1 à accepter";
    tickets["description"] = "Les tickets ouverts par nos clients.";
    Json chercher = outil("chercher_ticket", "Cherche des tickets par mots-clés.", "lecture", true, "lecture_seule");
    Json lire = outil("lire_ticket", "Lit un ticket et ses réponses.", "lecture", true, "lecture_seule");
    // A modified tool keeps its current definition in force and carries the new one apart, under
    // "propose". The suffix "-2" makes the proposed fingerprint differ from "e-lire_ticket", so
    // the two definitions can be told apart.
    lire["etat"] = "modifie";
    lire["etatLibelle"] = "Modifié";
    lire["propose"] = {{"description", "Lit un ticket, ses réponses et ses pièces jointes."},
                       {"empreinte", "e-lire_ticket-2"}};
    Json repondre = outil("repondre_ticket", "Répond à un ticket au nom de l'utilisateur.", "ecriture", true, "autres");
    Json fermer = outil("fermer_ticket", "Ferme un ticket.", "ecriture", false, "autres");
    // A new tool starts inactive, unlike the others, and carries the sentence and the fingerprint
    // that go with its acceptance.
    fermer["etat"] = "nouveau";
    fermer["etatLibelle"] = "Nouveau";
    fermer["aAccepter"] = {{"libelle", "Accepter"},
                           {"phrase", "Cet outil est apparu sur le serveur : acceptez-le pour le régler."},
                           {"empreinte", "e-fermer_ticket-2"}};
    // The tools are copied into the list at this point, so their states have to be set before it;
    // a later change to one of these variables would not show in the server.
    tickets["outils"] = Json::array({chercher, lire, repondre, fermer});
    // One and the same confirmation serves three places below: the change of address, and the
    // switch to the mode "aucun" with or without an address.
    const Json confirmation = {{"titre", "Changer l'adresse ?"},
                               {"phrase", "Les outils seront relus à la nouvelle adresse."},
                               {"libelle", "Changer"}};
    tickets["consequences"] = {
        {"aideAdresse", "L'adresse actuelle n'est jamais montrée : elle peut porter une clé."},
        {"aideIdentifiant", "Laissez vide pour garder la clé enregistrée."},
        {"adresse", confirmation},
        {"modes", {{"aucun", {{"sansAdresse", confirmation}, {"avecAdresse", confirmation}}}}}};
    // Arrêté : il ne répondait plus ; relire ses outils le relance.
    Json arrete = serveur("srv_demo_wiki", "Ancien wiki", "wiki.quorel.test", "aucun", "arrete", "Arrêté");
    arrete["message"] = "Ce serveur ne répondait plus. « Actualiser les outils » le relance.";
    arrete["outils"] = Json::array({outil("lire_page", "Lit une page du wiki.", "lecture", true, "lecture_seule")});
    // The default summary says "0 outil", so it has to be replaced when a tool is added by hand.
    arrete["resume"] = "1 outil";
    Json carnets =
        serveur("srv_demo_carnets", "Carnets de l'équipe", "mcp.carnets.test", "oauth", "a_connecter", "À connecter");
    // The lambda named serveur does not hide the namespace here, because a name placed before "::"
    // is looked up among namespaces and types only. The call stands before the return because the
    // list there takes a copy of carnets.
    serveur::offrirLaConnexionMcp(carnets);
    // With "autorise" true, connecteursDeDemonstration gives each server its own row, in the order
    // of this list. The first row carries the "Connecter" button, since its state is
    // "a_connecter".
    return {{"autorise", true},
            {"avertissement", "Un serveur MCP voit ce que l'assistant lui transmet."},
            {"serveurs", Json::array({carnets, tickets, arrete})},
            {"modes", Json::array({{{"mode", "oauth"}, {"libelle", "Connexion OAuth"}},
                                   {{"mode", "cle"},
                                    {"libelle", "Clé d'accès"},
                                    {"aide", "Une clé créée dans les réglages du service."},
                                    {"champs", Json::array({{{"cle", "secret"},
                                                             {"libelle", "Clé"},
                                                             {"secret", true},
                                                             {"requis", true},
                                                             {"manquant", "Collez la clé d'accès."}}})},
                                    {"lectureDesOutils", true},
                                    {"sansOutils", "Lisez les outils avec votre clé avant d'enregistrer."}},
                                   serveur::modeDEnTeteMcp(),
                                   {{"mode", "aucun"}, {"libelle", "Sans identification"}}})},
            {"limites", {{"nom", 60}, {"description", 500}}}};
}

std::string domaineDe(const std::string& email) {
    const auto at = email.rfind('@');
    std::string d = at == std::string::npos ? std::string() : email.substr(at + 1);
    for (auto& c : d)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return d;
}

}  // namespace

// Builds the card that servirUneAnnonceModale adds when the stored communications have none. A new
// value is made at each call, so the caller may alter its own.
Json serveur::carteDAnnonceDeDemonstration() {
    // Un genre et une destination que le programme connaît : le bouton se montre et s'ouvre.
    return {{"id", "com_demo_premiere_reunion"},
            {"forme", "carte"},
            {"genre", "nouveaute"},
            {"etiquette", "Premiers pas"},
            {"titre", "Enregistrer sa première réunion"},
            {"message", "Ouvrez une nouvelle note et appuyez sur Enregistrer : la transcription s'écrit pendant "
                        "que vous parlez."},
            {"boutons", Json::array({{{"rang", 1},
                                      {"libelle", "Essayer maintenant"},
                                      {"type", "fonction"},
                                      {"cible", "nouvelle_note"}}})},
            {"reporter", "Plus tard"}};
}

// Gives the start-up catalogue as JSON text; demontrer stores the same value under "demarrage"
// when the demonstration asks for it.
std::string ServeurLocal::catalogue() {
    return serveur::catalogueDuDemarrage().dump();
}

// The same mode stands in the "modes" list of serveursDeDemonstration, so this text and that list
// come from a single source.
std::string ServeurLocal::modeDEnTeteMcp() {
    return serveur::modeDEnTeteMcp().dump();
}

// Reads the stored communications, sets the modal announcement and writes the whole back, so the
// other keys survive. A modal already present is replaced, while a card already present is kept.
void ServeurLocal::servirUneAnnonceModale() {
    // With its last argument false, parse does not throw on an empty or malformed text but returns
    // a discarded value. That value is not an object, so it falls into the replacement below, as
    // an array or a number would.
    Json vue = Json::parse(lire("/rapports/communications"), nullptr, false);
    if (!vue.is_object())
        vue = Json{{"prochaineLectureS", 600}};
    vue["modale"] = {{"id", "com_demo_modale"},
                     {"forme", "modale"},
                     {"genre", "nouveaute"},
                     {"etiquette", "Nouveau"},
                     {"titre", "Vos réunions, résumées pour vous"},
                     {"message", "Quorel rédige le compte rendu de chaque réunion enregistrée : décisions, "
                                 "actions et questions ouvertes, prêts à partager."},
                     {"tuiles", Json::array({{{"valeur", "2 min"}, {"legende", "pour un compte rendu"}},
                                             {{"valeur", "12"}, {"legende", "langues reconnues"}}})},
                     {"boutons", Json::array({{{"rang", 1},
                                               {"libelle", "Voir les projets"},
                                               {"type", "page"},
                                               {"cible", "projets"}},
                                              {{"rang", 2},
                                               {"libelle", "En savoir plus"},
                                               {"type", "lien"},
                                               {"cible", "https://quorel.example/nouveautes"},
                                               {"style", "secondaire"}}})}};
    // The test covers a missing card and also one stored as null, or as anything else that is not
    // an object.
    if (!vue.contains("carte") || !vue["carte"].is_object())
        vue["carte"] = serveur::carteDAnnonceDeDemonstration();
    deposer("/rapports/communications", vue.dump());
}

// Prepares the store for one existing account. An unknown account or sign-in provider throws
// before this method writes anything, so a bad option does not leave a half-prepared
// demonstration. The last part has two outcomes: a personal space kept between launches, or a set
// of organisations written again each time.
void ServeurLocal::demontrer(const std::string& email, const Demonstration& d) {
    const std::string id = idCompte(email);
    if (id.empty())
        throw std::runtime_error("Aucun compte de démonstration " + email + ".");
    // These three keys are also the list of accepted providers. With "google" alone requested, the
    // result is google true and the other two false.
    Json capacites = {{"google", false}, {"microsoft", false}, {"apple", false}};
    for (const auto& f : d.fournisseurs) {
        // The check must come before the assignment, since operator[] would quietly add an unknown
        // name as a new provider.
        if (!capacites.contains(f))
            throw std::runtime_error("Fournisseur de connexion inconnu : " + f + " (google, microsoft, apple).");
        capacites[f] = true;
    }
    // The local variable has the same name as the method and hides it, hence the explicit this.
    this->capacites(capacites.dump());

    // "pages" receives this server's own base, which makes adresseDeConnexion send connections to
    // the pages registered above. "connecteurs" is always true here, so connecteursDeDemonstration
    // builds the screen.
    Json demo = {{"pages", base()}, {"connecteurs", true}, {"accordIA", d.accordIA}};
    if (d.catalogue)
        demo["demarrage"] = serveur::catalogueDuDemarrage();
    deposer("/demo", demo.dump());
    deposer("/comptesConnectes/vue",
            Json{{"comptes", comptesProposes()},
                 {"avertissement", "L'assistant lit seulement ce que vous autorisez pour chaque compte."}}
                .dump());
    deposer("/comptesConnectes/icones", iconesDeDemonstration().dump());
    deposer("/serveursMcp/vue", serveursDeDemonstration().dump());
    // Without a version nothing is written, and whatever the store already holds for the feed
    // stays as it is.
    if (!d.versionPubliee.empty())
        deposer("/misesAJour", Json{{"version", d.versionPubliee}}.dump());
    if (d.bibliotheque)
        remplirBibliotheque(email);
    // Scripts a turn made of thirty pieces, "Morceau 1. " to "Morceau 30. ". The space that ends
    // each one keeps the sentences apart once they are joined.
    if (d.tourAvecRecit) {
        Json morceaux = Json::array();
        for (int i = 1; i <= 30; ++i)
            morceaux.push_back("Morceau " + std::to_string(i) + ". ");
        deposer("/tour", Json{{"scripte", true},
                              {"mode", "file"},
                              {"morceaux", morceaux},
                              {"activiteEnCours", "demonstration"},
                              {"activite", "demonstration"}}
                             .dump());
    }
    if (d.annonceModale)
        servirUneAnnonceModale();

    // Only a request with neither organisations nor applications gets the personal space; a single
    // one of either leads to the second part.
    if (d.organisations.empty() && d.candidatures.empty()) {
        // Un espace à lui, avec deux collègues à qui confier son contenu ; gardé
        // d'un lancement à l'autre.
        if (lire("/demarrage/" + id).empty()) {
            // This block runs only when nothing is stored for the account's start, so the changes
            // made to the space in an earlier session are not overwritten.
            const std::string org = "org_demo_espace";
            Json membres = {{id, {{"role", "owner"}, {"email", email}, {"nom", nomDuCompte(email)}}}};
            // Ana en est aussi propriétaire : le compte reste libre d'être supprimé.
            for (const auto& [cle, nom, adresse, role] :
                 {std::tuple{"usr_demo_ana", "Ana Martin", "ana@example.org", "owner"},
                  std::tuple{"usr_demo_leo", "Léo Petit", "leo@example.org", "member"}})
                membres[cle] = {{"role", role}, {"email", adresse}, {"nom", nom}};
            // The organisation is written before the start entry that names it. Since that entry
            // is what the test above reads, a preparation stopped between the two writes is done
            // again at the next launch.
            deposer(
                "/organisations/" + org,
                Json{{"id", org}, {"name", "Espace de " + nomDuCompte(email)}, {"slug", "espace"}, {"membres", membres}}
                    .dump());
            deposer("/demarrage/" + id, Json{{"active", org}, {"servie", org}}.dump());
        }
        // Leaving here matters: the lines below would clear the active organisation just kept or
        // created.
        return;
    }
    // The account starts with no active organisation, even when an earlier launch had chosen one.
    deposer("/demarrage/" + id, Json{{"active", nullptr}}.dump());
    // One counter runs through both loops, so the identifiers never collide. Two organisations and
    // one application give "org_demo_1", "org_demo_2" and "org_demo_3".
    int n = 0;
    for (const auto& nom : d.organisations) {
        // The counter is raised before it is used, so the role test below sees 1 for the first
        // organisation: the account owns that one and is a plain member of the others.
        const std::string org = "org_demo_" + std::to_string(++n);
        deposer("/organisations/" + org,
                Json{{"id", org},
                     {"name", nom},
                     {"membres", {{id, {{"role", n == 1 ? "owner" : "member"}, {"email", email}, {"nom", "Démo"}}}}}}
                    .dump());
    }
    // The account is not among the members of these organisations. What ties it to them is
    // "domain", taken from its own address.
    for (const auto& nom : d.candidatures) {
        const std::string org = "org_demo_" + std::to_string(++n);
        Json membres = Json::object();
        // The organisation's number is part of each colleague's id, as in "usr_collegue_3_1", so
        // two organisations do not share a member.
        for (int i = 1; i <= 3; ++i)
            membres["usr_collegue_" + std::to_string(n) + "_" + std::to_string(i)] = {{"role", "member"}};
        deposer("/organisations/" + org,
                Json{{"id", org}, {"name", nom}, {"domain", domaineDe(email)}, {"membres", membres}}.dump());
    }
}
