// La marque de la synthèse réservée ailleurs, contre la doublure en temps
// virtuel : le transport de la page apprend par ses pouls qui tient
// « @synthese » ; le panneau le montre sous un bail collaboratif seulement,
// au-dessus d'un texte servi ; rendus en clair et en sombre.

#include "Core/Editeur/PageCollab.h"
#include "Core/Editeur/TransportCollabServi.h"
#include "Core/NotesCollab/BailNote.h"
#include "UI/Composants/Texte.h"
#include "UI/EditeurBlocs/MarquesDePartage.h"
#include "UI/PageNote/VuesDeLaPage.h"
#include "UI/Theme.h"
#include "tests/NotesCollab/BancBail.h"
#include "tests/PageNote/PageMuette.h"
#include "tests/UI/Rendus.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QVBoxLayout>

namespace {

const std::string cheminPouls = "/api/assistant/notes/n1/presence";

NoteDetail noteAvecSynthese() {
    NoteDetail n;
    n.id = u"n1"_qs;
    n.title = u"Point d'équipe"_qs;
    SyntheseNote s;
    s.texte = u"## Décisions\n\n- Le budget du trimestre est validé.\n- Deux recrutements en mars."_qs;
    s.etat = u"pret"_qs;
    n.synthese = s;
    return n;
}

// The fixture ties one held lease, one transport and one mute page to note n1, then drives the
// transport pulse by pulse. Each test builds its own panels and reads back what they show.
class PanneauSyntheseTest : public BancBail {
protected:
    void SetUp() override {
        BancBail::SetUp();
        // The lease is held before the transport is given it, and the first pulse is awaited
        // before a test scripts a reply, so the counts taken later start from a finished exchange.
        Tests::attendre(bail.tenir(u"n1"_qs, api1.get()));
        transport.poserPage(&page);
        transport.brancher(&bail, api1.get());
        transport.reserver(u"n1"_qs, {}, std::nullopt);
        attendrePouls(1);
    }
    void TearDown() override {
        // The transport holds the addresses of the lease and the page, so it stops before the
        // lease is let go and before the base tears down.
        transport.arreter();
        bail.lacher();
        BancBail::TearDown();
    }
    void attendrePouls(size_t nombre) {
        // The count covers the requests recorded so far, not just new ones. A recorded request
        // does not mean its reply has been handled, hence the extra pause.
        Tests::attendreQue([&] { return requetesSur(cheminPouls).size() >= nombre; });
        laisserPasser(100);
    }
    // Le prochain pouls rend ces réservations.
    void pouls(const std::string& reservations) {
        // The argument is spliced between the brackets of the array: two objects joined by a comma
        // make two reservations. The reply must be scripted before the pulse is provoked.
        serveur.scripter("POST", cheminPouls,
                         {200, R"({"seq":9,"version":"1","title":"Point","reservations":[)" + reservations + "]}"});
        // Counting before the pulse is provoked makes n + 1 mean a new request: with one pulse
        // already recorded, the wait is for the second.
        const size_t n = requetesSur(cheminPouls).size();
        transport.battreBientot();
        avancer(TransportCollabServi::rafaleMs);
        attendrePouls(n + 1);
    }
    static QString texteDeLaMarque(const PanneauSynthese& p) {
        const auto textes = p.rangeeDeReservation()->findChildren<Texte*>();
        // Anything but exactly one text gives an empty string, which is also what the case without
        // a mark expects.
        return textes.size() == 1 ? textes[0]->text() : QString();
    }

    BailNote bail{std::nullopt, u"colonne"_qs, true};
    TransportCollabServi transport;
    PageMuette page;
};

}  // namespace

TEST_F(PanneauSyntheseTest, laSyntheseTenueAilleursSousUnBailCollaboratif) {
    BailNote exclusif(std::nullopt, u"editeur"_qs, false);
    PanneauSynthese collaboratif;
    collaboratif.poserNote(noteAvecSynthese());
    // Both panels follow the same transport with the same note, so each pulse can be checked under
    // the two leases at once.
    collaboratif.suivreLaReservation(&bail, &transport);
    PanneauSynthese sousBailExclusif;
    sousBailExclusif.poserNote(noteAvecSynthese());
    sousBailExclusif.suivreLaReservation(&exclusif, &transport);

    struct Cas {
        std::string reservation;
        QString texte;  // vide : pas de marque
        bool pastille;
        const char* rendu;
    };
    // The order matters: the case without a mark comes last, so it also proves that the mark left
    // by the earlier pulses is taken away. A reservation with a person gives "par" and a badge,
    // one with only a label gives "sur" and no badge.
    for (
        const Cas& c : {
            Cas{R"({"bloc":"@synthese","libelle":"Zoé","personne":{"cle":"z","nom":"Zoé","initiales":"ZM","couleur":3}})",
                u"La synthèse est en cours de modification par Zoé."_qs, true, "synthese-reservee-par"},
            Cas{R"({"bloc":"@synthese","libelle":"Linux"})", u"La synthèse est en cours de modification sur Linux."_qs,
                false, "synthese-reservee-sur"},
            // Un bloc tenu, ou le titre : la synthèse reste libre.
            Cas{R"({"bloc":"@titre","libelle":"Zoé"},{"bloc":"blocaa1","libelle":"Zoé"})", QString(), false, nullptr},
        }) {
        SCOPED_TRACE(c.reservation);
        pouls(c.reservation);
        const bool marque = !c.texte.isEmpty();
        EXPECT_EQ(collaboratif.reservation().has_value(), marque);
        // The panel has not been shown at the first check, so isVisible would be false whatever
        // the row's state; isVisibleTo asks only whether the row would show with its panel.
        EXPECT_EQ(collaboratif.rangeeDeReservation()->isVisibleTo(&collaboratif), marque);
        EXPECT_EQ(texteDeLaMarque(collaboratif), c.texte);
        EXPECT_EQ(collaboratif.rangeeDeReservation()->findChild<PastilleDeCollaborateur*>() != nullptr, c.pastille);
        // Sous un bail exclusif, rien, quoi que publie le transport.
        EXPECT_FALSE(sousBailExclusif.reservation());
        EXPECT_FALSE(sousBailExclusif.rangeeDeReservation()->isVisibleTo(&sousBailExclusif));
        if (!c.rendu)
            continue;
        for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
            Rendus::Feuille feuille(aspect);
            auto* l = new QVBoxLayout(&feuille);
            l->setContentsMargins(0, 0, 0, 0);
            collaboratif.setParent(&feuille);
            l->addWidget(&collaboratif);
            feuille.resize(640, 300);
            Rendus::ecrire(&feuille, QString::fromUtf8(c.rendu) + u'-' + Rendus::nomAspect(aspect));
            // The panel lives on the stack, while the sheet deletes its children at the end of
            // each turn. Without this detachment Qt would delete an object it does not own.
            l->removeWidget(&collaboratif);
            collaboratif.setParent(nullptr);
        }
    }

    // Sans texte servi, pas de marque : elle se pose au-dessus du texte.
    pouls(R"({"bloc":"@synthese","libelle":"Linux"})");
    NoteDetail vide = noteAvecSynthese();
    vide.synthese->texte.reset();
    collaboratif.poserNote(vide);
    // The reservation outlives the change of note, so the row is hidden by the lack of text and
    // not by a lost reservation.
    EXPECT_TRUE(collaboratif.reservation());
    EXPECT_FALSE(collaboratif.rangeeDeReservation()->isVisibleTo(&collaboratif));
}

TEST_F(PanneauSyntheseTest, lErreurDUneRedactionTientEnTroisLignes) {
    NoteDetail echec = noteAvecSynthese();
    echec.synthese->etat = u"echec"_qs;
    echec.synthese->erreur =
        u"Le modèle a refusé la demande parce que la transcription dépasse la taille permise ; "
        u"réessayez avec une partie de la réunion, ou demandez à un administrateur d'élargir la "
        u"limite de votre organisation, puis relancez la rédaction depuis cette note."_qs;
    for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
        Rendus::Feuille feuille(aspect);
        auto* l = new QVBoxLayout(&feuille);
        l->setContentsMargins(0, 0, 0, 0);
        // Unlike the panel of the other test, this one is on the heap and belongs to the sheet,
        // which deletes it.
        auto* panneau = new PanneauSynthese(&feuille);
        panneau->poserNote(echec);
        l->addWidget(panneau);
        feuille.resize(240, 360);
        // The sheet is shown and its events processed so that the layout settles the width of the
        // message, which the measurements below depend on.
        feuille.show();
        QApplication::processEvents();
        auto* erreur = panneau->findChild<Texte*>(u"erreurDeLaSynthese"_qs);
        ASSERT_TRUE(erreur);
        ASSERT_TRUE(erreur->isVisibleTo(panneau));
        // Étroit, le message est coupé à la troisième ligne.
        EXPECT_TRUE(erreur->coupeA(erreur->width()));
        // Three lines alone would also suit a message that just fits; together with the check
        // above, they show that a longer one was cut there.
        EXPECT_EQ(erreur->lignesPosees(erreur->width()), 3);
        Rendus::ecrire(&feuille, u"synthese-erreur-longue-"_qs + Rendus::nomAspect(aspect));
    }
}
