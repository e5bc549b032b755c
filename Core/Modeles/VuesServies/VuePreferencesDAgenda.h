#pragma once
// Les préférences de l'agenda d'accueil : réglages servis, bloc des agendas du
// compte connecté, la demande d'un changement et la réponse qui rend les
// préférences et le bloc d'agenda recalculé. Lecture tolérante comme l'accueil,
// sauf que les listes de réglages et d'agendas sautent un à un leurs éléments
// illisibles puis écartent les incomplets, et que la réponse d'un changement
// exige ses deux clés.

#include "Core/Modeles/VuesServies/CodecServi.h"
#include "Core/Modeles/VuesServies/VueAccueil.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

struct ReglageDAgenda {
    QString cle;
    QString titre;
    QString texte;
    bool actif = false;
    bool operator==(const ReglageDAgenda&) const = default;
};
QUOREL_SERVI(ReglageDAgenda, SERVI_T(cle), SERVI_T(titre), SERVI_T(texte), SERVI_T(actif))
QUOREL_JSON_EXTERNE(ReglageDAgenda)

struct AgendaAffichable {
    QString id;
    QString nom;
    std::optional<QString> couleur;
    bool principal = false;
    bool actif = false;
    bool operator==(const AgendaAffichable&) const = default;
};
QUOREL_SERVI(AgendaAffichable, SERVI_T(id), SERVI_T(nom), SERVI_T(couleur), SERVI_T(principal), SERVI_T(actif))
QUOREL_JSON_EXTERNE(AgendaAffichable)

struct BlocDAgendas {
    QString titre;
    QString etat;
    // Présents seulement quand ils ne sont pas blancs ; gardés tels que servis.
    std::optional<QString> texte;
    std::optional<QString> bouton;
    std::optional<QString> compte;
    std::optional<QString> reinitialiser;
    Json::ListeTolerante<AgendaAffichable> liste;
    bool operator==(const BlocDAgendas&) const = default;
};
void apresLecture(BlocDAgendas& b);
QUOREL_SERVI(BlocDAgendas, SERVI_T(titre), SERVI_T(etat), SERVI_T(texte), SERVI_T(bouton), SERVI_T(compte),
             SERVI_T(reinitialiser), SERVI_T(liste))
QUOREL_JSON_EXTERNE(BlocDAgendas)

struct VuePreferencesDAgenda {
    QString titre;
    Json::ListeTolerante<ReglageDAgenda> reglages;
    std::optional<BlocDAgendas> agendas;
    bool operator==(const VuePreferencesDAgenda&) const = default;
};
void apresLecture(VuePreferencesDAgenda& v);
QUOREL_SERVI(VuePreferencesDAgenda, SERVI_T(titre), SERVI_T(reglages), SERVI_T(agendas))
QUOREL_JSON_EXTERNE(VuePreferencesDAgenda)

// La réponse d'un changement : les deux clés sont obligatoires et doivent tenir
// un objet ; leur contenu se lit tolérant.
struct AgendaRegle {
    VuePreferencesDAgenda preferences;
    AgendaDAccueil agenda;
    bool operator==(const AgendaRegle&) const = default;
};
QUOREL_JSON(AgendaRegle, preferences, agenda)
QUOREL_JSON_EXTERNE(AgendaRegle)

// Un changement des préférences, corps de la requête.
struct DemandeDeReglageDAgenda {
    enum class Cas { reglage, agenda, retablir };
    Cas cas = Cas::retablir;
    QString cle;  // la clé du réglage, ou l'identifiant de l'agenda
    bool actif = false;

    static DemandeDeReglageDAgenda reglage(QString cle, bool actif) { return {Cas::reglage, std::move(cle), actif}; }
    static DemandeDeReglageDAgenda agenda(QString id, bool actif) { return {Cas::agenda, std::move(id), actif}; }
    static DemandeDeReglageDAgenda retablir() { return {}; }
    bool operator==(const DemandeDeReglageDAgenda&) const = default;
};
// {"cle": …, "actif": …}, {"agenda": …, "actif": …} ou {"agendas": null}.
template <>
struct Json::Codec<DemandeDeReglageDAgenda> {
    static void encoder(Valeur& v, const DemandeDeReglageDAgenda& x);
};

namespace Accueil {

struct FormeDesAgendas {
    enum class Genre { liste, aReconnecter, indisponible };
    Genre genre = Genre::indisponible;
    QList<AgendaAffichable> liste;  // pour `liste`
    std::optional<QString> texte;   // pour `aReconnecter` et `indisponible`
    std::optional<QString> bouton;  // pour `aReconnecter`
    std::optional<QString> compte;  // pour `aReconnecter`
    bool operator==(const FormeDesAgendas&) const = default;
};

FormeDesAgendas formeDesAgendas(const BlocDAgendas& bloc);

}  // namespace Accueil
