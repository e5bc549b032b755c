// La feuille des outils d'un serveur sans affichage, contre la doublure : le
// titre et l'aide, les repli des comportements et des groupes, un réglage
// d'outil sans message, un réglage de groupe avec le sien, l'acceptation qui
// envoie l'empreinte vue, une empreinte périmée qui relit la liste, et la
// fermeture quand le serveur n'est plus servi.

#include "Core/Modeles/ServeursMcp/ReglesDOutils.h"
#include "Core/ServeursMcp/ModeleServeursMcp.h"
#include "Core/ServeursMcp/OutilsDeServeurModele.h"
#include "tests/ServeursMcp/BancServeursMcp.h"

#include <memory>

using J = nlohmann::ordered_json;
using N = Toasts::Nature;
namespace S = ServeursServis;

namespace {

J outilStocke(const std::string& nom, bool actif, const std::string& classe, const std::string& groupe,
              const J& plus = J::object()) {
    J o = {{"nom", nom},
           {"description", "Outil " + nom},
           {"empreinte", "e-" + nom},
           {"actif", actif},
           {"classe", classe},
           {"groupe", groupe},
           {"etat", "actif"},
           {"reglable", true}};
    // Applied last, so a key in plus replaces the default: "fermer" ends up with etat "modifie",
    // not "actif". Keys without a default, such as aAccepter, are added.
    for (auto it = plus.begin(); it != plus.end(); ++it)
        o[it.key()] = it.value();
    return o;
}

}  // namespace

class OutilsDeServeurModeleTest : public BancServeursMcp {
protected:
    void SetUp() override {
        BancServeursMcp::SetUp();
        serveurs = std::make_unique<ModeleServeursMcp>();
        deposer(J::object());
    }
    void TearDown() override {
        // The sheet was built on *serveurs and *session, so it goes first, then the list model,
        // then the bench.
        outils.reset();
        serveurs.reset();
        BancServeursMcp::TearDown();
    }
    // Replaces the whole served view by one server with three tools. plusVue adds fields beside
    // the server list, such as the help texts. "fermer" carries two fingerprints: "e-fermer" for
    // its current definition and "e-fermer-2" for the one waiting to be accepted.
    void deposer(const J& plusVue) {
        serveur.deposer(
            "/serveursMcp/vue",
            S::vue(
                J::array({S::serveur("s1", {{"nom", "Tickets"},
                                            {"etat", "actif"},
                                            {"outils", J::array({outilStocke("lire", true, "lecture", "lecture_seule"),
                                                                 outilStocke("creer", true, "ecriture", "autres"),
                                                                 outilStocke("fermer", true, "ecriture", "autres",
                                                                             {{"etat", "modifie"},
                                                                              {"aAccepter",
                                                                               {{"libelle", "Accepter"},
                                                                                {"phrase", "Définition changée."},
                                                                                {"empreinte", "e-fermer-2"}}}})})}})}),
                plusVue)
                .dump());
    }
    // Reads the list before building the sheet, so the sheet starts with its server present.
    // Requests and toasts are then forgotten, and a test counts only what happens after opening. A
    // second call replaces the sheet, so an earlier reference must not be used again.
    OutilsDeServeurModele& ouvrir() {
        attendre(serveurs->charger(session->api()));
        outils = std::make_unique<OutilsDeServeurModele>(*session, *serveurs, "s1", "Tickets");
        QObject::connect(outils.get(), &OutilsDeServeurModele::absent, [this] { ++absences; });
        serveur.oublierRequetes();
        toasts.clear();
        return *outils;
    }
    bool libre() {
        return Tests::attendreQue([this] { return !serveurs->occupe(); }, 5000);
    }
    // Looks the tool up in what the sheet shows now, so call it again after each action. An
    // unknown name, or a server that has gone, records a failure and gives an empty tool, which
    // lets the test carry on.
    VueOutil outil(const QString& nom) {
        const auto s = outils->serveur();
        if (s)
            for (const VueOutil& o : s->outils)
                if (o.nom == nom)
                    return o;
        ADD_FAILURE() << nom.toStdString();
        return {};
    }
    std::unique_ptr<ModeleServeursMcp> serveurs;
    std::unique_ptr<OutilsDeServeurModele> outils;
    // Counts the absent signals, so a test can tell one closing from a repeated one.
    int absences = 0;
};

TEST_F(OutilsDeServeurModeleTest, titreAideEtReplis) {
    // A null aide means the help is not checked, while "" means it must be empty. The rows give
    // the order: a non-empty aideComportements wins, then aideClasses if it is served, even empty,
    // then the built-in sentence.
    const struct {
        const char* nom;
        J vue;
        QString aide;
        int comportements;
    } cas[] = {
        {"rien de servi", J::object(),
         "Choisissez les outils que l'assistant peut appeler, et ceux qui demandent votre confirmation.", 3},
        {"aide des comportements vide, classes absentes",
         {{"aideComportements", ""}},
         "Choisissez les outils que l'assistant peut appeler, et ceux qui demandent votre confirmation.",
         3},
        {"aide des classes vide", {{"aideClasses", ""}}, "", 3},
        {"aide des comportements",
         {{"aideComportements", "Réglez chaque outil."}, {"aideClasses", "Classes."}},
         "Réglez chaque outil.",
         3},
        {"comportements servis vides", {{"comportements", J::array()}, {"groupes", J::array()}}, QString(), 3},
        {"deux comportements servis",
         {{"comportements",
           J::array({{{"code", "autoriser"}, {"libelle", "Oui"}}, {{"code", "bloquer"}, {"libelle", "Non"}}})}},
         QString(),
         2},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        deposer(c.vue);
        auto& o = ouvrir();
        EXPECT_EQ(o.titre(), "Outils de « Tickets »");
        if (!c.aide.isNull()) {
            EXPECT_EQ(o.sousTitre(), c.aide);
        }
        // An empty served list counts as not served and gives the three fallback behaviours. A
        // list of two replaces the fallback and is not merged with it.
        EXPECT_EQ(o.comportements().size(), c.comportements);
        EXPECT_EQ(o.groupes(), ServeursMcp::groupesDeRepli());
    }
}

TEST_F(OutilsDeServeurModeleTest, lesReglagesEtLeursMessages) {
    auto& o = ouvrir();
    // Un outil : le réglage seul, sans message.
    o.appliquer({*ServeursMcp::reglagePourComportement(outil("creer"), "bloquer")}, std::nullopt);
    // Checked before the event loop runs: the sheet is busy as soon as appliquer returns, and
    // refreshing is closed for that time.
    EXPECT_TRUE(o.occupeIci());
    EXPECT_FALSE(o.actualiserActif());
    ASSERT_TRUE(libre());
    // Only what changes is sent. Blocking an active tool needs actif set to false, so no classe
    // appears in the body.
    EXPECT_EQ(corpsDe(derniere("/api/assistant/me/serveurs/s1/outils", "PUT")),
              (J{{"reglages", J::array({{{"nom", "creer"}, {"empreinte", "e-creer"}, {"actif", false}}})}}));
    EXPECT_TRUE(toasts.isEmpty());
    EXPECT_FALSE(outil("creer").actif);

    // Un groupe : ses réglages et le message du groupe.
    const auto reglages = ServeursMcp::reglagesPourGroupe(o.serveur()->outils, "autres", "autoriser");
    // Both tools of the group need a change. "creer" was blocked just above, so it needs actif and
    // the class; "fermer" is still active and needs the class alone. The message therefore counts
    // 2.
    ASSERT_EQ(reglages.size(), 2);
    o.appliquer(reglages, QString("Autoriser"));
    ASSERT_TRUE(libre());
    EXPECT_EQ(textes(), QStringList{*ServeursMcp::messageDeGroupe("Autoriser", 2)});

    // L'acceptation : l'empreinte de la définition vue, pas celle d'avant.
    toasts.clear();
    o.accepter(outil("fermer"));
    ASSERT_TRUE(libre());
    EXPECT_EQ(corpsDe(derniere("/api/assistant/me/serveurs/s1/outils", "PUT")),
              (J{{"accepter", J::array({{{"nom", "fermer"}, {"empreinte", "e-fermer-2"}}})}}));
    EXPECT_TRUE(toasts.isEmpty());
    // The answer to the acceptance replaces the tool, and the pending definition goes with it.
    EXPECT_FALSE(outil("fermer").aAccepter);
    // Un outil sans définition à accepter n'envoie rien.
    serveur.oublierRequetes();
    o.accepter(outil("lire"));
    // Lets the event loop run before counting, so that a request sent by mistake would have time
    // to arrive.
    laisserTourner();
    EXPECT_EQ(nombre("/api/assistant/me/serveurs/s1/outils"), 0);
}

// Bloquer chaque groupe éteint le serveur : tant qu'un outil reste permis il
// est actif ; le dernier bloqué l'éteint ; un groupe permis le rallume.
TEST_F(OutilsDeServeurModeleTest, lesGroupesBloquesEteignentLeServeurUnPermisLeRallume) {
    auto& o = ouvrir();
    struct Pas {
        const char* groupe;
        const char* comportement;
        const char* etat;
    };
    // The steps build on one another and must stay in this order. Blocking "lire" leaves "creer"
    // and "fermer" permitted, so the server stays active; blocking those two turns it off;
    // permitting "lire" turns it on again.
    for (const Pas& p : {Pas{"lecture_seule", "bloquer", "actif"}, Pas{"autres", "bloquer", "eteint"},
                         Pas{"lecture_seule", "autoriser", "actif"}}) {
        SCOPED_TRACE(std::string(p.groupe) + " " + p.comportement);
        // Worked out again from the current tools at each step, because a tool that already has
        // the wanted behaviour yields no setting.
        const auto reglages = ServeursMcp::reglagesPourGroupe(o.serveur()->outils, p.groupe, p.comportement);
        // With no settings, the state checked below would only be left over from the previous
        // step.
        ASSERT_FALSE(reglages.isEmpty());
        o.appliquer(reglages, QString(p.comportement));
        ASSERT_TRUE(libre());
        EXPECT_EQ(o.serveur()->etat, QString::fromUtf8(p.etat));
        // The served message comes with the switched-off state and leaves with it.
        EXPECT_EQ(o.serveur()->message.has_value(), std::string(p.etat) == "eteint");
    }
}

TEST_F(OutilsDeServeurModeleTest, uneEmpreintePerimeeRelitLaListeAvantDeRendreLaMain) {
    auto& o = ouvrir();
    o.appliquer({ReglageDOutil{"creer", "e-ancienne", false, std::nullopt}}, std::nullopt);
    ASSERT_TRUE(libre());
    EXPECT_EQ(toasts, (QList<Toast>{{"La liste des outils a changé.", N::erreur}}));
    // ouvrir has cleared the earlier requests, so this single read is the one made by the refusal,
    // and it is already counted when the model becomes free. s1 is still in the list, so the sheet
    // stays open.
    EXPECT_EQ(nombre("/api/assistant/me/serveurs"), 1);
    EXPECT_EQ(absences, 0);
}

TEST_F(OutilsDeServeurModeleTest, laFeuilleSeFermeQuandLeServeurPart) {
    auto& o = ouvrir();
    EXPECT_TRUE(o.actualiserActif());
    o.actualiser();
    ASSERT_TRUE(libre());
    EXPECT_EQ(textes(), QStringList{"Outils actualisés."});
    EXPECT_EQ(absences, 0);
    serveur.deposer("/serveursMcp/vue", S::vue(J::array()).dump());
    attendre(serveurs->charger(session->api()));
    // The signal marks the passage from present to absent. The next read finds the server absent
    // again and does not repeat it.
    EXPECT_EQ(absences, 1);
    attendre(serveurs->charger(session->api()));
    EXPECT_EQ(absences, 1);
    // Ouverte sans son serveur, elle reste.
    OutilsDeServeurModele vide(*session, *serveurs, "s1", "Tickets");
    int fermetures = 0;
    QObject::connect(&vide, &OutilsDeServeurModele::absent, [&] { ++fermetures; });
    attendre(serveurs->charger(session->api()));
    EXPECT_EQ(fermetures, 0);
    // Without a server to name it, the title uses the name given to the constructor. Refreshing
    // stays closed even though the model is free, since there is nothing to refresh.
    EXPECT_EQ(vide.titre(), "Outils de « Tickets »");
    EXPECT_FALSE(vide.actualiserActif());
}
