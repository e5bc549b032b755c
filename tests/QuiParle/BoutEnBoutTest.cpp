// De bout en bout : le contrôleur sur l'horloge virtuelle, le vrai service
// activé par le bus de session privé des tests (le propriétaire du nom
// vérifié pour de vrai), la fenêtre d'appel de test sous l'écran virtuel, et
// la doublure du service en ligne qui sert règles, noms en direct et bêta.
#include "Plateforme/Accessibilite/AccessibiliteAtSpi.h"
#include "Plateforme/Processus/ProcessusSysteme.h"
#include "tests/Parlometre/FenetreDeTest.h"
#include "tests/QuiParle/BancQuiParle.h"

#include "LecteurCommun/ApplicationsLisibles.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusConnectionInterface>
#include <QtDBus/QDBusMessage>

using Plateforme::LienLecteur;

namespace {

const char* const MOTS_DE_LA_VISIO =
    R"J({"version":1,"edition":"mots-1","jeux":{"visio-test":{"textes":["parle","micro coupé","tuile","Réunion"],)J"
    R"J("identifiants":[],"classes":[]}},"hotes":[]})J";

// Le transport réel, compté : les demandes parties et rendues, et les relevés rendus.
struct Compte {
    int parties = 0;
    int rendues = 0;
    std::optional<QByteArray> releves;
};
class LienCompte final : public LienLecteur {
public:
    LienCompte(std::unique_ptr<LienLecteur> l, std::shared_ptr<Compte> c) : l_(std::move(l)), c_(std::move(c)) {}
    void appeler(const QString& methode, const QVariantList& arguments, Fin fin) override {
        ++c_->parties;
        l_->appeler(methode, arguments, [c = c_, methode, fin = std::move(fin)](Reponse r) {
            ++c->rendues;
            if (methode == u"prendreLesReleves")
                c->releves = r.donnees;
            fin(std::move(r));
        });
    }

private:
    std::unique_ptr<LienLecteur> l_;
    std::shared_ptr<Compte> c_;
};
class ServiceCompte final : public Plateforme::ServiceDeLecture {
public:
    ServiceCompte(std::shared_ptr<Plateforme::ServiceDeLecture> s, std::shared_ptr<Compte> c)
        : s_(std::move(s)), c_(std::move(c)) {}
    std::unique_ptr<LienLecteur> ouvrir() override { return std::make_unique<LienCompte>(s_->ouvrir(), c_); }

private:
    std::shared_ptr<Plateforme::ServiceDeLecture> s_;
    std::shared_ptr<Compte> c_;
};

class BoutEnBout : public BancQuiParle {
protected:
    void SetUp() override {
        const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        if (!qEnvironmentVariableIsSet("QUOREL_BUS_DE_TEST") || runtime.isEmpty())
            GTEST_SKIP() << "pas de bus de session de test";
        BancQuiParle::SetUp();
        // Le fichier de service de cette construction, là où le bus privé le cherche.
        const QString dossier = runtime + QStringLiteral("/dbus-1/services");
        QDir().mkpath(dossier);
        const QString cible = dossier + QStringLiteral("/fr.quorel.assistant.Parlometre.service");
        QFile::remove(cible);
        ASSERT_TRUE(QFile::copy(QStringLiteral(QUOREL_SERVICE_DE_TEST), cible));
        QDBusConnection bus = QDBusConnection::sessionBus();
        bus.call(QDBusMessage::createMethodCall("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                                "ReloadConfig"));
        // Un service d'un autre programme de tests garde le nom jusqu'à son silence.
        ASSERT_TRUE(Tests::attendreQue(
            [&] { return !bus.interface()->isServiceRegistered(Plateforme::ServiceDeLectureDBus::NOM).value(); },
            20000));
        Lecteur::ApplicationsLisibles::ajouterPourLesTests({"visio-test",
                                                            {"fr.quorel.test.Visio"},
                                                            Lecteur::MoteurLisible::natif,
                                                            true,
                                                            QStringLiteral("visio-test"),
                                                            {{QStringLiteral(QUOREL_FENETRE_D_APPEL)}, {}}});
        Parlometre::installer(nullptr);
        parlometre.reset();
        client.reset();
        compte = std::make_shared<Compte>();
        auto reel = std::make_shared<Plateforme::ServiceDeLectureDBus>(QStringLiteral(QUOREL_PARLOMETRE_DE_TEST),
                                                                       std::make_shared<Plateforme::ProcessusLinux>());
        client = std::make_unique<ClientLecteur>(
            std::make_shared<ServiceCompte>(reel, compte),
            ClientLecteur::Portes{[] {
                                      return Defauts::standard().booleen(QStringLiteral("quorel.quiParle.actif"),
                                                                         false) &&
                                             ReglageQuiParle::disponible();
                                  },
                                  [] { return false; }});
        auto b = Parlometre::branchementsDuProcessus([] { return QStringList{"bundle:fr.quorel.test.Visio"}; });
        b.client = client.get();
        parlometre = std::make_unique<Parlometre>(std::move(b));
        Parlometre::installer(parlometre.get());
    }
    void TearDown() override {
        if (!parlometre)
            return;
        BancQuiParle::TearDown();
        // Ce service n'admet que ce programme : qu'il rende le nom (il se tait
        // vite) avant les cas d'un autre programme qui activent le leur.
        EXPECT_TRUE(Tests::attendreQue(
            [&] {
                return !QDBusConnection::sessionBus()
                            .interface()
                            ->isServiceRegistered(Plateforme::ServiceDeLectureDBus::NOM)
                            .value();
            },
            20000));
    }
    // Une échéance, 50 ms de vol (le temps virtuel ne passe pas pendant que
    // le vrai service répond), puis ce qu'elle a demandé au service, rendu.
    void echeance() {
        horloge.avancer(reste);
        horloge.avancer(50);
        reste = 450;
        ASSERT_TRUE(Tests::attendreQue([&] { return compte->rendues == compte->parties; }, 10000));
        QCoreApplication::processEvents();
    }
    double temps() const { return double(horloge.monotoneMs() - debutMs) / 1000; }

    std::shared_ptr<Compte> compte;
    qint64 debutMs = 0;
    int reste = 500;
};

}  // namespace

TEST_F(BoutEnBout, unAppelLuDonneSaChronologieSesNomsEtSesReleves) {
    FenetreDeTest fenetre({QStringLiteral("Alice Martin, parle"), QStringLiteral("Bruno Petit, micro coupé")});
    if (!fenetre.demarree())
        GTEST_SKIP() << fenetre.pourquoi();
    Plateforme::AccessibiliteAtSpi ax;
    ASSERT_TRUE(fenetre.attendreLApplication(ax));
    serveur.deposer("/quiParle/regles", std::string(R"({"niveau":"beta","regles":)") + REGLES_VERIFIEES +
                                            R"(,"mots":)" + MOTS_DE_LA_VISIO + "}");
    serveur.deposer("/quiParle/beta",
                    R"({"beta":true,"proposee":true,"niveau":"beta","releves":{"nombre":0,"conservationJours":30}})");
    connecter(A);
    Defauts::standard().ecrire(QStringLiteral("quorel.quiParle.actif"), true);

    // Un tour d'Alice, puis un de Bruno, entendus dans le son des autres.
    const QUuid tourAlice = QUuid::createUuid();
    const QUuid tourBruno = QUuid::createUuid();
    parlometre->poserLesParoles([&] {
        return QList<NomsEnDirect::Parole>{{tourAlice, 1.0, 2.5, true}, {tourBruno, 5.5, 7.0, true}};
    });
    debutMs = horloge.monotoneMs();
    // Sans règles en cache l'option attend le document servi, qui relance la lecture.
    parlometre->demarrer([this] { return temps(); }, session.get());
    ASSERT_TRUE(Tests::attendreQue([&] { return parlometre->sonde(); }, 10000));
    while (temps() < 4)
        echeance();
    EXPECT_EQ(parlometre->etat(), EtatQuiParle::lit(QStringLiteral("visio-test")));
    ASSERT_TRUE(fenetre.commander(QStringLiteral("tuile 0 Alice Martin, micro coupé")));
    ASSERT_TRUE(fenetre.commander(QStringLiteral("tuile 1 Bruno Petit, parle")));
    while (temps() < 25 && parlometre->nomsEnDirect().size() < 2)
        echeance();
    // Les noms en direct rendus par la doublure arrivent aux bulles.
    EXPECT_EQ(parlometre->nomsEnDirect(), (NomsEnDirect::Noms{{tourAlice, QStringLiteral("Alice Martin")},
                                                              {tourBruno, QStringLiteral("Bruno Petit")}}));
    const auto bulles = NomsEnDirect::bulles(
        {NomsEnDirect::Passage{tourAlice, "Intervenant", "systeme", "Bonjour", 1.0, 2.5, std::nullopt, false}},
        parlometre->nomsEnDirect());
    ASSERT_EQ(bulles.size(), 1);
    EXPECT_EQ(bulles[0].nom, QStringLiteral("Alice Martin"));

    const double fin = temps();
    const auto c = parlometre->collecter(fin);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->regles, "essai-1");
    EXPECT_EQ(c->noms, (QStringList{"Alice Martin", "Bruno Petit"}));
    EXPECT_TRUE(c->soi.isEmpty());
    // Qui parle : Alice d'abord, Bruno seul ensuite.
    std::optional<double> aliceParle, brunoParle;
    for (const auto& i : c->instants) {
        if (i.parle == QList<qint64>{0} && !aliceParle)
            aliceParle = i.t;
        if (i.parle == QList<qint64>{1} && !brunoParle)
            brunoParle = i.t;
    }
    ASSERT_TRUE(aliceParle);
    ASSERT_TRUE(brunoParle);
    EXPECT_LT(*aliceParle, 1.5);
    EXPECT_GT(*brunoParle, 4);
    EXPECT_LT(*brunoParle, 5);
    EXPECT_DOUBLE_EQ(c->instants.last().t, fin);
    EXPECT_EQ(parlometre->titreCollecte(), QStringLiteral("Point hebdo"));

    // Les relevés du service arrivent à la doublure octet pour octet.
    ASSERT_TRUE(Tests::attendreQue([&] { return requetes("/api/assistant/qui-parle/releves", "POST") == 1; }, 10000));
    ASSERT_TRUE(compte->releves);
    EXPECT_TRUE(compte->releves->startsWith("{\"releves\":[{")) << compte->releves->left(200).toStdString();
    std::string recu;
    for (const auto& r : serveur.requetes())
        if (r.chemin == "/api/assistant/qui-parle/releves")
            recu = r.corps;
    EXPECT_EQ(QByteArray::fromStdString(recu), *compte->releves);
    EXPECT_FALSE(QString::fromUtf8(*compte->releves).contains(QStringLiteral("Alice")));
    // Reçus par la doublure : la vue de l'accusé est appliquée.
    ASSERT_TRUE(Tests::attendreQue([&] { return EtatBeta::partage().vue().has_value(); }, 10000));
    EXPECT_GT(EtatBeta::partage().vue()->releves.nombre, 0);
}
