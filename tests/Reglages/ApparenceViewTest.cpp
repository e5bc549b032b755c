// La page « Apparence » à l'écran, hors écran, contre la doublure : l'aperçu
// sombre ou clair selon le mode et le bureau, les familles servies dans leur
// ordre et la seule choisie marquée, les gestes passés à la session (et leur
// envoi), la carte vide sans familles ; rendus.

#include "Core/Json/Json.h"
#include "Core/Reglages/ApparenceReglage.h"
#include "UI/ApparenceView/ApparenceView.h"
#include "UI/Cadres/Chrome.h"
#include "UI/Cadres/PileDeNavigation.h"
#include "UI/Composants/Champs.h"
#include "UI/Composants/Etats.h"
#include "UI/Composants/MarqueQuorel.h"
#include "UI/Composants/PictoVue.h"
#include "UI/Composants/Texte.h"
#include "tests/Session/BancSession.h"
#include "tests/UI/FeuilleAvecBarre.h"
#include "tests/UI/Rendus.h"

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QVBoxLayout>

using J = nlohmann::ordered_json;

namespace {

// Une famille complète : les palettes intégrées, trois rôles changés.
J theme(const char* cle, const char* nom, const char* clair, const char* sombre) {
    J lumiere = J::parse(Json::encoder(Palette{}).toStdString());
    J nuit = J::parse(Json::encoder(Palette::sombreIntegree()).toStdString());
    lumiere["fond"] = clair;
    lumiere["navFond"] = "#EEEEEE";
    nuit["fond"] = sombre;
    nuit["navFond"] = "#111111";
    return {{"key", cle}, {"label", nom}, {"light", lumiere}, {"dark", nuit}};
}

class ApparenceViewTest : public BancSession {
protected:
    void SetUp() override {
        BancSession::SetUp();
        Marque::enregistrerPolices();
        Theme::definirMouvementReduit(true);
    }
    void TearDown() override {
        fenetre.reset();
        QApplication::processEvents();
        Theme::definirMouvementReduit(false);
        BancSession::TearDown();
    }
    void connecterAvec(const J& themes, const char* choisi, const char* mode) {
        J ui = {{"theme", choisi}, {"themes", themes}};
        ui["mode"] = mode ? J(mode) : J();
        scripterDemarrage(200, demarrageAvec({{"ui", ui}}));
        connecter();
        serveur.oublierRequetes();
    }
    ApparenceView* ouvrir(Aspect aspect = Aspect::clair) {
        fenetre.reset();
        QApplication::processEvents();
        fenetre = Tests::feuilleAvecBarre(aspect);
        auto* vue = new ApparenceView(*session);
        Tests::poserLEcran(*fenetre, vue, {720, 720});
        tours();
        return vue;
    }
    static void tours() {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QString texteDuMode(ApparenceView* vue) const {
        return vue->findChild<Texte*>(u"texteDuMode"_qs)->text();
    }
    std::unique_ptr<Rendus::Feuille> fenetre;
};

}  // namespace

TEST(ApparenceReglage, lApercuSuitLeModePuisLeBureau) {
    const struct {
        ModeChoisi mode;
        bool bureauSombre;
        bool sombre;
    } cas[] = {{ModeChoisi::clair, true, false},        {ModeChoisi::clair, false, false},
               {ModeChoisi::sombre, false, true},       {ModeChoisi::sombre, true, true},
               {ModeChoisi::automatique, false, false}, {ModeChoisi::automatique, true, true}};
    for (const auto& c : cas)
        EXPECT_EQ(ApparenceReglage::sombre(c.mode, c.bureauSombre), c.sombre) << int(c.mode) << c.bureauSombre;
}

TEST_F(ApparenceViewTest, lesFamillesServiesEtLesGestes) {
    connecterAvec(J::array({theme("prune", "Prune", "#FDFDFC", "#1E1424"), theme("encre", "Encre", "#FFFFFF", "#101010"),
                            theme("sauge", "Sauge", "#F4F7F2", "#18211B")}),
                  "encre", nullptr);
    auto* vue = ouvrir();
    QStringList noms;
    QList<bool> choisies;
    for (const QWidget* r : vue->rangees()) {
        noms << r->accessibleName();
        choisies << qobject_cast<const QAbstractButton*>(r)->isChecked();
        // La coche garde sa place, visible ou non.
        EXPECT_EQ(r->findChild<PictoVue*>(u"coche"_qs)->sizeHint().width(), 17);
    }
    EXPECT_EQ(noms, (QStringList{u"Prune"_qs, u"Encre"_qs, u"Sauge"_qs}));
    EXPECT_EQ(choisies, (QList<bool>{false, true, false}));
    // Automatique sur un bureau clair : l'aperçu est clair.
    EXPECT_FALSE(vue->sombre());
    EXPECT_EQ(texteDuMode(vue), ApparenceReglage::texteClair);
    // La colonne est à 18 points du haut de la page défilante, comme les autres pages poussées.
    auto* segments = vue->findChild<Segments*>();
    ASSERT_TRUE(segments && segments->parentWidget() && segments->parentWidget()->parentWidget());
    EXPECT_EQ(segments->mapTo(segments->parentWidget()->parentWidget(), QPoint()).y(), 18);
    Rendus::ecrire(fenetre.get(), u"reglages-apparence-clair"_qs);

    // Une famille touchée (même celle choisie) : la session l'applique et l'envoie.
    qobject_cast<QAbstractButton*>(vue->rangees()[2])->click();
    ASSERT_TRUE(attendreRequetes("/api/assistant/me/theme", 1));
    EXPECT_EQ(corpsDe(derniere("/api/assistant/me/theme")), J({{"theme", "sauge"}}));
    tours();
    EXPECT_TRUE(qobject_cast<QAbstractButton*>(vue->rangees()[2])->isChecked());
    EXPECT_FALSE(qobject_cast<QAbstractButton*>(vue->rangees()[1])->isChecked());
    qobject_cast<QAbstractButton*>(vue->rangees()[2])->click();
    ASSERT_TRUE(attendreRequetes("/api/assistant/me/theme", 2));

    // Le mode sombre : l'envoi de "dark", l'aperçu et le texte suivent, même sur un bureau clair.
    vue->segments()->boutons()[2]->click();
    ASSERT_TRUE(attendreRequetes("/api/assistant/me/theme", 3));
    EXPECT_EQ(corpsDe(derniere("/api/assistant/me/theme")), J({{"mode", "dark"}}));
    tours();
    EXPECT_TRUE(vue->sombre());
    EXPECT_EQ(texteDuMode(vue), ApparenceReglage::texteSombre);
    // Revenir à automatique envoie un mode nul.
    vue->segments()->boutons()[0]->click();
    ASSERT_TRUE(attendreRequetes("/api/assistant/me/theme", 4));
    EXPECT_EQ(corpsDe(derniere("/api/assistant/me/theme")), J({{"mode", nullptr}}));
    vue = ouvrir(Aspect::sombre);
    EXPECT_TRUE(vue->sombre());
    Rendus::ecrire(fenetre.get(), u"reglages-apparence-sombre"_qs);
}

TEST_F(ApparenceViewTest, sansFamillesLaCarteVide) {
    connecterAvec(J::array(), "absente", "light");
    auto* vue = ouvrir();
    EXPECT_TRUE(vue->rangees().isEmpty());
    ASSERT_NE(vue->findChild<EtatVide*>(), nullptr);
    QStringList textes;
    for (const Texte* t : vue->findChildren<Texte*>())
        textes << t->text();
    EXPECT_TRUE(textes.contains(ApparenceReglage::sansThemes));
    EXPECT_TRUE(textes.contains(ApparenceReglage::texteDuPrune));
    // Clair choisi sur un bureau sombre : l'aperçu suit le mode.
    vue = ouvrir(Aspect::sombre);
    EXPECT_FALSE(vue->sombre());
}
