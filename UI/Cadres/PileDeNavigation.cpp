#include "PileDeNavigation.h"

#include "EnteteEcran.h"
#include "UI/Composants/Lavis.h"

#include <QtCore/QEvent>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtGui/QKeyEvent>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QStackedLayout>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QVBoxLayout>

#include <utility>

// ---- PileDeNavigation ----

PileDeNavigation::PileDeNavigation(QWidget* racine, bool barre, QWidget* parent) : QWidget(parent) {
    auto* pile = new QVBoxLayout(this);
    pile->setContentsMargins(0, 0, 0, 0);
    pile->setSpacing(0);
    if (barre) {
        barre_ = new BarreDeFenetre(this);
        pile->addWidget(barre_);
        Chrome::poser(this, &Chrome::Poses::barre, QPointer<BarreDeFenetre>(barre_));
    }
    ecrans_ = new QStackedLayout;
    pile->addLayout(ecrans_, 1);
    if (racine)
        ecrans_->addWidget(racine);
}

void PileDeNavigation::pousser(QWidget* ecran) {
    QWidget* focus = QApplication::focusWidget();
    const bool focusDedans = focus && isAncestorOf(focus);
    ecrans_->addWidget(ecran);
    ecrans_->setCurrentWidget(ecran);
    // Le clavier qui était dans l'écran caché entre dans le nouveau : Tab y continue, Échap le fait revenir.
    if (focusDedans)
        ecran->setFocus(Qt::OtherFocusReason);
    emit profondeurChange(profondeur());
}

void PileDeNavigation::retirer(QWidget* ecran) {
    const int i = ecrans_->indexOf(ecran);
    if (i <= 0)
        return;
    // Le précédent se montre d'abord ; les retirés partent au tour suivant.
    ecrans_->setCurrentIndex(i - 1);
    for (int j = ecrans_->count() - 1; j >= i; --j) {
        QWidget* w = ecrans_->widget(j);
        ecrans_->removeWidget(w);
        w->hide();
        w->deleteLater();
    }
    emit profondeurChange(profondeur());
}

void PileDeNavigation::revenir() {
    if (profondeur() > 1)
        retirer(sommet());
}

void PileDeNavigation::revenirALaRacine() {
    if (profondeur() > 1)
        retirer(ecrans_->widget(1));
}

int PileDeNavigation::profondeur() const {
    return ecrans_->count();
}

QWidget* PileDeNavigation::racine() const {
    return ecrans_->count() > 0 ? ecrans_->widget(0) : nullptr;
}

QWidget* PileDeNavigation::prendreLaRacine() {
    QWidget* r = racine();
    if (!r)
        return nullptr;
    ecrans_->removeWidget(r);
    r->hide();
    r->setParent(nullptr);
    return r;
}

QWidget* PileDeNavigation::sommet() const {
    return ecrans_->count() > 0 ? ecrans_->widget(ecrans_->count() - 1) : nullptr;
}

QWidget* PileDeNavigation::ecranDe(const QWidget* vue) const {
    for (const QWidget* w = vue; w && w != this; w = w->parentWidget())
        if (w->parentWidget() == this && ecrans_->indexOf(const_cast<QWidget*>(w)) >= 0)
            return const_cast<QWidget*>(w);
    return nullptr;
}

bool PileDeNavigation::aRetire(const QWidget* vue) const {
    for (const QWidget* w = vue; w && w != this; w = w->parentWidget())
        if (w->parentWidget() == this)
            return w != barre_ && ecrans_->indexOf(const_cast<QWidget*>(w)) < 0;
    return false;
}

PileDeNavigation* PileDeNavigation::de(const QWidget* vue) {
    for (const QWidget* w = vue ? vue->parentWidget() : nullptr; w; w = w->isWindow() ? nullptr : w->parentWidget())
        if (auto* p = qobject_cast<PileDeNavigation*>(const_cast<QWidget*>(w)))
            return p;
    return nullptr;
}

// ---- Navigation ----

void Navigation::fermer(QWidget* vue) {
    for (PileDeNavigation* p = PileDeNavigation::de(vue); p; p = PileDeNavigation::de(p)) {
        // Déjà retiré de sa pile (vidée, ou l'écran d'avant retiré avec lui) : il part
        // au tour suivant, il n'y a plus rien à fermer ; surtout pas sa fenêtre.
        if (p->aRetire(vue))
            return;
        QWidget* ecran = p->ecranDe(vue);
        if (ecran && ecran != p->racine()) {
            p->retirer(ecran);
            return;
        }
        if (ecran)
            break;
    }
    Feuilles::fermer(vue);
}

void Navigation::pousser(QWidget* depuis, QWidget* destination) {
    if (PileDeNavigation* p = PileDeNavigation::de(depuis))
        p->pousser(destinationRepliable(destination));
}

namespace {

// Le clavier est dans une page web (un éditeur, un fil) : Échap n'y fait rien revenir.
bool dansUnePageWeb(const QWidget* focus) {
    for (const QWidget* w = focus; w; w = w->isWindow() ? nullptr : w->parentWidget())
        if (w->inherits("QWebEngineView"))
            return true;
    return false;
}

// Le champ qui a le clavier tient un texte tapé : un retour le perdrait.
bool texteEnCours(const QWidget* focus) {
    if (const auto* ligne = qobject_cast<const QLineEdit*>(focus))
        return !ligne->isReadOnly() && !ligne->text().isEmpty();
    if (const auto* texte = qobject_cast<const QTextEdit*>(focus))
        return !texte->isReadOnly() && !texte->document()->isEmpty();
    if (const auto* texte = qobject_cast<const QPlainTextEdit*>(focus))
        return !texte->isReadOnly() && !texte->document()->isEmpty();
    return false;
}

// Replie la sélection du champ qui a le clavier ; faux sans sélection.
bool replierLaSelection(QWidget* focus) {
    if (auto* ligne = qobject_cast<QLineEdit*>(focus); ligne && ligne->hasSelectedText()) {
        ligne->deselect();
        return true;
    }
    const auto replier = [](auto* texte) {
        QTextCursor c = texte->textCursor();
        if (!c.hasSelection())
            return false;
        c.clearSelection();
        texte->setTextCursor(c);
        return true;
    };
    if (auto* texte = qobject_cast<QTextEdit*>(focus))
        return replier(texte);
    if (auto* texte = qobject_cast<QPlainTextEdit*>(focus))
        return replier(texte);
    return false;
}

bool peutRevenir(const PileDeNavigation* p) {
    return p->profondeur() > 1 && p->isVisible() && p->sommet() && p->sommet()->isVisible();
}

// Ce que fait un retour demandé au clavier : rien à faire revenir, l'écran
// revenu, ou l'écran gardé pour le texte tapé qui partirait avec lui.
enum class IssueDuRetour { aucune, revenu, garde };

IssueDuRetour revenirDans(QWidget* fenetre) {
    if (!fenetre)
        return IssueDuRetour::aucune;
    QWidget* focus = QApplication::focusWidget();
    if (focus && focus->window() != fenetre)
        focus = nullptr;
    if (focus && dansUnePageWeb(focus))
        return IssueDuRetour::aucune;
    PileDeNavigation* pile = nullptr;
    // La pile la plus proche du clavier qui a un écran poussé.
    for (PileDeNavigation* p = focus ? PileDeNavigation::de(focus) : nullptr; p && !pile; p = PileDeNavigation::de(p))
        if (peutRevenir(p))
            pile = p;
    // Sinon la seule pile montrée qui en a un (la plus intérieure, si elles s'emboîtent).
    if (!pile) {
        QList<PileDeNavigation*> montrees;
        for (PileDeNavigation* p : fenetre->findChildren<PileDeNavigation*>())
            if (peutRevenir(p))
                montrees << p;
        QList<PileDeNavigation*> interieures;
        for (PileDeNavigation* p : std::as_const(montrees)) {
            bool englobe = false;
            for (PileDeNavigation* autre : std::as_const(montrees))
                englobe = englobe || (autre != p && p->isAncestorOf(autre));
            if (!englobe)
                interieures << p;
        }
        if (interieures.size() != 1)
            return IssueDuRetour::aucune;
        pile = interieures.first();
    }
    if (focus && pile->isAncestorOf(focus) && texteEnCours(focus))
        return IssueDuRetour::garde;
    pile->revenir();
    return IssueDuRetour::revenu;
}

}  // namespace

bool Navigation::revenirAuClavier(QWidget* fenetre) {
    return revenirDans(fenetre) == IssueDuRetour::revenu;
}

// ---- RetourAuClavier ----

RetourAuClavier::RetourAuClavier(QWidget* fenetre, std::function<void()> echapSinon)
    : QObject(fenetre), fenetre_(fenetre), echapSinon_(std::move(echapSinon)) {
    fenetre->installEventFilter(this);
    // Alt+Gauche par un raccourci de la fenêtre : les zones qui défilent prennent Gauche, avec ou sans Alt.
    auto* retour = new QAction(QStringLiteral("Retour"), this);
    retour->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Left));
    retour->setShortcutContext(Qt::WindowShortcut);
    connect(retour, &QAction::triggered, this, [this] { Navigation::revenirAuClavier(fenetre_); });
    fenetre->addAction(retour);
}

bool RetourAuClavier::eventFilter(QObject* objet, QEvent* e) {
    // La touche arrive à la fenêtre elle-même : rien au-dessous ne l'a prise.
    if (objet != fenetre_ || e->type() != QEvent::KeyPress)
        return false;
    const auto* k = static_cast<QKeyEvent*>(e);
    const auto modificateurs = k->modifiers() & ~Qt::KeypadModifier;
    if (k->key() != Qt::Key_Escape || modificateurs != Qt::NoModifier)
        return false;
    // Un écran gardé pour un texte tapé garde aussi la fenêtre : Échap n'y fait rien.
    if (revenirDans(fenetre_) != IssueDuRetour::aucune)
        return true;
    if (!echapSinon_)
        return false;
    if (QWidget* focus = QApplication::focusWidget(); focus && focus->window() == fenetre_ && replierLaSelection(focus))
        return true;
    // Une copie : l'action peut défaire la fenêtre et ce filtre avec elle.
    const auto faire = echapSinon_;
    faire();
    return true;
}

QWidget* destinationRepliable(QWidget* destination) {
    new FermerQuandLaBarreChange(destination);
    Chrome::poser(destination, &Chrome::Poses::estPousse, true);
    Chrome::poser(destination, &Chrome::Poses::dansUneFeuille, false);
    return destination;
}

// ---- FermerQuandLaBarreChange ----

FermerQuandLaBarreChange::FermerQuandLaBarreChange(QWidget* vue) : QObject(vue), vue_(vue) {
    vue->installEventFilter(this);
    Chrome::suivre(vue, [this](const Chrome::Valeurs& v) {
        // Avant d'être montrée, la vue n'a pas encore de génération à elle.
        if (!vueA_ || fermee_)
            return;
        if (doitFermer(vueA_, v.generationDetail)) {
            fermee_ = true;
            emit ferme();
            Navigation::fermer(vue_);
        }
    });
}

bool FermerQuandLaBarreChange::eventFilter(QObject* o, QEvent* e) {
    if (o == vue_ && e->type() == QEvent::Show && !vueA_)
        vueA_ = Chrome::valeurs(vue_).generationDetail;
    return false;
}

// ---- PileRacine ----

PileRacine::PileRacine(QWidget* contenu, QWidget* parent) : QWidget(parent), contenu_(contenu) {
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    contenu_->setParent(this);
    l->addWidget(contenu_);
    Chrome::suivre(this, [this](const Chrome::Valeurs& v) { disposer(v.colonneDeDetail); });
}

QWidget* PileRacine::prendre() {
    QWidget* c = std::exchange(contenu_, nullptr);
    if (!c)
        return nullptr;
    if (pile_)
        return pile_->prendreLaRacine();
    layout()->removeWidget(c);
    c->hide();
    c->setParent(nullptr);
    return c;
}

void PileRacine::disposer(bool imbriquee) {
    if (!contenu_ || (dispose_ && imbriquee == imbriquee_))
        return;
    dispose_ = true;
    imbriquee_ = imbriquee;
    if (imbriquee) {
        if (pile_) {
            layout()->removeWidget(pile_);
            contenu_->setParent(this);
            layout()->addWidget(contenu_);
            contenu_->show();
            pile_->deleteLater();
            pile_ = nullptr;
        }
        return;
    }
    if (!pile_) {
        layout()->removeWidget(contenu_);
        pile_ = new PileDeNavigation(contenu_, false, this);
        layout()->addWidget(pile_);
        contenu_->show();
    }
}

// ---- FeuilleEnPile ----

FeuilleEnPile::FeuilleEnPile(TailleDeFeuille taille, QWidget* contenu, QWidget* parent)
    : FeuilleDeDialogue(240, parent), taille_(taille) {
    definirPresentation(taille, false, Feuilles::hauteurFixe({Detente::grande()}));
    pile_ = new PileDeNavigation(contenu, true, this);
    Chrome::poser(pile_, &Chrome::Poses::dansUneFeuille, true);
    Chrome::poser(pile_, &Chrome::Poses::fermerLaFeuille, std::function<void()>([this] { fermer(); }));
    ajouterEtire(pile_);
}

FeuilleModale* FeuilleEnPile::presenterSur(QWidget* vue) {
    return presenter(vue);
}
