#pragma once
// Le passage entre le titre et le corps d'une note et sa source Markdown, et
// les petits textes d'affichage des écrans de note.

#include "Core/Modeles/Notes/NoteDetail.h"

#include <QtCore/QString>

#include <optional>

QString sourceDeNote(const QString& titre, const QString& corps);
QString corpsDeNote(const QString& source, const QString& titre);
QString retitrerSource(const QString& source, const QString& titre, const QString& ancien);
bool estSansTitre(const QString& titre);
QString detailEtatNote(EtatNote etat, const std::optional<QString>& quand);
QString dateLongueNote(const std::optional<QString>& texte);
QString etiquetteDossier(const std::optional<QString>& chemin);
// Une icône de note : un seul émoji, sinon rien.
std::optional<QString> iconeNoteValidee(const std::optional<QString>& texte);
QString dureeLisible(double secondes);
