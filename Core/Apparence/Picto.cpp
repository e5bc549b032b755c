/*
 * Holds the table of drawn pictograms and turns an entry into a QPainterPath. Each row ties an
 * enum value to a raw name, a French label and its SVG path strings. On first use the rows are
 * unpacked into parallel lists, which the lookups index by the enum's integer value, so everything
 * depends on row n describing the value n. Path strings are parsed the first time a pictogram's
 * path is requested and the result is kept for the life of the process. Sizing comes last, on a
 * copy, so one parsed path serves every size.
 */
#include "Picto.h"

#include "TraceSVG.h"

#include <QtCore/QHash>
#include <QtGui/QTransform>

#include <algorithm>
#include <array>
#include <mutex>

namespace {

// One row of the table. Its pointers refer to string literals, which last for the whole process,
// so a row owns no text and has nothing to free. Rows are filled by position, so a new one must
// follow this field order.
struct Donnees {
    // The integer value has to equal the row's position in donnees. souverain is row 0 and nuage
    // row 1, so int(Picto::nuage) must be 1. Inserting or moving a row without the same change in
    // the enum shifts the names, labels and drawings of the rows after it.
    Picto picto;
    // Plain ASCII key that depuisBrut() searches for. It must stay unique, since a second row with
    // the same key would never be found by name.
    const char* brut;
    // Text for display, with accents, so it is read as UTF-8. Labels are not unique: retour and
    // chevronGauche both say "Retour", fleche and chevronDroit both say "Ouvrir". A label
    // therefore cannot serve to find a pictogram.
    const char* libelle;
    // An initializer_list does not own its elements; it refers to an array created for the braces.
    // For the rows of donnees that array lives as long as the table. A Donnees built in a function
    // and copied out of it would be left with a list that points to a dead array.
    std::initializer_list<const char*> traces;
};

// Les tracés, sur la grille de 24 unités.
const Donnees donnees[] = {
    {Picto::souverain, "souverain", "Souverain", {"M3 20h18", "M4 17 3 7l5 4 4-7 4 7 5-4-1 10Z"}},
    {Picto::nuage,
     "nuage",
     "Hors de nos serveurs",
     {"M7 19h10a4.5 4.5 0 0 0 .6-8.96A6 6 0 0 0 6.2 11.1 4 4 0 0 0 7 19Z"}},
    {Picto::feuille, "feuille", "Empreinte carbone", {"M5 19c0-9 5-14 15-15 0 10-5 15-13 15Z", "m5 19 8-8"}},
    {Picto::bouclier, "bouclier", "Conformité", {"M12 3 4 6v5c0 5 3.4 8.6 8 10 4.6-1.4 8-5 8-10V6Z"}},
    {Picto::couches,
     "couches",
     "Bases de connaissance",
     {"M12 3 2 8l10 5 10-5Z", "m2 12 10 5 10-5", "m2 16 10 5 10-5"}},
    {Picto::prise, "prise", "Connecteurs", {"M9 2v5", "M15 2v5", "M6 7h12v4a6 6 0 0 1-12 0Z", "M12 17v5"}},
    {Picto::jauge, "jauge", "Réglages de l'assistant", {"M3.5 17a9 9 0 1 1 17 0", "m12 14 4-4"}},
    {Picto::reglages,
     "reglages",
     "Réglages",
     {"M4 6h9", "M17 6h3", "M15 4v4", "M4 12h3", "M11 12h9", "M9 10v4", "M4 18h11", "M19 18h1", "M17 16v4"}},
    {Picto::horloge, "horloge", "Historique", {"M3 12a9 9 0 1 0 18 0a9 9 0 1 0-18 0", "M12 7v5l3 2"}},
    {Picto::discussion,
     "discussion",
     "Discussions",
     {"M21 12a8.5 8.5 0 0 1-12.3 7.6L3 21l1.4-5.7A8.5 8.5 0 1 1 21 12Z"}},
    {Picto::cle, "cle", "Clé", {"M4 15a4 4 0 1 0 8 0a4 4 0 1 0-8 0", "m11 12 9-9", "m17 6 3 3", "m14.5 8.5 2 2"}},
    {Picto::deconnexion,
     "deconnexion",
     "Se déconnecter",
     {"M9 21H5a2 2 0 0 1-2-2V5a2 2 0 0 1 2-2h4", "m16 17 5-5-5-5", "M21 12H9"}},
    {Picto::oeilBarre,
     "oeilBarre",
     "Anonymiser",
     {"M10.6 5.1A10 10 0 0 1 12 5c6.4 0 10 7 10 7a17 17 0 0 1-2.2 3.1",
      "M6.6 6.6C3.7 8.4 2 12 2 12s3.6 7 10 7a9.7 9.7 0 0 0 5.4-1.6", "M9.9 9.9a3 3 0 0 0 4.2 4.2", "m3 3 18 18"}},
    {Picto::oeil,
     "oeil",
     "Voir",
     {"M2 12s3.6-7 10-7 10 7 10 7-3.6 7-10 7S2 12 2 12Z", "M9 12a3 3 0 1 0 6 0a3 3 0 1 0-6 0"}},
    {Picto::balance,
     "balance",
     "Consignes",
     {"M12 3v17", "M7 20h10", "M5 7h14", "m19 8 3 8a5 5 0 0 1-6 0zV7", "m5 8 3 8a5 5 0 0 1-6 0zV7"}},
    {Picto::palette,
     "palette",
     "Charte des livrables",
     {"M12 3a9 9 0 0 0 0 18c1.1 0 1.7-.9 1.4-1.9-.4-1.3.5-2.6 1.9-2.6H17a4 4 0 0 0 4-4c0-5-4-9.5-9-9.5Z",
      "M7.5 11.5h.01", "M10.5 7.5h.01", "M15.5 8.5h.01"}},
    {Picto::organisation,
     "organisation",
     "Organisation",
     {"M4 21V5a2 2 0 0 1 2-2h8a2 2 0 0 1 2 2v16", "M16 9h2a2 2 0 0 1 2 2v10", "M2 21h20", "M8 7h4", "M8 11h4",
      "M8 15h4"}},
    {Picto::coche, "coche", "Retenu", {"M20 6 9 17l-5-5"}},
    {Picto::croix, "croix", "Fermer", {"M18 6 6 18", "m6 6 12 12"}},
    {Picto::loupe, "loupe", "Rechercher", {"m21 21-4.34-4.34", "M3 11A8 8 0 1 0 19 11A8 8 0 1 0 3 11Z"}},
    {Picto::bibliotheque,
     "bibliotheque",
     "Documents",
     {"M4 4h4v16H4Z", "M10 4h4v16h-4Z", "m15.5 5.5 3.6-1 3.4 14.6-3.6 1Z"}},
    {Picto::cadenas,
     "cadenas",
     "Confidentialité",
     {"M7 11V7a5 5 0 0 1 10 0v4", "M5 13a2 2 0 0 1 2-2h10a2 2 0 0 1 2 2v6a2 2 0 0 1-2 2H7a2 2 0 0 1-2-2Z"}},
    {Picto::document,
     "document",
     "Document",
     {"M14 3H7a2 2 0 0 0-2 2v14a2 2 0 0 0 2 2h10a2 2 0 0 0 2-2V8Z", "M14 3v5h5", "M9 13h6", "M9 17h6"}},
    {Picto::fichierBas,
     "fichierBas",
     "Fichiers",
     {"M14 3H7a2 2 0 0 0-2 2v14a2 2 0 0 0 2 2h10a2 2 0 0 0 2-2V8Z", "M14 3v5h5", "M12 11v6", "m9 14 3 3 3-3"}},
    {Picto::trombone,
     "trombone",
     "Pièce jointe",
     {"m21 11-8.6 8.6a5 5 0 0 1-7.1-7.1l8.6-8.6a3.3 3.3 0 0 1 4.7 4.7l-8.6 8.6a1.7 1.7 0 0 1-2.4-2.4L16 7.5"}},
    {Picto::personne,
     "personne",
     "Personne",
     {"M8 7a4 4 0 1 0 8 0a4 4 0 1 0-8 0", "M4 21v-1a6 6 0 0 1 6-6h4a6 6 0 0 1 6 6v1"}},
    {Picto::personnes,
     "personnes",
     "Participants",
     {"M5 7a4 4 0 1 0 8 0a4 4 0 1 0-8 0", "M2 21v-1a6 6 0 0 1 6-6h2a6 6 0 0 1 6 6v1", "M16 3.1a4 4 0 0 1 0 7.8",
      "M19 14.2a6 6 0 0 1 3 5.8v1"}},
    {Picto::profil,
     "profil",
     "Mon profil",
     {"M3 12a9 9 0 1 0 18 0a9 9 0 1 0-18 0", "M9 10a3 3 0 1 0 6 0a3 3 0 1 0-6 0", "M6.2 18.6a6 6 0 0 1 11.6 0"}},
    {Picto::masque,
     "masque",
     "Personnalités",
     {"M4 4h16v7a8 8 0 0 1-16 0Z", "M8 9.5h2", "M14 9.5h2", "M9 15a4 4 0 0 0 6 0"}},
    {Picto::cerveau,
     "cerveau",
     "Mémoire",
     {"M12 5a3 3 0 0 0-5.8-1A3 3 0 0 0 4 8.5a3.5 3.5 0 0 0 .5 6.6A3.5 3.5 0 0 0 9 20a3 3 0 0 0 3-2Z",
      "M12 5a3 3 0 0 1 5.8-1A3 3 0 0 1 20 8.5a3.5 3.5 0 0 1-.5 6.6A3.5 3.5 0 0 1 15 20a3 3 0 0 1-3-2Z", "M12 5v13"}},
    {Picto::fleche, "fleche", "Ouvrir", {"M5 12h14", "m13 6 6 6-6 6"}},
    {Picto::retour, "retour", "Retour", {"M19 12H5", "m11 18-6-6 6-6"}},
    {Picto::etincelle,
     "etincelle",
     "Réflexion",
     {"M11 4c.6 4.4 2.6 6.4 7 7-4.4.6-6.4 2.6-7 7-.6-4.4-2.6-6.4-7-7 4.4-.6 6.4-2.6 7-7Z", "M19 3v4", "M17 5h4"}},
    {Picto::eclair, "eclair", "Rapide", {"M13 2 4 14h7l-1 8 9-12h-7Z"}},
    {Picto::euro, "euro", "Prix", {"M18 6.5A7 7 0 1 0 18 17.5", "M4 10h9", "M4 14h9"}},
    {Picto::graphe, "graphe", "Usage", {"M3 3v18h18", "M8 17v-5", "M13 17V8", "M18 17v-3"}},
    {Picto::chevronGauche, "chevronGauche", "Retour", {"m15 18-6-6 6-6"}},
    {Picto::chevronDroit, "chevronDroit", "Ouvrir", {"m9 18 6-6-6-6"}},
    {Picto::chevronBas, "chevronBas", "Dérouler", {"m6 9 6 6 6-6"}},
    {Picto::plus, "plus", "Ajouter", {"M5 12h14", "M12 5v14"}},
    {Picto::envoi,
     "envoi",
     "Envoyer",
     {"M14.536 21.686a.5.5 0 0 0 .937-.024l6.5-19a.496.496 0 0 0-.635-.635l-19 6.5a.5.5 0 0 0-.024.937l7.93 3.18a2 2 0 "
      "0 1 1.112 1.11z",
      "m21.854 2.147-10.94 10.939"}},
    {Picto::carre, "carre", "Arrêter", {"M6 8a2 2 0 0 1 2-2h8a2 2 0 0 1 2 2v8a2 2 0 0 1-2 2H8a2 2 0 0 1-2-2Z"}},
    {Picto::panneauGauche,
     "panneauGauche",
     "Afficher ou masquer la barre latérale",
     {"M3 6a3 3 0 0 1 3-3h12a3 3 0 0 1 3 3v12a3 3 0 0 1-3 3H6a3 3 0 0 1-3-3Z", "M9 3v18"}},
    {Picto::rotation, "rotation", "Régénérer", {"M21 12a9 9 0 1 1-2.6-6.4", "M21 3v6h-6"}},
    {Picto::televersement,
     "televersement",
     "Téléverser",
     {"M12 15V3", "m7 8 5-5 5 5", "M21 15v4a2 2 0 0 1-2 2H5a2 2 0 0 1-2-2v-4"}},
    {Picto::micro, "micro", "Dicter", {"M9 5a3 3 0 0 1 6 0v6a3 3 0 0 1-6 0Z", "M5 10v1a7 7 0 0 0 14 0v-1", "M12 18v4"}},
    {Picto::image,
     "image",
     "Ajouter une image",
     {"M3 5a2 2 0 0 1 2-2h14a2 2 0 0 1 2 2v14a2 2 0 0 1-2 2H5a2 2 0 0 1-2-2Z", "M7 9a2 2 0 1 0 4 0a2 2 0 1 0-4 0",
      "m21 15-4-4L6 21"}},
    {Picto::soleil,
     "soleil",
     "Clair",
     {"M8 12a4 4 0 1 0 8 0a4 4 0 1 0-8 0", "M12 2v2", "M12 20v2", "m4.9 4.9 1.4 1.4", "m17.7 17.7 1.4 1.4", "M2 12h2",
      "M20 12h2", "m6.3 17.7-1.4 1.4", "m19.1 4.9-1.4 1.4"}},
    {Picto::lune, "lune", "Sombre", {"M20 14.5A8.5 8.5 0 1 1 9.5 4a7 7 0 0 0 10.5 10.5Z"}},
    {Picto::corbeille,
     "corbeille",
     "Supprimer",
     {"M3 6h18", "M8 6V4a1 1 0 0 1 1-1h6a1 1 0 0 1 1 1v2", "m5 6 1 14a2 2 0 0 0 2 1h8a2 2 0 0 0 2-1l1-14", "M10 11v6",
      "M14 11v6"}},
    {Picto::crayon, "crayon", "Renommer", {"M17 3a2.8 2.8 0 0 1 4 4L7.5 20.5 2 22l1.5-5.5Z", "m15 5 4 4"}},
    {Picto::dossier,
     "dossier",
     "Projet",
     {"M3 7a2 2 0 0 1 2-2h4l2 2h8a2 2 0 0 1 2 2v9a2 2 0 0 1-2 2H5a2 2 0 0 1-2-2Z"}},
    {Picto::dossierPlus,
     "dossierPlus",
     "Nouveau dossier",
     {"M3 7a2 2 0 0 1 2-2h4l2 2h8a2 2 0 0 1 2 2v9a2 2 0 0 1-2 2H5a2 2 0 0 1-2-2Z", "M12 10v6", "M9 13h6"}},
    {Picto::fichierPlus,
     "fichierPlus",
     "Nouvelle note",
     {"M14 3H7a2 2 0 0 0-2 2v14a2 2 0 0 0 2 2h10a2 2 0 0 0 2-2V8Z", "M14 3v5h5", "M12 11v6", "M9 14h6"}},
    {Picto::carnet,
     "carnet",
     "Notes",
     {"M5 5a2 2 0 0 1 2-2h11a2 2 0 0 1 2 2v14a2 2 0 0 1-2 2H7a2 2 0 0 1-2-2Z", "M9 3v18", "M3 8h4", "M3 12h4",
      "M3 16h4"}},
    {Picto::telecharger,
     "telecharger",
     "Télécharger",
     {"M12 3v12", "m7 10 5 5 5-5", "M21 15v4a2 2 0 0 1-2 2H5a2 2 0 0 1-2-2v-4"}},
    {Picto::partager,
     "partager",
     "Partager",
     {"M12 3v12", "m8 7 4-4 4 4", "M8 11H6a2 2 0 0 0-2 2v6a2 2 0 0 0 2 2h12a2 2 0 0 0 2-2v-6a2 2 0 0 0-2-2h-2"}},
    {Picto::copier,
     "copier",
     "Copier",
     {"M8 10a2 2 0 0 1 2-2h9a2 2 0 0 1 2 2v9a2 2 0 0 1-2 2h-9a2 2 0 0 1-2-2Z",
      "M16 8V5a2 2 0 0 0-2-2H5a2 2 0 0 0-2 2v9a2 2 0 0 0 2 2h3"}},
    {Picto::lienExterne,
     "lienExterne",
     "Ouvrir à l'extérieur",
     {"M15 3h6v6", "M10 14 21 3", "M18 13v6a2 2 0 0 1-2 2H5a2 2 0 0 1-2-2V8a2 2 0 0 1 2-2h6"}},
    {Picto::info, "info", "Information", {"M3 12a9 9 0 1 0 18 0a9 9 0 1 0-18 0", "M12 16v-4", "M12 8h.01"}},
    {Picto::alerte,
     "alerte",
     "Attention",
     {"M10.3 3.9 1.8 18a2 2 0 0 0 1.7 3h17a2 2 0 0 0 1.7-3L13.7 3.9a2 2 0 0 0-3.4 0Z", "M12 9v4", "M12 17h.01"}},
    {Picto::drapeau, "drapeau", "Signaler", {"M4 22V4", "M4 4c5-3 9 3 16 0v10c-7 3-11-3-16 0"}},
    {Picto::enveloppe,
     "enveloppe",
     "Boîte mail",
     {"M2 7a2 2 0 0 1 2-2h16a2 2 0 0 1 2 2v10a2 2 0 0 1-2 2H4a2 2 0 0 1-2-2Z", "m22 7-10 6L2 7"}},
    {Picto::points,
     "points",
     "Plus",
     {"M4 12a1 1 0 1 0 2 0a1 1 0 1 0-2 0", "M11 12a1 1 0 1 0 2 0a1 1 0 1 0-2 0", "M18 12a1 1 0 1 0 2 0a1 1 0 1 0-2 0"}},
    {Picto::pointsVerticaux,
     "pointsVerticaux",
     "Actions",
     {"M11 5a1 1 0 1 0 2 0a1 1 0 1 0-2 0", "M11 12a1 1 0 1 0 2 0a1 1 0 1 0-2 0", "M11 19a1 1 0 1 0 2 0a1 1 0 1 0-2 0"}},
    {Picto::calendrier,
     "calendrier",
     "Date",
     {"M3 6a2 2 0 0 1 2-2h14a2 2 0 0 1 2 2v13a2 2 0 0 1-2 2H5a2 2 0 0 1-2-2Z", "M8 2v4", "M16 2v4", "M3 10h18"}},
    {Picto::epingle,
     "epingle",
     "Lieu",
     {"M20 10c0 6-8 12-8 12S4 16 4 10a8 8 0 0 1 16 0Z", "M9 10a3 3 0 1 0 6 0a3 3 0 1 0-6 0"}},
    {Picto::camera,
     "camera",
     "Visio",
     {"M2 8a2 2 0 0 1 2-2h10a2 2 0 0 1 2 2v8a2 2 0 0 1-2 2H4a2 2 0 0 1-2-2Z", "m16 10 6-3v10l-6-3"}},
    {Picto::arobase,
     "arobase",
     "E-mail",
     {"M8 12a4 4 0 1 0 8 0a4 4 0 1 0-8 0", "M16 8v5a3 3 0 0 0 6 0v-1a10 10 0 1 0-3.9 7.9"}},
    {Picto::diese, "diese", "Nombre", {"M4 9h16", "M4 15h16", "M10 3 8 21", "m16 3-2 18"}},
    {Picto::caseCochee,
     "caseCochee",
     "Case à cocher",
     {"M3 5a2 2 0 0 1 2-2h14a2 2 0 0 1 2 2v14a2 2 0 0 1-2 2H5a2 2 0 0 1-2-2Z", "m8 12 3 3 5-6"}},
    {Picto::etiquettes,
     "etiquettes",
     "Étiquettes",
     {"M3 4v6.6a2 2 0 0 0 .6 1.4l8.7 8.7a2.4 2.4 0 0 0 3.4 0l5-5a2.4 2.4 0 0 0 0-3.4L12 3.6A2 2 0 0 0 10.6 3H4a1 1 0 0 "
      "0-1 1Z",
      "M7.5 7.5h.01"}},
    {Picto::texte, "texte", "Texte", {"M4 7V5h16v2", "M12 5v14", "M9 19h6"}},
    {Picto::lien,
     "lien",
     "Lien",
     {"M10 13a5 5 0 0 0 7.5.5l3-3a5 5 0 0 0-7-7l-1.7 1.7", "M14 11a5 5 0 0 0-7.5-.5l-3 3a5 5 0 0 0 7 7l1.7-1.7"}},
    {Picto::listeCochee,
     "listeCochee",
     "Description",
     {"m3 6 2 2 3-3", "m3 13 2 2 3-3", "M12 6.5h9", "M12 13.5h9", "M4 19.5h17"}},
    {Picto::personneRonde,
     "personneRonde",
     "Organisateur",
     {"M3 12a9 9 0 1 0 18 0a9 9 0 1 0-18 0", "M9 10a3 3 0 1 0 6 0a3 3 0 1 0-6 0",
      "M7 18.7V18a3 3 0 0 1 3-3h4a3 3 0 0 1 3 3v.7"}},
    {Picto::calendrierPlus,
     "calendrierPlus",
     "Rattacher une réunion",
     {"M3 6a2 2 0 0 1 2-2h14a2 2 0 0 1 2 2v13a2 2 0 0 1-2 2H5a2 2 0 0 1-2-2Z", "M8 2v4", "M16 2v4", "M3 10h18",
      "M12 13v6", "M9 16h6"}},
    {Picto::calendrierSync,
     "calendrierSync",
     "Changer de réunion",
     {"M21 10V6a2 2 0 0 0-2-2H5a2 2 0 0 0-2 2v13a2 2 0 0 0 2 2h5", "M8 2v4", "M16 2v4", "M3 10h18",
      "M14.5 16a3.5 3.5 0 0 1 6.3-1.5", "M21 12v3h-3", "M21 18a3.5 3.5 0 0 1-6.3 1.5", "M14 22v-3h3"}},
    {Picto::delier,
     "delier",
     "Détacher la réunion",
     {"M9 17H7a5 5 0 0 1 0-10h2", "M15 7h2a5 5 0 0 1 0 10h-2", "M12 2v3", "M12 19v3"}},
    {Picto::chevronHaut, "chevronHaut", "Replier", {"m18 15-6-6-6 6"}},
    {Picto::entonnoir, "entonnoir", "Voir les notes avec", {"M3 4h18l-7 8.5V19l-4 2v-8.5Z"}},
    {Picto::poignee,
     "poignee",
     "Options de la propriété",
     {"M8 6a1 1 0 1 0 2 0a1 1 0 1 0-2 0", "M8 12a1 1 0 1 0 2 0a1 1 0 1 0-2 0", "M8 18a1 1 0 1 0 2 0a1 1 0 1 0-2 0",
      "M14 6a1 1 0 1 0 2 0a1 1 0 1 0-2 0", "M14 12a1 1 0 1 0 2 0a1 1 0 1 0-2 0", "M14 18a1 1 0 1 0 2 0a1 1 0 1 0-2 0"}},
    {Picto::imprimante,
     "imprimante",
     "Imprimer",
     {"M6 9V3h12v6", "M6 18H4a2 2 0 0 1-2-2v-5a2 2 0 0 1 2-2h16a2 2 0 0 1 2 2v5a2 2 0 0 1-2 2h-2", "M6 14h12v7H6Z"}},
    {Picto::sourire,
     "sourire",
     "Ajouter une icône",
     {"M3 12a9 9 0 1 0 18 0a9 9 0 1 0-18 0", "M8 14s1.5 2 4 2 4-2 4-2", "M9 9h.01", "M15 9h.01"}},
    {Picto::grille,
     "grille",
     "Toutes les recettes",
     {"M3 4a1 1 0 0 1 1-1h5a1 1 0 0 1 1 1v5a1 1 0 0 1-1 1H4a1 1 0 0 1-1-1Z",
      "M14 4a1 1 0 0 1 1-1h5a1 1 0 0 1 1 1v5a1 1 0 0 1-1 1h-5a1 1 0 0 1-1-1Z",
      "M14 15a1 1 0 0 1 1-1h5a1 1 0 0 1 1 1v5a1 1 0 0 1-1 1h-5a1 1 0 0 1-1-1Z",
      "M3 15a1 1 0 0 1 1-1h5a1 1 0 0 1 1 1v5a1 1 0 0 1-1 1H4a1 1 0 0 1-1-1Z"}},
    {Picto::pleinEcran,
     "pleinEcran",
     "Agrandir",
     {"M8 3H5a2 2 0 0 0-2 2v3", "M21 8V5a2 2 0 0 0-2-2h-3", "M3 16v3a2 2 0 0 0 2 2h3", "M16 21h3a2 2 0 0 0 2-2v-3"}},
    {Picto::nouvelleDiscussion,
     "nouvelleDiscussion",
     "Nouvelle discussion",
     {"M12 3a9 9 0 0 0-7.9 13.3L3 21l4.7-1.1A9 9 0 1 0 12 3Z", "M12 9v6", "M9 12h6"}},
    {Picto::replier, "replier", "Replier", {"M4 14h6v6", "M20 10h-6V4", "m14 10 7-7", "m3 21 7-7"}},
    {Picto::recette,
     "recette",
     "Recette",
     {"M4 19.5v-15A2.5 2.5 0 0 1 6.5 2H20v20H6.5a2.5 2.5 0 0 1 0-5H20",
      "M12 6l.9 2.1 2.1.9-2.1.9L12 12l-.9-2.1L9 9l2.1-.9Z"}},
    {Picto::pieces,
     "pieces",
     "Coût",
     {"M2 8a6 6 0 1 0 12 0a6 6 0 1 0-12 0", "M18.1 10.4a6 6 0 1 1-7.7 7.7", "M7 6h1v4"}},
    {Picto::reprendre, "reprendre", "Reprendre depuis ce message", {"M3 12a9 9 0 1 0 2.6-6.4L3 8", "M3 3v5h5"}},
    {Picto::crayonLigne, "crayonLigne", "Écriture", {"M12 20h9", "M16.5 3.5a2.1 2.1 0 0 1 3 3L7 19l-4 1 1-4Z"}},
    {Picto::sigma, "sigma", "Calcul", {"M18 7V4H6l6 8-6 8h12v-3"}},
    {Picto::robot,
     "robot",
     "Agent",
     {"M5 9a2 2 0 0 1 2-2h10a2 2 0 0 1 2 2v9a2 2 0 0 1-2 2H7a2 2 0 0 1-2-2Z", "M12 7V3", "M9 13v1", "M15 13v1",
      "M2 13h3", "M19 13h3"}},
    {Picto::point, "point", "Action", {"M9 12a3 3 0 1 0 6 0a3 3 0 1 0-6 0"}},
    {Picto::rouage,
     "rouage",
     "Système",
     {"M9 12a3 3 0 1 0 6 0a3 3 0 1 0-6 0", "M5 12a7 7 0 1 0 14 0a7 7 0 1 0-14 0", "M12 2v3", "M12 19v3", "M2 12h3",
      "M19 12h3", "m4.9 4.9 2.1 2.1", "m17 17 2.1 2.1", "m4.9 19.1 2.1-2.1", "m17 7 2.1-2.1"}},
    {Picto::reprendreFichier,
     "reprendreFichier",
     "Reprendre dans une nouvelle discussion",
     {"M14 3H7a2 2 0 0 0-2 2v14a2 2 0 0 0 2 2h10a2 2 0 0 0 2-2V8Z", "M14 3v5h5", "M9 17v-2a3 3 0 0 1 3-3h3",
      "m13 10 2 2-2 2"}},
    {Picto::clavierFerme,
     "clavierFerme",
     "Fermer le clavier",
     {"M2 5a2 2 0 0 1 2-2h16a2 2 0 0 1 2 2v8a2 2 0 0 1-2 2H4a2 2 0 0 1-2-2Z", "M6 7h.01", "M10 7h.01", "M14 7h.01",
      "M18 7h.01", "M8 11h8", "m9 18 3 3 3-3"}},
    {Picto::maison, "maison", "Accueil", {"M3 10.5 12 3l9 7.5V19a2 2 0 0 1-2 2h-4v-6H9v6H5a2 2 0 0 1-2-2Z"}},
};

// The rows turned into columns: four lists of equal length, where index i always refers to row i
// of donnees. Holding Qt strings here spares the accessors a conversion of the literals on each
// call.
struct TableDesPictos {
    QList<Picto> tous;
    QStringList bruts;
    QStringList libelles;
    QList<QStringList> traces;
};

// Builds the columns on the first call and returns the same object afterwards. C++ guarantees that
// a local static is initialised once even when several threads arrive together, and the table is
// const from then on, so readers need no lock.
const TableDesPictos& tableDesPictos() {
    static const TableDesPictos t = [] {
        // This local hides the static of the same name; it is filled here and becomes the static's
        // value on return.
        TableDesPictos t;
        // Each pass appends exactly one element to all four lists. Skipping a row for just one of
        // them would break the shared index for the rows that follow.
        for (const auto& d : donnees) {
            t.tous.push_back(d.picto);
            t.bruts.push_back(QString::fromLatin1(d.brut));
            // Latin-1 would split an accented letter: "é" is two bytes in UTF-8 and would show as
            // two characters. The keys and the path strings are pure ASCII, so Latin-1 is enough
            // for them.
            t.libelles.push_back(QString::fromUtf8(d.libelle));
            // A fresh list for each row, in the order of the strokes: croix gets two entries,
            // coche a single one.
            QStringList l;
            for (const char* s : d.traces)
                l.push_back(QString::fromLatin1(s));
            t.traces.push_back(l);
        }
        return t;
    }();
    return t;
}

}  // namespace

// The reference points into the static table, so it stays valid for the life of the process. The
// order is that of the rows.
const QList<Picto>& Pictos::tous() {
    return tableDesPictos().tous;
}
// The enum value is used directly as an index with no range check, so p must be a value that has a
// row. The string is implicitly shared, so returning it by value copies no characters.
QString Pictos::brut(Picto p) {
    return tableDesPictos().bruts[int(p)];
}
QString Pictos::libelle(Picto p) {
    return tableDesPictos().libelles[int(p)];
}
// Gives the unparsed strokes by reference into the table, under the same condition on p. Callers
// that want geometry use chemin(), which parses them once.
const QStringList& Pictos::traces(Picto p) {
    return tableDesPictos().traces[int(p)];
}

// A linear search for an exact, case-sensitive match: "nuage" is found at index 1 and gives
// Picto::nuage, while "Nuage" gives nullopt. Labels are not searched.
std::optional<Picto> Pictos::depuisBrut(const QString& brut) {
    const qsizetype i = tableDesPictos().bruts.indexOf(brut);
    if (i < 0)
        return std::nullopt;
    // The value is read from the same row instead of casting the index to Picto, so the result is
    // the one written beside the key.
    return tableDesPictos().tous[i];
}

// Les tracés se lisent une fois par pictogramme ; chaque peinture reprend le chemin lu.
QPainterPath Pictos::chemin(Picto p) {
    // A once_flag can be neither copied nor moved, so these pairs need storage that never
    // relocates its elements. That rules out a QList, which moves its contents as it grows.
    struct Lu {
        std::once_flag fait;
        QPainterPath chemin;
    };
    // The size comes from donnees itself, so adding a row also adds its slot. The paths start out
    // empty and are filled on demand; an unused pictogram costs no parsing.
    static std::array<Lu, std::size(donnees)> lus;
    Lu& lu = lus[size_t(p)];
    // Each pictogram has its own flag. Two threads asking for the same one wait for a single
    // parse, while threads asking for different ones do not hold each other up.
    std::call_once(lu.fait, [&] {
        // Each string is parsed alone and added as a separate subpath, so no line joins two
        // strokes. A leading lowercase m, as in "m5 19 8-8" of feuille, thus counts from the
        // origin and not from the end of the previous stroke.
        for (const auto& t : traces(p))
            lu.chemin.addPath(TraceSVG::chemin(t));
    });
    // Reading without a lock is sound because call_once makes the finished path visible to its
    // callers and nothing writes to it later. The return is a shared copy, which detaches if the
    // caller changes it, leaving the stored path intact.
    return lu.chemin;
}

// Fits the 24-unit drawing into a box without distorting it. The smaller side decides: for 48 ×
// 36, k is 36 / 24 = 1.5, so the grid covers 36 × 36 from the origin and 12 units stay free on the
// right. Nothing is centred, so that offset is left to the caller. A zero side brings every point
// to the origin.
QPainterPath Pictos::forme(Picto p, double largeur, double hauteur) {
    // The divisor must match the grid on which the path strings are drawn. largeur and hauteur are
    // doubles, so the division keeps its fraction: a side of 18 gives 0.75.
    const double k = std::min(largeur, hauteur) / 24;
    QTransform m;
    m.scale(k, k);
    // map() builds a new path and leaves the stored one at grid size. Only the geometry is scaled;
    // a path carries no pen, so the stroke width has to be set when painting.
    return m.map(chemin(p));
}
