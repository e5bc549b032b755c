#include "UI/NotesView/EnteteDesDossiers.h"

#include "Core/NotesView/NotesView.h"
#include "UI/Composants/Champs.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>


EnteteDesDossiers::EnteteDesDossiers(NotesView* modele, QWidget* parent) : QWidget(parent), modele_(modele) {
    auto* pile = new QVBoxLayout(this);
    pile->setContentsMargins(0, 0, 0, 0);
    pile->setSpacing(0);
    cadreDuChamp_ = new QWidget(this);
    auto* lc = new QVBoxLayout(cadreDuChamp_);
    lc->setContentsMargins(8, 8, 8, 8);
    champ_ = new ChampRecherche(QStringLiteral("Rechercher un dossier"), false, true, true, cadreDuChamp_);
    champ_->saisie()->setAccessibleName(QStringLiteral("Nom du dossier recherché"));
    champ_->saisie()->installEventFilter(this);
    lc->addWidget(champ_);
    pile->addWidget(cadreDuChamp_);

    QPointer<NotesView> m(modele_);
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
    cadreDuChamp_->setVisible(m->rechercheDossiersOuverte());
    if (champ_->texte() != m->filtreDossiers())
        champ_->definirTexte(m->filtreDossiers());
}
