// Le contenu du volet : la rangée du modèle par défaut et son nom, une rangée
// par modèle du démarrage, les deux sources ; le choix ne touche que ses liaisons.

#include "UI/Composants/Texte.h"
#include "UI/Synthese/ChoixSynthese.h"
#include "UI/Synthese/LigneModele.h"
#include "UI/Synthese/MargeDePage.h"
#include "tests/commun/Aides.h"

#include <QtCore/QLocale>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLayout>
#include <QtWidgets/QScrollArea>

#include <gtest/gtest.h>

using Tests::t;

namespace {

// Builds a start-up payload with two fixed models, "rapide" at index 0 and "profond" at index 1;
// the row indices expected by the tests rest on that order. The default id is not checked against
// the list, so "ancien" yields a payload whose default matches no model.
Boot bootAvec(const char* defaut) {
    Boot b;
    for (const auto& [id, nom] : {std::pair{"rapide", "Rapide"}, std::pair{"profond", "Profond"}}) {
        ChatModel m;
        m.id = QString::fromUtf8(id);
        m.name = QString::fromUtf8(nom);
        b.models << m;
    }
    b.defaultModel = QString::fromUtf8(defaut);
    return b;
}

}  // namespace

// Runs the same checks over a table of cases, each with its own bindings and widget. The case name
// is streamed into most checks, so a failure tells which row of the table broke.
TEST(ChoixSynthese, rangees) {
    struct Cas {
        const char* nom;
        std::optional<Boot> boot;
        // Wins over the default carried by the start-up payload: with "profond" in the payload and
        // "rapide" here, the expected name is "Rapide".
        std::optional<QString> modeleParDefaut;
        // Empty selects the default row, a known id selects its own row, and an unknown id such as
        // "disparu" leaves all rows unselected, the default one included.
        std::optional<QString> modele;
        QString sources;
        // Empty means the name label must not exist at all. That happens when no model list can
        // turn the id into a name, or when the id is not in the list.
        std::optional<QString> nomParDefaut;
        int modeles;
        int retenue;        // -1 : la rangée par défaut ; -2 : aucune
        int sourceChoisie;  // -1 : aucune
    };
    const Cas cas[] = {
        {"sans démarrage", std::nullopt, t("rapide"), std::nullopt, u"transcription_et_notes"_qs, std::nullopt, 0, -1,
         0},
        {"défaut du démarrage", bootAvec("profond"), std::nullopt, std::nullopt, u"transcription"_qs, t("Profond"), 2,
         -1, 1},
        {"défaut servi pour la note", bootAvec("profond"), t("rapide"), t("profond"), u"transcription_et_notes"_qs,
         t("Rapide"), 2, 1, 0},
        {"défaut introuvable", bootAvec("ancien"), std::nullopt, t("rapide"), u"transcription_et_notes"_qs,
         std::nullopt, 2, 0, 0},
        {"modèle inconnu, sources inconnues", bootAvec("rapide"), std::nullopt, t("disparu"), u"autre"_qs, t("Rapide"),
         2, -2, -1},
    };
    for (const auto& c : cas) {
        Liaison<std::optional<QString>> modele(c.modele);
        Liaison<QString> sources(c.sources);
        ChoixSynthese choix(modele, sources, c.modeleParDefaut, c.boot, nullptr);
        // Presence is compared first and the text is read only when both sides have one, so a
        // missing label is reported as a failure and never dereferenced.
        EXPECT_EQ(choix.nomParDefaut() != nullptr, c.nomParDefaut.has_value()) << c.nom;
        if (c.nomParDefaut && choix.nomParDefaut()) {
            EXPECT_EQ(choix.nomParDefaut()->text(), *c.nomParDefaut) << c.nom;
        }
        // Must stop the test on a mismatch, because the loop below indexes the rows up to the
        // expected count.
        ASSERT_EQ(int(choix.lignesModeles().size()), c.modeles) << c.nom;
        // With -2 this expects false and the loop below matches no index either, which is how the
        // "nothing selected" case is checked.
        EXPECT_EQ(choix.parDefautRetenu(), c.retenue == -1) << c.nom;
        for (int i = 0; i < c.modeles; ++i)
            EXPECT_EQ(choix.lignesModeles()[i]->retenu(), i == c.retenue) << c.nom << " " << i;
        // Row 0 stands for "transcription_et_notes" and row 1 for "transcription"; an unknown
        // value such as "autre" checks neither.
        ASSERT_EQ(choix.lignesSources().size(), 2u);
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(choix.lignesSources()[i]->isChecked(), i == c.sourceChoisie) << c.nom << " " << i;
        // The widget was given a null callback, and without one it offers no customise button.
        EXPECT_FALSE(choix.personnaliser()) << c.nom;
    }
}

// Clicks through one widget in sequence and reads the bindings after each step, so every check
// depends on the selection left by the previous click.
TEST(ChoixSynthese, choisirEcritLesLiaisons) {
    Liaison<std::optional<QString>> modele(t("rapide"));
    Liaison<QString> sources(u"transcription_et_notes"_qs);
    int personnalisations = 0;
    // A real callback is passed here, which is what makes the customise button exist further down.
    ChoixSynthese choix(modele, sources, std::nullopt, bootAvec("rapide"), [&] { ++personnalisations; });
    choix.ligneParDefaut()->click();
    // The default row is stored as an empty optional, not as the id of the current default model.
    EXPECT_FALSE(modele.valeur());
    EXPECT_TRUE(choix.parDefautRetenu());
    // Presser la rangée déjà choisie la laisse choisie.
    choix.ligneParDefaut()->click();
    EXPECT_TRUE(choix.parDefautRetenu());
    choix.lignesModeles()[1]->click();
    EXPECT_EQ(modele.valeur(), t("profond"));
    EXPECT_FALSE(choix.parDefautRetenu());
    EXPECT_TRUE(choix.lignesModeles()[1]->retenu());
    // A second click on the selected row must not toggle it off, or the pane would end up with no
    // model selected.
    choix.lignesModeles()[1]->click();
    EXPECT_TRUE(choix.lignesModeles()[1]->retenu());
    choix.lignesSources()[1]->click();
    EXPECT_EQ(sources.valeur(), u"transcription");
    EXPECT_TRUE(choix.lignesSources()[1]->isChecked());
    EXPECT_FALSE(choix.lignesSources()[0]->isChecked());
    // Stops here if the button is missing, since the next line dereferences it.
    ASSERT_TRUE(choix.personnaliser());
    choix.personnaliser()->click();
    EXPECT_EQ(personnalisations, 1);
    // La liste des modèles fait 340 points de haut.
    choix.adjustSize();
    EXPECT_EQ(choix.liste()->parentWidget()->height(), 340);
}

TEST(LigneModele, detail) {
    ChatModel m;
    m.id = u"rapide"_qs;
    m.name = u"Rapide"_qs;
    // A model with no prices and no context size gives an empty text, with no separators left
    // over.
    EXPECT_EQ(LigneModele::detail(m), QString());
    m.inputPerMillion = 0.15;
    m.outputPerMillion = 3;
    m.contextMax = 128000;
    // Prices take a decimal comma and two decimals, so 0.15 gives "0,15" and 3 gives "3,00". The
    // thousands separator is asked of the French locale, not typed in, so the test follows
    // whatever character Qt uses there.
    EXPECT_EQ(LigneModele::detail(m), u"0,15 / 3,00 par million de jetons · contexte de 128"_qs +
                                          QLocale(QLocale::French).groupSeparator() + u"000 jetons"_qs);
}

TEST(MargeDePage, activeOuNon) {
    auto* contenu = new QWidget;
    QWidget* tel = MargeDePage::appliquer(contenu, false);
    // When inactive, the very same widget comes back unwrapped, so it can be reused for the active
    // case below.
    EXPECT_EQ(tel, contenu);
    EXPECT_EQ(contenu->maximumWidth(), QWIDGETSIZE_MAX);
    QWidget* cadre = MargeDePage::appliquer(contenu, true);
    ASSERT_NE(cadre, contenu);
    // Wider than the cap on purpose: with 832 points allowed, 568 are left over, hence 284 on each
    // side and 720 for the content itself.
    cadre->resize(1400, 100);
    cadre->show();
    // Layouts are activated by hand, the outer one first, because the inner one can only share out
    // a width its parent has already received.
    cadre->layout()->activate();
    contenu->parentWidget()->layout()->activate();
    // 832 points au plus, centrés, 56 de chaque côté du contenu.
    EXPECT_EQ(contenu->parentWidget()->width(), MargeDePage::largeurMax);
    EXPECT_EQ(contenu->width(), MargeDePage::largeurMax - 2 * MargeDePage::marge);
    EXPECT_EQ(contenu->parentWidget()->x(), (1400 - MargeDePage::largeurMax) / 2);
    // The content is by now a descendant of the frame, so this one delete frees both.
    delete cadre;
}
