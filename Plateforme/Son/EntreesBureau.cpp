/*
 * Finds a desktop entry by its identifier and reduces it to a display name and a flag for ordinary
 * applications. The Linux lire checks the identifier, walks the data directories in order of
 * priority and lets lireFichier parse each candidate through GLib until one succeeds. Nothing is
 * cached, so a changed file or environment variable shows at the next call. The in-memory variant
 * applies the same identifier check, then looks in its table.
 */
#include "EntreesBureau.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QStringList>

#include <glib.h>

#include <memory>

namespace Plateforme {

namespace {

constexpr const char* kGroupe = "Desktop Entry";

// Lets unique_ptr free the key file on each return path of lireFichier.
struct LibererCle {
    void operator()(GKeyFile* f) const { g_key_file_free(f); }
};

std::optional<QString> chaine(GKeyFile* f, const char* cle) {
    gchar* v = g_key_file_get_string(f, kGroupe, cle, nullptr);
    if (!v)
        return std::nullopt;
    const QString texte = QString::fromUtf8(v).trimmed();
    g_free(v);
    if (texte.isEmpty())
        return std::nullopt;
    return texte;
}

bool booleen(GKeyFile* f, const char* cle) {
    GError* erreur = nullptr;
    const gboolean v = g_key_file_get_boolean(f, kGroupe, cle, &erreur);
    // GLib returns FALSE for a failure as well as for a real false; an absent or unreadable key
    // therefore counts as false, and its error must be freed.
    if (erreur) {
        g_error_free(erreur);
        return false;
    }
    return v;
}

QStringList dossiersDeDonnees() {
    QStringList dossiers;
    QString maison = qEnvironmentVariable("XDG_DATA_HOME");
    if (maison.isEmpty() || !QDir::isAbsolutePath(maison))
        maison = QDir::homePath() + QLatin1String("/.local/share");
    dossiers << maison;
    QString systeme = qEnvironmentVariable("XDG_DATA_DIRS");
    if (systeme.isEmpty())
        systeme = QStringLiteral("/usr/local/share:/usr/share");
    for (const QString& d : systeme.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        if (QDir::isAbsolutePath(d))
            dossiers << d;
    return dossiers;
}

}  // namespace

bool EntreesBureau::idValide(const QString& id) {
    // Keeps the path built by lire inside the applications folder: "../x" fails on its slash and
    // on its leading dot. A null character would cut the C path short.
    return !id.isEmpty() && !id.contains(QLatin1Char('/')) && !id.startsWith(QLatin1Char('.')) &&
           !id.contains(QChar(0));
}

std::optional<EntreeBureau> EntreesBureauLinux::lireFichier(const QString& chemin) {
    std::unique_ptr<GKeyFile, LibererCle> f(g_key_file_new());
    const QByteArray local = QFile::encodeName(chemin);
    if (!g_key_file_load_from_file(f.get(), local.constData(), G_KEY_FILE_KEEP_TRANSLATIONS, nullptr))
        return std::nullopt;
    if (!g_key_file_has_group(f.get(), kGroupe))
        return std::nullopt;
    EntreeBureau e;
    // Sans KEEP_TRANSLATIONS, GLib ne garde que les traductions de la langue
    // du processus : « Name[fr] » se lit donc tel quel.
    e.nomLocalise = chaine(f.get(), "Name[fr]");
    if (!e.nomLocalise)
        e.nomLocalise = chaine(f.get(), "Name");
    // A missing Type is an empty optional, which differs from "Application", so the entry is not
    // ordinary.
    e.reguliere = chaine(f.get(), "Type") == QStringLiteral("Application") && !booleen(f.get(), "NoDisplay") &&
                  !booleen(f.get(), "Hidden");
    return e;
}

std::optional<EntreeBureau> EntreesBureauLinux::lire(const QString& id) const {
    if (!idValide(id))
        return std::nullopt;
    const QString nom = id + QLatin1String(".desktop");
    for (const QString& dossier : dossiersDeDonnees()) {
        const QString chemin = dossier + QLatin1String("/applications/") + nom;
        if (!QFileInfo(chemin).isFile())
            continue;
        // A file that parses ends the search even when it is hidden, so a user's entry with
        // Hidden=true masks the system one. One that fails to parse lets the next directory
        // answer.
        if (auto e = lireFichier(chemin))
            return e;
    }
    return std::nullopt;
}

std::optional<EntreeBureau> EntreesBureauEnMemoire::lire(const QString& id) const {
    if (!idValide(id))
        return std::nullopt;
    const auto it = table_.find(id);
    if (it == table_.end())
        return std::nullopt;
    return it->second;
}

}  // namespace Plateforme
