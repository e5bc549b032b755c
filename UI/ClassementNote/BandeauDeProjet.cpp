/*
 * Shows which project a note belongs to and lets the user remove it from there after confirmation,
 * then offers helpers that present a pending filing confirmation. The banner redraws itself from
 * the note's lease whenever the project or the access changes. Removal goes from the button to a
 * flag, from the flag to a dialog, and from the dialog to a coroutine that shows a spinner until
 * it finishes. The filing helpers keep a binding and the header model in step in both directions.
 */
#include "UI/ClassementNote/BandeauDeProjet.h"

#include "Core/API/API.h"
#include "Core/Issue.h"
#include "Core/NotesCollab/BailNote.h"
#include "Core/PageNote/ClassementNote.h"
#include "Core/PageNote/EnteteNoteModele.h"
#include "Core/Session/Session.h"
#include "UI/Composants/Boutons.h"
#include "UI/Composants/Dialogues.h"
#include "UI/Composants/Rouet.h"
#include "UI/Composants/Texte.h"
#include "UI/Editeur/DialoguesDeNote.h"
#include "UI/Racine/GroupesLateraux.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QHBoxLayout>

namespace {

// Fills only these four fields, enough for the thumbnail; the others keep their defaults, so the
// result should not be used as a complete project.
Projet projetDe(const ProjetDeNote& p) {
    Projet projet;
    projet.id = p.id;
    projet.name = p.nom;
    projet.icon = p.icon;
    projet.color = p.color;
    return projet;
}

}  // namespace

BandeauDeProjet::BandeauDeProjet(BailNote& bail, QString noteId, Apres apres, API* api, QWidget* parent)
    : QWidget(parent), bail_(&bail), noteId_(std::move(noteId)), apres_(std::move(apres)), api_(api) {
    setObjectName(QStringLiteral("bandeauDeProjet"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // La rangée est posée à 12 et 10 du bord, la carte laisse 8 sous elle.
    rangee_ = new QHBoxLayout(this);
    rangee_->setContentsMargins(12, 10, 12, 10 + 8);
    rangee_->setSpacing(10);
    phrase_ = new Texte(QString(), Typographie::texte(12, QFont::Normal), &Palette::encre, this);
    phrase_->setWordWrap(true);
    const QFontMetricsF m(phrase_->font());
    // Caps the wrapped phrase at three lines, rounded up so the last is not clipped: a line
    // spacing of 15.5 gives 46.5, hence 47 pixels.
    phrase_->setMaximumHeight(int(std::ceil(3 * m.lineSpacing())));
    rangee_->addWidget(phrase_, 1);
    bouton_ = new Lien(GestesDeProjet::action, std::nullopt, this);
    bouton_->setFont(Typographie::texte(12, QFont::DemiBold));
    rangee_->addWidget(bouton_, 0, Qt::AlignVCenter);
    rouet_ = new Rouet(14, std::nullopt, this);
    rouet_->hide();
    rangee_->addWidget(rouet_, 0, Qt::AlignVCenter);
    // The click only raises the flag; the dialog is produced by the factory passed to
    // feuilleTantQue() below.
    connect(bouton_, &QAbstractButton::clicked, this, [this] { aConfirmer_.definir(true); });

    feuilleTantQue(this, aConfirmer_, [this]() -> FeuilleDeDialogue* {
        const auto projet = bail_ ? bail_->projet() : std::nullopt;
        // The project may have gone between the click and this call, in which case there is
        // nothing to confirm.
        if (!projet)
            return nullptr;
        const bool maNote = GestesDeProjet::maNote(bail_->acces());
        // La confirmation garde le projet du dessin et relit la propriété au moment d'agir.
        return new ConfirmationQuorel(GestesDeProjet::titreDeConfirmation(projet->nom),
                                      GestesDeProjet::descriptionDeConfirmation(maNote), GestesDeProjet::action, false,
                                      QStringLiteral("Annuler"), std::nullopt,
                                      [moi = QPointer<BandeauDeProjet>(this), p = *projet] {
                                          if (moi)
                                              lancerEnFond(moi->retirer(p));
                                      });
    });

    connect(&bail, &BailNote::projetChange, this, &BandeauDeProjet::suivre);
    connect(&bail, &BailNote::accesChange, this, &BandeauDeProjet::suivre);
    // Sets the initial state, as the two signals only announce later changes.
    suivre();
}

QWidget* BandeauDeProjet::bouton() const {
    return bouton_;
}

void BandeauDeProjet::suivre() {
    const auto projet = bail_ ? bail_->projet() : std::nullopt;
    // A project with an empty phrase hides the banner just as a missing project does.
    const bool montre = projet && !projet->phrase.isEmpty();
    setVisible(montre);
    if (!montre)
        return;
    // The thumbnail is recreated on each pass and put back at index 0, ahead of the phrase. On the
    // first pass the pointer is expected to be null, and deleting null does nothing.
    delete vignette_;
    vignette_ = new VignetteProjet(projetDe(*projet), 22, this);
    rangee_->insertWidget(0, vignette_, 0, Qt::AlignVCenter);
    phrase_->setText(projet->phrase);
    bouton_->setAccessibleName(QStringLiteral("Retirer la note du projet ") + projet->nom);
    // Button and spinner share one place and are never both visible: a removable project shows the
    // button when idle and the spinner while busy, and one that cannot be removed shows neither.
    bouton_->setVisible(projet->peutRetirer && !enCours_);
    rouet_->setVisible(projet->peutRetirer && enCours_);
    setAccessibleName(projet->phrase);
}

void BandeauDeProjet::poserEnCours(bool enCours) {
    enCours_ = enCours;
    suivre();
}

// The project is taken by value because the coroutine is suspended while the request runs, and a
// reference to the caller's copy might not last that long.
QCoro::Task<> BandeauDeProjet::retirer(ProjetDeNote projet) {
    QPointer<BandeauDeProjet> moi(this);
    poserEnCours(true);
    const bool maNote = GestesDeProjet::maNote(bail_ ? bail_->acces() : std::nullopt);
    const bool retire = co_await GestesDeProjet::retirer(noteId_, projet, maNote, api_);
    // The banner can be destroyed during the wait, so the local guard is tested before any member
    // is touched again.
    if (!moi)
        co_return;
    // The follow-up runs only after a successful removal, and the spinner stays on until it is
    // done. A failed removal goes straight to restoring the button.
    if (retire && apres_) {
        co_await apres_();
        if (!moi)
            co_return;
    }
    poserEnCours(false);
}

QSize BandeauDeProjet::sizeHint() const {
    return QWidget::sizeHint();
}

void BandeauDeProjet::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath carte;
    // Leaves the bottom 8 pixels unpainted, matching the extra bottom margin of the row: a widget
    // 60 high gets a card 52 high.
    carte.addRoundedRect(QRectF(rect()).adjusted(0, 0, 0, -8), 13, 13);
    p.fillPath(carte, Theme::couleur(&Palette::champ, this));
}

QObject* confirmationDeRangement(QWidget* vue, Liaison<std::optional<RangementAConfirmer>>& attente) {
    return new PresentantUneValeur<RangementAConfirmer>(
        vue, attente, [](const RangementAConfirmer& r) { return DialoguesDeNote::confirmerRangement(r, nullptr); });
}

QObject* confirmationDeRangement(QWidget* vue, EnteteNoteModele& entete) {
    auto* attente = new Liaison<std::optional<RangementAConfirmer>>(entete.rangementAConfirmer(), vue);
    QPointer<EnteteNoteModele> modele(&entete);
    QObject::connect(&entete, &EnteteNoteModele::rangementChange, attente, [modele, attente] {
        if (!modele)
            return;
        const auto& voulu = modele->rangementAConfirmer();
        // Only presence and id are compared. Going from id 3 to id 3 leaves the open dialog alone,
        // even if other fields differ, while going from 3 to 5, or to nothing, updates the
        // binding.
        const auto& montre = attente->valeur();
        // Un autre rangement (un autre id) remplace celui qui est montré.
        if (voulu.has_value() != montre.has_value() || (voulu && voulu->id != montre->id))
            attente->definir(voulu);
    });
    // The way back: when the binding is emptied by the dialog, the model is told to forget its
    // request. If the model was emptied first, its own value is already absent and the call is
    // skipped, which prevents a loop.
    QObject::connect(attente, &LiaisonBase::change, &entete, [modele, attente] {
        if (modele && !attente->valeur() && modele->rangementAConfirmer())
            modele->oublierLeRangement();
    });
    return confirmationDeRangement(vue, *attente);
}
