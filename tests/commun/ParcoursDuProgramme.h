#pragma once
// Le cadre des tests qui mènent le vrai programme : le poste de test prêt
// (écran, bus d'accessibilité, portail, aucun cookie gardé), la doublure lancée
// comme programme, quorel lancé contre elle et connecté ; à la fin, ce qu'il a
// écrit est relu, puis quorel et la doublure s'arrêtent, dans cet ordre. Une
// façon d'attendre qui change ici change pour tous les parcours.

#include "Plateforme/StockageCookies.h"
#include "tests/commun/MessagesDeQt.h"
#include "tests/commun/PortailDeTest.h"
#include "tests/commun/ProgrammeReel.h"

#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace ProgrammeReel {

class ParcoursDuProgramme : public ::testing::Test {
protected:
    // Les cas sautent sans écran de test ni bus d'accessibilité. Un SetUp
    // dérivé l'appelle d'abord, puis s'arrête si `arrete()`.
    void SetUp() override {
        if (!pret())
            GTEST_SKIP() << "pas d'écran de test (scripts/environnement-de-test.sh)";
        if (!Accessibilite::initialiser())
            GTEST_SKIP() << "pas de bus d'accessibilité";
        ASSERT_TRUE(portail.ouvrir(false));
        Plateforme::StockageCookiesSecrets().effacer();
    }
    void TearDown() override {
        if (q) {
            for (const QString& ligne : q->journal().split(u'\n'))
                EXPECT_FALSE(Tests::ditLeProgrammeMalForme(ligne)) << ligne.toStdString();
        }
        q.reset();
        doublure.reset();
    }
    bool arrete() const { return IsSkipped() || HasFatalFailure(); }

    // La doublure, avec ces options en plus du compte de Zoé Martin.
    void demarrerLaDoublure(const QStringList& options = {}) {
        doublure = std::make_unique<Doublure>(options);
        ASSERT_FALSE(doublure->base().isEmpty()) << doublure->sortie().toStdString();
    }
    // quorel contre `base` (la doublure par défaut), connecté au clavier, jusqu'à
    // ce que `attendu` se montre.
    void lancerConnecte(QString base = {}, const std::string& attendu = "Nouvelle conversation",
                        const QStringList& arguments = {}, const QProcessEnvironment& ajouts = {}) {
        if (base.isEmpty() && doublure)
            base = doublure->base();
        q = std::make_unique<Quorel>(base, dossier, arguments, ajouts);
        q->seConnecter();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(q->montre(attendu, 30000)) << q->journal().toStdString();
    }
    // La doublure, puis quorel connecté contre elle : ce que font la plupart des parcours.
    void demarrerEtConnecter(const QStringList& options = {}) {
        demarrerLaDoublure(options);
        if (!HasFatalFailure())
            lancerConnecte();
    }

    long pid() const { return q->pid(); }
    // Le focus donné par le bus à l'élément de ce nom, puis la barre d'espace, comme au clavier.
    ::testing::AssertionResult espaceSur(const std::string& nom) {
        if (!Accessibilite::focaliser(pid(), nom) || !q->focalise(nom, 5000))
            return ::testing::AssertionFailure() << nom << "\n" << Accessibilite::decrire(pid());
        touche(u"space"_qs);
        return ::testing::AssertionSuccess();
    }
    // "<prefixe>-<nom>-clair.png" puis "-sombre.png" dans les rendus ; l'aspect clair revient après.
    void capturerEnClairEtEnSombre(const QString& prefixe, const QString& nom) {
        capturer(prefixe + u'-' + nom + u"-clair.png"_qs);
        portail.definirSchema(1);
        patienter(800);
        capturer(prefixe + u'-' + nom + u"-sombre.png"_qs);
        portail.definirSchema(2);
        patienter(800);
    }

    Tests::PortailDeTest portail;
    QTemporaryDir dossier;
    std::unique_ptr<Doublure> doublure;
    std::unique_ptr<Quorel> q;
};

}  // namespace ProgrammeReel
