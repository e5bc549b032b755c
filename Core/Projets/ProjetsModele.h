#pragma once
// La grille des projets de l'espace et la feuille qui crée un projet.
//
// La grille lit la liste à chaque apparition, au rafraîchissement, au
// « Réessayer » et après une création ; chaque lecture passe par la session,
// qui publie la liste pour les autres écrans. Une réponse partie avant un
// changement d'espace ou de compte est écartée, et la dernière lecture partie
// l'emporte : une réponse plus ancienne ne remplace plus la grille.
//
// La feuille envoie le nom rogné, la description et les consignes telles que
// tapées (absentes quand elles sont vides), attend la suite de l'appelant,
// puis se ferme ; une seule création à la fois.

#include "Core/API/Familles/Projets.h"
#include "Core/Chargement.h"
#include "Core/Comptes/ComptesModele.h"
#include "Core/Modeles/Models/Projet.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class Session;

class ProjetsModele final : public QObject {
    Q_OBJECT
public:
    explicit ProjetsModele(Session& session, QObject* parent = nullptr);

    // La réponse de la liste, ses projets dans l'ordre servi.
    const Chargement<API::Projets>& etat() const { return etat_; }
    // Relit sans revenir au squelette ; un échec sous une grille montrée devient un message passager.
    QCoro::Task<> charger();

    // « Vous seul y avez accès » sous deux membres, sinon « Partagé · N personnes ».
    static QString ligneDAcces(const Projet& projet);
    // L'œil « Visible en gouvernance seulement » : seulement quand le projet se dit hors de ses membres.
    static bool horsDesMembres(const Projet& projet);
    // La description quand elle n'est pas vide (des espaces seuls en sont une).
    static std::optional<QString> descriptionMontree(const Projet& projet);

signals:
    void etatChange();

private:
    QPointer<Session> session_;
    Chargement<API::Projets> etat_ = Chargement<API::Projets>::enCours();
    Comptes::Tickets tickets_;
};

class NouveauProjetModele final : public QObject {
    Q_OBJECT
public:
    using Apres = std::function<QCoro::Task<>()>;
    static constexpr int maxConsignes = 2000;

    NouveauProjetModele(Session& session, Apres apres, QObject* parent = nullptr);

    const QString& nom() const { return nom_; }
    const QString& description() const { return description_; }
    const QString& instructions() const { return instructions_; }
    bool envoi() const { return envoi_; }
    void definirNom(QString nom);
    void definirDescription(QString description);
    void definirInstructions(QString instructions);

    // Le nom, rogné des blancs et fins de ligne aux deux bouts, n'est pas vide.
    static bool nomValide(const QString& nom);
    bool nomValide() const { return nomValide(nom_); }
    // Le bouton « Créer le projet » (et Entrée dans le nom) : un nom valide, rien en cours.
    bool actionActive() const { return nomValide() && !envoi_; }
    // Le corps envoyé : seul le nom est rogné ; un texte vide est absent.
    static API::NouveauProjet corps(const QString& nom, const QString& description, const QString& instructions);

    // Lance la création ; rien quand l'action n'est pas active.
    void creer();

signals:
    void change();
    // La création a réussi et la suite de l'appelant est finie.
    void fermer();

private:
    QCoro::Task<> envoyer();
    void definirEnvoi(bool envoi);

    QPointer<Session> session_;
    Apres apres_;
    QString nom_;
    QString description_;
    QString instructions_;
    bool envoi_ = false;
};
