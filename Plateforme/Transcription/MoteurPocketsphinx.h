#pragma once
// Le moteur de transcription Linux, sur pocketsphinx. Le modèle d'une langue
// est un dossier "pocketsphinx/model/<id>" (BCP 47 en minuscules : "fr-fr",
// puis "fr") cherché dans $XDG_DATA_HOME, puis dans chacun de
// $XDG_DATA_DIRS ; il tient un dossier de modèle acoustique, un ".dict" et un
// ".lm.bin". Rien ne se télécharge : installer, c'est regarder encore.
// Chaque analyse décode sur son propre fil.

#include "Plateforme/Transcription/MoteurTranscription.h"

#include <QtCore/QStringList>

namespace Plateforme {

struct ModelePocketsphinx {
    QString dossier;     // le dossier de la langue
    QString acoustique;  // le dossier du modèle acoustique
    QString dictionnaire;
    QString langage;  // le modèle de langage (.lm.bin)
    bool operator==(const ModelePocketsphinx&) const = default;
};

// Les dossiers de données, dans l'ordre de la recherche.
QStringList dossiersDeDonnees();
// Les noms de dossier essayés pour une langue : "fr-fr", puis "fr".
QStringList nomsDeModele(const QString& id);
// Le modèle complet d'une langue, s'il y en a un.
std::optional<ModelePocketsphinx> trouverModele(const QString& id);
// L'étiquette BCP 47 d'un nom de dossier ("en-us" : "en-US").
QString etiquetteDe(const QString& nomDeDossier);

class MoteurPocketsphinx final : public MoteurTranscription {
public:
    // La durée au bout de laquelle un énoncé sans pause se fige, en secondes
    // de son donné.
    static constexpr double kEnonceMaxS = 8.0;
    // L'écho gardé avant la voix qui le suit, en secondes de son : hors d'un
    // énoncé, un bloc d'écho ne se décode que s'il est parmi les derniers.
    static constexpr double kAvanceEchoS = 0.3;

    bool disponible() const override { return true; }
    // "fr-FR" toujours, puis les langues dont un dossier de modèle existe.
    std::vector<QString> languesOffertes() const override;
    std::vector<QString> languesInstallees() const override;
    std::optional<QString> equivalente(const QString& id) const override;
    std::optional<FormatMoteur> formatVoulu(const QString& id) const override;
    std::unique_ptr<AnalyseMoteur> creerAnalyse(const QString& id) override;
    std::vector<QString> reservees() const override { return {}; }
    int plafondReservees() const override { return 1 << 20; }
    void rendre(const QString&) override {}
    InstallationModele installer(const QString& id) override;
    QString remede(const QString& id) const override;
};

}  // namespace Plateforme
