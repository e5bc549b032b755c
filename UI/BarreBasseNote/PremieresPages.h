#pragma once
// Les premières pages des transcriptions servies, par clé de lecture, pour
// tout le programme : rouvrir le panneau d'une transcription inchangée ne
// demande rien au service. Vidées avec le contexte de la session. Sur le fil
// principal seulement.

#include "Core/Modeles/Notes/NoteDetail.h"
#include "Core/Modeles/Transcription/TranscriptionServie.h"

#include <QtCore/QHash>
#include <QtCore/QString>

#include <optional>

namespace BarreBasseNote {

// La clé de lecture d'une note : id, longueur de l'annexe de transcription,
// locuteurs de la réunion et nombre de séances, joints par "|".
QString cleDeLecture(const NoteDetail& note);

class PremieresPagesDeTranscription final {
public:
    static std::optional<TranscriptionServie> lire(const QString& cle);
    // Une clé n'est écrite qu'avec la première page lue pour elle.
    static void poser(const QString& cle, const TranscriptionServie& page);
    static void vider();
    static qsizetype taille();

private:
    static QHash<QString, TranscriptionServie>& pages();
};

}  // namespace BarreBasseNote
