// Le rapport d'erreur d'un plantage : mémoire du dernier écran (copiée au
// lancement), adresse du formulaire, formulaire servi lu sans échouer, règles
// de la description et de l'envoi, corps écrit, phrase rendue.

#include "Core/Diagnostics/RapportDErreur.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimeZone>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

const QString uuidMajuscules = u"3F2504E0-4F89-11D3-9A0C-0305E82C3301"_qs;

// Builds the view through the real decoder, so the cleaning rules and default values apply to each
// form used in these tests.
VueRapportDErreur formulaire(const char* json) {
    return Json::decoder<VueRapportDErreur>(QByteArray(json));
}

}  // namespace

// The stored memory has the form "kind|identifier". The kind decides whether there is a screen at
// all, while a bad identifier is merely dropped.
TEST(MemoireDEcran, lectureDUneMemoire) {
    struct Cas {
        std::optional<QString> texte;
        std::optional<DernierEcran> ecran;
    };
    const QString quarante(40, u'a');
    // A kind has 1 to 40 characters, lower-case ASCII letters or hyphens: forty "a" pass,
    // forty-one fail, and a digit, an accent, a space or a capital rejects the whole memory. The
    // bar is required even without an identifier. In the row ending in "|x", what follows the
    // first bar is no longer a UUID, so the screen is kept without it.
    const Cas cas[] = {
        {u"accueil|"_qs, DernierEcran{u"accueil"_qs, std::nullopt}},
        {u"note|"_qs + uuidMajuscules, DernierEcran{u"note"_qs, uuidMajuscules}},
        {u"note|"_qs + uuidMajuscules.toLower(), DernierEcran{u"note"_qs, uuidMajuscules.toLower()}},
        {u"note|pas-un-uuid"_qs, DernierEcran{u"note"_qs, std::nullopt}},
        {u"fenetre-de-note|"_qs + uuidMajuscules + u"|x"_qs, DernierEcran{u"fenetre-de-note"_qs, std::nullopt}},
        {quarante + u'|', DernierEcran{quarante, std::nullopt}},
        {quarante + u"a|"_qs, std::nullopt},
        {u"Accueil|"_qs, std::nullopt},
        {u"écran|"_qs, std::nullopt},
        {u"note2|"_qs, std::nullopt},
        {u"une note|"_qs, std::nullopt},
        {u"|"_qs + uuidMajuscules, std::nullopt},
        {u"accueil"_qs, std::nullopt},
        {u""_qs, std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto& c : cas)
        EXPECT_EQ(MemoireDEcran::lu(c.texte), c.ecran) << c.texte.value_or(u"(absent)"_qs).toStdString();
}

// Two states are followed here: the stored key, which changes with each write, and the launch
// copy, which changes only through preparer and oublier.
TEST(MemoireDEcran, laCopieDuLancementNeSuitPasLesEcrituresSuivantes) {
    QTemporaryDir dossier;
    auto& defauts = Defauts::standard();
    // The settings object is shared by the whole process, so it is pointed at a temporary file
    // before anything is written.
    defauts.utiliserFichier(dossier.filePath(u"reglages.ini"_qs));

    MemoireDEcran::ecrire(defauts, u"conversation"_qs, uuidMajuscules);
    EXPECT_EQ(defauts.texte(MemoireDEcran::cle), u"conversation|"_qs + uuidMajuscules);
    // From here on the copy holds "conversation", whatever is stored afterwards.
    MemoireDEcran::preparer(defauts);
    EXPECT_EQ(MemoireDEcran::auLancement(), (DernierEcran{u"conversation"_qs, uuidMajuscules}));

    // Un identifiant qui n'est pas un UUID n'est pas écrit ; la barre l'est toujours.
    MemoireDEcran::ecrire(defauts, u"projet"_qs, u"p-12"_qs);
    EXPECT_EQ(defauts.texte(MemoireDEcran::cle), u"projet|"_qs);
    MemoireDEcran::ecrire(defauts, u"accueil"_qs, std::nullopt);
    EXPECT_EQ(defauts.texte(MemoireDEcran::cle), u"accueil|"_qs);
    // Two other screens have been written since, yet the copy still gives the first. A crash
    // report needs this, as the new session overwrites the stored screen as soon as it shows one.
    EXPECT_EQ(MemoireDEcran::auLancement(), (DernierEcran{u"conversation"_qs, uuidMajuscules}));

    // Forgetting clears both the stored key and the copy. Running preparer again then finds
    // nothing stored and must leave the copy empty, not bring back an earlier screen.
    MemoireDEcran::oublier(defauts);
    EXPECT_FALSE(defauts.texte(MemoireDEcran::cle));
    EXPECT_FALSE(MemoireDEcran::auLancement());
    MemoireDEcran::preparer(defauts);
    EXPECT_FALSE(MemoireDEcran::auLancement());
}

// Chaque lancement remontre l'écran quitté : le même écran ne récrit pas le
// fichier des réglages (un renommage et deux attentes du disque avant la
// première image) ; un autre écran, si.
TEST(MemoireDEcran, leMemeEcranNeRecritPasLesReglages) {
    // The rewrite is detected through the inode: the settings file is replaced by renaming a new
    // one over it, so its inode changes when it is written and stays the same when it is not.
    QTemporaryDir dossier;
    auto& defauts = Defauts::standard();
    const QString chemin = dossier.filePath(u"reglages.ini"_qs);
    defauts.utiliserFichier(chemin);
    // Rouvrir le fichier écrit ce que les réglages ont de neuf.
    const auto inode = [&] {
        defauts.utiliserFichier(chemin);
        struct stat s {};
        // Zero stands for a file that cannot be read. The assertion on the first value rules it
        // out, otherwise two failures would compare equal and the test would pass without proving
        // anything.
        return ::stat(QFile::encodeName(chemin).constData(), &s) == 0 ? s.st_ino : ino_t{0};
    };
    MemoireDEcran::ecrire(defauts, u"accueil"_qs, std::nullopt);
    const ino_t premier = inode();
    ASSERT_NE(premier, ino_t{0});
    MemoireDEcran::ecrire(defauts, u"accueil"_qs, std::nullopt);
    // The same screen was written a second time and the file reopened, yet the inode has not
    // moved: nothing was written to disk.
    EXPECT_EQ(inode(), premier);
    EXPECT_EQ(defauts.texte(MemoireDEcran::cle), u"accueil|"_qs);
    MemoireDEcran::ecrire(defauts, u"conversation"_qs, uuidMajuscules);
    // Control case: a different screen does replace the file, which shows that the inode check can
    // see a write.
    EXPECT_NE(inode(), premier);
    EXPECT_EQ(defauts.texte(MemoireDEcran::cle), u"conversation|"_qs + uuidMajuscules);
}

TEST(RapportDErreur, adresseDuFormulaire) {
    struct Cas {
        std::optional<DernierEcran> ecran;
        QString chemin;
    };
    const QString sans = u"/api/assistant/rapports-erreur?origine=plantage"_qs;
    // The kind is checked again before it enters the address, with the same rule as for the stored
    // memory. "note&x=1" would otherwise add a parameter of its own, and 41 letters exceed the
    // limit of 40. A refused kind drops the parameter but the form is still requested. The UUID
    // never appears, even when the screen has one.
    const Cas cas[] = {
        {std::nullopt, sans},
        {DernierEcran{u"fenetre-de-note"_qs, uuidMajuscules}, sans + u"&ecran=fenetre-de-note"_qs},
        {DernierEcran{u"accueil"_qs, std::nullopt}, sans + u"&ecran=accueil"_qs},
        {DernierEcran{u"réglages"_qs, std::nullopt}, sans},
        {DernierEcran{u"Note"_qs, std::nullopt}, sans},
        {DernierEcran{u"note&x=1"_qs, std::nullopt}, sans},
        {DernierEcran{QString(41, u'a'), std::nullopt}, sans},
        {DernierEcran{QString(), std::nullopt}, sans},
    };
    for (const auto& c : cas)
        EXPECT_EQ(RapportDErreur::cheminDeVue(c.ecran), c.chemin)
            << (c.ecran ? c.ecran->genre.toStdString() : std::string("(aucun)"));
}

TEST(RapportDErreur, identifiants) {
    EXPECT_TRUE(RapportDErreur::estUnIdentifiant(uuidMajuscules));
    EXPECT_TRUE(RapportDErreur::estUnIdentifiant(uuidMajuscules.toLower()));
    // Only the bare form with hyphens is accepted, in either case: an added space, braces, missing
    // hyphens or a "G" are refused. remove and replace modify the string in place, hence the
    // copies of the constant.
    for (const QString& faux :
         {uuidMajuscules + u' ', u' ' + uuidMajuscules, QString(uuidMajuscules).remove(u'-'),
          QString(uuidMajuscules).replace(0, 1, u"G"_qs), u"{"_qs + uuidMajuscules + u'}', QString()})
        EXPECT_FALSE(RapportDErreur::estUnIdentifiant(faux)) << faux.toStdString();
}

TEST(VueRapportDErreur, unFormulaireComplet) {
    const auto v = formulaire(R"({"titre": "T", "introduction": "I",
        "ressources": {"question": "Quoi ?", "choix": [{"id": "note", "libelle": "Une note", "jointe": true},
                                                       {"id": "autre", "libelle": "Autre"}], "choisie": "note"},
        "frequences": {"question": "Souvent ?", "choix": [{"id": "parfois", "libelle": "Parfois"}], "choisie": "parfois"},
        "description": {"libelle": "L", "indication": "Ind", "max": 300},
        "avertissement": "A", "envoyer": "Envoyer", "ignorer": "Ignorer"})");
    EXPECT_EQ(v.questionDesRessources, u"Quoi ?"_qs);
    // "jointe" is absent from the second choice and is then read as false, so an identifier is
    // attached only when the form asks for it.
    EXPECT_EQ(v.ressources,
              (QList<ChoixDeRapport>{{u"note"_qs, u"Une note"_qs, true}, {u"autre"_qs, u"Autre"_qs, false}}));
    EXPECT_EQ(v.ressourceChoisie, u"note"_qs);
    EXPECT_EQ(v.questionDesFrequences, u"Souvent ?"_qs);
    EXPECT_EQ(v.frequences.size(), 1);
    EXPECT_EQ(v.libelleDeDescription, u"L"_qs);
    EXPECT_EQ(v.indicationDeDescription, u"Ind"_qs);
    EXPECT_EQ(v.descriptionMax, 300);
    EXPECT_EQ(v.ignorer, u"Ignorer"_qs);
}

TEST(VueRapportDErreur, choixNettoyes) {
    // Each bad entry is dropped on its own without losing the others. For a repeated id the first
    // label wins; an empty label, an empty id or an entry that is not an object removes the
    // choice. "jointe" set to the text "oui" is not a boolean and counts as false.
    const auto v = formulaire(R"({"ressources": {"choix": [
        {"id": "a", "libelle": "Premier"}, {"id": "a", "libelle": "Second"}, {"id": "b", "libelle": ""},
        "c", {"id": "", "libelle": "Sans id"}, {"id": "d", "libelle": "D", "jointe": "oui"}], "choisie": "b"}})");
    EXPECT_EQ(v.ressources, (QList<ChoixDeRapport>{{u"a"_qs, u"Premier"_qs, false}, {u"d"_qs, u"D"_qs, false}}));
    // "b" was dropped for its empty label, so the preselection points to nothing and is cleared.
    // Keeping it would select a choice that the user cannot see.
    EXPECT_FALSE(v.ressourceChoisie);
}

// A value of the wrong type is read as if it were absent, at the root as well as inside the form.
// Comparing with a default view covers all its compared fields at once, including the default
// limit.
TEST(VueRapportDErreur, rienNeFaitEchouerLaLecture) {
    for (const char* json : {"{}", "[]", "\"x\"", "12",
                             R"({"ressources": "pas un groupe", "frequences": [1], "description": 3, "titre": 4})"}) {
        const auto v = formulaire(json);
        EXPECT_EQ(v, VueRapportDErreur{}) << json;
    }
}

TEST(VueRapportDErreur, borneDeLaDescription) {
    struct Cas {
        const char* description;
        qint64 max;
    };
    // The limit is taken only from a positive JSON number. Zero, a negative value, the text "300",
    // null or a missing key all give 2000.
    const Cas cas[] = {
        {R"({"max": 300})", 300},    {R"({"max": 0})", 2000}, {R"({"max": -5})", 2000},
        {R"({"max": "300"})", 2000}, {R"({})", 2000},         {R"({"max": null})", 2000},
    };
    // The assembled string is a temporary that lives until the end of the full expression, so the
    // pointer from c_str() is still valid while formulaire reads it.
    for (const auto& c : cas)
        EXPECT_EQ(formulaire((std::string(R"({"description": )") + c.description + "}").c_str()).descriptionMax, c.max)
            << c.description;
}

// The limit is counted in code points, but the cut falls only between whole visible characters.
TEST(RapportDErreur, borner) {
    struct Cas {
        QString texte;
        qint64 max;
        QString attendu;
    };
    const QString eAccent = u"e\u0301"_qs;  // un caractère, deux points de code
    // In "a", "e" plus its accent, "b", a limit of 2 would fall between the letter and its accent,
    // so only "a" remains; a limit of 3 keeps both. With a limit of 1, the accented letter alone
    // does not fit and the result is empty. "ab" followed by an emoji fits in 3 although it takes
    // four UTF-16 units.
    const Cas cas[] = {
        {u"abcd"_qs, 3, u"abc"_qs},
        {u"abc"_qs, 3, u"abc"_qs},
        {eAccent, 1, QString()},
        {u"a"_qs + eAccent + u"b"_qs, 2, u"a"_qs},
        {u"a"_qs + eAccent + u"b"_qs, 3, u"a"_qs + eAccent},
        // Un emoji hors du plan de base : un point de code, deux unités UTF-16.
        {u"ab\U0001F600"_qs, 3, u"ab\U0001F600"_qs},
        {u"ab\U0001F600c"_qs, 3, u"ab\U0001F600"_qs},
        {QString(), 0, QString()},
    };
    for (const auto& c : cas)
        EXPECT_EQ(RapportDErreur::borner(c.texte, c.max), c.attendu) << c.texte.toStdString() << " / " << c.max;
}

TEST(RapportDErreur, descriptionNettoyee) {
    // Blank text gives nullopt rather than an empty string, which lets the body leave the key out.
    EXPECT_FALSE(RapportDErreur::description(u" \n\t \r\n"_qs));
    EXPECT_FALSE(RapportDErreur::description(QString()));
    EXPECT_EQ(RapportDErreur::description(u"  planté \n"_qs), u"planté"_qs);
}

TEST(RapportDErreur, peutEnvoyer) {
    const auto v = formulaire(R"({"ressources": {"choix": [{"id": "note", "libelle": "Une note"}]}})");
    struct Cas {
        std::optional<QString> ressource;
        std::optional<VueRapportDErreur> vue;
        bool enCours;
        bool attendu;
    };
    // Sending needs a loaded form, a chosen resource that this form offers, and no sending already
    // under way. The id is compared exactly, so "Note" does not match "note", and an empty view
    // offers nothing to choose.
    const Cas cas[] = {
        {u"note"_qs, v, false, true},
        {u"note"_qs, v, true, false},
        {u"autre"_qs, v, false, false},
        {u"Note"_qs, v, false, false},
        {std::nullopt, v, false, false},
        {u"note"_qs, std::nullopt, false, false},
        {u"note"_qs, VueRapportDErreur{}, false, false},
    };
    for (const auto& c : cas)
        EXPECT_EQ(RapportDErreur::peutEnvoyer(c.ressource, c.vue, c.enCours), c.attendu)
            << c.ressource.value_or(u"(aucune)"_qs).toStdString() << " " << c.enCours;
}

// The body is filled only with what the served form allows: the same crash gives different bodies
// depending on the resource and frequency chosen.
TEST(RapportDErreur, corpsRempliParLeFormulaire) {
    const auto v = formulaire(R"({"ressources": {"choix": [{"id": "note", "libelle": "Une note", "jointe": true},
                                                            {"id": "autre", "libelle": "Autre"}]},
                                  "frequences": {"choix": [{"id": "parfois", "libelle": "Parfois"}]},
                                  "description": {"max": 5}})");
    const PlantageRapportable plantage{u"evt-1"_qs,
                                       QDateTime(QDate(2026, 3, 5), QTime(15, 7, 9, 125), QTimeZone("Europe/Paris")),
                                       DernierEcran{u"note"_qs, uuidMajuscules}};

    const auto joint = RapportDErreur::corps(plantage, v, u"note"_qs, u"parfois"_qs, u"  abc  défg"_qs);
    EXPECT_EQ(joint.genre, u"note"_qs);
    // "note" is marked "jointe" and the launch screen carries a UUID; both conditions are needed
    // for the identifier to be set.
    EXPECT_EQ(joint.id, uuidMajuscules);
    EXPECT_EQ(joint.frequence, u"parfois"_qs);
    EXPECT_EQ(joint.description, u"abc"_qs);  // borné à 5, puis rogné
    EXPECT_EQ(joint.ecran, u"note"_qs);
    EXPECT_EQ(joint.reference, u"evt-1"_qs);
    // None of the arguments carries the system, so corps finds it itself; the value depends on the
    // machine and only its presence is checked.
    EXPECT_TRUE(joint.systeme);

    // "autre" is not marked "jointe", so the identifier stays out even though the screen has one.
    // "toujours" is not among the served frequencies and is dropped, and the blank description
    // disappears.
    const auto autre = RapportDErreur::corps(plantage, v, u"autre"_qs, u"toujours"_qs, u"   "_qs);
    EXPECT_FALSE(autre.id);
    EXPECT_FALSE(autre.frequence);
    EXPECT_FALSE(autre.description);

    // The resource is "jointe" here, but a crash with no known screen has no identifier to give.
    // The other details of the crash stay absent too.
    const auto sansEcran = RapportDErreur::corps(PlantageRapportable{}, v, u"note"_qs, std::nullopt, QString());
    EXPECT_FALSE(sansEcran.id || sansEcran.ecran || sansEcran.reference || sansEcran.survenu);
}

TEST(CorpsDeRapportDErreur, ecriture) {
    CorpsDeRapportDErreur plein;
    plein.genre = u"note"_qs;
    plein.id = uuidMajuscules;
    plein.frequence = u"parfois"_qs;
    plein.description = u"d"_qs;
    plein.ecran = u"note"_qs;
    plein.systeme = u"Linux 6.1"_qs;
    plein.appareil = u"X1"_qs;
    plein.reference = u"evt"_qs;
    // Early March is winter time in Paris, one hour ahead of UTC: 15:07:09.125 must be written as
    // 14:07:09.125Z, with its milliseconds.
    plein.survenu = QDateTime(QDate(2026, 3, 5), QTime(15, 7, 9, 125), QTimeZone("Europe/Paris"));
    // The comparison is made on bytes, so the order of the keys is fixed as well as their values.
    EXPECT_EQ(Json::encoder(plein),
              QByteArray(R"({"ressource":{"genre":"note","id":")") + uuidMajuscules.toUtf8() +
                  R"("},"frequence":"parfois","description":"d","ecran":"note","systeme":"Linux 6.1","appareil":"X1",)"
                  R"("reference":"evt","survenu":"2026-03-05T14:07:09.125Z"})");

    CorpsDeRapportDErreur seul;
    seul.genre = u"autre"_qs;
    // Optional fields that are not set are left out entirely, not written as null; only the kind
    // of resource remains.
    EXPECT_EQ(Json::encoder(seul), QByteArray(R"({"ressource":{"genre":"autre"}})"));
}

TEST(RapportDErreur, phraseRendue) {
    struct Cas {
        QByteArray corps;
        QString phrase;
    };
    const QString repli = u"Votre rapport a été transmis."_qs;
    // A usable sentence is returned exactly as served, blanks included; trimming serves only to
    // decide whether it is empty. A wrong type, a root that is not an object, an empty body or
    // bytes that are not JSON all lead to the fallback sentence, so reading the answer cannot
    // fail.
    const Cas cas[] = {
        {R"({"phrase": "  Merci !  "})", u"  Merci !  "_qs},
        {R"({"phrase": " \n "})", repli},
        {R"({"phrase": 3})", repli},
        {R"({"message": "ok"})", repli},
        {"", repli},
        {R"(["phrase"])", repli},
        {"<html>", repli},
        {"\xff\xfe", repli},
    };
    for (const auto& c : cas)
        EXPECT_EQ(RapportDErreur::phrase(c.corps), c.phrase) << c.corps.toStdString();
}

TEST(RapportDErreur, systemeEtAppareil) {
    struct Cas {
        QString noyau;
        QString systeme;
    };
    // What follows the hyphen is dropped, and a final ".0" goes too: "6.1.0-13-amd64" becomes 6.1,
    // while 6.8.12 keeps its third number. Without a readable version only "Linux" remains.
    const Cas cas[] = {
        {u"6.1.0-13-amd64"_qs, u"Linux 6.1"_qs},
        {u"6.8.12-arch1-1"_qs, u"Linux 6.8.12"_qs},
        {u"5.15"_qs, u"Linux 5.15"_qs},
        {u"inconnu"_qs, u"Linux"_qs},
    };
    for (const auto& c : cas)
        EXPECT_EQ(RapportDErreur::systemePour(c.noyau), c.systeme) << c.noyau.toStdString();
    // The running kernel varies from one machine to another, so only the start of the text can be
    // checked.
    EXPECT_TRUE(RapportDErreur::systeme().startsWith(u"Linux"_qs));

    EXPECT_EQ(RapportDErreur::appareilDepuis(QByteArray("ThinkPad X1\n")), u"ThinkPad X1"_qs);
    // The explicit length is needed to pass the bytes after the zero; without it QByteArray would
    // stop there and the cut would not be tested.
    EXPECT_EQ(RapportDErreur::appareilDepuis(QByteArray("Mac14,2\0reste", 12)), u"Mac14,2"_qs);
    EXPECT_FALSE(RapportDErreur::appareilDepuis(QByteArray("\n")));
    EXPECT_FALSE(RapportDErreur::appareilDepuis(QByteArray()));
}

TEST(PlantageRapportable, identite) {
    EXPECT_EQ((PlantageRapportable{u"evt-9"_qs, std::nullopt, std::nullopt}).identite(), u"evt-9"_qs);
    // A crash without a reference still gets a fixed, non-empty identity.
    EXPECT_EQ(PlantageRapportable{}.identite(), u"sans-reference"_qs);
}
