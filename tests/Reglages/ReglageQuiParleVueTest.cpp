// La pièce « Nommer les personnes qui parlent » des réglages, hors écran : la
// lecture de l'autorisation (une fonction qui répond ce que le cas lui dit,
// sur l'horloge virtuelle) ; rien quand l'option ne peut être offerte, la
// phrase accordée sans autre lecture, la marche à suivre et sa surveillance
// d'une seconde qui s'arrête à l'accord, le service injoignable, une réponse
// tardive après l'extinction, la clé changée ailleurs ; rendus.

#include "Core/Defauts.h"
#include "Core/Notifications.h"
#include "Core/QuiParle/AccordQuiParle.h"
#include "Core/QuiParle/ReglageQuiParle.h"
#include "UI/Composants/Lignes.h"
#include "UI/Composants/MarqueQuorel.h"
#include "UI/ReglageQuiParleVue/ReglageQuiParleVue.h"
#include "tests/Session/BancSession.h"
#include "tests/UI/FeuilleAvecBarre.h"
#include "tests/UI/Rendus.h"

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

#include <deque>

using Accord = ReglageQuiParleModele::Accord;

namespace {

class ReglageQuiParleVueTest : public BancSession {
protected:
    void SetUp() override {
        BancSession::SetUp();
        Marque::enregistrerPolices();
        Theme::definirMouvementReduit(true);
        ASSERT_TRUE(donnees.isValid());
        ReglageQuiParle::utiliserLeDossier(donnees.path());
        AccordQuiParle::remplacerLePanneau([this] { ++panneaux; });
        connecter();
    }
    void TearDown() override {
        fenetre.reset();
        QApplication::processEvents();
        AccordQuiParle::remplacerLePanneau({});
        ReglageQuiParle::utiliserLeDossier({});
        Theme::definirMouvementReduit(false);
        BancSession::TearDown();
    }
    // L'option offerte (un niveau d'accès servi) et l'interrupteur gardé.
    void poser(bool offerte, bool actif) {
        ReglageQuiParle::retenirLeNiveau(offerte ? Lecteur::NiveauDAcces::beta : Lecteur::NiveauDAcces::aucun);
        Defauts::standard().ecrire(u"quorel.quiParle.actif"_qs, actif);
    }
    ReglageQuiParleVue* ouvrir(Aspect aspect = Aspect::clair) {
        fenetre = Tests::feuilleAvecBarre(aspect);
        auto* vue = new ReglageQuiParleVue(*session, [this]() -> QCoro::Task<std::optional<bool>> {
            ++lectures;
            const qint64 delai = delaiMs;
            std::optional<bool> r = reponses.empty() ? std::optional<bool>(false) : reponses.front();
            if (!reponses.empty())
                reponses.pop_front();
            if (delai > 0)
                co_await Annulation::attendre(&temoin, delai);
            co_return r;
        });
        Tests::poserLEcran(*fenetre, vue, {720, 560});
        tours();
        return vue;
    }
    static void tours() {
        for (int i = 0; i < 4; ++i)
            QApplication::processEvents();
    }
    void avancer(qint64 ms) {
        horloge.avancer(ms);
        tours();
    }
    static QStringList textes(QWidget* vue) {
        QStringList l;
        if (QWidget* e = vue->findChild<QWidget*>(u"etatDeLAccord"_qs))
            for (auto* t : e->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
                l << t->text();
        return l;
    }

    QTemporaryDir donnees;
    std::unique_ptr<Rendus::Feuille> fenetre;
    std::deque<std::optional<bool>> reponses;
    qint64 delaiMs = 0;
    int lectures = 0;
    int panneaux = 0;
    QObject temoin;
};

}  // namespace

TEST_F(ReglageQuiParleVueTest, rienQuandLOptionNePeutEtreOfferte) {
    poser(false, true);
    auto* vue = ouvrir();
    EXPECT_FALSE(vue->modele().visible());
    EXPECT_TRUE(vue->findChildren<QWidget*>().isEmpty());
    avancer(3000);
    EXPECT_EQ(lectures, 0);
}

TEST_F(ReglageQuiParleVueTest, accordeDesLaPremiereLectureSansAutre) {
    poser(true, true);
    reponses = {true};
    auto* vue = ouvrir();
    ASSERT_NE(vue->bascule(), nullptr);
    EXPECT_TRUE(vue->bascule()->interrupteur()->actif());
    EXPECT_EQ(vue->modele().accord(), Accord::accorde);
    EXPECT_EQ(textes(vue),
              QStringList{u"Autorisation accordée. Un nom lu est marqué « lu à l'écran » et reste modifiable."_qs});
    avancer(3000);
    EXPECT_EQ(lectures, 1);
}

TEST_F(ReglageQuiParleVueTest, laMarcheASuivreEtSaSurveillance) {
    poser(true, true);
    reponses = {false};
    auto* vue = ouvrir(Aspect::sombre);
    EXPECT_EQ(vue->modele().accord(), Accord::aAccorder);
    EXPECT_EQ(textes(vue).size(), 3);
    auto* ouvrirParametres = vue->findChild<QAbstractButton*>(u"ouvrirLesParametres"_qs);
    ASSERT_NE(ouvrirParametres, nullptr);
    Rendus::ecrire(fenetre.get(), u"reglages-quiparle-sombre"_qs);
    ouvrirParametres->click();
    EXPECT_EQ(panneaux, 1);
    // Une seconde après la lecture, la suivante ; pas avant.
    avancer(999);
    EXPECT_EQ(lectures, 1);
    reponses = {false};
    avancer(1);
    EXPECT_EQ(lectures, 2);
    // Revenu au premier plan, accordé : la phrase aussitôt, et la surveillance s'arrête.
    reponses = {true};
    vue->modele().applicationActivee();
    tours();
    EXPECT_EQ(vue->modele().accord(), Accord::accorde);
    const int avant = lectures;
    avancer(5000);
    EXPECT_EQ(lectures, avant);
}

TEST_F(ReglageQuiParleVueTest, injoignableEtReponseTardiveApresLExtinction) {
    poser(true, true);
    reponses = {std::nullopt};
    auto* vue = ouvrir();
    EXPECT_EQ(vue->modele().accord(), Accord::injoignable);
    EXPECT_EQ(textes(vue), QStringList{u"Noms indisponibles : la lecture n'a pas pu démarrer sur cet ordinateur."_qs});
    Rendus::ecrire(fenetre.get(), u"reglages-quiparle-clair"_qs);
    // La lecture suivante tarde ; l'interrupteur s'éteint entre-temps : sa réponse ne compte pas.
    delaiMs = 500;
    reponses = {true};
    avancer(1000);
    EXPECT_EQ(lectures, 2);
    vue->bascule()->click();
    tours();
    EXPECT_FALSE(vue->modele().actif());
    avancer(600);
    EXPECT_NE(vue->modele().accord(), Accord::accorde);
    EXPECT_EQ(vue->findChild<QWidget*>(u"etatDeLAccord"_qs), nullptr);
    EXPECT_FALSE(Defauts::standard().booleen(u"quorel.quiParle.actif"_qs, true));
}

TEST_F(ReglageQuiParleVueTest, laCleChangeeAilleurs) {
    poser(true, false);
    auto* vue = ouvrir();
    ASSERT_NE(vue->bascule(), nullptr);
    EXPECT_FALSE(vue->bascule()->interrupteur()->actif());
    EXPECT_EQ(lectures, 0);
    // Une autre partie de l'application allume l'option et l'annonce : l'interrupteur suit, le bloc se relit.
    reponses = {false};
    Defauts::standard().ecrire(u"quorel.quiParle.actif"_qs, true);
    CentreNotifications::defaut().poster(QString::fromLatin1(AccordQuiParle::NOTIFICATION));
    tours();
    EXPECT_TRUE(vue->bascule()->interrupteur()->actif());
    EXPECT_EQ(lectures, 1);
    EXPECT_EQ(vue->modele().accord(), Accord::aAccorder);
}
