/*
 * Gathers small widgets of the conversation: icon buttons, the copy button, the waiting line, the
 * question row with its avatar, and the helpers that hide or fade a view in place. The buttons
 * repaint from one hover value, the waiting line rearms a 100 ms timer from each tick while
 * visible, and the row rebuilds its avatar when the session's profile changes. Revelee keeps its
 * state on the view itself, as an opacity effect and a named child animation, so appliquer and
 * fondre can take over from each other midway.
 */
#include "UI/MessageVue/PiecesDuFil.h"
#include "UI/ChiffresTabulaires.h"

#include "Core/Apparence/Format.h"
#include "Core/FilDeDiscussion/CopieDuFil.h"
#include "Core/Issue.h"
#include "Core/Session/Session.h"
#include "Plateforme/PressePapiers/PressePapiers.h"
#include "UI/Composants/Animateur.h"
#include "UI/Composants/DefilementCentre.h"
#include "UI/Composants/PictoVue.h"
#include "UI/Composants/Rouet.h"
#include "UI/Composants/Texte.h"
#include "UI/Connexion/PiecesDEntree.h"
#include "UI/DiscussionVue/ReglesDuFil.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtCore/QPropertyAnimation>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QGraphicsOpacityEffect>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <cmath>

// ---- BoutonDeRangee ----

BoutonDeRangee::BoutonDeRangee(Picto picto, QString titre, std::function<void()> action, QWidget* parent)
    : BoutonBase(parent) {
    picto_ = new PictoVue(picto, 14, std::nullopt, std::nullopt, this);
    picto_->setAttribute(Qt::WA_TransparentForMouseEvents);
    picto_->setAccessibleName(QString());
    picto_->setGeometry(5, 5, 14, 14);
    setFixedSize(24, 24);
    setCursor(Qt::PointingHandCursor);
    definir(picto, titre);
    teinter();
    // Le survol se fond en 0,12 s : teinte du pictogramme et fond.
    connect(survolAnime_, &Animateur::change, this, &BoutonDeRangee::teinter);
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] {
        if (action)
            action();
    });
}

void BoutonDeRangee::definir(Picto picto, const QString& titre) {
    picto_->definirPicto(picto);
    setAccessibleName(titre);
    setToolTip(titre);
}

Picto BoutonDeRangee::picto() const {
    return picto_->picto();
}

void BoutonDeRangee::teinter() {
    const double v = survolAnime_->valeur();
    // At rest the icon gets a palette role; in between it gets a colour mixed on the spot, since a
    // role cannot express a blend. At v = 0.5 that is halfway between encreAttenuee and encre.
    if (v <= 0 || v >= 1) {
        picto_->definirRole(v >= 1 ? &Palette::encre : &Palette::encreAttenuee);
    } else {
        picto_->definirCouleur(
            Theme::melanger(Theme::couleur(&Palette::encreAttenuee, this), Theme::couleur(&Palette::encre, this), v));
    }
    update();
}

void BoutonDeRangee::enterEvent(QEnterEvent* e) {
    BoutonBase::enterEvent(e);
    teinter();
}

void BoutonDeRangee::leaveEvent(QEvent* e) {
    BoutonBase::leaveEvent(e);
    teinter();
}

void BoutonDeRangee::paintEvent(QPaintEvent*) {
    const double v = survolAnime_->valeur();
    if (v <= 0)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath rond;
    rond.addRoundedRect(QRectF(rect()), 12, 12);
    p.fillPath(rond, Theme::avecOpacite(Theme::couleur(&Palette::champ, this), 0.6 * v));
}

// ---- BoutonCopier ----

BoutonCopier::BoutonCopier(QString texte, Session* session, QWidget* parent)
    : BoutonDeRangee(Picto::copier, QStringLiteral("Copier le message"), {}, parent), texte_(std::move(texte)),
      session_(session) {
    connect(this, &QAbstractButton::clicked, this, &BoutonCopier::copier);
}

void BoutonCopier::copier() {
    if (session_)
        lancerEnFond(CopieDuFil::copierAvecMiseEnForme(session_->api(), session_, texte_));
    else
        Plateforme::PressePapiers::courant().ecrireTexte(texte_);
    copie_ = true;
    definir(Picto::coche, QStringLiteral("Copié"));
    // Chaque appui a son retour : le premier finit le « Copié » 1,5 s après lui.
    retours_.push_back(Plateforme::Horloge::courante().programmer(dureeDuCopie, this, [this] {
        // With clicks at 0 and 1 s, this runs at 1.5 s and again at 2.5 s; the second run finds
        // the button already reset and changes nothing visible.
        copie_ = false;
        definir(Picto::copier, QStringLiteral("Copier le message"));
    }));
}

// ---- AttenteDuTour ----

AttenteDuTour::AttenteDuTour(QDateTime depuis, bool reprise, std::optional<QString> attenteDuModele, QWidget* parent)
    : QWidget(parent), depuis_(std::move(depuis)) {
    const QFont police = Typographie::texte(12, QFont::Normal);
    auto* ligne = new QHBoxLayout(this);
    ligne->setContentsMargins(0, 0, 0, 0);
    ligne->setSpacing(8);
    ligne->addWidget(new Rouet(14, std::nullopt, this), 0, Qt::AlignVCenter);
    // Des chiffres d'égale chasse : la ligne ne tremble pas.
    ecoule_ = new Texte(QString(), Typographie::chiffresTabulaires(police), &Palette::encreAttenuee, this);
    ligne->addWidget(ecoule_, 0, Qt::AlignVCenter);
    etat_ = new Texte(Format::libelleDuChrono(attenteDuModele, reprise), police, &Palette::encreAttenuee, this);
    etat_->definirOpacite(0.6);
    ligne->addWidget(etat_, 0, Qt::AlignVCenter);
    ligne->addStretch(1);
    setMinimumHeight(28);
    // The widget is not visible yet, so this call fills the text and the accessible name without
    // arming a timer; showEvent starts the ticking.
    battre();
}

QString AttenteDuTour::ecoule() const {
    return ecoule_->text();
}

QString AttenteDuTour::etat() const {
    return etat_->text();
}

void AttenteDuTour::battre() {
    // Elapsed time is recomputed from depuis_ at each tick, so late ticks and hidden periods add
    // no drift. A start later than the clock counts as 0.
    const qint64 ms = std::max<qint64>(0, depuis_.msecsTo(Plateforme::Horloge::courante().maintenant()));
    ecoule_->setText(Format::attente(double(ms)));
    setAccessibleName(ecoule_->text() + QLatin1Char(' ') + etat_->text());
    // Each tick arms the next one, and a hidden widget breaks the chain.
    if (isVisible())
        battement_ = Plateforme::Horloge::courante().programmer(100, this, [this] { battre(); });
}

void AttenteDuTour::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    battre();
}

void AttenteDuTour::hideEvent(QHideEvent* e) {
    QWidget::hideEvent(e);
    battement_.reset();
}

// ---- RangeeDeQuestion ----

RangeeDeQuestion::RangeeDeQuestion(Session* session, QWidget* parent) : QWidget(parent), session_(session) {
    ligne_ = new QHBoxLayout(this);
    ligne_->setContentsMargins(0, 0, 0, 0);
    ligne_->setSpacing(10);
    pieces_ = new QVBoxLayout;
    pieces_->setContentsMargins(0, 0, 0, 0);
    // Les écarts entre pièces sont posés par `ajouter`.
    pieces_->setSpacing(0);
    // The stretch gives the pieces the width that the avatar column leaves. This layout must stay
    // at index 0: poserLAvatar takes whatever is at index 1 for the old column.
    ligne_->addLayout(pieces_, 1);
    poserLAvatar();
    if (session_)
        connect(session_, &Session::profilChange, this, &RangeeDeQuestion::poserLAvatar);
}

void RangeeDeQuestion::poserLAvatar() {
    std::optional<QString> image, nom, email;
    if (session_ && session_->profil()) {
        image = session_->profil()->image;
        nom = session_->profil()->nomComplet;
        email = session_->profil()->email;
    }
    delete avatar_;
    avatar_ = new AvatarVue(image, ReglesDuFil::initiales(nom, email), 28, this, AvatarVue::Style::teinte);
    // Décoratif : les lecteurs d'écran ne s'y arrêtent pas.
    avatar_->setAccessibleName(QString());
    avatar_->setFocusPolicy(Qt::NoFocus);
    auto* colonne = new QVBoxLayout;
    colonne->setContentsMargins(0, 2, 0, 0);
    // En haut de la rangée, sans ressort : la rangée ne grandit pas au-delà de ses pièces.
    colonne->addWidget(avatar_, 0, Qt::AlignTop);
    // On the first call the row holds just pieces_, so nothing is taken. Later, takeAt hands over
    // ownership of the old column, now emptied of its avatar, and it must be deleted here or empty
    // columns would pile up at each profile change.
    if (ligne_->count() > 1)
        delete ligne_->takeAt(1);
    ligne_->addLayout(colonne);
}

void RangeeDeQuestion::ajouter(QWidget* piece, int ecart) {
    // The gap belongs between two pieces, so the first one ignores ecart: calls with 8 then 6 give
    // 6 in total.
    if (pieces_->count() > 0)
        pieces_->addSpacing(ecart);
    pieces_->addWidget(piece, 0, Qt::AlignRight);
}

void RangeeDeQuestion::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    if (MesureDeTaille::aEcrire(largeur_, width())) {
        largeur_ = width();
        emit largeurChangee(largeur_);
    }
}

// ---- Revelee ----

void Revelee::appliquer(QWidget* vue, bool visible) {
    // Montrée, sans voile (un effet d'opacité pleine se dessine mal hors de l'écran).
    delete vue->findChild<QPropertyAnimation*>(nomDuFondu, Qt::FindDirectChildrenOnly);
    if (visible) {
        // Removing the effect also destroys it, which is why the animation driving its opacity is
        // deleted first.
        vue->setGraphicsEffect(nullptr);
    } else if (auto* voile = qobject_cast<QGraphicsOpacityEffect*>(vue->graphicsEffect())) {
        voile->setOpacity(0);
    } else {
        voile = new QGraphicsOpacityEffect(vue);
        voile->setOpacity(0);
        vue->setGraphicsEffect(voile);
    }
    vue->setAttribute(Qt::WA_TransparentForMouseEvents, !visible);
    // Cachée, elle garde sa place : ni masquée, ni retirée de la disposition.
}

void Revelee::fondre(QWidget* vue, bool visible, int duree) {
    auto* voile = qobject_cast<QGraphicsOpacityEffect*>(vue->graphicsEffect());
    // The start is the opacity now on screen: a fade reversed at 0.4 leaves from 0.4. No effect
    // counts as fully visible.
    const double depart = voile ? voile->opacity() : 1.0;
    const double cible = visible ? 1.0 : 0.0;
    auto* enCours = vue->findChild<QPropertyAnimation*>(nomDuFondu, Qt::FindDirectChildrenOnly);
    // A fade already heading for this target goes on; restarting it would stretch it by up to a
    // full duration.
    if (enCours && enCours->endValue().toDouble() == cible)
        return;
    if (duree <= 0 || depart == cible) {
        appliquer(vue, visible);
        return;
    }
    // Destroying the running animation does not emit finished, so an interrupted appearance does
    // not remove the effect reused below.
    delete enCours;
    // Reached when hiding a fully shown view: showing one without an effect has already returned,
    // since depart and cible are both 1.
    if (!voile) {
        voile = new QGraphicsOpacityEffect(vue);
        voile->setOpacity(depart);
        vue->setGraphicsEffect(voile);
    }
    // Set at the start of the fade, so a view on its way out stops taking clicks at once.
    vue->setAttribute(Qt::WA_TransparentForMouseEvents, !visible);
    auto* fondu = new QPropertyAnimation(voile, "opacity", vue);
    fondu->setObjectName(nomDuFondu);
    fondu->setDuration(duree);
    fondu->setStartValue(depart);
    fondu->setEndValue(cible);
    fondu->setEasingCurve(QEasingCurve::OutCubic);
    // Au bout d'une venue, plus de voile : la vue se peint sans effet.
    if (visible)
        QObject::connect(fondu, &QPropertyAnimation::finished, vue, [vue] { vue->setGraphicsEffect(nullptr); });
    fondu->start(QAbstractAnimation::DeleteWhenStopped);
}
