// Une réponse du fil telle qu'un lecteur d'écran la lit : le corps, la carte
// du passage à copier et son bouton, la carte des sources, le pied (copier,
// coût, empreinte), la carte de la recette d'une question.

#include "Core/Apparence/Format.h"
#include "UI/MessageVue/CorpsDeReponse.h"
#include "UI/MessageVue/MessageVue.h"
#include "tests/commun/Accessibilite.h"
#include "LectureDuBus.h"

#include <QtCore/QElapsedTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

#include <unistd.h>



TEST(MessageSurLeBus, lesCartesEtLesActionsPortentLeurNom) {
    if (!qEnvironmentVariableIsSet("QUOREL_BUS_DE_TEST"))
        GTEST_SKIP() << "pas de bus de test";
    ASSERT_TRUE(LectureDuBus::environnement);
    ASSERT_TRUE(LectureDuBus::lire<bool>([] { return Accessibilite::initialiser(); }));

    QWidget fenetre;
    auto* pile = new QVBoxLayout(&fenetre);
    Message q;
    q.id = u"q"_qs;
    q.role = u"user"_qs;
    q.content = u"/resume"_qs;
    q.recette = RecetteDeMessage{u"r1"_qs, u"Résumé"_qs, u"Fais le point"_qs, u"Résume la note."_qs, std::nullopt,
                                 std::nullopt};
    pile->addWidget(new MessageVue(q, {}, VarianteDuFil::ecran, nullptr, nullptr, &fenetre));
    Message r;
    r.id = u"r"_qs;
    r.role = u"assistant"_qs;
    r.content = u"Voici :\n\n```a-copier Courriel à Yves\nBonjour Yves,\n```\n"_qs;
    r.footprint = Empreinte{600, 0.0123};
    r.sources = QList<SourceKb>{SourceKb{1, u"rh"_qs, u"RH"_qs, u"Guide RH"_qs}};
    auto* reponse = new MessageVue(r, {}, VarianteDuFil::ecran, nullptr, nullptr, &fenetre);
    reponse->definirLecteurDEcran(true);
    pile->addWidget(reponse);
    fenetre.resize(640, 700);
    fenetre.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fenetre));

    const long moi = long(getpid());
    const auto cout = u"Coût de cette réponse : "_qs + Format::coutEur(0.0123);
    struct Attendu {
        QString nom;
        std::string role;
    };
    for (const Attendu& a : {Attendu{u"Réponse de Quorel"_qs, {}}, Attendu{u"Courriel à Yves"_qs, {}},
                             Attendu{u"Copier « Courriel à Yves »"_qs, "push button"},
                             Attendu{u"Copier le message"_qs, "push button"}, Attendu{u"1 source"_qs, "push button"},
                             Attendu{cout, {}}, Attendu{u"Voir la consigne de la recette"_qs, "push button"}}) {
        SCOPED_TRACE(a.nom.toStdString());
        const auto e = LectureDuBus::lire<std::optional<Accessibilite::Element>>(
            [&] { return Accessibilite::trouver(moi, a.nom.toStdString(), a.role); });
        EXPECT_TRUE(e) << LectureDuBus::lire<std::string>([&] { return Accessibilite::decrire(moi); });
    }
}
