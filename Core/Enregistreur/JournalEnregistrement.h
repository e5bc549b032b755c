#pragma once
// Le journal d'un enregistrement, pour survivre à un plantage : un petit
// fichier JSON par enregistrement ("enregistrement-" + séance + ".json") dans
// le dossier d'état du programme (`DossiersEnregistrement`, le même que lit
// le lancement suivant), jusqu'à son dépôt. Journaux et son vont dans des
// dossiers privés (0700, à nous), les mêmes à chaque lancement.
// Un chemin ou une séance lus d'un journal ne servent que s'ils nomment un
// fichier à nous.

#include "Core/Enregistreur/Tour.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <vector>

class Session;

namespace Enregistrement::JournalEnregistrement {

// Le dossier des journaux ; aucun quand un test n'en pose aucun.
std::optional<QString> dossier();
// Le dossier du son des réunions, créé 0700 au besoin ; aucun s'il ne peut
// être créé ou n'est pas à l'utilisateur seul.
std::optional<QString> dossierAudio();
// Les tests travaillent dans leurs dossiers (le son dans "reunions" à
// l'intérieur) ; vide : les dossiers du programme.
void utiliserDossier(const QString& chemin);

// Le fichier du journal d'une séance (un UUID), ou "enregistrement-en-cours.json"
// sans séance ; aucun pour une séance qui n'est pas un UUID.
std::optional<QString> url(const std::optional<QString>& seance);
// Écrit l'entrée, atomiquement, lisible de l'utilisateur seul ; aucune erreur.
void ecrire(const EntreeJournal& entree);
// Les journaux présents, du plus ancien au plus récent ; la séance de chacun
// est celle que porte son nom.
std::vector<EntreeJournal> orphelins();
// Efface le journal d'une séance ; rien pour une séance qui n'est pas un UUID.
void effacer(const std::optional<QString>& seance);

// Le son d'une entrée : son chemin seulement s'il nomme, dans l'un de nos deux
// dossiers, un fichier "quorel-reunion-" + UUID + ".flac".
std::optional<QString> audioANous(const EntreeJournal& entree);
// Le son à déposer : à nous, présent et tenant au moins une trame.
std::optional<QString> audioADeposer(const EntreeJournal& entree);
// Un orphelin sans tour ni son à déposer : le lancement l'efface aussitôt.
bool estVide(const EntreeJournal& entree);
// Range le son d'un dépôt manqué à côté des journaux (0600) : son nouveau
// chemin, le même s'il y est déjà ; aucun si le déplacement échoue.
std::optional<QString> mettreALAbri(const QString& fichier);
// « Jeter » : le journal et son son, s'il est à nous.
void jeter(const EntreeJournal& entree);

// Dépose un orphelin dans sa note (sans note : dans une nouvelle, créée pour
// lui et notée au journal) : la transcription (sauf déjà déposée), puis le son
// (son en-tête complété s'il a été coupé) en parties de 4 Mio et sa clôture ;
// efface alors le son et le journal, annonce "quorel.noteModifiee" et suit le
// traitement. Rend la note une fois tout déposé (ou rien à déposer : le
// journal est seulement effacé) ; aucune après un échec, qui montre son texte
// et garde journal et son, ni pour un son sans note et sans trame.
QCoro::Task<std::optional<QString>> deposer(
    EntreeJournal entree, Session* session, QObject* proprietaire, std::optional<QStringList> jetons,
    std::function<void(const QString& noteId, Session* session)> suivreLaTranscription);
// Complète, hors du fil principal, l'en-tête d'un son coupé avant son envoi
// (`EcrivainAudio::completerLEntete`) ; un échec se note et laisse le son tel quel.
QCoro::Task<bool> completerLEntete(QString chemin);

}  // namespace Enregistrement::JournalEnregistrement
