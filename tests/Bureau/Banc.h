/*
 * Swaps the process-wide settings, application info, clock, recorder and update engine for test
 * ones before each test, and takes the clock, info and recorder doubles out again afterwards. The
 * shared update object is created last, once the doubles are in place. A derived fixture does its
 * own setup after this one and its own teardown before.
 */
#pragma once
// Ce que partagent les tests du bureau : des réglages dans un dossier à eux,
// l'enregistreur et le moteur de mises à jour doublés, un tour de boucle.

#include "Core/Defauts.h"
#include "Plateforme/Bureau/MiseAJourLogicielle.h"
#include "Plateforme/Horloge.h"
#include "Plateforme/InfosApplication.h"
#include "UI/Application/Enregistreur.h"
#include "UI/Application/MisesAJour.h"
#include "tests/commun/MoteurWebDeTest.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace Tests {

inline void tourDeBoucle() {
    // An event handled in one pass can queue another; four passes let short chains finish.
    for (int i = 0; i < 4; ++i)
        QCoreApplication::processEvents();
}

class BancBureau : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dossier.isValid());
        Defauts::standard().utiliserFichier(dossier.filePath(QStringLiteral("defauts.ini")));
        Plateforme::InfosApplication::installer(&infos);
        Plateforme::Horloge::installer(&horloge);
        Enregistreur::installer(&enregistreur);
        auto m = std::make_unique<Plateforme::MiseAJourDouble>();
        // Taken before the move, which leaves m empty; the fixture does not own the engine.
        moteur = m.get();
        MisesAJour::oublier();
        MisesAJour::utiliserMoteur(std::move(m));
        MisesAJour::partagee();
    }
    void TearDown() override {
        // Queued work runs while the doubles are still installed.
        tourDeBoucle();
        RelanceAuCalme::oublier();
        MisesAJour::oublier();
        Enregistreur::installer(nullptr);
        Plateforme::Horloge::installer(nullptr);
        Plateforme::InfosApplication::installer(nullptr);
    }

    QTemporaryDir dossier;
    Plateforme::InfosApplicationFixes infos{QStringLiteral("2.4.1"), QStringLiteral("413")};
    Plateforme::HorlogeVirtuelle horloge;
    EnregistreurDouble enregistreur;
    Plateforme::MiseAJourDouble* moteur = nullptr;
};

}  // namespace Tests
