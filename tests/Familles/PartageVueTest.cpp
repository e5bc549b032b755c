// La vue du partage et ses morceaux : défauts, champs tolérants, refus et
// confirmations servis, cibles et adresses tapées.

#include "Core/Modeles/NotesCollab/PartageVue.h"
#include "tests/commun/LireJson.h"

#include <gtest/gtest.h>

using Tests::lire;

// An empty object is a readable view: each missing key leaves its field at the value a
// default-constructed object has. Comparing with NoteDePartage{} and its siblings ties the test to
// the types' own initialisers, so changing one of those defaults does not fail here.
TEST(PartageVue, unObjetVideDonneTousLesDefauts) {
    const auto v = lire<PartageVue>("{}");
    // ASSERT rather than EXPECT: it leaves the test at once, so the lines below never dereference
    // an empty result.
    ASSERT_TRUE(v);
    EXPECT_EQ(v->note, NoteDePartage{});
    EXPECT_EQ(v->proprietaire, ProprietaireDePartage{});
    EXPECT_TRUE(v->personnes.isEmpty());
    EXPECT_EQ(v->reglages, ReglagesDePartage{});
    EXPECT_FALSE(v->externeAutorise);
    EXPECT_TRUE(v->roles.isEmpty());
    // QString equality treats null and empty text alike, so this says the address is empty without
    // saying which of the two it is.
    EXPECT_EQ(v->lienUrl, QString());
    EXPECT_EQ(v->plafond, PlafondDePartage{});
    EXPECT_EQ(v->phrases, PhrasesDePartage{});
    EXPECT_FALSE(v->accesGeneral);
    EXPECT_FALSE(v->projet);
}

// One body mixes complete entries with bare ones, so the same read shows values carried over,
// defaults filled in, and empty texts that some fields keep and others turn into an absent value.
TEST(PartageVue, uneVueServieSeLitEntiere) {
    const auto v = lire<PartageVue>(R"({
        "note":{"id":"n1","titre":"Plan"},
        "proprietaire":{"nom":"Zoé","initiales":"Z","couleur":3},
        "personnes":[{"id":"a1","nom":"Ana","adresse":"","initiales":"A","couleur":2,"role":"edition",
                      "roleLibelle":"Éditeur","etat":"en_attente","etatLibelle":"","externe":true,"depuis":"hier",
                      "relancable":true},{"id":"a2"}],
        "reglages":{"transcription":true},
        "externeAutorise":true,
        "roles":[{"valeur":"lecture"},{"valeur":"edition","libelle":"Éditeur","description":"Modifie"}],
        "lien":{"url":"/notes/n1"},
        "plafond":{"max":10,"reste":8},
        "phrases":{"recette":"","externeEteint":"Fermé","lien":"Invités seulement"},
        "accesGeneral":{"mode":"lien","url":"","expire":"","modes":[{"valeur":"lien","libelle":"Lien"}],
                        "expirations":[{"cle":"7j"}],
                        "phrases":{"confirmationDeDesactivation":"oui","confirmationDeRegeneration":{"titre":"R"}}},
        "projet":{"id":"p1","nom":"Projet","etatLibelle":""}})");
    ASSERT_TRUE(v);
    EXPECT_EQ(v->note.titre, u"Plan");
    EXPECT_EQ(v->proprietaire.couleur, 3);
    ASSERT_EQ(v->personnes.size(), 2);
    EXPECT_EQ(v->personnes[0].adresse, QStringLiteral(""));  // une adresse vide reste vide
    // Unlike the address above, an empty etatLibelle is read as absent. The same split shows up in
    // accesGeneral, where url "" becomes absent while expire "" stays a present, empty text.
    EXPECT_FALSE(v->personnes[0].etatLibelle);
    // The second person was served with an id alone, so role and state come from the defaults:
    // read access and active.
    EXPECT_EQ(v->personnes[1].role, u"lecture");
    EXPECT_EQ(v->personnes[1].etat, u"actif");
    // A role without a label shows its own value: {"valeur":"lecture"} gives the label "lecture".
    // The expiration served as {"cle":"7j"} falls back to its key in the same way.
    EXPECT_EQ(v->roles[0].libelle, u"lecture");
    EXPECT_EQ(v->roles[0].description, QString());
    EXPECT_EQ(v->lienUrl, u"/notes/n1");
    EXPECT_FALSE(v->phrases.recette);
    EXPECT_EQ(v->phrases.externeEteint, QStringLiteral("Fermé"));
    ASSERT_TRUE(v->accesGeneral);
    EXPECT_FALSE(v->accesGeneral->url);
    EXPECT_EQ(v->accesGeneral->expire, QStringLiteral(""));
    EXPECT_EQ(v->accesGeneral->expirations.front().libelle, u"7j");
    // The label is looked up, not stored: mode "lien" is searched for in modes, and the matching
    // entry gives "Lien".
    EXPECT_EQ(v->accesGeneral->libelleDuMode(), u"Lien");
    // The text "oui" stands where an object is expected. That one confirmation is dropped, and the
    // rest of accesGeneral is still read.
    EXPECT_FALSE(v->accesGeneral->phrases.confirmationDeDesactivation);
    ASSERT_TRUE(v->accesGeneral->phrases.confirmationDeRegeneration);
    // A confirmation with just a title is kept as an object but is not estLisible, so presence
    // alone is not enough to show it.
    EXPECT_FALSE(v->accesGeneral->phrases.confirmationDeRegeneration->estLisible());
    ASSERT_TRUE(v->projet);
    EXPECT_EQ(v->projet->role, u"lecture");
    EXPECT_TRUE(v->projet->actif);
    EXPECT_FALSE(v->projet->etatLibelle);
}

// Sorts the fields by what a malformed value costs: accesGeneral and projet fall back to absent,
// while a wrong type in lien, personnes, reglages or roles makes the whole view unreadable.
TEST(PartageVue, lesChampsToleransEtLesAutres) {
    struct Cas {
        const char* nom;
        const char* json;
        bool lisible;
    };
    // In the row "personne mal formée" the first person is fine and the second is not: one bad
    // element refuses the whole view rather than being skipped. For lien, null and {} both pass,
    // but a bare text does not.
    const Cas cas[] = {
        {"lien sans url", R"({"lien":{}})", true},
        {"lien nul", R"({"lien":null})", true},
        {"lien en texte", R"({"lien":"/notes/n1"})", false},
        {"accès général mal formé", R"({"accesGeneral":{"actif":"oui"}})", true},
        {"accès général en liste", R"({"accesGeneral":[]})", true},
        {"projet mal formé", R"({"projet":{"membres":"3"}})", true},
        {"personne mal formée", R"({"personnes":[{"id":"a"},{"couleur":"rouge"}]})", false},
        {"réglage en texte", R"({"reglages":{"transcription":"oui"}})", false},
        {"rôles en objet", R"({"roles":{}})", false},
        {"pas un objet", R"([])", false},
    };
    for (const auto& c : cas) {
        const auto v = lire<PartageVue>(c.json);
        EXPECT_EQ(v.has_value(), c.lisible) << c.nom;
        // No readable row supplies a usable link, general access or project, so the same three
        // expectations hold for every row that gets here.
        if (v) {
            EXPECT_EQ(v->lienUrl, QString()) << c.nom;
            EXPECT_FALSE(v->accesGeneral) << c.nom;
            EXPECT_FALSE(v->projet) << c.nom;
        }
    }
}

TEST(PartageVue, lAccesGeneralVideEtSesModes) {
    const auto a = lire<AccesGeneral>("{}");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->mode, u"invites");
    // The flags are joined with ||, so one true value is enough to fail, and the message will not
    // say which flag it was.
    EXPECT_FALSE(a->actif || a->expiree || a->peutGerer);
    EXPECT_FALSE(a->url || a->expire || a->expirationParDefaut || a->interdit);
    EXPECT_EQ(a->synthese, SyntheseDeLien{});
    EXPECT_EQ(a->phrases, PhrasesDAccesGeneral{});

    struct Cas {
        const char* json;
        const char* libelle;
        const char* description;
    };
    // Three lookups: a mode missing from modes gives empty texts; a value listed twice gives the
    // first entry, "A" and "1"; a body without mode uses the default "invites", whose entry has no
    // label and so shows its value.
    const Cas cas[] = {
        {R"({"mode":"lien","modes":[{"valeur":"invites","libelle":"I"}]})", "", ""},
        {R"({"mode":"lien","modes":[{"valeur":"lien","libelle":"A","description":"1"},)"
         R"({"valeur":"lien","libelle":"B","description":"2"}]})",
         "A", "1"},
        {R"({"modes":[{"valeur":"invites"}]})", "invites", ""},
    };
    for (const auto& c : cas) {
        const auto x = lire<AccesGeneral>(c.json);
        ASSERT_TRUE(x) << c.json;
        EXPECT_EQ(x->libelleDuMode(), QString::fromUtf8(c.libelle)) << c.json;
        EXPECT_EQ(x->descriptionDuMode(), QString::fromUtf8(c.description)) << c.json;
    }
}

TEST(PartageVue, lesRefusEtLesConfirmationsServies) {
    struct Cas {
        const char* corps;
        bool confirmation;
        bool relecture;
    };
    // A confirmation needs the code confirmation_requise plus a title and an action; the
    // description is optional, as the first row shows. The two lien_public codes ask for a fresh
    // read instead, even when a complete confirmation block comes with them.
    const Cas cas[] = {
        {R"({"code":"confirmation_requise","confirmation":{"titre":"T","action":"A"}})", true, false},
        {R"({"code":"confirmation_requise","confirmation":{"titre":"T","description":"D"}})", false, false},
        {R"({"code":"confirmation_requise","confirmation":{"action":"A"}})", false, false},
        {R"({"code":"confirmation_requise"})", false, false},
        {R"({"code":"confirmation_requise","confirmation":"oui"})", false, false},
        {R"({"code":"lien_public_absent"})", false, true},
        {R"({"code":"lien_public_eteint","confirmation":{"titre":"T","action":"A"}})", false, true},
        {R"({"code":"autre"})", false, false},
        {R"({"message":"Refus."})", false, false},
        {"<html>", false, false},
        {"", false, false},
    };
    for (const auto& c : cas) {
        const auto refus = RefusDeLien::lire(QString::fromUtf8(c.corps));
        // The && guards the dereference: a body such as "<html>" or "" that yields no refusal
        // counts as false on both questions, the same result as a readable refusal with an
        // unrelated code.
        EXPECT_EQ(refus && refus->demandeUneConfirmation().has_value(), c.confirmation) << c.corps;
        EXPECT_EQ(refus && refus->imposeUneRelecture(), c.relecture) << c.corps;
        // deRefus takes the raw body directly and must agree with the two-step route through
        // RefusDeLien::lire on every row.
        EXPECT_EQ(ConfirmationServie::deRefus(QString::fromUtf8(c.corps)).has_value(), c.confirmation) << c.corps;
    }
    // Un code qui n'est pas un texte : le refus ne se lit pas.
    EXPECT_FALSE(RefusDeLien::lire(QStringLiteral(R"({"code":3})")));
}

TEST(PartageVue, lesCiblesEtLesAdressesTapees) {
    const CandidatDePartage ana{QStringLiteral("m1"), QStringLiteral("Ana"), QStringLiteral("A"), 2,
                                QStringLiteral("ana@x.fr")};
    // A member's identity is the prefix "m-" followed by the candidate's id, so id "m1" gives
    // "m-m1".
    EXPECT_EQ(CibleDePartage::membre(ana).identite(), u"m-m1");
    // Identity ignores letter case, so two spellings of one address count as the same target,
    // whereas the equality checked next compares the text as typed and tells them apart.
    EXPECT_EQ(CibleDePartage::adresse(QStringLiteral("Bob@X.fr")).identite(),
              CibleDePartage::adresse(QStringLiteral("bob@x.FR")).identite());
    EXPECT_NE(CibleDePartage::adresse(QStringLiteral("Bob@X.fr")), CibleDePartage::adresse(QStringLiteral("bob@x.fr")));

    const auto candidats = lire<CandidatsDePartage>("{}");
    ASSERT_TRUE(candidats);
    EXPECT_TRUE(candidats->candidats.isEmpty());

    struct Cas {
        const char* texte;
        bool adresse;
    };
    // Spaces and line breaks around the text are ignored, then something must stand on both sides
    // of an @. So " @ " shrinks to "@" and fails, while "a@@b" passes. A space inside refuses the
    // text on either side of the @; an inner tab does not.
    const Cas cas[] = {
        {"a@b", true}, {"  ana@x.fr \n", true}, {"a@@b", true},   {"a\t@b", true}, {"@b", false},  {"a@", false},
        {"ab", false}, {"a b@c", false},        {"a@b c", false}, {"", false},     {" @ ", false},
    };
    for (const auto& c : cas)
        EXPECT_EQ(ressembleAUneAdresse(QString::fromUtf8(c.texte)), c.adresse) << c.texte;
}
