/*
 * Builds the menus of one window and keeps their entries in step with the session, the updater and
 * the page in focus. The constructor creates the entries and files them in a hash under their
 * displayed text, and actualiser() finds them again by that same text. Commands about a note go
 * through ValeursFocalisees: a page publishes a callable under a key, the entry is enabled while
 * that callable exists, and triggering the entry runs it. Change signals from these sources lead
 * back to actualiser(), which recomputes the states from scratch.
 */
#include "CommandesQuorel.h"

#include "Core/Session/Session.h"
#include "UI/Application/FenetrePrincipale.h"
#include "UI/Application/IntentionsMac.h"
#include "UI/Application/MisesAJour.h"
#include "UI/Racine/PastilleEnregistrement.h"
#include "UI/Theme.h"

#include <QtCore/QEvent>
#include <QtGui/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>

namespace {
using Cle = ValeursFocalisees::Cle;

// The callable is looked up at the moment of the trigger, not kept from an earlier pass, so the
// value published now is the one that runs. An empty value does nothing, which covers a page that
// withdrew it since the last actualiser().
void appeler(Cle cle) {
    if (const auto action = ValeursFocalisees::partagees().valeur(cle))
        action();
}

// La barre et ses menus aux couleurs de l'aspect de la fenêtre, clair ou
// sombre : tous les rôles que le style y lit, pour que rien ne reste aux
// couleurs du bureau (le relief d'un article grisé, les filets, le cadre).
void couleursDeLaBarre(QPalette& p, const QWidget* w) {
    const QColor fond = Theme::couleur(&Palette::navFond, w);
    const QColor encre = Theme::couleur(&Palette::navEncre, w);
    const QColor filet = Theme::couleur(&Palette::bordure, w);
    for (const auto role : {QPalette::Window, QPalette::Button, QPalette::Base, QPalette::AlternateBase,
                            QPalette::Light, QPalette::Midlight})
        p.setColor(role, fond);
    for (const auto role : {QPalette::Mid, QPalette::Dark})
        p.setColor(role, filet);
    p.setColor(QPalette::Shadow, Theme::melanger(filet, encre, 0.5));
    for (const auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text, QPalette::BrightText})
        p.setColor(role, encre);
    // Comes after the loop above because setColor() without a group writes the disabled group too;
    // in the other order greyed entries would end up in full ink.
    for (const auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        p.setColor(QPalette::Disabled, role, Theme::couleur(&Palette::encreTertiaire, w));
    p.setColor(QPalette::Highlight, Theme::couleur(&Palette::navSurface, w));
    p.setColor(QPalette::HighlightedText, encre);
}

}  // namespace

// The bar must already sit in its window here: barre->window() below gives the host of the stop
// action and of the page shortcuts, and for a bar without a parent it would return the bar itself.
// The bar also owns this object. intentions and misesAJour are held by plain reference, so they
// must outlive it.
CommandesQuorel::CommandesQuorel(QMenuBar* barre, IntentionsMac& intentions, MisesAJour& misesAJour, Session& session,
                                 std::function<void()> sortir, std::function<void()> fermer)
    : QObject(barre), barre_(barre), intentions_(intentions), misesAJour_(misesAJour), session_(&session) {
    QMenu* application = barre->addMenu(QStringLiteral("Quorel"));
    ajouter(application, QStringLiteral("Rechercher les mises à jour…"), {}, [this] {
        // Asked again on trigger, since the enabled state of the entry only dates from the last
        // actualiser().
        if (misesAJour_.peutVerifier())
            misesAJour_.verifierMaintenant();
    });
    ajouter(application, QStringLiteral("Redémarrer pour mettre à jour"), {},
            [this] { misesAJour_.redemarrerMaintenant(); });
    application->addSeparator();
    ajouter(application, QStringLiteral("Quitter Quorel"), QKeySequence(Qt::CTRL | Qt::Key_Q), [sortir] { sortir(); });

    QMenu* fichier = barre->addMenu(QStringLiteral("Fichier"));
    ajouter(fichier, QStringLiteral("Nouvelle conversation"), QKeySequence(Qt::CTRL | Qt::Key_N), [this] {
        FenetrePrincipale::montrer();
        intentions_.demanderNouvelleConversation();
    });
    ajouter(fichier, QStringLiteral("Enregistrer une réunion…"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R), [] {
        const QString cle = IntentionsMac::nouvelleCleDeReunion();
        // The fresh key is recorded before the window opens, so whatever opens for that key can
        // already find it in avecDemarrage.
        IntentionsMac::partagees().avecDemarrage.insert(cle);
        if (FenetrePrincipale::ouvrir)
            FenetrePrincipale::ouvrir(QStringLiteral("note"), cle);
    });
    fichier->addSeparator();
    ajouter(fichier, QStringLiteral("Imprimer…"), QKeySequence(Qt::CTRL | Qt::Key_P),
            [] { appeler(Cle::imprimerNote); });
    // The entry exists only when the caller gave a way to close. The test has to precede the move
    // below, after which the content of fermer is unspecified.
    if (fermer) {
        fichier->addSeparator();
        ajouter(fichier, QStringLiteral("Fermer la fenêtre"), QKeySequence(Qt::CTRL | Qt::Key_W),
                [fermer = std::move(fermer)] { fermer(); });
    }

    QMenu* edition = barre->addMenu(QStringLiteral("Édition"));
    ajouter(edition, QStringLiteral("Rechercher…"), QKeySequence(Qt::CTRL | Qt::Key_K), [this] {
        intentions_.demanderRecherche();
        FenetrePrincipale::montrer();
    });
    ajouter(edition, QStringLiteral("Rechercher dans la note…"), QKeySequence(Qt::CTRL | Qt::Key_F),
            [] { appeler(Cle::rechercherNote); });
    edition->addSeparator();
    ajouter(edition, QStringLiteral("Supprimer"), {}, [] { appeler(Cle::supprimerDansLaListe); });

    QMenu* presentation = barre->addMenu(QStringLiteral("Présentation"));
    ajouter(presentation, QStringLiteral("Afficher ou masquer la barre latérale"),
            QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S), [this] { intentions_.demanderBasculerBarre(); });
    presentation->addSeparator();
    ajouter(presentation, QStringLiteral("Demander à l'assistant"), QKeySequence(Qt::CTRL | Qt::Key_J),
            [] { appeler(Cle::assistantDeNote); });
    ajouter(presentation, QStringLiteral("Transcription"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T),
            [] { appeler(Cle::transcriptionDeNote); });

    QMenu* fenetre = barre->addMenu(QStringLiteral("Fenêtre"));
    ajouter(fenetre, QStringLiteral("Garder au premier plan"), {}, [] {
        QWidget* active = QApplication::activeWindow();
        if (!active)
            return;
        const bool flottante = active->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        active->setWindowFlag(Qt::WindowStaysOnTopHint, !flottante);
        // Qt hides a visible window when one of its flags changes, so without this call the window
        // would vanish. The flag was read from the window itself, so each one toggles on its own:
        // a first trigger sets it, a second clears it.
        active->show();
    });

    // Ctrl+. arrête l'enregistrement depuis toute la fenêtre, comme le bouton
    // d'arrêt : par la page montrée qui enregistre sa note, sinon comme la
    // pastille (confirmé sous cinq secondes). Sans enregistrement, rien.
    QWidget* hote = barre->window();
    arret_ = new DemandeDArret(hote);
    auto* arreter = new QAction(QStringLiteral("Arrêter l'enregistrement"), hote);
    arreter->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Period));
    arreter->setShortcutContext(Qt::WindowShortcut);
    // This action is in no menu; adding it to the window is what makes its shortcut active there.
    hote->addAction(arreter);
    connect(arreter, &QAction::triggered, this, [this] {
        if (const auto page = ValeursFocalisees::partagees().valeur(Cle::arretEnregistrement))
            page();
        else if (arret_)
            arret_->demander();
    });
    actions_.insert(arreter->text(), arreter);

    // La barre et ses menus aux couleurs de l'aspect de la fenêtre ; ceux
    // qu'elle fait ensuite (celui de son débordement, quand ses titres ne
    // tiennent plus dans une fenêtre étroite) s'y mettent à leur première pose.
    Theme::suivrePalette(barre, couleursDeLaBarre);
    // Must follow the creation of the menus, as findChildren() returns only those that exist by
    // now. Menus made later reach suivreLaPalette() through the event filter installed next.
    for (QMenu* menu : barre->findChildren<QMenu*>())
        suivreLaPalette(menu);
    barre->installEventFilter(this);

    connect(&misesAJour_, &MisesAJour::peutVerifierChange, this, &CommandesQuorel::actualiser);
    connect(&misesAJour_, &MisesAJour::preteChange, this, &CommandesQuorel::actualiser);
    connect(&misesAJour_, &MisesAJour::redemarrageDemandeChange, this, &CommandesQuorel::actualiser);
    connect(&session, &Session::etatChange, this, &CommandesQuorel::actualiser);
    connect(&ValeursFocalisees::partagees(), &ValeursFocalisees::changement, this, &CommandesQuorel::actualiser);
    // Les touches des commandes d'une page de cette fenêtre sont à ces menus.
    ValeursFocalisees::partagees().prendreLesTouches(barre->window());
    // First pass, so the entries are right before any signal arrives. It must come after the
    // ajouter() calls: actualiser() dereferences what commande() returns, and that is null for a
    // text not yet filed.
    actualiser();
}

// The text is both the label and the key in actions_, so changing a label means changing it in
// actualiser() too, and a second entry with the same text would replace the first in the hash. The
// connection uses this object as context, so effects that capture it stop firing once it is
// destroyed.
QAction* CommandesQuorel::ajouter(QMenu* menu, const QString& texte, const QKeySequence& raccourci,
                                  std::function<void()> effet) {
    auto* action = menu->addAction(texte);
    if (!raccourci.isEmpty())
        action->setShortcut(raccourci);
    connect(action, &QAction::triggered, this, [effet] { effet(); });
    actions_.insert(texte, action);
    return action;
}

void CommandesQuorel::suivreLaPalette(QMenu* menu) {
    // The property marks a menu already handled, so one met both by the constructor and by a later
    // polish event is subscribed once.
    if (menu->property("quorel.paletteSuivie").toBool())
        return;
    menu->setProperty("quorel.paletteSuivie", true);
    Theme::suivrePalette(menu, couleursDeLaBarre);
}

bool CommandesQuorel::eventFilter(QObject* objet, QEvent* e) {
    // ChildPolished arrives once the child is fully built, so qobject_cast can recognise a QMenu;
    // at ChildAdded it may still be a bare QObject.
    if (objet == barre_ && e->type() == QEvent::ChildPolished)
        if (auto* menu = qobject_cast<QMenu*>(static_cast<QChildEvent*>(e)->child()))
            suivreLaPalette(menu);
    return QObject::eventFilter(objet, e);
}

QAction* CommandesQuorel::commande(const QString& texte) const {
    return actions_.value(texte);
}

void CommandesQuorel::actualiser() {
    // A session already destroyed counts as not ready, because session_ is a QPointer.
    const bool pret = session_ && session_->etat().est(Session::Etat::Genre::pret);
    auto& valeurs = ValeursFocalisees::partagees();
    commande(QStringLiteral("Rechercher les mises à jour…"))->setEnabled(misesAJour_.peutVerifier());
    auto* redemarrer = commande(QStringLiteral("Redémarrer pour mettre à jour"));
    // Two separate conditions: the entry shows only while an update is ready, and stays visible
    // but greyed once the restart has been requested.
    redemarrer->setVisible(misesAJour_.prete().has_value());
    redemarrer->setEnabled(!misesAJour_.redemarrageDemande());
    commande(QStringLiteral("Enregistrer une réunion…"))->setEnabled(pret);
    commande(QStringLiteral("Rechercher…"))->setEnabled(pret);
    auto* imprimer = commande(QStringLiteral("Imprimer…"));
    imprimer->setEnabled(static_cast<bool>(valeurs.valeur(Cle::imprimerNote)));
    // Pendant que la page de la fenêtre active enregistre sa note, Ctrl+P y met
    // en pause : la commande ne le porte pas, et la touche ne lui est pas disputée.
    imprimer->setShortcut(valeurs.valeur(Cle::pauseEnregistrement) ? QKeySequence()
                                                                   : QKeySequence(Qt::CTRL | Qt::Key_P));
    commande(QStringLiteral("Rechercher dans la note…"))
        ->setEnabled(static_cast<bool>(valeurs.valeur(Cle::rechercherNote)));
    commande(QStringLiteral("Demander à l'assistant"))
        ->setEnabled(static_cast<bool>(valeurs.valeur(Cle::assistantDeNote)));
    commande(QStringLiteral("Transcription"))->setEnabled(static_cast<bool>(valeurs.valeur(Cle::transcriptionDeNote)));
    // Suppr n'est la touche de la commande que pendant qu'une liste de notes a le clavier :
    // ailleurs elle reste aux champs de texte.
    const bool supprimer = static_cast<bool>(valeurs.valeur(Cle::supprimerDansLaListe));
    auto* suppression = commande(QStringLiteral("Supprimer"));
    suppression->setEnabled(supprimer);
    suppression->setShortcut(supprimer ? QKeySequence(QKeySequence::Delete) : QKeySequence());
}
