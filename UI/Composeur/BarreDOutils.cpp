#include "UI/Composeur/BarreDOutils.h"

#include "Core/Composeur/ReglesDuComposeur.h"

#include "UI/Composants/PictoVue.h"
#include "UI/Composants/Rouet.h"
#include "UI/Composants/Texte.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>

#include <cmath>

namespace {

QFont policeDuNomDeModele() { return Typographie::texte(13, QFont::DemiBold, Typographie::Dessin::defaut, 1.5); }
QFont policeDuNiveauDeModele() { return Typographie::texte(13, QFont::Normal, Typographie::Dessin::defaut, 1.5); }

// Le « + » : un disque de 38 dans un cadre de 44 qui prend tout clic.
class BoutonPlusDuComposeur final : public BoutonBase {
public:
    explicit BoutonPlusDuComposeur(QWidget* parent) : BoutonBase(parent) {
        setObjectName(QStringLiteral("plus"));
        setFixedSize(44, 44);
        setFocusPolicy(Qt::StrongFocus);
        definirOuvert(false);
    }
    void definirOuvert(bool ouvert) {
        ouvert_ = ouvert;
        setAccessibleName(ouvert ? QStringLiteral("Fermer le menu")
                                 : QStringLiteral("Ajouter une pièce ou changer de modèle"));
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setOpacity(BoutonQuorel::opacite(isDown()));
        const QPointF c = QRectF(rect()).center();
        const QRectF cercle(c.x() - 19, c.y() - 19, 38, 38);
        p.setPen(Qt::NoPen);
        p.setBrush(Theme::couleur(ouvert_ ? &Palette::encre : &Palette::champ, this));
        p.drawEllipse(cercle);
        PictoVue::dessiner(p, ouvert_ ? Picto::croix : Picto::plus, QPointF(c.x() - 9, c.y() - 9), 18,
                           Theme::couleur(ouvert_ ? &Palette::fond : &Palette::encre, this));
        p.setOpacity(1);
        dessinerFocus(p, cercle, 19);
    }

private:
    bool ouvert_ = false;
};

// La pastille du modèle : son nom, le niveau quand il tient, le chevron,
// sur une capsule de 38 dans un cadre de 44 au moins.
class PiluleDuModele final : public BoutonBase {
public:
    explicit PiluleDuModele(QWidget* parent) : BoutonBase(parent) {
        setObjectName(QStringLiteral("modele"));
        setFocusPolicy(Qt::StrongFocus);
        setMinimumHeight(44);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override {
        return {layout() ? layout()->sizeHint().width() : 60, 44};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF capsule(0, (height() - 38) / 2.0, width(), 38);
        p.setPen(Qt::NoPen);
        p.setBrush(Theme::couleur(&Palette::champ, this));
        p.drawRoundedRect(capsule, 19, 19);
        dessinerFocus(p, capsule, 19);
    }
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
    faireTourner(rouet);
    update();
}

void BoutonRondDuComposeur::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF cercle = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setOpacity(BoutonQuorel::opacite(isDown()));
    p.setPen(Qt::NoPen);
    p.setBrush(Theme::couleur(pleine_ ? &Palette::action : &Palette::champ, this));
    p.drawEllipse(cercle);
    const QColor encre = Theme::couleur(encre_, this);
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
    auto* contenu = new QHBoxLayout(pilule_);
    contenu->setContentsMargins(12, 0, 12, 0);
    contenu->setSpacing(6);
    nomModele_ = new Texte(QString(), policeDuNomDeModele(), &Palette::encre, pilule_);
    niveau_ = new Texte(QString(), policeDuNiveauDeModele(), &Palette::encreAttenuee, pilule_);
    auto* chevron = new PictoVue(Picto::chevronBas, 14, std::nullopt, std::nullopt, pilule_);
    chevron->definirRole(&Palette::encreTertiaire);
    for (QWidget* w : {static_cast<QWidget*>(nomModele_), static_cast<QWidget*>(niveau_), static_cast<QWidget*>(chevron)}) {
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
        contenu->addWidget(w, 0, Qt::AlignVCenter);
    }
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
        if (etat_.peutEnvoyer)
            emit envoyer();
    });
    droite_->addWidget(arreter_);
    droite_->addWidget(envoyer_);
    rangee_->addLayout(droite_);
    appliquer();
}

void BarreDOutils::definirEtat(const EtatDeLaBarre& etat) {
    if (etat == etat_)
        return;
    etat_ = etat;
    appliquer();
}

void BarreDOutils::definirJauge(QWidget* jauge) {
    if (jauge_)
        jauge_->deleteLater();
    jauge_ = jauge;
    if (jauge_) {
        jauge_->setParent(this);
        rangee_->insertWidget(2, jauge_, 0, Qt::AlignVCenter);
    }
    appliquer();
}

void BarreDOutils::definirDictee(QWidget* dictee) {
    if (dictee_)
        dictee_->deleteLater();
    dictee_ = dictee;
    if (dictee_) {
        dictee_->setParent(this);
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

double BarreDOutils::largeurPour(bool avecMode, bool avecModele) const {
    QList<double> elements{44};
    if (avecMode) {
        double pilule = 12 + 12 + QFontMetricsF(policeDuNomDeModele()).horizontalAdvance(etat_.nomDuModele) + 6 + 14;
        if (avecModele && etat_.libelleDuNiveau)
            pilule += 6 + QFontMetricsF(policeDuNiveauDeModele()).horizontalAdvance(*etat_.libelleDuNiveau);
        elements << std::ceil(pilule);
        if (jauge_)
            elements << jauge_->sizeHint().width();
    }
    elements << 0;  // l'espace qui pousse à droite
    double droite = 0;
    if (dictee_ && !dictee_->isHidden())
        droite += dictee_->sizeHint().width();
    if (etat_.enCours)
        droite += 38;
    if (ReglesDuComposeur::envoiVisible(etat_.enCours, etat_.aEnvoyer, etat_.envoi))
        droite += 38;
    elements << droite;
    double total = 8 * (elements.size() - 1);
    for (double e : elements)
        total += e;
    return total;
}

void BarreDOutils::appliquer() {
    static_cast<BoutonPlusDuComposeur*>(plus_)->definirOuvert(etat_.menuOuvert);
    nomModele_->setText(etat_.nomDuModele);
    niveau_->setText(etat_.libelleDuNiveau.value_or(QString()));
    niveau_->setVisible(niveauMontre());
    pilule_->setVisible(avecMode_);
    pilule_->setAccessibleName(ReglesDuComposeur::etiquetteDuModele(etat_.nomDuModele, etat_.libelleDuNiveau));
    pilule_->updateGeometry();
    if (jauge_)
        jauge_->setVisible(avecMode_);
    arreter_->setVisible(etat_.enCours);
    envoyer_->setVisible(ReglesDuComposeur::envoiVisible(etat_.enCours, etat_.aEnvoyer, etat_.envoi));
    envoyer_->setEnabled(etat_.peutEnvoyer);
    envoyer_->definirAllure(etat_.peutEnvoyer, etat_.peutEnvoyer ? &Palette::surAction : &Palette::encreTertiaire);
    envoyer_->definirRouet(etat_.rouet && etat_.envoi);
}
