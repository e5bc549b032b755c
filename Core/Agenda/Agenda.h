#pragma once
// Le lecteur d'agenda : les réunions de l'utilisateur, de l'agenda servi quand
// une lecture utilisable en est tenue, sinon des calendriers de l'appareil
// (jamais les deux dans une même réponse), sous une seule forme, `Reunion`.

#include "Core/API/Familles/AgendaDeNote.h"
#include "Core/Modeles/VuesServies/VueAgenda.h"
#include "Plateforme/Calendriers/MagasinDAgenda.h"

#include <QtCore/QDateTime>
#include <QtCore/QStringList>
#include <QtCore/QUrl>

#include <qcoro/qcorotask.h>

#include <optional>

namespace Agenda {

struct Reunion {
    QString identifiant;
    QString titre;
    QStringList invites;
    QDateTime debut;
    QDateTime fin;
    std::optional<QUrl> lienVisio;
    std::optional<API::DemandeReunion> demande;
    bool operator==(const Reunion&) const = default;
};

// Postée (sans objet) quand l'agenda servi a changé.
inline const QString change = QStringLiteral("quorel.agenda.change");

// ---- L'appareil ----

// Le motif d'un lien de visioconférence https.
extern const char* const MOTIF_VISIO;

// Un événement de l'appareil en réunion, ou rien quand il n'en est pas une.
std::optional<Reunion> depuisEventKit(const Plateforme::EvenementDAgenda& evenement);
// La réunion de l'appareil dont le début est le plus proche de `a`.
std::optional<Reunion> choisir(const QList<Plateforme::EvenementDAgenda>& parmi, const QDateTime& a);
// Les réunions des calendriers de l'appareil sur cette fenêtre, dans leur ordre.
QList<Reunion> lireLAppareil(const QDateTime& de, const QDateTime& a);
QCoro::Task<bool> autoriser();
// Le sélecteur de réunion : celles de l'appareil dont le titre contient la recherche, par début.
QCoro::Task<QList<Reunion>> reunionsDeLAppareil(QDateTime de, QDateTime a, std::optional<QString> recherche);
// Une adresse https (rognée), ou rien.
std::optional<QUrl> lienHttps(const std::optional<QString>& texte);

// Les morceaux de la conversion, exposés pour les tests.
QString lisible(const Plateforme::ParticipantDAgenda& participant);
QStringList nomsDesParticipants(const Plateforme::EvenementDAgenda& evenement);
bool aUnLienDeVisio(const Plateforme::EvenementDAgenda& evenement);
std::optional<QUrl> lienDeVisio(const Plateforme::EvenementDAgenda& evenement);
QString identifiantOccurrence(const Plateforme::EvenementDAgenda& evenement, const QDateTime& debut);
API::EvenementAppareil photographie(const Plateforme::EvenementDAgenda& evenement, const QString& id,
                                    const QString& titre, const QDateTime& debut, const QDateTime& fin);
std::optional<QString> adresse(const Plateforme::ParticipantDAgenda& participant);

// ---- L'agenda servi ----

struct Lecture {
    VueAgenda vue;
    QDateTime lu;
};

// La lecture tenue de l'agenda servi (absente au lancement ; seule `rafraichir` la remplit).
std::optional<Lecture>& servi();
// Le client du lecteur, créé au premier usage sur l'adresse du service.
API& apiAgenda();

QList<Reunion> reunionsEntre(const QDateTime& de, const QDateTime& a);
std::optional<Reunion> reunionAProposer(const QDateTime& maintenant);
QCoro::Task<std::optional<Reunion>> reunionEnCours(QDateTime maintenant);
QCoro::Task<> rafraichir(bool force);
void relireMaintenant();
void accueilLu(const std::optional<QString>& source);
std::optional<Reunion> reunion(const VueReunion& v, const std::optional<QString>& source);
// Oublie la lecture tenue et le dit (à la déconnexion).
void oublier();

}  // namespace Agenda
