// Le récit d'activité d'une réponse, lu comme le service l'envoie, dans une
// vraie fenêtre : ce qui se montre ou non, les noms accessibles, le pli des
// gestes, les boîtes des blocs, la ligne en vol et son pouls ; rendus en
// clair et en sombre.

#include "UI/RecitDActivite/ActivityRecitView.h"

#include "Plateforme/PressePapiers/PressePapiers.h"
#include "UI/Composants/Animateur.h"

#include "UI/Composants/Texte.h"
#include "UI/Theme.h"
#include "tests/UI/Rendus.h"

#include <QtGui/QAccessible>
#include <QtTest/QTest>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

using namespace RecitDActivite;

namespace {

// Two calls on the same bytes do not give equal views: the groups get new ids at each decoding,
// which the tests on re-reading rely on.
ActivityView lire(const QByteArray& json) {
    return Json::decoder<ActivityView>(json);
}

// Le récit dans une fenêtre de 420 points de large, montrée.
struct Fenetre {
    // Builds the view from the JSON, lays it out and shows it, then runs one round of events so
    // that sizes and visibility are settled before a test reads them. With margins of 16 on both
    // sides, a window 420 wide leaves 388 points to the view.
    explicit Fenetre(const QByteArray& json, Aspect aspect = Aspect::clair) {
        fenetre = std::make_unique<Rendus::Feuille>(aspect);
        // With this attribute on, Qt lays a window out without putting it on the screen, so it has
        // to be cleared before show().
        fenetre->setAttribute(Qt::WA_DontShowOnScreen, false);
        auto* l = new QVBoxLayout(fenetre.get());
        l->setContentsMargins(16, 16, 16, 16);
        recit = new ActivityRecitView(lire(json), fenetre.get());
        l->addWidget(recit);
        // The stretch takes the spare height of the 900-point window. Without it the view could be
        // stretched, and the tests that compare the height of a gesture before and after folding
        // would measure the window instead.
        l->addStretch();
        fenetre->resize(420, 900);
        fenetre->show();
        QApplication::processEvents();
    }
    std::unique_ptr<Rendus::Feuille> fenetre;
    // Owned by the window through Qt parenting, hence the raw pointer. A test that deletes the
    // view must put the new one here before it uses the fixture again.
    ActivityRecitView* recit;
};

// Name that assistive tools read for the widget. A widget without an accessible interface gives an
// empty string, so the comparison fails with a readable difference rather than a crash.
QString nom(QWidget* w) {
    auto* i = QAccessible::queryAccessibleInterface(w);
    return i ? i->text(QAccessible::Name) : QString();
}

// Same path as nom(), but for the description, where the header says what pressing it will do.
QString indice(QWidget* w) {
    auto* i = QAccessible::queryAccessibleInterface(w);
    return i ? i->text(QAccessible::Description) : QString();
}

// Collects the words shown under racine, in the order of the object tree and not by position on
// screen. Tests compare the whole list, so an extra row or a stray empty label makes them fail as
// surely as a missing one.
QStringList textesVisibles(QWidget* racine) {
    QStringList t;
    for (auto* w : racine->findChildren<QWidget*>()) {
        // Visibility is judged relative to racine: a text inside a folded list is skipped because
        // one of its ancestors is hidden, even if the text itself was never hidden.
        if (!w->isVisibleTo(racine))
            continue;
        // A thought gives its words through texte() and not text(), so it needs a cast of its own.
        if (auto* x = qobject_cast<Texte*>(w))
            t << x->text();
        else if (auto* p = qobject_cast<PenseeDuRecit*>(w))
            t << p->texte();
    }
    return t;
}

// JSON of an item with neither parameter nor block, so with nothing to unfold. The action is
// inserted as is and must hold no quote or backslash; extra lands just before the closing brace
// and must begin with a comma, as in `, "line": "Recherche web"`.
QByteArray item(const char* action, const char* extra = "") {
    return QByteArray(R"({"action": ")") + action + R"(", "kind": "recherche", "params": [], "blocks": [])" + extra +
           "}";
}

// Wraps one gesture in a single group, with no thought, plan or pending label, so that whatever
// the view shows comes from that gesture.
QByteArray unGeste(const QByteArray& geste) {
    return R"({"groups": [{"gesture": )" + geste + "}]}";
}

}  // namespace

// Kinds are compared exactly: "Recherche" with a capital, an empty kind and an unknown one all
// fall back to the dot instead of failing.
TEST(RecitDActivite, pictogrammeDuGenreDeGeste) {
    const std::vector<std::pair<QString, Picto>> cas = {
        {u"recherche"_qs, Picto::loupe},   {u"lecture"_qs, Picto::couches},   {u"ecriture"_qs, Picto::crayonLigne},
        {u"calcul"_qs, Picto::sigma},      {u"delegation"_qs, Picto::robot},  {u"Recherche"_qs, Picto::point},
        {u""_qs, Picto::point},            {u"autre"_qs, Picto::point},
    };
    for (const auto& [kind, picto] : cas)
        EXPECT_EQ(pictoDuGeste(kind), picto) << kind.toStdString();
}

// Two statuses are recognised, "done" and "in_progress". Whatever else arrives, including "Done"
// with a capital and the empty string, is drawn as a ring and read as still to do.
TEST(RecitDActivite, marqueDesEtapesParStatut) {
    struct Cas {
        QString status;
        PlanView::Marque::Forme forme;
        double opacite;
        QString mot;
    };
    const std::vector<Cas> cas = {
        {u"done"_qs, PlanView::Marque::Forme::coche, 0.7, u"fait"_qs},
        {u"in_progress"_qs, PlanView::Marque::Forme::disque, 1, u"en cours"_qs},
        {u"Done"_qs, PlanView::Marque::Forme::anneau, 1, u"à faire"_qs},
        {u"pending"_qs, PlanView::Marque::Forme::anneau, 1, u"à faire"_qs},
        {u""_qs, PlanView::Marque::Forme::anneau, 1, u"à faire"_qs},
    };
    for (const auto& c : cas) {
        const auto m = PlanView::marque(c.status);
        EXPECT_EQ(m.forme, c.forme) << c.status.toStdString();
        EXPECT_DOUBLE_EQ(m.opaciteDuTitre, c.opacite) << c.status.toStdString();
        EXPECT_EQ(m.mot, c.mot) << c.status.toStdString();
        // The offset must not vary with the status, or the marks would no longer line up from one
        // step to the next.
        EXPECT_DOUBLE_EQ(m.decalage, decalageDePremiereLigne());
    }
    EXPECT_GE(decalageDePremiereLigne(), 0);
}

TEST(RecitDActivite, lePlanSaLigneEtSesEtapes) {
    {
        // The counts are shown as received, without clamping: 7 done out of 3 stays "7 sur 3". An
        // empty list of steps leaves the plan line alone.
        Fenetre f(R"({"groups": [], "plan": {"done": 7, "total": 3, "steps": []}})");
        ASSERT_TRUE(f.recit->plan());
        EXPECT_EQ(f.recit->plan()->ligne()->text(), u"Plan · 7 sur 3"_qs);
        EXPECT_TRUE(f.recit->plan()->etapes().isEmpty());
        EXPECT_EQ(textesVisibles(f.recit), QStringList{u"Plan · 7 sur 3"_qs});
    }
    Fenetre f(R"({"groups": [], "plan": {"done": 1, "total": 3, "steps": [
        {"title": "Lire le guide", "status": "done"}, {"title": "Écrire", "status": "in_progress"},
        {"title": "Envoyer", "status": "Done"}]}})");
    // The accessible name joins the title and the word for the status. The third step carries
    // "Done" on purpose and must be read as "à faire".
    const auto etapes = f.recit->plan()->etapes();
    ASSERT_EQ(etapes.size(), 3);
    EXPECT_EQ(nom(etapes[0]), u"Lire le guide, fait"_qs);
    EXPECT_EQ(nom(etapes[1]), u"Écrire, en cours"_qs);
    EXPECT_EQ(nom(etapes[2]), u"Envoyer, à faire"_qs);
    // Le titre d'une étape faite est à 70 %, les autres à pleine encre.
    const QColor encre = Theme::couleur(&Palette::encre, f.recit);
    // The 70 % multiplies the alpha of the ink, which need not be opaque itself; the tolerance
    // absorbs the rounding of QColor.
    EXPECT_NEAR(etapes[0]->findChild<Texte*>()->couleur().alphaF(), 0.7 * encre.alphaF(), 0.01);
    EXPECT_EQ(etapes[2]->findChild<Texte*>()->couleur(), encre);
}

TEST(RecitDActivite, unGroupeSansPenseeNiGesteNeMontreRien) {
    // Three ways to be empty, then one real thought. A label does not save a gesture whose list of
    // items is empty: "Vide" must not appear.
    Fenetre f(R"({"groups": [
        {"thought": ""},
        {"thought": "", "gesture": {"items": []}},
        {"gesture": {"label": "Vide", "items": []}},
        {"thought": "Je relis le guide."}
    ]})");
    EXPECT_EQ(textesVisibles(f.recit), QStringList{u"Je relis le guide."_qs});
    EXPECT_TRUE(f.recit->gestes().isEmpty());
    ASSERT_EQ(f.recit->pensees().size(), 1);
    EXPECT_GT(f.recit->pensees()[0]->interligne(), 0);
    // A plan or a pending label absent from the JSON gives a null pointer, not an empty widget. An
    // empty pending label is another case: it does create the line in flight.
    EXPECT_FALSE(f.recit->plan());
    EXPECT_FALSE(f.recit->enVol());
}

// Checks when a gesture is a plain line and when it becomes a header with a list to unfold, and
// which text stands at the top: the label, else the line of the first item, else its action.
TEST(RecitDActivite, regleDAffichageDesGestes) {
    struct Cas {
        const char* nom;
        QByteArray geste;
        bool ligneSimple;
        QString texteDeTete;      // la ligne simple ou l'en-tête
        // In this table rows appear only for the gesture that has a label. Without one, the text
        // of the first item has already moved up to the header and the list holds just the
        // details.
        int lignesDepliees;       // lignes d'éléments dans la liste dépliée
        int detailsDeplies;
    };
    // Web results, documents and sites do not count as detail: without a parameter or a block, the
    // gesture stays a plain line and those results are not shown.
    const QByteArray sansDetail = item("Chercher", R"(, "line": "Recherche web",
        "web": [{"title": "Budget", "url": "https://b.fr", "host": "b.fr"}],
        "kb": [{"document": "Guide"}], "sites": {"list": [{"host": "a.fr", "url": "https://a.fr"}], "rest": 2})");
    // One parameter is enough to make the gesture foldable.
    const QByteArray avecParam = R"({"action": "Lire", "line": "Lecture du guide", "kind": "lecture",
        "params": [{"label": "Document", "value": "Guide"}], "blocks": []})";
    // Has no "line", so its action, "Calculer", has to serve as the header when it comes first.
    const QByteArray sansLigne = R"({"action": "Calculer", "kind": "calcul",
        "params": [{"label": "Formule", "value": "1+1"}], "blocks": []})";
    const std::vector<Cas> cas = {
        {"un élément sans détail : une ligne, même avec résultats et sites",
         R"({"items": [)" + sansDetail + "]}", true, u"Recherche web"_qs, 0, 0},
        {"un élément avec un paramètre et un libellé", R"({"label": "Lecture", "items": [)" + avecParam + "]}",
         false, u"Lecture"_qs, 1, 1},
        {"un élément avec un paramètre, sans libellé", R"({"items": [)" + avecParam + "]}", false,
         u"Lecture du guide"_qs, 0, 1},
        {"trois éléments sans libellé : la ligne du premier en tête",
         R"({"items": [)" + avecParam + "," + sansLigne + "," + avecParam + "]}", false, u"Lecture du guide"_qs, 0,
         3},
        {"premier élément sans ligne : son action en tête",
         R"({"items": [)" + sansLigne + "," + avecParam + "]}", false, u"Calculer"_qs, 0, 2},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        Fenetre f(unGeste(c.geste));
        const auto gestes = f.recit->gestes();
        ASSERT_EQ(gestes.size(), 1);
        GesteDuRecit* g = gestes[0];
        if (c.ligneSimple) {
            ASSERT_TRUE(g->ligneSimple());
            EXPECT_FALSE(g->entete());
            EXPECT_EQ(nom(g->ligneSimple()), c.texteDeTete);
            EXPECT_EQ(textesVisibles(f.recit), QStringList{c.texteDeTete});
            // findChildren also returns hidden widgets, so an empty list means that the results
            // were not built at all, not merely that they are out of sight.
            EXPECT_TRUE(f.recit->findChildren<Resultat*>().isEmpty());
            continue;
        }
        ASSERT_TRUE(g->entete());
        EXPECT_EQ(nom(g->entete()), c.texteDeTete);
        EXPECT_FALSE(g->ouvert());
        // The details are created on opening. Hidden widgets would be found here too, so this
        // rules out a list built in advance and kept hidden.
        EXPECT_TRUE(f.recit->findChildren<DetailDuGeste*>().isEmpty()) << "replié à la création";
        // The click lands 4 points from the right end of the header instead of its centre, the
        // default of mouseClick, to check that the press is taken there too.
        QTest::mouseClick(g->entete(), Qt::LeftButton, {}, QPoint(g->entete()->width() - 4, 6));
        ASSERT_TRUE(g->ouvert());
        ASSERT_TRUE(g->liste() && g->liste()->isVisible());
        EXPECT_EQ(g->liste()->findChildren<LigneDeGeste*>().size(), c.lignesDepliees);
        EXPECT_EQ(g->liste()->findChildren<DetailDuGeste*>().size(), c.detailsDeplies);
    }
}

TEST(RecitDActivite, lEnteteDitSonPliEtLeBascule) {
    // Reduced motion takes the chevron and the list straight to their final state. Otherwise the
    // angle read just after the key press would still be at its starting value. The setting is
    // global, so it is put back at the end.
    Theme::definirMouvementReduit(true);
    Fenetre f(unGeste(R"({"label": "Recherche", "items": [)" + item("a") + "," + item("b") + "]}"));
    GesteDuRecit* g = f.recit->gestes().value(0);
    ASSERT_TRUE(g && g->entete());
    // The hint names what the next press will do, not the present state: folded, it offers to
    // unfold.
    EXPECT_EQ(indice(g->entete()), u"Déplier le détail"_qs);
    EXPECT_DOUBLE_EQ(g->entete()->angleDuChevron(), 0);
    // Au clavier aussi : le bouton prend le focus et Espace le presse.
    g->entete()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(g->entete(), Qt::Key_Space);
    EXPECT_TRUE(g->ouvert());
    EXPECT_EQ(indice(g->entete()), u"Replier le détail"_qs);
    EXPECT_DOUBLE_EQ(g->entete()->angleDuChevron(), 90);
    QTest::mouseClick(g->entete(), Qt::LeftButton);
    EXPECT_FALSE(g->ouvert());
    // Folding hides the list without destroying it: liste() still answers, and the widget is
    // simply no longer visible.
    EXPECT_FALSE(g->liste()->isVisible());
    EXPECT_EQ(indice(g->entete()), u"Déplier le détail"_qs);
    EXPECT_DOUBLE_EQ(g->entete()->angleDuChevron(), 0);
    Theme::definirMouvementReduit(false);
}

// The error of the gesture and those of its items are independent: the first colours the header,
// the others colour their own row and nothing else.
TEST(RecitDActivite, lErreurDuGesteEtCelleDeChaqueElement) {
    Fenetre f(unGeste(R"({"label": "Lecture", "error": true, "items": [
        {"action": "Lire A", "kind": "lecture", "params": [{"label": "p", "value": "v"}], "blocks": []},
        {"action": "Lire B", "kind": "lecture", "error": true, "params": [], "blocks": []},
        {"action": "Lire C", "kind": "lecture", "error": false, "params": [], "blocks": []}]})"));
    GesteDuRecit* g = f.recit->gestes().value(0);
    ASSERT_TRUE(g && g->entete());
    const QColor destructif = Theme::couleur(&Palette::destructif, f.recit);
    // The alert takes the place of the pictogram of the kind, and both icon and text turn to the
    // destructive colour.
    EXPECT_EQ(g->entete()->picto()->pictoMontre(), Picto::alerte);
    EXPECT_EQ(g->entete()->picto()->couleur(), destructif);
    EXPECT_EQ(g->entete()->texte()->couleur(), destructif);
    // The rows exist as soon as basculer() returns, so they can be examined without waiting for
    // the unfolding to end.
    g->basculer();
    const auto lignes = g->liste()->findChildren<LigneDeGeste*>();
    ASSERT_EQ(lignes.size(), 3);
    // Items A and C must look the same: an absent "error" and an explicit false mean the same
    // thing, even under a gesture that is itself in error.
    const std::vector<std::pair<Picto, bool>> attendu = {
        {Picto::couches, false}, {Picto::alerte, true}, {Picto::couches, false}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(lignes[i]->picto()->pictoMontre(), attendu[i].first) << i;
        EXPECT_EQ(lignes[i]->texte()->couleur() == destructif, attendu[i].second) << i;
    }
    EXPECT_NEAR(lignes[0]->texte()->couleur().alphaF(), 0.7, 0.01);
}

// Title and metadata share one line, joined by " · ", and missing or empty parts leave no
// separator behind. The title falls back to the reference and then to "Document" for the base, and
// to the address for the web.
TEST(RecitDActivite, titresEtMetasDesResultats) {
    struct Cas {
        const char* nom;
        QByteArray resultat;
        bool web;
        QString premiere;
        // std::nullopt means that no extract widget exists, which is not the same as an extract
        // with empty text.
        std::optional<QString> extrait;
    };
    const std::vector<Cas> cas = {
        {"base sans document ni référence", "{}", false, u"Document"_qs, std::nullopt},
        {"base avec la seule référence : titre et méta", R"({"reference": "p. 3"})", false, u"p. 3 · p. 3"_qs,
         std::nullopt},
        {"base complète", R"({"document": "Guide", "date": "2025", "reference": "p. 3", "extrait": "Trois temps"})",
         false, u"Guide · 2025 · p. 3"_qs, u"Trois temps"_qs},
        {"web sans hôte ni date", R"({"title": "Budget", "url": "https://b.fr", "host": ""})", true, u"Budget"_qs,
         std::nullopt},
        {"web sans titre : l'adresse", R"({"url": "https://b.fr/x", "host": "b.fr", "date": "hier",
          "snippet": "Extrait"})", true, u"https://b.fr/x · b.fr · hier"_qs, u"Extrait"_qs},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        // The parameter is there to make the gesture foldable. An item with results alone would be
        // a plain line, and there would be nothing to open to reach them.
        const QByteArray it = QByteArray(R"({"action": "a", "kind": "recherche", "params": [{"label": "q", "value": "v"}],
            "blocks": [], )") + (c.web ? "\"web\"" : "\"kb\"") + ": [" + c.resultat + "]}";
        Fenetre f(unGeste(R"({"items": [)" + it + "]}"));
        f.recit->gestes().value(0)->basculer();
        const auto resultats = f.recit->findChildren<Resultat*>();
        ASSERT_EQ(resultats.size(), 1);
        EXPECT_EQ(resultats[0]->titre()->text(), c.premiere);
        EXPECT_EQ(resultats[0]->extrait() ? std::optional(resultats[0]->extrait()->text()) : std::nullopt, c.extrait);
    }
}

// The remainder is added only when positive: 3 hosts and 4 more give "+4", while -1 adds nothing.
// Without a host there is no line at all, even if 3 sites remain.
TEST(RecitDActivite, laLigneDesSites) {
    const auto sites = [](int hotes, qint64 reste) {
        ActivityItem::Sites s;
        for (int i = 0; i < hotes; ++i)
            s.list.append({QUuid::createUuid(), QStringLiteral("s%1.fr").arg(i + 1), QString()});
        s.rest = reste;
        return s;
    };
    const std::vector<std::tuple<int, qint64, std::optional<QString>>> cas = {
        {3, 0, u"s1.fr · s2.fr · s3.fr"_qs},
        {3, 4, u"s1.fr · s2.fr · s3.fr +4"_qs},
        {1, 1, u"s1.fr +1"_qs},
        {2, -1, u"s1.fr · s2.fr"_qs},
        {0, 3, std::nullopt},
        {0, 0, std::nullopt},
    };
    for (const auto& [hotes, reste, ligne] : cas)
        EXPECT_EQ(DetailDuGeste::ligneDesSites(sites(hotes, reste)), ligne) << hotes << " " << reste;
}

TEST(RecitDActivite, laBoiteDUnBlocSArreteA256Points) {
    // Forty lines, enough to pass 256 points as soon as a line is taller than 6.4 points.
    QString long_;
    // The doubled backslash puts the two characters \n in the JSON, where they are an escape. A
    // real line break inside a JSON string would make the document invalid.
    for (int i = 0; i < 40; ++i)
        long_ += QStringLiteral("ligne %1\\n").arg(i);
    Fenetre f(unGeste(QByteArray(R"({"items": [{"action": "Écrire", "kind": "ecriture", "params": [], "blocks": [
        {"label": "Court", "text": "Une ligne"},
        {"label": "Long", "text": ")") + long_.toUtf8() + R"(", "mono": true}]}]})"));
    f.recit->gestes().value(0)->basculer();
    // Heights are read below, so the list that has just been opened must first be laid out.
    QApplication::processEvents();
    const auto boites = f.recit->findChildren<BoiteDeBloc*>();
    ASSERT_EQ(boites.size(), 2);
    // Une ligne : sa hauteur et les retraits ; le long texte défile dans 256 points.
    const int uneLigne = QFontMetrics(boites[0]->texte()->font()).lineSpacing();
    EXPECT_NEAR(boites[0]->height(), uneLigne + 2 * BoiteDeBloc::retrait, 3);
    EXPECT_LT(boites[0]->height(), BoiteDeBloc::hauteurMax);
    // A maximum of 0 means that the scroll bar has nowhere to go: the short text fits whole.
    EXPECT_EQ(boites[0]->defilement()->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(boites[1]->height(), BoiteDeBloc::hauteurMax);
    // Makes sure that the text really needs more room than it was given, so the 256 points
    // measured above come from the cap and not from the content.
    EXPECT_GT(boites[1]->texte()->heightForWidth(boites[1]->width()), BoiteDeBloc::hauteurMax);
    EXPECT_GT(boites[1]->defilement()->verticalScrollBar()->maximum(), 0);
    EXPECT_TRUE(boites[1]->texte()->textInteractionFlags() & Qt::TextSelectableByMouse);
    // Le bloc à chasse fixe est à pleine encre, l'autre à 70 %.
    EXPECT_EQ(boites[1]->texte()->couleur(), Theme::couleur(&Palette::encre, f.recit));
    EXPECT_NEAR(boites[0]->texte()->couleur().alphaF(), 0.7, 0.01);
    // QFontInfo describes the font actually in use, whereas QFont would only repeat what was asked
    // for.
    EXPECT_TRUE(QFontInfo(boites[1]->texte()->font()).fixedPitch());
}

TEST(RecitDActivite, lesCouleursSuiventLAspect) {
    // Both windows live side by side, so the aspect has to be resolved per window; a single global
    // colour would make the two lines equal.
    Fenetre clair(unGeste(R"({"items": [)" + item("Chercher") + "]}"), Aspect::clair);
    Fenetre sombre(unGeste(R"({"items": [)" + item("Chercher") + "]}"), Aspect::sombre);
    const auto* a = clair.recit->gestes().value(0)->ligneSimple();
    const auto* b = sombre.recit->gestes().value(0)->ligneSimple();
    ASSERT_TRUE(a && b);
    EXPECT_NE(a->texte()->couleur(), b->texte()->couleur());
    EXPECT_NE(a->picto()->couleur(), b->picto()->couleur());
    // Changes the aspect of a window that is already built. The pointer b is kept from before,
    // which proves that the existing widgets take the new colours without being created again.
    Theme::imposerAspect(sombre.fenetre.get(), Aspect::clair);
    EXPECT_EQ(a->picto()->couleur(), b->picto()->couleur());
}

class LigneEnVol : public Rendus::AvecHorloge {
protected:
    // Moves the clock in steps of 16 ms and handles events after each, so that animations pass
    // through their intermediate states. The duration is rounded up to a whole step: avancer(300)
    // makes 19 steps, that is 304 ms.
    void avancer(int ms) {
        for (int t = 0; t < ms; t += 16) {
            horloge.avancer(16);
            QApplication::processEvents();
        }
    }
};

TEST_F(LigneEnVol, unLibelleVideMontreLeRobotQuiPulse) {
    // An empty label is not an absent one: the service says that something is in progress without
    // naming it, so the robot appears alone.
    Fenetre f(R"({"groups": [], "pendingLabel": ""})");
    AgentEnVol* v = f.recit->enVol();
    ASSERT_TRUE(v);
    EXPECT_TRUE(v->isVisible());
    EXPECT_EQ(v->texte()->text(), QString());
    EXPECT_EQ(v->robot()->pictoMontre(), Picto::robot);
    EXPECT_TRUE(v->pulse());
    // One duration takes the opacity from 1 down to its lowest, and a second one brings it back
    // up, so a full pulse lasts twice dureeDuPouls. The extra 32 ms, two steps, make sure the
    // turning point is reached.
    avancer(AgentEnVol::dureeDuPouls + 32);
    EXPECT_NEAR(v->robot()->opacite(), AgentEnVol::opaciteBasse, 0.02);
    // Halfway back up: the opacity must have left its minimum, which tells a return in progress
    // from a jump at the end.
    avancer(AgentEnVol::dureeDuPouls / 2);
    EXPECT_GT(v->robot()->opacite(), AgentEnVol::opaciteBasse + 0.1);
    avancer(AgentEnVol::dureeDuPouls / 2 + 32);
    EXPECT_NEAR(v->robot()->opacite(), 1, 0.02);
    // Cachée, la ligne s'arrête à pleine opacité.
    v->hide();
    // The clock runs on after hide(), so a pulse still alive would have moved the opacity away
    // from 1.
    avancer(300);
    EXPECT_FALSE(v->pulse());
    EXPECT_DOUBLE_EQ(v->robot()->opacite(), 1);
}

TEST_F(LigneEnVol, sousLeMouvementReduitLeRobotResteImmobile) {
    // Reduced motion is on only while the view is built and shown. The line keeps that choice: 600
    // ms after the setting is back to normal it still does not pulse.
    Theme::definirMouvementReduit(true);
    Fenetre f(R"({"groups": [], "pendingLabel": "Lecture du guide"})");
    Theme::definirMouvementReduit(false);
    AgentEnVol* v = f.recit->enVol();
    ASSERT_TRUE(v);
    EXPECT_TRUE(v->sansAnimation());
    EXPECT_EQ(nom(v), u"Lecture du guide"_qs);
    avancer(600);
    EXPECT_FALSE(v->pulse());
    EXPECT_DOUBLE_EQ(v->robot()->opacite(), 1);
}

// Counterpart of definirActivite(): building a new view from the same JSON loses the folds,
// because the open state lives in the widgets and not in the data.
TEST(RecitDActivite, unRecitDecodeDeNouveauMontreSesGestesReplies) {
    const QByteArray json = unGeste(R"({"label": "Recherche", "items": [)" + item("a") + "," + item("b") + "]}");
    Fenetre f(json);
    f.recit->gestes().value(0)->basculer();
    ASSERT_TRUE(f.recit->gestes().value(0)->ouvert());
    // L'hôte remplace le récit par celui qu'il vient de lire : ses gestes sont neufs.
    auto* l = static_cast<QVBoxLayout*>(f.fenetre->layout());
    // Copied before the delete, since the activity is reached through the view about to be
    // destroyed.
    const QUuid avant = f.recit->activite().groups[0].id;
    // Deleting the view also takes it out of the layout. The pointer of the fixture dangles until
    // the next line replaces it.
    delete f.recit;
    f.recit = new ActivityRecitView(lire(json), f.fenetre.get());
    // Position 0 puts the new view ahead of the stretch, where the old one was; addWidget would
    // place it after.
    l->insertWidget(0, f.recit);
    QApplication::processEvents();
    EXPECT_NE(f.recit->activite().groups[0].id, avant);
    ASSERT_TRUE(f.recit->gestes().value(0));
    EXPECT_FALSE(f.recit->gestes().value(0)->ouvert());
    EXPECT_EQ(indice(f.recit->gestes().value(0)->entete()), u"Déplier le détail"_qs);
}

// ---- Un récit relu : mis à jour sur place ----

namespace {

// Le tour d'un agent à trois moments : il pense, cherche (un geste repliable),
// puis ajoute une lecture et change d'étape.
const QByteArray recherche = R"({"label": "Recherches", "items": [
    {"action": "Chercher", "kind": "recherche", "params": [{"label": "Requête", "value": "salle"}], "blocks": []},
    {"action": "Chercher encore", "kind": "recherche", "params": [{"label": "Requête", "value": "accès"}],
     "blocks": []}]})";

// A whole turn in which three things vary: the status of the first step, the groups added after
// the search, and the pending label. The last two are inserted as is, so they begin with a comma
// or are empty.
QByteArray tour(const char* statut, const QByteArray& autresGroupes, const char* enAttente) {
    return R"({"plan": {"done": 0, "total": 2, "steps": [{"title": "Chercher", "status": ")" + QByteArray(statut) +
           R"("}, {"title": "Écrire", "status": "todo"}]}, "groups": [{"thought": "Je cherche la salle."},
           {"gesture": )" + recherche + "}" + autresGroupes + "]" + enAttente + "}";
}

}  // namespace

// Follows one view through two re-readings. Widgets are compared by address: keeping the same
// object is what preserves the fold, the selection and the pulse, although the ids change at each
// decoding.
TEST_F(LigneEnVol, uneRelectureGardeLesPlisEtLePouls) {
    Fenetre f(tour("in_progress", "", R"(, "pendingLabel": "Recherche en cours")"));
    GesteDuRecit* geste = f.recit->gestes().value(0);
    ASSERT_TRUE(geste && geste->entete());
    geste->basculer();
    AgentEnVol* enVol = f.recit->enVol();
    ASSERT_TRUE(enVol && enVol->pulse());
    Animateur* pouls = enVol->pouls();
    // Half a descent, so that the opacity is clearly below 1. A pulse started afresh by the
    // re-reading would then show as a jump back to 1.
    avancer(AgentEnVol::dureeDuPouls / 2);
    const double opacite = enVol->robot()->opacite();
    ASSERT_LT(opacite, 0.95) << "le pouls a commencé";
    const QWidget* etape = f.recit->plan()->etapes().value(1);
    PenseeDuRecit* pensee = f.recit->pensees().value(0);
    ASSERT_TRUE(pensee);
    // Characters 3 to 9 of "Je cherche la salle.", that is "cherch". The thought does not change
    // in the re-reading, so its selection must not either.
    pensee->selectionner(3, 9);

    // Relu de nouveau (identités neuves) : une lecture de plus, l'étape avance, le libellé change.
    f.recit->definirActivite(lire(tour("done", R"(, {"gesture": {"items": [{"action": "Lire", "kind": "lecture",
        "params": [], "blocks": []}]}})", R"(, "pendingLabel": "Lecture du guide")")));
    QApplication::processEvents();
    ASSERT_EQ(f.recit->gestes().size(), 2);
    EXPECT_EQ(f.recit->gestes()[0], geste);
    EXPECT_TRUE(geste->ouvert());
    EXPECT_TRUE(geste->liste()->isVisible());
    EXPECT_EQ(indice(geste->entete()), u"Replier le détail"_qs);
    // The added item has neither parameter nor block, so the new gesture takes the form of a plain
    // line next to the unfolded one.
    ASSERT_TRUE(f.recit->gestes()[1]->ligneSimple());
    EXPECT_TRUE(f.recit->gestes()[1]->ligneSimple()->isVisible());
    EXPECT_EQ(f.recit->pensees().value(0), pensee);
    EXPECT_EQ(pensee->selection(), std::make_pair(3, 9));
    // L'étape inchangée reste la même rangée ; celle qui a changé dit son nouveau statut.
    EXPECT_EQ(f.recit->plan()->etapes().value(1), etape);
    EXPECT_EQ(nom(f.recit->plan()->etapes().value(0)), u"Chercher, fait"_qs);
    // Le pouls continue d'où il était, sans repartir de la pleine opacité.
    ASSERT_EQ(f.recit->enVol(), enVol);
    EXPECT_EQ(enVol->pouls(), pouls);
    EXPECT_TRUE(enVol->pulse());
    // Exact equality is possible because the clock has not moved since the value was noted:
    // handling events does not by itself advance the pulse.
    EXPECT_DOUBLE_EQ(enVol->robot()->opacite(), opacite);
    EXPECT_EQ(enVol->texte()->text(), u"Lecture du guide"_qs);
    EXPECT_EQ(nom(enVol), u"Lecture du guide"_qs);

    // Le tour fini : plus de libellé en attente, le geste ajouté s'en va, le pli reste.
    f.recit->definirActivite(lire(tour("done", "", "")));
    QApplication::processEvents();
    EXPECT_FALSE(f.recit->enVol());
    ASSERT_EQ(f.recit->gestes().size(), 1);
    EXPECT_TRUE(f.recit->gestes()[0]->ouvert());
    // Both searches have a "Requête" parameter, and textesVisibles() skips folded content, so a
    // count of 2 confirms that the list is still open on screen.
    EXPECT_EQ(textesVisibles(f.recit).count(u"Requête : "_qs), 2);
}

// The same GesteDuRecit has to pass from plain line to header and back when its content changes,
// instead of being replaced by another widget.
TEST(RecitDActivite, unGesteReluChangeDeFormeEtGardeSonPli) {
    struct Cas {
        const char* nom;
        QByteArray avant, apres;
        bool ligneApres;
        QString texteDeTete;
        int detailsApres;  // dans la liste dépliée, quand il en a une
    };
    const QByteArray avecParam = R"({"action": "Lire", "kind": "lecture",
        "params": [{"label": "Document", "value": "Guide"}], "blocks": []})";
    const QByteArray simple = item("Chercher");
    // An item without parameter or block adds no detail: simple followed by avecParam gives 1,
    // twice avecParam gives 2.
    const std::vector<Cas> cas = {
        {"une ligne qui reçoit un second élément devient repliable", R"({"items": [)" + simple + "]}",
         R"({"items": [)" + simple + "," + avecParam + "]}", false, u"Chercher"_qs, 1},
        {"le libellé change : l'en-tête le dit", R"({"label": "A", "items": [)" + avecParam + "]}",
         R"({"label": "B", "items": [)" + avecParam + "]}", false, u"B"_qs, 1},
        {"un élément de plus dans la liste", R"({"label": "A", "items": [)" + avecParam + "]}",
         R"({"label": "A", "items": [)" + avecParam + "," + avecParam + "]}", false, u"A"_qs, 2},
        {"un bloc qui perd son détail redevient une ligne", R"({"items": [)" + avecParam + "]}",
         R"({"items": [)" + simple + "]}", true, u"Chercher"_qs, 0},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        Fenetre f(unGeste(c.avant));
        GesteDuRecit* g = f.recit->gestes().value(0);
        ASSERT_TRUE(g);
        // A plain line has no header and nothing to unfold, so only foldable gestures are opened
        // before the re-reading.
        if (g->entete())
            g->basculer();
        f.recit->definirActivite(lire(unGeste(c.apres)));
        QApplication::processEvents();
        // The address is checked before the form: whatever the gesture now looks like, it must be
        // the same widget.
        ASSERT_EQ(f.recit->gestes().value(0), g);
        if (c.ligneApres) {
            ASSERT_TRUE(g->ligneSimple());
            EXPECT_FALSE(g->entete());
            EXPECT_EQ(nom(g->ligneSimple()), c.texteDeTete);
            continue;
        }
        ASSERT_TRUE(g->entete());
        EXPECT_EQ(nom(g->entete()), c.texteDeTete);
        // A gesture that was a plain line could not be opened beforehand, so it is opened here. An
        // unconditional basculer() would close the ones already open.
        if (!g->ouvert())
            g->basculer();
        QApplication::processEvents();
        ASSERT_TRUE(g->liste() && g->liste()->isVisible());
        EXPECT_EQ(g->liste()->findChildren<DetailDuGeste*>().size(), c.detailsApres);
    }
}

// Runs the same round trip with and without reduced motion. Both must end in the same states, and
// differ only in what is seen just after basculer().
TEST_F(LigneEnVol, laListeSeDeplieAuRessortSurLaHauteurDeLaListe) {
    for (const bool reduit : {false, true}) {
        SCOPED_TRACE(reduit ? "mouvement réduit" : "mouvement");
        Theme::definirMouvementReduit(reduit);
        Fenetre f(unGeste(recherche));
        GesteDuRecit* g = f.recit->gestes().value(0);
        ASSERT_TRUE(g && g->depli());
        // Folded height, kept as a reference: after opening and closing, the gesture must return
        // to it exactly.
        const int avant = g->height();
        g->basculer();
        // Events are handled but the clock stays still, so the spring is caught at its start: the
        // container is already visible with progress 0.
        QApplication::processEvents();
        EXPECT_TRUE(g->depli()->isVisible());
        EXPECT_DOUBLE_EQ(g->depli()->avancee(), reduit ? 1 : 0) << "sans mouvement réduit, le ressort part de 0";
        EXPECT_DOUBLE_EQ(g->entete()->angleDuChevron(), reduit ? 90 : 0);
        avancer(DepliDuGeste::dureeDuRessort + 32);
        QApplication::processEvents();
        EXPECT_DOUBLE_EQ(g->depli()->avancee(), 1);
        EXPECT_DOUBLE_EQ(g->entete()->angleDuChevron(), 90);
        // Once open, the container has exactly the height of the list, so nothing is cut off and
        // no gap is left below.
        EXPECT_EQ(g->depli()->height(), g->liste()->height());
        EXPECT_GT(g->liste()->height(), 20);
        EXPECT_GE(g->height(), avant + g->liste()->height());
        g->basculer();
        // While closing with motion, the container must stay visible until the spring has ended,
        // or the list would vanish at once; under reduced motion it disappears immediately.
        EXPECT_EQ(g->depli()->isVisible(), !reduit) << "replié, il se referme au ressort";
        avancer(DepliDuGeste::dureeDuRessort + 32);
        QApplication::processEvents();
        EXPECT_FALSE(g->depli()->isVisible());
        EXPECT_DOUBLE_EQ(g->depli()->avancee(), 0);
        EXPECT_DOUBLE_EQ(g->entete()->angleDuChevron(), 0);
        EXPECT_EQ(g->height(), avant);
    }
    Theme::definirMouvementReduit(false);
    // Le ressort : posé à la fin, sans dépasser de plus d'un pour cent en route.
    EXPECT_DOUBLE_EQ(DepliDuGeste::ressort(0), 0);
    // ressort() takes seconds while dureeDuRessort is in milliseconds, hence the division. The
    // curve itself only has to come within 0.002 of 1, whereas avancee() is required to be exactly
    // 1 at the end.
    EXPECT_NEAR(DepliDuGeste::ressort(DepliDuGeste::dureeDuRessort / 1000.0), 1, 0.002);
    for (double t = 0; t < 1; t += 0.01)
        EXPECT_LT(DepliDuGeste::ressort(t), 1.01) << t;
}

TEST(RecitDActivite, unePenseeSeSelectionneEtSaSelectionSePeint) {
    Plateforme::PressePapiersEnMemoire pp;
    // The copy then goes to an object that the test can read. It lives on the stack, so it must be
    // uninstalled before the function returns.
    Plateforme::PressePapiers::installer(&pp);
    for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
        SCOPED_TRACE(Rendus::nomAspect(aspect).toStdString());
        Fenetre f(R"({"groups": [{"thought": "Je commence par chercher le guide dans la base."}]})", aspect);
        PenseeDuRecit* p = f.recit->pensees().value(0);
        ASSERT_TRUE(p);
        // À la souris, du début de « commence » à la fin de « chercher ».
        const QPoint depuis = p->rectangleDe(3).center().toPoint() - QPoint(2, 0);
        // The two points of offset push each end to the outer side of a letter's middle: before
        // character 3 and after character 23. That selects 21 characters, the length of "commence
        // par chercher".
        const QPoint jusqua = p->rectangleDe(23).center().toPoint() + QPoint(2, 0);
        QTest::mousePress(p, Qt::LeftButton, {}, depuis);
        // The event is built by hand because a drag needs the left button reported as held during
        // the move, which QTest::mouseMove gives no way to state.
        QMouseEvent glisse(QEvent::MouseMove, jusqua, p->mapToGlobal(jusqua), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(p, &glisse);
        QTest::mouseRelease(p, Qt::LeftButton, {}, jusqua);
        EXPECT_EQ(p->texteSelectionne(), u"commence par chercher"_qs);
        QTest::keySequence(p, QKeySequence::Copy);
        EXPECT_EQ(pp.texte(), u"commence par chercher"_qs);

        // La sélection se peint : le fond de la sélection sur le fond de la page, et rien hors d'elle.
        const QImage image = f.fenetre->grab(QRect(p->mapTo(f.fenetre.get(), QPoint()), p->size())).toImage();
        const QColor fond = Theme::couleur(&Palette::fond, p);
        const QColor choisi = p->fondDeSelection();
        // Usual blending of a translucent colour over an opaque one, channel by channel: with a =
        // 0.25, a selection at 0 over a background at 1 gives 0.75.
        const auto melange = [&](double a) {
            return QColor::fromRgbF(float(choisi.redF() * a + fond.redF() * (1 - a)),
                                    float(choisi.greenF() * a + fond.greenF() * (1 - a)),
                                    float(choisi.blueF() * a + fond.blueF() * (1 - a)));
        };
        const QColor attendu = melange(choisi.alphaF());
        // Three levels out of 255 per channel, to absorb the rounding of the blend and of the
        // painting.
        const auto proche = [](QColor a, QColor b) {
            return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3 &&
                   std::abs(a.blue() - b.blue()) <= 3;
        };
        // rectangleDe() works in widget points and the image in device pixels: on a screen with a
        // ratio of 2, the point (10, 5) is read at pixel (20, 10).
        const qreal dpr = image.devicePixelRatio();
        const QRectF dedans = p->rectangleDe(12);  // l'espace après « commence »
        const QRectF dehors = p->rectangleDe(33);  // l'espace après « guide »
        const QPoint a((dedans.center() * dpr).toPoint());
        const QPoint b((dehors.center() * dpr).toPoint());
        EXPECT_TRUE(proche(image.pixelColor(a), attendu)) << image.pixelColor(a).name().toStdString() << " au lieu de "
                                                          << attendu.name().toStdString();
        EXPECT_TRUE(proche(image.pixelColor(b), fond)) << image.pixelColor(b).name().toStdString();

        // Tout au clavier ; un autre texte efface la sélection.
        QTest::keySequence(p, QKeySequence::SelectAll);
        EXPECT_EQ(p->texteSelectionne(), p->texte());
        p->definirTexte(u"Je lis le guide."_qs);
        EXPECT_TRUE(p->texteSelectionne().isEmpty());
    }
    // Ends the installation before pp is destroyed, so that no pointer to it remains for the tests
    // that follow.
    Plateforme::PressePapiers::installer(nullptr);
}

// A row must be read as one sentence: the name sits on the row itself and its inner labels are not
// exposed, otherwise "Requête" and "salle" would be announced a second time.
TEST(RecitDActivite, chaqueRangeeEstUnSeulElementAccessible) {
    Theme::definirMouvementReduit(true);
    Fenetre f(R"({"plan": {"done": 0, "total": 1, "steps": [{"title": "Chercher", "status": "todo"}]},
        "groups": [{"thought": "Je cherche."}, {"gesture": {"label": "Recherches", "items": [
          {"action": "Chercher", "kind": "recherche", "params": [{"label": "Requête", "value": "salle"}],
           "blocks": []}]}}, {"gesture": {"items": [{"action": "Lire", "kind": "lecture", "params": [],
           "blocks": []}]}}], "pendingLabel": "Lecture"})");
    Theme::definirMouvementReduit(false);
    GesteDuRecit* g = f.recit->gestes().value(0);
    ASSERT_TRUE(g && g->entete());
    // The list has to be open for its parameter row to exist, and the press at the end of the test
    // counts on finding it open.
    g->basculer();
    QApplication::processEvents();
    struct Cas {
        const char* nom;
        QWidget* rangee;
        QAccessible::Role role;
        QString texte;
    };
    const std::vector<Cas> cas = {
        {"l'étape", f.recit->plan()->etapes().value(0), QAccessible::StaticText, u"Chercher, à faire"_qs},
        {"la pensée", f.recit->pensees().value(0), QAccessible::StaticText, u"Je cherche."_qs},
        {"la ligne d'un geste", f.recit->gestes().value(1)->ligneSimple(), QAccessible::StaticText, u"Lire"_qs},
        {"un paramètre", g->liste()->findChild<DetailDuGeste*>()->findChild<RangeeDuRecit*>(), QAccessible::StaticText, u"Requête : salle"_qs},
        {"la ligne en vol", f.recit->enVol(), QAccessible::StaticText, u"Lecture"_qs},
        {"l'en-tête d'un geste", g->entete(), QAccessible::Button, u"Recherches"_qs},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        ASSERT_TRUE(c.rangee);
        QAccessibleInterface* i = QAccessible::queryAccessibleInterface(c.rangee);
        ASSERT_TRUE(i);
        EXPECT_EQ(i->role(), c.role);
        EXPECT_EQ(i->text(QAccessible::Name), c.texte);
        EXPECT_EQ(i->childCount(), 0) << "ses libellés ne se lisent pas à côté d'elle";
    }
    // L'en-tête se presse par le bus.
    QAccessibleActionInterface* action = QAccessible::queryAccessibleInterface(g->entete())->actionInterface();
    ASSERT_TRUE(action);
    // Checks that the action is offered before asking for it, so that a missing press action is
    // told apart from one that does nothing.
    ASSERT_TRUE(action->actionNames().contains(QAccessibleActionInterface::pressAction()));
    action->doAction(QAccessibleActionInterface::pressAction());
    // The gesture was open, so a single press through accessibility must fold it.
    EXPECT_FALSE(g->ouvert());
}

TEST(RecitDActivite, rendus) {
    const QByteArray json = R"({
      "plan": {"done": 1, "total": 3, "steps": [
        {"title": "Retrouver le guide du déménagement", "status": "done"},
        {"title": "Lire les étapes et les responsables", "status": "in_progress"},
        {"title": "Rédiger le courriel à l'équipe", "status": "todo"}]},
      "groups": [
        {"thought": "Je commence par chercher le guide dans la base de l'équipe."},
        {"gesture": {"label": "Recherche dans la base", "items": [
          {"action": "Chercher « déménagement »", "kind": "recherche",
           "params": [{"label": "Requête", "value": "déménagement 8 janvier"}], "blocks": [],
           "kb": [{"document": "Guide du déménagement", "date": "2026-12-02", "reference": "p. 3",
                   "extrait": "Le déménagement se prépare en trois temps."}]},
          {"action": "Chercher sur le web", "kind": "recherche", "params": [{"label": "Requête", "value": "salle"}],
           "blocks": [], "web": [{"title": "Réserver une salle", "url": "https://salles.fr/r", "host": "salles.fr",
           "date": "hier", "snippet": "Réservez au moins deux semaines avant."}],
           "sites": {"list": [{"host": "salles.fr", "url": ""}, {"host": "annuaire.fr", "url": ""}], "rest": 4}}]}},
        {"gesture": {"items": [{"action": "Lire", "line": "Lecture du guide, page 3", "kind": "lecture",
          "params": [], "blocks": []}]}},
        {"gesture": {"error": true, "items": [{"action": "Calculer le budget", "kind": "calcul", "error": true,
          "params": [], "blocks": [{"label": "Code", "text": "total = 3 * 120", "mono": true}]}]}}
      ],
      "pendingLabel": "Rédaction du courriel"
    })";
    for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
        Fenetre f(json, aspect);
        const auto gestes = f.recit->gestes();
        // Four groups but three gestures, as the first group holds only a thought.
        ASSERT_EQ(gestes.size(), 3);
        // Under reduced motion the lists reach their full height at once; otherwise the layout
        // would be measured, and the image taken, in the middle of the unfolding.
        Theme::definirMouvementReduit(true);
        gestes[0]->basculer();
        // The gesture in between, at index 1, has neither parameter nor block: it is a plain line
        // with nothing to open.
        gestes[2]->basculer();
        Theme::definirMouvementReduit(false);
        // Puts a painted selection in the picture, so the rendering shows its colour in both
        // aspects.
        f.recit->pensees().value(0)->selectionner(3, 25);
        // The window is fitted to the content now unfolded, for a width of 440, so that the image
        // neither cuts the view nor ends in a large blank. If the layout gives no positive height,
        // 900 is used.
        const int h = f.fenetre->layout()->totalHeightForWidth(440);
        f.fenetre->resize(440, h > 0 ? h : 900);
        QApplication::processEvents();
        // The aspect is part of the name, which keeps the light and dark images apart.
        Rendus::saisir(f.fenetre.get(), u"recit-activite-"_qs + Rendus::nomAspect(aspect) + u".png"_qs);
    }
}
