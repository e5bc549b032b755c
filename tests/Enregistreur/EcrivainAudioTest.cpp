// L'écrivain du son, dans un vrai dossier temporaire, relu par le décodeur
// FLAC : échantillons bornés et arrondis, en-tête complété à la fin, fichier
// valide après un processus tué, erreur d'écriture signalée une fois.

#include "Core/Enregistreur/DossiersEnregistrement.h"
#include "Core/Enregistreur/EcrivainAudio.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>

#include <FLAC/metadata.h>
#include <FLAC/stream_decoder.h>
#include <FLAC/stream_encoder.h>

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <limits>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using Enregistrement::EcrivainAudio;

namespace {

struct Decode {
    bool ouvert = false;
    unsigned debit = 0;
    unsigned canaux = 0;
    unsigned bits = 0;
    FLAC__uint64 totalEnTete = 0;
    bool md5 = false;
    std::vector<std::int32_t> echantillons;
    int erreurs = 0;  // ce que le décodeur n'a pas pu lire (une trame coupée)
};

FLAC__StreamDecoderWriteStatus surTrame(const FLAC__StreamDecoder*, const FLAC__Frame* trame,
                                        const FLAC__int32* const tampons[], void* donnees) {
    auto* d = static_cast<Decode*>(donnees);
    d->echantillons.insert(d->echantillons.end(), tampons[0], tampons[0] + trame->header.blocksize);
    return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}

void surMeta(const FLAC__StreamDecoder*, const FLAC__StreamMetadata* meta, void* donnees) {
    if (meta->type != FLAC__METADATA_TYPE_STREAMINFO)
        return;
    auto* d = static_cast<Decode*>(donnees);
    const auto& info = meta->data.stream_info;
    d->debit = info.sample_rate;
    d->canaux = info.channels;
    d->bits = info.bits_per_sample;
    d->totalEnTete = info.total_samples;
    d->md5 = std::any_of(std::begin(info.md5sum), std::end(info.md5sum), [](FLAC__byte b) { return b != 0; });
}

void surErreurDecodage(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void* donnees) {
    ++static_cast<Decode*>(donnees)->erreurs;
}

Decode decoder(const QString& chemin) {
    Decode d;
    FLAC__StreamDecoder* decodeur = FLAC__stream_decoder_new();
    const QByteArray nom = QFile::encodeName(chemin);
    d.ouvert = FLAC__stream_decoder_init_file(decodeur, nom.constData(), &surTrame, &surMeta, &surErreurDecodage, &d) ==
                   FLAC__STREAM_DECODER_INIT_STATUS_OK &&
               FLAC__stream_decoder_process_until_end_of_stream(decodeur);
    FLAC__stream_decoder_finish(decodeur);
    FLAC__stream_decoder_delete(decodeur);
    return d;
}

std::vector<float> sinus(std::size_t nombre, float amplitude = 0.5f) {
    std::vector<float> s(nombre);
    for (std::size_t i = 0; i < nombre; ++i)
        s[i] = amplitude * std::sin(static_cast<float>(i) * 0.05f);
    return s;
}

void ecrireParBlocs(EcrivainAudio& e, const std::vector<float>& s) {
    for (std::size_t fait = 0; fait < s.size(); fait += EcrivainAudio::kBloc)
        e.ecrire(s.data() + fait, std::min(EcrivainAudio::kBloc, s.size() - fait));
}

class EcrivainAudioTest : public ::testing::Test {
protected:
    QTemporaryDir dossier;
};

}  // namespace

struct CasEchantillon {
    float entree;
    std::int32_t attendu;
};

class BornesEtArrondi : public ::testing::TestWithParam<CasEchantillon> {};

TEST_P(BornesEtArrondi, Relu) {
    QTemporaryDir dossier;
    EcrivainAudio e(dossier.path());
    std::vector<float> bloc(EcrivainAudio::kBloc, GetParam().entree);
    e.ecrire(bloc.data(), bloc.size());
    const auto chemin = e.terminer();
    ASSERT_TRUE(chemin);
    const auto d = decoder(*chemin);
    ASSERT_TRUE(d.ouvert);
    ASSERT_EQ(d.echantillons.size(), bloc.size());
    EXPECT_EQ(d.echantillons.front(), GetParam().attendu);
    EXPECT_EQ(d.echantillons.back(), GetParam().attendu);
}

INSTANTIATE_TEST_SUITE_P(Valeurs, BornesEtArrondi,
                         ::testing::Values(CasEchantillon{0.0f, 0}, CasEchantillon{0.5f, 16384},
                                           CasEchantillon{-0.5f, -16384}, CasEchantillon{1.0f, 32767},
                                           CasEchantillon{-1.0f, -32767}, CasEchantillon{1.5f, 32767},
                                           CasEchantillon{-7.0f, -32767}, CasEchantillon{1e-5f, 0},
                                           CasEchantillon{2e-5f, 1},
                                           CasEchantillon{std::numeric_limits<float>::infinity(), 32767},
                                           CasEchantillon{std::numeric_limits<float>::quiet_NaN(), 0}));

TEST_F(EcrivainAudioTest, UnFichierComplet16kHzMono16Bits) {
    EcrivainAudio e(dossier.path());
    const auto s = sinus(3 * 16000 + 123);
    // un gros bloc d'abord, écrit en plusieurs morceaux, puis des blocs de 100 ms
    e.ecrire(s.data(), 5000);
    ecrireParBlocs(e, std::vector<float>(s.begin() + 5000, s.end()));
    const auto chemin = e.terminer();
    ASSERT_EQ(chemin, e.chemin());
    EXPECT_EQ(e.terminer(), std::nullopt);  // déjà fermé
    EXPECT_EQ(e.echantillonsEcrits(), s.size());
    const auto d = decoder(*chemin);
    ASSERT_TRUE(d.ouvert);
    EXPECT_EQ(d.debit, 16000u);
    EXPECT_EQ(d.canaux, 1u);
    EXPECT_EQ(d.bits, 16u);
    EXPECT_EQ(d.totalEnTete, s.size());
    EXPECT_TRUE(d.md5);
    ASSERT_EQ(d.echantillons.size(), s.size());
    for (std::size_t i = 0; i < s.size(); ++i)
        ASSERT_EQ(d.echantillons[i], std::lround(s[i] * 32767.0f)) << i;
    EXPECT_TRUE(EcrivainAudio::tientDuSon(*chemin));
    EXPECT_EQ(QFileInfo(*chemin).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
}

TEST_F(EcrivainAudioTest, SansAucunSonTerminerNeRendRien) {
    EcrivainAudio e(dossier.path());
    e.ecrire(nullptr, 0);
    EXPECT_EQ(e.terminer(), std::nullopt);
    EXPECT_FALSE(EcrivainAudio::tientDuSon(e.chemin()));
    // fermé : plus rien ne s'écrit
    const auto s = sinus(1600);
    e.ecrire(s.data(), s.size());
    EXPECT_EQ(e.terminer(), std::nullopt);
}

TEST_F(EcrivainAudioTest, DeuxEcrivainsDeuxNoms) {
    EcrivainAudio a(dossier.path());
    EcrivainAudio b(dossier.path());
    EXPECT_NE(a.chemin(), b.chemin());
    const QRegularExpression forme(
        QStringLiteral("^quorel-reunion-[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\\.flac$"));
    EXPECT_TRUE(forme.match(QFileInfo(a.chemin()).fileName()).hasMatch()) << a.chemin().toStdString();
    EXPECT_EQ(QFileInfo(a.chemin()).absolutePath(), QDir(dossier.path()).absolutePath());
}

TEST_F(EcrivainAudioTest, EffacerRetireLeFichierMemeDejaParti) {
    EcrivainAudio e(dossier.path());
    const auto s = sinus(16000);
    ecrireParBlocs(e, s);
    QFile::remove(e.chemin());
    e.effacer();
    EXPECT_FALSE(QFile::exists(e.chemin()));
    EcrivainAudio f(dossier.path());
    ecrireParBlocs(f, s);
    f.effacer();
    EXPECT_FALSE(QFile::exists(f.chemin()));
    EXPECT_EQ(f.terminer(), std::nullopt);
}

TEST_F(EcrivainAudioTest, UnDossierIntrouvableEchoueAvecLeTexteDuSysteme) {
    try {
        EcrivainAudio e(dossier.filePath(QStringLiteral("absent")));
        FAIL() << "pas d'échec";
    } catch (const EcrivainAudio::ErreurEcriture& erreur) {
        EXPECT_EQ(erreur.cas(), EcrivainAudio::ErreurEcriture::Cas::fichier);
        EXPECT_EQ(erreur.texte(),
                  QStringLiteral("Le son de la réunion ne peut pas être écrit : le dossier du son est introuvable."));
    }
}

// Un processus tué net laisse un flux valide qui tient tout sauf moins d'une
// seconde de la fin.
TEST_F(EcrivainAudioTest, UnProcessusTueLaisseUnFluxValide) {
    const QString chemin = dossier.filePath(QStringLiteral("chemin"));
    const std::size_t ecrits = 5 * 16000;
    const pid_t enfant = ::fork();
    ASSERT_GE(enfant, 0);
    if (enfant == 0) {
        EcrivainAudio e(dossier.path());
        QFile nom(chemin);
        if (!nom.open(QIODevice::WriteOnly) || nom.write(e.chemin().toUtf8()) < 0)
            ::_exit(2);
        nom.close();
        ecrireParBlocs(e, sinus(ecrits));
        std::raise(SIGKILL);
        ::_exit(3);
    }
    int statut = 0;
    ASSERT_EQ(::waitpid(enfant, &statut, 0), enfant);
    ASSERT_TRUE(WIFSIGNALED(statut) && WTERMSIG(statut) == SIGKILL);
    QFile nom(chemin);
    ASSERT_TRUE(nom.open(QIODevice::ReadOnly));
    const QString audio = QString::fromUtf8(nom.readAll());
    const auto d = decoder(audio);
    ASSERT_TRUE(d.ouvert);
    EXPECT_EQ(d.totalEnTete, 0u);  // en-tête jamais complété : longueur inconnue
    EXPECT_GE(d.echantillons.size(), ecrits - 16000);
    EXPECT_LE(d.echantillons.size(), ecrits);
    const auto s = sinus(ecrits);
    for (std::size_t i = 0; i < d.echantillons.size(); ++i)
        ASSERT_EQ(d.echantillons[i], std::lround(s[i] * 32767.0f)) << i;
    EXPECT_TRUE(EcrivainAudio::tientDuSon(audio));
}

// Taille de fichier bornée par le processus : l'écriture échoue comme sur un
// disque plein.
TEST_F(EcrivainAudioTest, UneErreurDEcritureEstSignaleeUneFoisEtLeDebutReste) {
    EcrivainAudio e(dossier.path());
    std::vector<QString> erreurs;
    e.surErreur = [&](const QString& texte) { erreurs.push_back(texte); };
    const auto s = sinus(16000 * 2);
    ecrireParBlocs(e, s);
    const qint64 avant = QFileInfo(e.chemin()).size();
    ASSERT_GT(avant, 0);

    const auto ancien = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limite{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limite), 0);
    const rlimit bornee{static_cast<rlim_t>(avant + 3000), limite.rlim_max};
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &bornee), 0);
    for (int i = 0; i < 30; ++i)
        ecrireParBlocs(e, s);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limite), 0);
    std::signal(SIGXFSZ, ancien);

    ASSERT_EQ(erreurs.size(), 1u);
    EXPECT_FALSE(erreurs[0].isEmpty());
    EXPECT_EQ(e.erreur(), erreurs[0]);
    const qint64 apres = QFileInfo(e.chemin()).size();
    EXPECT_LE(apres, avant + 3000);
    // la voie continue : plus rien ne s'écrit, plus rien ne se signale
    ecrireParBlocs(e, s);
    EXPECT_EQ(QFileInfo(e.chemin()).size(), apres);
    EXPECT_EQ(erreurs.size(), 1u);

    const auto chemin = e.terminer();
    ASSERT_TRUE(chemin);
    const auto d = decoder(*chemin);
    ASSERT_TRUE(d.ouvert);
    EXPECT_EQ(d.echantillons.size(), e.echantillonsEcrits());
    EXPECT_GE(d.echantillons.size(), s.size() - EcrivainAudio::kTailleDeBloc);
    EXPECT_TRUE(EcrivainAudio::tientDuSon(*chemin));
}

namespace {

// L'en-tête tel que le lit libFLAC, et l'empreinte vérifiée par son décodeur.
struct EnTete {
    FLAC__uint64 total = 0;
    std::vector<FLAC__byte> md5;
};
EnTete lireEnTete(const QString& chemin) {
    FLAC__StreamMetadata info;
    EnTete t;
    if (!FLAC__metadata_get_streaminfo(QFile::encodeName(chemin).constData(), &info))
        return t;
    t.total = info.data.stream_info.total_samples;
    t.md5.assign(std::begin(info.data.stream_info.md5sum), std::end(info.data.stream_info.md5sum));
    return t;
}
bool empreinteJuste(const QString& chemin) {
    Decode d;
    FLAC__StreamDecoder* decodeur = FLAC__stream_decoder_new();
    FLAC__stream_decoder_set_md5_checking(decodeur, true);
    bool juste = FLAC__stream_decoder_init_file(decodeur, QFile::encodeName(chemin).constData(), &surTrame, nullptr,
                                                &surErreurDecodage, &d) == FLAC__STREAM_DECODER_INIT_STATUS_OK &&
                 FLAC__stream_decoder_process_until_end_of_stream(decodeur);
    juste = FLAC__stream_decoder_finish(decodeur) && juste;
    FLAC__stream_decoder_delete(decodeur);
    return juste;
}

// Ce que laisse un processus tué : les trames déjà écrites, copiées pendant
// que l'écrivain tourne encore (son en-tête n'est jamais complété).
QString fichierCoupe(const QString& dossier, const std::vector<float>& s, const QString& nom) {
    EcrivainAudio e(dossier);
    ecrireParBlocs(e, s);
    const QString copie = QDir(dossier).filePath(nom);
    QFile::copy(e.chemin(), copie);
    e.effacer();
    return copie;
}

}  // namespace

// Un son coupé (processus tué, disque plein) dit 0 échantillon : son en-tête
// se complète en place, nombre d'échantillons et empreinte MD5 comme
// l'écrivain les aurait écrits pour les mêmes trames ; une trame coupée au
// milieu n'y compte pas et ne part pas avec le fichier, qui finit à la
// dernière trame entière ; un en-tête déjà complet ne change pas.
TEST_F(EcrivainAudioTest, LEnTeteDUnSonCoupeSeComplete) {
    const auto s = sinus(20 * 16000 - 123);
    const QString coupe = fichierCoupe(dossier.path(), s, QStringLiteral("coupe.flac"));
    ASSERT_EQ(lireEnTete(coupe).total, 0u);
    const auto avant = decoder(coupe);
    ASSERT_TRUE(avant.ouvert);
    ASSERT_GT(avant.echantillons.size(), 19u * 16000);
    const qint64 tailleEntiere = QFileInfo(coupe).size();

    // Le même début avec une trame coupée au milieu, comme une mort pendant l'écriture.
    const QString arrache = dossier.filePath(QStringLiteral("arrache.flac"));
    {
        QFile::copy(coupe, arrache);
        QFile fin(fichierCoupe(dossier.path(), sinus(21 * 16000), QStringLiteral("plus.flac")));
        ASSERT_TRUE(fin.open(QIODevice::ReadOnly));
        const QByteArray tout = fin.readAll();
        QFile f(arrache);
        ASSERT_TRUE(f.open(QIODevice::Append));
        const qint64 taille = QFileInfo(coupe).size();
        // Son en-tête de trame et le début de son premier sous-bloc.
        ASSERT_GT(tout.size(), taille + 9);
        f.write(tout.mid(taille, 9));
    }

    for (const QString& chemin : {coupe, arrache}) {
        SCOPED_TRACE(chemin.toStdString());
        ASSERT_TRUE(EcrivainAudio::completerLEntete(chemin));
        const EnTete t = lireEnTete(chemin);
        EXPECT_EQ(t.total, avant.echantillons.size());
        EXPECT_TRUE(empreinteJuste(chemin));
        const Decode apres = decoder(chemin);
        EXPECT_EQ(apres.echantillons, avant.echantillons);
        EXPECT_EQ(apres.erreurs, 0);
        EXPECT_EQ(QFileInfo(chemin).size(), tailleEntiere);
    }

    // L'empreinte est celle que l'écrivain écrit à la fin pour les mêmes échantillons.
    EcrivainAudio e(dossier.path());
    std::vector<float> memes(avant.echantillons.size());
    for (std::size_t i = 0; i < memes.size(); ++i)
        memes[i] = float(avant.echantillons[i]) / 32767.0f;
    ecrireParBlocs(e, memes);
    const auto complet = e.terminer();
    ASSERT_TRUE(complet);
    const EnTete ecrit = lireEnTete(*complet);
    EXPECT_EQ(ecrit.total, avant.echantillons.size());
    EXPECT_EQ(lireEnTete(coupe).md5, ecrit.md5);

    // Déjà complet : rien ne change.
    QFile f(*complet);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray octets = f.readAll();
    f.close();
    EXPECT_TRUE(EcrivainAudio::completerLEntete(*complet));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), octets);
    // Ce qui n'est pas un flux FLAC ne se touche pas.
    const QString autre = dossier.filePath(QStringLiteral("autre.flac"));
    {
        QFile a(autre);
        ASSERT_TRUE(a.open(QIODevice::WriteOnly));
        a.write(QByteArray(64, 'x'));
    }
    EXPECT_FALSE(EcrivainAudio::completerLEntete(autre));
}

namespace {

// Les positions, en octets, de la fin des métadonnées et de la fin de la
// première trame, telles que le décodeur les lit.
std::pair<qint64, qint64> bornesDeLaPremiereTrame(const QString& chemin) {
    Decode d;
    FLAC__StreamDecoder* decodeur = FLAC__stream_decoder_new();
    FLAC__uint64 meta = 0, trame = 0;
    if (FLAC__stream_decoder_init_file(decodeur, QFile::encodeName(chemin).constData(), &surTrame, nullptr,
                                       &surErreurDecodage, &d) == FLAC__STREAM_DECODER_INIT_STATUS_OK &&
        FLAC__stream_decoder_process_until_end_of_metadata(decodeur))
        FLAC__stream_decoder_get_decode_position(decodeur, &meta);
    if (FLAC__stream_decoder_process_single(decodeur))
        FLAC__stream_decoder_get_decode_position(decodeur, &trame);
    FLAC__stream_decoder_finish(decodeur);
    FLAC__stream_decoder_delete(decodeur);
    return {qint64(meta), qint64(trame)};
}

}  // namespace

namespace {

// Un flux stéréo de `trames` blocs, au débit de l'écrivain, écrit par libFLAC.
QString fluxStereo(const QString& dossier, unsigned trames) {
    const QString chemin = QDir(dossier).filePath(QStringLiteral("stereo.flac"));
    FLAC__StreamEncoder* e = FLAC__stream_encoder_new();
    FLAC__stream_encoder_set_channels(e, 2);
    FLAC__stream_encoder_set_bits_per_sample(e, 16);
    FLAC__stream_encoder_set_sample_rate(e, EcrivainAudio::kDebit);
    FLAC__stream_encoder_set_blocksize(e, EcrivainAudio::kTailleDeBloc);
    EXPECT_EQ(FLAC__stream_encoder_init_file(e, QFile::encodeName(chemin).constData(), nullptr, nullptr),
              FLAC__STREAM_ENCODER_INIT_STATUS_OK);
    std::vector<FLAC__int32> entrelaces(2 * EcrivainAudio::kTailleDeBloc);
    for (std::size_t i = 0; i < entrelaces.size(); ++i)
        entrelaces[i] = FLAC__int32(1000 * std::sin(double(i) * 0.01));
    for (unsigned t = 0; t < trames; ++t)
        EXPECT_TRUE(FLAC__stream_encoder_process_interleaved(e, entrelaces.data(), EcrivainAudio::kTailleDeBloc));
    FLAC__stream_encoder_finish(e);
    FLAC__stream_encoder_delete(e);
    return chemin;
}

QByteArray octetsDe(const QString& chemin) {
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

// La complétion ne suit pas un lien (la cible reste telle quelle) et laisse à
// 0 l'en-tête d'un son dont les trames changent de nombre de voies.
TEST_F(EcrivainAudioTest, LaCompletionRefuseUnLienEtDesVoiesQuiChangent) {
    const QString coupe = fichierCoupe(dossier.path(), sinus(5 * EcrivainAudio::kTailleDeBloc), "coupe.flac");
    const QByteArray avant = octetsDe(coupe);
    const QString lien = dossier.filePath(QStringLiteral("lien.flac"));
    ASSERT_TRUE(QFile::link(coupe, lien));
    EXPECT_FALSE(EcrivainAudio::completerLEntete(lien));
    EXPECT_EQ(octetsDe(coupe), avant);
    EXPECT_EQ(lireEnTete(coupe).total, 0u);

    // Les trames d'un flux stéréo à la suite des trames mono.
    const QString stereo = fluxStereo(dossier.path(), 3);
    const auto [meta, premiere] = bornesDeLaPremiereTrame(stereo);
    ASSERT_GT(meta, 4);
    ASSERT_GT(premiere, meta);
    const QString melange = dossier.filePath(QStringLiteral("melange.flac"));
    {
        QFile f(melange);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(avant + octetsDe(stereo).mid(meta));
    }
    EXPECT_FALSE(EcrivainAudio::completerLEntete(melange));
    EXPECT_EQ(lireEnTete(melange).total, 0u);
}

// Le lancement suivant juge sans décodeur si le son laissé tient une trame
// entière, comme le décodeur le juge : le même avis pour chaque coupe, de
// l'en-tête seul (tué aussitôt commencé) au son entier.
TEST_F(EcrivainAudioTest, UneTrameEntiereSeVoitSansDecodeur) {
    const QString laisse = fichierCoupe(dossier.path(), sinus(3 * EcrivainAudio::kTailleDeBloc + 321), "laisse.flac");
    QFile f(laisse);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray tout = f.readAll();
    const auto [meta, trame] = bornesDeLaPremiereTrame(laisse);
    // L'en-tête remplit sa page : la première trame commence la suivante.
    ASSERT_EQ(meta, qint64(EcrivainAudio::kDebutDuSon));
    ASSERT_GT(trame, meta + 16);
    ASSERT_LT(trame, tout.size());
    const struct {
        const char* nom;
        QByteArray octets;
        bool tient;
    } cas[] = {
        {"vide", {}, false},
        {"pas du FLAC", QByteArray(4096, 'x'), false},
        {"la marque seule", tout.left(4), false},
        {"des métadonnées coupées", tout.left(meta - 3), false},
        {"les métadonnées seules", tout.left(meta), false},
        {"l'en-tête d'une trame", tout.left(meta + 9), false},
        {"une trame moins un octet", tout.left(trame - 1), false},
        {"une trame", tout.left(trame), true},
        {"une trame et le premier octet d'une autre", tout.left(trame + 1), true},
        {"une trame et le début d'une autre", tout.left(trame + 9), true},
        {"tout", tout, true},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        const QString chemin = dossier.filePath(QStringLiteral("cas.flac"));
        QFile::remove(chemin);
        QFile ecrit(chemin);
        ASSERT_TRUE(ecrit.open(QIODevice::WriteOnly));
        ecrit.write(c.octets);
        ecrit.close();
        EXPECT_EQ(Enregistrement::DossiersEnregistrement::tientUneTrame(chemin), c.tient);
        EXPECT_EQ(EcrivainAudio::tientDuSon(chemin), c.tient);
    }
    EXPECT_FALSE(Enregistrement::DossiersEnregistrement::tientUneTrame(dossier.filePath("absent.flac")));
}
