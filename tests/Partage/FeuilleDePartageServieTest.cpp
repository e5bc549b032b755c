// La feuille du partage contre la doublure, dans une vraie fenêtre, sur le
// temps virtuel : le rouet puis les personnes (propriétaire, invitation en
// attente, projet), les retraits confirmés ; une invitation tapée au clavier
// (un membre proposé, puis une adresse) ; le lien public allumé par le menu du
// mode après la confirmation que le service demande, sa copie, la
// régénération demandée d'abord ; un réglage basculé. Rendus clair et sombre.

#include "Core/Apparence/Toasts.h"
#include "Plateforme/PressePapiers/PressePapiers.h"
#include "UI/Composants/BoutonFeuille.h"
#include "UI/Composants/CadreDeFeuille.h"
#include "UI/Composants/ChampFeuille.h"
#include "UI/Composants/Dialogues.h"
#include "UI/Composants/MenuQuorel.h"
#include "UI/Composants/Texte.h"
#include "UI/Composants/VoletDeMenu.h"
#include "UI/Partage/FeuilleDePartage.h"
#include "UI/Partage/LignesDePartage.h"
#include "tests/NotesCollab/BancBail.h"
#include "tests/Partage/OutilsDePartage.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>

namespace {

ConfirmationQuorel* confirmationMontree() {
    for (auto* w : QApplication::allWidgets())
        if (auto* c = qobject_cast<ConfirmationQuorel*>(w); c && c->isVisible())
            return c;
    return nullptr;
}

QString titreDe(const FeuilleDeDialogue* f) {
    return f->entete()->titre()->text();
}

QString descriptionDe(const FeuilleDeDialogue* f) {
    for (auto* t : f->findChildren<Texte*>())
        if (t != f->entete()->titre() && t->isVisible() && !t->text().isEmpty() &&
            !f->pied()->isAncestorOf(t))
            return t->text();
    return {};
}

template <typename T>
QList<T*> visibles(QWidget* dans) {
    QList<T*> r;
    for (auto* w : dans->findChildren<T*>())
        if (w->isVisibleTo(dans->window()))
            r.append(w);
    return r;
}

class FeuilleServie : public BancBail {
protected:
    void SetUp() override {
        BancBail::SetUp();
        Plateforme::PressePapiers::installer(&pressePapiers);
        Toasts::partage().fermer();
        fenetre.resize(900, 800);
        fenetre.show();
    }
    void TearDown() override {
        if (cadre)
            cadre->close();
        delete feuille;
        Plateforme::PressePapiers::installer(nullptr);
        BancBail::TearDown();
    }
    void ouvrir() {
        feuille = new FeuilleDePartage(u"n1"_qs, u"jeton-1"_qs, [this] { return api1.get(); });
        cadre = feuille->presenter(&fenetre);
    }
    bool pret() const { return feuille->modele()->etat() == ChargementHistorique::pret(); }
    QList<LignePersonne*> personnes() const { return visibles<LignePersonne>(feuille); }
    // Presse une touche dans la feuille modale qui porte `f` ; Entrée s'y donne
    // avec Ctrl, qui presse le bouton qui confirme où que soit le focus.
    static void touche(QWidget* f, Qt::Key k) {
        QWidget* cible = QApplication::focusWidget();
        if (!cible || cible->window() != f->window())
            cible = f->window();
        QTest::keyClick(cible, k, k == Qt::Key_Return ? Qt::ControlModifier : Qt::NoModifier);
    }
    std::optional<QString> toast() const {
        const auto& c = Toasts::partage().courant();
        return c ? std::optional<QString>(c->texte) : std::nullopt;
    }

    Plateforme::PressePapiersEnMemoire pressePapiers;
    QWidget fenetre;
    FeuilleDePartage* feuille = nullptr;
    QPointer<QWidget> cadre;
};

}  // namespace

TEST_F(FeuilleServie, lesPersonnesAyantAccesEtLeursRetraitsConfirmes) {
    serveur.deposer("/partage/n1", R"({"personnes":[
        {"id":"acc1","nom":"Paul Roux","adresse":"paul@example.org","initiales":"PR","couleur":3,
         "role":"lecture","roleLibelle":"Lecteur","etat":"actif"},
        {"id":"acc2","nom":"rita@example.org","adresse":"rita@example.org","role":"commentaire",
         "roleLibelle":"Commentateur","etat":"en_attente","etatLibelle":"Invitation envoyée","relancable":true}],
        "projet":{"id":"pr1","projectId":"p1","nom":"Budget","membresLibelle":"3 membres","role":"edition",
                  "roleLibelle":"Éditeur","phrase":"Les membres du projet voient la note.","retirer":""}})");
    ouvrir();
    // Avant la première réponse : le rouet, sans pied.
    EXPECT_TRUE(feuille->findChild<QWidget*>(u"chargementDuPartage"_qs)->isVisibleTo(feuille));
    EXPECT_FALSE(feuille->findChild<QWidget*>(u"piedDuPartage"_qs)->isVisibleTo(feuille));
    ASSERT_TRUE(Tests::attendreQue([&] { return pret() && personnes().size() == 2; }));
    EXPECT_FALSE(feuille->findChild<QWidget*>(u"chargementDuPartage"_qs)->isVisibleTo(feuille));
    EXPECT_TRUE(feuille->boutonCopierLeLien()->isVisibleTo(feuille));

    // Le propriétaire d'abord, puis les personnes dans l'ordre servi.
    auto* liste = feuille->findChild<QWidget*>(u"personnesAyantAcces"_qs);
    auto* proprietaire = liste->findChild<LigneDuProprietaire*>();
    ASSERT_TRUE(proprietaire);
    EXPECT_TRUE(proprietaire->accessibleName().contains(u" (Vous), Propriétaire"_qs));
    const auto p = personnes();
    EXPECT_EQ(p[0]->accessibleName(), u"Paul Roux"_qs);
    EXPECT_EQ(p[0]->seconde()->text(), u"paul@example.org"_qs);
    EXPECT_TRUE(p[0]->avatar()->teinte());
    EXPECT_FALSE(p[0]->boutonRenvoyer());
    ASSERT_TRUE(p[0]->menu());
    EXPECT_EQ(p[0]->menu()->accessibleName(), u"Rôle de Paul Roux : Lecteur"_qs);
    // L'invitation en attente : l'adresse égale au nom n'est pas redite, l'enveloppe, « Renvoyer ».
    EXPECT_EQ(p[1]->seconde()->text(), u"Invitation envoyée"_qs);
    EXPECT_EQ(p[1]->avatar()->icone(), Picto::enveloppe);
    ASSERT_TRUE(p[1]->boutonRenvoyer());
    EXPECT_EQ(p[1]->boutonRenvoyer()->accessibleName(), u"Renvoyer l'invitation à rita@example.org"_qs);
    // Le menu des rôles : le rôle tenu coché, un séparateur, le retrait.
    const ElementsMenu& e = p[1]->elements();
    ASSERT_EQ(e.size(), 5);
    EXPECT_TRUE(e[1].coche);
    EXPECT_FALSE(e[0].coche);
    EXPECT_EQ(e[3].genre, ElementMenu::Genre::separateur);
    EXPECT_EQ(e[4].titre, u"Retirer l'accès"_qs);
    EXPECT_TRUE(e[4].destructif);
    auto* projet = liste->findChild<LigneDeProjet*>();
    ASSERT_TRUE(projet);
    EXPECT_EQ(projet->seconde()->text(), u"3 membres"_qs);
    ASSERT_TRUE(projet->phrase());
    EXPECT_EQ(projet->menu()->accessibleName(), u"Rôle du projet Budget : Éditeur"_qs);
    EXPECT_EQ(projet->elements().last().titre, u"Retirer du projet"_qs);

    // « Renvoyer » : une écriture sur la ligne de l'invitation.
    QTest::mouseClick(p[1]->boutonRenvoyer(), Qt::LeftButton);
    ASSERT_TRUE(Tests::attendreQue([&] { return !requetesSur("/api/assistant/notes/n1/partages/acc2/relancer").empty(); }));
    ASSERT_TRUE(Tests::attendreQue([&] { return feuille->modele()->enEcriture().isEmpty(); }));
    // La liste refaite d'après la vue rendue : ses rangées se montrent au tour suivant.
    ASSERT_TRUE(Tests::attendreQue([&] { return personnes().size() == 2; }));

    // Retirer l'invitation : la description de l'invitation annulée ; Annuler n'envoie rien.
    personnes()[1]->elements()[4].action();
    ASSERT_TRUE(Tests::attendreQue([] { return confirmationMontree() != nullptr; }));
    ConfirmationQuorel* c = confirmationMontree();
    EXPECT_EQ(titreDe(c), u"Retirer l'accès de rita@example.org ?"_qs);
    EXPECT_EQ(descriptionDe(c),
              u"L'invitation est annulée : le lien reçu par e-mail ne donnera plus accès à la note."_qs);
    touche(c, Qt::Key_Escape);
    ASSERT_TRUE(Tests::attendreQue([] { return confirmationMontree() == nullptr; }));
    laisserPasser();
    EXPECT_EQ(magasin("/partage/n1/personnes").size(), 2u);
    // Puis confirmé à la touche Entrée : le service ne la garde plus, la liste suit.
    personnes()[1]->elements()[4].action();
    ASSERT_TRUE(Tests::attendreQue([] { return confirmationMontree() != nullptr; }));
    touche(confirmationMontree(), Qt::Key_Return);
    ASSERT_TRUE(Tests::attendreQue([&] { return magasin("/partage/n1/personnes").size() == 1u; }));
    ASSERT_TRUE(Tests::attendreQue([&] { return personnes().size() == 1; }));

    // Une personne active : la description ordinaire.
    personnes()[0]->elements()[4].action();
    ASSERT_TRUE(Tests::attendreQue([] { return confirmationMontree() != nullptr; }));
    EXPECT_EQ(descriptionDe(confirmationMontree()), u"Cette personne ne pourra plus ouvrir la note."_qs);
    touche(confirmationMontree(), Qt::Key_Escape);
    ASSERT_TRUE(Tests::attendreQue([] { return confirmationMontree() == nullptr; }));

    // Le projet : « Retirer du projet » quand le texte servi est vide, sans rouge.
    liste->findChild<LigneDeProjet*>()->elements().last().action();
    ASSERT_TRUE(Tests::attendreQue([] { return confirmationMontree() != nullptr; }));
    c = confirmationMontree();
    EXPECT_EQ(titreDe(c), u"Retirer cette note du projet « Budget » ?"_qs);
    EXPECT_EQ(c->pied()->boutonConfirmer()->text(), u"Retirer du projet"_qs);
    EXPECT_EQ(c->pied()->boutonConfirmer()->allure(), AllureBoutonFeuille::principal);
    touche(c, Qt::Key_Return);
    ASSERT_TRUE(Tests::attendreQue([&] { return magasin("/partage/n1/projet").is_null(); }));
    ASSERT_TRUE(Tests::attendreQue([&] { return !feuille->findChild<LigneDeProjet*>() ||
                                                !feuille->findChild<LigneDeProjet*>()->isVisibleTo(feuille); }));
}

TEST_F(FeuilleServie, uneInvitationTapeeAuClavier) {
    ouvrir();
    ASSERT_TRUE(Tests::attendreQue([&] { return pret(); }));
    SaisieDeFeuille* champ = feuille->champInvitation();
    ASSERT_TRUE(Tests::attendreQue([&] { return champ->focus(); })) << "le champ prend le focus à l'ouverture";
    EXPECT_FALSE(feuille->boutonPartager()->actif()) << "rien de choisi, aucune adresse";
    EXPECT_TRUE(feuille->findChildren<PastilleDeCible*>().isEmpty());
    auto* role = feuille->findChild<VoletDeMenu*>();
    ASSERT_TRUE(role);
    EXPECT_EQ(role->accessibleName(), u"Rôle des personnes invitées : Lecteur"_qs);

    // « ana » : les propositions après la pause ; Entrée choisit la première.
    QTest::keyClicks(champ->editeur(), u"ana"_qs);
    EXPECT_TRUE(requetesSur("/api/assistant/notes/n1/partages/candidats").empty());
    avancer(PartageModele::attenteDeRecherche);
    ASSERT_TRUE(Tests::attendreQue([&] { return feuille->findChild<QWidget*>(u"propositions"_qs) != nullptr &&
                                                !feuille->modele()->candidats().isEmpty(); }));
    auto lignes = visibles<LigneDeProposition>(feuille);
    ASSERT_FALSE(lignes.isEmpty());
    EXPECT_TRUE(lignes[0]->accessibleName().startsWith(u"Ana Martin"_qs));
    QTest::keyClick(champ->editeur(), Qt::Key_Return);
    ASSERT_TRUE(Tests::attendreQue([&] { return visibles<PastilleDeCible>(feuille).size() == 1; }));
    EXPECT_EQ(visibles<PastilleDeCible>(feuille)[0]->croix()->accessibleName(), u"Retirer Ana Martin de la liste"_qs);
    EXPECT_TRUE(champ->texte().isEmpty());
    EXPECT_TRUE(visibles<LigneDeProposition>(feuille).isEmpty());
    EXPECT_TRUE(feuille->boutonPartager()->actif());

    // Une adresse tapée : « Inviter » suivi de l'adresse, envoyée avec le membre sans être choisie.
    QTest::keyClicks(champ->editeur(), u"bob@example.org"_qs);
    ASSERT_TRUE(Tests::attendreQue([&] {
        const auto l = visibles<LigneDeProposition>(feuille);
        return !l.isEmpty() && l[0]->accessibleName() == u"Inviter bob@example.org"_qs;
    }));
    QTest::mouseClick(feuille->boutonPartager(), Qt::LeftButton);
    ASSERT_TRUE(Tests::attendreQue([&] { return magasin("/partage/n1/personnes").size() == 2u; }));
    ASSERT_TRUE(Tests::attendreQue([&] { return personnes().size() == 2; }));
    const auto r = requetesSur("/api/assistant/notes/n1/partages");
    ASSERT_FALSE(r.empty());
    EXPECT_EQ(r.back().methode, "POST");
    EXPECT_EQ(corpsDe(r.back())["role"], "lecture");
    EXPECT_EQ(r.back().entete("X-Quorel-Bail"), "jeton-1") << "le jeton de la page part avec l'invitation";
    EXPECT_TRUE(visibles<PastilleDeCible>(feuille).isEmpty());
    EXPECT_TRUE(champ->texte().isEmpty());
}

// Choisir une proposition vide le champ : la recherche repart sur ce texte vide, donc
// celle encore en attente (une lettre de plus tapée) s'arrête sans rien demander.
TEST_F(FeuilleServie, choisirUnePropositionArreteLaRechercheEnAttente) {
    ouvrir();
    ASSERT_TRUE(Tests::attendreQue([&] { return pret(); }));
    SaisieDeFeuille* champ = feuille->champInvitation();
    QTest::keyClicks(champ->editeur(), u"ana"_qs);
    avancer(PartageModele::attenteDeRecherche);
    ASSERT_TRUE(Tests::attendreQue([&] { return !feuille->modele()->candidats().isEmpty(); }));
    ASSERT_EQ(requetesSur("/api/assistant/notes/n1/partages/candidats").size(), 1u);

    // Une lettre de plus, puis Entrée avant la fin de la pause : la proposition montrée est choisie.
    QTest::keyClicks(champ->editeur(), u"x"_qs);
    QTest::keyClick(champ->editeur(), Qt::Key_Return);
    ASSERT_TRUE(Tests::attendreQue([&] { return visibles<PastilleDeCible>(feuille).size() == 1; }));
    EXPECT_TRUE(feuille->modele()->saisie().isEmpty());
    avancer(2 * PartageModele::attenteDeRecherche);
    laisserPasser();
    EXPECT_EQ(requetesSur("/api/assistant/notes/n1/partages/candidats").size(), 1u)
        << "la recherche de « anax » n'est pas partie";
    EXPECT_TRUE(feuille->modele()->candidats().isEmpty());

    // Le champ vidé à la main arrête de même la recherche de ce qui était tapé.
    QTest::keyClicks(champ->editeur(), u"bo"_qs);
    QTest::keyClick(champ->editeur(), Qt::Key_Backspace);
    QTest::keyClick(champ->editeur(), Qt::Key_Backspace);
    EXPECT_TRUE(champ->texte().isEmpty());
    avancer(2 * PartageModele::attenteDeRecherche);
    laisserPasser();
    EXPECT_EQ(requetesSur("/api/assistant/notes/n1/partages/candidats").size(), 1u);
}

// Le libellé servi de l'échéance tient sur une ligne : court, entier ; long,
// coupé d'une ellipse dans la place libre, sans élargir la feuille ni le menu.
TEST_F(FeuilleServie, leLibelleDeLEcheanceSurUneLigne) {
    serveur.deposer("/partage/n1", R"({"lien":{"actif":true,"url":"https://quorel.example/p/abc"}})");
    ouvrir();
    ASSERT_TRUE(Tests::attendreQue([&] { return pret(); }));
    auto* menu = feuille->findChild<VoletDeMenu*>(u"menuDeLExpiration"_qs);
    ASSERT_TRUE(menu);
    laisserPasser();
    const int largeur = cadre->width();
    const int hauteur = menu->height();
    EXPECT_EQ(hauteur, 48);
    auto* libelle = menu->findChild<Texte*>(u"libelleDeLExpiration"_qs);
    ASSERT_TRUE(libelle);
    EXPECT_EQ(libelle->lignesPosees(libelle->width()), 1);
    EXPECT_FALSE(libelle->coupeA(libelle->width()));
    EXPECT_LE(std::abs(libelle->mapTo(menu, libelle->rect().center()).y() - menu->rect().center().y()), 1);
    OutilsDePartage::rendre(&fenetre, cadre, u"feuille-partage-echeance"_qs);

    // Le même lien, servi avec un libellé bien plus long que la feuille.
    serveur.deposer("/partage/n1/lien/phrases",
                    R"({"expiration":"Durée pendant laquelle le lien public reste ouvert à toute personne )"
                    R"(qui le reçoit, avant de s'éteindre"})");
    Tests::attendre(feuille->modele()->charger(u"n1"_qs, api1.get()));
    ASSERT_TRUE(Tests::attendreQue([&] {
        auto* m = feuille->findChild<VoletDeMenu*>(u"menuDeLExpiration"_qs);
        auto* t = m ? m->findChild<Texte*>(u"libelleDeLExpiration"_qs) : nullptr;
        return t && t->text().startsWith(u"Durée"_qs);
    }));
    laisserPasser();
    menu = feuille->findChild<VoletDeMenu*>(u"menuDeLExpiration"_qs);
    libelle = menu->findChild<Texte*>(u"libelleDeLExpiration"_qs);
    EXPECT_EQ(cadre->width(), largeur) << "la feuille garde sa largeur";
    EXPECT_EQ(menu->height(), hauteur) << "une seule ligne";
    EXPECT_EQ(libelle->lignesPosees(libelle->width()), 1);
    EXPECT_TRUE(libelle->coupeA(libelle->width())) << "coupé, le texte entier en infobulle";
    EXPECT_LE(libelle->mapTo(menu, QPoint(libelle->width(), 0)).x(), menu->width() - 14 - 12 - 12)
        << "le chevron garde sa place au bout de la rangée";
    EXPECT_LE(std::abs(libelle->mapTo(menu, libelle->rect().center()).y() - menu->rect().center().y()), 1)
        << "centré dans la hauteur de la rangée";
    OutilsDePartage::rendre(&fenetre, cadre, u"feuille-partage-echeance-longue"_qs);
}

TEST_F(FeuilleServie, leLienPublicParLeMenuDuModeEtUnReglageBascule) {
    serveur.deposer("/partage/n1", R"({"confirmationRequise":true})");
    ouvrir();
    ASSERT_TRUE(Tests::attendreQue([&] { return pret(); }));
    auto* section = feuille->findChild<QWidget*>(u"accesGeneral"_qs);
    EXPECT_TRUE(visibles<LigneDAction>(section).isEmpty()) << "lien éteint : rien que le mode";
    auto* menu = section->findChild<VoletDeMenu*>(u"menuDuMode"_qs);
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->accessibleName(), u"Accès général : Personnes invitées"_qs);

    // Au clavier : le menu s'ouvre, la seconde entrée choisie allume le lien.
    menu->setFocus(Qt::TabFocusReason);
    QTest::keyClick(menu, Qt::Key_Space);
    ASSERT_TRUE(Tests::attendreQue([&] { return menu->ouvert(); }));
    auto* panneau = menu->volet()->findChild<PanneauDeMenu*>();
    ASSERT_TRUE(panneau);
    panneau->definirSelection(1);
    EXPECT_EQ(panneau->nettoyes()[1].titre, u"Toute personne disposant du lien"_qs);
    QTest::keyClick(panneau, Qt::Key_Return);
    avancer(250);
    // Le service demande d'abord : sa confirmation, une seule fois, sans rouge.
    ASSERT_TRUE(Tests::attendreQue([] { return confirmationMontree() != nullptr; }));
    ConfirmationQuorel* c = confirmationMontree();
    EXPECT_EQ(titreDe(c), u"Publier la note ?"_qs);
    EXPECT_FALSE(feuille->aConfirmer()->destructif);
    touche(c, Qt::Key_Return);
    ASSERT_TRUE(Tests::attendreQue([&] { return magasin("/partage/n1/lien/actif") == true; }));
    const auto envois = requetesSur("/api/assistant/notes/n1/lien-public");
    ASSERT_EQ(envois.size(), 2u);
    EXPECT_FALSE(corpsDe(envois[0]).contains("expiration"));
    EXPECT_EQ(corpsDe(envois[1])["confirme"], true);

    // Allumé : copier, l'échéance, régénérer, désactiver.
    ASSERT_TRUE(Tests::attendreQue([&] { return visibles<LigneDAction>(section).size() == 3; }));
    const auto actions = visibles<LigneDAction>(section);
    EXPECT_EQ(actions[0]->text(), u"Copier le lien"_qs);
    EXPECT_EQ(actions[1]->text(), u"Régénérer le lien"_qs);
    EXPECT_TRUE(actions[2]->destructif());
    EXPECT_TRUE(section->findChild<VoletDeMenu*>(u"menuDeLExpiration"_qs));
    QTest::mouseClick(actions[0], Qt::LeftButton);
    EXPECT_EQ(pressePapiers.texte(), magasin("/partage/n1/lien/url").get<std::string>().c_str());
    EXPECT_EQ(toast(), u"Lien copié."_qs);

    // Régénérer : la confirmation servie d'abord, en rouge, sans rien envoyer ; Annuler s'en tient là.
    serveur.oublierRequetes();
    QTest::mouseClick(actions[1], Qt::LeftButton);
    ASSERT_TRUE(Tests::attendreQue([] { return confirmationMontree() != nullptr; }));
    EXPECT_EQ(titreDe(confirmationMontree()), u"Régénérer le lien ?"_qs);
    EXPECT_TRUE(feuille->aConfirmer()->destructif);
    touche(confirmationMontree(), Qt::Key_Escape);
    ASSERT_TRUE(Tests::attendreQue([] { return confirmationMontree() == nullptr; }));
    laisserPasser();
    EXPECT_TRUE(requetesSur("/api/assistant/notes/n1/lien-public/regenerer").empty());

    // Les réglages : pas de transcription, la copie externe basculée n'envoie qu'elle.
    auto* reglages = feuille->findChild<QWidget*>(u"reglagesDuPartage"_qs);
    auto cartes = visibles<CarteBascule>(reglages);
    ASSERT_EQ(cartes.size(), 1u);
    EXPECT_FALSE(cartes[0]->actif());
    QTest::mouseClick(cartes[0], Qt::LeftButton);
    ASSERT_TRUE(Tests::attendreQue([&] { return magasin("/partage/n1/reglages/copieExterne") == true; }));
    const auto reglage = requetesSur("/api/assistant/notes/n1/reglages-partage");
    ASSERT_EQ(reglage.size(), 1u);
    EXPECT_FALSE(corpsDe(reglage[0]).contains("transcription"));
    ASSERT_TRUE(Tests::attendreQue([&] {
        const auto l = visibles<CarteBascule>(reglages);
        return l.size() == 1 && l[0]->actif();
    }));
    OutilsDePartage::rendre(&fenetre, cadre, u"feuille-partage-servie"_qs);
}
