#include "Core/Enregistreur/DossiersEnregistrement.h"

#include <QtCore/QDir>

namespace Enregistrement::DossiersEnregistrement {

namespace {

struct Poses {
    bool installes = false;
    std::optional<QString> journaux;
    std::optional<QString> audio;
};

Poses& poses() {
    static Poses p;
    return p;
}

QString racineDEtat() {
    const QString xdg = qEnvironmentVariable("XDG_STATE_HOME");
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg))
        return xdg;
    return QDir::homePath() + QStringLiteral("/.local/state");
}

}  // namespace

std::optional<QString> journaux() {
    if (poses().installes)
        return poses().journaux;
    return racineDEtat() + QStringLiteral("/Quorel");
}

std::optional<QString> audio() {
    if (poses().installes)
        return poses().audio;
    return racineDEtat() + QStringLiteral("/Quorel/reunions");
}

void installer(std::optional<QString> journaux, std::optional<QString> audio) {
    poses() = {true, std::move(journaux), std::move(audio)};
}

void remettre() {
    poses() = {};
}

}  // namespace Enregistrement::DossiersEnregistrement
