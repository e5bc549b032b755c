#pragma once
// Ce que l'application sait des mises à jour : un moteur qui vérifie s'il
// existe une version plus récente et prévient son délégué. Sous Linux, il ne
// fait que lire la dernière version annoncée par un flux et dire l'issue
// d'une vérification : il ne télécharge ni n'exécute rien, donc aucune mise à
// jour n'est jamais « prête à s'installer ».

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QUrl>

#include <functional>
#include <optional>

class QNetworkAccessManager;

namespace Plateforme {

// Les nouvelles du moteur, reçues sur le fil principal.
class DelegueDeMiseAJour {
public:
    virtual ~DelegueDeMiseAJour() = default;
    // L'adresse du flux à lire ; rien : celle du moteur.
    virtual std::optional<QString> adresseDuFlux() = 0;
    // Le moteur peut-il faire une vérification maintenant ?
    virtual bool verificationPermise() = 0;
    // Une mise à jour s'installera en quittant ; `installer` l'installe et relance tout de suite.
    virtual void vaInstallerEnQuittant(const QString& version, std::function<void()> installer) = 0;
    virtual void finDeCycle() = 0;
    virtual void vaRelancer() = 0;
};

class MiseAJourLogicielle : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual bool peutVerifier() const = 0;
    virtual bool telechargementAutomatique() const = 0;
    virtual void verifier() = 0;
    void definirDelegue(DelegueDeMiseAJour* delegue) { delegue_ = delegue; }

signals:
    void peutVerifierChange(bool peut);
    // L'issue d'une vérification demandée, en une phrase pour l'utilisateur.
    void issue(const QString& texte);

protected:
    DelegueDeMiseAJour* delegue_ = nullptr;
};

// Le flux : un document JSON {"version": "1.2.3"} servi en https (en http
// seulement sur la boucle locale).
class MiseAJourParFlux final : public MiseAJourLogicielle {
    Q_OBJECT
public:
    // `fluxParDefaut` : celui de la construction ; `versionInstallee` : la version affichée.
    MiseAJourParFlux(QString fluxParDefaut, QString versionInstallee, QObject* parent = nullptr);
    ~MiseAJourParFlux() override;
    bool peutVerifier() const override { return !enCours_; }
    bool telechargementAutomatique() const override { return false; }
    void verifier() override;

    // Une adresse de flux que l'on lit : https, ou http vers la boucle locale.
    static bool fluxAdmis(const QUrl& adresse);
    // -1, 0 ou 1 : a avant, égale ou après b (nombres séparés par des points).
    static int comparerVersions(const QString& a, const QString& b);

private:
    void terminer(const QString& texte);
    QString fluxParDefaut_;
    QString versionInstallee_;
    QNetworkAccessManager* reseau_;
    bool enCours_ = false;
};

// La doublure : chaque nouvelle du moteur se déclenche à la main.
class MiseAJourDouble final : public MiseAJourLogicielle {
    Q_OBJECT
public:
    using MiseAJourLogicielle::MiseAJourLogicielle;
    bool peutVerifier() const override { return peut_; }
    bool telechargementAutomatique() const override { return automatique; }
    void verifier() override { ++verifications; }

    void definirPeutVerifier(bool peut);
    void annoncerPrete(const QString& version);
    void terminerCycle();
    void annoncerRelance();
    std::optional<QString> fluxDemande();

    bool automatique = true;
    int verifications = 0;
    int installations = 0;

private:
    bool peut_ = false;
};

}  // namespace Plateforme
