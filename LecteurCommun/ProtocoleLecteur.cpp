/*
 * Decodes the request that opens a session, encodes the reply carrying the records, and gives the
 * service its checks on identifiers, paths and blindness. Decoding and encoding errors of the JSON
 * layer become an empty result for the caller.
 */
#include "ProtocoleLecteur.h"

namespace Lecteur {

QUOREL_JSON_CODEC(DemandeSeance)

namespace Protocole {

std::optional<DemandeSeance> lireDemande(const QByteArray& octets) {
    // Checked before parsing, so an oversized request costs no decoding; exactly MAX_DEMANDE bytes
    // still pass.
    if (octets.size() > MAX_DEMANDE)
        return std::nullopt;
    try {
        return Json::decoder<DemandeSeance>(octets);
    } catch (const Json::ErreurDecodage&) {
        return std::nullopt;
    }
}

QByteArray reponse(const ReponseReleves& r) {
    try {
        Json::Valeur v = Json::Valeur::object();
        Json::encoder(v["releves"], r.releves);
        return Json::ecrire(v);
    } catch (const Json::ErreurEncodage&) {
        return {};
    }
}

}  // namespace Protocole

}  // namespace Lecteur

void Json::Codec<Lecteur::Octets>::decoder(const Valeur& v, Lecteur::Octets& x) {
    if (!v.is_string())
        detail::echec("un texte Base64", v);
    // With this option a stray character rejects the whole text, where the default would skip it.
    const auto lu = QByteArray::fromBase64Encoding(QByteArray::fromStdString(v.get_ref<const std::string&>()),
                                                   QByteArray::AbortOnBase64DecodingErrors);
    if (!lu)
        detail::echec("un texte Base64", v);
    x.octets = *lu;
}

namespace ServiceLecteur {

using namespace Lecteur;

bool estUneEquipe(const QString& texte) {
    if (texte.size() != 10)
        return false;
    for (QChar c : texte) {
        // Explicit ranges, since QChar's own letter and digit tests accept other scripts.
        const char16_t u = c.unicode();
        if (!((u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z')))
            return false;
    }
    return true;
}

std::optional<Paquet> paquetDeLExecutable(const QString& chemin) {
    if (!chemin.startsWith(u'/'))
        return std::nullopt;
    const QStringList parts = chemin.split(u'/', Qt::SkipEmptyParts);
    const auto n = parts.size();
    // "/Applications/X.app/Contents/MacOS/exe" has five parts and gives the root
    // "/Applications/X.app" and "exe". The ".app" suffix is not checked.
    if (n < 4 || parts[n - 2] != QLatin1String("MacOS") || parts[n - 3] != QLatin1String("Contents"))
        return std::nullopt;
    return Paquet{u'/' + parts.mid(0, n - 3).join(u'/'), parts[n - 1]};
}

ObservationVisio cecite(const std::optional<ObservationVisio>& premiereAveugle, const QStringList& aRelancer,
                        const QStringList& introuvables) {
    // Order sets the priority: a blindness already observed, then an application to relaunch, then
    // one not found. Only the first name of a list is reported.
    if (premiereAveugle)
        return *premiereAveugle;
    if (!aRelancer.isEmpty())
        return aveugle(RaisonAveugle::applicationARelancer, Texte(aRelancer.first()));
    if (!introuvables.isEmpty())
        return aveugle(RaisonAveugle::applicationIntrouvable, Texte(introuvables.first()));
    return aveugle(RaisonAveugle::aucuneApplication);
}

}  // namespace ServiceLecteur
