// Les éléments des menus du dock : la source (ses six groupes), la langue et le micro.
#include "Core/Captation/Textes.h"
#include "UI/BarreBasseNote/MenusDuDock.h"

#include <gtest/gtest.h>

using namespace BarreBasseNote;
using Captation::IdentiteApplication;
using Captation::SourceCaptation;
using Genre = ElementMenu::Genre;

namespace {

// The key and the name are separate values: the gestures below log the key ("zoom"), while the
// menu rows show the name ("Zoom").
IdentiteApplication appli(const char* cle, const char* nom) {
    return {Captation::CleApplication(QString::fromUtf8(cle)), QString::fromUtf8(nom)};
}

// Le menu en lignes lisibles : genre, titre, coche.
QStringList lignes(const ElementsMenu& e) {
    QStringList r;
    for (const auto& x : e) {
        // Three genres get their own mark; whatever else comes falls to the default case and is
        // written as a checkable row. An unchecked row with a subtitle reads "[ ] Anglais / À
        // télécharger".
        switch (x.genre) {
            case Genre::separateur:
                r << u"---"_qs;
                break;
            case Genre::groupe:
                r << u"# "_qs + x.titre;
                break;
            case Genre::aide:
                r << u"? "_qs + x.titre;
                break;
            default:
                r << (x.coche ? u"[x] "_qs : u"[ ] "_qs) + x.titre +
                         (x.sousTitre ? u" / "_qs + *x.sousTitre : QString());
        }
    }
    return r;
}

// A log of the gestures a menu triggered, in call order. A test compares the whole list, so an
// extra, missing or swapped call shows up.
struct Gestes {
    QStringList faits;
};

// The lambdas hold g by reference: the log must outlive any gesture called on the model, which is
// why the tests declare both in the same scope.
void brancherGestes(ModeleEnregistreur& m, Gestes& g) {
    m.gestes.choisirSource = [&g](SourceCaptation s) { g.faits << u"source "_qs + QString::number(int(s)); };
    m.gestes.retirer = [&g](const Captation::CleApplication& c) { g.faits << u"retirer "_qs + c.rawValue; };
    m.gestes.accepter = [&g](const IdentiteApplication& a) { g.faits << u"accepter "_qs + a.cle.rawValue; };
    // One gesture serves both directions: true is logged as "couper", false as "retablir".
    m.gestes.couperMesParoles = [&g](bool c) { g.faits << (c ? u"couper"_qs : u"retablir"_qs); };
    // No value means the automatic choice, logged as "auto" so that it stands apart from a real
    // microphone id.
    m.gestes.choisirMicro = [&g](std::optional<QString> u) { g.faits << u"micro "_qs + u.value_or(u"auto"_qs); };
    m.gestes.choisirLaLangue = [&g](const QString& id) { g.faits << u"langue "_qs + id; };
}

// Runs the first row that has both this title and an action. Rows without an action are passed
// over, and of two rows with the same title the second is out of reach. An unknown title marks the
// test as failed without stopping it.
void choisir(const ElementsMenu& e, const QString& titre) {
    for (const auto& x : e)
        if (x.titre == titre && x.action) {
            x.action();
            return;
        }
    ADD_FAILURE() << "pas d'élément " << titre.toStdString();
}

}  // namespace

TEST(MenuSource, HorsEnregistrementLesTroisSourcesEtLesDetails) {
    ModeleEnregistreur m;
    // No noteId is set here, unlike in the recording test below, so the menu comes down to the
    // three sources and their details.
    m.modifier([](ValeursEnregistreur& v) {
        v.source = SourceCaptation::microSeul;
        v.alertes = {Captation::AlerteCaptation::aucuneApplication(), Captation::AlerteCaptation::aucunMicro()};
        v.applicationsSuivies = {appli("zoom", "Zoom")};
    });
    // A reading state and a proposal are passed in although nothing records: the count of five
    // rows (three sources, a separator, one help line) shows that neither of them adds a row.
    const auto e = elementsSource(m, {EtatQuiParle::lit(u"zoom"_qs), OptionQuiParle::Proposition::activer, {}});
    const QStringList l = lignes(e);
    ASSERT_EQ(l.size(), 5) << l.join(u'|').toStdString();
    EXPECT_EQ(l[0], u"[x] Micro seul"_qs);
    // Une seule application suivie : le titre de la source la nomme.
    EXPECT_EQ(l[1],
              u"[ ] "_qs + Captation::Textes::libelleSource(SourceCaptation::applications, {appli("zoom", "Zoom")}));
    // The row above is compared with what libelleSource returns, so a label without the name would
    // pass there. This line looks for the name itself.
    EXPECT_TRUE(l[1].contains(u"Zoom"));
    EXPECT_EQ(l[3], u"---"_qs);
    // Seul le détail « aucune application » paraît, pas l'alerte du micro.
    EXPECT_EQ(l[4], u"? "_qs + Captation::AlerteCaptation::aucuneApplication().texte());
}

TEST(MenuSource, PendantUnEnregistrementLesApplicationsLeMicroEtLaLecture) {
    ModeleEnregistreur m;
    Gestes g;
    brancherGestes(m, g);
    m.modifier([](ValeursEnregistreur& v) {
        // The noteId is what puts the model in the recording state for this test.
        v.noteId = u"n1"_qs;
        v.applicationsSuivies = {appli("zoom", "Zoom")};
        // Zoom is both followed and on the microphone: it must come out once, checked. Teams is on
        // the microphone without being followed, hence a second row, unchecked.
        v.applicationsAuMicro = {appli("zoom", "Zoom"), appli("teams", "Teams")};
        // Two microphones share the name "Casque". The check mark has to follow the id, so the
        // choice of "u2" ticks the second row and not the first.
        v.micros = {{u"u1"_qs, u"Casque"_qs}, {u"u2"_qs, u"Casque"_qs}};
        v.microChoisi = u"u2"_qs;
        v.parolesCoupees = true;
    });
    QList<OptionQuiParle::Proposition> proposees;
    const auto e = elementsSource(m, {EtatQuiParle::eteint(), OptionQuiParle::Proposition::autoriser,
                                      [&](OptionQuiParle::Proposition p) { proposees << p; }});
    // mid(3) skips the three source rows and leaves the groups that recording adds: applications,
    // microphone, own words and reading of names.
    EXPECT_EQ(lignes(e).mid(3),
              (QStringList{u"---"_qs, u"# Son des applications"_qs, u"[x] Zoom"_qs, u"[ ] Teams"_qs, u"---"_qs,
                           u"# Micro"_qs, u"[ ] Automatique"_qs, u"[ ] Micro : Casque"_qs, u"[x] Micro : Casque"_qs,
                           u"---"_qs, u"[ ] Rétablir mes paroles"_qs, u"[ ] Autoriser la lecture des noms…"_qs}));
    // The same kind of row has two effects: Zoom is checked, so choosing it removes the
    // application; Teams is not, so choosing it accepts it.
    choisir(e, u"Zoom"_qs);
    choisir(e, u"Teams"_qs);
    choisir(e, u"Rétablir mes paroles"_qs);
    choisir(e, u"Automatique"_qs);
    choisir(e, u"Autoriser la lecture des noms…"_qs);
    // Five rows were chosen but four gestures are logged: the reading proposal goes through the
    // callback given to elementsSource, and is checked on its own just below.
    EXPECT_EQ(g.faits, (QStringList{u"retirer zoom"_qs, u"accepter teams"_qs, u"retablir"_qs, u"micro auto"_qs}));
    EXPECT_EQ(proposees, (QList<OptionQuiParle::Proposition>{OptionQuiParle::Proposition::autoriser}));
}

TEST(MenuSource, SansApplicationNiPhraseLeGroupeMicroSeul) {
    ModeleEnregistreur m;
    m.modifier([](ValeursEnregistreur& v) { v.noteId = u"n1"_qs; });
    // With no followed application, none on the microphone, no state phrase and no proposal, the
    // microphone group stays and the applications group goes, heading included.
    auto l = lignes(elementsSource(m, {EtatQuiParle::eteint(), std::nullopt, {}}));
    EXPECT_FALSE(l.contains(u"# Son des applications"_qs));
    EXPECT_TRUE(l.contains(u"# Micro"_qs));
    // La lecture éteinte n'a pas de phrase : la proposition suivrait sans séparateur.
    EXPECT_EQ(l.last(), u"[ ] Couper mes paroles"_qs);
    // Avec une phrase d'état : un séparateur et sa ligne d'aide.
    l = lignes(elementsSource(m, {EtatQuiParle::lit(u"zoom"_qs), OptionQuiParle::Proposition::activer, {}}));
    EXPECT_EQ(l.mid(l.size() - 3),
              (QStringList{u"---"_qs, u"? "_qs + *TextesQuiParle::phraseDEtat(EtatQuiParle::lit(u"zoom"_qs)),
                           u"[ ] Nommer les personnes qui parlent…"_qs}));
}

TEST(MenuLangue, LesLanguesEtLeurTelechargement) {
    ModeleEnregistreur m;
    Gestes g;
    brancherGestes(m, g);
    m.modifier([](ValeursEnregistreur& v) {
        // Each language gives its id, its name and a flag. False yields "À télécharger" for
        // English. German has true but is also the one in preparation, and its row reads
        // "Téléchargement en cours": the preparation wins over the flag.
        v.langues = {
            {u"fr"_qs, u"Français"_qs, true}, {u"en"_qs, u"Anglais"_qs, false}, {u"de"_qs, u"Allemand"_qs, true}};
        v.langue = u"fr"_qs;
        v.nomDeLaLangue = u"Français"_qs;
        v.langueEnPreparation = u"de"_qs;
    });
    const auto e = elementsLangue(m);
    EXPECT_EQ(lignes(e), (QStringList{u"[x] Français"_qs, u"[ ] Anglais / À télécharger"_qs,
                                      u"[ ] Allemand / Téléchargement en cours"_qs}));
    EXPECT_EQ(texteDuMenuLangue(m.valeurs()), Captation::Textes::langueParlee(u"Français"_qs, u"Allemand"_qs));
    // A language that still has to be downloaded can be chosen like the others, and the gesture
    // receives its id, not its title.
    choisir(e, u"Anglais"_qs);
    EXPECT_EQ(g.faits, (QStringList{u"langue en"_qs}));
    // Une langue en préparation inconnue : ni rouet ni sous-titre.
    m.modifier([](ValeursEnregistreur& v) { v.langueEnPreparation = u"it"_qs; });
    // "it" is not among the three languages of the list, so the value set in the model does not
    // count as a preparation in progress.
    EXPECT_FALSE(langueEnPreparation(m.valeurs()));
    EXPECT_EQ(texteDuMenuLangue(m.valeurs()), Captation::Textes::langueParlee(u"Français"_qs, std::nullopt));
    m.modifier([](ValeursEnregistreur& v) { v.langues.clear(); });
    EXPECT_TRUE(elementsLangue(m).isEmpty());
}

// The chosen id "parti" matches no microphone in the list. "Automatique" stays unchecked too: a
// choice was made, even if its device is gone, and the menu does not pass it off as automatic.
TEST(MenuMicro, UnMicroAbsentNeCocheRien) {
    ModeleEnregistreur m;
    m.modifier([](ValeursEnregistreur& v) {
        v.micros = {{u"u1"_qs, u"Casque"_qs}};
        v.microChoisi = u"parti"_qs;
    });
    EXPECT_EQ(lignes(elementsMicro(m)), (QStringList{u"[ ] Automatique"_qs, u"[ ] Micro : Casque"_qs}));
}

TEST(MenuSource, LesDescriptionsSuiventLOrdreDesSources) {
    EXPECT_EQ(sources(), (QList<SourceCaptation>{SourceCaptation::microSeul, SourceCaptation::applications,
                                                 SourceCaptation::toutLeMac}));
    EXPECT_EQ(descriptionDe(SourceCaptation::microSeul), u"Autour d'une table : le micro seul."_qs);
    // The source is called toutLeMac in the code, but the text shown to the user must not mention
    // a Mac; the same goes for the confirmation text.
    EXPECT_FALSE(descriptionDe(SourceCaptation::toutLeMac).contains(u"Mac"));
    EXPECT_FALSE(descriptionConfirmationLecture().contains(u"Mac"));
}
