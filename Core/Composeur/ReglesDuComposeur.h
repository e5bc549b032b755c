#pragma once
// Ce que le composeur tire de ses entrées à chaque dessin : s'il y a de quoi
// envoyer, si l'envoi est permis, le plafond de son champ et l'étiquette de
// la pastille du modèle.

#include <QtCore/QString>

#include <optional>

namespace ReglesDuComposeur {

// Un texte non blanc, ou au moins une pièce.
bool aEnvoyer(const QString& texte, qsizetype pieces);

struct Etat {
    bool aEnvoyer = false;
    bool envoi = false;     // une question part
    bool menuPlus = false;  // le menu « + » est ouvert
    bool dicteeAuRepos = true;
};
// L'envoi est permis : de quoi envoyer, rien ne part, le menu fermé, la
// dictée au repos. Une réponse en cours n'y fait rien.
bool peutEnvoyer(const Etat& e);

// Le plafond du champ : la hauteur la plus grande de la carte moins ce qui
// est sous le champ et 10 ; aucun tant que rien n'est mesuré.
std::optional<double> plafondDuChamp(std::optional<double> hauteurMaxCarte, double hauteurSousLeChamp);

// Le nom lu de la pastille du modèle : « Modèle : » nom, puis
// « , réflexion : » niveau quand la session offre des niveaux.
QString etiquetteDuModele(const QString& nomDuModele, const std::optional<QString>& libelleDuNiveau);

// Le bouton d'envoi se montre : toujours sans réponse en cours ; pendant une
// réponse, seulement avec de quoi envoyer et rien qui parte.
bool envoiVisible(bool enCours, bool aEnvoyer, bool envoi);

}  // namespace ReglesDuComposeur
