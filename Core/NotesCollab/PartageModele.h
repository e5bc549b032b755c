#pragma once
// Le partage d'une note tel que sa feuille le montre : la vue servie, ce que
// l'utilisateur compose pour une invitation (texte, propositions, invités
// choisis, rôle), et chaque écriture du partage. Après une écriture, la vue
// rendue par le service remplace la sienne ; rien n'est corrigé sur place.
// Une écriture d'un genre (ou sur une ligne) à la fois.

#include "Core/Modeles/NotesCollab/ConfirmationServie.h"
#include "Core/Modeles/NotesCollab/PartageVue.h"
#include "Core/NotesCollab/ActiviteDeNoteModele.h"

#include <QtCore/QObject>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class API;
namespace Annulation {
class Remplacable;
}

// Le genre d'une écriture en cours ; `ligne` porte l'accès qu'elle touche.
struct EcritureDePartage {
    enum class Genre { pose, reglages, lien, ligne };
    Genre genre = Genre::pose;
    QString acces;
    static EcritureDePartage pose() { return {Genre::pose, {}}; }
    static EcritureDePartage reglages() { return {Genre::reglages, {}}; }
    static EcritureDePartage lien() { return {Genre::lien, {}}; }
    static EcritureDePartage ligne(QString acces) { return {Genre::ligne, std::move(acces)}; }
    bool operator==(const EcritureDePartage&) const = default;
};

// Un geste du lien public ; `activer` sert aussi à changer son expiration.
struct GesteDeLien {
    enum class Genre { activer, regenerer, desactiver };
    Genre genre = Genre::activer;
    std::optional<QString> expiration;
    static GesteDeLien activer(std::optional<QString> expiration = std::nullopt) {
        return {Genre::activer, std::move(expiration)};
    }
    static GesteDeLien regenerer() { return {Genre::regenerer, {}}; }
    static GesteDeLien desactiver() { return {Genre::desactiver, {}}; }
    bool operator==(const GesteDeLien&) const = default;
};

class PartageModele final : public QObject {
    Q_OBJECT
public:
    // L'attente avant de chercher des propositions pour le texte tapé.
    static constexpr int attenteDeRecherche = 250;

    explicit PartageModele(QObject* parent = nullptr);
    ~PartageModele() override;

    const std::optional<PartageVue>& vue() const { return vue_; }
    const ChargementHistorique& etat() const { return etat_; }
    const QString& saisie() const { return saisie_; }
    void poserLaSaisie(const QString& texte);
    QList<CibleDePartage>& selection() { return selection_; }
    const QList<CibleDePartage>& selection() const { return selection_; }
    const std::optional<QString>& roleChoisi() const { return roleChoisi_; }
    void choisirLeRole(std::optional<QString> role);
    const QList<CandidatDePartage>& candidats() const { return candidats_; }
    const QList<EcritureDePartage>& enEcriture() const { return enEcriture_; }
    bool occupe(const EcritureDePartage& e) const { return enEcriture_.contains(e); }

    QString roleDeLaPose() const;
    QString libelleDuRoleDeLaPose() const;
    std::optional<QString> adresseProposee() const;
    bool peutPartager() const;

    QCoro::Task<> charger(QString note, API* api);
    // Relance la recherche des propositions pour le texte tapé (après l'attente).
    void chercher(API* api);
    void choisir(const CibleDePartage& cible);
    void validerLaSaisie();
    QCoro::Task<> partager(API* api, std::optional<QString> jeton);
    QCoro::Task<> changerLeRole(QString acces, QString role, API* api);
    QCoro::Task<> retirer(QString acces, API* api);
    QCoro::Task<> relancer(QString acces, API* api);
    // Un geste du lien ; rend la confirmation que le service demande, le cas échéant.
    QCoro::Task<std::optional<ConfirmationServie>> appliquer(GesteDeLien geste, bool confirme, API* api);
    // L'écriture commune : vrai quand elle a réussi et que la vue rendue est posée.
    using Appel = std::function<QCoro::Task<PartageVue>(const QString& note)>;
    QCoro::Task<bool> ecrire(EcritureDePartage genre, Appel appel);

signals:
    void change();

private:
    QCoro::Task<> rechercher(QString note, QString q, QPointer<API> api, QObject* tache);
    QCoro::Task<> relire(QString note, API* api);
    void liberer(const EcritureDePartage& e);
    std::optional<PartageVue> vue_;
    ChargementHistorique etat_;
    QString saisie_;
    QList<CibleDePartage> selection_;
    std::optional<QString> roleChoisi_;
    QList<CandidatDePartage> candidats_;
    QList<EcritureDePartage> enEcriture_;
    std::optional<QString> note_;
    Annulation::Remplacable* recherche_;
};
