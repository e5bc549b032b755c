// L'écran « Mon profil », hors écran, contre la doublure : les rubriques et
// les textes selon le compte, le bouton « Enregistrer » qui suit les noms,
// la photo choisie au bouton « Changer la photo », les trois feuilles ouvertes
// par leurs rangées ; rendu en clair et en sombre.

#include "Core/Apparence/Toasts.h"
#include "Plateforme/Fichiers/ChoixDePhotos.h"
#include "UI/Cadres/Chargement.h"
#include "UI/Cadres/Chrome.h"
#include "UI/Cadres/Ecrans.h"
#include "UI/Composants/BoutonCompact.h"
#include "UI/Composants/Champs.h"
#include "UI/Composants/Dialogues.h"
#include "UI/Composants/Lignes.h"
#include "UI/Composants/MarqueQuorel.h"
#include "UI/Composants/Texte.h"
#include "UI/ProfilView/ProfilView.h"
#include "tests/Session/BancSession.h"
#include "tests/UI/Rendus.h"

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

namespace {
// A change in the model can reach the widgets through several posted events, each raising the
// next, so one pass might stop too early.
void troisTours() {
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}
}  // namespace

class ProfilViewTest : public BancSession {
protected:
    void SetUp() override {
        BancSession::SetUp();
        Marque::enregistrerPolices();
        Theme::definirMouvementReduit(true);
        connecter();
        Plateforme::ChoixDePhotos::installer(&photos);
    }
    void TearDown() override {
        // The window goes first, because the view in it refers to the session and uses the photo
        // picker. Those are withdrawn after it, once the remaining events have run.
        fenetre.reset();
        QApplication::processEvents();
        Plateforme::ChoixDePhotos::installer(nullptr);
        Theme::definirMouvementReduit(false);
        BancSession::TearDown();
    }
    // Builds a window around a new view and returns when the profile has been read. The view
    // belongs to the window through its layout, so the pointer returned is valid until the next
    // call or TearDown. What the server must serve has to be deposited before the call.
    ProfilView* ouvrir(Aspect aspect) {
        fenetre.reset();
        QApplication::processEvents();
        fenetre = std::make_unique<Rendus::Feuille>(aspect);
        auto* l = new QVBoxLayout(fenetre.get());
        l->setContentsMargins(0, 0, 0, 0);
        auto* barre = new BarreDeFenetre;
        l->addWidget(barre);
        Chrome::poser(fenetre.get(), &Chrome::Poses::barre, QPointer<BarreDeFenetre>(barre));
        auto* vue = new ProfilView(*session);
        l->addWidget(vue, 1);
        fenetre->resize(760, 1100);
        fenetre->show();
        // EXPECT and not ASSERT: GoogleTest's ASSERT macros return without a value, which a
        // function returning a pointer does not allow.
        EXPECT_TRUE(Tests::attendreQue([&] { return vue->modele()->etat().valeur() != nullptr; }));
        troisTours();
        // processEvents may leave objects marked by deleteLater in place. They are removed here,
        // so a search by name does not fall on a widget already replaced.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return vue;
    }
    template <typename T = QWidget>
    T* trouver(const QString& nom) {
        // Null when no child has this name and this type; the search goes through the whole
        // window, at any depth.
        return fenetre->findChild<T*>(nom);
    }
    Plateforme::ChoixDePhotosEnMemoire photos;
    // Empty until ouvrir() is called, which trouver() therefore needs first.
    std::unique_ptr<Rendus::Feuille> fenetre;
};

TEST_F(ProfilViewTest, lesRubriquesLesNomsEtLesFeuilles) {
    // An account without a password, so the row, the note and later the sheet must all speak of
    // defining one.
    serveur.deposer("/compte/" + idCompte,
                    R"({"prenom":"Zoé","nom":"Martin","aUnMotDePasse":false,"marketingOptin":true})");
    ProfilView* vue = ouvrir(Aspect::clair);
    EXPECT_EQ(trouver<Texte>(u"nomAffiche"_qs)->text(), u"Zoé Martin"_qs);
    EXPECT_EQ(trouver<QAbstractButton>(u"motDePasse"_qs)->text(), u"Définir un mot de passe"_qs);
    EXPECT_TRUE(trouver(u"connexion"_qs)
                    ->findChild<Texte*>(u"note"_qs)
                    ->text()
                    .startsWith(u"Ce compte se connecte avec un compte externe."_qs));
    EXPECT_EQ(trouver<QAbstractButton>(u"photo"_qs)->accessibleName(), u"Changer la photo"_qs);
    EXPECT_TRUE(trouver<LigneBascule>(u"nouveautes"_qs)->interrupteur());

    auto* prenom = trouver<ChampTexte>(u"prenom"_qs);
    auto* enregistrer = trouver<BoutonCompact>(u"enregistrer"_qs);
    ASSERT_TRUE(prenom && enregistrer);
    EXPECT_EQ(prenom->texte(), u"Zoé"_qs);
    EXPECT_FALSE(enregistrer->actif());
    // A trailing space is not a change of name, so the button stays off; it comes on with a real
    // difference.
    prenom->definirTexte(u"Zoé "_qs);
    EXPECT_FALSE(enregistrer->actif());
    prenom->definirTexte(u"Zoé-Anne"_qs);
    EXPECT_TRUE(enregistrer->actif());
    Rendus::ecrire(fenetre.get(), u"compte-profil-clair"_qs);

    // L'enregistrement : le champ garde sa frappe et sa place après la réponse.
    prenom->ligne()->setFocus();
    enregistrer->click();
    ASSERT_TRUE(Tests::attendreQue([&] { return !vue->modele()->enCours(); }));
    troisTours();
    // Same pointer as before the save: the reply updated the view without rebuilding the field,
    // which would have lost the focus and the cursor.
    EXPECT_EQ(trouver<ChampTexte>(u"prenom"_qs), prenom);
    EXPECT_EQ(prenom->texte(), u"Zoé-Anne"_qs);
    EXPECT_EQ(trouver<Texte>(u"nomAffiche"_qs)->text(), u"Zoé-Anne Martin"_qs);
    // The saved names are the new reference, so the same text no longer counts as a change.
    EXPECT_FALSE(trouver<BoutonCompact>(u"enregistrer"_qs)->actif());

    // La photo : le sélecteur, puis l'envoi.
    photos.aChoisir = u"/tmp/portrait.jpg"_qs;
    photos.aLire = {QByteArray("\xff\xd8\xff\xe0 portrait"), std::nullopt};
    trouver<QAbstractButton>(u"photo"_qs)->click();
    ASSERT_TRUE(Tests::attendreQue([&] { return vue->modele()->etat().valeur()->image.has_value(); }));
    // The path chosen is the one read, and it is read once.
    EXPECT_EQ(photos.lus, QStringList{u"/tmp/portrait.jpg"_qs});

    // Les trois feuilles, chacune par sa rangée.
    const std::pair<QString, QString> feuilles[] = {{u"motDePasse"_qs, u"motDePasseSheet"_qs},
                                                    {u"transfert"_qs, u"transfertContenuSheet"_qs},
                                                    {u"suppression"_qs, u"suppressionCompteSheet"_qs}};
    for (const auto& [rangee, feuille] : feuilles) {
        trouver<QAbstractButton>(rangee)->click();
        troisTours();
        // The view keeps one link per sheet; the row's name decides which one to look at, the last
        // branch being the deletion.
        FeuilleLiee* liee = rangee == u"motDePasse"_qs  ? vue->feuilleMotDePasse()
                            : rangee == u"transfert"_qs ? vue->feuilleTransfert()
                                                        : vue->feuilleSuppression();
        // Stops here if the click opened nothing, since the next lines go through the sheet.
        ASSERT_TRUE(liee->feuille()) << rangee.toStdString();
        EXPECT_EQ(liee->dialogue()->objectName(), feuille);
        if (rangee == u"motDePasse"_qs) {
            // The account has no password, so the sheet must not ask for the current one.
            EXPECT_FALSE(liee->dialogue()->findChild<QWidget*>(u"ancien"_qs));  // définir, sans l'actuel
        }
        // The sheet is closed and its events run before the next row is clicked, so each sheet is
        // opened from the bare screen.
        liee->feuille()->reject();
        troisTours();
    }
}

TEST_F(ProfilViewTest, rendusSombreEtSortie) {
    serveur.deposer("/compte/" + idCompte, R"({"prenom":"","nom":"","aUnMotDePasse":true})");
    ouvrir(Aspect::sombre);
    // With both names empty the view shows a replacement text instead of a blank line.
    EXPECT_EQ(trouver<Texte>(u"nomAffiche"_qs)->text(), u"Sans nom"_qs);
    EXPECT_EQ(trouver<QAbstractButton>(u"motDePasse"_qs)->text(), u"Changer le mot de passe"_qs);
    // Rendered before the sign-out, while the profile is still on screen.
    Rendus::ecrire(fenetre.get(), u"compte-profil-sombre"_qs);
    trouver<QAbstractButton>(u"deconnexion"_qs)->click();
    // The click starts the sign-out; the session changes state later, hence the wait.
    ASSERT_TRUE(Tests::attendreQue([&] { return session->etat() == Session::Etat::deconnecte(); }));
}
