// Deux réunions enregistrées en direct l'une après l'autre dans le même
// lancement, en anglais, au micro et avec tout le son de l'ordinateur, la voix
// d'espeak-ng jouée dans le micro virtuel du serveur de son de test. La
// seconde s'arrête sitôt commencée, quand les décodeurs de ses deux voies se
// mettent en route l'un après l'autre. Le programme répond toujours (bus
// d'accessibilité, fenêtre repeinte) et les deux réunions sont déposées chez
// la doublure avec leurs mots. Les captures vont dans
// build/rendus/deux-enregistrements-*.png.

#include "Plateforme/StockageCookies.h"
#include "tests/Son/BancSon.h"
#include "tests/commun/PortailDeTest.h"
#include "tests/commun/ProgrammeReel.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QSettings>
#include <QtGui/QImage>

// Un espace à lui : les parcours se compilent ensemble.
namespace DeuxEnregistrementsEnDirect {

using namespace ProgrammeReel;
using Accessibilite::Element;
using Elements = std::vector<Element>;

// La phrase que le modèle anglais reconnaît dans cette voix, dite deux fois.
const QString phrase =
    u"the weather today is very good and we go to the park. the weather today is very good and we go to the park"_qs;
const QStringList voixDEspeak{u"-v"_qs, u"en-us+f2"_qs, u"-s"_qs, u"170"_qs};
const QStringList motsDeLaPhrase{u"weather"_qs, u"today"_qs, u"very"_qs, u"good"_qs, u"park"_qs};

// Un enregistrement tourne : la pastille d'une fenêtre ou le pied de la transcription le montre.
bool enregistre(const Elements& elements) {
    for (const Element& e : elements)
        if (e.nom.rfind("Enregistrement en cours", 0) == 0 || e.nom == "Arrêter l'enregistrement")
            return true;
    return false;
}

// Plus rien n'enregistre, et une page offre d'enregistrer ou de reprendre : le bus répond.
bool auRepos(const Elements& elements) {
    return !elements.empty() && !enregistre(elements) &&
           std::any_of(elements.begin(), elements.end(),
                       [](const Element& e) {
                           return (e.nom == "Enregistrer" || e.nom == "Reprendre") && e.role == "push button";
                       });
}

bool montreUnMot(const Elements& elements) {
    for (const Element& e : elements)
        for (const QString& mot : motsDeLaPhrase)
            if (QString::fromStdString(e.nom).contains(
                    QRegularExpression(u"\\b"_qs + mot + u"\\b"_qs, QRegularExpression::CaseInsensitiveOption)))
                return true;
    return false;
}

// Les dépôts de réunion que la doublure a reçus, par note.
QJsonObject depots(const QTemporaryDir& dossier) {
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

// Le texte des tours d'un dépôt.
QString texteDeposes(const QJsonObject& reunion) {
    QStringList textes;
    for (const auto& s : reunion.value(u"depot"_qs).toObject().value(u"segments"_qs).toArray())
        textes << s.toObject().value(u"texte"_qs).toString();
    return textes.join(u' ');
}

bool contientUnMot(const QString& texte) {
    for (const QString& mot : motsDeLaPhrase)
        if (texte.contains(mot, Qt::CaseInsensitive))
            return true;
    return false;
}

QImage ecran(const QTemporaryDir& dossier) {
    const QString chemin = dossier.filePath(u"ecran.png"_qs);
    if (executer(QStringLiteral(QUOREL_CAPTURE), {chemin}) != 0)
        return {};
    return QImage(chemin).convertToFormat(QImage::Format_RGB32);
}

class DeuxEnregistrements : public ::testing::Test {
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
    }

    // Une note de réunion neuve par le raccourci, qui enregistre, sa
    // transcription en direct dépliée.
    void commencer(long pid, const Quorel& q) {
        touche(u"ctrl+shift+r"_qs);
        ASSERT_TRUE(attendre([&] { return enregistre(Accessibilite::elements(pid)); }, 30000))
            << Accessibilite::decrire(pid) << q.journal().toStdString();
        // Repliée, la pastille de la page l'offre (« … Ouvrir la transcription »).
        const auto depliee = [&] {
            const auto tous = Accessibilite::elements(pid);
            return std::none_of(tous.begin(), tous.end(), [](const Element& e) {
                return e.nom.find("Ouvrir la transcription") != std::string::npos;
            });
        };
        if (!depliee())
            touche(u"ctrl+shift+t"_qs);
        EXPECT_TRUE(attendre(depliee, 10000)) << Accessibilite::decrire(pid);
    }

    // Arrête par le raccourci du dock ; sous cinq secondes, confirme.
    void arreter(long pid) {
        touche(u"ctrl+period"_qs);
        const auto confirmation = [&] { return Accessibilite::trouver(pid, "Arrêter", "push button").has_value(); };
        attendre([&] { return confirmation() || !enregistre(Accessibilite::elements(pid)); }, 10000);
        if (confirmation()) {
            EXPECT_TRUE(Accessibilite::presser(pid, "Arrêter")) << Accessibilite::decrire(pid);
        }
    }

    // Le dépôt d'une autre note que celles de `avant`, avec un mot de la phrase.
    std::optional<QString> nouveauDepot(const QStringList& avant) {
        const QJsonObject tous = depots(dossier);
        for (auto it = tous.begin(); it != tous.end(); ++it)
            if (!avant.contains(it.key()) && contientUnMot(texteDeposes(it.value().toObject())))
                return it.key();
        return std::nullopt;
    }

    Tests::PortailDeTest portail;
    QTemporaryDir dossier;
};

TEST_F(DeuxEnregistrements, LaSecondeArreteeSitotCommenceeEstDeposeeEtLeProgrammeRepond) {
    const QString voix = dossier.filePath(u"phrase.wav"_qs);
    ASSERT_TRUE(BancSon::ecrireLaVoix(phrase, voix, voixDEspeak));
    Doublure doublure({u"--magasin"_qs, dossier.filePath(u"magasin.json"_qs)});
    ASSERT_FALSE(doublure.base().isEmpty());
    // L'anglais, dont le modèle est installé, et « Micro + tout le son de l'ordinateur ».
    {
        QSettings reglages(dossier.filePath(u"xdg_config_home/Quorel/Quorel.ini"_qs), QSettings::IniFormat);
        reglages.setValue(u"quorel.reunion.langue"_qs, u"en-US"_qs);
        reglages.setValue(u"quorel.captation.sourceParDefaut"_qs, u"toutLeMac"_qs);
    }
    QProcessEnvironment ajouts;
    ajouts.insert(u"QTWEBENGINE_CHROMIUM_FLAGS"_qs, u"--disable-gpu --force-renderer-accessibility"_qs);
    Quorel q(doublure.base(), dossier, QStringList{}, ajouts);
    const long pid = q.pid();
    q.seConnecter();
    ASSERT_TRUE(q.montre("Nouvelle conversation")) << q.journal().toStdString();
    ASSERT_TRUE(attendre([&] { return q.journal().contains(u"pages de note branchées"_qs); }, 60000))
        << q.journal().toStdString();

    // La première : la voix jusqu'à ce que la transcription en montre un mot, puis l'arrêt.
    ASSERT_FALSE(q.fenetre().isEmpty());
    commencer(pid, q);
    auto joueur = BancSon::jouerAuMicro(voix);
    bool entendu = attendre([&] { return montreUnMot(Accessibilite::elements(pid)); }, 60000);
    joueur->waitForFinished(20000);
    if (!entendu) {
        // Une voix hachée par la charge se redit, une fois.
        joueur = BancSon::jouerAuMicro(voix);
        entendu = attendre([&] { return montreUnMot(Accessibilite::elements(pid)); }, 45000);
        joueur->waitForFinished(20000);
    }
    ASSERT_TRUE(entendu) << Accessibilite::decrire(pid);
    arreter(pid);
    std::optional<QString> premiere;
    ASSERT_TRUE(attendre(
        [&] {
            premiere = nouveauDepot({});
            return premiere.has_value();
        },
        30000))
        << "la première réunion n'est pas déposée\n"
        << QJsonDocument(depots(dossier)).toJson().toStdString() << q.journal().toStdString();
    ASSERT_TRUE(attendre([&] { return auRepos(Accessibilite::elements(pid)); }, 20000)) << Accessibilite::decrire(pid);
    capturer(u"deux-enregistrements-premiere-deposee.png"_qs);

    // La seconde : la voix joue déjà quand elle commence, et l'arrêt vient
    // une seconde et demie après, quand ses deux décodeurs se mettent en
    // route l'un après l'autre (près d'une seconde chacun, plus sous la
    // charge) ; ce que les voies ont entendu jusque-là se décode à la fin.
    joueur = BancSon::jouerAuMicro(voix);
    patienter(300);
    commencer(pid, q);
    patienter(1500);
    const QImage avant = ecran(dossier);
    QElapsedTimer depuisLArret;
    depuisLArret.start();
    arreter(pid);

    // Le programme répond : le bus d'accessibilité montre la note au repos,
    // en quelques secondes, et l'écran a changé.
    EXPECT_TRUE(attendre([&] { return auRepos(Accessibilite::elements(pid)); }, 15000))
        << "le programme ne revient pas de l'arrêt\n"
        << Accessibilite::decrire(pid) << q.journal().toStdString();
    EXPECT_LT(depuisLArret.elapsed(), 15000);
    const QImage apres = ecran(dossier);
    ASSERT_FALSE(avant.isNull() || apres.isNull());
    EXPECT_NE(avant, apres) << "la fenêtre ne se repeint plus";
    capturer(u"deux-enregistrements-seconde-arretee.png"_qs);
    // Et il répond encore après.
    patienter(1000);
    EXPECT_TRUE(Accessibilite::trouver(pid, "Titre de la note")) << Accessibilite::decrire(pid);
    joueur->waitForFinished(20000);

    std::optional<QString> seconde;
    EXPECT_TRUE(attendre(
        [&] {
            seconde = nouveauDepot({*premiere});
            return seconde.has_value();
        },
        30000))
        << "la seconde réunion n'est pas déposée avec ses mots\n"
        << QJsonDocument(depots(dossier)).toJson().toStdString() << q.journal().toStdString();
}

}  // namespace DeuxEnregistrementsEnDirect
