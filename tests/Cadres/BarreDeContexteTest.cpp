/*
 * Checks the widgets of the context bar: the title renamed in place, the breadcrumb trail with its
 * column, the geometry probe, the buttons and the menu pill. Most widgets are created inside the
 * fixture's window; tour lets pending events run, and horloge.avancer reaches the delays. Focus
 * changes are mostly played by sending events straight to the field, and typing goes through
 * taperDans. Accepted titles collect in appels, so a test can see both their text and how many
 * times the callback ran. Width rules are checked on static functions, apart from any layout.
 */
#include "Commun.h"

#include "Core/Notifications.h"
#include "UI/Cadres/BarreDeContexte.h"
#include "UI/Cadres/Chrome.h"
#include "UI/Composants/PictoVue.h"
#include "UI/Composants/Rouet.h"
#include "UI/Composants/VoletDeMenu.h"
#include "UI/Typographie.h"

#include <QtGui/QFocusEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>

#include <cmath>
#include <limits>

namespace {

class Barre : public Cadres::Fixture {
protected:
    // renommable decides whether a callback is passed at all; a null one makes the title
    // read-only. The window is the parent of the returned widget, but a test may delete it
    // earlier, as the table loops do between cases.
    TitreDeBarre* titre(const QString& t, std::optional<QString> aide, bool renommable) {
        auto* v = new TitreDeBarre(
            t, std::move(aide),
            renommable ? std::function<void(const QString&)>([this](const QString& n) { appels << n; }) : nullptr,
            fenetre.get());
        v->show();
        tour();
        return v;
    }
    // The event is delivered at once to the widget's handlers without moving the window's real
    // focus, so the tests can play a gain or loss in any order.
    static void focus(QWidget* w, QEvent::Type type) {
        QFocusEvent e(type, Qt::OtherFocusReason);
        QApplication::sendEvent(w, &e);
    }
    // QLineEdit emits textEdited for the user's edits but not for setText, so the signal is sent
    // by hand; otherwise the draft might not follow the field.
    void taperDans(TitreDeBarre* t, const QString& texte) {
        t->champ()->setText(texte);
        emit t->champ()->textEdited(texte);
    }
    QStringList appels;
};

}  // namespace

// The help text and the rename hint are independent: both present are joined by a line break, and
// neither gives an empty tooltip.
TEST_F(Barre, infobulleDuTitre) {
    struct Cas {
        std::optional<QString> aide;
        bool renommable;
        QString attendue;
    };
    const QList<Cas> table = {
        {std::nullopt, true, "Cliquer pour renommer"},
        {std::nullopt, false, ""},
        {QString("Le plan complet"), true, "Le plan complet\nCliquer pour renommer"},
        {QString("Le plan complet"), false, "Le plan complet"},
    };
    for (const auto& c : table)
        EXPECT_EQ(TitreDeBarre::infobulle(c.aide, c.renommable), c.attendue);
}

// A read-only title has a text but no button. Missing help and empty help both give an empty
// tooltip.
TEST_F(Barre, titreEnLectureSeule) {
    for (const std::optional<QString>& aide : {std::optional<QString>(), std::optional<QString>(""),
                                               std::optional<QString>("Aide")}) {
        auto* t = titre("Plan", aide, false);
        EXPECT_EQ(t->bouton(), nullptr);
        ASSERT_NE(t->texte(), nullptr);
        EXPECT_EQ(t->texte()->toolTip(), aide.value_or(QString()));
        // Without a rename callback, a direct request to edit is ignored.
        t->commencer();
        EXPECT_FALSE(t->enEdition());
        delete t;
    }
}

TEST_F(Barre, renommerSurPlace) {
    struct Cas {
        const char* nom;
        QString tape;
        QStringList appels;
        QString affiche;
    };
    // Blanks around the text are removed before anything is decided: "  Budget 2026 \n" is passed
    // on as "Budget 2026", while " \n\t " becomes empty and counts as giving up. An empty or
    // unchanged title calls nobody and leaves "Plan" displayed.
    const QList<Cas> table = {
        {"blancs autour", "  Budget 2026 \n", {"Budget 2026"}, "Budget 2026"},
        {"vide", "", {}, "Plan"},
        {"que des blancs", " \n\t ", {}, "Plan"},
        {"inchangé", "Plan", {}, "Plan"},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(c.nom);
        appels.clear();
        auto* t = titre("Plan", std::nullopt, true);
        ASSERT_NE(t->bouton(), nullptr);
        EXPECT_EQ(t->bouton()->accessibleDescription(), "Renommer");
        t->bouton()->click();
        // champ is used just below, so the loop must not go on if editing did not start.
        ASSERT_TRUE(t->enEdition());
        EXPECT_EQ(t->brouillon(), "Plan");
        taperDans(t, c.tape);
        Cadres::taper(t->champ(), Qt::Key_Return);
        // Return closes the field even when the draft is not kept.
        EXPECT_FALSE(t->enEdition());
        EXPECT_EQ(appels, c.appels);
        EXPECT_EQ(t->texteAffiche(), c.affiche);
        delete t;
    }
}

TEST_F(Barre, entreePuisPerteDuFocusNAppelleQuUneFois) {
    auto* t = titre("Plan", std::nullopt, true);
    t->commencer();
    focus(t->champ(), QEvent::FocusIn);
    taperDans(t, "Nouveau");
    QLineEdit* champ = t->champ();
    Cadres::taper(champ, Qt::Key_Return);
    // Validating again after Return must do nothing, because editing has already ended; a second
    // call would rename twice.
    t->valider();
    tour();
    EXPECT_EQ(appels, QStringList{"Nouveau"});
}

TEST_F(Barre, laPerteDuFocusNeValideQuApresLAvoirEu) {
    auto* t = titre("Plan", std::nullopt, true);
    t->commencer();
    taperDans(t, "Autre");
    // The field has not had the focus yet, so this loss is ignored. The focus arrives after a
    // delay, and validating here would close the field before the user could type.
    focus(t->champ(), QEvent::FocusOut);
    tour();
    EXPECT_TRUE(t->enEdition());
    EXPECT_TRUE(appels.isEmpty());
    focus(t->champ(), QEvent::FocusIn);
    EXPECT_TRUE(t->aEuLeFocus());
    // From here the same event counts: aEuLeFocus is true, so leaving the field accepts the draft.
    focus(t->champ(), QEvent::FocusOut);
    tour();
    EXPECT_FALSE(t->enEdition());
    EXPECT_EQ(appels, QStringList{"Autre"});
}

TEST_F(Barre, leFocusVientSoixanteMillisecondesPlusTard) {
    // This test reads the window's real focus widget instead of sending focus events.
    fenetre->activateWindow();
    auto* t = titre("Plan", std::nullopt, true);
    t->commencer();
    // 59 ms is one short of the delay; the single millisecond added below reaches 60 and moves the
    // focus.
    horloge.avancer(59);
    tour();
    EXPECT_NE(fenetre->focusWidget(), t->champ());
    horloge.avancer(1);
    tour();
    EXPECT_EQ(fenetre->focusWidget(), t->champ());
}

TEST_F(Barre, echapRenonceEtLeTitreDeLEcranReprendLaMain) {
    auto* t = titre("Plan", std::nullopt, true);
    t->commencer();
    taperDans(t, "Brouillon");
    Cadres::taper(t->champ(), Qt::Key_Escape);
    EXPECT_FALSE(t->enEdition());
    EXPECT_TRUE(appels.isEmpty());
    t->commencer();
    // The draft restarts from the displayed title; what Escape dropped does not come back.
    EXPECT_EQ(t->brouillon(), "Plan");
    taperDans(t, "Écrit");
    t->valider();
    // The new title shows at once, without waiting for the screen to hand it back. It gives way
    // when definirTitre brings a value other than the one given before.
    EXPECT_EQ(t->texteAffiche(), "Écrit");
    // L'écran redonne le même titre (le renommage n'a pas encore abouti) : l'écrit reste.
    t->definirTitre("Plan");
    EXPECT_EQ(t->texteAffiche(), "Écrit");
    // L'écran donne un autre titre : c'est lui qui se montre.
    t->definirTitre("Du serveur");
    EXPECT_EQ(t->texteAffiche(), "Du serveur");
}

TEST_F(Barre, largeurDuChamp) {
    const QFontMetricsF m(Typographie::texte(15, QFont::DemiBold));
    // The text counts for at least 80, and 14 and 12 are added: an empty title gives 106.
    EXPECT_DOUBLE_EQ(TitreDeBarre::largeurDuChamp(""), 80 + 14 + 12);
    QString court = "i";
    // Grows the string until one more letter would reach 80. The test thus follows the metrics of
    // the font in use: court stays below the minimum, and four more letters go beyond it.
    while (m.horizontalAdvance(court + "i") < 80)
        court += "i";
    QString long_ = court + "iiii";
    ASSERT_LT(m.horizontalAdvance(court), 80);
    ASSERT_GT(m.horizontalAdvance(long_), 80);
    EXPECT_DOUBLE_EQ(TitreDeBarre::largeurDuChamp(court), 80 + 14 + 12);
    EXPECT_DOUBLE_EQ(TitreDeBarre::largeurDuChamp(long_), m.horizontalAdvance(long_) + 14 + 12);
}

TEST_F(Barre, largeurDeLaColonneDuFil) {
    struct Cas {
        std::optional<double> bord;
        std::optional<double> origine;
        double attendue;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The width is the edge minus the origin minus 8, and not below zero: 300 - 80 - 8 = 212, 89 -
    // 80 - 8 = 1, while 80 - 80 - 8 gives 0. A missing value or a NaN also gives 0.
    const QList<Cas> table = {
        {300, 80, 212}, {88, 80, 0}, {89, 80, 1}, {80, 80, 0}, {std::nullopt, 80, 0}, {300, std::nullopt, 0},
        {nan, 80, 0},
    };
    for (const auto& c : table)
        EXPECT_EQ(FilDeContexte::largeurDeColonne(c.bord, c.origine), c.attendue);

    // The first measure is taken as it is. After that a shift of up to 0.5 keeps the old origin:
    // 80.5 leaves 80, whereas 80.6 and 79.4 replace it.
    EXPECT_EQ(FilDeContexte::origineApres(std::nullopt, 80), 80);
    EXPECT_EQ(FilDeContexte::origineApres(80.0, 80.3), 80);
    EXPECT_EQ(FilDeContexte::origineApres(80.0, 80.5), 80);
    EXPECT_EQ(FilDeContexte::origineApres(80.0, 80.6), 80.6);
    EXPECT_EQ(FilDeContexte::origineApres(80.0, 79.4), 79.4);
}

TEST_F(Barre, maillonsEtChevrons) {
    int retours = 0;
    QList<Miette> fil = {{"Notes", [&] { ++retours; }}, {"Dossier", nullptr}, {"Sous-page", [&] { ++retours; }}};
    auto* f = new FilDeContexte(fil, "Page", std::nullopt, std::nullopt, nullptr, std::nullopt, fenetre.get());
    f->show();
    const auto miettes = f->miettes();
    // Three crumbs, each followed by its chevron, make six widgets; crumbs sit at even positions,
    // hence the step of two below.
    ASSERT_EQ(miettes.size(), 6);
    for (int i = 0; i < 6; i += 2) {
        EXPECT_NE(qobject_cast<MietteParente*>(miettes[i]), nullptr);
        EXPECT_EQ(qobject_cast<PictoVue*>(miettes[i + 1])->picto(), Picto::chevronDroit);
    }
    EXPECT_EQ(miettes[0]->toolTip(), "Revenir à « Notes »");
    EXPECT_TRUE(miettes[2]->toolTip().isEmpty());
    // This crumb was given no action, so its click does nothing and it has no tooltip; the one
    // counted return comes from "Notes".
    qobject_cast<QAbstractButton*>(miettes[2])->click();
    qobject_cast<QAbstractButton*>(miettes[0])->click();
    EXPECT_EQ(retours, 1);
    EXPECT_EQ(f->titre()->maximumWidth(), 384);

    auto* vide = new FilDeContexte({}, "Seul", QString("📄"), std::nullopt, nullptr, std::nullopt, fenetre.get());
    EXPECT_TRUE(vide->miettes().isEmpty());
}

// Serré, le fil garde le nom entier de la miette « Notes » ; c'est le titre qui se coupe.
TEST_F(Barre, laMietteGardeSonNomQuandLeTitreSeCoupe) {
    QList<Miette> fil = {{"Notes", [] {}}};
    auto* f = new FilDeContexte(fil, "Brasserie du Port : suivi hebdomadaire · semaine 44", std::nullopt,
                                std::nullopt, nullptr, std::nullopt, fenetre.get());
    // 160 is far too narrow for this title, which forces the layout to choose what to shrink.
    f->resize(160, 32);
    f->show();
    QApplication::processEvents();
    auto* miette = f->miettes().front();
    // The crumb keeps its full preferred width while the title falls below its own.
    EXPECT_EQ(miette->width(), miette->sizeHint().width());
    EXPECT_LT(f->titre()->width(), f->titre()->sizeHint().width());
}

TEST_F(Barre, colonneNonMesureeSansLargeurMaisAvecSonEcart) {
    auto* contenu = new QWidget;
    // The content asks for at least 50, so a width of 0 below shows that an unmeasured column
    // ignores it.
    contenu->setMinimumWidth(50);
    auto* f = new FilDeContexte({}, "Page", std::nullopt, std::nullopt, nullptr, ColonneDeBarre{std::nullopt, contenu},
                                fenetre.get());
    // The trail is placed at 80 before being shown, and origine then reports that position.
    f->move(80, 0);
    f->show();
    tour();
    ASSERT_NE(f->colonne(), nullptr);
    EXPECT_EQ(f->colonne()->width(), 0);
    EXPECT_EQ(f->origine(), 80);
    // Le titre commence 24 points après la colonne.
    EXPECT_GE(f->titre()->geometry().left(), 24);
}

TEST_F(Barre, laSondeNeRapporteQueCeQuiChange) {
    auto* hote = new QWidget;
    QList<QRectF> rapports;
    new SondeDeFenetre(hote, [&](const QRectF& r) { rapports << r; });
    tour();
    // The host has no window yet, so there is nothing to report.
    EXPECT_TRUE(rapports.isEmpty());
    hote->setParent(fenetre.get());
    hote->setGeometry(40, 30, 100, 20);
    hote->show();
    tour();
    ASSERT_EQ(rapports.size(), 1);
    EXPECT_EQ(rapports.first(), QRectF(40, 30, 100, 20));
    // Layout requests that leave the rectangle unchanged must stay silent, and so must the
    // periodic reading after relectureMs; the count remains 1.
    for (int i = 0; i < 5; ++i) {
        QApplication::postEvent(hote, new QEvent(QEvent::LayoutRequest));
        tour();
    }
    horloge.avancer(SondeDeFenetre::relectureMs);
    tour();
    EXPECT_EQ(rapports.size(), 1);
    // One pixel is enough for a new report.
    hote->move(41, 30);
    tour();
    ASSERT_EQ(rapports.size(), 2);
    EXPECT_EQ(rapports.last().left(), 41);
}

TEST_F(Barre, boutonDeBarreOccupe) {
    int clics = 0;
    auto* libre = new BoutonDeBarre(Picto::plus, "Ajouter", false, [&] { ++clics; }, fenetre.get());
    auto* occupe = new BoutonDeBarre(Picto::plus, "Ajouter", true, [&] { ++clics; }, fenetre.get());
    EXPECT_EQ(libre->size(), QSize(28, 28));
    EXPECT_EQ(libre->bouton()->toolTip(), "Ajouter");
    EXPECT_EQ(libre->bouton()->accessibleName(), "Ajouter");
    EXPECT_EQ(libre->rouet(), nullptr);
    libre->bouton()->click();
    ASSERT_NE(occupe->rouet(), nullptr);
    // The busy button shows its spinner and swallows the click, so clics counts the free button
    // alone.
    occupe->bouton()->click();
    EXPECT_EQ(clics, 1);
}

TEST_F(Barre, pastilleDeBarre) {
    auto* sans = new PastilleDeBarre(nullptr, "Modèle", [] { return ElementsMenu{}; }, fenetre.get());
    auto* avec = new PastilleDeBarre([](QPainter&, const QRectF&) {}, "Modèle", [] { return ElementsMenu{}; },
                                     fenetre.get());
    EXPECT_EQ(sans->height(), 28);
    // A drawing function adds 14 + 6 = 20 to the width; a null one reserves no room.
    EXPECT_EQ(avec->width() - sans->width(), 14 + 6);
    EXPECT_EQ(sans->menu()->accessibleName(), "Modèle");
}

TEST_F(Barre, actionsDeContexte) {
    auto* vue = new QWidget(fenetre.get());
    // With false no row is built, and the view is not marked as being in the window bar.
    EXPECT_EQ(actionsDeContexte(false, vue, {}), nullptr);
    EXPECT_FALSE(Chrome::valeurs(vue).dansBarreDeFenetre);
    // Created without a parent: the row adopts the button, so destroying the row through its
    // unique_ptr destroys the button too.
    auto* bouton = new BoutonDeBarre(Picto::plus, "Ajouter", false, nullptr);
    std::unique_ptr<QWidget> rangee(actionsDeContexte(true, vue, {bouton}));
    ASSERT_NE(rangee, nullptr);
    EXPECT_EQ(rangee->height(), 28);
    EXPECT_EQ(bouton->parentWidget(), rangee.get());
    EXPECT_TRUE(Chrome::valeurs(vue).dansBarreDeFenetre);
    // Each button carries its own mark, distinct from the one set on the view.
    EXPECT_TRUE(Chrome::valeurs(bouton).commandeDansLaBarre);
}

TEST_F(Barre, iconeDeNoteAnnoncee) {
    QList<QVariantMap> recues;
    QObject contexte;
    CentreNotifications::defaut().observer(NotesAnnoncees::icone, &contexte,
                                           [&](const QVariantMap& m) { recues << m; });
    NotesAnnoncees::posterIcone(QString("🌿"), "n1");
    NotesAnnoncees::posterIcone(std::nullopt, "n1");
    // Both messages have arrived without a loop turn, so delivery happens inside posterIcone.
    ASSERT_EQ(recues.size(), 2);
    EXPECT_EQ(recues[0].value("objet").toString(), "n1");
    EXPECT_EQ(recues[0].value("icone").toString(), "🌿");
    // A removed icon is announced by leaving the key out, not by an empty string; a receiver has
    // to test for its presence.
    EXPECT_FALSE(recues[1].contains("icone"));
}
