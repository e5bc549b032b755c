// Les préférences de l'agenda d'accueil : listes qui sautent et écartent,
// textes facultatifs non blancs, réponse d'un changement, corps des demandes.

#include "Core/Modeles/VuesServies/VuePreferencesDAgenda.h"

#include <gtest/gtest.h>

TEST(VuePreferencesDAgenda, reglagesEtAgendas) {
    // Both lists mix readable entries with a bare value, entries without a required key and
    // entries whose key or identifier is empty.
    const auto v = Json::decoder<VuePreferencesDAgenda>(QByteArray(
        R"({"titre":"Agenda","reglages":[null,{"titre":"Sans clé"},{"cle":"k","titre":" "},)"
        R"({"cle":"w","titre":"Week-ends","texte":3,"actif":true},{"cle":"","titre":"x"},"texte"],)"
        R"("agendas":{"titre":"Agendas","etat":"liste","texte":"  \n","bouton":" Reconnecter ","compte":"",)"
        R"("reinitialiser":"Rétablir","liste":[{"id":"a","nom":"Perso","couleur":"#00FF00","principal":true,"actif":true},)"
        R"(7,{"id":"","nom":"x"},{"id":"b"},{"id":"c","nom":" ","actif":"oui"}]}})"));
    EXPECT_EQ(v.titre, u"Agenda"_qs);
    // Of six settings, two remain: unreadable entries are skipped one by one, without emptying the
    // list.
    ASSERT_EQ(v.reglages.size(), 2);
    // The title must be present but may be blank, whereas an empty cle discards the entry. A
    // missing actif reads as false.
    EXPECT_EQ(v.reglages[0], (ReglageDAgenda{u"k"_qs, u" "_qs, u""_qs, false}));
    EXPECT_EQ(v.reglages[1], (ReglageDAgenda{u"w"_qs, u"Week-ends"_qs, u""_qs, true}));
    ASSERT_TRUE(v.agendas);
    // A text made only of blanks counts as absent, so a screen need not test for it.
    EXPECT_FALSE(v.agendas->texte);
    // The blank test does not trim what is kept: the spaces around the label survive.
    EXPECT_EQ(v.agendas->bouton, u" Reconnecter "_qs);
    EXPECT_FALSE(v.agendas->compte);
    EXPECT_EQ(v.agendas->reinitialiser, u"Rétablir"_qs);
    // Of five agendas, "a" and "c" remain. "b" goes because it has no name, while the blank name
    // of "c" is enough.
    ASSERT_EQ(v.agendas->liste.size(), 2);
    EXPECT_EQ(v.agendas->liste[0], (AgendaAffichable{u"a"_qs, u"Perso"_qs, u"#00FF00"_qs, true, true}));
    EXPECT_EQ(v.agendas->liste[1], (AgendaAffichable{u"c"_qs, u" "_qs, std::nullopt, false, false}));

    const auto texte = Json::decoder<VuePreferencesDAgenda>(
        QByteArray(R"({"titre":"T","reglages":[{"cle":"k","titre":"t"}],"agendas":"liste"})"));
    // An agendas value that is not an object is dropped alone; the settings beside it are still
    // read.
    EXPECT_FALSE(texte.agendas);
    EXPECT_EQ(texte.reglages.size(), 1);
    EXPECT_EQ(Json::decoder<VuePreferencesDAgenda>(QByteArray("{}")), VuePreferencesDAgenda{});
}

TEST(VuePreferencesDAgenda, reponseDUnChangement) {
    const auto r = Json::decoder<AgendaRegle>(
        QByteArray(R"({"preferences":{"titre":"T"},"agenda":{"etat":"connecte","jours":[]}})"));
    EXPECT_EQ(r.preferences.titre, u"T"_qs);
    EXPECT_EQ(r.agenda.etat, u"connecte"_qs);
    // Both keys are required and must hold objects. An empty preferences object is readable by
    // itself, as the previous test shows, so the first body fails for want of agenda.
    for (const char* json : {R"({"preferences":{}})", R"({"agenda":{}})", R"({"preferences":{},"agenda":null})",
                             R"({"preferences":"T","agenda":{}})", R"({"preferences":{},"agenda":[]})"}) {
        SCOPED_TRACE(json);
        EXPECT_THROW(Json::decoder<AgendaRegle>(QByteArray(json)), Json::ErreurDecodage);
    }
}

TEST(VuePreferencesDAgenda, corpsDesDemandes) {
    struct Cas {
        DemandeDeReglageDAgenda demande;
        const char* attendu;
    };
    // Each factory writes just the keys of its own request. Restoring sends agendas as an explicit
    // null, so that key must not be skipped as an empty value would be elsewhere.
    const Cas cas[] = {
        {DemandeDeReglageDAgenda::reglage(u"week-ends"_qs, true), R"({"cle":"week-ends","actif":true})"},
        {DemandeDeReglageDAgenda::agenda(u"perso"_qs, false), R"({"agenda":"perso","actif":false})"},
        {DemandeDeReglageDAgenda::retablir(), R"({"agendas":null})"},
    };
    for (const auto& c : cas)
        EXPECT_EQ(Json::encoder(c.demande), QByteArray(c.attendu));
}

TEST(VuePreferencesDAgenda, formeDesAgendas) {
    using G = Accueil::FormeDesAgendas::Genre;
    const AgendaAffichable perso{u"a"_qs, u"Perso"_qs, std::nullopt, false, true};
    struct Cas {
        const char* nom;
        QString etat;
        QList<AgendaAffichable> liste;
        Accueil::FormeDesAgendas attendue;
    };
    // The list is shown only if the state is exactly "liste" and there is something in it; "Liste"
    // with a capital falls to unavailable. The button and the account are passed on only when
    // reconnecting, and the list is then left out even if it was served.
    const Cas cas[] = {
        {"liste non vide", u"liste"_qs, {perso}, {G::liste, {perso}, {}, {}, {}}},
        {"liste vide : indisponible", u"liste"_qs, {}, {G::indisponible, {}, u"Phrase"_qs, {}, {}}},
        {"à reconnecter, quelle que soit la liste",
         u"a_reconnecter"_qs,
         {perso},
         {G::aReconnecter, {}, u"Phrase"_qs, u"Bouton"_qs, u"zoe@x.fr"_qs}},
        {"autre état", u"Liste"_qs, {perso}, {G::indisponible, {}, u"Phrase"_qs, {}, {}}},
    };
    for (const auto& c : cas) {
        // The block gets all three texts in every case, so a field expected empty shows that
        // formeDesAgendas left it out, not that it was missing.
        BlocDAgendas b;
        b.etat = c.etat;
        b.liste = c.liste;
        b.texte = u"Phrase"_qs;
        b.bouton = u"Bouton"_qs;
        b.compte = u"zoe@x.fr"_qs;
        EXPECT_EQ(Accueil::formeDesAgendas(b), c.attendue) << c.nom;
    }
}
