// Le menu « + » : ses rangées selon les niveaux, les ressources offertes et
// le compte connecté ; ses nombres tels que les réglages les tiennent ; le
// démarrage d'une vraie session contre la doublure du service.

#include "Core/Composeur/MenuPlus.h"
#include "Core/Defauts.h"
#include "Core/FilDeDiscussion/ReglagesDeSaisie.h"
#include "Core/Session/Session.h"
#include "Core/Session/SessionPerdue.h"
#include "Plateforme/MagasinCookies.h"
#include "ServeurLocal/ServeurLocal.h"
#include "tests/commun/Attendre.h"

#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Flattens each row to its title, followed by a space and its detail when it has one, so that a
// whole menu compares as a list of strings.
QStringList titres(const QList<MenuPlus::Ligne>& l) {
    QStringList t;
    for (const auto& x : l)
        t << x.titre + (x.detail ? u' ' + *x.detail : QString());
    return t;
}

}  // namespace

TEST(MenuPlus, RangeesSelonCeQuiEstOffert) {
    struct Cas {
        const char* nom;
        MenuPlus menu;
        QStringList attendu;
    };
    const QString image = QStringLiteral("Ajouter une image"), document = QStringLiteral("Joindre un document");
    // The fields come in the order level, bases, connectors, mailboxes, account, and each pair is
    // checked then offered. The mailbox row depends on the offered number alone: {2, 0} gives no
    // row, {1, 1} gives "1/1". Counts are not capped, hence "3/2". An account that offers nothing
    // shows its label without numbers.
    const Cas cas[] = {
        {"sans démarrage", {}, {image, document, "Modèle", "Bases de connaissance 0/0", "Connecteurs 0/0"}},
        {"avec niveaux",
         {QStringLiteral("Approfondi"), {1, 2}, {0, 1}, {0, 0}, std::nullopt},
         {image, document, QString::fromUtf8("Réflexion Approfondi"), "Bases de connaissance 1/2", "Connecteurs 0/1"}},
        {"boîtes cochées sans boîte offerte", {std::nullopt, {3, 2}, {0, 0}, {2, 0}, std::nullopt},
         {image, document, "Modèle", "Bases de connaissance 3/2", "Connecteurs 0/0"}},
        {"boîtes offertes et compte sans services",
         {std::nullopt, {0, 0}, {0, 0}, {1, 1}, MenuPlus::Compte{"Agenda de Zoé", 0, 0}},
         {image, document, "Modèle", "Bases de connaissance 0/0", "Connecteurs 0/0", QString::fromUtf8("Boîtes mail 1/1"),
          QString::fromUtf8("Agenda de Zoé")}},
        {"compte avec services", {std::nullopt, {0, 0}, {0, 0}, {0, 0}, MenuPlus::Compte{"Messagerie", 2, 3}},
         {image, document, "Modèle", "Bases de connaissance 0/0", "Connecteurs 0/0", "Messagerie 2/3"}},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(titres(c.menu.lignes()), c.attendu) << c.nom;

    // Les deux premières rangées agissent d'elles-mêmes, les autres ouvrent leur feuille.
    MenuPlus m;
    // One mailbox offered and an account present bring out both optional rows: 2 that act plus 5
    // that open a sheet make 7.
    m.boites = {0, 1};
    m.compte = MenuPlus::Compte{"Messagerie", 0, 1};
    const QList<MenuPlus::Ligne> l = m.lignes();
    ASSERT_EQ(l.size(), 7);
    EXPECT_EQ(l[0].action, MenuPlus::Ligne::Action::image);
    EXPECT_EQ(l[1].action, MenuPlus::Ligne::Action::document);
    const QList<FeuilleDuComposeur> feuilles = {FeuilleDuComposeur::modele, FeuilleDuComposeur::bases,
                                                FeuilleDuComposeur::connecteurs, FeuilleDuComposeur::boites,
                                                FeuilleDuComposeur::compte};
    // Row i opens sheet i - 2, so this list fixes the order too. The separator stands only before
    // row 2, where the sheets begin.
    for (int i = 2; i < 7; ++i) {
        EXPECT_EQ(l[i].action, MenuPlus::Ligne::Action::feuille) << i;
        EXPECT_EQ(l[i].feuille, feuilles[i - 2]) << i;
        EXPECT_TRUE(l[i].chevron) << i;
        EXPECT_EQ(l[i].separateurAvant, i == 2) << i;
    }
    EXPECT_FALSE(l[0].chevron);
}

TEST(MenuPlus, DepuisLaSession) {
    // The result is dropped: the call is there for what the access itself does, ahead of the
    // session.
    Plateforme::MagasinCookies::partage();
    SessionPerdue::baisser();
    QTemporaryDir dossier;
    // Settings go to a temporary file, so the test neither reads nor changes those of the user
    // running it.
    Defauts::standard().utiliserFichier(dossier.filePath("defauts.ini"));
    ServeurLocal serveur;
    serveur.ajouterCompte({"lea@example.org", "phrase du menu plus", "Léa", false});
    serveur.demarrer();
    Session session(QUrl(QString::fromStdString(serveur.base())));
    ReglagesDeSaisie r;
    // Three identifiers are checked, and the first number of the pair counts them whether or not
    // the service offers them.
    r.basesCochees = {"documentation", "ancienne", "autre"};
    // Sans démarrage : rien d'offert, les cochées telles quelles.
    MenuPlus m = MenuPlus::depuis(r, session, 3);
    EXPECT_EQ(m.bases, (std::pair<qsizetype, qsizetype>{3, 0}));
    EXPECT_EQ(m.connexions, (std::pair<qsizetype, qsizetype>{0, 0}));
    EXPECT_FALSE(m.compte);
    EXPECT_FALSE(m.reflexion);

    Tests::attendre(session.connexion(QStringLiteral("lea@example.org"), QStringLiteral("phrase du menu plus")));
    ASSERT_EQ(session.etat(), Session::Etat::pret());
    // The menu is a snapshot taken from the session, so it has to be built again after the
    // connection to show what is now offered.
    m = MenuPlus::depuis(r, session, 3);
    // Three checked for one offered gives "3/1": identifiers that are not on offer are not
    // filtered out of the count.
    EXPECT_EQ(m.bases, (std::pair<qsizetype, qsizetype>{3, 1}));
    EXPECT_EQ(MenuPlus::nombre(m.bases), QStringLiteral("3/1"));
    serveur.arreter();
}
