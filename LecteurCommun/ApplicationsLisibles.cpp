/*
 * Keeps a table of applications and a list of web meeting families, and answers lookups by package
 * identifier, by host and by rule set. The application table is one static list that
 * applications() exposes read-only and ajouterPourLesTests extends, so later lookups see the added
 * row. jeuxApplicables joins a row to the reading rules and the access level.
 */
#include "ApplicationsLisibles.h"

namespace Lecteur {

QString texteDe(MoteurLisible m) {
    switch (m) {
        case MoteurLisible::chromium:
            return QStringLiteral("chromium");
        case MoteurLisible::webkit:
            return QStringLiteral("webkit");
        case MoteurLisible::natif:
            break;
    }
    return QStringLiteral("natif");
}

namespace ApplicationsLisibles {

namespace {

QList<ApplicationLisible>& table() {
    static QList<ApplicationLisible> t = {
        {"zoom",
         {"Zoom", "us.zoom.Zoom"},
         MoteurLisible::natif,
         false,
         QStringLiteral("zoom"),
         {{"/opt/zoom/zoom"}, "us.zoom.Zoom"}},
        {"chrome",
         {"google-chrome", "com.google.Chrome"},
         MoteurLisible::chromium,
         true,
         std::nullopt,
         {{"/opt/google/chrome/chrome"}, "com.google.Chrome"}},
        {"brave",
         {"brave-browser", "com.brave.Browser"},
         MoteurLisible::chromium,
         true,
         std::nullopt,
         {{"/opt/brave.com/brave/brave"}, "com.brave.Browser"}},
    };
    return t;
}

}  // namespace

const QList<ApplicationLisible>& applications() {
    return table();
}

void ajouterPourLesTests(const ApplicationLisible& a) {
    table().push_back(a);
}

const QList<VisioWeb>& visiosWeb() {
    static const QList<VisioWeb> v = {
        {"meet", {"meet.google.com"}},
        {"teams", {"teams.microsoft.com", "teams.live.com", "teams.cloud.microsoft"}},
    };
    return v;
}

std::optional<ApplicationLisible> application(const QString& paquet) {
    if (paquet.isEmpty())
        return std::nullopt;
    // The comparison is exact, case included, unlike the one for hosts.
    for (const auto& a : applications())
        if (a.paquets.contains(paquet))
            return a;
    return std::nullopt;
}

std::optional<VisioWeb> visio(const QString& hote) {
    if (hote.isEmpty())
        return std::nullopt;
    const QString bas = hote.toLower();
    for (const auto& v : visiosWeb())
        for (const auto& h : v.hotes)
            if (h.toLower() == bas)
                return v;
    return std::nullopt;
}

QStringList lisibles(const QStringList& paquets) {
    QStringList gardes;
    // Keeps the order of the input and the first of any duplicates.
    for (const auto& p : paquets)
        if (!p.isEmpty() && application(p) && !gardes.contains(p))
            gardes << p;
    return gardes;
}

QMap<QString, ReglesApplication> jeuxApplicables(const ApplicationLisible& a, const ReglesDeLecture& regles,
                                                 NiveauDAcces niveau) {
    QStringList candidates;
    // A row with its own rule key has that single candidate. The others get one per web family:
    // the chrome row gives "meet-chromium" and "teams-chromium".
    if (a.regles)
        candidates << *a.regles;
    else
        for (const auto& v : visiosWeb())
            candidates << v.famille + u'-' + texteDe(a.moteur);
    QMap<QString, ReglesApplication> jeux;
    for (const auto& cle : candidates) {
        const auto it = std::find_if(regles.applications.cbegin(), regles.applications.cend(),
                                     [&](const ReglesApplication& r) { return r.cle == Texte(cle); });
        if (it == regles.applications.cend())
            continue;
        // A set listing the application in verifie applies at whatever level. The beta level also
        // accepts those listing it in beta, and mesure takes each candidate set found in the
        // rules.
        bool applique = it->verifie.contains(Texte(a.cle));
        if (!applique && niveau == NiveauDAcces::beta)
            applique = it->beta.value_or(Textes{}).contains(Texte(a.cle));
        if (!applique && niveau == NiveauDAcces::mesure)
            applique = true;
        if (applique)
            jeux.insert(cle, *it);
    }
    return jeux;
}

}  // namespace ApplicationsLisibles

}  // namespace Lecteur
