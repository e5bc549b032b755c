// L'enregistrement tel qu'un utilisateur le voit, dans le vrai programme : la
// voix dite par espeak-ng dans le micro virtuel du serveur de son de test.
// Au premier lancement, la langue des réunions est le français, sans modèle
// sur l'appareil : le son s'écrit et part à la doublure, le panneau de la
// transcription dit qu'elle viendra après l'arrêt, et, le traitement fini, la
// note rend le chemin vers ce qui a été enregistré. En direct (l'anglais), la
// transcription reste à portée après l'arrêt ; « Source et langue… » offre la
// langue ; le message d'une langue à télécharger ne couvre pas les commandes
// du pied. Une réunion reprise montre la même durée partout, ses séances
// additionnées, pendant l'enregistrement comme après l'arrêt, et l'indicateur
// flottant ouvre sa note de la même façon à chaque clic. Les captures vont
// dans build/rendus/enregistrement-vu-*.png.

#include "Plateforme/StockageCookies.h"
#include "tests/Son/BancSon.h"
#include "tests/commun/LireFlac.h"
#include "tests/commun/PortailDeTest.h"
#include "tests/commun/ProgrammeReel.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QRegularExpression>
#include <QtCore/QSettings>

#include <algorithm>
#include <optional>
#include <string_view>

// Un espace à lui : les parcours se compilent ensemble.
namespace EnregistrementVu {

using namespace ProgrammeReel;
using Accessibilite::Element;
using Elements = std::vector<Element>;

const QString phrase = u"the weather today is very good and we go to the park"_qs;
const QStringList voixDEspeak{u"-v"_qs, u"en-us+f2"_qs, u"-s"_qs, u"170"_qs};
const QStringList motsDeLaPhrase{u"weather"_qs, u"today"_qs, u"very"_qs, u"good"_qs, u"park"_qs};

const std::string apresLArret = "La transcription sera disponible après l'arrêt de l'enregistrement.";
const std::string desLesPremieresParoles = "La transcription s'affichera ici dès les premières paroles.";

std::optional<Element> dans(const Elements& elements, const std::string& nom, const std::string& role = {}) {
    for (const Element& e : elements)
        if (e.nom == nom && (role.empty() || e.role == role))
            return e;
    return std::nullopt;
}

std::optional<Element> commencantPar(const Elements& elements, const std::string& debut, const std::string& role = {}) {
    for (const Element& e : elements)
        if (e.nom.rfind(debut, 0) == 0 && (role.empty() || e.role == role))
            return e;
    return std::nullopt;
}

std::optional<Element> contenant(const Elements& elements, const QString& texte) {
    for (const Element& e : elements)
        if (QString::fromStdString(e.nom).contains(texte, Qt::CaseInsensitive))
            return e;
    return std::nullopt;
}

// La fenêtre qui montre une page de note (celle qui porte le champ du titre) ; vide sans elle.
Elements fenetreDeLaNote(long pid) {
    for (auto& f : Accessibilite::fenetres(pid))
        if (dans(f.elements, "Titre de la note"))
            return f.elements;
    return {};
}

bool enregistre(const Elements& elements) {
    return commencantPar(elements, "Enregistrement en cours, ").has_value() ||
           dans(elements, "Arrêter l'enregistrement").has_value();
}

bool montreUnMot(const Elements& elements) {
    for (const QString& mot : motsDeLaPhrase)
        if (contenant(elements, mot))
            return true;
    return false;
}

bool seCroisent(const Element& a, const Element& b) {
    return a.x < b.x + b.largeur && b.x < a.x + a.largeur && a.y < b.y + b.hauteur && b.y < a.y + a.hauteur;
}

std::string decrire(const Elements& elements) {
    std::string s;
    for (const Element& e : elements)
        s += e.role + " « " + e.nom + " » " + std::to_string(e.x) + "," + std::to_string(e.y) + " " +
             std::to_string(e.largeur) + "×" + std::to_string(e.hauteur) + "\n";
    return s;
}

void cliquerSur(const Element& e, int bouton = 1) {
    xdotool({u"mousemove"_qs, u"--sync"_qs, QString::number(e.x + e.largeur / 2),
             QString::number(e.y + e.hauteur / 2), u"click"_qs, QString::number(bouton)});
}

// Les réunions que la doublure a reçues, par note.
QJsonObject reunions(const QTemporaryDir& dossier) {
    QFile f(dossier.filePath(u"magasin.json"_qs));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(f.readAll())
        .object()
        .value(u"familles"_qs)
        .toObject()
        .value(u"reunions"_qs)
        .toObject()
        .value(u"reunions"_qs)
        .toObject();
}

// Une durée écrite « mm:ss » ou « h:mm:ss » à la fin d'un texte (« 62:05 »
// compte ses minutes), en secondes ; aucune sans elle.
std::optional<int> dureeEcrite(const std::string& texte) {
    static const QRegularExpression motif(u"(?:(\\d+):)?(\\d{1,3}):(\\d{2})$"_qs);
    const auto m = motif.match(QString::fromStdString(texte));
    if (!m.hasMatch())
        return std::nullopt;
    return m.captured(1).toInt() * 3600 + m.captured(2).toInt() * 60 + m.captured(3).toInt();
}

// Les durées d'une réunion que montre le programme, chacune avec le nom de
// ce qui la montre : la pastille de la barre latérale (« … · 01:07 »), celle
// du dock (« Enregistrement en cours, 01:07. Ouvrir la transcription ») et le
// temps du pied de la transcription (« 01:07 »).
std::vector<std::pair<std::string, int>> dureesMontrees(const Elements& elements) {
    std::vector<std::pair<std::string, int>> durees;
    static const QRegularExpression seule(u"^(\\d+:)?\\d{1,3}:\\d{2}$"_qs);
    for (const Element& e : elements) {
        std::string texte = e.nom;
        if (const auto fin = texte.find(". Ouvrir la transcription"); fin != std::string::npos)
            texte = texte.substr(0, fin);
        // Une heure d'une bulle ou d'un en-tête n'est pas une durée : seules les pastilles et le temps du pied.
        if (texte.rfind("Enregistrement ", 0) != 0 && !seule.match(QString::fromStdString(texte)).hasMatch())
            continue;
        if (const auto d = dureeEcrite(texte))
            durees.emplace_back(e.nom, *d);
    }
    return durees;
}

std::string decrire(const std::vector<std::pair<std::string, int>>& durees) {
    std::string s;
    for (const auto& [nom, d] : durees)
        s += "« " + nom + " » : " + std::to_string(d) + " s\n";
    return s;
}

// Les fenêtres qui montrent une page de note, avec ou sans la barre latérale (la principale).
std::vector<Accessibilite::Fenetre> fenetresDeNote(long pid) {
    std::vector<Accessibilite::Fenetre> liste;
    for (auto& f : Accessibilite::fenetres(pid))
        if (f.cadre.nom != "Offscreen" && f.cadre.largeur > 0 && dans(f.elements, "Titre de la note"))
            liste.push_back(f);
    return liste;
}

bool principale(const Accessibilite::Fenetre& f) {
    return dans(f.elements, "Nouvelle conversation").has_value();
}

class EnregistrementVu : public ::testing::Test {
protected:
    void SetUp() override {
        if (!pret())
            GTEST_SKIP() << "pas d'écran de test (scripts/environnement-de-test.sh)";
        if (!Accessibilite::initialiser())
            GTEST_SKIP() << "pas de bus d'accessibilité";
        if (!BancSon::voixPrete())
            GTEST_SKIP() << "pas de serveur de son de test (scripts/son-de-test.sh), ou ni espeak-ng ni pw-play";
        ASSERT_TRUE(portail.ouvrir(false));
        Plateforme::StockageCookiesSecrets().effacer();
        voix = dossier.filePath(u"phrase.wav"_qs);
        ASSERT_TRUE(BancSon::ecrireLaVoix(phrase, voix, voixDEspeak));
    }

    std::unique_ptr<Quorel> lancer(const QString& base) {
        QProcessEnvironment ajouts;
        ajouts.insert(u"QTWEBENGINE_CHROMIUM_FLAGS"_qs, u"--disable-gpu --force-renderer-accessibility"_qs);
        auto q = std::make_unique<Quorel>(base, dossier, QStringList{}, ajouts);
        q->seConnecter();
        EXPECT_TRUE(q->montre("Nouvelle conversation")) << q->journal().toStdString();
        EXPECT_TRUE(attendre([&] { return q->journal().contains(u"pages de note branchées"_qs); }, 60000))
            << q->journal().toStdString();
        return q;
    }

    void capturerLesDeux(const QString& etape) {
        capturer(u"enregistrement-vu-"_qs + etape + u"-clair.png"_qs);
        portail.definirSchema(1);
        patienter(900);
        capturer(u"enregistrement-vu-"_qs + etape + u"-sombre.png"_qs);
        portail.definirSchema(2);
        patienter(900);
    }

    // Une note de réunion neuve par le raccourci, qui enregistre, sa transcription dépliée.
    void commencer(Quorel& q) {
        const long pid = q.pid();
        ASSERT_FALSE(q.fenetre().isEmpty());
        touche(u"ctrl+shift+r"_qs);
        ASSERT_TRUE(attendre([&] { return enregistre(Accessibilite::elements(pid)); }, 30000))
            << Accessibilite::decrire(pid) << q.journal().toStdString();
        const auto arret = [&] {
            return dans(fenetreDeLaNote(pid), "Arrêter l'enregistrement", "push button").has_value();
        };
        if (!arret())
            touche(u"ctrl+shift+t"_qs);
        ASSERT_TRUE(attendre(arret, 10000)) << Accessibilite::decrire(pid);
        patienter(500);
    }

    // Arrête par le bouton du pied ; sous cinq secondes, confirme.
    void arreter(long pid) {
        const auto bouton = dans(fenetreDeLaNote(pid), "Arrêter l'enregistrement", "push button");
        ASSERT_TRUE(bouton) << Accessibilite::decrire(pid);
        cliquerSur(*bouton);
        const auto confirmation = [&] { return Accessibilite::trouver(pid, "Arrêter", "push button").has_value(); };
        attendre([&] { return confirmation() || !enregistre(Accessibilite::elements(pid)); }, 15000);
        if (confirmation()) {
            EXPECT_TRUE(Accessibilite::presser(pid, "Arrêter")) << Accessibilite::decrire(pid);
        }
    }

    // Après l'arrêt, la note offre d'ouvrir sa transcription (la pastille
    // « Reprendre », ou le panneau resté ouvert et son « Reprendre ») ; ouverte,
    // elle montre ce que `attendu` reconnaît.
    void rouvrirLaTranscription(long pid, const std::function<bool(const Elements&)>& attendu) {
        std::optional<Element> ouvrir;
        bool ouverte = false;
        ASSERT_TRUE(attendre(
            [&] {
                const Elements tous = Accessibilite::elements(pid);
                if (enregistre(tous) || !dans(tous, "Reprendre", "push button"))
                    return false;
                ouvrir = dans(tous, "Ouvrir la transcription", "push button");
                ouverte = attendu(tous);
                return ouvrir.has_value() || ouverte;
            },
            60000))
            << "aucun chemin vers la transcription après l'arrêt\n"
            << Accessibilite::decrire(pid);
        if (!ouverte)
            cliquerSur(*ouvrir);
        EXPECT_TRUE(attendre([&] { return attendu(Accessibilite::elements(pid)); }, 30000))
            << decrire(Accessibilite::elements(pid));
    }

    Tests::PortailDeTest portail;
    QTemporaryDir dossier;
    QString voix;
};

// Premier lancement, rien de réglé : le français, la route du fichier, le son
// déposé et, le traitement fini, la transcription de la doublure à portée.
TEST_F(EnregistrementVu, enFrancaisSansModeleLeSonPartEtLaTranscriptionRevientApresLArret) {
    const QString audio = dossier.filePath(u"audio"_qs);
    Doublure doublure({u"--magasin"_qs, dossier.filePath(u"magasin.json"_qs), u"--audio"_qs, audio,
                       u"--lectures-du-traitement"_qs, u"5"_qs});
    ASSERT_FALSE(doublure.base().isEmpty());
    const auto q = lancer(doublure.base());
    const long pid = q->pid();
    commencer(*q);

    // Le pied dit la langue de l'interface ; le panneau, ce que donne la route du fichier.
    Elements tous = Accessibilite::elements(pid);
    EXPECT_TRUE(dans(tous, "Langue parlée : Français (France)", "push button")) << decrire(tous);
    EXPECT_TRUE(attendre([&] { return dans(Accessibilite::elements(pid), apresLArret).has_value(); }, 10000))
        << decrire(Accessibilite::elements(pid));
    EXPECT_FALSE(dans(Accessibilite::elements(pid), desLesPremieresParoles)) << decrire(Accessibilite::elements(pid));
    auto joueur = BancSon::jouerAuMicro(voix);
    joueur->waitForFinished(20000);
    patienter(1500);
    // Pendant la réunion, rien ne vient : le texte reste.
    EXPECT_TRUE(dans(Accessibilite::elements(pid), apresLArret)) << decrire(Accessibilite::elements(pid));
    capturerLesDeux(u"fichier-pendant"_qs);

    // L'anglais reste à un clic : le menu des langues l'offre.
    const auto langue = dans(Accessibilite::elements(pid), "Langue parlée : Français (France)", "push button");
    ASSERT_TRUE(langue) << Accessibilite::decrire(pid);
    cliquerSur(*langue);
    EXPECT_TRUE(attendre([&] { return contenant(Accessibilite::elements(pid), u"anglais"_qs).has_value(); }, 10000))
        << Accessibilite::decrire(pid);
    touche(u"Escape"_qs);
    patienter(500);

    arreter(pid);
    // Le son part à la doublure, sans tours.
    QString noteId;
    ASSERT_TRUE(attendre(
        [&] {
            const QJsonObject toutes = reunions(dossier);
            for (auto it = toutes.begin(); it != toutes.end(); ++it) {
                const QJsonObject r = it.value().toObject();
                if (r.value(u"close"_qs).toBool() && r.value(u"octets"_qs).toInt() > 0 &&
                    r.value(u"depot"_qs).toObject().contains(u"audio"_qs)) {
                    noteId = it.key();
                    return true;
                }
            }
            return false;
        },
        30000))
        << "aucun son déposé\n"
        << QJsonDocument(reunions(dossier)).toJson().toStdString() << q->journal().toStdString();
    EXPECT_TRUE(QFile::exists(QDir(audio).filePath(noteId + u".flac"_qs))) << noteId.toStdString();
    EXPECT_TRUE(reunions(dossier).value(noteId).toObject().value(u"depot"_qs).toObject().value(u"segments"_qs)
                    .toArray()
                    .isEmpty());
    // Puis le traitement, et la transcription rendue par la doublure.
    rouvrirLaTranscription(pid, [](const Elements& e) { return contenant(e, u"Son reçu ("_qs).has_value(); });
    EXPECT_FALSE(dans(Accessibilite::elements(pid), apresLArret)) << decrire(Accessibilite::elements(pid));
    capturerLesDeux(u"fichier-apres"_qs);

    // « Source et langue… » sur la pastille de reprise (le panneau replié) : la source et la langue, entières.
    if (dans(Accessibilite::elements(pid), "Replier la transcription", "push button")) {
        EXPECT_TRUE(Accessibilite::presser(pid, "Replier la transcription"));
    }
    std::optional<Element> reprendre;
    ASSERT_TRUE(attendre(
        [&] {
            const Elements tous = Accessibilite::elements(pid);
            reprendre = dans(tous, "Reprendre", "push button");
            return reprendre && dans(tous, "Ouvrir la transcription", "push button");
        },
        10000))
        << Accessibilite::decrire(pid);
    patienter(500);
    reprendre = dans(Accessibilite::elements(pid), "Reprendre", "push button");
    ASSERT_TRUE(reprendre) << Accessibilite::decrire(pid);
    cliquerSur(*reprendre, 3);
    std::optional<Element> entree;
    ASSERT_TRUE(attendre(
        [&] {
            entree = dans(Accessibilite::elements(pid), "Source et langue…", "menu item");
            return entree.has_value();
        },
        5000))
        << Accessibilite::decrire(pid);
    cliquerSur(*entree);
    // Le volet tient sa section des langues dans son cadre.
    std::optional<Accessibilite::Fenetre> volet;
    ASSERT_TRUE(attendre(
        [&] {
            for (auto& f : Accessibilite::fenetres(pid))
                if (dans(f.elements, "Langue parlée") && commencantPar(f.elements, "Langue parlée : ")) {
                    volet = f;
                    return true;
                }
            return false;
        },
        10000))
        << "le volet n'a pas de section des langues\n"
        << Accessibilite::decrire(pid);
    const auto menu = commencantPar(volet->elements, "Langue parlée : ");
    EXPECT_GE(menu->y, volet->cadre.y);
    EXPECT_LE(menu->y + menu->hauteur, volet->cadre.y + volet->cadre.hauteur) << decrire(volet->elements);
    capturerLesDeux(u"source-et-langue"_qs);
    touche(u"Escape"_qs);
}

// Une note neuve, avant tout enregistrement : « Source et langue… » charge les
// langues et les montre, la rangée de la source choisie entière dans le volet (son
// titre le plus long s'y abrège).
TEST_F(EnregistrementVu, laSourceEtLaLangueDUneNoteNeuveSeMontrentEntieres) {
    Doublure doublure({u"--magasin"_qs, dossier.filePath(u"magasin.json"_qs)});
    ASSERT_FALSE(doublure.base().isEmpty());
    {
        // Le titre le plus long, choisi.
        QSettings reglages(dossier.filePath(u"xdg_config_home/Quorel/Quorel.ini"_qs), QSettings::IniFormat);
        reglages.setValue(u"quorel.captation.sourceParDefaut"_qs, u"toutLeMac"_qs);
    }
    const auto q = lancer(doublure.base());
    const long pid = q->pid();
    ASSERT_TRUE(Accessibilite::presser(pid, "Nouvelle note")) << Accessibilite::decrire(pid);
    std::optional<Element> enregistrer;
    ASSERT_TRUE(attendre(
        [&] {
            enregistrer = dans(Accessibilite::elements(pid), "Enregistrer", "push button");
            return enregistrer.has_value();
        },
        20000))
        << Accessibilite::decrire(pid);
    patienter(800);
    enregistrer = dans(Accessibilite::elements(pid), "Enregistrer", "push button");
    ASSERT_TRUE(enregistrer) << Accessibilite::decrire(pid);
    cliquerSur(*enregistrer, 3);
    std::optional<Element> entree;
    ASSERT_TRUE(attendre(
        [&] {
            entree = dans(Accessibilite::elements(pid), "Source et langue…", "menu item");
            return entree.has_value();
        },
        5000))
        << Accessibilite::decrire(pid);
    // Le menu d'une entrée, celui du programme : l'entrée à son haut, sous le seul retrait du panneau.
    patienter(300);
    bool vu = false;
    for (auto& f : Accessibilite::fenetres(pid))
        if (const auto menu = commencantPar(f.elements, "", "popup menu");
            menu && dans(f.elements, "Source et langue…")) {
            vu = true;
            entree = dans(f.elements, "Source et langue…", "menu item");
            // 6 points de retrait, et la marge de l'ombre quand un compositeur la dessine.
            EXPECT_LE(entree->y - menu->y, 6 + 6) << decrire(f.elements);
            EXPECT_LE(menu->y + menu->hauteur - (entree->y + entree->hauteur), 6 + 30) << decrire(f.elements);
        }
    EXPECT_TRUE(vu) << Accessibilite::decrire(pid);
    capturerLesDeux(u"menu-source-et-langue"_qs);
    cliquerSur(*entree);
    std::optional<Accessibilite::Fenetre> volet;
    ASSERT_TRUE(attendre(
        [&] {
            for (auto& f : Accessibilite::fenetres(pid))
                if (dans(f.elements, "Langue parlée") && commencantPar(f.elements, "Langue parlée : Français")) {
                    volet = f;
                    return true;
                }
            return false;
        },
        10000))
        << "le volet n'a pas de section des langues\n"
        << Accessibilite::decrire(pid);
    // La source choisie et le menu des langues tiennent dans le cadre du volet.
    for (const char* nom : {"Micro + tout le son de l'ordinateur", "Langue parlée : "}) {
        const auto e = commencantPar(volet->elements, nom);
        ASSERT_TRUE(e) << nom << "\n" << decrire(volet->elements);
        EXPECT_GE(e->x, volet->cadre.x) << nom;
        EXPECT_LE(e->x + e->largeur, volet->cadre.x + volet->cadre.largeur) << nom;
        EXPECT_LE(e->y + e->hauteur, volet->cadre.y + volet->cadre.hauteur) << nom;
    }
    capturerLesDeux(u"note-neuve-source-et-langue"_qs);
    touche(u"Escape"_qs);
}

// En direct, en anglais : les mots s'affichent, et après l'arrêt la
// transcription déposée reste à un clic. Pendant la réunion, une langue à
// télécharger fait monter un message qui laisse voir l'arrêt, la source et la langue.
TEST_F(EnregistrementVu, enDirectLaTranscriptionResteAPorteeEtLeMessageDUneLangueLaisseLePied) {
    Doublure doublure({u"--magasin"_qs, dossier.filePath(u"magasin.json"_qs)});
    ASSERT_FALSE(doublure.base().isEmpty());
    {
        QSettings reglages(dossier.filePath(u"xdg_config_home/Quorel/Quorel.ini"_qs), QSettings::IniFormat);
        reglages.setValue(u"quorel.reunion.langue"_qs, u"en-US"_qs);
    }
    const auto q = lancer(doublure.base());
    const long pid = q->pid();
    commencer(*q);
    EXPECT_FALSE(dans(Accessibilite::elements(pid), apresLArret)) << decrire(Accessibilite::elements(pid));
    auto joueur = BancSon::jouerAuMicro(voix);
    bool entendu = attendre([&] { return montreUnMot(Accessibilite::elements(pid)); }, 60000);
    joueur->waitForFinished(20000);
    if (!entendu) {
        // Une voix hachée par la charge se redit, une fois.
        joueur = BancSon::jouerAuMicro(voix);
        entendu = attendre([&] { return montreUnMot(Accessibilite::elements(pid)); }, 45000);
        joueur->waitForFinished(20000);
    }
    ASSERT_TRUE(entendu) << decrire(Accessibilite::elements(pid));

    // Le français, sans modèle ici : son téléchargement échoue, et le message le
    // dit au-dessus du pied de la note, en clair puis en sombre.
    const auto choisirLeFrancais = [&](const QString& rendu) {
        // Le message ne dure que quelques secondes, et une lecture du bus en prend
        // une : manqué, le choix se refait (il redit le même message), trois fois au plus.
        Elements note;
        std::optional<Element> message;
        for (int fois = 0; fois < 3 && !message; ++fois) {
            std::optional<Element> francais;
            for (int essai = 0; essai < 2 && !francais; ++essai) {
                const auto langue = commencantPar(fenetreDeLaNote(pid), "Langue parlée : ", "push button");
                ASSERT_TRUE(langue) << Accessibilite::decrire(pid);
                cliquerSur(*langue);
                attendre(
                    [&] {
                        for (const Element& e : Accessibilite::elements(pid))
                            if (e.role.find("menu item") != std::string::npos &&
                                QString::fromStdString(e.nom).startsWith(u"français"_qs, Qt::CaseInsensitive))
                                francais = e;
                        return francais.has_value();
                    },
                    8000);
            }
            ASSERT_TRUE(francais) << Accessibilite::decrire(pid);
            // Au clavier, comme le parcours principal : le pointeur écarté, la flèche du
            // haut va à la dernière ligne, le français sans modèle.
            xdotool({u"mousemove"_qs, u"--sync"_qs, u"700"_qs, u"300"_qs});
            patienter(300);
            touche(u"Up"_qs);
            touche(u"Return"_qs);
            attendre(
                [&] {
                    note = fenetreDeLaNote(pid);
                    message = commencantPar(note, "La langue « ");
                    return message.has_value();
                },
                6000);
        }
        ASSERT_TRUE(message) << Accessibilite::decrire(pid) << q->journal().toStdString();
        // Le message a fini d'entrer : sa place ne bouge plus d'une lecture à l'autre.
        attendre(
            [&] {
                patienter(150);
                note = fenetreDeLaNote(pid);
                const auto relu = commencantPar(note, "La langue « ");
                const bool pose = relu && relu->x == message->x && relu->y == message->y &&
                                  relu->largeur == message->largeur && relu->hauteur == message->hauteur;
                if (relu)
                    message = relu;
                return pose;
            },
            3000);
        capturer(u"enregistrement-vu-message-de-langue-"_qs + rendu + u".png"_qs);
        for (const char* debut : {"Arrêter l'enregistrement", "Source : ", "Langue parlée : "}) {
            const auto commande = commencantPar(note, debut, "push button");
            ASSERT_TRUE(commande) << debut << "\n" << decrire(note);
            EXPECT_FALSE(seCroisent(*message, *commande)) << "le message couvre « " << commande->nom << " »\n"
                                                          << decrire(note);
        }
        // Le message parti avant le suivant.
        attendre([&] { return !commencantPar(fenetreDeLaNote(pid), "La langue « "); }, 10000);
    };
    choisirLeFrancais(u"clair"_qs);
    portail.definirSchema(1);
    patienter(900);
    choisirLeFrancais(u"sombre"_qs);
    portail.definirSchema(2);
    patienter(900);

    arreter(pid);
    rouvrirLaTranscription(pid, [](const Elements& e) { return montreUnMot(e); });
    capturerLesDeux(u"direct-apres"_qs);
}

}  // namespace EnregistrementVu

namespace EnregistrementVu {

constexpr const char* indicateur = "Enregistrement en cours. Cliquez pour revenir à la note.";

// La réunion d'une note close chez la doublure, autre que `autre` : son identité.
std::optional<QString> reunionClose(const QTemporaryDir& dossier, const QString& noteId, const QString& autre = {}) {
    const QJsonObject r = reunions(dossier).value(noteId).toObject();
    if (!r.value(u"close"_qs).toBool() || r.value(u"octets"_qs).toInt() <= 0 || r.value(u"id"_qs).toString() == autre)
        return std::nullopt;
    return r.value(u"id"_qs).toString();
}

// Les fenêtres à part du programme qui sont à l'écran, la principale exceptée : réduites.
void reduireLesAutres(const QString& principale, long pid) {
    QString ids;
    xdotool({u"search"_qs, u"--onlyvisible"_qs, u"--pid"_qs, QString::number(pid), u"."_qs}, &ids);
    for (const QString& id : ids.split(u'\n', Qt::SkipEmptyParts))
        if (id != principale)
            xdotool({u"windowminimize"_qs, id});
}

// Une réunion enregistrée, arrêtée, reprise puis arrêtée : chaque vue de sa
// durée montre le même temps, ses séances additionnées, à une seconde près
// des secondes du son que la doublure a reçu ; l'indicateur flottant ouvre la
// note dans sa fenêtre à part à chaque clic, et l'arrêt l'ouvre dans la principale.
TEST_F(EnregistrementVu, uneReunionRepriseMontreLaMemeDureePartoutEtLIndicateurOuvreToujoursSaFenetre) {
    const QString audio = dossier.filePath(u"audio"_qs);
    Doublure doublure({u"--magasin"_qs, dossier.filePath(u"magasin.json"_qs), u"--audio"_qs, audio});
    ASSERT_FALSE(doublure.base().isEmpty());
    const auto q = lancer(doublure.base());
    const long pid = q->pid();
    const auto recues = [&](const QString& noteId) {
        return Tests::lireFlac(QDir(audio).filePath(noteId + u".flac"_qs));
    };
    // Au repos, toutes les durées montrées valent `attendu`, à une seconde et demie près.
    const auto toutesValent = [&](double attendu, const char* quand) {
        std::vector<std::pair<std::string, int>> durees;
        const bool lues = attendre(
            [&] {
                const Elements tous = Accessibilite::elements(pid);
                durees = dureesMontrees(tous);
                return !enregistre(tous) && !durees.empty() &&
                       std::all_of(durees.begin(), durees.end(),
                                   [&](const auto& d) { return std::abs(d.second - attendu) <= 1.5; });
            },
            20000);
        EXPECT_TRUE(lues) << quand << " : " << attendu << " s reçues, le programme montre\n"
                          << decrire(durees) << decrire(Accessibilite::elements(pid));
    };

    // La première séance.
    commencer(*q);
    auto joueur = BancSon::jouerAuMicro(voix);
    joueur->waitForFinished(20000);
    patienter(2500);
    arreter(pid);
    QString noteId, premiereReunion;
    ASSERT_TRUE(attendre(
        [&] {
            const QJsonObject toutes = reunions(dossier);
            for (auto it = toutes.begin(); it != toutes.end(); ++it)
                if (const auto r = reunionClose(dossier, it.key())) {
                    noteId = it.key();
                    premiereReunion = *r;
                    return true;
                }
            return false;
        },
        30000))
        << QJsonDocument(reunions(dossier)).toJson().toStdString() << q->journal().toStdString();
    const auto premiere = recues(noteId);
    ASSERT_TRUE(premiere.ouvert && premiere.secondes() > 3) << premiere.secondes();
    // Aussitôt déposée, puis comptée par le service.
    toutesValent(premiere.secondes(), "après le premier arrêt");
    rouvrirLaTranscription(pid, [](const Elements& e) { return contenant(e, u"Son reçu ("_qs).has_value(); });
    toutesValent(premiere.secondes(), "la première séance comptée");

    // La reprise : la barre latérale, le dock et le pied disent le même temps, première séance comprise.
    ASSERT_TRUE(Accessibilite::presser(pid, "Reprendre")) << Accessibilite::decrire(pid);
    ASSERT_TRUE(attendre([&] { return enregistre(Accessibilite::elements(pid)); }, 20000))
        << Accessibilite::decrire(pid);
    joueur = BancSon::jouerAuMicro(voix);
    joueur->waitForFinished(20000);
    std::vector<std::pair<std::string, int>> enDirect;
    const bool ensemble = attendre(
        [&] {
            enDirect = dureesMontrees(Accessibilite::elements(pid));
            const bool laterale = std::any_of(enDirect.begin(), enDirect.end(),
                                              [](const auto& d) { return d.first.find(" · ") != std::string::npos; });
            const auto [min, max] = std::minmax_element(
                enDirect.begin(), enDirect.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
            return laterale && enDirect.size() >= 2 && max->second - min->second <= 1 &&
                   min->second > premiere.secondes();
        },
        10000);
    EXPECT_TRUE(ensemble) << "pendant la reprise, après " << premiere.secondes() << " s reçues\n" << decrire(enDirect);
    capturerLesDeux(u"reprise-pendant"_qs);

    // La note hors de vue, l'indicateur la rouvre ; deux fois, de la même façon.
    const auto ouvrirParLIndicateur = [&](const char* fois) -> std::optional<Accessibilite::Fenetre> {
        EXPECT_TRUE(Accessibilite::presser(pid, "Nouvelle conversation")) << Accessibilite::decrire(pid);
        const QString principaleId = q->fenetre(u"^Nouvelle conversation$"_qs);
        EXPECT_FALSE(principaleId.isEmpty()) << Accessibilite::decrire(pid);
        reduireLesAutres(principaleId, pid);
        if (!q->montre(indicateur, 20000)) {
            ADD_FAILURE() << fois << " : pas d'indicateur\n" << Accessibilite::decrire(pid);
            return std::nullopt;
        }
        // La barre latérale et l'indicateur, côte à côte : le même temps.
        if (std::string_view(fois) == "premier clic")
            capturerLesDeux(u"reprise-hors-de-vue"_qs);
        EXPECT_TRUE(Accessibilite::presser(pid, indicateur)) << fois;
        std::optional<Accessibilite::Fenetre> montree;
        attendre(
            [&] {
                for (auto& f : fenetresDeNote(pid))
                    if (f.cadre.active || !principale(f))
                        montree = f;
                return montree && !Accessibilite::trouver(pid, indicateur);
            },
            20000);
        EXPECT_TRUE(montree) << fois << " : la note ne revient pas\n" << Accessibilite::decrire(pid);
        patienter(800);
        return montree;
    };
    const auto premierClic = ouvrirParLIndicateur("premier clic");
    const auto secondClic = ouvrirParLIndicateur("second clic");
    ASSERT_TRUE(premierClic && secondClic);
    EXPECT_FALSE(principale(*premierClic)) << "premier clic : la note dans la principale";
    EXPECT_FALSE(principale(*secondClic)) << "second clic : la note dans la principale";
    EXPECT_EQ(premierClic->cadre.largeur, secondClic->cadre.largeur);
    capturerLesDeux(u"reprise-indicateur"_qs);

    // L'arrêt dans cette fenêtre : la durée est celle des deux séances, et la note passe dans la principale.
    arreter(pid);
    std::optional<QString> seconde;
    ASSERT_TRUE(attendre(
        [&] {
            seconde = reunionClose(dossier, noteId, premiereReunion);
            return seconde.has_value();
        },
        30000))
        << QJsonDocument(reunions(dossier)).toJson().toStdString();
    const auto deuxieme = recues(noteId);
    ASSERT_TRUE(deuxieme.ouvert) << noteId.toStdString();
    const double total = premiere.secondes() + deuxieme.secondes();
    toutesValent(total, "après le second arrêt");
    // Le traitement fini, le service compte les deux séances.
    ASSERT_TRUE(attendre(
        [&] {
            const auto r = reunions(dossier).value(noteId).toObject();
            return r.value(u"versee"_qs).toBool();
        },
        30000));
    patienter(2500);
    toutesValent(total, "les deux séances comptées");
    EXPECT_TRUE(attendre(
        [&] {
            const auto restees = fenetresDeNote(pid);
            return std::any_of(restees.begin(), restees.end(), [](const auto& f) { return principale(f); });
        },
        20000))
        << "la note ne s'ouvre pas dans la principale à l'arrêt\n"
        << Accessibilite::decrire(pid);
    capturerLesDeux(u"reprise-apres"_qs);
}

}  // namespace EnregistrementVu
