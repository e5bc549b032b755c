/*
 * Drives the floating recording pill and the transcription card that opens from it. Signals from
 * the recorder, settings, windows and application are gathered into one queued call to actualiser,
 * which decides between poser and retirer; screen changes go straight to placer. The views report
 * clicks, drags, hovers and sizes through callbacks that lead back to this object. These paths
 * share pilule_, transcription_, attente_ and the drag state, so a drag in progress holds back
 * placement and hover. Placement rules count y upwards, so rectangles are flipped on the way in
 * and out.
 */
#include "IndicateurEnregistrement.h"

#include "Core/Defauts.h"
#include "UI/Application/Enregistreur.h"
#include "UI/Application/FenetrePrincipale.h"
#include "UI/Application/FenetresDeNote.h"
#include "UI/Application/IntentionsMac.h"
#include "UI/Application/PiluleDIndicateur.h"
#include "UI/Application/ReglageIndicateur.h"
#include "UI/Application/SignauxDesFenetres.h"
#include "UI/Composants/FlottantsAEviter.h"

#include <QtGui/QCursor>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QVBoxLayout>

namespace {

// Holds the replacement for Qt's application state; while it is empty, estActive asks Qt.
std::function<bool()>& applicationActive() {
    static std::function<bool()> f;
    return f;
}

bool estActive() {
    if (applicationActive())
        return applicationActive()();
    return QGuiApplication::applicationState() == Qt::ApplicationActive;
}

// Les règles de placement comptent y vers le haut, Qt vers le bas : retourner
// un rectangle passe de l'un à l'autre (et revient).
QRectF retourne(const QRectF& r) {
    // The bottom edge becomes the new y. With y 20 and height 30, y turns into -(20 + 30) = -50; a
    // second pass gives -(-50 + 30) = 20 again.
    return {r.x(), -(r.y() + r.height()), r.width(), r.height()};
}

QRectF zoneUtile(const QScreen* e) {
    return QRectF(e->availableGeometry());
}

QScreen* ecranPrincipal() {
    // Null comes back only when Qt lists no screen, and callers must test for it.
    if (QScreen* e = QGuiApplication::primaryScreen())
        return e;
    const auto ecrans = QGuiApplication::screens();
    return ecrans.isEmpty() ? nullptr : ecrans.first();
}

// Le rectangle à l'origine donnée (y vers le haut), rendu en coordonnées de Qt.
QRectF aLOrigine(const QPointF& origine, const QSizeF& taille) {
    // The origin is the bottom-left corner here. Origin (100, -900) with size 200 by 40 gives a Qt
    // top of -(-900 + 40) = 860 and a bottom of 900.
    return retourne(QRectF(origine, taille));
}

}  // namespace

IndicateurEnregistrement& IndicateurEnregistrement::partage() {
    // Allocated once and never deleted, so its destructor does not run among those of other
    // statics at exit.
    static IndicateurEnregistrement* i = new IndicateurEnregistrement;
    return *i;
}

void IndicateurEnregistrement::definirApplicationActive(std::function<bool()> active) {
    applicationActive() = std::move(active);
}

ReglesIndicateur::Place IndicateurEnregistrement::place() {
    return ReglageIndicateur::place(Defauts::standard());
}

void IndicateurEnregistrement::planifierActualisation() {
    // Les changements publiés se lisent au tour suivant de la boucle principale.
    if (actualisationPrevue_)
        return;
    // Raised until the queued call runs, so ten signals in one turn cost a single refresh.
    actualisationPrevue_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Lowered before the refresh, so a change published during actualiser can schedule
            // another one.
            actualisationPrevue_ = false;
            actualiser();
        },
        Qt::QueuedConnection);
}

void IndicateurEnregistrement::demarrer() {
    if (demarre_)
        return;
    demarre_ = true;
    auto& enregistreur = Enregistreur::partage();
    auto& signaux = SignauxDesFenetres::partage();
    auto planifier = [this] { planifierActualisation(); };
    auto saufPanneau = [this](QWidget* w) {
        if (!SignauxDesFenetres::estUnPanneau(w))
            planifierActualisation();
    };
    abonnements_ = {
        connect(&enregistreur, &Enregistreur::noteIdChange, this, planifier),
        connect(&enregistreur, &Enregistreur::depotEnCoursChange, this, planifier),
        connect(&enregistreur, &Enregistreur::depotEnEchecChange, this, planifier),
        connect(&ReglageIndicateur::partage(), &ReglageIndicateur::afficheChange, this, planifier),
        connect(&FenetresDeNote::partage(), &FenetresDeNote::changement, this, planifier),
        connect(qApp, &QGuiApplication::applicationStateChanged, this, planifier),
        connect(&signaux, &SignauxDesFenetres::vaSeFermer, this, saufPanneau),
        connect(&signaux, &SignauxDesFenetres::reductionChange, this, saufPanneau),
        connect(&signaux, &SignauxDesFenetres::expositionChange, this, saufPanneau),
        connect(qApp, &QGuiApplication::primaryScreenChanged, this, [this] { placer(); }),
        connect(qApp, &QGuiApplication::screenAdded, this, [this](QScreen* e) {
            connect(e, &QScreen::availableGeometryChanged, this, [this] { placer(); });
            placer();
        }),
        connect(qApp, &QGuiApplication::screenRemoved, this, [this] { placer(); }),
    };
    // screenAdded announces later arrivals, so the screens already present are followed here.
    for (QScreen* e : QGuiApplication::screens())
        abonnements_.append(connect(e, &QScreen::availableGeometryChanged, this, [this] { placer(); }));
    // A recording may already be running, and no signal would then come to show its pill.
    planifierActualisation();
}

// Decides from the current state alone, so repeated calls in an unchanged state change nothing.
// The pill goes away without a note, with the setting off, or while a deposit is under way or has
// failed.
void IndicateurEnregistrement::actualiser() {
    auto& enregistreur = Enregistreur::partage();
    const auto note = enregistreur.noteId();
    const bool depot = enregistreur.depotEnCours() || enregistreur.depotEnEchec();
    const bool affiche = ReglageIndicateur::partage().affiche();
    if (!note) {
        retirer();
        return;
    }
    if (FenetresDeNote::partage().fenetreALEcran(*note)) {
        // A note window on screen makes the pill redundant while the application is active. With
        // the setting on and no deposit, active leads to retirer and inactive to poser.
        if (affiche && !depot && !estActive())
            poser();
        else
            retirer();
        return;
    }
    if (affiche && !depot)
        poser();
    else
        retirer();
}

void IndicateurEnregistrement::poser() {
    if (pilule_)
        return;
    auto& enregistreur = Enregistreur::partage();
    // The views keep these callbacks, so each one tests a guarded pointer instead of assuming this
    // object still exists.
    QPointer<IndicateurEnregistrement> moi(this);
    DessinDeLaPilule::Rappels rappels{
        [moi] {
            if (moi)
                moi->revenirALaNote();
        },
        [moi](QSizeF d) {
            if (moi)
                moi->glisser(d);
        },
        [moi] {
            if (moi)
                moi->lacher();
        },
        [moi](bool sur) {
            if (moi)
                moi->survoler(sur, std::nullopt);
        },
        [moi](QSizeF t) {
            if (moi)
                moi->tailleChangee(t);
        },
    };
    const QString etiquette = enregistreur.enPause()
                                  ? QStringLiteral("Enregistrement en pause. Cliquez pour revenir à la note.")
                                  : QStringLiteral("Enregistrement en cours. Cliquez pour revenir à la note.");
    auto* panneau = new Plateforme::PanneauFlottant(etiquette);
    panneau->setObjectName(QStringLiteral("indicateur-enregistrement"));
    // The shape leaves out the margin and rounds by half the height, giving a capsule. A panel of
    // 232 by 72 yields a pill of 200 by 40 with radius 20.
    panneau->definirForme([](const QRect& r) {
        const QRectF pilule = QRectF(r).adjusted(margePilule, margePilule, -margePilule, -margePilule);
        QPainterPath forme;
        forme.addRoundedRect(pilule, pilule.height() / 2, pilule.height() / 2);
        return forme;
    });
    auto* pile = new QVBoxLayout(panneau);
    pile->setContentsMargins(0, 0, 0, 0);
    vuePilule_ = new PiluleDIndicateur(enregistreur, std::move(rappels), panneau);
    pile->addWidget(vuePilule_);
    panneau->resize(vuePilule_->sizeHint());
    // Must be set before placer, which returns at once without it. Placing comes before
    // montrerDevant so that the panel has its geometry when first shown.
    pilule_ = panneau;
    placer();
    pilule_->montrerDevant();
    emit piluleChange();
}

// Works with or without a pill: the hover and drag state is cleared in both cases, so the next
// pill starts fresh.
void IndicateurEnregistrement::retirer() {
    attente_.reset();
    retirerLaTranscription();
    if (pilule_) {
        // The published place is withdrawn while pilule_ still identifies it; once the pointer is
        // cleared, there is nothing left to name it by.
        FlottantsAEviter::partage().poser(pilule_, std::nullopt);
        pilule_->hide();
        // Deferred deletion lets a handler of the panel that is still running return first.
        pilule_->deleteLater();
        pilule_ = nullptr;
        vuePilule_ = nullptr;
        emit piluleChange();
    }
    surLesOndes_ = false;
    origineDuGlisser_.reset();
    placeGlissee_.reset();
    glisserConfie_ = false;
}

QRectF IndicateurEnregistrement::rectangleDeLaPilule() const {
    if (!pilule_)
        return {};
    return QRectF(pilule_->geometry()).adjusted(margePilule, margePilule, -margePilule, -margePilule);
}

std::optional<QRectF> IndicateurEnregistrement::ecran() const {
    QScreen* e = pilule_ ? pilule_->screen() : nullptr;
    if (!e)
        e = ecranPrincipal();
    if (!e)
        return std::nullopt;
    return zoneUtile(e);
}

// Takes the visible pill in Qt coordinates and adds the margin back, the inverse of
// rectangleDeLaPilule. A pill at (100, 860) of 200 by 40 makes a panel at (84, 844) of 232 by 72.
// The caller must have checked that pilule_ exists.
void IndicateurEnregistrement::poserCadre(const QRectF& pilule) {
    pilule_->setGeometry(pilule.adjusted(-margePilule, -margePilule, margePilule, margePilule).toRect());
    pilule_->update();
    // Pendant un glisser, le bas des écrans attend qu'elle soit lâchée.
    if (!origineDuGlisser_)
        publierLaPlace();
}

void IndicateurEnregistrement::publierLaPlace() {
    if (!pilule_)
        return;
    // Le bas des écrans qu'elle couvre se relève au-dessus d'elle ; placée par
    // le bureau, sa place n'est pas connue.
    FlottantsAEviter::partage().poser(pilule_, Plateforme::PanneauFlottant::placeParLeBureau()
                                                   ? std::nullopt
                                                   : std::optional(rectangleDeLaPilule().toAlignedRect()));
}

// Puts the pill at the retained place on the primary screen, even if it was on another one. During
// a drag nothing moves, so a screen change does not pull the pill from the pointer.
void IndicateurEnregistrement::placer() {
    if (!pilule_ || origineDuGlisser_)
        return;
    QScreen* e = ecranPrincipal();
    if (!e)
        return;
    const QSizeF taille = vuePilule_ ? vuePilule_->dessin()->taillePilule() : rectangleDeLaPilule().size();
    // The card was positioned against the old rectangle, so it is closed rather than left
    // detached.
    retirerLaTranscription();
    const QRectF zone = retourne(zoneUtile(e));
    poserCadre(aLOrigine(ReglesIndicateur::origine(zone, taille, place()), taille));
}

// Resizes around the place the pill occupies now, on its own screen, where placer would return to
// the retained one. The place is deduced with the old size, then the origin computed with the new.
// Empty or unchanged sizes neither move the pill nor close the card.
void IndicateurEnregistrement::tailleChangee(const QSizeF& taille) {
    if (!pilule_ || origineDuGlisser_)
        return;
    const auto zone = ecran();
    if (!zone || taille.width() <= 0 || taille.height() <= 0 || taille == rectangleDeLaPilule().size())
        return;
    const QRectF actuel = retourne(rectangleDeLaPilule());
    const QRectF haut = retourne(*zone);
    const auto p = ReglesIndicateur::place(actuel.topLeft(), haut, actuel.size());
    retirerLaTranscription();
    poserCadre(aLOrigine(ReglesIndicateur::origine(haut, taille, p), taille));
}

// The displacement is the total since the drag began, with y upwards, because it is added each
// time to the same starting origin. From (100, -900), a displacement of (30, 50) aims at (130,
// -850), higher on the screen.
void IndicateurEnregistrement::glisser(const QSizeF& deplacement) {
    if (!pilule_)
        return;
    if (Plateforme::PanneauFlottant::placeParLeBureau()) {
        // Sous Wayland, le compositeur mène le glisser et garde la place.
        attente_.reset();
        retirerLaTranscription();
        // Asked again on each movement until it returns true, then not before lacher.
        // placeGlissee_ is not filled on this path, so the release has no new place to save.
        if (!glisserConfie_)
            glisserConfie_ = pilule_->glisserParLeBureau();
        return;
    }
    // The screen under the pointer comes first, which lets the pill cross from one screen to
    // another.
    QScreen* e = QGuiApplication::screenAt(QCursor::pos());
    if (!e)
        e = pilule_->screen();
    if (!e)
        e = ecranPrincipal();
    if (!e)
        return;
    const QRectF actuel = retourne(rectangleDeLaPilule());
    const QRectF zone = retourne(zoneUtile(e));
    attente_.reset();
    retirerLaTranscription();
    if (!origineDuGlisser_)
        origineDuGlisser_ = actuel.topLeft();
    const QPointF vise = *origineDuGlisser_ + QPointF(deplacement.width(), deplacement.height());
    // The aimed point becomes a place, then an origin again, so the pill sits where the rules put
    // that place and not necessarily at the exact point aimed at.
    placeGlissee_ = ReglesIndicateur::place(vise, zone, actuel.size());
    poserCadre(aLOrigine(ReglesIndicateur::origine(zone, actuel.size(), *placeGlissee_), actuel.size()));
}

// Without a computed place the setting is left alone. The position is published here because
// poserCadre withheld it during the drag.
void IndicateurEnregistrement::lacher() {
    if (placeGlissee_)
        ReglageIndicateur::retenirPlace(Defauts::standard(), *placeGlissee_);
    origineDuGlisser_.reset();
    placeGlissee_.reset();
    glisserConfie_ = false;
    publierLaPlace();
}

// An absent argument leaves its flag as it was, since the pill and the card report separately.
// Suppose the pointer leaves the waves with the card open: closing is set for 300. If it reaches
// the card before that, the second call drops the deadline and returns, and the card stays.
void IndicateurEnregistrement::survoler(std::optional<bool> ondes, std::optional<bool> transcription) {
    if (ondes)
        surLesOndes_ = *ondes;
    if (transcription)
        surLaTranscription_ = *transcription;
    attente_.reset();
    if (!pilule_ || origineDuGlisser_)
        return;
    qint64 delai = 0;
    if (surLesOndes_) {
        if (transcription_)
            return;
        delai = attenteOuverture;
    } else if (transcription_) {
        if (surLaTranscription_)
            return;
        delai = attenteFermeture;
    } else if (surLaTranscription_) {
        delai = attenteOuverture;
    } else {
        return;
    }
    attente_ = Plateforme::Horloge::courante().programmer(delai, this, [this] {
        attente_.reset();
        // The flags are read again at the deadline, so the latest reported hover decides.
        if (surLesOndes_ || surLaTranscription_)
            montrerLaTranscription();
        else
            retirerLaTranscription();
    });
}

void IndicateurEnregistrement::montrerLaTranscription() {
    if (transcription_ || origineDuGlisser_ || !pilule_)
        return;
    const auto zone = ecran();
    if (!zone)
        return;
    const QRectF carte =
        retourne(ReglesIndicateur::cadreDeLaTranscription(retourne(rectangleDeLaPilule()), retourne(*zone)));
    QPointer<IndicateurEnregistrement> moi(this);
    auto* panneau = new Plateforme::PanneauFlottant(QStringLiteral("Transcription en direct"));
    panneau->setObjectName(QStringLiteral("transcription-en-direct"));
    panneau->definirForme([](const QRect& r) {
        QPainterPath forme;
        forme.addRoundedRect(QRectF(r).adjusted(margeTranscription, margeTranscription, -margeTranscription,
                                                -margeTranscription),
                             DessinDeLaTranscription::rayon, DessinDeLaTranscription::rayon);
        return forme;
    });
    auto* pile = new QVBoxLayout(panneau);
    pile->setContentsMargins(0, 0, 0, 0);
    pile->addWidget(new TranscriptionDIndicateur(Enregistreur::partage(), carte.height(),
                                                 [moi](bool dedans) {
                                                     if (moi)
                                                         moi->survoler(std::nullopt, dedans);
                                                 },
                                                 panneau));
    // The panel exceeds the card by the margin on each side: a card of 300 by 200 gets a panel of
    // 428 by 328.
    panneau->setGeometry(
        carte.adjusted(-margeTranscription, -margeTranscription, margeTranscription, margeTranscription).toRect());
    transcription_ = panneau;
    panneau->montrerDevant();
    // The card's wide margin can overlap the pill, which is raised again to stay on top.
    pilule_->raise();
    emit transcriptionChange();
}

void IndicateurEnregistrement::retirerLaTranscription() {
    if (transcription_) {
        transcription_->hide();
        transcription_->deleteLater();
        transcription_ = nullptr;
        emit transcriptionChange();
    }
    // Left true after the card vanished, this flag would make survoler schedule a new opening with
    // the pointer elsewhere.
    surLaTranscription_ = false;
}

// Prefers a window that already holds the note, visible or minimised; hidden ones are passed over.
// Failing that, the note goes to FenetrePrincipale::ouvrir if it is set, else to the main window
// as a request.
void IndicateurEnregistrement::revenirALaNote() {
    retirerLaTranscription();
    const auto note = Enregistreur::partage().noteId();
    if (!note) {
        FenetrePrincipale::montrer();
        return;
    }
    for (QWidget* f : FenetresDeNote::partage().fenetres(*note, true)) {
        if (!f->isVisible() && !f->isMinimized())
            continue;
        // Only the minimised bit is removed, so a maximised window comes back maximised.
        if (f->isMinimized())
            f->setWindowState(f->windowState() & ~Qt::WindowMinimized);
        f->show();
        f->raise();
        f->activateWindow();
        return;
    }
    if (FenetrePrincipale::ouvrir)
        FenetrePrincipale::ouvrir(QStringLiteral("note"), *note);
    else
        IntentionsMac::partagees().ouvrirDansLaPrincipale(*note);
}

void IndicateurEnregistrement::oublier() {
    retirer();
    for (const auto& c : abonnements_)
        disconnect(c);
    abonnements_.clear();
    // Lets demarrer subscribe again, since it returns at once while this is true.
    demarre_ = false;
    surLaTranscription_ = false;
    actualisationPrevue_ = false;
}
