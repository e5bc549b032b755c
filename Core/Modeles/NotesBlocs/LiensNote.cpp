/*
 * Reads lines that consist of one Markdown image or link, and decides which targets belong to the
 * application. Two hand-written scanners, lireImage and lireLien, accept a line only if the
 * closing parenthesis is its last unit. The link readers share lireLien, then filter its views by
 * title or target before copying them into strings. Target checks trim blanks first and compare
 * fixed prefixes. A note identifier goes through cheminDansLApp, then extraction, then
 * percent-decoding, and is validated last in its decoded form.
 */
#include "Core/Modeles/NotesBlocs/LiensNote.h"

#include "Core/Modeles/Texte/Caracteres.h"

using Caracteres::estBlancJS;
using Caracteres::estEspaceOuTab;

namespace {

// Lit un titre entre guillemets à partir de p (sur le guillemet ouvrant) ;
// rend la position du guillemet fermant.
std::optional<qsizetype> finDuTitre(QStringView u, qsizetype p, bool refuserFinsDeLigne) {
    // A backslash always consumes the next unit, so an escaped quote does not close the title. In
    // "a\"b" the scan jumps over \" and stops at the quote after b. The flag concerns only the
    // unit right after a backslash; a bare line end inside the title passes in both modes.
    qsizetype q = p + 1;
    while (q < u.size()) {
        if (u[q] == u'\\') {
            if (q + 1 >= u.size())
                return std::nullopt;
            const QChar s = u[q + 1];
            if (refuserFinsDeLigne && (s == u'\n' || s == u'\r' || s == u'\u2028' || s == u'\u2029'))
                return std::nullopt;
            q += 2;
            continue;
        }
        if (u[q] == u'"')
            return q;
        ++q;
    }
    return std::nullopt;
}

// Accepts ASCII letters and digits, '_' and '-', and the point on request. Since '/' is never
// accepted, a string that passes is a single path segment.
bool identifiantDeFichier(QStringView s, bool pointPermis) {
    if (s.isEmpty())
        return false;
    for (QChar u : s)
        if (!Caracteres::estAlnumASCII(u) && u != u'_' && u != u'-' && !(pointPermis && u == u'.'))
            return false;
    return true;
}

// The bounds count characters, not UTF-16 units, so the loop advances by whole characters as well.
bool tousNombres(QStringView s, qsizetype min, qsizetype max) {
    const qsizetype n = Caracteres::nombreDeCaracteres(s);
    if (n < min || n > max)
        return false;
    for (qsizetype p = 0; p < s.size(); p = Caracteres::finDuCaractere(s, p))
        if (!Caracteres::estNombre(s, p))
            return false;
    return true;
}

std::optional<QString> sansPourcents(const QString& s) {
    if (!s.contains(u'%'))
        return s;
    // Decoding works on UTF-8 bytes because one character may be spread over several escapes:
    // %C3%A9 gives two bytes that form a single letter.
    const QByteArray octets = s.toUtf8();
    QByteArray sortie;
    for (qsizetype k = 0; k < octets.size(); ++k) {
        if (octets[k] != '%') {
            sortie += octets[k];
            continue;
        }
        if (k + 2 >= octets.size())
            return std::nullopt;
        bool ok = false;
        const int v = octets.mid(k + 1, 2).toInt(&ok, 16);
        // toInt alone is too lenient, since it tolerates a sign or a blank as in "%+5"; both units
        // must themselves be hexadecimal digits.
        if (!ok || !std::isxdigit(static_cast<unsigned char>(octets[k + 1])) ||
            !std::isxdigit(static_cast<unsigned char>(octets[k + 2])))
            return std::nullopt;
        sortie += static_cast<char>(v);
        k += 2;
    }
    const QString texte = QString::fromUtf8(sortie);
    // fromUtf8 replaces invalid bytes instead of failing. Encoding back exposes this: %FF yields
    // U+FFFD, whose three bytes differ from the single byte decoded.
    if (texte.toUtf8() != sortie)
        return std::nullopt;
    return texte;
}

}  // namespace

std::optional<LigneImage> lireImage(QStringView u) {
    if (!u.startsWith(u"!["))
        return std::nullopt;
    // The alternative text ends at the first ']', which must be directly followed by '('. With
    // ![a](b "c"), crochet is 3, the target starts at 5 and the title's quotes stand at 7 and 9.
    const qsizetype crochet = u.indexOf(u']', 2);
    if (crochet < 0 || crochet + 1 >= u.size() || u[crochet + 1] != u'(')
        return std::nullopt;
    LigneImage r;
    r.alt = u.mid(2, crochet - 2).toString();
    qsizetype p = crochet + 2;
    const qsizetype debut = p;
    while (p < u.size() && !estEspaceOuTab(u[p]) && u[p] != u')')
        ++p;
    r.cible = u.mid(debut, p - debut).toString();
    if (p < u.size() && estEspaceOuTab(u[p])) {
        while (p < u.size() && estEspaceOuTab(u[p]))
            ++p;
        // Once a blank follows the target, a quoted title is mandatory: ![a](b ) is refused.
        if (p >= u.size() || u[p] != u'"')
            return std::nullopt;
        const auto fin = finDuTitre(u, p, false);
        if (!fin)
            return std::nullopt;
        r.legende = deseChappeLegende(u.mid(p + 1, *fin - p - 1));
        p = *fin + 1;
    }
    if (p != u.size() - 1 || u[p] != u')')
        return std::nullopt;
    return r;
}

namespace {

// Un lien seul lu en vues de la ligne : rien n'est copié avant qu'il tienne.
struct VueDuLien {
    // These views point into the line passed to lireLien, so they are valid only while that text
    // lives.
    QStringView nom;
    QStringView cible;
    std::optional<QStringView> titreBrut;
};

std::optional<VueDuLien> lireLien(QStringView u) {
    if (u.size() <= 3 || u[0] != u'[')
        return std::nullopt;
    // The name may be empty but holds neither '[' nor ']', so nested brackets make the whole line
    // fail.
    qsizetype k = 1;
    while (k < u.size() && u[k] != u'[' && u[k] != u']')
        ++k;
    if (k >= u.size() || u[k] == u'[')
        return std::nullopt;
    VueDuLien r;
    r.nom = u.mid(1, k - 1);
    if (k + 1 >= u.size() || u[k + 1] != u'(')
        return std::nullopt;
    qsizetype p = k + 2;
    const qsizetype debut = p;
    while (p < u.size() && u[p] != u')' && !estBlancJS(u[p]))
        ++p;
    if (p >= u.size())
        return std::nullopt;
    r.cible = u.mid(debut, p - debut);
    if (estBlancJS(u[p])) {
        while (p < u.size() && estBlancJS(u[p]))
            ++p;
        if (p >= u.size() || u[p] != u'"')
            return std::nullopt;
        const auto fin = finDuTitre(u, p, true);
        if (!fin)
            return std::nullopt;
        r.titreBrut = u.mid(p + 1, *fin - p - 1);
        p = *fin + 1;
    }
    if (p != u.size() - 1 || u[p] != u')')
        return std::nullopt;
    return r;
}

QString legendeDuLien(const VueDuLien& v) {
    return v.titreBrut ? deseChappeLegende(*v.titreBrut) : QString();
}

}  // namespace

std::optional<LienSeul> lienSeul(QStringView u) {
    const auto v = lireLien(u);
    if (!v)
        return std::nullopt;
    LienSeul r;
    r.nom = v->nom.toString();
    r.cible = v->cible.toString();
    // titreBrut tells a missing title from an empty one; legende is empty in both cases.
    if (v->titreBrut) {
        r.titreBrut = v->titreBrut->toString();
        r.legende = legendeDuLien(*v);
    }
    return r;
}

QString deseChappeLegende(QStringView titre) {
    QString r;
    r.reserve(titre.size());
    for (qsizetype k = 0; k < titre.size(); ++k) {
        if (titre[k] == u'\\' && k + 1 < titre.size() && (titre[k + 1] == u'\\' || titre[k + 1] == u'"')) {
            r += titre[k + 1];
            ++k;
        } else {
            r += titre[k];
        }
    }
    return r;
}

std::optional<LienFichier> lireFichier(QStringView ligne) {
    const auto l = lireLien(ligne);
    if (!l || !fichierInterne(l->cible))
        return std::nullopt;
    return LienFichier{l->nom.toString(), l->cible.toString(), legendeDuLien(*l)};
}

std::optional<LienSousPage> lireSousPage(QStringView ligne) {
    const auto l = lireLien(ligne);
    // The raw title is compared, before any unescaping: it must be exactly "page". This is what
    // sets a sub-page apart from an ordinary link to the same target.
    if (!l || !l->titreBrut || *l->titreBrut != u"page" || !sousPageInterne(l->cible))
        return std::nullopt;
    return LienSousPage{l->nom.toString(), l->cible.toString()};
}

bool fichierInterne(QStringView cible) {
    const QStringView t = Caracteres::sansBlancs(cible);
    if (!t.startsWith(u"/api/files/") || t.contains(u"..") || t.contains(u'\\'))
        return false;
    // 11 is the length of the prefix tested above. What remains must be one identifier, so a
    // second segment or a fragment is refused here, unlike in imageInterne.
    return identifiantDeFichier(t.mid(11), false);
}

bool imageInterne(QStringView cible) {
    QStringView t = Caracteres::sansBlancs(cible);
    if (!t.startsWith(u"/api/files/") || t.contains(u"..") || t.contains(u'\\'))
        return false;
    // The width fragment is checked and cut off before the path is split. For
    // /api/files/ab/c.png#largeur=640, "640" passes, then "ab" and "c.png" are checked; only the
    // second segment may contain points.
    const qsizetype diese = t.indexOf(u'#');
    if (diese >= 0) {
        const QStringView fragment = t.mid(diese + 1);
        if (!fragment.startsWith(u"largeur=") || !tousNombres(fragment.mid(8), 2, 4))
            return false;
        t = t.left(diese);
    }
    const auto parties = t.mid(11).split(u'/');
    if (parties.size() < 1 || parties.size() > 2)
        return false;
    if (!identifiantDeFichier(parties[0], false))
        return false;
    return parties.size() == 1 || identifiantDeFichier(parties[1], true);
}

std::optional<qint64> largeurDImage(QStringView cible) {
    const QStringView t = Caracteres::sansBlancs(cible);
    const qsizetype k = t.lastIndexOf(u"#largeur=");
    if (k < 0)
        return std::nullopt;
    const QStringView reste = t.mid(k + 9);
    if (!tousNombres(reste, 2, 4))
        return std::nullopt;
    bool ok = false;
    const qint64 n = reste.toLongLong(&ok, 10);
    // Passing tousNombres does not guarantee that the conversion succeeds, so its result is
    // checked separately.
    if (!ok)
        return std::nullopt;
    return n;
}

const QStringList& originesDeLApplication() {
    // Built once, on the first call; the reference returned stays valid afterwards.
    static const QStringList o = {u"https://app.quorel.fr"_qs, u"https://quorel.fr"_qs};
    return o;
}

bool sousPageInterne(QStringView cible) {
    const QStringView t = Caracteres::sansBlancs(cible);
    if (!t.startsWith(u"/assistant/notes/"))
        return false;
    const QStringView reste = t.mid(17);
    // Stricter than noteIdDuLien: the identifier check leaves no room for a block anchor, a query
    // or a percent escape.
    if (reste.isEmpty() || reste.size() > 64 || !identifiantDeFichier(reste, false))
        return false;
    return noteIdDuLien(t, originesDeLApplication()).has_value();
}

std::optional<QString> cheminDansLApp(QStringView lien, const QStringList& origines) {
    const QStringView t = Caracteres::sansBlancs(lien);
    // A path starting with "//" names another host in a URL, so it is not taken as a local path.
    if (t.startsWith(u'/') && !t.startsWith(u"//"))
        return t.toString();
    for (const QString& o : origines) {
        QStringView origine = o;
        while (origine.endsWith(u'/'))
            origine.chop(1);
        // Requiring '/' right after the origin keeps out a longer host name that merely begins
        // with it. The origin on its own, without a path, gives nothing.
        if (t.startsWith(origine) && t.mid(origine.size()).startsWith(u'/'))
            return t.mid(origine.size()).toString();
    }
    return std::nullopt;
}

std::optional<QString> noteIdDuLien(QStringView lien, const QStringList& origines) {
    const auto chemin = cheminDansLApp(lien, origines);
    if (!chemin)
        return std::nullopt;
    std::optional<QString> id;
    const QStringView c = *chemin;
    if (c.startsWith(u"/assistant/notes/")) {
        const QStringView reste = c.mid(17);
        qsizetype fin = 0;
        while (fin < reste.size() && reste[fin] != u'/' && reste[fin] != u'?' && reste[fin] != u'#' &&
               reste[fin] != u'&')
            ++fin;
        const QStringView suite = reste.mid(fin);
        if (fin > 0) {
            if (suite.isEmpty()) {
                id = reste.left(fin).toString();
            } else if (suite.startsWith(u"#bloc-")) {
                const QStringView bloc = suite.mid(6);
                bool ok = bloc.size() >= 6 && bloc.size() <= 16;
                for (QChar u : bloc)
                    ok = ok && Caracteres::estMinusculeOuChiffre(u);
                if (ok)
                    id = reste.left(fin).toString();
            }
        }
    }
    if (!id && c.startsWith(u"/assistant?v=notes&n=")) {
        const QStringView reste = c.mid(21);
        if (!reste.isEmpty() && !reste.contains(u'&') && !reste.contains(u'#'))
            id = reste.toString();
    }
    if (!id)
        return std::nullopt;
    // When decoding fails, the identifier keeps its '%' and the final loop refuses it.
    if (const auto decode = sansPourcents(*id))
        id = *decode;
    const QString& v = *id;
    if (v.isEmpty() || Caracteres::nombreDeCaracteres(v) > 64 || v.contains(u".."_qs))
        return std::nullopt;
    // The checks run on the decoded value, otherwise an escape could bring back a separator: a%2Fb
    // becomes "a/b" and is refused.
    for (qsizetype k = 0; k < v.size(); ++k) {
        const QChar u = v[k];
        char32_t point = u.unicode();
        if (u.isHighSurrogate() && k + 1 < v.size())
            point = QChar::surrogateToUcs4(u, v[k + 1]);
        if (Caracteres::estBlancOuFinDeLigne(point) || u == u'/' || u == u'?' || u == u'#' || u == u'&' || u == u'%' ||
            u == u'\\')
            return std::nullopt;
    }
    return id;
}

QString fnv1a(QStringView texte) {
    quint32 h = 2166136261u;
    for (const char o : texte.toUtf8()) {
        h ^= static_cast<quint8>(o);
        // The unsigned 32-bit product wraps around, which the hash relies on.
        h *= 16777619u;
    }
    // Padding with zeros keeps the result at eight digits even when the high digits are zero.
    return QStringLiteral("%1").arg(h, 8, 16, QLatin1Char('0'));
}
