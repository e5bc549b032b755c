// Ce que l'utilisateur tape pendant une panne du service, dans le vrai
// programme : gardé sur le disque (0600, dossier 0700) dès la frappe ; le
// programme arrêté (SIGTERM) ou tué (SIGKILL) avant le retour du service, le
// lancement suivant l'enregistre dans sa note sans qu'aucune touche soit
// frappée. La doublure tourne dans ce processus : son magasin se lit directement.

#include "tests/commun/ParcoursDuProgramme.h"
#include "tests/commun/ProgrammeReel.h"

#include "ServeurLocal/ServeurLocal.h"

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <csignal>

#include <sys/stat.h>

using namespace ProgrammeReel;

namespace {

constexpr const char* champDuTitreEnPanne = "Titre de la note";

class FrappeEnPanne : public ProgrammeReel::ParcoursDuProgramme {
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

    std::unique_ptr<Quorel> lancer() {
        QProcessEnvironment ajouts;
        ajouts.insert(u"QTWEBENGINE_CHROMIUM_FLAGS"_qs, u"--disable-gpu --force-renderer-accessibility"_qs);
        return std::make_unique<Quorel>(QString::fromStdString(serveur.base()), dossier, QStringList{}, ajouts);
    }

    // Connecté (la session gardée, sinon au clavier), les pages de note prêtes.
    void entrer(Quorel& q) {
        ASSERT_FALSE(q.fenetre().isEmpty()) << q.journal().toStdString();
        ASSERT_TRUE(attendre([&] {
            return Accessibilite::trouver(q.pid(), "Nouvelle conversation") ||
                   Accessibilite::trouver(q.pid(), "Adresse e-mail");
        })) << q.journal().toStdString();
        if (!Accessibilite::trouver(q.pid(), "Nouvelle conversation"))
            q.seConnecter();
        ASSERT_TRUE(q.montre("Nouvelle conversation")) << q.journal().toStdString();
        ASSERT_TRUE(attendre([&] { return q.journal().contains(u"pages de note branchées"_qs); }, 60000))
            << q.journal().toStdString();
    }

    QJsonObject notes() const {
        return QJsonDocument::fromJson(QByteArray::fromStdString(serveur.lire("/notes"))).object();
    }
    // L'identifiant et le texte gardé de la note de ce titre.
    std::pair<QString, QString> noteDe(const QString& titre) const {
        const QJsonObject toutes = notes();
        for (auto it = toutes.begin(); it != toutes.end(); ++it)
            if (it.value().toObject().value(u"title"_qs).toString() == titre)
                return {it.key(), it.value().toObject().value(u"text"_qs).toString()};
        return {};
    }
    std::string decrireLesNotes() const { return QJsonDocument(notes()).toJson().toStdString(); }
    size_t ecritures(const QString& id) const {
        size_t n = 0;
        for (const auto& r : serveur.requetes())
            n += r.methode == "PUT" && r.chemin == (u"/api/assistant/notes/"_qs + id).toStdString();
        return n;
    }
    // Les brouillons gardés dans le dossier d'état du programme.
    QStringList brouillons() const {
        QStringList l;
        const QString d = dossier.filePath(u"xdg_state_home/Quorel/brouillons"_qs);
        for (QDirIterator it(d, {u"*.json"_qs}, QDir::Files); it.hasNext();)
            l << it.next();
        return l;
    }
    static int mode(const QString& chemin) {
        struct stat s {};
        return ::stat(QFile::encodeName(chemin).constData(), &s) == 0 ? int(s.st_mode & 0777) : -1;
    }

    // Une note neuve, « Avant » enregistré, puis « puis pendant la panne »
    // tapé pendant que le service ne répond plus qu'une page de panne : une
    // écriture tentée, le texte dans son brouillon.
    void taperEnPanne(Quorel& q, const QString& titre, QString& id) {
        const auto bouton = Accessibilite::trouver(q.pid(), "Nouvelle note", "push button");
        ASSERT_TRUE(bouton) << Accessibilite::decrire(q.pid());
        const qsizetype avant = notes().size();
        cliquer(bouton->x + bouton->largeur / 2, bouton->y + bouton->hauteur / 2);
        ASSERT_TRUE(attendre([&] { return notes().size() > avant; }, 15000)) << decrireLesNotes();
        ASSERT_TRUE(attendre(
            [&] {
                const auto champ = Accessibilite::trouver(q.pid(), champDuTitreEnPanne);
                return champ && champ->focalise;
            },
            15000))
            << Accessibilite::decrire(q.pid());
        ASSERT_TRUE(q.aLeClavier(champDuTitreEnPanne));
        ASSERT_TRUE(
            attendre([&] { return Accessibilite::trouver(q.pid(), "Note", "document web").has_value(); }, 20000));
        taper(titre);
        touche(u"Return"_qs);
        patienter(800);
        taper(u"Avant"_qs);
        ASSERT_TRUE(attendre([&] { return noteDe(titre).second == u"# "_qs + titre + u"\n\nAvant\n"_qs; }, 20000))
            << decrireLesNotes();
        id = noteDe(titre).first;

        ReponseScriptee panne{.statut = 503,
                              .corps = "<html><body><h1>503 Service Unavailable</h1></body></html>",
                              .entetes = {{"Content-Type", "text/html"}},
                              .fois = 0};
        serveur.scripter("PUT", (u"/api/assistant/notes/"_qs + id).toStdString(), panne);
        const size_t refusees = ecritures(id);
        taper(u" puis pendant la panne"_qs);
        ASSERT_TRUE(attendre([&] { return ecritures(id) > refusees; }, 20000)) << "une écriture tentée";
        ASSERT_TRUE(attendre(
            [&] {
                const QStringList b = brouillons();
                if (b.size() != 1)
                    return false;
                QFile f(b.front());
                return f.open(QIODevice::ReadOnly) && f.readAll().contains("Avant puis pendant la panne");
            },
            10000))
            << brouillons().join(u' ').toStdString();
    }
    // Un clic sur une entrée de la barre latérale.
    void allerA(Quorel& q, const char* entree) {
        const auto e = Accessibilite::trouver(q.pid(), entree);
        ASSERT_TRUE(e) << Accessibilite::decrire(q.pid());
        cliquer(e->x + e->largeur / 2, e->y + e->hauteur / 2);
    }

    ServeurLocal serveur;
};

}  // namespace

TEST_F(FrappeEnPanne, ceQuiEstTapePendantUnePanneArriveAuLancementSuivant) {
    const struct {
        const char* nom;
        int signal;
    } cas[] = {{"SIGTERM", SIGTERM}, {"SIGKILL", SIGKILL}};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        const QString titre = u"Panne %1"_qs.arg(QString::fromLatin1(c.nom));
        QString id;
        {
            const auto q = lancer();
            ASSERT_NO_FATAL_FAILURE(entrer(*q));
            ASSERT_NO_FATAL_FAILURE(taperEnPanne(*q, titre, id));
            EXPECT_EQ(mode(brouillons().front()), 0600);
            EXPECT_EQ(mode(QFileInfo(brouillons().front()).absolutePath()), 0700);
            capturer(u"frappe-en-panne-%1.png"_qs.arg(QString::fromLatin1(c.nom).toLower()));

            const size_t avantLArret = ecritures(id);
            Tests::signaler(q->processus(), c.signal);
            ASSERT_TRUE(q->processus().waitForFinished(15000));
            if (c.signal == SIGTERM) {
                EXPECT_GT(ecritures(id), avantLArret) << "une dernière écriture tentée avant de quitter";
            }
            EXPECT_TRUE(noteDe(titre).second.endsWith(u"Avant\n"_qs)) << "rien n'est arrivé pendant la panne";
        }
        ASSERT_EQ(brouillons().size(), 1u) << "gardé après l'arrêt";

        // Le service répond de nouveau ; le lancement suivant enregistre le texte sans qu'on tape rien.
        serveur.oublierScripts();
        const auto q = lancer();
        ASSERT_NO_FATAL_FAILURE(entrer(*q));
        const QString attendu = u"# "_qs + titre + u"\n\nAvant puis pendant la panne\n"_qs;
        EXPECT_TRUE(attendre([&] { return noteDe(titre).second == attendu; }, 30000))
            << decrireLesNotes() << q->journal().toStdString();
        EXPECT_TRUE(attendre([&] { return brouillons().isEmpty(); }, 10000)) << "pris : plus rien sur le disque";
    }
}

// La page de la note quittée pendant la panne : son texte part de lui-même
// quand le service revient, sans que la note soit rouverte ; le service
// toujours en panne, un arrêt (SIGTERM) le tente encore une fois.
TEST_F(FrappeEnPanne, ceQuiEstTapeDansUneNoteQuitteePendantLaPannePartAuRetourDuService) {
    const auto q = lancer();
    ASSERT_NO_FATAL_FAILURE(entrer(*q));
    const QString titre = u"Panne puis Accueil"_qs;
    QString id;
    ASSERT_NO_FATAL_FAILURE(taperEnPanne(*q, titre, id));
    // Deux nouveaux essais ratés, puis l'Accueil et retour aux notes.
    const size_t avantLesEssais = ecritures(id);
    ASSERT_TRUE(attendre([&] { return ecritures(id) >= avantLesEssais + 2; }, 15000));
    ASSERT_NO_FATAL_FAILURE(allerA(*q, "Accueil"));
    patienter(1500);
    ASSERT_NO_FATAL_FAILURE(allerA(*q, "Notes"));
    patienter(1500);
    capturer(u"frappe-en-panne-note-quittee.png"_qs);
    EXPECT_TRUE(noteDe(titre).second.endsWith(u"Avant\n"_qs)) << "rien n'est arrivé pendant la panne";

    // Le service revient : au plus trente secondes après, le texte y est.
    serveur.oublierScripts();
    const QString attendu = u"# "_qs + titre + u"\n\nAvant puis pendant la panne\n"_qs;
    EXPECT_TRUE(attendre([&] { return noteDe(titre).second == attendu; }, 40000))
        << decrireLesNotes() << q->journal().toStdString();
    EXPECT_TRUE(attendre([&] { return brouillons().isEmpty(); }, 10000)) << "pris : plus rien sur le disque";
    EXPECT_TRUE(
        attendre([&] { return q->montre("Le texte tapé dans « Panne puis Accueil » a été enregistré."); }, 5000))
        << Accessibilite::decrire(q->pid());
    capturer(u"frappe-en-panne-note-quittee-prise.png"_qs);

    // Encore une fois, le service en panne jusqu'à l'arrêt : l'arrêt tente le texte.
    const QString titre2 = u"Panne puis arrêt"_qs;
    QString id2;
    ASSERT_NO_FATAL_FAILURE(allerA(*q, "Accueil"));
    patienter(1000);
    ASSERT_NO_FATAL_FAILURE(taperEnPanne(*q, titre2, id2));
    ASSERT_NO_FATAL_FAILURE(allerA(*q, "Accueil"));
    patienter(1500);
    serveur.oublierScripts();
    Tests::signaler(q->processus(), SIGTERM);
    ASSERT_TRUE(q->processus().waitForFinished(15000));
    EXPECT_EQ(noteDe(titre2).second, u"# "_qs + titre2 + u"\n\nAvant puis pendant la panne\n"_qs)
        << "parti à l'arrêt" << decrireLesNotes();
    EXPECT_TRUE(brouillons().isEmpty());
}
