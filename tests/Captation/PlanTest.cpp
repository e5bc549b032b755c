#include "Fabrique.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Captation;

namespace {

const QString usb = QStringLiteral("usb");
const QString casqueBT = QStringLiteral("casque-bt");

Appareil hautParleurs() {
    Appareil a = sortie(QStringLiteral("hp"), TerminalAudio::hautParleur);
    a.latenceSortie = 0.02;
    return a;
}

Appareil microBT() {
    return micro(casqueBT, TransportAudio::bluetooth);
}

std::vector<QString> codes(const PlanCaptation& p) {
    std::vector<QString> r;
    for (const auto& a : p.alertes)
        r.push_back(a.code());
    return r;
}

std::vector<QString> L(std::initializer_list<const char*> t) {
    std::vector<QString> r;
    for (auto s : t)
        r.push_back(QString::fromUtf8(s));
    return r;
}

}  // namespace

// Un plan complet, champ par champ, depuis une observation ordinaire.
TEST(Plan, planCompletDUneReunion) {
    Appareil m = micro(usb);
    m.latenceEntree = 0.01;
    Machine machine;
    machine.avec(m)
        .avec(hautParleurs())
        .avec(sortie(QStringLiteral("mort")))
        .entree("usb")
        .sortieParDefaut("hp")
        .avec(Proc(12, "bundle:org.visio", "Visio")
                  .lit({"usb"})
                  .joue({"mort", "hp", "hp", "fr.quorel.x", "absent"})
                  .bundle("org.visio"))
        .avec(Proc(11, "bundle:org.visio", "Visio").joue({}).bundle("org.visio.aide"))
        .avec(Proc(30, "bundle:org.autre", "Autre").lit({"usb"}))
        .avec(Proc(40, nullptr, nullptr).quorel());
    machine.c.appareils[2].vivant = false;

    ContextePlan x = contexte(SourceCaptation::applications, {"bundle:org.visio"});
    x.ayantJoue = {cle("bundle:org.visio")};
    const PlanCaptation p = Regles::plan(machine, x);

    PlanCaptation attendu;
    attendu.choixMicro = ChoixMicro::lire(usb, RangMicro::application);
    attendu.moi = PlanMoi::lire(usb);
    attendu.eux = PlanEux::capter(PorteeTap::applications({11, 12}, L({"org.visio", "org.visio.aide"})));
    attendu.apriori = EchoApriori::probable;
    attendu.plageDelai = {-0.05, 0.25};
    attendu.sortiesSuivies = L({"hp"});
    attendu.autresClients = {IdentiteApplication{cle("bundle:org.autre"), QStringLiteral("Autre")}};
    EXPECT_EQ(p, attendu);

    // Des latences qui dépassent le plancher de la plage.
    machine.c.appareils[1].latenceSortie = 0.2;
    EXPECT_NEAR(Regles::plan(machine, x).plageDelai.haut, 1.5 * (0.2 + 0.01 + 0.03), 1e-9);
}

TEST(Plan, choixDuMicroParRang) {
    Appareil mort = micro(QStringLiteral("mort"));
    mort.vivant = false;
    const auto base = [&] {
        Machine m;
        m.avec(micro(usb))
            .avec(microBT())
            .avec(mort)
            .avec(micro(QStringLiteral("autre")))
            .avec(micro(QStringLiteral("defaut")));
        return m;
    };
    const std::vector<CleApplication> visio = {cle("bundle:visio")};
    struct Cas {
        const char* nom;
        Machine machine;
        std::optional<QString> choisi, dejaLu, maintenant;
        ChoixMicro attendu;
    };
    const std::optional<QString> rien;
    std::vector<Cas> cas;
    cas.push_back({"le choix de l'utilisateur", base(), usb, rien, rien, ChoixMicro::lire(usb, RangMicro::choisi)});
    cas.push_back({"un choix mort passe son tour", base().entree("defaut"), QStringLiteral("mort"), rien, rien,
                   ChoixMicro::lire(QStringLiteral("defaut"), RangMicro::parDefaut)});
    cas.push_back({"l'application de la réunion", base().avec(Proc(1, "bundle:visio", "V").lit({"mort", "usb"})), rien,
                   rien, rien, ChoixMicro::lire(usb, RangMicro::application)});
    cas.push_back({"l'application sur un micro inutilisable : le déjà lu",
                   base().avec(Proc(1, "bundle:visio", "V").lit({"mort"})), rien, usb, rien,
                   ChoixMicro::lire(usb, RangMicro::dejaLu)});
    cas.push_back(
        {"le déjà lu Bluetooth non tenu ne sert pas de repli",
         base().avec(Proc(1, "bundle:visio", "V").lit({"mort"})).avec(Proc(2, "bundle:x", "X").lit({"autre"})), rien,
         casqueBT, rien, ChoixMicro::lire(QStringLiteral("autre"), RangMicro::autreClient)});
    cas.push_back({"les autres clients par pid croissant",
                   base()
                       .avec(Proc(1, "bundle:x", "X").pid(90).lit({"usb"}))
                       .avec(Proc(2, nullptr, nullptr).pid(20).lit({"mort", "autre"})),
                   rien, rien, rien, ChoixMicro::lire(QStringLiteral("autre"), RangMicro::autreClient)});
    cas.push_back({"l'entrée par défaut", base().entree("defaut"), rien, rien, rien,
                   ChoixMicro::lire(QStringLiteral("defaut"), RangMicro::parDefaut)});
    cas.push_back({"Bluetooth par défaut non tenu : attendre", base().entree("casque-bt"), rien, rien, rien,
                   ChoixMicro::attendreBluetooth(casqueBT)});
    cas.push_back({"Bluetooth par défaut à ouvrir maintenant", base().entree("casque-bt"), rien, rien, casqueBT,
                   ChoixMicro::lire(casqueBT, RangMicro::parDefaut)});
    cas.push_back({"Bluetooth par défaut tenu par un autre",
                   base().entree("casque-bt").avec(Proc(3, nullptr, nullptr).quorel().lit({"casque-bt"})), rien, rien,
                   rien, ChoixMicro::attendreBluetooth(casqueBT)});
    cas.push_back({"rien", Machine{}, rien, rien, rien, ChoixMicro::aucun()});
    for (const auto& c : cas)
        EXPECT_EQ(Regles::choisirMicro(c.machine, visio, c.choisi, c.dejaLu, c.maintenant), c.attendu) << c.nom;
}

TEST(Plan, voieMoi) {
    struct Cas {
        const char* nom;
        std::function<void(Machine&, ContextePlan&)> regler;
        PlanMoi moi;
        std::vector<QString> alertes;
    };
    const std::vector<Cas> cas = {
        {"pause avant l'accès refusé",
         [](Machine& m, ContextePlan& x) {
             m.c.autorisationMicro = AutorisationMicro::refusee;
             x.enPause = true;
         },
         PlanMoi::suspendre(RaisonMoi::pause),
         {}},
        {"veille",
         [](Machine& m, ContextePlan&) { m.c.session = EtatSession::veille; },
         PlanMoi::suspendre(RaisonMoi::veilleDuMac),
         {}},
        {"autre session",
         [](Machine& m, ContextePlan&) { m.c.session = EtatSession::autreUtilisateur; },
         PlanMoi::suspendre(RaisonMoi::autreSession),
         {}},
        {"accès en attente",
         [](Machine& m, ContextePlan&) { m.c.autorisationMicro = AutorisationMicro::indeterminee; },
         PlanMoi::fermer(RaisonMoi::accesEnAttente),
         {}},
        {"accès refusé", [](Machine& m, ContextePlan&) { m.c.autorisationMicro = AutorisationMicro::refusee; },
         PlanMoi::fermer(RaisonMoi::accesRefuse), L({"accesMicroRefuse"})},
        {"paroles coupées", [](Machine&, ContextePlan& x) { x.parolesCoupees = true; },
         PlanMoi::suspendre(RaisonMoi::parolesCoupees), L({"parolesCoupees"})},
        {"exclusivité par un inconnu",
         [](Machine& m, ContextePlan&) {
             m.c.appareils[0].exclusivitePID = 777;
             m.avec(Proc(9, nullptr, nullptr).pid(777));
         },
         PlanMoi::fermer(RaisonMoi::exclusivite), L({"microEnExclusivite"})},
        {"micro coupé", [](Machine& m, ContextePlan&) { m.c.appareils[0].entreeCoupee = true; }, PlanMoi::lire(usb),
         L({"microCoupeDansMacOS"})},
        {"volume à zéro", [](Machine& m, ContextePlan&) { m.c.appareils[0].volumeEntree = 0.0f; }, PlanMoi::lire(usb),
         L({"microCoupeDansMacOS"})},
        {"volume à peine ouvert",
         [](Machine& m, ContextePlan&) { m.c.appareils[0].volumeEntree = 0.01f; },
         PlanMoi::lire(usb),
         {}},
        {"Bluetooth choisi, coupé et non tenu",
         [](Machine& m, ContextePlan& x) {
             m.c.appareils[0].transport = TransportAudio::bluetoothLE;
             m.c.appareils[0].entreeCoupee = true;
             x.microChoisi = usb;
         },
         PlanMoi::lire(usb), L({"microCoupeDansMacOS", "qualiteAppel"})},
        {"aucun micro",
         [](Machine& m, ContextePlan&) {
             m.c.appareils.clear();
             m.c.entreeParDefaut.reset();
         },
         PlanMoi::fermer(RaisonMoi::aucunMicro), L({"aucunMicro"})},
        {"Bluetooth en attente",
         [](Machine& m, ContextePlan&) { m.c.appareils[0].transport = TransportAudio::bluetooth; },
         PlanMoi::fermer(RaisonMoi::bluetoothNonTenu), L({"attenteMicroBluetooth"})},
    };
    for (const auto& c : cas) {
        Machine m;
        m.avec(micro(usb)).entree("usb");
        ContextePlan x = contexte(SourceCaptation::toutLeMac);
        c.regler(m, x);
        const PlanCaptation p = Regles::plan(m, x);
        EXPECT_EQ(p.moi, c.moi) << c.nom;
        EXPECT_EQ(codes(p), c.alertes) << c.nom;
    }
}

TEST(Plan, microSeulSansMicroNeLeveRien) {
    const PlanCaptation p = Regles::plan(Machine{}, contexte(SourceCaptation::microSeul));
    EXPECT_EQ(p.moi, PlanMoi::fermer(RaisonMoi::aucunMicro));
    EXPECT_EQ(p.eux, PlanEux::aucun());
    EXPECT_TRUE(p.alertes.empty());

    ContextePlan pause = contexte(SourceCaptation::microSeul);
    pause.enPause = true;
    EXPECT_EQ(Regles::plan(Machine{}, pause).eux, PlanEux::aucun());
    pause.source = SourceCaptation::applications;
    EXPECT_EQ(Regles::plan(Machine{}, pause).eux, PlanEux::suspendre(RaisonEux::pause));
}

TEST(Plan, microRenduEtTranscrireQuandMeme) {
    Machine m;
    m.avec(micro(usb))
        .avec(micro(QStringLiteral("choisi")))
        .avec(micro(QStringLiteral("defaut"), TransportAudio::bluetooth))
        .entree("defaut")
        .avec(Proc(1, "bundle:visio", "Visio").joue());
    ContextePlan x = contexte(SourceCaptation::applications, {"bundle:autre", "bundle:visio"});
    x.vusAuMicro = {cle("bundle:visio")};
    x.ayantJoue = {cle("bundle:visio")};

    PlanCaptation p = Regles::plan(m, x);
    EXPECT_EQ(p.moi, PlanMoi::suspendre(RaisonMoi::renduParLApplication));
    EXPECT_EQ(p.alertes, std::vector<AlerteCaptation>{AlerteCaptation::microRendu(QStringLiteral("Visio"))});

    x.transcrireQuandMeme = true;
    x.microChoisi = QStringLiteral("choisi");
    x.microLu = usb;
    EXPECT_EQ(Regles::plan(m, x).choixMicro, ChoixMicro::lire(QStringLiteral("choisi"), RangMicro::choisi));
    x.microChoisi = QStringLiteral("absent");
    p = Regles::plan(m, x);
    EXPECT_EQ(p.choixMicro, ChoixMicro::lire(usb, RangMicro::dejaLu));
    EXPECT_EQ(p.moi, PlanMoi::lire(usb));
    EXPECT_TRUE(p.alertes.empty());
    // Sans micro lu : le rang, l'entrée par défaut étant à ouvrir maintenant.
    x.microLu.reset();
    EXPECT_EQ(Regles::plan(m, x).choixMicro, ChoixMicro::lire(QStringLiteral("defaut"), RangMicro::parDefaut));
    x.transcrireQuandMeme = false;
    x.vusAuMicro.clear();
    EXPECT_EQ(Regles::plan(m, x).choixMicro, ChoixMicro::attendreBluetooth(QStringLiteral("defaut")));
}

TEST(Plan, voieEux) {
    struct Cas {
        const char* nom;
        SourceCaptation source;
        std::vector<const char*> acceptees;
        std::function<void(Machine&, ContextePlan&)> regler;
        PlanEux eux;
        std::vector<QString> alertes;
    };
    const auto apps = PorteeTap::applications({1}, {});
    const std::vector<Cas> cas = {
        {"applications choisies mais absentes",
         SourceCaptation::applications,
         {"bundle:visio"},
         [](Machine&, ContextePlan&) {},
         PlanEux::attendreSon(std::nullopt),
         {}},
        {"aucune application, personne au micro",
         SourceCaptation::applications,
         {},
         [](Machine&, ContextePlan&) {},
         PlanEux::attendreSon(std::nullopt),
         L({"aucuneApplication"})},
        {"aucune application mais un autre au micro",
         SourceCaptation::applications,
         {},
         [](Machine& m, ContextePlan&) { m.avec(Proc(5, "bundle:x", "X").lit({})); },
         PlanEux::attendreSon(std::nullopt),
         {}},
        {"l'application joue",
         SourceCaptation::applications,
         {"bundle:visio"},
         [](Machine& m, ContextePlan&) { m.avec(Proc(1, "bundle:visio", "Visio").joue()); },
         PlanEux::capter(apps),
         {}},
        {"l'application silencieuse n'a jamais joué",
         SourceCaptation::applications,
         {"bundle:visio"},
         [](Machine& m, ContextePlan&) { m.avec(Proc(1, "bundle:visio", "Visio")); },
         PlanEux::attendreSon(apps),
         L({"sansSonPourLInstant"})},
        {"l'application silencieuse a déjà joué",
         SourceCaptation::applications,
         {"bundle:visio"},
         [](Machine& m, ContextePlan& x) {
             m.avec(Proc(1, "bundle:visio", "Visio"));
             x.ayantJoue = {cle("bundle:visio")};
         },
         PlanEux::attendreSon(apps),
         {}},
        {"relevé illisible et vide",
         SourceCaptation::toutLeMac,
         {},
         [](Machine& m, ContextePlan&) { m.c.processusLisibles = false; },
         PlanEux::suspendre(RaisonEux::releveIllisible),
         {}},
        {"relevé illisible mais non vide",
         SourceCaptation::toutLeMac,
         {},
         [](Machine& m, ContextePlan&) {
             m.c.processusLisibles = false;
             m.avec(Proc(8, nullptr, nullptr).quorel());
         },
         PlanEux::attendreSon(PorteeTap::toutLeMac({8})),
         {}},
        {"toute la machine exclut nos processus",
         SourceCaptation::toutLeMac,
         {},
         [](Machine& m, ContextePlan&) {
             m.avec(Proc(9, nullptr, nullptr).quorel())
                 .avec(Proc(8, nullptr, nullptr).quorel())
                 .avec(Proc(3, "bundle:x", "X").joue());
         },
         PlanEux::capter(PorteeTap::toutLeMac({8, 9})),
         {}},
        {"un autre au micro sans suspension demandée",
         SourceCaptation::applications,
         {"bundle:visio"},
         [](Machine& m, ContextePlan&) {
             m.avec(Proc(1, "bundle:visio", "Visio").joue()).avec(Proc(2, "bundle:x", "X").lit({}));
         },
         PlanEux::capter(apps),
         {}},
        {"un autre au micro, suspension demandée, déjà joué",
         SourceCaptation::applications,
         {"bundle:visio"},
         [](Machine& m, ContextePlan& x) {
             m.avec(Proc(1, "bundle:visio", "Visio").joue()).avec(Proc(2, "bundle:x", "X").lit({}));
             x.suspendreSiAutreClient = true;
             x.ayantJoue = {cle("bundle:visio")};
         },
         PlanEux::suspendre(RaisonEux::autreClientDuMicro),
         L({"autreClientDuMicro"})},
        {"un autre au micro, suspension demandée, jamais joué",
         SourceCaptation::applications,
         {"bundle:visio"},
         [](Machine& m, ContextePlan& x) {
             m.avec(Proc(1, "bundle:visio", "Visio")).avec(Proc(2, "bundle:x", "X").lit({}));
             x.suspendreSiAutreClient = true;
         },
         PlanEux::suspendre(RaisonEux::autreClientDuMicro),
         {}},
    };
    for (const auto& c : cas) {
        Machine m;
        ContextePlan x = contexte(c.source);
        for (auto k : c.acceptees)
            x.acceptees.push_back(cle(k));
        c.regler(m, x);
        const PlanCaptation p = Regles::plan(m, x);
        EXPECT_EQ(p.eux, c.eux) << c.nom;
        std::vector<QString> alertes = codes(p);
        alertes.erase(std::remove(alertes.begin(), alertes.end(), QStringLiteral("aucunMicro")), alertes.end());
        EXPECT_EQ(alertes, c.alertes) << c.nom;
    }
}

TEST(Plan, phraseDuSonQuandUnAutreTientLeMicro) {
    Machine m;
    m.avec(Proc(1, "bundle:visio", "Visio").joue())
        .avec(Proc(2, "bundle:radio", "Radio"))
        .avec(Proc(3, nullptr, nullptr).lit({}));
    m.avec(Proc(4, "bundle:x", "Xylo").lit({}));
    ContextePlan x = contexte(SourceCaptation::applications, {"bundle:visio", "bundle:radio"});
    x.suspendreSiAutreClient = true;
    x.ayantJoue = {cle("bundle:visio")};
    const auto alerte = [&] { return Regles::plan(m, x).alertes.back(); };
    EXPECT_EQ(alerte(),
              AlerteCaptation::autreClientDuMicro(SonDe::application(QStringLiteral("Visio")), QStringLiteral("Xylo")));
    x.ayantJoue = {cle("bundle:visio"), cle("bundle:radio")};
    EXPECT_EQ(alerte(), AlerteCaptation::autreClientDuMicro(SonDe::applications(), QStringLiteral("Xylo")));
    x.source = SourceCaptation::toutLeMac;
    m.c.processus.erase(m.c.processus.begin() + 3);  // il ne reste qu'un client sans nom
    EXPECT_EQ(alerte(), AlerteCaptation::autreClientDuMicro(SonDe::mac(), std::nullopt));
}

TEST(Plan, echoAPriori) {
    Appareil casqueSortie = sortie(QStringLiteral("bt-casque:output"));
    Appareil casqueEntree = micro(QStringLiteral("bt-casque:input"));
    Appareil hdmi = sortie(QStringLiteral("ecran"));
    hdmi.transport = TransportAudio::hdmi;
    Appareil ispk = sortie(QStringLiteral("integre"));
    ispk.sourceSortie = quatreCar("ispk");
    Appareil hdpn = sortie(QStringLiteral("prise"));
    hdpn.sourceSortie = quatreCar("hdpn");
    Appareil agrege = sortie(QStringLiteral("agrege"));
    agrege.sousAppareils = {QStringLiteral("prise"), QStringLiteral("hp")};
    Appareil agregeCasques = sortie(QStringLiteral("agrege2"));
    agregeCasques.sousAppareils = {QStringLiteral("prise"), QStringLiteral("casque")};
    // Sous Linux, l'entrée et la sortie d'un même casque ne partagent que leur périphérique.
    Appareil bleuSortie = sortie(QStringLiteral("bluez_output.AA_BB.1"), TerminalAudio::casque);
    bleuSortie.physique = QStringLiteral("bluez_card.AA_BB");
    Appareil bleuEntree = micro(QStringLiteral("bluez_input.AA_BB.0"));
    bleuEntree.physique = QStringLiteral("bluez_card.AA_BB");
    Appareil autreEntree = micro(QStringLiteral("usb-entree"));

    Machine m;
    m.avec(casqueSortie)
        .avec(casqueEntree)
        .avec(hdmi)
        .avec(ispk)
        .avec(hdpn)
        .avec(agrege)
        .avec(agregeCasques)
        .avec(hautParleurs())
        .avec(sortie(QStringLiteral("casque"), TerminalAudio::casque))
        .avec(sortie(QStringLiteral("BuiltInHeadphoneOutputDevice")))
        .avec(bleuSortie)
        .avec(bleuEntree)
        .avec(autreEntree)
        .avec(sortie(QStringLiteral("hdmi-terminal"), TerminalAudio::hdmi));

    struct Cas {
        const char* sortie;
        const char* micro;
        EchoApriori attendu;
    };
    const Cas cas[] = {
        {"absente", nullptr, EchoApriori::incertain},
        {"hp", "hp", EchoApriori::probable},
        {"bt-casque:output", "bt-casque:input", EchoApriori::incertain},
        {"bt-casque:output", nullptr, EchoApriori::incertain},
        {"ecran", nullptr, EchoApriori::probable},
        {"hdmi-terminal", "hdmi-terminal", EchoApriori::incertain},
        {"hdmi-terminal", nullptr, EchoApriori::probable},
        {"integre", nullptr, EchoApriori::probable},
        {"prise", nullptr, EchoApriori::improbable},
        {"casque", nullptr, EchoApriori::improbable},
        {"BuiltInHeadphoneOutputDevice", nullptr, EchoApriori::improbable},
        {"bluez_output.AA_BB.1", "bluez_input.AA_BB.0", EchoApriori::incertain},
        {"bluez_output.AA_BB.1", "usb-entree", EchoApriori::improbable},
    };
    for (const auto& c : cas) {
        const std::optional<QString> mic = c.micro ? std::optional<QString>(QString::fromUtf8(c.micro)) : std::nullopt;
        EXPECT_EQ(Regles::apriori(QString::fromUtf8(c.sortie), m, mic), c.attendu) << c.sortie;
    }

    EXPECT_EQ(Regles::prioriEcho(m, L({"agrege"}), std::nullopt), EchoApriori::probable);
    EXPECT_EQ(Regles::prioriEcho(m, L({"agrege2"}), std::nullopt), EchoApriori::improbable);
    EXPECT_EQ(Regles::prioriEcho(m, L({"prise", "absente"}), std::nullopt), EchoApriori::incertain);
    EXPECT_EQ(Regles::prioriEcho(m, {}, std::nullopt), EchoApriori::incertain);
    m.sortieParDefaut("casque");
    EXPECT_EQ(Regles::prioriEcho(m, {}, std::nullopt), EchoApriori::improbable);
}

TEST(Plan, plageDeDelai) {
    const auto haut = [](double sortieL, double entreeL) {
        Appareil m = micro(usb);
        m.latenceEntree = entreeL;
        Appareil s = sortie(QStringLiteral("s"));
        s.latenceSortie = sortieL;
        Machine machine;
        machine.avec(m).avec(s).entree("usb").sortieParDefaut("s");
        return Regles::plan(machine, contexte(SourceCaptation::toutLeMac)).plageDelai;
    };
    EXPECT_EQ(Regles::plan(Machine{}, contexte(SourceCaptation::toutLeMac)).plageDelai, (PlageDelai{-0.05, 0.25}));
    EXPECT_EQ(haut(1.5, 1.0), (PlageDelai{-0.05, 3.0}));
    // Le plancher : 1,5 × (L + 0,03) = 0,25 pour L ≈ 0,1367.
    EXPECT_DOUBLE_EQ(haut(0.1, 0.03).haut, 0.25);
    EXPECT_NEAR(haut(0.1, 0.04).haut, 0.255, 1e-9);
    // Le plafond : 3,0 pour L = 1,97.
    EXPECT_NEAR(haut(1.0, 0.96).haut, 2.985, 1e-9);
    EXPECT_DOUBLE_EQ(haut(1.0, 0.98).haut, 3.0);
}

TEST(Plan, canauxDuMicro) {
    const float inf = -std::numeric_limits<float>::infinity();
    struct Cas {
        const char* nom;
        std::int64_t nombre;
        std::vector<std::int64_t> paire;
        std::vector<float> niveaux;
        std::vector<bool> zeros;
        SelectionCanaux attendu;
    };
    const std::vector<Cas> cas = {
        {"quatre canaux, deux muets, un 10 dB plus bas",
         4,
         {},
         {-20, -30, inf, inf},
         {false, false, true, true},
         {{0}, RaisonCanaux::actifs}},
        {"à 6 dB tout juste", 3, {}, {-20, -26, -26.5f}, {}, {{0, 1}, RaisonCanaux::actifs}},
        {"paire stéréo", 4, {3, 4}, {-20, -20, -20, -20}, {}, {{2, 3}, RaisonCanaux::paireStereo}},
        {"paire hors bornes", 2, {2, 3}, {-20, -20}, {}, {{0, 1}, RaisonCanaux::tous}},
        {"paire dont un canal est muet",
         4,
         {1, 2},
         {-20, -20, -20, -20},
         {false, true},
         {{0, 2, 3}, RaisonCanaux::actifs}},
        {"tous muets sur trois canaux", 3, {}, {}, {true, true, true}, {{0}, RaisonCanaux::actifs}},
        {"deux canaux dont un muet", 2, {}, {}, {true, false}, {{1}, RaisonCanaux::tous}},
        {"deux canaux muets", 2, {}, {}, {true, true}, {{0, 1}, RaisonCanaux::tous}},
        {"aucun canal annoncé", 0, {}, {}, {}, {{0}, RaisonCanaux::tous}},
    };
    for (const auto& c : cas) {
        EtatCanaux etat;
        EXPECT_EQ(Regles::choisirCanaux(c.nombre, c.paire, c.niveaux, c.zeros, etat, 0), c.attendu) << c.nom;
        EXPECT_EQ(etat.retenue, c.attendu) << c.nom;
    }
}

TEST(Plan, hystereseDesCanaux) {
    EtatCanaux etat;
    const auto choisir = [&](std::vector<bool> zeros, double t) {
        return Regles::choisirCanaux(2, {}, {}, zeros, etat, t);
    };
    const SelectionCanaux deux{{0, 1}, RaisonCanaux::tous};
    const SelectionCanaux un{{1}, RaisonCanaux::tous};
    EXPECT_EQ(choisir({false, false}, 0), deux);
    EXPECT_EQ(choisir({true, false}, 1.0), deux);  // candidate depuis 1,0
    EXPECT_EQ(choisir({true, false}, 2.9), deux);
    EXPECT_EQ(choisir({false, false}, 3.0), deux);  // revenue : la candidate tombe
    EXPECT_FALSE(etat.candidate);
    EXPECT_EQ(choisir({true, false}, 4.0), deux);
    EXPECT_EQ(choisir({true, false}, 5.99), deux);
    EXPECT_EQ(choisir({true, false}, 6.0), un);
    EXPECT_EQ(etat.retenue, un);
    EXPECT_FALSE(etat.candidate);
}

TEST(Plan, sonNonCouvert) {
    Machine m;
    m.avec(Proc(1, "bundle:visio", "Visio").lit({}))
        .avec(Proc(2, "bundle:navigateur", "Navigateur").joue())
        .avec(Proc(3, "bundle:autre", "Autre"));
    const EnsembleCles A = {cle("bundle:visio"), cle("bundle:autre")};
    const std::map<std::uint32_t, double> sorties = {{2, 100.0}};
    const auto juger = [&](std::optional<double> microDepuis, double maintenant, bool suspendre = false,
                           const Constat* c = nullptr) {
        return Regles::sonNonCouvert(c ? *c : m.c, A, {}, suspendre, microDepuis, sorties, maintenant);
    };
    EXPECT_EQ(juger(std::nullopt, 200), std::nullopt);
    EXPECT_EQ(juger(50.0, 109.9), std::nullopt);
    EXPECT_EQ(juger(50.0, 110.0), cle("bundle:visio"));
    EXPECT_EQ(juger(100.0, 110.0), cle("bundle:visio"));
    EXPECT_EQ(juger(100.5, 200.0), std::nullopt);  // jouait avant la captation du micro

    Machine autreAuMicro = m;
    autreAuMicro.avec(Proc(4, "bundle:x", "X").lit({}));
    EXPECT_EQ(juger(50.0, 200.0, false, &autreAuMicro.c), cle("bundle:visio"));
    EXPECT_EQ(juger(50.0, 200.0, true, &autreAuMicro.c), std::nullopt);

    Machine visioJoue = m;
    visioJoue.c.processus[0].sortieActive = true;
    EXPECT_EQ(juger(50.0, 200.0, false, &visioJoue.c), std::nullopt);
}
