/*
 * Holds the one shared page factory and announces its replacement.
 */
#include "UI/NotesView/PageDeLaColonne.h"

#include "UI/NotesView/ColonneDeLaNote.h"

namespace {
PagesDeLaColonne::Fabrique& fabriquePartagee() {
    // Built on first use, and empty until definirFabrique is called.
    static PagesDeLaColonne::Fabrique f;
    return f;
}
}  // namespace

void PagesDeLaColonne::definirFabrique(Fabrique fabrique) {
    fabriquePartagee() = std::move(fabrique);
    // Emitted after the assignment, so listeners read the new factory.
    emit AnnonceDesPages::partagee().fabriqueChangee();
}

const PagesDeLaColonne::Fabrique& PagesDeLaColonne::fabrique() {
    return fabriquePartagee();
}

AnnonceDesPages& AnnonceDesPages::partagee() {
    static AnnonceDesPages a;
    return a;
}
