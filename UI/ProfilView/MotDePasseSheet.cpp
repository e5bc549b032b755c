/*
 * Builds the password sheet and ties it to a MotDePasseModele that it owns. Keystrokes go from the
 * fields to the model, and the model's `change` signal comes back to refresh the action button,
 * the busy state and the error message. Confirming calls valider() on the model, and its `fermer`
 * signal closes the sheet. The model is found again later by its object name, so that name links
 * creer() and modeleDe().
 */
#include "UI/ProfilView/MotDePasseSheet.h"

#include "UI/Cadres/Ecrans.h"
#include "UI/Composants/ChampFeuille.h"
#include "UI/Composants/Etats.h"

#include <QtCore/QPointer>
#include <QtWidgets/QVBoxLayout>

#include <memory>

FeuilleFormulaire* MotDePasseSheet::creer(Session& session, bool aUnMotDePasse, QString compteExterne,
                                          MotDePasseModele::Fait fait, QWidget* parent) {
    auto* contenu = new QWidget;
    auto* pile = new QVBoxLayout(contenu);
    pile->setContentsMargins(0, 0, 0, 0);
    pile->setSpacing(14);
    auto* modele = new MotDePasseModele(session, aUnMotDePasse, std::move(compteExterne), std::move(fait));
    modele->setObjectName(QStringLiteral("motDePasse"));

    // The current password is asked for only when the account has one. Without it the sheet holds
    // a single field.
    if (aUnMotDePasse) {
        auto* ancien = new SaisieDeFeuille(QString(), QString(), std::nullopt, std::nullopt, true,
                                           TypeDeClavier::defaut, Capitalisation::never, true, {});
        ancien->setObjectName(QStringLiteral("ancien"));
        QObject::connect(ancien, &SaisieDeFeuille::texteChange, modele,
                         [modele](const QString& t) { modele->definirAncien(t); });
        pile->addWidget(new ChampFeuille(QStringLiteral("Mot de passe actuel"), false, std::nullopt, std::nullopt,
                                         std::nullopt, std::nullopt, ancien, contenu));
    }
    // The fifth argument is true for exactly one field: `ancien` when it exists, `nouveau` when it
    // is alone.
    auto* nouveau = new SaisieDeFeuille(QString(), QString(), std::nullopt, std::nullopt, !aUnMotDePasse,
                                        TypeDeClavier::defaut, Capitalisation::never, true, {});
    nouveau->setObjectName(QStringLiteral("nouveau"));
    QObject::connect(nouveau, &SaisieDeFeuille::texteChange, modele,
                     [modele](const QString& t) { modele->definirNouveau(t); });
    pile->addWidget(new ChampFeuille(QStringLiteral("Nouveau mot de passe"), false,
                                     QStringLiteral("Au moins 8 caractères."), std::nullopt, std::nullopt, std::nullopt,
                                     nouveau, contenu));

    auto* f = new FeuilleFormulaire(
        modele->titre(), modele->sousTitre(), TailleDeFeuille::etroite, modele->actionTitre(), modele->actionActive(),
        false, QStringLiteral("Annuler"), std::nullopt, false, true, Detentes{Detente::moyenne(), Detente::grande()},
        [contenu] { Feuilles::fermer(contenu); }, [modele] { modele->valider(); }, contenu, parent);
    f->setObjectName(QStringLiteral("motDePasseSheet"));
    // The sheet's constructor needs titles and state from the model, so the model is created
    // first, without a parent, and adopted here. From now on it dies with the sheet, and
    // modeleDe() can find it among the children.
    modele->setParent(f);
    // Le message, quand il y en a un, au-dessus des champs.
    auto montre = std::make_shared<QPointer<MessageErreur>>();
    // Shared pointers keep the displayed message and its text alive between calls of the handler
    // below, after creer() has returned.
    auto erreurMontree = std::make_shared<std::optional<QString>>();
    QObject::connect(modele, &MotDePasseModele::change, f, [f, modele, pile, contenu, montre, erreurMontree] {
        f->definirActionActive(modele->actionActive());
        f->definirEnCours(modele->envoi());
        // `change` may fire without the error having moved. Leaving here keeps the message widget
        // in place instead of rebuilding it.
        if (modele->erreur() == *erreurMontree)
            return;
        *erreurMontree = modele->erreur();
        // Deleting a null pointer does nothing, so the first error needs no special case. The
        // QPointer resets itself once the old message is deleted.
        delete montre->data();
        if (const auto& e = modele->erreur()) {
            *montre = new MessageErreur(*e, contenu);
            (*montre)->setObjectName(QStringLiteral("erreur"));
            pile->insertWidget(0, *montre);
        }
    });
    QObject::connect(modele, &MotDePasseModele::fermer, f, [f] { Feuilles::fermer(f); });
    return f;
}

// Accepts a null sheet and then returns null, as it does when no child model carries the expected
// name.
MotDePasseModele* MotDePasseSheet::modeleDe(const QWidget* feuille) {
    return feuille ? feuille->findChild<MotDePasseModele*>(QStringLiteral("motDePasse")) : nullptr;
}
