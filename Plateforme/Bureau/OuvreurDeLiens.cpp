/*
 * Checks addresses and files against fixed rules, then hands the accepted ones to xdg-open in a
 * separate process. Callers get the opener from courant(), which returns the installed one or else
 * the system one. Both implementations apply the same static checks first, so the double, which
 * records instead of launching, refuses exactly what the real one refuses.
 */
#include "OuvreurDeLiens.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QLoggingCategory>
#include <QtCore/QProcess>

namespace Plateforme {

namespace {
Q_LOGGING_CATEGORY(journalLiens, "fr.quorel.assistant.liens")

OuvreurDeLiens*& installe() {
    // Not owned: whoever installs an opener keeps it alive until another, or null, replaces it.
    static OuvreurDeLiens* o = nullptr;
    return o;
}
}  // namespace

bool OuvreurDeLiens::admise(const QUrl& adresse) {
    if (!adresse.isValid())
        return false;
    const QString schema = adresse.scheme();
    return (schema == u"http" || schema == u"https") && !adresse.host().isEmpty();
}

bool OuvreurDeLiens::courrielAdmis(const QUrl& adresse) {
    return adresse.isValid() && adresse.scheme() == u"mailto" && !adresse.path().isEmpty();
}

bool OuvreurDeLiens::fichierAdmis(const QString& chemin, const QStringList& extensions) {
    const QFileInfo f(chemin);
    // suffix() is what follows the last dot: "notes.tar.GZ" is looked up as "gz", so the entries
    // of extensions must be lowercase and without a dot.
    return QDir::isAbsolutePath(chemin) && f.isFile() && extensions.contains(f.suffix().toLower());
}

OuvreurDeLiens& OuvreurDeLiens::courant() {
    static OuvreurXdgOpen systeme;
    return installe() ? *installe() : systeme;
}

// Null brings the system opener back.
void OuvreurDeLiens::installer(OuvreurDeLiens* ouvreur) {
    installe() = ouvreur;
}

OuvreurXdgOpen::OuvreurXdgOpen(Lanceur lanceur) : lanceur_(std::move(lanceur)) {
    // An empty std::function would throw when called, hence the default.
    if (!lanceur_)
        lanceur_ = [](const QString& programme, const QStringList& arguments) {
            // True means that the program started, not that the page was shown.
            return QProcess::startDetached(programme, arguments);
        };
}

QStringList OuvreurXdgOpen::arguments(const QUrl& adresse) {
    // Encodée entière : un blanc ou un caractère de contrôle ne coupe rien, et
    // l'adresse commence par son schéma, jamais par un tiret.
    return {adresse.toString(QUrl::FullyEncoded)};
}

bool OuvreurXdgOpen::ouvrir(const QUrl& adresse) {
    if (!admise(adresse)) {
        // Only the scheme is logged, which keeps the rest of the address out of the journal.
        qCWarning(journalLiens).noquote() << "adresse non ouverte, schéma :" << adresse.scheme();
        return false;
    }
    return lanceur_(QStringLiteral("xdg-open"), arguments(adresse));
}

bool OuvreurXdgOpen::ouvrirCourriel(const QUrl& adresse) {
    if (!courrielAdmis(adresse)) {
        qCWarning(journalLiens).noquote() << "adresse de courrier non ouverte, schéma :" << adresse.scheme();
        return false;
    }
    return lanceur_(QStringLiteral("xdg-open"), arguments(adresse));
}

bool OuvreurXdgOpen::ouvrirFichier(const QString& chemin, const QStringList& extensions) {
    if (!fichierAdmis(chemin, extensions)) {
        qCWarning(journalLiens).noquote() << "fichier non ouvert, extension :" << QFileInfo(chemin).suffix();
        return false;
    }
    // Absolu, il commence par "/" : jamais pris pour une option.
    return lanceur_(QStringLiteral("xdg-open"), {QFileInfo(chemin).absoluteFilePath()});
}

bool OuvreurDeLiensDouble::ouvrirFichier(const QString& chemin, const QStringList& extensions) {
    if (!fichierAdmis(chemin, extensions))
        return false;
    fichiers_.append(chemin);
    return true;
}

bool OuvreurDeLiensDouble::ouvrirCourriel(const QUrl& adresse) {
    if (!courrielAdmis(adresse))
        return false;
    ouvertes_.append(adresse);
    return true;
}

bool OuvreurDeLiensDouble::ouvrir(const QUrl& adresse) {
    if (!admise(adresse))
        return false;
    ouvertes_.append(adresse);
    return true;
}

}  // namespace Plateforme
