#include "CartesDeBloc.h"

#include "Core/Modeles/NotesBlocs/LiensNote.h"
#include "Core/Notifications.h"
#include "UI/Composants/PictoVue.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtGui/QPainter>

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

namespace {

// Le titre de la page, absent quand elle n'est pas parmi les pages données.
std::optional<QString> titreDeSousPage(const BlocNote& bloc, const std::optional<QList<PageDeNote>>& pages,
                                       const std::optional<QString>& id) {
    if (!pages)
        return bloc.texte;
    for (const PageDeNote& p : *pages)
        if (id && p.id == *id)
            return p.titre;
    return std::nullopt;
}

QString afficheDeSousPage(const BlocNote& bloc, const std::optional<QList<PageDeNote>>& pages) {
    return titreDeSousPage(bloc, pages, noteIdDuLien(bloc.cible, originesDeLApplication()))
        .value_or(QStringLiteral("Page introuvable"));
}

}  // namespace

CarteDeSousPage::CarteDeSousPage(BlocNote bloc, std::optional<QList<PageDeNote>> pages, Liaison<bool>* focus,
                                 bool peutPrendreLeCurseur, QWidget* parent)
    : CarteDeBloc(Picto::document, afficheDeSousPage(bloc, pages), parent) {
    const auto id = noteIdDuLien(bloc.cible, originesDeLApplication());
    const bool connue = titreDeSousPage(bloc, pages, id).has_value();
    setAccessibleName(connue ? QStringLiteral("Page ") + titre() : QStringLiteral("Page introuvable"));
    connect(this, &QAbstractButton::clicked, this, [focus, peutPrendreLeCurseur, id, connue] {
        if (peutPrendreLeCurseur && focus)
            focus->definir(true);
        if (id && connue)
            CentreNotifications::defaut().poster(quorelOuvrirNote, {{QStringLiteral("objet"), *id}});
    });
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
