/*
 * Fetches thumbnails through a memory cache, with a second set remembering the addresses known to
 * have none. It also derives the name of a document's PDF version.
 */
#include "CacheVignettes.h"

#include "Core/API/API.h"
#include "Core/Issue.h"
#include "Images.h"
#include "ImagesDistantes.h"

CacheVignettes::CacheVignettes() : cache_(budget) {}

CacheVignettes& CacheVignettes::partage() {
    static CacheVignettes cache;
    return cache;
}

std::optional<QImage> CacheVignettes::trouver(const QString& url) const {
    if (const QImage* i = cache_.object(url))
        return *i;
    return std::nullopt;
}

void CacheVignettes::vider() {
    cache_.clear();
    absentes_ = {};
}

QCoro::Task<QImage> CacheVignettes::charger(API* api, QObject* proprietaire, std::optional<QString> url) {
    if (!url || url->isEmpty())
        co_return QImage();
    if (auto vue = trouver(*url))
        co_return *vue;
    // Tested after the cache and before any download, so a known absence costs no request.
    if (absentes_.contains(*url) || !api)
        co_return QImage();
    const auto corps = co_await essayer(ImagesDistantes::telecharger(api, proprietaire, *url));
    if (!corps) {
        if (corps.statut() == 404)
            absentes_.insert(*url);
        co_return QImage();
    }
    const auto image = Images::decoder(*corps);
    if (!image) {
        absentes_.insert(*url);
        co_return QImage();
    }
    // The cache takes ownership of a separate copy, so the image returned below stays valid even
    // if the entry is evicted immediately.
    cache_.insert(*url, new QImage(*image), Images::cout(*image));
    co_return *image;
}

QString FichiersGeneres::nomPdf(const QString& filename) {
    // La dernière extension du dernier composant du chemin.
    const qsizetype barre = filename.lastIndexOf(u'/');
    // A dot inside a folder name is not an extension: "v1.2/notes" has its dot before the slash
    // and gives "v1.2/notes.pdf".
    const qsizetype point = filename.lastIndexOf(u'.');
    QString base = filename;
    if (point > barre && point >= 0)
        base = filename.left(point);
    // A name such as ".docx" would be cut to nothing, so it is kept whole: ".docx.pdf".
    if (base.isEmpty())
        base = filename;
    return base + QStringLiteral(".pdf");
}
