/*
 * Decodes the served reasons for reporting something, then encodes the chosen target, reason and
 * optional comment into the body to send. The target is a variant holding a reply or a note, and
 * the alternative it holds decides both its identity string and the JSON keys written. The
 * sentence shown afterwards comes from the reply, or from a fixed text.
 */
#include "Core/Modeles/Diagnostics/VueSignalements.h"

#include "Core/Modeles/Diagnostics/PhraseServie.h"
#include "Core/Modeles/Texte/LectureTolerante.h"

#include <QtCore/QSet>

void Json::Codec<MotifDeSignalement>::decoder(const Valeur& v, MotifDeSignalement& x) {
    x = MotifDeSignalement{};
    LectureTolerante::lire(v, "id", x.id);
    LectureTolerante::lire(v, "libelle", x.libelle);
}

void Json::Codec<VueSignalements>::decoder(const Valeur& v, VueSignalements& x) {
    x = VueSignalements{};
    QList<MotifDeSignalement> servis;
    LectureTolerante::lire(v, "motifs", servis);
    QSet<QString> vus;
    for (auto& m : servis) {
        if (m.id.isEmpty() || m.libelle.isEmpty() || vus.contains(m.id))
            continue;
        // The id must be recorded before the move below, which may leave m.id empty.
        vus.insert(m.id);
        x.motifs.append(std::move(m));
    }
    LectureTolerante::lire(v, "avertissement", x.avertissement);
}

CibleDeSignalement CibleDeSignalement::reponse(QString conversationId, QString messageId) {
    return {Reponse{std::move(conversationId), std::move(messageId)}};
}

CibleDeSignalement CibleDeSignalement::note(QString noteId) {
    return {Note{std::move(noteId)}};
}

QString CibleDeSignalement::identite() const {
    // The prefix keeps the two kinds apart even when ids coincide: conversation c1 with message m2
    // gives "reponse:c1:m2", note c1 gives "note:c1".
    if (const auto* r = std::get_if<Reponse>(&cas))
        return QStringLiteral("reponse:") + r->conversationId + u':' + r->messageId;
    return QStringLiteral("note:") + std::get<Note>(cas).noteId;
}

void Json::Codec<CibleDeSignalement>::encoder(Valeur& v, const CibleDeSignalement& x) {
    using Cle = CibleDeSignalement::CleDeCible;
    v = Valeur::object();
    if (const auto* r = std::get_if<CibleDeSignalement::Reponse>(&x.cas)) {
        v[Cle::type] = "reponse";
        Json::encoder(v[Cle::conversationId], r->conversationId);
        Json::encoder(v[Cle::messageId], r->messageId);
    } else {
        // With two alternatives, what is not a Reponse is a Note; a third one would make the
        // std::get below throw.
        v[Cle::type] = "note";
        Json::encoder(v[Cle::noteId], std::get<CibleDeSignalement::Note>(x.cas).noteId);
    }
}

void Json::Codec<CorpsDeSignalement>::encoder(Valeur& v, const CorpsDeSignalement& x) {
    using Cle = CorpsDeSignalement::Cle;
    v = Valeur::object();
    Json::encoder(v[Cle::cible], x.cible);
    Json::encoder(v[Cle::motif], x.motif);
    if (x.commentaire)
        Json::encoder(v[Cle::commentaire], *x.commentaire);
}

QString ReponseDeSignalement::phrase(const QByteArray& corps) {
    return PhraseServie::lire(corps, QStringLiteral("Signalement transmis."));
}
