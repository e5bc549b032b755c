/*
 * Draws the composer's row of tools and keeps its buttons in step with one stored state. A new
 * state, or a new choice of what the row shows, is recorded and then pushed to the children by a
 * single function, which also runs at the end of construction. The width needed for a given choice
 * can be asked beforehand without changing the row, since it is computed from the same state and
 * the same visibility rule. The buttons read their theme colours at paint time.
 */
#include "UI/Composeur/BarreDOutils.h"

#include "Core/Composeur/ReglesDuComposeur.h"

#include "UI/Composants/PictoVue.h"
#include "UI/Composants/Rouet.h"
#include "UI/Composants/Texte.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtCore/QVariantAnimation>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>

#include <cmath>

namespace {

// Both the width computation and the painting of the pill take their fonts from these two
// functions; a font changed in only one of the two places would make the text overrun or leave a
// gap.
QFont policeDuNomDeModele() { return Typographie::texte(13, QFont::DemiBold, Typographie::Dessin::defaut, 1.5); }
QFont policeDuNiveauDeModele() { return Typographie::texte(13, QFont::Normal, Typographie::Dessin::defaut, 1.5); }

}  // namespace

// ---- BoutonPlusDuComposeur ----

BoutonPlusDuComposeur::BoutonPlusDuComposeur(QWidget* parent) : BoutonBase(parent) {
    setObjectName(QStringLiteral("plus"));
    setFixedSize(44, 44);
    setFocusPolicy(Qt::StrongFocus);
    bascule_ = new QVariantAnimation(this);
    bascule_->setDuration(dureeDeBascule);
    bascule_->setEasingCurve(QEasingCurve::OutCubic);
    connect(bascule_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        progression_ = v.toDouble();
        update();
    });
    setAccessibleName(QStringLiteral("Ajouter une pièce ou changer de modèle"));
}

void BoutonPlusDuComposeur::definirOuvert(bool ouvert) {
    if (ouvert == ouvert_)
        return;
    ouvert_ = ouvert;
    setAccessibleName(ouvert ? QStringLiteral("Fermer le menu") : QStringLiteral("Ajouter une pièce ou changer de modèle"));
    // Stopping first and restarting from the current progress lets a change of mind run smoothly:
    // closed again at 0.6, the button goes from 0.6 back to 0 instead of jumping to 1.
    bascule_->stop();
    // Kept as a double like the progress, because the animation interpolates only between two
    // values of the same type.
    const double cible = ouvert ? 1 : 0;
    // With reduced motion, or while hidden, the final look is set at once and the update below
    // paints it.
    if (Theme::mouvementReduit() || !isVisible()) {
        progression_ = cible;
    } else {
        bascule_->setStartValue(progression_);
        bascule_->setEndValue(cible);
        bascule_->start();
    }
    update();
}

// Le disque passe de `champ` à `encre`, le « + » à la croix, en 0,18 s.
void BoutonPlusDuComposeur::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(BoutonQuorel::opacite(isDown()));
    const QPointF c = QRectF(rect()).center();
    const QRectF cercle(c.x() - 19, c.y() - 19, 38, 38);
    const double t = progression_;
    p.setPen(Qt::NoPen);
    p.setBrush(Theme::melanger(Theme::couleur(&Palette::champ, this), Theme::couleur(&Palette::encre, this), t));
    p.drawEllipse(cercle);
    const QColor encre =
        Theme::melanger(Theme::couleur(&Palette::encre, this), Theme::couleur(&Palette::fond, this), t);
    // The pressed opacity is the base that both pictograms multiply, so the crossfade stays dimmed
    // under the finger. At t = 0.25 the plus has 75% of it and the cross 25%; at either end only
    // one is drawn.
    const double base = p.opacity();
    if (t < 1) {
        p.setOpacity(base * (1 - t));
        PictoVue::dessiner(p, Picto::plus, QPointF(c.x() - 9, c.y() - 9), 18, encre);
    }
    if (t > 0) {
        p.setOpacity(base * t);
        PictoVue::dessiner(p, Picto::croix, QPointF(c.x() - 9, c.y() - 9), 18, encre);
    }
    // Back to full opacity, so that the focus ring is not dimmed with the pressed button.
    p.setOpacity(1);
    dessinerFocus(p, cercle, 19);
}

namespace {

// La pastille du modèle : son nom, le niveau quand il tient, le chevron,
// sur une capsule de 38 dans un cadre de 44 au moins ; un seul bouton pour
// un lecteur d'écran, nommé par la barre.
class PiluleDuModele final : public BoutonBase {
public:
    explicit PiluleDuModele(QWidget* parent) : BoutonBase(parent) {
        setObjectName(QStringLiteral("modele"));
        setFocusPolicy(Qt::StrongFocus);
        setMinimumHeight(44);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    void definir(const QString& nom, const std::optional<QString>& niveau) {
        if (nom == nom_ && niveau == niveau_)
            return;
        nom_ = nom;
        niveau_ = niveau;
        // The size hint depends on the texts, so the layout must be told to ask for it again; a
        // repaint alone would keep the old width.
        updateGeometry();
        update();
    }
    const std::optional<QString>& niveau() const { return niveau_; }
    static double largeur(const QString& nom, const std::optional<QString>& niveau) {
        // Left margin 12, name, gap 6, chevron 14, right margin 12. A name 60 wide gives 104; a
        // level 40 wide adds its own gap of 6, for 150. The painting advances x by the same steps,
        // so change both together. Rounding up keeps the integer size hint from cutting the end.
        double w = 12 + QFontMetricsF(policeDuNomDeModele()).horizontalAdvance(nom) + 6 + 14 + 12;
        if (niveau)
            w += 6 + QFontMetricsF(policeDuNiveauDeModele()).horizontalAdvance(*niveau);
        return std::ceil(w);
    }
    QSize sizeHint() const override { return {int(largeur(nom_, niveau_)), 44}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF capsule(0, (height() - 38) / 2.0, width(), 38);
        p.setPen(Qt::NoPen);
        p.setBrush(Theme::couleur(&Palette::champ, this));
        p.drawRoundedRect(capsule, 19, 19);
        p.setOpacity(BoutonQuorel::opacite(isDown()));
        const double milieu = height() / 2.0;
        double x = 12;
        const auto ecrire = [&](const QFont& f, Role role, const QString& texte) {
            const QFontMetricsF m(f);
            p.setFont(f);
            p.setPen(Theme::couleur(role, this));
            // Centres the text by its font's height: with an ascent of 12 and a descent of 4, the
            // baseline falls 4 below the middle, leaving 8 above and 8 below.
            p.drawText(QPointF(x, milieu + (m.ascent() - m.descent()) / 2), texte);
            x += m.horizontalAdvance(texte) + 6;
        };
        ecrire(policeDuNomDeModele(), &Palette::encre, nom_);
        if (niveau_)
            ecrire(policeDuNiveauDeModele(), &Palette::encreAttenuee, *niveau_);
        PictoVue::dessiner(p, Picto::chevronBas, QPointF(x, milieu - 7), 14,
                           Theme::couleur(&Palette::encreTertiaire, this));
        p.setOpacity(1);
        dessinerFocus(p, capsule, 19);
    }

private:
    QString nom_;
    std::optional<QString> niveau_;
};

}  // namespace

// ---- BoutonRondDuComposeur ----

BoutonRondDuComposeur::BoutonRondDuComposeur(Picto picto, const QString& libelle, QWidget* parent)
    : BoutonBase(parent), picto_(picto) {
    setAccessibleName(libelle);
    setToolTip(libelle);
    setFixedSize(38, 38);
    setFocusPolicy(Qt::StrongFocus);
}

void BoutonRondDuComposeur::definirAllure(bool pleine, Role encre) {
    if (pleine == pleine_ && encre == encre_)
        return;
    pleine_ = pleine;
    encre_ = encre;
    update();
}

void BoutonRondDuComposeur::definirRouet(bool rouet) {
    if (rouet == rouet_)
        return;
    rouet_ = rouet;
    // The phase read while painting the spinner comes from this rotation, which is started or
    // stopped only when the value really changes.
    faireTourner(rouet);
    update();
}

void BoutonRondDuComposeur::definirNu(bool nu) {
    if (nu == nu_)
        return;
    nu_ = nu;
    update();
}

void BoutonRondDuComposeur::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF cercle = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setOpacity(BoutonQuorel::opacite(isDown()));
    p.setPen(Qt::NoPen);
    if (!nu_) {
        p.setBrush(Theme::couleur(pleine_ ? &Palette::action : &Palette::champ, this));
        p.drawEllipse(cercle);
    }
    QColor encre = Theme::couleur(encre_, this);
    // Without a disc, the faded ink is what shows the disabled state here; with a disc, the look
    // is left to the colours given by the caller.
    if (!isEnabled() && nu_)
        encre = Theme::avecOpacite(encre, 0.5);
    const double c = 17;
    const QRectF carre(cercle.center().x() - c / 2, cercle.center().y() - c / 2, c, c);
    if (rouet_)
        Rouet::dessiner(p, carre, encre, phase());
    else
        PictoVue::dessiner(p, picto_, carre.topLeft(), c, encre);
    p.setOpacity(1);
    dessinerFocus(p, cercle, cercle.width() / 2);
}

// ---- BarreDOutils ----

BarreDOutils::BarreDOutils(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("barreOutils"));
    rangee_ = new QHBoxLayout(this);
    rangee_->setContentsMargins(0, 0, 0, 0);
    rangee_->setSpacing(8);

    auto* plus = new BoutonPlusDuComposeur(this);
    plus_ = plus;
    connect(plus_, &QAbstractButton::clicked, this, &BarreDOutils::basculerMenu);
    rangee_->addWidget(plus_, 0, Qt::AlignVCenter);

    pilule_ = new PiluleDuModele(this);
    connect(pilule_, &QAbstractButton::clicked, this, &BarreDOutils::ouvrirModele);
    rangee_->addWidget(pilule_, 0, Qt::AlignVCenter);
    rangee_->addStretch(1);

    droite_ = new QHBoxLayout;
    droite_->setSpacing(0);
    arreter_ = new BoutonRondDuComposeur(Picto::croix, QStringLiteral("Arrêter la réponse"), this);
    arreter_->setObjectName(QStringLiteral("arreter"));
    arreter_->definirAllure(false, &Palette::destructif);
    connect(arreter_, &QAbstractButton::clicked, this, &BarreDOutils::arreter);
    envoyer_ = new BoutonRondDuComposeur(Picto::envoi, QStringLiteral("Envoyer"), this);
    envoyer_->setObjectName(QStringLiteral("envoyer"));
    connect(envoyer_, &QAbstractButton::clicked, this, [this] {
        // Checks the state at the moment of the click, so the signal leaves only when sending is
        // allowed.
        if (etat_.peutEnvoyer)
            emit envoyer();
    });
    droite_->addWidget(arreter_);
    droite_->addWidget(envoyer_);
    rangee_->addLayout(droite_);
    // Must come last: it uses the plus, the pill and both round buttons without testing them,
    // while the gauge may still be null.
    appliquer();
}

void BarreDOutils::definirEtat(const EtatDeLaBarre& etat) {
    if (etat == etat_)
        return;
    etat_ = etat;
    appliquer();
}

// The bar takes ownership of the gauge and schedules the previous one for deletion; null simply
// removes it.
void BarreDOutils::definirJauge(QWidget* jauge) {
    if (jauge_)
        jauge_->deleteLater();
    jauge_ = jauge;
    if (jauge_) {
        jauge_->setParent(this);
        // Rank 2 puts it after the plus (0) and the pill (1), before the stretch that pushes the
        // rest to the right.
        rangee_->insertWidget(2, jauge_, 0, Qt::AlignVCenter);
    }
    // A gauge arriving while the pill is hidden must be hidden too.
    appliquer();
}

void BarreDOutils::definirDictee(QWidget* dictee) {
    if (dictee_)
        dictee_->deleteLater();
    dictee_ = dictee;
    if (dictee_) {
        dictee_->setParent(this);
        // Placed at the head of the right-hand group, before stop and send. Its visibility is not
        // managed here; the width computation only reads it.
        droite_->insertWidget(0, dictee_, 0, Qt::AlignVCenter);
    }
}

bool BarreDOutils::niveauMontre() const { return avecMode_ && avecModele_ && etat_.libelleDuNiveau.has_value(); }

void BarreDOutils::poser(bool avecMode, bool avecModele) {
    if (avecMode == avecMode_ && avecModele == avecModele_)
        return;
    avecMode_ = avecMode;
    avecModele_ = avecModele;
    appliquer();
}

// Measures a choice that may differ from the one on screen, so the gauge counts whenever the pill
// would show, even if it is hidden now. Without the pill, the second argument has no effect.
double BarreDOutils::largeurPour(bool avecMode, bool avecModele) const {
    QList<double> elements{44};
    if (avecMode) {
        elements << PiluleDuModele::largeur(etat_.nomDuModele,
                                            avecModele ? etat_.libelleDuNiveau : std::nullopt);
        if (jauge_)
            elements << jauge_->sizeHint().width();
    }
    elements << 0;  // l'espace qui pousse à droite
    double droite = 0;
    // isHidden() reports an explicit hide, so the width is right even before the window is shown,
    // when isVisible() would still be false.
    if (dictee_ && !dictee_->isHidden())
        droite += dictee_->sizeHint().width();
    if (etat_.enCours)
        droite += 38;
    if (ReglesDuComposeur::envoiVisible(etat_.enCours, etat_.aEnvoyer, etat_.envoi))
        droite += 38;
    elements << droite;
    // One gap of 8 between neighbours, the stretch counting as an element of width 0. With only
    // the plus, stop and send, that is 44 + 0 + 76 and two gaps: 136. The right-hand group has no
    // inner spacing, so its widths are simply added.
    double total = 8 * (elements.size() - 1);
    for (double e : elements)
        total += e;
    return total;
}

void BarreDOutils::appliquer() {
    plus_->definirOuvert(etat_.menuOuvert);
    // The cast holds because the constructor puts no other type in this pointer.
    static_cast<PiluleDuModele*>(pilule_)->definir(etat_.nomDuModele,
                                                  niveauMontre() ? etat_.libelleDuNiveau : std::nullopt);
    pilule_->setVisible(avecMode_);
    // The accessible name receives the level even when the pill has no room to draw it, so a
    // screen reader does not lose it.
    pilule_->setAccessibleName(ReglesDuComposeur::etiquetteDuModele(etat_.nomDuModele, etat_.libelleDuNiveau));
    pilule_->updateGeometry();
    if (jauge_)
        jauge_->setVisible(avecMode_);
    arreter_->setVisible(etat_.enCours);
    // Same rule as in the width computation; if the two diverged, the measured width would no
    // longer match the row.
    envoyer_->setVisible(ReglesDuComposeur::envoiVisible(etat_.enCours, etat_.aEnvoyer, etat_.envoi));
    envoyer_->setEnabled(etat_.peutEnvoyer);
    // When sending is possible, the disc takes the action colour; otherwise it keeps the field
    // colour with a paler ink.
    envoyer_->definirAllure(etat_.peutEnvoyer, etat_.peutEnvoyer ? &Palette::surAction : &Palette::encreTertiaire);
    envoyer_->definirRouet(etat_.rouet && etat_.envoi);
}
