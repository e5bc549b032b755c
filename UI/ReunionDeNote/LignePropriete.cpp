/*
 * Shows one property row, either as a readable value or as an in-place editor, and sends the
 * changes made there. The view is chosen when the row is built; contenu() creates the matching
 * widget and the frame adopts it. Readable values start editing through commencer_, while editors
 * get finir_ and envoyer_ through a model that they own and whose change signal refreshes them.
 * Option lists float in the window instead of the layout, so a helper object keeps them under
 * their editor when anything around it moves, hides or changes parent.
 */
#include "UI/ReunionDeNote/LignePropriete.h"
#include "UI/ChiffresTabulaires.h"

#include "Core/Apparence/Apparence.h"
#include "Core/Issue.h"
#include "Core/PageNote/PucesDeValeur.h"
#include "UI/Composants/Animateur.h"
#include "UI/Composants/AvatarVue.h"
#include "UI/Composants/Boutons.h"
#include "UI/Composants/MenuQuorel.h"
#include "UI/Composants/Rouet.h"
#include "UI/Composants/Surgissants.h"
#include "UI/Composants/Texte.h"
#include "UI/ReunionDeNote/ControlesDePropriete.h"
#include "UI/ReunionDeNote/FlowLayout.h"
#include "UI/ReunionDeNote/LigneDeProprietes.h"
#include "UI/ReunionDeNote/PucesDeValeur.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtCore/QLocale>
#include <QtCore/QPointer>
#include <QtCore/QUrl>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QFontMetricsF>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QTextDocument>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QVBoxLayout>

namespace {

// A function-local static is created on first use, so the factory can be registered at any point
// of start-up. It stays empty until then, which contenu() tests.
LigneProprieteVue::FabriqueDeFichiers& fabriqueDeFichiers() {
    static LigneProprieteVue::FabriqueDeFichiers f;
    return f;
}

// Une valeur cliquable : tout son rectangle ouvre l'éditeur.
class Declencheur final : public BoutonBase {
public:
    Declencheur(QWidget* vue, std::function<void()> action, QWidget* parent) : BoutonBase(parent) {
        auto* l = new QHBoxLayout(this);
        l->setContentsMargins(0, 0, 0, 0);
        vue->setParent(this);
        l->addWidget(vue, 1);
        // Runs after vue has been given this parent, so vue is among the children found. Clicks on
        // the value then reach the button, whatever widgets the value is made of.
        for (QWidget* w : findChildren<QWidget*>())
            w->setAttribute(Qt::WA_TransparentForMouseEvents);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] {
            if (action)
                action();
        });
    }
    // The size comes from the layout, as the button itself has no text to measure.
    QSize sizeHint() const override { return layout()->sizeHint(); }
    bool hasHeightForWidth() const override { return layout()->hasHeightForWidth(); }
    // Passed on from the layout so that a value wrapping over several lines gets the height its
    // width requires.
    int heightForWidth(int w) const override { return layout()->heightForWidth(w); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        dessinerFocus(p, QRectF(rect()), 6);
    }
};

// Les pastilles : un clic hors d'elles (ou sur l'une, qui le laisse passer) ouvre l'éditeur ;
// leurs menus restent à elles.
class ZoneDePastilles final : public QWidget {
public:
    std::function<void()> action;

protected:
    // Qt sends the release to the widget that accepted the press. Without an action the press is
    // left to the parents, and the area behaves as if it were not there.
    void mousePressEvent(QMouseEvent* e) override { e->setAccepted(bool(action)); }
    void mouseReleaseEvent(QMouseEvent* e) override {
        // Releasing outside the rectangle cancels the click, as a button does.
        if (action && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
            action();
    }
};

// Le focus à ce widget une fois montré, au tour suivant de la boucle (Retour et Échap lui reviennent).
void focaliserApres(QWidget* cible) {
    QPointer<QWidget> c = cible;
    QMetaObject::invokeMethod(
        cible,
        [c] {
            if (c)
                c->setFocus(Qt::OtherFocusReason);
        },
        Qt::QueuedConnection);
}

// Un champ standard aux couleurs du thème (clair comme sombre).
void auxCouleursDuTheme(QWidget* champ) {
    Theme::suivrePalette(champ, [](QPalette& p, const QWidget* vue) {
        p.setColor(QPalette::Text, Theme::couleur(&Palette::encre, vue));
        p.setColor(QPalette::WindowText, Theme::couleur(&Palette::encre, vue));
        p.setColor(QPalette::ButtonText, Theme::couleur(&Palette::encre, vue));
        p.setColor(QPalette::Base, Theme::couleur(&Palette::champ, vue));
        p.setColor(QPalette::Window, Theme::couleur(&Palette::champ, vue));
        p.setColor(QPalette::Button, Theme::couleur(&Palette::champ, vue));
        p.setColor(QPalette::PlaceholderText, Theme::couleur(&Palette::encreTertiaire, vue));
        p.setColor(QPalette::Highlight, Theme::avecOpacite(Theme::couleur(&Palette::lien, vue), 0.3));
        p.setColor(QPalette::HighlightedText, Theme::couleur(&Palette::encre, vue));
    });
}

}  // namespace

// ---- Le panneau qui flotte sous un éditeur ----

PanneauSousLaValeur::PanneauSousLaValeur(QWidget* ancre, QWidget* panneau, std::function<int()> haut)
    : QObject(ancre), ancre_(ancre), panneau_(panneau), haut_(std::move(haut)) {
    // The anchor is watched for its own moves and visibility. Its parents are watched too, since
    // moving one of them shifts the anchor within the window without sending it a Move event.
    ancre_->installEventFilter(this);
    panneau_->installEventFilter(this);
    panneau_->hide();
    suivreLesParents();
}

PanneauSousLaValeur::~PanneauSousLaValeur() {
    // poser() makes the panel a child of the window, so the destruction of the anchor would not
    // take it along.
    delete panneau_;
}

void PanneauSousLaValeur::montrer(bool voulu) {
    // This is only the wish. poser() also requires a visible anchor, so a panel requested while
    // its editor is being built appears at the anchor's Show event.
    voulu_ = voulu;
    poser();
}

void PanneauSousLaValeur::suivreLesParents() {
    // Filters come off the former chain first, so that after a change of parent the widgets left
    // behind no longer move the panel.
    for (QWidget* w : suivis_)
        if (w)
            w->removeEventFilter(this);
    suivis_.clear();
    for (QWidget* w = ancre_->parentWidget(); w; w = w->parentWidget()) {
        w->installEventFilter(this);
        suivis_ << w;
        // The walk ends at the window, the window included: the panel is placed inside it, so
        // nothing above it matters.
        if (w->isWindow())
            break;
    }
}

void PanneauSousLaValeur::poser() {
    if (!panneau_)
        return;
    QWidget* fenetre = ancre_->window();
    // Done only when the window differs, because setParent hides the widget. It also comes before
    // the visibility test, so the panel is in the right window when it is shown.
    if (panneau_->parentWidget() != fenetre)
        panneau_->setParent(fenetre);
    if (!voulu_ || !ancre_->isVisible()) {
        panneau_->hide();
        return;
    }
    panneau_->resize(panneau_->sizeHint());
    // The anchor's window is an ancestor of the anchor, as mapTo requires. With an anchor at y =
    // 200 in the window and haut_ returning 30, the panel's top is at 230; without haut_ it
    // touches the anchor's lower edge.
    panneau_->move(ancre_->mapTo(fenetre, QPoint(0, haut_ ? haut_() : ancre_->height())));
    panneau_->raise();
    panneau_->show();
}

bool PanneauSousLaValeur::eventFilter(QObject* objet, QEvent* e) {
    // The first cases fall into one another: a change of parent retraces the chain and then
    // repositions, as does the anchor's Show. Events of the panel itself are kept away from
    // poser(), which moves, resizes and shows it and would otherwise be called again by its own
    // effects. The filter consumes nothing here.
    switch (e->type()) {
        case QEvent::ParentChange:
            if (objet != panneau_)
                suivreLesParents();
            [[fallthrough]];
        case QEvent::Show:
            // Montrée, l'ancre est dans sa fenêtre : on suit ses parents d'alors.
            if (objet == ancre_)
                suivreLesParents();
            [[fallthrough]];
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Hide:
            if (objet != panneau_)
                poser();
            break;
        case QEvent::LayoutRequest:
            // Ses éléments ont changé : il reprend sa taille voulue.
            if (objet == panneau_ && panneau_->isVisible())
                panneau_->resize(panneau_->sizeHint());
            break;
        default:
            break;
    }
    return QObject::eventFilter(objet, e);
}

namespace {

Texte* texte(const QString& t, Role role, QWidget* parent = nullptr) {
    auto* v = new Texte(t, Typographie::texte(13, QFont::Normal), role, parent);
    v->setWordWrap(true);
    return v;
}

}  // namespace

// ---- L'éditeur ----

EditeurDeValeur::EditeurDeValeur(EditeurDeValeurModele* modele, QWidget* parent) : QWidget(parent), modele_(modele) {
    modele_->setParent(this);
    // The model receives a function that turns a value into a drawing closure. The value is copied
    // into the closure, so drawing does not depend on the list it came from.
    modele_->definirAvatar([](const ValeurPropriete& v) -> std::function<void(QPainter&, const QRectF&)> {
        return [v](QPainter& p, const QRectF& r) {
            const double cote = PucesDeValeur::coteDeLigne;
            // The square is centred in r: with a side of 20 in an area 32 wide, it starts at 16 -
            // 10 = 6. The cast yields the widget being painted, or null when the painter draws on
            // something else, such as a pixmap.
            AvatarVue::dessinerPersonne(p, QRectF(r.center() - QPointF(cote / 2, cote / 2), QSizeF(cote, cote)),
                                        v.initiales, PucesDeValeur::rangDeTeinte(v.teinte),
                                        dynamic_cast<const QWidget*>(p.device()));
        };
    });
    auto* pile = new QVBoxLayout(this);
    pile->setContentsMargins(0, 0, 0, 0);
    pile->setSpacing(8);
    auto* ligne = ligne_ = new QHBoxLayout;
    ligne->setSpacing(6);
    pastilles_ = new QWidget(this);
    auto* flot = new FlowLayout(6, pastilles_);
    const ProprieteDeNote& p = modele_->propriete();
    // The chips get two empty closures where pastilles() passes filtering and removal: here they
    // show the current values and offer no gesture.
    if (modele_->aPastilles())
        for (const auto& v : p.valeurs)
            flot->addWidget(p.type == u"personne" ? personneDEditeur(v, pastilles_)
                                                  : new EtiquetteDeValeur(v, {}, {}, pastilles_));
    pastilles_->setVisible(modele_->aPastilles() && !p.valeurs.isEmpty());
    ligne->addWidget(pastilles_);
    if (modele_->multiligne()) {
        // Un texte long : le champ grandit de deux à huit lignes ; Maj+Retour va à la ligne.
        multiligne_ = new QTextEdit(this);
        multiligne_->setAcceptRichText(false);
        multiligne_->setFrameShape(QFrame::NoFrame);
        // Tab leaves the field instead of inserting a tab character, as it does in the single-line
        // field.
        multiligne_->setTabChangesFocus(true);
        multiligne_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Without a document margin, the height computed by ajusterLesLignes is made of text lines
        // and the frame alone.
        multiligne_->document()->setDocumentMargin(0);
        connect(multiligne_, &QTextEdit::textChanged, this, [this] {
            ajusterLesLignes();
            modele_->definirTexte(multiligne_->toPlainText());
        });
        saisie_ = multiligne_;
    } else {
        champ_ = new QLineEdit(this);
        champ_->setFrame(false);
        // textEdited is emitted for typing only, not for setText, so the writes made by
        // actualiser() do not come back to the model.
        connect(champ_, &QLineEdit::textEdited, modele_, &EditeurDeValeurModele::definirTexte);
        saisie_ = champ_;
    }
    saisie_->setAccessibleName(p.libelle);
    saisie_->setMinimumWidth(90);
    saisie_->setFont(Typographie::texte(13, QFont::Normal));
    // Focus, keys and resizing of the field are handled in eventFilter, which serves both kinds of
    // field.
    saisie_->installEventFilter(this);
    if (champ_)
        champ_->setPlaceholderText(modele_->invite());
    else
        multiligne_->setPlaceholderText(modele_->invite());
    auxCouleursDuTheme(saisie_);
    ligne->addWidget(saisie_, 1);
    rouet_ = new Rouet(12, std::nullopt, this);
    ligne->addWidget(rouet_);
    pile->addLayout(ligne);
    // Both connections precede ouvrir(), so whatever it emits is received. By then the field and
    // the spinner must exist, as actualiser() uses them without a test. The direct call afterwards
    // sets the first state even if ouvrir() emitted nothing.
    connect(modele_, &EditeurDeValeurModele::change, this, &EditeurDeValeur::actualiser);
    connect(modele_, &EditeurDeValeurModele::focaliser, this, [this] { saisie_->setFocus(Qt::OtherFocusReason); });
    modele_->ouvrir();
    actualiser();
}

void EditeurDeValeur::ajusterLesLignes() {
    // La hauteur du texte posé à la largeur du champ, entre deux et huit lignes.
    QTextDocument* doc = multiligne_->document();
    // The text is laid out at the field's inner width first; the height read below depends on it.
    doc->setTextWidth(multiligne_->contentsRect().width());
    const double ligne = QFontMetricsF(multiligne_->font()).lineSpacing();
    // With a line spacing of 16 and bounds of two and eight lines, one line of text gives 32 and
    // ten lines give 128, the rest being scrolled.
    const double texte = std::clamp(doc->size().height(), lignesMin * ligne, lignesMax * ligne);
    const int haut = int(std::ceil(texte)) + 2 * multiligne_->frameWidth();
    // Changing the height sends a Resize, which eventFilter turns into another call here; the
    // comparison ends that exchange.
    if (multiligne_->height() != haut)
        multiligne_->setFixedHeight(haut);
}

void EditeurDeValeur::actualiser() {
    // Written only when different. What the user types goes to the model and returns through
    // change, and setting the same text again would move the cursor at each key.
    if (champ_ && champ_->text() != modele_->texte())
        champ_->setText(modele_->texte());
    if (multiligne_ && multiligne_->toPlainText() != modele_->texte()) {
        // textChanged also fires for changes made by code, so it is blocked to keep the text from
        // being sent back to the model. Its handler does not run, hence the explicit cursor move
        // and height adjustment below.
        const QSignalBlocker bloque(multiligne_);
        multiligne_->setPlainText(modele_->texte());
        multiligne_->moveCursor(QTextCursor::End);
        ajusterLesLignes();
    }
    rouet_->setVisible(modele_->enCours());
    saisie_->setEnabled(!modele_->enCours());
    const ElementsMenu elements = modele_->elements();
    // An empty list hides the panel but keeps it: it is created at the first list that has
    // entries, then refilled.
    if (elements.isEmpty()) {
        if (flottant_)
            flottant_->montrer(false);
        return;
    }
    if (!panneau_) {
        PanneauDeMenu::Options o;
        o.largeur = 300;
        o.hauteurMax = 320;
        o.habille = true;
        // The panel's own request to close has no effect here; the presence of entries alone
        // decides whether it is shown.
        o.fermer = [] {};
        panneau_ = new PanneauDeMenu(elements, o, this);
        // Il flotte 8 points sous la valeur, par-dessus les rangées suivantes, qui ne bougent pas.
        flottant_ = new PanneauSousLaValeur(this, panneau_, [this] { return ligne_->geometry().bottom() + 1 + 8; });
    } else {
        panneau_->definirElements(elements);
    }
    // Set after the entries, since the selection refers to the list now displayed. Showing comes
    // last, so the panel is sized for its new content.
    panneau_->definirSelection(modele_->selection());
    flottant_->montrer(true);
}

void EditeurDeValeur::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Le focus au champ 0,06 s après l'ouverture, sur l'horloge du programme.
    QPointer<QWidget> champ = saisie_;
    focusDiffere_ = Plateforme::Horloge::courante().programmer(delaiDuFocusMs, this, [champ] {
        if (champ)
            champ->setFocus(Qt::OtherFocusReason);
    });
}

bool EditeurDeValeur::eventFilter(QObject* objet, QEvent* e) {
    if (objet == saisie_) {
        // A new width changes where the text wraps, and so the number of lines.
        if (e->type() == QEvent::Resize && multiligne_)
            ajusterLesLignes();
        // The model is told of focus changes, but the event continues to the field, which needs it
        // for its cursor.
        if (e->type() == QEvent::FocusIn)
            modele_->focus(true);
        else if (e->type() == QEvent::FocusOut)
            modele_->focus(false);
        else if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            switch (k->key()) {
                case Qt::Key_Return:
                case Qt::Key_Enter:
                    // Dans un texte long, Maj+Retour va à la ligne.
                    if (multiligne_ && (k->modifiers() & Qt::ShiftModifier))
                        break;
                    // Return is consumed, so the long-text field does not insert a line break of
                    // its own.
                    modele_->retour();
                    return true;
                case Qt::Key_Down:
                    // The key is consumed only if the model reports that it used it; otherwise the
                    // arrow moves the cursor in the field.
                    return modele_->deplacer(1);
                case Qt::Key_Up:
                    return modele_->deplacer(-1);
                case Qt::Key_Escape:
                    modele_->echappe();
                    return true;
                default:
                    break;
            }
        }
    }
    return QWidget::eventFilter(objet, e);
}

// ---- Les saisies en place ----

namespace {

// Un geste de texte : son titre en 12 points, tout son rectangle cliquable.
QAbstractButton* geste(const QString& titre, bool fort, Role role, std::function<void()> action, QWidget* parent) {
    auto* vue = new Texte(titre, Typographie::texte(12, fort ? QFont::DemiBold : QFont::Normal), role);
    auto* b = new Declencheur(vue, std::move(action), parent);
    b->setAccessibleName(titre);
    // Replaces the expanding policy set by Declencheur, so the clickable area stops at the title.
    b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return b;
}

}  // namespace

SaisieDeChoix::SaisieDeChoix(SaisieDeChoixModele* modele, QWidget* parent) : QWidget(parent), modele_(modele) {
    modele_->setParent(this);
    // There is no text field here, so the widget itself has to accept the focus to receive Escape.
    setFocusPolicy(Qt::StrongFocus);
    auto* pile = new QVBoxLayout(this);
    pile->setContentsMargins(0, 0, 0, 0);
    pile->setSpacing(8);
    auto* ligne = new QHBoxLayout;
    ligne->setSpacing(6);
    // The chips are built from the values found at opening; actualiser() renews the entries of the
    // panel and the spinner.
    const ProprieteDeNote& p = modele_->propriete();
    if (p.valeurs.isEmpty()) {
        ligne->addWidget(new Texte(QStringLiteral("À tout moment"), Typographie::texte(13, QFont::Normal),
                                   Apparence::melange(&Palette::encreAttenuee, &Palette::fond, 0.42), this));
    } else {
        auto* boite = new QWidget(this);
        auto* flot = new FlowLayout(6, boite);
        for (const auto& v : p.valeurs)
            flot->addWidget(new EtiquetteDeValeur(v, {}, {}, boite));
        ligne->addWidget(boite);
    }
    ligne->addStretch(1);
    rouet_ = new Rouet(12, std::nullopt, this);
    ligne->addWidget(rouet_);
    pile->addLayout(ligne);
    PanneauDeMenu::Options o;
    o.largeur = 300;
    o.hauteurMax = 320;
    o.habille = true;
    // The panel lives under the window and is destroyed separately from the model, which is a
    // child of this widget. The guarded pointer makes a late closing harmless to it.
    QPointer<SaisieDeChoixModele> m = modele_;
    o.fermer = [m] {
        if (m)
            m->finir();
    };
    panneau_ = new PanneauDeMenu(modele_->elements(), o, this);
    // Le menu flotte 8 points sous les valeurs, par-dessus les rangées suivantes.
    flottant_ = new PanneauSousLaValeur(this, panneau_, [ligne] { return ligne->geometry().bottom() + 1 + 8; });
    flottant_->montrer(true);
    connect(modele_, &SaisieDeChoixModele::change, this, &SaisieDeChoix::actualiser);
    actualiser();
}

void SaisieDeChoix::actualiser() {
    rouet_->setVisible(modele_->enCours());
    panneau_->definirElements(modele_->elements());
}

void SaisieDeChoix::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    focaliserApres(this);
}

void SaisieDeChoix::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        // Escape stops here; passed on, it would climb to the parents, which might act on it as
        // well.
        modele_->finir();
        return;
    }
    QWidget::keyPressEvent(e);
}

SaisieDate::SaisieDate(SaisieDateModele* modele, QWidget* parent) : QWidget(parent), modele_(modele) {
    modele_->setParent(this);
    auto* ligne = new QHBoxLayout(this);
    ligne->setContentsMargins(0, 0, 0, 0);
    ligne->setSpacing(10);
    calendrier_ = new QDateEdit(modele_->date, this);
    calendrier_->setCalendarPopup(true);
    calendrier_->setLocale(QLocale(QStringLiteral("fr_FR")));
    calendrier_->setDisplayFormat(QStringLiteral("d MMM yyyy"));
    calendrier_->setAccessibleName(QStringLiteral("Date"));
    auxCouleursDuTheme(calendrier_);
    // Choosing a date changes the model alone. Nothing is sent until OK calls valider().
    connect(calendrier_, &QDateEdit::dateChanged, modele_, [this](QDate d) { modele_->date = d; });
    ligne->addWidget(calendrier_);
    rouet_ = new Rouet(12, std::nullopt, this);
    ligne->addWidget(rouet_);
    QPointer<SaisieDateModele> m = modele_;
    ok_ = geste(
        QStringLiteral("OK"), true, &Palette::lien,
        [m] {
            if (m)
                lancerEnFond(m->valider());
        },
        this);
    ligne->addWidget(ok_);
    // The clear button exists only when the model allows it at construction; it is not added
    // later.
    if (modele_->avecEffacer()) {
        effacer_ = geste(
            QStringLiteral("Effacer"), true, &Palette::lien,
            [m] {
                if (m)
                    lancerEnFond(m->effacer());
            },
            this);
        ligne->addWidget(effacer_);
    }
    annuler_ = geste(
        QStringLiteral("Annuler"), false, &Palette::encreAttenuee,
        [m] {
            if (m)
                m->annuler();
        },
        this);
    ligne->addWidget(annuler_);
    ligne->addStretch(1);
    const auto suivre = [this] {
        // Disabling the whole widget covers the date and the buttons at once while a request is
        // running.
        setEnabled(!modele_->enCours());
        rouet_->setVisible(modele_->enCours());
    };
    connect(modele_, &SaisieDateModele::change, this, suivre);
    suivre();
}

void SaisieDate::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    focaliserApres(calendrier_);
}

void SaisieDate::keyPressEvent(QKeyEvent* e) {
    // Retour valide, Échap annule.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // Keys go through the buttons because click() does nothing on a disabled button: Return
        // pressed while a request runs does not send a second one.
        ok_->click();
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        annuler_->click();
        return;
    }
    QWidget::keyPressEvent(e);
}

// ---- La rangée ----

LigneProprieteVue::LigneProprieteVue(API* api, ProprieteDeNote propriete, bool ecrire, bool edition,
                                     std::optional<Proprietes::GestesDuLibelle> gestes, std::function<void()> commencer,
                                     std::function<void()> finir, Envoyer envoyer, QWidget* parent,
                                     LotsDeFichiers* lots)
    : QWidget(parent),
      api_(api),
      propriete_(std::move(propriete)),
      ecrire_(ecrire),
      edition_(edition),
      commencer_(std::move(commencer)),
      finir_(std::move(finir)),
      envoyer_(std::move(envoyer)),
      lots_(lots),
      vue_(LignePropriete::vue(propriete_, ecrire, edition)) {
    setObjectName(u"propriete-"_qs + propriete_.cle);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    // contenu() runs while the arguments are evaluated, before cadre_ is assigned. What it builds
    // may therefore use cadre_ only in closures that run later, as the link to the remaining
    // labels does.
    cadre_ = new LigneDeProprietes(Proprietes::picto(propriete_.type, propriete_.multiple), propriete_.libelle,
                                   std::move(gestes), LignePropriete::enEdition(propriete_, ecrire, edition), false, {},
                                   contenu(), this);
    l->addWidget(cadre_);
}

QWidget* LigneProprieteVue::declencheurSur(QWidget* vue, const QString& infobulle) {
    // Without the right to write, the value is returned bare: no button, no tooltip, and
    // declencheur_ keeps its former value. Callers that want a tooltip in that case set it
    // themselves.
    if (!ecrire_)
        return vue;
    auto* d = new Declencheur(vue, commencer_, nullptr);
    d->setToolTip(infobulle);
    d->setAccessibleName(infobulle);
    declencheur_ = d;
    return d;
}

QWidget* LigneProprieteVue::vide() {
    auto* t = new Texte(QStringLiteral("Vide"), Typographie::texte(13, QFont::Normal),
                        Apparence::melange(&Palette::encreAttenuee, &Palette::fond, 0.42));
    // The same grey word serves both cases, but it is clickable only when writing is allowed.
    return declencheurSur(t, QStringLiteral("Ajouter une valeur"));
}

QWidget* LigneProprieteVue::pastilles(bool personnes) {
    if (propriete_.valeurs.isEmpty())
        return vide();
    auto* boite = new ZoneDePastilles;
    auto* flot = new FlowLayout(6, boite);
    const int total = int(propriete_.valeurs.size());
    // People are always limited to the count set for them. Labels have their own limit until tous_
    // lifts it, after which all of them are built.
    const int montrees = personnes
                             ? LignePropriete::montrees(total, LignePropriete::personnesMontrees)
                             : (tous_ ? total : LignePropriete::montrees(total, LignePropriete::etiquettesMontrees));
    QPointer<LigneProprieteVue> moi(this);
    for (int i = 0; i < montrees; ++i) {
        // Copied, because the closures below can run long after this loop.
        const ValeurPropriete v = propriete_.valeurs[i];
        std::function<void()> retirer;
        // When reading only, retirer stays empty and the chip receives no removal gesture.
        if (ecrire_)
            retirer = [moi, v] {
                // The coroutine captures nothing and takes what it needs as parameters. Parameters
                // are kept in its frame, whereas captures would vanish with the temporary lambda
                // at the first suspension. The removal is computed at the click, from the values
                // the row holds then.
                if (moi && moi->envoyer_)
                    lancerEnFond([](Envoyer e, API::IntentionPropriete i) -> QCoro::Task<> {
                        co_await e(std::move(i));
                    }(moi->envoyer_, LignePropriete::retrait(moi->propriete_, v)));
            };
        const ProprieteDeNote p = propriete_;
        auto filtrer = [p, v] { LignePropriete::filtrer(p, v); };
        if (personnes)
            flot->addWidget(new PersonneDeLigne(v, filtrer, retirer, boite));
        else
            flot->addWidget(new EtiquetteDeValeur(v, filtrer, retirer, boite));
    }
    // With 5 shown out of 7, 2 remain: for people they become a counter whose tooltip lists the
    // names from index 5 on, for labels a link that reveals them.
    const int cachees = total - montrees;
    if (cachees > 0 && personnes) {
        QStringList noms;
        for (int i = montrees; i < total; ++i)
            noms << propriete_.valeurs[i].texte;
        auto* compteur = new Texte(LignePropriete::compteurDePersonnes(cachees),
                                   Typographie::chiffresTabulaires(Typographie::texte(12, QFont::Normal)),
                                   &Palette::encreTertiaire, boite);
        compteur->setToolTip(noms.join(u", "_qs));
        flot->addWidget(compteur);
    } else if (cachees > 0) {
        QPointer<LigneProprieteVue> vue(this);
        auto* lienAutres =
            new Texte(LignePropriete::boutonDesAutres(cachees), Typographie::texte(12, QFont::Normal), &Palette::lien);
        auto* autres = new Declencheur(
            lienAutres,
            [vue] {
                if (!vue)
                    return;
                // Toutes les étiquettes, jusqu'à ce que la rangée soit recréée.
                vue->tous_ = true;
                // With tous_ set, the second call shows every label and creates no link. The old
                // content holds the link being clicked; remplacerContenu defers its deletion, so
                // this handler ends on a live button.
                vue->cadre_->remplacerContenu(vue->pastilles(false));
            },
            boite);
        autres->setAccessibleName(lienAutres->text());
        autres->setFixedHeight(20);
        flot->addWidget(autres);
    }
    QStringList textes;
    for (const auto& v : propriete_.valeurs)
        textes << v.texte;
    // For people, the tooltip announces the edit when a click would start it, and otherwise lists
    // everyone.
    if (personnes)
        boite->setToolTip(ecrire_ ? u"Modifier "_qs + propriete_.libelle : textes.join(u", "_qs));
    if (ecrire_) {
        // Given only with the right to write; left empty, the area lets clicks pass to its
        // parents.
        boite->action = commencer_;
        declencheur_ = boite;
    }
    return boite;
}

QWidget* LigneProprieteVue::unique() {
    if (propriete_.valeurs.isEmpty())
        return vide();
    // A reference into the row's own list, good for the length of this method; the menu closure
    // below takes a copy.
    const ValeurPropriete& v = propriete_.valeurs.first();
    const auto bulle = LignePropriete::infobulle(v);
    if (LignePropriete::texteLong(propriete_, v))
        return texteLong(v);
    QString affiche = v.texte;
    // A value "Paris" with the note "siège" is displayed as "Paris · siège". The note is for
    // display only: the menu and the tooltips use the text alone.
    if (v.note)
        affiche += u" · "_qs + *v.note;
    const QUrl lien(v.lien.value_or(QString()));
    // A bare word is a valid relative URL with an empty scheme. The scheme test keeps such a value
    // in ordinary ink and without a button.
    const bool avecLien = v.lien && lien.isValid() && !lien.scheme().isEmpty();
    auto* t = texte(affiche, avecLien ? &Palette::lien : &Palette::encre);
    // Selecting with the mouse is for reading only: once inside a Declencheur, the text no longer
    // receives mouse events and a click starts editing.
    if (!ecrire_)
        t->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QWidget* vue = declencheurSur(t, bulle.value_or(ecrire_ ? u"Modifier "_qs + propriete_.libelle : v.texte));
    // declencheurSur returned the text without a tooltip in this case, so it is set here.
    if (!ecrire_)
        t->setToolTip(bulle.value_or(v.texte));
    // Son menu : les notes qui portent la même valeur.
    vue->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(vue, &QWidget::customContextMenuRequested, vue, [vue, p = propriete_, v](const QPoint& point) {
        menuDeValeurAuPoint(vue, v.texte, vue->mapToGlobal(point),
                            PucesDeValeur::menuDEtiquette(v, [p, v] { LignePropriete::filtrer(p, v); }, {}));
    });
    if (!avecLien)
        return vue;
    // The link button sits beside the value, not inside it: a click on the text still starts
    // editing while the button follows the link.
    auto* boite = new QWidget;
    auto* h = new QHBoxLayout(boite);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(4);
    h->addWidget(vue);
    const bool courriel = propriete_.type == u"email";
    h->addWidget(new BoutonDeLien(*v.lien, courriel ? Picto::arobase : Picto::lienExterne,
                                  courriel ? u"Écrire à "_qs + v.texte : u"Ouvrir le lien"_qs, boite));
    h->addStretch(1);
    return boite;
}

QWidget* LigneProprieteVue::texteLong(const ValeurPropriete& v) {
    auto* t = texte(v.texte, &Palette::encre);
    t->definirInterligne(2);
    // With a font spacing of 16, the folded height is 2 * (16 + 2) + 1 = 37. The 2 added per line
    // must match the interline set just above.
    const int replie = 2 * (t->fontMetrics().lineSpacing() + 2) + 1;  // deux lignes
    // deplie_ belongs to the row, so a text rebuilt by the same row keeps its folded or unfolded
    // state.
    t->setMaximumHeight(deplie_ ? QWIDGETSIZE_MAX : replie);
    if (!ecrire_)
        t->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QWidget* valeur = declencheurSur(t, u"Modifier "_qs + propriete_.libelle);
    // A text that needs no folding is returned without the extra box and its toggle.
    if (!LignePropriete::avecRepli(v.texte))
        return valeur;
    auto* boite = new QWidget;
    auto* pile = new QVBoxLayout(boite);
    pile->setContentsMargins(0, 0, 0, 0);
    pile->setSpacing(2);
    pile->addWidget(valeur);
    auto* libelle = new Texte(deplie_ ? QStringLiteral("Masquer") : QStringLiteral("Afficher"),
                              Typographie::texte(12, QFont::Normal), &Palette::encreTertiaire);
    QPointer<Texte> cible = t;
    QPointer<LigneProprieteVue> moi(this);
    // The row and the text are reached through guarded pointers. The label can be held raw because
    // it is a child of the toggle, and so alive whenever the toggle is clicked.
    auto* bascule = new Declencheur(
        libelle,
        [moi, cible, libelle, replie] {
            if (!moi || !cible)
                return;
            moi->deplie_ = !moi->deplie_;
            libelle->setText(moi->deplie_ ? QStringLiteral("Masquer") : QStringLiteral("Afficher"));
            if (moi->bascule_)
                moi->bascule_->setAccessibleName(libelle->text());
            // Unfolding aims at the height measured for the current width, as QWIDGETSIZE_MAX is
            // too large to be a useful target. That value is passed separately as the limit for
            // the unfolded state, so the text can still grow if the row gets narrower.
            const int arrivee = moi->deplie_ ? cible->heightForWidth(cible->width()) : replie;
            animerHauteurMax(cible, arrivee, moi->deplie_ ? QWIDGETSIZE_MAX : replie, dureeDuRepliMs);
        },
        boite);
    bascule->setAccessibleName(libelle->text());
    bascule->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    bascule_ = bascule;
    pile->addWidget(bascule, 0, Qt::AlignLeft);
    return boite;
}

QWidget* LigneProprieteVue::contenu() {
    using V = LignePropriete::Vue;
    // Each editor is created with a model that has no parent and takes it over in its constructor.
    // Cases that leave the switch end in unique(), the plain display of the first value.
    switch (vue_) {
        case V::caseACocher: {
            QPointer<LigneProprieteVue> moi(this);
            // Read once, when the row is built; the click asks for the opposite of this state.
            const bool etat = LignePropriete::cochee(propriete_);
            case_ = new CaseQuorel(etat, false, propriete_.libelle, std::nullopt, std::nullopt, false, [moi, etat] {
                // envoi_ stays true from the click until the answer, so a second click in between
                // sends nothing.
                if (!moi || moi->envoi_ || !moi->envoyer_)
                    return;
                moi->envoi_ = true;
                moi->case_->definirEnCours(true);
                moi->case_->setEnabled(false);
                lancerEnFond([](QPointer<LigneProprieteVue> m, bool nouveau) -> QCoro::Task<> {
                    // QCoro::Task starts at once, so the row is still there for these two copies.
                    // They are taken before the wait because the row can be destroyed during it.
                    const Envoyer e = m->envoyer_;
                    const QString cle = m->propriete_.cle;
                    co_await e(API::IntentionPropriete::cocher(cle, nouveau));
                    // The row may have been replaced while the request ran; its members are
                    // touched only after this test.
                    if (!m)
                        co_return;
                    m->envoi_ = false;
                    m->case_->definirEnCours(false);
                    m->case_->setEnabled(m->ecrire_);
                }(moi, !etat));
            });
            case_->setEnabled(ecrire_);
            auto* boite = new QWidget;
            auto* h = new QHBoxLayout(boite);
            h->setContentsMargins(0, 0, 0, 0);
            h->addWidget(case_);
            // The stretch keeps the box at its own width on the left, so the empty part of the row
            // does not toggle it.
            h->addStretch(1);
            return boite;
        }
        case V::editeurDeValeur:
            editeur_ = new EditeurDeValeur(new EditeurDeValeurModele(api_, propriete_, finir_, envoyer_));
            return editeur_;
        case V::personnes:
            return pastilles(true);
        case V::etiquettes:
            return pastilles(false);
        case V::saisieDeChoix:
            saisieDeChoix_ = new SaisieDeChoix(new SaisieDeChoixModele(propriete_, finir_, envoyer_));
            return saisieDeChoix_;
        case V::saisieDate:
            saisieDate_ = new SaisieDate(new SaisieDateModele(propriete_, finir_, envoyer_));
            return saisieDate_;
        case V::fichiers:
            // The factory may be unset, or may return null; in both cases the files are shown as
            // an ordinary value by unique().
            if (fabriqueDeFichiers())
                fichiers_ = fabriqueDeFichiers()(api_, propriete_, ecrire_, envoyer_, lots_);
            if (fichiers_)
                return fichiers_;
            break;
        case V::unique:
            break;
    }
    return unique();
}

void LigneProprieteVue::definirFabriqueDeFichiers(FabriqueDeFichiers fabrique) {
    // The factory is read when a files row is built, so it has to be registered before such rows
    // are created; those already built keep what they show.
    fabriqueDeFichiers() = std::move(fabrique);
}
