// Les gestes du dock jusqu'au vrai enregistreur, derrière la couture de
// l'application, sur la vraie façade de la captation et ses doublures, en
// temps virtuel.
#include "Core/Enregistreur/Enregistreur.h"
#include "Core/Enregistreur/JournalEnregistrement.h"
#include "Core/Enregistreur/Memoires.h"
#include "Plateforme/Transcription/MoteurTranscriptionEnMemoire.h"
#include "UI/Application/EnregistreurBranche.h"
#include "UI/BarreBasseNote/ModeleEnregistreur.h"
#include "tests/Captation/BancCaptation.h"

using namespace BarreBasseNote;

namespace {

class DockEtEnregistreur : public Captation::Banc::BancCaptation {
protected:
    DockEtEnregistreur() {
        moteur.installees.clear();
        Plateforme::MoteurTranscription::installer(&moteur);
        Enregistrement::JournalEnregistrement::utiliserDossier(dossier.filePath(QStringLiteral("Quorel")));
    }
    ~DockEtEnregistreur() override {
        enregistreur.reset();
        traiter();
        Plateforme::MoteurTranscription::installer(nullptr);
        Enregistrement::JournalEnregistrement::utiliserDossier({});
    }
    int gestes(const QString& nom) const { return compter(QStringLiteral("geste : ") + nom); }

    Plateforme::MoteurTranscriptionEnMemoire moteur;
    Enregistrement::ServicesEnregistreur servicesEnregistreur;
    std::unique_ptr<Enregistrement::Enregistreur> enregistreur;
};

}  // namespace

TEST_F(DockEtEnregistreur, LesGestesDuDockAtteignentLeVraiEnregistreur) {
    Defauts::standard().ecrire(Enregistrement::Memoires::cleSourceParDefaut, QStringLiteral("toutLeMac"));
    enregistreur = std::make_unique<Enregistrement::Enregistreur>(services(), servicesEnregistreur);
    traiter();
    EnregistreurBranche branche(*enregistreur);
    ModeleEnregistreur modele;
    modele.brancher(branche);
    Tests::attendre(enregistreur->demarrer(QStringLiteral("n1"), QStringLiteral("Point"), nullptr, true, false));
    traiter();
    ASSERT_EQ(modele.valeurs().noteId, QStringLiteral("n1"));
    EXPECT_EQ(modele.valeurs().source, Captation::SourceCaptation::toutLeMac);

    ModeleEnregistreur::faire(modele.gestes.pause);
    traiter();
    EXPECT_TRUE(enregistreur->enPause());
    EXPECT_TRUE(modele.valeurs().enPause);
    ModeleEnregistreur::faire(modele.gestes.reprendre);
    traiter();
    EXPECT_FALSE(enregistreur->enPause());
    EXPECT_FALSE(modele.valeurs().enPause);

    ModeleEnregistreur::faire(modele.gestes.choisirSource, Captation::SourceCaptation::microSeul);
    traiter();
    EXPECT_EQ(gestes(QStringLiteral("source microSeul")), 1);
    EXPECT_EQ(modele.valeurs().source, Captation::SourceCaptation::microSeul);

    ModeleEnregistreur::faire(modele.gestes.choisirMicro, std::optional<QString>(Captation::Banc::kMicro));
    traiter();
    EXPECT_EQ(enregistreur->microChoisi(), Captation::Banc::kMicro);
    EXPECT_EQ(modele.valeurs().microChoisi, Captation::Banc::kMicro);

    // Sans échec de dépôt, la reprise du dépôt ne fait rien.
    ModeleEnregistreur::faire(modele.gestes.reessayerDepot);
    traiter();
    EXPECT_FALSE(enregistreur->depotEnCours());
    Tests::attendre(enregistreur->captation().arreter());
}

TEST_F(DockEtEnregistreur, LeTitreQueLaPageEnregistreVaAuVraiEnregistreur) {
    enregistreur = std::make_unique<Enregistrement::Enregistreur>(services(), servicesEnregistreur);
    traiter();
    EnregistreurBranche branche(*enregistreur);
    ModeleEnregistreur modele;
    modele.brancher(branche);
    // Sans enregistrement, un titre donné ne se garde pas.
    branche.definirTitreNote(QStringLiteral("Ailleurs"));
    traiter();
    EXPECT_EQ(branche.titreNote(), QString());

    Tests::attendre(enregistreur->demarrer(QStringLiteral("n1"), QString(), nullptr, true, false));
    traiter();
    ASSERT_EQ(modele.valeurs().noteId, QStringLiteral("n1"));
    EXPECT_EQ(modele.valeurs().titreNote, QString());
    branche.definirTitreNote(QStringLiteral("Point d'équipe"));
    traiter();
    EXPECT_EQ(enregistreur->titreNote(), QStringLiteral("Point d'équipe"));
    EXPECT_EQ(modele.valeurs().titreNote, QStringLiteral("Point d'équipe"));
    Tests::attendre(enregistreur->captation().arreter());
}
