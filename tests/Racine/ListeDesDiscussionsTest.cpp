// L'écran « Discussions » : un premier chargement en échec se réessaie, le fil
// que la session crée a sa rangée, et chaque rangée porte son menu au survol,
// son infobulle datée, le libellé de sa note et le pictogramme de son origine.

#include "Banc.h"

#include "UI/Cadres/Chargement.h"
#include "UI/Cadres/EcranRacineFlottant.h"
#include "UI/Cadres/PileDeNavigation.h"
#include "UI/Composants/PictoVue.h"
#include "UI/Composants/Texte.h"
#include "UI/Composants/VoletDeMenu.h"
#include "UI/ConversationsView/ConversationsView.h"
#include "UI/Racine/RangeeConversation.h"

#include <QtWidgets/QVBoxLayout>

namespace {

class ListeDesDiscussions : public Banc::Racine {
public:
    void TearDown() override {
        // Les rangées et écrans lâchés partent avant la session.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        Banc::Racine::TearDown();
    }
    ConversationsView* ouvrir(Rendus::Feuille& feuille) {
        auto* vue = new ConversationsView(
            *session, [](const std::optional<QString>&, const QList<PieceJointe>&) -> QWidget* { return new QWidget; },
            &feuille);
        (new QVBoxLayout(&feuille))->addWidget(vue);
        feuille.resize(520, 420);
        feuille.show();
        return vue;
    }
};

}  // namespace

TEST_F(ListeDesDiscussions, unPremierChargementEnEchecSeReessaie) {
    connecter();
    deposerConversation("a1", "Budget", horloge.maintenant().toUTC().toString(Qt::ISODate).toStdString());
    serveur.scripter("GET", "/api/assistant/conversations", {500, R"({"message":"Service en panne."})"});
    session->viderContexteEspace();
    Rendus::Feuille feuille(Aspect::clair);
    ConversationsView* vue = ouvrir(feuille);
    // Le premier chargement part à l'apparition de l'écran.
    EcranEchec* echec = nullptr;
    ASSERT_TRUE(Tests::attendreQue([&] { return (echec = vue->findChild<EcranEchec*>()) != nullptr; }));
    EXPECT_EQ(echec->message()->text(), u"Service en panne."_qs);
    echec->reessayer();
    ASSERT_TRUE(Tests::attendreQue([&] { return vue->rangees().size() == 1; }));
    // L'écran d'échec s'en va (détruit au tour suivant).
    const auto* reste = vue->findChild<EcranEchec*>();
    EXPECT_TRUE(!reste || !reste->isVisibleTo(vue));
}

TEST_F(ListeDesDiscussions, leFilEnCreationASaRangee) {
    connecter();
    Rendus::Feuille feuille(Aspect::clair);
    ConversationsView* vue = ouvrir(feuille);
    Tests::attendre(vue->modele().charger(false));
    ASSERT_TRUE(Tests::attendreQue([&] { return vue->modele().texteVide().has_value(); }));
    EXPECT_FALSE(vue->ligneEnCreation());
    session->definirFilEnCreation(Session::FilEnCreation{u"Plan du trimestre"_qs, std::nullopt});
    ASSERT_TRUE(Tests::attendreQue([&] { return vue->ligneEnCreation() != nullptr; }));
    EXPECT_EQ(vue->ligneEnCreation()->titre(), u"Plan du trimestre"_qs);
    EXPECT_EQ(vue->ligneEnCreation()->accessibleName(), u"Plan du trimestre, discussion en cours de création"_qs);
    EXPECT_FALSE(vue->modele().texteVide());
    session->definirFilEnCreation(std::nullopt);
    ASSERT_TRUE(Tests::attendreQue([&] { return vue->ligneEnCreation() == nullptr; }));
    EXPECT_TRUE(vue->modele().texteVide());
}

TEST_F(ListeDesDiscussions, uneRangeePorteSonMenuSonInfobulleEtSaNote) {
    connecter();
    const std::string maintenant = horloge.maintenant().toUTC().toString(Qt::ISODate).toStdString();
    deposerConversation("a1", "Budget", maintenant,
                        {{"ancre", {{"type", "note"}, {"id", "n1"}, {"libelle", "Point"}, {"accessible", false}}}});
    deposerConversation("a2", "Canal", maintenant, {{"origin", "slack"}});
    for (const Aspect a : {Aspect::clair, Aspect::sombre}) {
        Rendus::Feuille feuille(a);
        ConversationsView* vue = ouvrir(feuille);
        Tests::attendre(vue->modele().charger(false));
        ASSERT_TRUE(Tests::attendreQue([&] { return vue->rangees().size() == 2; }));
        RangeeConversation *budget = nullptr, *canal = nullptr;
        for (auto* r : vue->rangees())
            (r->conversation().id == u"a1" ? budget : canal) = r;
        ASSERT_TRUE(budget && canal);
        // Une note inaccessible : « · Note », et sa phrase en infobulle.
        ASSERT_TRUE(budget->libelleDeNote()->isVisibleTo(budget));
        EXPECT_EQ(budget->libelleDeNote()->text(), u"· Note"_qs);
        EXPECT_EQ(budget->libelleDeNote()->toolTip(), u"Née d'une note qui n'est plus accessible"_qs);
        ASSERT_TRUE(budget->origine());
        EXPECT_EQ(budget->origine()->picto(), Picto::carnet);
        EXPECT_EQ(canal->origine()->picto(), Picto::diese);
        // L'infobulle : le titre, puis le moment.
        const QStringList bulle = budget->toolTip().split(u'\n');
        ASSERT_EQ(bulle.size(), 2) << budget->toolTip().toStdString();
        EXPECT_EQ(bulle[0], u"Budget"_qs);
        EXPECT_FALSE(bulle[1].isEmpty());
        // Le menu au survol et au clic droit : pictogrammes, la suppression marquée.
        ASSERT_TRUE(budget->actionsAuSurvol());
        const ElementsMenu e = budget->elements();
        QStringList titres;
        for (const ElementMenu& x : e)
            if (!x.titre.isEmpty())
                titres << x.titre;
        EXPECT_EQ(titres, (QStringList{u"Ouvrir la discussion"_qs, u"Renommer"_qs, u"Déplacer vers…"_qs,
                                       u"Supprimer"_qs}));
        for (const ElementMenu& x : e)
            if (!x.titre.isEmpty()) {
                EXPECT_TRUE(x.picto.has_value()) << x.titre.toStdString();
                EXPECT_EQ(x.destructif, x.titre == u"Supprimer") << x.titre.toStdString();
            }
        // Les rangées finissent d'entrer avant le rendu.
        for (int t = 0; t < 800; t += 16) {
            horloge.avancer(16);
            QApplication::processEvents();
        }
        Rendus::ecrire(&feuille, "discussions-rangees-" + Rendus::nomAspect(a));
    }
}

// Dans un onglet, une conversation à rouvrir ou une nouvelle demandée pendant
// qu'un écran de discussion est ouvert le remplace, sans attendre la liste ;
// la barre d'onglets sait qu'un fil est ouvert, puis qu'il ne l'est plus.
TEST_F(ListeDesDiscussions, enOngletUneDemandeRemplaceLEcranOuvert) {
    connecter();
    QList<std::optional<QString>> ouvertures;
    QList<QPointer<QWidget>> ecrans;
    Rendus::Feuille feuille(Aspect::clair);
    auto* vue = new ConversationsView(
        *session,
        [&](const std::optional<QString>& id, const QList<PieceJointe>&) -> QWidget* {
            ouvertures << id;
            auto* e = new QWidget;
            ecrans << e;
            return e;
        },
        nullptr);
    auto* pile = new PileDeNavigation(vue, false, &feuille);
    (new QVBoxLayout(&feuille))->addWidget(pile);
    feuille.resize(420, 640);
    feuille.show();
    QApplication::processEvents();
    const int base = pile->profondeur();
    EXPECT_FALSE(FilOuvertAuTelephone::combine(&feuille));

    session->definirDiscussionAOuvrir(u"a1"_qs);
    ASSERT_TRUE(Tests::attendreQue([&] { return ouvertures.size() == 1; }));
    EXPECT_EQ(pile->profondeur(), base + 1);
    EXPECT_EQ(vue->filPousse(), ecrans.value(0));
    EXPECT_TRUE(FilOuvertAuTelephone::combine(&feuille));

    // La liste est cachée sous l'écran ouvert : la demande est servie quand même.
    session->definirDiscussionAOuvrir(u"a2"_qs);
    ASSERT_TRUE(Tests::attendreQue([&] { return ouvertures.size() == 2; }));
    EXPECT_EQ(ouvertures[1], u"a2"_qs);
    EXPECT_EQ(pile->profondeur(), base + 1) << "remplacé, pas empilé";

    session->demanderNouvelleDiscussion();
    ASSERT_TRUE(Tests::attendreQue([&] { return ouvertures.size() == 3; }));
    EXPECT_FALSE(ouvertures[2]);
    EXPECT_EQ(pile->profondeur(), base + 1) << "remplacé, pas empilé";
    EXPECT_EQ(vue->filPousse(), ecrans.value(2));
    EXPECT_TRUE(FilOuvertAuTelephone::combine(&feuille));

    pile->revenir();
    ASSERT_TRUE(Tests::attendreQue([&] { return pile->profondeur() == base; }));
    EXPECT_FALSE(vue->filPousse());
    EXPECT_FALSE(FilOuvertAuTelephone::combine(&feuille));
}
