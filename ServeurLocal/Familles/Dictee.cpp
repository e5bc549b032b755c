/*
 * Answers a dictated WAV recording with a fixed phrase giving its size in bytes, and keeps each
 * user's theme and mode in the store under the user's id.
 */
#include "ServeurLocal/Familles/Famille.h"

namespace serveur {

namespace {

void dictee(Appel& a) {
    if (a.entete("Content-Type") != "audio/wav")
        return a.refuser(415, "Un enregistrement WAV est attendu.", "format_inconnu");
    const std::string& wav = a.req.body;
    // "RIFF" stands at byte 0 and "WAVE" at byte 8, so 12 bytes are needed; the size is tested
    // first because compare throws when it starts past the end.
    if (wav.size() < 12 || wav.compare(0, 4, "RIFF") != 0 || wav.compare(8, 4, "WAVE") != 0)
        return a.refuser(400, "Enregistrement illisible.", "wav_illisible");
    a.repondre(200, {{"texte", "Texte dicté (" + std::to_string(wav.size()) + " octets)"}});
}

void theme(Appel& a) {
    if (!a.corpsObjet())
        return a.refuser(400, "Corps invalide.", "corps_invalide");
    const Json corps = a.corps();
    Json& choix = a.donnees["theme"][a.utilisateur->id];
    if (!choix.is_object())
        choix = Json::object();
    if (corps.contains("theme")) {
        if (!corps["theme"].is_string())
            return a.refuser(400, "Thème invalide.", "theme_invalide");
        choix["theme"] = corps["theme"];
    }
    if (corps.contains("mode")) {
        const Json& m = corps["mode"];
        // A null mode is accepted and stored, which differs from leaving the key out: that keeps
        // the earlier choice.
        if (!m.is_null() && m != "light" && m != "dark")
            return a.refuser(400, "Mode invalide.", "mode_invalide");
        choix["mode"] = m;
    }
    a.ok();
}

}  // namespace

void routesDictee(Routeur& r) {
    r.magasin("dictee", {"theme"});
    r.ajouter("POST", "/api/assistant/dictee", dictee);
    r.ajouter("PUT", "/api/assistant/me/theme", theme);
}

}  // namespace serveur
