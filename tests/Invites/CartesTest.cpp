// Les cartes des encarts : la proposition (bouton, menu, échéance), les avis
// pendant et après un enregistrement (textes, boutons qui ferment d'abord,
// compte à rebours, fermetures d'elles-mêmes sur l'horloge virtuelle), le
// focus jamais pris, et la pile entière rendue en clair et en sombre.

#include "tests/Invites/Banc.h"

#include "Core/Captation/Textes.h"
#include "Core/Defauts.h"
#include "Core/Veille/VeilleReunions.h"
#include "Plateforme/Bureau/Compositeur.h"
#include "UI/Application/IntentionsMac.h"
#include "UI/Invites/Cartes.h"
#include "UI/Invites/EncartReunion.h"
#include "UI/Theme.h"

#include <QtCore/QDir>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtGui/QEnterEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace EncartReunion;

namespace {

// The key derives from the name alone: "Visio" gives "app:Visio", so two calls with one name
// describe the same application.
Captation::IdentiteApplication identite(const QString& nom) {
    return {Captation::CleApplication{QStringLiteral("app:") + nom}, nom};
}

// Builds a proposal backed by a half-hour meeting (1800 s) whose identifier is the proposal's own
// key. It carries no video link, which a test adds when it needs one, and the detail text stays
// the same whatever the start time.
PropositionDeVeille propositionAgenda(const QString& cle, const QDateTime& debut) {
    PropositionDeVeille p;
    p.cle = cle;
    p.titre = QStringLiteral("Point budget");
    p.detail = QStringLiteral("Commence dans 1 min");
    Agenda::Reunion r;
    r.identifiant = cle;
    r.titre = p.titre;
    r.debut = debut;
    r.fin = debut.addSecs(1800);
    p.reunion = r;
    return p;
}

// Builds a proposal with no meeting attached, so there is no start time to count a closing delay
// from. Without an application, the title is made from an empty name.
PropositionDeVeille propositionMicro(const QString& cle, std::optional<Captation::IdentiteApplication> app) {
    PropositionDeVeille p;
    p.cle = cle;
    p.titre = Captation::Textes::propositionMicro(app ? std::optional<QString>(app->nom) : std::nullopt);
    p.detail = QStringLiteral("Enregistrer cette réunion ?");
    p.duMicro = true;
    // Moved last, because the title above still reads the name from app.
    p.application = std::move(app);
    return p;
}

// Les entrées du menu, les séparations notées "—".
QStringList entrees(QMenu& menu) {
    QStringList r;
    for (QAction* a : menu.actions())
        r << (a->isSeparator() ? QStringLiteral("—") : a->text());
    return r;
}

// Compares the whole text and returns the first match, or null when no entry bears it; the
// ellipsis character in a label must therefore be written exactly.
QAction* action(QMenu& menu, const QString& texte) {
    for (QAction* a : menu.actions())
        if (a->text() == texte)
            return a;
    return nullptr;
}

// A null panel and a panel holding another kind of view both give null, so one check in the test
// covers the two cases.
template <typename Vue>
Vue* vueDe(Panneau* p) {
    return p ? qobject_cast<Vue*>(p->vue()) : nullptr;
}

// Adds a settings file of its own to the virtual clock and the emptied stack, so the value written
// by one test stays in that test's temporary folder.
class Cartes : public Banc::Pile {
protected:
    void SetUp() override {
        Banc::Pile::SetUp();
        Defauts::standard().utiliserFichier(dossier.filePath(QStringLiteral("reglages.ini")));
    }
    void TearDown() override {
        // The cards are closed and deleted first, while the setting still has the value the test
        // gave it; the key is removed after that.
        Banc::Pile::TearDown();
        Defauts::standard().supprimer(QStringLiteral("quorel.ouvrirLaVisio"));
    }
    QTemporaryDir dossier;
};

}  // namespace

// ---- La proposition ----

TEST_F(Cartes, leBoutonEtLeMenuSuiventLaVisioEtLeReglage) {
    // The pairs follow the order of the acceptance callback: open the video call, then record.
    // {false, true} thus means recording without opening the call, and {true, false} opening it
    // without recording.
    struct Cas {
        bool visio;
        bool ouvrirLaVisio;
        QString bulle;
        std::pair<bool, bool> principal;
        QStringList menu;
        std::pair<bool, bool> sansEnregistrer;
    };
    const QString avecVisio = QStringLiteral("Ouvre la note, lance l'enregistrement et ouvre la visio");
    const QString sansVisio = QStringLiteral("Ouvre la note et lance l'enregistrement");
    // The call opens from the main button when there is a link and the setting is on. Without a
    // link the setting has no effect and the menu loses its first entry, since there is no call to
    // join or leave aside.
    const std::vector<Cas> cas{
        {true,
         true,
         avecVisio,
         {true, true},
         {"Enregistrer sans ouvrir la visio", "Prendre des notes sans enregistrer", "—", "Ouvrir Quorel",
          "Réglages des propositions…"},
         {true, false}},
        {true,
         false,
         sansVisio,
         {false, true},
         {"Enregistrer et rejoindre la visio", "Prendre des notes sans enregistrer", "—", "Ouvrir Quorel",
          "Réglages des propositions…"},
         {false, false}},
        {false,
         true,
         sansVisio,
         {false, true},
         {"Prendre des notes sans enregistrer", "—", "Ouvrir Quorel", "Réglages des propositions…"},
         {false, false}},
    };
    for (const auto& c : cas) {
        // Written before the view is built, so that its tooltip, button and menu are all checked
        // under the same setting.
        Defauts::standard().ecrire(QStringLiteral("quorel.ouvrirLaVisio"), c.ouvrirLaVisio);
        auto p = propositionAgenda(QStringLiteral("r1"), horloge.maintenant().addSecs(60));
        if (c.visio)
            p.visio = QUrl(QStringLiteral("https://visio.exemple/abc"));
        std::vector<std::pair<bool, bool>> pris;
        int fermetures = 0;
        // The view stands alone here, without a panel, and its callbacks merely record. Nothing
        // closes after a choice, which is why one view can go through the button, two menu entries
        // and the bubble in turn.
        VueProposition vue(
            p, [&](bool v, bool e) { pris.emplace_back(v, e); }, [&] { ++fermetures; });
        EXPECT_EQ(vue.bouton()->principal()->toolTip(), c.bulle) << c.visio << c.ouvrirLaVisio;
        vue.bouton()->principal()->click();
        ASSERT_EQ(pris.size(), 1u);
        EXPECT_EQ(pris.back(), c.principal);
        auto menu = vue.construireMenu();
        EXPECT_EQ(entrees(*menu), c.menu);
        if (c.visio) {
            // The first entry offers the reverse of the main button: with the setting on it
            // reports (false, true), with the setting off (true, true). Recording starts in both
            // cases.
            menu->actions().first()->trigger();
            EXPECT_EQ(pris.back(), std::make_pair(!c.ouvrirLaVisio, true));
        }
        action(*menu, QStringLiteral("Prendre des notes sans enregistrer"))->trigger();
        EXPECT_EQ(pris.back(), c.sansEnregistrer);
        // Still zero after the button and the menu choices: accepting goes through the first
        // callback alone, and the view leaves the closing to whoever receives it.
        EXPECT_EQ(fermetures, 0);
        // La bulle ne fait que fermer.
        const auto avant = pris.size();
        vue.bulle()->click();
        EXPECT_EQ(fermetures, 1);
        EXPECT_EQ(pris.size(), avant);
        EXPECT_EQ(vue.bulle()->toolTip(), QStringLiteral("Ignorer"));
        EXPECT_EQ(vue.bulle()->accessibleName(), QStringLiteral("Ignorer cette proposition"));
    }
}

TEST_F(Cartes, neplusProposerNApparaitQuAvecUneApplicationConnue) {
    const auto quand = horloge.maintenant();
    struct Cas {
        PropositionDeVeille proposition;
        QStringList menu;
    };
    // The entry that silences an application needs a proposal from the microphone and a known
    // name. When present it also brings a second separator, so that it sits with the settings
    // entry rather than with the opening one.
    const std::vector<Cas> cas{
        {propositionMicro(QStringLiteral("micro#1"), identite(QStringLiteral("Visio"))),
         {"Prendre des notes sans enregistrer", "—", "Ouvrir Quorel", "—", "Ne plus proposer pour Visio",
          "Réglages des propositions…"}},
        {propositionMicro(QStringLiteral("micro#2"), std::nullopt),
         {"Prendre des notes sans enregistrer", "—", "Ouvrir Quorel", "Réglages des propositions…"}},
        {propositionAgenda(QStringLiteral("r1"), quand),
         {"Prendre des notes sans enregistrer", "—", "Ouvrir Quorel", "Réglages des propositions…"}},
    };
    for (const auto& c : cas) {
        int fermetures = 0;
        VueProposition vue(
            c.proposition, [](bool, bool) {}, [&] { ++fermetures; });
        auto menu = vue.construireMenu();
        EXPECT_EQ(entrees(*menu), c.menu) << c.proposition.cle.toStdString();
        // The intentions object is shared by the whole process and may already have counted
        // requests, so the test compares with the value read just before.
        const int reglages = IntentionsMac::partagees().reglagesDemandes();
        action(*menu, QStringLiteral("Réglages des propositions…"))->trigger();
        EXPECT_EQ(fermetures, 1);
        EXPECT_EQ(IntentionsMac::partagees().reglagesDemandes(), reglages + 1);
        // Opening the application also closes the proposal, hence 2, but leaves the count of
        // settings requests where it was.
        action(*menu, QStringLiteral("Ouvrir Quorel"))->trigger();
        EXPECT_EQ(fermetures, 2);
        EXPECT_EQ(IntentionsMac::partagees().reglagesDemandes(), reglages + 1);
    }
}

// Follows an acceptance from end to end: the click on the card reaches the shared watcher, which
// asks for a recording through the installed callback and has the proposals closed through the
// panels it was given.
TEST_F(Cartes, accepterPasseParLaVeilleEtFermeLesPropositions) {
    std::vector<std::pair<std::optional<Agenda::Reunion>, bool>> demandes;
    auto& veille = VeilleReunions::partagee();
    // The watcher is a shared instance, so it is emptied before being wired to this test's cards
    // and callbacks.
    veille.remettreAZero();
    veille.installerPanneaux(panneauxDeVeille());
    veille.installerDemanderEnregistrement(
        [&](const std::optional<Agenda::Reunion>& r, bool demarrer) { demandes.emplace_back(r, demarrer); });
    // Opening an address and bringing the application forward are replaced by functions that do
    // nothing, so an acceptance has no effect outside the test.
    veille.installerOuvrirAdresse([](const QUrl&) {});
    veille.installerActiver([] {});
    const auto p = propositionAgenda(QStringLiteral("r1"), horloge.maintenant().addSecs(60));
    proposer(p);
    proposer(propositionMicro(QStringLiteral("micro#1"), identite(QStringLiteral("Visio"))));
    ASSERT_EQ(propositions().size(), 2u);
    EXPECT_FALSE(propositions()[0].duMicro);
    EXPECT_TRUE(propositions()[1].duMicro);
    EXPECT_EQ(propositions()[0].panneau->accessibleName(), QStringLiteral("Proposition d'enregistrement"));
    vueDe<VueProposition>(propositions()[0].panneau)->bouton()->principal()->click();
    // Checked before the element is read: a click that asked for nothing would leave the vector
    // empty.
    ASSERT_EQ(demandes.size(), 1u);
    EXPECT_EQ(demandes[0].first->identifiant, QStringLiteral("r1"));
    EXPECT_TRUE(demandes[0].second);
    // One acceptance empties the list, the microphone proposal included, although the click was on
    // the calendar one.
    EXPECT_TRUE(propositions().empty());
    // The recording callback refers to demandes, a local of this test, so it has to be taken out
    // of the shared watcher before the test returns.
    veille.installerPanneaux({});
    veille.installerDemanderEnregistrement({});
    veille.installerOuvrirAdresse({});
    veille.installerActiver({});
    veille.remettreAZero();
}

TEST_F(Cartes, uneDeLAgendaSeFermeCinqMinutesApresLeDebutUneDuMicroJamais) {
    struct Cas {
        qint64 debutMs;  // par rapport à maintenant
        // The delay runs to five minutes after the start, with a floor of one second. Started 600
        // s ago: -600 + 300 is already past, so 1 s; starting in 120 s: 120 + 300 = 420 s.
        qint64 fermeApresMs;
    };
    // Montrée 10 min après le début : 1 s ; 2 min avant : 7 min.
    for (const Cas c : {Cas{-600'000, 1000}, Cas{120'000, 420'000}}) {
        proposer(propositionAgenda(QStringLiteral("r"), horloge.maintenant().addMSecs(c.debutMs)));
        proposer(propositionMicro(QStringLiteral("micro#1"), identite(QStringLiteral("Visio"))));
        // Stops one millisecond short, then takes the last one, which pins the closing to the
        // exact deadline.
        horloge.avancer(c.fermeApresMs - 1);
        EXPECT_EQ(propositions().size(), 2u) << c.debutMs;
        horloge.avancer(1);
        ASSERT_EQ(propositions().size(), 1u) << c.debutMs;
        EXPECT_EQ(propositions()[0].cle, QStringLiteral("micro#1"));
        // A whole day on the virtual clock: the microphone proposal has no deadline and waits for
        // an answer.
        horloge.avancer(24 * 3600 * 1000LL);
        EXPECT_EQ(propositions().size(), 1u);
        // The next case uses the same two keys, so the cards are closed and their deferred
        // deletions carried out before it starts.
        toutFermer();
        effacerLesFermes();
    }
}

// A proposal shown again under the same key starts a new wait, and the wait of the replaced card
// must not close it. The test lets the first deadline pass, then goes to the second.
TEST_F(Cartes, uneNouvelleDeMemeCleNeMeurtPasDeLAncienneEcheance) {
    // Started 290 s ago, and a calendar proposal closes 300 s after the start, which leaves 10 s.
    proposer(propositionAgenda(QStringLiteral("r"), horloge.maintenant().addSecs(-290)));  // ferme dans 10 s
    horloge.avancer(5000);
    proposer(propositionAgenda(QStringLiteral("r"), horloge.maintenant().addSecs(60)));  // ferme dans 6 min
    // A QPointer turns null when its panel is destroyed, so the comparison below also shows that
    // the card was not rebuilt in between.
    QPointer<Panneau> nouvelle = propositions().front().panneau;
    // 15 s after the first card was shown, which is 5 s beyond its deadline, while the second has
    // used 10 s of its 360.
    horloge.avancer(10'000);
    ASSERT_EQ(propositions().size(), 1u);
    EXPECT_EQ(propositions().front().panneau, nouvelle);
    // 10 s + 350 s = 360 s since the second card, that is 60 s to the start and the five minutes
    // after it: it closes right on its deadline.
    horloge.avancer(350'000);
    EXPECT_TRUE(propositions().empty());
}

TEST_F(Cartes, unLongTitreTientEnDeuxLignesEtLaCarteGardeSaLargeur) {
    auto p = propositionAgenda(QStringLiteral("r"), horloge.maintenant().addSecs(60));
    p.titre = QStringLiteral(
        "Revue trimestrielle du budget de l'équipe produit avec les partenaires "
        "extérieurs et la direction financière, suivie des questions diverses");
    p.detail = QStringLiteral(
        "Commence dans 1 min · avec Camille, Dominique, Alex, Sacha, Noa et Maëlle, "
        "salle du quatrième étage");
    proposer(p);
    auto* panneau = propositions().front().panneau.data();
    auto* vue = vueDe<VueProposition>(panneau);
    ASSERT_NE(vue, nullptr);
    // The panel is wider than the card by kAutour on both sides; the bubble overhangs the card
    // into that margin. Long text must wrap or be cut rather than widen either of them.
    EXPECT_EQ(panneau->width(), VueProposition::kLargeur + 2 * VueProposition::kAutour);
    EXPECT_EQ(vue->findChild<QWidget*>(QStringLiteral("carte"))->width(), VueProposition::kLargeur);
    // Asks for the lines at the label's present width, so this checks what is laid out and not the
    // raw text.
    const auto titre = vue->titre()->lignes(vue->titre()->width());
    ASSERT_EQ(titre.size(), 2);
    // U+2026 is the ellipsis character: the second line ends with it because the title was cut
    // there.
    EXPECT_TRUE(titre[1].endsWith(QChar(0x2026)));
    EXPECT_EQ(vue->detail()->lignes(vue->detail()->width()).size(), 1);
    // The height follows from the font's line spacing, so two lines take exactly two spacings
    // whatever font the machine has.
    EXPECT_EQ(vue->titre()->height(), 2 * QFontMetrics(vue->titre()->font()).lineSpacing());
}

TEST_F(Cartes, leSurvolEclaircitLeBoutonEtGrossitLaBulle) {
    VueProposition vue(
        propositionAgenda("r", horloge.maintenant().addSecs(60)), [](bool, bool) {}, [] {});
    // The enter and leave events are sent straight to the widgets, so the test needs neither a
    // visible window nor the real pointer.
    QEnterEvent entree(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QEvent sortie(QEvent::Leave);
    QCoreApplication::sendEvent(vue.bouton(), &entree);
    QCoreApplication::sendEvent(vue.bulle(), &entree);
    // Half of the 200 ms fade on the virtual clock, so the value has to lie strictly between the
    // two ends.
    horloge.avancer(100);
    EXPECT_GT(vue.bouton()->survol(), 0);
    EXPECT_LT(vue.bouton()->survol(), 1);  // fondu de 0,2 s
    // 250 ms in all, past the end of the fade: the value stops at exactly 1 and does not
    // overshoot.
    horloge.avancer(150);
    EXPECT_DOUBLE_EQ(vue.bouton()->survol(), 1);
    EXPECT_DOUBLE_EQ(vue.bulle()->survol(), 1);
    QCoreApplication::sendEvent(vue.bouton(), &sortie);
    QCoreApplication::sendEvent(vue.bulle(), &sortie);
    horloge.avancer(250);
    EXPECT_DOUBLE_EQ(vue.bouton()->survol(), 0);
    EXPECT_DOUBLE_EQ(vue.bulle()->survol(), 0);
    // La bulle ne prend le clic que sur son cercle.
    EXPECT_EQ(vue.bulle()->size(), QSize(24, 24));
    // The bubble starts 8 pixels above and to the left of the card's corner, which lies at kAutour
    // on both axes. Of its 24 pixels, 8 overhang the card and 16 cover it.
    EXPECT_EQ(vue.bulle()->pos(), QPoint(VueProposition::kAutour - 8, VueProposition::kAutour - 8));
}

TEST_F(Cartes, sansCompositeurLaCarteSeDecoupeASaCarteEtASaBulle) {
    // False stands for a desktop without a compositor, where translucent margins cannot be shown
    // and the window has to be cut to shape instead. It is installed before the card is proposed,
    // so the panel starts out in that state.
    Plateforme::CompositeurEnMemoire compositeur(false);
    Plateforme::Compositeur::installer(&compositeur);
    proposer(propositionAgenda(QStringLiteral("r"), horloge.maintenant().addSecs(60)));
    ASSERT_EQ(propositions().size(), 1u);
    Panneau* p = propositions()[0].panneau;
    // Shown and given a round of events so that the sizes used for the points below are settled.
    p->show();
    QCoreApplication::processEvents();
    auto* vue = vueDe<VueProposition>(p);
    ASSERT_TRUE(vue);
    const int m = VueProposition::kAutour;
    struct Cas {
        const char* nom;
        QPoint point;
        // True when the mask must keep the point, false when the window must not cover it.
        bool garde;
    };
    // The points are derived from the margin m. {m, height - m - 1} is the card's bottom left
    // pixel, which a rounded corner would lose; m / 2 falls in the middle of a margin, where the
    // window must let the desktop show.
    const Cas cas[] = {
        {"le milieu de la carte", p->rect().center(), true},
        {"le coin de la carte, angle droit", {m, p->height() - m - 1}, true},
        {"la bulle de fermeture", vue->bulle()->geometry().center(), true},
        {"la marge de gauche", {m / 2, p->height() / 2}, false},
        {"la marge du bas", {p->width() / 2, p->height() - m / 2}, false},
        {"le coin haut droit, hors carte", {p->width() - 2, 2}, false},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(p->mask().contains(c.point), c.garde) << c.nom;
    // Le compositeur arrive : plus de découpe, l'ombre et les coins reviennent.
    compositeur.definir(true);
    // In Qt an empty mask means that the window is not cut at all. The panel follows the change
    // while it is shown, without being rebuilt.
    EXPECT_TRUE(p->mask().isEmpty());
    // The compositor is a local installed by address, so it is withdrawn before it goes out of
    // scope.
    Plateforme::Compositeur::installer(nullptr);
    retirer(p);
}

// ---- Les avis ----

TEST_F(Cartes, aussiAuMicroDitLeNomAvecSaPreposition) {
    struct Cas {
        std::optional<QString> nom;
        bool seuleVoix;
        QString titre;
        QString corps;
        QString secondaire;
    };
    // The preposition follows the first letter: "d'" before a vowel, the accented É and Y
    // included, and "de" before the other letters, H among them. Without a name the sentence is
    // worded differently instead of leaving a gap. The flag seuleVoix picks both the body and the
    // label of the second button.
    const std::vector<Cas> cas{
        {"Visio", true, "Visio utilise aussi le micro",
         "Pour l'instant, seule votre voix est enregistrée, pas le son de Visio.", "Seulement ma voix"},
        {"Appel", true, "Appel utilise aussi le micro",
         "Pour l'instant, seule votre voix est enregistrée, pas le son d'Appel.", "Seulement ma voix"},
        {"Visio", false, "Visio utilise aussi le micro", "Le son de Visio n'est pas enregistré.", "Ignorer"},
        {"Écoute", false, "Écoute utilise aussi le micro", "Le son d'Écoute n'est pas enregistré.", "Ignorer"},
        {"Yak", false, "Yak utilise aussi le micro", "Le son d'Yak n'est pas enregistré.", "Ignorer"},
        {"Hublot", false, "Hublot utilise aussi le micro", "Le son de Hublot n'est pas enregistré.", "Ignorer"},
        {std::nullopt, true, "Une autre application utilise aussi le micro",
         "Pour l'instant, seule votre voix est enregistrée.", "Seulement ma voix"},
        {std::nullopt, false, "Une autre application utilise aussi le micro",
         "Le son de cette application n'est pas enregistré.", "Ignorer"},
    };
    for (const auto& c : cas) {
        std::optional<Captation::IdentiteApplication> id;
        if (c.nom)
            id = identite(*c.nom);
        proposerAussiAuMicro(id, QStringLiteral("k"), c.seuleVoix, {}, {});
        ASSERT_EQ(aussi().size(), 1u);
        auto* panneau = aussi().front().panneau.data();
        auto* vue = vueDe<VueAussiAuMicro>(panneau);
        ASSERT_NE(vue, nullptr);
        EXPECT_EQ(panneau->accessibleName(), c.titre);
        EXPECT_EQ(vue->titre()->texte(), c.titre);
        EXPECT_EQ(vue->corps()->texte(), c.corps);
        EXPECT_EQ(vue->secondaire()->text(), c.secondaire);
        EXPECT_EQ(vue->principal()->text(), QStringLiteral("Capter aussi son son"));
        EXPECT_EQ(panneau->width(), 382);
        // The menu holds a single entry, which names the application. With no name there is
        // nothing to put in it, so the button itself is not created.
        if (c.nom) {
            ASSERT_NE(vue->boutonMenu(), nullptr);
            EXPECT_EQ(vue->boutonMenu()->toolTip(), QStringLiteral("Plus d'options"));
            auto menu = vue->construireMenu();
            EXPECT_EQ(entrees(*menu), QStringList{QStringLiteral("Ne plus proposer pour ") + *c.nom});
        } else {
            EXPECT_EQ(vue->boutonMenu(), nullptr);
        }
        // The next case reuses the key "k", so this card is closed and deleted before it begins.
        toutFermer();
        effacerLesFermes();
    }
}

TEST_F(Cartes, lesBoutonsDesAvisFermentAvantDAgir) {
    std::vector<QString> faits;
    // Makes a callback that notes its own name and whether its card is still on show. The question
    // is put when the button calls it, not when it is made, so "capter:ferme" proves that the card
    // had gone before the action ran.
    const auto compter = [&](const QString& quoi, auto ouvert) {
        return [&faits, quoi, ouvert] {
            faits.push_back(quoi + (ouvert() ? QStringLiteral(":ouvert") : QStringLiteral(":ferme")));
        };
    };
    const auto aussiOuvert = [] { return !aussi().empty(); };
    const auto microOuvert = [] { return microRendu() != nullptr; };

    proposerAussiAuMicro(identite("Visio"), "k", true, compter("capter", aussiOuvert), compter("ignorer", aussiOuvert));
    vueDe<VueAussiAuMicro>(aussi().front().panneau)->principal()->click();
    // Proposed again under the same key, because the previous click closed the card.
    proposerAussiAuMicro(identite("Visio"), "k", true, compter("capter", aussiOuvert), compter("ignorer", aussiOuvert));
    vueDe<VueAussiAuMicro>(aussi().front().panneau)->secondaire()->click();
    montrerSonCapte(identite("Visio"), "k", compter("nePas", aussiOuvert));
    vueDe<VueSonCapte>(aussi().front().panneau)->secondaire()->click();
    montrerSonCapte(identite("Visio"), "k", compter("nePas", aussiOuvert));
    vueDe<VueSonCapte>(aussi().front().panneau)->principal()->click();  // « OK » : ferme seulement
    EXPECT_TRUE(aussi().empty());
    const QDateTime arret = horloge.maintenant().addSecs(600);
    // The first callback belongs to the main button, which stops the recording, and the second to
    // the other button, which lets it go on.
    montrerMicroRendu(identite("Visio"), arret, compter("arreter", microOuvert), compter("continuer", microOuvert));
    vueDe<VueMicroRendu>(microRendu())->principal()->click();
    montrerMicroRendu(identite("Visio"), arret, compter("arreter", microOuvert), compter("continuer", microOuvert));
    vueDe<VueMicroRendu>(microRendu())->secondaire()->click();
    // Six clicks but five entries: "OK" has no action attached. The order of the list is the order
    // of the clicks.
    EXPECT_EQ(faits, (std::vector<QString>{"capter:ferme", "ignorer:ferme", "nePas:ferme", "arreter:ferme",
                                           "continuer:ferme"}));
}

TEST_F(Cartes, leSonCapteRemplaceLAussiDeMemeCleEtPartSeulApres30s) {
    proposerAussiAuMicro(identite("Visio"), "a", false, {}, {});
    proposerAussiAuMicro(identite("Appel"), "b", false, {}, {});
    // Takes the key "a" from the card already shown: that card goes and the new one joins the end,
    // so the list reads b, a and still holds two.
    montrerSonCapte(identite("Visio"), "a", {});
    ASSERT_EQ(aussi().size(), 2u);
    EXPECT_EQ(aussi()[0].cle, "b");
    EXPECT_EQ(aussi()[1].cle, "a");
    auto* vue = vueDe<VueSonCapte>(aussi()[1].panneau);
    ASSERT_NE(vue, nullptr);
    EXPECT_EQ(vue->titre()->texte(), "Le son de Visio est enregistré");
    EXPECT_EQ(vue->corps()->texte(),
              "Visio a ouvert le micro pendant la réunion : ce que disent les autres participants est transcrit.");
    EXPECT_EQ(vue->secondaire()->text(), "Ne pas l'enregistrer");
    EXPECT_EQ(vue->principal()->text(), "OK");
    // The notice leaves at exactly kAvisMs. The card "b", which asks a question, has been shown
    // just as long and stays.
    horloge.avancer(kAvisMs - 1);
    EXPECT_EQ(aussi().size(), 2u);
    horloge.avancer(1);
    ASSERT_EQ(aussi().size(), 1u);
    EXPECT_EQ(aussi()[0].cle, "b");
    // Un avis remplacé avant ses 30 s : l'ancienne attente ne ferme pas le nouveau.
    montrerSonCapte(identite("Appel"), "b", {});
    // The second notice is shown at 10 s. At 35 s the first wait has run out, yet the second
    // notice has had only 25 s; it leaves at 40 s, after its own 30.
    horloge.avancer(10'000);
    montrerSonCapte(identite("Appel"), "b", {});
    horloge.avancer(25'000);
    EXPECT_EQ(aussi().size(), 1u);
    horloge.avancer(5'000);
    EXPECT_TRUE(aussi().empty());
}

TEST_F(Cartes, leCompteARebours) {
    // Kept as a fixed origin: the table computes each line from t0 and does not move the clock.
    const QDateTime t0 = horloge.maintenant();
    const QDateTime arret = t0.addSecs(600);
    struct Cas {
        qint64 apresS;
        int minutes;
    };
    // The remaining time is rounded up to whole minutes and never goes below 1. After 539 s, 61 s
    // remain and give 2; after 540 s, 60 s give 1; after 900 s the deadline is long past and the
    // line still says 1.
    for (const Cas c :
         {Cas{0, 10}, Cas{30, 10}, Cas{90, 9}, Cas{539, 2}, Cas{540, 1}, Cas{599, 1}, Cas{600, 1}, Cas{900, 1}})
        EXPECT_EQ(VueMicroRendu::ligne(arret, t0.addSecs(c.apresS)),
                  QStringLiteral("L'enregistrement s'arrête dans %1 min si le micro ne revient pas.").arg(c.minutes))
            << c.apresS;

    // La carte se redessine toutes les 30 s.
    montrerMicroRendu(identite("Visio"), arret, {}, {});
    auto* vue = vueDe<VueMicroRendu>(microRendu());
    ASSERT_NE(vue, nullptr);
    EXPECT_EQ(vue->titre()->texte(), "Visio a rendu le micro.");
    EXPECT_EQ(microRendu()->accessibleName(), "Visio a rendu le micro.");
    EXPECT_EQ(microRendu()->width(), 342);
    // Reads the figure back from the displayed sentence: split at spaces, "L'enregistrement
    // s'arrête dans 10 min" has it at index 3. A change in the words before the figure would shift
    // this index.
    const auto minutes = [&] { return vue->corps()->texte().section(u' ', 3, 3).toInt(); };
    EXPECT_EQ(minutes(), 10);
    // 570 s remain, or 9.5 minutes, rounded up to 10.
    horloge.avancer(30'000);
    EXPECT_EQ(minutes(), 10);
    // 90 s in all: 510 s remain, or 8.5 minutes, rounded up to 9.
    horloge.avancer(60'000);
    EXPECT_EQ(minutes(), 9);
    const int hauteur = microRendu()->height();
    // 690 s in all, 90 s beyond the planned stop. The card remains open, since reaching the
    // deadline does not close it, and its height holds although the text has changed.
    horloge.avancer(600'000);
    EXPECT_EQ(minutes(), 1);
    EXPECT_EQ(microRendu()->height(), hauteur);
    EXPECT_EQ(vue->secondaire()->text(), "Continuer");
    EXPECT_EQ(vue->principal()->text(), "Arrêter");
}

TEST_F(Cartes, unSecondMicroRenduPrendLaPlaceDuPremier) {
    // Three kinds of card are shown so that the one to be replaced is in the middle; at an end of
    // the stack, keeping its place and being added again could look alike.
    proposer(propositionMicro("micro#1", identite("Visio")));
    montrerMicroRendu(identite("Visio"), horloge.maintenant().addSecs(600), {}, {});
    montrerFin("n1", "Réunion terminée", "Le corps", "n1");
    QPointer<Panneau> premier = microRendu();
    // Read before the replacement, since the first panel no longer exists afterwards.
    const QRect place = Banc::cadre(premier);
    montrerMicroRendu(identite("Appel"), horloge.maintenant().addSecs(300), {}, {});
    // Closing merely schedules the deletion; carrying it out here is what lets the QPointer turn
    // null.
    effacerLesFermes();
    EXPECT_TRUE(premier.isNull());
    ASSERT_NE(microRendu(), nullptr);
    EXPECT_EQ(pile().size(), 3u);
    EXPECT_EQ(pile()[1], microRendu());
    // The heights on screen are compared through cadre, which under X11 asks the server, so this
    // checks where the window really is and not just its rank in the list.
    EXPECT_EQ(Banc::cadre(microRendu()).topLeft().y(), place.top());
}

TEST_F(Cartes, laFinOuvreLaNoteEtPartSeuleSelonSaCle) {
    montrerFin("n1", "Réunion terminée", "Visio a rendu le micro : l'enregistrement est déposé.", "n1");
    auto* vue = vueDe<VueFin>(fin());
    ASSERT_NE(vue, nullptr);
    EXPECT_EQ(fin()->accessibleName(), "Réunion terminée");
    EXPECT_EQ(fin()->width(), 322);
    EXPECT_EQ(vue->secondaire()->text(), "Fermer");
    EXPECT_EQ(vue->principal()->text(), "Ouvrir la note");
    // The intentions are shared, so a note may have been requested earlier. The rank of the last
    // request is the reference, or that of a default request when there has been none.
    const int rang = IntentionsMac::partagees().noteDansLaPrincipale().value_or(IntentionsMac::NoteDemandee{}).rang;
    vue->principal()->click();
    EXPECT_EQ(fin(), nullptr);
    ASSERT_TRUE(IntentionsMac::partagees().noteDansLaPrincipale());
    EXPECT_EQ(IntentionsMac::partagees().noteDansLaPrincipale()->id, "n1");
    // The rank goes up with the request, which tells a new request apart even when it names the
    // same note.
    EXPECT_EQ(IntentionsMac::partagees().noteDansLaPrincipale()->rang, rang + 1);

    // Seule, après 30 s.
    montrerFin("n1", "Réunion terminée", "corps", "n1");
    horloge.avancer(kAvisMs - 1);
    EXPECT_NE(fin(), nullptr);
    horloge.avancer(1);
    EXPECT_EQ(fin(), nullptr);

    // Une autre clé survit à l'attente de la première ; la même clé non.
    montrerFin("n1", "Réunion terminée", "corps", "n1");
    horloge.avancer(10'000);
    montrerFin("n2", "Réunion terminée", "corps", "n2");
    // 30 s after "n1" its wait runs out, but the card now carries "n2", shown 20 s ago, and stays.
    horloge.avancer(20'000);
    EXPECT_NE(fin(), nullptr);
    // "n2" reaches its own 30 s and closes.
    horloge.avancer(10'000);
    EXPECT_EQ(fin(), nullptr);
    montrerFin("n3", "Réunion terminée", "corps", "n3");
    horloge.avancer(10'000);
    montrerFin("n3", "Réunion terminée", "corps", "n3");
    // The second "n3" is only 20 s old, but the wait of the first ends now and finds the same key,
    // so the card closes. The wait is matched by key here, unlike the captured sound notice, which
    // gets its full time again.
    horloge.avancer(20'000);
    EXPECT_EQ(fin(), nullptr);
}

// ---- Le focus ----

namespace {
// La fenêtre d'un autre client X (une autre application), passée devant.
class AutreClient {
public:
    // Opens a connection separate from Qt's, so the X server and the window manager see the window
    // as that of another program, although it lives in this process.
    AutreClient() {
        c_ = xcb_connect(qgetenv("DISPLAY").constData(), nullptr);
        const xcb_screen_t* s = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
        fenetre_ = xcb_generate_id(c_);
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, fenetre_, s->root, 100, 100, 400, 300, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, s->root_visual, 0, nullptr);
        xcb_map_window(c_, fenetre_);
        // xcb keeps requests in a buffer; without the flush the window would not reach the server
        // until something else sent them.
        xcb_flush(c_);
    }
    // Closing the connection makes the server destroy the window, so no separate request is needed
    // for it.
    ~AutreClient() { xcb_disconnect(c_); }
    xcb_window_t fenetre() const { return fenetre_; }
    // Activée par le gestionnaire de fenêtres, qui la tient alors pour la fenêtre au focus.
    void prendreLeFocus() {
        // With --sync the command waits for the activation. The caller still checks the focus
        // itself.
        QProcess::execute(QStringLiteral("xdotool"),
                          {QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(fenetre_)});
    }
    // Asks the server, not Qt, which window has the keyboard; 0 when there is no reply. The reply
    // is allocated by xcb and has to be freed by the caller.
    xcb_window_t focus() {
        auto* r = xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr);
        const xcb_window_t f = r ? r->focus : 0;
        std::free(r);
        return f;
    }

private:
    xcb_connection_t* c_;
    xcb_window_t fenetre_;
};

// Runs the program and blocks until it ends, 5 s at most. A program that fails to start, takes too
// long or returns an error gives an empty string, just like one that prints nothing. Events of
// this process are not handled meanwhile.
QString sortie(const QString& programme, const QStringList& arguments) {
    QProcess p;
    p.start(programme, arguments);
    if (!p.waitForFinished(5000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}
}  // namespace

// Un clic vrai (xdotool, par le serveur X) sur une carte, hors de ses boutons
// puis sur l'un d'eux, laisse le focus du clavier à l'autre application.
TEST_F(Cartes, unClicSurUneCarteLaisseLeFocusALAutreApplication) {
    // The test needs a real X server and a window manager; on another platform there is no outside
    // focus to observe.
    if (!Banc::sousX11())
        GTEST_SKIP() << "pas d'écran de test (QUOREL_ECRAN_DE_TEST)";
    if (QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("version")}) != 0)
        GTEST_SKIP() << "xdotool manque";
    // Ce qu'on attend, 5 s au plus (une machine chargée tarde).
    const auto attendre = [](const std::function<bool()>& fait) {
        QElapsedTimer t;
        t.start();
        while (!fait() && t.elapsed() < 5000)
            Banc::laisserPasser(20);
        // The condition is evaluated once more on the way out, so one that comes true at the very
        // end still counts. It must therefore bear being called repeatedly.
        return fait();
    };
    AutreClient autre;
    Banc::laisserPasser(200);
    autre.prendreLeFocus();
    // Everything after this compares with the other window, so the test stops here if that window
    // did not get the focus.
    ASSERT_TRUE(attendre([&] { return autre.focus() == autre.fenetre(); }));
    int fermetures = 0;
    montrerSonCapte(identite("Visio"), "k", [&] { ++fermetures; });
    montrerFin("n1", "Réunion terminée", "corps", "n1");
    Banc::laisserPasser(300);
    EXPECT_EQ(autre.focus(), autre.fenetre()) << "à l'apparition";
    auto* carte = fin();
    // The place comes from the server, since the window manager may have moved the card and
    // xdotool needs true screen coordinates.
    const QRect c = Banc::cadre(carte);
    // Le pointeur entre d'abord, puis le clic (un bouton suit l'entrée du pointeur).
    const auto cliquer = [&](QPoint ici) {
        sortie(QStringLiteral("xdotool"),
               {QStringLiteral("mousemove"), QString::number(ici.x()), QString::number(ici.y())});
        attendre([&] {
            QWidget* w = QApplication::widgetAt(ici);
            return w && w->underMouse();
        });
        // The command has ended when this returns, but the click still has to reach Qt through the
        // event loop, hence the waits after each use.
        sortie(QStringLiteral("xdotool"), {QStringLiteral("click"), QStringLiteral("1")});
    };
    // « Ne pas l'enregistrer » de l'avis du son capté : le bouton agit, le focus reste.
    auto* vue = vueDe<VueSonCapte>(aussi().front().panneau);
    ASSERT_NE(vue, nullptr);
    cliquer(vue->secondaire()->mapToGlobal(vue->secondaire()->rect().center()));
    EXPECT_TRUE(attendre([&] { return fermetures == 1; }));
    // The callback has already run once; this extra time would reveal a second call, or a focus
    // that moves late.
    Banc::laisserPasser(300);
    EXPECT_EQ(fermetures, 1);
    EXPECT_EQ(autre.focus(), autre.fenetre()) << "clic sur un bouton";
    // Le corps de la carte de fin, hors des boutons : le bureau y prend le
    // glisser (le gestionnaire de fenêtres tient le clavier le temps du
    // déplacement) ; la carte, elle, n'a jamais le focus.
    const QPoint corps = c.topLeft() + QPoint(c.width() / 2, 24);
    sortie(QStringLiteral("xdotool"),
           {QStringLiteral("mousemove"), QString::number(corps.x()), QString::number(corps.y())});
    Banc::laisserPasser(150);
    // Pressed and released by separate commands with time between them, so that the window manager
    // can begin the move and end it.
    sortie(QStringLiteral("xdotool"), {QStringLiteral("mousedown"), QStringLiteral("1")});
    Banc::laisserPasser(300);
    sortie(QStringLiteral("xdotool"), {QStringLiteral("mouseup"), QStringLiteral("1")});
    Banc::laisserPasser(300);
    for (auto* p : pile())
        EXPECT_NE(autre.focus(), xcb_window_t(p->winId())) << "clic sur la carte";
    for (auto* p : pile())
        EXPECT_FALSE(p->isActiveWindow());

    // Les états du bureau posés sur la fenêtre : au-dessus, hors des barres,
    // sur tous les bureaux.
    const QString id = QString::number(carte->winId());
    // Reads the states from the server, where the window manager keeps them up to date. Being on
    // all desktops is checked below through the desktop number and not in this list.
    const QString etats = sortie(QStringLiteral("xprop"), {QStringLiteral("-id"), id, QStringLiteral("_NET_WM_STATE")});
    for (const char* e : {"_NET_WM_STATE_ABOVE", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"})
        EXPECT_TRUE(etats.contains(QLatin1String(e))) << e << " " << etats.toStdString();
    // This looks at what the application asks for, the sticky state included, whereas the loop
    // above looked at what the window ended up with.
    for (const char* e :
         {"_NET_WM_STATE_ABOVE", "_NET_WM_STATE_STICKY", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"})
        EXPECT_TRUE(Plateforme::PanneauFlottant::etatsX11().contains(QByteArray(e))) << e;
    const QString bureau =
        sortie(QStringLiteral("xprop"), {QStringLiteral("-id"), id, QStringLiteral("_NET_WM_DESKTOP")});
    // 4294967295 is 0xFFFFFFFF, the value by which the window manager convention says that a
    // window is on all desktops.
    EXPECT_TRUE(bureau.contains(QStringLiteral("4294967295"))) << bureau.toStdString();
}

// ---- Le rendu ----

TEST_F(Cartes, RenduDesCartes) {
    for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
        auto p = propositionAgenda("r1", horloge.maintenant().addSecs(60));
        p.visio = QUrl("https://visio.exemple/abc");
        proposer(p);
        proposer(propositionMicro("micro#1", identite("Visio")));
        // The two notices have different keys; with a shared key the second would replace the
        // first and the stack would hold five cards instead of six.
        proposerAussiAuMicro(identite("Appel"), "a", true, {}, {});
        montrerSonCapte(identite("Visio"), "b", {});
        montrerMicroRendu(identite("Visio"), horloge.maintenant().addSecs(600), {}, {});
        montrerFin("n1", "Réunion terminée",
                   Captation::Textes::finCorps(QStringLiteral("Visio"), QStringLiteral("Point budget"), true), "n1");
        Banc::laisserPasser(100);
        const auto ouverte = pile();
        ASSERT_EQ(ouverte.size(), 6u);
        QRect tout;
        for (auto* w : ouverte)
            tout = tout.united(w->geometry());
        // The image covers the rectangle around the cards as they are placed on screen, plus
        // kMarge on all four sides.
        tout.adjust(-kMarge, -kMarge, kMarge, kMarge);
        // Twice the pixels with a ratio of 2: the painter goes on working in logical coordinates
        // and the image comes out at double density.
        QImage image(tout.size() * 2, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(2);
        // A plain backdrop takes the place of the desktop, so the translucent margins have
        // something to blend with in both aspects.
        image.fill(aspect == Aspect::sombre ? QColor(0x1c, 0x1b, 0x1a) : QColor(0xe9, 0xe6, 0xe1));
        QPainter peintre(&image);
        for (auto* w : ouverte) {
            Theme::imposerAspect(w, aspect);
            // DrawChildren alone leaves out the window's own background, which would otherwise
            // hide the backdrop around the card. Subtracting the corner of tout turns the screen
            // position into a position in the image.
            w->render(&peintre, w->geometry().topLeft() - tout.topLeft(), QRegion(), QWidget::DrawChildren);
        }
        // The painter must let go of the image before it is saved.
        peintre.end();
        QDir().mkpath(QStringLiteral(QUOREL_RENDUS));
        const QString nom = aspect == Aspect::sombre ? "encarts-cartes-sombre.png" : "encarts-cartes-clair.png";
        EXPECT_TRUE(image.save(QDir(QStringLiteral(QUOREL_RENDUS)).filePath(nom)));
        // The second aspect shows the same cards under the same keys, so the first set is closed
        // and deleted here.
        toutFermer();
        effacerLesFermes();
    }
}
