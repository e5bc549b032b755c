/*
 * Lists a project's conversations by section, with search, paging and a menu on each row. The
 * model holds the data: typing in the search field goes to it, and its change signal makes
 * `redessiner` rebuild the whole content below the field. A row's rename and move requests do not
 * act directly; they put the conversation in `renommage_` or `rangement_`, and the presenter bound
 * to that value creates the sheet. Both sheets receive the same follow-up, which reloads the first
 * page.
 */
#include "DiscussionsDuVoletVue.h"

#include "PageDeVolet.h"
#include "Core/Issue.h"
#include "Core/Session/Session.h"
#include "UI/Cadres/Ecrans.h"
#include "UI/Composants/Cartes.h"
#include "UI/Composants/Champs.h"
#include "UI/Composants/Etats.h"
#include "UI/Composants/Dialogues.h"
#include "UI/Racine/FeuillesDeConversation.h"
#include "UI/Racine/RangeeConversation.h"

#include <QtGui/QShowEvent>
#include <QtWidgets/QVBoxLayout>

DiscussionsDuVoletVue::DiscussionsDuVoletVue(Session& session, QString projetId, std::function<void()> retour,
                                             std::function<void()> fermer, std::function<void(const QString&)> ouvrir,
                                             QWidget* parent)
    : QWidget(parent),
      session_(session),
      modele_(new DiscussionsDuVolet(session, std::move(projetId), this)),
      ouvrir_(std::move(ouvrir)) {
    setObjectName(QStringLiteral("volet:discussions"));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    cadre_ = new PageDeVolet(QStringLiteral("Discussions"), std::nullopt, std::move(retour), std::move(fermer), nullptr,
                             this);
    l->addWidget(cadre_);
    // Focus given to this page is passed on to its frame.
    setFocusProxy(cadre_);
    auto* recherche = new ChampRecherche(QStringLiteral("Rechercher…"), true, false, false);
    recherche->setObjectName(QStringLiteral("recherche"));
    // The field is added to the frame and not to `contenu_`, so a redraw caused by typing does not
    // destroy the field being typed in.
    cadre_->ajouter(recherche);
    connect(recherche, &ChampRecherche::texteChange, modele_, &DiscussionsDuVolet::definirRecherche);
    connect(modele_, &DiscussionsDuVolet::change, this, &DiscussionsDuVoletVue::redessiner);
    // Renommée ou rangée : la première page se relit (une conversation rangée ailleurs en part).
    QPointer<DiscussionsDuVolet> modele(modele_);
    const FeuillesDeConversation::Apres apres = [modele]() -> QCoro::Task<> {
        if (modele)
            co_await modele->charger(false);
    };
    new PresentantUneValeur<ConversationSummary>(this, renommage_, [this, apres](const ConversationSummary& c) {
        return static_cast<FeuilleDeDialogue*>(RenommerSheet::creer(session_, c, apres));
    });
    new PresentantUneValeur<ConversationSummary>(this, rangement_, [this, apres](const ConversationSummary& c) {
        return static_cast<FeuilleDeDialogue*>(RangerSheet::creer(session_, c, apres));
    });
    // Nothing is loaded yet at this point, so this first drawing gives the page its initial
    // content before any signal arrives.
    redessiner();
}

void DiscussionsDuVoletVue::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored. With `montre_`, the first load is requested at the first real display and not when
    // the page is hidden and shown again.
    if (montre_ || e->spontaneous())
        return;
    montre_ = true;
    if (!modele_->premiereFaite())
        lancerEnFond(modele_->charger(false));
}

// Rows are found by the object name that `redessiner` gives them, "conversation:" followed by the
// id. The result is null when that conversation is not drawn, for instance while the skeleton is
// shown.
RangeeConversation* DiscussionsDuVoletVue::rangee(const QString& id) const {
    return contenu_ ? contenu_->findChild<RangeeConversation*>(QStringLiteral("conversation:") + id) : nullptr;
}

void DiscussionsDuVoletVue::redessiner() {
    cadre_->definirAide(modele_->aide());
    if (contenu_) {
        cadre_->colonne()->removeWidget(contenu_);
        contenu_->hide();
        // The redraw may be caused by a click inside the old content, such as the link that loads
        // more, whose handler is still running. Deletion therefore waits for the event loop, and
        // hiding the widget keeps it from showing until then.
        contenu_->deleteLater();
    }
    // Cleared by hand because the old link lives on until its deferred deletion; `lienDeSuite`
    // would otherwise return it.
    suite_ = nullptr;
    // Tested before the empty list: until the first page is in, having no items does not mean that
    // there are no conversations.
    if (!modele_->premiereFaite()) {
        contenu_ = new FantomeCartes(4, 1);
        // Le reflet se pose par-dessus le squelette, qui reste dans la page.
        new BalayageSquelette(contenu_);
    } else if (modele_->items().isEmpty()) {
        contenu_ = new EtatVide(modele_->texteVide(), std::nullopt);
    } else {
        contenu_ = new QWidget;
        auto* l = new QVBoxLayout(contenu_);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(8);
        for (const DiscussionsDuVolet::Section& s : modele_->sections()) {
            auto* section = new QWidget;
            auto* colonne = new QVBoxLayout(section);
            colonne->setContentsMargins(0, 0, 0, 0);
            colonne->setSpacing(0);
            colonne->addWidget(new EtiquetteGroupe(s.titre, 0));
            for (const ConversationSummary& c : s.items) {
                auto* rangee = new RangeeConversation(session_, c, false, false);
                rangee->setObjectName(QStringLiteral("conversation:") + c.id);
                // The handlers outlive this loop, so they keep their own copy of the id, and of
                // the summary for the two sheets.
                const QString id = c.id;
                QPointer<Session> session(&session_);
                connect(rangee, &QAbstractButton::clicked, this, [this, session, id] {
                    // The conversation is marked as read before it is opened.
                    if (session) {
                        session->marquerLue(id);
                        session->definirConversationLue(id);
                    }
                    if (ouvrir_)
                        ouvrir_(id);
                });
                connect(rangee, &RangeeConversation::renommer, this, [this, c] { renommage_.definir(c); });
                connect(rangee, &RangeeConversation::deplacer, this, [this, c] { rangement_.definir(c); });
                DiscussionsDuVolet* modele = modele_;
                connect(rangee, &RangeeConversation::supprimer, this, [modele, id] { lancerEnFond(modele->supprimer(id)); });
                colonne->addWidget(rangee);
            }
            l->addWidget(section);
        }
        if (modele_->suiteMontree()) {
            suite_ = new Lien(modele_->chargement() ? QStringLiteral("Chargement…") : QStringLiteral("Charger la suite"));
            // Disabled during a load, so that a second click cannot ask for more while a request
            // is running.
            suite_->setEnabled(!modele_->chargement());
            DiscussionsDuVolet* modele = modele_;
            connect(suite_, &QAbstractButton::clicked, this, [modele] { lancerEnFond(modele->charger(true)); });
            l->addWidget(suite_, 0, Qt::AlignHCenter);
        }
        l->addWidget(NoteDePied::creer(
            QStringLiteral("Les discussions d'un projet restent privées : celles-ci sont les vôtres, pas celles de "
                           "l'équipe.")));
    }
    cadre_->ajouter(contenu_);
}
