#include "Core/Modeles/Recherche/RechercheGlobale.h"

#include "Core/Modeles/Texte/Caracteres.h"
#include "Core/Modeles/Texte/Hachage.h"
#include "Core/Modeles/Texte/LectureTolerante.h"

#include <cmath>

namespace {

// L'arbre et la bande se lisent par les mêmes codecs.
bool objet(const Json::Valeur& v) {
    return v.is_object();
}
bool objet(const Json::Noeud& n) {
    return n.estObjet();
}
qsizetype nombreDElements(const Json::Valeur& v) {
    return v.is_array() ? qsizetype(v.size()) : 0;
}
qsizetype nombreDElements(const Json::Noeud& n) {
    return n.estListe() ? qsizetype(n.taille()) : 0;
}
template <typename F>
bool pourChaqueElement(const Json::Valeur& v, F&& f) {
    if (!v.is_array())
        return false;
    for (const auto& e : v)
        f(e);
    return true;
}
template <typename F>
bool pourChaqueElement(const Json::Noeud& n, F&& f) {
    if (!n.estListe())
        return false;
    n.pourChaqueElement(f);
    return true;
}

// Une liste tolérante : manquante, nulle ou pas une liste, elle est vide ; un
// élément illisible est sauté.
template <typename T, typename S>
QList<T> listeTolerante(const S& v, const char* cle) {
    QList<T> l;
    if (const auto t = LectureTolerante::detail::trouver(v, cle)) {
        l.reserve(nombreDElements(*t));
        pourChaqueElement(*t, [&](const auto& e) {
            // Lu à sa place dans la liste, sans copie ; illisible, il en repart.
            T& lu = l.emplace_back();
            try {
                Json::decoder(e, lu);
            } catch (const Json::ErreurDecodage&) {
                l.removeLast();
            }
        });
    }
    return l;
}

}  // namespace

QString valeurBrute(EtapeRecherche etape) {
    return etape == EtapeRecherche::contenu ? QStringLiteral("contenu") : QStringLiteral("titres");
}

QString valeurBrute(GenreSection genre) {
    switch (genre) {
        case GenreSection::discussions:
            return QStringLiteral("discussions");
        case GenreSection::notes:
            return QStringLiteral("notes");
        case GenreSection::documents:
            return QStringLiteral("documents");
        case GenreSection::fichiers:
            return QStringLiteral("fichiers");
    }
    return {};
}

namespace {

QString titreParDefaut(GenreSection genre) {
    switch (genre) {
        case GenreSection::discussions:
            return QStringLiteral("Discussions");
        case GenreSection::notes:
            return QStringLiteral("Notes");
        case GenreSection::documents:
            return QStringLiteral("Documents");
        case GenreSection::fichiers:
            return QStringLiteral("Fichiers");
    }
    return {};
}

}  // namespace

// ---- Hachage ----

size_t qHash(const SegmentRecherche& s, size_t graine) {
    return Hachage::champs(graine, s.texte, s.fort);
}

size_t qHash(const CibleRecherche& c, size_t graine) {
    graine = Hachage::champs(graine, c.cas.index());
    return std::visit(
        [graine](const auto& p) -> size_t {
            using P = std::decay_t<decltype(p)>;
            if constexpr (std::is_same_v<P, CibleRecherche::Discussion>)
                return Hachage::champs(graine, p.id, p.messageId);
            else if constexpr (std::is_same_v<P, CibleRecherche::Note>)
                return Hachage::champs(graine, p.id);
            else if constexpr (std::is_same_v<P, CibleRecherche::Document>)
                return Hachage::champs(graine, p.base, p.reference, p.titre, p.baseNom, p.sourceUrl);
            else
                return Hachage::champs(graine, p.id, p.nom, p.format, p.mime, p.octets);
        },
        c.cas);
}

size_t qHash(const ResultatRechercheGlobale& r, size_t graine) {
    graine = Hachage::champs(graine, r.cle, r.titre, r.detail);
    graine = r.extrait ? Hachage::champs(graine ^ 0x9e3779b9u, *r.extrait) : graine;
    return qHash(r.cible, Hachage::champs(graine, r.date));
}

size_t qHash(const SectionRechercheGlobale& s, size_t graine) {
    graine = Hachage::champs(graine, s.type, s.titre);
    for (const auto& r : s.resultats)
        graine = qHash(r, graine);
    return Hachage::champs(graine, s.plus, s.limite);
}

size_t qHash(const AvanceeRecherche& a, size_t graine) {
    return Hachage::champs(graine, a.libelle);
}

// ---- Décodage ----

namespace {

qint64 octetsLus(std::optional<double> d) {
    if (!d || !std::isfinite(*d) || *d < 0 || *d >= 9e15)
        return 0;
    return static_cast<qint64>(std::trunc(*d));
}

}  // namespace

qint64 CibleRecherche::entier(const Json::Valeur& v) {
    const auto it = v.find("octets");
    return octetsLus(it != v.end() && it->is_number() ? std::optional(it->get<double>()) : std::nullopt);
}

qint64 CibleRecherche::entier(const Json::Noeud& n) {
    const auto t = LectureTolerante::detail::trouver(n, "octets");
    if (!t || !t->estNombre())
        return 0;
    return octetsLus(t->estVirgule() ? t->virgule()
                     : t->estEntier() ? double(t->entier())
                                      : double(t->nonSigne()));
}

namespace {

template <typename S>
void lireCible(const S& v, CibleRecherche& x) {
    if (!objet(v))
        Json::detail::echec("un objet", v);
    // Lu en octets : un nom si court ne coûte aucune allocation, à chaque résultat.
    std::string type;
    LectureStricte::requis(v, "type", type);
    if (type == "discussion") {
        CibleRecherche::Discussion d;
        LectureStricte::requis(v, "id", d.id);
        LectureStricte::optionnel(v, "messageId", d.messageId);
        x.cas = std::move(d);
    } else if (type == "note") {
        CibleRecherche::Note n;
        LectureStricte::requis(v, "id", n.id);
        x.cas = std::move(n);
    } else if (type == "document") {
        CibleRecherche::Document d;
        LectureStricte::requis(v, "base", d.base);
        LectureStricte::requis(v, "reference", d.reference);
        LectureStricte::ouDefaut(v, "titre", d.titre);
        LectureStricte::optionnel(v, "baseNom", d.baseNom);
        LectureStricte::optionnel(v, "sourceUrl", d.sourceUrl);
        x.cas = std::move(d);
    } else if (type == "fichier") {
        CibleRecherche::Fichier f;
        LectureStricte::requis(v, "id", f.id);
        LectureStricte::ouDefaut(v, "nom", f.nom);
        LectureStricte::ouDefaut(v, "format", f.format);
        LectureStricte::ouDefaut(v, "mime", f.mime);
        f.octets = CibleRecherche::entier(v);
        x.cas = std::move(f);
    } else {
        throw Json::ErreurDecodage("cible inconnue : " + type);
    }
}

}  // namespace

void Json::Codec<CibleRecherche>::decoder(const Valeur& v, CibleRecherche& x) {
    lireCible(v, x);
}

void Json::Codec<CibleRecherche>::decoder(const Noeud& n, CibleRecherche& x) {
    lireCible(n, x);
}

QString ResultatRechercheGlobale::texteExtrait() const {
    QString t;
    if (extrait)
        for (const auto& s : *extrait)
            t += s.texte;
    return t;
}

namespace {

template <typename S>
void lireResultat(const S& v, ResultatRechercheGlobale& x) {
    if (!objet(v))
        Json::detail::echec("un objet", v);
    LectureStricte::requis(v, "cle", x.cle);
    LectureStricte::requis(v, "titre", x.titre);
    LectureStricte::optionnel(v, "detail", x.detail);
    // Un extrait illisible, ou l'un de ses morceaux, est perdu en entier.
    x.extrait.reset();
    QList<SegmentRecherche> extrait;
    if (LectureTolerante::lire(v, "extrait", extrait))
        x.extrait = std::move(extrait);
    LectureStricte::optionnel(v, "date", x.date);
    LectureStricte::requis(v, "cible", x.cible);
}

}  // namespace

void Json::Codec<ResultatRechercheGlobale>::decoder(const Valeur& v, ResultatRechercheGlobale& x) {
    lireResultat(v, x);
}

void Json::Codec<ResultatRechercheGlobale>::decoder(const Noeud& n, ResultatRechercheGlobale& x) {
    lireResultat(n, x);
}

namespace {

template <typename S>
void lireSection(const S& v, SectionRechercheGlobale& x) {
    if (!objet(v))
        Json::detail::echec("un objet", v);
    QString type;
    LectureStricte::requis(v, "type", type);
    if (type == u"discussions")
        x.type = GenreSection::discussions;
    else if (type == u"notes")
        x.type = GenreSection::notes;
    else if (type == u"documents")
        x.type = GenreSection::documents;
    else if (type == u"fichiers")
        x.type = GenreSection::fichiers;
    else
        throw Json::ErreurDecodage("section inconnue : " + Json::versUtf8(type));
    LectureStricte::ouDefaut(v, "titre", x.titre, titreParDefaut(x.type));
    x.resultats = listeTolerante<ResultatRechercheGlobale>(v, "resultats");
    LectureStricte::ouDefaut(v, "plus", x.plus, false);
    LectureStricte::optionnel(v, "limite", x.limite);
}

}  // namespace

void Json::Codec<SectionRechercheGlobale>::decoder(const Valeur& v, SectionRechercheGlobale& x) {
    lireSection(v, x);
}

void Json::Codec<SectionRechercheGlobale>::decoder(const Noeud& n, SectionRechercheGlobale& x) {
    lireSection(n, x);
}

namespace {

template <typename S>
void lireVue(const S& v, VueRechercheGlobale& x) {
    if (!objet(v))
        Json::detail::echec("un objet", v);
    LectureStricte::ouDefaut(v, "q", x.q);
    QString etape;
    LectureStricte::ouDefaut(v, "etape", etape);
    x.etape = etape == u"contenu" ? EtapeRecherche::contenu : EtapeRecherche::titres;
    x.sections = listeTolerante<SectionRechercheGlobale>(v, "sections");
    LectureStricte::optionnel(v, "vide", x.vide);
    x.avancee.reset();
    AvanceeRecherche avancee;
    if (LectureTolerante::lire(v, "avancee", avancee))
        x.avancee = std::move(avancee);
}

}  // namespace

void Json::Codec<VueRechercheGlobale>::decoder(const Valeur& v, VueRechercheGlobale& x) {
    lireVue(v, x);
}

void Json::Codec<VueRechercheGlobale>::decoder(const Noeud& n, VueRechercheGlobale& x) {
    lireVue(n, x);
}

// ---- Adresse ----

const QString RechercheGlobale::nonReserves =
    QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~");

QString RechercheGlobale::normaliser(const QString& texte) {
    const QString coupe = Caracteres::premiersCaracteres(Caracteres::sansBlancsNiFinsDeLigne(texte).toString(), 200);
    // Une moitié de paire de substitution seule ne s'écrit pas en UTF-8.
    for (qsizetype i = 0; i < coupe.size(); ++i) {
        const QChar c = coupe[i];
        if (c.isHighSurrogate() && i + 1 < coupe.size() && coupe[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        if (c.isSurrogate())
            return {};
    }
    return coupe;
}

QString RechercheGlobale::adresse(const QString& texte) {
    // toPercentEncoding garde exactement les non réservés, en hexadécimal majuscule.
    return QString::fromLatin1(normaliser(texte).toUtf8().toPercentEncoding());
}

// Les codecs JSON des enregistrements de l'en-tête, compilés ici une fois.
QUOREL_JSON_CODEC(SegmentRecherche)
QUOREL_JSON_CODEC(AvanceeRecherche)
