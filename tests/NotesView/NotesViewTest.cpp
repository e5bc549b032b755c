// L'état de l'écran des notes contre la doublure, en temps virtuel : les
// requêtes de la liste, la relecture en morceaux parallèles, les lectures
// jointes, les réponses périmées, l'échec avant et après une page, le dossier
// choisi et ses ancêtres, les changements locaux.

#include "Core/API/API.h"
#include "Core/Apparence/Toasts.h"
#include "Core/Defauts.h"
#include "Core/Issue.h"
#include "Core/NotesView/NotesView.h"
#include "Core/Notifications.h"
#include "tests/NotesCollab/BancBail.h"
#include "tests/NotesView/NotesDeLaBibliotheque.h"

#include <chrono>

namespace {

const std::string cheminArbre = "/api/assistant/notes/arbre";

class NotesViewTest : public BancBail {
protected:
    void SetUp() override {
        BancBail::SetUp();
        Toasts::partage().fermer();
        // f1 à la racine, f2 sous f1, f3 sous f2.
        serveur.deposer("/arborescence", R"({"dossiers":{"f1":{"name":"Clients"},
            "f2":{"name":"Acme","parentId":"f1"},"f3":{"name":"Contrats","parentId":"f2"}}})");
    }
    void deposerNotes(int n, const char* dossier = nullptr) {
        serveur.deposer("/notes", notesDeLaBibliotheque(n, "Note ", dossier));
        serveur.oublierRequetes();
    }
    std::vector<std::string> requetes() const {
        std::vector<std::string> r;
        for (const auto& q : requetesSur(cheminArbre))
            r.push_back(q.requete);
        return r;
    }
    static QStringList ids(const NotesView& v) {
        QStringList r;
        if (const VueNotes* p = v.etat().valeur(); p && p->notes)
            for (const auto& n : *p->notes)
                r.append(n.id);
        return r;
    }
    bool attendreRequetes(size_t n) const {
        return Tests::attendreQue([&] { return requetes().size() >= n; });
    }
    static qint64 nombre(const NotesView& v) { return ids(v).size(); }
    // Retient la prochaine lecture de l'arbre `ms` millisecondes (la route répond ensuite).
    void retarder(int ms, int fois = 1) {
        ReponseScriptee r;
        r.delai = std::chrono::milliseconds(ms);
        r.garderLaReponse = true;
        r.fois = fois;
        serveur.scripter("GET", cheminArbre, r);
    }
    void refuser(int fois = 0) {
        ReponseScriptee r;
        r.statut = 500;
        r.corps = R"({"error":"Le classement est indisponible."})";
        r.fois = fois;
        serveur.scripter("GET", cheminArbre, r);
    }
};

}  // namespace

TEST_F(NotesViewTest, lesReglagesDonnentLaLargeurEtLaColonneDesDossiers) {
    struct Cas {
        std::optional<double> stockee;
        double largeur;
    };
    for (const Cas c : {Cas{std::nullopt, 288}, Cas{100, 288}, Cas{287.5, 288}, Cas{288, 288}, Cas{500, 500},
                        Cas{640, 640}, Cas{640.5, 640}, Cas{900, 640}, Cas{0, 288}, Cas{-5, 288}}) {
        if (c.stockee)
            Defauts::standard().ecrire(NotesView::cleLargeur, *c.stockee);
        else
            Defauts::standard().supprimer(NotesView::cleLargeur);
        NotesView v(api1.get());
        EXPECT_EQ(v.largeurColonne(), c.largeur) << c.stockee.value_or(-1);
        EXPECT_FALSE(v.dossiersMasques());
    }
    Defauts::standard().ecrire(NotesView::cleDossiersMasques, true);
    EXPECT_TRUE(NotesView(api1.get()).dossiersMasques());
}

TEST_F(NotesViewTest, lesRequetesDeLaListe) {
    deposerNotes(130, "f1");
    struct Cas {
        const char* nom;
        std::optional<QString> dossier;
        std::optional<FiltreDeNotes> filtre;
        std::string premiere;
    };
    FiltreDeNotes personne{std::nullopt, u"p"_qs, u"statut"_qs, u"fait"_qs};
    FiltreDeNotes propriete{std::nullopt, u""_qs, u"statut"_qs, u"fait"_qs};
    FiltreDeNotes incomplet{std::nullopt, std::nullopt, u"statut"_qs, std::nullopt};
    const QList<Cas> cas{
        {"tout", std::nullopt, std::nullopt, "racines=1&limit=60"},
        {"dossier et personne", u"f1"_qs, personne, "racines=1&limit=60&dossier=f1&personne=p"},
        {"propriété et valeur", std::nullopt, propriete, "racines=1&limit=60&propriete=statut&valeur=fait"},
        {"propriété seule : pas de filtre", std::nullopt, incomplet, "racines=1&limit=60"},
    };
    for (const auto& c : cas) {
        serveur.oublierRequetes();
        NotesView v(api1.get());
        v.poserFiltrePropriete(c.filtre);
        if (c.dossier)
            v.choisirDossier(c.dossier, false);
        Tests::attendre(v.charger());
        ASSERT_EQ(requetes(), std::vector<std::string>{c.premiere}) << c.nom;
    }
    // Une sous-page, la plus récente, n'est pas une racine : ni listée ni comptée.
    serveur.deposer(
        "/notes/s1",
        R"({"id":"s1","title":"Annexe","parent":"n000","folderId":"f1","updatedAt":"2027-01-01T00:00:00"})");
    serveur.oublierRequetes();
    // La page suivante n'envoie pas de limite : le service prend la sienne.
    NotesView v(api1.get());
    v.choisirDossier(u"f1"_qs, false);
    Tests::attendre(v.charger());
    ASSERT_EQ(nombre(v), 60);
    serveur.oublierRequetes();
    Tests::attendre(v.chargerLaSuite());
    EXPECT_EQ(requetes(), std::vector<std::string>{"racines=1&offset=60&dossier=f1"});
    EXPECT_EQ(nombre(v), 110);
    EXPECT_EQ(ids(v).front(), u"n000");
    EXPECT_EQ(v.etat().valeur()->total, 130);
    EXPECT_FALSE(v.suiteEnCours());
    // Les dossiers et les comptes viennent avec chaque page, d'un seul magasin.
    const VueNotes& page = *v.etat().valeur();
    EXPECT_EQ(page.folders.size(), 3);
    ASSERT_TRUE(v.comptes());
    EXPECT_EQ(v.comptes()->toutes, 130);
    EXPECT_EQ(v.comptes()->dossiers.value(u"f1"_qs), 130);
    EXPECT_EQ(v.colonne().selection, u"f1"_qs);
}

TEST_F(NotesViewTest, uneRelectureVaEnMorceauxParallelesRejointsDansLOrdre) {
    deposerNotes(460);
    NotesView v(api1.get());
    Tests::attendre(v.charger());
    while (nombre(v) < 450)
        Tests::attendre(v.chargerLaSuite());
    ASSERT_EQ(nombre(v), 460);
    // 460 chargées : trois requêtes à la fois ; la première arrivée répond en dernier.
    serveur.oublierRequetes();
    retarder(400);
    Tests::attendre(v.charger());
    auto r = requetes();
    std::sort(r.begin(), r.end());
    EXPECT_EQ(r, (std::vector<std::string>{"racines=1&limit=200", "racines=1&offset=200&limit=200",
                                           "racines=1&offset=400&limit=60"}));
    QStringList attendus;
    for (int i = 0; i < 460; ++i)
        attendus.append(QString::asprintf("n%03d", i));
    EXPECT_EQ(ids(v), attendus);
}

TEST_F(NotesViewTest, lesRelecturesDemandeesPendantUneLectureEnFontUneDePlus) {
    deposerNotes(10);
    NotesView v(api1.get());
    retarder(300);
    QCoro::Task<> premiere = v.charger();
    ASSERT_TRUE(attendreRequetes(1));
    QCoro::Task<> a = v.charger();
    QCoro::Task<> b = v.charger();
    QCoro::Task<> c = v.charger();
    Tests::attendre(std::move(a));
    Tests::attendre(std::move(premiere));
    Tests::attendre(std::move(b));
    Tests::attendre(std::move(c));
    EXPECT_EQ(requetes().size(), 2u);
    EXPECT_EQ(v.numeroDeLecture(), 2);
    laisserPasser();
    EXPECT_EQ(requetes().size(), 2u);
}

TEST_F(NotesViewTest, lEchecAvantUnePageEstLEcranDEchecApresUnMessage) {
    deposerNotes(5);
    NotesView v(api1.get());
    refuser(1);
    Tests::attendre(v.charger());
    ASSERT_TRUE(v.etat().message());
    EXPECT_EQ(*v.etat().message(), u"Le classement est indisponible.");
    EXPECT_FALSE(Toasts::partage().courant());
    // Réessayer : la page vient ; le même échec ensuite laisse la page et passe en message.
    Tests::attendre(v.charger());
    ASSERT_EQ(nombre(v), 5);
    refuser(1);
    Tests::attendre(v.charger());
    EXPECT_EQ(nombre(v), 5);
    ASSERT_TRUE(Toasts::partage().courant());
    EXPECT_EQ(Toasts::partage().courant()->texte, u"Le classement est indisponible.");
    EXPECT_EQ(Toasts::partage().courant()->nature, Toasts::Nature::erreur);
}

TEST_F(NotesViewTest, lesReponsesPerimeesSontLaissees) {
    deposerNotes(120, "f1");
    // Une page suivante rendue après le choix d'un autre dossier : laissée, le bouton revient.
    {
        NotesView v(api1.get());
        v.choisirDossier(u"f1"_qs, false);
        Tests::attendre(v.charger());
        ASSERT_EQ(nombre(v), 60);
        retarder(300);
        QCoro::Task<> suite = v.chargerLaSuite();
        EXPECT_TRUE(v.suiteEnCours());
        v.choisirDossier(u"f2"_qs, false);
        Tests::attendre(std::move(suite));
        EXPECT_FALSE(v.suiteEnCours());
        EXPECT_EQ(nombre(v), 0);
        EXPECT_TRUE(v.listeEnCours());
    }
    // Le filtre change pendant une lecture : sa réponse n'est pas montrée, une autre lecture suit.
    {
        serveur.oublierRequetes();
        NotesView v(api1.get());
        retarder(300);
        QCoro::Task<> lecture = v.charger();
        ASSERT_TRUE(attendreRequetes(1));
        v.poserFiltrePropriete(FiltreDeNotes{std::nullopt, u"p"_qs, std::nullopt, std::nullopt});
        Tests::attendre(std::move(lecture));
        EXPECT_EQ(requetes(), (std::vector<std::string>{"racines=1&limit=60", "racines=1&limit=60&personne=p"}));
        ASSERT_TRUE(v.etat().valeur());
        EXPECT_EQ(v.etat().valeur()->filtre->personne, u"p");
    }
}

TEST_F(NotesViewTest, uneSuiteAjouteePendantUneRelectureResteApres) {
    deposerNotes(130);
    NotesView v(api1.get());
    Tests::attendre(v.charger());
    ASSERT_EQ(nombre(v), 60);
    retarder(400);
    QCoro::Task<> relecture = v.charger();
    ASSERT_TRUE(attendreRequetes(1));
    Tests::attendre(v.chargerLaSuite());
    ASSERT_EQ(nombre(v), 110);
    Tests::attendre(std::move(relecture));
    const QStringList lus = ids(v);
    ASSERT_EQ(lus.size(), 110);
    EXPECT_EQ(lus[59], u"n059");
    EXPECT_EQ(lus[60], u"n060");
    EXPECT_TRUE(v.etat().valeur()->hasMore.value_or(false));
}

TEST_F(NotesViewTest, leDossierChoisiEtSesAncetres) {
    deposerNotes(3, "f3");
    // Demandé avant la première page : ancêtres ouverts dès qu'une page le sert.
    NotesView v(api1.get());
    v.poserFiltre(u"acme"_qs);
    v.poserRechercheOuverte(true);
    v.montrerLeDossier(u"f3"_qs);
    EXPECT_EQ(v.ancetresAOuvrir(), u"f3");
    EXPECT_EQ(v.dossierADefiler(), u"f3");
    EXPECT_TRUE(v.filtre().isEmpty());
    EXPECT_FALSE(v.rechercheOuverte());
    ASSERT_TRUE(Tests::attendreQue([&] { return v.etat().valeur() != nullptr; }));
    EXPECT_EQ(v.ouverts(), (QSet<QString>{u"f1"_qs, u"f2"_qs}));
    EXPECT_FALSE(v.ancetresAOuvrir());
    EXPECT_EQ(requetes(), std::vector<std::string>{"racines=1&limit=60&dossier=f3"});
    EXPECT_EQ(nombre(v), 3);
    QStringList rangees;
    for (const auto& l : v.lignes())
        rangees.append(l.identite());
    EXPECT_EQ(rangees, (QStringList{u"d-f1"_qs, u"d-f2"_qs, u"d-f3"_qs}));
    // basculer deux fois laisse les dossiers ouverts comme avant.
    v.basculer(u"f2"_qs);
    EXPECT_EQ(v.lignes().size(), 2);
    v.basculer(u"f2"_qs);
    EXPECT_EQ(v.ouverts(), (QSet<QString>{u"f1"_qs, u"f2"_qs}));
    // Le même dossier choisi à nouveau : rien ne change, rien n'est lu.
    serveur.oublierRequetes();
    v.choisirDossier(u"f3"_qs, true);
    laisserPasser();
    EXPECT_TRUE(requetes().empty());
    // Un dossier qui n'est plus servi : retour à toutes les notes, relues.
    v.choisirDossier(u"disparu"_qs, true);
    ASSERT_TRUE(Tests::attendreQue([&] { return requetes().size() >= 2 && !v.listeEnCours(); }));
    EXPECT_FALSE(v.dossierChoisi());
    EXPECT_EQ(requetes().back(), "racines=1&limit=60");
}

TEST_F(NotesViewTest, lesChangementsLocaux) {
    deposerNotes(1);
    NotesView v(api1.get());
    // Sans page (échec montré) : ni changement ni relecture.
    refuser(1);
    Tests::attendre(v.charger());
    serveur.oublierRequetes();
    v.deduire([](VueNotes& p) { p.total = 99; });
    laisserPasser();
    EXPECT_TRUE(requetes().empty());
    EXPECT_TRUE(v.etat().message());
    Tests::attendre(v.charger());
    ASSERT_EQ(v.etat().valeur()->total, 1);
    // La seule note enterrée : liste vide, total 0, et 0 le reste ; cachée même relue.
    v.enterrer(u"n000"_qs);
    EXPECT_EQ(nombre(v), 0);
    EXPECT_EQ(v.etat().valeur()->total, 0);
    v.enterrer(u"n000"_qs);
    EXPECT_EQ(v.etat().valeur()->total, 0);
    EXPECT_TRUE(v.supprimees().contains(u"n000"_qs));
    // Une note oubliée, même fermée, est annoncée au programme.
    QStringList annoncees;
    QObject contexte;
    CentreNotifications::defaut().observer(u"quorel.noteSupprimee"_qs, &contexte,
                                           [&](const QVariantMap& i) { annoncees.append(i[u"objet"_qs].toString()); });
    v.oublier(u"n000"_qs);
    EXPECT_EQ(annoncees, QStringList{u"n000"_qs});
    // Un changement local : montré tout de suite, puis relu.
    serveur.oublierRequetes();
    v.deduire([](VueNotes& p) { p.total = 42; });
    EXPECT_EQ(v.etat().valeur()->total, 42);
    ASSERT_TRUE(attendreRequetes(1));
    ASSERT_TRUE(Tests::attendreQue([&] { return v.etat().valeur()->total == 1; }));
}

TEST_F(NotesViewTest, laColonneDesDossiers) {
    deposerNotes(3, "f3");
    using Genre = RangeeDeDossiers::Genre;
    auto identites = [](const QList<RangeeDeDossiers>& r) {
        QStringList l;
        for (const auto& x : r)
            l.append(x.identite());
        return l;
    };
    NotesView v(api1.get());
    // Avant la première page (ou après son échec) : « Toutes les notes » et trois rangées d'attente.
    auto avant = v.rangeesDeDossiers();
    EXPECT_EQ(identites(avant), (QStringList{u"toutes"_qs, u"fantome-0"_qs, u"fantome-1"_qs, u"fantome-2"_qs}));
    EXPECT_EQ(avant[0].nomAccessible(), u"Toutes les notes");
    EXPECT_FALSE(avant[0].compte);
    Tests::attendre(v.charger());
    auto rangees = v.rangeesDeDossiers();
    ASSERT_EQ(identites(rangees), (QStringList{u"toutes"_qs, u"d-f1"_qs}));
    EXPECT_TRUE(rangees[0].actif);
    EXPECT_EQ(rangees[0].nomAccessible(), u"Toutes les notes, 3 notes");
    EXPECT_TRUE(rangees[1].aDesEnfants);
    EXPECT_TRUE(rangees[1].replie);
    EXPECT_FALSE(rangees[1].compte);  // aucune note directement dans f1
    v.basculer(u"f1"_qs);
    v.basculer(u"f2"_qs);
    rangees = v.rangeesDeDossiers();
    ASSERT_EQ(identites(rangees), (QStringList{u"toutes"_qs, u"d-f1"_qs, u"d-f2"_qs, u"d-f3"_qs}));
    EXPECT_EQ(rangees[3].compte, 3);
    EXPECT_FALSE(rangees[3].aDesEnfants);
    // Les recherches de dossiers : blanche, l'arbre ; un sous-dossier, ses ancêtres à plat et ouverts ; rien.
    v.basculer(u"f1"_qs);
    struct Cas {
        const char* recherche;
        QStringList attendues;
        bool replies;
    };
    for (const Cas& c : {Cas{"   ", {u"toutes"_qs, u"d-f1"_qs}, true},
                         Cas{"contrat", {u"toutes"_qs, u"d-f1"_qs, u"d-f2"_qs, u"d-f3"_qs}, false},
                         Cas{"zzz", {u"toutes"_qs, u"aucun"_qs}, false}}) {
        v.poserFiltreDossiers(QString::fromUtf8(c.recherche));
        rangees = v.rangeesDeDossiers();
        EXPECT_EQ(identites(rangees), c.attendues) << c.recherche;
        for (const auto& r : rangees) {
            if (r.genre == Genre::dossier) {
                EXPECT_EQ(r.replie, c.replies) << c.recherche;
            }
        }
    }
    EXPECT_EQ(rangees.back().nomAccessible(), u"Aucun dossier à ce nom.");
    // Un dossier choisi : lui seul est marqué.
    v.poserFiltreDossiers({});
    v.choisirDossier(u"f1"_qs, false);
    rangees = v.rangeesDeDossiers();
    EXPECT_FALSE(rangees[0].actif);
    EXPECT_TRUE(rangees[1].actif);
}

TEST_F(NotesViewTest, lEcranDefaitPendantUneRelectureNeLaisseRienDerriere) {
    deposerNotes(460);
    auto v = std::make_unique<NotesView>(api1.get());
    Tests::attendre(v->charger());
    while (nombre(*v) < 450)
        Tests::attendre(v->chargerLaSuite());
    // Trois morceaux en vol quand l'écran part : ils s'arrêtent avec lui.
    retarder(300);
    lancerEnFond(v->charger());
    ASSERT_TRUE(attendreRequetes(9 + 1));
    v.reset();
    laisserPasser(500);
    SUCCEED();
}

TEST_F(NotesViewTest, unFiltreParProprieteEstAppliqueEtRenvoyeAvecSonLibelle) {
    deposerNotes(4);
    const char* statut = R"({"proprietes":[{"cle":"statut","libelle":"Statut","type":"select",
        "valeurs":[{"valeur":"fait","texte":"Fait"}]}]})";
    for (const char* id : {"/notes/n001/proprietes", "/notes/n003/proprietes"})
        serveur.deposer(id, statut);
    struct Cas {
        const char* valeur;
        QStringList attendues;
        const char* libelle;
    };
    for (const Cas& c :
         {Cas{"fait", {u"n001"_qs, u"n003"_qs}, "Statut : Fait"}, Cas{"à faire", {}, "statut : à faire"}}) {
        NotesView v(api1.get());
        v.poserFiltrePropriete(FiltreDeNotes{std::nullopt, std::nullopt, u"statut"_qs, QString::fromUtf8(c.valeur)});
        Tests::attendre(v.charger());
        EXPECT_EQ(ids(v), c.attendues) << c.valeur;
        ASSERT_TRUE(v.etat().valeur()->filtre) << c.valeur;
        EXPECT_EQ(v.etat().valeur()->filtre->libelle, QString::fromUtf8(c.libelle));
        EXPECT_EQ(v.filtrePropriete()->valeur, QString::fromUtf8(c.valeur));
    }
}
