// La colonne des notes hors écran contre la doublure : le squelette avant la
// première page, l'échec, la liste et sa suite (au clic, et seule quand elle
// paraît sans filtre), une page posée sans refaire les rangées déjà là, les
// rangées lues par les aides techniques, le menu « … » d'une note ; rendus.

#include "Core/Apparence/Apparence.h"
#include "Core/NotesView/NotesView.h"
#include "UI/Cadres/Chargement.h"
#include "UI/Composants/MenuQuorel.h"
#include "UI/NotesView/ColonneDesDossiers.h"
#include "UI/NotesView/ColonneDesNotes.h"
#include "UI/NotesView/DefilementDeListe.h"
#include "UI/NotesView/SurvolDesRangees.h"
#include "UI/Theme.h"
#include "tests/NotesCollab/BancBail.h"
#include "tests/NotesView/NotesDeLaBibliotheque.h"
#include "tests/UI/Rendus.h"

#include <QtGui/QAccessible>
#include <QtGui/QMouseEvent>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QListView>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <functional>

namespace {

const std::string cheminArbre = "/api/assistant/notes/arbre";

class ColonneDesNotesTest : public BancBail {
protected:
    void deposerNotes(int n) {
        serveur.deposer("/notes", notesDeLaBibliotheque(n, "Compte rendu "));
        serveur.oublierRequetes();
    }
    int lectures() const { return int(requetesSur(cheminArbre).size()); }
    // Une colonne posée sur une feuille du thème : les notes en 320 sur 400, les dossiers en 260 sur 300.
    template <typename Colonne, int largeur, int hauteur>
    struct Pose {
        Pose(NotesView* m, Aspect aspect) : feuille(aspect) {
            auto* l = new QVBoxLayout(&feuille);
            l->setContentsMargins(0, 0, 0, 0);
            colonne = new Colonne(m, &feuille);
            l->addWidget(colonne);
            feuille.resize(largeur, hauteur);
            feuille.show();
            QApplication::processEvents();
        }
        Rendus::Feuille feuille;
        Colonne* colonne;
    };
    using Ecran = Pose<ColonneDesNotes, 320, 400>;
    using Dossiers = Pose<ColonneDesDossiers, 260, 300>;
};

}  // namespace

TEST_F(ColonneDesNotesTest, leSqueletteLEchecPuisLaListe) {
    deposerNotes(130);
    for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
        NotesView m(api1.get());
        Ecran e(&m, aspect);
        EXPECT_EQ(e.colonne->montre(), 0);
        Rendus::ecrire(&e.feuille, u"notes-squelette-"_qs + Rendus::nomAspect(aspect));
        // Un échec avant toute page : l'écran d'échec ; « Réessayer » relit.
        ReponseScriptee refus;
        refus.statut = 500;
        refus.corps = R"({"error":"Le classement est indisponible."})";
        serveur.scripter("GET", cheminArbre, refus);
        Tests::attendre(m.charger());
        ASSERT_EQ(e.colonne->montre(), 1);
        auto* echec = e.colonne->findChild<EcranEchec*>();
        ASSERT_TRUE(echec);
        echec->reessayer();
        ASSERT_TRUE(Tests::attendreQue([&] { return e.colonne->montre() == 2; }));
        auto* rangees = e.colonne->rangees();
        // Un en-tête de section (toutes du même jour), soixante notes, la suite.
        ASSERT_EQ(rangees->rowCount(), 62);
        EXPECT_TRUE(rangees->index(0).data(ModeleDeLaListe::RoleEntete).toBool());
        const QModelIndex suite = rangees->index(61);
        EXPECT_TRUE(suite.data(ModeleDeLaListe::RoleSuite).toBool());
        EXPECT_EQ(suite.data(Qt::AccessibleTextRole).toString(), u"Charger la suite (60 sur 130)");
        EXPECT_EQ(rangees->index(1).data(Qt::AccessibleTextRole).toString(), u"Compte rendu 1");
        e.colonne->liste()->scrollToBottom();
        // Au bas de la liste sans filtre, la suite se charge seule.
        ASSERT_TRUE(Tests::attendreQue([&] { return rangees->rowCount() == 112; }));
        serveur.oublierRequetes();
    }
}

TEST_F(ColonneDesNotesTest, laSuiteAuClicOuSeuleSelonLeFiltre) {
    deposerNotes(130);
    NotesView m(api1.get());
    m.poserFiltre(u"  compte "_qs);
    Ecran e(&m, Aspect::clair);
    Tests::attendre(m.charger());
    ASSERT_EQ(e.colonne->montre(), 2);
    auto* rangees = e.colonne->rangees();
    QSignalSpy refaites(rangees, &QAbstractItemModel::modelReset);
    QSignalSpy ajoutees(rangees, &QAbstractItemModel::rowsInserted);
    // Un filtre qui n'est pas blanc : la suite en vue ne se charge pas seule.
    e.colonne->liste()->scrollToBottom();
    laisserPasser();
    EXPECT_EQ(lectures(), 1);
    // Au clic, si.
    const QModelIndex suite = rangees->index(rangees->rowCount() - 1);
    ASSERT_TRUE(suite.data(ModeleDeLaListe::RoleSuite).toBool());
    emit e.colonne->liste()->clicked(suite);
    // Pendant la lecture, le rouet paraît et un second clic ne lit rien de plus.
    EXPECT_TRUE(rangees->index(61).data(ModeleDeLaListe::RoleSuiteEnCours).toBool());
    emit e.colonne->liste()->clicked(rangees->index(61));
    ASSERT_TRUE(Tests::attendreQue([&] { return rangees->rowCount() == 112; }));
    EXPECT_EQ(lectures(), 2);
    EXPECT_EQ(refaites.count(), 0);
    EXPECT_GE(ajoutees.count(), 1);
    EXPECT_EQ(rangees->index(60).data(ModeleDeLaListe::RoleId).toString(), u"n059");
    EXPECT_EQ(rangees->index(61).data(ModeleDeLaListe::RoleId).toString(), u"n060");
    EXPECT_EQ(rangees->index(111).data(Qt::AccessibleTextRole).toString(), u"Charger la suite (110 sur 130)");
    // La fin de la liste, dans les deux aspects.
    e.colonne->liste()->scrollToBottom();
    Rendus::ecrire(&e.feuille, u"notes-fin-de-liste-clair"_qs);
    {
        Ecran sombre(&m, Aspect::sombre);
        sombre.colonne->liste()->scrollToBottom();
        Rendus::ecrire(&sombre.feuille, u"notes-fin-de-liste-sombre"_qs);
    }
    // Un autre dossier : le squelette à la place des rangées, jusqu'à sa lecture.
    m.choisirDossier(u"f9"_qs, false);
    EXPECT_EQ(e.colonne->montre(), 0);
}

TEST_F(ColonneDesNotesTest, laColonneDesDossiersChoisitEtOuvre) {
    serveur.deposer("/arborescence", R"({"dossiers":{"f1":{"name":"Clients"},
        "f2":{"name":"Acme","parentId":"f1"},"f3":{"name":"Contrats","parentId":"f2"},"f4":{"name":"Interne"}}})");
    serveur.deposer("/notes", notesDeLaBibliotheque(25, "Compte rendu ", "f2"));
    serveur.oublierRequetes();
    for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
        NotesView m(api1.get());
        Dossiers d(&m, aspect);
        ColonneDesDossiers* colonne = d.colonne;
        Rendus::Feuille& feuille = d.feuille;
        auto* rangees = colonne->rangees();
        ASSERT_EQ(rangees->rowCount(), 4);
        Tests::attendre(m.charger());
        ASSERT_EQ(rangees->rowCount(), 3);
        EXPECT_EQ(rangees->index(0).data(Qt::AccessibleTextRole).toString(), u"Toutes les notes, 25 notes");
        EXPECT_TRUE(colonne->liste()->selectionModel()->isSelected(rangees->index(0)));
        // Le triangle ouvre ; le nom choisit (et relit la liste de ce dossier).
        const QRect r1 = colonne->liste()->visualRect(rangees->index(1));
        // Le triangle, 20 sur 20, à 4 + 12 par niveau : 4 à la racine, 40 trois niveaux plus bas.
        for (const auto& [profondeur, retrait] : {std::pair{0, 4}, std::pair{3, 40}}) {
            const QRect t = DelegueDesDossiers::triangle(r1, profondeur);
            EXPECT_EQ(t.left() - r1.left(), retrait) << profondeur;
            EXPECT_EQ(t.size(), QSize(20, 20));
            EXPECT_EQ(t.center().y(), r1.center().y());
        }
        // Sous le pointeur, le triangle prend son rond de survol, de la couleur du fond.
        const QRect t1 = DelegueDesDossiers::triangle(r1, 0);
        QWidget* vue = colonne->liste()->viewport();
        QMouseEvent survol(QEvent::MouseMove, QPointF(t1.center()), QPointF(vue->mapToGlobal(t1.center())),
                           Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(vue, &survol);
        ASSERT_EQ(colonne->pointeur(), t1.center());
        const QImage image = colonne->liste()->viewport()->grab().toImage();
        const qreal echelle = image.devicePixelRatio();
        const QColor bord = image.pixelColor(QPoint(t1.center().x(), t1.top() + 1) * echelle);
        EXPECT_EQ(bord.name(), Theme::couleur(&Palette::fond, colonne).name());
        Rendus::ecrire(&feuille, u"notes-dossiers-survol-triangle-"_qs + Rendus::nomAspect(aspect));
        colonne->suivreLePointeur(std::nullopt);
        colonne->cliquer(1, DelegueDesDossiers::triangle(r1, 0).center());
        ASSERT_EQ(rangees->rowCount(), 4);
        EXPECT_EQ(rangees->index(2).data(ModeleDesDossiers::RoleIdentite).toString(), u"d-f2");
        const QRect r2 = colonne->liste()->visualRect(rangees->index(2));
        serveur.oublierRequetes();
        colonne->cliquer(2, r2.center() + QPoint(40, 0));
        EXPECT_EQ(m.dossierChoisi(), u"f2");
        ASSERT_TRUE(Tests::attendreQue([&] { return lectures() == 1 && !m.listeEnCours(); }));
        EXPECT_EQ(requetesSur(cheminArbre).front().requete, "racines=1&limit=60&dossier=f2");
        EXPECT_TRUE(colonne->liste()->selectionModel()->isSelected(rangees->index(2)));
        EXPECT_FALSE(colonne->liste()->selectionModel()->isSelected(rangees->index(0)));
        // Le dossier retenu sur le lavis de l'aspect ; « Toutes les notes », qui ne l'est plus, sans fond.
        {
            const QImage image = colonne->liste()->viewport()->grab().toImage();
            const double dpr = image.devicePixelRatio();
            const auto pixel = [&](int rang) {
                const QRect r = colonne->liste()->visualRect(rangees->index(rang));
                return image.pixel(int((r.left() + 10) * dpr), int(r.center().y() * dpr));
            };
            EXPECT_EQ(pixel(2), Apparence::couleur(&Palette::lavis).resoudre(aspect).rgb());
            EXPECT_NE(pixel(0), Apparence::couleur(&Palette::lavis).resoudre(aspect).rgb());
        }
        // Une demande de défilement est servie une fois, puis effacée.
        m.montrerLeDossier(u"f3"_qs);
        ASSERT_TRUE(Tests::attendreQue([&] { return !m.dossierADefiler() && rangees->rowCount() == 5; }));
        Rendus::ecrire(&feuille, u"notes-dossiers-"_qs + Rendus::nomAspect(aspect));
        m.poserFiltreDossiers(u"zzz"_qs);
        EXPECT_EQ(rangees->index(1).data(Qt::AccessibleTextRole).toString(), u"Aucun dossier à ce nom.");
        Rendus::ecrire(&feuille, u"notes-dossiers-sans-resultat-"_qs + Rendus::nomAspect(aspect));
        serveur.oublierRequetes();
    }
}

TEST_F(ColonneDesNotesTest, leBoutonDUnDossierOuvreSonMenuAvecSesPictogrammes) {
    serveur.deposer("/arborescence", R"({"dossiers":{"f1":{"name":"Clients"},
        "f5":{"name":"Lancement","locked":true,"genre":"projet","color":"#3366CC"}}})");
    serveur.deposer("/notes", notesDeLaBibliotheque(3, "Compte rendu ", "f1"));
    for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
        NotesView m(api1.get());
        Dossiers d(&m, aspect);
        ColonneDesDossiers* colonne = d.colonne;
        Tests::attendre(m.charger());
        QApplication::processEvents();
        auto* rangees = colonne->rangees();
        struct Cas {
            QString identite;
            QString nom;
            QList<std::pair<QString, Picto>> entrees;
        };
        const QList<Cas> cas = {
            {u"d-f1"_qs,
             u"Actions du dossier Clients"_qs,
             {{u"Nouvelle note ici"_qs, Picto::fichierPlus},
              {u"Sous-dossier"_qs, Picto::dossierPlus},
              {u"—"_qs, Picto::plus},
              {u"Renommer"_qs, Picto::crayon},
              {u"Supprimer"_qs, Picto::corbeille}}},
            {u"d-f5"_qs, u"Actions du projet Lancement"_qs, {{u"Nouvelle note ici"_qs, Picto::fichierPlus}}},
        };
        for (const Cas& c : cas) {
            SCOPED_TRACE(c.identite.toStdString());
            const int rang = rangees->rangDe(c.identite);
            const QRect cadre = colonne->liste()->visualRect(rangees->index(rang));
            colonne->cliquer(rang, DelegueDesDossiers::boutonDeMenu(cadre, rangees->rangee(rang)).center());
            QWidget* menu = colonne->menuDuBouton();
            ASSERT_TRUE(menu);
            EXPECT_FALSE(m.dossierChoisi()) << "le bouton ne choisit pas le dossier";
            EXPECT_EQ(colonne->menuDe(), c.identite);
            auto* panneau = menu->findChild<PanneauDeMenu*>();
            ASSERT_TRUE(panneau);
            EXPECT_EQ(panneau->accessibleName(), c.nom);
            QList<std::pair<QString, Picto>> lues;
            for (const auto& x : panneau->nettoyes())
                lues.append(x.genre == ElementMenu::Genre::separateur
                                ? std::pair{u"—"_qs, Picto::plus}
                                : std::pair{x.titre, x.picto.value_or(Picto::plus)});
            EXPECT_EQ(lues, c.entrees);
            EXPECT_EQ(panneau->nettoyes().last().destructif, c.entrees.size() > 1);
            if (c.entrees.size() > 1) {
                QApplication::processEvents();
                Rendus::ecrire(menu->window(), u"notes-dossier-menu-"_qs + Rendus::nomAspect(aspect));
                // « Supprimer » demande la confirmation ; le menu fermé, le bouton part avec lui.
                for (auto* l : panneau->lignes())
                    if (l->element().titre == u"Supprimer")
                        l->click();
                ASSERT_TRUE(Tests::attendreQue([&] { return colonne->menuDuBouton() == nullptr; }));
                ASSERT_TRUE(m.aSupprimerDossier().has_value());
                EXPECT_EQ(m.aSupprimerDossier()->id, u"f1"_qs);
            } else {
                menu->close();
                ASSERT_TRUE(Tests::attendreQue([&] { return colonne->menuDuBouton() == nullptr; }));
            }
            EXPECT_TRUE(colonne->menuDe().isEmpty());
        }
    }
}

TEST_F(ColonneDesNotesTest, leDossierDemandeVientALaVueEnGlissant) {
    std::string dossiers = R"({"dossiers":{)";
    for (int i = 1; i <= 30; ++i)
        dossiers +=
            (i > 1 ? "," : "") + ("\"f" + std::to_string(i) + "\":{\"name\":\"Dossier ") + std::to_string(i) + "\"}";
    serveur.deposer("/arborescence", dossiers + "}}");
    serveur.deposer("/notes", notesDeLaBibliotheque(3, "Compte rendu ", "f1"));
    NotesView m(api1.get());
    Dossiers d(&m, Aspect::clair);
    ColonneDesDossiers* colonne = d.colonne;
    Tests::attendre(m.charger());
    QApplication::processEvents();
    QScrollBar* barre = colonne->liste()->verticalScrollBar();
    ASSERT_GT(barre->maximum(), 0);
    const auto montree = [&](const QString& id) {
        const QRect r = colonne->liste()->visualRect(colonne->rangees()->index(colonne->rangees()->rangDe(id)));
        return colonne->liste()->viewport()->rect().contains(r);
    };
    ASSERT_FALSE(montree(u"d-f30"_qs));
    // La demande est effacée tout de suite ; le défilement part au tour suivant et glisse.
    m.montrerLeDossier(u"f30"_qs);
    EXPECT_FALSE(m.dossierADefiler());
    EXPECT_EQ(barre->value(), 0);
    QApplication::processEvents();
    avancer(DefilementDeListe::duree / 2);
    EXPECT_GT(barre->value(), 0);
    EXPECT_LT(barre->value(), barre->maximum());
    avancer(DefilementDeListe::duree);
    EXPECT_TRUE(montree(u"d-f30"_qs));
    // La même demande une seconde fois défile encore.
    barre->setValue(0);
    m.montrerLeDossier(u"f30"_qs);
    QApplication::processEvents();
    avancer(DefilementDeListe::duree * 2);
    EXPECT_TRUE(montree(u"d-f30"_qs));
    // En mouvement réduit, le défilement est immédiat.
    barre->setValue(0);
    Theme::definirMouvementReduit(true);
    m.montrerLeDossier(u"f30"_qs);
    QApplication::processEvents();
    EXPECT_TRUE(montree(u"d-f30"_qs));
    Theme::definirMouvementReduit(false);
    // Un dossier que la liste ne montre pas : rien ne bouge.
    barre->setValue(0);
    m.montrerLeDossier(u"inconnu"_qs);
    QApplication::processEvents();
    avancer(DefilementDeListe::duree * 2);
    EXPECT_EQ(barre->value(), 0);
}

TEST_F(ColonneDesNotesTest, laNoteReveleeVientALaVueEnGlissantEtUnAutreDossierPartDuHaut) {
    serveur.deposer("/arborescence", R"({"dossiers":{"f1":{"name":"Clients"}}})");
    serveur.deposer("/notes", notesDeLaBibliotheque(40, "Compte rendu ", "f1"));
    NotesView m(api1.get());
    Ecran e(&m, Aspect::clair);
    Tests::attendre(m.charger());
    laisserPasser();
    QScrollBar* barre = e.colonne->liste()->verticalScrollBar();
    ASSERT_GT(barre->maximum(), 0);
    auto* rangees = e.colonne->rangees();
    const QString derniere = rangees->index(rangees->rowCount() - 1).data(ModeleDeLaListe::RoleId).toString();
    ASSERT_FALSE(derniere.isEmpty());
    const auto montree = [&] {
        const QRect r = e.colonne->liste()->visualRect(rangees->index(rangees->rangDe(derniere)));
        return e.colonne->liste()->viewport()->rect().contains(r);
    };
    ASSERT_FALSE(montree());
    // La demande est consommée tout de suite ; la liste glisse au tour suivant.
    Tests::attendre(m.reveler(derniere));
    EXPECT_FALSE(m.aDefiler());
    EXPECT_EQ(barre->value(), 0);
    QApplication::processEvents();
    avancer(DefilementDeListe::duree / 2);
    EXPECT_GT(barre->value(), 0);
    EXPECT_LT(barre->value(), barre->maximum());
    avancer(DefilementDeListe::duree);
    EXPECT_TRUE(montree());
    // Les mêmes notes sous un autre dossier : la liste repart du haut.
    m.choisirDossier(u"f1"_qs, true);
    ASSERT_TRUE(Tests::attendreQue([&] { return !m.listeEnCours() && rangees->rowCount() > 0; }));
    laisserPasser();
    EXPECT_EQ(barre->value(), 0);
}

TEST_F(ColonneDesNotesTest, leSurvolDUneRangeeSAnimeEnDouzeCentiemes) {
    serveur.deposer("/arborescence", R"({"dossiers":{"f1":{"name":"Clients"},"f2":{"name":"Interne"}}})");
    deposerNotes(5);
    NotesView m(api1.get());
    Ecran notes(&m, Aspect::clair);
    Dossiers dossiers(&m, Aspect::clair);
    Tests::attendre(m.charger());
    QApplication::processEvents();
    struct Cas {
        const char* nom;
        QListView* liste;
        std::function<double(const QModelIndex&)> survol;
    };
    const Cas cas[] = {
        {"notes", notes.colonne->liste(), [&](const QModelIndex& i) { return notes.colonne->survolDe(i); }},
        {"dossiers", dossiers.colonne->liste(), [&](const QModelIndex& i) { return dossiers.colonne->survolDe(i); }},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        const QModelIndex rangee = c.liste->model()->index(1, 0);
        ASSERT_TRUE(rangee.isValid());
        const QPointF point = c.liste->visualRect(rangee).center();
        QMouseEvent bouge(QEvent::MouseMove, point, c.liste->viewport()->mapToGlobal(point), Qt::NoButton, Qt::NoButton,
                          Qt::NoModifier);
        QApplication::sendEvent(c.liste->viewport(), &bouge);
        // À mi-course, déjà plus près de l'arrivée ; le dernier pas juste après l'échéance.
        avancer(SurvolDesRangees::duree / 2);
        EXPECT_GT(c.survol(rangee), 0.5);
        EXPECT_LT(c.survol(rangee), 1);
        avancer(SurvolDesRangees::duree);
        EXPECT_EQ(c.survol(rangee), 1);
        QEvent sort(QEvent::Leave);
        QApplication::sendEvent(c.liste->viewport(), &sort);
        avancer(SurvolDesRangees::duree * 2);
        EXPECT_EQ(c.survol(rangee), 0);
    }
}

TEST_F(ColonneDesNotesTest, lesSectionsLesSousPagesEtLeClavier) {
    // Midi le 1er janvier 2026 : des notes du jour, d'hier, de la semaine, du mois, d'octobre.
    avancer(12 * 3600 * 1000);
    serveur.deposer("/arborescence", R"({"dossiers":{"f1":{"name":"Clients"}}})");
    serveur.deposer("/notes", R"({
        "n1":{"id":"n1","title":"Revue du trimestre","type":"note","updatedAt":"2026-01-01T10:00:00Z",
              "sousTitre":"Chiffres et objectifs","partagee":true,"layout":{"version":1,"tableaux":[],"icone":"📊"}},
        "n2":{"id":"n2","title":"  ","type":"note","updatedAt":"2025-12-31T09:00:00Z","extrait":"Brouillon"},
        "n3":{"id":"n3","title":"Point client","type":"note","updatedAt":"2025-12-28T09:00:00Z","folderId":"f1",
              "nonLus":3},
        "n4":{"id":"n4","title":"Atelier","type":"note","updatedAt":"2025-12-10T09:00:00Z",
              "partage":{"par":"Alice"}},
        "n5":{"id":"n5","title":"Bilan d'automne","type":"note","updatedAt":"2025-10-05T09:00:00Z"},
        "s1":{"id":"s1","title":"Annexe chiffrée","type":"note","updatedAt":"2025-12-30T09:00:00Z","parent":"n1"},
        "s2":{"id":"s2","title":"Détail des coûts","type":"note","updatedAt":"2025-12-30T08:00:00Z","parent":"s1"}})");
    serveur.oublierRequetes();
    for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
        NotesView m(api1.get());
        Ecran e(&m, aspect);
        e.feuille.resize(340, 640);
        Tests::attendre(m.charger());
        auto* rangees = e.colonne->rangees();
        QStringList titres;
        for (int i = 0; i < rangees->rowCount(); ++i)
            titres.append(rangees->index(i).data(Qt::AccessibleTextRole).toString());
        EXPECT_EQ(titres, (QStringList{u"Aujourd'hui"_qs, u"Revue du trimestre"_qs, u"Hier"_qs, u"Sans titre"_qs,
                                       u"7 derniers jours"_qs, u"Point client"_qs, u"30 derniers jours"_qs,
                                       u"Atelier"_qs, u"Octobre 2025"_qs, u"Bilan d'automne"_qs}));
        // Le triangle déplie (et lit) les sous-pages ; le reste de la rangée ouvre la note.
        const int r1 = rangees->rangDe(u"n1"_qs);
        const QRect rect1 = e.colonne->liste()->visualRect(rangees->index(r1));
        e.colonne->cliquer(rangees->index(r1), DelegueDeLaListe::triangle(rect1, 0).center());
        ASSERT_TRUE(Tests::attendreQue([&] { return rangees->rangDe(u"s1@1"_qs) == r1 + 1; }));
        EXPECT_FALSE(m.ouvertureEnCours());
        const QRect rectS1 = e.colonne->liste()->visualRect(rangees->index(r1 + 1));
        e.colonne->cliquer(rangees->index(r1 + 1), DelegueDeLaListe::triangle(rectS1, 1).center());
        ASSERT_TRUE(Tests::attendreQue([&] { return rangees->rangDe(u"s2@2"_qs) == r1 + 2; }));
        // Au clavier : la flèche du bas prend la première note, puis la suivante (la sous-page).
        e.colonne->liste()->setFocus();
        QTest::keyClick(e.colonne->liste(), Qt::Key_Down);
        EXPECT_EQ(m.idRetenu(), u"n1");
        QTest::keyClick(e.colonne->liste(), Qt::Key_Down);
        EXPECT_EQ(m.idRetenu(), u"s1");
        ASSERT_TRUE(Tests::attendreQue([&] { return m.ouverte() && m.ouverte()->id == u"s1"; }));
        EXPECT_TRUE(e.colonne->liste()->selectionModel()->isSelected(rangees->index(r1 + 1)));
        Rendus::ecrire(&e.feuille, u"notes-sections-"_qs + Rendus::nomAspect(aspect));
        // Le retour arrière ne demande pas la suppression d'une sous-page ; sur une note listée, si.
        QTest::keyClick(e.colonne->liste(), Qt::Key_Backspace);
        EXPECT_FALSE(m.aSupprimer());
        QTest::keyClick(e.colonne->liste(), Qt::Key_Up);
        QTest::keyClick(e.colonne->liste(), Qt::Key_Delete);
        ASSERT_TRUE(m.aSupprimer());
        EXPECT_EQ(m.aSupprimer()->id, u"n1");
        // Entrée passe le clavier à la note.
        QTest::keyClick(e.colonne->liste(), Qt::Key_Return);
        ASSERT_TRUE(m.demandeDeCurseur());
        EXPECT_EQ(m.demandeDeCurseur()->note, u"n1");
        serveur.oublierRequetes();
    }
}

namespace {

// Une page de notes à sous-pages, partagée, non lue, partagée avec moi, dans un dossier.
const char* notesAPieces = R"({
    "n1":{"id":"n1","title":"Revue du trimestre","type":"note","updatedAt":"2026-01-01T10:00:00Z",
          "sousTitre":"Chiffres et objectifs","partagee":true},
    "n3":{"id":"n3","title":"Point client","type":"note","updatedAt":"2025-12-31T09:00:00Z","folderId":"f1",
          "nonLus":1},
    "n4":{"id":"n4","title":"Atelier","type":"note","updatedAt":"2025-12-31T08:00:00Z","partage":{"par":"Alice"},
          "nonLus":2},
    "s1":{"id":"s1","title":"Annexe chiffrée","type":"note","updatedAt":"2025-12-30T09:00:00Z","parent":"n1"}})";

QStringList nomsDesEnfants(QAccessibleInterface* a) {
    QStringList r;
    for (int i = 0; i < a->childCount(); ++i)
        r.append(a->child(i)->text(QAccessible::Name));
    return r;
}

}  // namespace

// Aux aides techniques, chaque rangée : la note (son titre, « Note partagée »,
// ses non-lus), dépliable quand elle a des sous-pages et dépliée quand elles
// sont montrées ; ses pièces (le triangle, la marque, les non-lus, « … ») ;
// l'en-tête d'une section, un texte.
TEST_F(ColonneDesNotesTest, lesRangeesSeLisentAuxAidesTechniques) {
    avancer(12 * 3600 * 1000);
    serveur.deposer("/arborescence", R"({"dossiers":{"f1":{"name":"Clients"}}})");
    serveur.deposer("/notes", notesAPieces);
    serveur.oublierRequetes();
    NotesView m(api1.get());
    Ecran e(&m, Aspect::clair);
    Tests::attendre(m.charger());
    auto* rangees = e.colonne->rangees();
    QAccessibleInterface* liste = QAccessible::queryAccessibleInterface(e.colonne->liste());
    ASSERT_TRUE(liste);
    EXPECT_EQ(liste->role(), QAccessible::List);
    ASSERT_EQ(liste->childCount(), rangees->rowCount());
    const auto rangee = [&](const QString& identite) { return liste->child(rangees->rangDe(identite)); };

    QAccessibleInterface* entete = liste->child(0);
    EXPECT_EQ(entete->role(), QAccessible::StaticText);
    EXPECT_EQ(entete->text(QAccessible::Name), u"Aujourd'hui"_qs);

    QAccessibleInterface* n1 = rangee(u"n1"_qs);
    ASSERT_TRUE(n1);
    EXPECT_EQ(n1->role(), QAccessible::ListItem);
    EXPECT_EQ(n1->text(QAccessible::Name), u"Revue du trimestre, Note partagée"_qs);
    EXPECT_TRUE(n1->state().expandable);
    EXPECT_FALSE(n1->state().expanded);
    EXPECT_EQ(nomsDesEnfants(n1), (QStringList{u"Déplier les sous-pages"_qs, u"Note partagée"_qs,
                                              u"Actions de la note Revue du trimestre"_qs}));
    EXPECT_TRUE(n1->rect().contains(n1->child(0)->rect())) << "le triangle dans sa rangée";
    EXPECT_EQ(n1->child(0)->role(), QAccessible::Button);
    EXPECT_TRUE(n1->child(0)->state().expandable);

    QAccessibleInterface* n3 = rangee(u"n3"_qs);
    EXPECT_EQ(n3->text(QAccessible::Name), u"Point client, 1 commentaire non lu"_qs);
    EXPECT_FALSE(n3->state().expandable);
    EXPECT_EQ(nomsDesEnfants(n3), (QStringList{u"1 commentaire non lu"_qs, u"Actions de la note Point client"_qs}));
    EXPECT_TRUE(n3->rect().contains(n3->child(0)->rect()));
    // Une note partagée avec moi n'a pas de menu.
    QAccessibleInterface* n4 = rangee(u"n4"_qs);
    EXPECT_EQ(nomsDesEnfants(n4), QStringList{u"2 commentaires non lus"_qs});

    // Le triangle pressé par le bus déplie : la rangée est dépliée, le triangle dit « Replier ».
    auto* action = n1->child(0)->actionInterface();
    ASSERT_TRUE(action);
    action->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(Tests::attendreQue([&] { return rangees->rangDe(u"s1@1"_qs) >= 0; }));
    n1 = rangee(u"n1"_qs);
    EXPECT_TRUE(n1->state().expanded);
    EXPECT_EQ(n1->child(0)->text(QAccessible::Name), u"Replier les sous-pages"_qs);
    EXPECT_EQ(liste->childCount(), rangees->rowCount());
    EXPECT_EQ(rangee(u"s1@1"_qs)->text(QAccessible::Name), u"Annexe chiffrée"_qs);
    // La rangée pressée ouvre sa note ; retenue, elle est choisie.
    rangee(u"n3"_qs)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(m.idRetenu(), u"n3"_qs);
    ASSERT_TRUE(Tests::attendreQue([&] { return rangee(u"n3"_qs)->state().selected; }));
}

// Le bouton « … » d'une note survolée : son menu (renommer, sortir du
// dossier, déplacer vers chaque autre dossier, supprimer), le bouton gardé tant
// que le menu est ouvert ; rien pour une note partagée avec moi. Rendus.
TEST_F(ColonneDesNotesTest, leMenuDUneNoteSurvolee) {
    avancer(12 * 3600 * 1000);
    serveur.deposer("/arborescence", R"({"dossiers":{"f1":{"name":"Clients"},"f2":{"name":"Interne"}}})");
    serveur.deposer("/notes", notesAPieces);
    serveur.oublierRequetes();
    for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
        NotesView m(api1.get());
        Ecran e(&m, aspect);
        e.feuille.resize(340, 300);
        Tests::attendre(m.charger());
        auto* rangees = e.colonne->rangees();
        QListView* liste = e.colonne->liste();
        const QModelIndex n3 = rangees->index(rangees->rangDe(u"n3"_qs));
        const QRect bouton = DelegueDeLaListe::boutonDeMenu(liste->visualRect(n3));
        EXPECT_EQ(bouton.size(), QSize(24, 24));
        EXPECT_EQ(liste->visualRect(n3).right() - 8 - bouton.right(), 16);
        QTest::mouseMove(liste->viewport(), bouton.center());
        QTest::mouseClick(liste->viewport(), Qt::LeftButton, {}, bouton.center());
        QWidget* menu = e.colonne->menuDeLaNote();
        ASSERT_TRUE(menu);
        EXPECT_FALSE(m.ouvertureEnCours()) << "le bouton n'ouvre pas la note";
        EXPECT_EQ(e.colonne->menuDe(), u"n3"_qs);
        auto* panneau = menu->findChild<PanneauDeMenu*>();
        ASSERT_TRUE(panneau);
        EXPECT_EQ(panneau->accessibleName(), u"Actions de la note Point client"_qs);
        QStringList titres;
        for (const auto& x : panneau->nettoyes())
            titres.append(x.genre == ElementMenu::Genre::separateur ? u"—"_qs : x.titre);
        EXPECT_EQ(titres, (QStringList{u"Renommer"_qs, u"—"_qs, u"Sortir du dossier"_qs, u"Déplacer vers Interne"_qs,
                                       u"—"_qs, u"Supprimer"_qs}));
        EXPECT_TRUE(panneau->nettoyes().last().destructif);
        Rendus::ecrire(&e.feuille, u"notes-rangee-menu-"_qs + Rendus::nomAspect(aspect));
        // « Supprimer » demande la confirmation ; le menu fermé, le bouton part avec lui.
        for (auto* l : panneau->lignes())
            if (l->element().titre == u"Supprimer")
                l->click();
        ASSERT_TRUE(Tests::attendreQue([&] { return e.colonne->menuDeLaNote() == nullptr; }));
        ASSERT_TRUE(Tests::attendreQue([&] { return m.aSupprimer().has_value(); }));
        EXPECT_EQ(m.aSupprimer()->id, u"n3"_qs);
        EXPECT_TRUE(e.colonne->menuDe().isEmpty());
        m.poserASupprimer(std::nullopt);

        // Une note hors dossier : pas de « Sortir du dossier », chaque dossier offert.
        const QModelIndex n1 = rangees->index(rangees->rangDe(u"n1"_qs));
        ASSERT_TRUE(e.colonne->ouvrirLeMenuDeLaNote(n1));
        QStringList vers;
        for (const auto& x : e.colonne->menuDeLaNote()->findChild<PanneauDeMenu*>()->nettoyes())
            vers.append(x.titre);
        EXPECT_FALSE(vers.contains(u"Sortir du dossier"_qs));
        EXPECT_TRUE(vers.contains(u"Déplacer vers Clients"_qs));
        EXPECT_TRUE(vers.contains(u"Déplacer vers Interne"_qs));
        e.colonne->menuDeLaNote()->close();
        ASSERT_TRUE(Tests::attendreQue([&] { return e.colonne->menuDeLaNote() == nullptr; }));

        // Partagée avec moi : ni menu, ni bouton ; le clic à sa place ouvre la note.
        const QModelIndex n4 = rangees->index(rangees->rangDe(u"n4"_qs));
        EXPECT_FALSE(e.colonne->ouvrirLeMenuDeLaNote(n4));
        QTest::mouseClick(liste->viewport(), Qt::LeftButton, {},
                          DelegueDeLaListe::boutonDeMenu(liste->visualRect(n4)).center());
        EXPECT_FALSE(e.colonne->menuDeLaNote());
        EXPECT_EQ(m.idRetenu(), u"n4"_qs);
        serveur.oublierRequetes();
    }
}

namespace {

// Des notes datées du jour donné, "p000"… à partir de `premier`, de plus en plus anciennes.
void ajouterDuJour(nlohmann::ordered_json& notes, int premier, int combien, const char* jour) {
    for (int i = premier; i < premier + combien; ++i) {
        char id[16], date[40];
        std::snprintf(id, sizeof id, "p%03d", i);
        std::snprintf(date, sizeof date, "%sT09:%02d:%02dZ", jour, 59 - i / 60, 59 - i % 60);
        notes[id] = {{"id", id}, {"title", std::string("Note ") + id}, {"type", "note"}, {"updatedAt", date}};
    }
}

// Les rangées de la colonne, et celles qu'un modèle neuf pose du même état.
void attendreLesRangeesDUnModeleNeuf(const ModeleDeLaListe& rangees, const NotesView& m) {
    ModeleDeLaListe neuf;
    neuf.appliquer(m);
    ASSERT_EQ(rangees.rowCount(), neuf.rowCount());
    for (int i = 0; i < neuf.rowCount(); ++i) {
        ASSERT_EQ(rangees.rangee(i) == nullptr, neuf.rangee(i) == nullptr) << i;
        EXPECT_EQ(rangees.hauteurDe(i), neuf.hauteurDe(i)) << i;
        if (neuf.rangee(i))
            EXPECT_TRUE(*rangees.rangee(i) == *neuf.rangee(i)) << i;
        else
            EXPECT_EQ(rangees.index(i).data(Qt::DisplayRole), neuf.index(i).data(Qt::DisplayRole));
    }
    EXPECT_EQ(rangees.rangChoisi(), neuf.rangChoisi());
}

}  // namespace

// Une page suivante ne pose que ses rangées, au bout, avant « Charger la suite » :
// les rangées d'avant restent les mêmes, la note choisie et le défilement aussi ;
// le résultat est celui d'une colonne neuve, que la page coupe une section ou en
// ouvre une. Une note qui revient dans une section d'avant la dernière refait tout.
TEST_F(ColonneDesNotesTest, unePageSuivanteNAjouteQueSesRangees) {
    // Midi le 1er janvier 2026.
    avancer(12 * 3600 * 1000);
    struct Cas {
        const char* nom;
        int hier, semaine;  // les notes d'hier, puis des 7 derniers jours
        bool revenante;     // la page suivante rapporte une note d'hier
        int entetesAjoutes;
    };
    for (const Cas& c :
         {Cas{"la page coupe la section d'hier", 70, 30, false, 1}, Cas{"la page ouvre une section", 60, 40, false, 1},
          Cas{"la page continue la dernière section", 40, 60, false, 0},
          Cas{"une note d'hier revient plus bas", 40, 60, true, -1}}) {
        SCOPED_TRACE(c.nom);
        nlohmann::ordered_json notes = nlohmann::ordered_json::object();
        ajouterDuJour(notes, 0, c.hier, "2025-12-31");
        ajouterDuJour(notes, c.hier, c.semaine, "2025-12-28");
        serveur.deposer("/notes", notes.dump());
        NotesView m(api1.get());
        Ecran e(&m, Aspect::clair);
        Tests::attendre(m.charger());
        auto* rangees = e.colonne->rangees();
        ASSERT_EQ(m.etat().valeur()->notes->size(), 60);
        m.demander(u"p010"_qs);
        laisserPasser();
        const int choisie = rangees->rangChoisi();
        ASSERT_GE(choisie, 0);
        auto* barre = e.colonne->liste()->verticalScrollBar();
        barre->setValue(barre->maximum() / 2);
        const int defile = barre->value();
        ASSERT_GT(defile, 0);
        const int avant = rangees->rowCount() - 1;
        QList<ModeleDeLaListe::Rangee> dAvant;
        for (int i = 0; i < avant; ++i)
            dAvant.append(*rangees->rangee(i));
        if (c.revenante) {
            nlohmann::ordered_json page = {{"slug", "notes"},
                                           {"folders", nlohmann::ordered_json::array()},
                                           {"paths", nlohmann::ordered_json::array()},
                                           {"notes", nlohmann::ordered_json::array()},
                                           {"offset", 60},
                                           {"hasMore", false},
                                           {"total", 61}};
            nlohmann::ordered_json revenante = notes["p099"];
            revenante["id"] = "r000";
            revenante["updatedAt"] = "2025-12-31T08:00:00Z";
            page["notes"].push_back(revenante);
            ReponseScriptee r;
            r.corps = page.dump();
            serveur.scripter("GET", cheminArbre, r);
        }
        QSignalSpy refaites(rangees, &QAbstractItemModel::modelReset);
        QSignalSpy ajoutees(rangees, &QAbstractItemModel::rowsInserted);
        QSignalSpy changees(rangees, &QAbstractItemModel::dataChanged);
        Tests::attendre(m.chargerLaSuite());
        laisserPasser();
        attendreLesRangeesDUnModeleNeuf(*rangees, m);
        if (c.revenante) {
            // Elle va dans la section d'hier, avant celle des 7 derniers jours.
            EXPECT_EQ(refaites.count(), 1);
            EXPECT_EQ(rangees->rangDe(u"r000"_qs), 41);
            continue;
        }
        EXPECT_EQ(refaites.count(), 0);
        ASSERT_EQ(ajoutees.count(), 1);
        EXPECT_EQ(ajoutees[0][1].toInt(), avant);
        int entetes = 0;
        for (int i = avant; i < rangees->rowCount(); ++i)
            entetes += rangees->index(i).data(ModeleDeLaListe::RoleEntete).toBool();
        EXPECT_EQ(entetes, c.entetesAjoutes);
        for (const auto& signal : changees)
            EXPECT_GE(signal[0].value<QModelIndex>().row(), avant);
        for (int i = 0; i < avant; ++i)
            EXPECT_TRUE(*rangees->rangee(i) == dAvant[i]) << i;
        EXPECT_EQ(rangees->rangChoisi(), choisie);
        EXPECT_EQ(e.colonne->liste()->selectionModel()->selectedIndexes(), QModelIndexList{rangees->index(choisie)});
        EXPECT_EQ(barre->value(), defile);
    }
}

// Une rangée changée qui garde sa hauteur n'est que repeinte : la liste entière
// n'est ni remise en page ni repeinte (la suite qui passe au rouet hors de vue,
// la note choisie). Une rangée qui change de hauteur remet la liste en page :
// celles d'après descendent d'autant.
TEST_F(ColonneDesNotesTest, seuleUneRangeeQuiChangeDeHauteurRemetLaListeEnPage) {
    deposerNotes(130);
    NotesView m(api1.get());
    Ecran e(&m, Aspect::clair);
    Tests::attendre(m.charger());
    laisserPasser();
    auto* rangees = e.colonne->rangees();
    QListView* liste = e.colonne->liste();
    ASSERT_TRUE(liste->viewport()->rect().contains(liste->visualRect(rangees->index(3))));
    // Ce que la vue repeint.
    struct Peintures final : QObject {
        QRegion region;
        bool eventFilter(QObject*, QEvent* ev) override {
            if (const auto* p = dynamic_cast<QPaintEvent*>(ev))
                region += p->region();
            return false;
        }
    } peintures;
    liste->viewport()->installEventFilter(&peintures);
    const int rangDeLaSuite = rangees->rowCount() - 1;
    ASSERT_TRUE(rangees->index(rangDeLaSuite).data(ModeleDeLaListe::RoleSuite).toBool());
    ASSERT_FALSE(liste->visualRect(rangees->index(rangDeLaSuite)).intersects(liste->viewport()->rect()));

    QSignalSpy changees(rangees, &QAbstractItemModel::dataChanged);
    m.demander(rangees->index(3).data(ModeleDeLaListe::RoleId).toString());
    laisserPasser();
    ASSERT_EQ(rangees->rangChoisi(), 3);
    ASSERT_FALSE(changees.isEmpty());
    for (const auto& signal : changees)
        EXPECT_FALSE(signal[2].value<QList<int>>().contains(Qt::SizeHintRole));
    EXPECT_FALSE(peintures.region.isEmpty());
    EXPECT_TRUE((peintures.region - liste->visualRect(rangees->index(3))).isEmpty())
        << peintures.region.boundingRect().top() << " " << peintures.region.boundingRect().height();

    // La deuxième note gagne un extrait : une ligne de plus.
    nlohmann::ordered_json notes = nlohmann::ordered_json::parse(notesDeLaBibliotheque(130, "Compte rendu "));
    notes["n001"]["extrait"] = "Les chiffres du trimestre.";
    serveur.deposer("/notes", notes.dump());
    const int rang = 1 + (rangees->rangee(0)->ligne.genre == LigneRecentes::Genre::entete ? 1 : 0);
    ASSERT_EQ(rangees->index(rang).data(ModeleDeLaListe::RoleId).toString(), u"n001");
    const QRect avant = liste->visualRect(rangees->index(rang));
    const QRect suivanteAvant = liste->visualRect(rangees->index(rang + 1));
    peintures.region = {};
    changees.clear();
    QSignalSpy refaites(rangees, &QAbstractItemModel::modelReset);
    Tests::attendre(m.charger());
    laisserPasser();
    ASSERT_EQ(refaites.count(), 0);
    const int gagne = liste->visualRect(rangees->index(rang)).height() - avant.height();
    EXPECT_EQ(gagne, 22);
    EXPECT_EQ(liste->visualRect(rangees->index(rang + 1)).top(), suivanteAvant.top() + gagne);
    EXPECT_TRUE((QRegion(liste->visualRect(rangees->index(rang + 1))) - peintures.region).isEmpty());
    liste->viewport()->removeEventFilter(&peintures);
}
