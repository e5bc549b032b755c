#include "Core/BoitePartage/BoitePartage.h"
#include "UI/Application/Entree.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Un partage lisible vers c9, d'une pièce « a ».
const QByteArray lisible =
    R"({"conversationId":"c9","pieces":[{"id":"1","nom":"a.txt","type":"text/plain","fichier":"a"}]})";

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
    // Trois partages lisibles, en tête et deux à la suite, qui nomment la même pièce.
    void poserTroisPartagesLisibles() {
        ecrire(u"partage/pieces/a"_qs, "AAA");
        for (const QString& nom : {u"partage/attente.json"_qs, u"partage/suivants/0000000001.json"_qs,
                                   u"partage/suivants/0000000002.json"_qs})
            ecrire(nom, lisible);
    }
    bool existe(const QString& nom) const { return QFileInfo::exists(QDir(racine).filePath(nom)); }
    // Un fichier à partager, hors de la boîte.
    QString fichier(const QString& nom, const QByteArray& octets) {
        const QString chemin = dossier.filePath(nom);
        QFile f(chemin);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(octets);
        return chemin;
    }
    // Un fichier creux de `taille` octets, hors de la boîte.
    QString creux(const QString& nom, qint64 taille) {
        const QString chemin = dossier.filePath(nom);
        QFile f(chemin);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        EXPECT_TRUE(f.resize(taille));
        return chemin;
    }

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

// Au lancement, un partage tronqué ou abîmé, en tête comme à la suite, est mis
// de côté (renommé, 0600) et dit ; les partages lisibles restent et se reprennent.
TEST_F(BancBoite, unPartageIllisibleEstMisDeCoteEtLesAutresGardes) {
    struct Cas {
        QString illisible;
        QByteArray octets;
    };
    const Cas cas[] = {
        {u"partage/attente.json"_qs, lisible.left(lisible.size() / 2)},
        {u"partage/attente.json"_qs, QByteArray(40, '\0')},
        {u"partage/suivants/0000000001.json"_qs, lisible.left(lisible.size() - 1)},
        // Ce que la reprise ne prendrait jamais se dit aussi, au lieu de partir sans un mot.
        {u"partage/attente.json"_qs, "{}"},
        {u"partage/suivants/0000000001.json"_qs, R"({"pieces":[]})"},
    };
    for (const auto& [illisible, octets] : cas) {
        SCOPED_TRACE(illisible.toStdString() + " : " + octets.toHex().toStdString());
        QDir(racine).removeRecursively();
        EXPECT_FALSE(BoitePartage::verifier());
        poserTroisPartagesLisibles();
        EXPECT_FALSE(BoitePartage::verifier());
        ecrire(illisible, octets);

        const auto ligne = BoitePartage::verifier();
        ASSERT_TRUE(ligne);
        EXPECT_TRUE(ligne->startsWith(u"Un partage reçu était illisible"_qs)) << ligne->toStdString();
        const QFileInfo info(QDir(racine).filePath(illisible));
        const QFileInfoList cote = QDir(info.path()).entryInfoList({info.fileName() + u".illisible-*"_qs}, QDir::Files);
        ASSERT_EQ(cote.size(), 1);
        EXPECT_EQ(cote.first().permissions() & 0x0077, 0);
        QFile f(cote.first().filePath());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), octets);
        EXPECT_FALSE(BoitePartage::verifier());
        // Les deux partages lisibles se reprennent ensemble (tous deux nomment la même pièce).
        const auto repris = BoitePartage::reprendre();
        ASSERT_TRUE(repris);
        ASSERT_EQ(repris->pieces.size(), 2);
        EXPECT_EQ(repris->pieces.last().donnees, "AAA");
    }
}

// Une FIFO à la place d'un partage ne fige pas le lancement, un fichier creux
// d'un Gio ne se lit pas : tous deux sont mis de côté et dits, les autres gardés.
TEST_F(BancBoite, uneFifoOuUnFichierGeantALaPlaceDUnPartageEstMisDeCote) {
    struct Cas {
        QString chemin;
        bool fifo;
    };
    const Cas cas[] = {
        {u"partage/attente.json"_qs, true},
        {u"partage/suivants/0000000001.json"_qs, true},
        {u"partage/attente.json"_qs, false},
    };
    for (const auto& [chemin, fifo] : cas) {
        SCOPED_TRACE(chemin.toStdString() + (fifo ? " : FIFO" : " : 1 Gio creux"));
        QDir(racine).removeRecursively();
        poserTroisPartagesLisibles();
        const QString plein = QDir(racine).filePath(chemin);
        QFile::remove(plein);
        if (fifo) {
            ASSERT_EQ(::mkfifo(QFile::encodeName(plein).constData(), 0600), 0);
        } else {
            QFile f(plein);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            ASSERT_TRUE(f.resize(qint64(1) << 30));
        }
        if (chemin == BoitePartage::fichierAttente) {
            EXPECT_FALSE(BoitePartage::lireAttente());
        }
        const auto ligne = BoitePartage::verifier();
        ASSERT_TRUE(ligne);
        EXPECT_TRUE(ligne->startsWith(u"Un partage reçu était illisible"_qs)) << ligne->toStdString();
        const QFileInfo info(plein);
        EXPECT_EQ(QDir(info.path())
                      .entryList({info.fileName() + u".illisible-*"_qs}, QDir::Files | QDir::System | QDir::Hidden)
                      .size(),
                  1);
        const auto repris = BoitePartage::reprendre();
        ASSERT_TRUE(repris);
        EXPECT_EQ(repris->pieces.size(), 2);
    }
}

// Une pièce n'est lue que si elle est un fichier ordinaire de la boîte : un lien
// vers un fichier du dehors ne le joint pas, une FIFO ne fige rien.
TEST_F(BancBoite, unePieceLienOuFifoNeSeJointPas) {
    ecrire(u"partage/attente.json"_qs, troisPieces);
    ecrire(u"partage/pieces/a"_qs, "AAA");
    const QString dehors = fichier(u"dehors.png"_qs, "secret du dehors");
    ASSERT_TRUE(QFile::link(dehors, QDir(racine).filePath(u"partage/pieces/b"_qs)));
    ASSERT_EQ(::mkfifo(QFile::encodeName(QDir(racine).filePath(u"partage/pieces/c"_qs)).constData(), 0600), 0);
    const auto repris = BoitePartage::reprendre();
    ASSERT_TRUE(repris);
    ASSERT_EQ(repris->pieces.size(), 1);
    EXPECT_EQ(repris->pieces[0].nom, u"a.txt"_qs);
    EXPECT_TRUE(repris->tropVolumineuses.isEmpty());
    QFile f(dehors);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "secret du dehors");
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
    const QString a = fichier(u"a.txt"_qs, "premier");
    ASSERT_EQ(BoitePartage::deposer({a}), 1);
    {
        // Un second dépôt a copié sa pièce mais n'a pas encore écrit son attente.json.
        const BoitePartage::DepotEnCours second;
        ASSERT_TRUE(second.tenu());
        ecrire(u"partage/pieces/second.piece"_qs, "second");
        const auto repris = BoitePartage::reprendre();
        ASSERT_TRUE(repris);
        ASSERT_EQ(repris->pieces.size(), 1);
        EXPECT_EQ(repris->pieces[0].donnees, "premier");
        EXPECT_TRUE(existe(u"partage/pieces/second.piece"_qs));
        // Le second dépôt finit : son partage se reprend entier.
        ecrire(u"partage/attente.json"_qs,
               R"({"pieces":[{"id":"2","nom":"b.txt","type":"text/plain","fichier":"second.piece"}]})");
    }
    const auto second = BoitePartage::reprendre();
    ASSERT_TRUE(second);
    ASSERT_EQ(second->pieces.size(), 1);
    EXPECT_EQ(second->pieces[0].donnees, "second");
    EXPECT_FALSE(existe(u"partage/pieces"_qs));
}

// Des partages déposés avant qu'aucun ne soit pris : aucun ne remplace un
// autre ; la reprise prend ensemble ceux de la même discussion, dans l'ordre,
// et laisse en attente celui d'une autre ; la boîte finit vide.
TEST_F(BancBoite, desPartagesDeposesAvantLaRepriseAttendentLeurTour) {
    const QString a = fichier(u"a.txt"_qs, "A"), b = fichier(u"b.txt"_qs, "B"), c = fichier(u"c.txt"_qs, "C"),
                  d = fichier(u"d.txt"_qs, "D");
    ASSERT_EQ(BoitePartage::deposer({a}), 1);
    ASSERT_EQ(BoitePartage::deposer({b}), 1);
    ASSERT_EQ(BoitePartage::deposer({c}, u"c7"_qs), 1);
    ASSERT_EQ(BoitePartage::deposer({d}), 1);
    // Le premier reste en attente, tel qu'il a été déposé.
    const auto enAttente = BoitePartage::lireAttente();
    ASSERT_TRUE(enAttente);
    ASSERT_EQ(enAttente->pieces.size(), 1);
    EXPECT_EQ(enAttente->pieces[0].nom, u"a.txt"_qs);

    const auto premier = BoitePartage::reprendre();
    ASSERT_TRUE(premier);
    EXPECT_FALSE(premier->partage.conversationId);
    QList<QByteArray> octets;
    for (const auto& p : premier->pieces)
        octets << p.donnees;
    EXPECT_EQ(octets, (QList<QByteArray>{"A", "B", "D"}));
    // Celui d'une autre discussion attend son tour, seul avec sa copie.
    const auto ensuite = BoitePartage::lireAttente();
    ASSERT_TRUE(ensuite);
    EXPECT_EQ(ensuite->conversationId, u"c7"_qs);
    EXPECT_EQ(QDir(QDir(racine).filePath(BoitePartage::dossierPieces)).entryList(QDir::Files).size(), 1);
    const auto second = BoitePartage::reprendre();
    ASSERT_TRUE(second);
    ASSERT_EQ(second->pieces.size(), 1);
    EXPECT_EQ(second->pieces[0].donnees, "C");
    EXPECT_FALSE(BoitePartage::reprendre());
    EXPECT_FALSE(existe(BoitePartage::fichierAttente));
    EXPECT_FALSE(existe(BoitePartage::dossierSuivants));
    EXPECT_FALSE(existe(BoitePartage::dossierPieces));
}

// Un partage laissé par l'ancienne forme (un seul, écrit à la main ici) est
// pris le premier ; un partage en tête qui ne se prend pas est remplacé par le
// dépôt suivant ; les copies que rien ne nomme (un dépôt interrompu, un partage
// remplacé) s'en vont à la reprise.
TEST_F(BancBoite, lesCopiesQueRienNeNommeSEnVont) {
    ecrire(u"partage/attente.json"_qs, troisPieces);
    ecrire(u"partage/pieces/a"_qs, "AAA");
    ecrire(u"partage/pieces/b"_qs, "BBB");
    ecrire(u"partage/pieces/c"_qs, "CCC");
    for (const QString& nom : {u"orpheline-1.piece"_qs, u"orpheline-2.piece"_qs, u"x.piece.aBcDeF"_qs})
        ecrire(u"partage/pieces/"_qs + nom, "perdue");
    ecrire(u"partage/attente.3f2a.prise"_qs, troisPieces);
    ASSERT_EQ(BoitePartage::deposer({fichier(u"e.txt"_qs, "E")}, u"c9"_qs), 1);
    const auto repris = BoitePartage::reprendre();
    ASSERT_TRUE(repris);
    QList<QByteArray> octets;
    for (const auto& p : repris->pieces)
        octets << p.donnees;
    EXPECT_EQ(octets, (QList<QByteArray>{"AAA", "BBB", "CCC", "E"}));
    EXPECT_FALSE(existe(u"partage/pieces"_qs));
    EXPECT_FALSE(existe(u"partage/attente.3f2a.prise"_qs));

    // Une tête qui ne se prend pas (sans pièce) : le dépôt suivant prend sa place.
    ecrire(u"partage/attente.json"_qs, R"({"pieces":[]})");
    ASSERT_EQ(BoitePartage::deposer({fichier(u"f.txt"_qs, "F")}), 1);
    const auto tete = BoitePartage::lireAttente();
    ASSERT_TRUE(tete);
    ASSERT_EQ(tete->pieces.size(), 1);
    EXPECT_FALSE(existe(BoitePartage::dossierSuivants));
    // Un dépôt interrompu après sa copie : sa copie part à la reprise suivante.
    ecrire(u"partage/pieces/interrompu.piece"_qs, "perdu");
    const auto suivant = BoitePartage::reprendre();
    ASSERT_TRUE(suivant);
    ASSERT_EQ(suivant->pieces.size(), 1);
    EXPECT_EQ(suivant->pieces[0].donnees, "F");
    EXPECT_FALSE(existe(u"partage/pieces"_qs));
}

// La limite du composeur, la même au dépôt et à la reprise : un fichier de
// cette taille se dépose et se reprend entier ; un octet de plus est refusé
// avant toute copie et nommé, et une pièce qui la dépasse dans la boîte (posée
// par l'extension) est sautée à la reprise et nommée.
TEST_F(BancBoite, unFichierAuDelaDeLaLimiteNeSePartagePas) {
    ASSERT_EQ(BoitePartage::tailleMaximale, 15'728'640);
    const QString limite = creux(u"limite.bin"_qs, 15'728'640);
    const QString auDela = creux(u"au-dela.bin"_qs, 15'728'641);
    BoitePartage::Refus refus;
    EXPECT_EQ(BoitePartage::deposer({auDela}, std::nullopt, &refus), 0);
    EXPECT_EQ(refus.tropGrands, QStringList{auDela});
    EXPECT_TRUE(QDir(QDir(racine).filePath(BoitePartage::dossierPieces))
                    .isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    EXPECT_FALSE(existe(BoitePartage::fichierAttente));
    refus = {};
    const QString petit = fichier(u"petit.txt"_qs, "AAA");
    EXPECT_EQ(BoitePartage::deposer({auDela, limite, petit}, std::nullopt, &refus), 2);
    EXPECT_EQ(refus.tropGrands, QStringList{auDela});
    EXPECT_TRUE(refus.horsDuPartage.isEmpty());
    {
        const auto repris = BoitePartage::reprendre();
        ASSERT_TRUE(repris);
        ASSERT_EQ(repris->pieces.size(), 2);
        EXPECT_EQ(repris->pieces[0].nom, u"limite.bin"_qs);
        EXPECT_EQ(repris->pieces[0].donnees.size(), 15'728'640);
        EXPECT_EQ(repris->pieces[1].donnees, "AAA");
        EXPECT_TRUE(repris->tropVolumineuses.isEmpty());
    }

    ecrire(u"partage/attente.json"_qs, R"({"pieces":[
        {"id":"1","nom":"gros.bin","type":"application/octet-stream","fichier":"gros"},
        {"id":"2","nom":"a.txt","type":"text/plain","fichier":"a"}]})");
    ecrire(u"partage/pieces/a"_qs, "AAA");
    {
        QFile gros(QDir(racine).filePath(u"partage/pieces/gros"_qs));
        ASSERT_TRUE(gros.open(QIODevice::WriteOnly));
        ASSERT_TRUE(gros.resize(15'728'641));
    }
    const auto repris = BoitePartage::reprendre();
    ASSERT_TRUE(repris);
    ASSERT_EQ(repris->pieces.size(), 1);
    EXPECT_EQ(repris->pieces[0].donnees, "AAA");
    EXPECT_EQ(repris->tropVolumineuses, QStringList{u"gros.bin"_qs});
    EXPECT_FALSE(existe(u"partage/pieces"_qs));
}

// Ce qu'une reprise tient : jamais plus de `repriseMaximale` octets lus, si
// nombreuses que soient les pièces. Un dépôt n'accepte pas plus qu'une reprise
// ne tient pour sa discussion, ce qui y attend déjà compris (chaque fichier de
// trop nommé) : ce qu'il accepte est pris entier. Un partage plus gros posé
// par l'extension perd ce qui n'y entre plus, nommé.
TEST_F(BancBoite, uneRepriseNeTientJamaisPlusQueSaLimite) {
    ASSERT_EQ(BoitePartage::repriseMaximale, 4 * 15'728'640);
    const auto tenu = [](const BoitePartage::PartageRepris& repris) {
        qint64 n = 0;
        for (const auto& p : repris.pieces)
            n += p.donnees.size();
        return n;
    };
    QStringList dix;
    for (int i = 0; i < 10; ++i)
        dix << creux(u"piece-%1.bin"_qs.arg(i), 15'000'000);
    BoitePartage::Refus refus;
    EXPECT_EQ(BoitePartage::deposer(dix, std::nullopt, &refus), 4);
    EXPECT_TRUE(refus.tropGrands.isEmpty());
    EXPECT_EQ(refus.horsDuPartage, dix.mid(4));
    // Ce qui attend déjà compte : un second dépôt vers la même discussion n'a
    // plus que la place d'un petit fichier ; vers une autre, il a toute la sienne.
    refus = {};
    EXPECT_EQ(BoitePartage::deposer({dix[4], fichier(u"x.txt"_qs, "X")}, std::nullopt, &refus), 1);
    EXPECT_EQ(refus.horsDuPartage, QStringList{dix[4]});
    EXPECT_EQ(BoitePartage::deposer({dix[5]}, u"c7"_qs), 1);
    {
        const auto repris = BoitePartage::reprendre();
        ASSERT_TRUE(repris);
        EXPECT_EQ(repris->pieces.size(), 5);
        EXPECT_EQ(repris->pieces.last().donnees, "X");
        EXPECT_EQ(tenu(*repris), 60'000'001);
        EXPECT_TRUE(repris->horsDeLaReprise.isEmpty());
        const auto autre = BoitePartage::reprendre();
        ASSERT_TRUE(autre);
        EXPECT_EQ(autre->partage.conversationId, u"c7"_qs);
        EXPECT_EQ(tenu(*autre), 15'000'000);
    }

    // Dix pièces dans un partage de l'extension : quatre lues, six nommées, la boîte vide.
    QByteArray attente = R"({"pieces":[)";
    QDir().mkpath(QDir(racine).filePath(BoitePartage::dossierPieces));
    for (int i = 0; i < 10; ++i) {
        const QByteArray n = QByteArray::number(i);
        attente += QByteArray(i ? "," : "") + R"({"id":")" + n + R"(","nom":"p)" + n +
                   R"(.bin","type":"application/octet-stream","fichier":"p)" + n + R"("})";
        QFile f(QDir(racine).filePath(u"partage/pieces/p%1"_qs.arg(i)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(15'000'000));
    }
    ecrire(u"partage/attente.json"_qs, attente + "]}");
    const auto repris = BoitePartage::reprendre();
    ASSERT_TRUE(repris);
    ASSERT_EQ(repris->pieces.size(), 4);
    EXPECT_EQ(repris->pieces[3].nom, u"p3.bin"_qs);
    EXPECT_EQ(tenu(*repris), 60'000'000);
    EXPECT_EQ(repris->horsDeLaReprise, (QStringList{u"p4.bin"_qs, u"p5.bin"_qs, u"p6.bin"_qs, u"p7.bin"_qs,
                                                    u"p8.bin"_qs, u"p9.bin"_qs}));
    EXPECT_EQ(BoitePartage::texteHorsDeLaReprise(repris->horsDeLaReprise.mid(0, 2)),
              u"« p4.bin », « p5.bin » n'ont pas été joints : un partage tient 60 Mo au plus."_qs);
    EXPECT_EQ(BoitePartage::texteHorsDeLaReprise({u"p4.bin"_qs}),
              u"« p4.bin » n'a pas été joint : un partage tient 60 Mo au plus."_qs);
    EXPECT_FALSE(existe(BoitePartage::fichierAttente));
    EXPECT_FALSE(existe(BoitePartage::dossierPieces));
}

// À la limite exacte : quatre pièces de `tailleMaximale` octets font juste ce
// que tient une reprise. Les quatre se déposent ensemble et se reprennent
// entières ; un octet de plus vers la même discussion est refusé et nommé ; un
// partage de l'extension de quatre telles pièces se reprend entier.
TEST_F(BancBoite, quatrePiecesALaLimiteTiennentUnOctetDePlusNon) {
    const qint64 limite = BoitePartage::tailleMaximale;
    ASSERT_EQ(limite, 15'728'640);
    QStringList quatre;
    for (int i = 0; i < 4; ++i)
        quatre << creux(u"limite-%1.bin"_qs.arg(i), limite);
    BoitePartage::Refus refus;
    EXPECT_EQ(BoitePartage::deposer(quatre, u"c1"_qs, &refus), 4);
    EXPECT_TRUE(refus.tropGrands.isEmpty());
    EXPECT_TRUE(refus.horsDuPartage.isEmpty());
    const QString unOctet = fichier(u"un-octet.txt"_qs, "X");
    EXPECT_EQ(BoitePartage::deposer({unOctet}, u"c1"_qs, &refus), 0);
    EXPECT_EQ(refus.horsDuPartage, QStringList{unOctet});
    {
        const auto repris = BoitePartage::reprendre();
        ASSERT_TRUE(repris);
        ASSERT_EQ(repris->pieces.size(), 4);
        for (const auto& p : repris->pieces)
            EXPECT_EQ(p.donnees.size(), limite);
        EXPECT_TRUE(repris->horsDeLaReprise.isEmpty());
        EXPECT_TRUE(repris->tropVolumineuses.isEmpty());
    }

    QByteArray attente = R"({"conversationId":"c2","pieces":[)";
    QDir().mkpath(QDir(racine).filePath(BoitePartage::dossierPieces));
    for (int i = 0; i < 4; ++i) {
        const QByteArray n = QByteArray::number(i);
        attente += QByteArray(i ? "," : "") + R"({"id":")" + n + R"(","nom":"p)" + n +
                   R"(.bin","type":"application/octet-stream","fichier":"p)" + n + R"("})";
        QFile f(QDir(racine).filePath(u"partage/pieces/p%1"_qs.arg(i)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(limite));
    }
    ecrire(u"partage/attente.json"_qs, attente + "]}");
    const auto repris = BoitePartage::reprendre();
    ASSERT_TRUE(repris);
    EXPECT_EQ(repris->pieces.size(), 4);
    EXPECT_TRUE(repris->horsDeLaReprise.isEmpty());
    EXPECT_TRUE(repris->tropVolumineuses.isEmpty());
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
    // Les options de Qt passent, avec leur valeur ; toute autre est refusée.
    struct Cas {
        QStringList arguments;
        G genre;
        QString option = {};
    };
    const Cas cas[] = {
        {{u"--help"_qs}, G::aide},
        {{u"-h"_qs}, G::aide},
        {{u"--version"_qs}, G::version},
        {{u"-platform"_qs, u"xcb"_qs}, G::lancer},
        {{u"--platform=xcb"_qs, u"--version"_qs}, G::version},
        // La valeur d'une option de Qt n'est pas une adresse.
        {{u"-style"_qs, u"quorel:x"_qs}, G::lancer},
        {{u"-reverse"_qs, u"quorel:x"_qs}, G::relayer},
        {{u"--inconnue"_qs}, G::refus, u"--inconnue"_qs},
        {{u"-v"_qs}, G::refus, u"-v"_qs},
        {{u"--partager"_qs, u"--help"_qs}, G::partager},
        // Ce qui suit va au moteur des pages web.
        {{u"--webEngineArgs"_qs, u"--disable-gpu"_qs}, G::lancer},
        // Un tiret seul n'est pas une option.
        {{u"-"_qs}, G::lancer},
    };
    for (const auto& c : cas) {
        const auto d = Entree::lire(QStringList{u"quorel"_qs} + c.arguments);
        EXPECT_EQ(d.genre, c.genre) << c.arguments.join(u' ').toStdString();
        EXPECT_EQ(d.option, c.option);
    }
    // Sans instance pour le recevoir, seul un partage lance l'application.
    EXPECT_TRUE(Entree::lancerSansRelais(QUrl(u"quorel-partage:"_qs)));
    EXPECT_FALSE(Entree::lancerSansRelais(QUrl(u"quorel://connexion?jeton=x"_qs)));
}
