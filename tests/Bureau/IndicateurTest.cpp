// L'indicateur d'enregistrement flottant sur la doublure de l'enregistreur :
// quand la pastille se montre, le clic et le glisser, le survol qui ouvre la
// transcription, la taille qui change ; ses bulles et son minuteur, qui
// compte les séances d'avant d'une réunion reprise ; la note déposée qui
// reste où elle est à l'écran ; ses rendus.

#include "Banc.h"

#include "Plateforme/Bureau/Compositeur.h"
#include "Plateforme/Bureau/PanneauFlottant.h"
#include "UI/Application/BulleDuDirect.h"
#include "UI/Application/FenetrePrincipale.h"
#include "UI/Application/FenetresDeNote.h"
#include "UI/Application/IndicateurEnregistrement.h"
#include "UI/Application/IntentionsMac.h"
#include "UI/Application/PiluleDIndicateur.h"
#include "UI/Application/ReglageIndicateur.h"
#include "UI/Composants/FlottantsAEviter.h"
#include "UI/Theme.h"
#include "tests/UI/Rendus.h"

#include <QtCore/QDir>
#include <QtGui/QMouseEvent>
#include <QtGui/QScreen>
#include <QtGui/QWindow>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollArea>

#include <xcb/xcb.h>

#include <cstdlib>

using Tests::BancBureau;
using Tests::tourDeBoucle;

namespace {

TourDeParole tour(const QString& locuteur, const QString& texte, std::optional<QString> voie = std::nullopt) {
    return {QUuid::createUuid(), locuteur, texte, 0, 1, std::move(voie)};
}

class BancIndicateur : public BancBureau {
protected:
    void SetUp() override {
        BancBureau::SetUp();
        ReglageIndicateur::partage().relire();
        IndicateurEnregistrement::definirApplicationActive([this] { return active; });
        FenetrePrincipale::ouvrir = [this](const QString& scene, const QString& valeur) {
            ouvertes << scene + u':' + valeur;
        };
        indicateur().demarrer();
        tourDeBoucle();
    }
    void TearDown() override {
        indicateur().oublier();
        IndicateurEnregistrement::definirApplicationActive({});
        FenetrePrincipale::ouvrir = nullptr;
        ReglageIndicateur::partage().definir(true);
        tourDeBoucle();
        BancBureau::TearDown();
    }
    static IndicateurEnregistrement& indicateur() { return IndicateurEnregistrement::partage(); }
    bool montree() const { return indicateur().pilule() != nullptr; }
    QRectF zone() const { return QRectF(QGuiApplication::primaryScreen()->availableGeometry()); }

    // Une fenêtre de note à part qui montre la note, à l'écran.
    std::unique_ptr<QWidget> fenetreDeNote(const QString& note) {
        auto f = std::make_unique<QWidget>(nullptr, Qt::Window);
        f->setObjectName(u"note:"_qs + note);
        f->resize(300, 200);
        new TemoinDeFenetreDeNote(note, true, f.get());
        f->show();
        tourDeBoucle();
        return f;
    }

    // Presse, déplace du chemin donné (en points, y vers le bas), relâche.
    void geste(const QList<QPointF>& chemin) {
        SurfaceDeGeste* s = indicateur().vueDeLaPilule()->dessin()->surface();
        const QPointF depart = s->rect().center();
        auto envoyer = [s](QEvent::Type type, QPointF local, Qt::MouseButton bouton, Qt::MouseButtons boutons) {
            QMouseEvent e(type, local, s->mapToGlobal(local), bouton, boutons, Qt::NoModifier);
            QCoreApplication::sendEvent(s, &e);
        };
        envoyer(QEvent::MouseButtonPress, depart, Qt::LeftButton, Qt::LeftButton);
        QPointF fin = depart;
        for (const QPointF& d : chemin) {
            fin = depart + d;
            envoyer(QEvent::MouseMove, fin, Qt::NoButton, Qt::LeftButton);
        }
        envoyer(QEvent::MouseButtonRelease, fin, Qt::LeftButton, Qt::NoButton);
    }

    bool active = false;
    QStringList ouvertes;
};

}  // namespace

TEST(BullesDuDirect, lesDerniersToursPuisLesTextesEnCours) {
    ParoleEnDirect parole;
    QList<TourDeParole> tours;
    for (int i = 0; i < 55; ++i)
        tours << tour(u"Moi"_qs, QString::number(i), u"micro"_qs);
    parole.definirTours(tours);
    parole.definirEnCours({{u"Moi"_qs, u"je dis"_qs}, {u"Eux"_qs, QString()}, {u"Eux"_qs, u"ils disent"_qs}});
    const auto bulles = bullesDuDirect(parole, u"toutLeMac"_qs);
    ASSERT_EQ(bulles.size(), 42);
    EXPECT_EQ(bulles.first().texte, u"15"_qs);
    EXPECT_EQ(bulles[39].texte, u"54"_qs);
    EXPECT_EQ(bulles[40].id, u"en-cours-Moi"_qs);
    EXPECT_TRUE(bulles[40].enCours);
    EXPECT_EQ(bulles[40].cote, CoteDeBulle::droite);
    EXPECT_EQ(bulles[41].cote, CoteDeBulle::gauche);
    EXPECT_EQ(bulles[41].texte, u"ils disent"_qs);
}

TEST(BullesDuDirect, leCoteDesBulles) {
    struct Cas {
        TourDeParole tour;
        std::optional<QString> source;
        CoteDeBulle cote;
    };
    const Cas cas[] = {
        {tour(u"Eux"_qs, u"x"_qs), u"applications"_qs, CoteDeBulle::gauche},  // sans voie : le son des autres
        {tour(u"Moi"_qs, u"x"_qs), u"applications"_qs, CoteDeBulle::droite},  // sans voie : le micro
        {tour(u"Moi"_qs, u"x"_qs, u"micro"_qs), u"microSeul"_qs, CoteDeBulle::gauche},
        {tour(u"Alice"_qs, u"x"_qs, u"systeme"_qs), u"toutLeMac"_qs, CoteDeBulle::gauche},
        {tour(u" Moi "_qs, u"x"_qs, u"autre"_qs), u"toutLeMac"_qs, CoteDeBulle::droite},
        {tour(u"Alice"_qs, u"x"_qs, u"autre"_qs), u"toutLeMac"_qs, CoteDeBulle::gauche},
        {tour(u"Moi"_qs, u"x"_qs, u"micro"_qs), u"inconnue"_qs, CoteDeBulle::droite},
    };
    for (const Cas& c : cas) {
        ParoleEnDirect parole;
        parole.definirTours({c.tour});
        const auto bulles = bullesDuDirect(parole, c.source);
        ASSERT_EQ(bulles.size(), 1);
        EXPECT_EQ(bulles[0].cote, c.cote) << c.tour.locuteur.toStdString() << " " << c.source->toStdString();
    }
    // Avec le micro seul, même un texte en cours de « Moi » va à gauche.
    ParoleEnDirect parole;
    parole.definirEnCours({{u"Moi"_qs, u"oui"_qs}});
    EXPECT_EQ(bullesDuDirect(parole, u"microSeul"_qs)[0].cote, CoteDeBulle::gauche);
}

TEST(BullesDuDirect, leMinuteur) {
    struct Cas {
        double secondes;
        QString texte;
    };
    for (const Cas& c : {Cas{0, u"00:00"_qs}, Cas{59.9, u"00:59"_qs}, Cas{3599, u"59:59"_qs}, Cas{3600, u"1:00:00"_qs},
                         Cas{36061, u"10:01:01"_qs}, Cas{-5, u"00:00"_qs}, Cas{std::nan(""), u"00:00"_qs}})
        EXPECT_EQ(minuteur(c.secondes), c.texte) << c.secondes;
}

TEST_F(BancBureau, laPlaceRetenueDeLIndicateur) {
    using P = ReglesIndicateur::Place;
    struct Cas {
        std::optional<QVariant> valeur;
        P place;
    };
    const Cas cas[] = {
        {std::nullopt, {1, 1}},
        {QVariantList{0.25, 0.5}, {0.25, 0.5}},
        {QStringList{u"0.25"_qs, u"0"_qs}, {0.25, 0}},  // relue d'un fichier
        {QVariantList{0.25, 0.5, 1}, {1, 1}},
        {QVariantList{0.25}, {1, 1}},
        {QVariant(u"0.5"_qs), {1, 1}},
        {QStringList{u"gauche"_qs, u"0"_qs}, {1, 1}},
    };
    for (const Cas& c : cas) {
        if (c.valeur)
            Defauts::standard().ecrire(ReglageIndicateur::clePlace, *c.valeur);
        else
            Defauts::standard().supprimer(ReglageIndicateur::clePlace);
        EXPECT_EQ(IndicateurEnregistrement::place(), c.place);
    }
}

// Les états de la fenêtre de la pastille, relus du serveur X par une autre
// connexion : sur tous les bureaux, hors de la barre des tâches et du
// sélecteur, au-dessus. Seulement sous X11 (la cible tests_bureau_x11).
namespace {
QList<QByteArray> etatsDeLaFenetre(xcb_connection_t* c, xcb_window_t fenetre) {
    auto* atome = xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, 13, "_NET_WM_STATE"), nullptr);
    if (!atome)
        return {};
    const xcb_atom_t etat = atome->atom;
    std::free(atome);
    auto* r = xcb_get_property_reply(c, xcb_get_property(c, 0, fenetre, etat, XCB_ATOM_ATOM, 0, 64), nullptr);
    if (!r)
        return {};
    QList<QByteArray> noms;
    const auto* atomes = static_cast<const xcb_atom_t*>(xcb_get_property_value(r));
    for (int i = 0; i < xcb_get_property_value_length(r) / 4; ++i) {
        auto* n = xcb_get_atom_name_reply(c, xcb_get_atom_name(c, atomes[i]), nullptr);
        if (n) {
            noms << QByteArray(xcb_get_atom_name_name(n), xcb_get_atom_name_name_length(n));
            std::free(n);
        }
    }
    std::free(r);
    return noms;
}

std::optional<uint32_t> bureauDeLaFenetre(xcb_connection_t* c, xcb_window_t fenetre) {
    auto* atome = xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, 15, "_NET_WM_DESKTOP"), nullptr);
    if (!atome)
        return std::nullopt;
    const xcb_atom_t bureau = atome->atom;
    std::free(atome);
    auto* r = xcb_get_property_reply(c, xcb_get_property(c, 0, fenetre, bureau, XCB_ATOM_CARDINAL, 0, 1), nullptr);
    std::optional<uint32_t> valeur;
    if (r && xcb_get_property_value_length(r) == 4)
        valeur = *static_cast<const uint32_t*>(xcb_get_property_value(r));
    std::free(r);
    return valeur;
}
}  // namespace

TEST_F(BancIndicateur, sousX11LaFenetreDeLaPastillePorteSesEtats) {
    if (QGuiApplication::platformName() != u"xcb")
        GTEST_SKIP() << "hors X11 : la cible tests_bureau_x11 le passe sur l'écran de test";
    enregistreur.commencer(u"n1"_qs);
    tourDeBoucle();
    ASSERT_TRUE(montree());
    QWidget* fenetre = indicateur().pilule()->window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(fenetre));
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    ASSERT_FALSE(xcb_connection_has_error(c));
    const auto id = xcb_window_t(fenetre->winId());
    // Le gestionnaire de fenêtres récrit l'état en prenant la fenêtre : on relit jusqu'à le voir.
    const QList<QByteArray> attendus{"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER", "_NET_WM_STATE_ABOVE"};
    QList<QByteArray> lus;
    [[maybe_unused]] const bool vus = QTest::qWaitFor(
        [&] {
            lus = etatsDeLaFenetre(c, id);
            return std::all_of(attendus.begin(), attendus.end(), [&](const QByteArray& e) { return lus.contains(e); });
        },
        5000);
    for (const QByteArray& e : attendus)
        EXPECT_TRUE(lus.contains(e)) << e.constData() << " : " << lus.join(' ').toStdString();
    // Sur tous les bureaux : _NET_WM_DESKTOP vaut « tous » ; l'état _STICKY, demandé
    // avant la première apparition, reste quand le gestionnaire le tient (openbox
    // ne garde que le bureau).
    EXPECT_EQ(bureauDeLaFenetre(c, id), std::optional<uint32_t>(0xFFFFFFFF)) << lus.join(' ').toStdString();
    // La pastille ne prend jamais le focus.
    EXPECT_NE(QGuiApplication::focusWindow(), fenetre->windowHandle());
    xcb_disconnect(c);
}

TEST_F(BancIndicateur, laPastilleSeMontreQuandLaNoteNEstPasSousLesYeux) {
    EXPECT_FALSE(montree());
    enregistreur.commencer(u"n1"_qs);
    // Les changements se lisent au tour suivant.
    EXPECT_FALSE(montree());
    tourDeBoucle();
    ASSERT_TRUE(montree());
    EXPECT_EQ(indicateur().pilule()->accessibleName(), u"Enregistrement en cours. Cliquez pour revenir à la note."_qs);
    EXPECT_TRUE(indicateur().pilule()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(indicateur().pilule()->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_EQ(indicateur().pilule()->windowType(), Qt::Tool);

    // La note à l'écran dans l'application active : rien ; en arrière-plan : la pastille.
    active = true;
    auto f = fenetreDeNote(u"n1"_qs);
    tourDeBoucle();
    EXPECT_FALSE(montree());
    active = false;
    emit qApp->applicationStateChanged(Qt::ApplicationInactive);
    tourDeBoucle();
    EXPECT_TRUE(montree());
    active = true;
    emit qApp->applicationStateChanged(Qt::ApplicationActive);
    tourDeBoucle();
    EXPECT_FALSE(montree());
    // Réduite, la fenêtre ne montre plus la note.
    f->showMinimized();
    tourDeBoucle();
    EXPECT_TRUE(montree());
    f->showNormal();
    tourDeBoucle();
    EXPECT_FALSE(montree());
    f->hide();
    tourDeBoucle();
    EXPECT_TRUE(montree());

    // La pause garde la pastille (et l'étiquette choisie à son apparition).
    enregistreur.mettreEnPause(true);
    tourDeBoucle();
    EXPECT_TRUE(montree());
    EXPECT_EQ(indicateur().pilule()->accessibleName(), u"Enregistrement en cours. Cliquez pour revenir à la note."_qs);
    EXPECT_EQ(indicateur().vueDeLaPilule()->dessin()->surface()->etiquette(),
              u"Enregistrement en pause. Cliquez pour revenir à la note."_qs);

    // Le réglage éteint, puis rallumé.
    ReglageIndicateur::partage().definir(false);
    EXPECT_TRUE(montree());
    tourDeBoucle();
    EXPECT_FALSE(montree());
    EXPECT_EQ(Defauts::standard().valeur(ReglageIndicateur::cle), QVariant(false));
    ReglageIndicateur::partage().definir(true);
    tourDeBoucle();
    EXPECT_TRUE(montree());

    // Le dépôt commence : plus de pastille, ni pendant un échec en attente.
    enregistreur.deposerAvantDeQuitter();
    tourDeBoucle();
    EXPECT_FALSE(montree());
    enregistreur.terminerDepot(false);
    tourDeBoucle();
    EXPECT_FALSE(montree());
}

TEST_F(BancIndicateur, leTempsDeLaPastilleCompteLesSeancesDAvant) {
    enregistreur.noterLeCompteServi(u"n1"_qs, {3590, 2});
    enregistreur.commencer(u"n1"_qs);
    enregistreur.jauge().definirDuree(9.9);
    tourDeBoucle();
    ASSERT_TRUE(montree());
    EXPECT_EQ(indicateur().vueDeLaPilule()->dessin()->temps(), u"59:59"_qs);
    // À l'heure, le texte passe aux heures, comme le dock.
    enregistreur.jauge().definirDuree(10);
    EXPECT_EQ(indicateur().vueDeLaPilule()->dessin()->temps(), u"1:00:00"_qs);
}

// Après le dépôt, la note s'ouvre dans la principale, qu'une fenêtre la
// montre à l'écran, réduite ou cachée.
TEST_F(BancIndicateur, uneNoteDeposeeSOuvreDansLaPrincipaleOuQuElleSoit) {
    auto& intentions = IntentionsMac::partagees();
    const auto demandes = [&] {
        return intentions.noteDansLaPrincipale() ? intentions.noteDansLaPrincipale()->rang : 0;
    };
    const int avant = demandes();
    // À l'écran dans sa fenêtre, réduite ou cachée : la principale l'ouvre chaque fois.
    auto f = fenetreDeNote(u"n1"_qs);
    Enregistreur::ouvrirLaNoteDeposee(u"n1"_qs);
    EXPECT_EQ(demandes(), avant + 1);
    EXPECT_EQ(intentions.noteDansLaPrincipale()->id, u"n1"_qs);
    f->showMinimized();
    tourDeBoucle();
    Enregistreur::ouvrirLaNoteDeposee(u"n1"_qs);
    EXPECT_EQ(demandes(), avant + 2);
    f->showNormal();
    tourDeBoucle();
    Enregistreur::ouvrirLaNoteDeposee(u"n2"_qs);
    EXPECT_EQ(demandes(), avant + 3);
    EXPECT_EQ(intentions.noteDansLaPrincipale()->id, u"n2"_qs);
    f->hide();
    tourDeBoucle();
    Enregistreur::ouvrirLaNoteDeposee(u"n1"_qs);
    EXPECT_EQ(demandes(), avant + 4);
}

TEST_F(BancIndicateur, unClicRameneALaNoteEtUnGlisserDeplaceEtRetientLaPlace) {
    enregistreur.commencer(u"n1"_qs);
    tourDeBoucle();
    ASSERT_TRUE(montree());
    // La place par défaut : le coin bas droit, à 8 points des bords.
    QRectF pilule = indicateur().rectangleDeLaPilule();
    EXPECT_NEAR(pilule.right(), zone().right() + 1 - 8, 1);
    EXPECT_NEAR(pilule.bottom(), zone().bottom() + 1 - 8, 1);

    // 3 points : un clic, sans fenêtre de note à part ouverte, la scène des notes s'ouvre.
    geste({{3, 0}});
    EXPECT_EQ(ouvertes, QStringList{u"note:n1"_qs});
    EXPECT_FALSE(indicateur().glisse());
    EXPECT_FALSE(Defauts::standard().valeur(ReglageIndicateur::clePlace));
    // La surface est un bouton pour l'accessibilité : son action est le clic.
    indicateur().vueDeLaPilule()->dessin()->surface()->click();
    EXPECT_EQ(ouvertes.size(), 2);

    // 4 points et plus : un glisser, lâché sans clic ; loin dehors, la pastille reste dans les marges.
    geste({{-4, 0}, {-200, -100}, {-5000, -5000}});
    EXPECT_EQ(ouvertes.size(), 2);
    pilule = indicateur().rectangleDeLaPilule();
    EXPECT_NEAR(pilule.left(), zone().left() + 8, 1);
    EXPECT_NEAR(pilule.top(), zone().top() + 8, 1);
    EXPECT_EQ(IndicateurEnregistrement::place(), (ReglesIndicateur::Place{0, 0}));

    // La place lâchée sert à la prochaine apparition.
    enregistreur.deposerAvantDeQuitter();
    enregistreur.terminerDepot(true);
    tourDeBoucle();
    EXPECT_FALSE(montree());
    enregistreur.commencer(u"n2"_qs);
    tourDeBoucle();
    ASSERT_TRUE(montree());
    pilule = indicateur().rectangleDeLaPilule();
    EXPECT_NEAR(pilule.left(), zone().left() + 8, 1);
    EXPECT_NEAR(pilule.top(), zone().top() + 8, 1);

    // Avec une fenêtre à part réduite, le clic la rend et la passe devant.
    auto f = fenetreDeNote(u"n2"_qs);
    f->showMinimized();
    tourDeBoucle();
    geste({});
    EXPECT_FALSE(f->isMinimized());
    EXPECT_EQ(ouvertes.size(), 2);
}

// La pastille dit sa place aux écrans qu'elle couvre (leur bas se relève
// au-dessus d'elle) : posée, lâchée ailleurs, puis partie.
TEST_F(BancIndicateur, laPastilleDitSaPlaceAuxEcransQuElleCouvre) {
    const auto publiee = [] { return FlottantsAEviter::partage().rectangles(); };
    enregistreur.commencer(u"n1"_qs);
    tourDeBoucle();
    ASSERT_TRUE(montree());
    EXPECT_EQ(publiee(), QList<QRect>{indicateur().rectangleDeLaPilule().toAlignedRect()});
    geste({{-4, 0}, {-300, -200}});
    EXPECT_EQ(publiee(), QList<QRect>{indicateur().rectangleDeLaPilule().toAlignedRect()});
    EXPECT_LT(publiee().value(0).right(), zone().right() - 200);
    enregistreur.deposerAvantDeQuitter();
    enregistreur.terminerDepot(true);
    tourDeBoucle();
    EXPECT_FALSE(montree());
    EXPECT_TRUE(publiee().isEmpty());
}

TEST_F(BancIndicateur, leSurvolDesOndesOuvreLaTranscription) {
    enregistreur.commencer(u"n1"_qs);
    tourDeBoucle();
    ASSERT_TRUE(montree());
    auto& i = indicateur();
    // 0,1 s sur les ondes puis parti : rien.
    i.survoler(true, std::nullopt);
    horloge.avancer(100);
    i.survoler(false, std::nullopt);
    horloge.avancer(500);
    EXPECT_FALSE(i.transcription());
    // 0,15 s : la carte s'ouvre, à gauche de la pastille (à droite de l'écran).
    i.survoler(true, std::nullopt);
    horloge.avancer(149);
    EXPECT_FALSE(i.transcription());
    horloge.avancer(1);
    ASSERT_TRUE(i.transcription());
    EXPECT_EQ(i.transcription()->accessibleName(), u"Transcription en direct"_qs);
    const QRect carte = i.transcription()->geometry().adjusted(64, 64, -64, -64);
    EXPECT_EQ(carte.width(), 340);
    EXPECT_LE(carte.right(), i.rectangleDeLaPilule().left() - 8 + 1);
    // Des ondes à la carte en moins de 0,3 s : elle reste ; 0,2 s hors des deux puis retour : elle reste.
    i.survoler(false, std::nullopt);
    horloge.avancer(200);
    i.survoler(std::nullopt, true);
    horloge.avancer(1000);
    EXPECT_TRUE(i.transcription());
    i.survoler(std::nullopt, false);
    horloge.avancer(200);
    i.survoler(std::nullopt, true);
    horloge.avancer(1000);
    EXPECT_TRUE(i.transcription());
    // 0,3 s hors des deux : elle se ferme.
    i.survoler(std::nullopt, false);
    horloge.avancer(299);
    EXPECT_TRUE(i.transcription());
    horloge.avancer(1);
    EXPECT_FALSE(i.transcription());
    // Un glisser la ferme et empêche de la rouvrir tant qu'il dure.
    i.survoler(true, std::nullopt);
    horloge.avancer(150);
    ASSERT_TRUE(i.transcription());
    i.glisser({-10, 0});
    EXPECT_FALSE(i.transcription());
    i.survoler(true, std::nullopt);
    horloge.avancer(500);
    EXPECT_FALSE(i.transcription());
    i.lacher();
}

TEST_F(BancIndicateur, unePastilleQuiGranditContreLeBordDroitYReste) {
    enregistreur.jauge().definirDuree(3599);
    enregistreur.commencer(u"n1"_qs);
    tourDeBoucle();
    ASSERT_TRUE(montree());
    const QRectF avant = indicateur().rectangleDeLaPilule();
    enregistreur.jauge().definirDuree(3600);
    tourDeBoucle();
    const QRectF apres = indicateur().rectangleDeLaPilule();
    EXPECT_EQ(indicateur().vueDeLaPilule()->dessin()->temps(), u"1:00:00"_qs);
    EXPECT_GT(apres.width(), avant.width());
    EXPECT_NEAR(apres.right(), avant.right(), 1);
    EXPECT_NEAR(apres.bottom(), avant.bottom(), 1);
}

TEST_F(BancIndicateur, sansCompositeurLesPanneauxSeDecoupentALaFormeMontree) {
    struct Cas {
        bool compositeur;
        bool decoupe;
    };
    ReglageIndicateur::partage().definir(false);
    enregistreur.commencer(u"n1"_qs);
    Plateforme::CompositeurEnMemoire compositeur;
    Plateforme::Compositeur::installer(&compositeur);
    for (const Cas c : {Cas{true, false}, Cas{false, true}}) {
        compositeur.definir(c.compositeur);
        ReglageIndicateur::partage().definir(true);
        tourDeBoucle();
        ASSERT_TRUE(montree());
        auto& i = indicateur();
        i.survoler(true, std::nullopt);
        horloge.avancer(150);
        ASSERT_TRUE(i.transcription());
        const QRegion pilule = i.pilule()->mask();
        const QRegion carte = i.transcription()->mask();
        EXPECT_EQ(pilule.isEmpty(), !c.decoupe);
        EXPECT_EQ(carte.isEmpty(), !c.decoupe);
        if (c.decoupe) {
            // La pastille sans sa marge d'ombre ni ses coins arrondis ; la carte de même.
            const QRect p = i.rectangleDeLaPilule().translated(-i.pilule()->pos()).toRect();
            EXPECT_TRUE(pilule.contains(p.center()));
            EXPECT_FALSE(pilule.contains(QPoint(p.left() + 1, p.top() + 1)));
            EXPECT_FALSE(pilule.contains(QPoint(4, 4)));
            EXPECT_TRUE(pilule.contains(QPoint(p.center().x(), p.top() + 1)));
            const QRect k = i.transcription()->rect().adjusted(64, 64, -64, -64);
            EXPECT_TRUE(carte.contains(k.center()));
            EXPECT_TRUE(carte.contains(QPoint(k.center().x(), k.top() + 1)));
            EXPECT_FALSE(carte.contains(QPoint(k.left() + 1, k.top() + 1)));
            EXPECT_FALSE(carte.contains(QPoint(10, 10)));
        }
        i.survoler(false, false);
        horloge.avancer(300);
        ReglageIndicateur::partage().definir(false);
        tourDeBoucle();
        ASSERT_FALSE(montree());
    }
    Plateforme::Compositeur::installer(nullptr);
}

TEST_F(BancBureau, rendusDeLIndicateurEnClairEtEnSombre) {
    enregistreur.commencer(u"n1"_qs);
    enregistreur.jauge().definirNiveaux({{0.1f, 0},
                                         {0.5f, 0.2f},
                                         {0.3f, 0.9f},
                                         {0.3f, 0},
                                         {0.7f, 0.1f},
                                         {0.2f, 0},
                                         {1.0f, 0.5f},
                                         {0, 0.4f},
                                         {0.6f, 0}});
    enregistreur.jauge().definirDuree(754);
    enregistreur.definirSource(u"toutLeMac"_qs);
    for (const auto& [aspect, nom] : {std::pair{Aspect::clair, u"clair"_qs}, std::pair{Aspect::sombre, u"sombre"_qs}}) {
        enregistreur.parole().definirTours({tour(u"Eux"_qs, u"Bonjour à tous, on commence par le budget ?"_qs),
                                            tour(u"Moi"_qs, u"Oui, j'ai les chiffres du trimestre."_qs, u"micro"_qs)});
        enregistreur.parole().definirEnCours({{u"Eux"_qs, u"Parfait, je partage mon écran"_qs}});
        for (const bool pause : {false, true}) {
            enregistreur.mettreEnPause(pause);
            QWidget fond;
            Theme::imposerAspect(&fond, aspect);
            fond.setAutoFillBackground(true);
            QPalette p = fond.palette();
            p.setColor(QPalette::Window, Theme::couleur(&Palette::fond, &fond));
            fond.setPalette(p);
            auto* pilule = new PiluleDIndicateur(enregistreur, {}, &fond);
            fond.resize(pilule->sizeHint());
            pilule->resize(pilule->sizeHint());
            Rendus::saisir(&fond,
                           QStringLiteral("indicateur-pastille-%1%2.png").arg(nom, pause ? u"-pause"_qs : QString()));
        }
        for (const bool vide : {false, true}) {
            QWidget fond;
            Theme::imposerAspect(&fond, aspect);
            fond.setAutoFillBackground(true);
            QPalette p = fond.palette();
            p.setColor(QPalette::Window, Theme::couleur(&Palette::fond, &fond));
            fond.setPalette(p);
            if (vide) {
                enregistreur.parole().definirTours({});
                enregistreur.parole().definirEnCours({});
            }
            auto* carte = new TranscriptionDIndicateur(enregistreur, 380, {}, &fond);
            fond.resize(carte->sizeHint());
            carte->resize(carte->sizeHint());
            fond.show();
            tourDeBoucle();
            if (vide) {
                EXPECT_EQ(carte->dessin()->vide(), u"Les paroles s'affichent ici au fil de la réunion."_qs);
                // Sur la route du fichier, rien ne s'écrit avant l'arrêt : la carte le dit.
                enregistreur.definirSurLAppareil(false);
                TranscriptionDIndicateur fichier(enregistreur, 380, {});
                EXPECT_EQ(fichier.dessin()->vide(),
                          u"La transcription sera disponible après l'arrêt de l'enregistrement."_qs);
                enregistreur.definirSurLAppareil(true);
            } else {
                EXPECT_EQ(carte->dessin()->bulles().size(), 3);
            }
            Rendus::saisir(
                &fond, QStringLiteral("indicateur-transcription-%1%2.png").arg(nom, vide ? u"-vide"_qs : QString()));
        }
    }
}
