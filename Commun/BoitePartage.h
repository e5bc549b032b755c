#pragma once
// La boîte aux lettres partagée avec l'extension de partage : un dossier des
// données de l'utilisateur, lisible de lui seul. L'extension y laisse un
// partage en attente et ses pièces ; l'application y laisse les aperçus des
// premières discussions et les couleurs du thème.
//
//   partage/attente.json   un PartageEnAttente (écrit par l'extension)
//   partage/pieces/        un fichier par pièce (écrit par l'extension)
//   discussions.json       une liste d'ApercuDiscussion (écrite par l'application)
//   couleurs.json          un CouleursDesDeuxVersants (écrit par l'application)

#include "Core/Apparence/PieceJointe.h"
#include "Core/Json/Json.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

struct PiecePartagee {
    QString id;
    QString nom;
    QString type;
    QString fichier;  // nom du fichier dans "partage/pieces"
    bool operator==(const PiecePartagee&) const = default;
};
QUOREL_JSON(PiecePartagee, id, nom, type, fichier)
QUOREL_JSON_EXTERNE(PiecePartagee)

struct PartageEnAttente {
    std::optional<QString> conversationId;
    std::optional<QString> titre;
    QList<PiecePartagee> pieces;
    bool operator==(const PartageEnAttente&) const = default;
};
QUOREL_JSON(PartageEnAttente, conversationId, titre, pieces)
QUOREL_JSON_EXTERNE(PartageEnAttente)

struct ApercuDiscussion {
    QString id;
    QString titre;
    bool operator==(const ApercuDiscussion&) const = default;
};
QUOREL_JSON(ApercuDiscussion, id, titre)
QUOREL_JSON_EXTERNE(ApercuDiscussion)

struct CouleursPartage {
    QString fond;
    QString carte;
    QString encre;
    QString encreAttenuee;
    QString bordure;
    QString action;
    QString surAction;
    QString champ;
    bool operator==(const CouleursPartage&) const = default;

    static CouleursPartage clairParDefaut();
    static CouleursPartage sombreParDefaut();
};
QUOREL_JSON(CouleursPartage, fond, carte, encre, encreAttenuee, bordure, action, surAction, champ)
QUOREL_JSON_EXTERNE(CouleursPartage)

struct CouleursDesDeuxVersants {
    CouleursPartage clair = CouleursPartage::clairParDefaut();
    CouleursPartage sombre = CouleursPartage::sombreParDefaut();
    bool operator==(const CouleursDesDeuxVersants&) const = default;
};
QUOREL_JSON(CouleursDesDeuxVersants, clair, sombre)
QUOREL_JSON_EXTERNE(CouleursDesDeuxVersants)

namespace BoitePartage {

inline const QString fichierAttente = QStringLiteral("partage/attente.json");
inline const QString dossierPieces = QStringLiteral("partage/pieces");
inline const QString fichierDiscussions = QStringLiteral("discussions.json");
inline const QString fichierCouleurs = QStringLiteral("couleurs.json");

// Le dossier de la boîte ("boite-partage" dans les données de l'application,
// créé en 0700 au besoin) ; aucun quand il ne peut pas exister.
std::optional<QString> racine();
// Les tests choisissent la racine (aucune : la boîte n'est pas disponible) ;
// `remettre` rend celle des données de l'application.
void installerRacine(std::optional<QString> racine);
void remettre();

// Le partage en attente, lu entier ; aucun quand il manque ou se lit mal.
std::optional<PartageEnAttente> lireAttente();
// L'emplacement d'une pièce, toujours dans "partage/pieces" : un nom qui
// n'est pas un seul segment ("/", ".", "..") n'en donne aucun.
std::optional<QString> cheminDePiece(const QString& fichier);
// Retire le partage en attente et ses pièces ; ne signale rien.
void viderAttente();

// La reprise d'un partage par l'écran qui le prend : le partage est d'abord
// réclamé (renommé), si bien qu'un nouveau partage déposé pendant la reprise
// n'est ni lu à moitié ni effacé ; chaque pièce lisible devient une pièce
// jointe, dans l'ordre, les illisibles sont sautées ; puis la boîte est vidée
// de ce partage. Rien quand aucun partage n'attend ou qu'il se lit mal.
struct PartageRepris {
    PartageEnAttente partage;
    QList<PieceJointe> pieces;
};
std::optional<PartageRepris> reprendre();

// Ce que dépose `quorel --partager` à la place de l'extension : une copie de
// chaque fichier dans "partage/pieces" (sous un nom à nous), puis le partage
// en attente, écrit d'un coup. Rend le nombre de pièces déposées ; 0 : rien
// n'a été déposé (aucun fichier lisible, ou pas de boîte).
int deposer(const QStringList& fichiers, std::optional<QString> conversationId = std::nullopt);

// Remplacent le fichier entier, d'un coup, lisible du seul utilisateur ;
// faux quand rien n'a pu s'écrire (sans racine compris).
bool ecrireDiscussions(const QList<ApercuDiscussion>& apercus);
bool ecrireCouleurs(const CouleursDesDeuxVersants& couleurs);

}  // namespace BoitePartage
