// Le pont de la page de l'éditeur sur la doublure de la vue web : la
// politique des navigations (cadre principal ou secondaire, même origine ou
// dehors, liens, nouvelles fenêtres, choix de fichiers), les commentaires,
// les fichiers et sous-pages posés en partie, la présentation et la hauteur,
// la recherche, l'aller au titre et son surlignage, le rang du titre en vue,
// la bande en vue et les messages "menu" et "montrer".

#include "Plateforme/Bureau/OuvreurDeLiens.h"
#include "Plateforme/Horloge.h"
#include "UI/Editeur/CoordinateurEditeurWeb.h"
#include "tests/UIEditeur/BancEditeurWeb.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

using Plateforme::DemandeDeNavigation;

using BancEditeurWeb::baseDEssai;
using BancEditeurWeb::OuvreurQuiNote;

namespace {

// Note tout ce qu'on lui confie, sans filtrer : on voit ce que le pont laisse sortir.
const QString origineDuPont = QStringLiteral("http://127.0.0.1:8123");

// The fixture runs the bridge against an in-memory view: scripts sent to the page pile up in
// vue.scripts, and the page's messages are played back through jouer. A test changes entrees,
// calls pont.poser(entrees) again and looks at what was added to the list, so the number of
// scripts counts as much as their content.
class PontTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The clock and the opener are installed as pointers to members of this fixture; TearDown
        // has to withdraw them before those members are destroyed.
        Plateforme::Horloge::installer(&horloge);
        Plateforme::OuvreurDeLiens::installer(&ouvreur);
        entrees.base = baseDEssai;
        entrees.texte = u"Bonjour"_qs;
        entrees.noteOuverte = u"n1"_qs;
    }
    void TearDown() override {
        // The selector is static and leChoixDeFichiers fills it with a lambda that captures its
        // locals by reference. Without this reset, a later test could call into a stack frame that
        // no longer exists.
        CoordinateurEditeurWeb::selecteurDeFichiers = {};
        Plateforme::OuvreurDeLiens::installer(nullptr);
        Plateforme::Horloge::installer(nullptr);
    }
    // La page chargée et prête, la note posée.
    void preparer() {
        // Inputs first, then the end of the load, then the page's "pret" message. Tests that
        // measure a later change note vue.scripts.size() after this sequence, so the initial pose
        // is not counted.
        pont.poser(entrees);
        vue.finir();
        jouer({{u"type"_qs, u"pret"_qs}});
    }
    void jouer(const QJsonObject& o) {
        // Each message goes out as compact JSON with the same origin, so the tests built on this
        // helper cover what a message does, not how one from another origin is handled.
        vue.jouer({QJsonDocument(o).toJson(QJsonDocument::Compact), origineDuPont, true});
    }
    // debut is a size of vue.scripts noted earlier; if nothing has been sent since, the result is
    // an empty list.
    QStringList scriptsDepuis(qsizetype debut) const { return vue.scripts.mid(debut); }
    // Gets back the object passed to a page function. With poser([{"mode":"clair"}][0]), removing
    // the prefix and the "[0])" suffix leaves [{"mode":"clair"}], whose first element is returned.
    // A script of another shape gives an empty object: a check that a key is absent would then
    // pass by itself, so it needs a check on a present value beside it.
    static QJsonObject charge(const QString& script, const QString& debut, const QString& fin) {
        if (!script.startsWith(debut) || !script.endsWith(fin))
            return {};
        const QString json = script.mid(debut.size(), script.size() - debut.size() - fin.size());
        return QJsonDocument::fromJson(json.toUtf8()).array().at(0).toObject();
    }
    static QJsonObject pose(const QString& script) {
        return charge(script, u"window.quorelEditeur?.poser("_qs, u"[0])"_qs);
    }
    // The script has a second "?." after commentaires, so a page that does not define this
    // function ignores the call instead of throwing. The prefix here must match that spelling
    // exactly, or charge returns an empty object.
    static QJsonObject commentaires(const QString& script) {
        return charge(script, u"window.quorelEditeur?.commentaires?.("_qs, u"[0])"_qs);
    }

    Plateforme::HorlogeVirtuelle horloge;
    OuvreurQuiNote ouvreur;
    Plateforme::VueWebEnMemoire vue;
    // Declared after vue because it receives its address; members are destroyed in reverse order,
    // so the bridge goes before the view it points to.
    CoordinateurEditeurWeb pont{&vue};
    // Kept for the whole test and passed in full at each poser: it is the bridge that works out
    // what differs from the previous call.
    EntreesEditeurNoteWeb entrees;
};

}  // namespace

TEST_F(PontTest, lesNavigationsDeLaPage) {
    // The bridge is built with the view alone and learns the page's address from entrees.base, so
    // this call has to come before any navigation that is compared with it.
    pont.poser(entrees);
    const struct {
        const char* nom;
        // After the address come two flags: the request comes from a link, then it concerns the
        // main frame. A link with an address is never followed in the page, even to the same
        // origin; it goes outside for http, https and mailto here, and is dropped for ftp, file
        // and javascript. Without a link, the main frame must keep scheme, host and port, while a
        // secondary frame may load another site.
        DemandeDeNavigation demande;
        // The answer expected from naviguer: true lets the view load the address itself.
        bool suivie;
        const char* dehors;  // nul : rien n'est ouvert
    } cas[] = {
        {"lien vers un autre site",
         {QUrl(u"https://ailleurs.example/a"_qs), true, true},
         false,
         "https://ailleurs.example/a"},
        {"lien de la même origine",
         {QUrl(u"http://127.0.0.1:8123/autre"_qs), true, true},
         false,
         "http://127.0.0.1:8123/autre"},
        {"lien d'un cadre secondaire",
         {QUrl(u"https://ailleurs.example/b"_qs), true, false},
         false,
         "https://ailleurs.example/b"},
        {"lien mailto", {QUrl(u"mailto:zoe@example.org"_qs), true, true}, false, "mailto:zoe@example.org"},
        {"lien ftp", {QUrl(u"ftp://exemple.fr/f"_qs), true, true}, false, nullptr},
        {"lien file", {QUrl(u"file:///etc/passwd"_qs), true, true}, false, nullptr},
        {"lien javascript", {QUrl(u"javascript:alert(1)"_qs), true, true}, false, nullptr},
        {"lien sans adresse", {QUrl(), true, true}, true, nullptr},
        {"autre chemin de la même origine",
         {QUrl(u"http://127.0.0.1:8123/editeur-note?r=1"_qs), false, true},
         true,
         nullptr},
        {"même origine, port dit", {QUrl(u"http://127.0.0.1:8123/"_qs), false, true}, true, nullptr},
        {"autre hôte", {QUrl(u"http://localhost:8123/editeur-note"_qs), false, true}, false, nullptr},
        {"autre port", {QUrl(u"http://127.0.0.1:8124/editeur-note"_qs), false, true}, false, nullptr},
        {"autre schéma", {QUrl(u"https://127.0.0.1:8123/editeur-note"_qs), false, true}, false, nullptr},
        {"données", {QUrl(u"data:text/html,x"_qs), false, true}, false, nullptr},
        {"cadre secondaire d'ailleurs", {QUrl(u"https://video.example/embed"_qs), false, false}, true, nullptr},
        {"sans adresse", {QUrl(), false, true}, true, nullptr},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        // Emptied for each case, since the whole list is compared below: a refused navigation must
        // also leave no trace in the opener.
        ouvreur.ouvertes.clear();
        EXPECT_EQ(vue.naviguer(c.demande), c.suivie);
        EXPECT_EQ(ouvreur.ouvertes, c.dehors ? QList<QUrl>{QUrl(QString::fromUtf8(c.dehors))} : QList<QUrl>());
    }
}

TEST_F(PontTest, lesPortsEffectifsDuSchema) {
    const QUrl page(u"https://quorel.example/editeur-note"_qs);
    // 443 is the default port of https, so writing it out gives the same origin as the page's
    // address, which has no port; 8443 is a different origin.
    EXPECT_TRUE(CoordinateurEditeurWeb::navigationPermise({QUrl(u"https://quorel.example:443/x"_qs)}, page));
    EXPECT_FALSE(CoordinateurEditeurWeb::navigationPermise({QUrl(u"https://quorel.example:8443/x"_qs)}, page));
    // Sans adresse de page, rien n'est retenu.
    EXPECT_TRUE(CoordinateurEditeurWeb::navigationPermise({QUrl(u"https://ailleurs.example/"_qs)}, QUrl()));
}

TEST_F(PontTest, uneNouvelleFenetreSOuvreDehorsJamaisDansLaPage) {
    pont.poser(entrees);
    // Three requests, a single opening: the empty address and the ftp one are dropped, as the
    // comparison with the full list shows.
    vue.ouvrirUneFenetre(QUrl(u"https://ailleurs.example/cible"_qs));
    vue.ouvrirUneFenetre(QUrl());
    vue.ouvrirUneFenetre(QUrl(u"ftp://exemple.fr/f"_qs));
    EXPECT_EQ(ouvreur.ouvertes, QList<QUrl>{QUrl(u"https://ailleurs.example/cible"_qs)});
}

TEST_F(PontTest, leChoixDeFichiers) {
    QList<CoordinateurEditeurWeb::ChoixDeFichiers> choix;
    // Captured by reference by the selector below, so changing this list later changes what the
    // next choice returns.
    QStringList rendus{u"/tmp/a.png"_qs, u"/tmp/b.pdf"_qs};
    CoordinateurEditeurWeb::selecteurDeFichiers = [&](const CoordinateurEditeurWeb::ChoixDeFichiers& c) {
        choix.append(c);
        return rendus;
    };
    EXPECT_EQ(vue.choisirDesFichiers({true, {u"image/png"_qs}}), rendus);
    // Stops the test here if the selector was not called, since the following lines read choix[0].
    ASSERT_EQ(choix.size(), 1);
    EXPECT_TRUE(choix[0].plusieurs);
    EXPECT_TRUE(choix[0].types.contains(u"image/*"_qs));
    EXPECT_TRUE(choix[0].types.contains(u"application/pdf"_qs));
    // Un type qui vaudrait pour tout fichier n'y est pas.
    EXPECT_FALSE(choix[0].types.contains(u"application/octet-stream"_qs));
    EXPECT_FALSE(vue.choisirDesFichiers({false, {}}).isEmpty());
    EXPECT_FALSE(choix[1].plusieurs);
    // Annulé : la page apprend que rien n'est choisi.
    rendus.clear();
    EXPECT_TRUE(vue.choisirDesFichiers({true, {}}).isEmpty());
}

TEST_F(PontTest, debrancheLaPolitiqueNestPlusLaSienne) {
    pont.poser(entrees);
    pont.debrancher();
    // The same request as the first case of lesNavigationsDeLaPage, which got false and an opening
    // outside. Once the bridge is unplugged, the view lets it through and the opener receives
    // nothing.
    EXPECT_TRUE(vue.naviguer({QUrl(u"https://ailleurs.example/a"_qs), true, true}));
    vue.ouvrirUneFenetre(QUrl(u"https://ailleurs.example/b"_qs));
    EXPECT_TRUE(ouvreur.ouvertes.isEmpty());
}

TEST_F(PontTest, lesCommentairesNePartentQueQuandIlsChangent) {
    // The note named here must be the open one for the counters to be sent; the end of the test
    // changes noteOuverte alone to separate the two.
    entrees.commentairesPourLaPage = {u"n1"_qs, {{u"blocaa1"_qs, 2}}, u"blocaa1"_qs, true};
    preparer();
    auto appels = vue.scripts.filter(u"commentaires?.("_qs);
    // The list covers everything since the start of the test, so loading the page and the "pret"
    // message together produce one single comments call.
    ASSERT_EQ(appels.size(), 1);
    const QJsonObject c = commentaires(appels[0]);
    EXPECT_EQ(c.value(u"compteurs"_qs).toObject().value(u"blocaa1"_qs).toInt(), 2);
    EXPECT_EQ(c.value(u"ouvert"_qs).toString(), u"blocaa1"_qs);
    // Compared as a JSON value rather than through toBool, so a missing key or another type fails.
    EXPECT_EQ(c.value(u"peutCommenter"_qs), QJsonValue(true));

    // Rien de changé : ni pose ni commentaires.
    auto debut = vue.scripts.size();
    pont.poser(entrees);
    EXPECT_TRUE(scriptsDepuis(debut).isEmpty());

    // Seuls les compteurs changent : seul l'appel des commentaires part.
    entrees.commentairesPourLaPage.compteurs[u"blocaa1"_qs] = 3;
    // The two emptied optionals do not travel the same way: ouvert is sent as an explicit null,
    // whereas peutCommenter disappears from the object. isNull tells them apart, because a missing
    // key reads as undefined, not null.
    entrees.commentairesPourLaPage.ouvert.reset();
    entrees.commentairesPourLaPage.peutCommenter.reset();
    pont.poser(entrees);
    ASSERT_EQ(scriptsDepuis(debut).size(), 1);
    const QJsonObject c2 = commentaires(vue.scripts.last());
    EXPECT_EQ(c2.value(u"compteurs"_qs).toObject().value(u"blocaa1"_qs).toInt(), 3);
    EXPECT_TRUE(c2.value(u"ouvert"_qs).isNull());
    EXPECT_FALSE(c2.contains(u"peutCommenter"_qs));

    // Une autre note : une pose complète avec le Markdown, puis des
    // commentaires vides pour elle (ceux de n1 ne la suivent pas).
    debut = vue.scripts.size();
    // commentairesPourLaPage still names n1, so its counter of 3 must not reach n2. The right to
    // comment is not held back by that mismatch: the false set on the next line is sent.
    entrees.noteOuverte = u"n2"_qs;
    entrees.commentairesPourLaPage.peutCommenter = false;
    pont.poser(entrees);
    const QStringList apres = scriptsDepuis(debut);
    // The order is checked as well: the pose that brings the new note comes first, then the
    // comments that apply to it.
    ASSERT_EQ(apres.size(), 2);
    EXPECT_TRUE(pose(apres[0]).contains(u"markdown"_qs));
    const QJsonObject c3 = commentaires(apres[1]);
    EXPECT_TRUE(c3.value(u"compteurs"_qs).toObject().isEmpty());
    EXPECT_EQ(c3.value(u"peutCommenter"_qs), QJsonValue(false));
}

TEST_F(PontTest, fichiersEtSousPagesPosesEnPartie) {
    entrees.fichiersPourLaPage = {{u"/api/files/f1"_qs, u"a.pdf"_qs, u"A"_qs, std::nullopt}};
    preparer();
    const QJsonObject complete = pose(vue.scripts.filter(u"poser("_qs).last());
    EXPECT_EQ(complete.value(u"fichiers"_qs).toArray().at(0).toObject().value(u"url"_qs).toString(),
              u"/api/files/f1"_qs);
    // A file without a mention carries the key with null, unlike a sub-page without an icon, whose
    // key is left out further down.
    EXPECT_TRUE(complete.value(u"fichiers"_qs).toArray().at(0).toObject().value(u"mention"_qs).isNull());
    // Without a list of pages, the full pose says null rather than an empty array, and creerPages
    // is still written as false.
    EXPECT_TRUE(complete.value(u"pages"_qs).isNull());
    EXPECT_EQ(complete.value(u"creerPages"_qs), QJsonValue(false));
    EXPECT_EQ(complete.value(u"mode"_qs).toString(), u"clair"_qs);
    EXPECT_TRUE(complete.value(u"layout"_qs).isObject());

    auto debut = vue.scripts.size();
    entrees.fichiersPourLaPage.append({u"/api/files/f2"_qs, u"b.png"_qs, u"B"_qs, u"@b"_qs});
    pont.poser(entrees);
    ASSERT_EQ(scriptsDepuis(debut).size(), 1);
    const QJsonObject f = pose(vue.scripts.last());
    // Only the changed key leaves, but with its whole list: the added file is found at index 1,
    // after the one already sent.
    EXPECT_EQ(f.keys(), QStringList{u"fichiers"_qs});
    EXPECT_EQ(f.value(u"fichiers"_qs).toArray().at(1).toObject().value(u"mention"_qs).toString(), u"@b"_qs);

    debut = vue.scripts.size();
    entrees.pagesPourLaPage =
        QList<PageDeNote>{{u"p1"_qs, u"Sous-page"_qs, std::nullopt}, {u"p2"_qs, u"Avec icône"_qs, u"📄"_qs}};
    entrees.creerPages = true;
    pont.poser(entrees);
    ASSERT_EQ(scriptsDepuis(debut).size(), 1);
    const QJsonObject p = pose(vue.scripts.last());
    // QJsonObject returns its keys sorted, hence creerPages before pages whatever the order of
    // writing. The two changes made together share one pose.
    EXPECT_EQ(p.keys(), (QStringList{u"creerPages"_qs, u"pages"_qs}));
    EXPECT_FALSE(p.value(u"pages"_qs).toArray().at(0).toObject().contains(u"icone"_qs));
    EXPECT_EQ(p.value(u"pages"_qs).toArray().at(1).toObject().value(u"icone"_qs).toString(), u"📄"_qs);
    EXPECT_EQ(p.value(u"creerPages"_qs), QJsonValue(true));

    // Partial poses also update what the bridge compares with: the same inputs given again send
    // nothing.
    debut = vue.scripts.size();
    pont.poser(entrees);
    EXPECT_TRUE(scriptsDepuis(debut).isEmpty());
}

TEST_F(PontTest, presentationEtHauteurRefontLaPoseSansLeMarkdown) {
    preparer();
    const struct {
        const char* nom;
        // The changes add up from one case to the next, since entrees is not reset. "sans hauteur"
        // therefore depends on the case before it, which set a height to remove.
        std::function<void(EntreesEditeurNoteWeb&)> changer;
        std::function<void(const QJsonObject&)> verifier;
    } cas[] = {
        {"invite", [](auto& e) { e.placeholder = u"Écrivez…"_qs; },
         [](const QJsonObject& p) { EXPECT_EQ(p.value(u"placeholder"_qs).toString(), u"Écrivez…"_qs); }},
        // Arrondie à l'entier, les moitiés loin de zéro.
        {"hauteur minimale", [](auto& e) { e.hauteurMin = 300.5; },
         [](const QJsonObject& p) {
             EXPECT_EQ(p.value(u"hote"_qs).toObject().value(u"hauteurMin"_qs).toDouble(), 301);
         }},
        {"sans hauteur", [](auto& e) { e.hauteurMin.reset(); },
         [](const QJsonObject& p) { EXPECT_TRUE(p.value(u"hote"_qs).isNull()); }},
        {"thème", [](auto& e) { e.theme = u"ocean"_qs; },
         [](const QJsonObject& p) { EXPECT_EQ(p.value(u"theme"_qs).toString(), u"ocean"_qs); }},
        {"échelle", [](auto& e) { e.echelle = 1.25; },
         [](const QJsonObject& p) { EXPECT_EQ(p.value(u"echelle"_qs).toDouble(), 1.25); }},
        {"mode du rôle", [](auto& e) { e.modeDuRole = ModeDeNote::commentaire; },
         [](const QJsonObject& p) { EXPECT_EQ(p.value(u"modeDeNote"_qs).toString(), u"commentaire"_qs); }},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        const auto debut = vue.scripts.size();
        c.changer(entrees);
        pont.poser(entrees);
        // Only poses are counted, so another kind of script sent by the same change would not fail
        // the case.
        const QStringList apres = scriptsDepuis(debut).filter(u"poser("_qs);
        ASSERT_EQ(apres.size(), 1);
        const QJsonObject p = pose(apres[0]);
        // An unreadable script would also lack this key; the case's own check, just after,
        // requires a value that is present and so rules that out.
        EXPECT_FALSE(p.contains(u"markdown"_qs));
        c.verifier(p);
    }
    // Une hauteur arrondie à la même valeur ne repose rien.
    entrees.hauteurMin = 300.2;
    pont.poser(entrees);
    // Noted after the pose at 300.2, because going from no height to 300 does send something.
    // 299.6 also rounds to 300, so nothing more may leave.
    const auto debut = vue.scripts.size();
    entrees.hauteurMin = 299.6;
    pont.poser(entrees);
    EXPECT_TRUE(scriptsDepuis(debut).isEmpty());
}

TEST_F(PontTest, laRechercheUneFoisParDemande) {
    preparer();
    const auto recherches = [&] { return vue.scripts.filter(u"chercher(o.requete"_qs); };
    entrees.recherche = DemandeRecherche{u"l'été"_qs, u"suivant"_qs, 1};
    pont.poser(entrees);
    // The second call carries the same number n, 1, and must not restart the search; otherwise
    // each refresh of the inputs would move the page to another result.
    pont.poser(entrees);
    ASSERT_EQ(recherches().size(), 1);
    // The whole text is compared to fix how the request travels: as a JSON object given to a
    // function, so the apostrophe of "l'été" stays inside a double-quoted string and does not cut
    // the script.
    EXPECT_EQ(
        recherches()[0],
        uR"((function(o){window.quorelEditeur?.chercher(o.requete, o.sens);})({"requete":"l'été","sens":"suivant"}))"_qs);
    entrees.recherche->sens = u"precedent"_qs;
    entrees.recherche->n = 2;
    pont.poser(entrees);
    EXPECT_EQ(recherches().size(), 2);
    entrees.recherche.reset();
    // The absence has to go through poser to be seen: it sends nothing, but makes the bridge
    // forget number 2, which can then be used again below.
    pont.poser(entrees);
    EXPECT_EQ(recherches().size(), 2);
    // Le même numéro redemandé après une absence repart.
    entrees.recherche = DemandeRecherche{u"x"_qs, u"meme"_qs, 2};
    pont.poser(entrees);
    EXPECT_EQ(recherches().size(), 3);
}

TEST_F(PontTest, allerAuTitrePuisLeSurlignerTroisDixiemesPlusTard) {
    preparer();
    entrees.allerAuTitre = 2;
    pont.poser(entrees);
    EXPECT_EQ(vue.scripts.filter(u"allerA("_qs), QStringList{u"window.quorelEditeur?.allerA(2)"_qs});
    // The clock is virtual, so the boundary is tested to the millisecond without waiting: nothing
    // at 299, the highlight at 300.
    horloge.avancer(299);
    EXPECT_TRUE(vue.scripts.filter(u"quorel-surlignage-titre"_qs).isEmpty());
    horloge.avancer(1);
    const QStringList surlignage = vue.scripts.filter(u"quorel-surlignage-titre"_qs);
    ASSERT_EQ(surlignage.size(), 1);
    // The heading's rank is passed as the argument of the function in the script, so it must be
    // the one given to allerA.
    EXPECT_TRUE(surlignage[0].endsWith(u"})(2)"_qs));
    EXPECT_TRUE(surlignage[0].contains(u"var(--link, #7c3aed) 14%"_qs));
    // La même demande n'est pas resservie ; remise à rien puis redemandée, elle l'est.
    pont.poser(entrees);
    entrees.allerAuTitre.reset();
    // This pass with no value is what allows the repeat: without it the bridge would see 2
    // followed by 2 and do nothing.
    pont.poser(entrees);
    entrees.allerAuTitre = 2;
    pont.poser(entrees);
    EXPECT_EQ(vue.scripts.filter(u"allerA("_qs).size(), 2);
}

TEST(RangDuTitre, dernierTitreAtteintOuLeDernierEnBas) {
    // Tops of three headings, in the same unit as y. A heading is reached once its top is at most
    // y + 96: at 404 the limit is 500 and the second counts, at 403 it is 499 and the first
    // remains.
    const QVariant hauts = QVariantList{10.0, 500.0, 1200.0};
    const struct {
        const char* nom;
        QVariant hauts;
        double y;
        // Both must be true for the last heading to win. At y = 600 the limit is 696, which gives
        // rank 1; only a page that has scrolled and is at the bottom gives 2, because the heading
        // at 1200 could never reach the top.
        bool defilee, enBas;
        // -1 means no heading: an empty list, a value that is not a list, even with both flags
        // true, or a position still above the first one.
        int rang;
    } cas[] = {
        {"aucun titre", QVariantList{}, 0, false, false, -1},
        {"pas une liste", QVariant(u"x"_qs), 0, true, true, -1},
        {"au-dessus du premier", hauts, -100, false, false, -1},
        {"premier atteint", hauts, 0, false, false, 0},
        {"second à 96 points près", hauts, 404, false, false, 1},
        {"second pas encore", hauts, 403, false, false, 0},
        {"défilée jusqu'en bas", hauts, 600, true, true, 2},
        {"en bas sans défiler", hauts, 600, false, true, 1},
    };
    for (const auto& c : cas)
        EXPECT_EQ(CoordinateurEditeurWeb::rangDuTitre(c.hauts, c.y, c.defilee, c.enBas), c.rang) << c.nom;
}

TEST_F(PontTest, bandeEnVueZoneMenuEtPlageDansLaFormeQuiGrandit) {
    // Une colonne de notes qui défile : un en-tête de 100 points, puis l'éditeur de 2000.
    QScrollArea zone;
    zone.resize(400, 400);
    // Without a frame, the viewport keeps the full 400 points on which the values expected below
    // are based.
    zone.setFrameShape(QFrame::NoFrame);
    auto* colonne = new QWidget;
    auto* pile = new QVBoxLayout(colonne);
    pile->setContentsMargins(0, 100, 0, 0);
    pile->setSpacing(0);
    pont.widget()->setFixedHeight(2000);
    pile->addWidget(pont.widget());
    zone.setWidget(colonne);
    zone.setWidgetResizable(true);
    zone.show();

    QList<int> rangs;
    QObject::connect(&pont, &EditeurNoteWeb::rangChange, [&](int r) { rangs.append(r); });
    // Plays the page's part: the script that begins with Array.from gets the tops of two headings,
    // 0 and 900, and the others an empty value. It is set before preparer so that no question goes
    // unanswered.
    vue.repondre = [](const QString& script) {
        return script.startsWith(u"Array.from"_qs) ? QVariant(QVariantList{0.0, 900.0}) : QVariant();
    };
    preparer();
    // Lets pending events run before checking that nothing was sent; otherwise a report still
    // waiting would go unnoticed.
    QCoreApplication::processEvents();
    // Sans hauteur de l'hôte, l'éditeur défile seul : ni bande ni rang, et "montrer" ne fait rien.
    EXPECT_TRUE(vue.scripts.filter(u"visible?.("_qs).isEmpty());
    EXPECT_TRUE(rangs.isEmpty());
    jouer({{u"type"_qs, u"montrer"_qs}, {u"haut"_qs, 1500}, {u"bas"_qs, 1520}});
    EXPECT_EQ(zone.verticalScrollBar()->value(), 0);

    // Giving a minimum height switches to the form that grows with its content, where the outer
    // column scrolls. From here on the band, the rank and "montrer" take effect.
    entrees.hauteurMin = 300;
    pont.poser(entrees);
    zone.verticalScrollBar()->setValue(600);
    QCoreApplication::processEvents();
    // The editor begins 100 points down the column: scrolled to 600, its visible part goes from
    // 600 - 100 = 500 to 500 + 400 = 900, in the editor's own coordinates.
    EXPECT_EQ(vue.scripts.filter(u"visible?.("_qs).last(), u"window.quorelEditeur?.visible?.(500, 900)"_qs);
    // Haut en vue 500 : le second titre (900) n'est pas encore atteint.
    ASSERT_FALSE(rangs.isEmpty());
    EXPECT_EQ(rangs.last(), 0);

    // La page demande une plage : juste assez de défilement pour la montrer.
    jouer({{u"type"_qs, u"montrer"_qs}, {u"haut"_qs, 1500}, {u"bas"_qs, 1520}});
    // The bottom of the range lies at 100 + 1520 = 1620 in the column; with 96 points of margin
    // under it and 400 of viewport, the bar stops at 1316.
    EXPECT_EQ(zone.verticalScrollBar()->value(), 100 + 1520 + 96 - 400);
    // Des mesures démesurées se bornent avant tout calcul : une plage très loin
    // en bas défile jusqu'en bas, une très loin en haut jusqu'en haut.
    jouer({{u"type"_qs, u"montrer"_qs}, {u"haut"_qs, 1e300}, {u"bas"_qs, 1e300}});
    EXPECT_EQ(zone.verticalScrollBar()->value(), zone.verticalScrollBar()->maximum());
    jouer({{u"type"_qs, u"montrer"_qs}, {u"haut"_qs, -1e300}, {u"bas"_qs, -1e300}});
    EXPECT_EQ(zone.verticalScrollBar()->value(), 0);

    // La hauteur du contenu : bornée à ce qu'un widget peut mesurer, jamais négative.
    QList<double> hauteurs;
    QObject::connect(&pont, &EditeurNoteWeb::hauteurChange, [&](double h) { hauteurs.append(h); });
    for (const double px : {1e300, -5.0, 640.5})
        jouer({{u"type"_qs, u"hauteur"_qs}, {u"px"_qs, px}});
    // A height given as text is ignored rather than converted: four messages are played and the
    // list below holds three values.
    jouer({{u"type"_qs, u"hauteur"_qs}, {u"px"_qs, u"640"_qs}});
    // 1e300 comes down to QWIDGETSIZE_MAX and -5 comes up to 0, while 640.5 passes as it is: this
    // signal does not round, unlike the minimum height sent to the page.
    EXPECT_EQ(hauteurs, (QList<double>{double(QWIDGETSIZE_MAX), 0, 640.5}));

    jouer({{u"type"_qs, u"menu"_qs}, {u"ouvert"_qs, true}});
    EXPECT_TRUE(pont.vueEditeur()->menuOuvert);
    // A "menu" message without the ouvert key counts as a closed menu.
    jouer({{u"type"_qs, u"menu"_qs}});
    EXPECT_FALSE(pont.vueEditeur()->menuOuvert);

    // En partant, la vue ne rapporte plus rien.
    pont.debrancher();
    // Noted after debrancher, so that anything it might send itself is not mistaken for a later
    // report.
    const auto debut = vue.scripts.size();
    zone.verticalScrollBar()->setValue(0);
    QCoreApplication::processEvents();
    EXPECT_EQ(vue.scripts.size(), debut);
}
