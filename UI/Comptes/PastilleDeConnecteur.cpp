#include "PastilleDeConnecteur.h"

#include "Core/Apparence/TraceSVG.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <cmath>

PastilleDeConnecteur::PastilleDeConnecteur(std::optional<QString> icone, QString initiale,
                                           std::optional<IconesDeConnecteurs> icones, double cote, QWidget* parent)
    : QWidget(parent), initiale_(std::move(initiale)), cote_(cote) {
    if (icones) {
        icone_ = icones->icone(icone);
        fond_ = Connecteurs::couleurServie(icones->fond);
        boite_ = icones->boite;
    }
    setFixedSize(int(std::ceil(cote)), int(std::ceil(cote)));
    setAccessibleName(QString());
    setFocusPolicy(Qt::NoFocus);
}

QSize PastilleDeConnecteur::sizeHint() const {
    return size();
}

void PastilleDeConnecteur::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF carre(0, 0, cote_, cote_);
    QPainterPath forme;
    forme.addRoundedRect(carre, 9, 9);
    if (montreLIcone()) {
        p.fillPath(forme, QColor::fromRgbF(float(fond_->rouge), float(fond_->vert), float(fond_->bleu)));
        const double toile = cote_ * 0.56;
        const double echelle = toile / boite_;
        p.save();
        p.translate((cote_ - toile) / 2, (cote_ - toile) / 2);
        p.scale(echelle, echelle);
        for (const auto& trace : icone_->traces) {
            const auto c = Connecteurs::couleurServie(trace.couleur);
            if (!c)
                continue;
            QPainterPath chemin = TraceSVG::chemin(trace.d);
            chemin.setFillRule(Qt::WindingFill);
            p.fillPath(chemin, QColor::fromRgbF(float(c->rouge), float(c->vert), float(c->bleu)));
        }
        p.restore();
    } else {
        p.fillPath(forme, Theme::couleur(&Palette::champ, this));
        p.setPen(Theme::couleur(&Palette::encreAttenuee, this));
        p.setFont(Typographie::texte(15, QFont::DemiBold));
        p.drawText(carre, Qt::AlignCenter, initiale_);
    }
    QPainterPath filet;
    filet.addRoundedRect(carre.adjusted(0.5, 0.5, -0.5, -0.5), 8.5, 8.5);
    p.setPen(QPen(Theme::couleur(&Palette::bordure, this), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(filet);
}
