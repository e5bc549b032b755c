// L'éditeur d'une note contre la doublure, en temps virtuel : l'écriture
// différée, les écritures qui ne se chevauchent pas, le conflit de version,
// l'échec gardé, le changement de note après un échec, deux éditeurs sur une note.

#include "Core/API/Familles/Notes.h"
#include "Core/Apparence/Toasts.h"
#include "Core/Editeur/NoteEditeurModele.h"
#include "Core/FilDeDiscussion/AjoutALaNote.h"
#include "Core/Modeles/Notes/SourceDeNote.h"
#include "Core/NotesCollab/BailNote.h"
#include "Core/NotesCollab/Commentaires.h"
#include "Core/Notifications.h"
#include "tests/NotesCollab/BancBail.h"

#include "Plateforme/PressePapiers/PressePapiers.h"

namespace {

const std::string cheminNote = "/api/assistant/notes/n1";

class NoteEditeurTest : public BancBail {
protected:
    void SetUp() override {
        BancBail::SetUp();
        Toasts::partage().fermer();
        NoteEditeurModele::finirLaPanne();
        serveur.deposer("/notes/n1", R"({"id":"n1","title":"Point","text":"# Point\n\nBonjour","version":"3"})");
    }

    NoteDetail lireNote(API* api) { return Tests::attendre(api->note(&proprietaire, u"n1"_qs, std::nullopt)); }

    std::vector<RequeteRecue> ecritures() const {
        std::vector<RequeteRecue> r;
        for (auto& q : requetesSur(cheminNote))
            if (q.methode == "PUT")
                r.push_back(q);
        return r;
    }

    // La note répond à `methode` après `ms` millisecondes.
    void ralentir(const char* methode, int ms, const char* corps) {
        ReponseScriptee lente{200, corps};
        lente.delai = std::chrono::milliseconds(ms);
        serveur.scripter(methode, cheminNote, lente);
    }

    // Attend la fin d'une écriture (propre, enregistrée ou en échec).
    bool attendreEtat(const NoteEditeurModele& e, EtatNote etat) {
        return Tests::attendreQue([&] { return e.etat() == etat; });
    }

    Plateforme::PressePapiersEnMemoire pressePapiers;
};

QString texteEcrit(const RequeteRecue& r) {
    return QString::fromStdString(nlohmann::ordered_json::parse(r.corps)["text"].get<std::string>());
}

}  // namespace

TEST(NormaliserCorps, neGardeQueLesDifferencesQuiComptent) {
    const struct {
        const char16_t* entree;
        const char16_t* attendu;
    } cas[] = {
        {u"a\r\nb\rc\nd", u"a\nb\nc\nd"},
        {u"a \t \nb\t", u"a\nb"},
        {u"a\n\nb", u"a\n\nb"},
        {u"a\n\n\nb", u"a\n\nb"},
        {u"a\n \t\n\r\n  \nb", u"a\n\nb"},
        {u"a\r\r\rb", u"a\n\nb"},
        {u"\n\n  a  b  \n\n\n", u"a  b"},
        {u"  a\n  b", u"a\n  b"},
        {u"a\r", u"a"},
        {u" \r\n\t", u""},
    };
    for (const auto& c : cas)
        EXPECT_EQ(NoteEditeurModele::normaliser(QString::fromUtf16(c.entree)), QString::fromUtf16(c.attendu))
            << QString::fromUtf16(c.entree).toStdString();
}

TEST_F(NoteEditeurTest, uneEcritureUneSecondeEtDemieApresLaDerniereFrappe) {
    BailNote bail(std::nullopt, u"colonne"_qs, false);
    Tests::attendre(bail.tenir(u"n1"_qs, api1.get()));
    NoteEditeurModele e(api1.get(), &bail, nullptr, &pressePapiers);
    Tests::attendre(e.poserNote(lireNote(api1.get())));
    EXPECT_EQ(e.markdown(), u"Bonjour");
    EXPECT_EQ(e.version(), u"3"_qs);

    // Rien que des fins de ligne et des espaces : pas une modification.
    e.changerMarkdown(u"\r\n\r\nBonjour   \r\n\n\n\n"_qs);
    EXPECT_EQ(e.etat(), EtatNote::propre);

    for (int i = 0; i < 5; ++i) {
        e.changerMarkdown(u"Bonjour"_qs + QString(i + 1, u'!'));
        EXPECT_EQ(e.etat(), EtatNote::modifie);
        avancer(500);
    }
    EXPECT_TRUE(ecritures().empty());
    avancer(699);
    laisserPasser(50);
    EXPECT_TRUE(ecritures().empty());
    avancer(1);
    ASSERT_TRUE(attendreEtat(e, EtatNote::enregistre));
    const auto faites = ecritures();
    ASSERT_EQ(faites.size(), 1u);
    EXPECT_EQ(texteEcrit(faites[0]), sourceDeNote(u"Point"_qs, u"Bonjour!!!!!"_qs));
    EXPECT_EQ(faites[0].entete("X-Quorel-Bail"), bail.jeton().toStdString());
    EXPECT_EQ(faites[0].entete("X-Quorel-Version"), "3");
    EXPECT_EQ(e.version(), u"4"_qs);
    EXPECT_TRUE(e.majLe());
    EXPECT_TRUE(NotesEnFenetre::partage().touchees.contains(u"n1"_qs));
}

TEST_F(NoteEditeurTest, jamaisDeuxEcrituresALaFois) {
    BailNote bail(std::nullopt, u"colonne"_qs, false);
    Tests::attendre(bail.tenir(u"n1"_qs, api1.get()));
    NoteEditeurModele e(api1.get(), &bail, nullptr, &pressePapiers);
    Tests::attendre(e.poserNote(lireNote(api1.get())));
    ralentir("PUT", 300, R"({"version":"4"})");

    e.changerMarkdown(u"un"_qs);
    avancer(1200);
    ASSERT_TRUE(Tests::attendreQue([&] { return ecritures().size() == 1; }));
    EXPECT_EQ(e.etat(), EtatNote::enregistrement);
    // Ce que la réponse imposée annonce, le magasin le tient aussi.
    serveur.deposer("/notes/n1/version", R"("4")");
    e.changerMarkdown(u"deux"_qs);
    EXPECT_EQ(e.etat(), EtatNote::modifie);
    avancer(1200);
    laisserPasser(100);
    EXPECT_EQ(ecritures().size(), 1u) << "la seconde attend la première";
    ASSERT_TRUE(Tests::attendreQue([&] { return ecritures().size() == 2; }));
    ASSERT_TRUE(attendreEtat(e, EtatNote::enregistre));
    EXPECT_EQ(ecritures()[1].entete("X-Quorel-Version"), "4");
    EXPECT_EQ(texteEcrit(ecritures()[1]), sourceDeNote(u"Point"_qs, u"deux"_qs));
}

TEST_F(NoteEditeurTest, unConflitDeVersion) {
    BailNote bail(std::nullopt, u"colonne"_qs, true);
    NoteEditeurModele e(api1.get(), &bail, nullptr, &pressePapiers);
    Tests::attendre(e.poserNote(lireNote(api1.get())));
    // Écrite ailleurs entre-temps.
    serveur.deposer("/notes/n1", R"({"id":"n1","title":"Point","text":"# Point\n\nAilleurs","version":"9"})");
    e.changerMarkdown(u"Mon texte"_qs);
    EXPECT_TRUE(Tests::attendre(e.enregistrer()));
    EXPECT_EQ(pressePapiers.texte(), u"Mon texte"_qs);
    ASSERT_TRUE(Toasts::partage().courant());
    EXPECT_EQ(Toasts::partage().courant()->texte, NoteEditeurModele::messageDeConflit);
    EXPECT_EQ(e.markdown(), u"Ailleurs") << "la version enregistrée est montrée";
    EXPECT_EQ(e.version(), u"9"_qs);
    EXPECT_EQ(e.etat(), EtatNote::propre);
    ASSERT_TRUE(e.courante());
    // La frappe suivante part de la version lue : pas de faux conflit.
    e.changerMarkdown(u"Ailleurs, et plus"_qs);
    EXPECT_TRUE(Tests::attendre(e.enregistrer()));
    EXPECT_EQ(e.etat(), EtatNote::enregistre);
}

TEST_F(NoteEditeurTest, unEchecGardeLeTexteEtLaFrappeSuivanteLEcrit) {
    BailNote bail(std::nullopt, u"colonne"_qs, true);
    NoteEditeurModele e(api1.get(), &bail, nullptr, &pressePapiers);
    Tests::attendre(e.poserNote(lireNote(api1.get())));
    serveur.scripter("PUT", cheminNote, {500, R"({"message":"Panne du service."})"});
    e.changerMarkdown(u"Important"_qs);
    avancer(1200);
    ASSERT_TRUE(attendreEtat(e, EtatNote::echec));
    EXPECT_EQ(e.markdown(), u"Important");
    EXPECT_EQ(Toasts::partage().courant()->texte, NoteEditeurModele::messageDePanne);
    EXPECT_EQ(bail.etat(), BailNote::Etat::inconnu()) << "seul un 409 touche au bail";

    e.changerMarkdown(u"Important !"_qs);
    avancer(1200);
    ASSERT_TRUE(attendreEtat(e, EtatNote::enregistre));
    EXPECT_EQ(texteEcrit(ecritures().back()), sourceDeNote(u"Point"_qs, u"Important !"_qs));
}

TEST_F(NoteEditeurTest, uneEcritureAnnuleeFinitEnEchecSansToast) {
    BailNote bail(std::nullopt, u"colonne"_qs, true);
    NoteEditeurModele e(api2.get(), &bail, nullptr, &pressePapiers);
    Tests::attendre(e.poserNote(lireNote(api2.get())));
    ralentir("PUT", 2000, R"({"version":"4"})");
    e.changerMarkdown(u"Gardé"_qs);
    avancer(1200);
    ASSERT_TRUE(Tests::attendreQue([&] { return ecritures().size() == 1; }));
    ASSERT_EQ(e.etat(), EtatNote::enregistrement);
    // Le client s'en va pendant l'écriture : elle est annulée, le texte reste à réécrire.
    api2.reset();
    ASSERT_TRUE(attendreEtat(e, EtatNote::echec));
    EXPECT_FALSE(Toasts::partage().courant());
    EXPECT_EQ(e.markdown(), u"Gardé");
}

TEST_F(NoteEditeurTest, changerDeNoteApresUnEchecLaisseLeTexteAuPressePapiers) {
    serveur.deposer("/notes/n2", R"({"id":"n2","title":"Autre","text":"# Autre\n\nx","version":"1"})");
    BailNote bail(std::nullopt, u"colonne"_qs, true);
    NoteEditeurModele e(api1.get(), &bail, nullptr, &pressePapiers);
    Tests::attendre(e.poserNote(lireNote(api1.get())));
    // Le service refuse toute écriture de n1.
    serveur.scripter("PUT", cheminNote, {500, R"({"message":"Panne."})", {}, {}, false, 0});
    e.changerMarkdown(u"Perdu ?"_qs);
    EXPECT_FALSE(Tests::attendre(e.enregistrer()));
    ASSERT_EQ(e.etat(), EtatNote::echec);

    // Le changement de note purge d'abord (une nouvelle tentative), puis sauve le texte.
    Tests::attendre(e.poserNote(Tests::attendre(api1->note(&proprietaire, u"n2"_qs, std::nullopt))));
    EXPECT_EQ(ecritures().size(), 2u);
    EXPECT_EQ(pressePapiers.texte(), u"Perdu ?"_qs);
    EXPECT_EQ(Toasts::partage().courant()->texte, NoteEditeurModele::messageDeTexteSauve);
    EXPECT_EQ(e.markdown(), u"x");
    EXPECT_EQ(e.etat(), EtatNote::propre);
    EXPECT_FALSE(e.courante());
}

TEST_F(NoteEditeurTest, changerDeNoteEcritDAbordLaModificationEnAttente) {
    serveur.deposer("/notes/n2", R"({"id":"n2","title":"Autre","text":"# Autre\n\nx","version":"1"})");
    BailNote bail(std::nullopt, u"colonne"_qs, true);
    NoteEditeurModele e(api1.get(), &bail, nullptr, &pressePapiers);
    Tests::attendre(e.poserNote(lireNote(api1.get())));
    e.changerMarkdown(u"y"_qs);
    Tests::attendre(e.poserNote(Tests::attendre(api1->note(&proprietaire, u"n2"_qs, std::nullopt))));
    ASSERT_EQ(ecritures().size(), 1u);
    EXPECT_EQ(texteEcrit(ecritures()[0]), sourceDeNote(u"Point"_qs, u"y"_qs));
    EXPECT_FALSE(pressePapiers.texte()) << "écrite : rien à sauver";
    avancer(1200);
    laisserPasser(50);
    EXPECT_EQ(ecritures().size(), 1u) << "l'écriture différée est annulée";
}

TEST_F(NoteEditeurTest, lAdoption) {
    serveur.deposer("/notes/n1", R"({"id":"n1","title":"Sans titre","text":"# Sans titre\n\n- a\n- b","version":"3"})");
    BailNote bail(std::nullopt, u"colonne"_qs, true);
    NoteEditeurModele e(api1.get(), &bail, nullptr, &pressePapiers);
    const NoteDetail n = lireNote(api1.get());
    Tests::attendre(e.poserNote(n));
    EXPECT_EQ(e.titre(), QString());
    EXPECT_FALSE(e.blocs().isEmpty());
    ASSERT_TRUE(e.chargeCollab());
    EXPECT_EQ(*e.chargeCollab(), (ChargeCollabMac{1, u"n1"_qs, e.markdown(), u"3"_qs, bail.jeton()}));
    e.prendreLaNote(n);
    EXPECT_EQ(e.chargeCollab()->cle, 2) << "une clé neuve à chaque adoption";
    BailNote exclusif(std::nullopt, u"fenetre"_qs, false);
    NoteEditeurModele ex(api1.get(), &exclusif, nullptr, &pressePapiers);
    Tests::attendre(ex.poserNote(n));
    EXPECT_FALSE(ex.chargeCollab());
}

TEST_F(NoteEditeurTest, deuxEditeursSurUneNote) {
    BailNote bail1(std::nullopt, u"colonne"_qs, false);
    BailNote bail2(u"Linux · fenêtre"_qs, u"fenetre"_qs, false);
    Tests::attendre(bail1.tenir(u"n1"_qs, api1.get()));
    Tests::attendre(bail2.tenir(u"n1"_qs, api2.get()));
    ASSERT_EQ(bail2.etat(), BailNote::Etat::ailleurs(u"Linux"_qs));
    NoteEditeurModele e1(api1.get(), &bail1, nullptr, &pressePapiers);
    NoteEditeurModele e2(api2.get(), &bail2, nullptr, &pressePapiers);
    Tests::attendre(e1.poserNote(lireNote(api1.get())));
    Tests::attendre(e2.poserNote(lireNote(api2.get())));

    // Le second ne peut pas écrire : ses frappes ne marquent rien.
    e2.changerMarkdown(u"de la fenêtre"_qs);
    EXPECT_EQ(e2.etat(), EtatNote::propre);
    e1.changerMarkdown(u"de la colonne"_qs);
    avancer(1200);
    ASSERT_TRUE(attendreEtat(e1, EtatNote::enregistre));
    ASSERT_EQ(ecritures().size(), 1u);

    // La colonne rend la note ; la fenêtre la prend, part de la note servie, et
    // sa première écriture passe. Ce qu'elle avait tapé sans pouvoir écrire est
    // au presse-papiers.
    bail1.lacher();
    ASSERT_TRUE(Tests::attendreQue([&] { return magasin("/baux/n1").is_null(); }));
    avancer(20000);
    ASSERT_TRUE(Tests::attendreQue([&] { return bail2.etat() == BailNote::Etat::tenu() && e2.peutEcrire(); }));
    EXPECT_EQ(e2.markdown(), u"de la colonne");
    EXPECT_EQ(pressePapiers.texte(), u"de la fenêtre"_qs);
    e2.changerMarkdown(u"de la colonne, enfin de la fenêtre"_qs);
    EXPECT_TRUE(Tests::attendre(e2.enregistrer()));
    EXPECT_EQ(e2.etat(), EtatNote::enregistre);
    EXPECT_EQ(magasin("/notes/n1/text"),
              sourceDeNote(u"Point"_qs, u"de la colonne, enfin de la fenêtre"_qs).toStdString());
}

TEST_F(NoteEditeurTest, laPurgeEcritSansAttendre) {
    BailNote bail(std::nullopt, u"colonne"_qs, true);
    NoteEditeurModele e(api1.get(), &bail, nullptr, &pressePapiers);
    Tests::attendre(e.poserNote(lireNote(api1.get())));
    const PurgeEditeur poignee = e.poignee();
    Tests::attendre(poignee.purger());
    EXPECT_TRUE(ecritures().empty()) << "rien à vider";
    e.changerMarkdown(u"vite"_qs);
    Tests::attendre(poignee.purger());
    EXPECT_EQ(ecritures().size(), 1u);
    EXPECT_EQ(e.etat(), EtatNote::enregistre);
    avancer(1200);
    laisserPasser(50);
    EXPECT_EQ(ecritures().size(), 1u) << "l'écriture différée est annulée";

    // Ce que la page tenait encore, rendu pendant la purge, part avec elle.
    e.rattraperLaPage = [&]() -> QCoro::Task<> {
        e.changerMarkdown(u"vite, et rendu en retard"_qs);
        co_return;
    };
    e.changerMarkdown(u"vite, et"_qs);
    Tests::attendre(poignee.purger());
    ASSERT_EQ(ecritures().size(), 2u);
    EXPECT_EQ(texteEcrit(ecritures()[1]), sourceDeNote(u"Point"_qs, u"vite, et rendu en retard"_qs));
    EXPECT_EQ(e.etat(), EtatNote::enregistre);
    avancer(1200);
    laisserPasser(50);
    EXPECT_EQ(ecritures().size(), 2u) << "l'écriture différée de ce qui est rendu est annulée";
}

// Ce que la page rend pendant une écriture en vol : la réponse ne le dit pas enregistré,
// la sortie l'attend et la purge l'écrit.
TEST_F(NoteEditeurTest, uneFrappePendantLEcritureResteAEcrire) {
    BailNote bail(std::nullopt, u"colonne"_qs, true);
    NoteEditeurModele e(api1.get(), &bail, nullptr, &pressePapiers);
    Tests::attendre(e.poserNote(lireNote(api1.get())));
    ralentir("PUT", 300, R"({"version":"4"})");
    e.changerMarkdown(u"avant la fi"_qs);
    auto premiere = e.enregistrer();
    ASSERT_TRUE(Tests::attendreQue([&] { return ecritures().size() == 1; }));
    serveur.deposer("/notes/n1/version", R"("4")");
    e.changerMarkdown(u"avant la fin"_qs);
    EXPECT_TRUE(Tests::attendre(std::move(premiere)));
    EXPECT_EQ(e.etat(), EtatNote::modifie);
    EXPECT_TRUE(NoteEditeurModele::texteEnAttente());
    Tests::attendre(e.purger());
    ASSERT_EQ(ecritures().size(), 2u);
    EXPECT_EQ(texteEcrit(ecritures()[1]), sourceDeNote(u"Point"_qs, u"avant la fin"_qs));
    EXPECT_EQ(ecritures()[1].entete("X-Quorel-Version"), "4");
    EXPECT_EQ(e.etat(), EtatNote::enregistre);
    EXPECT_FALSE(NoteEditeurModele::texteEnAttente());
}

TEST_F(NoteEditeurTest, enCollaborationLaPageEcritParSesOperations) {
    BailNote bail(std::nullopt, u"colonne"_qs, true);
    TransportCollabDouble transport;
    NoteEditeurModele e(api1.get(), &bail, &transport, &pressePapiers);
    Tests::attendre(e.poserNote(lireNote(api1.get())));
    e.poserPageCollab(true);
    e.changerMarkdown(u"par la page"_qs);
    EXPECT_EQ(e.etat(), EtatNote::propre);
    EXPECT_TRUE(Tests::attendre(e.enregistrer()));
    EXPECT_EQ(transport.purges, 1);
    EXPECT_TRUE(ecritures().empty());

    // La page ne confirme pas : tout le corps va au presse-papiers, à la place de ce qui y était.
    transport.reponseDePurge = false;
    pressePapiers.poser(u"ancien"_qs, u"<b>ancien</b>"_qs);
    Tests::attendre(e.purger());
    EXPECT_EQ(pressePapiers.texte(), u"par la page"_qs);
    EXPECT_FALSE(pressePapiers.html());
    EXPECT_EQ(Toasts::partage().courant()->texte, NoteEditeurModele::messageDeTexteSauve);
}

TEST_F(NoteEditeurTest, lesEtatsRapportesParLaPage) {
    BailNote bail(std::nullopt, u"colonne"_qs, true);
    BailNote exclusif(std::nullopt, u"fenetre"_qs, false);
    NoteEditeurModele e(api1.get(), &bail, nullptr, &pressePapiers);
    NoteEditeurModele ex(api1.get(), &exclusif, nullptr, &pressePapiers);
    int relectures = 0;
    e.recharger = [&]() -> QCoro::Task<> {
        ++relectures;
        co_return;
    };

    // Avant le corps posé, avant que la page dise collaborer, ou en exclusif : rien.
    e.poserPageCollab(true);
    e.recevoirEtatDeLaPage(EtatNote::modifie, std::nullopt);
    EXPECT_EQ(e.etat(), EtatNote::propre);
    const NoteDetail n = lireNote(api1.get());
    Tests::attendre(e.poserNote(n));
    Tests::attendre(ex.poserNote(n));
    ex.poserPageCollab(true);
    ex.recevoirEtatDeLaPage(EtatNote::modifie, std::nullopt);
    EXPECT_EQ(ex.etat(), EtatNote::propre);

    NotesEnFenetre::partage().touchees.clear();
    e.recevoirEtatDeLaPage(EtatNote::modifie, u"autre"_qs);
    EXPECT_EQ(e.etat(), EtatNote::propre) << "une autre note";
    e.recevoirEtatDeLaPage(EtatNote::modifie, std::nullopt);
    EXPECT_EQ(e.etat(), EtatNote::modifie);
    EXPECT_TRUE(NotesEnFenetre::partage().touchees.contains(u"n1"_qs));

    // Enregistrée pendant « modifie » : ni date ni relecture.
    const auto majAvant = e.majLe();
    e.recevoirEtatDeLaPage(EtatNote::enregistre, u"n1"_qs);
    EXPECT_EQ(e.etat(), EtatNote::enregistre);
    EXPECT_EQ(e.majLe(), majAvant);
    EXPECT_EQ(relectures, 0);

    e.recevoirEtatDeLaPage(EtatNote::enregistrement, u"n1"_qs);
    e.recevoirEtatDeLaPage(EtatNote::enregistre, u"n1"_qs);
    e.recevoirEtatDeLaPage(EtatNote::enregistre, u"n1"_qs);
    EXPECT_EQ(relectures, 1);
    EXPECT_EQ(e.majLe(), horloge.maintenant().toUTC().toString(u"yyyy-MM-ddTHH:mm:ss'Z'"_qs));
    e.recevoirEtatDeLaPage(EtatNote::echec, std::nullopt);
    EXPECT_EQ(e.etat(), EtatNote::echec);
}

TEST_F(NoteEditeurTest, lEnregistrementDuTitre) {
    BailNote bail(std::nullopt, u"colonne"_qs, true);
    NoteEditeurModele e(api1.get(), &bail, nullptr, &pressePapiers);
    Tests::attendre(e.poserNote(lireNote(api1.get())));
    int relectures = 0;
    e.recharger = [&]() -> QCoro::Task<> {
        ++relectures;
        co_return;
    };
    auto patchs = [&] {
        std::vector<RequeteRecue> r;
        for (auto& q : requetesSur(cheminNote))
            if (q.methode == "PATCH")
                r.push_back(q);
        return r;
    };

    // Inchangé ou blanc : rien ne part, le corps n'est pas vidé.
    e.changerMarkdown(u"corps en attente"_qs);
    e.changerTitre(u"Point"_qs);
    Tests::attendre(e.enregistrerTitre());
    e.changerTitre(u" \t "_qs);
    Tests::attendre(e.enregistrerTitre());
    EXPECT_EQ(e.titre(), u"Point");
    EXPECT_TRUE(patchs().empty());
    EXPECT_TRUE(ecritures().empty());

    // Rogné, après la purge du corps, avec la fusion des opérations.
    // Les espaces insécables aux bouts comptent comme des espaces.
    e.changerTitre(u"\u00a0 Point du lundi \t\u202f"_qs);
    Tests::attendre(e.enregistrerTitre());
    ASSERT_EQ(patchs().size(), 1u);
    EXPECT_EQ(corpsDe(patchs()[0]).dump(), R"({"title":"Point du lundi"})");
    EXPECT_EQ(patchs()[0].entete("X-Quorel-Fusion"), "operations");
    EXPECT_EQ(patchs()[0].entete("X-Quorel-Bail"), bail.jeton().toStdString());
    ASSERT_EQ(ecritures().size(), 1u) << "le corps d'abord";
    EXPECT_EQ(e.courante()->title, u"Point du lundi");
    EXPECT_TRUE(e.courante()->text.startsWith(u"# Point du lundi"_qs));
    EXPECT_EQ(e.noteDuCorps()->title, u"Point du lundi");
    EXPECT_EQ(relectures, 2) << "après le corps, puis après le titre";

    // Un refus : le bail le lit, un message le dit, le titre reste.
    serveur.scripter("PATCH", cheminNote, {409, R"({"message":"Cette note est ouverte en modification sur Bureau."})"});
    e.changerTitre(u"Autre"_qs);
    Tests::attendre(e.enregistrerTitre());
    EXPECT_EQ(Toasts::partage().courant()->texte, u"Cette note est ouverte en modification sur Bureau.");
    EXPECT_EQ(e.titre(), u"Autre");
    EXPECT_EQ(e.courante()->title, u"Point du lundi");
}

TEST_F(NoteEditeurTest, laPurgeReessaieUnEchecUneFois) {
    BailNote bail(std::nullopt, u"colonne"_qs, true);
    NoteEditeurModele e(api1.get(), &bail, nullptr, &pressePapiers);
    Tests::attendre(e.poserNote(lireNote(api1.get())));
    serveur.scripter("PUT", cheminNote, {500, R"({"message":"Panne."})"});
    e.changerMarkdown(u"a"_qs);
    EXPECT_FALSE(Tests::attendre(e.enregistrer()));
    Tests::attendre(e.purger());
    EXPECT_EQ(ecritures().size(), 2u);
    EXPECT_EQ(e.etat(), EtatNote::enregistre);
    Tests::attendre(e.purger());
    EXPECT_EQ(ecritures().size(), 2u) << "enregistrée : rien à vider";
}

TEST_F(NoteEditeurTest, laReunionRendue) {
    BailNote bail(std::nullopt, u"colonne"_qs, true);
    NoteEditeurModele e(api1.get(), &bail, nullptr, &pressePapiers);
    Tests::attendre(e.poserNote(lireNote(api1.get())));
    int relectures = 0;
    e.recharger = [&]() -> QCoro::Task<> {
        ++relectures;
        co_return;
    };
    NoteDetail rendue = lireNote(api1.get());
    rendue.title = u"Sans titre"_qs;
    e.poserTitreFocalise(true);
    e.changerTitre(u"Je tape"_qs);
    e.poserReunionRendue(rendue);
    EXPECT_EQ(e.titre(), u"Je tape");
    e.poserTitreFocalise(false);
    e.poserReunionRendue(rendue);
    EXPECT_EQ(e.titre(), QString());
    EXPECT_EQ(e.complement()->title, u"Sans titre");
    EXPECT_EQ(relectures, 2);
}

TEST_F(NoteEditeurTest, laMiseEnPage) {
    BailNote bail(std::nullopt, u"colonne"_qs, true);
    NoteEditeurModele e(api1.get(), &bail, nullptr, &pressePapiers);
    Tests::attendre(e.poserNote(lireNote(api1.get())));
    const std::string chemin = "/api/assistant/notes/n1/mise-en-page";
    MiseEnPageNote mep;
    e.changerMiseEnPage(mep);
    avancer(400);
    laisserPasser(50);
    EXPECT_TRUE(requetesSur(chemin).empty()) << "celle reçue";

    for (int i = 1; i <= 3; ++i) {
        mep.icone = u"%1"_qs.arg(i);
        mep.reunion = MiseEnPageReunion{};
        e.changerMiseEnPage(mep);
        avancer(100);
    }
    avancer(299);
    laisserPasser(50);
    EXPECT_TRUE(requetesSur(chemin).empty());
    avancer(1);
    ASSERT_TRUE(Tests::attendreQue([&] { return requetesSur(chemin).size() == 1; }));
    const auto corps = corpsDe(requetesSur(chemin)[0]);
    EXPECT_EQ(corps["layout"]["icone"], "3");
    EXPECT_FALSE(corps["layout"].contains("reunion")) << "sans sa partie réunion";
    EXPECT_EQ(requetesSur(chemin)[0].entete("X-Quorel-Fusion"), "operations");
    ASSERT_TRUE(Tests::attendreQue([&] { return e.miseEnPageRecue() == mep; }));
}

TEST_F(NoteEditeurTest, enDisparaissant) {
    BailNote bail(std::nullopt, u"colonne"_qs, false);
    Tests::attendre(bail.tenir(u"n1"_qs, api1.get()));
    NoteEditeurModele e(api1.get(), &bail, nullptr, &pressePapiers);
    Tests::attendre(e.poserNote(lireNote(api1.get())));
    const std::string chemin = "/api/assistant/notes/n1/mise-en-page";

    // Le titre change et le corps ne s'écrit pas : le corps a son repli avant le titre.
    serveur.scripter("PUT", cheminNote, {500, R"({"message":"Panne."})", {}, {}, false, 0});
    e.changerMarkdown(u"à garder"_qs);
    e.changerTitre(u"Nouveau titre"_qs);
    MiseEnPageNote mep;
    mep.icone = u"📌"_qs;
    mep.reunion = MiseEnPageReunion{};
    e.changerMiseEnPage(mep);
    e.disparaitre();
    ASSERT_TRUE(Tests::attendreQue([&] { return pressePapiers.texte() == u"à garder"_qs; }));
    ASSERT_TRUE(Tests::attendreQue([&] { return requetesSur(chemin).size() == 1; }));
    EXPECT_TRUE(corpsDe(requetesSur(chemin)[0])["layout"].contains("reunion")) << "telle quelle";
    EXPECT_FALSE(requetesSur(chemin)[0].entete("X-Quorel-Fusion").size());
    ASSERT_TRUE(Tests::attendreQue([&] {
        for (auto& q : requetesSur(cheminNote))
            if (q.methode == "PATCH")
                return true;
        return false;
    }));
    avancer(1200);
    laisserPasser(50);
    EXPECT_EQ(requetesSur(chemin).size(), 1u) << "l'écriture différée est annulée";
}

TEST_F(NoteEditeurTest, laPageDitSiElleCollabore) {
    BailNote bail(std::nullopt, u"colonne"_qs, false);
    Tests::attendre(bail.tenir(u"n1"_qs, api1.get()));
    NoteEditeurModele e(api1.get(), &bail, nullptr, &pressePapiers);
    Tests::attendre(e.poserNote(lireNote(api1.get())));
    e.changerMarkdown(u"avant la collaboration"_qs);
    serveur.oublierRequetes();

    Tests::attendre(e.pageDit(true));
    ASSERT_EQ(ecritures().size(), 1u) << "les modifications écrites d'abord";
    EXPECT_EQ(texteEcrit(ecritures()[0]), sourceDeNote(u"Point"_qs, u"avant la collaboration"_qs));
    EXPECT_TRUE(bail.collaboratif());
    EXPECT_TRUE(e.collabDuMac());
    const auto relue = requetesSur(cheminNote).back();
    EXPECT_EQ(relue.methode, "GET");
    EXPECT_EQ(relue.entete("X-Quorel-Bail"), bail.jeton().toStdString());
    EXPECT_EQ(e.markdown(), u"avant la collaboration");
    EXPECT_EQ(e.etat(), EtatNote::propre);
    EXPECT_EQ(e.version(), u"4"_qs);
    ASSERT_TRUE(e.chargeCollab());

    // Le même avis ne refait rien ; l'inverse rend le mode exclusif et retire la charge.
    const size_t n = serveur.requetes().size();
    Tests::attendre(e.pageDit(true));
    EXPECT_EQ(serveur.requetes().size(), n);
    Tests::attendre(e.pageDit(false));
    EXPECT_FALSE(e.chargeCollab());
    EXPECT_FALSE(bail.collaboratif());
    EXPECT_EQ(bail.etat(), BailNote::Etat::tenu());
}

TEST_F(NoteEditeurTest, leSuiviDuCompteRendu) {
    serveur.deposer("/notes/n1", R"({"id":"n1","title":"Point","text":"# Point\n\nBonjour","version":"3",
        "layout":{"version":1,"tableaux":[],"reunion":{"etat":"en_cours","duree":0,"tours":[]}}})");
    const std::string chemin = "/api/assistant/notes/reunions/n1";
    // Collaboratif sans page qui collabore : aucun entretien, la seule attente est celle du suivi.
    BailNote bail(std::nullopt, u"colonne"_qs, true);
    NoteEditeurModele e(api1.get(), &bail, nullptr, &pressePapiers);
    Tests::attendre(e.poserNote(lireNote(api1.get())));
    ASSERT_TRUE(e.reunion());

    serveur.scripter("GET", chemin, {200, R"({"etat":"en_cours","duree":1})"});
    serveur.scripter("GET", chemin, {500, R"({"message":"Panne."})"});
    serveur.scripter("GET", chemin, {200, R"({"etat":"termine","duree":1})"});
    avancer(3999);
    laisserPasser(50);
    EXPECT_TRUE(requetesSur(chemin).empty());
    avancer(1);
    ASSERT_TRUE(Tests::attendreQue([&] { return requetesSur(chemin).size() == 1; }));
    // La suite au pas de l'horloge, le temps que chaque réponse arrive.
    auto pousserJusqua = [&](const std::function<bool()>& condition) {
        for (int i = 0; i < 40 && !condition(); ++i) {
            avancer(500);
            Tests::attendreQue(condition, 100);
        }
        return condition();
    };
    ASSERT_TRUE(pousserJusqua([&] { return requetesSur(chemin).size() == 2; })) << "un échec ne l'arrête pas";
    serveur.deposer("/notes/n1", R"({"id":"n1","title":"Point","text":"# Point\n\nCompte rendu","version":"5",
        "annexes":[{"kind":"transcription","chars":10}],
        "layout":{"version":1,"tableaux":[],"reunion":{"etat":"termine","duree":1,"tours":[]}}})");
    ASSERT_TRUE(pousserJusqua([&] { return e.markdown() == u"Compte rendu"; }));
    EXPECT_EQ(e.version(), u"5"_qs);
    EXPECT_EQ(e.reunion()->etat, u"termine");
    EXPECT_EQ(e.annexes().size(), 1);
    EXPECT_EQ(e.noteDuCorps()->version, u"5"_qs);
    avancer(8000);
    laisserPasser(50);
    EXPECT_EQ(requetesSur(chemin).size(), 3u) << "fini";

    // La frappe suivante part de la version relue.
    e.changerMarkdown(u"Compte rendu relu"_qs);
    EXPECT_TRUE(Tests::attendre(e.enregistrer()));
    EXPECT_EQ(e.etat(), EtatNote::enregistre);
}

TEST_F(NoteEditeurTest, leSuiviFinitAvecLAdoptionSuivanteEtAvecLEditeur) {
    serveur.deposer("/notes/n1", R"({"id":"n1","title":"Point","text":"# Point","version":"3",
        "layout":{"version":1,"tableaux":[],"reunion":{"etat":"en_attente","duree":0,"tours":[]}}})");
    serveur.deposer("/notes/n2", R"({"id":"n2","title":"Autre","text":"# Autre","version":"1"})");
    const std::string chemin = "/api/assistant/notes/reunions/n1";
    BailNote bail(std::nullopt, u"colonne"_qs, true);
    auto e = std::make_unique<NoteEditeurModele>(api1.get(), &bail, nullptr, &pressePapiers);
    const NoteDetail avecReunion = lireNote(api1.get());
    Tests::attendre(e->poserNote(avecReunion));
    e->prendreLaNote(avecReunion);
    avancer(4000);
    ASSERT_TRUE(Tests::attendreQue([&] { return requetesSur(chemin).size() == 1; })) << "un seul suivi";
    laisserPasser(50);
    EXPECT_EQ(requetesSur(chemin).size(), 1u);

    Tests::attendre(e->poserNote(Tests::attendre(api1->note(&proprietaire, u"n2"_qs, std::nullopt))));
    avancer(4000);
    laisserPasser(50);
    EXPECT_EQ(requetesSur(chemin).size(), 1u);

    Tests::attendre(e->poserNote(avecReunion));
    e.reset();
    avancer(4000);
    laisserPasser(50);
    EXPECT_EQ(requetesSur(chemin).size(), 1u);
}

TEST_F(NoteEditeurTest, lIconeEtLesLiensVersUneAutreNote) {
    BailNote bail(std::nullopt, u"colonne"_qs, true);
    NoteEditeurModele e(api1.get(), &bail, nullptr, &pressePapiers);
    Tests::attendre(e.poserNote(lireNote(api1.get())));
    QList<QPair<QString, QVariantMap>> postees;
    QObject contexte;
    for (const QString& nom : {u"quorel.iconeNote"_qs, u"quorel.ouvrirNote"_qs})
        CentreNotifications::defaut().observer(nom, &contexte, [&, nom](const QVariantMap& infos) {
            postees.append({nom, infos});
        });

    // Sans mise en page, l'icône effacée donne la mise en page vide, sans "icone".
    e.poserIcone(std::nullopt);
    ASSERT_TRUE(e.courante() && e.courante()->layout);
    EXPECT_EQ(e.courante()->layout->version, MiseEnPageNote::vide().version);
    e.poserIcone(u"🌿"_qs);
    EXPECT_EQ(e.courante()->layout->icone, u"🌿"_qs);
    EXPECT_EQ(e.miseEnPage().icone, std::nullopt) << "la mise en page éditée ne bouge pas";
    ASSERT_EQ(postees.size(), 2);
    EXPECT_FALSE(postees[0].second.contains(u"icone"_qs));
    EXPECT_EQ(postees[1].second.value(u"icone"_qs).toString(), u"🌿"_qs);
    EXPECT_EQ(postees[1].second.value(u"objet"_qs).toString(), u"n1"_qs);

    // Dans la colonne des notes, la bibliothèque ouvre la note ("bloc" seulement s'il est dit).
    e.poserEnColonne(true);
    e.ouvrirNote(u"n2"_qs, std::nullopt);
    e.ouvrirNote(u"n2"_qs, u"bloc42"_qs);
    ASSERT_EQ(postees.size(), 4);
    EXPECT_EQ(postees[2].first, u"quorel.ouvrirNote"_qs);
    EXPECT_FALSE(postees[2].second.contains(u"bloc"_qs));
    EXPECT_EQ(postees[3].second.value(u"bloc"_qs).toString(), u"bloc42"_qs);
    EXPECT_EQ(e.noteDeLEditeur().id, u"n1"_qs);
}

TEST_F(NoteEditeurTest, basculerVersUneAutreNote) {
    serveur.deposer("/notes/n2", R"({"id":"n2","title":"Budget","text":"# Budget\n\n42","version":"7"})");
    BailNote bail(std::nullopt, u"colonne"_qs, true);
    NoteEditeurModele e(api1.get(), &bail, nullptr, &pressePapiers);
    Tests::attendre(e.poserNote(lireNote(api1.get())));
    // Introuvable : l'éditeur garde sa note.
    Tests::attendre(e.basculer(u"absente"_qs));
    EXPECT_EQ(Toasts::partage().courant()->texte, NoteEditeurModele::messageIntrouvable);
    EXPECT_EQ(e.noteDeLEditeur().id, u"n1"_qs);
    // Hors de la colonne, un lien fait passer l'éditeur lui-même à la note.
    e.ouvrirNote(u"n2"_qs, u"bloc42"_qs);
    ASSERT_TRUE(Tests::attendreQue([&] { return e.noteDeLEditeur().id == u"n2"_qs; }));
    EXPECT_EQ(e.markdown(), u"42"_qs);
    EXPECT_EQ(e.version(), u"7"_qs);
}

TEST_F(NoteEditeurTest, laPoseAttendueEtLeVoile) {
    BailNote bail(std::nullopt, u"colonne"_qs, true);
    NoteEditeurModele e(api1.get(), &bail, nullptr, &pressePapiers);
    QStringList montrees;
    e.noteMontree = [&](const QString& id) { montrees.append(id); };
    Tests::attendre(e.poserNote(lireNote(api1.get())));
    e.pose(u"autre chose"_qs);
    EXPECT_TRUE(e.poseAttendue()) << "un autre texte ne compte pas";
    e.pose(u"Bonjour"_qs);
    e.pose(u"Bonjour"_qs);
    EXPECT_EQ(montrees, QStringList{u"n1"_qs}) << "une fois par adoption";

    // Une demande de bloc passe à la page une fois ; celle de l'hôte s'efface.
    std::optional<QString> demande = u"abc123"_qs;
    e.allerAuBloc(demande);
    EXPECT_FALSE(demande);
    EXPECT_EQ(e.allerAuBlocWeb(), u"abc123"_qs);

    int changements = 0;
    QObject::connect(&e, &NoteEditeurModele::voileChange, [&] { ++changements; });
    e.poserEditeurEnEchec(true);
    e.reprendre();
    EXPECT_EQ(e.reprendreLEditeur(), 1);
    EXPECT_EQ(changements, 2);
}

TEST_F(NoteEditeurTest, renommerUnLocuteur) {
    const std::string chemin = "/api/assistant/notes/reunions/n1/locuteurs";
    BailNote bail(std::nullopt, u"colonne"_qs, true);
    NoteEditeurModele e(api1.get(), &bail, nullptr, &pressePapiers);
    Tests::attendre(e.poserNote(lireNote(api1.get())));
    struct Cas {
        QString vers;
        std::optional<std::string> envoye;
    };
    const Cas cas[] = {
        {u"  Zoé Martin\t"_qs, "Zoé Martin"},
        {u"   "_qs, std::nullopt},
        {u"Marc"_qs, std::nullopt},      // inchangé
        {u"marc"_qs, "marc"},            // la casse compte
        {u"\u00a0Léa\u2003"_qs, "Léa"},  // espaces insécables et cadratins
    };
    for (const auto& c : cas) {
        serveur.oublierRequetes();
        e.locuteurARenommer = u"Marc"_qs;
        Tests::attendre(e.renommer(u"Marc"_qs, c.vers));
        EXPECT_FALSE(e.locuteurARenommer);
        const auto envois = requetesSur(chemin);
        ASSERT_EQ(envois.size(), c.envoye ? 1u : 0u) << c.vers.toStdString();
        if (c.envoye) {
            const auto corps = corpsDe(envois[0]);
            EXPECT_EQ(corps["de"], "Marc");
            EXPECT_EQ(corps["vers"], *c.envoye);
        }
    }
}

TEST_F(NoteEditeurTest, laNoteRelueApresUnRenommageNeRemplaceQuUnCorpsSansModification) {
    BailNote bail(std::nullopt, u"colonne"_qs, true);
    NoteEditeurModele e(api1.get(), &bail, nullptr, &pressePapiers);
    Tests::attendre(e.poserNote(lireNote(api1.get())));
    // Le service a réécrit les tours : la note relue a un autre corps, une autre version.
    serveur.deposer("/notes/n1", R"({"id":"n1","title":"Point","text":"# Point\n\nZoé parle","version":"4"})");
    Tests::attendre(e.renommer(u"Marc"_qs, u"Zoé"_qs));
    EXPECT_EQ(e.markdown(), u"Zoé parle"_qs);
    EXPECT_EQ(e.version(), u"4"_qs) << "la frappe suivante ne fera pas de faux conflit";
    ASSERT_TRUE(e.noteDuCorps());
    EXPECT_EQ(e.noteDuCorps()->version, u"4"_qs);

    // Une frappe en attente : le corps reste celui qu'on écrit.
    e.changerMarkdown(u"Mon texte"_qs);
    serveur.deposer("/notes/n1", R"({"id":"n1","title":"Point","text":"# Point\n\nLéa parle","version":"5"})");
    Tests::attendre(e.renommer(u"Zoé"_qs, u"Léa"_qs));
    EXPECT_EQ(e.markdown(), u"Mon texte"_qs);
    EXPECT_EQ(e.etat(), EtatNote::modifie);
}

TEST_F(NoteEditeurTest, detacherLaReunion) {
    serveur.deposer("/notes/n1", R"({"id":"n1","title":"Point","text":"# Point\n\nBonjour","version":"3",)"
                                 R"("evenement":{"source":"google","id":"e1","titre":"Point"}})");
    BailNote bail(std::nullopt, u"colonne"_qs, true);
    NoteEditeurModele e(api1.get(), &bail, nullptr, &pressePapiers);
    Tests::attendre(e.poserNote(lireNote(api1.get())));
    serveur.scripter("DELETE", "/api/assistant/notes/n1/evenement", {503, R"({"message":"Indisponible."})"});
    Tests::attendre(e.detacherReunion());
    ASSERT_TRUE(Toasts::partage().courant());
    EXPECT_EQ(Toasts::partage().courant()->nature, Toasts::Nature::erreur);
    EXPECT_FALSE(e.complement()) << "rien ne change";
    Tests::attendre(e.detacherReunion());
    ASSERT_TRUE(e.complement());
    EXPECT_FALSE(e.complement()->evenement);
}

TEST_F(NoteEditeurTest, unCommentaireDemandeParLaPage) {
    BailNote bail(std::nullopt, u"colonne"_qs, true);
    NoteEditeurModele e(api1.get(), &bail, nullptr, &pressePapiers);
    CommentairesDeNoteModele commentaires;
    e.poserCommentaires(&commentaires);
    e.surCommenter(u"b7"_qs);
    e.surCommenter(std::nullopt);
    ASSERT_TRUE(commentaires.demande());
    EXPECT_EQ(commentaires.demande()->numero, 2);
    EXPECT_EQ(commentaires.demande()->cible, CibleDeCommentaire::note());
    EXPECT_TRUE(commentaires.demande()->saisie);
}

TEST_F(NoteEditeurTest, lesGestesDuMenu) {
    BailNote bail(std::nullopt, u"colonne"_qs, true);
    NoteEditeurModele e(api1.get(), &bail, nullptr, &pressePapiers);
    Tests::attendre(e.poserNote(lireNote(api1.get())));
    QStringList postees;
    QObject contexte;
    for (const QString& nom :
         {u"quorel.noteModifiee"_qs, u"quorel.rafraichirNotes"_qs, u"quorel.ouvrirNote"_qs, u"quorel.noteQuittee"_qs})
        CentreNotifications::defaut().observer(nom, &contexte, [&, nom](const QVariantMap& infos) {
            postees.append(infos.isEmpty() ? nom : nom + u" "_qs + infos.value(u"objet"_qs).toString());
        });

    // Deux demandes coup sur coup : une seule copie.
    auto premiere = e.dupliquer();
    EXPECT_TRUE(e.duplicationEnCours());
    auto seconde = e.dupliquer();
    Tests::attendre(std::move(premiere));
    Tests::attendre(std::move(seconde));
    EXPECT_FALSE(e.duplicationEnCours());
    EXPECT_EQ(requetesSur(cheminNote + "/copie").size(), 1u);
    ASSERT_EQ(postees.size(), 3);
    const QString copie = postees[0].section(u' ', 1);
    EXPECT_NE(copie, u"n1"_qs);
    EXPECT_EQ(postees, (QStringList{u"quorel.noteModifiee "_qs + copie, u"quorel.rafraichirNotes"_qs,
                                    u"quorel.ouvrirNote "_qs + copie}))
        << "le rafraîchissement part sans rien d'autre";
    EXPECT_EQ(Toasts::partage().courant()->texte, NoteEditeurModele::messageCopie);

    // Un échec se dit, et la duplication peut reprendre.
    serveur.scripter("POST", cheminNote + "/copie", {.statut = 500, .corps = R"({"error":"Copie impossible."})"});
    Tests::attendre(e.dupliquer());
    EXPECT_FALSE(e.duplicationEnCours());
    EXPECT_EQ(Toasts::partage().courant()->nature, Toasts::Nature::erreur);
    serveur.oublierScripts();

    // La recette : la note rendue devient le complément ; un échec n'y touche pas.
    Tests::attendre(e.basculerRecette(true));
    ASSERT_TRUE(e.complement());
    EXPECT_EQ(e.complement()->id, u"n1"_qs);
    EXPECT_EQ(corpsDe(requetesSur(cheminNote).back())["recette"], true);
    EXPECT_EQ(Toasts::partage().courant()->texte, NoteEditeurModele::messageRecette);
    serveur.scripter("PATCH", cheminNote, {.statut = 500, .corps = R"({"error":"Non."})"});
    const QString versionAvant = e.complement()->version.value_or(QString());
    Tests::attendre(e.basculerRecette(false));
    EXPECT_EQ(e.complement()->version.value_or(QString()), versionAvant) << "un échec ne change rien";
    EXPECT_EQ(Toasts::partage().courant()->nature, Toasts::Nature::erreur);
    serveur.oublierScripts();

    // Le volet : ouvert sur l'activité, puis refermé ; ouvert sur les commentaires, il passe à l'activité.
    e.basculerActivite();
    EXPECT_TRUE(e.activiteOuverte);
    EXPECT_EQ(e.ongletDuVolet, NoteEditeurModele::OngletDuVolet::activite);
    e.basculerActivite();
    EXPECT_FALSE(e.activiteOuverte);
    e.activiteOuverte = true;
    e.ongletDuVolet = NoteEditeurModele::OngletDuVolet::commentaires;
    e.basculerActivite();
    EXPECT_TRUE(e.activiteOuverte);
    EXPECT_EQ(e.ongletDuVolet, NoteEditeurModele::OngletDuVolet::activite);

    // Un identifiant qui n'est pas servi ne se signale pas.
    EXPECT_EQ(e.cibleDeSignalement(), std::nullopt);

    // Quitter : refusé au propriétaire (le message se dit, rien n'est noté) ; accepté, la note est quittée ici.
    e.confirmerSortie = true;
    Tests::attendre(e.quitter());
    EXPECT_FALSE(e.confirmerSortie);
    EXPECT_FALSE(NotesSupprimeesIci::contient(u"n1"_qs));
    EXPECT_EQ(Toasts::partage().courant()->nature, Toasts::Nature::erreur);
    serveur.scripter("DELETE", cheminNote + "/acces", {.statut = 204});
    Tests::attendre(e.quitter());
    EXPECT_TRUE(NotesSupprimeesIci::contient(u"n1"_qs));
    EXPECT_EQ(postees.last(), u"quorel.noteQuittee n1"_qs);
    EXPECT_EQ(Toasts::partage().courant()->texte, NoteEditeurModele::messageQuittee);
    NotesSupprimeesIci::vider();
}

TEST_F(NoteEditeurTest, unTitreDontLeClientDisparaitNeDitRien) {
    BailNote bail(std::nullopt, u"colonne"_qs, true);
    NoteEditeurModele e(api2.get(), &bail, nullptr, &pressePapiers);
    Tests::attendre(e.poserNote(lireNote(api2.get())));
    ralentir("PATCH", 2000, "{}");
    e.changerTitre(u"Autre"_qs);
    bool fini = false;
    auto tache = [](NoteEditeurModele& e, bool& fini) -> QCoro::Task<> {
        co_await e.enregistrerTitre();
        fini = true;
    }(e, fini);
    ASSERT_TRUE(Tests::attendreQue([&] {
        for (auto& q : requetesSur(cheminNote))
            if (q.methode == "PATCH")
                return true;
        return false;
    }));
    // Le client s'en va (la déconnexion) : sa requête est annulée, rien ne se montre.
    api2.reset();
    ASSERT_TRUE(Tests::attendreQue([&] { return fini; }));
    EXPECT_FALSE(Toasts::partage().courant());
    EXPECT_EQ(e.titre(), u"Autre");
}

TEST_F(NoteEditeurTest, leTitreChangeParLaPage) {
    BailNote bail(std::nullopt, u"colonne"_qs, true);
    NoteEditeurModele e(api1.get(), &bail, nullptr, &pressePapiers);
    NoteDetail n = lireNote(api1.get());
    Tests::attendre(e.poserNote(n));
    e.changerMarkdown(u"Bonjour, tout le monde"_qs);
    n.title = u"Point d'étape"_qs;
    Tests::attendre(e.poserNote(n));
    EXPECT_EQ(e.titre(), u"Point d'étape"_qs);
    ASSERT_TRUE(e.noteDuCorps());
    EXPECT_EQ(e.noteDuCorps()->title, u"Point d'étape"_qs);
    EXPECT_TRUE(e.noteDuCorps()->text.startsWith(u"# Point d'étape"_qs)) << e.noteDuCorps()->text.toStdString();
    EXPECT_EQ(e.markdown(), u"Bonjour, tout le monde"_qs) << "le corps édité reste";
    EXPECT_EQ(e.etat(), EtatNote::modifie);
    // Une note d'une autre identité n'est pas retitrée.
    NoteDetail autre;
    autre.id = u"n9"_qs;
    autre.title = u"Autre"_qs;
    EXPECT_EQ(e.retitree(autre, u"X"_qs)->title, u"Autre"_qs);
    EXPECT_EQ(e.retitree(std::nullopt, u"X"_qs), std::nullopt);
}

// ---- Les écritures de ce programme ne sont jamais celles d'un autre ----

namespace {

// Frappe un corps et laisse partir son écriture (1,2 s plus tard), jusqu'à la fin de la file.
void taperEtLaisserEcrire(BancBail& banc, NoteEditeurModele& e, const QString& corps) {
    e.changerMarkdown(corps);
    banc.avancer(NoteEditeurModele::pauseAvantEcritureMs);
    Tests::attendreQue([&] { return e.etat() != EtatNote::modifie && e.etat() != EtatNote::enregistrement; });
}

QString texteDeLaDoublure(const BancBail& banc) {
    return QString::fromStdString(banc.magasin("/notes/n1/text").get<std::string>());
}

}  // namespace

TEST_F(NoteEditeurTest, uneEcritureAppliqueeDontLaReponseSePerdNePerdRienDeLaFrappeSuivante) {
    // Le service applique l'écriture puis la réponse se perd ; le client de Qt
    // renvoie la requête, que la version dépassée fait refuser : ces refus se
    // perdent aussi (4 fois), ou arrivent entiers (1 fois).
    for (const int fois : {1, 4}) {
        SCOPED_TRACE(fois);
        serveur.deposer("/notes/n1", R"({"id":"n1","title":"Point","text":"# Point\n\ndebut","version":"3"})");
        serveur.oublierRequetes();
        Toasts::partage().fermer();
        pressePapiers.poser(u"rien"_qs, std::nullopt);
        BailNote bail(std::nullopt, u"colonne"_qs, false);
        Tests::attendre(bail.tenir(u"n1"_qs, api1.get()));
        NoteEditeurModele e(api1.get(), &bail, nullptr, &pressePapiers);
        Tests::attendre(e.poserNote(lireNote(api1.get())));

        ReponseScriptee perdue;
        perdue.garderLaReponse = true;
        perdue.couper = true;
        perdue.fois = fois;
        serveur.scripter("PUT", cheminNote, perdue);
        taperEtLaisserEcrire(*this, e, u"debut a1"_qs);
        ASSERT_EQ(texteDeLaDoublure(*this), sourceDeNote(u"Point"_qs, u"debut a1"_qs)) << "appliquée";
        for (const QString& suite : {u"debut a1 a2"_qs, u"debut a1 a2 a3"_qs, u"debut a1 a2 a3 fin"_qs})
            taperEtLaisserEcrire(*this, e, suite);

        EXPECT_EQ(e.etat(), EtatNote::enregistre);
        EXPECT_EQ(e.markdown(), u"debut a1 a2 a3 fin"_qs);
        EXPECT_EQ(texteDeLaDoublure(*this), sourceDeNote(u"Point"_qs, u"debut a1 a2 a3 fin"_qs));
        EXPECT_EQ(pressePapiers.texte(), u"rien"_qs) << "aucun conflit";
        EXPECT_FALSE(Toasts::partage().courant() &&
                     Toasts::partage().courant()->texte == NoteEditeurModele::messageDeConflit);
        EXPECT_EQ(e.version(), QString::fromStdString(magasin("/notes/n1/version").dump()));
        serveur.oublierScripts();
    }
}

TEST_F(NoteEditeurTest, lAjoutDeLAssistantEntreDansLEditeurEtLaFrappeSuivanteLeGarde) {
    // Rien en attente, une frappe en attente, une écriture en vol pendant l'ajout.
    enum class Moment { rienEnAttente, frappeEnAttente, ecritureEnVol };
    for (const Moment moment : {Moment::rienEnAttente, Moment::frappeEnAttente, Moment::ecritureEnVol}) {
        SCOPED_TRACE(int(moment));
        serveur.deposer("/notes/n1", R"({"id":"n1","title":"Point","text":"# Point\n\nBonjour","version":"3"})");
        serveur.oublierScripts();
        serveur.oublierRequetes();
        Toasts::partage().fermer();
        pressePapiers.poser(u"rien"_qs, std::nullopt);
        BailNote bail(std::nullopt, u"colonne"_qs, false);
        Tests::attendre(bail.tenir(u"n1"_qs, api1.get()));
        NoteEditeurModele e(api1.get(), &bail, nullptr, &pressePapiers);
        Tests::attendre(e.poserNote(lireNote(api1.get())));

        QString attendu = u"Bonjour"_qs;
        std::optional<QCoro::Task<bool>> enVol;
        if (moment == Moment::frappeEnAttente) {
            e.changerMarkdown(u"Bonjour à tous"_qs);
            attendu = u"Bonjour à tous"_qs;
        } else if (moment == Moment::ecritureEnVol) {
            // Le service la traite après l'ajout : elle porte une version dépassée.
            serveur.scripter("PUT", cheminNote, {.delai = std::chrono::milliseconds(400), .garderLaReponse = true});
            e.changerMarkdown(u"Bonjour à tous"_qs);
            enVol = e.enregistrer();
            ASSERT_TRUE(Tests::attendreQue([&] { return ecritures().size() == 1; }));
            attendu = u"Bonjour à tous"_qs;
        }
        Tests::attendre(AjoutALaNote::ajouter(*api1, &proprietaire, u"n1"_qs, u"La réponse de l'assistant."_qs, {},
                                              AjoutALaNote::Porte{bail.jeton(), {}}));
        ASSERT_TRUE(Toasts::partage().courant());
        ASSERT_EQ(Toasts::partage().courant()->texte, AjoutALaNote::ajoute);
        if (enVol) {
            EXPECT_TRUE(Tests::attendre(std::move(*enVol)));
        }
        attendu += u"\n\nLa réponse de l'assistant."_qs;
        ASSERT_TRUE(Tests::attendreQue([&] { return e.markdown() == attendu; })) << e.markdown().toStdString();

        taperEtLaisserEcrire(*this, e, attendu + u" Merci"_qs);
        EXPECT_EQ(e.etat(), EtatNote::enregistre);
        EXPECT_EQ(texteDeLaDoublure(*this), sourceDeNote(u"Point"_qs, attendu + u" Merci"_qs));
        EXPECT_EQ(pressePapiers.texte(), u"rien"_qs) << "aucun conflit";
        EXPECT_FALSE(Toasts::partage().courant() &&
                     Toasts::partage().courant()->texte == NoteEditeurModele::messageDeConflit);
    }
}

TEST_F(NoteEditeurTest, uneEcritureDQuelquUnDAutreResteUnConflit) {
    // Un ajout à la fin venu d'ailleurs, sans annonce de ce programme ; puis
    // une réécriture d'ailleurs après une annonce de ce programme.
    for (const bool annoncee : {false, true}) {
        SCOPED_TRACE(annoncee);
        serveur.deposer("/notes/n1", R"({"id":"n1","title":"Point","text":"# Point\n\nBonjour","version":"3"})");
        Toasts::partage().fermer();
        BailNote bail(std::nullopt, u"colonne"_qs, true);
        NoteEditeurModele e(api1.get(), &bail, nullptr, &pressePapiers);
        Tests::attendre(e.poserNote(lireNote(api1.get())));
        e.changerMarkdown(u"Bonjour, je tape"_qs);
        if (annoncee) {
            serveur.deposer("/notes/n1", R"({"id":"n1","title":"Point","text":"# Point\n\nTout autre","version":"4"})");
            CentreNotifications::defaut().poster(u"quorel.noteModifiee"_qs, {{u"objet"_qs, u"n1"_qs}});
            laisserPasser(100);
            EXPECT_EQ(e.markdown(), u"Bonjour, je tape"_qs) << "rien ne se joint";
        } else {
            serveur.deposer("/notes/n1",
                            R"({"id":"n1","title":"Point","text":"# Point\n\nBonjour\n\nD'ailleurs","version":"4"})");
        }
        EXPECT_TRUE(Tests::attendre(e.enregistrer()));
        EXPECT_EQ(pressePapiers.texte(), u"Bonjour, je tape"_qs);
        ASSERT_TRUE(Toasts::partage().courant());
        EXPECT_EQ(Toasts::partage().courant()->texte, NoteEditeurModele::messageDeConflit);
        EXPECT_EQ(e.version(), u"4"_qs);
    }
}

TEST_F(NoteEditeurTest, revenirAuTexteRecuApresUneEcritureLEcritAussi) {
    BailNote bail(std::nullopt, u"colonne"_qs, true);
    NoteEditeurModele e(api1.get(), &bail, nullptr, &pressePapiers);
    Tests::attendre(e.poserNote(lireNote(api1.get())));
    taperEtLaisserEcrire(*this, e, u"Bonjour, et plus"_qs);
    ASSERT_EQ(ecritures().size(), 1u);
    // La phrase ajoutée puis effacée : le service doit le savoir.
    e.changerMarkdown(u"Bonjour"_qs);
    EXPECT_EQ(e.etat(), EtatNote::modifie);
    avancer(NoteEditeurModele::pauseAvantEcritureMs);
    ASSERT_TRUE(attendreEtat(e, EtatNote::enregistre));
    ASSERT_EQ(ecritures().size(), 2u);
    EXPECT_EQ(texteDeLaDoublure(*this), sourceDeNote(u"Point"_qs, u"Bonjour"_qs));
}

namespace {

// La fenêtre tient n1, la colonne la lit : deux lieux de ce programme, chacun
// son client et son éditeur, le presse-papiers à « rien ».
class DeuxLieux : public NoteEditeurTest {
protected:
    void SetUp() override {
        NoteEditeurTest::SetUp();
        pressePapiers.poser(u"rien"_qs, std::nullopt);
        fenetre.emplace(u"Linux · fenêtre"_qs, u"fenetre"_qs, false);
        colonne.emplace(std::nullopt, u"colonne"_qs, false);
        Tests::attendre(fenetre->tenir(u"n1"_qs, api2.get()));
        Tests::attendre(colonne->tenir(u"n1"_qs, api1.get()));
        ef = std::make_unique<NoteEditeurModele>(api2.get(), &*fenetre, nullptr, &pressePapiers);
        ec = std::make_unique<NoteEditeurModele>(api1.get(), &*colonne, nullptr, &pressePapiers);
        Tests::attendre(ef->poserNote(lireNote(api2.get())));
        Tests::attendre(ec->poserNote(lireNote(api1.get())));
    }
    void TearDown() override {
        ef.reset();
        ec.reset();
        fenetre.reset();
        colonne.reset();
        NoteEditeurTest::TearDown();
    }
    // Faits une fois les réglages du banc posés : leurs jetons y sont gardés.
    std::optional<BailNote> fenetre;
    std::optional<BailNote> colonne;
    std::unique_ptr<NoteEditeurModele> ef;
    std::unique_ptr<NoteEditeurModele> ec;
};

}  // namespace

// La fenêtre tient n1, la colonne la lit : sa copie suit ce que la fenêtre
// écrit, à chaque période et pas avant, et seulement quand la note a changé.
// Ce qu'on y a tapé sans pouvoir écrire part au presse-papiers avant d'être
// remplacé ; une modification en attente (une écriture ratée) reste.
TEST_F(DeuxLieux, uneCopieEnLectureSeuleSuitLaNoteServie) {
    ASSERT_FALSE(ec->peutEcrire());
    // La copie a lu la note dès son ouverture ; la lecture suivante attend sa période.
    ASSERT_TRUE(Tests::attendreQue([&] { return horloge.echeanceDans(NoteEditeurModele::periodeDeLaCopieMs); }));
    QList<NoteDetail> suivies;
    QObject::connect(ec.get(), &NoteEditeurModele::noteSuivie, [&](const NoteDetail& n) { suivies.append(n); });

    ef->changerMarkdown(u"Bonjour, de la fenêtre"_qs);
    avancer(NoteEditeurModele::pauseAvantEcritureMs);
    ASSERT_TRUE(attendreEtat(*ef, EtatNote::enregistre));
    avancer(NoteEditeurModele::periodeDeLaCopieMs - NoteEditeurModele::pauseAvantEcritureMs - 1);
    laisserPasser();
    EXPECT_EQ(ec->markdown(), u"Bonjour"_qs) << "pas avant la période";
    avancer(1);
    ASSERT_TRUE(Tests::attendreQue([&] { return ec->markdown() == u"Bonjour, de la fenêtre"_qs; }));
    EXPECT_EQ(ec->version(), ef->version());
    EXPECT_EQ(ec->etat(), EtatNote::propre);
    ASSERT_EQ(suivies.size(), 1);
    EXPECT_EQ(suivies[0].version, ef->version());
    avancer(NoteEditeurModele::periodeDeLaCopieMs);
    laisserPasser();
    EXPECT_EQ(suivies.size(), 1) << "rien de neuf, rien de repris";

    // Tapé dans la copie pendant qu'elle ne peut pas écrire : rien ne part, et
    // la note servie ne le remplace qu'après l'avoir mis au presse-papiers.
    const size_t ecrites = ecritures().size();
    ec->changerMarkdown(u"tapé dans la copie"_qs);
    EXPECT_EQ(ec->etat(), EtatNote::propre);
    taperEtLaisserEcrire(*this, *ef, u"Bonjour, de la fenêtre encore"_qs);
    avancer(NoteEditeurModele::periodeDeLaCopieMs);
    ASSERT_TRUE(Tests::attendreQue([&] { return ec->markdown() == u"Bonjour, de la fenêtre encore"_qs; }));
    EXPECT_EQ(pressePapiers.texte(), u"tapé dans la copie"_qs);
    EXPECT_EQ(Toasts::partage().courant()->texte, NoteEditeurModele::messageDeTexteSauve);
    EXPECT_EQ(ecritures().size(), ecrites + 1) << "la fenêtre seule a écrit";

    // La fenêtre perd la note avec une écriture ratée en attente : la copie
    // qu'elle devient garde ce texte, même quand la note servie change.
    pressePapiers.poser(u"rien"_qs, std::nullopt);
    // L'écriture, puis celle d'avant la prise de main.
    for (int i = 0; i < 2; ++i)
        serveur.scripter("PUT", cheminNote, {500, R"({"message":"Panne."})"});
    taperEtLaisserEcrire(*this, *ef, u"Bonjour, en panne"_qs);
    ASSERT_EQ(ef->etat(), EtatNote::echec);
    Tests::attendre(colonne->prendreLaMain());
    ASSERT_EQ(fenetre->etat(), BailNote::Etat::ailleurs(u"Linux"_qs));
    ASSERT_TRUE(Tests::attendreQue([&] { return ec->peutEcrire(); }));
    taperEtLaisserEcrire(*this, *ec, u"Bonjour, de la colonne"_qs);
    ASSERT_EQ(ec->etat(), EtatNote::enregistre);
    avancer(NoteEditeurModele::periodeDeLaCopieMs);
    laisserPasser();
    EXPECT_EQ(ef->markdown(), u"Bonjour, en panne"_qs);
    EXPECT_EQ(ef->etat(), EtatNote::echec);
    EXPECT_EQ(pressePapiers.texte(), u"rien"_qs);
}

// La fenêtre tient n1 et vient d'y taper ; la colonne prend la main. Ce que la
// fenêtre a tapé part d'abord, avec son bail ; elle passe aussitôt en lecture
// seule ; la colonne part de la note servie, et sa première frappe passe sans
// conflit ; la fenêtre la suit.
TEST_F(DeuxLieux, laMainPriseDansLaColonneGardeLaFrappeDeLaFenetreEtLaSienne) {
    ef->changerMarkdown(u"Bonjour, de la fenêtre"_qs);
    ASSERT_EQ(ef->etat(), EtatNote::modifie);
    Tests::attendre(colonne->prendreLaMain());
    const auto faites = ecritures();
    ASSERT_EQ(faites.size(), 1u);
    EXPECT_EQ(faites[0].entete("X-Quorel-Bail"), fenetre->jeton().toStdString());
    EXPECT_EQ(texteEcrit(faites[0]), sourceDeNote(u"Point"_qs, u"Bonjour, de la fenêtre"_qs));
    EXPECT_EQ(ef->etat(), EtatNote::enregistre);
    EXPECT_EQ(fenetre->etat(), BailNote::Etat::ailleurs(u"Linux"_qs));
    EXPECT_FALSE(ef->peutEcrire());
    EXPECT_EQ(colonne->etat(), BailNote::Etat::tenu());

    ASSERT_TRUE(Tests::attendreQue([&] { return ec->peutEcrire(); }));
    EXPECT_EQ(ec->markdown(), u"Bonjour, de la fenêtre"_qs);
    taperEtLaisserEcrire(*this, *ec, u"Bonjour, de la fenêtre et de la colonne"_qs);
    EXPECT_EQ(ec->etat(), EtatNote::enregistre);
    EXPECT_EQ(magasin("/notes/n1/text"),
              sourceDeNote(u"Point"_qs, u"Bonjour, de la fenêtre et de la colonne"_qs).toStdString());
    EXPECT_EQ(pressePapiers.texte(), u"rien"_qs) << "aucun conflit";
    EXPECT_FALSE(Toasts::partage().courant() &&
                 Toasts::partage().courant()->texte == NoteEditeurModele::messageDeConflit);
    // La fenêtre relit à sa période. Sa première lecture, partie à la prise, peut
    // revenir après l'écriture de la colonne (machine chargée) : sa période part
    // alors de ce retour.
    const QString suivi = u"Bonjour, de la fenêtre et de la colonne"_qs;
    for (int periode = 0; periode < 3 && ef->markdown() != suivi; ++periode) {
        avancer(NoteEditeurModele::periodeDeLaCopieMs);
        Tests::attendreQue([&] { return ef->markdown() == suivi; });
    }
    EXPECT_EQ(ef->markdown(), suivi);
}

// La main reprise, la note se relit avant que la colonne écrive : ce qu'on
// tape pendant cette lecture reste et part sur la version relue, sans conflit
// ni presse-papiers ; si la note a changé ailleurs entre-temps, la frappe va au
// presse-papiers et la note relue la remplace.
TEST_F(DeuxLieux, laFrappePendantLaRelectureApresLaMainPriseEstGardee) {
    for (const bool ecriteAilleurs : {false, true}) {
        SCOPED_TRACE(ecriteAilleurs);
        pressePapiers.poser(u"rien"_qs, std::nullopt);
        if (colonne->etat() == BailNote::Etat::tenu())
            Tests::attendre(fenetre->prendreLaMain());
        ASSERT_TRUE(Tests::attendreQue([&] { return !ec->peutEcrire(); }));
        const QString avant = ec->markdown();
        // Les lectures qui suivent, lentes : celle de la main reprise (la colonne), celle de la
        // copie qui commence (la fenêtre) et celle de la copie qui finit, annulée, si elle arrive après.
        ReponseScriptee lente;
        lente.delai = std::chrono::milliseconds(400);
        lente.garderLaReponse = true;
        lente.fois = 4;
        serveur.scripter("GET", cheminNote, lente);
        Tests::attendre(colonne->prendreLaMain());
        ASSERT_FALSE(ec->peutEcrire()) << "la relecture part à la main reprise";
        // Écrit ailleurs pendant la relecture, après la dernière lecture de la copie :
        // la relecture retardée le lit, la copie ne l'a jamais vu.
        if (ecriteAilleurs) {
            serveur.deposer("/notes/n1/text",
                            nlohmann::json(sourceDeNote(u"Point"_qs, u"Écrit par un autre"_qs).toStdString()).dump());
            serveur.deposer("/notes/n1/version", R"("12")");
        }
        const QString tape = avant + u" et tout de suite"_qs;
        ec->changerMarkdown(tape);
        ASSERT_TRUE(Tests::attendreQue([&] { return ec->peutEcrire(); }));
        if (!ecriteAilleurs) {
            EXPECT_EQ(ec->markdown(), tape);
            ASSERT_TRUE(Tests::attendreQue([&] { return ec->etat() == EtatNote::modifie; }));
            avancer(NoteEditeurModele::pauseAvantEcritureMs);
            ASSERT_TRUE(Tests::attendreQue([&] { return ec->etat() == EtatNote::enregistre; }));
            EXPECT_EQ(magasin("/notes/n1/text"), sourceDeNote(u"Point"_qs, tape).toStdString());
            EXPECT_EQ(pressePapiers.texte(), u"rien"_qs);
        } else {
            EXPECT_EQ(ec->markdown(), u"Écrit par un autre"_qs);
            EXPECT_EQ(pressePapiers.texte(), tape);
        }
    }
}

// Un service qui refuse chaque écriture d'un 409 « modifiée ailleurs » alors
// que la relecture montre le corps qu'il tenait déjà : trois écritures, pas une
// de plus ; l'éditeur en échec réessaie seul une seconde après, sans frappe ;
// et un réessai prévu plus tard que la limite de la sortie part à la sortie.
TEST_F(NoteEditeurTest, desRefusDeVersionSansFinDonnentTroisEcrituresPuisUnReessai) {
    BailNote bail(std::nullopt, u"colonne"_qs, true);
    NoteEditeurModele e(api1.get(), &bail, nullptr, &pressePapiers);
    Tests::attendre(e.poserNote(lireNote(api1.get())));
    ReponseScriptee refus{409, R"({"code":"modifiee_ailleurs","message":"Modifiée ailleurs."})"};
    refus.fois = 0;
    serveur.scripter("PUT", cheminNote, refus);
    e.changerMarkdown(u"Mon texte"_qs);
    avancer(1600);
    ASSERT_TRUE(attendreEtat(e, EtatNote::echec));
    EXPECT_EQ(ecritures().size(), 3u);
    EXPECT_EQ(e.etat(), EtatNote::echec);
    EXPECT_EQ(e.markdown(), u"Mon texte");
    EXPECT_FALSE(pressePapiers.texte()) << "personne d'autre n'a écrit : pas de conflit";

    // Sans frappe : le réessai part une seconde après, et passe quand le refus cesse.
    serveur.oublierScripts();
    avancer(NoteEditeurModele::premierReessaiMs - 200);
    EXPECT_EQ(ecritures().size(), 3u);
    avancer(400);
    ASSERT_TRUE(attendreEtat(e, EtatNote::enregistre));
    EXPECT_EQ(ecritures().size(), 4u);
    EXPECT_EQ(texteEcrit(ecritures().back()), sourceDeNote(u"Point"_qs, u"Mon texte"_qs));

    // Des échecs de suite repoussent le réessai au-delà de la limite de la sortie :
    // la sortie écrit quand même.
    ReponseScriptee panne{500, R"({"message":"Panne."})"};
    panne.fois = 4;
    serveur.scripter("PUT", cheminNote, panne);
    for (int i = 0; i < 4; ++i) {
        e.changerMarkdown(u"Mon texte, essai %1"_qs.arg(i));
        Tests::attendre(e.enregistrer());
    }
    ASSERT_EQ(e.etat(), EtatNote::echec);
    ASSERT_GT(NoteEditeurModele::delaiDeReessai(4), NoteEditeurModele::derniereEcritureMs);
    const auto avant = ecritures().size();
    bool fini = false;
    auto sortie = [&]() -> QCoro::Task<> {
        co_await NoteEditeurModele::enregistrerAvantDeQuitter(NoteEditeurModele::derniereEcritureMs);
        fini = true;
    }();
    ASSERT_TRUE(Tests::attendreQue([&] { return e.etat() == EtatNote::enregistre; }));
    avancer(50);
    ASSERT_TRUE(Tests::attendreQue([&] { return fini; }));
    EXPECT_EQ(ecritures().size(), avant + 1);
    EXPECT_EQ(texteEcrit(ecritures().back()), sourceDeNote(u"Point"_qs, u"Mon texte, essai 3"_qs));
}

TEST_F(NoteEditeurTest, leBailSuitLAccesEtLeProjetDeLaNoteLaPlusComplete) {
    BailNote bail(std::nullopt, u"colonne"_qs, false);
    Tests::attendre(bail.tenir(u"n1"_qs, api1.get()));
    NoteEditeurModele e(api1.get(), &bail, nullptr, &pressePapiers);
    const auto projet = [](const QString& id) { return ProjetDeNote{.id = id, .nom = id}; };
    const auto acces = [](const QString& role) {
        AccesDeNote a;
        a.role = role;
        return a;
    };
    NoteDetail lue = lireNote(api1.get());
    lue.acces = acces(u"proprietaire"_qs);
    lue.projet = projet(u"p1"_qs);
    Tests::attendre(e.poserNote(lue));
    EXPECT_EQ(bail.projet(), projet(u"p1"_qs));

    // La note rangée dans un dossier d'un autre projet : le bail l'apprend sans relecture.
    NoteDetail rangee = e.noteDeLEditeur();
    rangee.projet = projet(u"p2"_qs);
    e.remplacerCourante(rangee);
    EXPECT_EQ(bail.projet(), projet(u"p2"_qs));

    // Un complément d'une autre note ne prête ni son accès ni son projet.
    NoteDetail autre = rangee;
    autre.id = u"n9"_qs;
    autre.acces = acces(u"lecture"_qs);
    autre.projet = projet(u"p9"_qs);
    e.remplacerComplement(autre);
    EXPECT_EQ(bail.acces(), acces(u"proprietaire"_qs));
    EXPECT_EQ(bail.projet(), projet(u"p2"_qs));

    // Un complément de la même note l'emporte sur la note chargée.
    NoteDetail complet = rangee;
    complet.acces = acces(u"edition"_qs);
    e.remplacerComplement(complet);
    EXPECT_EQ(bail.acces(), acces(u"edition"_qs));
}

TEST_F(NoteEditeurTest, leTransportPorteLesEtatsDeLaPageEtLaMainRepriseDemandeUnPouls) {
    BailNote bail(std::nullopt, u"colonne"_qs, true);
    TransportCollabDouble transport;
    {
        NoteEditeurModele e(api1.get(), &bail, &transport, &pressePapiers);
        Tests::attendre(e.poserNote(lireNote(api1.get())));
        e.poserPageCollab(true);

        // Ce que la page rapporte au transport arrive au signe de l'éditeur.
        ASSERT_TRUE(transport.surEtatEcriture);
        transport.surEtatEcriture(EtatNote::enregistrement, u"n1"_qs);
        EXPECT_EQ(e.etat(), EtatNote::enregistrement);

        ASSERT_TRUE(bail.surPriseDeMain);
        bail.surPriseDeMain();
        EXPECT_EQ(transport.battements, 1);
    }
    // L'éditeur parti, un rapport tardif ne touche plus rien.
    transport.surEtatEcriture(EtatNote::modifie, u"n1"_qs);
}
