// Le choix de l'icône d'une note, contre la doublure pour le catalogue et en
// temps virtuel pour le focus du champ : onglet d'ouverture, largeur, filtre
// vidé au changement d'onglet, sections ou filtre, le champ d'un émoji, les
// fréquents tels quels et « Supprimer » qui rend l'absence.

#include "Core/API/API.h"
#include "Core/PageNote/SelecteurIconeNote.h"
#include "ServeurLocal/ServeurLocal.h"
#include "tests/commun/Attendre.h"

#include <gtest/gtest.h>

namespace {

// Exercises the model behind the icon chooser: which tab opens, when the field gets the focus, how
// the catalogue is sectioned or filtered, and what the emoji field keeps or reports. The fixture
// points the process-wide icon store at a local server and installs a virtual clock, so catalogue
// loading is awaited for real while focus delays are advanced by hand. Models report through two
// callbacks, recorded as a list of changes and a count of closings. This catalogue includes a
// category without icons and an icon whose category is not listed, two cases the sectioning must
// handle.
const char* catalogue = R"({"categories":[{"cle":"boissons","libelle":"Boissons"},{"cle":"vide","libelle":"Vide"}],
  "icones":[{"cle":"tasse","libelle":"Café","categorie":"boissons","motsCles":"expresso","couches":[]},
            {"cle":"the","libelle":"Thé vert","categorie":"boissons","motsCles":"","couches":[]},
            {"cle":"fusee","libelle":"Fusée","categorie":"espace","motsCles":"lancement","couches":[]}]})";

class Selecteur : public ::testing::Test {
protected:
    void SetUp() override {
        // Installed before any model exists, so that the focus delays run on virtual time.
        Plateforme::Horloge::installer(&horloge);
        serveur.demarrer();
        api = std::make_unique<API>(QUrl(QString::fromStdString(serveur.base())));
        // The store is shared by the whole process: a catalogue loaded by an earlier test would
        // hide the loading state this one may check.
        MagasinIconesQuorel::partage().oublier();
        MagasinIconesQuorel::partage().utiliser(api.get());
    }
    // The store and the installed clock outlive the fixture, so their raw pointers to its members
    // are cleared before those members are destroyed.
    void TearDown() override {
        MagasinIconesQuorel::partage().oublier();
        MagasinIconesQuorel::partage().utiliser(nullptr);
        Plateforme::Horloge::installer(nullptr);
    }
    // The callbacks capture the fixture, so a model must not outlive the test. An absent value is
    // recorded as nullopt, distinct from an empty string.
    std::unique_ptr<SelecteurIconeNoteModele> ouvrir(std::optional<QString> valeur) {
        return std::make_unique<SelecteurIconeNoteModele>(
            std::move(valeur), [this](std::optional<QString> v) { changes << v; }, [this] { ++fermetures; },
            &MagasinIconesQuorel::partage());
    }
    void charger() {
        // The reply has to be scripted before the load starts, or the request would meet the
        // double's own answer.
        serveur.scripter("GET", "/api/assistant/icones-quorel", {200, catalogue});
        MagasinIconesQuorel::partage().charger();
        ASSERT_TRUE(Tests::attendreQue([] { return MagasinIconesQuorel::partage().icones().has_value(); }));
    }
    static QStringList cles(const SelecteurIconeNoteModele::Section& s) {
        QStringList r;
        for (const auto& i : s.icones)
            r << i.cle;
        return r;
    }

    Plateforme::HorlogeVirtuelle horloge;
    ServeurLocal serveur;
    // Declared after the server, hence destroyed before it.
    std::unique_ptr<API> api;
    QList<std::optional<QString>> changes;
    int fermetures = 0;
};

}  // namespace

TEST_F(Selecteur, ongletDOuvertureEtTexteInitial) {
    using O = SelecteurIconeNoteModele::Onglet;
    struct Cas {
        const char* nom;
        std::optional<QString> icone;
        O onglet;
        QString texte;
    };
    // The prefix alone does not select the catalogue tab: the key after it must be non-empty and
    // well formed, and capitals disqualify it. Such a value opens the emoji tab with an empty
    // field, not with its raw text.
    const Cas cas[] = {
        {"icône du catalogue", u"quorel:tasse"_qs, O::quorel, u""_qs},
        {"clé en capitales : un émoji", u"quorel:Tasse"_qs, O::emoji, u""_qs},
        {"clé vide : un émoji", u"quorel:"_qs, O::emoji, u""_qs},
        {"émoji", u"\U0001F680"_qs, O::emoji, u"\U0001F680"_qs},
        {"sans icône", std::nullopt, O::emoji, u""_qs},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        EXPECT_EQ(SelecteurIconeNoteModele::ongletInitial(c.icone), c.onglet);
        EXPECT_EQ(SelecteurIconeNoteModele::texteInitial(c.icone), c.texte);
    }
}

TEST_F(Selecteur, ongletsLargeurFiltreEtFocus) {
    auto m = ouvrir(u""_qs);
    int focus = 0;
    QObject::connect(m.get(), &SelecteurIconeNoteModele::focaliser, [&] { ++focus; });
    // Une valeur vide n'est pas l'absence : « Supprimer » est offert.
    EXPECT_TRUE(m->avecSupprimer());
    EXPECT_EQ(m->largeur(), 280);
    // Starts the focus delay; stepping to one millisecond before the end and then over it pins the
    // exact deadline.
    m->apparaitre();
    horloge.avancer(SelecteurIconeNoteModele::focusMs - 1);
    EXPECT_EQ(focus, 0);
    horloge.avancer(1);
    EXPECT_EQ(focus, 1);

    // This test does not preload the catalogue: switching to the tab is what starts the load, so
    // the reply must be ready first.
    serveur.scripter("GET", "/api/assistant/icones-quorel", {200, catalogue});
    m->choisirOnglet(SelecteurIconeNoteModele::Onglet::quorel);
    EXPECT_EQ(m->largeur(), 360);
    // « Chargement… » tant que le catalogue n'est pas là, même sous un filtre qui ne trouve rien.
    m->definirFiltre(u"zzz"_qs);
    // No value means still loading, whereas an empty list means loaded with nothing found; the two
    // must not be confused.
    EXPECT_FALSE(m->sections().has_value());
    ASSERT_TRUE(Tests::attendreQue([&] { return m->sections().has_value(); }));
    EXPECT_TRUE(m->sections()->isEmpty());

    // Changing tab discards the "zzz" filter and, back on the emoji tab, arms a new focus delay.
    m->choisirOnglet(SelecteurIconeNoteModele::Onglet::emoji);
    EXPECT_TRUE(m->filtre().isEmpty());
    horloge.avancer(SelecteurIconeNoteModele::focusMs);
    EXPECT_EQ(focus, 2);
    // Un onglet quitté avant l'échéance ne donne pas le focus.
    m->choisirOnglet(SelecteurIconeNoteModele::Onglet::quorel);
    m->choisirOnglet(SelecteurIconeNoteModele::Onglet::emoji);
    m->choisirOnglet(SelecteurIconeNoteModele::Onglet::quorel);
    // The last switch left the emoji tab, so the delays armed earlier must both be void and the
    // count stays at 2.
    horloge.avancer(SelecteurIconeNoteModele::focusMs);
    EXPECT_EQ(focus, 2);
    // Browsing tabs and filtering report no choice.
    EXPECT_TRUE(changes.isEmpty());
}

TEST_F(Selecteur, sectionsOuFiltre) {
    charger();
    auto m = ouvrir(u"quorel:tasse"_qs);
    struct Cas {
        const char* nom;
        QString filtre;
        // A section without a title holds filter results, which are shown as one flat list.
        QList<std::pair<std::optional<QString>, QStringList>> attendu;
    };
    // With a filter the categories are ignored: "fusee" is found although its category is missing
    // from the list and keeps it out of the sectioned view. Blanks around the filter are trimmed,
    // and blanks alone count as no filter.
    const Cas cas[] = {
        // Une icône hors des catégories ne paraît pas ; une catégorie sans icône garde son titre.
        {"sans filtre", u""_qs, {{u"Boissons"_qs, {u"tasse"_qs, u"the"_qs}}, {u"Vide"_qs, {}}}},
        {"des blancs seuls", u" \t "_qs, {{u"Boissons"_qs, {u"tasse"_qs, u"the"_qs}}, {u"Vide"_qs, {}}}},
        {"un mot entouré de blancs", u" fusee "_qs, {{std::nullopt, {u"fusee"_qs}}}},
        {"accents et capitales repliés", u"THE"_qs, {{std::nullopt, {u"the"_qs}}}},
        {"rien", u"licorne"_qs, {}},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        // The same model serves all the cases, so a filter must fully replace the one before.
        m->definirFiltre(c.filtre);
        const auto s = m->sections();
        ASSERT_TRUE(s.has_value());
        QList<std::pair<std::optional<QString>, QStringList>> vu;
        for (const auto& section : *s)
            vu << std::pair{section.titre, cles(section)};
        EXPECT_EQ(vu, c.attendu);
    }
}

TEST_F(Selecteur, leChampDUnEmojiEtLesChoix) {
    const QString fusee = u"\U0001F680"_qs, note = u"\U0001F4DD"_qs;
    struct Cas {
        const char* nom;
        QString avant;
        QString tape;
        QString reste;
        QList<std::optional<QString>> changes;
    };
    // When new text is appended to the old, the field keeps the new part: "a" then "ab" leaves
    // "b". A letter is no emoji, so nothing is reported. With blanks around an emoji the field
    // keeps them, but the reported value is the bare emoji.
    const Cas cas[] = {
        {"collé après l'émoji de la note", note, note + fusee, fusee, {fusee}},
        {"une lettre dans un champ vide", u""_qs, u"a"_qs, u"a"_qs, {}},
        {"une seconde lettre", u"a"_qs, u"ab"_qs, u"b"_qs, {}},
        {"blancs autour d'un émoji", u""_qs, u" "_qs + fusee + u" "_qs, u" "_qs + fusee + u" "_qs, {fusee}},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        // The record is shared by the models of the loop and must restart empty for each case.
        changes.clear();
        fermetures = 0;
        auto m = ouvrir(c.avant.isEmpty() ? std::nullopt : std::optional(c.avant));
        m->definirTexte(c.tape);
        EXPECT_EQ(m->texte(), c.reste);
        EXPECT_EQ(changes, c.changes);
        // A reported choice also asks for one closing; text that is not an emoji leaves the
        // chooser open.
        EXPECT_EQ(fermetures, int(c.changes.size()));
    }

    // Les fréquents partent tels quels, sélecteur U+FE0F compris ; « Supprimer » rend l'absence.
    changes.clear();
    auto m = ouvrir(u"\u26A0\uFE0F"_qs);
    // Checked fatally because the lines below index the list.
    ASSERT_EQ(SelecteurIconeNoteModele::frequents().size(), 12);
    // This entry equals the current icon and is still reported: choosing the same icon again is
    // not filtered out.
    m->choisir(SelecteurIconeNoteModele::frequents()[4]);
    m->supprimer();
    EXPECT_EQ(changes, (QList<std::optional<QString>>{u"\u26A0\uFE0F"_qs, std::nullopt}));
    EXPECT_EQ(SelecteurIconeNoteModele::frequents()[5], u"\U0001F5D3\uFE0F"_qs);
}
