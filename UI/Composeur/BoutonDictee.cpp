/*
 * Shows a dictation session as either a microphone button or a listening capsule, and passes the
 * user's clicks back to that session. The phase held by DicteeDuComposeur is the source of truth:
 * its phaseChangee signal, like the two setters, leads to revoir(), which recomputes the whole
 * display from the phase and the two local flags. While listening, relever() rearms itself to
 * refresh the elapsed time and an animation makes the dot pulse through opacite_. Starting goes
 * through the callback given by the host, whereas cancelling and finishing are asked of the
 * session directly.
 */
#include "UI/Composeur/BoutonDictee.h"
#include "UI/ChiffresTabulaires.h"

#include "Core/Composeur/DicteeDuComposeur.h"
#include "Core/Dictee/Dictee.h"
#include "Plateforme/Horloge.h"
#include "UI/Composeur/BarreDOutils.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtCore/QVariantAnimation>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

#include <algorithm>

namespace {

using Phase = DicteeDuComposeur::Phase;

// Le point et le temps, sur une capsule `champ` de 38 de haut.
class IndicateurDeDictee final : public QWidget {
public:
    IndicateurDeDictee(const double& opacite, QWidget* parent) : QWidget(parent), opacite_(opacite) {
        setFixedHeight(38);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Theme::couleur(&Palette::champ, this));
        p.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        p.setOpacity(opacite_);
        p.setBrush(Theme::couleur(&Palette::destructif, this));
        // At a height of 38 the dot spans 10 to 18 across and 15 to 23 down; the layout's left
        // margin of 10 + 8 + 6 = 24 starts the time 6 after it.
        p.drawEllipse(QRectF(10, height() / 2.0 - 4, 8, 8));
    }

private:
    // Refers to BoutonDictee::opacite_ itself, so a step of the animation only has to change that
    // value and ask for a repaint.
    const double& opacite_;
};

}  // namespace

BoutonDictee::BoutonDictee(DicteeDuComposeur& dictee, std::function<void()> commencer, QWidget* parent)
    : QWidget(parent), dictee_(dictee), commencer_(std::move(commencer)) {
    setObjectName(QStringLiteral("dictee"));
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);

    micro_ = new BoutonRondDuComposeur(Picto::micro, libelleDicter, this);
    micro_->setObjectName(QStringLiteral("dicter"));
    micro_->definirNu(true);
    connect(micro_, &QAbstractButton::clicked, this, [this] {
        // Repeats the conditions under which revoir() enables the button, and also tolerates an
        // empty callback.
        if (dictee_.phase() == Phase::repos && !desactive_ && !reunion_ && commencer_)
            commencer_();
    });
    l->addWidget(micro_);

    capsule_ = new QWidget(this);
    capsule_->setObjectName(QStringLiteral("ecoute"));
    capsule_->setAccessibleName(DicteeDuComposeur::enCours);
    auto* rangee = new QHBoxLayout(capsule_);
    rangee->setContentsMargins(0, 0, 0, 0);
    rangee->setSpacing(0);
    indicateur_ = new IndicateurDeDictee(opacite_, capsule_);
    auto* interieur = new QHBoxLayout(indicateur_);
    interieur->setContentsMargins(10 + 8 + 6, 0, 10, 0);
    temps_ = new QLabel(indicateur_);
    const QFont police =
        Typographie::chiffresTabulaires(Typographie::texte(12, QFont::Normal, Typographie::Dessin::defaut, 1.5));
    temps_->setFont(police);
    // Des chiffres de même largeur : la capsule ne bouge pas quand le temps passe.
    const QFontMetrics m(police);
    int chiffre = 0;
    for (char c = '0'; c <= '9'; ++c)
        chiffre = std::max(chiffre, m.horizontalAdvance(QChar(c)));
    // Room for three digits and a colon: with digits 7 wide and a colon 3 wide, 24. It is only a
    // minimum, so a longer time can still widen the label.
    temps_->setMinimumWidth(3 * chiffre + m.horizontalAdvance(u':'));
    Theme::suivrePalette(temps_, [](QPalette& pal, const QWidget* w) {
        pal.setColor(QPalette::WindowText, Theme::couleur(&Palette::encreAttenuee, w));
    });
    interieur->addWidget(temps_);
    // Le temps ne se lit pas : la capsule se nomme « Dictée en cours ».
    indicateur_->setAccessibleName(QString());
    temps_->setAccessibleName(QString());
    rangee->addWidget(indicateur_);
    annuler_ = new BoutonRondDuComposeur(Picto::croix, QStringLiteral("Annuler la dictée"), capsule_);
    annuler_->setObjectName(QStringLiteral("annulerDictee"));
    annuler_->definirNu(true);
    connect(annuler_, &QAbstractButton::clicked, this, [this] { dictee_.annuler(); });
    rangee->addWidget(annuler_);
    terminer_ = new BoutonRondDuComposeur(Picto::coche, QStringLiteral("Terminer la dictée"), capsule_);
    terminer_->setObjectName(QStringLiteral("terminerDictee"));
    connect(terminer_, &QAbstractButton::clicked, this, [this] { dictee_.terminer(); });
    rangee->addWidget(terminer_);
    l->addWidget(capsule_);

    // Le point bat de 1 à 0,35 en 1 s, aller et retour, sauf mouvement réduit.
    battement_ = new QVariantAnimation(this);
    battement_->setDuration(1000);
    battement_->setStartValue(1.0);
    battement_->setEndValue(0.35);
    battement_->setEasingCurve(QEasingCurve::InOutSine);
    // One run covers a single direction. Reaching the end flips the direction and starts again,
    // and a backward start begins from the end value, so the opacity goes 1 to 0.35 and back
    // without a jump. Leaving the listening phase ends the chain.
    connect(battement_, &QVariantAnimation::finished, this, [this] {
        if (dictee_.phase() != Phase::ecoute || Theme::mouvementReduit())
            return;
        battement_->setDirection(battement_->direction() == QAbstractAnimation::Forward
                                     ? QAbstractAnimation::Backward
                                     : QAbstractAnimation::Forward);
        battement_->start();
    });
    connect(battement_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        opacite_ = v.toDouble();
        indicateur_->update();
    });

    connect(&dictee_, &DicteeDuComposeur::phaseChangee, this, &BoutonDictee::revoir);
    // Must come last: revoir() touches the buttons, the capsule, the label and the animation
    // created above.
    revoir();
}

// Defined here because the header only forward-declares Plateforme::Echeance, and destroying the
// unique_ptr needs the complete type.
BoutonDictee::~BoutonDictee() = default;

void BoutonDictee::definirDesactive(bool desactive) {
    if (desactive == desactive_)
        return;
    desactive_ = desactive;
    revoir();
}

void BoutonDictee::definirReunion(bool enCours) {
    if (enCours == reunion_)
        return;
    reunion_ = enCours;
    // The flag is set and shown before the session is interrupted, so a phase change that follows
    // finds reunion_ already true and keeps the unavailable label.
    revoir();
    // Ce qui a été dit jusque-là se transcrit.
    if (enCours)
        dictee_.interrompre();
}

QString BoutonDictee::tempsMontre() const {
    return temps_->text();
}

QSize BoutonDictee::sizeHint() const {
    // The hint depends on the phase, which is why revoir() ends with updateGeometry().
    return dictee_.phase() == Phase::ecoute ? capsule_->sizeHint() : QSize(38, 38);
}

void BoutonDictee::relever() {
    // The time is recomputed from the departure on each pass instead of being accumulated, so late
    // wake-ups add no drift. 3250 ms gives 3.25 s; a clock that reads earlier than the departure
    // gives 0, not a negative time.
    const double secondes =
        std::max<qint64>(0, dictee_.depart().msecsTo(Plateforme::Horloge::courante().maintenant())) / 1000.0;
    temps_->setText(Dictee::dureeAffichee(secondes));
    // Each pass schedules the next one 250 ms later, and only while listening, so the chain ends
    // by itself when the phase changes.
    if (dictee_.phase() == Phase::ecoute)
        releve_ = Plateforme::Horloge::courante().programmer(250, this, [this] { relever(); });
}

void BoutonDictee::revoir() {
    const Phase phase = dictee_.phase();
    const bool ecoute = phase == Phase::ecoute;
    // The meeting label wins over the transcription label; the opening phase keeps « Dicter » and
    // is told apart by the spinner.
    const QString libelle = reunion_                         ? libelleIndisponible
                            : phase == Phase::transcription ? libelleTranscription
                                                            : libelleDicter;
    micro_->setAccessibleName(libelle);
    micro_->setToolTip(libelle);
    micro_->definirAllure(false, reunion_ ? &Palette::encreTertiaire : &Palette::encre);
    micro_->definirRouet(phase != Phase::repos);
    micro_->setEnabled(phase == Phase::repos && !desactive_ && !reunion_);
    micro_->setVisible(!ecoute);
    capsule_->setVisible(ecoute);
    if (ecoute) {
        relever();
        // revoir() also runs when a flag changes in the middle of listening; testing for Running
        // keeps the pulse from going back to its start each time.
        if (!Theme::mouvementReduit() && battement_->state() != QAbstractAnimation::Running) {
            battement_->setDirection(QAbstractAnimation::Forward);
            battement_->start();
        }
    } else {
        releve_.reset();
        battement_->stop();
        opacite_ = 1;
    }
    // Applies while listening too: if reduced motion has been turned on since, the pulse stops and
    // the dot stays opaque.
    if (Theme::mouvementReduit()) {
        battement_->stop();
        opacite_ = 1;
    }
    updateGeometry();
}
