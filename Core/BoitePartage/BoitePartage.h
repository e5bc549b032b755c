#pragma once
// La boîte aux lettres partagée avec l'extension de partage : un dossier des
// données de l'utilisateur, lisible de lui seul. L'extension y laisse un
// partage en attente et ses pièces ; l'application y laisse les aperçus des
// premières discussions et les couleurs du thème.
//
//   partage/attente.json   un PartageEnAttente (écrit par l'extension)
//   partage/suivants/      les partages déposés pendant que le premier attendait,
//                          dans l'ordre ("0000000001.json"…), de la même forme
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
inline const QString dossierSuivants = QStringLiteral("partage/suivants");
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

// Le partage en attente, lu entier ; aucun quand il manque ou se lit mal
// (autre chose qu'un fichier ordinaire, trop grand, abîmé, sans pièce).
std::optional<PartageEnAttente> lireAttente();
// Au lancement : le partage en attente ou un suivant illisible (tronqué,
// abîmé) est mis de côté, renommé, les autres gardés. Rend la ligne à dire à
// l'utilisateur (aussi écrite au journal), rien si tout se lisait.
std::optional<QString> verifier();
// L'emplacement d'une pièce, toujours dans "partage/pieces" : un nom qui
// n'est pas un seul segment ("/", ".", "..") n'en donne aucun.
std::optional<QString> cheminDePiece(const QString& fichier);
// Retire les partages en attente (le premier et ses suivants) et leurs pièces ; ne signale rien.
void viderAttente();

// Une pièce de plus de `tailleMaximale` octets ne se partage pas (exactement
// cette taille passe) : la limite du composeur qui la reçoit, la même au dépôt
// et à la reprise.
inline constexpr qint64 tailleMaximale = PieceJointe::tailleMaximale;
// Ce qu'une reprise tient en mémoire, toutes pièces comprises (60 Mio) ; un
// dépôt n'en accepte pas davantage.
inline constexpr qint64 repriseMaximale = 4 * tailleMaximale;
// Un partage en attente ou suivant (sa description, pas ses pièces) de plus
// d'un Mio est illisible : sa taille se lit avant lui.
inline constexpr qint64 tailleMaximaleDUnPartage = 1 << 20;

// La reprise d'un partage par l'écran qui le prend, sous le verrou de la
// boîte (un dépôt qui arrive pendant ce temps attend) : le partage en attente,
// puis chacun de ses suivants vers la même discussion, dans l'ordre ; chaque
// pièce lisible d'au plus `tailleMaximale` octets devient une pièce jointe,
// lue par blocs, tant que les pièces lues ne passent pas `repriseMaximale`
// octets en tout ; les autres sont sautées (par leur nom : trop grandes dans
// `tropVolumineuses`, au-delà de ce que tient la reprise dans
// `horsDeLaReprise`). Ces partages et leurs pièces quittent la boîte, le
// suivant d'une autre discussion prend la place du premier, et, sans dépôt en
// cours, les copies qu'aucun partage en attente ne nomme s'en vont. Rien quand
// aucun partage n'attend ou qu'il se lit mal.
struct PartageRepris {
    PartageEnAttente partage;  // celui en attente, ses pièces suivies de celles des suivants pris
    QList<PieceJointe> pieces;
    QStringList tropVolumineuses;
    QStringList horsDeLaReprise;
};
std::optional<PartageRepris> reprendre();
// Le message des pièces que la reprise n'a pas prises faute de place, qui les nomme.
QString texteHorsDeLaReprise(const QStringList& noms);

// Un dépôt en cours : tant qu'il vit, la reprise ne retire aucune copie
// qu'aucun partage ne nomme encore (celles qu'il est en train de faire). Le
// système le rend quand le processus meurt.
class DepotEnCours {
public:
    DepotEnCours();
    ~DepotEnCours();
    DepotEnCours(const DepotEnCours&) = delete;
    DepotEnCours& operator=(const DepotEnCours&) = delete;
    bool tenu() const { return descripteur_ >= 0; }

private:
    int descripteur_ = -1;
};

// Ce que dépose `quorel --partager` à la place de l'extension : une copie de
// chaque fichier dans "partage/pieces" (sous un nom à nous), puis le partage,
// écrit d'un coup : en attente quand rien n'attend, sinon à la suite de ceux
// qui attendent (jamais à leur place). Avant toute copie, un fichier de plus
// de `tailleMaximale` octets est refusé (nommé dans `tropGrands`), comme celui
// qui porterait au-delà de `repriseMaximale` octets ce que la reprise lira
// pour cette discussion, les partages qui l'attendent déjà compris (nommé dans
// `horsDuPartage`) ; les suivants continuent. Ce qui est déposé est donc pris
// entier. Rend le nombre de pièces déposées ; 0 : rien n'a été déposé (aucun
// fichier lisible, ou pas de boîte).
struct Refus {
    QStringList tropGrands;
    QStringList horsDuPartage;
};
int deposer(const QStringList& fichiers, std::optional<QString> conversationId = std::nullopt, Refus* refus = nullptr);

// Remplacent le fichier entier, d'un coup, lisible du seul utilisateur ;
// faux quand rien n'a pu s'écrire (sans racine compris).
bool ecrireDiscussions(const QList<ApercuDiscussion>& apercus);
bool ecrireCouleurs(const CouleursDesDeuxVersants& couleurs);

}  // namespace BoitePartage
