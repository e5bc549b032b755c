// L'écran « Mon profil », sans affichage, contre la doublure : les noms
// envoyés avec leurs espaces, un échec du consentement pendant qu'un nom
// s'enregistre, la photo qui part en une partie « file » aux octets
// inchangés, les lectures manquées, et les tables des textes calculés.

#include "Core/Apparence/Toasts.h"
#include "Core/Profil/ProfilModele.h"
#include "Plateforme/Fichiers/ChoixDePhotos.h"
#include "tests/Session/BancSession.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <chrono>

using namespace std::chrono_literals;

namespace {
const std::string cheminProfil = "/api/assistant/me/profil";

// The text is copied out, and no toast gives nullopt. Comparing the result with a string therefore
// fails cleanly when no toast is up, with no pointer to check first.
std::optional<QString> toastCourant() {
    const auto& t = Toasts::partage().courant();
    return t ? std::optional(t->texte) : std::nullopt;
}
}  // namespace

class ProfilTest : public BancSession {
protected:
    void SetUp() override {
        BancSession::SetUp();
        connecter();
        // The toasts are shared by the whole process, so one left by an earlier test is closed
        // before this one starts, and again at the end.
        Toasts::partage().fermer();
        // A known starting account: two names, consent refused, no photo. The record of requests
        // is emptied just after, so the first profile read of a test is its first request.
        serveur.deposer("/compte/" + idCompte, R"({"prenom":"Zoé","nom":"Martin","marketingOptin":false})");
        serveur.oublierRequetes();
        Plateforme::ChoixDePhotos::installer(&photos);
    }
    void TearDown() override {
        // The installed pointer designates a member of this fixture, so it is withdrawn before the
        // member disappears.
        Plateforme::ChoixDePhotos::installer(nullptr);
        Toasts::partage().fermer();
        BancSession::TearDown();
    }
    // Waits for the read to end but does not judge it: uneLectureManquee relies on this to obtain
    // a failed model. Other tests check etat().valeur() before using the profile.
    std::unique_ptr<ProfilModele> charge() {
        auto m = std::make_unique<ProfilModele>(*session);
        attendre(m->charger());
        return m;
    }
    // aLire is what the next reads return, as bytes and an error text, either of which may be
    // missing; lus keeps the paths read, in order.
    Plateforme::ChoixDePhotosEnMemoire photos;
};

TEST_F(ProfilTest, lesNomsPartentAvecLeursEspaces) {
    auto m = charge();
    ASSERT_TRUE(m->etat().valeur());
    EXPECT_EQ(m->prenom(), u"Zoé"_qs);
    EXPECT_EQ(m->nom(), u"Martin"_qs);
    // "e" followed by a combining acute accent: other code points than "é", but the same text by
    // Unicode canonical equivalence, so it must not count as a change.
    const QString zoeDecomposee = QString::fromUtf8("Zoe\u0301");
    // Spaces and tabs at the edges do not count as a change, but a line feed does, and so does a
    // difference of case.
    const std::pair<QString, bool> cas[] = {
        {u" Zoé\t"_qs, false}, {u"Zoé\n"_qs, true}, {u"zoé"_qs, true}, {zoeDecomposee, false}, {u"Zoé-Anne"_qs, true},
    };
    for (const auto& [prenom, modifie] : cas) {
        m->definirPrenom(prenom);
        EXPECT_EQ(m->identiteModifiee(), modifie) << prenom.toStdString();
    }
    m->definirPrenom(u" Zoé-Anne "_qs);
    m->enregistrer();
    // enCours() is true as soon as enregistrer() returns; that is what makes the second call below
    // do nothing.
    EXPECT_TRUE(m->enCours());
    m->enregistrer();  // une seconde fois pendant l'envoi : rien
    ASSERT_TRUE(Tests::attendreQue([&] { return !m->enCours(); }));
    EXPECT_EQ(nombre(cheminProfil), 2);  // la lecture et un enregistrement
    // Trimming serves to decide whether something changed, not to build the body: the first name
    // leaves with both its spaces, and the untouched last name goes with it.
    EXPECT_EQ(derniere(cheminProfil, "PUT").corps, R"({"prenom":" Zoé-Anne ","nom":"Martin"})");
    EXPECT_EQ(toastCourant(), u"Profil enregistré."_qs);
    EXPECT_EQ(m->etat().valeur()->prenom, u"Zoé-Anne"_qs);  // la doublure rogne
    EXPECT_EQ(m->prenom(), u" Zoé-Anne "_qs);               // le champ garde sa frappe
}

TEST_F(ProfilTest, unEchecDuConsentementGardeLeNomEnregistreEntreTemps) {
    auto m = charge();
    ReponseScriptee lentEtRefuse;
    lentEtRefuse.statut = 500;
    lentEtRefuse.delai = 400ms;
    // Two replies queued for the same route, used in the order the requests arrive: the slow
    // failure must go to the consent, the normal one to the name.
    serveur.scripter("PUT", cheminProfil, lentEtRefuse);
    ReponseScriptee normal;
    normal.garderLaReponse = true;
    serveur.scripter("PUT", cheminProfil, normal);

    m->basculerMarketing(true);
    EXPECT_EQ(m->etat().valeur()->marketingOptin, true);  // aussitôt
    // The read and the consent make two requests. Saving the name before the second has arrived
    // could hand it the slow failure and turn the scenario round.
    ASSERT_TRUE(attendreRequetes(cheminProfil, 2));
    m->definirPrenom(u"Zoé-Anne"_qs);
    m->enregistrer();
    // The consent is still waiting for its 400 ms reply at this point; enCours() follows the
    // saving of the names and does not wait for it.
    ASSERT_TRUE(Tests::attendreQue([&] { return !m->enCours(); }));
    EXPECT_EQ(m->etat().valeur()->prenom, u"Zoé-Anne"_qs);
    // The toast of the successful save is closed so that the wait below can end on the failure's
    // toast and not on this one.
    Toasts::partage().fermer();
    ASSERT_TRUE(Tests::attendreQue([&] { return toastCourant().has_value(); }));
    EXPECT_EQ(toastCourant(), u"Erreur 500"_qs);
    // The failure puts back the consent alone. Restoring the whole profile as it was before the
    // toggle would also bring back "Zoé" and lose the name saved meanwhile.
    EXPECT_EQ(m->etat().valeur()->marketingOptin, false);
    EXPECT_EQ(m->etat().valeur()->prenom, u"Zoé-Anne"_qs);
    // Index 0 is the read and index 1 the consent, which travels alone, without the names.
    EXPECT_EQ(corpsDe(serveur.requetes()[1]).dump(), R"({"marketingOptin":true})");

    // Un consentement jusque-là absent redevient absent.
    serveur.deposer("/compte/" + idCompte + "/marketingOptin", "null");
    ReponseScriptee sansConsentement;
    sansConsentement.corps =
        R"({"id":"u","email":"zoe@example.org","nom":"Martin","prenom":"Zoé","nomComplet":"Zoé Martin"})";
    serveur.scripter("GET", cheminProfil, sansConsentement);
    attendre(m->charger());
    // The consent has three states: true, false and absent. The scripted profile leaves the key
    // out, which must read as absent and not as false.
    ASSERT_FALSE(m->etat().valeur()->marketingOptin);
    ReponseScriptee refus;
    refus.statut = 503;
    serveur.scripter("PUT", cheminProfil, refus);
    m->basculerMarketing(true);
    // After the refusal the value must be absent again; going back to false would invent an answer
    // that the user did not give.
    ASSERT_TRUE(Tests::attendreQue([&] { return !m->etat().valeur()->marketingOptin.has_value(); }));
}

TEST_F(ProfilTest, laPhotoPartTelleQuelle) {
    auto m = charge();
    // Un PNG, envoyé sans conversion sous le nom et le type fixes.
    const QByteArray png = QByteArray::fromHex("89504e470d0a1a0a0000000d49484452") + QByteArray(300, '\x07');
    // Bytes and no error text: a successful read.
    photos.aLire = {png, std::nullopt};
    m->photoChoisie(u"/tmp/chat.png"_qs);
    // The account starts without a photo, so an image in the profile marks the end of the upload.
    ASSERT_TRUE(Tests::attendreQue([&] { return m->etat().valeur()->image.has_value(); }));
    EXPECT_EQ(toastCourant(), u"Photo mise à jour."_qs);
    EXPECT_EQ(serveur.lire("/compte/" + idCompte + "/avatarRecu/nom"), "\"avatar.jpg\"");
    EXPECT_EQ(serveur.lire("/compte/" + idCompte + "/avatarRecu/type"), "\"image/jpeg\"");
    // Size and SHA-256 are both taken from what the server received; for this content the size is
    // 16 + 300 = 316 bytes. Any conversion on the way would alter the hash.
    EXPECT_EQ(serveur.lire("/compte/" + idCompte + "/avatarRecu/octets"), std::to_string(png.size()));
    EXPECT_EQ(serveur.lire("/compte/" + idCompte + "/avatarRecu/empreinte"),
              '"' + QCryptographicHash::hash(png, QCryptographicHash::Sha256).toHex().toStdString() + '"');
    EXPECT_EQ(nombre("/api/assistant/me/avatar"), 1);

    // Le même élément : rien ; un élément sans données : rien ; une erreur de lecture : son texte.
    m->photoChoisie(u"/tmp/chat.png"_qs);
    photos.aLire = {};
    m->photoChoisie(u"/tmp/vide.png"_qs);
    Toasts::partage().fermer();
    photos.aLire = {std::nullopt, u"Lecture impossible."_qs};
    m->photoChoisie(u"/tmp/illisible.png"_qs);
    EXPECT_EQ(toastCourant(), u"Lecture impossible."_qs);
    // A request sent by mistake would take a moment to arrive; the pause gives it time to show up
    // before the count.
    laisserTourner(100);
    EXPECT_EQ(nombre("/api/assistant/me/avatar"), 1);
    EXPECT_EQ(photos.lus, (QStringList{u"/tmp/chat.png"_qs, u"/tmp/vide.png"_qs, u"/tmp/illisible.png"_qs}));
}

// La boîte du bureau (sa doublure de dialogues) et le vrai fichier sur le disque.
TEST_F(ProfilTest, laBoiteDuBureauNOffreQueDesImagesEtEnvoieLeFichierTelQuel) {
    auto m = charge();
    Plateforme::DialoguesDeFichiersEnMemoire boites;
    Plateforme::DialoguesDeFichiers::installer(&boites);
    Plateforme::ChoixDePhotosDuBureau bureau;
    // This replaces the in-memory picker installed by SetUp, so the model now reads through the
    // desktop one, from the disk.
    Plateforme::ChoixDePhotos::installer(&bureau);
    // A failed ASSERT leaves the function at once; a destructor still runs then. Declared after
    // the dialogs, it withdraws them before they are destroyed.
    struct Remise {
        ~Remise() { Plateforme::DialoguesDeFichiers::installer(nullptr); }
    } remise;
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    // Writes real bytes and gives back the path. The QFile closes when the lambda ends, so the
    // content is complete on disk before the caller uses it.
    const auto ecrire = [&](const QString& nom, const QByteArray& octets) {
        const QString chemin = dossier.filePath(nom);
        QFile f(chemin);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(octets);
        return chemin;
    };
    // Un JPEG qui porte un CR LF, un NUL et un Ctrl-Z : rien ne doit le lire en texte ni le convertir.
    const QByteArray jpeg = QByteArray::fromHex("ffd8ffe000104a46494600010100") + QByteArray("\r\n\0\x1a\n", 5) +
                            QByteArray(70000, '\xab') + QByteArray::fromHex("ffd9");
    // The explicit length 5 in the content above keeps the bytes that follow the NUL, where a
    // plain C string would stop. In all 14 + 5 + 70000 + 2 = 70021 bytes, the size expected from
    // the picker and from the server.
    const QString photo = ecrire(u"photo.jpg"_qs, jpeg);

    // Renoncer : rien de choisi.
    EXPECT_EQ(bureau.choisir(nullptr), std::nullopt);
    boites.aOuvrir = {photo};
    EXPECT_EQ(bureau.choisir(nullptr), photo);
    // The dialog given up counts as an opening too, so the request examined below is the second
    // one.
    ASSERT_EQ(boites.ouvertures.size(), 2);
    // Une seule photo, des images seulement.
    const Plateforme::DemandeDOuverture& demande = boites.ouvertures.last();
    EXPECT_FALSE(demande.plusieurs);
    ASSERT_EQ(demande.types.size(), 1);
    const QStringList motifs = demande.types.first().motifs;
    for (const char* image : {"*.jpg", "*.jpeg", "*.png", "*.heic"})
        EXPECT_TRUE(motifs.contains(QString::fromLatin1(image))) << image;
    // A pattern for all files would make the list of image types pointless, so its absence is
    // checked as well as that of other formats.
    for (const char* autre : {"*", "*.*", "*.pdf", "*.txt", "*.svg"})
        EXPECT_FALSE(motifs.contains(QString::fromLatin1(autre))) << autre;
    EXPECT_EQ(bureau.taille(photo), jpeg.size());

    m->photoChoisie(photo);
    ASSERT_TRUE(Tests::attendreQue([&] { return m->etat().valeur()->image.has_value(); }));
    EXPECT_EQ(serveur.lire("/compte/" + idCompte + "/avatarRecu/octets"), std::to_string(jpeg.size()));
    EXPECT_EQ(serveur.lire("/compte/" + idCompte + "/avatarRecu/empreinte"),
              '"' + QCryptographicHash::hash(jpeg, QCryptographicHash::Sha256).toHex().toStdString() + '"');
    // The toast has its own wait, so the test does not depend on whether it appears before or
    // after the image in the profile.
    ASSERT_TRUE(Tests::attendreQue([&] { return toastCourant() == u"Photo mise à jour."_qs; }));
    EXPECT_EQ(nombre("/api/assistant/me/avatar"), 1);

    // Un fichier choisi puis disparu avant sa lecture : un toast qui le nomme, rien n'est envoyé.
    const QString partie = ecrire(u"partie.png"_qs, QByteArray::fromHex("89504e470d0a1a0a"));
    boites.aOuvrir = {partie};
    const auto choisie = bureau.choisir(nullptr);
    ASSERT_EQ(choisie, partie);
    // The path was valid when chosen; the file vanishes between the choice and the read, as it can
    // on a real desktop.
    ASSERT_TRUE(QFile::remove(partie));
    Toasts::partage().fermer();
    m->photoChoisie(*choisie);
    // No wait is needed: the read fails inside photoChoisie, and the toast is up when the call
    // returns.
    EXPECT_EQ(toastCourant(), u"La photo « partie.png » n'existe plus."_qs);
    EXPECT_EQ(bureau.taille(partie), std::nullopt);
    // Un dossier à la place d'un fichier : illisible, rien n'est envoyé non plus.
    ASSERT_TRUE(QDir(dossier.path()).mkdir(u"album.jpg"_qs));
    Toasts::partage().fermer();
    m->photoChoisie(dossier.filePath(u"album.jpg"_qs));
    // The path exists this time, so the message speaks of a failed read and not of a file that is
    // gone.
    EXPECT_EQ(toastCourant(), u"La photo « album.jpg » n'a pas pu être lue."_qs);
    laisserTourner(100);
    // Still the single upload of the first photo: neither the missing file nor the folder reached
    // the server.
    EXPECT_EQ(nombre("/api/assistant/me/avatar"), 1);
}

TEST_F(ProfilTest, uneLectureManquee) {
    ReponseScriptee panne;
    panne.statut = 500;
    serveur.scripter("GET", cheminProfil, panne);
    auto m = charge();
    // With no profile to show yet, the failure becomes the state itself and no toast appears.
    ASSERT_TRUE(m->etat().message());
    EXPECT_EQ(*m->etat().message(), u"Erreur 500"_qs);
    EXPECT_FALSE(toastCourant());
    // The scripted failure served once, so this read gets the normal reply.
    attendre(m->charger());
    ASSERT_TRUE(m->etat().valeur());
    // Les champs reprennent les valeurs lues ; une panne ensuite garde le profil et passe par un message.
    m->definirNom(u"Autre"_qs);
    serveur.scripter("GET", cheminProfil, panne);
    attendre(m->charger());
    ASSERT_TRUE(m->etat().valeur());
    // A failed read touches neither the profile nor what is being typed: the edit stays and the
    // failure goes to a toast.
    EXPECT_EQ(m->nom(), u"Autre"_qs);
    EXPECT_EQ(toastCourant(), u"Erreur 500"_qs);
    attendre(m->charger());
    // A successful read, on the other hand, fills the fields again and drops the unsaved edit.
    EXPECT_EQ(m->nom(), u"Martin"_qs);
}

TEST_F(ProfilTest, laConnexionSelonLeMotDePasse) {
    const QString deuxFacteurs =
        u"La double authentification se règle sur le portail web, et ne couvre pas la "
        u"connexion avec Google, Microsoft ou Apple."_qs;
    // Each row gives a piece of JSON, then what the model must draw from it: which form the sheet
    // takes, the name for the external account, and the note. An empty provider list falls back on
    // "un compte externe", the same words as when the key is missing.
    const struct {
        const char* champs;
        bool changement;
        QString compteExterne;
        QString note;
    } cas[] = {
        {R"("aUnMotDePasse":true)", true, u"un compte externe"_qs, deuxFacteurs},
        {R"("aUnMotDePasse":false,"fournisseursRelies":"Google")", false, u"Google"_qs,
         u"Ce compte se connecte avec Google. Définir un mot de passe vous donne un second chemin, indépendant d'un "
         u"tiers. "_qs +
             deuxFacteurs},
        {R"("aUnMotDePasse":false,"fournisseursRelies":"")", false, u"un compte externe"_qs,
         u"Ce compte se connecte avec un compte externe. Définir un mot de passe vous donne un second chemin, "
         u"indépendant d'un tiers. "_qs +
             deuxFacteurs},
        // Absent : la note et la feuille comme pour un compte qui en a un.
        {R"("deuxFacteurs":true)", true, u"un compte externe"_qs, deuxFacteurs},
    };
    for (const auto& c : cas) {
        ReponseScriptee r;
        // The fixed part ends with a comma and the brace is added last, so each row must supply at
        // least one member, without a trailing comma.
        r.corps = std::string(R"({"id":"u","email":"zoe@example.org","nom":"","prenom":"","nomComplet":"",)") +
                  c.champs + "}";
        serveur.scripter("GET", cheminProfil, r);
        auto m = charge();
        ASSERT_TRUE(m->etat().valeur()) << c.champs;
        EXPECT_EQ(m->feuilleDeChangement(), c.changement) << c.champs;
        EXPECT_EQ(m->compteExterne(), c.compteExterne) << c.champs;
        EXPECT_EQ(m->noteConnexion(), c.note) << c.champs;
    }
}

// La note ne nomme que les fournisseurs que l'écran de connexion offre ; un
// profil qui n'en dit rien les nomme tous.
TEST_F(ProfilTest, laNoteNeNommeQueLesFournisseursOfferts) {
    const QString debut = u"La double authentification se règle sur le portail web"_qs;
    // The second row omits Microsoft: as soon as the profile speaks of one provider, a missing one
    // counts as not offered, and Apple stands alone. With all three refused, the sentence ends
    // after its first half.
    const struct {
        const char* champs;
        QString note;
    } cas[] = {
        {R"("googleDisponible":true,"microsoftDisponible":true,"appleDisponible":false)",
         debut + u", et ne couvre pas la connexion avec Google ou Microsoft."_qs},
        {R"("googleDisponible":false,"appleDisponible":true)",
         debut + u", et ne couvre pas la connexion avec Apple."_qs},
        {R"("googleDisponible":false,"microsoftDisponible":false,"appleDisponible":false)", debut + u"."_qs},
        {R"("aUnMotDePasse":true)", debut + u", et ne couvre pas la connexion avec Google, Microsoft ou Apple."_qs},
    };
    for (const auto& c : cas) {
        ReponseScriptee r;
        r.corps = std::string(R"({"id":"u","email":"zoe@example.org","nom":"","prenom":"","nomComplet":"",)") +
                  c.champs + "}";
        // The reply is scripted before charge(), which reads the profile at once; each row gets
        // its own model, so nothing carries over.
        serveur.scripter("GET", cheminProfil, r);
        auto m = charge();
        ASSERT_TRUE(m->etat().valeur()) << c.champs;
        EXPECT_EQ(m->noteConnexion(), c.note) << c.champs;
    }
}

TEST(ProfilTextes, initiales) {
    const struct {
        QString prenom, nom, email, initiales;
    } initiales[] = {
        {u"élise"_qs, u"zola"_qs, u"e@x.fr"_qs, u"ÉZ"_qs},
        {u""_qs, u""_qs, u"yves@x.fr"_qs, u"Y"_qs},
        {u"Zoé"_qs, u""_qs, u"z@x.fr"_qs, u"Z"_qs},
        {QString::fromUtf8("👍🏽Zoé"), u"Martin"_qs, u"z@x.fr"_qs, QString::fromUtf8("👍🏽M")},
        {u""_qs, u""_qs, u""_qs, u""_qs},
    };
    for (const auto& c : initiales) {
        Profil p;
        p.prenom = c.prenom;
        p.nom = c.nom;
        p.email = c.email;
        EXPECT_EQ(ProfilModele::initiales(p), c.initiales) << c.prenom.toStdString();
    }
}
