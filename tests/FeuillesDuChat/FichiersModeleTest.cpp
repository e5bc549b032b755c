// La page des fichiers contre la doublure : les pages de 30 puis 15, le
// total, les lectures qui se chevauchent, la suppression relue même quand
// elle échoue, les téléchargements, et un PDF servi ailleurs qui n'envoie rien.

#include "Core/Apparence/Format.h"
#include "Core/Apparence/Toasts.h"
#include "Core/FeuillesDuChat/FichiersModele.h"
#include "tests/Session/BancSession.h"

#include <QtCore/QFile>

using J = nlohmann::ordered_json;

namespace {

const std::string cheminPages = "/api/assistant/files";

J fichier(int i, J extra = J::object()) {
    const std::string id = "f" + std::to_string(i);
    J f = {{"id", id},
           {"filename", "Document " + std::to_string(i) + ".docx"},
           {"format", "docx"},
           {"bytes", 2048},
           {"createdAt", "2026-01-01T10:00:00Z"},
           {"contenu", "contenu de " + id}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        f[it.key()] = it.value();
    return f;
}

class FichiersPage_ : public BancSession {
public:
    void SetUp() override {
        BancSession::SetUp();
        Toasts::partage().fermer();
        connecter();
        serveur.oublierRequetes();
    }
    void TearDown() override {
        Toasts::partage().fermer();
        BancSession::TearDown();
    }
    void deposer(int n) {
        J tous = J::object();
        for (int i = 1; i <= n; ++i)
            tous["f" + std::to_string(i)] = fichier(i, i == 2 ? J{{"pdfUrl", "/api/files/f2/pdf"}} : J::object());
        serveur.deposer("/fichiers", tous.dump());
    }
    std::vector<std::string> requetesDesPages() const {
        std::vector<std::string> r;
        for (const auto& q : serveur.requetes())
            if (q.chemin == cheminPages)
                r.push_back(q.requete);
        return r;
    }
    static qsizetype lignes(const FichiersModele& m) { return m.etat().valeur() ? m.etat().valeur()->size() : -1; }
    static QString texteDuToast() {
        const auto& c = Toasts::partage().courant();
        return c ? c->texte : QString();
    }
};

}  // namespace

TEST(FichiersTextes, compteEtMeta) {
    const struct {
        qint64 n;
        const char* attendu;
    } comptes[] = {{0, "0 fichier"}, {1, "1 fichier"}, {2, "2 fichiers"}, {12, "12 fichiers"}, {45, "45 fichiers"}};
    for (const auto& c : comptes)
        EXPECT_EQ(FichiersModele::compte(c.n), QString::fromUtf8(c.attendu)) << c.n;

    const QDateTime maintenant = QDateTime::fromString(u"2026-01-01T12:00:00Z"_qs, Qt::ISODate);
    GeneratedFile f;
    f.bytes = 2048;
    // Sans origine ni date lisible : la taille seule.
    EXPECT_EQ(FichiersModele::meta(f, maintenant), Format::octets(2048));
    f.createdAt = u"pas une date"_qs;
    f.originLabel = QString();
    EXPECT_EQ(FichiersModele::meta(f, maintenant), Format::octets(2048));
    f.originLabel = u"Discussion « Budget »"_qs;
    f.createdAt = u"2026-01-01T10:00:00Z"_qs;
    const QString quand = Format::quand(f.createdAt, maintenant);
    ASSERT_FALSE(quand.isEmpty());
    EXPECT_EQ(FichiersModele::meta(f, maintenant),
              u"Discussion « Budget » · "_qs + quand + u" · "_qs + Format::octets(2048));
}

TEST_F(FichiersPage_, trentePuisQuinze) {
    deposer(45);
    FichiersModele m(*session);
    EXPECT_TRUE(m.etat().estEnCours());
    attendre(m.charger(false));
    EXPECT_EQ(lignes(m), 30);
    EXPECT_EQ(m.total(), 45);
    EXPECT_TRUE(m.resteAAfficher());
    EXPECT_EQ(m.etat().valeur()->first().id, u"f1"_qs);
    auto suite = m.afficherPlus();
    EXPECT_TRUE(m.suiteEnCours());
    attendre(std::move(suite));
    EXPECT_FALSE(m.suiteEnCours());
    EXPECT_EQ(lignes(m), 45);
    EXPECT_EQ(m.etat().valeur()->at(30).id, u"f31"_qs);
    EXPECT_FALSE(m.resteAAfficher());
    EXPECT_EQ(requetesDesPages(), (std::vector<std::string>{"offset=0&limit=30", "offset=30&limit=30"}));
}

TEST_F(FichiersPage_, aucunFichierEtUnSeul) {
    FichiersModele m(*session);
    attendre(m.charger(false));
    EXPECT_EQ(lignes(m), 0);
    EXPECT_EQ(m.total(), 0);
    EXPECT_FALSE(m.resteAAfficher());
    deposer(1);
    attendre(m.charger(false));
    EXPECT_EQ(lignes(m), 1);
    EXPECT_FALSE(m.resteAAfficher());
    EXPECT_EQ(FichiersModele::compte(m.total()), u"1 fichier"_qs);
}

TEST_F(FichiersPage_, lesEchecs) {
    deposer(45);
    FichiersModele m(*session);
    // La première lecture échoue : l'écran d'échec, puis « Réessayer » réussit.
    serveur.scripter("GET", cheminPages, ReponseScriptee{.statut = 500, .corps = R"({"error":"Panne du service."})"});
    attendre(m.charger(false));
    ASSERT_TRUE(m.etat().message());
    EXPECT_EQ(*m.etat().message(), u"Panne du service."_qs);
    EXPECT_FALSE(Toasts::partage().courant());
    attendre(m.charger(false));
    EXPECT_EQ(lignes(m), 30);
    // La page suivante échoue : les rangées restent, le texte va au toast.
    serveur.scripter("GET", cheminPages, ReponseScriptee{.statut = 500, .corps = R"({"error":"Suite en panne."})"});
    attendre(m.afficherPlus());
    EXPECT_EQ(lignes(m), 30);
    EXPECT_FALSE(m.suiteEnCours());
    EXPECT_EQ(texteDuToast(), u"Suite en panne."_qs);
    // Une relecture qui échoue sous la liste : la liste reste aussi.
    Toasts::partage().fermer();
    serveur.scripter("GET", cheminPages, ReponseScriptee{.statut = 500, .corps = R"({"error":"Relecture en panne."})"});
    attendre(m.charger(false));
    EXPECT_EQ(lignes(m), 30);
    EXPECT_EQ(texteDuToast(), u"Relecture en panne."_qs);
}

TEST_F(FichiersPage_, uneRelectureRemplaceLaSuite) {
    deposer(45);
    FichiersModele m(*session);
    attendre(m.charger(false));
    // La suite tarde ; une relecture part : la suite est annulée, la liste reste la première page.
    serveur.scripter("GET", cheminPages,
                     ReponseScriptee{.delai = std::chrono::milliseconds(1500), .garderLaReponse = true});
    auto suite = m.afficherPlus();
    ASSERT_TRUE(m.suiteEnCours());
    // La suite arrivée au service (sinon l'annuler n'y laisserait aucune trace).
    ASSERT_TRUE(Tests::attendreQue([&] { return requetesDesPages().size() == 2; }));
    auto relecture = m.charger(false);
    attendre(std::move(relecture));
    attendre(std::move(suite));
    EXPECT_TRUE(serveur.attendreAbandon(cheminPages, std::chrono::milliseconds(3000)));
    laisserTourner();
    EXPECT_EQ(lignes(m), 30);
    EXPECT_FALSE(m.suiteEnCours());
    // « Afficher plus » ne part pas pendant une lecture.
    serveur.oublierRequetes();
    serveur.scripter("GET", cheminPages,
                     ReponseScriptee{.delai = std::chrono::milliseconds(300), .garderLaReponse = true});
    auto lente = m.charger(false);
    attendre(m.afficherPlus());
    attendre(std::move(lente));
    EXPECT_EQ(requetesDesPages(), (std::vector<std::string>{"offset=0&limit=30"}));
    EXPECT_EQ(lignes(m), 30);
}

TEST_F(FichiersPage_, lesRangeesSansDoublon) {
    deposer(45);
    FichiersModele m(*session);
    attendre(m.charger(false));
    // Le service rend une suite qui reprend des fichiers déjà montrés.
    J page = J::array();
    for (int i = 29; i <= 35; ++i)
        page.push_back(fichier(i));
    serveur.scripter("GET", cheminPages, ReponseScriptee{.corps = J{{"files", page}, {"total", 45}}.dump()});
    attendre(m.afficherPlus());
    EXPECT_EQ(lignes(m), 35);
    QStringList ids;
    for (const auto& f : *m.etat().valeur())
        ids << f.id;
    EXPECT_EQ(ids.removeDuplicates(), 0);
}

TEST_F(FichiersPage_, laSuppressionRelitMemeEnEchec) {
    deposer(3);
    FichiersModele m(*session);
    attendre(m.charger(false));
    serveur.oublierRequetes();
    serveur.scripter("DELETE", "/api/assistant/files/f2", ReponseScriptee{.statut = 500, .corps = "{}"});
    attendre(m.supprimer(m.etat().valeur()->at(1)));
    EXPECT_EQ(requetesDesPages().size(), 1u);
    EXPECT_EQ(lignes(m), 3);
    EXPECT_FALSE(Toasts::partage().courant());
    attendre(m.supprimer(m.etat().valeur()->at(1)));
    EXPECT_EQ(lignes(m), 2);
    EXPECT_EQ(m.total(), 2);
    EXPECT_TRUE(serveur.lire("/fichiers/f2").empty());
}

TEST_F(FichiersPage_, telechargements) {
    deposer(3);
    FichiersModele m(*session);
    attendre(m.charger(false));
    QStringList prets;
    QObject::connect(&m, &FichiersModele::fichierPret, &m, [&](const QString& c) { prets << c; });
    const GeneratedFile f2 = m.etat().valeur()->at(1);
    // Le format d'origine.
    m.telecharger(f2, false);
    EXPECT_TRUE(m.telechargement(u"f2"_qs));
    EXPECT_FALSE(m.pdfEnCours(u"f2"_qs));
    m.telecharger(f2, true);  // déjà en cours : rien de plus
    ASSERT_TRUE(Tests::attendreQue([&] { return !m.telechargement(u"f2"_qs); }));
    ASSERT_EQ(prets.size(), 1);
    EXPECT_TRUE(prets[0].endsWith(u"Document 2.docx"_qs)) << prets[0].toStdString();
    QFile lu(prets[0]);
    ASSERT_TRUE(lu.open(QIODevice::ReadOnly));
    EXPECT_EQ(lu.readAll(), QByteArray("contenu de f2"));
    // Le PDF.
    m.telecharger(f2, true);
    EXPECT_TRUE(m.pdfEnCours(u"f2"_qs));
    ASSERT_TRUE(Tests::attendreQue([&] { return !m.telechargement(u"f2"_qs); }));
    ASSERT_EQ(prets.size(), 2);
    EXPECT_TRUE(prets[1].endsWith(u"Document 2.pdf"_qs)) << prets[1].toStdString();
    // Sans PDF : rien ne part.
    m.telecharger(m.etat().valeur()->at(0), true);
    EXPECT_FALSE(m.telechargement(u"f1"_qs));
    // Un échec : le toast, et les boutons reviennent.
    serveur.scripter("GET", "/api/files/f3", ReponseScriptee{.statut = 500, .corps = R"({"error":"Illisible."})"});
    m.telecharger(m.etat().valeur()->at(2), false);
    ASSERT_TRUE(Tests::attendreQue([&] { return !m.telechargement(u"f3"_qs); }));
    EXPECT_EQ(texteDuToast(), u"Illisible."_qs);
    EXPECT_EQ(prets.size(), 2);
}

TEST_F(FichiersPage_, unPdfServiAilleursNEnvoieRien) {
    const std::string base = serveur.base();
    const std::string port = base.substr(base.rfind(':') + 1);
    const struct {
        std::string pdfUrl;
        bool envoye;
    } cas[] = {
        {"/api/files/f1/pdf", true},
        {base + "/api/files/f1/pdf", true},
        {"http://localhost:" + port + "/api/files/f1/pdf", false},
        {"//autre.example/api/files/f1/pdf", false},
        {"https://autre.example/api/files/f1/pdf", false},
        {"http://127.0.0.1:1/api/files/f1/pdf", false},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.pdfUrl);
        serveur.deposer("/fichiers", J{{"f1", fichier(1, {{"pdfUrl", c.pdfUrl}})}}.dump());
        FichiersModele m(*session);
        attendre(m.charger(false));
        serveur.oublierRequetes();
        Toasts::partage().fermer();
        bool pret = false;
        QObject::connect(&m, &FichiersModele::fichierPret, &m, [&] { pret = true; });
        m.telecharger(m.etat().valeur()->at(0), true);
        ASSERT_TRUE(Tests::attendreQue([&] { return !m.telechargement(u"f1"_qs); }));
        EXPECT_EQ(pret, c.envoye);
        EXPECT_EQ(serveur.requetes().size(), c.envoye ? 1u : 0u);
        EXPECT_EQ(texteDuToast().isEmpty(), c.envoye);
        // La session reste ouverte.
        EXPECT_EQ(session->etat().genre, Session::Etat::Genre::pret);
    }
}
