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
    if (const auto* r = std::get_if<Reponse>(&cas))
        return QStringLiteral("reponse:") + r->conversationId + u':' + r->messageId;
    return QStringLiteral("note:") + std::get<Note>(cas).noteId;
}

void Json::Codec<CibleDeSignalement>::encoder(Valeur& v, const CibleDeSignalement& x) {
    v = Valeur::object();
    if (const auto* r = std::get_if<CibleDeSignalement::Reponse>(&x.cas)) {
        v["type"] = "reponse";
        Json::encoder(v["conversationId"], r->conversationId);
        Json::encoder(v["messageId"], r->messageId);
    } else {
        v["type"] = "note";
        Json::encoder(v["noteId"], std::get<CibleDeSignalement::Note>(x.cas).noteId);
    }
}

void Json::Codec<CorpsDeSignalement>::encoder(Valeur& v, const CorpsDeSignalement& x) {
    v = Valeur::object();
    Json::encoder(v["cible"], x.cible);
    Json::encoder(v["motif"], x.motif);
    if (x.commentaire)
        Json::encoder(v["commentaire"], *x.commentaire);
}

QString ReponseDeSignalement::phrase(const QByteArray& corps) {
    return PhraseServie::lire(corps, QStringLiteral("Signalement transmis."));
}
