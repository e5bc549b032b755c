// L'écran « Rechercher », hors écran, contre la doublure et sur l'horloge
// virtuelle : l'aide sous deux caractères et le bouton de la recherche
// avancée (destination de la fenêtre, sinon écran poussé), les titres puis le
// contenu et sa ligne d'attente, les sections et leurs notes dans l'ordre
// servi, l'ouverture de chaque genre de cible, l'échec gardant la réponse
// d'avant et « Réessayer », le focus rendu par la commande ; rendus.

#include "Core/Recherche/MoteurRechercheGlobale.h"
#include "UI/ApercuFichierView/ApercuFichierSheet.h"
#include "UI/Application/IntentionsMac.h"
#include "UI/Cadres/Chrome.h"
#include "UI/Cadres/EcranRacineFlottant.h"
#include "UI/Cadres/PileDeNavigation.h"
#include "UI/Composants/Boutons.h"
#include "UI/Composants/Cartes.h"
#include "UI/Composants/Champs.h"
#include "UI/Composants/Dialogues.h"
#include "UI/Composants/Etats.h"
#include "UI/Composants/MarqueQuorel.h"
#include "UI/Composants/Texte.h"
#include "UI/Racine/DestinationLaterale.h"
#include "UI/RechercheGlobaleView/RechercheGlobaleView.h"
#include "UI/RechercheView/ApercuDocumentView.h"
#include "UI/RechercheView/RechercheView.h"
#include "tests/Session/BancSession.h"
#include "tests/Recherche/VuesDeRecherche.h"
#include "tests/UI/FeuilleAvecBarre.h"
#include "tests/UI/Rendus.h"

#include <QtCore/QChildEvent>
#include <QtGui/QFontInfo>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

using J = nlohmann::ordered_json;

namespace {

const std::string chemin = "/api/assistant/recherche";

using Tests::textesDe;
using Tests::tours;

// Une réponse servie avec les quatre genres de cible.
J vueServie(const std::string& etape) {
    return {{"q", "orion"},
            {"etape", etape},
            {"sections",
             J::array({{{"type", "notes"},
                        {"titre", "Notes"},
                        {"resultats",
                         J::array({{{"cle", "n:1"},
                                    {"titre", "Orion : budget"},
                                    {"detail", "Lancement Orion"},
                                    {"date", "2026-12-18T09:30:00Z"},
                                    {"extrait", J::array({{{"texte", "Le budget d'"}}, {{"texte", "Orion"}, {"fort", true}},
                                                          {{"texte", " est tenu."}}})},
                                    {"cible", {{"type", "note"}, {"id", "n1"}}}},
                                   {{"cle", "n:2"},
                                    {"titre", "Orion : risques"},
                                    {"extrait", J::array()},
                                    {"date", "pas une date"},
                                    {"cible", {{"type", "note"}, {"id", "n2"}}}}})},
                        {"plus", true},
                        {"limite", "Seules les 2 premières notes sont montrées."}},
                       {{"type", "discussions"},
                        {"titre", "Discussions"},
                        {"resultats", J::array({{{"cle", "d:1"},
                                                 {"titre", "Plan Orion"},
                                                 {"cible", {{"type", "discussion"}, {"id", "c1"}, {"messageId", "m7"}}}},
                                                {{"cle", "d:2"},
                                                 {"titre", "Tarifs Orion"},
                                                 {"cible", {{"type", "discussion"}, {"id", "c2"}}}}})}},
                       {{"type", "documents"},
                        {"resultats", J::array({{{"cle", "k:1"},
                                                 {"titre", "Charte Orion"},
                                                 {"cible",
                                                  {{"type", "document"}, {"base", "rh"}, {"reference", "d9"}, {"titre", ""}}}}})}},
                       {{"type", "fichiers"},
                        {"resultats", J::array({{{"cle", "f:1"},
                                                 {"titre", "Orion.csv"},
                                                 {"cible",
                                                  {{"type", "fichier"},
                                                   {"id", "fi1"},
                                                   {"nom", ""},
                                                   {"format", "csv"},
                                                   {"mime", "text/csv"},
                                                   {"octets", 40}}}}})}}})},
            {"avancee", {{"libelle", "Chercher dans les documents"}}}};
}

class RechercheGlobaleViewTest : public BancSession {
protected:
    void SetUp() override {
        BancSession::SetUp();
        Marque::enregistrerPolices();
        Theme::definirMouvementReduit(true);
        connecter();
        serveur.deposer("/notes", R"({
            "n1": {"id":"n1","title":"Congés d'été","text":"","version":1},
            "n2": {"id":"n2","title":"Réunion","text":"On parle des congés payés.","version":1}})");
        serveur.oublierRequetes();
    }
    void TearDown() override {
        fenetre.reset();
        QApplication::processEvents();
        Theme::definirMouvementReduit(false);
        BancSession::TearDown();
    }
    // L'écran dans une fenêtre ; `actions` : la fenêtre pose ses actions de navigation.
    RechercheGlobaleView* ouvrir(bool actions, Aspect aspect = Aspect::clair, QSize taille = {720, 900}) {
        fenetre.reset();
        QApplication::processEvents();
        fenetre = Tests::feuilleAvecBarre(aspect);
        if (actions) {
            Chrome::poser(fenetre.get(), &Chrome::Poses::allerA,
                          std::function<void(const DestinationLaterale&)>(
                              [this](const DestinationLaterale& d) { allees.append(d); }));
            Chrome::poser(fenetre.get(), &Chrome::Poses::ouvrirFil,
                          std::function<void(const FilAOuvrir&)>([this](const FilAOuvrir& f) { fils.append(f); }));
            Chrome::poser(fenetre.get(), &Chrome::Poses::ouvrirNote,
                          std::function<void(const QString&)>([this](const QString& id) { notes.append(id); }));
        }
        auto* vue = new RechercheGlobaleView(*session);
        Tests::poserLEcran(*fenetre, vue, taille);
        tours();
        return vue;
    }
    void taper(RechercheGlobaleView* vue, const QString& texte) {
        vue->champ()->saisie()->setText(texte);
        tours();
    }
    // Avance l'horloge et laisse la réponse arriver.
    void avancer(qint64 ms) {
        horloge.avancer(ms);
        laisserTourner(150);
    }
    void scripterVue(const std::string& etape, int fois = 1) {
        ReponseScriptee r;
        r.corps = vueServie(etape).dump();
        r.fois = fois;
        serveur.scripter("GET", chemin, r);
    }

    std::unique_ptr<Rendus::Feuille> fenetre;
    QList<DestinationLaterale> allees;
    QList<FilAOuvrir> fils;
    QStringList notes;
};

}  // namespace

TEST_F(RechercheGlobaleViewTest, laideSousDeuxCaracteresEtLaRechercheAvancee) {
    // Un caractère : l'aide et le bouton ; rien n'est envoyé. Deux : plus d'aide.
    const struct {
        QString texte;
        bool aide;
    } cas[] = {{u""_qs, true}, {u" c "_qs, true}, {u"co"_qs, false}};
    auto* vue = ouvrir(true);
    for (const auto& c : cas) {
        taper(vue, c.texte);
        EXPECT_EQ(textesDe(vue->contenu()).contains(RechercheGlobaleView::texteDAide), c.aide) << c.texte.toStdString();
        auto* bouton = vue->contenu()->findChild<BoutonDiscret*>(u"avancee"_qs);
        EXPECT_EQ(bouton != nullptr, c.aide) << c.texte.toStdString();
        if (bouton) {
            EXPECT_EQ(bouton->text(), RechercheGlobaleView::avanceeParDefaut);
        }
    }
    EXPECT_EQ(nombre(chemin), 0);

    // Le bouton choisit la destination des documents quand la fenêtre l'offre…
    taper(vue, u"c"_qs);
    vue->contenu()->findChild<BoutonDiscret*>(u"avancee"_qs)->click();
    ASSERT_EQ(allees.size(), 1);
    EXPECT_TRUE(allees[0].est(DestinationLaterale::Cas::documents));
    EXPECT_EQ(vue->pousse(), nullptr);
    Rendus::ecrire(fenetre.get(), u"recherche-aide-clair"_qs);
    {
        // … et la recherche des documents qui s'ouvre reprend ce qui était tapé, une fois.
        RechercheView documents(*session, {});
        documents.champ()->definirTexte(u"ancienne"_qs);
        documents.show();
        EXPECT_EQ(documents.champ()->texte(), u"c"_qs);
        EXPECT_EQ(documents.modele().question(), u"c"_qs);
        RechercheView suivante(*session, {});
        suivante.show();
        EXPECT_EQ(suivante.champ()->texte(), QString());
        // Un champ vide ne confie rien.
        taper(vue, QString());
        vue->contenu()->findChild<BoutonDiscret*>(u"avancee"_qs)->click();
        EXPECT_FALSE(IntentionsMac::partagees().prendreQuestionDeDocuments());
    }
    allees.clear();

    // … sinon il pousse l'écran des documents sur la pile de la recherche, dans la colonne.
    vue = ouvrir(false, Aspect::sombre);
    Rendus::ecrire(fenetre.get(), u"recherche-aide-sombre"_qs);
    vue->contenu()->findChild<BoutonDiscret*>(u"avancee"_qs)->click();
    tours();
    ASSERT_NE(vue->pousse(), nullptr);
    EXPECT_TRUE(Chrome::valeurs(vue->pousse()).estPousse);
    EXPECT_TRUE(Chrome::valeurs(vue->pousse()).colonneDeDetail);
    EXPECT_EQ(allees.size(), 0);
}

// Compte les contenus posés sous le champ.
struct CompteDesContenus final : QObject {
    int poses = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::ChildAdded)
            if (auto* c = static_cast<QChildEvent*>(e)->child(); c->objectName() == u"contenu"_qs)
                ++poses;
        return false;
    }
};

TEST_F(RechercheGlobaleViewTest, chaqueFrappeRefaitLeContenuUneSeuleFois) {
    // De part et d'autre des deux caractères, et au-delà : un seul contenu neuf par frappe.
    const QString frappes[] = {u"o"_qs, u"or"_qs, u"ori"_qs, u"o"_qs, u""_qs, u"or"_qs};
    auto* vue = ouvrir(true);
    CompteDesContenus compte;
    vue->contenu()->parentWidget()->installEventFilter(&compte);
    for (const QString& t : frappes) {
        compte.poses = 0;
        taper(vue, t);
        EXPECT_EQ(compte.poses, 1) << t.toStdString();
        EXPECT_EQ(textesDe(vue->contenu()).contains(RechercheGlobaleView::texteDAide), t.size() < 2) << t.toStdString();
    }
}

TEST_F(RechercheGlobaleViewTest, lesTitresPuisLeContenuDansLOrdreServi) {
    auto* vue = ouvrir(true);
    taper(vue, u"orion"_qs);
    // Avant la première réponse : la seule ligne d'attente, active dès la frappe.
    EXPECT_TRUE(vue->lignes().isEmpty());
    auto* indicateur = vue->contenu()->findChild<QWidget*>(u"indicateur"_qs);
    ASSERT_NE(indicateur, nullptr);
    EXPECT_EQ(indicateur->accessibleName(), RechercheGlobaleView::enCours);
    EXPECT_EQ(vue->contenu()->findChild<EtatVide*>(), nullptr);

    scripterVue("titres");
    ReponseScriptee lent;
    lent.corps = vueServie("contenu").dump();
    lent.delai = std::chrono::milliseconds(400);
    serveur.scripter("GET", chemin, lent);
    avancer(MoteurRechercheGlobale::kAttenteTitresMs);
    ASSERT_TRUE(Tests::attendreQue([&] { return !vue->lignes().isEmpty(); }));
    avancer(MoteurRechercheGlobale::kAttenteContenuMs - MoteurRechercheGlobale::kAttenteTitresMs);
    // Le contenu est demandé, pas encore reçu : la ligne d'attente le dit.
    ASSERT_TRUE(vue->moteur().contenuEnCours());
    indicateur = vue->contenu()->findChild<QWidget*>(u"indicateur"_qs);
    EXPECT_EQ(indicateur->accessibleName(), RechercheGlobaleView::enCours);
    EXPECT_TRUE(textesDe(indicateur).contains(RechercheGlobaleView::enCours));
    Rendus::ecrire(fenetre.get(), u"recherche-titres-clair"_qs);
    ASSERT_TRUE(Tests::attendreQue([&] { return !vue->moteur().contenuEnCours(); }, 3000));
    tours();
    // Le contenu reçu : la ligne garde sa place, vide et muette.
    indicateur = vue->contenu()->findChild<QWidget*>(u"indicateur"_qs);
    EXPECT_TRUE(indicateur->accessibleName().isEmpty());
    EXPECT_EQ(indicateur->height(), 18);

    // Les sections et leurs rangées dans l'ordre servi, les titres par défaut.
    QStringList sections;
    for (const QWidget* w : vue->contenu()->findChildren<QWidget*>())
        if (w->objectName().startsWith(u"section:"_qs))
            sections << w->objectName();
    EXPECT_EQ(sections, (QStringList{u"section:notes"_qs, u"section:discussions"_qs, u"section:documents"_qs,
                                     u"section:fichiers"_qs}));
    QStringList etiquettes;
    for (const EtiquetteGroupe* e : vue->contenu()->findChildren<EtiquetteGroupe*>())
        etiquettes << e->accessibleName();
    EXPECT_EQ(etiquettes, (QStringList{u"NOTES"_qs, u"DISCUSSIONS"_qs, u"DOCUMENTS"_qs, u"FICHIERS"_qs}));
    const QStringList textes = textesDe(vue->contenu());
    for (const QString& note : {RechercheGlobaleView::plus, u"Seules les 2 premières notes sont montrées."_qs})
        EXPECT_TRUE(textes.contains(note)) << note.toStdString();
    EXPECT_LT(textes.indexOf(RechercheGlobaleView::plus), textes.indexOf(u"Seules les 2 premières notes sont montrées."_qs));
    QStringList rangees;
    for (const auto& l : vue->lignes()) {
        rangees << l->accessibleName().section(u", "_qs, 0, 0);
        // Chaque rangée a sa hauteur, extrait ou non.
        const int attendue = l->hasHeightForWidth() ? l->heightForWidth(l->width()) : l->sizeHint().height();
        EXPECT_GT(attendue, 30);
        EXPECT_GE(l->height(), attendue) << l->accessibleName().toStdString();
    }
    EXPECT_EQ(rangees, (QStringList{u"Orion : budget"_qs, u"Orion : risques"_qs, u"Plan Orion"_qs, u"Tarifs Orion"_qs,
                                    u"Charte Orion"_qs, u"Orion.csv"_qs}));
    // L'extrait : ses morceaux bout à bout, le morceau fort en gras ; une liste vide, pas d'extrait ;
    // une date illisible, pas de date.
    const auto& budget = vue->lignes()[0];
    ASSERT_NE(budget->extrait(), nullptr);
    EXPECT_EQ(budget->extrait()->text(), u"Le budget d'Orion est tenu."_qs);
    EXPECT_EQ(budget->extrait()->forts(), (QList<std::pair<qsizetype, qsizetype>>{{12, 17}}));
    ASSERT_NE(budget->date(), nullptr);
    // La date dans la face du texte, pas dans une chasse fixe.
    EXPECT_FALSE(QFontInfo(budget->date()->font()).fixedPitch());
    EXPECT_EQ(budget->detail()->text(), u"Lancement Orion"_qs);
    EXPECT_EQ(vue->lignes()[1]->extrait(), nullptr);
    EXPECT_EQ(vue->lignes()[1]->date(), nullptr);
    // Le bouton de la recherche avancée porte le libellé servi.
    auto* avancee = vue->contenu()->findChild<BoutonDiscret*>(u"avancee"_qs);
    ASSERT_NE(avancee, nullptr);
    EXPECT_EQ(avancee->text(), u"Chercher dans les documents"_qs);
    Rendus::ecrire(fenetre.get(), u"recherche-resultats-clair"_qs);

    // Une frappe de plus : la réponse d'avant reste à l'écran jusqu'à la suivante.
    taper(vue, u"orion "_qs + u"b"_qs);
    EXPECT_EQ(vue->lignes().size(), 6);
}

TEST_F(RechercheGlobaleViewTest, uneRangeeEtUneSectionReprisesMontrentLaReponseSuivante) {
    auto* vue = ouvrir(true);
    scripterVue("titres");
    taper(vue, u"orion"_qs);
    avancer(MoteurRechercheGlobale::kAttenteTitresMs);
    ASSERT_TRUE(Tests::attendreQue([&] { return vue->lignes().size() == 6; }));
    const QPointer<LigneRechercheGlobale> budget = vue->lignes()[0], risques = vue->lignes()[1];
    const QPointer<QWidget> discussions = vue->contenu()->findChild<QWidget*>(u"section:discussions"_qs);
    const QPointer<QWidget> notesAvant = vue->contenu()->findChild<QWidget*>(u"section:notes"_qs);
    ASSERT_TRUE(discussions && notesAvant);

    // La réponse suivante : les deux notes échangent leur place et leurs champs, la limite change.
    J suivante = vueServie("titres");
    J& servies = suivante["sections"][0];
    std::swap(servies["resultats"][0], servies["resultats"][1]);
    J& premiere = servies["resultats"][0];
    premiere["detail"] = "Risques Orion";
    premiere["date"] = "2026-12-18T09:30:00Z";
    premiere["extrait"] = J::array({{{"texte", "Trois "}}, {{"texte", "risques"}, {"fort", true}}});
    for (const char* champ : {"detail", "date", "extrait"})
        servies["resultats"][1].erase(champ);
    servies["limite"] = "Seule la première note est montrée.";
    ReponseScriptee r;
    r.corps = suivante.dump();
    serveur.scripter("GET", chemin, r);
    taper(vue, u"orion b"_qs);
    avancer(MoteurRechercheGlobale::kAttenteTitresMs);
    ASSERT_TRUE(Tests::attendreQue([&] { return !vue->lignes().isEmpty() && vue->lignes()[0]->cle() == u"n:2"_qs; }));
    ASSERT_EQ(vue->lignes().size(), 6);

    // Chaque note garde sa rangée, qui montre ses nouveaux champs, et seulement eux, dans l'ordre de lecture.
    EXPECT_EQ(vue->lignes()[0], risques);
    EXPECT_EQ(vue->lignes()[1], budget);
    ASSERT_TRUE(risques->detail() && risques->extrait() && risques->date());
    EXPECT_EQ(risques->extrait()->text(), u"Trois risques"_qs);
    EXPECT_EQ(risques->extrait()->forts(), (QList<std::pair<qsizetype, qsizetype>>{{6, 13}}));
    const QStringList lus = textesDe(risques);
    EXPECT_EQ(lus, (QStringList{u"Orion : risques"_qs, risques->date()->text(), u"Risques Orion"_qs, u"Trois risques"_qs}));
    EXPECT_EQ(risques->accessibleName(), lus.join(u", "_qs));
    EXPECT_EQ(budget->detail(), nullptr);
    EXPECT_EQ(budget->extrait(), nullptr);
    EXPECT_EQ(budget->date(), nullptr);
    EXPECT_EQ(textesDe(budget), QStringList{u"Orion : budget"_qs});
    EXPECT_EQ(budget->accessibleName(), u"Orion : budget"_qs);
    for (const auto& ligne : vue->lignes())
        EXPECT_GE(ligne->height(), ligne->hasHeightForWidth() ? ligne->heightForWidth(ligne->width())
                                                              : ligne->sizeHint().height())
            << ligne->accessibleName().toStdString();

    // La section dont rien ne change revient ; celle dont la limite change est refaite.
    EXPECT_EQ(vue->contenu()->findChild<QWidget*>(u"section:discussions"_qs), discussions.data());
    EXPECT_NE(vue->contenu()->findChild<QWidget*>(u"section:notes"_qs), notesAvant.data());
    const QStringList textes = textesDe(vue->contenu());
    EXPECT_TRUE(textes.contains(u"Seule la première note est montrée."_qs));
    for (const QString& parti : {u"Seules les 2 premières notes sont montrées."_qs, u"Lancement Orion"_qs,
                                 u"Le budget d'Orion est tenu."_qs})
        EXPECT_FALSE(textes.contains(parti)) << parti.toStdString();
    EXPECT_EQ(textes.count(u"Orion : budget"_qs), 1);
    Rendus::ecrire(fenetre.get(), u"recherche-rangees-reprises-clair"_qs);

    // La rangée reprise ouvre son nouveau résultat.
    risques->click();
    EXPECT_EQ(notes, QStringList{u"n2"_qs});
}

TEST_F(RechercheGlobaleViewTest, uneSectionRepriseSePoseALaHauteurDeSesNouvellesRangees) {
    // 60 notes « Orion » et 3 « Orbite » : la même section, d'abord longue, revient avec trois rangées.
    J notes = J::object();
    for (int i = 0; i < 63; ++i) {
        const std::string id = "m" + std::to_string(i);
        notes[id] = {{"id", id}, {"title", (i < 60 ? "Orion " : "Orbite ") + std::to_string(i)}, {"version", 1}};
    }
    serveur.deposer("/notes", notes.dump());
    auto* vue = ouvrir(true);
    taper(vue, u"orion"_qs);
    horloge.avancer(MoteurRechercheGlobale::kAttenteTitresMs);
    ASSERT_TRUE(Tests::attendreQue([&] { return vue->lignes().size() == 60; }));
    laisserTourner(50);
    const QPointer<QWidget> section = vue->contenu()->findChild<QWidget*>(u"section:notes"_qs);
    ASSERT_TRUE(section);

    // Ce que la première image montre : l'écran vient d'être refait, rien n'a encore tourné.
    struct Pose {
        int hauteur, attendue;
    };
    QList<Pose> rangees;
    int carte = -1, somme = 0;
    QObject::connect(&vue->moteur(), &MoteurRechercheGlobale::change, vue, [&] {
        if (vue->lignes().isEmpty() || carte >= 0 || !vue->lignes().first()->accessibleName().startsWith(u"Orbite"_qs))
            return;
        for (const auto& l : vue->lignes()) {
            rangees.append({l->height(), l->hasHeightForWidth() ? l->heightForWidth(l->width()) : l->sizeHint().height()});
            somme += l->height();
        }
        carte = vue->lignes().first()->parentWidget()->contentsRect().height();
    });
    taper(vue, u"orbite"_qs);
    horloge.avancer(MoteurRechercheGlobale::kAttenteTitresMs);
    ASSERT_TRUE(Tests::attendreQue([&] { return carte >= 0; }));
    EXPECT_EQ(vue->contenu()->findChild<QWidget*>(u"section:notes"_qs), section.data());
    ASSERT_EQ(rangees.size(), 3);
    for (const Pose& p : std::as_const(rangees))
        EXPECT_EQ(p.hauteur, p.attendue);
    EXPECT_EQ(carte, somme);
}

TEST_F(RechercheGlobaleViewTest, chaqueCibleSOuvre) {
    auto* vue = ouvrir(true);
    scripterVue("contenu");
    taper(vue, u"orion"_qs);
    vue->champ()->saisie()->setFocus();
    QMetaObject::invokeMethod(vue->champ()->saisie(), "returnPressed");
    ASSERT_TRUE(Tests::attendreQue([&] { return vue->lignes().size() == 6; }));
    // Entrée : le contenu tout de suite, aucun titre.
    EXPECT_NE(derniere(chemin).requete.find("etape=contenu"), std::string::npos);
    EXPECT_EQ(nombre(chemin), 1);
    const auto ligne = [&](const QString& titre) -> LigneRechercheGlobale* {
        for (const auto& l : vue->lignes())
            if (l->accessibleName().startsWith(titre))
                return l;
        return nullptr;
    };

    // Une discussion avec un message visé, puis sans : le fil s'ouvre par la fenêtre.
    ligne(u"Plan Orion"_qs)->click();
    ASSERT_EQ(fils.size(), 1);
    EXPECT_EQ(fils[0], FilAOuvrir::existant(u"c1"_qs));
    EXPECT_EQ(session->conversationLue(), std::optional(u"c1"_qs));
    ASSERT_TRUE(session->messageVise());
    EXPECT_EQ(session->messageVise()->messageId, u"m7"_qs);
    ligne(u"Tarifs Orion"_qs)->click();
    EXPECT_EQ(fils.last(), FilAOuvrir::existant(u"c2"_qs));
    EXPECT_FALSE(session->messageVise());
    // Une note, par la fenêtre.
    ligne(u"Orion : risques"_qs)->click();
    EXPECT_EQ(notes, QStringList{u"n2"_qs});
    // Un fichier sans nom : la feuille porte le titre du résultat.
    ligne(u"Orion.csv"_qs)->click();
    tours();
    ASSERT_TRUE(vue->fichier());
    EXPECT_EQ(vue->fichier()->filename, u"Orion.csv"_qs);
    EXPECT_EQ(vue->fichier()->bytes, 40);
    auto* feuille = qobject_cast<ApercuFichierSheet*>(vue->feuilleDuFichier()->dialogue());
    ASSERT_NE(feuille, nullptr);
    EXPECT_EQ(feuille->fichier().id, u"fi1"_qs);
    vue->feuilleDuFichier()->feuille()->close();
    tours();
    // Un document sans titre : l'aperçu poussé porte le titre du résultat, et propose une discussion.
    ligne(u"Charte Orion"_qs)->click();
    tours();
    auto* apercu = qobject_cast<ApercuDocumentView*>(vue->pousse());
    ASSERT_NE(apercu, nullptr);
    EXPECT_EQ(apercu->modele().trouve().document, u"Charte Orion"_qs);
    EXPECT_EQ(apercu->modele().trouve().knowledgeBase, u"rh"_qs);
    EXPECT_EQ(apercu->modele().trouve().documentId, std::optional(u"d9"_qs));
    EXPECT_TRUE(Chrome::valeurs(apercu).estPousse);

    // Sans les actions de la fenêtre : la discussion est poussée, la note ne fait rien.
    vue = ouvrir(false);
    scripterVue("contenu");
    taper(vue, u"orion"_qs);
    QMetaObject::invokeMethod(vue->champ()->saisie(), "returnPressed");
    ASSERT_TRUE(Tests::attendreQue([&] { return vue->lignes().size() == 6; }));
    ligne(u"Orion : budget"_qs)->click();
    EXPECT_EQ(vue->pousse(), nullptr);
    EXPECT_EQ(notes.size(), 1);
    ligne(u"Tarifs Orion"_qs)->click();
    tours();
    ASSERT_NE(vue->pousse(), nullptr);
    EXPECT_FALSE(Chrome::valeurs(vue->pousse()).colonneDeDetail);
    EXPECT_EQ(fils.size(), 2);
}

TEST_F(RechercheGlobaleViewTest, unEchecGardeLaReponseEtReessayer) {
    auto* vue = ouvrir(true);
    taper(vue, u"congés"_qs);
    avancer(MoteurRechercheGlobale::kAttenteContenuMs);
    ASSERT_TRUE(Tests::attendreQue([&] { return vue->lignes().size() == 2 && !vue->moteur().contenuEnCours(); }));
    ReponseScriptee panne;
    panne.statut = 500;
    panne.corps = R"({"error":"La recherche est indisponible."})";
    serveur.scripter("GET", chemin, panne);
    QMetaObject::invokeMethod(vue->champ()->saisie(), "returnPressed");
    ASSERT_TRUE(Tests::attendreQue([&] { return vue->moteur().echec().has_value(); }));
    tours();
    // Le message d'échec, « Réessayer », puis la réponse d'avant.
    ASSERT_NE(vue->contenu()->findChild<MessageErreur*>(), nullptr);
    EXPECT_EQ(vue->contenu()->findChild<MessageErreur*>()->texte()->text(), *vue->moteur().echec());
    EXPECT_EQ(vue->lignes().size(), 2);
    Rendus::ecrire(fenetre.get(), u"recherche-echec-clair"_qs);
    Lien* reessayer = vue->contenu()->findChild<Lien*>();
    ASSERT_NE(reessayer, nullptr);
    EXPECT_EQ(reessayer->text(), u"Réessayer"_qs);
    const int avant = nombre(chemin);
    reessayer->click();
    ASSERT_TRUE(Tests::attendreQue([&] { return !vue->moteur().echec() && !vue->moteur().contenuEnCours(); }));
    EXPECT_EQ(nombre(chemin), avant + 1);
    tours();
    EXPECT_EQ(vue->contenu()->findChild<MessageErreur*>(), nullptr);
    EXPECT_EQ(vue->lignes().size(), 2);

    vue = ouvrir(true, Aspect::sombre);
    taper(vue, u"congés"_qs);
    QMetaObject::invokeMethod(vue->champ()->saisie(), "returnPressed");
    ASSERT_TRUE(Tests::attendreQue([&] { return vue->lignes().size() == 2; }));
    tours();
    Rendus::ecrire(fenetre.get(), u"recherche-resultats-sombre"_qs);
}

TEST_F(RechercheGlobaleViewTest, laCommandeRendLeFocusAuChamp) {
    auto* vue = ouvrir(true);
    fenetre->activateWindow();
    taper(vue, u"orion"_qs);
    auto* ailleurs = new QLineEdit(fenetre.get());
    fenetre->layout()->addWidget(ailleurs);
    ailleurs->show();
    ailleurs->setFocus();
    tours();
    ASSERT_NE(fenetre->focusWidget(), vue->champ()->saisie());
    const int tirage = vue->tirageDeFocus();
    IntentionsMac::partagees().demanderRecherche();
    laisserTourner(100);
    EXPECT_EQ(vue->tirageDeFocus(), tirage + 1);
    EXPECT_EQ(fenetre->focusWidget(), vue->champ()->saisie());
    EXPECT_EQ(vue->champ()->texte(), u"orion"_qs);
}

// Le contenu qui arrive après les titres refait l'écran : la rangée qui avait
// le clavier le garde (la même, par sa clé, posée tout de suite si la fenêtre
// ne la montrait pas encore), ou le rend au champ quand elle est partie.
TEST_F(RechercheGlobaleViewTest, leContenuQuiArriveLaisseLeClavierALaMemeRangee) {
    struct Cas {
        const char* nom;
        QString cle;
        int hauteur;
        bool partie;
    };
    const Cas cas[] = {
        {"dans le premier écran", u"d:1"_qs, 900, false},
        {"sous le premier écran", u"f:1"_qs, 260, false},
        {"absente du contenu", u"d:1"_qs, 900, true},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        auto* vue = ouvrir(true, Aspect::clair, {720, c.hauteur});
        fenetre->activateWindow();
        J contenu = vueServie("contenu");
        if (c.partie)
            contenu["sections"][1]["resultats"].erase(0);
        scripterVue("titres");
        ReponseScriptee lent;
        lent.corps = contenu.dump();
        lent.delai = std::chrono::milliseconds(300);
        serveur.scripter("GET", chemin, lent);
        taper(vue, u"orion"_qs);
        avancer(MoteurRechercheGlobale::kAttenteTitresMs);
        ASSERT_TRUE(Tests::attendreQue([&] { return vue->lignes().size() == 6; }));
        const auto rangee = [&]() -> LigneRechercheGlobale* {
            for (const auto& l : vue->lignes())
                if (l && l->cle() == c.cle)
                    return l;
            return nullptr;
        };
        ASSERT_NE(rangee(), nullptr);
        rangee()->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(fenetre->focusWidget(), rangee());
        // Au signal du moteur, l'écran vient d'être refait : la suite n'est pas encore posée.
        std::optional<QWidget*> auRefait;
        QObject::connect(&vue->moteur(), &MoteurRechercheGlobale::change, vue, [&] {
            if (!vue->moteur().contenuEnCours() && !auRefait)
                auRefait = fenetre->focusWidget();
        });
        avancer(MoteurRechercheGlobale::kAttenteContenuMs - MoteurRechercheGlobale::kAttenteTitresMs);
        ASSERT_TRUE(Tests::attendreQue([&] { return auRefait.has_value(); }, 3000));
        if (c.partie) {
            EXPECT_EQ(rangee(), nullptr);
            EXPECT_EQ(*auRefait, vue->champ()->saisie());
        } else {
            ASSERT_NE(rangee(), nullptr);
            EXPECT_EQ(*auRefait, rangee());
        }
        // Montrée à l'image d'après, elle le garde.
        tours();
        if (!c.partie) {
            EXPECT_TRUE(rangee()->isVisible());
            EXPECT_EQ(fenetre->focusWidget(), rangee());
        }
    }
}

TEST_F(RechercheGlobaleViewTest, lePremierEcranPoseToutesLesRangeesQueLaFenetreMontre) {
    J notes = J::object();
    for (int i = 0; i < 60; ++i) {
        const std::string id = "m" + std::to_string(i);
        notes[id] = {{"id", id}, {"title", "Orion " + std::to_string(i)}, {"version", 1}};
    }
    serveur.deposer("/notes", notes.dump());
    // Trois hauteurs de fenêtre : la première pose suit la hauteur.
    for (const int hauteur : {520, 700, 900}) {
        SCOPED_TRACE(hauteur);
        auto* vue = ouvrir(true, Aspect::clair, {720, hauteur});
        // Au signal du moteur, l'écran vient d'être refait ; la suite n'est pas encore posée.
        qsizetype posees = -1;
        int place = 0;
        QObject::connect(&vue->moteur(), &MoteurRechercheGlobale::change, vue, [&] {
            if (vue->lignes().isEmpty() || posees >= 0)
                return;
            posees = vue->lignes().size();
            // Ce que la fenêtre montre du contenu, sous son haut.
            place = vue->window()->height() - vue->contenu()->mapTo(vue->window(), QPoint()).y();
        });
        taper(vue, u"orion"_qs);
        horloge.avancer(MoteurRechercheGlobale::kAttenteTitresMs);
        ASSERT_TRUE(Tests::attendreQue([&] { return posees >= 0; }));
        EXPECT_LT(posees, 60);
        ASSERT_TRUE(Tests::attendreQue([&] { return vue->lignes().size() == 60; }));
        QApplication::sendPostedEvents();
        // La première rangée laissée à l'image d'après tombe sous la fenêtre.
        EXPECT_GE(vue->lignes().at(posees)->mapTo(vue->contenu(), QPoint()).y(), place);
    }
}

TEST_F(RechercheGlobaleViewTest, uneLongueReponsePeintSonPremierEcranPuisPoseLaSuiteDansLOrdre) {
    // 60 notes « Orion » et 3 « Orbite » : la première réponse passe un écran.
    J notes = J::object();
    for (int i = 0; i < 63; ++i) {
        const std::string id = "m" + std::to_string(i);
        notes[id] = {{"id", id}, {"title", (i < 60 ? "Orion " : "Orbite ") + std::to_string(i)}, {"version", 1}};
    }
    serveur.deposer("/notes", notes.dump());
    auto* vue = ouvrir(true);
    const auto titres = [&] {
        QStringList t;
        for (const auto& l : vue->lignes())
            t << (l ? l->accessibleName().section(u", "_qs, 0, 0) : u"(partie)"_qs);
        return t;
    };
    taper(vue, u"orion"_qs);
    horloge.avancer(MoteurRechercheGlobale::kAttenteTitresMs);
    ASSERT_TRUE(Tests::attendreQue([&] { return !vue->lignes().isEmpty(); }));
    // Les titres se montrent avant que toutes les rangées ne soient posées…
    EXPECT_LT(vue->lignes().size(), 60);
    // … puis la suite vient, dans l'ordre servi, dans la même carte.
    ASSERT_TRUE(Tests::attendreQue([&] { return vue->lignes().size() == 60; }));
    QStringList attendus;
    for (int i = 0; i < 60; ++i)
        attendus << u"Orion %1"_qs.arg(i);
    EXPECT_EQ(titres(), attendus);
    auto* carte = vue->lignes().first()->parentWidget();
    for (const auto& l : vue->lignes())
        EXPECT_EQ(l->parentWidget(), carte);
    // Chacune sous la première peint le séparateur qui l'en sépare.
    EXPECT_FALSE(vue->lignes().first()->sousUneAutre());
    for (qsizetype i = 1; i < vue->lignes().size(); ++i)
        EXPECT_TRUE(vue->lignes().at(i)->sousUneAutre()) << i;
    EXPECT_TRUE(carte->findChildren<Separateur*>().isEmpty());
    // Montrées et posées l'une sous l'autre, dans la carte.
    QApplication::sendPostedEvents();
    int bas = -1;
    for (const auto& l : vue->lignes()) {
        ASSERT_TRUE(l->isVisible()) << l->accessibleName().toStdString();
        EXPECT_GT(l->height(), 0) << l->accessibleName().toStdString();
        EXPECT_GT(l->y(), bas) << l->accessibleName().toStdString();
        EXPECT_LE(l->geometry().bottom(), carte->height());
        bas = l->geometry().bottom();
    }

    // Une autre question avant la fin de la pose : rien de l'ancienne réponse ne vient s'y mêler.
    taper(vue, u"orio"_qs);
    horloge.avancer(MoteurRechercheGlobale::kAttenteTitresMs);
    ASSERT_TRUE(Tests::attendreQue([&] { return !vue->lignes().isEmpty() && vue->lignes().size() < 60; }));
    taper(vue, u"orbite"_qs);
    horloge.avancer(MoteurRechercheGlobale::kAttenteTitresMs);
    ASSERT_TRUE(Tests::attendreQue([&] { return titres().value(0).startsWith(u"Orbite"_qs); }));
    laisserTourner(200);
    EXPECT_EQ(titres(), (QStringList{u"Orbite 60"_qs, u"Orbite 61"_qs, u"Orbite 62"_qs}));
}
