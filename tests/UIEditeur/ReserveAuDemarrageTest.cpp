// La réserve du démarrage : installée une fois sur sa fabrique, sans rien faire
// avant qu'on ne la préchauffe ; une page prête sous la base, vidée par la session.

#include "Core/Session/Session.h"
#include "UI/Editeur/Reserve.h"

#include <gtest/gtest.h>

using namespace Plateforme;

TEST(ReserveAuDemarrage, installeUneFoisPrepareUnePageEtSeVideALaDeconnexion) {
    ASSERT_EQ(Reserve::partagee(), nullptr);
    auto fabrique = std::make_unique<FabriqueDeVuesEnMemoire>();
    FabriqueDeVuesEnMemoire* vues = fabrique.get();
    Reserve* reserve = Reserve::installerAuDemarrage(std::move(fabrique));
    ASSERT_NE(reserve, nullptr);
    reserve->prechauffer(QUrl(u"http://127.0.0.1:8123/"_qs));
    EXPECT_EQ(Reserve::partagee(), reserve);
    ASSERT_EQ(vues->vues.size(), 1);
    EXPECT_EQ(vues->vues[0].first->chargements.at(0).adresse, QUrl(u"http://127.0.0.1:8123/editeur-note"_qs));

    // Un second appel garde la réserve installée et sa page libre ; un second
    // préchauffage n'en fait pas d'autre.
    EXPECT_EQ(Reserve::installerAuDemarrage(std::make_unique<FabriqueDeVuesEnMemoire>()), reserve);
    reserve->prechauffer(QUrl(u"http://127.0.0.1:8123/"_qs));
    EXPECT_EQ(vues->vues.size(), 1);
    EXPECT_EQ(reserve->libres(), 1);

    Session::oublierLesCouches();
    EXPECT_EQ(reserve->libres(), 0);
    EXPECT_EQ(reserve->generation(), 1);
    delete reserve;
    EXPECT_EQ(Reserve::partagee(), nullptr);
}

// Installée sans préchauffage, la réserve ne fait ni profil ni page (le moteur
// ne démarre pas au repos) : le profil vient avec la première page, et après
// la déconnexion, avec la page suivante seulement.
TEST(ReserveAuDemarrage, installeeSansPageNeFaitSonProfilQuALaPremierePage) {
    ASSERT_EQ(Reserve::partagee(), nullptr);
    auto fabrique = std::make_unique<FabriqueDeVuesEnMemoire>();
    FabriqueDeVuesEnMemoire* vues = fabrique.get();
    Reserve* reserve = Reserve::installerAuDemarrage(std::move(fabrique));
    ASSERT_NE(reserve, nullptr);
    EXPECT_EQ(Reserve::partagee(), reserve);
    EXPECT_TRUE(vues->profils.isEmpty());
    EXPECT_TRUE(vues->vues.isEmpty());

    reserve->prechauffer(QUrl(u"http://127.0.0.1:8123/"_qs));
    ASSERT_EQ(vues->profils.size(), 1);
    ASSERT_EQ(vues->vues.size(), 1);
    EXPECT_EQ(vues->vues[0].second.lock(), vues->profils[0].lock());

    Session::oublierLesCouches();
    EXPECT_EQ(vues->profils.size(), 1);
    EXPECT_TRUE(vues->profils[0].expired());
    reserve->prechauffer(QUrl(u"http://127.0.0.1:8123/"_qs));
    ASSERT_EQ(vues->profils.size(), 2);
    EXPECT_EQ(vues->vues.last().second.lock(), vues->profils[1].lock());
    delete reserve;
    EXPECT_EQ(Reserve::partagee(), nullptr);
}
