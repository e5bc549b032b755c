/*
 * Defines the comparable values that link a decision to the hardware: PlanCaptation says what each
 * voice path should do, EtatMateriel what it holds, and ActionCaptation names one step between
 * them. Default-built values are the inactive ones, such as a closed microphone or an absent tap.
 * The named constructors use aggregate initialisation, so they depend on the order in which fields
 * are declared. Names in text are listed in tables apart from the enumerations.
 */
#pragma once
// Une décision des règles (PlanCaptation), ce que tiennent les voies
// (EtatMateriel) et les actions qui mènent de l'un à l'autre. Des valeurs :
// elles portent une décision, elles ne l'exécutent jamais.
//
// Les énumérations à valeurs associées sont des structures à genre : un cas
// et ses champs, posés par les constructeurs nommés ; les champs d'un autre
// cas restent à leur valeur vide, si bien que l'égalité champ par champ est
// celle du cas et de ses valeurs.

#include "Core/Captation/AlerteCaptation.h"
#include "Core/Captation/Constat.h"
#include "Core/Captation/EchoApriori.h"

#include <QtCore/QString>

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace Captation {

enum class RangMicro { choisi, application, dejaLu, autreClient, parDefaut };
// The table is separate from the enumeration, so a new enumerator has to be added in both places;
// the same goes for the other tables below.
QUOREL_JSON_NOMS(RangMicro, {RangMicro::choisi, "choisi"}, {RangMicro::application, "application"},
                 {RangMicro::dejaLu, "dejaLu"}, {RangMicro::autreClient, "autreClient"},
                 {RangMicro::parDefaut, "parDefaut"})

struct ChoixMicro {
    enum class Genre { lire, attendreBluetooth, aucun };
    Genre genre = Genre::aucun;
    QString uid;
    RangMicro rang = RangMicro::choisi;

    static ChoixMicro lire(QString uid, RangMicro rang) { return {Genre::lire, std::move(uid), rang}; }
    // rang keeps its default, choisi, which says nothing here about how the device was picked. It
    // has meaning only with Genre::lire.
    static ChoixMicro attendreBluetooth(QString uid) { return {Genre::attendreBluetooth, std::move(uid)}; }
    static ChoixMicro aucun() { return {}; }
    bool operator==(const ChoixMicro&) const = default;
};

// Shared by PlanMoi::suspendre and PlanMoi::fermer; the type does not tie a reason to one of the
// two, so read genre as well.
enum class RaisonMoi {
    pause,
    veilleDuMac,
    autreSession,
    aucunMicro,
    accesRefuse,
    accesEnAttente,
    bluetoothNonTenu,
    renduParLApplication,
    parolesCoupees,
    exclusivite,
};
QUOREL_JSON_NOMS(RaisonMoi, {RaisonMoi::pause, "pause"}, {RaisonMoi::veilleDuMac, "veilleDuMac"},
                 {RaisonMoi::autreSession, "autreSession"}, {RaisonMoi::aucunMicro, "aucunMicro"},
                 {RaisonMoi::accesRefuse, "accesRefuse"}, {RaisonMoi::accesEnAttente, "accesEnAttente"},
                 {RaisonMoi::bluetoothNonTenu, "bluetoothNonTenu"},
                 {RaisonMoi::renduParLApplication, "renduParLApplication"},
                 {RaisonMoi::parolesCoupees, "parolesCoupees"}, {RaisonMoi::exclusivite, "exclusivite"})

struct PlanMoi {
    enum class Genre { lire, suspendre, fermer };
    // Together with the default reason, this makes a default-built plan equal to
    // fermer(RaisonMoi::aucunMicro): an unfilled plan closes the microphone rather than opening
    // it.
    Genre genre = Genre::fermer;
    QString uid;
    RaisonMoi raison = RaisonMoi::aucunMicro;

    // raison stays at aucunMicro although a microphone is to be read, so it must be ignored for
    // this case.
    static PlanMoi lire(QString uid) { return {Genre::lire, std::move(uid)}; }
    // No uid is carried, so comparing two suspended plans compares only their reasons. The device
    // that is open is described by MaterielMoi.
    static PlanMoi suspendre(RaisonMoi raison) { return {Genre::suspendre, {}, raison}; }
    static PlanMoi fermer(RaisonMoi raison) { return {Genre::fermer, {}, raison}; }
    bool operator==(const PlanMoi&) const = default;
};

enum class RaisonEux { pause, veilleDuMac, autreSession, autreClientDuMicro, releveIllisible };
QUOREL_JSON_NOMS(RaisonEux, {RaisonEux::pause, "pause"}, {RaisonEux::veilleDuMac, "veilleDuMac"},
                 {RaisonEux::autreSession, "autreSession"}, {RaisonEux::autreClientDuMicro, "autreClientDuMicro"},
                 {RaisonEux::releveIllisible, "releveIllisible"})

// La portée de la captation du son des autres.
struct PorteeTap {
    // The two cases select in opposite ways: applications lists the processes to include, while
    // toutLeMac takes everything but those in exclus.
    enum class Genre { applications, toutLeMac };
    // A default scope therefore means the whole Mac with no exclusion, not an empty scope.
    // Structures that hold an unused PorteeTap carry this value, so check their own genre first.
    Genre genre = Genre::toutLeMac;
    std::vector<std::uint32_t> processus;  // applications
    std::vector<QString> bundleIDs;        // applications
    std::vector<std::uint32_t> exclus;     // toutLeMac

    static PorteeTap applications(std::vector<std::uint32_t> processus, std::vector<QString> bundleIDs) {
        return {Genre::applications, std::move(processus), std::move(bundleIDs), {}};
    }
    static PorteeTap toutLeMac(std::vector<std::uint32_t> exclus) {
        return {Genre::toutLeMac, {}, {}, std::move(exclus)};
    }
    // Pour le journal : « applications[1,2] », « toutLeMac[-7] ».
    QString resume() const;
    // Vectors compare in order: processes 1,2 and 2,1 give different scopes. Build the lists in a
    // stable order, or an unchanged selection will look like a change.
    bool operator==(const PorteeTap&) const = default;
};

struct PlanEux {
    enum class Genre { aucun, attendreSon, capter, suspendre };
    Genre genre = Genre::aucun;
    // An optional keeps "no scope" distinct from the default scope, which would mean the whole
    // Mac. The capter constructor always fills it.
    std::optional<PorteeTap> portee;  // attendreSon (peut manquer), capter
    RaisonEux raison = RaisonEux::pause;

    static PlanEux aucun() { return {}; }
    // An empty scope is valid here and shortens the summary to attendreSon, with no colon.
    static PlanEux attendreSon(std::optional<PorteeTap> portee) { return {Genre::attendreSon, std::move(portee)}; }
    static PlanEux capter(PorteeTap portee) { return {Genre::capter, std::move(portee)}; }
    static PlanEux suspendre(RaisonEux raison) { return {Genre::suspendre, std::nullopt, raison}; }
    QString resume() const;
    bool operator==(const PlanEux&) const = default;
};

// Groups one complete decision for both voice paths, along with the context that goes with it.
struct PlanCaptation {
    ChoixMicro choixMicro;
    PlanMoi moi;
    PlanEux eux;
    EchoApriori apriori = EchoApriori::incertain;
    PlageDelai plageDelai;
    std::vector<QString> sortiesSuivies;
    // An element may be empty, so a client can be counted without an identity; check each one
    // before using it.
    std::vector<std::optional<IdentiteApplication>> autresClients;
    std::vector<AlerteCaptation> alertes;

    // Equality covers all the fields, so two plans that differ only by an alert are unequal even
    // when moi and eux match. Compare those members directly to know whether the capture itself
    // changes.
    bool operator==(const PlanCaptation&) const = default;
};

enum class RaisonCanaux { paireStereo, actifs, tous };
QUOREL_JSON_NOMS(RaisonCanaux, {RaisonCanaux::paireStereo, "paireStereo"}, {RaisonCanaux::actifs, "actifs"},
                 {RaisonCanaux::tous, "tous"})

struct SelectionCanaux {
    // Order counts in equality here too: channels 0,1 and 1,0 are different selections, as are
    // equal channels with different reasons.
    std::vector<std::int64_t> canaux;
    RaisonCanaux raison = RaisonCanaux::tous;
    bool operator==(const SelectionCanaux&) const = default;
};

// Holds the selection in use beside one that may replace it. All three fields start empty, so
// "nothing retained yet" differs from a retained selection with no channels.
struct EtatCanaux {
    std::optional<SelectionCanaux> retenue;
    std::optional<SelectionCanaux> candidate;
    // Separate from candidate, so the two have to be set and cleared together by whoever updates
    // the state. An optional is needed because 0 can be a real instant.
    std::optional<double> candidateDepuis;
    bool operator==(const EtatCanaux&) const = default;
};

enum class Mecanisme { traitementDeLaVoix, reglageDuMicroPartage, sonPendantAutreClient };
QUOREL_JSON_NOMS(Mecanisme, {Mecanisme::traitementDeLaVoix, "traitementDeLaVoix"},
                 {Mecanisme::reglageDuMicroPartage, "reglageDuMicroPartage"},
                 {Mecanisme::sonPendantAutreClient, "sonPendantAutreClient"})

enum class Etiquette { moi, eux, participant, micro };
// Unlike the other tables here, these names start with a capital: Etiquette::moi is written "Moi",
// not "moi".
QUOREL_JSON_NOMS(Etiquette, {Etiquette::moi, "Moi"}, {Etiquette::eux, "Eux"}, {Etiquette::participant, "Participant"},
                 {Etiquette::micro, "Micro"})

// Pourquoi des tours du micro ont reçu l'étiquette « Micro ».
template <typename Cle>
struct EtiquetageMoi {
    enum class Raison { attente, inseparable };
    // Holds at most one reason per key. Cle needs an ordering for std::map, and equality for the
    // comparison below.
    std::map<Cle, Raison> raisons;
    bool operator==(const EtiquetageMoi&) const = default;
};

// Being open and running are separate: ouvert(uid, false) describes a device that is held but
// stopped. This mirrors the actions, where opening and starting are two steps.
struct MaterielMoi {
    enum class Genre { ferme, ouvert };
    Genre genre = Genre::ferme;
    QString uid;
    bool enMarche = false;

    static MaterielMoi ferme() { return {}; }
    static MaterielMoi ouvert(QString uid, bool enMarche) { return {Genre::ouvert, std::move(uid), enMarche}; }
    bool operator==(const MaterielMoi&) const = default;
};

// As for the microphone, a tap can exist without running. When genre is absent, portee still holds
// the default whole-Mac scope and means nothing.
struct MaterielEux {
    enum class Genre { absent, cree };
    Genre genre = Genre::absent;
    PorteeTap portee;
    bool enMarche = false;

    static MaterielEux absent() { return {}; }
    static MaterielEux cree(PorteeTap portee, bool enMarche) { return {Genre::cree, std::move(portee), enMarche}; }
    bool operator==(const MaterielEux&) const = default;
};

// By default the microphone is closed and the tap absent, which is the state with nothing held.
struct EtatMateriel {
    MaterielMoi moi;
    MaterielEux eux;
    bool operator==(const EtatMateriel&) const = default;
};

struct ActionCaptation {
    // The order is significant: the microphone's actions come first and end with fermerMoi, and
    // those of the others' sound follow. voie() relies on this, so a new action must go inside its
    // own group.
    enum class Genre {
        ouvrirMoi,
        demarrerMoi,
        arreterMoi,
        fermerMoi,
        creerEux,
        porteeEux,
        demarrerEux,
        arreterEux,
        detruireEux,
    };
    Genre genre = Genre::fermerMoi;
    QString uid;       // ouvrirMoi
    PorteeTap portee;  // creerEux, porteeEux

    static ActionCaptation ouvrirMoi(QString uid) { return {Genre::ouvrirMoi, std::move(uid), {}}; }
    static ActionCaptation demarrerMoi() { return {Genre::demarrerMoi}; }
    static ActionCaptation arreterMoi() { return {Genre::arreterMoi}; }
    static ActionCaptation fermerMoi() { return {Genre::fermerMoi}; }
    static ActionCaptation creerEux(PorteeTap portee) { return {Genre::creerEux, {}, std::move(portee)}; }
    // Carries the complete new scope, not a difference from the current one.
    static ActionCaptation porteeEux(PorteeTap portee) { return {Genre::porteeEux, {}, std::move(portee)}; }
    static ActionCaptation demarrerEux() { return {Genre::demarrerEux}; }
    static ActionCaptation arreterEux() { return {Genre::arreterEux}; }
    static ActionCaptation detruireEux() { return {Genre::detruireEux}; }

    // For example, arreterMoi (2) is not above fermerMoi (3) and gives moi, while creerEux (4)
    // gives eux.
    VoieCaptation voie() const { return genre <= Genre::fermerMoi ? VoieCaptation::moi : VoieCaptation::eux; }
    // Also compares the fields that an action does not use; the constructors leave those at their
    // defaults, so two arreterEux actions are equal.
    bool operator==(const ActionCaptation&) const = default;
};

}  // namespace Captation
