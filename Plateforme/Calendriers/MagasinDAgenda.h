#pragma once
// Les calendriers de l'appareil : un seul magasin pour le processus, lu sur
// une fenêtre de temps, tous calendriers confondus, occurrences dépliées.

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QUrl>

#include <qcoro/qcorotask.h>

#include <optional>

namespace Plateforme {

enum class ReponseDInvite { enAttente, acceptee, refusee, provisoire, autre };

struct ParticipantDAgenda {
    std::optional<QString> nom;
    std::optional<QUrl> url;  // "mailto:…" pour une personne
    bool estMoi = false;
    ReponseDInvite reponse = ReponseDInvite::autre;
    bool operator==(const ParticipantDAgenda&) const = default;
};

struct EvenementDAgenda {
    bool toutLaJournee = false;
    std::optional<QDateTime> debut;
    std::optional<QDateTime> fin;
    std::optional<QString> titre;
    std::optional<QList<ParticipantDAgenda>> participants;
    std::optional<ParticipantDAgenda> organisateur;
    std::optional<QString> lieu;
    std::optional<QString> notes;
    std::optional<QUrl> url;
    std::optional<QString> identifiant;
    bool operator==(const EvenementDAgenda&) const = default;
};

class MagasinDAgenda {
public:
    virtual ~MagasinDAgenda() = default;

    // L'accès complet aux événements : le magasin des calendriers répond.
    virtual bool accesComplet() = 0;
    // Demande l'accès et rend sa réponse (faux sur une erreur).
    virtual QCoro::Task<bool> demanderAcces() = 0;
    // Les occurrences de tous les calendriers d'événements qui touchent
    // [debut, fin], dans l'ordre du magasin. Peut tourner hors du fil principal.
    virtual QList<EvenementDAgenda> evenements(const QDateTime& debut, const QDateTime& fin) = 0;

    // Le magasin du processus, créé au premier usage.
    static MagasinDAgenda& courant();
    static void installer(MagasinDAgenda* magasin);  // nullptr : celui du système
};

// Les calendriers du bureau, par son service de données (registre des sources
// et fabriques de calendriers sur le bus de session).
class MagasinDAgendaDuBureau final : public MagasinDAgenda {
public:
    MagasinDAgendaDuBureau();
    ~MagasinDAgendaDuBureau() override;

    bool accesComplet() override;
    QCoro::Task<bool> demanderAcces() override;
    QList<EvenementDAgenda> evenements(const QDateTime& debut, const QDateTime& fin) override;

private:
    struct Etat;
    Etat* etat_;
};

class MagasinDAgendaEnMemoire final : public MagasinDAgenda {
public:
    bool accesComplet() override { return acces; }
    QCoro::Task<bool> demanderAcces() override;
    QList<EvenementDAgenda> evenements(const QDateTime& debut, const QDateTime& fin) override;

    bool acces = true;
    bool accorderALaDemande = true;
    int demandes = 0;
    QList<EvenementDAgenda> liste;  // rendus tels quels quand ils touchent la fenêtre
    QList<std::pair<QDateTime, QDateTime>> fenetresLues;
};

}  // namespace Plateforme
