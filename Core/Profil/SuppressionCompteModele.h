#pragma once
// La feuille de suppression du compte : la vue servie (ce qui part, ce qui
// empêche, la preuve demandée), la saisie de la preuve, l'envoi. La lecture
// vit avec la feuille ; l'envoi appartient à la session : il va à son terme,
// déconnecte, oublie la voix en attente de son compte, puis ferme la feuille.

#include "Core/Modeles/VuesServies/VueSuppression.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <optional>

class Session;

class SuppressionCompteModele final : public QObject {
    Q_OBJECT
public:
    static const QString& echecDeLecture();

    explicit SuppressionCompteModele(Session& session, QObject* parent = nullptr);

    const std::optional<VueSuppression>& vue() const { return vue_; }
    const QString& saisie() const { return saisie_; }
    const std::optional<QString>& erreur() const { return erreur_; }
    bool envoi() const { return envoi_; }
    void definirSaisie(QString saisie);

    // La description servie ; rien après un échec de lecture ; sinon « Chargement… ».
    std::optional<QString> sousTitre() const;
    QString actionTitre() const;
    bool actionActive() const { return !envoi_ && vue_ && vue_->actionActive(saisie_); }

    // Lit la vue une fois ; la lecture cesse avec le modèle.
    QCoro::Task<> charger();
    // Rien quand l'action n'est pas active.
    void supprimer();

signals:
    void change();
    void fermer();

private:
    QCoro::Task<> envoyer();

    QPointer<Session> session_;
    std::optional<VueSuppression> vue_;
    QString saisie_;
    std::optional<QString> erreur_;
    bool envoi_ = false;
};
