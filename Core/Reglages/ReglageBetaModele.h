#pragma once
// La rangée « Fonctionnalités en bêta » des réglages sans vue : ce qu'elle
// montre vient tout entier de la bêta partagée (`EtatBeta`), qui survit à la
// page. Allumer passe d'abord par la feuille d'accord ; éteindre part aussitôt ;
// l'effacement des relevés rend la nouvelle vue du compte à la bêta partagée.
// Les gestes ne sont pas mis en file : chacun publie ce que sa réponse porte.

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <optional>

class EtatBeta;
class Session;

class ReglageBetaModele final : public QObject {
    Q_OBJECT
public:
    static inline const QString titre = QStringLiteral("Fonctionnalités en bêta");
    static inline const QString note = QStringLiteral(
        "Des fonctions encore en cours de mise au point, avant leur sortie. Aujourd'hui : les noms des personnes qui "
        "parlent, lus dans Zoom.");
    static inline const QString effacerMesReleves = QStringLiteral("Effacer mes relevés");
    static inline const QString refusAuCompte =
        QStringLiteral("Les fonctionnalités en bêta ne sont pas encore ouvertes à ce compte.");
    static inline const QString nonModifiee =
        QStringLiteral("La bêta n'a pas pu être modifiée. Vérifiez la connexion, puis réessayez.");
    static inline const QString nonEffaces =
        QStringLiteral("Les relevés n'ont pas pu être effacés. Vérifiez la connexion, puis réessayez.");

    // Ce que la rangée montre de la dernière vue servie ; rien avant la première.
    struct Affichage {
        bool inscription = false;          // le séparateur et l'interrupteur
        bool inscrit = false;              // l'état de l'interrupteur
        std::optional<QString> ligneDEtat;  // seulement inscrit
        bool effacement = false;           // la rangée « Effacer mes relevés »
        bool operator==(const Affichage&) const = default;
    };

    explicit ReglageBetaModele(Session& session, QObject* parent = nullptr);

    Affichage affichage() const;

    QCoro::Task<> charger();
    // La rangée demande l'inverse de ce qu'elle montre : allumer demande
    // seulement la feuille d'accord, éteindre envoie tout de suite.
    QCoro::Task<> basculer(bool actif);
    // « Activer la bêta » dans la feuille d'accord.
    QCoro::Task<> activer();
    // Confirmé dans la feuille « Effacer vos relevés ? ».
    QCoro::Task<> effacer();

signals:
    void change();
    void consentementDemande();

private:
    QCoro::Task<> poser(bool actif);

    QPointer<Session> session_;
};
