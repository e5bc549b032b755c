// Le vrai programme contre la bibliothèque de la démonstration, comme un
// nouveau venu : une note ouverte dans la colonne offre dans la barre de la
// fenêtre le partage, les commentaires, « Plus d'actions », la fenêtre et la
// fermeture ; la carte du sommaire ne couvre aucun « Plus d'actions » ; le
// bouton du dossier nomme celui de la note, et le suit quand on la range ;
// après la déconnexion, la fenêtre reprend le titre de l'écran de connexion ;
// une discussion renommée depuis sa rangée donne aussitôt son nouveau nom à la
// fenêtre et au fil d'Ariane ; le dossier verrouillé n'a pas de menu, et une
// note partagée dit en tête par qui ou avec qui.

#include "Plateforme/StockageCookies.h"
#include "ServeurLocal/ServeurLocal.h"
#include "tests/commun/ParcoursDuProgramme.h"
#include "tests/commun/ProgrammeReel.h"

using namespace ProgrammeReel;

namespace {

class NotesDuNouveauVenu : public ProgrammeReel::ParcoursDuProgramme {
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
    QString base() const { return QString::fromStdString(serveur.base()); }

    // Le titre de la fenêtre de cet identifiant, tel que le gestionnaire de fenêtres le lit.
    static QString titreDe(const QString& fenetre) {
        QString titre;
        xdotool({u"getwindowname"_qs, fenetre}, &titre);
        return titre.trimmed();
    }

    // Connecté, la carte d'annonce reportée, sur l'écran des notes.
    void allerAuxNotes(Quorel& q) {
        ASSERT_FALSE(q.fenetre().isEmpty()) << q.journal().toStdString();
        q.seConnecter();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(q.montre("Notes", 30000)) << q.journal().toStdString();
        if (q.montre("Plus tard", 5000))
            Accessibilite::presser(q.pid(), "Plus tard");
        ASSERT_TRUE(Accessibilite::presser(q.pid(), "Notes")) << Accessibilite::decrire(q.pid());
    }

    // Sur l'écran des notes avec la première note ouverte.
    void ouvrirUneNote(Quorel& q) {
        allerAuxNotes(q);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(q.montre(premiere, 20000)) << Accessibilite::decrire(q.pid());
        // La liste se refait un instant après s'être montrée : une pression
        // tombée sur la rangée d'avant se refait sur la nouvelle.
        ASSERT_TRUE(attendre(
            [&] { return Accessibilite::presser(q.pid(), premiere) && q.montre("Sommaire de la note", 5000); }, 30000))
            << Accessibilite::decrire(q.pid());
    }

    // La rangée de la barre latérale dont le nom commence par ce titre.
    static std::optional<Accessibilite::Element> rangee(long pid, const std::string& titre) {
        for (const auto& e : Accessibilite::elements(pid))
            if (e.role == "push button" && e.nom.rfind(titre, 0) == 0 && e.x < 300)
                return e;
        return std::nullopt;
    }
    // Le bout du fil d'Ariane : ce titre dans la barre de la fenêtre, à la
    // hauteur de la miette « Discussions ».
    static bool auBoutDuFil(long pid, const std::string& titre) {
        const auto elements = Accessibilite::elements(pid);
        const Accessibilite::Element* miette = nullptr;
        for (const auto& e : elements)
            if (e.nom == "Discussions" && e.x > 300 && e.y < 120)
                miette = &e;
        if (!miette)
            return false;
        const int milieu = miette->y + miette->hauteur / 2;
        for (const auto& e : elements)
            if (e.nom == titre && e.x > miette->x && e.y <= milieu && e.y + e.hauteur >= milieu)
                return true;
        return false;
    }

    static inline const std::string premiere = "Brasserie du Port : suivi hebdomadaire · semaine 44";
    static inline const std::string idDeLaPremiere = "n_demo_075";
    ServeurLocal serveur;
};

}  // namespace

TEST_F(NotesDuNouveauVenu, laNoteDeLaColonneOffreSesActionsDansLaBarre) {
    Quorel q(base(), dossier);
    ouvrirUneNote(q);
    ASSERT_FALSE(HasFatalFailure());
    for (const char* nom : {"Partager", "Plus d'actions", "Ouvrir dans une fenêtre", "Fermer la note"})
        EXPECT_TRUE(q.montre(nom, 10000)) << nom << "\n" << Accessibilite::decrire(q.pid());
    capturer(u"notes-colonne-actions-de-la-barre.png"_qs);
    // « Fermer la note » ferme la colonne, et ses actions partent avec elle.
    ASSERT_TRUE(Accessibilite::presser(q.pid(), "Fermer la note"));
    EXPECT_TRUE(q.montre("Nouvelle note", 10000)) << Accessibilite::decrire(q.pid());
    EXPECT_TRUE(attendre([&] { return !Accessibilite::trouver(q.pid(), "Ouvrir dans une fenêtre"); }, 10000));
}

TEST_F(NotesDuNouveauVenu, laCarteDuSommaireNeCouvreAucunPlusDActions) {
    Quorel q(base(), dossier);
    ouvrirUneNote(q);
    ASSERT_FALSE(HasFatalFailure());
    const auto rail = Accessibilite::trouver(q.pid(), "Sommaire de la note");
    ASSERT_TRUE(rail);
    // Le pointeur posé sur le rail ouvre la carte des sections.
    xdotool({u"mousemove"_qs, u"--sync"_qs, QString::number(rail->x + rail->largeur / 2),
             QString::number(rail->y + rail->hauteur / 2)});
    ASSERT_TRUE(q.montre("Sections de la note", 10000)) << Accessibilite::decrire(q.pid());
    const auto elements = Accessibilite::elements(q.pid());
    int boutons = 0;
    for (const auto& e : elements) {
        if (e.nom != "Plus d'actions" || !e.visible)
            continue;
        ++boutons;
        const auto touche = Accessibilite::auPoint(elements, e.x + e.largeur / 2, e.y + e.hauteur / 2);
        ASSERT_TRUE(touche);
        EXPECT_EQ(touche->nom, e.nom) << e.x << "," << e.y;
    }
    EXPECT_GE(boutons, 1) << Accessibilite::decrire(q.pid());
    capturer(u"notes-carte-du-sommaire.png"_qs);
}

// La note d'un dossier nomme son dossier dans la barre dès qu'elle est montrée
// (son menu coche le même) ; rangée ailleurs par ce menu, le bouton suit.
TEST_F(NotesDuNouveauVenu, leBoutonDuDossierNommeLeDossierDeLaNote) {
    Quorel q(base(), dossier);
    ouvrirUneNote(q);
    ASSERT_FALSE(HasFatalFailure());
    const std::string port = "Clients/Brasserie du Port";
    EXPECT_TRUE(q.montre("Dossier : " + port + ". Ranger la note ailleurs", 15000)) << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(q.montre(port, 5000)) << Accessibilite::decrire(q.pid());
    const auto bouton = Accessibilite::trouver(q.pid(), port, "push button");
    ASSERT_TRUE(bouton) << Accessibilite::decrire(q.pid());
    EXPECT_FALSE(Accessibilite::trouver(q.pid(), "Sans dossier")) << Accessibilite::decrire(q.pid());
    capturer(u"notes-dossier-de-la-note.png"_qs);

    // Le menu, ouvert d'un clic sur le bouton, range la note dans l'Atelier Lumière.
    cliquer(bouton->x + bouton->largeur / 2, bouton->y + bouton->hauteur / 2);
    const std::string lumiere = "Clients/Atelier Lumière";
    ASSERT_TRUE(q.montre(lumiere, 10000)) << Accessibilite::decrire(q.pid());
    capturer(u"notes-dossier-de-la-note-menu.png"_qs);
    // L'entrée du menu, sous le bouton (la liste montre aussi ce chemin, plus à gauche).
    std::optional<Accessibilite::Element> entree;
    for (const auto& e : Accessibilite::elements(q.pid()))
        if (e.nom == lumiere && e.y > bouton->y + bouton->hauteur && e.x + e.largeur > bouton->x)
            entree = e;
    ASSERT_TRUE(entree) << Accessibilite::decrire(q.pid());
    cliquer(entree->x + entree->largeur / 2, entree->y + entree->hauteur / 2);
    EXPECT_TRUE(attendre([&] {
        return serveur.lire("/notes/" + idDeLaPremiere + "/folderId") == "\"f_demo_lumiere\"";
    })) << serveur.lire("/notes/" + idDeLaPremiere);
    EXPECT_TRUE(q.montre("Dossier : " + lumiere + ". Ranger la note ailleurs", 15000))
        << Accessibilite::decrire(q.pid());
    EXPECT_TRUE(Accessibilite::trouver(q.pid(), lumiere, "push button")) << Accessibilite::decrire(q.pid());
    EXPECT_FALSE(Accessibilite::trouver(q.pid(), port, "push button")) << Accessibilite::decrire(q.pid());
    capturer(u"notes-dossier-de-la-note-rangee.png"_qs);
}

TEST_F(NotesDuNouveauVenu, apresLaDeconnexionLaFenetreReprendLeTitreDeLaConnexion) {
    Quorel q(base(), dossier);
    const QString fenetre = q.fenetre();
    ASSERT_FALSE(fenetre.isEmpty()) << q.journal().toStdString();
    EXPECT_EQ(titreDe(fenetre), u"Quorel");
    q.seConnecter();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(q.montre("Réglages", 30000)) << q.journal().toStdString();
    ASSERT_TRUE(Accessibilite::presser(q.pid(), "Réglages")) << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(q.montre("Se déconnecter", 15000)) << Accessibilite::decrire(q.pid());
    EXPECT_TRUE(attendre([&] { return titreDe(fenetre) == u"Réglages"; }, 5000)) << titreDe(fenetre).toStdString();
    ASSERT_TRUE(Accessibilite::presser(q.pid(), "Se déconnecter")) << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(q.montre("Adresse e-mail", 30000)) << q.journal().toStdString();
    EXPECT_TRUE(attendre([&] { return titreDe(fenetre) == u"Quorel"; }, 5000)) << titreDe(fenetre).toStdString();
}

// La discussion ouverte renommée depuis le menu de sa rangée : le titre de la
// fenêtre et le bout du fil d'Ariane prennent aussitôt le nouveau nom.
TEST_F(NotesDuNouveauVenu, laDiscussionRenommeeDepuisSaRangeeChangeLaFenetreEtLeFilDAriane) {
    const std::string ancien = "Préparer la réunion avec l'Atelier Lumière";
    const std::string nouveau = "Atelier Lumière : ordre du jour";
    Quorel q(base(), dossier);
    const QString fenetre = q.fenetre();
    ASSERT_FALSE(fenetre.isEmpty()) << q.journal().toStdString();
    q.seConnecter();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(q.montre("Nouvelle conversation", 30000)) << q.journal().toStdString();
    if (q.montre("Plus tard", 5000))
        Accessibilite::presser(q.pid(), "Plus tard");
    ASSERT_TRUE(attendre([&] { return rangee(q.pid(), ancien).has_value(); })) << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(Accessibilite::presser(q.pid(), rangee(q.pid(), ancien)->nom)) << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(attendre([&] { return titreDe(fenetre) == QString::fromStdString(ancien); }))
        << titreDe(fenetre).toStdString();
    ASSERT_TRUE(attendre([&] { return auBoutDuFil(q.pid(), ancien); })) << Accessibilite::decrire(q.pid());

    // Le menu de la rangée, au clic droit : « Renommer ».
    const auto r = rangee(q.pid(), ancien);
    ASSERT_TRUE(r);
    xdotool({u"mousemove"_qs, u"--sync"_qs, QString::number(r->x + r->largeur / 2),
             QString::number(r->y + r->hauteur / 2), u"click"_qs, u"3"_qs});
    ASSERT_TRUE(q.montre("Renommer", 5000)) << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(Accessibilite::presser(q.pid(), "Renommer")) << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(q.aLeClavier("Titre", 10000)) << Accessibilite::decrire(q.pid());
    touche(u"ctrl+a"_qs);
    ASSERT_TRUE(q.saisir("Titre", QString::fromStdString(nouveau))) << Accessibilite::decrire(q.pid());
    touche(u"Return"_qs);
    ASSERT_TRUE(attendre([&] { return !Accessibilite::trouver(q.pid(), "Titre"); }, 10000))
        << Accessibilite::decrire(q.pid());

    EXPECT_TRUE(attendre([&] { return titreDe(fenetre) == QString::fromStdString(nouveau); }, 5000))
        << titreDe(fenetre).toStdString();
    EXPECT_TRUE(attendre([&] { return auBoutDuFil(q.pid(), nouveau); }, 5000)) << Accessibilite::decrire(q.pid());
    EXPECT_FALSE(auBoutDuFil(q.pid(), ancien)) << Accessibilite::decrire(q.pid());
    capturer(u"discussion-renommee-clair.png"_qs);
    portail.definirSchema(1);
    patienter(800);
    capturer(u"discussion-renommee-sombre.png"_qs);
}

// Une note de la démonstration modifiée : son historique offre la version
// d'avant, montrée sans rien teinter, et la restaure ; le mode lecture montre
// la note elle-même, mise en forme, et Échap le quitte.
TEST_F(NotesDuNouveauVenu, laNoteModifieeGardeSaVersionDAvantEtSeLitMiseEnForme) {
    const std::string texte = "/notes/" + idDeLaPremiere + "/text";
    const std::string avant = serveur.lire(texte);
    Quorel q(base(), dossier);
    ouvrirUneNote(q);
    ASSERT_FALSE(HasFatalFailure());

    // Un mot tapé au bout du corps.
    const auto page = Accessibilite::trouver(q.pid(), "Note", "document web");
    ASSERT_TRUE(page) << Accessibilite::decrire(q.pid());
    cliquer(page->x + 80, page->y + page->hauteur * 3 / 4);
    touche(u"ctrl+End"_qs);
    taper(u" Ajouté ce matin."_qs);
    ASSERT_TRUE(attendre([&] { return serveur.lire(texte).find("Ajouté ce matin.") != std::string::npos; }, 20000))
        << serveur.lire(texte);

    const auto ouvrirParLesActions = [&](const std::string& entree) {
        ASSERT_TRUE(Accessibilite::presser(q.pid(), "Plus d'actions")) << Accessibilite::decrire(q.pid());
        ASSERT_TRUE(q.montre(entree, 10000)) << Accessibilite::decrire(q.pid());
        ASSERT_TRUE(Accessibilite::presser(q.pid(), entree)) << Accessibilite::decrire(q.pid());
    };
    // L'historique : la version actuelle et celle d'avant, de Zoé.
    ouvrirParLesActions("Historique des versions");
    ASSERT_FALSE(HasFatalFailure());
    std::optional<Accessibilite::Element> dAvant;
    ASSERT_TRUE(attendre(
        [&] {
            for (const auto& e : Accessibilite::elements(q.pid()))
                if (e.role == "check box" && e.nom.find("Par Zoé Martin") != std::string::npos &&
                    e.nom.rfind("Version actuelle", 0) != 0)
                    dAvant = e;
            return dAvant.has_value();
        },
        15000))
        << Accessibilite::decrire(q.pid());
    // Ouverte sur l'état courant : seul le paragraphe changé est teinté, l'ancien replié à sa place.
    ASSERT_TRUE(q.montre("Contenu modifié", 10000)) << Accessibilite::decrire(q.pid());
    EXPECT_TRUE(Accessibilite::trouver(q.pid(), "Contenu supprimé")) << Accessibilite::decrire(q.pid());
    EXPECT_FALSE(Accessibilite::trouver(q.pid(), "Contenu ajouté")) << Accessibilite::decrire(q.pid());
    capturer(u"historique-demo-version-actuelle-clair.png"_qs);
    ASSERT_TRUE(Accessibilite::presser(q.pid(), dAvant->nom)) << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(q.montre("Le contenu actuel est conservé dans l'historique.", 10000))
        << Accessibilite::decrire(q.pid());
    // Comparée à rien, la version d'avant n'a rien d'ajouté ; son titre n'y est qu'une fois.
    EXPECT_FALSE(Accessibilite::trouver(q.pid(), "Contenu ajouté")) << Accessibilite::decrire(q.pid());
    int titres = 0;
    for (const auto& e : Accessibilite::elements(q.pid()))
        titres += e.role == "label" && e.nom == premiere;
    capturer(u"historique-demo-version-d-avant-clair.png"_qs);
    portail.definirSchema(1);
    patienter(800);
    capturer(u"historique-demo-version-d-avant-sombre.png"_qs);
    portail.definirSchema(2);
    EXPECT_EQ(titres, 1) << Accessibilite::decrire(q.pid());

    // « Restaurer », confirmé : le corps d'avant revient chez le service.
    ASSERT_TRUE(Accessibilite::presser(q.pid(), "Restaurer")) << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(q.montre("Restaurer cette version ?", 10000)) << Accessibilite::decrire(q.pid());
    // Le « Restaurer » de la confirmation, dans sa fenêtre à elle.
    std::optional<Accessibilite::Element> confirmer;
    for (const auto& f : Accessibilite::fenetres(q.pid())) {
        bool laConfirmation = false;
        for (const auto& e : f.elements)
            laConfirmation = laConfirmation || e.nom == "Restaurer cette version ?";
        for (const auto& e : f.elements)
            if (laConfirmation && e.nom == "Restaurer" && e.role == "push button" && e.actif)
                confirmer = e;
    }
    ASSERT_TRUE(confirmer) << Accessibilite::decrire(q.pid());
    cliquer(confirmer->x + confirmer->largeur / 2, confirmer->y + confirmer->hauteur / 2);
    EXPECT_TRUE(attendre([&] { return serveur.lire(texte) == avant; }, 15000)) << serveur.lire(texte);
    ASSERT_TRUE(attendre(
        [&] { return !Accessibilite::trouver(q.pid(), "Le contenu actuel est conservé dans l'historique."); }, 10000))
        << Accessibilite::decrire(q.pid());

    // Le mode lecture : la page de la note, ses sections en titres, sans page d'essai.
    ASSERT_TRUE(q.montre("Plus d'actions", 10000));
    patienter(500);
    ouvrirParLesActions("Mode lecture");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(attendre([&] { return Accessibilite::trouver(q.pid(), premiere, "document web").has_value(); }, 30000))
        << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(q.montre("Décisions", 15000)) << Accessibilite::decrire(q.pid());
    for (const char* jamais : {"Une autre note", "Envoyer", "Nouvelle fenêtre"})
        EXPECT_FALSE(Accessibilite::trouver(q.pid(), jamais)) << jamais;
    capturer(u"lecture-demo-clair.png"_qs);
    portail.definirSchema(1);
    patienter(1500);
    capturer(u"lecture-demo-sombre.png"_qs);
    portail.definirSchema(2);

    // Échap quitte le mode lecture : l'éditeur revient.
    const auto lecture = Accessibilite::trouver(q.pid(), premiere, "document web");
    ASSERT_TRUE(lecture);
    cliquer(lecture->x + lecture->largeur / 2, lecture->y + 20);
    touche(u"Escape"_qs);
    EXPECT_TRUE(attendre([&] { return !Accessibilite::trouver(q.pid(), premiere, "document web"); }, 10000))
        << Accessibilite::decrire(q.pid());
    EXPECT_TRUE(q.montre("Note", 10000)) << Accessibilite::decrire(q.pid());
}

// Le dossier verrouillé « Comité de direction » : l'icône des dossiers fermés,
// la bulle qui dit pourquoi, ni menu ni clic droit (un dossier ouvert, lui, en
// a un) ; ses notes reçues d'une collègue disent en tête par qui et ce qu'on en
// peut faire, sans bouton de partage ; celle que l'on partage dit avec qui.
TEST_F(NotesDuNouveauVenu, leDossierVerrouilleEtLesNotesPartageesLeDisent) {
    Quorel q(base(), dossier);
    allerAuxNotes(q);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(q.montre("Dossier Interne", 20000)) << Accessibilite::decrire(q.pid());

    // Le triangle de « Interne » déplie ses sous-dossiers.
    ASSERT_TRUE(attendre(
        [&] {
            if (Accessibilite::trouver(q.pid(), "Dossier Comité de direction"))
                return true;
            const auto interne = Accessibilite::trouver(q.pid(), "Dossier Interne");
            if (interne)
                cliquer(interne->x + 14, interne->y + interne->hauteur / 2);
            return q.montre("Dossier Comité de direction", 3000);
        },
        20000))
        << Accessibilite::decrire(q.pid());
    const auto comite = Accessibilite::trouver(q.pid(), "Dossier Comité de direction");
    const auto recrutement = Accessibilite::trouver(q.pid(), "Dossier Recrutement");
    ASSERT_TRUE(comite && recrutement) << Accessibilite::decrire(q.pid());

    // Le clic droit : un dossier ouvert offre ses actions, le verrouillé aucune.
    const auto clicDroit = [](const Accessibilite::Element& e) {
        xdotool({u"mousemove"_qs, u"--sync"_qs, QString::number(e.x + e.largeur / 2),
                 QString::number(e.y + e.hauteur / 2), u"click"_qs, u"3"_qs});
    };
    clicDroit(*recrutement);
    ASSERT_TRUE(q.montre("Sous-dossier", 5000)) << Accessibilite::decrire(q.pid());
    touche(u"Escape"_qs);
    ASSERT_TRUE(attendre([&] { return !Accessibilite::trouver(q.pid(), "Sous-dossier"); }, 5000));
    clicDroit(*comite);
    patienter(800);
    EXPECT_FALSE(Accessibilite::trouver(q.pid(), "Nouvelle note ici")) << Accessibilite::decrire(q.pid());
    // Le pointeur posé sur la rangée : la bulle du dossier verrouillé.
    xdotool({u"mousemove"_qs, u"--sync"_qs, QString::number(comite->x + comite->largeur / 2 + 5),
             QString::number(comite->y + comite->hauteur / 2)});
    patienter(1500);
    capturer(u"notes-dossier-verrouille-clair.png"_qs);
    portail.definirSchema(1);
    patienter(800);
    xdotool({u"mousemove"_qs, u"--sync"_qs, QString::number(comite->x + comite->largeur / 2),
             QString::number(comite->y + comite->hauteur / 2)});
    patienter(1500);
    capturer(u"notes-dossier-verrouille-sombre.png"_qs);
    portail.definirSchema(2);
    patienter(800);

    // Ses notes : reçue en lecture de Léa Dubois, puis partagée par soi avec Ana Martin.
    cliquer(comite->x + comite->largeur / 2, comite->y + comite->hauteur / 2);
    struct Cas {
        std::string titre;  // le nom de sa rangée, qui dit aussi quand on la partage
        std::string bandeau;
        bool partager;
        const char* rendu;
    };
    const Cas cas[] = {
        {"Comité de direction · semaine 49", "Léa Dubois a partagé cette note avec vous : vous pouvez la lire.", false,
         "notes-note-recue"},
        {"Comité de direction · semaine 47, Note partagée", "Vous partagez cette note avec Ana Martin.", true,
         "notes-note-partagee"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.titre);
        ASSERT_TRUE(q.montre(c.titre, 20000)) << Accessibilite::decrire(q.pid());
        ASSERT_TRUE(
            attendre([&] { return Accessibilite::presser(q.pid(), c.titre) && q.montre(c.bandeau, 5000); }, 30000))
            << Accessibilite::decrire(q.pid());
        EXPECT_EQ(
            attendre([&] { return Accessibilite::trouver(q.pid(), "Partager", "push button").has_value(); }, 3000),
            c.partager)
            << Accessibilite::decrire(q.pid());
        capturer(QString::fromStdString(c.rendu) + u"-clair.png"_qs);
        portail.definirSchema(1);
        patienter(800);
        capturer(QString::fromStdString(c.rendu) + u"-sombre.png"_qs);
        portail.definirSchema(2);
        patienter(800);
    }
}
