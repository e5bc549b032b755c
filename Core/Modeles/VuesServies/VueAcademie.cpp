/*
 * Reads the JSON of the academy pages into records, and both writes and reads watched ranges. The
 * page decoders reset their record first, then fill it key by key through LectureTolerante, so a
 * reused object keeps nothing from an earlier read; nested records go through imbrique and lists
 * through listeDAcademie. Some entries with an empty identifier or address are left out during
 * decoding. Afterwards, poser merges a progress reply into a video view, and adresseDeLecture
 * makes the address of the media absolute.
 */
#include "Core/Modeles/VuesServies/VueAcademie.h"

#include "Core/API/API.h"
#include "Core/Modeles/Texte/LectureTolerante.h"

#include <cmath>

namespace {

// Un enregistrement imbriqué : ses défauts quand la valeur n'est pas un objet.
template <typename T>
T imbrique(const Json::Valeur& v, const char* cle) {
    if (!v.is_object())
        return T{};
    const auto it = v.find(cle);
    // Only a missing key is settled here. A null or mistyped value goes to the decoder of T, which
    // resets the record and reads its own keys tolerantly.
    return it == v.end() ? T{} : Json::decoder<T>(*it);
}

// Une liste lue d'un bloc : vide quand la valeur n'est pas une liste.
template <typename T>
QList<T> listeDAcademie(const Json::Valeur& v, const char* cle) {
    QList<T> l;
    LectureTolerante::lire(v, cle, l);
    return l;
}

}  // namespace

void Json::Codec<AvancementAcademie>::decoder(const Valeur& v, AvancementAcademie& x) {
    x = AvancementAcademie{};
    LectureTolerante::lire(v, "vues", x.vues);
    LectureTolerante::lire(v, "total", x.total);
    LectureTolerante::lire(v, "pourcentage", x.pourcentage);
    LectureTolerante::lire(v, "phrase", x.phrase);
}

void Json::Codec<RepriseAcademie>::decoder(const Valeur& v, RepriseAcademie& x) {
    x = RepriseAcademie{};
    LectureTolerante::lire(v, "videoId", x.videoId);
    LectureTolerante::lire(v, "titre", x.titre);
    LectureTolerante::lire(v, "parcours", x.parcours);
    LectureTolerante::lire(v, "libelle", x.libelle);
}

void Json::Codec<CarteDeVideoAcademie>::decoder(const Valeur& v, CarteDeVideoAcademie& x) {
    x = CarteDeVideoAcademie{};
    LectureTolerante::lire(v, "id", x.id);
    LectureTolerante::lire(v, "titre", x.titre);
    LectureTolerante::lire(v, "description", x.description);
    x.duree = LectureTolerante::texte(v, "duree");
    LectureTolerante::lire(v, "etat", x.etat);
    LectureTolerante::lire(v, "libelleEtat", x.libelleEtat);
    LectureTolerante::lire(v, "part", x.part);
    LectureTolerante::lire(v, "version", x.version);
    x.vignette = LectureTolerante::texte(v, "vignette");
    if (x.vignette && x.vignette->isEmpty())
        x.vignette.reset();
}

void Json::Codec<ParcoursAcademie>::decoder(const Valeur& v, ParcoursAcademie& x) {
    x = ParcoursAcademie{};
    LectureTolerante::lire(v, "id", x.id);
    LectureTolerante::lire(v, "titre", x.titre);
    LectureTolerante::lire(v, "description", x.description);
    x.avancement = imbrique<AvancementAcademie>(v, "avancement");
    // The loop keeps the temporary list alive, so each retained card can be moved out of it. The
    // served order is preserved among the cards that remain.
    for (auto& c : listeDAcademie<CarteDeVideoAcademie>(v, "videos"))
        if (!c.id.isEmpty())
            x.videos.append(std::move(c));
}

void Json::Codec<VueAcademie>::decoder(const Valeur& v, VueAcademie& x) {
    x = VueAcademie{};
    LectureTolerante::lire(v, "lieu", x.lieu);
    LectureTolerante::lire(v, "titre", x.titre);
    // The reset already set this title, but an empty string in the JSON can overwrite it, so the
    // default is put back after the read.
    if (x.titre.isEmpty())
        x.titre = QStringLiteral("Académie");
    LectureTolerante::lire(v, "intro", x.intro);
    x.avancement = imbrique<AvancementAcademie>(v, "avancement");
    // The record is read into a local first and adopted only when the read succeeds and it names a
    // video. Otherwise reprendre keeps the absence left by the reset.
    if (RepriseAcademie r; LectureTolerante::lire(v, "reprendre", r) && !r.videoId.isEmpty())
        x.reprendre = std::move(r);
    x.parcours = listeDAcademie<ParcoursAcademie>(v, "parcours");
    x.vide = LectureTolerante::texte(v, "vide");
}

void Json::Codec<VoisineAcademie>::decoder(const Valeur& v, VoisineAcademie& x) {
    x = VoisineAcademie{};
    LectureTolerante::lire(v, "id", x.id);
    LectureTolerante::lire(v, "titre", x.titre);
}

void Json::Codec<LectureAcademie>::decoder(const Valeur& v, LectureAcademie& x) {
    x = LectureAcademie{};
    LectureTolerante::lire(v, "url", x.url);
    LectureTolerante::lire(v, "typeContenu", x.typeContenu);
    x.sousTitres = LectureTolerante::texte(v, "sousTitres");
}

void Json::Codec<VueProgressionAcademie>::decoder(const Valeur& v, VueProgressionAcademie& x) {
    x = VueProgressionAcademie{};
    LectureTolerante::lire(v, "videoId", x.videoId);
    LectureTolerante::lire(v, "etat", x.etat);
    LectureTolerante::lire(v, "libelleEtat", x.libelleEtat);
    LectureTolerante::lire(v, "part", x.part);
    x.phrase = LectureTolerante::texte(v, "phrase");
    x.marquerVue = LectureTolerante::texte(v, "marquerVue");
    x.avancementParcours = imbrique<AvancementAcademie>(v, "avancementParcours");
}

void Json::Codec<VueVideoAcademie>::decoder(const Valeur& v, VueVideoAcademie& x) {
    x = VueVideoAcademie{};
    LectureTolerante::lire(v, "id", x.id);
    LectureTolerante::lire(v, "titre", x.titre);
    LectureTolerante::lire(v, "description", x.description);
    x.parcours = imbrique<VoisineAcademie>(v, "parcours");
    x.duree = LectureTolerante::texte(v, "duree");
    LectureTolerante::lire(v, "version", x.version);
    LectureTolerante::lire(v, "etat", x.etat);
    LectureTolerante::lire(v, "libelleEtat", x.libelleEtat);
    LectureTolerante::lire(v, "part", x.part);
    // A lecture that is present after decoding therefore has a non-empty url for adresseDeLecture
    // to parse.
    if (LectureAcademie l; LectureTolerante::lire(v, "lecture", l) && !l.url.isEmpty())
        x.lecture = std::move(l);
    x.indisponible = LectureTolerante::texte(v, "indisponible");
    x.vignette = LectureTolerante::texte(v, "vignette");
    if (x.vignette && x.vignette->isEmpty())
        x.vignette.reset();
    LectureTolerante::lire(v, "positionS", x.positionS);
    // Reading through a local lets a failed read leave dureeS absent, where 0 would look like a
    // known duration.
    if (double d = 0; LectureTolerante::lire(v, "dureeS", d))
        x.dureeS = d;
    LectureTolerante::lire(v, "transcription", x.transcription);
    LectureTolerante::lire(v, "libelleTranscription", x.libelleTranscription);
    if (VoisineAcademie p; LectureTolerante::lire(v, "precedente", p) && !p.id.isEmpty())
        x.precedente = std::move(p);
    if (VoisineAcademie s; LectureTolerante::lire(v, "suivante", s) && !s.id.isEmpty())
        x.suivante = std::move(s);
    x.marquerVue = LectureTolerante::texte(v, "marquerVue");
    // The finite test is needed as well as the comparison, since infinity is greater than 0. A
    // refused value such as 0 or -5 leaves the default set by the reset.
    if (double c = 0; LectureTolerante::lire(v, "cadenceS", c) && std::isfinite(c) && c > 0)
        x.cadenceS = c;
}

// videoId is not compared with id, so the caller must pass a reply meant for this video. The
// reply's phrase and avancementParcours are not copied here.
void VueVideoAcademie::poser(const VueProgressionAcademie& reponse) {
    if (!reponse.etat.isEmpty())
        etat = reponse.etat;
    if (!reponse.libelleEtat.isEmpty())
        libelleEtat = reponse.libelleEtat;
    // These two have no "unchanged" value: a part of 0 replaces the old one, and an absent
    // marquerVue erases the one held by the view.
    part = reponse.part;
    marquerVue = reponse.marquerVue;
}

// The order of the two additions is the format itself, because decoder reads index 0 as debut and
// index 1 as fin.
void Json::Codec<PlageDeLecture>::encoder(Valeur& v, const PlageDeLecture& x) {
    v = Valeur::array();
    Valeur a, b;
    Json::encoder(a, x.debut);
    Json::encoder(b, x.fin);
    v.push_back(std::move(a));
    v.push_back(std::move(b));
}

void Json::Codec<PlageDeLecture>::decoder(const Valeur& v, PlageDeLecture& x) {
    // The size is tested before the two elements are read. This decoder is strict where the page
    // decoders are tolerant: an object, or a list such as [1, 2, 3], is reported through echec.
    if (!v.is_array() || v.size() != 2)
        detail::echec("une plage de deux nombres", v);
    Json::decoder(v[0], x.debut);
    Json::decoder(v[1], x.fin);
}

namespace Academie {

QString segment(const QString& id) {
    return API::segment(id);
}

std::optional<QUrl> adresseDeLecture(const LectureAcademie& lecture, const QUrl& base) {
    // Strict mode rejects a malformed address, where Qt's tolerant mode would try to repair it. An
    // empty address is invalid for QUrl too, so it gives nullopt and not the base itself.
    const QUrl relative(lecture.url, QUrl::StrictMode);
    if (!relative.isValid())
        return std::nullopt;
    // An address with its own scheme keeps it and its host. A relative one is completed from base:
    // "v/1.mp4" against the path "/a/" becomes "/a/v/1.mp4".
    const QUrl absolue = base.resolved(relative);
    // The scheme is checked after resolution because a relative address has none of its own. A
    // relative address is thus refused when base is neither http nor https.
    const QString schema = absolue.scheme().toLower();
    if (schema != u"https" && schema != u"http")
        return std::nullopt;
    return absolue;
}

}  // namespace Academie

// Les codecs JSON des enregistrements de l'en-tête, compilés ici une fois.
QUOREL_JSON_CODEC(CorpsLectureAcademie)
