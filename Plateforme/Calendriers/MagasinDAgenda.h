#pragma once
// Les calendriers de l'appareil : un seul magasin pour le processus, lu sur
// une fenêtre de temps, tous calendriers confondus, occurrences dépliées.

#include <QtCore/QDateTime>
#include <QtCore/QFuture>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QUrl>

#include <qcoro/qcorotask.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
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
    // Sur le fil principal, ne bloque jamais : un magasin pas encore ouvert
    // répond faux, s'ouvre à côté, puis appelle `changement`.
    virtual bool accesComplet() = 0;
    // Demande l'accès et rend sa réponse (faux sur une erreur).
    virtual QCoro::Task<bool> demanderAcces() = 0;
    // Les occurrences de tous les calendriers d'événements qui touchent
    // [debut, fin], dans l'ordre du magasin. Peut tourner hors du fil principal.
    virtual QList<EvenementDAgenda> evenements(const QDateTime& debut, const QDateTime& fin) = 0;

    // Appelé sur le fil principal quand les calendriers deviennent lisibles.
    std::function<void()> changement;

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
    void ouvrirACote();
    struct Etat;
    Etat* etat_;
};

// Les calendriers du bureau dans un module chargé au premier usage, hors du
// fil principal : le lancement ne lie pas leur pile de bibliothèques. Sans
// module, aucun accès.
class MagasinDAgendaDuModule final : public MagasinDAgenda {
public:
    explicit MagasinDAgendaDuModule(QString chemin);
    ~MagasinDAgendaDuModule() override;  // attend le chargement commencé

    bool accesComplet() override;
    QCoro::Task<bool> demanderAcces() override;
    QList<EvenementDAgenda> evenements(const QDateTime& debut, const QDateTime& fin) override;

    // Le module du programme : à côté de lui, sinon dans son dossier installé.
    static QString cheminInstalle();

    // Sur le fil principal. Retenu, le chargement d'arrière-plan attend :
    // il prend le verrou du chargeur de bibliothèques, que le lancement du
    // programme attend à chaque bibliothèque qu'il ouvre. Libéré, il part
    // s'il a été demandé entre-temps.
    void retenir();
    void liberer();
    bool chargementCommence() const { return chargementLance_.load(); }

private:
    MagasinDAgenda* charger();
    void lancerLeChargement();

    QString chemin_;
    std::once_flag charge_;
    std::atomic<MagasinDAgenda*> module_{nullptr};
    std::atomic<bool> chargementLance_{false};
    bool retenu_ = false;
    bool demandeRetenue_ = false;
    QFuture<void> chargement_;
    std::shared_ptr<bool> vivant_ = std::make_shared<bool>(true);  // lu sur le fil principal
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
