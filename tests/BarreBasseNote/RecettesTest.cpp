// La recette proposée : son titre raccourci, les éléments de son menu, le
// choix et la copie contre la doublure du service, la pastille de l'assistant.
#include "Core/API/API.h"
#include "Core/Apparence/Toasts.h"
#include "Core/Notifications.h"
#include "Plateforme/Horloge.h"
#include "ServeurLocal/ServeurLocal.h"
#include "UI/BarreBasseNote/Recettes.h"
#include "UI/Composants/BoutonFeuille.h"
#include "UI/Composants/CadreDeFeuille.h"
#include "UI/Composants/Cartes.h"
#include "UI/Composants/Champs.h"
#include "UI/Composants/Texte.h"
#include "UI/Theme.h"
#include "tests/UI/Rendus.h"
#include "tests/commun/Attendre.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGraphicsOpacityEffect>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

using namespace BarreBasseNote;

namespace {

// The origin is "bibliotheque" unless the test changes it afterwards; ecrit, copiable and
// modifiable keep their defaults.
RecetteVue recetteDeBibliotheque(const char* id, const char* libelle) {
    RecetteVue r;
    r.id = QString::fromUtf8(id);
    r.libelle = QString::fromUtf8(libelle);
    r.origine = u"bibliotheque"_qs;
    return r;
}

// Two candidates for the moment "apres". The second is a copy of the first, which gives it the
// subtitle "Votre version". The situation must match the keys of choix and titresDuChoix for the
// menu to list them.
ChoixDeLaPilule choix() {
    ChoixDeLaPilule c;
    c.noteId = u"n1"_qs;
    c.situation = u"apres"_qs;
    RecetteVue a = recetteDeBibliotheque("r1", "Compte rendu");
    RecetteVue b = recetteDeBibliotheque("perso:r2", "Compte rendu court");
    b.copieDe = u"r1"_qs;
    c.vue.choix = {{u"apres"_qs, {a, b}}};
    c.vue.titresDuChoix = {{u"apres"_qs, u"Après la réunion"_qs}};
    c.vue.explication = u"La recette proposée selon le moment."_qs;
    return c;
}

// Writes the menu as text, one string per row, with "(inactif)" after the rows that cannot be
// chosen.
QStringList lignesDuMenu(const ElementsMenu& e) {
    QStringList r;
    for (const auto& x : e) {
        if (x.genre == ElementMenu::Genre::separateur)
            r << u"---"_qs;
        else if (x.genre == ElementMenu::Genre::groupe)
            r << u"# "_qs + x.titre;
        else if (x.genre == ElementMenu::Genre::aide)
            r << u"? "_qs + x.titre;
        else
            r << (x.coche ? u"[x] "_qs : u"[ ] "_qs) + x.titre + (x.sousTitre ? u" / "_qs + *x.sousTitre : QString()) +
                     (x.actif ? QString() : u" (inactif)"_qs);
    }
    return r;
}

// Gives the tests a real API client on a local server. Replies are scripted by method and path
// before the call, and sur() then reads back what was sent to a path.
class RecettesTest : public ::testing::Test {
protected:
    void SetUp() override {
        serveur.demarrer();
        api = std::make_unique<API>(QUrl(QString::fromStdString(serveur.base())));
        Toasts::partage().fermer();
    }
    void TearDown() override {
        // The client goes before the server it talks to.
        api.reset();
        serveur.arreter();
    }
    std::vector<RequeteRecue> sur(const std::string& chemin) const {
        std::vector<RequeteRecue> r;
        for (const auto& q : serveur.requetes())
            if (q.chemin == chemin)
                r.push_back(q);
        return r;
    }
    ServeurLocal serveur;
    std::unique_ptr<API> api;
};

const std::string cheminRapide = "/api/assistant/recettes/rapide";
const std::string cheminCopie = "/api/assistant/recettes/copie";

}  // namespace

TEST(Recettes, LeTitreSeRaccourciAuDelaDeTrenteDeux) {
    // 32 characters is the longest title kept whole. At 33, the result is 31 characters plus the
    // ellipsis, so again 32 in all.
    const QString t32(32, u'a'), t33(33, u'b');
    EXPECT_EQ(titreCourt(t32), t32);
    EXPECT_EQ(titreCourt(t33), QString(31, u'b') + u'\u2026');
    PiluleRecette p(recetteDeBibliotheque("r", "Une recette au titre vraiment beaucoup trop long"), true, {});
    EXPECT_EQ(p.text(), u"Une recette au titre vraiment b\u2026"_qs);
    // The visible text is cut but the accessible name keeps the full title, so a screen reader can
    // say it whole.
    EXPECT_EQ(p.accessibleName(), u"Lancer la recette Une recette au titre vraiment beaucoup trop long"_qs);
    RecetteVue note = recetteDeBibliotheque("note:abc:n9", "x");
    note.origine = u"note"_qs;
    EXPECT_EQ(noteDe(note), u"n9"_qs);
    // The same id as above, but with the library origin: the origin decides, not the look of the
    // id.
    EXPECT_FALSE(noteDe(recetteDeBibliotheque("note:abc:n9", "x")));
}

// La note derrière une recette : le dernier morceau non vide de son id, pour
// une recette rangée comme note seulement ; sans morceau, aucune note (jamais
// une note d'id vide à ouvrir).
TEST(Recettes, LaNoteDUneRecetteEstLeDernierMorceauNonVideDeSonId) {
    // One row of the table: a label for the failure message, the origin and id given to noteDe,
    // and the note expected, or nullopt when there must be none.
    struct Cas {
        const char* nom;
        const char* origine;
        const char* id;
        std::optional<QString> attendu;
    };
    const Cas cas[] = {
        {"un préfixe, un deux-points, la note", "note", "note:n9", u"n9"_qs},
        {"plusieurs préfixes", "note", "note:abc:n9", u"n9"_qs},
        {"sans deux-points, l'id entier", "note", "n9", u"n9"_qs},
        {"un deux-points final", "note", "note:n9:", u"n9"_qs},
        {"des deux-points répétés", "note", "note::n9", u"n9"_qs},
        {"un id vide", "note", "", std::nullopt},
        {"un deux-points seul", "note", ":", std::nullopt},
        {"des deux-points seuls", "note", ":::", std::nullopt},
        {"une recette de la bibliothèque", "bibliotheque", "note:n9", std::nullopt},
        {"une origine en capitales", "Note", "note:n9", std::nullopt},
        {"sans origine", "", "note:n9", std::nullopt},
    };
    for (const auto& c : cas) {
        // The expectation below is the same line for each case; the trace adds the name of the one
        // that failed.
        SCOPED_TRACE(c.nom);
        RecetteVue r = recetteDeBibliotheque(c.id, "x");
        r.origine = QString::fromUtf8(c.origine);
        EXPECT_EQ(noteDe(r), c.attendu);
    }
}

TEST_F(RecettesTest, LesElementsDuMenu) {
    // "r1" is neither copiable nor modifiable here, so the edit row is present but inactive, with
    // its reason as subtitle.
    RecetteVue courante = recetteDeBibliotheque("r1", "Compte rendu");
    MenuDeLaPilule m(*api, choix(), courante, true, {});
    EXPECT_EQ(lignesDuMenu(m.elements()),
              (QStringList{u"? La recette proposée selon le moment."_qs, u"---"_qs, u"# Après la réunion"_qs,
                           u"[x] Compte rendu"_qs, u"[ ] Compte rendu court / Votre version"_qs, u"---"_qs,
                           u"[ ] Modifier cette recette / Recette de Quorel, en lecture seule (inactif)"_qs,
                           u"[ ] Toutes les recettes"_qs}));
    // Un choix retenu : le retour au choix par défaut ; sans candidates, ni séparateur ni titre.
    ChoixDeLaPilule c = choix();
    // Once a choice is recorded for the current moment, the menu gains a row to go back to the
    // default.
    c.vue.choisies = {{u"apres"_qs, u"perso:r2"_qs}};
    // The reason given on the inactive edit row depends on the origin: "portail" points to the
    // portal instead of saying read-only.
    courante.origine = u"portail"_qs;
    MenuDeLaPilule avecChoix(*api, c, courante, true, {});
    EXPECT_TRUE(lignesDuMenu(avecChoix.elements()).contains(u"[ ] Choix par défaut"_qs));
    EXPECT_TRUE(lignesDuMenu(avecChoix.elements())
                    .contains(u"[ ] Modifier cette recette / Modifiable depuis le portail (inactif)"_qs));
    // Nothing is listed under "avant", and the choice recorded for "apres" does not count for it.
    // With the explanation cleared as well, two rows remain and no stray separator.
    c.situation = u"avant"_qs;
    c.vue.explication.clear();
    // A copiable recipe can be edited through a copy, so the row becomes active and loses its
    // subtitle.
    courante.copiable = true;
    MenuDeLaPilule sansCandidate(*api, c, courante, true, {});
    EXPECT_EQ(lignesDuMenu(sansCandidate.elements()),
              (QStringList{u"[ ] Modifier cette recette"_qs, u"[ ] Toutes les recettes"_qs}));
}

TEST_F(RecettesTest, ChoisirEnvoieLeMomentEtLaRecetteSaufSiDejaRetenue) {
    ChoixDeLaPilule c = choix();
    c.vue.choisies = {{u"apres"_qs, u"r1"_qs}};
    MenuDeLaPilule m(*api, c, recetteDeBibliotheque("r1", "Compte rendu"), true, {});
    serveur.scripter("PUT", cheminRapide, {200, R"({"sections":[]})"});
    // "r1" is already the recorded choice: no request goes out, and the reply scripted above stays
    // available for the next call.
    Tests::attendre(m.choisir(u"r1"_qs));
    EXPECT_TRUE(sur(cheminRapide).empty());
    Tests::attendre(m.choisir(u"perso:r2"_qs));
    serveur.scripter("PUT", cheminRapide, {200, R"({"sections":[]})"});
    // No value means back to the default, sent as an explicit null for "recette" rather than by
    // leaving the field out.
    Tests::attendre(m.choisir(std::nullopt));
    const auto q = sur(cheminRapide);
    ASSERT_EQ(q.size(), 2u);
    // Parsed before comparing, so that key order and spacing in the body do not matter.
    EXPECT_EQ(nlohmann::json::parse(q[0].corps), nlohmann::json::parse(R"({"moment":"apres","recette":"perso:r2"})"));
    EXPECT_EQ(nlohmann::json::parse(q[1].corps), nlohmann::json::parse(R"({"moment":"apres","recette":null})"));
    EXPECT_NE(q[0].requete.find("ancre=note"), std::string::npos);
    // Un refus : un message d'erreur avec le texte du service.
    serveur.scripter("PUT", cheminRapide, {500, R"({"message":"Choix impossible."})"});
    Tests::attendre(m.choisir(u"perso:r2"_qs));
    ASSERT_TRUE(Toasts::partage().courant());
    EXPECT_EQ(Toasts::partage().courant()->texte, u"Choix impossible."_qs);
}

TEST_F(RecettesTest, ModifierCopieLaRecetteEtOuvreLaCopie) {
    RecetteVue r = recetteDeBibliotheque("r1", "Compte rendu");
    // Makes modifier() go through a copy: POST the recipe id, then open the note whose id comes
    // back.
    r.copiable = true;
    MenuDeLaPilule m(*api, choix(), r, true, {});
    QStringList ouvertes;
    m.ouvrirNote = [&](const QString& id) { ouvertes << id; };
    QStringList postees;
    QObject temoin;
    // Both notifications add to the same list, so the check below also fixes their order: recipes
    // first, then notes. The name is captured by value because it changes with each pass.
    for (const char* nom : {"quorel.recettesChangees", "quorel.rafraichirNotes"})
        CentreNotifications::defaut().observer(QString::fromUtf8(nom), &temoin, [&postees, nom](const QVariantMap&) {
            postees << QString::fromUtf8(nom);
        });
    serveur.scripter("POST", cheminCopie, {200, R"({"id":"copie-1"})"});
    EXPECT_TRUE(Tests::attendre(m.modifier()));
    EXPECT_EQ(ouvertes, (QStringList{u"copie-1"_qs}));
    EXPECT_EQ(postees, (QStringList{u"quorel.recettesChangees"_qs, u"quorel.rafraichirNotes"_qs}));
    EXPECT_EQ(nlohmann::json::parse(sur(cheminCopie).at(0).corps), nlohmann::json::parse(R"({"recette":"r1"})"));
    // Modifiable mais ni rangée en note ni copiable : rien.
    RecetteVue seule = recetteDeBibliotheque("r3", "Seule");
    // The modifiable flag alone is not enough: modifier() needs either a note behind the recipe or
    // the right to copy it. It returns false, and the count of copy requests stays at 1.
    seule.modifiable = true;
    MenuDeLaPilule rien(*api, choix(), seule, true, {});
    EXPECT_FALSE(Tests::attendre(rien.modifier()));
    EXPECT_EQ(sur(cheminCopie).size(), 1u);
}

TEST_F(RecettesTest, LaPastilleDeLAssistant) {
    // Keeps the optional as received: no value means the assistant was opened without a recipe, an
    // id means that recipe was launched.
    QList<std::optional<QString>> ouvertures;
    const auto ouvrir = [&](std::optional<QString> id) { ouvertures << id; };
    RecetteVue ecrit = recetteDeBibliotheque("r1", "Remplir la note");
    // A recipe that writes in the note, in a badge created with false as its third argument: the
    // pill is shown but disabled, and its tooltip says why. The menu stays, so another recipe can
    // still be picked.
    ecrit.ecrit = true;
    PastilleAssistant p(ecrit, false, false, ouvrir, choix(), api.get());
    ASSERT_TRUE(p.pilule());
    EXPECT_FALSE(p.pilule()->isEnabled());
    EXPECT_EQ(p.pilule()->toolTip(), kRecetteEnLectureSeule);
    EXPECT_TRUE(p.menu());
    // A click on the background, outside the pill, opens the assistant without any recipe.
    p.fond()->click();
    EXPECT_EQ(ouvertures, (QList<std::optional<QString>>{std::nullopt}));
    for (Aspect a : {Aspect::clair, Aspect::sombre}) {
        Rendus::Feuille f(a);
        p.setParent(&f);
        p.move(16, 16);
        p.resize(520, p.height());
        f.resize(552, p.height() + 32);
        Rendus::ecrire(&f, u"dock-assistant-"_qs + Rendus::nomAspect(a));
        // The badge lives on the stack: it must leave the sheet before the sheet is destroyed, or
        // it would be deleted as its child.
        p.setParent(nullptr);
    }
    // Étroite : aucune recette ; élargie sans proposition : la dernière, sans menu.
    p.definir(std::nullopt, true);
    EXPECT_FALSE(p.pilule());
    p.definir(std::nullopt, false);
    ASSERT_TRUE(p.pilule());
    // definir() was given no recipe, yet the pill comes back with "r1": the badge remembers the
    // last one it showed.
    EXPECT_EQ(p.pilule()->recette().id, u"r1"_qs);
    EXPECT_FALSE(p.menu());
    // Sans choix : la pilule sans son menu ; elle lance sa recette.
    PastilleAssistant sansChoix(recetteDeBibliotheque("r2", "Synthèse"), false, true, ouvrir, std::nullopt, api.get());
    EXPECT_FALSE(sansChoix.menu());
    sansChoix.pilule()->click();
    EXPECT_EQ(ouvertures.last(), u"r2"_qs);
}

// La recette paraît et s'efface en 0,22 s (courbe qui ralentit), la marge du
// libellé glisse de 16 à 6 ; en mouvement réduit, d'un coup.
TEST_F(RecettesTest, LaRecetteParaitEtSEffaceEnFondu) {
    // With a virtual clock, time moves only through avancer(), so the values in the middle of the
    // fade do not depend on the speed of the machine.
    Plateforme::HorlogeVirtuelle horloge;
    Plateforme::Horloge::installer(&horloge);
    // Reduced motion is a global setting: it is kept here and put back at the end for the tests
    // that follow.
    const bool reduit = Theme::mouvementReduit();
    Theme::definirMouvementReduit(false);
    {
        PastilleAssistant p(std::nullopt, false, true, {}, choix(), api.get());
        EXPECT_FALSE(p.pilule());
        EXPECT_EQ(p.margeDuLibelle(), 16);
        p.definir(recetteDeBibliotheque("r1", "Synthèse"), false);
        ASSERT_TRUE(p.pilule());
        // The pill exists at once but starts fully transparent; nothing moves until the clock
        // does.
        EXPECT_EQ(p.opacite(), 0);
        // 112 ms is just over half of the 220. A linear fade would be at about 0.51 with a margin
        // near 10.9; the curve slows down at the end, so it is already further along. The bounds,
        // 0.5 and 11, are the halfway values.
        horloge.avancer(112);
        EXPECT_GT(p.opacite(), 0.5);
        EXPECT_LT(p.opacite(), 1);
        EXPECT_GT(p.margeDuLibelle(), 6);
        EXPECT_LT(p.margeDuLibelle(), 11);
        // 112 + 120 = 232 ms, past the end of the fade, so exact values can be compared.
        horloge.avancer(120);
        EXPECT_EQ(p.opacite(), 1);
        EXPECT_EQ(p.margeDuLibelle(), 6);
        EXPECT_EQ(p.fond()->rangee()->contentsMargins().right(), 6);
        EXPECT_FALSE(p.pilule()->parentWidget()->graphicsEffect());  // opaque : sans effet
        // Retirée : la dernière reste posée, sans menu, et s'efface ; la marge reste.
        p.definir(std::nullopt, false);
        // The pill has to outlive its recipe for the time of the fade, otherwise there would be
        // nothing left to fade out. Its menu goes at once.
        ASSERT_TRUE(p.pilule());
        EXPECT_FALSE(p.menu());
        EXPECT_EQ(p.opacite(), 1);
        horloge.avancer(240);
        EXPECT_EQ(p.opacite(), 0);
        EXPECT_EQ(p.margeDuLibelle(), 6);
        auto* effet = qobject_cast<QGraphicsOpacityEffect*>(p.pilule()->parentWidget()->graphicsEffect());
        ASSERT_TRUE(effet);
        // At rest and fully opaque the pill carries no effect; at 0 the effect must stay, since it
        // is what keeps the pill invisible.
        EXPECT_EQ(effet->opacity(), 0);
        // Étroite puis large, sans autre recette : pas de fondu.
        p.definir(std::nullopt, true);
        // Narrow, the badge shows no recipe, and the label takes back its wide margin without any
        // animation.
        EXPECT_EQ(p.margeDuLibelle(), 16);
        p.definir(std::nullopt, false);
        EXPECT_FALSE(p.enMouvement());
        EXPECT_EQ(p.opacite(), 0);
        EXPECT_EQ(p.margeDuLibelle(), 6);
        // Mouvement réduit : une nouvelle recette paraît d'un coup.
        Theme::definirMouvementReduit(true);
        p.definir(recetteDeBibliotheque("r2", "Compte rendu"), false);
        // No clock advance here: under reduced motion the final opacity must be in place as soon
        // as definir() returns.
        EXPECT_FALSE(p.enMouvement());
        EXPECT_EQ(p.opacite(), 1);
    }
    Theme::definirMouvementReduit(reduit);
    // The virtual clock is a local variable, so it must be uninstalled before the function ends.
    Plateforme::Horloge::installer(nullptr);
}

// La feuille de toutes les recettes : la grisée dit sa raison, un lancement
// ferme la feuille puis lance ; « Créer une recette » crée une note marquée
// recette, une seule fois à la fois, et l'ouvre après avoir fermé la feuille.
TEST_F(RecettesTest, LaFeuilleDeToutesLesRecettes) {
    RecetteVue ecrit = recetteDeBibliotheque("r9", "Remplir la note");
    ecrit.ecrit = true;
    ChoixDeLaPilule c = choix();
    // Two recipes in the section, matching those that the scripted reply below returns: the sheet
    // is complete when it has as many rows as this view.
    c.vue.sections = {{u"bibliotheque"_qs, u"Bibliothèque"_qs, {recetteDeBibliotheque("r1", "Compte rendu"), ecrit}}};
    QStringList lancees, ouvertes;
    MenuDeLaPilule m(*api, c, recetteDeBibliotheque("r1", "Compte rendu"), false,
                     [&](const QString& id) { lancees << id; });
    m.ouvrirNote = [&](const QString& id) { ouvertes << id; };
    // Chaque feuille lit les recettes de la note.
    const auto servir = [&] {
        serveur.scripter("GET", "/api/assistant/recettes",
                         {200, R"({"sections":[{"cle":"bibliotheque","titre":"Bibliothèque","recettes":[
                             {"id":"r1","libelle":"Compte rendu","origine":"bibliotheque",
                              "description":"Décisions, actions, prochaines étapes."},
                             {"id":"r9","libelle":"Remplir la note","origine":"bibliotheque","ecrit":true}]}],
                           "choix":{"apres":[{"id":"r1","libelle":"Compte rendu"}]},"choisies":{"apres":"r1"},
                           "titresDuChoix":{"apres":"Après la réunion"}})"});
    };
    servir();
    Rendus::Feuille hote(Aspect::clair);
    hote.resize(900, 800);
    hote.show();
    // La feuille du programme : moyenne, poignée et en-tête, le pied sous un filet.
    QPointer<FeuilleModale> w = m.toutesLesRecettes(&hote);
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->parentWidget(), &hote);
    EXPECT_EQ(w->surface().width(), Feuilles::largeur(TailleDeFeuille::moyenne));
    EXPECT_GE(w->surface().height(), FeuilleToutesLesRecettes::kHauteurMin);
    auto* feuille = qobject_cast<FeuilleToutesLesRecettes*>(w->contenu());
    ASSERT_TRUE(feuille);
    EXPECT_TRUE(feuille->findChild<PoigneeDeFeuille*>());
    EXPECT_EQ(feuille->entete()->titre()->text(), u"Toutes les recettes"_qs);
    ASSERT_TRUE(feuille->entete()->sousTitre());
    EXPECT_EQ(feuille->entete()->sousTitre()->text(), u"Des consignes prêtes à l'emploi, lancées sur cette note."_qs);
    EXPECT_FALSE(feuille->entete()->boutonRetour());
    auto* filet = feuille->pied()->findChild<Separateur*>();
    ASSERT_TRUE(filet);
    EXPECT_EQ(filet->y(), 0);
    EXPECT_EQ(filet->width(), feuille->pied()->width());
    // The line sits at the very top of the footer over its full width, and the button must start
    // below it.
    EXPECT_GT(feuille->boutonCreer()->mapTo(feuille->pied(), QPoint()).y(), filet->height());
    // The rows come from the service, so they are not there as soon as the sheet opens.
    ASSERT_TRUE(Tests::attendreQue([&] { return feuille->rangees().size() == c.vue.toutes().size(); }));
    // The anchor is "note:" followed by the note id, with the colon percent-encoded in the query
    // string.
    EXPECT_EQ(sur("/api/assistant/recettes").at(0).requete, "ancre=note%3An1");
    LigneDeRecette* grisee = nullptr;
    for (LigneDeRecette* r : feuille->rangees())
        if (r->recette().id == u"r9")
            grisee = r;
    ASSERT_TRUE(grisee);
    EXPECT_FALSE(grisee->isEnabled());
    EXPECT_EQ(grisee->toolTip(), kRecetteEnLectureSeule);
    for (Aspect a : {Aspect::clair, Aspect::sombre}) {
        Theme::imposerAspect(feuille, a);
        Rendus::ecrire(feuille, u"feuille-toutes-les-recettes-"_qs + Rendus::nomAspect(a));
    }

    // Créer : un second clic pendant la création ne fait rien.
    serveur.scripter("POST", "/api/assistant/notes", {200, R"({"id":"n_9"})"});
    serveur.scripter(
        "PATCH", "/api/assistant/notes/n_9",
        {200, R"({"id":"n_9","title":"Nouvelle recette","text":"","type":"note","updatedAt":"2026-01-01T00:00:00Z"})"});
    feuille->boutonCreer()->click();
    // The flag must be set before click() returns; it is what makes the second click below do
    // nothing.
    EXPECT_TRUE(feuille->creationEnCours());
    feuille->boutonCreer()->click();
    const bool ouverte = Tests::attendreQue([&] { return !ouvertes.isEmpty(); });
    ASSERT_TRUE(ouverte);
    // One POST for two clicks. It is counted once the note is open, when a second request would
    // have had time to arrive.
    EXPECT_EQ(sur("/api/assistant/notes").size(), 1u);
    const auto cree = nlohmann::json::parse(sur("/api/assistant/notes").at(0).corps);
    EXPECT_EQ(cree, nlohmann::json::parse(R"({"title":"Nouvelle recette","text":""})"));
    EXPECT_EQ(ouvertes, (QStringList{u"n_9"_qs}));
    const std::string id = "n_9";
    ASSERT_EQ(sur("/api/assistant/notes/" + id).size(), 1u);
    // The recipe mark travels in the PATCH; the POST body checked above holds just a title and a
    // text.
    EXPECT_EQ(nlohmann::json::parse(sur("/api/assistant/notes/" + id).at(0).corps)["recette"], true);
    EXPECT_TRUE(!w || !w->isVisible());

    // Un lancement ferme la feuille puis lance la recette.
    servir();
    QPointer<FeuilleModale> w2 = m.toutesLesRecettes(&hote);
    ASSERT_TRUE(w2);
    auto* autre = qobject_cast<FeuilleToutesLesRecettes*>(w2->contenu());
    ASSERT_TRUE(autre);
    ASSERT_TRUE(Tests::attendreQue([&] { return !autre->rangees().isEmpty(); }));
    autre->rangees().at(0)->click();
    // No wait here: the sheet is closed and the recipe launched by the time click() returns.
    EXPECT_TRUE(!w2 || !w2->isVisible());
    EXPECT_EQ(lancees, (QStringList{u"r1"_qs}));

    // Le menu refait pendant que la feuille est ouverte (la recette proposée a
    // changé) : la recette choisie se lance encore.
    servir();
    // Allocated by hand so that it can be destroyed while its sheet is still open.
    auto* menu = new MenuDeLaPilule(*api, c, recetteDeBibliotheque("r1", "Compte rendu"), false,
                                    [&](const QString& id) { lancees << id; });
    QPointer<FeuilleModale> w4 = menu->toutesLesRecettes(&hote);
    ASSERT_TRUE(w4);
    auto* quatrieme = qobject_cast<FeuilleToutesLesRecettes*>(w4->contenu());
    ASSERT_TRUE(quatrieme);
    ASSERT_TRUE(Tests::attendreQue([&] { return !quatrieme->rangees().isEmpty(); }));
    // From here on the sheet must stand alone: if it still reached the launch callback through the
    // menu, the next click would use a destroyed object.
    delete menu;
    quatrieme->rangees().at(0)->click();
    EXPECT_TRUE(!w4 || !w4->isVisible());
    EXPECT_EQ(lancees, (QStringList{u"r1"_qs, u"r1"_qs}));

    // Un échec de création se dit et laisse la feuille ouverte, le bouton de nouveau actif.
    serveur.scripter("POST", "/api/assistant/notes", {500, R"({"error":"Service indisponible."})"});
    servir();
    QPointer<FeuilleModale> w3 = m.toutesLesRecettes(&hote);
    ASSERT_TRUE(w3);
    auto* troisieme = qobject_cast<FeuilleToutesLesRecettes*>(w3->contenu());
    ASSERT_TRUE(troisieme);
    // Clears the shared toast, so that the one found below can only come from this failed
    // creation.
    Toasts::partage().fermer();
    troisieme->boutonCreer()->click();
    // Nothing opens on a failure, so the wait is on the end of the creation and not on the list of
    // opened notes.
    ASSERT_TRUE(Tests::attendreQue([&] { return !troisieme->creationEnCours(); }));
    EXPECT_TRUE(troisieme->isVisible());
    ASSERT_TRUE(Toasts::partage().courant());
    // The one entry is "n_9" from the successful creation earlier; the failure opened nothing.
    EXPECT_EQ(ouvertes.size(), 1);
    // Échap, dans le champ de recherche, ferme la feuille sans rien lancer.
    QKeyEvent echap(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // The key goes straight to the inner text field, where the focus would be while typing: the
    // field must not keep Escape to itself.
    QApplication::sendEvent(troisieme->liste()->recherche()->saisie(), &echap);
    QApplication::processEvents();
    EXPECT_TRUE(!w3 || !w3->isVisible());
    // Still the two launches from before: closing with Escape starts no recipe.
    EXPECT_EQ(lancees, (QStringList{u"r1"_qs, u"r1"_qs}));
    QApplication::processEvents();
}
