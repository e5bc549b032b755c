#pragma once
// La veille et la session sous Linux, par logind sur le bus système :
// - la veille : un verrou de retard « sleep » pris d'avance ; à l'annonce
//   (PrepareForSleep vrai) le verrou reste tenu jusqu'à `liberer`, puis il
//   est rendu ; au réveil (PrepareForSleep faux) il est repris ;
// - la session : la propriété Active de la session graphique de
//   l'utilisateur (un écran verrouillé n'est pas une session quittée) ;
// - l'activité : une inhibition de l'inactivité, par le portail du bureau
//   sur le bus de session, sinon par un verrou « idle » bloquant de logind.
// Les bus sont injectables : les tests y servent leurs propres logind et portail.

#include "Plateforme/Systeme/Veille.h"

#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusUnixFileDescriptor>

#include <mutex>
#include <optional>

namespace Plateforme {

class VeilleLogind final : public Veille {
    Q_OBJECT
public:
    // Les vrais bus système et de session.
    explicit VeilleLogind(QObject* parent = nullptr);
    VeilleLogind(const QDBusConnection& systeme, const QDBusConnection& session, QObject* parent = nullptr);
    ~VeilleLogind() override;

    void liberer() override;
    void commencerActivite(const QString& raison) override;
    void finirActivite() override;

    bool sessionActive() const;
    // Le verrou de retard de la veille est tenu.
    bool retardTenu() const;

private slots:
    void surPreparationVeille(bool debut);
    void surProprietesSession(const QString& interface, const QVariantMap& changees, const QStringList& invalidees);

private:
    void demarrer();
    std::optional<QDBusUnixFileDescriptor> inhiber(const QString& quoi, const QString& pourquoi, const QString& mode);
    void prendreLeRetard();
    QString sessionGraphique();

    QDBusConnection systeme_;
    QDBusConnection session_;
    QString cheminSession_;
    mutable std::mutex verrou_;
    bool sessionActive_ = true;
    std::optional<QDBusUnixFileDescriptor> retard_;
    std::optional<QDBusUnixFileDescriptor> activiteLogind_;
    QString requetePortail_;  // la poignée de l'inhibition du portail
};

}  // namespace Plateforme
