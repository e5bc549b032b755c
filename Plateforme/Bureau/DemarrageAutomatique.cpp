#include "DemarrageAutomatique.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QSaveFile>
#include <QtCore/QStandardPaths>

namespace Plateforme {

namespace {
DemarrageAutomatique*& demarrageInstalle() {
    static DemarrageAutomatique* d = nullptr;
    return d;
}

// Une valeur de clé "Exec" : le chemin entre guillemets, ses caractères
// réservés protégés pour qu'il reste un seul argument, puis chaque barre
// oblique inverse doublée, comme toute valeur texte d'une entrée de bureau.
// Rien quand le chemin porte un caractère de contrôle (un saut de ligne
// ouvrirait une autre clé).
std::optional<QString> argumentExec(const QString& chemin) {
    QString protege;
    for (const QChar c : chemin) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return std::nullopt;
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            protege += u'\\';
        if (c == u'%')
            protege += u'%';
        protege += c;
    }
    protege.replace(u"\\"_qs, u"\\\\"_qs);
    return u'"' + protege + u'"';
}
}  // namespace

DemarrageAutomatique& DemarrageAutomatique::courant() {
    static DemarrageAutomatiqueDouble rien;
    return demarrageInstalle() ? *demarrageInstalle() : static_cast<DemarrageAutomatique&>(rien);
}

void DemarrageAutomatique::installer(DemarrageAutomatique* demarrage) {
    demarrageInstalle() = demarrage;
}

DemarrageAutomatiqueXdg::DemarrageAutomatiqueXdg(QString programme, QString dossier)
    : programme_(std::move(programme)), dossier_(std::move(dossier)) {
    if (dossier_.isEmpty())
        dossier_ = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
                       .filePath(QStringLiteral("autostart"));
}

QString DemarrageAutomatiqueXdg::chemin() const {
    return QDir(dossier_).filePath(nomDuFichier);
}

bool DemarrageAutomatiqueXdg::actif() const {
    return QFile::exists(chemin());
}

std::optional<QString> DemarrageAutomatiqueXdg::poser(bool actif) {
    if (!actif) {
        if (QFile::exists(chemin()) && !QFile::remove(chemin()))
            return QStringLiteral("L'entrée de démarrage automatique n'a pas pu être retirée.");
        return std::nullopt;
    }
    const auto exec = argumentExec(programme_);
    if (!exec)
        return QStringLiteral("L'entrée de démarrage automatique n'a pas pu être écrite.");
    if (!QDir().mkpath(dossier_))
        return QStringLiteral("Le dossier de démarrage automatique n'a pas pu être créé.");
    QSaveFile fichier(chemin());
    if (!fichier.open(QIODevice::WriteOnly))
        return QStringLiteral("L'entrée de démarrage automatique n'a pas pu être écrite.");
    const QString texte = QStringLiteral("[Desktop Entry]\nType=Application\nName=Quorel\nExec=") + *exec +
                          QStringLiteral("\nTerminal=false\nX-GNOME-Autostart-enabled=true\n");
    fichier.write(texte.toUtf8());
    if (!fichier.commit())
        return QStringLiteral("L'entrée de démarrage automatique n'a pas pu être écrite.");
    return std::nullopt;
}

std::optional<QString> DemarrageAutomatiqueDouble::poser(bool actif) {
    if (refus)
        return refus;
    actif_ = actif;
    return std::nullopt;
}

}  // namespace Plateforme
