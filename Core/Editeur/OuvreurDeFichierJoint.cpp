#include "Core/Editeur/OuvreurDeFichierJoint.h"

#include "Core/API/API.h"
#include "Core/Apparence/Toasts.h"
#include "Core/Issue.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QUrl>

std::optional<QString> OuvreurDeFichierJoint::identifiant(const QString& adresse, const QUrl& base) {
    const QUrl url(adresse);
    if (!url.isValid())
        return std::nullopt;
    // Une adresse absolue, ou qui nomme un hôte sans schéma (« //hôte/… »), doit
    // être celle du service : le fichier d'ailleurs ne se télécharge pas ici.
    if ((!url.isRelative() || !url.authority().isEmpty()) && (url.scheme() != base.scheme() || url.host() != base.host() || url.port() != base.port()))
        return std::nullopt;
    static const QRegularExpression forme(QStringLiteral("^/api/files/([A-Za-z0-9_-]+)$"));
    const auto m = forme.match(url.path());
    if (!m.hasMatch())
        return std::nullopt;
    return m.captured(1);
}

QCoro::Task<> OuvreurDeFichierJoint::ouvrir(QString adresse, QString nom, API* api) {
    if (!api)
        co_return;
    const auto id = identifiant(adresse, API::baseConnue());
    if (!id) {
        Toasts::partage().poser({.texte = messageIllisible, .nature = Toasts::Nature::erreur});
        co_return;
    }
    const qint64 numero = ++numero_;
    enCours_ = adresse;
    emit change();
    QPointer<OuvreurDeFichierJoint> moi(this);
    auto chemin = co_await essayer(api->telechargerFichierJoint(this, *id, nom));
    if (!moi || numero != numero_)
        co_return;
    enCours_.reset();
    if (chemin)
        apercu_ = *chemin;
    else if (const auto message = chemin.texte())
        Toasts::partage().poser({.texte = *message, .nature = Toasts::Nature::erreur});
    emit change();
}

void OuvreurDeFichierJoint::fermerLApercu() {
    apercu_.reset();
    emit change();
}
