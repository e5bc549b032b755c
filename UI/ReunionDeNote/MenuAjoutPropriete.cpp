/*
 * Draws the row that adds a property and builds the content of the panel it opens: a searchable
 * list first, then a choice of types once a name is waiting for one. The model holds the search
 * text and that pending name, and its change signal decides when the inner panel is rebuilt;
 * typing only replaces the items of the current one. Choices leave through the callbacks of
 * `entrees_`.
 */
#include "UI/ReunionDeNote/MenuAjoutPropriete.h"

#include "Core/Apparence/Apparence.h"
#include "UI/Composants/MenuQuorel.h"
#include "UI/Composants/PictoVue.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

namespace {

const QString texteDeLaLigne = QStringLiteral("Ajouter une propriété");

QSize tailleDeLaLigne() {
    const QFontMetrics fm(Typographie::texte(13, QFont::Normal));
    // Left margin, icon, gap, text, right margin and one spare pixel: a 130 px text gives 163. The
    // first three terms must match the text offset used when painting.
    return {6 + 14 + 6 + fm.horizontalAdvance(texteDeLaLigne) + 6 + 1, 28};
}

}  // namespace

// The base is built before `entrees_`, so `surOuverture` is read while the parameter is still
// intact. The build lambda reads `entrees_`, so it must not run before construction ends.
MenuAjoutPropriete::MenuAjoutPropriete(Entrees entrees, QWidget* parent)
    : VoletDeMenu(
          [this](QPainter& p, const QRectF& r, bool actif) {
              const QColor encre =
                  Theme::couleur(actif ? Apparence::melange(&Palette::encre, &Palette::encreAttenuee, 0.52)
                                       : Apparence::melange(&Palette::encreAttenuee, &Palette::fond, 0.42),
                                 this);
              if (actif) {
                  QPainterPath forme;
                  forme.addRoundedRect(r, 7, 7);
                  p.fillPath(forme, Theme::couleur(&Palette::champ, this));
              }
              PictoVue::dessiner(p, Picto::plus, QPointF(r.left() + 6, r.center().y() - 7), 14, encre, 1.5);
              p.setFont(Typographie::texte(13, QFont::Normal));
              p.setPen(encre);
              p.drawText(r.adjusted(6 + 14 + 6, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, texteDeLaLigne);
          },
          [this](VoletDeMenu::Fermer fermer) { return construire(std::move(fermer)); }, texteDeLaLigne,
          entrees.surOuverture, false, false, tailleDeLaLigne(), parent),
      entrees_(std::move(entrees)) {}

QWidget* MenuAjoutPropriete::construire(VoletDeMenu::Fermer fermer) {
    // Chaque ouverture part d'une recherche vide, dans la liste.
    auto* boite = new QWidget;
    auto* pile = new QVBoxLayout(boite);
    pile->setContentsMargins(0, 0, 0, 0);
    auto* modele = new AjoutDeProprieteModele(entrees_.disponibles, entrees_.genres, boite);
    modele_ = modele;
    // The callbacks capture this copy, so they do not need the menu itself when they run.
    const Entrees e = entrees_;
    modele->choisir = [fermer, e](const ProprieteDisponible& d) {
        fermer([e, d] {
            if (e.choisir)
                e.choisir(d);
        });
    };
    // Called directly, whereas the two neighbouring choices hand their action to `fermer`.
    modele->creer = [e](const QString& nom, const QString& genre) {
        if (e.creer)
            e.creer(nom, genre);
    };
    modele->fermer = [fermer] { fermer(nullptr); };
    modele->nouvelle = [fermer, e] {
        fermer([e] {
            if (e.nouvelle)
                e.nouvelle();
        });
    };
    // Shared so that the signal connection below keeps the function alive after this method
    // returns.
    auto reconstruire = std::make_shared<std::function<void()>>();
    *reconstruire = [this, boite, pile, modele, fermer] {
        // The rebuild can start from a callback of the old panel itself, so its deletion waits for
        // the event loop.
        if (panneau_)
            panneau_->deleteLater();
        PanneauDeMenu::Options o;
        o.largeur = 262;
        o.recherche = true;
        o.invite = QStringLiteral("Rechercher ou nommer…");
        o.habille = false;
        o.hauteurMax = 420;
        const bool genres = modele->nomAType().has_value();
        if (genres) {
            o.selectionInitiale = 1;
            // Closing the types goes back to the list; closing the list closes the whole volet.
            o.fermer = [modele] { modele->revenirALaListe(); };
        } else {
            o.validerRecherche = [modele] { modele->validerRecherche(); };
            o.fermer = [fermer] { fermer(nullptr); };
        }
        auto* p = new PanneauDeMenu(genres ? modele->typesDe(*modele->nomAType()) : modele->elements(), o, boite);
        panneau_ = p;
        if (QLineEdit* champ = p->champ()) {
            // Filled before the connection below, so restoring the text does not come back as a
            // new search. In the types view it shows the pending name, read-only.
            champ->setText(genres ? *modele->nomAType() : modele->recherche());
            champ->setReadOnly(genres);
            champ->setFocus(Qt::OtherFocusReason);
        }
        connect(p, &PanneauDeMenu::rechercheChangee, modele, [modele, p](const QString& t) {
            if (modele->nomAType())
                return;
            // The panel is kept and only its items change, so the field being typed in survives.
            modele->definirRecherche(t);
            p->definirElements(modele->elements());
        });
        pile->addWidget(p);
    };
    // Le passage de la liste aux genres, ou le retour, rebâtit le panneau.
    auto etaitEnGenres = std::make_shared<bool>(false);
    connect(modele, &AjoutDeProprieteModele::change, boite, [modele, reconstruire, etaitEnGenres] {
        const bool enGenres = modele->nomAType().has_value();
        // Only a switch of view rebuilds: false to false while searching returns here, false to
        // true builds the types.
        if (enGenres == *etaitEnGenres)
            return;
        *etaitEnGenres = enGenres;
        (*reconstruire)();
    });
    (*reconstruire)();
    return boite;
}
