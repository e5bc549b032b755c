// Un lien de citation cliqué dans le fil : l'aperçu du document cité, en
// feuille, titré par la citation de la conversation ou « Document cité » ;
// les autres liens vont à la politique de l'écran qui porte le fil.

#include "Core/Session/Session.h"
#include "Plateforme/Bureau/OuvreurDeLiens.h"
#include "UI/Application/PolitiqueDeLiens.h"
#include "UI/Composants/CadreDeFeuille.h"
#include "UI/Composants/VueMarkdown.h"
#include "UI/DiscussionVue/AncrageDuFil.h"
#include "UI/DiscussionVue/DiscussionVue.h"
#include "UI/MessageVue/CarteSources.h"
#include "UI/MessageVue/CorpsDeReponse.h"
#include "UI/MessageVue/MessageVue.h"
#include "UI/RechercheView/ApercuDocumentView.h"
#include "UI/Theme.h"
#include "tests/Session/BancSession.h"
#include "tests/UI/Rendus.h"

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QDialog>

namespace {

using J = nlohmann::ordered_json;

// The title comes from the first citation whose base and reference both equal the link's, compared
// exactly. Without such a match it is « Document cité », and the base and reference still pass
// through.
TEST(DocumentCiteDuFil, titreParLaCitationDuFil) {
    const Citation guide{u"guide-rh"_qs, u"Rapport annuel.pdf"_qs, u"Guide RH"_qs, std::nullopt};
    // Same base and reference as guide, different title: in the row that lists both, the expected
    // « Guide RH » shows that list order decides.
    const Citation doublon{u"guide-rh"_qs, u"Rapport annuel.pdf"_qs, u"Autre titre"_qs, std::nullopt};
    struct Cas {
        const char* nom;
        QList<Citation> citations;
        QString base, document, titre;
    };
    // The last three rows change one half of the key at a time. « Guide-RH » against « guide-rh »
    // shows that case counts, and « Rapport.pdf » that a near name is not enough.
    const Cas cas[] = {
        {"la citation qui le nomme", {guide}, u"guide-rh"_qs, u"Rapport annuel.pdf"_qs, u"Guide RH"_qs},
        {"la première de deux", {guide, doublon}, u"guide-rh"_qs, u"Rapport annuel.pdf"_qs, u"Guide RH"_qs},
        {"aucune citation", {}, u"guide-rh"_qs, u"Rapport annuel.pdf"_qs, u"Document cité"_qs},
        {"une autre base", {guide}, u"paie"_qs, u"Rapport annuel.pdf"_qs, u"Document cité"_qs},
        {"la base dans une autre casse", {guide}, u"Guide-RH"_qs, u"Rapport annuel.pdf"_qs, u"Document cité"_qs},
        {"un autre document", {guide}, u"guide-rh"_qs, u"Rapport.pdf"_qs, u"Document cité"_qs},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        const DocumentTrouve d = DiscussionVue::documentCite(c.citations, c.base, c.document);
        // Base and reference are those requested, even with no citation found: the « paie » row
        // gives base « paie », title « Document cité » and documentId « Rapport annuel.pdf ».
        EXPECT_EQ(d.knowledgeBase, c.base);
        EXPECT_EQ(d.document, c.titre);
        EXPECT_EQ(d.documentId, c.document);
        EXPECT_TRUE(d.snippet.isEmpty());
        EXPECT_FALSE(d.knowledgeBaseName || d.externalId || d.score || d.sourceUrl || d.date);
    }
}

// Bench for the tests that need a served conversation: deposer() scripts the server's reply, then
// ouvrir() loads it into a visible view. The reply has to be in place before the thread is opened.
class DocumentCiteDuFilTest : public BancSession {
public:
    // A null `sources` leaves the key out of the answer's JSON, whereas an array, even an empty
    // one, would be written.
    void deposer(J sources = nullptr) {
        J messages = J::array();
        messages.push_back({{"id", "m0"}, {"role", "user"}, {"content", "Que dit le guide ?"},
                            {"files", J::array()}, {"position", 0}});
        // Two citation marks in one answer: the first has its entry in the conversation's
        // "citations", the second has none, which gives the known and unknown cases from a single
        // thread.
        messages.push_back({{"id", "m1"}, {"role", "assistant"},
                            {"content", "Voir [[kb:guide-rh:Rapport annuel.pdf]] et [[kb:paie:inconnu]]."},
                            {"files", J::array()}, {"position", 1}});
        // back() is the assistant's message here, so this has to stay after the second push_back.
        if (!sources.is_null())
            messages.back()["sources"] = std::move(sources);
        // J::array is spelled out because nlohmann reads a bare brace list whose items look like
        // key and value pairs as an object.
        serveur.deposer("/conversations/c1",
                        J({{"id", "c1"},
                           {"proprietaire", idCompte},
                           {"title", "Congés"},
                           {"updatedAt", "2026-01-01T10:00:00Z"},
                           {"origin", "assistant"},
                           {"messages", messages},
                           {"citations", J::array({{{"slug", "guide-rh"},
                                                    {"ref", "Rapport annuel.pdf"},
                                                    {"title", "Guide RH"}}})},
                           {"enAttente", J::array()}})
                            .dump());
    }

    // Le fil c1 ouvert dans une vue de 720 × 520 posée dans `fenetre`.
    DiscussionVue* ouvrir(QWidget& fenetre, FilDeDiscussion& fil, SaisieDuFil& saisie) {
        // Qt parenting gives the view to `fenetre`: the returned pointer is borrowed and dies with
        // the window.
        auto* vue = new DiscussionVue(&fil, &saisie, session.get(), VarianteDuFil::ecran, {}, &fenetre);
        fenetre.resize(720, 520);
        // The window has no layout, so resizing it would not resize the view; both get their size
        // before the first show.
        vue->resize(720, 520);
        fenetre.show();
        // EXPECT and not ASSERT: GoogleTest's fatal assertions return without a value, which does
        // not compile in a function that returns a pointer.
        EXPECT_TRUE(Tests::attendreQue([&] { return fenetre.isVisible(); }));
        attendre(fil.ouvrirLeFil(session.get()));
        // The bench clock is moved by hand past the delay of the second scroll to the bottom, so
        // the view is handed back once that delay has run out, without real waiting.
        horloge.avancer(AncrageDuFil::delaiSecondBas);
        laisserTourner();
        return vue;
    }
};

// Le lien de la réponse tel qu'elle l'a rendu, cliqué.
void cliquer(DiscussionVue& vue, const QUrl& lien) {
    MessageVue* reponse = vue.message(u"m1"_qs);
    // A fatal assertion leaves this helper but not the calling test, which goes on; the callers
    // therefore check the view's state after the click.
    ASSERT_NE(reponse, nullptr);
    auto* md = reponse->findChild<VueMarkdown*>();
    ASSERT_NE(md, nullptr);
    // The signal is emitted directly, with no mouse event or text position involved, so the link
    // does not have to appear in the rendered answer: the web address used below is not in its
    // text.
    emit md->lienActive(lien);
}

}  // namespace

TEST_F(DocumentCiteDuFilTest, unLienDeCitationOuvreLApercu) {
    Plateforme::OuvreurDeLiensDouble navigateur;
    Plateforme::OuvreurDeLiens::installer(&navigateur);
    connecter();
    deposer();
    QWidget fenetre;
    PolitiqueDeLiens autour;
    // The policy sits on the parent window, not on the view, just as a screen carries the thread;
    // it receives what the view does not handle itself.
    autour.poserSur(&fenetre);
    FilDeDiscussion fil(u"c1"_qs);
    SaisieDuFil saisie;
    DiscussionVue* vue = ouvrir(fenetre, fil, saisie);
    // The citations come with the loaded conversation; if it were absent, the first click could
    // not find its title.
    ASSERT_TRUE(fil.detail());

    // La citation connue : l'aperçu titré par elle, en feuille.
    cliquer(*vue, QUrl(u"quorel-kb://guide-rh/Rapport%20annuel%2Epdf"_qs));
    ASSERT_TRUE(vue->documentOuvert());
    EXPECT_EQ(vue->documentOuvert()->document, u"Guide RH"_qs);
    // The link's host is the base and its path the reference, percent-decoded: «
    // Rapport%20annuel%2Epdf » becomes « Rapport annuel.pdf ».
    EXPECT_EQ(vue->documentOuvert()->documentId, u"Rapport annuel.pdf"_qs);
    EXPECT_EQ(vue->documentOuvert()->knowledgeBase, u"guide-rh"_qs);
    FeuilleModale* feuille = vue->feuilleDuDocument();
    ASSERT_NE(feuille, nullptr);
    ASSERT_TRUE(Tests::attendreQue([&] { return feuille->isVisible(); }));
    auto* apercu = feuille->findChild<ApercuDocumentView*>();
    ASSERT_NE(apercu, nullptr);
    EXPECT_EQ(apercu->discussionPoussee(), nullptr);

    // Fermée, la feuille efface le document.
    QPointer<FeuilleModale> fermee = feuille;
    feuille->reject();
    // The QPointer turns null when the sheet is destroyed, so this waits for both effects of
    // closing: the document cleared and the widget gone.
    ASSERT_TRUE(Tests::attendreQue([&] { return !vue->documentOuvert() && !fermee; }));
    EXPECT_EQ(vue->feuilleDuDocument(), nullptr);

    // Une citation absente du fil s'ouvre quand même, titrée « Document cité ».
    cliquer(*vue, QUrl(u"quorel-kb://paie/inconnu"_qs));
    ASSERT_TRUE(vue->documentOuvert());
    EXPECT_EQ(vue->documentOuvert()->document, u"Document cité"_qs);
    EXPECT_EQ(vue->documentOuvert()->knowledgeBase, u"paie"_qs);
    ASSERT_NE(vue->feuilleDuDocument(), nullptr);
    // Taken before reject(), since afterwards the view no longer gives the sheet.
    QPointer<FeuilleModale> seconde = vue->feuilleDuDocument();
    seconde->reject();
    ASSERT_TRUE(Tests::attendreQue([&] { return !vue->documentOuvert() && !seconde; }));

    // Une adresse web va à la politique de l'écran, qui la confie au navigateur ; pas de feuille.
    cliquer(*vue, QUrl(u"https://intranet.exemple.fr/conges"_qs));
    // A count of exactly one also proves that the two citation links clicked before never reached
    // the browser.
    ASSERT_EQ(navigateur.ouvertes().size(), 1);
    EXPECT_EQ(navigateur.ouvertes().last(), QUrl(u"https://intranet.exemple.fr/conges"_qs));
    EXPECT_FALSE(vue->documentOuvert());
    EXPECT_EQ(vue->feuilleDuDocument(), nullptr);
    // The opener was given the address of a local, so it is withdrawn before `navigateur` goes out
    // of scope.
    Plateforme::OuvreurDeLiens::installer(nullptr);
}

TEST_F(DocumentCiteDuFilTest, rendus) {
    connecter();
    deposer();
    for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
        QWidget fenetre;
        // The aspect is imposed on the window before the view is created inside it.
        Theme::imposerAspect(&fenetre, aspect);
        FilDeDiscussion fil(u"c1"_qs);
        SaisieDuFil saisie;
        // Built here and not through ouvrir(), which fixes 720 × 520; these images use 900 × 640.
        auto* vue = new DiscussionVue(&fil, &saisie, session.get(), VarianteDuFil::ecran, {}, &fenetre);
        fenetre.resize(900, 640);
        vue->resize(900, 640);
        fenetre.show();
        ASSERT_TRUE(Tests::attendreQue([&] { return fenetre.isVisible(); }));
        attendre(fil.ouvrirLeFil(session.get()));
        horloge.avancer(AncrageDuFil::delaiSecondBas);
        laisserTourner();
        cliquer(*vue, QUrl(u"quorel-kb://guide-rh/Rapport%20annuel%2Epdf"_qs));
        FeuilleModale* feuille = vue->feuilleDuDocument();
        ASSERT_NE(feuille, nullptr);
        ASSERT_TRUE(Tests::attendreQue([&] { return feuille->isVisible(); }));
        laisserTourner();
        Rendus::saisir(feuille, u"fil-document-cite-"_qs + Rendus::nomAspect(aspect) + u".png"_qs);
        // Second image of the pass: the window underneath, while the sheet is still open.
        Rendus::saisir(&fenetre, u"fil-document-cite-dessous-"_qs + Rendus::nomAspect(aspect) + u".png"_qs);
        QPointer<FeuilleModale> f = feuille;
        feuille->reject();
        // The sheet must be gone before the window leaves scope and the next aspect starts.
        ASSERT_TRUE(Tests::attendreQue([&] { return !f; }));
    }
}

TEST(DocumentCiteDuFil, leDocumentDUneSource) {
    struct Cas {
        const char* nom;
        std::optional<QString> documentId, externalId;
        // The reference expected in documentId; nullopt means that the source yields no document
        // at all.
        std::optional<QString> reference;
    };
    // Blank counts as absent: two spaces fall through to « ext-7 », and one space with no external
    // identifier gives nothing.
    for (const Cas& c : {Cas{"son identifiant", u"doc-7"_qs, u"ext-7"_qs, u"doc-7"_qs},
                         Cas{"l'externe quand l'identifiant est blanc", u"  "_qs, u"ext-7"_qs, u"ext-7"_qs},
                         Cas{"ni l'un ni l'autre", u" "_qs, std::nullopt, std::nullopt}}) {
        SCOPED_TRACE(c.nom);
        SourceKb s{3, u"rh"_qs, u"Ressources humaines"_qs, u"Guide RH"_qs};
        s.sourceUrl = u"https://intranet.exemple.fr/guide"_qs;
        s.documentId = c.documentId;
        s.externalId = c.externalId;
        const auto d = DiscussionVue::documentDeLaSource(s);
        ASSERT_EQ(d.has_value(), c.reference.has_value());
        if (!d)
            continue;
        EXPECT_EQ(d->documentId, c.reference);
        EXPECT_EQ(d->knowledgeBase, u"rh"_qs);
        EXPECT_EQ(d->knowledgeBaseName, u"Ressources humaines"_qs);
        EXPECT_EQ(d->document, u"Guide RH"_qs);
        EXPECT_EQ(d->sourceUrl, s.sourceUrl);
        // The external identifier is not carried over separately, even when it served as the
        // reference: in the second row documentId is « ext-7 » and externalId stays empty.
        EXPECT_FALSE(d->externalId || d->score || d->date);
        EXPECT_TRUE(d->snippet.isEmpty());
    }
}

// Une source d'une réponse du fil, dépliée puis cliquée : l'aperçu de son document.
TEST_F(DocumentCiteDuFilTest, uneSourceDeLaReponseOuvreLApercu) {
    connecter();
    // The second source has neither document_id nor an external identifier, the case where
    // documentDeLaSource gives nothing.
    deposer(J::array({{{"n", 1}, {"knowledge_base", "rh"}, {"document", "Guide RH"}, {"document_id", "doc-7"}},
                      {{"n", 2}, {"knowledge_base", "rh"}, {"document", "Sans référence"}}}));
    QWidget fenetre;
    FilDeDiscussion fil(u"c1"_qs);
    SaisieDuFil saisie;
    DiscussionVue* vue = ouvrir(fenetre, fil, saisie);
    MessageVue* reponse = vue->message(u"m1"_qs);
    ASSERT_NE(reponse, nullptr);
    CarteSources* carte = reponse->corps()->sources();
    ASSERT_NE(carte, nullptr);
    // The header is clicked first to unfold the card, then its rows are read.
    carte->entete()->click();
    const QList<QWidget*> rangees = carte->rangees();
    ASSERT_EQ(rangees.size(), 2);
    // Sans référence, la rangée n'est pas un bouton.
    EXPECT_EQ(qobject_cast<QAbstractButton*>(rangees[1]), nullptr);
    auto* bouton = qobject_cast<QAbstractButton*>(rangees[0]);
    ASSERT_NE(bouton, nullptr);
    bouton->click();
    // No wait is needed: click() emits its signal synchronously, and the document is expected to
    // be set by the time it returns.
    ASSERT_TRUE(vue->documentOuvert());
    EXPECT_EQ(vue->documentOuvert()->document, u"Guide RH"_qs);
    EXPECT_EQ(vue->documentOuvert()->documentId, u"doc-7"_qs);
    QPointer<FeuilleModale> feuille = vue->feuilleDuDocument();
    ASSERT_TRUE(feuille);
    feuille->reject();
    ASSERT_TRUE(Tests::attendreQue([&] { return !vue->documentOuvert() && !feuille; }));
}
