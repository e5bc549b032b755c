// La hauteur d'un texte à une largeur, retenue d'une mise en page à l'autre :
// tout ce qui la change la fait recalculer. Le dessin retenu, comme le direct.

#include "UI/Composants/Texte.h"
#include "UI/Typographie.h"

#include <QtGui/QFontMetrics>
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <algorithm>
#include <cstdlib>
#include <functional>

#include <gtest/gtest.h>

TEST(Texte, laHauteurRetenueSuitCeQuiLaChange) {
    const QString court = u"Un mot"_qs;
    const QString long_ = u"Une phrase assez longue pour passer sur plusieurs lignes à cette largeur étroite"_qs;
    const struct {
        const char* nom;
        std::function<void(Texte&)> changer;
    } cas[] = {
        {"texte", [&](Texte& t) { t.setText(long_); }},
        {"police", [](Texte& t) { t.setFont(Typographie::texte(26, QFont::Bold)); }},
        {"marges", [](Texte& t) { t.setContentsMargins(0, 20, 0, 20); }},
        {"retour à la ligne", [](Texte& t) { t.setWordWrap(false); }},
        {"interligne", [](Texte& t) { t.definirInterligne(12); }},
        {"forts", [](Texte& t) { t.definirForts({{0, t.text().size()}}, &Palette::encre); }},
    };
    for (const auto& c : cas) {
        // Le texte long à 80 points : plusieurs lignes, sauf sans retour à la ligne.
        Texte t(std::string_view(c.nom) == "texte" ? court : long_, Typographie::texte(13, QFont::Normal),
                &Palette::encre);
        t.setWordWrap(true);
        // Retenue à plusieurs largeurs : un changement les oublie toutes.
        const int avant = t.heightForWidth(80);
        for (const int l : {140, 260, 80})
            t.heightForWidth(l);
        EXPECT_EQ(t.heightForWidth(80), avant) << c.nom;
        c.changer(t);
        // La hauteur attendue : celle d'un texte neuf qui a les mêmes réglages.
        Texte neuf(t.text(), t.font(), &Palette::encre);
        neuf.setWordWrap(t.wordWrap());
        neuf.setContentsMargins(t.contentsMargins());
        if (t.interligne() > 0)
            neuf.definirInterligne(t.interligne());
        if (!t.forts().isEmpty())
            neuf.definirForts(t.forts(), &Palette::encre);
        for (const int l : {80, 140, 260})
            EXPECT_EQ(t.heightForWidth(l), neuf.heightForWidth(l)) << c.nom << " à " << l;
        EXPECT_NE(t.heightForWidth(80), avant) << c.nom << " : la hauteur retenue n'a pas été recalculée";
    }
}

// Des largeurs tour à tour, plus qu'il n'en est retenu : chacune garde sa hauteur.
TEST(Texte, desLargeursTourATourGardentChacuneLeurHauteur) {
    const QString phrase = u"Une phrase assez longue pour passer sur plusieurs lignes selon la largeur"_qs;
    Texte t(phrase, Typographie::texte(13, QFont::Normal), &Palette::encre);
    t.setWordWrap(true);
    t.definirInterligne(4);
    const int largeurs[] = {60, 90, 130, 200, 320, 90, 60, 500, 130, 60};
    for (const int l : largeurs) {
        Texte neuf(phrase, t.font(), &Palette::encre);
        neuf.setWordWrap(true);
        neuf.definirInterligne(4);
        EXPECT_EQ(t.heightForWidth(l), neuf.heightForWidth(l)) << l;
    }
    EXPECT_GT(t.heightForWidth(60), t.heightForWidth(500));
}

// Le plus grand écart d'une composante entre deux images de même taille
// (l'image retenue, posée ensuite, arrondit à un niveau près) ; 255 si les tailles diffèrent.
namespace {
int ecartDesImages(QImage a, QImage b) {
    if (a.size() != b.size())
        return 255;
    a = a.convertToFormat(QImage::Format_ARGB32);
    b = b.convertToFormat(QImage::Format_ARGB32);
    int e = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            e = std::max({e, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                          std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    return e;
}
}  // namespace

// Un texte qui retient son dessin peint ce que peint le même texte peint
// directement, et le suit quand ce qu'il montre change.
TEST(Texte, leDessinRetenuPeintCommeLeDessinDirect) {
    QWidget hote;
    hote.resize(400, 200);
    const QString phrase = u"Une phrase assez longue pour passer sur plusieurs lignes à cette largeur"_qs;
    Texte retenu(phrase, Typographie::texte(15, QFont::DemiBold), &Palette::encre, &hote);
    Texte direct(phrase, Typographie::texte(15, QFont::DemiBold), &Palette::encre, &hote);
    retenu.retenirLeDessin(true);
    hote.show();
    const struct {
        const char* nom;
        std::function<void(Texte&)> changer;
    } etapes[] = {
        {"départ", [](Texte&) {}},
        {"retour à la ligne", [](Texte& t) { t.setWordWrap(true); }},
        {"largeur", [](Texte& t) { t.resize(140, t.heightForWidth(140)); }},
        {"texte", [](Texte& t) { t.setText(u"Un autre texte, centré plus bas"_qs); }},
        {"alignement", [](Texte& t) { t.setAlignment(Qt::AlignCenter); }},
        {"marges", [](Texte& t) { t.setContentsMargins(6, 4, 6, 4); }},
        {"rôle", [](Texte& t) { t.definirRole(&Palette::lien); }},
        {"opacité", [](Texte& t) { t.definirOpacite(0.5); }},
        {"police", [](Texte& t) { t.setFont(Typographie::texte(11, QFont::Normal)); }},
        {"interligne", [](Texte& t) { t.definirInterligne(5); }},
        {"forts", [](Texte& t) { t.definirForts({{0, 3}}, &Palette::encre); }},
        {"éteint", [](Texte& t) { t.setEnabled(false); }},
        {"une ligne coupée", [](Texte& t) {
             t.setEnabled(true);
             t.definirLignesMax(1);
         }},
    };
    for (const auto& e : etapes) {
        SCOPED_TRACE(e.nom);
        for (Texte* t : {&retenu, &direct}) {
            e.changer(*t);
            if (std::string_view(e.nom) == "départ")
                t->resize(300, 60);
        }
        EXPECT_LE(ecartDesImages(retenu.grab().toImage(), direct.grab().toImage()), 2);
    }
}

// La coupe et les lignes retenues par largeur, avec la hauteur : après un
// changement de largeur ou de texte, elles sont celles d'un texte neuf, et
// l'infobulle suit.
TEST(Texte, laCoupeRetenueEstCelleDUnTexteNeufApresUnChangement) {
    const QString court = u"Bilan"_qs;
    const QString long_ = u"Comité de direction du jeudi, ordre du jour et suites"_qs;
    const QFont police = Typographie::texte(14, QFont::Medium);
    const int entier = QFontMetrics(police).horizontalAdvance(long_) + 4;
    for (const bool retour : {false, true}) {
        SCOPED_TRACE(retour);
        QWidget bouton;
        bouton.resize(entier + 40, 60);
        bouton.show();
        auto* t = new Texte(long_, police, &Palette::encre, &bouton);
        t->setAttribute(Qt::WA_TransparentForMouseEvents);
        t->setWordWrap(retour);
        t->definirLignesMax(1);
        t->show();
        // Exposée, la fenêtre peint à la demande.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&bouton));
        const struct {
            const char* nom;
            std::function<void()> changer;
        } pas[] = {
            {"étroit", [&] { t->resize(entier / 2, 24); }},
            {"large", [&] { t->resize(entier + 20, 24); }},
            {"étroit encore", [&] { t->resize(entier / 2, 24); }},
            {"texte court", [&] { t->setText(court); }},
            {"texte long", [&] { t->setText(long_); }},
            {"deux lignes permises", [&] { t->definirLignesMax(2); }},
            {"plus étroit", [&] { t->resize(entier / 3, 24); }},
        };
        for (const auto& p : pas) {
            SCOPED_TRACE(p.nom);
            p.changer();
            // Une largeur déjà demandée revient de ce qui est retenu.
            t->coupeA(t->width());
            t->heightForWidth(t->width());
            QApplication::sendPostedEvents();
            Texte neuf(t->text(), police, &Palette::encre);
            neuf.setWordWrap(retour);
            neuf.definirLignesMax(t->lignesMax());
            EXPECT_EQ(t->coupeA(t->width()), neuf.coupeA(t->width()));
            EXPECT_EQ(t->lignesPosees(t->width()), neuf.lignesPosees(t->width()));
            EXPECT_EQ(t->heightForWidth(t->width()), neuf.heightForWidth(t->width()));
            // L'infobulle se pose à la peinture, comme à l'écran.
            t->repaint();
            EXPECT_EQ(bouton.toolTip(), neuf.coupeA(t->width()) ? t->text() : QString());
        }
    }
}

// Limité à une ligne, avec ou sans retour, un texte qui ne tient pas est coupé
// (il finit en ellipse) et montre son
// texte entier en infobulle, sur lui ou, posé dans un bouton fait d'enfants,
// sur le bouton ; à sa largeur, plus d'infobulle. Une infobulle posée par
// d'autres reste.
TEST(Texte, coupeSurUneLigneIlFinitEnEllipseEtSeMontreEntierEnInfobulle) {
    const QString titre = u"Comité de direction du jeudi"_qs;
    for (const bool retour : {false, true}) {
        SCOPED_TRACE(retour);
        QWidget bouton;
        bouton.resize(400, 40);
        bouton.show();
        auto* t = Texte::inerte(titre, 14, QFont::DemiBold, &Palette::encre, &bouton);
        t->setWordWrap(retour);
        t->definirLignesMax(1);
        t->show();
        const int entiere = QFontMetrics(t->font()).horizontalAdvance(titre) + 4;
        const struct {
            int largeur;
            bool coupe;
        } cas[] = {{entiere / 2, true}, {entiere + 20, false}, {entiere - 30, true}};
        for (const auto& c : cas) {
            SCOPED_TRACE(c.largeur);
            t->resize(c.largeur, 24);
            EXPECT_EQ(t->coupeA(c.largeur), c.coupe);
            EXPECT_EQ(bouton.toolTip(), c.coupe ? titre : QString());
            EXPECT_TRUE(t->toolTip().isEmpty());
        }
    }
    // Un texte qui prend la souris porte lui-même l'infobulle ; une infobulle d'autrui reste.
    Texte seul(titre, Typographie::texte(14, QFont::Normal), &Palette::encre);
    seul.definirLignesMax(1);
    seul.show();
    seul.resize(60, 24);
    EXPECT_EQ(seul.toolTip(), titre);
    seul.setToolTip(u"Autre chose"_qs);
    seul.resize(40, 24);
    EXPECT_EQ(seul.toolTip(), u"Autre chose");
}

// Une ligne seule : à largeur ignorée, elle annonce la taille que QLabel
// mesure (une marque vide fait passer l'autre par lui), et se coupe et se
// peint pareil à toute largeur.
TEST(Texte, uneLigneSeuleSAnnonceEtSePeintCommeUneLigneNeuve) {
    const struct {
        const char* nom;
        QString texte;
        double taille;
        QFont::Weight poids;
        QMargins marges;
    } cas[] = {
        {"court", u"Bilan"_qs, 14, QFont::Medium, {}},
        {"accents et chiffres", u"Orion : Questions sur le budget 1 987"_qs, 14, QFont::Medium, {}},
        {"petit, marges", u"Réunion d'équipe — été"_qs, 12, QFont::Normal, {3, 2, 5, 1}},
        {"vide", QString(), 13, QFont::Normal, {}},
    };
    QWidget hote;
    hote.resize(600, 100);
    hote.show();
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        const QFont police = Typographie::texte(c.taille, c.poids);
        Texte ignoree(c.texte, police, &Palette::encre, &hote);
        Texte mesuree(c.texte, police, &Palette::encre, &hote);
        for (Texte* t : {&ignoree, &mesuree}) {
            t->setWordWrap(false);
            t->definirLignesMax(1);
            t->setContentsMargins(c.marges);
        }
        ignoree.setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        mesuree.definirMarques({{0, 0}}, &Palette::encre, 1);
        EXPECT_EQ(ignoree.sizeHint(), mesuree.sizeHint());
        EXPECT_EQ(ignoree.minimumSizeHint(), mesuree.minimumSizeHint());
        const int entiere = mesuree.sizeHint().width();
        for (const int largeur : {entiere + 40, entiere, std::max(8, entiere / 2)}) {
            SCOPED_TRACE(largeur);
            for (Texte* t : {&ignoree, &mesuree})
                t->resize(largeur, mesuree.sizeHint().height());
            EXPECT_EQ(ignoree.coupeA(largeur), mesuree.coupeA(largeur));
            EXPECT_EQ(ecartDesImages(ignoree.grab().toImage(), mesuree.grab().toImage()), 0);
        }
        // Le texte change après une peinture : la ligne peinte est la nouvelle.
        for (Texte* t : {&ignoree, &mesuree}) {
            t->setText(c.texte + u" — revu"_qs);
            t->resize(t->sizeHint());
        }
        EXPECT_EQ(ecartDesImages(ignoree.grab().toImage(), mesuree.grab().toImage()), 0);
    }
}
