#pragma once
// L'état de la feuille « Préférences de l'agenda », sans widget : les
// préférences servies, lues à chaque apparition ; chaque changement envoyé
// aussitôt, un seul à la fois, son bloc d'agenda rendu à l'accueil avec la
// page d'où l'on a réglé ; la reconnexion d'un compte d'agenda par le
// navigateur. La réponse d'un changement parti avant un changement d'espace
// est écartée ; la lecture et la reconnexion ne valent que pour le compte
// sous lequel elles sont parties.

#include "Core/Chargement.h"
#include "Core/ConnexionGoogle/AuthentificationWeb.h"
#include "Core/Modeles/VuesServies/VuePreferencesDAgenda.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class Session;

class PreferencesDAgendaModele final : public QObject {
    Q_OBJECT
public:
    using Poser = std::function<void(const AgendaDAccueil&, qint64 page)>;
    PreferencesDAgendaModele(Session& session, qint64 page, Poser poser, std::function<void()> connecter,
                             AuthentificationWeb web = AuthentificationWeb(), QObject* parent = nullptr);

    const Chargement<VuePreferencesDAgenda>& etat() const { return etat_; }
    // Le titre servi quand il n'est pas vide, sinon « Préférences de l'agenda ».
    QString titre() const;
    // La marque de la demande en cours : "reglage:<cle>", "agenda:<id>", "retablir", "reconnecter".
    const std::optional<QString>& enCours() const { return enCours_; }
    qint64 page() const { return page_; }

    QCoro::Task<> charger();
    // Un changement sous sa marque ; rien quand une demande est en cours.
    void envoyer(DemandeDeReglageDAgenda demande, QString marque);
    void basculerReglage(const QString& cle, bool actif);
    void basculerAgenda(const QString& id, bool actif);
    void retablir();
    // Le bouton de reconnexion : le compte nommé par le service, sinon `connecter`.
    void reconnecterOuConnecter(const std::optional<QString>& compte);

signals:
    void change();

private:
    QCoro::Task<> envoyerEnFond(DemandeDeReglageDAgenda demande, int generation);
    QCoro::Task<> reconnecter(QString compte);
    void definirEnCours(std::optional<QString> marque);

    QPointer<Session> session_;
    qint64 page_;
    Poser poser_;
    std::function<void()> connecter_;
    AuthentificationWeb web_;
    Chargement<VuePreferencesDAgenda> etat_ = Chargement<VuePreferencesDAgenda>::enCours();
    std::optional<QString> enCours_;
};
