#include "UI/NotesView/EnteteDesDossiers.h"
#include "UI/NotesView/EnteteDeListe.h"

#include "Core/NotesView/NotesView.h"
#include "UI/Composants/Boutons.h"
#include "UI/Composants/Champs.h"
#include "UI/Composants/Texte.h"
#include "UI/Typographie.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>


EnteteDesDossiers::EnteteDesDossiers(NotesView* modele, QWidget* parent) : QWidget(parent), modele_(modele) {
    auto* pile = new QVBoxLayout(this);
    pile->setContentsMargins(0, 0, 0, 0);
    pile->setSpacing(0);
    auto* rangee = new QWidget(this);
    rangee->setFixedHeight(44);
    auto* lr = new QHBoxLayout(rangee);
    lr->setContentsMargins(12, 0, 8, 0);
    lr->setSpacing(4);
    auto* titre = new Texte(QStringLiteral("Dossiers"), Typographie::texte(14, QFont::DemiBold), &Palette::encre, rangee);
    lr->addWidget(titre);
    lr->addStretch(1);
    rechercher_ = boutonEntete(Picto::loupe, QStringLiteral("Rechercher un dossier"), rangee);
    rechercher_->setCheckable(true);
    nouveau_ = boutonEntete(Picto::dossierPlus, QStringLiteral("Nouveau dossier"), rangee);
    masquer_ = boutonEntete(Picto::panneauGauche, QStringLiteral("Masquer les dossiers"), rangee);
    auto* boutons = new QHBoxLayout;
    boutons->setSpacing(0);
    for (auto* b : {rechercher_, nouveau_, masquer_})
        boutons->addWidget(b);
    lr->addLayout(boutons);
    pile->addWidget(rangee);

    cadreDuChamp_ = new QWidget(this);
    auto* lc = new QVBoxLayout(cadreDuChamp_);
    lc->setContentsMargins(8, 8, 8, 8);
    champ_ = new ChampRecherche(QStringLiteral("Rechercher un dossier"), false, true, true, cadreDuChamp_);
    champ_->saisie()->setAccessibleName(QStringLiteral("Nom du dossier recherché"));
    champ_->saisie()->installEventFilter(this);
    lc->addWidget(champ_);
    pile->addWidget(cadreDuChamp_);

    QPointer<NotesView> m(modele_);
    connect(rechercher_, &QAbstractButton::clicked, this, [m] {
        if (!m)
            return;
        if (m->rechercheDossiersOuverte())
            m->fermerLaRechercheDeDossiers();
        else
            m->ouvrirLaRechercheDeDossiers();
    });
    // Un nouveau dossier à la racine ; rien pendant une autre création.
    connect(nouveau_, &QAbstractButton::clicked, this, [m] {
        if (m)
            m->ouvrirNouveauDossier(std::nullopt);
    });
    connect(masquer_, &QAbstractButton::clicked, this, [m] {
        if (m)
            m->poserDossiersMasques(true);
    });
    connect(champ_, &ChampRecherche::texteChange, this, [m](const QString& t) {
        if (m)
            m->poserFiltreDossiers(t);
    });
    connect(modele_, &NotesView::champDesDossiersAFocaliser, this,
            [this] { champ_->saisie()->setFocus(Qt::OtherFocusReason); });
    connect(modele_, &NotesView::change, this, &EnteteDesDossiers::suivre);
    suivre();
}

bool EnteteDesDossiers::eventFilter(QObject* objet, QEvent* evenement) {
    if (objet == champ_->saisie() && evenement->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(evenement)->key() == Qt::Key_Escape && modele_) {
        modele_->fermerLaRechercheDeDossiers();
        return true;
    }
    return QWidget::eventFilter(objet, evenement);
}

void EnteteDesDossiers::suivre() {
    const NotesView* m = modele_;
    if (!m)
        return;
    rechercher_->setChecked(m->rechercheDossiersOuverte());
    nouveau_->definirEnCours(m->creationEnCours() && !m->creationDeNoteEnCours());
    cadreDuChamp_->setVisible(m->rechercheDossiersOuverte());
    if (champ_->texte() != m->filtreDossiers())
        champ_->definirTexte(m->filtreDossiers());
}
