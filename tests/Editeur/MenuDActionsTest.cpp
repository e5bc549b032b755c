// Le menu « Plus d'actions » d'une note : libellé, groupes selon les droits,
// et le lien d'agenda qui ne part au bureau qu'en adresse web.

#include "Core/Editeur/MenuDActions.h"
#include "tests/commun/TitresDuMenu.h"

#include <gtest/gtest.h>

using namespace MenuDActions;

using Tests::titres;

namespace {

// A guest who may only read; having an access with this role is what distinguishes the reader's
// context from the owner's in the table below.
AccesDeNote invite() {
    AccesDeNote a;
    a.role = QStringLiteral("lecture");
    return a;
}

// An event whose link may be absent, so that the same helper serves the menu without a link and
// the table of addresses.
VueEvenementDeNote evenement(std::optional<QString> lien) {
    VueEvenementDeNote e;
    e.titre = QStringLiteral("Point");
    e.lien = std::move(lien);
    return e;
}

}  // namespace

// Covers the three forms: no suffix at 0, the singular at 1, the plural from 2.
TEST(MenuDActions, leLibelleCompteLesCommentairesNonLus) {
    EXPECT_EQ(libelle(0), u"Plus d'actions"_qs);
    EXPECT_EQ(libelle(1), u"Plus d'actions, 1 commentaire non lu"_qs);
    EXPECT_EQ(libelle(2), u"Plus d'actions, 2 commentaires non lus"_qs);
}

TEST(MenuDActions, lesGroupesSelonLesDroits) {
    struct Cas {
        const char* nom;
        Contexte contexte;
        QStringList attendu;
    };
    Contexte proprietaire;
    proprietaire.peutEcrire = true;
    // The variants are copies of the owner's context with only a few fields changed, so a
    // difference in the expected menu comes from those fields. The copies must be taken after
    // peutEcrire is set.
    Contexte tenueAilleurs = proprietaire;
    tenueAilleurs.peutEcrire = false;
    Contexte lecteur;
    lecteur.acces = invite();
    lecteur.signalable = true;
    Contexte reunionSansLien = proprietaire;
    // An attached event without a link gives "Changer" and "Détacher" but no item to open it. This
    // row and the one with reunionPresente both expect no recipe item.
    reunionSansLien.evenement = evenement(std::nullopt);
    Contexte intervenants = proprietaire;
    intervenants.reunionPresente = true;
    intervenants.intervenants = {{u"Zoé"_qs, false}, {u"Marc"_qs, true}};
    Contexte recette = proprietaire;
    recette.type = u"recette"_qs;
    // During a duplication the item stays in its place with another title and is disabled, as the
    // check after the loop confirms.
    recette.duplicationEnCours = true;
    const Cas cas[] = {
        {"propriétaire",
         proprietaire,
         {u"Rattacher une réunion"_qs, u"—"_qs, u"Activité"_qs, u"Historique des versions"_qs, u"—"_qs,
          u"Dupliquer dans mes notes"_qs, u"—"_qs, u"Utiliser comme recette"_qs}},
        {"bail tenu ailleurs",
         tenueAilleurs,
         {u"—"_qs, u"Activité"_qs, u"Historique des versions"_qs, u"—"_qs, u"Dupliquer dans mes notes"_qs}},
        {"invité sans versions ni duplication",
         lecteur,
         {u"—"_qs, u"Activité"_qs, u"—"_qs, u"Signaler"_qs, u"Quitter le partage"_qs}},
        {"réunion sans lien",
         reunionSansLien,
         {u"Changer de réunion"_qs, u"—"_qs, u"Détacher la réunion"_qs, u"—"_qs, u"Activité"_qs,
          u"Historique des versions"_qs, u"—"_qs, u"Dupliquer dans mes notes"_qs}},
        {"intervenants d'une note de réunion",
         intervenants,
         {u"Rattacher une réunion"_qs, u"—"_qs, u"Activité"_qs, u"Historique des versions"_qs, u"—"_qs,
          u"Dupliquer dans mes notes"_qs, u"—"_qs, u"Intervenants"_qs, u"Renommer « Zoé »…"_qs,
          u"Renommer « Marc » (lu à l'écran)…"_qs}},
        {"recette, duplication en cours",
         recette,
         {u"Rattacher une réunion"_qs, u"—"_qs, u"Activité"_qs, u"Historique des versions"_qs, u"—"_qs,
          u"Duplication en cours…"_qs, u"—"_qs, u"Ne plus l'utiliser comme recette"_qs}},
    };
    // The actions are left empty: building the menu must not call any of them.
    for (const auto& c : cas)
        EXPECT_EQ(titres(elements(c.contexte, {})), c.attendu) << c.nom;

    const auto enCours = elements(recette, {});
    // Separators count as elements. In the recipe menu, index 5 is "Duplication en cours…", after
    // the attachment, a separator, the activity, the history and a second separator; in the menu
    // without a link, index 2 is "Détacher la réunion". A new item placed before them shifts both.
    EXPECT_FALSE(enCours[5].actif);
    EXPECT_TRUE(elements(reunionSansLien, {})[2].destructif);
}

// Only http and https addresses give the item. For a local file, a script, the program's own
// scheme or a text without a scheme, the item is absent altogether, not merely disabled.
TEST(MenuDActions, leLienDAgendaNePartQuEnAdresseWeb) {
    struct Cas {
        std::optional<QString> lien;
        bool offert;
    };
    const Cas cas[] = {
        {u"https://agenda.example/e/1"_qs, true},
        {u"http://agenda.example/e/1"_qs, true},
        {u"file:///etc/passwd"_qs, false},
        {u"javascript:alert(1)"_qs, false},
        {u"quorel://comptes"_qs, false},
        {u"pas une adresse"_qs, false},
        {std::nullopt, false},
    };
    for (const auto& c : cas) {
        Contexte contexte;
        // No write permission is set in this context: opening the link does not depend on it.
        contexte.evenement = evenement(c.lien);
        QList<QUrl> ouverts;
        Actions actions;
        actions.ouvrirLien = [&](const QUrl& u) { ouverts.append(u); };
        const auto menu = elements(contexte, actions);
        // Searched by title, because its absence is an expected result in most rows and its
        // position depends on the other groups.
        const auto it = std::find_if(menu.begin(), menu.end(),
                                     [](const ElementMenu& e) { return e.titre == u"Ouvrir dans l'agenda"_qs; });
        EXPECT_EQ(it != menu.end(), c.offert) << c.lien.value_or(u"(aucun)"_qs).toStdString();
        if (it != menu.end()) {
            // Running the action proves that the stored address reaches ouvrirLien once and
            // unchanged.
            it->action();
            ASSERT_EQ(ouverts.size(), 1);
            EXPECT_EQ(ouverts[0], QUrl(*c.lien));
        }
    }
}

TEST(MenuDActions, lesIntervenantsLusALEcran) {
    // Le second, lu à l'écran, finit par la marque avant les points.
    Contexte c;
    c.peutEcrire = true;
    c.intervenants = {{u"Léa"_qs, false}, {u"Marc"_qs, true}};
    const QStringList t = titres(elements(c, {}));
    const qsizetype groupe = t.indexOf(u"Intervenants"_qs);
    // indexOf() gives -1 when the heading is missing, and mid(0) would then compare the whole
    // menu; stopping here keeps the failure clear.
    ASSERT_GE(groupe, 0);
    // Everything after the heading is compared, so the group must be the last of the menu and keep
    // the order of the context.
    EXPECT_EQ(t.mid(groupe + 1), (QStringList{u"Renommer « Léa »…"_qs, u"Renommer « Marc » (lu à l'écran)…"_qs}));
}
