// Les hauteurs des ondes, le tracé du vumètre, les bulles du direct, les
// niveaux des alertes et les points d'attente.
#include "UI/BarreBasseNote/LignesDuDock.h"
#include "UI/BarreBasseNote/OndesEtVumetre.h"
#include "UI/BarreBasseNote/Pastilles.h"
#include "UI/BarreBasseNote/StylesDuDock.h"
#include "UI/BarreBasseNote/TranscriptionDeBarre.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace BarreBasseNote;
using NoteBarre::CoteDeBulle;
using NoteBarre::OndesDuDock;

// Each height is 4 + 14 × level, after levels of 0.05 or less become 0 and levels above 1 become
// 1. So 0.5 gives 4 + 7 = 11, 0.06 gives 4.84 and 2.0 gives 18. Active waves keep the last four
// readings, push them to the right and fill the left with the minimum, 4.
TEST(OndesDuDock, LesHauteursDesPetitesOndes) {
    struct {
        OndesDuDock ondes;
        QList<float> niveaux;
        bool sobre;
        // In the third row six readings go in and the first two fall off: 0.05 counts as silence,
        // 0.06 passes just above it, and NaN must come out as 4 rather than spread into the
        // drawing. The sober flag and the static waves ignore the readings and give one fixed
        // shape; inactive waves have three bars, not four.
        QList<double> attendu;
    } cas[] = {
        {OndesDuDock::actives, {0.5f}, false, {4, 4, 4, 11}},
        {OndesDuDock::actives, {0.02f, 2.0f}, false, {4, 4, 4, 18}},
        {OndesDuDock::actives, {1, 1, 0.05f, 0.06f, std::nanf(""), 0.5f}, false, {4, 4.84, 4, 11}},
        {OndesDuDock::actives, {}, false, {4, 4, 4, 4}},
        {OndesDuDock::actives, {0.9f}, true, {8, 15, 18, 11}},
        {OndesDuDock::statiques, {0.9f}, false, {8, 15, 18, 11}},
        {OndesDuDock::inactives, {0.9f}, false, {8, 14, 10}},
    };
    for (const auto& c : cas) {
        const auto h = OndesDeDock::hauteurs(c.ondes, c.niveaux, c.sobre);
        ASSERT_EQ(h.size(), c.attendu.size());
        // A tolerance is needed because the levels are floats and the expected heights doubles;
        // 0.06f does not give exactly 4.84.
        for (qsizetype i = 0; i < h.size(); ++i)
            EXPECT_NEAR(h[i], c.attendu[i], 1e-4) << i;
    }
}

// Here a reading has two channels, and the louder one sets the bar: {0.5, 0} gives 11, {0, 0.05}
// stays at 4, {0.2, 3.0} is capped at 18. The last argument replaces the readings with the fixed
// shape, even when there are some.
TEST(OndesEnDirect, LesQuatreBarresSuiventLesDerniersReleves) {
    using A = std::array<double, 4>;
    EXPECT_EQ(OndesEnDirect::hauteurs({}, false), (A{4, 4, 4, 4}));
    // Trois relevés : la barre de gauche reste au minimum, le plus récent à droite.
    const auto h = OndesEnDirect::hauteurs({{0.5f, 0}, {0, 0.05f}, {0.2f, 3.0f}}, false);
    EXPECT_EQ(h[0], 4);
    EXPECT_NEAR(h[1], 11, 1e-4);
    EXPECT_EQ(h[2], 4);   // 0,05 compte pour le silence
    EXPECT_EQ(h[3], 18);  // au-delà de 1, comme 1
    EXPECT_EQ(OndesEnDirect::hauteurs({{1, 1}}, true), (A{8, 15, 18, 11}));
}

namespace {
QList<Niveau> releves(int n, Niveau niveau) {
    return QList<Niveau>(n, niveau);
}
}  // namespace

// A column is 3 wide with a gap of 2, so n columns take 5n − 2. A width of 98 holds exactly 20; 50
// holds 10, which take 48, and the 2 left over go to the left edge. At least one column is kept:
// for a width of 1 it starts at 1 − 3 = −2, so its right edge still touches the border.
TEST(Vumetre, LesColonnesFinissentAuBordDroit) {
    struct {
        double largeur;
        qsizetype colonnes;
        double premierX;
    } cas[] = {{98, 20, 0}, {48, 10, 0}, {50, 10, 2}, {1, 1, -2}};
    for (const auto& c : cas) {
        const auto t = VumetreEnDirect::trace({}, {c.largeur, 18}, false, true);
        ASSERT_EQ(t.points.size(), c.colonnes) << c.largeur;
        EXPECT_EQ(t.points.front().x(), c.premierX) << c.largeur;
        EXPECT_EQ(t.points.back().right(), c.largeur) << c.largeur;
        // With no readings a column is a 3 × 3 dot, centred in the height of 18: (18 − 3) / 2 =
        // 7.5.
        EXPECT_EQ(t.points.front(), QRectF(c.premierX, 7.5, 3, 3));
    }
}

TEST(Vumetre, UneVoieEtDeuxVoies) {
    // Une voie : les relevés les plus récents à droite, 0,05 pour un point.
    auto t = VumetreEnDirect::trace({{0.05f, 1}, {0.5f, 0}, {2, 0}}, {48, 18}, false, false);
    EXPECT_EQ(t.points.size(), 8);
    ASSERT_EQ(t.seules.size(), 2);
    EXPECT_EQ(t.seules[0], QRectF(40, 3.5, 3, 11));
    EXPECT_EQ(t.seules[1], QRectF(45, 0, 3, 18));
    // Deux voies, seul le micro fort : une barre `moi` en haut et un bout pâle de 2 points dessous.
    t = VumetreEnDirect::trace({{1, 0}}, {48, 18}, false, true);
    // With two channels the height splits into two halves of 8.5 around a gap of 1. The top half
    // grows upwards from y = 8.5 and the bottom half downwards from y = 9.5. A bar measures 2 +
    // 6.5 × level: 8.5 at full level, 5.25 at 0.5.
    EXPECT_EQ(t.moi, (QList<QRectF>{{45, 0, 3, 8.5}}));
    EXPECT_EQ(t.pales, (QList<QRectF>{{45, 9.5, 3, 2}}));
    EXPECT_TRUE(t.eux.isEmpty());
    // Seul le son des applications : le bout pâle en haut, la barre `eux` en bas.
    t = VumetreEnDirect::trace({{0, 0.5f}}, {48, 18}, false, true);
    EXPECT_EQ(t.pales, (QList<QRectF>{{45, 6.5, 3, 2}}));
    EXPECT_EQ(t.eux, (QList<QRectF>{{45, 9.5, 3, 2 + 6.5 * 0.5}}));
    // Les deux sous le seuil : un point.
    t = VumetreEnDirect::trace({{0.05f, 0.05f}}, {48, 18}, false, true);
    EXPECT_EQ(t.points.size(), 10);
    // Éteint (pause ou mouvement réduit) : rien que des points.
    t = VumetreEnDirect::trace(releves(64, {1, 1}), {98, 18}, true, true);
    // The expected trace borrows its dots from a drawing without readings and leaves the four
    // other lists empty, so 64 loud readings must leave no mark once the meter is off.
    EXPECT_EQ(t, (VumetreEnDirect::Trace{VumetreEnDirect::trace({}, {98, 18}, false, true).points, {}, {}, {}, {}}));
    // Seuls les 20 derniers relevés d'une histoire de 64 comptent.
    QList<Niveau> n = releves(44, {1, 1});
    n.append(releves(20, {0, 0}));
    EXPECT_EQ(VumetreEnDirect::trace(n, {98, 18}, false, false).points.size(), 20);
}

TEST(BullesDeBarre, LesPassagesNommesSeRangentParLeurVoie) {
    ValeursEnregistreur v;
    v.noteId = u"n1"_qs;
    v.sourceDeLaSeance = u"applications"_qs;
    // This finished turn must not show up: when named passages are given they replace the turns,
    // which is why three bubbles are expected and not four.
    v.tours = {{QUuid::createUuid(), u"Moi"_qs, u"tour"_qs, std::nullopt}};
    const QUuid a = QUuid::createUuid(), b = QUuid::createUuid(), c = QUuid::createUuid();
    // Un micro renommé « Participant » reste à droite : la voie décide.
    const QList<NomsEnDirect::Passage> passages = {
        {a, u"Participant"_qs, u"micro"_qs, u"bonjour"_qs, 0, 1, u"  Alice Martin\n"_qs, true},
        {b, u"Eux"_qs, u"systeme"_qs, u"salut"_qs, 1, 2, u"   "_qs, true},
        {c, u"Eux"_qs, u"autre"_qs, u"oui"_qs, 2, 3, u"Bruno"_qs, false},
    };
    const auto bulles = bullesDeBarre(true, v, passages);
    ASSERT_EQ(bulles.size(), 3);
    // The bubble takes the passage's identifier as upper-case text without braces.
    EXPECT_EQ(bulles[0].id, a.toString(QUuid::WithoutBraces).toUpper());
    EXPECT_EQ(bulles[0].cote, CoteDeBulle::droite);
    // The name is trimmed before use, and a name made of spaces alone counts as no name. The third
    // passage does carry « Bruno », but its last field is false, so the name stays hidden.
    EXPECT_EQ(bulles[0].nom, u"Alice Martin \u00B7 à confirmer"_qs);
    ASSERT_TRUE(bulles[0].aide);
    EXPECT_TRUE(bulles[0].aide->startsWith(u"Nom lu à l'écran pendant l'enregistrement."));
    EXPECT_EQ(bulles[1].cote, CoteDeBulle::gauche);
    EXPECT_FALSE(bulles[1].nom || bulles[1].aide);
    // Une voie inconnue : « Eux » n'est pas « Moi », à gauche ; nom non affiché.
    EXPECT_EQ(bulles[2].cote, CoteDeBulle::gauche);
    EXPECT_FALSE(bulles[2].nom);
}

// Without passages, the bubbles come from the finished turns, followed by the texts in progress. A
// turn's channel wins over its name: « Moi » on « systeme » goes left. With no channel the name
// decides, and « Participant » goes right as « Moi » does. The empty « Micro » text makes no
// bubble, so 3 + 2 = 5.
TEST(BullesDeBarre, LesToursFinisEtLesTextesEnCours) {
    ValeursEnregistreur v;
    v.noteId = u"n1"_qs;
    v.sourceDeLaSeance = u"toutLeMac"_qs;
    v.tours = {{QUuid::createUuid(), u"Eux"_qs, u"a"_qs, std::nullopt},
               {QUuid::createUuid(), u"Participant"_qs, u"b"_qs, std::nullopt},
               {QUuid::createUuid(), u"Moi"_qs, u"c"_qs, u"systeme"_qs}};
    v.enCours = {{u"Moi"_qs, u"je dis"_qs}, {u"Eux"_qs, u"ils disent"_qs}, {u"Micro"_qs, u""_qs}};
    auto bulles = bullesDeBarre(true, v, {});
    ASSERT_EQ(bulles.size(), 5);
    EXPECT_EQ(bulles[0].cote, CoteDeBulle::gauche);
    EXPECT_EQ(bulles[1].cote, CoteDeBulle::droite);
    EXPECT_EQ(bulles[2].cote, CoteDeBulle::gauche);
    EXPECT_EQ(bulles[3],
              (BulleDuDirect{u"en-cours-Moi"_qs, CoteDeBulle::droite, u"Moi"_qs, u"je dis"_qs, true, {}, {}}));
    EXPECT_EQ(bulles[4].cote, CoteDeBulle::gauche);
    // The bubbles hold three different names, Eux, Participant and Moi. The result is the larger
    // of that count and the served one: 0 gives 3, 4 gives 4.
    EXPECT_EQ(nombreDIntervenants(0, bulles), 3);
    EXPECT_EQ(nombreDIntervenants(4, bulles), 4);
    // Micro seul : tout à gauche, en cours compris.
    v.sourceDeLaSeance = u"microSeul"_qs;
    for (const auto& b : bullesDeBarre(true, v, {}))
        EXPECT_EQ(b.cote, CoteDeBulle::gauche) << b.id.toStdString();
    // Hors de la note enregistrée : rien, et pas de début.
    EXPECT_TRUE(bullesDeBarre(false, v, {}).isEmpty());
    // The start is set before the check with false, so the missing text comes from the note not
    // being the recorded one, not from a missing date.
    v.debut = QDateTime(QDate(2025, 3, 12), QTime(10, 5));
    EXPECT_FALSE(debutDuDirect(false, v));
    EXPECT_EQ(debutDuDirect(true, v), u"10:05"_qs);
}

TEST(LignesDuDock, LesNiveauxDesAlertes) {
    using C = Captation::AlerteCaptation;
    EXPECT_EQ(niveauDe(C::Cas::microEnExclusivite), NiveauDAlerte::probleme);
    EXPECT_EQ(niveauDe(C::Cas::silenceNumerique), NiveauDAlerte::probleme);
    EXPECT_EQ(niveauDe(C::Cas::microChange), NiveauDAlerte::information);
    EXPECT_EQ(niveauDe(C::Cas::microRendu), NiveauDAlerte::information);
    EXPECT_EQ(niveauDe(C::Cas::seuleVotreVoix), NiveauDAlerte::attention);
    EXPECT_EQ(motDe(NiveauDAlerte::attention), u"Attention"_qs);
    EXPECT_EQ(symboleDe(NiveauDAlerte::probleme), Symbole::octogone);
    EXPECT_EQ(teinteDe(NiveauDAlerte::information), &Palette::info);
}

// Each of the three dots stays lit for 350 ms, so the cycle lasts 1050 ms and starts again at 0.
// One millisecond before the reference must give the last dot, 2: the remainder has to be brought
// back to a positive value. With the second argument true no dot is lit at all.
TEST(LignesDuDock, LesPointsDAttente) {
    const QDateTime reference = QDateTime::fromSecsSinceEpoch(978307200, Qt::UTC);
    EXPECT_EQ(PointsDAttente::pointAllume(reference, false), 0);
    EXPECT_EQ(PointsDAttente::pointAllume(reference.addMSecs(349), false), 0);
    EXPECT_EQ(PointsDAttente::pointAllume(reference.addMSecs(350), false), 1);
    EXPECT_EQ(PointsDAttente::pointAllume(reference.addMSecs(1050), false), 0);
    EXPECT_EQ(PointsDAttente::pointAllume(reference.addMSecs(-1), false), 2);
    EXPECT_FALSE(PointsDAttente::pointAllume(reference, true));
}

TEST(LignesDuDock, LeLibelleDeLaPastilleTranscription) {
    using NoteBarre::FormeDuDock;
    EXPECT_EQ(PastilleTranscription::libelle({FormeDuDock::ailleurs, true, {}, {}}, std::nullopt),
              u"En cours sur un autre appareil"_qs);
    EXPECT_EQ(PastilleTranscription::libelle({FormeDuDock::ailleurs, false, {}, {}}, u"Linux · fenêtre"_qs),
              u"En cours sur Linux · fenêtre"_qs);
    // Only the « ailleurs » form has a label of its own; any device name given with another form
    // is ignored.
    EXPECT_FALSE(PastilleTranscription::libelle({FormeDuDock::transcription, true, {}, {}}, u"x"_qs));
    EXPECT_EQ(panneauDepuisBrut(u"assistant"_qs), PanneauDeNote::assistant);
    EXPECT_FALSE(panneauDepuisBrut(u"Transcription"_qs));
}

TEST(StylesDuDock, LaFormeDePastilleEstUneCapsule) {
    const QPainterPath f = formeDePastille(QRectF(0, 0, 100, 46));
    EXPECT_EQ(f.boundingRect(), QRectF(0, 0, 100, 46));
    // A capsule 46 high has ends of radius 23. The point (50, 1) lies under the straight top edge,
    // while (1, 1) is about 31 from the centre of the left end, (23, 23), and so falls outside.
    EXPECT_TRUE(f.contains(QPointF(50, 1)));
    EXPECT_FALSE(f.contains(QPointF(1, 1)));  // le coin est arrondi
}
