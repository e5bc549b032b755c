#include "Core/Veille/VeilleReunions.h"

#include "Core/Captation/Textes.h"
#include "Plateforme/Horloge.h"

#include <QtCore/QLoggingCategory>

Q_LOGGING_CATEGORY(journalVeille, "fr.quorel.assistant.veille")

VeilleReunions& VeilleReunions::partagee() {
    static VeilleReunions v;
    return v;
}

void VeilleReunions::remettreAZero() {
    refusNotificationsSignale_ = false;
}

void VeilleReunions::enregistrerNotifications() {
    auto& n = Plateforme::NotificationsUtilisateur::courantes();
    n.enregistrerCategorie(categorieFin, {{actionOuvrir, QStringLiteral("Ouvrir la note")}});
    n.surReponse([](const QString& action, const Plateforme::NotificationUtilisateur& notification) {
        VeilleReunions::partagee().repondre(action, notification);
    });
}

void VeilleReunions::annoncerFinDeReunion(const QString& noteId, const QString& titreNote,
                                          const std::optional<Captation::IdentiteApplication>& application,
                                          bool depose) {
    const auto nom = application ? std::optional<QString>(application->nom) : std::nullopt;
    const QString corps = Captation::Textes::finCorps(nom, titreNote, depose);
    const double maintenant = double(Plateforme::Horloge::courante().maintenant().toMSecsSinceEpoch()) / 1000.0;
    const QString cle = QStringLiteral("fin#") + noteId + u'#' + QString::number(maintenant, 'f', 3);
    qCInfo(journalVeille).noquote() << QStringLiteral("fin de réunion (%1) : %2 [%3], %4")
                                           .arg(noteId, nom.value_or(QStringLiteral("application inconnue")),
                                                application ? application->cle.rawValue : QStringLiteral("-"),
                                                depose ? QStringLiteral("déposée") : QStringLiteral("dépôt en échec"));
    const QString titre =
        depose ? QStringLiteral("Enregistrement terminé") : QStringLiteral("Enregistrement terminé, dépôt en échec");
    Plateforme::NotificationUtilisateur notification{
        cle, titre, corps, categorieFin, {{QStringLiteral("noteId"), noteId}}};
    auto encart = [this, cle, titre, corps, noteId] {
        if (montrerFin_)
            montrerFin_(cle, titre, corps, noteId);
    };
    remettre(std::move(notification), std::move(encart));
}

QCoro::Task<> VeilleReunions::remettre(Plateforme::NotificationUtilisateur notification, std::function<void()> encart) {
    const auto issue = co_await Plateforme::NotificationsUtilisateur::courantes().remettre(std::move(notification));
    switch (issue.genre) {
        case Plateforme::RemiseNotification::Genre::remise:
            co_return;
        case Plateforme::RemiseNotification::Genre::echec:
            // Une fin que personne ne verrait : le panneau la montre.
            qCWarning(journalVeille).noquote() << QStringLiteral("notification non remise : %1").arg(issue.raison);
            encart();
            co_return;
        case Plateforme::RemiseNotification::Genre::refusee:
            encart();
            if (!refusNotificationsSignale_) {
                refusNotificationsSignale_ = true;
                qCWarning(journalVeille).noquote()
                    << QStringLiteral(
                           "notifications refusées (%1) : les réunions ne seront pas proposées. Réglages "
                           "du bureau > Notifications > Quorel.")
                           .arg(issue.raison);
            }
            co_return;
    }
}

void VeilleReunions::repondre(const QString& action, const Plateforme::NotificationUtilisateur& notification) {
    if (notification.categorie != categorieFin)
        return;
    if (action != Plateforme::NotificationsUtilisateur::actionParDefaut && action != actionOuvrir)
        return;
    const auto noteId = notification.infos.value(QStringLiteral("noteId"));
    if (noteId.isEmpty())
        return;
    if (ouvrirNote_)
        ouvrirNote_(noteId);
}
