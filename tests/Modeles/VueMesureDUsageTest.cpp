// La page d'accord à la mesure d'usage : lecture stricte, adresse de la
// politique, corps du choix.

#include "Core/Modeles/VuesServies/VueMesureDUsage.h"

#include <gtest/gtest.h>

TEST(VueMesureDUsage, lectureStricte) {
    const QByteArray complete =
        R"({"titre": "Mesure", "texte": "T", "actif": true, "etat": "Activée", "politiqueUrl": "https://q.fr"})";
    // The whole value is compared, so a field added to the view without being read here would need
    // this expectation to change.
    EXPECT_EQ(Json::decoder<VueMesureDUsage>(complete),
              (VueMesureDUsage{u"Mesure"_qs, u"T"_qs, true, u"Activée"_qs, u"https://q.fr"_qs}));
    // Each object has one faulty key: actif missing, null or the number 1, then a numeric titre.
    // The 1 is not taken for true, so consent is read from a real boolean and nothing else. The
    // last body is an array instead of an object.
    for (const char* faux : {R"({"titre": "Mesure", "texte": "T", "etat": "", "politiqueUrl": ""})",
                             R"({"titre": "Mesure", "texte": "T", "actif": null, "etat": "", "politiqueUrl": ""})",
                             R"({"titre": "Mesure", "texte": "T", "actif": 1, "etat": "", "politiqueUrl": ""})",
                             R"({"titre": 3, "texte": "T", "actif": true, "etat": "", "politiqueUrl": ""})", "[]"})
        EXPECT_THROW(Json::decoder<VueMesureDUsage>(QByteArray(faux)), Json::ErreurDecodage) << faux;
}

TEST(VueMesureDUsage, adresseDeLaPolitique) {
    struct Cas {
        QString servie;
        bool ouvrable;
    };
    const Cas cas[] = {
        {u"  HTTPS://quorel.fr/confidentialite  "_qs, true},
        {u"http://quorel.fr"_qs, true},
        {u"javascript:alert(1)"_qs, false},
        {u"mailto:dpo@quorel.fr"_qs, false},
        {u"https://"_qs, false},
        {u"https:///chemin"_qs, false},
        {u"quorel.fr"_qs, false},
    };
    for (const auto& c : cas) {
        // The address is set without going through the decoder, so the trimming and filtering seen
        // here belong to politique().
        VueMesureDUsage v;
        v.politiqueUrl = c.servie;
        EXPECT_EQ(v.politique().has_value(), c.ouvrable) << c.servie.toStdString();
    }
}

TEST(MesureDUsage, corpsDuChoix) {
    EXPECT_EQ(Json::encoder(MesureDUsage::Corps{true}), QByteArray(R"({"actif":true})"));
    // Refusal is sent as an explicit false, not as an empty body.
    EXPECT_EQ(Json::encoder(MesureDUsage::Corps{false}), QByteArray(R"({"actif":false})"));
}
