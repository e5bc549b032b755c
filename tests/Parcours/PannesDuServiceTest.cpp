// Le vrai programme derrière le relais de fautes (tests/commun/RelaisDeFautes.h)
// pendant une minute de pannes : 8 s d'attente, un 500 en JSON, un 503 d'un
// serveur frontal, les connexions remises à zéro, les corps tronqués, 12 s
// chacune. Une note tapée par à-coups pendant toute la minute, puis un
// enregistrement dont le dépôt traverse les pannes : le programme vit et
// répond, chaque mot tapé et le son entier arrivent chez la doublure une fois
// que tout passe, sans geste de l'utilisateur, et aucun corps reçu n'est montré.
// Les chiffres (mots gardés, secondes de reprise, messages montrés, mémoire de
// pointe) s'écrivent dans la sortie du test.

#include "tests/commun/ParcoursDuProgramme.h"
#include "tests/commun/ProgrammeReel.h"

#include "ServeurLocal/ServeurLocal.h"
#include "tests/Son/BancSon.h"
#include "tests/commun/LireFlac.h"
#include "tests/commun/RelaisDeFautes.h"

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>

#include <algorithm>
#include <iostream>

// Un espace à lui : les parcours se compilent ensemble.
namespace PannesDuService {

using namespace ProgrammeReel;
using Accessibilite::Element;
using Tests::PhaseDeFaute;
using Tests::RelaisDeFautes;

// Un texte montré qui reprend un corps reçu : du balisage, le 500 ou le 503 du relais.
bool corpsBrut(const QString& texte) {
    return texte.contains(u'<') || texte.contains(u"Internal Server Error"_qs, Qt::CaseInsensitive) ||
           texte.contains(u"Service Temporarily"_qs, Qt::CaseInsensitive) || texte.contains(u"\"error\""_qs);
}

class Pannes : public ProgrammeReel::ParcoursDuProgramme {
protected:
    void SetUp() override {
        ParcoursDuProgramme::SetUp();
        if (arrete())
            return;
        serveur.ajouterCompte({Doublure::email.toStdString(), Doublure::motDePasse.toStdString(), "Zoé Martin", false});
        serveur.demarrer();
        serveur.demontrer(Doublure::email.toStdString(), {});
        relais = std::make_unique<RelaisDeFautes>(QUrl(QString::fromStdString(serveur.base())));
        // Le micro seul, une langue sans modèle : un enregistrement va dans un fichier.
        const QString reglages = dossier.filePath(u"xdg_config_home/Quorel/Quorel.ini"_qs);
        QDir().mkpath(QFileInfo(reglages).absolutePath());
        QFile f(reglages);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("[General]\nquorel.reunion.langue=fr-FR\nquorel.captation.sourceParDefaut=microSeul\n");
    }
    void TearDown() override {
        relais.reset();
        serveur.arreter();
    }

    // Lancé contre le relais, connecté, les pages de note et les réunions prêtes.
    std::unique_ptr<Quorel> lancerEtEntrer() {
        QProcessEnvironment ajouts;
        ajouts.insert(u"QTWEBENGINE_CHROMIUM_FLAGS"_qs, u"--disable-gpu --force-renderer-accessibility"_qs);
        auto q = std::make_unique<Quorel>(relais->base(), dossier, QStringList{}, ajouts);
        q->seConnecter();
        EXPECT_TRUE(q->montre("Nouvelle conversation")) << q->journal().toStdString();
        EXPECT_TRUE(attendre([&] { return q->journal().contains(u"pages de note branchées"_qs); }, 60000))
            << q->journal().toStdString();
        EXPECT_TRUE(attendre([&] { return q->journal().contains(u"réunions branchées"_qs); }, 60000))
            << q->journal().toStdString();
        return q;
    }

    QJsonObject notes() const {
        return QJsonDocument::fromJson(QByteArray::fromStdString(serveur.lire("/notes"))).object();
    }
    QString texteDe(const QString& titre) const {
        const QJsonObject toutes = notes();
        for (auto it = toutes.begin(); it != toutes.end(); ++it)
            if (it.value().toObject().value(u"title"_qs).toString() == titre)
                return it.value().toObject().value(u"text"_qs).toString();
        return {};
    }

    // Les noms montrés par le programme qui n'étaient pas là avant les pannes
    // (hors texte tapé), ajoutés à `montres` ; vrai quand le bus a répondu.
    bool releverLesMessages(const Quorel& q, const QSet<std::string>& avant, QStringList& montres,
                            const QString& tape) {
        const auto elements = Accessibilite::elements(q.pid());
        for (const Element& e : elements) {
            const QString nom = QString::fromStdString(e.nom);
            if (nom.isEmpty() || avant.contains(e.nom) || montres.contains(nom) || tape.contains(nom) ||
                nom.contains(u"debut"_qs))
                continue;
            montres << nom;
        }
        return !elements.empty();
    }
    static QSet<std::string> nomsMontres(const Quorel& q) {
        QSet<std::string> noms;
        for (const Element& e : Accessibilite::elements(q.pid()))
            noms.insert(e.nom);
        return noms;
    }

    void ecrireLesMessages(const QStringList& montres) {
        std::cout << "messages montrés pendant les pannes (" << montres.size() << ") :" << std::endl;
        for (const QString& m : montres)
            std::cout << "  « " << m.toStdString() << " »" << std::endl;
        for (const QString& m : montres)
            EXPECT_FALSE(corpsBrut(m)) << "un corps reçu montré : " << m.toStdString();
    }

    ServeurLocal serveur;
    std::unique_ptr<RelaisDeFautes> relais;
};

}  // namespace PannesDuService

using namespace PannesDuService;

// Une note neuve, son titre et un premier mot enregistrés ; puis un mot toutes
// les trois secondes pendant la minute de pannes, jusqu'aux connexions remises
// à zéro ; plus rien pendant les corps tronqués (une écriture tronquée est
// appliquée : elle porterait tout le texte). Une fois que tout passe, la
// doublure tient chaque mot, sans autre frappe.
TEST_F(Pannes, uneNoteTapeePendantUneMinuteDePannesGardeChaqueMot) {
    const auto q = lancerEtEntrer();
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(q->fenetre().size());
    const auto bouton = Accessibilite::trouver(q->pid(), "Nouvelle note", "push button");
    ASSERT_TRUE(bouton) << Accessibilite::decrire(q->pid());
    cliquer(bouton->x + bouton->largeur / 2, bouton->y + bouton->hauteur / 2);
    ASSERT_TRUE(attendre([&] {
        const auto champ = Accessibilite::trouver(q->pid(), "Titre de la note");
        return champ && champ->focalise;
    })) << Accessibilite::decrire(q->pid());
    ASSERT_TRUE(q->aLeClavier("Titre de la note"));
    ASSERT_TRUE(attendre([&] { return Accessibilite::trouver(q->pid(), "Note", "document web").has_value(); }, 20000));
    const QString titre = u"Sous les pannes"_qs;
    taper(titre);
    touche(u"Return"_qs);
    patienter(800);
    QString tape = u"debut"_qs;
    taper(tape);
    const auto attendu = [&] { return u"# "_qs + titre + u"\n\n"_qs + tape + u"\n"_qs; };
    ASSERT_TRUE(attendre([&] { return texteDe(titre) == attendu(); }, 20000)) << texteDe(titre).toStdString();
    const QSet<std::string> avant = nomsMontres(*q);

    QStringList montres;
    relais->programmer(PhaseDeFaute::pannesDUneMinute());
    QElapsedTimer minute;
    minute.start();
    int mots = 0;
    // Le dernier mot au milieu des connexions remises à zéro (de 36 à 48 s).
    constexpr qint64 derniereFrappeMs = 43000;
    while (!relais->programmeFini()) {
        if (minute.elapsed() < derniereFrappeMs) {
            const QString mot = u" m%1"_qs.arg(++mots);
            taper(mot);
            tape += mot;
        }
        ASSERT_EQ(q->processus().state(), QProcess::Running) << q->journal().toStdString();
        EXPECT_TRUE(releverLesMessages(*q, avant, montres, tape)) << "le bus d'accessibilité ne répond plus";
        patienter(int(std::clamp<qint64>(qint64(mots) * 3000 - minute.elapsed(), 200, 3000)));
    }
    QElapsedTimer reprise;
    reprise.start();
    const bool garde = attendre(
        [&] {
            releverLesMessages(*q, avant, montres, tape);
            return texteDe(titre) == attendu();
        },
        120000);
    const double secondes = double(reprise.elapsed()) / 1000.0;
    const QString recu = texteDe(titre);
    int gardes = 0;
    const QStringList tous = tape.split(u' ');
    for (const QString& m : tous)
        gardes += QRegularExpression(u"\\b"_qs + m + u"\\b"_qs).match(recu).hasMatch();
    std::cout << "mots gardés : " << gardes << " sur " << tous.size() << " ; reprise : "
              << (garde ? QString::number(secondes, 'f', 1).toStdString() + " s" : std::string("jamais (120 s)"))
              << " après la fin des pannes ; mémoire de pointe : " << pointeEnMio(q->pid()) << " Mio" << std::endl;
    std::cout << "requêtes : " << relais->nombre(PhaseDeFaute::Genre::retarder) << " retardées, "
              << relais->nombre(PhaseDeFaute::Genre::repondre) << " refusées, "
              << relais->nombre(PhaseDeFaute::Genre::couper) << " coupées, "
              << relais->nombre(PhaseDeFaute::Genre::tronquer) << " tronquées" << std::endl;
    RecordProperty("motsGardes", gardes);
    RecordProperty("secondesDeReprise", std::to_string(garde ? secondes : -1));
    RecordProperty("memoireDePointeMio", int(pointeEnMio(q->pid())));
    ecrireLesMessages(montres);
    EXPECT_TRUE(garde) << "attendu « " << attendu().toStdString() << " », la doublure tient « " << recu.toStdString()
                       << " »";
    EXPECT_EQ(gardes, tous.size());
    EXPECT_EQ(q->processus().state(), QProcess::Running);
    EXPECT_TRUE(Accessibilite::trouver(q->pid(), "Nouvelle note", "push button")) << "le programme ne répond plus";
    capturer(u"pannes-note-apres.png"_qs);
}

// Un enregistrement arrêté au milieu des pannes : son dépôt les traverse et,
// une fois que tout passe, arrive entier sans « Réessayer le dépôt ».
TEST_F(Pannes, unEnregistrementDeposePendantLesPannesArriveEntier) {
    if (qEnvironmentVariable("QUOREL_SON_DE_TEST").isEmpty())
        GTEST_SKIP() << "pas de serveur de son de test (scripts/son-de-test.sh)";
    BancSon::Joueur joueur(u"pannes"_qs, 440, BancSon::versMicroTest);
    const auto q = lancerEtEntrer();
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(q->fenetre().size());
    const auto journaux = [&] {
        QStringList l;
        for (QDirIterator it(dossier.path(), {u"enregistrement-*.json"_qs}, QDir::Files, QDirIterator::Subdirectories);
             it.hasNext();)
            l << it.next();
        return l;
    };
    QElapsedTimer depuisLaTouche;
    depuisLaTouche.start();
    touche(u"ctrl+shift+r"_qs);
    ASSERT_TRUE(attendre([&] { return !journaux().isEmpty(); }, 30000)) << q->journal().toStdString();
    QElapsedTimer depuisLeJournal;
    depuisLeJournal.start();
    QFile fj(journaux().front());
    ASSERT_TRUE(fj.open(QIODevice::ReadOnly));
    const QString noteId = QJsonDocument::fromJson(fj.readAll()).object().value(u"noteId"_qs).toString();
    ASSERT_FALSE(noteId.isEmpty());
    const std::string cheminDuSon = "/api/assistant/notes/reunions/" + noteId.toStdString() + "/audio";
    const QSet<std::string> avant = nomsMontres(*q);

    // Les pannes commencent ; l'arrêt tombe dans le 500, le dépôt traverse la suite.
    QStringList montres;
    relais->programmer(PhaseDeFaute::pannesDUneMinute());
    patienter(15000);
    const double auMoins = double(depuisLeJournal.elapsed()) / 1000.0;
    ASSERT_TRUE(Accessibilite::presser(q->pid(), "Arrêter l'enregistrement")) << Accessibilite::decrire(q->pid());
    // La pastille s'en va à l'arrêt ; la borne haute du son se prend là (20 s au plus).
    const bool arrete = attendre(
        [&] {
            releverLesMessages(*q, avant, montres, {});
            const auto pastille = Accessibilite::trouver(q->pid(), "Arrêter l'enregistrement", "push button");
            return !pastille || !pastille->visible;
        },
        20000);
    capturer(u"pannes-depot-arret.png"_qs);
    if (!arrete)
        std::cout << "la pastille reste après l'arrêt\n" << Accessibilite::decrire(q->pid()) << std::endl;
    const double auPlus = double(depuisLaTouche.elapsed()) / 1000.0;
    while (!relais->programmeFini()) {
        ASSERT_EQ(q->processus().state(), QProcess::Running) << q->journal().toStdString();
        EXPECT_TRUE(releverLesMessages(*q, avant, montres, {})) << "le bus d'accessibilité ne répond plus";
        patienter(2000);
    }
    const auto clos = [&] {
        for (const auto& r : serveur.requetes())
            if (r.methode == "POST" && r.chemin == cheminDuSon)
                return true;
        return false;
    };
    QElapsedTimer reprise;
    reprise.start();
    const bool depose = attendre(
        [&] {
            releverLesMessages(*q, avant, montres, {});
            return clos();
        },
        150000);
    const double secondes = double(reprise.elapsed()) / 1000.0;
    std::cout << "dépôt : " << (depose ? QString::number(secondes, 'f', 1).toStdString() + " s" : std::string("jamais"))
              << " après la fin des pannes ; mémoire de pointe : " << pointeEnMio(q->pid()) << " Mio" << std::endl;
    RecordProperty("secondesDeReprise", std::to_string(depose ? secondes : -1));
    RecordProperty("memoireDePointeMio", int(pointeEnMio(q->pid())));
    // Le sort de chaque requête du dépôt, en millisecondes depuis le début des pannes.
    for (const auto& p : relais->passages())
        if (p.chemin.startsWith("/api/assistant/notes/reunions"))
            std::cout << "  " << p.ms << " ms " << p.methode.toStdString() << " " << p.chemin.toStdString() << " : "
                      << PhaseDeFaute::nom(p.genre) << (p.statut ? " " + std::to_string(p.statut) : std::string())
                      << std::endl;
    ecrireLesMessages(montres);
    ASSERT_TRUE(depose) << "le dépôt ne reprend pas de lui-même\n" << Accessibilite::decrire(q->pid());

    // Le dernier essai complet, de la partie 0 à la clôture : un FLAC qui se lit
    // jusqu'au bout, de la durée enregistrée, qui porte le son joué.
    QByteArray recu;
    for (const auto& r : serveur.requetes()) {
        if (r.methode != "PUT" || r.chemin != cheminDuSon)
            continue;
        if (r.requete == "index=0")
            recu.clear();
        recu.append(r.corps.data(), qsizetype(r.corps.size()));
    }
    const QString copie = dossier.filePath(u"recu.flac"_qs);
    {
        QFile f(copie);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(recu);
    }
    const auto lu = Tests::lireFlac(copie);
    ASSERT_TRUE(lu.ouvert) << recu.size() << " octets reçus";
    EXPECT_EQ(QString::fromStdString(serveur.lire("/reunions/" + noteId.toStdString() + "/octets")),
              QString::number(recu.size()));
    EXPECT_GE(lu.secondes(), auMoins - 1.0);
    EXPECT_LE(lu.secondes(), auPlus + 0.25);
    std::vector<float> fin;
    for (std::size_t i = lu.echantillons.size() / 2; i < lu.echantillons.size(); ++i)
        fin.push_back(float(lu.echantillons[i]) / 32768.0f);
    EXPECT_GT(BancSon::amplitude(fin, 440, lu.debit), 0.05) << "le son joué n'est pas dans le fichier reçu";
    EXPECT_EQ(q->processus().state(), QProcess::Running);
    capturer(u"pannes-depot-apres.png"_qs);
}
