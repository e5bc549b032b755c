// Le lecteur RTF du presse-papiers : le HTML qu'il rend, seul ou par le
// collage, est de l'UTF-16 valide, chaque demie de paire à côté de l'autre ;
// son corps n'a que les balises que le lecteur écrit (p, b, i, u, br), bien
// rangées, et chaque « < », « > », « & » ou « " » du texte y est échappé.
#include "Core/NotesCollab/Collage.h"
#include "tests/fuzz/Cibles.h"

namespace {

bool utf16Valide(const QString& t) {
    for (qsizetype k = 0; k < t.size(); ++k) {
        if (t[k].isHighSurrogate() && k + 1 < t.size() && t[k + 1].isLowSurrogate())
            ++k;
        else if (t[k].isSurrogate())
            return false;
    }
    return true;
}

// Une lecture stricte du corps : des paragraphes <p>…</p> et leurs morceaux,
// chacun dans <b>, <i>, <u> (dans cet ordre, chacun facultatif) autour d'un
// texte non vide fait de caractères échappés et de <br>.
class Corps {
public:
    explicit Corps(QStringView t) : t_(t) {}

    bool sain() {
        while (k_ < t_.size()) {
            if (!lit(u"<p>"))
                return false;
            while (!lit(u"</p>\n"))
                if (!morceau())
                    return false;
        }
        return true;
    }

private:
    bool lit(QStringView mot) {
        if (!t_.mid(k_).startsWith(mot))
            return false;
        k_ += mot.size();
        return true;
    }

    bool morceau() {
        const bool b = lit(u"<b>"), i = lit(u"<i>"), u = lit(u"<u>");
        const qsizetype debut = k_;
        while (k_ < t_.size()) {
            if (lit(u"<br>"))
                continue;
            const QChar c = t_[k_];
            if (c == u'<')
                break;
            if (c == u'>' || c == u'"')
                return false;
            if (c == u'&') {
                if (!lit(u"&lt;") && !lit(u"&gt;") && !lit(u"&amp;") && !lit(u"&quot;"))
                    return false;
                continue;
            }
            ++k_;
        }
        return k_ > debut && (!u || lit(u"</u>")) && (!i || lit(u"</i>")) && (!b || lit(u"</b>"));
    }

    QStringView t_;
    qsizetype k_ = 0;
};

bool formeDuLecteur(const QString& html) {
    const QString tete = QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"UTF-8\">\n</head>\n<body>\n");
    const QString queue = QStringLiteral("</body>\n</html>\n");
    if (!html.startsWith(tete) || !html.endsWith(queue) || html.size() < tete.size() + queue.size())
        return false;
    return Corps(QStringView(html).mid(tete.size(), html.size() - tete.size() - queue.size())).sain();
}

}  // namespace

void Fuzz::rtf(const QByteArray& octets) {
    const auto html = ContenuColle::htmlDuRtf(octets);
    if (html) {
        exiger(!html->isEmpty() && utf16Valide(*html), "un HTML vide ou d'UTF-16 invalide");
        exiger(formeDuLecteur(*html), "un HTML d'une autre forme que celle du lecteur, ou un texte non échappé");
    }
    Plateforme::PressePapiersEnMemoire pp;
    pp.poser(std::nullopt, std::nullopt, octets);
    const auto colle = ContenuColle::lire(pp);
    exiger(colle.has_value() == html.has_value(), "le collage ne lit pas le RTF comme le lecteur");
    if (colle)
        exiger(colle->html == html, "le collage ne rend pas le HTML du lecteur");
}
