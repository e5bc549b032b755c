// Le cadre d'une rangée des propriétés : le fond selon l'état (survol, menu
// ouvert, attente, édition et son filet), le libellé simple ou à menu, le
// menu du libellé ; rendus clair et sombre.

#include "UI/Composants/Texte.h"
#include "UI/Composants/VoletDeMenu.h"
#include "UI/ReunionDeNote/LigneDeProprietes.h"
#include "UI/Typographie.h"
#include "tests/UI/Rendus.h"

#include <QtGui/QEnterEvent>
#include <QtWidgets/QVBoxLayout>

namespace {

Proprietes::GestesDuLibelle tousLesGestes(int* appels = nullptr) {
    Proprietes::GestesDuLibelle g;
    g.gestes = {u"renommer"_qs, u"changerType"_qs, u"retirer"_qs, u"supprimer"_qs};
    const auto compter = [appels] {
        if (appels)
            ++*appels;
    };
    g.renommer = g.changerType = g.retirer = g.supprimer = compter;
    return g;
}

QWidget* valeur(const QString& texte) {
    return new Texte(texte, Typographie::texte(13, QFont::Normal), &Palette::encre);
}

void survoler(QWidget* w, bool dedans) {
    if (dedans) {
        QEnterEvent e(QPointF(5, 5), QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)));
        QApplication::sendEvent(w, &e);
    } else {
        QEvent e(QEvent::Leave);
        QApplication::sendEvent(w, &e);
    }
}

}  // namespace

TEST(LigneDeProprietes, leFondSelonLEtat) {
    Rendus::Feuille feuille(Aspect::clair);
    const QColor champ = Theme::couleur(&Palette::champ, &feuille);
    const QColor carte = Theme::couleur(&Palette::carte, &feuille);
    const struct {
        const char* nom;
        bool edition, attente, survol;
        QColor fond;
        bool filet;
    } cas[] = {
        {"au repos", false, false, false, Qt::transparent, false},
        {"survolée", false, false, true, champ, false},
        {"en attente", false, true, false, champ, false},
        {"en édition, même survolée", true, false, true, carte, true},
    };
    for (const auto& c : cas) {
        LigneDeProprietes ligne(Picto::texte, u"Statut"_qs, std::nullopt, c.edition, c.attente, {},
                                valeur(u"Ouvert"_qs), &feuille);
        survoler(&ligne, c.survol);
        EXPECT_EQ(ligne.fond(), c.fond) << c.nom;
        EXPECT_EQ(ligne.filet().has_value(), c.filet) << c.nom;
        if (c.filet) {
            EXPECT_EQ(*ligne.filet(),
                      Theme::couleur(Apparence::melange(&Palette::bordure, &Palette::encreAttenuee, 0.14), &feuille));
        }
        survoler(&ligne, false);
        EXPECT_EQ(ligne.survole(), false) << c.nom;
    }
}

TEST(LigneDeProprietes, leLibelleAMenuQuandDesGestesSontPermis) {
    Rendus::Feuille feuille(Aspect::clair);
    LigneDeProprietes simple(Picto::texte, u"Statut"_qs, std::nullopt, false, false, {}, valeur(u"Ouvert"_qs),
                             &feuille);
    EXPECT_FALSE(simple.menu());
    EXPECT_FALSE(simple.libelleActif()) << "jamais la poignée sans gestes";
    EXPECT_EQ(simple.libelle()->width(), LigneDeProprietes::largeurDuLibelle);

    QList<bool> ouvertures;
    int appels = 0;
    LigneDeProprietes aMenu(
        Picto::texte, u"Statut"_qs, tousLesGestes(&appels), false, false, [&](bool o) { ouvertures << o; },
        valeur(u"Ouvert"_qs), &feuille);
    ASSERT_TRUE(aMenu.menu());
    EXPECT_EQ(aMenu.menu()->accessibleName(), u"Statut, actions sur la propriété"_qs);
    EXPECT_EQ(aMenu.menu()->toolTip(), u"Statut"_qs);
    EXPECT_GE(aMenu.minimumHeight(), 30);
}

TEST(LigneDeProprietes, rendus) {
    for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
        Rendus::Feuille feuille(aspect);
        auto* colonne = new QVBoxLayout(&feuille);
        colonne->setContentsMargins(16, 16, 16, 16);
        colonne->setSpacing(0);
        auto* survolee =
            new LigneDeProprietes(Picto::texte, u"Statut"_qs, tousLesGestes(), false, false, {}, valeur(u"Ouvert"_qs));
        colonne->addWidget(survolee);
        colonne->addWidget(new LigneDeProprietes(Proprietes::picto(u"personne"_qs, true), u"Participants"_qs,
                                                 std::nullopt, false, false, {}, valeur(u"Zoé Martin, Max Durand"_qs)));
        colonne->addWidget(new LigneDeProprietes(Proprietes::picto(u"date"_qs, false), u"Échéance"_qs, std::nullopt,
                                                 true, false, {}, valeur(u"12 mars 2026"_qs)));
        colonne->addWidget(new LigneDeProprietes(Proprietes::picto(u"number"_qs, false),
                                                 u"Un libellé bien trop long"_qs, std::nullopt, false, true, {},
                                                 valeur(u"…"_qs)));
        feuille.resize(420, 170);
        feuille.show();
        QApplication::processEvents();
        survoler(survolee, true);
        Rendus::saisir(&feuille,
                       u"ligne-de-proprietes"_qs + (aspect == Aspect::sombre ? u"-sombre.png"_qs : u"-clair.png"_qs));
    }
}
