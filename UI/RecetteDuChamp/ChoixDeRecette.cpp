#include "UI/RecetteDuChamp/ChoixDeRecette.h"

#include "Core/ListeDeRecettes/ListeDeRecettes.h"
#include "UI/BarreBasseNote/ListeDeRecettes.h"
#include "UI/Composants/CadreDeFeuille.h"
#include "UI/Composants/Lavis.h"

#include <QtCore/QPointer>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

ChoixDeRecette::ChoixDeRecette(API& api, std::optional<QString> noteId, QString rechercheInitiale,
                               std::function<void(const RecetteVue&)> choisir, QWidget* parent)
    : QWidget(parent), choisir_(std::move(choisir)) {
    setMinimumHeight(kHauteurMin);
    auto* dehors = new QVBoxLayout(this);
    dehors->setContentsMargins(0, 0, 0, 0);
    auto* fond = new FondDePage(this);
    dehors->addWidget(fond);
    auto* pile = new QVBoxLayout(fond);
    pile->setContentsMargins(0, 0, 0, 0);
    pile->setSpacing(0);
    pile->addWidget(new PoigneeDeFeuille(fond));
    entete_ = new EnteteDeFeuille(kTitre, kSousTitre, nullptr, nullptr, std::nullopt, true, nullptr, fond);
    pile->addWidget(entete_);

    QPointer<ChoixDeRecette> moi(this);
    ListeDeRecettesModele::Reglages reglages;
    reglages.noteId = std::move(noteId);
    reglages.modale = true;
    reglages.pourChoisir = true;
    reglages.enTeteDePage = false;
    reglages.grisee = [](const RecetteVue&) -> std::optional<QString> { return std::nullopt; };
    reglages.lancer = [moi](const RecetteVue& r) {
        if (moi)
            moi->choisir(r);
    };
    // Ni modification ni création dans le choix.
    reglages.modifier = [](const RecetteVue&) {};
    reglages.creer = [] {};
    reglages.recherche = std::move(rechercheInitiale);
    liste_ = new BarreBasseNote::ListeDeRecettes(new ListeDeRecettesModele(&api, std::move(reglages)), fond);
    auto* cadre = new QWidget(fond);
    auto* c = new QVBoxLayout(cadre);
    c->setContentsMargins(24, 4, 24, 0);
    c->addWidget(liste_);
    pile->addWidget(cadre, 1);
}

void ChoixDeRecette::choisir(const RecetteVue& recette) {
    Feuilles::fermer(this);
    if (choisir_)
        choisir_(recette);
}

FeuilleModale* ChoixDeRecette::presenter(QWidget* vue, API& api, std::optional<QString> noteId,
                                         QString rechercheInitiale, std::function<void(const RecetteVue&)> choisir) {
    auto* f = new FeuilleModale(vue, TailleDeFeuille::moyenne, false);
    Feuilles::retenirPresentateur(f, vue);
    f->setAccessibleName(kTitre);
    auto* choix = new ChoixDeRecette(api, std::move(noteId), std::move(rechercheInitiale), std::move(choisir));
    f->definirContenu(choix);
    // La grande détente : ce que demande le contenu, 560 points au moins (la feuille borne à 760).
    f->definirDetente([choix] { return double(std::max(kHauteurMin, choix->sizeHint().height())); });
    f->show();
    return f;
}
