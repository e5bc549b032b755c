/*
 * Checks what the composer accepts as attachments, from files or photos, and what it refuses
 * aloud. Files and image bytes are made on the spot, and the refusals are collected from a signal.
 * Both sources share one size limit, but a photo's size may be known before reading, or only after
 * it. Results are read right after each call, so adding has to finish before it returns.
 */
#include "Core/Composeur/PiecesDuComposeur.h"

#include "Plateforme/Fichiers/ChoixDePhotos.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>

#include <gtest/gtest.h>

namespace {

// 15 × 1,024 × 1,024 = 15,728,640 bytes, the 15 Mo named in the refusal.
constexpr qint64 limite = 15'728'640;

// Un fichier de cette taille (creux : il ne coûte rien au disque).
QUrl fichier(const QTemporaryDir& dossier, const QString& nom, qint64 taille, QByteArray debut = "x") {
    const QString chemin = dossier.filePath(nom);
    QFile f(chemin);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    // The start is cut to the size asked for, then resize extends the file, whose remaining bytes
    // read as zeros.
    f.write(debut.left(taille));
    EXPECT_TRUE(f.resize(taille));
    return QUrl::fromLocalFile(chemin);
}

// Les refus dits, dans l'ordre.
struct Refus {
    QStringList textes;
    // The lambda keeps this object's address, so it must stay in place and outlive any refusal
    // that p may emit. It has to be built before the calls whose refusals it collects.
    explicit Refus(PiecesDuComposeur& p) {
        QObject::connect(&p, &PiecesDuComposeur::refuse, &p, [this](const QString& t) { textes << t; });
    }
    qsizetype size() const { return textes.size(); }
};

QStringList noms(const PiecesDuComposeur& p) {
    QStringList r;
    for (const auto& piece : p.pieces())
        r << piece.nom;
    return r;
}

TEST(PiecesDuComposeur, LaLimiteSeCompareDeChaqueCote) {
    QTemporaryDir dossier;
    struct Cas {
        qint64 taille;
        bool jointe;
    };
    // The limit itself is accepted and one byte more is not. A new composer for each case keeps
    // the counts at 0 or 1.
    for (const Cas c : {Cas{1, true}, Cas{limite, true}, Cas{limite + 1, false}, Cas{4 * limite, false}}) {
        PiecesDuComposeur pieces;
        Refus refus(pieces);
        pieces.ajouterFichiers({fichier(dossier, QStringLiteral("a.pdf"), c.taille)});
        EXPECT_EQ(pieces.pieces().size(), c.jointe ? 1 : 0) << c.taille;
        if (c.jointe) {
            EXPECT_EQ(pieces.pieces().first().donnees.size(), c.taille);
        } else {
            ASSERT_EQ(refus.size(), 1) << c.taille;
            EXPECT_EQ(refus.textes.first(), u"Fichier trop volumineux (15 Mo maximum)."_qs);
        }
    }
}

TEST(PiecesDuComposeur, UnFichierTropGrosNArretePasLesAutres) {
    QTemporaryDir dossier;
    PiecesDuComposeur pieces;
    Refus refus(pieces);
    // Six addresses, two attachments: the file that is too big is the only one refused aloud,
    // while the link, the missing file and the folder are skipped in silence. The order of the
    // remaining two is kept.
    const bool pris = pieces.ajouterFichiers({fichier(dossier, QStringLiteral("un.txt"), 3, "abc"),
                                              fichier(dossier, QStringLiteral("gros.pdf"), limite + 1),
                                              QUrl(QStringLiteral("https://exemple.fr/lien")),
                                              QUrl::fromLocalFile(dossier.filePath(QStringLiteral("absent.txt"))),
                                              QUrl::fromLocalFile(dossier.path()),
                                              fichier(dossier, QStringLiteral("trois.csv"), 2, "a;")});
    EXPECT_TRUE(pris);
    EXPECT_EQ(noms(pieces), (QStringList{u"un.txt"_qs, u"trois.csv"_qs}));
    EXPECT_EQ(pieces.pieces().first().donnees, QByteArray("abc"));
    EXPECT_EQ(refus.size(), 1);
    // Un lien seul est pris, sans rien joindre ; rien ne vient, rien n'est pris.
    PiecesDuComposeur autres;
    EXPECT_TRUE(autres.ajouterFichiers({QUrl(QStringLiteral("https://exemple.fr"))}));
    EXPECT_TRUE(autres.pieces().isEmpty());
    EXPECT_FALSE(autres.ajouterFichiers({}));
}

TEST(PiecesDuComposeur, LeTypeVientDeLExtension) {
    struct Cas {
        const char* nom;
        const char* type;
    };
    // Only the name counts here. Without an extension, or with an unknown one, the type falls back
    // to application/octet-stream.
    const Cas cas[] = {
        {"rapport.pdf", "application/pdf"},
        {"notes.md", "text/markdown"},
        {"LISEZMOI", "application/octet-stream"},
        {"donnees.zzqx", "application/octet-stream"},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(LectureDePiece::typeDuNom(QString::fromUtf8(c.nom)), QString::fromUtf8(c.type)) << c.nom;
}

// Encodes a tiny image in memory, so the bytes carry the real signature of the format.
QByteArray imageEn(const char* format) {
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray octets;
    QBuffer tampon(&octets);
    tampon.open(QIODevice::WriteOnly);
    image.save(&tampon, format);
    return octets;
}

TEST(PiecesDuComposeur, UnePhotoPrendLeTypeDeSesOctets) {
    struct Cas {
        QByteArray octets;
        const char* nom;
        const char* type;
    };
    const Cas cas[] = {
        {imageEn("PNG"), "photo.png", "image/png"},
        {imageEn("JPEG"), "photo.jpg", "image/jpeg"},
        {QByteArray("ni image ni rien"), "photo", "application/octet-stream"},
    };
    for (const Cas& c : cas) {
        // The bytes decide both the type and the extension of the name; unrecognised bytes give
        // "photo" with no extension. The content is passed on unchanged.
        const PieceJointe p = PiecesDuComposeur::photoDe(c.octets);
        EXPECT_EQ(p.nom, QString::fromUtf8(c.nom));
        EXPECT_EQ(p.type, QString::fromUtf8(c.type));
        EXPECT_EQ(p.donnees, c.octets);
    }
}

TEST(PiecesDuComposeur, UnePhotoTropGrosseEstRefuseeSansEtreLue) {
    Plateforme::ChoixDePhotosEnMemoire choix;
    choix.aLire.octets = imageEn("PNG");
    PiecesDuComposeur pieces;
    Refus refus(pieces);

    // The announced size alone is over the limit, and the empty lus proves that the refusal came
    // before any reading.
    choix.aTaille = limite + 1;
    pieces.ajouterPhoto(choix, QStringLiteral("grande"));
    EXPECT_TRUE(choix.lus.isEmpty());
    EXPECT_EQ(refus.size(), 1);

    // La même photo deux fois : deux pièces.
    choix.aTaille = limite;
    pieces.ajouterPhoto(choix, QStringLiteral("p"));
    pieces.ajouterPhoto(choix, QStringLiteral("p"));
    EXPECT_EQ(noms(pieces), (QStringList{u"photo.png"_qs, u"photo.png"_qs}));

    // Sans taille connue, les octets lus se comparent ; rien lu, rien joint ni dit.
    choix.aTaille.reset();
    // With no announced size the photo has to be read first, and its limite + 1 bytes then bring
    // the second refusal.
    choix.aLire.octets = QByteArray(limite + 1, 'x');
    pieces.ajouterPhoto(choix, QStringLiteral("lue"));
    choix.aLire = {std::nullopt, u"illisible"_qs};
    pieces.ajouterPhoto(choix, QStringLiteral("perdue"));
    // Two pieces remain from the double addition. The two refusals are the announced size and the
    // size read; the unreadable photo adds to neither count.
    EXPECT_EQ(pieces.pieces().size(), 2);
    EXPECT_EQ(refus.size(), 2);
}

}  // namespace
