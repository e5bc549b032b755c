#pragma once
// L'accueil servi : salut, illustration du moment, bloc des prochaines
// réunions, notes, discussions et projets récents, phrases des listes vides et
// suggestion. Tout se lit tolérant : une clé absente, nulle ou d'un autre type
// prend son défaut ; une liste dont un élément n'est pas un objet reste vide.
// Le serveur fait tout le travail des dates : rien n'est recalculé ici.

#include "Core/Modeles/VuesServies/CodecServi.h"
#include "Core/Modeles/VuesServies/VueAgenda.h"

#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QUrl>

#include <optional>

struct InvitationDAccueil {
    QString titre;
    QString texte;
    QString bouton;
    bool operator==(const InvitationDAccueil&) const = default;
};
QUOREL_SERVI(InvitationDAccueil, SERVI_T(titre), SERVI_T(texte), SERVI_T(bouton))
QUOREL_JSON_EXTERNE(InvitationDAccueil)

struct FenetreDAgenda {
    qint64 page = 0;
    std::optional<qint64> precedente;
    std::optional<qint64> suivante;
    bool operator==(const FenetreDAgenda&) const = default;
};
QUOREL_SERVI(FenetreDAgenda, SERVI_T(page), SERVI_T(precedente), SERVI_T(suivante))
QUOREL_JSON_EXTERNE(FenetreDAgenda)

struct EvenementDAccueil {
    QString id;
    QString titre;
    QString quand;
    bool enCours = false;
    std::optional<QString> geste;
    std::optional<QString> visio;
    std::optional<VueReunion> reunion;
    std::optional<QString> couleur;
    bool operator==(const EvenementDAccueil&) const = default;
};
QUOREL_SERVI(EvenementDAccueil, SERVI_T(id), SERVI_T(titre), SERVI_T(quand), SERVI_T(enCours), SERVI_T(geste),
             SERVI_T(visio), SERVI_T(reunion), SERVI_T(couleur))
QUOREL_JSON_EXTERNE(EvenementDAccueil)

struct JourDAccueil {
    QString jour;
    QString numero;
    QString mois;
    QString jourCourt;
    QList<EvenementDAccueil> evenements;
    bool operator==(const JourDAccueil&) const = default;
};
QUOREL_SERVI(JourDAccueil, SERVI_T(jour), SERVI_T(numero), SERVI_T(mois), SERVI_T(jourCourt), SERVI_T(evenements))
QUOREL_JSON_EXTERNE(JourDAccueil)

struct AgendaDAccueil {
    QString etat;
    std::optional<QString> source;
    QList<JourDAccueil> jours;
    std::optional<QString> phrase;
    std::optional<InvitationDAccueil> invitation;
    std::optional<QString> lien;
    std::optional<FenetreDAgenda> fenetre;
    bool operator==(const AgendaDAccueil&) const = default;
};
QUOREL_SERVI(AgendaDAccueil, SERVI_T(etat), SERVI_T(source), SERVI_T(jours), SERVI_T(phrase), SERVI_T(invitation),
             SERVI_T(lien), SERVI_T(fenetre))
QUOREL_JSON_EXTERNE(AgendaDAccueil)

struct NoteDAccueil {
    QString id;
    QString titre;
    std::optional<QString> icone;
    std::optional<QString> dossier;
    QString quand;
    std::optional<QString> groupe;
    bool operator==(const NoteDAccueil&) const = default;
};
QUOREL_SERVI(NoteDAccueil, SERVI_T(id), SERVI_T(titre), SERVI_T(icone), SERVI_T(dossier), SERVI_T(quand),
             SERVI_T(groupe))
QUOREL_JSON_EXTERNE(NoteDAccueil)

struct DiscussionDAccueil {
    QString id;
    QString titre;
    std::optional<QString> meta;
    QString quand;
    bool operator==(const DiscussionDAccueil&) const = default;
};
QUOREL_SERVI(DiscussionDAccueil, SERVI_T(id), SERVI_T(titre), SERVI_T(meta), SERVI_T(quand))
QUOREL_JSON_EXTERNE(DiscussionDAccueil)

struct ProjetDAccueil {
    QString id;
    QString nom;
    std::optional<QString> icone;
    std::optional<QString> couleur;
    QString meta;
    bool operator==(const ProjetDAccueil&) const = default;
};
QUOREL_SERVI(ProjetDAccueil, SERVI_T(id), SERVI_T(nom), SERVI_T(icone), SERVI_T(couleur), SERVI_T(meta))
QUOREL_JSON_EXTERNE(ProjetDAccueil)

struct SuggestionDAccueil {
    QString libelle;
    QString consigne;
    bool operator==(const SuggestionDAccueil&) const = default;
};
QUOREL_SERVI(SuggestionDAccueil, SERVI_T(libelle), SERVI_T(consigne))
QUOREL_JSON_EXTERNE(SuggestionDAccueil)

struct VueAccueil {
    struct Vides {
        QString notes;
        QString discussions;
        QString projets;
        bool operator==(const Vides&) const = default;
    };

    QString salut;
    QString contexte;
    QString illustration;
    AgendaDAccueil agenda;
    QList<NoteDAccueil> notes;
    QList<DiscussionDAccueil> discussions;
    QList<ProjetDAccueil> projets;
    Vides vides;
    // Gardée seulement avec un libellé et une consigne qui ne soit pas blanche.
    std::optional<SuggestionDAccueil> suggestion;
    bool operator==(const VueAccueil&) const = default;
};
QUOREL_SERVI(VueAccueil::Vides, SERVI_T(notes), SERVI_T(discussions), SERVI_T(projets))
QUOREL_JSON_EXTERNE(VueAccueil::Vides)
void apresLecture(VueAccueil& v);
QUOREL_SERVI(VueAccueil, SERVI_T(salut), SERVI_T(contexte), SERVI_T(illustration), SERVI_T(agenda), SERVI_T(notes),
             SERVI_T(discussions), SERVI_T(projets), SERVI_T(vides), SERVI_T(suggestion))
QUOREL_JSON_EXTERNE(VueAccueil)

// Les décisions de l'écran d'accueil, tirées des enregistrements servis.
namespace Accueil {

struct Forme {
    enum class Genre { jours, phrase, invitation, rien };
    Genre genre = Genre::rien;
    QString phrase;                                // pour `phrase`
    std::optional<InvitationDAccueil> invitation;  // pour `invitation`
    bool operator==(const Forme&) const = default;
};

enum class Geste { demarrer, preparer, aucun };

struct Rattachement {
    QString source;
    QString id;
    bool operator==(const Rattachement&) const = default;
};

Forme forme(const AgendaDAccueil& agenda);
Geste geste(const EvenementDAccueil& evenement);
// L'adresse "https" de la visio d'un événement, une fois rognée.
std::optional<QUrl> lienDeVisio(const EvenementDAccueil& evenement);
std::optional<Rattachement> rattachement(const AgendaDAccueil& agenda, const EvenementDAccueil& evenement);
// Les douze noms d'illustration reconnus.
const QSet<QString>& illustrations();
// Le texte rogné, ou rien quand il ne reste rien.
std::optional<QString> aEnvoyer(const QString& texte);

}  // namespace Accueil
