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
    // Un dossier servi qui répond au critère. dossiers() rend une copie : le
    // début et la fin se prennent sur la même.
    template <typename Critere>
    static bool unDossier(const NotesView& v, Critere critere) {
        const QList<DossierListe> dossiers = v.dossiers();
        return std::any_of(dossiers.cbegin(), dossiers.cend(), critere);
    }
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

TEST_F(NotesViewTest, lesMesuresDeLaFenetreGardentUnDemiPoint) {
    struct Cas {
        std::optional<double> avant;
        double rapport;
        std::optional<double> apres;
    };
    // Un demi-point d'écart ne remplace rien ; un peu plus, oui, dans les deux sens.
    for (const Cas& c : {Cas{std::nullopt, 80, 80}, Cas{80, 80.3, 80}, Cas{80, 80.5, 80}, Cas{80, 80.6, 80.6},
                         Cas{80, 79.5, 80}, Cas{80, 79.4, 79.4}, Cas{80, std::nan(""), 80}})
        EXPECT_EQ(NotesView::mesureApres(c.avant, c.rapport), c.apres) << c.rapport;

    NotesView v(api1.get());
    int changements = 0;
    QObject::connect(&v, &NotesView::mesuresChangees, [&] { ++changements; });
    EXPECT_FALSE(v.largeurDeLEnteteDesDossiers());
    // La poignée et le filet comptent par leur milieu, la bande par son bord gauche.
    v.mesurerLaPoignee(QRectF(600, 0, 9, 400));
    v.mesurerLeFiletDesDossiers(QRectF(299, 0, 1, 400));
    EXPECT_FALSE(v.largeurDeLEnteteDesDossiers());
    v.mesurerLaBande(QRectF(80, 10, 500, 32));
    EXPECT_EQ(v.bordDuFilet(), 604.5);
    EXPECT_EQ(v.bordDesDossiers(), 299.5);
    EXPECT_EQ(v.origineDeLaBande(), 80);
    EXPECT_EQ(v.largeurDeLEnteteDesDossiers(), 211.5);
    EXPECT_EQ(changements, 3);
    // Les rapports qui ne s'écartent pas d'un demi-point ne changent rien, et ne se disent pas.
    v.mesurerLaPoignee(QRectF(600.4, 0, 9, 400));
    v.mesurerLeFiletDesDossiers(QRectF(298.6, 0, 1, 400));
    v.mesurerLaBande(QRectF(80.5, 0, 10, 10));
    EXPECT_EQ(changements, 3);
    EXPECT_EQ(v.bordDuFilet(), 604.5);
    v.mesurerLaPoignee(QRectF(601, 0, 9, 400));
    EXPECT_EQ(v.bordDuFilet(), 605.5);
    EXPECT_EQ(changements, 4);
    // Le filet à moins de huit points de l'origine : une partie large de zéro, jamais négative.
    struct Largeur {
        double filet;
        double attendue;
    };
    for (const Largeur& l : {Largeur{87, 0}, Largeur{88, 0}, Largeur{89, 1}, Largeur{40, 0}}) {
        NotesView w(api1.get());
        w.mesurerLaBande(QRectF(80, 0, 10, 10));
        w.mesurerLeFiletDesDossiers(QRectF(l.filet - 0.5, 0, 1, 10));
        EXPECT_EQ(w.largeurDeLEnteteDesDossiers(), l.attendue) << l.filet;
    }
    // La largeur de la rangée suit chaque changement, sans seuil ; une note ouverte
    // prend la place des dossiers sous 1000 points, pas à 1000.
    deposerNotes(2);
    EXPECT_TRUE(v.dossiersVisibles());
    Tests::attendre(v.ouvrir(u"n001"_qs));
    ASSERT_TRUE(v.ouverte());
    for (const auto& [largeur, visibles] : {std::pair(1000.0, true), std::pair(999.8, false), std::pair(1000.0, true)}) {
        v.mesurerLesColonnes(largeur);
        EXPECT_EQ(v.largeurDesColonnes(), largeur);
        EXPECT_EQ(v.dossiersVisibles(), visibles) << largeur;
    }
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

TEST_F(NotesViewTest, lesSousPagesDeplieesSontReluesApresLesLecturesDUneTache) {
    deposerNotes(3);
    serveur.deposer("/notes/s1", R"({"id":"s1","title":"Annexe","parent":"n001","updatedAt":"2026-05-01T09:00:00"})");
    NotesView v(api1.get());
    Tests::attendre(v.charger());
    v.basculerSousPages(u"n001"_qs);
    ASSERT_TRUE(Tests::attendreQue([&] { return v.idsAffiches().contains(u"s1"_qs); }));
    const auto sousPages = [&] {
        const auto r = requetes();
        return std::count_if(r.begin(), r.end(),
                             [](const std::string& q) { return q.find("parent=n001") != std::string::npos; });
    };
    // Une lecture refusée : les sous-pages sont relues quand même, une fois.
    serveur.oublierRequetes();
    refuser(1);
    Tests::attendre(v.charger());
    EXPECT_EQ(requetes().size(), 2u);
    EXPECT_EQ(sousPages(), 1);
    EXPECT_TRUE(v.idsAffiches().contains(u"s1"_qs));
    // Pendant la relecture des sous-pages, une demande ne rejoint pas la tâche dont
    // les lectures sont faites : elle lit tout de suite et finit avant elle.
    serveur.oublierRequetes();
    retarder(400, 2);
    QCoro::Task<> premiere = v.charger();
    ASSERT_TRUE(Tests::attendreQue([&] { return sousPages() == 1; }));
    QCoro::Task<> seconde = v.charger();
    Tests::attendre(std::move(seconde));
    EXPECT_EQ(sousPages(), 2);
    EXPECT_FALSE(premiere.isReady());
    Tests::attendre(std::move(premiere));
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

namespace {

std::string cheminNote(const char* id) {
    return std::string("/api/assistant/notes/") + id;
}

// Retient la lecture de cette note `ms` millisecondes.
void retarderLaNote(ServeurLocal& serveur, const char* id, int ms) {
    ReponseScriptee r;
    r.delai = std::chrono::milliseconds(ms);
    r.garderLaReponse = true;
    r.fois = 1;
    serveur.scripter("GET", cheminNote(id), r);
}

}  // namespace

TEST_F(NotesViewTest, laDerniereOuvertureGagneEtUneNoteDisparueEstEnterree) {
    deposerNotes(5);
    // A puis B avant la réponse de A : A est laissée, B s'ouvre ; la fin de A laisse B en cours.
    {
        NotesView v(api1.get());
        Tests::attendre(v.charger());
        EXPECT_EQ(v.idRetenu(), std::nullopt);
        retarderLaNote(serveur, "n001", 300);
        retarderLaNote(serveur, "n002", 600);
        QCoro::Task<> a = v.ouvrir(u"n001"_qs);
        QCoro::Task<> b = v.ouvrir(u"n002"_qs);
        EXPECT_EQ(v.idRetenu(), u"n002");
        Tests::attendre(std::move(a));
        EXPECT_FALSE(v.ouverte());
        EXPECT_EQ(v.ouvertureEnCours(), u"n002");
        Tests::attendre(std::move(b));
        ASSERT_TRUE(v.ouverte());
        EXPECT_EQ(v.ouverte()->id, u"n002");
        EXPECT_FALSE(v.ouvertureEnCours());
        // Une autre demandée pendant que B est montrée : B reste tant qu'elle n'est pas arrivée.
        retarderLaNote(serveur, "n003", 300);
        QCoro::Task<> c = v.ouvrir(u"n003"_qs);
        EXPECT_EQ(v.ouverte()->id, u"n002");
        EXPECT_EQ(v.idRetenu(), u"n003");
        Tests::attendre(std::move(c));
        EXPECT_EQ(v.ouverte()->id, u"n003");
    }
    // La même deux fois : la première l'ouvre, la seconde n'est plus voulue.
    {
        NotesView v(api1.get());
        QCoro::Task<> a = v.ouvrir(u"n001"_qs);
        QCoro::Task<> b = v.ouvrir(u"n001"_qs);
        Tests::attendre(std::move(a));
        ASSERT_TRUE(v.ouverte());
        EXPECT_FALSE(v.ouvertureEnCours());
        Tests::attendre(std::move(b));
        EXPECT_EQ(v.ouverte()->id, u"n001");
    }
    // 404 : la note quitte la liste, pour toute la vie de l'écran, et le message le dit ;
    // la note montrée reste. Un autre échec ne fait que le message.
    struct Cas {
        int statut;
        bool enterree;
    };
    for (const Cas c : {Cas{404, true}, Cas{500, false}}) {
        Toasts::partage().fermer();
        NotesView v(api1.get());
        Tests::attendre(v.charger());
        Tests::attendre(v.ouvrir(u"n000"_qs));
        ReponseScriptee r;
        r.statut = c.statut;
        r.corps = R"({"error":"Cette note n'existe plus."})";
        r.fois = 1;
        serveur.scripter("GET", cheminNote("n004"), r);
        Tests::attendre(v.ouvrir(u"n004"_qs));
        EXPECT_EQ(ids(v).contains(u"n004"_qs), !c.enterree) << c.statut;
        EXPECT_EQ(v.supprimees().contains(u"n004"_qs), c.enterree) << c.statut;
        ASSERT_TRUE(Toasts::partage().courant()) << c.statut;
        EXPECT_EQ(Toasts::partage().courant()->texte, u"Cette note n'existe plus.");
        EXPECT_EQ(v.ouverte()->id, u"n000");
        EXPECT_FALSE(v.ouvertureEnCours());
    }
}

TEST_F(NotesViewTest, reveler) {
    deposerNotes(90);
    serveur.deposer("/notes/n085/folderId", R"("f1")");
    // Déjà dans la liste : la liste y défile, sans requête ; le dossier reste choisi.
    {
        NotesView v(api1.get());
        Tests::attendre(v.charger());
        serveur.oublierRequetes();
        Tests::attendre(v.reveler(u"n010"_qs));
        EXPECT_TRUE(requetes().empty());
        EXPECT_EQ(v.aDefiler(), u"n010");
    }
    // Hors de la liste d'un dossier : retour à toutes les notes, lues jusqu'à elle.
    {
        NotesView v(api1.get());
        v.choisirDossier(u"f1"_qs, false);
        Tests::attendre(v.charger());
        serveur.oublierRequetes();
        Tests::attendre(v.reveler(u"n080"_qs));
        EXPECT_EQ(requetes(), std::vector<std::string>{"racines=1&jusqua=n080"});
        EXPECT_FALSE(v.dossierChoisi());
        EXPECT_TRUE(ids(v).contains(u"n080"_qs));
        EXPECT_FALSE(v.listeEnCours());
        EXPECT_EQ(v.aDefiler(), u"n080");
    }
    // Plus de notes chargées que la réponse n'en tient : la liste est relue, puis défile.
    {
        deposerNotes(200);
        NotesView v(api1.get());
        Tests::attendre(v.charger());
        Tests::attendre(v.chargerLaSuite());
        ASSERT_EQ(nombre(v), 110);
        serveur.deposer("/notes/n999",
                        R"({"id":"n999","title":"Neuve","type":"note","updatedAt":"2027-01-01T00:00:00"})");
        serveur.oublierRequetes();
        Tests::attendre(v.reveler(u"n999"_qs));
        ASSERT_GT(requetes().size(), 1u);
        EXPECT_EQ(requetes().front(), "racines=1&jusqua=n999");
        EXPECT_EQ(ids(v).front(), u"n999");
        EXPECT_GE(nombre(v), 110);
        EXPECT_EQ(v.aDefiler(), u"n999");
    }
    // Une réponse qui arrive après le choix d'un dossier est laissée.
    {
        deposerNotes(90);
        NotesView v(api1.get());
        Tests::attendre(v.charger());
        retarder(300);
        QCoro::Task<> r = v.reveler(u"n085"_qs);
        ASSERT_TRUE(attendreRequetes(1));
        v.choisirDossier(u"f2"_qs, false);
        Tests::attendre(std::move(r));
        EXPECT_FALSE(v.aDefiler());
        EXPECT_EQ(v.dossierChoisi(), u"f2");
    }
    // Un échec sur une liste vidée la relit ; sur une liste intacte, rien.
    for (const bool dansUnDossier : {true, false}) {
        Toasts::partage().fermer();
        deposerNotes(90);
        NotesView v(api1.get());
        if (dansUnDossier)
            v.choisirDossier(u"f1"_qs, false);
        Tests::attendre(v.charger());
        refuser(1);
        serveur.oublierRequetes();
        Tests::attendre(v.reveler(u"n085"_qs));
        EXPECT_EQ(requetes().size(), dansUnDossier ? 2u : 1u) << dansUnDossier;
        EXPECT_FALSE(v.listeEnCours());
        EXPECT_FALSE(Toasts::partage().courant());
    }
}

TEST_F(NotesViewTest, laColonneAttendLaNoteQueLaPageNaPasMontree) {
    deposerNotes(3);
    serveur.deposer("/notes/n001/title", R"("  Compte rendu  ")");
    serveur.deposer("/notes/n002/title", R"("   ")");
    serveur.deposer("/notes/n000/layout", R"({"version":1,"tableaux":[],"icone":"🌱"})");
    NotesView v(api1.get());
    Tests::attendre(v.charger());
    EXPECT_EQ(v.titreDeLaBarre(), u"Notes");
    EXPECT_FALSE(v.iconeDeLaBarre());
    Tests::attendre(v.ouvrir(u"n001"_qs));
    const NoteDetail n1 = *v.ouverte();
    EXPECT_EQ(v.titreDeLaBarre(), u"Compte rendu");
    // Ouverte, la colonne attend que la page l'ait montrée.
    EXPECT_TRUE(v.enAttente(n1));
    v.poserNoteAffichee(u"n001"_qs);
    EXPECT_FALSE(v.enAttente(n1));
    // Une autre se charge : la colonne attend, le titre de la liste vient tout de suite.
    retarderLaNote(serveur, "n000", 300);
    QCoro::Task<> autre = v.ouvrir(u"n000"_qs);
    EXPECT_TRUE(v.enAttente(n1));
    EXPECT_EQ(v.titreDeLaBarre(), u"Note 1");
    EXPECT_EQ(v.iconeDeLaBarre(), u"🌱");
    Tests::attendre(std::move(autre));
    ASSERT_EQ(v.ouverte()->id, u"n000");
    EXPECT_TRUE(v.enAttente(*v.ouverte()));
    // Revenue à la note montrée en dernier : pas d'attente.
    Tests::attendre(v.ouvrir(u"n001"_qs));
    EXPECT_FALSE(v.enAttente(*v.ouverte()));
    Tests::attendre(v.ouvrir(u"n002"_qs));
    EXPECT_EQ(v.titreDeLaBarre(), u"Sans titre");
    v.fermerLaNote();
    EXPECT_FALSE(v.ouverte());
    EXPECT_EQ(v.titreDeLaBarre(), u"Notes");
}

TEST_F(NotesViewTest, lesNotificationsOuvrentEtOublientLesNotes) {
    deposerNotes(5);
    NotesView v(api1.get());
    Tests::attendre(v.charger());
    auto& centre = CentreNotifications::defaut();
    // Un objet qui n'est pas un id : rien.
    centre.poster(u"quorel.ouvrirNote"_qs, {{u"objet"_qs, 12}});
    EXPECT_FALSE(v.ouvertureEnCours());
    // Avec un bloc, puis sans : le bloc est posé, puis effacé ; la note s'ouvre et la liste y défile.
    centre.poster(u"quorel.ouvrirNote"_qs, {{u"objet"_qs, u"n003"_qs}, {u"bloc"_qs, u"b7"_qs}});
    EXPECT_EQ(v.ouvertureEnCours(), u"n003");
    EXPECT_EQ(v.blocAOuvrir(), u"b7");
    ASSERT_TRUE(Tests::attendreQue([&] { return v.ouverte() && v.aDefiler(); }));
    EXPECT_EQ(v.ouverte()->id, u"n003");
    EXPECT_EQ(v.aDefiler(), u"n003");
    centre.poster(u"quorel.ouvrirNote"_qs, {{u"objet"_qs, u"n003"_qs}});
    EXPECT_FALSE(v.blocAOuvrir());
    ASSERT_TRUE(Tests::attendreQue([&] { return !v.ouvertureEnCours(); }));
    // Quittée alors qu'elle est montrée : la colonne se ferme et la rangée part tout de suite.
    QStringList supprimees;
    QObject garde;
    centre.observer(u"quorel.noteSupprimee"_qs, &garde,
                    [&](const QVariantMap& i) { supprimees.append(i.value(u"objet"_qs).toString()); });
    serveur.oublierRequetes();
    centre.poster(u"quorel.noteQuittee"_qs, {{u"objet"_qs, u"n003"_qs}});
    EXPECT_FALSE(v.ouverte());
    EXPECT_FALSE(ids(v).contains(u"n003"_qs));
    EXPECT_EQ(supprimees, QStringList{u"n003"_qs});
    ASSERT_TRUE(attendreRequetes(1));
    // Quittée pendant qu'elle se charge : elle ne se montre jamais.
    retarderLaNote(serveur, "n004", 300);
    centre.poster(u"quorel.ouvrirNote"_qs, {{u"objet"_qs, u"n004"_qs}});
    centre.poster(u"quorel.noteQuittee"_qs, {{u"objet"_qs, u"n004"_qs}});
    laisserPasser(800);
    EXPECT_FALSE(v.ouverte());
    EXPECT_FALSE(v.ouvertureEnCours());
}

TEST_F(NotesViewTest, uneNoteDemandeePuisDepasseePendantLaLectureNEstPasLue) {
    deposerNotes(3);
    NotesView v(api1.get());
    Tests::attendre(v.charger());
    serveur.oublierRequetes();
    // La liste se relit avant d'ouvrir : une autre note demandée pendant ce temps gagne,
    // la première n'est jamais lue.
    retarder(300);
    v.servirLaNote(u"n001"_qs);
    v.servirLaNote(u"n002"_qs);
    ASSERT_TRUE(Tests::attendreQue([&] { return v.ouverte() && !v.ouvertureEnCours(); }));
    EXPECT_EQ(v.ouverte()->id, u"n002");
    EXPECT_TRUE(requetesSur("/api/assistant/notes/n001").empty());
    EXPECT_EQ(requetesSur("/api/assistant/notes/n002").size(), 1u);
}

TEST_F(NotesViewTest, leSuiviRelitSoixanteSecondesApresChaqueLecture) {
    deposerNotes(3);
    bool active = true;
    auto v = std::make_unique<NotesView>(api1.get());
    lancerEnFond(v->suivreLaListe([&] { return active; }));
    ASSERT_TRUE(attendreRequetes(1));
    laisserPasser();
    // Une seconde avant la minute : rien ; à la minute : une lecture.
    avancer(NotesView::periodeDeRelecture - 1000);
    laisserPasser();
    EXPECT_EQ(requetes().size(), 1u);
    avancer(1000);
    ASSERT_TRUE(attendreRequetes(2));
    laisserPasser();
    // Inactive : aucune lecture pendant dix minutes, puis la suivante une fois active.
    active = false;
    for (int i = 0; i < 10; ++i)
        avancer(NotesView::periodeDeRelecture);
    laisserPasser();
    EXPECT_EQ(requetes().size(), 2u);
    active = true;
    avancer(NotesView::periodeDeRelecture);
    ASSERT_TRUE(attendreRequetes(3));
    laisserPasser();
    // Les notifications de changement relisent aussi ; trois pendant une lecture en font une de plus.
    retarder(300);
    for (int i = 0; i < 3; ++i)
        CentreNotifications::defaut().poster(i == 0 ? u"quorel.rafraichirNotes"_qs : u"quorel.noteModifiee"_qs);
    ASSERT_TRUE(attendreRequetes(5));
    laisserPasser(600);
    EXPECT_EQ(requetes().size(), 5u);
    // L'écran parti, plus aucune lecture.
    v.reset();
    avancer(NotesView::periodeDeRelecture);
    laisserPasser();
    EXPECT_EQ(requetes().size(), 5u);
}

namespace {

ResumeNote noteDu(const char* id, const QString& date) {
    ResumeNote n;
    n.id = QString::fromLatin1(id);
    n.title = n.id;
    n.updatedAt = date;
    return n;
}

QStringList identites(const QList<LigneRecentes>& lignes) {
    QStringList r;
    for (const auto& l : lignes)
        r.append(l.identite());
    return r;
}

}  // namespace

TEST_F(NotesViewTest, lesSectionsParDateEtLesSousPagesDepliees) {
    // Maintenant : le 1er janvier 2026 à midi.
    avancer(12 * 3600 * 1000);
    const QString aujourdhui = u"2026-01-01T09:00:00Z"_qs;
    const QString ilYATroisJours = u"2025-12-29T09:00:00Z"_qs;
    const QList<ResumeNote> notes{noteDu("a", aujourdhui), noteDu("b", ilYATroisJours), noteDu("c", aujourdhui),
                                  noteDu("d", u"illisible"_qs)};
    // Deux notes du jour séparées par une autre : une seule section, dans l'ordre de la première.
    const auto sections = sectionsDeNotes(notes);
    ASSERT_EQ(sections.size(), 3);
    EXPECT_EQ(sections[0].titre, u"Aujourd'hui");
    EXPECT_EQ(sections[0].notes.size(), 2);
    EXPECT_EQ(sections[1].titre, u"7 derniers jours");
    EXPECT_EQ(sections[2].cle, u"ancien");
    struct Cas {
        const char* nom;
        QSet<QString> depliees;
        QHash<QString, QList<ResumeNote>> sousPages;
        QStringList attendues;
    };
    const ResumeNote s1 = noteDu("s1", aujourdhui);
    // Une chaîne de sous-pages plus longue que la limite : z0 → z1 → … → z13.
    QHash<QString, QList<ResumeNote>> chaine;
    QSet<QString> toutes;
    QList<ResumeNote> racine{noteDu("z0", aujourdhui)};
    for (int i = 0; i < 14; ++i) {
        const QString id = u"z"_qs + QString::number(i);
        toutes.insert(id);
        chaine.insert(id, {noteDu(qPrintable(u"z"_qs + QString::number(i + 1)), aujourdhui)});
    }
    QStringList jusquADouze{u"s-jour-0"_qs, u"z0"_qs};
    for (int i = 1; i <= profondeurMax; ++i)
        jusquADouze.append(u"z"_qs + QString::number(i) + u'@' + QString::number(i));
    const QList<Cas> cas{
        {"repliée", {}, {{u"a"_qs, {s1}}}, {u"s-jour-0"_qs, u"a"_qs, u"c"_qs, u"s-semaine"_qs, u"b"_qs, u"s-ancien"_qs,
                                             u"d"_qs}},
        {"dépliée", {u"a"_qs}, {{u"a"_qs, {s1}}},
         {u"s-jour-0"_qs, u"a"_qs, u"s1@1"_qs, u"c"_qs, u"s-semaine"_qs, u"b"_qs, u"s-ancien"_qs, u"d"_qs}},
        // Une note sous elle-même : montrée une fois de plus, sans se déplier encore.
        {"cycle", {u"a"_qs}, {{u"a"_qs, {notes[0]}}},
         {u"s-jour-0"_qs, u"a"_qs, u"a@1"_qs, u"c"_qs, u"s-semaine"_qs, u"b"_qs, u"s-ancien"_qs, u"d"_qs}},
    };
    for (const auto& c : cas)
        EXPECT_EQ(identites(lignesRecentes(notes, c.depliees, c.sousPages)), c.attendues) << c.nom;
    // La douzième profondeur se montre, sans déplier la suivante.
    EXPECT_EQ(identites(lignesRecentes(racine, toutes, chaine)), jusquADouze);
}

TEST_F(NotesViewTest, deplierLitLesSousPagesEtLeTexteDeLaListeVide) {
    deposerNotes(3);
    serveur.deposer("/notes/s1", R"({"id":"s1","title":"Annexe","parent":"n001","updatedAt":"2026-05-01T09:00:00"})");
    NotesView v(api1.get());
    Tests::attendre(v.charger());
    ASSERT_TRUE(v.imbriquee());
    v.basculerSousPages(u"n001"_qs);
    ASSERT_TRUE(Tests::attendreQue([&] { return v.idsAffiches().contains(u"s1"_qs); }));
    EXPECT_EQ(v.idsAffiches(), (QStringList{u"n000"_qs, u"n001"_qs, u"s1"_qs, u"n002"_qs}));
    // Des espaces seuls laissent la liste imbriquée ; un texte la met à plat.
    v.poserFiltre(u"  "_qs);
    EXPECT_TRUE(v.imbriquee());
    v.poserFiltre(u"ann"_qs);
    EXPECT_FALSE(v.imbriquee());
    EXPECT_FALSE(v.idsAffiches().contains(u"s1"_qs));
    v.poserFiltre({});
    // Replier ne lit rien ; une sous-page supprimée d'ici part de la liste tout de suite.
    serveur.oublierRequetes();
    v.enterrer(u"s1"_qs);
    EXPECT_EQ(v.idsAffiches(), (QStringList{u"n000"_qs, u"n001"_qs, u"n002"_qs}));
    v.basculerSousPages(u"n001"_qs);
    EXPECT_FALSE(v.notesDepliees().contains(u"n001"_qs));
    // Un échec de lecture replie la note, sans message.
    Toasts::partage().fermer();
    ReponseScriptee refus;
    refus.statut = 500;
    refus.corps = R"({"error":"Indisponible."})";
    serveur.scripter("GET", cheminArbre, refus);
    v.basculerSousPages(u"n002"_qs);
    EXPECT_TRUE(v.notesDepliees().contains(u"n002"_qs));
    ASSERT_TRUE(Tests::attendreQue([&] { return !v.notesDepliees().contains(u"n002"_qs); }));
    EXPECT_FALSE(Toasts::partage().courant());
    serveur.oublierScripts();
    // Le texte d'une liste vide : le texte filtré d'abord (même blanc), puis la colonne, puis le filtre.
    struct Cas {
        QString filtre;
        std::optional<FiltreDeNotes> propriete;
        QString attendu;
    };
    const FiltreDeNotes statut{std::nullopt, std::nullopt, u"statut"_qs, u"fait"_qs};
    for (const auto& c : {Cas{u" "_qs, statut, u"Aucune note à ce nom."_qs},
                          Cas{{}, statut, u"Aucune note avec ce filtre."_qs},
                          Cas{{}, std::nullopt, v.colonne().vide}}) {
        v.poserFiltre(c.filtre);
        v.poserFiltrePropriete(c.propriete);
        EXPECT_EQ(v.texteVide(), c.attendu) << c.filtre.toStdString();
    }
}

TEST_F(NotesViewTest, leClavierDeLaListe) {
    deposerNotes(3);
    serveur.deposer("/notes/n002/partage", R"({"par":"Alice"})");
    NotesView v(api1.get());
    // Sans page, les flèches ne sont pas prises.
    EXPECT_FALSE(v.passerALaVoisine(1));
    Tests::attendre(v.charger());
    // Rien de retenu : Supprimer et Entrée laissent la touche ; la flèche du haut prend la première.
    EXPECT_FALSE(v.demanderLaSuppression());
    EXPECT_FALSE(v.descendreDansLaNote());
    std::optional<QString> choisie;
    EXPECT_TRUE(v.passerALaVoisine(-1, &choisie));
    EXPECT_EQ(choisie, u"n000");
    EXPECT_EQ(v.idRetenu(), u"n000");
    // Au bout de la liste, la touche est prise sans rien changer.
    EXPECT_TRUE(v.passerALaVoisine(-1));
    EXPECT_EQ(v.idRetenu(), u"n000");
    EXPECT_TRUE(v.passerALaVoisine(1));
    EXPECT_TRUE(v.passerALaVoisine(1));
    EXPECT_EQ(v.idRetenu(), u"n002");
    EXPECT_TRUE(v.passerALaVoisine(1));
    EXPECT_EQ(v.idRetenu(), u"n002");
    // Une note partagée avec moi : prise, rien à confirmer ; une autre : sa suppression attend.
    EXPECT_TRUE(v.demanderLaSuppression());
    EXPECT_FALSE(v.aSupprimer());
    EXPECT_TRUE(v.passerALaVoisine(-1));
    EXPECT_TRUE(v.demanderLaSuppression());
    ASSERT_TRUE(v.aSupprimer());
    EXPECT_EQ(v.aSupprimer()->id, u"n001");
    // Entrée : la demande de curseur vise la note retenue, chaque fois d'un numéro neuf.
    EXPECT_TRUE(v.descendreDansLaNote());
    ASSERT_TRUE(v.demandeDeCurseur());
    EXPECT_EQ(v.demandeDeCurseur()->note, u"n001");
    const qint64 premier = v.demandeDeCurseur()->numero;
    EXPECT_TRUE(v.descendreDansLaNote());
    EXPECT_GT(v.demandeDeCurseur()->numero, premier);
    // Une demande non servie rend le clavier à la liste.
    int rendu = 0;
    QObject::connect(&v, &NotesView::clavierALaListe, [&] { ++rendu; });
    v.curseurDemandeConsommee(false);
    EXPECT_FALSE(v.demandeDeCurseur());
    EXPECT_EQ(rendu, 1);
}

TEST_F(NotesViewTest, creerUneNoteUneSeuleALaFoisEtLaConfirmationServie) {
    deposerNotes(3);
    const std::string cheminCreation = "/api/assistant/notes";
    NotesView v(api1.get());
    Tests::attendre(v.charger());
    // Deux appuis rapides : une seule note ; dans le dossier, trois clés seulement.
    QCoro::Task<> premiere = v.creerNote(u"f1"_qs, false);
    EXPECT_TRUE(v.creationEnCours());
    Tests::attendre(v.creerNote(u"f1"_qs, false));
    Tests::attendre(std::move(premiere));
    const auto creations = requetesSur(cheminCreation);
    ASSERT_EQ(creations.size(), 1u);
    EXPECT_EQ(corpsDe(creations[0]), nlohmann::ordered_json::parse(R"({"title":"Nouvelle note","text":"","folderId":"f1"})"));
    EXPECT_FALSE(v.creationEnCours());
    ASSERT_TRUE(v.ouverte());
    const QString id = v.ouverte()->id;
    EXPECT_EQ(v.titreAFocaliser(), id);
    // La liste relue la montre.
    ASSERT_TRUE(Tests::attendreQue([&] { return v.aDefiler() == id; }));
    EXPECT_TRUE(ids(v).contains(id));
    // Un refus qui porte une confirmation : elle attend l'utilisateur, sans message ;
    // confirmée, la même requête repart avec « confirme » ; un second refus fait un message.
    Toasts::partage().fermer();
    ReponseScriptee refus;
    refus.statut = 409;
    refus.corps = R"({"code":"confirmation_requise","confirmation":{"titre":"Note partagée","description":"Le dossier est partagé.","action":"Créer quand même"},"error":"Confirmation requise."})";
    refus.fois = 2;
    serveur.scripter("POST", cheminCreation, refus);
    serveur.oublierRequetes();
    Tests::attendre(v.creerNote(std::nullopt, false));
    ASSERT_TRUE(v.rangementAConfirmer());
    EXPECT_EQ(v.rangementAConfirmer()->confirmation.action, u"Créer quand même");
    EXPECT_FALSE(Toasts::partage().courant());
    v.rangementAConfirmer()->confirmer();
    ASSERT_TRUE(Tests::attendreQue([&] { return requetesSur(cheminCreation).size() == 2 && !v.creationEnCours(); }));
    EXPECT_EQ(corpsDe(requetesSur(cheminCreation)[1]),
              nlohmann::ordered_json::parse(R"({"title":"Nouvelle note","text":"","confirme":true})"));
    ASSERT_TRUE(Tests::attendreQue([&] { return Toasts::partage().courant().has_value(); }));
}

TEST_F(NotesViewTest, renommerEtPoserLIcone) {
    deposerNotes(3);
    NotesView v(api1.get());
    Tests::attendre(v.charger());
    const auto resume = [&](const char* id) {
        for (const auto& n : *v.etat().valeur()->notes)
            if (n.id == QLatin1String(id))
                return n;
        return ResumeNote{};
    };
    const ResumeNote n1 = resume("n001");
    QVariantMap poste;
    QObject garde;
    CentreNotifications::defaut().observer(u"quorel.renommerNote"_qs, &garde, [&](const QVariantMap& i) { poste = i; });
    const auto patchs = [&] { return requetesSur("/api/assistant/notes/n001"); };
    // Des blancs seuls, ou le même titre : rien n'est envoyé, le champ est vidé.
    for (const QString& titre : {u" \t "_qs, n1.title}) {
        v.poserNouveauTitre(titre);
        Tests::attendre(v.renommerLaNote(n1));
        EXPECT_TRUE(v.nouveauTitre().isEmpty());
    }
    EXPECT_TRUE(patchs().empty());
    // Fermée : le titre sans blancs part en PATCH, seul ; la liste relue le porte.
    v.poserNouveauTitre(u"  Budget 2026\t"_qs);
    Tests::attendre(v.renommerLaNote(n1));
    ASSERT_EQ(patchs().size(), 1u);
    EXPECT_EQ(patchs()[0].methode, "PATCH");
    EXPECT_EQ(corpsDe(patchs()[0]), nlohmann::ordered_json::parse(R"({"title":"Budget 2026"})"));
    EXPECT_EQ(resume("n001").title, u"Budget 2026");
    // Ouverte, mais la colonne l'attend encore : la page ne prendrait pas la notification, la liste envoie.
    Tests::attendre(v.ouvrir(u"n001"_qs));
    serveur.oublierRequetes();
    v.poserNouveauTitre(u"Budget révisé"_qs);
    Tests::attendre(v.renommerLaNote(resume("n001")));
    EXPECT_EQ(patchs().size(), 2u);  // le PATCH, puis la relecture de la note ouverte
    EXPECT_TRUE(poste.isEmpty());
    // Montrée par la page : la notification seule, aucune requête.
    v.poserNoteAffichee(u"n001"_qs);
    serveur.oublierRequetes();
    v.poserNouveauTitre(u"Budget final"_qs);
    Tests::attendre(v.renommerLaNote(resume("n001")));
    EXPECT_TRUE(patchs().empty());
    EXPECT_EQ(poste.value(u"objet"_qs).toString(), u"n001");
    EXPECT_EQ(poste.value(u"titre"_qs).toString(), u"Budget final");
    // L'icône : posée dans la page lue, puis retirée ; une note absente ne change rien.
    v.poserIcone(u"🌿"_qs, u"n002"_qs);
    EXPECT_EQ(resume("n002").icone, u"🌿");
    v.poserIcone(std::nullopt, u"n002"_qs);
    EXPECT_FALSE(resume("n002").icone);
    const auto avant = v.etat().valeur()->notes;
    v.poserIcone(u"🌿"_qs, u"absente"_qs);
    EXPECT_EQ(v.etat().valeur()->notes, avant);
}

TEST_F(NotesViewTest, supprimerUneNote) {
    deposerNotes(4);
    serveur.deposer("/notes/s1", R"({"id":"s1","title":"Annexe","parent":"n001","updatedAt":"2026-05-01T09:00:00"})");
    const auto suppressions = [&](const char* id) { return requetesSur(std::string("/api/assistant/notes/") + id); };
    // L'ouverte, refusée en 500 : fermée tout de suite, puis la rangée et la note reviennent.
    {
        Toasts::partage().fermer();
        NotesView v(api1.get());
        Tests::attendre(v.charger());
        Tests::attendre(v.ouvrir(u"n000"_qs));
        ReponseScriptee refus;
        refus.statut = 500;
        refus.corps = R"({"error":"Suppression impossible."})";
        serveur.scripter("DELETE", "/api/assistant/notes/n000", refus);
        QCoro::Task<> t = v.supprimer(v.notesAffichees().front(), false);
        EXPECT_FALSE(v.ouverte());
        EXPECT_FALSE(v.idsAffiches().contains(u"n000"_qs));
        EXPECT_TRUE(NotesSupprimeesIci::contient(u"n000"_qs));
        Tests::attendre(std::move(t));
        EXPECT_TRUE(v.idsAffiches().contains(u"n000"_qs));
        EXPECT_FALSE(NotesSupprimeesIci::contient(u"n000"_qs));
        ASSERT_TRUE(Toasts::partage().courant());
        EXPECT_EQ(Toasts::partage().courant()->texte, u"Suppression impossible.");
        ASSERT_TRUE(v.ouverte());
        EXPECT_EQ(v.ouverte()->id, u"n000");
    }
    // Déjà perdue (404) : partie sans message ni réouverture.
    {
        Toasts::partage().fermer();
        NotesView v(api1.get());
        Tests::attendre(v.charger());
        ReponseScriptee perdue;
        perdue.statut = 404;
        perdue.corps = R"({"error":"Note introuvable."})";
        serveur.scripter("DELETE", "/api/assistant/notes/n002", perdue);
        Tests::attendre(v.supprimer(v.notesAffichees().at(2), false));
        EXPECT_FALSE(v.idsAffiches().contains(u"n002"_qs));
        EXPECT_FALSE(Toasts::partage().courant());
        EXPECT_FALSE(v.ouverte());
    }
    // Avec ses sous-pages : « descendance=1 » ; sans : aucune requête jointe ; le total ne passe pas sous 0.
    struct Cas {
        bool descendance;
        std::string requete;
    };
    const Cas cas[] = {{true, "descendance=1"}, {false, ""}};
    for (const Cas& c : cas) {
        deposerNotes(4);
        serveur.deposer("/notes/s1",
                        R"({"id":"s1","title":"Annexe","parent":"n001","updatedAt":"2026-05-01T09:00:00"})");
        NotesView v(api1.get());
        Tests::attendre(v.charger());
        const ResumeNote n1 = v.notesAffichees().at(1);
        ASSERT_EQ(n1.sousPages, 1);
        Tests::attendre(v.supprimer(n1, c.descendance));
        ASSERT_EQ(suppressions("n001").size(), 1u);
        EXPECT_EQ(suppressions("n001")[0].methode, "DELETE");
        EXPECT_EQ(suppressions("n001")[0].requete, c.requete);
        EXPECT_EQ(v.etat().valeur()->total, 3);
        EXPECT_TRUE(magasin("/notes/s1").is_null() == c.descendance);
    }
}

TEST_F(NotesViewTest, supprimerUnDossier) {
    serveur.deposer("/arborescence", R"({"dossiers":{"f1":{"name":"Clients"},"f2":{"name":"Acme","parentId":"f1"},
        "f3":{"name":"Vide"}}})");
    serveur.deposer("/notes", notesDeLaBibliotheque(3, "Note ", "f2"));
    serveur.oublierRequetes();
    const auto dossier = [](const NotesView& v, const char* id) {
        for (const auto& d : v.dossiers())
            if (d.id == QLatin1String(id))
                return d;
        return DossierListe{};
    };
    // Un dossier vide, tout chargé : offert vide, supprimé sans « avec_notes » ; un refus 409
    // redemande avec la phrase du service, et la confirmation envoie « avec_notes=1 ».
    {
        NotesView v(api1.get());
        Tests::attendre(v.charger());
        const DossierASupprimer vide = v.demandeDeSuppression(dossier(v, "f3"));
        EXPECT_FALSE(vide.demande.avecNotes);
        EXPECT_EQ(vide.demande.description, u"Ce dossier est vide.");
        ReponseScriptee plein;
        plein.statut = 409;
        plein.corps = R"({"error":"Ce dossier contient des notes."})";
        serveur.scripter("DELETE", "/api/assistant/notes/dossiers/f3", plein);
        Tests::attendre(v.supprimer(vide));
        ASSERT_TRUE(v.aSupprimerDossier());
        EXPECT_TRUE(v.aSupprimerDossier()->demande.avecNotes);
        EXPECT_TRUE(v.aSupprimerDossier()->demande.description.startsWith(u"Ce dossier contient des notes. "));
        Tests::attendre(v.supprimer(*v.aSupprimerDossier()));
        const auto r = requetesSur("/api/assistant/notes/dossiers/f3");
        ASSERT_EQ(r.size(), 2u);
        EXPECT_EQ(r[0].requete, "");
        EXPECT_EQ(r[1].requete, "avec_notes=1");
    }
    // Le dossier choisi parent d'un dossier plein : ses notes partent, la note ouverte se ferme, tout est relu.
    {
        NotesView v(api1.get());
        v.choisirDossier(u"f1"_qs, false);
        Tests::attendre(v.charger());
        Tests::attendre(v.ouvrir(u"n001"_qs));
        const DossierASupprimer f1 = v.demandeDeSuppression(dossier(v, "f1"));
        EXPECT_TRUE(f1.demande.avecNotes);
        QStringList annoncees;
        QObject garde;
        CentreNotifications::defaut().observer(u"quorel.noteSupprimee"_qs, &garde,
                                               [&](const QVariantMap& i) { annoncees.append(i.value(u"objet"_qs).toString()); });
        Tests::attendre(v.supprimer(f1));
        EXPECT_FALSE(v.ouverte());
        EXPECT_TRUE(annoncees.contains(u"n001"_qs));
        EXPECT_FALSE(v.dossierChoisi());
        EXPECT_TRUE(Tests::attendreQue([&] { return v.etat().valeur() && !v.listeEnCours() && nombre(v) == 0; }));
        EXPECT_TRUE(dossier(v, "f2").id.isEmpty());
    }
}

TEST_F(NotesViewTest, leFiltreLocalEtLaRechercheDuService) {
    // Le filtre local : titre, sinon extrait ; la casse se plie, les accents restent.
    {
        ResumeNote a = noteDu("a", u"2026-01-01"_qs), b = noteDu("b", u"2026-01-01"_qs), c = noteDu("c", u"2026-01-01"_qs);
        a.title = u"Réunion équipe"_qs;
        b.title = u"Reunion equipe"_qs;
        c.title = u"Autre"_qs;
        c.extrait = u"Compte rendu de l'ÉQUIPE"_qs;
        struct Cas {
            QString texte;
            QStringList ids;
        };
        for (const auto& k : {Cas{u"  "_qs, {u"a"_qs, u"b"_qs, u"c"_qs}}, Cas{u" ÉQUIPE\t"_qs, {u"a"_qs, u"c"_qs}},
                              Cas{u"equipe"_qs, {u"b"_qs}}}) {
            QStringList r;
            for (const auto& n : NotesView::filtrer({a, b, c}, k.texte))
                r.append(n.id);
            EXPECT_EQ(r, k.ids) << k.texte.toStdString();
        }
    }
    // Toute la bibliothèque chargée, aucun dossier : aucune requête.
    deposerNotes(5, "f1");
    {
        NotesView v(api1.get());
        Tests::attendre(v.charger());
        serveur.oublierRequetes();
        v.poserFiltre(u"Note"_qs);
        avancer(NotesView::pauseDeRecherche);
        laisserPasser();
        EXPECT_TRUE(requetes().empty());
    }
    // Un dossier choisi : deux frappes rapprochées, une requête, après la pause ; la réponse
    // s'ajoute, une fois par note, sans les supprimées, triée par date puis par id.
    serveur.deposer("/notes/x1", R"({"id":"x1","title":"Note hors dossier","type":"note","updatedAt":"2026-05-01T10:9999975"})");
    serveur.deposer("/notes/x2", R"({"id":"x2","title":"Note ancienne","type":"note","updatedAt":"2020-01-01T00:00:00"})");
    serveur.oublierRequetes();
    NotesView v(api1.get());
    v.choisirDossier(u"f1"_qs, false);
    Tests::attendre(v.charger());
    v.enterrer(u"x2"_qs);
    serveur.oublierRequetes();
    v.poserFiltre(u"N"_qs);
    avancer(NotesView::pauseDeRecherche - 100);
    v.poserFiltre(u"No"_qs);
    avancer(NotesView::pauseDeRecherche - 1);
    laisserPasser();
    EXPECT_TRUE(requetes().empty());
    EXPECT_FALSE(v.rechercheEnCours());
    // La réponse retenue un moment : la recherche se voit en cours, quelle que soit la vitesse de la doublure.
    retarder(300);
    avancer(1);
    EXPECT_TRUE(v.rechercheEnCours());
    ASSERT_TRUE(Tests::attendreQue([&] { return !v.rechercheEnCours(); }));
    EXPECT_EQ(requetes(), std::vector<std::string>{"q=No"});
    QStringList affichees;
    for (const auto& n : v.notesAffichees())
        affichees.append(n.id);
    EXPECT_EQ(affichees, (QStringList{u"n000"_qs, u"n001"_qs, u"x1"_qs, u"n002"_qs, u"n003"_qs, u"n004"_qs}));
    EXPECT_TRUE(v.filtreServiEnEntier());
    // Un autre texte : plus servi en entier tant que le service ne l'a pas vu.
    v.poserFiltre(u"Not"_qs);
    EXPECT_FALSE(v.filtreServiEnEntier());
    // Une réponse arrivée après un changement du filtre par propriété : laissée, le rouet s'arrête.
    // Retenue assez pour que le changement passe avant elle sur une machine chargée ;
    // la retenue posée avant que la requête ne parte (le fil du réseau l'envoie aussitôt).
    retarder(2000);
    avancer(NotesView::pauseDeRecherche);
    ASSERT_TRUE(attendreRequetes(2));
    v.poserFiltrePropriete(FiltreDeNotes{std::nullopt, u"p"_qs, std::nullopt, std::nullopt});
    ASSERT_TRUE(Tests::attendreQue([&] { return !v.rechercheEnCours(); }));
    EXPECT_NE(v.qServeurRecherchee(), u"Not");
}

TEST_F(NotesViewTest, appliquerUnFiltreParPropriete) {
    deposerNotes(3, "f1");
    NotesView v(api1.get());
    v.choisirDossier(u"f1"_qs, false);
    Tests::attendre(v.charger());
    const FiltreDeNotes statut{u"Statut : Fait"_qs, std::nullopt, u"statut"_qs, u"fait"_qs};
    // Un nouveau filtre : plus de dossier, la liste vidée puis relue dessous.
    serveur.oublierRequetes();
    v.appliquerFiltre(statut);
    EXPECT_FALSE(v.dossierChoisi());
    EXPECT_TRUE(v.listeEnCours());
    ASSERT_TRUE(Tests::attendreQue([&] { return !v.listeEnCours(); }));
    EXPECT_EQ(requetes().front(), "racines=1&limit=60&propriete=statut&valeur=fait");
    // Le même, au libellé près : rien.
    serveur.oublierRequetes();
    v.appliquerFiltre(FiltreDeNotes{u"Autre libellé"_qs, std::nullopt, u"statut"_qs, u"fait"_qs});
    laisserPasser();
    EXPECT_TRUE(requetes().empty());
    // Par la notification : un objet qui n'est pas un filtre ne fait rien ; le retrait garde le dossier.
    CentreNotifications::defaut().poster(u"quorel.filtrerNotes"_qs, {{u"objet"_qs, u"statut"_qs}});
    EXPECT_TRUE(v.filtrePropriete());
    v.choisirDossier(u"f1"_qs, false);
    Tests::attendre(v.charger());
    v.appliquerFiltre(std::nullopt);
    EXPECT_EQ(v.dossierChoisi(), u"f1");
    FiltreDeNotes personne{std::nullopt, u"p1"_qs, std::nullopt, std::nullopt};
    CentreNotifications::defaut().poster(u"quorel.filtrerNotes"_qs, {{u"objet"_qs, QVariant::fromValue(personne)}});
    ASSERT_TRUE(v.filtrePropriete());
    EXPECT_EQ(v.filtrePropriete()->personne, u"p1");
}

TEST_F(NotesViewTest, creerEtRenommerUnDossier) {
    deposerNotes(2);
    const std::string cheminDossiers = "/api/assistant/notes/dossiers";
    NotesView v(api1.get());
    Tests::attendre(v.charger());
    // Un nom de blancs : rien n'est envoyé, les champs sont vidés.
    v.ouvrirNouveauDossier(u"f1"_qs);
    v.poserNomDuDossier(u" \t "_qs);
    Tests::attendre(v.creerDossier());
    EXPECT_TRUE(requetesSur(cheminDossiers).empty());
    // Un sous-dossier : « parentId » envoyé, le parent ouvert, le dossier choisi et montré.
    v.ouvrirNouveauDossier(u"f1"_qs);
    EXPECT_TRUE(v.nomDuDossier().isEmpty());
    v.poserNomDuDossier(u"  Devis "_qs);
    Tests::attendre(v.creerDossier());
    ASSERT_EQ(requetesSur(cheminDossiers).size(), 1u);
    EXPECT_EQ(corpsDe(requetesSur(cheminDossiers)[0]), nlohmann::ordered_json::parse(R"({"name":"Devis","parentId":"f1"})"));
    EXPECT_TRUE(v.ouverts().contains(u"f1"_qs));
    ASSERT_TRUE(v.dossierChoisi());
    const QString nouveau = *v.dossierChoisi();
    EXPECT_EQ(v.dossierADefiler(), nouveau);
    EXPECT_TRUE(unDossier(v, [&](const DossierListe& d) { return d.id == nouveau; }));
    // À la racine : « name » seul ; pendant la création d'une note, rien, et le nom est perdu.
    v.ouvrirNouveauDossier(std::nullopt);
    v.poserNomDuDossier(u"Archives"_qs);
    Tests::attendre(v.creerDossier());
    EXPECT_EQ(corpsDe(requetesSur(cheminDossiers)[1]), nlohmann::ordered_json::parse(R"({"name":"Archives"})"));
    retarder(300);
    QCoro::Task<> note = v.creerNote(std::nullopt, false);
    v.poserNomDuDossier(u"Perdu"_qs);
    Tests::attendre(v.creerDossier());
    EXPECT_EQ(requetesSur(cheminDossiers).size(), 2u);
    EXPECT_TRUE(v.nomDuDossier().isEmpty());
    Tests::attendre(std::move(note));
    // Renommer au même nom envoie quand même ; le nom servi s'installe.
    v.poserNouveauNom(u"Clients"_qs);
    Tests::attendre(v.renommer(CheminDossier{u"f1"_qs, u"Clients"_qs}));
    const auto renommages = requetesSur("/api/assistant/notes/dossiers/f1");
    ASSERT_EQ(renommages.size(), 1u);
    EXPECT_EQ(renommages[0].methode, "PATCH");
    EXPECT_EQ(corpsDe(renommages[0]), nlohmann::ordered_json::parse(R"({"name":"Clients"})"));
    v.poserNouveauNom(u" Grands comptes "_qs);
    Tests::attendre(v.renommer(CheminDossier{u"f1"_qs, u"Clients"_qs}));
    EXPECT_TRUE(unDossier(v, [](const DossierListe& d) { return d.id == u"f1" && d.name == u"Grands comptes"; }));
}

// Une réponse des dossiers sans « folders » garde l'arbre et le dossier choisi
// jusqu'à la relecture ; une liste vide, elle, vide l'arbre.
TEST_F(NotesViewTest, uneListeDeDossiersAbsenteNEstPasVide) {
    struct Cas {
        const char* corps;
        qsizetype dossiers;
        bool choisiGarde;
    };
    const Cas cas[] = {
        {R"({})", 3, true},
        {R"({"paths":[{"id":"f1","path":"Clients"}]})", 3, true},
        {R"({"folders":[],"paths":[]})", 0, false},
    };
    deposerNotes(2);
    for (const auto& c : cas) {
        NotesView v(api1.get());
        v.choisirDossier(u"f2"_qs, false);
        Tests::attendre(v.charger());
        ASSERT_EQ(v.dossiers().size(), 3) << c.corps;
        ReponseScriptee r;
        r.corps = c.corps;
        r.fois = 1;
        serveur.scripter("PATCH", "/api/assistant/notes/dossiers/f1", r);
        retarder(400, 2);
        v.poserNouveauNom(u"Comptes"_qs);
        Tests::attendre(v.renommer(CheminDossier{u"f1"_qs, u"Clients"_qs}));
        EXPECT_EQ(v.dossiers().size(), c.dossiers) << c.corps;
        EXPECT_EQ(v.dossierChoisi(), c.choisiGarde ? std::optional(u"f2"_qs) : std::nullopt) << c.corps;
        // La relecture repart quoi qu'il en soit.
        EXPECT_TRUE(attendreRequetes(1)) << c.corps;
        serveur.oublierRequetes();
    }
}

TEST_F(NotesViewTest, deplacerDesNotesEtDesDossiers) {
    using C = NotesView::Charge;
    struct Lecture {
        QString texte;
        std::optional<C> charge;
    };
    for (const auto& l : {Lecture{u"note:n1"_qs, C{u"note"_qs, u"n1"_qs}}, Lecture{u"::note:n1"_qs, C{u"note"_qs, u"n1"_qs}},
                          Lecture{u"dossier:a:b"_qs, C{u"dossier"_qs, u"a:b"_qs}}, Lecture{u"note:"_qs, std::nullopt},
                          Lecture{u"Bonjour"_qs, std::nullopt}})
        EXPECT_EQ(NotesView::lireLaCharge(l.texte), l.charge) << l.texte.toStdString();
    deposerNotes(3, "f1");
    NotesView v(api1.get());
    v.choisirDossier(u"f1"_qs, false);
    Tests::attendre(v.charger());
    const auto patchs = [&](const std::string& chemin) { return requetesSur(chemin); };
    // Une note déposée sur un autre dossier : le PATCH part, la rangée quitte le dossier choisi.
    Tests::attendre(v.deposer(u"note:n001"_qs, u"f2"_qs));
    ASSERT_EQ(patchs("/api/assistant/notes/n001").size(), 1u);
    EXPECT_EQ(corpsDe(patchs("/api/assistant/notes/n001")[0]), nlohmann::ordered_json::parse(R"({"folderId":"f2"})"));
    EXPECT_FALSE(ids(v).contains(u"n001"_qs));
    // Hors de tout dossier, et une confirmation servie : elle attend, puis repart avec « confirme ».
    ReponseScriptee refus;
    refus.statut = 409;
    refus.corps = R"({"code":"confirmation_requise","confirmation":{"titre":"Sortir du projet ?","description":"La note quitte le projet.","action":"Sortir"},"error":"Confirmation requise."})";
    serveur.scripter("PATCH", "/api/assistant/notes/n002", refus);
    Tests::attendre(v.deplacer(u"n002"_qs, std::nullopt));
    ASSERT_TRUE(v.rangementAConfirmer());
    v.rangementAConfirmer()->confirmer();
    ASSERT_TRUE(Tests::attendreQue([&] { return patchs("/api/assistant/notes/n002").size() == 2; }));
    EXPECT_EQ(corpsDe(patchs("/api/assistant/notes/n002")[0]), nlohmann::ordered_json::parse(R"({"folderId":null})"));
    EXPECT_EQ(corpsDe(patchs("/api/assistant/notes/n002")[1]),
              nlohmann::ordered_json::parse(R"({"confirme":true,"folderId":null})"));
    // Les dossiers : sur « Toutes les notes », parentId nul ; sur lui-même ou dans son sous-arbre, rien.
    serveur.oublierRequetes();
    for (const auto& cible : {std::optional<QString>(u"f2"_qs), std::optional<QString>(u"f3"_qs),
                              std::optional<QString>(u"f1"_qs)})
        Tests::attendre(v.deposer(u"dossier:f1"_qs, cible));
    Tests::attendre(v.deposer(u"Un texte venu d'ailleurs"_qs, u"f2"_qs));
    EXPECT_TRUE(patchs("/api/assistant/notes/dossiers/f1").empty());
    Tests::attendre(v.deposer(u"dossier:f2"_qs, std::nullopt));
    ASSERT_EQ(patchs("/api/assistant/notes/dossiers/f2").size(), 1u);
    EXPECT_EQ(corpsDe(patchs("/api/assistant/notes/dossiers/f2")[0]), nlohmann::ordered_json::parse(R"({"parentId":null})"));
    EXPECT_TRUE(unDossier(v, [](const DossierListe& d) { return d.id == u"f2" && !d.parentId; }));
}

// Une relecture que le service a lue avant une écriture, et dont la réponse
// n'arrive qu'après la sienne, ne la défait pas, même un instant : la relecture
// que l'écriture relance prend sa place.
TEST_F(NotesViewTest, uneRelectureLueAvantUneEcritureNeLaDefaitPas) {
    struct Cas {
        const char* nom;
        QString charge;
        std::optional<QString> cible;
        std::function<bool(const NotesView&)> faite;
    };
    const Cas cas[] = {
        {"un dossier sorti à la racine", u"dossier:f2"_qs, std::nullopt,
         [](const NotesView& v) {
             return unDossier(v, [](const DossierListe& d) { return d.id == u"f2" && !d.parentId; });
         }},
        {"une note rangée hors du dossier choisi", u"note:n001"_qs, u"f2"_qs,
         [](const NotesView& v) { return !ids(v).contains(u"n001"_qs) && ids(v).size() == 2; }},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        deposerNotes(3, "f1");
        serveur.deposer("/arborescence", R"({"dossiers":{"f1":{"name":"Clients"},
            "f2":{"name":"Acme","parentId":"f1"},"f3":{"name":"Contrats","parentId":"f2"}}})");
        NotesView v(api1.get());
        v.choisirDossier(u"f1"_qs, false);
        Tests::attendre(v.charger());
        ASSERT_FALSE(c.faite(v));
        serveur.oublierRequetes();
        // La relecture est lue à son arrivée, sa réponse rendue 300 ms plus tard.
        ReponseScriptee tardive;
        tardive.garderLaReponse = true;
        tardive.routeAvantLeDelai = true;
        tardive.delai = std::chrono::milliseconds(300);
        serveur.scripter("GET", cheminArbre, tardive);
        auto lecture = v.charger();
        ASSERT_TRUE(Tests::attendreQue([&] {
            const auto lues = requetesSur(cheminArbre);
            return !lues.empty() && lues.front().dureeDeLaRoute.count() > 0;
        }));
        bool defaite = false;
        QObject::connect(&v, &NotesView::change, &v, [&] { defaite = defaite || !c.faite(v); });
        Tests::attendre(v.deposer(c.charge, c.cible));
        EXPECT_TRUE(c.faite(v));
        Tests::attendre(std::move(lecture));
        EXPECT_FALSE(defaite);
        EXPECT_TRUE(c.faite(v));
        EXPECT_EQ(requetesSur(cheminArbre).size(), 2u);
    }
}

// Deux notes plus récentes arrivent entre deux pages : les pages suivantes
// commencent plus tôt et ne remettent pas les notes déjà lues. Après une
// relecture, ce qu'elle a laissé au-delà revient par la page suivante.
TEST_F(NotesViewTest, unePageSuivanteNeRemetPasUneNoteDejaLue) {
    deposerNotes(130);
    NotesView v(api1.get());
    Tests::attendre(v.charger());
    ASSERT_EQ(nombre(v), 60);
    for (const char* id : {"x1", "x2"})
        serveur.deposer(std::string("/notes/") + id,
                        std::string(R"({"id":")") + id + R"(","title":"Nouvelle","updatedAt":"2027-01-01T00:00:00"})");
    QStringList attendus;
    for (int i = 0; i < 130; ++i)
        attendus.append(QString::asprintf("n%03d", i));
    Tests::attendre(v.chargerLaSuite());
    EXPECT_EQ(ids(v), attendus.mid(0, 108));
    Tests::attendre(v.chargerLaSuite());
    EXPECT_EQ(ids(v), attendus);
    // Relue, la liste prend les deux nouvelles en tête et laisse les deux dernières au-delà.
    Tests::attendre(v.charger());
    attendus.prepend(u"x2"_qs);
    attendus.prepend(u"x1"_qs);
    ASSERT_EQ(ids(v), attendus.mid(0, 130));
    ASSERT_TRUE(v.etat().valeur()->hasMore.value_or(false));
    Tests::attendre(v.chargerLaSuite());
    EXPECT_EQ(ids(v), attendus);
}
