/*
 * Shows the folder search field and keeps it in step with the NotesView model in both directions.
 * Typing goes to the model as the folder filter, and the model's change signal runs suivre, which
 * sets the field's visibility and text. The model is held weakly, so the callbacks that call it
 * check it first.
 */
#include "UI/NotesView/EnteteDesDossiers.h"

#include "Core/NotesView/NotesView.h"
#include "UI/NotesView/ChampDeRecherche.h"

#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>


EnteteDesDossiers::EnteteDesDossiers(NotesView* modele, QWidget* parent) : QWidget(parent), modele_(modele) {
    auto* pile = new QVBoxLayout(this);
    pile->setContentsMargins(0, 0, 0, 0);
    pile->setSpacing(0);
    QPointer<NotesView> m(modele_);
    // La croix et Échap ferment la recherche et l'effacent, comme la loupe de la barre.
    champ_ = new ChampDeRecherche(
        QStringLiteral("Rechercher un dossier"), QStringLiteral("Nom du dossier recherché"),
        QStringLiteral("Fermer la recherche"),
        [m] {
            if (m)
                m->fermerLaRechercheDeDossiers();
        },
        this);
    cadreDuChamp_ = ChampDeRecherche::encadrer(champ_, this);
    pile->addWidget(cadreDuChamp_);

    connect(champ_, &ChampDeRecherche::texteChange, this, [m](const QString& t) {
        if (m)
            m->poserFiltreDossiers(t);
    });
    connect(modele_, &NotesView::champDesDossiersAFocaliser, this,
            [this] { champ_->saisie()->setFocus(Qt::OtherFocusReason); });
    connect(modele_, &NotesView::change, this, &EnteteDesDossiers::suivre);
    // The first call sets the state that no signal has announced yet.
    suivre();
}

void EnteteDesDossiers::suivre() {
    const NotesView* m = modele_;
    if (!m)
        return;
    cadreDuChamp_->setVisible(m->rechercheDossiersOuverte());
    // Writing only on a difference leaves the field alone when it already holds the filter.
    if (champ_->texte() != m->filtreDossiers())
        champ_->definirTexte(m->filtreDossiers());
}
