/*
 * Shows the recipes as a searchable, filtered list, and frames that list in a modal sheet. The
 * model holds the search, the filter, the active recipe and the loading state; user gestures go to
 * the model, and its change signal makes construire() rebuild the pills and the content. Rows know
 * nothing of the model: they receive their data and closures in one structure. Reading starts when
 * the list is shown and stops when it is hidden. Two bindings owned by the list drive the
 * confirmation of a return to the Quorel version and the synthesis instruction sheet.
 */
#include "UI/BarreBasseNote/ListeDeRecettes.h"

#include "Core/Issue.h"
#include "Core/ListeDeRecettes/SurlignageDeTitre.h"
#include "UI/Cadres/Chargement.h"
#include "UI/Composants/BoutonFeuille.h"
#include "UI/Composants/Boutons.h"
#include "UI/Composants/CadreDeFeuille.h"
#include "UI/Composants/Cartes.h"
#include "UI/Composants/Champs.h"
#include "UI/Composants/Dialogues.h"
#include "UI/Composants/Etats.h"
#include "UI/Composants/Lavis.h"
#include "UI/Composants/MenuQuorel.h"
#include "UI/Composants/PictoVue.h"
#include "UI/Composants/Surgissants.h"
#include "UI/Composants/Texte.h"
#include "UI/Synthese/FeuilleConsigneDeSynthese.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtGui/QShortcut>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QGraphicsOpacityEffect>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace BarreBasseNote {

// ---- La pastille de filtre ----

PastilleDeFiltre::PastilleDeFiltre(QString titre, bool retenue, QWidget* parent)
    : QAbstractButton(parent), retenue_(retenue) {
    setText(titre);
    setAccessibleName(titre);
    setCheckable(true);
    setChecked(retenue);
    BoutonNu::habiller(this);
    // Comes after setText because the hint measures the text, and the size is then frozen. The
    // weight depends on retenue_, which does not change during the pill's life: a new filter is
    // shown by new pills.
    setFixedSize(sizeHint());
}

QSize PastilleDeFiltre::sizeHint() const {
    const QFontMetricsF m(Typographie::texte(12.5, retenue_ ? QFont::DemiBold : QFont::Normal));
    // 12 of margin on each side: a title 50.2 wide gives 51 + 24 = 75.
    return {static_cast<int>(std::ceil(m.horizontalAdvance(text()))) + 24, 28};
}

void PastilleDeFiltre::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset keeps the one-pixel border inside the widget. At a height of 28 the
    // shape is 27 high, with a radius of 13.5 for fully round ends.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(retenue_ ? QPen(Qt::NoPen) : QPen(Theme::couleur(&Palette::bordure, this), 1));
    p.setBrush(retenue_ ? QBrush(Theme::couleur(&Palette::encre, this)) : QBrush(Qt::NoBrush));
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    p.setPen(Theme::couleur(retenue_ ? &Palette::fond : &Palette::encre, this));
    p.setFont(Typographie::texte(12.5, retenue_ ? QFont::DemiBold : QFont::Normal));
    p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
}

// ---- La rangée ----

namespace {

Texte* texte(const QString& t, double taille, QFont::Weight poids, Role role, QWidget* parent) {
    auto* v = new Texte(t, Typographie::texte(taille, poids), role, parent);
    // The text lets the mouse through, otherwise it would take the clicks and the hover meant for
    // the row beneath.
    v->setAttribute(Qt::WA_TransparentForMouseEvents);
    return v;
}

// Le badge : 18 points de haut sur un fond de champ, jamais comprimé.
class Badge final : public QWidget {
public:
    Badge(QString t, QWidget* parent) : QWidget(parent), texte_(std::move(t)) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        const QFontMetricsF m(Typographie::texte(11, QFont::DemiBold));
        // The text is drawn centred, so the 12 extra pixels leave 6 on each side.
        setFixedSize(static_cast<int>(std::ceil(m.horizontalAdvance(texte_))) + 12, 18);
        setAccessibleName(texte_);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Theme::couleur(&Palette::champ, this));
        p.drawRoundedRect(QRectF(rect()), 6, 6);
        p.setPen(Theme::couleur(&Palette::encreAttenuee, this));
        p.setFont(Typographie::texte(11, QFont::DemiBold));
        p.drawText(rect(), Qt::AlignCenter, texte_);
    }

private:
    QString texte_;
};

}  // namespace

LigneDeRecette::LigneDeRecette(Entrees entrees, QWidget* parent)
    : QAbstractButton(parent), entrees_(std::move(entrees)) {
    // Refers to the member, not to the parameter, which has been moved from.
    const RecetteVue& r = entrees_.recette;
    BoutonNu::habiller(this);
    // The presence of a reason decides everything here: the row is disabled, and the reason
    // becomes its description, its tooltip and a line of its own.
    setEnabled(!entrees_.raison);
    setAccessibleName(r.libelle);
    setAccessibleDescription(entrees_.raison.value_or(u"Lancer la recette"_qs));
    // The reason comes first, then the description, then the label, so the tooltip has a source
    // even without a description.
    setToolTip(entrees_.raison ? *entrees_.raison : (!r.description.isEmpty() ? r.description : r.libelle));
    auto* rangee = new QHBoxLayout(this);
    rangee->setContentsMargins(10, 8, 10, 8);
    rangee->setSpacing(12);
    auto* vignette = new VignettePicto(Picto::recette, 32, std::nullopt, std::nullopt, this);
    vignette->setAttribute(Qt::WA_TransparentForMouseEvents);
    rangee->addWidget(vignette, 0, Qt::AlignTop);
    auto* colonne = new QVBoxLayout;
    colonne->setSpacing(3);
    auto* ligneTitre = new QHBoxLayout;
    ligneTitre->setSpacing(6);
    auto* titre = texte(r.libelle, 14, QFont::DemiBold, &Palette::encre, this);
    if (const auto p = Surlignage::passage(r.libelle, entrees_.recherche)) {
        // The mark runs from the end of the text before the match to the end of the match: with
        // "Compte " before and "rendu" matched, it covers 7 to 12, the end excluded.
        const qsizetype debut = p->avant.size();
        titre->definirMarques({{debut, debut + p->passage.size()}}, &Palette::lien, 0.18);
    }
    ligneTitre->addWidget(titre);
    if (const auto b = badge(r))
        ligneTitre->addWidget(new Badge(*b, this));
    ligneTitre->addStretch(1);
    colonne->addLayout(ligneTitre);
    if (!r.description.isEmpty()) {
        auto* d = texte(r.description, 12.5, QFont::Normal, &Palette::encreAttenuee, this);
        d->setObjectName(QStringLiteral("description"));
        d->setWordWrap(true);
        // A long description is held to two lines, so the rows stay of comparable height.
        d->definirLignesMax(2);
        colonne->addWidget(d);
    }
    if (!entrees_.mentions.isEmpty()) {
        auto* ligne = new QHBoxLayout;
        ligne->setSpacing(5);
        auto* eclair = new PictoVue(Picto::eclair, 11, std::nullopt, std::nullopt, this);
        eclair->definirRole(&Palette::encreTertiaire);
        ligne->addWidget(eclair, 0, Qt::AlignTop);
        auto* m = texte(entrees_.mentions.join(u" · "_qs), 11.5, QFont::Normal, &Palette::encreTertiaire, this);
        m->setWordWrap(true);
        ligne->addWidget(m, 1);
        colonne->addLayout(ligne);
    }
    if (entrees_.raison) {
        auto* raison = texte(*entrees_.raison, 11.5, QFont::Normal, &Palette::encreTertiaire, this);
        raison->setWordWrap(true);
        colonne->addWidget(raison);
    }
    rangee->addLayout(colonne, 1);
    rangee->addSpacing(8);
    // The return sign shows which row the Enter key would act on.
    if (entrees_.active) {
        auto* retour = texte(u"↵"_qs, 13, QFont::Normal, &Palette::encreTertiaire, this);
        retour->setContentsMargins(0, 2, 0, 0);
        rangee->addWidget(retour, 0, Qt::AlignTop);
    }
    // Une recette qui ne se lance pas ici est à demi effacée.
    if (entrees_.raison) {
        auto* voile = new QGraphicsOpacityEffect(this);
        voile->setOpacity(0.5);
        // The widget takes ownership of the effect, which covers the children too: texts, badge
        // and thumbnail fade together.
        setGraphicsEffect(voile);
    }
    // A disabled button emits no click from the user, so a row with a reason does not launch. The
    // callback may be empty.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (entrees_.lancer)
            entrees_.lancer();
    });
}

std::optional<QString> LigneDeRecette::badge(const RecetteVue& r) {
    // The copy is tested first: a recipe that is both a copy and personal shows "Votre version".
    if (r.copieDe)
        return u"Votre version"_qs;
    if (r.perso)
        return u"Perso"_qs;
    return std::nullopt;
}

// An empty result means no menu at all. When gestures are allowed there is at least one entry:
// either the edit action or a line explaining why the recipe cannot be edited here.
ElementsMenu LigneDeRecette::gestes() const {
    if (!entrees_.gestes)
        return {};
    const RecetteVue& r = entrees_.recette;
    ElementMenu e;
    // Being copiable is enough for the edit action; both cases call the same callback.
    if (r.modifiable || r.copiable) {
        e.titre = u"Modifier"_qs;
        e.picto = Picto::crayon;
        e.action = entrees_.modifier;
    } else {
        e.genre = ElementMenu::Genre::aide;
        e.titre = r.origine == u"bibliotheque" ? u"Recette de Quorel, en lecture seule"_qs
                                               : u"Modifiable depuis le portail"_qs;
    }
    ElementsMenu m{e};
    // Going back makes sense only for a copy, and the entry also needs its callback.
    if (r.copieDe && entrees_.revenir)
        m << ElementMenu::actionPicto(u"Revenir à la version Quorel"_qs, Picto::rotation, entrees_.revenir);
    return m;
}

void LigneDeRecette::paintEvent(QPaintEvent*) {
    // Only the active row paints a background; the labels are child widgets and paint themselves.
    if (!entrees_.active)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Theme::couleur(&Palette::champ, this));
    p.drawRoundedRect(QRectF(rect()), 10, 10);
}

// The list uses the entry to make this row active, so the mouse and the arrow keys share a single
// active row.
void LigneDeRecette::enterEvent(QEnterEvent* e) {
    QAbstractButton::enterEvent(e);
    if (entrees_.survoler)
        entrees_.survoler(true);
}

void LigneDeRecette::leaveEvent(QEvent* e) {
    QAbstractButton::leaveEvent(e);
    if (entrees_.survoler)
        entrees_.survoler(false);
}

bool LigneDeRecette::event(QEvent* e) {
    // Un bouton éteint ne reçoit pas le clic droit : une recette grisée garde pourtant ses gestes.
    if (e->type() == QEvent::ContextMenu && !isEnabled()) {
        // Called directly, because QWidget::event drops context menu events on a disabled widget.
        // Returning true then keeps the event from climbing to the parent.
        contextMenuEvent(static_cast<QContextMenuEvent*>(e));
        return true;
    }
    return QAbstractButton::event(e);
}

void LigneDeRecette::contextMenuEvent(QContextMenuEvent* e) {
    const ElementsMenu elements = gestes();
    // Without gestures no panel opens, not even an empty one.
    if (elements.isEmpty())
        return;
    // Un volet sans cadre à la place du pointeur ; il se ferme au choix ou au clic ailleurs.
    PanneauDeMenu::Options options;
    options.largeur = 240;
    Surgissants::menuAuPoint(this, text(), e->globalPos(), options, [&elements](const auto&) { return elements; });
}

// ---- La liste ----

ListeDeRecettes::ListeDeRecettes(ListeDeRecettesModele* modele, QWidget* parent)
    : QWidget(parent),
      modele_(modele),
      aRetablir_(new Liaison<std::optional<RecetteVue>>(std::nullopt, this)),
      consigneOuverte_(new Liaison<bool>(false, this)) {
    // The list takes ownership of the model, which must not be null and dies with it.
    modele_->setParent(this);
    // The closures below can be called after the model is gone; the guarded pointer is then null
    // and they do nothing.
    QPointer<ListeDeRecettesModele> garde = modele_;
    // La carte de synthèse a pu changer : la feuille fermée, la liste relit.
    QPointer<API> api = modele_->api();
    // The button of the synthesis card sets this binding to true to ask for the sheet.
    feuilleTantQue(this, *consigneOuverte_, [api] { return FeuilleConsigneDeSynthese::creer(api); });
    connect(consigneOuverte_, &LiaisonBase::change, this, [this, garde] {
        // Only the return to false triggers a reload, not the opening.
        if (garde && !consigneOuverte_->valeur())
            lancerEnFond(garde->charger());
    });
    // aRetablir_ holds the recipe awaiting an answer: the row's menu entry fills it, and nothing
    // is removed before the confirmation.
    confirmationQuorel<RecetteVue>(
        this, u"Revenir à la version Quorel ?"_qs, *aRetablir_,
        [](const RecetteVue& r) {
            // Names the recipe that was copied when it is known, otherwise the copy itself.
            return u"Votre version de « "_qs + r.copieDe.value_or(r.libelle) +
                   u" » sera supprimée et la recette de Quorel reviendra."_qs;
        },
        u"Revenir à la version Quorel"_qs, true, u"Annuler"_qs, {},
        [garde](const RecetteVue& r) {
            if (garde)
                lancerEnFond(garde->revenir(r));
        });
    auto* pile = new QVBoxLayout(this);
    pile->setContentsMargins(0, 0, 0, 0);
    pile->setSpacing(12);
    auto* ligneRecherche = new QHBoxLayout;
    ligneRecherche->setSpacing(8);
    recherche_ = new ChampRecherche(u"Rechercher une recette"_qs, false, false, false, this);
    recherche_->definirMesures({36, 12, 8, 15, 14, 14, 24, u"Effacer la recherche"_qs});
    // Set before texteChange is connected further down, so restoring the search does not send it
    // back to the model.
    recherche_->definirTexte(modele_->recherche());
    // The field keeps the focus while typing; the filter lets its arrow and Enter keys drive the
    // list.
    recherche_->saisie()->installEventFilter(this);
    // Ctrl+Entrée vaut où que soit le focus dans la liste, pas seulement dans le champ.
    auto* modifier = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return), this);
    // The shortcut is limited to this widget and its children, so the rest of the window keeps its
    // own Ctrl+Enter.
    modifier->setContext(Qt::WidgetWithChildrenShortcut);
    connect(modifier, &QShortcut::activated, this, [this] { modele_->modifierActive(); });
    ligneRecherche->addWidget(recherche_, 1);
    if (modele_->reglages().modale) {
        // La touche seulement : fermer sur Échap est l'affaire de la feuille.
        auto* echap = new Texte(u"Échap"_qs, Typographie::texte(11, QFont::Normal), &Palette::encreTertiaire, this);
        echap->setAlignment(Qt::AlignCenter);
        echap->setFixedHeight(20);
        echap->setContentsMargins(6, 0, 6, 0);
        echap->setStyleSheet(u"border: 1px solid palette(mid); border-radius: 5px;"_qs);
        // The style sheet draws its border with palette(mid), so this role must carry the theme's
        // border colour and follow its changes.
        Theme::suivrePalette(echap, [](QPalette& p, const QWidget* v) {
            p.setColor(QPalette::Mid, Theme::couleur(&Palette::bordure, v));
        });
        echap->setAccessibleName(QString());
        ligneRecherche->addWidget(echap);
    }
    pile->addLayout(ligneRecherche);
    // Les pastilles défilent de côté quand elles ne tiennent pas, sans barre.
    defilementFiltres_ = new QScrollArea(this);
    defilementFiltres_->setFrameShape(QFrame::NoFrame);
    defilementFiltres_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    defilementFiltres_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    defilementFiltres_->setFocusPolicy(Qt::NoFocus);
    defilementFiltres_->setWidgetResizable(true);
    defilementFiltres_->setStyleSheet(u"QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"_qs);
    defilementFiltres_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Wheel events reach the viewport, not the scroll area, so the filter sits there.
    defilementFiltres_->viewport()->installEventFilter(this);
    rangeeFiltres_ = new QWidget(defilementFiltres_);
    auto* filtres = new QHBoxLayout(rangeeFiltres_);
    filtres->setContentsMargins(0, 0, 0, 0);
    filtres->setSpacing(6);
    defilementFiltres_->setWidget(rangeeFiltres_);
    pile->addWidget(defilementFiltres_);
    defilement_ = new QScrollArea(this);
    defilement_->setWidgetResizable(true);
    defilement_->setFrameShape(QFrame::NoFrame);
    // Tab va aux recettes (la zone les fait venir en vue), jamais à la zone elle-même, sans nom ni anneau.
    defilement_->setFocusPolicy(Qt::NoFocus);
    defilement_->setStyleSheet(u"QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"_qs);
    contenu_ = new QWidget(defilement_);
    pile_ = new QVBoxLayout(contenu_);
    // The bottom margin leaves some air under the last row once scrolled to the end.
    pile_->setContentsMargins(0, 0, 0, 8);
    pile_->setSpacing(14);
    defilement_->setWidget(contenu_);
    pile->addWidget(defilement_, 1);
    connect(recherche_, &ChampRecherche::texteChange, this, [this](const QString& t) { modele_->definirRecherche(t); });
    connect(modele_, &ListeDeRecettesModele::change, this, &ListeDeRecettes::construire);
    // The signal covers later changes only, so the initial state needs this first build.
    construire();
}

// À chaque arrivée à l'écran, la liste relit (après le calme quand une vue est
// déjà montrée), pour la recherche et le filtre du moment ; une fenêtre qui
// revient de l'icône n'est pas une arrivée.
void ListeDeRecettes::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // A spontaneous event comes from the window system, as when a minimised window is restored,
    // and must not trigger a new read.
    if (e->spontaneous())
        return;
    // Paired with arreter() in hideEvent, under the same spontaneous test, so that starts and
    // stops stay matched.
    modele_->demarrer();
    // Le champ prend le focus un instant après l'arrivée.
    focus_ = Plateforme::Horloge::courante().programmer(80, this, [this] { recherche_->saisie()->setFocus(); });
}

// Partie de l'écran, la liste cesse de lire et de prendre le focus.
void ListeDeRecettes::hideEvent(QHideEvent* e) {
    QWidget::hideEvent(e);
    if (e->spontaneous())
        return;
    modele_->arreter();
    // Gives up the focus request when the list leaves before its 80 ms have passed.
    focus_.reset();
}

// Two objects are watched: the viewport of the pills for the wheel, the search field for the keys.
// Returning true consumes the event; the rest goes to the base class.
bool ListeDeRecettes::eventFilter(QObject* objet, QEvent* e) {
    // Sous la molette, la rangée des pastilles défile de côté.
    if (objet == defilementFiltres_->viewport() && e->type() == QEvent::Wheel) {
        auto* molette = static_cast<QWheelEvent*>(e);
        const QPoint d = molette->angleDelta();
        QScrollBar* barre = defilementFiltres_->horizontalScrollBar();
        // A maximum of zero means that the pills all fit; the wheel is then left to whoever else
        // wants it.
        if (barre->maximum() == 0)
            return false;
        // The larger axis wins, the vertical one on a tie, at half speed: a notch of -120 moves
        // the row 60 to the right. The scroll bar clamps the value to its range.
        barre->setValue(barre->value() - (std::abs(d.x()) > std::abs(d.y()) ? d.x() : d.y()) / 2);
        return true;
    }
    if (objet == recherche_->saisie() && e->type() == QEvent::KeyPress) {
        auto* touche = static_cast<QKeyEvent*>(e);
        if (touche->key() == Qt::Key_Down || touche->key() == Qt::Key_Up)
            return modele_->deplacer(touche->key() == Qt::Key_Down ? 1 : -1);
        if (touche->key() == Qt::Key_Return || touche->key() == Qt::Key_Enter) {
            if (touche->modifiers() & Qt::ControlModifier)
                modele_->modifierActive();
            else
                modele_->soumettre();
            // Consumed in both cases, so the field does not handle Enter as well.
            return true;
        }
    }
    return QWidget::eventFilter(objet, e);
}

// Rebuilds the pills and the content from the model's current state, keeping no widget from
// before. The content is one of a loading skeleton, a failure screen, or the sections with their
// optional header. The member lists and pointers are emptied on the way, since they refer to
// widgets about to be deleted.
void ListeDeRecettes::construire() {
    // Les pastilles.
    auto* filtres = static_cast<QHBoxLayout*>(rangeeFiltres_->layout());
    // Les vues d'avant partent au tour suivant : l'une d'elles peut être en train de signaler.
    const auto retirer = [](QLayoutItem* item) {
        // An item may be a mere stretch, with no widget. The item itself goes at once, as takeAt()
        // hands over its ownership; only the widget waits.
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    };
    while (QLayoutItem* item = filtres->takeAt(0))
        retirer(item);
    pastilles_.clear();
    for (FiltreDeRecettes f : Filtres::tous) {
        auto* p = new PastilleDeFiltre(Filtres::libelle(f), f == modele_->filtre(), rangeeFiltres_);
        connect(p, &QAbstractButton::clicked, this, [this, f] { modele_->definirFiltre(f); });
        filtres->addWidget(p);
        p->show();
        // Kept in the order of Filtres::tous.
        pastilles_ << p;
    }
    filtres->addStretch(1);
    // Must follow the filling: the height comes from the pills just added.
    defilementFiltres_->setFixedHeight(rangeeFiltres_->sizeHint().height());
    // Le contenu.
    while (QLayoutItem* item = pile_->takeAt(0))
        retirer(item);
    lignes_.clear();
    message_.clear();
    // These point to buttons of the former content; left as they were, they would dangle once it
    // is deleted.
    creer_ = reessayer_ = consigne_ = nullptr;
    const auto& etat = modele_->etat();
    if (etat.estEnCours()) {
        pile_->addWidget(new Squelette(2, false, contenu_));
    } else if (const QString* m = etat.message()) {
        // Copied, so the text stays readable from the list after the state changes.
        message_ = *m;
        QPointer<ListeDeRecettesModele> modele = modele_;
        auto* echec = new EcranEchec(
            *m,
            [modele]() -> QCoro::Task<> {
                if (modele)
                    co_await modele->charger();
            },
            contenu_);
        reessayer_ = echec->bouton();
        pile_->addWidget(echec);
    } else if (const VueRecettes* vue = etat.valeur()) {
        // Read once before the loop; it is empty when no recipe is active, and no row is then
        // highlighted.
        std::optional<RecetteVue> active = modele_->ligneActive();
        if (modele_->reglages().enTeteDePage)
            pile_->addWidget(enTete(*vue));
        for (const SectionDeRecettes& s : vue->sections) {
            // An empty section is skipped whole, so no title stands alone.
            if (s.recettes.isEmpty())
                continue;
            auto* bloc = new QWidget(contenu_);
            auto* b = new QVBoxLayout(bloc);
            b->setContentsMargins(0, 0, 0, 0);
            b->setSpacing(2);
            auto* titre = new Texte(s.titre, Typographie::texte(12, QFont::DemiBold), &Palette::encreAttenuee, bloc);
            titre->setContentsMargins(10, 0, 10, 4);
            b->addWidget(titre);
            for (const RecetteVue& r : s.recettes) {
                LigneDeRecette::Entrees e;
                e.recette = r;
                e.recherche = modele_->recherche();
                // Recipes are compared by identifier, not by content.
                e.active = active && active->id == r.id;
                e.raison = modele_->raison(r);
                e.mentions = vue->mentionsDuChoix(r);
                // When the list serves only to choose a recipe, its rows offer no context menu.
                e.gestes = !modele_->reglages().pourChoisir;
                QPointer<ListeDeRecettesModele> modele = modele_;
                // The closure holds its own copy of the recipe and a guarded pointer: the old row
                // lives until the next turn of the event loop and must not rely on the state that
                // was replaced.
                e.lancer = [modele, r] {
                    if (modele)
                        modele->choisir(r);
                };
                e.modifier = [modele, r] {
                    if (modele && modele->reglages().modifier)
                        modele->reglages().modifier(r);
                };
                QPointer<ListeDeRecettes> moi(this);
                // Only asks: setting the binding brings up the confirmation, and its answer does
                // the work.
                e.revenir = [moi, r] {
                    if (moi)
                        moi->aRetablir_->definir(r);
                };
                e.survoler = [modele, id = r.id](bool dedans) {
                    // Leaving is ignored on purpose: the last row hovered stays active, so Enter
                    // still has a target.
                    if (modele && dedans)
                        modele->definirActive(id);
                };
                auto* ligne = new LigneDeRecette(e, bloc);
                // The identifier as object name lets a row be found by its recipe.
                ligne->setObjectName(r.id);
                b->addWidget(ligne);
                lignes_ << ligne;
            }
            pile_->addWidget(bloc);
        }
        // Tests the rows, not the sections, so sections that are all empty lead here too.
        if (lignes_.isEmpty()) {
            auto* vide = new QWidget(contenu_);
            auto* v = new QVBoxLayout(vide);
            v->setContentsMargins(0, 28, 0, 28);
            v->setSpacing(12);
            auto* titre =
                new Texte(u"Aucune recette"_qs, Typographie::texte(14, QFont::DemiBold), &Palette::encre, vide);
            titre->setAlignment(Qt::AlignHCenter);
            // Tells a search without result from an empty library: any search text or a filter
            // other than "toutes" gives the first message, otherwise the second explains what a
            // recipe is.
            const bool cherche = !modele_->recherche().isEmpty() || modele_->filtre() != FiltreDeRecettes::toutes;
            message_ = cherche ? u"Aucune recette ne correspond à cette recherche."_qs
                               : u"Une recette est une consigne prête à l'emploi, lancée depuis une note."_qs;
            auto* texte = new Texte(message_, Typographie::texte(13, QFont::Normal), &Palette::encreAttenuee, vide);
            texte->setAlignment(Qt::AlignHCenter);
            texte->setWordWrap(true);
            QPointer<ListeDeRecettesModele> modele = modele_;
            auto* bouton = new BoutonFeuille(
                u"Créer une recette"_qs, Picto::plus, AllureBoutonFeuille::secondaire, true, true, false,
                [modele] {
                    if (modele && modele->reglages().creer)
                        modele->reglages().creer();
                },
                vide);
            creer_ = bouton;
            v->addWidget(titre);
            v->addWidget(texte);
            v->addWidget(bouton, 0, Qt::AlignHCenter);
            pile_->addWidget(vide);
        }
    }
    // Absorbs the spare height, so short content stays at the top.
    pile_->addStretch(1);
    // A widget made under a parent already on screen starts hidden, so the new ones are shown at
    // once. The stretch has no widget, hence the test.
    for (int i = 0; i < pile_->count(); ++i)
        if (QWidget* w = pile_->itemAt(i)->widget())
            w->show();
    // La rangée active reste en vue.
    for (LigneDeRecette* l : lignes_)
        if (l->active())
            QTimer::singleShot(0, l, [this, l] { defilement_->ensureWidgetVisible(l, 0, 0); });
}

// L'explication servie puis la carte de la consigne de synthèse, chacune quand
// elle a de quoi se montrer.
QWidget* ListeDeRecettes::enTete(const VueRecettes& vue) {
    // Returned even when neither part has anything to show; the caller adds it as it is.
    auto* tete = new QWidget(contenu_);
    tete->setObjectName(u"enTete"_qs);
    auto* l = new QVBoxLayout(tete);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(14);
    if (!vue.explication.isEmpty()) {
        auto* explication =
            new Texte(vue.explication, Typographie::texte(13, QFont::Normal), &Palette::encreAttenuee, tete);
        explication->setObjectName(u"explication"_qs);
        explication->setWordWrap(true);
        explication->definirInterligne(3);
        explication->setContentsMargins(10, 0, 10, 0);
        l->addWidget(explication);
    }
    const std::optional<SyntheseDesRecettes>& s = vue.synthese;
    // The card needs both a title and a button label, since the button is its only action. The
    // text is optional.
    if (s && !s->titre.isEmpty() && !s->bouton.isEmpty()) {
        auto* carte = new Carte(14, false, tete);
        carte->setObjectName(u"synthese"_qs);
        carte->contenu()->setSpacing(8);
        auto* rangee = new QHBoxLayout;
        rangee->setSpacing(10);
        rangee->addWidget(new VignettePicto(Picto::etincelle, 32, std::nullopt, std::nullopt, carte));
        auto* titre = new Texte(s->titre, Typographie::texte(14, QFont::DemiBold), &Palette::encre, carte);
        titre->setWordWrap(true);
        rangee->addWidget(titre, 1);
        carte->contenu()->addLayout(rangee);
        if (!s->texte.isEmpty()) {
            auto* texte = new Texte(s->texte, Typographie::texte(12.5, QFont::Normal), &Palette::encreAttenuee, carte);
            texte->setWordWrap(true);
            carte->contenu()->addWidget(texte);
        }
        auto* bouton = new BoutonFeuille(
            s->bouton, Picto::crayon, AllureBoutonFeuille::secondaire, true, true, false,
            [this] { consigneOuverte_->definir(true); }, carte);
        // Kept so that the button can be reached from the list; construire() clears it before the
        // next build.
        consigne_ = bouton;
        carte->contenu()->addWidget(bouton, 0, Qt::AlignLeft);
        l->addWidget(carte);
    }
    return tete;
}

// Stacks the handle, the header and the list on a page background that fills the sheet. The header
// comes back through the reference parameter, and the returned layout is the inner one, so that
// the caller can add rows under the list.
QVBoxLayout* FeuilleDeRecettes::cadrer(QWidget* feuille, const QString& titre, const QString& sousTitre,
                                       ListeDeRecettes* liste, EnteteDeFeuille*& entete) {
    feuille->setWindowTitle(titre);
    feuille->setMinimumHeight(kHauteurMin);
    auto* dehors = new QVBoxLayout(feuille);
    dehors->setContentsMargins(0, 0, 0, 0);
    auto* fond = new FondDePage(feuille);
    dehors->addWidget(fond);
    auto* pile = new QVBoxLayout(fond);
    pile->setContentsMargins(0, 0, 0, 0);
    pile->setSpacing(0);
    pile->addWidget(new PoigneeDeFeuille(fond));
    entete = new EnteteDeFeuille(titre, sousTitre, nullptr, nullptr, std::nullopt, true, nullptr, fond);
    pile->addWidget(entete);
    auto* cadre = new QWidget(fond);
    auto* c = new QVBoxLayout(cadre);
    c->setContentsMargins(24, 4, 24, 0);
    // Adding the list to this layout moves it under the frame, which then owns it.
    c->addWidget(liste);
    // The list is given the stretch, so it takes the height left by the handle and the header.
    pile->addWidget(cadre, 1);
    return pile;
}

// Opens the content in a medium modal sheet over the view and returns the sheet already shown. The
// height is computed by a closure from the content's current hint, with kHauteurMin as the floor,
// so it can follow a list that grows or shrinks. The content must live as long as the sheet,
// because that closure keeps a bare pointer to it.
FeuilleModale* FeuilleDeRecettes::presenter(QWidget* vue, QWidget* contenu, const QString& titre) {
    auto* f = new FeuilleModale(vue, TailleDeFeuille::moyenne, false);
    Feuilles::retenirPresentateur(f, vue);
    f->setAccessibleName(titre);
    f->definirContenu(contenu);
    // La feuille borne la hauteur à 760.
    f->definirDetente([contenu] { return double(std::max(kHauteurMin, contenu->sizeHint().height())); });
    // Shown last, once the name, the content and the height rule are in place.
    f->show();
    return f;
}

}  // namespace BarreBasseNote
