// Le bouton des commentaires de la barre d'une note : son libellé (le titre
// servi, les fils ouverts, les non-lus, au singulier pour un), la capsule et
// son nombre de fils ouverts, le point des non-lus (8 points, du lien), la
// bascule demandée à chaque appui ; il suit le modèle. Rendus en clair et en sombre.

#include "Core/NotesCollab/Commentaires.h"
#include "UI/PageNote/VuesDeLaPage.h"
#include "UI/Typographie.h"
#include "tests/NotesCollab/BancBail.h"
#include "tests/UI/Rendus.h"

#include <QtGui/QAccessible>
#include <QtTest/QTest>

namespace {

CommentairesDeNote resume(qint64 ouverts, qint64 nonLus) {
    CommentairesDeNote r;
    r.ouverts = ouverts;
    r.nonLus = nonLus;
    return r;
}

}  // namespace

TEST(BoutonCommentaires, leLibelleDitLesFilsOuvertsEtLesNonLus) {
    struct Cas {
        const char* titre;
        qint64 ouverts;
        qint64 nonLus;
        const char* attendu;
    };
    const Cas cas[] = {
        {"", 0, 0, "Commentaires"},
        {"Discussion", 0, 0, "Discussion"},
        {"", 1, 1, "Commentaires, 1 ouvert, 1 non lu"},
        {"", 2, 2, "Commentaires, 2 ouverts, 2 non lus"},
        {"", 3, 1, "Commentaires, 3 ouverts, 1 non lu"},
        {"", 0, 5, "Commentaires, 5 non lus"},
        {"", 4, 0, "Commentaires, 4 ouverts"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.attendu);
        EXPECT_EQ(BoutonCommentaires::libelleDe(QString::fromUtf8(c.titre), c.ouverts, c.nonLus),
                  QString::fromUtf8(c.attendu));
    }
}

// Le bouton suit le résumé de la note : sans fil ouvert, le pictogramme seul ;
// le nombre des ouverts dans la capsule ; le point tant qu'il y a des non-lus.
TEST(BoutonCommentaires, laCapsuleSonNombreEtSonPointSuiventLeModele) {
    CommentairesDeNoteModele modele;
    int demandes = 0;
    Rendus::Feuille feuille(Aspect::clair);
    auto* bouton = new BoutonCommentaires(&modele, [&] { ++demandes; }, &feuille);
    feuille.resize(120, 40);
    feuille.show();
    QApplication::processEvents();
    const int seul = bouton->sizeHint().width();
    EXPECT_EQ(seul, 10 + 14 + 10 + 1) << "le pictogramme seul, et le point qui dépasse d'un point";
    EXPECT_EQ(bouton->capsule().height(), 28);
    EXPECT_TRUE(bouton->compteMontre().isEmpty());
    EXPECT_FALSE(bouton->pointDesNonLus());
    EXPECT_EQ(bouton->accessibleName(), u"Commentaires"_qs);

    modele.poserLeResume(resume(3, 1), u"n1"_qs);
    EXPECT_EQ(bouton->compteMontre(), u"3"_qs);
    EXPECT_TRUE(bouton->pointDesNonLus());
    EXPECT_EQ(bouton->accessibleName(), u"Commentaires, 3 ouverts, 1 non lu"_qs);
    EXPECT_EQ(bouton->toolTip(), bouton->accessibleName());
    const double chiffre =
        QFontMetricsF(Typographie::texte(12, QFont::Normal, Typographie::Dessin::defaut, 1.4)).horizontalAdvance(u"3"_qs);
    EXPECT_EQ(bouton->width(), seul + 5 + int(std::ceil(chiffre))) << "la capsule grandit avec le nombre";
    // Le point : 8 points du lien au coin de la capsule, qui en dépasse d'un point.
    const QImage image = bouton->grab().toImage();
    const QColor lien = Theme::couleur(&Palette::lien, bouton);
    const QColor point = image.pixelColor(int(bouton->capsule().right()) - 3, 3);
    EXPECT_LT(std::abs(point.red() - lien.red()) + std::abs(point.green() - lien.green()) +
                  std::abs(point.blue() - lien.blue()),
              30)
        << point.name().toStdString();

    modele.poserLeResume(resume(0, 0), u"n2"_qs);
    EXPECT_TRUE(bouton->compteMontre().isEmpty()) << "une autre note remet les comptes à zéro";
    EXPECT_FALSE(bouton->pointDesNonLus());
    EXPECT_EQ(bouton->width(), seul);

    // Chaque appui demande la bascule ; aux aides techniques, un bouton de ce libellé.
    bouton->setFocus(Qt::TabFocusReason);
    QTest::keyClick(bouton, Qt::Key_Space);
    QTest::mouseClick(bouton, Qt::LeftButton, {}, bouton->capsule().center().toPoint());
    EXPECT_EQ(demandes, 2);
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(bouton);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->role(), QAccessible::Button);
    EXPECT_EQ(a->text(QAccessible::Name), u"Commentaires"_qs);
}

// Le titre servi avec la vue lue par le modèle, contre la doublure.
class BoutonCommentairesServi : public BancBail {};

TEST_F(BoutonCommentairesServi, leTitreServiEtLesComptesDeLaVue) {
    serveur.deposer("/commentaires/n1", R"({"fils":[
        {"id":"f1","bloc":"","ancre":"note","resolu":false,"cree":"c","messages":[{"id":"c1","texte":"Vu",
          "nonLu":true,"date":"","auteur":{"cle":"u_ana","nom":"Ana"},"mentions":[]}],"peutRepondre":true},
        {"id":"f2","bloc":"","ancre":"note","resolu":false,"cree":"c","messages":[{"id":"c2","texte":"Lu",
          "nonLu":false,"date":"","auteur":{"cle":"u_ana","nom":"Ana"},"mentions":[]}],"peutRepondre":true}]})");
    CommentairesDeNoteModele modele;
    BoutonCommentaires bouton(&modele, nullptr);
    modele.suivre(u"n1"_qs);
    Tests::attendre(modele.lire(api1.get(), false));
    ASSERT_TRUE(modele.vue());
    EXPECT_EQ(modele.vue()->phrases.titre, u"Commentaires"_qs);
    EXPECT_EQ(bouton.accessibleName(), u"Commentaires, 2 ouverts, 1 non lu"_qs);
    EXPECT_EQ(bouton.compteMontre(), u"2"_qs);
}

TEST(BoutonCommentaires, rendus) {
    for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
        Rendus::Feuille feuille(aspect);
        feuille.resize(220, 44);
        CommentairesDeNoteModele vide, ouverts, nonLus;
        ouverts.poserLeResume(resume(3, 0), u"n1"_qs);
        nonLus.poserLeResume(resume(12, 2), u"n1"_qs);
        int x = 12;
        for (auto* m : {&vide, &ouverts, &nonLus}) {
            auto* b = new BoutonCommentaires(m, nullptr, &feuille);
            b->move(x, 8);
            x += b->width() + 16;
        }
        Rendus::ecrire(&feuille, u"bouton-commentaires-"_qs + Rendus::nomAspect(aspect));
    }
}
