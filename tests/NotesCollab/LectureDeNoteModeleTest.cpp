// Le mode lecture sans vue, contre la doublure : la page du thème demandé ; la
// même note relue garde sa page à l'écran, une autre note repasse par
// l'attente ; une lecture dépassée ne compte pas ; la phrase de chaque échec.

#include "Core/API/Familles/Notes.h"
#include "Core/NotesCollab/LectureDeNoteModele.h"
#include "tests/NotesCollab/BancBail.h"

#include <chrono>

namespace {
using Cas = LectureDeNoteModele::Etat::Cas;
}

TEST_F(BancBail, laLectureGardeSaPageEtLaisseUneReponseDepassee) {
    LectureDeNoteModele m;
    Tests::attendreFin(m.charger(u"n1"_qs, ThemeDeLecture::clair, api1.get()));
    ASSERT_EQ(m.etat().cas, Cas::prete);
    const QString clair = m.etat().texte;
    EXPECT_TRUE(clair.contains(u"Point"_qs));
    m.poserPageRendue();
    EXPECT_TRUE(m.pageRendue());

    // La même note dans l'autre thème : la page reste montrée pendant la lecture.
    serveur.scripter("GET", "/api/assistant/notes/n1/lecture",
                     {.corps = R"({"html":"<html>sombre</html>"})", .delai = std::chrono::milliseconds(300)});
    auto sombre = m.charger(u"n1"_qs, ThemeDeLecture::sombre, api1.get());
    EXPECT_EQ(m.etat(), LectureDeNoteModele::Etat::prete(clair));
    EXPECT_TRUE(m.pageRendue());
    Tests::attendreFin(std::move(sombre));
    EXPECT_EQ(m.etat(), LectureDeNoteModele::Etat::prete(u"<html>sombre</html>"_qs));
    EXPECT_EQ(requetesSur("/api/assistant/notes/n1/lecture").back().requete, "theme=sombre");

    // Une autre note : l'attente ; la lecture lente de n1 partie avant celle de n2 ne compte pas.
    serveur.scripter("GET", "/api/assistant/notes/n1/lecture",
                     {.corps = R"({"html":"<html>lente</html>"})", .delai = std::chrono::milliseconds(400)});
    auto lente = m.charger(u"n1"_qs, ThemeDeLecture::clair, api1.get());
    Tests::attendreFin(m.charger(u"n2"_qs, ThemeDeLecture::clair, api1.get()));
    ASSERT_EQ(m.etat().cas, Cas::prete);
    EXPECT_TRUE(m.etat().texte.contains(u"Budget"_qs));
    EXPECT_FALSE(m.pageRendue()) << "une autre note repasse par l'attente";
    Tests::attendreFin(std::move(lente));
    EXPECT_TRUE(m.etat().texte.contains(u"Budget"_qs)) << "la réponse dépassée est laissée";
}

TEST_F(BancBail, laPhraseDeChaqueEchecDeLecture) {
    const struct {
        int statut;
        const char* corps;
        QString phrase;
    } cas[] = {{500, R"({"error":"  Note verrouillée par l'administrateur  "})", u"Note verrouillée par l'administrateur"_qs},
               {500, R"({"message":"ailleurs"})", LectureDeNoteModele::phraseParDefaut},
               {502, "pas du JSON", LectureDeNoteModele::phraseParDefaut},
               {200, R"({"autre":1})", LectureDeNoteModele::phraseParDefaut}};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.corps);
        serveur.scripter("GET", "/api/assistant/notes/n1/lecture", {.statut = c.statut, .corps = c.corps});
        LectureDeNoteModele m;
        Tests::attendreFin(m.charger(u"n1"_qs, ThemeDeLecture::clair, api1.get()));
        EXPECT_EQ(m.etat(), LectureDeNoteModele::Etat::echec(c.phrase));
    }
    // Le service injoignable : sa propre phrase.
    API injoignable(QUrl(u"http://127.0.0.1:1"_qs));
    LectureDeNoteModele m;
    Tests::attendreFin(m.charger(u"n1"_qs, ThemeDeLecture::clair, &injoignable));
    EXPECT_EQ(m.etat(), LectureDeNoteModele::Etat::echec(u"Le service n'a pas répondu."_qs));
    // Une page que la vue n'a pas pu poser : l'échec par défaut, plus de page rendue.
    m.poserEchecDeLaVue();
    EXPECT_EQ(m.etat(), LectureDeNoteModele::Etat::echec(LectureDeNoteModele::phraseParDefaut));
}
