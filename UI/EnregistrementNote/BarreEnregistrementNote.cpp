/*
 * Builds and animates the bar at the bottom of a note: a column holding the state lines, the
 * transcription panel, the assistant, the row of pills and the mention. A change in the model, the
 * dock or the recipes leads to construire, which rereads everything; text signatures let it keep
 * widgets whose content has not moved. A panel change sets targets for three openings, values from
 * 0 to 1, which timed steps then advance; heights and fades are derived from them. While pas_
 * holds a step, a deployment is under way, and several methods decide by it whether something
 * glides or appears at once.
 */
#include "UI/EnregistrementNote/BarreEnregistrementNote.h"

#include "Core/API/Familles/RecettesDeNote.h"
#include "Core/Issue.h"
#include "Plateforme/Horloge.h"
#include "UI/BarreBasseNote/LignesDuDock.h"
#include "UI/BarreBasseNote/MenusDuDock.h"
#include "UI/BarreBasseNote/ModeleEnregistreur.h"
#include "UI/BarreBasseNote/Pastilles.h"
#include "UI/BarreBasseNote/Recettes.h"
#include "UI/BarreBasseNote/StylesDuDock.h"
#include "UI/BarreBasseNote/TranscriptionDeBarre.h"
#include "UI/Composants/Animateur.h"
#include "UI/Composants/Dialogues.h"
#include "UI/FenetreNote/MarquesDuMicro.h"
#include "UI/Synthese/BoutonFlottantSynthese.h"
#include "UI/Theme.h"

#include <QtCore/QTimer>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

using namespace BarreBasseNote;
using NoteBarre::FormeDuDock;

namespace {

// Key of the left pill for the row's signature. Absent waves give -1, so they can't be mistaken
// for the enum value 0. The recorded time isn't in it: construireRangee adds it separately.
QString cle(const NoteBarre::EtatDuDock::Gauche& g) {
    return QStringLiteral("%1/%2/%3").arg(int(g.forme)).arg(g.chevron).arg(g.ondes ? int(*g.ondes) : -1);
}

// L'image de la rangée du dock qui part : elle s'efface à sa place, sans prendre de clic ni de focus.
class ImageDeLaRangeeQuiPart final : public QWidget {
public:
    ImageDeLaRangeeQuiPart(QPixmap image, QWidget* parent) : QWidget(parent), image_(std::move(image)) {
        setObjectName(QStringLiteral("rangeeQuiPart"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }
    double opacite() const { return opacite_; }
    // An unchanged opacity asks for no repaint, so this can be called at each step of a fade.
    void poser(double opacite) {
        if (opacite == opacite_)
            return;
        opacite_ = opacite;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setOpacity(opacite_);
        p.drawPixmap(0, 0, image_);
    }

private:
    QPixmap image_;
    double opacite_ = 1;
};

// Pose le fondu sur une vue, ou l'ôte quand elle est pleinement montrée.
void fondreLaVue(QWidget* vue, double opacite, double decalage) {
    // A null view is accepted, so callers needn't test for an optional widget.
    if (!vue)
        return;
    auto* fondu = qobject_cast<FonduDeVue*>(vue->graphicsEffect());
    // From 1 upwards the offset is ignored as well: the effect is removed, and Qt deletes it when
    // it is replaced by null.
    if (opacite >= 1) {
        // Pleine, la vue se peint sans effet.
        if (fondu)
            vue->setGraphicsEffect(nullptr);
        return;
    }
    if (!fondu) {
        // A widget carries a single graphics effect, and setting another deletes the first. A view
        // that already has an effect of another kind is therefore left as it is, without a fade.
        if (vue->graphicsEffect())
            return;
        fondu = new FonduDeVue(vue);
        vue->setGraphicsEffect(fondu);
    }
    fondu->poser(opacite, decalage);
}

// Une vue qui part avec le focus le rend au premier de ses parents qui le prend au clic (la page).
void rendreLeFocus(QWidget* vue) {
    // The window's focusWidget is the one that holds or would regain the focus, so this also works
    // while the window is inactive.
    QWidget* focus = vue->window()->focusWidget();
    // Nothing to hand back when the focus is neither on the view nor inside it: someone typing
    // elsewhere in the page isn't disturbed.
    if (!focus || (focus != vue && !vue->isAncestorOf(focus)))
        return;
    // Climbs from the nearest parent. Testing the ClickFocus bit also accepts StrongFocus and
    // WheelFocus, which contain it.
    for (QWidget* w = vue->parentWidget(); w; w = w->parentWidget())
        if (w->isEnabled() && (w->focusPolicy() & Qt::ClickFocus)) {
            w->setFocus(Qt::OtherFocusReason);
            return;
        }
    // With no parent able to take it, the focus is dropped rather than left on a view about to be
    // hidden.
    focus->clearFocus();
}

// Mirror of fondreLaVue: since a fully shown view has no fade, the absence of a fade reads as 1. A
// missing view reads as 0.
double opaciteDe(const QWidget* vue) {
    if (!vue)
        return 0;
    const auto* fondu = qobject_cast<FonduDeVue*>(vue->graphicsEffect());
    return fondu ? fondu->opacite() : 1;
}

}  // namespace

// The model and the dock are used by reference and belong to the caller. The state column is
// created without a parent and gets one when it is added to pile_.
BarreEnregistrementNote::BarreEnregistrementNote(EnregistrementNote& modele, ModeleEnregistreur& dock, Entrees entrees,
                                                 QWidget* parent)
    : QWidget(parent),
      modele_(modele),
      dock_(dock),
      entrees_(std::move(entrees)),
      recettes_(std::make_unique<RecettesDeNote>()),
      pile_(nullptr),
      etats_(new QWidget),
      pileEtats_(new QVBoxLayout(etats_)) {
    setObjectName(QStringLiteral("barreEnregistrementNote"));
    // La colonne, au plus 832 points, centrée dans toute la largeur.
    auto* centre = new QHBoxLayout(this);
    centre->setContentsMargins(0, 0, 0, 0);
    auto* colonne = new QWidget(this);
    colonne->setMaximumWidth(int(largeurMax));
    // The column has the only stretch factor, so it takes the width first; what exceeds its
    // maximum goes to the two outer stretches. With a maximum of 832, a bar 1000 points wide
    // leaves 84 on each side.
    centre->addStretch(0);
    centre->addWidget(colonne, 1);
    centre->addStretch(0);
    pile_ = new QVBoxLayout(colonne);
    pile_->setContentsMargins(0, 0, 0, 0);
    pile_->setSpacing(0);
    pileEtats_->setSpacing(8);
    pile_->addWidget(etats_);
    // L'ombre entière des cartes des panneaux, sous eux, sans prendre de clic ni agrandir la barre.
    ombres_ = new OmbresDesCartes(this);
    // Le volet du micro que demande l'enregistreur s'ancre sur la colonne des états.
    new AncreDuChoixDuMicro(etats_, dock_);

    connect(&modele_, &EnregistrementNote::change, this, &BarreEnregistrementNote::construire);
    connect(&dock_, &ModeleEnregistreur::change, this, &BarreEnregistrementNote::construire);
    connect(recettes_.get(), &RecettesDeNote::vueChangee, this, [this] {
        // The signature knows the recipe only by its id, while the assistant pill receives the
        // whole view. Clearing it forces a new row; a computed signature is never empty, since it
        // contains separators.
        signatureRangee_.clear();
        construire();
    });
    // Guarded pointer for the callbacks, which may be called after the model has gone.
    QPointer<EnregistrementNote> m(&modele_);
    confirmationQuorel(this, QStringLiteral("Arrêter l'enregistrement ?"), confirmerArret_,
                       QStringLiteral("Il dure moins de cinq secondes : il n'y aura presque rien à transcrire."),
                       QStringLiteral("Arrêter"), false, QStringLiteral("Continuer"), std::nullopt, [m] {
                           if (m)
                               m->repondreALArret(true);
                       });
    // Toute autre fermeture continue l'enregistrement.
    connect(&confirmerArret_, &LiaisonBase::change, this, [this] {
        // The link also turns false when construire copies a model that no longer asks the
        // question. Testing the model first avoids sending it an answer in that case.
        if (!confirmerArret_.valeur() && modele_.confirmerArret())
            modele_.repondreALArret(false);
    });
    // Une barre neuve montre l'état présent tel quel.
    revelationsVues_ = modele_.revelations();
    // Comes last because construire uses the layouts, ombres_ and revelationsVues_ prepared above.
    construire();
}

BarreEnregistrementNote::~BarreEnregistrementNote() = default;

// Fingerprint of the state lines, compared by construireEtats to decide whether to rebuild them. A
// value newly shown by a line has to be added here too, otherwise its change would leave the old
// line in place.
QString BarreEnregistrementNote::signatureDesEtats() const {
    QStringList s;
    if (const auto a = modele_.alerte())
        s << QString::number(int(a->genre)) << a->titre << a->texte;
    if (const auto l = modele_.ligneDEtat())
        s << l->texte << QString::number(l->travaille) << QString::number(l->probleme) << l->action.value_or(QString());
    if (modele_.enregistreIci() && entrees_.ligneQuiParle)
        if (const auto q = entrees_.ligneQuiParle())
            s << QStringLiteral("qui") << QString::number(int(q->cas)) << q->application.value_or(QString());
    // The separator keeps neighbouring fields apart: without it, "ab" then "c" would give the same
    // text as "a" then "bc".
    return s.join(u'\x1f');
}

// An alert counts as one entry, its title and text joined by a line break, or its text alone when
// the title is empty. The line about who is speaking isn't included.
QStringList BarreEnregistrementNote::textesDesEtats() const {
    QStringList t;
    if (const auto a = modele_.alerte())
        t << (a->titre.isEmpty() ? a->texte : a->titre + u'\n' + a->texte);
    if (const auto l = modele_.ligneDEtat())
        t << l->texte;
    return t;
}

void BarreEnregistrementNote::construireEtats() {
    const QString signature = signatureDesEtats();
    // Same content: the existing lines stay, with their state. An empty column doesn't stop here,
    // so that its visibility is set again at the end even when the signature is empty both times.
    if (signature == signatureEtats_ && etats_->layout()->count() > 0)
        return;
    signatureEtats_ = signature;
    // takeAt only detaches the item from the layout; the widget and the item are two objects, each
    // to be deleted.
    while (QLayoutItem* i = pileEtats_->takeAt(0)) {
        delete i->widget();
        delete i;
    }
    QPointer<EnregistrementNote> modele(&modele_);
    if (const auto a = modele_.alerte()) {
        QWidget* ligne = nullptr;
        switch (a->genre) {
            case EnregistrementNote::Alerte::Genre::captation:
                // This kind relies on a->captation being filled in, which the other kinds don't
                // need.
                ligne = new LigneEtatCaptation(*a->captation, [modele](Captation::ActionAlerte action) {
                    if (modele)
                        modele->agir(action);
                });
                break;
            case EnregistrementNote::Alerte::Genre::probleme:
                // Le micro barré, le titre et l'explication, sur le fond teinté des lignes d'état.
                ligne = new AlerteMicro(a->titre, a->texte);
                break;
            case EnregistrementNote::Alerte::Genre::modele:
                // Shown as work in progress, not as a problem, and with no action button.
                ligne = new LigneEtatDock(a->texte, true, false, std::nullopt, {});
                break;
            case EnregistrementNote::Alerte::Genre::interruption:
                // L'octogone du problème et « Masquer », qui l'écarte de toutes les pages de la note.
                ligne = new LigneEtatDock(a->texte, false, true, EnregistrementNote::masquer, [modele] {
                    if (modele)
                        modele->oublierLInterruption();
                });
                ligne->setObjectName(QStringLiteral("interruption"));
                break;
        }
        pileEtats_->addWidget(ligne);
    }
    // Order on screen: the alert, then who is speaking, then the state line. That second line
    // needs both a recording in this note and a supplied source, which may itself return nothing.
    if (modele_.enregistreIci() && entrees_.ligneQuiParle)
        if (const auto q = entrees_.ligneQuiParle())
            pileEtats_->addWidget(new LigneEtatQuiParle(*q, entrees_.autoriserQuiParle));
    if (const auto l = modele_.ligneDEtat())
        pileEtats_->addWidget(new LigneEtatDock(l->texte, l->travaille, l->probleme, l->action, [modele] {
            if (modele)
                lancerEnFond(modele->relancerTranscription());
        }));
    // During a reveal the column stays visible even when empty, otherwise the closing slide would
    // be cut short; the end of the animation hides it.
    etats_->setVisible(pileEtats_->count() > 0 || revelation_);
}

// Turns a panel change into targets for the three openings, then starts the steps. It acts on a
// change of panel alone: a row that appears or leaves for another reason is handled by
// construireRangee.
void BarreEnregistrementNote::suivreLePanneau() {
    using P = EnregistrementNote::Panneau;
    const std::optional<P> panneau = modele_.panneau();
    // panneauxSuivis_ tells a first call from an unchanged panel, as "no panel" is itself a valid
    // value of panneauVu_.
    if (panneauxSuivis_ && panneau == panneauVu_)
        return;
    const bool premier = !panneauxSuivis_;
    panneauxSuivis_ = true;
    panneauVu_ = panneau;
    ouvertureTranscription_.cible = panneau == P::transcription ? 1 : 0;
    ouvertureAssistant_.cible = panneau == P::assistant ? 1 : 0;
    ouvertureRangee_.cible = modele_.rangeeVisible() ? 1 : 0;
    // Le panneau retrouvé à l'ouverture de la page est posé d'un coup.
    const int duree =
        premier ? 0 : EnregistrementNote::dureeDuPanneau(panneau, entrees_.sansAnimation || Theme::mouvementReduit());
    for (Ouverture* o : {&ouvertureTranscription_, &ouvertureAssistant_, &ouvertureRangee_}) {
        // Starts from the present value and not from 0 or 1, so a reversal doesn't jump: a
        // transcription closed when 0.4 open goes from 0.4 to 0.
        o->depart = o->valeur;
        if (duree == 0)
            o->valeur = o->cible;
    }
    // Any earlier step is dropped before a new one is set. With a zero duration pas_ stays empty,
    // which tells the other methods that nothing is moving.
    pas_.reset();
    dureeDuDeploiement_ = duree;
    if (duree > 0) {
        debutDuDeploiement_ = Plateforme::Horloge::courante().monotoneMs();
        // The first step is at most 16 ms away, sooner if the whole duration is shorter.
        pas_ = Plateforme::Horloge::courante().programmer(std::min(16, duree), this, [this] { avancerLesPanneaux(); });
    }
}

void BarreEnregistrementNote::avancerLesPanneaux() {
    // Released on entry: the last step programs no other, and construire must then find no
    // deployment under way.
    Echeances::liberer(pas_);
    const qint64 ecoule = Plateforme::Horloge::courante().monotoneMs() - debutDuDeploiement_;
    // The duration is above zero here, since suivreLePanneau programs a step in that case alone.
    // Time comes from the clock and not from a count of steps, so a late step catches up: 50 ms
    // out of 200 gives t = 0.25.
    const double t = std::clamp(double(ecoule) / dureeDuDeploiement_, 0.0, 1.0);
    const double e = EnregistrementNote::courbeDesPanneaux(t);
    // At the end the target is copied exactly, without relying on the curve or on rounding,
    // because other methods compare these values with 0. Before that, going from 1 to 0 with e =
    // 0.25 gives 0.75.
    for (Ouverture* o : {&ouvertureTranscription_, &ouvertureAssistant_, &ouvertureRangee_})
        o->valeur = t >= 1 ? o->cible : o->depart + (o->cible - o->depart) * e;
    if (t < 1) {
        // Le dernier pas tombe sur la fin exacte.
        const qint64 reste = dureeDuDeploiement_ - ecoule;
        // Since t is below 1, at least 1 ms remains. With 190 ms elapsed out of 200, the next step
        // is set 10 ms later instead of 16.
        pas_ = Plateforme::Horloge::courante().programmer(std::min<qint64>(16, reste), this,
                                                          [this] { avancerLesPanneaux(); });
        // Between the two ends, only geometry and opacity move; rereading the whole model at each
        // step isn't needed.
        poserLesHauteurs();
        poserLesFondus();
    } else {
        // Au bout : l'assistant replié part, la hauteur de la barre est relue.
        construire();
    }
}

int BarreEnregistrementNote::hauteurDesEtats() const {
    // isHidden rather than isVisible: a column that isn't itself hidden keeps its height even
    // while the bar has not yet been shown.
    if (etats_->isHidden())
        return 0;
    // During a reveal, the animated cap is the height on screen, whereas sizeHint would give that
    // of the full content. A new reveal can thus start from where the previous one had got to.
    if (revelation_)
        return etats_->maximumHeight();
    return etats_->sizeHint().height();
}

// Slides the state column from the given height to that of its new content. The caller measures
// the start before rebuilding the lines, and calls this after, since the arrival is read from
// them.
void BarreEnregistrementNote::revelerLesEtats(int depart) {
    // Replaces a reveal still running; its cap is then overwritten below, in both branches.
    delete revelation_.data();
    const bool vide = pileEtats_->count() == 0;
    const int arrivee = vide ? 0 : etats_->sizeHint().height();
    if (entrees_.sansAnimation || Theme::mouvementReduit() || depart == arrivee) {
        // Lifts the cap that an interrupted reveal may have left, otherwise the column would stay
        // cut off.
        etats_->setMaximumHeight(QWIDGETSIZE_MAX);
        etats_->setVisible(!vide);
        return;
    }
    // Repliée, la colonne garde sa place le temps de glisser à zéro.
    etats_->setVisible(true);
    etats_->setMaximumHeight(depart);
    auto* a = new Animateur(depart, this);
    revelation_ = a;
    connect(a, &Animateur::change, this, [this, a](double h) {
        if (a->enMouvement()) {
            etats_->setMaximumHeight(int(std::lround(h)));
        } else {
            // On arrival the cap goes, so that the column follows its content again, and an
            // emptied column is hidden at last.
            etats_->setMaximumHeight(QWIDGETSIZE_MAX);
            etats_->setVisible(pileEtats_->count() > 0);
            // Deferred deletion, because this code runs inside a signal of the animator itself.
            a->deleteLater();
            revelation_ = nullptr;
        }
        // The height is announced only while no panel is open, as in construire.
        if (!modele_.panneau())
            emit hauteurChange(sizeHint().height());
    });
    a->viser(arrivee, EnregistrementNote::dureeDeLaRevelation, Animateur::Courbe::sortie);
}

void BarreEnregistrementNote::poserLesHauteurs() {
    // Without a function giving the page height, 700 is used.
    const double hauteur = EnregistrementNote::hauteurDesPanneaux(entrees_.hauteurPage ? entrees_.hauteurPage() : 700);
    if (transcription_) {
        // The transcription's place grows with its opening: for a panel height of 400, an opening
        // of 0.5 gives 200.
        const int h = int(std::lround(hauteur * ouvertureTranscription_.valeur));
        transcription_->setFixedHeight(h);
        // Dès qu'elle se replie, il n'en reste que sa place qui se resserre :
        // rien à voir, ni clic, ni focus, ni lecteur d'écran.
        const bool montree = h > 0 && ouvertureTranscription_.cible > 0;
        // Before hiding, since Qt would otherwise move the focus to the next widget in the tab
        // order, possibly one unrelated to the page.
        if (!montree)
            rendreLeFocus(transcription_);
        transcription_->setVisible(montree);
    }
    // L'assistant a toute sa hauteur dès qu'il paraît et jusqu'à ce qu'il parte.
    if (assistant_)
        assistant_->setFixedHeight(int(std::lround(hauteur)));
}

double BarreEnregistrementNote::opaciteTranscription() const {
    // A hidden transcription has no fade and would read as 1, hence the separate test.
    return transcription_ && !transcription_->isHidden() ? opaciteDe(transcription_) : 0;
}

double BarreEnregistrementNote::opaciteAssistant() const {
    return opaciteDe(assistant_);
}

double BarreEnregistrementNote::opaciteRangee() const {
    if (rangee_)
        return opaciteDe(rangee_);
    // When the row has gone, its fading image answers in its place. The cast holds because
    // construireRangee puts nothing else in rangeeQuiPart_.
    return rangeeQuiPart_ ? static_cast<ImageDeLaRangeeQuiPart*>(rangeeQuiPart_.data())->opacite() : 0;
}

void BarreEnregistrementNote::poserLesFondus() {
    // La transcription vient en fondu sur place ; repliée, elle est cachée d'un coup.
    if (transcription_) {
        const Ouverture& o = ouvertureTranscription_;
        const bool avaitUnFondu = qobject_cast<FonduDeVue*>(transcription_->graphicsEffect());
        // When closing, 1 is passed to remove the fade: the view is already hidden and would gain
        // nothing from it.
        fondreLaVue(transcription_, o.cible > 0 ? o.valeur : 1, 0);
        // The shadows are repainted when the effect appears or disappears, not at each step.
        if (avaitUnFondu != bool(qobject_cast<FonduDeVue*>(transcription_->graphicsEffect())))
            ombres_->update();
    }
    // L'assistant vient en fondu en montant depuis le bas, part en fondu sur place ;
    // en partant, il laisse passer les clics.
    if (assistant_) {
        const Ouverture& o = ouvertureAssistant_;
        const double plein =
            EnregistrementNote::hauteurDesPanneaux(entrees_.hauteurPage ? entrees_.hauteurPage() : 700);
        const bool avaitUnFondu = qobject_cast<FonduDeVue*>(assistant_->graphicsEffect());
        // The offset shrinks as the opening grows: for a height of 400, an opening of 0.25 leaves
        // 300 points to climb. On closing it is zero, so only the opacity changes.
        fondreLaVue(assistant_, o.valeur, o.cible > 0 ? plein * (1 - o.valeur) : 0);
        // Set on each pass, so an assistant reopened while it was leaving receives clicks again.
        assistant_->setAttribute(Qt::WA_TransparentForMouseEvents, o.cible <= 0);
        if (avaitUnFondu != bool(qobject_cast<FonduDeVue*>(assistant_->graphicsEffect())))
            ombres_->update();
    }
    // La rangée vient en fondu ; celle qui part n'est plus qu'une image qui s'efface.
    const double rangee = ouvertureRangee_.valeur;
    if (rangee_) {
        fondreLaVue(rangee_, rangee, 0);
        // The floating button's place fades with the row above which it sits.
        if (placeSynthese_)
            fondreLaVue(placeSynthese_, rangee, 0);
    }
    if (rangeeQuiPart_) {
        // The image has no more use once a real row is back, once no deployment is under way, or
        // once it has faded completely.
        if (rangee_ || !pas_ || rangee <= 0)
            delete rangeeQuiPart_.data();
        else
            static_cast<ImageDeLaRangeeQuiPart*>(rangeeQuiPart_.data())->poser(rangee);
    }
}

void BarreEnregistrementNote::placerLaRangeeQuiPart() {
    // Tenue à sa distance du bas de la barre, qui grandit vers le haut.
    if (rangeeQuiPart_)
        rangeeQuiPart_->move(rangeeQuiPart_->x(), height() - basDeLaRangeeQuiPart_ - rangeeQuiPart_->height());
}

void BarreEnregistrementNote::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    placerLaRangeeQuiPart();
}

void BarreEnregistrementNote::reglerPanneaux() {
    // First, because the openings it sets decide below whether the assistant is kept, and then the
    // heights.
    suivreLePanneau();
    QPointer<EnregistrementNote> modele(&modele_);

    // La transcription : bâtie dès qu'elle peut se déplier, repliée à hauteur nulle sinon.
    if (modele_.peutDeplier()) {
        const NoteBarre::EntreeDuDock e = modele_.entreeDuDock();
        const bool avecPied = modele_.enregistreIci() || modele_.etatDuDock().gauche.forme == FormeDuDock::reprendre;
        // These values are fixed when the panel is built, so a change in one of them calls for a
        // new panel. The recorded time is left out: it can be updated in place.
        const QString cleVoulue = QStringLiteral("%1/%2/%3/%4")
                                      .arg(modele_.noteId())
                                      .arg(modele_.enregistreIci())
                                      .arg(avecPied)
                                      .arg(modele_.pastilleActive());
        if (!transcription_ || cleVoulue != cleTranscription_) {
            delete transcription_;
            cleTranscription_ = cleVoulue;
            PanneauTranscriptionDeBarre::Entrees t;
            t.noteId = modele_.noteId();
            t.aUneTranscription = e.aUneTranscription;
            t.dureeServeur = e.dureeServeur;
            t.enDirect = modele_.enregistreIci();
            t.avecPied = avecPied;
            t.actifReprendre = modele_.pastilleActive();
            t.aideReprendre = modele_.aideEnregistrer();
            t.replier = [modele] {
                if (modele)
                    modele->fermerLePanneau();
            };
            t.arreter = [modele] {
                if (modele)
                    modele->demanderArret();
            };
            t.reprendre = [modele] {
                if (modele)
                    lancerEnFond(modele->demarrerDepuisLeBouton());
            };
            // Renaming is passed on only if the model grants the meeting right; otherwise the
            // panel receives no function for it.
            if (modele_.droitReunion())
                t.renommer = entrees_.renommer;
            if (entrees_.api)
                t.lireServie = pagesServiesDe(*entrees_.api, this, modele_.noteId());
            transcription_ = new PanneauTranscriptionDeBarre(dock_, std::move(t));
            transcription_->setContentsMargins(14, 0, 14, 0);
            // Cachée en se repliant, elle garde sa place le temps que celle-ci se resserre.
            QSizePolicy politique = transcription_->sizePolicy();
            politique.setRetainSizeWhenHidden(true);
            transcription_->setSizePolicy(politique);
            ombres_->suivre(transcription_);
            // La recherche du panneau est le filtre de la page, vidé hors de la transcription.
            if (QLineEdit* champ = transcription_->champ())
                connect(champ, &QLineEdit::textChanged, this, [modele](const QString& texte) {
                    if (modele)
                        modele->definirFiltre(texte);
                });
            // Placed just below the states, hence above the assistant and the row. Insertion also
            // gives the panel its parent.
            pile_->insertWidget(pile_->indexOf(etats_) + 1, transcription_);
        } else {
            // Le panneau reste : son pied suit le temps déjà enregistré.
            transcription_->definirDureeServeur(e.dureeServeur);
        }
        // The filter goes both ways: typing updates the model, and the model fills the field.
        // Comparing first avoids a pointless setText, which would send the cursor to the end while
        // someone is typing.
        if (QLineEdit* champ = transcription_->champ(); champ && champ->text() != modele_.filtreTranscription())
            champ->setText(modele_.filtreTranscription());
    } else if (transcription_) {
        delete transcription_;
        // The key is cleared with the panel it described.
        cleTranscription_.clear();
    }

    // L'assistant ne vit que tant qu'il est ouvert, et le temps de se replier.
    const bool assistantOuvert =
        modele_.panneau() == EnregistrementNote::Panneau::assistant || ouvertureAssistant_.valeur > 0;
    if (assistantOuvert && !assistant_ && entrees_.assistant) {
        assistant_ = entrees_.assistant(this);
        // The supplied function may return nothing; another attempt is then made at the next
        // construire.
        if (assistant_) {
            assistant_->setContentsMargins(14, 0, 14, 0);
            ombres_->suivre(assistant_);
            const int apres = transcription_ ? pile_->indexOf(transcription_) : pile_->indexOf(etats_);
            pile_->insertWidget(apres + 1, assistant_);
        }
    } else if (!assistantOuvert && assistant_) {
        delete assistant_;
    }
    // After the creations, so that a new panel gets its height at once and not at the next step.
    poserLesHauteurs();
}

// Rebuilds the row and the mention when their signature changes. It must follow reglerPanneaux,
// which sets the row's opening and pas_, on which the choice between a fade and an abrupt change
// depends.
void BarreEnregistrementNote::construireRangee() {
    const NoteBarre::EtatDuDock etat = modele_.etatDuDock();
    const QString situation = modele_.situation();
    std::optional<RecetteVue> recette;
    std::optional<ChoixDeLaPilule> choix;
    if (const auto& vue = recettes_->vue()) {
        recette = vue->parSituation.value(situation);
        choix = ChoixDeLaPilule{noteDesRecettes_, *vue, situation};
    }
    const bool visible = modele_.rangeeVisible();
    // Le temps déjà enregistré en est : la pastille en direct le compte.
    const QString signature = QStringList{cle(etat.gauche),
                                          QString::number(etat.gauche.temps.value_or(-1)),
                                          QString::number(modele_.pastilleActive()),
                                          modele_.aideEnregistrer(),
                                          modele_.ailleurs().value_or(QString()),
                                          recette ? recette->id : QString(),
                                          situation,
                                          QString::number(modele_.peutEcrire()),
                                          QString::number(modele_.avecAssistant()),
                                          QString::number(visible),
                                          modele_.mention()}
                                  .join(u'\x1f');
    // Hors d'un changement de panneau animé, la rangée paraît ou part d'un coup.
    if (!pas_ || ouvertureRangee_.cible != (visible ? 1 : 0))
        ouvertureRangee_ = Ouverture{visible ? 1.0 : 0.0, visible ? 1.0 : 0.0, visible ? 1.0 : 0.0};
    // This return comes after the opening has been adjusted, so an unchanged row still gets the
    // right opacity.
    if (signature == signatureRangee_)
        return;
    signatureRangee_ = signature;
    // An image is left only if the row is going, was still partly shown, and the bar itself is on
    // screen.
    if (rangee_ && !visible && ouvertureRangee_.valeur > 0 && isVisible()) {
        // Son image, prise avant qu'elle parte, s'efface à sa place.
        QWidget* colonne = rangee_->parentWidget();
        QRect zone = rangee_->geometry();
        // The button's place sits in the same column as the row, so their geometries share one
        // coordinate system and can be united.
        if (placeSynthese_ && placeSynthese_->isVisible())
            zone = zone.united(placeSynthese_->geometry());
        delete rangeeQuiPart_.data();
        // Une rangée pas encore posée dans la colonne n'a pas d'image à laisser.
        if (rangee_->isVisible() && colonne->rect().contains(zone)) {
            // Ses vues seules, sur fond transparent (la colonne n'a pas de fond).
            const qreal echelle = devicePixelRatioF();
            // Allocated in physical pixels to stay sharp: an area of 800 by 56 at a ratio of 2
            // takes 1600 by 112.
            QPixmap pixels((QSizeF(zone.size()) * echelle).toSize());
            pixels.setDevicePixelRatio(echelle);
            pixels.fill(Qt::transparent);
            // DrawChildren alone leaves out the column's own background, which would otherwise
            // hide the transparency.
            colonne->render(&pixels, QPoint(), QRegion(zone), QWidget::DrawChildren);
            auto* image = new ImageDeLaRangeeQuiPart(pixels, this);
            // The area is in the column's coordinates, whereas the image is a child of the bar,
            // hence the conversion.
            image->setGeometry(QRect(colonne->mapTo(this, zone.topLeft()), zone.size()));
            image->poser(ouvertureRangee_.valeur);
            // QRect::bottom() is the last row inside the rectangle, hence the extra 1: in a bar of
            // 500, an image from 434 with height 56 has its bottom at 489, which leaves 10.
            basDeLaRangeeQuiPart_ = height() - image->geometry().bottom() - 1;
            image->show();
            // Sous la colonne : le panneau qui vient la couvre.
            image->stackUnder(colonne);
            rangeeQuiPart_ = image;
        }
    }
    delete rangee_;
    delete mention_;
    // The left pill belonged to the row just deleted; the pointer must not outlive it, notably
    // when no new row is built.
    gauche_ = nullptr;

    if (visible) {
        QPointer<EnregistrementNote> modele(&modele_);
        const auto demarrer = [modele] {
            if (modele)
                lancerEnFond(modele->demarrerDepuisLeBouton());
        };
        const auto ouvrir = [modele] {
            if (modele)
                modele->basculerTranscription();
        };
        const double dureeServeur = modele_.entreeDuDock().dureeServeur;
        switch (etat.gauche.forme) {
            // No left pill: gauche_ stays null and the row is built with that null.
            case FormeDuDock::aucune:
                break;
            case FormeDuDock::enregistrer:
                gauche_ = new PastilleEnregistrer(dock_, modele_.pastilleActive(), modele_.aideEnregistrer(), demarrer);
                break;
            // Recording, paused, uploading or failed upload: the same pill serves, and it reads
            // the exact form from etat.gauche. A click opens or closes the transcription.
            case FormeDuDock::direct:
            case FormeDuDock::pause:
            case FormeDuDock::depot:
            case FormeDuDock::depotEchec:
                gauche_ = new PastilleDirect(dock_, etat.gauche, dureeServeur, ouvrir);
                break;
            case FormeDuDock::reprendre:
                // The one pill with two actions: resume recording, or open the transcription.
                gauche_ =
                    new PastilleReprendre(dock_, modele_.pastilleActive(), modele_.aideEnregistrer(), demarrer, ouvrir);
                break;
            case FormeDuDock::transcription:
            case FormeDuDock::ailleurs:
                gauche_ = new PastilleTranscription(etat.gauche, modele_.ailleurs(), ouvrir);
                break;
        }
        QWidget* assistant = nullptr;
        if (modele_.avecAssistant())
            assistant = new PastilleAssistant(
                recette, false, modele_.peutEcrire(),
                [modele](std::optional<QString> id) {
                    if (modele)
                        modele->ouvrirAssistant(std::move(id));
                },
                choix, entrees_.api);
        auto* rangee = new RangeeDuDock(gauche_, assistant, 1000);
        rangee->setContentsMargins(16, 0, 16, 0);
        rangee_ = rangee;
        pile_->addWidget(rangee_);
        // The button's place may have been created when there was no row, and so be in no layout
        // yet. It is removed and then inserted again to end up just above the new row in either
        // case.
        if (placeSynthese_) {
            pile_->removeWidget(placeSynthese_);
            pile_->insertWidget(pile_->indexOf(rangee_), placeSynthese_);
        }
    }
    // The mention is made even without a row, and added last so that it stays at the very bottom.
    texteMention_ = modele_.mention();
    mention_ = mentionDuDock(texteMention_);
    mention_->setContentsMargins(16, 6, 16, 0);
    pile_->addWidget(mention_);
}

// Le bouton flottant, au-dessus de la rangée, 10 points plus haut qu'elle ;
// gardé d'une rangée à l'autre (ses confirmation et volet y vivent).
void BarreEnregistrementNote::reglerSynthese() {
    // Without a gesture or a note source there is no button, and placeSynthese_ stays null, which
    // is why the other methods test it.
    if (!entrees_.geste || !entrees_.note)
        return;
    const std::optional<QString> libelle = modele_.boutonFlottant();
    if (!synthese_) {
        placeSynthese_ = new QWidget(this);
        auto* place = new QHBoxLayout(placeSynthese_);
        place->setContentsMargins(16, 0, 16, 10);
        QPointer<EnregistrementNote> modele(&modele_);
        ContexteSynthese contexte{[api = entrees_.api] { return api; }, entrees_.boot};
        synthese_ =
            new BoutonFlottantSynthese(entrees_.note(), *entrees_.geste, libelle, contexte, entrees_.surNote, [modele] {
                if (modele)
                    modele->ouvrirLaSynthese();
            });
        place->addWidget(synthese_, 0, Qt::AlignHCenter);
        // La place reste le temps que le bouton s'efface.
        connect(synthese_, &BoutonFlottantSynthese::presenceChange, this, [this] {
            // The place needs both a row and a present button: without this test, its margins
            // would leave a gap.
            if (placeSynthese_)
                placeSynthese_->setVisible(rangee_ && synthese_->present());
        });
        if (rangee_)
            pile_->insertWidget(pile_->indexOf(rangee_), placeSynthese_);
    } else {
        // The existing button is updated, never replaced, so a confirmation open in it isn't lost.
        synthese_->definirNote(entrees_.note());
        synthese_->definirLibelle(libelle);
    }
    placeSynthese_->setVisible(rangee_ && synthese_->present());
}

// Single entry point for bringing the bar up to date. The order matters: states, panels, row,
// button, then fades, each step using what the previous ones have created or decided.
void BarreEnregistrementNote::construire() {
    // The calls below may come back here through a signal, for instance when the search field is
    // filled and passes its text to the model. Such a nested call is dropped, not postponed.
    if (enConstruction_)
        return;
    enConstruction_ = true;
    confirmerArret_.definir(modele_.confirmerArret());
    // Les recettes de la note : un chargement par note montrée.
    if (modele_.noteId() != noteDesRecettes_) {
        // Noted before loading, so that a construire occurring during the load doesn't start
        // another.
        noteDesRecettes_ = modele_.noteId();
        lancerEnFond(recettes_->charger(QStringLiteral("note:") + noteDesRecettes_));
    }
    // La carte d'alerte ouverte ou repliée par un démarrage se montre en glissant.
    const bool revelee = modele_.revelations() != revelationsVues_;
    revelationsVues_ = modele_.revelations();
    // Measured before construireEtats replaces the lines; afterwards the height shown until now
    // would be lost.
    const int departDesEtats = hauteurDesEtats();
    construireEtats();
    // Set before the reveal, whose arrival height includes these margins.
    pileEtats_->setContentsMargins(16, 0, 16, modele_.alerteVisible() ? 8 : 0);
    if (revelee)
        revelerLesEtats(departDesEtats);
    reglerPanneaux();
    construireRangee();
    reglerSynthese();
    // Last, because a row or panel just created has no fade yet and would flash at full opacity.
    poserLesFondus();
    enConstruction_ = false;
    // With a panel open, the height isn't announced; it is once the panel has closed, at the
    // construire that ends the deployment.
    if (!modele_.panneau())
        emit hauteurChange(sizeHint().height());
}
