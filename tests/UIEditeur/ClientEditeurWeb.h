#pragma once
// Un éditeur d'une note tel qu'un poste l'ouvre : son bail, son transport et
// une vraie page de l'éditeur dans une fenêtre, contre la doublure. Sert aux
// tests d'un même processus et au client à part qu'ils pilotent.

#include "Core/Editeur/TransportCollabServi.h"
#include "Core/NotesCollab/BailNote.h"
#include "Plateforme/VueWeb/VueWebMoteur.h"
#include "UI/Editeur/CoordinateurEditeurWeb.h"

#include <QtCore/QVariant>
#include <QtWidgets/QWidget>

class API;

struct ClientEditeurWeb {
    ClientEditeurWeb(const QString& libelle, const QString& role, API* api, const QUrl& base, const QString& note);

    // Le résultat d'un script de la page (invalide passé 10 s).
    QVariant evaluer(const QString& script);
    // Une propriété du i-ème bloc de la page ("" sans ce bloc).
    QString bloc(int i, const char* quoi);
    int blocs();
    // Remplace le texte du i-ème bloc comme une frappe.
    void taper(int i, const QString& texte);

    BailNote bail;
    TransportCollabServi transport;
    Plateforme::VueWebMoteur vue;
    CoordinateurEditeurWeb pont{&vue};
    EntreesEditeurNoteWeb entrees;
    QWidget fenetre;
};
