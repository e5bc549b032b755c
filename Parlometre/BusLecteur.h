#pragma once
// Le service sur le bus de session : il possède « fr.quorel.assistant.Parlometre »,
// exporte son interface en « /fr/quorel/assistant/Parlometre », admet ou refuse
// chaque message, donne un jeton à chaque connexion admise et envoie tout le
// travail sur le fil « fr.quorel.lecteur.ax », qui répond en différé.

#include "Parlometre/Admission.h"
#include "Parlometre/ServiceLecteur.h"

#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>

#include <memory>

namespace Lecteur {

class BusLecteur : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "fr.quorel.assistant.Parlometre")

public:
    static constexpr const char* NOM = "fr.quorel.assistant.Parlometre";
    static constexpr const char* CHEMIN = "/fr/quorel/assistant/Parlometre";

    // `etat` passe au fil de travail ; `reposMs` : le silence sans séance après lequel le service s'arrête.
    BusLecteur(QDBusConnection bus, std::unique_ptr<EtatDuService> etat, const Admission& admission, int reposMs,
               QObject* parent = nullptr);
    ~BusLecteur() override;

    bool publier();

public slots:
    QByteArray autorisation(const QDBusMessage& m);
    QByteArray demanderLAccord(const QDBusMessage& m);
    QByteArray ouvrir(const QByteArray& demande, const QDBusMessage& m);
    QByteArray observer(qlonglong periodeMs, const QDBusMessage& m);
    QByteArray prendreLesReleves(const QDBusMessage& m);
    QByteArray fermer(const QDBusMessage& m);

signals:
    void repos();

private slots:
    void proprietaireChange(const QString& nom, const QString& ancien, const QString& nouveau);

private:
    // Le jeton de l'appelant admis dont l'appel porte exactement les arguments
    // de `signature`, ou rien (l'erreur InvalidArgs ou AccessDenied est alors partie).
    std::optional<std::int64_t> admettre(const QDBusMessage& m, QLatin1StringView signature);
    void travailler(const QDBusMessage& m, std::function<QByteArray(EtatDuService&)> travail,
                    std::function<void(EtatDuService&)> ensuite = {});

    QDBusConnection bus_;
    std::unique_ptr<EtatDuService> etat_;
    const Admission& admission_;
    QThread fil_;
    QObject* ouvrier_ = nullptr;
    QHash<QString, bool> verdicts_;
    QHash<QString, std::int64_t> jetons_;
    std::int64_t dernierJeton_ = 0;
    std::atomic<bool> seanceOuverte_{false};
    std::atomic<int> enCours_{0};
    QTimer repos_;
};

}  // namespace Lecteur
