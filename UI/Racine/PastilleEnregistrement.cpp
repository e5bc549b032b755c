/*
 * Draws the pill of a recording in progress and carries its two gestures: a click on the label
 * opens the recorded note, a click on the disc asks to stop. State signals from the recorder lead
 * to suivre, which recomputes visibility, button state and accessible names, while the duration
 * signal only refreshes the label. The label stores no text: its painting reads ligneDEtat and
 * minuteur back from the pill. Stopping goes through DemandeDArret, which refuses, asks for
 * confirmation or launches arreterEtOuvrir in the background.
 */
#include "PastilleEnregistrement.h"

#include "Core/Issue.h"
#include "UI/Application/Enregistreur.h"
#include "UI/Cadres/Chrome.h"
#include "UI/ChiffresTabulaires.h"
#include "UI/Composants/Boutons.h"
#include "UI/Composants/Dialogues.h"
#include "UI/Composants/Rouet.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QHBoxLayout>

#include <cmath>
#include <limits>

namespace MinuteurCompact {

QString texte(const QString& titre, double duree) {
    // Le temps entier, la fraction laissée ; une durée hors des entiers compte pour zéro.
    qint64 s = 0;
    // The upper bound is strict because the largest qint64 rounds up to 2^63 as a double, a value
    // the cast could not hold. NaN and negative durations fail the test too and give 00:00.
    if (std::isfinite(duree) && duree > 0 && duree < double(std::numeric_limits<qint64>::max()))
        s = qint64(duree);
    // Minutes are not carried into hours: 3725.9 s becomes 3725, then 62 and 5, shown as 62:05.
    // The title is concatenated rather than passed through arg, so a %1 inside it stays as typed.
    return (titre.isEmpty() ? QStringLiteral("Sans titre") : titre) + QStringLiteral(" \u00B7 ") +
           QStringLiteral("%1:%2").arg(s / 60, 2, 10, QLatin1Char('0')).arg(s % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace MinuteurCompact

namespace {

// Le point, la ligne d'état et le minuteur ; toute sa surface se clique.
class EtiquetteDePastille final : public QAbstractButton {
public:
    EtiquetteDePastille(PastilleEnregistrement* pastille, Enregistreur& enregistreur)
        : QAbstractButton(pastille), pastille_(pastille), enregistreur_(&enregistreur) {
        setObjectName(QStringLiteral("etiquette"));
        setToolTip(QStringLiteral("Afficher la note enregistrée"));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        BoutonNu::habiller(this);
    }
    // The height is that of the two text lines plus a gap of 1, the same sum paintEvent uses to
    // centre them; change both together, since the vertical size policy is fixed.
    QSize sizeHint() const override {
        const QFontMetrics haut(Typographie::texte(12, QFont::DemiBold));
        const QFontMetrics bas(Typographie::chiffresTabulaires(Typographie::texte(11, QFont::Normal)));
        return {160, haut.height() + 1 + bas.height()};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (isDown())
            p.setOpacity(BoutonQuorel::opaciteAppui);
        // With the recorder gone this is false, so the dot takes the same colour as while
        // recording.
        const bool pause = enregistreur_ && enregistreur_->enPause();
        p.setPen(Qt::NoPen);
        p.setBrush(Theme::couleur(pause ? &Palette::encreTertiaire : &Palette::destructif, this));
        p.drawEllipse(QRectF(0, height() / 2.0 - 4, 8, 8));
        const QFont haut = Typographie::texte(12, QFont::DemiBold);
        const QFont bas = Typographie::chiffresTabulaires(Typographie::texte(11, QFont::Normal));
        const QFontMetrics mh(haut), mb(bas);
        // The text starts at 16, after the dot, 8 wide, and a gap of 8; a line too long for the
        // remaining width ends in an ellipsis.
        const double x = 16, largeur = width() - x;
        const double y0 = (height() - (mh.height() + 1 + mb.height())) / 2.0;
        p.setFont(haut);
        p.setPen(Theme::couleur(&Palette::encre, this));
        p.drawText(QRectF(x, y0, largeur, mh.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   mh.elidedText(pastille_->ligneDEtat(), Qt::ElideRight, int(largeur)));
        p.setFont(bas);
        p.setPen(Theme::couleur(&Palette::encreTertiaire, this));
        p.drawText(QRectF(x, y0 + mh.height() + 1, largeur, mb.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   mb.elidedText(pastille_->minuteur(), Qt::ElideRight, int(largeur)));
    }

private:
    PastilleEnregistrement* pastille_;
    // The recorder does not belong to the label and may disappear first; the pointer then becomes
    // null. The pill, being the parent, needs no such guard.
    QPointer<Enregistreur> enregistreur_;
};

// Le disque d'encre avec le carré d'arrêt (ou le rouet pendant le dépôt).
class BoutonDArret final : public QAbstractButton {
public:
    explicit BoutonDArret(QWidget* parent) : QAbstractButton(parent) {
        setObjectName(QStringLiteral("arret"));
        setToolTip(QStringLiteral("Arrêter et déposer l'enregistrement"));
        setAccessibleName(QStringLiteral("Arrêter l'enregistrement"));
        setFixedSize(26, 26);
        BoutonNu::habiller(this);
    }
    // Written by suivre, which then asks for a repaint; setting it alone redraws nothing.
    bool enDepot = false;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (isDown())
            p.setOpacity(BoutonQuorel::opaciteAppui);
        p.setPen(Qt::NoPen);
        p.setBrush(Theme::couleur(&Palette::encre, this));
        p.drawEllipse(QRectF(rect()));
        // The disc stays bare here because the spinner, a child of this button, is painted over
        // it.
        if (enDepot)
            return;
        p.setBrush(Theme::couleur(&Palette::fond, this));
        // Centred in the button of 26: 9 + 8 + 9.
        p.drawRoundedRect(QRectF(9, 9, 8, 8), 2, 2);
    }
};

// The pointer is taken by value so that the coroutine keeps its own copy in its frame, whatever
// becomes of the caller's. A recorder already destroyed makes it end without doing anything.
QCoro::Task<> arreterEtOuvrir(QPointer<Enregistreur> enregistreur) {
    if (enregistreur) [[maybe_unused]]
        const bool depose = co_await enregistreur->arreterEtOuvrir();
}

}  // namespace

PastilleEnregistrement::PastilleEnregistrement(Enregistreur& enregistreur, QWidget* parent)
    : QWidget(parent), enregistreur_(&enregistreur) {
    setObjectName(QStringLiteral("pastilleEnregistrement"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* rangee = new QHBoxLayout(this);
    rangee->setContentsMargins(10, 8, 10, 8);
    rangee->setSpacing(6);
    etiquette_ = new EtiquetteDePastille(this, enregistreur);
    rangee->addWidget(etiquette_, 1);
    arret_ = new BoutonDArret(this);
    rangee->addWidget(arret_, 0, Qt::AlignVCenter);
    rouet_ = new Rouet(11, std::nullopt, arret_);
    // The spinner is outside any layout, so it is centred by hand in the 26 by 26 button; a new
    // button size must be carried over here.
    rouet_->move((26 - rouet_->sizeHint().width()) / 2, (26 - rouet_->sizeHint().height()) / 2);
    rouet_->setAttribute(Qt::WA_TransparentForMouseEvents);

    connect(etiquette_, &QAbstractButton::clicked, this, [this] {
        // La note enregistrée s'ouvre (ou revient devant) dans sa propre fenêtre.
        const auto note = enregistreur_ ? enregistreur_->noteId() : std::nullopt;
        // Looked up at the moment of the click; without a note or without an opening action, the
        // click has no effect.
        const auto ouvrir = Chrome::valeurs(this).ouvrirNote;
        if (note && ouvrir)
            ouvrir(*note);
    });
    demandeDArret_ = new DemandeDArret(this, &enregistreur);
    connect(arret_, &QAbstractButton::clicked, demandeDArret_, &DemandeDArret::demander);

    // The list compiles only because these signals share one signature; a signal with other
    // parameters needs its own connect.
    for (auto signal : {&Enregistreur::noteIdChange, &Enregistreur::titreNoteChange, &Enregistreur::enPauseChange,
                        &Enregistreur::depotEnCoursChange})
        connect(&enregistreur, signal, this, &PastilleEnregistrement::suivre);
    // Le minuteur se redessine à chaque pas de la durée ; son nom pour le bus d'accessibilité le suit.
    connect(&enregistreur, &Enregistreur::dureeDeLaReunionChange, etiquette_, [this] {
        etiquette_->setAccessibleName(ligneDEtat() + QStringLiteral(", ") + minuteur());
        etiquette_->update();
    });
    // Sets the initial state, since a recording already under way will not necessarily emit a
    // signal now.
    suivre();
}

QString PastilleEnregistrement::ligneDEtat() const {
    if (!enregistreur_)
        return {};
    // Tested before the pause, so a deposit takes precedence when both are true.
    if (enregistreur_->depotEnCours())
        return QStringLiteral("Enregistrement…");
    if (enregistreur_->enPause())
        return QStringLiteral("Enregistrement en pause");
    return QStringLiteral("Enregistrement en cours");
}

QString PastilleEnregistrement::minuteur() const {
    if (!enregistreur_)
        return {};
    // Une réunion reprise compte ses séances d'avant, comme le dock.
    return MinuteurCompact::texte(enregistreur_->titreNote(), enregistreur_->dureeDeLaReunion());
}

// Rereads everything from the recorder instead of relying on the signal received, so it can be
// called at any time and in any order. Without a note id the whole pill is hidden.
void PastilleEnregistrement::suivre() {
    const bool montree = enregistreur_ && enregistreur_->noteId().has_value();
    setVisible(montree);
    const bool depot = enregistreur_ && enregistreur_->depotEnCours();
    // The cast holds because the constructor creates arret_ as a BoutonDArret; replacing that type
    // means changing this line.
    static_cast<BoutonDArret*>(arret_)->enDepot = depot;
    // Disabled during the deposit, the button emits no second click.
    arret_->setEnabled(!depot);
    rouet_->setVisible(depot);
    rouet_->definirCouleur(&Palette::fond);
    setAccessibleName(ligneDEtat());
    etiquette_->setAccessibleName(ligneDEtat() + QStringLiteral(", ") + minuteur());
    etiquette_->update();
    arret_->update();
}

// donne_ remembers that a recorder was supplied, which the guarded pointer alone can no longer
// tell once it has become null.
DemandeDArret::DemandeDArret(QWidget* hote, Enregistreur* enregistreur)
    : QObject(hote), donne_(enregistreur != nullptr), enregistreur_(enregistreur) {
    // The dialog is tied to confirmer_ and prepared once. Its action asks for the recorder again
    // when the user confirms, not when the question is put.
    confirmationQuorel(hote, QStringLiteral("Arrêter l'enregistrement ?"), confirmer_,
                       QStringLiteral("Il dure moins de cinq secondes : il n'y aura presque rien à transcrire."),
                       QStringLiteral("Arrêter"), false, QStringLiteral("Continuer"), std::nullopt,
                       [this] { lancerEnFond(arreterEtOuvrir(this->enregistreur())); });
}

Enregistreur* DemandeDArret::enregistreur() const {
    // A supplied recorder that has been destroyed gives null and never falls back to the shared
    // one; the shared one serves only when none was supplied.
    return donne_ ? enregistreur_.data() : &Enregistreur::partage();
}

bool DemandeDArret::possible() const {
    const Enregistreur* e = enregistreur();
    return e && e->noteId() && !e->depotEnCours();
}

void DemandeDArret::demander() {
    // This test also guarantees that the recorder is not null for the dereference that follows.
    if (!possible())
        return;
    // Un enregistrement de moins de cinq secondes demande d'abord confirmation.
    if (enregistreur()->jauge().duree() < dureeSansConfirmation) {
        // Nothing stops yet: the recording goes on while the dialog is open. The comparison is
        // strict, so a duration equal to the threshold stops without a question.
        confirmer_.definir(true);
        return;
    }
    lancerEnFond(arreterEtOuvrir(enregistreur()));
}

void PastilleEnregistrement::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath forme;
    // Inset by half a pixel so that the border, 1 wide and centred on the path, fits inside the
    // widget and is not cut at the edges.
    forme.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 13, 13);
    p.fillPath(forme, Theme::couleur(&Palette::carte, this));
    p.setPen(QPen(Theme::couleur(&Palette::bordure, this), 1));
    p.drawPath(forme);
}
