#pragma once
// La page « Mesure d'usage » sans vue : le réglage tel que le service le
// décrit, et son changement, un seul à la fois. L'interrupteur montre toujours
// la dernière valeur que le service a rendue ; un changement refusé laisse
// l'ancienne et dit un texte fixe.

#include "Core/Chargement.h"
#include "Core/Comptes/ComptesModele.h"
#include "Core/Modeles/VuesServies/VueMesureDUsage.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <qcoro/qcorotask.h>

#include <optional>

class Session;

class MesureDUsageModele final : public QObject {
    Q_OBJECT
public:
    static inline const QString chemin = QStringLiteral("/api/assistant/me/mesure");
    static inline const QString nonEnregistre =
        QStringLiteral("Le réglage n'a pas pu être enregistré. Réessayez dans un instant.");

    explicit MesureDUsageModele(Session& session, QObject* parent = nullptr);

    const Chargement<VueMesureDUsage>& etat() const { return etat_; }
    bool enCours() const { return enCours_; }
    const std::optional<QString>& erreur() const { return erreur_; }

    QCoro::Task<> charger();
    QCoro::Task<> basculer(bool actif);

signals:
    void change();

private:
    QPointer<Session> session_;
    Chargement<VueMesureDUsage> etat_ = Chargement<VueMesureDUsage>::enCours();
    Comptes::Tickets tickets_;
    bool enCours_ = false;
    std::optional<QString> erreur_;
};
