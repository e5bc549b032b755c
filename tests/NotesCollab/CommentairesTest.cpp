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
    // A block target with an empty id is still not the note target.
    EXPECT_NE(CibleDeCommentaire::note(), CibleDeCommentaire::duBloc(QString()));
}

// Deux lectures d'une même réponse donnent des valeurs qu'un ensemble confond ;
// un message imbriqué changé en fait une autre.
TEST(CommentairesDuBloc, sHachentSurTousLeursChamps) {
    const QByteArray corps =
        R"({"fils":[{"id":"A","bloc":"b1","messages":[{"id":"m","texte":"@Ana","mentions":[{"cle":"k","nom":"Ana"}]}]}],)"
        R"("compteurs":{"b1":1},"phrases":{"titre":"Commentaires","lectureSeule":"Lecture seule"}})";
    const auto a = Json::decoder<CommentairesVue>(corps);
    auto b = Json::decoder<CommentairesVue>(corps);
    // Both threads were decoded separately, so a single entry shows that equality and hash agree
    // on content.
    QSet<FilDeCommentaires> fils{a.fils[0], b.fils[0]};
    EXPECT_EQ(fils.size(), 1);
    EXPECT_EQ(qHash(a.phrases), qHash(b.phrases));
    EXPECT_EQ(qHash(a.fils[0].messages[0].mentions[0]), qHash(MentionDeCommentaire{u"k"_qs, u"Ana"_qs}));
    // The change sits two levels down, in a message of the thread; the set must then hold both
    // versions.
    b.fils[0].messages[0].texte = u"@Ana !"_qs;
    fils.insert(b.fils[0]);
    EXPECT_EQ(fils.size(), 2);

    const CommentairesDeNote resume{1, 2, {{u"b1"_qs, 1}}};
    EXPECT_EQ(qHash(resume), qHash(CommentairesDeNote{1, 2, {{u"b1"_qs, 1}}}));
    const QSet<CibleDeCommentaire> cibles{CibleDeCommentaire::duBloc(u"b1"_qs, u"x"_qs),
                                          CibleDeCommentaire::duBloc(u"b1"_qs, u"x"_qs), CibleDeCommentaire::note()};
    // Three targets go in and two remain, the equal pair counting once.
    EXPECT_EQ(cibles.size(), 2);
    const QSet<PersonneMentionnable> personnes{{u"k"_qs, u"Ana"_qs, u"A"_qs, 1, std::nullopt},
                                               {u"k"_qs, u"Ana"_qs, u"A"_qs, 1, std::nullopt}};
    EXPECT_EQ(personnes.size(), 1);
}

TEST(CommentairesDuBloc, gardeLOrdreServiEtLesFilsDeLaNote) {
    const auto vue = Json::decoder<CommentairesVue>(QByteArray(
        R"({"fils":[{"id":"A","bloc":"b1"},{"id":"B","bloc":"b2","resolu":true},{"id":"C","bloc":"b1","resolu":true},)"
        R"({"id":"D"}]})"));
    QStringList ids;
    for (const auto& f : Commentaires::filsDu(vue, u"b1"_qs))
        ids.append(f.id);
    // C is resolved and still listed: the filter looks at the block alone and keeps the served
    // order.
    EXPECT_EQ(ids, (QStringList{u"A"_qs, u"C"_qs}));
    // D came without a block, which makes it a thread of the note itself; an empty id asks for
    // those.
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
    // The first request is number 1 and carries the block as its target.
    EXPECT_EQ(*m.demande(), (DemandeDeCommentaire{1, CibleDeCommentaire::duBloc(u"b1"_qs), std::nullopt, false, true}));
    m.commenter(std::nullopt);
    EXPECT_EQ(m.cible(), CibleDeCommentaire::note());
    EXPECT_FALSE(m.filMisEnAvant()) << "la note entière efface le fil mis en avant";
    EXPECT_EQ(m.demande()->numero, 2);

    int changements = 0;
    // Connected only now, so the changes made above are not counted.
    QObject::connect(&m, &CommentairesDeNoteModele::change, [&] { ++changements; });
    CommentairesDeNote resume;
    resume.nonLus = 3;
    m.poserLeResume(resume, u"n1"_qs);
    m.poserLeResume(resume, u"n1"_qs);
    EXPECT_EQ(changements, 1) << "le même résumé de la même note ne change rien";
    EXPECT_EQ(m.nonLus(), 3);
}

// ---- Le modèle contre la doublure ----

#include "Core/Apparence/Toasts.h"
#include "tests/NotesCollab/BancBail.h"

#include <chrono>

namespace {

const std::string cheminDesCommentaires = "/api/assistant/notes/n1/commentaires";

// Runs the comments model against the double, with one open thread on block b1 of note n1: one
// unread message and one read. The model already follows n1 when a test starts but has read
// nothing, so its view is absent until a first read or write returns.
class CommentairesServis : public BancBail {
protected:
    void SetUp() override {
        // The base setup comes first, because it starts the server used just below.
        BancBail::SetUp();
        serveur.deposer("/commentaires/n1", R"({"fils":[{"id":"f1","bloc":"b1","ancre":"presente","resolu":false,
            "messages":[{"id":"c1","texte":"Premier","nonLu":true},{"id":"c2","texte":"Lu","nonLu":false}],
            "peutResoudre":true,"peutRepondre":true}]})");
        serveur.oublierRequetes();
        // The toast store is shared by the whole process, so a message left by another test could
        // be taken for one raised here.
        Toasts::partage().fermer();
        m.suivre(u"n1"_qs);
    }
    // Gives an empty list when there is no view, so a count of threads needs no check beforehand.
    QStringList idsDesFils() const {
        QStringList r;
        if (m.vue())
            for (const auto& f : m.vue()->fils)
                r.append(f.id);
        return r;
    }
    CommentairesDeNoteModele m;
};

}  // namespace

TEST_F(CommentairesServis, lecturesQuiMarquentEtLecturesQuiNeMarquentPas) {
    // Panneau caché, sans marquer : le compte des non lus reste à annoncer, rien d'autre ne change d'état.
    auto t = m.lire(api1.get(), false);
    // The state changes within the call itself, before any reply can be handled, so a panel can
    // show the loading at once.
    EXPECT_EQ(m.etat(), ChargementHistorique::chargement());
    Tests::attendreFin(std::move(t));
    EXPECT_EQ(m.etat(), ChargementHistorique::pret());
    // One and not two: c2 was served as already read.
    EXPECT_EQ(m.nonLus(), 1);
    EXPECT_EQ(m.ouverts(), 1);
    EXPECT_EQ(m.compteurs().value(u"b1"_qs), 1);
    EXPECT_TRUE(m.nonLusAVoir().isEmpty());
    // This query is what asks the service not to mark; the marking read further down sends none.
    EXPECT_EQ(requetesSur(cheminDesCommentaires).back().requete, "vu=0");

    // Le panneau montré, lecture qui marque : plus rien à annoncer, le commentaire montré comme nouveau.
    m.panneauAffiche(true);
    // The unread count drops to zero while c1 moves to the set of messages shown as new.
    Tests::attendreFin(m.lire(api1.get(), true));
    EXPECT_EQ(m.nonLus(), 0);
    EXPECT_EQ(m.nonLusAVoir(), QSet<QString>{u"c1"_qs});
    EXPECT_EQ(requetesSur(cheminDesCommentaires).back().requete, "");
    // Relu : le service l'a marqué lu, il reste montré comme nouveau jusqu'à ce que le panneau parte.
    Tests::attendreFin(m.lire(api1.get(), true));
    EXPECT_EQ(m.nonLusAVoir(), QSet<QString>{u"c1"_qs});
    m.mettreEnAvant(u"f1"_qs);
    m.panneauAffiche(false);
    // Hiding the panel clears both what was shown as new and the highlighted thread.
    EXPECT_TRUE(m.nonLusAVoir().isEmpty());
    EXPECT_FALSE(m.filMisEnAvant());

    // Un échec sur une vue montrée ne la remplace pas ; sans vue, il se dit.
    serveur.scripter("GET", cheminDesCommentaires, {.statut = 500, .corps = R"({"message":"Indisponible."})"});
    Tests::attendreFin(m.lire(api1.get(), true));
    EXPECT_EQ(m.etat(), ChargementHistorique::pret());
    EXPECT_EQ(idsDesFils(), QStringList{u"f1"_qs});
    m.suivre(u"n2"_qs);
    // Following another note drops the view at once, so a failed read of n2 has no older content
    // to hide behind.
    EXPECT_FALSE(m.vue());
    // Scripted for two reads, since the same failure is met first without marking and then with
    // it.
    serveur.scripter("GET", "/api/assistant/notes/n2/commentaires",
                     {.statut = 500, .corps = R"({"message":"Indisponible."})", .fois = 2});
    Tests::attendreFin(m.lire(api1.get(), false));
    EXPECT_EQ(m.etat(), ChargementHistorique::chargement()) << "une lecture qui ne marque pas ne dit pas son échec";
    // The marking read does report the failure, with the message sent by the service.
    Tests::attendreFin(m.lire(api1.get(), true));
    EXPECT_EQ(m.etat(), ChargementHistorique::echec(u"Indisponible."_qs));
}

TEST_F(CommentairesServis, uneEcritureALaFoisEtLeBlocDeLaCible) {
    m.demander(CibleDeCommentaire::duBloc(u"b2"_qs), std::nullopt, false, true);
    // The delay keeps the first write in flight while the second one is tried.
    serveur.scripter("POST", cheminDesCommentaires, {.delai = std::chrono::milliseconds(300), .garderLaReponse = true});
    auto premier = m.commenter(u"Sur le bloc"_qs, {u"u_ana"_qs}, std::nullopt, api1.get());
    EXPECT_TRUE(m.enEcriture());
    // Refused with false, not queued: the count below finds a single request.
    EXPECT_FALSE(Tests::attendre(m.commenter(u"Doublon"_qs, {}, std::nullopt, api1.get())))
        << "un second geste pendant l'écriture ne fait rien";
    EXPECT_TRUE(Tests::attendre(std::move(premier)));
    EXPECT_FALSE(m.enEcriture());
    auto envois = requetesSur(cheminDesCommentaires);
    // The path filter ignores the method, so a read made after the write would be counted here
    // too.
    ASSERT_EQ(envois.size(), 1u);
    EXPECT_EQ(corpsDe(envois[0]).value("bloc", ""), "b2");
    // No read was made in this test: the view comes from the write itself and holds f1 and the new
    // thread.
    EXPECT_EQ(idsDesFils().size(), 2);

    // Une réponse n'envoie pas de bloc, même sur une cible de bloc ; la note entière non plus.
    serveur.oublierRequetes();
    // The current target is still b2 at this point, so it is the thread id that keeps the block
    // out of the body.
    EXPECT_TRUE(Tests::attendre(m.commenter(u"Réponse"_qs, {}, u"f1"_qs, api1.get())));
    m.demander(CibleDeCommentaire::note(), std::nullopt, false, true);
    EXPECT_TRUE(Tests::attendre(m.commenter(u"Sur la note"_qs, {}, std::nullopt, api1.get())));
    // An empty block id must be treated as no block, or the service would receive a block that
    // names nothing.
    m.demander(CibleDeCommentaire::duBloc(QString()), std::nullopt, false, true);
    EXPECT_TRUE(Tests::attendre(m.commenter(u"Bloc sans id"_qs, {}, std::nullopt, api1.get())));
    envois = requetesSur(cheminDesCommentaires);
    ASSERT_EQ(envois.size(), 3u);
    for (const auto& e : envois)
        EXPECT_FALSE(corpsDe(e).contains("bloc")) << e.corps;
    // Requests are kept in order of arrival, so the first is the reply to f1.
    EXPECT_EQ(corpsDe(envois[0]).value("fil", ""), "f1");

    // Refusée : un message passager, la vue gardée.
    serveur.scripter("POST", cheminDesCommentaires, {.statut = 403, .corps = R"({"message":"Lecture seule."})"});
    // Keeps the view as it was, to compare it whole after the refusal.
    const auto avant = m.vue();
    EXPECT_FALSE(Tests::attendre(m.commenter(u"Refusé"_qs, {}, std::nullopt, api1.get())));
    // Fatal if no toast is shown, because the next line dereferences it.
    ASSERT_TRUE(Toasts::partage().courant());
    EXPECT_EQ(Toasts::partage().courant()->texte, u"Lecture seule."_qs);
    EXPECT_EQ(m.vue(), avant);

    // Revenue après un changement de note : réussie, sans toucher la nouvelle note.
    serveur.scripter("POST", cheminDesCommentaires, {.delai = std::chrono::milliseconds(300), .garderLaReponse = true});
    auto tardive = m.commenter(u"Tard"_qs, {}, std::nullopt, api1.get());
    // The note changes while the write to n1 is still in flight.
    m.suivre(u"n2"_qs);
    // The caller still learns that the write succeeded, but its reply, which describes n1, must
    // not fill the view of n2.
    EXPECT_TRUE(Tests::attendre(std::move(tardive)));
    EXPECT_FALSE(m.vue());
    // The writing flag must come down even though the reply was set aside; left up, it would block
    // the next comment.
    EXPECT_FALSE(m.enEcriture());
}

TEST_F(CommentairesServis, uneLecturePartieAvantUnEnvoiNeCachePasLeNouveauCommentaire) {
    Tests::attendreFin(m.lire(api1.get(), false));
    // La lecture part la première et sert l'état d'avant l'envoi, en retard.
    serveur.scripter("GET", cheminDesCommentaires,
                     {.corps = R"({"fils":[{"id":"f1","messages":[{"id":"c1"}]}],"ouverts":1})",
                      .delai = std::chrono::milliseconds(600)});
    // Started before the write and finished after it: its body holds one thread, while the reply
    // to the write brings two.
    auto lente = m.lire(api1.get(), false);
    EXPECT_TRUE(Tests::attendre(m.commenter(u"Nouveau"_qs, {}, std::nullopt, api1.get())));
    ASSERT_EQ(idsDesFils().size(), 2);
    // Waits for the late read to end, so the checks below run after it had its chance to overwrite
    // the view.
    Tests::attendreFin(std::move(lente));
    // Two reads and one write: the outdated reply is dropped without a new read being sent.
    EXPECT_EQ(requetesSur(cheminDesCommentaires).size(), 3u);
    EXPECT_EQ(idsDesFils().size(), 2) << "le nouveau fil reste";
    // The count of open threads must resist too: the late reply announces 1.
    EXPECT_EQ(m.ouverts(), 2);
}

TEST_F(CommentairesServis, chaqueDemandeEstServieUneFois) {
    m.commenter(u"b1"_qs);
    // Kept aside because the model will soon hold another request, with another number.
    const qint64 premiere = m.demande()->numero;
    EXPECT_TRUE(m.servir(premiere));
    EXPECT_FALSE(m.servir(premiere)) << "un onglet reconstruit ne la sert pas deux fois";
    m.demander(CibleDeCommentaire::note(), std::nullopt, true, false);
    // Numbers only grow, which lets a tab tell a new request from one it has already served, even
    // with the same target.
    EXPECT_GT(m.demande()->numero, premiere);
    EXPECT_TRUE(m.servir(m.demande()->numero));
    // Une autre note : le compteur continue, la première demande est servie.
    m.suivre(u"n2"_qs);
    // The pending request belonged to the note left behind, so it goes with it.
    EXPECT_FALSE(m.demande());
    m.commenter(std::nullopt);
    // True only if the number was not already used: a count restarted at 1 would land on a request
    // served above.
    EXPECT_TRUE(m.servir(m.demande()->numero));
    // `suivre` sur la note suivie ne touche à rien, pas même la demande en cours.
    m.suivre(u"n2"_qs);
    EXPECT_TRUE(m.demande());
}

TEST_F(CommentairesServis, leMenuDesEmails) {
    // The ticks come from two separate reads, the view and the preferences, and the menu stays
    // empty until they are in.
    EXPECT_TRUE(GestesDeCommentaires::elements(&m, api1.get()).isEmpty()) << "rien avant la vue et les préférences";
    Tests::attendreFin(m.lire(api1.get(), false));
    Tests::attendreFin(m.lireLesPreferences(api1.get()));
    auto menu = GestesDeCommentaires::elements(&m, api1.get());
    ASSERT_EQ(menu.size(), 3);
    EXPECT_EQ(menu[0].titre, u"Recevoir les e-mails de cette note"_qs);
    EXPECT_TRUE(menu[0].coche);
    EXPECT_EQ(menu[1].titre, u"E-mails des commentaires"_qs);
    EXPECT_TRUE(menu[1].coche);
    EXPECT_EQ(menu[2].genre, ElementMenu::Genre::aide);
    // The help line has nothing to trigger, so its action is empty and must not be called.
    EXPECT_FALSE(menu[2].action);

    // Chaque entrée inverse son réglage.
    menu[0].action();
    // The action returns before the setting is saved, so the test waits until the model shows the
    // change. The view is checked first, as it may be absent.
    ASSERT_TRUE(Tests::attendreQue([&] { return m.vue() && !m.vue()->emails; }));
    menu[1].action();
    ASSERT_TRUE(Tests::attendreQue([&] { return m.preferences() && !m.preferences()->emailsDeCommentaires; }));
    // Built again, since the earlier list keeps the ticks it was made with.
    menu = GestesDeCommentaires::elements(&m, api1.get());
    EXPECT_FALSE(menu[0].coche);
    EXPECT_FALSE(menu[1].coche);
}
