#include "Fabrique.h"

#include <gtest/gtest.h>

using namespace Captation;

namespace {

constexpr std::int32_t pidQuorel = 500;

InfoProcessus info(std::int32_t pid, std::optional<std::int32_t> parent = std::nullopt) {
    InfoProcessus i;
    i.pid = pid;
    i.parent = parent;
    return i;
}

InfoProcessus reguliere(std::int32_t pid, const char* bundle, const char* nom = nullptr, const char* paquet = nullptr) {
    InfoProcessus i = info(pid);
    i.reguliere = true;
    if (bundle)
        i.bundleID = QString::fromUtf8(bundle);
    if (nom)
        i.nomLocalise = QString::fromUtf8(nom);
    if (paquet)
        i.paquet = QString::fromUtf8(paquet);
    return i;
}

ResolutionIdentite app(const char* k, const char* nom) {
    return ResolutionIdentite::application({cle(k), QString::fromUtf8(nom)});
}

}  // namespace

TEST(Identite, resolution) {
    InfoProcessus gpu = info(20);
    gpu.bundleID = QStringLiteral("com.apple.WebKit.GPU");
    gpu.nomLocalise = QStringLiteral("Graphismes");

    InfoProcessus aide = info(21);
    aide.bundleID = QStringLiteral("com.example.app.aide");
    InfoProcessus voisin = info(22);
    voisin.bundleID = QStringLiteral("com.example.application");
    InfoProcessus dansPaquet = info(23);
    dansPaquet.executable = QStringLiteral("/opt/Exemple.app/Contents/MacOS/aide");
    InfoProcessus outil = info(24);
    outil.executable = QStringLiteral("/usr/bin/outil");
    InfoProcessus localise = info(25);
    localise.bundleID = QStringLiteral("org.exemple.Lecteur");
    localise.nomLocalise = QStringLiteral("  Lecteur ");
    InfoProcessus blanc = info(26);
    blanc.bundleID = QStringLiteral("org.exemple.Lecteur");
    blanc.nomLocalise = QStringLiteral("   ");

    const InfoProcessus parent = reguliere(10, "com.example.app", "Exemple", "/opt/Exemple.app");
    const InfoProcessus nonRegulier = info(11);

    struct Cas {
        const char* nom;
        InfoProcessus info;
        std::vector<InfoProcessus> ancetres;
        ResolutionIdentite attendu;
    };
    const Cas cas[] = {
        {"soi-même", info(pidQuorel), {}, ResolutionIdentite::soiMeme()},
        {"application régulière",
         reguliere(30, "org.visio.Visio", "Visio"),
         {},
         app("bundle:org.visio.Visio", "Visio")},
        {"régulière sans nom : la table",
         reguliere(31, "com.apple.avconferenced"),
         {},
         app("bundle:com.apple.avconferenced", "FaceTime")},
        {"régulière sans nom ni table", reguliere(32, "org.visio.Visio"), {}, app("bundle:org.visio.Visio", "Visio")},
        {"auxiliaire sous parent non régulier : la table d'abord",
         gpu,
         {nonRegulier},
         app("bundle:com.apple.WebKit.GPU", "Safari et pages web")},
        {"identifiant prolongé adopté", aide, {parent}, app("bundle:com.example.app", "Exemple")},
        {"préfixe sans point : pas adopté", voisin, {parent}, app("bundle:com.example.application", "application")},
        {"exécutable dans le paquet du parent", dansPaquet, {parent}, app("bundle:com.example.app", "Exemple")},
        {"exécutable seul", outil, {}, app("exe:/usr/bin/outil", "outil")},
        {"nom localisé non coupé", localise, {}, app("bundle:org.exemple.Lecteur", "  Lecteur ")},
        {"nom blanc : dernier segment", blanc, {}, app("bundle:org.exemple.Lecteur", "Lecteur")},
        {"rien de connu", info(27), {}, ResolutionIdentite::inconnue()},
        {"enfant de Quorel", outil, {nonRegulier, info(pidQuorel)}, ResolutionIdentite::soiMeme()},
        {"la marche s'arrête sous 2", outil, {info(1), info(pidQuorel)}, app("exe:/usr/bin/outil", "outil")},
        {"septième ancêtre ignoré",
         outil,
         {info(41), info(42), info(43), info(44), info(45), info(46), info(pidQuorel)},
         app("exe:/usr/bin/outil", "outil")},
        {"sixième ancêtre vu",
         outil,
         {info(41), info(42), info(43), info(44), info(45), info(pidQuorel)},
         ResolutionIdentite::soiMeme()},
        {"premier régulier sans identifiant : repli",
         aide,
         {reguliere(12, nullptr), parent},
         app("bundle:com.example.app.aide", "aide")},
    };
    for (const auto& c : cas)
        EXPECT_EQ(Regles::resoudreIdentite(c.info, c.ancetres, pidQuorel), c.attendu) << c.nom;
}

TEST(Identite, segmentsEtNomsDeCles) {
    EXPECT_EQ(Regles::dernierSegment(QStringLiteral("a.b.c")), QStringLiteral("c"));
    EXPECT_EQ(Regles::dernierSegment(QStringLiteral("a.b.")), QStringLiteral("b"));
    EXPECT_EQ(Regles::dernierSegment(QStringLiteral("...")), QStringLiteral("..."));

    const Constat vide;
    EXPECT_EQ(Regles::identite(cle("bundle:org.exemple.Visio"), vide).nom, QStringLiteral("Visio"));
    EXPECT_EQ(Regles::identite(cle("exe:/usr/bin/outil"), vide).nom, QStringLiteral("outil"));
    EXPECT_EQ(Regles::identite(cle("bundle:"), vide).nom, QStringLiteral("bundle:"));
    EXPECT_EQ(Regles::identite(cle("autre"), vide).nom, QStringLiteral("autre"));

    Machine m;
    m.avec(Proc(1, "bundle:org.exemple.Visio", "Visio Pro"));
    EXPECT_EQ(Regles::identite(cle("bundle:org.exemple.Visio"), m).nom, QStringLiteral("Visio Pro"));
}

TEST(Identite, familleEtMicros) {
    Appareil mort = micro(QStringLiteral("mort"));
    mort.vivant = false;
    Machine m;
    m.avec(micro(QStringLiteral("usb")))
        .avec(mort)
        .avec(sortie(QStringLiteral("hp")))
        .avec(micro(QStringLiteral("fr.quorel.captation.1")))
        .avec(Proc(1, "bundle:a", "A").lit({"usb"}))
        .avec(Proc(2, "bundle:b", "B").joue())
        .avec(Proc(3, "bundle:a", "A"))
        .avec(Proc(4, nullptr, nullptr).quorel().lit({"hp"}));

    const auto fam = Regles::famille({cle("bundle:a")}, m);
    ASSERT_EQ(fam.size(), 2u);
    EXPECT_EQ(fam[0].objet, 1u);
    EXPECT_EQ(fam[1].objet, 3u);
    EXPECT_TRUE(Regles::famille({}, m).empty());

    EXPECT_TRUE(Regles::coherent(QStringLiteral("usb"), m));
    EXPECT_FALSE(Regles::coherent(QStringLiteral("mort"), m));
    EXPECT_FALSE(Regles::coherent(QStringLiteral("hp"), m));
    EXPECT_FALSE(Regles::coherent(QStringLiteral("absent"), m));
    EXPECT_FALSE(Regles::coherent(QStringLiteral("fr.quorel.captation.1"), m));

    EXPECT_TRUE(Regles::tenuParUnAutre(QStringLiteral("usb"), m));
    EXPECT_FALSE(Regles::tenuParUnAutre(QStringLiteral("hp"), m));  // seul Quorel le tient
}

TEST(Identite, autresClients) {
    Machine m;
    m.avec(Proc(1, "bundle:z", "Même").lit({}))
        .avec(Proc(2, "bundle:y", "Même").lit({}))
        .avec(Proc(3, "bundle:x", "Alpha").lit({}))
        .avec(Proc(4, "bundle:x", "Alpha").lit({}))
        .avec(Proc(5, nullptr, nullptr).lit({}))
        .avec(Proc(6, nullptr, nullptr).illisible())
        .avec(Proc(7, "bundle:visio", "Visio").lit({}).joue())
        .avec(Proc(8, nullptr, nullptr).quorel().lit({}))
        .avec(Proc(9, "bundle:w", "Repos"));

    using Liste = std::vector<std::optional<IdentiteApplication>>;
    const auto id = [](const char* k, const char* n) {
        return std::optional<IdentiteApplication>(IdentiteApplication{cle(k), QString::fromUtf8(n)});
    };
    EXPECT_EQ(Regles::autresClients(m, {cle("bundle:visio")}, {cle("bundle:visio")}),
              (Liste{id("bundle:x", "Alpha"), id("bundle:y", "Même"), id("bundle:z", "Même"), std::nullopt}));
    // Acceptée mais sans avoir joué : elle reste une autre cliente.
    EXPECT_EQ(Regles::autresClients(m, {cle("bundle:visio")}, {}).size(), 5u);

    // Toute la machine : qui a tenu le micro en jouant est un participant.
    ContextePlan x = contexte(SourceCaptation::toutLeMac);
    EXPECT_EQ(Regles::autresClients(m, x).size(), 4u);
    x.source = SourceCaptation::applications;
    EXPECT_EQ(Regles::autresClients(m, x).size(), 5u);
}

TEST(Identite, ensemblesGardesDUneObservationALAutre) {
    Machine m;
    m.avec(Proc(1, "bundle:a", "A").lit({}))
        .avec(Proc(2, "bundle:a", "A").joue())
        .avec(Proc(3, "bundle:b", "B").joue())
        .avec(Proc(4, "bundle:c", "C").lit({}));
    const EnsembleCles acceptees = {cle("bundle:a"), cle("bundle:b")};
    EXPECT_EQ(Regles::majAyantJoue({cle("bundle:z")}, acceptees, m),
              (EnsembleCles{cle("bundle:a"), cle("bundle:b"), cle("bundle:z")}));
    EXPECT_EQ(Regles::majVusAuMicro({}, acceptees, m), (EnsembleCles{cle("bundle:a")}));
    EXPECT_EQ(Regles::majOntJoueAuMicro({}, m), (EnsembleCles{cle("bundle:a")}));
    EXPECT_EQ((Regles::sansDoublon(std::vector<int>{3, 1, 3, 2, 1})), (std::vector<int>{3, 1, 2}));
}
