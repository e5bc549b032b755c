#pragma once
// Une rangée des propriétés d'une note, sans écran : la vue de sa valeur
// selon le genre, l'état de la case, les personnes et étiquettes montrées,
// le texte court ou long, l'infobulle d'une valeur, le filtre des notes par
// une valeur et l'intention qui retire une valeur.

#include "Core/API/Familles/Notes.h"
#include "Core/Modeles/Notes/VueNotes.h"
#include "Core/Modeles/Notes/VueProprietesDeNote.h"

#include <optional>

namespace LignePropriete {

inline const QString notificationFiltre = QStringLiteral("quorel.filtrerNotes");
// Au-delà, des étiquettes se replient derrière un bouton ; des personnes derrière un compteur.
constexpr int etiquettesMontrees = 8;
constexpr int personnesMontrees = 2;
// Un texte plus long (en caractères perçus) ou sur plusieurs lignes est un texte long.
constexpr int longueurDuTexteCourt = 180;
// Un texte long plus long que ceci (ou sur plusieurs lignes) offre « Afficher ».
constexpr int longueurSansRepli = 90;

enum class Vue { caseACocher, fichiers, saisieDeChoix, saisieDate, editeurDeValeur, personnes, etiquettes, unique };

// La vue de la valeur, la première qui convient.
Vue vue(const ProprieteDeNote& p, bool ecrire, bool edition);
// La rangée dit au cadre qu'elle est en édition (jamais pour une case ni des fichiers).
bool enEdition(const ProprieteDeNote& p, bool ecrire, bool edition);
// La case est cochée quand la première valeur est exactement "true".
bool cochee(const ProprieteDeNote& p);
// Le nombre d'éléments montrés sur `total`, selon le plafond.
int montrees(int total, int plafond);
// "+N" des personnes cachées.
QString compteurDePersonnes(int cachees);
// « + 1 autre », « + 2 autres ».
QString boutonDesAutres(int cachees);
// Nombre de caractères perçus (grappes de graphèmes).
int caracteresPercus(const QString& texte);
// La valeur unique s'écrit en texte long : la clé "description", plus de 180 caractères perçus ou une fin de ligne.
bool texteLong(const ProprieteDeNote& p, const ValeurPropriete& v);
// Le texte long offre « Afficher » / « Masquer ».
bool avecRepli(const QString& texte);
// L'adresse de courriel si elle n'est pas le texte, puis la note, jointes par " · " ; rien si vide.
std::optional<QString> infobulle(const ValeurPropriete& v);
// Le filtre des notes par cette valeur : la personne pour un genre "personne", sinon la propriété et la valeur.
FiltreDeNotes filtre(const ProprieteDeNote& p, const ValeurPropriete& v);
// Poste le filtre ("objet" : le `FiltreDeNotes`).
void filtrer(const ProprieteDeNote& p, const ValeurPropriete& v);
// Retirer une valeur : "retirer" pour plusieurs valeurs, "poser" sans valeur sinon.
API::IntentionPropriete retrait(const ProprieteDeNote& p, const ValeurPropriete& v);

}  // namespace LignePropriete
