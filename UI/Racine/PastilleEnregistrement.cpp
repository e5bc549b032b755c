#include "PastilleEnregistrement.h"

#include "UI/Application/Enregistreur.h"
#include "UI/Cadres/Chrome.h"
#include "UI/Composants/Boutons.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtGui/QPainter>

PastilleEnregistrement::PastilleEnregistrement(Enregistreur& enregistreur, QWidget* parent)
    : QAbstractButton(parent), enregistreur_(&enregistreur) {
    setObjectName(QStringLiteral("pastilleEnregistrement"));
    setText(QStringLiteral("Enregistrement en cours"));
    setAccessibleName(text());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    BoutonQuorel::habiller(this);
    connect(&enregistreur, &Enregistreur::noteIdChange, this, &PastilleEnregistrement::suivre);
    connect(this, &QAbstractButton::clicked, this, [this] {
        const auto note = enregistreur_ ? enregistreur_->noteId() : std::nullopt;
        const auto ouvrir = Chrome::valeurs(this).ouvrirNote;
        if (note && ouvrir)
            ouvrir(*note);
    });
    suivre();
}

void PastilleEnregistrement::suivre() {
    setVisible(enregistreur_ && enregistreur_->noteId().has_value());
}

QSize PastilleEnregistrement::sizeHint() const {
    return {200, 40};
}

void PastilleEnregistrement::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Theme::couleur(&Palette::bordure, this), 1));
    p.setBrush(Theme::couleur(&Palette::carte, this));
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    p.setPen(Qt::NoPen);
    p.setBrush(Theme::couleur(&Palette::destructif, this));
    p.drawEllipse(QPointF(16, height() / 2.0), 5, 5);
    p.setFont(Typographie::texte(13, QFont::Medium));
    p.setPen(Theme::couleur(&Palette::navEncre, this));
    p.drawText(QRectF(30, 0, width() - 38, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
}
