// Les réglages tels qu'un nouveau venu les trouve, dans le vrai programme contre
// la doublure de démonstration : la page des prestataires d'IA ne montre un
// accord que donné, son retrait mène à la porte de l'accord et l'accord redonné
// ramène à la page ; le transfert nomme l'espace et dit ce qui manque jusqu'au collègue ;
// les noms des personnes qui parlent n'apparaissent qu'avec la bêta ; le nom
// enregistré dans « Mon profil » se voit aussitôt dans la barre et à l'accueil ;
// la version se lit entière ; les consignes tapées et pas enregistrées
// reviennent au lancement suivant. Les captures vont dans
// build/rendus/reglages-nouveau-venu-*.png.

#include "Plateforme/StockageCookies.h"
#include "tests/commun/MessagesDeQt.h"
#include "tests/commun/ParcoursDuProgramme.h"
#include "tests/commun/ProgrammeReel.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

using namespace ProgrammeReel;
using Accessibilite::Element;

// Un espace de noms à lui : les parcours se compilent par lots, avec les aides des autres fichiers.
namespace ReglagesDuNouveauVenu {

void cliquerAuCentre(const Element& e) {
    cliquer(e.x + e.largeur / 2, e.y + e.hauteur / 2);
}

// Le premier élément dont le nom commence par `debut`.
std::optional<Element> commencantPar(long pid, const std::string& debut) {
    for (const Element& e : Accessibilite::elements(pid))
        if (e.nom.rfind(debut, 0) == 0)
            return e;
    return std::nullopt;
}

// Le champ de saisie que désigne ce libellé : lui-même quand il porte ce nom,
// sinon le premier champ sous le libellé ; cliqué pour recevoir les touches.
bool cliquerLeChamp(long pid, const std::string& libelle) {
    const auto tous = Accessibilite::elements(pid);
    const auto champ = [](const Element& e) { return e.role == "text" || e.role == "entry"; };
    std::optional<Element> l;
    for (const Element& e : tous)
        if (e.nom == libelle && (!l || champ(e)))
            l = e;
    if (!l)
        return false;
    std::optional<Element> vise = champ(*l) ? l : std::nullopt;
    for (const Element& e : tous)
        if (!vise && champ(e) && e.y >= l->y && std::abs(e.x - l->x) < 40)
            vise = e;
    if (!vise)
        return false;
    cliquerAuCentre(*vise);
    patienter(200);
    return true;
}

}  // namespace ReglagesDuNouveauVenu

namespace {

namespace R = ReglagesDuNouveauVenu;

class ReglagesDansLeProgramme : public ProgrammeReel::ParcoursDuProgramme {
protected:
    void SetUp() override {
        ParcoursDuProgramme::SetUp();
        if (arrete())
            return;
        demarrerEtConnecter();
    }
    void choisirUnePersonnaliteParDefaut(bool parLeBus);

    // Le bouton de ce nom le plus à gauche : celui de la barre latérale.
    ::testing::AssertionResult choisirDansLaBarre(const std::string& nom) {
        std::optional<Element> gauche;
        for (const Element& e : Accessibilite::elements(pid()))
            if (e.nom == nom && (!gauche || e.x < gauche->x))
                gauche = e;
        if (!gauche)
            return ::testing::AssertionFailure() << "pas de « " << nom << " »\n" << Accessibilite::decrire(pid());
        R::cliquerAuCentre(*gauche);
        return ::testing::AssertionSuccess();
    }
    // Une rangée des réglages ouverte par son nom.
    ::testing::AssertionResult ouvrirLesReglagesPuis(const std::string& rangee) {
        if (auto r = choisirDansLaBarre("Réglages"); !r)
            return r;
        if (!q->montre(rangee, 20000))
            return ::testing::AssertionFailure() << "pas de « " << rangee << " »\n" << Accessibilite::decrire(pid());
        if (!Accessibilite::presser(pid(), rangee))
            return ::testing::AssertionFailure() << "« " << rangee << " » ne se presse pas";
        return ::testing::AssertionSuccess();
    }

    // Celui d'un second lancement.
    QTemporaryDir autreDossier;
};

}  // namespace

// Une démonstration qui ne demande pas l'accord en dispense le compte : la page
// ne dit aucun accord donné ni rien à retirer. Demandé puis donné, la page le
// montre ; retiré, l'accord est redemandé dans toute la fenêtre ; redonné, on
// retrouve la page qu'on avait quittée.
TEST_F(ReglagesDansLeProgramme, lAccordRetireEtRedonneRameneALaPageDesPrestataires) {
    ASSERT_TRUE(ouvrirLesReglagesPuis("Prestataires d'IA"));
    ASSERT_TRUE(q->montre("Aucun prestataire n'entraîne ses modèles sur vos contenus.", 20000))
        << Accessibilite::decrire(pid());
    EXPECT_FALSE(q->montre("Retirer mon accord", 0));
    EXPECT_FALSE(R::commencantPar(pid(), "Accord donné le ")) << Accessibilite::decrire(pid());
    capturer(u"reglages-nouveau-venu-prestataires-dispense.png"_qs);

    // Le programme relancé contre une démonstration qui demande l'accord à l'entrée.
    q.reset();
    Plateforme::StockageCookiesSecrets().effacer();
    doublure = std::make_unique<Doublure>(QStringList{u"--accord-ia"_qs});
    ASSERT_FALSE(doublure->base().isEmpty()) << doublure->sortie().toStdString();
    q = std::make_unique<Quorel>(doublure->base(), autreDossier);
    q->seConnecter();
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(q->montre("J'accepte", 30000)) << Accessibilite::decrire(pid());
    ASSERT_TRUE(Accessibilite::presser(pid(), "J'accepte"));
    ASSERT_TRUE(q->montre("Nouvelle conversation", 30000)) << Accessibilite::decrire(pid());
    ASSERT_TRUE(ouvrirLesReglagesPuis("Prestataires d'IA"));
    ASSERT_TRUE(q->montre("Retirer mon accord", 20000)) << Accessibilite::decrire(pid());
    EXPECT_FALSE(q->montre("J'accepte", 0));
    EXPECT_TRUE(R::commencantPar(pid(), "Accord donné le ")) << Accessibilite::decrire(pid());
    capturer(u"reglages-nouveau-venu-prestataires.png"_qs);

    ASSERT_TRUE(Accessibilite::presser(pid(), "Retirer mon accord"));
    ASSERT_TRUE(q->montre("Retirer votre accord ?", 10000)) << Accessibilite::decrire(pid());
    // La confirmation garde le clavier : Entrée va à son bouton qui confirme
    // (ses éléments se lisent au bus à des positions relatives à son cadre, pas à l'écran).
    ASSERT_TRUE(attendre([&] { return Accessibilite::dansLaFenetreActive(pid(), "Retirer votre accord ?"); }, 10000))
        << Accessibilite::decrire(pid());
    touche(u"Return"_qs);
    ASSERT_TRUE(q->montre("J'accepte", 20000)) << Accessibilite::decrire(pid());
    capturer(u"reglages-nouveau-venu-porte-de-l-accord.png"_qs);

    ASSERT_TRUE(Accessibilite::presser(pid(), "J'accepte"));
    // De retour sur la page, l'accord de nouveau donné.
    ASSERT_TRUE(q->montre("Retirer mon accord", 20000)) << Accessibilite::decrire(pid());
    EXPECT_TRUE(q->montre("Prestataires d'IA", 0));
    EXPECT_FALSE(q->montre("J'accepte", 0));
    EXPECT_FALSE(q->montre("Bonjour Zoé", 0)) << "l'accueil au lieu de la page";
}

// La feuille du transfert nomme l'espace et, jusqu'à l'adresse d'un collègue,
// dit pourquoi elle ne transfère pas ; l'adresse d'Ana la nomme.
TEST_F(ReglagesDansLeProgramme, leTransfertDitCeQuiManqueJusquAuCollegue) {
    // « Mon profil » : la rangée du compte, au pied de la barre latérale.
    ASSERT_TRUE(choisirDansLaBarre("Zoé Martin"));
    ASSERT_TRUE(q->montre("Transférer mes données", 20000)) << Accessibilite::decrire(pid());
    ASSERT_TRUE(Accessibilite::presser(pid(), "Transférer mes données"));
    const std::string champ = "Adresse de la personne qui reprend votre contenu";
    ASSERT_TRUE(q->montre(champ, 20000)) << Accessibilite::decrire(pid());
    EXPECT_TRUE(q->montre("Ce qui empêche le transfert", 5000)) << Accessibilite::decrire(pid());
    EXPECT_TRUE(R::commencantPar(pid(), "Indiquez l'adresse du membre")) << Accessibilite::decrire(pid());
    capturer(u"reglages-nouveau-venu-transfert-vide.png"_qs);

    ASSERT_TRUE(R::cliquerLeChamp(pid(), champ)) << Accessibilite::decrire(pid());
    taper(u"ana@example.org"_qs);
    ASSERT_TRUE(q->montre("Ce qui passe à Ana Martin", 20000)) << Accessibilite::decrire(pid());
    EXPECT_FALSE(q->montre("Ce qui empêche le transfert", 0));
    capturer(u"reglages-nouveau-venu-transfert-ana.png"_qs);
}

// Les consignes tapées dans « Mes préférences » sans « Enregistrer », le programme
// arrêté (SIGTERM) puis relancé : le texte est dans le champ, « Enregistrer » se
// montre, et un mot dit qu'elles sont reprises.
TEST_F(ReglagesDansLeProgramme, lesConsignesTapeesSansEnregistrerReviennentAuLancementSuivant) {
    const std::string champ = "Ce que vous attendez d'une réponse";
    // Le bouton des consignes : la section de synthèse a le sien, éteint tant qu'on n'y tape rien.
    const auto enregistrerActif = [&] {
        return attendre(
            [&] {
                for (const Element& e : Accessibilite::elements(pid()))
                    if (e.nom == "Enregistrer" && e.role == "push button" && e.actif)
                        return true;
                return false;
            },
            5000);
    };
    const QString texte = u"Réponds en trois phrases, puis propose une action."_qs;
    ASSERT_TRUE(ouvrirLesReglagesPuis("Mes préférences"));
    ASSERT_TRUE(q->montre(champ, 20000)) << Accessibilite::decrire(pid());
    ASSERT_TRUE(R::cliquerLeChamp(pid(), champ)) << Accessibilite::decrire(pid());
    ASSERT_TRUE(q->focalise(champ, 5000)) << Accessibilite::decrire(pid());
    ASSERT_TRUE(q->saisir(champ, texte)) << Accessibilite::decrire(pid());
    ASSERT_TRUE(enregistrerActif()) << Accessibilite::decrire(pid());
    capturer(u"reglages-nouveau-venu-consignes-tapees.png"_qs);

    // Arrêté sans rien enregistrer, puis relancé sur les mêmes dossiers.
    ASSERT_TRUE(Tests::signaler(q->processus(), SIGTERM));
    ASSERT_TRUE(q->processus().waitForFinished(15000)) << q->journal().toStdString();
    q.reset();
    q = std::make_unique<Quorel>(doublure->base(), dossier);
    ASSERT_FALSE(q->fenetre().isEmpty()) << q->journal().toStdString();
    ASSERT_TRUE(attendre(
        [&] {
            return Accessibilite::trouver(pid(), "Nouvelle conversation") ||
                   Accessibilite::trouver(pid(), "Adresse e-mail");
        },
        Quorel::kLancementMaxMs))
        << q->journal().toStdString();
    if (!Accessibilite::trouver(pid(), "Nouvelle conversation")) {
        q->seConnecter();
        ASSERT_FALSE(HasFatalFailure());
    }
    ASSERT_TRUE(q->montre("Nouvelle conversation", 30000)) << q->journal().toStdString();
    ASSERT_TRUE(ouvrirLesReglagesPuis("Mes préférences"));
    EXPECT_TRUE(q->montre("Vos consignes tapées et pas encore enregistrées sont reprises.", 20000))
        << Accessibilite::decrire(pid());
    ASSERT_TRUE(q->montre(champ, 20000)) << Accessibilite::decrire(pid());
    ASSERT_TRUE(Accessibilite::focaliser(pid(), champ)) << Accessibilite::decrire(pid());
    EXPECT_TRUE(attendre(
        [&] {
            const auto lu = Accessibilite::texteDuFocus(pid());
            return lu && QString::fromStdString(lu->texte) == texte;
        },
        10000))
        << Accessibilite::decrire(pid());
    EXPECT_TRUE(enregistrerActif()) << Accessibilite::decrire(pid());
    capturer(u"reglages-nouveau-venu-consignes-reprises.png"_qs);
}

// « Nommer les personnes qui parlent » n'est offert qu'une fois la bêta qui le
// couvre activée.
TEST_F(ReglagesDansLeProgramme, lesNomsDesPersonnesQuiParlentAttendentLaBeta) {
    ASSERT_TRUE(choisirDansLaBarre("Réglages"));
    ASSERT_TRUE(q->montre("Fonctionnalités en bêta", 20000)) << Accessibilite::decrire(pid());
    patienter(1500);
    EXPECT_FALSE(q->montre("Nommer les personnes qui parlent", 0)) << Accessibilite::decrire(pid());
    // Au clavier : l'interrupteur peut être sous le bord de l'écran qui défile.
    ASSERT_TRUE(Accessibilite::focaliser(pid(), "Fonctionnalités en bêta")) << Accessibilite::decrire(pid());
    touche(u"space"_qs);
    ASSERT_TRUE(q->montre("Activer la bêta", 10000)) << Accessibilite::decrire(pid());
    ASSERT_TRUE(Accessibilite::presser(pid(), "Activer la bêta"));
    EXPECT_TRUE(q->montre("Nommer les personnes qui parlent", 20000)) << Accessibilite::decrire(pid());
}

// Le nom enregistré se lit aussitôt dans la barre latérale et dans le salut de
// l'accueil ; la version de l'application se lit entière dans les réglages.
TEST_F(ReglagesDansLeProgramme, leNomEnregistreSeVoitDansLaBarreEtALAccueil) {
    ASSERT_TRUE(choisirDansLaBarre("Zoé Martin"));
    ASSERT_TRUE(q->montre("Prénom", 20000)) << Accessibilite::decrire(pid());
    ASSERT_TRUE(R::cliquerLeChamp(pid(), "Prénom")) << Accessibilite::decrire(pid());
    touche(u"ctrl+a"_qs);
    taper(u"Camille"_qs);
    ASSERT_TRUE(R::cliquerLeChamp(pid(), "Nom")) << Accessibilite::decrire(pid());
    touche(u"ctrl+a"_qs);
    taper(u"Roux"_qs);
    // Sous charge, les touches tapées arrivent tard : le bouton attend le texte
    // changé ; la réponse du bus à la pression peut se perdre quand elle a agi.
    ASSERT_TRUE(attendre(
        [&] { return q->montre("Profil enregistré.", 0) || Accessibilite::presser(pid(), "Enregistrer"); }, 20000))
        << Accessibilite::decrire(pid());
    ASSERT_TRUE(q->montre("Profil enregistré.", 20000)) << Accessibilite::decrire(pid());
    EXPECT_TRUE(q->montre("Camille Roux", 5000)) << Accessibilite::decrire(pid());
    ASSERT_TRUE(choisirDansLaBarre("Accueil"));
    EXPECT_TRUE(q->montre("Bonjour Camille", 20000)) << Accessibilite::decrire(pid());

    ASSERT_TRUE(choisirDansLaBarre("Réglages"));
    ASSERT_TRUE(q->montre("Rechercher une mise à jour", 20000)) << Accessibilite::decrire(pid());
    const auto version = R::commencantPar(pid(), "0.");
    ASSERT_TRUE(version) << Accessibilite::decrire(pid());
    EXPECT_EQ(version->nom.find('?'), std::string::npos) << version->nom;
}

// Une personnalité créée puis choisie par défaut, d'un clic ou par l'action
// du bus (un lecteur d'écran), se lit aussitôt dans la rangée « Personnalité »
// des réglages, sans nouvelle connexion.
void ReglagesDansLeProgramme::choisirUnePersonnaliteParDefaut(bool parLeBus) {
    ASSERT_TRUE(ouvrirLesReglagesPuis("Personnalité"));
    ASSERT_TRUE(q->montre("Nouvelle personnalité", 20000)) << Accessibilite::decrire(pid());
    ASSERT_TRUE(Accessibilite::presser(pid(), "Nouvelle personnalité"));
    ASSERT_TRUE(q->montre("Créer la personnalité", 10000)) << Accessibilite::decrire(pid());
    // La feuille posée et active avant la frappe (son bouton qui confirme : la
    // page porte aussi son titre) ; le champ pris avant les touches.
    ASSERT_TRUE(attendre([&] { return Accessibilite::dansLaFenetreActive(pid(), "Créer la personnalité"); }, 10000))
        << Accessibilite::decrire(pid());
    const auto nomPris = [&] {
        const auto champ = Accessibilite::trouver(pid(), "Nom", "text");
        return champ && champ->focalise;
    };
    // La feuille ouvre le champ du nom : un clic seulement s'il ne l'a pas (les
    // positions de la feuille lues au bus peuvent être celles de son cadre).
    bool pris = attendre(nomPris, 3000);
    for (int essai = 0; essai < 3 && !pris; ++essai)
        pris = R::cliquerLeChamp(pid(), "Nom") && attendre(nomPris, 3000);
    ASSERT_TRUE(pris) << Accessibilite::decrire(pid());
    taper(u"Juriste"_qs);
    ASSERT_TRUE(attendre(
        [&] {
            return !q->montre("Créer la personnalité", 0) || Accessibilite::presser(pid(), "Créer la personnalité");
        },
        20000))
        << Accessibilite::decrire(pid());
    // La feuille fermée, la rangée de la personnalité créée se choisit comme défaut.
    ASSERT_TRUE(
        attendre([&] { return !q->montre("Créer la personnalité", 0) && R::commencantPar(pid(), "Juriste"); }, 20000))
        << Accessibilite::decrire(pid());
    const auto rangee = Accessibilite::trouver(pid(), "Juriste", "check box");
    ASSERT_TRUE(rangee) << Accessibilite::decrire(pid());
    if (parLeBus)
        ASSERT_TRUE(Accessibilite::presser(pid(), "Juriste")) << Accessibilite::decrire(pid());
    else
        R::cliquerAuCentre(*rangee);
    ASSERT_TRUE(attendre(
        [&] {
            const auto r = Accessibilite::trouver(pid(), "Juriste", "check box");
            return r && r->coche;
        },
        10000))
        << Accessibilite::decrire(pid());
    patienter(1000);
    if (!parLeBus)
        capturer(u"reglages-nouveau-venu-personnalite-choisie.png"_qs);

    // La page des réglages rouverte : sa rangée nomme la personnalité.
    ASSERT_TRUE(choisirDansLaBarre("Accueil"));
    ASSERT_TRUE(attendre([&] { return !q->montre("Nouvelle personnalité", 0); }, 10000))
        << Accessibilite::decrire(pid());
    ASSERT_TRUE(choisirDansLaBarre("Réglages"));
    ASSERT_TRUE(q->montre("Fonctionnalités en bêta", 20000)) << Accessibilite::decrire(pid());
    EXPECT_TRUE(attendre([&] { return q->montre("Juriste", 0); }, 10000)) << Accessibilite::decrire(pid());
    if (!parLeBus)
        capturer(u"reglages-nouveau-venu-personnalite.png"_qs);
}

TEST_F(ReglagesDansLeProgramme, laPersonnaliteChoisieParDefautSeLitDansLesReglages) {
    choisirUnePersonnaliteParDefaut(false);
}

TEST_F(ReglagesDansLeProgramme, laPersonnaliteChoisieParLeBusSeLitDansLesReglages) {
    choisirUnePersonnaliteParDefaut(true);
}

// Un interrupteur des réglages basculé par l'action du bus change le réglage,
// une fois : la page rouverte le relit tel quel, et une seconde action le rend.
TEST_F(ReglagesDansLeProgramme, uneBasculeDuBusChangeLeReglageUneFois) {
    const std::string nom = "Afficher l'indicateur flottant d'enregistrement";
    const auto coche = [&] {
        const auto r = Accessibilite::trouver(pid(), nom);
        return r ? std::optional<bool>(r->coche) : std::nullopt;
    };
    const auto rouvrir = [&] {
        ASSERT_TRUE(choisirDansLaBarre("Accueil"));
        ASSERT_TRUE(attendre([&] { return !q->montre(nom, 0); }, 10000)) << Accessibilite::decrire(pid());
        ASSERT_TRUE(choisirDansLaBarre("Réglages"));
        ASSERT_TRUE(q->montre(nom, 20000)) << Accessibilite::decrire(pid());
    };
    ASSERT_TRUE(choisirDansLaBarre("Réglages"));
    ASSERT_TRUE(q->montre(nom, 20000)) << Accessibilite::decrire(pid());
    const std::optional<bool> avant = coche();
    ASSERT_TRUE(avant) << Accessibilite::decrire(pid());
    for (const bool attendu : {!*avant, *avant}) {
        ASSERT_TRUE(Accessibilite::presser(pid(), nom)) << Accessibilite::decrire(pid());
        EXPECT_TRUE(attendre([&] { return coche() == attendu; }, 10000)) << Accessibilite::decrire(pid());
        rouvrir();
        if (HasFatalFailure())
            return;
        EXPECT_TRUE(attendre([&] { return coche() == attendu; }, 10000)) << Accessibilite::decrire(pid());
    }
}
