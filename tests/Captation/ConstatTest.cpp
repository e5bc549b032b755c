/*
 * Checks the value types that describe an observation, the muted applications and the capture
 * plan, without any device or stream. The cases rest on three promises: equality takes order into
 * account, raw values and log summaries have fixed texts, and what is written as JSON reads back
 * equal. No state passes from one case to another.
 */
#include "Core/Captation/Constat.h"
#include "Core/Captation/PlanCaptation.h"
#include "Fabrique.h"

#include <gtest/gtest.h>

using namespace Captation;

TEST(Constat, appareilRendLePremierDeCetUid) {
    Appareil vide = micro(QString());
    Appareil a1 = micro(QStringLiteral("a"));
    Appareil a2 = micro(QStringLiteral("a"));
    // The two devices share a uid, so only the name can tell which one the search returned.
    a2.nom = QStringLiteral("second");
    Constat c;
    c.appareils = {vide, a1, a2};
    // No uid finds nothing, even though a device with an empty uid is in the list; the last check
    // shows that an empty string does find it. The two must not be merged.
    EXPECT_EQ(c.appareil(std::nullopt), nullptr);
    ASSERT_NE(c.appareil(QStringLiteral("a")), nullptr);
    EXPECT_EQ(c.appareil(QStringLiteral("a"))->nom, a1.nom);
    EXPECT_EQ(c.appareil(QStringLiteral("b")), nullptr);
    ASSERT_NE(c.appareil(QString()), nullptr);
}

TEST(Constat, codesATransportEtTerminal) {
    // The first character takes the highest byte: i, s, p, k are 0x69, 0x73, 0x70, 0x6B.
    EXPECT_EQ(quatreCar("ispk"), 0x6973706Bu);
    EXPECT_EQ(transportDuCode(quatreCar("ccwd")), TransportAudio::continuite);
    EXPECT_EQ(transportDuCode(quatreCar("ccwl")), TransportAudio::continuite);
    EXPECT_EQ(transportDuCode(quatreCar("usb ")), TransportAudio::usb);
    // The trailing space belongs to the code. Three letters are not padded, so they match no
    // transport.
    EXPECT_EQ(transportDuCode(quatreCar("usb")), TransportAudio::inconnu);
    EXPECT_EQ(transportDuCode(0), TransportAudio::inconnu);
    EXPECT_EQ(transportDuCode(quatreCar("pci ")), TransportAudio::pci);
    EXPECT_EQ(terminalDuCode(quatreCar("hdph")), TerminalAudio::casque);
    EXPECT_EQ(terminalDuCode(quatreCar("tty_")), TerminalAudio::tty);
    EXPECT_EQ(terminalDuCode(quatreCar("xxxx")), TerminalAudio::inconnu);
}

TEST(Constat, ordreDesAppareilsCompte) {
    Constat a, b;
    a.appareils = {micro(QStringLiteral("x")), micro(QStringLiteral("y"))};
    b.appareils = {micro(QStringLiteral("y")), micro(QStringLiteral("x"))};
    // The same two devices in another order make a different observation, so a mere reordering is
    // seen as a change.
    EXPECT_NE(a, b);
    b.appareils = a.appareils;
    EXPECT_EQ(a, b);
}

TEST(Constat, clesRangeesParLeurTexte) {
    // Plain text order: "b" comes before "e", so a bundle key precedes an exe key whatever follows
    // the colon.
    EXPECT_LT(cle("bundle:z.z"), cle("exe:/a"));
    EXPECT_FALSE(cle("exe:/a") < cle("bundle:z.z"));
}

TEST(Constat, valeursBrutes) {
    EXPECT_EQ(brut(SourceCaptation::toutLeMac), QStringLiteral("toutLeMac"));
    EXPECT_EQ(depuisBrut<SourceCaptation>(QStringLiteral("microSeul")), SourceCaptation::microSeul);
    // Unknown text gives no value instead of a default, so the caller has to decide.
    EXPECT_EQ(depuisBrut<SourceCaptation>(QStringLiteral("autre")), std::nullopt);
    EXPECT_EQ(depuisBrut<EtatSession>(QStringLiteral("autreUtilisateur")), EtatSession::autreUtilisateur);
    EXPECT_EQ(depuisBrut<AutorisationMicro>(QStringLiteral("refusee")), AutorisationMicro::refusee);
    EXPECT_EQ(depuisBrut<TransportAudio>(QStringLiteral("bluetoothLE")), TransportAudio::bluetoothLE);
}

TEST(Constat, sourdinesEnJson) {
    // Brings parse errors and decoding errors down to the same empty result, so each case fits in
    // one comparison.
    const auto lire = [](const char* texte) -> std::optional<EtatSourdines> {
        try {
            EtatSourdines e;
            Json::decoder(Json::Valeur::parse(texte), e);
            return e;
        } catch (const std::exception&) {
            return std::nullopt;
        }
    };
    EXPECT_EQ(lire(R"({"sourdines":[],"heritees":[]})"), EtatSourdines{});
    // Both lists are required: a missing "heritees" is refused and not read as empty.
    EXPECT_EQ(lire(R"({"sourdines":[]})"), std::nullopt);
    // A number is not converted to text; one wrong entry refuses the whole object.
    EXPECT_EQ(lire(R"({"sourdines":[{"cle":3,"nom":"x"}],"heritees":[]})"), std::nullopt);

    EtatSourdines e;
    e.sourdines = {{cle("bundle:org.visio"), QStringLiteral("Visio")}};
    e.heritees = {QStringLiteral("Radio")};
    Json::Valeur v;
    Json::encoder(v, e);
    // The exact text pins the field names, their order and the key written as a bare string.
    // Renaming a field would break this line even if the round trip still worked.
    EXPECT_EQ(v.dump(), R"({"sourdines":[{"cle":"bundle:org.visio","nom":"Visio"}],"heritees":["Radio"]})");
    EXPECT_EQ(lire(v.dump().c_str()), e);
}

TEST(Constat, observationEnJson) {
    Appareil a = micro(QStringLiteral("usb"));
    a.sourceSortie = quatreCar("ispk");
    a.volumeEntree = 0.5f;
    Constat c;
    c.appareils = {a};
    c.entreeParDefaut = QStringLiteral("usb");
    c.processus = {Proc(3, "exe:/usr/bin/outil", "outil").lit({"usb"}).bundle("org.outil")};
    c.session = EtatSession::veille;
    Json::Valeur v;
    Json::encoder(v, c);
    // An absent optional leaves no key at all, not a null.
    EXPECT_FALSE(v.contains("sortieParDefaut"));
    EXPECT_EQ(v["session"], "veille");
    EXPECT_EQ(v["appareils"][0]["transport"], "usb");
    EXPECT_FALSE(v["appareils"][0].contains("exclusivitePID"));
    EXPECT_EQ(v["processus"][0]["identite"]["cle"], "exe:/usr/bin/outil");
    Constat relu;
    Json::decoder(v, relu);
    // A field forgotten on both sides would still compare equal if it held its default. A new
    // field therefore needs another value above for this check to prove anything.
    EXPECT_EQ(relu, c);

    ContextePlan x = contexte(SourceCaptation::toutLeMac, {"bundle:a"});
    x.microLu = QStringLiteral("usb");
    Json::encoder(v, x);
    ContextePlan xRelu;
    Json::decoder(v, xRelu);
    EXPECT_EQ(xRelu, x);
}

// ---- Le plan et les actions ----

TEST(PlanCaptation, resumesPourLeJournal) {
    const auto apps = PorteeTap::applications({3, 12}, {QStringLiteral("org.a")});
    // The summary shows the process objects but leaves out the application identifiers.
    EXPECT_EQ(apps.resume(), QStringLiteral("applications[3,12]"));
    // The minus sign marks processes left out of the capture, where the applications form lists
    // those taken in.
    EXPECT_EQ(PorteeTap::toutLeMac({7, 9}).resume(), QStringLiteral("toutLeMac[-7,-9]"));
    EXPECT_EQ(PorteeTap::toutLeMac({}).resume(), QStringLiteral("toutLeMac[]"));
    EXPECT_EQ(PlanEux::aucun().resume(), QStringLiteral("aucun"));
    // No scope gives no colon, while a scope with no process gives "applications[]": absent and
    // empty stay distinct in the log.
    EXPECT_EQ(PlanEux::attendreSon(std::nullopt).resume(), QStringLiteral("attendreSon"));
    EXPECT_EQ(PlanEux::attendreSon(PorteeTap::applications({}, {})).resume(),
              QStringLiteral("attendreSon:applications[]"));
    EXPECT_EQ(PlanEux::capter(apps).resume(), QStringLiteral("capter:applications[3,12]"));
    EXPECT_EQ(PlanEux::suspendre(RaisonEux::releveIllisible).resume(), QStringLiteral("suspendre:releveIllisible"));
}

TEST(PlanCaptation, egalites) {
    const auto a = PorteeTap::applications({1}, {QStringLiteral("org.a")});
    const auto b = PorteeTap::applications({1}, {QStringLiteral("org.b")});
    EXPECT_EQ(a.resume(), b.resume());
    // Same summary, different identifiers: resume() is meant for reading and cannot replace a
    // comparison.
    EXPECT_NE(a, b);
    EXPECT_NE(MaterielMoi::ouvert(QStringLiteral("m"), true), MaterielMoi::ouvert(QStringLiteral("m"), false));

    PlanCaptation p1, p2;
    p1.alertes = {AlerteCaptation::aucunMicro(), AlerteCaptation::reprise()};
    p2.alertes = {AlerteCaptation::reprise(), AlerteCaptation::aucunMicro()};
    EXPECT_NE(p1, p2);
    // The alerts are made equal first, so the next difference can only come from the order of
    // sortiesSuivies.
    p2.alertes = p1.alertes;
    p1.sortiesSuivies = {QStringLiteral("a"), QStringLiteral("b")};
    p2.sortiesSuivies = {QStringLiteral("b"), QStringLiteral("a")};
    EXPECT_NE(p1, p2);
}

TEST(PlanCaptation, valeursBrutes) {
    // The text starts with a capital, unlike the enumerator, and reading is case sensitive:
    // "participant" gives nothing.
    EXPECT_EQ(brut(Etiquette::participant), QStringLiteral("Participant"));
    EXPECT_EQ(depuisBrut<Etiquette>(QStringLiteral("Participant")), Etiquette::participant);
    EXPECT_EQ(depuisBrut<Etiquette>(QStringLiteral("participant")), std::nullopt);
    EXPECT_EQ(brut(RaisonMoi::renduParLApplication), QStringLiteral("renduParLApplication"));
    EXPECT_EQ(depuisBrut<RangMicro>(QStringLiteral("dejaLu")), RangMicro::dejaLu);
    EXPECT_EQ(depuisBrut<VoieCaptation>(QStringLiteral("eux")), VoieCaptation::eux);
    EXPECT_EQ(depuisBrut<Mecanisme>(QStringLiteral("sonPendantAutreClient")), Mecanisme::sonPendantAutreClient);
    EXPECT_EQ(depuisBrut<EchoApriori>(QStringLiteral("probable")), EchoApriori::probable);
    EXPECT_EQ(depuisBrut<RaisonCanaux>(QStringLiteral("actifs")), RaisonCanaux::actifs);
    EXPECT_EQ(depuisBrut<RaisonEux>(QStringLiteral("pause")), RaisonEux::pause);
}

TEST(PlanCaptation, voieDesActions) {
    // The voice follows from the kind of action alone; no caller has to state it.
    EXPECT_EQ(ActionCaptation::fermerMoi().voie(), VoieCaptation::moi);
    EXPECT_EQ(ActionCaptation::ouvrirMoi(QStringLiteral("m")).voie(), VoieCaptation::moi);
    EXPECT_EQ(ActionCaptation::creerEux(PorteeTap::toutLeMac({})).voie(), VoieCaptation::eux);
    EXPECT_EQ(ActionCaptation::detruireEux().voie(), VoieCaptation::eux);
}
