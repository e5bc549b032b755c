// Une rangée des propriétés sans écran : la vue de la valeur selon le genre,
// la case, les plafonds des personnes et des étiquettes, le texte long, les
// infobulles, le filtre posté et l'intention du retrait.

#include "Core/Notifications.h"
#include "Core/PageNote/LignePropriete.h"

#include <QtCore/QVariant>

#include <gtest/gtest.h>

namespace {

// The key is fixed to "cle", which the filter and removal expectations further down repeat.
ProprieteDeNote propriete(const char* type, bool multiple, QList<ValeurPropriete> valeurs = {}) {
    ProprieteDeNote p;
    p.cle = u"cle"_qs;
    p.libelle = u"Libellé"_qs;
    p.type = QString::fromUtf8(type);
    p.multiple = multiple;
    p.valeurs = std::move(valeurs);
    return p;
}

// Without a text, the value is its own label; the tests that must tell the two apart pass both, as
// with p_42 and Zoé.
ValeurPropriete valeur(QString v, QString texte = {}) {
    ValeurPropriete r;
    r.valeur = v;
    r.texte = texte.isEmpty() ? v : texte;
    return r;
}

}  // namespace

TEST(LignePropriete, laVueDeLaValeur) {
    using V = LignePropriete::Vue;
    ProprieteDeNote avecChoix = propriete("text", false);
    avecChoix.choix = QList<ChoixDePropriete>{{u"a"_qs, u"A"_qs}};
    // An empty list of choices does not open the choice input: the date falls back to its date
    // field, and the text below to the value editor.
    ProprieteDeNote dateChoixVides = propriete("date", false);
    dateChoixVides.choix = QList<ChoixDePropriete>{};
    // The last column is separate from the view because a checkbox and a file list keep their
    // usual view and report no editing even when both flags are true. Editing without the right to
    // write also falls back to the reading view.
    const struct {
        const char* nom;
        ProprieteDeNote p;
        bool ecrire, edition;
        V attendue;
        bool enEdition;
    } cas[] = {
        {"case en édition", propriete("boolean", false), true, true, V::caseACocher, false},
        {"fichiers en édition", propriete("fichier", true), true, true, V::fichiers, false},
        {"choix", avecChoix, true, true, V::saisieDeChoix, true},
        {"date, choix vides", dateChoixVides, true, true, V::saisieDate, true},
        {"texte, choix vides",
         [] {
             auto p = propriete("text", false);
             p.choix = QList<ChoixDePropriete>{};
             return p;
         }(),
         true, true, V::editeurDeValeur, true},
        {"édition sans écriture", propriete("personne", true), false, true, V::personnes, false},
        {"étiquettes", propriete("email", true), true, false, V::etiquettes, false},
        {"une valeur", propriete("url", false), true, false, V::unique, false},
    };
    for (const auto& c : cas) {
        EXPECT_EQ(LignePropriete::vue(c.p, c.ecrire, c.edition), c.attendue) << c.nom;
        EXPECT_EQ(LignePropriete::enEdition(c.p, c.ecrire, c.edition), c.enEdition) << c.nom;
    }
}

TEST(LignePropriete, laCaseEtLesPlafonds) {
    // The match is exact and case-sensitive: "True" and "1" leave the box unticked, as does a
    // property with no value.
    const struct {
        QList<ValeurPropriete> valeurs;
        bool cochee;
    } cases[] = {
        {{}, false},
        {{valeur(u"True"_qs)}, false},
        {{valeur(u"1"_qs)}, false},
        {{valeur(u"true"_qs)}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LignePropriete::cochee(propriete("boolean", false, c.valeurs)), c.cochee);
    // Deux personnes et trois ; huit étiquettes, neuf et dix.
    EXPECT_EQ(LignePropriete::montrees(2, LignePropriete::personnesMontrees), 2);
    // Three people against a cap of two show 2, and the remaining 3 - 2 = 1 gives the "+1" of the
    // next line.
    EXPECT_EQ(LignePropriete::montrees(3, LignePropriete::personnesMontrees), 2);
    EXPECT_EQ(LignePropriete::compteurDePersonnes(1), u"+1"_qs);
    EXPECT_EQ(LignePropriete::montrees(8, LignePropriete::etiquettesMontrees), 8);
    EXPECT_EQ(LignePropriete::montrees(9, LignePropriete::etiquettesMontrees), 8);
    // One hidden label takes the singular and two take the plural, so both sides of the agreement
    // are covered.
    EXPECT_EQ(LignePropriete::boutonDesAutres(1), u"+ 1 autre"_qs);
    EXPECT_EQ(LignePropriete::boutonDesAutres(2), u"+ 2 autres"_qs);
}

TEST(LignePropriete, texteCourtOuLong) {
    // The cluster is a woman, a zero-width joiner and a laptop: 3 code points and 5 UTF-16 units.
    // Repeated 180 times it makes 900 units but still 180 characters, so a length taken with
    // size() would wrongly call it long.
    const QString emoji = u"👩‍💻"_qs;  // une grappe de plusieurs points de code
    // Two thresholds are tested on both sides: a text is long from 181 characters and gets a fold
    // from 91. A line break triggers both at any length. The description counts as long by its
    // key, while avecRepli sees just the text and finds "court" too short to fold.
    const struct {
        const char* nom;
        const char* cle;
        QString texte;
        bool long_, repli;
    } cas[] = {
        {"180 caractères", "cle", QString(180, u'a'), false, true},
        {"181 caractères", "cle", QString(181, u'a'), true, true},
        {"180 grappes plus longues en UTF-16", "cle", emoji.repeated(180), false, true},
        {"une fin de ligne", "cle", u"a\nb"_qs, true, true},
        {"la description", "description", u"court"_qs, true, false},
        {"90 caractères", "cle", QString(90, u'a'), false, false},
        {"91 caractères", "cle", QString(91, u'a'), false, true},
    };
    for (const auto& c : cas) {
        auto p = propriete("text", false);
        p.cle = QString::fromUtf8(c.cle);
        EXPECT_EQ(LignePropriete::texteLong(p, valeur(u"v"_qs, c.texte)), c.long_) << c.nom;
        EXPECT_EQ(LignePropriete::avecRepli(c.texte), c.repli) << c.nom;
    }
}

TEST(LignePropriete, infobullesFiltreEtRetrait) {
    // The email equals the displayed text, so the tooltip would add nothing and none is given.
    // Once the text becomes a name, the email is worth showing.
    auto v = valeur(u"zoe@example.org"_qs);
    v.email = u"zoe@example.org"_qs;
    EXPECT_EQ(LignePropriete::infobulle(v), std::nullopt) << "le courriel est déjà le texte";
    v.texte = u"Zoé"_qs;
    v.note = u"cheffe de projet"_qs;
    EXPECT_EQ(LignePropriete::infobulle(v), u"zoe@example.org · cheffe de projet"_qs);
    // An empty email is left out together with its separator, so the tooltip does not start with a
    // stray dot.
    v.email = u""_qs;
    EXPECT_EQ(LignePropriete::infobulle(v), u"cheffe de projet"_qs);

    // Une personne filtre par la personne ; toute autre valeur par la propriété et la valeur.
    std::optional<FiltreDeNotes> poste;
    QObject contexte;
    CentreNotifications::defaut().observer(LignePropriete::notificationFiltre, &contexte, [&](const QVariantMap& i) {
        poste = i.value(u"objet"_qs).value<FiltreDeNotes>();
    });
    // The filter is read right after the call with no event loop in between, so the notification
    // has to be delivered synchronously. It must carry the value p_42 and not the label Zoé.
    LignePropriete::filtrer(propriete("personne", true), valeur(u"p_42"_qs, u"Zoé"_qs));
    ASSERT_TRUE(poste);
    EXPECT_EQ(*poste, (FiltreDeNotes{std::nullopt, u"p_42"_qs, std::nullopt, std::nullopt}));
    LignePropriete::filtrer(propriete("text", true), valeur(u"rouge"_qs));
    // The second field, the person, is back to null: a new filter replaces the former one instead
    // of adding to it.
    EXPECT_EQ(*poste, (FiltreDeNotes{std::nullopt, std::nullopt, u"cle"_qs, u"rouge"_qs}));

    // Retirer la seule valeur d'une propriété simple la vide, sans "retirer".
    EXPECT_EQ(LignePropriete::retrait(propriete("text", false), valeur(u"x"_qs)),
              API::IntentionPropriete::poser(u"cle"_qs, std::nullopt));
    // With several values possible, the removal names the value, so the others can stay.
    EXPECT_EQ(LignePropriete::retrait(propriete("text", true), valeur(u"x"_qs)),
              API::IntentionPropriete::retirer(u"cle"_qs, u"x"_qs));
}
