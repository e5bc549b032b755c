#pragma once
// La page « Ma consommation » : la période choisie ("semaine", "mois",
// "annee") et son relevé. Un changement de période interrompt la lecture en
// cours ; les chiffres montrés restent jusqu'à la réponse.

#include "Core/Chargement.h"
#include "Core/Modeles/Models/Personality.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <memory>

class Session;
namespace Annulation {
class Remplacable;
}

class UsageModele final : public QObject {
    Q_OBJECT
public:
    struct Periode {
        QString valeur;
        QString libelle;
    };
    // Les trois périodes, dans leur ordre.
    static const QList<Periode>& periodes();

    explicit UsageModele(Session& session, QObject* parent = nullptr);
    ~UsageModele() override;

    const QString& periode() const { return periode_; }
    const Chargement<UsagePersonnel>& etat() const { return etat_; }
    // Une autre période : la lecture part aussitôt.
    void choisir(const QString& periode);
    QCoro::Task<> charger();

signals:
    void etatChange();
    void periodeChange();

private:
    QPointer<Session> session_;
    QString periode_ = QStringLiteral("mois");
    Chargement<UsagePersonnel> etat_ = Chargement<UsagePersonnel>::enCours();
    std::unique_ptr<Annulation::Remplacable> lecture_;
};
