/*
 * Lists a project's documents as cards, each opening its document on a click and offering deletion
 * from a context menu. Each change signal of the model rebuilds the list through `redessiner`. A
 * deletion goes through three steps: the menu puts the document in `aSupprimer_`, the confirmation
 * bound to that value asks the question, and its action calls the model. Cards and the event
 * filter are tied together by a "document" property that holds the id.
 */
#include "DocumentsDuVoletVue.h"

#include "PageDeVolet.h"
#include "Core/Issue.h"
#include "UI/Cadres/Chargement.h"
#include "UI/Composants/Boutons.h"
#include "UI/Composants/Cartes.h"
#include "UI/Composants/Dialogues.h"
#include "UI/Composants/Etats.h"
#include "UI/Composants/Surgissants.h"

#include <QtGui/QContextMenuEvent>
#include <QtGui/QShowEvent>
#include <QtWidgets/QVBoxLayout>

DocumentsDuVoletVue::DocumentsDuVoletVue(Session& session, QString projetId, bool modifiable,
                                         std::function<void()> retour, std::function<void()> fermer,
                                         std::function<void()> aChange,
                                         std::function<void(const DocumentProjet&)> ouvrir, QWidget* parent)
    : QWidget(parent),
      modele_(new DocumentsDuVolet(session, std::move(projetId), std::move(aChange), this)),
      modifiable_(modifiable),
      ouvrir_(std::move(ouvrir)) {
    setObjectName(QStringLiteral("volet:documents"));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    cadre_ = new PageDeVolet(QStringLiteral("Documents"), std::nullopt, std::move(retour), std::move(fermer), nullptr,
                             this);
    l->addWidget(cadre_);
    setFocusProxy(cadre_);
    connect(modele_, &DocumentsDuVolet::change, this, &DocumentsDuVoletVue::redessiner);
    DocumentsDuVolet* modele = modele_;
    // The value held in `aSupprimer_` serves twice: the description is made from it, and it is the
    // document handed to the action.
    confirmation_ = confirmationQuorel<DocumentProjet>(
        this, QStringLiteral("Supprimer ce document ?"), aSupprimer_, &DocumentsDuVolet::descriptionDeRetrait,
        QStringLiteral("Supprimer"), true, QStringLiteral("Annuler"), nullptr,
        [modele](const DocumentProjet& d) { lancerEnFond(modele->supprimer(d)); });
    redessiner();
}

void DocumentsDuVoletVue::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Hiding the page and showing it again keeps the list as it is; `montre_` limits this load to
    // the first real display.
    if (montre_ || e->spontaneous())
        return;
    montre_ = true;
    [[maybe_unused]] auto t = modele_->charger();
}

// Returns an empty menu to those who cannot edit, which `eventFilter` takes as nothing to show.
// The entry keeps a copy of the document, because the list may have been rebuilt by the time it is
// chosen.
ElementsMenu DocumentsDuVoletVue::menuDe(const DocumentProjet& document) {
    if (!modifiable_)
        return {};
    return {ElementMenu::actionPicto(QStringLiteral("Supprimer"), Picto::corbeille,
                                     [this, document] { aSupprimer_.definir(document); }, true)};
}

// Receives the events of the cards, on which `redessiner` installs it. The card gives just an id,
// so the document is looked up in the model's current items; an id that is no longer there falls
// through to the default handling.
bool DocumentsDuVoletVue::eventFilter(QObject* objet, QEvent* evenement) {
    if (evenement->type() == QEvent::ContextMenu) {
        const QString id = objet->property("document").toString();
        for (const DocumentProjet& d : modele_->items())
            if (d.id == id) {
                const ElementsMenu menu = menuDe(d);
                // For a reader without edit rights the menu is empty and nothing opens, yet the
                // event still counts as handled and does not travel up to the parent.
                if (!menu.isEmpty())
                    Surgissants::menuAuPoint(qobject_cast<QWidget*>(objet), d.filename,
                                             static_cast<QContextMenuEvent*>(evenement)->globalPos(), {},
                                             [menu](const auto&) { return menu; });
                return true;
            }
    }
    return QWidget::eventFilter(objet, evenement);
}

void DocumentsDuVoletVue::redessiner() {
    cadre_->definirAide(modele_->aide());
    if (contenu_) {
        cadre_->colonne()->removeWidget(contenu_);
        contenu_->hide();
        // The rebuild can start from a click on a widget in this very content, so the old one is
        // hidden now and deleted once control is back in the event loop.
        contenu_->deleteLater();
    }
    contenu_ = new QWidget;
    auto* l = new QVBoxLayout(contenu_);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(8);
    // Reset before the builder runs, as the link is created only in the list and only when the
    // model has a text for it.
    suite_ = nullptr;
    DocumentsDuVolet* modele = modele_;
    l->addWidget(PagesDeVolet::selonLEtat(modele_->etat(), 4, [modele] { return modele->charger(); }, [&]() -> QWidget* {
        // This test sits inside the builder, apart from the handling of the model's state, so an
        // empty project gets its own message.
        if (modele_->items().isEmpty())
            return new EtatVide(QStringLiteral("Aucun document dans ce projet."), std::nullopt);
        auto* liste = new QWidget;
        auto* ll = new QVBoxLayout(liste);
        ll->setContentsMargins(0, 0, 0, 0);
        ll->setSpacing(8);
        for (const DocumentProjet& d : modele_->items()) {
            auto* carte = new CarteRangee(Picto::document, d.filename, DocumentsDuVolet::sousTitre(d), 1);
            carte->setObjectName(QStringLiteral("document:") + d.id);
            // `eventFilter` reads this property back to know which document was clicked.
            carte->setProperty("document", d.id);
            carte->installEventFilter(this);
            // The document is captured by copy: the loop's reference ends with the loop, while the
            // card can be clicked long after.
            connect(carte, &QAbstractButton::clicked, this, [this, d] {
                if (ouvrir_)
                    ouvrir_(d);
            });
            ll->addWidget(carte);
        }
        if (const auto texte = modele_->lienDeSuite()) {
            suite_ = new Lien(*texte);
            // Greyed out while the next page is on its way, so one click gives one request.
            suite_->setEnabled(!modele_->suiteEnCours());
            connect(suite_, &QAbstractButton::clicked, this, [modele] { lancerEnFond(modele->suite()); });
            ll->addWidget(suite_, 0, Qt::AlignHCenter);
        }
        return liste;
    }));
    cadre_->ajouter(contenu_);
}
