/*
 * Encodes mono float samples to a FLAC file as they arrive, and mends or checks such files after
 * the fact. The constructor opens the file and writes its header; each later call converts samples
 * and hands them to the encoder, whose callbacks write finished frames straight to the descriptor.
 * Descriptor, write position and first error live in the object and are shared by those callbacks
 * and the public methods. Closing flushes the encoder before the descriptor goes, and can be
 * repeated. Two static functions work on a file by its path: one re-encodes its frames to recover
 * a missing sample count and MD5, the other looks for a first decodable frame.
 */
#include "Core/Enregistreur/EcrivainAudio.h"

#include "Core/Captation/JournalCaptation.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QUuid>

#include <FLAC/metadata.h>
#include <FLAC/stream_decoder.h>
#include <FLAC/stream_encoder.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Enregistrement {

// Owns the padding block but not the encoder: every path that drops the encoder deletes it
// explicitly. The encoder keeps a pointer to the padding, so the padding has to outlive it, which
// holds because this destructor runs after fermer or after the constructor's own cleanup.
struct EcrivainAudio::Flac {
    FLAC__StreamEncoder* encodeur = nullptr;
    // Le bourrage de l'en-tête, tenu tant que l'encodeur vit.
    FLAC__StreamMetadata* bourrage = nullptr;
    Flac() = default;
    Flac(const Flac&) = delete;
    Flac& operator=(const Flac&) = delete;
    ~Flac() {
        if (bourrage)
            FLAC__metadata_object_delete(bourrage);
    }
};

QString EcrivainAudio::cause(int numero) {
    switch (numero) {
        case ENOSPC:
            return QStringLiteral("le disque est plein");
        case EDQUOT:
            return QStringLiteral("le quota de ce disque est atteint");
        case EFBIG:
            return QStringLiteral("le fichier du son a atteint la taille permise");
        case EROFS:
            return QStringLiteral("le disque n'accepte que la lecture");
        case EACCES:
        case EPERM:
            return QStringLiteral("l'accès au dossier du son est refusé");
        case EIO:
            return QStringLiteral("le disque ne répond plus");
        case ENOENT:
        case ENOTDIR:
            return QStringLiteral("le dossier du son est introuvable");
        default:
            return QStringLiteral("erreur du système n° %1").arg(numero);
    }
}

// The UTF-8 copy is built from the member texte_, since the parameter has already been moved from;
// this relies on texte_ being declared before utf8_. Keeping the copy lets what() return a pointer
// that lasts as long as the exception.
EcrivainAudio::ErreurEcriture::ErreurEcriture(Cas cas, QString texte)
    : cas_(cas), texte_(std::move(texte)), utf8_(texte_.toStdString()) {}

EcrivainAudio::ErreurEcriture EcrivainAudio::ErreurEcriture::formatIndisponible() {
    return ErreurEcriture(Cas::formatIndisponible,
                          QStringLiteral("L'enregistrement audio n'a pas pu être préparé sur cet ordinateur."));
}

EcrivainAudio::ErreurEcriture EcrivainAudio::ErreurEcriture::fichier(int numero) {
    QString texte = QStringLiteral("Le son de la réunion ne peut pas être écrit : ") + cause(numero) + u'.';
    // The advice is added just for the two causes that freeing space can cure. ENOSPC thus gives
    // "… ne peut pas être écrit : le disque est plein. Libérez de la place, puis relancez
    // l'enregistrement."
    if (numero == ENOSPC || numero == EDQUOT)
        texte += QStringLiteral(" Libérez de la place, puis relancez l'enregistrement.");
    return ErreurEcriture(Cas::fichier, std::move(texte));
}

// Chaque écriture va directement au système, sans tampon de notre côté.
struct EcrivainAudio::Rappels {
    // Called by libFLAC for the header, then for each frame, and again when finishing rewrites
    // STREAMINFO. Bytes go to position_, which this object tracks itself, so the kernel's file
    // offset plays no part.
    static FLAC__StreamEncoderWriteStatus ecrire(const FLAC__StreamEncoder*, const FLAC__byte octets[], size_t nombre,
                                                 uint32_t echantillons, uint32_t, void* donnees) {
        auto* e = static_cast<EcrivainAudio*>(donnees);
        const std::uint64_t debut = e->position_;
        std::size_t faits = 0;
        // pwrite may take fewer bytes than asked: the loop resumes after those already written,
        // and a call interrupted by a signal is simply retried.
        while (faits < nombre) {
            const ssize_t n = ::pwrite(e->fd_, octets + faits, nombre - faits, static_cast<off_t>(e->position_));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                // A write that returns 0 sets no errno. ENOSPC stands in for it, because 0 in
                // erreur_ means that nothing failed.
                const int numero = n < 0 ? errno : ENOSPC;
                // Le fichier s'arrête à la dernière trame entière.
                if (::ftruncate(e->fd_, static_cast<off_t>(debut)) == 0)
                    e->position_ = debut;
                e->echouer(numero);
                // This makes the encoder's process call return false, which is how ecrire learns
                // to stop; the cause is already in erreur_ by then.
                return FLAC__STREAM_ENCODER_WRITE_STATUS_FATAL_ERROR;
            }
            faits += static_cast<std::size_t>(n);
            e->position_ += static_cast<std::uint64_t>(n);
        }
        // Counted once all the bytes are written. libFLAC passes 0 samples for metadata, so header
        // writes leave the count alone.
        e->ecrits_ += echantillons;
        return FLAC__STREAM_ENCODER_WRITE_STATUS_OK;
    }

    // Seeking moves nothing on disk: the next pwrite uses the new position. libFLAC needs this to
    // go back and fill in the header at the end.
    static FLAC__StreamEncoderSeekStatus chercher(const FLAC__StreamEncoder*, FLAC__uint64 position, void* donnees) {
        static_cast<EcrivainAudio*>(donnees)->position_ = position;
        return FLAC__STREAM_ENCODER_SEEK_STATUS_OK;
    }

    static FLAC__StreamEncoderTellStatus dire(const FLAC__StreamEncoder*, FLAC__uint64* position, void* donnees) {
        *position = static_cast<EcrivainAudio*>(donnees)->position_;
        return FLAC__STREAM_ENCODER_TELL_STATUS_OK;
    }
};

namespace {

// L'encodeur du son des réunions (voie, débit, précision), à ce niveau de
// compression ; aucun s'il ne peut pas être réglé.
FLAC__StreamEncoder* nouvelEncodeur(unsigned niveau) {
    FLAC__StreamEncoder* encodeur = FLAC__stream_encoder_new();
    if (!encodeur)
        return nullptr;
    const bool regle = FLAC__stream_encoder_set_channels(encodeur, 1) &&
                       FLAC__stream_encoder_set_bits_per_sample(encodeur, 16) &&
                       FLAC__stream_encoder_set_sample_rate(encodeur, EcrivainAudio::kDebit) &&
                       FLAC__stream_encoder_set_compression_level(encodeur, niveau) &&
                       FLAC__stream_encoder_set_blocksize(encodeur, EcrivainAudio::kTailleDeBloc);
    if (!regle) {
        FLAC__stream_encoder_delete(encodeur);
        return nullptr;
    }
    return encodeur;
}

}  // namespace

// Either the object is fully open or an exception leaves neither encoder, descriptor nor file
// behind. The destructor does not run when a constructor throws, so each failure path below
// releases by hand what was acquired so far; the padding goes with flac_.
EcrivainAudio::EcrivainAudio(const QString& dossier)
    : chemin_(QDir(dossier).filePath(QStringLiteral("quorel-reunion-") +
                                     QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".flac"))),
      flac_(std::make_unique<Flac>()),
      tampon_(kBloc) {
    flac_->encodeur = nouvelEncodeur(kCompression);
    if (!flac_->encodeur)
        throw ErreurEcriture::formatIndisponible();
    // L'en-tête (marque, STREAMINFO, commentaire du fabricant, bourrage) remplit
    // les kDebutDuSon premiers octets : la première trame commence une page du
    // disque, et un disque plein se voit dès elle.
    flac_->bourrage = FLAC__metadata_object_new(FLAC__METADATA_TYPE_PADDING);
    constexpr unsigned kEnTeteDeBloc = 4;
    // Bytes before the padding's content: the 4-byte mark, STREAMINFO with its block header (38),
    // the vendor comment with its block header and two 4-byte lengths, then the padding's own
    // block header. With a 32-byte vendor string that is 4 + 38 + 44 + 4 = 90, leaving 4006 bytes
    // of padding to reach 4096.
    const unsigned avantLeBourrage = 4 + (kEnTeteDeBloc + FLAC__STREAM_METADATA_STREAMINFO_LENGTH) +
                                     (kEnTeteDeBloc + 4 + unsigned(std::strlen(FLAC__VENDOR_STRING)) + 4) +
                                     kEnTeteDeBloc;
    if (!flac_->bourrage || avantLeBourrage > kDebutDuSon ||
        !FLAC__stream_encoder_set_metadata(flac_->encodeur, &flac_->bourrage, 1)) {
        FLAC__stream_encoder_delete(flac_->encodeur);
        throw ErreurEcriture::formatIndisponible();
    }
    // Setting the length after handing the block over still counts: the encoder holds a pointer to
    // it and writes the header at initialisation, further down.
    flac_->bourrage->length = kDebutDuSon - avantLeBourrage;
    const QByteArray nom = QFile::encodeName(chemin_);
    // O_EXCL refuses a name that already exists, link included, so no existing file is
    // overwritten. The descriptor must be open before the encoder is initialised, since that
    // already writes the header through it.
    fd_ = ::open(nom.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ < 0) {
        // errno is saved first, because the cleanup calls may change it.
        const int numero = errno;
        FLAC__stream_encoder_delete(flac_->encodeur);
        throw ErreurEcriture::fichier(numero);
    }
    const auto etat = FLAC__stream_encoder_init_stream(flac_->encodeur, &Rappels::ecrire, &Rappels::chercher,
                                                       &Rappels::dire, nullptr, this);
    if (etat != FLAC__STREAM_ENCODER_INIT_STATUS_OK) {
        // Tells the two failures apart: non-zero if writing the header failed in the callback,
        // zero if the encoder itself refused. surErreur cannot be set yet, so the exception is the
        // sole report.
        const int numero = erreur_.load();
        FLAC__stream_encoder_delete(flac_->encodeur);
        ::close(fd_);
        ::unlink(nom.constData());
        if (numero != 0)
            throw ErreurEcriture::fichier(numero);
        throw ErreurEcriture::formatIndisponible();
    }
    ouvert_ = true;
}

EcrivainAudio::~EcrivainAudio() {
    fermer();
}

// The exchange succeeds only while erreur_ is still 0: the first cause is kept, later ones are
// dropped, and surErreur is called at most once.
void EcrivainAudio::echouer(int numero) {
    int attendu = 0;
    if (!erreur_.compare_exchange_strong(attendu, numero))
        return;
    if (surErreur)
        surErreur(cause(numero));
}

// Samples that arrive after closing or after a first error are dropped silently.
void EcrivainAudio::ecrire(const float* echantillons, std::size_t nombre) {
    if (!ouvert_ || erreur_.load() != 0 || nombre == 0)
        return;
    std::size_t fait = 0;
    while (fait < nombre) {
        // The conversion buffer holds kBloc samples, so larger input is cut up: 4000 samples go as
        // 1600, 1600 and 800. These pieces need not match the 1024-sample frames, as the encoder
        // keeps the remainder for the next call.
        const std::size_t morceau = std::min(kBloc, nombre - fait);
        const float* source = echantillons + fait;
        std::int32_t* cible = tampon_.data();
        // Borné à [-1, 1] (NaN donne 0), puis arrondi, les moitiés loin de
        // zéro ; sans branche, pour que la boucle se vectorise.
        for (std::size_t i = 0; i < morceau; ++i) {
            float x = source[i];
            x = x == x ? x : 0.0f;
            x = std::min(std::max(x, -1.0f), 1.0f) * 32767.0f;
            // The cast truncates toward zero, so adding half with the sign of x rounds to nearest.
            // 0.5 gives 16383.5, then 16384; 1.0 gives 32767.5, then 32767. The scale is
            // symmetric, so -32768 is not produced.
            cible[i] = static_cast<std::int32_t>(x + std::copysign(0.5f, x));
        }
        if (!FLAC__stream_encoder_process_interleaved(flac_->encodeur, tampon_.data(),
                                                      static_cast<uint32_t>(morceau))) {
            // Une erreur de l'encodeur sans erreur du système : rien de plus ne s'écrit.
            if (erreur_.load() == 0)
                echouer(EIO);
            return;
        }
        fait += morceau;
    }
}

// Can be called again without effect, which lets the destructor, terminer and effacer all rely on
// it. The encoder goes first: finishing it writes the last partial block and the completed header
// through fd_, which must still be open.
void EcrivainAudio::fermer() {
    if (flac_->encodeur) {
        // After a write error the encoder is not finished, so the header keeps its sample count of
        // 0, the state that completerLEntete repairs.
        if (ouvert_ && erreur_.load() == 0)
            FLAC__stream_encoder_finish(flac_->encodeur);
        FLAC__stream_encoder_delete(flac_->encodeur);
        flac_->encodeur = nullptr;
    }
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    ouvert_ = false;
}

std::optional<QString> EcrivainAudio::terminer() {
    // Read before closing, which resets it; a second call therefore returns nothing.
    const bool ouvert = ouvert_;
    fermer();
    if (!ouvert)
        return std::nullopt;
    if (erreur_.load() != 0)
        Captation::JournalCaptation{}.decision(QStringLiteral("écriture audio interrompue : ") + erreur());
    // Checked after closing, because a short recording reaches the file only then: 500 samples do
    // not fill a 1024-sample block and are counted when the encoder is finished. A recording cut
    // by a write error still returns its path if some frames got through.
    if (ecrits_ == 0)
        return std::nullopt;
    return chemin_;
}

void EcrivainAudio::effacer() {
    fermer();
    ::unlink(QFile::encodeName(chemin_).constData());
}

QString EcrivainAudio::erreur() const {
    const int numero = erreur_.load();
    return numero == 0 ? QString() : cause(numero);
}

namespace {

struct Lecture {
    bool trame = false;
};

FLAC__StreamDecoderWriteStatus lireTrame(const FLAC__StreamDecoder*, const FLAC__Frame*, const FLAC__int32* const[],
                                         void* donnees) {
    static_cast<Lecture*>(donnees)->trame = true;
    // One frame is enough: aborting makes the decoder stop without reading the rest.
    return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
}

// libFLAC requires an error callback. Doing nothing here lets the decoder look for the next frame
// by itself.
void ignorer(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void*) {}

}  // namespace

namespace {

// La relecture d'un fichier coupé : ses trames entières passent, telles
// quelles, par un encodeur réglé comme celui de l'écrivain, dont seule la fin
// sert (le nombre d'échantillons et l'empreinte qu'il calcule) ; ses octets
// ne vont nulle part.
struct Relecture {
    FLAC__StreamEncoder* encodeur = nullptr;
    bool echec = false;
    bool finie = false;
    FLAC__StreamMetadata_StreamInfo entete{};
    // L'octet qui suit la dernière trame entière : ce qui vient après est coupé.
    FLAC__uint64 finDesTrames = 0;
};

FLAC__StreamDecoderWriteStatus relireTrame(const FLAC__StreamDecoder* decodeur, const FLAC__Frame* trame,
                                           const FLAC__int32* const voies[], void* donnees) {
    auto* r = static_cast<Relecture*>(donnees);
    // Each decoded frame is fed to the encoder, then the position just past it is recorded. A
    // failure at any of these steps sets echec, so that a partial count is not written into the
    // header.
    if (trame->header.channels != 1 || !FLAC__stream_encoder_process(r->encodeur, voies, trame->header.blocksize) ||
        !FLAC__stream_decoder_get_decode_position(decodeur, &r->finDesTrames)) {
        r->echec = true;
        return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
    }
    return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}

FLAC__StreamEncoderWriteStatus nullePart(const FLAC__StreamEncoder*, const FLAC__byte[], size_t, uint32_t, uint32_t,
                                         void*) {
    return FLAC__STREAM_ENCODER_WRITE_STATUS_OK;
}

// Called by libFLAC when the encoder is finished, with the final STREAMINFO. The values are copied
// because the block belongs to the encoder. With no samples finie stays false, and the file is
// left as it was.
void finDeLEncodeur(const FLAC__StreamEncoder*, const FLAC__StreamMetadata* meta, void* donnees) {
    auto* r = static_cast<Relecture*>(donnees);
    if (meta->type == FLAC__METADATA_TYPE_STREAMINFO && meta->data.stream_info.total_samples > 0) {
        r->entete = meta->data.stream_info;
        r->finie = true;
    }
}

}  // namespace

bool EcrivainAudio::completerLEntete(const QString& chemin) {
    const QByteArray nom = QFile::encodeName(chemin);
    const int fd = ::open(nom.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    // "fLaC", puis l'en-tête du bloc STREAMINFO (type 0, 34 octets) et le bloc.
    unsigned char debut[42];
    // pread leaves the file offset at 0. That matters below: the duplicated descriptor shares this
    // offset, and the decoder must start at the "fLaC" mark. The 0x7f mask ignores the flag for
    // the last metadata block.
    const bool lu = ::pread(fd, debut, sizeof debut, 0) == ssize_t(sizeof debut) &&
                    std::memcmp(debut, "fLaC", 4) == 0 && (debut[4] & 0x7f) == 0 && debut[5] == 0 &&
                    debut[6] == 0 && debut[7] == 34;
    if (!lu) {
        ::close(fd);
        return false;
    }
    // Les 36 bits du nombre d'échantillons : le bas de l'octet 21, puis 22 à 25.
    const std::uint64_t total = (std::uint64_t(debut[21] & 0x0f) << 32) | (std::uint64_t(debut[22]) << 24) |
                                (std::uint64_t(debut[23]) << 16) | (std::uint64_t(debut[24]) << 8) | debut[25];
    if (total != 0) {
        ::close(fd);
        return true;
    }
    Relecture r;
    // L'empreinte ne tient qu'aux échantillons : la compression la plus rapide suffit.
    r.encodeur = nouvelEncodeur(0);
    FLAC__StreamDecoder* decodeur = FLAC__stream_decoder_new();
    bool fait = false;
    // Le décodeur lit le fichier ouvert ici (sans lien suivi), pas son nom.
    FILE* lecture = nullptr;
    if (const int copie = ::dup(fd); copie >= 0) {
        lecture = ::fdopen(copie, "rb");
        if (!lecture)
            ::close(copie);
    }
    if (r.encodeur && decodeur && lecture &&
        FLAC__stream_encoder_init_stream(r.encodeur, &nullePart, nullptr, nullptr, &finDeLEncodeur, &r) ==
            FLAC__STREAM_ENCODER_INIT_STATUS_OK &&
        FLAC__stream_decoder_init_FILE(decodeur, lecture, &relireTrame, nullptr, &ignorer, &r) ==
            FLAC__STREAM_DECODER_INIT_STATUS_OK) {
        lecture = nullptr;  // au décodeur, qui le ferme
        // Une trame coupée par la mort du processus ne se lit pas : la relecture s'arrête à la dernière entière.
        FLAC__stream_decoder_process_until_end_of_stream(decodeur);
        FLAC__stream_decoder_finish(decodeur);
        // The order counts: finishing the encoder is what triggers finDeLEncodeur, so finie means
        // something only after it. The decoder's own results are not consulted; echec and finie
        // decide.
        fait = !r.echec && FLAC__stream_encoder_finish(r.encodeur) && r.finie;
    }
    if (lecture)
        std::fclose(lecture);
    if (decodeur)
        FLAC__stream_decoder_delete(decodeur);
    if (r.encodeur)
        FLAC__stream_encoder_delete(r.encodeur);
    // Une trame coupée au bout ne part pas avec le fichier : il finit à la dernière entière.
    if (fait) {
        struct stat etat {};
        // The bound of 42 keeps the cut from reaching the header. If the last whole frame ends at
        // byte 50000 in a file of 50300, the last 300 bytes go. The header is written after this,
        // so an interruption here leaves the count at 0 and a later call starts over.
        fait = r.finDesTrames > 42 && ::fstat(fd, &etat) == 0 &&
               (FLAC__uint64(etat.st_size) <= r.finDesTrames || ::ftruncate(fd, off_t(r.finDesTrames)) == 0);
    }
    if (fait) {
        // Le nombre d'échantillons et l'empreinte, à leur place ; le reste de l'en-tête ne change pas.
        const std::uint64_t n = r.entete.total_samples;
        // The top four bits of byte 21 belong to the sample size and are kept. For 48000 samples
        // (0xBB80), bytes 22 to 25 become 00 00 BB 80.
        debut[21] = static_cast<unsigned char>((debut[21] & 0xf0) | ((n >> 32) & 0x0f));
        for (int i = 0; i < 4; ++i)
            debut[22 + i] = static_cast<unsigned char>(n >> (24 - 8 * i));
        std::memcpy(debut + 26, r.entete.md5sum, 16);
        // Writes bytes 21 to 41, the count and the 16-byte MD5, in a single call, and reports
        // success once they are synced to disk.
        fait = ::pwrite(fd, debut + 21, 21, 21) == 21 && ::fsync(fd) == 0;
    }
    ::close(fd);
    return fait;
}

bool EcrivainAudio::tientDuSon(const QString& chemin) {
    FLAC__StreamDecoder* decodeur = FLAC__stream_decoder_new();
    if (!decodeur)
        return false;
    Lecture lecture;
    const QByteArray nom = QFile::encodeName(chemin);
    if (FLAC__stream_decoder_init_file(decodeur, nom.constData(), &lireTrame, nullptr, &ignorer, &lecture) ==
        FLAC__STREAM_DECODER_INIT_STATUS_OK) {
        // Each step reads one metadata block or one frame. At the end of the stream the call still
        // returns true, so without the state test a file with no frame would loop forever.
        while (!lecture.trame && FLAC__stream_decoder_process_single(decodeur)) {
            if (FLAC__stream_decoder_get_state(decodeur) == FLAC__STREAM_DECODER_END_OF_STREAM)
                break;
        }
    }
    FLAC__stream_decoder_delete(decodeur);
    return lecture.trame;
}

}  // namespace Enregistrement
