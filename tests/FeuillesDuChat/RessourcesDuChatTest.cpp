// Les feuilles des ressources et du compte sans dessin : le titre du groupe
// de part et d'autre de deux, tout cocher ou retirer (une clé qui n'est plus
// servie compte et part), la description et la connexion selon l'état.

#include "Core/FeuillesDuChat/RessourcesDuChat.h"

#include <gtest/gtest.h>

namespace R = RessourcesDuChat;

TEST(RessourcesDuChat, titreDuGroupe) {
    const struct {
        qsizetype n, total;
        const char* attendu;
    } cas[] = {{0, 3, "0 sur 3 interrogée"},
               {1, 3, "1 sur 3 interrogée"},
               {2, 3, "2 sur 3 interrogées"},
               {4, 3, "4 sur 3 interrogées"}};
    for (const auto& c : cas)
        EXPECT_EQ(R::titreDuGroupe(c.n, c.total), QString::fromUtf8(c.attendu));
}

TEST(RessourcesDuChat, cocherEtRetirer) {
    const QStringList cles{u"rh"_qs, u"ventes"_qs, u"rh"_qs};
    EXPECT_EQ(R::actionDeLEnTete({}), u"Tout cocher"_qs);
    const QSet<QString> toutes = R::toutOuRien({}, cles);
    EXPECT_EQ(toutes, (QSet<QString>{u"rh"_qs, u"ventes"_qs}));
    // Une clé qui n'est plus servie : elle compte, et « Tout retirer » l'enlève.
    const QSet<QString> avecAncienne{u"ancienne"_qs};
    EXPECT_EQ(R::actionDeLEnTete(avecAncienne), u"Tout retirer"_qs);
    EXPECT_TRUE(R::toutOuRien(avecAncienne, cles).isEmpty());
    EXPECT_EQ(R::basculer({u"rh"_qs}, u"rh"_qs), QSet<QString>{});
    EXPECT_EQ(R::basculer({}, u"rh"_qs), QSet<QString>{u"rh"_qs});
}

TEST(RessourcesDuChat, leCompte) {
    RessourceCompte c;
    c.fournisseurLibelle = u"Google"_qs;
    const struct {
        const char* etat;
        std::optional<QString> titre;
    } etats[] = {{"connecte", std::nullopt},
                 {"non_connecte", u"Connecter mon compte Google"_qs},
                 {"expire", u"Reconnecter mon compte Google"_qs}};
    for (const auto& e : etats) {
        c.etat = QString::fromLatin1(e.etat);
        EXPECT_EQ(R::titreDeConnexion(c), e.titre) << e.etat;
    }
    EXPECT_EQ(R::descriptionDuCompte(c), u"Aucun compte connecté."_qs);
    c.adresse = u"zoe@example.org"_qs;
    c.services = {ServiceCompte{u"mail"_qs, u"E-mails"_qs, u"lecture"_qs, u"Lecture"_qs}};
    EXPECT_EQ(R::descriptionDuCompte(c),
              u"zoe@example.org : les services cochés sont ouverts à l'assistant dans cette discussion. "
              "Toute modification ou tout envoi vous est soumis avant d'être fait."_qs);
}
