// Les communications par-dessus la fenêtre : la carte à montrer selon la
// modale, la largeur et la discussion ouverte ; la modale sur l'image floutée,
// fermée par Échap, le voile ou la croix (une fermeture signalée), vidée avant
// qu'un lien ne s'ouvre ; la carte qui revient après elle ; le corps (tuiles,
// boutons, report) ; rendus en clair et en sombre.

#include "UI/Annonce/AnnoncesParDessus.h"
#include "UI/Annonce/BanniereDeCommunication.h"
#include "UI/Annonce/PiecesDAnnonce.h"
#include "UI/Cadres/EcranRacineFlottant.h"
#include "UI/Composants/Dialogues.h"
#include "UI/Composants/FlottantsAEviter.h"
#include "UI/Composants/Texte.h"
#include "UI/Theme.h"
#include "tests/Session/BancSession.h"
#include "tests/UI/Rendus.h"

#include <QtGui/QPainter>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

using J = nlohmann::ordered_json;

namespace {

const std::string cheminDesGestes = "/api/assistant/communications";

J communication(const std::string& id, const std::string& forme, J plus = J::object()) {
    J c = {{"id", id},
           {"forme", forme},
           {"genre", "nouveaute"},
           {"etiquette", "Nouveau"},
           {"titre", "Les projets arrivent"},
           {"message", "Rassemblez vos notes, vos discussions et vos fichiers au même endroit."}};
    for (auto it = plus.begin(); it != plus.end(); ++it)
        c[it.key()] = it.value();
    return c;
}

J boutonServi(int rang, const char* libelle, const char* type, const char* cible, const char* style = nullptr) {
    J b = {{"rang", rang}, {"libelle", libelle}, {"type", type}, {"cible", cible}};
    if (style)
        b["style"] = style;
    return b;
}

CommunicationServie servie(QString id) {
    CommunicationServie c;
    c.id = std::move(id);
    c.titre = QStringLiteral("Titre");
    c.message = QStringLiteral("Message");
    return c;
}

class BancParDessus : public BancSession {
protected:
    void SetUp() override {
        BancSession::SetUp();
        Theme::definirMouvementReduit(true);
        connecter();
    }
    void TearDown() override {
        hote.reset();
        QApplication::processEvents();
        Theme::definirMouvementReduit(false);
        BancSession::TearDown();
    }
    void servir(J vue) {
        vue["prochaineLectureS"] = 600;
        serveur.deposer("/rapports/communications", vue.dump());
        attendre(session->lireLesCommunications(true));
        serveur.oublierRequetes();
    }
    // Une fenêtre au fond du thème avec un peu de contenu, et ses annonces.
    AnnoncesParDessus* ouvrir(Aspect aspect = Aspect::clair, QSize taille = {1000, 700}) {
        hote = std::make_unique<Rendus::Feuille>(aspect, &Palette::fond);
        auto* l = new QVBoxLayout(hote.get());
        l->setContentsMargins(40, 40, 40, 40);
        contenu = new Texte(QStringLiteral("Bonjour Zoé — trois réunions aujourd'hui"),
                            Typographie::texte(28, QFont::Bold), &Palette::encre, hote.get());
        l->addWidget(contenu);
        contenu->setWordWrap(true);
        l->addStretch();
        hote->resize(taille);
        auto* a = new AnnoncesParDessus(*session, hote.get(), [this] { return compacte; }, ouvrir_);
        hote->show();
        QApplication::processEvents();
        return a;
    }
    std::vector<J> gestes() const {
        std::vector<J> g;
        for (const auto& r : serveur.requetes())
            if (r.chemin == cheminDesGestes && r.methode == "POST")
                g.push_back(corpsDe(r));
        return g;
    }
    int nombre(const std::string& id, const char* evenement) const {
        int n = 0;
        for (const J& g : gestes())
            if (g["id"] == id && g["evenement"] == evenement)
                ++n;
        return n;
    }
    std::unique_ptr<Rendus::Feuille> hote;
    Texte* contenu = nullptr;
    std::optional<bool> compacte = false;
    QList<QUrl> ouvertes;
    std::function<void(const QUrl&)> ouvrir_ = [this](const QUrl& u) { ouvertes << u; };
};

}  // namespace

TEST(AnnoncesParDessus, carteAMontrer) {
    VueCommunications deux;
    deux.carte = servie(QStringLiteral("c"));
    const Session::OptionCommunications avecCarte = deux;
    const Session::OptionCommunications sansCarte = VueCommunications{};
    const std::optional<CommunicationServie> modale = servie(QStringLiteral("m"));
    struct Cas {
        const char* nom;
        std::optional<CommunicationServie> presentee;
        Session::OptionCommunications communications;
        std::optional<bool> compacte;
        bool filOuvert;
        bool montree;
    };
    for (const Cas& c : {
             Cas{"réguliere", std::nullopt, avecCarte, false, false, true},
             Cas{"réguliere, fil ouvert", std::nullopt, avecCarte, false, true, true},
             Cas{"compacte", std::nullopt, avecCarte, true, false, true},
             Cas{"compacte, fil ouvert", std::nullopt, avecCarte, true, true, false},
             Cas{"classe absente, fil ouvert", std::nullopt, avecCarte, std::nullopt, true, false},
             Cas{"classe absente", std::nullopt, avecCarte, std::nullopt, false, true},
             Cas{"sous une modale", modale, avecCarte, false, false, false},
             Cas{"place vide", std::nullopt, sansCarte, false, false, false},
             Cas{"rien de lu", std::nullopt, std::nullopt, false, false, false},
         }) {
        const auto carte = AnnoncesParDessus::carteAMontrer(c.presentee, c.communications, c.compacte, c.filOuvert);
        EXPECT_EQ(carte.has_value(), c.montree) << c.nom;
        if (carte) {
            EXPECT_EQ(carte->id, u"c"_qs) << c.nom;
        }
    }
}

// Le flou garde l'image à sa place et à sa taille, quelle que soit sa densité.
TEST(AnnoncesParDessus, leFlouGardeLImageASaPlace) {
    for (const double dpr : {1.0, 2.0}) {
        SCOPED_TRACE(dpr);
        QImage image(80, 80, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter p(&image);
            p.fillRect(QRect(40, 40, 40, 40), Qt::black);  // le quart en bas à droite, en pixels
        }
        image.setDevicePixelRatio(dpr);
        const QImage floue = AnnoncesParDessus::flouter(image, 2);
        EXPECT_EQ(floue.size(), image.size());
        EXPECT_EQ(floue.devicePixelRatio(), dpr);
        EXPECT_GT(qAlpha(floue.pixel(70, 70)), 200);
        EXPECT_LT(qAlpha(floue.pixel(10, 10)), 20);
    }
}

TEST_F(BancParDessus, laModaleSeuleSurLaFenetreFloutee_puisLaCarteRevient) {
    servir({{"modale", communication("m1", "modale")}, {"carte", communication("c1", "carte")}});
    AnnoncesParDessus* a = ouvrir();
    ASSERT_NE(a->modale(), nullptr);
    EXPECT_EQ(a->carte(), nullptr);
    EXPECT_FALSE(a->cadreDeCarte()->isVisible());
    // L'image sous le voile est floutée : elle n'est pas la fenêtre telle quelle.
    QWidget* couche = a->coucheDeModale();
    ASSERT_NE(couche, nullptr);
    EXPECT_EQ(couche->geometry(), hote->rect());
    const QImage nette = AnnoncesParDessus::flouter(hote->grab().toImage(), 0);
    const QImage floue = AnnoncesParDessus::flouter(nette, 3);
    EXPECT_EQ(floue.size(), nette.size());
    EXPECT_NE(floue.convertToFormat(QImage::Format_ARGB32), nette.convertToFormat(QImage::Format_ARGB32));
    // Au plus 500 points de large, centrée.
    QWidget* cadre = a->modale()->parentWidget();
    EXPECT_EQ(cadre->width(), 500);
    EXPECT_EQ(cadre->geometry().center().x(), hote->rect().center().x());
    EXPECT_TRUE(Tests::attendreQue([&] { return nombre("m1", "affichage") == 1; }));
    EXPECT_EQ(nombre("c1", "affichage"), 0);

    QTest::keyClick(couche, Qt::Key_Escape);
    ASSERT_TRUE(Tests::attendreQue([&] { return !a->presentee().has_value(); }));
    // La carte, toujours servie, remonte en bas à droite.
    ASSERT_TRUE(Tests::attendreQue([&] { return a->carte() != nullptr && a->cadreDeCarte()->isVisible(); }));
    const QRect g = a->cadreDeCarte()->geometry();
    EXPECT_EQ(g.width(), 350);
    EXPECT_EQ(g.right() + 1, hote->width() - 24);
    EXPECT_EQ(g.bottom() + 1, hote->height() - 96);
    EXPECT_TRUE(Tests::attendreQue([&] { return nombre("m1", "fermeture") == 1 && nombre("c1", "affichage") == 1; }));
    laisserTourner();
    EXPECT_EQ(nombre("m1", "fermeture"), 1);
    EXPECT_EQ(nombre("m1", "affichage"), 1);
}

TEST_F(BancParDessus, chaqueFermetureDeLaModaleSeSignaleUneFois) {
    enum class Geste { echap, voile, croix };
    int n = 0;
    for (const Geste geste : {Geste::echap, Geste::voile, Geste::croix}) {
        const std::string id = "m" + std::to_string(++n);
        servir({{"modale", communication(id, "modale")}});
        AnnoncesParDessus* a = ouvrir();
        ASSERT_NE(a->modale(), nullptr) << n;
        QWidget* couche = a->coucheDeModale();
        switch (geste) {
        case Geste::echap:
            QTest::keyClick(couche, Qt::Key_Escape);
            break;
        case Geste::voile:
            QTest::mouseClick(couche, Qt::LeftButton, {}, QPoint(10, 10));
            break;
        case Geste::croix:
            a->modale()->croix()->click();
            break;
        }
        ASSERT_TRUE(Tests::attendreQue([&] { return !a->presentee().has_value(); })) << n;
        EXPECT_TRUE(Tests::attendreQue([&] { return nombre(id, "fermeture") == 1; })) << n;
        EXPECT_FALSE(session->communications()->modale.has_value()) << n;
        laisserTourner();
        EXPECT_EQ(nombre(id, "fermeture"), 1) << n;
    }
}

TEST_F(BancParDessus, unClicDansLeCorpsNeFermePas) {
    servir({{"modale", communication("m1", "modale")}});
    AnnoncesParDessus* a = ouvrir();
    ASSERT_NE(a->modale(), nullptr);
    QTest::mouseClick(a->modale(), Qt::LeftButton, {}, QPoint(a->modale()->width() / 2, 10));
    laisserTourner();
    EXPECT_TRUE(a->presentee().has_value());
    EXPECT_EQ(nombre("m1", "fermeture"), 0);
}

TEST_F(BancParDessus, laPiluleDeLaModaleLaVideAvantDOuvrirLeLien) {
    servir({{"modale", communication("m1", "modale",
                                     {{"boutons", J::array({boutonServi(3, "Découvrir", "lien", "https://quorel.example/n")})},
                                      {"reporter", "Plus tard"}})}});
    AnnoncesParDessus* a = nullptr;
    bool videeAvant = false;
    ouvrir_ = [&](const QUrl& u) {
        videeAvant = a && !a->presentee().has_value() && a->coucheDeModale() == nullptr;
        ouvertes << u;
    };
    a = ouvrir();
    ASSERT_NE(a->modale(), nullptr);
    // Jamais de report sur une modale, même avec un libellé.
    EXPECT_EQ(a->modale()->report(), nullptr);
    ASSERT_EQ(a->modale()->boutons().size(), 1);
    a->modale()->boutons().first()->click();
    ASSERT_EQ(ouvertes.size(), 1);
    EXPECT_EQ(ouvertes.first(), QUrl(u"https://quorel.example/n"_qs));
    EXPECT_TRUE(videeAvant);
    EXPECT_TRUE(Tests::attendreQue([&] { return nombre("m1", "clic") == 1; }));
}

TEST_F(BancParDessus, uneModalePlusRecenteAttendQueLaPremiereSoitFermee) {
    servir({{"modale", communication("m1", "modale")}});
    AnnoncesParDessus* a = ouvrir();
    ASSERT_EQ(a->presentee()->id, u"m1"_qs);
    // La session la retire : elle reste à l'écran.
    servir(J::object());
    EXPECT_EQ(a->presentee()->id, u"m1"_qs);
    // Une autre est servie : elle attend.
    servir({{"modale", communication("m2", "modale")}});
    EXPECT_EQ(a->presentee()->id, u"m1"_qs);
    a->fermer(*a->presentee());
    EXPECT_FALSE(a->presentee().has_value());
    // Présentée seulement quand la place change encore.
    servir({{"modale", communication("m3", "modale")}});
    ASSERT_TRUE(a->presentee().has_value());
    EXPECT_EQ(a->presentee()->id, u"m3"_qs);
}

TEST_F(BancParDessus, laCarteSeCacheSousUnFilOuvertEnLargeurCompacte) {
    servir({{"carte", communication("c1", "carte")}});
    compacte = true;
    AnnoncesParDessus* a = ouvrir(Aspect::clair, {420, 800});
    ASSERT_NE(a->carte(), nullptr);
    // Compacte : centrée, 16 points de côté au moins, 78 dessous.
    QRect g = a->cadreDeCarte()->geometry();
    const int largeur = hote->width();
    EXPECT_EQ(g.width(), std::min(350, largeur - 32));
    EXPECT_EQ(g.left(), (largeur - g.width()) / 2);
    EXPECT_EQ(g.bottom() + 1, hote->height() - 78);
    // La place qu'elle prend au bas de l'hôte, que la vue principale lui garde.
    QList<int> places;
    QObject::connect(a, &AnnoncesParDessus::placeDeLaCarteChange, [&](int p) { places << p; });
    EXPECT_EQ(a->placeDeLaCarte(), 78 + g.height());
    // Compacte, les écrans s'arrêtent au-dessus d'elle : aucune colonne n'a à s'en écarter.
    EXPECT_TRUE(FlottantsAEviter::cartes().rectangles().isEmpty());
    FilOuvertAuTelephone::signaler(contenu, true);
    ASSERT_TRUE(Tests::attendreQue([&] { return a->filOuvert(); }));
    EXPECT_EQ(a->carte(), nullptr);
    EXPECT_FALSE(a->cadreDeCarte()->isVisible());
    EXPECT_EQ(a->placeDeLaCarte(), 0);
    EXPECT_EQ(places, QList<int>{0});
    // Élargie : la carte revient en bas à droite, fil ouvert ou non.
    compacte = false;
    hote->resize(1000, 800);
    QApplication::processEvents();
    FilOuvertAuTelephone::signaler(contenu, true);
    ASSERT_TRUE(Tests::attendreQue([&] { return a->carte() != nullptr; }));
    g = a->cadreDeCarte()->geometry();
    EXPECT_EQ(g.right() + 1, 1000 - 24);
    EXPECT_EQ(a->placeDeLaCarte(), 96 + g.height());
    // Régulière, posée dans le coin : sa place dans la fenêtre, dont les colonnes s'écartent.
    EXPECT_EQ(FlottantsAEviter::cartes().rectangles(), QList<QRect>{g});
    // Sans libellé servi, pas de report ; avec, il passe par la session.
    EXPECT_EQ(a->carte()->report(), nullptr);
    servir({{"carte", communication("c2", "carte", {{"reporter", "Plus tard"}})}});
    ASSERT_TRUE(Tests::attendreQue([&] { return a->carte() && a->carte()->communication().id == u"c2"_qs; }));
    ASSERT_NE(a->carte()->report(), nullptr);
    a->carte()->report()->click();
    EXPECT_TRUE(Tests::attendreQue([&] { return nombre("c2", "report") == 1; }));
    EXPECT_TRUE(Tests::attendreQue([&] { return a->carte() == nullptr; }));
    EXPECT_TRUE(FlottantsAEviter::cartes().rectangles().isEmpty());
}

TEST_F(BancParDessus, leCorpsDUneAnnonce) {
    const auto tuiles = [](int n) {
        J t = J::array();
        for (int i = 0; i < n; ++i)
            t.push_back({{"valeur", std::to_string(10 * (i + 1)) + " %"}, {"legende", "de vos notes"}});
        return t;
    };
    struct Cas {
        const char* nom;
        J plus;
        int tuiles;
        QStringList genres;  // "pilule", "lien", "report"
    };
    for (const Cas& c : {
             Cas{"rien", J::object(), 0, {}},
             Cas{"une tuile", {{"tuiles", tuiles(1)}}, 0, {}},
             Cas{"deux tuiles", {{"tuiles", tuiles(2)}}, 2, {}},
             Cas{"trois tuiles", {{"tuiles", tuiles(3)}}, 0, {}},
             Cas{"styles",
                 {{"boutons", J::array({boutonServi(1, "Voir", "page", "projets", "secondaire"),
                                        boutonServi(2, "Essayer", "page", "notes", "principal"),
                                        boutonServi(3, "Sans style", "page", "notes"),
                                        boutonServi(4, "Inconnu", "inconnu", "x")})},
                  {"reporter", "Plus tard"}},
                 0,
                 {u"lien"_qs, u"pilule"_qs, u"pilule"_qs, u"report"_qs}},
         }) {
        servir({{"carte", communication("c", "carte", c.plus)}});
        AnnoncesParDessus* a = ouvrir();
        CorpsDAnnonce* corps = a->carte();
        ASSERT_NE(corps, nullptr) << c.nom;
        EXPECT_EQ(corps->tuiles().size(), c.tuiles) << c.nom;
        if (c.tuiles == 2) {
            EXPECT_EQ(corps->tuiles()[0]->width(), corps->tuiles()[1]->width());
            EXPECT_EQ(corps->tuiles()[0]->height(), corps->tuiles()[1]->height());
            EXPECT_EQ(corps->tuiles()[0]->geometry().top(), corps->tuiles()[1]->geometry().top());
        }
        // La carte a toujours sa rangée d'actions (le report y est offert), 16 points sous le message.
        ASSERT_NE(corps->actions(), nullptr) << c.nom;
        if (c.tuiles == 0) {
            const int sousLeMessage =
                corps->actions()->mapTo(corps, QPoint(0, 0)).y() -
                corps->message()->mapTo(corps, QPoint(0, corps->message()->height())).y();
            EXPECT_EQ(sousLeMessage, 16) << c.nom;
        }
        QStringList genres;
        for (QAbstractButton* b : corps->boutons())
            genres << (b == corps->report()                  ? u"report"_qs
                       : qobject_cast<LienDAnnonce*>(b)      ? u"lien"_qs
                       : qobject_cast<PiluleDAnnonce*>(b)    ? u"pilule"_qs
                                                             : u"?"_qs);
        EXPECT_EQ(genres, c.genres) << c.nom;
        // La croix : son cercle à 14 points des bords haut et droit.
        const QRect croix = corps->croix()->geometry();
        EXPECT_EQ(croix.top() + (44 - 30) / 2, 14) << c.nom;
        EXPECT_EQ(corps->width() - (croix.right() + 1) + (44 - 30) / 2, 14) << c.nom;
    }
}

// Les venues et les départs sur l'horloge du programme : la carte monte de 10
// points en paraissant et redescend en partant ; la modale vient de 98 % et
// 10 points plus bas, son voile avec elle ; chacune en 0,5 s sur sa courbe.
TEST_F(BancParDessus, lesVenuesEtLesDepartsGlissentSurLaCourbe) {
    Theme::definirMouvementReduit(false);
    EXPECT_GT(AnnoncesParDessus::courbe(0.5), 0.5);  // elle ralentit à l'arrivée
    servir({{"carte", communication("c1", "carte")}});
    AnnoncesParDessus* a = ouvrir();
    ASSERT_NE(a->carte(), nullptr);
    const int finale = hote->height() - 96 - a->cadreDeCarte()->height();
    struct Pas {
        int ms;  // depuis la venue
        double apparition;
        int descente;
    };
    const auto suivre = [&](const Pas (&pas)[3], auto apparition, auto effet, auto y) {
        int ecoule = 0;
        for (const Pas& p : pas) {
            horloge.avancer(p.ms - ecoule);
            ecoule = p.ms;
            QApplication::processEvents();
            SCOPED_TRACE(p.ms);
            EXPECT_NEAR(apparition(), p.apparition, 1e-3);
            EXPECT_NEAR(effet()->opacite(), p.apparition, 1e-3);
            EXPECT_EQ(y(), p.descente);
        }
    };
    // L'animation avance par pas de 16 ms : 240 ms est à 48 % de la durée.
    const double mi = AnnoncesParDessus::courbe(0.48);
    const int descenteAMi = int(std::lround((1 - mi) * 10));
    const Pas venue[] = {{0, 0, 10}, {240, mi, descenteAMi}, {512, 1, 0}};
    suivre(
        venue, [&] { return a->apparitionDeLaCarte(); }, [&] { return a->effetDeLaCarte(); },
        [&] { return a->cadreDeCarte()->y() - finale; });
    EXPECT_TRUE(Tests::attendreQue([&] { return nombre("c1", "affichage") == 1; }));

    // Fermée : elle n'est plus la carte montrée, mais s'efface encore, sans prendre de clic.
    a->carte()->croix()->click();
    ASSERT_TRUE(Tests::attendreQue([&] { return a->carte() == nullptr; }));
    ASSERT_NE(a->carteSortante(), nullptr);
    EXPECT_TRUE(a->carteSortante()->testAttribute(Qt::WA_TransparentForMouseEvents));
    const Pas depart[] = {{0, 1, 0}, {240, 1 - mi, int(std::lround(mi * 10))}, {512, 0, 10}};
    suivre(
        depart, [&] { return a->apparitionDeLaCarte(); }, [&] { return a->effetDeLaCarte(); },
        [&] { return a->cadreDeCarte()->y() - finale; });
    ASSERT_TRUE(Tests::attendreQue([&] { return a->carteSortante() == nullptr; }));
    EXPECT_FALSE(a->cadreDeCarte()->isVisible());

    // La modale : de 98 % à sa taille, avec le voile.
    servir({{"modale", communication("m1", "modale")}});
    ASSERT_NE(a->modale(), nullptr);
    QWidget* cadre = a->modale()->parentWidget();
    const int centree = (hote->height() - cadre->height()) / 2;
    EXPECT_NEAR(a->effetDeLaModale()->echelle(), 0.98, 1e-9);
    suivre(
        venue, [&] { return a->apparitionDeLaModale(); }, [&] { return a->effetDeLaModale(); },
        [&] { return cadre->y() - centree; });
    EXPECT_EQ(a->effetDeLaModale()->echelle(), 1);
    // Échap : elle part aussitôt de la place, et s'efface ; la couche qui part laisse passer les clics.
    QTest::keyClick(a->coucheDeModale(), Qt::Key_Escape);
    ASSERT_TRUE(Tests::attendreQue([&] { return a->coucheDeModale() == nullptr; }));
    ASSERT_NE(a->coucheSortante(), nullptr);
    EXPECT_TRUE(a->coucheSortante()->testAttribute(Qt::WA_TransparentForMouseEvents));
    horloge.avancer(240);
    QApplication::processEvents();
    EXPECT_NEAR(a->effetDeLaModale()->echelle(), 0.98 + 0.02 * (1 - mi), 1e-3);
    horloge.avancer(272);
    ASSERT_TRUE(Tests::attendreQue([&] { return a->coucheSortante() == nullptr; }));
    EXPECT_TRUE(Tests::attendreQue([&] { return nombre("m1", "fermeture") == 1; }));
}

// Avec le mouvement réduit, rien ne glisse : chaque venue et chaque départ est
// à son terme sans que l'horloge avance.
TEST_F(BancParDessus, leMouvementReduitPoseToutDUnCoup) {
    servir({{"carte", communication("c1", "carte")}});
    AnnoncesParDessus* a = ouvrir();
    ASSERT_NE(a->carte(), nullptr);
    EXPECT_EQ(a->apparitionDeLaCarte(), 1);
    EXPECT_EQ(a->effetDeLaCarte()->opacite(), 1);
    EXPECT_EQ(a->cadreDeCarte()->geometry().bottom() + 1, hote->height() - 96);
    // Servie avant que la fenêtre ne paraisse : son affichage se signale quand elle paraît, une fois.
    EXPECT_TRUE(Tests::attendreQue([&] { return nombre("c1", "affichage") == 1; }));
    servir({{"modale", communication("m1", "modale")}, {"carte", communication("c1", "carte")}});
    ASSERT_NE(a->modale(), nullptr);
    EXPECT_EQ(a->apparitionDeLaModale(), 1);
    EXPECT_EQ(a->effetDeLaModale()->echelle(), 1);
    EXPECT_EQ(a->modale()->parentWidget()->y(), (hote->height() - a->modale()->parentWidget()->height()) / 2);
    QTest::keyClick(a->coucheDeModale(), Qt::Key_Escape);
    ASSERT_TRUE(Tests::attendreQue([&] { return !a->presentee().has_value(); }));
    EXPECT_EQ(a->coucheSortante(), nullptr);
    ASSERT_TRUE(Tests::attendreQue([&] { return a->carte() != nullptr; }));
    EXPECT_EQ(a->apparitionDeLaCarte(), 1);
    a->carte()->croix()->click();
    ASSERT_TRUE(Tests::attendreQue([&] { return a->carte() == nullptr; }));
    EXPECT_EQ(a->carteSortante(), nullptr);
    EXPECT_FALSE(a->cadreDeCarte()->isVisible());
}

TEST_F(BancParDessus, rendus) {
    const J boutons = J::array({boutonServi(1, "Découvrir", "page", "projets"), boutonServi(2, "En savoir plus", "lien",
                                                                                  "https://quorel.example/n", "secondaire")});
    for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
        servir({{"carte", communication("c1", "carte",
                                        {{"boutons", boutons},
                                         {"reporter", "Plus tard"},
                                         {"tuiles", J::array({{{"valeur", "12"}, {"legende", "notes ce mois-ci"}},
                                                              {{"valeur", "3 h"}, {"legende", "de réunions"}}})}})}});
        AnnoncesParDessus* a = ouvrir(aspect);
        ASSERT_NE(a->carte(), nullptr);
        Rendus::ecrire(hote.get(), QStringLiteral("annonces-carte-") + Rendus::nomAspect(aspect));
        servir({{"modale", communication("m" + std::to_string(int(aspect)), "modale", {{"boutons", boutons}})}});
        ASSERT_NE(a->modale(), nullptr);
        Rendus::ecrire(hote.get(), QStringLiteral("annonces-modale-") + Rendus::nomAspect(aspect));
    }
    // À mi-venue : le voile et le flou à moitié, le corps pas tout à fait à sa taille.
    Theme::definirMouvementReduit(false);
    servir({{"carte", communication("c9", "carte")}});
    AnnoncesParDessus* a = ouvrir(Aspect::clair);
    servir({{"modale", communication("m9", "modale", {{"boutons", boutons}})}});
    ASSERT_NE(a->modale(), nullptr);
    horloge.avancer(120);
    QApplication::processEvents();
    Rendus::ecrire(hote.get(), QStringLiteral("annonces-modale-venue-clair"));
}

// Chaque action d'une carte ou d'une modale tient entière dans le corps, à ses
// marges, sans en chevaucher une autre : celle qui ne tient plus sur la ligne
// passe à la suivante plutôt que d'être rognée.
TEST_F(BancParDessus, lesActionsTiennentEntieresDansLeCorps) {
    struct Cas {
        const char* nom;
        J boutons;
    };
    const std::vector<Cas> cas = {
        {"une pilule et un lien", J::array({boutonServi(1, "Découvrir", "page", "projets"),
                                            boutonServi(2, "En savoir plus", "lien", "https://quorel.example/n",
                                                        "secondaire")})},
        {"une pilule longue et deux liens",
         J::array({boutonServi(1, "Découvrir toutes les nouveautés", "page", "projets"),
                   boutonServi(2, "En savoir plus", "lien", "https://quorel.example/n", "secondaire"),
                   boutonServi(3, "Voir les projets", "page", "projets", "secondaire")})},
    };
    const auto verifier = [](CorpsDAnnonce* corps, const GabaritDAnnonce& g, const std::string& nom) {
        const QRect dedans = corps->rect().adjusted(int(g.enteteCote), 0, -int(g.enteteCote), 0);
        QList<QRect> places;
        for (QAbstractButton* b : corps->boutons()) {
            const std::string quoi = nom + " : " + b->text().toStdString();
            const QRect r(b->mapTo(corps, QPoint(0, 0)), b->size());
            EXPECT_TRUE(dedans.contains(r)) << quoi;
            EXPECT_GE(b->width(), b->sizeHint().width()) << quoi;
            for (const QRect& autre : places)
                EXPECT_FALSE(r.intersects(autre)) << quoi;
            places << r;
        }
        ASSERT_FALSE(places.isEmpty()) << nom;
        // Le corps s'allonge avec ses lignes d'actions : la dernière reste au-dessus de son bas.
        EXPECT_LE(places.last().bottom(), corps->height() - int(g.corpsBas)) << nom;
    };
    for (const Cas& c : cas) {
        servir({{"carte", communication("c1", "carte", {{"boutons", c.boutons}, {"reporter", "Plus tard"}})}});
        AnnoncesParDessus* a = ouvrir();
        ASSERT_NE(a->carte(), nullptr) << c.nom;
        verifier(a->carte(), GabaritDAnnonce::carte, std::string("carte, ") + c.nom);
        servir({{"modale", communication("m1", "modale", {{"boutons", c.boutons}})}});
        ASSERT_NE(a->modale(), nullptr) << c.nom;
        QApplication::processEvents();
        verifier(a->modale(), GabaritDAnnonce::modale, std::string("modale, ") + c.nom);
    }
}

// Sous la modale, l'image floutée suit la fenêtre : un contenu qui change
// dessous (une page qui arrive) y paraît, sans que le clavier ne quitte la modale.
TEST_F(BancParDessus, leFlouSousLaModaleSuitLaFenetre) {
    AnnoncesParDessus* a = ouvrir();
    // Un champ de la fenêtre sous la modale, qui prendrait le clavier s'il lui échappait.
    auto* champ = new QLineEdit(hote.get());
    hote->layout()->addWidget(champ);
    champ->show();
    servir({{"modale", communication("m1", "modale")}});
    ASSERT_NE(a->modale(), nullptr);
    QApplication::processEvents();
    QApplication::setActiveWindow(hote.get());
    a->coucheDeModale()->setFocus();
    ASSERT_TRUE(a->coucheDeModale()->hasFocus());
    int changements = 0;
    QObject garde;
    QObject::connect(qApp, &QApplication::focusChanged, &garde, [&] { ++changements; });
    const QImage avant = a->coucheDeModale()->grab().toImage();
    contenu->hide();
    EXPECT_TRUE(Tests::attendreQue([&] { return a->coucheDeModale()->grab().toImage() != avant; }));
    // L'image refaite, le clavier n'a pas bougé.
    EXPECT_TRUE(a->coucheDeModale()->hasFocus());
    EXPECT_EQ(changements, 0);
    ASSERT_NE(a->coucheDeModale(), nullptr);
    QTest::keyClick(a->coucheDeModale(), Qt::Key_Escape);
    EXPECT_TRUE(Tests::attendreQue([&] { return !a->presentee().has_value(); }));
}

// Tab et Maj+Tab tournent dans la modale, par ses boutons et sa croix, sans
// jamais donner le clavier au champ de la fenêtre dessous.
TEST_F(BancParDessus, leClavierTourneDansLaModale) {
    AnnoncesParDessus* a = ouvrir();
    auto* champ = new QLineEdit(hote.get());
    hote->layout()->addWidget(champ);
    champ->show();
    servir({{"modale", communication("m1", "modale",
                                     {{"boutons", J::array({boutonServi(0, "Découvrir", "lien", "https://example.org/a"),
                                                            boutonServi(1, "Voir", "lien", "https://example.org/b")})}})}});
    ASSERT_NE(a->modale(), nullptr);
    QApplication::processEvents();
    QApplication::setActiveWindow(hote.get());
    a->coucheDeModale()->setFocus();
    ASSERT_TRUE(a->coucheDeModale()->hasFocus());
    for (const auto modificateur : {Qt::NoModifier, Qt::ShiftModifier}) {
        QSet<QWidget*> vus;
        for (int i = 0; i < 8; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, modificateur);
            QWidget* ici = QApplication::focusWidget();
            ASSERT_NE(ici, nullptr);
            EXPECT_TRUE(ici == a->coucheDeModale() || a->coucheDeModale()->isAncestorOf(ici))
                << "Tab " << i << " : " << ici->metaObject()->className();
            vus << ici;
        }
        EXPECT_FALSE(champ->hasFocus());
        // La couche, la croix et les deux boutons.
        EXPECT_GE(vus.size(), 4) << (modificateur == Qt::ShiftModifier ? "Maj+Tab" : "Tab");
    }
}

// Une feuille ouverte sur la fenêtre voile toute la fenêtre, la carte comprise :
// elle ne reste pas claire au-dessus du voile, ni quand elle se replace.
TEST_F(BancParDessus, laCarteSeVoileSousUneFeuille) {
    servir({{"carte", communication("c1", "carte", {{"reporter", "Plus tard"}})}});
    for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
        SCOPED_TRACE(Rendus::nomAspect(aspect).toStdString());
        Rendus::Feuille fenetre(aspect, &Palette::fond);
        auto* l = new QVBoxLayout(&fenetre);
        l->setContentsMargins(0, 0, 0, 0);
        auto* vue = new QWidget(&fenetre);
        l->addWidget(vue);
        fenetre.resize(1000, 700);
        auto* a = new AnnoncesParDessus(*session, vue, [] { return std::optional<bool>(false); }, ouvrir_);
        fenetre.show();
        QApplication::processEvents();
        ASSERT_NE(a->carte(), nullptr);
        const QPoint dansLaCarte = a->cadreDeCarte()->mapTo(&fenetre, a->cadreDeCarte()->rect().center());
        const QColor avant = fenetre.grab().toImage().pixelColor(dansLaCarte);
        auto* feuille = new ConfirmationQuorel(QStringLiteral("Supprimer ?"), QStringLiteral("Rien ne revient."),
                                               QStringLiteral("Supprimer"), true, QStringLiteral("Annuler"),
                                               std::nullopt, [] {});
        QPointer<FeuilleModale> modale = feuille->presenter(vue);
        QApplication::processEvents();
        ASSERT_TRUE(modale && modale->voile());
        const QImage image = fenetre.grab().toImage();
        Rendus::ecrire(&fenetre, QStringLiteral("annonces-carte-sous-feuille-") + Rendus::nomAspect(aspect));
        const QColor apres = image.pixelColor(dansLaCarte);
        EXPECT_LT(apres.lightness(), avant.lightness() * 0.9) << avant.name().toStdString() << " puis "
                                                              << apres.name().toStdString();
        delete modale.data();
        QApplication::processEvents();
    }
}
