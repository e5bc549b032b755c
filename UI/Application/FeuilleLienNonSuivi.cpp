/*
 * Keeps a dialog on a screen in step with the link policy's text: changes of the policy flow into
 * montre_, which the presenter displays, and an emptied montre_ flows back as a closing.
 */
#include "FeuilleLienNonSuivi.h"

FeuilleLienNonSuivi::FeuilleLienNonSuivi(QWidget* ecran, PolitiqueDeLiens& politique)
    : QObject(ecran), politique_(&politique), montre_(std::nullopt, this) {
    presentant_ = new PresentantUneValeur<QString>(ecran, montre_, [](const QString& texte) -> FeuilleDeDialogue* {
        return new ConfirmationQuorel(PolitiqueDeLiens::titreDeLaFeuille, texte, std::nullopt, false,
                                      PolitiqueDeLiens::annuler, std::nullopt, [] {});
    });
    presentant_->setParent(this);
    connect(&politique, &PolitiqueDeLiens::montreChange, this, [this] {
        if (politique_)
            montre_.definir(politique_->montre());
    });
    // Toute fermeture de la feuille, par Échap comme par le bureau, vide le texte.
    connect(&montre_, &LiaisonBase::change, this, [this] {
        // A new text also reaches this slot; only an emptied one closes the policy.
        if (politique_ && !montre_.valeur())
            politique_->fermer();
    });
}
