// Le partage d'une note contre la doublure, sur le temps virtuel : l'attente
// de 0,25 s des propositions et une réponse dépassée, un membre choisi plus une
// adresse encore tapée, une écriture par ligne, la confirmation que demande le
// service puis le second appel confirmé, et le lien déjà éteint qui relit la vue.

#include "Core/Apparence/Toasts.h"
#include "Core/NotesCollab/PartageModele.h"
#include "tests/NotesCollab/BancBail.h"

#include <chrono>

namespace {

const std::string cheminCandidats = "/api/assistant/notes/n1/partages/candidats";

class Partage : public BancBail {
protected:
    void SetUp() override {
        BancBail::SetUp();
        serveur.deposer("/partage/n1", R"({"personnes":[
            {"id":"acc1","nom":"Paul Roux","adresse":"paul@example.org","role":"lecture","etat":"actif"},
            {"id":"acc2","nom":"Rita Blanc","adresse":"rita@example.org","role":"lecture","etat":"actif"}]})");
        Toasts::partage().fermer();
        Tests::attendreFin(m.charger(u"n1"_qs, api1.get()));
        ASSERT_EQ(m.etat(), ChargementHistorique::pret());
        serveur.oublierRequetes();
    }
    void taper(const QString& texte) {
        m.poserLaSaisie(texte);
        m.chercher(api1.get());
    }
    std::optional<QString> toast() const {
        const auto& c = Toasts::partage().courant();
        return c ? std::optional<QString>(c->texte) : std::nullopt;
    }
    PartageModele m;
};

}  // namespace

TEST_F(Partage, lesPropositionsAttendentLaPauseEtUneReponseDepasseeNeComptePas) {
    taper(u"a"_qs);
    avancer(100);
    taper(u"an"_qs);
    avancer(PartageModele::attenteDeRecherche - 1);
    laisserPasser();
    EXPECT_TRUE(requetesSur(cheminCandidats).empty()) << "la pause recommence à chaque frappe";
    avancer(1);
    ASSERT_TRUE(Tests::attendreQue([&] { return !m.candidats().isEmpty(); }));
    const auto r = requetesSur(cheminCandidats);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].requete, "q=an");
    EXPECT_EQ(m.candidats()[0].nom, u"Ana Martin"_qs);

    // Une réponse lente pour « l » arrive après que le texte a changé : elle ne remplace rien.
    serveur.scripter("GET", cheminCandidats,
                     {.corps = R"({"candidats":[{"memberId":"m2","nom":"Léo Petit"}]})",
                      .delai = std::chrono::milliseconds(400)});
    taper(u"l"_qs);
    avancer(PartageModele::attenteDeRecherche);
    ASSERT_TRUE(Tests::attendreQue([&] { return requetesSur(cheminCandidats).size() == 2u; }));
    m.poserLaSaisie(u"lé"_qs);  // le texte change sans nouvelle recherche partie
    laisserPasser(600);
    EXPECT_EQ(m.candidats()[0].nom, u"Ana Martin"_qs);

    // Le champ vidé : plus de propositions, sans requête.
    taper(QString());
    EXPECT_TRUE(m.candidats().isEmpty());
    avancer(PartageModele::attenteDeRecherche);
    laisserPasser();
    EXPECT_EQ(requetesSur(cheminCandidats).size(), 2u);
}

TEST_F(Partage, unMembreChoisiPuisUneAdresseEncoreTapee) {
    // Le rôle de la pose : celui choisi s'il est offert, sinon le premier offert.
    EXPECT_EQ(m.roleDeLaPose(), u"lecture"_qs);
    m.choisirLeRole(u"edition"_qs);
    EXPECT_EQ(m.roleDeLaPose(), u"edition"_qs);
    EXPECT_EQ(m.libelleDuRoleDeLaPose(), u"Éditeur"_qs);
    m.choisirLeRole(u"inconnu"_qs);
    EXPECT_EQ(m.roleDeLaPose(), u"lecture"_qs);
    EXPECT_EQ(m.libelleDuRoleDeLaPose(), u"Lecteur"_qs);
    m.choisirLeRole(u"commentaire"_qs);

    CandidatDePartage leo;
    leo.memberId = u"m2"_qs;
    leo.nom = u"Léo Petit"_qs;
    m.choisir(CibleDePartage::membre(leo));
    m.choisir(CibleDePartage::membre(leo));
    EXPECT_EQ(m.selection().size(), 1) << "jamais deux fois le même";
    m.poserLaSaisie(u"  bob@example.org \n"_qs);
    EXPECT_EQ(m.adresseProposee(), u"bob@example.org"_qs);
    EXPECT_TRUE(m.peutPartager());

    Tests::attendreFin(m.partager(api1.get(), std::nullopt));
    const auto envois = requetesSur("/api/assistant/notes/n1/partages");
    ASSERT_EQ(envois.size(), 1u);
    const auto corps = corpsDe(envois[0]);
    ASSERT_EQ(corps["cibles"].size(), 2u);
    EXPECT_EQ(corps["cibles"][0].value("memberId", ""), "m2") << "le membre d'abord";
    EXPECT_EQ(corps["cibles"][1].value("email", ""), "bob@example.org");
    EXPECT_EQ(corps.value("role", ""), "commentaire");
    EXPECT_TRUE(m.selection().isEmpty());
    EXPECT_TRUE(m.saisie().isEmpty());
    EXPECT_EQ(m.vue()->personnes.size(), 4);

    // Une invitation refusée garde la sélection et le texte, et le dit une fois.
    m.choisir(CibleDePartage::adresse(u"zed@example.org"_qs));
    m.poserLaSaisie(u"ze"_qs);
    serveur.scripter("POST", "/api/assistant/notes/n1/partages",
                     {.statut = 400, .corps = R"({"message":"Invitation impossible."})"});
    Tests::attendreFin(m.partager(api1.get(), std::nullopt));
    EXPECT_EQ(toast(), u"Invitation impossible."_qs);
    EXPECT_EQ(m.selection().size(), 1);
    EXPECT_EQ(m.saisie(), u"ze"_qs);
    EXPECT_FALSE(m.occupe(EcritureDePartage::pose()));

    // Une adresse déjà choisie n'est plus proposée ; une autre casse l'est.
    m.poserLaSaisie(u"zed@example.org"_qs);
    EXPECT_FALSE(m.adresseProposee());
    m.poserLaSaisie(u"Zed@example.org"_qs);
    EXPECT_TRUE(m.adresseProposee());
}

TEST_F(Partage, uneEcritureParLigne) {
    for (const char* acces : {"acc1", "acc2"})
        serveur.scripter("DELETE", std::string("/api/assistant/notes/n1/partages/") + acces,
                         {.delai = std::chrono::milliseconds(300), .garderLaReponse = true});
    auto a1 = m.retirer(u"acc1"_qs, api1.get());
    auto a1bis = m.retirer(u"acc1"_qs, api1.get());
    auto a2 = m.retirer(u"acc2"_qs, api1.get());
    EXPECT_TRUE(m.occupe(EcritureDePartage::ligne(u"acc1"_qs)));
    EXPECT_TRUE(m.occupe(EcritureDePartage::ligne(u"acc2"_qs)));
    Tests::attendreFin(std::move(a1));
    Tests::attendreFin(std::move(a1bis));
    Tests::attendreFin(std::move(a2));
    EXPECT_EQ(requetesSur("/api/assistant/notes/n1/partages/acc1").size(), 1u) << "le second geste ne part pas";
    EXPECT_EQ(requetesSur("/api/assistant/notes/n1/partages/acc2").size(), 1u);
    EXPECT_TRUE(m.enEcriture().isEmpty());
    // Les deux réponses s'appliquent dans l'ordre de leur arrivée ; relue, la vue n'a plus personne.
    Tests::attendreFin(m.charger(u"n1"_qs, api1.get()));
    EXPECT_TRUE(m.vue()->personnes.isEmpty());
}

TEST_F(Partage, leLienPublicSesConfirmationsEtSaRelecture) {
    const std::string cheminLien = "/api/assistant/notes/n1/lien-public";
    serveur.scripter("POST", cheminLien,
                     {.statut = 409,
                      .corps = R"({"code":"confirmation_requise","message":"À confirmer.",)"
                               R"("confirmation":{"titre":"Publier ?","description":"Tout le monde.","action":"Publier"}})"});
    const auto demandee = Tests::attendre(m.appliquer(GesteDeLien::activer(u"7j"_qs), false, api1.get()));
    ASSERT_TRUE(demandee);
    EXPECT_EQ(demandee->titre, u"Publier ?"_qs);
    EXPECT_FALSE(toast()) << "une confirmation demandée n'est pas une erreur";
    EXPECT_FALSE(m.occupe(EcritureDePartage::lien()));
    EXPECT_FALSE(Tests::attendre(m.appliquer(GesteDeLien::activer(u"7j"_qs), true, api1.get())));
    auto envois = requetesSur(cheminLien);
    ASSERT_EQ(envois.size(), 2u);
    EXPECT_FALSE(corpsDe(envois[0]).contains("confirme") && corpsDe(envois[0])["confirme"] == true);
    EXPECT_EQ(corpsDe(envois[1]).value("confirme", false), true);
    ASSERT_TRUE(m.vue()->accesGeneral);
    EXPECT_TRUE(m.vue()->accesGeneral->actif);

    // Éteint ailleurs entre-temps : la vue est relue, l'erreur dite.
    serveur.oublierRequetes();
    serveur.scripter("DELETE", cheminLien,
                     {.statut = 409, .corps = R"({"code":"lien_public_eteint","message":"Le lien est déjà éteint."})"});
    EXPECT_FALSE(Tests::attendre(m.appliquer(GesteDeLien::desactiver(), false, api1.get())));
    EXPECT_EQ(requetesSur("/api/assistant/notes/n1/partages").size(), 1u) << "la vue relue";
    EXPECT_EQ(toast(), u"Le lien est déjà éteint."_qs);
}
