/*
 * Builds the top of the note list: a filter field, a capsule naming the active property filter,
 * and a sentence supplied with the results. Typing and clicks go to the model, whose change signal
 * runs suivre to copy its state back and show only the parts that apply. The round header button,
 * with its mark when checked, is also made here.
 */
#include "UI/NotesView/EnteteDeListe.h"

#include "Core/NotesView/NotesView.h"
#include "UI/Composants/Boutons.h"
#include "UI/Composants/Texte.h"
#include "UI/NotesView/ChampDeRecherche.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtGui/QPainter>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QHBoxLayout>

#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

namespace {

// Coché, le bouton d'en-tête est marqué : un disque de lavis sous son dessin.
class MarqueDEntete final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override {
        auto* b = qobject_cast<QAbstractButton*>(objet);
        // An event filter runs before the button's own paintEvent, so the disc ends up beneath the
        // icon. The block closes the painter before the button opens its own on the same widget,
        // and returning false lets that painting happen; true would leave a disc with no icon.
        if (b && evenement->type() == QEvent::Paint && b->isChecked()) {
            QPainter p(b);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(Theme::couleur(&Palette::lavis, b));
            p.drawEllipse(QRectF(b->rect()));
        }
        return false;
    }
};

}  // namespace

BoutonRond* boutonEntete(Picto picto, const QString& aide, QWidget* parent) {
    auto* b = new BoutonRond(picto, BoutonRond::Allure::nu, 28, std::nullopt, aide, parent);
    b->setToolTip(aide);
    b->setAccessibleName(aide);
    b->setFixedSize(28, 28);
    // The filter is a child of the button it watches, so it is deleted with it.
    b->installEventFilter(new MarqueDEntete(b));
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
        // A radius of half the height gives fully round ends: 12 for a capsule 24 high, whatever
        // the length of the label.
        p.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    }
};

}  // namespace

EnteteDeListe::EnteteDeListe(NotesView* modele, QWidget* parent) : QWidget(parent), modele_(modele) {
    auto* pile = new QVBoxLayout(this);
    pile->setContentsMargins(0, 0, 0, 0);
    pile->setSpacing(0);

    QPointer<NotesView> fermer(modele_);
    // La croix et Échap ferment le champ et l'effacent, comme le bouton du filtre.
    champ_ = new ChampDeRecherche(
        QStringLiteral("Filtrer toutes les notes"), QStringLiteral("Texte du filtre"),
        QStringLiteral("Fermer le filtre"),
        [fermer] {
            if (fermer)
                fermer->fermerLaRecherche();
        },
        this);
    // suivre shows and hides this frame, not the field inside it.
    cadreDuChamp_ = ChampDeRecherche::encadrer(champ_, this);
    pile->addWidget(cadreDuChamp_);

    puce_ = new QWidget(this);
    auto* lp = new QHBoxLayout(puce_);
    lp->setContentsMargins(8, 8, 8, 0);
    auto* capsule = new Capsule(puce_);
    auto* lk = new QHBoxLayout(capsule);
    lk->setContentsMargins(10, 0, 4, 0);
    lk->setSpacing(2);
    libellePuce_ = new Texte(QString(), Typographie::texte(12, QFont::Medium), &Palette::surLavis, capsule);
    retirer_ = new BoutonRond(Picto::croix, BoutonRond::Allure::nu, 22, &Palette::surLavis,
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
    connect(retirer_, &QAbstractButton::clicked, this, [m] {
        if (m)
            m->appliquerFiltre(std::nullopt);
    });
    connect(champ_, &ChampDeRecherche::texteChange, this, [m](const QString& t) {
        if (m)
            m->poserFiltre(t);
    });
    connect(modele_, &NotesView::champDeFiltreAFocaliser, this,
            [this] { champ_->saisie()->setFocus(Qt::OtherFocusReason); });
    connect(modele_, &NotesView::change, this, &EnteteDeListe::suivre);
    suivre();
}

void EnteteDeListe::suivre() {
    const NotesView* m = modele_;
    if (!m)
        return;
    cadreDuChamp_->setVisible(m->rechercheOuverte());
    // Typing goes to poserFiltre, and the resulting change comes back here with the same text.
    // Writing only when it differs ends that loop and leaves the cursor alone while the user
    // types.
    if (champ_->texte() != m->filtre())
        champ_->definirTexte(m->filtre());
    champ_->definirEnCours(m->rechercheEnCours());
    const VueNotes* vue = m->etat().valeur();
    // The order of the tests matters: the view is null while the state has no value, and the
    // filter and its label are each checked before being read. The two uses of the label below
    // rely on avecPuce for this.
    const bool avecPuce = m->filtrePropriete() && vue && vue->filtre && vue->filtre->libelle;
    puce_->setVisible(avecPuce);
    if (avecPuce) {
        libellePuce_->setText(*vue->filtre->libelle);
        retirer_->setAccessibleName(QStringLiteral("Retirer le filtre ") + *vue->filtre->libelle);
    }
    // The sentence also has to be present and not empty, otherwise its frame would open with
    // margins around a blank line.
    const bool avecPhrase = m->filtrePropriete() && vue && vue->partageesEcartees == true &&
                            vue->partageesEcarteesPhrase && !vue->partageesEcarteesPhrase->isEmpty();
    cadreDeLaPhrase_->setVisible(avecPhrase);
    if (avecPhrase)
        phrase_->setText(*vue->partageesEcarteesPhrase);
}
