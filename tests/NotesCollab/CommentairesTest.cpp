// La cible d'un commentaire et les fils d'un bloc.

#include "Core/Json/Json.h"
#include "Core/NotesCollab/Commentaires.h"

#include <gtest/gtest.h>

TEST(CibleDeCommentaire, egalite) {
    EXPECT_EQ(CibleDeCommentaire::note(), CibleDeCommentaire::note());
    EXPECT_EQ(CibleDeCommentaire::duBloc(u"b1"_qs), CibleDeCommentaire::duBloc(u"b1"_qs));
    EXPECT_NE(CibleDeCommentaire::duBloc(u"b1"_qs), CibleDeCommentaire::duBloc(u"b2"_qs));
    EXPECT_NE(CibleDeCommentaire::duBloc(u"b1"_qs), CibleDeCommentaire::duBloc(u"b1"_qs, u""_qs))
        << "un aperçu vide n'est pas un aperçu absent";
    EXPECT_NE(CibleDeCommentaire::note(), CibleDeCommentaire::duBloc(QString()));
}

TEST(CommentairesDuBloc, gardeLOrdreServiEtLesFilsDeLaNote) {
    const auto vue = Json::decoder<CommentairesVue>(QByteArray(
        R"({"fils":[{"id":"A","bloc":"b1"},{"id":"B","bloc":"b2","resolu":true},{"id":"C","bloc":"b1","resolu":true},)"
        R"({"id":"D"}]})"));
    QStringList ids;
    for (const auto& f : Commentaires::filsDu(vue, u"b1"_qs))
        ids.append(f.id);
    EXPECT_EQ(ids, (QStringList{u"A"_qs, u"C"_qs}));
    ASSERT_EQ(Commentaires::filsDu(vue, QString()).size(), 1);
    EXPECT_EQ(Commentaires::filsDu(vue, QString())[0].id, u"D"_qs);
    EXPECT_TRUE(Commentaires::filsDu(vue, u"inconnu"_qs).isEmpty());
}

TEST(CommentairesDeNoteModele, chaqueDemandeDeCommentaireAUnNumeroDePlus) {
    CommentairesDeNoteModele m;
    m.mettreEnAvant(u"fil1"_qs);
    m.commenter(u"b1"_qs);
    EXPECT_EQ(m.cible(), CibleDeCommentaire::duBloc(u"b1"_qs));
    EXPECT_EQ(m.filMisEnAvant(), u"fil1"_qs) << "un bloc laisse le fil mis en avant";
    ASSERT_TRUE(m.demande());
    EXPECT_EQ(*m.demande(), (DemandeDeCommentaire{1, CibleDeCommentaire::duBloc(u"b1"_qs), std::nullopt, false, true}));
    m.commenter(std::nullopt);
    EXPECT_EQ(m.cible(), CibleDeCommentaire::note());
    EXPECT_FALSE(m.filMisEnAvant()) << "la note entière efface le fil mis en avant";
    EXPECT_EQ(m.demande()->numero, 2);

    int changements = 0;
    QObject::connect(&m, &CommentairesDeNoteModele::change, [&] { ++changements; });
    CommentairesDeNote resume;
    resume.nonLus = 3;
    m.poserLeResume(resume, u"n1"_qs);
    m.poserLeResume(resume, u"n1"_qs);
    EXPECT_EQ(changements, 1) << "le même résumé de la même note ne change rien";
    EXPECT_EQ(m.nonLus(), 3);
}
