// Une réunion comme la vit un utilisateur, dans le vrai programme : connexion
// au clavier, enregistrement lancé par le raccourci puis par le dock, la voix
// d'espeak-ng jouée dans le micro virtuel du serveur de son de test, le
// minuteur, le vumètre et la transcription en direct, la note écrite pendant
// l'enregistrement et retrouvée chez la doublure, l'arrêt et ce qui le suit,
// l'aspect clair et sombre, la place de l'éditeur, la durée du son déposé.
// Puis une feuille sans gestionnaire de composition. Tout se lit de dehors :
// bus d'accessibilité, pixels de l'écran, magasin et audio de la doublure.
// Les captures vont dans build/rendus/parcours-*.png.

#include "Plateforme/StockageCookies.h"
#include "tests/commun/PortailDeTest.h"
#include "tests/commun/ProgrammeReel.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QSettings>
#include <QtGui/QImage>

#include <algorithm>
#include <cmath>
#include <optional>

using namespace ProgrammeReel;
using Accessibilite::Element;
using Elements = std::vector<Element>;

namespace {

// Une phrase que le modèle anglais reconnaît dans la voix d'espeak-ng, et les mots qu'on en attend.
const QString phrase = u"this is a test, we need more coffee"_qs;
const QStringList motsDeLaPhrase{u"test"_qs, u"coffee"_qs, u"need"_qs};

const QString titre = u"Point hebdomadaire"_qs;
const QString corps = u"Budget validé pour le trimestre"_qs;

constexpr const char* nomEnTete = "En-tête de la note";
constexpr const char* nomEditeur = "Éditeur de la note";
constexpr const char* nomBarre = "Barre d'enregistrement de la note";

class Parcours : public ::testing::Test {
protected:
    void SetUp() override {
        if (!pret())
            GTEST_SKIP() << "pas d'écran de test (scripts/environnement-de-test.sh)";
        if (!Accessibilite::initialiser())
            GTEST_SKIP() << "pas de bus d'accessibilité";
        ASSERT_TRUE(portail.ouvrir(false));
        // Chaque cas part sans session : les cookies d'un cas précédent viseraient une autre doublure.
        Plateforme::StockageCookiesSecrets().effacer();
    }
    bool avecLeSon() const {
        return qEnvironmentVariable("QUOREL_SON_DE_TEST") == u"1" &&
               !QStandardPaths::findExecutable(u"espeak-ng"_qs).isEmpty() &&
               !QStandardPaths::findExecutable(u"pw-play"_qs).isEmpty();
    }
    // Capture l'écran dans l'aspect du moment, puis dans l'autre, et revient au premier.
    void capturerLesDeux(const QString& etape) {
        const bool sombre = sombre_;
        capturer(u"parcours-"_qs + etape + (sombre ? u"-sombre.png"_qs : u"-clair.png"_qs));
        poserAspect(!sombre);
        capturer(u"parcours-"_qs + etape + (sombre ? u"-clair.png"_qs : u"-sombre.png"_qs));
        poserAspect(sombre);
    }
    void poserAspect(bool sombre) {
        sombre_ = sombre;
        portail.definirSchema(sombre ? 1 : 2);
        patienter(900);
    }

    Tests::PortailDeTest portail;
    QTemporaryDir dossier;
    bool sombre_ = false;
};

// ---- Ce qu'on lit par le bus d'accessibilité ----

// Les éléments de l'application, une liste par fenêtre (un cadre ou un dialogue et ce qu'il contient).
std::vector<Elements> fenetres(long pid) {
    std::vector<Elements> liste;
    for (const Element& e : Accessibilite::elements(pid)) {
        if (e.role == "frame" || e.role == "dialog" || liste.empty())
            liste.emplace_back();
        liste.back().push_back(e);
    }
    return liste;
}

std::optional<Element> dans(const Elements& elements, const std::string& nom, const std::string& role = {}) {
    for (const Element& e : elements)
        if (e.nom == nom && (role.empty() || e.role == role))
            return e;
    return std::nullopt;
}

std::optional<Element> commencantPar(const Elements& elements, const std::string& debut) {
    for (const Element& e : elements)
        if (e.nom.rfind(debut, 0) == 0)
            return e;
    return std::nullopt;
}

// La fenêtre qui montre une page de note (celle qui porte le champ du titre).
Elements fenetreDeLaNote(long pid) {
    for (auto& f : fenetres(pid))
        if (dans(f, "Titre de la note"))
            return f;
    return {};
}

// La fenêtre principale : celle de la barre latérale.
Elements principale(long pid) {
    for (auto& f : fenetres(pid))
        if (dans(f, "Nouvelle conversation", "push button"))
            return f;
    return {};
}

std::string decrire(const Elements& elements) {
    std::string s;
    for (const Element& e : elements)
        s += e.role + " « " + e.nom + " » " + std::to_string(e.x) + "," + std::to_string(e.y) + " " +
             std::to_string(e.largeur) + "×" + std::to_string(e.hauteur) + (e.focalise ? " (focus)" : "") + "\n";
    return s;
}

void cliquerSur(const Element& e) {
    cliquer(e.x + e.largeur / 2, e.y + e.hauteur / 2);
}

// Le temps du minuteur de la page (« 01:07 »), en secondes.
std::optional<int> minuteur(const Elements& page) {
    static const QRegularExpression forme(u"^(\\d+):(\\d\\d)$"_qs);
    for (const Element& e : page)
        if (e.role == "label")
            if (const auto m = forme.match(QString::fromStdString(e.nom)); m.hasMatch())
                return m.captured(1).toInt() * 60 + m.captured(2).toInt();
    return std::nullopt;
}

// Le premier mot de la phrase qu'un texte de la page montre.
std::optional<QString> motEntendu(const Elements& page) {
    for (const Element& e : page)
        for (const QString& mot : motsDeLaPhrase)
            if (QString::fromStdString(e.nom).contains(mot, Qt::CaseInsensitive))
                return mot;
    return std::nullopt;
}

// ---- Ce qu'on lit à l'écran ----

QImage ecran(const QTemporaryDir& dossier) {
    const QString chemin = dossier.filePath(u"ecran.png"_qs);
    if (executer(QStringLiteral(QUOREL_CAPTURE), {chemin}) != 0)
        return {};
    return QImage(chemin).convertToFormat(QImage::Format_RGB32);
}

// Un pixel de couleur franche (ni gris, ni blanc, ni noir) dans le rectangle :
// le vumètre ne dessine en couleur que les barres d'un niveau entendu.
bool barreDeCouleur(const QImage& image, const Element& e) {
    for (int y = e.y; y < e.y + e.hauteur; ++y)
        for (int x = e.x; x < e.x + e.largeur; ++x) {
            if (!image.valid(x, y))
                continue;
            const QColor c = image.pixelColor(x, y);
            if (std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) > 60)
                return true;
        }
    return false;
}

// La couleur moyenne d'un carré de 5 × 5 autour d'un point.
QColor couleurVers(const QImage& image, int x, int y) {
    int r = 0, g = 0, b = 0, n = 0;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            if (image.valid(x + dx, y + dy)) {
                const QColor c = image.pixelColor(x + dx, y + dy);
                r += c.red(), g += c.green(), b += c.blue(), ++n;
            }
    return n ? QColor(r / n, g / n, b / n) : QColor();
}

int ecart(const QColor& a, const QColor& b) {
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

int luminosite(const QColor& c) {
    return (c.red() * 299 + c.green() * 587 + c.blue() * 114) / 1000;
}

std::string texte(const QColor& c) {
    return c.name().toStdString();
}

// ---- Ce qu'on lit chez la doublure ----

QJsonObject magasin(const QTemporaryDir& dossier) {
    QFile f(dossier.filePath(u"magasin.json"_qs));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(f.readAll()).object().value(u"familles"_qs).toObject();
}

QJsonObject notes(const QTemporaryDir& dossier) {
    return magasin(dossier).value(u"notes"_qs).toObject().value(u"notes"_qs).toObject();
}

// La durée d'un fichier FLAC, lue dans son bloc STREAMINFO (débit et nombre d'échantillons).
std::optional<double> dureeFlac(const QString& chemin) {
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray d = f.read(42);
    if (d.size() < 42 || !d.startsWith("fLaC") || (uchar(d[4]) & 0x7f) != 0)
        return std::nullopt;
    const auto o = [&](int i) { return quint64(uchar(d[i])); };
    const quint64 debit = (o(18) << 12) | (o(19) << 4) | (o(20) >> 4);
    const quint64 echantillons = ((o(21) & 0x0f) << 32) | (o(22) << 24) | (o(23) << 16) | (o(24) << 8) | o(25);
    if (debit == 0)
        return std::nullopt;
    return double(echantillons) / double(debit);
}

// ---- La voix ----

// Joue la phrase dans le micro virtuel ; rend le joueur, déjà lancé.
std::unique_ptr<QProcess> jouer(const QString& texte) {
    auto p = std::make_unique<QProcess>();
    p->start(u"sh"_qs,
             {u"-c"_qs, u"espeak-ng -v en-us -s 130 --stdout \"$1\" | pw-play --target quorel-test-vers-micro -"_qs,
              u"sh"_qs, texte});
    p->waitForStarted(5000);
    return p;
}

// ---- La place de l'éditeur ----

// L'éditeur prend toute la place entre l'en-tête et la barre d'enregistrement,
// moins la marge de 24 points laissée sous la note.
void verifierLaPlaceDeLEditeur(long pid, const std::string& moment) {
    Elements page;
    attendre(
        [&] {
            page = fenetreDeLaNote(pid);
            return dans(page, nomEnTete) && dans(page, nomEditeur) && dans(page, nomBarre);
        },
        5000);
    const auto tete = dans(page, nomEnTete);
    const auto editeur = dans(page, nomEditeur);
    const auto barre = dans(page, nomBarre);
    ASSERT_TRUE(tete && editeur && barre) << moment << "\n" << decrire(page);
    EXPECT_NEAR(editeur->y, tete->y + tete->hauteur, 2) << moment << " : l'éditeur ne suit pas l'en-tête\n"
                                                        << decrire(page);
    EXPECT_NEAR(editeur->y + editeur->hauteur, barre->y - 24, 2)
        << moment << " : l'éditeur ne va pas jusqu'à la barre d'enregistrement\n"
        << decrire(page);
}

// Le fond de la page web de l'éditeur est celui de la page de note, clair ou sombre.
void verifierLeFondDeLEditeur(long pid, const QTemporaryDir& dossier, bool sombre, const std::string& moment) {
    const Elements page = fenetreDeLaNote(pid);
    const auto tete = dans(page, nomEnTete);
    const auto editeur = dans(page, nomEditeur);
    ASSERT_TRUE(tete && editeur) << moment << "\n" << decrire(page);
    ASSERT_GT(editeur->hauteur, 40) << moment;
    const QImage image = ecran(dossier);
    ASSERT_FALSE(image.isNull());
    const QColor fondDeLaPage = couleurVers(image, tete->x + 6, tete->y + 6);
    // Le bas gauche de la page web : sous le texte, à l'écart de la bande de l'éditeur.
    const QColor fondDuWeb = couleurVers(image, editeur->x + 12, editeur->y + editeur->hauteur - 12);
    EXPECT_LE(ecart(fondDuWeb, fondDeLaPage), 8)
        << moment << " : la page web " << texte(fondDuWeb) << " sur la page " << texte(fondDeLaPage);
    if (sombre)
        EXPECT_LT(luminosite(fondDuWeb), 90) << moment << " : " << texte(fondDuWeb);
    else
        EXPECT_GT(luminosite(fondDuWeb), 200) << moment << " : " << texte(fondDuWeb);
}

}  // namespace

TEST_F(Parcours, uneReunionEnregistreeEcriteArreteePuisRetrouveeEtReprise) {
    if (!avecLeSon())
        GTEST_SKIP() << "pas de serveur de son de test (scripts/son-de-test.sh), ni espeak-ng et pw-play";
    const QString audio = dossier.filePath(u"audio"_qs);
    Doublure doublure({u"--magasin"_qs, dossier.filePath(u"magasin.json"_qs), u"--audio"_qs, audio});
    ASSERT_FALSE(doublure.base().isEmpty());
    // La langue des réunions déjà choisie : l'anglais, dont le modèle est installé.
    QSettings(dossier.filePath(u"xdg_config_home/Quorel/Quorel.ini"_qs), QSettings::IniFormat)
        .setValue(u"quorel.reunion.langue"_qs, u"en-US"_qs);
    Quorel q(doublure.base(), dossier);
    const long pid = q.pid();

    // Connexion au clavier.
    q.seConnecter();
    ASSERT_TRUE(q.montre("Nouvelle conversation")) << q.journal().toStdString();
    ASSERT_TRUE(attendre([&] { return q.journal().contains(u"pages de note branchées"_qs); }, 20000))
        << q.journal().toStdString();
    capturerLesDeux(u"principale"_qs);

    // Le raccourci ouvre une note de réunion qui enregistre.
    ASSERT_FALSE(q.fenetre().isEmpty());
    touche(u"ctrl+shift+r"_qs);
    Elements page;
    ASSERT_TRUE(attendre(
        [&] {
            page = fenetreDeLaNote(pid);
            return commencantPar(page, "Enregistrement en cours").has_value();
        },
        20000))
        << Accessibilite::decrire(pid) << q.journal().toStdString();
    // Le titre attend la saisie : la note vient d'être créée sans titre.
    EXPECT_TRUE(attendre(
        [&] {
            const auto champ = dans(fenetreDeLaNote(pid), "Titre de la note");
            return champ && champ->focalise;
        },
        5000))
        << decrire(fenetreDeLaNote(pid));
    patienter(1500);
    verifierLaPlaceDeLEditeur(pid, "à la première ouverture");
    // La ligne de la date n'a pas de morceau vide entre deux points.
    for (const Element& e : fenetreDeLaNote(pid))
        EXPECT_FALSE(QString::fromStdString(e.nom).contains(u"·  ·"_qs)) << e.nom;
    capturerLesDeux(u"enregistrement"_qs);

    // La transcription dépliée : son vumètre, son minuteur.
    touche(u"ctrl+shift+t"_qs);
    std::optional<Element> vumetre;
    ASSERT_TRUE(attendre(
        [&] {
            page = fenetreDeLaNote(pid);
            vumetre = commencantPar(page, "Niveaux de votre micro");
            if (!vumetre)
                vumetre = dans(page, "Votre micro");
            return vumetre.has_value() && dans(page, "Arrêter l'enregistrement", "push button").has_value();
        },
        5000))
        << decrire(page);
    patienter(1000);
    EXPECT_FALSE(barreDeCouleur(ecran(dossier), *vumetre)) << "le vumètre bouge avant la voix";
    const std::optional<int> avant = minuteur(page);
    ASSERT_TRUE(avant) << decrire(page);

    // La voix dans le micro : le vumètre bouge et le minuteur avance dans les deux secondes.
    auto voix = jouer(phrase);
    QElapsedTimer depuis;
    depuis.start();
    bool bouge = false;
    std::optional<int> pendant;
    while (depuis.elapsed() < 2000) {
        bouge = bouge || barreDeCouleur(ecran(dossier), *vumetre);
        pendant = minuteur(fenetreDeLaNote(pid));
        if (bouge && pendant > avant)
            break;
    }
    EXPECT_TRUE(bouge) << "le vumètre ne bouge pas dans les deux secondes de la voix";
    EXPECT_GT(pendant.value_or(0), *avant) << "le minuteur n'avance pas";
    capturer(sombre_ ? u"parcours-voix-sombre.png"_qs : u"parcours-voix-clair.png"_qs);
    voix->waitForFinished(15000);

    // La transcription en direct montre un mot de la phrase.
    std::optional<QString> mot;
    EXPECT_TRUE(attendre(
        [&] {
            mot = motEntendu(fenetreDeLaNote(pid));
            return mot.has_value();
        },
        20000))
        << "aucun mot de « " << phrase.toStdString() << " » dans la transcription\n"
        << decrire(fenetreDeLaNote(pid));
    capturerLesDeux(u"transcription"_qs);
    touche(u"ctrl+shift+t"_qs);
    patienter(800);

    // Le titre puis le corps, tapés pendant l'enregistrement, arrivent chez la doublure.
    page = fenetreDeLaNote(pid);
    ASSERT_TRUE(dans(page, "Titre de la note"));
    cliquerSur(*dans(page, "Titre de la note"));
    taper(titre);
    const auto editeur = dans(page, nomEditeur);
    ASSERT_TRUE(editeur) << decrire(page);
    EXPECT_GT(editeur->hauteur, 40) << "l'éditeur n'a pas de place où écrire\n" << decrire(page);
    if (const auto web = dans(page, "", "document web"); web && web->hauteur > 0)
        cliquer(web->x + 40, web->y + 16);
    else
        cliquer(editeur->x + 60, editeur->y + editeur->hauteur - 30);
    taper(corps);
    QString noteId;
    EXPECT_TRUE(attendre(
        [&] {
            const QJsonObject toutes = notes(dossier);
            for (auto it = toutes.begin(); it != toutes.end(); ++it) {
                const QJsonObject n = it.value().toObject();
                if (n.value(u"title"_qs).toString() == titre) {
                    noteId = it.key();
                    return n.value(u"text"_qs).toString().contains(corps);
                }
            }
            return false;
        },
        15000))
        << "ni le titre ni le corps chez la doublure : " << QJsonDocument(notes(dossier)).toJson().toStdString()
        << decrire(fenetreDeLaNote(pid));
    page = fenetreDeLaNote(pid);
    EXPECT_FALSE(commencantPar(page, "Ouverte en modification")) << decrire(page);
    // La barre d'enregistrement de la principale nomme la note retitrée.
    EXPECT_TRUE(attendre(
        [&] { return commencantPar(principale(pid), "Enregistrement en cours, " + titre.toStdString()).has_value(); },
        5000))
        << decrire(principale(pid));
    capturerLesDeux(u"saisie"_qs);
    ASSERT_FALSE(noteId.isEmpty()) << QJsonDocument(notes(dossier)).toJson().toStdString();

    // L'arrêt, depuis la transcription : plus de cinq secondes, pas de confirmation.
    touche(u"ctrl+shift+t"_qs);
    std::optional<Element> arret;
    ASSERT_TRUE(attendre(
        [&] {
            arret = dans(fenetreDeLaNote(pid), "Arrêter l'enregistrement", "push button");
            return arret.has_value();
        },
        5000));
    cliquerSur(*arret);
    patienter(1000);
    if (const auto confirmation = commencantPar(Accessibilite::elements(pid), "Il dure moins de cinq secondes")) {
        ADD_FAILURE() << "l'arrêt demande confirmation : l'enregistrement n'a pas compté son temps";
        capturer(u"parcours-arret-confirmation.png"_qs);
        Accessibilite::presser(pid, "Arrêter");
    }
    // Après l'arrêt : la note reste à l'écran avec son titre et son corps, et chez la doublure.
    EXPECT_TRUE(attendre(
        [&] {
            page = fenetreDeLaNote(pid);
            return !page.empty() && !commencantPar(page, "Enregistrement en cours") &&
                   !dans(page, "Arrêter l'enregistrement");
        },
        20000))
        << Accessibilite::decrire(pid);
    patienter(3000);
    EXPECT_TRUE(notes(dossier).contains(noteId)) << "la note enregistrée a disparu de la doublure";
    EXPECT_EQ(notes(dossier).value(noteId).toObject().value(u"title"_qs).toString(), titre);
    EXPECT_FALSE(fenetreDeLaNote(pid).empty()) << "la note n'est plus à l'écran\n" << Accessibilite::decrire(pid);
    capturerLesDeux(u"apres-arret"_qs);
}
