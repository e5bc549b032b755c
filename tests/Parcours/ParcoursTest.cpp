// Une réunion comme la vit un utilisateur, dans le vrai programme : connexion
// au clavier, enregistrement lancé par le raccourci puis par le dock, la voix
// d'espeak-ng jouée dans le micro virtuel du serveur de son de test, le
// minuteur, le vumètre et la transcription en direct, la note écrite pendant
// l'enregistrement et retrouvée chez la doublure, la fenêtre fermée puis
// rouverte, l'aspect clair et sombre, la place de l'éditeur, l'arrêt et ce qui
// le suit, la durée du son déposé. Puis une feuille sans gestionnaire de
// composition. Tout se lit de dehors : bus d'accessibilité, pixels de
// l'écran, magasin et audio de la doublure. Les captures vont dans
// build/rendus/parcours-*.png.

#include "Plateforme/StockageCookies.h"
#include "tests/Son/BancSon.h"
#include "tests/commun/LireFlac.h"
#include "tests/commun/PortailDeTest.h"
#include "tests/commun/ProgrammeReel.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QSettings>
#include <QtGui/QImage>

#include <xcb/xcb.h>

#include <algorithm>
#include <cmath>
#include <optional>

using namespace ProgrammeReel;
using Accessibilite::Element;
using Elements = std::vector<Element>;

namespace {

// Une phrase que le modèle anglais reconnaît dans la voix d'espeak-ng (celle
// des essais du moteur), trois secondes de parole, et les mots qu'on en attend.
const QString phrase = u"the weather today is very good and we go to the park"_qs;
const QStringList voixDEspeak{u"-v"_qs, u"en-us+f2"_qs, u"-s"_qs, u"170"_qs};
const QStringList motsDeLaPhrase{u"weather"_qs, u"today"_qs, u"very"_qs, u"good"_qs, u"park"_qs};

const QString titre = u"Point hebdomadaire"_qs;
const QString corps = u"Budget valide pour le trimestre"_qs;

constexpr const char* nomEnTete = "En-tête de la note";
constexpr const char* nomEditeur = "Éditeur de la note";
constexpr const char* nomBarre = "Barre d'enregistrement de la note";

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

std::optional<Element> commencantPar(const Elements& elements, const std::string& debut, const std::string& role = {}) {
    for (const Element& e : elements)
        if (e.nom.rfind(debut, 0) == 0 && (role.empty() || e.role == role))
            return e;
    return std::nullopt;
}

// La fenêtre qui montre une page de note (celle qui porte le champ du titre) ; vide sans elle.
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

// Ferme une fenêtre par le bouton de sa barre de titre (à droite, au-dessus du cadre).
void fermerParSaBarre(const Elements& fenetre) {
    ASSERT_FALSE(fenetre.empty());
    const Element& cadre = fenetre.front();
    cliquer(cadre.x + cadre.largeur - 11, cadre.y - 11);
}

// Ferme la note : dans la fenêtre principale par la miette « Notes » de sa barre (le plus
// haut des boutons « Notes », au-dessus de la rangée de la barre latérale), ailleurs par
// la barre de sa fenêtre ; réussi une fois partie. Sinon l'écran se capture et chaque
// fenêtre se décrit, avec sa place, et la place du clic.
::testing::AssertionResult fermerLaNote(long pid) {
    const Elements note = fenetreDeLaNote(pid);
    if (note.empty())
        return ::testing::AssertionFailure() << "aucune fenêtre de note\n" << Accessibilite::decrire(pid);
    std::optional<Element> clic;
    if (dans(note, "Nouvelle conversation", "push button")) {
        for (const Element& e : note)
            if (e.nom == "Notes" && e.role == "push button" && (!clic || e.y < clic->y))
                clic = e;
        if (!clic)
            return ::testing::AssertionFailure() << "aucune miette « Notes »\n" << decrire(note);
        cliquerSur(*clic);
    } else {
        fermerParSaBarre(note);
    }
    if (attendre([&] { return fenetreDeLaNote(pid).empty(); }, 5000))
        return ::testing::AssertionSuccess();
    capturer(u"parcours-fermeture-manquee.png"_qs);
    auto echec = ::testing::AssertionFailure();
    echec << "la note reste ; clic de fermeture en ";
    if (clic)
        echec << clic->x << "," << clic->y << "\n";
    else
        echec << note.front().x + note.front().largeur - 11 << "," << note.front().y - 11 << "\n";
    for (const Elements& f : fenetres(pid))
        if (!f.empty())
            echec << f.front().role << " « " << f.front().nom << " » " << f.front().x << "," << f.front().y << " "
                  << f.front().largeur << "×" << f.front().hauteur << "\n";
    return echec;
}

std::optional<int> secondes(const QString& texte) {
    static const QRegularExpression forme(u"(\\d+):(\\d\\d)(?!.*\\d:\\d)"_qs);
    const auto m = forme.match(texte);
    if (!m.hasMatch())
        return std::nullopt;
    return m.captured(1).toInt() * 60 + m.captured(2).toInt();
}

// Le minuteur de la page : la pastille du dock, ou, transcription dépliée,
// l'étiquette du pied, sur la rangée du vumètre.
std::optional<Element> elementDuMinuteur(const Elements& page) {
    if (const auto p = commencantPar(page, "Enregistrement en cours, ", "push button"))
        return p;
    auto vumetre = commencantPar(page, "Niveaux de votre micro");
    if (!vumetre)
        vumetre = dans(page, "Votre micro");
    if (!vumetre)
        return std::nullopt;
    static const QRegularExpression forme(u"^\\d+:\\d\\d$"_qs);
    for (const Element& e : page)
        if (e.role == "label" && std::abs(e.y - vumetre->y) < 10 &&
            forme.match(QString::fromStdString(e.nom)).hasMatch())
            return e;
    return std::nullopt;
}

std::optional<int> minuteur(const Elements& page) {
    const auto e = elementDuMinuteur(page);
    return e ? secondes(QString::fromStdString(e->nom)) : std::nullopt;
}

// Le minuteur de la pastille de la fenêtre principale (« Enregistrement en cours, Titre · 00:07 »).
std::optional<int> minuteurDeLaPrincipale(long pid) {
    for (const Element& e : principale(pid))
        if (e.role == "push button" && e.nom.rfind("Enregistrement en cours, ", 0) == 0)
            return secondes(QString::fromStdString(e.nom));
    return std::nullopt;
}

// Le premier mot de la phrase qu'un texte de la page montre.
std::optional<QString> motEntendu(const Elements& page) {
    for (const Element& e : page)
        for (const QString& mot : motsDeLaPhrase)
            if (QString::fromStdString(e.nom).contains(
                    QRegularExpression(u"\\b"_qs + mot + u"\\b"_qs, QRegularExpression::CaseInsensitiveOption)))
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

// Un rectangle de l'écran de test, lu directement au serveur X : assez vite
// pour suivre le vumètre, bien plus souvent qu'une capture entière.
class LecteurDEcran {
public:
    LecteurDEcran() : c_(xcb_connect(ProgrammeReel::ecran().toLocal8Bit().constData(), nullptr)) {
        if (!xcb_connection_has_error(c_))
            racine_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
    }
    ~LecteurDEcran() { xcb_disconnect(c_); }
    QImage zone(int x, int y, int largeur, int hauteur) const {
        if (!racine_ || largeur <= 0 || hauteur <= 0)
            return {};
        auto* r = xcb_get_image_reply(c_,
                                      xcb_get_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, racine_, int16_t(x), int16_t(y),
                                                    uint16_t(largeur), uint16_t(hauteur), ~0u),
                                      nullptr);
        if (!r)
            return {};
        QImage image;
        if (xcb_get_image_data_length(r) == largeur * hauteur * 4)
            image = QImage(xcb_get_image_data(r), largeur, hauteur, largeur * 4, QImage::Format_RGB32).copy();
        free(r);
        return image;
    }

    // Le rectangle d'une fenêtre à l'écran, son cadre excepté.
    std::optional<QRect> rectangle(xcb_window_t fenetre) const {
        auto* g = xcb_get_geometry_reply(c_, xcb_get_geometry(c_, fenetre), nullptr);
        auto* t = xcb_translate_coordinates_reply(c_, xcb_translate_coordinates(c_, fenetre, racine_, 0, 0), nullptr);
        std::optional<QRect> r;
        if (g && t)
            r = QRect(t->dst_x, t->dst_y, g->width, g->height);
        free(g);
        free(t);
        return r;
    }
    // Un gestionnaire de composition tient la sélection _NET_WM_CM_S0.
    bool compositeurPresent() const {
        const char nom[] = "_NET_WM_CM_S0";
        auto* a = xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, sizeof(nom) - 1, nom), nullptr);
        if (!a)
            return false;
        auto* p = xcb_get_selection_owner_reply(c_, xcb_get_selection_owner(c_, a->atom), nullptr);
        const bool tenue = p && p->owner != XCB_NONE;
        free(p);
        free(a);
        return tenue;
    }

private:
    xcb_connection_t* c_;
    xcb_window_t racine_ = 0;
};

// Un pixel de couleur franche (ni gris, ni blanc, ni noir) dans le rectangle :
// le vumètre ne dessine en couleur que les barres d'un niveau entendu.
bool barreDeCouleur(const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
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

std::string nomDe(const QColor& c) {
    return c.name().toStdString();
}

// ---- Ce qu'on lit chez la doublure ----

QJsonObject familles(const QTemporaryDir& dossier) {
    QFile f(dossier.filePath(u"magasin.json"_qs));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(f.readAll()).object().value(u"familles"_qs).toObject();
}

QJsonObject notes(const QTemporaryDir& dossier) {
    return familles(dossier).value(u"notes"_qs).toObject().value(u"notes"_qs).toObject();
}

std::string decrireLesNotes(const QTemporaryDir& dossier) {
    return QJsonDocument(notes(dossier)).toJson().toStdString();
}

// Le temps où le son décodé n'est pas silencieux, par fenêtres de 50 ms.
double tempsDeParole(const Tests::FlacLu& son) {
    const std::size_t fenetre = son.debit / 20;
    // Échantillons de 16 bits : au-delà de 1000, ce n'est plus du silence.
    int parlees = 0;
    for (std::size_t debut = 0; fenetre > 0 && debut < son.echantillons.size(); debut += fenetre) {
        std::int32_t crete = 0;
        for (std::size_t i = debut; i < std::min(son.echantillons.size(), debut + fenetre); ++i)
            crete = std::max(crete, std::abs(son.echantillons[i]));
        parlees += crete > 1000;
    }
    return parlees * 0.05;
}

// ---- La page de note ----

struct PlaceDeLaPage {
    Element tete, editeur, barre;
    int hauteurDuCorps = 0;  // la page web de l'éditeur, sous sa bande
};

std::optional<PlaceDeLaPage> placeDeLaPage(const Elements& page) {
    const auto tete = dans(page, nomEnTete);
    const auto editeur = dans(page, nomEditeur);
    const auto barre = dans(page, nomBarre);
    const auto web = dans(page, "Note", "document web");
    if (!tete || !editeur || !barre || !web)
        return std::nullopt;
    return PlaceDeLaPage{*tete, *editeur, *barre, web->hauteur};
}

// L'éditeur prend toute la place entre l'en-tête et la barre d'enregistrement,
// moins la marge de 24 points laissée sous la note ; sa page web en occupe le
// bas, sous sa bande.
void verifierLaPlaceDeLEditeur(long pid, const std::string& moment) {
    Elements page;
    std::optional<PlaceDeLaPage> p;
    attendre(
        [&] {
            page = fenetreDeLaNote(pid);
            p = placeDeLaPage(page);
            return p.has_value();
        },
        5000);
    ASSERT_TRUE(p) << moment << "\n" << decrire(page);
    const int basDeLEditeur = p->editeur.y + p->editeur.hauteur;
    EXPECT_NEAR(p->editeur.y, p->tete.y + p->tete.hauteur, 2) << moment << " : l'éditeur ne suit pas l'en-tête\n"
                                                              << decrire(page);
    EXPECT_NEAR(basDeLEditeur, p->barre.y - 24, 2)
        << moment << " : l'éditeur ne va pas jusqu'à la barre d'enregistrement\n"
        << decrire(page);
    EXPECT_GT(p->hauteurDuCorps, 0) << moment << " : la page web de l'éditeur n'a pas de hauteur\n" << decrire(page);
    EXPECT_LE(p->hauteurDuCorps, p->editeur.hauteur) << moment << " : la page web déborde de l'éditeur\n"
                                                     << decrire(page);
    EXPECT_GE(p->hauteurDuCorps, p->editeur.hauteur - 100)
        << moment << " : la page web ne descend pas au bas de l'éditeur\n"
        << decrire(page);
}

// Le fond de la page web de l'éditeur est celui de la page de note, clair ou sombre.
void verifierLeFondDeLEditeur(long pid, const QTemporaryDir& dossier, bool sombre, const std::string& moment) {
    const Elements page = fenetreDeLaNote(pid);
    const auto p = placeDeLaPage(page);
    ASSERT_TRUE(p) << moment << "\n" << decrire(page);
    ASSERT_GT(p->hauteurDuCorps, 40) << moment;
    const QImage image = ecran(dossier);
    ASSERT_FALSE(image.isNull());
    const QColor fondDeLaPage = couleurVers(image, p->tete.x + 6, p->tete.y + 6);
    // Le bas gauche de la page web, sous le texte.
    const QColor fondDuWeb = couleurVers(image, p->editeur.x + 12, p->editeur.y + p->editeur.hauteur - 12);
    EXPECT_LE(ecart(fondDuWeb, fondDeLaPage), 8)
        << moment << " : la page web " << nomDe(fondDuWeb) << " sur la page " << nomDe(fondDeLaPage);
    if (sombre)
        EXPECT_LT(luminosite(fondDuWeb), 90) << moment << " : " << nomDe(fondDuWeb);
    else
        EXPECT_GT(luminosite(fondDuWeb), 200) << moment << " : " << nomDe(fondDuWeb);
}

// Le titre dans la barre de la fenêtre et le corps dans la page web.
void verifierLeTitreEtLeCorps(long pid, const std::string& moment) {
    Elements page;
    EXPECT_TRUE(attendre(
        [&] {
            page = fenetreDeLaNote(pid);
            return !page.empty() && page.front().nom == titre.toStdString() &&
                   dans(page, corps.toStdString(), "label").has_value();
        },
        10000))
        << moment << " : ni « " << titre.toStdString() << " » ni « " << corps.toStdString() << " »\n"
        << decrire(page);
}

// La page enregistre : la pastille du direct, ou le pied de la transcription dépliée.
bool enregistre(const Elements& page) {
    return commencantPar(page, "Enregistrement en cours, ", "push button") ||
           dans(page, "Arrêter l'enregistrement", "push button");
}

// Passe la transcription dépliée, ou repliée, par son raccourci.
void deplierLaTranscription(long pid, bool depliee) {
    // Dépliée : l'arrêt du pied, et plus de pastille qui offre de l'ouvrir (la barre
    // latérale de la fenêtre principale a aussi son bouton d'arrêt).
    const auto ouverte = [&] {
        const Elements page = fenetreDeLaNote(pid);
        const bool pastille = std::any_of(page.begin(), page.end(), [](const Element& e) {
            return e.nom.find("Ouvrir la transcription") != std::string::npos;
        });
        return dans(page, "Arrêter l'enregistrement", "push button").has_value() && !pastille;
    };
    if (ouverte() != depliee)
        touche(u"ctrl+shift+t"_qs);
    EXPECT_TRUE(attendre([&] { return ouverte() == depliee; }, 5000)) << decrire(fenetreDeLaNote(pid));
    patienter(500);
}

// Arrête l'enregistrement par le bouton du pied de la transcription ; vrai
// quand il n'a pas fallu confirmer (l'enregistrement a duré cinq secondes au moins).
bool arreterDepuisLaTranscription(long pid) {
    deplierLaTranscription(pid, true);
    const auto arret = dans(fenetreDeLaNote(pid), "Arrêter l'enregistrement", "push button");
    if (!arret)
        return false;
    cliquerSur(*arret);
    // Arrêté, ou la confirmation demandée : l'un ou l'autre, sans deviner quand.
    const auto confirmation = [&] {
        return commencantPar(Accessibilite::elements(pid), "Il dure moins de cinq secondes").has_value();
    };
    attendre([&] { return confirmation() || !enregistre(fenetreDeLaNote(pid)); }, 20000);
    if (!confirmation())
        return true;
    capturer(u"parcours-arret-confirmation.png"_qs);
    Accessibilite::presser(pid, "Arrêter");
    return false;
}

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
    // Le programme, son moteur web montrant ses pages au bus d'accessibilité.
    std::unique_ptr<Quorel> lancer(const QString& base) {
        QProcessEnvironment ajouts;
        ajouts.insert(u"QTWEBENGINE_CHROMIUM_FLAGS"_qs, u"--disable-gpu --force-renderer-accessibility"_qs);
        return std::make_unique<Quorel>(base, dossier, QStringList{}, ajouts);
    }
    void poserAspect(bool sombre) {
        sombre_ = sombre;
        portail.definirSchema(sombre ? 1 : 2);
        patienter(900);
    }
    // Capture l'écran dans l'aspect du moment, puis dans l'autre, et revient au premier.
    void capturerLesDeux(const QString& etape) {
        const bool sombre = sombre_;
        capturer(u"parcours-"_qs + etape + (sombre ? u"-sombre.png"_qs : u"-clair.png"_qs));
        poserAspect(!sombre);
        capturer(u"parcours-"_qs + etape + (sombre ? u"-clair.png"_qs : u"-sombre.png"_qs));
        poserAspect(sombre);
    }

    Tests::PortailDeTest portail;
    QTemporaryDir dossier;
    bool sombre_ = false;
};

}  // namespace

TEST_F(Parcours, uneReunionEnregistreeEcriteArreteePuisRetrouveeEtReprise) {
    if (!BancSon::voixPrete())
        GTEST_SKIP() << "pas de serveur de son de test (scripts/son-de-test.sh), ou ni espeak-ng ni pw-play";
    // La voix écrite une fois : jouée ensuite aussitôt, sans attendre sa synthèse.
    const QString voixDeLaPhrase = dossier.filePath(u"phrase.wav"_qs);
    ASSERT_TRUE(BancSon::ecrireLaVoix(phrase, voixDeLaPhrase, voixDEspeak));
    const QString audio = dossier.filePath(u"audio"_qs);
    // Le traitement dure une douzaine de secondes : sa ligne se lit même sous charge.
    Doublure doublure({u"--magasin"_qs, dossier.filePath(u"magasin.json"_qs), u"--audio"_qs, audio,
                       u"--lectures-du-traitement"_qs, u"7"_qs});
    ASSERT_FALSE(doublure.base().isEmpty());
    // La langue des réunions déjà choisie : l'anglais, dont le modèle est installé.
    QSettings(dossier.filePath(u"xdg_config_home/Quorel/Quorel.ini"_qs), QSettings::IniFormat)
        .setValue(u"quorel.reunion.langue"_qs, u"en-US"_qs);
    const auto q = lancer(doublure.base());
    const long pid = q->pid();

    // Connexion au clavier.
    q->seConnecter();
    ASSERT_TRUE(q->montre("Nouvelle conversation")) << q->journal().toStdString();
    ASSERT_TRUE(attendre([&] { return q->journal().contains(u"pages de note branchées"_qs); }, 60000))
        << q->journal().toStdString();
    capturerLesDeux(u"principale"_qs);

    // Le raccourci ouvre une note de réunion qui enregistre ; son titre attend la saisie.
    ASSERT_FALSE(q->fenetre().isEmpty());
    touche(u"ctrl+shift+r"_qs);
    Elements page;
    ASSERT_TRUE(attendre(
        [&] {
            page = fenetreDeLaNote(pid);
            return commencantPar(page, "Enregistrement en cours, ").has_value();
        },
        20000))
        << Accessibilite::decrire(pid) << q->journal().toStdString();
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

    // Transcription dépliée : avant la voix, le vumètre est au repos.
    deplierLaTranscription(pid, true);
    page = fenetreDeLaNote(pid);
    auto vumetre = commencantPar(page, "Niveaux de votre micro");
    if (!vumetre)
        vumetre = dans(page, "Votre micro");
    ASSERT_TRUE(vumetre) << decrire(page);
    const LecteurDEcran lecteur;
    const auto imageDuVumetre = [&] {
        return lecteur.zone(vumetre->x, vumetre->y, vumetre->largeur, vumetre->hauteur);
    };
    ASSERT_FALSE(imageDuVumetre().isNull());
    EXPECT_FALSE(barreDeCouleur(imageDuVumetre())) << "le vumètre bouge avant la voix";
    const std::optional<int> avant = minuteur(page);
    const std::optional<int> avantDansLaPrincipale = minuteurDeLaPrincipale(pid);
    ASSERT_TRUE(avant && avantDansLaPrincipale) << decrire(page) << decrire(principale(pid));

    // La voix dans le micro : le vumètre bouge et les minuteurs avancent pendant
    // qu'elle joue (son lecteur peut tarder à partir sur une machine chargée),
    // ou dans les deux secondes qui suivent sa fin.
    auto voix = BancSon::jouerAuMicro(voixDeLaPhrase);
    QElapsedTimer depuis, depuisLaFin;
    depuis.start();
    bool bouge = false;
    std::optional<int> pendant, pendantDansLaPrincipale;
    QElapsedTimer lecture;
    lecture.start();
    while (depuis.elapsed() < 30000 && (!depuisLaFin.isValid() || depuisLaFin.elapsed() < 2000)) {
        if (!depuisLaFin.isValid() && voix->state() == QProcess::NotRunning)
            depuisLaFin.start();
        bouge = bouge || barreDeCouleur(imageDuVumetre());
        // Les minuteurs, plus lents à lire, deux fois par seconde.
        if (lecture.elapsed() >= 500) {
            lecture.restart();
            pendant = std::max(pendant, minuteur(fenetreDeLaNote(pid)));
            pendantDansLaPrincipale = std::max(pendantDansLaPrincipale, minuteurDeLaPrincipale(pid));
        }
        if (bouge && pendant > avant && pendantDansLaPrincipale > avantDansLaPrincipale)
            break;
        patienter(20);
    }
    EXPECT_TRUE(bouge) << "le vumètre ne bouge pas pendant la voix";
    EXPECT_GT(pendant.value_or(0), *avant) << "le minuteur de la note n'avance pas";
    EXPECT_GT(pendantDansLaPrincipale.value_or(0), *avantDansLaPrincipale)
        << "le minuteur de la fenêtre principale n'avance pas";
    capturer(u"parcours-voix-clair.png"_qs);
    voix->waitForFinished(15000);

    // La transcription en direct montre un mot de la phrase (le moteur, sous
    // les sanitizers et sur une machine chargée, peut tarder bien plus que la
    // voix). Un lecteur affamé par la charge peut aussi hacher la voix : comme
    // quelqu'un qu'on n'a pas compris, elle se redit, deux fois au plus.
    bool entendu = attendre([&] { return motEntendu(fenetreDeLaNote(pid)).has_value(); }, 60000);
    for (int redite = 0; redite < 2 && !entendu; ++redite) {
        voix = BancSon::jouerAuMicro(voixDeLaPhrase);
        voix->waitForFinished(15000);
        entendu = attendre([&] { return motEntendu(fenetreDeLaNote(pid)).has_value(); }, 45000);
    }
    EXPECT_TRUE(entendu) << "aucun mot de « " << phrase.toStdString() << " » dans la transcription\n"
                         << decrire(fenetreDeLaNote(pid));
    capturerLesDeux(u"transcription"_qs);
    deplierLaTranscription(pid, false);

    // Le titre puis le corps, tapés pendant l'enregistrement, arrivent chez la doublure.
    page = fenetreDeLaNote(pid);
    const auto champ = dans(page, "Titre de la note");
    const auto place = placeDeLaPage(page);
    ASSERT_TRUE(champ && place) << decrire(page);
    cliquerSur(*champ);
    // Le clic a donné le clavier au champ avant la frappe.
    EXPECT_TRUE(attendre(
        [&] {
            const auto c = dans(fenetreDeLaNote(pid), "Titre de la note");
            return c && c->focalise;
        },
        10000))
        << decrire(fenetreDeLaNote(pid));
    taper(titre);
    // Dans la page web, sous sa bande.
    cliquer(place->editeur.x + 80, place->editeur.y + place->editeur.hauteur - place->hauteurDuCorps + 30);
    taper(corps);
    QString noteId;
    EXPECT_TRUE(attendre(
        [&] {
            const QJsonObject toutes = notes(dossier);
            for (auto it = toutes.begin(); it != toutes.end(); ++it)
                if (it.value().toObject().value(u"title"_qs).toString() == titre) {
                    noteId = it.key();
                    return it.value().toObject().value(u"text"_qs).toString().contains(corps);
                }
            return false;
        },
        20000))
        << "le titre et le corps ne sont pas chez la doublure :\n"
        << decrireLesNotes(dossier) << decrire(fenetreDeLaNote(pid));
    page = fenetreDeLaNote(pid);
    EXPECT_FALSE(commencantPar(page, "Ouverte en modification")) << decrire(page);
    // La pastille de la fenêtre principale nomme la note retitrée.
    EXPECT_TRUE(attendre(
        [&] { return commencantPar(principale(pid), "Enregistrement en cours, " + titre.toStdString()).has_value(); },
        5000))
        << decrire(principale(pid));
    capturerLesDeux(u"saisie"_qs);
    ASSERT_FALSE(noteId.isEmpty()) << decrireLesNotes(dossier);

    // La fenêtre fermée, l'enregistrement continue ; la pastille de la principale la rouvre.
    ASSERT_TRUE(fermerLaNote(pid));
    const auto pastille = commencantPar(principale(pid), "Enregistrement en cours, ", "push button");
    ASSERT_TRUE(pastille) << decrire(principale(pid));
    q->fenetre();
    cliquerSur(*pastille);
    ASSERT_TRUE(attendre([&] { return !fenetreDeLaNote(pid).empty(); }, 10000)) << Accessibilite::decrire(pid);
    verifierLeTitreEtLeCorps(pid, "la note rouverte");
    EXPECT_TRUE(commencantPar(fenetreDeLaNote(pid), "Enregistrement en cours, ")) << decrire(fenetreDeLaNote(pid));
    patienter(1500);
    verifierLaPlaceDeLEditeur(pid, "après une réouverture");
    verifierLeFondDeLEditeur(pid, dossier, false, "en clair");
    capturerLesDeux(u"rouverte"_qs);

    // L'aspect sombre, puis de nouveau clair : la page web suit, l'éditeur garde sa place.
    poserAspect(true);
    verifierLaPlaceDeLEditeur(pid, "après un changement d'aspect");
    verifierLeFondDeLEditeur(pid, dossier, true, "en sombre");
    poserAspect(false);
    verifierLeFondDeLEditeur(pid, dossier, false, "revenu en clair");

    // L'arrêt : plus de cinq secondes, pas de confirmation ; la note passe dans
    // la fenêtre principale, relue, avec son titre et son corps, et chez la doublure.
    EXPECT_TRUE(arreterDepuisLaTranscription(pid)) << "l'arrêt demande confirmation : l'enregistrement n'a pas compté "
                                                      "son temps";
    EXPECT_TRUE(attendre(
        [&] {
            const Elements p = principale(pid);
            return dans(p, "Titre de la note") && dans(p, "Reprendre", "push button");
        },
        20000))
        << "la note ne passe pas dans la principale, dock au repos, prêt à reprendre\n"
        << Accessibilite::decrire(pid);
    verifierLeTitreEtLeCorps(pid, "après l'arrêt");
    // L'arrêt ouvre la note dans la fenêtre principale, à la place de sa fenêtre de note.
    EXPECT_TRUE(dans(principale(pid), "Titre de la note")) << decrire(principale(pid));
    EXPECT_FALSE(commencantPar(principale(pid), "Enregistrement en cours")) << decrire(principale(pid));
    patienter(2000);
    ASSERT_TRUE(notes(dossier).contains(noteId)) << "la note enregistrée a disparu de la doublure";
    EXPECT_EQ(notes(dossier).value(noteId).toObject().value(u"title"_qs).toString(), titre);
    // Le texte gardé commence par le titre de la note, puis son corps.
    EXPECT_EQ(notes(dossier).value(noteId).toObject().value(u"text"_qs).toString(),
              u"# "_qs + titre + u"\n\n"_qs + corps + u"\n"_qs);
    capturerLesDeux(u"apres-arret"_qs);

    // De nouveau depuis le dock, en français : sans modèle sur l'appareil, le son va dans un fichier.
    // La transcription de la note, restée ouverte, se replie : la pastille de reprise porte les réglages.
    if (dans(fenetreDeLaNote(pid), "Replier la transcription", "push button")) {
        EXPECT_TRUE(Accessibilite::presser(pid, "Replier la transcription"));
    }
    EXPECT_TRUE(attendre([&] { return dans(fenetreDeLaNote(pid), "Ouvrir la transcription", "push button").has_value(); },
                         10000))
        << decrire(fenetreDeLaNote(pid));
    patienter(500);
    page = fenetreDeLaNote(pid);
    const auto enregistrer = dans(page, "Reprendre", "push button");
    ASSERT_TRUE(enregistrer) << decrire(page);
    xdotool({u"mousemove"_qs, u"--sync"_qs, QString::number(enregistrer->x + enregistrer->largeur / 2),
             QString::number(enregistrer->y + enregistrer->hauteur / 2), u"click"_qs, u"3"_qs});
    std::optional<Element> entree;
    ASSERT_TRUE(attendre(
        [&] {
            entree = dans(Accessibilite::elements(pid), "Source et langue…", "menu item");
            return entree.has_value();
        },
        5000))
        << Accessibilite::decrire(pid);
    cliquerSur(*entree);
    std::optional<Element> langue;
    ASSERT_TRUE(attendre(
        [&] {
            langue = commencantPar(Accessibilite::elements(pid), "Langue parlée : ", "push button");
            return langue.has_value();
        },
        5000))
        << Accessibilite::decrire(pid);
    // Le menu des langues au clavier : installées d'abord, le français (sans modèle) en dernier ;
    // le pointeur écarté ne retient aucune ligne, et la flèche du haut va à la dernière.
    patienter(400);
    langue = commencantPar(Accessibilite::elements(pid), "Langue parlée : ", "push button");
    ASSERT_TRUE(langue) << Accessibilite::decrire(pid);
    cliquerSur(*langue);
    // Le menu ouvert (sa dernière ligne, le français, est là) avant les touches.
    const auto ligneDuFrancais = [&] {
        return dans(Accessibilite::elements(pid), "français (France)", "menu item").has_value();
    };
    ASSERT_TRUE(attendre(ligneDuFrancais, 10000)) << Accessibilite::decrire(pid);
    xdotool(
        {u"mousemove"_qs, u"--sync"_qs, QString::number(page.front().x + 20), QString::number(page.front().y + 60)});
    patienter(300);
    touche(u"Up"_qs);
    touche(u"Return"_qs);
    // La ligne choisie referme le menu.
    EXPECT_TRUE(attendre([&] { return !ligneDuFrancais(); }, 10000)) << Accessibilite::decrire(pid);
    capturerLesDeux(u"langue"_qs);
    touche(u"Escape"_qs);
    patienter(500);
    QElapsedTimer depuisLeClic;
    depuisLeClic.start();
    cliquerSur(*enregistrer);
    ASSERT_TRUE(attendre([&] { return enregistre(fenetreDeLaNote(pid)); }, 10000))
        << Accessibilite::decrire(pid) << q->journal().toStdString();
    deplierLaTranscription(pid, true);
    ASSERT_TRUE(dans(fenetreDeLaNote(pid), "Langue parlée : Français (France)", "push button"))
        << decrire(fenetreDeLaNote(pid));
    // Le temps du dock est celui de la réunion : ce que le service compte des séances d'avant,
    // plus la séance qui reprend. Lu juste après le clic, il dit ce compte à ce temps près.
    const std::optional<int> reprise = minuteur(fenetreDeLaNote(pid));
    ASSERT_TRUE(reprise) << decrire(fenetreDeLaNote(pid));
    const double lueApres = double(depuisLeClic.elapsed()) / 1000.0;
    const double serviAuPlus = *reprise;
    const double serviAuMoins = std::max(0.0, *reprise - lueApres - 1.0);
    voix = BancSon::jouerAuMicro(voixDeLaPhrase);
    voix->waitForFinished(15000);
    ASSERT_TRUE(attendre([&] { return minuteur(fenetreDeLaNote(pid)).value_or(0) >= 6; }, 15000))
        << decrire(fenetreDeLaNote(pid));
    capturerLesDeux(u"reprise"_qs);
    // L'arrêt au pas du minuteur, le bouton et le minuteur repérés d'avance :
    // un parcours de l'application prend près d'une seconde, le minuteur se
    // relit seul au bus, et le clic part dès qu'il a avancé.
    deplierLaTranscription(pid, true);
    page = fenetreDeLaNote(pid);
    const auto arret = dans(page, "Arrêter l'enregistrement", "push button");
    const auto etiquette = elementDuMinuteur(page);
    ASSERT_TRUE(arret && etiquette) << decrire(page);
    const Accessibilite::Repere compteur(pid, [&](const Element& e) {
        return e.role == etiquette->role && e.x == etiquette->x && e.y == etiquette->y;
    });
    ASSERT_TRUE(compteur.trouve()) << decrire(page);
    const auto lire = [&] { return secondes(QString::fromStdString(compteur.nom().value_or(std::string()))); };
    xdotool({u"mousemove"_qs, u"--sync"_qs, QString::number(arret->x + arret->largeur / 2),
             QString::number(arret->y + arret->hauteur / 2)});
    const std::optional<int> lu = lire();
    std::optional<int> temps;
    ASSERT_TRUE(attendre(
        [&] {
            temps = lire();
            return lu && temps > lu;
        },
        15000))
        << "le minuteur ne se relit pas : " << compteur.nom().value_or("?");
    // Du minuteur lu à l'arrêt certain (la ligne du traitement) : ce que le son peut avoir de plus.
    QElapsedTimer depuisLaLecture;
    depuisLaLecture.start();
    xdotool({u"click"_qs, u"1"_qs});
    // Le dépôt du son, sans confirmation : la ligne du traitement, lue dès le
    // clic (elle ne dure que les quelques secondes du traitement de la
    // doublure), puis la note relue.
    EXPECT_TRUE(
        attendre([&] { return dans(Accessibilite::elements(pid), "Transcription en cours…").has_value(); }, 20000))
        << Accessibilite::decrire(pid);
    const double auPlus = *temps + 1.0 + double(depuisLaLecture.elapsed()) / 1000.0;
    capturerLesDeux(u"traitement"_qs);
    const QString fichier = QDir(audio).filePath(noteId + u".flac"_qs);
    ASSERT_TRUE(attendre([&] { return QFile::exists(fichier); }, 20000))
        << "aucun son déposé pour " << noteId.toStdString();
    EXPECT_TRUE(attendre([&] { return !dans(Accessibilite::elements(pid), "Transcription en cours…"); }, 60000))
        << Accessibilite::decrire(pid);
    const Tests::FlacLu son = Tests::lireFlac(fichier);
    ASSERT_TRUE(son.ouvert && son.debit > 0) << fichier.toStdString();
    // Le son déposé dure ce que montrait le minuteur à l'arrêt, moins les séances d'avant :
    // une seconde perdue au plus, et rien au-delà du temps passé jusqu'à l'arrêt.
    EXPECT_GE(son.secondes(), *temps - serviAuPlus - 1.0) << fichier.toStdString();
    EXPECT_LE(son.secondes(), auPlus - serviAuMoins) << fichier.toStdString();
    // Et il porte la phrase entière (un peu plus de trois secondes de voix), pas seulement son début.
    EXPECT_GE(tempsDeParole(son), 2.0) << "le son déposé coupe la voix";
    verifierLeTitreEtLeCorps(pid, "après le second arrêt");

    // La fenêtre fermée, la note enregistrée n'est pas rangée.
    ASSERT_TRUE(fermerLaNote(pid));
    patienter(3000);
    EXPECT_TRUE(notes(dossier).contains(noteId)) << "la note enregistrée a été rangée à la fermeture de sa fenêtre\n"
                                                 << decrireLesNotes(dossier);
    capturerLesDeux(u"fermee"_qs);

    // Une autre réunion, où l'on n'écrit rien : la note enregistrée reste, sa fenêtre fermée après l'arrêt.
    const QStringList avantLaSeconde = notes(dossier).keys();
    q->fenetre();
    touche(u"ctrl+shift+r"_qs);
    ASSERT_TRUE(attendre([&] { return enregistre(fenetreDeLaNote(pid)); }, 20000)) << Accessibilite::decrire(pid);
    voix = BancSon::jouerAuMicro(voixDeLaPhrase);
    voix->waitForFinished(15000);
    ASSERT_TRUE(attendre([&] { return minuteur(fenetreDeLaNote(pid)).value_or(0) >= 6; }, 15000))
        << decrire(fenetreDeLaNote(pid));
    QString seconde;
    for (const QString& id : notes(dossier).keys())
        if (!avantLaSeconde.contains(id))
            seconde = id;
    ASSERT_FALSE(seconde.isEmpty()) << decrireLesNotes(dossier);
    EXPECT_TRUE(arreterDepuisLaTranscription(pid));
    // Déposée, elle passe dans la fenêtre principale, dock au repos.
    EXPECT_TRUE(attendre(
        [&] {
            const Elements p = principale(pid);
            return dans(p, "Titre de la note") &&
                   (dans(p, "Enregistrer", "push button") || dans(p, "Reprendre", "push button"));
        },
        20000))
        << Accessibilite::decrire(pid);
    ASSERT_TRUE(fermerLaNote(pid));
    patienter(3000);
    EXPECT_TRUE(notes(dossier).contains(seconde)) << "la note enregistrée sans rien d'écrit a été rangée\n"
                                                  << decrireLesNotes(dossier);
}

TEST_F(Parcours, uneFeuilleSansGestionnaireDeCompositionEstOpaqueEtCarree) {
    const LecteurDEcran lecteur;
    if (lecteur.compositeurPresent())
        GTEST_SKIP() << "un gestionnaire de composition tient l'écran de test";
    Doublure doublure;
    ASSERT_FALSE(doublure.base().isEmpty());
    const auto q = lancer(doublure.base());
    ASSERT_FALSE(q->fenetre().isEmpty()) << q->journal().toStdString();
    ASSERT_TRUE(q->montre("Mot de passe oublié ?")) << q->journal().toStdString();
    ASSERT_TRUE(Accessibilite::presser(q->pid(), "Mot de passe oublié ?"));
    ASSERT_TRUE(q->montre("Envoyer le lien", 5000)) << Accessibilite::decrire(q->pid());
    // La fenêtre X de la feuille : celle du processus qui a la taille de son dialogue.
    std::optional<Element> dialogue;
    ASSERT_TRUE(attendre(
        [&] {
            dialogue = dans(Accessibilite::elements(q->pid()), "Mot de passe oublié", "dialog");
            return dialogue.has_value();
        },
        5000))
        << Accessibilite::decrire(q->pid());
    std::optional<QRect> feuille;
    QString ids;
    xdotool({u"search"_qs, u"--onlyvisible"_qs, u"--pid"_qs, QString::number(q->pid()), u"."_qs}, &ids);
    for (const QString& id : ids.split(u'\n', Qt::SkipEmptyParts))
        if (const auto r = lecteur.rectangle(id.toUInt());
            r && r->width() == dialogue->largeur && r->height() == dialogue->hauteur)
            feuille = r;
    ASSERT_TRUE(feuille) << "aucune fenêtre de " << dialogue->largeur << "×" << dialogue->hauteur;
    // La carte de la feuille occupe toute sa fenêtre : ni marge translucide, ni ombre.
    Elements feuilleLue;
    for (auto& f : fenetres(q->pid()))
        if (f.front().role == "dialog" && f.front().nom == "Mot de passe oublié")
            feuilleLue = f;
    const auto carteLue = dans(feuilleLue, "Mot de passe oublié", "filler");
    ASSERT_TRUE(carteLue) << decrire(feuilleLue);
    EXPECT_EQ(carteLue->x, dialogue->x) << decrire(feuilleLue);
    EXPECT_EQ(carteLue->y, dialogue->y) << decrire(feuilleLue);
    EXPECT_EQ(carteLue->largeur, dialogue->largeur) << decrire(feuilleLue);
    EXPECT_EQ(carteLue->hauteur, dialogue->hauteur) << decrire(feuilleLue);
    for (const bool sombre : {false, true}) {
        poserAspect(sombre);
        const std::string aspect = sombre ? "en sombre" : "en clair";
        capturer(sombre ? u"parcours-feuille-sombre.png"_qs : u"parcours-feuille-clair.png"_qs);
        const QImage image = lecteur.zone(feuille->x(), feuille->y(), feuille->width(), feuille->height());
        ASSERT_FALSE(image.isNull());
        // La couleur de la carte : celle qui couvre le plus de la fenêtre.
        QHash<QRgb, int> comptes;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                ++comptes[image.pixel(x, y)];
        const QColor carte = QColor(std::max_element(comptes.cbegin(), comptes.cend()).key());
        // Sans compositeur, la fenêtre est la carte même : opaque et carrée jusqu'aux coins,
        // rien de noir sur ses bords ; en haut, la couleur même de la carte.
        const int d = 2, l = image.width() - 1 - d, h = image.height() - 1 - d;
        const QColor noir(0, 0, 0);
        for (const QPoint p :
             {QPoint(d, d), QPoint(l, d), QPoint(d, h), QPoint(l, h), QPoint(image.width() / 2, d),
              QPoint(image.width() / 2, h), QPoint(d, image.height() / 2), QPoint(l, image.height() / 2)}) {
            const QColor c = image.pixelColor(p);
            EXPECT_GT(ecart(c, noir), 12) << aspect << " : le bord " << p.x() << "," << p.y() << " est noir";
        }
        for (const QPoint coin : {QPoint(d, d), QPoint(l, d)}) {
            const QColor c = image.pixelColor(coin);
            EXPECT_LE(ecart(c, carte), 12) << aspect << " : le coin " << coin.x() << "," << coin.y() << " est "
                                           << nomDe(c) << ", la carte " << nomDe(carte);
        }
    }
}
