// Le premier onglet de l'anonymiseur contre la doublure : les catégories et
// leurs choix par défaut, l'envoi d'un vrai fichier, chaque issue de la
// réponse, le nom sûr du document remis, et les fichiers remis écrits 0600
// dans le dossier temporaire à nous puis effacés.

#include "Core/Anonymiser/AnonymisationModele.h"
#include "Core/DossierPrive.h"
#include "Core/NotesCollab/Anonymiseur.h"
#include "tests/Session/BancSession.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

using J = nlohmann::ordered_json;

namespace {

const std::string routeAnonymiser = "/api/assistant/anonymiser";

class BancAnonymisation : public BancSession {
protected:
    void SetUp() override {
        BancSession::SetUp();
        connecter();
        serveur.oublierRequetes();
        modele = std::make_unique<AnonymisationModele>(*session);
    }
    void TearDown() override {
        modele.reset();
        BancSession::TearDown();
    }
    QString fichier(const QString& nom, const QByteArray& octets) {
        const QString chemin = dossier.filePath(nom);
        QFile f(chemin);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(octets);
        return chemin;
    }
    std::vector<J> envois() const {
        std::vector<J> e;
        for (const auto& r : serveur.requetes())
            if (r.chemin == routeAnonymiser && r.methode == "POST")
                e.push_back(corpsDe(r));
        return e;
    }
    // Envoie un fichier et attend la fin du travail.
    void envoyer(const QByteArray& octets = "Écrire à zoe@exemple.fr ou au 06 12 34 56 78.") {
        modele->traiter({fichier(u"notes.txt"_qs, octets)});
        EXPECT_TRUE(modele->travail());
        EXPECT_TRUE(Tests::attendreQue([&] { return !modele->travail(); }));
    }
    QTemporaryDir dossier;
    std::unique_ptr<AnonymisationModele> modele;
};

API::ResultatAnonymisation avecNom(std::optional<QString> nom) {
    API::ResultatAnonymisation r;
    r.ok = true;
    r.filename = std::move(nom);
    return r;
}

}  // namespace

TEST(AnonymisationModele, laNoteDuMode) {
    const QString jetons = AnonymisationModele::noteDuMode(u"token"_qs);
    EXPECT_TRUE(jetons.startsWith(u"Les valeurs deviennent des jetons stables."_qs));
    for (const QString& autre : {u"redact"_qs, u"Token"_qs, QString(), u"token "_qs})
        EXPECT_TRUE(AnonymisationModele::noteDuMode(autre).startsWith(u"Les valeurs sont biffées."_qs))
            << autre.toStdString();
}

TEST(AnonymisationModele, leNomSurDuDocument) {
    struct Cas {
        std::optional<QString> servi;
        QString attendu;
    };
    for (const Cas& c : {Cas{std::nullopt, u"document"_qs}, Cas{u"rapport.docx"_qs, u"rapport.docx"_qs},
                         Cas{u"a/b/rapport.txt"_qs, u"rapport.txt"_qs}, Cas{u"../../.bashrc"_qs, u".bashrc"_qs},
                         Cas{u".."_qs, u"document"_qs}, Cas{u"."_qs, u"document"_qs}, Cas{QString(), u"document"_qs},
                         Cas{u"dossier/.."_qs, u"document"_qs}, Cas{u"dossier/"_qs, u"document"_qs},
                         Cas{u"..\\..\\x.txt"_qs, u"x.txt"_qs}, Cas{u"/etc/passwd"_qs, u"passwd"_qs}}) {
        const QString nom = AnonymisationModele::nomDuDocument(avecNom(c.servi));
        EXPECT_EQ(nom, c.attendu) << c.servi.value_or(u"(absent)"_qs).toStdString();
        EXPECT_FALSE(nom.contains(u'/'));
    }
}

TEST(AnonymisationModele, lesOctetsDuDocument) {
    API::ResultatAnonymisation r;
    EXPECT_FALSE(AnonymisationModele::octetsDuDocument(r));
    r.contentBase64 = u"pas du base64 !"_qs;
    EXPECT_FALSE(AnonymisationModele::octetsDuDocument(r));
    r.contentBase64 = QString::fromLatin1(QByteArray("\x00\x01PDF", 5).toBase64());
    EXPECT_EQ(AnonymisationModele::octetsDuDocument(r), QByteArray("\x00\x01PDF", 5));
    r.content = u"Écrit à <EMAIL_1>"_qs;
    EXPECT_EQ(AnonymisationModele::octetsDuDocument(r), u"Écrit à <EMAIL_1>"_qs.toUtf8());
}

TEST_F(BancAnonymisation, lesCategoriesEtLeursChoixParDefaut) {
    modele->basculer(u"iban"_qs);
    attendre(modele->chargerTypes());
    ASSERT_NE(modele->etatTypes().valeur(), nullptr);
    EXPECT_FALSE(modele->etatTypes().valeur()->isEmpty());
    // Les choix par défaut remplacent tout choix d'avant.
    EXPECT_EQ(modele->choisis(), (QStringList{u"email"_qs, u"telephone"_qs}));
    modele->basculer(u"email"_qs);
    EXPECT_EQ(modele->choisis(), QStringList{u"telephone"_qs});
    modele->basculer(u"email"_qs);
    EXPECT_EQ(modele->choisis(), (QStringList{u"telephone"_qs, u"email"_qs}));
    // Une relecture qui échoue garde la liste montrée.
    serveur.scripter("GET", routeAnonymiser, {500, R"({"error":"panne"})"});
    attendre(modele->chargerTypes());
    EXPECT_NE(modele->etatTypes().valeur(), nullptr);
}

TEST_F(BancAnonymisation, uneLecturePremiereQuiEchoue) {
    serveur.scripter("GET", routeAnonymiser, {500, R"({"error":"panne"})"});
    attendre(modele->chargerTypes());
    EXPECT_EQ(modele->etatTypes().cas(), Chargement<AnonymisationModele::Types>::Cas::echec);
}

TEST_F(BancAnonymisation, unFichierEnvoyeEtSonResultat) {
    attendre(modele->chargerTypes());
    modele->definirMode(u"token"_qs);
    envoyer();
    ASSERT_TRUE(modele->resultat().has_value()) << modele->erreur().value_or(QString()).toStdString();
    EXPECT_FALSE(modele->erreur());
    EXPECT_EQ(modele->resultat()->entitiesFound, 2);
    ASSERT_TRUE(modele->resultat()->mappingCsv);
    const auto e = envois();
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0]["filename"], "notes.txt");
    EXPECT_EQ(e[0]["keys"], J::array({"email", "telephone"}));
    EXPECT_EQ(e[0]["mode"], "token");
    EXPECT_EQ(e[0]["tokenFormat"], "angle");
    EXPECT_EQ(QByteArray::fromBase64(QByteArray::fromStdString(e[0]["dataBase64"].get<std::string>())),
              QByteArray("Écrire à zoe@exemple.fr ou au 06 12 34 56 78."));
}

// Ce que la doublure anonymise se restaure ici avec sa table : des jetons que
// la restauration reconnaît, stables pour une même valeur, chaque catégorie choisie.
TEST_F(BancAnonymisation, ceQuiEstAnonymiseSeRestaureAvecSaTable) {
    attendre(modele->chargerTypes());
    modele->definirMode(u"token"_qs);
    modele->basculer(u"personne"_qs);
    const QString original = u"Jean Dupont écrit à zoe@exemple.fr, puis Mme Lefèvre au 06 12 34 56 78 ; "
                             u"Jean Dupont relance zoe@exemple.fr."_qs;
    envoyer(original.toUtf8());
    ASSERT_TRUE(modele->resultat());
    const auto& r = *modele->resultat();
    ASSERT_TRUE(r.content && r.mappingCsv);
    for (const char* valeur : {"Jean Dupont", "zoe@exemple.fr", "Mme Lefèvre", "06 12 34 56 78"})
        EXPECT_FALSE(r.content->contains(QString::fromUtf8(valeur))) << valeur << " | " << r.content->toStdString();
    EXPECT_EQ(r.entitiesFound, 6);
    // Une rangée par jeton, chacun au format strict de la table.
    const auto lignes = Anonymiseur::lignesDeTable(*r.mappingCsv);
    EXPECT_EQ(lignes.size(), 4) << r.mappingCsv->toStdString();
    const auto restauration = Anonymiseur::restaurer(*r.content, *r.mappingCsv);
    EXPECT_EQ(restauration.texte, original);
    EXPECT_EQ(restauration.restaures, 6);
    EXPECT_TRUE(restauration.nonResolus.isEmpty());
}

TEST_F(BancAnonymisation, unFichierIllisibleNePartPas) {
    modele->traiter({dossier.filePath(u"absent.txt"_qs)});
    EXPECT_EQ(modele->erreur(), u"Fichier illisible."_qs);
    EXPECT_FALSE(modele->travail());
    modele->traiter({});
    laisserTourner();
    EXPECT_TRUE(envois().empty());
}

TEST_F(BancAnonymisation, chaqueIssueDeLaReponse) {
    struct Cas {
        int statut;
        const char* corps;
        std::optional<QString> erreur;
        bool resultat;
    };
    attendre(modele->chargerTypes());
    for (const Cas& c : {
             Cas{200, R"({"ok":false,"entitiesFound":0})", u"Erreur de traitement."_qs, false},
             Cas{200, R"({"entitiesFound":0})", u"Erreur de traitement."_qs, false},
             Cas{422, R"({"ok":false,"error":"Le document est illisible.","entitiesFound":0})",
                 u"Le document est illisible."_qs, false},
             Cas{200, R"({"ok":true,"content":"x"})", u"Réponse illisible."_qs, false},
             Cas{200, R"({"ok":true,"content":"x","entitiesFound":0})", std::nullopt, true},
         }) {
        serveur.scripter("POST", routeAnonymiser, {c.statut, c.corps});
        envoyer();
        EXPECT_EQ(modele->erreur(), c.erreur) << c.corps;
        EXPECT_EQ(modele->resultat().has_value(), c.resultat) << c.corps;
    }
}

TEST_F(BancAnonymisation, lesFichiersRemisSontAMoiSeulPuisEffaces) {
    attendre(modele->chargerTypes());
    serveur.scripter("POST", routeAnonymiser,
                     {200, R"({"ok":true,"filename":"../../rapport.txt","content":"Écrit à <EMAIL_1>",)"
                           R"("entitiesFound":1,"mappingCsv":"jeton,valeur\n<EMAIL_1>,zoe@exemple.fr\n"})"});
    envoyer();
    ASSERT_TRUE(modele->resultat());
    const auto document = modele->ecrireLeDocument();
    const auto table = modele->ecrireLaTable();
    ASSERT_TRUE(document);
    ASSERT_TRUE(table);
    const QString prive = QDir(DossierPrive::temporaire()).canonicalPath();
    for (const QString& chemin : {*document, *table}) {
        const QFileInfo i(chemin);
        EXPECT_EQ(i.dir().canonicalPath(), prive) << chemin.toStdString();
        const auto p = i.permissions();
        EXPECT_TRUE((p & QFileDevice::ReadOwner) && (p & QFileDevice::WriteOwner)) << chemin.toStdString();
        EXPECT_FALSE(p & (QFileDevice::ExeOwner | QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                          QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther |
                          QFileDevice::ExeOther))
            << chemin.toStdString();
    }
    EXPECT_EQ(QFileInfo(*document).fileName(), u"rapport.txt"_qs);
    EXPECT_EQ(QFileInfo(*table).fileName(), u"correspondance.csv"_qs);
    QFile t(*table);
    ASSERT_TRUE(t.open(QIODevice::ReadOnly));
    EXPECT_EQ(t.readAll(), QByteArray("jeton,valeur\n<EMAIL_1>,zoe@exemple.fr\n"));
    // Remis : effacé ; ce qui reste part avec le formulaire.
    modele->effacer(*table);
    EXPECT_FALSE(QFile::exists(*table));
    EXPECT_TRUE(QFile::exists(*document));
    modele.reset();
    EXPECT_FALSE(QFile::exists(*document));
}

TEST_F(BancAnonymisation, unDocumentCaviardeNAPasDeTable) {
    attendre(modele->chargerTypes());
    modele->definirMode(u"redact"_qs);
    envoyer();
    ASSERT_TRUE(modele->resultat());
    EXPECT_FALSE(modele->resultat()->mappingCsv);
    EXPECT_FALSE(modele->ecrireLaTable());
    EXPECT_EQ(envois().at(0)["mode"], "redact");
}
