/*
 * Draws the remembered facts as a column of cards and lets each be forgotten from its menu. The
 * model holds the state: each change is handed to charge_, which calls contenu to build the
 * widgets from the loaded memories. A card knows nothing of the model; it carries a callback, and
 * "Oublier" in its menu runs it, which starts the model's oublier. Loading starts when the program
 * shows the page, and the same reload callback serves both charge_ and the surrounding screen.
 */
#include "UI/MemoireView/MemoireView.h"
#include "UI/ChiffresTabulaires.h"

#include "Core/Apparence/Format.h"
#include "Core/Issue.h"
#include "Plateforme/Horloge.h"
#include "UI/Cadres/Chargement.h"
#include "UI/Cadres/Ecrans.h"
#include "UI/Composants/Cartes.h"
#include "UI/Composants/Etats.h"
#include "UI/Composants/Lignes.h"
#include "UI/Composants/MenuQuorel.h"
#include "UI/Composants/Surgissants.h"
#include "UI/Composants/Texte.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtGui/QContextMenuEvent>
#include <QtGui/QFocusEvent>
#include <QtGui/QPainter>
#include <QtGui/QShowEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

// ---- CarteMemoire ----

CarteMemoire::CarteMemoire(MemoryEntry entree, std::function<void()> oublier, QWidget* parent)
    : QWidget(parent), entree_(std::move(entree)), oublier_(std::move(oublier)) {
    // The id in the object name tells the cards apart, even when two share a title.
    setObjectName(QStringLiteral("memoire:") + entree_.id);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(entree_.title);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    auto* carte = new Carte(14.0, false, this);
    QVBoxLayout* c = carte->contenu();
    c->setSpacing(6);
    const auto texte = [&](const QString& t, QFont::Weight poids, Role role, const char* nom) {
        auto* x = new Texte(t, Typographie::texte(13, poids), role, carte);
        x->setObjectName(QString::fromLatin1(nom));
        // Plain text, so that a memory containing "<b>" shows those characters instead of being
        // read as markup.
        x->setTextFormat(Qt::PlainText);
        x->setWordWrap(true);
        c->addWidget(x);
    };
    texte(entree_.title, QFont::DemiBold, &Palette::encre, "titre");
    if (entree_.summary && !entree_.summary->isEmpty())
        texte(*entree_.summary, QFont::Normal, &Palette::encreAttenuee, "resume");
    if (entree_.content && !entree_.content->isEmpty())
        texte(*entree_.content, QFont::Normal, &Palette::encre, "contenu");
    auto* bas = new QHBoxLayout;
    bas->setSpacing(8);
    if (entree_.projectName)
        bas->addWidget(new PiluleProjet(*entree_.projectName, std::nullopt, carte));
    // Worked out once, against the clock at construction; the label keeps that text until the card
    // is built again.
    auto* date = new Texte(Format::quand(entree_.updatedAt, Plateforme::Horloge::courante().maintenant()),
                           Typographie::chiffresTabulaires(Typographie::texte(12, QFont::Normal)),
                           &Palette::encreTertiaire, carte);
    date->setObjectName(QStringLiteral("date"));
    bas->addWidget(date);
    bas->addStretch(1);
    c->addLayout(bas);
    l->addWidget(carte);
    // La carte entière reçoit le clic droit.
    for (QWidget* w : carte->findChildren<QWidget*>())
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CarteMemoire::ouvrirLeMenu(QPoint global) {
    PanneauDeMenu::Options options;
    options.largeur = 220;
    // The menu holds its own copy of the callback, not a pointer to the card, which may be
    // destroyed by a rebuilt list while the menu is open.
    const auto oublier = oublier_;
    Surgissants::menuAuPoint(this, entree_.title, global, options, [oublier](const auto&) {
        return ElementsMenu{ElementMenu::actionPicto(QStringLiteral("Oublier"), Picto::corbeille, oublier, true)};
    });
}

void CarteMemoire::contextMenuEvent(QContextMenuEvent* e) {
    // Au clavier (touche Menu), le menu part du coin de la carte.
    ouvrirLeMenu(e->reason() == QContextMenuEvent::Mouse ? e->globalPos() : mapToGlobal(QPoint(16, height() / 2)));
    e->accept();
}

void CarteMemoire::keyPressEvent(QKeyEvent* e) {
    // The modifiers must be exactly Shift: Ctrl+Shift+F10 falls through to QWidget like any other
    // key.
    if (e->key() == Qt::Key_F10 && e->modifiers() == Qt::ShiftModifier) {
        ouvrirLeMenu(mapToGlobal(QPoint(16, height() / 2)));
        e->accept();
        return;
    }
    QWidget::keyPressEvent(e);
}

void CarteMemoire::focusInEvent(QFocusEvent* e) {
    // L'anneau de focus pour le clavier seul.
    focusClavier_ = e->reason() == Qt::TabFocusReason || e->reason() == Qt::BacktabFocusReason ||
                    e->reason() == Qt::ShortcutFocusReason;
    update();
    QWidget::focusInEvent(e);
}

// The flag is dropped with the focus, so a later focus by click starts without a ring.
void CarteMemoire::focusOutEvent(QFocusEvent* e) {
    focusClavier_ = false;
    update();
    QWidget::focusOutEvent(e);
}

void CarteMemoire::paintEvent(QPaintEvent*) {
    if (!hasFocus() || !focusClavier_)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPen trait(Theme::couleur(&Palette::action, this), 2);
    p.setPen(trait);
    // The 2-pixel stroke is centred on its path, hence the inset of 1: on a 200 by 80 card the
    // path runs from (1, 1) to (199, 79) and the outer edge of the stroke stops at the card's own
    // edge.
    p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 12, 12);
}

// ---- MemoireView ----

MemoireView::MemoireView(Session& session, QWidget* parent)
    : QWidget(parent), modele_(new MemoireModele(session, this)) {
    setObjectName(QStringLiteral("memoire"));
    setAccessibleName(titre);
    // A guarded pointer, because the callback is handed to other widgets and may be called once
    // the model is gone; it then does nothing.
    QPointer<MemoireModele> modele(modele_);
    auto recharger = [modele]() -> QCoro::Task<> {
        if (modele)
            co_await modele->charger();
    };
    charge_ = new ChargeDe<API::Memories>([] { return new FantomeCartes(3, 3); }, recharger,
                                          [this](const API::Memories& m) { return contenu(m); });
    ecran_ = new EcranPousse(titre, std::nullopt, recharger, charge_, this);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(ecran_);
    connect(modele_, &MemoireModele::etatChange, this, [this] { charge_->definirEtat(modele_->etat()); });
    // The signal reports later changes alone, so the state the model already has is passed on by
    // hand.
    charge_->definirEtat(modele_->etat());
}

void MemoireView::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Spontaneous events come from the window system, for instance when a minimised window is
    // restored; they do not reload the list.
    if (!e->spontaneous())
        lancerEnFond(modele_->charger());
}

// Searches the widget tree, so the result reflects the content built at the time of the call and
// should not be kept across a reload.
QList<CarteMemoire*> MemoireView::cartes() const {
    return charge_->findChildren<CarteMemoire*>();
}

QWidget* MemoireView::contenu(const API::Memories& m) {
    auto* w = new QWidget;
    auto* colonne = new QVBoxLayout(w);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(14);
    // Being switched off does not hide what is stored: with three memories and the feature off,
    // the page shows the notice, then the three cards, without the closing explanation. The empty
    // state needs the feature on and no memories.
    const bool activee = MemoireModele::activee(m);
    const auto note = [&](const QString& t, const char* nom) {
        auto* n = NoteDePied::creer(t, w);
        n->setObjectName(QString::fromLatin1(nom));
        n->setWordWrap(true);
        colonne->addWidget(n);
    };
    if (!activee)
        note(MemoireModele::desactivee, "desactivee");
    else if (m.memories.isEmpty())
        colonne->addWidget(new EtatVide(MemoireModele::rienRetenu, std::nullopt, w));
    // Each card's callback keeps this guarded pointer and its own copy of the entry, since `m` is
    // just a reference for the length of this call.
    QPointer<MemoireModele> modele(modele_);
    for (const MemoryEntry& e : m.memories)
        colonne->addWidget(new CarteMemoire(
            e,
            [modele, e] {
                if (modele)
                    lancerEnFond(modele->oublier(e));
            },
            w));
    if (activee)
        note(MemoireModele::explication, "explication");
    return w;
}
