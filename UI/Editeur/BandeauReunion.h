#pragma once
// Le bandeau d'une note de réunion en traitement : la transcription ou la
// synthèse en cours (rouet et une ligne), ou leur échec (le message, et pour
// la transcription « Relancer la transcription » quand la note le permet).

#include "Core/Modeles/Notes/MiseEnPageNote.h"

#include <QtWidgets/QWidget>

#include <functional>

class BandeauReunion final : public QWidget {
    Q_OBJECT
public:
    struct Presentation {
        enum class Genre { rien, enCours, echec };
        Genre genre = Genre::rien;
        QString texte;
        bool relance = false;  // le bouton « Relancer la transcription »
        bool operator==(const Presentation&) const = default;
    };
    static Presentation presentation(const MiseEnPageReunion& reunion, bool relancable);

    BandeauReunion(const MiseEnPageReunion& reunion, std::function<void()> relancer, QWidget* parent = nullptr);
    const Presentation& montree() const { return presentation_; }

private:
    Presentation presentation_;
};
