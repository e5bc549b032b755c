/*
 * Carries an address from one process to another over D-Bus and hands it to the function
 * registered for its scheme. On the receiving side, enregistrer exports the object and claims the
 * name; Ouvrir then parses each incoming string and distribuer picks the function from
 * destinataires_. On the sending side, transmettre calls Ouvrir by name and needs no instance.
 * bus_ is filled only once both object and name are held, so it also tells the destructor whether
 * there is anything to give back.
 */
#include "RelaisAdresses.h"

#include "Plateforme/AuthentificationNavigateur.h"

#include <QtCore/QLoggingCategory>
#include <QtDBus/QDBusConnectionInterface>
#include <QtDBus/QDBusMessage>

namespace Plateforme {

namespace {
Q_LOGGING_CATEGORY(journalAdresses, "fr.quorel.assistant.adresses")

// Au-delà, ce n'est pas une adresse que le navigateur nous rend.
constexpr qsizetype tailleMaximale = 64 * 1024;
}  // namespace

RelaisAdresses::RelaisAdresses(QObject* parent) : QObject(parent) {
    // courante() is evaluated at each delivery, not here, so the address goes to the instance that
    // is current at that moment.
    pourSchema(QStringLiteral("quorel"),
               [](const QUrl& adresse) { AuthentificationNavigateur::courante().recevoir(adresse); });
}

RelaisAdresses::~RelaisAdresses() {
    if (bus_) {
        bus_->unregisterObject(chemin);
        bus_->unregisterService(nom_);
    }
}

bool RelaisAdresses::enregistrer(QDBusConnection bus, QString nom) {
    if (bus_)
        return true;
    if (!bus.isConnected() || !bus.interface()) {
        qCWarning(journalAdresses) << "pas de bus de session : les adresses du bureau ne parviendront pas";
        return false;
    }
    // L'objet d'abord : qui voit le nom trouve aussi l'objet.
    if (!bus.registerObject(chemin, this, QDBusConnection::ExportScriptableSlots))
        return false;
    // DontQueueService makes a taken name fail at once instead of leaving this process in the
    // waiting line.
    const auto reponse = bus.interface()->registerService(nom, QDBusConnectionInterface::DontQueueService,
                                                          QDBusConnectionInterface::DontAllowReplacement);
    if (!reponse.isValid() || reponse.value() != QDBusConnectionInterface::ServiceRegistered) {
        // Withdraws the object exported above; bus_ stays empty, so a later call can try again.
        bus.unregisterObject(chemin);
        qCInfo(journalAdresses) << "le nom" << nom << "est déjà pris";
        return false;
    }
    bus_ = bus;
    nom_ = std::move(nom);
    return true;
}

void RelaisAdresses::pourSchema(QString schema, std::function<void(QUrl)> destinataire) {
    destinataires_.insert(schema.toLower(), std::move(destinataire));
}

bool RelaisAdresses::distribuer(const QUrl& adresse) {
    // An invalid address takes the same refusal path as an unknown scheme. An empty function is
    // refused too, since calling it would throw.
    const auto it = adresse.isValid() ? destinataires_.constFind(adresse.scheme().toLower()) : destinataires_.cend();
    if (it == destinataires_.cend() || !*it) {
        // Le schéma seul : le reste de l'adresse peut porter un secret.
        qCWarning(journalAdresses).noquote() << "adresse écartée, schéma sans destinataire :" << adresse.scheme();
        return false;
    }
    (*it)(adresse);
    return true;
}

void RelaisAdresses::Ouvrir(const QString& adresse) {
    if (adresse.size() > tailleMaximale) {
        qCWarning(journalAdresses) << "adresse écartée : trop longue";
        return;
    }
    // A malformed address becomes an invalid QUrl in strict mode, which distribuer turns away.
    distribuer(QUrl(adresse, QUrl::StrictMode));
}

bool RelaisAdresses::transmettre(const QUrl& adresse, QDBusConnection bus, const QString& nom, int delaiMs) {
    if (!bus.isConnected())
        return false;
    QDBusMessage appel = QDBusMessage::createMethodCall(nom, chemin, interface, QStringLiteral("Ouvrir"));
    appel << adresse.toString(QUrl::FullyEncoded);
    // Personne ne doit être démarré pour l'occasion : c'est à nous de l'être.
    appel.setAutoStartService(false);
    const QDBusMessage reponse = bus.call(appel, QDBus::Block, delaiMs);
    return reponse.type() == QDBusMessage::ReplyMessage;
}

}  // namespace Plateforme
