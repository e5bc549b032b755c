/*
 * Turns the served JSON form into a VueRapportDErreur, writes the answers out as a report body,
 * and picks the sentence shown once the service has replied. Decoding resets the target first,
 * then reads value by value, so one bad field costs only itself. Both choice lists pass through
 * lignes before they are stored, and the preselected resource is checked against the filtered
 * result.
 */
#include "Core/Modeles/Diagnostics/VueRapportDErreur.h"

#include "Core/Modeles/Diagnostics/PhraseServie.h"
#include "Core/Modeles/Texte/LectureTolerante.h"

#include <QtCore/QSet>

void Json::Codec<ChoixDeRapport>::decoder(const Valeur& v, ChoixDeRapport& x) {
    x = ChoixDeRapport{};
    LectureTolerante::lire(v, "id", x.id);
    LectureTolerante::lire(v, "libelle", x.libelle);
    LectureTolerante::lire(v, "jointe", x.jointe);
}

QList<ChoixDeRapport> VueRapportDErreur::lignes(const QList<ChoixDeRapport>& servis) {
    QList<ChoixDeRapport> gardes;
    QSet<QString> vus;
    for (const auto& c : servis) {
        // A rejected entry never enters vus, so (b, "") followed by (b, "Two") keeps the second,
        // while (a, "One") followed by (a, "Two") keeps the first.
        if (c.id.isEmpty() || c.libelle.isEmpty() || vus.contains(c.id))
            continue;
        vus.insert(c.id);
        gardes.append(c);
    }
    return gardes;
}

namespace {

// Le groupe `cle` quand c'est un objet ; un objet vide sinon.
Json::Valeur groupe(const Json::Valeur& v, const char* cle) {
    if (v.is_object())
        if (const auto it = v.find(cle); it != v.end() && it->is_object())
            return *it;
    // An empty object lets the caller run the same reads on a missing group: no key is found, so
    // the defaults stay.
    return Json::Valeur::object();
}

}  // namespace

void Json::Codec<VueRapportDErreur>::decoder(const Valeur& v, VueRapportDErreur& x) {
    using Cle = VueRapportDErreur::Cle;
    using CleDeChoix = VueRapportDErreur::CleDeChoix;
    using CleDeDescription = VueRapportDErreur::CleDeDescription;
    x = VueRapportDErreur{};
    LectureTolerante::lire(v, Cle::titre, x.titre);
    LectureTolerante::lire(v, Cle::introduction, x.introduction);

    const Valeur ressources = groupe(v, Cle::ressources);
    LectureTolerante::lire(ressources, CleDeChoix::question, x.questionDesRessources);
    QList<ChoixDeRapport> servis;
    LectureTolerante::lire(ressources, CleDeChoix::choix, servis);
    x.ressources = VueRapportDErreur::lignes(servis);
    // Matched against the filtered list, so an id that was dropped or never served leaves nothing
    // preselected.
    if (const auto choisie = LectureTolerante::texte(ressources, CleDeChoix::choisie))
        for (const auto& c : x.ressources)
            if (c.id == *choisie)
                x.ressourceChoisie = choisie;

    const Valeur frequences = groupe(v, Cle::frequences);
    LectureTolerante::lire(frequences, CleDeChoix::question, x.questionDesFrequences);
    // The list still holds the resources; a frequencies group without choices must not inherit
    // them.
    servis.clear();
    LectureTolerante::lire(frequences, CleDeChoix::choix, servis);
    x.frequences = VueRapportDErreur::lignes(servis);

    const Valeur description = groupe(v, Cle::description);
    LectureTolerante::lire(description, CleDeDescription::libelle, x.libelleDeDescription);
    LectureTolerante::lire(description, CleDeDescription::indication, x.indicationDeDescription);
    // Read into a local so that a zero or negative limit cannot replace the default: -5 leaves
    // 2000, 500 gives 500.
    if (qint64 max = 0; LectureTolerante::lire(description, CleDeDescription::max, max) && max > 0)
        x.descriptionMax = max;

    LectureTolerante::lire(v, Cle::avertissement, x.avertissement);
    LectureTolerante::lire(v, Cle::envoyer, x.envoyer);
    LectureTolerante::lire(v, Cle::ignorer, x.ignorer);
}

void Json::Codec<CorpsDeRapportDErreur>::encoder(Valeur& v, const CorpsDeRapportDErreur& x) {
    using Cle = CorpsDeRapportDErreur::Cle;
    using CleDeRessource = CorpsDeRapportDErreur::CleDeRessource;
    v = Valeur::object();
    // This reference into v is last used before the other keys are added.
    Valeur& ressource = v[Cle::ressource];
    ressource = Valeur::object();
    Json::encoder(ressource[CleDeRessource::genre], x.genre);
    if (x.id)
        Json::encoder(ressource[CleDeRessource::id], *x.id);
    const auto texte = [&v](const char* cle, const std::optional<QString>& t) {
        if (t)
            Json::encoder(v[cle], *t);
    };
    texte(Cle::frequence, x.frequence);
    texte(Cle::description, x.description);
    texte(Cle::ecran, x.ecran);
    texte(Cle::systeme, x.systeme);
    texte(Cle::appareil, x.appareil);
    texte(Cle::reference, x.reference);
    // Converted before formatting, so 14:30:05.120 at UTC+2 is written as 12:30:05.120 with a Z
    // suffix.
    if (x.survenu)
        Json::encoder(v[Cle::survenu], x.survenu->toUTC().toString(Qt::ISODateWithMs));
}

QString RapportDErreur::phrase(const QByteArray& reponse) {
    return PhraseServie::lire(reponse, QStringLiteral("Votre rapport a été transmis."));
}
