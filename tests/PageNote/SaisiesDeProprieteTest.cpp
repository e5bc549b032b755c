// Les saisies en place d'une propriété contre la doublure : les choix cochés
// et l'intention de chaque bascule, la saisie ouverte après un envoi, le jour
// d'une date lu et écrit sans heure, OK, Effacer et Annuler.

#include "Core/API/API.h"
#include "Core/PageNote/ProprietesDeNote.h"
#include "Core/PageNote/SaisiesDePropriete.h"
#include "tests/NotesCollab/BancBail.h"

namespace {

// Drives the in-place editors of a property, one for choices and one for dates, against the local
// server double. A test reads a property through the API, builds an editor with a closing callback
// and a sending callback, triggers an action, then compares the body of the last request with the
// expected intention. The double applies what it receives, so a property read again reflects the
// earlier sends of the same test.
class Saisies : public BancBail {
protected:
    void SetUp() override {
        BancBail::SetUp();
        // The three properties cover a single choice, a multiple choice holding a value "z" that
        // is not among its choices, and a date stored with a time.
        serveur.deposer("/notes/n1", R"({"id":"n1","title":"Point","text":"","version":1,"proprietes":{"proprietes":[
          {"cle":"etat","libelle":"État","type":"text","modifiable":true,"valeurs":[{"valeur":"a","texte":"A"}],
           "choix":[{"valeur":"a","libelle":"A"},{"valeur":"b","libelle":"B"}]},
          {"cle":"tags","libelle":"Tags","type":"text","multiple":true,"modifiable":true,
           "valeurs":[{"valeur":"a","texte":"A"},{"valeur":"z","texte":"Z"}],
           "choix":[{"valeur":"a","libelle":"A"},{"valeur":"b","libelle":"B"},{"valeur":"c","libelle":"C"}]},
          {"cle":"echeance","libelle":"Échéance","type":"date","modifiable":true,"valeurs":[{"valeur":"2025-03-14T08:00:00","texte":"14 mars"}]}],
          "disponibles":[],"genres":[]}})");
        bloc = std::make_unique<ProprietesDeNoteModele>(api1.get());
        bloc->definir(u"n1"_qs, std::nullopt, true);
        // Reduces the block's optional result to the success flag the editors expect. A coroutine
        // lambda reads its captures through the closure object, so the closure must outlive the
        // send.
        envoyer = [this](API::IntentionPropriete i) -> QCoro::Task<bool> {
            const auto n = co_await bloc->envoyer(std::move(i));
            co_return n.has_value();
        };
    }
    // Fetches the note anew at each call instead of reusing a copy. The note must carry its
    // properties; an unknown key throws, which fails the test at once.
    ProprieteDeNote propriete(const char* cle) {
        const auto note = Tests::attendre(api1->note(&proprietaire, u"n1"_qs, std::nullopt));
        for (const auto& p : note.proprietes->proprietes)
            if (p.cle == QString::fromUtf8(cle))
                return p;
        throw std::runtime_error("absente");
    }
    nlohmann::ordered_json dernierEnvoi() {
        const auto e = requetesSur("/api/assistant/notes/n1/proprietes");
        // With no request recorded this gives a JSON null, which differs from any expected body,
        // and avoids back() on an empty list.
        return e.empty() ? nlohmann::ordered_json() : corpsDe(e.back());
    }
    std::unique_ptr<ProprietesDeNoteModele> bloc;
    EnvoyerPropriete envoyer;
    // Counts how many times an editor has asked to be closed.
    int fins = 0;
};

// Check marks of the choices in menu order. The header is dropped by its kind and the closing
// entry by its title.
QList<bool> coches(const ElementsMenu& menu) {
    QList<bool> r;
    for (const auto& e : menu)
        if (e.genre == ElementMenu::Genre::action && e.titre != u"Terminé")
            r << e.coche;
    return r;
}

}  // namespace

TEST_F(Saisies, unChoixSimpleSePoseEtSeVide) {
    SaisieDeChoixModele s(
        propriete("etat"), [this] { ++fins; }, envoyer);
    auto menu = s.elements();
    EXPECT_EQ(menu.first().titre, u"État"_qs);
    EXPECT_EQ(coches(menu), (QList<bool>{true, false}));
    // Index 0 is the header, so this is the first choice; picking it must leave the menu open.
    EXPECT_FALSE(menu[1].fermeLeMenu);
    // The second argument tells whether the choice was checked: false sets the value, true clears
    // it with a null.
    Tests::attendre(s.basculer({u"b"_qs, u"B"_qs}, false));
    EXPECT_EQ(dernierEnvoi(), nlohmann::ordered_json::parse(R"({"cle":"etat","valeur":"b"})"));
    Tests::attendre(s.basculer({u"a"_qs, u"A"_qs}, true));
    EXPECT_EQ(dernierEnvoi(), nlohmann::ordered_json::parse(R"({"cle":"etat","valeur":null})"));
    EXPECT_EQ(fins, 0) << "la saisie reste ouverte";
    // The last entry closes the editor through the callback, and does so without a send.
    s.elements().last().action();
    EXPECT_EQ(fins, 1);
}

TEST_F(Saisies, plusieursChoixSAjoutentEtSeRetirent) {
    SaisieDeChoixModele s(
        propriete("tags"), [this] { ++fins; }, envoyer);
    EXPECT_EQ(coches(s.elements()), (QList<bool>{true, false, false})) << "z n'est pas un choix : rien ne le coche";
    // A multiple property sends one value to remove or add, not the whole list, so "z" is not
    // mentioned in the body.
    Tests::attendre(s.basculer({u"a"_qs, u"A"_qs}, true));
    EXPECT_EQ(dernierEnvoi(), nlohmann::ordered_json::parse(R"({"cle":"tags","retirer":"a"})"));
    Tests::attendre(s.basculer({u"c"_qs, u"C"_qs}, false));
    EXPECT_EQ(dernierEnvoi(), nlohmann::ordered_json::parse(R"({"cle":"tags","ajouter":"c"})"));
}

TEST_F(Saisies, leJourDUneDate) {
    // The day is taken as written, with no time zone conversion: 23:30 UTC on 14 March stays the
    // 14th even where local time is already the 15th. Other formats and the empty string give no
    // day.
    const struct {
        const char* valeur;
        std::optional<QDate> jour;
    } cas[] = {{"2025-03-14", QDate(2025, 3, 14)},
               {"2025-03-14T23:30:00Z", QDate(2025, 3, 14)},
               {"14/03/2025", std::nullopt},
               {"", std::nullopt}};
    for (const auto& c : cas)
        EXPECT_EQ(SaisieDateModele::jourDe(QString::fromUtf8(c.valeur)), c.jour) << c.valeur;

    SaisieDateModele d(
        propriete("echeance"), [this] { ++fins; }, envoyer);
    EXPECT_EQ(d.date, QDate(2025, 3, 14));
    EXPECT_TRUE(d.avecEffacer());
    // Confirming an untouched date still sends it, reduced to its day: the stored 08:00 is gone
    // from the body.
    Tests::attendre(d.valider());
    EXPECT_EQ(dernierEnvoi(), nlohmann::ordered_json::parse(R"({"cle":"echeance","valeur":"2025-03-14"})"));
    EXPECT_EQ(fins, 1);
    // A new editor is built from the property as the double now holds it.
    SaisieDateModele e(
        propriete("echeance"), [this] { ++fins; }, envoyer);
    Tests::attendre(e.effacer());
    EXPECT_EQ(dernierEnvoi(), nlohmann::ordered_json::parse(R"({"cle":"echeance","valeur":null})"));
    EXPECT_EQ(fins, 2);
    // Sans valeur : aujourd'hui, sans « Effacer » ; Annuler ne part pas.
    // Aujourd'hui est le jour de l'horloge du programme (midi le 1er janvier 2026), pas celui de la machine.
    horloge.avancer(12 * 3600 * 1000);
    // Built after the value was cleared and the clock moved, because the default day comes from
    // both.
    SaisieDateModele f(
        propriete("echeance"), [this] { ++fins; }, envoyer);
    EXPECT_FALSE(f.avecEffacer());
    EXPECT_EQ(f.date, QDate(2026, 1, 1));
    // Taken before cancelling, so that an unchanged count proves nothing was sent.
    const auto avant = requetesSur("/api/assistant/notes/n1/proprietes").size();
    f.annuler();
    EXPECT_EQ(fins, 3);
    EXPECT_EQ(requetesSur("/api/assistant/notes/n1/proprietes").size(), avant);
    // Un échec laisse la saisie ouverte.
    serveur.scripter("PATCH", "/api/assistant/notes/n1/proprietes", {.statut = 500, .corps = R"({"error":"Panne."})"});
    Tests::attendre(f.valider());
    EXPECT_EQ(fins, 3);
    // The busy state must end after a failure too, otherwise the editor would stay open but stuck.
    EXPECT_FALSE(f.enCours());
}
