// Le préchauffage du démarrage : la réserve du programme installée une fois
// sur sa fabrique, une page prête sous la base, vidée par la session.

#include "Core/Session/Session.h"
#include "UI/Editeur/Reserve.h"

#include <gtest/gtest.h>

using namespace Plateforme;

TEST(ReserveAuDemarrage, installeUneFoisPrepareUnePageEtSeVideALaDeconnexion) {
    ASSERT_EQ(Reserve::partagee(), nullptr);
    auto fabrique = std::make_unique<FabriqueDeVuesEnMemoire>();
    FabriqueDeVuesEnMemoire* vues = fabrique.get();
    Reserve* reserve = Reserve::prechaufferAuDemarrage(std::move(fabrique), QUrl(u"http://127.0.0.1:8123/"_qs));
    ASSERT_NE(reserve, nullptr);
    EXPECT_EQ(Reserve::partagee(), reserve);
    ASSERT_EQ(vues->vues.size(), 1);
    EXPECT_EQ(vues->vues[0].first->chargements.at(0).adresse, QUrl(u"http://127.0.0.1:8123/editeur-note"_qs));

    // Un second appel garde la réserve installée et sa page libre.
    EXPECT_EQ(Reserve::prechaufferAuDemarrage(std::make_unique<FabriqueDeVuesEnMemoire>(),
                                              QUrl(u"http://127.0.0.1:8123/"_qs)),
              reserve);
    EXPECT_EQ(vues->vues.size(), 1);
    EXPECT_EQ(reserve->libres(), 1);

    Session::oublierLesCouches();
    EXPECT_EQ(reserve->libres(), 0);
    EXPECT_EQ(reserve->generation(), 1);
    delete reserve;
    EXPECT_EQ(Reserve::partagee(), nullptr);
}
