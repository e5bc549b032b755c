#pragma once
// Le bail d'écriture d'une note pour un lieu d'édition de cet ordinateur : la
// colonne des notes, une fenêtre de note. En mode exclusif il tient un bail
// "edition" renouvelé toutes les 20 s ; en mode collaboratif il ne fait
// qu'inscrire son jeton (les pouls du transport font le reste), suivre le
// verrou d'un client ancien et pouvoir le reprendre.

#include "Core/Annulation.h"
#include "Core/Modeles/NotesCollab/AccesDeNote.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class API;
struct PriseDeBail;
template <typename T>
class Issue;

// Les jetons des baux collaboratifs qui tiennent une note, pour tout le processus.
class JetonsCollaboratifs final {
public:
    static JetonsCollaboratifs& partage();

    void ajouter(const QString& jeton);
    void retirer(const QString& jeton);
    QStringList jetons() const;

private:
    mutable std::mutex verrou_;
    QStringList jetons_;
};

class BailNote final : public QObject {
    Q_OBJECT
public:
    struct Etat {
        enum class Cas { inconnu, tenu, ailleurs };
        Cas cas = Cas::inconnu;
        QString titulaire;  // `ailleurs` seulement
        static Etat inconnu() { return {}; }
        static Etat tenu() { return {Cas::tenu, {}}; }
        static Etat ailleurs(QString titulaire) { return {Cas::ailleurs, std::move(titulaire)}; }
        bool operator==(const Etat&) const = default;
    };

    // Les réglages où chaque rôle garde son jeton : "quorel.bail." + rôle.
    static QString cleDuJeton(const QString& role) { return QStringLiteral("quorel.bail.") + role; }
    static inline const QString notificationRelache = QStringLiteral("quorel.bailRelache");
    static inline const QString suffixeAncien = QStringLiteral(" (version précédente de l'application)");

    // `libelle` absent : "Linux".
    BailNote(std::optional<QString> libelle, QString role, bool collaboratif, QObject* parent = nullptr);
    ~BailNote() override;

    const Etat& etat() const { return etat_; }
    const QString& jeton() const { return jeton_; }
    const QString& libelle() const { return libelle_; }
    bool collaboratif() const { return collaboratif_; }
    int tenues() const { return tenues_; }
    const std::optional<AccesDeNote>& acces() const { return acces_; }
    const std::optional<ProjetDeNote>& projet() const { return projet_; }
    const std::optional<QString>& noteTenue() const { return noteId_; }

    // Lancé après chaque reprise réussie de la main sur un client ancien.
    std::function<void()> surPriseDeMain;
    // Écrit ce que ce lieu a en attente, avant qu'un autre lieu de ce programme
    // prenne la note de force ; posé par l'éditeur.
    std::function<QCoro::Task<>()> avantDeCeder;

    QCoro::Task<> tenir(QString noteId, API* api);
    // Rend tout de suite ; les requêtes partent en arrière-plan.
    void lacher();
    QCoro::Task<> choisirLeMode(bool collaboratif);
    // Le bouton « Prendre la main » du bandeau du verrou. En mode exclusif, les
    // autres lieux de ce programme qui tiennent la note écrivent d'abord ce
    // qu'ils ont en attente, puis la voient aussitôt tenue par celui-ci.
    QCoro::Task<> prendreLaMain();
    // Un refus d'écriture : seul un 409 change l'état.
    void perdu(const Issue<void>& echec);
    // Cède la note à un autre lieu de cet ordinateur, dont elle prend le libellé ;
    // `noteId` et `api` pour un bail qui ne la tenait pas encore.
    void ceder(const QString& a, const std::optional<QString>& noteId = std::nullopt, API* api = nullptr);
    void poserAcces(const std::optional<AccesDeNote>& acces);
    void poserProjet(const std::optional<ProjetDeNote>& projet);
    // Mode collaboratif : le libellé du client ancien qui verrouille la note.
    void poserVerrouAncien(const std::optional<QString>& libelle);

    bool peutEcrire() const;

    // Les jetons de cet appareil (rôles enregistrés, puis baux collaboratifs),
    // sans doublon, au plus 8 ; aucun quand il n'y en a pas.
    static std::optional<QStringList> jetonsDeCetAppareil();

signals:
    void etatChange();
    void accesChange();
    void projetChange();

private:
    // Vrai quand le service a donné la note à ce lieu ; faux aussi quand
    // `proprietaire` a disparu ou que la note a été lâchée entre-temps.
    QCoro::Task<bool> renouveler(bool force, QObject* proprietaire);
    // Une demande de la note au service. Elle va à son terme même quand le lieu
    // lâche la note entre-temps : le rendu l'attend, pour que le service ne
    // redonne pas la note après lui.
    QCoro::Task<Issue<PriseDeBail>> prendre(QString id, bool force);
    struct Vol;
    struct Rendu;
    // Lance `rendre(accordee)` quand les demandes encore en route sont revenues ;
    // `accordee` : l'une d'elles a donné la note à ce lieu.
    void apresLesDemandes(std::function<void(bool)> rendre);
    void entretenir();
    QCoro::Task<> boucleDEntretien(QPointer<QObject> jeton);
    QCoro::Task<> prendreLaMainAUnClientAncien();
    void poserEtat(Etat etat, bool toujours = true);
    static QString jetonPersiste(const QString& role);
    // Les autres baux exclusifs de ce programme sur cette note.
    QList<QPointer<BailNote>> autresLieux(const QString& noteId) const;

    Etat etat_;
    QString jeton_;
    QString libelle_;
    bool collaboratif_ = true;
    QString role_;
    std::optional<QString> noteId_;
    QPointer<API> api_;
    Annulation::Remplacable renouvellement_{this};
    QList<std::shared_ptr<Vol>> enRoute_;
    // Compte les lâchers : une réponse d'avant le dernier n'est plus pour ce lieu.
    quint64 lachers_ = 0;
    bool bailAncienPris_ = false;
    int tenues_ = 0;
    std::optional<AccesDeNote> acces_;
    std::optional<ProjetDeNote> projet_;
};
