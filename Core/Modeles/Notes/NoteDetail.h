#pragma once
// Une note telle que le service la sert en entier, ses baux, ses pages, l'état
// d'enregistrement de la note éditée et les notes supprimées ou quittées ici.

#include "Core/Json/Json.h"
#include "Core/Modeles/Notes/EntreeSommaire.h"
#include "Core/Modeles/Notes/MiseEnPageNote.h"
#include "Core/Modeles/Notes/PersonneDeNote.h"
#include "Core/Modeles/Notes/SyntheseNote.h"
#include "Core/Modeles/Notes/VueProprietesDeNote.h"
#include "Core/Modeles/NotesCollab/AccesDeNote.h"

#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

struct BailInfo {
    QString kind;
    QString holderLabel;
    std::optional<QString> expiresAt;
    bool operator==(const BailInfo&) const = default;
};
size_t qHash(const BailInfo& b, size_t graine = 0);
QUOREL_JSON(BailInfo, kind, holderLabel, expiresAt)
QUOREL_JSON_EXTERNE(BailInfo)

struct PriseDeBail {
    bool ok = false;
    std::optional<BailInfo> bail;
    std::optional<BailInfo> titulaire;
};
QUOREL_JSON(PriseDeBail, ok, bail, titulaire)
QUOREL_JSON_EXTERNE(PriseDeBail)

struct PageDeNote {
    QString id;
    QString titre;
    std::optional<QString> icone;
    bool operator==(const PageDeNote&) const = default;
};
size_t qHash(const PageDeNote& p, size_t graine = 0);
[[maybe_unused]] inline auto champsJson(const PageDeNote*) {
    return std::tuple{Json::champDefaut("id", &PageDeNote::id), Json::champDefaut("titre", &PageDeNote::titre),
                      Json::champ("icone", &PageDeNote::icone)};
}
QUOREL_JSON_EXTERNE(PageDeNote)

struct NoteDetail {
    QString id;
    QString title;
    QString text;
    std::optional<QString> version;
    std::optional<MiseEnPageNote> layout;
    std::optional<QList<NoteAnnexe>> annexes;
    std::optional<QString> folderId;
    std::optional<QString> folderPath;
    QString type;
    std::optional<QString> docDate;
    QString updatedAt;
    std::optional<SyntheseNote> synthese;
    std::optional<ActionSynthese> actionSynthese;
    std::optional<QList<BailInfo>> bails;
    std::optional<OptionsSynthese> optionsSynthese;
    std::optional<VueEvenementDeNote> evenement;
    std::optional<VueProprietesDeNote> proprietes;
    std::optional<bool> transcriptionRelancable;
    std::optional<QList<FichierJoint>> fichiers;
    std::optional<QList<PageDeNote>> pages;
    std::optional<QList<PageDeNote>> fil;
    std::optional<QString> situation;
    std::optional<QStringList> onglets;
    std::optional<bool> pointSynthese;
    std::optional<QList<PresenceDeNote>> presences;
    std::optional<QString> phrasePresences;
    std::optional<AccesDeNote> acces;
    std::optional<bool> partagee;
    std::optional<CommentairesDeNote> commentaires;
    std::optional<ProjetDeNote> projet;

    bool aUneTranscription() const;
    // Un enregistrement de cette note en cours ailleurs.
    std::optional<BailInfo> enregistrementAilleurs() const;
};
QUOREL_JSON(NoteDetail, id, title, text, version, layout, annexes, folderId, folderPath, type, docDate, updatedAt,
            synthese, actionSynthese, bails, optionsSynthese, evenement, proprietes, transcriptionRelancable, fichiers,
            pages, fil, situation, onglets, pointSynthese, presences, phrasePresences, acces, partagee, commentaires,
            projet)
QUOREL_JSON_EXTERNE_DECODAGE(NoteDetail)

enum class EtatNote { propre, modifie, enregistrement, enregistre, echec };
std::optional<EtatNote> etatNoteDepuisTexte(QStringView texte);
QString texteDEtatNote(EtatNote e);

// Les notes supprimées ou quittées depuis cette application pendant la session.
// Une note seulement retirée d'un projet existe encore et reste éditée : elle
// n'y entre pas. Sur ces notes, seul un refus 404 ou 403 se tait.
namespace NotesSupprimeesIci {
const QSet<QString>& ids();
void ajouter(const QString& id);
// Une suppression que le service a refusée : la note n'est plus tenue pour supprimée.
void retirer(const QString& id);
bool contient(const QString& id);
// L'échec d'une requête sur cette note ne se montre pas.
bool echecSilencieux(const QString& id, int statut);
// L'enregistrement du corps qui échoue ainsi compte comme fait.
bool compteCommeEnregistre(const QString& id, int statut);
// À la déconnexion : les notes d'un autre compte n'ont rien à voir.
void vider();
}  // namespace NotesSupprimeesIci
