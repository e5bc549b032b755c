/*
 * Builds bodies and addresses for the account operations, and runs the profile, password and photo
 * calls. The two pour functions combine a proof and the typed text into a body, leaving it to
 * envoi to fill in the password or the word. For a photo, televerserAvatar creates a boundary, has
 * corpsDeLAvatar assemble the multipart body around it, then announces it in the Content-Type
 * header; both must carry the same boundary or the body cannot be split into parts.
 */
#include "Core/API/Familles/Compte.h"

#include <QtCore/QUuid>

API::CorpsSuppression API::CorpsSuppression::pour(const PreuveDeSuppression& preuve, const QString& saisie) {
    auto envoi = preuve.envoi(saisie);
    return {std::move(envoi.motDePasse), std::move(envoi.mot)};
}

std::optional<API::CorpsTransfert> API::CorpsTransfert::pour(const VueTransfert& vue, const QString& saisie) {
    // The dereferences below rely on this check.
    if (!vue.organisation || !vue.email)
        return std::nullopt;
    auto envoi = vue.preuve.envoi(saisie);
    return CorpsTransfert{vue.organisation->id, *vue.email, std::move(envoi.motDePasse), std::move(envoi.mot)};
}

QCoro::Task<Profil> API::enregistrerProfil(QObject* proprietaire, PatchProfil patch) {
    co_return co_await send<Profil>(proprietaire, Compte::profil, "PUT", patch);
}

QCoro::Task<Profil> API::changerMotDePasse(QObject* proprietaire, std::optional<QString> ancien, QString nouveau) {
    const MotDePasse corps{std::move(ancien), std::move(nouveau)};
    co_return co_await send<Profil>(proprietaire, QStringLiteral("/api/assistant/me/motdepasse"), "POST", corps);
}

namespace {

// Un texte posé tel quel dans un en-tête de partie : ni guillemet ni fin de ligne.
bool sansRupture(const QString& texte) {
    return !texte.contains(u'"') && !texte.contains(u'\r') && !texte.contains(u'\n');
}

}  // namespace

std::optional<QByteArray> API::corpsDeLAvatar(const QByteArray& frontiere, const QByteArray& photo, const QString& type,
                                              const QString& nom) {
    // Both texts are copied unescaped into part headers, where a quote would end filename early
    // and a line break would start another header. A name such as a"b.png therefore yields
    // nullopt.
    if (!sansRupture(type) || !sansRupture(nom))
        return std::nullopt;
    QByteArray corps;
    // The extra 256 bytes make room for delimiters and headers; a longer name only costs a
    // reallocation.
    corps.reserve(photo.size() + 256);
    corps += "--" + frontiere + "\r\n";
    corps += "Content-Disposition: form-data; name=\"file\"; filename=\"" + nom.toUtf8() + "\"\r\n";
    // The doubled line ending closes the part's headers, so the photo's bytes must follow
    // immediately.
    corps += "Content-Type: " + type.toUtf8() + "\r\n\r\n";
    corps += photo;
    corps += "\r\n--" + frontiere + "--\r\n";
    return corps;
}

QCoro::Task<Profil> API::televerserAvatar(QObject* proprietaire, QByteArray photo, QString type, QString nom) {
    // A random UUID makes it practically impossible for the boundary to occur within the photo,
    // which would cut the part short.
    const QByteArray frontiere = "Quorel-" + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toLatin1();
    std::optional<QByteArray> corps = corpsDeLAvatar(frontiere, photo, type, nom);
    if (!corps)
        throw APIError::encodage();
    Requete requete = request(QStringLiteral("/api/assistant/me/avatar"), "POST", std::move(*corps));
    // Set after request has built the object, since setRawHeader replaces any earlier value of the
    // same header.
    requete.reseau.setRawHeader("Content-Type", "multipart/form-data; boundary=" + frontiere);
    const Reponse r = co_await runAvecReponse(proprietaire, std::move(requete));
    co_return decoderReponse<Profil>(r.corps);
}

QString API::cheminDuTransfert(const std::optional<QString>& organisation, const std::optional<QString>& email) {
    return Compte::transfert + TransfertDeContenu::requete(organisation, email);
}

QString API::cheminDeLUsage(const QString& periode) {
    return QStringLiteral("/api/assistant/me/usage") + requete({{QStringLiteral("period"), periode}});
}

// Les codecs JSON des enregistrements de l'en-tête, compilés ici une fois.
QUOREL_JSON_CODEC(API::PatchProfil)
QUOREL_JSON_CODEC(API::MotDePasse)
QUOREL_JSON_CODEC(API::CorpsSuppression)
QUOREL_JSON_CODEC(API::CorpsTransfert)
QUOREL_JSON_CODEC(API::Usage)
