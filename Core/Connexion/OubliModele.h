#pragma once
// La feuille du mot de passe oublié : l'adresse, le test qui ouvre l'envoi,
// et la demande d'un lien de réinitialisation. La réponse ne dit jamais si un
// compte porte l'adresse.

#include <QtCore/QObject>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <optional>

class API;

class OubliModele final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString email READ email WRITE definirEmail NOTIFY emailChange)
    Q_PROPERTY(bool envoi READ envoi NOTIFY envoiChange)
    Q_PROPERTY(bool envoye READ envoye NOTIFY envoyeChange)
    Q_PROPERTY(bool adresseValide READ adresseValide NOTIFY emailChange)
public:
    static const QString chemin;       // "/api/auth/request-password-reset"
    static const QString redirection;  // "/reset-password"

    // `email` : l'adresse de l'écran de connexion, telle que tapée. Les
    // requêtes appartiennent au modèle : elles s'arrêtent avec lui.
    OubliModele(API& api, QString email, QObject* parent = nullptr);

    const QString& email() const { return email_; }
    void definirEmail(const QString& email);
    bool envoi() const { return envoi_; }
    bool envoye() const { return envoye_; }
    const std::optional<QString>& erreur() const { return erreur_; }
    bool adresseValide() const { return adresseValide(email_); }
    // « Envoyer le lien » peut être pressé.
    bool actionActive() const { return adresseValide() && !envoi_; }
    // Le champ prend le focus à l'ouverture quand l'adresse est vide.
    bool focusInitial() const { return focusInitial_; }

    // Le test de l'adresse, sur le texte rogné.
    static bool adresseValide(const QString& texte);
    // Sans les espaces ni les tabulations des deux bouts (les fins de ligne restent).
    static QString rogner(const QString& texte);

    // Envoie la demande ; sans effet pendant un envoi.
    QCoro::Task<> envoyer();
    // Entrée dans le champ : n'envoie qu'une adresse valide.
    QCoro::Task<> valider();

signals:
    void emailChange();
    void envoiChange();
    void envoyeChange();
    void erreurChangee();

private:
    void definirEnvoi(bool v);
    void definirErreur(std::optional<QString> e);

    API& api_;
    QString email_;
    bool envoi_ = false;
    bool envoye_ = false;
    std::optional<QString> erreur_;
    bool focusInitial_ = false;
};
