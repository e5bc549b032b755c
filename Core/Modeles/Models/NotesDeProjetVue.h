#pragma once
// Le bloc des notes rangées dans un projet, tel que le sert la page du projet.

#include "Core/Json/Json.h"

#include <QtCore/QString>

#include <optional>

// Une clé manquante ou nulle prend sa valeur par défaut ; un texte vide de
// "suppression" ou d'"archivage" compte pour absent ; un mauvais type fait échouer.
struct NotesDeProjetVue {
    qint64 total = 0;
    QString libelle;
    QString dossier;
    QString phrase;
    std::optional<QString> suppression;
    std::optional<QString> archivage;
    bool operator==(const NotesDeProjetVue&) const = default;
};
size_t qHash(const NotesDeProjetVue& n, size_t graine = 0);
template <>
struct Json::Codec<NotesDeProjetVue> {
    static void decoder(const Valeur& v, NotesDeProjetVue& x);
};
