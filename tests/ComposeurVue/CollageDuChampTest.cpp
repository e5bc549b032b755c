// Le collage dans le champ à pastilles contre la doublure : un contenu riche
// ou de plusieurs lignes part au service et se pose en Markdown, en une seule
// étape d'annulation ; une ligne simple se pose telle quelle, sans requête.

#include "Core/API/API.h"
#include "Core/Defauts.h"
#include "Plateforme/Horloge.h"
#include "Plateforme/MagasinCookies.h"
#include "Plateforme/PressePapiers/PressePapiers.h"
#include "ServeurLocal/ServeurLocal.h"
#include "UI/Composeur/ChampCitations.h"
#include "tests/commun/Attendre.h"

#include <QtCore/QTemporaryDir>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Pastes into a real field and compares the resulting text, the number of conversion requests and
// the effect of one undo. The fixture signs an API into a local server and installs an in-memory
// clipboard, which each case fills before sending Ctrl+V to the field. The server's request log
// then tells whether the paste went through the service.
const char* courriel = "zoe@example.org";
const char* motDePasse = "correct cheval pile agrafe";

class CollageDuChamp : public ::testing::Test {
public:
    void SetUp() override {
        auto& cookies = Plateforme::MagasinCookies::partage();
        // The cookie store is shared by the whole process, so what an earlier test left there is
        // removed before signing in.
        for (const auto& c : cookies.tous())
            cookies.supprimer(c);
        Defauts::standard().utiliserFichier(dossier.filePath(QStringLiteral("reglages.ini")));
        serveur.ajouterCompte({courriel, motDePasse, "Zoé", false});
        serveur.demarrer();
        api = std::make_unique<API>(QUrl(QString::fromStdString(serveur.base())));
        ASSERT_EQ(Tests::attendre(api->signIn(&proprietaire, QString::fromUtf8(courriel), QString::fromUtf8(motDePasse))),
                  API::Connexion::etablie);
        ASSERT_EQ(API::courante(), api.get());
        Plateforme::PressePapiers::installer(&pp);
    }
    void TearDown() override {
        // The clipboard is uninstalled while pp still exists, since the installed pointer refers
        // to this fixture's member. The API then goes before the server it talks to.
        Plateforme::PressePapiers::installer(nullptr);
        api.reset();
        serveur.arreter();
    }
    int collages() const {
        int n = 0;
        for (const auto& r : serveur.requetes())
            if (r.chemin == "/api/assistant/collage")
                ++n;
        return n;
    }

    QTemporaryDir dossier;
    ServeurLocal serveur;
    QObject proprietaire;
    std::unique_ptr<API> api;
    Plateforme::PressePapiersEnMemoire pp;
};

}  // namespace

TEST_F(CollageDuChamp, unCollageRicheSePoseEnMarkdownEnUneEtape) {
    struct Cas {
        const char* nom;
        std::optional<QString> html;
        QString texte;
        QString attendu;
        int requetes;
    };
    const Cas cas[] = {
        {"du HTML", u"<p><b>Gras</b></p>"_qs, u"Gras"_qs, u"Avant **Gras**"_qs, 1},
        {"une ligne simple", std::nullopt, u"simple"_qs, u"Avant simple"_qs, 0},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        // Drops the sign-in requests and those of the previous case, so the count below belongs to
        // this paste alone.
        serveur.oublierRequetes();
        QWidget feuille;
        auto* champ = new ChampCitations(&feuille);
        (new QVBoxLayout(&feuille))->addWidget(champ);
        feuille.resize(420, 200);
        feuille.show();
        QApplication::processEvents();
        champ->setFocus();
        champ->definirTexte(u"Avant "_qs);
        champ->moveCursor(QTextCursor::End);
        pp.poser(c.texte, c.html);
        // Le presse-papiers du système tient le même texte (le geste le lit).
        QGuiApplication::clipboard()->setText(c.texte);
        QTest::keyClick(champ, Qt::Key_V, Qt::ControlModifier);
        // The HTML case needs an answer from the server, so the text arrives later and has to be
        // awaited.
        ASSERT_TRUE(Tests::attendreQue([&] { return champ->texte() == c.attendu; }))
            << champ->texte().toStdString();
        EXPECT_EQ(collages(), c.requetes);
        // One Ctrl+Z must bring back "Avant " exactly. A paste recorded as two edits, say plain
        // text and then Markdown, would stop halfway.
        QTest::keyClick(champ, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(champ->texte(), u"Avant "_qs);
    }
}
