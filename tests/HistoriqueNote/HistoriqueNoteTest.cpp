// Le volet d'une note et la visionneuse des versions pour de vrai : le volet
// à droite du contenu derrière son filet, sur l'onglet de la liaison, les
// onglets choisis au clavier, fermé par sa croix ; la visionneuse en feuille,
// fermée par Échap ; les états de l'éditeur suivis dans les deux sens.
// Rendus en clair et en sombre.

#include "Core/Editeur/NoteEditeurModele.h"
#include "UI/Composants/BoutonFeuille.h"
#include "UI/Composants/CadreDeFeuille.h"
#include "UI/Composants/Dialogues.h"
#include "UI/Composants/Texte.h"
#include "UI/HistoriqueNote/HistoriqueDeNote.h"
#include "UI/Theme.h"
#include "tests/UI/Clavier.h"
#include "tests/commun/Attendre.h"

#include <QtCore/QDir>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

using Tests::touche;

namespace {

void laisserPasser(int ms = 100) {
    Tests::attendreQue([] { return false; }, ms);
}

VisionneuseDeVersions* visionneuseMontree() {
    for (auto* w : QApplication::allWidgets())
        if (auto* v = qobject_cast<VisionneuseDeVersions*>(w); v && v->isVisible())
            return v;
    return nullptr;
}

// Le fond de page et un corps de note qui tient lieu de contenu.
class Fenetre final : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Theme::couleur(&Palette::fond, this)); }
};

void ecrire(QWidget* vue, const QString& nom, Aspect a) {
    Theme::imposerAspect(vue, a);
    for (auto* w : vue->findChildren<QWidget*>())
        w->update();
    laisserPasser(80);
    QDir().mkpath(QStringLiteral(QUOREL_RENDUS));
    const QString chemin = QStringLiteral(QUOREL_RENDUS) + u'/' + nom +
                           (a == Aspect::sombre ? QStringLiteral("-sombre.png") : QStringLiteral("-clair.png"));
    EXPECT_TRUE(vue->grab().save(chemin)) << chemin.toStdString();
}

class HistoriqueVue : public ::testing::Test {
protected:
    void SetUp() override {
        fenetre.resize(1000, 640);
        auto* l = new QVBoxLayout(&fenetre);
        l->setContentsMargins(0, 0, 0, 0);
        contenu = new QWidget;
        auto* c = new QVBoxLayout(contenu);
        c->setContentsMargins(56, 32, 56, 32);
        auto* corps = new Texte(u"Point d'équipe\n\nBonjour à tous, bonne réunion."_qs, QFont(), &Palette::encre);
        c->addWidget(corps);
        c->addStretch();
        HistoriqueDeNote::Entrees e;
        e.activiteOuverte = &activite;
        e.versionsOuvertes = &versions;
        e.onglet = &onglet;
        e.noteId = [this] { return note; };
        e.jeton = [] { return std::optional<QString>(u"jeton-1"_qs); };
        e.avantRestaurer = []() -> QCoro::Task<bool> { co_return true; };
        e.allerAuBloc = [this](const QString& b) { blocs << b; };
        e.restauree = [](const NoteDetail&) {};
        historique = new HistoriqueDeNote(contenu, e);
        l->addWidget(historique);
        fenetre.show();
        fenetre.activateWindow();
        laisserPasser();
    }

    Fenetre fenetre;
    QWidget* contenu = nullptr;
    HistoriqueDeNote* historique = nullptr;
    Liaison<bool> activite{false};
    Liaison<bool> versions{false};
    Liaison<OngletDuVolet> onglet{OngletDuVolet::commentaires};
    QString note = u"n1"_qs;
    QStringList blocs;
};

}  // namespace

TEST_F(HistoriqueVue, leVoletACoteDuContenuSesOngletsAuClavierEtSaCroix) {
    VoletDeNote* volet = historique->volet();
    EXPECT_FALSE(volet->isVisible());
    EXPECT_FALSE(historique->filet()->isVisible());
    EXPECT_EQ(contenu->width(), fenetre.width());

    // Ouvert sur l'activité : 320 points à droite, un filet d'un point entre les deux.
    onglet.definir(OngletDuVolet::activite);
    activite.definir(true);
    laisserPasser();
    ASSERT_TRUE(volet->isVisible());
    EXPECT_EQ(volet->width(), VoletDeNote::largeur);
    EXPECT_EQ(historique->filet()->width(), 1);
    EXPECT_EQ(volet->geometry().right(), historique->width() - 1);
    EXPECT_EQ(contenu->width(), fenetre.width() - VoletDeNote::largeur - 1);
    EXPECT_EQ(volet->noteId(), u"n1"_qs);
    EXPECT_EQ(volet->ongletMontre(), OngletDuVolet::activite);
    EXPECT_TRUE(volet->bouton(OngletDuVolet::activite)->isChecked());
    EXPECT_FALSE(volet->bouton(OngletDuVolet::commentaires)->isChecked());
    EXPECT_EQ(volet->bouton(OngletDuVolet::commentaires)->text(), u"Commentaires"_qs);
    EXPECT_EQ(volet->bouton(OngletDuVolet::activite)->text(), u"Activité"_qs);
    EXPECT_EQ(volet->boutonFermer()->accessibleName(), u"Fermer le panneau"_qs);
    for (const Aspect a : {Aspect::clair, Aspect::sombre})
        ecrire(&fenetre, u"volet-note-activite"_qs, a);

    // L'onglet des commentaires au clavier : la liaison de l'hôte le prend.
    volet->bouton(OngletDuVolet::commentaires)->setFocus(Qt::TabFocusReason);
    touche(volet->bouton(OngletDuVolet::commentaires), Qt::Key_Space, u" "_qs);
    EXPECT_EQ(onglet.valeur(), OngletDuVolet::commentaires);
    EXPECT_EQ(volet->ongletMontre(), OngletDuVolet::commentaires);
    EXPECT_TRUE(volet->contenu(OngletDuVolet::commentaires)->isVisible());
    EXPECT_FALSE(volet->contenu(OngletDuVolet::activite)->isVisible());
    for (const Aspect a : {Aspect::clair, Aspect::sombre})
        ecrire(&fenetre, u"volet-note-commentaires"_qs, a);
    // L'hôte change l'onglet : le volet suit.
    onglet.definir(OngletDuVolet::activite);
    EXPECT_EQ(volet->ongletMontre(), OngletDuVolet::activite);

    // La croix ferme le volet : la liaison repasse à faux, le contenu reprend la largeur.
    volet->boutonFermer()->setFocus(Qt::TabFocusReason);
    touche(volet->boutonFermer(), Qt::Key_Space, u" "_qs);
    EXPECT_TRUE(Tests::attendreQue([&] { return !activite.valeur(); }));
    laisserPasser();
    EXPECT_FALSE(volet->isVisible());
    EXPECT_FALSE(historique->filet()->isVisible());
    EXPECT_EQ(contenu->width(), fenetre.width());
    // Rouvert pour une autre note : le volet la prend.
    note = u"n2"_qs;
    activite.definir(true);
    EXPECT_EQ(volet->noteId(), u"n2"_qs);
}

TEST_F(HistoriqueVue, laVisionneuseDesVersionsEnFeuilleFermeeParEchap) {
    // Assez haute pour la feuille de la visionneuse (une fenêtre plus basse la tient plus basse).
    fenetre.resize(1000, 700);
    laisserPasser();
    versions.definir(true);
    ASSERT_TRUE(Tests::attendreQue([] { return visionneuseMontree() != nullptr; }));
    VisionneuseDeVersions* v = visionneuseMontree();
    EXPECT_EQ(v->noteId(), u"n1"_qs);
    EXPECT_EQ(v->jeton(), u"jeton-1"_qs);
    EXPECT_EQ(v->entete()->titre()->text(), u"Historique des versions"_qs);
    ASSERT_TRUE(v->entete()->sousTitre());
    EXPECT_EQ(v->entete()->sousTitre()->text(), VisionneuseDeVersions::sousTitre);
    // Le volet reste fermé : la visionneuse est à part.
    EXPECT_FALSE(historique->volet()->isVisible());
    auto* cadre = qobject_cast<FeuilleModale*>(v->window());
    ASSERT_TRUE(cadre);
    EXPECT_EQ(cadre->surface().height(), VisionneuseDeVersions::hauteurDeLaFeuille);
    for (const Aspect a : {Aspect::clair, Aspect::sombre}) {
        Theme::imposerAspect(&fenetre, a);
        ecrire(cadre, u"visionneuse-versions"_qs, a);
    }
    QWidget* cible = QApplication::focusWidget();
    if (!cible || cible->window() != cadre)
        cible = cadre;
    touche(cible, Qt::Key_Escape);
    EXPECT_TRUE(Tests::attendreQue([&] { return !versions.valeur(); }));
    EXPECT_TRUE(Tests::attendreQue([] { return visionneuseMontree() == nullptr; }));
}

// Le volet selon la largeur de la note : à côté du contenu à partir de 840 points, en feuille en dessous, où
// le contenu garde toute sa largeur ; la feuille fermée ferme le volet ; la fenêtre élargie le repose à côté.
TEST_F(HistoriqueVue, leVoletEnFeuilleQuandLaPlaceManque) {
    const auto feuilleMontree = []() -> FeuilleDuVolet* {
        for (auto* w : QApplication::allWidgets())
            if (auto* f = qobject_cast<FeuilleDuVolet*>(w); f && f->isVisible())
                return f;
        return nullptr;
    };
    struct Cas {
        int largeur;
        bool aCote;
    };
    for (const Cas c : {Cas{500, false}, Cas{839, false}, Cas{840, true}}) {
        SCOPED_TRACE(c.largeur);
        fenetre.resize(c.largeur, 640);
        onglet.definir(OngletDuVolet::commentaires);
        activite.definir(true);
        laisserPasser();
        ASSERT_TRUE(Tests::attendreQue([&] { return (feuilleMontree() != nullptr) != c.aCote; }));
        EXPECT_EQ(historique->volet()->isVisible(), c.aCote);
        EXPECT_EQ(historique->filet()->isVisible(), c.aCote);
        EXPECT_EQ(contenu->width(), c.aCote ? c.largeur - VoletDeNote::largeur - 1 : c.largeur);
        if (!c.aCote) {
            FeuilleDuVolet* f = feuilleMontree();
            EXPECT_EQ(f->volet()->noteId(), u"n1"_qs);
            EXPECT_EQ(f->volet()->ongletMontre(), OngletDuVolet::commentaires);
            if (c.largeur == 500) {
                auto* cadre = qobject_cast<FeuilleModale*>(f->window());
                ASSERT_TRUE(cadre);
                // Dans une fenêtre de note, la feuille du volet se tient dans la fenêtre.
                const QRect dedans(cadre->mapToGlobal(cadre->surface().topLeft()), cadre->surface().size());
                EXPECT_LE(dedans.width(), 500 - 2 * FeuilleModale::margeDansLaFenetre);
                EXPECT_GE(dedans.left(), fenetre.geometry().left()) << dedans.left();
                EXPECT_LE(dedans.right(), fenetre.geometry().right()) << dedans.right();
                for (const Aspect a : {Aspect::clair, Aspect::sombre}) {
                    Theme::imposerAspect(&fenetre, a);
                    ecrire(cadre, u"volet-note-feuille"_qs, a);
                }
                Theme::imposerAspect(&fenetre, std::nullopt);
            }
        }
        activite.definir(false);
        EXPECT_TRUE(Tests::attendreQue([&] { return feuilleMontree() == nullptr; }));
        EXPECT_FALSE(historique->volet()->isVisible());
    }

    // Échap ferme la feuille, et le volet avec elle.
    fenetre.resize(500, 640);
    activite.definir(true);
    ASSERT_TRUE(Tests::attendreQue([&] { return feuilleMontree() != nullptr; }));
    QWidget* cible = QApplication::focusWidget();
    if (!cible || cible->window() != feuilleMontree()->window())
        cible = feuilleMontree()->window();
    touche(cible, Qt::Key_Escape);
    EXPECT_TRUE(Tests::attendreQue([&] { return !activite.valeur(); }));
    EXPECT_TRUE(Tests::attendreQue([&] { return feuilleMontree() == nullptr; }));

    // La feuille ouverte sur l'activité, la fenêtre élargie : le volet passe à côté, toujours ouvert sur l'activité.
    onglet.definir(OngletDuVolet::activite);
    activite.definir(true);
    ASSERT_TRUE(Tests::attendreQue([&] { return feuilleMontree() != nullptr; }));
    fenetre.resize(1000, 640);
    EXPECT_TRUE(Tests::attendreQue([&] { return feuilleMontree() == nullptr && historique->volet()->isVisible(); }));
    EXPECT_TRUE(activite.valeur());
    EXPECT_EQ(historique->volet()->ongletMontre(), OngletDuVolet::activite);
}

TEST(EtatsDuVolet, suiventLEditeurEtLEcrivent) {
    NoteEditeurModele editeur(nullptr, nullptr, nullptr, nullptr);
    int gestes = 0;
    QObject::connect(&editeur, &NoteEditeurModele::gesteChange, [&] { ++gestes; });
    EtatsDuVolet etats(&editeur);
    EXPECT_FALSE(etats.activiteOuverte.valeur());
    EXPECT_EQ(etats.onglet.valeur(), OngletDuVolet::commentaires);

    // Le geste de l'éditeur (« Activité ») : les liaisons suivent, sans réécrire le modèle.
    editeur.basculerActivite();
    EXPECT_TRUE(etats.activiteOuverte.valeur());
    EXPECT_EQ(etats.onglet.valeur(), OngletDuVolet::activite);
    EXPECT_EQ(gestes, 1);
    EXPECT_TRUE(editeur.activiteOuverte);
    EXPECT_EQ(editeur.ongletDuVolet, OngletDuVolet::activite);
    // Un second « Activité » sur l'onglet ouvert le ferme.
    editeur.basculerActivite();
    EXPECT_FALSE(etats.activiteOuverte.valeur());

    // Le volet écrit les liaisons : le modèle les prend et le dit.
    etats.onglet.definir(OngletDuVolet::commentaires);
    EXPECT_EQ(editeur.ongletDuVolet, OngletDuVolet::commentaires);
    etats.versionsOuvertes.definir(true);
    EXPECT_TRUE(editeur.versionsOuvertes);
    etats.versionsOuvertes.definir(false);
    EXPECT_FALSE(editeur.versionsOuvertes);
    EXPECT_EQ(gestes, 5);
}
