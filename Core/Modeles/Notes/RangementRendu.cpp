/*
 * Decodes two replies by hand: each refuses a value that is not an object, then resets the target
 * so that nothing from an earlier decode survives.
 */
#include "Core/Modeles/Notes/RangementRendu.h"

#include "Core/Modeles/Texte/LectureTolerante.h"

void Json::Codec<RangementRendu>::decoder(const Valeur& v, RangementRendu& x) {
    if (!v.is_object())
        detail::echec("un objet", v);
    x = {};
    // The default passed is the value just reset, true: a reply without "ok" counts as a success.
    LectureStricte::ouDefaut(v, "ok", x.ok, x.ok);
    // Le reste se lit quand il le peut.
    Json::tolerer(v, "path", x.path);
    Json::tolerer(v, "note", x.note);
    Json::tolerer(v, "folders", x.folders);
    Json::tolerer(v, "paths", x.paths);
    Json::tolerer(v, "title", x.title);
    Json::tolerer(v, "version", x.version);
}

void Json::Codec<NotesDuProjetRendues>::decoder(const Valeur& v, NotesDuProjetRendues& x) {
    if (!v.is_object())
        detail::echec("un objet", v);
    x = {};
    if (const auto it = v.find("notes"); it != v.end() && it->is_object())
        x.notes = *it;
}
