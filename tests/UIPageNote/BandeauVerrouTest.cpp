// Le bandeau du verrou contre la doublure : la note tenue par un autre lieu
// d'édition, « Prendre la main » reprend le bail exclusif et le bandeau part.

#include "Core/Issue.h"
#include "Core/NotesCollab/BailNote.h"
#include "UI/Composants/PictoVue.h"
#include "UI/Composants/Texte.h"
#include "UI/EnteteNote/PiecesDeTete.h"
#include "UI/Typographie.h"
#include "tests/NotesCollab/BancBail.h"
#include "tests/UI/Rendus.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <memory>

namespace {

// Checks the lock banners twice, first by what their buttons do and then by how they are laid out.
// One test puts two BailNote objects in competition for the same note, builds a banner from the
// state of the one refused, and lets a click take the lease back. The other stacks three banners
// in a sheet for each aspect, measures them once laid out and writes an image.
class BandeauVerrouTest : public BancBail {};

// Matches the whole label and returns the first hit, or nullptr when no button carries it, so the
// result needs checking before a click.
QPushButton* boutonNomme(QWidget* w, const QString& texte) {
    for (auto* b : w->findChildren<QPushButton*>())
        if (b->text() == texte)
            return b;
    return nullptr;
}

}  // namespace

TEST_F(BandeauVerrouTest, prendreLaMainReprendLeBail) {
    BailNote colonne(std::nullopt, u"colonne"_qs, false);
    BailNote fenetre(std::nullopt, u"fenetre"_qs, false);
    // The order decides the roles: colonne must hold n1 before fenetre asks for it, otherwise
    // fenetre would not end up in the ailleurs case.
    Tests::attendre(colonne.tenir(u"n1"_qs, api1.get()));
    ASSERT_EQ(colonne.etat(), BailNote::Etat::tenu());
    Tests::attendre(fenetre.tenir(u"n1"_qs, api1.get()));
    ASSERT_EQ(fenetre.etat().cas, BailNote::Etat::Cas::ailleurs);

    // Sans « Afficher », le seul bouton « Prendre la main ».
    std::unique_ptr<QWidget> bandeau(Bandeaux::verrou(fenetre.etat().titulaire, {}, nullptr, [&] {
        lancerEnFond(fenetre.prendreLaMain());
    }));
    EXPECT_EQ(bandeau->findChildren<QPushButton*>().size(), 1);
    QPushButton* prendre = boutonNomme(bandeau.get(), u"Prendre la main"_qs);
    ASSERT_TRUE(prendre);
    // The click only starts prendreLaMain in the background, so the new state has to be awaited
    // rather than read straight after.
    prendre->click();
    ASSERT_TRUE(Tests::attendreQue([&] { return fenetre.etat() == BailNote::Etat::tenu(); }));
    fenetre.lacher();
    colonne.lacher();

    // Avec « Afficher » : les deux boutons, dans cet ordre.
    std::unique_ptr<QWidget> avecAfficher(Bandeaux::verrou(u"Linux"_qs, [] {}, nullptr, [] {}));
    const auto boutons = avecAfficher->findChildren<QPushButton*>();
    ASSERT_EQ(boutons.size(), 2);
    EXPECT_EQ(boutons[0]->text(), u"Afficher"_qs);
    EXPECT_EQ(boutons[1]->text(), u"Prendre la main"_qs);
}

TEST_F(BandeauVerrouTest, lAllureDesBandeauxDuVerrouEtDeLAcces) {
    const QString long_ = u"le MacBook de Zoé, dans la salle du troisième étage, au fond du couloir à gauche"_qs;
    for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
        Rendus::Feuille feuille(aspect);
        auto* l = new QVBoxLayout(&feuille);
        // The pointers do not own the banners: feuille, given as parent, destroys them at the end
        // of each pass.
        struct Cas {
            BandeauDeTete* bandeau;
            Picto picto;
        };
        // The long phrase must stay at index 0, since the final cut check reads cas[0].
        const QList<Cas> cas{
            {Bandeaux::verrou(
                 long_, [] {}, &feuille, [] {}),
             Picto::cadenas},
            {Bandeaux::verrou(u"Linux"_qs, {}, &feuille, [] {}), Picto::cadenas},
            {Bandeaux::acces(u"Vous lisez cette note partagée par Zoé Martin : vous pouvez la commenter, sans "
                             u"la modifier ni la partager à d'autres personnes de votre organisation."_qs,
                             &feuille),
             Picto::personnes},
        };
        for (const Cas& c : cas)
            l->addWidget(c.bandeau);
        l->addStretch();
        feuille.resize(420, 320);
        feuille.show();
        // Lets the layout settle first, because the line counts below depend on each text's real
        // width.
        QApplication::processEvents();
        // Le pictogramme d'abord, puis la phrase en 12 sur trois lignes au plus, les boutons en 12.
        for (const Cas& c : cas) {
            auto* rangee = c.bandeau->layout();
            ASSERT_TRUE(rangee->itemAt(0)->widget());
            auto* picto = qobject_cast<PictoVue*>(rangee->itemAt(0)->widget());
            ASSERT_TRUE(picto);
            EXPECT_EQ(picto->picto(), c.picto);
            EXPECT_EQ(c.bandeau->texte()->font().pointSizeF(), Typographie::texte(12, QFont::Normal).pointSizeF());
            EXPECT_LE(c.bandeau->texte()->lignesPosees(c.bandeau->texte()->width()), 3);
            // A banner without buttons goes through this loop with nothing checked.
            for (auto* b : c.bandeau->findChildren<QPushButton*>())
                EXPECT_EQ(b->font().weight(), QFont::DemiBold) << b->text().toStdString();
            EXPECT_EQ(rangee->contentsMargins(), QMargins(12, 10, 12, 10));
        }
        // La phrase longue du verrou est coupée à sa troisième ligne.
        EXPECT_TRUE(cas[0].bandeau->texte()->coupeA(cas[0].bandeau->texte()->width()));
        Rendus::ecrire(&feuille, u"bandeau-verrou-"_qs + Rendus::nomAspect(aspect));
    }
}
