#pragma once
// L'état du dock d'enregistrement sous une note : la pastille de gauche, ses
// ondes, son temps et le bouton flottant de la synthèse, tirés de la note et
// de l'enregistreur. Pur : aucune entrée ni sortie.

#include <QtCore/QString>

#include <optional>

namespace NoteBarre {

// Ce que l'enregistreur fait de la note que la page montre.
enum class EnregistrementIci { aucun, direct, pause, depot, depotEchec };
QString brut(EnregistrementIci e);
std::optional<EnregistrementIci> enregistrementIciDepuisBrut(const QString& brut);

enum class FormeDuDock { aucune, enregistrer, direct, pause, depot, depotEchec, reprendre, transcription, ailleurs };
QString brut(FormeDuDock f);

enum class OndesDuDock { actives, inactives, statiques };
QString brut(OndesDuDock o);

struct EntreeDuDock {
    bool peutEnregistrer = false;
    QString type;
    EnregistrementIci ici = EnregistrementIci::aucun;
    std::optional<QString> ailleurs;
    int sessions = 0;
    bool aUneTranscription = false;
    double dureeServeur = 0;
    double dureeSeance = 0;
    std::optional<QString> actionSynthese;
    std::optional<QString> etatSynthese;
    std::optional<QString> bloquee;
};

struct EtatDuDock {
    struct Gauche {
        FormeDuDock forme = FormeDuDock::aucune;
        bool chevron = false;
        std::optional<OndesDuDock> ondes;
        std::optional<qint64> temps;
        bool operator==(const Gauche&) const = default;
    };
    Gauche gauche;
    std::optional<QString> flottant;
    bool operator==(const EtatDuDock&) const = default;
};

EtatDuDock etatDuDock(const EntreeDuDock& entree);

// Des secondes en secondes entières : 0 pour une valeur négative, nulle ou
// non finie, l'entier inférieur sinon, plafonné à 10^15.
qint64 secondesEntieres(double secondes);

}  // namespace NoteBarre
