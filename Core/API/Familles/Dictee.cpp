/*
 * Sends a WAV recording for transcription and saves the chosen theme. Both calls use
 * runAvecReponse with a body prepared here: raw audio for one, JSON assembled by hand for the
 * other.
 */
#include "Core/API/Familles/Dictee.h"

QCoro::Task<QString> API::dicter(QObject* proprietaire, QByteArray wav) {
    Requete r = request(QStringLiteral("/api/assistant/dictee"), "POST");
    // The body is raw audio, not JSON, so its type is stated before the request is moved away.
    r.reseau.setRawHeader("Content-Type", "audio/wav");
    r.corps = wav;
    const Reponse reponse = co_await runAvecReponse(proprietaire, std::move(r));
    co_return decoderReponse<TexteDicte>(reponse.corps).texte.value_or(QString());
}

// Keeps "unchanged" apart from "neither light nor dark": an absent argument omits its key, while a
// mode other than clair or sombre writes null. No famille with such a mode gives {"mode":null};
// two absent arguments give {}.
QByteArray API::corpsDuTheme(const std::optional<QString>& famille, const std::optional<ModeChoisi>& mode) {
    QStringList membres;
    if (famille)
        membres << QStringLiteral("\"theme\":") + jsonValeur(*famille);
    if (mode) {
        const QString valeur = *mode == ModeChoisi::clair    ? QStringLiteral("\"light\"")
                               : *mode == ModeChoisi::sombre ? QStringLiteral("\"dark\"")
                                                             : QStringLiteral("null");
        membres << QStringLiteral("\"mode\":") + valeur;
    }
    return (u'{' + membres.join(u',') + u'}').toUtf8();
}

QCoro::Task<> API::enregistrerTheme(QObject* proprietaire, std::optional<QString> famille,
                                    std::optional<ModeChoisi> mode) {
    co_await runAvecReponse(proprietaire,
                            request(QStringLiteral("/api/assistant/me/theme"), "PUT", corpsDuTheme(famille, mode)));
}

// Les codecs JSON des enregistrements de l'en-tête, compilés ici une fois.
QUOREL_JSON_CODEC(API::TexteDicte)
