// Le vrai programme contre la doublure de ce processus, mené de dehors (bus
// d'accessibilité, clavier, requêtes reçues par la doublure) :
// - relancé sur une session gardée que la doublure ne connaît plus (relancée au
//   même port, sans ses sessions) : l'écran de connexion a le clavier dans
//   l'adresse, qui montre celle du compte, avec le message de la session
//   refusée ; relancé encore, le programme n'envoie plus rien de cette session
//   et ne redit rien ; connecté au clavier, la session neuve reprend ensuite ;
// - Ctrl+P sur la note ouverte dans la colonne de l'écran des notes, le panneau
//   d'impression du bureau, en français, mené au clavier (le fichier de sortie
//   tapé, Entrée) : le PDF écrit se lit par pdftotext et porte le texte de la note.
// - chaque lettre accentuée du français, tapée une seule fois dans l'adresse, s'y
//   lit telle quelle (l'écran de test les porte sur des touches à elles).
// Les captures vont dans build/rendus/connexion-refusee-*.png et impression-*.png.

#include "Plateforme/StockageCookies.h"
#include "ServeurLocal/ServeurLocal.h"
#include "tests/commun/PortailDeTest.h"
#include "tests/commun/ProgrammeReel.h"

#include <QtCore/QFileInfo>

#include <chrono>
#include <memory>

using namespace ProgrammeReel;

namespace {

constexpr const char* messageRefus = "Votre session n'est plus valide. Reconnectez-vous.";
const QString titreAImprimer = u"Point budget du trimestre"_qs;
const QString phraseAImprimer = u"Les chiffres du trimestre sont arrêtés"_qs;

// La doublure de ce processus, avec le compte de Zoé, relançable au même port.
class DoublureIci : public ::testing::Test {
protected:
    void SetUp() override {
        if (!pret())
            GTEST_SKIP() << "pas d'écran de test (scripts/environnement-de-test.sh)";
        if (!Accessibilite::initialiser())
            GTEST_SKIP() << "pas de bus d'accessibilité";
        ASSERT_TRUE(portail.ouvrir(false));
        // Chaque cas part sans session : les cookies d'un cas précédent viseraient une autre doublure.
        Plateforme::StockageCookiesSecrets().effacer();
        demarrerLaDoublure(0);
    }
    void TearDown() override {
        if (serveur)
            serveur->arreter();
    }
    void demarrerLaDoublure(uint16_t port) {
        serveur = std::make_unique<ServeurLocal>();
        serveur->ajouterCompte(
            {Doublure::email.toStdString(), Doublure::motDePasse.toStdString(), "Zoé Martin", false});
        port_ = serveur->demarrer("127.0.0.1", port);
    }
    // La doublure relancée au même port : les sessions qu'elle avait ouvertes n'existent plus.
    void oublierLesSessions() {
        serveur->arreter();
        serveur.reset();
        demarrerLaDoublure(port_);
    }
    QString base() const { return QString::fromStdString(serveur->base()); }
    // Les requêtes reçues qui portent un cookie de session, et celles de ce chemin.
    int avecUneSession() const {
        int n = 0;
        for (const auto& r : serveur->requetes())
            if (r.entete("Cookie").find("better-auth.session_token") != std::string::npos)
                ++n;
        return n;
    }
    int sur(const std::string& chemin) const {
        int n = 0;
        for (const auto& r : serveur->requetes())
            if (r.chemin == chemin)
                ++n;
        return n;
    }

    Tests::PortailDeTest portail;
    QTemporaryDir dossier;
    std::unique_ptr<ServeurLocal> serveur;
    uint16_t port_ = 0;
};

using ConnexionRefusee = DoublureIci;

// Une note de Zoé à imprimer.
class Impression : public DoublureIci {
protected:
    void SetUp() override {
        DoublureIci::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (QStandardPaths::findExecutable(u"pdftotext"_qs).isEmpty())
            GTEST_SKIP() << "pdftotext absent (poppler-utils)";
        const std::string note = R"({"id":"n1","title":")" + titreAImprimer.toStdString() + R"(","text":"# )" +
                                 titreAImprimer.toStdString() + R"(\n\n)" + phraseAImprimer.toStdString() +
                                 R"(.","version":1})";
        serveur->deposer("/notes/n1", note);
    }
    static QString texteDuPdf(const QString& chemin) {
        QProcess p;
        p.start(u"pdftotext"_qs, {chemin, u"-"_qs});
        p.waitForFinished(20000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
};

}  // namespace

TEST_F(DoublureIci, chaqueLettreAccentueeTapeeUneFoisSeLitDansLAdresse) {
    Quorel q(base(), dossier);
    ASSERT_TRUE(q.montre("Adresse e-mail", Quorel::kLancementMaxMs)) << q.journal().toStdString();
    ASSERT_TRUE(q.focalise("Adresse e-mail")) << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(q.aLeClavier("Adresse e-mail")) << Accessibilite::decrire(q.pid());
    const QString texte = u"zoé àâçèêëîïôùûüœ ÀÂÇÉÈÊËÎÏÔÙÛÜŒ « ça » l’été…"_qs;
    taper(texte);
    std::string lu;
    EXPECT_TRUE(attendre(
        [&] {
            const auto t = Accessibilite::texteDuFocus(q.pid());
            lu = t ? t->texte : std::string();
            return QString::fromStdString(lu) == texte;
        },
        5000))
        << lu;
}

TEST_F(ConnexionRefusee, uneSessionGardeeRefuseeLaisseLAdresseAuClavierEtNeRevientPas) {
    // Connectée au clavier, puis quittée : la session est gardée.
    {
        Quorel q(base(), dossier);
        q.seConnecter();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(q.montre("Nouvelle conversation", 30000)) << q.journal().toStdString();
    }

    // La doublure ne la connaît plus : le démarrage est refusé un moment après
    // que la fenêtre a paru et pris le clavier du bureau, comme sur un service
    // lointain, et avant tout autre refus (l'agenda lu au lancement répond après).
    oublierLesSessions();
    ReponseScriptee lente;
    lente.garderLaReponse = true;
    // Vingt secondes : sous charge, la fenêtre du programme sous les sanitizers
    // peut en mettre plus de dix à paraître.
    lente.delai = std::chrono::milliseconds(20000);
    serveur->scripter("GET", "/api/assistant/bootstrap", lente);
    lente.delai = std::chrono::milliseconds(30000);
    lente.fois = 0;
    serveur->scripter("GET", "/api/assistant/agenda", lente);
    {
        Quorel q(base(), dossier);
        ASSERT_FALSE(q.fenetre().isEmpty()) << q.journal().toStdString();
        EXPECT_FALSE(Accessibilite::trouver(q.pid(), "Adresse e-mail")) << "la session gardée est encore lue";
        ASSERT_TRUE(q.montre("Adresse e-mail", 45000)) << q.journal().toStdString();
        ASSERT_TRUE(q.montre(messageRefus)) << Accessibilite::decrire(q.pid());
        EXPECT_GE(avecUneSession(), 1) << "la session gardée est partie une fois";
        EXPECT_EQ(sur("/api/auth/sign-out"), 0);
        // Le clavier est dans l'adresse, dans la fenêtre active : elle montre celle du compte.
        ASSERT_TRUE(q.focalise("Adresse e-mail")) << Accessibilite::decrire(q.pid());
        ASSERT_TRUE(q.aLeClavier("Adresse e-mail")) << Accessibilite::decrire(q.pid());
        const auto lu = Accessibilite::texteDuFocus(q.pid());
        ASSERT_TRUE(lu);
        EXPECT_EQ(QString::fromStdString(lu->texte), Doublure::email);
        capturer(u"connexion-refusee-clair.png"_qs);
    }

    // Relancé sans se reconnecter : rien de la session refusée ne part, et rien ne se redit.
    serveur->oublierScripts();
    serveur->oublierRequetes();
    {
        Quorel q(base(), dossier);
        ASSERT_FALSE(q.fenetre().isEmpty()) << q.journal().toStdString();
        ASSERT_TRUE(q.montre("Adresse e-mail", 30000)) << q.journal().toStdString();
        patienter(1500);
        EXPECT_FALSE(Accessibilite::trouver(q.pid(), messageRefus)) << Accessibilite::decrire(q.pid());
        EXPECT_EQ(avecUneSession(), 0);
        EXPECT_EQ(sur("/api/assistant/bootstrap"), 0);
        // Au clavier : l'adresse a le focus, Tab mène au mot de passe, Entrée connecte.
        q.seConnecter();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(q.montre("Nouvelle conversation", 30000)) << q.journal().toStdString();
    }

    // La session neuve reprend au lancement suivant, sans message.
    {
        Quorel q(base(), dossier);
        ASSERT_FALSE(q.fenetre().isEmpty()) << q.journal().toStdString();
        ASSERT_TRUE(q.montre("Nouvelle conversation", 30000)) << q.journal().toStdString();
        EXPECT_FALSE(Accessibilite::trouver(q.pid(), messageRefus));
        EXPECT_FALSE(Accessibilite::trouver(q.pid(), "Adresse e-mail"));
    }
}

TEST_F(Impression, ctrlPImprimeLaNoteDeLaColonneDansLeFichierChoisi) {
    Quorel q(base(), dossier);
    q.seConnecter();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(q.montre("Nouvelle conversation", 30000)) << q.journal().toStdString();

    // L'écran des notes, puis la note dans sa colonne.
    ASSERT_TRUE(Accessibilite::presser(q.pid(), "Notes")) << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(q.montre(titreAImprimer.toStdString(), 30000)) << Accessibilite::decrire(q.pid());
    const auto rangee = Accessibilite::trouver(q.pid(), titreAImprimer.toStdString());
    ASSERT_TRUE(rangee);
    cliquer(rangee->x + rangee->largeur / 2, rangee->y + rangee->hauteur / 2);
    ASSERT_TRUE(q.montre("Titre de la note", 30000)) << Accessibilite::decrire(q.pid());
    capturer(u"impression-note-dans-la-colonne.png"_qs);

    // Ctrl+P : le panneau du bureau, au clavier.
    const QString chemin = dossier.filePath(u"note-imprimee.pdf"_qs);
    touche(u"ctrl+p"_qs);
    ASSERT_TRUE(q.montre("Imprimer", 20000)) << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(q.aLeClavier("Imprimer")) << Accessibilite::decrire(q.pid());
    capturer(u"impression-panneau.png"_qs);
    ASSERT_TRUE(q.tabulerJusqua("Fichier de sortie :", 8) || Accessibilite::focaliser(q.pid(), "Fichier de sortie :"))
        << Accessibilite::decrire(q.pid());
    // Le chemin relu au bus avant Entrée : sous charge, le serveur X perd parfois une touche.
    touche(u"ctrl+a"_qs);
    ASSERT_TRUE(q.saisir("Fichier de sortie :", chemin)) << Accessibilite::decrire(q.pid());
    touche(u"Return"_qs);

    ASSERT_TRUE(attendre([&] { return QFileInfo(chemin).size() > 0; }, 30000)) << "rien n'est écrit au chemin choisi\n"
                                                                               << q.journal().toStdString();
    // Le fichier fini (écrit d'un coup) : son texte est celui de la note.
    const QString texte = texteDuPdf(chemin);
    EXPECT_TRUE(texte.contains(phraseAImprimer)) << texte.toStdString();
    EXPECT_TRUE(texte.contains(titreAImprimer)) << texte.toStdString();
    EXPECT_FALSE(Accessibilite::trouver(q.pid(), "Imprimer")) << "le panneau s'est fermé";
}
