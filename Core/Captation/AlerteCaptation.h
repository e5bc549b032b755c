#pragma once
// Les alertes de la captation : pour chaque situation, un code stable, la
// phrase montrée à l'utilisateur et, parfois, un remède en un clic.

#include "Core/Captation/Brut.h"

#include <QtCore/QString>

#include <optional>

namespace Captation {

// De qui est le son dont parle une phrase.
struct SonDe {
    enum class Genre { application, applications, mac };
    Genre genre = Genre::applications;
    QString nom;  // application seulement

    static SonDe application(QString nom) { return {Genre::application, std::move(nom)}; }
    static SonDe applications() { return {Genre::applications, {}}; }
    static SonDe mac() { return {Genre::mac, {}}; }
    bool operator==(const SonDe&) const = default;
};

enum class ActionAlerte {
    choisirMicro,
    ouvrirReglagesMicro,
    ouvrirReglagesSon,
    ouvrirMaintenant,
    transcrireQuandMeme,
    retablirMesParoles,
    capterToutLeSonDuMac,
    redemarrerTranscription,
    reessayerDepot,
    capterSonSon,
};
QUOREL_JSON_NOMS(ActionAlerte, {ActionAlerte::choisirMicro, "choisirMicro"},
                 {ActionAlerte::ouvrirReglagesMicro, "ouvrirReglagesMicro"},
                 {ActionAlerte::ouvrirReglagesSon, "ouvrirReglagesSon"},
                 {ActionAlerte::ouvrirMaintenant, "ouvrirMaintenant"},
                 {ActionAlerte::transcrireQuandMeme, "transcrireQuandMeme"},
                 {ActionAlerte::retablirMesParoles, "retablirMesParoles"},
                 {ActionAlerte::capterToutLeSonDuMac, "capterToutLeSonDuMac"},
                 {ActionAlerte::redemarrerTranscription, "redemarrerTranscription"},
                 {ActionAlerte::reessayerDepot, "reessayerDepot"}, {ActionAlerte::capterSonSon, "capterSonSon"})

// Le libellé du bouton d'un remède.
QString libelle(ActionAlerte action);

class AlerteCaptation {
public:
    enum class Cas {
        autreClientDuMicro,
        silenceNumerique,
        microCoupeDansMacOS,
        microPlusBas,
        voixAttenuee,
        parolesNonTranscrites,
        microDeconnecte,
        microChange,
        accesMicroRefuse,
        autorisationEnAttente,
        microEnExclusivite,
        sonNonCouvert,
        echoInseparable,
        attenteMicroBluetooth,
        aucunMicro,
        microRendu,
        transcriptionArretee,
        reprise,
        sonIndisponible,
        aucunSonRecu,
        qualiteAppel,
        sansSonPourLInstant,
        aucuneApplication,
        sonDuMacCoupe,
        parolesCoupees,
        depotEnEchec,
        langueEnTelechargement,
        seuleVotreVoix,
    };

    // Le rang d'une alerte dans la liste montrée : 2 (bloquante), 1, 0.
    static int rang(Cas cas);

    static AlerteCaptation autreClientDuMicro(SonDe sonDe, std::optional<QString> client);
    static AlerteCaptation silenceNumerique(QString micro);
    static AlerteCaptation microCoupeDansMacOS();
    static AlerteCaptation microPlusBas(QString micro);
    static AlerteCaptation voixAttenuee();
    static AlerteCaptation parolesNonTranscrites();
    static AlerteCaptation microDeconnecte(QString micro, std::optional<SonDe> sonDe);
    static AlerteCaptation microChange(QString micro);
    static AlerteCaptation accesMicroRefuse();
    static AlerteCaptation autorisationEnAttente();
    static AlerteCaptation microEnExclusivite(std::optional<QString> application);
    static AlerteCaptation sonNonCouvert(QString application);
    static AlerteCaptation echoInseparable();
    static AlerteCaptation attenteMicroBluetooth(QString micro);
    static AlerteCaptation aucunMicro();
    static AlerteCaptation microRendu(QString application);
    static AlerteCaptation transcriptionArretee();
    static AlerteCaptation reprise();
    static AlerteCaptation sonIndisponible();
    static AlerteCaptation aucunSonRecu(SonDe sonDe);
    static AlerteCaptation qualiteAppel(QString micro);
    static AlerteCaptation sansSonPourLInstant(QString application);
    static AlerteCaptation aucuneApplication();
    static AlerteCaptation sonDuMacCoupe();
    static AlerteCaptation parolesCoupees();
    static AlerteCaptation depotEnEchec(QString motif);
    static AlerteCaptation langueEnTelechargement(QString langue, QString enService);
    static AlerteCaptation seuleVotreVoix(QString application);

    Cas cas() const { return cas_; }
    // Le nom du cas : le même pour toutes les alertes d'un cas.
    QString code() const;
    QString texte() const;
    std::optional<ActionAlerte> action() const;

    bool operator==(const AlerteCaptation&) const = default;

private:
    explicit AlerteCaptation(Cas cas) : cas_(cas) {}

    Cas cas_;
    // Les valeurs que la phrase insère ; seules celles du cas sont posées.
    std::optional<QString> nom_;  // micro, application ou client
    std::optional<SonDe> sonDe_;
    QString second_;  // motif ou langue en service
};

// « de » devant un nom, élidé devant une voyelle (casse et accents ignorés).
QString phraseDe(const QString& nom);

}  // namespace Captation
