// Le lecteur RTF du presse-papiers : le HTML qu'il rend, seul ou par le
// collage, est de l'UTF-16 valide, chaque demie de paire à côté de l'autre.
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

}  // namespace

void Fuzz::rtf(const QByteArray& octets) {
    const auto html = ContenuColle::htmlDuRtf(octets);
    if (html)
        exiger(!html->isEmpty() && utf16Valide(*html), "un HTML vide ou d'UTF-16 invalide");
    Plateforme::PressePapiersEnMemoire pp;
    pp.poser(std::nullopt, std::nullopt, octets);
    const auto colle = ContenuColle::lire(pp);
    exiger(colle.has_value() == html.has_value(), "le collage ne lit pas le RTF comme le lecteur");
    if (colle)
        exiger(colle->html == html, "le collage ne rend pas le HTML du lecteur");
}
