// La bibliothèque de la démonstration, lue par le client comme un nouveau venu
// la verrait : chaque famille se décode, et un magasin habité n'est pas rempli.

#include "Core/API/Familles/Actions.h"
#include "Core/API/Familles/Arborescence.h"
#include "Core/API/Familles/Conversations.h"
#include "Core/API/Familles/Projets.h"
#include "Core/API/Familles/Recherche.h"
#include "Core/Modeles/VuesServies/VueCommunications.h"
#include "tests/Familles/Banc.h"

#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>

namespace {

class BibliothequeDeDemonstration : public Banc {
protected:
    void remplir() {
        Demonstration d;
        d.bibliotheque = true;
        serveur.demontrer(email, d);
    }
};

}  // namespace

TEST_F(BibliothequeDeDemonstration, chaqueFamilleSeDecodeChezLeClient) {
    remplir();

    // Cent cinquante notes, servies par pages.
    const VueNotes page = attendre(api->arbreNotes(&proprietaire, 0, 50, std::nullopt, std::nullopt, std::nullopt,
                                                   std::nullopt, false));
    EXPECT_EQ(page.total, 150);
    EXPECT_TRUE(page.hasMore);
    // L'en-tête de la liste compte les notes sans leurs sous-pages : le README dit le même nombre.
    ASSERT_TRUE(page.comptes);
    QFile lisezMoi(QString::fromUtf8(QUOREL_README));
    ASSERT_TRUE(lisezMoi.open(QIODevice::ReadOnly));
    const QString readme = QString::fromUtf8(lisezMoi.readAll()).simplified();
    const auto dit = QRegularExpression(QStringLiteral("bibliothèque de démonstration .*? (\\d+) notes"))
                         .match(readme);
    ASSERT_TRUE(dit.hasMatch());
    EXPECT_EQ(dit.captured(1).toLongLong(), page.comptes->toutes);
    const NoteDetail mere = attendre(api->note(&proprietaire, u"n_demo_001"_qs, std::nullopt));
    EXPECT_TRUE(mere.title.startsWith(u"Point d'avancement Atelier Lumière"_qs)) << mere.title.toStdString();
    EXPECT_TRUE(mere.text.contains(u"## Décisions"_qs));

    // Les dossiers imbriqués, le verrouillé et celui du projet.
    const API::DossierCree arbre = attendre(api->creerDossierNote(&proprietaire, u"Brouillons"_qs, std::nullopt));
    QSet<QString> chemins;
    ASSERT_TRUE(arbre.folders);
    for (const auto& f : *arbre.folders) {
        chemins.insert(f.path);
        if (f.id == u"f_demo_direction") {
            EXPECT_EQ(f.locked, true);
        }
        if (f.id == u"f_demo_orion") {
            EXPECT_EQ(f.projectId, u"p_demo_orion"_qs);
        }
    }
    EXPECT_TRUE(chemins.contains(u"Clients/Brasserie du Port/Contrats"_qs));
    EXPECT_TRUE(chemins.contains(u"Interne/Comité de direction"_qs));

    // Les sous-pages de la première note.
    const auto sousPages = magasin("/notes");
    int filles = 0;
    for (const auto& [id, n] : sousPages.items())
        filles += n.value("parent", std::string()) == "n_demo_001";
    EXPECT_EQ(filles, 3);

    // Une douzaine de conversations ; l'une porte un fichier produit, une autre une action en attente.
    const API::Conversations liste = attendre(api->conversations(&proprietaire, std::nullopt, {}, std::nullopt));
    EXPECT_GE(liste.conversations.size(), 10);
    const ConversationDetail avecFichier =
        attendre(api->conversation(&proprietaire, u"c_demo_11"_qs, std::nullopt, std::nullopt, std::nullopt));
    ASSERT_EQ(avecFichier.messages.size(), 2);
    ASSERT_EQ(avecFichier.messages[1].files.size(), 1);
    EXPECT_EQ(avecFichier.messages[1].files[0].filename, u"Tarifs Orion.csv"_qs);
    EXPECT_EQ(avecFichier.projectId, u"p_demo_orion"_qs);
    const EtatDesActions actions = attendre(api->actionsEnAttente(&proprietaire, u"c_demo_12"_qs));
    ASSERT_EQ(actions.actions.size(), 1);
    EXPECT_EQ(actions.actions[0].status, u"pending"_qs);
    EXPECT_FALSE(actions.actions[0].summary.title.isEmpty());

    // Le projet, ses membres et ses documents.
    const ProjetVue projet = attendre(api->projet(&proprietaire, u"p_demo_orion"_qs));
    EXPECT_EQ(projet.project.name, u"Lancement Orion"_qs);
    EXPECT_EQ(projet.documentsTotal, 2);
    EXPECT_EQ(projet.members.size(), 2);
    EXPECT_EQ(projet.stats.conversations, 2);

    // Les documents des bases partagées : les derniers, puis leur aperçu.
    API::DemandeRecherche derniers;
    derniers.mode = u"browse"_qs;
    derniers.limit = 15;
    const ResultatsRecherche trouves = attendre(api->rechercher(&proprietaire, derniers));
    EXPECT_EQ(trouves.results.size(), 3);
    EXPECT_EQ(trouves.searched, (QStringList{u"rh"_qs, u"ventes"_qs}));
    const ApercuDocument guide = attendre(api->apercuDocument(&proprietaire, u"rh"_qs, u"kb_demo_1"_qs));
    EXPECT_EQ(guide.title, u"Guide d'accueil"_qs);

    // La bannière vaut pour l'accueil, les discussions et la note ; la carte est à part.
    const VueCommunications annonces =
        attendre(api->get<VueCommunications>(&proprietaire, Communications::cheminDeLecture()));
    ASSERT_TRUE(annonces.banniere);
    EXPECT_TRUE(annonces.banniere->lisible());
    EXPECT_EQ(annonces.banniere->emplacements, (QStringList{u"accueil"_qs, u"discussion"_qs, u"note"_qs}));
    ASSERT_TRUE(annonces.carte);
    EXPECT_TRUE(annonces.carte->lisible());
    // Chacune a un bouton que le programme sait suivre, et se reporte.
    for (const auto& [place, c] : {std::pair{"bannière", annonces.banniere}, std::pair{"carte", annonces.carte}}) {
        SCOPED_TRACE(place);
        EXPECT_EQ(Communications::boutonsConnus(*c).size(), c->boutons.size());
        EXPECT_FALSE(Communications::boutonsConnus(*c).isEmpty());
        EXPECT_TRUE(c->reporter);
    }
    EXPECT_EQ(Communications::action(annonces.carte->boutons.value(0)),
              ActionDeCommunication{DestinationDeCommunication::nouvelleNote});
}

TEST_F(BibliothequeDeDemonstration, unMagasinHabiteGardeCeQuIlA) {
    // Déjà des notes : rien n'est ajouté.
    serveur.deposer("/notes", R"({"n_a":{"id":"n_a","title":"À moi","text":"","version":1}})");
    remplir();
    EXPECT_EQ(magasin("/notes").size(), 1u);
    EXPECT_TRUE(magasin("/conversations").is_null());

    // Remplie une fois, une note retitrée le reste au lancement suivant.
    ServeurLocal autre;
    autre.ajouterCompte({email, "x", "Zoé", false});
    Demonstration d;
    d.bibliotheque = true;
    autre.demontrer(email, d);
    autre.deposer("/notes/n_demo_002/title", R"("Retitrée")");
    autre.demontrer(email, d);
    EXPECT_EQ(autre.lire("/notes/n_demo_002/title"), R"("Retitrée")");
}

TEST_F(BibliothequeDeDemonstration, deuxRemplissagesDonnentLesMemesNotes) {
    remplir();
    ServeurLocal autre;
    autre.ajouterCompte({email, "x", "Zoé", false});
    Demonstration d;
    d.bibliotheque = true;
    autre.demontrer(email, d);
    for (const char* cle : {"/notes", "/arborescence", "/partage"})
        EXPECT_EQ(autre.lire(cle), serveur.lire(cle)) << cle;
}
