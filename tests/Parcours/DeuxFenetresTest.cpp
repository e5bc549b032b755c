// Une note de la démonstration ouverte dans sa fenêtre et dans la colonne de
// la fenêtre principale, dans le vrai programme : la copie en lecture seule de
// la principale montre ce que la fenêtre écrit ; « Prendre la main » dans la
// principale met la fenêtre en lecture seule aussitôt (sans écriture refusée,
// sa page ne prend plus la frappe), et ce qui y avait été tapé juste avant
// arrive chez la doublure ou dans le presse-papiers ; chaque touche tapée
// ensuite dans la principale arrive chez la doublure, sans conflit, et la
// fenêtre la montre ; la fenêtre reprend la main, la principale le montre
// aussitôt. La doublure tourne dans ce processus : son magasin se lit directement.

#include "tests/commun/ParcoursDuProgramme.h"
#include "tests/commun/ProgrammeReel.h"

#include "Plateforme/StockageCookies.h"
#include "ServeurLocal/ServeurLocal.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

using namespace ProgrammeReel;
using Accessibilite::Element;

namespace {

constexpr const char* titreDeLaNote = "Brasserie du Port : suivi hebdomadaire · semaine 44";
constexpr const char* messageDeConflit = "Cette note a été modifiée ailleurs";
// Le refus d'une écriture faite sans le bail.
constexpr const char* messageDeRefus = "Cette note est ouverte en modification sur";

class DeuxFenetres : public ProgrammeReel::ParcoursDuProgramme {
protected:
    void SetUp() override {
        ParcoursDuProgramme::SetUp();
        if (arrete())
            return;
        serveur.ajouterCompte({Doublure::email.toStdString(), Doublure::motDePasse.toStdString(), "Zoé Martin", false});
        Demonstration d;
        d.bibliotheque = true;
        serveur.demontrer(Doublure::email.toStdString(), d);
        serveur.demarrer("127.0.0.1", 0);
    }
    void TearDown() override {
        serveur.arreter();
        Plateforme::StockageCookiesSecrets().effacer();
    }

    std::unique_ptr<Quorel> lancer() {
        QProcessEnvironment ajouts;
        ajouts.insert(u"QTWEBENGINE_CHROMIUM_FLAGS"_qs, u"--disable-gpu --force-renderer-accessibility"_qs);
        return std::make_unique<Quorel>(QString::fromStdString(serveur.base()), dossier, QStringList{}, ajouts);
    }

    // Le texte gardé par la doublure de la note de ce titre ("" sans elle).
    QString texteServi() const {
        const QJsonObject notes = QJsonDocument::fromJson(QByteArray::fromStdString(serveur.lire("/notes"))).object();
        for (auto it = notes.begin(); it != notes.end(); ++it)
            if (it.value().toObject().value(u"title"_qs).toString() == QString::fromUtf8(titreDeLaNote))
                return it.value().toObject().value(u"text"_qs).toString();
        return {};
    }

    // Les éléments de la fenêtre de la note, ou de la principale : les deux portent le titre
    // de la note, seule la principale offre « Ouvrir dans une fenêtre ».
    static std::vector<Element> elementsDe(long pid, bool fenetreDeNote) {
        for (auto& f : Accessibilite::fenetres(pid)) {
            if (f.cadre.role != "frame")
                continue;
            bool principale = false;
            for (const Element& e : f.elements)
                principale = principale || e.nom == "Ouvrir dans une fenêtre";
            if (principale != fenetreDeNote)
                return f.elements;
        }
        return {};
    }
    static std::optional<Element> trouverDans(long pid, bool fenetreDeNote, const std::string& nom,
                                              const std::string& role = {}) {
        for (const Element& e : elementsDe(pid, fenetreDeNote))
            if (e.nom == nom && (role.empty() || e.role == role))
                return e;
        return std::nullopt;
    }
    // Un élément de cette fenêtre dont le nom contient ce texte (le corps de la page web).
    static bool contient(long pid, bool fenetreDeNote, const QString& texte) {
        const std::string t = texte.toStdString();
        for (const Element& e : elementsDe(pid, fenetreDeNote))
            if (e.role != "push button" && e.nom.find(t) != std::string::npos)
                return true;
        return false;
    }
    static bool enLectureSeule(long pid, bool fenetreDeNote) {
        return trouverDans(pid, fenetreDeNote, "Prendre la main", "push button").has_value();
    }
    static bool montreUnMessage(long pid, const char* debut) {
        for (const Element& e : Accessibilite::elements(pid))
            if (e.nom.rfind(debut, 0) == 0)
                return true;
        return false;
    }
    static std::string decrireLesDeux(long pid) {
        std::string s;
        for (auto& f : Accessibilite::fenetres(pid)) {
            s += "== " + f.cadre.role + " « " + f.cadre.nom + " »\n";
            for (const Element& e : f.elements)
                s += "  " + e.role + " « " + e.nom + " »\n";
        }
        return s;
    }
    static QString pressePapiers() {
        QString lu;
        executer(u"xclip"_qs, {u"-o"_qs, u"-selection"_qs, u"clipboard"_qs}, &lu);
        return lu;
    }

    // Les fenêtres montrées du programme, par leur identifiant X.
    static QStringList fenetresMontrees(long pid) {
        QString ids;
        xdotool({u"search"_qs, u"--onlyvisible"_qs, u"--pid"_qs, QString::number(pid), u"--name"_qs, u"."_qs}, &ids);
        return ids.split(u'\n', Qt::SkipEmptyParts);
    }
    // La fenêtre montrée qui n'est pas la principale, dans `fenetre`.
    static bool trouverLaFenetre(long pid, const QString& principale, QString& fenetre) {
        for (const QString& id : fenetresMontrees(pid))
            if (id != principale)
                fenetre = id;
        return !fenetre.isEmpty();
    }

    // Un clic sur la première ligne du corps de cette fenêtre, puis la fin du texte.
    // Le moteur ne donne pas toujours tout de suite la place de la page (0 × 0 en
    // haut à gauche) : le clic l'attend, plutôt que de tomber à côté.
    static ::testing::AssertionResult allerALaFin(long pid, bool fenetreDeNote) {
        std::optional<Element> page;
        attendre(
            [&] {
                page = trouverDans(pid, fenetreDeNote, "Note", "document web");
                return page && page->largeur > 0 && page->hauteur > 0;
            },
            10000);
        if (!page)
            return ::testing::AssertionFailure() << "pas de page web\n" << decrireLesDeux(pid);
        if (page->largeur <= 0 || page->hauteur <= 0)
            return ::testing::AssertionFailure() << "la page web n'a pas de place à l'écran\n" << decrireLesDeux(pid);
        cliquer(page->x + 80, page->y + 22);
        touche(u"ctrl+End"_qs);
        return ::testing::AssertionSuccess();
    }

    // La note ouverte dans la principale, puis dans sa fenêtre, les deux côte à
    // côte ; la fenêtre, dans `fenetre`.
    void ouvrirDansSaFenetre(Quorel& q, long pid, const QString& principale, QString& fenetre) {
        ASSERT_FALSE(principale.isEmpty()) << q.journal().toStdString();
        q.seConnecter();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(q.montre("Notes", 30000)) << q.journal().toStdString();
        if (q.montre("Plus tard", 5000))
            Accessibilite::presser(pid, "Plus tard");
        ASSERT_TRUE(attendre([&] { return q.journal().contains(u"pages de note branchées"_qs); }, 60000))
            << q.journal().toStdString();
        ASSERT_TRUE(Accessibilite::presser(pid, "Notes")) << Accessibilite::decrire(pid);
        ASSERT_TRUE(q.montre(titreDeLaNote, 20000)) << Accessibilite::decrire(pid);
        ASSERT_TRUE(Accessibilite::presser(pid, titreDeLaNote)) << Accessibilite::decrire(pid);
        ASSERT_TRUE(attendre([&] { return trouverDans(pid, false, "Note", "document web").has_value(); }, 30000))
            << decrireLesDeux(pid);

        // La note dans sa fenêtre : la principale la lit sans pouvoir l'écrire.
        ASSERT_TRUE(Accessibilite::presser(pid, "Ouvrir dans une fenêtre")) << decrireLesDeux(pid);
        ASSERT_TRUE(attendre([&] { return trouverLaFenetre(pid, principale, fenetre); })) << decrireLesDeux(pid);
        // Côte à côte, pour que les rendus montrent les deux.
        xdotool({u"windowsize"_qs, principale, u"940"_qs, u"880"_qs});
        xdotool({u"windowmove"_qs, principale, u"0"_qs, u"0"_qs});
        xdotool({u"windowsize"_qs, fenetre, u"500"_qs, u"880"_qs});
        xdotool({u"windowmove"_qs, fenetre, u"940"_qs, u"0"_qs});
        ASSERT_TRUE(attendre([&] { return trouverDans(pid, true, "Note", "document web").has_value(); }, 30000))
            << decrireLesDeux(pid);
    }

    ServeurLocal serveur;
};

}  // namespace

TEST_F(DeuxFenetres, laMainPriseDansLaPrincipaleGardeChaqueMot) {
    const auto q = lancer();
    const long pid = q->pid();
    const QString principale = q->fenetre();
    QString fenetre;
    ASSERT_NO_FATAL_FAILURE(ouvrirDansSaFenetre(*q, pid, principale, fenetre));
    ASSERT_TRUE(attendre([&] { return enLectureSeule(pid, false) && !enLectureSeule(pid, true); }, 30000))
        << decrireLesDeux(pid);
    capturer(u"deux-fenetres-ouverte-dans-sa-fenetre.png"_qs);

    // Tapé dans la fenêtre : la doublure le garde, la copie de la principale le montre.
    xdotool({u"windowactivate"_qs, u"--sync"_qs, fenetre});
    ASSERT_TRUE(allerALaFin(pid, true));
    const QString deLaFenetre = u" Ecrit dans la fenetre"_qs;
    taper(deLaFenetre);
    ASSERT_TRUE(attendre([&] { return texteServi().contains(deLaFenetre); }, 20000)) << texteServi().toStdString();
    EXPECT_TRUE(attendre([&] { return contient(pid, false, deLaFenetre); }, 10000))
        << "la copie en lecture seule ne suit pas\n"
        << decrireLesDeux(pid);
    capturer(u"deux-fenetres-la-copie-suit.png"_qs);

    // Quelques mots tapés juste avant que la principale prenne la main.
    const QString avantLaPrise = u" puis juste avant"_qs;
    taper(avantLaPrise);
    xdotool({u"windowactivate"_qs, u"--sync"_qs, principale});
    ASSERT_TRUE(Accessibilite::presser(pid, "Prendre la main")) << decrireLesDeux(pid);
    // Bien avant le renouvellement suivant du bail de la fenêtre (20 s).
    EXPECT_TRUE(attendre([&] { return enLectureSeule(pid, true) && !enLectureSeule(pid, false); }, 5000))
        << "la fenêtre ne dit pas qu'elle a perdu la main\n"
        << decrireLesDeux(pid);
    EXPECT_FALSE(montreUnMessage(pid, messageDeRefus)) << "la fenêtre l'a appris par une écriture refusée\n"
                                                       << decrireLesDeux(pid);
    capturer(u"deux-fenetres-la-main-prise.png"_qs);
    // Sa page ne prend plus de frappe : rien n'y paraît.
    xdotool({u"windowactivate"_qs, u"--sync"_qs, fenetre});
    ASSERT_TRUE(allerALaFin(pid, true));
    const QString apresLaPrise = u" tape sans la main"_qs;
    taper(apresLaPrise);
    EXPECT_FALSE(attendre([&] { return contient(pid, true, apresLaPrise); }, 3000))
        << "la page de la fenêtre prend encore la frappe\n"
        << decrireLesDeux(pid);
    xdotool({u"windowactivate"_qs, u"--sync"_qs, principale});
    EXPECT_TRUE(attendre(
        [&] { return texteServi().contains(avantLaPrise) || pressePapiers().contains(avantLaPrise.trimmed()); }, 20000))
        << "perdu : « " << avantLaPrise.toStdString() << " »\n"
        << texteServi().toStdString() << "\npresse-papiers : " << pressePapiers().toStdString();

    // Tapé dans la principale : chaque touche arrive, sans conflit.
    ASSERT_TRUE(allerALaFin(pid, false));
    const QString deLaPrincipale = u" Ecrit dans la principale"_qs;
    taper(deLaPrincipale);
    EXPECT_TRUE(attendre(
        [&] { return texteServi().contains(deLaPrincipale) || montreUnMessage(pid, messageDeConflit); }, 20000))
        << texteServi().toStdString();
    EXPECT_FALSE(montreUnMessage(pid, messageDeConflit)) << decrireLesDeux(pid);
    EXPECT_TRUE(texteServi().contains(deLaPrincipale)) << texteServi().toStdString();
    EXPECT_TRUE(attendre([&] { return contient(pid, true, deLaPrincipale); }, 10000))
        << "la fenêtre en lecture seule ne suit pas\n"
        << decrireLesDeux(pid);
    capturer(u"deux-fenetres-la-principale-ecrit.png"_qs);

    // La fenêtre reprend la main : la principale, qui n'a rien en attente, le montre aussitôt.
    xdotool({u"windowactivate"_qs, u"--sync"_qs, fenetre});
    ASSERT_TRUE(Accessibilite::presser(pid, "Prendre la main")) << decrireLesDeux(pid);
    EXPECT_TRUE(attendre([&] { return enLectureSeule(pid, false) && !enLectureSeule(pid, true); }, 5000))
        << "la principale ne dit pas qu'elle a perdu la main\n"
        << decrireLesDeux(pid);
    capturer(u"deux-fenetres-la-fenetre-reprend.png"_qs);
}

// La note tenue par sa fenêtre, rouverte dans la principale depuis la liste :
// la colonne la cède aussitôt, sans l'avoir jamais tenue. « Prendre la main »
// la lui donne quand même (la prise, sans la note, ne demandait rien et ne
// disait rien) ; la fenêtre passe en lecture seule et la principale écrit.
TEST_F(DeuxFenetres, laNoteRouverteDansLaPrincipaleReprendLaMainASaFenetre) {
    const auto q = lancer();
    const long pid = q->pid();
    const QString principale = q->fenetre();
    QString fenetre;
    ASSERT_NO_FATAL_FAILURE(ouvrirDansSaFenetre(*q, pid, principale, fenetre));

    // Une autre note, puis celle-ci de nouveau, dans la principale.
    xdotool({u"windowactivate"_qs, u"--sync"_qs, principale});
    constexpr const char* autre = "Orion : lancement, feuille de route";
    ASSERT_TRUE(Accessibilite::presser(pid, autre)) << decrireLesDeux(pid);
    ASSERT_TRUE(
        attendre([&] { return trouverDans(pid, false, autre, "text").has_value() || q->montre(autre, 0); }, 20000));
    ASSERT_TRUE(Accessibilite::presser(pid, titreDeLaNote)) << decrireLesDeux(pid);
    ASSERT_TRUE(attendre([&] { return enLectureSeule(pid, false) && !enLectureSeule(pid, true); }, 30000))
        << decrireLesDeux(pid);

    ASSERT_TRUE(Accessibilite::presser(pid, "Prendre la main")) << decrireLesDeux(pid);
    EXPECT_TRUE(attendre([&] { return enLectureSeule(pid, true) && !enLectureSeule(pid, false); }, 5000))
        << "la main n'est pas prise\n"
        << decrireLesDeux(pid);
    capturer(u"deux-fenetres-rouverte-la-main-prise.png"_qs);
    ASSERT_TRUE(allerALaFin(pid, false));
    const QString deLaPrincipale = u" Ecrit apres la reouverture"_qs;
    taper(deLaPrincipale);
    EXPECT_TRUE(attendre([&] { return texteServi().contains(deLaPrincipale); }, 20000)) << texteServi().toStdString();
    EXPECT_FALSE(montreUnMessage(pid, messageDeConflit)) << decrireLesDeux(pid);
}

// La fenêtre de la note se ferme au clavier comme par sa case : par « Fichier
// › Fermer la fenêtre », par Ctrl+W, par Échap dans le corps (la page ne le
// prend pas) et sur un bouton de la page. Ce qui vient d'y être tapé arrive
// chez la doublure ; le programme vit, la principale reste. Échap sur du
// texte choisi replie d'abord la sélection : la fenêtre reste.
TEST_F(DeuxFenetres, laFenetreDeLaNoteSeFermeAuClavier) {
    const auto q = lancer();
    const long pid = q->pid();
    const QString principale = q->fenetre();
    QString fenetre;
    ASSERT_NO_FATAL_FAILURE(ouvrirDansSaFenetre(*q, pid, principale, fenetre));
    const auto ouverte = [&](const QString& id) { return fenetresMontrees(pid).contains(id); };
    // La fenêtre rouverte depuis la principale, son identifiant dans `fenetre`.
    const auto rouvrir = [&]() -> ::testing::AssertionResult {
        fenetre.clear();
        xdotool({u"windowactivate"_qs, u"--sync"_qs, principale});
        if (!Accessibilite::presser(pid, "Ouvrir dans une fenêtre"))
            return ::testing::AssertionFailure() << decrireLesDeux(pid);
        const bool vue = attendre([&] { return trouverLaFenetre(pid, principale, fenetre); });
        if (!vue || !attendre([&] { return trouverDans(pid, true, "Note", "document web").has_value(); }, 30000) ||
            !attendre([&] { return !enLectureSeule(pid, true); }, 30000))
            return ::testing::AssertionFailure() << "la fenêtre ne se rouvre pas\n" << decrireLesDeux(pid);
        xdotool({u"windowactivate"_qs, u"--sync"_qs, fenetre});
        return allerALaFin(pid, true);
    };
    const struct {
        const char* facon;
        QString tape;
    } cas[] = {{"Fichier", u" ferme par le menu"_qs},
               {"ctrl+w", u" ferme par Ctrl W"_qs},
               {"Escape", u" ferme par Echap"_qs},
               {"Tab Escape", u" ferme par Echap sur un bouton"_qs}};
    bool premiere = true;
    for (const auto& c : cas) {
        // Des copies : clang 14 refuse une liaison structurée prise par un lambda.
        const char* const facon = c.facon;
        const QString tape = c.tape;
        SCOPED_TRACE(facon);
        if (premiere) {
            xdotool({u"windowactivate"_qs, u"--sync"_qs, fenetre});
            ASSERT_TRUE(allerALaFin(pid, true));
        } else {
            ASSERT_TRUE(rouvrir());
        }
        premiere = false;
        // Tapé juste avant la fermeture : la fenêtre ne part qu'une fois le texte rendu.
        taper(tape);
        const std::string f = facon;
        if (f == "Fichier") {
            const auto menu = trouverDans(pid, true, "Fichier", "menu item");
            ASSERT_TRUE(menu) << decrireLesDeux(pid);
            cliquer(menu->x + menu->largeur / 2, menu->y + menu->hauteur / 2);
            ASSERT_TRUE(q->montre("Fermer la fenêtre", 5000)) << decrireLesDeux(pid);
            capturer(u"deux-fenetres-menu-fichier.png"_qs);
            ASSERT_TRUE(Accessibilite::presser(pid, "Fermer la fenêtre")) << decrireLesDeux(pid);
        } else if (f == "Tab Escape") {
            // Hors du corps, sur un bouton de la page : rien d'autre ne prend Échap.
            ASSERT_TRUE(q->tabulerJusqua("Enregistrer", 12)) << decrireLesDeux(pid);
            touche(u"Escape"_qs);
        } else {
            touche(QString::fromLatin1(facon));
        }
        EXPECT_TRUE(attendre([&] { return !ouverte(fenetre); }, 10000)) << "la fenêtre reste ouverte\n"
                                                                        << decrireLesDeux(pid);
        EXPECT_TRUE(attendre([&] { return texteServi().contains(tape); }, 20000))
            << "perdu : « " << tape.toStdString() << " »\n"
            << texteServi().toStdString();
        EXPECT_EQ(q->processus().state(), QProcess::Running);
        // Une lecture de xdotool, faite à l'instant où la fenêtre et son menu s'en vont, a
        // manqué la principale une fois sous charge : elle doit y être dans les 5 s.
        EXPECT_TRUE(attendre([&] { return ouverte(principale); }, 5000))
            << "la principale n'est plus montrée : " << fenetresMontrees(pid).join(u' ').toStdString() << "\n"
            << decrireLesDeux(pid);
    }

    // Du texte choisi dans le corps : Échap le replie, la fenêtre reste ; Échap encore la ferme.
    ASSERT_TRUE(rouvrir());
    touche(u"shift+Home"_qs);
    patienter(300);
    touche(u"Escape"_qs);
    patienter(1500);
    EXPECT_TRUE(ouverte(fenetre)) << "Échap sur du texte choisi ferme la fenêtre";
    touche(u"Escape"_qs);
    EXPECT_TRUE(attendre([&] { return !ouverte(fenetre); }, 10000)) << decrireLesDeux(pid);
}

// La fin demandée par le bureau (SIGTERM), une fenêtre de note ouverte et des mots
// tapés juste avant : la fenêtre retient la sortie le temps de rendre sa page, puis le
// programme s'arrête, les mots chez la doublure.
TEST_F(DeuxFenetres, laFinDemandeeUneFenetreDeNoteOuverteSArreteSansPerdreLaFrappe) {
    const auto q = lancer();
    const long pid = q->pid();
    const QString principale = q->fenetre();
    QString fenetre;
    ASSERT_NO_FATAL_FAILURE(ouvrirDansSaFenetre(*q, pid, principale, fenetre));
    xdotool({u"windowactivate"_qs, u"--sync"_qs, fenetre});
    ASSERT_TRUE(allerALaFin(pid, true));
    const QString tape = u" avant la fin"_qs;
    taper(tape);
    Tests::signaler(q->processus(), SIGTERM);
    EXPECT_TRUE(q->processus().waitForFinished(30000)) << "le programme ne sort pas à SIGTERM\n"
                                                       << q->journal().toStdString();
    EXPECT_TRUE(attendre([&] { return texteServi().contains(tape); }, 10000))
        << "perdu : « " << tape.toStdString() << " »\n"
        << texteServi().toStdString();
}
