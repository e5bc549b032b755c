#include "Core/PageNote/ClassementNote.h"

#include "Core/API/API.h"
#include "Core/API/Familles/Notes.h"
#include "Core/API/Familles/Partage.h"
#include "Core/Apparence/Toasts.h"
#include "Core/Editeur/TransportCollab.h"
#include "Core/Issue.h"
#include "Core/Notifications.h"

#include <QtCore/QUuid>

namespace {

void rafraichirLesNotes() {
    CentreNotifications::defaut().poster(QStringLiteral("quorel.rafraichirNotes"));
}

// Un échec se dit, sauf une annulation.
void direLEchec(const Issue<>& issue) {
    if (const auto texte = issue.texte())
        Toasts::partage().poser({.texte = *texte, .nature = Toasts::Nature::erreur});
}

}  // namespace

namespace GestesDeProjet {

bool maNote(const std::optional<AccesDeNote>& acces) {
    return !acces || acces->role == QLatin1String("proprietaire");
}

QString titreDeConfirmation(const QString& nom) {
    return QStringLiteral("Retirer cette note du projet « ") + nom + QStringLiteral(" » ?");
}

QString descriptionDeConfirmation(bool maNote) {
    return maNote ? QStringLiteral("Les membres du projet n'y auront plus accès.")
                  : QStringLiteral("Les membres du projet n'y auront plus accès. Elle reste à son auteur.");
}

QCoro::Task<bool> retirer(QString noteId, ProjetDeNote projet, bool maNote, QPointer<API> api) {
    if (!api)
        co_return false;
    if (maNote) {
        // Le propriétaire retire au projet son accès à la note.
        auto partage = co_await essayer(api->partageDeNote(api, noteId));
        if (!partage) {
            direLEchec(partage);
            co_return false;
        }
        if (partage->projet && api) {
            auto retrait = co_await essayer(api->retirerLAcces(api, noteId, partage->projet->id));
            if (!retrait) {
                direLEchec(retrait);
                co_return false;
            }
        }
        rafraichirLesNotes();
        co_return true;
    }
    // Un membre sort la note du projet, puis regarde s'il la lit encore.
    auto retrait = co_await essayer(api->retirerNoteDuProjet(api, projet.id, noteId));
    if (!retrait) {
        direLEchec(retrait);
        co_return false;
    }
    if (!api)
        co_return true;
    auto relue = co_await essayer(api->note(api, noteId, std::nullopt));
    // Seul un refus 403 ou 404 dit que la note est partie ; un autre échec ne dit rien d'elle.
    if (relue.statut() == 403 || relue.statut() == 404) {
        NotesSupprimeesIci::ajouter(noteId);
        CentreNotifications::defaut().poster(QStringLiteral("quorel.noteQuittee"), {{QStringLiteral("objet"), noteId}});
        Toasts::partage().poser({.texte = retiree, .nature = Toasts::Nature::succes});
        co_return true;
    }
    rafraichirLesNotes();
    co_return true;
}

}  // namespace GestesDeProjet
