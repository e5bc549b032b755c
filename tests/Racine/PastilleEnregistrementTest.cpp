// La pastille de l'enregistrement : absente sans enregistrement, l'état et le
// minuteur, l'ouverture de la note enregistrée, l'arrêt confirmé sous cinq
// secondes, le dépôt qui désactive l'arrêt ; rendus en clair et en sombre.

#include "UI/Application/Enregistreur.h"
#include "UI/Cadres/Chrome.h"
#include "UI/Composants/BoutonFeuille.h"
#include "UI/Composants/CadreDeFeuille.h"
#include "UI/Composants/Dialogues.h"
#include "UI/Racine/PastilleEnregistrement.h"
#include "tests/UI/Rendus.h"
#include "tests/commun/Attendre.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QVBoxLayout>

#include <limits>

namespace {

class Pastille_ : public ::testing::Test {
protected:
    void SetUp() override {
        feuille = std::make_unique<Rendus::Feuille>(Aspect::clair, &Palette::navFond);
        auto* l = new QVBoxLayout(feuille.get());
        l->setContentsMargins(8, 8, 8, 8);
        pastille = new PastilleEnregistrement(enregistreur, feuille.get());
        l->addWidget(pastille);
        l->addStretch();
        Chrome::poser(feuille.get(), &Chrome::Poses::ouvrirNote,
                      std::function<void(const QString&)>([this](const QString& id) { ouvertes << id; }));
        feuille->resize(284, 80);
        feuille->show();
        QApplication::processEvents();
    }
    void TearDown() override {
        feuille.reset();
        QApplication::processEvents();
    }
    ConfirmationQuorel* confirmation() const {
        for (auto* w : QApplication::allWidgets())
            if (auto* c = qobject_cast<ConfirmationQuorel*>(w); c && c->isVisible())
                return c;
        return nullptr;
    }

    EnregistreurDouble enregistreur;
    std::unique_ptr<Rendus::Feuille> feuille;
    PastilleEnregistrement* pastille = nullptr;
    QStringList ouvertes;
};

}  // namespace

TEST(MinuteurCompact, minutesEtSecondesSansPasserAuxHeures) {
    struct Cas {
        QString titre;
        double duree;
        QString attendu;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const Cas& c : {Cas{QString(), 0, u"Sans titre · 00:00"_qs}, Cas{u"Point"_qs, 59.9, u"Point · 00:59"_qs},
                         Cas{u"Point"_qs, 60, u"Point · 01:00"_qs}, Cas{u"Point"_qs, 3725, u"Point · 62:05"_qs},
                         Cas{u"Point"_qs, nan, u"Point · 00:00"_qs}, Cas{u"Point"_qs, -3, u"Point · 00:00"_qs}})
        EXPECT_EQ(MinuteurCompact::texte(c.titre, c.duree), c.attendu) << c.duree;
}

TEST_F(Pastille_, rienSansEnregistrementPuisLEtatEtLeMinuteur) {
    EXPECT_FALSE(pastille->isVisible());
    enregistreur.commencer(u"n1"_qs);
    EXPECT_TRUE(pastille->isVisible());
    EXPECT_EQ(pastille->ligneDEtat(), u"Enregistrement en cours"_qs);
    EXPECT_EQ(pastille->minuteur(), u"Sans titre · 00:00"_qs);
    EXPECT_EQ(pastille->etiquette()->toolTip(), u"Afficher la note enregistrée"_qs);
    EXPECT_EQ(pastille->arret()->accessibleName(), u"Arrêter l'enregistrement"_qs);
    EXPECT_EQ(pastille->arret()->toolTip(), u"Arrêter et déposer l'enregistrement"_qs);
    enregistreur.definirTitre(u"Point d'équipe"_qs);
    enregistreur.jauge().definirDuree(754.4);
    EXPECT_EQ(pastille->minuteur(), u"Point d'équipe · 12:34"_qs);
    // Le bus d'accessibilité lit le minuteur du moment.
    EXPECT_EQ(pastille->etiquette()->accessibleName(), u"Enregistrement en cours, Point d'équipe · 12:34"_qs);
    for (const Aspect a : {Aspect::clair, Aspect::sombre}) {
        Theme::imposerAspect(feuille.get(), a);
        Rendus::ecrire(feuille.get(), u"pastille-enregistrement-"_qs + Rendus::nomAspect(a));
    }
    enregistreur.mettreEnPause(true);
    EXPECT_EQ(pastille->ligneDEtat(), u"Enregistrement en pause"_qs);
    Theme::imposerAspect(feuille.get(), Aspect::clair);
    Rendus::ecrire(feuille.get(), u"pastille-enregistrement-pause"_qs);

    // L'étiquette ouvre la note enregistrée dans sa fenêtre.
    pastille->etiquette()->click();
    EXPECT_EQ(ouvertes, QStringList{u"n1"_qs});
}

TEST_F(Pastille_, lArretEstConfirmeSousCinqSecondes) {
    enregistreur.commencer(u"n1"_qs, u"Point"_qs);
    enregistreur.jauge().definirDuree(4.9);
    pastille->arret()->click();
    QApplication::processEvents();
    EXPECT_TRUE(pastille->confirmerArret().valeur());
    EXPECT_EQ(enregistreur.depots(), 0);
    ConfirmationQuorel* c = confirmation();
    ASSERT_TRUE(c);
    ASSERT_TRUE(c->pied());
    EXPECT_EQ(c->pied()->boutonAnnuler()->text(), u"Continuer"_qs);
    EXPECT_EQ(c->pied()->boutonConfirmer()->text(), u"Arrêter"_qs);
    // « Continuer » : l'enregistrement continue.
    c->pied()->boutonAnnuler()->click();
    EXPECT_TRUE(Tests::attendreQue([&] { return !pastille->confirmerArret().valeur(); }));
    EXPECT_EQ(enregistreur.depots(), 0);
    // « Arrêter » : le dépôt part.
    pastille->arret()->click();
    QApplication::processEvents();
    c = confirmation();
    ASSERT_TRUE(c);
    c->pied()->boutonConfirmer()->click();
    EXPECT_TRUE(Tests::attendreQue([&] { return enregistreur.depots() == 1; }));
    EXPECT_TRUE(Tests::attendreQue([&] { return !pastille->confirmerArret().valeur(); }));
    enregistreur.terminerDepot(true);
}

TEST_F(Pastille_, cinqSecondesArretentToutDeSuiteEtLeDepotDesactiveLArret) {
    enregistreur.commencer(u"n1"_qs, u"Point"_qs);
    enregistreur.mettreEnPause(true);
    enregistreur.jauge().definirDuree(5.0);
    pastille->arret()->click();
    QApplication::processEvents();
    EXPECT_FALSE(pastille->confirmerArret().valeur());
    EXPECT_EQ(enregistreur.depots(), 1);
    // Pendant le dépôt : « Enregistrement… », même en pause, et l'arrêt inactif.
    EXPECT_TRUE(enregistreur.depotEnCours());
    EXPECT_EQ(pastille->ligneDEtat(), u"Enregistrement…"_qs);
    EXPECT_FALSE(pastille->arret()->isEnabled());
    Rendus::ecrire(feuille.get(), u"pastille-enregistrement-depot"_qs);
    pastille->arret()->click();
    EXPECT_EQ(enregistreur.depots(), 1);
    enregistreur.terminerDepot(true);
    EXPECT_TRUE(pastille->arret()->isEnabled());
}

// Une réunion reprise : la pastille compte les séances d'avant, celles que le
// service sert comme celle déposée d'ici qu'il ne compte pas encore.
TEST_F(Pastille_, uneReunionRepriseCompteSesSeancesDAvant) {
    enregistreur.noterLeCompteServi(u"n1"_qs, {36, 1});
    enregistreur.commencer(u"n1"_qs, u"Point"_qs);
    enregistreur.jauge().definirDuree(31.6);
    EXPECT_EQ(pastille->minuteur(), u"Point · 01:07"_qs);
    EXPECT_EQ(pastille->etiquette()->accessibleName(), u"Enregistrement en cours, Point · 01:07"_qs);

    // L'arrêt : la séance de 38 s déposée ; une page encore à une séance ne la fait pas oublier.
    enregistreur.jauge().definirDuree(38);
    pastille->arret()->click();
    enregistreur.terminerDepot(true);
    EXPECT_EQ(enregistreur.compteConnu(u"n1"_qs), (NoteBarre::CompteDeReunion{74, 2}));
    enregistreur.noterLeCompteServi(u"n1"_qs, {36, 1});
    EXPECT_EQ(enregistreur.compteConnu(u"n1"_qs), (NoteBarre::CompteDeReunion{74, 2}));

    // Reprise encore, avant que le service ne compte la deuxième : 74 s et la troisième.
    enregistreur.jauge().definirDuree(0);
    enregistreur.commencer(u"n1"_qs, u"Point"_qs);
    EXPECT_EQ(pastille->minuteur(), u"Point · 01:14"_qs);
    // Le service l'a comptée, à sa mesure : la sienne fait foi, aussitôt montrée.
    enregistreur.noterLeCompteServi(u"n1"_qs, {74.9, 2});
    EXPECT_EQ(pastille->etiquette()->accessibleName(), u"Enregistrement en cours, Point · 01:14"_qs);
    enregistreur.jauge().definirDuree(3545.2);
    EXPECT_EQ(pastille->minuteur(), u"Point · 60:20"_qs);
    // La réunion détachée de la note : la dernière lecture fait foi, rien d'avant.
    enregistreur.noterLeCompteServi(u"n1"_qs, {0, 0});
    EXPECT_EQ(pastille->minuteur(), u"Point · 59:05"_qs);
    // Une autre note ne compte que ses propres séances.
    enregistreur.jauge().definirDuree(4);
    enregistreur.commencer(u"n2"_qs, u"Autre"_qs);
    EXPECT_EQ(pastille->minuteur(), u"Autre · 00:04"_qs);
}
