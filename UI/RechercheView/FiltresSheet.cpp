/*
 * Lets the user unfold facets and tick their values, all of which live in the shared
 * FiltresDeRecherche object, not in the sheet. A click on a row changes that object, its change
 * signal runs actualiser, and charge_ receives the new state along with contenuDe as its builder.
 * The sheet itself keeps only whether it is open, which lets it call apres_ once per closing.
 */
#include "FiltresSheet.h"

#include "Core/Recherche/FiltresDeRecherche.h"
#include "UI/Cadres/Chargement.h"
#include "UI/Composants/BoutonFeuille.h"
#include "UI/Composants/Cartes.h"
#include "UI/Composants/ChampFeuille.h"
#include "UI/Composants/Etats.h"
#include "UI/Composants/Lignes.h"

#include <QtCore/QPointer>
#include <QtGui/QShowEvent>
#include <QtWidgets/QVBoxLayout>

namespace {

// A free function because its result is an argument of the base constructor, which runs before the
// sheet's members exist. The layout is required: charge_ is added to it later.
QWidget* contenuDeFeuille() {
    auto* w = new QWidget;
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    return w;
}

}  // namespace

FiltresSheet::FiltresSheet(FiltresDeRecherche* filtres, std::function<void()> apres, QWidget* parent)
    : FeuilleQuorel(
          FiltresDeRecherche::titre, FiltresDeRecherche::sousTitre, std::nullopt, nullptr,
          QStringLiteral("Tout effacer"),
          [this] {
              // This lambda reads members that are initialised after the base class, so it must
              // not run during construction. Clearing calls apres_ at once, without waiting for
              // the sheet to close.
              filtres_->toutEffacer();
              if (apres_)
                  apres_();
          },
          std::nullopt, TailleDeFeuille::moyenne, true, Detentes{Detente::moyenne(), Detente::grande()},
          contenuDeFeuille(), parent),
      filtres_(filtres),
      apres_(std::move(apres)) {
    setObjectName(QStringLiteral("FiltresSheet"));
    QPointer<FiltresDeRecherche> f(filtres_);
    charge_ = new ChargeDe<FacettesRecherche>([] { return new FantomeCartes(2, 2); },
                                              [f]() -> QCoro::Task<> {
                                                  if (f)
                                                      co_await f->charger();
                                              },
                                              [this](const FacettesRecherche& v) { return contenuDe(v); }, contenu());
    contenu()->layout()->addWidget(charge_);
    connect(filtres_, &FiltresDeRecherche::change, this, &FiltresSheet::actualiser);
    actualiser();
}

void FiltresSheet::showEvent(QShowEvent* e) {
    FeuilleQuorel::showEvent(e);
    // Spontaneous events come from the window system, for instance when a minimised window is
    // restored; they are not a new opening and must not fold the facets again.
    if (e->spontaneous() || ouverte_)
        return;
    ouverte_ = true;
    // Chaque ouverture part repliée ; des facettes pas encore là se relisent.
    filtres_->replierTout();
    if (!filtres_->etat().valeur())
        filtres_->charger();
}

void FiltresSheet::hideEvent(QHideEvent* e) {
    FeuilleQuorel::hideEvent(e);
    if (e->spontaneous() || !ouverte_)
        return;
    // Example: showing sets the flag, minimising sends a spontaneous hide that changes nothing,
    // and closing clears the flag and calls apres_. A hide with no opening before it is ignored.
    ouverte_ = false;
    if (apres_)
        apres_();
}

void FiltresSheet::actualiser() {
    if (auto* action = boutonAction()) {
        const auto libelle = filtres_->libelleToutEffacer();
        action->setVisible(libelle.has_value());
        if (libelle) {
            action->setText(*libelle);
            action->setAccessibleName(*libelle);
            action->updateGeometry();
        }
    }
    // Le contenu se refait : le focus revient à la rangée qui l'avait.
    const QWidget* focus = focusWidget();
    // The name is copied before the state is handed over, because the focused row may be destroyed
    // by the rebuild and its pointer could no longer be read.
    const QString nom = focus && isAncestorOf(focus) ? focus->objectName() : QString();
    charge_->definirEtat(filtres_->etat());
    if (!nom.isEmpty())
        if (auto* w = charge_->vue() ? charge_->vue()->findChild<QWidget*>(nom) : nullptr)
            w->setFocus(Qt::OtherFocusReason);
}

// The object names set on the rows are what actualiser uses to find the focus again, so they must
// stay the same from one build to the next.
QWidget* FiltresSheet::contenuDe(const FacettesRecherche& f) {
    auto* colonne = new QWidget;
    auto* pile = new QVBoxLayout(colonne);
    pile->setContentsMargins(0, 0, 0, 0);
    pile->setSpacing(16);
    const auto groupe = [&](const QString& titre, const QList<FiltresDeRecherche::Facette>& facettes) {
        const auto cochables = FiltresDeRecherche::cochables(facettes);
        if (cochables.isEmpty())
            return;
        auto* g = new GroupeDeFeuille(titre, std::nullopt, std::nullopt, true, colonne);
        g->setObjectName(titre);
        bool premiere = true;
        for (const auto& facette : cochables) {
            // Separators go between facets, and one precedes each value. With a first facet
            // unfolded on two values, the order is facet, line, value, line, value, line, next
            // facet.
            if (!premiere)
                g->ajouter(new Separateur);
            premiere = false;
            const QString cle = facette.key;
            auto* ligne = new LigneReglage(std::nullopt, cle, EntierFr::ecrire(facette.values.size()), false,
                                           std::nullopt, [this, cle] { filtres_->deployer(cle); });
            ligne->setObjectName(cle);
            g->ajouter(ligne);
            // deployee is compared with one key, so at most one facet shows its values.
            if (filtres_->deployee() != cle)
                continue;
            for (const auto& v : facette.values) {
                g->ajouter(new Separateur);
                const QString valeur = v.value;
                auto* choix = new LigneChoix(valeur, EntierFr::ecrire(v.count), filtres_->actif(cle, valeur), true,
                                             [this, cle, valeur] { filtres_->basculer(cle, valeur); });
                // Joining key and value, as in "langue=fr", keeps the same value apart under two
                // facets.
                choix->setObjectName(cle + u'=' + valeur);
                g->ajouter(choix);
            }
        }
        pile->addWidget(g);
    };
    groupe(FiltresDeRecherche::partagees, f.shared);
    groupe(FiltresDeRecherche::specifiques, f.others);
    if (const auto vide = FiltresDeRecherche::texteVide(f))
        pile->addWidget(new EtatVide(*vide, std::nullopt, colonne));
    pile->addStretch(1);
    return colonne;
}
