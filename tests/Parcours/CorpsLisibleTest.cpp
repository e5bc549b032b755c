// Le corps d'une note se lit aux aides techniques, dans le vrai programme lancé
// comme chez un utilisateur (sans option du moteur web) : ce qui est tapé dans
// la page de l'éditeur se retrouve sur le bus d'accessibilité.

#include "tests/commun/ParcoursDuProgramme.h"
#include "tests/commun/ProgrammeReel.h"

#include "ServeurLocal/ServeurLocal.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

using namespace ProgrammeReel;
using Accessibilite::Element;

namespace {

// Runs the real program against a server held in the test process, creates a note with a mouse
// click, types a title and a body from the keyboard, then looks for the body text on the
// accessibility bus. The server has to be started before the program, which receives its address,
// and the program, local to the test body, is gone before TearDown stops the server.
class CorpsLisible : public ProgrammeReel::ParcoursDuProgramme {
protected:
    void SetUp() override {
        ParcoursDuProgramme::SetUp();
        // Leaving the base SetUp early does not leave this one, so the stop has to be tested again
        // here.
        if (arrete())
            return;
        serveur.ajouterCompte({Doublure::email.toStdString(), Doublure::motDePasse.toStdString(), "Zoé Martin", false});
        serveur.demarrer();
        serveur.demontrer(Doublure::email.toStdString(), {});
    }
    void TearDown() override { serveur.arreter(); }

    // Counts the top-level keys of the JSON object at /notes; text that does not parse counts as
    // 0.
    qsizetype nombreDeNotes() const {
        return QJsonDocument::fromJson(QByteArray::fromStdString(serveur.lire("/notes"))).object().size();
    }

    ServeurLocal serveur;
};

}  // namespace

TEST_F(CorpsLisible, ceQuiEstTapeDansLeCorpsSeLitSurLeBus) {
    Quorel q(QString::fromStdString(serveur.base()), dossier);
    q.seConnecter();
    ASSERT_TRUE(q.montre("Nouvelle conversation")) << q.journal().toStdString();
    ASSERT_TRUE(attendre([&] { return q.journal().contains(u"pages de note branchées"_qs); }, 60000))
        << q.journal().toStdString();
    ASSERT_TRUE(q.fenetre().size());
    const auto bouton = Accessibilite::trouver(q.pid(), "Nouvelle note", "push button");
    ASSERT_TRUE(bouton) << Accessibilite::decrire(q.pid());
    // Taken before the click because the demonstration data may already hold notes: from 3, only 4
    // or more ends the wait.
    const qsizetype avant = nombreDeNotes();
    cliquer(bouton->x + bouton->largeur / 2, bouton->y + bouton->hauteur / 2);
    ASSERT_TRUE(attendre([&] { return nombreDeNotes() > avant; }, 15000));
    ASSERT_TRUE(attendre(
        [&] {
            // Looked up again on each pass, since an element found earlier keeps its old focus
            // state.
            const auto champ = Accessibilite::trouver(q.pid(), "Titre de la note");
            return champ && champ->focalise;
        },
        15000))
        << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(q.aLeClavier("Titre de la note"));
    ASSERT_TRUE(attendre([&] { return Accessibilite::trouver(q.pid(), "Note", "document web").has_value(); }, 20000))
        << Accessibilite::decrire(q.pid());
    taper(u"Lisible"_qs);
    touche(u"Return"_qs);
    // Nothing is polled between Return and the body text, so this pause gives the focus time to
    // leave the title.
    patienter(800);
    taper(u"Un corps que l'on entend"_qs);
    const auto lu = [&] {
        // A substring is enough, and the title "Lisible" cannot match it.
        for (const Element& e : Accessibilite::elements(q.pid()))
            if (e.nom.find("Un corps que l'on entend") != std::string::npos)
                return true;
        return false;
    };
    EXPECT_TRUE(attendre(lu, 20000)) << Accessibilite::decrire(q.pid());
    capturer(u"corps-lisible.png"_qs);
}
