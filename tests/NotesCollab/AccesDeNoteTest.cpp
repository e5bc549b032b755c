// L'accès du lecteur à une note : défauts, droits, mode, bandeau, phrase de
// sortie et mode annoncé à la page.

#include "Core/Modeles/Notes/VueNotes.h"
#include "Core/Modeles/NotesCollab/AccesDeNote.h"

#include <gtest/gtest.h>

namespace {

// Goes through the same decoder template as any other Json type, so a wrongly typed field surfaces
// as Json::ErreurDecodage from this call.
AccesDeNote lire(const char* json) {
    return Json::decoder<AccesDeNote>(QByteArray(json));
}

}  // namespace

TEST(AccesDeNote, unObjetVidePrendLesDefauts) {
    const AccesDeNote a = lire("{}");
    EXPECT_EQ(a.role, u"lecture");
    EXPECT_EQ(a.via, u"personne");
    EXPECT_FALSE(a.proprietaire || a.projet || a.bandeau);
    EXPECT_FALSE(a.externe);
    EXPECT_EQ(a.droits, DroitsDAcces{});
    EXPECT_EQ(a.mode, ModeDeNote::lecture);
    EXPECT_FALSE(a.permetDEcrire());
    // An explicit null counts as a missing key, so the result equals the one decoded from an empty
    // object.
    EXPECT_EQ(lire(R"({"role":null,"mode":null,"droits":null})"), a);
}

TEST(AccesDeNote, leMode) {
    struct Cas {
        const char* json;
        ModeDeNote attendu;
    };
    // A mode that is present wins over the rights; only without one does "ecrire" give ecriture.
    // An unknown or wrongly capitalised mode falls back to lecture, the narrowest, and "commenter"
    // alone does not raise it.
    const Cas cas[] = {
        {R"({"droits":{"ecrire":true}})", ModeDeNote::ecriture},
        {R"({"droits":{"ecrire":true},"mode":"commentaire"})", ModeDeNote::commentaire},
        {R"({"droits":{"ecrire":true},"mode":"lecture"})", ModeDeNote::lecture},
        {R"({"mode":"ecriture"})", ModeDeNote::ecriture},
        {R"({"mode":"Ecriture"})", ModeDeNote::lecture},
        {R"({"mode":"edition"})", ModeDeNote::lecture},
        {R"({"droits":{"commenter":true}})", ModeDeNote::lecture},
    };
    for (const auto& c : cas)
        EXPECT_EQ(lire(c.json).mode, c.attendu) << c.json;
}

TEST(AccesDeNote, lesTypesFautifs) {
    // Un projet illisible est absent ; toute autre faute fait échouer l'accès.
    EXPECT_FALSE(lire(R"({"projet":"p1","role":"proprietaire"})").projet);
    // The faulty project is dropped by itself: the role beside it is still read.
    EXPECT_EQ(lire(R"({"projet":3,"role":"proprietaire"})").role, u"proprietaire");
    EXPECT_EQ(*lire(R"({"projet":{"id":"p","nom":"Budget"}})").projet, (ProjetDAcces{u"p"_qs, u"Budget"_qs}));
    // Each text has a single fault, so each field is shown to reject a wrong type on its own. A
    // mode of the wrong type throws, unlike an unknown mode string, which reads as lecture.
    for (const char* json : {R"({"mode":3})", R"({"proprietaire":"Ana"})", R"({"droits":{"ecrire":"oui"}})",
                             R"({"droits":"edition"})", R"({"externe":"non"})"})
        EXPECT_THROW(lire(json), Json::ErreurDecodage) << json;
}

TEST(AccesDeNote, lesDroitsSeLisentChacunSousSaCle) {
    const AccesDeNote a =
        lire(R"({"droits":{"ecrire":false,"commenter":true,"exporter":true,"activiteExtraits":true,"inconnu":true}})");
    // The unknown key is ignored, and "ecrire" given as false equals the default, so three flags
    // are enough here.
    DroitsDAcces attendu;
    attendu.commenter = attendu.exporter = attendu.activiteExtraits = true;
    EXPECT_EQ(a.droits, attendu);
    EXPECT_NE(qHash(a.droits), qHash(DroitsDAcces{}));
}

TEST(AccesDeNote, leBandeau) {
    EXPECT_FALSE(lire(R"({"bandeau":""})").bandeau);
    // A lone space is kept as it came: the banner is not trimmed, unlike the owner's name in the
    // exit sentence.
    EXPECT_EQ(*lire(R"({"bandeau":" "})").bandeau, u" ");
}

// Writing needs either the role "proprietaire" or the mode ecriture. The role "editeur" is not
// enough by itself when the mode says commentaire.
TEST(AccesDeNote, laRegleDEcriture) {
    EXPECT_TRUE(lire(R"({"role":"proprietaire","mode":"lecture"})").permetDEcrire());
    EXPECT_TRUE(lire(R"({"role":"lecture","mode":"ecriture"})").permetDEcrire());
    EXPECT_FALSE(lire(R"({"role":"editeur","mode":"commentaire"})").permetDEcrire());
}

TEST(AccesDeNote, laPhraseDeSortie) {
    const QString debut = u"Elle disparaîtra de « Partagées avec moi ». Pour y revenir, "_qs;
    const QString fin = u" devra vous en redonner l'accès."_qs;
    // The name is trimmed at both ends, line break included, before it goes into the sentence. A
    // name made of blanks is treated like a missing owner and gives the generic wording.
    EXPECT_EQ(lire(R"({"proprietaire":{"nom":"  Ana Lopes \n"}})").phraseDeSortie(), debut + u"Ana Lopes"_qs + fin);
    EXPECT_EQ(lire(R"({"proprietaire":{"nom":"   "}})").phraseDeSortie(),
              debut + u"la personne qui l'a partagée"_qs + fin);
    EXPECT_EQ(lire("{}").phraseDeSortie(), debut + u"la personne qui l'a partagée"_qs + fin);
}

TEST(AccesDeNote, leModeAnnonceALaPage) {
    using M = ModeDeNote;
    // The flag lowers ecriture to lecture and leaves the other two modes alone, so commentaire
    // survives it.
    const std::tuple<M, bool, M> cas[] = {
        {M::ecriture, false, M::ecriture},       {M::ecriture, true, M::lecture},
        {M::commentaire, false, M::commentaire}, {M::commentaire, true, M::commentaire},
        {M::lecture, false, M::lecture},         {M::lecture, true, M::lecture},
    };
    for (const auto& [role, local, attendu] : cas)
        EXPECT_EQ(modeAnnonceALaPage(role, local), attendu) << texteDuMode(role).toStdString() << local;
    EXPECT_EQ(texteDuMode(M::commentaire), u"commentaire");
}

TEST(AccesDeNote, uneNotePartageeParMoi) {
    ResumeNote n;
    EXPECT_FALSE(estPartageeParMoi(n));
    n.partagee = true;
    EXPECT_TRUE(estPartageeParMoi(n));
    // The presence of a PartageDeNote, even a default one, is enough to turn the answer to no
    // while partagee is still true. Both conditions are therefore needed: partagee set and partage
    // absent.
    n.partage = PartageDeNote{};
    EXPECT_FALSE(estPartageeParMoi(n));
    n.partage.reset();
    n.partagee = false;
    EXPECT_FALSE(estPartageeParMoi(n));
}
