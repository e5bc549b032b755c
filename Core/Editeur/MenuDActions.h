#pragma once
// Le menu « Plus d'actions » d'une note : son libellé et ses six groupes
// (réunion, historique, duplication, recette, intervenants, signalement et
// sortie), chacun sous sa condition de droits. Les actions sont celles de
// l'éditeur ; le menu ne fait que les ranger.

#include "Core/Apparence/ElementMenu.h"
#include "Core/Modeles/Notes/MiseEnPageNote.h"
#include "Core/Modeles/Notes/NoteDetail.h"
#include "Core/Modeles/Notes/PersonneDeNote.h"
#include "Core/Modeles/NotesCollab/AccesDeNote.h"

class API;

#include <QtCore/QPointer>
#include <QtCore/QUrl>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace MenuDActions {

QString libelle(int nonLus);

// Le lecteur tient ce droit : aucun accès publié, propriétaire, ou le droit donné.
bool tient(const std::optional<AccesDeNote>& acces, bool DroitsDAcces::*droit);

struct Intervenant {
    QString nom;
    bool lu = false;  // lu à l'écran de l'appel
};

struct Contexte {
    std::optional<AccesDeNote> acces;
    bool peutEcrire = false;  // ce que dit le bail
    std::optional<VueEvenementDeNote> evenement;
    QString type = QStringLiteral("note");
    bool reunionPresente = false;  // la mise en page a sa partie réunion
    QList<Intervenant> intervenants;
    bool duplicationEnCours = false;
    // L'identifiant de la note est un identifiant servi (signalable).
    bool signalable = false;
};

struct Actions {
    std::function<void()> choisirReunion;
    std::function<void(const QUrl&)> ouvrirLien;
    std::function<void()> detacher;
    std::function<void()> activite;
    std::function<void()> versions;
    std::function<void()> dupliquer;
    std::function<void(bool)> recette;
    std::function<void(const QString&)> renommer;
    std::function<void()> signaler;
    std::function<void()> quitter;
};

ElementsMenu elements(const Contexte& contexte, const Actions& actions);

// Les six groupes, chacun après son séparateur, dans l'ordre de `elements`,
// pour un menu qui en intercale d'autres.
ElementsMenu reunion(const Contexte& contexte, const Actions& actions);
ElementsMenu historique(const Contexte& contexte, const Actions& actions);
ElementsMenu duplication(const Contexte& contexte, const Actions& actions);
ElementsMenu recette(const Contexte& contexte, const Actions& actions);
ElementsMenu intervenants(const Contexte& contexte, const Actions& actions);
ElementsMenu sortie(const Contexte& contexte, const Actions& actions);

// Copie la note dans les notes du lecteur (l'ouvre, le dit) ; vrai quand c'est fait.
// Un échec se dit en message, sauf une annulation.
QCoro::Task<bool> dupliquerNote(QPointer<API> api, QString id);
// Marque ou démarque la note comme recette et le dit ; rend la note servie,
// aucune après un échec (dit en message, sauf une annulation).
QCoro::Task<std::optional<NoteDetail>> basculerRecette(QObject* proprietaire, QPointer<API> api, QString id,
                                                       bool recette);

}  // namespace MenuDActions
