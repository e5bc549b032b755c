// Le bloc des propriétés d'une note contre la doublure : une intention par
// changement, la note rendue à l'hôte, la rangée d'attente, l'éditeur ouvert
// après un ajout, les confirmations, une réponse arrivée après un passage à
// une autre note ; les pictogrammes des genres et le menu du libellé.

#include "Core/API/API.h"
#include "Core/Apparence/Toasts.h"
#include "Core/PageNote/ProprietesDeNote.h"
#include "tests/NotesCollab/BancBail.h"

namespace {

// Runs a ProprietesDeNoteModele against a test server and checks what it sends, what it hands back
// and which editor, sheet or confirmation it leaves open. A change goes out as a PATCH on the
// note's proprietes route. The note in the answer reaches the poser callback, which records its id
// and feeds its view back through definir, so later steps of a test work on the updated view. Two
// tests need no server and check the icon and label menu functions directly. The others share the
// fixture, whose starting view is the JSON below.
const char* const vueDeDepart = R"({"proprietes":[
  {"cle":"statut","libelle":"Statut","type":"text","modifiable":true,"valeurs":[{"valeur":"Ouvert","texte":"Ouvert"}],
   "gestes":["renommer","changerType","retirer","supprimer"]},
  {"cle":"client","libelle":"Client","type":"text","modifiable":true,"valeurs":[],"gestes":["retirer"]},
  {"cle":"auteur","libelle":"Auteur","type":"personne","modifiable":false,"valeurs":[],"gestes":[]}],
 "disponibles":[
  {"cle":"budget","libelle":"Budget","type":"number"},
  {"cle":"piece","libelle":"Pièce","type":"fichier"},
  {"cle":"statut","libelle":"Statut","type":"text"}],
 "genres":[{"id":"g_case","libelle":"Case à cocher","type":"boolean"},{"id":"g_texte","libelle":"Texte","type":"text"}]})";

// Plays the host page around the block. Both notes carry the same starting view, so after a switch
// from n1 to n2 only the note id tells them apart.
class BlocDesProprietes : public BancBail {
protected:
    void SetUp() override {
        BancBail::SetUp();
        // Toasts is shared by the whole process, so a message left by an earlier test is closed
        // before this one looks at courant().
        Toasts::partage().fermer();
        for (const char* id : {"n1", "n2"})
            serveur.deposer(std::string("/notes/") + id,
                            std::string(R"({"id":")") + id +
                                R"(","title":"Point","text":"","version":1,"proprietes":)" + vueDeDepart + "}");
        bloc = std::make_unique<ProprietesDeNoteModele>(api1.get());
        // L'hôte : il adopte la note rendue et rebâtit le bloc avec sa vue.
        bloc->poser = [this](const NoteDetail& n) {
            // The id is recorded before the view is rebuilt. A test can therefore wait on posees
            // to know that an answer came back.
            posees << n.id;
            bloc->definir(n.id, n.proprietes, true);
        };
        // This first definir bypasses poser, so posees starts empty and counts only notes returned
        // by the service.
        bloc->definir(u"n1"_qs, vue(), true);
    }
    void TearDown() override {
        // The block holds a raw pointer to api1, so it goes before the base class tears down its
        // own objects.
        bloc.reset();
        BancBail::TearDown();
    }
    // Decodes a fresh view at each call, so a test can alter its copy without touching the others.
    static VueProprietesDeNote vue() { return Json::decoder<VueProprietesDeNote>(QByteArray(vueDeDepart)); }
    // Parsed bodies of the requests sent for one note. ordered_json compares objects with their
    // key order, so the expected bodies must list their keys in the order sent.
    std::vector<nlohmann::ordered_json> corpsEnvoyes(const char* id = "n1") {
        std::vector<nlohmann::ordered_json> r;
        for (const auto& q : requetesSur(std::string("/api/assistant/notes/") + id + "/proprietes"))
            r.push_back(corpsDe(q));
        return r;
    }
    // Looks up a property in the block's current view. The reference points into that view, so
    // take a copy to keep a property across a definir. A missing key throws, which fails the test
    // at once.
    const ProprieteDeNote& propriete(const QString& cle) {
        for (const auto& p : bloc->vue()->proprietes)
            if (p.cle == cle)
                return p;
        throw std::runtime_error("propriété absente");
    }

    std::unique_ptr<ProprietesDeNoteModele> bloc;
    QStringList posees;
};

// Flattens a menu to its titles, with a dash for a separator, so that order and grouping are
// compared in one go.
QStringList titresDuLibelle(const ElementsMenu& menu) {
    QStringList r;
    for (const auto& e : menu)
        r << (e.genre == ElementMenu::Genre::separateur ? u"—"_qs : e.titre);
    return r;
}

}  // namespace

TEST(GenresDePropriete, lesPictogrammes) {
    // multiple changes the icon only for personne and for the text fallback: email and fichier
    // keep theirs. The match is case sensitive, so "Personne" falls back to texte, and an unknown
    // type such as "choix" is treated like text.
    const struct {
        const char* type;
        bool multiple;
        Picto attendu;
    } cas[] = {
        {"personne", false, Picto::personneRonde},
        {"personne", true, Picto::personnes},
        {"email", true, Picto::arobase},
        {"url", false, Picto::lien},
        {"date", false, Picto::calendrier},
        {"number", false, Picto::diese},
        {"boolean", false, Picto::caseCochee},
        {"fichier", true, Picto::trombone},
        {"text", false, Picto::texte},
        {"text", true, Picto::etiquettes},
        {"Personne", false, Picto::texte},
        {"choix", true, Picto::etiquettes},
    };
    for (const auto& c : cas)
        EXPECT_EQ(Proprietes::picto(QString::fromUtf8(c.type), c.multiple), c.attendu) << c.type << c.multiple;
}

TEST(GenresDePropriete, leMenuDuLibelle) {
    // The first row gives the gestures in reverse and still expects the fixed menu order. The
    // separator appears only when something stands above the deletion, and an unknown gesture adds
    // nothing.
    const struct {
        QStringList gestes;
        QStringList attendu;
    } cas[] = {
        {{u"supprimer"_qs, u"retirer"_qs, u"changerType"_qs, u"renommer"_qs},
         {u"Renommer"_qs, u"Modifier le type"_qs, u"Retirer de cette note"_qs, u"—"_qs, u"Supprimer la propriété"_qs}},
        {{u"supprimer"_qs}, {u"Supprimer la propriété"_qs}},
        {{u"retirer"_qs}, {u"Retirer de cette note"_qs}},
        {{u"inconnu"_qs}, {}},
    };
    for (const auto& c : cas) {
        Proprietes::GestesDuLibelle g;
        g.gestes = c.gestes;
        // Only this callback is set, yet the first row still lists the other entries: the titles
        // come from gestes.
        g.supprimer = [] {};
        const auto menu = Proprietes::elementsDuLibelle(g);
        EXPECT_EQ(titresDuLibelle(menu), c.attendu) << c.gestes.join(u',').toStdString();
        for (const auto& e : menu)
            EXPECT_EQ(e.destructif, e.titre == u"Supprimer la propriété"_qs);
    }
}

TEST_F(BlocDesProprietes, lesValeursCalculees) {
    // Une propriété déjà sur la note n'est pas proposée.
    QStringList dispo;
    // The starting view offers budget, piece and statut. statut is already on the note, which
    // leaves the first two in their order.
    for (const auto& d : bloc->disponibles())
        dispo << d.cle;
    EXPECT_EQ(dispo, (QStringList{u"budget"_qs, u"piece"_qs}));
    // Des gestes pour qui écrit, et seulement ceux que le service donne.
    EXPECT_TRUE(bloc->gestesDuLibelle(propriete(u"statut"_qs)));
    EXPECT_FALSE(bloc->gestesDuLibelle(propriete(u"auteur"_qs))) << "aucun geste servi";
    EXPECT_FALSE(bloc->ecrire(propriete(u"auteur"_qs))) << "non modifiable";
    // Same note and same view, but the last argument withdraws the right to write, which removes
    // both the gestures and the editing.
    bloc->definir(u"n1"_qs, vue(), false);
    EXPECT_FALSE(bloc->gestesDuLibelle(propriete(u"statut"_qs))) << "un lecteur";
    EXPECT_FALSE(bloc->ecrire(propriete(u"statut"_qs)));
    // Without a view the list is empty rather than an error.
    bloc->definir(u"n1"_qs, std::nullopt, true);
    EXPECT_TRUE(bloc->disponibles().isEmpty());

    // Le menu ouvert : l'éditeur d'une valeur (hors case et fichier) ou le menu d'ajout.
    VueProprietesDeNote v = vue();
    // Turns client into a checkbox, a type that has no value editor to open.
    v.proprietes[1].type = u"boolean"_qs;
    bloc->definir(u"n1"_qs, v, true);
    QList<bool> dits;
    QObject::connect(bloc.get(), &ProprietesDeNoteModele::menuOuvertChange, [&](bool o) { dits << o; });
    bloc->commencer(u"client"_qs);
    EXPECT_FALSE(bloc->menuOuvert()) << "une case";
    bloc->commencer(u"statut"_qs);
    EXPECT_TRUE(bloc->menuOuvert());
    bloc->finir(u"client"_qs);
    EXPECT_EQ(bloc->enEdition(), u"statut"_qs) << "finir ne ferme que sa propre rangée";
    bloc->finir(u"statut"_qs);
    bloc->definirAjoutOuvert(true);
    EXPECT_TRUE(bloc->menuOuvert());
    // Starting the checkbox and finishing client emit nothing. Opening statut gives true,
    // finishing it gives false, and opening the add menu gives true.
    EXPECT_EQ(dits, (QList<bool>{true, false, true}));
    // Une autre note ferme l'éditeur ouvert.
    bloc->commencer(u"statut"_qs);
    bloc->definir(u"n2"_qs, vue(), true);
    EXPECT_FALSE(bloc->enEdition());
}

TEST_F(BlocDesProprietes, lesDixIntentions) {
    using I = API::IntentionPropriete;
    // An absent value is sent as null, and cocher sends a JSON boolean rather than text. The rows
    // run in order on the same note, so client is deleted last, after the rows that use it.
    const struct {
        I intention;
        const char* corps;
    } cas[] = {
        {I::poser(u"statut"_qs, u"Fermé"_qs), R"({"cle":"statut","valeur":"Fermé"})"},
        {I::poser(u"statut"_qs, std::nullopt), R"({"cle":"statut","valeur":null})"},
        {I::cocher(u"statut"_qs, true), R"({"cle":"statut","valeur":true})"},
        {I::ajouter(u"client"_qs, u"Acme"_qs), R"({"cle":"client","ajouter":"Acme"})"},
        {I::retirer(u"client"_qs, u"Acme"_qs), R"({"cle":"client","retirer":"Acme"})"},
        {I::creer(u"Priorité"_qs, u"g_texte"_qs), R"({"creer":{"nom":"Priorité","genre":"g_texte"}})"},
        {I::afficher(u"budget"_qs), R"({"afficher":"budget"})"},
        {I::masquer(u"budget"_qs), R"({"masquer":"budget"})"},
        {I::renommer(u"statut"_qs, u"État"_qs), R"({"renommer":{"cle":"statut","nom":"État"}})"},
        {I::supprimer(u"client"_qs), R"({"supprimer":"client"})"},
    };
    for (const auto& c : cas) {
        // Requests and recorded ids are cleared for each row, so the single request and single id
        // expected below belong to this intention.
        serveur.oublierRequetes();
        posees.clear();
        const auto note = Tests::attendre(bloc->envoyer(c.intention));
        ASSERT_TRUE(note) << c.corps;
        EXPECT_EQ(posees, QStringList{u"n1"_qs}) << c.corps;
        const auto envoyes = corpsEnvoyes();
        ASSERT_EQ(envoyes.size(), 1u) << c.corps;
        EXPECT_EQ(envoyes[0], nlohmann::ordered_json::parse(c.corps)) << envoyes[0].dump();
    }
    // Un refus : un message passager, rien posé.
    posees.clear();
    EXPECT_FALSE(Tests::attendre(bloc->envoyer(I::retirer(u"inconnue"_qs, u"x"_qs))));
    EXPECT_TRUE(posees.isEmpty());
    ASSERT_TRUE(Toasts::partage().courant());
    EXPECT_EQ(Toasts::partage().courant()->texte, u"Propriété inconnue."_qs);
}

TEST_F(BlocDesProprietes, afficherMontreLAttentePuisOuvreLEditeur) {
    // The 300 ms delay leaves time to see the waiting row before the answer replaces it.
    serveur.scripter("PATCH", "/api/assistant/notes/n1/proprietes",
                     {.delai = std::chrono::milliseconds(300), .garderLaReponse = true});
    bool vueAttente = false;
    QObject::connect(bloc.get(), &ProprietesDeNoteModele::change, [&] {
        // The flag accumulates over the change signals because the waiting row is already gone
        // when afficher ends.
        if (const auto a = bloc->attente())
            vueAttente = vueAttente || (a->cle == u"budget" && a->type == u"number");
    });
    // Taken by value, since the answer rebuilds the view this entry comes from. The first one is
    // budget, a number.
    const auto disponible = bloc->disponibles().first();
    Tests::attendre(bloc->afficher(disponible));
    EXPECT_TRUE(vueAttente) << "la rangée d'attente pendant la demande";
    EXPECT_FALSE(bloc->attente());
    EXPECT_EQ(bloc->enEdition(), u"budget"_qs);
    EXPECT_TRUE(bloc->menuOuvert());

    // Un fichier s'affiche sans ouvrir d'éditeur.
    bloc->finir(u"budget"_qs);
    // budget is now on the note, so the first available property is piece, whose type is fichier.
    Tests::attendre(bloc->afficher(bloc->disponibles().first()));
    EXPECT_FALSE(bloc->enEdition());
    // Un échec : l'attente part, aucun éditeur.
    serveur.scripter("PATCH", "/api/assistant/notes/n1/proprietes", {.statut = 500, .corps = R"({"error":"Panne."})"});
    ProprieteDisponible fantome{u"fantome"_qs, u"Fantôme"_qs};
    Tests::attendre(bloc->afficher(fantome));
    EXPECT_FALSE(bloc->attente());
    EXPECT_FALSE(bloc->enEdition());
}

TEST_F(BlocDesProprietes, creerOuvreLaProprieteDuNomRogne) {
    // Leading and trailing blanks, the line break included, are trimmed before the name is sent.
    // The test does not assume the new key: it finds the property through enEdition and compares
    // its label.
    EXPECT_TRUE(Tests::attendre(bloc->valider(ModeFeuillePropriete::creer(), u"  Priorité \n"_qs, u"g_texte"_qs)));
    ASSERT_TRUE(bloc->enEdition());
    EXPECT_EQ(propriete(*bloc->enEdition()).libelle, u"Priorité"_qs);
    EXPECT_FALSE(bloc->attente());
    // Renommer et changer le genre : une intention, rien d'autre.
    bloc->finir(*bloc->enEdition());
    EXPECT_TRUE(
        Tests::attendre(bloc->valider(ModeFeuillePropriete::renommer(propriete(u"statut"_qs)), u"État"_qs, QString())));
    EXPECT_EQ(propriete(u"statut"_qs).libelle, u"État"_qs);
    EXPECT_TRUE(
        Tests::attendre(bloc->valider(ModeFeuillePropriete::type(propriete(u"statut"_qs)), QString(), u"g_case"_qs)));
    EXPECT_EQ(corpsEnvoyes().back(),
              nlohmann::ordered_json::parse(R"({"changerType":{"cle":"statut","genre":"g_case"}})"));
    EXPECT_FALSE(bloc->enEdition());
    // Un refus : faux, la feuille reste à l'appelant.
    EXPECT_FALSE(Tests::attendre(bloc->valider(ModeFeuillePropriete::creer(), QString(), u"g_texte"_qs)));
}

// La propriété créée est la première de la réponse dont la clé ou le libellé vaut le nom,
// même quand une suivante a ce nom pour clé.
TEST_F(BlocDesProprietes, creerOuvreLaPremiereProprieteQuiPorteLeNom) {
    // The first property matches " Suivi " once trimmed by its label, the second by its key.
    // Searching the keys first would open "Suivi" instead of "p_suivi".
    serveur.scripter(
        "PATCH", "/api/assistant/notes/n1/proprietes",
        {200,
         R"({"id":"n1","title":"Point","text":"","version":"2","type":"note","updatedAt":"2026-12-18T03:00:00Z","proprietes":{"proprietes":[
                       {"cle":"p_suivi","libelle":"Suivi","type":"text","modifiable":true,"valeurs":[]},
                       {"cle":"Suivi","libelle":"Ancien suivi","type":"text","modifiable":true,"valeurs":[]}],
                      "disponibles":[],"genres":[]}})"});
    EXPECT_TRUE(Tests::attendre(bloc->valider(ModeFeuillePropriete::creer(), u" Suivi "_qs, u"g_texte"_qs)));
    EXPECT_EQ(bloc->enEdition(), u"p_suivi"_qs);
}

TEST_F(BlocDesProprietes, retirerEtSupprimerSeConfirment) {
    // A copy, because client leaves the view in the next step and is still used at the end of the
    // test.
    const ProprieteDeNote client = propriete(u"client"_qs);
    // Sans valeur : retirée tout de suite.
    bloc->gestesDuLibelle(client)->retirer();
    EXPECT_FALSE(bloc->aConfirmer());
    // The gesture returns no task to wait on, so the test polls until the request has gone out.
    ASSERT_TRUE(Tests::attendreQue([&] { return corpsEnvoyes().size() == 1u; }));
    EXPECT_EQ(corpsEnvoyes()[0], nlohmann::ordered_json::parse(R"({"masquer":"client"})"));
    // Waits for the answer too. Otherwise it could rebuild the view in the middle of the
    // confirmation steps below.
    ASSERT_TRUE(Tests::attendreQue([&] { return posees.size() == 1; }));

    // Avec une valeur : d'abord la confirmation, pas destructive.
    bloc->gestesDuLibelle(propriete(u"statut"_qs))->retirer();
    // statut holds the value "Ouvert", so removing it asks first, while client had no value and
    // went at once.
    ASSERT_TRUE(bloc->aConfirmer());
    EXPECT_EQ(bloc->aConfirmer()->titre, u"Retirer « Statut » de cette note ?"_qs);
    EXPECT_EQ(bloc->aConfirmer()->action, u"Retirer"_qs);
    EXPECT_FALSE(bloc->aConfirmer()->destructif);
    bloc->fermerConfirmation();
    EXPECT_EQ(corpsEnvoyes().size(), 1u) << "annulée, rien ne part";

    bloc->gestesDuLibelle(propriete(u"statut"_qs))->supprimer();
    ASSERT_TRUE(bloc->aConfirmer());
    EXPECT_EQ(bloc->aConfirmer()->titre, u"Supprimer la propriété « Statut » ?"_qs);
    EXPECT_TRUE(bloc->aConfirmer()->destructif);
    Tests::attendre(bloc->confirmer());
    EXPECT_FALSE(bloc->aConfirmer());
    EXPECT_EQ(corpsEnvoyes().back(), nlohmann::ordered_json::parse(R"({"supprimer":"statut"})"));

    // « Renommer » et « Modifier le type » ouvrent la feuille de leur propriété.
    bloc->gestesDuLibelle(client)->renommer();
    ASSERT_TRUE(bloc->feuille());
    EXPECT_EQ(bloc->feuille()->genre, ModeFeuillePropriete::Genre::renommer);
    EXPECT_EQ(bloc->feuille()->propriete->cle, u"client"_qs);
    // The type sheet replaces the rename sheet directly, with no fermerFeuille in between.
    bloc->gestesDuLibelle(client)->changerType();
    EXPECT_EQ(bloc->feuille()->genre, ModeFeuillePropriete::Genre::type);
    bloc->fermerFeuille();
    EXPECT_FALSE(bloc->feuille());
}

TEST_F(BlocDesProprietes, uneReponseApresUnPassageEstEcartee) {
    serveur.scripter("PATCH", "/api/assistant/notes/n1/proprietes",
                     {.delai = std::chrono::milliseconds(300), .garderLaReponse = true});
    // The task is kept instead of awaited, so the note can change while the answer is pending.
    auto tache = bloc->afficher(bloc->disponibles().first());
    // The switch must come after the request has left, or the test would not cover a late answer.
    ASSERT_TRUE(Tests::attendreQue([&] { return requetesSur("/api/assistant/notes/n1/proprietes").size() == 1u; }));
    // L'hôte passe à la note n2 pendant la demande.
    bloc->definir(u"n2"_qs, vue(), true);
    Tests::attendre(std::move(tache));
    EXPECT_TRUE(posees.isEmpty()) << "la note n1 ne va pas dans la page de n2";
    EXPECT_FALSE(bloc->enEdition()) << "aucun éditeur ne s'ouvre sur n2";
    EXPECT_EQ(bloc->noteId(), u"n2"_qs);
    // The pending change is not replayed on the new note either.
    EXPECT_TRUE(requetesSur("/api/assistant/notes/n2/proprietes").empty());
}
