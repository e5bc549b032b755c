// L'écran de l'académie hors écran, contre la doublure et la doublure du
// lecteur : la liste et ses rangées, l'ouverture d'une vidéo et le retour, la
// lecture la plus récente qui l'emporte, la page d'une vidéo (voile, badge,
// « vue », transcription, dernier envoi à la fermeture), les pièces, les
// vignettes absentes demandées une fois ; rendus en clair et en sombre.

#include "UI/Academie/AcademieView.h"
#include "UI/Academie/PiecesAcademie.h"
#include "Core/Apparence/CacheVignettes.h"
#include "Core/Apparence/Toasts.h"
#include "UI/Cadres/Chargement.h"
#include "UI/Cadres/EnteteEcran.h"
#include "UI/Composants/Etats.h"
#include "UI/Composants/Texte.h"
#include "tests/Session/BancSession.h"
#include "tests/UI/Rendus.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QSlider>
#include <QtWidgets/QVBoxLayout>

using J = nlohmann::ordered_json;

namespace {

const std::string routeAcademie = "/api/assistant/academie";
const std::string routeVideo = "/api/assistant/academie/videos/premiere-note";
const std::string routeDuReleve = routeVideo + "/progression";

// Opens the view against the server double with a known page: one course of three videos, the
// first with a thumbnail and a next video. Tests that need another answer change or script it
// before the request concerned.
class BancAcademieView : public BancSession {
protected:
    void SetUp() override {
        BancSession::SetUp();
        connecter();
        // The thumbnail cache and the toasts are shared by the whole process, so what a previous
        // test left there would distort this one.
        CacheVignettes::partage().vider();
        Toasts::partage().fermer();
        // La démonstration posée, puis une vidéo voisine et un parcours de trois.
        attendre(session->api().get<VueAcademie>(&proprietaire, u"/api/assistant/academie?lieu=assistant"_qs));
        // Read after the request above, which makes the double lay down its demonstration.
        J page = J::parse(serveur.lire("/rapports/academie/page"));
        J& videos = page["parcours"][0]["videos"];
        // A copy, not a reference: the additions to the array further down cannot invalidate it.
        J deux = videos[0];
        deux["id"] = "deuxieme";
        deux["titre"] = "Partager une note";
        // Without a thumbnail, this card serves as the counter-example in the list test. The third
        // video is copied after the removal and so has none either.
        deux.erase("vignette");
        deux.erase("duree");
        J trois = deux;
        trois["id"] = "troisieme";
        trois["titre"] = "Retrouver une note";
        trois["etat"] = "vue";
        trois["libelleEtat"] = "Vue";
        videos.push_back(deux);
        videos.push_back(trois);
        page["reprendre"] = {{"videoId", "premiere-note"},
                             {"titre", "Votre première note"},
                             {"parcours", "Débuter"},
                             {"libelle", "Reprendre"}};
        serveur.deposer("/rapports/academie/page", page.dump());
        J video = J::parse(serveur.lire("/rapports/academie/videos/premiere-note"));
        video["suivante"] = {{"id", "deuxieme"}, {"titre", "Partager une note"}};
        video["transcription"] = "Bienvenue dans l'académie.\nCréez une note.";
        serveur.deposer("/rapports/academie/videos/premiere-note", video.dump());
        // The request that laid down the demonstration must not count: tests expect exact totals,
        // such as 1 after the first opening.
        serveur.oublierRequetes();
    }
    void TearDown() override {
        // The view holds a reference to the session, so the window goes first, before the base
        // class tears the session down.
        fenetre.reset();
        QApplication::processEvents();
        // The factory installed by avecLecteur captures this fixture and must not outlive it.
        Plateforme::LecteursVideo::definirFabrique({});
        Toasts::partage().fermer();
        BancSession::TearDown();
    }
    // To be called before a video page opens. Without it the page shows its unavailable notice.
    void avecLecteur() {
        Plateforme::LecteursVideo::definirFabrique([this](const QUrl& adresse) {
            auto l = std::make_unique<Plateforme::LecteurVideoDouble>(adresse);
            // In seconds: the slider then goes up to 1200 tenths and the total reads 2:00.
            l->poserDuree(120);
            // The page owns the player; this pointer only observes it and is valid as long as that
            // player exists.
            lecteur = l.get();
            return l;
        });
    }
    // The window owns the view through its layout, so vue becomes invalid when fenetre is reset or
    // replaced.
    AcademieView* ouvrir(Aspect aspect = Aspect::clair, QSize taille = {900, 1100}) {
        fenetre = std::make_unique<Rendus::Feuille>(aspect, &Palette::fond);
        auto* l = new QVBoxLayout(fenetre.get());
        l->setContentsMargins(0, 0, 0, 0);
        vue = new AcademieView(*session, true);
        l->addWidget(vue);
        fenetre->resize(taille);
        fenetre->show();
        QApplication::processEvents();
        return vue;
    }
    template <typename W = QWidget>
    W* trouver(const QString& nom) const {
        // Gives null when no widget of that type bears the name, which the tests use to check
        // absence. The window must have been opened first.
        return fenetre->findChild<W*>(nom);
    }
    bool attendreListe() {
        // The state can have its value before the widgets are built, so the wait also requires the
        // first card.
        return Tests::attendreQue([&] { return vue->liste() && vue->liste()->etat().valeur() && trouver("carte:premiere-note"); });
    }
    // La vignette servie de la première carte, posée.
    bool attendreVignette() {
        return Tests::attendreQue([&] {
            auto* v = fenetre->findChild<VignetteAcademie*>();
            return v && !v->image().isNull();
        });
    }
    bool attendrePage() {
        // As for the list, loaded data is not enough: the title widget must be there too.
        return Tests::attendreQue([&] { return vue->lecteur() && vue->lecteur()->modele().etat().valeur() && trouver("titre"); });
    }
    void cliquer(const QString& nom) {
        auto* b = trouver<QAbstractButton>(nom);
        // In a helper, a fatal assertion leaves only the helper: the calling test continues after
        // a missing button.
        ASSERT_NE(b, nullptr) << nom.toStdString();
        b->click();
        QApplication::processEvents();
    }
    std::unique_ptr<Rendus::Feuille> fenetre;
    AcademieView* vue = nullptr;
    Plateforme::LecteurVideoDouble* lecteur = nullptr;
};

}  // namespace

TEST(PiecesAcademie, lesRangeesVontParDeux) {
    const auto cartes = [](int n) {
        QList<CarteDeVideoAcademie> c;
        for (int i = 0; i < n; ++i)
            c << CarteDeVideoAcademie{.id = QString::number(i)};
        return c;
    };
    // An odd count leaves one card alone in the last row, as 3 gives 2 then 1, and no card gives
    // no row at all.
    for (const auto& [n, tailles] : std::vector<std::pair<int, QList<int>>>{{0, {}}, {1, {1}}, {2, {2}}, {3, {2, 1}}, {4, {2, 2}}}) {
        QList<int> obtenues;
        for (const auto& r : Academie::rangees(cartes(n)))
            obtenues << int(r.size());
        EXPECT_EQ(obtenues, tailles) << n;
    }
}

TEST(PiecesAcademie, laBarreEstBornee) {
    // Values outside the range come back to the nearest bound, -0.5 to 0 and 1.7 to 1; a NaN,
    // which no ordinary comparison would catch, gives 0.
    for (const auto& [part, attendue] : std::vector<std::pair<double, double>>{
             {-0.5, 0}, {0, 0}, {0.4, 0.4}, {1, 1}, {1.7, 1}, {std::nan(""), 0}})
        EXPECT_DOUBLE_EQ(PiecesAcademie::partBornee(part), attendue) << part;
}

TEST(PiecesAcademie, laTeinteDuBadgeSuitLEtatExact) {
    struct Cas {
        const char* etat;
        Role encre;
        bool fond;
    };
    // The state is compared with its case: "vue" has its colour and background, while "Vue" and
    // the empty string fall back to the muted ink without background.
    for (const Cas& c : {Cas{"en_cours", &Palette::infoEncre, true}, Cas{"vue", &Palette::succesEncre, true},
                         Cas{"nouvelle_version", &Palette::avertissementEncre, true},
                         Cas{"Vue", &Palette::encreAttenuee, false}, Cas{"", &Palette::encreAttenuee, false}}) {
        const auto t = PiecesAcademie::teinte(QString::fromUtf8(c.etat));
        EXPECT_EQ(t.encre, c.encre) << c.etat;
        EXPECT_EQ(t.fond.has_value(), c.fond) << c.etat;
    }
    // An empty label hides the badge even when its state is known.
    BadgeDEtat vide(u"vue"_qs, QString());
    EXPECT_TRUE(vide.isHidden());
}

TEST(PiecesAcademie, leTriangleDeLecture) {
    const QPainterPath p = PiecesAcademie::triangleDeLecture(QRectF(0, 0, 100, 50));
    // Fatal, since the three elements are read by index just below.
    ASSERT_GE(p.elementCount(), 3);
    // The left edge is inset by 12 out of 100, and the point touches the right edge at mid-height,
    // 25 out of 50.
    EXPECT_EQ(QPointF(p.elementAt(0)), QPointF(12, 0));
    EXPECT_EQ(QPointF(p.elementAt(1)), QPointF(100, 25));
    EXPECT_EQ(QPointF(p.elementAt(2)), QPointF(12, 50));
}

TEST_F(BancAcademieView, laListeMontreSesParcoursParRangeesDeDeux) {
    ouvrir();
    ASSERT_TRUE(attendreListe());
    auto* premiere = trouver("carte:premiere-note");
    auto* deuxieme = trouver("carte:deuxieme");
    auto* troisieme = trouver("carte:troisieme");
    ASSERT_TRUE(premiere && deuxieme && troisieme);
    // The first two cards share a row, hence the same top and the same height; the third starts
    // the next row.
    EXPECT_EQ(premiere->y(), deuxieme->y());
    EXPECT_EQ(premiere->height(), deuxieme->height());
    EXPECT_GT(troisieme->y(), premiere->y());
    // La carte seule de sa rangée garde la largeur d'une colonne.
    EXPECT_NEAR(troisieme->width(), premiere->width(), 1);
    EXPECT_NE(premiere->findChild<QWidget*>(u"vignette"_qs), nullptr);
    // Le titre de l'académie et celui de chaque parcours se disent en-têtes.
    const J page = J::parse(serveur.lire("/rapports/academie/page"));
    // The expected titles come from the served page, so a change in the demonstration does not
    // break the test.
    QStringList attendus{QString::fromStdString(page["titre"].get<std::string>())};
    for (const J& p : page["parcours"])
        attendus << QString::fromStdString(p["titre"].get<std::string>());
    QStringList entetes;
    // Headings are recognised by their accessible description, and hidden ones are left out. The
    // comparison below checks their order as well as their text.
    for (const Texte* t : vue->findChildren<Texte*>())
        if (t->accessibleDescription() == u"En-tête" && t->isVisibleTo(vue))
            entetes << t->text();
    EXPECT_EQ(entetes, attendus);
    EXPECT_EQ(deuxieme->findChild<QWidget*>(u"vignette"_qs), nullptr);
    EXPECT_NE(trouver("reprendre"), nullptr);
    EXPECT_NE(trouver("avancement"), nullptr);
    // The thumbnail arrives after the list; without this wait the image written could show the
    // card before its picture.
    ASSERT_TRUE(attendreVignette());
    Rendus::ecrire(fenetre.get(), u"academie-liste-clair"_qs);
}

TEST_F(BancAcademieView, leRenduSombre) {
    avecLecteur();
    ouvrir(Aspect::sombre);
    ASSERT_TRUE(attendreListe());
    ASSERT_TRUE(attendreVignette());
    Rendus::ecrire(fenetre.get(), u"academie-liste-sombre"_qs);
    cliquer(u"carte:premiere-note"_qs);
    ASSERT_TRUE(attendrePage());
    Rendus::ecrire(fenetre.get(), u"academie-video-sombre"_qs);
}

TEST_F(BancAcademieView, unVideAfficheSonBlocSansAvancement) {
    // The page is changed before the view opens, so the very first reading is already the empty
    // one.
    J page = J::parse(serveur.lire("/rapports/academie/page"));
    page["vide"] = "Aucune vidéo pour l'instant.";
    page["parcours"] = J::array();
    page.erase("reprendre");
    serveur.deposer("/rapports/academie/page", page.dump());
    ouvrir();
    ASSERT_TRUE(Tests::attendreQue([&] { return trouver("vide") != nullptr; }));
    EXPECT_EQ(trouver("avancement"), nullptr);
}

TEST_F(BancAcademieView, ouvrirUneVideoPuisRevenirRelitLaListe) {
    ouvrir();
    ASSERT_TRUE(attendreListe());
    // The resume button carries the identifier premiere-note, so it leads to the same page as the
    // first card.
    cliquer(u"reprendre"_qs);
    ASSERT_TRUE(attendrePage());
    EXPECT_EQ(vue->videoOuverte(), u"premiere-note"_qs);
    auto* retour = trouver<QAbstractButton>(u"retour"_qs);
    ASSERT_NE(retour, nullptr);
    // Once the video is loaded, the back button bears the name of its course; during loading it
    // says "Académie".
    EXPECT_EQ(retour->text(), u"Débuter"_qs);
    // Sans lecteur : la notice.
    EXPECT_NE(trouver("indisponible"), nullptr);
    cliquer(u"retour"_qs);
    // The first request is the opening, the second the return. The list must also exist again
    // before the checks that follow.
    ASSERT_TRUE(Tests::attendreQue([&] { return nombre(routeAcademie) == 2 && vue->liste(); }));
    EXPECT_FALSE(vue->videoOuverte());
    ASSERT_TRUE(attendreListe());
}

// La liste cachée puis remontrée (l'écran quitté puis revenu) repart du
// squelette et relit l'académie.
TEST_F(BancAcademieView, chaqueApparitionDeLaListeRelitLAcademie) {
    ouvrir();
    ASSERT_TRUE(attendreListe());
    ASSERT_EQ(nombre(routeAcademie), 1);
    // Kept to check that hiding and showing reuse the same list widget and reload it, rather than
    // build another.
    ListeAcademie* liste = vue->liste();
    ReponseScriptee lente;
    lente.statut = 200;
    lente.corps = serveur.lire("/rapports/academie/page");
    // The delay leaves time to see the skeleton before the second answer arrives.
    lente.delai = std::chrono::milliseconds(300);
    serveur.scripter("GET", routeAcademie, lente);
    vue->hide();
    vue->show();
    QApplication::processEvents();
    EXPECT_EQ(vue->liste(), liste);
    // The previous value is dropped as soon as the list reappears, unlike a refresh with F5, which
    // keeps it.
    EXPECT_FALSE(liste->etat().valeur());
    const auto* squelette = fenetre->findChild<FantomeCartes*>();
    ASSERT_NE(squelette, nullptr);
    EXPECT_TRUE(squelette->isVisible());
    ASSERT_TRUE(attendreRequetes(routeAcademie, 2));
    ASSERT_TRUE(attendreListe());
    EXPECT_EQ(nombre(routeAcademie), 2);
}

// Pendant que la vidéo se lit : le retour « Académie » et le squelette, dans la
// page, sous son reflet.
TEST_F(BancAcademieView, laPageDUneVideoEnChargementMontreSonSquelette) {
    ouvrir();
    ASSERT_TRUE(attendreListe());
    ReponseScriptee lente;
    lente.statut = 200;
    lente.corps = serveur.lire("/rapports/academie/videos/premiere-note");
    // Long enough for the skeleton to be observed before the page replaces it.
    lente.delai = std::chrono::milliseconds(800);
    serveur.scripter("GET", routeVideo, lente);
    cliquer(u"carte:premiere-note"_qs);
    FantomeCartes* fantome = nullptr;
    ASSERT_TRUE(Tests::attendreQue([&] {
        // The condition also stores the skeleton found; the assertion around it guarantees a
        // non-null pointer for the next check.
        fantome = vue->lecteur() ? vue->lecteur()->findChild<FantomeCartes*>() : nullptr;
        return fantome && fantome->isVisibleTo(vue);
    })) << "le squelette est dans la page, montré";
    EXPECT_TRUE(fantome->findChild<BalayageSquelette*>());
    EXPECT_EQ(trouver<QAbstractButton>(u"retour"_qs)->text(), u"Académie"_qs);
    ASSERT_TRUE(attendrePage());
}

// Deux lectures qui se chevauchent : la plus récente l'emporte, même quand
// l'ancienne répond après elle.
TEST_F(BancAcademieView, laLectureLaPlusRecenteLEmporte) {
    ReponseScriptee lente;
    lente.statut = 200;
    lente.corps = R"({"titre":"Ancienne","parcours":[]})";
    lente.delai = std::chrono::milliseconds(600);
    // Scripted before the view opens, so that the slow answer goes to the first reading.
    serveur.scripter("GET", routeAcademie, lente);
    ouvrir();
    // The slow request must have reached the server before the second reading starts, otherwise
    // the second could receive its answer.
    ASSERT_TRUE(attendreRequetes(routeAcademie, 1));
    auto recente = vue->liste()->charger();
    Tests::attendre(std::move(recente));
    ASSERT_TRUE(vue->liste()->etat().valeur());
    EXPECT_EQ(vue->liste()->etat().valeur()->titre, u"Académie"_qs);
    // 900 ms exceeds the 600 ms delay: the old answer has had time to arrive, and the title must
    // not have changed.
    laisserTourner(900);
    EXPECT_EQ(vue->liste()->etat().valeur()->titre, u"Académie"_qs);
}

// F5 relit la liste (le geste de rafraîchissement du bureau) et garde ce
// qu'elle montre jusqu'à la réponse ; la page d'une vidéo n'en a pas.
TEST_F(BancAcademieView, F5RelitLaListeEtLaPageDUneVideoNeSeRafraichitPas) {
    ouvrir();
    ASSERT_TRUE(attendreListe());
    // La fenêtre des tests n'est pas à l'écran : on la rend active à la main, pour ses raccourcis.
    QApplication::setActiveWindow(fenetre.get());
    ASSERT_EQ(QApplication::activeWindow(), fenetre.get());
    J page = J::parse(serveur.lire("/rapports/academie/page"));
    // A distinct title tells the old content from the new one on both sides of the answer.
    page["titre"] = "Académie du lundi";
    ReponseScriptee lente;
    lente.statut = 200;
    lente.corps = page.dump();
    lente.delai = std::chrono::milliseconds(300);
    serveur.scripter("GET", routeAcademie, lente);
    QTest::keyClick(fenetre.get(), Qt::Key_F5);
    ASSERT_TRUE(attendreRequetes(routeAcademie, 2));
    // Pendant la lecture : la liste reste, sans squelette.
    EXPECT_NE(trouver("carte:premiere-note"), nullptr);
    ASSERT_TRUE(vue->liste()->etat().valeur());
    EXPECT_EQ(vue->liste()->etat().valeur()->titre, u"Académie"_qs);
    const auto* squelette = fenetre->findChild<FantomeCartes*>();
    // Both outcomes are accepted: the skeleton may have been destroyed or merely hidden.
    EXPECT_TRUE(!squelette || !squelette->isVisible());
    ASSERT_TRUE(Tests::attendreQue([&] {
        return vue->liste()->etat().valeur() && vue->liste()->etat().valeur()->titre == u"Académie du lundi"_qs;
    }));
    EXPECT_NE(trouver("carte:premiere-note"), nullptr);

    cliquer(u"carte:premiere-note"_qs);
    ASSERT_TRUE(attendrePage());
    EXPECT_TRUE(fenetre->findChildren<TirerPourRafraichir*>().isEmpty());
    // Counts restart from zero, so any request seen afterwards would come from the F5 below.
    serveur.oublierRequetes();
    QTest::keyClick(fenetre.get(), Qt::Key_F5);
    // An absence cannot be awaited, so the event loop runs for a while before the counts are
    // checked.
    laisserTourner();
    EXPECT_EQ(nombre(routeAcademie), 0);
    EXPECT_EQ(nombre(routeVideo), 0);
}

TEST_F(BancAcademieView, unRafraichissementEchoueGardeLaListeEtMontreUnMessage) {
    ouvrir();
    ASSERT_TRUE(attendreListe());
    ReponseScriptee refus;
    refus.statut = 500;
    refus.corps = R"({"message":"Panne."})";
    serveur.scripter("GET", routeAcademie, refus);
    // The list has already loaded once, so the failure goes to a toast and the previous value
    // stays.
    Tests::attendre(vue->liste()->charger());
    EXPECT_TRUE(vue->liste()->etat().valeur());
    ASSERT_TRUE(Toasts::partage().courant());
    EXPECT_EQ(Toasts::partage().courant()->nature, Toasts::Nature::erreur);
}

TEST_F(BancAcademieView, unPremierEchecMontreLEcranDEchec) {
    ReponseScriptee refus;
    refus.statut = 500;
    refus.corps = R"({"message":"Panne."})";
    // Scripted before opening: with nothing to keep on screen, the failure takes the place of the
    // list and no toast is shown.
    serveur.scripter("GET", routeAcademie, refus);
    ouvrir();
    ASSERT_TRUE(Tests::attendreQue([&] { return vue->liste()->etat().message() != nullptr; }));
    EXPECT_NE(fenetre->findChild<EcranEchec*>(), nullptr);
    EXPECT_FALSE(Toasts::partage().courant());
}

TEST_F(BancAcademieView, laPageDUneVideoEtSonLecteur) {
    avecLecteur();
    ouvrir();
    ASSERT_TRUE(attendreListe());
    cliquer(u"carte:premiere-note"_qs);
    ASSERT_TRUE(attendrePage());
    // Set by the factory when the page creates its player, which proves that the page asked for
    // one.
    ASSERT_NE(lecteur, nullptr);
    // Le voile d'avant la lecture, puis la lecture.
    auto* voile = trouver<QAbstractButton>(u"lireLaVideo"_qs);
    ASSERT_NE(voile, nullptr);
    EXPECT_EQ(voile->accessibleName(), u"Lire la vidéo"_qs);
    EXPECT_EQ(trouver<QWidget>(u"titre"_qs)->accessibleDescription(), u"En-tête"_qs);
    EXPECT_EQ(trouver<QAbstractButton>(u"suivante"_qs)->toolTip(), u"Partager une note"_qs);
    EXPECT_EQ(trouver(u"precedente"_qs), nullptr);
    Rendus::ecrire(fenetre.get(), u"academie-video-clair"_qs);
    voile->click();
    QApplication::processEvents();
    EXPECT_TRUE(lecteur->joue());
    EXPECT_TRUE(voile->isHidden());
    // Les commandes : la glissière sur la durée, le temps lu, la pause.
    lecteur->poserPosition(65);
    // The controls follow the player at the ticks of the test clock, so time must advance before
    // they are read.
    horloge.avancer(250);
    auto* glissiere = trouver<QSlider>(u"position"_qs);
    ASSERT_NE(glissiere, nullptr);
    EXPECT_EQ(glissiere->maximum(), 1200);
    // The slider counts in tenths of a second: 65 s gives 650, and 120 s gives the maximum of
    // 1200.
    EXPECT_EQ(glissiere->value(), 650);
    EXPECT_EQ(trouver<QLabel>(u"temps"_qs)->text(), u"1:05 / 2:00"_qs);
    auto* commande = trouver<QAbstractButton>(u"lireOuPause"_qs);
    ASSERT_NE(commande, nullptr);
    EXPECT_EQ(commande->accessibleName(), u"Mettre en pause"_qs);
    commande->click();
    EXPECT_FALSE(lecteur->joue());
    // The pause reaches the player at once, but the button takes its new name at the next tick.
    horloge.avancer(250);
    EXPECT_EQ(commande->accessibleName(), u"Lire"_qs);
    // Goes through the slider action, as a user gesture would, since setting the value directly
    // would not trigger that action.
    glissiere->triggerAction(QAbstractSlider::SliderPageStepAdd);
    QApplication::processEvents();
    ASSERT_FALSE(lecteur->recherches().isEmpty());
    // The position sought is in seconds, hence the division by 10.
    EXPECT_NEAR(lecteur->recherches().last(), glissiere->value() / 10.0, 1e-9);
    // La transcription s'ouvre et se referme.
    auto* entete = vue->lecteur()->enteteDeTranscription();
    ASSERT_NE(entete, nullptr);
    EXPECT_EQ(entete->accessibleDescription(), u"Fermée"_qs);
    entete->click();
    EXPECT_EQ(entete->accessibleDescription(), u"Ouverte"_qs);
    EXPECT_TRUE(vue->lecteur()->transcriptionOuverte());
    // « J'ai vu cette vidéo » : le badge change sur place et le bouton part.
    lecteur->poserPosition(10);
    vue->lecteur()->modele().echantillonner(true);
    cliquer(u"marquerVue"_qs);
    // Marking goes through the server, so the button disappears after the click and not during it.
    ASSERT_TRUE(Tests::attendreQue([&] { return trouver(u"marquerVue"_qs) == nullptr; }));
    auto* badge = fenetre->findChild<BadgeDEtat*>();
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->libelle(), u"Vue"_qs);
}

TEST_F(BancAcademieView, passerALaSuivanteFaitLeDernierEnvoiDeLaPage) {
    avecLecteur();
    ouvrir();
    ASSERT_TRUE(attendreListe());
    cliquer(u"carte:premiere-note"_qs);
    ASSERT_TRUE(attendrePage());
    lecteur->lire();
    // Eight samples one second apart form continuous playback, which the model merges into the
    // single range from 0 to 8.
    for (int s = 1; s <= 8; ++s) {
        lecteur->poserPosition(s);
        vue->lecteur()->modele().echantillonner(true);
    }
    cliquer(u"suivante"_qs);
    // The samples alone are not checked for sending; the range is looked for in the report that
    // leaving the page causes.
    ASSERT_TRUE(attendreRequetes(routeDuReleve, 1));
    const J corps = corpsDe(derniere(routeDuReleve));
    EXPECT_EQ(corps["plages"], J::array({J::array({0, 8})}));
    // The page changes after the report, so the identifier is awaited rather than read at once.
    ASSERT_TRUE(Tests::attendreQue([&] { return vue->videoOuverte() == u"deuxieme"_qs; }));
}

TEST_F(BancAcademieView, uneVignetteAbsenteNEstDemandeeQuUneFois) {
    const QString chemin = u"/api/assistant/academie/vignettes/inconnue"_qs;
    // Only thumbnails are placed in this window: the view is not created and vue stays null.
    fenetre = std::make_unique<Rendus::Feuille>(Aspect::clair);
    auto* l = new QVBoxLayout(fenetre.get());
    auto* a = new VignetteAcademie(chemin);
    a->utiliser(&session->api());
    l->addWidget(a);
    fenetre->resize(320, 400);
    fenetre->show();
    // The absence must be recorded in the cache before the second widget asks for the same path,
    // otherwise both requests could leave.
    ASSERT_TRUE(Tests::attendreQue([&] { return CacheVignettes::partage().absente(chemin); }));
    auto* b = new VignetteAcademie(chemin);
    b->utiliser(&session->api());
    l->addWidget(b);
    b->show();
    // Showing the first widget again is another occasion to ask; the total must still be 1.
    a->hide();
    a->show();
    laisserTourner();
    EXPECT_EQ(nombre(chemin.toStdString()), 1);
    // Une vignette servie : mise en cache, la seconde carte la reprend sans la redemander.
    const QString servie = u"/api/assistant/academie/vignettes/premiere-note"_qs;
    auto* c = new VignetteAcademie(servie);
    c->utiliser(&session->api());
    l->addWidget(c);
    c->show();
    ASSERT_TRUE(Tests::attendreQue([&] { return !c->image().isNull(); }));
    // Une vraie image de la doublure, en dégradé : pas un point blanc.
    const QImage servieImage = c->image();
    EXPECT_EQ(servieImage.size(), QSize(320, 180));
    // Opposite corners differ, which rules out a uniform image.
    EXPECT_NE(servieImage.pixel(4, 4), servieImage.pixel(315, 175));
    EXPECT_NE(servieImage.pixel(4, 4), qRgb(255, 255, 255));
    auto* d = new VignetteAcademie(servie);
    // This widget is not given the API, so its image can come only from the cache, and it is
    // checked without any wait.
    l->addWidget(d);
    d->show();
    EXPECT_FALSE(d->image().isNull());
    EXPECT_EQ(nombre(servie.toStdString()), 1);
}
