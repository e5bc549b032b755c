/*
 * Answers the questions the interface asks about the option: whether it can be offered, which
 * status row to show, when the served words must be fetched again, and which gestures follow a
 * click. The second half turns the same states into French text. The functions work from their
 * arguments and constant tables, so they keep no state between calls and need no call order. A
 * status row gets its text by being turned back into a reading state, so that rows and states
 * share one wording.
 */
#include "Core/QuiParle/OptionQuiParle.h"

#include "LecteurCommun/MoteurDeLecture.h"

using Lecteur::NiveauDAcces;
using Lecteur::RaisonAveugle;

namespace OptionQuiParle {

// Any level other than `aucun` is enough by itself, and the rules are then not even decoded. At
// `aucun`, at least one application in the rules must have a non-empty `verifie`: with two
// applications, the first empty and the second filled, the answer is true. Missing rules count as
// unavailable.
bool disponible(const std::optional<QByteArray>& regles, NiveauDAcces niveau, qsizetype maxOctets) {
    if (niveau != NiveauDAcces::aucun)
        return true;
    if (!regles)
        return false;
    // Rules that do not decode within maxOctets give the same answer as no rules at all, so a
    // damaged cache hides the option instead of raising an error.
    const auto lues = Lecteur::MoteurDeLecture::decoder(*regles, maxOctets);
    if (!lues)
        return false;
    for (const auto& a : lues->applications)
        if (!a.verifie.isEmpty())
            return true;
    return false;
}

// A row appears for three reasons of unavailability, while the option is on. An option switched
// off gives no row, whatever state was last published.
std::optional<Ligne> ligne(bool optionActive, const EtatQuiParle& etat, bool demandeSansAccord) {
    if (!optionActive || etat.cas != EtatQuiParle::Cas::indisponible)
        return std::nullopt;
    switch (etat.raison) {
        case RaisonAveugle::nonAutorise:
            // The same reason gives two rows: a request that already came back without consent
            // leads to the advice to switch accessibility off and on again. The application stays
            // empty because this access concerns the desktop, not one application.
            return Ligne{demandeSansAccord ? Ligne::Cas::accordAVerifier : Ligne::Cas::aAutoriser, std::nullopt};
        case RaisonAveugle::applicationARelancer:
            return Ligne{Ligne::Cas::aRelancer, etat.application};
        case RaisonAveugle::applicationIntrouvable:
            return Ligne{Ligne::Cas::introuvable, etat.application};
        // The other reasons get no row here, though phraseDEtat still has a sentence for them.
        default:
            return std::nullopt;
    }
}

// Going from `aucun` to another level asks for a new read even with words in cache. Between two
// levels other than `aucun`, only an empty word cache does. Arriving at `aucun` gives false in
// every case.
bool aRelire(NiveauDAcces avant, NiveauDAcces apres, bool motsEnCache) {
    return apres != NiveauDAcces::aucun && (avant == NiveauDAcces::aucun || !motsEnCache);
}

// The setting comes first in both lists. Parlometre::reprendreLaLecture starts nothing while the
// option reads as inactive, so resuming has to come last.
QList<Geste> gestes(bool veut) {
    if (veut)
        return {{Geste::Cas::poserLeReglage, true}, {Geste::Cas::demanderLAccord}, {Geste::Cas::reprendreLaLecture}};
    return {{Geste::Cas::poserLeReglage, false}, {Geste::Cas::couperLaConnexion}};
}

}  // namespace OptionQuiParle

namespace TextesQuiParle {

// Keeps what precedes the first hyphen of the key, so "meet-chrome" gives "Google Meet" and plain
// "teams" gives "Teams". The comparison is case-sensitive. An absent or unknown key gives "la
// visio", so the result can be placed in a sentence without a check.
QString nomDeFamille(const std::optional<QString>& cle) {
    if (!cle)
        return QStringLiteral("la visio");
    const QString famille = cle->section(u'-', 0, 0);
    if (famille == u"zoom")
        return QStringLiteral("Zoom");
    if (famille == u"meet")
        return QStringLiteral("Google Meet");
    if (famille == u"teams")
        return QStringLiteral("Teams");
    return QStringLiteral("la visio");
}

// Compares the whole key, unlike nomDeFamille: "chrome" gives "Google Chrome" here but "la visio"
// there, while "meet-chrome" gives nothing. Callers need a sentence of their own for the empty
// result.
std::optional<QString> nomDApplication(const std::optional<QString>& cle) {
    if (!cle)
        return std::nullopt;
    static const QList<std::pair<QString, QString>> noms{
        {"zoom", "Zoom"},   {"teams", "Teams"}, {"chrome", "Google Chrome"},
        {"brave", "Brave"}, {"arc", "Arc"},     {"safari", "Safari"}};
    for (const auto& [c, nom] : noms)
        if (*cle == c)
            return nom;
    return std::nullopt;
}

namespace {
const QString debut = QStringLiteral("Noms indisponibles : ");
}

// The case is settled first, and the reason is looked at for `indisponible` alone. `eteint` has no
// sentence. phraseDeLigne dereferences the result unchecked for three reasons, so those must keep
// returning a text on every path.
std::optional<QString> phraseDEtat(const EtatQuiParle& etat) {
    const QString f = nomDeFamille(etat.application);
    switch (etat.cas) {
        case EtatQuiParle::Cas::eteint:
            return std::nullopt;
        case EtatQuiParle::Cas::lit:
            return QStringLiteral("Les noms sont lus dans ") + f + u'.';
        case EtatQuiParle::Cas::indisponible:
            break;
    }
    // Two names serve here: `f` is the meeting service, with a fallback, and `n` the exact
    // application, which may be missing. The sentences about relaunching or recognising a program
    // use `n`, and have a generic form for when it is empty.
    const auto n = nomDApplication(etat.application);
    switch (etat.raison) {
        case RaisonAveugle::nonAutorise:
            return debut + QStringLiteral("l'accessibilité du bureau n'est pas activée dans les Paramètres.");
        case RaisonAveugle::aucuneApplication:
            return debut + QStringLiteral("la lecture ne couvre que Zoom, Google Meet et Teams.");
        case RaisonAveugle::applicationARelancer:
            if (n)
                return debut + *n + QStringLiteral(" doit être relancé pour terminer sa mise à jour.");
            return debut + QStringLiteral("l'application de visio doit être relancée pour terminer sa mise à jour.");
        case RaisonAveugle::applicationIntrouvable:
            if (n)
                return debut + QStringLiteral("la lecture n'a pas reconnu ") + *n + u'.';
            return debut + QStringLiteral("la lecture n'a pas reconnu l'application de visio.");
        case RaisonAveugle::reglesNonVerifiees:
            return debut + QStringLiteral("la lecture de ") + f + QStringLiteral(" n'est pas encore vérifiée.");
        case RaisonAveugle::fenetreAbsente:
            return debut + QStringLiteral("la fenêtre de réunion de ") + f + QStringLiteral(" est introuvable.");
        case RaisonAveugle::contenuNonExpose:
            return debut + f + QStringLiteral(" n'a pas encore rendu sa fenêtre lisible.");
        case RaisonAveugle::commandesSeules:
        case RaisonAveugle::listeVide:
            return debut + f + QStringLiteral(" n'affiche aucun participant pour l'instant.");
        case RaisonAveugle::parcoursTronque:
        case RaisonAveugle::delaiDepasse:
            return debut + QStringLiteral("la fenêtre de ") + f + QStringLiteral(" est trop longue à lire.");
        case RaisonAveugle::sansReponse:
            return debut + f + QStringLiteral(" ne répond pas à la lecture pour l'instant.");
        case RaisonAveugle::seancePerdue:
        case RaisonAveugle::serviceIndisponible:
            return debut + QStringLiteral("la lecture s'est arrêtée.");
    }
    return std::nullopt;
}

// Rebuilds the state the row came from and reuses its sentence. The dereferences rely on
// phraseDEtat having a text for each of these three reasons.
QString phraseDeLigne(const OptionQuiParle::Ligne& ligne) {
    using Cas = OptionQuiParle::Ligne::Cas;
    switch (ligne.cas) {
        case Cas::aRelancer:
            return *phraseDEtat(EtatQuiParle::indisponible(RaisonAveugle::applicationARelancer, ligne.application));
        case Cas::introuvable:
            return *phraseDEtat(EtatQuiParle::indisponible(RaisonAveugle::applicationIntrouvable, ligne.application));
        case Cas::aAutoriser:
            return *phraseDEtat(EtatQuiParle::indisponible(RaisonAveugle::nonAutorise, std::nullopt));
        // This row has no reason of its own, since it is `nonAutorise` plus a request without
        // consent, so its text is written below.
        case Cas::accordAVerifier:
            break;
    }
    return debut + QStringLiteral(
                       "si l'accessibilité est déjà activée dans les Paramètres, désactivez-la, "
                       "puis activez-la de nouveau.");
}

// Zero and negative counts share the "Aucun relevé" sentence, 1 takes the singular, and 5 gives "5
// relevés conservés". The 30 days named here also appear in the consent text, so the two must
// change together.
QString betaEtat(qint64 releves) {
    const QString fin = QStringLiteral(" au cours des 30 derniers jours.");
    if (releves <= 0)
        return QStringLiteral("Bêta active. Aucun relevé conservé") + fin;
    if (releves == 1)
        return QStringLiteral("Bêta active. 1 relevé conservé") + fin;
    return QStringLiteral("Bêta active. ") + QString::number(releves) + QStringLiteral(" relevés conservés") + fin;
}

// Built on the first call and kept until the program ends, so callers may hold the reference.
// These paragraphs tell users what leaves the computer and for how long it is kept: a change to
// either has to be carried over here.
const QStringList& betaConsentementParagraphes() {
    static const QStringList paragraphes{
        QStringLiteral("La bêta donne accès, avant leur sortie, à des fonctions encore en cours de mise au point. "
                       "Aujourd'hui : les noms des personnes qui parlent, lus dans Zoom, par l'option « Nommer les "
                       "personnes qui parlent »."),
        QStringLiteral(
            "Pour aider à régler cette lecture, des relevés partent vers les serveurs de Quorel, en UE, après un "
            "enregistrement où cette option est active. Un relevé contient la structure de la fenêtre de réunion "
            "(le type et le nombre de ses éléments, leurs identifiants techniques connus), ses libellés "
            "d'interface connus (par exemple « Ordinateur mis en sourdine »), des nombres courts placés à côté de "
            "ces libellés, comme le compte des participants, et le type des autres fenêtres de l'application. S'y "
            "ajoutent le nom et la version de l'application de visio, la langue du système, la durée de la lecture "
            "et le nombre de personnes présentes et de personnes qui parlent."),
        QStringLiteral("Tout autre texte est remplacé sur cet ordinateur par un repère avant l'envoi : noms des "
                       "participants, messages, titres. Un texte identique à un libellé d'interface n'est pas "
                       "remplacé. Aucune image de l'écran et aucun son ne partent."),
        QStringLiteral("Ces relevés décrivent des réunions auxquelles d'autres personnes participent : leur nombre, "
                       "leur rôle dans la réunion et le fait qu'elles parlent y figurent, sans leur nom. Elles ne "
                       "sont pas consultées. Prévenez-les si le cadre de la réunion le demande."),
        QStringLiteral("Les relevés sont chiffrés, lus par l'équipe de Quorel seulement, effacés au bout de 30 jours, "
                       "puis de leurs sauvegardes 30 jours plus tard. La structure d'un relevé peut servir de modèle "
                       "à un test, sans date ni lien avec ce compte. Décocher la bêta arrête l'envoi ; « Effacer mes "
                       "relevés » supprime ceux déjà envoyés."),
    };
    return paragraphes;
}

}  // namespace TextesQuiParle
