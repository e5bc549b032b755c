/*
 * Builds a menu panel from a list of elements, with rows that paint themselves and a selection
 * shared by pointer, keyboard and caller. construire cleans elements_ into nettoyes_ and creates
 * one view per cleaned element in vues_, so a single index addresses both lists and selection_.
 * Hovering, arrow keys and a new search go through definirSelection, which updates the rows before
 * announcing a change. Clicks and Enter hand the index to Menus::choisir with the fermer callback.
 * The measured row height is kept as a property on rangees_, from which hauteurVoulue derives the
 * scroll area's height.
 */
#include "MenuQuorel.h"

#include "Cartes.h"
#include "Composition.h"
#include "PictoVue.h"
#include "Rouet.h"
#include "Texte.h"
#include "UI/StyleDuFil.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include <cmath>
#include <utility>

namespace {

Texte* texte(const QString& t, const QFont& f, Role role, QWidget* parent) {
    return new Texte(t, f, role, parent);
}

QColor discret(const QWidget* w) {
    return couleurHex(Apparence::melange(&Palette::encreAttenuee, &Palette::fond, 0.42).hex(Theme::aspect(w)));
}

// Le filet d'un menu : un point de haut en `separateur`.
class FiletDeMenu final : public QWidget {
public:
    explicit FiletDeMenu(QWidget* parent) : QWidget(parent) {
        setFixedHeight(1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Theme::couleur(&Palette::separateur, this));
    }
};

// La rangée de recherche : son filet d'un point se pose sur son bord bas.
class RangeeDeRecherche final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(QRect(0, height() - 1, width(), 1), Theme::couleur(&Palette::separateur, this));
    }
};

}  // namespace

// ---- LigneDeMenu ----

LigneDeMenu::LigneDeMenu(ElementMenu element, QWidget* parent) : BoutonBase(parent), element_(std::move(element)) {
    setText(element_.titre);
    setEnabled(element_.actif);
    setFocusPolicy(Qt::NoFocus);  // le clavier appartient au panneau
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCheckable(false);
    if (element_.coche)
        setAccessibleDescription(QStringLiteral("sélectionné"));
    setMinimumHeight(sizeHint().height());
}

// definirSelection calls this on every action row, so the early return limits repainting to the
// rows whose state really changes.
void LigneDeMenu::definirRetenue(bool retenue) {
    if (retenue_ == retenue)
        return;
    retenue_ = retenue;
    update();
}

// Inactive wins over destructive: a disabled destructive entry takes the tertiary ink, not the
// destructive colour.
QColor LigneDeMenu::couleurTitre() const {
    if (element_.actif && isEnabled())
        return Theme::couleur(element_.destructif ? &Palette::destructif : &Palette::encre, this);
    return Theme::couleur(&Palette::encreTertiaire, this);
}

// The reserves here mirror the offsets in paintEvent and must change with them. A 100-point title
// with a picto and a check asks for 20 + 100 + 24 + 24 = 168 points. The subtitle adds height, 38
// instead of 32, but no width, so a long one is elided when painted.
QSize LigneDeMenu::sizeHint() const {
    const QFont titre = Typographie::texte(13, QFont::Normal, Typographie::Dessin::defaut, 1.6);
    int l = 20 + QFontMetrics(titre).horizontalAdvance(element_.titre);
    if (element_.picto || element_.icone)
        l += 14 + 10;
    if (element_.raccourci)
        l += 12 +
             QFontMetrics(Typographie::texte(11, QFont::Normal, Typographie::Dessin::chasseFixe, 1.6))
                 .horizontalAdvance(*element_.raccourci) +
             10;
    if (element_.coche)
        l += 14 + 10;
    return {l, sousTitreVisible() ? 38 : 32};
}

void LigneDeMenu::enterEvent(QEnterEvent* e) {
    BoutonBase::enterEvent(e);
    emit survolee(true);
}

void LigneDeMenu::leaveEvent(QEvent* e) {
    BoutonBase::leaveEvent(e);
    emit survolee(false);
}

void LigneDeMenu::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (retenue_ && element_.actif) {
        p.setPen(Qt::NoPen);
        p.setBrush(couleurHex(Apparence::melange(&Palette::champ, &Palette::carte, 0.3).hex(Theme::aspect(this))));
        p.drawRoundedRect(QRectF(rect()), 7, 7);
    }
    // x and droite close in from both edges as ornaments are drawn, and the title gets what
    // remains. In a 224-point row with a picto and a check, x reaches 34 and droite 190, leaving
    // 156 points.
    double x = 10;
    const double cy = height() / 2.0;
    if (element_.icone) {
        element_.icone(p, QRectF(x, cy - 7, 14, 14));
        x += 24;
    } else if (element_.picto) {
        const QColor c = Theme::couleur(
            element_.actif && element_.destructif ? &Palette::destructif : &Palette::encreTertiaire, this);
        PictoVue::dessiner(p, *element_.picto, QPointF(x, cy - 7), 14, c);
        x += 24;
    }
    double droite = width() - 10;
    if (element_.coche) {
        PictoVue::dessiner(p, Picto::coche, QPointF(droite - 14, cy - 7), 14, Theme::couleur(&Palette::lien, this));
        droite -= 24;
    }
    if (element_.raccourci) {
        const QFont f = Typographie::texte(11, QFont::Normal, Typographie::Dessin::chasseFixe, 1.6);
        const double l = QFontMetricsF(f).horizontalAdvance(*element_.raccourci);
        p.setFont(f);
        p.setPen(discret(this));
        p.drawText(QRectF(droite - l, 0, l + 1, height()), Qt::AlignVCenter | Qt::AlignRight, *element_.raccourci);
        droite -= l + 12;
    }
    const QFont ft = Typographie::texte(13, QFont::Normal, Typographie::Dessin::defaut, 1.6);
    const QFontMetricsF mt(ft);
    // A shortcut wider than the row would push droite past x; the floor at zero keeps the width
    // from going negative.
    const double largeur = std::max(0.0, droite - x);
    p.setFont(ft);
    p.setPen(couleurTitre());
    if (sousTitreVisible()) {
        const QFont fs = Typographie::texte(11, QFont::Normal, Typographie::Dessin::defaut, 1.6);
        const QFontMetricsF ms(fs);
        const double h = mt.height() + 1 + ms.height();
        const double haut = cy - h / 2;
        p.drawText(QRectF(x, haut, largeur, mt.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   mt.elidedText(element_.titre, Qt::ElideRight, largeur));
        p.setFont(fs);
        p.setPen(Theme::couleur(&Palette::encreTertiaire, this));
        p.drawText(QRectF(x, haut + mt.height() + 1, largeur, ms.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   ms.elidedText(*element_.sousTitre, Qt::ElideMiddle, largeur));
    } else {
        p.drawText(QRectF(x, 0, largeur, height()), Qt::AlignLeft | Qt::AlignVCenter,
                   mt.elidedText(element_.titre, Qt::ElideRight, largeur));
    }
}

// ---- PanneauDeMenu ----

PanneauDeMenu::PanneauDeMenu(ElementsMenu elements, Options options, QWidget* parent)
    : QWidget(parent), elements_(std::move(elements)), options_(std::move(options)) {
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(options_.recherche ? Qt::NoFocus : Qt::StrongFocus);
    setAccessibleName(QStringLiteral("Menu"));
    QVBoxLayout* pile;
    auto* dehors = new QVBoxLayout(this);
    dehors->setContentsMargins(0, 0, 0, 0);
    if (options_.habille) {
        auto* fond = new FondDeMenu(FondDeMenu::Ombre::menu, 6, this);
        dehors->addWidget(fond);
        pile = fond->contenu();
    } else {
        pile = new QVBoxLayout;
        pile->setContentsMargins(6, 6, 6, 6);
        dehors->addLayout(pile);
    }
    pile->setSpacing(0);
    if (options_.recherche) {
        auto* ligne = new RangeeDeRecherche(this);
        ligne->setFixedHeight(32);
        auto* l = new QHBoxLayout(ligne);
        l->setContentsMargins(10, 0, 10, 0);
        l->setSpacing(8);
        auto* loupe = new PictoVue(Picto::loupe, 14);
        loupe->definirRole(&Palette::encreTertiaire);
        l->addWidget(loupe);
        champ_ = new QLineEdit(ligne);
        champ_->setFrame(false);
        champ_->setPlaceholderText(options_.invite);
        champ_->setFont(Typographie::texte(13, QFont::Normal));
        champ_->setAccessibleName(options_.invite.isEmpty() ? QStringLiteral("Rechercher") : options_.invite);
        Theme::suivrePalette(champ_, [](QPalette& pal, const QWidget* w) {
            pal.setColor(QPalette::Text, Theme::couleur(&Palette::encre, w));
            pal.setColor(QPalette::Base, Qt::transparent);
            pal.setColor(QPalette::PlaceholderText, Theme::couleur(&Palette::encreTertiaire, w));
        });
        champ_->installEventFilter(this);
        l->addWidget(champ_, 1);
        pile->addWidget(ligne);
        pile->addSpacing(4);
        // Unless the caller owns the selection, it is reset before rechercheChangee goes out. A
        // listener that answers with definirElements thus has its rows built on the reset
        // selection, and construire drops the index if the shorter list no longer reaches it.
        connect(champ_, &QLineEdit::textChanged, this, [this](const QString& t) {
            // Une nouvelle recherche repart de la sélection initiale.
            if (!options_.selectionFournie)
                definirSelection(options_.selectionInitiale);
            emit rechercheChangee(t);
        });
    }
    defilement_ = new QScrollArea(this);
    defilement_->setFrameShape(QFrame::NoFrame);
    defilement_->setWidgetResizable(true);
    defilement_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    defilement_->viewport()->setAutoFillBackground(false);
    rangees_ = new QWidget;
    rangees_->setAutoFillBackground(false);
    pileRangees_ = new QVBoxLayout(rangees_);
    pileRangees_->setContentsMargins(0, 0, 0, 0);
    pileRangees_->setSpacing(0);
    defilement_->setWidget(rangees_);
    rangees_->setAutoFillBackground(false);  // setWidget l'avait rallumé
    // Le fond reste celui du panneau : ni la zone, ni sa vue, ni les rangées ne se remplissent.
    defilement_->verticalScrollBar()->setStyle(&StyleDuFil::desMenus());
    pile->addWidget(defilement_);
    if (options_.pied) {
        pile->addSpacing(4);
        pile->addWidget(new FiletDeMenu(this));
        pile->addSpacing(4);
        auto* pied = new Texte(*options_.pied, Typographie::texte(11, QFont::Normal),
                               Apparence::melange(&Palette::encreAttenuee, &Palette::fond, 0.42), this);
        pied->setContentsMargins(10, 2, 10, 4);
        pile->addWidget(pied);
    }
    construire();
    Composition::suivre(this, [this] { majLargeur(); });
    // The index counts in nettoyes_, separators and headings included, hence the check after
    // construire has filled it. An index out of range, or on an entry that is not choisissable,
    // leaves the panel without a selection.
    if (!options_.selectionFournie && options_.selectionInitiale && *options_.selectionInitiale >= 0 &&
        *options_.selectionInitiale < nettoyes_.size() && nettoyes_[*options_.selectionInitiale].choisissable())
        definirSelection(options_.selectionInitiale);
}

// The selection is kept by index, not by entry: with index 3 selected, a new list of five leaves 3
// selected whatever it now holds, while a list of two clears it.
void PanneauDeMenu::definirElements(ElementsMenu elements) {
    elements_ = std::move(elements);
    construire();
}

// Rebuilds the rows from elements_ and then measures them. The order matters: content width first,
// then the height at that width, then the scroll area, the panel's width and the selection on the
// new rows.
void PanneauDeMenu::construire() {
    nettoyes_ = Menus::nettoye(elements_);
    // Les anciennes rangées se taisent avant de partir : celle que le pointeur
    // retrouve quand une autre est détruite ne sélectionne plus dans la liste.
    const QList<QWidget*> anciennes = std::exchange(vues_, {});
    // vues_ is already empty here, so a definirSelection reached during the deletions touches no
    // dying row. Deleting at once, rather than later, also keeps the old rows out of the height
    // measured below.
    for (QWidget* v : anciennes)
        disconnect(v, nullptr, this, nullptr);
    for (QWidget* v : anciennes)
        delete v;
    using G = ElementMenu::Genre;
    // Help rows do not count towards this width. Without options_.largeur it is clamped: 180 gives
    // 224, 300 stays 300, 500 gives 360, and a list of help rows alone leaves 0 and so gives 224.
    int largeurIdeale = 0;
    int hauteur = 0;
    for (qsizetype i = 0; i < nettoyes_.size(); ++i) {
        const ElementMenu& e = nettoyes_[i];
        QWidget* v = nullptr;
        switch (e.genre) {
            case G::separateur: {
                v = new QWidget(rangees_);
                auto* l = new QVBoxLayout(v);
                l->setContentsMargins(0, 4, 0, 4);
                l->addWidget(new FiletDeMenu(v));
                break;
            }
            case G::groupe: {
                auto* t = texte(e.titre, Typographie::texte(11, QFont::DemiBold), &Palette::encreTertiaire, rangees_);
                t->setContentsMargins(10, 6, 10, 2);
                t->setAccessibleDescription(QStringLiteral("En-tête"));
                v = t;
                break;
            }
            case G::aide: {
                auto* t = texte(e.titre, Typographie::texte(12, QFont::Normal), &Palette::encreTertiaire, rangees_);
                t->setWordWrap(true);
                t->setContentsMargins(10, 7, 10, 7);
                // Une longue aide se replie sur 340 points au lieu d'élargir le panneau.
                t->setMaximumWidth(options_.largeur ? QWIDGETSIZE_MAX : 340 + 20);
                v = t;
                break;
            }
            case G::chargement: {
                v = new QWidget(rangees_);
                v->setMinimumHeight(32);
                auto* l = new QHBoxLayout(v);
                l->setContentsMargins(10, 0, 10, 0);
                l->setSpacing(10);
                l->addWidget(new Rouet(12, std::nullopt, v));
                l->addWidget(texte(e.titre, Typographie::texte(13, QFont::Normal), &Palette::encreTertiaire, v), 1);
                v->setAccessibleName(e.titre);
                break;
            }
            case G::action: {
                auto* ligne = new LigneDeMenu(e, rangees_);
                // The lambdas keep the index rather than e, which refers into nettoyes_ and would
                // dangle once the list is replaced.
                const int index = int(i);
                connect(ligne, &QAbstractButton::clicked, this, [this, index] {
                    if (index < nettoyes_.size() && nettoyes_[index].choisissable())
                        Menus::choisir(nettoyes_, index, options_.fermer);
                });
                // Leaving a row clears the selection just when it is still on that row. If the
                // pointer rests on row 2 and the Down key moves the selection to 3, moving the
                // pointer away keeps 3.
                connect(ligne, &LigneDeMenu::survolee, this, [this, index](bool dedans) {
                    if (dedans)
                        definirSelection(index);
                    else if (selection_ == index)
                        definirSelection(std::nullopt);
                });
                v = ligne;
                break;
            }
        }
        pileRangees_->addWidget(v);
        vues_.push_back(v);
        if (e.genre != G::aide)
            largeurIdeale = std::max(largeurIdeale, v->sizeHint().width());
    }
    // La hauteur mesurée de toutes les rangées, à la largeur du panneau.
    const int largeurContenu =
        options_.largeur ? int(std::lround(*options_.largeur)) : std::clamp(largeurIdeale, 224, 360);
    pileRangees_->addStretch();
    pileRangees_->invalidate();
    // Wrapped help text grows taller as the panel narrows, so when the layout reports
    // height-for-width, the height is taken at the final content width. The invalidate call first
    // discards sizes the layout may have cached.
    hauteur = pileRangees_->hasHeightForWidth() ? pileRangees_->totalHeightForWidth(largeurContenu)
                                                : pileRangees_->totalSizeHint().height();
    rangees_->setProperty("quorel.hauteur", hauteur);
    const auto h = hauteurVoulue();
    if (h)
        defilement_->setFixedHeight(int(std::lround(*h)));
    largeurContenu_ = largeurContenu;
    majLargeur();
    if (selection_ && (*selection_ >= nettoyes_.size()))
        selection_.reset();
    // selection_ already holds this value, so the call marks the new rows without emitting
    // selectionChangee, even when the index was just cleared.
    definirSelection(selection_);
}

// The 12 is the 6-point inner margin on each side; a dressed panel adds the left shadow margin
// twice. A bare panel with 224 points of content is thus 236 wide.
void PanneauDeMenu::majLargeur() {
    const int marges = 12 + 2 * (options_.habille ? FondDeMenu::margesOmbre(FondDeMenu::Ombre::menu).left() : 0);
    setFixedWidth(largeurContenu_ + marges);
}

std::optional<double> PanneauDeMenu::hauteurVoulue() const {
    return Menus::hauteurVoulue(rangees_->property("quorel.hauteur").toDouble(), options_.hauteurMax,
                                options_.recherche, options_.pied.has_value());
}

// The new limit replaces options_.hauteurMax, so rows rebuilt later by definirElements are
// measured against it too. It must be stored before hauteurVoulue, which reads it.
void PanneauDeMenu::tenirDans(double place) {
    options_.hauteurMax = Menus::hauteurMaxDansLaPlace(options_.hauteurMax, place, options_.recherche);
    if (const auto h = hauteurVoulue())
        defilement_->setFixedHeight(int(std::lround(*h)));
    updateGeometry();
}

// Positions in this list are not selection indexes, because rows other than actions are absent.
// For cleaned rows made of a heading, an action, a separator and an action, the second line here
// is index 3 in nettoyes_.
QList<LigneDeMenu*> PanneauDeMenu::lignes() const {
    return rangees_->findChildren<LigneDeMenu*>();
}

// The rows are updated even when the index is unchanged, because construire relies on that to mark
// rows it has just created. An empty selection matches no row and so clears them. The index is not
// checked here. The signal comes last, so listeners see rows that are up to date.
void PanneauDeMenu::definirSelection(std::optional<int> s) {
    const bool change = s != selection_;
    selection_ = s;
    for (qsizetype i = 0; i < vues_.size(); ++i)
        if (auto* l = qobject_cast<LigneDeMenu*>(vues_[i]))
            l->definirRetenue(selection_ == int(i));
    if (change)
        emit selectionChangee();
}

bool PanneauDeMenu::deplacer(int pas) {
    const auto prochain = Menus::prochainChoix(nettoyes_, selection_, pas);
    if (!prochain)
        return false;
    definirSelection(prochain);
    return true;
}

bool PanneauDeMenu::choisirLaSelection() {
    return Menus::choisir(nettoyes_, selection_, options_.fermer);
}

// Returns whether the key was consumed. Enter tries the selected entry first and falls back to
// validerRecherche when nothing was chosen and there is a field; Escape counts as consumed even
// without a fermer callback.
bool PanneauDeMenu::clavier(QKeyEvent* e) {
    switch (e->key()) {
        case Qt::Key_Down:
            return deplacer(1);
        case Qt::Key_Up:
            return deplacer(-1);
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (choisirLaSelection())
                return true;
            if (champ_ && options_.validerRecherche) {
                options_.validerRecherche();
                return true;
            }
            return false;
        case Qt::Key_Escape:
            if (options_.fermer)
                options_.fermer();
            return true;
        default:
            return false;
    }
}

void PanneauDeMenu::keyPressEvent(QKeyEvent* e) {
    if (!champ_ && !options_.selectionFournie && clavier(e))
        return;
    e->ignore();
}

bool PanneauDeMenu::eventFilter(QObject* objet, QEvent* e) {
    if (objet == champ_ && e->type() == QEvent::KeyPress && !options_.selectionFournie) {
        auto* k = static_cast<QKeyEvent*>(e);
        const int t = k->key();
        // These keys are swallowed whatever clavier returns: Down with nothing to select reaches
        // neither the field nor the panel's parents.
        if (t == Qt::Key_Down || t == Qt::Key_Up || t == Qt::Key_Return || t == Qt::Key_Enter || t == Qt::Key_Escape) {
            clavier(k);
            return true;
        }
    }
    return QWidget::eventFilter(objet, e);
}

void PanneauDeMenu::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (champ_)
        champ_->setFocus(Qt::PopupFocusReason);
    else if (!options_.selectionFournie)
        setFocus(Qt::PopupFocusReason);
}
