/*
 * Builds editor block rows and cards in offscreen sheets and checks their colours, fonts,
 * geometry, accessible names and response to clicks and keys. Row tests go through one helper,
 * which creates the bindings for the block, the focus and the page layout, lets the test adjust
 * the row's parameters, then builds and shows the row. User actions are checked by reading those
 * bindings back, and outside changes are simulated by writing to them and looking at the same
 * widgets again. Row tests share a fixture with a virtual clock, while the card tests at the end
 * build their widgets directly. Pixels are read, and images written, after pending events have
 * been processed, so that layout and painting are up to date.
 */
#include "Banc.h"
#include "Core/Apparence/CacheImages.h"
#include "Core/Notifications.h"
#include "UI/Composants/MenuQuorel.h"
#include "UI/Composants/Texte.h"
#include "UI/Composants/VoletDeMenu.h"
#include "UI/EditeurBlocs/CartesDeBloc.h"
#include "UI/EditeurBlocs/EncadreDeBloc.h"
#include "UI/EditeurBlocs/ImageDeBloc.h"
#include "UI/EditeurBlocs/LiaisonsDeBloc.h"
#include "UI/EditeurBlocs/MarquesDePartage.h"
#include "UI/EditeurBlocs/Marqueur.h"

#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

namespace {

// Sets three fields and leaves the rest of the block at its defaults; a test that needs a target,
// caption, variant or indent assigns it on the returned copy.
BlocNote bloc(NatureBloc n, QString texte = {}, QString couleur = {}) {
    BlocNote b;
    b.nature = n;
    b.texte = std::move(texte);
    b.couleur = std::move(couleur);
    return b;
}

using Rangees = Rendus::AvecHorloge;

// Une rangée seule dans une fenêtre hors écran.
struct Seule {
    Rendus::Feuille feuille{Aspect::clair};
    Liaison<BlocNote> b;
    Liaison<bool> focus;
    Liaison<MiseEnPageNote> mep;
    // Created with the sheet as parent, so this struct never deletes it; the pointer is valid as
    // long as the sheet lives.
    RangeeBloc* rangee;
    explicit Seule(BlocNote x, std::function<void(ParametresDeRangee&)> regler = nullptr) : b(std::move(x)) {
        ParametresDeRangee p;
        p.bloc = &b;
        p.focus = &focus;
        p.mep = &mep;
        // Runs after the three bindings are in place and before the row exists, so a test can add
        // or replace any parameter and the row sees it from construction.
        if (regler)
            regler(p);
        rangee = new RangeeBloc(std::move(p), &feuille);
        feuille.resize(500, 300);
        // No layout manages the sheet, so the row is sized by hand: 500 wide, with the height it
        // asks for at that width.
        rangee->setGeometry(0, 0, 500, rangee->heightForWidth(500));
        feuille.show();
        QApplication::processEvents();
    }
};

// Resolves the palette role for the given widget, so an expected colour comes from the same theme
// and aspect as the widget under test.
QColor role(Role r, const QWidget* v) {
    return Theme::couleur(r, v);
}

}  // namespace

TEST_F(Rangees, couleurEncreEtFondSelonLaNature) {
    // L'héritage de la couleur des conteneurs : les blocs de texte oui, le code non.
    EXPECT_EQ(RangeeBloc::couleurDe(bloc(NatureBloc::paragraphe), "rouge"), "rouge");
    // Code drops the inherited colour and yields an empty name, but the next check shows that a
    // colour set on the code block itself still applies and wins over the inherited one.
    EXPECT_EQ(RangeeBloc::couleurDe(bloc(NatureBloc::code), "rouge"), "");
    EXPECT_EQ(RangeeBloc::couleurDe(bloc(NatureBloc::code, {}, "vert"), "rouge"), "vert");
    Seule s(bloc(NatureBloc::paragraphe, "x"), [](ParametresDeRangee& p) { p.couleurHeritee = "rouge"; });
    // The helper's sheet uses the light aspect, hence the light variant of the note colour.
    EXPECT_EQ(s.rangee->champ()->encre(), couleurNote(u"rouge")->clair);
    Seule code(bloc(NatureBloc::code, "x"), [](ParametresDeRangee& p) { p.couleurHeritee = "rouge"; });
    EXPECT_EQ(code.rangee->champ()->encre(), role(&Palette::encre, code.rangee));
    // Un fond ne teinte jamais l'encre ; un nom inconnu non plus.
    Seule fond(bloc(NatureBloc::citation, "x", "fond-bleu"));
    // The expected ink is the attenuated one because that is a quote's ordinary ink; the
    // background name has left it alone.
    EXPECT_EQ(fond.rangee->champ()->encre(), role(&Palette::encreAttenuee, fond.rangee));
    Seule inconnu(bloc(NatureBloc::paragraphe, "x", "ciel"));
    EXPECT_EQ(inconnu.rangee->champ()->encre(), role(&Palette::encre, inconnu.rangee));
}

TEST_F(Rangees, policesEtRetraits) {
    // Expected values at 100 percent: pixel size, whether the weight is demi-bold, and the
    // vertical padding.
    struct Cas {
        NatureBloc n;
        int taille;
        bool semi;
        int vertical;
    };
    for (const Cas& c : {Cas{NatureBloc::titre1, 24, true, 8}, Cas{NatureBloc::titre2, 20, true, 8},
                         Cas{NatureBloc::titre3, 17, true, 6}, Cas{NatureBloc::code, 14, false, 1},
                         Cas{NatureBloc::paragraphe, 16, false, 1}}) {
        const QFont f = RangeeBloc::policeDe(c.n, 100);
        // pixelSize() returns -1 for a font sized in points, so this also requires the font to be
        // set in pixels.
        EXPECT_EQ(f.pixelSize(), c.taille);
        EXPECT_EQ(f.weight() == QFont::DemiBold, c.semi);
        EXPECT_EQ(RangeeBloc::retraitVertical(c.n), c.vertical);
    }
    // The scale is a percentage: 16 px at 150 gives 16 * 150 / 100 = 24.
    EXPECT_EQ(RangeeBloc::policeDe(NatureBloc::paragraphe, 150).pixelSize(), 24);
    // QFontInfo describes the font really matched on the machine, not the one requested, so this
    // check needs a fixed-pitch font to be installed.
    EXPECT_TRUE(QFontInfo(RangeeBloc::policeDe(NatureBloc::brut, 100)).fixedPitch());
}

TEST_F(Rangees, lesMarquesDuVerrou) {
    PersonneDeNote ana{"k", "Ana", "AN", 3, std::nullopt, false};
    BlocNote b = bloc(NatureBloc::paragraphe, "x");
    // One level of list indent, which adds to the depth of 2 set below to give the content its
    // offset.
    b.indent = 1;
    struct Cas {
        std::optional<QString> verrou;
        std::optional<PersonneDeNote> personne;
        bool lecture, pastille, etiquette, filet;
    };
    // An absent lock differs from an empty one: no value leaves the row editable, while an empty
    // string makes it read-only without any mark. A name alone adds the label and the bar; a name
    // with its person replaces the label with the badge and keeps the bar.
    for (const Cas& c : {Cas{std::nullopt, std::nullopt, false, false, false, false},
                         Cas{QString(), std::nullopt, true, false, false, false},
                         Cas{QString("Ana"), std::nullopt, true, false, true, true},
                         Cas{QString("Ana"), ana, true, true, false, true}}) {
        Seule s(b, [&](ParametresDeRangee& p) {
            p.verrou = c.verrou;
            p.personne = c.personne;
            p.profondeur = 2;
        });
        EXPECT_EQ(s.rangee->champ()->vue()->isReadOnly(), c.lecture);
        EXPECT_EQ(s.rangee->pastille() != nullptr, c.pastille);
        EXPECT_EQ(s.rangee->etiquette() != nullptr, c.etiquette);
        EXPECT_EQ(s.rangee->filet() != nullptr, c.filet);
        // Profondeur 2 et retrait de liste 1 : le contenu à 70, la pastille à 44, la barre à 60.
        EXPECT_EQ(s.rangee->contenu()->x(), 70);
        // The content stays at 70 in all four cases, so the marks sit in the margin and do not
        // push the text: the badge starts 26 px before it, the bar 10 px before it.
        if (s.rangee->pastille()) {
            EXPECT_EQ(s.rangee->pastille()->x(), 44);
        }
        if (s.rangee->filet()) {
            EXPECT_EQ(s.rangee->filet()->x(), 60);
        }
        if (s.rangee->etiquette()) {
            EXPECT_EQ(s.rangee->etiquette()->accessibleName(), "En cours de modification sur Ana");
        }
    }
    EXPECT_TRUE(Marque::Partage::teinte(3));
    // Numbers outside the range of tints, here 0 and 9, give no tint instead of wrapping round or
    // falling back to a default.
    EXPECT_FALSE(Marque::Partage::teinte(0));
    EXPECT_FALSE(Marque::Partage::teinte(9));
    EXPECT_EQ(Marque::Partage::teinte(3)->filet.clair, couleurDepuisHex(u"2B6CB0", 1));
}

TEST_F(Rangees, marqueursEtCases) {
    QFont seize;
    seize.setPixelSize(16);
    const MesuresDeLigne m = MesuresDeLigne::de(seize);
    // S is 20 for a 16 px font, and the checkbox and bullet widths below equal it.
    EXPECT_EQ(m.S, 20);
    Liaison<BlocNote> caseACocher(bloc(NatureBloc::aCocher, "t"));
    Marqueur c(&caseACocher, 1, {}, seize);
    EXPECT_EQ(c.largeur(), 20);
    EXPECT_EQ(c.accessibleName(), "Cocher");
    // The click goes through the binding: the block's checked state changes, and the accessible
    // name then announces the opposite action.
    c.click();
    EXPECT_TRUE(caseACocher.valeur().coche);
    EXPECT_EQ(c.accessibleName(), "Décocher");
    // The tick's points scale with the side of the box: a side of 20 gives a factor of 0.2, so the
    // first point is (6.64, 10.58).
    EXPECT_EQ(DessinDeCase::coche(20)[0], QPointF(33.2 * 0.2, 52.9 * 0.2));
    // Largeurs : rien pour un paragraphe, 10 pour le code, 18 pour la barre de citation.
    struct Cas {
        NatureBloc n;
        double l;
    };
    for (const Cas& k : {Cas{NatureBloc::paragraphe, 0}, Cas{NatureBloc::code, 10}, Cas{NatureBloc::citation, 18},
                         Cas{NatureBloc::puce, 20}}) {
        // The binding is a named local because the marker keeps working through a pointer to it;
        // the temporary marker on the next line is gone before the binding is.
        Liaison<BlocNote> b(bloc(k.n));
        EXPECT_EQ(Marqueur(&b, 1, {}, seize).largeur(), k.l);
    }
    // Un fond ou un nom inconnu : l'encre atténuée ; une couleur de note : elle.
    Liaison<BlocNote> puce(bloc(NatureBloc::puce));
    Rendus::Feuille f(Aspect::clair);
    // The sheet is passed as parent so that the marker and the expected role resolve their colour
    // in the same light aspect.
    for (const QString& nom : {u"fond-rouge"_qs, u"ciel"_qs, u""_qs})
        EXPECT_EQ(Marqueur(&puce, 1, nom, seize, &f).encreDuMarqueur(), role(&Palette::encreAttenuee, &f));
    EXPECT_EQ(Marqueur(&puce, 1, "vert", seize, &f).encreDuMarqueur(), couleurNote(u"vert")->clair);
    Liaison<BlocNote> numero(bloc(NatureBloc::numero));
    // The second argument is the item's rank, shown with a full stop: 3 becomes "3.".
    EXPECT_EQ(Marqueur(&numero, 3, {}, seize).numero(), "3.");
}

TEST_F(Rangees, leChevronReplieEtDeplie) {
    int replis = 0;
    // The row starts folded, and the callback merely counts requests; the new state is handed to
    // the row further down with definirReplie.
    Seule s(bloc(NatureBloc::depliable, "Plus"), [&](ParametresDeRangee& p) {
        p.replie = true;
        p.surRepli = [&] { ++replis; };
    });
    ASSERT_NE(s.rangee->chevron(), nullptr);
    // A foldable block has the chevron and no marker, so code reading marqueur() must accept null.
    EXPECT_EQ(s.rangee->marqueur(), nullptr);
    EXPECT_EQ(s.rangee->chevron()->accessibleName(), "Déplier le bloc");
    s.rangee->chevron()->click();
    EXPECT_EQ(replis, 1);
    s.rangee->definirReplie(false);
    EXPECT_EQ(s.rangee->chevron()->accessibleName(), "Replier le bloc");
}

TEST_F(Rangees, encadreTypeFondEtMenuAuClavier) {
    BlocNote b = bloc(NatureBloc::encadre, "Prudence");
    // Written in lower case on purpose: the type is still recognised and reported as WARNING.
    b.variante = "warning";
    Seule s(b);
    auto* e = qobject_cast<EncadreDeBloc*>(s.rangee->contenu());
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->type().type, "WARNING");
    EXPECT_EQ(e->menu()->accessibleName(), "Type d'encadré : Attention");
    EXPECT_EQ(e->fond(), couleurNote(u"fond-jaune"));
    const auto elements = e->elements();
    // Fatal on a wrong size, since the next line reads index 3.
    ASSERT_EQ(elements.size(), 5);
    EXPECT_EQ(elements[3].titre, u"\u26A0\uFE0F  Attention"_qs);
    // Sa couleur l'emporte sur la teinte du type ; une couleur inconnue laisse la teinte.
    b.couleur = "vert";
    // Writing to the binding updates the existing row in place, so the pointer taken earlier is
    // used again without rebuilding anything.
    s.b.definir(b);
    // A plain colour name gives the callout its background variant: "vert" leads to "fond-vert".
    EXPECT_EQ(e->fond(), couleurNote(u"fond-vert"));
    b.couleur = "ciel";
    s.b.definir(b);
    EXPECT_EQ(e->fond(), couleurNote(u"fond-jaune"));
    // Au clavier : le menu s'ouvre sur Entrée, la flèche descend, Entrée choisit « Action ».
    e->menu()->setFocus();
    QTest::keyClick(e->menu(), Qt::Key_Return);
    ASSERT_TRUE(e->menu()->ouvert());
    auto* panneau = e->menu()->volet()->findChild<PanneauDeMenu*>();
    ASSERT_NE(panneau, nullptr);
    // Starts from a known entry whatever the menu preselected: from index 0, two presses on Down
    // reach index 2, "Action", just before "Attention" at index 3.
    panneau->definirSelection(0);
    QTest::keyClick(panneau, Qt::Key_Down);
    QTest::keyClick(panneau, Qt::Key_Down);
    QTest::keyClick(panneau, Qt::Key_Return);
    // The choice is read after 250 ms of virtual time, so the test does not depend on real delays.
    horloge.avancer(250);
    EXPECT_EQ(s.b.valeur().variante, "ACTION");
    // Choosing a type rewrites the variant and must leave the block's text as it was.
    EXPECT_EQ(s.b.valeur().texte, "Prudence");
    EXPECT_EQ(e->menu()->accessibleName(), "Type d'encadré : Action");
}

TEST_F(Rangees, encadreVerrouille) {
    // An empty lock, with no holder's name, is enough to disable the type menu and make the text
    // read-only.
    Seule s(bloc(NatureBloc::encadre, "x"), [](ParametresDeRangee& p) { p.verrou = QString(); });
    auto* e = qobject_cast<EncadreDeBloc*>(s.rangee->contenu());
    EXPECT_FALSE(e->menu()->isEnabled());
    EXPECT_TRUE(e->champ()->vue()->isReadOnly());
}

TEST_F(Rangees, imagesExterneEtServie) {
    BlocNote externe = bloc(NatureBloc::image, "un chat");
    // An absolute web address makes the image external: a placeholder with the alternative text
    // stands in for it.
    externe.cible = "https://exemple.fr/chat.png";
    Seule s(externe);
    auto* image = qobject_cast<ImageDeBloc*>(s.rangee->contenu());
    ASSERT_NE(image, nullptr);
    EXPECT_FALSE(image->interne());
    EXPECT_EQ(image->texteExterne(), u"Image externe, non chargée \u2014 un chat"_qs);
    EXPECT_EQ(image->accessibleName(), "un chat");
    // La légende n'apparaît qu'avec un texte ou après un clic sur l'image.
    EXPECT_TRUE(image->legende()->isHidden());
    QTest::mouseClick(image, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(s.focus.valeur());
    EXPECT_FALSE(image->legende()->isHidden());
    // Typing in the caption writes to the block through the binding, and the caption then replaces
    // the alternative text as accessible name.
    QTest::keyClicks(image->legende(), "Legende");
    EXPECT_EQ(s.b.valeur().legende, "Legende");
    EXPECT_EQ(image->accessibleName(), "Legende");
    EXPECT_EQ(ImageDeBloc::cibleSansFragment(u"/api/files/a.png#300"), "/api/files/a.png");
    // Une image servie déjà dans le cache se montre sans requête (aucun client ici).
    QImage carre(40, 20, QImage::Format_ARGB32);
    carre.fill(Qt::red);
    // Stored under the path without a fragment, whereas the block's target below ends in
    // "#largeur=300"; the image is found because the fragment is removed before the lookup.
    CacheImages::partage().ranger("/api/files/im1/plan.png", carre);
    BlocNote servie = bloc(NatureBloc::image);
    servie.cible = "/api/files/im1/plan.png#largeur=300";
    Seule t(servie);
    auto* vue = qobject_cast<ImageDeBloc*>(t.rangee->contenu());
    ASSERT_TRUE(vue->interne());
    // Gives the event loop a turn before the image is read, so the test does not require it to be
    // there right after construction.
    QApplication::processEvents();
    ASSERT_TRUE(vue->image().has_value());
    // The picture keeps its natural 40 x 20 size; the width cap acts on display. At 300 wide the
    // 2:1 ratio gives a height of 150, and 4 px above and below make 158.
    EXPECT_EQ(vue->image()->size(), QSize(40, 20));
    // Au plus 300 de large : la hauteur suit le rapport de l'image.
    EXPECT_EQ(vue->heightForWidth(500), 4 + 150 + 4);
    // Bornée à 300, elle part du bord de tête.
    t.rangee->setGeometry(0, 0, 500, t.rangee->heightForWidth(500));
    QApplication::processEvents();
    const QImage vu = vue->grab().toImage();
    // Points are in logical pixels and the grab is in device pixels, hence the multiplication. At
    // y = 80 the picture is crossed midway: x = 10 is inside it, x = 320 is past its 300 px edge.
    EXPECT_EQ(vu.pixelColor(QPoint(10, 80) * vu.devicePixelRatio()), QColor(Qt::red));
    EXPECT_NE(vu.pixelColor(QPoint(320, 80) * vu.devicePixelRatio()), QColor(Qt::red));
}

// Le cadre d'une image externe part du bord de tête ; son texte tient sur une ligne, coupé s'il
// est trop long, même avec un saut de ligne dans le texte de remplacement.
TEST_F(Rangees, imageExterneAuBordEtSurUneLigne) {
    struct Cas {
        QString alt;
        bool coupe;
    };
    for (Aspect a : {Aspect::clair, Aspect::sombre}) {
        Rendus::Feuille feuille(a);
        auto* pile = new QVBoxLayout(&feuille);
        pile->setContentsMargins(16, 16, 16, 16);
        QList<ImageDeBloc*> vues;
        for (const Cas& c : {Cas{"un chat", false}, Cas{QString(40, u'x') + u'\n' + QString(60, u'y'), true}}) {
            BlocNote b = bloc(NatureBloc::image, c.alt);
            b.cible = "https://exemple.fr/chat.png";
            // Both bindings have the sheet as parent, so they need no explicit deletion and stay
            // valid until the sheet is destroyed.
            auto* vue = new ImageDeBloc(new Liaison<BlocNote>(b, &feuille), new Liaison<bool>(false, &feuille), nullptr,
                                        &feuille);
            pile->addWidget(vue);
            vues << vue;
        }
        pile->addStretch();
        feuille.resize(420, 140);
        feuille.show();
        QApplication::processEvents();
        // 388 is the sheet's 420 less the two 16 px margins; the short text gives the reference
        // height for one line, which the long one must match.
        const int uneLigne = vues[0]->heightForWidth(388);
        for (qsizetype i = 0; i < vues.size(); ++i) {
            ImageDeBloc* v = vues[i];
            const QRectF cadre = v->cadreExterne(v->width());
            EXPECT_EQ(cadre.left(), 0);
            EXPECT_LE(cadre.right(), v->width());
            EXPECT_EQ(v->heightForWidth(v->width()), uneLigne);
            const QString montre = v->texteExterneAffiche(v->width());
            EXPECT_FALSE(montre.contains(u'\n'));
            // Index 1 is the long text, 40 letters, a line break and 60 more, and it alone must
            // end with an ellipsis.
            EXPECT_EQ(montre.endsWith(u'\u2026'), i == 1) << montre.toStdString();
        }
        // Le court ne prend que sa largeur ; le long, toute la vue.
        EXPECT_LT(vues[0]->cadreExterne(vues[0]->width()).width(), vues[0]->width() - 40);
        EXPECT_EQ(vues[1]->cadreExterne(vues[1]->width()).width(), vues[1]->width());
        Rendus::ecrire(&feuille, u"bloc-image-externe-"_qs + Rendus::nomAspect(a));
    }
}

TEST_F(Rangees, carteDeSousPage) {
    BlocNote b = bloc(NatureBloc::souspage, "Réunion");
    // The last segment of the target, n_42, is the identifier looked up in the page list and sent
    // when the card is opened.
    b.cible = "/assistant/notes/n_42";
    QList<QVariantMap> postees;
    QObject contexte;
    // The context object is declared after the list the callback fills, so it is destroyed first.
    CentreNotifications::defaut().observer(quorelOuvrirNote, &contexte, [&](const QVariantMap& m) { postees << m; });
    Seule connue(b, [](ParametresDeRangee& p) { p.pages = QList<PageDeNote>{{"n_42", "Réunion", std::nullopt}}; });
    auto* carte = qobject_cast<CarteDeSousPage*>(connue.rangee->contenu());
    ASSERT_NE(carte, nullptr);
    EXPECT_EQ(carte->accessibleName(), "Page Réunion");
    EXPECT_EQ(carte->accessibleDescription(), "Ouvre la sous-page");
    carte->click();
    ASSERT_EQ(postees.size(), 1);
    // The identifier travels under the "objet" key, and it is the bare n_42, not the whole path.
    EXPECT_EQ(postees[0].value("objet").toString(), "n_42");
    EXPECT_TRUE(connue.focus.valeur());
    // Absente des pages données : introuvable, rien n'est ouvert ; verrouillée : pas de focus.
    Seule absente(b, [](ParametresDeRangee& p) {
        // An empty list means the pages are known and this one is not among them, which is
        // different from having no list at all.
        p.pages = QList<PageDeNote>{};
        p.verrou = QString();
    });
    auto* autre = qobject_cast<CarteDeSousPage*>(absente.rangee->contenu());
    EXPECT_EQ(autre->accessibleName(), "Page introuvable");
    EXPECT_TRUE(autre->accessibleDescription().isEmpty());
    autre->click();
    // Still the one notification from the first card: clicking the missing page has posted
    // nothing.
    EXPECT_EQ(postees.size(), 1);
    EXPECT_FALSE(absente.focus.valeur());
}

TEST_F(Rangees, caseACocherAligneeEtLiaisonConstante) {
    QFont seize;
    seize.setPixelSize(16);
    EXPECT_GE(RangeeBloc::hautDuChampACocher(seize), 0);
    // A constant binding ignores writes. It has no parent here, so the test owns it and deletes it
    // at the end.
    auto* c = liaisonConstante(QString("fixe"), nullptr);
    c->definir("autre");
    EXPECT_EQ(c->valeur(), "fixe");
    delete c;
}

// La carte d'une sous-page : le fond `carte` suit le curseur de la rangée, sans clic ; rendus des trois situations.
TEST(CarteDeSousPageVue, fondDuCurseurEtRendus) {
    BlocNote b;
    b.nature = NatureBloc::souspage;
    b.cible = "/assistant/notes/n_42";
    b.texte = "Plan";
    for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
        Rendus::Feuille feuille(aspect);
        auto* pile = new QVBoxLayout(&feuille);
        pile->setContentsMargins(16, 16, 16, 16);
        // Two separate bindings, so that moving the cursor to the first card leaves the other two
        // unchanged.
        Liaison<bool> focus(false), autre(false);
        auto* connue = new CarteDeSousPage(b, QList<PageDeNote>{{"n_42", "Réunion produit", "🚀"}}, &focus, true);
        pile->addWidget(connue);
        pile->addWidget(new CarteDeSousPage(b, QList<PageDeNote>{}, &autre, true));
        // The third situation, with no page list supplied, next to a page that is found and one
        // that is missing from an empty list.
        pile->addWidget(new CarteDeSousPage(b, std::nullopt, &autre, true));
        feuille.resize(360, 140);
        feuille.show();
        QApplication::processEvents();
        // Grabs the card afresh on each call, so the same point can be compared before and after
        // the focus changes.
        const auto fondEn = [&](QPoint p) { return connue->grab().toImage().pixelColor(p * connue->devicePixelRatioF()); };
        const QPoint coin(connue->width() - 8, connue->height() / 2);
        // rgb() leaves the alpha channel out, so the comparison bears on the visible colour alone.
        EXPECT_NE(fondEn(coin).rgb(), Theme::couleur(&Palette::carte, connue).rgb());
        focus.definir(true);
        QApplication::processEvents();
        EXPECT_EQ(fondEn(coin).rgb(), Theme::couleur(&Palette::carte, connue).rgb());
        Rendus::ecrire(&feuille, u"carte-de-sous-page-"_qs + Rendus::nomAspect(aspect));
    }
}

// La carte d'un fichier : le nom et le sous-titre qu'elle montre et dit.
TEST(CarteDeFichierJointVue, nomSousTitreEtNomAccessible) {
    const FichierJoint fiche{u"/api/files/f1"_qs, u"budget.xlsx"_qs, u"Budget 2027"_qs, std::nullopt};
    const FichierJoint sansNom{u"/api/files/f1"_qs, QString(), u"Budget 2027"_qs, std::nullopt};
    // The name is the block's text, else the file's name, else "Fichier". The subtitle is the
    // caption, else the one from the file's details, else nothing. The accessible name joins them
    // with a comma, which disappears with an empty subtitle: hence "Fichier Fichier, Budget 2027"
    // in one case and "Fichier Fichier" in the next.
    const struct {
        const char* texte;
        const char* legende;
        std::optional<FichierJoint> info;
        const char* nom;
        const char* sousTitre;
        const char* accessible;
    } cas[] = {
        {"Plan.pdf", "", fiche, "Plan.pdf", "Budget 2027", "Fichier Plan.pdf, Budget 2027"},
        {"", "", fiche, "budget.xlsx", "Budget 2027", "Fichier budget.xlsx, Budget 2027"},
        {"", "Version signée", fiche, "budget.xlsx", "Version signée", "Fichier budget.xlsx, Version signée"},
        {"", "", sansNom, "Fichier", "Budget 2027", "Fichier Fichier, Budget 2027"},
        {"", "", std::nullopt, "Fichier", "", "Fichier Fichier"},
        {"Plan.pdf", "", std::nullopt, "Plan.pdf", "", "Fichier Plan.pdf"},
    };
    for (const auto& c : cas) {
        BlocNote b = bloc(NatureBloc::fichier, QString::fromUtf8(c.texte));
        b.legende = QString::fromUtf8(c.legende);
        b.cible = u"/api/files/f1"_qs;
        Liaison<bool> focus(false);
        CarteDeFichierJoint carte(b, c.info, &focus, true);
        EXPECT_EQ(carte.nom(), QString::fromUtf8(c.nom)) << c.texte << c.legende;
        EXPECT_EQ(carte.sousTitre(), QString::fromUtf8(c.sousTitre)) << c.texte << c.legende;
        EXPECT_EQ(carte.bouton()->accessibleName(), QString::fromUtf8(c.accessible)) << c.texte << c.legende;
        EXPECT_EQ(carte.bouton()->accessibleDescription(), u"Ouvre un aperçu du fichier"_qs);
        // The subtitle widget is not created at all when there is nothing to show; the right-hand
        // side tests the first character of the C string, zero when it is empty.
        EXPECT_EQ(carte.findChild<QWidget*>(u"sousTitreDuFichier"_qs) != nullptr, *c.sousTitre != 0);
    }
}

// Un clic donne le curseur au bloc seulement quand la carte le peut ; la mention
// ne paraît que non vide.
TEST(CarteDeFichierJointVue, leClicEtLaMention) {
    BlocNote b = bloc(NatureBloc::fichier, u"Plan.pdf"_qs);
    b.cible = u"/api/files/f1"_qs;
    for (const bool peut : {true, false}) {
        Rendus::Feuille feuille(Aspect::clair);
        auto* pile = new QVBoxLayout(&feuille);
        Liaison<bool> focus(false);
        auto* carte = new CarteDeFichierJoint(b, std::nullopt, &focus, peut);
        pile->addWidget(carte);
        feuille.resize(360, 120);
        feuille.show();
        QApplication::processEvents();
        // Clicks near the trailing edge, 10 px in, to show that the button reacts away from its
        // start too.
        QTest::mouseClick(carte->bouton(), Qt::LeftButton, {}, QPoint(carte->bouton()->width() - 10, 10));
        EXPECT_EQ(focus.valeur(), peut);
    }
    // An absent mention and an empty one must behave alike: no text widget in either case.
    for (const std::optional<QString>& mention :
         {std::optional<QString>(), std::optional(QString()), std::optional(u"Ajouté par Zoé"_qs)}) {
        Liaison<bool> focus(false);
        CarteDeFichierJoint carte(b, FichierJoint{b.cible, u"plan.pdf"_qs, QString(), mention}, &focus, true);
        auto* texte = carte.findChild<Texte*>(u"mentionDuFichier"_qs);
        EXPECT_EQ(texte != nullptr, mention && !mention->isEmpty());
        if (texte) {
            EXPECT_EQ(texte->text(), *mention);
        }
    }
}

// Le filet de la carte passe à la couleur des liens avec le curseur ; rendus des
// états (sous-titre et mention, nom sur deux lignes, curseur, téléchargement).
TEST(CarteDeFichierJointVue, filetDuCurseurEtRendus) {
    BlocNote b = bloc(NatureBloc::fichier);
    b.cible = u"/api/files/f1"_qs;
    for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
        Rendus::Feuille feuille(aspect);
        auto* pile = new QVBoxLayout(&feuille);
        pile->setContentsMargins(16, 12, 16, 12);
        // With no spacing in the layout, any gap between cards comes from the cards themselves,
        // such as the 4 px above the button checked below.
        pile->setSpacing(0);
        // The third binding starts at true, so the photo card is drawn with the cursor from the
        // first frame.
        Liaison<bool> focus(false), autre(false), tenu(true);
        auto* carte = new CarteDeFichierJoint(
            b, FichierJoint{b.cible, u"Budget 2027.xlsx"_qs, u"Tableur · 48 Ko"_qs, u"Ajouté par Zoé"_qs}, &focus,
            true);
        pile->addWidget(carte);
        BlocNote long_ = b;
        long_.texte = u"Compte rendu détaillé de la réunion de lancement du projet de refonte du site.pdf"_qs;
        pile->addWidget(new CarteDeFichierJoint(long_, std::nullopt, &autre, true));
        BlocNote photo = b;
        photo.texte = u"photo-tableau.JPEG"_qs;
        photo.legende = u"Le tableau blanc"_qs;
        pile->addWidget(new CarteDeFichierJoint(photo, std::nullopt, &tenu, true));
        auto* attente = new CarteDeFichierJoint(bloc(NatureBloc::fichier), std::nullopt, &autre, true);
        // The spinner is shown by hand to render the downloading state without starting a
        // download.
        attente->findChild<QWidget*>(u"rouetDuFichier"_qs)->show();
        pile->addWidget(attente);
        pile->addStretch(1);
        feuille.resize(420, 300);
        feuille.show();
        QApplication::processEvents();
        QAbstractButton* bouton = carte->bouton();
        const auto filet = [&] {
            // Reads the leftmost column at mid-height, where the button's outline runs straight,
            // away from the corners.
            return bouton->grab().toImage().pixelColor(QPoint(0, bouton->height() / 2) * bouton->devicePixelRatioF());
        };
        EXPECT_EQ(filet().rgb(), Theme::couleur(&Palette::bordure, bouton).rgb());
        focus.definir(true);
        QApplication::processEvents();
        EXPECT_EQ(filet().rgb(), Theme::couleur(&Palette::lien, bouton).rgb());
        EXPECT_EQ(bouton->geometry().top(), 4);
        // Written after the focus change, so the first card appears in the image with its outline
        // in the link colour.
        Rendus::ecrire(&feuille, u"carte-de-fichier-"_qs + Rendus::nomAspect(aspect));
    }
}
