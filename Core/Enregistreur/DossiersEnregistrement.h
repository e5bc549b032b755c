#pragma once
// Les dossiers des enregistrements interrompus, nommés ici seulement : ceux
// où l'enregistreur écrit ses journaux et son son, et où le lancement suivant
// les cherche et les efface. Qt Core seul : le programme s'en sert sans
// porter l'enregistreur.

#include <QtCore/QString>

#include <optional>

namespace Enregistrement::DossiersEnregistrement {

// Un journal de plus de 64 Mio, ou qui n'est pas un fichier ordinaire, ne se
// lit pas : sa taille et sa nature se lisent avant lui.
inline constexpr qint64 tailleMaximaleDUnJournal = qint64(64) * 1024 * 1024;

// "<état>/Quorel" ($XDG_STATE_HOME s'il est absolu, sinon ~/.local/state) ;
// aucun quand les tests n'en ont posé aucun.
std::optional<QString> journaux();
// "<état>/Quorel/reunions", le son des réunions.
std::optional<QString> audio();

// Crée le dossier (et ses parents) au besoin ; vrai quand il est à nous seuls :
// pas un lien, à notre utilisateur, 0700.
bool dossierPrive(const QString& chemin);

// Les tests posent leurs dossiers (aucun : ni journal ni son) ; `remettre`
// rend ceux du programme.
void installer(std::optional<QString> journaux, std::optional<QString> audio);
void remettre();

// Le nom du son d'une réunion : "quorel-reunion-" + UUID + ".flac".
bool estUnNomDeSon(const QString& nom);
// Le son tel qu'un journal l'écrit : relatif au dossier des journaux, qui le
// tient (un dossier d'état déplacé le retrouve) ; tel quel hors de nos dossiers.
QString sonPourLeJournal(const QString& chemin);
// Le son qu'un journal nomme, s'il est à nous : un fichier bien nommé de l'un
// de nos deux dossiers. Le chemin écrit est relatif au dossier des journaux, ou
// absolu (les journaux d'avant) ; un chemin absolu hors de nos dossiers (le
// dossier d'état a changé de place depuis) désigne le son du même nom chez
// nous, s'il y est.
std::optional<QString> sonDuJournal(const QString& ecrit);

// Le son tient au moins une trame entière, lu sans décodeur : après "fLaC" et
// ses blocs de métadonnées, une trame dont l'empreinte de fin (CRC-16) tombe
// juste, suivie de la fin du fichier ou du début de la trame suivante. Un
// fichier coupé avant (tué juste après le début de l'enregistrement) ne porte
// rien qui se dépose.
bool tientUneTrame(const QString& chemin);

}  // namespace Enregistrement::DossiersEnregistrement
