// La synthèse d'une note dans le vrai programme, contre la doublure : la note
// ouverte depuis la recherche, « Générer la synthèse » au clavier, puis
// l'onglet de la synthèse et son panneau (le texte rédigé, sa provenance, les
// options) ; rendus en clair et en sombre.

#include "Banc.h"
#include "tests/commun/ParcoursDuProgramme.h"
#include "tests/commun/ProgrammeReel.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <unistd.h>

#include <gtest/gtest.h>

using namespace ProgrammeReel;

namespace {

class SyntheseReelle : public ProgrammeReel::ParcoursDuProgramme {};

}  // namespace

TEST_F(SyntheseReelle, genererPuisLePanneauDeLaSyntheseAuClavier) {
    demarrerEtConnecter(QStringList{u"--bibliotheque"_qs});
    ASSERT_FALSE(arrete());
    ASSERT_TRUE(Accessibilite::focaliser(q->pid(), "Rechercher")) << Accessibilite::decrire(q->pid());
    ASSERT_TRUE(q->focalise("Rechercher")) << Accessibilite::decrire(q->pid());
    touche(u"space"_qs);
    ASSERT_TRUE(q->focalise("Discussions, notes, documents, fichiers")) << Accessibilite::decrire(q->pid());
    taper(u"point presse"_qs);
    // Chaque frappe refait les résultats : la note attendue peut paraître à mi-frappe
    // puis partir le temps d'une réponse. Le champ d'abord entier, puis la note
    // qui reste.
    ASSERT_TRUE(ProgrammeReel::attendre([&] {
        const auto lu = Accessibilite::texteDuFocus(q->pid());
        return lu && lu->texte == "point presse";
    })) << Accessibilite::decrire(q->pid());
    const std::string titre = "Orion : point presse";
    ASSERT_TRUE(ProgrammeReel::attendre(
        [&] {
            if (!Accessibilite::trouver(q->pid(), titre))
                return false;
            ProgrammeReel::patienter(400);
            return Accessibilite::trouver(q->pid(), titre).has_value();
        },
        10000))
        << Accessibilite::decrire(q->pid());
    ASSERT_TRUE(Accessibilite::focaliser(q->pid(), titre)) << Accessibilite::decrire(q->pid());
    ASSERT_TRUE(q->focalise(titre)) << Accessibilite::decrire(q->pid());
    touche(u"Return"_qs);
    // La note attend sa première synthèse : le bouton la demande, puis l'onglet s'ouvre.
    const std::string generer = "Générer la synthèse";
    ASSERT_TRUE(q->montre(generer, 20000)) << q->journal().toStdString() << Accessibilite::decrire(q->pid());
    ASSERT_TRUE(Accessibilite::focaliser(q->pid(), generer)) << Accessibilite::decrire(q->pid());
    ASSERT_TRUE(q->focalise(generer)) << Accessibilite::decrire(q->pid());
    touche(u"space"_qs);
    const std::string provenance =
        "à partir de : la transcription et vos notes. Quorel utilise l'IA et peut se tromper.";
    ASSERT_TRUE(q->montre(provenance, 20000)) << q->journal().toStdString() << Accessibilite::decrire(q->pid());
    // Le texte rédigé, dans l'éditeur de la synthèse ; la phrase du vide partie.
    EXPECT_TRUE(q->montre("Synthèse", 10000)) << Accessibilite::decrire(q->pid());
    EXPECT_FALSE(Accessibilite::trouver(q->pid(),
                                        "Aucune synthèse pour l'instant. Elle se rédige à la demande, à partir de la "
                                        "transcription et, si vous le souhaitez, de vos notes."));
    // Rédigée, la note offre de la régénérer depuis le panneau : le bouton flottant s'en va.
    EXPECT_TRUE(q->montre("Régénérer la synthèse", 10000)) << Accessibilite::decrire(q->pid());
    EXPECT_TRUE(ProgrammeReel::attendre([&] { return !Accessibilite::trouver(q->pid(), generer).has_value(); }, 10000))
        << Accessibilite::decrire(q->pid());
    capturer(u"synthese-app-clair.png"_qs);
    portail.definirSchema(1);
    ProgrammeReel::attendre([] { return false; }, 800);
    capturer(u"synthese-app-sombre.png"_qs);
    portail.definirSchema(0);

    // Au repos sur le panneau, le programme ne refait pas sa mise en page sans fin :
    // sur trois secondes, bien moins d'un cœur (une boucle en prend un entier).
    const auto tics = [&] {
        QFile stat(u"/proc/%1/stat"_qs.arg(q->pid()));
        if (!stat.open(QIODevice::ReadOnly))
            return -1LL;
        const QString ligne = QString::fromLatin1(stat.readAll());
        const QStringList champs = ligne.mid(ligne.lastIndexOf(u')') + 2).split(u' ');
        return champs.size() > 12 ? champs[11].toLongLong() + champs[12].toLongLong() : -1LL;
    };
    ProgrammeReel::attendre([] { return false; }, 1000);
    const long long avant = tics();
    QElapsedTimer mesure;
    mesure.start();
    ProgrammeReel::attendre([] { return false; }, 3000);
    const long long apres = tics();
    ASSERT_GE(avant, 0);
    const double part = double(apres - avant) / double(sysconf(_SC_CLK_TCK)) / (mesure.elapsed() / 1000.0);
    EXPECT_LT(part, 0.5) << "le programme tourne au repos : " << part;
}
