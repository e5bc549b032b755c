// La racine de la fenêtre principale devant l'accord redemandé : la vue
// principale attend derrière la porte et revient telle quelle, l'accord redonné ;
// une sortie pendant la porte la défait.

#include "UI/Application/RacineView.h"
#include "tests/Connexion/BancConnexion.h"

#include <QtCore/QPointer>
#include <QtWidgets/QApplication>

namespace {

using Genre = Session::Etat::Genre;

// Un écran nu par état, nommé comme lui.
class FabriqueNommee final : public FabriqueDEcrans {
public:
    QWidget* ecran(const Session::Etat& etat, Session&, QWidget* parent) override {
        auto* w = new QWidget(parent);
        w->setObjectName(nom(etat));
        return w;
    }
    QWidget* fenetreDeNote(const QString&, Session&, QWidget* parent) override { return new QWidget(parent); }
};

class RacineEtAccord : public BancConnexion {};

TEST_F(RacineEtAccord, laVuePrincipaleAttendDerriereLAccordRedemande) {
    attendre(session->connexion(QString::fromUtf8(email), QString::fromUtf8(motDePasse)));
    ASSERT_TRUE(session->etat().est(Genre::pret));
    FabriqueNommee fabrique;
    RacineView racine(*session, fabrique);
    QPointer<QWidget> principale = racine.ecran();
    ASSERT_EQ(principale->objectName(), u"pret"_qs);

    // Retiré : la porte devant, la vue principale gardée derrière, cachée.
    EXPECT_FALSE(attendre(session->retirerAccordIA()));
    ASSERT_TRUE(session->etat().est(Genre::accordIA));
    QApplication::processEvents();
    ASSERT_TRUE(principale);
    EXPECT_EQ(racine.ecran()->objectName(), u"accordIA"_qs);
    EXPECT_FALSE(principale->isVisibleTo(&racine));

    // Redonné : la même vue revient, celle qu'on avait quittée.
    EXPECT_FALSE(attendre(session->accepterAccordIA(*session->etat().accord)));
    ASSERT_TRUE(session->etat().est(Genre::pret));
    QApplication::processEvents();
    EXPECT_EQ(racine.ecran(), principale.data());

    // Retiré de nouveau, puis la sortie : rien ne reste de la vue principale.
    attendre(session->retirerAccordIA());
    ASSERT_TRUE(session->etat().est(Genre::accordIA));
    attendre(session->deconnexion());
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(principale);
    EXPECT_EQ(racine.ecran()->objectName(), u"deconnecte"_qs);
}

}  // namespace
