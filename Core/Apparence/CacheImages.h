#pragma once
// Les images servies des messages, gardées décodées en mémoire (jamais sur
// disque) sous un budget de 64 Mio, clé : le chemin tel que donné. Les images
// en ligne n'y entrent jamais.

#include "SourceImage.h"

#include <QtCore/QCache>
#include <QtCore/QObject>
#include <QtGui/QImage>

#include <qcoro/qcorotask.h>

#include <optional>

class API;

class CacheImages final {
public:
    static CacheImages& partage();
    static constexpr qint64 budget = 67'108'864;

    std::optional<QImage> trouver(const QString& cle) const;
    void ranger(const QString& cle, const QImage& image);
    void vider();
    bool contient(const QString& cle) const { return cache_.contains(cle); }

    // Le chargement d'une source : absent, l'image montrée ne change pas
    // (échec silencieux d'une image servie : statut, transport, annulation,
    // corps illisible, rien n'est gardé) ; une image nulle vide la vue
    // (données en ligne illisibles) ; sinon l'image.
    QCoro::Task<std::optional<QImage>> charger(API* api, QObject* proprietaire, SourceImage source);

private:
    CacheImages();
    QCache<QString, QImage> cache_;
};
