#include "CartesDeBloc.h"

#include "Core/Modeles/NotesBlocs/LiensNote.h"
#include "Core/Notifications.h"
#include "UI/Composants/IconeDeNoteVue.h"
#include "UI/Composants/PictoVue.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

CarteDeBloc::CarteDeBloc(Picto picto, QString titre, QWidget* parent)
    : BoutonBase(parent), picto_(picto), titre_(std::move(titre)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize CarteDeBloc::sizeHint() const {
    return {200, 40};
}

void CarteDeBloc::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(Theme::couleur(&Palette::bordure, this), 1));
    p.setBrush(Theme::couleur(survole() ? &Palette::champ : &Palette::carte, this));
    p.drawRoundedRect(r, 8, 8);
    PictoVue::dessiner(p, picto_, QPointF(12, (height() - 16) / 2.0), 16,
                       Theme::couleur(&Palette::encreAttenuee, this));
    p.setFont(Typographie::texte(14, QFont::Medium));
    p.setPen(Theme::couleur(&Palette::encre, this));
    p.drawText(QRectF(38, 0, width() - 50, height()), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
               fontMetrics().elidedText(titre_, Qt::ElideRight, width() - 50));
}

CarteDeSousPage::CarteDeSousPage(BlocNote bloc, std::optional<QList<PageDeNote>> pages, Liaison<bool>* focus,
                                 bool peutPrendreLeCurseur, QWidget* parent)
    : CarteDeBloc(Picto::document, QString(), parent), carte_(SousPages::carte(bloc, pages)), focus_(focus) {
    setAccessibleName(carte_.nomAccessible);
    setAccessibleDescription(carte_.aide.value_or(QString()));
    if (carte_.icone) {
        auto* icone = new IconeDeNoteVue(carte_.icone, 18, 16, this);
        icone->setAttribute(Qt::WA_TransparentForMouseEvents);
        icone->setFixedSize(22, 22);
        icone->move(4, 0);
    }
    if (focus)
        connect(focus, &LiaisonBase::change, this, qOverload<>(&QWidget::update));
    const auto ouvrir = carte_.aOuvrir();
    connect(this, &QAbstractButton::clicked, this, [focus, peutPrendreLeCurseur, ouvrir] {
        if (peutPrendreLeCurseur && focus)
            focus->definir(true);
        if (ouvrir)
            CentreNotifications::defaut().poster(quorelOuvrirNote, {{QStringLiteral("objet"), *ouvrir}});
    });
}

QSize CarteDeSousPage::sizeHint() const {
    const QFontMetrics fm(Typographie::texte(15, QFont::Medium));
    return {4 + 22 + 8 + fm.horizontalAdvance(carte_.titre) + 4, std::max(22, fm.height()) + 12};
}

void CarteDeSousPage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (focus_ && focus_->valeur()) {
        QPainterPath forme;
        forme.addRoundedRect(QRectF(rect()), 6, 6);
        p.fillPath(forme, Theme::couleur(&Palette::carte, this));
    }
    const double milieu = height() / 2.0;
    if (auto* icone = findChild<IconeDeNoteVue*>())
        icone->move(4, int(milieu - 11));
    else
        PictoVue::dessiner(p, Picto::document, QPointF(4 + 3, milieu - 8), 16,
                           Theme::couleur(&Palette::encreAttenuee, this));
    const bool introuvable = carte_.situation == SousPages::Situation::introuvable;
    const QFont police = Typographie::texte(15, QFont::Medium);
    const QFontMetricsF fm(police);
    const double x = 4 + 22 + 8;
    const QString titre = fm.elidedText(carte_.titre, Qt::ElideRight, std::max(0.0, width() - x - 4));
    p.setFont(police);
    p.setPen(Theme::couleur(introuvable ? &Palette::encreAttenuee : &Palette::encre, this));
    const QRectF zone(x, 0, width() - x - 4, height());
    p.drawText(zone, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, titre);
    if (!introuvable) {
        const double base = milieu + (fm.ascent() - fm.descent()) / 2 + fm.underlinePos() + 0.5;
        p.setPen(QPen(Theme::couleur(&Palette::bordure, this), std::max(1.0, fm.lineWidth())));
        p.drawLine(QPointF(x, base), QPointF(x + fm.horizontalAdvance(titre), base));
    }
    if (focusClavier())
        dessinerFocus(p, QRectF(rect()), 6);
}

CarteDeFichierJoint::CarteDeFichierJoint(BlocNote bloc, std::optional<FichierJoint> info, Liaison<bool>* focus,
                                         bool peutPrendreLeCurseur, QWidget* parent)
    : CarteDeBloc(Picto::document, info ? (info->libelle.isEmpty() ? info->nom : info->libelle) : bloc.texte, parent) {
    setAccessibleName(titre());
    connect(this, &QAbstractButton::clicked, this, [focus, peutPrendreLeCurseur] {
        if (peutPrendreLeCurseur && focus)
            focus->definir(true);
    });
}
