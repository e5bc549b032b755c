/*
 * Supplies the hashes of the small records attached to messages and the codec for images, which
 * accepts two JSON shapes but writes only the object one.
 */
#include "Core/Modeles/Models/Message.h"

#include "Core/Modeles/Texte/Hachage.h"
#include "Core/Modeles/Texte/LectureTolerante.h"

// Adding 0.0 turns -0.0 into 0.0. Equality treats the two as equal, so their hashes must agree.
size_t qHash(const Empreinte& e, size_t graine) {
    // 0 et -0 se hachent pareil.
    return Hachage::champs(graine, e.co2Grams + 0.0, e.costEur + 0.0);
}

size_t qHash(const Citation& c, size_t graine) {
    return Hachage::champs(graine, c.slug, c.ref, c.title, c.sourceUrl);
}

size_t qHash(const PieceJointeMessage& p, size_t graine) {
    return Hachage::champs(graine, p.name, p.bytes, p.mime);
}

size_t qHash(const ImageDeMessage& i, size_t graine) {
    return Hachage::champs(graine, i.path, i.mime, i.bytes);
}

void Json::Codec<ImageDeMessage>::encoder(Valeur& v, const ImageDeMessage& x) {
    v = Valeur::object();
    Json::encoder(v["path"], x.path);
    Json::encoder(v["mime"], x.mime);
    Json::encoder(v["bytes"], x.bytes);
}

void Json::Codec<ImageDeMessage>::decoder(const Valeur& v, ImageDeMessage& x) {
    x = ImageDeMessage{};
    // A readable path settles the object shape, and mime and bytes keep their defaults if they
    // cannot be read.
    if (LectureTolerante::lire(v, "path", x.path)) {
        LectureTolerante::lire(v, "mime", x.mime);
        LectureTolerante::lire(v, "bytes", x.bytes);
        return;
    }
    // Otherwise the whole value is read as the path: "a/b.png" gives that path with mime
    // image/jpeg and 0 bytes.
    Json::decoder(v, x.path);
}

// Les codecs JSON des enregistrements de l'en-tête, compilés ici une fois.
QUOREL_JSON_CODEC(Empreinte)
QUOREL_JSON_CODEC(Citation)
QUOREL_JSON_CODEC(PieceJointeMessage)
QUOREL_JSON_CODEC(RunStatus)
QUOREL_JSON_CODEC(Message)
