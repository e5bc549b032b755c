/*
 * Builds the account deletion sheet around a SuppressionCompteModele that loads what to display.
 * The sheet opens with a spinner, and each `change` from the model runs one update function that
 * refreshes the buttons, the subtitle, the served view and the error. The layout order is spinner,
 * view, message. Widgets are replaced only when their data differs from what was last displayed,
 * which spares the proof field while the user types.
 */
#include "UI/ProfilView/SuppressionCompteSheet.h"

#include "Core/Issue.h"
#include "UI/Cadres/Ecrans.h"
#include "UI/Composants/BoutonFeuille.h"
#include "UI/Composants/CadreDeFeuille.h"
#include "UI/Composants/ChampFeuille.h"
#include "UI/Composants/Etats.h"
#include "UI/Composants/Rouet.h"
#include "UI/Composants/Texte.h"
#include "UI/ProfilView/PhrasesEnPuces.h"

#include <QtCore/QPointer>
#include <QtWidgets/QVBoxLayout>

#include <memory>

namespace {

// Le contenu d'une vue : ce qui part, puis les empêchements ou la preuve.
QWidget* contenuDe(const VueSuppression& vue, SuppressionCompteModele* modele) {
    auto* w = new QWidget;
    auto* pile = new QVBoxLayout(w);
    pile->setContentsMargins(0, 0, 0, 0);
    pile->setSpacing(20);
    // No group at all when the list is empty, so its title does not stand over nothing.
    if (!vue.emporte.isEmpty()) {
        auto* g = new GroupeDeFeuille(QStringLiteral("Ce qui sera supprimé"), std::nullopt, std::nullopt, false, w);
        g->setObjectName(QStringLiteral("emporte"));
        g->ajouter(new PhrasesEnPuces(vue.emporte));
        pile->addWidget(g);
    }
    // Blockers and proof exclude each other: as long as one blocker is served, no proof field is
    // built. Blockers without a phrase are skipped in the list, so two blockers of which one has
    // an empty phrase give one bullet.
    if (!vue.bloquants.isEmpty()) {
        QStringList phrases;
        for (const auto& b : vue.bloquants)
            if (!b.phrase.isEmpty())
                phrases << b.phrase;
        auto* g =
            new GroupeDeFeuille(QStringLiteral("Ce qui empêche la suppression"), std::nullopt, std::nullopt, false, w);
        g->setObjectName(QStringLiteral("bloquants"));
        g->ajouter(new PhrasesEnPuces(phrases));
        pile->addWidget(g);
    } else if (QWidget* champ = ChampDeLaPreuve::creer(vue.preuve, vue.consigne, vue.mot,
                                                       [modele](const QString& t) { modele->definirSaisie(t); })) {
        pile->addWidget(champ);
    }
    return w;
}

}  // namespace

FeuilleFormulaire* SuppressionCompteSheet::creer(Session& session, QWidget* parent) {
    auto* contenu = new QWidget;
    auto* pile = new QVBoxLayout(contenu);
    pile->setContentsMargins(0, 0, 0, 0);
    pile->setSpacing(20);
    auto* modele = new SuppressionCompteModele(session);
    modele->setObjectName(QStringLiteral("suppression"));
    auto* rouet = new Rouet(16, std::nullopt, contenu);
    rouet->setObjectName(QStringLiteral("chargement"));
    rouet->setAccessibleName(QStringLiteral("Chargement"));
    pile->addWidget(rouet, 0, Qt::AlignHCenter);

    auto* f = new FeuilleFormulaire(
        QStringLiteral("Supprimer votre compte"), modele->sousTitre(), TailleDeFeuille::etroite, modele->actionTitre(),
        false, false, QStringLiteral("Annuler"), QStringLiteral("Action irréversible."), true, true,
        Detentes{Detente::grande()},
        [contenu, modele] {
            // Closing is refused while the request is being sent, so the user does not lose sight
            // of a deletion in progress.
            if (!modele->envoi())
                Feuilles::fermer(contenu);
        },
        [modele] { modele->supprimer(); }, contenu, parent);
    f->setObjectName(QStringLiteral("suppressionCompteSheet"));
    // The model had to exist before the sheet, whose constructor uses its titles. Adopted here, it
    // dies with the sheet and can be found by modeleDe().
    modele->setParent(f);

    // La vue montrée, remplacée quand un refus en apporte une autre ; le message dessous.
    auto vueMontree = std::make_shared<std::optional<VueSuppression>>();
    auto zone = std::make_shared<QPointer<QWidget>>();
    auto message = std::make_shared<QPointer<MessageErreur>>();
    auto erreurMontree = std::make_shared<std::optional<QString>>();
    // The shared pointers are captured by value, so every run of this function sees the widgets
    // and values left by the previous one.
    auto suivre = [f, modele, pile, contenu, rouet, vueMontree, zone, message, erreurMontree] {
        f->definirActionActive(modele->actionActive());
        f->definirEnCours(modele->envoi());
        // The sheet may have no footer, or a footer without a confirm button; the label is then
        // skipped.
        if (auto* b = f->pied() ? f->pied()->boutonConfirmer() : nullptr)
            b->setText(modele->actionTitre());
        if (Texte* s = f->entete()->sousTitre()) {
            const auto st = modele->sousTitre();
            s->setText(st.value_or(QString()));
            s->setVisible(st.has_value() && !st->isEmpty());
        }
        // The spinner stands for the first wait only: it goes as soon as there is a view or an
        // error.
        rouet->setVisible(!modele->vue() && !modele->erreur());
        if (modele->vue() != *vueMontree) {
            *vueMontree = modele->vue();
            // The old view is deleted before the new one is built. If the model has no view any
            // more, the zone stays empty and its QPointer null.
            delete zone->data();
            if (modele->vue()) {
                *zone = contenuDe(*modele->vue(), modele);
                // Index 1 is just after the spinner, which keeps index 0 even when hidden. A
                // message already displayed is therefore pushed down and stays below the new view.
                pile->insertWidget(1, *zone);
            }
        }
        // Une preuve effacée par le modèle (après un refus) l'est aussi dans son champ.
        if (QWidget* z = zone->data())
            if (auto* preuve = z->findChild<SaisieDeFeuille*>(QStringLiteral("preuve"));
                preuve && preuve->texte() != modele->saisie())
                preuve->definirTexte(modele->saisie());
        // Compared with the last displayed error, so a keystroke does not rebuild an unchanged
        // message.
        if (modele->erreur() != *erreurMontree) {
            *erreurMontree = modele->erreur();
            delete message->data();
            if (const auto& e = modele->erreur()) {
                *message = new MessageErreur(*e, contenu);
                (*message)->setObjectName(QStringLiteral("erreur"));
                pile->addWidget(*message);
            }
        }
    };
    // Connected before the load starts, so that a `change` emitted early is not missed. The update
    // function is not called directly here: the first refresh comes from the model.
    QObject::connect(modele, &SuppressionCompteModele::change, f, suivre);
    QObject::connect(modele, &SuppressionCompteModele::fermer, f, [f] { Feuilles::fermer(f); });
    lancerEnFond(modele->charger());
    return f;
}

// Returns null for a null sheet or when no model with the name given in creer() is found.
SuppressionCompteModele* SuppressionCompteSheet::modeleDe(const QWidget* feuille) {
    return feuille ? feuille->findChild<SuppressionCompteModele*>(QStringLiteral("suppression")) : nullptr;
}
