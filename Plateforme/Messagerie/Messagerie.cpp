// Ses en-têtes nomment des membres comme les mots réservés de Qt, que les
// en-têtes précompilés ont déjà lus.
#undef signals
#include <gio/gio.h>
#define signals Q_SIGNALS

#include "Plateforme/Messagerie/Messagerie.h"

#include <QtCore/QByteArray>

namespace Plateforme {

namespace {
Messagerie*& installee() {
    static Messagerie* m = nullptr;
    return m;
}
}  // namespace

Messagerie& Messagerie::courante() {
    static MessagerieDuBureau bureau;
    return installee() ? *installee() : bureau;
}

void Messagerie::installer(Messagerie* messagerie) {
    installee() = messagerie;
}

bool MessagerieDuBureau::ecrire(const QString& adresse) {
    if (adresse.isEmpty())
        return false;
    GAppInfo* application = g_app_info_get_default_for_uri_scheme("mailto");
    if (!application)
        return false;
    const QByteArray uri = adresseMailto(adresse).toUtf8();
    GList* uris = g_list_append(nullptr, const_cast<char*>(uri.constData()));
    GError* erreur = nullptr;
    const gboolean lancee = g_app_info_launch_uris(application, uris, nullptr, &erreur);
    g_list_free(uris);
    if (erreur)
        g_error_free(erreur);
    g_object_unref(application);
    return lancee;
}

bool MessagerieDouble::ecrire(const QString& adresse) {
    if (!disponible)
        return false;
    ecrites_.append(adresseMailto(adresse));
    return true;
}

}  // namespace Plateforme
