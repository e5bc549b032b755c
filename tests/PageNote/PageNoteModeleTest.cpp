// L'état d'une page de note contre la doublure, en temps virtuel : le bail
// rendu après la purge à un passage et au départ, une réponse arrivée après un
// passage, le bail cédé à une fenêtre et la mémoire du dernier écran.

#include "Core/Annulation.h"
#include "Core/Apparence/Toasts.h"
#include "Core/Defauts.h"
#include "Core/Diagnostics/RapportDErreur.h"
#include "Core/Editeur/TransportCollab.h"
#include "Core/NotesCollab/BailNote.h"
#include "Core/PageNote/PageNoteModele.h"
#include "tests/NotesCollab/BancBail.h"

namespace {

// Un transport dont la page répond à la purge après `delai` ms.
class TransportLent final : public TransportCollab {
public:
    qint64 delai = 0;
    int purges = 0;
    int battements = 0;
    QCoro::Task<bool> purger() override {
        ++purges;
        if (delai > 0)
            co_await Annulation::attendre(this, delai);
        co_return true;
    }
    void battreBientot() override { ++battements; }
    void brancher(BailNote*, API*) override {}
};

NoteDetail note(const char* id, const char* titre) {
    NoteDetail n;
    n.id = QString::fromUtf8(id);
    n.title = QString::fromUtf8(titre);
    return n;
}

class PageNoteTest : public BancBail {
protected:
    void SetUp() override {
        BancBail::SetUp();
        for (const auto& j : JetonsCollaboratifs::partage().jetons())
            JetonsCollaboratifs::partage().retirer(j);
    }
    std::unique_ptr<PageNoteModele> page(BailNote& bail, bool enFenetre = false) {
        auto p = std::make_unique<PageNoteModele>(note("n1", "Point"), enFenetre, &bail, &transport, api1.get());
        Tests::attendre(p->ouvrir());
        return p;
    }
    static QString tenue(const BailNote& b) { return b.noteTenue().value_or(QString()); }
    TransportLent transport;
};

}  // namespace

TEST_F(PageNoteTest, unPassageRendLeBailApresLaPurge) {
    // La page répond à temps, ou jamais : le bail de la note quittée ne part qu'après, 15 s au plus.
    struct Cas {
        qint64 reponse;
        qint64 rendu;
    };
    for (const Cas c : {Cas{4000, 4000}, Cas{60000, PageNoteModele::delaiDePurge}}) {
        BailNote bail(std::nullopt, u"colonne"_qs, true);
        auto p = page(bail);
        ASSERT_EQ(tenue(bail), u"n1");
        transport.delai = c.reponse;
        const int battements = transport.battements;
        QCoro::Task<> passage = p->changerDeNote(note("n2", "Budget"));
        // La page montre tout de suite la nouvelle note ; l'éditeur vide encore l'ancienne.
        EXPECT_EQ(p->detail().id, u"n2");
        EXPECT_EQ(p->titre(), u"Budget");
        EXPECT_EQ(p->rangCourant(), -1);
        avancer(c.rendu - 1);
        laisserPasser(50);
        EXPECT_EQ(tenue(bail), u"n1") << c.reponse;
        EXPECT_TRUE(JetonsCollaboratifs::partage().jetons().contains(bail.jeton()));
        avancer(1);
        EXPECT_TRUE(Tests::attendreQue([&] { return tenue(bail) == u"n2"; })) << c.reponse;
        Tests::attendre(std::move(passage));
        EXPECT_EQ(transport.battements, battements + 1);
        avancer(60000);
        laisserPasser(50);
    }
}

TEST_F(PageNoteTest, unPassageDepasseLaissePlaceAuSuivant) {
    BailNote bail(std::nullopt, u"colonne"_qs, true);
    auto p = page(bail);
    transport.delai = 3000;
    QCoro::Task<> premier = p->changerDeNote(note("n2", "Budget"));
    avancer(1000);
    QCoro::Task<> second = p->changerDeNote(note("n1", "Point"));
    avancer(2000);
    // La purge du premier passage a répondu : il s'arrête sans rien rendre ni prendre.
    laisserPasser(50);
    EXPECT_EQ(tenue(bail), u"n1");
    const int tenues = bail.tenues();
    avancer(1000);
    Tests::attendre(std::move(second));
    Tests::attendre(std::move(premier));
    EXPECT_EQ(p->detail().id, u"n1");
    EXPECT_EQ(tenue(bail), u"n1");
    EXPECT_EQ(bail.tenues(), tenues + 1);
}

TEST_F(PageNoteTest, uneRelectureNeSAppliqueQuALaNoteQuiLaDemandee) {
    BailNote bail(std::nullopt, u"colonne"_qs, true);
    auto p = page(bail);
    serveur.deposer("/notes/n1", R"({"id":"n1","title":"Point revu","text":"# Point revu","version":2})");
    Tests::attendre(p->relire());
    EXPECT_EQ(p->detail().title, u"Point revu");
    EXPECT_EQ(p->titre(), u"Point revu");

    // La réponse pour n1 arrive après le passage à n2 : elle ne va pas dans la note montrée.
    transport.delai = 0;
    QCoro::Task<> relecture = p->relire();
    QCoro::Task<> passage = p->changerDeNote(note("n2", "Budget"));
    Tests::attendre(std::move(relecture));
    Tests::attendre(std::move(passage));
    EXPECT_EQ(p->detail().id, u"n2");
    EXPECT_EQ(p->detail().title, u"Budget");
    EXPECT_FALSE(p->adopterPour(u"n1"_qs, note("n1", "Point")));
    EXPECT_EQ(p->titre(), u"Budget");
}

TEST_F(PageNoteTest, leTitreDeLHote) {
    BailNote bail(std::nullopt, u"colonne"_qs, true);
    auto p = page(bail);
    NoteDetail n = note("n1", "Point");
    n.text = u"# Point\n\nCorps"_qs;
    p->poserDetail(n);
    p->titreDonne(u"n2"_qs, u"Autre"_qs);
    EXPECT_EQ(p->detail().title, u"Point");
    p->titreDonne(u"n1"_qs, u"Point du jour"_qs);
    EXPECT_EQ(p->detail().title, u"Point du jour");
    EXPECT_EQ(p->detail().text, u"# Point du jour\n\nCorps\n"_qs);
    EXPECT_EQ(p->titre(), u"Point du jour");
    // Le champ a le focus : la page garde ce qui s'y tape, mais un passage pose le titre de la note.
    p->definirTitreFocalise(true);
    p->definirTitre(u"En cours"_qs);
    p->titreDonne(u"n1"_qs, u"Encore"_qs);
    EXPECT_EQ(p->titre(), u"En cours");
    Tests::attendre(p->changerDeNote(note("n2", "Budget")));
    EXPECT_EQ(p->titre(), u"Budget");
}

TEST_F(PageNoteTest, leDepartRendLeBailSaufSIlEstRepris) {
    const QString cle = MemoireDEcran::cle;
    {
        BailNote bail(std::nullopt, u"colonne"_qs, true);
        auto p = page(bail);
        EXPECT_EQ(Defauts::standard().texte(cle), u"note|");
        transport.delai = 2000;
        p->quitter();
        EXPECT_EQ(Defauts::standard().texte(cle), u"notes|");
        p.reset();
        avancer(1999);
        laisserPasser(50);
        EXPECT_EQ(tenue(bail), u"n1");
        avancer(1);
        EXPECT_TRUE(Tests::attendreQue([&] { return !bail.noteTenue(); }));
    }
    {
        // La même note rouverte avant la fin de la purge garde son bail ; une fenêtre laisse la mémoire.
        BailNote bail(std::nullopt, u"fenetre"_qs, true);
        auto p = page(bail, true);
        EXPECT_EQ(Defauts::standard().texte(cle), u"fenetre-de-note|");
        transport.delai = 2000;
        p->quitter();
        EXPECT_EQ(Defauts::standard().texte(cle), u"fenetre-de-note|");
        auto rouverte = page(bail, true);
        avancer(2000);
        laisserPasser(100);
        EXPECT_EQ(tenue(bail), u"n1");
    }
}

TEST_F(PageNoteTest, uneNoteOuverteEnFenetre) {
    // Un bail exclusif est cédé à la fenêtre ; un bail collaboratif est pris et le pouls demandé.
    for (const bool collaboratif : {false, true}) {
        BailNote bail(std::nullopt, u"colonne"_qs, collaboratif);
        PageNoteModele p(note("n1", "Point"), false, &bail, &transport, api1.get());
        p.ouverteEnFenetre = [](const QString& id) { return id == u"n1"; };
        const int battements = transport.battements;
        Tests::attendre(p.ouvrir());
        if (collaboratif) {
            EXPECT_EQ(tenue(bail), u"n1");
            EXPECT_EQ(transport.battements, battements + 1);
        } else {
            EXPECT_EQ(bail.etat(), BailNote::Etat::ailleurs(PageNoteModele::libelleDeFenetre));
            EXPECT_EQ(transport.battements, battements);
        }
        bail.lacher();
    }
}

TEST_F(PageNoteTest, enregistrerLeTitre) {
    BailNote bail(std::nullopt, u"colonne"_qs, true);
    auto p = page(bail);
    int recharges = 0;
    p->recharger = [&]() -> QCoro::Task<> {
        ++recharges;
        co_return;
    };
    const auto patchs = [&] {
        std::vector<RequeteRecue> l;
        for (auto& r : serveur.requetes())
            if (r.methode == "PATCH")
                l.push_back(r);
        return l;
    };
    // Un titre vide ou inchangé n'envoie rien.
    for (const QString& t : {u"   "_qs, u"Point"_qs}) {
        p->definirTitre(t);
        Tests::attendre(p->enregistrerTitre());
    }
    EXPECT_TRUE(patchs().empty());
    p->definirTitre(u"  Point du jour "_qs);
    Tests::attendre(p->enregistrerTitre());
    ASSERT_EQ(patchs().size(), 1u);
    EXPECT_EQ(patchs()[0].chemin, "/api/assistant/notes/n1");
    EXPECT_EQ(corpsDe(patchs()[0]).dump(), R"({"title":"Point du jour"})");
    EXPECT_EQ(patchs()[0].entete("X-Quorel-Fusion"), "operations");
    EXPECT_EQ(p->detail().title, u"Point du jour");
    EXPECT_EQ(p->titre(), u"  Point du jour ");
    EXPECT_EQ(recharges, 1);
}

TEST_F(PageNoteTest, unTitreEnregistreResteAvecSaNote) {
    // Le titre tapé sur n1 part vers n1 même quand la page passe à n2 pendant la purge de l'éditeur.
    BailNote bail(std::nullopt, u"colonne"_qs, true);
    auto p = page(bail);
    p->purge.purger = [this]() -> QCoro::Task<> { co_await Annulation::attendre(&transport, 1000); };
    p->definirTitre(u"Nouveau"_qs);
    QCoro::Task<> enregistrement = p->enregistrerTitre();
    QCoro::Task<> passage = p->changerDeNote(note("n2", "Budget"));
    avancer(1000);
    Tests::attendre(std::move(enregistrement));
    Tests::attendre(std::move(passage));
    EXPECT_EQ(magasin("/notes/n1/title"), "Nouveau");
    EXPECT_EQ(magasin("/notes/n2/title"), "Budget");
    EXPECT_EQ(p->detail().id, u"n2");
    EXPECT_EQ(p->detail().title, u"Budget");
    EXPECT_EQ(p->titre(), u"Budget");
}

TEST_F(PageNoteTest, adopterUnTitreVenuDAilleurs) {
    struct Cas {
        std::optional<QString> nouveau;
        QString local;
        bool focalise;
        QString attendu;
    };
    for (const Cas& c : {
             Cas{std::nullopt, u"Point"_qs, false, u"Point"_qs},
             Cas{u"Point"_qs, u"Point"_qs, false, u"Point"_qs},
             Cas{u"Servi"_qs, u"Point"_qs, true, u"Point"_qs},
             Cas{u"Servi"_qs, u"Tapé"_qs, false, u"Point"_qs},
             Cas{u"Servi"_qs, u"Point"_qs, false, u"Servi"_qs},
             Cas{u"Servi"_qs, u""_qs, false, u"Servi"_qs},
         }) {
        PageNoteModele p(note("n1", "Point"), false, nullptr, &transport, api1.get());
        p.definirTitre(c.local);
        p.definirTitreFocalise(c.focalise);
        p.adopterLeTitre(c.nouveau);
        EXPECT_EQ(p.detail().title, c.attendu) << c.nouveau.value_or(u"-"_qs).toStdString() << c.local.toStdString();
        if (c.attendu == u"Servi") {
            EXPECT_EQ(p.titre(), u"Servi");
        }
    }
}

TEST_F(PageNoteTest, relancerLaTranscription) {
    serveur.deposer("/notes/n1", R"({"id":"n1","title":"Point","text":"","version":1,"transcriptionRelancable":true})");
    BailNote bail(std::nullopt, u"colonne"_qs, true);
    auto p = page(bail);
    Tests::attendre(p->relancerTranscription());
    EXPECT_EQ(p->detail().transcriptionRelancable, false);
    ASSERT_TRUE(Toasts::partage().courant());
    EXPECT_EQ(Toasts::partage().courant()->texte, u"La transcription est relancée.");

    // La réponse pour n1 arrive après le passage à n2 : n2 reste montrée telle quelle.
    serveur.deposer("/notes/n1", R"({"id":"n1","title":"Point","text":"","version":2,"transcriptionRelancable":true})");
    QCoro::Task<> relance = p->relancerTranscription();
    QCoro::Task<> passage = p->changerDeNote(note("n2", "Budget"));
    Tests::attendre(std::move(relance));
    Tests::attendre(std::move(passage));
    EXPECT_EQ(p->detail().id, u"n2");
    EXPECT_FALSE(p->detail().transcriptionRelancable.has_value());
    EXPECT_EQ(magasin("/notes/n1/transcriptionRelancable"), false);
}

TEST_F(PageNoteTest, lesDemandesDeCurseur) {
    BailNote bail(std::nullopt, u"colonne"_qs, true);
    auto p = page(bail);
    p->definirTitreFocalise(true);
    EXPECT_EQ(p->servirDemandeDeCurseur({u"n1"_qs, 1}), true);
    EXPECT_EQ(p->curseurCorps(), 1);
    EXPECT_FALSE(p->titreFocalise());
    // Un numéro déjà servi est ignoré, même pour la note montrée ; une autre note marque le sien.
    EXPECT_EQ(p->servirDemandeDeCurseur({u"n1"_qs, 1}), std::nullopt);
    EXPECT_EQ(p->servirDemandeDeCurseur({u"n2"_qs, 2}), false);
    EXPECT_EQ(p->servirDemandeDeCurseur({u"n1"_qs, 2}), std::nullopt);
    p->definirModeLecture(true);
    EXPECT_EQ(p->servirDemandeDeCurseur({u"n1"_qs, 3}), false);
    EXPECT_EQ(p->curseurCorps(), 1);
}

TEST_F(PageNoteTest, uneFenetreReprendUnBailRenduAilleurs) {
    // La colonne tient n1 ; la fenêtre la voit ailleurs et la reprend quand la colonne la rend.
    BailNote colonne(std::nullopt, u"colonne"_qs, false);
    Tests::attendre(colonne.tenir(u"n1"_qs, api1.get()));
    ASSERT_EQ(colonne.etat(), BailNote::Etat::tenu());
    BailNote bailFenetre(u"Linux · fenêtre"_qs, u"fenetre"_qs, false);
    PageNoteModele fenetre(note("n1", "Point"), true, &bailFenetre, &transport, api2.get());
    Tests::attendre(fenetre.ouvrir());
    ASSERT_EQ(bailFenetre.etat().cas, BailNote::Etat::Cas::ailleurs);
    colonne.lacher();
    EXPECT_TRUE(Tests::attendreQue([&] { return bailFenetre.etat() == BailNote::Etat::tenu(); }));
    bailFenetre.lacher();
}
