/*
 * Builds the editor's four dialogs and hands each one back to the caller, without showing it. The
 * two that act on the note model hold it through a weak pointer, since the note can close while
 * its dialog is still open; confirming then does nothing. The other two pass on the caller's own
 * callback as it is, so whatever that callback captures must outlive the dialog.
 */
#include "UI/Editeur/DialoguesDeNote.h"

#include "Core/Editeur/NoteEditeurModele.h"

#include <QtCore/QPointer>

namespace DialoguesDeNote {

SaisieQuorel* renommerLocuteur(NoteEditeurModele* modele, const QString& de, Liaison<QString>& nom, QWidget* parent) {
    QPointer<NoteEditeurModele> m(modele);
    // The field's binding belongs to the caller and is watched like the model. Its text is read
    // when the user confirms, so the rename uses what was typed last, while `de` is copied now.
    QPointer<Liaison<QString>> texte(&nom);
    return new SaisieQuorel(
        QStringLiteral("Renommer le locuteur"),
        QStringLiteral("Tous ses tours de parole prennent ce nom, dans le texte comme dans la recherche."),
        QStringLiteral("Nom"), QStringLiteral("Camille"), nom, QStringLiteral("Renommer"),
        [m, texte, de] {
            if (m && texte)
                m->renommer(de, texte->valeur());
        },
        parent);
}

ConfirmationQuorel* detacherReunion(NoteEditeurModele* modele, QWidget* parent) {
    QPointer<NoteEditeurModele> m(modele);
    return new ConfirmationQuorel(
        QStringLiteral("Détacher la réunion ?"),
        QStringLiteral("La note garde son titre, son contenu et ses propriétés. Le lien vers l'agenda est retiré."),
        QStringLiteral("Détacher"), true, QStringLiteral("Annuler"), std::nullopt,
        [m] {
            if (m)
                m->detacherReunion();
        },
        parent);
}

ConfirmationQuorel* quitterLaNote(const std::optional<AccesDeNote>& acces, std::function<void()> quitter,
                                  QWidget* parent) {
    // Without access details the description is left empty and the dialog still opens.
    return new ConfirmationQuorel(QStringLiteral("Quitter cette note partagée ?"),
                                  acces ? acces->phraseDeSortie() : QString(), QStringLiteral("Quitter la note"), true,
                                  QStringLiteral("Annuler"), std::nullopt, std::move(quitter), parent);
}

ConfirmationQuorel* confirmerRangement(const RangementAConfirmer& rangement, QWidget* parent) {
    return new ConfirmationQuorel(rangement.confirmation.titre, rangement.confirmation.description,
                                  rangement.confirmation.action, false, QStringLiteral("Annuler"), std::nullopt,
                                  rangement.confirmer, parent);
}

}  // namespace DialoguesDeNote
