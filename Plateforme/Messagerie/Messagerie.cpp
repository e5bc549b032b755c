// Ses en-têtes nomment des membres comme les mots réservés de Qt, que les
// en-têtes précompilés ont déjà lus.
#undef signals
#include <gio/gio.h>
#define signals Q_SIGNALS

#include "Plateforme/BibliothequeALaDemande.h"
#include "Plateforme/Messagerie/Messagerie.h"

#include <QtCore/QByteArray>

namespace Plateforme {

namespace {
Messagerie*& installee() {
    static Messagerie* m = nullptr;
    return m;
}

// GIO s'ouvre au premier courriel écrit, pas au lancement du programme.
BibliothequeALaDemande& gio() {
    static BibliothequeALaDemande b("libgio-2.0.so.0");
    return b;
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
    static const auto parDefaut = gio().fonction<decltype(&g_app_info_get_default_for_uri_scheme)>(
        "g_app_info_get_default_for_uri_scheme");
    static const auto lancer = gio().fonction<decltype(&g_app_info_launch_uris)>("g_app_info_launch_uris");
    static const auto ajouter = gio().fonction<decltype(&g_list_append)>("g_list_append");
    static const auto vider = gio().fonction<decltype(&g_list_free)>("g_list_free");
    static const auto libererErreur = gio().fonction<decltype(&g_error_free)>("g_error_free");
    static const auto relacher = gio().fonction<decltype(&g_object_unref)>("g_object_unref");
    if (!parDefaut || !lancer || !ajouter || !vider || !libererErreur || !relacher)
        return false;
    GAppInfo* application = parDefaut("mailto");
    if (!application)
        return false;
    const QByteArray uri = adresseMailto(adresse).toUtf8();
    GList* uris = ajouter(nullptr, const_cast<char*>(uri.constData()));
    GError* erreur = nullptr;
    const gboolean lancee = lancer(application, uris, nullptr, &erreur);
    vider(uris);
    if (erreur)
        libererErreur(erreur);
    relacher(application);
    return lancee;
}

bool MessagerieDouble::ecrire(const QString& adresse) {
    if (!disponible)
        return false;
    ecrites_.append(adresseMailto(adresse));
    return true;
}

}  // namespace Plateforme
