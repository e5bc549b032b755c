// Le menu « Ajouter une propriété » sans écran : le filtre sans casse ni
// accents, les groupes, « Nouvelle propriété », le retour au clavier, la
// liste des genres d'un nom tapé (coupé à 60 caractères).

#include "Core/PageNote/AjoutDePropriete.h"

#include <gtest/gtest.h>

namespace {

QStringList titresDeLAjout(const ElementsMenu& menu) {
    QStringList r;
    for (const auto& e : menu)
        r << (e.genre == ElementMenu::Genre::groupe       ? u"# "_qs + e.titre
              : e.genre == ElementMenu::Genre::separateur ? u"—"_qs
                                                          : e.titre);
    return r;
}

const QList<ProprieteDisponible> disponiblesDeLAjout = {
    {u"lieu"_qs, u"Lieu"_qs, u"text"_qs, false, true},
    {u"echeance"_qs, u"Échéance"_qs, u"date"_qs, false, false},
    {u"client"_qs, u"Client"_qs, u"personne"_qs, false, true},
};
const QList<GenreDePropriete> genresDeLAjout = {{u"g_texte"_qs, u"Texte"_qs, u"text"_qs, false},
                                                {u"g_date"_qs, u"Date"_qs, u"date"_qs, false}};

}  // namespace

TEST(AjoutDePropriete, laListeFiltreeEtSesGroupes) {
    AjoutDeProprieteModele m(disponiblesDeLAjout, genresDeLAjout);
    const struct {
        const char* recherche;
        QStringList attendus;
    } cas[] = {
        {"",
         {u"# Suggérées"_qs, u"Lieu"_qs, u"Client"_qs, u"# Créées dans cet espace"_qs, u"Échéance"_qs, u"—"_qs,
          u"Nouvelle propriété"_qs}},
        {"  ECHE ", {u"# Créées dans cet espace"_qs, u"Échéance"_qs, u"—"_qs, u"Nouvelle propriété"_qs}},
        // Le séparateur de tête, le panneau le retire en dessinant.
        {"zz", {u"—"_qs, u"Nouvelle propriété"_qs}},
    };
    for (const auto& c : cas) {
        m.definirRecherche(QString::fromUtf8(c.recherche));
        EXPECT_EQ(titresDeLAjout(m.elements()), c.attendus) << c.recherche;
    }
    // « Nouvelle propriété » ne ferme le menu qu'avec une recherche vide.
    m.definirRecherche(QString());
    EXPECT_TRUE(m.elements().last().fermeLeMenu);
    m.definirRecherche(u"x"_qs);
    EXPECT_FALSE(m.elements().last().fermeLeMenu);
}

TEST(AjoutDePropriete, leRetourEtLesGenres) {
    AjoutDeProprieteModele m(disponiblesDeLAjout, genresDeLAjout);
    std::optional<QString> choisie;
    std::optional<std::pair<QString, QString>> creee;
    int nouvelles = 0, fermetures = 0;
    m.choisir = [&](const ProprieteDisponible& d) { choisie = d.cle; };
    m.creer = [&](const QString& n, const QString& g) { creee = std::pair{n, g}; };
    m.nouvelle = [&] { ++nouvelles; };
    m.fermer = [&] { ++fermetures; };
    // Le même nom sans casse ni accents prend la propriété, même hors du filtre.
    m.definirRecherche(u" echeance "_qs);
    m.validerRecherche();
    EXPECT_EQ(choisie, u"echeance"_qs);
    // Un nom inconnu passe aux genres ; Échap y revient, la recherche gardée.
    m.definirRecherche(u"Priorité"_qs);
    m.validerRecherche();
    ASSERT_EQ(m.nomAType(), u"Priorité"_qs);
    EXPECT_EQ(titresDeLAjout(m.typesDe(*m.nomAType())),
              (QStringList{u"# Type de « Priorité »"_qs, u"Texte"_qs, u"Date"_qs}));
    m.revenirALaListe();
    EXPECT_FALSE(m.nomAType());
    EXPECT_EQ(m.recherche(), u"Priorité"_qs);
    m.nouvelleDepuisLeMenu();
    m.typesDe(*m.nomAType())[2].action();
    EXPECT_EQ(fermetures, 1);
    EXPECT_EQ(creee, (std::pair{u"Priorité"_qs, u"g_date"_qs}));
    // Vide : la feuille de création.
    AjoutDeProprieteModele vide(disponiblesDeLAjout, {});
    vide.nouvelle = [&] { ++nouvelles; };
    vide.nouvelleDepuisLeMenu();
    EXPECT_EQ(nouvelles, 1);
    EXPECT_EQ(titresDeLAjout(vide.typesDe(u"x"_qs)),
              (QStringList{u"# Type de « x »"_qs, u"Aucun type proposé par le serveur."_qs}));
    // Un nom de 80 caractères : ses 60 premiers.
    vide.definirRecherche(QString(80, u'n'));
    vide.nouvelleDepuisLeMenu();
    EXPECT_EQ(vide.nomAType()->size(), AjoutDeProprieteModele::kNomMax);
}
