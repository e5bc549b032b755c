#pragma once
// Les deux petites feuilles qui ajoutent au projet, sans widget : un document
// écrit (titre et contenu) ou un fait de mémoire (titre, résumé facultatif,
// fait). Une seule demande à la fois ; après la réussite, `apres` (la relecture
// de la page) est attendue, puis la feuille se ferme. Un refus se dit en
// message et laisse ce qui a été tapé. Les textes partent tels que tapés.

#include "Core/API/Familles/Projets.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <qcoro/qcorotask.h>

#include <functional>

class Session;

class SaisieAuProjet final : public QObject {
    Q_OBJECT
public:
    enum class Genre { document, fait };
    using Apres = std::function<QCoro::Task<>()>;
    SaisieAuProjet(Session& session, Genre genre, QString projetId, Apres apres, QObject* parent = nullptr);

    Genre genre() const { return genre_; }
    const QString& titre() const { return titre_; }
    const QString& resume() const { return resume_; }
    const QString& texte() const { return texte_; }
    bool envoi() const { return envoi_; }
    // Titre et texte non vides (des espaces comptent), rien en cours.
    bool actionActive() const;
    void definirTitre(const QString& titre);
    void definirResume(const QString& resume);
    void definirTexte(const QString& texte);
    // Les corps envoyés : le résumé vide ne part pas.
    API::NouveauDocument document() const;
    API::NouveauFait fait() const;
    // Rien quand l'action n'est pas active.
    void enregistrer();

signals:
    void change();
    void fermer();

private:
    QCoro::Task<> envoyer();
    QPointer<Session> session_;
    Genre genre_;
    QString projetId_;
    Apres apres_;
    QString titre_;
    QString resume_;
    QString texte_;
    bool envoi_ = false;
};
