/*
 * Offers the recipe list purely for choosing: the list model is configured so that editing and
 * creating do nothing, and picking a recipe goes to this widget's own choisir. The static
 * presenter builds the widget and hands it to the shared recipe sheet code for display.
 */
#include "UI/RecetteDuChamp/ChoixDeRecette.h"

#include "Core/ListeDeRecettes/ListeDeRecettes.h"
#include "UI/BarreBasseNote/ListeDeRecettes.h"
#include "UI/Composants/CadreDeFeuille.h"

#include <QtCore/QPointer>

ChoixDeRecette::ChoixDeRecette(API& api, std::optional<QString> noteId, QString rechercheInitiale,
                               std::function<void(const RecetteVue&)> choisir, QWidget* parent)
    : QWidget(parent), choisir_(std::move(choisir)) {
    QPointer<ChoixDeRecette> moi(this);
    ListeDeRecettesModele::Reglages reglages;
    reglages.noteId = std::move(noteId);
    reglages.modale = true;
    reglages.pourChoisir = true;
    reglages.enTeteDePage = false;
    reglages.grisee = [](const RecetteVue&) -> std::optional<QString> { return std::nullopt; };
    // The list reports a pick through this closure, which does nothing once the widget is gone.
    reglages.lancer = [moi](const RecetteVue& r) {
        if (moi)
            moi->choisir(r);
    };
    // Ni modification ni création dans le choix.
    reglages.modifier = [](const RecetteVue&) {};
    reglages.creer = [] {};
    reglages.recherche = std::move(rechercheInitiale);
    liste_ = new BarreBasseNote::ListeDeRecettes(new ListeDeRecettesModele(&api, std::move(reglages)), this);
    BarreBasseNote::FeuilleDeRecettes::cadrer(this, kTitre, kSousTitre, liste_, entete_);
}

void ChoixDeRecette::choisir(const RecetteVue& recette) {
    // Closing comes first so that the host acts with the sheet already dismissed. choisir_ is read
    // afterwards, so this object must outlive the call.
    Feuilles::fermer(this);
    if (choisir_)
        choisir_(recette);
}

FeuilleModale* ChoixDeRecette::presenter(QWidget* vue, API& api, std::optional<QString> noteId,
                                         QString rechercheInitiale, std::function<void(const RecetteVue&)> choisir) {
    auto* choix = new ChoixDeRecette(api, std::move(noteId), std::move(rechercheInitiale), std::move(choisir));
    return BarreBasseNote::FeuilleDeRecettes::presenter(vue, choix, kTitre);
}
