// L'accueil servi : lecture tolérante, suggestion, forme du bloc d'agenda,
// geste d'un événement, lien de visio, rattachement et texte à envoyer.

#include "Core/Modeles/VuesServies/VueAccueil.h"

#include <gtest/gtest.h>

namespace {

// The decoder's exception is left to propagate, because objetVide checks with EXPECT_THROW that a
// root other than an object is refused.
VueAccueil lireVueAccueil(const char* json) {
    return Json::decoder<VueAccueil>(QByteArray(json));
}

// The appended events are default-constructed, so only their number matters. jour(0) gives a day
// that exists but holds nothing, which formeDuBloc needs in order to tell a list of empty days
// from a day with something in it.
JourDAccueil jour(int evenements) {
    JourDAccueil j;
    for (int i = 0; i < evenements; ++i)
        j.evenements.append(EvenementDAccueil{});
    return j;
}

}  // namespace

TEST(VueAccueil, objetVide) {
    // No key is required: an empty object decodes to the same value as a default-constructed view,
    // and its agenda yields a default Forme. Tolerance stops at the root, where an array or null
    // throws.
    const auto v = lireVueAccueil("{}");
    EXPECT_EQ(v, VueAccueil{});
    EXPECT_EQ(Accueil::forme(v.agenda), Accueil::Forme{});
    EXPECT_THROW(lireVueAccueil("[]"), Json::ErreurDecodage);
    EXPECT_THROW(lireVueAccueil("null"), Json::ErreurDecodage);
}

TEST(VueAccueil, lectureTolerante) {
    const auto v =
        lireVueAccueil(R"({"salut":3,"contexte":"  Mardi  ","illustration":"tasse",)"
                       R"("notes":[{"id":"n1","titre":"T"},null],)"
                       R"("discussions":[{"id":"d1","titre":" D ","quand":7,"meta":"m"}],)"
                       R"("projets":[{"id":"p1","nom":"P","icone":null,"meta":"3 notes"}],)"
                       R"("vides":{"notes":"Aucune note","projets":false},)"
                       R"("agenda":{"etat":"connecte","source":"google","jours":[{"jour":"Mardi","evenements":[)"
                       R"({"id":"e1","titre":"Point","enCours":"oui","reunion":{"id":"r"},"couleur":"#AA00ff",)"
                       R"("visio":"https://v.example/x"}]}],"fenetre":{"page":2,"precedente":1}}})");
    // The served value is the number 3. A value of the wrong type falls back to the field's
    // default, here an empty string, and the rest of the view is still read.
    EXPECT_EQ(v.salut, u""_qs);
    EXPECT_EQ(v.contexte, u"  Mardi  "_qs);  // jamais rogné
    EXPECT_TRUE(v.notes.isEmpty());          // un élément nul vide toute la liste
    // The list length is asserted rather than expected, because the next lines index element 0 and
    // would read out of range if the list were empty.
    ASSERT_EQ(v.discussions.size(), 1);
    EXPECT_EQ(v.discussions[0].titre, u" D "_qs);
    EXPECT_EQ(v.discussions[0].quand, u""_qs);
    EXPECT_EQ(v.projets[0].meta, u"3 notes"_qs);
    EXPECT_FALSE(v.projets[0].icone);
    EXPECT_EQ(v.vides.notes, u"Aucune note"_qs);
    EXPECT_EQ(v.vides.projets, u""_qs);
    const auto& e = v.agenda.jours[0].evenements[0];
    // The text "oui" is not a JSON boolean, so enCours stays false instead of being interpreted.
    EXPECT_FALSE(e.enCours);
    EXPECT_FALSE(e.reunion);  // une réunion illisible reste absente sans gêner l'événement
    EXPECT_EQ(e.couleur, u"#AA00ff"_qs);
    // Asserted because the following lines dereference the optional.
    ASSERT_TRUE(v.agenda.fenetre);
    EXPECT_EQ(v.agenda.fenetre->page, 2);
    EXPECT_EQ(v.agenda.fenetre->precedente, 1);
    // The key is missing from the JSON, so the optional stays empty while its neighbours hold 2
    // and 1. Absence therefore stays distinct from a page number.
    EXPECT_FALSE(v.agenda.fenetre->suivante);
    // One day holding one event, together with the state "connecte", is enough to select the list
    // of days.
    EXPECT_EQ(Accueil::forme(v.agenda).genre, Accueil::Forme::Genre::jours);

    // The agenda block can also be decoded on its own, with the same tolerance: a string in place
    // of the list gives an empty list and etat is kept.
    const auto seul = Json::decoder<AgendaDAccueil>(QByteArray(R"({"etat":"non_connecte","jours":"x"})"));
    EXPECT_EQ(seul.etat, u"non_connecte"_qs);
    EXPECT_TRUE(seul.jours.isEmpty());
}

TEST(VueAccueil, suggestion) {
    struct Cas {
        const char* json;
        std::optional<SuggestionDAccueil> attendue;
    };
    // The two texts follow different rules. A label of a single space is accepted and only an
    // empty or missing one is refused, while a prompt made of nothing but whitespace cancels the
    // suggestion. When both pass, they come back untrimmed. The \n inside the raw strings is a
    // JSON escape, turned into a real newline by the decoder, which is why the expected value uses
    // an ordinary C++ escape.
    const Cas cas[] = {
        {R"({"suggestion":{"libelle":" Préparer ","consigne":" Prépare la réunion \n"}})",
         SuggestionDAccueil{u" Préparer "_qs, u" Prépare la réunion \n"_qs}},
        {R"({"suggestion":{"libelle":" ","consigne":"x"}})", SuggestionDAccueil{u" "_qs, u"x"_qs}},
        {R"({"suggestion":{"libelle":"L","consigne":"  \n\t"}})", std::nullopt},
        {R"({"suggestion":{"libelle":"","consigne":"Fais"}})", std::nullopt},
        {R"({"suggestion":{"consigne":"Fais"}})", std::nullopt},
        {R"({"suggestion":"Fais"})", std::nullopt},
    };
    for (const auto& c : cas)
        EXPECT_EQ(lireVueAccueil(c.json).suggestion, c.attendue) << c.json;
}

TEST(VueAccueil, formeDuBloc) {
    using G = Accueil::Forme::Genre;
    // Only the first text is filled, which is enough for the invitation to count.
    // InvitationDAccueil{}, with nothing filled, makes the block fall back to the phrase.
    const InvitationDAccueil invitation{u"Agenda"_qs, u""_qs, u""_qs};
    struct Cas {
        const char* nom;
        QString etat;
        QList<JourDAccueil> jours;
        std::optional<QString> phrase;
        std::optional<InvitationDAccueil> invitation;
        // A row ending in {} expects a default Forme, meaning that the block has nothing to show.
        Accueil::Forme attendue;
    };
    // The state decides first. Under "connecte", a single event in one of the days beats the
    // phrase: jour(0) with jour(1) gives jours. Under "non_connecte", the days are ignored even
    // when filled and the invitation beats the phrase. In any other state, including one differing
    // only by case, neither days nor invitation count and just the phrase can remain. The phrase
    // is trimmed, and a blank one counts as absent.
    const Cas cas[] = {
        {"connecté avec un événement", u"connecte"_qs, {jour(0), jour(1)}, u"P"_qs, std::nullopt, {G::jours, {}, {}}},
        {"connecté, jours vides : la phrase rognée",
         u"connecte"_qs,
         {jour(0), jour(0), jour(0)},
         u"  Rien demain  "_qs,
         std::nullopt,
         {G::phrase, u"Rien demain"_qs, {}}},
        {"connecté sans jour ni phrase", u"connecte"_qs, {}, std::nullopt, std::nullopt, {}},
        {"phrase blanche : rien", u"connecte"_qs, {}, u" \n "_qs, std::nullopt, {}},
        {"non connecté avec invitation",
         u"non_connecte"_qs,
         {jour(1)},
         u"P"_qs,
         invitation,
         {G::invitation, {}, invitation}},
        {"invitation aux trois textes vides : repli",
         u"non_connecte"_qs,
         {},
         u"P"_qs,
         InvitationDAccueil{},
         {G::phrase, u"P"_qs, {}}},
        {"non connecté sans invitation", u"non_connecte"_qs, {}, std::nullopt, std::nullopt, {}},
        {"casse différente : ni l'un ni l'autre",
         u"Connecte"_qs,
         {jour(1)},
         u"P"_qs,
         std::nullopt,
         {G::phrase, u"P"_qs, {}}},
        {"état vide", u""_qs, {jour(1)}, std::nullopt, invitation, {}},
    };
    for (const auto& c : cas) {
        AgendaDAccueil a;
        a.etat = c.etat;
        a.jours = c.jours;
        a.phrase = c.phrase;
        a.invitation = c.invitation;
        // The whole Forme is compared, so a row also fails if a phrase or an invitation is filled
        // in alongside a genre that should not carry it.
        EXPECT_EQ(Accueil::forme(a), c.attendue) << c.nom;
    }
}

TEST(VueAccueil, gesteEtVisio) {
    using G = Accueil::Geste;
    struct CasGeste {
        std::optional<QString> geste;
        bool enCours;
        G attendu;
    };
    // enCours matters only when no gesture is served: absent and in progress gives demarrer,
    // absent and not in progress gives aucun. A served text takes over completely, so an empty or
    // differently cased one gives aucun even during the event.
    const CasGeste gestes[] = {
        {std::nullopt, true, G::demarrer},   {std::nullopt, false, G::aucun}, {u"demarrer"_qs, false, G::demarrer},
        {u"preparer"_qs, true, G::preparer}, {u""_qs, true, G::aucun},        {u"Demarrer"_qs, true, G::aucun},
    };
    for (const auto& c : gestes) {
        EvenementDAccueil e;
        e.geste = c.geste;
        e.enCours = c.enCours;
        EXPECT_EQ(Accueil::geste(e), c.attendu) << c.geste.value_or(u"(absent)"_qs).toStdString();
    }

    struct CasVisio {
        std::optional<QString> visio;
        std::optional<QString> attendu;
    };
    const CasVisio visios[] = {
        {u"  https://meet.example/abc \n"_qs, u"https://meet.example/abc"_qs},
        {u"HTTPS://Meet.example/abc"_qs, u"https://meet.example/abc"_qs},
        {u"http://meet.example/abc"_qs, std::nullopt},
        {u"https:///sans-hote"_qs, std::nullopt},
        {u"pas une adresse"_qs, std::nullopt},
        {u"mailto:a@b.fr"_qs, std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto& c : visios) {
        EvenementDAccueil e;
        e.visio = c.visio;
        const auto url = Accueil::lienDeVisio(e);
        // The URL is turned back into text for a readable comparison. The explicit
        // std::optional<QString> is needed because a conditional expression cannot find a common
        // type between a QString and std::nullopt.
        EXPECT_EQ(url ? std::optional<QString>(url->toString()) : std::nullopt, c.attendu)
            << c.visio.value_or(u"(absent)"_qs).toStdString();
    }
}

TEST(VueAccueil, rattachementIllustrationsEtTexte) {
    struct Cas {
        std::optional<QString> source;
        QString id;
        std::optional<Accueil::Rattachement> attendu;
    };
    // Both halves must be non-empty, and that is the only condition: " g " and " e " are accepted
    // and returned with their spaces, since identifiers must go back exactly as they were served.
    const Cas cas[] = {
        {u"google"_qs, u"e1"_qs, Accueil::Rattachement{u"google"_qs, u"e1"_qs}},
        {u" g "_qs, u" e "_qs, Accueil::Rattachement{u" g "_qs, u" e "_qs}},
        {u""_qs, u"e1"_qs, std::nullopt},
        {std::nullopt, u"e1"_qs, std::nullopt},
        {u"google"_qs, u""_qs, std::nullopt},
    };
    for (const auto& c : cas) {
        AgendaDAccueil a;
        a.source = c.source;
        EvenementDAccueil e;
        e.id = c.id;
        EXPECT_EQ(Accueil::rattachement(a, e), c.attendu);
    }

    for (const char* nom : {"lune", "etoile-filante", "reveil", "lever-du-soleil", "tasse", "carnet", "bol", "feuilles",
                            "plante", "coucher-du-soleil", "lampe", "bougie"})
        EXPECT_TRUE(Accueil::illustrations().contains(QString::fromUtf8(nom))) << nom;
    // Names are matched exactly, so a capital letter, an empty string or a longer name containing
    // a known one is refused.
    for (const char* nom : {"Lune", "soleil", "", "heure-lune"})
        EXPECT_FALSE(Accueil::illustrations().contains(QString::fromUtf8(nom))) << nom;

    // Trimming touches the two ends only, and the double space inside the sentence survives. Text
    // with nothing left after trimming yields no value instead of an empty string, so a caller can
    // tell there is nothing to send.
    EXPECT_EQ(Accueil::aEnvoyer(u" \n Bonjour  le monde \t"_qs), u"Bonjour  le monde"_qs);
    EXPECT_EQ(Accueil::aEnvoyer(u" \n\t "_qs), std::nullopt);
    EXPECT_EQ(Accueil::aEnvoyer(u""_qs), std::nullopt);
}
