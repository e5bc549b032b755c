/*
 * Decodes the body of an error reply into a refusal code and an optional confirmation, then tells
 * which follow-up that code calls for. deRefus chains lire and demandeUneConfirmation, so an
 * undecodable body and a refusal that asks for no confirmation both come out as nullopt.
 */
#include "Core/Modeles/NotesCollab/ConfirmationServie.h"

#include "Core/Modeles/Texte/LectureTolerante.h"

void Json::Codec<ConfirmationServie>::decoder(const Valeur& v, ConfirmationServie& x) {
    if (!v.is_object())
        detail::echec("un objet", v);
    LectureStricte::ouDefaut(v, "titre", x.titre);
    LectureStricte::ouDefaut(v, "description", x.description);
    LectureStricte::ouDefaut(v, "action", x.action);
}

void Json::Codec<RefusDeLien>::decoder(const Valeur& v, RefusDeLien& x) {
    if (!v.is_object())
        detail::echec("un objet", v);
    LectureStricte::optionnel(v, "code", x.code);
    // Cleared first, so decoding into a reused object keeps no earlier confirmation; a malformed
    // one still leaves the code usable.
    x.confirmation.reset();
    ConfirmationServie c;
    if (LectureTolerante::lire(v, "confirmation", c))
        x.confirmation = c;
}

std::optional<RefusDeLien> RefusDeLien::lire(const QString& corps) {
    try {
        return Json::decoder<RefusDeLien>(corps.toUtf8());
    } catch (const Json::ErreurDecodage&) {
        return std::nullopt;
    }
}

std::optional<ConfirmationServie> RefusDeLien::demandeUneConfirmation() const {
    // An empty title or button label gives nullopt even under the right code.
    if (code != u"confirmation_requise" || !confirmation || !confirmation->estLisible())
        return std::nullopt;
    return confirmation;
}

bool RefusDeLien::imposeUneRelecture() const {
    return code == u"lien_public_eteint" || code == u"lien_public_absent";
}

std::optional<ConfirmationServie> ConfirmationServie::deRefus(const QString& corps) {
    const auto refus = RefusDeLien::lire(corps);
    return refus ? refus->demandeUneConfirmation() : std::nullopt;
}
