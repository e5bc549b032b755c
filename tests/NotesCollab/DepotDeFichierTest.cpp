// L'envoi d'un fichier joint contre la doublure : au seuil de 100 Mo (des
// fichiers creux), 104 857 600 octets partent, un de plus est refusé sans
// requête ; le type annoncé par l'extension et les types acceptés.

#include "Core/API/Familles/FichiersDeNote.h"
#include "Core/NotesCollab/DepotDeFichier.h"
#include "tests/NotesCollab/BancBail.h"

#include <QtCore/QFile>

namespace {

class Depot : public BancBail {
protected:
    QString creux(const QString& nom, qint64 taille) {
        const QString chemin = dossier.filePath(nom);
        QFile f(chemin);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        EXPECT_TRUE(f.resize(taille));
        return chemin;
    }
};

}  // namespace

TEST_F(Depot, auSeuilDeCentMegaOctets) {
    const std::string route = "/api/assistant/notes/fichier";
    // Un octet de trop : refusé avant tout envoi, avec la phrase du refus.
    auto refus = issueDe(DepotDeFichier::deposer(creux(u"trop.pdf"_qs, DepotDeFichier::tailleMax + 1), api1.get(),
                                                 &proprietaire));
    ASSERT_FALSE(refus);
    EXPECT_EQ(refus.texte(), FichiersDeNote::tropGros);
    laisserPasser();
    EXPECT_TRUE(requetesSur(route).empty());

    // Tout juste 100 Mo : envoyé sous son nom et son type, gardé par le service à sa taille.
    auto envoi = issueDe(
        DepotDeFichier::deposer(creux(u"juste.pdf"_qs, DepotDeFichier::tailleMax), api1.get(), &proprietaire));
    ASSERT_TRUE(envoi) << envoi.texte().value_or(QString()).toStdString();
    EXPECT_TRUE(envoi->url.startsWith(u"/api/files/f_"_qs));
    const auto id = envoi->url.mid(11).toStdString();
    EXPECT_EQ(magasin("/fichiersDeNote/fichiers/" + id + "/octets"), DepotDeFichier::tailleMax);
    EXPECT_EQ(magasin("/fichiersDeNote/fichiers/" + id + "/nom"), "juste.pdf");
    EXPECT_EQ(magasin("/fichiersDeNote/fichiers/" + id + "/type"), "application/pdf");
    EXPECT_EQ(requetesSur(route).size(), 1u);
}

TEST(TypesDeFichiers, leTypeAnnonceEtLesTypesAcceptes) {
    const struct {
        const char* nom;
        const char* type;
    } cas[] = {{"Rapport.PDF", "application/pdf"},
               {"notes.md", "text/markdown"},
               {"photo.jpeg", "image/jpeg"},
               {"inconnu.zzqx", "application/octet-stream"},
               {"sans-extension", "application/octet-stream"}};
    for (const auto& c : cas)
        EXPECT_EQ(FichiersDeNote::typeAnnonce(QString::fromUtf8(c.nom)), QString::fromUtf8(c.type)) << c.nom;
    const QStringList t = FichiersDeNote::types();
    EXPECT_EQ(t.size(), QSet<QString>(t.begin(), t.end()).size()) << "aucun type deux fois";
    EXPECT_EQ(t.value(0), u"application/pdf"_qs) << "l'ordre des extensions";
    EXPECT_EQ(t.count(u"image/jpeg"_qs), 1) << "jpg et jpeg : un seul type";
    EXPECT_EQ(t.count(u"text/markdown"_qs), 1) << "md et markdown : un seul type";
}
