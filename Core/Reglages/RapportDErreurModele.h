#pragma once
// Le formulaire de rapport d'un plantage, sans vue : le formulaire servi, la
// ressource et la fréquence choisies, la description bornée, l'envoi et sa
// phrase. `clore` est appelé quand le rapport est parti.

#include "Core/Diagnostics/RapportDErreur.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class API;

class RapportDErreurModele final : public QObject {
    Q_OBJECT
public:
    RapportDErreurModele(API* api, PlantageRapportable plantage, std::function<void()> clore,
                         QObject* parent = nullptr);

    const PlantageRapportable& plantage() const { return plantage_; }
    QCoro::Task<> charger();
    const std::optional<VueRapportDErreur>& vue() const { return vue_; }
    const std::optional<QString>& ressource() const { return ressource_; }
    const std::optional<QString>& frequence() const { return frequence_; }
    const QString& description() const { return description_; }
    const std::optional<QString>& erreur() const { return erreur_; }
    bool envoi() const { return envoi_; }
    bool actif() const;

    // Toucher une ressource la choisit ; toucher la fréquence choisie la retire.
    void choisirRessource(const QString& id);
    void toucherFrequence(const QString& id);
    // Rend le texte retenu, borné à la longueur du formulaire.
    QString definirDescription(const QString& texte);
    // La limite de la description : celle du formulaire, 2000 tant qu'il n'est pas chargé.
    qint64 descriptionMax() const;

    QString titre() const;
    std::optional<QString> sousTitre() const;
    QString actionTitre() const;
    QString annulerTitre() const;

    QCoro::Task<> envoyer();

signals:
    void change();

private:
    QPointer<API> api_;
    PlantageRapportable plantage_;
    std::function<void()> clore_;
    std::optional<VueRapportDErreur> vue_;
    std::optional<QString> ressource_;
    std::optional<QString> frequence_;
    QString description_;
    std::optional<QString> erreur_;
    bool envoi_ = false;
};
