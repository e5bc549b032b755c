#pragma once
// Le bloc des propriétés typées d'une note, sans écran : chaque changement est
// une intention envoyée au service, qui rend la note entière ; le bloc la
// passe à l'hôte et ne change jamais sa copie lui-même. Il garde la rangée en
// édition, la rangée d'attente d'un ajout, la feuille et la confirmation
// montrées. Aussi : les pictogrammes des genres et le menu du libellé d'une
// rangée.

#include "Core/API/Familles/Notes.h"
#include "Core/Apparence/ElementMenu.h"
#include "Core/Modeles/Notes/NoteDetail.h"
#include "Core/Modeles/Notes/VueProprietesDeNote.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class API;
class LotsDeFichiers;

namespace Proprietes {

// Le pictogramme d'un genre de propriété (le genre comparé tel quel).
Picto picto(const QString& type, bool multiple);

// Les gestes du libellé d'une rangée : ceux que le service permet, et leurs actions.
struct GestesDuLibelle {
    QStringList gestes;  // parmi "renommer", "changerType", "retirer", "supprimer"
    std::function<void()> renommer;
    std::function<void()> changerType;
    std::function<void()> retirer;
    std::function<void()> supprimer;
};
// Le menu du libellé, dans l'ordre : « Renommer », « Modifier le type », « Retirer de cette note »,
// puis « Supprimer la propriété » après un séparateur ; chacun seulement quand le service le permet.
ElementsMenu elementsDuLibelle(const GestesDuLibelle& gestes);

}  // namespace Proprietes

// Ce que montre la rangée d'attente d'un ajout.
struct LigneEnAttente {
    QString cle;
    QString libelle;
    QString type;
    bool multiple = false;
    bool operator==(const LigneEnAttente&) const = default;
};

// Une confirmation avant d'envoyer une intention.
struct ConfirmationPropriete {
    QString titre;
    QString message;
    QString action;
    API::IntentionPropriete intention;
    bool destructif = false;
};

// La feuille d'une propriété : la renommer, changer son genre, ou en créer une.
struct ModeFeuillePropriete {
    enum class Genre { renommer, type, creer };
    Genre genre = Genre::creer;
    std::optional<ProprieteDeNote> propriete;  // renommer, type
    static ModeFeuillePropriete renommer(ProprieteDeNote p) { return {Genre::renommer, std::move(p)}; }
    static ModeFeuillePropriete type(ProprieteDeNote p) { return {Genre::type, std::move(p)}; }
    static ModeFeuillePropriete creer() { return {Genre::creer, std::nullopt}; }
};

class ProprietesDeNoteModele final : public QObject {
    Q_OBJECT
public:
    explicit ProprietesDeNoteModele(API* api, QObject* parent = nullptr);

    // Ce que l'hôte montre ; une autre note ferme l'éditeur ouvert.
    void definir(const QString& noteId, std::optional<VueProprietesDeNote> vue, bool peutEcrire);
    const QString& noteId() const { return noteId_; }
    const std::optional<VueProprietesDeNote>& vue() const { return vue_; }
    bool peutEcrire() const { return peutEcrire_; }
    // Adopte la note rendue par le service (l'hôte reconstruit le bloc).
    std::function<void(const NoteDetail&)> poser;

    // ---- L'état ----
    const std::optional<QString>& enEdition() const { return enEdition_; }
    void commencer(const QString& cle);
    void finir(const QString& cle);
    const std::optional<ModeFeuillePropriete>& feuille() const { return feuille_; }
    void ouvrirFeuille(ModeFeuillePropriete mode);
    void fermerFeuille();
    const std::optional<ConfirmationPropriete>& aConfirmer() const { return aConfirmer_; }
    void fermerConfirmation();
    // Envoie l'intention confirmée ; la confirmation part d'abord.
    QCoro::Task<> confirmer();
    void definirAjoutOuvert(bool ouvert);
    bool ajoutOuvert() const { return ajoutOuvert_; }

    // ---- Les valeurs calculées ----
    // Les propriétés disponibles qui ne sont pas déjà sur la note.
    QList<ProprieteDisponible> disponibles() const;
    // La rangée d'attente, jusqu'à ce que la vraie rangée arrive.
    std::optional<LigneEnAttente> attente() const;
    // Un éditeur de valeur ouvert (hors case et fichiers), ou le menu d'ajout.
    bool menuOuvert() const;
    // Une rangée écrit : on peut écrire la note et la propriété est modifiable.
    bool ecrire(const ProprieteDeNote& p) const { return peutEcrire_ && p.modifiable; }
    // Les fichiers choisis pour les propriétés « fichier », qui survivent aux rangées refaites.
    LotsDeFichiers* lotsDeFichiers() const { return lots_; }

    // ---- Les opérations ----
    // Envoie une intention ; la note rendue va à `poser` (seulement si le bloc montre encore la même note).
    QCoro::Task<std::optional<NoteDetail>> envoyer(API::IntentionPropriete intention);
    // Montre une propriété disponible ; sa rangée s'ouvre en édition (sauf un fichier).
    QCoro::Task<> afficher(ProprieteDisponible disponible);
    // Valide la feuille ; vrai quand une note est revenue.
    QCoro::Task<bool> valider(ModeFeuillePropriete mode, QString nom, QString genre);
    // Les gestes du libellé d'une rangée ; aucun sans écriture, ou quand le service n'en permet pas.
    std::optional<Proprietes::GestesDuLibelle> gestesDuLibelle(const ProprieteDeNote& p);

signals:
    void change();
    void menuOuvertChange(bool ouvert);

private:
    void signaler();
    QPointer<API> api_;
    QString noteId_;
    std::optional<VueProprietesDeNote> vue_;
    bool peutEcrire_ = false;
    std::optional<QString> enEdition_;
    std::optional<ModeFeuillePropriete> feuille_;
    std::optional<ConfirmationPropriete> aConfirmer_;
    bool ajoutOuvert_ = false;
    std::optional<LigneEnAttente> enAttente_;
    bool menuOuvertDit_ = false;
    LotsDeFichiers* lots_;
};
