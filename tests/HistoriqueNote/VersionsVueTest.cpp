// La visionneuse des versions dans une vraie fenêtre, servie par la doublure :
// ouverte sur l'état courant, une version passée choisie au clavier, ses
// segments teintés (un retrait replié qui se déplie), puis « Restaurer »
// confirmé, qui rend la note restaurée et ferme la feuille. Rendus en clair et
// en sombre.

#include "Core/NotesCollab/VersionsModele.h"
#include "UI/ChampBloc/ChampBloc.h"
#include "UI/Composants/BoutonCompact.h"
#include "UI/Composants/BoutonFeuille.h"
#include "UI/Composants/CadreDeFeuille.h"
#include "UI/Composants/Dialogues.h"
#include "UI/Composants/Texte.h"
#include "UI/EditeurBlocs/GrilleTableau.h"
#include "UI/HistoriqueNote/HistoriqueDeNote.h"
#include "UI/HistoriqueNote/VersionsVue.h"
#include "UI/Theme.h"
#include "tests/NotesCollab/BancBail.h"
#include "tests/UI/Clavier.h"

#include <QtCore/QDir>
#include <QtGui/QScreen>
#include <QtGui/QTextBlock>
#include <QtGui/QTextDocument>
#include <QtGui/QTextLayout>
#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

using Tests::touche;

namespace {

template <typename T>
T* montre() {
    for (auto* w : QApplication::allWidgets())
        if (auto* v = qobject_cast<T*>(w); v && v->isVisible())
            return v;
    return nullptr;
}

class VisionneuseServie : public BancBail {
protected:
    void SetUp() override {
        BancBail::SetUp();
        serveur.deposer("/notes/n1", R"({"id":"n1","title":"Point","text":"Bonjour\n\nSuite","version":3})");
        serveur.deposer("/historique/n1/versions", R"([
            {"id":"v2","date":"2026-12-18T10:00:00Z","titre":"  Point d'équipe ","text":"Bonjour\n\nAncien paragraphe",
             "libelle":"Avant la réunion","parQui":"Par Zoé, Léo et 3 autres",
             "auteurs":[{"nom":"Zoé","initiales":"Z","couleur":2},{"nom":"Léo","initiales":"L","couleur":3},
                        {"nom":"Ana","initiales":"A","couleur":4},{"nom":"Max","initiales":"M","couleur":5},
                        {"nom":"Eva","initiales":"E","couleur":6}]},
            {"id":"v1","date":"2026-12-17T10:00:00Z","titre":"","text":"Bonjour"}])");
        serveur.oublierRequetes();
        fenetre.resize(1000, 720);
        auto* l = new QVBoxLayout(&fenetre);
        l->setContentsMargins(0, 0, 0, 0);
        HistoriqueDeNote::Entrees e;
        e.activiteOuverte = &ouvert;
        e.versionsOuvertes = &versions;
        e.onglet = &onglet;
        e.noteId = [] { return u"n1"_qs; };
        e.jeton = [] { return std::nullopt; };
        e.avantRestaurer = [this]() -> QCoro::Task<bool> {
            ++purges;
            co_return true;
        };
        e.api = [this] { return api1.get(); };
        e.allerAuBloc = [](const QString&) {};
        e.restauree = [this](const NoteDetail& n) { restaurees.append(n.text); };
        l->addWidget(new HistoriqueDeNote(new QWidget, e));
        fenetre.show();
        laisserPasser();
    }
    void TearDown() override {
        fenetre.hide();
        BancBail::TearDown();
    }
    void ecrire(QWidget* cadre, const QString& nom, Aspect a) {
        Theme::imposerAspect(&fenetre, a);
        Theme::imposerAspect(cadre, a);
        for (auto* w : cadre->findChildren<QWidget*>())
            w->update();
        laisserPasser(80);
        QDir().mkpath(QStringLiteral(QUOREL_RENDUS));
        const QString chemin = QStringLiteral(QUOREL_RENDUS) + u'/' + nom +
                               (a == Aspect::sombre ? QStringLiteral("-sombre.png") : QStringLiteral("-clair.png"));
        EXPECT_TRUE(cadre->grab().save(chemin)) << chemin.toStdString();
    }

    QWidget fenetre;
    Liaison<bool> ouvert{false};
    Liaison<bool> versions{false};
    Liaison<OngletDuVolet> onglet{OngletDuVolet::commentaires};
    int purges = 0;
    QStringList restaurees;
};

}  // namespace

TEST_F(VisionneuseServie, parcourirLesVersionsPuisRestaurer) {
    versions.definir(true);
    ASSERT_TRUE(Tests::attendreQue([] { return montre<VisionneuseDeVersions>() != nullptr; }));
    VisionneuseDeVersions* v = montre<VisionneuseDeVersions>();
    ASSERT_TRUE(Tests::attendreQue([&] { return v->montreLaListe() == u"pret" && v->montreLApercu() == u"pret"; }));
    // La feuille à sa taille propre, 940 sur 640, dans une fenêtre qui les offre.
    EXPECT_EQ(v->width(), VisionneuseDeVersions::largeurDeLaFeuille);
    EXPECT_EQ(v->height(), VisionneuseDeVersions::hauteurDeLaFeuille);

    // Ouverte sur l'état courant : sa rangée choisie, restaurer impossible.
    auto lignes = v->lignes();
    ASSERT_EQ(lignes.size(), 3);
    EXPECT_TRUE(lignes[0]->isChecked());
    EXPECT_EQ(lignes[0]->lignes().value(0), u"Version actuelle"_qs);
    EXPECT_EQ(lignes[0]->lignes().value(1),
              HistoriqueNote::dateEtHeureDeVersion(lignes[0]->version().date, horloge.maintenant()))
        << "le titre puis la date";
    EXPECT_EQ(lignes[1]->lignes(),
              (QStringList{HistoriqueNote::dateEtHeureDeVersion(u"2026-12-18T10:00:00Z"_qs, horloge.maintenant()),
                           u"Avant la réunion"_qs, u"Par Zoé, Léo et 3 autres"_qs}));
    EXPECT_EQ(lignes[1]->pastilles(), 3) << "trois auteurs au plus";
    EXPECT_EQ(lignes[2]->pastilles(), 0);
    PiedDeFeuille* pied = v->pied();
    ASSERT_TRUE(pied);
    EXPECT_FALSE(pied->boutonConfirmer()->actif());
    ASSERT_TRUE(pied->indication());
    EXPECT_EQ(pied->indication()->text(), u"C'est la version actuelle de la note."_qs);
    EXPECT_EQ(v->titreDeLaVersion()->text(), u"Point"_qs);

    // Une version passée au clavier : son titre rogné, un ajout et un retrait replié.
    lignes[1]->setFocus(Qt::TabFocusReason);
    touche(lignes[1], Qt::Key_Space, u" "_qs);
    EXPECT_EQ(v->choix()->choisie(), u"v2"_qs);
    EXPECT_TRUE(lignes[1]->isChecked());
    EXPECT_FALSE(lignes[0]->isChecked());
    ASSERT_TRUE(Tests::attendreQue([&] { return v->montreLApercu() == u"pret" && v->modele()->version()->id == u"v2"; }));
    laisserPasser();
    EXPECT_EQ(v->titreDeLaVersion()->text(), u"Point d'équipe"_qs);
    const auto segments = v->segments();
    ASSERT_EQ(segments.size(), 2);
    EXPECT_EQ(segments[0]->etat(), EtatDeSegment::inchange);
    EXPECT_EQ(segments[1]->etat(), EtatDeSegment::ajoute);
    EXPECT_EQ(segments[1]->accessibleName(), u"Contenu ajouté"_qs);
    EXPECT_TRUE(pied->boutonConfirmer()->actif());
    EXPECT_EQ(pied->indication()->text(), u"Le contenu actuel est conservé dans l'historique."_qs);

    // La plus ancienne, sans titre, comparée à rien : rien n'y est teinté.
    touche(lignes[2], Qt::Key_Space, u" "_qs);
    ASSERT_TRUE(Tests::attendreQue([&] { return v->modele()->version() && v->modele()->version()->id == u"v1"; }));
    laisserPasser();
    EXPECT_EQ(v->titreDeLaVersion()->text(), u"Sans titre"_qs);

    // L'état courant comparé à la dernière version : un retrait replié qui se déplie au clavier.
    touche(lignes[0], Qt::Key_Space, u" "_qs);
    ASSERT_TRUE(Tests::attendreQue([&] { return v->modele()->version() && v->modele()->version()->id == u"actuelle"; }));
    laisserPasser();
    SegmentRendu* retrait = nullptr;
    for (auto* s : v->segments())
        if (s->etat() == EtatDeSegment::supprime)
            retrait = s;
    ASSERT_TRUE(retrait);
    EXPECT_FALSE(retrait->deplie());
    EXPECT_EQ(retrait->entete()->accessibleName(), u"Contenu supprimé"_qs);
    EXPECT_EQ(retrait->entete()->accessibleDescription(), u"Déplier"_qs);
    retrait->entete()->setFocus(Qt::TabFocusReason);
    touche(retrait->entete(), Qt::Key_Space, u" "_qs);
    EXPECT_TRUE(retrait->deplie());
    EXPECT_EQ(retrait->entete()->accessibleDescription(), u"Replier"_qs);
    for (const Aspect a : {Aspect::clair, Aspect::sombre})
        ecrire(v->window(), u"visionneuse-versions-servie"_qs, a);

    // « Restaurer » sur v2, confirmé : la note restaurée, la feuille fermée.
    touche(lignes[1], Qt::Key_Space, u" "_qs);
    ASSERT_TRUE(Tests::attendreQue([&] { return pied->boutonConfirmer()->actif(); }));
    pied->boutonConfirmer()->click();
    ASSERT_TRUE(Tests::attendreQue([] { return montre<ConfirmationQuorel>() != nullptr; }));
    ConfirmationQuorel* c = montre<ConfirmationQuorel>();
    EXPECT_EQ(c->entete()->titre()->text(), u"Restaurer cette version ?"_qs);
    ASSERT_TRUE(c->pied());
    c->pied()->boutonConfirmer()->click();
    ASSERT_TRUE(Tests::attendreQue([&] { return !restaurees.isEmpty(); }));
    EXPECT_EQ(purges, 1);
    EXPECT_EQ(restaurees, QStringList{u"Bonjour\n\nAncien paragraphe"_qs});
    EXPECT_TRUE(Tests::attendreQue([&] { return !versions.valeur(); }));
    EXPECT_TRUE(Tests::attendreQue([] { return montre<VisionneuseDeVersions>() == nullptr; }));
}

// Dans une fenêtre étroite (une note de 500 points), la colonne des versions
// garde sa largeur et tient dans la feuille : l'aperçu cède la place.
// Une fenêtre de note (500 de large) : la visionneuse garde sa taille propre,
// bornée par l'écran, et déborde la fenêtre ; l'aperçu a la largeur que la
// colonne des versions lui laisse, ses lignes passent à la ligne entre deux
// mots, et un tableau s'y montre sans ses commandes d'édition.
TEST_F(VisionneuseServie, dansUneFenetreDeNoteLaVisionneuseGardeSaLargeur) {
    // Une note à sections, à tâches et à tableau, comme celles de la démonstration.
    serveur.deposer("/notes/n1",
                    R"({"id":"n1","title":"Point d'avancement du projet","version":3,"text":)"
                    R"("## Point d'avancement\n\nNous avons fait le point sur la nouvelle carte, )"
                    R"(l'avancement des commandes groupées et le calendrier de la saison prochaine\n\n)"
                    R"(## Décisions\n\n- [ ] Garder le calendrier prévu\n- [x] Revoir le budget du trimestre)"
                    R"(\n\n| Sujet | Avancement |\n| --- | --- |\n| Carte | En cours |"})");
    fenetre.resize(500, 700);
    laisserPasser();
    versions.definir(true);
    ASSERT_TRUE(Tests::attendreQue([] { return montre<VisionneuseDeVersions>() != nullptr; }));
    VisionneuseDeVersions* v = montre<VisionneuseDeVersions>();
    ASSERT_TRUE(Tests::attendreQue([&] { return v->montreLaListe() == u"pret" && v->montreLApercu() == u"pret"; }));
    laisserPasser(100);
    auto* cadre = qobject_cast<FeuilleModale*>(v->window());
    ASSERT_TRUE(cadre);
    const QRect ecran = fenetre.screen()->availableGeometry();
    const int largeur =
        std::min(VisionneuseDeVersions::largeurDeLaFeuille, ecran.width() - 2 * FeuilleModale::margeDansLaFenetre);
    EXPECT_EQ(cadre->surface().width(), largeur);
    if (ecran.width() >= 600) {
        EXPECT_GT(cadre->surface().width(), fenetre.width());
    }
    // Débordant la fenêtre, elle reste à l'écran.
    const QRect visible(cadre->mapToGlobal(cadre->surface().topLeft()), cadre->surface().size());
    EXPECT_TRUE(ecran.contains(visible)) << visible.x() << "," << visible.y() << " " << visible.width() << "×"
                                         << visible.height();
    const auto lignes = v->lignes();
    ASSERT_FALSE(lignes.isEmpty());
    for (const LigneDeVersion* l : lignes) {
        const QRect r(l->mapTo(v, QPoint(0, 0)), l->size());
        EXPECT_GE(r.left(), 0);
        EXPECT_LE(r.right(), v->width() - 1) << r.right() << " dans " << v->width();
    }
    const QWidget* colonne = lignes.first()->parentWidget();
    while (colonne && colonne->parentWidget() && colonne->parentWidget() != v &&
           colonne->width() != VisionneuseDeVersions::largeurDeLaColonne)
        colonne = colonne->parentWidget();
    ASSERT_TRUE(colonne);
    EXPECT_EQ(colonne->width(), VisionneuseDeVersions::largeurDeLaColonne);
    EXPECT_LE(colonne->mapTo(v, QPoint(colonne->width() - 1, 0)).x(), v->width() - 1);
    // L'aperçu a la place laissée par la colonne et son filet, moins ses marges de 24, au plus 720.
    const int filet = colonne->mapTo(v, QPoint(0, 0)).x();
    ASSERT_FALSE(v->segments().isEmpty());
    // Moins la barre de l'aperçu quand il défile.
    int barre = 0;
    for (QWidget* w = v->segments().first()->parentWidget(); w && w != v; w = w->parentWidget())
        if (auto* zone = qobject_cast<QScrollArea*>(w); zone && zone->verticalScrollBar()->isVisible())
            barre = zone->verticalScrollBar()->width();
    const int attendue = std::min(720, largeur - VisionneuseDeVersions::largeurDeLaColonne - 1 - 2 * 24 - barre);
    for (const SegmentRendu* seg : v->segments()) {
        const int droite = seg->mapTo(v, QPoint(seg->width(), 0)).x();
        EXPECT_LE(droite, filet) << droite << " passe le filet, à " << filet;
        EXPECT_GE(seg->width(), attendue - 1);
    }
    // Chaque ligne des blocs commence au début d'un mot.
    int coupes = 0;
    for (const SegmentRendu* seg : v->segments())
        for (const ChampBloc* champ : seg->findChildren<ChampBloc*>()) {
            const QTextDocument* doc = champ->document();
            for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
                const QTextLayout* mise = b.layout();
                for (int k = 1; mise && k < mise->lineCount(); ++k) {
                    const int debut = mise->lineAt(k).textStart();
                    ++coupes;
                    EXPECT_TRUE(debut > 0 && b.text().at(debut - 1).isSpace())
                        << b.text().toStdString() << " coupé à " << debut;
                }
            }
        }
    // Le paragraphe long passe bien à la ligne : la règle a été éprouvée.
    EXPECT_GT(coupes, 0);
    // Le tableau de l'aperçu : ses cellules, ni « + Ligne », ni « + Colonne », ni « ··· ».
    QList<GrilleTableau*> grilles;
    for (const SegmentRendu* seg : v->segments())
        grilles += seg->findChildren<GrilleTableau*>();
    ASSERT_EQ(grilles.size(), 1);
    GrilleTableau* g = grilles.first();
    EXPECT_FALSE(g->commandes());
    EXPECT_FALSE(g->cellules().isEmpty());
    for (QWidget* commande : {static_cast<QWidget*>(g->boutonLigne()), static_cast<QWidget*>(g->boutonColonne()),
                              static_cast<QWidget*>(g->menu())})
        EXPECT_FALSE(commande->isVisibleTo(g));
    for (const auto& rangee : g->cellules())
        for (const CelluleDeGrille* c : rangee)
            EXPECT_FALSE(c->poignee());
    // La grille n'a que la hauteur de ses cellules.
    EXPECT_LT(g->height(), int(g->cellules().size() * CelluleDeGrille::hauteur()) + 40);
    for (const Aspect a : {Aspect::clair, Aspect::sombre})
        ecrire(v->window(), u"visionneuse-versions-fenetre-de-note"_qs, a);
}
