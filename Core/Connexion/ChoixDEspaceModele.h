#pragma once
// Après la connexion, quand le service n'a pas d'organisation active : choisir
// l'une de ses organisations, ou bien rejoindre celle qui accepte le domaine
// de son adresse, ou créer son propre espace. On peut se déconnecter à tout
// moment, même pendant un choix.

#include "Core/Modeles/Models/Organization.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>

class Session;

// Le geste de déconnexion des écrans d'entrée ; il va à son terme même si l'écran part.
QCoro::Task<> seDeconnecter(Session& session);

class ChoixOrganisationModele final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool enCours READ enCours NOTIFY enCoursChange)
public:
    ChoixOrganisationModele(Session& session, QList<Organization> organisations, QObject* parent = nullptr);

    const QList<Organization>& organisations() const { return organisations_; }
    // Une activation court : les rangées sont inactives.
    bool enCours() const { return enCours_; }
    QString introduction() const;
    Session& session() const { return session_; }

    QCoro::Task<> choisir(Organization o);

signals:
    void enCoursChange();

private:
    Session& session_;
    QList<Organization> organisations_;
    bool enCours_ = false;
};

class ChoixEspaceInitialModele final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool enCours READ enCours NOTIFY enCoursChange)
public:
    ChoixEspaceInitialModele(Session& session, QList<Candidature> candidatures, QObject* parent = nullptr);

    const QList<Candidature>& candidatures() const { return candidatures_; }
    // Une adhésion ou une création court.
    bool enCours() const { return enCours_; }
    Session& session() const { return session_; }

    // La seconde ligne d'une candidature : "domaine · 12 personnes".
    static QString effectif(const Candidature& c);

    QCoro::Task<> rejoindre(Candidature c);
    QCoro::Task<> creerMonEspace();

signals:
    void enCoursChange();

private:
    // Lance l'opération seulement quand rien ne court.
    QCoro::Task<> agir(std::function<QCoro::Task<>()> operation);

    Session& session_;
    QList<Candidature> candidatures_;
    bool enCours_ = false;
};
