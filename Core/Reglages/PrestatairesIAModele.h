#pragma once
// La page « Prestataires d'IA » sans vue : l'accord servi (la copie du
// démarrage d'abord, quand la session en tient une, puis celle du service,
// que la session adopte), et son retrait, un seul à la fois. Un retrait dont
// la réponse redemande l'accord ramène la fenêtre à l'étape de l'accord.

#include "Core/Chargement.h"
#include "Core/Modeles/VuesServies/VueAccordIA.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <qcoro/qcorotask.h>

#include <optional>

class Session;

class PrestatairesIAModele final : public QObject {
    Q_OBJECT
public:
    static inline const QString chemin = QStringLiteral("/api/assistant/me/accord-ia");

    explicit PrestatairesIAModele(Session& session, QObject* parent = nullptr);

    const Chargement<VueAccordIA>& etat() const { return etat_; }
    bool retraitEnCours() const { return retraitEnCours_; }
    const std::optional<QString>& erreur() const { return erreur_; }

    QCoro::Task<> charger();
    QCoro::Task<> retirer();

signals:
    void change();

private:
    QPointer<Session> session_;
    Chargement<VueAccordIA> etat_ = Chargement<VueAccordIA>::enCours();
    bool retraitEnCours_ = false;
    std::optional<QString> erreur_;
};
