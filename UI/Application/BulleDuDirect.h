#pragma once
// Les bulles de la transcription en direct de l'indicateur, tirées de la
// parole de l'enregistreur, et le minuteur de la pastille.

#include "Core/NoteBarre/Bulles.h"
#include "UI/Application/Enregistreur.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

using CoteDeBulle = NoteBarre::CoteDeBulle;

struct BulleDuDirect {
    QString id;
    CoteDeBulle cote = CoteDeBulle::gauche;
    QString locuteur;
    QString texte;
    bool enCours = false;
    std::optional<QString> nom;
    std::optional<QString> aide;
    bool operator==(const BulleDuDirect&) const = default;
};

enum class VoieDuTour { micro, systeme, inconnue };
// À gauche avec le micro seul ; sinon le micro à droite et le son des autres
// à gauche ; une voie inconnue se range à droite pour « Moi ».
CoteDeBulle coteDuTour(VoieDuTour voie, const QString& locuteur, const std::optional<QString>& source);

// "mm:ss" sous une heure, "h:mm:ss" ensuite ; une durée non finie ou négative vaut 0.
QString minuteur(double secondes);

// Les 40 derniers tours finis, puis les textes en cours qui ne sont pas vides.
QList<BulleDuDirect> bullesDuDirect(const ParoleEnDirect& parole, const std::optional<QString>& source);
inline constexpr int toursMontres = 40;

// Le texte de la carte sans bulle, selon que la transcription sur l'appareil existe.
QString texteSansBulle(bool transcriptionSurLAppareil);
