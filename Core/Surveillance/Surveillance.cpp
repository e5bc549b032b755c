/*
 * Configures the report client with two filters and a hook for how the previous run ended.
 * Breadcrumbs are kept by category, events lose their request and user, and exception texts of one
 * mechanism are cut down to a bounded head. The hook passes a previous crash on to
 * PlantagePrecedent. The filters share no mutable state, only constant tables built on first use.
 */
#include "Core/Surveillance/Surveillance.h"

#include "Core/Diagnostics/PlantagePrecedent.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QTextBoundaryFinder>

namespace Surveillance {

namespace {

const QString marqueDeCoupe = QStringLiteral(" [\u2026]");

bool estFinDeLigne(char32_t c) {
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

char32_t premierScalaire(QStringView s, qsizetype p) {
    // A valid surrogate pair is joined into one code point; a lone half is returned as it stands.
    // The caller must keep p below s.size().
    if (s[p].isHighSurrogate() && p + 1 < s.size() && s[p + 1].isLowSurrogate())
        return QChar::surrogateToUcs4(s[p], s[p + 1]);
    return s[p].unicode();
}

// Les adresses qui resteraient dans le texte gardé (descriptions à la Qt,
// "QWidget(0x55d0…)") : masquées.
QString sansAdresses(QString texte) {
    // Needs at least four hex digits, so "0x55d0" is masked while a short value such as "0x1F"
    // stays readable.
    static const QRegularExpression adresse(QStringLiteral("0x[0-9a-fA-F]{4,16}"));
    return texte.replace(adresse, QStringLiteral("0x\u2026"));
}

}  // namespace

QString adresseDesRapports() {
    return QStringLiteral(QUOREL_ADRESSE_RAPPORTS);
}

void demarrer() {
    demarrer(Plateforme::ClientDeRapports::courant(), adresseDesRapports());
}

void demarrer(Plateforme::ClientDeRapports& client, const QString& adresse) {
    Plateforme::ReglagesDeRapports reglages;
    reglages.adresse = adresse;
    reglages.environnement = QStringLiteral("production");
    reglages.filtreMiette = filtrerMiette;
    reglages.filtreEvenement = filtrerEvenement;
    reglages.crochetPrecedent = crochetPrecedent;
    client.demarrer(std::move(reglages));
}

void pisteDEcran(const QString& ecran) {
    // The category must stay one listed in pistesSures(), or filtrerMiette would drop this
    // breadcrumb.
    Plateforme::ClientDeRapports::courant().ajouterMiette({QStringLiteral("info"),
                                                           QStringLiteral("navigation"),
                                                           QStringLiteral("navigation"),
                                                           QVariantMap{{QStringLiteral("to"), ecran}},
                                                           {}});
}

const QSet<QString>& pistesSures() {
    static const QSet<QString> pistes = {QStringLiteral("started"),
                                         QStringLiteral("app.lifecycle"),
                                         QStringLiteral("ui.lifecycle"),
                                         QStringLiteral("navigation"),
                                         QStringLiteral("touch"),
                                         QStringLiteral("device.event"),
                                         QStringLiteral("device.orientation"),
                                         QStringLiteral("device.connectivity")};
    return pistes;
}

const QSet<QChar>& debutsDObjet() {
    static const QSet<QChar> debuts = {u'<', u'{', u'"'};
    return debuts;
}

void crochetPrecedent(Plateforme::FinPrecedente fin, std::optional<Plateforme::EvenementRapporte> evenement) {
    if (fin != Plateforme::FinPrecedente::plantage)
        return;
    std::optional<QString> reference;
    std::optional<QDateTime> survenu;
    // A crash is passed on even without an event; an empty id or invalid date becomes nullopt
    // rather than a blank value.
    if (evenement) {
        if (!evenement->id.isEmpty())
            reference = evenement->id;
        if (evenement->instant.isValid())
            survenu = evenement->instant;
    }
    PlantagePrecedent::trouve(std::move(reference), std::move(survenu));
}

std::optional<Plateforme::Miette> filtrerMiette(Plateforme::Miette miette) {
    if (!pistesSures().contains(miette.categorie))
        return std::nullopt;
    if (miette.donnees)
        miette.donnees->remove(QStringLiteral("title"));
    return miette;
}

Plateforme::EvenementRapporte filtrerEvenement(Plateforme::EvenementRapporte e) {
    e.requete.reset();
    e.utilisateur.reset();
    if (auto it = e.contexte.find(QStringLiteral("app")); it != e.contexte.end())
        it->remove(QStringLiteral("device_app_hash"));
    e.contexte.remove(QStringLiteral("user info"));
    // Values from other mechanisms are left untouched.
    for (auto& x : e.exceptions)
        if (x.mecanisme == QLatin1String(Plateforme::mecanismeException))
            x.valeur = motifBorne(x.valeur);
    return e;
}

// Keeps the head of the text up to a line end, an object opener or borneDuMotif graphemes. For
// example, "Bad index <Foo: 0x1234>" stops at "<" and gives "Bad index […] (Foo)".
std::optional<QString> motifBorne(const std::optional<QString>& texte) {
    if (!texte)
        return std::nullopt;
    const QString& t = *texte;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, t);
    qsizetype fin = 0;  // fin de la tête, en unités UTF-16
    qsizetype nombre = 0;
    qsizetype total = 0;
    bool arrete = false;
    for (qsizetype debut = 0; debut < t.size();) {
        graphemes.setPosition(debut);
        qsizetype suivant = graphemes.toNextBoundary();
        if (suivant < 0)
            suivant = t.size();
        // Counting goes on after the stop, so nombre == total later means nothing was cut. A text
        // of exactly borneDuMotif graphemes therefore gets no mark.
        ++total;
        if (!arrete) {
            // Stepping by grapheme never splits a combined character, and CR LF, a single
            // grapheme, is recognised by its CR.
            const char32_t c = premierScalaire(t, debut);
            if (estFinDeLigne(c) || debutsDObjet().contains(t[debut]) || nombre == borneDuMotif) {
                arrete = true;
            } else {
                ++nombre;
                fin = suivant;
            }
        }
        debut = suivant;
    }
    // Trimming moves a and b but not fin, which must still mark where the cut-off rest begins.
    qsizetype a = 0, b = fin;
    while (a < b && (t[a] == u' ' || t[a] == u'\t'))
        ++a;
    while (b > a && (t[b - 1] == u' ' || t[b - 1] == u'\t'))
        --b;
    const QString garde = sansAdresses(t.mid(a, b - a));
    if (nombre == total)
        return garde;
    const auto objet = objetDesigne(QStringView(t).mid(fin));
    return garde + marqueDeCoupe + (objet ? QStringLiteral(" (") + *objet + u')' : QString());
}

// Only a description at the very start of the rest, after optional whitespace, is recognised. The
// address and position are matched but not returned: "<Foo: 0x12> {{0, 0}, {320, 48}}" gives "Foo,
// 320 × 48".
std::optional<QString> objetDesigne(QStringView reste) {
    static const QRegularExpression description(
        QStringLiteral("^\\s*<([A-Za-z_][A-Za-z0-9_.]{0,119}): 0x[0-9a-fA-F]{1,16}>"
                       "(?:[ 0-9a-fx()]{0,40}\\{\\{-?[0-9.]{1,12}, -?[0-9.]{1,12}\\}, "
                       "\\{([0-9.]{1,12}), ([0-9.]{1,12})\\}\\})?"),
        QRegularExpression::UseUnicodePropertiesOption);
    const auto m = description.match(reste);
    if (!m.hasMatch())
        return std::nullopt;
    // The geometry group is optional, so when it doesn't match, the name alone is returned.
    if (m.hasCaptured(2) && m.hasCaptured(3))
        return m.captured(1) + QStringLiteral(", ") + m.captured(2) + QStringLiteral(" \u00d7 ") + m.captured(3);
    return m.captured(1);
}

}  // namespace Surveillance
