/*
 * Reads the served communications and decides what their buttons do. The view decoder reads three
 * places through the communication codec and keeps a place only if its content is lisible. Buttons
 * are all kept at reading; boutonsConnus later filters them through action, which in turn relies
 * on destination for targets inside the application. sans gives a view with one communication
 * removed.
 */
#include "Core/Modeles/VuesServies/VueCommunications.h"

#include "Core/API/API.h"
#include "Core/Modeles/Texte/LectureTolerante.h"

void Json::Codec<TuileDeCommunication>::decoder(const Valeur& v, TuileDeCommunication& x) {
    x = TuileDeCommunication{};
    LectureTolerante::lire(v, "valeur", x.valeur);
    LectureTolerante::lire(v, "legende", x.legende);
}

void Json::Codec<BoutonDeCommunication>::decoder(const Valeur& v, BoutonDeCommunication& x) {
    // Resetting first keeps a reused object from holding values of an earlier reading, and
    // restores defaults such as the "principal" style.
    x = BoutonDeCommunication{};
    LectureTolerante::lire(v, "rang", x.rang);
    LectureTolerante::lire(v, "libelle", x.libelle);
    LectureTolerante::lire(v, "style", x.style);
    LectureTolerante::lire(v, "type", x.type);
    LectureTolerante::lire(v, "cible", x.cible);
}

void Json::Codec<CommunicationServie>::decoder(const Valeur& v, CommunicationServie& x) {
    x = CommunicationServie{};
    LectureTolerante::lire(v, "id", x.id);
    LectureTolerante::lire(v, "forme", x.forme);
    LectureTolerante::lire(v, "genre", x.genre);
    LectureTolerante::lire(v, "etiquette", x.etiquette);
    LectureTolerante::lire(v, "titre", x.titre);
    LectureTolerante::lire(v, "message", x.message);
    // Read into a local list so that the count is taken after tiles without a value are removed.
    // Three served tiles with one empty value leave two, which are kept; one or three remaining
    // tiles leave none.
    QList<TuileDeCommunication> tuiles;
    LectureTolerante::lire(v, "tuiles", tuiles);
    for (auto& t : tuiles)
        if (!t.valeur.isEmpty())
            x.tuiles.append(std::move(t));
    if (x.tuiles.size() != 2)
        x.tuiles.clear();
    LectureTolerante::lire(v, "emplacements", x.emplacements);
    LectureTolerante::lire(v, "boutons", x.boutons);
    // An empty text is turned into an absent one, so callers need only test whether reporter is
    // present.
    x.reporter = LectureTolerante::texte(v, "reporter");
    if (x.reporter && x.reporter->isEmpty())
        x.reporter.reset();
}

void Json::Codec<VueCommunications>::decoder(const Valeur& v, VueCommunications& x) {
    x = VueCommunications{};
    // Each place is judged on its own: a communication without a title empties its place and
    // leaves the other two untouched.
    const auto place = [&v](const char* cle) -> std::optional<CommunicationServie> {
        CommunicationServie c;
        if (!LectureTolerante::lire(v, cle, c) || !c.lisible())
            return std::nullopt;
        return c;
    };
    x.banniere = place("banniere");
    x.modale = place("modale");
    x.carte = place("carte");
    LectureTolerante::lire(v, "prochaineLectureS", x.prochaineLectureS);
}

bool CommunicationServie::lisible() const {
    return !id.isEmpty() && !titre.isEmpty() && !message.isEmpty();
}

// Works on a copy, so the current view is unchanged. The loop does not stop at the first match,
// since the same identifier may fill several places.
VueCommunications VueCommunications::sans(const QString& id) const {
    VueCommunications v = *this;
    for (auto* place : {&v.banniere, &v.modale, &v.carte})
        if (*place && (*place)->id == id)
            place->reset();
    return v;
}

namespace Communications {

// These texts are also what destination compares with, so changing one changes which served
// targets are recognised. The switch has no default, which lets compilers warn about an unhandled
// enumerator.
QString brut(DestinationDeCommunication d) {
    switch (d) {
        case DestinationDeCommunication::reglages:
            return QStringLiteral("reglages");
        case DestinationDeCommunication::notes:
            return QStringLiteral("notes");
        case DestinationDeCommunication::projets:
            return QStringLiteral("projets");
        case DestinationDeCommunication::recherche:
            return QStringLiteral("recherche");
        case DestinationDeCommunication::connecteurs:
            return QStringLiteral("connecteurs");
        case DestinationDeCommunication::nouvelleDiscussion:
            return QStringLiteral("nouvelle_discussion");
        case DestinationDeCommunication::nouvelleNote:
            return QStringLiteral("nouvelle_note");
    }
    return {};
}

// Inverts brut by trying each entry of destinations, so a new enumerator must be added to that
// array as well as to the switch. Case counts: "Notes" gives nothing.
std::optional<DestinationDeCommunication> destination(const QString& texte) {
    for (const auto d : destinations)
        if (brut(d) == texte)
            return d;
    return std::nullopt;
}

std::optional<ActionDeCommunication> action(const BoutonDeCommunication& bouton) {
    if (bouton.type == u"lien") {
        // Strict parsing refuses a malformed address instead of repairing it. The target is not
        // trimmed beforehand, and any scheme other than https gives no action.
        const QUrl url(bouton.cible, QUrl::StrictMode);
        if (!url.isValid() || url.scheme().toLower() != u"https" || url.host().isEmpty())
            return std::nullopt;
        return ActionDeCommunication{url};
    }
    // Both types resolve the same way; a target that matches no destination falls through to the
    // empty result.
    if (bouton.type == u"page" || bouton.type == u"fonction") {
        if (const auto d = destination(bouton.cible))
            return ActionDeCommunication{*d};
    }
    return std::nullopt;
}

// The action is computed only as a test and is not kept, so whoever handles a press has to call
// action again on the button.
QList<BoutonDeCommunication> boutonsConnus(const CommunicationServie& communication) {
    QList<BoutonDeCommunication> connus;
    for (const auto& b : communication.boutons)
        if (!b.libelle.isEmpty() && action(b))
            connus.append(b);
    return connus;
}

// Both parameters are fixed, so the path does not depend on any state.
QString cheminDeLecture() {
    return QStringLiteral("/api/assistant/communications") +
           API::requete({{QStringLiteral("lieu"), QStringLiteral("assistant")},
                         {QStringLiteral("niveau"), QStringLiteral("1")}});
}

}  // namespace Communications
