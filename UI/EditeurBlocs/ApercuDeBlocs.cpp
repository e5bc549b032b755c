/*
 * Displays a list of blocks as preview rows, grouped in slices so that long notes open without
 * building everything. A slice holds an estimated height until it is first painted, or until one
 * of its rows is asked for, and then creates its real rows. Folding a block recomputes the hidden
 * flags and shows, hides or creates rows to match. blocs_, profondeurs_, caches_, couleurs_ and
 * rangees_ share the same block index, and a null in rangees_ means the row is not built yet. Two
 * overlay widgets, placed in the parent when there is one, carry what spills out of the rows.
 */
#include "ApercuDeBlocs.h"

#include "Core/Modeles/NotesConteneurs/Conteneurs.h"
#include "LiaisonsDeBloc.h"
#include "UI/Typographie.h"

#include <QtCore/QHash>
#include <QtGui/QFontMetricsF>
#include <QtGui/QGuiApplication>
#include <QtGui/QPaintEvent>
#include <QtGui/QPainter>
#include <QtGui/QScreen>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

// Une tranche de rangées ; avant d'être construite, elle tient la place estimée et se
// construit au tour suivant son premier dessin.
class ApercuDeBlocs::Tranche final : public QWidget {
public:
    Tranche(ApercuDeBlocs* apercu, qsizetype t) : QWidget(apercu), apercu_(apercu), t_(t) {
        // Fixed holds the slice to its estimated height; construireTranche relaxes this once real
        // rows give the size.
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override { return pile ? QWidget::sizeHint() : QSize(0, estimation); }
    QVBoxLayout* pile = nullptr;
    int estimation = 0;

protected:
    void paintEvent(QPaintEvent*) override {
        if (pile || demandee_)
            return;
        demandee_ = true;
        // Queued, because building adds child widgets and changes the layout, which should not
        // happen during a paint. With apercu_ as context, the call is dropped if the preview is
        // destroyed first.
        QMetaObject::invokeMethod(
            apercu_, [a = apercu_, t = t_] { a->construireTranche(t); }, Qt::QueuedConnection);
    }

private:
    ApercuDeBlocs* apercu_;
    qsizetype t_;
    bool demandee_ = false;
};

// Ce qui déborde des rangées, là où rien ne le rogne : dessous l'aperçu, les fonds élargis ;
// dessus, les étiquettes et les barres du verrou. Ni l'un ni l'autre ne prend de clic.
class ApercuDeBlocs::Debords final : public QWidget {
public:
    Debords(ApercuDeBlocs* apercu, bool dessous) : QWidget(apercu), apercu_(apercu), dessous_(dessous) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent* e) override {
        // The upper layer paints nothing itself; creerRangee hands it to each row through
        // confierLesDebords.
        if (!dessous_)
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        QWidget* haut = parentWidget();
        for (RangeeBloc* r : apercu_->rangees_) {
            // Skips rows not built yet, folded rows and rows in a hidden slice.
            if (!r || !r->isVisibleTo(haut))
                continue;
            if (const auto f = r->fondElargi()) {
                // Goes from the row to the shared parent, then to this layer. For a row at (20,
                // 100) and a layer at (10, 88), a background starting at x = -4 is drawn at x = 6,
                // y = 12.
                const QRectF ici = f->first.translated(r->mapTo(haut, QPoint()) - pos());
                if (!ici.intersects(e->rect()))
                    continue;
                p.setBrush(f->second);
                p.drawRoundedRect(ici, 4, 4);
            }
        }
    }

private:
    ApercuDeBlocs* apercu_;
    bool dessous_;
};

ApercuDeBlocs::ApercuDeBlocs(QList<BlocNote> blocs, QWidget* parent, Hote hote)
    : QWidget(parent),
      blocs_(std::move(blocs)),
      hote_(std::move(hote)),
      liaisons_(new QObject(this)),
      mep_(new Liaison<MiseEnPageNote>(MiseEnPageNote::vide(), liaisons_)),
      pile_(new QVBoxLayout(this)) {
    pile_->setContentsMargins(0, 0, 0, 0);
    pile_->setSpacing(2);
    profondeurs_ = profondeursEffectives(blocs_);
    couleurs_ = Conteneurs::couleursHeritees(blocs_, profondeurs_);
    // One empty slot per block has to exist before montrer, which reads rangees_ by index.
    rangees_.fill(nullptr, blocs_.size());
    // Comes before any row is built, since creerRangee passes dessus_ on to each new row.
    installerLesDebords();
    montrer();
    // Le premier écran naît tout de suite, mis en page à l'ouverture ; le reste quand il paraît.
    const QScreen* ecran = QGuiApplication::primaryScreen();
    const int premierEcran = std::max(1080, ecran ? ecran->availableGeometry().height() : 0);
    int haut = 0;
    // Builds slices until their estimates fill the screen height. For 1080 and slices of 700 each,
    // the first two are built, then the total of 1400 stops the loop. Slices hidden by folding are
    // skipped and count for nothing.
    for (qsizetype t = 0; t < tranches_.size() && haut < premierEcran; ++t) {
        if (tranches_[t]->isHidden())
            continue;
        haut += tranches_[t]->estimation;
        construireTranche(t);
    }
}

ApercuDeBlocs::~ApercuDeBlocs() {
    // Les calques posés chez le parent partent avec l'aperçu.
    delete dessous_;
    delete dessus_;
}

void ApercuDeBlocs::installerLesDebords() {
    // Placed in the parent, the layers can draw beyond the edges of the preview, which would clip
    // its own children.
    QWidget* haut = parentWidget() ? parentWidget() : this;
    if (!dessous_) {
        dessous_ = new Debords(this, true);
        dessus_ = new Debords(this, false);
    }
    // setParent hides a widget, so it is called only on a real change; placerLesDebords then
    // restores the visibility.
    for (Debords* d : {dessous_.data(), dessus_.data()})
        if (d->parentWidget() != haut)
            d->setParent(haut);
    // Inside the preview the layer goes below all the slices; beside it, just below the preview
    // itself.
    if (haut == this)
        dessous_->lower();
    else
        dessous_->stackUnder(this);
    dessus_->raise();
    placerLesDebords();
}

void ApercuDeBlocs::placerLesDebords() {
    if (!dessous_ || !dessus_)
        return;
    QWidget* haut = dessous_->parentWidget();
    // Widens the preview's rectangle by 10 on the left, 12 on top and 4 on the right. A preview at
    // (20, 100) of 300 by 400 gives layers at (10, 88) of 314 by 412.
    const QRect ici = (haut == this ? rect() : geometry()).marginsAdded(QMargins(10, 12, 4, 0));
    // As siblings, the layers do not disappear with the preview, so its hidden state is copied to
    // them.
    const bool vue = haut == this || !isHidden();
    for (Debords* d : {dessous_.data(), dessus_.data()}) {
        d->setGeometry(ici);
        d->setVisible(vue);
    }
    if (haut != this)
        dessus_->raise();
    for (RangeeBloc* r : rangees_)
        if (r)
            r->placerLesDebords();
    dessous_->update();
}

void ApercuDeBlocs::planifierLesDebords() {
    // Une mise en page déplace beaucoup de rangées à la fois : une seule pose, au tour suivant.
    if (debordsPlanifies_)
        return;
    debordsPlanifies_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Lowered first, so that a move caused by the placing itself can plan another turn.
            debordsPlanifies_ = false;
            placerLesDebords();
        },
        Qt::QueuedConnection);
}

bool ApercuDeBlocs::event(QEvent* e) {
    switch (e->type()) {
        case QEvent::ParentChange:
            installerLesDebords();
            break;
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
            placerLesDebords();
            break;
        default:
            break;
    }
    return QWidget::event(e);
}

// Watches the slices and rows, whose moves come in bursts and are therefore grouped. The preview's
// own moves, handled in event, place the layers at once.
bool ApercuDeBlocs::eventFilter(QObject* o, QEvent* e) {
    switch (e->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
            planifierLesDebords();
            break;
        default:
            break;
    }
    return QWidget::eventFilter(o, e);
}

// Counts backwards through the numbered blocks directly before i with the same indent and depth.
// The third of three such blocks gets 3; with a paragraph between it and the others, it gets 1. An
// index out of range or a block of another nature also gives 1.
qint64 ApercuDeBlocs::rangNumerote(const QList<BlocNote>& blocs, qsizetype i) {
    if (i <= 0 || i >= blocs.size() || blocs[i].nature != NatureBloc::numero)
        return 1;
    qint64 n = 1;
    for (qsizetype k = i - 1; k >= 0; --k) {
        const BlocNote& b = blocs[k];
        if (b.nature != NatureBloc::numero || b.indent != blocs[i].indent || b.profondeur != blocs[i].profondeur)
            break;
        ++n;
    }
    return n;
}

// Counts the tables before i, so the rank starts at 0: with tables at 1 and 4, the one at 4 gets
// 1.
qint64 ApercuDeBlocs::rangDuTableau(const QList<BlocNote>& blocs, qsizetype i) {
    qint64 n = 0;
    for (qsizetype k = 0; k < i && k < blocs.size(); ++k)
        n += blocs[k].nature == NatureBloc::tableau;
    return n;
}

// Gives a rough height to reserve before any layout. A text of 200 characters with one line break
// counts as 1 + 2 + 1 = 4 lines. The result only has to be close, since the real rows replace it.
int ApercuDeBlocs::hauteurEstimee(const BlocNote& bloc, double echelle) {
    // Une ligne par saut de ligne et par quatre-vingt-dix caractères, sans largeur connue.
    const int lignes = int(bloc.texte.count(u'\n') + bloc.texte.size() / 90) + 1;
    switch (bloc.nature) {
        case NatureBloc::separateur:
            return 28;
        case NatureBloc::image:
            return 240;
        case NatureBloc::fichier:
            // La carte : 4 de marge, 8 de retrait, la vignette de 36.
            return 60;
        case NatureBloc::souspage:
            return 40;
        case NatureBloc::tableau:
            return 34 * lignes;
        default:
            break;
    }
    // Une mesure par police, gardée pour l'ouverture suivante.
    static QHash<std::pair<int, double>, double> interlignes;
    const auto cle = std::pair(int(bloc.nature), echelle);
    auto it = interlignes.constFind(cle);
    if (it == interlignes.cend())
        it = interlignes.insert(cle, QFontMetricsF(RangeeBloc::policeDe(bloc.nature, echelle)).lineSpacing());
    // Four lines at a spacing of 18.5 with a padding of 3 give 74 + 6 = 80; an encadre then adds
    // 24, which makes 104.
    int h = int(std::ceil(lignes * *it)) + 2 * RangeeBloc::retraitVertical(bloc.nature);
    if (bloc.nature == NatureBloc::encadre)
        h += 24;
    else if (bloc.nature == NatureBloc::code || bloc.nature == NatureBloc::brut)
        h += 16;
    return h;
}

RangeeBloc* ApercuDeBlocs::rangee(qsizetype i) const {
    // A folded row gives null even if it has already been built, and so does an index out of
    // range.
    if (i < 0 || i >= rangees_.size() || caches_[i])
        return nullptr;
    // Une rangée demandée avant que sa tranche paraisse y naît maintenant.
    const_cast<ApercuDeBlocs*>(this)->construireTranche(i / parTranche);
    return rangees_[i];
}

// Goes through rangee, so it builds each slice that holds a row not folded away. On a long note
// this gives up the benefit of late building.
QList<RangeeBloc*> ApercuDeBlocs::rangeesVisibles() const {
    QList<RangeeBloc*> l;
    for (qsizetype i = 0; i < rangees_.size(); ++i)
        if (RangeeBloc* r = rangee(i))
            l << r;
    return l;
}

void ApercuDeBlocs::basculer(const QUuid& id) {
    // remove returns false when the id was absent, so a single test both unfolds a folded block
    // and folds an open one.
    if (!replies_.remove(id))
        replies_.insert(id);
    montrer();
}

void ApercuDeBlocs::creerRangee(qsizetype i) {
    const BlocNote& b = blocs_[i];
    ParametresDeRangee p;
    // Des liaisons constantes : rien de ce qu'une rangée écrirait ne va nulle part.
    p.bloc = liaisonConstante(b, liaisons_);
    p.rang = rangNumerote(blocs_, i);
    p.selection = liaisonConstante(PlageTexte{}, liaisons_);
    p.selectionDemandee = liaisonConstante(std::optional<PlageTexte>(), liaisons_);
    p.focus = liaisonConstante(false, liaisons_);
    p.invite = b.nature == NatureBloc::depliable ? QStringLiteral("Bloc dépliable") : QString();
    if (b.nature == NatureBloc::tableau)
        p.rangTableau = rangDuTableau(blocs_, i);
    p.mep = mep_;
    p.verrou = QString();
    p.apercu = true;
    p.profondeur = profondeurs_[i];
    p.replie = replies_.contains(b.id);
    p.couleurHeritee = couleurs_[i];
    // Captures the block's id, which is what replies_ stores, rather than a reference to the local
    // b.
    p.surRepli = [this, id = b.id] { basculer(id); };
    p.surEntree = [](qsizetype) {};
    p.surRetourArriereAuDebut = [] { return false; };
    p.echelle = Typographie::echelle();
    // The host is called once the defaults are in place and before p is moved into the row.
    if (hote_)
        hote_(i, p);
    // The slice must already have its layout: construireTranche sets it before calling here, and
    // montrer checks for it.
    QVBoxLayout* pile = tranches_[i / parTranche]->pile;
    int place = 0;
    // Counts the rows already built before i in its slice. If 20 and 21 exist and 22 was folded
    // from the start, row 23 goes in at place 2. Built rows that are now hidden still count,
    // because they keep their place in the layout.
    for (qsizetype k = i - i % parTranche; k < i; ++k)
        place += rangees_[k] != nullptr;
    rangees_[i] = new RangeeBloc(std::move(p), pile->parentWidget());
    rangees_[i]->confierLesDebords(dessus_);
    rangees_[i]->installEventFilter(this);
    pile->insertWidget(place, rangees_[i]);
}

void ApercuDeBlocs::construireTranche(qsizetype t) {
    Tranche* w = tranches_.value(t);
    // An index out of range gives null, and a slice already built is left alone, so callers can
    // ask without checking.
    if (!w || w->pile)
        return;
    // Setting pile comes first: it switches sizeHint from the estimate to the layout, stops
    // paintEvent from asking again, and creerRangee needs it.
    w->pile = new QVBoxLayout(w);
    w->pile->setContentsMargins(0, 0, 0, 0);
    w->pile->setSpacing(2);
    w->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Folded rows are left out here; montrer creates them when they are first unfolded.
    for (qsizetype i = t * parTranche; i < std::min(blocs_.size(), (t + 1) * parTranche); ++i)
        if (!caches_[i]) {
            creerRangee(i);
            // Une tranche déjà à l'écran montre ses rangées tout de suite, pas au tour suivant.
            if (w->isVisible())
                rangees_[i]->show();
        }
    w->updateGeometry();
}

void ApercuDeBlocs::montrer() {
    // Everything below, as well as rangee and construireTranche, relies on these flags, so they
    // are refreshed before any row is touched.
    caches_ = Conteneurs::caches(blocs_, replies_, profondeurs_);
    // Slices are created on the first call and reused afterwards. The last one may be partly
    // filled: 45 blocks in slices of 20 would make three. An empty list makes none.
    if (tranches_.isEmpty())
        for (qsizetype t = 0; t * parTranche < blocs_.size(); ++t) {
            tranches_ << new Tranche(this, t);
            tranches_.last()->installEventFilter(this);
            pile_->addWidget(tranches_.last());
        }
    const double echelle = Typographie::echelle();
    for (qsizetype t = 0; t < tranches_.size(); ++t) {
        Tranche* w = tranches_[t];
        bool vue = false;
        int estimation = 0, nombre = 0;
        for (qsizetype i = t * parTranche; i < std::min(blocs_.size(), (t + 1) * parTranche); ++i) {
            if (caches_[i]) {
                // The row is hidden rather than destroyed, so unfolding can show the same widget
                // again.
                if (rangees_[i])
                    rangees_[i]->hide();
                continue;
            }
            vue = true;
            if (!w->pile) {
                estimation += hauteurEstimee(blocs_[i], echelle);
                ++nombre;
            } else if (rangees_[i]) {
                rangees_[i]->definirReplie(replies_.contains(blocs_[i].id));
                rangees_[i]->show();
            } else
                creerRangee(i);
        }
        // Adds the spacing of 2 that the built slice will have between rows: three rows of 40 give
        // 120 + 4 = 124. The layout is told only if the estimate has changed.
        if (!w->pile && estimation + 2 * std::max(0, nombre - 1) != w->estimation) {
            w->estimation = estimation + 2 * std::max(0, nombre - 1);
            w->updateGeometry();
        }
        // Une tranche dont toutes les rangées sont cachées ne prend pas de place.
        w->setVisible(vue);
    }
}
