// Un message du fil : le côté choisi par le rôle, les pièces d'une question
// (images sans bulle, recette), le corps d'une réponse (passages à copier,
// mise à jour en place, attente, sources gardées), son pied (chiffres,
// marges), la révélation des actions et l'avatar de la rangée d'une question.

#include "Core/Session/Session.h"
#include "Plateforme/PressePapiers/PressePapiers.h"
#include "UI/Composants/VueMarkdown.h"
#include "UI/Composants/ImagesDuMessage.h"
#include "Core/Apparence/Format.h"
#include "UI/Connexion/PiecesDEntree.h"
#include "Plateforme/Fichiers/DialoguesDeFichiers.h"
#include "UI/Composants/BoutonCompact.h"
#include "UI/Composants/Texte.h"
#include "UI/MessageVue/CarteFichier.h"
#include "UI/MessageVue/CarteSources.h"
#include "UI/MessageVue/CorpsDeReponse.h"
#include "UI/MessageVue/MessageVue.h"
#include "UI/MessageVue/PiecesDuFil.h"
#include "UI/MessageVue/PastilleJointe.h"
#include "UI/MessageVue/PiedDeReponse.h"
#include "UI/MessageVue/PromotionSheet.h"
#include "UI/RecitDActivite/ActivityRecitView.h"
#include "Core/FilDeDiscussion/PromotionDeReponse.h"
#include "UI/Cadres/Ecrans.h"
#include "UI/Composants/BoutonFeuille.h"
#include "UI/Composants/CadreDeFeuille.h"
#include "UI/Composants/ChampFeuille.h"
#include "UI/Composants/Champs.h"
#include "UI/Composants/Dialogues.h"
#include "UI/Theme.h"
#include "tests/Session/BancSession.h"
#include "tests/UI/Rendus.h"

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

namespace {

// These tests build message widgets from plain data and check which parts appear, what the buttons
// do and what survives an update. The role chooses between a question row and an answer body; the
// body in turn holds text segments, source and file cards, an activity account and a waiting line.
// Much of the work is on identity: a widget pointer is kept, new content is given to mettreAJour,
// and the same pointer must come back with its open, copied or downloading state. Tests without a
// session check layout and rules, while those on the fixture use the scripted server and the test
// clock. Clipboard, file dialogs and the activity factory are installed globally, so a test that
// installs one removes it before ending.
class MessageVueTest : public BancSession {};

// Fills the three fields that the tests vary and leaves the rest at their defaults, so a message
// has no files, sources or footprint unless the test adds them.
Message message(QString id, QString role, QString contenu) {
    Message m;
    m.id = std::move(id);
    m.role = std::move(role);
    m.content = std::move(contenu);
    return m;
}

// Tells whether the actions can be used, judged by whether they take mouse events rather than by
// isVisible(): the widget may exist and keep its place while unrevealed. A message without actions
// counts as not shown.
bool montrees(const MessageVue& v) {
    return v.actions() && !v.actions()->testAttribute(Qt::WA_TransparentForMouseEvents);
}

// Text, a fenced passage tagged a-copier with its title on the same line, then text again: cut up,
// it gives three segments with the card in the middle.
const QString avecPassage = u"Voici le courriel :\n\n```a-copier Courriel à Yves\nBonjour Yves,\nà demain.\n```\n\nBonne journée."_qs;

}  // namespace

// The comparison is exact: "user" alone makes a question. An empty role, "system" and even "User"
// with a capital fall on the answer side, so an unexpected role still shows its text.
TEST(MessageVueCotes, leRoleChoisitLeCote) {
    struct Cas {
        const char* role;
        bool question;
    };
    for (const Cas& c : {Cas{"user", true}, Cas{"assistant", false}, Cas{"system", false}, Cas{"", false},
                         Cas{"User", false}}) {
        SCOPED_TRACE(c.role);
        MessageVue v(message(u"m1"_qs, QString::fromUtf8(c.role), u"Bonjour"_qs), {}, VarianteDuFil::ecran, nullptr,
                     nullptr);
        EXPECT_EQ(v.estUneQuestion(), c.question);
        // A message has either a row or a body, never both, so callers must test the one they use:
        // corps() is null for a question and rangee() for an answer.
        EXPECT_EQ(v.rangee() != nullptr, c.question);
        EXPECT_EQ(v.corps() != nullptr, !c.question);
    }
}

// Covers two questions whose bubble differs from their content: one has no bubble at all, the
// other shows a shorter text. In both, copying gives the message's content unchanged.
TEST(MessageVueCotes, piecesDUneQuestion) {
    // Des blancs seuls avec deux images : les images, pas de bulle, la copie du texte brut.
    Message blanche = message(u"q1"_qs, u"user"_qs, u"  \n "_qs);
    // One image is embedded in the message and the other is a server path. Together they make a
    // single image block, as the count of 1 below checks.
    blanche.images = QList<ImageDeMessage>{{u"data:image/png;base64,iVBORw0KGgo="_qs, u"image/png"_qs, 8},
                                           {u"/api/images/2.png"_qs, u"image/png"_qs, 8}};
    MessageVue v(blanche, {}, VarianteDuFil::ecran, nullptr, nullptr);
    EXPECT_EQ(v.bulle(), nullptr);
    EXPECT_EQ(v.rangee()->findChildren<ImagesDuMessage*>().size(), 1);
    Plateforme::PressePapiersEnMemoire pp;
    // The fake is a local object installed globally, so it must be removed before it goes out of
    // scope. It serves both messages, hence the removal after the second copy.
    Plateforme::PressePapiers::installer(&pp);
    v.actionsDeQuestion()->boutons().front()->click();
    EXPECT_EQ(pp.texte(), u"  \n "_qs);

    // Une recette : la bulle montre son texte, la copie garde le contenu du message.
    Message recette = message(u"q2"_qs, u"user"_qs, u"/resume Fais le point"_qs);
    // The third value is the text typed with the recipe. The bubble takes it, which leaves out the
    // "/resume" prefix still present in the content.
    recette.recette = RecetteDeMessage{u"r1"_qs, u"Résumé"_qs, u"Fais le point"_qs, std::nullopt, std::nullopt,
                                       std::nullopt};
    MessageVue r(recette, {}, VarianteDuFil::ecran, nullptr, nullptr);
    ASSERT_NE(r.bulle(), nullptr);
    ASSERT_NE(r.recette(), nullptr);
    EXPECT_EQ(r.bulle()->morceaux().front().texte, u"Fais le point"_qs);
    r.actionsDeQuestion()->boutons().front()->click();
    // Removing the fake does not empty it: the copied text can still be read from the local object
    // afterwards.
    Plateforme::PressePapiers::installer(nullptr);
    EXPECT_EQ(pp.texte(), u"/resume Fais le point"_qs);
}

// Measures real geometry, so the widget needs a shown window and a processed layout before the
// gaps mean anything.
TEST(MessageVueCotes, laLigneDAttenteRemonteVersLaBulle) {
    // Les pièces d'une question sont à 6 points l'une de l'autre ; la ligne
    // d'attente, à 4, sous la bulle.
    Message q = message(u"q1"_qs, u"user"_qs, u"Résume la réunion"_qs);
    ContexteDuMessage ctx;
    // The waiting entry carries the same id as the question, q1.
    ctx.attente =
        MessageEnAttente{u"q1"_qs, u"En attente de la réponse en cours"_qs, u"Envoyer maintenant"_qs, std::nullopt};
    QWidget fenetre;
    auto* v = new MessageVue(q, ctx, VarianteDuFil::ecran, nullptr, nullptr, &fenetre);
    fenetre.resize(600, 300);
    // The height comes from the size hint, so the layout has no spare space to spread between the
    // pieces, which would widen the gaps.
    v->resize(600, v->sizeHint().height());
    fenetre.show();
    QApplication::processEvents();
    ASSERT_NE(v->bulle(), nullptr);
    ASSERT_NE(v->attente(), nullptr);
    // QRect's bottom() is the last row inside the rectangle, hence the extra 1. A bubble at top 0
    // and 20 high has its bottom at 19; a line starting at 24 gives 24 - 19 - 1 = 4.
    EXPECT_EQ(v->attente()->geometry().top() - v->bulle()->geometry().bottom() - 1, 4);
    EXPECT_EQ(v->actionsDeQuestion()->geometry().top() - v->attente()->geometry().bottom() - 1, 6);
}

// One attachment of 0 bytes and one of 2048, seen with and without a project colour. The size
// label depends on the bytes and the background on the project, independently of each other.
TEST(MessageVueCotes, pastillesDesPiecesJointes) {
    Message q = message(u"q"_qs, u"user"_qs, u"Voici les pièces."_qs);
    q.attachments = QList<PieceJointeMessage>{{u"vide.txt"_qs, 0, std::nullopt}, {u"plan.pdf"_qs, 2048, std::nullopt}};
    struct Cas {
        const char* nom;
        std::optional<QColor> teinte;
    };
    for (const Cas& c : {Cas{"sans teinte de projet", std::nullopt}, Cas{"teinte du projet", QColor(u"#3366cc"_qs)}}) {
        SCOPED_TRACE(c.nom);
        ContexteDuMessage ctx;
        ctx.couleurProjet = c.teinte;
        MessageVue v(q, ctx, VarianteDuFil::ecran, nullptr, nullptr);
        const auto pastilles = v.findChildren<PastilleJointe*>();
        ASSERT_EQ(pastilles.size(), 2);
        EXPECT_EQ(pastilles[0]->accessibleName(), u"Pièce jointe vide.txt"_qs);
        // With 0 bytes the label is not created at all, so a caller must test taille() before
        // using it.
        EXPECT_EQ(pastilles[0]->taille(), nullptr) << "0 octet : le nom seul";
        ASSERT_NE(pastilles[1]->taille(), nullptr);
        EXPECT_EQ(pastilles[1]->taille()->text(), Format::octets(2048));
        // The project colour is laid at 16 % opacity. Without one, the background is the palette's
        // field colour, looked up for that pastille because it depends on the aspect.
        EXPECT_EQ(pastilles[1]->fond(), c.teinte ? Theme::avecOpacite(*c.teinte, 0.16)
                                                 : Theme::couleur(&Palette::champ, pastilles[1]));
    }
}

// Two messages share one revelation object holding at most one id, so revealing a message hides
// the other without the two knowing each other. The answer and the question follow the same rule
// although their actions are different widgets.
TEST(MessageVueCotes, reveleEtBascule) {
    RevelationDuFil revelation;
    MessageVue a(message(u"a"_qs, u"assistant"_qs, u"Oui."_qs), {}, VarianteDuFil::ecran, nullptr, &revelation);
    MessageVue b(message(u"b"_qs, u"user"_qs, u"Et ?"_qs), {}, VarianteDuFil::ecran, nullptr, &revelation);
    // Set explicitly, so that a screen reader running on the machine does not make the actions
    // visible from the start.
    a.definirLecteurDEcran(false);
    b.definirLecteurDEcran(false);
    EXPECT_FALSE(montrees(a));
    a.basculer();
    EXPECT_EQ(revelation.revele(), u"a"_qs);
    EXPECT_TRUE(montrees(a));
    EXPECT_FALSE(montrees(b));
    // Un autre message révélé prend la place.
    b.basculer();
    EXPECT_EQ(revelation.revele(), u"b"_qs);
    EXPECT_FALSE(montrees(a));
    EXPECT_TRUE(montrees(b));
    // Toggling the message already revealed empties the shared state instead of passing it to the
    // other one.
    b.basculer();
    EXPECT_EQ(revelation.revele(), std::nullopt);
    EXPECT_FALSE(montrees(b));
    // Le lecteur d'écran les montre toutes.
    a.definirLecteurDEcran(true);
    // The actions show although nothing is revealed at this point: the screen reader setting is
    // enough by itself.
    EXPECT_TRUE(montrees(a));
}

// The footer is built from what the context allows: copying needs text alone, while adding to a
// note and reporting appear when the context supplies them. The limit notice does not depend on
// the footer.
TEST(MessageVueCotes, piedEtAvisDUneReponse) {
    struct Cas {
        const char* nom;
        QString contenu;
        std::optional<Empreinte> empreinte;
        bool note;
        bool signalement;
        int boutons;  // 0 : pas de pied
        bool chiffres;
    };
    const CibleDeSignalement cible{CibleDeSignalement::Reponse{u"c1"_qs, u"m1"_qs}};
    // The last case has figures, a note and a report target, and still gets no footer: a blank
    // answer outweighs the rest. In the third, 0 for the cost still counts as a figure, since the
    // footprint is present.
    for (const Cas& c : {Cas{"copier seul", u"Oui."_qs, std::nullopt, false, false, 1, false},
                         Cas{"chiffres sans actions", u"Oui."_qs, Empreinte{600, 0.0123}, false, false, 1, true},
                         Cas{"toutes les actions", u"Oui."_qs, Empreinte{2, 0}, true, true, 3, true},
                         Cas{"que des blancs : pas de pied", u" \n"_qs, Empreinte{2, 0}, true, true, 0, false}}) {
        SCOPED_TRACE(c.nom);
        Message m = message(u"m1"_qs, u"assistant"_qs, c.contenu);
        m.footprint = c.empreinte;
        m.avisDeLimite = AvisDeLimite{u"Limite atteinte pour aujourd'hui."_qs, std::nullopt};
        ContexteDuMessage ctx;
        QStringList ajoutes;
        // The callback is left empty when the case has no note: its presence is what makes the
        // button appear, with no separate flag.
        if (c.note)
            ctx.ajouterALaNote = [&](const QString& t) { ajoutes << t; };
        QList<CibleDeSignalement> signales;
        if (c.signalement) {
            // The target and the callback are given together; the report button calls back with
            // this same target, checked at the end.
            ctx.signalement = cible;
            ctx.signaler = [&](const CibleDeSignalement& s) { signales << s; };
        }
        MessageVue v(m, ctx, VarianteDuFil::ecran, nullptr, nullptr);
        ASSERT_NE(v.avis(), nullptr);  // l'avis se montre avec ou sans pied
        if (c.boutons == 0) {
            EXPECT_EQ(v.pied(), nullptr);
            continue;
        }
        ASSERT_NE(v.pied(), nullptr);
        const auto boutons = v.pied()->boutons();
        // This size check must stay an assertion that stops the test, because the clicks below
        // index the buttons directly.
        ASSERT_EQ(boutons.size(), c.boutons);
        EXPECT_EQ(boutons.front()->accessibleName(), u"Copier le message"_qs);
        EXPECT_EQ(v.pied()->cout() != nullptr, c.chiffres);
        if (c.chiffres) {
            // The spoken name spells out what the figure means, and the amount passes through the
            // same formatter as the rest of the interface, so a change of format does not break
            // the test.
            EXPECT_EQ(v.pied()->carbone()->accessibleName(),
                      u"Empreinte carbone : "_qs + Format::co2(c.empreinte->co2Grams) + u" équivalent CO₂"_qs);
        }
        if (c.note) {
            // Order is part of the contract here: copy at 0, add to the note at 1, report at 2.
            // Each callback must run once, the first with the answer's text.
            boutons[1]->click();
            boutons[2]->click();
            EXPECT_EQ(ajoutes, QStringList{c.contenu});
            EXPECT_EQ(signales, QList<CibleDeSignalement>{cible});
        }
    }
}

// Checks the conversion of carbon into car kilometres, then the margins of the two variants of the
// thread.
TEST(MessageVueCotes, equivalenceEnVoitureEtMarges) {
    struct Cas {
        double co2;
        double km;
    };
    // 600 g gives 5 km, which is 120 g per kilometre. Zero, a negative amount, NaN and infinity
    // all give 0, so a bad figure from the server cannot appear as an absurd distance.
    for (const Cas& c : {Cas{600, 5}, Cas{0, 0}, Cas{-1, 0}, Cas{std::nan(""), 0}, Cas{INFINITY, 0}}) {
        SCOPED_TRACE(c.co2);
        EXPECT_DOUBLE_EQ(PiedDeReponse::kilometres(c.co2), c.km);
    }
    EXPECT_TRUE(PiedDeReponse::bulleDuCarbone(600).endsWith(u"≈ "_qs + Format::km(5) + u" en voiture."_qs));
    // The expected values are the right margin of the body and the top margin of the footer: 38
    // and 20 on the full screen, 8 and 8 in the narrower panel.
    for (const auto& [variante, droite, haut] : {std::tuple{VarianteDuFil::ecran, 38, 20},
                                                 std::tuple{VarianteDuFil::panneau, 8, 8}}) {
        MessageVue v(message(u"m1"_qs, u"assistant"_qs, u"Oui."_qs), {}, variante, nullptr, nullptr);
        EXPECT_EQ(v.corps()->layout()->contentsMargins().right(), droite);
        EXPECT_EQ(v.pied()->layout()->contentsMargins().top(), haut);
    }
}

// Cuts an answer into markdown views and copy cards, then makes it grow as a streamed answer
// would. Existing segments must be updated and not rebuilt, or a card would lose its copied state
// while the text arrives.
TEST(CorpsDeReponseTest, passagesACopierEtMiseAJourEnPlace) {
    TexteDeReponse t(nullptr);
    t.definirTexte(u"Un mot."_qs);
    ASSERT_EQ(t.segments().size(), 1);
    EXPECT_NE(qobject_cast<VueMarkdown*>(t.segments()[0]), nullptr);

    t.definirTexte(avecPassage);
    // A copy of the list, kept to compare the pointers after the text grows.
    auto segments = t.segments();
    ASSERT_EQ(segments.size(), 3);
    auto* carte = qobject_cast<CarteACopier*>(segments[1]);
    ASSERT_NE(carte, nullptr);
    // The title is what follows the tag on the fence's opening line; it also names the copy
    // button, so that several cards can be told apart by a screen reader.
    EXPECT_EQ(carte->accessibleName(), u"Courriel à Yves"_qs);
    EXPECT_EQ(carte->bouton()->accessibleName(), u"Copier « Courriel à Yves »"_qs);
    // Les fins de ligne simples du passage passent à la ligne.
    carte->passage()->toutSelectionner();
    EXPECT_EQ(carte->passage()->texteSelectionne(), u"Bonjour Yves,\nà demain."_qs);

    // La réponse grandit : les vues restent les mêmes, la carte garde son état.
    Plateforme::PressePapiersEnMemoire pp;
    Plateforme::PressePapiers::installer(&pp);
    carte->bouton()->click();
    Plateforme::PressePapiers::installer(nullptr);
    EXPECT_TRUE(carte->copie());
    t.definirTexte(avecPassage + u" À bientôt."_qs);
    // The added words extend the last segment alone; comparing the whole list also shows that
    // neither their number nor their order changed.
    EXPECT_EQ(t.segments(), segments);
    EXPECT_TRUE(carte->copie());

    // Un passage en capitales sans titre.
    t.definirTexte(u"```A-COPIER\nx\n```"_qs);
    ASSERT_EQ(t.segments().size(), 1);
    auto* seule = qobject_cast<CarteACopier*>(t.segments()[0]);
    ASSERT_NE(seule, nullptr);
    EXPECT_EQ(seule->accessibleName(), u"Texte à copier"_qs);
}

// The button says that it has copied from the click, but its countdown starts when the copy ends.
// Counting from the click would let a slow copy go back to the normal label before the content had
// arrived.
TEST_F(MessageVueTest, leCopieDUnPassageCompteDepuisLaFinDeLaCopie) {
    connecter();
    Plateforme::PressePapiersEnMemoire pp;
    Plateforme::PressePapiers::installer(&pp);
    // The card has a session here, and the passage contains markdown: the formatted version
    // arrives later, which gives the copy a duration.
    CarteACopier carte(u"Courriel"_qs, u"Bonjour **Yves**"_qs, session.get());
    carte.bouton()->click();
    EXPECT_TRUE(carte.copie());
    // La copie n'a pas fini : le temps passe sans rendre « Copier ».
    horloge.avancer(CarteACopier::dureeDuCopie);
    EXPECT_TRUE(carte.copie());
    // The arrival of the HTML marks the end of the copy. The loop then runs a little more, so that
    // the card can handle that end and start its countdown.
    ASSERT_TRUE(Tests::attendreQue([&] { return pp.html().has_value(); }, 5000));
    laisserTourner();
    Plateforme::PressePapiers::installer(nullptr);
    // Stops one unit short of the duration, then adds it: the state holds at dureeDuCopie - 1 and
    // falls at exactly dureeDuCopie.
    horloge.avancer(CarteACopier::dureeDuCopie - 1);
    EXPECT_TRUE(carte.copie());
    horloge.avancer(1);
    EXPECT_FALSE(carte.copie());
}

// Follows one answer from waiting to finished. Parts come and go with the content, and those that
// remain must be the same widgets.
TEST(CorpsDeReponseTest, attenteRecitEtSourcesGardees) {
    struct Recit {
        const char* nom;
        ActivityView a;
        bool montre;
    };
    ActivityView fin;
    // A tail alone does not make an account worth showing. A group, a plan or a pending label
    // does, even when the group or the plan is empty, as here.
    fin.tail = u"…"_qs;
    ActivityView groupe;
    groupe.groups = {ActivityGroup{}};
    ActivityView plan;
    plan.plan = ActivityPlan{};
    ActivityView enAttente;
    enAttente.pendingLabel = u"Recherche"_qs;
    for (const Recit& r : {Recit{"sa fin seule", fin, false}, Recit{"un groupe", groupe, true},
                           Recit{"un plan", plan, true}, Recit{"un libellé en attente", enAttente, true}}) {
        SCOPED_TRACE(r.nom);
        EXPECT_EQ(CorpsDeReponse::recitMontre(r.a), r.montre);
    }

    // Un tour en cours sans texte : la ligne d'attente, pas de texte.
    const QDateTime depuis = Plateforme::Horloge::courante().maintenant();
    // A start date in attente is what marks the turn as running; the text and the sources are
    // still empty, so the body has nothing but its waiting line.
    ContenuDeReponse c;
    c.attente = depuis;
    CorpsDeReponse corps(c, VarianteDuFil::ecran, nullptr, {}, nullptr);
    EXPECT_EQ(corps.texte(), nullptr);
    ASSERT_NE(corps.ligneDAttente(), nullptr);

    // Le texte arrive, avec des sources : l'attente reste la même ligne.
    auto* attente = corps.ligneDAttente();
    // The second paragraph is deliberately cut short, so that the next update extends it without
    // touching the first.
    c.texte = u"Premier paragraphe.\n\nSecond"_qs;
    c.sources = {SourceKb{1, u"rh"_qs, u"RH"_qs, u"Guide RH"_qs}};
    corps.mettreAJour(c);
    ASSERT_NE(corps.texte(), nullptr);
    EXPECT_EQ(corps.ligneDAttente(), attente);
    ASSERT_NE(corps.sources(), nullptr);
    corps.sources()->entete()->click();
    ASSERT_TRUE(corps.sources()->ouverte());

    // Une relecture qui fait grandir la réponse : le premier bloc et la carte dépliée restent.
    auto* md = qobject_cast<VueMarkdown*>(corps.texte()->segments()[0]);
    QWidget* premier = md->blocs().front();
    c.texte += u" paragraphe."_qs;
    // Clearing the start date ends the turn, and the waiting line is then removed, not hidden: the
    // accessor returns null.
    c.attente.reset();
    corps.mettreAJour(c);
    EXPECT_EQ(md->blocs().front(), premier);
    EXPECT_EQ(corps.ligneDAttente(), nullptr);
    EXPECT_TRUE(corps.sources()->ouverte());
}

// Pairs a source too long for the card with a short one, to check that the first is cut without
// the second suffering. The result is also drawn in both aspects.
TEST(CorpsDeReponseTest, lesRangeesDesSourcesTiennentDansLaCarte) {
    SourceKb longue{1, u"mes-notes-abc"_qs, std::nullopt,
                    u"Compte rendu détaillé de la réunion du comité de pilotage du chantier de la rue des Lilas"_qs};
    longue.documentId = u"doc-1"_qs;
    // The sentence is repeated six times so that it clearly exceeds two lines at the width used
    // below.
    longue.extrait =
        QString(u"Le comité valide le calendrier des travaux et demande un nouveau chiffrage. "_qs).repeated(6);
    SourceKb courte{5, u"rh"_qs, u"RH"_qs, u"Guide RH"_qs};
    courte.extrait = u"Congés"_qs;
    for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
        Rendus::Feuille f(aspect);
        auto* v = new QVBoxLayout(&f);
        v->setContentsMargins(24, 24, 24, 24);
        auto* carte = new CarteSources(
            {longue, courte}, [](const SourceKb&) {}, &f);
        v->addWidget(carte);
        // Dépliée avant d'être montrée : d'un coup, sans glissement.
        carte->entete()->click();
        // The width is set first with a token height. The needed height depends on how the text
        // wraps at 480, so it is read after a first layout and applied in a second step.
        f.resize(480, 10);
        f.show();
        QApplication::processEvents();
        f.resize(480, f.sizeHint().height());
        QApplication::processEvents();
        const QList<QWidget*> rangees = carte->rangees();
        ASSERT_EQ(rangees.size(), 2);
        auto* titre = rangees[0]->findChild<Texte*>(u"titre"_qs);
        auto* extrait = rangees[0]->findChild<Texte*>(u"extrait"_qs);
        // Both labels are found by object name, so renaming them in the card breaks this check
        // before the measures are reached.
        ASSERT_TRUE(titre && extrait);
        // Le titre trop long se coupe sur sa ligne, l'extrait après deux lignes ; la carte ne déborde pas.
        EXPECT_TRUE(titre->coupeA(titre->width()));
        EXPECT_EQ(extrait->lignesPosees(extrait->width()), 2);
        EXPECT_LE(rangees[0]->geometry().right(), carte->width());
        // The short title must stay whole, which shows that cutting depends on the text and is not
        // applied to the rows in general.
        EXPECT_FALSE(rangees[1]->findChild<Texte*>(u"titre"_qs)->coupeA(rangees[1]->width()));
        Rendus::ecrire(&f, "sources-" + Rendus::nomAspect(aspect));
    }
}

// The row is built before the profile is loaded, so its avatar starts without initials and must
// fill in when the profile arrives, without being rebuilt.
TEST_F(MessageVueTest, avatarDeLaRangeeDUneQuestion) {
    connecter();
    // La rangée suit le profil, même arrivé après elle.
    RangeeDeQuestion r(session.get());
    EXPECT_TRUE(r.avatar()->initiales().isEmpty());
    attendre(session->chargerProfilSiBesoin());
    ASSERT_TRUE(session->profil());
    // The expected initials come from the shared rule applied to the loaded profile, so the test
    // does not depend on the account's name. The check that they are not empty keeps the
    // comparison from passing on two empty strings.
    const QString attendues = ReglesDuFil::initiales(session->profil()->nomComplet, session->profil()->email);
    ASSERT_FALSE(attendues.isEmpty());
    EXPECT_EQ(r.avatar()->initiales(), attendues);
    EXPECT_EQ(r.avatar()->style(), AvatarVue::Style::teinte);
    EXPECT_EQ(r.avatar()->size(), QSize(28, 28));
    // La largeur n'est dite qu'à un changement de plus d'un demi-point.
    r.setAttribute(Qt::WA_DontShowOnScreen);
    r.resize(300, 60);
    r.show();
    QApplication::processEvents();
    // The list is connected after the first layout, so the initial width of 300 is not in it.
    QList<double> dites;
    QObject::connect(&r, &RangeeDeQuestion::largeurChangee, [&](double l) { dites << l; });
    // 300 to 400 is announced; 400 by 80 changes the height alone and says nothing; 401 is one
    // point more, above the half-point threshold, and is announced. That leaves 400 and 401.
    r.resize(400, 60);
    r.resize(400, 80);
    r.resize(401, 80);
    EXPECT_EQ(dites, (QList<double>{400, 401}));
}

// Draws a question, a finished answer with its cards, and an answer in progress, one above the
// other, so that the pieces can be judged together. It compares nothing by itself.
TEST_F(MessageVueTest, planche) {
    connecter();
    // Waits for the profile before building anything, so that the question's avatar is drawn with
    // its initials.
    attendre(session->chargerProfilSiBesoin());
    for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
        Rendus::Feuille f(aspect);
        auto* v = new QVBoxLayout(&f);
        v->setContentsMargins(24, 24, 24, 24);
        v->setSpacing(18);
        RevelationDuFil revelation;
        Message q = message(u"q"_qs, u"user"_qs, u"Peux-tu rédiger le courriel pour Yves ?"_qs);
        q.attachments = QList<PieceJointeMessage>{{u"plan.pdf"_qs, 48213, u"application/pdf"_qs}};
        auto* mq = new MessageVue(q, {}, VarianteDuFil::ecran, session.get(), &revelation, &f);
        v->addWidget(mq);
        Message r = message(u"r"_qs, u"assistant"_qs, avecPassage);
        r.footprint = Empreinte{2.4, 0.0123};
        r.sources = QList<SourceKb>{SourceKb{1, u"rh"_qs, u"RH"_qs, u"Guide RH"_qs}};
        r.avisDeLimite = AvisDeLimite{u"Vous avez atteint la limite de votre formule pour aujourd'hui."_qs,
                                      std::nullopt};
        GeneratedFile bilan;
        bilan.id = u"f1"_qs;
        bilan.filename = u"Bilan du déménagement.docx"_qs;
        bilan.format = u"docx"_qs;
        bilan.bytes = 48213;
        // With a PDF address the download button of the card becomes a menu, as the test on file
        // cards shows.
        bilan.pdfUrl = u"/api/files/f1/pdf"_qs;
        r.files = {bilan};
        ContexteDuMessage ctx;
        ctx.ajouterALaNote = [](const QString&) {};
        auto* mr = new MessageVue(r, ctx, VarianteDuFil::ecran, session.get(), &revelation, &f);
        v->addWidget(mr);
        ContenuDeReponse enCours;
        enCours.texte = u"Je regarde les **dates** disponibles"_qs;
        // The wait began 4.2 seconds before the current time of the application's clock, so the
        // line is drawn as for a turn already under way.
        enCours.attente = Plateforme::Horloge::courante().maintenant().addMSecs(-4200);
        v->addWidget(new CorpsDeReponse(enCours, VarianteDuFil::ecran, session.get(), {}, nullptr, &f));
        // The shared revelation holds one id and it goes to the answer. The question shows its
        // actions through the screen reader setting instead, so both sets of actions are in the
        // picture.
        revelation.definir(u"r"_qs);
        mq->definirLecteurDEcran(true);
        f.resize(640, 10);
        f.show();
        QApplication::processEvents();
        // Same two steps as for the sources: lay out at the final width, then take the height that
        // this width calls for.
        f.resize(640, f.sizeHint().height());
        QApplication::processEvents();
        Rendus::ecrire(&f, "message-" + Rendus::nomAspect(aspect));
    }
}

// Follows a download from the click to the save dialog, for a file with its original alone and for
// one that also has a PDF. The dialogs are replaced by a recording fake, so nothing is written to
// disk.
TEST_F(MessageVueTest, carteDUnFichierProduit) {
    connecter();
    const QDateTime maintenant = Plateforme::Horloge::courante().maintenant();
    GeneratedFile f;
    f.id = u"f1"_qs;
    f.filename = u"Bilan.docx"_qs;
    f.format = u"docx"_qs;
    f.bytes = 2048;
    // Sans date lisible, deux morceaux ; avec une date, trois.
    EXPECT_EQ(CarteFichier::sousTitre(f, maintenant).count(u" · "_qs), 1);
    f.createdAt = maintenant.toString(Qt::ISODate);
    EXPECT_EQ(CarteFichier::sousTitre(f, maintenant).count(u" · "_qs), 2);

    Plateforme::DialoguesDeFichiersEnMemoire boites;
    Plateforme::DialoguesDeFichiers::installer(&boites);
    struct Cas {
        const char* nom;
        std::optional<QString> pdfUrl;
        bool pdf;
        std::string chemin;
        QString propose;
    };
    for (const Cas& c : {Cas{"sans PDF : l'original d'un clic", std::nullopt, false, "/api/files/f1", u"Bilan.docx"_qs},
                         Cas{"le PDF, au menu", u"/api/files/f1/pdf"_qs, true, "/api/files/f1/pdf", u"Bilan.pdf"_qs}}) {
        SCOPED_TRACE(c.nom);
        // The answer is held back by 300 ms, long enough to look at the card while the download is
        // in flight. An immediate answer could be finished before the checks below.
        serveur.scripter("GET", c.chemin,
                         {200, "octets", {{"Content-Type", "application/octet-stream"}}, std::chrono::milliseconds(300),
                          false, 1});
        f.pdfUrl = c.pdfUrl;
        // The fake keeps what it recorded in the first case, so the arrival of a new request is
        // measured from this count.
        const auto avant = boites.enregistrements.size();
        CarteFichier carte(f, session.get());
        EXPECT_EQ(carte.vignette()->accessibleName(), u"Voir Bilan.docx"_qs);
        EXPECT_LE(carte.sizeHint().width(), CarteFichier::largeur);
        if (c.pdf) {
            // Le bouton ouvre le menu : rien ne part avant un choix.
            carte.telecharger()->click();
            EXPECT_FALSE(carte.telechargement());
            carte.telechargerLePdf();
        } else {
            carte.telecharger()->click();
        }
        // Pendant le téléchargement : le rouet, la phrase pour le PDF, aucun bouton.
        EXPECT_TRUE(carte.telechargement());
        // The card distinguishes the PDF from the original during the download, because the
        // explanatory phrase goes with the PDF alone.
        EXPECT_EQ(carte.pdfEnCours(), c.pdf);
        EXPECT_TRUE(carte.telecharger()->isHidden());
        EXPECT_EQ(!carte.indication()->isHidden(), c.pdf);
        // The save dialog is asked for once the bytes have arrived; until then the recorded count
        // does not move.
        ASSERT_TRUE(Tests::attendreQue([&] { return boites.enregistrements.size() == avant + 1; }, 5000));
        // The proposed name follows what was downloaded: for the PDF, "Bilan.docx" becomes
        // "Bilan.pdf".
        EXPECT_EQ(boites.enregistrements.last().nom, c.propose);
        EXPECT_FALSE(carte.telechargement());
        EXPECT_FALSE(carte.telecharger()->isHidden());
    }
    Plateforme::DialoguesDeFichiers::installer(nullptr);
}

// The name is shortened in the middle, because the end carries the extension, which tells the kind
// of file.
TEST_F(MessageVueTest, leNomDUnFichierSeCoupeAuMilieu) {
    connecter();
    GeneratedFile f;
    f.id = u"f1"_qs;
    f.format = u"docx"_qs;
    struct Cas {
        const char* nom;
        QString filename;
        bool coupe;
    };
    for (const Cas& c :
         {Cas{"un nom court, entier", u"Bilan.docx"_qs, false},
          Cas{"un nom trop long, coupé au milieu",
              u"Compte rendu de la réunion du comité de pilotage du chantier de la rue des Lilas.docx"_qs, true}}) {
        SCOPED_TRACE(c.nom);
        f.filename = c.filename;
        CarteFichier carte(f, session.get());
        carte.setAttribute(Qt::WA_DontShowOnScreen);
        // The card is given its greatest width, so the long name is cut even in the most
        // favourable case.
        carte.resize(CarteFichier::largeur, carte.sizeHint().height());
        carte.show();
        QApplication::processEvents();
        EXPECT_LE(carte.width(), CarteFichier::largeur);
        const QString montre = carte.nom()->text();
        EXPECT_EQ(montre.contains(u"…"_qs), c.coupe);
        // The full name stays available to a screen reader, whether or not the visible text is
        // cut.
        EXPECT_EQ(carte.nom()->accessibleName(), c.filename);
        if (c.coupe) {
            // Le début et l'extension restent lisibles.
            EXPECT_TRUE(montre.startsWith(u"Compte"_qs));
            EXPECT_TRUE(montre.endsWith(u".docx"_qs));
        } else {
            EXPECT_EQ(montre, c.filename);
        }
    }
}

// Cards are matched to files by id, not by rank. Matching by rank would hand a running download to
// another file as soon as one is inserted in front.
TEST_F(MessageVueTest, lesCartesDesFichiersSuiventLaListeEtGardentLeurEtat) {
    connecter();
    Plateforme::DialoguesDeFichiersEnMemoire boites;
    Plateforme::DialoguesDeFichiers::installer(&boites);
    // Delayed by 300 ms, so that the list can change while the download is still running.
    serveur.scripter(
        "GET", "/api/files/f1",
        {200, "octets", {{"Content-Type", "application/octet-stream"}}, std::chrono::milliseconds(300), false, 1});
    // Makes files that differ by id and name alone, so a card kept by mistake can only be
    // recognised by its identity.
    auto fichier = [](QString id, QString nom) {
        GeneratedFile f;
        f.id = std::move(id);
        f.filename = std::move(nom);
        f.format = u"docx"_qs;
        f.bytes = 2048;
        return f;
    };
    ContenuDeReponse c;
    c.texte = u"Voici les documents."_qs;
    c.fichiers = {fichier(u"f1"_qs, u"Bilan.docx"_qs)};
    QWidget fenetre;
    fenetre.setAttribute(Qt::WA_DontShowOnScreen);
    auto* v = new QVBoxLayout(&fenetre);
    auto* corps = new CorpsDeReponse(c, VarianteDuFil::ecran, session.get(), {}, nullptr, &fenetre);
    v->addWidget(corps);
    // Wide enough for two cards side by side, which the comparisons of x further down rely on.
    fenetre.resize(1200, 400);
    fenetre.show();
    QApplication::processEvents();
    ASSERT_EQ(corps->fichiers().size(), 1);
    CarteFichier* bilan = corps->fichiers()[0];
    const auto avant = boites.enregistrements.size();
    bilan->telecharger()->click();
    ASSERT_TRUE(bilan->telechargement());

    // La liste grandit pendant le téléchargement (un fichier devant, le PDF du premier servi) :
    // la carte du premier reste, téléchargement compris, à son nouveau rang.
    c.fichiers = {fichier(u"f2"_qs, u"Annexe.docx"_qs), fichier(u"f1"_qs, u"Bilan.docx"_qs)};
    // The PDF address arrives during the download of the original. The running download is not
    // affected: the name proposed at the end is still "Bilan.docx".
    c.fichiers[1].pdfUrl = u"/api/files/f1/pdf"_qs;
    corps->mettreAJour(c);
    ASSERT_EQ(corps->fichiers().size(), 2);
    EXPECT_EQ(corps->fichiers()[0]->fichier().id, u"f2"_qs);
    // The same pointer at rank 1 instead of 0: the card was moved, not rebuilt.
    EXPECT_EQ(corps->fichiers()[1], bilan);
    EXPECT_TRUE(bilan->telechargement());
    EXPECT_FALSE(corps->fichiers()[0]->telechargement());
    QApplication::processEvents();
    // The list returned by fichiers() and the place on screen are checked separately, since a card
    // could change rank in the list without moving in the layout.
    EXPECT_LT(corps->fichiers()[0]->x(), bilan->x());

    // Le téléchargement fini, le fichier est proposé.
    ASSERT_TRUE(Tests::attendreQue([&] { return boites.enregistrements.size() == avant + 1; }, 5000));
    EXPECT_EQ(boites.enregistrements.last().nom, u"Bilan.docx"_qs);
    EXPECT_FALSE(bilan->telechargement());
    // Le PDF servi entre-temps : « Télécharger » ouvre le menu, rien ne part.
    bilan->telecharger()->click();
    // The card took the new address into account although it was built without it: the click that
    // started a download at first now opens a menu.
    EXPECT_TRUE(bilan->telecharger()->menuOuvert());
    EXPECT_FALSE(bilan->telechargement());

    // Les deux échangés, puis le premier retiré : les cartes restantes sont les mêmes, dans l'ordre.
    CarteFichier* annexe = corps->fichiers()[0];
    // A pure exchange, with the same two ids: no card may be created or destroyed, and both must
    // change place.
    std::swap(c.fichiers[0], c.fichiers[1]);
    corps->mettreAJour(c);
    EXPECT_EQ(corps->fichiers(), (QList<CarteFichier*>{bilan, annexe}));
    QApplication::processEvents();
    EXPECT_LT(bilan->x(), annexe->x());
    // The guarded pointer reads null right after the update, with no event processed in between:
    // the card of a removed file is destroyed at once, not merely hidden or deferred.
    QPointer<CarteFichier> partie = bilan;
    c.fichiers.removeFirst();
    corps->mettreAJour(c);
    EXPECT_EQ(corps->fichiers(), QList<CarteFichier*>{annexe});
    EXPECT_TRUE(partie.isNull());
    Plateforme::DialoguesDeFichiers::installer(nullptr);
}

// mettreAJour returns true when the message could take the new content in place, and false when
// the host must build another widget. The test checks what is kept on success, then the two
// refusals.
TEST(MessageVueCotes, uneReponseServieANouveauSeMetAJourEnPlace) {
    GeneratedFile bilan;
    bilan.id = u"f1"_qs;
    bilan.filename = u"Bilan.docx"_qs;
    Message r = message(u"r"_qs, u"assistant"_qs, u"Voici le bilan."_qs);
    r.files = {bilan};
    r.sources = QList<SourceKb>{SourceKb{1, u"rh"_qs, u"RH"_qs, u"Guide RH"_qs}};
    MessageVue v(r, {}, VarianteDuFil::ecran, nullptr, nullptr);
    // value(0) gives null on an empty list instead of failing, and the next assertion catches it.
    CarteFichier* carte = v.corps()->fichiers().value(0);
    ASSERT_NE(carte, nullptr);
    v.corps()->sources()->entete()->click();
    PiedDeReponse* pied = v.pied();
    ASSERT_NE(pied, nullptr);

    // Un fichier et une source de plus, même texte : le corps, ses cartes et le pied restent.
    GeneratedFile annexe = bilan;
    // The copy differs from the first file by its id alone, name included. That is enough for a
    // second card to be made.
    annexe.id = u"f2"_qs;
    r.files << annexe;
    r.sources->append(SourceKb{2, u"rh"_qs, u"RH"_qs, u"Annexe"_qs});
    CorpsDeReponse* corps = v.corps();
    ASSERT_TRUE(v.mettreAJour(r, {}));
    EXPECT_EQ(v.corps(), corps);
    ASSERT_EQ(corps->fichiers().size(), 2);
    EXPECT_EQ(corps->fichiers()[0], carte);
    EXPECT_TRUE(corps->sources()->ouverte());
    EXPECT_EQ(corps->sources()->rangees().size(), 2);
    // The footer depends on the text, which has not changed, so it keeps its identity even though
    // files and sources were added.
    EXPECT_EQ(v.pied(), pied);

    // Le texte change : le pied est refait sur le nouveau texte ; vide, il s'en va.
    r.content = u"Voici le bilan, et son annexe."_qs;
    ASSERT_TRUE(v.mettreAJour(r, {}));
    ASSERT_NE(v.pied(), nullptr);
    // actions() must follow the new footer. Left on the old one, the revelation of the actions
    // would act on a destroyed widget.
    EXPECT_EQ(v.actions(), v.pied());
    r.content = u"  "_qs;
    ASSERT_TRUE(v.mettreAJour(r, {}));
    EXPECT_EQ(v.pied(), nullptr);
    // A blank text removes the footer but leaves the file cards, so an answer can consist of its
    // files alone.
    EXPECT_EQ(corps->fichiers()[0], carte);

    // Une question, ou un message devenu question : à refaire par l'hôte.
    MessageVue q(message(u"q"_qs, u"user"_qs, u"Et alors ?"_qs), {}, VarianteDuFil::ecran, nullptr, nullptr);
    // A question is refused even when its role is unchanged and its text alone differs. The second
    // refusal concerns an answer whose role has become "user": its side would be wrong.
    EXPECT_FALSE(q.mettreAJour(message(u"q"_qs, u"user"_qs, u"Et donc ?"_qs), {}));
    EXPECT_FALSE(v.mettreAJour(message(u"r"_qs, u"user"_qs, u"Oui"_qs), {}));
}

// The list of sources may change entirely under an open card. The card keeps its identity and its
// fold while its rows are replaced, and a new card appears only after the sources have been gone
// for one update.
TEST(CorpsDeReponseTest, laCarteDesSourcesGardeSonPliQuandSesSourcesChangent) {
    ContenuDeReponse c;
    c.texte = u"Oui."_qs;
    c.sources = {SourceKb{1, u"rh"_qs, u"RH"_qs, u"Guide RH"_qs}};
    CorpsDeReponse corps(c, VarianteDuFil::ecran, nullptr, {}, nullptr);
    CarteSources* carte = corps.sources();
    ASSERT_NE(carte, nullptr);
    carte->entete()->click();
    ASSERT_TRUE(carte->ouverte());

    struct Cas {
        const char* nom;
        QList<SourceKb> sources;
        QString compte;
    };
    const SourceKb guide{1, u"rh"_qs, u"RH"_qs, u"Guide RH"_qs};
    const SourceKb notes{2, u"mes-notes-abc"_qs, std::nullopt, u"Compte rendu"_qs};
    const SourceKb contrat{9, u"juridique"_qs, std::nullopt, u"Contrat"_qs};
    // The cases follow one another on the same card: from one source to two, then three with a new
    // one in front, then down to one. They cover growth, insertion at the head and removal.
    for (const Cas& cas : {Cas{"une source de plus", {guide, notes}, u"2 sources"_qs},
                           Cas{"une autre liste", {contrat, guide, notes}, u"3 sources"_qs},
                           Cas{"une seule", {notes}, u"1 source"_qs}}) {
        SCOPED_TRACE(cas.nom);
        c.sources = cas.sources;
        corps.mettreAJour(c);
        // La même carte, toujours dépliée, avec les rangées des nouvelles sources dans leur ordre.
        EXPECT_EQ(corps.sources(), carte);
        EXPECT_TRUE(carte->ouverte());
        // The header's name carries the count and agrees in number: "1 source" but "3 sources".
        EXPECT_EQ(carte->entete()->accessibleName(), cas.compte);
        const QList<QWidget*> rangees = carte->rangees();
        ASSERT_EQ(rangees.size(), cas.sources.size());
        for (qsizetype i = 0; i < rangees.size(); ++i) {
            // A row takes the id of its source as object name, so comparing the names in order
            // checks both the content and the sequence.
            EXPECT_EQ(rangees[i]->objectName(), cas.sources[i].id());
            // Rows added while the card is open must be visible at once; created folded, they
            // would wait for the next toggle.
            EXPECT_FALSE(rangees[i]->isHidden());
            // La dernière rangée seule a sa marge du bas.
            EXPECT_EQ(rangees[i]->layout()->contentsMargins().bottom(), i + 1 == rangees.size() ? 8 : 0);
        }
    }

    // Repliée, elle le reste ; sans sources puis de retour, la carte est neuve et repliée.
    carte->entete()->click();
    c.sources = {guide, notes};
    corps.mettreAJour(c);
    EXPECT_EQ(corps.sources(), carte);
    EXPECT_FALSE(carte->ouverte());
    // Opened once more before the sources go, so that finding the returned card folded proves that
    // it is new and did not inherit the old state.
    carte->entete()->click();
    c.sources.clear();
    corps.mettreAJour(c);
    EXPECT_EQ(corps.sources(), nullptr);
    c.sources = {guide};
    corps.mettreAJour(c);
    ASSERT_NE(corps.sources(), nullptr);
    EXPECT_FALSE(corps.sources()->ouverte());
}

// Takes an answer from its footer button to the fact recorded on the server, passing through the
// form that chooses between a project document and the team's memory. The dialog opens and closes
// asynchronously, hence the waits around it.
TEST_F(MessageVueTest, uneReponseAjouteeAuProjet) {
    connecter();
    // The project exists on the server with the logged-in account as its creator, under the same
    // id as the local one given to the context.
    serveur.deposer("/projets/p1", nlohmann::json{{"id", "p1"}, {"name", "Chantier"}, {"createdBy", idCompte}}.dump());
    Projet projet;
    projet.id = u"p1"_qs;
    projet.name = u"Chantier"_qs;
    projet.memberCount = 3;
    Rendus::Feuille f(Aspect::clair);
    auto* pile = new QVBoxLayout(&f);
    ContexteDuMessage ctx;
    ctx.projet = projet;
    ctx.ajouterALaNote = [](const QString&) {};
    auto* v = new MessageVue(message(u"r"_qs, u"assistant"_qs, u"Le client valide le mardi."_qs), ctx,
                             VarianteDuFil::ecran, session.get(), nullptr, &f);
    pile->addWidget(v);
    f.resize(640, 300);
    f.show();
    // Sans projet, pas d'action ; avec, elle suit la copie.
    MessageVue seule(message(u"r2"_qs, u"assistant"_qs, u"Oui."_qs), {}, VarianteDuFil::ecran, session.get(), nullptr);
    // Without a project the footer has no promotion sheet at all, so feuillePromotion() must be
    // tested before use.
    EXPECT_EQ(seule.pied()->feuillePromotion(), nullptr);
    const auto boutons = v->pied()->boutons();
    ASSERT_EQ(boutons.size(), 3);
    // Adding to the project comes between copying and adding to the note, which moves the note's
    // button from index 1 to index 2.
    EXPECT_EQ(boutons[1]->accessibleName(), u"Ajouter au projet"_qs);
    EXPECT_EQ(boutons[2]->accessibleName(), u"Ajouter à la note"_qs);

    boutons[1]->click();
    ASSERT_TRUE(Tests::attendreQue([&] { return v->pied()->feuillePromotion()->dialogue() != nullptr; }));
    // The dialog is handed over as a general widget. The cast confirms that it is a form before
    // its confirm button is used.
    auto* feuille = qobject_cast<FeuilleFormulaire*>(v->pied()->feuillePromotion()->dialogue());
    ASSERT_TRUE(feuille);
    PromotionDeReponse* modele = PromotionSheet::modeleDe(feuille);
    ASSERT_TRUE(modele);
    EXPECT_EQ(feuille->accessibleName(), u"Ajouter au projet Chantier"_qs);
    auto* contenu = feuille->findChild<SaisieDeFeuille*>(u"contenu"_qs);
    auto* titre = feuille->findChild<SaisieDeFeuille*>(u"titre"_qs);
    auto* champResume = feuille->findChild<ChampFeuille*>(u"champResume"_qs);
    auto* destination = feuille->findChild<Segments*>(u"destination"_qs);
    BoutonFeuille* confirmer = feuille->pied()->boutonConfirmer();
    // The fields are found by object name; checking them together stops the test before a missing
    // one is used.
    ASSERT_TRUE(contenu && titre && champResume && destination && confirmer);
    EXPECT_EQ(contenu->texte(), u"Le client valide le mardi."_qs);
    EXPECT_TRUE(champResume->isHidden());
    EXPECT_EQ(confirmer->text(), u"Ajouter le document"_qs);
    // The input prompt is read on the inner line editor, as it belongs to the Qt widget and not to
    // the sheet's field.
    EXPECT_EQ(qobject_cast<QLineEdit*>(titre->editeur())->placeholderText(), u"Compte rendu du 3 mars"_qs);
    // The text is already filled in from the answer, so the missing title is what holds the button
    // back.
    EXPECT_FALSE(confirmer->actif());  // pas de titre

    // La mémoire d'équipe : le résumé entre le titre et le texte, une autre invite, une autre action.
    destination->boutons()[1]->click();
    EXPECT_FALSE(champResume->isHidden());
    EXPECT_EQ(confirmer->text(), u"Ajouter à la mémoire"_qs);
    EXPECT_EQ(qobject_cast<QLineEdit*>(titre->editeur())->placeholderText(), u"Le client valide le mardi"_qs);
    titre->definirTexte(u"Mardi"_qs);
    EXPECT_TRUE(confirmer->actif());
    // Emptying the text disables the button again even with a title: both are required. The text
    // is then put back so that the sending can go on.
    contenu->definirTexte(QString());
    EXPECT_FALSE(confirmer->actif());
    contenu->definirTexte(u"Le client valide le mardi."_qs);
    ASSERT_TRUE(confirmer->actif());

    confirmer->click();
    // Waits for the stored fact rather than for the sheet, so the check bears on what the server
    // received.
    ASSERT_TRUE(Tests::attendreQue([&] { return !serveur.lire("/projetsContenu/p1/memoire/0").empty(); }));
    const auto fait = nlohmann::json::parse(serveur.lire("/projetsContenu/p1/memoire/0"));
    EXPECT_EQ(fait["title"], "Mardi");
    // The summary field was left empty, and the key is then omitted instead of being sent as an
    // empty string.
    EXPECT_FALSE(fait.contains("summary"));
    // La feuille se ferme d'elle-même ; l'action peut la rouvrir.
    ASSERT_TRUE(Tests::attendreQue([&] { return v->pied()->feuillePromotion()->feuille() == nullptr; }));
    boutons[1]->click();
    ASSERT_TRUE(Tests::attendreQue([&] { return v->pied()->feuillePromotion()->dialogue() != nullptr; }));
    Rendus::ecrire(v->pied()->feuillePromotion()->dialogue(), "promotion-clair");
    Rendus::Feuille sombre(Aspect::sombre);
    auto* pileSombre = new QVBoxLayout(&sombre);
    // This sheet is created directly, without a footer or a dialog, and placed in a dark window.
    // Its destination is set on the model, which must bring the form up to date.
    auto* feuilleSombre = PromotionSheet::creer(*session, projet, u"Le client valide le mardi."_qs, &sombre);
    pileSombre->addWidget(feuilleSombre);
    PromotionSheet::modeleDe(feuilleSombre)->definirDestination(PromotionDeReponse::Destination::memoire);
    sombre.resize(520, 640);
    sombre.show();
    QApplication::processEvents();
    Rendus::ecrire(feuilleSombre, "promotion-sombre");
}

// Un tour qui avance, relu à chaque sondage (identités neuves) : le corps garde
// le même récit, son geste déplié reste déplié et le pouls de la ligne en vol
// continue sans repartir. Rendus en clair et en sombre.
TEST_F(MessageVueTest, unTourReluGardeSonRecitDeplie) {
    // The body does not build the account itself: it goes through this global factory. It is
    // removed at the end, since other tests create bodies without one.
    CorpsDeReponse::installerFabriqueDActivite(&ActivityRecitView::fabriquer);
    // Builds a turn from two JSON fragments: autres is inserted after the first two groups and
    // must therefore begin with a comma, or be empty; enAttente is the last member of the object.
    // Decoding anew each time gives objects that share nothing with the previous reading.
    const auto tour = [](const char* autres, const char* enAttente) {
        return Json::decoder<ActivityView>(
            R"({"plan": {"done": 1, "total": 2, "steps": [{"title": "Chercher la salle", "status": "done"},
              {"title": "Écrire le courriel", "status": "in_progress"}]},
              "groups": [{"thought": "Je cherche d'abord une salle libre le 8 janvier."},
              {"gesture": {"label": "Recherches", "items": [
                {"action": "Chercher", "kind": "recherche", "params": [{"label": "Requête", "value": "salle"}],
                 "blocks": []},
                {"action": "Chercher encore", "kind": "recherche",
                 "params": [{"label": "Requête", "value": "accès"}], "blocks": []}]}})" +
            QByteArray(autres) + "], " + enAttente + "}");
    };
    for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
        SCOPED_TRACE(Rendus::nomAspect(aspect).toStdString());
        Rendus::Feuille fenetre(aspect);
        auto* l = new QVBoxLayout(&fenetre);
        l->setContentsMargins(16, 16, 16, 16);
        ContenuDeReponse c;
        c.activite = tour("", R"("pendingLabel": "Recherche en cours")");
        c.attente = Plateforme::Horloge::courante().maintenant();
        auto* corps = new CorpsDeReponse(c, VarianteDuFil::ecran, nullptr, {}, nullptr, &fenetre);
        l->addWidget(corps);
        l->addStretch();
        fenetre.resize(520, 700);
        fenetre.show();
        QApplication::processEvents();
        auto* recit = qobject_cast<ActivityRecitView*>(corps->recit());
        ASSERT_TRUE(recit);
        ASSERT_TRUE(recit->enVol() && recit->enVol()->pulse());
        // Reduced motion is switched on just for the unfolding, which then happens at once. It is
        // put back right after, because the pulse observed next is itself a movement.
        Theme::definirMouvementReduit(true);
        recit->gestes().value(0)->basculer();
        Theme::definirMouvementReduit(false);
        // Moves the test clock in steps of 16, from t = 0 to t = 384, which is 25 steps and 400 ms
        // in all. The pulse is then somewhere inside its cycle instead of at its start.
        for (int t = 0; t < 400; t += 16) {
            horloge.avancer(16);
            QApplication::processEvents();
        }
        // Taken just before the update. The clock does not move between this reading and the
        // comparison, so an animation that restarted would show in the opacity.
        const double opacite = recit->enVol()->robot()->opacite();
        auto* enVol = recit->enVol();

        // Adds a second gesture after the first and changes the pending label, as a later reading
        // of the same turn would. The first gesture is described again in full, with the same
        // content.
        c.activite = tour(R"(, {"gesture": {"items": [{"action": "Lire", "line": "Lecture du plan d'accès",
            "kind": "lecture", "params": [], "blocks": []}]}})", R"("pendingLabel": "Rédaction du courriel")");
        c.texte = u"Voici une salle libre le **8 janvier**."_qs;
        corps->mettreAJour(c);
        QApplication::processEvents();
        // Stops here if the account was rebuilt, since the pointers read below belong to it.
        ASSERT_EQ(corps->recit(), recit);
        ASSERT_EQ(recit->gestes().size(), 2);
        EXPECT_TRUE(recit->gestes()[0]->ouvert());
        EXPECT_TRUE(recit->gestes()[0]->liste()->isVisible());
        EXPECT_EQ(recit->enVol(), enVol);
        EXPECT_TRUE(enVol->pulse());
        // An exact comparison is possible because the time has not advanced. A different value
        // would mean that the pulse had been started again with the new label.
        EXPECT_DOUBLE_EQ(enVol->robot()->opacite(), opacite);
        // Qt returns a negative value when the layout has no height that depends on the width; the
        // window then keeps its 700.
        const int h = fenetre.layout()->totalHeightForWidth(520);
        fenetre.resize(520, h > 0 ? h : 700);
        QApplication::processEvents();
        Rendus::saisir(&fenetre, u"reponse-en-cours-recit-"_qs + Rendus::nomAspect(aspect) + u".png"_qs);

        // Sans activité, le récit s'en va.
        c.activite.reset();
        corps->mettreAJour(c);
        EXPECT_EQ(corps->recit(), nullptr);
    }
    CorpsDeReponse::installerFabriqueDActivite({});
}
