// Le vrai programme contre la doublure, de dehors : un document puis une image
// joints sous un modèle qui ne lit pas les images (le document reste montré et
// se retire, le message propose le modèle du compte qui les lit et l'image
// revient ; le modèle qu'il propose part avec l'image et reste à la
// conversation), la recette « Compte rendu » du panneau d'une note qui garde sa
// carte dans le fil, la réponse venue dans la discussion ouverte qui la laisse
// lue ; les captures en clair et en sombre.

#include "ServeurLocal/ServeurLocal.h"
#include "tests/commun/ParcoursDuProgramme.h"
#include "tests/commun/ProgrammeReel.h"

#include <QtCore/QFile>
#include <QtGui/QImage>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

using namespace ProgrammeReel;

namespace {

class PiecesEtLectureReelles : public ProgrammeReel::ParcoursDuProgramme {
protected:
    QTemporaryDir fichiers;
};

const std::string champDuFil = "Écrire un message · « @ » pour citer ou lancer une recette";
const std::string boutonDuPlus = "Ajouter une pièce ou changer de modèle";

bool cliquerAuMilieu(long processus, const std::string& nom) {
    const auto e = Accessibilite::trouver(processus, nom);
    if (!e || e->largeur <= 0)
        return false;
    cliquer(e->x + e->largeur / 2, e->y + e->hauteur / 2);
    return true;
}

// Un élément dont le nom contient ce texte, hors de ceux qu'on écarte.
bool contient(long processus, const std::string& texte, const std::vector<std::string>& ecartes = {}) {
    for (const auto& e : Accessibilite::elements(processus))
        if (e.nom.find(texte) != std::string::npos &&
            std::find(ecartes.begin(), ecartes.end(), e.nom) == ecartes.end())
            return true;
    return false;
}

// La boîte de fichiers de ce titre ouverte, le chemin tapé puis validé.
bool choisirDansLaBoite(long processus, const std::string& titre, const QString& chemin) {
    const bool ouverte = attendre(
        [&] {
            for (const auto& f : Accessibilite::fenetres(processus))
                if (f.cadre.nom == titre && f.cadre.active)
                    return true;
            return false;
        },
        10000);
    if (!ouverte)
        return false;
    patienter(300);
    taper(chemin);
    touche(u"Return"_qs);
    return attendre(
        [&] {
            for (const auto& f : Accessibilite::fenetres(processus))
                if (f.cadre.nom == titre)
                    return false;
            return true;
        },
        10000);
}

// Une petite image PNG dans ce dossier, sous le nom « tableau.png » ; vide si elle ne s'écrit pas.
QString tableau(const QTemporaryDir& dossier) {
    const QString chemin = dossier.filePath(u"tableau.png"_qs);
    QImage i(32, 32, QImage::Format_RGB32);
    i.fill(Qt::darkCyan);
    return i.save(chemin) ? chemin : QString();
}

// Une rangée du « + » choisie au clavier : le panneau ouvert, puis la rangée pressée.
bool choisirAuPlus(long processus, const std::string& rangee) {
    if (!cliquerAuMilieu(processus, boutonDuPlus))
        return false;
    if (!attendre([&] { return Accessibilite::trouver(processus, rangee).has_value(); }, 5000))
        return false;
    return Accessibilite::presser(processus, rangee);
}

}  // namespace

// « Rapide », le modèle par défaut de la doublure, ne lit pas les images ;
// « Claire Pro », du même compte, les lit.
TEST_F(PiecesEtLectureReelles, uneImageRefuseeLaisseLeDocumentMontreEtRetirable) {
    const QString document = fichiers.filePath(u"ordre-du-jour.txt"_qs);
    {
        QFile f(document);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Points à aborder lundi.\n");
    }
    const QString image = tableau(fichiers);
    ASSERT_FALSE(image.isEmpty());
    demarrerEtConnecter();
    ASSERT_FALSE(arrete());
    ASSERT_TRUE(Accessibilite::presser(q->pid(), "Nouvelle conversation")) << Accessibilite::decrire(q->pid());
    ASSERT_TRUE(q->montre(champDuFil)) << Accessibilite::decrire(q->pid());

    ASSERT_TRUE(choisirAuPlus(q->pid(), "Joindre un document")) << Accessibilite::decrire(q->pid());
    ASSERT_TRUE(choisirDansLaBoite(q->pid(), "Joindre un document", document)) << Accessibilite::decrire(q->pid());
    const std::string retirer = "Retirer ordre-du-jour.txt";
    ASSERT_TRUE(q->montre(retirer, 5000)) << Accessibilite::decrire(q->pid());

    ASSERT_TRUE(choisirAuPlus(q->pid(), "Ajouter une image")) << Accessibilite::decrire(q->pid());
    ASSERT_TRUE(choisirDansLaBoite(q->pid(), "Choisir une photo", image)) << Accessibilite::decrire(q->pid());
    ASSERT_TRUE(attendre([&] { return contient(q->pid(), "ne lit pas les images"); }, 5000))
        << Accessibilite::decrire(q->pid());
    capturer(u"pieces-image-refusee-clair.png"_qs);
    portail.definirSchema(1);
    patienter(800);
    capturer(u"pieces-image-refusee-sombre.png"_qs);
    portail.definirSchema(2);

    // Le document reste dans la rangée, à sa taille, et sa croix se clique.
    // La photo choisie entre dans le composeur sous le nom « photo.png ».
    const std::string retirerLaPhoto = "Retirer photo.png";
    EXPECT_FALSE(Accessibilite::trouver(q->pid(), retirerLaPhoto)) << Accessibilite::decrire(q->pid());
    EXPECT_TRUE(contient(q->pid(), "ne lit pas les images. L'image n'a pas été jointe."))
        << Accessibilite::decrire(q->pid());
    // Le message offre le modèle qui lit les images : l'image revient après le document.
    ASSERT_TRUE(Accessibilite::presser(q->pid(), "Passer sur Claire Pro")) << Accessibilite::decrire(q->pid());
    ASSERT_TRUE(q->montre(retirerLaPhoto, 5000)) << Accessibilite::decrire(q->pid());
    EXPECT_TRUE(q->montre(retirer, 0)) << Accessibilite::decrire(q->pid());
    patienter(500);
    capturer(u"pieces-image-reprise-clair.png"_qs);
    portail.definirSchema(1);
    patienter(800);
    capturer(u"pieces-image-reprise-sombre.png"_qs);
    portail.definirSchema(2);
    const auto croix = Accessibilite::trouver(q->pid(), retirer);
    ASSERT_TRUE(croix) << Accessibilite::decrire(q->pid());
    EXPECT_GT(croix->hauteur, 10) << Accessibilite::decrire(q->pid());
    const auto vue = Accessibilite::auPoint(Accessibilite::elements(q->pid()), croix->x + croix->largeur / 2,
                                            croix->y + croix->hauteur / 2);
    ASSERT_TRUE(vue) << Accessibilite::decrire(q->pid());
    EXPECT_EQ(vue->nom, retirer) << "la croix est couverte ou hors de la rangée";
    cliquer(croix->x + croix->largeur / 2, croix->y + croix->hauteur / 2);
    EXPECT_TRUE(attendre([&] { return !Accessibilite::trouver(q->pid(), retirer); }, 5000))
        << Accessibilite::decrire(q->pid());
}

// « Passer sur Claire Pro » du message, dans une conversation de la
// démonstration : le tour qui part avec l'image demande ce modèle au service,
// et la conversation quittée puis rouverte repart sur lui.
TEST_F(PiecesEtLectureReelles, leModeleChoisiParLeMessagePartEtResteAvecLaConversation) {
    const QString image = tableau(fichiers);
    ASSERT_FALSE(image.isEmpty());
    ServeurLocal serveur;
    serveur.ajouterCompte({Doublure::email.toStdString(), Doublure::motDePasse.toStdString(), "Zoé Martin", false});
    Demonstration d;
    d.bibliotheque = true;
    serveur.demontrer(Doublure::email.toStdString(), d);
    serveur.demarrer("127.0.0.1", 0);
    Quorel q(QString::fromStdString(serveur.base()), dossier);
    q.seConnecter();
    ASSERT_TRUE(q.montre("Nouvelle conversation", 30000)) << q.journal().toStdString();
    if (q.montre("Plus tard", 5000))
        Accessibilite::presser(q.pid(), "Plus tard");
    const std::string conversation = "Préparer la réunion avec l'Atelier Lumière";
    std::string rangee;
    ASSERT_TRUE(attendre([&] {
        for (const auto& e : Accessibilite::elements(q.pid()))
            if (e.role == "push button" && e.nom.rfind(conversation, 0) == 0)
                rangee = e.nom;
        return !rangee.empty();
    })) << Accessibilite::decrire(q.pid());
    // La conversation chargée : ses cartes d'action montrées.
    const std::string carte = "Mettre à jour « Réunion Atelier Lumière »";
    ASSERT_TRUE(Accessibilite::presser(q.pid(), rangee)) << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(q.montre(carte, 20000)) << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(choisirAuPlus(q.pid(), "Ajouter une image")) << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(choisirDansLaBoite(q.pid(), "Choisir une photo", image)) << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(q.montre("Passer sur Claire Pro", 5000)) << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(cliquerAuMilieu(q.pid(), "Passer sur Claire Pro")) << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(q.montre("Retirer photo.png", 5000)) << Accessibilite::decrire(q.pid());
    capturer(u"pieces-image-claire-pro-choisi.png"_qs);

    ASSERT_TRUE(cliquerAuMilieu(q.pid(), champDuFil));
    ASSERT_TRUE(attendre(
        [&] {
            const auto e = Accessibilite::trouver(q.pid(), champDuFil);
            return e && e->focalise;
        },
        5000))
        << Accessibilite::decrire(q.pid());
    taper(u"Que montre ce tableau ?"_qs);
    touche(u"Return"_qs);
    // Le tour de ce rang (1 pour le premier) reçu par la doublure.
    const auto tour = [&](int rang) -> std::optional<nlohmann::json> {
        int n = 0;
        for (const auto& r : serveur.requetes())
            if (r.methode == "POST" && r.chemin == "/api/assistant/chat" && ++n == rang)
                return nlohmann::json::parse(r.corps, nullptr, false);
        return std::nullopt;
    };
    ASSERT_TRUE(attendre([&] { return tour(1).has_value(); }, 15000)) << Accessibilite::decrire(q.pid());
    EXPECT_EQ(tour(1)->value("model", std::string()), "claire-pro") << tour(1)->dump().substr(0, 400);
    EXPECT_TRUE(attendre([&] { return contient(q.pid(), "Bien reçu"); }, 15000)) << Accessibilite::decrire(q.pid());
    capturer(u"pieces-image-claire-pro-envoye.png"_qs);

    // La conversation quittée puis rouverte garde le modèle du dernier tour.
    ASSERT_TRUE(Accessibilite::presser(q.pid(), "Accueil")) << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(attendre([&] { return !Accessibilite::trouver(q.pid(), champDuFil); }, 10000));
    ASSERT_TRUE(Accessibilite::presser(q.pid(), rangee)) << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(q.montre(carte, 20000)) << Accessibilite::decrire(q.pid());
    EXPECT_TRUE(q.montre("Modèle : Claire Pro", 5000)) << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(cliquerAuMilieu(q.pid(), champDuFil));
    taper(u"Et ensuite ?"_qs);
    touche(u"Return"_qs);
    ASSERT_TRUE(attendre([&] { return tour(2).has_value(); }, 15000)) << Accessibilite::decrire(q.pid());
    EXPECT_EQ(tour(2)->value("model", std::string()), "claire-pro") << tour(2)->dump().substr(0, 400);
    capturer(u"pieces-image-claire-pro-rouverte.png"_qs);
}

// La recette part seule ; la bulle relue du service garde sa carte.
TEST_F(PiecesEtLectureReelles, laRecetteDuPanneauGardeSaCarteDansLeFil) {
    Doublure doublure;
    ASSERT_FALSE(doublure.base().isEmpty());
    Quorel q(doublure.base(), dossier);
    q.seConnecter();
    ASSERT_TRUE(q.montre("Nouvelle note", 10000)) << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(attendre([&] { return q.journal().contains(u"pages de note branchées"_qs); }, 60000))
        << q.journal().toStdString();
    ASSERT_TRUE(Accessibilite::presser(q.pid(), "Nouvelle note")) << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(q.montre("Demander à l'assistant", 20000)) << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(Accessibilite::presser(q.pid(), "Demander à l'assistant")) << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(q.montre(champDuFil, 10000)) << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(q.montre("Compte rendu", 10000)) << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(Accessibilite::presser(q.pid(), "Compte rendu")) << Accessibilite::decrire(q.pid());
    // La carte relue porte la consigne de la recette : la bulle n'est pas vide.
    EXPECT_TRUE(q.montre("Voir la consigne de la recette", 15000)) << Accessibilite::decrire(q.pid());
    EXPECT_TRUE(attendre([&] { return contient(q.pid(), "Bien reçu"); }, 15000)) << Accessibilite::decrire(q.pid());
    EXPECT_TRUE(q.montre("Voir la consigne de la recette", 2000)) << Accessibilite::decrire(q.pid());
    capturer(u"recette-du-panneau-clair.png"_qs);
    portail.definirSchema(1);
    patienter(800);
    capturer(u"recette-du-panneau-sombre.png"_qs);
}

// La réponse arrive pendant que la discussion est ouverte : une fois quittée,
// sa rangée ne se dit pas non lue.
TEST_F(PiecesEtLectureReelles, laReponseVenueDansLaDiscussionOuverteLaLaisseLue) {
    demarrerEtConnecter();
    ASSERT_FALSE(arrete());
    ASSERT_TRUE(Accessibilite::presser(q->pid(), "Nouvelle conversation")) << Accessibilite::decrire(q->pid());
    ASSERT_TRUE(q->montre(champDuFil)) << Accessibilite::decrire(q->pid());
    ASSERT_TRUE(cliquerAuMilieu(q->pid(), champDuFil));
    ASSERT_TRUE(attendre(
        [&] {
            const auto e = Accessibilite::trouver(q->pid(), champDuFil);
            return e && e->focalise;
        },
        5000))
        << Accessibilite::decrire(q->pid());
    taper(u"Point sur le budget"_qs);
    touche(u"Return"_qs);
    ASSERT_TRUE(attendre([&] { return contient(q->pid(), "Bien reçu : Point sur le budget"); }, 15000))
        << Accessibilite::decrire(q->pid());
    // La rangée de la discussion dans la barre latérale.
    ASSERT_TRUE(attendre([&] { return contient(q->pid(), "Point sur le budget", {champDuFil}); }, 10000));
    patienter(1500);
    ASSERT_TRUE(Accessibilite::presser(q->pid(), "Accueil")) << Accessibilite::decrire(q->pid());
    ASSERT_TRUE(attendre([&] { return !Accessibilite::trouver(q->pid(), champDuFil); }, 10000))
        << Accessibilite::decrire(q->pid());
    patienter(3000);
    EXPECT_FALSE(contient(q->pid(), "Réponse non lue")) << Accessibilite::decrire(q->pid());
    capturer(u"discussion-lue-apres-la-reponse-clair.png"_qs);
    portail.definirSchema(1);
    patienter(800);
    capturer(u"discussion-lue-apres-la-reponse-sombre.png"_qs);
}
