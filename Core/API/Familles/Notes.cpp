/*
 * Turns operations on notes into HTTP requests and decodes the replies. Plain reads build a list
 * of query pairs and go through `get`; guarded calls build a `Requete`, let `garder` add their
 * headers, then await `runAvecReponse`. Two bodies have their own encoding: `PatchNote` tells an
 * untouched field from one to erase, and `IntentionPropriete` writes a different JSON shape for
 * each kind of change. Optional parameters are mostly left out of the request when they are absent
 * or empty.
 */
#include "Core/API/Familles/Notes.h"

#include "Core/API/APIError.h"
#include "Core/API/Familles/AidesDesFamilles.h"
#include "Core/Modeles/Texte/Caracteres.h"

using AidesDesFamilles::cheminNote;

namespace {

const QString racineNotes = QStringLiteral("/api/assistant/notes");

// Treats an absent text and an empty one alike, for parameters where an empty value would mean
// nothing.
bool nonVide(const std::optional<QString>& t) {
    return t && !t->isEmpty();
}

// Les en-têtes des écritures gardées.
void garder(API::Requete& r, const std::optional<QString>& bail, bool fusion) {
    if (bail)
        r.reseau.setRawHeader("X-Quorel-Bail", bail->toUtf8());
    // Sent only when merging is asked for; there is no header to say the opposite.
    if (fusion)
        r.reseau.setRawHeader("X-Quorel-Fusion", "operations");
}

}  // namespace

// ---- Enregistrements ----

QString API::PatchNote::nomDe(Cle c) {
    // These names must equal the JSON keys written by the encoder, since `effacer` is matched
    // against them. With no default case, a compiler can warn when a new `Cle` is left out.
    switch (c) {
        case Cle::title:
            return QStringLiteral("title");
        case Cle::folderId:
            return QStringLiteral("folderId");
        case Cle::confirme:
            return QStringLiteral("confirme");
    }
    return {};
}

// Starts from an object, so an empty patch is written {} and not null. A title "Plan" with
// `effacer` holding "folderId" gives {"title":"Plan","folderId":null}: null erases, while a
// missing key leaves the field out of the change.
void Json::Codec<API::PatchNote>::encoder(Valeur& v, const API::PatchNote& x) {
    v = Valeur::object();
    if (x.title)
        Json::encoder(v["title"], *x.title);
    if (x.folderId)
        Json::encoder(v["folderId"], *x.folderId);
    // False is not written: the key is either true or absent, unless `effacer` names it.
    if (x.confirme && *x.confirme)
        v["confirme"] = true;
    using Cle = API::PatchNote::Cle;
    // Runs last, so erasing wins over a value set above: title "A" with "title" in `effacer` is
    // sent as null.
    for (const Cle c : {Cle::title, Cle::folderId, Cle::confirme})
        if (x.effacer.contains(API::PatchNote::nomDe(c)))
            v[versUtf8(API::PatchNote::nomDe(c))] = nullptr;
}

using Intention = API::IntentionPropriete;

// Like the factories below, fills only the fields that `corps` reads for its kind; the others keep
// their defaults. A nullopt value is kept as such and becomes an explicit null in the body.
Intention Intention::poser(QString cle, std::optional<QString> valeur) {
    Intention i;
    i.genre = Genre::poser;
    i.cle = std::move(cle);
    i.valeur = std::move(valeur);
    return i;
}
Intention Intention::cocher(QString cle, bool coche) {
    Intention i;
    i.genre = Genre::cocher;
    i.cle = std::move(cle);
    i.coche = coche;
    return i;
}
// The text goes into `texte`, not into `valeur`, which `corps` does not read for this kind.
Intention Intention::ajouter(QString cle, QString texte) {
    Intention i;
    i.genre = Genre::ajouter;
    i.cle = std::move(cle);
    i.texte = std::move(texte);
    return i;
}
// Takes a plain string, so the optional `valeur` is filled for every removal built here.
Intention Intention::retirer(QString cle, QString valeur) {
    Intention i;
    i.genre = Genre::retirer;
    i.cle = std::move(cle);
    i.valeur = std::move(valeur);
    return i;
}
// There is no key yet, so `cle` stays empty. The parameter `genre` is the property's kind and goes
// into `genreDePropriete`; the member `genre` names the operation.
Intention Intention::creer(QString nom, QString genre) {
    Intention i;
    i.genre = Genre::creer;
    i.nom = std::move(nom);
    i.genreDePropriete = std::move(genre);
    return i;
}
Intention Intention::afficher(QString cle) {
    Intention i;
    i.genre = Genre::afficher;
    i.cle = std::move(cle);
    return i;
}
Intention Intention::masquer(QString cle) {
    Intention i;
    i.genre = Genre::masquer;
    i.cle = std::move(cle);
    return i;
}
Intention Intention::renommer(QString cle, QString nom) {
    Intention i;
    i.genre = Genre::renommer;
    i.cle = std::move(cle);
    i.nom = std::move(nom);
    return i;
}
// As in `creer`, the parameter `genre` describes the property and not the operation.
Intention Intention::changerType(QString cle, QString genre) {
    Intention i;
    i.genre = Genre::changerType;
    i.cle = std::move(cle);
    i.genreDePropriete = std::move(genre);
    return i;
}
Intention Intention::supprimer(QString cle) {
    Intention i;
    i.genre = Genre::supprimer;
    i.cle = std::move(cle);
    return i;
}

// The kind picks one shape. `cocher("fait", true)` gives {"cle":"fait","valeur":true}, and
// `renommer("a", "b")` gives {"renommer":{"cle":"a","nom":"b"}}. Setting and ticking share the key
// "valeur", with text or null for one and a boolean for the other.
Json::Valeur Intention::corps() const {
    using Json::versUtf8;
    using V = Json::Valeur;
    const std::string c = versUtf8(cle);
    switch (genre) {
        case Genre::poser:
            // The key "valeur" is present even without a value, as null. Both branches are wrapped
            // in V because a conditional expression needs one common type.
            return V{{"cle", c}, {"valeur", valeur ? V(versUtf8(*valeur)) : V(nullptr)}};
        case Genre::cocher:
            return V{{"cle", c}, {"valeur", coche}};
        case Genre::ajouter:
            return V{{"cle", c}, {"ajouter", versUtf8(texte)}};
        case Genre::retirer:
            // The fallback serves an intention filled by hand without a value, which is then sent
            // as an empty string.
            return V{{"cle", c}, {"retirer", versUtf8(valeur.value_or(QString()))}};
        case Genre::creer:
            return V{{"creer", V{{"nom", versUtf8(nom)}, {"genre", versUtf8(genreDePropriete)}}}};
        case Genre::afficher:
            return V{{"afficher", c}};
        case Genre::masquer:
            return V{{"masquer", c}};
        case Genre::renommer:
            return V{{"renommer", V{{"cle", c}, {"nom", versUtf8(nom)}}}};
        case Genre::changerType:
            return V{{"changerType", V{{"cle", c}, {"genre", versUtf8(genreDePropriete)}}}};
        case Genre::supprimer:
            return V{{"supprimer", c}};
    }
    // Reached only if `genre` holds a value outside the enumeration.
    return V::object();
}

// Compares what would be sent, so a field that the kind does not use has no effect: two `poser`
// with the same key and value are equal even if their `texte` differs.
bool Intention::operator==(const Intention& autre) const {
    return genre == autre.genre && corps() == autre.corps();
}

// ---- Lecture ----

QCoro::Task<VueNotes> API::arbreNotes(QObject* proprietaire, qint64 offset, std::optional<qint64> limit,
                                      std::optional<FiltreDeNotes> filtre, std::optional<QString> jusqua,
                                      std::optional<QString> q, std::optional<QString> dossier, bool racines) {
    // Only parameters that change the result are sent. With `racines`, an offset of 50 and `q`
    // "budget", the pairs are racines=1, offset=50 and q=budget, in that order.
    QList<QPair<QString, QString>> paires;
    if (racines)
        paires.append({QStringLiteral("racines"), QStringLiteral("1")});
    // Zero is the start of the list and is not sent; a negative offset is dropped in the same way.
    if (offset > 0)
        paires.append({QStringLiteral("offset"), QString::number(offset)});
    if (limit && *limit > 0)
        paires.append({QStringLiteral("limit"), QString::number(*limit)});
    if (nonVide(jusqua))
        paires.append({QStringLiteral("jusqua"), *jusqua});
    if (nonVide(q))
        paires.append({QStringLiteral("q"), *q});
    if (nonVide(dossier))
        paires.append({QStringLiteral("dossier"), *dossier});
    if (filtre) {
        // The person takes precedence: when it is given, the property filter is ignored. A
        // property counts only together with a value, so either one alone adds no filter.
        if (nonVide(filtre->personne)) {
            paires.append({QStringLiteral("personne"), *filtre->personne});
        } else if (nonVide(filtre->propriete) && nonVide(filtre->valeur)) {
            paires.append({QStringLiteral("propriete"), *filtre->propriete});
            paires.append({QStringLiteral("valeur"), *filtre->valeur});
        }
    }
    co_return co_await get<VueNotes>(proprietaire, racineNotes + QStringLiteral("/arbre") + requete(paires));
}

QCoro::Task<NoteDetail> API::note(QObject* proprietaire, QString id, std::optional<QString> bail) {
    Requete r = request(cheminNote(id), "GET");
    // `get` takes no headers, so the request is built by hand to carry `bail`; a read never asks
    // for merging.
    garder(r, bail, false);
    const Reponse reponse = co_await runAvecReponse(proprietaire, std::move(r));
    co_return decoderReponse<NoteDetail>(reponse.corps);
}

QCoro::Task<QString> API::lectureDeNote(QObject* proprietaire, QString id, ThemeDeLecture theme) {
    // Any theme other than `sombre` is requested as "clair".
    const QString valeur = theme == ThemeDeLecture::sombre ? QStringLiteral("sombre") : QStringLiteral("clair");
    const QString chemin = cheminNote(id, QStringLiteral("/lecture")) + requete({{QStringLiteral("theme"), valeur}});
    const auto page = co_await get<PageDeLecture>(proprietaire, chemin);
    co_return page.html;
}

QCoro::Task<API::NoteExportee> API::exporterNote(QObject* proprietaire, QString id, QString format) {
    const QString chemin = cheminNote(id, QStringLiteral("/export")) + requete({{QStringLiteral("format"), format}});
    // From here the local `requete` hides the helper of the same name, so `chemin` has to be built
    // before it.
    Requete requete = request(chemin, "GET");
    // Replaces the size cap given by `request` for this call only, since the reply is a whole
    // document.
    requete.plafond = Plafond::document;
    const Reponse r = co_await runAvecReponse(proprietaire, std::move(requete));
    NoteExportee e;
    e.octets = r.corps;
    const auto type = r.entete("Content-Type");
    // The type falls back to generic binary when the response does not give one.
    e.type = type ? QString::fromUtf8(*type) : QStringLiteral("application/octet-stream");
    const auto disposition = r.entete("Content-Disposition");
    const auto nom = nomDepuisDisposition(disposition ? std::optional(QString::fromUtf8(*disposition)) : std::nullopt);
    // A missing or empty file name is replaced using the requested format: "pdf" gives "note.pdf".
    e.nom = nom && !nom->isEmpty() ? *nom : QStringLiteral("note.") + format;
    co_return e;
}

QCoro::Task<TranscriptionServie> API::transcriptionDeNote(QObject* proprietaire, QString id,
                                                          std::optional<qint64> depuis, std::optional<qint64> limite) {
    // Unlike `arbreNotes`, zero is sent here: a `depuis` of 0 gives depuis=0, and only an absent
    // value is left out.
    QList<QPair<QString, QString>> paires;
    if (depuis)
        paires.append({QStringLiteral("depuis"), QString::number(*depuis)});
    if (limite)
        paires.append({QStringLiteral("limite"), QString::number(*limite)});
    co_return co_await get<TranscriptionServie>(proprietaire,
                                                cheminNote(id, QStringLiteral("/transcription")) + requete(paires));
}

QCoro::Task<AnnexeNote> API::annexeDeNote(QObject* proprietaire, QString id, std::optional<QString> kind,
                                          qint64 offset) {
    QList<QPair<QString, QString>> paires;
    if (nonVide(kind))
        paires.append({QStringLiteral("kind"), *kind});
    // An offset of 0 is the default and is left out, as in `arbreNotes`.
    if (offset > 0)
        paires.append({QStringLiteral("offset"), QString::number(offset)});
    co_return co_await get<AnnexeNote>(proprietaire, cheminNote(id, QStringLiteral("/annexe")) + requete(paires));
}

// The id goes under "/reunions/" instead of the usual note path, so `segment` is applied here
// directly.
QCoro::Task<NoteDetail> API::relancerTranscription(QObject* proprietaire, QString id) {
    co_return co_await send<NoteDetail>(
        proprietaire, racineNotes + QStringLiteral("/reunions/") + segment(id) + QStringLiteral("/transcription"),
        "POST");
}

// ---- Écriture ----

QCoro::Task<API::NoteCreee> API::creerNote(QObject* proprietaire, NouvelleNote nouvelle) {
    // Keeps the rule "true or absent": an explicit false is removed before encoding. `nouvelle` is
    // a copy, so the caller's record does not change.
    if (nouvelle.confirme && !*nouvelle.confirme)
        nouvelle.confirme.reset();
    co_return co_await send<NoteCreee>(proprietaire, racineNotes, "POST", nouvelle);
}

QCoro::Task<std::optional<QString>> API::enregistrerNote(QObject* proprietaire, QString id, QString texte,
                                                         std::optional<QString> bail, std::optional<QString> version) {
    Requete r = request(cheminNote(id), "PUT", encoderCorps(CorpsNote{texte}));
    garder(r, bail, false);
    // Added apart from `garder`, because only this write carries a version.
    if (version)
        r.reseau.setRawHeader("X-Quorel-Version", version->toUtf8());
    const Reponse reponse = co_await runAvecReponse(proprietaire, std::move(r));
    // The result is nullopt when the reply decodes but contains no version, so callers must be
    // ready for a save that returns none.
    co_return decoderReponse<VersionRendue>(reponse.corps).version;
}

// Sends the same request as `rangerNote` but drops the reply's content; use the other when the
// result is needed. Failures still reach the caller as exceptions from the awaited call.
QCoro::Task<> API::modifierNote(QObject* proprietaire, QString id, PatchNote patch, std::optional<QString> bail,
                                bool fusion) {
    Requete r = request(cheminNote(id), "PATCH", encoderCorps(patch));
    garder(r, bail, fusion);
    co_await runAvecReponse(proprietaire, std::move(r));
}

QCoro::Task<RangementRendu> API::rangerNote(QObject* proprietaire, QString id, PatchNote patch,
                                            std::optional<QString> bail, bool fusion) {
    Requete r = request(cheminNote(id), "PATCH", encoderCorps(patch));
    garder(r, bail, fusion);
    const Reponse reponse = co_await runAvecReponse(proprietaire, std::move(r));
    co_return decoderReponse<RangementRendu>(reponse.corps);
}

// Both ids become path segments of the project's address, and each is escaped on its own so that a
// "/" inside one cannot shift the path.
QCoro::Task<NotesDuProjetRendues> API::retirerNoteDuProjet(QObject* proprietaire, QString projet, QString note) {
    co_return co_await send<NotesDuProjetRendues>(
        proprietaire,
        QStringLiteral("/api/assistant/projets/") + segment(projet) + QStringLiteral("/notes/") + segment(note),
        "DELETE");
}

QCoro::Task<> API::enregistrerMiseEnPage(QObject* proprietaire, QString id, MiseEnPageNote layout,
                                         std::optional<QString> bail, bool fusion) {
    // The layout is wrapped in a record, so the body is an object with a "layout" key and not the
    // bare layout.
    Requete r = request(cheminNote(id, QStringLiteral("/mise-en-page")), "PUT", encoderCorps(CorpsMiseEnPage{layout}));
    garder(r, bail, fusion);
    co_await runAvecReponse(proprietaire, std::move(r));
}

QCoro::Task<std::optional<QString>> API::changerIconeDeNote(QObject* proprietaire, QString id,
                                                            std::optional<QString> icone, QString bail, bool fusion) {
    // The object is assembled by hand so that the key "icone" is present even when no icon is
    // given.
    const QByteArray corps = QByteArrayLiteral("{\"icone\":") + jsonValeur(icone).toUtf8() + '}';
    Requete r = request(cheminNote(id, QStringLiteral("/icone")), "PUT", corps);
    garder(r, bail, fusion);
    const Reponse reponse = co_await runAvecReponse(proprietaire, std::move(r));
    co_return decoderReponse<IconeRendue>(reponse.corps).icone;
}

QCoro::Task<NoteDetail> API::corrigerPropriete(QObject* proprietaire, QString id, IntentionPropriete intention) {
    // The body comes from `corps()`, the same value that `operator==` compares, so two equal
    // intentions send the same change.
    const QByteArray corps = Json::ecrire(intention.corps());
    const Reponse reponse =
        co_await runAvecReponse(proprietaire, request(cheminNote(id, QStringLiteral("/proprietes")), "PATCH", corps));
    co_return decoderReponse<NoteDetail>(reponse.corps);
}

QCoro::Task<QList<ValeurPropriete>> API::valeursDePropriete(QObject* proprietaire, QString cle, QString recherche) {
    QList<QPair<QString, QString>> paires{{QStringLiteral("cle"), cle}};
    // Trimmed before the test, so a search made only of blanks sends no `q`, just as an empty one
    // does.
    const QString q = Caracteres::sansBlancsNiFinsDeLigne(recherche).toString();
    if (!q.isEmpty())
        paires.append({QStringLiteral("q"), q});
    const auto servies =
        co_await get<ValeursServies>(proprietaire, racineNotes + QStringLiteral("/proprietes") + requete(paires));
    co_return servies.valeurs.value_or(QList<ValeurPropriete>{});
}

// Les codecs JSON des enregistrements de l'en-tête, compilés ici une fois.
QUOREL_JSON_CODEC(API::PageDeLecture)
QUOREL_JSON_CODEC(API::NouvelleNote)
QUOREL_JSON_DECODAGE(API::NoteCreee)
QUOREL_JSON_CODEC(API::CorpsNote)
QUOREL_JSON_CODEC(API::VersionRendue)
QUOREL_JSON_CODEC(API::CorpsMiseEnPage)
QUOREL_JSON_CODEC(API::IconeRendue)
QUOREL_JSON_DECODAGE(API::ValeursServies)
