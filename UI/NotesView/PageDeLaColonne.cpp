#include "UI/NotesView/PageDeLaColonne.h"

#include "UI/NotesView/ColonneDeLaNote.h"

#include <utility>

namespace {
PagesDeLaColonne::Fabrique& fabriquePartagee() {
    static PagesDeLaColonne::Fabrique f;
    return f;
}
std::function<void()>& preparationPartagee() {
    static std::function<void()> p;
    return p;
}
// Demandée avant d'être posée.
bool preparationDemandee = false;
}  // namespace

void PagesDeLaColonne::definirFabrique(Fabrique fabrique) {
    fabriquePartagee() = std::move(fabrique);
    emit AnnonceDesPages::partagee().fabriqueChangee();
}

const PagesDeLaColonne::Fabrique& PagesDeLaColonne::fabrique() {
    return fabriquePartagee();
}

void PagesDeLaColonne::definirPreparation(std::function<void()> preparation) {
    preparationPartagee() = std::move(preparation);
    if (preparationPartagee() && std::exchange(preparationDemandee, false))
        preparationPartagee()();
}

void PagesDeLaColonne::preparer() {
    if (const auto& p = preparationPartagee())
        p();
    else
        preparationDemandee = true;
}

AnnonceDesPages& AnnonceDesPages::partagee() {
    static AnnonceDesPages a;
    return a;
}
