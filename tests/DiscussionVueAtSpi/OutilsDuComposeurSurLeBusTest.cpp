// La rangée d'outils du composeur et le curseur de niveau tels qu'un lecteur
// d'écran les lit sur le bus d'accessibilité : le « + » qui change de nom à
// l'ouverture, la pastille du modèle, l'envoi, la règle réglable.

#include "Core/Composeur/PiecesDuComposeur.h"
#include "UI/Composants/CurseurDeNiveau.h"
#include "UI/Composeur/BarreDOutils.h"
#include "UI/Composeur/ComposeurDeDiscussion.h"
#include "tests/commun/Accessibilite.h"
#include "LectureDuBus.h"
#include "ValeurSurLeBus.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

#include <unistd.h>



TEST(OutilsDuComposeurSurLeBus, NomsEtRolesDesOutils) {
    if (!qEnvironmentVariableIsSet("QUOREL_BUS_DE_TEST"))
        GTEST_SKIP() << "pas de bus de test";
    ASSERT_TRUE(LectureDuBus::environnement);
    ASSERT_TRUE(LectureDuBus::lire<bool>([] { return Accessibilite::initialiser(); }));

    QWidget fenetre;
    auto* pile = new QVBoxLayout(&fenetre);
    PiecesDuComposeur pieces;
    auto* composeur = new ComposeurDeDiscussion(pieces, &fenetre);
    pile->addWidget(composeur);
    auto* curseur = new CurseurDeNiveau(true, &fenetre);
    NiveauVue a, b;
    a.id = 1;
    a.libelle = QStringLiteral("Rapide");
    b.id = 2;
    b.libelle = QStringLiteral("Approfondi");
    curseur->definirNiveaux({a, b}, 1);
    curseur->definirRetenu(1);
    pile->addWidget(curseur);
    fenetre.resize(560, 420);
    fenetre.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fenetre));

    const long moi = long(getpid());
    struct Attendu {
        QString nom;
        std::string role;
    };
    const auto verifier = [&](const QList<Attendu>& attendus) {
        for (const Attendu& x : attendus) {
            SCOPED_TRACE(x.nom.toStdString());
            const auto e = LectureDuBus::lire<std::optional<Accessibilite::Element>>(
                [&] { return Accessibilite::trouver(moi, x.nom.toStdString(), x.role); });
            EXPECT_TRUE(e) << LectureDuBus::lire<std::string>([&] { return Accessibilite::decrire(moi); });
        }
    };
    verifier({{QStringLiteral("Ajouter une pièce ou changer de modèle"), "push button"},
              {QStringLiteral("Modèle : —"), "push button"},
              {QStringLiteral("Envoyer"), "push button"},
              {QStringLiteral("Niveau de réflexion"), "slider"},
              {QStringLiteral("Niveau par défaut : Rapide"), {}}});
    // La règle réglable : sa valeur est le cran, un cran de plus par le bus
    // choisit le niveau suivant, un saut de plusieurs crans n'est pas pris.
    const std::string regle = "Niveau de réflexion";
    const auto lue = LectureDuBus::lire<std::optional<ValeurSurLeBus::Lecture>>(
        [&] { return ValeurSurLeBus::lire(moi, regle, "slider"); });
    ASSERT_TRUE(lue);
    EXPECT_EQ(lue->courante, 0);
    EXPECT_EQ(lue->minimum, 0);
    EXPECT_EQ(lue->maximum, 1);
    EXPECT_EQ(lue->pas, 1);
    LectureDuBus::lire<bool>([&] { return ValeurSurLeBus::poser(moi, regle, "slider", 1); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return curseur->retenu() == 2; }, 5000));
    LectureDuBus::lire<bool>([&] { return ValeurSurLeBus::poser(moi, regle, "slider", 0); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return curseur->retenu() == 1; }, 5000));
    NiveauVue c;
    c.id = 3;
    c.libelle = QStringLiteral("Maximal");
    curseur->definirNiveaux({a, b, c}, 1);
    LectureDuBus::lire<bool>([&] { return ValeurSurLeBus::poser(moi, regle, "slider", 2); });
    const auto apres = LectureDuBus::lire<std::optional<ValeurSurLeBus::Lecture>>(
        [&] { return ValeurSurLeBus::lire(moi, regle, "slider"); });
    ASSERT_TRUE(apres);
    EXPECT_EQ(apres->courante, 0);
    EXPECT_EQ(curseur->retenu(), 1);

    // Presser le « + » par le bus l'ouvre : son nom devient « Fermer le menu ».
    ASSERT_TRUE(LectureDuBus::lire<bool>(
        [&] { return Accessibilite::presser(moi, "Ajouter une pièce ou changer de modèle"); }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return composeur->menuPlus().valeur(); }, 5000));
    verifier({{QStringLiteral("Fermer le menu"), "push button"}});
}
