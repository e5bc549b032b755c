#pragma once
// Ce qui passe entre l'enregistreur et le moteur de captation : la demande,
// les puits du son traité, l'erreur du démarrage, l'état publié, les gestes de
// l'utilisateur, les événements de fin, les niveaux et la disponibilité d'un
// micro.

#include "Core/Captation/AlerteCaptation.h"
#include "Core/Captation/Constat.h"
#include "Core/Captation/Couplage.h"
#include "Core/Captation/PlanCaptation.h"

#include <QtCore/QObject>
#include <QtCore/QString>

#include <cstddef>
#include <optional>
#include <vector>

namespace Captation {

// L'état d'une voie.
struct EtatVoie {
    enum class Cas { inactive, ouverture, active, enAttente, suspendue, indisponible };
    Cas cas = Cas::inactive;
    QString texte;  // le nom (active) ou la raison

    static EtatVoie inactive() { return {Cas::inactive, {}}; }
    static EtatVoie ouverture() { return {Cas::ouverture, {}}; }
    static EtatVoie active(QString nom) { return {Cas::active, std::move(nom)}; }
    static EtatVoie enAttente(QString raison) { return {Cas::enAttente, std::move(raison)}; }
    static EtatVoie suspendue(QString raison) { return {Cas::suspendue, std::move(raison)}; }
    static EtatVoie indisponible(QString raison) { return {Cas::indisponible, std::move(raison)}; }
    bool operator==(const EtatVoie&) const = default;
};
std::size_t qHash(const EtatVoie& e, std::size_t graine = 0) noexcept;

struct EtatCaptation {
    bool enCours = false;
    bool enPause = false;
    EtatVoie moi;
    EtatVoie eux;
    SourceCaptation source = SourceCaptation::applications;
    QString libelleSource;
    Etiquette etiquetteMoi = Etiquette::micro;
    bool euxEntendu = false;
    bool separable = true;
    std::vector<IdentiteApplication> applicationsSuivies;
    std::vector<IdentiteApplication> applicationsAuMicro;
    std::vector<Appareil> micros;
    std::optional<Appareil> microLu;
    std::optional<QString> microChoisi;
    bool parolesCoupees = false;
    bool transcrireQuandMeme = false;
    EtatCouplage couplage = EtatCouplage::inconnu();
    std::vector<AlerteCaptation> alertes;

    bool operator==(const EtatCaptation&) const = default;
};

// Un geste de l'utilisateur.
struct GesteCaptation {
    enum class Cas {
        source,
        accepter,
        retirer,
        micro,
        transcrireQuandMeme,
        couperMesParoles,
        pause,
        reprendre,
        ouvrirMaintenant,
        continuerMalgreMicroRendu,
    };
    Cas cas = Cas::pause;
    SourceCaptation valeurSource = SourceCaptation::applications;  // source
    IdentiteApplication application;                               // accepter ; retirer (sa clé)
    std::optional<QString> uid;                                    // micro
    bool oui = false;                                              // transcrireQuandMeme, couperMesParoles

    static GesteCaptation source(SourceCaptation s) { return {Cas::source, s, {}, {}, false}; }
    static GesteCaptation accepter(IdentiteApplication a) { return {Cas::accepter, {}, std::move(a), {}, false}; }
    static GesteCaptation retirer(CleApplication cle) {
        return {Cas::retirer, {}, IdentiteApplication{std::move(cle), {}}, {}, false};
    }
    static GesteCaptation micro(std::optional<QString> uid) { return {Cas::micro, {}, {}, std::move(uid), false}; }
    static GesteCaptation transcrireQuandMeme(bool b) { return {Cas::transcrireQuandMeme, {}, {}, {}, b}; }
    static GesteCaptation couperMesParoles(bool b) { return {Cas::couperMesParoles, {}, {}, {}, b}; }
    static GesteCaptation pause() { return {Cas::pause, {}, {}, {}, false}; }
    static GesteCaptation reprendre() { return {Cas::reprendre, {}, {}, {}, false}; }
    static GesteCaptation ouvrirMaintenant() { return {Cas::ouvrirMaintenant, {}, {}, {}, false}; }
    static GesteCaptation continuerMalgreMicroRendu() { return {Cas::continuerMalgreMicroRendu, {}, {}, {}, false}; }
    bool operator==(const GesteCaptation&) const = default;
};

// Un événement de fin de réunion.
struct EvenementFin {
    enum class Cas { microRendu, terminer, microRevenu };
    Cas cas = Cas::microRevenu;
    std::optional<IdentiteApplication> application;
    double arretDans = 0;  // microRendu : secondes avant la fin

    static EvenementFin microRendu(IdentiteApplication a, double arretDans) {
        return {Cas::microRendu, std::move(a), arretDans};
    }
    static EvenementFin terminer(std::optional<IdentiteApplication> a) { return {Cas::terminer, std::move(a), 0}; }
    static EvenementFin microRevenu() { return {Cas::microRevenu, std::nullopt, 0}; }
    bool operator==(const EvenementFin&) const = default;
};

// Pourquoi un démarrage échoue.
enum class ErreurCaptation { aucuneVoie, dejaEnCours };
// Le texte montré ; rien pour `dejaEnCours`.
std::optional<QString> description(ErreurCaptation erreur);

// Le puits d'une voie : appelé sur la file du traitement ; les échantillons
// ne se lisent que pendant l'appel.
class PuitsVoie {
public:
    virtual ~PuitsVoie() = default;
    virtual void pousser(const float* echantillons, std::size_t nombre) = 0;
    // Un bloc du micro qui n'est que l'écho des autres : un bloc comme un
    // autre, sauf pour le puits qui sait en tirer parti.
    virtual void pousserEcho(const float* echantillons, std::size_t nombre) { pousser(echantillons, nombre); }
    // Le prochain échantillon reçu est à cet instant de réunion (secondes).
    virtual void ancrer(double reunion) = 0;
};

// Le puits du fichier audio, sur la file du traitement.
class PuitsFichier {
public:
    virtual ~PuitsFichier() = default;
    virtual void ecrire(const float* echantillons, std::size_t nombre) = 0;
};

struct DemandeCaptation {
    SourceCaptation source = SourceCaptation::applications;
    std::vector<IdentiteApplication> acceptees;
    std::optional<QString> microChoisi;

    bool operator==(const DemandeCaptation&) const = default;
};

// Les puits d'une captation ; ils appartiennent à l'enregistreur.
struct SortiesCaptation {
    PuitsVoie* moi = nullptr;
    PuitsVoie* eux = nullptr;
    PuitsFichier* fichier = nullptr;

    bool operator==(const SortiesCaptation&) const = default;
};

struct NiveauxCaptation {
    float moi = 0;
    float eux = 0;

    bool operator==(const NiveauxCaptation&) const = default;
};

// Un micro est-il branché ? Écrit par le superviseur seul, sur le fil
// principal ; vrai au départ.
class DisponibiliteMicro final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool unMicroEstBranche READ unMicroEstBranche NOTIFY unMicroEstBrancheChange)

public:
    static DisponibiliteMicro& partage();

    bool unMicroEstBranche() const { return branche_; }
    void publier(bool branche);

signals:
    void unMicroEstBrancheChange(bool branche);

private:
    DisponibiliteMicro() = default;
    bool branche_ = true;
};

}  // namespace Captation
