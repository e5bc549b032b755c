/*
 * Serves the version and build number compiled into the program, unless another source is
 * installed; that object is not owned and must outlive its use.
 */
#include "InfosApplication.h"

#include <atomic>

#ifndef QUOREL_VERSION
// QStringLiteral accepts only a string literal, so a build that defines these macros must include
// the quotes.
#define QUOREL_VERSION ""
#endif
#ifndef QUOREL_CONSTRUCTION
#define QUOREL_CONSTRUCTION ""
#endif

namespace Plateforme {

namespace {
std::atomic<InfosApplication*> installees{nullptr};
}

InfosApplication& InfosApplication::courantes() {
    static InfosApplicationCompilees compilees;
    InfosApplication* i = installees.load();
    return i ? *i : compilees;
}

void InfosApplication::installer(InfosApplication* infos) {
    installees.store(infos);
}

QString InfosApplicationCompilees::version() const {
    return QStringLiteral(QUOREL_VERSION);
}
QString InfosApplicationCompilees::construction() const {
    return QStringLiteral(QUOREL_CONSTRUCTION);
}

}  // namespace Plateforme
