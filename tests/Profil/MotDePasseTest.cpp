// La feuille du mot de passe, sans affichage, contre la doublure : le seuil
// de huit caractères perçus, les corps envoyés octet pour octet, un
// changement qui rend le profil et recopie la session neuve, une définition
// qui ne recopie rien, un refus dont le message reste jusqu'à la réponse suivante.

#include "Core/Profil/CopieDeSession.h"
#include "Core/Profil/MotDePasseModele.h"
#include "Plateforme/MagasinCookies.h"
#include "tests/Session/BancSession.h"

#include <chrono>

using namespace std::chrono_literals;

namespace {

// La valeur du cookie de session que tient le client.
QByteArray cookieDeSession() {
    // The first cookie whose name contains the text wins, so a prefix on the name does not matter.
    // No match gives an empty array, which the tests check for before comparing values.
    for (const auto& c : Plateforme::MagasinCookies::partage().tous())
        if (c.name().contains("session_token"))
            return c.value();
    return {};
}

}  // namespace

class MotDePasseTest : public BancSession {
protected:
    void SetUp() override {
        BancSession::SetUp();
        connecter();
        // Connecting has already sent requests; they are dropped so that the test starts from an
        // empty record.
        serveur.oublierRequetes();
        // The hook notes the cookie's value at the very moment it is called. That is how a test
        // can tell whether the new session was already in place when the copy was asked for.
        CopieDeSession::installer([this] { recopies << cookieDeSession(); });
    }
    void TearDown() override {
        // The hook captures this fixture, so it is removed before the fixture is torn down.
        CopieDeSession::installer({});
        BancSession::TearDown();
    }
    // valider() starts the sending and returns before the reply; the wait ends when envoi() falls.
    // The result is false if that does not come, hence the ASSERT_TRUE around the calls.
    bool validerEtAttendre(MotDePasseModele& m) {
        m.valider();
        return Tests::attendreQue([&] { return !m.envoi(); });
    }
    // One entry per call of the hook, so the size counts the copies and each value dates from its
    // call.
    QList<QByteArray> recopies;
};

TEST_F(MotDePasseTest, huitCaracteresPercusActiventLeBouton) {
    // What counts is the character as perceived. This emoji is one code point but two UTF-16
    // units, so seven of them have a QString size of 14 and must still be refused.
    const QString emoji = QString::fromUtf8("😀");
    // Thumb plus skin tone: two code points and four UTF-16 units for one perceived character.
    // Seven make 14 code points and stay under the threshold, eight reach it. Counting units or
    // code points would fail these cases.
    const QString teinte = QString::fromUtf8("👍🏽");
    const std::pair<QString, bool> cas[] = {
        {u"1234567"_qs, false},          {u"12345678"_qs, true},      {emoji.repeated(7), false},
        {emoji.repeated(8), true},       {teinte.repeated(7), false}, {teinte.repeated(8), true},
        {u"       "_qs + u" "_qs, true},
    };
    for (const auto& [nouveau, actif] : cas) {
        // A fresh model per case, with the current password left empty: the button depends on the
        // new one alone. The case made of blanks is accepted, so nothing is trimmed before
        // counting.
        MotDePasseModele m(*session, true, {}, {});
        m.definirNouveau(nouveau);
        EXPECT_EQ(m.actionActive(), actif) << nouveau.toStdString();
    }
}

TEST_F(MotDePasseTest, lesTextesDesDeuxFormes) {
    MotDePasseModele changer(*session, true, {}, {});
    EXPECT_EQ(changer.titre(), u"Changer le mot de passe"_qs);
    EXPECT_EQ(changer.sousTitre(), u"Saisissez le mot de passe actuel, puis le nouveau."_qs);
    EXPECT_EQ(changer.actionTitre(), u"Changer le mot de passe"_qs);
    // The provider's name given here ends up inside the subtitle; the change form above receives
    // none and its texts do without it.
    MotDePasseModele definir(*session, false, u"un compte externe"_qs, {});
    EXPECT_EQ(definir.titre(), u"Définir un mot de passe"_qs);
    EXPECT_EQ(definir.sousTitre(),
              u"Il permettra de vous connecter avec votre adresse e-mail, sans passer par un compte externe."_qs);
    EXPECT_EQ(definir.actionTitre(), u"Définir le mot de passe"_qs);
}

TEST_F(MotDePasseTest, lesCorpsOctetPourOctet) {
    struct Cas {
        bool aUnMotDePasse;
        QString ancien;
        const char* corps;
    };
    // Three rules in three rows: an empty current password is still sent as an empty string,
    // spaces at the edges are kept in both fields, and the definition form leaves out "ancien"
    // even when the model was given one.
    const Cas cas[] = {
        {true, u""_qs, R"({"ancien":"","nouveau":" huit car "})"},
        {true, u" tel quel "_qs, R"({"ancien":" tel quel ","nouveau":" huit car "})"},
        {false, u"ignoré"_qs, R"({"nouveau":" huit car "})"},
    };
    for (const Cas& c : cas) {
        MotDePasseModele m(*session, c.aUnMotDePasse, u"Google"_qs, {});
        m.definirAncien(c.ancien);
        m.definirNouveau(u" huit car "_qs);
        ASSERT_TRUE(validerEtAttendre(m)) << c.corps;
        // The comparison is on the raw text, so key order and spacing count too. Whether the
        // server accepts the password plays no part in this test.
        EXPECT_EQ(derniere("/api/assistant/me/motdepasse", "POST").corps, c.corps);
    }
}

TEST_F(MotDePasseTest, unChangementRendLeProfilEtRecopieLaSessionNeuve) {
    const QByteArray avant = cookieDeSession();
    // Without a cookie at the start, the later check that it changed would prove nothing.
    ASSERT_FALSE(avant.isEmpty());
    // The optional tells a callback that was not called from one that handed over a profile. It
    // and the flag below are declared before the model, so they outlive the lambdas that write to
    // them.
    std::optional<Profil> rendu;
    bool ferme = false;
    MotDePasseModele m(*session, true, {}, [&rendu](Profil p) { rendu = std::move(p); });
    QObject::connect(&m, &MotDePasseModele::fermer, &proprietaire, [&ferme] { ferme = true; });
    m.definirAncien(QString::fromUtf8(motDePasse));
    m.definirNouveau(u"un tout autre secret"_qs);
    ASSERT_TRUE(validerEtAttendre(m));
    EXPECT_TRUE(ferme);
    ASSERT_TRUE(rendu);
    EXPECT_EQ(rendu->aUnMotDePasse, true);
    EXPECT_FALSE(m.erreur());
    // La recopie voit déjà le cookie de la session neuve.
    ASSERT_EQ(recopies.size(), 1);
    // One copy, neither empty nor equal to the old value: the cookie store was updated before the
    // hook ran. Calling the hook first would have recorded the old cookie.
    EXPECT_FALSE(recopies[0].isEmpty());
    EXPECT_NE(recopies[0], avant);
    // Avec la session neuve, le client est toujours reçu.
    attendre(session->chargerProjets());
    // The Cookie header of a later request must carry the very value that was copied, so the
    // client and the copy hold the same session.
    EXPECT_NE(derniere("/api/assistant/projets").entete("Cookie").find(recopies[0].toStdString()), std::string::npos);
}

TEST_F(MotDePasseTest, uneDefinitionNeRecopieRien) {
    ReponseScriptee servi;
    servi.corps = R"({"id":"u1","email":"zoe@example.org","nom":"Martin","prenom":"Zoé","nomComplet":"Zoé Martin",)"
                  R"("aUnMotDePasse":true})";
    // The scripted reply stands for a successful definition and returns a profile that now has a
    // password.
    serveur.scripter("POST", "/api/assistant/me/motdepasse", servi);
    std::optional<Profil> rendu;
    MotDePasseModele m(*session, false, u"Google"_qs, [&rendu](Profil p) { rendu = std::move(p); });
    m.definirNouveau(u"un premier secret"_qs);
    ASSERT_TRUE(validerEtAttendre(m));
    ASSERT_TRUE(rendu);
    EXPECT_EQ(rendu->aUnMotDePasse, true);
    // The profile is handed over as for a change, but the hook stays silent: copying the session
    // belongs to the change form.
    EXPECT_TRUE(recopies.isEmpty());
}

TEST_F(MotDePasseTest, unRefusGardeSonMessageJusquALaReponseSuivante) {
    ReponseScriptee refus;
    refus.statut = 403;
    refus.corps = R"({"message":"Le mot de passe actuel est incorrect."})";
    serveur.scripter("POST", "/api/assistant/me/motdepasse", refus);
    MotDePasseModele m(*session, true, {}, {});
    m.definirAncien(u"pas le bon"_qs);
    m.definirNouveau(u"un tout autre secret"_qs);
    ASSERT_TRUE(validerEtAttendre(m));
    // erreur() is an optional, so this equality fails both for another text and for no message at
    // all.
    EXPECT_EQ(m.erreur(), u"Le mot de passe actuel est incorrect."_qs);
    EXPECT_EQ(m.ancien(), u"pas le bon"_qs);
    // The refusal leaves the typed texts and the action as they were, so the user can try again at
    // once.
    EXPECT_TRUE(m.actionActive());
    EXPECT_TRUE(recopies.isEmpty());

    // La seconde tentative, lente : le premier message reste pendant l'envoi.
    ReponseScriptee lent;
    lent.statut = 400;
    lent.corps = R"({"message":"Saisissez votre mot de passe actuel."})";
    // The reply takes 300 ms and the check comes after about 100 ms, which places it in the middle
    // of the sending.
    lent.delai = 300ms;
    serveur.scripter("POST", "/api/assistant/me/motdepasse", lent);
    m.valider();
    // envoi() is already true when valider() returns, with no pass through the event loop.
    ASSERT_TRUE(m.envoi());
    laisserTourner(100);
    EXPECT_EQ(m.erreur(), u"Le mot de passe actuel est incorrect."_qs);
    ASSERT_TRUE(Tests::attendreQue([&] { return !m.envoi(); }));
    // The new refusal replaces the old message instead of being added to it.
    EXPECT_EQ(m.erreur(), u"Saisissez votre mot de passe actuel."_qs);
}
