#pragma once
// Une page HTML servie, montrée dans une vue web isolée : un profil privé à
// elle seule (rien ne survit à la vue, rien ne se partage), la page chargée
// sans adresse de base, et aucune navigation hors du chargement qu'elle a
// elle-même lancé (lien, formulaire, script, cadre : refusés). La page ne lance
// aucun script et rien ne part sur le réseau : seule son adresse "data:" se
// charge. Le même code ne recharge pas la page ; un autre la remplace.
//
// Le module des pages la construit sur le moteur web ; les tests, sur la
// doublure.

#include "Plateforme/VueWeb/VueWeb.h"

#include <QtCore/QUrl>
#include <QtWidgets/QWidget>

#include <memory>
#include <optional>

class VueHTML final : public QWidget {
    Q_OBJECT
public:
    // Ce que sait la vue de ses chargements.
    struct Barriere {
        std::optional<QString> dernierCode;
        bool attendLaPage = false;
    };

    VueHTML(std::unique_ptr<Plateforme::VueWeb> page, const QString& code, QWidget* parent = nullptr);
    ~VueHTML() override;

    // Charge le code quand il a changé.
    void charger(const QString& code);
    const Barriere& barriere() const { return barriere_; }
    Plateforme::VueWeb* page() const { return page_.get(); }
    // Le document tel que le moteur le charge : une adresse data, sans base.
    static QUrl adresseDe(const QString& code);

private:
    bool decider(const Plateforme::DemandeDeNavigation& demande);
    std::unique_ptr<Plateforme::VueWeb> page_;
    Barriere barriere_;
};
