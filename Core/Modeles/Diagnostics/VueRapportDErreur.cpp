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
    return Json::Valeur::object();
}

}  // namespace

void Json::Codec<VueRapportDErreur>::decoder(const Valeur& v, VueRapportDErreur& x) {
    x = VueRapportDErreur{};
    LectureTolerante::lire(v, "titre", x.titre);
    LectureTolerante::lire(v, "introduction", x.introduction);

    const Valeur ressources = groupe(v, "ressources");
    LectureTolerante::lire(ressources, "question", x.questionDesRessources);
    QList<ChoixDeRapport> servis;
    LectureTolerante::lire(ressources, "choix", servis);
    x.ressources = VueRapportDErreur::lignes(servis);
    if (const auto choisie = LectureTolerante::texte(ressources, "choisie"))
        for (const auto& c : x.ressources)
            if (c.id == *choisie)
                x.ressourceChoisie = choisie;

    const Valeur frequences = groupe(v, "frequences");
    LectureTolerante::lire(frequences, "question", x.questionDesFrequences);
    servis.clear();
    LectureTolerante::lire(frequences, "choix", servis);
    x.frequences = VueRapportDErreur::lignes(servis);

    const Valeur description = groupe(v, "description");
    LectureTolerante::lire(description, "libelle", x.libelleDeDescription);
    LectureTolerante::lire(description, "indication", x.indicationDeDescription);
    if (qint64 max = 0; LectureTolerante::lire(description, "max", max) && max > 0)
        x.descriptionMax = max;

    LectureTolerante::lire(v, "avertissement", x.avertissement);
    LectureTolerante::lire(v, "envoyer", x.envoyer);
    LectureTolerante::lire(v, "ignorer", x.ignorer);
}

void Json::Codec<CorpsDeRapportDErreur>::encoder(Valeur& v, const CorpsDeRapportDErreur& x) {
    v = Valeur::object();
    Valeur& ressource = v["ressource"];
    ressource = Valeur::object();
    Json::encoder(ressource["genre"], x.genre);
    if (x.id)
        Json::encoder(ressource["id"], *x.id);
    const auto texte = [&v](const char* cle, const std::optional<QString>& t) {
        if (t)
            Json::encoder(v[cle], *t);
    };
    texte("frequence", x.frequence);
    texte("description", x.description);
    texte("ecran", x.ecran);
    texte("systeme", x.systeme);
    texte("appareil", x.appareil);
    texte("reference", x.reference);
    if (x.survenu)
        Json::encoder(v["survenu"], x.survenu->toUTC().toString(Qt::ISODateWithMs));
}

QString RapportDErreur::phrase(const QByteArray& reponse) {
    return PhraseServie::lire(reponse, QStringLiteral("Votre rapport a été transmis."));
}
