/*
 * Reads the view of a content transfer, tells whether it can be confirmed, reads a refused
 * transfer and builds the query string for a choice of organisation and address. Decoding turns
 * empty identifiers and addresses into absent values, which lets actionActive() test only for
 * presence. The proof rules are those of account deletion.
 */
#include "Core/Modeles/VuesServies/VueTransfert.h"

#include "Core/Modeles/Texte/Caracteres.h"
#include "Core/Modeles/Texte/LectureTolerante.h"

#include <QtCore/QStringList>

void Json::Codec<PersonneDuTransfert>::decoder(const Valeur& v, PersonneDuTransfert& x) {
    if (!v.is_object())
        detail::echec("un objet", v);
    LectureStricte::ouDefaut(v, "nom", x.nom);
    LectureStricte::ouDefaut(v, "email", x.email);
    // Must come after both reads, since the address is the fallback: an empty nom with email "x"
    // gives nom "x".
    if (x.nom.isEmpty())
        x.nom = x.email;
}

void Json::Codec<VueTransfert>::decoder(const Valeur& v, VueTransfert& x) {
    if (!v.is_object())
        detail::echec("un objet", v);
    // Starts from a fresh view so that nothing from an earlier decoding survives in x.
    x = VueTransfert{};
    LectureStricte::ouDefaut(v, "organisations", x.organisations);
    x.organisations.removeIf([](const OrganisationDuTransfert& o) { return o.id.isEmpty(); });
    LectureStricte::optionnel(v, "organisation", x.organisation);
    // An organisation object with no id counts as no choice, which keeps actionActive() false.
    if (x.organisation && x.organisation->id.isEmpty())
        x.organisation.reset();
    LectureStricte::optionnel(v, "email", x.email);
    if (x.email && x.email->isEmpty())
        x.email.reset();
    LectureStricte::optionnel(v, "cible", x.cible);
    LectureStricte::ouDefaut(v, "peut", x.peut);
    LectureStricte::ouDefaut(v, "description", x.description);
    LectureStricte::ouDefaut(v, "part", x.part);
    LectureStricte::ouDefaut(v, "reste", x.reste);
    LectureStricte::ouDefaut(v, "bloquants", x.bloquants);
    LectureStricte::ouDefaut(v, "preuve", x.preuve);
    LectureStricte::ouDefaut(v, "consigne", x.consigne);
    LectureStricte::ouDefaut(v, "mot", x.mot);
}

bool VueTransfert::preuveDonnee(const QString& saisie) const {
    return preuve.donnee(saisie, mot);
}

bool VueTransfert::actionActive(const QString& saisie) const {
    // organisation, email and cible are tested for presence, not content; the decoder has already
    // cleared an empty organisation id or address.
    return peut && bloquants.isEmpty() && organisation && email && cible && preuveDonnee(saisie);
}

std::optional<RefusDeTransfert> RefusDeTransfert::lire(const QString& corps) {
    Json::Valeur v;
    try {
        v = Json::lire(corps.toUtf8());
    } catch (const Json::ErreurDecodage&) {
        return std::nullopt;
    }
    if (!v.is_object())
        return std::nullopt;
    RefusDeTransfert r;
    r.error = LectureTolerante::texte(v, "error");
    r.code = LectureTolerante::texte(v, "code");
    VueTransfert vue;
    if (LectureTolerante::lire(v, "vue", vue))
        r.vue = std::move(vue);
    return r;
}

namespace TransfertDeContenu {

const QString& nonReserves() {
    // Built once, on the first call, and kept until the program ends, so the returned reference
    // stays valid.
    static const QString ensemble =
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~");
    return ensemble;
}

namespace {

// Percent-encodes the UTF-8 bytes, not the characters: "é" is two bytes and gives "%C3%A9", while
// a space gives "%20".
QString encoder(QStringView valeur) {
    QString sortie;
    for (const char octet : valeur.toUtf8()) {
        // char may be signed; without this conversion, bytes from 0x80 up could be negative, which
        // would defeat the test below and the hexadecimal form.
        const auto u = static_cast<unsigned char>(octet);
        if (u < 0x80 && nonReserves().contains(QLatin1Char(octet)))
            sortie += QLatin1Char(octet);
        else
            sortie += u'%' + QStringLiteral("%1").arg(u, 2, 16, QLatin1Char('0')).toUpper();
    }
    return sortie;
}

}  // namespace

QString requete(const std::optional<QString>& organisation, const std::optional<QString>& email) {
    QStringList items;
    const auto ajouter = [&](const char* nom, const std::optional<QString>& valeur) {
        if (!valeur)
            return;
        // A view into valeur, with no copy; it stays valid because valeur outlives the call to
        // encoder().
        const QStringView rognee = Caracteres::sansBlancsNiFinsDeLigne(*valeur);
        if (!rognee.isEmpty())
            items << QLatin1String(nom) + u'=' + encoder(rognee);
    };
    ajouter("organisation", organisation);
    ajouter("email", email);
    // The "?" is added only when an item exists. An organisation " a b " with a blank email gives
    // "?organisation=a%20b".
    return items.isEmpty() ? QString() : u'?' + items.join(u'&');
}

}  // namespace TransfertDeContenu

// Les codecs JSON des enregistrements de l'en-tête, compilés ici une fois.
QUOREL_JSON_CODEC(OrganisationDuTransfert)
QUOREL_JSON_CODEC(BlocageDuTransfert)
