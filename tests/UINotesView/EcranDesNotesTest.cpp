// L'écran des notes hors écran contre la doublure : la colonne de la note
// (l'explication, l'attente, la page sous l'attente jusqu'à ce qu'elle ait
// montré sa note), la barre (titre, miette « Notes », renommage), une rangée
// de la liste qui ouvre sa note, la note demandée à la principale servie une
// fois, le dossier demandé, les dossiers qui cèdent leur place sous 1000 points ; rendus.

#include "Core/Defauts.h"
#include "Core/Notifications.h"
#include "Core/NotesView/NotesView.h"
#include "Core/Session/Session.h"
#include "Plateforme/Rapports/ClientDeRapports.h"
#include "UI/Application/CommandesQuorel.h"
#include "UI/Application/IntentionsMac.h"
#include "UI/Application/MisesAJour.h"
#include "UI/Cadres/Chrome.h"
#include "UI/Cadres/CommandesFlottantes.h"
#include "UI/Cadres/EnteteEcran.h"
#include "UI/Composants/Dialogues.h"
#include "UI/Composants/Texte.h"
#include "UI/NotesView/ChampDeRecherche.h"
#include "UI/NotesView/ColonneDeLaNote.h"
#include "UI/NotesView/ColonneDesDossiers.h"
#include "UI/NotesView/ColonneDesNotes.h"
#include "UI/NotesView/EcranDesNotes.h"
#include "UI/NotesView/EnteteDeListe.h"
#include "UI/NotesView/EnteteDesDossiers.h"
#include "UI/NotesView/GlisseurDeDossier.h"
#include "UI/NotesView/OutilsDeLaColonne.h"
#include "UI/Composants/Boutons.h"
#include "UI/Composants/Champs.h"
#include "UI/Composants/Rouet.h"
#include "UI/Racine/NavigationLaterale.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"
#include "tests/NotesCollab/BancBail.h"
#include "tests/NotesView/NotesDeLaBibliotheque.h"
#include "tests/UI/Rendus.h"

#include <QtCore/QMimeData>
#include <QtCore/QTimer>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListView>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>
#include "UI/Composants/MenuQuorel.h"

#include <cmath>

namespace {

// La page de la colonne, sans moteur web : elle retient ce qu'elle reçoit et
// peint le titre de sa note.
class PageDouble final : public PageDeLaColonne {
public:
    PageDouble(const ArgumentsDePage& a, QWidget* parent) : PageDeLaColonne(parent), recus{a} {
        // Comme la vraie page : une largeur sous laquelle elle ne se serre pas, et
        // ses actions de barre (partage, commentaires, dossier, menu, fenêtre, fermeture).
        setMinimumWidth(200);
        actions_ = new QWidget(this);
        auto* l = new QHBoxLayout(actions_);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(8);
        for (const auto& [nom, largeur] : {std::pair{"Partager", 28},
                                           {"Commentaires", 35},
                                           {"Sans dossier", 134},
                                           {"Plus d'actions", 28},
                                           {"Ouvrir dans une fenêtre", 28},
                                           {"Fermer la note", 28}}) {
            auto* b = new QPushButton(actions_);
            b->setAccessibleName(QString::fromUtf8(nom));
            b->setFixedSize(largeur, 28);
            l->addWidget(b);
        }
        actions_->hide();
    }
    void suivre(const ArgumentsDePage& a) override { recus.append(a); }
    QWidget* actionsDeBarre() const override { return actions_; }
    const ArgumentsDePage& derniers() const { return recus.back(); }
    QList<ArgumentsDePage> recus;

private:
    QWidget* actions_;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Theme::couleur(&Palette::fond, this));
        p.setFont(Typographie::texte(22, QFont::Bold));
        p.setPen(Theme::couleur(&Palette::encre, this));
        p.drawText(rect().adjusted(48, 40, -48, 0), Qt::AlignTop | Qt::AlignLeft, derniers().note.title);
    }
};

class EcranDesNotesTest : public BancBail {
protected:
    void SetUp() override {
        BancBail::SetUp();
        serveur.deposer("/arborescence", R"({"dossiers":{"f1":{"name":"Clients"},"f2":{"name":"Interne"}}})");
        serveur.deposer("/notes", notesDeLaBibliotheque(12, "Compte rendu ", "f1"));
        serveur.oublierRequetes();
        PagesDeLaColonne::definirFabrique({});
        DossierDemande::enAttente().reset();
    }
    void TearDown() override {
        PagesDeLaColonne::definirFabrique({});
        BancBail::TearDown();
    }
    static void brancherLaPage() {
        PagesDeLaColonne::definirFabrique(
            [](const ArgumentsDePage& a, QWidget* parent) -> PageDeLaColonne* { return new PageDouble(a, parent); });
    }
    // L'écran posé sur une feuille du thème, à cette largeur.
    struct Ecran {
        // `avecBarre` : la vraie barre de la fenêtre au-dessus, qui reçoit l'en-tête et les outils.
        Ecran(API* api, IntentionsMac& intentions, Aspect aspect, int largeur, bool avecBarre = false)
            : feuille(aspect) {
            auto* l = new QVBoxLayout(&feuille);
            l->setContentsMargins(0, 0, 0, 0);
            l->setSpacing(0);
            if (avecBarre) {
                barre = new BarreDeFenetre(&feuille);
                l->addWidget(barre);
                Chrome::poser(&feuille, &Chrome::Poses::barre, QPointer<BarreDeFenetre>(barre));
            }
            ecran = new EcranDesNotes(*api, intentions, &feuille);
            l->addWidget(ecran);
            feuille.resize(largeur, 560);
            feuille.show();
            QApplication::processEvents();
        }
        NotesView& m() const { return *ecran->modele(); }
        PageDouble* page() const { return static_cast<PageDouble*>(ecran->note()->page()); }
        Rendus::Feuille feuille;
        BarreDeFenetre* barre = nullptr;
        EcranDesNotes* ecran;
    };
};

// Les titres du menu ouvert dans cette fenêtre (un séparateur « — », un
// en-tête entre crochets), puis l'entrée `choix` cliquée ; sans elle, le menu
// se ferme. Rien sans menu ouvert.
QStringList lireEtChoisir(QWidget* fenetre, const QString& choix) {
    auto* panneau = fenetre ? fenetre->findChild<PanneauDeMenu*>() : nullptr;
    if (!panneau)
        return {};
    QStringList titres;
    for (const ElementMenu& e : panneau->nettoyes())
        titres.append(e.genre == ElementMenu::Genre::separateur ? u"—"_qs
                      : e.genre == ElementMenu::Genre::groupe   ? u'[' + e.titre + u']'
                                                                : e.titre);
    LigneDeMenu* choisie = nullptr;
    for (LigneDeMenu* l : panneau->lignes())
        if (!choix.isEmpty() && l->element().titre == choix)
            choisie = l;
    if (choisie)
        choisie->click();
    else
        fenetre->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return titres;
}

}  // namespace

TEST_F(EcranDesNotesTest, laColonneDeLaNoteEtLaBarre) {
    IntentionsMac intentions;
    Ecran e(api1.get(), intentions, Aspect::clair, 1100);
    ColonneDeLaNote* colonne = e.ecran->note();
    ASSERT_TRUE(Tests::attendreQue([&] { return e.m().etat().valeur() != nullptr; }));
    // Rien d'ouvert : l'explication, la barre titrée « Notes » sans miette ni renommage.
    EXPECT_EQ(colonne->montre(), ColonneDeLaNote::Montre::vide);
    EXPECT_EQ(e.ecran->entete()->elementsDeBarre().titre, u"Notes");
    EXPECT_TRUE(e.ecran->entete()->elementsDeBarre().fil.isEmpty());
    EXPECT_FALSE(e.ecran->entete()->elementsDeBarre().renommer);
    EXPECT_TRUE(e.ecran->entete()->findChild<BoutonFlottant*>());
    // Un clic sur une rangée : l'attente tout de suite, puis la note ; sans module, l'attente reste.
    ColonneDesNotes* liste = e.ecran->liste();
    ASSERT_EQ(liste->montre(), 2);
    emit liste->liste()->clicked(liste->rangees()->index(liste->rangees()->rangDe(u"n002"_qs)));
    EXPECT_EQ(e.m().ouvertureEnCours(), u"n002");
    EXPECT_EQ(colonne->montre(), ColonneDeLaNote::Montre::attente);
    // Le bouton « Nouvelle note » part dès qu'une ouverture commence.
    EXPECT_FALSE(e.ecran->entete()->findChild<BoutonFlottant*>());
    EXPECT_EQ(e.ecran->entete()->elementsDeBarre().titre, u"Compte rendu 3");
    ASSERT_TRUE(Tests::attendreQue([&] { return e.m().ouverte().has_value(); }));
    EXPECT_EQ(colonne->montre(), ColonneDeLaNote::Montre::note);
    EXPECT_FALSE(colonne->page());
    EXPECT_TRUE(colonne->voileVisible());
    // Le module posé : la page vient, sous l'attente tant qu'elle n'a pas montré la note.
    brancherLaPage();
    ASSERT_TRUE(e.page());
    const ArgumentsDePage& a = e.page()->derniers();
    EXPECT_EQ(a.note.id, u"n002");
    EXPECT_TRUE(a.masquee);
    EXPECT_FALSE(a.curseurALOuverture);  // ouverte depuis la liste
    ASSERT_EQ(a.chemins.size(), 2);
    EXPECT_TRUE(colonne->voileVisible());
    // Pas de renommage depuis la barre tant que la colonne attend.
    EXPECT_FALSE(e.ecran->entete()->elementsDeBarre().renommer);
    e.page()->derniers().noteMontree(u"n002"_qs);
    EXPECT_FALSE(colonne->voileVisible());
    EXPECT_FALSE(e.page()->derniers().masquee);
    // Montrée : la miette « Notes » et le renommage, qui passe à la page par la notification.
    ElementsDeBarre barre = e.ecran->entete()->elementsDeBarre();
    ASSERT_EQ(barre.fil.size(), 1);
    EXPECT_EQ(barre.fil.front().libelle, u"Notes");
    ASSERT_TRUE(barre.renommer);
    QVariantMap poste;
    QObject garde;
    CentreNotifications::defaut().observer(u"quorel.renommerNote"_qs, &garde,
                                           [&](const QVariantMap& i) { poste = i; });
    barre.renommer(u"Bilan"_qs);
    EXPECT_EQ(poste.value(u"objet"_qs).toString(), u"n002");
    EXPECT_EQ(poste.value(u"titre"_qs).toString(), u"Bilan");
    // Une autre note : la même page reste, sous l'attente, puis reçoit la nouvelle.
    PageDouble* page = e.page();
    emit liste->liste()->clicked(liste->rangees()->index(liste->rangees()->rangDe(u"n004"_qs)));
    EXPECT_TRUE(colonne->voileVisible());
    EXPECT_EQ(e.ecran->entete()->elementsDeBarre().titre, u"Compte rendu 5");
    ASSERT_TRUE(Tests::attendreQue([&] { return e.m().ouverte()->id == u"n004"; }));
    EXPECT_EQ(e.page(), page);
    EXPECT_EQ(page->derniers().note.id, u"n004");
    EXPECT_TRUE(page->derniers().masquee);
    // La miette ferme la note : l'explication revient.
    e.ecran->entete()->elementsDeBarre().fil.front().action();
    EXPECT_EQ(colonne->montre(), ColonneDeLaNote::Montre::vide);
    EXPECT_FALSE(e.page());
}

TEST_F(EcranDesNotesTest, lesDemandesLaisseesSontServiesUneFois) {
    brancherLaPage();
    IntentionsMac intentions;
    // Une note demandée à la principale avant que l'écran n'existe : servie à sa venue.
    intentions.ouvrirDansLaPrincipale(u"n007"_qs);
    DossierDemande::enAttente() = u"f1"_qs;
    {
        Ecran e(api1.get(), intentions, Aspect::clair, 1100);
        EXPECT_EQ(e.m().ouvertureEnCours(), u"n007");
        EXPECT_EQ(e.m().dossierChoisi(), u"f1");
        EXPECT_FALSE(DossierDemande::enAttente());
        ASSERT_TRUE(Tests::attendreQue([&] { return e.m().ouverte() && e.m().aDefiler() == std::nullopt; }));
        EXPECT_EQ(e.m().ouverte()->id, u"n007");
        // La notification du dossier déjà pris : rien.
        e.m().choisirDossier(u"f2"_qs, false);
        CentreNotifications::defaut().poster(DossierDemande::notification, {{u"objet"_qs, u"f1"_qs}});
        EXPECT_EQ(e.m().dossierChoisi(), u"f2");
        // Une nouvelle demande pendant que l'écran est là.
        intentions.ouvrirDansLaPrincipale(u"n003"_qs);
        EXPECT_EQ(e.m().ouvertureEnCours(), u"n003");
        ASSERT_TRUE(Tests::attendreQue([&] { return e.m().ouverte() && e.m().ouverte()->id == u"n003"; }));
    }
    // Un écran refait ne sert pas de nouveau les demandes déjà servies.
    {
        Ecran e(api1.get(), intentions, Aspect::clair, 1100);
        EXPECT_FALSE(e.m().ouvertureEnCours());
        EXPECT_FALSE(e.m().dossierChoisi());
    }
    // Une nouvelle note demandée sans écran : une seule note à sa venue, aucune à la suivante.
    serveur.oublierRequetes();
    intentions.demanderNouvelleNote();
    {
        Ecran e(api1.get(), intentions, Aspect::clair, 1100);
        ASSERT_TRUE(Tests::attendreQue([&] { return e.m().ouverte().has_value(); }));
        EXPECT_EQ(e.m().titreAFocaliser(), e.m().ouverte()->id);
        ASSERT_TRUE(e.page());
        EXPECT_TRUE(e.page()->derniers().focaliserTitre);
    }
    Ecran e(api1.get(), intentions, Aspect::clair, 1100);
    laisserPasser(300);
    EXPECT_EQ(requetesSur("/api/assistant/notes").size(), 1u);
}

TEST_F(EcranDesNotesTest, uneNoteOuverteSousMillePointsPrendLaPlaceDesDossiers) {
    brancherLaPage();
    IntentionsMac intentions;
    struct Cas {
        int largeur;
        bool dossiers;
    };
    for (const Cas c : {Cas{999, false}, Cas{1000, true}}) {
        Ecran e(api1.get(), intentions, Aspect::clair, c.largeur, true);
        QWidget* outilsDesDossiers = e.ecran->outils()->partieDesDossiers();
        ASSERT_TRUE(Tests::attendreQue([&] { return e.m().etat().valeur() != nullptr; }));
        // Rien d'ouvert : les dossiers sont là à toute largeur, leurs outils dans la barre aussi.
        EXPECT_TRUE(e.ecran->dossiers()->isVisibleTo(e.ecran)) << c.largeur;
        ASSERT_TRUE(Tests::attendreQue([&] { return outilsDesDossiers->isVisible(); })) << c.largeur;
        Tests::attendre(e.m().ouvrir(u"n001"_qs));
        QApplication::processEvents();
        EXPECT_EQ(e.ecran->dossiers()->isVisibleTo(e.ecran), c.dossiers) << c.largeur;
        EXPECT_EQ(outilsDesDossiers->isVisibleTo(e.ecran->outils()), c.dossiers) << c.largeur;
        e.m().fermerLaNote();
        EXPECT_TRUE(e.ecran->dossiers()->isVisibleTo(e.ecran)) << c.largeur;
        EXPECT_TRUE(outilsDesDossiers->isVisibleTo(e.ecran->outils())) << c.largeur;
    }
}

// Une note ouverte dans une rangée qui ne tient pas la liste la plus étroite,
// la poignée et une note lisible : la note prend toute la rangée, les outils
// de la liste quittent la barre ; tout revient quand la note se ferme.
TEST_F(EcranDesNotesTest, uneNoteOuverteTropALEtroitPrendLaPlaceDeLaListe) {
    brancherLaPage();
    IntentionsMac intentions;
    const int seuil = int(NotesView::largeurMin + 1 + NotesView::largeurLisible);
    struct Cas {
        int largeur;
        bool liste;
    };
    for (const Cas c : {Cas{seuil - 1, false}, Cas{seuil, true}}) {
        SCOPED_TRACE(c.largeur);
        Ecran e(api1.get(), intentions, Aspect::clair, c.largeur, true);
        ASSERT_TRUE(Tests::attendreQue([&] { return e.ecran->liste()->montre() == 2; }));
        // Rien d'ouvert : la liste est là à toute largeur, ses outils dans la barre aussi.
        EXPECT_TRUE(e.ecran->liste()->isVisibleTo(e.ecran));
        ASSERT_TRUE(Tests::attendreQue([&] { return e.ecran->outils()->isVisible(); }));
        Tests::attendre(e.m().ouvrir(u"n001"_qs));
        QApplication::processEvents();
        EXPECT_EQ(e.ecran->liste()->isVisibleTo(e.ecran), c.liste);
        EXPECT_EQ(e.ecran->poignee()->isVisibleTo(e.ecran), c.liste);
        EXPECT_EQ(e.ecran->outils()->isVisibleTo(&e.feuille), c.liste);
        const int note = e.ecran->note()->width();
        if (c.liste) {
            EXPECT_LT(note, c.largeur - int(NotesView::largeurMin));
        } else {
            EXPECT_EQ(note, c.largeur);
            Rendus::ecrire(&e.feuille, u"notes-note-seule-etroite-clair"_qs);
        }
        e.m().fermerLaNote();
        QApplication::processEvents();
        EXPECT_TRUE(e.ecran->liste()->isVisibleTo(e.ecran));
        EXPECT_TRUE(Tests::attendreQue([&] { return e.ecran->outils()->isVisible(); }));
    }
}

TEST_F(EcranDesNotesTest, rendus) {
    brancherLaPage();
    IntentionsMac intentions;
    for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
        {
            Ecran e(api1.get(), intentions, aspect, 1100, true);
            ASSERT_TRUE(Tests::attendreQue([&] { return e.ecran->liste()->montre() == 2; }));
            ASSERT_TRUE(Tests::attendreQue([&] { return e.ecran->outils()->partieDesDossiers()->isVisible(); }));
            Rendus::ecrire(&e.feuille, u"notes-colonne-vide-"_qs + Rendus::nomAspect(aspect));
        }
        Ecran e(api1.get(), intentions, aspect, 900, true);
        ASSERT_TRUE(Tests::attendreQue([&] { return e.ecran->liste()->montre() == 2; }));
        Tests::attendre(e.m().ouvrir(u"n001"_qs));
        ASSERT_TRUE(e.page());
        e.page()->derniers().noteMontree(u"n001"_qs);
        // La barre refaite : les maillons après la colonne mesurée, jamais dessous.
        ASSERT_TRUE(Tests::attendreQue([&] {
            FilDeContexte* f = e.barre->fil();
            return f && f->colonne()->width() > 0 && !f->miettes().isEmpty();
        }));
        // Sous charge, la mise en page des maillons peut venir un tour de boucle après.
        FilDeContexte* fil = e.barre->fil();
        EXPECT_TRUE(Tests::attendreQue([&] {
            return fil->miettes().front()->x() >= fil->colonne()->geometry().right() + 24;
        })) << fil->miettes().front()->x() << " contre " << fil->colonne()->geometry().right();
        Rendus::ecrire(&e.feuille, u"notes-note-ouverte-etroite-"_qs + Rendus::nomAspect(aspect));
    }
}

TEST_F(EcranDesNotesTest, laSuppressionDUneNoteSeConfirme) {
    brancherLaPage();
    serveur.deposer("/notes/s1", R"({"id":"s1","title":"Annexe","parent":"n001","updatedAt":"2026-05-01T09:00:00"})");
    IntentionsMac intentions;
    for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
        Ecran e(api1.get(), intentions, aspect, 1100);
        ASSERT_TRUE(Tests::attendreQue([&] { return e.ecran->liste()->montre() == 2; }));
        // La note a une sous-page : « Supprimer la page seule », et l'action de plus qui les prend toutes.
        ResumeNote n1;
        for (const auto& n : e.m().notesAffichees())
            if (n.id == u"n001")
                n1 = n;
        ASSERT_EQ(n1.sousPages, 1);
        e.m().poserASupprimer(n1);
        ConfirmationQuorel* feuille = nullptr;
        ASSERT_TRUE(Tests::attendreQue([&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* c = w->findChild<ConfirmationQuorel*>(); c && c->isVisible())
                    feuille = c;
            return feuille != nullptr;
        }));
        QStringList boutons;
        for (auto* b : feuille->findChildren<QAbstractButton*>())
            if (b->isVisible())
                boutons.append(b->text().isEmpty() ? b->accessibleName() : b->text());
        EXPECT_TRUE(boutons.contains(u"Supprimer la page seule"_qs)) << boutons.join(u", ").toStdString();
        EXPECT_TRUE(boutons.contains(u"Supprimer avec sa sous-page"_qs)) << boutons.join(u", ").toStdString();
        Rendus::ecrire(feuille->window(), u"notes-suppression-note-"_qs + Rendus::nomAspect(aspect));
        for (auto* b : feuille->findChildren<QAbstractButton*>())
            if (b->text() == u"Supprimer avec sa sous-page")
                b->click();
        ASSERT_TRUE(Tests::attendreQue([&] { return !requetesSur("/api/assistant/notes/n001").empty(); }));
        EXPECT_EQ(requetesSur("/api/assistant/notes/n001").front().requete, "descendance=1");
        ASSERT_TRUE(Tests::attendreQue([&] { return !e.m().aSupprimer(); }));
        serveur.deposer("/notes", notesDeLaBibliotheque(12, "Compte rendu ", "f1"));
        serveur.deposer("/notes/s1",
                        R"({"id":"s1","title":"Annexe","parent":"n001","updatedAt":"2026-05-01T09:00:00"})");
        serveur.oublierRequetes();
    }
}

namespace {
// Un glissement de la souris sur ce widget, de `dx` points, bouton gauche tenu.
void glisser(QWidget* w, const QList<double>& pas) {
    const QPointF local(w->width() / 2.0, 20);
    const QPointF global = w->mapToGlobal(local);
    QMouseEvent appui(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &appui);
    for (const double dx : pas) {
        QMouseEvent deplace(QEvent::MouseMove, local + QPointF(dx, 0), global + QPointF(dx, 0), Qt::NoButton,
                            Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &deplace);
    }
    const double fin = pas.isEmpty() ? 0 : pas.back();
    QMouseEvent lache(QEvent::MouseButtonRelease, local + QPointF(fin, 0), global + QPointF(fin, 0), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &lache);
}
}  // namespace

TEST_F(EcranDesNotesTest, laPoigneeRegleLaLargeurDeLaListeEtLaRetient) {
    Defauts::standard().supprimer(NotesView::cleLargeur);
    IntentionsMac intentions;
    {
        Ecran e(api1.get(), intentions, Aspect::clair, 1300);
        PoigneeDeLargeur* poignee = e.ecran->poignee();
        ASSERT_TRUE(poignee->isVisible());
        // La prise est à cheval sur le bord de la liste.
        const int bord = e.ecran->liste()->mapTo(e.ecran, QPoint(e.ecran->liste()->width(), 0)).x();
        EXPECT_LE(std::abs(poignee->mapTo(e.ecran, poignee->rect().center()).x() - bord), 1);
        // Neuf points ne glissent pas ; dix, si.
        glisser(poignee, {9});
        EXPECT_EQ(e.m().largeurColonne(), 288);
        EXPECT_FALSE(Defauts::standard().valeur(NotesView::cleLargeur));
        glisser(poignee, {10});
        EXPECT_EQ(e.m().largeurColonne(), 298);
        // Au-delà de 640, la largeur s'arrête à 640 ; elle est retenue au lâcher.
        glisser(poignee, {50, 200, 500});
        EXPECT_EQ(e.m().largeurColonne(), 640);
        QApplication::processEvents();
        EXPECT_EQ(e.ecran->liste()->width(), 640);
        ASSERT_TRUE(Defauts::standard().valeur(NotesView::cleLargeur));
        EXPECT_EQ(Defauts::standard().valeur(NotesView::cleLargeur)->toDouble(), 640);
    }
    // L'écran refait garde la largeur.
    Ecran e(api1.get(), intentions, Aspect::clair, 1300);
    EXPECT_EQ(e.m().largeurColonne(), 640);
    glisser(e.ecran->poignee(), {-2000});
    EXPECT_EQ(e.m().largeurColonne(), 288);
    Defauts::standard().supprimer(NotesView::cleLargeur);
}

TEST_F(EcranDesNotesTest, leSurvolDeLaPoigneeSAnimeEnDouzeCentiemes) {
    IntentionsMac intentions;
    Ecran e(api1.get(), intentions, Aspect::clair, 1300);
    PoigneeDeLargeur* poignee = e.ecran->poignee();
    EXPECT_EQ(poignee->epaisseur(), 1);
    QEnterEvent entre(QPointF(4, 10), QPointF(4, 10), poignee->mapToGlobal(QPointF(4, 10)));
    QEvent sort(QEvent::Leave);
    // À mi-course, le filet est déjà plus près de l'arrivée (il ralentit à la fin) ; le dernier pas
    // tombe juste après l'échéance.
    struct Cas {
        QEvent* evenement;
        bool survolee;
        double milieuMin, milieuMax, arrivee;
    };
    for (const Cas& c : {Cas{&entre, true, 2, 3, 3}, Cas{&sort, false, 1, 2, 1}}) {
        SCOPED_TRACE(c.survolee);
        QApplication::sendEvent(poignee, c.evenement);
        EXPECT_EQ(poignee->survolee(), c.survolee);
        avancer(PoigneeDeLargeur::dureeDuSurvol / 2);
        EXPECT_GT(poignee->epaisseur(), c.milieuMin);
        EXPECT_LT(poignee->epaisseur(), c.milieuMax);
        avancer(PoigneeDeLargeur::dureeDuSurvol);
        EXPECT_EQ(poignee->epaisseur(), c.arrivee);
    }
}

TEST_F(EcranDesNotesTest, lEnteteDeLaListe) {
    Defauts::standard().ecrire(NotesView::cleDossiersMasques, true);
    const char* statut = R"({"proprietes":[{"cle":"statut","libelle":"Statut","type":"select",
        "valeurs":[{"valeur":"fait","texte":"Fait"}]}]})";
    for (const char* id : {"/notes/n001/proprietes", "/notes/n003/proprietes"})
        serveur.deposer(id, statut);
    serveur.deposer("/notes/p1", R"({"id":"p1","title":"Partagée","type":"note","updatedAt":"2026-01-01T00:00:00",
        "partage":{"par":"Alice"}})");
    IntentionsMac intentions;
    for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
        Defauts::standard().ecrire(NotesView::cleDossiersMasques, true);
        Ecran e(api1.get(), intentions, aspect, 1100, true);
        EnteteDeListe* entete = e.ecran->enteteDeListe();
        OutilsDeLaColonne* outils = e.ecran->outils();
        ASSERT_TRUE(Tests::attendreQue([&] { return e.ecran->liste()->montre() == 2; }));
        // Les dossiers cachés : le bouton qui les rend vient en premier ; pressé, il part et le réglage suit.
        EXPECT_TRUE(outils->afficherLesDossiers()->isVisibleTo(outils));
        EXPECT_FALSE(e.ecran->dossiers()->isVisibleTo(e.ecran));
        outils->afficherLesDossiers()->click();
        EXPECT_FALSE(outils->afficherLesDossiers()->isVisibleTo(outils));
        EXPECT_TRUE(e.ecran->dossiers()->isVisibleTo(e.ecran));
        EXPECT_FALSE(Defauts::standard().booleen(NotesView::cleDossiersMasques, true));
        EXPECT_EQ(outils->titre()->text(), u"Toutes les notes");
        EXPECT_EQ(outils->compte()->text(), u"(13)");
        // Le filtre : le champ s'ouvre, filtre la liste ; Échap le ferme et l'efface.
        outils->filtrer()->click();
        ASSERT_TRUE(entete->champ()->isVisibleTo(entete));
        entete->champ()->saisie()->setText(u"rendu 1"_qs);
        QApplication::processEvents();
        EXPECT_EQ(e.m().notesAffichees().size(), 4);  // 1, 10, 11, 12
        // Le compte du titre est celui de la liste filtrée, puis revient à toutes une fois le filtre fermé.
        EXPECT_EQ(outils->compte()->text(), u"(4)");
        QTest::keyClick(entete->champ()->saisie(), Qt::Key_Escape);
        EXPECT_FALSE(entete->champ()->isVisibleTo(entete));
        EXPECT_TRUE(e.m().filtre().isEmpty());
        EXPECT_EQ(outils->compte()->text(), u"(13)");
        // Un filtre par propriété : la puce au libellé servi, la phrase des partagées écartées.
        e.m().appliquerFiltre(FiltreDeNotes{std::nullopt, std::nullopt, u"statut"_qs, u"fait"_qs});
        EXPECT_FALSE(entete->puce()->isVisibleTo(entete));
        ASSERT_TRUE(Tests::attendreQue([&] { return entete->puce()->isVisibleTo(entete); }));
        EXPECT_EQ(entete->libelleDeLaPuce()->text(), u"Statut : Fait");
        EXPECT_EQ(outils->compte()->text(), u"(2)");
        ASSERT_TRUE(entete->phrase()->isVisibleTo(entete));
        Rendus::ecrire(&e.feuille, u"notes-filtre-"_qs + Rendus::nomAspect(aspect));
        // La croix de la puce retire le filtre.
        auto* retirer = entete->puce()->findChild<BoutonRond*>();
        ASSERT_TRUE(retirer);
        EXPECT_EQ(retirer->accessibleName(), u"Retirer le filtre Statut : Fait");
        retirer->click();
        EXPECT_FALSE(e.m().filtrePropriete());
        EXPECT_FALSE(entete->puce()->isVisibleTo(entete));
        EXPECT_FALSE(entete->phrase()->isVisibleTo(entete));
        ASSERT_TRUE(Tests::attendreQue([&] { return !e.m().listeEnCours(); }));
    }
    Defauts::standard().supprimer(NotesView::cleDossiersMasques);
}

// Le champ du filtre : un rouet à la place de sa croix tant que la recherche
// du service tourne ; la croix (« Fermer le filtre ») ferme le champ et
// l'efface, comme le bouton du filtre, marqué tant que le champ est ouvert.
TEST_F(EcranDesNotesTest, leChampDuFiltreSonRouetEtSaCroix) {
    IntentionsMac intentions;
    // Le rouet en sombre d'abord, rendu, puis tout le champ en clair.
    for (const Aspect aspect : {Aspect::sombre, Aspect::clair}) {
    SCOPED_TRACE(aspect == Aspect::clair ? "clair" : "sombre");
    Ecran e(api1.get(), intentions, aspect, 1100, true);
    EnteteDeListe* entete = e.ecran->enteteDeListe();
    OutilsDeLaColonne* outils = e.ecran->outils();
    ASSERT_TRUE(Tests::attendreQue([&] { return e.ecran->liste()->montre() == 2; }));
    // Dans un dossier, le filtre cherche aussi dans tout l'espace.
    e.m().choisirDossier(u"f1"_qs, true);
    ASSERT_TRUE(Tests::attendreQue([&] { return !e.m().listeEnCours(); }));
    outils->filtrer()->click();
    ChampDeRecherche* champ = entete->champ();
    ASSERT_TRUE(champ->isVisibleTo(entete));
    EXPECT_TRUE(outils->filtrer()->isChecked()) << "le bouton marqué tant que le champ est ouvert";
    EXPECT_EQ(champ->height(), 32);
    EXPECT_EQ(champ->saisie()->accessibleName(), u"Texte du filtre"_qs);
    EXPECT_EQ(champ->saisie()->placeholderText(), u"Filtrer toutes les notes"_qs);
    EXPECT_EQ(champ->boutonFermer()->accessibleName(), u"Fermer le filtre"_qs);
    EXPECT_TRUE(champ->boutonFermer()->isVisibleTo(champ)) << "la croix, même sans texte";

    ReponseScriptee lente;
    lente.delai = std::chrono::milliseconds(400);
    lente.garderLaReponse = true;
    serveur.scripter("GET", "/api/assistant/notes/arbre", lente);
    serveur.oublierRequetes();
    champ->saisie()->setText(u"rendu"_qs);
    avancer(NotesView::pauseDeRecherche);
    ASSERT_TRUE(Tests::attendreQue([&] { return e.m().rechercheEnCours(); }));
    EXPECT_TRUE(champ->enCours());
    EXPECT_TRUE(champ->rouet()->isVisibleTo(champ));
    EXPECT_FALSE(champ->boutonFermer()->isVisibleTo(champ));
    Rendus::ecrire(&e.feuille, aspect == Aspect::clair ? u"notes-filtre-recherche-clair"_qs
                                                       : u"notes-filtre-recherche-sombre"_qs);
    ASSERT_TRUE(Tests::attendreQue([&] { return !e.m().rechercheEnCours(); }));
    EXPECT_FALSE(champ->rouet()->isVisibleTo(champ));
    EXPECT_TRUE(champ->boutonFermer()->isVisibleTo(champ));
    if (aspect == Aspect::sombre) {
        e.m().fermerLaRecherche();
        continue;
    }

    // La croix ferme le champ et l'efface.
    champ->boutonFermer()->click();
    EXPECT_FALSE(e.m().rechercheOuverte());
    EXPECT_FALSE(champ->isVisibleTo(entete));
    EXPECT_TRUE(e.m().filtre().isEmpty());
    EXPECT_FALSE(outils->filtrer()->isChecked());
    // Rouvert, puis le bouton du filtre le referme.
    outils->filtrer()->click();
    champ->saisie()->setText(u"x"_qs);
    outils->filtrer()->click();
    EXPECT_FALSE(champ->isVisibleTo(entete));
    EXPECT_TRUE(e.m().filtre().isEmpty());
    // Entrée dans le champ ne fait rien ; Échap le ferme.
    outils->filtrer()->click();
    champ->saisie()->setText(u"rendu"_qs);
    QTest::keyClick(champ->saisie(), Qt::Key_Return);
    EXPECT_TRUE(champ->isVisibleTo(entete));
    EXPECT_EQ(e.m().filtre(), u"rendu"_qs);
    QTest::keyClick(champ->saisie(), Qt::Key_Escape);
    EXPECT_FALSE(champ->isVisibleTo(entete));
    ASSERT_TRUE(Tests::attendreQue([&] { return !e.m().rechercheEnCours(); }));
    }
}

TEST_F(EcranDesNotesTest, lEnteteDesDossiersEtLeNouveauDossier) {
    IntentionsMac intentions;
    for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
        Defauts::standard().supprimer(NotesView::cleDossiersMasques);
        Ecran e(api1.get(), intentions, aspect, 1100);
        EnteteDesDossiers* entete = e.ecran->enteteDesDossiers();
        OutilsDeLaColonne* outils = e.ecran->outils();
        ASSERT_TRUE(Tests::attendreQue([&] { return e.m().etat().valeur() != nullptr; }));
        // La recherche des dossiers : ouverte, elle filtre l'arbre ; Échap la ferme et l'efface.
        outils->rechercherUnDossier()->click();
        ASSERT_TRUE(entete->champ()->isVisibleTo(entete));
        entete->champ()->saisie()->setText(u"zzz"_qs);
        EXPECT_EQ(e.m().filtreDossiers(), u"zzz");
        QTest::keyClick(entete->champ()->saisie(), Qt::Key_Escape);
        EXPECT_FALSE(entete->champ()->isVisibleTo(entete));
        EXPECT_TRUE(e.m().filtreDossiers().isEmpty());
        // La croix du champ ferme aussi la recherche et l'efface ; rouverte, le champ est vide.
        outils->rechercherUnDossier()->click();
        entete->champ()->saisie()->setText(u"Cli"_qs);
        EXPECT_EQ(entete->champ()->boutonFermer()->accessibleName(), u"Fermer la recherche");
        entete->champ()->boutonFermer()->click();
        EXPECT_FALSE(e.m().rechercheDossiersOuverte());
        EXPECT_TRUE(e.m().filtreDossiers().isEmpty());
        outils->rechercherUnDossier()->click();
        EXPECT_TRUE(entete->champ()->texte().isEmpty());
        Rendus::ecrire(e.ecran->dossiers()->parentWidget(),
                       u"notes-recherche-dossiers-"_qs + Rendus::nomAspect(aspect));
        outils->rechercherUnDossier()->click();
        // « Nouveau dossier » : la saisie, au champ vide ; validée, le dossier est créé à la racine et choisi.
        outils->nouveauDossier()->click();
        SaisieQuorel* saisie = nullptr;
        ASSERT_TRUE(Tests::attendreQue([&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* s = w->findChild<SaisieQuorel*>(); s && s->isVisible())
                    saisie = s;
            return saisie != nullptr;
        }));
        Rendus::ecrire(saisie->window(), u"notes-nouveau-dossier-"_qs + Rendus::nomAspect(aspect));
        QLineEdit* champ = saisie->findChild<QLineEdit*>();
        ASSERT_TRUE(champ);
        EXPECT_TRUE(champ->text().isEmpty());
        champ->setText(aspect == Aspect::clair ? u"Réunions d'équipe"_qs : u"Archives"_qs);
        QTest::keyClick(champ, Qt::Key_Return);
        ASSERT_TRUE(Tests::attendreQue([&] { return e.m().dossierChoisi().has_value() && !e.m().creationEnCours(); }));
        EXPECT_FALSE(e.m().nouveauDossier());
        // Masquer la colonne : le réglage suit.
        outils->masquerLesDossiers()->click();
        EXPECT_FALSE(e.ecran->dossiers()->isVisibleTo(e.ecran));
        EXPECT_TRUE(Defauts::standard().booleen(NotesView::cleDossiersMasques, false));
    }
    Defauts::standard().supprimer(NotesView::cleDossiersMasques);
}

TEST_F(EcranDesNotesTest, leMenuDUneRangeeRenommeLaNote) {
    serveur.deposer("/notes/p1", R"({"id":"p1","title":"Partagée","type":"note","updatedAt":"2026-05-02T00:00:00",
        "partage":{"par":"Alice"}})");
    IntentionsMac intentions;
    Ecran e(api1.get(), intentions, Aspect::clair, 1100);
    ASSERT_TRUE(Tests::attendreQue([&] { return e.ecran->liste()->montre() == 2; }));
    ColonneDesNotes* liste = e.ecran->liste();
    // Le menu de la rangée, le panneau des menus du programme, lu pendant qu'il
    // est ouvert, puis une de ses entrées choisie (aucune : il se ferme).
    const auto menuDe = [&](const QString& id, const QString& choix) {
        const QRect r = liste->liste()->visualRect(liste->rangees()->index(liste->rangees()->rangDe(id)));
        QContextMenuEvent clic(QContextMenuEvent::Mouse, r.center(), liste->liste()->viewport()->mapToGlobal(r.center()));
        QApplication::sendEvent(liste->liste()->viewport(), &clic);
        return lireEtChoisir(liste->menuOuvert(), choix);
    };
    EXPECT_EQ(menuDe(u"p1"_qs, {}), QStringList{u"Ouvrir dans une fenêtre"_qs});
    EXPECT_EQ(menuDe(u"n003"_qs, u"Renommer"_qs),
              (QStringList{u"Ouvrir dans une fenêtre"_qs, u"—"_qs, u"Renommer"_qs, u"—"_qs, u"Sortir du dossier"_qs,
                           u"[Déplacer vers…]"_qs, u"Interne"_qs, u"—"_qs, u"Supprimer"_qs}));
    SaisieQuorel* saisie = nullptr;
    ASSERT_TRUE(Tests::attendreQue([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* s = w->findChild<SaisieQuorel*>(); s && s->isVisible())
                saisie = s;
        return saisie != nullptr;
    }));
    QLineEdit* champ = saisie->findChild<QLineEdit*>();
    ASSERT_TRUE(champ);
    EXPECT_EQ(champ->text(), u"Compte rendu 4");
    champ->setText(u"  Bilan  "_qs);
    QTest::keyClick(champ, Qt::Key_Return);
    ASSERT_TRUE(Tests::attendreQue([&] { return !requetesSur("/api/assistant/notes/n003").empty(); }));
    EXPECT_EQ(corpsDe(requetesSur("/api/assistant/notes/n003").front()),
              nlohmann::ordered_json::parse(R"({"title":"Bilan"})"));
    // « Sortir du dossier » : le PATCH part avec un dossier nul.
    menuDe(u"n004"_qs, u"Sortir du dossier"_qs);
    ASSERT_TRUE(Tests::attendreQue([&] { return !requetesSur("/api/assistant/notes/n004").empty(); }));
    EXPECT_EQ(corpsDe(requetesSur("/api/assistant/notes/n004").front()),
              nlohmann::ordered_json::parse(R"({"folderId":null})"));
    // Une cible sous « Déplacer vers… » : le PATCH part avec son dossier.
    menuDe(u"n005"_qs, u"Interne"_qs);
    ASSERT_TRUE(Tests::attendreQue([&] { return !requetesSur("/api/assistant/notes/n005").empty(); }));
    EXPECT_EQ(corpsDe(requetesSur("/api/assistant/notes/n005").back()),
              nlohmann::ordered_json::parse(R"({"folderId":"f2"})"));
    // « Supprimer » ouvre la confirmation de la note.
    menuDe(u"n005"_qs, u"Supprimer"_qs);
    ASSERT_TRUE(e.m().aSupprimer());
    EXPECT_EQ(e.m().aSupprimer()->id, u"n005");
}

TEST_F(EcranDesNotesTest, glisserUneNoteSurUnDossier) {
    IntentionsMac intentions;
    Ecran e(api1.get(), intentions, Aspect::clair, 1100);
    ASSERT_TRUE(Tests::attendreQue([&] { return e.ecran->liste()->montre() == 2; }));
    // La charge d'une rangée de note : du texte, "note:" et l'id, offerte en copie.
    auto* notes = e.ecran->liste()->rangees();
    std::unique_ptr<QMimeData> charge(notes->mimeData({notes->index(notes->rangDe(u"n002"_qs))}));
    ASSERT_TRUE(charge);
    EXPECT_EQ(charge->text(), u"note:n002");
    EXPECT_EQ(notes->supportedDragActions(), Qt::CopyAction);
    // L'aperçu : une carte de 36 points aux coins arrondis, bordée, le pictogramme au milieu.
    const QImage apercu = GlisseurDeDossier::apercu(Picto::document, e.ecran).toImage();
    const qreal dpr = apercu.devicePixelRatio();
    EXPECT_EQ(apercu.size() / dpr, QSize(36, 36));
    EXPECT_EQ(qAlpha(apercu.pixel(0, 0)), 0);
    EXPECT_EQ(apercu.pixelColor(QPoint(18, 3) * dpr).rgb(), Theme::couleur(&Palette::carte, e.ecran).rgb());
    bool encre = false;
    for (int x = 10; x < 26; ++x)
        for (int y = 10; y < 26; ++y)
            encre |= apercu.pixelColor(QPoint(x, y) * dpr).rgb() != Theme::couleur(&Palette::carte, e.ecran).rgb();
    EXPECT_TRUE(encre);
    // Déposée sur « Interne » : le PATCH part ; le dépôt n'est jamais un déplacement pour la source.
    auto* dossiers = e.ecran->dossiers()->rangees();
    const int interne = dossiers->rangDe(u"d-f2"_qs);
    ASSERT_GE(interne, 0);
    EXPECT_EQ(dossiers->supportedDropActions(), Qt::CopyAction);
    EXPECT_TRUE(dossiers->canDropMimeData(charge.get(), Qt::CopyAction, -1, -1, dossiers->index(interne)));
    EXPECT_FALSE(dossiers->dropMimeData(charge.get(), Qt::MoveAction, -1, -1, dossiers->index(interne)));
    ASSERT_TRUE(Tests::attendreQue([&] { return !requetesSur("/api/assistant/notes/n002").empty(); }));
    EXPECT_EQ(corpsDe(requetesSur("/api/assistant/notes/n002").front()), nlohmann::ordered_json::parse(R"({"folderId":"f2"})"));
    // Un dossier sur « Toutes les notes » : il devient une racine.
    std::unique_ptr<QMimeData> dossier(dossiers->mimeData({dossiers->index(interne)}));
    ASSERT_TRUE(dossier);
    EXPECT_EQ(dossier->text(), u"dossier:f2");
    dossiers->dropMimeData(dossier.get(), Qt::CopyAction, -1, -1, dossiers->index(0));
    ASSERT_TRUE(Tests::attendreQue([&] { return !requetesSur("/api/assistant/notes/dossiers/f2").empty(); }));
    EXPECT_EQ(corpsDe(requetesSur("/api/assistant/notes/dossiers/f2").front()),
              nlohmann::ordered_json::parse(R"({"parentId":null})"));
}

TEST_F(EcranDesNotesTest, lesRangeesDeDossiersSelonLeurGenre) {
    serveur.deposer("/arborescence", R"({"dossiers":{"f1":{"name":"Clients"},"f3":{"name":"Acme","parentId":"f1"},
        "f4":{"name":"Équipe","locked":true},"f5":{"name":"Lancement","locked":true,"genre":"projet","color":"#3366CC"}}})");
    IntentionsMac intentions;
    Ecran e(api1.get(), intentions, Aspect::clair, 1100);
    ASSERT_TRUE(Tests::attendreQue([&] { return e.ecran->liste()->montre() == 2; }));
    ColonneDesDossiers* colonne = e.ecran->dossiers();
    auto* dossiers = colonne->rangees();
    // Le menu d'une rangée, lu pendant qu'il est ouvert (son nom d'abord), puis une de ses entrées choisie.
    const auto menuDe = [&](const QString& identite, const QString& choix) {
        const QRect r = colonne->liste()->visualRect(dossiers->index(dossiers->rangDe(identite)));
        QContextMenuEvent clic(QContextMenuEvent::Mouse, r.center(), colonne->liste()->viewport()->mapToGlobal(r.center()));
        QApplication::sendEvent(colonne->liste()->viewport(), &clic);
        QStringList entrees;
        if (QWidget* menu = colonne->menuOuvert()) {
            EXPECT_EQ(colonne->menuDe(), identite);
            entrees.append(menu->accessibleName());
            entrees.append(lireEtChoisir(menu, choix));
        }
        EXPECT_TRUE(colonne->menuDe().isEmpty());
        return entrees;
    };
    // Un dossier ordinaire, un dossier partagé verrouillé (fermé), un projet verrouillé.
    struct Cas {
        QString identite;
        QString nom;
        QStringList menu;
        bool glissable;
        bool depot;
    };
    const QList<Cas> cas = {
        {u"d-f1"_qs, u"Dossier Clients"_qs,
         {u"Actions du dossier Clients"_qs, u"Nouvelle note ici"_qs, u"Sous-dossier"_qs, u"—"_qs, u"Renommer"_qs,
          u"Supprimer"_qs},
         true, true},
        {u"d-f4"_qs, u"Dossier Équipe"_qs, {}, false, false},
        {u"d-f5"_qs, u"Dossier du projet Lancement"_qs, {u"Actions du projet Lancement"_qs, u"Nouvelle note ici"_qs},
         false, true},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.identite.toStdString());
        const QModelIndex i = dossiers->index(dossiers->rangDe(c.identite));
        ASSERT_TRUE(i.isValid());
        EXPECT_EQ(i.data(Qt::AccessibleTextRole).toString(), c.nom);
        EXPECT_EQ(menuDe(c.identite, {}), c.menu);
        EXPECT_EQ(bool(dossiers->flags(i) & Qt::ItemIsDragEnabled), c.glissable);
        EXPECT_EQ(bool(dossiers->flags(i) & Qt::ItemIsDropEnabled), c.depot);
        std::unique_ptr<QMimeData> charge(dossiers->mimeData({i}));
        EXPECT_EQ(charge != nullptr, c.glissable);
    }
    const auto saisieOuverte = [] {
        SaisieQuorel* saisie = nullptr;
        Tests::attendreQue([&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* s = w->findChild<SaisieQuorel*>(); s && s->isVisible())
                    saisie = s;
            return saisie != nullptr;
        });
        return saisie;
    };
    // « Sous-dossier » ouvre le nouveau dossier sous Clients ; Échap le referme.
    menuDe(u"d-f1"_qs, u"Sous-dossier"_qs);
    EXPECT_TRUE(e.m().nouveauDossier());
    SaisieQuorel* nouveau = saisieOuverte();
    ASSERT_TRUE(nouveau);
    QTest::keyClick(nouveau->findChild<QLineEdit*>(), Qt::Key_Escape);
    ASSERT_TRUE(Tests::attendreQue([&] { return !nouveau->isVisible() && !e.m().nouveauDossier(); }));
    // « Supprimer » ouvre la confirmation du dossier.
    menuDe(u"d-f1"_qs, u"Supprimer"_qs);
    ASSERT_TRUE(e.m().aSupprimerDossier());
    EXPECT_EQ(e.m().aSupprimerDossier()->id, u"f1");
    e.m().poserASupprimerDossier(std::nullopt);
    // « Renommer » : le champ porte le nom ; le nom saisi part, sans ses blancs.
    menuDe(u"d-f1"_qs, u"Renommer"_qs);
    SaisieQuorel* saisie = saisieOuverte();
    ASSERT_TRUE(saisie);
    QLineEdit* champ = saisie->findChild<QLineEdit*>();
    ASSERT_TRUE(champ);
    EXPECT_EQ(champ->text(), u"Clients");
    champ->setText(u"  Clientèle\t"_qs);
    QTest::keyClick(champ, Qt::Key_Return);
    ASSERT_TRUE(Tests::attendreQue([&] { return !requetesSur("/api/assistant/notes/dossiers/f1").empty(); }));
    EXPECT_EQ(corpsDe(requetesSur("/api/assistant/notes/dossiers/f1").front()),
              nlohmann::ordered_json::parse(R"({"name":"Clientèle"})"));
    ASSERT_TRUE(Tests::attendreQue([&] { return !e.m().aRenommer(); }));
}

TEST_F(EcranDesNotesTest, unGlisserArreteSurUnDossierReplieLeDeplie) {
    serveur.deposer("/arborescence", R"({"dossiers":{"f1":{"name":"Clients"},"f3":{"name":"Acme","parentId":"f1"},
        "f2":{"name":"Interne"},"f4":{"name":"Équipe","locked":true}}})");
    brancherLaPage();
    IntentionsMac intentions;
    for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
        Ecran e(api1.get(), intentions, aspect, 1100);
        ASSERT_TRUE(Tests::attendreQue([&] { return e.ecran->liste()->montre() == 2; }));
        ColonneDesDossiers* colonne = e.ecran->dossiers();
        auto* dossiers = colonne->rangees();
        QWidget* vue = colonne->liste()->viewport();
        QMimeData charge;
        charge.setText(u"note:n002"_qs);
        // Le glisser entre puis bouge au-dessus de la rangée : elle est visée, le dépôt offert est une copie.
        const auto survoler = [&](const QString& identite) {
            const QPoint centre = colonne->liste()->visualRect(dossiers->index(dossiers->rangDe(identite))).center();
            QDragEnterEvent entre(centre, Qt::CopyAction | Qt::MoveAction, &charge, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(vue, &entre);
            QDragMoveEvent bouge(centre, Qt::CopyAction | Qt::MoveAction, &charge, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(vue, &bouge);
            return std::pair{bouge.isAccepted(), bouge.dropAction()};
        };
        const auto quitter = [&] {
            QDragLeaveEvent part;
            QApplication::sendEvent(vue, &part);
        };
        const auto replie = [&](const QString& identite) { return dossiers->rangee(dossiers->rangDe(identite)).replie; };
        // Un dossier fermé ne reçoit rien et n'est pas visé.
        EXPECT_FALSE(survoler(u"d-f4"_qs).first);
        EXPECT_TRUE(colonne->visee().isEmpty());
        // Quitté avant 0,7 s : rien ne s'ouvre.
        EXPECT_EQ(survoler(u"d-f1"_qs), std::pair(true, Qt::CopyAction));
        EXPECT_EQ(colonne->visee(), u"d-f1");
        avancer(ColonneDesDossiers::attenteDuDepli - 200);
        quitter();
        EXPECT_TRUE(colonne->visee().isEmpty());
        avancer(400);
        EXPECT_TRUE(replie(u"d-f1"_qs));
        // Passé sur un autre dossier puis revenu : l'attente repart de zéro.
        survoler(u"d-f1"_qs);
        avancer(ColonneDesDossiers::attenteDuDepli - 200);
        survoler(u"d-f2"_qs);
        survoler(u"d-f1"_qs);
        avancer(ColonneDesDossiers::attenteDuDepli - 200);
        EXPECT_TRUE(replie(u"d-f1"_qs));
        // Arrêté 0,7 s : il se déplie, son sous-dossier paraît ; la rangée reste visée.
        avancer(200);
        EXPECT_FALSE(replie(u"d-f1"_qs));
        EXPECT_GE(dossiers->rangDe(u"d-f3"_qs), 0);
        EXPECT_EQ(colonne->visee(), u"d-f1");
        QApplication::processEvents();
        Rendus::ecrire(&e.feuille, u"notes-depot-sur-dossier-"_qs + Rendus::nomAspect(aspect));
        // Un dossier déjà ouvert ne se replie jamais ainsi.
        quitter();
        survoler(u"d-f1"_qs);
        avancer(ColonneDesDossiers::attenteDuDepli * 2);
        EXPECT_FALSE(replie(u"d-f1"_qs));
        // Une source qui n'offre que le déplacement est refusée : rien ne part.
        const QPoint centre = colonne->liste()->visualRect(dossiers->index(dossiers->rangDe(u"d-f2"_qs))).center();
        QDropEvent seul(centre, Qt::MoveAction, &charge, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(vue, &seul);
        EXPECT_FALSE(seul.isAccepted());
        // Le dépôt, proposé en déplacement, est accepté en copie ; la visée s'efface.
        survoler(u"d-f2"_qs);
        QDropEvent depot(centre, Qt::CopyAction | Qt::MoveAction, &charge, Qt::LeftButton, Qt::NoModifier);
        depot.setDropAction(Qt::MoveAction);
        QApplication::sendEvent(vue, &depot);
        EXPECT_TRUE(depot.isAccepted());
        EXPECT_EQ(depot.dropAction(), Qt::CopyAction);
        EXPECT_TRUE(colonne->visee().isEmpty());
        ASSERT_TRUE(Tests::attendreQue([&] { return !requetesSur("/api/assistant/notes/n002").empty(); }));
        EXPECT_EQ(requetesSur("/api/assistant/notes/n002").size(), 1u);
        serveur.oublierRequetes();
    }
}

TEST_F(EcranDesNotesTest, laCommandeSupprimerDuMenuEditionSuitLeClavierDeLaListe) {
    IntentionsMac intentions;
    Ecran e(api1.get(), intentions, Aspect::clair, 1100);
    ASSERT_TRUE(Tests::attendreQue([&] { return e.ecran->liste()->montre() == 2; }));
    Session session;
    auto* barre = new QMenuBar(&e.feuille);
    CommandesQuorel commandes(barre, intentions, MisesAJour::partagee(), session, [] {});
    QApplication::setActiveWindow(&e.feuille);
    ASSERT_TRUE(Tests::attendreQue([&] { return QApplication::activeWindow() == &e.feuille; }));
    QAction* supprimer = commandes.commande(u"Supprimer"_qs);
    ASSERT_TRUE(supprimer);
    // Sans liste au clavier, la commande est éteinte et Suppr reste aux champs.
    EXPECT_FALSE(supprimer->isEnabled());
    EXPECT_TRUE(supprimer->shortcut().isEmpty());
    QListView* liste = e.ecran->liste()->liste();
    liste->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(Tests::attendreQue([&] { return supprimer->isEnabled(); }));
    EXPECT_EQ(supprimer->shortcut(), QKeySequence(QKeySequence::Delete));
    // Choisie, elle demande la suppression de la note retenue.
    e.m().demander(u"n003"_qs);
    supprimer->trigger();
    ASSERT_TRUE(e.m().aSupprimer());
    EXPECT_EQ(e.m().aSupprimer()->id, u"n003");
    e.m().poserASupprimer(std::nullopt);
    // Le clavier parti dans le champ du filtre : la commande s'éteint et lâche sa touche.
    e.m().ouvrirLaRecherche();
    QLineEdit* champ = e.ecran->enteteDeListe()->findChild<QLineEdit*>();
    ASSERT_TRUE(champ);
    champ->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(Tests::attendreQue([&] { return !supprimer->isEnabled(); }));
    EXPECT_TRUE(supprimer->shortcut().isEmpty());
}

TEST_F(EcranDesNotesTest, laColonneLaisseLaMietteNoteQuandElleMontreUneNote) {
    Plateforme::ClientDeRapportsEnMemoire rapports;
    Plateforme::ClientDeRapports::installer(&rapports);
    brancherLaPage();
    IntentionsMac intentions;
    {
        Ecran e(api1.get(), intentions, Aspect::clair, 1100);
        ASSERT_TRUE(Tests::attendreQue([&] { return e.ecran->liste()->montre() == 2; }));
        const auto notes = [&] {
            int n = 0;
            for (const auto& m : rapports.miettes)
                n += m.donnees && m.donnees->value(u"to"_qs).toString() == u"note";
            return n;
        };
        EXPECT_EQ(notes(), 0);
        Tests::attendre(e.m().ouvrir(u"n001"_qs));
        EXPECT_EQ(notes(), 1);
        // Un passage à une autre note garde la page à l'écran : pas de nouvelle miette.
        Tests::attendre(e.m().ouvrir(u"n002"_qs));
        EXPECT_EQ(notes(), 1);
        // Fermée puis rouverte : la page revient à l'écran.
        e.m().fermerLaNote();
        Tests::attendre(e.m().ouvrir(u"n003"_qs));
        EXPECT_EQ(notes(), 2);
    }
    Plateforme::ClientDeRapports::installer(nullptr);
}

namespace {

// Le bord droit d'une vue, en coordonnées de sa fenêtre.
double bordDroit(const QWidget* w) {
    return w->mapTo(w->window(), QPointF(w->width(), 0)).x();
}
double bordGauche(const QWidget* w) {
    return w->mapTo(w->window(), QPointF(0, 0)).x();
}

}  // namespace

TEST_F(EcranDesNotesTest, lesOutilsDesColonnesDansLaVraieBarre) {
    brancherLaPage();
    IntentionsMac intentions;
    for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
        Defauts::standard().supprimer(NotesView::cleLargeur);
        Defauts::standard().supprimer(NotesView::cleDossiersMasques);
        Ecran e(api1.get(), intentions, aspect, 1200, true);
        OutilsDeLaColonne* outils = e.ecran->outils();
        ASSERT_TRUE(Tests::attendreQue([&] { return e.ecran->liste()->montre() == 2; }));
        const auto mesure = [&] {
            return e.m().bordDuFilet() && e.m().bordDesDossiers() && e.m().origineDeLaBande() &&
                   outils->partieDesDossiers()->isVisible();
        };
        ASSERT_TRUE(Tests::attendreQue(mesure));
        QApplication::processEvents();
        // Prêtés à la barre : dans la boîte de sa colonne, montrés.
        ASSERT_TRUE(e.barre->fil());
        EXPECT_EQ(outils->parentWidget(), e.barre->fil()->colonne());
        EXPECT_TRUE(outils->isVisible());
        EXPECT_EQ(outils->titre()->text(), u"Toutes les notes");
        // La partie des dossiers finit huit points avant leur filet ; la liste commence huit après,
        // et finit huit points avant la poignée (à un point près).
        const auto aligne = [&] {
            const double filet = *e.m().bordDesDossiers();
            const double poignee = *e.m().bordDuFilet();
            EXPECT_NEAR(bordDroit(outils->partieDesDossiers()), filet - 8, 1);
            EXPECT_NEAR(bordGauche(outils->partieDeLaListe()), filet + 8, 1);
            EXPECT_NEAR(bordDroit(outils->partieDeLaListe()), poignee - 8, 1);
            // Les boutons des dossiers sont calés à droite de leur boîte, le titre tient.
            EXPECT_EQ(outils->boutonsDesDossiers()->geometry().right() + 1, outils->partieDesDossiers()->width());
            EXPECT_TRUE(outils->titreDesDossiers()->isVisible());
        };
        aligne();
        Rendus::ecrire(&e.feuille, u"notes-outils-barre-"_qs + Rendus::nomAspect(aspect));
        // La poignée tirée : la boîte suit, sans que la barre ne se refasse.
        QPointer<FilDeContexte> fil = e.barre->fil();
        const double avant = *e.m().bordDuFilet();
        glisser(e.ecran->poignee(), {40, 120});
        ASSERT_TRUE(Tests::attendreQue([&] { return *e.m().bordDuFilet() > avant + 100; }));
        QApplication::processEvents();
        ASSERT_TRUE(fil);
        EXPECT_EQ(e.barre->fil(), fil.data());
        aligne();
        // L'en-tête refait (une note ouverte, puis fermée) : les outils reviennent chaque fois et marchent.
        const auto pretesALaBarre = [&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return e.barre->fil() && outils->parentWidget() == e.barre->fil()->colonne() && outils->isVisible() &&
                   e.barre->fil()->colonne()->width() > 0;
        };
        Tests::attendre(e.m().ouvrir(u"n001"_qs));
        ASSERT_TRUE(e.page());
        e.page()->derniers().noteMontree(u"n001"_qs);
        ASSERT_TRUE(Tests::attendreQue(pretesALaBarre));
        EXPECT_FALSE(fil) << "la barre ne s'est pas refaite";
        EXPECT_EQ(e.barre->elements()->fil.size(), 1);
        e.m().fermerLaNote();
        ASSERT_TRUE(Tests::attendreQue([&] { return pretesALaBarre() && e.barre->elements()->fil.isEmpty(); }));
        aligne();
        // Ouvert, le filtre est marqué : un disque de lavis sous la loupe ; fermé, rien dessous.
        const auto fondDuFiltre = [&] { return outils->filtrer()->grab().toImage().pixelColor(4, 14); };
        const QColor lavis = Theme::couleur(&Palette::lavis, outils->filtrer());
        EXPECT_NE(fondDuFiltre(), lavis);
        outils->filtrer()->click();
        EXPECT_TRUE(e.m().rechercheOuverte());
        EXPECT_TRUE(outils->filtrer()->isChecked());
        EXPECT_EQ(fondDuFiltre().rgb(), lavis.rgb());
        ASSERT_TRUE(e.ecran->enteteDeListe()->champ()->isVisible());
        Rendus::ecrire(&e.feuille, u"notes-outils-filtre-"_qs + Rendus::nomAspect(aspect));
        outils->filtrer()->click();
        EXPECT_FALSE(e.m().rechercheOuverte());
        // Les dossiers masqués : la partie des dossiers part, la liste commence au bord de la bande.
        outils->masquerLesDossiers()->click();
        QApplication::processEvents();
        EXPECT_FALSE(outils->partieDesDossiers()->isVisible());
        EXPECT_EQ(outils->partieDeLaListe()->x(), 0);
        EXPECT_TRUE(outils->afficherLesDossiers()->isVisible());
        Rendus::ecrire(&e.feuille, u"notes-outils-dossiers-masques-"_qs + Rendus::nomAspect(aspect));
        outils->afficherLesDossiers()->click();
        ASSERT_TRUE(Tests::attendreQue([&] { return outils->partieDesDossiers()->isVisible(); }));
    }
    Defauts::standard().supprimer(NotesView::cleLargeur);
    Defauts::standard().supprimer(NotesView::cleDossiersMasques);
}

// Une note ouverte, de la plus petite largeur de la fenêtre à une grande : la
// boîte des outils de la liste garde sa largeur (8 points avant la poignée),
// la miette et le titre renommable commencent après elle, les actions de la
// page passent sous le fil quand elles n'y tiennent plus ; rien de la barre
// ne couvre rien, et la colonne de la note ne couvre pas la liste.
// Sans note ouverte, le fil ne tient que sa miette : les outils prêtés à sa
// colonne, plus hauts qu'elle, se montrent entiers (le fil, posé à la hauteur
// de ses miettes, les coupait à mi-hauteur).
TEST_F(EcranDesNotesTest, lesOutilsPretesAuFilSeMontrentEntiers) {
    brancherLaPage();
    IntentionsMac intentions;
    Defauts::standard().supprimer(NotesView::cleLargeur);
    for (const int largeur : {529, 1200}) {
        SCOPED_TRACE(largeur);
        Ecran e(api1.get(), intentions, Aspect::clair, largeur, true);
        e.feuille.setMinimumSize(320, 200);
        e.feuille.resize(largeur, 560);
        ASSERT_TRUE(Tests::attendreQue([&] { return e.m().etat().valeur() != nullptr; }));
        OutilsDeLaColonne* outils = e.ecran->outils();
        ASSERT_TRUE(Tests::attendreQue([&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QApplication::processEvents();
            FilDeContexte* fil = e.barre->fil();
            return fil && outils->parentWidget() == fil->colonne() && outils->isVisible();
        }));
        const auto rect = [&](const QWidget* w) { return QRect(w->mapTo(&e.feuille, QPoint(0, 0)), w->size()); };
        // Ce que ses ancêtres laissent voir de lui.
        const auto montre = [&](const QWidget* w) {
            QRect r = rect(w);
            for (const QWidget* a = w->parentWidget(); a && a != &e.feuille; a = a->parentWidget())
                r &= rect(a);
            return r;
        };
        for (const QWidget* w :
             std::initializer_list<const QWidget*>{outils->filtrer(), outils->nouvelleNote(), outils->actualiser()})
            EXPECT_TRUE(montre(w) == rect(w)) << w->accessibleName().toStdString() << " : " << montre(w).height()
                                              << " points montrés sur " << rect(w).height();
        if (largeur == 529)
            Rendus::ecrire(&e.feuille, u"notes-barre-sans-note-clair"_qs);
    }
}

TEST_F(EcranDesNotesTest, aToutesLesLargeursRienDeLaBarreNeCouvreLesOutilsDeLaListe) {
    brancherLaPage();
    IntentionsMac intentions;
    Defauts::standard().supprimer(NotesView::cleLargeur);
    struct Cas {
        int largeur;
        bool deuxLignes;
        bool liste;  // la liste tient à côté de la note ; sinon la note prend la rangée
    };
    for (const Cas c : {Cas{420, true, false}, Cas{460, true, false}, Cas{700, true, true}, Cas{1200, false, true}}) {
        SCOPED_TRACE(c.largeur);
        Ecran e(api1.get(), intentions, Aspect::clair, c.largeur, true);
        // Comme la fenêtre principale : sa largeur minimale est la sienne, pas celle de son contenu.
        e.feuille.setMinimumSize(320, 200);
        e.feuille.resize(c.largeur, 560);
        ASSERT_TRUE(Tests::attendreQue([&] { return e.m().etat().valeur() != nullptr; }));
        Tests::attendre(e.m().ouvrir(u"n001"_qs));
        ASSERT_TRUE(e.page());
        e.page()->derniers().noteMontree(u"n001"_qs);
        OutilsDeLaColonne* outils = e.ecran->outils();
        const auto pose = [&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            horloge.avancer(SondeDeFenetre::relectureMs);
            QApplication::processEvents();
            FilDeContexte* fil = e.barre->fil();
            if (!fil || !fil->titre()->bouton() || !e.page()->actionsDeBarre()->isVisible())
                return false;
            if (!c.liste)
                return !outils->isVisibleTo(&e.feuille);
            return fil->origine() && e.m().bordDuFilet() && outils->parentWidget() == fil->colonne() &&
                   fil->colonne()->width() ==
                       int(std::round(FilDeContexte::largeurDeColonne(e.m().bordDuFilet(), fil->origine())));
        };
        ASSERT_TRUE(Tests::attendreQue(pose));
        FilDeContexte* fil = e.barre->fil();
        ASSERT_EQ(e.feuille.width(), c.largeur);
        if (c.liste) {
            EXPECT_EQ(fil->colonne()->width(), int(std::round(*e.m().bordDuFilet() - *fil->origine() - 8)));
        }
        EXPECT_EQ(e.barre->height(), c.deuxLignes ? BarreDeFenetre::hauteur + BarreDeFenetre::hauteurDeLaSeconde
                                                  : BarreDeFenetre::hauteur);
        struct Piece {
            QString nom;
            const QWidget* w;
        };
        QList<Piece> pieces{{u"miette Notes"_qs, fil->miettes().value(0)}, {u"titre"_qs, fil->titre()->bouton()}};
        if (c.liste)
            pieces += QList<Piece>{{u"Filtrer les notes"_qs, outils->filtrer()},
                                   {u"Nouvelle note"_qs, outils->nouvelleNote()},
                                   {u"Actualiser la liste"_qs, outils->actualiser()}};
        for (const QPushButton* b : e.page()->actionsDeBarre()->findChildren<QPushButton*>())
            pieces.append({b->accessibleName(), b});
        const auto rect = [&](const QWidget* w) { return QRect(w->mapTo(&e.feuille, QPoint(0, 0)), w->size()); };
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            ASSERT_TRUE(pieces[i].w) << pieces[i].nom.toStdString();
            EXPECT_TRUE(pieces[i].w->isVisible()) << pieces[i].nom.toStdString();
            for (qsizetype j = i + 1; j < pieces.size(); ++j)
                EXPECT_FALSE(rect(pieces[i].w).intersects(rect(pieces[j].w)))
                    << pieces[i].nom.toStdString() << " couvre " << pieces[j].nom.toStdString();
        }
        if (c.liste) {
            // La liste garde sa largeur ; la note commence après elle.
            EXPECT_EQ(e.ecran->liste()->width(), 288);
            EXPECT_GE(rect(e.ecran->note()).left(), rect(e.ecran->liste()).right());
        } else {
            EXPECT_FALSE(e.ecran->liste()->isVisibleTo(e.ecran));
            EXPECT_EQ(rect(e.ecran->note()), QRect(rect(e.ecran).topLeft(), QSize(c.largeur, e.ecran->height())));
        }
        if (c.largeur == 420)
            Rendus::ecrire(&e.feuille, u"notes-barre-etroite-clair"_qs);
    }
}

TEST_F(EcranDesNotesTest, leTitreDesDossiersPartLePremierQuandLaBoiteSeSerre) {
    NotesView modele(api1.get());
    Rendus::Feuille feuille(Aspect::clair);
    auto* outils = new OutilsDeLaColonne(&modele, &feuille);
    outils->setGeometry(0, 0, 700, 52);
    feuille.resize(700, 52);
    feuille.show();
    QApplication::processEvents();
    const double titre = outils->titreDesDossiers()->sizeHint().width();
    EXPECT_EQ(OutilsDeLaColonne::largeurAvecTitre(titre), titre + 100);
    struct Cas {
        const char* nom;
        double largeur;
        bool avecTitre;
    };
    // La boîte fait `largeur` : bord du filet à origine + 8 + largeur.
    const QList<Cas> cas{
        {"le titre tient tout juste", titre + 100, true},
        {"un point de moins : sans le titre", titre + 99, false},
        {"les boutons seuls tiennent", OutilsDeLaColonne::largeurSansTitre, false},
        {"même eux débordent : coupés à gauche", 60, false},
        {"filet à huit points de l'origine : vide mais là", 0, false},
    };
    double origine = 100;
    for (const Cas& c : cas) {
        // Une origine nouvelle à chaque cas : chaque mesure passe le demi-point.
        origine += 10;
        modele.mesurerLaBande(QRectF(origine, 0, 700, 32));
        modele.mesurerLeFiletDesDossiers(QRectF(origine + 8 + c.largeur - 0.5, 0, 1, 400));
        QApplication::processEvents();
        ASSERT_EQ(modele.largeurDeLEnteteDesDossiers(), c.largeur) << c.nom;
        EXPECT_TRUE(outils->partieDesDossiers()->isVisible()) << c.nom;
        EXPECT_EQ(outils->partieDesDossiers()->width(), int(std::round(c.largeur))) << c.nom;
        EXPECT_EQ(outils->titreDesDossiers()->isVisible(), c.avecTitre) << c.nom;
        // Les boutons finissent au bord droit de la boîte, même quand ils débordent à gauche.
        EXPECT_EQ(outils->boutonsDesDossiers()->geometry().right() + 1, outils->partieDesDossiers()->width()) << c.nom;
        // La liste suit, seize points après.
        EXPECT_EQ(outils->partieDeLaListe()->x(), outils->partieDesDossiers()->width() + 16) << c.nom;
    }
    // Les dossiers masqués : plus de partie des dossiers.
    modele.poserDossiersMasques(true);
    EXPECT_FALSE(outils->partieDesDossiers()->isVisible());
    EXPECT_EQ(outils->partieDeLaListe()->x(), 0);
    Defauts::standard().supprimer(NotesView::cleDossiersMasques);
}
