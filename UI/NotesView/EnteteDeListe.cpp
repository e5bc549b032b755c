#include "UI/NotesView/EnteteDeListe.h"

#include "Core/Issue.h"
#include "Core/NotesView/NotesView.h"
#include "UI/Composants/Boutons.h"
#include "UI/Composants/Champs.h"
#include "UI/Composants/Texte.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>

#include <algorithm>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

BoutonRond* boutonEntete(Picto picto, const QString& aide, QWidget* parent) {
    auto* b = new BoutonRond(picto, BoutonRond::Allure::nu, 28, std::nullopt, aide, parent);
    b->setToolTip(aide);
    b->setAccessibleName(aide);
    b->setFixedSize(28, 28);
    return b;
}

namespace {

// La capsule de la puce, au lavis.
class Capsule final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Theme::couleur(&Palette::lavis, this));
        p.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    }
};

}  // namespace

EnteteDeListe::EnteteDeListe(NotesView* modele, QWidget* parent) : QWidget(parent), modele_(modele) {
    auto* pile = new QVBoxLayout(this);
    pile->setContentsMargins(0, 0, 0, 0);
    pile->setSpacing(0);

    auto* rangee = new QWidget(this);
    rangee->setFixedHeight(44);
    auto* lr = new QHBoxLayout(rangee);
    lr->setContentsMargins(8, 0, 8, 0);
    lr->setSpacing(4);
    afficher_ = boutonEntete(Picto::panneauGauche, QStringLiteral("Afficher les dossiers"), rangee);
    lr->addWidget(afficher_);
    titre_ = new Texte(QString(), Typographie::texte(14, QFont::DemiBold), &Palette::encre, rangee);
    compte_ = new Texte(QString(), Typographie::texte(14, QFont::Normal), &Palette::encreAttenuee, rangee);
    lr->addSpacing(4);
    lr->addWidget(titre_);
    lr->addWidget(compte_);
    lr->addStretch(1);
    lr->setSpacing(4);
    filtrer_ = boutonEntete(Picto::loupe, QStringLiteral("Filtrer les notes"), rangee);
    filtrer_->setCheckable(true);
    nouvelle_ = boutonEntete(Picto::fichierPlus, QStringLiteral("Nouvelle note"), rangee);
    actualiser_ = boutonEntete(Picto::rotation, QStringLiteral("Actualiser la liste"), rangee);
    auto* boutons = new QHBoxLayout;
    boutons->setSpacing(0);
    for (auto* b : {filtrer_, nouvelle_, actualiser_}) {
        b->setFixedSize(28, 28);
        boutons->addWidget(b);
    }
    lr->addLayout(boutons);
    pile->addWidget(rangee);

    cadreDuChamp_ = new QWidget(this);
    auto* lc = new QVBoxLayout(cadreDuChamp_);
    lc->setContentsMargins(8, 8, 8, 8);
    champ_ = new ChampRecherche(QStringLiteral("Filtrer toutes les notes"), false, true, true, cadreDuChamp_);
    champ_->saisie()->setAccessibleName(QStringLiteral("Texte du filtre"));
    champ_->saisie()->installEventFilter(this);
    lc->addWidget(champ_);
    pile->addWidget(cadreDuChamp_);

    puce_ = new QWidget(this);
    auto* lp = new QHBoxLayout(puce_);
    lp->setContentsMargins(8, 8, 8, 0);
    auto* capsule = new Capsule(puce_);
    auto* lk = new QHBoxLayout(capsule);
    lk->setContentsMargins(10, 0, 4, 0);
    lk->setSpacing(2);
    libellePuce_ = new Texte(QString(), Typographie::texte(12, QFont::Medium), &Palette::surLavis, capsule);
    retirer_ = new BoutonRond(Picto::croix, BoutonRond::Allure::nu, 22, Theme::couleur(&Palette::surLavis, this),
                              QStringLiteral("Retirer le filtre"), capsule);
    retirer_->setToolTip(QStringLiteral("Retirer le filtre"));
    lk->addWidget(libellePuce_);
    lk->addWidget(retirer_);
    lp->addWidget(capsule);
    lp->addStretch(1);
    pile->addWidget(puce_);

    cadreDeLaPhrase_ = new QWidget(this);
    auto* lf = new QVBoxLayout(cadreDeLaPhrase_);
    lf->setContentsMargins(12, 8, 12, 0);
    phrase_ = new Texte(QString(), Typographie::texte(12, QFont::Normal), &Palette::encreTertiaire, cadreDeLaPhrase_);
    phrase_->setWordWrap(true);
    lf->addWidget(phrase_);
    pile->addWidget(cadreDeLaPhrase_);

    QPointer<NotesView> m(modele_);
    connect(afficher_, &QAbstractButton::clicked, this, [m] {
        if (m)
            m->poserDossiersMasques(false);
    });
    connect(filtrer_, &QAbstractButton::clicked, this, [m] {
        if (!m)
            return;
        if (m->rechercheOuverte())
            m->fermerLaRecherche();
        else
            m->ouvrirLaRecherche();
    });
    connect(nouvelle_, &QAbstractButton::clicked, this, [m] {
        if (m)
            lancerEnFond(m->creerNote(m->colonne().creerDans, false));
    });
    connect(actualiser_, &QAbstractButton::clicked, this, [m] {
        if (m)
            lancerEnFond(m->rafraichirALaMain());
    });
    connect(retirer_, &QAbstractButton::clicked, this, [m] {
        if (m)
            m->appliquerFiltre(std::nullopt);
    });
    connect(champ_, &ChampRecherche::texteChange, this, [m](const QString& t) {
        if (m)
            m->poserFiltre(t);
    });
    connect(modele_, &NotesView::champDeFiltreAFocaliser, this,
            [this] { champ_->saisie()->setFocus(Qt::OtherFocusReason); });
    connect(modele_, &NotesView::change, this, &EnteteDeListe::suivre);
    suivre();
}

bool EnteteDeListe::eventFilter(QObject* objet, QEvent* evenement) {
    // Échap ferme le champ du filtre.
    if (objet == champ_->saisie() && evenement->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(evenement)->key() == Qt::Key_Escape && modele_) {
        modele_->fermerLaRecherche();
        return true;
    }
    return QWidget::eventFilter(objet, evenement);
}

void EnteteDeListe::suivre() {
    const NotesView* m = modele_;
    if (!m)
        return;
    afficher_->setVisible(m->dossiersMasques());
    titre_->setText(m->colonne().titre);
    // Le titre garde sa place ; les boutons se serrent au bout.
    titre_->setMinimumWidth(std::min(titre_->sizeHint().width(), std::max(0, width() - 4 * 28 - 40)));
    const auto compte = m->compteDeLaColonne();
    compte_->setVisible(compte.has_value());
    if (compte)
        compte_->setText(u'(' + nombreDeNotes(*compte) + u')');
    filtrer_->setChecked(m->rechercheOuverte());
    nouvelle_->definirEnCours(m->creationDeNoteEnCours());
    actualiser_->definirEnCours(m->rafraichissement());
    cadreDuChamp_->setVisible(m->rechercheOuverte());
    if (champ_->texte() != m->filtre())
        champ_->definirTexte(m->filtre());
    const VueNotes* vue = m->etat().valeur();
    const bool avecPuce = m->filtrePropriete() && vue && vue->filtre && vue->filtre->libelle;
    puce_->setVisible(avecPuce);
    if (avecPuce) {
        libellePuce_->setText(*vue->filtre->libelle);
        retirer_->setAccessibleName(QStringLiteral("Retirer le filtre ") + *vue->filtre->libelle);
    }
    const bool avecPhrase = m->filtrePropriete() && vue && vue->partageesEcartees == true &&
                            vue->partageesEcarteesPhrase && !vue->partageesEcarteesPhrase->isEmpty();
    cadreDeLaPhrase_->setVisible(avecPhrase);
    if (avecPhrase)
        phrase_->setText(*vue->partageesEcarteesPhrase);
}
