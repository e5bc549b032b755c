/*
 * Follows the images and files of a message from the accepted types to the enlarged view and its
 * sharing sheet. The zoom state is tested alone, as plain values, then through the viewer that
 * holds it. The images are made in memory and given as inline data, so they load without a
 * network; a distant source stands for the image that never arrives. Saving and copying go through
 * in-memory replacements for the file dialogs and the clipboard, installed for the time of one
 * test. The last test writes the renderings.
 */
#include "Core/Apparence/CacheImages.h"
#include "Rendus.h"
#include "UI/Composants/Boutons.h"
#include "Plateforme/Fichiers/DialoguesDeFichiers.h"
#include "Plateforme/PressePapiers/PressePapiers.h"
#include "UI/Composants/ImagesDuMessage.h"
#include "UI/Composants/VignetteDistante.h"
#include "tests/commun/Attendre.h"

#include <QtCore/QBuffer>
#include <QtCore/QTemporaryDir>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace {

// Encodes a plain image of one colour. QBuffer writes straight into octets, so the bytes are
// complete on return without closing the buffer.
QByteArray png(int l, int h, QColor c) {
    QImage image(l, h, QImage::Format_ARGB32);
    image.fill(c);
    QByteArray octets;
    QBuffer tampon(&octets);
    tampon.open(QIODevice::WriteOnly);
    image.save(&tampon, "PNG");
    return octets;
}

// The width serves to vary the source as well as the shape: the same colour and width give the
// same bytes, hence the same data address.
SourceImage enLigne(QColor c, int l = 40) {
    return SourceImage::donnees("data:image/png;base64," + QString::fromLatin1(png(l, 30, c).toBase64()));
}

using ImagesFixture = Rendus::AvecHorloge;

}  // namespace

TEST(PieceJointe, typesAcceptes) {
    const QStringList& t = PieceJointe::typesAcceptes();
    ASSERT_EQ(t.size(), 10);
    EXPECT_EQ(t[0], "application/pdf");
    EXPECT_EQ(t[6], "image/*");
    // Either text type may come first here; the test does not fix their order.
    EXPECT_TRUE(t[7] == "text/markdown" || t[7] == "text/plain");
    struct Cas {
        QString type;
        bool accepte;
    };
    const Cas cas[] = {{"application/pdf", true},
                       {"image/heic", true},
                       {"text/csv", true},
                       {"text/markdown", true},
                       {"application/zip", false},
                       {"video/mp4", false},
                       {"application/vnd.openxmlformats-officedocument.wordprocessingml.document", true}};
    for (const Cas& c : cas)
        EXPECT_EQ(PieceJointe::accepte(c.type), c.accepte) << c.type.toStdString();
}

TEST(EtatVisionneuse, pincementsGlissesEtDoubleClic) {
    EtatVisionneuse e;
    // The scale stops at 6 however wide the pinch. finPincement then makes the reached scale the
    // anchor, the starting point of the next gesture.
    e.pincer(10);
    EXPECT_DOUBLE_EQ(e.echelle, 6);
    e.finPincement();
    EXPECT_DOUBLE_EQ(e.echelleAncree, 6);
    // Starts again from a fresh state, since the first gesture left both the scale and the anchor
    // at 6.
    e = {};
    e.pincer(0.3);
    EXPECT_DOUBLE_EQ(e.echelle, 0.6);  // pendant le geste
    e.finPincement();
    EXPECT_DOUBLE_EQ(e.echelle, 1);  // revient à 1, décalage effacé
    EXPECT_EQ(e.decalage, QPointF());
    // À l'échelle 1 un glissé ne bouge rien ; vers le bas au-delà de 120, il ferme.
    struct Cas {
        QPointF translation;
        bool ferme;
    };
    // The limit is strict: 121 closes, 120 does not. Only the downward distance counts, so 300
    // upwards does nothing and a sideways shift of 50 does not prevent closing.
    for (const Cas& c : {Cas{{0, 121}, true}, Cas{{0, 120}, false}, Cas{{0, -300}, false}, Cas{{50, 200}, true}}) {
        EtatVisionneuse v;
        v.glisser(c.translation);
        EXPECT_EQ(v.decalage, QPointF());
        EXPECT_EQ(v.finGlisse(c.translation), c.ferme) << c.translation.y();
    }
    // Zoomée : le glissé déplace depuis l'ancre, et ne ferme jamais.
    EtatVisionneuse z;
    z.doubleClic();
    EXPECT_DOUBLE_EQ(z.echelle, 2.5);
    // The translation is the total since the start of the gesture, not a step. Ending the gesture
    // keeps (30, 200) as the anchor, so the next glide of (10, 0) gives (40, 200). The same 200
    // downwards would have closed the viewer at scale 1.
    z.glisser({30, 200});
    EXPECT_EQ(z.decalage, QPointF(30, 200));
    EXPECT_FALSE(z.finGlisse({30, 200}));
    z.glisser({10, 0});
    EXPECT_EQ(z.decalage, QPointF(40, 200));
    z.doubleClic();
    EXPECT_DOUBLE_EQ(z.echelle, 1);
    EXPECT_EQ(z.decalage, QPointF());
    // Après un pincement à 3, le double clic revient à 1.
    EtatVisionneuse t;
    // The double click is not a mere switch between 1 and 2.5: from a scale of 3, reached by
    // pinching, it also goes back to 1.
    t.pincer(3);
    t.finPincement();
    t.doubleClic();
    EXPECT_DOUBLE_EQ(t.echelle, 1);
}

TEST_F(ImagesFixture, vignettePiece) {
    Rendus::Feuille f(Aspect::clair);
    int retraits = 0;
    struct Cas {
        QString type;
        QByteArray donnees;
        bool image;
    };
    // The preview needs both an image type and bytes that decode: the second case has the type
    // without the image, the third a valid PNG announced as a PDF. Both fall back to the tile.
    const Cas cas[] = {{"image/png", png(20, 20, Qt::blue), true},
                       {"image/png", QByteArray("pas une image"), false},
                       {"application/pdf", png(20, 20, Qt::blue), false}};
    for (const Cas& c : cas) {
        VignettePiece v(
            {QUuid::createUuid(), "photo.png", c.type, c.donnees}, [&] { ++retraits; }, &f);
        EXPECT_EQ(v.apercuImage(), c.image) << c.type.toStdString();
        // Le nom commence 8 points après l'aperçu de 36, image ou tuile.
        v.resize(300, 48);
        // The thumbnail is never shown, so its layout would not run by itself; activating it
        // places the children now and makes the x read below meaningful.
        v.layout()->activate();
        // Margin of 8, preview of 36, gap of 8: the name starts at 52 in all three cases.
        EXPECT_EQ(v.findChild<QLabel*>("nom")->x(), 8 + 36 + 8) << c.type.toStdString();
        EXPECT_EQ(v.boutonRetirer()->accessibleName(), "Retirer photo.png");
        EXPECT_EQ(v.boutonRetirer()->size(), QSize(44, 44));
        static_cast<QAbstractButton*>(v.boutonRetirer())->click();
    }
    // One click for each of the three cases, and each called the callback exactly once.
    EXPECT_EQ(retraits, 3);
}

TEST_F(ImagesFixture, longNomSurUneLigne) {
    Rendus::Feuille f(Aspect::clair);
    // 12 times 13 characters plus the 9 of "final.pdf": 165 characters, far too many for a row of
    // 260 points.
    const QString nom = QString("compte-rendu-").repeated(12) + "final.pdf";
    VignettePiece v({QUuid::createUuid(), nom, "application/pdf", QByteArray(1200, 'x')}, {}, &f);
    // La rangée ne réclame pas la largeur du nom entier.
    EXPECT_LT(v.minimumSizeHint().width(), 300);
    // The sheet is shown before the resizes because Qt holds back the resize events of a hidden
    // widget; the name would not be cut again in time for the checks.
    f.resize(2500, 100);
    f.show();
    v.resize(260, 48);
    EXPECT_NE(v.nomMontre(), nom);
    // The ellipsis is there and the name still ends with "pdf": the cut spares the end, so the
    // kind of file stays readable.
    EXPECT_TRUE(v.nomMontre().contains(QChar(0x2026)));
    EXPECT_TRUE(v.nomMontre().endsWith("pdf"));
    // Once there is room the whole name comes back, which requires the cut to start from the full
    // name and not from the text last shown.
    v.resize(2400, 48);
    EXPECT_EQ(v.nomMontre(), nom);
}

TEST_F(ImagesFixture, rangeeVideLargeEtEtroite) {
    Rendus::Feuille f(Aspect::clair);
    // A row without images hides itself and asks for no size, so it leaves no gap in the message.
    ImagesDuMessage vide({}, &f);
    EXPECT_TRUE(vide.isHidden());
    EXPECT_EQ(vide.sizeHint(), QSize(0, 0));
    auto* trois = new ImagesDuMessage({enLigne(Qt::red), enLigne(Qt::green), enLigne(Qt::blue)}, &f);
    trois->resize(600, 64);
    QList<SourceImage> vingt;
    // Hues go from 0 to 342 and widths from 40 to 59, so the twenty sources all differ. Identical
    // ones would share a single loaded entry.
    for (int i = 0; i < 20; ++i)
        vingt << enLigne(QColor::fromHsv(i * 18, 160, 220), 40 + i);
    auto* beaucoup = new ImagesDuMessage(vingt, &f);
    beaucoup->resize(300, 64);
    f.resize(600, 200);
    f.show();
    // Three images fit in 600 points; twenty do not fit in 300, and only that row scrolls.
    EXPECT_FALSE(trois->defile());
    EXPECT_TRUE(beaucoup->defile());
}

TEST_F(ImagesFixture, ouvrirSeulementUneFoisChargee) {
    Rendus::Feuille f(Aspect::clair);
    const SourceImage a = enLigne(Qt::red);
    // Two identical inline sources, then one that does not load: positions 0 and 1 share an image,
    // position 2 has none.
    auto* images = new ImagesDuMessage({a, a, SourceImage::distante("/jamais.png")}, &f);
    // Avant l'apparition rien n'est chargé : un clic n'ouvre rien.
    EXPECT_FALSE(images->ouvrir(0));
    f.resize(400, 80);
    f.show();
    QApplication::processEvents();
    // Deux fois la même source : une seule entrée.
    EXPECT_EQ(images->chargees().size(), 1);
    // A refused opening leaves no trace: neither an enlarged image nor a viewer.
    EXPECT_FALSE(images->ouvrir(2));
    EXPECT_EQ(images->agrandie(), std::nullopt);
    EXPECT_EQ(images->visionneuse(), nullptr);
    // Position 1 opens although only one image is loaded: the lookup goes by source, not by rank
    // among the loaded images.
    ASSERT_TRUE(images->ouvrir(1));
    ASSERT_TRUE(images->agrandie().has_value());
    ASSERT_NE(images->visionneuse(), nullptr);
    // Kept to compare with the identity given when the image is opened again.
    const QUuid premiere = images->agrandie()->id;
    EXPECT_EQ(images->agrandie()->image.size(), images->chargees().begin()->size());
    auto* v = images->visionneuse()->findChild<VisionneuseImage*>();
    ASSERT_NE(v, nullptr);
    // La visionneuse reste sombre dans l'aspect clair.
    EXPECT_EQ(Theme::aspect(v), Aspect::sombre);
    EXPECT_EQ(v->boutonFermer()->accessibleName(), "Fermer");
    EXPECT_EQ(v->boutonPartager()->accessibleName(), "Partager l'image");
    // Au clavier : + zoome, Échap ferme.
    QKeyEvent plus(QEvent::KeyPress, Qt::Key_Plus, Qt::NoModifier, "+");
    // Sent straight to the viewer, the key does not depend on the keyboard focus, which a test
    // window may not have.
    QApplication::sendEvent(v, &plus);
    EXPECT_GT(v->etat().echelle, 1);
    bool fermee = false;
    QObject::connect(v, &VisionneuseImage::fermee, [&] { fermee = true; });
    QKeyEvent echap(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(v, &echap);
    EXPECT_TRUE(fermee);
    QApplication::processEvents();
    // processEvents() does not deliver the deferred deletions here, so they are sent by hand;
    // without this, the closed viewer could still be found below. From here on, v must no longer
    // be used.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Fermée, la visionneuse ne laisse plus d'image ouverte ; rouverte, l'image a une identité neuve.
    EXPECT_EQ(images->visionneuse(), nullptr);
    EXPECT_EQ(images->agrandie(), std::nullopt);
    ASSERT_TRUE(images->ouvrir(0));
    EXPECT_NE(images->agrandie()->id, premiere);
    images->visionneuse()->close();
}

TEST_F(ImagesFixture, partageDeLImage) {
    Rendus::Feuille f(Aspect::clair);
    f.resize(700, 520);
    f.show();
    auto* v = new VisionneuseImage(QImage::fromData(png(400, 300, QColor("#7FA8D8"))), &f);
    v->resize(700, 520);
    v->show();
    EXPECT_EQ(v->partage(), nullptr);
    v->boutonPartager()->click();
    // A guarded pointer, because the sheet may be destroyed once the image is saved; the later
    // check accepts a sheet that is either gone or hidden.
    QPointer<QDialog> feuille = v->partage();
    ASSERT_TRUE(feuille);
    auto* partage = feuille->findChild<PartageImage*>();
    ASSERT_NE(partage, nullptr);
    EXPECT_EQ(partage->accessibleName(), "Partager l'image");
    // Un second clic ne rouvre pas une autre feuille.
    v->boutonPartager()->click();
    EXPECT_EQ(v->partage(), feuille.data());
    Rendus::ecrire(feuille, "partage-image-clair");
    // Enregistrer : abandon, puis un fichier choisi ; Copier : le presse-papiers.
    QTemporaryDir dossier;
    // These replacements record what is asked instead of opening a system dialog or touching the
    // real clipboard. They are local objects installed by address, hence the return to nullptr at
    // the end of the test.
    Plateforme::DialoguesDeFichiersEnMemoire boites;
    Plateforme::DialoguesDeFichiers::installer(&boites);
    Plateforme::PressePapiersEnMemoire pressePapiers;
    Plateforme::PressePapiers::installer(&pressePapiers);
    QStringList enregistres;
    QObject::connect(partage, &PartageImage::enregistree, [&](const QString& c) { enregistres << c; });
    // No path has been prepared yet, which stands for a cancelled dialog: nothing is announced and
    // the sheet stays open, but the proposed name and file type are already recorded.
    partage->boutonEnregistrer()->click();
    EXPECT_TRUE(enregistres.isEmpty());
    EXPECT_TRUE(feuille->isVisible());
    ASSERT_EQ(boites.enregistrements.size(), 1);
    EXPECT_EQ(boites.enregistrements[0].nom, u"image.png"_qs);
    EXPECT_EQ(boites.enregistrements[0].type, (Plateforme::TypeDeFichiers{u"Image PNG"_qs, {u"*.png"_qs}}));
    // The chosen path has no extension. The file is expected at exactly that path, and the format
    // is named when reading it back.
    const QString choisi = dossier.filePath("tableau");
    boites.aEnregistrer = choisi;
    partage->boutonEnregistrer()->click();
    ASSERT_EQ(enregistres, QStringList{choisi});
    // The saved image has its full 400 by 300 pixels, not the size at which the viewer displays
    // it.
    EXPECT_EQ(QImage(choisi, "PNG").size(), QSize(400, 300));
    EXPECT_FALSE(feuille && feuille->isVisible());
    v->boutonPartager()->click();
    ASSERT_NE(v->partage(), nullptr);
    EXPECT_TRUE(v->partage()->isVisible());
    // Fetched again from the new sheet: the earlier pointer belonged to the one closed by saving.
    partage = v->partage()->findChild<PartageImage*>();
    bool copiee = false;
    QObject::connect(partage, &PartageImage::copiee, [&] { copiee = true; });
    partage->boutonCopier()->click();
    EXPECT_TRUE(copiee);
    ASSERT_TRUE(pressePapiers.image());
    // The clipboard holds encoded PNG bytes, decoded here to check that the copy too is at full
    // size.
    EXPECT_EQ(QImage::fromData(*pressePapiers.image(), "PNG").size(), QSize(400, 300));
    Plateforme::DialoguesDeFichiers::installer(nullptr);
    Plateforme::PressePapiers::installer(nullptr);
}

TEST_F(ImagesFixture, planche) {
    for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
        Rendus::Feuille f(aspect);
        auto* col = new QVBoxLayout(&f);
        col->setContentsMargins(20, 20, 20, 20);
        col->setSpacing(12);
        // Created without a parent, the widgets are adopted by the sheet when they enter its
        // layout, and destroyed with it.
        col->addWidget(new VignettePiece(
            {QUuid::createUuid(), "compte-rendu.pdf", "application/pdf", QByteArray(48213, 'x')}, {}));
        col->addWidget(
            new VignettePiece({QUuid::createUuid(), "tableau.png", "image/png", png(80, 60, QColor("#7FA8D8"))}, {}));
        col->addWidget(
            new ImagesDuMessage({enLigne(QColor("#E9B44C")), enLigne(QColor("#7FA8D8")), enLigne(QColor("#9CC5A1"))}));
        f.resize(360, 230);
        Rendus::ecrire(&f, "pieces-jointes-" + Rendus::nomAspect(aspect));
    }
    VisionneuseImage v(QImage::fromData(png(400, 300, QColor("#7FA8D8"))));
    // This viewer has no parent and is therefore a window of its own; the attribute lets it be
    // laid out and painted without appearing on screen.
    v.setAttribute(Qt::WA_DontShowOnScreen);
    v.resize(640, 480);
    Rendus::ecrire(&v, "visionneuse");
}
