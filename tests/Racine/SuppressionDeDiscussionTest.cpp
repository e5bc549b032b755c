// « Supprimer » d'une discussion, dans l'écran « Discussions » comme dans la
// barre latérale : la confirmation d'abord ; rien ne part si on l'annule, la
// suppression part une fois confirmée.

#include "Banc.h"
#include "Clavier.h"

#include "UI/Composants/Dialogues.h"
#include "UI/ConversationsView/ConversationsView.h"
#include "UI/Racine/RangeeConversation.h"

#include <QtWidgets/QVBoxLayout>

namespace {

// Each test gets a signed-in session on the bench and can open the same menu a user would, then
// answer the dialog from the keyboard.
class SuppressionDeDiscussion : public Banc::Racine {
protected:
    // La confirmation ouverte, s'il y en a une.
    static ConfirmationQuorel* confirmation() {
        // The dialog lives in a window of its own, so the search starts from the top-level
        // widgets. Hidden windows are skipped: a dialog that is closed but not yet destroyed
        // counts as gone.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                if (auto* c = w->findChild<ConfirmationQuorel*>())
                    return c;
        return nullptr;
    }
    static void choisir(const ElementsMenu& menu, const QString& titre) {
        // An unknown title or an entry without an action does nothing here, so callers must wait
        // for the effect they expect.
        for (const ElementMenu& e : menu)
            if (e.titre == titre && e.action)
                e.action();
        QApplication::processEvents();
    }
};

TEST_F(SuppressionDeDiscussion, laRangeeDemandeAvantDeSupprimer) {
    connecter();
    deposerConversation("a1", "Budget 2026", horloge.maintenant().toUTC().toString(Qt::ISODate).toStdString());
    Rendus::Feuille feuille(Aspect::clair);
    auto* vue = new ConversationsView(
        *session, [](const std::optional<QString>&, const QList<PieceJointe>&) -> QWidget* { return new QWidget; },
        &feuille);
    (new QVBoxLayout(&feuille))->addWidget(vue);
    feuille.resize(520, 420);
    feuille.show();
    Tests::attendre(vue->modele().charger(false));
    ASSERT_TRUE(Tests::attendreQue([&] { return vue->rangees().size() == 1; }));
    RangeeConversation* rangee = vue->rangees().front();

    // Annulée : rien ne part, la rangée reste.
    choisir(rangee->elements(), u"Supprimer"_qs);
    ASSERT_TRUE(Tests::attendreQue([&] { return confirmation() != nullptr; }));
    Tests::touche(confirmation()->window(), Qt::Key_Escape);
    ASSERT_TRUE(Tests::attendreQue([&] { return confirmation() == nullptr; }));
    // Twenty turns give a request posted by mistake time to leave before the count is checked
    // against 0.
    for (int i = 0; i < 20; ++i)
        QApplication::processEvents();
    EXPECT_EQ(nombre("DELETE", "/api/assistant/conversations/a1"), 0);
    EXPECT_EQ(vue->rangees().size(), 1);

    // Confirmée : la suppression part.
    choisir(vue->rangees().front()->elements(), u"Supprimer"_qs);
    ASSERT_TRUE(Tests::attendreQue([&] { return confirmation() != nullptr; }));
    Tests::touche(confirmation()->window(), Qt::Key_Return);
    // The count was 0 after the cancelled attempt, so 1 here is the confirmed request alone.
    ASSERT_TRUE(Tests::attendreQue([&] { return nombre("DELETE", "/api/assistant/conversations/a1") == 1; }));
    ASSERT_TRUE(Tests::attendreQue([&] { return vue->rangees().isEmpty(); }));
}

}  // namespace
