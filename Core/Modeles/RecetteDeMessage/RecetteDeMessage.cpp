#include "Core/Modeles/RecetteDeMessage/RecetteDeMessage.h"

#include "Core/Modeles/Texte/Caracteres.h"
#include "Core/Modeles/Texte/Hachage.h"
#include "Core/Modeles/Texte/LectureTolerante.h"

namespace {

bool texteVide(const std::optional<QString>& t) {
    return !t || Caracteres::sansBlancsNiFinsDeLigne(*t).isEmpty();
}

}  // namespace

QString RecetteDeMessage::titre() const {
    const QStringView t = Caracteres::sansBlancsNiFinsDeLigne(libelle);
    if (t.isEmpty() || t.compare(nomParDefaut, Qt::CaseInsensitive) == 0)
        return nomParDefaut;
    return u"Recette · "_qs + t.toString();
}

CorpsDeRecette RecetteDeMessage::corps() const {
    if (!texteVide(consigne))
        return CorpsDeRecette::consigne;
    if (!texteVide(absence))
        return CorpsDeRecette::absence;
    return CorpsDeRecette::vide;
}

std::optional<QString> RecetteDeMessage::mentionAffichee() const {
    if (texteVide(mention))
        return std::nullopt;
    return mention;
}

size_t qHash(const RecetteDeMessage& r, size_t graine) {
    return Hachage::champs(graine, r.id, r.libelle, r.texte, r.consigne, r.absence, r.mention);
}

void Json::Codec<RecetteDeMessage>::encoder(Valeur& v, const RecetteDeMessage& x) {
    v = Valeur::object();
    Json::encoder(v["id"], x.id);
    Json::encoder(v["libelle"], x.libelle);
    Json::encoder(v["texte"], x.texte);
    if (x.consigne)
        Json::encoder(v["consigne"], *x.consigne);
    if (x.absence)
        Json::encoder(v["absence"], *x.absence);
    if (x.mention)
        Json::encoder(v["mention"], *x.mention);
}

void Json::Codec<RecetteDeMessage>::decoder(const Valeur& v, RecetteDeMessage& x) {
    x = RecetteDeMessage{};
    x.libelle.clear();
    LectureTolerante::lire(v, "id", x.id);
    LectureTolerante::lire(v, "libelle", x.libelle);
    if (Caracteres::sansBlancsNiFinsDeLigne(x.libelle).isEmpty())
        x.libelle = RecetteDeMessage::nomParDefaut;
    LectureTolerante::lire(v, "texte", x.texte);
    x.consigne = LectureTolerante::texte(v, "consigne");
    x.absence = LectureTolerante::texte(v, "absence");
    x.mention = LectureTolerante::texte(v, "mention");
}
