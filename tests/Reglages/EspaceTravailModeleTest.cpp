// Les fichiers d'une discussion contre la doublure : la nature de chaque
// entrée (table), la liste servie, un fichier téléchargé pour le partage
// (les octets de la doublure), un retrait qui relit la liste, un retrait
// refusé qui la garde et le dit en toast.

#include "Core/Apparence/Format.h"
#include "Core/Apparence/Toasts.h"
#include "Core/Reglages/EspaceTravailModele.h"
#include "tests/Session/BancSession.h"

#include <QtCore/QFile>

using J = nlohmann::ordered_json;

TEST(EspaceTravail_, laNatureEtLaDescription) {
    struct Cas {
        const char* kind;
        const char* origin;
        qint64 octets;
        QString attendu;
    };
    const Cas cas[] = {
        {"attachment", "user", 2048, u"Pièce jointe · "_qs + Format::octets(2048)},
        {"file", "model", 0, u"Fichier produit · écrit par l'assistant"_qs},
        {"json", "tool", 1, u"Données · résultat d'un outil · "_qs + Format::octets(1)},
        {"tableur", "code", 0, u"Texte · écrit par un script"_qs},
    };
    for (const Cas& c : cas) {
        EntreeEspace e;
        e.kind = QString::fromUtf8(c.kind);
        e.origin = QString::fromUtf8(c.origin);
        e.bytes = c.octets;
        EXPECT_EQ(EspaceTravail::description(e), c.attendu) << c.kind;
    }
    // La vignette servie : pour un fichier produit seulement.
    EntreeEspace joint;
    joint.kind = u"attachment"_qs;
    joint.vignetteUrl = u"https://exemple.org/v.png"_qs;
    EXPECT_FALSE(EspaceTravail::avecVignette(joint));
    joint.kind = u"file"_qs;
    EXPECT_TRUE(EspaceTravail::avecVignette(joint));
    joint.vignetteUrl.reset();
    EXPECT_FALSE(EspaceTravail::avecVignette(joint));
}

namespace {

class EspaceTravailLecture_ : public BancSession {
public:
    void SetUp() override {
        BancSession::SetUp();
        Toasts::partage().fermer();
        connecter();
        deposerConversation("c1", "Budget");
        serveur.deposer("/espaceDeTravail/c1",
                        J::array({{{"name", "budget.csv"}, {"kind", "attachment"}, {"origin", "user"},
                                   {"bytes", 12}, {"updatedAt", "2026-01-01T10:00:00Z"}, {"contenu", "a;b\n1;2\n"}},
                                  {{"name", "synthese.md"}, {"kind", "file"}, {"origin", "model"}, {"bytes", 7},
                                   {"updatedAt", "2026-01-01T10:01:00Z"}, {"contenu", "# Bilan"}}})
                            .dump());
        serveur.oublierRequetes();
    }
    void TearDown() override {
        Toasts::partage().fermer();
        BancSession::TearDown();
    }
    static QStringList noms(const EspaceTravailModele& m) {
        QStringList l;
        if (const auto* v = m.etat().valeur())
            for (const auto& e : *v)
                l << e.name;
        return l;
    }
};

}  // namespace

TEST_F(EspaceTravailLecture_, listerPartagerRetirer) {
    EspaceTravailModele m(*session, u"c1"_qs);
    attendre(m.charger());
    EXPECT_EQ(noms(m), (QStringList{u"budget.csv"_qs, u"synthese.md"_qs}));
    EXPECT_EQ(derniere("/api/assistant/workspace").requete, "conversationId=c1");

    // Partager : la copie locale porte les octets servis, et la feuille de partage est demandée.
    std::optional<QUrl> demande;
    QObject::connect(&m, &EspaceTravailModele::aPartager, [&](const QUrl& u) { demande = u; });
    attendre(m.partager(u"synthese.md"_qs));
    ASSERT_TRUE(demande);
    EXPECT_EQ(m.partage(), demande);
    QFile copie(demande->toLocalFile());
    ASSERT_TRUE(copie.open(QIODevice::ReadOnly));
    EXPECT_EQ(copie.readAll(), QByteArray("# Bilan"));

    // Retirer : le corps nomme la discussion et le fichier ; la liste relue n'a plus la rangée.
    attendre(m.retirer(u"budget.csv"_qs));
    EXPECT_EQ(corpsDe(derniere("/api/assistant/workspace", "DELETE")),
              J({{"conversationId", "c1"}, {"name", "budget.csv"}}));
    EXPECT_EQ(noms(m), QStringList{u"synthese.md"_qs});

    // Un retrait refusé : la liste reste, le texte du service en toast.
    serveur.scripter("DELETE", "/api/assistant/workspace",
                     ReponseScriptee{.statut = 500, .corps = R"({"error":"Retrait impossible."})"});
    attendre(m.retirer(u"synthese.md"_qs));
    EXPECT_EQ(noms(m), QStringList{u"synthese.md"_qs});
    ASSERT_TRUE(Toasts::partage().courant());
    EXPECT_EQ(Toasts::partage().courant()->texte, u"Retrait impossible."_qs);
    Toasts::partage().fermer();

    // Un téléchargement qui échoue : un toast, rien à partager de neuf.
    demande.reset();
    attendre(m.partager(u"absent.txt"_qs));
    EXPECT_FALSE(demande);
    ASSERT_TRUE(Toasts::partage().courant());
    EXPECT_EQ(Toasts::partage().courant()->texte, u"Fichier introuvable."_qs);
}

TEST_F(EspaceTravailLecture_, uneListeVideEtUnEchecDeLecture) {
    serveur.scripter("GET", "/api/assistant/workspace",
                     ReponseScriptee{.statut = 503, .corps = R"({"error":"Espace indisponible."})"});
    EspaceTravailModele m(*session, u"c1"_qs);
    attendre(m.charger());
    ASSERT_TRUE(m.etat().message());
    EXPECT_EQ(*m.etat().message(), u"Espace indisponible."_qs);
    serveur.deposer("/espaceDeTravail/c1", "[]");
    attendre(m.charger());
    ASSERT_TRUE(m.etat().valeur());
    EXPECT_TRUE(m.etat().valeur()->isEmpty());
}
