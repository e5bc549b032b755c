#pragma once
// Les valeurs brutes d'un élément d'accessibilité en valeurs du lecteur :
// textes et listes de classes bornés, hôte de l'adresse, enfants.

#include "LecteurCommun/Observation.h"
#include "Plateforme/Accessibilite/Accessibilite.h"

namespace Lecteur::ValeursAX {

struct Lu {
    NoeudAX noeud;  // toujours sans enfants
    std::optional<QString> hote;
    QList<Plateforme::ValeurAX> enfants;
};

const QStringList& attributsDeNoeud();
const QStringList& attributsDeDecouverte();
const QStringList& attributsDeCadre();

std::optional<Lu> noeud(const QStringList& attributs, const QList<Plateforme::ValeurAX>& valeurs);
std::optional<int> erreurEnBande(const Plateforme::ValeurAX& v);
bool jumeau(const NoeudAX& a, const NoeudAX& de);
std::optional<Texte> texte(const Plateforme::ValeurAX& v);

}  // namespace Lecteur::ValeursAX
