/*
 * Decides which proof of identity an account deletion asks for, whether the input satisfies it and
 * what is sent, then reads the body of a refused deletion. The served text becomes a Genre through
 * depuis(), and donnee(), envoi() and the encoder all branch on that Genre.
 */
#include "Core/Modeles/VuesServies/VueSuppression.h"

#include "Core/Modeles/Texte/Caracteres.h"
#include "Core/Modeles/Texte/LectureTolerante.h"

PreuveDeSuppression PreuveDeSuppression::depuis(const std::optional<QString>& brut) {
    if (!brut)
        return {};
    if (*brut == u"mot_de_passe")
        return {Genre::motDePasse, {}};
    if (*brut == u"mot")
        return {Genre::mot, {}};
    if (*brut == u"reconnexion")
        return {Genre::reconnexion, {}};
    // Keeps the unknown text so that encoding writes it back unchanged.
    return {Genre::inconnue, *brut};
}

bool PreuveDeSuppression::donnee(const QString& saisie, const QString& mot) const {
    switch (genre) {
        case Genre::motDePasse:
            // Un mot de passe fait de blancs compte : il n'est pas rogné.
            return !saisie.isEmpty();
        case Genre::mot:
            // An empty expected word is refused first, otherwise blank input would match it. With
            // mot "OUI", the input " OUI " passes and "oui" does not.
            return !mot.isEmpty() && Caracteres::sansBlancsNiFinsDeLigne(saisie) == mot;
        case Genre::reconnexion:
        case Genre::inconnue:
            break;
    }
    // Reconnection and unknown proofs are never satisfied by typed text, so actionActive() stays
    // false for them.
    return false;
}

PreuveDeSuppression::Envoi PreuveDeSuppression::envoi(const QString& saisie) const {
    switch (genre) {
        case Genre::motDePasse:
            return {saisie, std::nullopt};
        case Genre::mot:
            // Trimmed as in donnee(), so the word sent is the one that was compared. toString()
            // makes an owned copy, because the trimmed result is only a view on saisie.
            return {std::nullopt, Caracteres::sansBlancsNiFinsDeLigne(saisie).toString()};
        case Genre::reconnexion:
        case Genre::inconnue:
            break;
    }
    return {};
}

void Json::Codec<PreuveDeSuppression>::encoder(Valeur& v, const PreuveDeSuppression& x) {
    switch (x.genre) {
        case PreuveDeSuppression::Genre::motDePasse:
            v = "mot_de_passe";
            return;
        case PreuveDeSuppression::Genre::mot:
            v = "mot";
            return;
        case PreuveDeSuppression::Genre::reconnexion:
            v = "reconnexion";
            return;
        case PreuveDeSuppression::Genre::inconnue:
            break;
    }
    v = versUtf8(x.texte);
}

void Json::Codec<PreuveDeSuppression>::decoder(const Valeur& v, PreuveDeSuppression& x) {
    QString brut;
    Json::decoder(v, brut);
    x = PreuveDeSuppression::depuis(brut);
}

bool VueSuppression::actionActive(const QString& saisie) const {
    // The three conditions are independent: a single blocking reason disables the action even when
    // peut is true and the proof is given.
    return peut && bloquants.isEmpty() && preuve.donnee(saisie, mot);
}

std::optional<RefusDeSuppression> RefusDeSuppression::lire(const QString& corps) {
    Json::Valeur v;
    try {
        v = Json::lire(corps.toUtf8());
    } catch (const Json::ErreurDecodage&) {
        return std::nullopt;
    }
    if (!v.is_object())
        return std::nullopt;
    RefusDeSuppression r;
    r.error = LectureTolerante::texte(v, "error");
    r.code = LectureTolerante::texte(v, "code");
    VueSuppression vue;
    // Read into a local first, so a view that fails halfway never reaches the refusal; error and
    // code are still returned without it.
    if (LectureTolerante::lire(v, "vue", vue))
        r.vue = std::move(vue);
    return r;
}

// Les codecs JSON des enregistrements de l'en-tête, compilés ici une fois.
QUOREL_JSON_CODEC(BlocageDeSuppression)
QUOREL_JSON_CODEC(VueSuppression)
