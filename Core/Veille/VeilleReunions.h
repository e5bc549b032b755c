#pragma once
// La veille des réunions, pour sa part des notifications : l'annonce de la
// fin d'un enregistrement (une notification de l'utilisateur, ou le panneau
// de fin quand elle ne peut pas être remise) et la réponse à un clic.

#include "Core/Captation/Constat.h"
#include "Plateforme/Notifications/NotificationsUtilisateur.h"

#include <QtCore/QObject>

#include <functional>
#include <optional>

class VeilleReunions : public QObject {
    Q_OBJECT
public:
    static VeilleReunions& partagee();

    static inline const QString categorieFin = QStringLiteral("fr.quorel.reunion.fin");
    static inline const QString actionOuvrir = QStringLiteral("fr.quorel.reunion.ouvrir");

    // Ce que la veille demande autour d'elle : le panneau de fin, l'ouverture
    // d'une note dans la fenêtre principale.
    using MontrerFin =
        std::function<void(const QString& cle, const QString& titre, const QString& corps, const QString& noteId)>;
    void installerMontrerFin(MontrerFin montrer) { montrerFin_ = std::move(montrer); }
    void installerOuvrirNote(std::function<void(const QString&)> ouvrir) { ouvrirNote_ = std::move(ouvrir); }

    // La catégorie de fin et la réponse aux clics (au démarrage de la veille).
    void enregistrerNotifications();
    // Rend la main aussitôt ; la remise suit sur le fil principal.
    void annoncerFinDeReunion(const QString& noteId, const QString& titreNote,
                              const std::optional<Captation::IdentiteApplication>& application, bool depose);
    // Un clic sur une notification, telle que nous l'avons remise.
    void repondre(const QString& action, const Plateforme::NotificationUtilisateur& notification);

    bool refusNotificationsSignale() const { return refusNotificationsSignale_; }
    // Les tests : l'état d'un nouveau lancement.
    void remettreAZero();

private:
    QCoro::Task<> remettre(Plateforme::NotificationUtilisateur notification, std::function<void()> encart);

    MontrerFin montrerFin_;
    std::function<void(const QString&)> ouvrirNote_;
    bool refusNotificationsSignale_ = false;
};
