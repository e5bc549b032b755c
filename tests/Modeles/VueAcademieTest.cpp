// L'académie : lectures qui n'échouent jamais et leurs règles (titre par
// défaut, reprise, cartes sans identifiant, cadence), segment d'une vidéo,
// adresse du média, réponse posée sur la page, relevé écrit.

#include "Core/API/APIError.h"
#include "Core/Modeles/VuesServies/VueAcademie.h"

#include <gtest/gtest.h>

namespace {

template <typename T>
T lu(const char* json) {
    return Json::decoder<T>(QByteArray(json));
}

}  // namespace

TEST(VueAcademie, unObjetVide) {
    const auto v = lu<VueAcademie>("{}");
    EXPECT_EQ(v.lieu, u"assistant"_qs);
    EXPECT_EQ(v.titre, u"Académie"_qs);
    EXPECT_EQ(v.intro, QString());
    EXPECT_EQ(v.avancement, AvancementAcademie{});
    EXPECT_FALSE(v.reprendre);
    EXPECT_TRUE(v.parcours.isEmpty());
    EXPECT_FALSE(v.vide);
    for (const char* autre : {"[]", "\"page\"", "12"})
        EXPECT_EQ(lu<VueAcademie>(autre), v) << autre;
}

TEST(VueAcademie, titreVideEtLieuVide) {
    const auto v = lu<VueAcademie>(R"({"titre": "", "lieu": "", "vide": "Bientôt"})");
    EXPECT_EQ(v.titre, u"Académie"_qs);
    EXPECT_EQ(v.lieu, QString());
    EXPECT_EQ(v.vide, u"Bientôt"_qs);
}

TEST(VueAcademie, pointDeReprise) {
    struct Cas {
        const char* json;
        bool present;
    };
    const Cas cas[] = {
        {R"({"reprendre": {"videoId": "v1", "titre": "T", "parcours": "P", "libelle": "Reprendre"}})", true},
        {R"({"reprendre": {"titre": "sans vidéo"}})", false},
        {R"({"reprendre": {"videoId": ""}})", false},
        {R"({"reprendre": 4})", false},
        {R"({"reprendre": null})", false},
    };
    for (const auto& c : cas)
        EXPECT_EQ(lu<VueAcademie>(c.json).reprendre.has_value(), c.present) << c.json;
    EXPECT_EQ(lu<VueAcademie>(cas[0].json).reprendre, (RepriseAcademie{u"v1"_qs, u"T"_qs, u"P"_qs, u"Reprendre"_qs}));
}

TEST(VueAcademie, lesCartesSansIdentifiantSontRetirees) {
    const auto v = lu<VueAcademie>(R"({"parcours": [
        {"id": "", "titre": "Sans id", "videos": [{"titre": "x"}, {"id": "", "titre": "y"}, "z",
                                                  {"id": "b", "vignette": "", "duree": ""},
                                                  {"id": "a", "vignette": "/v/a", "part": 1}]},
        {"id": "p2", "videos": {"id": "pas une liste"}},
        {"id": "p3", "avancement": {"vues": 2, "total": 3, "pourcentage": 66.7, "phrase": "2 sur 3"}}]})");
    ASSERT_EQ(v.parcours.size(), 3);
    const auto& p = v.parcours[0];
    EXPECT_EQ(p.titre, u"Sans id"_qs);
    ASSERT_EQ(p.videos.size(), 2);
    EXPECT_EQ(p.videos[0].id, u"b"_qs);
    EXPECT_FALSE(p.videos[0].vignette);
    EXPECT_EQ(p.videos[0].duree, QString());
    EXPECT_TRUE(p.videos[0].duree.has_value());
    EXPECT_EQ(p.videos[1].id, u"a"_qs);
    EXPECT_EQ(p.videos[1].vignette, u"/v/a"_qs);
    EXPECT_EQ(p.videos[1].part, 1.0);
    EXPECT_TRUE(v.parcours[1].videos.isEmpty());
    EXPECT_EQ(v.parcours[2].avancement, (AvancementAcademie{2, 3, 66.7, u"2 sur 3"_qs}));
}

TEST(VueVideoAcademie, cadenceDesReleves) {
    struct Cas {
        const char* json;
        double cadence;
    };
    const Cas cas[] = {
        {R"({"cadenceS": 30})", 30}, {R"({"cadenceS": 7.5})", 7.5}, {R"({"cadenceS": 0})", 15},
        {R"({"cadenceS": -5})", 15}, {R"({"cadenceS": "30"})", 15}, {"{}", 15},
    };
    for (const auto& c : cas)
        EXPECT_EQ(lu<VueVideoAcademie>(c.json).cadenceS, c.cadence) << c.json;
}

TEST(VueVideoAcademie, mediaVoisinesEtVignette) {
    const auto v = lu<VueVideoAcademie>(R"({"id": "v1", "parcours": {"id": "p", "titre": "Débuter"},
        "lecture": {"url": "", "typeContenu": "video/mp4"}, "precedente": {"id": "", "titre": "x"},
        "suivante": {"id": "v2", "titre": "Suite"}, "vignette": "", "duree": "", "dureeS": 120,
        "positionS": 12.5, "marquerVue": "Vue"})");
    EXPECT_FALSE(v.lecture);
    EXPECT_FALSE(v.precedente);
    EXPECT_EQ(v.suivante, (VoisineAcademie{u"v2"_qs, u"Suite"_qs}));
    EXPECT_EQ(v.parcours, (VoisineAcademie{u"p"_qs, u"Débuter"_qs}));
    EXPECT_FALSE(v.vignette);
    EXPECT_EQ(v.duree, QString());
    EXPECT_EQ(v.dureeS, 120.0);
    EXPECT_EQ(v.positionS, 12.5);

    const auto m = lu<VueVideoAcademie>(R"({"lecture": {"url": "/m.mp4", "sousTitres": "/m.vtt"}, "parcours": 3})");
    EXPECT_EQ(m.lecture, (LectureAcademie{u"/m.mp4"_qs, QString(), u"/m.vtt"_qs}));
    EXPECT_EQ(m.parcours, VoisineAcademie{});

    for (const char* autre : {"[1]", "\"page\""}) {
        const auto d = lu<VueVideoAcademie>(autre);
        EXPECT_EQ(d, VueVideoAcademie{}) << autre;
        EXPECT_EQ(d.cadenceS, 15.0);
    }
}

TEST(VueVideoAcademie, poserUneReponse) {
    auto page = lu<VueVideoAcademie>(R"({"id": "v", "etat": "en_cours", "libelleEtat": "En cours", "part": 0.2,
        "marquerVue": "J'ai vu"})");
    page.poser(lu<VueProgressionAcademie>(R"({"etat": "", "libelleEtat": "Presque", "part": 0.8,
        "marquerVue": "Marquer vue"})"));
    EXPECT_EQ(page.etat, u"en_cours"_qs);
    EXPECT_EQ(page.libelleEtat, u"Presque"_qs);
    EXPECT_EQ(page.part, 0.8);
    EXPECT_EQ(page.marquerVue, u"Marquer vue"_qs);

    page.poser(lu<VueProgressionAcademie>(R"({"etat": "vue", "part": 1, "phrase": "Bravo",
        "avancementParcours": {"vues": 1}})"));
    EXPECT_EQ(page.etat, u"vue"_qs);
    EXPECT_EQ(page.libelleEtat, u"Presque"_qs);
    EXPECT_FALSE(page.marquerVue);
    EXPECT_EQ(page.id, u"v"_qs);
}

TEST(Academie, segmentDUneVideo) {
    struct Cas {
        QString id;
        QString segment;
    };
    const Cas cas[] = {
        {u"a/b"_qs, u"a%2Fb"_qs},       {u"a?b"_qs, u"a%3Fb"_qs}, {u"a#b"_qs, u"a%23b"_qs},
        {u"a b"_qs, u"a%20b"_qs},       {u"é"_qs, u"%C3%A9"_qs},  {u"video-12-Intro"_qs, u"video-12-Intro"_qs},
        {u"a&b=c"_qs, u"a%26b%3Dc"_qs}, {u"%2E"_qs, u"%252E"_qs},
    };
    for (const auto& c : cas)
        EXPECT_EQ(Academie::segment(c.id), c.segment) << c.id.toStdString();
    for (const QString& id : {QString(), u"."_qs, u".."_qs})
        EXPECT_THROW(Academie::segment(id), APIError) << id.toStdString();
}

TEST(Academie, adresseDeLecture) {
    const QUrl base(u"https://app.quorel.fr"_qs);
    struct Cas {
        QString url;
        std::optional<QString> attendue;
    };
    const Cas cas[] = {
        {u"/academie/m.mp4"_qs, u"https://app.quorel.fr/academie/m.mp4"_qs},
        {u"HTTPS://cdn.quorel.fr/m.mp4"_qs, u"https://cdn.quorel.fr/m.mp4"_qs},
        {u"http://cdn.quorel.fr/m.mp4"_qs, u"http://cdn.quorel.fr/m.mp4"_qs},
        {u"file:///etc/passwd"_qs, std::nullopt},
        {u"ftp://cdn.quorel.fr/m.mp4"_qs, std::nullopt},
    };
    for (const auto& c : cas) {
        const auto a = Academie::adresseDeLecture(LectureAcademie{c.url, QString(), std::nullopt}, base);
        EXPECT_EQ(a ? std::optional<QString>(a->toString()) : std::nullopt, c.attendue) << c.url.toStdString();
    }
}

TEST(CorpsLectureAcademie, lesClesOptionnellesNePartentQuePresentes) {
    EXPECT_EQ(Json::encoder(CorpsLectureAcademie{{}, 0, std::nullopt, std::nullopt}),
              QByteArray(R"({"plages":[],"position":0.0})"));
    EXPECT_EQ(Json::encoder(CorpsLectureAcademie{{{10, 15.5}, {20, 22}}, 22, 120, true}),
              QByteArray(R"({"plages":[[10.0,15.5],[20.0,22.0]],"position":22.0,"duree":120.0,"declaration":true})"));
}
