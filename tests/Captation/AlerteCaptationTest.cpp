/*
 * Pins down the wording of the alerts: a code, a French sentence and an optional remedy, derived
 * from a case and the values given to it. A reference table holds one example per alert, and
 * smaller tables vary the values to reach the branches of the wording: missing names, elision
 * before a vowel, clean-up of a failure reason. Strings are compared character by character,
 * spaces and guillemets included, so rewording a sentence means editing its row here.
 */
#include "Core/Captation/AlerteCaptation.h"
#include "Fabrique.h"

#include <gtest/gtest.h>

#include <set>

using namespace Captation;

namespace {

// Expected strings are narrow literals read back with QString::fromUtf8, which the accents and
// guillemets depend on. An empty action means that the alert offers no remedy, and that absence is
// checked too.
struct CasAlerte {
    AlerteCaptation alerte;
    const char* code;
    const char* texte;
    std::optional<ActionAlerte> action;
};

// Starts with a consonant and so reads « de Radio »; Atelier plays the opposite part in the
// tables.
const SonDe radio = SonDe::application(QStringLiteral("Radio"));

// Les 28 alertes, dans l'ordre de leur déclaration, avec leurs phrases.
const std::vector<CasAlerte> toutes = {
    {AlerteCaptation::autreClientDuMicro(SonDe::mac(), QStringLiteral("Visio")), "autreClientDuMicro",
     "Le son de l'ordinateur n'est pas capté pendant que Visio utilise le micro.", std::nullopt},
    {AlerteCaptation::silenceNumerique(QStringLiteral("USB")), "silenceNumerique",
     "Aucun son ne vient du micro « USB ». Il n'est pas coupé dans les réglages du son. Déconnectez-le puis "
     "reconnectez-le, ou choisissez un autre micro.",
     ActionAlerte::choisirMicro},
    {AlerteCaptation::microCoupeDansMacOS(), "microCoupeDansMacOS", "Votre micro est coupé dans les réglages du son.",
     ActionAlerte::ouvrirReglagesSon},
    {AlerteCaptation::microPlusBas(QStringLiteral("USB")), "microPlusBas",
     "Le micro « USB » capte beaucoup plus bas que d'habitude.", ActionAlerte::choisirMicro},
    {AlerteCaptation::voixAttenuee(), "voixAttenuee",
     "Votre voix arrive très bas : une autre application traite votre micro.", std::nullopt},
    {AlerteCaptation::parolesNonTranscrites(), "parolesNonTranscrites",
     "Vos paroles ne sont plus transcrites depuis 5 minutes. Vérifiez votre micro.", ActionAlerte::choisirMicro},
    {AlerteCaptation::microDeconnecte(QStringLiteral("USB"), SonDe::mac()), "microDeconnecte",
     "Le micro « USB » s'est déconnecté. Le son de l'ordinateur reste enregistré.", ActionAlerte::choisirMicro},
    {AlerteCaptation::microChange(QStringLiteral("USB")), "microChange", "Micro : USB", std::nullopt},
    {AlerteCaptation::accesMicroRefuse(), "accesMicroRefuse", "Quorel n'a pas accès au micro.",
     ActionAlerte::ouvrirReglagesMicro},
    {AlerteCaptation::autorisationEnAttente(), "autorisationEnAttente", "Autorisez Quorel dans la fenêtre du système.",
     std::nullopt},
    {AlerteCaptation::microEnExclusivite(QStringLiteral("Studio")), "microEnExclusivite",
     "Studio utilise ce micro en exclusivité.", ActionAlerte::choisirMicro},
    {AlerteCaptation::sonNonCouvert(QStringLiteral("Atelier")), "sonNonCouvert", "Aucun son d'Atelier n'est capté.",
     ActionAlerte::capterToutLeSonDuMac},
    {AlerteCaptation::echoInseparable(), "echoInseparable",
     "Sur cette sortie, vos paroles et celles des autres ne peuvent pas être séparées.", std::nullopt},
    {AlerteCaptation::attenteMicroBluetooth(QStringLiteral("Casque")), "attenteMicroBluetooth",
     "Vos paroles seront transcrites dès qu'une application ouvrira le micro « Casque ».",
     ActionAlerte::ouvrirMaintenant},
    {AlerteCaptation::aucunMicro(), "aucunMicro", "Aucun micro : seul le son des applications sera transcrit.",
     std::nullopt},
    {AlerteCaptation::microRendu(QStringLiteral("Visio")), "microRendu",
     "Visio a rendu le micro : vos paroles ne sont pas transcrites.", ActionAlerte::transcrireQuandMeme},
    {AlerteCaptation::transcriptionArretee(), "transcriptionArretee", "La transcription s'est arrêtée.",
     ActionAlerte::redemarrerTranscription},
    {AlerteCaptation::reprise(), "reprise", "Reprise de la captation\u2026", std::nullopt},
    {AlerteCaptation::sonIndisponible(), "sonIndisponible",
     "Le son des applications n'a pas pu être capté : seules vos paroles seront transcrites.", std::nullopt},
    {AlerteCaptation::aucunSonRecu(SonDe::mac()), "aucunSonRecu",
     "Aucun son reçu de l'ordinateur. Si cela dure, vérifiez les réglages du son.", std::nullopt},
    {AlerteCaptation::qualiteAppel(QStringLiteral("Casque")), "qualiteAppel",
     "Le micro « Casque » passe en qualité appel pendant l'enregistrement.", std::nullopt},
    {AlerteCaptation::sansSonPourLInstant(QStringLiteral("Écran")), "sansSonPourLInstant",
     "Aucun son d'Écran pour l'instant : seul le micro est enregistré.", std::nullopt},
    {AlerteCaptation::aucuneApplication(), "aucuneApplication",
     "Aucune application de cet ordinateur n'utilise le micro : tout ce qu'entend le micro est noté ensemble.",
     std::nullopt},
    {AlerteCaptation::sonDuMacCoupe(), "sonDuMacCoupe",
     "Le son de votre ordinateur est coupé : le son des applications n'est pas enregistré.", std::nullopt},
    {AlerteCaptation::parolesCoupees(), "parolesCoupees", "Vos paroles ne sont pas transcrites.",
     ActionAlerte::retablirMesParoles},
    {AlerteCaptation::depotEnEchec(QStringLiteral(" Réseau indisponible. ")), "depotEnEchec",
     "Le dépôt a échoué : réseau indisponible. Rien n'est perdu, réessayez.", ActionAlerte::reessayerDepot},
    {AlerteCaptation::langueEnTelechargement(QStringLiteral("Allemand"), QStringLiteral("Français")),
     "langueEnTelechargement",
     "La langue « Allemand » se télécharge. En attendant, la transcription continue en « Français ».", std::nullopt},
    {AlerteCaptation::seuleVotreVoix(QStringLiteral("Radio")), "seuleVotreVoix",
     "Seule votre voix est enregistrée : le son de Radio n'est pas capté.", ActionAlerte::capterSonSon},
};

}  // namespace

TEST(AlerteCaptation, chaqueCasASonCodeSaPhraseEtSonRemede) {
    // A fatal check, so a table of the wrong size stops the test before the loop. Adding an alert
    // means adding its row and raising the number here and at the end of the test.
    ASSERT_EQ(toutes.size(), 28u);
    std::set<QString> codes;
    for (const auto& c : toutes) {
        // Adds the row's code to any failure message, since all rows go through the same three
        // comparisons.
        SCOPED_TRACE(c.code);
        EXPECT_EQ(c.alerte.code(), QString::fromUtf8(c.code));
        EXPECT_EQ(c.alerte.texte(), QString::fromUtf8(c.texte));
        EXPECT_EQ(c.alerte.action(), c.action);
        codes.insert(c.alerte.code());
    }
    // The set drops duplicates: two alerts sharing a code would leave 27 entries and fail here,
    // even if each matched its own row.
    EXPECT_EQ(codes.size(), 28u);
}

TEST(AlerteCaptation, libellesDesRemedes) {
    const std::pair<ActionAlerte, const char*> cas[] = {
        {ActionAlerte::choisirMicro, "Choisir un micro"},
        {ActionAlerte::ouvrirReglagesMicro, "Ouvrir les Réglages"},
        {ActionAlerte::ouvrirReglagesSon, "Ouvrir les réglages Son"},
        {ActionAlerte::ouvrirMaintenant, "Ouvrir maintenant"},
        {ActionAlerte::transcrireQuandMeme, "Transcrire quand même"},
        {ActionAlerte::retablirMesParoles, "Rétablir mes paroles"},
        {ActionAlerte::capterToutLeSonDuMac, "Capter tout le son de l'ordinateur"},
        {ActionAlerte::redemarrerTranscription, "Redémarrer la transcription"},
        {ActionAlerte::reessayerDepot, "Réessayer le dépôt"},
        {ActionAlerte::capterSonSon, "Capter son son"},
    };
    for (const auto& [action, texte] : cas)
        EXPECT_EQ(libelle(action), QString::fromUtf8(texte)) << texte;
    // brut gives the enumerator's own name, not the label « Capter son son » that libelle gives
    // for the same value.
    EXPECT_EQ(brut(ActionAlerte::capterSonSon), QStringLiteral("capterSonSon"));
}

TEST(AlerteCaptation, phrasesSelonLesValeurs) {
    // A missing name switches the wording: nullopt gives « pendant qu'une autre application »,
    // elided, where a name gives « pendant que Visio ». For microDeconnecte, a missing SonDe drops
    // the whole second sentence. An empty QString does not count as missing: it is inserted as it
    // is, which leaves two spaces after « Aucun son de ».
    const std::pair<AlerteCaptation, const char*> cas[] = {
        {AlerteCaptation::autreClientDuMicro(SonDe::applications(), std::nullopt),
         "Le son des applications n'est pas capté pendant qu'une autre application utilise le micro."},
        {AlerteCaptation::autreClientDuMicro(radio, QStringLiteral("Visio")),
         "Le son de Radio n'est pas capté pendant que Visio utilise le micro."},
        {AlerteCaptation::microDeconnecte(QStringLiteral("USB"), std::nullopt), "Le micro « USB » s'est déconnecté."},
        {AlerteCaptation::microDeconnecte(QStringLiteral("USB"), SonDe::application(QStringLiteral("Atelier"))),
         "Le micro « USB » s'est déconnecté. Le son d'Atelier reste enregistré."},
        {AlerteCaptation::microEnExclusivite(std::nullopt), "Une autre application utilise ce micro en exclusivité."},
        {AlerteCaptation::aucunSonRecu(SonDe::applications()),
         "Aucun son reçu des applications. Si cela dure, vérifiez les réglages du son."},
        {AlerteCaptation::sonNonCouvert(QString()), "Aucun son de  n'est capté."},
    };
    for (const auto& [alerte, texte] : cas)
        EXPECT_EQ(alerte.texte(), QString::fromUtf8(texte));
}

TEST(AlerteCaptation, deElideDevantUneVoyelle) {
    // Elision looks at the first letter whatever its case or accent: « île » and « Écran » both
    // take d'. Y counts as a vowel, H does not, and a digit takes « de ». The last row writes É as
    // E followed by the combining accent U+0301; it elides like the single character and comes out
    // still decomposed.
    const std::pair<const char*, const char*> cas[] = {
        {"Atelier", "d'Atelier"},
        {"Écran", "d'Écran"},
        {"île", "d'île"},
        {"Yole", "d'Yole"},
        {"Huit", "de Huit"},
        {"Radio", "de Radio"},
        {"3D Studio", "de 3D Studio"},
        {"", "de "},
        {"E\u0301cho", "d'E\u0301cho"},
    };
    for (const auto& [nom, attendu] : cas)
        EXPECT_EQ(phraseDe(QString::fromUtf8(nom)), QString::fromUtf8(attendu)) << nom;
}

TEST(AlerteCaptation, motifDuDepotRecrit) {
    // The reason is trimmed, loses its closing punctuation and gets a lower-case first letter, so
    // that it fits inside a sentence. « API indisponible » keeps its capitals, though a lone « A »
    // becomes « a ». In the row with U+00A0 and U+202F, these no-break spaces go along with the
    // signs around them, leaving « fin »; a reason made of dots alone leaves nothing.
    const std::pair<const char*, const char*> cas[] = {
        {"  Réseau indisponible.  ", "réseau indisponible"},
        {"Échec !", "échec"},
        {"Délai dépassé\u2026", "délai dépassé"},
        {"API indisponible", "API indisponible"},
        {"3 fichiers perdus", "3 fichiers perdus"},
        {"A", "a"},
        {"Fin ;\u00A0:\u202F?", "fin"},
        {". . .", ""},
    };
    // The sentence puts its own full stop after the clause; if the one in « Réseau indisponible. »
    // were kept, it would be doubled.
    for (const auto& [motif, clause] : cas)
        EXPECT_EQ(AlerteCaptation::depotEnEchec(QString::fromUtf8(motif)).texte(),
                  QStringLiteral("Le dépôt a échoué : ") + QString::fromUtf8(clause) +
                      QStringLiteral(". Rien n'est perdu, réessayez."))
            << motif;
}

TEST(AlerteCaptation, egaliteParCasEtValeurs) {
    // code() identifies the case alone, while equality also takes in the values: A and B share a
    // code and still differ.
    const auto a = AlerteCaptation::microPlusBas(QStringLiteral("A"));
    const auto b = AlerteCaptation::microPlusBas(QStringLiteral("B"));
    EXPECT_NE(a, b);
    EXPECT_EQ(a.code(), b.code());
    EXPECT_EQ(a, AlerteCaptation::microPlusBas(QStringLiteral("A")));
    // Equality is not judged on the sentence: following the wording checked above, both of these
    // would read « Une autre application utilise ce micro en exclusivité. », yet they differ.
    EXPECT_NE(AlerteCaptation::microEnExclusivite(std::nullopt),
              AlerteCaptation::microEnExclusivite(QStringLiteral("Une autre application")));
    EXPECT_NE(AlerteCaptation::microRendu(QStringLiteral("A")), AlerteCaptation::sonNonCouvert(QStringLiteral("A")));
    // Both alerts hold the same two names, so their order alone tells them apart.
    EXPECT_NE(AlerteCaptation::langueEnTelechargement(QStringLiteral("a"), QStringLiteral("b")),
              AlerteCaptation::langueEnTelechargement(QStringLiteral("b"), QStringLiteral("a")));
}
