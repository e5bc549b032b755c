/*
 * Turns a capture situation into an alert for the user: a code, a French sentence, a rank and
 * sometimes a one-click remedy. A static factory fixes the case and stores only the values its
 * sentence inserts; the code, the remedy and the rank then depend on the case alone, while the
 * sentence also uses those values. Small helpers fit names and reasons into the French, handling
 * elision and capital letters. The queries change nothing in an alert, so they can be called in
 * any order. A new case has to be added to the enumeration, the code table and the switches
 * together.
 */
#include "Core/Captation/AlerteCaptation.h"

#include <cstring>
#include <iterator>

namespace Captation {

namespace {

using Cas = AlerteCaptation::Cas;

// Indexed by the numeric value of Cas, so the entries must follow the order of the enumerators
// exactly. Swapping two of them would give each alert the other's code while the sentences stayed
// right.
const char* const codes[] = {
    "autreClientDuMicro",
    "silenceNumerique",
    "microCoupeDansMacOS",
    "microPlusBas",
    "voixAttenuee",
    "parolesNonTranscrites",
    "microDeconnecte",
    "microChange",
    "accesMicroRefuse",
    "autorisationEnAttente",
    "microEnExclusivite",
    "sonNonCouvert",
    "echoInseparable",
    "attenteMicroBluetooth",
    "aucunMicro",
    "microRendu",
    "transcriptionArretee",
    "reprise",
    "sonIndisponible",
    "aucunSonRecu",
    "qualiteAppel",
    "sansSonPourLInstant",
    "aucuneApplication",
    "sonDuMacCoupe",
    "parolesCoupees",
    "depotEnEchec",
    "langueEnTelechargement",
    "seuleVotreVoix",
};
// Fails the build when a code is missing or extra: seuleVotreVoix has the value 27, so 28 entries
// are needed. It compares counts, not order, and relies on seuleVotreVoix being the last
// enumerator; a case added after it must take its place here.
static_assert(std::size(codes) == std::size_t(Cas::seuleVotreVoix) + 1);

// Gives the complement with its preposition, ready to follow « Le son » or « Aucun son reçu »:
// "des applications", "de l'ordinateur" or, for the name Ivoire, "d'Ivoire". Callers must not add
// a « de » of their own.
QString phraseDuSon(const SonDe& son) {
    switch (son.genre) {
        case SonDe::Genre::applications:
            return QStringLiteral("des applications");
        case SonDe::Genre::mac:
            return QStringLiteral("de l'ordinateur");
        // Leaves the switch for the final return, the only path that reads the name.
        case SonDe::Genre::application:
            break;
    }
    return phraseDe(son.nom);
}

// Le premier point de code d'un texte (0 pour un texte vide) et sa longueur
// en unités UTF-16.
char32_t premier(QStringView texte, qsizetype* longueur = nullptr) {
    if (texte.isEmpty()) {
        if (longueur)
            *longueur = 0;
        return 0;
    }
    // A character beyond U+FFFF takes two UTF-16 units: U+1D400 is returned whole with length 2. A
    // surrogate without its partner falls through and counts as one unit, so the length stays
    // within the text.
    if (texte.size() > 1 && texte[0].isHighSurrogate() && texte[1].isLowSurrogate()) {
        if (longueur)
            *longueur = 2;
        return QChar::surrogateToUcs4(texte[0], texte[1]);
    }
    if (longueur)
        *longueur = 1;
    return texte[0].unicode();
}

// La raison d'un dépôt manqué, faite pour entrer au milieu de la phrase.
QString motifDansLaPhrase(const QString& motif) {
    QString t = motif.trimmed();
    // The spaces belong to the set because French puts one before some marks: from "Disque plein
    // !" the loop takes the "!" and then the space before it. The initial trim cannot reach that
    // inner space.
    static const QString finales = QStringLiteral(".!?\u2026;: \u00A0\u202F");
    while (!t.isEmpty() && finales.contains(t.back()))
        t.chop(1);
    // A reason made only of marks and spaces is empty by now, and there is no first letter left to
    // adapt.
    if (t.isEmpty())
        return t;
    qsizetype n = 0;
    const char32_t c1 = premier(t, &n);
    if (QChar::isUpper(c1)) {
        // An uppercase second character suggests an acronym, which keeps its capital: "Réseau
        // coupé." becomes "réseau coupé", while "HTTP refusé" is unchanged. A one-letter reason
        // has c2 equal to 0 and is lowered.
        const char32_t c2 = premier(QStringView(t).mid(n));
        if (c2 == 0 || !QChar::isUpper(c2))
            t = t.left(n).toLower() + t.mid(n);
    }
    return t;
}

}  // namespace

// Tests only the first character, but puts the preposition before the name exactly as received.
// "Musique" gives "de Musique"; an initial h is not treated as a vowel, so "Hibou" gives "de
// Hibou".
QString phraseDe(const QString& nom) {
    qsizetype n = 0;
    premier(nom, &n);
    // Form D splits an accented letter into its base letter and its marks, so "Écoute" is folded
    // to "e" plus an accent and yields "d'Écoute". Taking n units rather than one keeps a
    // surrogate pair together.
    const QString plie = nom.left(n).normalized(QString::NormalizationForm_D).toLower();
    const char32_t c = premier(plie);
    // Both guards are needed before strchr. It would find 0 at the terminator of "aeiouy", so an
    // empty name would get "d'"; and the cast to char would cut U+0461 down to 0x61, the letter a.
    if (c != 0 && c < 0x80 && std::strchr("aeiouy", char(c)))
        return QStringLiteral("d'") + nom;
    return QStringLiteral("de ") + nom;
}

// The switch has no default label, so a compiler can warn when a new action lacks a label. The
// empty string at the end is reached only by a value outside the enumeration.
QString libelle(ActionAlerte action) {
    switch (action) {
        case ActionAlerte::choisirMicro:
            return QStringLiteral("Choisir un micro");
        case ActionAlerte::ouvrirReglagesMicro:
            return QStringLiteral("Ouvrir les Réglages");
        case ActionAlerte::ouvrirReglagesSon:
            return QStringLiteral("Ouvrir les réglages Son");
        case ActionAlerte::ouvrirMaintenant:
            return QStringLiteral("Ouvrir maintenant");
        case ActionAlerte::transcrireQuandMeme:
            return QStringLiteral("Transcrire quand même");
        case ActionAlerte::retablirMesParoles:
            return QStringLiteral("Rétablir mes paroles");
        case ActionAlerte::capterToutLeSonDuMac:
            return QStringLiteral("Capter tout le son de l'ordinateur");
        case ActionAlerte::redemarrerTranscription:
            return QStringLiteral("Redémarrer la transcription");
        case ActionAlerte::reessayerDepot:
            return QStringLiteral("Réessayer le dépôt");
        case ActionAlerte::capterSonSon:
            return QStringLiteral("Capter son son");
    }
    return {};
}

// The argument serves both as the factory's name and as its enumerator, so the two must be spelled
// the same. The macro is undefined once the list ends.
#define QUOREL_ALERTE_SIMPLE(cas)            \
    AlerteCaptation AlerteCaptation::cas() { \
        return AlerteCaptation(Cas::cas);    \
    }
// Alerts of these cases carry no value: nom_ and sonDe_ stay unset and second_ stays empty. Two
// alerts of the same case from this list therefore compare equal.
QUOREL_ALERTE_SIMPLE(microCoupeDansMacOS)
QUOREL_ALERTE_SIMPLE(voixAttenuee)
QUOREL_ALERTE_SIMPLE(parolesNonTranscrites)
QUOREL_ALERTE_SIMPLE(accesMicroRefuse)
QUOREL_ALERTE_SIMPLE(autorisationEnAttente)
QUOREL_ALERTE_SIMPLE(echoInseparable)
QUOREL_ALERTE_SIMPLE(aucunMicro)
QUOREL_ALERTE_SIMPLE(transcriptionArretee)
QUOREL_ALERTE_SIMPLE(reprise)
QUOREL_ALERTE_SIMPLE(sonIndisponible)
QUOREL_ALERTE_SIMPLE(aucuneApplication)
QUOREL_ALERTE_SIMPLE(sonDuMacCoupe)
QUOREL_ALERTE_SIMPLE(parolesCoupees)
#undef QUOREL_ALERTE_SIMPLE

#define QUOREL_ALERTE_NOM(cas)                          \
    AlerteCaptation AlerteCaptation::cas(QString nom) { \
        AlerteCaptation a(Cas::cas);                    \
        a.nom_ = std::move(nom);                        \
        return a;                                       \
    }
QUOREL_ALERTE_NOM(silenceNumerique)
QUOREL_ALERTE_NOM(microPlusBas)
QUOREL_ALERTE_NOM(microChange)
QUOREL_ALERTE_NOM(sonNonCouvert)
QUOREL_ALERTE_NOM(attenteMicroBluetooth)
QUOREL_ALERTE_NOM(microRendu)
QUOREL_ALERTE_NOM(qualiteAppel)
QUOREL_ALERTE_NOM(sansSonPourLInstant)
QUOREL_ALERTE_NOM(seuleVotreVoix)
#undef QUOREL_ALERTE_NOM

AlerteCaptation AlerteCaptation::autreClientDuMicro(SonDe sonDe, std::optional<QString> client) {
    AlerteCaptation a(Cas::autreClientDuMicro);
    a.sonDe_ = std::move(sonDe);
    // An absent client stays absent instead of becoming an empty string; texte uses that
    // difference to choose between its two sentences.
    a.nom_ = std::move(client);
    return a;
}

// sonDe says which sound is still being recorded without the microphone. Leave it unset when there
// is none, and texte drops its second sentence.
AlerteCaptation AlerteCaptation::microDeconnecte(QString micro, std::optional<SonDe> sonDe) {
    AlerteCaptation a(Cas::microDeconnecte);
    a.nom_ = std::move(micro);
    a.sonDe_ = std::move(sonDe);
    return a;
}

// Pass nullopt when the application holding the microphone is unknown; an empty string would count
// as a name and leave the sentence without a subject.
AlerteCaptation AlerteCaptation::microEnExclusivite(std::optional<QString> application) {
    AlerteCaptation a(Cas::microEnExclusivite);
    a.nom_ = std::move(application);
    return a;
}

AlerteCaptation AlerteCaptation::aucunSonRecu(SonDe sonDe) {
    AlerteCaptation a(Cas::aucunSonRecu);
    a.sonDe_ = std::move(sonDe);
    return a;
}

// The reason is stored as received and adapted to the sentence only in texte, so equality between
// two alerts compares the raw reasons.
AlerteCaptation AlerteCaptation::depotEnEchec(QString motif) {
    AlerteCaptation a(Cas::depotEnEchec);
    a.second_ = std::move(motif);
    return a;
}

// langue is the language being downloaded, enService the one used meanwhile. Both are plain
// strings, so swapping them would compile and reverse the meaning of the sentence.
AlerteCaptation AlerteCaptation::langueEnTelechargement(QString langue, QString enService) {
    AlerteCaptation a(Cas::langueEnTelechargement);
    a.nom_ = std::move(langue);
    a.second_ = std::move(enService);
    return a;
}

// The inserted values play no part: two microPlusBas alerts for different microphones are unequal
// yet share one code. The cast is within bounds because the factories set only declared
// enumerators.
QString AlerteCaptation::code() const {
    return QString::fromLatin1(codes[std::size_t(cas_)]);
}

QString AlerteCaptation::texte() const {
    const QString nom = nom_.value_or(QString());
    // Deferred in a lambda, so the complement is built only by the cases that use it. The fallback
    // to "des applications" stands in for an unset sonDe_.
    const auto son = [&] { return phraseDuSon(sonDe_.value_or(SonDe::applications())); };
    switch (cas_) {
        case Cas::autreClientDuMicro:
            // Tests the optional, not the string: a present but empty name still selects the named
            // sentence.
            if (nom_)
                return QStringLiteral("Le son ") + son() + QStringLiteral(" n'est pas capté pendant que ") + nom +
                       QStringLiteral(" utilise le micro.");
            return QStringLiteral("Le son ") + son() +
                   QStringLiteral(" n'est pas capté pendant qu'une autre application utilise le micro.");
        case Cas::silenceNumerique:
            return QStringLiteral("Aucun son ne vient du micro « ") + nom +
                   QStringLiteral(
                       " ». Il n'est pas coupé dans les réglages du son. Déconnectez-le puis "
                       "reconnectez-le, ou choisissez un autre micro.");
        case Cas::microCoupeDansMacOS:
            return QStringLiteral("Votre micro est coupé dans les réglages du son.");
        case Cas::microPlusBas:
            return QStringLiteral("Le micro « ") + nom + QStringLiteral(" » capte beaucoup plus bas que d'habitude.");
        case Cas::voixAttenuee:
            return QStringLiteral("Votre voix arrive très bas : une autre application traite votre micro.");
        case Cas::parolesNonTranscrites:
            return QStringLiteral("Vos paroles ne sont plus transcrites depuis 5 minutes. Vérifiez votre micro.");
        case Cas::microDeconnecte: {
            QString t = QStringLiteral("Le micro « ") + nom + QStringLiteral(" » s'est déconnecté.");
            // With the name Casque and the applications as sound, the result is "Le micro « Casque
            // » s'est déconnecté. Le son des applications reste enregistré." The added piece
            // starts with a space to separate the sentences.
            if (sonDe_)
                t += QStringLiteral(" Le son ") + son() + QStringLiteral(" reste enregistré.");
            return t;
        }
        case Cas::microChange:
            return QStringLiteral("Micro : ") + nom;
        case Cas::accesMicroRefuse:
            return QStringLiteral("Quorel n'a pas accès au micro.");
        case Cas::autorisationEnAttente:
            return QStringLiteral("Autorisez Quorel dans la fenêtre du système.");
        case Cas::microEnExclusivite:
            // Either choice opens the sentence, hence the capital in the fallback; a given name is
            // inserted without changing its case.
            return (nom_ ? nom : QStringLiteral("Une autre application")) +
                   QStringLiteral(" utilise ce micro en exclusivité.");
        case Cas::sonNonCouvert:
            // The text before the name stops at « son » because phraseDe supplies "de " or "d'".
            return QStringLiteral("Aucun son ") + phraseDe(nom) + QStringLiteral(" n'est capté.");
        case Cas::echoInseparable:
            return QStringLiteral("Sur cette sortie, vos paroles et celles des autres ne peuvent pas être séparées.");
        case Cas::attenteMicroBluetooth:
            return QStringLiteral("Vos paroles seront transcrites dès qu'une application ouvrira le micro « ") + nom +
                   QStringLiteral(" ».");
        case Cas::aucunMicro:
            return QStringLiteral("Aucun micro : seul le son des applications sera transcrit.");
        case Cas::microRendu:
            return nom + QStringLiteral(" a rendu le micro : vos paroles ne sont pas transcrites.");
        case Cas::transcriptionArretee:
            return QStringLiteral("La transcription s'est arrêtée.");
        case Cas::reprise:
            return QStringLiteral("Reprise de la captation\u2026");
        case Cas::sonIndisponible:
            return QStringLiteral(
                "Le son des applications n'a pas pu être capté : seules vos paroles seront transcrites.");
        case Cas::aucunSonRecu:
            return QStringLiteral("Aucun son reçu ") + son() +
                   QStringLiteral(". Si cela dure, vérifiez les réglages du son.");
        case Cas::qualiteAppel:
            return QStringLiteral("Le micro « ") + nom +
                   QStringLiteral(" » passe en qualité appel pendant l'enregistrement.");
        case Cas::sansSonPourLInstant:
            return QStringLiteral("Aucun son ") + phraseDe(nom) +
                   QStringLiteral(" pour l'instant : seul le micro est enregistré.");
        case Cas::aucuneApplication:
            return QStringLiteral(
                "Aucune application de cet ordinateur n'utilise le micro : tout ce qu'entend le "
                "micro est noté ensemble.");
        case Cas::sonDuMacCoupe:
            return QStringLiteral(
                "Le son de votre ordinateur est coupé : le son des applications n'est pas enregistré.");
        case Cas::parolesCoupees:
            return QStringLiteral("Vos paroles ne sont pas transcrites.");
        case Cas::depotEnEchec:
            // The reason lands between a colon and a full stop, which is why its own final mark
            // and initial capital are removed. "Réseau coupé." gives "Le dépôt a échoué : réseau
            // coupé. Rien n'est perdu, réessayez."
            return QStringLiteral("Le dépôt a échoué : ") + motifDansLaPhrase(second_) +
                   QStringLiteral(". Rien n'est perdu, réessayez.");
        case Cas::langueEnTelechargement:
            return QStringLiteral("La langue « ") + nom +
                   QStringLiteral(" » se télécharge. En attendant, la transcription continue en « ") + second_ +
                   QStringLiteral(" ».");
        case Cas::seuleVotreVoix:
            return QStringLiteral("Seule votre voix est enregistrée : le son ") + phraseDe(nom) +
                   QStringLiteral(" n'est pas capté.");
    }
    return {};
}

// The remedy follows from the case alone, whatever names the alert holds. Its button text comes
// from libelle.
std::optional<ActionAlerte> AlerteCaptation::action() const {
    switch (cas_) {
        case Cas::silenceNumerique:
        case Cas::microPlusBas:
        case Cas::parolesNonTranscrites:
        case Cas::microDeconnecte:
        case Cas::microEnExclusivite:
            return ActionAlerte::choisirMicro;
        // The two microphone settings differ: a muted microphone leads to the sound settings, a
        // refused access to the entry for microphone access just below.
        case Cas::microCoupeDansMacOS:
            return ActionAlerte::ouvrirReglagesSon;
        case Cas::accesMicroRefuse:
            return ActionAlerte::ouvrirReglagesMicro;
        case Cas::sonNonCouvert:
            return ActionAlerte::capterToutLeSonDuMac;
        case Cas::attenteMicroBluetooth:
            return ActionAlerte::ouvrirMaintenant;
        case Cas::microRendu:
            return ActionAlerte::transcrireQuandMeme;
        case Cas::transcriptionArretee:
            return ActionAlerte::redemarrerTranscription;
        case Cas::parolesCoupees:
            return ActionAlerte::retablirMesParoles;
        case Cas::depotEnEchec:
            return ActionAlerte::reessayerDepot;
        case Cas::seuleVotreVoix:
            return ActionAlerte::capterSonSon;
        // Covers the alerts that only inform, such as reprise or voixAttenuee. Because of this
        // label, a new case gets no remedy and no compiler warning, so check here when adding one.
        default:
            return std::nullopt;
    }
}

// Static and based on the case alone, so a rank can be asked for without building an alert. A
// higher number means more serious.
int AlerteCaptation::rang(Cas cas) {
    using C = Cas;
    switch (cas) {
        case C::silenceNumerique:
        case C::microEnExclusivite:
        case C::depotEnEchec:
        case C::microCoupeDansMacOS:
        case C::accesMicroRefuse:
        case C::transcriptionArretee:
            // All the cases at this rank also have a remedy in action. Another client of the
            // microphone ranks 2 when it has exclusive use of it, but 1 in autreClientDuMicro.
            return 2;
        case C::autreClientDuMicro:
        case C::microPlusBas:
        case C::microDeconnecte:
        case C::sonNonCouvert:
        case C::seuleVotreVoix:
        case C::voixAttenuee:
        case C::parolesNonTranscrites:
        case C::autorisationEnAttente:
        case C::aucunMicro:
        case C::sonIndisponible:
        case C::sonDuMacCoupe:
            return 1;
        case C::microChange:
        case C::attenteMicroBluetooth:
        case C::microRendu:
        case C::aucunSonRecu:
        case C::qualiteAppel:
        case C::sansSonPourLInstant:
        case C::langueEnTelechargement:
        case C::echoInseparable:
        case C::reprise:
        case C::aucuneApplication:
        case C::parolesCoupees:
            // Rank 0 does not mean that nothing can be done: microRendu, attenteMicroBluetooth and
            // parolesCoupees offer a remedy too.
            return 0;
    }
    return 0;
}

}  // namespace Captation
