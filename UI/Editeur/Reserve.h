#pragma once
// La réserve des pages de l'éditeur : des pages chargées d'avance, dans un
// profil privé partagé par génération. Chaque chargement recopie d'abord les
// cookies de la session ; à la déconnexion (`vider`), la génération monte, les
// pages libres partent et un profil neuf sert les suivantes : une page de
// l'ancienne génération qu'on rend n'y revient jamais. Sur le fil principal.

#include "Plateforme/VueWeb/FabriqueDeVues.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QUrl>

#include <memory>

class Reserve final : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 delaiDeChargementMs = 60000;
    static constexpr int libresAuPlus = 2;

    explicit Reserve(Plateforme::FabriqueDeVues* fabrique, QObject* parent = nullptr);
    ~Reserve() override;

    // La réserve du programme ; absente tant qu'aucune n'est installée.
    static Reserve* partagee();
    static void installer(Reserve* reserve);

    // Le démarrage du programme, après la première image : installe la réserve
    // du programme sur cette fabrique (la première fois ; elle vit avec
    // l'application et se vide à la déconnexion), puis prépare une page pour
    // l'éditeur sous cette base.
    static Reserve* prechaufferAuDemarrage(std::unique_ptr<Plateforme::FabriqueDeVues> fabrique, const QUrl& base);

    // Au lancement : une page pour l'éditeur sous cette base, s'il n'y en a aucune libre.
    void prechauffer(const QUrl& base);
    // Une page libre, ou une neuve pour cette adresse ; une de rechange se prépare ensuite.
    Plateforme::VueWeb* prendre(const QUrl& adresse);
    // Garde la page (génération courante, moins de deux libres) ou la détruit.
    void rendre(Plateforme::VueWeb* vue);
    // À la déconnexion.
    void vider();
    // Recharge une page avec les cookies de la session d'aujourd'hui.
    void recharger(Plateforme::VueWeb* vue, const QUrl& adresse);

    int generation() const { return generation_; }
    int libres() const { return static_cast<int>(libres_.size()); }
    // La génération d'une page faite ici.
    int generationDe(Plateforme::VueWeb* vue) const { return generations_.value(vue, -1); }

    // Les cookies du magasin du processus copiés dans la vue, pour l'adresse.
    static void recopierLaSession(Plateforme::VueWeb* vue, const QUrl& adresse);
    // Après un changement de la session : chaque page faite ici (libre ou prise) la reçoit.
    void recopierLaSessionPartout();

private:
    Plateforme::VueWeb* neuve(const QUrl& adresse);
    void oublier(Plateforme::VueWeb* vue);

    std::unique_ptr<Plateforme::FabriqueDeVues> fabriquePropre_;
    Plateforme::FabriqueDeVues* fabrique_;
    std::shared_ptr<Plateforme::ProfilWeb> profil_;
    int generation_ = 0;
    QList<Plateforme::VueWeb*> libres_;
    QHash<Plateforme::VueWeb*, int> generations_;
    bool rechargePrevue_ = false;
};
