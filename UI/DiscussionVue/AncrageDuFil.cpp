/*
 * Decides where a message list should be scrolled and moves a real scroll area there. AncrageDuFil
 * listens to the thread, compares what it shows with what it last saw, and asks the scrolling
 * interface for the bottom or for a message. DefilementDeZone turns that into scroll bar values
 * and reports bar movements back, telling its own from the user's with a flag. The delayed steps
 * are coroutines that hold a QPointer to a token object: the tokens are children of the anchor, so
 * a null token after the wait means that the step is cancelled or the anchor is gone, and members
 * must not be touched.
 */
#include "UI/DiscussionVue/AncrageDuFil.h"

#include "Core/Annulation.h"
#include "Core/FilDeDiscussion/FilDeDiscussion.h"
#include "Core/Issue.h"
#include "UI/Composants/Animateur.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

#include <algorithm>
#include <cmath>

AncrageDuFil::AncrageDuFil(DefilementDuFil& defilement, QObject* parent)
    : QObject(parent), defilement_(defilement) {}

void AncrageDuFil::brancher(FilDeDiscussion& fil) {
    fil_ = &fil;
    // Recorded before the signals are connected, so that a thread already loading when it is
    // plugged in still produces the loading-to-loaded change that finDeChargement waits for.
    chargeait_ = enChargement();
    const auto lireDetail = [this] {
        if (!fil_)
            return;
        const auto& d = fil_->detail();
        const QString dernier = d && !d->messages.isEmpty() ? d->messages.last().id : QString();
        const std::optional<QString> texte = d && d->runStatus ? d->runStatus->text : std::nullopt;
        // detailChange can come without anything new at the end of the list. Comparing the last
        // message id and the running text keeps such a signal from pulling the list down.
        const bool change = dernier != dernierMessage_ || texte != texteEnCours_;
        dernierMessage_ = dernier;
        texteEnCours_ = texte;
        if (change)
            versLeBas();
    };
    connect(&fil, &FilDeDiscussion::detailChange, this, lireDetail);
    connect(&fil, &FilDeDiscussion::provisoireChange, this, [this] {
        const auto& p = fil_->provisoire();
        const std::optional<QString> texte = p ? std::optional(p->texte) : std::nullopt;
        if (std::exchange(texteProvisoire_, texte) != texte)
            versLeBas();
    });
    connect(&fil, &FilDeDiscussion::actionsChangees, this, [this] {
        QStringList ids;
        for (const auto& a : fil_->cartesVisibles())
            ids << a.id;
        if (std::exchange(cartes_, ids) != ids)
            versLeBas();
    });
    connect(&fil, &FilDeDiscussion::messageAAtteindreChange, this, [this] {
        if (fil_->messageAAtteindre())
            atteindre(*fil_->messageAAtteindre());
    });
    const auto finDeChargement = [this] {
        const bool charge = enChargement();
        // Two signals lead here and either kind of loading counts, so the list goes down once,
        // when the last of the two ends. If the first load is over but the opening is not, charge
        // is still true and nothing moves.
        if (std::exchange(chargeait_, charge) && !charge)
            versLeBas();
    };
    connect(&fil, &FilDeDiscussion::premierChargementChange, this, finDeChargement);
    connect(&fil, &FilDeDiscussion::ouvertureChange, this, finDeChargement);
    connect(&fil, &FilDeDiscussion::tirageChange, this, [this] { definirSuivre(true); });
    lireDetail();
}

bool AncrageDuFil::enChargement() const {
    return fil_ && (fil_->premierChargement() || fil_->ouverture());
}

bool AncrageDuFil::cibleDemandee() const {
    return fil_ && fil_->messageAAtteindre().has_value();
}

void AncrageDuFil::definirSuivre(bool suivre) {
    if (std::exchange(suivreLeBas_, suivre) != suivre)
        emit suivreLeBasChange();
}

void AncrageDuFil::defilementParLUtilisateur(double distanceDuBas) {
    // Tout défilement de l'utilisateur compte, pas seulement un glissé : loin
    // du bas, la liste cesse de le suivre ; revenu près du bas, elle le suit.
    aDefile_ = true;
    // At 40 from the bottom the list follows again; at 41 it stops. aDefile_ also keeps a message
    // being brought into view from being placed again against the user's gesture.
    definirSuivre(distanceDuBas <= procheDuBas);
}

void AncrageDuFil::position(double distanceDuBas) {
    if (distanceDuBas <= procheDuBas)
        definirSuivre(true);
}

void AncrageDuFil::reprendreLeBas() {
    definirSuivre(true);
    versLeBas();
}

void AncrageDuFil::versLeBas() {
    if (!suivreLeBas_ || cibleDemandee())
        return;
    defilement_.allerA(DefilementDuFil::bas, DefilementDuFil::Ancre::bas,
                       enChargement() || sansAnimation_ ? 0 : dureeVersLeBas);
    // The first move aims at the bottom as it is now. The token lets a second, instant move catch
    // rows that took their height in the meantime.
    auto* jeton = new QObject(this);
    lancerEnFond(secondBas(jeton));
}

QCoro::Task<> AncrageDuFil::secondBas(QPointer<QObject> jeton) {
    co_await essayer(Annulation::attendre(jeton, delaiSecondBas));
    if (!jeton)
        co_return;
    if (suivreLeBas_)
        defilement_.allerA(DefilementDuFil::bas, DefilementDuFil::Ancre::bas, 0);
    delete jeton.data();
}

void AncrageDuFil::recalerEnBas() {
    defilement_.allerA(DefilementDuFil::bas, DefilementDuFil::Ancre::bas,
                       enChargement() || sansAnimation_ ? 0 : dureeRecalage);
}

void AncrageDuFil::atteindre(const QString& id) {
    definirSuivre(false);
    aDefile_ = false;
    hauteurDeLaCible_ = 0;
    cibleSePose_ = true;
    // The highlight and cibleSePose_ are set before the signal: a listener can then call mesure
    // with the height of the row, which poserSur needs to choose between top and centre.
    surligne_ = id;
    emit surligneChange();
    // Deleting the previous token cancels the previous extinction. Without it, reaching the same
    // message twice would end the second highlight on the timer of the first, since the ids are
    // equal.
    delete surlignage_.data();
    surlignage_ = new QObject(this);
    lancerEnFond(eteindre(surlignage_, id));
    poserSur(id);
    if (fil_)
        fil_->messageAtteint();
    auto* jeton = new QObject(this);
    lancerEnFond(replacer(jeton, id));
}

QCoro::Task<> AncrageDuFil::replacer(QPointer<QObject> jeton, QString id) {
    co_await essayer(Annulation::attendre(jeton, delaiReplacement));
    if (!jeton)
        co_return;
    // The message is placed a second time once its surroundings have had time to lay out, unless
    // the user has scrolled or another message is now highlighted.
    if (!aDefile_ && surligne_ == id)
        poserSur(id);
    cibleSePose_ = false;
    delete jeton.data();
}

QCoro::Task<> AncrageDuFil::eteindre(QPointer<QObject> jeton, QString id) {
    co_await essayer(Annulation::attendre(jeton, dureeDuSurlignage));
    if (!jeton || surligne_ != id)
        co_return;
    surligne_.reset();
    emit surligneChange();
    delete jeton.data();
}

void AncrageDuFil::poserSur(const QString& id) {
    // With a view 600 high, a message of 552 or more (600 - 48) is aligned by its top, as centring
    // would hide its beginning; a message of 200 is centred. An unknown view height, 0, also
    // centres.
    const bool grand = hauteurFil_ > 0 && hauteurDeLaCible_ >= hauteurFil_ - margeDeLaCible;
    defilement_.allerA(id, grand ? DefilementDuFil::Ancre::haut : DefilementDuFil::Ancre::centre, 0);
}

void AncrageDuFil::mesure(double hauteur) {
    hauteurDeLaCible_ = hauteur;
    if (cibleSePose_ && !aDefile_ && surligne_)
        poserSur(*surligne_);
}

QCoro::Task<> AncrageDuFil::chargerAnciens() {
    if (cibleSePose_ || !fil_)
        co_return;
    QPointer<AncrageDuFil> garde(this);
    const auto& d = fil_->detail();
    // The offset is measured before the wait, while the old layout stands. If the first message
    // was 30 below the top of the view, it is put back 30 below it once the older rows are above.
    // The anchor may be destroyed during the wait, hence the guard.
    const std::optional<double> haut =
        d && !d->messages.isEmpty() ? defilement_.hautDe(d->messages.first().id) : std::nullopt;
    const auto premier = co_await fil_->chargerAnciens();
    if (garde && premier)
        defilement_.allerA(*premier, DefilementDuFil::Ancre::haut, 0, haut.value_or(0));
}

// ---- Le vrai défilement ----

DefilementDeZone::DefilementDeZone(QScrollArea& zone, Trouver trouver, QObject* parent)
    : QObject(parent), zone_(zone), trouver_(std::move(trouver)), animateur_(new Animateur(0, this)) {
    QScrollBar* barre = zone_.verticalScrollBar();
    connect(barre, &QScrollBar::valueChanged, this, [this] {
        if (!ancrage_)
            return;
        // A move made by the program can turn following on but not off: the intermediate steps of
        // an animation are far from the bottom and would otherwise stop it.
        if (programme_)
            ancrage_->position(distanceDuBas());
        else
            ancrage_->defilementParLUtilisateur(distanceDuBas());
    });
    connect(barre, &QScrollBar::rangeChanged, this, [this] {
        if (ancrage_)
            ancrage_->position(distanceDuBas());
    });
    connect(animateur_, &Animateur::change, this, [this](double v) { poser(int(std::lround(v))); });
    // Le gardien du bas : la hauteur visible change, la liste qui suit y reste.
    zone_.viewport()->installEventFilter(this);
}

bool DefilementDeZone::eventFilter(QObject* objet, QEvent* evenement) {
    if (objet == zone_.viewport() && evenement->type() == QEvent::Resize && ancrage_) {
        ancrage_->definirHauteurFil(hauteurVisible());
        if (ancrage_->suivreLeBas())
            ancrage_->recalerEnBas();
    }
    return QObject::eventFilter(objet, evenement);
}

double DefilementDeZone::distanceDuBas() const {
    const QScrollBar* barre = zone_.verticalScrollBar();
    return barre->maximum() - barre->value();
}

double DefilementDeZone::hauteurVisible() const {
    return zone_.viewport()->height();
}

void DefilementDeZone::poser(int valeur) {
    // setValue emits valueChanged before it returns, so the flag covers exactly the handler that
    // reads it.
    programme_ = true;
    zone_.verticalScrollBar()->setValue(valeur);
    programme_ = false;
}

std::optional<double> DefilementDeZone::hautDe(const QString& id) const {
    QWidget* rangee = trouver_ ? trouver_(id) : nullptr;
    if (!rangee)
        return std::nullopt;
    // Relative to the visible part: a row that starts above the view gives a negative value.
    return rangee->mapTo(zone_.viewport(), QPoint(0, 0)).y();
}

void DefilementDeZone::allerA(const QString& id, Ancre ancre, int ms, double decalage) {
    // Les rangées arrivées depuis le dernier tour de boucle ont leur place d'abord.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QScrollBar* barre = zone_.verticalScrollBar();
    double cible = barre->maximum();
    if (id != bas) {
        QWidget* rangee = trouver_ ? trouver_(id) : nullptr;
        if (!rangee || !zone_.widget())
            return;
        const double haut = rangee->mapTo(zone_.widget(), QPoint(0, 0)).y();
        const double h = rangee->height();
        const double vue = hauteurVisible();
        // For a row at 1000, 200 high, in a view of 600: top with an offset of 50 gives 950,
        // centre gives 1000 + 100 - 300 = 800, bottom gives 1000 + 200 - 600 = 600.
        cible = ancre == Ancre::haut     ? haut - decalage
                : ancre == Ancre::centre ? haut + h / 2 - vue / 2
                                         : haut + h - vue;
    }
    cible = std::clamp(cible, double(barre->minimum()), double(barre->maximum()));
    if (ms <= 0) {
        animateur_->viser(cible, 0);
        poser(int(std::lround(cible)));
        return;
    }
    // The animator is first set to the current value of the bar, which the user may have moved
    // since the last animation; the slide then starts from what is on screen.
    animateur_->viser(barre->value(), 0);
    animateur_->viser(cible, ms);
}
