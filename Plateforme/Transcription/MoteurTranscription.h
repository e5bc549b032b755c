#pragma once
// Notre couche de transcription sur l'appareil : les langues offertes et
// installées, le format audio que veut le moteur, et des analyses nourries de
// blocs positionnés qui rendent des résultats provisoires et définitifs, avec
// leurs mots datés. L'implémentation Linux est MoteurPocketsphinx, la doublure
// des tests MoteurTranscriptionEnMemoire.
//
// Les identifiants de langue sont des étiquettes BCP 47 ("fr-FR", "en-US"),
// toujours comparées comme textes.

#include <QtCore/QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Plateforme {

// Le format qu'une analyse veut : mono, à ce débit, en flottants ou en
// entiers de 16 bits.
struct FormatMoteur {
    enum class Echantillon { flottant32, entier16 };
    double debit = 16000;
    Echantillon echantillon = Echantillon::flottant32;
    bool operator==(const FormatMoteur&) const = default;
};

// Un bloc donné à une analyse : ses échantillons dans le format voulu (les
// flottants ou les entiers selon lui) et sa position, en trames de ce format
// depuis le début de l'analyse. `echo` : le bloc n'est que l'écho des autres
// (la voie du micro quand ils parlent seuls) ; l'analyse peut ne pas le
// décoder, sa position comptant toujours.
struct BlocMoteur {
    std::vector<float> flottants;
    std::vector<std::int16_t> entiers;
    std::int64_t debut = 0;
    bool echo = false;

    std::int64_t trames() const { return std::int64_t(flottants.empty() ? entiers.size() : flottants.size()); }
};

struct MotMoteur {
    QString texte;
    double debut = 0;  // secondes du moteur
    double fin = 0;
    bool operator==(const MotMoteur&) const = default;
};

// Un résultat : le texte entier, sa plage en secondes du moteur (le temps des
// trames données), définitif ou provisoire ; les mots d'un résultat
// définitif.
struct ResultatMoteur {
    QString texte;
    double debut = 0;
    double fin = 0;
    bool final = false;
    std::vector<MotMoteur> mots;
    bool operator==(const ResultatMoteur&) const = default;
};

// Une analyse, pour une langue. Les rappels viennent du fil de l'analyse, dans
// l'ordre, un à la fois ; aucun après `annuler` ni après la destruction. La
// destruction peut attendre le fil du moteur : `partagerAnalyse` la borne.
class AnalyseMoteur {
public:
    using SurResultat = std::function<void(const ResultatMoteur&)>;
    using SurEchec = std::function<void(const QString&)>;

    virtual ~AnalyseMoteur() = default;

    // Met l'analyse en route ; faux (et le texte du moteur) quand elle refuse.
    virtual bool demarrer(SurResultat surResultat, SurEchec surEchec, QString* erreur) = 0;
    // Depuis n'importe quel fil ; n'attend jamais. Ignoré une fois l'entrée finie.
    virtual void fournir(BlocMoteur bloc) = 0;
    virtual void finirEntree() = 0;
    // Termine l'analyse de ce qui a été fourni : `fini` est appelé une fois,
    // d'un fil quelconque, vrai quand le dernier résultat est rendu, faux
    // quand l'analyse a échoué ou a été annulée avant.
    virtual void finaliser(std::function<void(bool)> fini) = 0;
    // Arrête tout, tout de suite : plus aucun résultat.
    virtual void annuler() = 0;
};

// L'analyse partagée : quand le dernier la lâche, elle est annulée puis
// détruite sur un fil à elle, que l'appelant n'attend que `kAttenteFinMs` au
// plus ; au-delà, la destruction s'achève à côté et l'analyse vit jusque-là.
std::shared_ptr<AnalyseMoteur> partagerAnalyse(std::unique_ptr<AnalyseMoteur> analyse);
inline constexpr int kAttenteFinMs = 250;

// Ce que rend une demande d'installation.
struct InstallationModele {
    enum class Genre { installe, aucuneDemande, echec };
    Genre genre = Genre::echec;
    QString erreur;  // echec
    bool operator==(const InstallationModele&) const = default;
};

class MoteurTranscription {
public:
    virtual ~MoteurTranscription() = default;

    // Le moteur est là (toujours ici).
    virtual bool disponible() const = 0;
    virtual std::vector<QString> languesOffertes() const = 0;
    virtual std::vector<QString> languesInstallees() const = 0;
    // La langue offerte qui tient lieu de `id`, s'il y en a une.
    virtual std::optional<QString> equivalente(const QString& id) const = 0;
    // Le format que veut l'analyse de la langue ; aucun sans modèle.
    virtual std::optional<FormatMoteur> formatVoulu(const QString& id) const = 0;
    virtual std::unique_ptr<AnalyseMoteur> creerAnalyse(const QString& id) = 0;

    // Les langues réservées, leur plafond, et l'installation d'un modèle.
    virtual std::vector<QString> reservees() const = 0;
    virtual int plafondReservees() const = 0;
    virtual void rendre(const QString& id) = 0;
    virtual InstallationModele installer(const QString& id) = 0;

    // Où mettre les fichiers du modèle d'une langue quand il manque ; vide
    // quand le moteur n'a rien à dire.
    virtual QString remede(const QString& id) const = 0;

    // Le moteur du processus : celui de Linux tant qu'aucun autre n'est installé.
    static MoteurTranscription& courant();
    // Installe un autre moteur (les tests) ; nullptr remet celui de Linux.
    static void installer(MoteurTranscription* moteur);
};

}  // namespace Plateforme
