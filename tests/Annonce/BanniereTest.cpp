// Les communications à l'écran : les couleurs fixes par genre, la pastille, la
// croix, la bannière de chaque place contre la doublure (affichage signalé une
// fois, fermeture, clic avec le rang du bouton), sa disposition en ligne ou en
// colonne, dans une vraie fenêtre, et ses rendus en clair et en sombre.

#include "UI/Annonce/BanniereDeCommunication.h"
#include "UI/Annonce/PiecesDAnnonce.h"
#include "UI/Theme.h"
#include "tests/Session/BancSession.h"
#include "tests/UI/Rendus.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QVBoxLayout>

using J = nlohmann::ordered_json;

namespace {

const std::string chemin = "/api/assistant/communications";

J bouton(int rang, const char* libelle, const char* type, const char* cible) {
    return {{"rang", rang}, {"libelle", libelle}, {"type", type}, {"cible", cible}};
}

struct Annonce_ {
    std::string id = "k1";
    J emplacements = J::array({"accueil", "discussion", "note"});
    J boutons = J::array();
    std::string etiquette = "Nouveau";
    std::string titre = "Les projets arrivent";
    std::string message = "Rassemblez vos notes.";
    std::string genre = "nouveaute";

    std::string vue() const {
        J b = {{"id", id},         {"forme", "banniere"},       {"genre", genre},     {"etiquette", etiquette},
               {"titre", titre},   {"message", message},        {"emplacements", emplacements},
               {"boutons", boutons}};
        return J{{"banniere", b}, {"prochaineLectureS", 600}}.dump();
    }
};

// Une fenêtre de l'écran de test qui reçoit la bannière dans sa colonne.
struct Hote {
    QWidget fenetre;
    QVBoxLayout* colonne;
    explicit Hote(int largeur) {
        colonne = new QVBoxLayout(&fenetre);
        colonne->setContentsMargins(0, 0, 0, 0);
        colonne->addStretch();
        fenetre.resize(largeur, 400);
    }
    BanniereDeCommunication* poser(BanniereDeCommunication* b) {
        colonne->insertWidget(0, b);
        fenetre.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&fenetre));
        QApplication::processEvents();
        return b;
    }
};

class BancBanniere : public BancSession {
protected:
    void SetUp() override {
        BancSession::SetUp();
        connecter();
    }
    void servir(const Annonce_& a) {
        serveur.deposer("/rapports/communications", a.vue());
        attendre(session->lireLesCommunications(true));
        serveur.oublierRequetes();
    }
    // Les gestes reçus par la doublure, dans l'ordre.
    std::vector<J> gestes() const {
        std::vector<J> g;
        for (const auto& r : serveur.requetes())
            if (r.chemin == chemin && r.methode == "POST")
                g.push_back(corpsDe(r));
        return g;
    }
    // Le dernier geste de cet événement reçu par la doublure, attendu.
    J geste(const char* evenement) {
        J trouve;
        Tests::attendreQue([&] {
            for (const J& g : gestes())
                if (g["evenement"] == evenement)
                    trouve = g;
            return !trouve.is_null();
        });
        return trouve;
    }
    QList<QUrl> ouvertes;
    std::function<void(const QUrl&)> ouvrir = [this](const QUrl& u) { ouvertes << u; };
};

}  // namespace

// ---- Les pièces ----

TEST(PiecesDAnnonce, degradesEtTuiles) {
    const auto points = [](const QLinearGradient& g) { return std::pair{g.start(), g.finalStop()}; };
    // Un genre inconnu prend l'en-tête de "nouveaute", à 126°.
    const QLinearGradient inconnu = Annonce::enTete(QStringLiteral("inconnu"));
    EXPECT_EQ(inconnu.stops(), Annonce::enTete(QStringLiteral("nouveaute")).stops());
    EXPECT_EQ(inconnu.stops().first().second, QColor(0x6F, 0xC8, 0xE8));
    EXPECT_EQ(inconnu.stops().last().second, QColor(0x4F, 0xC2, 0xA0));
    EXPECT_NEAR(points(inconnu).first.x(), 0.095, 0.001);
    EXPECT_NEAR(points(inconnu).first.y(), 0.206, 0.001);
    EXPECT_NEAR(points(inconnu).second.x(), 0.905, 0.001);
    EXPECT_NEAR(points(inconnu).second.y(), 0.794, 0.001);

    struct Cas {
        const char* genre;
        int rang;
        QColor debut, fin;
    };
    for (const Cas& c : {Cas{"credit", 1, QColor(0xFD, 0xF3, 0xDC), QColor(0xFB, 0xEB, 0xC5)},
                         Cas{"credit", 2, Qt::white, Qt::white}, Cas{"credit", -1, Qt::white, Qt::white},
                         Cas{"modele", 0, QColor(0xFD, 0xF3, 0xDC), QColor(0xFB, 0xEB, 0xC5)},
                         Cas{"inconnu", 1, QColor(0xF7, 0xE6, 0xFA), QColor(0xF1, 0xD6, 0xF4)}}) {
        const QLinearGradient t = Annonce::tuile(QString::fromUtf8(c.genre), c.rang);
        EXPECT_EQ(t.stops().first().second, c.debut) << c.genre << c.rang;
        EXPECT_EQ(t.stops().last().second, c.fin) << c.genre << c.rang;
        EXPECT_NEAR(t.start().x(), 0.25, 0.001);
        EXPECT_NEAR(t.start().y(), 0.067, 0.001);
    }
}

TEST(PiecesDAnnonce, margesDeLaPastilleEtCadreDeLaCroix) {
    for (const auto& [taille, h, v] : {std::tuple{12.0, 11.0, 4.0}, {11.5, 10.0, 3.0}, {12.5, 10.0, 3.0}}) {
        const QMarginsF m = EtiquetteDAnnonce::marges(taille);
        EXPECT_EQ(m.left(), h) << taille;
        EXPECT_EQ(m.right(), h) << taille;
        EXPECT_EQ(m.top(), v) << taille;
        EXPECT_EQ(m.bottom(), v) << taille;
    }
    // Une croix de 30 points répond dans tout son cadre de 44 sur 44.
    int clics = 0;
    QWidget fenetre;
    auto* croix = new FermerLAnnonce(30, [&] { ++clics; }, &fenetre);
    EXPECT_EQ(croix->sizeHint(), QSize(44, 44));
    EXPECT_DOUBLE_EQ(FermerLAnnonce::tailleDeLaCroix(30), 10.8);
    EXPECT_EQ(croix->accessibleName(), QStringLiteral("Fermer"));
    croix->resize(croix->sizeHint());
    fenetre.resize(60, 60);
    fenetre.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fenetre));
    for (const QPoint p : {QPoint(1, 1), QPoint(42, 42), QPoint(22, 22)})
        QTest::mouseClick(croix, Qt::LeftButton, {}, p);
    EXPECT_EQ(clics, 3);
}

// ---- La bannière ----

TEST_F(BancBanniere, chaquePlaceNeMontreQueCeQuiLaNomme) {
    struct Cas {
        J emplacements;
        const char* place;
        bool montree;
    };
    int n = 0;
    for (const Cas& c : {Cas{J::array({"accueil"}), "accueil", true}, Cas{J::array({"accueil"}), "discussion", false},
                         Cas{J::array({"accueil"}), "note", false}, Cas{J::array(), "accueil", false},
                         Cas{J::array({"note", "discussion"}), "discussion", true},
                         Cas{J::array({"note", "discussion"}), "note", true}, Cas{J::array({"Note"}), "note", false}}) {
        Annonce_ a;
        a.id = "k" + std::to_string(++n);
        a.emplacements = c.emplacements;
        servir(a);
        Hote hote(800);
        auto* b = hote.poser(new BanniereDeCommunication(QString::fromUtf8(c.place), session.get(), ouvrir));
        const std::string cas = c.emplacements.dump() + " " + c.place;
        EXPECT_EQ(b->isVisible(), c.montree) << cas;
        EXPECT_EQ(b->banniere().has_value(), c.montree) << cas;
        // Absente, elle ne prend aucune place.
        EXPECT_EQ(hote.colonne->itemAt(0)->isEmpty(), !c.montree) << cas;
        if (c.montree) {
            EXPECT_TRUE(attendreRequetes(chemin, 1)) << cas;
        }
        laisserTourner();
        EXPECT_EQ(gestes().size(), c.montree ? 1u : 0u) << cas;
    }
}

TEST_F(BancBanniere, lesGestesPartentEtLaRetirent) {
    Annonce_ a;
    a.boutons = J::array({bouton(2, "Voir", "page", "projets"), bouton(5, "Lire", "lien", "https://quorel.example/n"),
                          bouton(7, "Autre", "inconnu", "x")});
    servir(a);
    Hote hote(900);
    auto* accueil = hote.poser(new BanniereDeCommunication(QStringLiteral("accueil"), session.get(), ouvrir));
    // Une seconde bannière de la même communication (un autre écran) ne la signale pas deux fois.
    Hote autre(900);
    autre.poser(new BanniereDeCommunication(QStringLiteral("discussion"), session.get(), ouvrir));
    accueil->hide();
    accueil->show();
    ASSERT_TRUE(attendreRequetes(chemin, 1));
    laisserTourner();
    ASSERT_EQ(gestes().size(), 1u);
    EXPECT_EQ(gestes()[0], J({{"id", "k1"}, {"evenement", "affichage"}, {"lieu", "assistant"}, {"niveau", 1}}));
    // Trois boutons connus ou non : seule la pilule du premier connu.
    ASSERT_TRUE(accueil->pilule());
    EXPECT_EQ(accueil->pilule()->text(), QStringLiteral("Voir"));
    EXPECT_EQ(accueil->findChildren<PiluleDAnnonce*>().size(), 1);

    // La pilule : retirée tout de suite, clic signalé avec le rang, destination posée, aucune adresse.
    QTest::mouseClick(accueil->pilule(), Qt::LeftButton);
    EXPECT_FALSE(accueil->isVisible());
    EXPECT_EQ(session->destinationDeCommunication(), DestinationDeCommunication::projets);
    EXPECT_TRUE(ouvertes.isEmpty());
    EXPECT_EQ(geste("clic"), J({{"id", "k1"}, {"evenement", "clic"}, {"bouton", 2}, {"lieu", "assistant"},
                                {"niveau", 1}}));

    // Un lien : l'adresse s'ouvre, la destination ne change pas.
    session->definirDestinationDeCommunication(std::nullopt);
    a.id = "k2";
    a.boutons = J::array({bouton(5, "Lire", "lien", "https://quorel.example/n")});
    servir(a);
    ASSERT_TRUE(Tests::attendreQue([&] { return accueil->isVisible(); }));
    ASSERT_TRUE(accueil->pilule());
    QTest::mouseClick(accueil->pilule(), Qt::LeftButton);
    EXPECT_EQ(ouvertes, QList<QUrl>{QUrl(QStringLiteral("https://quorel.example/n"))});
    EXPECT_FALSE(session->destinationDeCommunication());
    EXPECT_EQ(geste("clic")["id"], "k2");
    EXPECT_EQ(geste("clic")["bouton"], 5);

    // La croix, service injoignable : retirée tout de suite quand même, et elle ne revient pas.
    a.id = "k3";
    a.boutons = J::array();
    servir(a);
    ASSERT_TRUE(Tests::attendreQue([&] { return accueil->isVisible(); }));
    EXPECT_FALSE(accueil->pilule());
    ASSERT_TRUE(accueil->fermer());
    ReponseScriptee panne;
    panne.statut = 503;
    serveur.scripter("POST", chemin, panne);
    QTest::mouseClick(accueil->fermer(), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_FALSE(accueil->isVisible());
    EXPECT_EQ(geste("fermeture"), J({{"id", "k3"}, {"evenement", "fermeture"}, {"lieu", "assistant"}, {"niveau", 1}}));
    laisserTourner();
    EXPECT_FALSE(accueil->isVisible());
}

TEST_F(BancBanniere, enLigneOuEnColonne) {
    Annonce_ a;
    a.titre = "Court";
    a.message = "Bref.";
    servir(a);
    // Texte court : la ligne tient dès 520 points entre les marges (34 points de côté).
    for (const auto& [interieur, colonne] : {std::pair{519, true}, std::pair{520, false}}) {
        Hote hote(interieur + 34);
        auto* b = hote.poser(new BanniereDeCommunication(QStringLiteral("note"), session.get(), ouvrir));
        EXPECT_EQ(b->enColonne(), colonne) << interieur;
        EXPECT_TRUE(b->titreALaSuite()) << interieur;
    }

    // Un message plus long que la ligne : en colonne même large ; titre coupé à deux lignes,
    // message à cinq ; sans étiquette, pas de pastille ; sans bouton, la croix reste.
    a.id = "k2";
    a.etiquette = "";
    a.titre = "Un\ndeux\ntrois";
    a.message = "1\n2\n3\n4\n5\n6\n7\n8";
    servir(a);
    Hote hote(700);
    auto* b = hote.poser(new BanniereDeCommunication(QStringLiteral("note"), session.get(), ouvrir));
    EXPECT_FALSE(b->etiquette());
    EXPECT_FALSE(b->pilule());
    EXPECT_TRUE(b->fermer());
    EXPECT_EQ(b->titre()->lignesPour(b->titre()->width()), 2);
    EXPECT_EQ(b->message()->lignesPour(b->message()->width()), 5);
    a.id = "k3";
    a.etiquette = "Nouveau";
    a.titre = "Le titre";
    a.message = std::string(300, 'm');
    servir(a);
    EXPECT_TRUE(b->enColonne());
    // La pastille et le titre passent l'un sous l'autre quand la place manque.
    a.id = "k4";
    a.message = "Bref.";
    a.titre = "Un titre plutôt long qui ne tient pas à côté de sa pastille";
    servir(a);
    hote.fenetre.resize(360, 400);
    QApplication::processEvents();
    EXPECT_TRUE(b->enColonne());
    EXPECT_FALSE(b->titreALaSuite());
}

TEST_F(BancBanniere, rendus) {
    Annonce_ a;
    a.boutons = J::array({bouton(1, "Voir les projets", "page", "projets")});
    a.message = "Rassemblez notes, documents et conversations d'un même dossier.";
    servir(a);
    for (const auto& [nom, largeur] : {std::pair{"banniere-ligne", 920}, std::pair{"banniere-colonne", 520}}) {
        for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
            Rendus::Feuille feuille(aspect);
            auto* l = new QVBoxLayout(&feuille);
            l->setContentsMargins(24, 24, 24, 24);
            auto* b = new BanniereDeCommunication(QStringLiteral("accueil"), session.get(), ouvrir);
            l->addWidget(b);
            feuille.resize(largeur, b->heightForWidth(largeur - 48) + 48);
            Rendus::ecrire(&feuille, QString::fromUtf8(nom) + u'-' + Rendus::nomAspect(aspect));
            // Le fond n'entoure que la bannière : sa hauteur est celle de sa largeur.
            EXPECT_EQ(b->height(), b->heightForWidth(b->width())) << nom;
            EXPECT_EQ(b->enColonne(), largeur < 700) << nom;
        }
    }
}
