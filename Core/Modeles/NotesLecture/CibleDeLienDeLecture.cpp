/*
 * Decides what a link found on a page leads to: an anchor on that page, a note, a file, an
 * external address or a refusal. LectureDAdresse::lire splits an absolute http or https address
 * into normalised parts, so that cibleDeLienDeLecture can compare origins, paths and queries as
 * plain strings. The small path and fragment readers then extract identifiers from a same-origin
 * link. Apart from that, LectureDeNote::phraseDuServeur takes the error sentence out of a JSON
 * response body.
 */
#include "Core/Modeles/NotesLecture/CibleDeLienDeLecture.h"

#include "Core/Json/Json.h"
#include "Core/Modeles/Texte/Caracteres.h"

namespace {

bool lettre(QChar u) {
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
}
bool chiffre(QChar u) {
    return u >= u'0' && u <= u'9';
}
bool hexa(QChar u) {
    return chiffre(u) || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
}
qint64 portParDefaut(const QString& schema) {
    return schema == u"https" ? 443 : 80;
}

}  // namespace

QStringView LectureDAdresse::signes(JeuEncode jeu) {
    // Only the printable ASCII signs to encode; encoder handles spaces, control characters and
    // non-ASCII itself. "%" is in none of the sets, so a sequence already encoded, such as "%20",
    // isn't encoded twice.
    switch (jeu) {
        case JeuEncode::chemin:
            return u"\"#<>?`{}";
        case JeuEncode::requete:
            return u"\"#<>'";
        case JeuEncode::fragment:
            return u"\"<>`";
    }
    return {};
}

QString LectureDAdresse::encoder(QStringView texte, JeuEncode jeu) {
    const QStringView s = signes(jeu);
    QString r;
    for (qsizetype k = 0; k < texte.size(); ++k) {
        const QChar u = texte[k];
        if (u.unicode() >= 0x21 && u.unicode() <= 0x7E && !s.contains(u)) {
            r += u;
            continue;
        }
        // A surrogate pair must be converted as one unit to give its UTF-8 bytes; the final k += n
        // - 1 then skips its second half. Each byte becomes "%" and two uppercase digits, so "é"
        // gives "%C3%A9".
        qsizetype n = 1;
        if (u.isHighSurrogate() && k + 1 < texte.size() && texte[k + 1].isLowSurrogate())
            n = 2;
        for (const char o : texte.mid(k, n).toUtf8())
            r += QStringLiteral("%%1").arg(static_cast<quint8>(o), 2, 16, QLatin1Char('0')).toUpper();
        k += n - 1;
    }
    return r;
}

QString LectureDAdresse::resoudre(QStringView chemin) {
    if (chemin.isEmpty())
        return u"/"_qs;
    auto morceaux = chemin.split(u'/');
    // The piece before the leading "/" is empty and would otherwise add a second slash.
    morceaux.removeFirst();
    QStringList sortie;
    for (qsizetype k = 0; k < morceaux.size(); ++k) {
        const QString m = morceaux[k].toString().toLower();
        const bool dernier = k == morceaux.size() - 1;
        // Dots written as "%2e" count as dots, and the lowercase copy serves only these tests.
        // ".." at the root removes nothing.
        if (m == u".." || m == u".%2e" || m == u"%2e." || m == u"%2e%2e") {
            if (!sortie.isEmpty())
                sortie.removeLast();
            // A final ".." or "." stands for a directory, so an empty piece keeps the closing
            // slash: "/a/b/.." gives "/a/", while "/a/b/../c" gives "/a/c".
            if (dernier)
                sortie.append(QString());
        } else if (m == u"." || m == u"%2e") {
            if (dernier)
                sortie.append(QString());
        } else {
            sortie.append(encoder(morceaux[k], JeuEncode::chemin));
        }
    }
    return u'/' + sortie.join(u'/');
}

LectureDAdresse LectureDAdresse::lire(QStringView adresse) {
    qsizetype a = 0, b = adresse.size();
    // Spaces and control characters are trimmed at both ends, then tabs and line breaks are
    // dropped everywhere, even inside the scheme, before anything is parsed.
    while (a < b && adresse[a].unicode() <= 0x20)
        ++a;
    while (b > a && adresse[b - 1].unicode() <= 0x20)
        --b;
    QString t;
    for (QChar u : adresse.mid(a, b - a))
        if (u != u'\t' && u != u'\n' && u != u'\r')
            t += u;
    const LectureDAdresse illisible{Illisible{}};
    // A scheme is required, so a relative link such as "/a" is Illisible, whereas a well-formed
    // scheme other than http or https gives Autre.
    if (t.isEmpty() || !lettre(t[0]))
        return illisible;
    qsizetype p = 1;
    while (p < t.size() && (lettre(t[p]) || chiffre(t[p]) || t[p] == u'+' || t[p] == u'-' || t[p] == u'.'))
        ++p;
    if (p >= t.size() || t[p] != u':')
        return illisible;
    AdresseWeb w;
    w.schema = t.left(p).toLower();
    if (w.schema != u"http" && w.schema != u"https")
        return {Autre{}};
    ++p;
    while (p < t.size() && (t[p] == u'/' || t[p] == u'\\'))
        ++p;
    qsizetype finAutorite = p;
    while (finAutorite < t.size() && t[finAutorite] != u'/' && t[finAutorite] != u'\\' && t[finAutorite] != u'?' &&
           t[finAutorite] != u'#')
        ++finAutorite;
    QStringView autorite = QStringView(t).mid(p, finAutorite - p);
    // The last "@" separates the credentials from the host, so in "a@b@h" the host is "h". An
    // empty name and password, as in "@h", don't count as credentials.
    const qsizetype arobase = autorite.lastIndexOf(u'@');
    if (arobase >= 0) {
        const QStringView info = autorite.left(arobase);
        const qsizetype dp = info.indexOf(u':');
        const QStringView nom = dp < 0 ? info : info.left(dp);
        const QStringView mdp = dp < 0 ? QStringView() : info.mid(dp + 1);
        w.identifiants = !nom.isEmpty() || !mdp.isEmpty();
        autorite = autorite.mid(arobase + 1);
    }
    QStringView hote, port;
    bool avecPort = false;
    // A bracketed host contains colons, so the port can be sought only after "]". The brackets
    // stay in hote, and what they hold is checked for its characters, not its structure.
    if (autorite.startsWith(u'[')) {
        const qsizetype fin = autorite.indexOf(u']');
        if (fin < 0 || fin == 1)
            return illisible;
        for (QChar u : autorite.mid(1, fin - 1))
            if (!hexa(u) && u != u':' && u != u'.')
                return illisible;
        hote = autorite.left(fin + 1);
        const QStringView reste = autorite.mid(fin + 1);
        if (!reste.isEmpty()) {
            if (reste[0] != u':')
                return illisible;
            port = reste.mid(1);
            avecPort = true;
        }
    } else {
        const qsizetype dp = autorite.indexOf(u':');
        hote = dp < 0 ? autorite : autorite.left(dp);
        if (dp >= 0) {
            port = autorite.mid(dp + 1);
            avecPort = true;
        }
        static const QStringView interdits = u"#/<>?@[\\]^|%";
        for (QChar u : hote)
            if (u.unicode() < 0x21 || u.unicode() == 0x7F || interdits.contains(u))
                return illisible;
    }
    if (hote.isEmpty())
        return illisible;
    w.hote = hote.toString().toLower();
    w.port = portParDefaut(w.schema);
    if (avecPort && !port.isEmpty()) {
        qint64 n = 0;
        for (QChar u : port) {
            if (!chiffre(u))
                return illisible;
            n = n * 10 + (u.unicode() - u'0');
            // Testing inside the loop stops at the first excess, so a long run of digits can't
            // overflow n.
            if (n > 65535)
                return illisible;
        }
        w.port = n;
    }
    const QStringView reste = QStringView(t).mid(finAutorite);
    // The fragment is cut off first because a "?" after "#" belongs to it: "/a#b?c" has the path
    // "/a", the fragment "b?c" and no query.
    const qsizetype diese = reste.indexOf(u'#');
    const QStringView avantDiese = diese < 0 ? reste : reste.left(diese);
    if (diese >= 0)
        w.fragment = encoder(reste.mid(diese + 1), JeuEncode::fragment);
    const qsizetype question = avantDiese.indexOf(u'?');
    if (question >= 0)
        w.requete = encoder(avantDiese.mid(question + 1), JeuEncode::requete);
    QString chemin = (question < 0 ? avantDiese : avantDiese.left(question)).toString();
    // Done once the query and fragment are split off, so backslashes in those keep their place.
    chemin.replace(u'\\', u'/');
    w.chemin = resoudre(chemin);
    return {w};
}

QString AdresseWeb::origine() const {
    QString o = schema + u"://"_qs + hote;
    // Leaving out the default port gives equal origins one spelling, which cibleDeLienDeLecture
    // relies on when it compares them.
    if (port != portParDefaut(schema))
        o += u':' + QString::number(port);
    return o;
}

QString AdresseWeb::href() const {
    QString h = origine() + chemin;
    // An empty query or fragment that was present differs from an absent one: its "?" or "#" is
    // written back.
    if (requete)
        h += u'?' + *requete;
    if (fragment)
        h += u'#' + *fragment;
    return h;
}

std::optional<QString> idDeNoteDuChemin(QStringView chemin) {
    if (!chemin.startsWith(u"/assistant/notes/"))
        return std::nullopt;
    // 17 is the length of the prefix. "/" isn't among the accepted characters, so a deeper path or
    // a trailing slash is refused.
    const QStringView reste = chemin.mid(17);
    if (reste.isEmpty() || reste.size() > 64)
        return std::nullopt;
    for (QChar u : reste)
        if (!Caracteres::estAlnumASCII(u) && u != u'_' && u != u'-')
            return std::nullopt;
    return reste.toString();
}

std::optional<QString> blocDuFragment(const std::optional<QString>& fragment) {
    if (!fragment || !fragment->startsWith(u"bloc-"_qs))
        return std::nullopt;
    const QStringView reste = QStringView(*fragment).mid(5);
    // The same form as the data-id identifiers: 6 to 16 lowercase letters or digits.
    if (reste.size() < 6 || reste.size() > 16)
        return std::nullopt;
    for (QChar u : reste)
        if (!Caracteres::estMinusculeOuChiffre(u))
            return std::nullopt;
    return reste.toString();
}

std::optional<QString> idDeFichierDuChemin(QStringView chemin) {
    if (!chemin.startsWith(u"/api/files/"))
        return std::nullopt;
    const QStringView reste = chemin.mid(11);
    if (reste.size() != 36)
        return std::nullopt;
    for (qsizetype k = 0; k < 36; ++k) {
        // Groups of 8, 4, 4, 4 and 12 hexadecimal digits with hyphens between them. The result is
        // lowercased, so both spellings give one identifier.
        const bool tiret = k == 8 || k == 13 || k == 18 || k == 23;
        if (tiret ? reste[k] != u'-' : !hexa(reste[k]))
            return std::nullopt;
    }
    return reste.toString().toLower();
}

CibleDeLienDeLecture cibleDeLienDeLecture(QStringView lien, QStringView page) {
    using C = CibleDeLienDeLecture;
    const auto p = LectureDAdresse::lire(page);
    if (std::holds_alternative<LectureDAdresse::Illisible>(p.cas))
        return {C::Refus{}};
    const auto l = LectureDAdresse::lire(lien);
    const auto* w = std::get_if<AdresseWeb>(&l.cas);
    if (!w || w->identifiants)
        return {C::Refus{}};
    const auto* pw = std::get_if<AdresseWeb>(&p.cas);
    // If the page has a readable address that isn't http or https, no origin can match and a web
    // link is external.
    if (!pw || pw->origine() != w->origine())
        return {C::Externe{w->href()}};
    const bool fragmentPlein = w->fragment && !w->fragment->isEmpty();
    // Tested before the note path, so a link to a block of the note being read is an Ancre, not a
    // Note. Without a fragment the link leads back to the same page and is refused. An absent
    // query equals an empty one.
    if (w->chemin == pw->chemin && w->requete.value_or(QString()) == pw->requete.value_or(QString()))
        return fragmentPlein ? C{C::Ancre{}} : C{C::Refus{}};
    if (w->requete && !w->requete->isEmpty())
        return {C::Refus{}};
    // Notes come before the fragment test because they may carry one:
    // "/assistant/notes/n2#bloc-abc123" gives n2 and abc123. A fragment of another form still
    // opens the note, without a block. Files accept no fragment.
    if (const auto id = idDeNoteDuChemin(w->chemin))
        return {C::Note{*id, blocDuFragment(w->fragment)}};
    if (fragmentPlein)
        return {C::Refus{}};
    if (const auto id = idDeFichierDuChemin(w->chemin))
        return {C::Fichier{*id}};
    return {C::Refus{}};
}

namespace LectureDeNote {

std::optional<QString> phraseDuServeur(const QString& corps) {
    const QString t = Caracteres::sansBlancsNiFinsDeLigne(corps).toString();
    // A body that doesn't open with "{", such as an HTML error page, is dropped without being
    // parsed.
    if (!t.startsWith(u'{'))
        return std::nullopt;
    try {
        const Json::Valeur v = Json::lire(t.toUtf8());
        if (!v.is_object())
            return std::nullopt;
        const auto it = v.find("error");
        if (it == v.end() || !it->is_string())
            return std::nullopt;
        const QString e = Caracteres::sansBlancsNiFinsDeLigne(Json::decoder<QString>(*it)).toString();
        // A sentence made only of blanks counts as absent, so the caller gets either nullopt or
        // visible text.
        if (e.isEmpty())
            return std::nullopt;
        return e;
    } catch (const Json::ErreurDecodage&) {
        return std::nullopt;
    }
}

}  // namespace LectureDeNote
