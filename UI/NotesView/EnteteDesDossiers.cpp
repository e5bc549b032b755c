#include "UI/NotesView/EnteteDesDossiers.h"

#include "Core/NotesView/NotesView.h"
#include "UI/Composants/Cartes.h"
#include "UI/NotesView/ChampDeRecherche.h"

#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>


EnteteDesDossiers::EnteteDesDossiers(NotesView* modele, QWidget* parent) : QWidget(parent), modele_(modele) {
    auto* pile = new QVBoxLayout(this);
    pile->setContentsMargins(0, 0, 0, 0);
    pile->setSpacing(0);
    cadreDuChamp_ = new QWidget(this);
    auto* lc = new QVBoxLayout(cadreDuChamp_);
    lc->setContentsMargins(0, 0, 0, 0);
    lc->setSpacing(0);
    auto* marge = new QVBoxLayout;
    marge->setContentsMargins(8, 8, 8, 8);
    QPointer<NotesView> m(modele_);
    // La croix et Échap ferment la recherche et l'effacent, comme la loupe de la barre.
    champ_ = new ChampDeRecherche(
        QStringLiteral("Rechercher un dossier"), QStringLiteral("Nom du dossier recherché"),
        QStringLiteral("Fermer la recherche"),
        [m] {
            if (m)
                m->fermerLaRechercheDeDossiers();
        },
        cadreDuChamp_);
    marge->addWidget(champ_);
    lc->addLayout(marge);
    lc->addWidget(new Separateur(cadreDuChamp_));
    pile->addWidget(cadreDuChamp_);

    connect(champ_, &ChampDeRecherche::texteChange, this, [m](const QString& t) {
        if (m)
            m->poserFiltreDossiers(t);
    });
    connect(modele_, &NotesView::champDesDossiersAFocaliser, this,
            [this] { champ_->saisie()->setFocus(Qt::OtherFocusReason); });
    connect(modele_, &NotesView::change, this, &EnteteDesDossiers::suivre);
    suivre();
}

void EnteteDesDossiers::suivre() {
    const NotesView* m = modele_;
    if (!m)
        return;
    cadreDuChamp_->setVisible(m->rechercheDossiersOuverte());
    if (champ_->texte() != m->filtreDossiers())
        champ_->definirTexte(m->filtreDossiers());
}
