#pragma once
// Ce que l'utilisateur a tapé dans une note et que le service n'a pas encore
// confirmé, gardé sur le disque dès la frappe : un fichier par note (0600,
// écrit par renommage) dans "<état>/Quorel/brouillons" (0700, à nous). Effacé
// quand le service a pris ce texte ; au lancement suivant, enregistré dans sa
// note, ou proposé à l'utilisateur quand la note a changé ailleurs entre-temps.

#include "Core/Json/Json.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

class API;
class QObject;
namespace Plateforme {
class PressePapiers;
}

struct BrouillonDeNote {
    QString note;
    QString titre;
    // Le corps tapé, celui que le service tenait alors, et les corps envoyés
    // (normalisés) dont aucune réponse n'a dit l'issue : le service a pu les prendre.
    QString corps;
    QString servi;
    QStringList envoyes;
    std::optional<QString> version;
    // Le jeton du bail de l'éditeur (gardé d'un lancement à l'autre pour son rôle) :
    // le bail qu'un programme arrêté tient encore est le sien.
    QString bail;
    QString quand;
    bool operator==(const BrouillonDeNote&) const = default;
};
QUOREL_JSON(BrouillonDeNote, note, titre, corps, servi, envoyes, version, bail, quand)

namespace BrouillonsDeNote {

// Le dossier des brouillons ; aucun dans les tests qui n'en ont posé aucun.
std::optional<QString> dossier();
// Les tests posent le leur (aucun : rien n'est gardé) ; `remettre` rend celui du programme.
void installer(std::optional<QString> dossier);
void remettre();

// Le fichier d'une note : son nom vient de l'empreinte de l'identifiant, jamais de l'identifiant.
std::optional<QString> fichier(const QString& note);
// Écrit le brouillon d'un coup ; faux quand il n'a pas pu l'être.
bool garder(const BrouillonDeNote& brouillon);
std::optional<BrouillonDeNote> lire(const QString& note);
// Efface le brouillon de la note, s'il tient encore ce corps (normalisé) ; sans corps, quoi qu'il tienne.
void oublier(const QString& note, const std::optional<QString>& corps = std::nullopt);
// Les brouillons lisibles du dossier ; un fichier illisible est mis de côté
// (jamais à la place d'un autre), compté dans `misDeCote`.
std::vector<BrouillonDeNote> tous(int* misDeCote = nullptr);
// Ce que la reprise dit des brouillons illisibles mis de côté à ce lancement.
QString messageDesIllisibles(int nombre);

// Les autres textes tapés et pas encore enregistrés (les consignes
// personnelles…), gardés de même dans ce dossier sous un nom tiré de leur clé,
// que la reprise des notes ne lit pas. Leur contenu est à l'appelant.
bool garderTexte(const QString& cle, const QByteArray& octets);
std::optional<QByteArray> lireTexte(const QString& cle);
void oublierTexte(const QString& cle);

// Au lancement : chaque brouillon retrouvé est enregistré dans sa note quand
// elle n'a pas changé depuis ; sinon il est proposé, rien n'est remplacé, et il
// reste gardé jusqu'à ce que l'utilisateur le prenne. Un service qui ne répond
// pas le laisse pour plus tard.
QCoro::Task<> reprendre(API* api, QObject* proprietaire, Plateforme::PressePapiers* pressePapiers = nullptr);

// Le texte qu'un éditeur parti n'a pas pu écrire : réessayé à côté (de 1 s à
// 30 s) jusqu'à ce que le service le prenne ; si la note a changé ailleurs, il
// est proposé. Un éditeur rouvert sur la note où l'on tape le reprend.
void relancer(API* api, const QString& note);
bool relanceEnCours(const QString& note);
// Un texte au moins attend sa relance : la sortie lui laisse son dernier essai.
bool relancesEnAttente();
// À la sortie : chaque texte en attente part tout de suite, attendu au plus `limiteMs`.
QCoro::Task<> relancerAvantDeQuitter(qint64 limiteMs);
QString messageDeRelancePrise(const QString& titre);

// Le message et l'action de la proposition d'un brouillon que la note a dépassé.
QString messageDeProposition(const QString& titre);
inline const QString actionDeProposition = QStringLiteral("Copier le texte");
inline const QString messageCopie = QStringLiteral("Le texte retrouvé a été copié dans le presse-papiers.");

}  // namespace BrouillonsDeNote
