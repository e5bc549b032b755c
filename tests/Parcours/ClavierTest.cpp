// Le clavier seul dans le vrai programme : Entrée et celle du pavé ouvrent
// une rangée de la barre latérale ; Tab et Maj+Tab quittent le corps d'une
// note (la page web) vers les boutons de la page ; les raccourcis du
// programme partent le clavier dans le corps (Ctrl+R démarre, Ctrl+. arrête
// un enregistrement du micro virtuel). La doublure tourne dans ce processus.

#include "tests/commun/ParcoursDuProgramme.h"
#include "tests/commun/ProgrammeReel.h"

#include "ServeurLocal/ServeurLocal.h"
#include "tests/commun/PortailDeTest.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <optional>
#include <string>

using namespace ProgrammeReel;
using Accessibilite::Element;

// Un espace de noms à lui : les parcours se compilent par lots.
namespace Clavier {

constexpr const char* titreDeNote = "Titre de la note";
constexpr const char* corpsDeNote = "Note";

class ClavierReel : public ProgrammeReel::ParcoursDuProgramme {
protected:
    void SetUp() override {
        ParcoursDuProgramme::SetUp();
        if (arrete())
            return;
        serveur.ajouterCompte({Doublure::email.toStdString(), Doublure::motDePasse.toStdString(), "Zoé Martin", false});
        serveur.demarrer();
        serveur.demontrer(Doublure::email.toStdString(), {});
    }
    void TearDown() override { serveur.arreter(); }

    // Le micro seul, une langue sans modèle : un enregistrement va dans un fichier.
    void reglerLeMicroSeul() {
        const QString reglages = dossier.filePath(u"xdg_config_home/Quorel/Quorel.ini"_qs);
        QDir().mkpath(QFileInfo(reglages).absolutePath());
        QFile f(reglages);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("[General]\nquorel.reunion.langue=fr-FR\nquorel.captation.sourceParDefaut=microSeul\n");
    }

    std::unique_ptr<Quorel> lancer() {
        QProcessEnvironment ajouts;
        ajouts.insert(u"QTWEBENGINE_CHROMIUM_FLAGS"_qs, u"--disable-gpu --force-renderer-accessibility"_qs);
        return std::make_unique<Quorel>(QString::fromStdString(serveur.base()), dossier, QStringList{}, ajouts);
    }

    // Connecté, les pages de note prêtes.
    void entrer(Quorel& q) {
        q.seConnecter();
        ASSERT_TRUE(q.montre("Nouvelle conversation")) << q.journal().toStdString();
        ASSERT_TRUE(attendre([&] { return q.journal().contains(u"pages de note branchées"_qs); }, 60000))
            << q.journal().toStdString();
        ASSERT_FALSE(q.fenetre().isEmpty());
    }

    QString texteDe(const QString& titre) const {
        const QJsonObject toutes = QJsonDocument::fromJson(QByteArray::fromStdString(serveur.lire("/notes"))).object();
        for (auto it = toutes.begin(); it != toutes.end(); ++it)
            if (it.value().toObject().value(u"title"_qs).toString() == titre)
                return it.value().toObject().value(u"text"_qs).toString();
        return {};
    }

    // Une note neuve par « Nouvelle note », son titre tapé, Entrée, puis le
    // corps tapé : le clavier est dans la page web.
    ::testing::AssertionResult noteTapee(Quorel& q, const QString& titre, const QString& corps) {
        const auto bouton = Accessibilite::trouver(q.pid(), "Nouvelle note", "push button");
        if (!bouton)
            return ::testing::AssertionFailure() << "pas de « Nouvelle note »\n" << Accessibilite::decrire(q.pid());
        cliquer(bouton->x + bouton->largeur / 2, bouton->y + bouton->hauteur / 2);
        // La page web vide se dit aussi focalisée : le champ du titre se lit lui-même.
        const bool titreFocalise = attendre([&] {
            const auto champ = Accessibilite::trouver(q.pid(), titreDeNote);
            return champ && champ->focalise;
        });
        if (!titreFocalise || !q.aLeClavier(titreDeNote))
            return ::testing::AssertionFailure() << "le titre n'a pas le clavier\n" << Accessibilite::decrire(q.pid());
        if (!attendre([&] { return Accessibilite::trouver(q.pid(), corpsDeNote, "document web").has_value(); }, 20000))
            return ::testing::AssertionFailure() << "pas de page web\n" << Accessibilite::decrire(q.pid());
        taper(titre);
        touche(u"Return"_qs);
        patienter(500);
        taper(corps);
        const QString attendu = u"# "_qs + titre + u"\n\n"_qs + corps + u"\n"_qs;
        if (!attendre([&] { return texteDe(titre) == attendu; }, 20000))
            return ::testing::AssertionFailure()
                   << "le corps n'est pas arrivé : « " << texteDe(titre).toStdString() << " »\n"
                   << Accessibilite::decrire(q.pid());
        return ::testing::AssertionSuccess();
    }

    ServeurLocal serveur;
};

// Vrai quand l'élément focalisé est l'un des boutons natifs de ce nom (pas la page).
bool boutonFocalise(long pid, const std::string& nom) {
    for (const Element& e : Accessibilite::focalises(pid))
        if (e.nom == nom && e.role == "push button")
            return true;
    return false;
}

// L'écran en clair puis en sombre (le portail l'annonce), puis de nouveau clair.
void capturerClairEtSombre(Tests::PortailDeTest& portail, const QString& nom) {
    portail.definirSchema(2);
    capturer(nom + u"-clair.png"_qs);
    portail.definirSchema(1);
    patienter(600);
    capturer(nom + u"-sombre.png"_qs);
    portail.definirSchema(2);
    patienter(600);
}

}  // namespace Clavier

using Clavier::ClavierReel;

// Une rangée de la barre latérale qui a le clavier s'ouvre par Entrée comme
// par celle du pavé numérique : la fenêtre prend le titre de la destination.
TEST_F(ClavierReel, entreeEtEntreeDuPaveOuvrentUneRangeeDeLaBarre) {
    const auto q = lancer();
    ASSERT_NO_FATAL_FAILURE(entrer(*q));
    const struct {
        const char* rangee;
        const char* touche;
    } cas[] = {{"Notes", "Return"}, {"Projets", "KP_Enter"}, {"Réglages", "Return"}, {"Accueil", "KP_Enter"}};
    for (const auto& c : cas) {
        SCOPED_TRACE(std::string(c.rangee) + " · " + c.touche);
        ASSERT_TRUE(Accessibilite::focaliser(q->pid(), c.rangee)) << Accessibilite::decrire(q->pid());
        ASSERT_TRUE(attendre([&] { return Clavier::boutonFocalise(q->pid(), c.rangee); }))
            << Accessibilite::decrire(q->pid());
        ASSERT_TRUE(q->aLeClavier(c.rangee));
        touche(QString::fromLatin1(c.touche));
        EXPECT_TRUE(attendre([&] {
            const auto cadre = Accessibilite::trouver(q->pid(), c.rangee, "frame");
            return cadre.has_value();
        })) << Accessibilite::decrire(q->pid());
    }
    // Maj+Tab depuis la première rangée va à un contrôle nommé, pas à la zone
    // qui fait défiler la barre (un arrêt sans rien à voir).
    ASSERT_TRUE(Accessibilite::focaliser(q->pid(), "Nouvelle conversation"));
    ASSERT_TRUE(attendre([&] { return Clavier::boutonFocalise(q->pid(), "Nouvelle conversation"); }));
    touche(u"shift+Tab"_qs);
    std::optional<Element> arrivee;
    ASSERT_TRUE(attendre([&] {
        arrivee.reset();
        for (const Element& e : Accessibilite::focalises(q->pid()))
            arrivee = e;
        return arrivee && arrivee->nom != "Nouvelle conversation";
    })) << Accessibilite::decrire(q->pid());
    EXPECT_NE(arrivee->role, "scroll pane") << Accessibilite::decrire(q->pid());
    EXPECT_FALSE(arrivee->nom.empty()) << arrivee->role << "\n" << Accessibilite::decrire(q->pid());
    // L'anneau du focus venu de Tab sur une rangée, clair puis sombre.
    ASSERT_TRUE(Accessibilite::focaliser(q->pid(), "Notes"));
    ASSERT_TRUE(attendre([&] { return Clavier::boutonFocalise(q->pid(), "Notes"); }));
    ASSERT_TRUE(q->tabulerJusqua("Projets", 3)) << Accessibilite::decrire(q->pid());
    Clavier::capturerClairEtSombre(portail, u"clavier-anneau-barre"_qs);
}

// Le corps d'une note a le clavier : Tab en sort vers les boutons de la page
// (« Enregistrer », puis « Demander à l'assistant ») et Maj+Tab y revient,
// puis en sort par le haut ; Entrée sur un bouton de la barre le presse.
TEST_F(ClavierReel, tabQuitteLeCorpsDUneNoteVersSesBoutons) {
    const auto q = lancer();
    ASSERT_NO_FATAL_FAILURE(entrer(*q));
    ASSERT_TRUE(noteTapee(*q, u"Tabulation"_qs, u"Le corps"_qs));
    const auto dansLeCorps = Accessibilite::focalise(q->pid());
    ASSERT_TRUE(dansLeCorps) << Accessibilite::decrire(q->pid());
    EXPECT_TRUE(q->tabulerJusqua("Enregistrer", 12)) << Accessibilite::decrire(q->pid());
    EXPECT_TRUE(Clavier::boutonFocalise(q->pid(), "Enregistrer") ||
                Accessibilite::trouver(q->pid(), "Enregistrer").value_or(Element{}).focalise)
        << Accessibilite::decrire(q->pid());
    Clavier::capturerClairEtSombre(portail, u"clavier-anneau-enregistrer"_qs);
    EXPECT_TRUE(q->tabulerJusqua("Demander à l'assistant", 12)) << Accessibilite::decrire(q->pid());
    Clavier::capturerClairEtSombre(portail, u"clavier-anneau-assistant"_qs);
    // Retour dans le corps par Maj+Tab : ce qui y est tapé arrive à la fin du corps.
    bool revenu = false;
    for (int i = 0; i < 12 && !revenu; ++i) {
        const auto avant = Accessibilite::focalise(q->pid());
        touche(u"shift+Tab"_qs);
        attendre([&] { return Accessibilite::focalise(q->pid()) != avant; }, 5000);
        revenu = Accessibilite::focalise(q->pid()) == dansLeCorps;
    }
    ASSERT_TRUE(revenu) << Accessibilite::decrire(q->pid());
    touche(u"ctrl+End"_qs);
    taper(u" et la fin"_qs);
    EXPECT_TRUE(
        attendre([&] { return texteDe(u"Tabulation"_qs) == u"# Tabulation\n\nLe corps et la fin\n"_qs; }, 20000))
        << texteDe(u"Tabulation"_qs).toStdString();
    // Maj+Tab encore : le clavier quitte la page par le haut, vers un contrôle
    // natif (la page web garde pour le bus son dernier élément focalisé).
    touche(u"shift+Tab"_qs);
    EXPECT_TRUE(attendre([&] {
        for (const Element& e : Accessibilite::focalises(q->pid()))
            if (e.role == "push button" || e.role == "text")
                return true;
        return false;
    })) << Accessibilite::decrire(q->pid());
    // Tab ramène à « Demander à l'assistant », qu'Entrée ouvre comme un clic.
    ASSERT_TRUE(q->tabulerJusqua("Demander à l'assistant", 12)) << Accessibilite::decrire(q->pid());
    touche(u"Return"_qs);
    EXPECT_TRUE(q->montre("Écrire un message · « @ » pour citer ou lancer une recette", 10000))
        << Accessibilite::decrire(q->pid());
}

// Le clavier dans le corps d'une note de la fenêtre principale : Ctrl+R y
// démarre l'enregistrement de la note et Ctrl+. l'arrête.
TEST_F(ClavierReel, ctrlRPuisCtrlPointDansLeCorpsDemarrentEtArretent) {
    if (qEnvironmentVariable("QUOREL_SON_DE_TEST").isEmpty())
        GTEST_SKIP() << "pas de serveur de son de test (scripts/son-de-test.sh)";
    ASSERT_NO_FATAL_FAILURE(reglerLeMicroSeul());
    const auto q = lancer();
    ASSERT_NO_FATAL_FAILURE(entrer(*q));
    ASSERT_TRUE(attendre([&] { return q->journal().contains(u"réunions branchées"_qs); }, 60000));
    ASSERT_TRUE(noteTapee(*q, u"Raccourcis"_qs, u"Avant"_qs));
    const auto enregistre = [&] {
        for (const Element& e : Accessibilite::elements(q->pid()))
            if (e.nom.rfind("Enregistrement en cours, ", 0) == 0 && e.role == "push button")
                return true;
        return false;
    };
    touche(u"ctrl+r"_qs);
    ASSERT_TRUE(attendre(enregistre, 30000)) << Accessibilite::decrire(q->pid());
    // Le clavier reste au corps : la suite tapée y arrive.
    taper(u" pendant"_qs);
    EXPECT_TRUE(attendre([&] { return texteDe(u"Raccourcis"_qs) == u"# Raccourcis\n\nAvant pendant\n"_qs; }, 20000))
        << texteDe(u"Raccourcis"_qs).toStdString() << Accessibilite::decrire(q->pid());
    // Plus de cinq secondes : l'arrêt ne demande pas de confirmation.
    patienter(5500);
    touche(u"ctrl+period"_qs);
    EXPECT_TRUE(attendre([&] { return !enregistre(); }, 20000)) << "Ctrl+. n'arrête pas l'enregistrement\n"
                                                                << Accessibilite::decrire(q->pid());
}

// Un écran poussé revient au clavier : Réglages › « Apparence » et Connecteurs
// › « Ancien wiki » (un serveur arrêté, qui pousse son écran), ouverts par Entrée sur leur rangée, reviennent par
// Échap puis par Alt+Gauche, le clavier dans l'écran poussé.
TEST_F(ClavierReel, echapEtAltGaucheFontRevenirUnEcranPousse) {
    const auto q = lancer();
    ASSERT_NO_FATAL_FAILURE(entrer(*q));
    const long pid = q->pid();
    const auto retourMontre = [&] { return Accessibilite::trouver(pid, "Retour", "push button").has_value(); };
    const auto commencePar = [&](const std::string& debut) -> std::optional<Element> {
        for (const Element& e : Accessibilite::elements(pid))
            if (e.role == "push button" && e.nom.rfind(debut, 0) == 0)
                return e;
        return std::nullopt;
    };
    const struct {
        const char* destination;
        const char* rangee;  // le début de son nom
        const char* titre;   // le titre de l'écran poussé
        const char* ouvrir;  // la touche qui presse la rangée
    } cas[] = {{"Réglages", "Apparence", "Apparence", "Return"},
               {"Connecteurs", "Ancien wiki", "Ancien wiki", "space"}};
    for (const auto& c : cas) {
        ASSERT_TRUE(Accessibilite::presser(pid, c.destination)) << Accessibilite::decrire(pid);
        std::optional<Element> rangee;
        ASSERT_TRUE(attendre([&] { return (rangee = commencePar(c.rangee)).has_value(); }))
            << Accessibilite::decrire(pid);
        for (const char* touches : {"Escape", "alt+Left"}) {
            SCOPED_TRACE(std::string(c.rangee) + " · " + touches);
            ASSERT_TRUE(Accessibilite::focaliser(pid, rangee->nom, "push button")) << Accessibilite::decrire(pid);
            ASSERT_TRUE(attendre([&] { return Clavier::boutonFocalise(pid, rangee->nom); }))
                << Accessibilite::decrire(pid);
            ASSERT_TRUE(q->aLeClavier(rangee->nom));
            touche(QString::fromLatin1(c.ouvrir));
            ASSERT_TRUE(attendre([&] { return retourMontre() && q->montre(c.titre, 0); }))
                << "l'écran n'est pas poussé\n"
                << Accessibilite::decrire(pid);
            // Le clavier est entré dans l'écran poussé : Tab y va, hors de la barre latérale.
            const auto barre = Accessibilite::trouver(pid, "Nouvelle conversation", "push button");
            ASSERT_TRUE(barre);
            touche(u"Tab"_qs);
            EXPECT_TRUE(attendre(
                [&] {
                    const auto f = Accessibilite::focalises(pid);
                    return !f.empty() && f.back().x >= barre->x + barre->largeur;
                },
                5000))
                << "Tab ne va pas dans l'écran poussé\n"
                << Accessibilite::decrire(pid);
            touche(QString::fromLatin1(touches));
            EXPECT_TRUE(attendre([&] { return !retourMontre(); }, 5000)) << "l'écran ne revient pas\n"
                                                                         << Accessibilite::decrire(pid);
            EXPECT_TRUE(attendre([&] { return commencePar(c.rangee).has_value(); }, 5000))
                << Accessibilite::decrire(pid);
            rangee = commencePar(c.rangee);
            ASSERT_TRUE(rangee);
        }
    }
    // À la racine, Échap ne fait rien revenir ni ne ferme la fenêtre.
    touche(u"Escape"_qs);
    patienter(500);
    EXPECT_TRUE(q->montre("Nouvelle conversation", 2000));
    EXPECT_EQ(q->processus().state(), QProcess::Running);
}
