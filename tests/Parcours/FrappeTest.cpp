// Ce que l'utilisateur tape dans une note arrive chez le service, dans le vrai
// programme : le titre d'une note neuve, Entrée, puis le corps tapé après un
// temps plus ou moins long ; un clic dans l'éditeur vide sous sa première
// ligne, ou en chaque point de sa page, dans la fenêtre principale et dans
// celles de deux réunions de suite ; « Ajouter à la note » depuis l'assistant
// de la note, puis un mot tapé ; Ctrl+. qui arrête l'enregistrement depuis la
// note ou les réglages ; une note neuve après la feuille des modèles ou la
// modification d'un connecteur, et depuis « Créer » de l'accueil compact. La
// doublure tourne dans ce processus : son magasin se lit directement.

#include "tests/commun/ParcoursDuProgramme.h"
#include "tests/commun/ProgrammeReel.h"

#include "Plateforme/StockageCookies.h"
#include "ServeurLocal/ServeurLocal.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QRegularExpression>

#include <algorithm>
#include <functional>
#include <optional>

using namespace ProgrammeReel;
using Accessibilite::Element;

namespace {

constexpr const char* champDuTitre = "Titre de la note";

// Plus d'une ligne vide de suite ramenée à une.
QString resserre(QString texte) {
    static const QRegularExpression lignesVides(u"\n{3,}"_qs);
    return texte.replace(lignesVides, u"\n\n"_qs);
}

class Frappe : public ProgrammeReel::ParcoursDuProgramme {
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

    // Ses dossiers dans `ailleurs` pour un second lancement qui repart de rien.
    std::unique_ptr<Quorel> lancer(const QTemporaryDir* ailleurs = nullptr) {
        QProcessEnvironment ajouts;
        ajouts.insert(u"QTWEBENGINE_CHROMIUM_FLAGS"_qs, u"--disable-gpu --force-renderer-accessibility"_qs);
        return std::make_unique<Quorel>(QString::fromStdString(serveur.base()), ailleurs ? *ailleurs : dossier,
                                        QStringList{}, ajouts);
    }

    // Connecté, les pages de note prêtes.
    void entrer(Quorel& q) {
        q.seConnecter();
        ASSERT_TRUE(q.montre("Nouvelle conversation")) << q.journal().toStdString();
        ASSERT_TRUE(attendre([&] { return q.journal().contains(u"pages de note branchées"_qs); }, 60000))
            << q.journal().toStdString();
    }

    // Les notes de la doublure, par id.
    QJsonObject notes() const {
        return QJsonDocument::fromJson(QByteArray::fromStdString(serveur.lire("/notes"))).object();
    }
    // Le texte gardé de la note de ce titre ("" sans elle).
    QString texteDe(const QString& titre) const {
        const QJsonObject toutes = notes();
        for (auto it = toutes.begin(); it != toutes.end(); ++it)
            if (it.value().toObject().value(u"title"_qs).toString() == titre)
                return it.value().toObject().value(u"text"_qs).toString();
        return {};
    }
    bool titree(const QString& titre) const {
        const QJsonObject toutes = notes();
        return std::any_of(toutes.begin(), toutes.end(),
                           [&](const QJsonValue& n) { return n.toObject().value(u"title"_qs).toString() == titre; });
    }
    std::string decrireLesNotes() const { return QJsonDocument(notes()).toJson().toStdString(); }

    // Une note neuve par « Nouvelle note » de l'en-tête de la liste ; le champ du titre a le clavier.
    ::testing::AssertionResult nouvelleNote(Quorel& q) {
        const auto bouton = Accessibilite::trouver(q.pid(), "Nouvelle note", "push button");
        if (!bouton)
            return ::testing::AssertionFailure() << "pas de « Nouvelle note »\n" << Accessibilite::decrire(q.pid());
        const qsizetype avant = notes().size();
        cliquer(bouton->x + bouton->largeur / 2, bouton->y + bouton->hauteur / 2);
        if (!attendre([&] { return notes().size() > avant; }, 15000))
            return ::testing::AssertionFailure() << "aucune note créée\n" << decrireLesNotes();
        if (!attendre(
                [&] {
                    const auto champ = Accessibilite::trouver(q.pid(), champDuTitre);
                    return champ && champ->focalise;
                },
                15000))
            return ::testing::AssertionFailure() << "le titre n'a pas le focus\n" << Accessibilite::decrire(q.pid());
        if (!q.aLeClavier(champDuTitre))
            return ::testing::AssertionFailure() << "la fenêtre n'a pas le clavier\n"
                                                 << Accessibilite::decrire(q.pid());
        // La page web de l'éditeur posée sous le titre.
        if (!attendre([&] { return Accessibilite::trouver(q.pid(), "Note", "document web").has_value(); }, 20000))
            return ::testing::AssertionFailure() << "pas de page web\n" << Accessibilite::decrire(q.pid());
        return ::testing::AssertionSuccess();
    }

    // Le micro seul, une langue sans modèle : le son d'un enregistrement va dans un fichier.
    void reglerLaCaptation() {
        const QString reglages = dossier.filePath(u"xdg_config_home/Quorel/Quorel.ini"_qs);
        QDir().mkpath(QFileInfo(reglages).absolutePath());
        QFile f(reglages);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("[General]\nquorel.reunion.langue=fr-FR\nquorel.captation.sourceParDefaut=microSeul\n");
    }
    bool enregistre(const Quorel& q) const {
        for (const Element& e : Accessibilite::elements(q.pid()))
            if (e.nom.rfind("Enregistrement en cours, ", 0) == 0 && e.role == "push button")
                return true;
        return false;
    }
    // Ctrl+Shift+R : la fenêtre de la note qui enregistre, le titre au clavier, la page web posée.
    void demarrerUnEnregistrement(Quorel& q) {
        ASSERT_TRUE(attendre([&] { return q.journal().contains(u"réunions branchées"_qs); }, 60000))
            << q.journal().toStdString();
        touche(u"ctrl+shift+r"_qs);
        ASSERT_TRUE(attendre([&] { return enregistre(q); }, 30000))
            << Accessibilite::decrire(q.pid()) << q.journal().toStdString();
        ASSERT_TRUE(attendre(
            [&] {
                const auto f = fenetreDeLaNote(q);
                const auto champ = f ? dans(*f, champDuTitre) : std::nullopt;
                return champ && champ->focalise && dans(*f, "Note", "document web");
            },
            20000))
            << Accessibilite::decrire(q.pid());
        ASSERT_TRUE(q.aLeClavier(champDuTitre));
    }
    // Le programme lancé pour enregistrer, connecté.
    void entrerPourEnregistrer(std::unique_ptr<Quorel>& q) {
        ASSERT_NO_FATAL_FAILURE(reglerLaCaptation());
        q = lancer();
        ASSERT_NO_FATAL_FAILURE(entrer(*q));
        ASSERT_TRUE(q->fenetre().size());
    }
    // Ctrl+. passé cinq secondes : l'enregistrement s'arrête sans confirmation.
    void arreterAuClavier(const Quorel& q) {
        patienter(5500);
        touche(u"ctrl+period"_qs);
        ASSERT_TRUE(attendre([&] { return !enregistre(q); }, 20000)) << "Ctrl+. n'arrête pas l'enregistrement\n"
                                                                     << Accessibilite::decrire(q.pid());
    }
    // Le dépôt du son de la note enregistrée est arrivé.
    bool depose() const {
        for (const auto& r : serveur.requetes())
            if (r.methode == "POST" && r.chemin.rfind("/api/assistant/notes/reunions/", 0) == 0 &&
                r.chemin.size() > 6 && r.chemin.compare(r.chemin.size() - 6, 6, "/audio") == 0)
                return true;
        return false;
    }

    // Les éléments d'une fenêtre ; la fenêtre principale (sa barre latérale).
    static std::optional<Element> dans(const Accessibilite::Fenetre& f, const std::string& nom,
                                       const std::string& role = {}) {
        for (const Element& e : f.elements)
            if (e.nom == nom && (role.empty() || e.role == role))
                return e;
        return std::nullopt;
    }
    std::optional<Accessibilite::Fenetre> principale(const Quorel& q) const {
        for (const auto& f : Accessibilite::fenetres(q.pid()))
            if (dans(f, "Nouvelle conversation"))
                return f;
        return std::nullopt;
    }
    // La fenêtre de la note qui enregistre : son dock est en direct.
    std::optional<Accessibilite::Fenetre> fenetreDeLaNote(const Quorel& q) const {
        for (const auto& f : Accessibilite::fenetres(q.pid()))
            if (!dans(f, "Nouvelle conversation") && dans(f, champDuTitre))
                for (const Element& e : f.elements)
                    if (e.role == "push button" && e.nom.rfind("Enregistrement en cours, ", 0) == 0)
                        return f;
        return std::nullopt;
    }
    // Un clic en (x, y) puis le texte tapé : il s'ajoute à la fin du corps de
    // la note de ce titre, chez la doublure et à l'écran (le texte du corps qui
    // a le clavier), caractère pour caractère.
    ::testing::AssertionResult cliquerPuisTaper(const Quorel& q, const QString& titre, int x, int y,
                                                const QString& texte, bool finDuCorps = false) {
        const QString avant = texteDe(titre);
        QString corps;
        if (const qsizetype i = avant.indexOf(u"\n\n"_qs); i >= 0)
            corps = avant.mid(i + 2);
        if (corps.endsWith(u'\n'))
            corps.chop(1);
        cliquer(x, y);
        if (finDuCorps)
            touche(u"ctrl+End"_qs);
        taper(texte);
        const QString attendu = u"# "_qs + titre + u"\n\n"_qs + corps + texte + u"\n"_qs;
        if (!attendre([&] { return texteDe(titre) == attendu; }, 20000))
            return ::testing::AssertionFailure()
                   << "clic en " << x << ", " << y << " : attendu « " << attendu.toStdString() << " »\n"
                   << decrireLesNotes() << Accessibilite::decrire(q.pid());
        const auto lu = Accessibilite::texteDuFocus(q.pid());
        if (!lu || QString::fromStdString(lu->texte).trimmed() != corps + texte)
            return ::testing::AssertionFailure() << "clic en " << x << ", " << y << " : à l'écran « "
                                                 << (lu ? lu->texte : std::string("(rien)")) << " »\n"
                                                 << Accessibilite::decrire(q.pid());
        return ::testing::AssertionSuccess();
    }
    struct Point {
        const char* nom;
        int x, y;
    };
    // Des points de la page du corps : ses coins, son milieu, sous sa dernière ligne.
    // Les points de la page, puis ceux de la bande de l'éditeur au-dessus
    // d'elle (le signe d'enregistrement et « Plus d'actions » à droite).
    static std::vector<Point> pointsDuCorps(const Element& editeur, const Element& page) {
        const int g = page.x + 4, d = page.x + page.largeur - 5, h = page.y + 4, b = page.y + page.hauteur - 5;
        const int bande = (editeur.y + page.y) / 2;
        return {{"coin haut gauche", g, h},
                {"coin haut droit", d, h},
                {"coin bas gauche", g, b},
                {"coin bas droit", d, b},
                {"milieu", page.x + page.largeur / 2, page.y + page.hauteur / 2},
                {"sous la dernière ligne", page.x + 80, page.y + page.hauteur * 3 / 4},
                {"la bande, au bord gauche", editeur.x + 5, bande},
                {"la bande, au milieu", editeur.x + editeur.largeur / 2, bande}};
    }

    ServeurLocal serveur;
};

}  // namespace

// Le titre, Entrée, puis le corps tapé 0,1 s, 0,8 s ou 3 s plus tard : il
// arrive entier et dans l'ordre chez la doublure.
TEST_F(Frappe, leCorpsTapeApresEntreeDansLeTitreArriveEntier) {
    const auto q = lancer();
    ASSERT_NO_FATAL_FAILURE(entrer(*q));
    for (const int delai : {100, 800, 3000}) {
        SCOPED_TRACE(delai);
        ASSERT_TRUE(q->fenetre().size());
        ASSERT_TRUE(nouvelleNote(*q));
        const QString titre = u"Note %1"_qs.arg(delai);
        const QString corps = u"Premier mot puis la suite %1"_qs.arg(delai);
        taper(titre);
        touche(u"Return"_qs);
        patienter(delai);
        taper(corps);
        const QString attendu = u"# "_qs + titre + u"\n\n"_qs + corps + u"\n"_qs;
        EXPECT_TRUE(attendre([&] { return texteDe(titre) == attendu; }, 20000))
            << "attendu « " << attendu.toStdString() << " »\n"
            << decrireLesNotes() << Accessibilite::decrire(q->pid());
        capturer(u"frappe-apres-entree-%1.png"_qs.arg(delai));
    }
}

// Une feuille ouverte puis refermée (celle des modèles de la discussion, celle
// de la modification d'un connecteur) installe sa fabrique d'accessibilité ;
// le moteur web lui donne ensuite ses objets sans RTTI, quand le corps de la
// note neuve prend le focus à l'Entrée du titre. Le programme ne plante pas,
// et le titre et le corps arrivent entiers chez la doublure.
TEST_F(Frappe, apresUneFeuilleRefermeeLEntreeDuTitreGardeLaNote) {
    struct Route {
        const char* nom;
        std::function<::testing::AssertionResult(Quorel&)> suivre;
    };
    const auto presserPuisVoir = [](Quorel& q, const std::string& bouton, const std::string& vu) {
        if (!Accessibilite::presser(q.pid(), bouton) || !q.montre(vu, 10000))
            return ::testing::AssertionFailure() << bouton << " puis " << vu << "\n" << Accessibilite::decrire(q.pid());
        return ::testing::AssertionSuccess();
    };
    // Un élément de menu se choisit au pointeur, comme un utilisateur.
    const auto cliquerSurLeMenu = [](Quorel& q, const std::string& nom, const std::string& vu) {
        std::optional<Element> e;
        attendre([&] {
            e = Accessibilite::trouver(q.pid(), nom, "menu item");
            return e && e->largeur > 0;
        });
        if (!e)
            return ::testing::AssertionFailure() << "pas de « " << nom << " »\n" << Accessibilite::decrire(q.pid());
        cliquer(e->x + e->largeur / 2, e->y + e->hauteur / 2);
        if (!q.montre(vu, 10000))
            return ::testing::AssertionFailure() << nom << " puis " << vu << "\n" << Accessibilite::decrire(q.pid());
        return ::testing::AssertionSuccess();
    };
    const std::vector<Route> routes = {
        {"la feuille des modèles",
         [&](Quorel& q) {
             if (auto r = presserPuisVoir(q, "Nouvelle conversation", "Ajouter une pièce ou changer de modèle"); !r)
                 return r;
             const auto plus = Accessibilite::trouver(q.pid(), "Ajouter une pièce ou changer de modèle");
             if (!plus || !Accessibilite::presser(q.pid(), "Ajouter une pièce ou changer de modèle"))
                 return ::testing::AssertionFailure() << Accessibilite::decrire(q.pid());
             // « Modèle » du menu « + », le plus près de son bouton (l'accueil du fil a le sien).
             std::optional<Element> modele;
             attendre([&] {
                 for (const Element& e : Accessibilite::elements(q.pid()))
                     if (e.nom == "Modèle" && e.role == "push button" && e.largeur > 0 &&
                         (!modele || std::abs(e.y - plus->y) < std::abs(modele->y - plus->y)))
                         modele = e;
                 return modele && std::abs(modele->y - plus->y) < 300;
             });
             if (!modele)
                 return ::testing::AssertionFailure() << "pas de « Modèle »\n" << Accessibilite::decrire(q.pid());
             cliquer(modele->x + modele->largeur / 2, modele->y + modele->hauteur / 2);
             if (!q.montre("Choisir un modèle", 10000))
                 return ::testing::AssertionFailure() << Accessibilite::decrire(q.pid());
             touche(u"Escape"_qs);
             if (!attendre([&] { return !Accessibilite::trouver(q.pid(), "Choisir un modèle"); }, 5000))
                 return ::testing::AssertionFailure() << "la feuille reste\n" << Accessibilite::decrire(q.pid());
             return ::testing::AssertionSuccess();
         }},
        {"la modification d'un connecteur",
         [&](Quorel& q) {
             if (auto r = presserPuisVoir(q, "Connecteurs", "Tickets du support, tickets.quorel.test, Serveur MCP"); !r)
                 return r;
             if (auto r = presserPuisVoir(q, "Tickets du support, tickets.quorel.test, Serveur MCP",
                                          "Actions du connecteur");
                 !r)
                 return r;
             if (!Accessibilite::presser(q.pid(), "Actions du connecteur"))
                 return ::testing::AssertionFailure() << Accessibilite::decrire(q.pid());
             if (auto r = cliquerSurLeMenu(q, "Modifier", "Annuler"); !r)
                 return r;
             return presserPuisVoir(q, "Annuler", "Actions du connecteur");
         }},
    };
    for (std::size_t i = 0; i < routes.size(); ++i) {
        const Route& route = routes[i];
        SCOPED_TRACE(route.nom);
        QTemporaryDir ici;
        Plateforme::StockageCookiesSecrets().effacer();
        const auto q = lancer(&ici);
        ASSERT_NO_FATAL_FAILURE(entrer(*q));
        ASSERT_TRUE(q->fenetre().size());
        ASSERT_TRUE(route.suivre(*q));
        ASSERT_TRUE(attendre([&] { return !Accessibilite::trouver(q->pid(), "Annuler", "push button"); }, 5000))
            << Accessibilite::decrire(q->pid());
        ASSERT_TRUE(Accessibilite::presser(q->pid(), "Accueil")) << Accessibilite::decrire(q->pid());
        ASSERT_TRUE(q->montre("Nouvelle note", 10000)) << Accessibilite::decrire(q->pid());
        ASSERT_TRUE(nouvelleNote(*q));
        const QString titre = u"Après la feuille %1"_qs.arg(i + 1);
        taper(titre);
        touche(u"Return"_qs);
        taper(u"Le corps suit"_qs);
        EXPECT_TRUE(attendre([&] { return texteDe(titre) == u"# "_qs + titre + u"\n\nLe corps suit\n"_qs; }, 20000))
            << decrireLesNotes() << q->journal().toStdString();
        EXPECT_EQ(q->processus().state(), QProcess::Running) << q->journal().toStdString();
    }
}

// La fenêtre étroite : l'accueil compact offre « Créer », dont « Nouvelle
// note » mène aux notes avec une note neuve, que l'utilisateur tape.
TEST_F(Frappe, laNouvelleNoteDuMenuCreerDeLAccueilCompactSeCreeEtSeTape) {
    const auto q = lancer();
    ASSERT_NO_FATAL_FAILURE(entrer(*q));
    const QString fenetre = q->fenetre();
    ASSERT_FALSE(fenetre.isEmpty());
    xdotool({u"windowsize"_qs, fenetre, u"760"_qs, u"600"_qs});
    ASSERT_TRUE(attendre([&] { return Accessibilite::trouver(q->pid(), "Créer", "push button").has_value(); }, 10000))
        << Accessibilite::decrire(q->pid());
    const qsizetype avant = notes().size();
    ASSERT_TRUE(Accessibilite::presser(q->pid(), "Créer"));
    std::optional<Element> item;
    ASSERT_TRUE(attendre([&] {
        item = Accessibilite::trouver(q->pid(), "Nouvelle note", "menu item");
        return item && item->largeur > 0;
    })) << Accessibilite::decrire(q->pid());
    cliquer(item->x + item->largeur / 2, item->y + item->hauteur / 2);
    ASSERT_TRUE(attendre([&] { return notes().size() > avant; }, 15000)) << "aucune note créée\n" << decrireLesNotes();
    ASSERT_TRUE(attendre([&] {
        const auto champ = Accessibilite::trouver(q->pid(), champDuTitre);
        return champ && champ->focalise;
    })) << Accessibilite::decrire(q->pid());
    ASSERT_TRUE(attendre([&] { return Accessibilite::trouver(q->pid(), "Note", "document web").has_value(); }, 20000));
    taper(u"Depuis Créer"_qs);
    touche(u"Return"_qs);
    taper(u"Le corps étroit"_qs);
    EXPECT_TRUE(attendre([&] { return texteDe(u"Depuis Créer"_qs) == u"# Depuis Créer\n\nLe corps étroit\n"_qs; }, 20000))
        << decrireLesNotes() << Accessibilite::decrire(q->pid());
    capturer(u"frappe-accueil-compact-creer.png"_qs);
}

// Une fenêtre étroite, une carte d'annonce en tête de la note neuve (elle passe
// à la ligne) : la page de la note se pose une fois, le corps tapé arrive. La
// place du corps se comptait sur la tête serrée par la page qui débordait ; la
// page se refaisait sans fin, et la frappe attendait des secondes.
TEST_F(Frappe, dansUneFenetreEtroiteLaNoteNeuveSePoseEtSonCorpsArrive) {
    serveur.deposer("/rapports/communications",
                    R"({"prochaineLectureS":600,"banniere":{"id":"com_projets","forme":"banniere",)"
                    R"("genre":"nouveaute","etiquette":"Nouveau","titre":"Les projets arrivent",)"
                    R"("message":"Rassemblez notes, documents et conversations d'un même dossier.",)"
                    R"("emplacements":["note"],"boutons":[{"rang":1,"libelle":"Voir les projets",)"
                    R"("type":"page","cible":"projets"}]}})");
    const auto q = lancer();
    ASSERT_NO_FATAL_FAILURE(entrer(*q));
    const QString fenetre = q->fenetre();
    ASSERT_FALSE(fenetre.isEmpty());
    xdotool({u"windowsize"_qs, fenetre, u"690"_qs, u"875"_qs});
    std::optional<Element> onglet;
    ASSERT_TRUE(attendre([&] {
        onglet = Accessibilite::trouver(q->pid(), "Notes", "radio button");
        return onglet && onglet->largeur > 0;
    })) << Accessibilite::decrire(q->pid());
    cliquer(onglet->x + onglet->largeur / 2, onglet->y + onglet->hauteur / 2);
    ASSERT_TRUE(attendre([&] { return Accessibilite::trouver(q->pid(), "Nouvelle note", "push button").has_value(); }))
        << Accessibilite::decrire(q->pid());
    ASSERT_TRUE(nouvelleNote(*q));
    ASSERT_TRUE(attendre([&] { return Accessibilite::trouver(q->pid(), "Les projets arrivent").has_value(); }))
        << Accessibilite::decrire(q->pid());
    // Posée, la page ne bouge plus : ni sous le titre, ni l'invite du corps vide montrée, ni le corps tapé.
    const auto page = [&] {
        const auto p = Accessibilite::trouver(q->pid(), "Note", "document web");
        return p ? std::tuple{p->x, p->y, p->largeur, p->hauteur} : std::tuple{0, 0, 0, 0};
    };
    const auto posee = [&](const char* quand) {
        patienter(1000);
        const auto avant = page();
        auto apres = avant;
        for (int i = 0; i < 10 && apres == avant; ++i) {
            patienter(100);
            apres = page();
        }
        EXPECT_EQ(apres, avant) << quand << " : la page de la note se refait encore\n"
                                << Accessibilite::decrire(q->pid());
    };
    taper(u"Étroite"_qs);
    posee("le titre tapé");
    touche(u"Return"_qs);
    posee("le corps vide");
    taper(u"Le corps dans la colonne étroite"_qs);
    EXPECT_TRUE(attendre(
        [&] { return texteDe(u"Étroite"_qs) == u"# Étroite\n\nLe corps dans la colonne étroite\n"_qs; }, 20000))
        << decrireLesNotes() << Accessibilite::decrire(q->pid());
    posee("le corps tapé");
    capturer(u"frappe-colonne-etroite.png"_qs);
}

// Un clic dans l'éditeur vide, loin sous la ligne de l'invite : le corps prend le clavier.
TEST_F(Frappe, unClicSousLaPremiereLigneDeLEditeurVideDonneLeClavierAuCorps) {
    const auto q = lancer();
    ASSERT_NO_FATAL_FAILURE(entrer(*q));
    ASSERT_TRUE(q->fenetre().size());
    ASSERT_TRUE(nouvelleNote(*q));
    taper(u"Clic"_qs);
    const auto editeur = Accessibilite::trouver(q->pid(), "Éditeur de la note");
    ASSERT_TRUE(editeur) << Accessibilite::decrire(q->pid());
    // Au milieu de la page web, bien sous la première ligne ; puis vers son bas, à gauche.
    cliquer(editeur->x + editeur->largeur / 2, editeur->y + editeur->hauteur / 2);
    taper(u"Au milieu"_qs);
    EXPECT_TRUE(attendre([&] { return texteDe(u"Clic"_qs) == u"# Clic\n\nAu milieu\n"_qs; }, 20000))
        << decrireLesNotes() << Accessibilite::decrire(q->pid());
    capturer(u"frappe-clic-sous-la-ligne.png"_qs);
}

// La fenêtre de note qu'ouvre un enregistrement : le titre, Entrée, le corps,
// un clic sous le texte et la suite ; puis Ctrl+. arrête l'enregistrement, le
// clavier dans le corps.
TEST_F(Frappe, dansLaFenetreDUnEnregistrementLeCorpsPuisCtrlPointArrete) {
    if (qEnvironmentVariable("QUOREL_SON_DE_TEST").isEmpty())
        GTEST_SKIP() << "pas de serveur de son de test (scripts/son-de-test.sh)";
    ASSERT_NO_FATAL_FAILURE(entrerPourEnregistrer(q));
    ASSERT_NO_FATAL_FAILURE(demarrerUnEnregistrement(*q));
    taper(u"Reunion tapee"_qs);
    touche(u"Return"_qs);
    patienter(800);
    taper(u"Le corps pendant la reunion"_qs);
    EXPECT_TRUE(attendre(
        [&] { return texteDe(u"Reunion tapee"_qs) == u"# Reunion tapee\n\nLe corps pendant la reunion\n"_qs; }, 20000))
        << decrireLesNotes() << Accessibilite::decrire(q->pid());
    // Un clic sous le texte, dans la page vide : la suite va à la fin du corps.
    const auto editeur = Accessibilite::trouver(q->pid(), "Éditeur de la note");
    ASSERT_TRUE(editeur) << Accessibilite::decrire(q->pid());
    cliquer(editeur->x + editeur->largeur / 2, editeur->y + editeur->hauteur * 3 / 4);
    taper(u" et la suite"_qs);
    EXPECT_TRUE(attendre(
        [&] {
            return texteDe(u"Reunion tapee"_qs) == u"# Reunion tapee\n\nLe corps pendant la reunion et la suite\n"_qs;
        },
        20000))
        << decrireLesNotes() << Accessibilite::decrire(q->pid());
    capturer(u"frappe-fenetre-d-enregistrement.png"_qs);
    ASSERT_NO_FATAL_FAILURE(arreterAuClavier(*q));
    EXPECT_TRUE(attendre([&] { return depose(); }, 30000)) << q->journal().toStdString();
}

// Ctrl+. arrête l'enregistrement depuis une autre destination de la fenêtre
// principale, comme son bouton d'arrêt : passé cinq secondes, sans
// confirmation, le son part à la doublure. Sans enregistrement, la touche ne
// fait rien.
TEST_F(Frappe, ctrlPointArreteLEnregistrementDepuisLesReglages) {
    if (qEnvironmentVariable("QUOREL_SON_DE_TEST").isEmpty())
        GTEST_SKIP() << "pas de serveur de son de test (scripts/son-de-test.sh)";
    ASSERT_NO_FATAL_FAILURE(entrerPourEnregistrer(q));
    const QString principale = q->fenetre(u"^Accueil$"_qs);
    ASSERT_FALSE(principale.isEmpty());
    // Sans enregistrement : ni feuille ni dépôt, le programme répond.
    touche(u"ctrl+period"_qs);
    patienter(500);
    EXPECT_TRUE(Accessibilite::repond(q->pid()));
    EXPECT_FALSE(q->montre("Arrêter l'enregistrement ?", 0)) << Accessibilite::decrire(q->pid());
    ASSERT_NO_FATAL_FAILURE(demarrerUnEnregistrement(*q));
    // La fenêtre principale devant, sur « Réglages ».
    xdotool({u"windowactivate"_qs, u"--sync"_qs, principale});
    ASSERT_TRUE(Accessibilite::presser(q->pid(), "Réglages")) << Accessibilite::decrire(q->pid());
    ASSERT_TRUE(q->montre("Prestataires d'IA", 20000)) << Accessibilite::decrire(q->pid());
    ASSERT_TRUE(q->aLeClavier("Prestataires d'IA")) << Accessibilite::decrire(q->pid());
    ASSERT_TRUE(enregistre(*q));
    EXPECT_FALSE(depose());
    capturer(u"ctrl-point-reglages-avant.png"_qs);
    ASSERT_NO_FATAL_FAILURE(arreterAuClavier(*q));
    EXPECT_TRUE(attendre([&] { return depose(); }, 30000)) << q->journal().toStdString();
    capturer(u"ctrl-point-reglages-apres.png"_qs);
}

// La fenêtre de note qu'ouvre Ctrl+Shift+R, un enregistrement en cours : un
// clic sur le titre, le titre, Entrée, puis un clic dans la page vide, à 20
// points du bord gauche de l'éditeur et à mi-hauteur, et une phrase ; puis un
// clic en chaque point de la page. Deux réunions de suite, la seconde avec
// Ctrl+Fin après le clic : la première, arrêtée, s'ouvre dans la fenêtre
// principale à la fin du suivi de son traitement, quand la seconde a déjà sa
// fenêtre ; la principale ne lui prend pas le clavier.
TEST_F(Frappe, unClicDansLeCorpsVideDeLaFenetreDUnEnregistrementDonneLeClavierAuCorps) {
    if (qEnvironmentVariable("QUOREL_SON_DE_TEST").isEmpty())
        GTEST_SKIP() << "pas de serveur de son de test (scripts/son-de-test.sh)";
    ASSERT_NO_FATAL_FAILURE(entrerPourEnregistrer(q));
    QString precedente;
    for (const bool finDuCorps : {false, true}) {
        SCOPED_TRACE(finDuCorps ? "avec Ctrl+Fin" : "sans Ctrl+Fin");
        ASSERT_NO_FATAL_FAILURE(demarrerUnEnregistrement(*q));
        auto fenetre = fenetreDeLaNote(*q);
        ASSERT_TRUE(fenetre) << Accessibilite::decrire(q->pid());
        const auto champ = dans(*fenetre, champDuTitre);
        ASSERT_TRUE(champ);
        cliquer(champ->x + champ->largeur / 2, champ->y + champ->hauteur / 2);
        const QString titre = finDuCorps ? u"Seconde réunion"_qs : u"Première réunion"_qs;
        taper(titre);
        touche(u"Return"_qs);
        // La réunion d'avant s'ouvre dans la principale, derrière.
        if (!precedente.isEmpty()) {
            ASSERT_TRUE(attendre(
                [&] {
                    const auto p = principale(*q);
                    return p && p->cadre.nom == precedente.toStdString();
                },
                30000))
                << Accessibilite::decrire(q->pid());
        }
        ASSERT_TRUE(attendre([&] { return titree(titre); }, 20000)) << decrireLesNotes();
        fenetre = fenetreDeLaNote(*q);
        ASSERT_TRUE(fenetre);
        const auto editeur = dans(*fenetre, "Éditeur de la note");
        const auto page = dans(*fenetre, "Note", "document web");
        ASSERT_TRUE(editeur && page) << Accessibilite::decrire(q->pid());
        EXPECT_TRUE(cliquerPuisTaper(*q, titre, editeur->x + 20, editeur->y + editeur->hauteur / 2,
                                     u"Élise a noté « ça démarre » à l'heure."_qs, finDuCorps));
        capturer(finDuCorps ? u"frappe-clic-corps-vide-fenetre-2.png"_qs : u"frappe-clic-corps-vide-fenetre-1.png"_qs);
        for (const Point& p : pointsDuCorps(*editeur, *page)) {
            SCOPED_TRACE(p.nom);
            EXPECT_TRUE(cliquerPuisTaper(*q, titre, p.x, p.y, u" Suite."_qs));
        }
        // La suivante démarre aussitôt l'arrêt.
        ASSERT_NO_FATAL_FAILURE(arreterAuClavier(*q));
        precedente = titre;
    }
}

// Les mêmes points dans la page du corps d'une note neuve de la fenêtre principale.
TEST_F(Frappe, unClicEnChaquePointDuCorpsDeLaPrincipaleDonneLeClavierAuCorps) {
    const auto q = lancer();
    ASSERT_NO_FATAL_FAILURE(entrer(*q));
    ASSERT_TRUE(q->fenetre().size());
    ASSERT_TRUE(nouvelleNote(*q));
    const QString titre = u"Points"_qs;
    taper(titre);
    touche(u"Return"_qs);
    ASSERT_TRUE(attendre([&] { return titree(titre); }, 20000)) << decrireLesNotes();
    const auto editeur = Accessibilite::trouver(q->pid(), "Éditeur de la note");
    const auto page = Accessibilite::trouver(q->pid(), "Note", "document web");
    ASSERT_TRUE(editeur && page) << Accessibilite::decrire(q->pid());
    EXPECT_TRUE(cliquerPuisTaper(*q, titre, editeur->x + 20, editeur->y + editeur->hauteur / 2,
                                 u"Élise a noté « ça démarre » à l'heure."_qs, true));
    for (const Point& p : pointsDuCorps(*editeur, *page)) {
        SCOPED_TRACE(p.nom);
        EXPECT_TRUE(cliquerPuisTaper(*q, titre, p.x, p.y, u" Suite."_qs));
    }
    capturer(u"frappe-clic-corps-principale.png"_qs);
}

// « Ajouter à la note » depuis l'assistant de la note, puis un mot tapé : ni
// conflit ni perte, la doublure garde la ligne, la réponse ajoutée et le mot.
TEST_F(Frappe, lAjoutDeLAssistantPuisUnMotTapeSansConflit) {
    const auto q = lancer();
    ASSERT_NO_FATAL_FAILURE(entrer(*q));
    ASSERT_TRUE(q->fenetre().size());
    ASSERT_TRUE(nouvelleNote(*q));
    taper(u"Ajout"_qs);
    // Un clic sur la ligne de l'invite : le corps prend le clavier.
    const auto page = Accessibilite::trouver(q->pid(), "Note", "document web");
    ASSERT_TRUE(page) << Accessibilite::decrire(q->pid());
    cliquer(page->x + 80, page->y + 22);
    taper(u"Une ligne"_qs);
    ASSERT_TRUE(attendre([&] { return texteDe(u"Ajout"_qs) == u"# Ajout\n\nUne ligne\n"_qs; }, 20000))
        << decrireLesNotes();

    ASSERT_TRUE(Accessibilite::presser(q->pid(), "Demander à l'assistant")) << Accessibilite::decrire(q->pid());
    const std::string composeur = "Écrire un message · « @ » pour citer ou lancer une recette";
    ASSERT_TRUE(q->montre(composeur, 10000)) << Accessibilite::decrire(q->pid());
    const auto champ = Accessibilite::trouver(q->pid(), composeur);
    ASSERT_TRUE(champ);
    cliquer(champ->x + champ->largeur / 2, champ->y + champ->hauteur / 2);
    ASSERT_TRUE(attendre([&] {
        const auto c = Accessibilite::trouver(q->pid(), composeur);
        return c && c->focalise;
    })) << Accessibilite::decrire(q->pid());
    taper(u"Une question"_qs);
    touche(u"Return"_qs);
    std::optional<Element> ajouter;
    ASSERT_TRUE(attendre(
        [&] {
            ajouter = Accessibilite::trouver(q->pid(), "Ajouter à la note", "push button");
            return ajouter && ajouter->largeur > 0;
        },
        20000))
        << Accessibilite::decrire(q->pid());
    cliquer(ajouter->x + ajouter->largeur / 2, ajouter->y + ajouter->hauteur / 2);
    // Les espaces avant les deux-points tombent ; la doublure joint l'ajout d'une ligne vide.
    const QString ajoutee = u"# Ajout\n\nUne ligne\n\nBien reçu: Une question"_qs;
    const auto texte = [&] { return resserre(texteDe(u"Ajout"_qs)); };
    ASSERT_TRUE(attendre([&] { return texte() == ajoutee; }, 20000)) << decrireLesNotes();
    // L'éditeur ouvert montre le paragraphe ajouté.
    EXPECT_TRUE(attendre(
        [&] {
            for (const Element& e : Accessibilite::elements(q->pid()))
                if (e.nom.find("Bien reçu: Une question") != std::string::npos && e.role != "push button" &&
                    e.nom.find("Une ligne") != std::string::npos)
                    return true;
            return false;
        },
        10000))
        << Accessibilite::decrire(q->pid());

    // Un clic sur la première ligne du corps (le panneau couvre le bas de la page), la fin du corps, un mot.
    cliquer(page->x + 80, page->y + 22);
    touche(u"ctrl+End"_qs);
    taper(u" Merci"_qs);
    const auto conflit = [&] {
        for (const Element& e : Accessibilite::elements(q->pid()))
            if (e.nom.rfind("Cette note a été modifiée ailleurs", 0) == 0)
                return true;
        return false;
    };
    EXPECT_TRUE(attendre([&] { return texte() == ajoutee + u" Merci\n"_qs || conflit(); }, 20000));
    EXPECT_FALSE(conflit()) << Accessibilite::decrire(q->pid());
    EXPECT_EQ(texte().toStdString(), (ajoutee + u" Merci\n"_qs).toStdString()) << decrireLesNotes();
    capturer(u"frappe-ajout-de-l-assistant.png"_qs);
}
