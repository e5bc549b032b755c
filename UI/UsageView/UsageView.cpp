/*
 * Shows a person's usage over a chosen period, with figures that shrink to fit the width they get.
 * Showing the page starts a load in the model; the model's state then goes to `charge_`, which is
 * given `contenu` to turn a loaded record into a card. The period travels both ways: a click on a
 * segment goes to the model, and the model's own change comes back to the segments. In each
 * figure, the resize step works out a scale that the paint step then uses.
 */
#include "UI/UsageView/UsageView.h"
#include "UI/ChiffresTabulaires.h"

#include "Core/Issue.h"
#include "Core/Reglages/ReglagesModele.h"
#include "UI/Cadres/Chargement.h"
#include "UI/Cadres/Ecrans.h"
#include "UI/Composants/Cartes.h"
#include "UI/Composants/Champs.h"
#include "UI/Composants/PictoVue.h"
#include "UI/Composants/Texte.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

// ---- ChiffreAjuste ----

ChiffreAjuste::ChiffreAjuste(const QString& texte, const QFont& police, QWidget* parent)
    : QLabel(texte, parent), texte_(texte), police_(police) {
    setFont(police_);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

// A plain QLabel asks for the width of its whole text as its minimum, so a layout would not
// squeeze it and the scale would stay at 1. Zero width lets the row get narrower than the figure.
// The height still comes from the full-size font, so shrinking the text does not move the label
// below.
QSize ChiffreAjuste::minimumSizeHint() const {
    return QSize(0, QLabel::sizeHint().height());
}

void ChiffreAjuste::resizeEvent(QResizeEvent* e) {
    QLabel::resizeEvent(e);
    // Measured with the full-size font, not the scaled one, so the result depends on the width
    // alone and not on earlier resizes.
    const double pleine = QFontMetricsF(police_).horizontalAdvance(texte_);
    // For a text 200 wide, a label of 160 gives 0.8; a label of 100 would give 0.5, which is
    // raised to 0.7, and the paint step cuts what still overflows. An empty text measures 0 and
    // takes the first branch, which avoids a division by zero.
    echelle_ = pleine <= width() || pleine <= 0 ? 1 : std::max(0.7, width() / pleine);
}

// Draws the text itself instead of calling QLabel, which would paint it at full size.
void ChiffreAjuste::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QFont f = police_;
    // A QFont sized in pixels reports a point size of -1, and the reverse holds too, so the scale
    // is applied to whichever unit the font was given in.
    if (police_.pointSizeF() > 0)
        f.setPointSizeF(police_.pointSizeF() * echelle_);
    else if (police_.pixelSize() > 0)
        f.setPixelSize(std::max(1, int(police_.pixelSize() * echelle_)));
    p.setFont(f);
    p.setPen(palette().color(QPalette::WindowText));
    // Elided with the scaled font: a text that fits comes back unchanged, and one stopped at the
    // 0.7 floor ends in an ellipsis.
    const QString montre = QFontMetrics(f).elidedText(texte_, Qt::ElideRight, width());
    p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, montre);
}

// ---- BlocChiffre ----

BlocChiffre::BlocChiffre(const QString& valeur, const QString& libelle, const QFont& policeDuLibelle, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("chiffre:") + libelle);
    auto* b = new QVBoxLayout(this);
    b->setContentsMargins(0, 0, 0, 0);
    b->setSpacing(1);
    valeur_ = new ChiffreAjuste(valeur, Typographie::chiffresTabulaires(Typographie::titraille(22)), this);
    valeur_->setObjectName(QStringLiteral("valeur"));
    Theme::suivrePalette(valeur_, [](QPalette& pal, const QWidget* v) {
        // `ChiffreAjuste::paintEvent` takes its pen from this palette role, so the colour has to
        // be set here.
        pal.setColor(QPalette::WindowText, Theme::couleur(&Palette::encre, v));
    });
    b->addWidget(valeur_);
    b->addWidget(new Texte(libelle, policeDuLibelle, &Palette::encreAttenuee, this));
}

// ---- UsageView ----

UsageView::UsageView(Session& session, QWidget* parent)
    : QWidget(parent), modele_(new UsageModele(session, this)) {
    setObjectName(QStringLiteral("usage"));
    // The callbacks below can be called later than this constructor, so they hold a guarded
    // pointer that turns null once the model is destroyed.
    QPointer<UsageModele> modele(modele_);
    auto recharger = [modele]() -> QCoro::Task<> {
        if (modele)
            co_await modele->charger();
    };
    auto* corps = new QWidget;
    auto* colonne = new QVBoxLayout(corps);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(14);
    QList<Segments::Choix> choix;
    for (const auto& p : UsageModele::periodes())
        choix << Segments::Choix{p.valeur, p.libelle, std::nullopt};
    periodes_ = new Segments(choix, modele_->periode(), corps);
    periodes_->setObjectName(QStringLiteral("periodes"));
    connect(periodes_, &Segments::retenuChange, modele_, [modele](const QVariant& v) {
        if (modele)
            modele->choisir(v.toString());
    });
    colonne->addWidget(periodes_);
    charge_ = new ChargeDe<UsagePersonnel>(
        [] { return new FantomeChiffres(3); }, recharger, [this](const UsagePersonnel& u) { return contenu(u); },
        corps);
    colonne->addWidget(charge_);
    for (const QString& t :
         {QStringLiteral("Votre usage à vous, dans cet espace, sur une fenêtre GLISSANTE. Les requêtes antérieures à "
                         "la mise en service de ce compteur ne sont attribuées à personne et n'y figurent pas."),
          QStringLiteral("L'IA quand elle est vraiment utile, pas par défaut : pour une tâche que vous faites en deux "
                         "minutes, lancer un modèle coûte du carbone pour rien.")}) {
        auto* n = NoteDePied::creer(t, corps);
        n->setWordWrap(true);
        colonne->addWidget(n);
    }
    // The screen gets the same reload function as `charge_`, so both lead to the same model call.
    ecran_ = new EcranPousse(QStringLiteral("Ma consommation"), std::nullopt, recharger, corps, this);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(ecran_);
    connect(modele_, &UsageModele::etatChange, this, [this] { charge_->definirEtat(modele_->etat()); });
    connect(modele_, &UsageModele::periodeChange, this, [this] { periodes_->definirRetenu(modele_->periode()); });
    // The signal reports later changes; this call hands over the state the model already has.
    charge_->definirEtat(modele_->etat());
}

// There is no first-time flag here: each show event asks for a fresh load, so coming back to the
// page updates the figures.
void UsageView::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    lancerEnFond(modele_->charger());
}

QWidget* UsageView::contenu(const UsagePersonnel& u) {
    auto* carte = new Carte(14.0);
    carte->setObjectName(QStringLiteral("releve"));
    carte->contenu()->setSpacing(14);
    auto* chiffres = new QHBoxLayout;
    chiffres->setSpacing(22);
    // Exactly three figures are expected: entries 1 and 2 are read without a size test, and the
    // loop below indexes the three labels up to the size of this list.
    const QList<Reglages::Chiffre> c = Reglages::chiffres(u);
    // Sur cette page, le premier chiffre se lit « CO₂ ».
    const QStringList libelles = {QStringLiteral("CO₂"), c[1].libelle, c[2].libelle};
    for (int i = 0; i < c.size(); ++i)
        chiffres->addWidget(new BlocChiffre(c[i].valeur, libelles[i], Typographie::texte(11, QFont::Normal), carte),
                            0, Qt::AlignTop);
    // The stretch takes the spare width, which keeps the figures together on the left.
    chiffres->addStretch(1);
    carte->contenu()->addLayout(chiffres);
    auto* ligne = new QHBoxLayout;
    ligne->setSpacing(8);
    auto* feuille = new PictoVue(Picto::feuille, 15, std::nullopt, std::nullopt, carte);
    feuille->definirRole(&Palette::succesEncre);
    ligne->addWidget(feuille, 0, Qt::AlignVCenter);
    auto* phrase = new Texte(Reglages::equivalence(u), Typographie::texte(13, QFont::Normal), &Palette::encreAttenuee,
                             carte);
    phrase->setObjectName(QStringLiteral("equivalence"));
    phrase->setWordWrap(true);
    // With a stretch of 1 the sentence gets the width left by the leaf, and wraps inside it.
    ligne->addWidget(phrase, 1);
    carte->contenu()->addLayout(ligne);
    return carte;
}
