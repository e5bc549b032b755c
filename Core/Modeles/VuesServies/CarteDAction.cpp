/*
 * Builds an action card from a JSON tree with fallbacks at each level. The codec at the end reads
 * the card's own keys, then hands the body object to a reader that picks one of three variants by
 * its genre; nested lists go through one shared template that calls a reader per element. The
 * category table in the middle serves the conversions both ways, and a separate builder makes a
 * plain card from a title and pairs.
 */
#include "Core/Modeles/VuesServies/CarteDAction.h"

#include "Core/Modeles/Texte/LectureTolerante.h"

namespace {

using Json::Valeur;
using LectureTolerante::lire;
using LectureTolerante::texte;

const QString appliquer = QStringLiteral("Appliquer");

// A key that cannot be read keeps the member's initial value, so an empty object gives a
// "paragraphe" at level 0.
FormeDeBloc forme(const Valeur& v) {
    FormeDeBloc f;
    lire(v, "type", f.type);
    lire(v, "niveau", f.niveau);
    lire(v, "numero", f.numero);
    lire(v, "coche", f.coche);
    lire(v, "variante", f.variante);
    lire(v, "couleur", f.couleur);
    return f;
}

SegmentDeTexte segment(const Valeur& v) {
    SegmentDeTexte s;
    QString t;
    lire(v, "t", t);
    // Any other tag, or none, leaves the segment as egal.
    if (t == u"ajout")
        s.genre = SegmentDeTexte::Genre::ajout;
    else if (t == u"retrait")
        s.genre = SegmentDeTexte::Genre::retrait;
    lire(v, "texte", s.texte);
    return s;
}

LigneDePassage ligneDePassage(const Valeur& v);
std::optional<PassageDeCarte> passage(const Valeur& v);
PersonneDeMessage personne(const Valeur& v);

LigneDeCarte ligneDeCarte(const Valeur& v) {
    LigneDeCarte l;
    lire(v, "libelle", l.libelle);
    lire(v, "valeur", l.valeur);
    return l;
}

// Une liste lue élément par élément : un élément qui n'est pas un objet, ou
// qui ne se lit pas, est laissé de côté ; une valeur qui n'est pas une liste
// donne la liste vide.
template <typename T, typename F>
QList<T> liste(const Valeur& v, const char* cle, F lireUn) {
    QList<T> r;
    if (!v.is_object())
        return r;
    const auto it = v.find(cle);
    if (it == v.end() || !it->is_array())
        return r;
    for (const auto& e : *it) {
        if (!e.is_object())
            continue;
        // The reader's return type picks the branch at compile time: one returning std::optional,
        // like passage, can reject an element, while one returning a plain value, like segment,
        // has each object kept.
        if constexpr (std::is_same_v<decltype(lireUn(e)), std::optional<T>>) {
            if (auto x = lireUn(e))
                r.append(std::move(*x));
        } else {
            r.append(lireUn(e));
        }
    }
    return r;
}

// Expects v to be an object, which liste ensures by skipping other elements before it calls a
// reader.
LigneDePassage ligneDePassage(const Valeur& v) {
    LigneDePassage l;
    if (const auto it = v.find("forme"); it != v.end() && it->is_object())
        l.forme = forme(*it);
    l.segments = liste<SegmentDeTexte>(v, "segments", segment);
    return l;
}

std::optional<PassageDeCarte> passage(const Valeur& v) {
    const auto op = v.find("operation");
    // "passage sans indice" : pas d'entier positif ou nul, pas de passage.
    if (op == v.end() || !op->is_number_integer() || (op->is_number_integer() && op->get<qint64>() < 0))
        return std::nullopt;
    PassageDeCarte p;
    // The index is the passage's identity, returned by id(), which is why a passage without one is
    // dropped instead of getting a default: 0 is accepted, -1 and 1.5 are not.
    p.operation = op->get<qint64>();
    lire(v, "genre", p.genre);
    p.bloc = texte(v, "bloc");
    p.lieu = texte(v, "lieu");
    if (const auto it = v.find("formeAvant"); it != v.end() && it->is_object())
        p.formeAvant = forme(*it);
    p.changementDeForme = texte(v, "changementDeForme");
    // The default depends on genre, so genre must be read first, and the served key is read
    // afterwards to override it: "change" alone gives false, "change" with cocheParDefaut true
    // gives true.
    p.cocheParDefaut = p.genre != u"change";
    lire(v, "cocheParDefaut", p.cocheParDefaut);
    p.remarque = texte(v, "remarque");
    p.avant = liste<LigneDePassage>(v, "avant", ligneDePassage);
    p.apres = liste<LigneDePassage>(v, "apres", ligneDePassage);
    p.suite = texte(v, "suite");
    p.message = texte(v, "message");
    return p;
}

PersonneDeMessage personne(const Valeur& v) {
    PersonneDeMessage p;
    lire(v, "adresse", p.adresse);
    if (auto nom = texte(v, "nom")) {
        // A name of blanks only stays absent, so a present nom is never empty.
        const QString rogne = nom->trimmed();
        if (!rogne.isEmpty())
            p.nom = rogne;
    }
    lire(v, "initiales", p.initiales);
    return p;
}

CorpsDeCarte corps(const Valeur& v) {
    QString genre;
    lire(v, "genre", genre);
    if (genre == u"note") {
        CorpsDeNote n;
        lire(v, "noteId", n.noteId);
        lire(v, "titre", n.titre);
        n.passages = liste<PassageDeCarte>(v, "passages", passage);
        qint64 visibles = 0;
        // A served -3 becomes 0; a missing or unreadable count keeps the member's default, the
        // largest qint64.
        if (lire(v, "visibles", visibles))
            n.visibles = std::max<qint64>(0, visibles);
        n.afficherPlus = texte(v, "afficherPlus");
        lire(v, "mentionExclu", n.mentionExclu);
        return n;
    }
    if (genre == u"message") {
        CorpsDeMessage m;
        m.depuis = texte(v, "depuis");
        m.a = liste<PersonneDeMessage>(v, "a", personne);
        m.cc = liste<PersonneDeMessage>(v, "cc", personne);
        m.cci = liste<PersonneDeMessage>(v, "cci", personne);
        m.aRepris = texte(v, "aRepris");
        lire(v, "objet", m.objet);
        m.objetRepris = texte(v, "objetRepris");
        lire(v, "texte", m.texte);
        lire(v, "objetModifiable", m.objetModifiable);
        lire(v, "texteModifiable", m.texteModifiable);
        return m;
    }
    // An unknown or missing genre also ends here, and without a lines array the body is an empty
    // list.
    return liste<LigneDeCarte>(v, "lignes", ligneDeCarte);
}

}  // namespace

namespace CategoriesDAction {

namespace {
struct Nom {
    CategorieDAction c;
    const char16_t* brut;
};
// The single source for both conversions and for toutes(), so a new enum value needs a row here,
// in declaration order; without one, valeurBrute returns an empty string for it.
constexpr Nom noms[] = {
    {CategorieDAction::note, u"note"},
    {CategorieDAction::noteAjout, u"note_ajout"},
    {CategorieDAction::message, u"message"},
    {CategorieDAction::agenda, u"agenda"},
    {CategorieDAction::fichiers, u"fichiers"},
    {CategorieDAction::base, u"base"},
    {CategorieDAction::connecteur, u"connecteur"},
};
}  // namespace

std::optional<CategorieDAction> depuis(const QString& brut) {
    for (const auto& n : noms)
        if (brut == QStringView(n.brut))
            return n.c;
    return std::nullopt;
}

QString valeurBrute(CategorieDAction c) {
    for (const auto& n : noms)
        if (n.c == c)
            return QString::fromUtf16(n.brut);
    return {};
}

const QList<CategorieDAction>& toutes() {
    // Built once on the first call; the static storage keeps the returned reference valid between
    // calls.
    static const QList<CategorieDAction> liste = [] {
        QList<CategorieDAction> l;
        for (const auto& n : noms)
            l.append(n.c);
        return l;
    }();
    return liste;
}

}  // namespace CategoriesDAction

// Only the title and the lines are set: both verbs stay "Appliquer" and the category stays empty.
// Pairs keep their order, and repeated labels are kept too.
CarteDAction CarteDAction::depuisResume(const QString& titre, const QList<QPair<QString, QString>>& details) {
    CarteDAction c;
    c.titre = titre;
    QList<LigneDeCarte> lignes;
    for (const auto& [libelle, valeur] : details)
        lignes.append({libelle, valeur});
    c.corps = std::move(lignes);
    return c;
}

void Json::Codec<CarteDAction>::decoder(const Valeur& v, CarteDAction& x) {
    // The one check that rejects the whole card; it also has to precede the v.find call below,
    // which needs an object.
    if (!v.is_object())
        detail::echec("un objet", v);
    x = CarteDAction{};
    // An unknown category text leaves the category empty, and the rest of the card is still read.
    if (const auto brut = LectureTolerante::texte(v, "categorie"))
        x.categorie = CategoriesDAction::depuis(*brut);
    LectureTolerante::lire(v, "titre", x.titre);
    x.sousTitre = LectureTolerante::texte(v, "sousTitre");
    // value_or folds an absent verb into an empty one, so a single test covers both cases.
    x.verbe = LectureTolerante::texte(v, "verbe").value_or(QString());
    if (x.verbe.isEmpty())
        x.verbe = appliquer;
    // Must come after verbe is settled, since it falls back on it: verbe "Envoyer" without a short
    // form gives "Envoyer" twice, and with neither key both are "Appliquer".
    x.verbeCourt = LectureTolerante::texte(v, "verbeCourt").value_or(QString());
    if (x.verbeCourt.isEmpty())
        x.verbeCourt = x.verbe;
    LectureTolerante::lire(v, "destructif", x.destructif);
    x.avertissement = LectureTolerante::texte(v, "avertissement");
    x.pied = LectureTolerante::texte(v, "pied");
    x.nePlusDemander = LectureTolerante::texte(v, "nePlusDemander");
    // Without a body object the card keeps its initial body, an empty list of lines.
    if (const auto it = v.find("corps"); it != v.end() && it->is_object())
        x.corps = corps(*it);
}
