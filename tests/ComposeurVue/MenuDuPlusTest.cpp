// Le panneau du « + » dans un hôte : posé au-dessus du bouton, le focus sur
// sa première rangée, ses rangées de feuilles seulement quand l'hôte sait les
// ouvrir ; un document de part et d'autre de la limite, une photo typée par
// ses octets ; refermé par un choix, Échap ou un clic ailleurs.

#include "Core/Composeur/PiecesDuComposeur.h"
#include "Plateforme/Fichiers/ChoixDePhotos.h"
#include "Plateforme/Fichiers/DialoguesDeFichiers.h"
#include "UI/Composeur/BarreDOutils.h"
#include "UI/Composeur/ChampCitations.h"
#include "UI/Composeur/ComposeurDeDiscussion.h"
#include "UI/Composeur/MenuDuPlus.h"
#include "UI/Theme.h"
#include "tests/UI/Rendus.h"

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Runs the plus menu inside a plain host sheet, with the file dialogs and the photo picker
// replaced by in-memory doubles and the animation clock advanced by hand. Each test calls poser to
// build host, composer and menu, then sends mouse and key events as a user would. Results are read
// from the panel's geometry and rows, from the composer's menuPlus value, from pixels grabbed off
// the host, or from the shared pieces. The pieces belong to the fixture, so they outlive every
// host built on them.
struct BancDuPlus : Rendus::AvecHorloge {
    Rendus::Feuille* hote = nullptr;
    PiecesDuComposeur pieces;
    ComposeurDeDiscussion* composeur = nullptr;
    MenuDuPlusAccroche* accroche = nullptr;
    Plateforme::DialoguesDeFichiersEnMemoire dialogues;
    Plateforme::ChoixDePhotosEnMemoire photos;
    QTemporaryDir dossier;

    // The doubles are fixture members handed over by address, so TearDown must put nullptr back
    // before the fixture dies.
    void SetUp() override {
        Rendus::AvecHorloge::SetUp();
        Plateforme::DialoguesDeFichiers::installer(&dialogues);
        Plateforme::ChoixDePhotos::installer(&photos);
    }
    void TearDown() override {
        // The host goes first, while the doubles are still installed and the pieces still exist. A
        // test that never built one deletes a null pointer, which does nothing.
        delete hote;
        Plateforme::DialoguesDeFichiers::installer(nullptr);
        Plateforme::ChoixDePhotos::installer(nullptr);
        Rendus::AvecHorloge::TearDown();
    }
    void poser(Aspect aspect = Aspect::clair, int hauteur = 460) {
        // poser may be called several times in one test. The old composer dies with its host, so
        // any pointer taken from it before this call is dangling afterwards, whereas the pieces
        // carry over.
        delete hote;
        hote = new Rendus::Feuille(aspect);
        auto* l = new QVBoxLayout(hote);
        l->setContentsMargins(0, 0, 0, 0);
        // The stretch pushes the composer to the bottom, so the host's height decides how much
        // room the panel has above the button.
        l->addStretch();
        composeur = new ComposeurDeDiscussion(pieces, hote);
        l->addWidget(composeur);
        accroche = new MenuDuPlusAccroche(hote, composeur, nullptr, nullptr, pieces);
        hote->resize(520, hauteur);
        hote->show();
        // Lets the show and layout events run before any test reads positions.
        QApplication::processEvents();
    }
    QAbstractButton* plus() const { return composeur->barre()->boutonPlus(); }
    // Accessible names include the counters, as in "Connecteurs, 0/0", while ligne below searches
    // by the bare title.
    QStringList noms() const {
        QStringList n;
        for (auto* l : accroche->panneau()->lignes())
            n << l->accessibleName();
        return n;
    }
    // Gives null for a title that is not listed, so ask only for rows the panel holds at that
    // moment.
    LigneDuMenuPlus* ligne(const QString& titre) const {
        for (auto* l : accroche->panneau()->lignes())
            if (l->ligne().titre == titre)
                return l;
        return nullptr;
    }
    // Sets the size with resize, so even a file at the limit needs no content from the test. The
    // checks are EXPECT because ASSERT cannot be used in a function that returns a value.
    QString fichier(const QString& nom, qint64 taille) {
        const QString chemin = dossier.filePath(nom);
        QFile f(chemin);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        EXPECT_TRUE(f.resize(taille));
        return chemin;
    }
};

}  // namespace

TEST_F(BancDuPlus, PoseAuDessusDuBoutonEtFocusSurLaPremiereRangee) {
    poser();
    // Focus starts in the field, so finding it on the first row later proves that opening the menu
    // moved it.
    composeur->champ()->setFocus();
    EXPECT_FALSE(accroche->panneau()->isVisible());
    QTest::mouseClick(plus(), Qt::LeftButton);
    PanneauDuPlus* p = accroche->panneau();
    ASSERT_TRUE(p->isVisible());
    const QRect bouton(plus()->mapTo(hote, QPoint(0, 0)), plus()->size());
    // QRect::bottom() is the last row inside the rectangle, hence the + 1. With a button top at
    // 420, the panel's bottom is 416 and 417 equals 420 - 3.
    EXPECT_EQ(p->geometry().bottom() + 1, bouton.top() - 3);
    EXPECT_EQ(p->geometry().left(), bouton.left() + 3);
    EXPECT_EQ(p->width(), 320);
    // Sans hôte qui sache ouvrir les feuilles, seules les deux rangées qui agissent.
    EXPECT_EQ(noms(), (QStringList{"Ajouter une image", "Joindre un document"}));
    // Asks the host for its focus widget, which does not depend on the window being active on the
    // platform.
    EXPECT_EQ(hote->focusWidget(), p->lignes().first());

    QList<FeuilleDuComposeur> ouvertes;
    // The panel is still open here, so the three sheet rows have to appear in place, without a
    // reopening.
    accroche->definirOuvrir([&](FeuilleDuComposeur f) { ouvertes << f; });
    EXPECT_EQ(noms(), (QStringList{"Ajouter une image", "Joindre un document", QString::fromUtf8("Modèle"),
                                   "Bases de connaissance, 0/0", "Connecteurs, 0/0"}));
    ligne("Bases de connaissance")->click();
    EXPECT_EQ(ouvertes, QList<FeuilleDuComposeur>{FeuilleDuComposeur::bases});
    // The composer's value and the panel's visibility are checked separately, since a choice must
    // bring both back in step.
    EXPECT_FALSE(composeur->menuPlus().valeur());
    EXPECT_FALSE(p->isVisible());
}

TEST_F(BancDuPlus, SeRefermeParEchapOuUnClicAilleurs) {
    poser();
    QTest::mouseClick(plus(), Qt::LeftButton);
    ASSERT_TRUE(accroche->panneau()->isVisible());
    // The key goes to the focused row, not to the panel, so Escape has to work from where the
    // keyboard user really is.
    QTest::keyClick(accroche->panneau()->lignes().first(), Qt::Key_Escape);
    EXPECT_FALSE(composeur->menuPlus().valeur());
    EXPECT_EQ(hote->focusWidget(), plus());
    QTest::mouseClick(plus(), Qt::LeftButton);
    ASSERT_TRUE(accroche->panneau()->isVisible());
    // Un clic dans le panneau ne le ferme pas ; un clic sur le champ hors du panneau, si.
    QTest::mousePress(accroche->panneau(), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_TRUE(composeur->menuPlus().valeur());
    QWidget* champ = composeur->champ()->viewport();
    // A point near the right end of the field: the panel is 320 wide and sits on the left of a 520
    // wide host.
    const QPoint aDroite(champ->width() - 4, champ->height() / 2);
    // Guards the test itself: a point under the panel would not count as a click elsewhere.
    ASSERT_FALSE(accroche->panneau()->geometry().contains(champ->mapTo(hote, aDroite)));
    QTest::mouseClick(champ, Qt::LeftButton, {}, aDroite);
    EXPECT_FALSE(composeur->menuPlus().valeur());
    // Le « + » lui-même bascule sans être pris pour un clic ailleurs.
    QTest::mouseClick(plus(), Qt::LeftButton);
    // If this press counted as a click elsewhere, it would close the menu and the button's own
    // click would open it again, leaving the value true.
    QTest::mouseClick(plus(), Qt::LeftButton);
    EXPECT_FALSE(composeur->menuPlus().valeur());
}

TEST_F(BancDuPlus, DefileSeulementQuandIlEstDefilableEtNeTientPas) {
    // tient says whether the natural height fits above the button. It is the table's own claim,
    // verified below before anything relies on it.
    struct Cas {
        bool defilable;
        int hauteurDeLHote;
        bool tient;
    };
    for (const Cas& cas :
         {Cas{false, 460, true}, Cas{true, 460, true}, Cas{false, 190, false}, Cas{true, 190, false}}) {
        SCOPED_TRACE(testing::Message() << "défilable " << cas.defilable << ", hôte de " << cas.hauteurDeLHote);
        poser(Aspect::clair, cas.hauteurDeLHote);
        // An opener that does nothing is enough to bring the sheet rows in and make the panel
        // taller.
        accroche->definirOuvrir([](FeuilleDuComposeur) {});
        accroche->definirDefilable(cas.defilable);
        QTest::mouseClick(plus(), Qt::LeftButton);
        PanneauDuPlus* p = accroche->panneau();
        ASSERT_TRUE(p->isVisible());
        QApplication::processEvents();
        // In host coordinates this is the panel's lower edge, and also the greatest height
        // available, because the host's top is 0.
        const int bas = plus()->mapTo(hote, QPoint(0, 0)).y() - 3;
        ASSERT_EQ(p->hauteurNaturelle() <= bas, cas.tient);
        EXPECT_EQ(p->geometry().bottom() + 1, bas);
        // True only for the last case. In the third, the panel keeps its full height and runs past
        // the host's top: with bas at 100 and a height of 250, it would start at -150.
        const bool defile = cas.defilable && !cas.tient;
        // Défilable et trop haut : il s'arrête au haut de l'hôte et défile ; sinon, toute sa hauteur.
        EXPECT_EQ(p->height(), defile ? bas : p->hauteurNaturelle());
        EXPECT_EQ(p->defilement()->verticalScrollBar()->maximum() > 0, defile);
        EXPECT_EQ(p->defilement()->verticalScrollBar()->isVisible(), defile);
    }
}

TEST_F(BancDuPlus, VientEtPartEnFonduDepuisLeBasSaufSousLeMouvementReduit) {
    for (const bool reduit : {false, true}) {
        SCOPED_TRACE(reduit ? "mouvement réduit" : "mouvement");
        // The setting is static and outlives the host, so it is set before each build and put back
        // to false at the end for the tests that follow.
        Theme::definirMouvementReduit(reduit);
        poser();
        // Grabs the host afresh at each call, so every reading shows the state at the current
        // clock time.
        const auto pixel = [&](QPoint point) { return hote->grab().toImage().pixelColor(point); };
        const QImage avant = hote->grab().toImage();
        QTest::mouseClick(plus(), Qt::LeftButton);
        PanneauDuPlus* p = accroche->panneau();
        ASSERT_TRUE(p->isVisible());
        // Le fond de la carte, à droite de la dernière rangée : le panneau qui glisse y passe.
        const QPoint point = p->geometry().bottomLeft() + QPoint(p->width() - 30, -20);
        // The colour at that spot without the panel. It is the reference for both the arrival and
        // the departure.
        const QColor repos = avant.pixelColor(point);
        QColor enChemin = repos;
        if (!reduit) {
            EXPECT_EQ(pixel(point), repos);  // encore transparent, tout en bas
            horloge.avancer(MenuDuPlusAccroche::dureeDuMouvement / 2);
            enChemin = pixel(point);
            EXPECT_NE(enChemin, repos);
            // Half a duration plus a whole one puts the clock at 1.5 times the length, well past
            // the end.
            horloge.avancer(MenuDuPlusAccroche::dureeDuMouvement);
        }
        const QColor arrive = pixel(point);
        EXPECT_NE(arrive, repos);
        if (!reduit) {
            EXPECT_NE(enChemin, arrive);
        }

        QTest::mouseClick(plus(), Qt::LeftButton);
        // Caché tout de suite : plus rien ne s'y choisit ; seule son image part.
        EXPECT_FALSE(p->isVisible());
        // depart() is what still fades after the panel is hidden; with reduced motion there must
        // be none.
        EXPECT_EQ(accroche->depart() != nullptr, !reduit);
        if (!reduit) {
            horloge.avancer(MenuDuPlusAccroche::dureeDuMouvement / 2);
            EXPECT_NE(pixel(point), repos);
            horloge.avancer(MenuDuPlusAccroche::dureeDuMouvement);
            // A deferred deletion waits for an event loop, which the test does not run, so it is
            // delivered by hand before checking that depart() is null.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_EQ(accroche->depart(), nullptr);
        }
        EXPECT_EQ(pixel(point), repos);
    }
    Theme::definirMouvementReduit(false);
}

TEST_F(BancDuPlus, DocumentsDePartEtDAutreDeLaLimite) {
    poser();
    QSignalSpy refus(&pieces, &PiecesDuComposeur::refuse);
    // The refused file sits between two accepted ones, which shows that one refusal does not stop
    // the rest. The limit itself is accepted, one byte more is not.
    dialogues.aOuvrir = {fichier("juste.bin", LectureDePiece::limite), fichier("trop.bin", LectureDePiece::limite + 1),
                         fichier("petit.txt", 3)};
    QTest::mouseClick(plus(), Qt::LeftButton);
    ligne("Joindre un document")->click();
    ASSERT_EQ(dialogues.ouvertures.size(), 1);
    EXPECT_TRUE(dialogues.ouvertures[0].plusieurs);
    ASSERT_EQ(pieces.pieces().size(), 2);
    EXPECT_EQ(pieces.pieces()[0].nom, QStringLiteral("juste.bin"));
    EXPECT_EQ(pieces.pieces()[0].donnees.size(), LectureDePiece::limite);
    EXPECT_EQ(pieces.pieces()[1].nom, QStringLiteral("petit.txt"));
    // One signal for three files: only the oversized one is announced.
    ASSERT_EQ(refus.count(), 1);
    EXPECT_EQ(refus[0][0].toString(), QStringLiteral("Fichier trop volumineux (15 Mo maximum)."));
    EXPECT_FALSE(composeur->menuPlus().valeur());
}

TEST_F(BancDuPlus, UnePhotoPrendLeTypeDeSesOctets) {
    poser();
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer tampon(&png);
    tampon.open(QIODevice::WriteOnly);
    ASSERT_TRUE(image.save(&tampon, "PNG"));
    // The identifier has no extension, so the name photo.png and the type cannot come from it.
    photos.aChoisir = QStringLiteral("element-1");
    photos.aLire.octets = png;
    QTest::mouseClick(plus(), Qt::LeftButton);
    ligne("Ajouter une image")->click();
    ASSERT_EQ(pieces.pieces().size(), 1);
    EXPECT_EQ(pieces.pieces()[0].nom, QStringLiteral("photo.png"));
    EXPECT_EQ(pieces.pieces()[0].type, QStringLiteral("image/png"));
    // L'utilisateur renonce : rien de plus.
    photos.aChoisir.reset();
    QTest::mouseClick(plus(), Qt::LeftButton);
    ligne("Ajouter une image")->click();
    EXPECT_EQ(pieces.pieces().size(), 1);
}

TEST_F(BancDuPlus, Rendus) {
    for (Aspect aspect : {Aspect::clair, Aspect::sombre}) {
        poser(aspect);
        accroche->definirOuvrir([](FeuilleDuComposeur) {});
        QTest::mouseClick(plus(), Qt::LeftButton);
        // A whole duration brings the panel to rest, so the picture does not catch it halfway
        // through its fade.
        horloge.avancer(MenuDuPlusAccroche::dureeDuMouvement);
        QApplication::processEvents();
        Rendus::ecrire(hote, QStringLiteral("menu-plus-") + Rendus::nomAspect(aspect));
        // Dans un hôte trop bas, défilable : son fil de défilement.
        poser(aspect, 190);
        accroche->definirOuvrir([](FeuilleDuComposeur) {});
        accroche->definirDefilable(true);
        QTest::mouseClick(plus(), Qt::LeftButton);
        horloge.avancer(MenuDuPlusAccroche::dureeDuMouvement);
        QApplication::processEvents();
        Rendus::ecrire(hote, QStringLiteral("menu-plus-defilant-") + Rendus::nomAspect(aspect));
    }
}
