#pragma once
// La page « Mes espaces » sans vue : la liste des espaces servie, l'espace
// actif, le passage à un autre (la session relit ensuite tout l'espace) et la
// feuille qui crée une organisation. Pendant un passage, toucher une autre
// rangée ne fait rien ; toucher l'espace actif non plus.

#include "Core/Chargement.h"
#include "Core/Comptes/ComptesModele.h"
#include "Core/Modeles/Models/Espaces.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class Session;

class EspacesModele final : public QObject {
    Q_OBJECT
public:
    static inline const QString chemin = QStringLiteral("/api/assistant/espaces");

    explicit EspacesModele(Session& session, QObject* parent = nullptr);

    const Chargement<Espaces>& etat() const { return etat_; }
    // L'espace vers lequel on passe, le temps du passage.
    const std::optional<QString>& enCours() const { return enCours_; }
    bool estActif(const QString& id) const;

    QCoro::Task<> charger();
    QCoro::Task<> basculer(QString id);
    // La liste qu'une création a rendue.
    void poser(Espaces espaces);

    // Le libellé d'un rôle servi ; un rôle inconnu tel quel.
    static QString role(const QString& role);
    // La première lettre entière du nom, en capitale ; vide pour un nom vide.
    static QString initiale(const QString& nom);

signals:
    void change();

private:
    QPointer<Session> session_;
    Chargement<Espaces> etat_ = Chargement<Espaces>::enCours();
    Comptes::Tickets tickets_;
    std::optional<QString> enCours_;
};

class NouvelEspaceModele final : public QObject {
    Q_OBJECT
public:
    using Cree = std::function<void(Espaces)>;
    NouvelEspaceModele(Session& session, Cree cree, QObject* parent = nullptr);

    const QString& nom() const { return nom_; }
    void definirNom(QString nom);
    bool envoi() const { return envoi_; }
    const std::optional<QString>& erreur() const { return erreur_; }
    // Un nom qui n'est pas vide une fois rogné, rien en cours.
    bool actionActive() const;
    QCoro::Task<> creer();

signals:
    void change();
    void fermer();

private:
    QPointer<Session> session_;
    Cree cree_;
    QString nom_;
    bool envoi_ = false;
    std::optional<QString> erreur_;
};
