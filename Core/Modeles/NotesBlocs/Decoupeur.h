#pragma once
// Le découpage du Markdown d'une note en blocs typés.

#include "Core/Modeles/NotesBlocs/BlocNote.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringView>

// Les blocs du texte, dans l'ordre ; chacun reçoit une identité neuve.
QList<BlocNote> parserBlocs(QStringView markdown);
// Le même découpage ; les textes des blocs qui sont un morceau du texte en
// partagent les données au lieu d'en être une copie.
QList<BlocNote> parserBlocs(const QString& markdown);
// Même texte de note, aux fins de ligne, blancs de fin et lignes vides près.
bool memeMarkdown(QStringView a, QStringView b);
