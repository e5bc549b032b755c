#pragma once
// Ce que la feuille « Ajouter au projet » tient : une réponse de l'assistant
// gardée dans le projet de la conversation, en document (retrouvé par la
// recherche) ou en fait de la mémoire d'équipe (court, rappelé à chaque
// conversation du projet). Les textes sont envoyés tels que saisis.

#include "Core/Modeles/Models/Projet.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <qcorotask.h>

class Session;

class PromotionDeReponse final : public QObject {
    Q_OBJECT
public:
    enum class Destination { documents, memoire };

    PromotionDeReponse(Session& session, Projet projet, QString texte, QObject* parent = nullptr);

    const Projet& projet() const { return projet_; }
    Destination destination() const { return destination_; }
    const QString& titre() const { return titre_; }
    const QString& resume() const { return resume_; }
    const QString& contenu() const { return contenu_; }
    bool envoi() const { return envoi_; }

    void definirDestination(Destination d);
    void definirTitre(QString titre);
    void definirResume(QString resume);
    void definirContenu(QString contenu);
    // À l'ouverture : un contenu vide reçoit le texte de la réponse, un texte saisi reste.
    void montrer();

    static QString audience(qint64 membres);
    QString titreDeLaFeuille() const;
    QString sousTitre() const;
    QString titreDeLAction() const;
    // Un titre et un texte non vides (des blancs comptent), rien en cours.
    bool actionActive() const;

    // Lance l'enregistrement ; rien quand l'action n'est pas active.
    void enregistrer();

signals:
    void change();
    // L'enregistrement a réussi : la feuille se ferme.
    void fermer();

private:
    QCoro::Task<> envoyer();
    void definirEnvoi(bool envoi);

    QPointer<Session> session_;
    Projet projet_;
    QString texte_;
    Destination destination_ = Destination::documents;
    QString titre_;
    QString resume_;
    QString contenu_;
    bool envoi_ = false;
};
