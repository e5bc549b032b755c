// Un programme, une note : le vrai enregistreur tient le bail de
// l'enregistrement pendant que la fenêtre de la note, sa page et son éditeur,
// tiennent le bail d'édition et écrivent la note. Contre la doublure sur la
// boucle locale, sur la façade de la captation et ses doublures, en temps virtuel.

#include "Core/API/Familles/Notes.h"
#include "Core/Apparence/Toasts.h"
#include "Core/Editeur/NoteEditeurModele.h"
#include "Core/Enregistreur/Enregistreur.h"
#include "Core/Enregistreur/JournalEnregistrement.h"
#include "Core/NotesCollab/BailNote.h"
#include "Core/PageNote/PageNoteModele.h"
#include "Core/Session/Session.h"
#include "Core/Session/SessionPerdue.h"
#include "Plateforme/MagasinCookies.h"
#include "Plateforme/PressePapiers/PressePapiers.h"
#include "Plateforme/Transcription/MoteurTranscriptionEnMemoire.h"
#include "ServeurLocal/ServeurLocal.h"
#include "tests/Captation/BancCaptation.h"

#include <nlohmann/json.hpp>

#include <functional>

namespace {

constexpr const char* emailDuProgramme = "zoe@example.org";
constexpr const char* motDePasseDuProgramme = "correct cheval pile agrafe";
const std::string bailDeLaNote = "/api/assistant/notes/n1/bail";

class BailDuProgramme : public Captation::Banc::BancCaptation {
protected:
    BailDuProgramme() {
        moteur.installees.clear();
        Plateforme::MoteurTranscription::installer(&moteur);
        Enregistrement::JournalEnregistrement::utiliserDossier(dossier.filePath(QStringLiteral("Quorel")));
        auto& cookies = Plateforme::MagasinCookies::partage();
        for (const auto& c : cookies.tous())
            cookies.supprimer(c);
        SessionPerdue::baisser();
        Toasts::partage().fermer();
        serveur.ajouterCompte({emailDuProgramme, motDePasseDuProgramme, "Zoé", false});
        serveur.demarrer();
        serveur.deposer("/notes/n1", R"({"id":"n1","title":"Point","text":"# Point","version":1})");
        session = std::make_unique<Session>(QUrl(QString::fromStdString(serveur.base())));
        Tests::attendre(
            session->connexion(QString::fromUtf8(emailDuProgramme), QString::fromUtf8(motDePasseDuProgramme)));
        EXPECT_EQ(session->etat(), Session::Etat::pret());
    }
    ~BailDuProgramme() override {
        enregistreur.reset();
        traiter();
        session.reset();
        QCoreApplication::processEvents();
        serveur.arreter();
        Enregistrement::JournalEnregistrement::utiliserDossier({});
        Plateforme::MoteurTranscription::installer(nullptr);
        Toasts::partage().fermer();
    }

    // Le temps virtuel passe seconde par seconde, jusqu'à ce que `fini` soit vrai
    // (deux minutes au plus) ; une demande partie a sa réponse avant la seconde suivante.
    bool passerJusquA(const std::function<bool()>& fini) {
        for (int s = 0; s < 120 && !fini(); ++s) {
            const size_t avant = serveur.requetes().size();
            horloge.avancer(1000);
            traiter();
            if (Tests::attendreQue([&] { return serveur.requetes().size() > avant; }, 20))
                Tests::attendreQue([] { return false; }, 200);
        }
        return fini();
    }
    // Les demandes de bail reçues de ce genre.
    int demandes(const std::string& genre) const {
        int n = 0;
        for (const auto& r : serveur.requetes())
            if (r.chemin == bailDeLaNote && nlohmann::json::parse(r.corps, nullptr, false).value("kind", "") == genre)
                ++n;
        return n;
    }

    ServeurLocal serveur;
    std::unique_ptr<Session> session;
    Plateforme::MoteurTranscriptionEnMemoire moteur;
    Plateforme::PressePapiersEnMemoire pressePapiers;
    std::unique_ptr<Enregistrement::Enregistreur> enregistreur;
};

}  // namespace

TEST_F(BailDuProgramme, laFenetreDeLaNoteEnregistreeLaTientEtLEcrit) {
    enregistreur = std::make_unique<Enregistrement::Enregistreur>(services());
    traiter();
    Tests::attendre(enregistreur->demarrer(QStringLiteral("n1"), QStringLiteral("Point"), session.get(), true, false));
    traiter();
    ASSERT_EQ(enregistreur->noteId(), QStringLiteral("n1"));
    ASSERT_TRUE(Tests::attendreQue([&] { return demandes("enregistrement") >= 1; }));

    // La fenêtre de la note, comme la page de note la construit ; la page de
    // l'éditeur dit ne pas collaborer : le bail passe en exclusif.
    BailNote bail(QStringLiteral("Linux · fenêtre"), QStringLiteral("fenetre"), true);
    QList<BailNote::Etat> etats;
    QObject::connect(&bail, &BailNote::etatChange, [&] { etats.append(bail.etat()); });
    API& api = session->api();
    const NoteDetail note = Tests::attendre(api.note(&bail, QStringLiteral("n1"), std::nullopt));
    PageNoteModele page(note, true, &bail, nullptr, &api);
    NoteEditeurModele editeur(&api, &bail, nullptr, &pressePapiers);
    Tests::attendre(page.ouvrir());
    Tests::attendre(editeur.poserNote(note));
    Tests::attendre(editeur.pageDit(false));
    ASSERT_FALSE(bail.collaboratif());
    EXPECT_EQ(bail.etat(), BailNote::Etat::tenu());

    // Trois renouvellements de chaque bail, toutes les 20 s : la fenêtre garde la main.
    const int enregistrements = demandes("enregistrement");
    const int editions = demandes("edition");
    EXPECT_TRUE(passerJusquA([&] {
        return demandes("enregistrement") >= enregistrements + 3 && demandes("edition") >= editions + 3;
    })) << demandes("enregistrement")
        << " " << demandes("edition");
    for (const auto& e : etats)
        EXPECT_NE(e.cas, BailNote::Etat::Cas::ailleurs) << e.titulaire.toStdString();
    EXPECT_EQ(bail.etat(), BailNote::Etat::tenu());
    EXPECT_TRUE(bail.peutEcrire());

    // Ce qui est tapé part, avec le jeton du bail, et la doublure le garde.
    editeur.changerMarkdown(QStringLiteral("Bonjour à tous"));
    ASSERT_TRUE(passerJusquA([&] { return editeur.etat() == EtatNote::enregistre; }))
        << static_cast<int>(editeur.etat());
    const std::string texte = serveur.lire("/notes/n1/text");
    EXPECT_NE(texte.find("Bonjour à tous"), std::string::npos) << texte;
    EXPECT_EQ(bail.etat(), BailNote::Etat::tenu());
    Tests::attendre(enregistreur->captation().arreter());
}
