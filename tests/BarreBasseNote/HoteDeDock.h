#pragma once
// Le banc qui tient la place de la page de note : il calcule l'état du dock
// depuis la note et l'enregistreur, pose la pastille de gauche que la forme
// choisit, et déplie ou replie le panneau de la transcription.

#include "Core/NoteBarre/EtatDuDock.h"
#include "UI/BarreBasseNote/ModeleEnregistreur.h"

#include <QtWidgets/QWidget>

class QVBoxLayout;

namespace BarreBasseNote {
class PanneauTranscriptionDeBarre;
}

class HoteDeDock final : public QWidget {
    Q_OBJECT
public:
    HoteDeDock(BarreBasseNote::ModeleEnregistreur& modele, NoteBarre::EntreeDuDock note, QString noteId);
    static NoteBarre::EnregistrementIci ici(const BarreBasseNote::ValeursEnregistreur& v, const QString& noteId);
    NoteBarre::EtatDuDock etat() const;
    QWidget* gauche() const { return gauche_; }
    BarreBasseNote::PanneauTranscriptionDeBarre* panneau() const { return panneau_; }
    int demarrages = 0;
    void basculerTranscription();

private:
    void construire();
    BarreBasseNote::ModeleEnregistreur& modele_;
    NoteBarre::EntreeDuDock note_;
    QString noteId_;
    QVBoxLayout* pile_;
    QWidget* gauche_ = nullptr;
    QWidget* rangee_ = nullptr;
    BarreBasseNote::PanneauTranscriptionDeBarre* panneau_ = nullptr;
    std::optional<NoteBarre::EtatDuDock> dernier_;
};
