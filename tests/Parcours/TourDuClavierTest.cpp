// Le tour du clavier dans le vrai programme, contre la bibliothèque de la
// démonstration : sur chaque destination de la barre latérale, Tab part de sa
// rangée et fait le tour de l'écran jusqu'à y revenir. Chaque arrêt porte un
// nom et se tient dans la fenêtre ; chaque bouton actif de l'écran est un
// arrêt ; Maj+Tab refait le tour à l'envers. Le premier arrêt hors de la barre
// est capturé en clair et en sombre : build/rendus/tour-clavier-*.png.

#include "Plateforme/StockageCookies.h"
#include "ServeurLocal/ServeurLocal.h"
#include "tests/commun/ParcoursDuProgramme.h"
#include "tests/commun/ProgrammeReel.h"

#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace ProgrammeReel;
using Accessibilite::Element;

// Un espace de noms à lui : les parcours se compilent par lots.
namespace TourDuClavier {

// Au-delà, l'écran a plus d'arrêts qu'un tour n'en lit : le tour est incomplet.
constexpr int kArretsMax = 90;

std::string decrire(const Element& e) {
    return e.role + " « " + e.nom + " » " + std::to_string(e.x) + "," + std::to_string(e.y) + " " +
           std::to_string(e.largeur) + "×" + std::to_string(e.hauteur);
}

bool memeElement(const Element& a, const Element& b) {
    return a.nom == b.nom && a.role == b.role && a.x == b.x && a.y == b.y;
}

// Les boutons qui ne paraissent qu'au survol de leur rangée : le clavier a
// leur menu par celui de la rangée (touche Menu), pas par Tab.
bool auSurvol(const std::string& nom) {
    return nom == "Options de la conversation" || nom.rfind("Actions de la note ", 0) == 0;
}

bool estUneRangee(const Element& e) {
    return e.role == "list item" || e.role == "tree item" || e.role == "table cell";
}

// L'élément qui a le clavier : le plus profond des focalisés. Une liste qui
// l'a quitté laisse sa rangée courante dite focalisée : un contrôle focalisé
// l'emporte sur une rangée, la liste elle-même comptant pour un arrêt.
std::optional<Element> auClavier(long pid) {
    std::optional<Element> controle;
    std::optional<Element> rangee;
    for (const Element& e : Accessibilite::focalises(pid))
        (estUneRangee(e) ? rangee : controle) = e;
    return controle ? controle : rangee;
}

// Une touche, puis le nouvel élément qui a le clavier (le même si rien n'a bougé).
std::optional<Element> apres(long pid, const QString& t, const std::optional<Element>& avant) {
    touche(t);
    std::optional<Element> maintenant;
    attendre(
        [&] {
            maintenant = auClavier(pid);
            return maintenant && (!avant || !memeElement(*avant, *maintenant));
        },
        3000);
    return maintenant;
}

class TourDuClavierReel : public ProgrammeReel::ParcoursDuProgramme {
protected:
    void SetUp() override {
        ParcoursDuProgramme::SetUp();
        if (arrete())
            return;
        serveur.ajouterCompte({Doublure::email.toStdString(), Doublure::motDePasse.toStdString(), "Zoé Martin", false});
        Demonstration d;
        d.bibliotheque = true;
        serveur.demontrer(Doublure::email.toStdString(), d);
        serveur.demarrer("127.0.0.1", 0);
    }
    void TearDown() override {
        serveur.arreter();
        Plateforme::StockageCookiesSecrets().effacer();
    }

    // La fenêtre principale : celle qui porte la rangée « Nouvelle conversation ».
    std::optional<Accessibilite::Fenetre> principale(long pid) {
        for (auto& f : Accessibilite::fenetres(pid))
            if (f.cadre.role == "frame")
                for (const Element& e : f.elements)
                    if (e.role == "push button" && e.nom == "Nouvelle conversation")
                        return f;
        return std::nullopt;
    }

    // La rangée de la barre latérale de ce nom : la plus à gauche.
    std::optional<Element> rangee(long pid, const std::string& nom) {
        std::optional<Element> gauche;
        for (const Element& e : Accessibilite::elements(pid))
            if (e.role == "push button" && e.nom == nom && (!gauche || e.x < gauche->x))
                gauche = e;
        return gauche;
    }

    void capturerLesDeux(const QString& nom) {
        capturer(nom + u"-clair.png"_qs);
        portail.definirSchema(1);
        patienter(900);
        capturer(nom + u"-sombre.png"_qs);
        portail.definirSchema(2);
        patienter(700);
    }

    struct Ecran {
        const char* rangee;
        const char* fichier;
        int arrets = kArretsMax;
    };

    // Connecté, la carte d'annonce remise à plus tard.
    void connecte(Quorel& q) {
        q.seConnecter();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(q.montre("Nouvelle conversation", 30000)) << q.journal().toStdString();
        // La carte d'annonce remise à plus tard : elle n'est pas de l'écran.
        if (q.montre("Plus tard", 5000)) {
            Accessibilite::presser(q.pid(), "Plus tard");
            attendre([&] { return !Accessibilite::trouver(q.pid(), "Plus tard"); }, 5000);
        }
    }

    // Connecté, puis le groupe « Plus » de la barre déplié.
    void entrer(Quorel& q) {
        ASSERT_NO_FATAL_FAILURE(connecte(q));
        const long pid = q.pid();
        // Le groupe « Plus » de la barre, déplié.
        {
            const auto plus = rangee(pid, "Plus");
            ASSERT_TRUE(plus) << Accessibilite::decrire(pid);
            cliquer(plus->x + plus->largeur / 2, plus->y + plus->hauteur / 2);
            ASSERT_TRUE(q.montre("Anonymiser un document", 10000)) << Accessibilite::decrire(pid);
        }
    }

    // Le tour de chaque écran, depuis sa rangée de la barre latérale.
    void faireLeTour(Quorel& q, std::initializer_list<Ecran> ecrans) {
        namespace TC = TourDuClavier;
        const long pid = q.pid();
        for (const Ecran& ecran : ecrans) {
            SCOPED_TRACE(ecran.rangee);
            const auto depart = rangee(pid, ecran.rangee);
            ASSERT_TRUE(depart) << Accessibilite::decrire(pid);
            cliquer(depart->x + depart->largeur / 2, depart->y + depart->hauteur / 2);
            patienter(1500);
            const auto f = principale(pid);
            ASSERT_TRUE(f) << Accessibilite::decrire(pid);
            // Le clavier sur la rangée de l'écran.
            ASSERT_TRUE(Accessibilite::focaliser(pid, ecran.rangee, "push button")) << Accessibilite::decrire(pid);
            std::optional<Element> courant;
            ASSERT_TRUE(attendre([&] {
                courant = TC::auClavier(pid);
                return courant && courant->nom == ecran.rangee && courant->role == "push button";
            })) << Accessibilite::decrire(pid);
            const Element origine = *courant;
            const int bordDeLaBarre = origine.x + origine.largeur;

            // Le tour par Tab, jusqu'au retour à la rangée.
            std::vector<Element> arrets;
            bool boucle = false;
            bool capture = false;
            for (int i = 0; i < ecran.arrets && !boucle; ++i) {
                const auto suivant = TC::apres(pid, u"Tab"_qs, courant);
                ASSERT_TRUE(suivant) << "le clavier s'est perdu après " << (courant ? TC::decrire(*courant) : "rien")
                                     << "\n"
                                     << Accessibilite::decrire(pid);
                ASSERT_FALSE(courant && TC::memeElement(*suivant, *courant))
                    << "Tab ne quitte pas " << TC::decrire(*courant) << "\n"
                    << Accessibilite::decrire(pid);
                courant = suivant;
                // La rangée de départ, reconnue à sa colonne (la barre peut avoir défilé).
                if (courant->nom == origine.nom && courant->role == origine.role && courant->x == origine.x) {
                    boucle = true;
                    break;
                }
                arrets.push_back(*courant);
                EXPECT_FALSE(courant->nom.empty()) << "un arrêt sans nom : " << TC::decrire(*courant);
                EXPECT_NE(courant->role, "scroll pane") << TC::decrire(*courant);
                // Un arrêt se voit : dans la fenêtre (un contrôle défilé vient dans la vue).
                EXPECT_TRUE(courant->largeur > 0 && courant->hauteur > 0 && courant->x >= f->cadre.x - 1 &&
                            courant->y >= f->cadre.y - 1 &&
                            courant->x + courant->largeur <= f->cadre.x + f->cadre.largeur + 1 &&
                            courant->y + courant->hauteur <= f->cadre.y + f->cadre.hauteur + 1)
                    << "un arrêt hors de la fenêtre : " << TC::decrire(*courant) << " dans " << TC::decrire(f->cadre);
                if (!capture && courant->x >= bordDeLaBarre) {
                    capture = true;
                    std::cout << ecran.rangee << " : le rendu montre le focus sur " << TC::decrire(*courant) << std::endl;
                    patienter(500);
                    capturerLesDeux(QString::fromUtf8(ecran.fichier));
                }
            }
            EXPECT_TRUE(boucle) << "Tab ne revient pas à la rangée en " << ecran.arrets << " arrêts";
            EXPECT_TRUE(capture) << "aucun arrêt hors de la barre latérale";

            // Chaque bouton actif de l'écran, montré avant le tour, en est un arrêt.
            if (boucle) {
                for (const Element& e : f->elements) {
                    if (e.role != "push button" || !e.actif || !e.visible || e.largeur <= 0 || e.hauteur <= 0 ||
                        e.nom.empty() || TC::auSurvol(e.nom))
                        continue;
                    bool atteint = false;
                    for (const Element& a : arrets)
                        atteint = atteint || (a.nom == e.nom && a.role == e.role);
                    EXPECT_TRUE(atteint || e.nom == ecran.rangee) << "Tab n'atteint pas " << TC::decrire(e);
                }
            }

            // Maj+Tab refait les derniers arrêts à l'envers.
            if (boucle && !arrets.empty()) {
                const size_t n = std::min<size_t>(arrets.size(), 4);
                for (size_t k = 0; k < n; ++k) {
                    const Element& attendu = arrets[arrets.size() - 1 - k];
                    const auto recule = TC::apres(pid, u"shift+Tab"_qs, courant);
                    ASSERT_TRUE(recule) << Accessibilite::decrire(pid);
                    EXPECT_TRUE(recule->nom == attendu.nom && recule->role == attendu.role)
                        << "Maj+Tab arrive sur " << TC::decrire(*recule) << ", pas sur " << TC::decrire(attendu);
                    courant = recule;
                }
            }
        }
    }

    ServeurLocal serveur;
};

}  // namespace TourDuClavier

using TourDuClavier::TourDuClavierReel;

// Un programme par part de la barre : chacune tient dans le temps d'un parcours.
TEST_F(TourDuClavierReel, tabFaitLeTourDesPremiersEcransEtMajTabLeRefaitALEnvers) {
    Quorel q(QString::fromStdString(serveur.base()), dossier);
    ASSERT_NO_FATAL_FAILURE(entrer(q));
    faireLeTour(q, {{"Accueil", "tour-clavier-accueil"},
                    {"Notes", "tour-clavier-notes"},
                    {"Projets", "tour-clavier-projets"},
                    {"Rechercher", "tour-clavier-recherche"},
                    {"Anonymiser un document", "tour-clavier-anonymiser"}});
}

TEST_F(TourDuClavierReel, tabFaitLeTourDesAutresEcransEtMajTabLeRefaitALEnvers) {
    Quorel q(QString::fromStdString(serveur.base()), dossier);
    ASSERT_NO_FATAL_FAILURE(entrer(q));
    faireLeTour(q, {{"Recettes", "tour-clavier-recettes"},
                    {"Académie", "tour-clavier-academie"},
                    {"Connecteurs", "tour-clavier-connecteurs"},
                    {"Réglages", "tour-clavier-reglages"}});
}

// « Mes fichiers » à part : quatre boutons par fichier de la démonstration, un
// tour qui prend à lui seul le temps des autres écrans.
TEST_F(TourDuClavierReel, tabFaitLeTourDeMesFichiersEtMajTabLeRefaitALEnvers) {
    Quorel q(QString::fromStdString(serveur.base()), dossier);
    ASSERT_NO_FATAL_FAILURE(entrer(q));
    faireLeTour(q, {{"Mes fichiers", "tour-clavier-fichiers", 240}});
}

// Le premier tour après le lancement, avant tout usage de la recherche de la
// barre : depuis « Nouvelle conversation », Tab passe par la rangée du projet
// de la démonstration et par les rangées des conversations avant de quitter la
// barre. Le focus sur une rangée de conversation, en clair et en sombre :
// build/rendus/tour-clavier-rangees-*.png.
TEST_F(TourDuClavierReel, lePremierTourAtteintLesRangeesDesProjetsEtDesConversations) {
    namespace TC = TourDuClavier;
    Quorel q(QString::fromStdString(serveur.base()), dossier);
    ASSERT_NO_FATAL_FAILURE(connecte(q));
    const long pid = q.pid();
    constexpr const char* projet = "Lancement Orion";
    ASSERT_TRUE(q.montre(projet, 20000)) << Accessibilite::decrire(pid);
    ASSERT_TRUE(q.montre("Voir toutes les discussions", 20000)) << Accessibilite::decrire(pid);
    // Les rangées des conversations : les boutons de la barre entre la loupe et « Voir toutes les discussions ».
    const auto depart = rangee(pid, "Nouvelle conversation");
    ASSERT_TRUE(depart);
    const int bordDeLaBarre = depart->x + depart->largeur;
    ASSERT_TRUE(Accessibilite::focaliser(pid, "Nouvelle conversation", "push button")) << Accessibilite::decrire(pid);
    std::optional<Element> courant;
    ASSERT_TRUE(attendre([&] {
        courant = TC::auClavier(pid);
        return courant && courant->nom == "Nouvelle conversation";
    })) << Accessibilite::decrire(pid);
    std::vector<Element> arrets;
    for (int i = 0; i < 40; ++i) {
        const auto suivant = TC::apres(pid, u"Tab"_qs, courant);
        ASSERT_TRUE(suivant) << Accessibilite::decrire(pid);
        if (courant && TC::memeElement(*suivant, *courant))
            break;
        courant = suivant;
        if (courant->x >= bordDeLaBarre)
            break;
        arrets.push_back(*courant);
    }
    std::string lus;
    for (const Element& a : arrets)
        lus += TC::decrire(a) + "\n";
    const auto indice = [&](const std::string& nom) {
        for (size_t i = 0; i < arrets.size(); ++i)
            if (arrets[i].nom == nom)
                return int(i);
        return -1;
    };
    const int loupe = indice("Rechercher une conversation");
    const int toutes = indice("Voir toutes les discussions");
    EXPECT_GE(indice(projet), 0) << "Tab n'atteint pas la rangée du projet :\n" << lus;
    EXPECT_GE(loupe, 0) << lus;
    EXPECT_GT(toutes, loupe + 1) << "Tab n'atteint aucune rangée de conversation :\n" << lus;
    // Le focus sur la première rangée de conversation.
    if (loupe >= 0 && toutes > loupe + 1) {
        ASSERT_TRUE(Accessibilite::focaliser(pid, arrets[size_t(loupe)].nom, "push button"));
        courant = TC::auClavier(pid);
        const auto premiere = TC::apres(pid, u"Tab"_qs, courant);
        ASSERT_TRUE(premiere);
        EXPECT_EQ(premiere->nom, arrets[size_t(loupe) + 1].nom);
        patienter(400);
        capturerLesDeux(u"tour-clavier-rangees"_qs);
    }
}

// La recherche des conversations de la barre, au clavier seul : Tab atteint la
// loupe, Entrée ouvre le champ qui prend le clavier, la frappe filtre, Bas
// va à la première rangée trouvée et Maj+Tab revient au champ ; Échap dans le
// champ ferme la recherche, la vide, et rend le clavier à la loupe ; rouverte,
// Entrée sur la rangée trouvée ouvre la conversation. Le champ filtré, en
// clair et en sombre : build/rendus/tour-clavier-recherche-barre-*.png.
TEST_F(TourDuClavierReel, laRechercheDesConversationsSeMeneAuClavier) {
    namespace TC = TourDuClavier;
    Quorel q(QString::fromStdString(serveur.base()), dossier);
    ASSERT_NO_FATAL_FAILURE(connecte(q));
    const long pid = q.pid();
    constexpr const char* loupe = "Rechercher une conversation";
    constexpr const char* cherchee = "Comparer deux devis";
    ASSERT_TRUE(q.montre(cherchee, 20000)) << Accessibilite::decrire(pid);
    ASSERT_TRUE(Accessibilite::focaliser(pid, "Nouvelle conversation", "push button")) << Accessibilite::decrire(pid);
    std::optional<Element> courant;
    ASSERT_TRUE(attendre([&] {
        courant = TC::auClavier(pid);
        return courant && courant->nom == "Nouvelle conversation";
    })) << Accessibilite::decrire(pid);
    for (int i = 0; i < 20 && courant && courant->nom != loupe; ++i)
        courant = TC::apres(pid, u"Tab"_qs, courant);
    ASSERT_TRUE(courant && courant->nom == loupe) << (courant ? TC::decrire(*courant) : "rien") << "\n"
                                                  << Accessibilite::decrire(pid);
    touche(u"Return"_qs);
    // Le champ a le clavier ; le bouton se dit maintenant « Fermer la recherche ».
    ASSERT_TRUE(attendre([&] {
        const auto c = TC::auClavier(pid);
        return c && c->role == "text" && c->nom == loupe;
    })) << Accessibilite::decrire(pid);
    EXPECT_TRUE(q.montre("Fermer la recherche", 5000));
    ASSERT_TRUE(q.saisir(loupe, u"devis"_qs)) << Accessibilite::decrire(pid);
    // Une rangée de la barre : à gauche de son bord (l'accueil liste aussi des discussions).
    const auto depart = rangee(pid, "Nouvelle conversation");
    ASSERT_TRUE(depart);
    const auto dansLaBarre = [&](const std::string& nom) {
        const auto r = rangee(pid, nom);
        return r && r->x < depart->x + depart->largeur;
    };
    ASSERT_TRUE(attendre([&] { return !dansLaBarre("Relire le contrat de livraison"); }, 10000))
        << "la frappe ne filtre pas\n"
        << Accessibilite::decrire(pid);
    ASSERT_TRUE(dansLaBarre(cherchee));
    patienter(300);
    capturerLesDeux(u"tour-clavier-recherche-barre"_qs);
    const auto auChamp = [&] { return courant && courant->role == "text" && courant->nom == loupe; };
    // Bas : la première rangée trouvée ; Maj+Tab revient au champ (par « Effacer »).
    touche(u"Down"_qs);
    ASSERT_TRUE(attendre([&] {
        courant = TC::auClavier(pid);
        return courant && courant->nom == cherchee;
    })) << Accessibilite::decrire(pid);
    for (int i = 0; i < 3 && !auChamp(); ++i)
        courant = TC::apres(pid, u"shift+Tab"_qs, courant);
    ASSERT_TRUE(auChamp()) << (courant ? TC::decrire(*courant) : "rien") << "\n" << Accessibilite::decrire(pid);
    // Échap : fermée, vidée, le clavier sur la loupe.
    touche(u"Escape"_qs);
    EXPECT_TRUE(attendre([&] {
        courant = TC::auClavier(pid);
        return courant && courant->role == "push button" && courant->nom == loupe;
    })) << Accessibilite::decrire(pid);
    EXPECT_TRUE(attendre([&] { return dansLaBarre("Relire le contrat de livraison"); }, 10000))
        << "la recherche fermée filtre encore";
    EXPECT_FALSE(Accessibilite::trouver(pid, "Fermer la recherche"));
    // De nouveau : Entrée sur la loupe, la frappe, Bas, Entrée ouvre la conversation trouvée.
    touche(u"Return"_qs);
    ASSERT_TRUE(attendre([&] {
        courant = TC::auClavier(pid);
        return auChamp();
    })) << Accessibilite::decrire(pid);
    ASSERT_TRUE(q.saisir(loupe, u"devis"_qs)) << Accessibilite::decrire(pid);
    ASSERT_TRUE(attendre([&] { return !dansLaBarre("Relire le contrat de livraison"); }, 10000));
    touche(u"Down"_qs);
    ASSERT_TRUE(attendre([&] {
        courant = TC::auClavier(pid);
        return courant && courant->nom == cherchee;
    })) << Accessibilite::decrire(pid);
    touche(u"Return"_qs);
    EXPECT_TRUE(attendre([&] { return Accessibilite::trouver(pid, cherchee, "frame").has_value(); }))
        << Accessibilite::decrire(pid);
}
