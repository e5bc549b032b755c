/*
 * Turns the stored fields of a meeting turn into what its bubble shows: side, header line,
 * speakers with their mark, rename label and timer text. The raw-string parsers yield optionals,
 * empty for an unknown word, which is the form coteDuTour takes. The functions keep no state;
 * trimming comes from rognerJS and whole seconds from secondesEntieres.
 */
#include "Core/NoteBarre/Bulles.h"

#include "Core/NoteBarre/DatesDeNote.h"
#include "Core/NoteBarre/EtatDuDock.h"

namespace NoteBarre {

QString brut(CoteDeBulle c) {
    return c == CoteDeBulle::droite ? u"droite"_qs : u"gauche"_qs;
}

std::optional<VoieDeTour> voieDepuisBrut(const QString& brut) {
    if (brut == u"micro")
        return VoieDeTour::micro;
    if (brut == u"systeme")
        return VoieDeTour::systeme;
    return std::nullopt;
}

std::optional<VoieDeTour> voieDepuisBrut(const std::optional<QString>& brut) {
    return brut ? voieDepuisBrut(*brut) : std::nullopt;
}

std::optional<SourceDeCaptation> sourceDepuisBrut(const QString& brut) {
    if (brut == u"microSeul")
        return SourceDeCaptation::microSeul;
    if (brut == u"applications")
        return SourceDeCaptation::applications;
    if (brut == u"toutLeMac")
        return SourceDeCaptation::toutLeMac;
    return std::nullopt;
}

std::optional<SourceDeCaptation> sourceDepuisBrut(const std::optional<QString>& brut) {
    return brut ? sourceDepuisBrut(*brut) : std::nullopt;
}

CoteDeBulle coteDuTour(std::optional<VoieDeTour> voie, const QString& locuteur,
                       std::optional<SourceDeCaptation> source) {
    // This test comes first because it overrides the rest: with microSeul, even a micro turn or
    // one named "Moi" goes left.
    if (source == SourceDeCaptation::microSeul)
        return CoteDeBulle::gauche;
    // A known voie settles the side; the name counts only without one.
    if (voie)
        return *voie == VoieDeTour::micro ? CoteDeBulle::droite : CoteDeBulle::gauche;
    return rognerJS(locuteur) == u"Moi" ? CoteDeBulle::droite : CoteDeBulle::gauche;
}

QString enTeteDeBulle(const QString& locuteur, const std::optional<QString>& heure, bool lu,
                      const QString& separateur) {
    const QString nom = rognerJS(locuteur);
    QStringList parties;
    if (!nom.isEmpty())
        parties << nom;
    // The mark needs a name beside it: an empty locuteur with lu set and heure "10:05" gives just
    // "10:05".
    if (lu && !nom.isEmpty())
        parties << u"lu à l'écran"_qs;
    if (heure && !heure->isEmpty())
        parties << *heure;
    return parties.join(separateur);
}

QString libelleRenommerIntervenant(const QString& nom, bool lu) {
    return u"Renommer « "_qs + nom + u" »"_qs + (lu ? u" (lu à l'écran)"_qs : QString()) + u'\u2026';
}

QList<IntervenantDeReunion> intervenantsAvecMarque(const QList<TourReunion>& tours) {
    QList<IntervenantDeReunion> r;
    for (const TourReunion& t : tours) {
        if (t.locuteur.isEmpty())
            continue;
        const bool lue = t.attribution == u"lue"_qs;
        // The linear search keeps speakers in order of first appearance. Names compare exactly,
        // without trimming.
        auto it = std::find_if(r.begin(), r.end(), [&](const auto& i) { return i.nom == t.locuteur; });
        // One turn marked "lue" is enough to mark the speaker, and later turns never clear it.
        if (it == r.end())
            r.append({t.locuteur, lue});
        else if (lue)
            it->lu = true;
    }
    return r;
}

QString minuteur(double secondes) {
    const qint64 s = secondesEntieres(secondes);
    const auto deux = [](qint64 n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    // 3599.9 is cut to 3599 and gives "59:59"; 3725 gives "1:02:05".
    if (s < 3600)
        return deux(s / 60) + u':' + deux(s % 60);
    return QString::number(s / 3600) + u':' + deux(s / 60 % 60) + u':' + deux(s % 60);
}

}  // namespace NoteBarre
