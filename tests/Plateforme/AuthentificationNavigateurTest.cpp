// La règle d'acceptation des adresses de retour, avec un ouvreur remplacé, et
// la doublure telle que le code appelant s'en sert.

#include "Plateforme/AuthentificationNavigateur.h"
#include "tests/commun/Attendre.h"

#include <QtCore/QLoggingCategory>
#include <QtCore/QThread>

#include <gtest/gtest.h>

using namespace Plateforme;

namespace {

const QUrl depart(QStringLiteral("https://connexion.exemple.fr/debut?defi=abc"));
const QUrl retour(QStringLiteral("quorel://retour/fournisseur?jeton=sceau-secret"));

// Ce que devient une attente : son résultat, son erreur, le fil où elle a
// repris, et combien de fois.
struct Issue {
    // The tests poll this flag. It is set once the address or the error is stored, with no
    // suspension point before the remaining fields are written, so a test that sees it true can
    // read the whole record.
    bool finie = false;
    int reprises = 0;
    // Empty both before the end and when the flow ends without an address, so a check for nullopt
    // needs finie and a null erreur beside it to mean anything.
    std::optional<QUrl> adresse;
    std::exception_ptr erreur;
    QThread* fil = nullptr;
};

// Both parameters are taken by value so that they live in the coroutine frame: references to the
// caller's locals would dangle after the first suspension. A QCoro task starts at once, so this
// body has already run up to its first real wait when the call returns.
QCoro::Task<> suivre(QCoro::Task<std::optional<QUrl>> tache, std::shared_ptr<Issue> issue) {
    try {
        issue->adresse = co_await std::move(tache);
    } catch (...) {
        // The exception is kept instead of escaping into the returned task, which no test awaits
        // and where it would go unseen.
        issue->erreur = std::current_exception();
    }
    issue->finie = true;
    // A counter and not a flag, so that a second resumption of the same wait would show as 2.
    ++issue->reprises;
    issue->fil = QThread::currentThread();
}

// Rethrows the stored exception to let the catch clauses test its type, as an exception_ptr cannot
// be inspected directly. Classes derived from E match too. A null pointer throws nothing and gives
// false, so a flow that ended without error fails the check.
template <typename E>
bool estUne(const std::exception_ptr& e) {
    try {
        if (e)
            std::rethrow_exception(e);
    } catch (const E&) {
        return true;
    } catch (...) {
    }
    return false;
}

// Ce qui part au journal pendant un test.
class JournalDeLAuthentification {
public:
    // The lines are static and survive from one instance to the next, hence the clearing. The
    // filter rule comes before the handler so that the category's debug messages are let through
    // as soon as lines are collected.
    JournalDeLAuthentification() {
        lignes.clear();
        QLoggingCategory::setFilterRules(QStringLiteral("fr.quorel.assistant.*=true"));
        precedent_ = qInstallMessageHandler(&JournalDeLAuthentification::noter);
    }
    // The handler in place before is put back, so that messages of later tests no longer land in
    // the list.
    ~JournalDeLAuthentification() {
        qInstallMessageHandler(precedent_);
        QLoggingCategory::setFilterRules(QString());
    }
    // Static because a Qt message handler is a plain function pointer, with no room for an
    // instance.
    static inline QStringList lignes;

private:
    // Keeps the text whatever its level or category, and does not pass it on to the previous
    // handler.
    static void noter(QtMsgType, const QMessageLogContext&, const QString& m) { lignes += m; }
    QtMessageHandler precedent_;
};

class AuthentificationNavigateurLinuxTest : public ::testing::Test {
protected:
    // Starts a flow and returns its record without running the event loop. The task stays in the
    // fixture, and the caller can check the synchronous effects first, then wait for finie.
    std::shared_ptr<Issue> lancer(QUrl adresse = depart, QString schema = QStringLiteral("quorel")) {
        auto issue = std::make_shared<Issue>();
        taches.push_back(suivre(auth->ouvrir(std::move(adresse), std::move(schema)), issue));
        return issue;
    }
    // Serves to check that something does not happen: five passes deliver what is already queued,
    // and what it queues in turn, without waiting for a delay.
    void laisserTourner() {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

    QList<QUrl> ouvertes;
    // Read again on each opening, so a test must change it before calling lancer().
    bool ouvreurReussit = true;
    // Declared after the two members its lambda uses through this, and before the tasks.
    // Destruction runs in reverse: tasks first, then this object, then the list and the flag. The
    // pointer lets a test destroy it in the middle of a wait.
    std::unique_ptr<AuthentificationNavigateurLinux> auth =
        std::make_unique<AuthentificationNavigateurLinux>([this](const QUrl& u) {
            ouvertes += u;
            return ouvreurReussit;
        });
    std::vector<QCoro::Task<>> taches;
};

TEST_F(AuthentificationNavigateurLinuxTest, LePremierRetourDuParcoursLeTermineUneFoisSurLeFilPrincipal) {
    auto issue = lancer();
    // Checked without running the event loop: the opener must have been called during ouvrir()
    // itself.
    EXPECT_EQ(ouvertes, QList<QUrl>{depart});
    EXPECT_TRUE(auth->enAttente());

    EXPECT_TRUE(auth->recevoir(retour));
    EXPECT_FALSE(auth->enAttente());
    // La reprise n'a pas lieu au milieu de recevoir().
    EXPECT_FALSE(issue->finie);
    ASSERT_TRUE(Tests::attendreQue([&] { return issue->finie; }));
    EXPECT_EQ(issue->adresse, retour);
    EXPECT_FALSE(issue->erreur);
    // The code after co_await must resume on the application's thread, where callers may touch
    // their own objects.
    EXPECT_EQ(issue->fil, QCoreApplication::instance()->thread());

    // Ni un second retour ni un abandon tardif n'y changent rien.
    EXPECT_FALSE(auth->recevoir(QUrl(QStringLiteral("quorel://retour?jeton=autre"))));
    auth->abandonner();
    laisserTourner();
    EXPECT_EQ(issue->reprises, 1);
    EXPECT_EQ(issue->adresse, retour);
}

// Chaque retour écarté est journalisé par son schéma et son hôte, jamais par
// sa requête.
struct CasEcarte {
    // Becomes the end of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* nom;
    bool parcoursEnAttente;
    // Needs parcoursEnAttente as well: the test first sends a good return, which has to find a
    // flow to finish.
    bool dejaTermine;
    const char* adresse;
};

// GoogleTest finds this overload through the namespace of its argument and prints the case by name
// instead of dumping its bytes. It must stay in the same namespace as the structure.
void PrintTo(const CasEcarte& cas, std::ostream* os) {
    *os << cas.nom;
}

class AuthentificationNavigateurEcarte : public AuthentificationNavigateurLinuxTest,
                                         public ::testing::WithParamInterface<CasEcarte> {};

TEST_P(AuthentificationNavigateurEcarte, LeRetourEstEcarteEtJournaliseSansSaRequete) {
    const CasEcarte& cas = GetParam();
    std::shared_ptr<Issue> issue;
    if (cas.parcoursEnAttente)
        issue = lancer();
    if (cas.dejaTermine) {
        ASSERT_TRUE(auth->recevoir(QUrl(QStringLiteral("quorel://retour?jeton=premier"))));
    }
    {
        // Created after the flow has started and, where asked for, finished, so that the list
        // holds only what the rejected return causes.
        JournalDeLAuthentification journal;
        EXPECT_FALSE(auth->recevoir(QUrl(QString::fromUtf8(cas.adresse))));
        const QString attendu = QUrl(QString::fromUtf8(cas.adresse)).scheme();
        ASSERT_FALSE(JournalDeLAuthentification::lignes.isEmpty());
        EXPECT_TRUE(JournalDeLAuthentification::lignes.constLast().contains(attendu))
            << JournalDeLAuthentification::lignes.constLast().toStdString();
        // Each line is searched, not just the last, since the query could leak through an earlier
        // message.
        for (const QString& l : JournalDeLAuthentification::lignes)
            EXPECT_FALSE(l.contains(QLatin1String("sceau"))) << l.toStdString();
    }
    laisserTourner();
    // The record is null when no flow was started. When the flow had already finished there is
    // nothing left to wait for.
    if (issue && !cas.dejaTermine) {
        // Le parcours attend toujours, et le bon retour passe encore.
        EXPECT_FALSE(issue->finie);
        EXPECT_TRUE(auth->recevoir(retour));
        ASSERT_TRUE(Tests::attendreQue([&] { return issue->finie; }));
        EXPECT_EQ(issue->adresse, retour);
    }
}

// Each address carries "sceau" in its query, the word searched for in the log. The case
// "quorel-partage" begins like the expected scheme, so a comparison by prefix would wrongly accept
// it.
INSTANTIATE_TEST_SUITE_P(
    Cas, AuthentificationNavigateurEcarte,
    ::testing::Values(CasEcarte{"sans_parcours", false, false, "quorel://retour?jeton=sceau-force"},
                      CasEcarte{"second_retour", true, true, "quorel://retour?jeton=sceau-second"},
                      CasEcarte{"autre_schema", true, false, "quorel-partage://note?jeton=sceau-autre"},
                      CasEcarte{"page_web", true, false, "https://malveillant.exemple/?jeton=sceau-web"}),
    [](const auto& info) { return std::string(info.param.nom); });

TEST_F(AuthentificationNavigateurLinuxTest, UnRetourArriveAvantLeParcoursNeLeTerminePas) {
    // A return without a flow is dropped and not kept aside: the flow started next must still be
    // waiting.
    EXPECT_FALSE(auth->recevoir(retour));
    auto issue = lancer();
    laisserTourner();
    EXPECT_FALSE(issue->finie);
    EXPECT_TRUE(auth->enAttente());
}

TEST_F(AuthentificationNavigateurLinuxTest, AbandonnerTermineLAttenteParTacheAnnulee) {
    auto issue = lancer();
    auth->abandonner();
    // The state changes at once, while the waiting coroutine resumes later, through the event
    // loop.
    EXPECT_FALSE(auth->enAttente());
    ASSERT_TRUE(Tests::attendreQue([&] { return issue->finie; }));
    EXPECT_TRUE(estUne<TacheAnnulee>(issue->erreur));
    EXPECT_FALSE(auth->recevoir(retour));
}

TEST_F(AuthentificationNavigateurLinuxTest, UnNouveauParcoursTermineLAncienParTacheAnnulee) {
    auto ancien = lancer();
    const QUrl autreDepart(QStringLiteral("https://connexion.exemple.fr/autre"));
    auto nouveau = lancer(autreDepart);
    // The outer parentheses keep the comma between the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(ouvertes, (QList<QUrl>{depart, autreDepart}));
    ASSERT_TRUE(Tests::attendreQue([&] { return ancien->finie; }));
    EXPECT_TRUE(estUne<TacheAnnulee>(ancien->erreur));

    // One return is enough for the new flow, and the old one, already cancelled, stays at a single
    // resumption.
    EXPECT_TRUE(auth->recevoir(retour));
    ASSERT_TRUE(Tests::attendreQue([&] { return nouveau->finie; }));
    EXPECT_EQ(nouveau->adresse, retour);
    EXPECT_EQ(ancien->reprises, 1);
}

TEST_F(AuthentificationNavigateurLinuxTest, UnOuvreurQuiEchoueDonneDemarrageRefuse) {
    ouvreurReussit = false;
    auto issue = lancer();
    ASSERT_TRUE(Tests::attendreQue([&] { return issue->finie; }));
    EXPECT_TRUE(estUne<DemarrageRefuse>(issue->erreur));
    // A failed opening must leave no flow behind, or a later return would be accepted for a page
    // that was not opened.
    EXPECT_FALSE(auth->enAttente());
    EXPECT_FALSE(auth->recevoir(retour));
}

TEST_F(AuthentificationNavigateurLinuxTest, DetruireLObjetPendantLAttenteLaTermineParTacheAnnulee) {
    auto issue = lancer();
    // Destroys the object while a coroutine is suspended on it. The wait must end with an
    // exception, not stay pending for good.
    auth.reset();
    ASSERT_TRUE(Tests::attendreQue([&] { return issue->finie; }));
    EXPECT_TRUE(estUne<TacheAnnulee>(issue->erreur));
}

TEST(AuthentificationNavigateurXdgOpen, NOuvreQueDesPagesWeb) {
    for (const char* adresse : {"file:///etc/passwd", "quorel://retour?jeton=x", "javascript:alert(1)",
                                "/usr/bin/xterm", "-e xterm", "https://", "ftp://exemple.fr/"})
        EXPECT_FALSE(AuthentificationNavigateurLinux::ouvrirAvecXdgOpen(QUrl(QString::fromUtf8(adresse)))) << adresse;
}

// --- La doublure

class AuthentificationNavigateurDoubleTest : public ::testing::Test {
protected:
    // L'issue d'un parcours qui se termine sans attendre.
    std::shared_ptr<Issue> ouvrir() {
        auto issue = std::make_shared<Issue>();
        taches.push_back(suivre(doublure.ouvrir(depart, QStringLiteral("quorel")), issue));
        // The result is not asserted here because ASSERT macros need a function returning void. A
        // caller for whom an unfinished flow looks like a valid one checks finie itself.
        Tests::attendreQue([&] { return issue->finie; });
        return issue;
    }
    AuthentificationNavigateurDouble doublure;
    std::vector<QCoro::Task<>> taches;
};

TEST_F(AuthentificationNavigateurDoubleTest, RepondSesConsignesDansLOrdreEtNoteLesOuvertures) {
    // The four instructions are queued before any opening, and each call to ouvrir() below uses up
    // the next one.
    doublure.repondre(retour);
    doublure.repondreRien();
    doublure.echouer(std::make_exception_ptr(std::runtime_error("panne")));
    doublure.refuserDemarrage();

    const auto rappel = ouvrir();
    EXPECT_EQ(rappel->adresse, retour);
    const auto rien = ouvrir();
    ASSERT_TRUE(rien->finie);
    EXPECT_EQ(rien->adresse, std::nullopt);
    EXPECT_FALSE(rien->erreur);
    EXPECT_TRUE(estUne<std::runtime_error>(ouvrir()->erreur));
    EXPECT_TRUE(estUne<DemarrageRefuse>(ouvrir()->erreur));
    // Four openings are noted for four instructions: the failed and the refused ones count as
    // well.
    EXPECT_EQ(doublure.ouvertes(), QList<QUrl>(4, depart));
    EXPECT_EQ(doublure.schemas(), QStringList(4, QStringLiteral("quorel")));
    EXPECT_FALSE(doublure.enAttente());
}

TEST_F(AuthentificationNavigateurDoubleTest, SansConsigneAttendUnRetourOuUnAbandon) {
    auto premiere = std::make_shared<Issue>();
    // Calls suivre() directly, because the fixture's ouvrir() would wait for an end that comes
    // only with the abandon below.
    auto t1 = suivre(doublure.ouvrir(depart, QStringLiteral("quorel")), premiere);
    EXPECT_TRUE(doublure.enAttente());
    doublure.abandonner();
    ASSERT_TRUE(Tests::attendreQue([&] { return premiere->finie; }));
    EXPECT_TRUE(estUne<TacheAnnulee>(premiere->erreur));
    EXPECT_EQ(doublure.abandons(), 1);

    auto seconde = std::make_shared<Issue>();
    auto t2 = suivre(doublure.ouvrir(depart, QStringLiteral("quorel")), seconde);
    EXPECT_FALSE(doublure.recevoir(QUrl(QStringLiteral("autre://x"))));
    EXPECT_TRUE(doublure.recevoir(retour));
    ASSERT_TRUE(Tests::attendreQue([&] { return seconde->finie; }));
    EXPECT_EQ(seconde->adresse, retour);

    auto troisieme = std::make_shared<Issue>();
    auto t3 = suivre(doublure.ouvrir(depart, QStringLiteral("quorel")), troisieme);
    // Ends the wait with no address and no error, which the caller can tell apart from an abandon,
    // reported by TacheAnnulee.
    EXPECT_TRUE(doublure.terminer(std::nullopt));
    ASSERT_TRUE(Tests::attendreQue([&] { return troisieme->finie; }));
    EXPECT_EQ(troisieme->adresse, std::nullopt);
    EXPECT_FALSE(troisieme->erreur);
}

TEST(AuthentificationNavigateurCourante, UneDoublureInstalleeRemplaceLeBureau) {
    AuthentificationNavigateur& bureau = AuthentificationNavigateur::courante();
    EXPECT_NE(dynamic_cast<AuthentificationNavigateurLinux*>(&bureau), nullptr);
    AuthentificationNavigateurDouble doublure;
    AuthentificationNavigateur::installer(&doublure);
    EXPECT_EQ(&AuthentificationNavigateur::courante(), &doublure);
    // A null pointer brings back the desktop object, the same instance as before. It must come
    // before the end of the scope, since courante() refers to the local double itself and not to a
    // copy.
    AuthentificationNavigateur::installer(nullptr);
    EXPECT_EQ(&AuthentificationNavigateur::courante(), &bureau);
}

}  // namespace
