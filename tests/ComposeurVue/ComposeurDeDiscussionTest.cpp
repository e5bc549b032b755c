// Le composeur d'un fil : la rangée d'outils (arrêt, envoi, pastille du
// modèle), le candidat qui tient dans la largeur, le « + » qui ôte le focus
// et bloque l'envoi, Entrée toujours prise, l'avertissement d'IA masqué pour
// toute la session, les rendus ; la session vient de la doublure du service.

#include "Core/Apparence/Toasts.h"
#include "Core/Conversations/EcranDeDiscussion.h"
#include "Core/Defauts.h"
#include "Core/Session/Session.h"
#include "Core/Session/SessionPerdue.h"
#include "Plateforme/MagasinCookies.h"
#include "ServeurLocal/ServeurLocal.h"
#include "UI/Composeur/BarreDOutils.h"
#include "UI/Composeur/ChampCitations.h"
#include "UI/Composeur/ComposeurDeDiscussion.h"
#include "UI/Composeur/PremierQuiTient.h"
#include "tests/UI/Rendus.h"
#include "tests/commun/Attendre.h"

#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

namespace {

constexpr const char* courrielDuComposeur = "ines@example.org";
constexpr const char* secretDuComposeur = "phrase de passe du composeur";

class BancDuComposeur : public Rendus::AvecHorloge {
protected:
    void SetUp() override {
        Rendus::AvecHorloge::SetUp();
        auto& cookies = Plateforme::MagasinCookies::partage();
        for (const auto& c : cookies.tous())
            cookies.supprimer(c);
        SessionPerdue::baisser();
        ASSERT_TRUE(dossier.isValid());
        Defauts::standard().utiliserFichier(dossier.filePath("defauts.ini"));
        Toasts::partage().fermer();
        serveur.ajouterCompte({courrielDuComposeur, secretDuComposeur, "Inès Roy", false});
        serveur.demarrer();
        session = std::make_unique<Session>(QUrl(QString::fromStdString(serveur.base())));
        Tests::attendre(session->connexion(QString::fromUtf8(courrielDuComposeur), QString::fromUtf8(secretDuComposeur)));
        ASSERT_EQ(session->etat(), Session::Etat::pret());
    }
    void TearDown() override {
        delete feuille;
        ecran.reset();
        session.reset();
        QApplication::processEvents();
        serveur.arreter();
        Toasts::partage().fermer();
        Rendus::AvecHorloge::TearDown();
    }
    ComposeurDeDiscussion* poser(Aspect aspect = Aspect::clair, int largeur = 520) {
        delete feuille;
        ecran = std::make_unique<EcranDeDiscussion>(*session, std::nullopt, std::nullopt, std::nullopt,
                                                    QList<PieceJointe>{});
        feuille = new Rendus::Feuille(aspect);
        auto* l = new QVBoxLayout(feuille);
        l->setContentsMargins(0, 0, 0, 0);
        l->addStretch();
        auto* c = new ComposeurDeDiscussion(ecran->pieces(), feuille);
        c->brancher(session.get(), &ecran->fil());
        c->definirMentionIA(true);
        c->definirEnvoyer([this] {
            ++envois;
            return true;
        });
        l->addWidget(c);
        feuille->resize(largeur, 260);
        feuille->show();
        QApplication::processEvents();
        return c;
    }

    QTemporaryDir dossier;
    ServeurLocal serveur;
    std::unique_ptr<Session> session;
    std::unique_ptr<EcranDeDiscussion> ecran;
    Rendus::Feuille* feuille = nullptr;
    int envois = 0;
};

}  // namespace

TEST(BarreDOutils, ArretEtEnvoiSelonLEtat) {
    struct Cas {
        const char* nom;
        bool enCours, envoi, aEnvoyer, peutEnvoyer;
        bool arretVu, envoiVu, pleine;
    };
    const Cas cas[] = {
        {"au repos, rien à envoyer", false, false, false, false, false, true, false},
        {"au repos, un texte", false, false, true, true, false, true, true},
        {"une réponse court, champ vide", true, false, false, false, true, false, false},
        {"une réponse court, un texte", true, false, true, true, true, true, true},
        {"une réponse court, une question part", true, true, true, false, true, false, false},
        {"une question part sans réponse", false, true, true, false, false, true, false},
    };
    BarreDOutils barre;
    barre.show();
    for (const Cas& c : cas) {
        EtatDeLaBarre e;
        e.nomDuModele = QStringLiteral("Rapide");
        e.enCours = c.enCours;
        e.envoi = c.envoi;
        e.aEnvoyer = c.aEnvoyer;
        e.peutEnvoyer = c.peutEnvoyer;
        e.rouet = true;
        barre.definirEtat(e);
        EXPECT_EQ(barre.boutonArreter()->isVisible(), c.arretVu) << c.nom;
        EXPECT_EQ(barre.boutonEnvoyer()->isVisible(), c.envoiVu) << c.nom;
        EXPECT_EQ(barre.boutonEnvoyer()->isEnabled(), c.peutEnvoyer) << c.nom;
        EXPECT_EQ(barre.boutonEnvoyer()->pleine(), c.pleine) << c.nom;
        EXPECT_EQ(barre.boutonEnvoyer()->encre(), c.pleine ? &Palette::surAction : &Palette::encreTertiaire) << c.nom;
        // Le rouet seulement pendant l'envoi, quand l'hôte le veut.
        EXPECT_EQ(barre.boutonEnvoyer()->rouet(), c.envoi) << c.nom;
    }
    EXPECT_EQ(barre.boutonArreter()->accessibleName(), QStringLiteral("Arrêter la réponse"));
    EXPECT_EQ(barre.boutonEnvoyer()->accessibleName(), QStringLiteral("Envoyer"));
}

TEST(BarreDOutils, PastilleDuModele) {
    BarreDOutils barre;
    barre.show();
    EtatDeLaBarre e;
    e.nomDuModele = QStringLiteral("Rapide");
    barre.definirEtat(e);
    EXPECT_EQ(barre.pilule()->accessibleName(), QStringLiteral("Modèle : Rapide"));
    EXPECT_FALSE(barre.niveauMontre());
    e.libelleDuNiveau = QStringLiteral("Approfondi");
    barre.definirEtat(e);
    EXPECT_TRUE(barre.niveauMontre());
    // Sans le niveau dans la pastille, son nom lu le garde.
    barre.poser(true, false);
    EXPECT_FALSE(barre.niveauMontre());
    EXPECT_EQ(barre.pilule()->accessibleName(), QStringLiteral("Modèle : Rapide, réflexion : Approfondi"));
    EXPECT_LT(barre.largeurPour(true, false), barre.largeurPour(true, true));
    EXPECT_LT(barre.largeurPour(false, false), barre.largeurPour(true, false));
    barre.poser(false, false);
    EXPECT_FALSE(barre.pilule()->isVisible());
    EXPECT_EQ(barre.boutonPlus()->accessibleName(), QStringLiteral("Ajouter une pièce ou changer de modèle"));
    e.menuOuvert = true;
    barre.definirEtat(e);
    EXPECT_EQ(barre.boutonPlus()->accessibleName(), QStringLiteral("Fermer le menu"));
}

TEST(PremierQuiTient, LePremierQuiTientSinonLeDernierPresent) {
    bool troisiemePresent = false;
    const auto candidat = [](double l, std::function<bool()> present = {}) {
        return PremierQuiTient::Candidat{std::move(present), [l] { return l; }, [] {}};
    };
    const QList<PremierQuiTient::Candidat> candidats = {candidat(300), candidat(200),
                                                        candidat(100, [&] { return troisiemePresent; })};
    struct Cas {
        double largeur;
        bool troisieme;
        int choisi;
    };
    const Cas cas[] = {
        {300, false, 0}, {299.5, false, 1}, {200, false, 1}, {150, false, 1},  // aucun ne tient : le dernier présent
        {150, true, 2},  {50, true, 2},     {350, true, 0},
    };
    for (const Cas& c : cas) {
        troisiemePresent = c.troisieme;
        EXPECT_EQ(PremierQuiTient::choisir(candidats, c.largeur), c.choisi) << c.largeur << " " << c.troisieme;
    }
    EXPECT_EQ(PremierQuiTient::choisir({candidat(10, [] { return false; })}, 100), -1);
}

TEST(PremierQuiTient, LaRangeeLacheLeNiveauQuandLaPlaceManque) {
    auto* barre = new BarreDOutils;
    EtatDeLaBarre e;
    e.nomDuModele = QStringLiteral("Modèle au nom assez long");
    e.libelleDuNiveau = QStringLiteral("Très approfondi");
    barre->definirEtat(e);
    PremierQuiTient conteneur(barre, {{{}, [&] { return barre->largeurPour(true, true); }, [&] { barre->poser(true, true); }},
                                      {{}, [&] { return barre->largeurPour(true, false); }, [&] { barre->poser(true, false); }}});
    const int large = int(std::ceil(barre->largeurPour(true, true)));
    for (const auto& [largeur, niveau] : {std::pair{large, true}, std::pair{large - 1, false}, std::pair{80, false}}) {
        conteneur.resize(largeur, 50);
        conteneur.show();
        QApplication::processEvents();
        EXPECT_EQ(barre->niveauMontre(), niveau) << largeur;
        EXPECT_TRUE(barre->pilule()->isVisible()) << largeur;
    }
}

TEST_F(BancDuComposeur, LePlusOteLeFocusEtBloqueLEnvoi) {
    ComposeurDeDiscussion* c = poser();
    c->champ()->setFocus();
    ASSERT_EQ(feuille->focusWidget(), c->champ());
    QTest::keyClicks(c->champ(), QStringLiteral("Bonjour"));
    ASSERT_TRUE(c->peutEnvoyer());
    EXPECT_EQ(c->barre()->pilule()->accessibleName(), QStringLiteral("Modèle : Rapide"));
    QTest::mouseClick(c->barre()->boutonPlus(), Qt::LeftButton);
    EXPECT_TRUE(c->menuPlus().valeur());
    EXPECT_NE(feuille->focusWidget(), c->champ());
    EXPECT_FALSE(c->peutEnvoyer());
    EXPECT_FALSE(c->boutonEnvoyer()->isEnabled());
    EXPECT_EQ(c->barre()->boutonPlus()->accessibleName(), QStringLiteral("Fermer le menu"));
    QTest::keyClick(c->champ(), Qt::Key_Return);
    EXPECT_EQ(envois, 0);
    // Refermer ne rend pas le focus.
    QTest::mouseClick(c->barre()->boutonPlus(), Qt::LeftButton);
    EXPECT_FALSE(c->menuPlus().valeur());
    EXPECT_NE(feuille->focusWidget(), c->champ());
    EXPECT_TRUE(c->boutonEnvoyer()->isEnabled());
    QTest::mouseClick(c->boutonEnvoyer(), Qt::LeftButton);
    EXPECT_EQ(envois, 1);
    // La pastille n'agit que quand l'hôte sait ouvrir la feuille du modèle.
    EXPECT_FALSE(c->barre()->pilule()->isEnabled());
    QList<FeuilleDuComposeur> ouvertes;
    c->definirOuvrir([&](FeuilleDuComposeur f) { ouvertes << f; });
    ASSERT_TRUE(c->barre()->pilule()->isEnabled());
    QTest::mouseClick(c->barre()->pilule(), Qt::LeftButton);
    EXPECT_EQ(ouvertes, QList<FeuilleDuComposeur>{FeuilleDuComposeur::modele});
}

TEST_F(BancDuComposeur, EntreeToujoursPriseNEnvoieQueDuTexte) {
    ComposeurDeDiscussion* c = poser();
    struct Cas {
        const char* texte;
        int envois;
    };
    const Cas cas[] = {{"", 0}, {"  \n  ", 0}, {"Une question", 1}};
    for (const Cas& k : cas) {
        envois = 0;
        c->champ()->definirTexte(QString::fromUtf8(k.texte));
        c->champ()->moveCursor(QTextCursor::End);
        QTest::keyClick(c->champ(), Qt::Key_Return);
        EXPECT_EQ(envois, k.envois) << k.texte;
        // La touche est prise : pas de ligne de plus.
        EXPECT_EQ(c->champ()->texte(), QString::fromUtf8(k.texte)) << k.texte;
        EXPECT_EQ(c->boutonEnvoyer()->isEnabled(), k.envois == 1) << k.texte;
    }
    // Une pièce sans texte suffit.
    PieceJointe p;
    p.nom = QStringLiteral("plan.txt");
    p.type = QStringLiteral("text/plain");
    p.donnees = "a";
    c->champ()->definirTexte(QString());
    ecran->pieces().ajouter(p);
    EXPECT_TRUE(c->peutEnvoyer());
    EXPECT_TRUE(c->rangeeDesPieces()->isVisible());
}

TEST_F(BancDuComposeur, AvertissementMasquePourToutesLesVues) {
    ComposeurDeDiscussion* c = poser();
    auto* autre = new ComposeurDeDiscussion(ecran->pieces(), feuille);
    autre->brancher(session.get(), &ecran->fil());
    autre->definirMentionIA(true);
    auto* sans = new ComposeurDeDiscussion(ecran->pieces(), feuille);
    sans->brancher(session.get(), &ecran->fil());
    feuille->layout()->addWidget(autre);
    feuille->layout()->addWidget(sans);
    QApplication::processEvents();
    EXPECT_TRUE(c->avertissement()->isVisible());
    EXPECT_TRUE(autre->avertissement()->isVisible());
    EXPECT_FALSE(sans->avertissement()->isVisible());
    auto* masquer = c->avertissement()->findChild<QAbstractButton*>(QStringLiteral("masquerMentionIA"));
    ASSERT_TRUE(masquer);
    EXPECT_EQ(masquer->accessibleName(), QStringLiteral("Masquer cet avertissement"));
    QTest::mouseClick(masquer, Qt::LeftButton);
    EXPECT_FALSE(session->mentionIA());
    EXPECT_FALSE(c->avertissement()->isVisible());
    EXPECT_FALSE(autre->avertissement()->isVisible());
}

TEST_F(BancDuComposeur, Rendus) {
    for (Aspect aspect : {Aspect::clair, Aspect::sombre}) {
        ComposeurDeDiscussion* c = poser(aspect);
        c->champ()->definirTexte(QStringLiteral("Résume la réunion de lundi"));
        PieceJointe p;
        p.nom = QStringLiteral("compte-rendu.pdf");
        p.type = QStringLiteral("application/pdf");
        p.donnees = "%PDF";
        ecran->pieces().ajouter(p);
        QApplication::processEvents();
        Rendus::ecrire(feuille, QStringLiteral("composeur-") + Rendus::nomAspect(aspect));
        QTest::mouseClick(c->barre()->boutonPlus(), Qt::LeftButton);
        QApplication::processEvents();
        Rendus::ecrire(feuille, QStringLiteral("composeur-menu-ouvert-") + Rendus::nomAspect(aspect));
    }
}
