// Le compte contre la doublure : profil, mot de passe, photo en multipart,
// suppression et transfert avec leurs preuves et refus, consommation.

#include "Core/API/Familles/Compte.h"
#include "Core/API/Familles/Demarrage.h"
#include "Core/API/RefusDeServeur.h"
#include "tests/Familles/Banc.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QRegularExpression>

#include <chrono>

using namespace std::chrono_literals;

namespace {

// Bench for the account screens. Its helpers either put the stored account in a given state or
// read a view back through the API, so that a check does not rely only on the answer to a write.
class BancCompte : public Banc {
public:
    Profil profil() { return attendre(api->get<Profil>(&proprietaire, Compte::profil)); }
    // Puts the account in the state where a first password can be set and where deletion asks for
    // a typed word instead of a password.
    void sansMotDePasse() { serveur.deposer("/compte/" + idCompte, R"({"aUnMotDePasse":false})"); }

    // Acme : Zoé propriétaire, Bob membre.
    void acme(const char* roleDeBob = "member") {
        // The account under test is the key of the owner entry, so its id is spliced into the
        // JSON. Bob's role decides whether Zoé is the only owner: with "member" her deletion is
        // blocked, with "owner" it is not.
        serveur.deposer("/organisations/o1", std::string(R"({"id":"o1","name":"Acme","membres":{")") + idCompte +
                                                 R"(":{"role":"owner","email":"zoe@example.org","nom":"Zoé"},
            "u_bob":{"role":")" + roleDeBob + R"(","email":"bob@example.org","nom":"Bob"}}})");
    }
    // Reads the transfer view for a choice. Both arguments are optional, and the path builder
    // decides what ends up in the query.
    VueTransfert vueTransfert(std::optional<QString> organisation, std::optional<QString> email) {
        return attendre(api->get<VueTransfert>(&proprietaire, API::cheminDuTransfert(organisation, email)));
    }
};

}  // namespace

TEST_F(BancCompte, leProfilNeRenvoieQueCeQuiChange) {
    struct Cas {
        const char* nom;
        API::PatchProfil patch;
        const char* corps;
    };
    // Fields without a value are left out of the body. A false is a value: the third case must
    // send it, or consent could never be withdrawn.
    const Cas cas[] = {
        {"le nom", {u"Zoé"_qs, u"Martin"_qs, std::nullopt}, R"({"prenom":"Zoé","nom":"Martin"})"},
        {"le consentement", {std::nullopt, std::nullopt, true}, R"({"marketingOptin":true})"},
        {"le retrait", {std::nullopt, std::nullopt, false}, R"({"marketingOptin":false})"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        const Profil rendu = attendre(api->enregistrerProfil(&proprietaire, c.patch));
        // Captured before profil() sends another request, so that it still describes the PUT.
        const auto envoyee = derniere("/api/assistant/me/profil");
        EXPECT_EQ(envoyee.methode, "PUT");
        EXPECT_EQ(envoyee.corps, c.corps);
        EXPECT_EQ(envoyee.entete("X-Quorel-Acces"), "1");
        // The answer to the write must equal a fresh read, which lets a caller keep it without
        // asking again.
        EXPECT_EQ(rendu, profil());
    }
    // The three writes add up: the name from the first survives the other two, and the consent is
    // the one sent last.
    const Profil p = profil();
    EXPECT_EQ(p.nomComplet, u"Zoé Martin"_qs);
    EXPECT_EQ(p.marketingOptin, false);
    EXPECT_EQ(p.email, QString::fromUtf8(email));
}

TEST_F(BancCompte, changerLeMotDePasse) {
    struct Cas {
        const char* nom;
        bool sansMotDePasse;
        std::optional<QString> ancien;
        QString nouveau;
        const char* corps;
        int statut;  // 0 : réussite
        const char* code;
    };
    // The cases form a chain. The first sets cheval-agrafe-1, the second replaces it with
    // pile-correcte-2, so the third fails because its old password is out of date. The last gives
    // the right old password, which leaves the length as the only reason for refusal.
    const Cas cas[] = {
        {"premier mot de passe", true, std::nullopt, u"cheval-agrafe-1"_qs, R"({"nouveau":"cheval-agrafe-1"})", 0, ""},
        {"changement", false, u"cheval-agrafe-1"_qs, u"pile-correcte-2"_qs,
         R"({"ancien":"cheval-agrafe-1","nouveau":"pile-correcte-2"})", 0, ""},
        {"ancien faux", false, u"cheval-agrafe-1"_qs, u"encore-un-autre"_qs,
         R"({"ancien":"cheval-agrafe-1","nouveau":"encore-un-autre"})", 403, "mot_de_passe_incorrect"},
        {"ancien manquant", false, std::nullopt, u"encore-un-autre"_qs, R"({"nouveau":"encore-un-autre"})", 400,
         "ancien_requis"},
        {"trop court", false, u"pile-correcte-2"_qs, u"court"_qs, R"({"ancien":"pile-correcte-2","nouveau":"court"})",
         400, "mot_de_passe_trop_court"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        // Only for the first case: resetting the account later would break the chain of passwords.
        if (c.sansMotDePasse)
            sansMotDePasse();
        if (c.statut == 0) {
            const Profil p = attendre(api->changerMotDePasse(&proprietaire, c.ancien, c.nouveau));
            EXPECT_EQ(p.aUnMotDePasse, true);
        } else {
            const auto e = erreurDe([&] { attendre(api->changerMotDePasse(&proprietaire, c.ancien, c.nouveau)); });
            EXPECT_EQ(e.statut(), c.statut);
            const auto refus = RefusDeServeur::depuis(e);
            // Asserted because the next line dereferences the refusal, which is empty if the error
            // body could not be read as one.
            ASSERT_TRUE(refus);
            EXPECT_EQ(refus->code, QString::fromUtf8(c.code));
        }
        // Checked after refusals too: the short password "court" does go out, so that refusal
        // comes from the server and not from a check on the client.
        const auto envoyee = derniere("/api/assistant/me/motdepasse");
        EXPECT_EQ(envoyee.methode, "POST");
        EXPECT_EQ(envoyee.corps, c.corps);
    }
    // Le mot de passe n'est gardé que par son empreinte.
    EXPECT_EQ(serveur.lire("/compte/" + idCompte).find("pile-correcte-2"), std::string::npos);
}

TEST_F(BancCompte, laPhotoPartEnMultipart) {
    // The explicit size and the 3000 zero bytes matter: code that treated the photo as a C string
    // would stop at the first zero and lose "--fin". The total is 8 + 3000 + 5 = 3013 bytes.
    const QByteArray png = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(3000, '\0') + "--fin";
    // The declared type is JPEG although the bytes start like a PNG. The type is passed on as
    // given and is not deduced from the content.
    const Profil p = attendre(api->televerserAvatar(&proprietaire, png, u"image/jpeg"_qs, u"avatar.jpg"_qs));
    ASSERT_TRUE(p.image);
    EXPECT_EQ(profil().image, p.image);

    const auto envoyee = derniere("/api/assistant/me/avatar");
    EXPECT_EQ(envoyee.methode, "POST");
    // The boundary is a fixed prefix followed by groups of 8, 4, 4, 4 and 12 uppercase hexadecimal
    // digits. The anchors make sure the header holds nothing else.
    static const QRegularExpression forme(QStringLiteral(
        "^multipart/form-data; boundary=(Quorel-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12})$"));
    const auto m = forme.match(QString::fromStdString(envoyee.entete("Content-Type")));
    ASSERT_TRUE(m.hasMatch()) << envoyee.entete("Content-Type");
    // La doublure a lu une seule partie "file", nommée et typée comme attendu, avec les octets de la photo.
    EXPECT_EQ(magasin("/compte/" + idCompte + "/avatarRecu"),
              (nlohmann::ordered_json{
                  {"nom", "avatar.jpg"},
                  {"type", "image/jpeg"},
                  {"octets", png.size()},
                  {"empreinte", QCryptographicHash::hash(png, QCryptographicHash::Sha256).toHex().toStdString()}}));
    // The multipart request must still carry the client header.
    EXPECT_FALSE(envoyee.entete("X-Quorel-Client").empty());

    // Une nouvelle frontière à chaque envoi.
    attendre(api->televerserAvatar(&proprietaire, png, u"image/jpeg"_qs, u"avatar.jpg"_qs));
    EXPECT_NE(derniere("/api/assistant/me/avatar").entete("Content-Type"), envoyee.entete("Content-Type"));
}

TEST(CorpsDeLAvatar, octetsExacts) {
    // Rien avant la ligne d'ouverture ; CR LF après le "--" de fermeture ; nom et type tels quels.
    const QByteArray photo("\x89PNG\r\n--F\r\n", 11);
    // The photo contains "--F" and ends with its own CR LF. Both stay as they are, and the CR LF
    // before the closing boundary is added on top, so the reader can remove exactly one.
    EXPECT_EQ(API::corpsDeLAvatar("Quorel-F", photo, u"image/jpeg"_qs, u"avatar.jpg"_qs),
              QByteArray("--Quorel-F\r\n"
                         "Content-Disposition: form-data; name=\"file\"; filename=\"avatar.jpg\"\r\n"
                         "Content-Type: image/jpeg\r\n"
                         "\r\n") +
                  photo + "\r\n--Quorel-F--\r\n");
    // With no photo, the blank line that ends the part headers is directly followed by the CR LF
    // of the closing boundary. The "é" of the name is written as its two UTF-8 bytes, c3 a9.
    EXPECT_EQ(API::corpsDeLAvatar("B", {}, u"image/png"_qs, u"photo é.png"_qs),
              QByteArray("--B\r\nContent-Disposition: form-data; name=\"file\"; filename=\"photo \xc3\xa9.png\"\r\n"
                         "Content-Type: image/png\r\n\r\n\r\n--B--\r\n"));
}

TEST_F(BancCompte, unNomOuUnTypeQuiCasseraitLEnTeteNePartPas) {
    struct Cas {
        QString type;
        QString nom;
    };
    // A quote would end the filename early, a CR LF would start a new header, and a blank line in
    // the type would end the headers and begin the content.
    const Cas cas[] = {
        {u"image/jpeg"_qs, u"a\"; name=\"autre"_qs},
        {u"image/jpeg"_qs, u"a.jpg\r\nX-Injecte: 1"_qs},
        {u"image/jpeg\r\n\r\nfaux"_qs, u"avatar.jpg"_qs},
    };
    // The failure is an encoding error, raised while the body is being built and so before there
    // is anything to send.
    for (const auto& c : cas) {
        EXPECT_EQ(erreurDe([&] { attendre(api->televerserAvatar(&proprietaire, "x", c.type, c.nom)); }).genre(),
                  APIError::Genre::encodage);
    }
    // Confirms it from the server side: no request arrived for any of the cases.
    EXPECT_TRUE(serveur.requetes().empty());
}

TEST_F(BancCompte, laSuppressionAvecSaPreuve) {
    struct Cas {
        const char* nom;
        bool sansMotDePasse;
        QString saisie;
        const char* corps;
    };
    // Spaces can belong to a password, so they are kept. The confirmation word is trimmed, since a
    // stray space or line break there means nothing.
    const Cas cas[] = {
        {"mot de passe gardé tel quel", false, u"  mon secret "_qs, R"({"motDePasse":"  mon secret "})"},
        {"mot rogné", true, u"  SUPPRIMER\n"_qs, R"({"mot":"SUPPRIMER"})"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        // The first case deletes the account, so each pass starts from an emptied store.
        serveur.deposer("/compte", "{}");
        if (c.sansMotDePasse)
            sansMotDePasse();
        // The boot call succeeds here and must fail after the deletion: the same call on both
        // sides shows that the deletion is what changed the result.
        attendre(api->get<Boot>(&proprietaire, Demarrage::amorcage));
        // The proof comes from the server's view, and it decides whether the typed text is sent as
        // motDePasse or as mot.
        const auto vue = attendre(api->get<VueSuppression>(&proprietaire, Compte::suppression));
        EXPECT_TRUE(vue.actionActive(c.saisie));
        attendre(api->sendVoid(&proprietaire, Compte::suppression, "POST",
                               API::CorpsSuppression::pour(vue.preuve, c.saisie)));
        EXPECT_EQ(derniere("/api/assistant/me/suppression").corps, c.corps);
        EXPECT_EQ(magasin("/compte/" + idCompte + "/supprime"), true);
        // Le compte n'a plus d'organisation.
        EXPECT_EQ(erreurDe([&] { attendre(api->get<Boot>(&proprietaire, Demarrage::amorcage)); }).statut(), 400);
        // Clears what the boot left behind, so the next case boots afresh.
        serveur.deposer("/demarrage", "{}");
    }
    // Sans preuve tapée (reconnexion, preuve inconnue) : un corps vide.
    EXPECT_EQ(Json::encoder(API::CorpsSuppression::pour(PreuveDeSuppression::depuis(u"reconnexion"_qs), u"x"_qs)),
              "{}");
}

TEST_F(BancCompte, lesRefusDeSuppression) {
    struct Cas {
        const char* nom;
        // Kept as a function because it must run after the store has been emptied, not when the
        // table is built.
        std::function<void()> preparer;
        API::CorpsSuppression corps;
        int statut;
        QString code;
        qsizetype bloquants;
    };
    // The body holds the password first, then the word. The lowercase "supprimer" is refused, so
    // the word is case sensitive. With two owners nothing blocks the deletion any more, and the
    // refusal is then about the missing proof, with no blocking item.
    const Cas cas[] = {
        {"seule propriétaire", [&] { acme(); }, {u"secret"_qs, std::nullopt}, 409, u"suppression_bloquee"_qs, 1},
        {"mot de passe faux",
         [&] { attendre(api->changerMotDePasse(&proprietaire, u"quelconque"_qs, u"le-bon-secret"_qs)); },
         {u"le-mauvais"_qs, std::nullopt},
         403,
         u"preuve_refusee"_qs,
         0},
        {"mot faux", [&] { sansMotDePasse(); }, {std::nullopt, u"supprimer"_qs}, 403, u"preuve_refusee"_qs, 0},
        {"deux propriétaires", [&] { acme("owner"); }, {std::nullopt, std::nullopt}, 403, u"preuve_refusee"_qs, 0},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        // Emptying comes before preparer(): in the other order it would wipe the organisation or
        // the password that the case has just set up.
        serveur.deposer("/compte", "{}");
        serveur.deposer("/organisations", "{}");
        c.preparer();
        // The body is written by hand instead of through CorpsSuppression::pour, which allows a
        // proof that does not suit the account.
        const auto e = erreurDe([&] { attendre(api->sendVoid(&proprietaire, Compte::suppression, "POST", c.corps)); });
        EXPECT_EQ(e.statut(), c.statut);
        const auto refus = RefusDeSuppression::lire(e.corps());
        ASSERT_TRUE(refus);
        EXPECT_EQ(refus->code, c.code);
        EXPECT_TRUE(refus->error && !refus->error->isEmpty());
        // A refusal brings a view with it, so the screen can show what blocks the deletion without
        // asking again.
        ASSERT_TRUE(refus->vue);
        EXPECT_EQ(refus->vue->bloquants.size(), c.bloquants);
        // The mark would be the boolean true after a deletion, so anything else means the account
        // is still there.
        EXPECT_FALSE(magasin("/compte/" + idCompte + "/supprime").is_boolean());
    }
}

TEST_F(BancCompte, leTransfertDUnChoix) {
    acme();
    struct Cas {
        const char* nom;
        std::optional<QString> organisation;
        std::optional<QString> email;
        std::string requete;  // telle que reçue
        bool organisationComprise;
        std::optional<QString> cible;
    };
    // Empty or blank choices send no query. The address is trimmed but keeps its capital B, and
    // Bob is still found under his lowercase address. In the last case the whole text is one
    // organisation name, which matches none, so the view has no organisation.
    const Cas cas[] = {
        // Rien de choisi : la vue nomme la seule organisation du compte.
        {"rien de choisi", u""_qs, u"   "_qs, "", true, std::nullopt},
        {"organisation seule", u"o1"_qs, std::nullopt, "organisation=o1", true, std::nullopt},
        {"les deux", u"o1"_qs, u" Bob@example.org "_qs, "organisation=o1&email=Bob%40example.org", true, u"Bob"_qs},
        // Un "&" ou un "=" dans une valeur ne fabrique pas un autre paramètre.
        {"valeur piégée", u"o1&email=bob@example.org"_qs, std::nullopt, "organisation=o1%26email%3Dbob%40example.org",
         false, std::nullopt},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        const auto vue = vueTransfert(c.organisation, c.email);
        const auto recue = derniere("/api/assistant/me/transfert");
        EXPECT_EQ(recue.requete, c.requete);
        // The list of possible organisations is the same whatever was chosen, even when the choice
        // is not understood.
        EXPECT_EQ(vue.organisations, (QList<OrganisationDuTransfert>{{u"o1"_qs, u"Acme"_qs}}));
        EXPECT_EQ(vue.organisation.has_value(), c.organisationComprise);
        EXPECT_EQ(vue.cible ? std::optional(vue.cible->nom) : std::nullopt, c.cible);
    }

    const auto vue = vueTransfert(u"o1"_qs, u"bob@example.org"_qs);
    EXPECT_EQ(vue.preuve.genre, PreuveDeSuppression::Genre::motDePasse);
    // Checks that the view accepts the typed proof before a body is built from it.
    ASSERT_TRUE(vue.actionActive(u"secret"_qs));
    const auto corps = API::CorpsTransfert::pour(vue, u"secret"_qs);
    // The body is optional and is dereferenced in the call that follows.
    ASSERT_TRUE(corps);
    attendre(api->sendVoid(&proprietaire, Compte::transfert, "POST", *corps));
    EXPECT_EQ(derniere("/api/assistant/me/transfert").corps,
              R"({"organisation":"o1","email":"bob@example.org","motDePasse":"secret"})");
    EXPECT_EQ(magasin("/compte/" + idCompte + "/transferts/0/email"), "bob@example.org");
    // Sans organisation ni adresse comprises, aucun corps.
    EXPECT_FALSE(API::CorpsTransfert::pour(vueTransfert(u"o1"_qs, std::nullopt), u"secret"_qs));
}

TEST_F(BancCompte, lesRefusDeTransfert) {
    acme();
    struct Cas {
        const char* nom;
        API::CorpsTransfert corps;
        int statut;
        QString code;
        QString bloquant;
    };
    // The fields are organisation, address, password and word. They are filled in by hand to reach
    // the server with requests that the view would not let through. The last case has no blocking
    // item, only a missing proof.
    const Cas cas[] = {
        {"personne inconnue",
         {u"o1"_qs, u"eve@example.org"_qs, u"secret"_qs, std::nullopt},
         409,
         u"transfert_impossible"_qs,
         u"personne_inconnue"_qs},
        {"soi-même",
         {u"o1"_qs, u"zoe@example.org"_qs, u"secret"_qs, std::nullopt},
         409,
         u"transfert_impossible"_qs,
         u"soi_meme"_qs},
        {"sans preuve", {u"o1"_qs, u"bob@example.org"_qs, std::nullopt, std::nullopt}, 403, u"preuve_refusee"_qs, {}},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        const auto e = erreurDe([&] { attendre(api->sendVoid(&proprietaire, Compte::transfert, "POST", c.corps)); });
        EXPECT_EQ(e.statut(), c.statut);
        const auto refus = RefusDeTransfert::lire(e.corps());
        ASSERT_TRUE(refus);
        EXPECT_EQ(refus->code, c.code);
        ASSERT_TRUE(refus->vue);
        // An empty list is compared as an empty code, which avoids reading an element that does
        // not exist.
        EXPECT_EQ(refus->vue->bloquants.isEmpty() ? QString() : refus->vue->bloquants[0].code, c.bloquant);
    }
    // None of the refused requests left a trace in the store.
    EXPECT_TRUE(magasin("/compte/" + idCompte + "/transferts").is_null());
}

TEST_F(BancCompte, laConsommation) {
    // The two periods hold different figures, so an answer for the wrong one could not pass: 12
    // requests for the month against 99 for the year.
    serveur.deposer(
        "/compte/" + idCompte,
        R"({"usage":{"mois":{"requests":12,"co2Grams":3.5,"costEur":0.42},"annee":{"requests":99,"co2Grams":1,"costEur":1}}})");
    const auto mois = attendre(api->get<API::Usage>(&proprietaire, API::cheminDeLUsage(u"mois"_qs)));
    EXPECT_EQ(mois.usage, (UsagePersonnel{12, 3.5, 0.42}));
    EXPECT_EQ(derniere("/api/assistant/me/usage").requete, "period=mois");
    // Une période piégée reste une seule valeur : elle ne lit pas l'année.
    const auto e =
        erreurDe([&] { attendre(api->get<API::Usage>(&proprietaire, API::cheminDeLUsage(u"mois&period=annee"_qs))); });
    EXPECT_EQ(e.statut(), 400);
    // The "&" and "=" are encoded, so the server sees one unknown period, which explains the 400
    // above.
    EXPECT_EQ(derniere("/api/assistant/me/usage").requete, "period=mois%26period%3Dannee");

    struct Cas {
        const char* corps;
    };
    // A missing usage, a null one and a fractional number of requests are all unreadable. None of
    // them is shown as zero consumption.
    const Cas illisibles[] = {
        {R"({})"}, {R"({"usage":null})"}, {R"({"usage":{"requests":1.5,"co2Grams":0,"costEur":0}})"}};
    for (const auto& c : illisibles) {
        // The scripted answer replaces the stored figures, so the period asked for plays no part
        // here.
        serveur.scripter("GET", "/api/assistant/me/usage", {200, c.corps});
        EXPECT_EQ(erreurDe([&] {
                      attendre(api->get<API::Usage>(&proprietaire, API::cheminDeLUsage(u"semaine"_qs)));
                  }).genre(),
                  APIError::Genre::decoding)
            << c.corps;
    }
}

TEST_F(BancCompte, unEnregistrementAnnuleResteUneAnnulation) {
    // The answer is held back for ten seconds, which leaves time to cancel while the request is in
    // flight.
    ReponseScriptee lente;
    lente.delai = 10s;
    serveur.scripter("PUT", "/api/assistant/me/profil", lente);
    // The call gets an owner of its own, because proprietaire belongs to the fixture and cannot be
    // destroyed in the middle of a test.
    auto ecran = std::make_unique<QObject>();
    auto tache = api->enregistrerProfil(ecran.get(), {std::nullopt, std::nullopt, true});
    // Waits until the server has the request. Destroying the owner sooner could cancel a call that
    // was never sent, which is another case.
    ASSERT_TRUE(Tests::attendreQue([&] { return !serveur.requetes().empty(); }));
    ecran.reset();
    bool annulee = false;
    try {
        attendre(std::move(tache));
    } catch (const std::exception& e) {
        // The cancellation must keep its own type. Wrapped in an APIError, it would look like a
        // failure to be shown to the user.
        annulee = Annulation::est(e) && dynamic_cast<const APIError*>(&e) == nullptr;
    }
    EXPECT_TRUE(annulee);
    // Five seconds is shorter than the ten-second delay, so the server must see the connection
    // dropped and not an exchange that ran to its end.
    EXPECT_TRUE(serveur.attendreAbandon("/api/assistant/me/profil", 5s));
}
