/*
 * Derives a text key from the parts of a note that vary with its transcription, and keeps the
 * first page read under that key in one hash shared by all callers.
 */
#include "UI/BarreBasseNote/PremieresPages.h"

#include "Core/Session/Session.h"

namespace BarreBasseNote {

// Note n1 with a 1200-character transcription, speakers A and B and two sessions gives
// "n1|1200|A,B|2"; with neither annex nor meeting it gives "n1|0||0". Only the first transcription
// annex counts.
QString cleDeLecture(const NoteDetail& note) {
    qint64 longueur = 0;
    if (note.annexes)
        for (const NoteAnnexe& a : *note.annexes)
            if (a.kind == u"transcription") {
                longueur = a.chars;
                break;
            }
    QStringList locuteurs;
    qint64 seances = 0;
    if (note.layout && note.layout->reunion) {
        locuteurs = note.layout->reunion->locuteurs();
        if (note.layout->reunion->sessions)
            seances = note.layout->reunion->sessions->size();
    }
    return note.id + u'|' + QString::number(longueur) + u'|' + locuteurs.join(u',') + u'|' + QString::number(seances);
}

QHash<QString, TranscriptionServie>& PremieresPagesDeTranscription::pages() {
    static QHash<QString, TranscriptionServie> lues;
    // La session les oublie avec son contexte.
    static const bool accroche = [] {
        // Registered once, at the first access to the hash; the lambda needs no capture because
        // lues is static.
        Session::oublierAussi([] { lues.clear(); });
        return true;
    }();
    (void)accroche;
    return lues;
}

std::optional<TranscriptionServie> PremieresPagesDeTranscription::lire(const QString& cle) {
    const auto& p = pages();
    if (const auto it = p.constFind(cle); it != p.constEnd())
        return *it;
    return std::nullopt;
}

void PremieresPagesDeTranscription::poser(const QString& cle, const TranscriptionServie& page) {
    pages().insert(cle, page);
}

void PremieresPagesDeTranscription::vider() {
    pages().clear();
}

qsizetype PremieresPagesDeTranscription::taille() {
    return pages().size();
}

}  // namespace BarreBasseNote
