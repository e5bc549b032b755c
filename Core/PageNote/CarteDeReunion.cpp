/*
 * Turns an attached meeting into the texts and optional rows of its card, without keeping any
 * state. The functions are pure: details gathers the rows and relies on origine, adresse and
 * nonVide to leave out a row that has nothing to show, so the view only tests whether an optional
 * is set.
 */
#include "Core/PageNote/CarteDeReunion.h"

#include "Core/Modeles/NotesCollab/CitationToken.h"
#include "Core/Modeles/Texte/Caracteres.h"

namespace CarteDeReunion {

namespace {

std::optional<QString> nonVide(const std::optional<QString>& s) {
    if (s && !s->isEmpty())
        return s;
    return std::nullopt;
}

}  // namespace

QString texteDeTete(const VueEvenementDeNote& e) {
    QStringList morceaux;
    if (!e.titre.isEmpty())
        morceaux << e.titre;
    if (const auto quand = nonVide(e.quand))
        morceaux << *quand;
    return morceaux.join(QStringLiteral(" · "));
}

QString nomAccessible(const VueEvenementDeNote& e) {
    return u"Réunion rattachée : "_qs + e.titre;
}

QString valeurAccessible(bool ouverte) {
    return ouverte ? QStringLiteral("Dépliée") : QStringLiteral("Repliée");
}

std::optional<QUrl> adresse(const std::optional<QString>& texte) {
    return safeExternalURL(texte);
}

std::optional<Origine> origine(const VueEvenementDeNote& e) {
    const auto lien = adresse(e.lien);
    if (!e.origine) {
        // Without an origin text, a link that can be opened is enough to keep the row.
        if (!lien)
            return std::nullopt;
        return Origine{std::nullopt, lien, false};
    }
    // Une origine vide ne tient sa rangée que d'un lien servi.
    if (e.origine->isEmpty() && !e.lien)
        return std::nullopt;
    Origine o;
    o.texte = nonVide(e.origine);
    o.lien = lien;
    o.separateur = o.texte && o.lien;
    if (!o.texte && !o.lien)
        return std::nullopt;
    return o;
}

Details details(const VueEvenementDeNote& e) {
    Details d;
    d.origine = origine(e);
    d.lieu = nonVide(e.lieu);
    d.visio = adresse(e.lienVisio);
    // The text shown is the address as it was served, kept only when adresse accepted it.
    if (d.visio)
        d.texteVisio = *e.lienVisio;
    // The tooltip falls back to the name when there is no e-mail address.
    if (e.organisateur)
        d.organisateur = Organisateur{e.organisateur->nom, e.organisateur->email.value_or(e.organisateur->nom)};
    if (e.participants && !e.participants->isEmpty()) {
        QStringList noms;
        for (const auto& p : *e.participants)
            noms << (p.soi ? p.nom + u" (vous)"_qs : p.nom);
        d.participants = noms.join(QStringLiteral(", "));
    }
    d.description = nonVide(e.description);
    return d;
}

bool descriptionLongue(const QString& description) {
    // Either limit is enough, and both are exclusive. Five line ends make 5 + 1 = 6 pieces, which
    // is not long; a sixth makes 7, which is. A description of exactly 180 characters on one line
    // stays whole.
    return Caracteres::nombreDeCaracteres(description) > caracteresDeDescription ||
           description.count(u'\n') + 1 > lignesDeDescription;
}

}  // namespace CarteDeReunion
