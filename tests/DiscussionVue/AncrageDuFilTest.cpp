// L'ancrage de la liste d'un fil : sur un faux défilement (ce qui est demandé,
// de part et d'autre des seuils), puis dans une vraie fenêtre contre la
// doublure, 60 longues réponses : l'ouverture arrive en bas, une réponse qui
// grandit reste en vue, la molette (par le serveur X quand l'écran de test est
// là) cesse le suivi, le retour au bas le reprend, la page précédente garde le
// message du haut à sa hauteur, un message visé est atteint et cerné 2,5 s, un
// redimensionnement au bas y reste.

#include "Core/FilDeDiscussion/FilDeDiscussion.h"
#include "UI/Composants/ListeACles.h"
#include "UI/DiscussionVue/AncrageDuFil.h"
#include "UI/DiscussionVue/ReglesDuFil.h"
#include "UI/MessageVue/CarteDeRecette.h"
#include "UI/MessageVue/CarteSources.h"
#include "UI/MessageVue/PiecesDesCartes.h"
#include "UI/Theme.h"
#include "tests/Session/BancSession.h"
#include "tests/UI/Rendus.h"

#include <QtCore/QDir>
#include <QtCore/QProcess>
#include <QtGui/QImage>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

using J = nlohmann::ordered_json;
using A = DefilementDuFil::Ancre;

namespace {

// Checks how a conversation list keeps its place, then the rules and cards shown in it.
// AncrageDuFil decides where to scroll and hands its requests to a DefilementDuFil: a recording
// fake first shows the exact requests on both sides of each threshold, then a real scroll area fed
// by FilDeDiscussion shows their effect on the screen. The later tests cover the text and size
// rules, the folding of the recipe and source cards, and rendered sheets in light and dark. Delays
// and animations run on a virtual clock, so a step generally advances the clock first and then
// lets Qt process its events before anything is measured.
struct Appel {
    QString id;
    A ancre;
    int ms;
    bool operator==(const Appel&) const = default;
};

// Records each request in order and moves nothing. It reports no known position for a row, and the
// last argument of allerA is not recorded, so the expected lists bear on the target, the anchor
// and the duration.
class FauxDefilement final : public DefilementDuFil {
public:
    void allerA(const QString& id, Ancre ancre, int ms, double) override { appels << Appel{id, ancre, ms}; }
    std::optional<double> hautDe(const QString&) const override { return std::nullopt; }
    QList<Appel> appels;
};

}  // namespace

class AncrageDuFilTest : public BancSession {};

TEST_F(AncrageDuFilTest, surUnFauxDefilement) {
    const Appel basAnime{DefilementDuFil::bas, A::bas, AncrageDuFil::dureeVersLeBas};
    const Appel basSec{DefilementDuFil::bas, A::bas, 0};
    {
        SCOPED_TRACE("vers le bas, puis une seconde fois sans animation");
        FauxDefilement f;
        AncrageDuFil a(f);
        a.versLeBas();
        EXPECT_EQ(f.appels, QList<Appel>{basAnime});
        // Stops one millisecond before the second request, then crosses the limit, which pins the
        // delay exactly.
        horloge.avancer(AncrageDuFil::delaiSecondBas - 1);
        EXPECT_EQ(f.appels.size(), 1);
        horloge.avancer(1);
        EXPECT_EQ(f.appels, (QList<Appel>{basAnime, basSec}));
        // Without animation both requests are still made, the first now with a duration of 0 as
        // well.
        a.definirSansAnimation(true);
        f.appels.clear();
        a.versLeBas();
        horloge.avancer(AncrageDuFil::delaiSecondBas);
        EXPECT_EQ(f.appels, (QList<Appel>{basSec, basSec}));
    }
    {
        SCOPED_TRACE("un défilement de l'utilisateur, de part et d'autre de 40 points");
        struct Cas {
            double distance;
            bool suit;
        };
        // The limit of 40 is inclusive: 40 still follows the bottom, 41 no longer does.
        for (const Cas& c : {Cas{40, true}, Cas{41, false}, Cas{400, false}, Cas{0, true}}) {
            FauxDefilement f;
            AncrageDuFil a(f);
            a.defilementParLUtilisateur(c.distance);
            EXPECT_EQ(a.suivreLeBas(), c.suit) << c.distance;
            a.versLeBas();
            // Once the user has moved away, versLeBas makes no request at all, so new content
            // cannot pull the view.
            EXPECT_EQ(f.appels.size(), c.suit ? 1 : 0) << c.distance;
            // La liste revenue près du bas, par quelque moyen que ce soit, le suit.
            a.position(40);
            EXPECT_TRUE(a.suivreLeBas());
        }
    }
    {
        SCOPED_TRACE("atteindre : grand par le haut, court au centre, cerné 2,5 s");
        struct Cas {
            double hauteur;
            A ancre;
        };
        // With a thread 500 high the switch happens at 452, that is 48 less than the view: from
        // there the target is placed by its top, and at 451 it is still centred.
        for (const Cas& c : {Cas{452, A::haut}, Cas{451, A::centre}}) {
            FauxDefilement f;
            AncrageDuFil a(f);
            a.definirHauteurFil(500);
            a.atteindre(u"m7"_qs);
            EXPECT_FALSE(a.suivreLeBas());
            EXPECT_EQ(a.surligne(), u"m7"_qs);
            a.mesure(c.hauteur);
            horloge.avancer(AncrageDuFil::delaiReplacement);
            // Three requests: one at once, centred because the height is not known yet, one when
            // the measure arrives with the anchor it calls for, and one after the replacement
            // delay. None is animated.
            EXPECT_EQ(f.appels, (QList<Appel>{{u"m7"_qs, A::centre, 0}, {u"m7"_qs, c.ancre, 0}, {u"m7"_qs, c.ancre, 0}}))
                << c.hauteur;
            EXPECT_FALSE(a.cibleSePose());
            // The replacement delay has already been spent, so it is subtracted: the clock now
            // stands one millisecond before the end of the highlight, counted from atteindre.
            horloge.avancer(AncrageDuFil::dureeDuSurlignage - AncrageDuFil::delaiReplacement - 1);
            EXPECT_EQ(a.surligne(), u"m7"_qs);
            horloge.avancer(1);
            EXPECT_FALSE(a.surligne());
        }
    }
    {
        SCOPED_TRACE("un défilement pendant que la cible se pose l'y laisse");
        FauxDefilement f;
        AncrageDuFil a(f);
        a.definirHauteurFil(500);
        a.atteindre(u"m7"_qs);
        // The user's move comes before the measure, so the two later requests are given up and the
        // list holds the first one alone.
        a.defilementParLUtilisateur(300);
        a.mesure(600);
        horloge.avancer(AncrageDuFil::delaiReplacement);
        EXPECT_EQ(f.appels, (QList<Appel>{{u"m7"_qs, A::centre, 0}}));
        // Une seconde cible relance le cerne pour elle seule.
        a.atteindre(u"m9"_qs);
        // Counted from the first target, this goes past the end of its highlight. That m9 is still
        // highlighted shows that the first delay no longer clears anything.
        horloge.avancer(AncrageDuFil::dureeDuSurlignage - 1);
        EXPECT_EQ(a.surligne(), u"m9"_qs);
    }
}

namespace {

// Une vraie liste de fil, faite de libellés : les messages chargés puis la réponse en cours.
class ListeDeTest {
public:
    // Builds the circle between the two objects: the anchoring needs a scroller to be constructed,
    // and the scroller is told about the anchoring afterwards through lier. Qt runs slots in the
    // order of their connection, so connecting remplir before brancher updates the rows before any
    // reaction that brancher attaches to the same signal.
    explicit ListeDeTest(FilDeDiscussion& fil) : fil_(fil) {
        zone.resize(520, 420);
        zone.setWidgetResizable(true);
        auto* contenu = new QWidget;
        colonne_ = new QVBoxLayout(contenu);
        colonne_->setSpacing(8);
        // The stretch takes index 0 and pushes a short thread to the bottom of the area. The rows
        // therefore start at 1, the number given to ListeACles below.
        colonne_->addStretch(1);
        zone.setWidget(contenu);
        lignes_ = std::make_unique<ListeACles>(colonne_, 1);
        defilement = std::make_unique<DefilementDeZone>(zone, [this](const QString& id) { return lignes_->rangee(id); });
        ancrage = std::make_unique<AncrageDuFil>(*defilement);
        defilement->lier(ancrage.get());
        ancrage->definirSansAnimation(false);
        QObject::connect(&fil, &FilDeDiscussion::detailChange, &zone, [this] { remplir(); });
        ancrage->brancher(fil);
    }
    // Rebuilds the wanted rows from the thread's current detail: its messages in order, then one
    // row with a fixed key while a reply is running. That row disappears by itself once the run is
    // over, and a thread without detail gives an empty list.
    void remplir() {
        struct Rangee {
            QString id;
            QString texte;
        };
        QList<Rangee> rangees;
        if (fil_.detail()) {
            for (const auto& m : fil_.detail()->messages)
                rangees << Rangee{m.id, m.content};
            if (fil_.detail()->runStatus && fil_.detail()->runStatus->enCours())
                rangees << Rangee{u"en-cours"_qs, fil_.detail()->runStatus->text.value_or(u"…"_qs)};
        }
        // Rows are matched by id. An existing label just has its text replaced, which is how the
        // running reply grows in place; its object name is set at creation, as the id cannot
        // change for a given row.
        lignes_->poser(
            rangees, [](const Rangee& r) { return r.id; },
            [this](const Rangee& r) {
                auto* l = new QLabel(r.texte);
                l->setWordWrap(true);
                l->setObjectName(r.id);
                return l;
            },
            [](QWidget* w, const Rangee& r) {
                static_cast<QLabel*>(w)->setText(r.texte);
                return true;
            });
    }
    QWidget* rangee(const QString& id) const { return lignes_->rangee(id); }
    // Top of the row in viewport coordinates: 0 is flush with the top of the view and a negative
    // value is above it. The row must exist, since the pointer is not checked.
    double yDansLaVue(const QString& id) const { return rangee(id)->mapTo(zone.viewport(), QPoint(0, 0)).y(); }
    double distance() const { return defilement->distanceDuBas(); }

    // Members are destroyed from last to first: the rows, then the anchoring, then the scroller it
    // refers to, and finally the area the scroller refers to. Reordering them would leave a
    // reference to a dead object.
    QScrollArea zone;
    std::unique_ptr<DefilementDeZone> defilement;
    std::unique_ptr<AncrageDuFil> ancrage;

private:
    FilDeDiscussion& fil_;
    QVBoxLayout* colonne_;
    std::unique_ptr<ListeACles> lignes_;
};

// The platform is tested first, so no process is launched elsewhere. A missing xdotool makes
// execute return a negative code, which counts as no X server to drive.
bool sousX11() {
    return QGuiApplication::platformName() == u"xcb" &&
           QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("version")}) == 0;
}

// Un cran de molette sur la liste : par le serveur X quand l'écran de test est
// là, sinon par l'événement que Qt en ferait.
void molette(QScrollArea& zone, bool versLeHaut) {
    if (sousX11()) {
        // The X server sends the wheel to the window under the pointer, so the pointer is moved to
        // the middle of the view before the click. Buttons 4 and 5 are the wheel up and down.
        const QPoint centre = zone.viewport()->mapToGlobal(zone.viewport()->rect().center());
        QProcess::execute(QStringLiteral("xdotool"),
                          {QStringLiteral("mousemove"), QString::number(centre.x()), QString::number(centre.y()),
                           QStringLiteral("click"), versLeHaut ? QStringLiteral("4") : QStringLiteral("5")});
        // The notch comes back through the X server as an ordinary event, so the loop has to run
        // for a while before it is seen. The synthetic event below is delivered at once.
        laisserTourner(150);
        return;
    }
    const QPointF ici = zone.viewport()->rect().center();
    // 120 is one notch in Qt's units, and a positive value scrolls up.
    QWheelEvent e(ici, zone.viewport()->mapToGlobal(ici), QPoint(), QPoint(0, versLeHaut ? 120 : -120), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(zone.viewport(), &e);
}

// The number makes each text distinct and the repetition sets its height: 6 sentences for an
// ordinary reply, 60 for the one that must exceed the view.
std::string longue(int n, int fois) {
    std::string t = "Réponse " + std::to_string(n) + ". ";
    for (int i = 0; i < fois; ++i)
        t += "Le déménagement se prépare en trois temps : la salle, l'équipe et les accès. ";
    return t;
}

}  // namespace

TEST_F(AncrageDuFilTest, dansUneVraieFenetre) {
    connecter();
    J messages = J::array();
    // Even indexes are questions and odd ones replies, so m110, aimed at later, is a short
    // question and m91 a very long reply.
    for (int i = 0; i < 120; ++i) {
        const bool question = i % 2 == 0;
        // La réponse m91 est plus haute que la vue ; les autres tiennent dedans.
        const std::string texte = question ? "Question " + std::to_string(i) : longue(i, i == 91 ? 60 : 6);
        messages.push_back({{"id", "m" + std::to_string(i)},
                            {"role", question ? "user" : "assistant"},
                            {"content", texte},
                            {"files", J::array()},
                            {"position", i}});
    }
    serveur.deposer("/conversations/c1", J({{"id", "c1"},
                                            {"proprietaire", idCompte},
                                            {"title", "Déménagement"},
                                            {"updatedAt", "2026-01-01T10:00:00Z"},
                                            {"origin", "assistant"},
                                            {"messages", messages},
                                            {"enAttente", J::array()}})
                                             .dump());
    serveur.deposer("/tour", J({{"scripte", true}, {"mode", "file"}}).dump());
    FilDeDiscussion fil(u"c1"_qs);
    ListeDeTest liste(fil);
    liste.zone.show();
    ASSERT_TRUE(Tests::attendreQue([&] { return liste.zone.isVisible(); }));
    attendre(fil.ouvrirLeFil(session.get()));
    // Lets the second, unanimated move to the bottom happen: it corrects the first one if the rows
    // had not reached their final height.
    horloge.avancer(AncrageDuFil::delaiSecondBas);
    laisserTourner();
    EXPECT_EQ(liste.distance(), 0) << "l'ouverture arrive en bas";
    EXPECT_TRUE(liste.ancrage->suivreLeBas());

    // Une réponse qui grandit reste en vue.
    ASSERT_TRUE(fil.envoyer(u"Et ensuite ?"_qs, {}, std::nullopt, std::nullopt, std::nullopt, {}, {}));
    ASSERT_TRUE(Tests::attendreQue([&] { return !fil.envoi(); }));
    for (int i = 0; i < 2; ++i) {
        // The order matters at each turn: the clock triggers the poll, the answer changes the
        // rows, the layout settles, and the clock then carries the scroll animation to its end.
        // Measuring before the last pass would catch the view on its way.
        horloge.avancer(FilDeDiscussion::intervalleDeSondage);
        ASSERT_TRUE(Tests::attendreQue([&] { return liste.rangee(u"en-cours"_qs) != nullptr; }));
        laisserTourner();
        horloge.avancer(AncrageDuFil::dureeVersLeBas);
        laisserTourner();
        EXPECT_EQ(liste.distance(), 0) << i;
    }

    // La molette vers le haut : le suivi cesse, la réponse grandit sans tirer la vue.
    molette(liste.zone, true);
    molette(liste.zone, true);
    // Two notches have to take the view beyond the threshold before the next check means anything,
    // and those sent through the X server may arrive late.
    ASSERT_TRUE(Tests::attendreQue([&] { return liste.distance() > AncrageDuFil::procheDuBas; }));
    EXPECT_FALSE(liste.ancrage->suivreLeBas());
    const int lue = liste.zone.verticalScrollBar()->value();
    const auto texte = fil.detail()->runStatus->text;
    horloge.avancer(FilDeDiscussion::intervalleDeSondage);
    // Waits for the reply to have really changed; without this an unmoved scroll bar would prove
    // nothing.
    ASSERT_TRUE(Tests::attendreQue([&] { return fil.detail()->runStatus->text != texte; }));
    // Gives an unwanted animation the time to finish, so that it would show in the scroll bar
    // value.
    horloge.avancer(AncrageDuFil::dureeVersLeBas);
    laisserTourner();
    EXPECT_EQ(liste.zone.verticalScrollBar()->value(), lue);

    // La molette vers le bas jusqu'au bas : le suivi reprend.
    for (int i = 0; i < 20 && liste.distance() > AncrageDuFil::procheDuBas; ++i)
        molette(liste.zone, false);
    // Les crans partis du serveur X arrivent tous, même en retard.
    EXPECT_TRUE(Tests::attendreQue([&] { return liste.distance() <= AncrageDuFil::procheDuBas; }))
        << liste.distance();
    EXPECT_TRUE(liste.ancrage->suivreLeBas());

    // La page précédente : le message qui était le premier reste à sa hauteur.
    const QString premier = fil.detail()->messages.first().id;
    // Goes to the very top, where the oldest loaded message is in view, before the previous page
    // is inserted above it.
    liste.zone.verticalScrollBar()->setValue(0);
    laisserTourner();
    const double avant = liste.yDansLaVue(premier);
    attendre(liste.ancrage->chargerAnciens());
    laisserTourner();
    // Confirms that a page was really added at the front; otherwise the unchanged height checked
    // next would be trivially true.
    EXPECT_NE(fil.detail()->messages.first().id, premier);
    EXPECT_NEAR(liste.yDansLaVue(premier), avant, 1);

    // Un message visé : court au centre, grand par le haut ; cerné 2,5 s.
    const double vue = liste.defilement->hauteurVisible();
    liste.ancrage->atteindre(u"m110"_qs);
    // This list does not report row heights by itself, so the test hands over the measure that the
    // anchoring waits for after atteindre.
    liste.ancrage->mesure(liste.rangee(u"m110"_qs)->height());
    horloge.avancer(AncrageDuFil::delaiReplacement);
    laisserTourner();
    const double centre = liste.yDansLaVue(u"m110"_qs) + liste.rangee(u"m110"_qs)->height() / 2.0;
    // Compares the middle of the row with the middle of the view. Halves of whole pixel heights
    // can each be rounded, hence the tolerance of 1.5.
    EXPECT_NEAR(centre, vue / 2, 1.5);
    // Makes sure the long reply really falls in the placed-by-the-top case; with a wider font or
    // window the test would otherwise check the wrong branch.
    ASSERT_GE(liste.rangee(u"m91"_qs)->height(), vue - AncrageDuFil::margeDeLaCible);
    liste.ancrage->atteindre(u"m91"_qs);
    liste.ancrage->mesure(liste.rangee(u"m91"_qs)->height());
    horloge.avancer(AncrageDuFil::delaiReplacement);
    laisserTourner();
    EXPECT_NEAR(liste.yDansLaVue(u"m91"_qs), 0, 1);
    horloge.avancer(AncrageDuFil::dureeDuSurlignage - AncrageDuFil::delaiReplacement - 1);
    EXPECT_EQ(liste.ancrage->surligne(), u"m91"_qs);
    horloge.avancer(1);
    EXPECT_FALSE(liste.ancrage->surligne());

    // Au bas, un redimensionnement y reste.
    liste.ancrage->reprendreLeBas();
    horloge.avancer(AncrageDuFil::delaiSecondBas);
    laisserTourner();
    ASSERT_EQ(liste.distance(), 0);
    // The view loses 120 pixels in height, so without a correction the same scroll position would
    // no longer be the bottom.
    liste.zone.resize(520, 300);
    laisserTourner();
    horloge.avancer(AncrageDuFil::dureeRecalage);
    laisserTourner();
    EXPECT_EQ(liste.distance(), 0);
}

TEST(ReglesDuFilTest, tables) {
    struct Compte {
        int n, total;
        bool feminin;
        const char* attendu;
    };
    // A count of zero is worded in the given gender, and the total takes the plural from 2 on: 0
    // and 1 stay singular, as French requires.
    for (const Compte& c : {Compte{2, 5, true, "2 sur 5"}, Compte{0, 5, true, "Aucune, 5 disponibles"},
                            Compte{0, 1, false, "Aucun, 1 disponible"}, Compte{0, 2, false, "Aucun, 2 disponibles"},
                            Compte{0, 0, true, "Aucune, 0 disponible"}})
        EXPECT_EQ(ReglesDuFil::compte(c.n, c.total, c.feminin), QString::fromUtf8(c.attendu)) << c.attendu;

    struct Hauteur {
        QSizeF taille;
        std::optional<double> attendu;
    };
    // No height gives no limit. Below a width of 600 the limit is half the height, 700 giving 350;
    // from 600 on it is 80 %, 700 giving 560, with a ceiling of 600 that 751 reaches (600.8) and
    // 749 does not (599.2).
    for (const Hauteur& h : {Hauteur{{800, 0}, std::nullopt}, Hauteur{{599, 700}, 350.0}, Hauteur{{600, 700}, 560.0},
                             Hauteur{{900, 751}, 600.0}, Hauteur{{900, 749}, 599.2}})
        EXPECT_EQ(ReglesDuFil::hauteurMaxCarte(h.taille), h.attendu) << h.taille.width() << "×" << h.taille.height();

    struct Initiales {
        std::optional<QString> nom, email;
        QString attendu;
    };
    // The first two characters of the trimmed name, in capitals, and not one letter per word:
    // "marie curie" gives MA. A blank name falls back to the address, and nothing at all gives an
    // empty text. The emoji takes two UTF-16 units but counts as one character, so it must not be
    // cut in half.
    for (const Initiales& i : {Initiales{u"  marie curie"_qs, u"x@y.fr"_qs, u"MA"_qs},
                               Initiales{u" \n"_qs, u"zoe@example.org"_qs, u"ZO"_qs},
                               Initiales{std::nullopt, std::nullopt, QString()},
                               Initiales{u"\U0001F600bc"_qs, std::nullopt, u"\U0001F600B"_qs}})
        EXPECT_EQ(ReglesDuFil::initiales(i.nom, i.email), i.attendu) << i.attendu.toStdString();

    struct Annonce {
        QString libelle;
        bool depliee;
        QString attendu;
    };
    // A label that says just "recette", whatever its case and outer spaces, adds nothing and
    // leaves the state alone. Another label is put in front as it stands, leading space included.
    for (const Annonce& a : {Annonce{u"Recette"_qs, true, u"Dépliée"_qs}, Annonce{u" recette "_qs, false, u"Repliée"_qs},
                             Annonce{u" Compte rendu"_qs, false, u" Compte rendu, Repliée"_qs}}) {
        RecetteDeMessage r;
        r.libelle = a.libelle;
        EXPECT_EQ(ReglesDuFil::etatAnnonce(r, a.depliee), a.attendu) << a.attendu.toStdString();
    }

    using M = ReglesDuFil::MorceauDeQuestion;
    // Both citations have the same base and reference: the first one gives the title, so "Doublon"
    // must not appear.
    const QList<Citation> citations = {{u"guide"_qs, u"p 3"_qs, u"Guide"_qs, std::nullopt},
                                       {u"guide"_qs, u"p 3"_qs, u"Doublon"_qs, std::nullopt}};
    // The text is cut around each token and the plain pieces are kept between them. The prefix is
    // accepted in capitals, the space of the reference is encoded as %20 in the link, and an
    // unknown document still gets a link under a replacement title.
    EXPECT_EQ(ReglesDuFil::attribue(u"Voir [[kb:guide:p 3]] et [[KB:autre:x]]."_qs, citations),
              (QList<M>{{u"Voir "_qs, std::nullopt},
                        {u"Guide"_qs, QUrl(u"quorel-kb://guide/p%203"_qs)},
                        {u" et "_qs, std::nullopt},
                        {u"Document introuvable"_qs, QUrl(u"quorel-kb://autre/x"_qs)},
                        {u"."_qs, std::nullopt}}));
    EXPECT_EQ(ReglesDuFil::attribue(u"Sans jeton"_qs, citations), (QList<M>{{u"Sans jeton"_qs, std::nullopt}}));
}

namespace {

// The absence sentence and the mention are optional, and a missing value differs from a blank one:
// the tests pass both to check that blanks are treated as nothing to show.
RecetteDeMessage recetteDe(QString libelle, std::optional<QString> consigne, std::optional<QString> absence = {},
                           std::optional<QString> mention = {}) {
    RecetteDeMessage r;
    r.id = u"r1"_qs;
    r.libelle = std::move(libelle);
    r.consigne = std::move(consigne);
    r.absence = std::move(absence);
    r.mention = std::move(mention);
    return r;
}

QStringList textesVisibles(QWidget* w) {
    QStringList l;
    // isVisibleTo asks whether the label would show if the card itself were shown. Cards that are
    // not on screen can thus be checked, while folded content stays out of the list.
    for (auto* t : w->findChildren<QLabel*>())
        if (t->isVisibleTo(w))
            l << t->text();
    return l;
}

}  // namespace

TEST(CarteDeRecetteTest, enTeteCorpsEtHauteurs) {
    // Blank lines between the sentences make 40 separate paragraphs, tall enough to exceed the
    // limit of either variant.
    QString quarante;
    for (int i = 0; i < 40; ++i)
        quarante += u"Ligne %1 de la consigne.\n\n"_qs.arg(i);
    {
        SCOPED_TRACE("sans corps : une ligne, ni bouton ni chevron");
        // An instruction made of blanks counts as no body, so there is nothing to unfold. The
        // label, trimmed and compared without case, gives the plain title instead of being
        // repeated after it.
        CarteDeRecette c(recetteDe(u"  recette  "_qs, u" \n"_qs), VarianteDuFil::ecran, 0);
        EXPECT_EQ(c.bouton(), nullptr);
        EXPECT_EQ(textesVisibles(&c), QStringList{u"Recette"_qs});
    }
    {
        SCOPED_TRACE("une consigne : le bouton déplie, l'état annoncé suit");
        QWidget hote;
        auto* c = new CarteDeRecette(recetteDe(u"Synthèse hebdo"_qs, u"Résume la semaine."_qs, std::nullopt,
                                               u"  "_qs),
                                     VarianteDuFil::ecran, 500, &hote);
        hote.resize(600, 400);
        hote.show();
        ASSERT_NE(c->bouton(), nullptr);
        EXPECT_EQ(c->bouton()->accessibleName(), u"Voir la consigne de la recette"_qs);
        EXPECT_EQ(c->bouton()->accessibleDescription(), u"Synthèse hebdo, Repliée"_qs);
        EXPECT_EQ(textesVisibles(c), QStringList{u"Recette · Synthèse hebdo"_qs});
        c->bouton()->click();
        EXPECT_TRUE(c->depliee());
        EXPECT_EQ(c->bouton()->accessibleDescription(), u"Synthèse hebdo, Dépliée"_qs);
        // The card is told a thread width of 500 and may take at most 400 of it, even though its
        // host is 600 wide.
        EXPECT_LE(c->maximumWidth(), 400);
        c->bouton()->click();
        EXPECT_FALSE(c->depliee());
    }
    {
        SCOPED_TRACE("une phrase d'absence et une mention : montrées dépliées seulement");
        // With no instruction, the absence sentence alone is enough to give the card a body and a
        // button. The mention is shown with its outer spaces as received.
        CarteDeRecette c(recetteDe(u"RECETTE"_qs, std::nullopt, u"Aucune consigne à montrer."_qs, u" Par Zoé "_qs),
                         VarianteDuFil::panneau, 0);
        EXPECT_EQ(c.etatAnnonce(), u"Repliée"_qs);
        EXPECT_EQ(textesVisibles(&c), QStringList{u"Recette"_qs});
        c.bouton()->click();
        EXPECT_EQ(textesVisibles(&c), (QStringList{u"Recette"_qs, u"Aucune consigne à montrer."_qs, u" Par Zoé "_qs}));
    }
    struct Hauteur {
        const char* nom;
        VarianteDuFil variante;
        QString consigne;
        bool plafonnee;
        int plafond;
    };
    // A long instruction stops at exactly 180 in the panel and 260 on the screen. A short one
    // keeps its own height, below the limit, so no empty space is reserved.
    for (const Hauteur& h : {Hauteur{"quarante lignes dans le panneau", VarianteDuFil::panneau, quarante, true, 180},
                             Hauteur{"quarante lignes à l'écran", VarianteDuFil::ecran, quarante, true, 260},
                             Hauteur{"trois lignes", VarianteDuFil::panneau, u"Un.\n\nDeux.\n\nTrois."_qs, false, 180}}) {
        SCOPED_TRACE(h.nom);
        QWidget hote;
        auto* c = new CarteDeRecette(recetteDe(u"R"_qs, h.consigne), h.variante, 500, &hote);
        hote.resize(600, 800);
        // The host has to be shown before the click for the layout to give the instruction a real
        // height to measure.
        hote.show();
        c->bouton()->click();
        if (h.plafonnee)
            EXPECT_EQ(c->hauteurDeLaConsigne(), h.plafond);
        else
            EXPECT_LT(c->hauteurDeLaConsigne(), h.plafond);
    }
}

TEST(CarteDeRecetteTest, leChevronSuitLeTitreRepliEtSeTientAuBoutDeplie) {
    for (const VarianteDuFil variante : {VarianteDuFil::ecran, VarianteDuFil::panneau}) {
        SCOPED_TRACE(variante == VarianteDuFil::ecran ? "écran" : "panneau");
        QWidget hote;
        auto* c = new CarteDeRecette(recetteDe(u"Synthèse"_qs, u"Résume."_qs), variante, 500, &hote);
        hote.resize(600, 400);
        hote.show();
        // Positions are meaningful once the pending layout has run, which is why events are
        // processed here and again after the click.
        QApplication::processEvents();
        auto* chevron = c->bouton()->findChild<ChevronDeCarte*>();
        auto* titre = c->bouton()->findChild<QLabel*>();
        ASSERT_TRUE(chevron && titre);
        // The spacing is read from the card's own size table, so the test follows each variant.
        // QRect::right() is the last pixel inside the rectangle, hence the correction by 1 in the
        // distances.
        const int espacement = CarteDeRecette::tailles(variante).espacement;
        // Replié : la largeur naturelle, le chevron à l'espacement du titre.
        EXPECT_EQ(chevron->x() - titre->geometry().right() - 1, espacement);
        // Kept before unfolding: the minimum width must then grow by exactly 4, the extra gap
        // required between title and chevron, whatever the font.
        const int repliee = c->bouton()->minimumSizeHint().width();
        c->bouton()->click();
        QApplication::processEvents();
        // Déplié : au moins 4 de plus entre eux, le chevron au bord de la carte.
        EXPECT_EQ(c->bouton()->minimumSizeHint().width(), repliee + 4);
        EXPECT_GT(chevron->x() - titre->geometry().right() - 1, espacement + 4);
        // The chevron ends at the header's horizontal margin from the edge, so it sits at the end
        // of the unfolded card and no longer beside the title.
        EXPECT_EQ(chevron->geometry().right() + 1,
                  c->bouton()->width() - CarteDeRecette::tailles(variante).margeEnteteH);
    }
}

TEST(CarteDeRecetteTest, planche) {
    // Sans mouvement, les cartes dépliées sont rendues pliure faite (chevron tourné).
    Theme::definirMouvementReduit(true);
    for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
        // One sheet per appearance with four cards: a title alone, a folded recipe, an unfolded
        // one with formatted text and a mention, and the panel variant with its absence sentence.
        Rendus::Feuille f(aspect);
        auto* v = new QVBoxLayout(&f);
        v->setContentsMargins(24, 24, 24, 24);
        v->setSpacing(16);
        v->addWidget(new CarteDeRecette(recetteDe(u"Recette"_qs, std::nullopt), VarianteDuFil::ecran, 520, &f), 0,
                     Qt::AlignLeft);
        v->addWidget(new CarteDeRecette(recetteDe(u"Synthèse hebdo"_qs, u"Résume"_qs), VarianteDuFil::ecran, 520, &f),
                     0, Qt::AlignLeft);
        auto* ouverte = new CarteDeRecette(
            recetteDe(u"Compte rendu"_qs,
                      u"## Consigne\n\nFais un **compte rendu** de la réunion :\n\n- décisions ;\n- actions."_qs,
                      std::nullopt, u"Recette de l'équipe"_qs),
            VarianteDuFil::ecran, 520, &f);
        ouverte->bouton()->click();
        v->addWidget(ouverte, 0, Qt::AlignLeft);
        auto* panneau = new CarteDeRecette(recetteDe(u"Relance"_qs, std::nullopt, u"Aucune consigne à montrer."_qs),
                                           VarianteDuFil::panneau, 360, &f);
        panneau->bouton()->click();
        v->addWidget(panneau, 0, Qt::AlignLeft);
        // The width is fixed first, 520 for the cards plus two margins of 24, with a provisional
        // height. Wrapped text knows its height once the width is applied, so the sheet takes its
        // final height after a first pass of events.
        f.resize(568, 10);
        f.show();
        QApplication::processEvents();
        f.resize(568, f.sizeHint().height());
        QApplication::processEvents();
        Rendus::ecrire(&f, "carte-recette-" + Rendus::nomAspect(aspect));
    }
    // The setting is global, so it is put back for the tests that follow.
    Theme::definirMouvementReduit(false);
}

namespace {

// The name, both identifiers and the excerpt are optional because each absence changes the row:
// the text shown for the base, whether it can be clicked, and whether it has a third label.
SourceKb source(qint64 n, QString base, std::optional<QString> nom, QString document, std::optional<QString> id,
                std::optional<QString> externe = {}, std::optional<QString> extrait = {}) {
    SourceKb s;
    s.n = n;
    s.knowledgeBase = std::move(base);
    s.knowledgeBaseName = std::move(nom);
    s.document = std::move(document);
    s.documentId = std::move(id);
    s.externalId = std::move(externe);
    s.extrait = std::move(extrait);
    return s;
}

}  // namespace

TEST(CarteSourcesTest, compteRangeesEtClics) {
    EXPECT_EQ(CarteSources::compte(1), u"1 source"_qs);
    EXPECT_EQ(CarteSources::compte(2), u"2 sources"_qs);
    // The first source has a document id, the second a blank one but a usable external id, the
    // third two blank ones. The first two can therefore be opened and the third cannot. The second
    // also lacks a base name, so "Mes notes" has to be worked out from its key.
    const QList<SourceKb> sources = {
        source(3, u"guide"_qs, u"Guide interne"_qs, u"Déménagement"_qs, u"d1"_qs),
        source(5, u"mes-notes-zoe"_qs, std::nullopt, u"Notes du 8"_qs, u"  "_qs, u"x9"_qs, u"   "_qs),
        source(9, u"faq"_qs, u"faq"_qs, u"Accès"_qs, u" "_qs, u""_qs),
    };
    struct Cas {
        const char* nom;
        bool ouvrir;
        QList<bool> cliquables;
    };
    // Without a function to open documents, no row may be clickable, whatever identifiers the
    // sources carry.
    for (const Cas& c : {Cas{"l'hôte sait ouvrir", true, {true, true, false}}, Cas{"sans ouvrir", false, {false, false, false}}}) {
        SCOPED_TRACE(c.nom);
        QStringList ouvertes;
        CarteSources carte(sources, c.ouvrir ? CarteSources::Ouvrir([&](const SourceKb& s) { ouvertes << s.document; })
                                             : CarteSources::Ouvrir());
        EXPECT_EQ(carte.entete()->accessibleName(), u"3 sources"_qs);
        EXPECT_EQ(carte.entete()->accessibleDescription(), u"Déplier la liste des documents"_qs);
        // While folded, the card has no rows at all, rather than hidden ones; the same holds after
        // the last click.
        EXPECT_TRUE(carte.rangees().isEmpty());
        carte.entete()->click();
        EXPECT_EQ(carte.entete()->accessibleDescription(), u"Replier la liste des documents"_qs);
        const auto r = carte.rangees();
        ASSERT_EQ(r.size(), 3);
        QStringList badges, bases;
        for (int i = 0; i < 3; ++i) {
            // A row that can be opened is a button and the others are plain widgets, so the result
            // of the cast tells them apart and a null one is not clicked.
            auto* b = qobject_cast<QAbstractButton*>(r[i]);
            EXPECT_EQ(b != nullptr, c.cliquables[i]) << i;
            if (b)
                b->click();
            // The second label of a row holds the name of the base; the comparison below depends
            // on that order.
            const auto textes = r[i]->findChildren<QLabel*>();
            bases << textes[1]->text();
        }
        EXPECT_EQ(bases, (QStringList{u"Guide interne"_qs, u"Mes notes"_qs, u"faq"_qs}));
        // Clicks reach the host in row order and with the right source, and the row without
        // identifier adds nothing.
        EXPECT_EQ(ouvertes, c.ouvrir ? (QStringList{u"Déménagement"_qs, u"Notes du 8"_qs}) : QStringList());
        // Un extrait de trois espaces se montre ; aucun sinon.
        EXPECT_EQ(r[1]->findChildren<QLabel*>().size(), 3);
        EXPECT_EQ(r[0]->findChildren<QLabel*>().size(), 2);
        carte.entete()->click();
        EXPECT_TRUE(carte.rangees().isEmpty());
    }
}

TEST(CarteSourcesTest, lePliDesCartesGlisseEtTourneLeChevronEnQuinzeCentiemes) {
    Plateforme::HorlogeVirtuelle horloge;
    // The clock is a local variable installed by address, so it has to be uninstalled at the end
    // of the test, before it goes out of scope.
    Plateforme::Horloge::installer(&horloge);
    const QList<SourceKb> sources = {source(1, u"guide"_qs, u"Guide interne"_qs, u"Guide"_qs, u"p3"_qs),
                                     source(2, u"faq"_qs, u"FAQ"_qs, u"Accès"_qs, u"p4"_qs)};
    // The two cards have no common way to reach their button, so each case brings its own
    // functions to build the card and find it. The same steps then run on both, with the final
    // angle as the other difference.
    struct Cas {
        const char* nom;
        std::function<QWidget*(QWidget*)> faire;
        std::function<QAbstractButton*(QWidget*)> bouton;
        double angleOuvert;
    };
    const Cas cas[] = {
        {"recette : un demi-tour",
         [](QWidget* h) {
             return new CarteDeRecette(recetteDe(u"Synthèse"_qs, u"Un.\n\nDeux.\n\nTrois."_qs), VarianteDuFil::ecran,
                                       500, h);
         },
         [](QWidget* c) { return static_cast<CarteDeRecette*>(c)->bouton(); }, 180},
        {"sources : un quart de tour", [&](QWidget* h) { return new CarteSources(sources, {}, h); },
         [](QWidget* c) { return static_cast<QAbstractButton*>(static_cast<CarteSources*>(c)->entete()); }, 90},
    };
    for (const Cas& c : cas) {
        for (const bool reduit : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.nom << (reduit ? ", mouvement réduit" : ""));
            Theme::definirMouvementReduit(reduit);
            QWidget hote;
            auto* pile = new QVBoxLayout(&hote);
            QWidget* carte = c.faire(&hote);
            // Left alignment and the stretch below let the card keep its natural height. Without
            // them the layout would give it the room of the 600-high host and folding could not be
            // measured.
            pile->addWidget(carte, 0, Qt::AlignLeft);
            pile->addStretch(1);
            hote.resize(600, 600);
            hote.show();
            QApplication::processEvents();
            auto* chevron = carte->findChild<ChevronDeCarte*>();
            ASSERT_NE(chevron, nullptr);
            // Reference for the whole round trip: after folding again, the height must come back
            // to this exact value.
            const int replie = carte->height();
            const auto avancer = [&](int ms) {
                horloge.avancer(ms);
                QApplication::processEvents();
            };

            c.bouton(carte)->click();
            // 75 ms is half of the 150 ms animation, so height and angle must be strictly between
            // their two ends. The further 100 ms bring the total to 175, past the end. With
            // reduced motion the final state must be there with no time elapsed, once events are
            // processed.
            avancer(reduit ? 0 : 75);
            if (!reduit) {
                EXPECT_GT(carte->height(), replie);
                EXPECT_GT(chevron->angle(), 0);
                EXPECT_LT(chevron->angle(), c.angleOuvert);
                avancer(100);
            }
            const int deplie = carte->height();
            EXPECT_GT(deplie, replie);
            EXPECT_EQ(chevron->angle(), c.angleOuvert);

            c.bouton(carte)->click();
            avancer(reduit ? 0 : 75);
            if (!reduit) {
                // Halfway back, the height has to lie between the two ends, which shows that
                // folding slides as well instead of jumping.
                EXPECT_LT(carte->height(), deplie);
                EXPECT_GT(carte->height(), replie);
                avancer(100);
            }
            EXPECT_EQ(carte->height(), replie);
            EXPECT_EQ(chevron->angle(), 0);
        }
    }
    Theme::definirMouvementReduit(false);
    Plateforme::Horloge::installer(nullptr);
}

TEST(CarteSourcesTest, planche) {
    for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
        Rendus::Feuille f(aspect);
        auto* v = new QVBoxLayout(&f);
        v->setContentsMargins(24, 24, 24, 24);
        v->setSpacing(16);
        // The first source has a name and a long excerpt, to show how text wraps. The second has
        // neither name, identifier nor excerpt, so its row shows the name drawn from the key.
        const QList<SourceKb> sources = {
            source(1, u"guide"_qs, u"Guide interne"_qs, u"Guide du déménagement"_qs, u"p3"_qs, std::nullopt,
                   u"Le déménagement se prépare en trois temps : la salle, l'équipe et les accès. Chaque étape a "
                   u"son responsable et son échéance, rappelés chaque lundi."_qs),
            source(2, u"mes-notes-zoe"_qs, std::nullopt, u"Réunion du 8 janvier"_qs, std::nullopt),
        };
        v->addWidget(new CarteSources(sources, [](const SourceKb&) {}, &f));
        // The same sources twice on one sheet, folded above and unfolded here, so that both states
        // can be compared in one image.
        auto* ouverte = new CarteSources(sources, [](const SourceKb&) {}, &f);
        ouverte->entete()->click();
        v->addWidget(ouverte);
        f.resize(568, 10);
        f.show();
        QApplication::processEvents();
        // The height is taken from the size hint after a first layout at the final width, since
        // the wrapped excerpt decides how tall the unfolded card is.
        f.resize(568, f.sizeHint().height());
        QApplication::processEvents();
        Rendus::ecrire(&f, "carte-sources-" + Rendus::nomAspect(aspect));
    }
}
