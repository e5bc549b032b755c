/*
 * Checks the cards, rows, labels and menu surfaces in three ways. Small tests build a widget and
 * read back its margins, radii, opacities or click counts. One test lays the pieces out together
 * and writes an image per aspect, without comparing it to anything. The last one compares pixel by
 * pixel the shapes from remplirArrondi and tracerArrondi with those of QPainter's drawRoundedRect,
 * both drawn through the same helper so that scale and offset cannot differ.
 */
#include "Rendus.h"
#include "UI/Composants/Cartes.h"
#include "UI/Composants/PictoVue.h"
#include "UI/Composants/Texte.h"
#include "UI/Typographie.h"

#include <QtGui/QMouseEvent>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <functional>

namespace {

// The text has no parent yet: the caller must add it to a layout, which gives it an owner. Its
// colour is named by a Palette member, not fixed as a value.
Texte* etiquette(const QString& t) {
    return new Texte(t, Typographie::texte(13, QFont::Normal), &Palette::encre);
}

// Press and release fall on the same point because a Qt button clicks on a release inside it that
// follows a press. The widget needs a real size for that centre to be inside.
void cliquer(QWidget* w) {
    const QPointF c = QRectF(w->rect()).center();
    QMouseEvent p(QEvent::MouseButtonPress, c, w->mapToGlobal(c), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &p);
    QMouseEvent r(QEvent::MouseButtonRelease, c, w->mapToGlobal(c), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &r);
}

}  // namespace

TEST(Cartes, carteSansEtAvecRembourrage) {
    Carte nue;
    EXPECT_EQ(nue.contenu()->contentsMargins(), QMargins(0, 0, 0, 0));
    EXPECT_DOUBLE_EQ(nue.epaisseurBordure(), 1);
    // The first argument becomes the margin on all four sides, the second thickens the border from
    // 1 to 1.5.
    Carte forte(16, true);
    EXPECT_EQ(forte.contenu()->contentsMargins(), QMargins(16, 16, 16, 16));
    EXPECT_DOUBLE_EQ(forte.epaisseurBordure(), 1.5);
}

TEST(Cartes, rangeeDeCarte) {
    Rendus::Feuille f(Aspect::clair);
    auto* col = new QVBoxLayout(&f);
    auto* simple = new CarteRangee(Picto::cle, "Changer le mot de passe", std::nullopt, 1);
    auto* longue = new CarteRangee(Picto::enveloppe, "Adresse e-mail",
                                   QString("zoe@example.org — la dernière connexion date d'hier soir, depuis un "
                                           "appareil que vous avez déjà utilisé plusieurs fois ce mois-ci, à Lyon."),
                                   2);
    col->addWidget(simple);
    col->addWidget(longue);
    f.resize(360, 200);
    int clics = 0;
    QObject::connect(simple, &QAbstractButton::clicked, [&] { ++clics; });
    f.show();
    // The single-line row keeps 10 above and below; the one with a subtitle on two lines takes 12.
    EXPECT_EQ(simple->margeVerticale(), 10);
    EXPECT_EQ(longue->margeVerticale(), 12);
    const int ligne = QFontMetrics(longue->sousTitre()->font()).lineSpacing();
    EXPECT_LE(longue->sousTitre()->height(), 2 * ligne);
    // Coupé après sa seconde ligne, d'une ellipse.
    auto* sousTitre = qobject_cast<Texte*>(longue->sousTitre());
    // The lines below use the pointer, so the test stops here if the subtitle is of another type.
    ASSERT_NE(sousTitre, nullptr);
    EXPECT_EQ(sousTitre->lignesPosees(sousTitre->width()), 2);
    // Two lines laid out would also be true of a text that just fits; this tells that something
    // was left out.
    EXPECT_TRUE(sousTitre->coupeA(sousTitre->width()));
    EXPECT_EQ(simple->cursor().shape(), Qt::PointingHandCursor);
    cliquer(simple);
    EXPECT_EQ(clics, 1);
}

TEST(Cartes, carteVideSansActionNeReagitPas) {
    int fois = 0;
    // Without an action the card is no button and sets no cursor of its own, so it does not invite
    // a click.
    CarteVide inerte;
    CarteVide active([&] { ++fois; });
    EXPECT_FALSE(inerte.estBouton());
    EXPECT_FALSE(inerte.testAttribute(Qt::WA_SetCursor));
    EXPECT_TRUE(active.estBouton());
    active.resize(200, 80);
    inerte.resize(200, 80);
    // Both cards receive the same click, and the total of 1 must come from the one with an action.
    cliquer(&inerte);
    cliquer(&active);
    EXPECT_EQ(fois, 1);
}

TEST(Cartes, etiquettesEtVignettes) {
    EtiquetteGroupe g("Réunions à venir", 12);
    EXPECT_EQ(g.texte(), "RÉUNIONS À VENIR");
    EXPECT_EQ(g.layout()->contentsMargins(), QMargins(12, 18, 12, 6));
    VignettePicto grande(Picto::dossier, 36);
    EXPECT_DOUBLE_EQ(grande.rayon(), 13);
    // The pictogram takes 0.58 of the side: 36 gives 20.88 and 32 gives 18.56. The radius goes
    // from 13 to 9 between those two sizes.
    EXPECT_NEAR(grande.cotePicto(), 20.88, 1e-9);
    VignettePicto petite(Picto::dossier, 32);
    EXPECT_DOUBLE_EQ(petite.rayon(), 9);
    EXPECT_NEAR(petite.cotePicto(), 18.56, 1e-9);
    Separateur s;
    // The line is one physical pixel thick whatever the screen: at a ratio of 2 its height is 0.5.
    EXPECT_DOUBLE_EQ(s.hauteur(), 1 / QGuiApplication::primaryScreen()->devicePixelRatio());
}

TEST(Cartes, ombreDuFondDeMenuSelonLAspect) {
    Rendus::Feuille f(Aspect::clair);
    auto* fond = new FondDeMenu(FondDeMenu::Ombre::menu, 6, &f);
    EXPECT_DOUBLE_EQ(fond->opaciteOmbre(), 0.14);
    // The aspect changes on the sheet after the menu surface was built, and the surface must
    // follow without being made again.
    Theme::imposerAspect(&f, Aspect::sombre);
    EXPECT_DOUBLE_EQ(fond->opaciteOmbre(), 0.45);
    FondDeMenu sommaire(FondDeMenu::Ombre::sommaire, 6);
    EXPECT_DOUBLE_EQ(sommaire.opaciteOmbre(), 0.12);
}

TEST(Cartes, planche) {
    for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
        Rendus::Feuille f(aspect);
        auto* col = new QVBoxLayout(&f);
        col->setContentsMargins(24, 12, 24, 24);
        col->setSpacing(10);
        col->addWidget(new EtiquetteGroupe("Compte", 4));
        auto* carte = new Carte(16);
        auto* rangee = new QHBoxLayout;
        rangee->setSpacing(12);
        // These two colours are worked out now for the sheet's aspect, which is why the sheet is
        // built with its aspect first.
        rangee->addWidget(new VignettePicto(Picto::personne, 36, Theme::couleur(&Palette::marqueViolet, &f),
                                            Theme::couleur(&Palette::lien, &f)));
        auto* nom = etiquette("Zoé Martin");
        nom->setFont(Typographie::texte(15, QFont::DemiBold));
        rangee->addWidget(nom, 1);
        carte->contenu()->addLayout(rangee);
        col->addWidget(carte);
        auto* chevron = new PictoVue(Picto::chevronDroit, 14);
        chevron->definirRole(&Palette::encreTertiaire);
        col->addWidget(new CarteRangee(Picto::cadenas, "Confidentialité", QString("Qui voit vos notes et vos réunions"),
                                       2, chevron));
        col->addWidget(new CarteRangee(Picto::deconnexion, "Se déconnecter", std::nullopt, 1));
        auto* section =
            new SectionDeFeuille("Apparence", QString("Le thème suit le bureau, ou le choix fait ici."), false);
        section->contenu()->addWidget(new Separateur);
        col->addWidget(section);
        // An empty action is still an action, so this card is drawn in its button form.
        auto* vide = new CarteVide([] {});
        auto* invite = etiquette("Aucun projet pour l'instant");
        invite->setAlignment(Qt::AlignCenter);
        vide->contenu()->addWidget(invite);
        col->addWidget(vide);
        auto* fond = new FondDeMenu(FondDeMenu::Ombre::menu, 10);
        fond->contenu()->addWidget(etiquette("Surface de menu"));
        col->addWidget(fond);
        f.resize(420, 560);
        Rendus::ecrire(&f, "planche-cartes-" + Rendus::nomAspect(aspect));
    }
}

namespace {

// La même surface peinte deux fois sur une image transparente, à l'échelle et au décalage donnés.
QImage peinte(qreal echelle, const std::function<void(QPainter&)>& peindre) {
    // The image holds 760 by 880 logical points, so 1520 by 1760 pixels at 2x. The ratio must be
    // set before the painter opens, for drawing to stay in logical points.
    QImage image((QSizeF(760, 880) * echelle).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(echelle);
    image.fill(Qt::transparent);
    QPainter p(&image);
    // The offset moves shapes away from the origin: a helper that ignored the painter's transform
    // would land elsewhere and fail.
    p.translate(5, 7);
    p.setRenderHint(QPainter::Antialiasing);
    peindre(p);
    return image;
}

}  // namespace

TEST(Cartes, lesArrondisPeintsParAplatsSontCeuxDuTrace) {
    struct Cas {
        const char* nom;
        QRectF r;
        double rayon;
        double epaisseur;
    };
    // The sizes aim at the edges of the method: a radius of exactly half the height (44 and 22, 36
    // and 18, 45 and 22.5), leaving no straight side, and an x of 10.5, which falls between pixels
    // at 1x but on one at 2x.
    const Cas cas[] = {
        {"carte haute", {40, 100, 632, 715}, 18, 1},
        {"capsule", {20, 10, 640, 44}, 22, 1},
        {"petite, filet de deux", {3, 3, 30, 30}, 8, 2},
        {"poignée de défilement", {0, 5, 6, 400}, 3, 1},
        {"juste deux coins de haut", {10, 10, 200, 36}, 18, 1},
        {"hors des pixels", {10.5, 10, 100, 300}, 12, 1},
        {"capsule de hauteur impaire", {10, 10, 300, 45}, 22.5, 1},
        {"filet d'une épaisseur et demie", {10, 10, 300, 200}, 18, 1.5},
    };
    // Two of the colours are translucent: pieces that overlapped would be blended twice and show,
    // which the opaque one would hide.
    const QColor couleurs[] = {QColor(0xEA, 0xE9, 0xE6), QColor(0, 0, 0, 20), QColor(90, 140, 250, 179)};
    for (const Cas& c : cas)
        for (const qreal echelle : {1.0, 2.0})
            for (const QColor& couleur : couleurs) {
                SCOPED_TRACE(testing::Message() << c.nom << " à " << echelle << "x, alpha " << couleur.alpha());
                const QImage fond = peinte(echelle, [&](QPainter& p) { remplirArrondi(p, c.r, c.rayon, couleur); });
                const QImage fondTrace = peinte(echelle, [&](QPainter& p) {
                    p.setPen(Qt::NoPen);
                    p.setBrush(couleur);
                    p.drawRoundedRect(c.r, c.rayon, c.rayon);
                });
                // Equality is exact, with no tolerance, smoothed corner pixels included.
                EXPECT_EQ(fond, fondTrace);
                const QImage filet =
                    peinte(echelle, [&](QPainter& p) { tracerArrondi(p, c.r, c.rayon, couleur, c.epaisseur); });
                const QImage filetTrace = peinte(echelle, [&](QPainter& p) {
                    p.setPen(QPen(couleur, c.epaisseur));
                    p.setBrush(Qt::NoBrush);
                    const double d = c.epaisseur / 2;
                    // A pen straddles its path, so the path is pulled in by half the thickness.
                    // For a thickness of 2 on a radius of 8, it moves in by 1 and its radius is 7,
                    // which keeps the outer edge on the rectangle.
                    p.drawRoundedRect(c.r.adjusted(d, d, -d, -d), c.rayon - d, c.rayon - d);
                });
                EXPECT_EQ(filet, filetTrace);
                // Two empty images would also be equal, so the outline is compared with a blank
                // one to prove that something was drawn.
                EXPECT_NE(filet, peinte(echelle, [](QPainter&) {}));
            }
}
