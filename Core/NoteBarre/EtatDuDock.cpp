/*
 * Decides what the recording dock shows from one EntreeDuDock, with no state kept between calls.
 * etatDuDock first reduces the recorder's state to what the user may do, picks the left pill from
 * it, then hands the synthesis fields and a blocking reason to boutonFlottantSynthese. The brut
 * functions give the enums their text form.
 */
#include "Core/NoteBarre/EtatDuDock.h"

#include "Core/Modeles/Notes/SyntheseNote.h"

#include <cmath>

namespace NoteBarre {

namespace {
// Capping before the cast matters: converting a double beyond the range of qint64 is undefined
// behaviour. This value is also exact as a double.
constexpr double kPlafond = 1e15;
}

QString brut(EnregistrementIci e) {
    switch (e) {
        case EnregistrementIci::aucun:
            return QStringLiteral("aucun");
        case EnregistrementIci::direct:
            return QStringLiteral("direct");
        case EnregistrementIci::pause:
            return QStringLiteral("pause");
        case EnregistrementIci::depot:
            return QStringLiteral("depot");
        case EnregistrementIci::depotEchec:
            return QStringLiteral("depotEchec");
    }
    return {};
}

std::optional<EnregistrementIci> enregistrementIciDepuisBrut(const QString& texte) {
    // Comparing against brut keeps reading and writing in step, but a new enumerator must be added
    // to this list or its text will not be recognised.
    for (auto e : {EnregistrementIci::aucun, EnregistrementIci::direct, EnregistrementIci::pause,
                   EnregistrementIci::depot, EnregistrementIci::depotEchec})
        if (brut(e) == texte)
            return e;
    return std::nullopt;
}

QString brut(FormeDuDock f) {
    switch (f) {
        case FormeDuDock::aucune:
            return QStringLiteral("aucune");
        case FormeDuDock::enregistrer:
            return QStringLiteral("enregistrer");
        case FormeDuDock::direct:
            return QStringLiteral("direct");
        case FormeDuDock::pause:
            return QStringLiteral("pause");
        case FormeDuDock::depot:
            return QStringLiteral("depot");
        case FormeDuDock::depotEchec:
            return QStringLiteral("depotEchec");
        case FormeDuDock::reprendre:
            return QStringLiteral("reprendre");
        case FormeDuDock::transcription:
            return QStringLiteral("transcription");
        case FormeDuDock::ailleurs:
            return QStringLiteral("ailleurs");
    }
    return {};
}

QString brut(OndesDuDock o) {
    switch (o) {
        case OndesDuDock::actives:
            return QStringLiteral("actives");
        case OndesDuDock::inactives:
            return QStringLiteral("inactives");
        case OndesDuDock::statiques:
            return QStringLiteral("statiques");
    }
    return {};
}

qint64 secondesEntieres(double secondes) {
    if (!std::isfinite(secondes) || secondes <= 0)
        return 0;
    return static_cast<qint64>(std::floor(std::min(secondes, kPlafond)));
}

EtatDuDock etatDuDock(const EntreeDuDock& e) {
    // A recette gets the default state: no pill and no floating button, whatever the recorder is
    // doing.
    if (e.type == u"recette")
        return {};
    // Without the right to record, the recorder's state is ignored and the switch takes the aucun
    // branch.
    const EnregistrementIci ici = e.peutEnregistrer ? e.ici : EnregistrementIci::aucun;
    const bool tientQuelqueChose = e.sessions > 0 || e.aUneTranscription;
    const auto positive = [](double d) { return std::isfinite(d) && d > 0 ? d : 0.0; };
    // Each part is cleaned before the sum, so a NaN in one does not erase the other. Rounding down
    // comes after: 10.6 and 5.6 give 16, where rounding each first would give 15.
    const qint64 temps = secondesEntieres(positive(e.dureeServeur) + positive(e.dureeSeance));

    EtatDuDock::Gauche g;
    bool rienIci = false;
    switch (ici) {
        case EnregistrementIci::direct:
            g = {FormeDuDock::direct, true, OndesDuDock::actives, temps};
            break;
        case EnregistrementIci::pause:
            g = {FormeDuDock::pause, true, OndesDuDock::inactives, temps};
            break;
        case EnregistrementIci::depot:
            // Deposit states carry no time; only direct and pause show one.
            g = {FormeDuDock::depot, true, OndesDuDock::inactives, std::nullopt};
            break;
        case EnregistrementIci::depotEchec:
            g = {FormeDuDock::depotEchec, true, OndesDuDock::inactives, std::nullopt};
            break;
        case EnregistrementIci::aucun:
            // A recording elsewhere matters only when nothing happens here, and it goes before the
            // offer to record or resume. The chevron then depends on there being something to
            // open.
            if (e.ailleurs) {
                g = {FormeDuDock::ailleurs, tientQuelqueChose, OndesDuDock::statiques, std::nullopt};
            } else {
                rienIci = true;
                // With one session or a transcription, the pill is reprendre if recording is
                // allowed and transcription if not. With neither, it is enregistrer or aucune,
                // with no chevron and no waves.
                if (e.peutEnregistrer)
                    g = tientQuelqueChose ? EtatDuDock::Gauche{FormeDuDock::reprendre, true, OndesDuDock::inactives, {}}
                                          : EtatDuDock::Gauche{FormeDuDock::enregistrer, false, std::nullopt, {}};
                else
                    g = tientQuelqueChose
                            ? EtatDuDock::Gauche{FormeDuDock::transcription, true, OndesDuDock::inactives, {}}
                            : EtatDuDock::Gauche{FormeDuDock::aucune, false, std::nullopt, {}};
            }
            break;
    }
    // Only the idle case passes e.bloquee on as it is, possibly empty. The other cases always give
    // a reason, the caller's own if there is one.
    const std::optional<QString> bloquee =
        rienIci ? e.bloquee
                : std::optional<QString>(e.bloquee.value_or(u"Un enregistrement est en cours sur cette note."_qs));
    return {g, boutonFlottantSynthese(e.actionSynthese, e.etatSynthese, bloquee)};
}

}  // namespace NoteBarre
