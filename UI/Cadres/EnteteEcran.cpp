/*
 * Carries a screen's header from the screen that declares it to the place that draws it.
 * EnteteEcran reads its Chrome values in adopter: inside a sheet it builds an EnteteDeFeuille,
 * elsewhere it stays at zero height and posts an ElementsDeBarre to a BarreDeFenetre. The bar
 * keeps a list of these poses, shows the last one and rebuilds its buttons and trail on each
 * change. The actions widget is lent, so it must go back to its header before the bar changes or
 * either side dies. The rest is independent: a compact header, a centred width limiter and a
 * refresh guard.
 */
#include "EnteteEcran.h"

#include "Chrome.h"
#include "PileDeNavigation.h"
#include "UI/Composants/Boutons.h"
#include "UI/Composants/CadreDeFeuille.h"
#include "UI/Composants/Texte.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtCore/QEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtGui/QShortcut>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

// ---- Entetes ----

QString Entetes::titreDeNavigation(const QList<Miette>& fil, const QString& titre) {
    QStringList parties;
    for (const Miette& m : fil)
        parties << m.libelle;
    // The title comes last, so an empty trail gives the title alone, with no separator.
    parties << titre;
    return parties.join(QStringLiteral(" \u203A "));
}

// ---- BarreDeFenetre ----

BarreDeFenetre::BarreDeFenetre(QWidget* parent) : QWidget(parent) {
    setFixedHeight(hauteur);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Hidden until montrer finds a posed header.
    hide();
}

BarreDeFenetre::~BarreDeFenetre() {
    // La colonne prêtée revient à son propriétaire avant que le fil ne parte,
    // les actions à leur en-tête.
    if (fil_)
        fil_->rendreLaColonne();
    // Qt deletes the children of a dying widget, so actions still parented here would go with the
    // bar although their header owns them. Both pointers are QPointers: if either object is
    // already gone, there is nothing to hand back.
    if (actionsMontrees_ && montre_) {
        actionsMontrees_->hide();
        actionsMontrees_->setParent(montre_);
    }
}

// With largeur 600 the limit is 580. For debut 60 and fil 300, actions of 212 add up to exactly
// 580 and stay on one line, while 213 goes to two. A zero width of actions never opens a second
// line.
bool BarreDeFenetre::surDeuxLignes(int largeur, int debut, int fil, int actions) {
    return actions > 0 && debut + fil + espace + actions > largeur - margeDroite;
}

void BarreDeFenetre::placer() {
    // À gauche les retours puis le fil, au bout les actions. Le fil ne passe
    // jamais sous sa largeur minimale (la boîte de sa colonne entière, le
    // titre coupé au plus court) : quand les actions n'y tiennent plus à côté,
    // elles passent sur une seconde ligne, toujours au bout.
    int x = margeGauche;
    // A missing button takes no room, so the trail moves left to fill its place.
    for (BoutonDeBarre* b : {retourPile_, retourEcran_}) {
        if (!b)
            continue;
        b->setGeometry(x, (hauteur - BoutonDeBarre::cote) / 2, BoutonDeBarre::cote, BoutonDeBarre::cote);
        x += BoutonDeBarre::cote + espace;
    }
    const int fin = width() - margeDroite;
    const QSize actions = actionsMontrees_ ? actionsMontrees_->sizeHint() : QSize();
    const int lActions = actionsMontrees_ ? std::max(0, actions.width()) : 0;
    const int filMin = fil_ ? fil_->minimumSizeHint().width() : 0;
    // Decided on the trail's minimum width, not its wished one: the trail shrinks first, and the
    // actions drop to the second line only once it can shrink no more.
    const bool deux = surDeuxLignes(width(), x, filMin, lActions);
    if (fil_) {
        // On one line the actions and one gap are taken off. Width 600, x 12 and actions 200 leave
        // 580 - 12 - 208 = 360, so a trail wishing 500 gets 360. On two lines it may use all 568.
        const int place = fin - x - (deux || !actionsMontrees_ ? 0 : espace + lActions);
        const int l = std::max(filMin, std::min(fil_->sizeHint().width(), place));
        // Toute la hauteur de la ligne, comme une rangée la donnerait : les outils
        // prêtés à sa colonne, plus hauts que ses miettes, n'y sont pas coupés.
        fil_->setGeometry(x, 0, l, hauteur);
    }
    if (actionsMontrees_) {
        const int h = actions.height();
        // Centred in its own line: a height of 30 gives y = 11 on the first line, and 52 + 5 = 57
        // on the second.
        const int y = deux ? hauteur + (hauteurDeLaSeconde - h) / 2 : (hauteur - h) / 2;
        // Actions wider than the bar are held at the left margin and overrun on the right.
        actionsMontrees_->setGeometry(std::max(margeGauche, fin - lActions), y, lActions, h);
    }
    const int voulue = deux ? hauteur + hauteurDeLaSeconde : hauteur;
    // Changing the height sends a resizeEvent, which calls placer again. The test ends that loop
    // once the height is the wanted one.
    if (height() != voulue || minimumHeight() != voulue)
        setFixedHeight(voulue);
}

bool BarreDeFenetre::event(QEvent* e) {
    // Un enfant change de taille voulue (la colonne du fil, les actions) : la barre se repose.
    if (e->type() == QEvent::LayoutRequest)
        placer();
    return QWidget::event(e);
}

void BarreDeFenetre::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    placer();
}

// The edge is written in the stored pose as well as in the live trail, so that a later montrer
// rebuilds the trail with the current value and not the one first posted.
void BarreDeFenetre::definirBordDeColonne(QWidget* entete, std::optional<double> bord) {
    for (Pose& p : poses_)
        if (p.entete == entete && p.elements.colonne)
            p.elements.colonne->bord = bord;
    if (fil_ && montre_ == entete)
        fil_->definirBord(bord);
}

void BarreDeFenetre::poser(QWidget* entete, ElementsDeBarre elements) {
    // Dead headers and any earlier pose of this one go first. A header thus has one pose at most,
    // and posting again brings it to the top.
    for (qsizetype i = poses_.size() - 1; i >= 0; --i)
        if (!poses_[i].entete || poses_[i].entete == entete)
            poses_.removeAt(i);
    poses_.append({entete, std::move(elements)});
    // suivis_ keeps a header that posts many times from being connected many times.
    if (!suivis_.contains(entete)) {
        suivis_.insert(entete);
        // The captured pointer serves only as a key here, never dereferenced. The QPointer in the
        // pose already reads null when destroyed is emitted, which is why retirer also drops null
        // entries.
        connect(entete, &QObject::destroyed, this, [this, entete] {
            suivis_.remove(entete);
            retirer(entete);
        });
    }
    montrer();
}

void BarreDeFenetre::retirer(QWidget* entete) {
    bool change = false;
    for (qsizetype i = poses_.size() - 1; i >= 0; --i)
        if (!poses_[i].entete || poses_[i].entete == entete) {
            poses_.removeAt(i);
            change = true;
        }
    // Withdrawing a header that is neither posed nor shown rebuilds nothing, so callers may call
    // this without checking first.
    if (change || montre_ == entete)
        montrer();
}

QWidget* BarreDeFenetre::entete() const {
    return poses_.isEmpty() ? nullptr : poses_.last().entete.data();
}

// Points into poses_: don't keep it across a call to poser or retirer.
const ElementsDeBarre* BarreDeFenetre::elements() const {
    return poses_.isEmpty() ? nullptr : &poses_.last().elements;
}

QString BarreDeFenetre::titreDeNavigation() const {
    return poses_.isEmpty() ? QString() : poses_.last().elements.titreDeNavigation;
}

void BarreDeFenetre::montrer() {
    // Les actions montrées reviennent à leur en-tête ; le reste se refait.
    if (actionsMontrees_ && montre_) {
        // Must come before montre_ is reassigned below, since montre_ still names the header that
        // lent these actions.
        actionsMontrees_->hide();
        actionsMontrees_->setParent(montre_);
    }
    actionsMontrees_ = nullptr;
    // La colonne prêtée aussi : elle partirait avec le fil.
    if (fil_)
        fil_->rendreLaColonne();
    // Cachées tout de suite : l'image suivante ne montre jamais deux titres l'un sur l'autre.
    for (QWidget* w : std::initializer_list<QWidget*>{retourPile_, retourEcran_, fil_}) {
        if (!w)
            continue;
        w->hide();
        // Deferred, because a click on a back button or a rename in the trail can lead here; an
        // immediate delete would destroy the widget while its own handler is running.
        w->deleteLater();
    }
    retourPile_ = nullptr;
    retourEcran_ = nullptr;
    fil_ = nullptr;
    montre_ = entete();
    if (!montre_) {
        hide();
        return;
    }
    const ElementsDeBarre& e = poses_.last().elements;
    PileDeNavigation* pile = PileDeNavigation::de(montre_);
    // The stack's back button needs a header whose screen the pile knows and which isn't its root.
    // A header on the root screen gets none, even with other screens pushed above it.
    if (pile && pile->profondeur() > 1 && pile->ecranDe(montre_) && pile->ecranDe(montre_) != pile->racine()) {
        // The pile may be destroyed before the button, so the click checks it first.
        QPointer<PileDeNavigation> p(pile);
        retourPile_ = new BoutonDeBarre(
            Picto::chevronGauche, QStringLiteral("Retour"), false,
            [p] {
                if (p)
                    p->revenir();
            },
            this);
        retourPile_->show();
    }
    // Independent of the stack's button: a screen can show both, the stack's one on the left.
    if (e.retour) {
        retourEcran_ = new BoutonDeBarre(e.pictoRetour, e.libelleRetour, false, e.retour, this);
        retourEcran_->show();
    }
    fil_ = new FilDeContexte(e.fil, e.titre, e.glyphe, e.aide, e.renommer, e.colonne, this);
    fil_->show();
    if (e.actions) {
        actionsMontrees_ = e.actions;
        // setParent hides a widget, hence the show that follows.
        e.actions->setParent(this);
        e.actions->show();
    }
    // Called directly, since showing the bar at an unchanged size would bring no resizeEvent to
    // place the new children.
    placer();
    show();
}

void BarreDeFenetre::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Theme::couleur(&Palette::fond, this));
    // Drawn from the current height, so the line stays at the bottom when the bar has two rows.
    p.fillRect(QRectF(0, height() - 1, width(), 1), Theme::couleur(&Palette::bordure, this));
}

// ---- EnteteEcran ----

EnteteEcran::EnteteEcran(QString titre, QList<Miette> fil, std::optional<QString> aide, std::optional<QString> glyphe,
                         std::function<void(const QString&)> renommer, std::optional<QColor>,
                         std::function<void()> retour, std::optional<Picto> pictoRetour,
                         std::optional<QString> libelleRetour, std::optional<ColonneDeBarre> colonne, QWidget* actions,
                         QWidget* parent)
    : QWidget(parent),
      titre_(std::move(titre)),
      fil_(std::move(fil)),
      aide_(std::move(aide)),
      glyphe_(std::move(glyphe)),
      renommer_(std::move(renommer)),
      retour_(std::move(retour)),
      pictoRetour_(pictoRetour),
      libelleRetour_(std::move(libelleRetour)),
      colonne_(std::move(colonne)),
      actions_(actions) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    pile_ = new QVBoxLayout(this);
    pile_->setContentsMargins(0, 0, 0, 0);
    // Owned from the start but kept hidden: adopter decides whether they appear in a sheet header
    // or in the bar.
    if (actions_) {
        actions_->setParent(this);
        actions_->hide();
    }
    setFixedHeight(0);
    Chrome::suivre(this, [this](const Chrome::Valeurs&) { adopter(); });
}

// The withdrawal has to happen in this body, while the bar's QPointer to this header is still
// valid; montrer can then give the actions back, and they die as children. The delete covers
// actions still parented elsewhere.
EnteteEcran::~EnteteEcran() {
    if (barre_)
        barre_->retirer(this);
    // Les actions partent avec l'en-tête, même posées dans la barre.
    if (actions_ && actions_->parent() != this)
        delete actions_.data();
}

ElementsDeBarre EnteteEcran::elementsDeBarre() const {
    ElementsDeBarre e;
    e.titre = titre_;
    e.titreDeNavigation = titreDeNavigation();
    e.fil = fil_;
    e.aide = aide_;
    e.glyphe = glyphe_;
    e.renommer = renommer_;
    e.retour = retour_;
    // Absent options get their defaults here, so the bar receives a usable icon and label whenever
    // retour is set.
    e.pictoRetour = pictoRetour_.value_or(Picto::chevronGauche);
    e.libelleRetour = libelleRetour_.value_or(QStringLiteral("Retour"));
    e.colonne = colonne_;
    e.actions = actions_;
    return e;
}

void EnteteEcran::definirBordDeColonne(std::optional<double> bord) {
    if (!colonne_ || colonne_->bord == bord)
        return;
    // Kept here too, because the next elementsDeBarre is built from colonne_.
    colonne_->bord = bord;
    if (barre_)
        barre_->definirBordDeColonne(this, bord);
}

QString EnteteEcran::titreDeNavigation() const {
    return Entetes::titreDeNavigation(fil_, titre_);
}

void EnteteEcran::definirTitre(QString titre) {
    if (titre == titre_)
        return;
    titre_ = std::move(titre);
    // Rebuilds the sheet header or reposts to the bar, as neither reads titre_ afterwards.
    adopter();
    if (forme_ == Forme::barre && isVisible())
        window()->setWindowTitle(titre_);
}

void EnteteEcran::reprendreActions() {
    if (!actions_)
        return;
    actions_->hide();
    actions_->setParent(this);
}

// Starts from a clean slate each time, whatever the previous form: leave the old bar, take the
// actions back, then delete the old sheet header. The actions must be back before that delete,
// which destroys everything parented under feuille_.
void EnteteEcran::adopter() {
    const Chrome::Valeurs v = Chrome::valeurs(this);
    if (barre_)
        barre_->retirer(this);
    reprendreActions();
    if (feuille_) {
        delete feuille_;
        feuille_ = nullptr;
    }
    croixFermeLaFeuille_ = false;
    if (v.dansUneFeuille) {
        forme_ = Forme::feuille;
        barre_ = nullptr;
        if (actions_) {
            // Undoes what the bar form poses below, for a header that moves from a window into a
            // sheet.
            Chrome::retirer(actions_, &Chrome::Poses::dansBarreDeFenetre);
            Chrome::retirer(actions_, &Chrome::Poses::commandeDansLaBarre);
        }
        // La croix ferme la feuille ; un écran poussé, ou une feuille sans action
        // pour se fermer, n'en a pas.
        croixFermeLaFeuille_ = !v.estPousse && v.fermerLaFeuille;
        feuille_ = new EnteteDeFeuille(titre_, aide_, retour_, croixFermeLaFeuille_ ? v.fermerLaFeuille : nullptr,
                                       std::nullopt, true, actions_, this);
        feuille_->boutonFermer()->setVisible(croixFermeLaFeuille_);
        // reprendreActions hid them.
        if (actions_)
            actions_->show();
        pile_->addWidget(feuille_);
        // Lifts both bounds set by setFixedHeight(0); otherwise the sheet header would stay
        // squeezed to nothing.
        setMinimumHeight(0);
        setMaximumHeight(QWIDGETSIZE_MAX);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        updateGeometry();
        return;
    }
    forme_ = Forme::barre;
    setFixedHeight(0);
    if (actions_) {
        Chrome::poser(actions_.data(), &Chrome::Poses::dansBarreDeFenetre, true);
        Chrome::poser(actions_.data(), &Chrome::Poses::commandeDansLaBarre, true);
    }
    barre_ = v.barre;
    // A hidden header doesn't post, or it would cover the visible one's pose; showEvent does it
    // when its turn comes.
    if (barre_ && isVisible())
        barre_->poser(this, elementsDeBarre());
}

void EnteteEcran::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (forme_ != Forme::barre)
        return;
    window()->setWindowTitle(titre_);
    // Posting on show puts this header on top of the list. If A is shown and then B, the bar shows
    // B, and hiding B brings A back.
    if (barre_)
        barre_->poser(this, elementsDeBarre());
}

void EnteteEcran::hideEvent(QHideEvent* e) {
    QWidget::hideEvent(e);
    if (barre_)
        barre_->retirer(this);
}

// ---- EnteteCompacte ----

EnteteCompacte::EnteteCompacte(QString titre, std::optional<QString> aide, std::optional<QString> glyphe,
                               std::function<void(const QString&)> renommer, std::function<void()> retour,
                               Picto pictoRetour, QString libelleRetour, std::optional<QColor> filet, QWidget* actions,
                               QWidget* parent)
    : QWidget(parent), filet_(filet) {
    auto* rangee = new QHBoxLayout(this);
    rangee->setSpacing(6);
    // retour is tested here and moved only in the connect below; reading it after that move would
    // be unreliable.
    rangee->setContentsMargins(retour ? 4 : 20, 8, 14, 8);
    if (retour) {
        retour_ = new BoutonRond(pictoRetour, BoutonRond::Allure::nu, 44, std::nullopt, libelleRetour, this);
        connect(retour_, &QAbstractButton::clicked, this, [retour = std::move(retour)] { retour(); });
        rangee->addWidget(retour_);
    }
    auto* milieu = new QHBoxLayout;
    milieu->setSpacing(6);
    if (glyphe) {
        auto* g = new Texte(*glyphe, Typographie::texte(14, QFont::Normal), &Palette::encre, this);
        // Keeps a glyph containing markup characters from being read as rich text.
        g->setTextFormat(Qt::PlainText);
        milieu->addWidget(g);
    }
    milieu->addWidget(new TitreDeBarre(titre, aide, std::move(renommer), this));
    milieu->addStretch(1);
    rangee->addLayout(milieu, 1);
    if (actions) {
        actions->setParent(this);
        rangee->addWidget(actions);
    }
}

QColor EnteteCompacte::couleurFilet() const {
    // Resolved at each call, so the default colour follows the theme at the next paint.
    return filet_ ? *filet_ : Theme::couleur(&Palette::bordure, this);
}

void EnteteCompacte::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(QRectF(0, height() - 1, width(), 1), couleurFilet());
}

// ---- largeurLisible ----

namespace {

// Un seul enfant, au plus `largeur` de large, centré, à une gouttière des bords.
class LargeurLisible final : public QWidget {
public:
    // contenu is dereferenced at once and must not be null.
    LargeurLisible(QWidget* contenu, double largeur, QWidget* parent)
        : QWidget(parent), contenu_(contenu), largeur_(largeur) {
        setSizePolicy(QSizePolicy::Expanding, contenu->sizePolicy().verticalPolicy());
        contenu->setParent(this);
    }
    // For a largeur of 768 and a gutter of 20: w = 1000 gives 768, w = 400 gives 360, and w = 30
    // gives 0 instead of -10.
    int largeurDuContenu(int w) const { return std::max(0, std::min(w - 2 * gouttiere_, int(largeur_))); }
    void redefinir(double largeur, int gouttiere) {
        if (largeur == largeur_ && gouttiere == gouttiere_)
            return;
        largeur_ = largeur;
        gouttiere_ = gouttiere;
        updateGeometry();
        const int l = largeurDuContenu(width());
        // updateGeometry only notifies the parent's layout. If the outer size doesn't change, no
        // resizeEvent follows, so the child is placed here.
        contenu_->setGeometry((width() - l) / 2, 0, l, height());
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override {
        // The height is asked for the child's real width: wrapped text measured at the full width
        // would come out too short.
        const int l = largeurDuContenu(w);
        return contenu_->hasHeightForWidth() ? contenu_->heightForWidth(l) : contenu_->sizeHint().height();
    }
    QSize sizeHint() const override {
        const QSize s = contenu_->sizeHint();
        const int w = std::min(s.width(), int(largeur_)) + 2 * gouttiere_;
        return {w, heightForWidth(w)};
    }
    QSize minimumSizeHint() const override {
        // Only the gutters count in width, so the page can be narrowed below its content's
        // minimum.
        return {2 * gouttiere_, contenu_->minimumSizeHint().height()};
    }

protected:
    void resizeEvent(QResizeEvent*) override {
        const int l = largeurDuContenu(width());
        contenu_->setGeometry((width() - l) / 2, 0, l, height());
    }
    bool event(QEvent* e) override {
        // This widget has no layout to pass on a change in its child's size, so it tells its own
        // parent.
        if (e->type() == QEvent::LayoutRequest)
            updateGeometry();
        return QWidget::event(e);
    }

private:
    QWidget* contenu_;
    double largeur_;
    int gouttiere_ = GouttiereDePage::marge;
};

}  // namespace

QWidget* largeurLisible(QWidget* contenu, double largeur, QWidget* parent) {
    return new LargeurLisible(contenu, largeur, parent);
}

void redefinirLargeurLisible(QWidget* porte, double largeur, int gouttiere) {
    // LargeurLisible has no Q_OBJECT, which rules out qobject_cast. Null or any other widget is
    // left untouched.
    if (auto* l = dynamic_cast<LargeurLisible*>(porte))
        l->redefinir(largeur, gouttiere);
}

// ---- TirerPourRafraichir ----

TirerPourRafraichir::TirerPourRafraichir(QWidget* vue, Action rafraichir)
    : QObject(vue), action_(std::move(rafraichir)) {
    for (const QKeySequence& touche : {QKeySequence(Qt::CTRL | Qt::Key_R), QKeySequence(Qt::Key_F5)}) {
        // Toute la fenêtre : le focus peut être dans la barre latérale, ou nulle part.
        auto* raccourci = new QShortcut(touche, vue);
        raccourci->setContext(Qt::WindowShortcut);
        // A QCoro task starts as soon as it is called, so dropping the returned one still runs the
        // action to its end.
        connect(raccourci, &QShortcut::activated, this, [this] { this->rafraichir(); });
        // Deux écrans qui se rafraîchissent dans la même fenêtre : celui qui a le focus.
        connect(raccourci, &QShortcut::activatedAmbiguously, this, [this, vue] {
            const QWidget* focus = QApplication::focusWidget();
            if (focus && (focus == vue || vue->isAncestorOf(focus)))
                this->rafraichir();
        });
    }
}

QCoro::Task<> TirerPourRafraichir::rafraichir() {
    if (enCours_ || !action_)
        co_return;
    // The view, and this object with it, may be destroyed during the wait; members are touched
    // afterwards only if moi is still set.
    QPointer<TirerPourRafraichir> moi(this);
    // Set before the wait, so a second request returns at once instead of starting the action
    // twice.
    enCours_ = true;
    // The copy lives in the coroutine's frame: a lambda's captures must outlast its suspended
    // body, and action_ would vanish with this object.
    auto action = action_;
    co_await action();
    if (moi)
        enCours_ = false;
}
