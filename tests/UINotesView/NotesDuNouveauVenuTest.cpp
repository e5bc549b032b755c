// Ce qu'un nouveau venu voit de la bibliothèque : sous un filtre, la liste
// revient à ses premiers résultats ; un dossier verrouillé dit pourquoi il
// n'a pas de menu ; rendus.

#include "Core/NotesView/NotesView.h"
#include "UI/NotesView/ColonneDesDossiers.h"
#include "UI/NotesView/ColonneDesNotes.h"
#include "tests/NotesCollab/BancBail.h"
#include "tests/NotesView/NotesDeLaBibliotheque.h"
#include "tests/UI/Rendus.h"

#include <QtGui/QHelpEvent>
#include <QtWidgets/QListView>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QToolTip>
#include <QtWidgets/QVBoxLayout>

namespace {

class NotesDuNouveauVenu : public BancBail {};

// La liste seule dans une feuille claire de cette taille, montrée.
struct ListeSeule {
    ListeSeule(NotesView& m, int largeur, int hauteur) : feuille(Aspect::clair) {
        auto* l = new QVBoxLayout(&feuille);
        l->setContentsMargins(0, 0, 0, 0);
        colonne = new ColonneDesNotes(&m, &feuille);
        l->addWidget(colonne);
        feuille.resize(largeur, hauteur);
        feuille.show();
    }
    Rendus::Feuille feuille;
    ColonneDesNotes* colonne;
};

}  // namespace

TEST_F(NotesDuNouveauVenu, unFiltreRameneLaListeASesPremiersResultats) {
    serveur.deposer("/notes", notesDeLaBibliotheque(50, "Compte rendu "));
    NotesView m(api1.get());
    ListeSeule seule(m, 320, 400);
    auto* colonne = seule.colonne;
    Tests::attendre(m.charger());
    ASSERT_TRUE(Tests::attendreQue([&] { return colonne->montre() == 2; }));
    QScrollBar* barre = colonne->liste()->verticalScrollBar();
    const struct {
        const char* nom;
        QString filtre;
    } cas[] = {
        {"un texte", u"rendu 1"_qs},    // 1, 10 à 19 : la liste défile encore
        {"un autre texte", u"rendu"_qs},  // toutes, sous un autre texte
        {"plus de texte", QString()},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        colonne->liste()->scrollToBottom();
        QApplication::processEvents();
        ASSERT_GT(barre->value(), 0);
        m.poserFiltre(c.filtre);
        QApplication::processEvents();
        ASSERT_GT(barre->maximum(), 0);
        EXPECT_EQ(barre->value(), 0);
    }
    // Le même filtre, la liste relue : elle reste où on l'a laissée.
    colonne->liste()->scrollToBottom();
    QApplication::processEvents();
    const int bas = barre->value();
    Tests::attendre(m.charger());
    QApplication::processEvents();
    EXPECT_EQ(barre->value(), bas);
}

TEST_F(NotesDuNouveauVenu, unDossierVerrouilleDitPourquoiIlNAPasDeMenu) {
    serveur.deposer("/arborescence", R"({"dossiers":{"f1":{"name":"Clients"},
        "f2":{"name":"Comité de direction","locked":true},
        "f3":{"name":"Lancement Orion","locked":true,"genre":"projet","projectId":"p1"}}})");
    serveur.deposer("/notes", notesDeLaBibliotheque(3, "Compte rendu ", "f1"));
    for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
        NotesView m(api1.get());
        Rendus::Feuille feuille(aspect);
        auto* l = new QVBoxLayout(&feuille);
        l->setContentsMargins(0, 0, 0, 0);
        auto* colonne = new ColonneDesDossiers(&m, &feuille);
        l->addWidget(colonne);
        feuille.resize(260, 220);
        feuille.show();
        Tests::attendre(m.charger());
        auto* rangees = colonne->rangees();
        ASSERT_TRUE(Tests::attendreQue([&] { return rangees->rowCount() == 4; }));
        QHash<QString, QString> bulles;
        for (int i = 0; i < rangees->rowCount(); ++i) {
            const QModelIndex x = rangees->index(i);
            bulles.insert(x.data(ModeleDesDossiers::RoleIdentite).toString(), x.data(Qt::ToolTipRole).toString());
            EXPECT_EQ(x.data(Qt::ToolTipRole), x.data(Qt::AccessibleDescriptionRole));
        }
        // Seul le dossier fermé (verrouillé, pas un projet) porte la bulle.
        EXPECT_EQ(bulles.value(u"d-f2"_qs), ModeleDesDossiers::texteDuDossierFerme);
        EXPECT_TRUE(bulles.value(u"d-f1"_qs).isEmpty());
        EXPECT_TRUE(bulles.value(u"d-f3"_qs).isEmpty());
        Rendus::ecrire(&feuille, u"notes-dossier-verrouille-"_qs + Rendus::nomAspect(aspect));
    }
}

// Le fil de défilement de la liste passe sur la marge des rangées : elles gardent toute la largeur
// de la colonne, que le fil soit là (longue liste) ou non (liste courte).
TEST_F(NotesDuNouveauVenu, leFilDeDefilementNePrendPasLaLargeurDesRangees) {
    for (const int n : {50, 2}) {
        serveur.deposer("/notes", notesDeLaBibliotheque(n, "Point d'avancement Atelier Lumière · semaine "));
        NotesView m(api1.get());
        ListeSeule seule(m, 288, 400);
        auto* colonne = seule.colonne;
        Tests::attendre(m.charger());
        ASSERT_TRUE(Tests::attendreQue([&] { return colonne->montre() == 2; }));
        QApplication::processEvents();
        QListView* liste = colonne->liste();
        EXPECT_EQ(liste->verticalScrollBar()->maximum() > 0, n == 50);
        EXPECT_EQ(liste->viewport()->width(), liste->width()) << n;
        EXPECT_EQ(liste->visualRect(liste->model()->index(1, 0)).width(), liste->width()) << n;
        // Le titre coupé se lit en entier dans la bulle de sa rangée.
        EXPECT_EQ(liste->model()->index(1, 0).data(Qt::ToolTipRole).toString(),
                  u"Point d'avancement Atelier Lumière · semaine 1"_qs);
        if (n == 50)
            Rendus::ecrire(&seule.feuille, u"notes-liste-titres-longs-clair"_qs);
    }
}

// Une rangée montre de son titre tout ce que sa largeur permet : coupé d'une
// ellipse seulement quand il n'y tient pas, et lu en entier dans sa bulle
// alors seulement ; un titre montré entier n'a pas de bulle.
TEST_F(NotesDuNouveauVenu, unTitreNeSeCoupeQueQuandLaRangeeEstTropEtroite) {
    const struct {
        const char* nom;
        const char* debut;
        int largeur;
        bool coupe;
    } cas[] = {
        {"court dans la colonne étroite", "Budget ", 288, false},
        {"long dans la colonne étroite", "Brasserie du Port : suivi hebdomadaire · semaine ", 288, true},
        {"long dans la colonne large", "Brasserie du Port : suivi hebdomadaire · semaine ", 640, false},
        {"très long dans la colonne large",
         "Brasserie du Port : suivi hebdomadaire de la nouvelle carte et des commandes groupées · semaine ", 640, true},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        serveur.deposer("/notes", notesDeLaBibliotheque(1, c.debut));
        NotesView m(api1.get());
        ListeSeule seule(m, c.largeur, 300);
        auto* colonne = seule.colonne;
        Tests::attendre(m.charger());
        ASSERT_TRUE(Tests::attendreQue([&] { return colonne->montre() == 2; }));
        QApplication::processEvents();
        QListView* liste = colonne->liste();
        int rang = -1;
        for (int i = 0; i < liste->model()->rowCount(); ++i)
            if (colonne->rangees()->rangee(i) &&
                !liste->model()->index(i, 0).data(ModeleDeLaListe::RoleEntete).toBool())
                rang = i;
        ASSERT_GE(rang, 0);
        const ModeleDeLaListe::Rangee* r = colonne->rangees()->rangee(rang);
        ASSERT_TRUE(r);
        const QString titre = QString::fromUtf8(c.debut) + u"1"_qs;
        ASSERT_EQ(r->titre, titre);
        const QRect cadre = liste->visualRect(liste->model()->index(rang, 0));
        const QString montre = DelegueDeLaListe::titreMontre(cadre, *r);
        EXPECT_EQ(montre != titre, c.coupe) << montre.toStdString();
        if (c.coupe) {
            EXPECT_TRUE(montre.endsWith(u'…')) << montre.toStdString();
        }
        // Le nom lu par les aides techniques est toujours le titre entier.
        EXPECT_EQ(liste->model()->index(rang, 0).data(Qt::AccessibleTextRole).toString(), titre);
        // Le survol : la bulle du titre coupé, aucune pour un titre entier.
        QToolTip::hideText();
        QHelpEvent survol(QEvent::ToolTip, cadre.center(), liste->viewport()->mapToGlobal(cadre.center()));
        QApplication::sendEvent(liste->viewport(), &survol);
        QApplication::processEvents();
        EXPECT_EQ(QToolTip::isVisible(), c.coupe);
        if (c.coupe) {
            EXPECT_EQ(QToolTip::text(), titre);
        }
        QToolTip::hideText();
    }
}
