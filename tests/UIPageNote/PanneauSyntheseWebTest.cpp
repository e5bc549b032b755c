// Le panneau de la synthèse dans une vraie fenêtre de l'écran X virtuel, son
// éditeur le vrai pont de l'éditeur web sur la page de la doublure : vide, en
// rédaction, modifiable (une frappe, puis l'écriture 1,2 s après sous le bail)
// et réservé ailleurs (en lecture) ; rendus en clair et en sombre.

#include "Core/NotesCollab/BailNote.h"
#include "Core/Synthese/GesteSynthese.h"
#include "Core/Synthese/PanneauSyntheseModele.h"
#include "Plateforme/MagasinCookies.h"
#include "Plateforme/VueWeb/VueWeb.h"
#include "Plateforme/VueWeb/VueWebMoteur.h"
#include "UI/Cadres/Chargement.h"
#include "UI/Editeur/CoordinateurEditeurWeb.h"
#include "UI/PageNote/VuesDeLaPage.h"
#include "UI/Synthese/OptionsDeSynthese.h"
#include "UI/Theme.h"
#include "tests/NotesCollab/BancBail.h"

#include <QtCore/QDir>
#include <QtGui/QScreen>
#include <QtTest/QTest>
#include <QtWidgets/QVBoxLayout>

namespace {

class PanneauSyntheseWeb : public BancBail {
protected:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("QUOREL_ECRAN_DE_TEST"))
            GTEST_SKIP() << "pas d'écran X virtuel";
        BancBail::SetUp();
        pret = true;
        serveur.deposer("/notes/n1/synthese",
                        R"({"texte":"## Décisions\n\n- Le budget est validé.\n- Deux recrutements en mars.",)"
                        R"("etat":"prete","version":"3","modele":"m1","editedAt":"2026-01-02"})");
        serveur.deposer("/notes/n1/actionSynthese", R"({"action":"regenerer"})");
        serveur.deposer("/notes/n2/actionSynthese", R"({"action":"generer"})");
        base = QUrl(QString::fromStdString(serveur.base()));
        Tests::attendre(bail.tenir(u"n1"_qs, api1.get()));
        fenetre.resize(760, 520);
        fenetre.setAutoFillBackground(true);
        Theme::suivrePalette(&fenetre, [](QPalette& pal, const QWidget* v) {
            pal.setColor(QPalette::Window, Theme::couleur(&Palette::fond, v));
        });
        auto* l = new QVBoxLayout(&fenetre);
        l->setContentsMargins(0, 0, 0, 0);
        vue = new Plateforme::VueWebMoteur();
        for (const auto& c : Plateforme::MagasinCookies::partage().cookiesPour(base))
            vue->poserCookie(c, base);
        pont = new CoordinateurEditeurWeb(vue);
        panneau = new PanneauSynthese(&fenetre);
        l->addWidget(panneau);
        brancher(false);
    }
    // La forme pleine (l'éditeur remplit le panneau), ou celle de la page qui défile.
    void brancher(bool pageQuiDefile) {
        PanneauSynthese::Branchement b;
        b.api = api1.get();
        b.bail = &bail;
        b.geste = &geste;
        b.web = pont;
        b.base = base;
        b.theme = u"quorel"_qs;
        b.contexte.boot = [] {
            Boot boot;
            boot.models = {ChatModel{u"m1"_qs, u"Rapide"_qs}};
            return std::optional(boot);
        };
        b.surNote = [this](NoteDetail n) {
            if (n.id == montree)
                panneau->poserNote(n);
        };
        b.compact = pageQuiDefile;
        b.defileParLaPage = pageQuiDefile;
        panneau->brancher(std::move(b));
    }
    bool squeletteMontre() const { return panneau->squelette() && panneau->squelette()->isVisible(); }
    // La hauteur du contenu de la page, telle qu'elle la mesure.
    int hauteurDeLaPage() {
        return evaluer(u"Math.ceil(document.body.getBoundingClientRect().height)"_qs).toInt();
    }
    void TearDown() override {
        if (!pret)
            return;
        delete panneau.data();
        laisserPasser(100);
        delete pont;
        delete vue;
        bail.lacher();
        BancBail::TearDown();
    }
    NoteDetail lire(const char* id) { return Tests::attendre(api1->note(&proprietaire, QString::fromUtf8(id), {})); }
    void montrer(const char* id) {
        montree = QString::fromUtf8(id);
        panneau->poserNote(lire(id));
        if (!fenetre.isVisible()) {
            // En haut de l'écran : le volet des options tient sous son bouton.
            fenetre.move(0, 0);
            fenetre.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&fenetre));
        }
    }
    QVariant evaluer(const QString& script) {
        std::optional<QVariant> r;
        vue->evaluer(script, [&](const QVariant& v) { r = v; });
        Tests::attendreQue([&] { return r.has_value(); }, 10000);
        return r.value_or(QVariant());
    }
    QString texteDeLaPage() { return evaluer(u"document.querySelector('.ProseMirror').innerText"_qs).toString(); }
    QString modifiable() {
        return evaluer(u"String(document.querySelector('.ProseMirror').contentEditable)"_qs).toString();
    }
    void rendre(const QString& nom) {
        for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
            Theme::imposerAspect(&fenetre, aspect);
            evaluer(aspect == Aspect::sombre ? u"document.body.className = 'sombre'"_qs
                                             : u"document.body.className = ''"_qs);
            for (auto* w : fenetre.findChildren<QWidget*>())
                w->update();
            laisserPasser(400);
            const QPixmap image = fenetre.screen()->grabWindow(fenetre.winId());
            QDir().mkpath(QStringLiteral(QUOREL_RENDUS));
            const QString fichier =
                nom + (aspect == Aspect::sombre ? QStringLiteral("-sombre.png") : QStringLiteral("-clair.png"));
            EXPECT_TRUE(image.save(QDir(QStringLiteral(QUOREL_RENDUS)).filePath(fichier)));
        }
        Theme::imposerAspect(&fenetre, std::nullopt);
    }

    bool pret = false;
    QUrl base;
    QWidget fenetre;
    BailNote bail{std::nullopt, u"colonne"_qs, false};
    GesteSynthese geste;
    Plateforme::VueWebMoteur* vue = nullptr;
    CoordinateurEditeurWeb* pont = nullptr;
    QPointer<PanneauSynthese> panneau;
    QString montree;
};

}  // namespace

TEST_F(PanneauSyntheseWeb, lesEtatsDuPanneauEtUneCorrectionSousLeBail) {
    // Vide : la phrase, la barre des options, pas d'éditeur.
    montrer("n2");
    ASSERT_TRUE(Tests::attendreQue([&] { return panneau->phraseDuVide()->isVisible(); }));
    EXPECT_FALSE(panneau->editeur()->isVisible());
    EXPECT_FALSE(panneau->regenerer()->isVisible());
    EXPECT_TRUE(panneau->boutonOptions()->isEnabled());
    rendre(u"synthese-vide"_qs);
    // Les options s'ouvrent sous leur bouton, la flèche en haut.
    panneau->boutonOptions()->click();
    ASSERT_TRUE(panneau->options() && panneau->options()->volet());
    const auto fleche = panneau->options()->fleche();
    ASSERT_TRUE(fleche);
    EXPECT_TRUE(fleche->first);
    EXPECT_GE(panneau->options()->volet()->geometry().top(),
              panneau->boutonOptions()->mapToGlobal(QPoint(0, panneau->boutonOptions()->height())).y());
    QPixmap volet = panneau->options()->volet()->grab();
    QDir().mkpath(QStringLiteral(QUOREL_RENDUS));
    EXPECT_TRUE(volet.save(QDir(QStringLiteral(QUOREL_RENDUS)).filePath(u"synthese-options-panneau-clair.png"_qs)));
    panneau->options()->volet()->close();
    laisserPasser(50);

    // Modifiable : le texte servi dans la page, sa provenance, régénérer offert.
    montrer("n1");
    ASSERT_TRUE(Tests::attendreQue([&] { return texteDeLaPage().contains(u"budget est validé"_qs); }, 30000));
    // La page prête : plus de squelette sur l'éditeur.
    ASSERT_TRUE(Tests::attendreQue([&] { return !squeletteMontre(); }));
    EXPECT_EQ(modifiable(), u"true"_qs);
    EXPECT_TRUE(panneau->regenerer()->isVisible());
    EXPECT_EQ(panneau->mention()->text(),
              u"Rédigée par Rapide · à partir de : la transcription et vos notes · modifiée. Quorel utilise l'IA et "
              "peut se tromper."_qs);
    rendre(u"synthese-modifiable"_qs);

    // Une saisie dans la page : une écriture, 1,2 s après, sous le bail.
    serveur.oublierRequetes();
    evaluer(u"(() => { const e = document.querySelector('.ProseMirror'); e.focus();"
            " const s = window.getSelection(); s.selectAllChildren(e); s.collapseToEnd();"
            " document.execCommand('insertText', false, ' Relu.'); })()"_qs);
    ASSERT_TRUE(Tests::attendreQue([&] { return panneau->modele()->ecriturePrevue(); }, 10000));
    avancer(PanneauSyntheseModele::delaiDEcritureMs);
    ASSERT_TRUE(Tests::attendreQue([&] { return !requetesSur("/api/assistant/notes/n1/synthese").empty(); }));
    const auto put = requetesSur("/api/assistant/notes/n1/synthese").front();
    EXPECT_EQ(put.methode, "PUT");
    EXPECT_EQ(put.entete("X-Quorel-Bail"), bail.jeton().toStdString());
    EXPECT_EQ(corpsDe(put)["version"], "3");
    EXPECT_NE(corpsDe(put)["text"].get<std::string>().find("Relu."), std::string::npos);

    // Réservée ailleurs : la marque, et la page en lecture.
    panneau->poserReservation(PanneauSynthese::Reservation{u"Linux"_qs, std::nullopt});
    ASSERT_TRUE(Tests::attendreQue([&] { return modifiable() == u"false"_qs; }, 10000));
    EXPECT_TRUE(panneau->rangeeDeReservation()->isVisible());
    rendre(u"synthese-reservee"_qs);
    panneau->poserReservation(std::nullopt);

    // En rédaction : le texte d'avant, en lecture, sans régénérer, options inactives.
    serveur.deposer("/notes/n1/synthese/etat", R"("en_cours")");
    montrer("n1");
    ASSERT_TRUE(Tests::attendreQue([&] { return modifiable() == u"false"_qs; }, 10000));
    EXPECT_FALSE(panneau->regenerer()->isVisible());
    EXPECT_FALSE(panneau->boutonOptions()->isEnabled());
    rendre(u"synthese-en-redaction"_qs);
}

TEST_F(PanneauSyntheseWeb, leSqueletteCouvreLEditeurTantQueSaPageSeCharge) {
    // Une page qui ne dit jamais qu'elle est prête : le squelette reste sur l'éditeur.
    serveur.deposer("/pageEditeur", R"({"muette":true})");
    montrer("n1");
    ASSERT_TRUE(Tests::attendreQue([&] { return panneau->editeur()->isVisible(); }));
    ASSERT_TRUE(Tests::attendreQue([&] { return !requetesSur("/editeur-note").empty(); }, 10000));
    laisserPasser(300);
    ASSERT_TRUE(squeletteMontre());
    QWidget* squelette = panneau->squelette();
    EXPECT_EQ(squelette->accessibleName(), PanneauSynthese::libelleDuChargement);
    EXPECT_EQ(squelette->geometry(), panneau->editeur()->rect());
    // Les paragraphes : 22 points de côté et 16 au-dessus, au plus 768 de large, centrés.
    auto* paragraphes = squelette->findChild<FantomeParagraphes*>();
    ASSERT_TRUE(paragraphes);
    EXPECT_TRUE(paragraphes->accessibleName().isEmpty());
    struct Cas {
        int largeur;  // de la fenêtre
        bool borne;   // la largeur des paragraphes s'arrête à 768
    };
    for (const Cas& c : {Cas{760, false}, Cas{1100, true}}) {
        SCOPED_TRACE(c.largeur);
        fenetre.resize(c.largeur, 520);
        laisserPasser(100);
        const int offerte = squelette->width() - 2 * 22;
        EXPECT_EQ(offerte > PanneauSynthese::largeurDuFantome, c.borne);
        EXPECT_EQ(paragraphes->width(), std::min(offerte, PanneauSynthese::largeurDuFantome));
        EXPECT_EQ(paragraphes->x(), (squelette->width() - paragraphes->width()) / 2);
        EXPECT_GE(paragraphes->x(), 22);
        EXPECT_EQ(paragraphes->y(), 16);
    }
    fenetre.resize(760, 520);
    rendre(u"synthese-chargement"_qs);
    // La page dite en échec : le squelette s'en va, l'état de la page se montre.
    emit pont->echecChange(true);
    EXPECT_FALSE(squeletteMontre());
    emit pont->echecChange(false);
    EXPECT_TRUE(squeletteMontre());
}

TEST_F(PanneauSyntheseWeb, unePageQuiNePeutSeChargerOteLeSquelette) {
    serveur.scripter("GET", "/editeur-note", {.statut = 500, .corps = "panne", .fois = 0});
    montrer("n1");
    ASSERT_TRUE(Tests::attendreQue([&] { return panneau->editeur()->isVisible(); }));
    ASSERT_TRUE(Tests::attendreQue([&] { return !squeletteMontre(); }, 30000));
}

TEST_F(PanneauSyntheseWeb, laFormePleineRemplitLePanneauLaFormeDeLaPageSuitSaPage) {
    // La forme pleine : l'éditeur prend la hauteur qui reste, la page ne dit pas la sienne.
    montrer("n1");
    ASSERT_TRUE(Tests::attendreQue([&] { return texteDeLaPage().contains(u"budget est validé"_qs); }, 30000));
    ASSERT_TRUE(Tests::attendreQue([&] { return !squeletteMontre(); }));
    for (const int hauteur : {520, 700}) {
        SCOPED_TRACE(hauteur);
        fenetre.resize(760, hauteur);
        ASSERT_TRUE(Tests::attendreQue([&] { return panneau->height() == hauteur; }));
        laisserPasser(50);
        EXPECT_GT(panneau->editeur()->height(), PanneauSynthese::hauteurAvantMesure);
        // Sous l'éditeur, la provenance, puis la marge du bas.
        EXPECT_EQ(panneau->mention()->mapTo(panneau.data(), QPoint(0, panneau->mention()->height())).y(),
                  hauteur - 16);
    }
    EXPECT_EQ(evaluer(u"document.body.style.minHeight"_qs).toString(), QString());
    // Les boutons de la forme pleine : 36 points.
    EXPECT_EQ(panneau->regenerer()->sizeHint().height(), 36);
    // À l'étroit, la ligne des options cède : les boutons gardent leur taille.
    for (const int largeur : {760, 420}) {
        SCOPED_TRACE(largeur);
        fenetre.resize(largeur, 520);
        ASSERT_TRUE(Tests::attendreQue([&] { return panneau->width() == largeur; }));
        laisserPasser(50);
        EXPECT_EQ(panneau->regenerer()->width(), panneau->regenerer()->sizeHint().width());
        EXPECT_EQ(panneau->boutonOptions()->width(), panneau->boutonOptions()->sizeHint().width());
        // La ligne coupée finit par « … » : jamais un morceau qui se lirait comme l'autre choix.
        const QString montree = panneau->ligneOptions()->text();
        const bool coupee = largeur == 420;
        EXPECT_EQ(montree == panneau->ligneDesOptions(), !coupee) << montree.toStdString();
        EXPECT_EQ(montree.endsWith(u'…'), coupee) << montree.toStdString();
        EXPECT_EQ(panneau->ligneOptions()->accessibleName(), panneau->ligneDesOptions());
    }
    fenetre.resize(760, 520);

    // La forme de la page qui défile : l'éditeur juste aussi haut que le contenu de sa page.
    brancher(true);
    montrer("n1");
    EXPECT_EQ(panneau->regenerer()->sizeHint().height(), 30);
    ASSERT_TRUE(Tests::attendreQue([&] {
        const int h = hauteurDeLaPage();
        return h > 0 && panneau->editeur()->height() == h;
    }, 10000));
    const int avant = panneau->editeur()->height();
    EXPECT_NE(avant, PanneauSynthese::hauteurAvantMesure);
    rendre(u"synthese-page"_qs);
    // Trois lignes de plus : la page le dit, l'éditeur grandit d'autant.
    evaluer(u"(() => { const e = document.querySelector('.ProseMirror');"
            " e.textContent = e.textContent + '\\nUn.\\nDeux.\\nTrois.';"
            " e.dispatchEvent(new Event('input')); })()"_qs);
    ASSERT_TRUE(Tests::attendreQue([&] {
        const int h = hauteurDeLaPage();
        return h > avant && panneau->editeur()->height() == h;
    }, 10000));
}
