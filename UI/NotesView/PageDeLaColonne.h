#pragma once
// La page de note que la colonne de la bibliothèque héberge. Elle vit dans le
// module des notes, chargé après la première image : il en pose la fabrique ;
// sans elle, la colonne montre son attente.

#include "Core/Modeles/Notes/NoteDetail.h"
#include "Core/Modeles/Notes/VueNotes.h"
#include "Core/PageNote/PageNoteModele.h"

#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

// Ce que la colonne donne à la page de la note ouverte.
struct ArgumentsDePage {
    NoteDetail note;
    QList<CheminDossier> chemins;
    std::function<QCoro::Task<>()> recharger;
    std::function<void()> fermer;
    bool masquee = false;
    bool focaliserTitre = false;
    std::function<void()> titreFocalise;
    std::optional<QString> blocAOuvrir;
    bool curseurALOuverture = true;
    std::optional<DemandeDeCurseur> demandeDeCurseur;
    std::function<void(bool servie)> curseurDemandeConsommee;
    // L'éditeur de la page a montré cette note.
    std::function<void(const QString&)> noteMontree;
};

class PageDeLaColonne : public QWidget {
public:
    using QWidget::QWidget;
    // Les arguments de la note ouverte, à chaque changement : la même page
    // passe à une autre note.
    virtual void suivre(const ArgumentsDePage& arguments) = 0;
    // Les actions que la page confie à la barre de la fenêtre (partage, commentaires,
    // dossier, « Plus d'actions », fenêtre, fermeture) ; la page les garde et les reprend.
    virtual QWidget* actionsDeBarre() const { return nullptr; }
};

namespace PagesDeLaColonne {
using Fabrique = std::function<PageDeLaColonne*(const ArgumentsDePage&, QWidget* parent)>;
// Posée par le module des notes ; vide, elle débranche.
void definirFabrique(Fabrique fabrique);
const Fabrique& fabrique();
}  // namespace PagesDeLaColonne
