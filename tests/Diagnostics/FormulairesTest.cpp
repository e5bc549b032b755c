// Les deux formulaires de bout en bout contre la doublure : le rapport d'un
// plantage sur l'écran retenu au lancement, et un signalement au commentaire
// nettoyé.

#include "Core/API/Familles/Rapports.h"
#include "Core/Diagnostics/RapportDErreur.h"
#include "Core/Diagnostics/Signalement.h"
#include "tests/Familles/Banc.h"

#include <QtCore/QTemporaryDir>
#include <QtCore/QTimeZone>

namespace {

const QString uuid = u"3f2504e0-4f89-11d3-9a0c-0305e82c3301"_qs;

}  // namespace

// Follows one crash from the stored screen to the body received by the test server: the form is
// fetched for the launch screen, the body is built from the served choices, then the stored report
// is read back.
TEST_F(Banc, leRapportDUnPlantageNommeLEcranDuLancement) {
    QTemporaryDir dossier;
    auto& defauts = Defauts::standard();
    defauts.utiliserFichier(dossier.filePath(u"reglages.ini"_qs));
    MemoireDEcran::ecrire(defauts, u"note"_qs, uuid);
    // preparer copies what is stored at this moment, so it must come after the write of "note" and
    // before that of "accueil". Moved below, the report would name the home screen.
    MemoireDEcran::preparer(defauts);
    // La session qui suit écrit d'autres écrans : le rapport garde celui du plantage.
    MemoireDEcran::ecrire(defauts, u"accueil"_qs, std::nullopt);
    const PlantageRapportable plantage{u"evt-42"_qs,
                                       QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9, 125), QTimeZone::utc()),
                                       MemoireDEcran::auLancement()};

    // The limit of 10 is served on purpose to be shorter than the text typed below, so the test
    // shows that the limit comes from the form.
    serveur.deposer("/rapports/formulaire", R"({"ressources": {"choix": [
        {"id": "note", "libelle": "Une note", "jointe": true}, {"id": "autre", "libelle": "Autre"}], "choisie": "note"},
        "frequences": {"choix": [{"id": "parfois", "libelle": "Parfois"}]}, "description": {"max": 10}})");
    const auto vue = attendre(api->get<VueRapportDErreur>(&proprietaire, RapportDErreur::cheminDeVue(plantage.ecran)));
    // Only the kind of screen goes into the request; the note's identifier waits for the body.
    EXPECT_EQ(derniere("/api/assistant/rapports-erreur").requete, "origine=plantage&ecran=note");
    ASSERT_EQ(vue.ressourceChoisie, u"note"_qs);
    ASSERT_TRUE(RapportDErreur::peutEnvoyer(vue.ressourceChoisie, vue, false));

    const auto corps =
        RapportDErreur::corps(plantage, vue, *vue.ressourceChoisie, u"parfois"_qs, u"J'ouvrais la note et puis"_qs);
    attendre(api->envoyerRapportDErreur(&proprietaire, corps));
    const auto recu = magasin("/rapports/rapportsErreur/0");
    // The identifier is sent because the chosen resource is marked "jointe" and the launch screen
    // holds a UUID.
    EXPECT_EQ(recu["ressource"], (nlohmann::ordered_json{{"genre", "note"}, {"id", uuid.toStdString()}}));
    EXPECT_EQ(recu["frequence"], "parfois");
    // The first ten characters are "J'ouvrais" and a space; the space left by the cut is trimmed
    // too.
    EXPECT_EQ(recu["description"], "J'ouvrais");
    EXPECT_EQ(recu["ecran"], "note");
    EXPECT_EQ(recu["reference"], "evt-42");
    EXPECT_EQ(recu["survenu"], "2026-03-05T14:07:09.125Z");
    EXPECT_EQ(recu["systeme"].get<std::string>().rfind("Linux", 0), 0u);
    // The standard settings object and the launch copy outlive this test, so both are cleared for
    // the next ones.
    MemoireDEcran::oublier(defauts);
}

TEST_F(Banc, unSignalementAuCommentaireNettoye) {
    const auto vue = attendre(api->get<VueSignalements>(&proprietaire, Rapports::cheminDesSignalements));
    const auto cible = CibleDeSignalement::reponse(uuid, uuid);
    ASSERT_TRUE(Signalement::estUnIdentifiantServi(uuid));
    // The form served by default must hold at least one reason, otherwise front() has nothing to
    // return.
    const QString motif = vue.motifs.front().id;
    ASSERT_TRUE(Signalement::peutEnvoyer(motif, vue, false));

    const auto corps = Signalement::corps(cible, motif, u"\n  "_qs + QString(1005, u'x') + u"  "_qs);
    attendre(api->signaler(&proprietaire, corps.cible, corps.motif, corps.commentaire));
    // The leading blanks do not use up the limit: they are removed first, then 1005 "x" are cut to
    // 1000. Cutting first would have left 997.
    EXPECT_EQ(magasin("/rapports/signalements/0/commentaire"), QString(1000, u'x').toStdString());

    attendre(api->signaler(&proprietaire, cible, motif, Signalement::commentaire(u"  \n "_qs)));
    // A comment made of blanks becomes nullopt, and the key is then left out of the body instead
    // of being sent empty.
    EXPECT_FALSE(corpsDe(derniere("/api/assistant/signalements")).contains("commentaire"));
}
