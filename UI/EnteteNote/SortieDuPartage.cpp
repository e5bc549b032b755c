/*
 * Keeps the confirmation sheet and the collaboration follow-up in step. A sortieChange copies the
 * follow-up's request into presentee_, and a presentee_ that turns false while the request still
 * stands cancels it. Confirming starts confirmerLaSortie in the background.
 */
#include "UI/EnteteNote/SortieDuPartage.h"

#include "Core/Issue.h"
#include "Core/PageNote/SuiviCollab.h"
#include "UI/Composants/Dialogues.h"

#include <QtWidgets/QWidget>

SortieDuPartage::SortieDuPartage(QWidget* vue, SuiviCollab* suivi) : QObject(vue), suivi_(suivi) {
    connect(suivi, &SuiviCollab::sortieChange, this, [this] {
        if (suivi_)
            presentee_.definir(suivi_->confirmerSortie());
    });
    // Fermée sans confirmer : la demande tombe.
    connect(&presentee_, &LiaisonBase::change, this, [this] {
        // The confirmerSortie() test stops the echo: when the follow-up itself dropped its
        // request, presentee_ turns false too and there is nothing left to cancel.
        if (suivi_ && !presentee_.valeur() && suivi_->confirmerSortie())
            suivi_->annulerLaSortie();
    });
    QPointer<SuiviCollab> s = suivi;
    feuille_ = new FeuilleLiee(
        vue, &presentee_, [this] { return presentee_.valeur(); }, [this] { presentee_.definir(false); },
        [s]() -> FeuilleDeDialogue* {
            return new ConfirmationQuorel(SuiviCollab::titreDeSortie, s ? s->descriptionDeSortie() : QString(),
                                          SuiviCollab::boutonDeSortie, true, QStringLiteral("Annuler"), std::nullopt,
                                          [s] {
                                              if (s)
                                                  lancerEnFond(s->confirmerLaSortie());
                                          });
        });
}
