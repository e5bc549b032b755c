/*
 * Turns what the clipboard holds into the text to insert. ContenuColle::lire takes the plain text
 * and the HTML, and when there is no HTML it builds some from the RTF through LecteurRtf. That
 * reader walks the bytes once: lire keeps the stack of groups, controle and mot_ interpret what
 * follows a backslash, ajouter filters the characters, and poser files them into paragraphs of
 * same-format runs that html writes out. texteAColler asks the service for Markdown when
 * aConvertir finds it worthwhile, and otherwise falls back on the plain text.
 */
#include "Core/NotesCollab/Collage.h"

#include "Core/API/API.h"
#include "Core/API/Familles/EspaceDeTravail.h"
#include "Core/Issue.h"
#include "Plateforme/Horloge.h"

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QStringDecoder>

#include <limits>
#include <optional>
#include <vector>

// ---- Le lecteur RTF ----
//
// Un petit lecteur à nous : groupes, mots de contrôle, symboles, \'hh (page
// 1252), \uN (avec \ucN), \par, \line, \tab, \b, \i, \ul, \plain. Les
// destinations (tables de polices et de couleurs, styles, informations,
// images, en-têtes, et tout groupe \*) sont sautées.

namespace {

struct FormatRtf {
    bool gras = false;
    bool italique = false;
    bool souligne = false;
    bool operator==(const FormatRtf&) const = default;
};

// What a closing brace restores. A nested group starts as a copy of its parent, so a group inside
// a skipped one is skipped too.
struct Groupe {
    FormatRtf format;
    bool saute = false;
    int uc = 1;
};

struct Morceau {
    FormatRtf format;
    QString texte;
};

using Paragraphe = std::vector<Morceau>;

bool estDestination(const QByteArray& mot) {
    static const char* const destinations[] = {
        "fonttbl",           "colortbl",  "stylesheet",        "info",    "pict",      "header",  "footer",
        "headerl",           "headerr",   "footerl",           "footerr", "object",    "fldinst", "listtable",
        "themedata",         "datastore", "xmlnstbl",          "rsidtbl", "generator", "filetbl", "latentstyles",
        "listoverridetable", "pgdsctbl",  "colorschememapping"};
    for (const char* d : destinations)
        if (mot == d)
            return true;
    return false;
}

class LecteurRtf {
public:
    explicit LecteurRtf(const QByteArray& octets) : o_(octets) {}

    // Faux quand le document ne se lit pas.
    bool lire() {
        if (!o_.startsWith("{\\rtf"))
            return false;
        std::vector<Groupe> pile;
        Groupe courant;
        while (i_ < o_.size()) {
            const char c = o_[i_++];
            if (c == '{') {
                pile.push_back(courant);
                // The depth is bounded: the 513th nested group makes the whole document
                // unreadable.
                if (pile.size() > 512)
                    return false;
            } else if (c == '}') {
                if (pile.empty())
                    return false;
                // Brings back the parent's format, skipping and fallback count: in {\b x}y, the y
                // is not bold.
                courant = pile.back();
                pile.pop_back();
                if (pile.empty())
                    break;  // fin du document
            } else if (c == '\\') {
                if (!controle(courant))
                    return false;
            } else if (c == '\r' || c == '\n') {
                // Bare line ends only wrap the RTF source; breaks in the text come from controls
                // such as \par.
                continue;
            } else if (!courant.saute) {
                ajouter(courant, depuis1252(static_cast<uchar>(c)));
            }
        }
        // A high half still waiting at the end becomes U+FFFD instead of vanishing.
        finirDemie(courant.format);
        return true;
    }

    QString html() const {
        QString corps;
        for (const auto& p : paragraphes_) {
            corps += QStringLiteral("<p>");
            for (const auto& m : p) {
                // Escaping comes first: done later, it would turn the br and format tags added
                // below into visible text.
                QString t = m.texte.toHtmlEscaped();
                t.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
                if (m.format.souligne)
                    t = QStringLiteral("<u>") + t + QStringLiteral("</u>");
                if (m.format.italique)
                    t = QStringLiteral("<i>") + t + QStringLiteral("</i>");
                if (m.format.gras)
                    t = QStringLiteral("<b>") + t + QStringLiteral("</b>");
                corps += t;
            }
            corps += QStringLiteral("</p>\n");
        }
        return QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"UTF-8\">\n</head>\n<body>\n") + corps +
               QStringLiteral("</body>\n</html>\n");
    }

    // Counts UTF-16 units placed plus paragraph breaks. {\rtf1} gives 0, which htmlDuRtf treats as
    // nothing to paste.
    qsizetype longueur() const { return longueur_; }

private:
    static QChar depuis1252(uchar octet) {
        // One decoder serves all calls; a single-byte code page leaves no partial character
        // between two bytes. 0x80 gives the euro sign, and an empty result gives U+FFFD.
        static QStringDecoder decodeur("windows-1252");
        if (octet < 0x80)
            return QChar(octet);
        const char c = static_cast<char>(octet);
        const QString s = decodeur.decode(QByteArrayView(&c, 1));
        return s.isEmpty() ? QChar(QChar::ReplacementCharacter) : s.front();
    }

    // Une unité UTF-16 : une demie haute attend sa demie basse (\uN en écrit
    // deux de suite) ; une demie seule devient U+FFFD.
    void ajouter(const Groupe& g, QChar c) {
        if (sauterCaracteres_ > 0) {
            --sauterCaracteres_;
            return;
        }
        if (c.isLowSurrogate() && demieHaute_) {
            poser(g.format, *std::exchange(demieHaute_, std::nullopt));
            poser(g.format, c);
            return;
        }
        // The waiting half was not completed, so its U+FFFD must go in before the new character to
        // keep the order.
        finirDemie(g.format);
        if (c.isHighSurrogate())
            demieHaute_ = c;
        else
            poser(g.format, c.isLowSurrogate() ? QChar(QChar::ReplacementCharacter) : c);
    }

    void finirDemie(const FormatRtf& f) {
        if (demieHaute_) {
            demieHaute_.reset();
            poser(f, QChar(QChar::ReplacementCharacter));
        }
    }

    void poser(const FormatRtf& f, QChar c) {
        if (paragraphes_.empty())
            paragraphes_.emplace_back();
        auto& p = paragraphes_.back();
        // A new run starts only when the format changes, so html writes one set of tags per run
        // and not per character.
        if (p.empty() || !(p.back().format == f))
            p.push_back({f, {}});
        p.back().texte += c;
        ++longueur_;
    }

    void nouveauParagraphe() {
        finirDemie(FormatRtf{});
        // The paragraph being closed must exist, even empty: a leading \par gives two paragraphs.
        // Likewise, a\par leaves an empty one after the a.
        if (paragraphes_.empty())
            paragraphes_.emplace_back();
        paragraphes_.emplace_back();
        ++longueur_;
    }

    // Entered with i_ just past the backslash. Skipped groups are parsed too, so that an escaped
    // brace in them is not taken for the start or end of a group. False means the input ended or
    // \' lacks a valid hex value, which rejects the whole document.
    bool controle(Groupe& g) {
        if (i_ >= o_.size())
            return false;
        const char c = o_[i_];
        if (!std::isalpha(static_cast<unsigned char>(c))) {
            ++i_;
            if (c == '\'') {
                if (i_ + 2 > o_.size())
                    return false;
                bool ok = false;
                const uint octet = o_.mid(i_, 2).toUInt(&ok, 16);
                if (!ok)
                    return false;
                i_ += 2;
                if (!g.saute)
                    ajouter(g, depuis1252(static_cast<uchar>(octet)));
            } else if (c == '*') {
                // Set on the current group, so the skipping lasts until its closing brace.
                g.saute = true;
            } else if (c == '\\' || c == '{' || c == '}') {
                if (!g.saute)
                    ajouter(g, QChar::fromLatin1(c));
            } else if (c == '~') {
                if (!g.saute)
                    ajouter(g, QChar(0x00A0));
            } else if (c == '\n' || c == '\r') {
                // A backslash before a line end acts as \par. With CR LF, the CR makes the break
                // and lire then ignores the LF, so there is one break and not two.
                if (!g.saute)
                    nouveauParagraphe();
            }
            return true;
        }
        QByteArray mot;
        while (i_ < o_.size() && std::isalpha(static_cast<unsigned char>(o_[i_])) && mot.size() < 32)
            mot += o_[i_++];
        std::optional<qint64> parametre;
        if (i_ < o_.size() && (o_[i_] == '-' || std::isdigit(static_cast<unsigned char>(o_[i_])))) {
            // At most 11 characters, sign included, so the value fits a qint64. A lone minus sign
            // does not parse and counts as 0.
            QByteArray chiffres;
            chiffres += o_[i_++];
            while (i_ < o_.size() && std::isdigit(static_cast<unsigned char>(o_[i_])) && chiffres.size() < 11)
                chiffres += o_[i_++];
            bool ok = false;
            parametre = chiffres.toLongLong(&ok);
            if (!ok)
                parametre = 0;
        }
        // One space ends the control word and is not text: \b gras gives "gras", while a second
        // space would be kept.
        if (i_ < o_.size() && o_[i_] == ' ')
            ++i_;
        mot_(g, mot, parametre);
        return true;
    }

    void mot_(Groupe& g, const QByteArray& mot, std::optional<qint64> parametre) {
        // A toggle with no number switches on, and with 0 switches off: \b then \b0.
        const bool actif = !parametre || *parametre != 0;
        if (estDestination(mot)) {
            g.saute = true;
        } else if (g.saute) {
            return;
        } else if (mot == "par" || mot == "sect" || mot == "page") {
            nouveauParagraphe();
        } else if (mot == "line") {
            ajouter(g, QLatin1Char('\n'));
        } else if (mot == "tab") {
            ajouter(g, QLatin1Char('\t'));
        } else if (mot == "b") {
            g.format.gras = actif;
        } else if (mot == "i") {
            g.format.italique = actif;
        } else if (mot == "ul") {
            g.format.souligne = actif;
        } else if (mot == "ulnone") {
            g.format.souligne = false;
        } else if (mot == "plain") {
            g.format = FormatRtf{};
        } else if (mot == "uc") {
            // A negative count becomes 0, so the number of characters to skip never goes below
            // zero.
            g.uc = int(std::clamp<qint64>(parametre.value_or(1), 0, std::numeric_limits<int>::max()));
        } else if (mot == "u" && parametre) {
            // Une unité UTF-16, écrite signée au-delà de 32767 ; hors de là, U+FFFD.
            const qint64 n = *parametre;
            // Two units can make one character: -10179 + 65536 is 0xD83D and -8704 + 65536 is
            // 0xDE00, which ajouter joins into U+1F600.
            ajouter(g, n >= -32768 && n <= 0xFFFF ? QChar(static_cast<char16_t>(n < 0 ? n + 65536 : n))
                                                  : QChar(QChar::ReplacementCharacter));
            // Must follow ajouter, which would otherwise swallow this very character as its own
            // fallback.
            sauterCaracteres_ = g.uc;
        } else if (mot == "emdash") {
            ajouter(g, QChar(0x2014));
        } else if (mot == "endash") {
            ajouter(g, QChar(0x2013));
        } else if (mot == "lquote") {
            ajouter(g, QChar(0x2018));
        } else if (mot == "rquote") {
            ajouter(g, QChar(0x2019));
        } else if (mot == "ldblquote") {
            ajouter(g, QChar(0x201C));
        } else if (mot == "rdblquote") {
            ajouter(g, QChar(0x201D));
        } else if (mot == "bullet") {
            ajouter(g, QChar(0x2022));
        }
    }

    // A reference, not a copy: the bytes must outlive the reader.
    const QByteArray& o_;
    qsizetype i_ = 0;
    std::vector<Paragraphe> paragraphes_;
    qsizetype longueur_ = 0;
    int sauterCaracteres_ = 0;
    // Held by the reader and not by Groupe, so a pair can straddle a closing brace.
    std::optional<QChar> demieHaute_;
};

bool estFinDeLigne(char16_t c) {
    return c == 0x0A || c == 0x0B || c == 0x0C || c == 0x0D || c == 0x85 || c == 0x2028 || c == 0x2029;
}

}  // namespace

std::optional<QString> ContenuColle::htmlDuRtf(const QByteArray& rtf) {
    LecteurRtf lecteur(rtf);
    if (!lecteur.lire() || lecteur.longueur() == 0)
        return std::nullopt;
    return lecteur.html();
}

std::optional<ContenuColle> ContenuColle::lire(const Plateforme::PressePapiers& pressePapiers) {
    ContenuColle c;
    c.texte = pressePapiers.texte().value_or(QString());
    c.html = pressePapiers.html();
    // Only absent HTML leads to the RTF; HTML that is present but empty does not. An unreadable
    // RTF leaves c.html absent.
    if (!c.html)
        if (const auto rtf = pressePapiers.rtf())
            c.html = htmlDuRtf(*rtf);
    if (c.texte.isEmpty() && (!c.html || c.html->isEmpty()))
        return std::nullopt;
    return c;
}

// Any non-empty HTML is enough. For plain text, a\r\nb has one line end and stays as it is, while
// a\r\nb\r\nc has two and is converted.
bool ContenuColle::aConvertir() const {
    if (html && !html->isEmpty())
        return true;
    int fins = 0;
    for (qsizetype i = 0; i < texte.size(); ++i) {
        const char16_t c = texte[i].unicode();
        if (!estFinDeLigne(c))
            continue;
        ++fins;
        if (c == 0x0D && i + 1 < texte.size() && texte[i + 1] == QLatin1Char('\n'))
            ++i;  // CR LF : une seule fin de ligne
        if (fins >= 2)
            return true;
    }
    return false;
}

QCoro::Task<QString> texteAColler(ContenuColle contenu, API* api) {
    if (!contenu.aConvertir() || !api)
        co_return contenu.texte;
    // Le propriétaire de la requête : le détruire à l'échéance l'abandonne.
    QPointer<QObject> requete = new QObject();
    // Once the limit passes, the owner is destroyed through the event loop, so the wait below does
    // not hold the paste back indefinitely.
    auto limite = Plateforme::Horloge::courante().programmer(ContenuColle::limiteDeConversionMs, requete, [requete] {
        if (requete)
            requete->deleteLater();
    });
    auto converti = co_await essayer(api->collage(requete, contenu.html, contenu.texte));
    limite.reset();
    // The QPointer is null if the limit already destroyed the owner, and deleting null does
    // nothing.
    delete requete.data();
    // The request can succeed and still carry no Markdown; both cases end with the plain text.
    if (converti && converti->markdown)
        co_return *converti->markdown;
    co_return contenu.texte;
}
