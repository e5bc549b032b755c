/*
 * Supplies message images from inline data, from memory or from a download, in that order. A
 * successful download is decoded and stored under its source text, so the next request for it
 * needs no network while the entry remains.
 */
#include "CacheImages.h"

#include "Core/API/API.h"
#include "Core/Issue.h"
#include "Images.h"
#include "ImagesDistantes.h"

CacheImages::CacheImages() : cache_(budget) {}

CacheImages& CacheImages::partage() {
    static CacheImages cache;
    return cache;
}

std::optional<QImage> CacheImages::trouver(const QString& cle) const {
    if (const QImage* i = cache_.object(cle))
        return *i;
    return std::nullopt;
}

void CacheImages::ranger(const QString& cle, const QImage& image) {
    // QCache owns this copy and may delete it at once if its cost exceeds the whole budget.
    cache_.insert(cle, new QImage(image), Images::cout(image));
}

void CacheImages::vider() {
    cache_.clear();
}

QCoro::Task<std::optional<QImage>> CacheImages::charger(API* api, QObject* proprietaire, SourceImage source) {
    if (source.genre == SourceImage::Genre::donnees)
        co_return SourceImage::decoderDonnees(source.texte).value_or(QImage());
    if (auto vue = trouver(source.texte))
        co_return vue;
    // The memory lookup comes first, so a cached image is served even without an API.
    if (!api)
        co_return std::nullopt;
    const auto corps = co_await essayer(ImagesDistantes::telecharger(api, proprietaire, source.texte));
    if (!corps)
        co_return std::nullopt;
    auto image = Images::decoder(*corps);
    if (!image)
        co_return std::nullopt;
    ranger(source.texte, *image);
    co_return image;
}
