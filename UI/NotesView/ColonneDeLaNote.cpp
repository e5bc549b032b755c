/*
 * Keeps a stack of three panels in step with the notes model: explanation, waiting, and a host for
 * the note page. Everything goes through suivre(), run at construction, on each model change and
 * when the page factory changes; it picks the panel and creates, updates or deletes the page. The
 * page receives its data and callbacks from arguments(), and its callbacks lead back to the model.
 * A veil over the host covers the page while the model holds the note as pending, or while there
 * is no page.
 */
#include "UI/NotesView/ColonneDeLaNote.h"

#include "Core/Surveillance/Surveillance.h"

#include "Core/Issue.h"
#include "Core/NotesCollab/Rangement.h"
#include "Core/NotesView/NotesView.h"
#include "UI/Cadres/Chargement.h"
#include "UI/Composants/Etats.h"
#include "UI/Theme.h"

#include <QtWidgets/QStackedLayout>
#include <QtWidgets/QVBoxLayout>

namespace {
// A coroutine copies its parameters into its own frame, so the pointer stays valid across the
// suspension whatever becomes of the caller's closure.
QCoro::Task<> relireDepuisLaPage(QPointer<NotesView> m) {
    if (m)
        co_await m->charger();
}

// Une attente sur la couleur des cartes.
class AttenteSurCarte final : public QWidget {
public:
    explicit AttenteSurCarte(QWidget* parent) : QWidget(parent) {
        setAutoFillBackground(true);
        Theme::suivrePalette(this, [](QPalette& p, const QWidget* v) {
            p.setColor(QPalette::Window, Theme::couleur(&Palette::carte, v));
        });
    }
};
}  // namespace

// The order of the addWidget calls matters: suivre() selects panels by index, 0 for the
// explanation, 1 for waiting and 2 for the host.
ColonneDeLaNote::ColonneDeLaNote(NotesView* modele, QWidget* parent) : QWidget(parent), modele_(modele) {
    setObjectName(QStringLiteral("colonneDeLaNote"));
    pile_ = new QStackedLayout(this);

    vide_ = new QWidget(this);
    auto* lv = new QVBoxLayout(vide_);
    lv->setContentsMargins(0, 0, 0, 0);
    // Toute la largeur de la colonne jusqu'à 512 points, centrée : sans alignement, la
    // pile ne la ramène pas à la largeur idéale du texte (un mot par ligne).
    auto* explication = new EtatVide(texteVide, std::nullopt, vide_);
    explication->setMaximumWidth(512);
    lv->addStretch();
    lv->addWidget(explication);
    lv->addStretch();
    pile_->addWidget(vide_);

    auto* fondAttente = new AttenteSurCarte(this);
    auto* la = new QVBoxLayout(fondAttente);
    la->setContentsMargins(0, 0, 0, 0);
    attente_ = new AttenteCentree(texteAttente, true, fondAttente);
    la->addWidget(attente_);
    pile_->addWidget(fondAttente);

    hote_ = new QWidget(this);
    auto* lh = new QVBoxLayout(hote_);
    lh->setContentsMargins(0, 0, 0, 0);
    pile_->addWidget(hote_);
    // The veil is a child of the host but not in its layout, so that it can lie over the page; its
    // geometry must therefore be set by hand.
    voile_ = new AttenteCentree(texteAttente, true, hote_);
    voile_->hide();

    connect(modele_, &NotesView::change, this, &ColonneDeLaNote::suivre);
    connect(&AnnonceDesPages::partagee(), &AnnonceDesPages::fabriqueChangee, this, [this] {
        // The old page goes first, which also nulls the QPointer. Listeners of pageChangee then
        // see no page, and suivre() builds one with the new factory, if there is one.
        delete page_.data();
        emit pageChangee();
        suivre();
    });
    suivre();
}

bool ColonneDeLaNote::voileVisible() const {
    // isHidden() reads the veil's own flag, so the answer holds even when the column itself is not
    // on screen.
    return montre_ == Montre::note && !voile_->isHidden();
}

ArgumentsDePage ColonneDeLaNote::arguments() const {
    ArgumentsDePage a;
    NotesView* m = modele_;
    if (!m || !m->ouverte())
        return a;
    const NoteDetail& note = *m->ouverte();
    a.note = note;
    if (const VueNotes* vue = m->etat().valeur())
        a.chemins = Rangement::ciblesDeRangement(*vue);
    // The page stores these callbacks, so they hold a guarded pointer and become no-ops once the
    // model is gone.
    QPointer<NotesView> pm(m);
    // Un appel qui rend sa tâche : la coroutine ne garde pas la fermeture, que la colonne remplace.
    a.recharger = [pm] { return relireDepuisLaPage(pm); };
    a.fermer = [pm] {
        if (pm)
            pm->fermerLaNote();
    };
    a.masquee = m->enAttente(note);
    a.focaliserTitre = m->titreAFocaliser() == note.id;
    a.titreFocalise = [pm] {
        if (pm)
            pm->titreFocalise();
    };
    a.blocAOuvrir = m->blocAOuvrir();
    // False only for the note opened from the list: with note "a" open, a list opening of "a"
    // gives false, one of "b" gives true.
    a.curseurALOuverture = m->ouvertureParLaListe() != note.id;
    a.demandeDeCurseur = m->demandeDeCurseur();
    a.curseurDemandeConsommee = [pm](bool servie) {
        if (pm)
            pm->curseurDemandeConsommee(servie);
    };
    a.noteMontree = [pm](const QString& id) {
        if (pm)
            pm->poserNoteAffichee(id);
    };
    return a;
}

void ColonneDeLaNote::suivre() {
    NotesView* m = modele_;
    if (!m)
        return;
    if (!m->ouverte()) {
        // La page part avec la note : son bail est rendu.
        const bool avait = page_;
        // Deleting clears page_, hence the earlier copy in avait; without it the signal could not
        // tell a page that left from one that never existed.
        delete page_.data();
        if (avait)
            emit pageChangee();
        montre_ = m->ouvertureEnCours() ? Montre::attente : Montre::vide;
        pile_->setCurrentIndex(montre_ == Montre::attente ? 1 : 0);
        return;
    }
    const ArgumentsDePage a = arguments();
    if (page_) {
        page_->suivre(a);
    } else if (const auto& fabrique = PagesDeLaColonne::fabrique()) {
        // The factory may return null; page_ then stays empty, the veil stays up and the next
        // change tries again.
        page_ = fabrique(a, hote_);
        if (page_) {
            hote_->layout()->addWidget(page_);
            page_->show();
            emit pageChangee();
        }
    }
    // La page vient à l'écran : la miette « note » des rapports de plantage.
    if (montre_ != Montre::note)
        Surveillance::pisteDEcran(QStringLiteral("note"));
    montre_ = Montre::note;
    pile_->setCurrentIndex(2);
    // Sans page (le module pas encore chargé), la colonne attend aussi.
    voile_->setVisible(a.masquee || !page_);
    voile_->setGeometry(hote_->rect());
    // A page created after the veil is stacked above it, so the veil has to be raised again.
    voile_->raise();
}

void ColonneDeLaNote::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // No layout resizes the veil, so it is fitted to the host again here.
    voile_->setGeometry(hote_->rect());
}
