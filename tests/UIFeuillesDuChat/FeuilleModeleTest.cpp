// La feuille « Choisir un modèle » dans une vraie fenêtre, sur le catalogue de
// la doublure : le modèle par défaut épinglé, les deux mises en page de la
// liste, la recherche et les filtres qui ne changent pas le modèle en attente,
// le clavier (Tab, Espace, Entrée confirme, Échap annule) et ce qu'en lit
// l'accessibilité ; puis les feuilles du composeur ouvertes depuis l'écran
// d'une discussion, qui écrivent les réglages du fil. Rendus clairs et sombres.

#include "Core/Conversations/EcranDeDiscussion.h"
#include "Core/FilDeDiscussion/FilDeDiscussion.h"
#include "UI/ChatView/ChatView.h"
#include "UI/Cadres/PileDeNavigation.h"
#include "UI/Comptes/ConnecteursView.h"
#include "UI/Composants/BoutonFeuille.h"
#include "UI/Composants/CadreDeFeuille.h"
#include "UI/Composants/Champs.h"
#include "UI/Composants/CurseurDeNiveau.h"
#include "UI/Composants/Lignes.h"
#include "UI/Composants/Texte.h"
#include "UI/Composeur/BarreDOutils.h"
#include "UI/Composeur/ComposeurDeDiscussion.h"
#include "UI/Composeur/MenuDuPlus.h"
#include "UI/FeuillesDuChat/FeuilleModele.h"
#include "UI/FeuillesDuChat/FeuillesDeRessources.h"
#include "UI/FeuillesDuChat/ListeDesModeles.h"
#include "UI/FeuillesDuChat/PuceDeFiltre.h"
#include "UI/Synthese/LigneModele.h"
#include "tests/Session/BancSession.h"
#include "tests/UI/Rendus.h"

#include <QtCore/QPointer>
#include <QtGui/QAccessible>
#include <QtGui/QPainter>
#include <QtGui/QScreen>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

namespace {

QStringList noms(const QList<LigneModele*>& lignes) {
    QStringList n;
    for (auto* l : lignes)
        n << l->modele().name;
    return n;
}

template <typename T>
T* montree() {
    for (auto* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            for (auto* f : w->findChildren<T*>())
                if (f->isVisible())
                    return f;
    return nullptr;
}

class FeuillesDuComposeurTest : public BancSession {
public:
    void SetUp() override {
        BancSession::SetUp();
        if (avecCatalogue)
            serveur.deposer("/demo", std::string(R"({"demarrage":)") + ServeurLocal::catalogue() + "}");
        connecter();
        ASSERT_TRUE(Tests::attendreQue([&] { return session->boot().has_value(); }));
    }
    void TearDown() override {
        for (auto* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                w->close();
        laisserTourner(50);
        BancSession::TearDown();
    }
    PuceDeFiltre* puce(FeuilleModele* f, const QString& titre) {
        for (auto* p : f->findChildren<PuceDeFiltre*>())
            if (p->text() == titre)
                return p;
        return nullptr;
    }
    bool avecCatalogue = true;
};

class FeuillesDuComposeurSansNiveaux : public FeuillesDuComposeurTest {
public:
    void SetUp() override {
        avecCatalogue = false;
        FeuillesDuComposeurTest::SetUp();
    }
};

}  // namespace

TEST_F(FeuillesDuComposeurTest, leChoixSApplique) {
    Liaison<std::optional<QString>> modele;
    Liaison<qint64> niveau(3);
    auto* f = new FeuilleModele(*session, modele, niveau);
    f->presenter(nullptr);
    ASSERT_TRUE(Tests::attendreQue([&] { return f->isVisible() && f->lignes().size() == 6; }));
    EXPECT_EQ(f->entete()->titre()->text(), u"Choisir un modèle"_qs);
    // Sans modèle donné, le défaut servi est épinglé et nommé.
    auto* confirmer = f->pied()->boutonConfirmer();
    EXPECT_EQ(confirmer->text(), u"Utiliser Rapide"_qs);
    EXPECT_TRUE(confirmer->isEnabled());
    EXPECT_EQ(f->pied()->indication()->text(), u"S'applique aux prochains messages."_qs);
    ASSERT_TRUE(f->curseur());
    EXPECT_TRUE(f->curseur()->isVisibleTo(f));
    EXPECT_EQ(f->curseur()->retenu(), 3);
    EXPECT_TRUE(f->lignes()[0]->retenu());
    EXPECT_TRUE(f->detailDuCache()->text().startsWith(u"Cache d'entrée · le contexte déjà vu est facturé 10 % (0,02"_qs))
        << f->detailDuCache()->text().toStdString();
    EXPECT_TRUE(f->description()->isVisibleTo(f));
    // La description remplit sa carte, qui prend la hauteur de ses lignes.
    ASSERT_TRUE(Tests::attendreQue([&] { return f->description()->width() > 0; }));
    EXPECT_GE(f->description()->width(), f->liste()->width() - 2 * 14 - 2) << f->description()->width();
    EXPECT_GE(f->description()->height(), f->description()->heightForWidth(f->description()->width()));

    // Le rang et l'état choisi d'une rangée, lus par l'accessibilité.
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(f->lignes()[1]);
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->text(QAccessible::Name).startsWith(u"Claire Pro, Raisonnement, Lit les images, Hébergé aux États-Unis, entrée "_qs))
        << a->text(QAccessible::Name).toStdString();
    EXPECT_FALSE(a->state().selected);
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(f->lignes()[0])->state().selected);

    // La recherche (rognée, sans égard à la casse) et les filtres ne changent pas le modèle en attente.
    QList<QPointer<LigneModele>> avant;
    for (auto* l : f->lignes())
        avant << l;
    QLineEdit* saisie = f->findChild<ChampRecherche*>()->saisie();
    saisie->setText(u"  CLAIRE "_qs);
    EXPECT_EQ(noms(f->lignes()), QStringList{u"Claire Pro"_qs});
    EXPECT_FALSE(f->lignes()[0]->retenu());
    EXPECT_EQ(confirmer->text(), u"Utiliser Rapide"_qs);
    EXPECT_TRUE(f->detailDuCache()->isVisibleTo(f));
    saisie->setText(u"claire-pro"_qs);  // l'identifiant n'est jamais cherché
    EXPECT_TRUE(f->lignes().isEmpty());
    EXPECT_TRUE(f->listeVide()->isVisibleTo(f));
    EXPECT_FALSE(f->enteteDesColonnes()->isVisibleTo(f));
    saisie->clear();
    for (const char* p : {"Raisonnement", "Lit les images", "Avec cache"})
        puce(f, QString::fromUtf8(p))->click();
    EXPECT_EQ(noms(f->lignes()), QStringList{u"Claire Pro"_qs});
    for (const char* p : {"Raisonnement", "Lit les images", "Avec cache"})
        puce(f, QString::fromUtf8(p))->click();
    ASSERT_EQ(f->lignes().size(), 6);
    // Filtrer ne refait aucune rangée ; revenues, elles se suivent dans l'ordre
    // servi, un filet entre deux, et la retenue l'est encore.
    for (qsizetype i = 0; i < avant.size(); ++i)
        EXPECT_EQ(f->lignes()[i], avant[i].data()) << i;
    EXPECT_TRUE(f->lignes()[0]->retenu());
    ASSERT_TRUE(Tests::attendreQue([&] {
        for (qsizetype i = 1; i < f->lignes().size(); ++i)
            if (f->rangees()->placeDe(f->lignes()[i]).y() != f->rangees()->placeDe(f->lignes()[i - 1]).bottom() + 2)
                return false;
        return f->rangees()->placeDe(f->lignes()[5]).height() > 0 &&
               f->rangees()->placeDe(f->lignes()[5]).bottom() < f->rangees()->height();
    }));

    // Tab mène de la recherche aux puces puis aux rangées, Espace choisit : rien
    // n'est écrit avant la confirmation.
    QWidget* sa = f->window();
    saisie->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(sa->focusWidget(), saisie);
    QStringList parcours;
    for (int i = 0; i < 5 && sa->focusWidget() != f->rangees(); ++i) {
        QTest::keyClick(sa->focusWidget(), Qt::Key_Tab);
        if (auto* p = qobject_cast<PuceDeFiltre*>(sa->focusWidget()))
            parcours << p->text();
    }
    EXPECT_EQ(parcours, (QStringList{u"Raisonnement"_qs, u"Lit les images"_qs, u"Avec cache"_qs}));
    ASSERT_EQ(sa->focusWidget(), f->rangees()) << sa->focusWidget()->metaObject()->className() << " "
                                               << sa->focusWidget()->objectName().toStdString();
    EXPECT_EQ(f->rangees()->courante(), f->lignes()[0]);
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(f->lignes()[0])->state().focused);
    QTest::keyClick(f->rangees(), Qt::Key_Tab);
    LigneModele* claire = f->lignes()[1];
    ASSERT_EQ(sa->focusWidget(), f->rangees());
    ASSERT_EQ(f->rangees()->courante(), claire);
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(f->lignes()[0])->state().focused);
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(claire)->state().focused);
    QTest::keyClick(f->rangees(), Qt::Key_Space);
    EXPECT_EQ(confirmer->text(), u"Utiliser Claire Pro"_qs);
    EXPECT_TRUE(claire->retenu());
    EXPECT_EQ(claire->hebergement()->text(), u"Vos messages quittent l'Union européenne pour ce modèle."_qs);
    EXPECT_FALSE(modele.valeur());
    f->curseur()->choisir(0);
    EXPECT_EQ(niveau.valeur(), 3);

    for (Aspect asp : {Aspect::clair, Aspect::sombre}) {
        Theme::imposerAspect(f->window(), asp);
        laisserTourner(50);
        Rendus::saisir(f->window(), u"feuille-modele-600-"_qs + Rendus::nomAspect(asp) + u".png"_qs);
    }
    Theme::imposerAspect(f->window(), Aspect::clair);

    // Entrée confirme : le modèle et le niveau passent à l'hôte, la feuille se ferme.
    QTest::keyClick(f->window(), Qt::Key_Return);
    EXPECT_EQ(modele.valeur(), std::optional<QString>(u"claire-pro"_qs));
    EXPECT_EQ(niveau.valeur(), 1);
    ASSERT_TRUE(Tests::attendreQue([&] { return !f->window()->isVisible(); }));

    // Échap annule : les liaisons restent.
    auto* g = new FeuilleModele(*session, modele, niveau);
    g->presenter(nullptr);
    ASSERT_TRUE(Tests::attendreQue([&] { return g->isVisible() && g->lignes().size() == 6; }));
    EXPECT_EQ(g->pied()->boutonConfirmer()->text(), u"Utiliser Claire Pro"_qs);
    g->lignes()[3]->click();
    QTest::keyClick(g->window(), Qt::Key_Escape);
    ASSERT_TRUE(Tests::attendreQue([&] { return !g->window()->isVisible(); }));
    EXPECT_EQ(modele.valeur(), std::optional<QString>(u"claire-pro"_qs));
    EXPECT_EQ(niveau.valeur(), 1);
}

// Les rangées en colonnes avec l'en-tête dans une liste large, le résumé sans en-tête dessous.
TEST_F(FeuillesDuComposeurTest, lesDeuxMisesEnPage) {
    Liaison<std::optional<QString>> modele(u"vision-mini"_qs);
    Liaison<qint64> niveau(2);
    for (const int largeur : {600, 440}) {
        for (Aspect asp : {Aspect::clair, Aspect::sombre}) {
            Rendus::Feuille fenetre(asp);
            fenetre.setAttribute(Qt::WA_DontShowOnScreen, false);
            auto* l = new QVBoxLayout(&fenetre);
            l->setContentsMargins(0, 0, 0, 0);
            auto* f = new FeuilleModele(*session, modele, niveau, &fenetre);
            l->addWidget(f);
            fenetre.resize(largeur, 1100);
            fenetre.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&fenetre));
            ASSERT_TRUE(Tests::attendreQue([&] { return f->liste()->width() > 0 && f->lignes().size() == 6; }));
            const bool colonnes = f->liste()->width() >= 460;
            EXPECT_EQ(colonnes, largeur == 600) << f->liste()->width();
            ASSERT_TRUE(Tests::attendreQue([&] { return f->lignes()[0]->colonnes() == colonnes; }));
            EXPECT_EQ(f->enteteDesColonnes()->isVisibleTo(f), colonnes);
            EXPECT_EQ(f->barre()->surUneLigne(), f->barre()->width() >= f->barre()->largeurSurUneLigne());
            // Sur une ligne ou deux, les trois puces se voient dans la barre.
            for (auto* p : f->findChildren<PuceDeFiltre*>()) {
                EXPECT_TRUE(p->isVisible()) << p->text().toStdString();
                const QRect place(p->mapTo(f->barre(), QPoint(0, 0)), p->size());
                EXPECT_TRUE(f->barre()->rect().contains(place)) << p->text().toStdString() << " " << largeur;
            }
            // Le modèle donné est épinglé ; un cache à 0 se lit 0 %, jamais « aucun ».
            EXPECT_EQ(f->pied()->boutonConfirmer()->text(), u"Utiliser Vision Mini"_qs);
            EXPECT_TRUE(f->detailDuCache()->text().contains(u"facturé 0"_qs)) << f->detailDuCache()->text().toStdString();
            EXPECT_FALSE(f->description()->isVisibleTo(f));
            laisserTourner(50);
            Rendus::saisir(&fenetre, u"feuille-modele-"_qs + QString::number(largeur) + u"-fenetre-"_qs +
                                         Rendus::nomAspect(asp) + u".png"_qs);
        }
    }
}

// La liste que la recherche raccourcit rend sa place au corps de la feuille,
// qui ôte sa barre ; revenue, elle la remet. La liste et le corps sont posés
// dès la frappe, avant la moindre peinture, sans rien de la hauteur d'avant.
TEST_F(FeuillesDuComposeurTest, leCorpsSuitLaListeFiltree) {
    Liaison<std::optional<QString>> modele;
    Liaison<qint64> niveau(3);
    FeuilleModele f(*session, modele, niveau);
    f.resize(600, 760);
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    ASSERT_TRUE(Tests::attendreQue([&] { return f.lignes().size() == 6; }));
    QScrollArea* defilement = f.corps()->defilement();
    QWidget* contenu = defilement->widget();
    QLineEdit* saisie = f.findChild<ChampRecherche*>()->saisie();
    const int largeur = defilement->viewport()->width();
    const struct {
        const char* recherche;
        qsizetype lignes;
        bool barre;
    } cas[] = {{"", 6, true}, {"claire", 1, false}, {"", 6, true}, {"claire pro", 1, false}, {"", 6, true}};
    for (const auto& c : cas) {
        saisie->setText(QString::fromUtf8(c.recherche));
        ASSERT_EQ(f.lignes().size(), c.lignes) << c.recherche;
        EXPECT_EQ(f.corps()->fil()->isVisible(), c.barre) << c.recherche;
        EXPECT_EQ(defilement->viewport()->width(), largeur) << c.recherche;
        EXPECT_EQ(contenu->width(), defilement->viewport()->width()) << c.recherche;
        EXPECT_EQ(contenu->height(),
                  std::max(defilement->viewport()->height(), contenu->heightForWidth(defilement->viewport()->width())))
            << c.recherche;
    }
}

// Une frappe qui raccourcit la liste ne repeint pas ce qui reste en place
// au-dessus ; et après chaque frappe, l'écran montre ce qu'une peinture entière donne.
TEST_F(FeuillesDuComposeurTest, uneFrappeNeRepeintQueCeQuiBouge) {
    struct Peintures final : QObject {
        QSet<QObject*> peints;
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() == QEvent::Paint)
                peints << o;
            return false;
        }
    } peintures;
    Liaison<std::optional<QString>> modele;
    Liaison<qint64> niveau(3);
    FeuilleModele f(*session, modele, niveau);
    f.resize(600, 760);
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    ASSERT_TRUE(Tests::attendreQue([&] { return f.lignes().size() == 6; }));
    QLineEdit* saisie = f.findChild<ChampRecherche*>()->saisie();
    auto* liste = f.findChild<ListeDesModeles*>();
    QList<QWidget*> enPlace;
    for (auto* p : f.findChildren<PuceDeFiltre*>())
        enPlace << p;
    enPlace << f.findChild<CurseurDeNiveau*>();
    for (QWidget* w : std::as_const(enPlace))
        ASSERT_NE(w, nullptr);
    for (QWidget* w : f.findChildren<QWidget*>())
        w->installEventFilter(&peintures);
    // L'écran, hors du champ où le curseur clignote.
    const QRect champ(saisie->mapTo(&f, QPoint()), saisie->size());
    const auto sansLeChamp = [&](QImage i) {
        i = i.convertToFormat(QImage::Format_RGB32);
        QPainter p(&i);
        p.fillRect(QRectF(champ.topLeft() * i.devicePixelRatio(), champ.size() * i.devicePixelRatio()), Qt::black);
        return i;
    };
    const struct {
        const char* recherche;
        bool raccourcit;
    } cas[] = {{"claire", true}, {"", false}, {"claire pro", true}, {"", false}};
    for (const auto& [recherche, raccourcit] : cas) {
        SCOPED_TRACE(recherche);
        QApplication::processEvents();
        peintures.peints.clear();
        saisie->setText(QString::fromUtf8(recherche));
        ASSERT_TRUE(Tests::attendreQue([&] { return peintures.peints.contains(liste); }));
        if (raccourcit) {
            for (QWidget* w : std::as_const(enPlace))
                EXPECT_FALSE(peintures.peints.contains(w)) << w->metaObject()->className();
        }
        QImage ecran;
        QImage entiere;
        EXPECT_TRUE(Tests::attendreQue([&] {
            ecran = sansLeChamp(f.screen()->grabWindow(f.winId()).toImage());
            entiere = sansLeChamp(f.grab().toImage());
            return ecran.size() == entiere.size() && ecran == entiere;
        }));
    }
}

TEST_F(FeuillesDuComposeurSansNiveaux, sansNiveauxLeNiveauNeChangePas) {
    Liaison<std::optional<QString>> modele(u"inconnu"_qs);
    Liaison<qint64> niveau(7);
    auto* f = new FeuilleModele(*session, modele, niveau);
    f->presenter(nullptr);
    // Les deux modèles du démarrage, « Rapide » d'abord.
    ASSERT_TRUE(Tests::attendreQue([&] { return f->isVisible() && f->lignes().size() == 2; }));
    EXPECT_FALSE(f->curseur()->isVisibleTo(f));
    // Un identifiant inconnu : aucune rangée marquée, confirmation inactive jusqu'au clic.
    EXPECT_FALSE(f->lignes()[0]->retenu());
    EXPECT_FALSE(f->pied()->boutonConfirmer()->isEnabled());
    EXPECT_EQ(f->pied()->boutonConfirmer()->text(), u"Utiliser ce modèle"_qs);
    f->lignes()[0]->click();
    ASSERT_TRUE(f->pied()->boutonConfirmer()->isEnabled());
    f->pied()->boutonConfirmer()->click();
    EXPECT_EQ(modele.valeur(), std::optional<QString>(u"quorel-rapide"_qs));
    EXPECT_EQ(niveau.valeur(), 7);
}

// L'écran d'une discussion ouvre les feuilles que demandent la pastille et le
// « + » ; elles écrivent les réglages du fil.
TEST_F(FeuillesDuComposeurTest, lEcranDUneDiscussionOuvreLesFeuilles) {
    Rendus::Feuille fenetre(Aspect::clair);
    fenetre.setAttribute(Qt::WA_DontShowOnScreen, false);
    auto* vue = new ChatView(*session, std::nullopt, std::nullopt, std::nullopt, {}, &fenetre);
    (new QVBoxLayout(&fenetre))->addWidget(vue);
    fenetre.resize(720, 560);
    fenetre.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fenetre));
    FilDeDiscussion& fil = vue->modele().fil();

    // La pastille ouvre le choix du modèle ; la confirmation écrit le modèle et
    // toujours le niveau, même inchangé.
    ASSERT_TRUE(Tests::attendreQue([&] { return vue->composeur()->barre()->pilule()->isEnabled(); }));
    vue->composeur()->barre()->pilule()->click();
    ASSERT_TRUE(Tests::attendreQue([&] { return montree<FeuilleModele>() != nullptr; }));
    auto* f = montree<FeuilleModele>();
    ASSERT_TRUE(Tests::attendreQue([&] { return f->lignes().size() == 6; }));
    EXPECT_EQ(f->curseur()->retenu(), 2);
    EXPECT_FALSE(fil.reglages().niveau);
    f->lignes()[5]->click();
    f->pied()->boutonConfirmer()->click();
    EXPECT_EQ(fil.reglages().modele, std::optional<QString>(u"raisonneur"_qs));
    EXPECT_EQ(fil.reglages().niveau, std::optional<qint64>(2));
    ASSERT_TRUE(Tests::attendreQue([&] { return !vue->feuilleOuverte(); }));

    // Les bases : chaque clic écrit l'ensemble du fil.
    const struct {
        FeuilleDuComposeur quelle;
        const char* titre;
        QSet<QString> ReglagesDeSaisie::*champ;
        int rangees;
    } cas[] = {{FeuilleDuComposeur::bases, "Bases de connaissance", &ReglagesDeSaisie::basesCochees, 3},
               {FeuilleDuComposeur::connecteurs, "Connecteurs", &ReglagesDeSaisie::connexionsCochees, 2},
               {FeuilleDuComposeur::boites, "Boîtes mail", &ReglagesDeSaisie::boitesCochees, 1}};
    for (const auto& c : cas) {
        vue->ouvrirFeuille(c.quelle);
        ASSERT_TRUE(Tests::attendreQue([&] {
            auto* r = montree<FeuilleRessources>();
            return r && r->entete()->titre()->text() == QString::fromUtf8(c.titre) && r->lignes().size() == c.rangees;
        })) << c.titre;
        auto* r = montree<FeuilleRessources>();
        const QSet<QString> avant = fil.reglages().*c.champ;
        r->lignes()[0]->click();
        EXPECT_NE(fil.reglages().*c.champ, avant) << c.titre;
        vue->feuilleOuverte()->close();
        ASSERT_TRUE(Tests::attendreQue([&] { return !vue->feuilleOuverte() && !montree<FeuilleRessources>(); }));
    }

    // Les rangées des feuilles du « + » ouvrent leur feuille.
    vue->composeur()->menuPlus().definir(true);
    ASSERT_TRUE(Tests::attendreQue([&] { return vue->menuDuPlus()->panneau()->isVisible(); }));
    LigneDuMenuPlus* bases = nullptr;
    for (auto* l : vue->menuDuPlus()->panneau()->lignes())
        if (l->ligne().titre == u"Bases de connaissance"_qs)
            bases = l;
    ASSERT_TRUE(bases);
    bases->click();
    ASSERT_TRUE(Tests::attendreQue([&] { return montree<FeuilleRessources>() != nullptr; }));
    EXPECT_FALSE(vue->menuDuPlus()->panneau()->isVisible());
    vue->feuilleOuverte()->close();
    ASSERT_TRUE(Tests::attendreQue([&] { return !vue->feuilleOuverte(); }));

    // Le compte à reconnecter : son bouton laisse la place à l'écran des comptes.
    serveur.deposer("/demo/demarrage/resources/compte/etat", R"("expire")");
    attendre(session->rafraichirAmorcage());
    ASSERT_TRUE(session->boot()->resources.compte);
    vue->ouvrirFeuille(FeuilleDuComposeur::compte);
    ASSERT_TRUE(Tests::attendreQue([&] { return montree<FeuilleCompte>() != nullptr; }));
    auto* compte = montree<FeuilleCompte>();
    ASSERT_EQ(compte->lignes().size(), 2);
    const bool agenda = fil.reglages().servicesCoches.contains(u"agenda"_qs);
    compte->lignes()[1]->click();
    EXPECT_NE(fil.reglages().servicesCoches.contains(u"agenda"_qs), agenda);
    ASSERT_TRUE(compte->pied());
    EXPECT_EQ(compte->pied()->boutonConfirmer()->text(), u"Reconnecter mon compte Google"_qs);
    compte->pied()->boutonConfirmer()->click();
    ASSERT_TRUE(Tests::attendreQue([&] { return montree<ConnecteursView>() != nullptr && !montree<FeuilleCompte>(); }));
}

// Sans compte servi, la feuille du compte est vide.
TEST_F(FeuillesDuComposeurSansNiveaux, leCompteAbsentDonneUneFeuilleVide) {
    Rendus::Feuille fenetre(Aspect::clair);
    fenetre.setAttribute(Qt::WA_DontShowOnScreen, false);
    auto* vue = new ChatView(*session, std::nullopt, std::nullopt, std::nullopt, {}, &fenetre);
    (new QVBoxLayout(&fenetre))->addWidget(vue);
    fenetre.resize(720, 560);
    fenetre.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fenetre));
    vue->ouvrirFeuille(FeuilleDuComposeur::compte);
    ASSERT_TRUE(Tests::attendreQue([&] { return vue->feuilleOuverte() && vue->feuilleOuverte()->isVisible(); }));
    EXPECT_FALSE(montree<FeuilleCompte>());
    EXPECT_TRUE(montree<FeuilleEnPile>());
    // Une autre feuille remplace celle qui est ouverte.
    vue->ouvrirFeuille(FeuilleDuComposeur::modele);
    ASSERT_TRUE(Tests::attendreQue([&] { return montree<FeuilleModele>() && !montree<FeuilleEnPile>(); }));
}
