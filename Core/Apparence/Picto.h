#pragma once
// Les 99 pictogrammes de l'application : chacun est un ou plusieurs tracés
// SVG sur une grille de 24 unités, prévus pour un trait de 2 unités.

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtGui/QPainterPath>

#include <optional>

// clang-format off
#define QUOREL_PICTOS_(X) \
    X(souverain) X(nuage) X(feuille) X(bouclier) X(couches) X(prise) X(jauge) X(reglages) X(horloge) \
    X(discussion) X(cle) X(deconnexion) X(oeilBarre) X(oeil) X(balance) X(palette) X(organisation) X(coche) \
    X(croix) X(loupe) X(bibliotheque) X(cadenas) X(document) X(fichierBas) X(trombone) X(personne) X(personnes) \
    X(profil) X(masque) X(cerveau) X(fleche) X(retour) X(etincelle) X(eclair) X(euro) X(graphe) X(chevronGauche) \
    X(chevronDroit) X(chevronBas) X(plus) X(envoi) X(carre) X(panneauGauche) X(rotation) X(televersement) \
    X(micro) X(image) X(soleil) X(lune) X(corbeille) X(crayon) X(dossier) X(dossierPlus) X(fichierPlus) \
    X(carnet) X(telecharger) X(partager) X(copier) X(lienExterne) X(info) X(alerte) X(drapeau) X(enveloppe) \
    X(points) X(pointsVerticaux) X(calendrier) X(epingle) X(camera) X(arobase) X(diese) X(caseCochee) \
    X(etiquettes) X(texte) X(lien) X(listeCochee) X(personneRonde) X(calendrierPlus) X(calendrierSync) X(delier) \
    X(chevronHaut) X(entonnoir) X(poignee) X(imprimante) X(sourire) X(grille) X(pleinEcran) \
    X(nouvelleDiscussion) X(replier) X(recette) X(pieces) X(reprendre) X(crayonLigne) X(sigma) X(robot) X(point) \
    X(rouage) X(reprendreFichier) X(clavierFerme) X(maison)
// clang-format on

enum class Picto {
#define QUOREL_CAS_(n) n,
    QUOREL_PICTOS_(QUOREL_CAS_)
#undef QUOREL_CAS_
};

namespace Pictos {
const QList<Picto>& tous();
QString brut(Picto p);
std::optional<Picto> depuisBrut(const QString& brut);
const QStringList& traces(Picto p);
QString libelle(Picto p);
// Tous les tracés réunis, en unités de la grille.
QPainterPath chemin(Picto p);
// Le chemin mis à l'échelle d'un carré de côté min(largeur, hauteur), depuis l'origine.
QPainterPath forme(Picto p, double largeur, double hauteur);
}  // namespace Pictos
