/*
 * Lets the user pick a chat model and a reasoning level, and writes them to the caller's bindings
 * on confirmation. Until then the choice lives in choix_: the slider, the search field, the chips
 * and the rows send it their changes, and its change signal leads back to revoir(), which updates
 * the widgets in place. colonnesPosees_ and detailPose_ remember what the rows and the texts were
 * last built for, so that revoir() redoes them just when needed. The filter bar places its own
 * children by hand, on one or two lines depending on its width.
 */
#include "UI/FeuillesDuChat/FeuilleModele.h"

#include "Core/Session/Session.h"
#include "UI/Composants/BoutonFeuille.h"
#include "UI/Composants/Cartes.h"
#include "UI/Composants/CurseurDeNiveau.h"
#include "UI/Composants/Texte.h"
#include "UI/FeuillesDuChat/EnteteColonnesModele.h"
#include "UI/FeuillesDuChat/ListeDesModeles.h"
#include "UI/FeuillesDuChat/PuceDeFiltre.h"
#include "UI/FeuillesDuChat/RechercheDeFeuille.h"
#include "UI/Synthese/LigneModele.h"
#include "UI/Typographie.h"

#include <QtCore/QEvent>
#include <QtGui/QResizeEvent>
#include <QtGui/QShowEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

namespace {

// The same gap serves between chips, between field and chips, and between the two lines.
constexpr int ecartDeBarre = 8;
// Narrowest search field on one line; it also decides when the chips move below.
constexpr int rechercheMinimale = 160;

const QString noteDuCache = u"Cache : le contexte déjà vu est refacturé à ce pourcentage du prix d'entrée."_qs;

ConfirmationDeFeuille confirmationDuChoix(std::function<void()> appliquer) {
    ConfirmationDeFeuille c;
    c.titre = u"Utiliser ce modèle"_qs;
    // Starts disabled; revoir() then sets both the state and the text of the button from the
    // model.
    c.active = false;
    c.annulerTitre = u"Annuler"_qs;
    c.indication = u"S'applique aux prochains messages."_qs;
    c.action = std::move(appliquer);
    return c;
}

// The base class needs the subtitle before choix_ exists, so a throwaway ChoixDuModele works it
// out. It ends with the return statement, so the lambda may hold b by reference.
QString sousTitreDuChoix(const Session& session) {
    const std::optional<Boot>& b = session.boot();
    return ChoixDuModele([&b]() -> const Boot* { return b ? &*b : nullptr; }, std::nullopt, 0).sousTitre();
}

// Le contenu de la feuille : la largeur qu'il demande est celle qu'il a, et la
// hauteur, celle de cette largeur. Le défilement du corps, qui mesure aussi la
// taille voulue, relit alors les textes à leur largeur plutôt qu'à une autre,
// qu'ils ne retiendraient pas.
// Il ne peint rien : une frappe qui change sa hauteur ne repeint que ce qui bouge.
class ContenuDeLaFeuilleModele final : public QWidget {
public:
    ContenuDeLaFeuilleModele() { setAttribute(Qt::WA_StaticContents); }
    QSize sizeHint() const override {
        if (!layout())
            return QWidget::sizeHint();
        // While the width is still 0, the layout's own preferred width is used. At a width of 520
        // the answer is 520 by the height the content needs at 520.
        const int l = width() > 0 ? width() : layout()->sizeHint().width();
        return {l, heightForWidth(l)};
    }
};

}  // namespace

// ---- BarreDeFiltresModele ----

BarreDeFiltresModele::BarreDeFiltresModele(QWidget* recherche, QList<QWidget*> puces, QWidget* parent)
    : QWidget(parent), recherche_(recherche), puces_(std::move(puces)) {
    recherche_->setParent(this);
    // Les puces d'une bande qui défile de côté, sans barre, quand elles passent dessous.
    auto* defile = new QScrollArea(this);
    defile->setFrameShape(QFrame::NoFrame);
    defile->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    defile->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The area won't size the strip, so disposer() does it, at the width its chips ask for.
    defile->setWidgetResizable(false);
    defile->setFocusPolicy(Qt::NoFocus);
    defile->viewport()->setAutoFillBackground(false);
    defile->setAutoFillBackground(false);
    auto* porteur = new QWidget;
    porteur->setAutoFillBackground(false);
    auto* ligne = new QHBoxLayout(porteur);
    ligne->setContentsMargins(0, 0, 0, 0);
    ligne->setSpacing(ecartDeBarre);
    for (QWidget* p : puces_)
        ligne->addWidget(p);
    porteur->adjustSize();
    defile->setWidget(porteur);
    // La bande prend le fond de la feuille (setWidget l'avait rendue opaque).
    porteur->setAutoFillBackground(false);
    bande_ = defile;
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(36);
}

int BarreDeFiltresModele::largeurSurUneLigne() const {
    int l = rechercheMinimale;
    for (QWidget* p : puces_)
        l += ecartDeBarre + p->sizeHint().width();
    return l;
}

int BarreDeFiltresModele::heightForWidth(int largeur) const {
    return largeur >= largeurSurUneLigne() ? 36 : 36 + ecartDeBarre + 36;
}

QSize BarreDeFiltresModele::sizeHint() const {
    return {largeurSurUneLigne(), uneLigne_ ? 36 : 36 + ecartDeBarre + 36};
}

// A minimum below the one-line width lets the layout narrow the bar enough to reach the two-line
// form.
QSize BarreDeFiltresModele::minimumSizeHint() const {
    return {rechercheMinimale, sizeHint().height()};
}

void BarreDeFiltresModele::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    const bool une = width() >= largeurSurUneLigne();
    if (une != uneLigne_) {
        // Store the new state before changing the height: setFixedHeight can call resizeEvent
        // again, and that inner call must find nothing left to switch.
        uneLigne_ = une;
        setFixedHeight(heightForWidth(width()));
    }
    disposer();
}

void BarreDeFiltresModele::disposer() {
    auto* defile = static_cast<QScrollArea*>(bande_);
    const int bandeLargeur = defile->widget()->sizeHint().width();
    defile->widget()->resize(bandeLargeur, 36);
    if (uneLigne_) {
        // The field takes what the chips leave. In a 600 px bar with a strip of 110 + 8 + 120 + 8
        // + 90 = 336, it gets 600 − 8 − 336 = 256 and the strip starts at 264; in a 504 px bar it
        // is down to exactly 160.
        const int r = std::max(rechercheMinimale, width() - ecartDeBarre - bandeLargeur);
        recherche_->setGeometry(0, 0, r, 36);
        defile->setGeometry(r + ecartDeBarre, 0, std::max(0, width() - r - ecartDeBarre), 36);
    } else {
        recherche_->setGeometry(0, 0, width(), 36);
        defile->setGeometry(0, 36 + ecartDeBarre, width(), 36);
    }
}

// ---- FeuilleModele ----

FeuilleModele::FeuilleModele(Session& session, Liaison<std::optional<QString>>& modele, Liaison<qint64>& niveau,
                             QWidget* parent)
    : FeuilleQuorel(u"Choisir un modèle"_qs, sousTitreDuChoix(session), std::nullopt, nullptr, std::nullopt, nullptr,
                    confirmationDuChoix([this] { appliquer(); }), TailleDeFeuille::moyenne, true,
                    Detentes{Detente::grande()}, new ContenuDeLaFeuilleModele, parent),
      session_(&session),
      modele_(&modele),
      niveau_(&niveau),
      choix_(new ChoixDuModele(
          [s = QPointer<Session>(&session)]() -> const Boot* { return s && s->boot() ? &*s->boot() : nullptr; },
          modele.valeur(), niveau.valeur(), this)) {
    setObjectName(u"FeuilleModele"_qs);
    auto* pile = new QVBoxLayout(contenu());
    pile->setContentsMargins(0, 0, 0, 0);
    pile->setSpacing(16);

    // 1. Le niveau de réflexion.
    carteNiveau_ = new CarteDeFeuille(14, std::nullopt, contenu());
    // Les cartes de la feuille étirent leur contenu sur toute leur largeur.
    carteNiveau_->contenu()->setAlignment(Qt::Alignment());
    curseur_ = new CurseurDeNiveau(true, carteNiveau_);
    carteNiveau_->ajouter(curseur_);
    pile->addWidget(carteNiveau_);
    // Moves on the slider touch just the pending level; the caller's binding waits for
    // appliquer().
    connect(curseur_, &CurseurDeNiveau::choisi, choix_, &ChoixDuModele::definirNiveauEnAttente);

    // 2. La barre de filtres.
    auto* recherche = new RechercheDeFeuille(recherche_, u"Rechercher"_qs);
    barre_ = new BarreDeFiltresModele(recherche,
                                      {new PuceDeFiltre(u"Raisonnement"_qs, avecRaisonnement_),
                                       new PuceDeFiltre(u"Lit les images"_qs, avecImages_),
                                       new PuceDeFiltre(u"Avec cache"_qs, avecCache_)},
                                      contenu());
    pile->addWidget(barre_);
    connect(&recherche_, &LiaisonBase::change, choix_, [this] { choix_->definirRecherche(recherche_.valeur()); });
    connect(&avecRaisonnement_, &LiaisonBase::change, choix_,
            [this] { choix_->definirAvecRaisonnement(avecRaisonnement_.valeur()); });
    connect(&avecImages_, &LiaisonBase::change, choix_, [this] { choix_->definirAvecImages(avecImages_.valeur()); });
    connect(&avecCache_, &LiaisonBase::change, choix_, [this] { choix_->definirAvecCache(avecCache_.valeur()); });

    // 3. La liste, puis sa note 8 points plus bas.
    auto* bloc = new QWidget(contenu());
    bloc->setAttribute(Qt::WA_StaticContents);
    auto* blocPile = new QVBoxLayout(bloc);
    blocPile->setContentsMargins(0, 0, 0, 0);
    blocPile->setSpacing(8);
    liste_ = new CarteDeFeuille(std::nullopt, std::nullopt, bloc);
    liste_->contenu()->setSpacing(0);
    liste_->contenu()->setAlignment(Qt::Alignment());
    // The list's width is learnt from its resize events, which eventFilter() passes on to choix_.
    liste_->installEventFilter(this);
    entete_ = new EnteteColonnesModele(liste_);
    entete_->setAccessibleName(QString());
    liste_->ajouter(entete_);
    filetEntete_ = new Separateur(liste_);
    liste_->ajouter(filetEntete_);
    auto* vide = new Texte(u"Aucun modèle ne réunit ces critères."_qs, Typographie::texte(13, QFont::Normal),
                           &Palette::encreAttenuee, liste_);
    vide->setAlignment(Qt::AlignCenter);
    vide->setWordWrap(true);
    vide->setContentsMargins(28, 28, 28, 28);
    vide_ = vide;
    liste_->ajouter(vide_);
    rangees_ = new ListeDesModeles(liste_);
    liste_->ajouter(rangees_);
    blocPile->addWidget(liste_);
    auto* note = new NoteDeFeuille(noteDuCache, bloc);
    blocPile->addWidget(note);
    pile->addWidget(bloc);

    // 4. Le cache du modèle en attente.
    blocCache_ = new QWidget(contenu());
    auto* cachePile = new QVBoxLayout(blocCache_);
    cachePile->setContentsMargins(0, 0, 0, 0);
    cachePile->setSpacing(4);
    cache_ = new Texte(QString(), Typographie::texte(13, QFont::Normal), &Palette::encre, blocCache_);
    cache_->setWordWrap(true);
    cache_->setObjectName(u"cache"_qs);
    noteCache_ = new Texte(QString(), Typographie::texte(12, QFont::Normal), &Palette::encreAttenuee, blocCache_);
    noteCache_->setWordWrap(true);
    cachePile->addWidget(cache_);
    cachePile->addWidget(noteCache_);
    pile->addWidget(blocCache_);

    // 5. Sa description.
    carteDescription_ = new CarteDeFeuille(14, std::nullopt, contenu());
    carteDescription_->contenu()->setAlignment(Qt::Alignment());
    description_ = new Texte(QString(), Typographie::texte(13, QFont::Normal), &Palette::encre, carteDescription_);
    description_->setWordWrap(true);
    description_->setObjectName(u"description"_qs);
    carteDescription_->ajouter(description_);
    pile->addWidget(carteDescription_);
    // Les textes sous la liste suivent sa hauteur à chaque frappe : déplacés, ils ne se recomposent pas.
    for (Texte* t : {note->texte(), cache_, noteCache_, description_})
        t->retenirLeDessin(true);
    pile->addStretch(1);

    connect(choix_, &ChoixDuModele::change, this, &FeuilleModele::revoir);
    // New session data may change the models without changing the column layout or the pending id.
    // Clearing both markers makes revoir() rebuild the rows and rewrite the texts even then.
    connect(&session, &Session::bootChange, this, [this] {
        colonnesPosees_.reset();
        detailPose_.reset();
        revoir();
    });
    revoir();
}

QList<LigneModele*> FeuilleModele::lignes() const {
    return rangees_->rangeesMontrees();
}

void FeuilleModele::showEvent(QShowEvent* e) {
    FeuilleQuorel::showEvent(e);
    choix_->apparaitre();
}

bool FeuilleModele::eventFilter(QObject* objet, QEvent* e) {
    // Watch without consuming: the event still goes on to the base filter.
    if (objet == liste_ && e->type() == QEvent::Resize)
        choix_->definirLargeurListe(static_cast<QResizeEvent*>(e)->size().width());
    return FeuilleQuorel::eventFilter(objet, e);
}

void FeuilleModele::refaireLesLignes() {
    // Rows are made for all models, filtered or not, so typing in the search just shows or hides
    // them. The column layout is given to the row's constructor, which is why a change of it comes
    // through here.
    rangees_->vider();
    const bool colonnes = choix_->colonnes();
    QPointer<ChoixDuModele> choix = choix_;
    for (const ChatModel& m : choix_->modeles()) {
        // The id is copied because m refers to an element of the list, which the row's callback
        // may outlive; the QPointer covers a model destroyed before the row.
        const QString id = m.id;
        auto* ligne = new LigneModele(
            m, false, colonnes,
            [choix, id] {
                if (choix)
                    choix->choisir(id);
            },
            rangees_);
        rangees_->ajouter(ligne);
    }
    colonnesPosees_ = colonnes;
}

// Tab goes from the level slider to the filter bar, then to the list as a single stop. Widgets
// created later join the end of Qt's focus chain, so this must run again after the slider's levels
// or the rows are rebuilt.
void FeuilleModele::ordonnerLeClavier() {
    QList<QWidget*> ordre;
    const auto prenables = [&ordre](QWidget* dans) {
        if (dans->focusPolicy() & Qt::TabFocus)
            ordre << dans;
        for (QWidget* w : dans->findChildren<QWidget*>())
            if (w->focusPolicy() & Qt::TabFocus)
                ordre << w;
    };
    prenables(carteNiveau_);
    prenables(barre_);
    ordre << rangees_;
    for (qsizetype i = 1; i < ordre.size(); ++i)
        QWidget::setTabOrder(ordre[i - 1], ordre[i]);
}

void FeuilleModele::revoir() {
    bool reordonner = false;
    const auto niveaux = choix_->niveaux();
    carteNiveau_->setVisible(!niveaux.isEmpty());
    if (!niveaux.isEmpty()) {
        // Redefine the levels only when the list or the default differs, since that also forces
        // the tab order to be redone; the retained level is set each time. Without a session the
        // default counts as 0.
        if (curseur_->niveaux() != CurseurDeNiveau::liste(niveaux) ||
            curseur_->defaut() != (session_ ? session_->niveauParDefaut() : 0)) {
            curseur_->definirNiveaux(niveaux, session_ ? session_->niveauParDefaut() : 0);
            reordonner = true;
        }
        curseur_->definirRetenu(choix_->niveauEnAttente());
    }

    // Must come before the selection and the filters, which act on the rows made here. An empty
    // colonnesPosees_ differs from both true and false, so after a reset the rows are rebuilt in
    // either case.
    if (colonnesPosees_ != choix_->colonnes()) {
        refaireLesLignes();
        reordonner = true;
    }
    if (reordonner)
        ordonnerLeClavier();
    const QSet<QString> ids = choix_->idsFiltres();
    const auto attente = choix_->enAttente();
    for (LigneModele* ligne : rangees_->rangees()) {
        const bool retenu = attente && attente->id == ligne->modele().id;
        // Moving the choice from one model to another refreshes just two rows, the old and the
        // new.
        if (ligne->retenu() != retenu) {
            ligne->definirRetenu(retenu);
            rangees_->rafraichir(ligne);
        }
    }
    rangees_->montrer([&ids](const LigneModele* r) { return ids.contains(r->modele().id); });
    const bool enteteVisible = choix_->colonnes() && !ids.isEmpty();
    entete_->setVisible(enteteVisible);
    filetEntete_->setVisible(enteteVisible);
    vide_->setVisible(ids.isEmpty());

    if (pied() && pied()->boutonConfirmer()) {
        pied()->boutonConfirmer()->setText(choix_->titreConfirmation());
        pied()->definirActive(choix_->confirmationActive());
    }

    blocCache_->setVisible(attente.has_value());
    carteDescription_->setVisible(attente && attente->blurb && !attente->blurb->isEmpty());
    // Les textes du modèle en attente ne se refont que quand il change.
    if (attente && attente->id != detailPose_) {
        // If the pending choice is cleared and the same model picked again, detailPose_ still
        // matches and the texts, merely hidden meanwhile, are still right.
        detailPose_ = attente->id;
        cache_->setText(u"Cache d'entrée · "_qs + attente->libelleCacheLong());
        const QString note = attente->cacheNote.value_or(QString());
        noteCache_->setText(note);
        noteCache_->setVisible(!note.isEmpty());
        description_->setText(attente->blurb.value_or(QString()));
    }
}

void FeuilleModele::appliquer() {
    // Write the bindings before emitting applique, so that listeners already read the new values.
    // The level binding stays as it was when the choice carries no level. Closing comes last.
    const ChoixDuModele::Choix c = choix_->appliquer();
    if (modele_)
        modele_->definir(c.modele);
    if (c.niveau && niveau_)
        niveau_->definir(*c.niveau);
    emit applique(c);
    fermer();
}
