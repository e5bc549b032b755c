// La feuille du mot de passe oublié : le test de l'adresse, cas par cas de
// chaque côté de chaque règle, et la demande contre la doublure (adresse
// rognée, échec, double départ, feuille fermée pendant l'envoi).

#include "Core/Connexion/OubliModele.h"
#include "tests/Connexion/BancConnexion.h"

#include <memory>

using namespace std::chrono_literals;
using J = nlohmann::ordered_json;

namespace {

// One address, its row name for the trace and the verdict expected from the static check, which
// needs neither session nor stub.
struct CasDAdresse {
    const char* nom;
    QString texte;
    bool valide;
};

}  // namespace

TEST(OubliModele, adresseValide) {
    const CasDAdresse cas[] = {
        {"bien formée", u"zoe@example.org"_qs, true},
        {"la plus courte", u"z@a.b"_qs, true},
        {"vide", u""_qs, false},
        {"blancs seuls", u" \t "_qs, false},
        {"entourée d'espaces et de tabulations", u"  \tzoe@example.org\t "_qs, true},
        {"entourée d'espaces insécables", u"\u00A0zoe@example.org\u202F"_qs, true},
        {"un espace dedans", u"zoe @example.org"_qs, false},
        {"une tabulation dedans n'est pas testée", u"zoe\t@example.org"_qs, true},
        {"aucun @", u"zoe.example.org"_qs, false},
        {"deux @", u"zoe@ex@ample.org"_qs, false},
        {"deux @ collés", u"zoe@@example.org"_qs, false},
        {"commence par @", u"@example.org"_qs, false},
        {"un caractère avant @", u"z@example.org"_qs, true},
        {"domaine sans point", u"zoe@exampleorg"_qs, false},
        {"domaine vide", u"zoe@"_qs, false},
        {"domaine qui commence par un point", u"zoe@.example.org"_qs, false},
        {"domaine qui finit par un point", u"zoe@example.org."_qs, false},
        {"domaine réduit à un point", u"zoe@."_qs, false},
        {"deux points de suite dans le domaine", u"zoe@example..org"_qs, true},
        {"partie locale libre", u"zoé+tag.\"x\"@example.org"_qs, true},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        EXPECT_EQ(OubliModele::adresseValide(c.texte), c.valide);
    }
}

// Spaces, tabs and no-break spaces go from both ends, but a newline stays and so also shields
// whatever lies behind it.
TEST(OubliModele, rognerGardeLesFinsDeLigne) {
    EXPECT_EQ(OubliModele::rogner(u" \tzoe@example.org \u00A0"_qs), u"zoe@example.org"_qs);
    EXPECT_EQ(OubliModele::rogner(u"\nzoe@example.org\n"_qs), u"\nzoe@example.org\n"_qs);
}

// These tests need the session for its API alone; none of them signs in first.
class OubliTest : public BancConnexion {
protected:
    // The caller owns the sheet's model, so resetting the pointer plays the part of closing the
    // sheet.
    std::unique_ptr<OubliModele> ouvrir(const QString& email) {
        return std::make_unique<OubliModele>(session->api(), email);
    }
};

TEST_F(OubliTest, leFocusVaAuChampVide) {
    EXPECT_TRUE(ouvrir({})->focusInitial());
    EXPECT_FALSE(ouvrir(u"zoe@example.org"_qs)->focusInitial());
}

TEST_F(OubliTest, lAdresseEntoureeDEspacesPartRognee) {
    auto modele = ouvrir(u"  zoe@example.org\t"_qs);
    // The check is made on the trimmed text, so the surrounding blanks do not disable the action.
    EXPECT_TRUE(modele->actionActive());
    attendre(modele->envoyer());
    EXPECT_TRUE(modele->envoye());
    EXPECT_FALSE(modele->envoi());
    EXPECT_FALSE(modele->erreur());
    const auto r = derniere("/api/auth/request-password-reset", "POST");
    // The trimmed address goes into the request alone; the field keeps its two spaces and its tab.
    EXPECT_EQ(corpsDe(r), J({{"email", "zoe@example.org"}, {"redirectTo", "/reset-password"}}));
    // L'adresse tapée dans la feuille ne change pas.
    EXPECT_EQ(modele->email(), u"  zoe@example.org\t"_qs);
}

// An unknown address ends in the same confirmation, so the sheet reveals nothing about which
// accounts exist.
TEST_F(OubliTest, uneAdresseInconnueRecoitLaMemeConfirmation) {
    auto modele = ouvrir(u"personne@example.org"_qs);
    attendre(modele->envoyer());
    EXPECT_TRUE(modele->envoye());
    EXPECT_FALSE(modele->erreur());
}

// valider() is the path of the Enter key and applies the address check itself: with
// "zoe@exampleorg" it finishes without a request, and once the domain has its dot the same call
// sends one.
TEST_F(OubliTest, entreeNEnvoieQuUneAdresseValide) {
    auto modele = ouvrir(u"zoe@exampleorg"_qs);
    EXPECT_FALSE(modele->actionActive());
    attendre(modele->valider());
    EXPECT_EQ(nombre("/api/auth/request-password-reset"), 0);
    modele->definirEmail(u"zoe@example.org"_qs);
    attendre(modele->valider());
    EXPECT_EQ(nombre("/api/auth/request-password-reset"), 1);
    EXPECT_TRUE(modele->envoye());
}

// The scripted 429 serves a single request: the second envoyer() gets the stub's normal answer,
// with nothing to reset in between.
TEST_F(OubliTest, unEchecRevientALaSaisieAvecLeTexte) {
    auto modele = ouvrir(u"zoe@example.org"_qs);
    scripter("POST", "/api/auth/request-password-reset", 429, R"({"error":"Trop de demandes. Réessayez plus tard."})");
    attendre(modele->envoyer());
    EXPECT_FALSE(modele->envoye());
    EXPECT_FALSE(modele->envoi());
    EXPECT_EQ(modele->erreur(), u"Trop de demandes. Réessayez plus tard."_qs);
    EXPECT_TRUE(modele->actionActive());

    // Le nouvel envoi efface le message, puis réussit.
    attendre(modele->envoyer());
    EXPECT_TRUE(modele->envoye());
    EXPECT_FALSE(modele->erreur());
}

// A cut connection brings no service text, so the message is the transport's own, the same as on
// the sign-in screen.
TEST_F(OubliTest, unServiceInjoignableLeDit) {
    auto modele = ouvrir(u"zoe@example.org"_qs);
    couper("POST", "/api/auth/request-password-reset");
    attendre(modele->envoyer());
    EXPECT_FALSE(modele->envoye());
    EXPECT_EQ(modele->erreur(), u"Le service n'a pas répondu."_qs);
}

TEST_F(OubliTest, unSeulEnvoiALaFois) {
    auto modele = ouvrir(u"zoe@example.org"_qs);
    // The 150 ms hold the first request open while the second call is made.
    scripter("POST", "/api/auth/request-password-reset", 200, R"({"status":true})", 150ms);
    auto premier = modele->envoyer();
    EXPECT_TRUE(modele->envoi());
    EXPECT_FALSE(modele->actionActive());
    // The second call comes back without sending; the count of 1 below is what proves it.
    attendre(modele->envoyer());
    attendre(std::move(premier));
    EXPECT_EQ(nombre("/api/auth/request-password-reset"), 1);
    EXPECT_TRUE(modele->envoye());
}

TEST_F(OubliTest, fermerLaFeuillePendantLEnvoiLArrete) {
    auto modele = ouvrir(u"zoe@example.org"_qs);
    // Ten seconds exceed the 5 s allowed for the abandon, so the connection cannot have closed by
    // being answered.
    scripter("POST", "/api/auth/request-password-reset", 200, R"({"status":true})", 10s);
    auto tache = modele->envoyer();
    // Closing before the request arrives would leave the stub nothing to see abandoned.
    ASSERT_TRUE(attendreRequetes("/api/auth/request-password-reset", 1));
    modele.reset();
    attendre(std::move(tache));
    EXPECT_TRUE(serveur.attendreAbandon("/api/auth/request-password-reset", 5s));
}
