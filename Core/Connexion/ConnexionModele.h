#pragma once
// L'écran de connexion : adresse et mot de passe, un bouton par fournisseur
// que le service offre, et l'ouverture de la feuille du mot de passe oublié.
// Chaque geste appelle une opération de la session, qui publie l'erreur et
// l'état suivant ; le modèle ne garde que ce qu'il faut contre les doubles
// départs. Une connexion par mot de passe et une connexion par fournisseur ne
// courent jamais ensemble : pendant l'une, l'autre est inactive.

#include "Core/ConnexionSociale/FournisseurDeConnexion.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QUrl>

#include <qcoro/qcorotask.h>

#include <optional>

class Session;

class ConnexionModele final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString email READ email WRITE definirEmail NOTIFY emailChange)
    Q_PROPERTY(QString motDePasse READ motDePasse WRITE definirMotDePasse NOTIFY motDePasseChange)
    Q_PROPERTY(bool enCours READ enCours NOTIFY enCoursChange)
    Q_PROPERTY(bool oubliOuvert READ oubliOuvert WRITE definirOubliOuvert NOTIFY oubliOuvertChange)
public:
    static const QString cheminCapacites;  // "/api/assistant/capacites"

    // La lecture des fournisseurs appartient au modèle ; les connexions
    // appartiennent à la session et vont à leur terme même si l'écran part.
    // L'adresse part de celle que la session laisse après une session perdue.
    explicit ConnexionModele(Session& session, QObject* parent = nullptr);

    const QString& email() const { return email_; }
    void definirEmail(const QString& v);
    const QString& motDePasse() const { return motDePasse_; }
    void definirMotDePasse(const QString& v);
    // Une connexion par mot de passe court.
    bool enCours() const { return enCours_; }
    bool oubliOuvert() const { return oubliOuvert_; }
    void definirOubliOuvert(bool v);
    const QList<FournisseurDeConnexion>& fournisseurs() const { return fournisseurs_; }
    const std::optional<FournisseurDeConnexion>& fournisseurEnCours() const { return fournisseurEnCours_; }

    // « Se connecter » peut être pressé : les deux champs remplis (tels que
    // tapés), aucune connexion en cours.
    bool peutSeConnecter() const;
    QString titreBouton() const;  // "Se connecter" ou "Connexion…"
    // Le bouton de ce fournisseur tourne.
    bool fournisseurOccupe(FournisseurDeConnexion f) const { return fournisseurEnCours_ == f; }
    // Les boutons des fournisseurs peuvent être pressés.
    bool fournisseursActifs() const { return !enCours_ && !fournisseurEnCours_; }
    QString mentionDeConsentement() const;
    // La ligne du service quand il n'est pas celui de production ; rien sinon.
    std::optional<QString> ligneServeur() const;
    static std::optional<QString> ligneServeur(const QUrl& actuel, const QUrl& production, const QString& serveur);

    Session& session() const { return session_; }

    // Lit les fournisseurs offerts ; un échec n'en laisse aucun, sans rien dire.
    QCoro::Task<> chargerFournisseurs();
    // Le bouton et Entrée dans le mot de passe (sans le test des champs vides).
    QCoro::Task<> connecter();
    QCoro::Task<> connecterAvec(FournisseurDeConnexion f);

signals:
    void emailChange();
    void motDePasseChange();
    void enCoursChange();
    void oubliOuvertChange();
    void fournisseursChanges();
    void fournisseurEnCoursChange();

private:
    void definirEnCours(bool v);
    void definirFournisseurEnCours(std::optional<FournisseurDeConnexion> f);

    Session& session_;
    QString email_;
    QString motDePasse_;
    bool enCours_ = false;
    bool oubliOuvert_ = false;
    QList<FournisseurDeConnexion> fournisseurs_;
    std::optional<FournisseurDeConnexion> fournisseurEnCours_;
};
