/*
 * Shows what stands in for a screen's content while it loads or after it fails. Charge keeps one
 * view at a time in its layout and swaps it between a skeleton, the content and a failure screen,
 * all through remplacer. The failure screen runs the retry it was given as a coroutine that may
 * outlive it. The skeletons are built once from a count and hold no data; FantomeParagraphes
 * places its bars by hand, while the others rely on layouts. AttenteCentree is a separate waiting
 * view whose spinner appears only after a delay.
 */
#include "Chargement.h"

#include "UI/Composants/Animateur.h"
#include "UI/Composants/Boutons.h"
#include "UI/Composants/Cartes.h"
#include "UI/Composants/Etats.h"
#include "UI/Composants/Rouet.h"
#include "UI/Composants/Texte.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtGui/QPainter>
#include <QtWidgets/QGraphicsOpacityEffect>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace {

// La tuile d'un squelette : un carré arrondi de la couleur des champs.
class TuileSquelette final : public QWidget {
public:
    TuileSquelette(double cote, double rayon, QWidget* parent = nullptr) : QWidget(parent), rayon_(rayon) {
        setFixedSize(int(cote), int(cote));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        // Looked up at each paint, so a repaint is enough to pick up another theme colour.
        p.setBrush(Theme::couleur(&Palette::champ, this));
        p.drawRoundedRect(QRectF(rect()), rayon_, rayon_);
    }

private:
    double rayon_;
};

QVBoxLayout* pileNue(QWidget* vue, int espace) {
    auto* l = new QVBoxLayout(vue);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(espace);
    return l;
}

// Unlike pileNue, this layout belongs to no widget yet: the caller must hand it to another layout
// with addLayout, which takes ownership. The same goes for rangee.
QVBoxLayout* colonne(int espace) {
    auto* l = new QVBoxLayout;
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(espace);
    return l;
}

QHBoxLayout* rangee(int espace) {
    auto* l = new QHBoxLayout;
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(espace);
    return l;
}

}  // namespace

// ---- EcranEchec ----

EcranEchec::EcranEchec(QString message, Reessayer reessayer, QWidget* parent)
    : QWidget(parent), reessayer_(std::move(reessayer)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* pile = new QVBoxLayout(this);
    pile->setContentsMargins(20, 36, 20, 36);
    pile->setSpacing(14);
    auto* vignette = new VignettePicto(Picto::alerte, 42, std::nullopt, std::nullopt, this);
    vignette->definirTeinte(&Palette::avertissement);
    pile->addWidget(vignette, 0, Qt::AlignHCenter);
    message_ = new Texte(message, Typographie::texte(14, QFont::Normal), &Palette::encreAttenuee, this);
    message_->setWordWrap(true);
    message_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    pile->addWidget(message_);
    // Without a retry there is no button, which is why bouton_ is tested before each later use.
    if (reessayer_) {
        bouton_ = new BoutonDiscret(QStringLiteral("Réessayer"), Picto::rotation, 44, false, this);
        connect(bouton_, &QAbstractButton::clicked, this, &EcranEchec::reessayer);
        pile->addWidget(bouton_, 0, Qt::AlignHCenter);
    }
}

void EcranEchec::reessayer() {
    // A second click during an attempt is ignored; enCours_ drops back once the awaited retry
    // returns.
    if (enCours_ || !reessayer_)
        return;
    enCours_ = true;
    if (bouton_)
        bouton_->definirEnCours(true);
    // La tentative va à son terme même si l'écran d'échec s'en va.
    QPointer<EcranEchec> moi(this);
    // The lambda captures nothing on purpose: its parameters are copied into the coroutine frame,
    // whereas captures would die with the local `tache` at the first suspension. The copy of the
    // retry also stays alive if this screen is destroyed meanwhile.
    auto tache = [](QPointer<EcranEchec> moi, Reessayer r) -> QCoro::Task<> {
        co_await r();
        // The retry may itself have replaced this screen, so no member can be touched before this
        // test.
        if (!moi)
            co_return;
        moi->enCours_ = false;
        if (moi->bouton_)
            moi->bouton_->definirEnCours(false);
    };
    // QCoro starts the task at once, and dropping the returned Task doesn't cancel it.
    tache(moi, reessayer_);
}

// ---- Charge ----

Charge::Charge(Fantome fantome, EcranEchec::Reessayer reessayer, QWidget* parent)
    : QWidget(parent), fantome_(std::move(fantome)), reessayer_(std::move(reessayer)) {
    pile_ = pileNue(this, 0);
}

Charge::Charge(int cartes, EcranEchec::Reessayer reessayer, QWidget* parent)
    : Charge([cartes] { return new FantomeCartes(cartes, 2); }, std::move(reessayer), parent) {}

// Takes ownership of `w`; null leaves the area empty. `w` must not be the view already shown,
// since that one is queued for deletion here.
void Charge::remplacer(QWidget* w) {
    if (vue_) {
        pile_->removeWidget(vue_);
        vue_->hide();
        // Deletion waits for the event loop because the call can come from the old view itself,
        // for example from the click on its retry button.
        vue_->deleteLater();
    }
    vue_ = w;
    if (w) {
        w->setParent(this);
        pile_->addWidget(w);
        // setParent hides a widget, so it has to be shown again explicitly.
        w->show();
    }
}

void Charge::montrerEnCours() {
    auto* enveloppe = new QWidget;
    enveloppe->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* l = pileNue(enveloppe, 0);
    // With no factory, or one that returns null, the envelope is still shown, only empty.
    if (fantome_)
        if (QWidget* f = fantome_())
            l->addWidget(f);
    // Un seul élément accessible, qui change souvent.
    enveloppe->setAccessibleName(QStringLiteral("Chargement"));
    // Reaches descendants at every depth, but only those already there: the skeleton must be added
    // before this loop.
    for (QWidget* w : enveloppe->findChildren<QWidget*>())
        w->setAccessibleName(QString());
    new BalayageSquelette(enveloppe);
    remplacer(enveloppe);
    squelette_ = true;
}

void Charge::montrerContenu(QWidget* contenu) {
    remplacer(contenu);
    squelette_ = false;
}

void Charge::montrerEchec(const QString& message) {
    remplacer(new EcranEchec(message, reessayer_));
    squelette_ = false;
}

// ---- Squelettes ----

FantomeListe::FantomeListe(int rangees, QWidget* parent) : QWidget(parent) {
    auto* pile = pileNue(this, 0);
    auto* carte = new Carte(std::nullopt, false, this);
    carte->contenu()->setSpacing(0);
    for (int i = 0; i < std::max(0, rangees); ++i) {
        // Separators go between rows only: 3 rows get 2. A negative count gives an empty card.
        if (i > 0)
            carte->contenu()->addWidget(new Separateur);
        auto* r = new QWidget;
        r->setFixedHeight(44);
        auto* l = new QHBoxLayout(r);
        l->setContentsMargins(14, 0, 14, 0);
        l->setSpacing(12);
        l->addWidget(new TuileSquelette(26, 8), 0, Qt::AlignVCenter);
        l->addWidget(new BarreSquelette(140, 12), 0, Qt::AlignVCenter);
        l->addStretch(1);
        carte->contenu()->addWidget(r);
    }
    pile->addWidget(carte);
}

FantomeRangees::FantomeRangees(int rangees, QWidget* parent) : QWidget(parent) {
    auto* pile = pileNue(this, 0);
    for (int i = 0; i < std::max(0, rangees); ++i) {
        auto* l = rangee(12);
        l->setContentsMargins(0, 11, 0, 11);
        auto* tuile = colonne(0);
        // The 1 point on top and the stretch below keep the tile level with the first bar instead
        // of centring it on the row.
        tuile->setContentsMargins(0, 1, 0, 0);
        tuile->addWidget(new TuileSquelette(19, 5));
        tuile->addStretch(1);
        l->addLayout(tuile);
        auto* barres = colonne(6);
        barres->addWidget(new BarreSquelette(largeur(i), 14));
        barres->addWidget(new BarreSquelette(82, 10));
        l->addLayout(barres);
        l->addStretch(1);
        pile->addLayout(l);
    }
}

FantomePassages::FantomePassages(int nombre, QWidget* parent) : QWidget(parent) {
    auto* pile = pileNue(this, 14);
    for (int i = 0; i < std::max(0, nombre); ++i) {
        auto* carte = new Carte(14, false, this);
        carte->contenu()->setSpacing(9);
        auto* tete = rangee(10);
        tete->addWidget(new TuileSquelette(28, 8), 0, Qt::AlignVCenter);
        auto* titres = colonne(4);
        titres->addWidget(new BarreSquelette(largeurTitre(i), 13));
        titres->addWidget(new BarreSquelette(110, 10));
        tete->addLayout(titres);
        tete->addStretch(1);
        // The stretch can shrink to nothing; this fixed gap remains before the last bar.
        tete->addSpacing(4);
        tete->addWidget(new BarreSquelette(54, 10), 0, Qt::AlignVCenter);
        carte->contenu()->addLayout(tete);
        carte->contenu()->addWidget(new BarreSquelette(std::nullopt, 12));
        carte->contenu()->addWidget(new BarreSquelette(std::nullopt, 12));
        carte->contenu()->addWidget(new BarreSquelette(190, 12));
        pile->addWidget(carte);
    }
}

FantomeChiffres::FantomeChiffres(int colonnes, QWidget* parent) : QWidget(parent) {
    auto* pile = pileNue(this, 0);
    auto* carte = new Carte(14, false, this);
    carte->contenu()->setSpacing(14);
    carte->contenu()->addWidget(new BarreSquelette(120, 11));
    // With zero or fewer columns, the card keeps only its heading bar.
    if (colonnes > 0) {
        auto* chiffres = rangee(18);
        for (int i = 0; i < colonnes; ++i) {
            auto* bloc = colonne(6);
            bloc->addWidget(new BarreSquelette(62, 22));
            bloc->addWidget(new BarreSquelette(48, 10));
            chiffres->addLayout(bloc);
        }
        chiffres->addStretch(1);
        carte->contenu()->addLayout(chiffres);
    }
    pile->addWidget(carte);
}

FantomeParagraphes::FantomeParagraphes(int paragraphes, QWidget* parent)
    : QWidget(parent), paragraphes_(std::max(0, paragraphes)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Four bars per paragraph, with no layout: resizeEvent finds them again by creation order, so
    // 2 paragraphs make bars 0 to 7.
    for (int i = 0; i < paragraphes_ * 4; ++i)
        new BarreSquelette(0, 14, this);
}

// One width per line of a paragraph; resizeEvent indexes this list from 0 to 3, so it must keep
// four entries. A width of 400 gives 400, 368, 332 and 200.
QList<double> FantomeParagraphes::largeurs(double largeur) {
    return {largeur * 1.0, largeur * 0.92, largeur * 0.83, largeur * 0.5};
}

int FantomeParagraphes::heightForWidth(int) const {
    // Without this exit, the gap count below would be -1 and the height -22.
    if (paragraphes_ == 0)
        return 0;
    // Four bars of 14 and three gaps of 10 make 86 per paragraph, with 22 between paragraphs: 2
    // give 194. Width plays no part, as the bars only get narrower. Keep these numbers in step
    // with resizeEvent.
    return paragraphes_ * (4 * 14 + 3 * 10) + (paragraphes_ - 1) * 22;
}

QSize FantomeParagraphes::sizeHint() const {
    return {400, heightForWidth(400)};
}

void FantomeParagraphes::resizeEvent(QResizeEvent*) {
    const QList<double> l = largeurs(width());
    const auto barres = findChildren<BarreSquelette*>(QString(), Qt::FindDirectChildrenOnly);
    for (int i = 0; i < barres.size(); ++i) {
        const int p = i / 4, b = i % 4;
        // Bar 7 is p = 1, b = 3: y = 108 + 72 = 180, and its 14 points end at 194, the height
        // announced for 2 paragraphs.
        const int y = p * (4 * 14 + 3 * 10 + 22) + b * (14 + 10);
        // setGeometry is bounded by the minimum and maximum sizes, so the width limits are lifted
        // first.
        barres[i]->setMinimumWidth(0);
        barres[i]->setMaximumWidth(QWIDGETSIZE_MAX);
        barres[i]->setGeometry(0, y, int(l[b]), 14);
    }
}

// ---- AttenteCentree ----

AttenteCentree::AttenteCentree(QString libelle, bool fond, QWidget* parent)
    : QWidget(parent), fond_(fond), opacite_(new Animateur(0, this)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    rouet_ = new Rouet(22, std::nullopt, this);
    effet_ = new QGraphicsOpacityEffect(rouet_);
    // Transparent rather than hidden, the spinner keeps its place in the layout until the delay
    // ends.
    effet_->setOpacity(0);
    rouet_->setGraphicsEffect(effet_);
    l->addWidget(rouet_, 0, Qt::AlignCenter);
    connect(opacite_, &Animateur::change, this, [this](double v) { effet_->setOpacity(v); });
    setAccessibleName(libelle);
    rouet_->setAccessibleName(QString());
}

double AttenteCentree::opaciteRouet() const {
    return opacite_->valeur();
}

void AttenteCentree::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // A delay already running isn't restarted, and once the spinner has been revealed, later
    // showings bring it back without waiting.
    if (visible_ || delai_)
        return;
    delai_ = Plateforme::Horloge::courante().programmer(delaiMs, this, [this] {
        Echeances::liberer(delai_);
        visible_ = true;
        // With reduced motion the target is the same, but the fade lasts 0 instead of 200.
        opacite_->viser(1, Theme::mouvementReduit() ? 0 : 200);
    });
}

void AttenteCentree::hideEvent(QHideEvent* e) {
    // Le délai finit avec la vue.
    delai_.reset();
    QWidget::hideEvent(e);
}

void AttenteCentree::paintEvent(QPaintEvent*) {
    // Without a background, whatever lies behind the view stays visible around the spinner.
    if (!fond_)
        return;
    QPainter p(this);
    p.fillRect(rect(), Theme::couleur(&Palette::fond, this));
}
