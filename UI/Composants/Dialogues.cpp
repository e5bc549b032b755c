/*
 * Builds the two small modal dialogues on one common base and ties each open sheet to an
 * observable binding. The base stacks its elements, measures the stack for the sheet's width and
 * emits detenteChange when the height moves; the modal sheet connected to that signal then asks
 * detente() for its height again. FeuilleLiee opens, closes or rebuilds a sheet from the binding,
 * and a closing sheet writes back to that binding, so both directions meet in suivre(). The
 * functions at the end wrap these parts so a view can declare a dialogue once and drive it through
 * a boolean.
 */
#include "Dialogues.h"

#include "BoutonFeuille.h"
#include "ChampFeuille.h"
#include "Lavis.h"
#include "Texte.h"

#include <QtCore/QEvent>
#include <QtCore/QTimer>
#include <QtCore/QVariant>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

// ---- FeuilleDeDialogue ----

FeuilleDeDialogue::FeuilleDeDialogue(double defaut, QWidget* parent) : QWidget(parent), defaut_(defaut) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* cadre = new QVBoxLayout(this);
    cadre->setContentsMargins(0, 0, 0, 0);
    cadre->setSpacing(0);
    // Le fond de page du thème derrière la pile, posée en haut.
    auto* fond = new FondDePage(this);
    cadre->addWidget(fond);
    auto* dansFond = new QVBoxLayout(fond);
    dansFond->setContentsMargins(0, 0, 0, 0);
    dansFond->setSpacing(0);
    pile_ = new QWidget(fond);
    auto* l = new QVBoxLayout(pile_);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    dansFond->addWidget(pile_);
    dansFond->addStretch(1);
}

void FeuilleDeDialogue::ajouter(QWidget* w) {
    pile_->layout()->addWidget(w);
}

// Relies on the constructor's order in the background layout: index 0 is the stack, index 1 the
// trailing stretch. Moving the factor from 1 to 0 gives the free height to the stack, and within
// it the factor 1 hands it to w.
void FeuilleDeDialogue::ajouterEtire(QWidget* w) {
    static_cast<QVBoxLayout*>(pile_->layout())->addWidget(w, 1);
    auto* dansFond = static_cast<QVBoxLayout*>(pile_->parentWidget()->layout());
    dansFond->setStretch(0, 1);
    dansFond->setStretch(1, 0);
}

void FeuilleDeDialogue::definirPresentation(TailleDeFeuille taille, bool compacte, std::optional<double> hauteurFixe) {
    taille_ = taille;
    compacte_ = compacte;
    hauteurFixe_ = hauteurFixe;
    moyenne_ = false;
    grande_ = true;
}

// The other overload must run first: it resets moyenne_ to false and grande_ to true, and would
// wipe the values set here.
void FeuilleDeDialogue::definirPresentation(TailleDeFeuille taille, bool compacte, const Detentes& detentes) {
    definirPresentation(taille, compacte, Feuilles::hauteurFixe(detentes));
    moyenne_ = Feuilles::offreLaMoyenne(detentes);
    grande_ = Feuilles::offreLaGrande(detentes);
    if (moyenne_)
        suivreLesDefilements();
}

// The first rule that applies wins: fixed height, medium, measured, default. A ConfirmationQuorel
// without a fixed or medium height answers 220 until measured, then 187 if its stack needs 187.
double FeuilleDeDialogue::detente() const {
    if (hauteurFixe_)
        return *hauteurFixe_;
    if (aLaMoyenne())
        return Feuilles::hauteurMoyenne(this);
    return hauteur_ > 0 ? hauteur_ : defaut_;
}

// Works once: with agrandie_ set, aLaMoyenne() turns false, so further calls return early and emit
// nothing.
void FeuilleDeDialogue::agrandir() {
    if (!aLaMoyenne() || !grande_)
        return;
    agrandie_ = true;
    emit detenteChange();
}

// Can run again at each show to pick up scroll areas added since. UniqueConnection stops the
// doubles, and it works only with a member function as the slot, not with a lambda.
void FeuilleDeDialogue::suivreLesDefilements() {
    for (QAbstractScrollArea* zone : findChildren<QAbstractScrollArea*>())
        connect(zone->verticalScrollBar(), &QScrollBar::valueChanged, this, &FeuilleDeDialogue::defilementChange,
                Qt::UniqueConnection);
}

void FeuilleDeDialogue::defilementChange(int valeur) {
    if (valeur > 0)
        agrandir();
}

void FeuilleDeDialogue::fermer() {
    Feuilles::fermer(this);
}

// A LayoutRequest arrives when a child's size hint changes, so content that grows is measured
// again even if the sheet's width stays the same.
bool FeuilleDeDialogue::event(QEvent* e) {
    const bool r = QWidget::event(e);
    if (e->type() == QEvent::Show && moyenne_)
        suivreLesDefilements();
    if (e->type() == QEvent::LayoutRequest || e->type() == QEvent::Show)
        mesurer();
    return r;
}

void FeuilleDeDialogue::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    mesurer();
}

void FeuilleDeDialogue::mesurer() {
    // La pile prend sa hauteur idéale pour la largeur de la feuille.
    if (width() <= 0 || !isVisible())
        return;
    mesurerA(width());
}

// A layout whose height depends on its width, such as wrapped text, is asked for that width;
// otherwise the size hint is enough. The half-point threshold ends the loop in which the signal
// resizes the sheet and resizeEvent() measures again: 220 after 220 is silent, 221 emits.
void FeuilleDeDialogue::mesurerA(int largeur) {
    const QLayout* l = pile_->layout();
    const double h = l->hasHeightForWidth() ? l->totalHeightForWidth(largeur) : l->totalSizeHint().height();
    if (std::abs(h - hauteur_) > 0.5) {
        hauteur_ = h;
        emit detenteChange();
    }
}

FeuilleModale* FeuilleDeDialogue::presenter(QWidget* vue) {
    auto* f = new FeuilleModale(vue, taille_, compacte_);
    if (largeur_)
        f->definirLargeur(largeur_, horsDeLaFenetre_);
    Feuilles::retenirPresentateur(f, vue);
    f->definirContenu(this);
    // The sheet receives a function rather than a number, so each call sees the current fixed,
    // medium or measured height.
    f->definirDetente([this] { return detente(); });
    f->definirOrdreDuClavier(ordre_);
    connect(this, &FeuilleDeDialogue::detenteChange, f, &FeuilleModale::ajuster);
    f->setAccessibleName(entete_ ? entete_->titre()->text() : QString());
    // Mesurée à sa largeur avant de paraître, la feuille se montre à sa taille et à sa place.
    ensurePolished();
    // Called directly because mesurer() gives up while the widget is hidden. The connection to
    // ajuster is already made, so this first measurement reaches the sheet.
    mesurerA(f->surface().width());
    f->show();
    return f;
}

// ---- ConfirmationQuorel ----

ConfirmationQuorel::ConfirmationQuorel(QString titre, QString description, std::optional<QString> action,
                                       bool destructif, QString annuler, std::optional<ActionFeuille> autre,
                                       std::function<void()> confirmer, QWidget* parent)
    : FeuilleDeDialogue(hauteurParDefaut, parent) {
    ajouter(new PoigneeDeFeuille(this));
    entete_ = new EnteteDeFeuille(titre, description, nullptr, nullptr, std::nullopt, !action, nullptr, this);
    entete_->setContentsMargins(0, 0, 0, 18);
    ajouter(entete_);
    // Without an action, pied_ stays null and the keyboard order holds only the close button.
    if (action) {
        ConfirmationDeFeuille c;
        c.titre = *action;
        c.annulerTitre = annuler;
        if (destructif)
            c.indication = QStringLiteral("Action irréversible.");
        c.destructif = destructif;
        if (autre) {
            // Le geste de l'appelant, puis la fermeture.
            c.autre = ActionFeuille{autre->libelle, autre->picto, autre->destructif, [this, faire = autre->faire] {
                                        if (faire)
                                            faire();
                                        fermer();
                                    }};
        }
        // The caller's function runs before the closing, because closing clears the binding that
        // presented the dialogue. An empty std::function would throw if called, hence the test.
        c.action = [this, confirmer = std::move(confirmer)] {
            if (confirmer)
                confirmer();
            fermer();
        };
        pied_ = new PiedDeFeuille(
            std::move(c), [this] { fermer(); }, this);
        ajouter(pied_);
        ordre_ = {pied_->boutonAutre(), pied_->boutonAnnuler(), pied_->boutonConfirmer()};
    }
    ordre_ << entete_->boutonFermer();
    setAccessibleName(titre);
}

// ---- SaisieQuorel ----

bool SaisieQuorel::valide(const QString& texte) {
    // Trimming serves only the test: " \n" is refused, while " a " is accepted and keeps its
    // spaces.
    return !texte.trimmed().isEmpty();
}

SaisieQuorel::SaisieQuorel(QString titre, std::optional<QString> description, QString libelle, QString invite,
                           Liaison<QString>& texte, QString action, std::function<void()> valider, QWidget* parent)
    : FeuilleDeDialogue(hauteurParDefaut, parent), texte_(&texte), valider_(std::move(valider)) {
    ajouter(new PoigneeDeFeuille(this));
    entete_ = new EnteteDeFeuille(titre, description, nullptr, nullptr, std::nullopt, false, nullptr, this);
    ajouter(entete_);
    saisie_ = new SaisieDeFeuille(invite, texte.valeur(), std::nullopt, std::nullopt, true, TypeDeClavier::defaut,
                                  Capitalisation::sentences, false, [this] { soumettre(); });
    champ_ = new ChampFeuille(libelle, false, std::nullopt, std::nullopt, std::nullopt, std::nullopt, saisie_, this);
    auto* enveloppe = new QWidget(this);
    auto* l = new QVBoxLayout(enveloppe);
    // 18, 24 et 22 points jusqu'aux bords visibles du champ, dont l'anneau prend 4 points.
    l->setContentsMargins(24 - 4, 18, 24 - 4, 22 - 4);
    l->addWidget(champ_);
    ajouter(enveloppe);
    ConfirmationDeFeuille c;
    c.titre = action;
    // Reads saisie_, so the field must already exist; a prefilled text makes the button active
    // from the start.
    c.active = valide();
    c.annulerTitre = QStringLiteral("Annuler");
    c.action = [this] { soumettre(); };
    pied_ = new PiedDeFeuille(
        std::move(c), [this] { fermer(); }, this);
    ajouter(pied_);
    // Le champ écrit la liaison ; une écriture de l'appelant revient au champ.
    connect(saisie_, &SaisieDeFeuille::texteChange, this, [this](const QString& t) {
        if (texte_)
            texte_->definir(t);
        pied_->definirActive(valide());
    });
    // The comparison stops the echo: typing writes the binding, whose change signal comes back
    // here with the text the field already holds.
    connect(&texte, &LiaisonBase::change, this, [this] {
        if (texte_ && texte_->valeur() != saisie_->texte())
            saisie_->definirTexte(texte_->valeur());
        pied_->definirActive(valide());
    });
    ordre_ = {saisie_->editeur(), pied_->boutonAnnuler(), pied_->boutonConfirmer(), entete_->boutonFermer()};
    setAccessibleName(titre);
}

bool SaisieQuorel::valide() const {
    return valide(saisie_->texte());
}

// Reached from both the field and the confirm button, so the text is checked here whatever state
// the button is in.
void SaisieQuorel::soumettre() {
    // Un texte vide une fois rogné n'est jamais validé.
    if (!valide())
        return;
    if (valider_)
        valider_();
    fermer();
}

// ---- FeuilleLiee ----

FeuilleLiee::FeuilleLiee(QWidget* vue, LiaisonBase* liaison, std::function<bool()> presentee,
                         std::function<void()> effacer, std::function<FeuilleDeDialogue*()> construire)
    : QObject(vue),
      vue_(vue),
      liaison_(liaison),
      presentee_(std::move(presentee)),
      effacer_(std::move(effacer)),
      construire_(std::move(construire)) {
    connect(liaison, &LiaisonBase::change, this, &FeuilleLiee::suivre);
    // Deferred to the event loop so that whoever is constructing this object can finish first;
    // PresentantUneValeur, for one, sets liee_ only after this constructor returns. suivre() tests
    // the state again, so a binding cleared meanwhile opens nothing.
    if (presentee_())
        QTimer::singleShot(0, this, &FeuilleLiee::suivre);
}

// Disconnecting before reject() keeps the finished handler from calling effacer_. Under
// PresentantUneValeur this object is deleted as a child, after the owner's own members are gone,
// and effacer_ would read them.
FeuilleLiee::~FeuilleLiee() {
    if (feuille_) {
        disconnect(feuille_, nullptr, this, nullptr);
        feuille_->reject();
    }
}

FeuilleDeDialogue* FeuilleLiee::dialogue() const {
    return feuille_ ? qobject_cast<FeuilleDeDialogue*>(feuille_->contenu()) : nullptr;
}

// Compares the wanted state with the actual one, so a repeated change does no harm: an open sheet
// that is still wanted is left alone. If construire_ returns null, nothing opens, suivie is not
// emitted and the next change tries again.
void FeuilleLiee::suivre() {
    const bool voulue = liaison_ && presentee_();
    if (voulue && !feuille_) {
        FeuilleDeDialogue* d = construire_();
        if (!d)
            return;
        feuille_ = d->presenter(vue_);
        // Toute fermeture, même par le bureau, remet la liaison à l'état fermé.
        connect(feuille_, &QDialog::finished, this, [this] {
            // When the closing came from the binding, presentee_() is already false and nothing is
            // written back, which ends the round trip.
            if (liaison_ && presentee_())
                effacer_();
        });
    } else if (!voulue && feuille_) {
        QPointer<FeuilleModale> f = feuille_;
        // Cleared before reject(), which emits finished at once: a handler that changes the
        // binding and re-enters suivre() then finds no open sheet to reject a second time.
        feuille_ = nullptr;
        f->reject();
    }
    emit suivie();
}

// Keeps the open sheet and swaps its dialogue. The height function and keyboard order refer to the
// old dialogue, so they are replaced along with the content. A null result leaves the current
// dialogue in place.
void FeuilleLiee::reconstruire() {
    if (!feuille_)
        return;
    if (FeuilleDeDialogue* d = construire_()) {
        feuille_->definirContenu(d);
        feuille_->definirDetente([d] { return d->detente(); });
        feuille_->definirOrdreDuClavier(d->ordreDuClavier());
        connect(d, &FeuilleDeDialogue::detenteChange, feuille_, &FeuilleModale::ajuster);
    }
}

// ---- Présentations ----

FeuilleLiee* feuilleTantQue(QWidget* vue, Liaison<bool>& presentee, std::function<FeuilleDeDialogue*()> construire) {
    // The functions may outlive the binding; once it is destroyed, it reads as not presented and
    // clearing does nothing.
    QPointer<Liaison<bool>> p(&presentee);
    return new FeuilleLiee(
        vue, &presentee, [p] { return p && p->valeur(); },
        [p] {
            if (p)
                p->definir(false);
        },
        std::move(construire));
}

FeuilleLiee* confirmationQuorel(QWidget* vue, QString titre, Liaison<bool>& presentee, QString description,
                                std::optional<QString> action, bool destructif, QString annuler,
                                std::optional<ActionFeuille> autre, std::function<void()> onConfirm) {
    // Captures copies, since the function runs again at each opening, long after these parameters
    // are gone.
    return feuilleTantQue(vue, presentee, [=] {
        return new ConfirmationQuorel(titre, description, action, destructif, annuler, autre, onConfirm);
    });
}

FeuilleLiee* saisieQuorel(QWidget* vue, QString titre, Liaison<bool>& presentee, std::optional<QString> description,
                          QString libelle, QString invite, Liaison<QString>& texte, QString action,
                          std::function<void()> onValider) {
    // The binding is a QObject and cannot be copied into the lambda, so a guarded pointer is
    // captured. If the text is gone by the time of opening, the null result means no sheet is
    // shown.
    QPointer<Liaison<QString>> t(&texte);
    return feuilleTantQue(vue, presentee, [=]() -> FeuilleDeDialogue* {
        if (!t)
            return nullptr;
        return new SaisieQuorel(titre, description, libelle, invite, *t, action, onValider);
    });
}
