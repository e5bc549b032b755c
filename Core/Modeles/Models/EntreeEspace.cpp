#include "Core/Modeles/Models/EntreeEspace.h"

#include <QtCore/QHashFunctions>

namespace {
template <typename T>
size_t melanger(size_t graine, const std::optional<T>& o) {
    QtPrivate::QHashCombine combiner;
    graine = combiner(graine, o.has_value());
    return o ? combiner(graine, *o) : graine;
}
}  // namespace

size_t qHash(const EntreeEspace& e, size_t graine) {
    QtPrivate::QHashCombine combiner;
    graine = combiner(graine, e.name);
    graine = combiner(graine, e.kind);
    graine = combiner(graine, e.origin);
    graine = melanger(graine, e.mime);
    graine = combiner(graine, e.bytes);
    graine = melanger(graine, e.fileId);
    graine = combiner(graine, e.updatedAt);
    return melanger(graine, e.vignetteUrl);
}
