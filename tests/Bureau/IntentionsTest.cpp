/*
 * Checks how requests to the main window are numbered and served once, then where the indicator
 * and its transcription panel land on a screen. A request carries a rank that rises with each
 * repeat; a view hands the request back to a servir method, which returns true to the first caller
 * and false afterwards. The callback given to definirMontrer and the installed Enregistreur
 * outlive a test, so whoever sets them clears them at the end. The ReglesIndicateur tests are pure
 * arithmetic on rectangles, with an 8-unit margin along the screen edges.
 */
#include "UI/Application/Enregistreur.h"
#include "UI/Application/IntentionsMac.h"
#include "UI/Application/ReglesIndicateur.h"

#include <QtCore/QRegularExpression>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(IntentionsMac, uneNoteDemandeeDeuxFoisPrendDeuxRangsEtSeSertUneFoisChacun) {
    IntentionsMac intentions;
    int montree = 0;
    // The comma operator counts the call, then returns true. The lambda refers to the local
    // montree, hence the empty callback set before the test returns.
    IntentionsMac::definirMontrer([&] { return ++montree, true; });
    intentions.ouvrirDansLaPrincipale(u"n1"_qs);
    ASSERT_TRUE(intentions.noteDansLaPrincipale());
    EXPECT_EQ(*intentions.noteDansLaPrincipale(), (IntentionsMac::NoteDemandee{u"n1"_qs, 1}));
    // Deux vues l'observent : une seule la mène.
    EXPECT_TRUE(intentions.servirNote(*intentions.noteDansLaPrincipale()));
    // Serving does not erase the request: it can still be read with rank 1, and that already
    // served rank is what yields false.
    EXPECT_FALSE(intentions.servirNote(*intentions.noteDansLaPrincipale()));
    intentions.ouvrirDansLaPrincipale(u"n1"_qs);
    EXPECT_EQ(intentions.noteDansLaPrincipale()->rang, 2);
    EXPECT_TRUE(intentions.servirNote(*intentions.noteDansLaPrincipale()));
    EXPECT_EQ(intentions.rangServi, 2);
    EXPECT_EQ(montree, 2);
    IntentionsMac::definirMontrer({});
}

// La note déposée s'ouvre dans la principale, qui passe devant ; le suivi du
// traitement fini après le départ d'une autre réunion, la principale prend la
// note sans passer devant : la fenêtre de la nouvelle note garde le clavier.
TEST(IntentionsMac, laNoteDeposeeNePassePasDevantUneAutreReunion) {
    EnregistreurDouble enregistreur;
    Enregistreur::installer(&enregistreur);
    int montree = 0;
    IntentionsMac::definirMontrer([&] { return ++montree, true; });
    auto& intentions = IntentionsMac::partagees();
    const struct {
        const char* nom;
        std::optional<QString> enCours;
        bool devant;
    } cas[] = {{"sans enregistrement", std::nullopt, true},
               {"la même note encore tenue", u"n1"_qs, true},
               {"une autre réunion lancée", u"n2"_qs, false}};
    // The recorder keeps its state from one case to the next, so the case without a recording has
    // to come first.
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        if (c.enCours)
            enregistreur.commencer(*c.enCours);
        const int avant = montree;
        // The shared instance may already hold a request, so rank and call count are compared with
        // their values before the step; 0 means no request yet.
        const int rang = intentions.noteDansLaPrincipale() ? intentions.noteDansLaPrincipale()->rang : 0;
        Enregistreur::ouvrirLaNoteDeposee(u"n1"_qs);
        ASSERT_TRUE(intentions.noteDansLaPrincipale());
        EXPECT_EQ(*intentions.noteDansLaPrincipale(), (IntentionsMac::NoteDemandee{u"n1"_qs, rang + 1}));
        // The rank rises in all three cases; only bringing the window forward depends on the note
        // being recorded.
        EXPECT_EQ(montree - avant, c.devant ? 1 : 0);
    }
    IntentionsMac::definirMontrer({});
    Enregistreur::installer(nullptr);
}

TEST(IntentionsMac, uneVueNeeApresLaDemandeNeSertQueCeQuiResteAServir) {
    IntentionsMac intentions;
    intentions.demanderRecherche();
    intentions.demanderNouvelleNote();
    intentions.ouvrirConversationDansLaPrincipale(u"c1"_qs);
    // La première vue sert tout ; la suivante, créée plus tard, ne refait rien.
    EXPECT_TRUE(intentions.servirRecherche(intentions.rechercheDemandee()));
    EXPECT_TRUE(intentions.servirNouvelleNote(intentions.nouvelleNoteDemandee()));
    EXPECT_TRUE(intentions.servirConversation(*intentions.conversationDansLaPrincipale()));
    EXPECT_FALSE(intentions.servirRecherche(intentions.rechercheDemandee()));
    EXPECT_FALSE(intentions.servirNouvelleNote(intentions.nouvelleNoteDemandee()));
    EXPECT_FALSE(intentions.servirConversation(*intentions.conversationDansLaPrincipale()));
    intentions.demanderRecherche();
    EXPECT_TRUE(intentions.servirRecherche(intentions.rechercheDemandee()));
}

TEST(IntentionsMac, lesFenetresDeReunion) {
    IntentionsMac intentions;
    const QRegularExpression forme(
        u"^nouvelle-reunion:[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"_qs);
    const QString avant = intentions.cleDEnregistrement();
    EXPECT_TRUE(forme.match(avant).hasMatch()) << avant.toStdString();

    intentions.demanderEnregistrement(std::nullopt, true);
    const QString cle = intentions.cleDEnregistrement();
    EXPECT_NE(cle, avant);
    EXPECT_TRUE(forme.match(cle).hasMatch());
    EXPECT_TRUE(intentions.avecDemarrage.contains(cle));
    // No meeting was passed, so the new key is marked for an immediate start but has no entry in
    // reunionsParFenetre.
    EXPECT_FALSE(intentions.reunionsParFenetre.contains(cle));
    EXPECT_EQ(intentions.enregistrerUneReunion(), 1);

    Agenda::Reunion reunion;
    reunion.titre = u"Point"_qs;
    const QString preparee = intentions.preparerLaNote(reunion, false);
    EXPECT_TRUE(forme.match(preparee).hasMatch());
    // Preparing a note creates a key of its own: the recording window keeps its key and the
    // request count stays at 1.
    EXPECT_EQ(intentions.cleDEnregistrement(), cle);
    EXPECT_EQ(intentions.enregistrerUneReunion(), 1);
    EXPECT_EQ(intentions.reunionsParFenetre.value(preparee).titre, u"Point"_qs);
    EXPECT_FALSE(intentions.avecDemarrage.contains(preparee));
}

// ---- Placement de l'indicateur ----

namespace {
const QRectF ecranDeBureau(0, 25, 1440, 875);
const QSizeF pilule(200, 78);
constexpr double inf = std::numeric_limits<double>::infinity();
const double indefini = std::nan("");
}  // namespace

TEST(ReglesIndicateur, origineDUnePlace) {
    struct Cas {
        ReglesIndicateur::Place place;
        QPointF attendue;
    };
    // Inside the margin, x runs from 8 to 1440 - 200 - 8 = 1232 and y from 33 to 900 - 78 - 8 =
    // 814. A place of 1 gives the largest x but the smallest y. Thus 0.5 gives x = 8 + 612 = 620
    // and y = 814 - 390.5 = 423.5. Values outside 0 to 1 are clamped, and NaN counts as 1.
    const Cas cas[] = {
        {{1, 1}, {1232, 33}},          {{0, 0}, {8, 814}}, {{0.5, 0.5}, {620, 423.5}},
        {{inf, indefini}, {1232, 33}}, {{-3, 7}, {8, 33}}, {{indefini, -3}, {1232, 814}},
    };
    for (const auto& c : cas) {
        const QPointF o = ReglesIndicateur::origine(ecranDeBureau, pilule, c.place);
        EXPECT_DOUBLE_EQ(o.x(), c.attendue.x()) << c.place.x << "," << c.place.y;
        EXPECT_DOUBLE_EQ(o.y(), c.attendue.y()) << c.place.x << "," << c.place.y;
    }
}

TEST(ReglesIndicateur, placeDUneOrigineEtAllerRetour) {
    const auto p1 = ReglesIndicateur::place({1232, 33}, ecranDeBureau, pilule);
    EXPECT_DOUBLE_EQ(p1.x, 1);
    EXPECT_DOUBLE_EQ(p1.y, 1);
    // An x of -50 lies before the margin and is clamped to 0; y gives (814 - 500) / 781, about
    // 0.402. The tolerance absorbs the rounded expected value.
    const auto p2 = ReglesIndicateur::place({-50, 500}, ecranDeBureau, pilule);
    EXPECT_DOUBLE_EQ(p2.x, 0);
    EXPECT_NEAR(p2.y, 0.40201, 1e-4);
    const auto p3 = ReglesIndicateur::place({700, 2000}, ecranDeBureau, pilule);
    EXPECT_NEAR(p3.x, 0.56535, 1e-4);
    EXPECT_DOUBLE_EQ(p3.y, 0);
    // Dans l'espace libre, l'aller-retour rend l'origine ; hors de lui, il ramène au bord.
    const QPointF dedans(300, 400);
    const QPointF rendue =
        ReglesIndicateur::origine(ecranDeBureau, pilule, ReglesIndicateur::place(dedans, ecranDeBureau, pilule));
    EXPECT_NEAR(rendue.x(), 300, 1e-9);
    EXPECT_NEAR(rendue.y(), 400, 1e-9);
    EXPECT_DOUBLE_EQ(ReglesIndicateur::origine(ecranDeBureau, pilule, p2).x(), 8);
}

TEST(ReglesIndicateur, unElementPlusLargeQueLEcranResteALaMarge) {
    // With 1500 units of width the free space is 1440 - 1500 - 16 = -76. The origin then stays at
    // 8, and the inverse gives 1 rather than dividing by that negative width.
    const QSizeF large(1500, 78);
    for (const double x : {0.0, 0.5, 1.0})
        EXPECT_DOUBLE_EQ(ReglesIndicateur::origine(ecranDeBureau, large, {x, 1}).x(), 8);
    for (const double x : {-100.0, 8.0, 900.0})
        EXPECT_DOUBLE_EQ(ReglesIndicateur::place({x, 33}, ecranDeBureau, large).x, 1);
}

TEST(ReglesIndicateur, cadreDeLaTranscription) {
    struct Cas {
        QRectF indicateur;
        QRectF ecran;
        QRectF attendu;
    };
    // The panel is 340 by 380 and sits 8 away from the indicator: 1232 - 8 - 340 = 884 on one
    // side, 8 + 200 + 8 = 216 on the other. Its y centres it on the indicator, 500 + 39 - 190 =
    // 349, then is held within the margins: 33 + 39 - 190 = -118 becomes 33. A screen 300 high
    // leaves 300 - 16 = 284.
    const Cas cas[] = {
        // À droite du centre : à gauche, poussé jusqu'à la marge du bas.
        {{1232, 33, 200, 78}, ecranDeBureau, {884, 33, 340, 380}},
        // À gauche : à droite, centré sur l'indicateur.
        {{8, 500, 200, 78}, ecranDeBureau, {216, 349, 340, 380}},
        // Pile au centre : à gauche.
        {{620, 400, 200, 78}, ecranDeBureau, {272, 249, 340, 380}},
        // Un écran bas : 284 de haut, à la marge du bas.
        {{8, 100, 200, 78}, {0, 0, 1440, 300}, {216, 8, 340, 284}},
        // Moins de 16 de haut : aucune hauteur.
        {{8, 0, 200, 10}, {0, 0, 1440, 12}, {216, 8, 340, 0}},
    };
    for (const auto& c : cas) {
        const QRectF r = ReglesIndicateur::cadreDeLaTranscription(c.indicateur, c.ecran);
        EXPECT_DOUBLE_EQ(r.x(), c.attendu.x());
        EXPECT_DOUBLE_EQ(r.y(), c.attendu.y());
        EXPECT_DOUBLE_EQ(r.width(), c.attendu.width());
        EXPECT_DOUBLE_EQ(r.height(), c.attendu.height());
    }
}
