// Deux postes d'édition dans deux processus à part, chacun avec son bail, son
// horloge et une vraie page de l'éditeur sous l'écran X virtuel, éditent une
// même note par la doublure de ce processus-ci. Le test les pilote ligne à
// ligne et n'attend que des états observés, jamais une durée.

#include "Core/Editeur/TransportCollabServi.h"
#include "Plateforme/MagasinCookies.h"
#include "tests/NotesCollab/BancBail.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtNetwork/QNetworkCookie>

namespace {

// Un poste piloté : une commande, une réponse.
class PosteDistant {
public:
    PosteDistant(const QString& libelle, const QString& role, const QUrl& base) : libelle_(libelle) {
        QStringList session;
        for (const auto& c : Plateforme::MagasinCookies::partage().cookiesPour(base))
            session << QString::fromUtf8(c.toRawForm());
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert(u"QUOREL_SESSION_DE_TEST"_qs, session.join(u'\n'));
        processus_.setProcessEnvironment(env);
        processus_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        processus_.start(QStringLiteral(QUOREL_CLIENT_COLLAB), {u"--serveur"_qs, base.toString(), u"--libelle"_qs,
                                                                libelle, u"--role"_qs, role, u"--note"_qs, u"n1"_qs});
    }
    ~PosteDistant() {
        if (processus_.state() == QProcess::NotRunning)
            return;
        processus_.write("{\"faire\":\"quitter\"}\n");
        processus_.closeWriteChannel();
        if (!Tests::attendreQue([&] { return processus_.state() == QProcess::NotRunning; }, 20000))
            processus_.kill();
        processus_.waitForFinished(5000);
    }

    // La prochaine réponse du poste ; vide passé le délai ou s'il s'est arrêté.
    QJsonObject lire(int ms = 30000) {
        QJsonObject r;
        Tests::attendreQue(
            [&] {
                tampon_ += processus_.readAllStandardOutput();
                for (qsizetype fin; (fin = tampon_.indexOf('\n')) >= 0;) {
                    const QByteArray ligne = tampon_.left(fin);
                    tampon_.remove(0, fin + 1);
                    if (ligne.startsWith("@@ ")) {
                        r = QJsonDocument::fromJson(ligne.mid(3)).object();
                        return true;
                    }
                }
                return processus_.state() == QProcess::NotRunning;
            },
            ms);
        return r;
    }
    QJsonObject demander(QJsonObject commande) {
        processus_.write(QJsonDocument(commande).toJson(QJsonDocument::Compact) + '\n');
        return lire();
    }
    QJsonObject etat() { return demander({{u"faire"_qs, u"etat"_qs}}); }
    void taper(int bloc, const QString& texte) {
        demander({{u"faire"_qs, u"taper"_qs}, {u"bloc"_qs, bloc}, {u"texte"_qs, texte}});
    }
    void avancer(qint64 ms) { demander({{u"faire"_qs, u"avancer"_qs}, {u"ms"_qs, ms}}); }
    // Interroge le poste jusqu'à ce que son état vérifie la condition.
    bool attendreEtat(const std::function<bool(const QJsonObject&)>& condition, int ms = 20000) {
        return Tests::attendreQue([&] { return condition(etat()); }, ms);
    }
    static QString champ(const QJsonObject& e, int bloc, const char* quoi) {
        return e.value(u"blocs"_qs).toArray().at(bloc).toObject().value(QString::fromUtf8(quoi)).toString();
    }
    const QString& libelle() const { return libelle_; }

private:
    QString libelle_;
    QProcess processus_;
    QByteArray tampon_;
};

class CollaborationProcessus : public BancBail {
protected:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("QUOREL_ECRAN_DE_TEST"))
            GTEST_SKIP() << "pas d'écran X virtuel";
        BancBail::SetUp();
        serveur.deposer("/pageEditeur", R"({"collab":true})");
        serveur.deposer("/notes/n1", R"({"id":"n1","title":"Point","text":"Un\n\nDeux","version":1})");
        const QUrl base(QString::fromStdString(serveur.base()));
        a = std::make_unique<PosteDistant>(u"Poste A"_qs, u"colonne"_qs, base);
        b = std::make_unique<PosteDistant>(u"Poste B"_qs, u"fenetre"_qs, base);
    }
    void TearDown() override {
        a.reset();
        b.reset();
        BancBail::TearDown();
    }
    std::string texteServi() const { return magasin("/notes/n1/text").get<std::string>(); }
    bool putRefuseAvec(const char* texte) const {
        for (const auto& r : requetesSur("/api/assistant/notes/n1"))
            if (r.methode == "PUT" && r.corps.find(texte) != std::string::npos)
                return true;
        return false;
    }
    // Le pouls et l'enregistrement échouent : le service est perdu.
    void couperLeService() {
        ReponseScriptee panne{503, R"({"message":"Indisponible."})"};
        panne.fois = 0;
        serveur.scripter("POST", "/api/assistant/notes/n1/presence", panne);
        serveur.scripter("PUT", "/api/assistant/notes/n1", panne);
    }

    std::unique_ptr<PosteDistant> a;
    std::unique_ptr<PosteDistant> b;
};

using P = PosteDistant;

}  // namespace

TEST_F(CollaborationProcessus, chacunVoitLAutreEtHorsLigneRienNeSePerd) {
    ASSERT_EQ(a->lire().value(u"pret"_qs), true);
    ASSERT_EQ(b->lire().value(u"pret"_qs), true);
    const auto deuxBlocs = [](const QJsonObject& e) { return e.value(u"blocs"_qs).toArray().size() == 2; };
    ASSERT_TRUE(a->attendreEtat(deuxBlocs));
    ASSERT_TRUE(b->attendreEtat(deuxBlocs));

    // A tape dans le premier bloc et tient le titre ; B tape dans le second.
    a->taper(0, u"Un de A"_qs);
    ASSERT_TRUE(Tests::attendreQue([&] { return texteServi() == "Un de A\n\nDeux"; }, 10000));
    a->demander({{u"faire"_qs, u"titre"_qs}, {u"texte"_qs, u"Point"_qs}});
    a->avancer(TransportCollabServi::rafaleMs);
    b->taper(1, u"Deux de B"_qs);
    ASSERT_TRUE(Tests::attendreQue([&] { return texteServi() == "Un de A\n\nDeux de B"; }, 10000));

    // Un pouls de chacun : la présence, le bloc, le titre et le texte de l'autre.
    b->avancer(TransportCollabServi::periodeMs);
    ASSERT_TRUE(b->attendreEtat([](const QJsonObject& e) {
        return P::champ(e, 0, "texte") == u"Un de A"_qs && P::champ(e, 0, "reserve") == u"Poste A"_qs;
    }));
    a->avancer(TransportCollabServi::periodeMs);
    ASSERT_TRUE(a->attendreEtat([](const QJsonObject& e) {
        return P::champ(e, 1, "texte") == u"Deux de B"_qs && P::champ(e, 1, "reserve") == u"Poste B"_qs;
    }));
    const QJsonObject eb = b->etat(), ea = a->etat();
    EXPECT_EQ(P::champ(eb, 0, "editable"), u"false"_qs);
    EXPECT_NE(P::champ(eb, 1, "editable"), u"false"_qs);
    EXPECT_EQ(eb.value(u"presences"_qs).toArray(), QJsonArray{u"Poste A"_qs});
    EXPECT_EQ(ea.value(u"presences"_qs).toArray(), QJsonArray{u"Poste B"_qs});
    // Le champ du titre de B est éteint quand le titre est réservé ailleurs :
    // l'en-tête n'est pas de ce programme, on lit la réservation qui l'éteint.
    EXPECT_EQ(eb.value(u"reservations"_qs).toObject().value(u"@titre"_qs), u"Poste A"_qs);
    EXPECT_FALSE(ea.value(u"reservations"_qs).toObject().contains(u"@titre"_qs));
    EXPECT_EQ(P::champ(ea, 1, "editable"), u"false"_qs);

    // A perd le service : le bloc de B se fige "Hors ligne" chez A, A tape dans le sien.
    // Les pannes visent des chemins, mais l'horloge de B est arrêtée : seul A bat.
    couperLeService();
    a->demander({{u"faire"_qs, u"battre"_qs}});
    a->avancer(TransportCollabServi::rafaleMs);
    ASSERT_TRUE(a->attendreEtat([](const QJsonObject& e) {
        return e.value(u"horsLigne"_qs).toBool() && P::champ(e, 1, "reserve") == TransportCollabServi::horsLigne;
    }));
    EXPECT_NE(P::champ(a->etat(), 0, "reserve"), TransportCollabServi::horsLigne);
    a->taper(0, u"Un de A, hors ligne"_qs);
    ASSERT_TRUE(Tests::attendreQue([&] { return putRefuseAvec("hors ligne"); }, 10000));
    EXPECT_EQ(texteServi(), "Un de A\n\nDeux de B");
    EXPECT_EQ(P::champ(a->etat(), 0, "texte"), u"Un de A, hors ligne"_qs);

    // La reprise : l'opération renvoyée passe, la doublure et les deux pages ont tout.
    serveur.oublierScripts();
    ASSERT_TRUE(Tests::attendreQue([&] { return texteServi() == "Un de A, hors ligne\n\nDeux de B"; }, 10000));
    a->avancer(TransportCollabServi::periodeMs);
    ASSERT_TRUE(a->attendreEtat([](const QJsonObject& e) {
        return !e.value(u"horsLigne"_qs).toBool() && P::champ(e, 1, "reserve") == u"Poste B"_qs;
    }));
    b->avancer(TransportCollabServi::periodeMs);
    ASSERT_TRUE(
        b->attendreEtat([](const QJsonObject& e) { return P::champ(e, 0, "texte") == u"Un de A, hors ligne"_qs; }));
    for (auto* p : {a.get(), b.get()}) {
        const QJsonObject e = p->etat();
        EXPECT_EQ(P::champ(e, 0, "texte"), u"Un de A, hors ligne"_qs) << p->libelle().toStdString();
        EXPECT_EQ(P::champ(e, 1, "texte"), u"Deux de B"_qs) << p->libelle().toStdString();
    }

    // A repart hors ligne et s'en va : sans réponse de la purge, son texte va au presse-papiers.
    couperLeService();
    a->taper(0, u"Un de A, parti"_qs);
    ASSERT_TRUE(Tests::attendreQue([&] { return putRefuseAvec("parti"); }, 10000));
    ASSERT_EQ(a->demander({{u"faire"_qs, u"partir"_qs}}).value(u"ok"_qs), true);
    a->avancer(TransportCollabServi::delaiDePurgeMs);
    ASSERT_TRUE(a->attendreEtat([](const QJsonObject& e) { return e.value(u"parti"_qs).toBool(); }));
    // Le presse-papiers de l'écran, que le poste A tient encore : le dernier texte de
    // sa page (les blocs de la page de la doublure y sont sur des lignes à part).
    const auto lignes = [] { return QGuiApplication::clipboard()->text().split(u'\n', Qt::SkipEmptyParts); };
    EXPECT_TRUE(Tests::attendreQue(
        [&] {
            return lignes() == QStringList{u"Un de A, parti"_qs, u"Deux de B"_qs};
        },
        10000))
        << QGuiApplication::clipboard()->text().toStdString();
    EXPECT_EQ(texteServi(), "Un de A, hors ligne\n\nDeux de B");
}
