#pragma once
// L'écran « Personnalités » : la liste servie, la personnalité par défaut
// (aucune au choix), la suppression ; et la feuille qui crée ou modifie une
// personnalité. Les changements appartiennent à la session et n'écrivent que
// dans un modèle encore en vie ; la lecture vit avec l'écran.

#include "Core/API/Familles/Personnalites.h"
#include "Core/Chargement.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class Session;

class PersonnalitesModele final : public QObject {
    Q_OBJECT
public:
    explicit PersonnalitesModele(Session& session, QObject* parent = nullptr);

    const Chargement<API::ListePersonnalites>& etat() const { return etat_; }
    const std::optional<QString>& parDefaut() const { return parDefaut_; }

    QCoro::Task<> charger();
    // Rien ne change à l'écran avant l'accord du service ; puis le démarrage est relu.
    void choisirDefaut(std::optional<QString> id);
    // Sans confirmation ; la liste est relue ensuite.
    void supprimer(const QString& id);

signals:
    void etatChange();

private:
    QCoro::Task<> envoyerDefaut(std::optional<QString> id);
    QCoro::Task<> envoyerSuppression(QString id);

    QPointer<Session> session_;
    Chargement<API::ListePersonnalites> etat_ = Chargement<API::ListePersonnalites>::enCours();
    std::optional<QString> parDefaut_;
};

class EditionPersonnaliteModele final : public QObject {
    Q_OBJECT
public:
    using Apres = std::function<QCoro::Task<>()>;

    // Sans personnalité : une création.
    EditionPersonnaliteModele(Session& session, std::optional<Personality> personnalite, Apres apres,
                              QObject* parent = nullptr);

    bool creation() const { return !personnalite_; }
    QString titre() const;
    QString actionTitre() const;
    const QString& nom() const { return nom_; }
    const QString& description() const { return description_; }
    const QString& prompt() const { return prompt_; }
    bool envoi() const { return envoi_; }
    void definirNom(QString t);
    void definirDescription(QString t);
    void definirPrompt(QString t);
    // Le nom, espaces et tabulations des bouts mis à part, n'est pas vide.
    bool actionActive() const;
    // Toute réponse 2xx vaut réussite : son corps n'est pas lu.
    void enregistrer();

signals:
    void change();
    void fermer();

private:
    QCoro::Task<> envoyer();

    QPointer<Session> session_;
    std::optional<Personality> personnalite_;
    Apres apres_;
    QString nom_;
    QString description_;
    QString prompt_;
    bool envoi_ = false;
};
