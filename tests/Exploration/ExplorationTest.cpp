// Une marche au hasard dans le vrai programme, d'une graine donnée, contre la
// doublure et sa bibliothèque de démonstration, pilotée de dehors (xdotool,
// bus d'accessibilité) : des pas connus (les destinations de la barre
// latérale, les notes de chaque sorte, la frappe du titre puis du corps, les
// feuilles et les menus ouverts puis refermés, le changement d'espace, le
// clair et le sombre, la fenêtre rétrécie, un court enregistrement, les pages
// des réglages puis une autre destination) et, entre eux, des clics et des
// touches au hasard dans la fenêtre. Elle échoue sur un plantage, une sortie
// qu'elle n'a pas demandée, un rapport des sanitizers, un avertissement de
// Qt qui dit le programme mal formé, une fenêtre qui ne se repeint plus ou un
// bus qui ne répond plus depuis 10 s, et une frappe perdue.
//
// QUOREL_EXPLORATION_GRAINE : la graine (une fixe par défaut) ;
// QUOREL_EXPLORATION_SECONDES : la durée de la marche (180 s par défaut) ;
// QUOREL_EXPLORATION_SANS : des pas connus à laisser de côté, séparés par des
// virgules (leurs noms sont ceux du journal de la marche).
// Chaque pas s'écrit, numéroté, avec ce qu'il visait : un échec se rejoue de
// la même graine. À l'échec, l'écran va dans les rendus
// (exploration-<graine>.png), avec la fin de la sortie du programme et, pour
// un programme figé ou planté, la pile de ses fils.

#include "Plateforme/StockageCookies.h"
#include "tests/Exploration/SondeDePeinture.h"
#include "tests/Son/BancSon.h"
#include "tests/commun/PortailDeTest.h"
#include "tests/commun/ProgrammeReel.h"
#include "tests/commun/Signaux.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QSettings>

#include <sys/resource.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <random>
#include <set>

using namespace ProgrammeReel;
using Accessibilite::Element;
using Accessibilite::Fenetre;

namespace {

// La graine de la CI : une marche fixe, rejouée à chaque passage.
constexpr quint64 kGraineParDefaut = 20261228;
constexpr int kSecondesParDefaut = 180;
// Au-delà, un programme qui ne répond plus, ou ne peint plus, est figé.
constexpr int kFigeMs = 10000;

quint64 graineDemandee() {
    bool ok = false;
    const quint64 g = qEnvironmentVariable("QUOREL_EXPLORATION_GRAINE").toULongLong(&ok);
    return ok ? g : kGraineParDefaut;
}

int secondesDemandees() {
    bool ok = false;
    const int s = qEnvironmentVariableIntValue("QUOREL_EXPLORATION_SECONDES", &ok);
    return ok && s > 0 ? s : kSecondesParDefaut;
}

// Ce que la marche ne touche jamais : ce qui quitte le programme de son plein
// droit (« Quitter Quorel », Ctrl+Q ; la relance d'une mise à jour ; Alt+F4 et
// le bouton de fermeture de la barre de titre, qui ferment la fenêtre
// principale et, sans hôte pour l'icône de notification, quittent), et la
// suppression du compte, qui ne laisserait plus entrer. Les clics restent
// dans la fenêtre, sous sa barre de titre. Ctrl+Maj+R n'est qu'un pas connu :
// un enregistrement à la fois, toujours arrêté.
const std::set<std::string> nomsExclus = {"Quitter Quorel", "Redémarrer pour mettre à jour",
                                          "Supprimer mon compte"};

const std::vector<QString> touchesAuHasard = {
    u"Tab"_qs,    u"shift+Tab"_qs, u"Up"_qs,     u"Down"_qs,     u"Left"_qs,   u"Right"_qs,      u"Return"_qs,
    u"Escape"_qs, u"space"_qs,     u"BackSpace"_qs, u"Delete"_qs, u"Home"_qs,   u"End"_qs,        u"Prior"_qs,
    u"Next"_qs,   u"F5"_qs,        u"ctrl+k"_qs, u"ctrl+n"_qs,   u"ctrl+f"_qs, u"ctrl+j"_qs,     u"ctrl+alt+s"_qs,
    u"ctrl+shift+t"_qs, u"ctrl+z"_qs, u"ctrl+a"_qs, u"ctrl+c"_qs, u"ctrl+v"_qs, u"ctrl+b"_qs, u"ctrl+r"_qs,
    u"ctrl+p"_qs, u"slash"_qs,
};
// Des morceaux tapés au hasard : du texte, et les débuts de blocs du Markdown
// (titre, liste, tâche, citation, tableau, code).
const std::vector<QString> textesAuHasard = {
    u"bonjour"_qs,     u"Réunion de jeudi"_qs, u"# Titre"_qs,   u"- une puce"_qs, u"1. premier"_qs,
    u"[ ] à faire"_qs, u"> citée"_qs,          u"| a | b |"_qs, u"```"_qs,        u"éàç œ €"_qs,
};

// Les destinations de la barre latérale (régulière ou compacte).
const std::vector<std::string> destinations = {
    "Accueil",       "Notes",      "Projets", "Rechercher",  "Nouvelle conversation", "Plus",
    "Connecteurs",   "Réglages",   "Usage",   "Discussions", "Voir toutes les discussions",
    "Anonymiser un document", "Recettes", "Mes fichiers", "Académie", "Lancement Orion",
};
// Les pages des réglages.
const std::vector<std::string> pagesDesReglages = {
    "Apparence",      "Personnalité", "Mes préférences", "Ma mémoire", "Prestataires d'IA",
    "Mesure d'usage", "Mes espaces",  "Empreinte",       "Zoé Martin",
};
const std::vector<std::string> espaces = {"Atelier Nord", "Studio Sud"};
// Ce qui ferme une feuille, à la souris.
const std::vector<std::string> boutonsDeFermeture = {"Annuler", "Fermer", "Plus tard", "Non", "Terminé", "OK"};

// La sorte d'une note de la bibliothèque de démonstration, d'après son titre
// (ServeurLocal/Familles/BibliothequeDeDemonstration.cpp) : toutes les notes
// des séries ont des titres, des listes et des cases ; une sur dix est
// partagée par une collègue, une sur sept par le compte ; le comité de
// direction est dans un dossier verrouillé ; la première note de l'Atelier
// Lumière a trois sous-pages.
std::string sorteDeNote(const std::string& titre) {
    static const std::vector<std::string> series = {
        "Point d'avancement Atelier Lumière", "Atelier Lumière : ateliers utilisateurs",
        "Brasserie du Port : suivi hebdomadaire", "Contrat Brasserie du Port", "Réunion d'équipe",
        "Comité de direction", "Entretien candidat", "Idées en vrac", "Appel rapide"};
    static const std::set<std::string> sousPages = {"Maquettes de la page d'accueil", "Liste des questions ouvertes",
                                                    "Planning détaillé"};
    if (sousPages.count(titre))
        return "sous-page";
    if (titre.rfind("Orion : ", 0) == 0)
        return "note de projet";
    const auto point = titre.find(" · semaine ");
    if (point == std::string::npos)
        return "autre";
    const auto serie = std::find(series.begin(), series.end(), titre.substr(0, point));
    if (serie == series.end())
        return "autre";
    const int semaine = std::atoi(titre.c_str() + point + std::string(" · semaine ").size());
    const int n = (52 - semaine) * int(series.size()) + int(serie - series.begin()) + 1;
    std::string sorte = "titres et listes";
    if (n == 1)
        sorte += ", trois sous-pages";
    if (n % 10 == 3)
        sorte += ", partagée par une collègue";
    else if (n % 7 == 2)
        sorte += ", partagée par le compte";
    if (serie - series.begin() == 5)
        sorte += ", dossier verrouillé";
    return sorte;
}

bool commencePar(const std::string& s, const std::string& debut) {
    return s.rfind(debut, 0) == 0;
}

std::optional<Element> dans(const Fenetre& f, const std::string& nom, const std::string& role = {}) {
    for (const Element& e : f.elements)
        if (e.nom == nom && (role.empty() || e.role == role))
            return e;
    return std::nullopt;
}

std::optional<Element> commencantPar(const Fenetre& f, const std::string& debut) {
    for (const Element& e : f.elements)
        if (commencePar(e.nom, debut))
            return e;
    return std::nullopt;
}

// Une ligne lue par un humain : le rôle, le nom et la place d'un élément.
std::string decrire(const Element& e) {
    return e.role + " « " + e.nom + " » en " + std::to_string(e.x + e.largeur / 2) + "," +
           std::to_string(e.y + e.hauteur / 2);
}

class Exploration : public ::testing::Test {
protected:
    void SetUp() override {
        if (!pret())
            GTEST_SKIP() << "pas d'écran de test (scripts/environnement-de-test.sh)";
        if (!Accessibilite::initialiser())
            GTEST_SKIP() << "pas de bus d'accessibilité";
        ASSERT_TRUE(dossier.isValid());
        ASSERT_TRUE(portail.ouvrir(false));
        Plateforme::StockageCookiesSecrets().effacer();
        for (const QString& pas : qEnvironmentVariable("QUOREL_EXPLORATION_SANS").split(u',', Qt::SkipEmptyParts))
            sans.insert(pas.trimmed().toStdString());
    }

    // ---- Le journal de la marche ----

    void noter(const std::string& quoi) {
        ++numero;
        std::cout << "[exploration] pas " << numero << " (" << horloge.elapsed() / 1000 << " s) : " << quoi
                  << std::endl;
    }
    void preciser(const std::string& quoi) { std::cout << "[exploration]     " << quoi << std::endl; }

    // ---- Le hasard, de la graine seule ----

    int entre(int min, int max) { return std::uniform_int_distribution<int>(min, max)(hasard); }
    bool tirage(double p) { return std::bernoulli_distribution(p)(hasard); }
    template <class T>
    const T& un(const std::vector<T>& v) {
        return v[std::size_t(entre(0, int(v.size()) - 1))];
    }

    // ---- Ce que montre le programme ----

    long pid() const { return q->pid(); }
    std::vector<Fenetre> fenetres() const {
        // Un programme figé ne répond qu'au bout du délai de chaque appel : le
        // pas n'y voit rien, et la vérification qui suit le dit figé.
        if (!Accessibilite::repond(pid(), 2000))
            return {};
        std::vector<Fenetre> toutes = Accessibilite::fenetres(pid());
        // La fenêtre hors écran du moteur web n'est pas à l'utilisateur.
        toutes.erase(std::remove_if(toutes.begin(), toutes.end(),
                                    [](const Fenetre& f) { return f.cadre.nom == "Offscreen"; }),
                     toutes.end());
        return toutes;
    }
    // La fenêtre principale : un cadre qui a le rectangle de sa fenêtre X (une
    // fenêtre de note peut avoir le même : celle de la barre latérale, ou de
    // l'entrée, d'abord).
    static bool marqueLaPrincipale(const Fenetre& f) {
        return dans(f, "Nouvelle conversation") || dans(f, "Adresse e-mail") || dans(f, "Choisissez votre espace") ||
               (dans(f, "Accueil", "radio button") && dans(f, "Plus", "radio button"));
    }
    // Qt refait la fenêtre X de la principale quand elle reçoit sa première
    // vue web : la nouvelle est celle d'un cadre qui porte la barre latérale.
    void retrouverLaPrincipale(const std::vector<Fenetre>& toutes) const {
        if (sonde->rectangle(idPrincipale))
            return;
        QString ids;
        xdotool({u"search"_qs, u"--onlyvisible"_qs, u"--pid"_qs, QString::number(pid()), u"."_qs}, &ids);
        for (const QString& id : ids.split(u'\n', Qt::SkipEmptyParts)) {
            const auto r = sonde->rectangle(id.toUInt());
            for (const Fenetre& f : toutes)
                if (r && f.cadre.role == "frame" && marqueLaPrincipale(f) && r->x() == f.cadre.x &&
                    r->y() == f.cadre.y && r->width() == f.cadre.largeur && r->height() == f.cadre.hauteur) {
                    idPrincipale = id.toUInt();
                    return;
                }
        }
    }
    bool estLaPrincipale(const Fenetre& f) const {
        const auto r = sonde->rectangle(idPrincipale);
        return f.cadre.role == "frame" && r && std::abs(f.cadre.x - r->x()) <= 2 && std::abs(f.cadre.y - r->y()) <= 2 &&
               std::abs(f.cadre.largeur - r->width()) <= 2 && std::abs(f.cadre.hauteur - r->height()) <= 2;
    }
    std::optional<Fenetre> principale() const {
        const auto toutes = fenetres();
        retrouverLaPrincipale(toutes);
        for (const Fenetre& f : toutes)
            if (estLaPrincipale(f) && marqueLaPrincipale(f))
                return f;
        for (const Fenetre& f : toutes)
            if (estLaPrincipale(f))
                return f;
        return std::nullopt;
    }
    std::optional<Fenetre> active() const {
        for (const Fenetre& f : fenetres())
            if (f.cadre.active)
                return f;
        return std::nullopt;
    }
    // Un menu est ouvert qui offre de quitter : seules des touches qui n'y
    // choisissent rien lui vont.
    bool menuQuiQuitte() const {
        for (const Fenetre& f : fenetres())
            if (f.cadre.role != "frame")
                for (const Element& e : f.elements)
                    if (nomsExclus.count(e.nom))
                        return true;
        return false;
    }
    // Le point d'un élément où cliquer, s'il est à l'écran, dans sa fenêtre.
    std::optional<QPoint> centre(const Element& e, const Fenetre& f) const {
        const QPoint c(e.x + e.largeur / 2, e.y + e.hauteur / 2);
        const QRect cadre(f.cadre.x, f.cadre.y, f.cadre.largeur, f.cadre.hauteur);
        if (e.largeur <= 0 || e.hauteur <= 0 || !cadre.contains(c) || !ecranEntier.contains(c))
            return std::nullopt;
        return c;
    }
    // Les éléments de ces noms (et de ce rôle) qu'un clic peut atteindre dans la fenêtre.
    std::vector<Element> atteignables(const Fenetre& f, const std::function<bool(const Element&)>& choisir) const {
        std::vector<Element> l;
        for (const Element& e : f.elements)
            if (e.actif && choisir(e) && centre(e, f) && !nomsExclus.count(e.nom))
                l.push_back(e);
        return l;
    }
    // Un bouton, une case, un onglet (la barre compacte en a cinq) : ce qui se presse.
    static bool cliquable(const Element& e) {
        return e.role == "push button" || e.role == "radio button" || e.role == "page tab" || e.role == "check box" ||
               e.role == "toggle button";
    }
    void cliquerSur(const Element& e) { cliquer(e.x + e.largeur / 2, e.y + e.hauteur / 2); }
    // Clique sur l'élément de ce nom dans la fenêtre principale ; faux s'il n'y est pas.
    bool cliquerDansLaPrincipale(const std::string& nom, const std::string& role = {}) {
        const auto p = principale();
        if (!p)
            return false;
        const auto l = atteignables(*p, [&](const Element& e) {
            return e.nom == nom && (role.empty() ? cliquable(e) : e.role == role);
        });
        if (l.empty())
            return false;
        cliquerSur(l.front());
        return true;
    }
    // Les réglages : dans la barre latérale, ou, compacte, sous « Plus ».
    bool allerAuxReglages() {
        if (cliquerDansLaPrincipale("Réglages"))
            return true;
        return cliquerDansLaPrincipale("Plus") && montre("Réglages") && cliquerDansLaPrincipale("Réglages");
    }
    // La fenêtre principale montre cet élément ; sans délai, sans tourner la
    // boucle (un appel depuis la condition d'une attente : la boucle imbriquée
    // ne verrait plus ses minuteries).
    bool montre(const std::string& nom, int delaiMs = 5000) {
        const auto verifier = [this, nom] {
            const auto p = principale();
            return p && dans(*p, nom).has_value();
        };
        return delaiMs <= 0 ? verifier() : attendre(verifier, delaiMs);
    }
    void devantLaPrincipale() {
        retrouverLaPrincipale(fenetres());
        xdotool({u"windowactivate"_qs, u"--sync"_qs, QString::number(idPrincipale)});
    }
    // Passe devant le cadre (une fenêtre de note sous la principale) : un clic
    // sur l'un de ses éléments l'atteint, lui, et pas ce qui le couvre.
    void devant(const Fenetre& f) {
        if (f.cadre.active || f.cadre.role != "frame")
            return;
        QString ids;
        xdotool({u"search"_qs, u"--onlyvisible"_qs, u"--pid"_qs, QString::number(pid()), u"."_qs}, &ids);
        for (const QString& id : ids.split(u'\n', Qt::SkipEmptyParts))
            if (const auto r = sonde->rectangle(id.toUInt());
                r && r->x() == f.cadre.x && r->y() == f.cadre.y && r->width() == f.cadre.largeur &&
                r->height() == f.cadre.hauteur) {
                xdotool({u"windowactivate"_qs, u"--sync"_qs, id});
                patienter(200);
                return;
            }
    }
    // Les feuilles et les menus ouverts se referment à Échap, deux fois au plus,
    // avant un pas qui vise la fenêtre principale.
    void revenirALaPrincipale() {
        for (int i = 0; i < 2; ++i) {
            const auto a = active();
            if (!a || a->cadre.role == "frame")
                break;
            touche(u"Escape"_qs);
            patienter(300);
        }
        devantLaPrincipale();
    }

    // ---- Ce qui fait échouer la marche ----

    // Une raison d'échouer, ou rien tant que le programme vit bien.
    std::optional<std::string> panne() {
        QCoreApplication::processEvents();
        q->processus().waitForFinished(1);
        if (q->processus().state() == QProcess::NotRunning) {
            if (q->processus().exitStatus() == QProcess::CrashExit)
                return "le programme a planté (signal " + std::to_string(q->processus().exitCode()) + ")";
            return "le programme est sorti sans qu'on le lui demande (code " +
                   std::to_string(q->processus().exitCode()) + ")";
        }
        if (const auto ligne = mauvaiseLigne())
            return *ligne;
        QElapsedTimer depuis;
        depuis.start();
        while (!Accessibilite::repond(pid())) {
            if (depuis.elapsed() >= kFigeMs) {
                fige = true;
                return "le bus d'accessibilité ne répond plus depuis " + std::to_string(kFigeMs / 1000) + " s";
            }
            if (q->processus().state() == QProcess::NotRunning)
                return panne();
            patienter(250);
        }
        retrouverLaPrincipale(fenetres());
        if (sonde->repeint(idPrincipale, kFigeMs) == false) {
            fige = true;
            return "la fenêtre principale ne se repeint plus depuis " + std::to_string(kFigeMs / 1000) + " s";
        }
        return std::nullopt;
    }
    // Une ligne nouvelle de la sortie du programme qui dit une faute : un
    // rapport des sanitizers, ou Qt qui le dit mal formé.
    std::optional<std::string> mauvaiseLigne() {
        const QString& journal = q->journal();
        const int fin = int(journal.lastIndexOf(u'\n')) + 1;
        if (fin <= lu)
            return std::nullopt;
        const QStringList lignes = journal.mid(lu, fin - lu).split(u'\n');
        lu = fin;
        for (const QString& ligne : lignes) {
            if (ligne.contains(u"runtime error:"_qs) ||
                (ligne.contains(u"Sanitizer"_qs) &&
                 (ligne.contains(u"ERROR"_qs) || ligne.contains(u"SUMMARY"_qs) || ligne.contains(u"DEADLYSIGNAL"_qs))))
                return "rapport des sanitizers : " + ligne.toStdString();
            if (Tests::ditLeProgrammeMalForme(ligne))
                return "Qt dit le programme mal formé : " + ligne.toStdString();
        }
        return std::nullopt;
    }
    // L'écran, la fin de la sortie du programme et la pile de ses fils : de quoi
    // comprendre, puis rejouer.
    std::string rapport(const std::string& raison) {
        const QString nom = u"exploration-"_qs + QString::number(graine);
        capturer(nom + u".png"_qs);
        const QString avant = QDir(QStringLiteral(QUOREL_RENDUS)).filePath(nom + u"-avant.png"_qs);
        const bool imageAvant = !ecranAvant.isNull() && ecranAvant.save(avant);
        std::string r = "\n[exploration] ÉCHEC au pas " + std::to_string(numero) + " (" +
                        std::to_string(horloge.elapsed() / 1000) + " s) : " + raison + "\n";
        r += "[exploration] pour rejouer : QUOREL_EXPLORATION_GRAINE=" + std::to_string(graine) +
             " QUOREL_EXPLORATION_SECONDES=" + std::to_string(secondes) + "\n";
        r += "[exploration] l'écran : " + QDir(QStringLiteral(QUOREL_RENDUS)).filePath(nom).toStdString() + ".png\n";
        if (imageAvant)
            r += "[exploration] l'écran avant ce pas : " + avant.toStdString() + "\n";
        QString pile;
        if (fige && q->processus().state() != QProcess::NotRunning) {
            // Figé : la pile de chacun de ses fils, lue par gdb.
            executerLong(u"gdb"_qs,
                         {u"-p"_qs, QString::number(pid()), u"-batch"_qs, u"-ex"_qs, u"thread apply all bt 40"_qs},
                         &pile);
        } else if (QFile::exists(dossier.filePath(u"core"_qs))) {
            // Le fil du plantage d'abord, puis tous : un autre a pu abîmer ce qu'il lisait.
            executerLong(u"gdb"_qs,
                         {u"-batch"_qs, u"-ex"_qs, u"bt 40"_qs, u"-ex"_qs, u"thread apply all bt 30"_qs,
                          QStringLiteral(QUOREL_PROGRAMME), dossier.filePath(u"core"_qs)},
                         &pile);
            QFile::remove(dossier.filePath(u"core"_qs));
        }
        if (!pile.isEmpty()) {
            const QString chemin = QDir(QStringLiteral(QUOREL_RENDUS)).filePath(nom + u"-pile.txt"_qs);
            QFile f(chemin);
            if (f.open(QIODevice::WriteOnly))
                f.write(pile.toUtf8());
            r += "[exploration] la pile des fils : " + chemin.toStdString() + "\n";
            // Le fil principal (figé), ou celui du plantage, sans les lignes de chargement de gdb.
            QStringList utiles;
            for (const QString& ligne : pile.split(u'\n'))
                if (ligne.startsWith(u'#') || ligne.startsWith(u"Thread "_qs) ||
                    ligne.startsWith(u"Program terminated"_qs))
                    utiles << ligne.left(300);
            const qsizetype premier = fige ? utiles.indexOf(QRegularExpression(u"^Thread 1 "_qs)) : 0;
            r += utiles.mid(std::max<qsizetype>(0, premier), 40).join(u'\n').toStdString() + "\n";
        }
        const QStringList sortie = q->journal().split(u'\n');
        r += "[exploration] les dernières lignes du programme :\n";
        for (qsizetype i = std::max<qsizetype>(0, sortie.size() - 60); i < sortie.size(); ++i)
            r += "  " + sortie[i].toStdString() + "\n";
        return r;
    }
    // Un programme qui peut durer (gdb sur un programme de cent fils) : deux minutes au plus.
    static void executerLong(const QString& programme, const QStringList& arguments, QString* sortie) {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(programme, arguments);
        if (!p.waitForFinished(120000))
            p.kill();
        p.waitForFinished(2000);
        *sortie = QString::fromUtf8(p.readAll());
    }

    // ---- Les pas connus ----

    // L'écran de connexion ou le choix de l'espace : on y entre.
    bool entrer() {
        const auto p = principale();
        if (!p)
            return false;
        if (dans(*p, "Adresse e-mail")) {
            noter("connexion");
            const auto champ = dans(*p, "Adresse e-mail");
            cliquerSur(*champ);
            touche(u"ctrl+a"_qs);
            taper(Doublure::email);
            if (const auto mdp = dans(*p, "Mot de passe")) {
                cliquerSur(*mdp);
                touche(u"ctrl+a"_qs);
                taper(Doublure::motDePasse);
            }
            touche(u"Return"_qs);
            attendre([&] { return !montre("Adresse e-mail", 0); }, 10000);
            return true;
        }
        if (dans(*p, "Choisissez votre espace")) {
            const auto choix = atteignables(*p, [](const Element& e) {
                return e.role == "push button" && std::find(espaces.begin(), espaces.end(), e.nom) != espaces.end();
            });
            if (choix.empty())
                return false;
            const Element& e = un(choix);
            noter("choix de l'espace : " + decrire(e));
            cliquerSur(e);
            attendre([&] { return montre("Nouvelle conversation", 0); }, 10000);
            return true;
        }
        return false;
    }

    void allerA() {
        revenirALaPrincipale();
        const auto p = principale();
        if (!p)
            return;
        const auto l = atteignables(*p, [](const Element& e) {
            return cliquable(e) && std::find(destinations.begin(), destinations.end(), e.nom) != destinations.end();
        });
        if (l.empty())
            return noter("destination : aucune à l'écran");
        const Element& e = un(l);
        if (tirage(0.8)) {
            noter("destination : clic sur " + decrire(e));
            cliquerSur(e);
        } else {
            noter("destination : « " + e.nom + " » pressée par le bus");
            Accessibilite::presser(pid(), e.nom);
        }
        patienter(800);
    }

    void ouvrirUneNote() {
        revenirALaPrincipale();
        auto liste = [&] {
            const auto p = principale();
            return p ? atteignables(*p, [](const Element& e) { return e.role == "list item"; }) : std::vector<Element>{};
        };
        if (const auto p = principale(); !p || !dans(*p, "Notes", "list")) {
            if (!cliquerDansLaPrincipale("Notes"))
                return noter("note : pas de destination « Notes »");
            attendre([&] { return principale() && dans(*principale(), "Notes", "list"); }, 8000);
        }
        const auto p = principale();
        if (!p)
            return;
        // Un dossier d'abord, parfois, déplié par son chevron (à gauche de sa
        // rangée) : le comité de direction, verrouillé, est sous « Interne ».
        const auto trier = [&](std::vector<Element>& dossiers, std::vector<Element>& notes) {
            dossiers.clear();
            notes.clear();
            for (const Element& e : liste()) {
                if (commencePar(e.nom, "Dossier ") || commencePar(e.nom, "Toutes les notes"))
                    dossiers.push_back(e);
                else if (e.hauteur > 40)  // ni « 30 derniers jours », ni un mois
                    notes.push_back(e);
            }
        };
        std::vector<Element> dossiers, notes;
        trier(dossiers, notes);
        if (!dossiers.empty() && tirage(0.4)) {
            Element d = un(dossiers);
            if (tirage(0.5)) {
                noter("note : déplie le " + decrire(d));
                cliquer(d.x + 11, d.y + d.hauteur / 2);
                patienter(800);
                trier(dossiers, notes);
                if (dossiers.empty())
                    return;
                d = un(dossiers);
            }
            noter("note : " + decrire(d));
            cliquerSur(d);
            patienter(1500);
            trier(dossiers, notes);
        }
        if (notes.empty())
            return noter("note : aucune dans la liste");
        // Une note déjà ouverte, une fois sur deux : la seconde ouverture trouve son texte connu.
        std::vector<Element> dejaVues;
        for (const Element& e : notes)
            if (ouvertes.count(e.nom))
                dejaVues.push_back(e);
        const Element& n = !dejaVues.empty() && tirage(0.5) ? un(dejaVues) : un(notes);
        noter("note : ouvre « " + n.nom + " » (" + sorteDeNote(n.nom) + (ouvertes.count(n.nom) ? ", de nouveau" : "") +
              ") en " + std::to_string(n.x + n.largeur / 2) + "," + std::to_string(n.y + n.hauteur / 2));
        ouvertes.insert(n.nom);
        cliquerSur(n);
        attendre([&] { return montre("Titre de la note", 0); }, 8000);
        patienter(1000);
    }

    // Une nouvelle note : le titre, Entrée, puis le corps ; tous deux arrivent chez la doublure.
    void taperUneNote() {
        revenirALaPrincipale();
        const QStringList avant = notesDuMagasin().keys();
        if (!cliquerDansLaPrincipale("Nouvelle note")) {
            if (!cliquerDansLaPrincipale("Accueil"))
                return noter("saisie : ni « Nouvelle note » ni « Accueil »");
            montre("Nouvelle note");
            if (!cliquerDansLaPrincipale("Nouvelle note"))
                return noter("saisie : pas de « Nouvelle note »");
        }
        const int n = ++saisies;
        const QString titre = u"Essai "_qs + QString::number(n) + u" du pas "_qs + QString::number(numero + 1);
        const QString corps = u"Corps tape apres Entree numero "_qs + QString::number(n);
        noter("saisie : nouvelle note, titre « " + titre.toStdString() + " », Entrée, corps « " + corps.toStdString() +
              " »");
        // Dans la fenêtre principale : une fenêtre de note (un enregistrement) a aussi son titre.
        std::optional<Element> champ;
        attendre(
            [&] {
                const auto p = principale();
                champ = p ? dans(*p, "Titre de la note") : std::nullopt;
                return champ && champ->focalise;
            },
            8000);
        if (!champ)
            return preciser("pas de champ de titre");
        if (!champ->focalise)
            cliquerSur(*champ);
        taper(titre);
        touche(u"Return"_qs);
        taper(corps);
        // Chez la doublure : la note nouvelle porte le titre et le corps tapés.
        QString id, titreLu, texteLu;
        attendre(
            [&] {
                const QJsonObject toutes = notesDuMagasin();
                for (auto it = toutes.begin(); it != toutes.end(); ++it)
                    if (!avant.contains(it.key())) {
                        id = it.key();
                        titreLu = it.value().toObject().value(u"title"_qs).toString();
                        texteLu = it.value().toObject().value(u"text"_qs).toString();
                        if (titreLu == titre && texteLu.contains(corps))
                            return true;
                    }
                return false;
            },
            15000);
        if (id.isEmpty())
            return preciser("aucune note nouvelle chez la doublure");
        // Le serveur X perd parfois une touche sous charge : deux au plus.
        const auto perdues = [](const QString& tape, const QString& lu) {
            return std::max<qsizetype>(0, tape.size() - lu.size());
        };
        QString corpsLu = texteLu;
        if (const qsizetype t = corpsLu.indexOf(titreLu); !titreLu.isEmpty() && t >= 0)
            corpsLu.remove(0, t + titreLu.size());
        corpsLu = corpsLu.trimmed();
        preciser("chez la doublure : titre « " + titreLu.toStdString() + " », texte « " + texteLu.toStdString() +
                 " »");
        if (perdues(titre, titreLu) > 2)
            frappePerdue = "le titre tapé est perdu : « " + titre.toStdString() + " » tapé, « " +
                           titreLu.toStdString() + " » gardé";
        else if (perdues(corps, corpsLu) > 2)
            frappePerdue = "le corps tapé après Entrée est perdu : « " + corps.toStdString() + " » tapé, « " +
                           corpsLu.toStdString() + " » gardé";
    }

    // Un bouton au hasard de la fenêtre active ; ce qu'il ouvre se referme.
    void ouvrirUneFeuille() {
        const auto a = active() ? active() : principale();
        if (!a)
            return;
        const auto l = atteignables(*a, [](const Element& e) {
            return (cliquable(e) || e.role == "menu item") &&
                   std::find(destinations.begin(), destinations.end(), e.nom) == destinations.end() &&
                   e.nom != "Se déconnecter";
        });
        if (l.empty())
            return noter("feuille : aucun bouton");
        const Element& b = un(l);
        const std::size_t avant = fenetres().size();
        noter("feuille : clic sur " + decrire(b) + " (fenêtre « " + a->cadre.nom + " »)");
        cliquerSur(b);
        std::optional<Fenetre> nouvelle;
        attendre(
            [&] {
                const auto toutes = fenetres();
                if (toutes.size() <= avant)
                    return false;
                for (const Fenetre& f : toutes)
                    if (f.cadre.active && f.cadre.role != "frame")
                        nouvelle = f;
                return true;
            },
            2000);
        if (!nouvelle)
            return preciser("rien ne s'ouvre");
        preciser("ouvert : " + nouvelle->cadre.role + " « " + nouvelle->cadre.nom + " »");
        const int facon = entre(0, 3);
        const auto fermer = atteignables(*nouvelle, [](const Element& e) {
            return e.role == "push button" &&
                   std::find(boutonsDeFermeture.begin(), boutonsDeFermeture.end(), e.nom) != boutonsDeFermeture.end();
        });
        if (facon == 0 && !fermer.empty()) {
            preciser("refermé par " + decrire(fermer.front()));
            cliquerSur(fermer.front());
        } else if (facon == 1) {
            // À côté, dans la fenêtre principale, hors de la feuille.
            const auto p = principale();
            if (p) {
                const int x = p->cadre.x + 8, y = p->cadre.y + p->cadre.hauteur - 8;
                preciser("refermé d'un clic à côté, en " + std::to_string(x) + "," + std::to_string(y));
                cliquer(x, y);
            }
        } else {
            preciser("refermé par Échap");
            touche(u"Escape"_qs);
        }
        patienter(600);
    }

    void changerDEspace() {
        revenirALaPrincipale();
        const auto p = principale();
        if (!p)
            return;
        // Le bouton de l'espace, en tête de la barre ; sinon la ligne des réglages.
        const auto boutons = atteignables(*p, [](const Element& e) {
            return e.role == "push button" && std::find(espaces.begin(), espaces.end(), e.nom) != espaces.end();
        });
        if (!boutons.empty()) {
            noter("espace : clic sur " + decrire(boutons.front()));
            cliquerSur(boutons.front());
        } else {
            if (!allerAuxReglages())
                return noter("espace : ni bouton d'espace, ni « Réglages »");
            noter("espace : Réglages, puis « Mes espaces »");
            if (!montre("Mes espaces") || !cliquerDansLaPrincipale("Mes espaces"))
                return preciser("pas de « Mes espaces »");
        }
        std::optional<Element> autre;
        attendre(
            [&] {
                for (const Fenetre& f : fenetres())
                    for (const Element& e : f.elements)
                        if (e.role == "check box" && !e.coche && centre(e, f) &&
                            std::any_of(espaces.begin(), espaces.end(),
                                        [&](const std::string& n) { return commencePar(e.nom, n + ","); })) {
                            autre = e;
                            return true;
                        }
                return false;
            },
            5000);
        if (!autre)
            return preciser("pas d'autre espace à choisir");
        preciser("choisit " + decrire(*autre));
        cliquerSur(*autre);
        attendre([&] { return montre("Nouvelle conversation", 0); }, 10000);
        patienter(1000);
    }

    void changerDAspect() {
        if (tirage(0.6)) {
            sombre = !sombre;
            noter(std::string("aspect : le bureau passe au ") + (sombre ? "sombre" : "clair"));
            portail.definirSchema(sombre ? 1 : 2);
            patienter(900);
            return;
        }
        revenirALaPrincipale();
        if (!allerAuxReglages())
            return noter("aspect : pas de « Réglages »");
        noter("aspect : Réglages, puis « Apparence »");
        if (!montre("Apparence") || !cliquerDansLaPrincipale("Apparence"))
            return preciser("pas de « Apparence »");
        const std::string choix = un(std::vector<std::string>{"Automatique", "Clair", "Sombre"});
        if (!montre(choix)) {
            preciser("pas de « " + choix + " »");
            return;
        }
        preciser("choisit « " + choix + " »");
        cliquerDansLaPrincipale(choix, "check box");
        patienter(900);
    }

    void changerDeLargeur() {
        static const std::vector<int> largeurs = {400, 480, 560, 690, 760, 1000, 1438};
        const int l = un(largeurs), h = un(std::vector<int>{560, 700, 875});
        noter("largeur : la fenêtre principale en " + std::to_string(l) + "×" + std::to_string(h));
        retrouverLaPrincipale(fenetres());
        xdotool({u"windowsize"_qs, QString::number(idPrincipale), QString::number(l), QString::number(h)});
        patienter(1000);
    }

    // Un enregistrement en cours : sa page de note (le bouton de son minuteur,
    // ou l'arrêt de sa transcription dépliée), d'abord dans une fenêtre de note ;
    // sinon la pastille de la barre latérale.
    std::optional<std::pair<Fenetre, Element>> enregistrement() const {
        const auto toutes = fenetres();
        std::optional<std::pair<Fenetre, Element>> trouve;
        for (const Fenetre& f : toutes) {
            if (!dans(f, "Barre d'enregistrement de la note"))
                continue;
            auto e = commencantPar(f, "Enregistrement en cours, ");
            if (!e)
                e = dans(f, "Arrêter l'enregistrement");
            if (e && (!trouve || !dans(f, "Nouvelle conversation")))
                trouve = std::make_pair(f, *e);
        }
        if (!trouve)
            for (const Fenetre& f : toutes)
                if (const auto e = commencantPar(f, "Enregistrement en cours, "))
                    trouve = std::make_pair(f, *e);
        return trouve;
    }

    // Ctrl+Maj+R, la voix dans le micro, puis l'arrêt depuis la transcription ;
    // parfois un autre aussitôt, pendant que les analyses du premier finissent.
    void enregistrer() {
        if (enregistrement()) {
            noter("enregistrement : celui en cours s'arrête");
            arreter();
            return;
        }
        revenirALaPrincipale();
        noter("enregistrement : Ctrl+Maj+R");
        for (int fois = 0; fois < 3; ++fois) {
            if (fois > 0)
                preciser("un autre, aussitôt : Ctrl+Maj+R");
            touche(u"ctrl+shift+r"_qs);
            if (!attendre([&] { return enregistrement().has_value(); }, 20000))
                return preciser("l'enregistrement ne démarre pas");
            QElapsedTimer duree;
            duree.start();
            if (voix)
                voix->waitForFinished(15000);
            if (!voixDeLaPhrase.isEmpty())
                voix = BancSon::jouerAuMicro(voixDeLaPhrase);
            if (tirage(0.4)) {
                if (const auto e = enregistrement())
                    if (const auto champ = dans(e->first, "Titre de la note")) {
                        preciser("tape le titre pendant l'enregistrement (fenêtre « " + e->first.cadre.nom + " »)");
                        devant(e->first);
                        cliquerSur(*champ);
                        taper(u"Reunion "_qs + QString::number(numero));
                    }
            }
            // Une fois sur quatre, moins de cinq secondes : l'arrêt demande confirmation.
            if (tirage(0.25)) {
                preciser("arrêté court, avant cinq secondes");
                patienter(std::max(0, 1500 - int(duree.elapsed())));
            } else {
                if (voix)
                    voix->waitForFinished(15000);
                patienter(std::max(0, 6500 - int(duree.elapsed())));
            }
            if (!arreter() || !tirage(0.4))
                return;
            devantLaPrincipale();
        }
    }
    // Vrai une fois l'enregistrement arrêté.
    bool arreter() {
        auto e = enregistrement();
        if (!e) {
            preciser("plus d'enregistrement à arrêter");
            return false;
        }
        devant(e->first);
        if (!dans(e->first, "Arrêter l'enregistrement")) {
            preciser("déplie la transcription par " + decrire(e->second) + " (fenêtre « " + e->first.cadre.nom + " »)");
            cliquerSur(e->second);
            attendre(
                [&] {
                    e = enregistrement();
                    return e && dans(e->first, "Arrêter l'enregistrement");
                },
                5000);
        }
        const auto arret = e ? dans(e->first, "Arrêter l'enregistrement") : std::nullopt;
        if (!arret) {
            preciser("pas de bouton d'arrêt");
            return false;
        }
        preciser("arrête par " + decrire(*arret) + " (fenêtre « " + e->first.cadre.nom + " »)");
        devant(e->first);
        cliquerSur(*arret);
        QElapsedTimer depuis;
        depuis.start();
        const bool arrete = attendre(
            [&] {
                for (const Fenetre& f : fenetres())
                    if (commencantPar(f, "Il dure moins de cinq secondes"))
                        if (const auto b = dans(f, "Arrêter", "push button")) {
                            preciser("confirme l'arrêt par " + decrire(*b));
                            cliquerSur(*b);
                            return false;
                        }
                return !enregistrement() && Accessibilite::repond(pid());
            },
            30000);
        preciser(arrete ? "arrêté en " + std::to_string(depuis.elapsed()) + " ms" : "toujours en cours après 30 s");
        return arrete;
    }

    // Une page des réglages, puis une autre destination.
    void pageDesReglages() {
        revenirALaPrincipale();
        if (!allerAuxReglages())
            return noter("réglages : pas de « Réglages »");
        const std::string page = un(pagesDesReglages);
        noter("réglages : « " + page + " », puis une autre destination");
        if (!montre(page) || !cliquerDansLaPrincipale(page))
            return preciser("pas de « " + page + " »");
        patienter(1200);
        if (tirage(0.3) && cliquerDansLaPrincipale("Retour")) {
            preciser("Retour");
            patienter(600);
        }
        revenirALaPrincipale();
        const auto p = principale();
        if (!p)
            return;
        const auto l = atteignables(*p, [](const Element& e) {
            return cliquable(e) && e.nom != "Réglages" &&
                   std::find(destinations.begin(), destinations.end(), e.nom) != destinations.end();
        });
        if (l.empty())
            return preciser("aucune destination");
        const Element& d = un(l);
        preciser("puis " + decrire(d));
        cliquerSur(d);
        patienter(1000);
    }

    // Ferme une fenêtre de note par le bouton de sa barre de titre (jamais la principale).
    void fermerUneFenetreDeNote() {
        for (const Fenetre& f : fenetres()) {
            if (f.cadre.role != "frame" || !dans(f, "Titre de la note") || estLaPrincipale(f) ||
                dans(f, "Nouvelle conversation"))
                continue;
            noter("fenêtre de note : « " + f.cadre.nom + " » fermée par sa barre de titre");
            cliquer(f.cadre.x + f.cadre.largeur - 11, f.cadre.y - 11);
            patienter(1000);
            return;
        }
        noter("fenêtre de note : aucune à fermer");
    }

    // ---- Le hasard entre les pas connus ----

    void clicAuHasard() {
        const auto cible = active() ? active() : principale();
        if (!cible || cible->cadre.largeur <= 0 || cible->cadre.hauteur <= 0)
            return;
        const QRect r = QRect(cible->cadre.x, cible->cadre.y, cible->cadre.largeur, cible->cadre.hauteur)
                            .intersected(ecranEntier);
        if (r.isEmpty())
            return;
        const int x = entre(r.left(), r.right()), y = entre(r.top(), r.bottom());
        // Ce qu'atteint le clic : d'abord ce qui flotte (menus, feuilles), puis la fenêtre.
        std::optional<Element> vise;
        for (const Fenetre& f : fenetres())
            if (f.cadre.role != "frame" && QRect(f.cadre.x, f.cadre.y, f.cadre.largeur, f.cadre.hauteur).contains(x, y))
                vise = Accessibilite::auPoint(f.elements, x, y);
        if (!vise)
            vise = Accessibilite::auPoint(cible->elements, x, y);
        if (vise && nomsExclus.count(vise->nom)) {
            noter("clic au hasard écarté : " + decrire(*vise));
            return;
        }
        const int sorte = entre(0, 19);
        const std::string quoi = vise ? vise->role + " « " + vise->nom + " »" : "rien";
        const std::string ou = std::to_string(x) + "," + std::to_string(y);
        if (sorte < 14) {
            noter("clic au hasard en " + ou + " sur " + quoi);
            cliquer(x, y);
        } else if (sorte < 16) {
            noter("double clic au hasard en " + ou + " sur " + quoi);
            xdotool({u"mousemove"_qs, u"--sync"_qs, QString::number(x), QString::number(y), u"click"_qs,
                     u"--repeat"_qs, u"2"_qs, u"1"_qs});
        } else if (sorte < 18) {
            noter("clic droit au hasard en " + ou + " sur " + quoi);
            xdotool({u"mousemove"_qs, u"--sync"_qs, QString::number(x), QString::number(y), u"click"_qs, u"3"_qs});
        } else {
            const bool bas = sorte == 18;
            noter(std::string("roulette vers le ") + (bas ? "bas" : "haut") + " en " + ou + " sur " + quoi);
            xdotool({u"mousemove"_qs, u"--sync"_qs, QString::number(x), QString::number(y), u"click"_qs,
                     u"--repeat"_qs, u"3"_qs, bas ? u"5"_qs : u"4"_qs});
        }
        patienter(300);
    }

    void toucheAuHasard() {
        const auto a = active();
        const std::string ou = a ? " (fenêtre « " + a->cadre.nom + " »)" : "";
        if (menuQuiQuitte()) {
            const QString t = un(std::vector<QString>{u"Escape"_qs, u"Up"_qs, u"Down"_qs, u"Left"_qs, u"Right"_qs});
            noter("touche au hasard " + t.toStdString() + ", un menu qui offre de quitter ouvert" + ou);
            touche(t);
        } else if (tirage(0.3)) {
            const QString texte = un(textesAuHasard);
            noter("texte au hasard « " + texte.toStdString() + " »" + ou);
            taper(texte);
        } else {
            const QString t = un(touchesAuHasard);
            noter("touche au hasard " + t.toStdString() + ou);
            touche(t);
        }
        patienter(300);
    }

    // ---- La marche ----

    struct PasConnu {
        std::string nom;
        int poids;
        void (Exploration::*faire)();
    };

    void marcher() {
        const std::vector<PasConnu> pas = {
            {"destination", 16, &Exploration::allerA},
            {"note", 16, &Exploration::ouvrirUneNote},
            {"saisie", 8, &Exploration::taperUneNote},
            {"feuille", 14, &Exploration::ouvrirUneFeuille},
            {"espace", 5, &Exploration::changerDEspace},
            {"aspect", 7, &Exploration::changerDAspect},
            {"largeur", 6, &Exploration::changerDeLargeur},
            {"enregistrement", 12, &Exploration::enregistrer},
            {"réglages", 10, &Exploration::pageDesReglages},
            {"fenêtre de note", 3, &Exploration::fermerUneFenetreDeNote},
        };
        std::vector<int> poids;
        for (const PasConnu& p : pas)
            poids.push_back(sans.count(p.nom) ? 0 : p.poids);
        std::discrete_distribution<int> choisir(poids.begin(), poids.end());
        // Un premier tour prend chaque pas connu une fois, dans un ordre tiré :
        // une marche courte passe ainsi partout, puis le hasard suit les poids.
        std::vector<std::size_t> premierTour;
        for (std::size_t i = 0; i < pas.size(); ++i)
            if (poids[i] > 0)
                premierTour.push_back(i);
        std::shuffle(premierTour.begin(), premierTour.end(), hasard);
        std::reverse(premierTour.begin(), premierTour.end());
        while (horloge.elapsed() < qint64(secondes) * 1000) {
            if (!entrer()) {
                std::size_t i = 0;
                if (!premierTour.empty()) {
                    i = premierTour.back();
                    premierTour.pop_back();
                } else {
                    i = std::size_t(choisir(hasard));
                }
                (this->*pas[i].faire)();
            }
            if (verifier())
                return;
            ecranAvant = sonde->ecran();
            for (int i = entre(0, 3); i > 0; --i) {
                if (tirage(0.6))
                    clicAuHasard();
                else
                    toucheAuHasard();
                if (verifier())
                    return;
                ecranAvant = sonde->ecran();
            }
        }
    }
    // Vrai quand la marche s'arrête sur une panne (l'échec est déjà posé).
    bool verifier() {
        std::optional<std::string> raison = panne();
        if (!raison && frappePerdue)
            raison = *frappePerdue;
        if (!raison)
            return false;
        ADD_FAILURE() << rapport(*raison);
        return true;
    }

    Tests::PortailDeTest portail;
    QTemporaryDir dossier;
    std::unique_ptr<Doublure> doublure;
    std::unique_ptr<Quorel> q;
    std::unique_ptr<SondeDePeinture> sonde;
    mutable quint32 idPrincipale = 0;
    QRect ecranEntier;
    quint64 graine = graineDemandee();
    int secondes = secondesDemandees();
    std::mt19937_64 hasard{graine};
    QElapsedTimer horloge;
    int numero = 0;
    int saisies = 0;
    int lu = 0;
    bool sombre = false;
    std::set<std::string> ouvertes;
    std::set<std::string> sans;
    std::optional<std::string> frappePerdue;
    bool fige = false;
    QString voixDeLaPhrase;
    // La voix qui joue dans le micro : un arrêt court ne l'attend pas.
    std::unique_ptr<QProcess> voix;
    // L'écran avant le dernier pas : après un plantage, il ne reste rien à capturer.
    QImage ecranAvant;

    QJsonObject notesDuMagasin() const {
        QFile f(dossier.filePath(u"magasin.json"_qs));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(f.readAll())
            .object()
            .value(u"familles"_qs)
            .toObject()
            .value(u"notes"_qs)
            .toObject()
            .value(u"notes"_qs)
            .toObject();
    }
};

}  // namespace

TEST_F(Exploration, uneMarcheAuHasardNePlanteNiNeFigeLeProgramme) {
    std::cout << "[exploration] graine " << graine << ", " << secondes << " s" << std::endl;
    if (BancSon::voixPrete()) {
        voixDeLaPhrase = dossier.filePath(u"phrase.wav"_qs);
        if (!BancSon::ecrireLaVoix(u"the weather today is very good and we go to the park"_qs, voixDeLaPhrase,
                                   {u"-v"_qs, u"en-us+f2"_qs, u"-s"_qs, u"170"_qs}))
            voixDeLaPhrase.clear();
    }
    // Deux espaces, pour en changer ; la bibliothèque de démonstration, gardée
    // dans un fichier qui se relit (ce qui a été tapé).
    doublure = std::make_unique<Doublure>(QStringList{u"--bibliotheque"_qs, u"--magasin"_qs,
                                                      dossier.filePath(u"magasin.json"_qs), u"--organisation"_qs,
                                                      u"Atelier Nord"_qs, u"--organisation"_qs, u"Studio Sud"_qs});
    ASSERT_FALSE(doublure->base().isEmpty());
    // Les réunions en anglais, dont le modèle est installé : la transcription en direct.
    QSettings(dossier.filePath(u"xdg_config_home/Quorel/Quorel.ini"_qs), QSettings::IniFormat)
        .setValue(u"quorel.reunion.langue"_qs, u"en-US"_qs);
    // Un plantage laisse son image (« core ») dans le dossier du programme : gdb en lit la pile.
    const rlimit illimite{RLIM_INFINITY, RLIM_INFINITY};
    setrlimit(RLIMIT_CORE, &illimite);
    const QString ici = QDir::currentPath();
    QDir::setCurrent(dossier.path());
    QProcessEnvironment ajouts;
    ajouts.insert(u"QTWEBENGINE_CHROMIUM_FLAGS"_qs, u"--disable-gpu --force-renderer-accessibility"_qs);
    q = std::make_unique<Quorel>(doublure->base(), dossier, QStringList{}, ajouts);
    QDir::setCurrent(ici);
    sonde = std::make_unique<SondeDePeinture>(ecran());
    QString geometrie;
    xdotool({u"getdisplaygeometry"_qs}, &geometrie);
    const QStringList wh = geometrie.split(u' ');
    ecranEntier = QRect(0, 0, wh.value(0).toInt(), wh.value(1).toInt());
    ASSERT_FALSE(ecranEntier.isEmpty()) << geometrie.toStdString();

    q->seConnecter();
    if (HasFatalFailure())
        return;
    const QString id = q->fenetre();
    ASSERT_FALSE(id.isEmpty()) << q->journal().toStdString();
    idPrincipale = id.toUInt();
    if (const auto r = sonde->rectangle(idPrincipale))
        std::cout << "[exploration] fenêtre principale " << idPrincipale << " en " << r->x() << "," << r->y() << " "
                  << r->width() << "×" << r->height() << std::endl;
    horloge.start();
    // Deux espaces : le programme demande lequel.
    ASSERT_TRUE(attendre([&] { return montre("Choisissez votre espace", 0) || montre("Nouvelle conversation", 0); },
                         30000))
        << Accessibilite::decrire(pid());
    entrer();
    ASSERT_TRUE(montre("Nouvelle conversation", 30000)) << Accessibilite::decrire(pid());
    // Les pages de note se branchent après la première image.
    attendre([&] { return q->journal().contains(u"pages de note branchées"_qs); }, 60000);
    horloge.restart();
    marcher();
    if (HasFailure())
        return;
    std::cout << "[exploration] " << numero << " pas en " << horloge.elapsed() / 1000 << " s, sans panne" << std::endl;
    // La fin demandée : le programme sort de lui-même, sans erreur.
    Tests::signaler(q->processus(), SIGTERM);
    EXPECT_TRUE(q->processus().waitForFinished(60000)) << "le programme ne sort pas à SIGTERM";
    EXPECT_EQ(q->processus().exitStatus(), QProcess::NormalExit) << rapport("il plante à la sortie");
    EXPECT_EQ(q->processus().exitCode(), 0);
    if (const auto ligne = mauvaiseLigne())
        ADD_FAILURE() << *ligne;
}
