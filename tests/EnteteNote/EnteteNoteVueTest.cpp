// Le haut d'une page de note dans une vraie fenêtre, contre la doublure : le
// titre tapé au clavier puis enregistré à Entrée, Tab qui descend dans le
// corps, l'icône choisie au clavier, le titre tenu par un autre (champ
// désactivé, aide et pastille), la mention des présences, et les rendus en
// clair et en sombre.

#include "Core/Apparence/Toasts.h"
#include "Core/Editeur/PageCollab.h"
#include "Core/Editeur/TransportCollabServi.h"
#include "Core/NotesCollab/BailNote.h"
#include "Core/PageNote/EnteteNoteModele.h"
#include "Core/PageNote/PageNoteModele.h"
#include "Core/PageNote/SuiviCollab.h"
#include "UI/Cadres/BarreDeContexte.h"
#include "UI/Composants/Dialogues.h"
#include "UI/EditeurBlocs/MarquesDePartage.h"
#include "UI/EnteteNote/BarreDePresencesVue.h"
#include "UI/EnteteNote/ChampTitre.h"
#include "UI/EnteteNote/EnteteNote.h"
#include "UI/EnteteNote/PiecesDeTete.h"
#include "UI/EnteteNote/SortieDuPartage.h"
#include "UI/Theme.h"
#include "tests/NotesCollab/BancBail.h"
#include "tests/PageNote/PageMuette.h"
#include "tests/UI/Clavier.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QTextDocumentFragment>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QVBoxLayout>

using Tests::touche;

namespace {

const std::string cheminPouls = "/api/assistant/notes/n1/presence";

void taper(QWidget* vue, const QString& texte) {
    for (const QChar c : texte)
        touche(vue, 0, QString(c));
}

class EnteteVue : public BancBail {
protected:
    void SetUp() override {
        BancBail::SetUp();
        Toasts::partage().fermer();
        serveur.deposer("/notes/n1", R"({"id":"n1","title":"Revue produit","text":"# Revue produit","version":1,
            "type":"reunion","docDate":"2026-12-17","folderId":"d1","folderPath":"Équipe/Produit",
            "layout":{"version":1,"tableaux":[],"icone":"📅",
              "reunion":{"etat":"pret","debut":"2026-12-17T09:30:00Z","duree":2700,"tours":[]}},
            "evenement":{"source":"agenda","id":"e1","titre":"Revue produit hebdomadaire",
              "debut":"2026-12-17T09:30:00Z","lieu":"Salle Hélène Boucher",
              "participants":[{"nom":"Zoé Martin"},{"nom":"Marc Petit"}]},
            "proprietes":{"proprietes":[{"cle":"statut","libelle":"Statut","type":"select","modifiable":true,
              "valeurs":[{"valeur":"encours","texte":"En cours"}]},
              {"cle":"equipe","libelle":"Équipe","type":"text","valeurs":[]}],"disponibles":[],"genres":[]},
            "synthese":{"texte":"Points clés"},"pointSynthese":true})");
        NoteDetail n;
        n.id = u"n1"_qs;
        page = std::make_unique<PageNoteModele>(n, false, &bail, &transport, api1.get());
        Tests::attendre(page->ouvrir());
        Tests::attendre(page->relire());
        transport.poserPage(&pageCollab);
        transport.brancher(&bail, api1.get());
        entete = std::make_unique<EnteteNoteModele>(page.get(), &bail, &transport, api1.get());
        suivi = std::make_unique<SuiviCollab>(entete.get(), api1.get());
        suivi->apparaitre();
        fenetre = std::make_unique<QWidget>();
        fenetre->setObjectName(QStringLiteral("fenetreDeTest"));
        auto* colonne = new QVBoxLayout(fenetre.get());
        colonne->setContentsMargins(0, 16, 0, 16);
        tete = new TeteNote(entete.get(), suivi.get(), fenetre.get());
        colonne->addWidget(tete);
        colonne->addStretch();
        fenetre->resize(760, 560);
        fenetre->show();
        fenetre->activateWindow();
        laisserPasser(100);
        serveur.oublierRequetes();
    }
    void TearDown() override {
        fenetre.reset();
        suivi.reset();
        entete.reset();
        page.reset();
        transport.arreter();
        bail.lacher();
        BancBail::TearDown();
    }
    void pouls(const std::string& reponse) {
        if (!transport.noteSuivie()) {
            // La déclaration bat tout de suite : sa réponse passe avant celle qu'on impose.
            transport.reserver(u"n1"_qs, {}, std::nullopt);
            Tests::attendreQue([&] { return !requetesSur(cheminPouls).empty(); });
            laisserPasser(150);
        }
        serveur.scripter("POST", cheminPouls, {200, reponse});
        const size_t n = requetesSur(cheminPouls).size();
        transport.battreBientot();
        avancer(TransportCollabServi::rafaleMs);
        Tests::attendreQue([&] { return requetesSur(cheminPouls).size() > n; });
        laisserPasser(150);
    }
    void rendre(const QString& nom) {
        for (const Aspect a : {Aspect::clair, Aspect::sombre}) {
            Theme::imposerAspect(fenetre.get(), a);
            fenetre->setAutoFillBackground(true);
            QPalette p = fenetre->palette();
            p.setColor(QPalette::Window, Theme::couleur(&Palette::fond, fenetre.get()));
            fenetre->setPalette(p);
            tete->suivre();
            laisserPasser(100);
            const QString dossier = QStringLiteral(QUOREL_RENDUS);
            QDir().mkpath(dossier);
            const QString chemin = dossier + u'/' + nom +
                                   (a == Aspect::sombre ? QStringLiteral("-sombre") : QStringLiteral("-clair")) +
                                   QStringLiteral(".png");
            EXPECT_TRUE(fenetre->grab().save(chemin)) << chemin.toStdString();
        }
    }

    BailNote bail{std::nullopt, u"colonne"_qs, true};
    TransportCollabServi transport;
    PageMuette pageCollab;
    std::unique_ptr<PageNoteModele> page;
    std::unique_ptr<EnteteNoteModele> entete;
    std::unique_ptr<SuiviCollab> suivi;
    std::unique_ptr<QWidget> fenetre;
    TeteNote* tete = nullptr;
};

}  // namespace

TEST_F(EnteteVue, leTitreAuClavier) {
    ChampTitre* champ = tete->entete()->champ();
    ASSERT_TRUE(champ->isEnabled());
    EXPECT_EQ(champ->toPlainText(), u"Revue produit");
    champ->setFocus();
    laisserPasser(50);
    ASSERT_TRUE(page->titreFocalise());
    champ->moveCursor(QTextCursor::End);
    taper(champ, u" du jeudi"_qs);
    EXPECT_EQ(page->titre(), u"Revue produit du jeudi");
    // Une frappe est un geste : le titre connu est déclaré.
    EXPECT_TRUE(entete->gestes.titre.aFaitUnGeste);
    EXPECT_EQ(transport.titreDeclare, u"Revue produit");
    // Entrée rend le focus et enregistre.
    touche(champ, Qt::Key_Return);
    EXPECT_FALSE(champ->hasFocus());
    EXPECT_TRUE(Tests::attendreQue([&] { return magasin("/notes/n1/title") == "Revue produit du jeudi"; }));
    EXPECT_EQ(champ->toPlainText(), u"Revue produit du jeudi");

    // Deux lignes collées suivies d'une fin de ligne : jointes d'une espace, le focus rendu, enregistré.
    champ->setFocus();
    laisserPasser(50);
    champ->selectAll();
    champ->insertPlainText(u"Revue\nproduit 2\n"_qs);
    EXPECT_EQ(champ->toPlainText(), u"Revue produit 2");
    EXPECT_FALSE(champ->hasFocus());
    EXPECT_TRUE(Tests::attendreQue([&] { return magasin("/notes/n1/title") == "Revue produit 2"; }));

    // Tab ne tape rien : le curseur descend au début du corps, l'onglet des notes d'abord.
    int descentes = 0;
    QObject::connect(entete.get(), &EnteteNoteModele::descente, [&] { ++descentes; });
    champ->setFocus();
    laisserPasser(50);
    touche(champ, Qt::Key_Tab, u"\t"_qs);
    EXPECT_EQ(champ->toPlainText(), u"Revue produit 2");
    EXPECT_EQ(descentes, 1);
    EXPECT_EQ(page->curseurCorps(), 1);
    EXPECT_TRUE(page->curseurAuDebut());
}

TEST_F(EnteteVue, lIconeChoisieAuClavier) {
    BoutonIconeNote* icone = tete->entete()->icone();
    ASSERT_TRUE(icone && icone->bouton());
    EXPECT_EQ(icone->bouton()->accessibleName(), u"Changer l'icône de la note");
    icone->bouton()->setFocus();
    touche(icone->bouton(), Qt::Key_Space, u" "_qs);
    EXPECT_TRUE(Tests::attendreQue([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }));
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_TRUE(menu);
    // La dernière entrée : « Supprimer ».
    touche(menu, Qt::Key_Up);
    touche(menu, Qt::Key_Return);
    EXPECT_TRUE(Tests::attendreQue([&] { return !entete->icone().has_value(); }));
    EXPECT_TRUE(Tests::attendreQue([&] { return magasin("/notes/n1/layout/icone").is_null(); }));
    laisserPasser(50);
    ASSERT_TRUE(tete->entete()->icone()->bouton());
    EXPECT_EQ(tete->entete()->icone()->bouton()->text(), u"Ajouter une icône");
}

TEST_F(EnteteVue, leTitreTenuParUnAutreEtLesRendus) {
    pouls(R"({"seq":9,"version":"1","title":"Revue produit",)"
          R"("presences":[{"libelle":"Zoé Martin","bloc":"blocaa1"},{"libelle":"Marc Petit"}],)"
          R"("reservations":[{"bloc":"@titre","libelle":"MacBook de Zoé",)"
          R"("personne":{"cle":"z","nom":"Zoé Martin","initiales":"ZM","couleur":3}}]})");
    ChampTitre* champ = tete->entete()->champ();
    EXPECT_FALSE(champ->isEnabled());
    EXPECT_EQ(champ->toolTip(), u"En cours de modification par MacBook de Zoé");
    ASSERT_TRUE(tete->entete()->pastille());
    EXPECT_EQ(tete->entete()->pastille()->accessibleName(), u"Zoé Martin");
    EXPECT_TRUE(tete->mention()->isVisible());
    EXPECT_EQ(tete->mention()->accessibleName(), u"Aussi ouverte sur Zoé Martin et Marc Petit");
    EXPECT_TRUE(tete->pieceNommee(u"pieceCarte"_qs));
    EXPECT_TRUE(tete->pieceNommee(u"pieceProprietes"_qs));
    EXPECT_TRUE(tete->pieceNommee(u"pieceOnglets"_qs));
    EXPECT_FALSE(tete->pieceNommee(u"bandeauVerrou"_qs));
    EXPECT_TRUE(tete->entete()->meta()->accessibleName().contains(u" · "_qs));

    // Le champ qui tenait le focus est désactivé ; la pastille du dossier dit le dossier.
    auto* pastille = creerPastilleDossier(entete.get(), fenetre.get());
    EXPECT_EQ(pastille->accessibleName(), u"Dossier : Équipe/Produit. Ranger la note ailleurs");
    delete pastille;
    rendre(u"entete-note"_qs);

    // Le titre rendu par l'autre : le champ revient, sans pastille.
    pouls(R"({"seq":10,"version":"1","title":"Revue produit","presences":[],"reservations":[]})");
    EXPECT_TRUE(champ->isEnabled());
    EXPECT_FALSE(tete->entete()->pastille());
    EXPECT_FALSE(tete->mention()->isVisible());
}

TEST_F(EnteteVue, leVerrouTenuAilleurs) {
    BailNote exclusif(std::nullopt, u"fenetre"_qs, false);
    exclusif.ceder(u"MacBook de Zoé"_qs);
    EnteteNoteModele e(page.get(), &exclusif, nullptr, api1.get());
    TeteNote t(&e, nullptr);
    auto* bandeau = t.pieceNommee(u"bandeauVerrou"_qs);
    ASSERT_TRUE(bandeau);
    EXPECT_FALSE(t.entete()->champ()->isEnabled());
    const auto etiquettes = bandeau->findChildren<QLabel*>();
    ASSERT_FALSE(etiquettes.isEmpty());
    EXPECT_EQ(etiquettes[0]->text(), Bandeaux::texteDuVerrou(u"MacBook de Zoé"_qs));
    // Le bail collaboratif : pas de mention sans transport.
    EXPECT_FALSE(t.mention()->isVisible());
}

TEST_F(EnteteVue, quitterLaNotePartageeAuClavier) {
    serveur.deposer("/partage/n1", R"({"proprietaire":"quelqu-un-d-autre","personnes":[]})");
    AccesDeNote acces;
    acces.role = u"lecture"_qs;
    bail.poserAcces(acces);
    SortieDuPartage sortie(fenetre.get(), suivi.get());
    suivi->demanderLaSortie();
    ASSERT_TRUE(Tests::attendreQue([&] { return sortie.feuille()->dialogue() != nullptr; }));
    QAbstractButton* quitter = nullptr;
    for (auto* b : sortie.feuille()->dialogue()->findChildren<QAbstractButton*>())
        if (b->text() == SuiviCollab::boutonDeSortie || b->accessibleName() == SuiviCollab::boutonDeSortie)
            quitter = b;
    ASSERT_TRUE(quitter);
    quitter->setFocus();
    touche(quitter, Qt::Key_Space, u" "_qs);
    EXPECT_TRUE(Tests::attendreQue([&] { return !requetesSur("/api/assistant/notes/n1/acces").empty(); }));
    EXPECT_TRUE(Tests::attendreQue([] {
        return Toasts::partage().courant() && Toasts::partage().courant()->texte == GestesDePartage::messageQuittee;
    }));
    EXPECT_FALSE(suivi->confirmerSortie());
    EXPECT_EQ(page->detail().id, u"n1");
}

TEST_F(EnteteVue, laBarreDesPresences) {
    struct Cas {
        qsizetype presences;
        std::optional<QString> compte;
    };
    for (const Cas& c : {Cas{1, std::nullopt}, Cas{4, std::nullopt}, Cas{5, u"+2"_qs}, Cas{9, u"+6"_qs}})
        EXPECT_EQ(BarreDePresencesVue::compte(c.presences), c.compte) << c.presences;
    EXPECT_EQ(BarreDePresencesVue::aide(u"@titre"_qs), u"Aller au titre en cours de modification");
    EXPECT_EQ(BarreDePresencesVue::aide(u"@synthese"_qs), u"Aller à la synthèse en cours de modification");
    EXPECT_EQ(BarreDePresencesVue::aide(u"blocaa1"_qs), u"Aller au bloc en cours de modification");
    EXPECT_EQ(BarreDePresencesVue::aide(std::nullopt), QString());

    pouls(R"({"seq":9,"version":"1","title":"Revue produit","presences":[)"
          R"({"libelle":"Zoé Martin","bloc":"blocaa1"},{"libelle":"Marc Petit"},{"libelle":"Léa"},)"
          R"({"libelle":"Hugo"},{"libelle":"Inès"}]})");
    QStringList allees;
    suivi->allerAuBlocTenu = [&](const QString& bloc) { allees.append(bloc); };
    const auto barre = suivi->barreDePresences();
    ASSERT_TRUE(barre);
    BarreDePresencesVue vue(*barre, fenetre.get());
    vue.show();
    EXPECT_EQ(vue.accessibleName(), u"Aussi ouverte sur Zoé Martin, Marc Petit, Léa, Hugo et Inès");
    EXPECT_EQ(vue.findChildren<PastilleDeCollaborateur*>().size(), 3);
    const auto boutons = vue.findChildren<QPushButton*>();
    ASSERT_EQ(boutons.size(), 1);
    boutons[0]->setFocus();
    touche(boutons[0], Qt::Key_Space, u" "_qs);
    EXPECT_EQ(allees, QStringList{u"blocaa1"_qs});
}

TEST_F(EnteteVue, laCarteDeLaReunionRemonteSousLEnTete) {
    // L'écart entre le bas de la ligne des métadonnées et ce qui suit l'en-tête.
    const auto ecartSousLaMeta = [&](const QString& piece) {
        laisserPasser(50);
        // Les pièces d'avant partent à la fin du tour.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        laisserPasser(50);
        QLabel* meta = tete->entete()->meta();
        const int basMeta = meta->mapTo(tete, QPoint(0, meta->height())).y();
        QWidget* w = tete->pieceNommee(piece);
        return w ? w->mapTo(tete, QPoint(0, 0)).y() - basMeta : -1000;
    };
    ASSERT_TRUE(tete->pieceNommee(u"pieceCarte"_qs));
    auto* carte = tete->findChild<CarteReunion*>();
    ASSERT_TRUE(carte);
    // Le bas de l'en-tête (10) moins les 6 de la carte ; 10 sous la carte avant les propriétés.
    EXPECT_EQ(ecartSousLaMeta(u"pieceCarte"_qs), 4);
    QWidget* proprietes = tete->pieceNommee(u"pieceProprietes"_qs);
    ASSERT_TRUE(proprietes);
    EXPECT_EQ(proprietes->mapTo(tete, QPoint(0, 0)).y() - carte->mapTo(tete, QPoint(0, carte->height())).y(), 10);
    rendre(u"entete-note-carte"_qs);

    // Sans réunion, l'en-tête garde ses 10 points du bas.
    NoteDetail sans = page->detail();
    sans.evenement.reset();
    page->poserDetail(sans);
    laisserPasser(50);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(tete->pieceNommee(u"pieceCarte"_qs));
    EXPECT_EQ(ecartSousLaMeta(u"pieceProprietes"_qs), 10);
}

// La ligne de la date sous le titre : ses morceaux, un seul point médian entre deux,
// enregistrement en cours ou non, avec ou sans heure de début.
TEST_F(EnteteVue, laLigneDeLaDateSansMorceauVide) {
    struct Cas {
        const char* nom;
        std::optional<QString> debut;
        bool enCours;
        QString attendu;
    };
    const QString debut = u"2026-12-19T09:30:00Z"_qs;
    const QList<Cas> cas{
        {"sans réunion, en cours", std::nullopt, true, u"Samedi 19 décembre · en cours"_qs},
        {"sans réunion", std::nullopt, false, u"Samedi 19 décembre"_qs},
        {"réunion commencée, en cours", debut, true, u"Samedi 19 décembre · 10:30 · en cours"_qs},
        {"réunion finie", debut, false, u"Samedi 19 décembre · 10:30 · 45 min"_qs},
    };
    bool enCours = false;
    entete->ceNoteEnregistree = [&](const QString&) { return enCours; };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        NoteDetail n = page->detail();
        ASSERT_TRUE(n.layout);
        n.docDate = u"2026-12-19"_qs;
        n.layout->reunion.reset();
        if (c.debut) {
            MiseEnPageReunion r;
            r.etat = u"pret"_qs;
            r.debut = c.debut;
            r.duree = 2700;
            n.layout->reunion = r;
        }
        page->poserDetail(n);
        enCours = c.enCours;
        tete->entete()->suivre();
        QLabel* meta = tete->entete()->meta();
        EXPECT_EQ(meta->accessibleName().toStdString(), c.attendu.toStdString());
        // Ce que la ligne montre : le même texte, « en cours » à part dans sa couleur.
        EXPECT_EQ(QTextDocumentFragment::fromHtml(meta->text()).toPlainText().toStdString(), c.attendu.toStdString());
        EXPECT_EQ(meta->text().contains(u"<span"_qs), c.enCours);
    }
}
