// La carte de la réunion rattachée, sans écran : la ligne de tête, l'origine
// et son lien, les rangées dépliées et la règle d'une description longue.

#include "Core/PageNote/CarteDeReunion.h"

#include <gtest/gtest.h>

namespace {

// Checks the static functions of CarteDeReunion on plain VueEvenementDeNote values, with no server
// and no widget. evenement() builds the smallest event the cases need, a fixed source and id with
// a title and an optional moment, and each test then fills in the fields it studies. The head line
// and the origin row go through case tables, the unfolded rows through one event that is changed
// and read again, and the rule for long descriptions through texts placed on either side of its
// limits.
VueEvenementDeNote evenement(QString titre, std::optional<QString> quand = std::nullopt) {
    VueEvenementDeNote e;
    e.source = u"agenda"_qs;
    e.id = u"e1"_qs;
    e.titre = std::move(titre);
    e.quand = std::move(quand);
    return e;
}

}  // namespace

TEST(CarteDeReunion, ligneDeTete) {
    struct Cas {
        const char* nom;
        VueEvenementDeNote e;
        QString attendu;
    };
    // An absent moment and an empty one must read the same. The dot appears only between two
    // filled parts, so an empty title leaves "10:30" alone, with no dot in front.
    const Cas cas[] = {
        {"titre et moment", evenement(u"Revue"_qs, u"Jeu. 17 déc. · 10:30"_qs), u"Revue · Jeu. 17 déc. · 10:30"_qs},
        {"sans moment", evenement(u"Revue"_qs), u"Revue"_qs},
        {"moment vide", evenement(u"Revue"_qs, u""_qs), u"Revue"_qs},
        {"titre vide", evenement(u""_qs, u"10:30"_qs), u"10:30"_qs},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        EXPECT_EQ(CarteDeReunion::texteDeTete(c.e), c.attendu);
    }
    EXPECT_EQ(CarteDeReunion::nomAccessible(evenement(u"Revue"_qs)), u"Réunion rattachée : Revue"_qs);
    EXPECT_EQ(CarteDeReunion::valeurAccessible(true), u"Dépliée"_qs);
    EXPECT_EQ(CarteDeReunion::valeurAccessible(false), u"Repliée"_qs);
}

TEST(CarteDeReunion, origineEtLiens) {
    const QString agenda = u"https://agenda.exemple.fr/e1"_qs;
    struct Cas {
        const char* nom;
        std::optional<QString> origine;
        std::optional<QString> lien;
        // Says whether origine() returns a value at all. The three fields that follow are compared
        // only when it does.
        bool rangee;
        std::optional<QString> texte;
        bool avecLien;
        bool separateur;
    };
    // The separator needs both a text and a usable link. An empty origin becomes nullopt, not an
    // empty text, and an unusable link is dropped before the row is decided: "Appareil" keeps its
    // text alone, while a bad link without origin leaves no row.
    const Cas cas[] = {
        {"origine et lien", u"Agenda de l'équipe"_qs, agenda, true, u"Agenda de l'équipe"_qs, true, true},
        {"origine vide et lien : le lien seul", u""_qs, agenda, true, std::nullopt, true, false},
        {"origine vide sans lien : pas de rangée", u""_qs, std::nullopt, false, std::nullopt, false, false},
        {"origine sans lien", u"Appareil"_qs, std::nullopt, true, u"Appareil"_qs, false, false},
        {"lien illisible : le texte sans séparateur", u"Appareil"_qs, u"pas une adresse"_qs, true, u"Appareil"_qs,
         false, false},
        {"sans origine, lien lisible", std::nullopt, agenda, true, std::nullopt, true, false},
        {"sans origine, lien illisible", std::nullopt, u"::"_qs, false, std::nullopt, false, false},
        // Le bureau n'ouvre que le web : ni script ni fichier.
        {"schéma refusé", std::nullopt, u"javascript:alert(1)"_qs, false, std::nullopt, false, false},
        {"fichier refusé", u"Appareil"_qs, u"file:///etc/passwd"_qs, true, u"Appareil"_qs, false, false},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        VueEvenementDeNote e = evenement(u"Revue"_qs);
        e.origine = c.origine;
        e.lien = c.lien;
        const auto o = CarteDeReunion::origine(e);
        // Must stop the test on a mismatch, since the checks below dereference o.
        ASSERT_EQ(o.has_value(), c.rangee);
        if (!o)
            continue;
        EXPECT_EQ(o->texte, c.texte);
        EXPECT_EQ(o->lien.has_value(), c.avecLien);
        EXPECT_EQ(o->separateur, c.separateur);
    }
}

TEST(CarteDeReunion, rangeesDepliees) {
    VueEvenementDeNote e = evenement(u"Revue"_qs);
    // Set but empty: the place, like the description further down, must give no row.
    e.lieu = u""_qs;
    e.lienVisio = u"https://visio.exemple.fr/abc"_qs;
    e.organisateur = VueEvenementDeNote::Personne{u"Zoé Martin"_qs, std::nullopt};
    VueEvenementDeNote::Participant zoe, moi;
    zoe.nom = u"Zoé Martin"_qs;
    moi.nom = u"Max Durand"_qs;
    // This flag is what adds " (vous)" after the name in the joined list.
    moi.soi = true;
    e.participants = QList{zoe, moi};
    e.description = u""_qs;
    auto d = CarteDeReunion::details(e);
    EXPECT_FALSE(d.lieu);
    ASSERT_TRUE(d.visio);
    EXPECT_EQ(d.texteVisio, u"https://visio.exemple.fr/abc"_qs);
    ASSERT_TRUE(d.organisateur);
    EXPECT_EQ(d.organisateur->infobulle, u"Zoé Martin"_qs);
    EXPECT_EQ(d.participants, std::optional(u"Zoé Martin, Max Durand (vous)"_qs));
    EXPECT_FALSE(d.description);

    // The same event is reused, so what should vanish has to be overwritten. An empty participant
    // list gives nullopt, not an empty string.
    e.lienVisio = u"visio sans adresse"_qs;
    e.organisateur = VueEvenementDeNote::Personne{u""_qs, u"orga@exemple.fr"_qs};
    e.participants = QList<VueEvenementDeNote::Participant>{};
    d = CarteDeReunion::details(e);
    EXPECT_FALSE(d.visio);
    // Un organisateur sans nom garde sa rangée.
    ASSERT_TRUE(d.organisateur);
    EXPECT_EQ(d.organisateur->infobulle, u"orga@exemple.fr"_qs);
    EXPECT_FALSE(d.participants);
}

TEST(CarteDeReunion, descriptionLongueAuDelaDeCentQuatreVingtsCaracteresOuSixLignes) {
    // Joins n lines with n - 1 breaks and none at the end: lignes(6, 25) is 150 letters and 5
    // breaks, 155 characters.
    const auto lignes = [](int n, int largeur) {
        QStringList l;
        for (int i = 0; i < n; ++i)
            l << QString(largeur, u'a');
        return l.join(u'\n');
    };
    struct Cas {
        const char* nom;
        QString texte;
        bool longue;
    };
    // Both limits are still short: 155 characters plus 25 letters on the last line make 180 over 6
    // lines. Length is counted in graphemes, so 180 accented letters of two units each stay short.
    // A closing break opens a seventh line.
    const Cas cas[] = {
        {"180 caractères sur 6 lignes", lignes(6, 25) + QString(180 - 155, u'b'), false},
        {"181 caractères", QString(181, u'a'), true},
        {"180 graphèmes faits de plusieurs unités", QString(180, u'e').replace(u"e"_qs, u"e\u0301"_qs), false},
        {"7 lignes courtes", lignes(7, 2), true},
        {"6 lignes et une fin de ligne", lignes(6, 2) + u'\n', true},
        {"6 lignes dont des vides", u"a\n\n\n\n\nb"_qs, false},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        EXPECT_EQ(CarteDeReunion::descriptionLongue(c.texte), c.longue);
    }
}
