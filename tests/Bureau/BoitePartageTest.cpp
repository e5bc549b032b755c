#include "Commun/BoitePartage.h"
#include "UI/Application/Entree.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class BancBoite : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dossier.isValid());
        racine = dossier.filePath(u"boite"_qs);
        BoitePartage::installerRacine(racine);
    }
    void TearDown() override { BoitePartage::remettre(); }

    void ecrire(const QString& nom, const QByteArray& octets) {
        const QString chemin = QDir(racine).filePath(nom);
        QDir().mkpath(QFileInfo(chemin).path());
        QFile f(chemin);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(octets);
    }
    bool existe(const QString& nom) const { return QFileInfo::exists(QDir(racine).filePath(nom)); }

    QTemporaryDir dossier;
    QString racine;
};

const QByteArray troisPieces = R"({"conversationId":"c9","pieces":[
    {"id":"1","nom":"a.txt","type":"text/plain","fichier":"a"},
    {"id":"2","nom":"b.png","type":"image/png","fichier":"b"},
    {"id":"3","nom":"c.pdf","type":"application/pdf","fichier":"c"}]})";

}  // namespace

TEST_F(BancBoite, troisPiecesDontLaDeuxiemeManqueDonnentDeuxPiecesEtUneBoiteVide) {
    ecrire(u"partage/attente.json"_qs, troisPieces);
    ecrire(u"partage/pieces/a"_qs, "AAA");
    ecrire(u"partage/pieces/c"_qs, "%PDF");
    const auto repris = BoitePartage::reprendre();
    ASSERT_TRUE(repris);
    EXPECT_EQ(repris->partage.conversationId, u"c9"_qs);
    ASSERT_EQ(repris->pieces.size(), 2);
    EXPECT_EQ(repris->pieces[0].nom, u"a.txt"_qs);
    EXPECT_EQ(repris->pieces[0].type, u"text/plain"_qs);
    EXPECT_EQ(repris->pieces[0].donnees, "AAA");
    EXPECT_EQ(repris->pieces[1].nom, u"c.pdf"_qs);
    EXPECT_NE(repris->pieces[0].id, repris->pieces[1].id);
    EXPECT_FALSE(existe(u"partage/attente.json"_qs));
    EXPECT_FALSE(existe(u"partage/pieces"_qs));
    EXPECT_TRUE(existe(u"partage"_qs));
    // Déjà repris : plus rien.
    EXPECT_FALSE(BoitePartage::reprendre());
}

TEST_F(BancBoite, unPartageQuOnNePrendPasResteASaPlace) {
    const QByteArray cas[] = {
        R"({"pieces":[]})",
        R"({"pieces":[{"id":"1","nom":"a","fichier":"a"}]})",
        "pas du json",
    };
    for (const auto& contenu : cas) {
        ecrire(u"partage/attente.json"_qs, contenu);
        EXPECT_FALSE(BoitePartage::reprendre()) << contenu.constData();
        QFile f(QDir(racine).filePath(u"partage/attente.json"_qs));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), contenu);
    }
    // Une clé de plus est acceptée ; une pièce qui sort du dossier des pièces est sautée.
    ecrire(u"partage/attente.json"_qs,
           R"({"inconnu":true,"pieces":[{"id":"1","nom":"x","type":"text/plain","fichier":"../../secret"}]})");
    ecrire(u"secret"_qs, "chut");
    const auto repris = BoitePartage::reprendre();
    ASSERT_TRUE(repris);
    EXPECT_TRUE(repris->pieces.isEmpty());
    EXPECT_FALSE(repris->partage.conversationId);
    EXPECT_TRUE(existe(u"secret"_qs));
}

TEST_F(BancBoite, sansBoiteRienNeSeFait) {
    BoitePartage::installerRacine(std::nullopt);
    EXPECT_FALSE(BoitePartage::reprendre());
    EXPECT_EQ(BoitePartage::deposer({dossier.filePath(u"x"_qs)}), 0);
    BoitePartage::viderAttente();
}

TEST_F(BancBoite, leDepotEcritUnPartageQueLaRepriseLit) {
    const QString a = dossier.filePath(u"Compte rendu.txt"_qs);
    const QString b = dossier.filePath(u"photo.png"_qs);
    {
        QFile f(a);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("bonjour");
        QFile g(b);
        ASSERT_TRUE(g.open(QIODevice::WriteOnly));
        g.write(QByteArray::fromHex("89504e470d0a1a0a0000000d49484452"));
    }
    EXPECT_EQ(BoitePartage::deposer({a, dossier.filePath(u"absent"_qs), dossier.path(), b}), 2);
    const auto lu = BoitePartage::lireAttente();
    ASSERT_TRUE(lu);
    ASSERT_EQ(lu->pieces.size(), 2);
    EXPECT_EQ(lu->pieces[0].nom, u"Compte rendu.txt"_qs);
    EXPECT_EQ(lu->pieces[0].type, u"text/plain"_qs);
    EXPECT_EQ(lu->pieces[1].type, u"image/png"_qs);
    // Le nom sur le disque est à nous, jamais celui du fichier.
    EXPECT_TRUE(BoitePartage::cheminDePiece(lu->pieces[0].fichier));
    EXPECT_NE(lu->pieces[0].fichier, lu->pieces[0].nom);
    EXPECT_FALSE(lu->conversationId);
    EXPECT_EQ(QFile(QDir(racine).filePath(u"partage/attente.json"_qs)).permissions() &
                  (QFileDevice::ReadGroup | QFileDevice::ReadOther),
              QFileDevice::Permissions());

    const auto repris = BoitePartage::reprendre();
    ASSERT_TRUE(repris);
    ASSERT_EQ(repris->pieces.size(), 2);
    EXPECT_EQ(repris->pieces[0].donnees, "bonjour");
    EXPECT_FALSE(existe(u"partage/pieces"_qs));
}

TEST_F(BancBoite, uneRepriseEntreLesPiecesDUnSecondDepotEtSonAttenteLesLaisse) {
    const QString a = dossier.filePath(u"a.txt"_qs);
    QFile f(a);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("premier");
    f.close();
    ASSERT_EQ(BoitePartage::deposer({a}), 1);
    // Un second dépôt a copié sa pièce mais n'a pas encore écrit son attente.json.
    ecrire(u"partage/pieces/second.piece"_qs, "second");
    const auto repris = BoitePartage::reprendre();
    ASSERT_TRUE(repris);
    ASSERT_EQ(repris->pieces.size(), 1);
    EXPECT_EQ(repris->pieces[0].donnees, "premier");
    EXPECT_TRUE(existe(u"partage/pieces/second.piece"_qs));
    // Le second dépôt finit : son partage se reprend entier.
    ecrire(u"partage/attente.json"_qs,
           R"({"pieces":[{"id":"2","nom":"b.txt","type":"text/plain","fichier":"second.piece"}]})");
    const auto second = BoitePartage::reprendre();
    ASSERT_TRUE(second);
    ASSERT_EQ(second->pieces.size(), 1);
    EXPECT_EQ(second->pieces[0].donnees, "second");
    EXPECT_FALSE(existe(u"partage/pieces"_qs));
}

TEST(Entree, laLigneDeCommande) {
    using G = Entree::Demande::Genre;
    EXPECT_EQ(Entree::lire({u"quorel"_qs}).genre, G::lancer);
    const auto partage = Entree::lire({u"quorel"_qs, u"--partager"_qs, u"a.txt"_qs, u"--partager"_qs});
    EXPECT_EQ(partage.genre, G::partager);
    EXPECT_EQ(partage.fichiers, (QStringList{u"a.txt"_qs, u"--partager"_qs}));
    const auto relais = Entree::lire({u"quorel"_qs, u"quorel-partage:"_qs});
    EXPECT_EQ(relais.genre, G::relayer);
    EXPECT_EQ(relais.adresse.scheme(), u"quorel-partage"_qs);
    EXPECT_EQ(Entree::lire({u"quorel"_qs, u"https://exemple.fr"_qs}).genre, G::lancer);
    // Sans instance pour le recevoir, seul un partage lance l'application.
    EXPECT_TRUE(Entree::lancerSansRelais(QUrl(u"quorel-partage:"_qs)));
    EXPECT_FALSE(Entree::lancerSansRelais(QUrl(u"quorel://connexion?jeton=x"_qs)));
}
