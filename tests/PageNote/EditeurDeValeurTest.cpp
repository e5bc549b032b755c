// L'éditeur d'une valeur de propriété contre la doublure, en temps virtuel :
// les suggestions (la première tout de suite, puis 0,2 s après la dernière
// frappe), le panneau, le clavier, la validation et le verrou de la sortie.

#include "Core/API/API.h"
#include "Core/PageNote/EditeurDeValeur.h"
#include "Core/PageNote/ProprietesDeNote.h"
#include "tests/NotesCollab/BancBail.h"

namespace {

// Drives EditeurDeValeurModele against the stub server, on a virtual clock moved by avancer().
// SetUp deposits note n1 with a single text property, a multiple one and a person, plus the
// suggestions for each. ouvrir() builds an editor on one of them and gives it two callbacks: one
// counts closings in fins, the other sends the write through bloc. The tests then compare the
// reads, the PATCH bodies and fins, which all add up over a whole test, so a count includes what
// earlier editors did.
class EditeurDeValeur : public BancBail {
protected:
    void SetUp() override {
        BancBail::SetUp();
        serveur.deposer("/notes/n1", R"({"id":"n1","title":"Point","text":"","version":1,"proprietes":{"proprietes":[
          {"cle":"statut","libelle":"Statut","type":"text","modifiable":true,"valeurs":[{"valeur":"Ouvert","texte":"Ouvert"}]},
          {"cle":"tags","libelle":"Tags","type":"text","multiple":true,"modifiable":true,"valeurs":[{"valeur":"rouge","texte":"rouge"}]},
          {"cle":"client","libelle":"Client","type":"personne","modifiable":true,"valeurs":[{"valeur":"p1","texte":"Zoé"}]}],
          "disponibles":[],"genres":[]}})");
        // Ten values v0 to v9, then "rouge", which the note already holds: both the cap on
        // suggestions and the removal of a value already there have something to act on.
        std::string valeurs = "[";
        for (int i = 0; i < 10; ++i)
            valeurs += std::string(i ? "," : "") + R"({"valeur":"v)" + std::to_string(i) + R"(","texte":"Valeur )" +
                       std::to_string(i) + R"("})";
        serveur.deposer("/valeursDePropriete/tags", valeurs + R"(,{"valeur":"rouge","texte":"rouge"}])");
        serveur.deposer("/valeursDePropriete/statut", "[]");
        serveur.deposer("/valeursDePropriete/client", R"([{"valeur":"p2","texte":"Max"}])");
        bloc = std::make_unique<ProprietesDeNoteModele>(api1.get());
        bloc->definir(u"n1"_qs, std::nullopt, true);
    }
    void TearDown() override {
        // The editor goes first because its sending callback uses bloc; both hold api1, so they go
        // before the bench is torn down.
        editeur.reset();
        bloc.reset();
        BancBail::TearDown();
    }
    // Un éditeur de la propriété `cle`, comme la rangée le crée.
    EditeurDeValeurModele& ouvrir(const char* cle) {
        // Read again at each call, so a second editor starts from what the server holds by then.
        const auto note = Tests::attendre(api1->note(&proprietaire, u"n1"_qs, std::nullopt));
        // The assignment in this loop destroys the previous editor: a reference from an earlier
        // ouvrir() must not be used afterwards, hence the new name f in the tests. The key has to
        // be one of the three in SetUp, otherwise no editor is built for it.
        for (const auto& p : note.proprietes->proprietes)
            if (p.cle == QString::fromUtf8(cle))
                editeur = std::make_unique<EditeurDeValeurModele>(
                    api1.get(), p, [this] { ++fins; },
                    [this](API::IntentionPropriete i) -> QCoro::Task<bool> {
                        // The returned note is reduced to success or failure. On failure the
                        // editor keeps its text and stays open.
                        const auto n = co_await bloc->envoyer(std::move(i));
                        co_return n.has_value();
                    });
        editeur->ouvrir();
        return *editeur;
    }
    size_t lectures() { return requetesSur("/api/assistant/notes/proprietes").size(); }
    // Bodies in order of arrival. ordered_json compares keys in order too, so an expected body
    // must list them as they are sent.
    std::vector<nlohmann::ordered_json> envois() {
        std::vector<nlohmann::ordered_json> r;
        for (const auto& q : requetesSur("/api/assistant/notes/n1/proprietes"))
            r.push_back(corpsDe(q));
        return r;
    }
    // Headings get a "# " prefix, so one flat list shows both the sections and their order.
    static QStringList titres(const ElementsMenu& menu) {
        QStringList r;
        for (const auto& e : menu)
            r << (e.genre == ElementMenu::Genre::groupe ? u"# "_qs + e.titre : e.titre);
        return r;
    }

    std::unique_ptr<ProprietesDeNoteModele> bloc;
    std::unique_ptr<EditeurDeValeurModele> editeur;
    // Closings asked for by all the editors of the test; ouvrir() does not reset it.
    int fins = 0;
};

}  // namespace

TEST_F(EditeurDeValeur, lesSuggestionsPremiereToutDeSuitePuisApresLeCalme) {
    auto& e = ouvrir("tags");
    ASSERT_TRUE(Tests::attendreQue([&] { return !e.chargement(); }));
    EXPECT_EQ(lectures(), 1u) << "la première lecture part sans attendre";
    // Six au plus, sans la valeur déjà là.
    ASSERT_EQ(e.suggestions().size(), EditeurDeValeurModele::kSuggestionsMax);
    for (const auto& s : e.suggestions())
        EXPECT_NE(s.valeur, u"rouge"_qs);
    // Two keystrokes 100 ms apart must give a single read, for the last text. The second one
    // restarts the wait: at kCalmeMs - 1 after it nothing has left, and one more millisecond sends
    // q=Va.
    e.definirTexte(u"V"_qs);
    avancer(100);
    e.definirTexte(u"Va"_qs);
    avancer(EditeurDeValeurModele::kCalmeMs - 1);
    laisserPasser();
    EXPECT_EQ(lectures(), 1u);
    avancer(1);
    ASSERT_TRUE(Tests::attendreQue([&] { return lectures() == 2u; }));
    EXPECT_NE(requetesSur("/api/assistant/notes/proprietes").back().requete.find("q=Va"), std::string::npos);
    // Le panneau : déjà là, correspondances, saisie libre.
    ASSERT_TRUE(Tests::attendreQue([&] { return !e.suggestions().isEmpty(); }));
    const QStringList t = titres(e.elements());
    // Two headings, the value held and the free entry make four at least. Stopping here protects
    // the fixed indexes below.
    ASSERT_GE(t.size(), 4);
    EXPECT_EQ(t[0], u"# Déjà là"_qs);
    EXPECT_EQ(t[1], u"rouge"_qs);
    EXPECT_EQ(t[2], u"# Correspondances"_qs);
    EXPECT_EQ(t.back(), u"Ajouter « Va »"_qs);
}

TEST_F(EditeurDeValeur, uneValeurSimple) {
    auto& e = ouvrir("statut");
    EXPECT_EQ(e.texte(), u"Ouvert"_qs);
    // Inchangée : rien ne part.
    e.retour();
    ASSERT_TRUE(Tests::attendreQue([&] { return fins == 1; }));
    EXPECT_TRUE(envois().empty());
    // Vidée : "poser" sans valeur.
    auto& f = ouvrir("statut");
    // Blanks count as empty, and emptying a single value is sent as an explicit null, neither ""
    // nor a missing key.
    f.definirTexte(u"  "_qs);
    Tests::attendre(f.valider(f.texte(), false));
    ASSERT_EQ(envois().size(), 1u);
    EXPECT_EQ(envois()[0], nlohmann::ordered_json::parse(R"({"cle":"statut","valeur":null})"));
    // Two, because the closing of the first editor is already counted.
    EXPECT_EQ(fins, 2);
}

TEST_F(EditeurDeValeur, plusieursValeursRestentOuvertes) {
    auto& e = ouvrir("tags");
    e.retour();
    ASSERT_TRUE(Tests::attendreQue([&] { return fins == 1; }));
    EXPECT_TRUE(envois().empty()) << "un champ vide ferme sans envoyer";
    auto& f = ouvrir("tags");
    f.definirTexte(u" bleu "_qs);
    // The spaces are trimmed, and the key is "ajouter": it adds one value to the list, where
    // "valeur" replaces the single one.
    Tests::attendre(f.valider(f.texte(), false));
    ASSERT_EQ(envois().size(), 1u);
    EXPECT_EQ(envois()[0], nlohmann::ordered_json::parse(R"({"cle":"tags","ajouter":"bleu"})"));
    EXPECT_EQ(fins, 1) << "l'éditeur reste ouvert pour la suivante";
    EXPECT_TRUE(f.texte().isEmpty());
    EXPECT_FALSE(f.envoye());
    // Quitter le champ ensuite ferme sans envoyer ce qui est tapé.
    f.focus(true);
    f.definirTexte(u"vert"_qs);
    // A single value would be saved on leaving; here "vert" is given up and the number of sends
    // stays at 1.
    f.focus(false);
    avancer(EditeurDeValeurModele::kSortieMs);
    ASSERT_TRUE(Tests::attendreQue([&] { return fins == 2; }));
    EXPECT_EQ(envois().size(), 1u);
}

// Pendant un envoi le champ est désactivé : la perte du focus qui s'ensuit ne ferme pas l'éditeur,
// qui reprend le focus une fois la réponse venue.
TEST_F(EditeurDeValeur, laPerteDuFocusPendantUnEnvoiNeFermePas) {
    // The delay keeps the write under way when the focus leaves, which is the situation under
    // test.
    serveur.scripter("PATCH", "/api/assistant/notes/n1/proprietes",
                     {.delai = std::chrono::milliseconds(400), .garderLaReponse = true});
    auto& f = ouvrir("tags");
    int focus = 0;
    QObject::connect(&f, &EditeurDeValeurModele::focaliser, [&] { ++focus; });
    f.focus(true);
    f.retirer(ValeurPropriete{u"rouge"_qs, u"rouge"_qs});
    // Without a write under way at this point, the lines below would only test an ordinary exit.
    ASSERT_TRUE(f.enCours());
    f.focus(false);
    avancer(EditeurDeValeurModele::kSortieMs);
    laisserPasser();
    EXPECT_EQ(fins, 0) << "le départ du focus dû à l'envoi ne ferme rien";
    ASSERT_TRUE(Tests::attendreQue([&] { return !f.enCours(); }));
    EXPECT_EQ(focus, 1) << "le focus rendu au champ";
    EXPECT_EQ(fins, 0);
    // Hors envoi, la perte du focus ferme toujours une valeur multiple.
    f.focus(true);
    f.focus(false);
    avancer(EditeurDeValeurModele::kSortieMs);
    ASSERT_TRUE(Tests::attendreQue([&] { return fins == 1; }));
}

TEST_F(EditeurDeValeur, uneValeurSimpleQuitteeSEnregistreApresLaSortie) {
    auto& e = ouvrir("statut");
    e.focus(true);
    e.definirTexte(u"Fermé"_qs);
    e.focus(false);
    avancer(EditeurDeValeurModele::kSortieMs - 1);
    laisserPasser();
    EXPECT_TRUE(envois().empty());
    avancer(1);
    // Both conditions are awaited together, because leaving a single value must save it and also
    // close the editor.
    ASSERT_TRUE(Tests::attendreQue([&] { return envois().size() == 1u && fins == 1; }));
    EXPECT_EQ(envois()[0], nlohmann::ordered_json::parse(R"({"cle":"statut","valeur":"Fermé"})"));
    // Le focus revenu pendant l'attente : rien.
    auto& f = ouvrir("statut");
    f.focus(true);
    f.definirTexte(u"Autre"_qs);
    f.focus(false);
    // Coming back cancels the pending exit. Otherwise "Autre" would leave at the end of the wait
    // and the count of sends would reach 2.
    f.focus(true);
    avancer(EditeurDeValeurModele::kSortieMs);
    laisserPasser();
    EXPECT_EQ(envois().size(), 1u);
}

TEST_F(EditeurDeValeur, unePersonneEtLeClavier) {
    auto& e = ouvrir("client");
    // The current person is not copied into the field, unlike "statut", which opens on "Ouvert".
    // Typed text therefore replaces the person, as the last entry of the panel says.
    EXPECT_TRUE(e.texte().isEmpty());
    EXPECT_EQ(e.invite(), u"Ajouter quelqu'un"_qs);
    ASSERT_TRUE(Tests::attendreQue([&] { return !e.suggestions().isEmpty(); }));
    // L'avatar donné par la vue : en tête des personnes déjà là et des suggestions, pas de l'entrée libre.
    QStringList avecAvatar;
    // The function is called while elements() builds the panel. Noting each value shows which
    // entries asked for an avatar and in what order: p1 first, then the suggestions.
    e.definirAvatar([&](const ValeurPropriete& v) -> std::function<void(QPainter&, const QRectF&)> {
        avecAvatar << v.valeur;
        return [](QPainter&, const QRectF&) {};
    });
    e.definirTexte(u"ma"_qs);
    const ElementsMenu elements = e.elements();
    EXPECT_EQ(titres(elements).back(), u"Remplacer par « ma »"_qs);
    EXPECT_FALSE(elements.back().icone);
    QStringList attendus{u"p1"_qs};
    for (const auto& s : e.suggestions())
        attendus << s.valeur;
    EXPECT_EQ(avecAvatar, attendus);
    // Flèches : en bas la première action, en haut la dernière, en boucle.
    ASSERT_TRUE(e.deplacer(-1));
    const int derniere = *e.selection();
    ASSERT_TRUE(e.deplacer(1));
    EXPECT_LT(*e.selection(), derniere);
    // Échap avec un surlignage l'ôte seul ; le second ferme sans rien envoyer, la sortie non plus.
    e.focus(true);
    e.echappe();
    EXPECT_FALSE(e.selection());
    EXPECT_EQ(fins, 0);
    e.echappe();
    EXPECT_EQ(fins, 1);
    // The editor is already closed, so the end of the exit wait must not send "ma".
    e.focus(false);
    avancer(EditeurDeValeurModele::kSortieMs);
    laisserPasser();
    EXPECT_TRUE(envois().empty());

    // Une suggestion choisie part en "poser".
    auto& f = ouvrir("client");
    ASSERT_TRUE(Tests::attendreQue([&] { return !f.suggestions().isEmpty(); }));
    // The identifier "p2" is what gets sent, not the displayed name "Max".
    Tests::attendre(f.choisir(f.suggestions().first()));
    ASSERT_EQ(envois().size(), 1u);
    EXPECT_EQ(envois()[0], nlohmann::ordered_json::parse(R"({"cle":"client","valeur":"p2"})"));
}

TEST_F(EditeurDeValeur, unEchecGardeLeTexte) {
    auto& e = ouvrir("statut");
    // The failure is served once. The same text sent again passes, which makes two sends but a
    // single closing.
    serveur.scripter("PATCH", "/api/assistant/notes/n1/proprietes", {.statut = 500, .corps = R"({"error":"Panne."})"});
    e.definirTexte(u"Fermé"_qs);
    Tests::attendre(e.valider(e.texte(), false));
    EXPECT_EQ(e.texte(), u"Fermé"_qs);
    EXPECT_FALSE(e.envoye());
    EXPECT_EQ(fins, 0);
    Tests::attendre(e.valider(e.texte(), false));
    EXPECT_EQ(envois().size(), 2u);
    EXPECT_EQ(fins, 1);
}
