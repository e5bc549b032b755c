/*
 * Sends each announcement through one process-wide object, either an installed replacement or the
 * built-in AT-SPI one. The AT-SPI side looks for a live connection at each announcement, opens its
 * own only when none is found, then emits a signal without waiting for an answer.
 */
#include "Plateforme/AnnoncesAuLecteur/AnnoncesAuLecteur.h"

#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusVariant>

namespace Plateforme {

namespace {
AnnoncesAuLecteur*& installees() {
    static AnnoncesAuLecteur* a = nullptr;
    return a;
}
}  // namespace

AnnoncesAuLecteur& AnnoncesAuLecteur::courantes() {
    static AnnoncesAtSpi atspi;
    return installees() ? *installees() : atspi;
}

// Only the pointer is kept, so the object must outlive its installation.
void AnnoncesAuLecteur::installer(AnnoncesAuLecteur* annonces) {
    installees() = annonces;
}

QString AnnoncesAtSpi::connexion() {
    // La connexion du pont d'accessibilité de Qt, quand il en a une : les
    // lecteurs relient alors l'annonce à l'arbre de l'application.
    for (const QString& nom : {QStringLiteral("a11y"), nom_})
        if (!nom.isEmpty() && QDBusConnection(nom).isConnected())
            return nom;
    QDBusMessage m = QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                                    QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress"));
    const QDBusMessage r = QDBusConnection::sessionBus().call(m, QDBus::Block, 2000);
    if (r.type() != QDBusMessage::ReplyMessage || r.arguments().isEmpty())
        return {};
    nom_ = QStringLiteral("quorel-annonces");
    // connectToBus returns the existing connection when the name is already in use, so a dead one
    // has to be dropped before the new address can take effect.
    QDBusConnection::disconnectFromBus(nom_);
    if (!QDBusConnection::connectToBus(r.arguments().first().toString(), nom_).isConnected())
        return {};
    return nom_;
}

void AnnoncesAtSpi::annoncer(const QString& texte) {
    const QString nom = connexion();
    if (nom.isEmpty())
        return;
    QDBusMessage signal = QDBusMessage::createSignal(cheminRacine, interfaceDEvenement, membre);
    // The argument types form the signature siiva{sv}; without the QDBusVariant wrapper the text
    // would travel as a plain string.
    signal.setArguments({QString(), poli, 0, QVariant::fromValue(QDBusVariant(texte)), QVariantMap()});
    QDBusConnection(nom).send(signal);
}

}  // namespace Plateforme
