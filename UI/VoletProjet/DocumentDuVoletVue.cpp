/*
 * Shows one document of a project, in an editor with save and delete buttons or as selectable
 * text, depending on `modifiable`. The model's two signals have separate uses: `texteLu` rebuilds
 * the body through `redessiner`, while `change` goes to `suivre`, which updates the save button
 * alone. Edits flow from the editor to the model, and saving takes the text from there.
 */
#include "DocumentDuVoletVue.h"

#include "PageDeVolet.h"
#include "Core/Issue.h"
#include "Core/Projet/DocumentsDuVolet.h"
#include "UI/Cadres/Ecrans.h"
#include "UI/Composants/Cartes.h"
#include "UI/Composants/Dialogues.h"
#include "UI/Composants/Texte.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtGui/QShowEvent>
#include <QtWidgets/QVBoxLayout>

DocumentDuVoletVue::DocumentDuVoletVue(Session& session, QString projetId, DocumentProjet document, bool modifiable,
                                       std::function<void()> retour, std::function<void()> fermer,
                                       std::function<void()> aChange, std::function<void()> parti, QWidget* parent)
    : QWidget(parent),
      modele_(new DocumentDuVolet(session, std::move(projetId), document, modifiable, std::move(aChange),
                                  std::move(parti), this)) {
    setObjectName(QStringLiteral("volet:document"));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    QWidget* pied = nullptr;
    DocumentDuVolet* modele = modele_;
    // Without the right to edit there is no footer, and both button pointers stay null; `suivre`
    // relies on that.
    if (modifiable) {
        pied = new QWidget;
        auto* lp = new QVBoxLayout(pied);
        lp->setContentsMargins(0, 0, 0, 0);
        lp->setSpacing(8);
        enregistrer_ = new BoutonPrincipal(QStringLiteral("Enregistrer"), std::nullopt, 44, pied);
        connect(enregistrer_, &QAbstractButton::clicked, this, [modele] { lancerEnFond(modele->enregistrer()); });
        supprimer_ = new BoutonDiscret(QStringLiteral("Supprimer ce document"), Picto::corbeille, 44, true, pied);
        // The click only raises `confirmer_`. The deletion itself is started by the action given
        // to the confirmation below.
        connect(supprimer_, &QAbstractButton::clicked, this, [this] { confirmer_.definir(true); });
        lp->addWidget(enregistrer_);
        lp->addWidget(supprimer_);
    }
    cadre_ = new PageDeVolet(document.filename, modele_->aide(), std::move(retour), std::move(fermer), pied, this);
    l->addWidget(cadre_);
    setFocusProxy(cadre_);
    confirmation_ = confirmationQuorel(this, QStringLiteral("Supprimer ce document ?"), confirmer_,
                                       DocumentsDuVolet::descriptionDeRetrait(document), QStringLiteral("Supprimer"),
                                       true, QStringLiteral("Annuler"), std::nullopt,
                                       [modele] { lancerEnFond(modele->supprimer()); });
    // This must not lead to `redessiner`: a rebuild on an ordinary change would replace the editor
    // under the user's hands, losing cursor and focus.
    connect(modele_, &DocumentDuVolet::change, this, &DocumentDuVoletVue::suivre);
    connect(modele_, &DocumentDuVolet::texteLu, this, &DocumentDuVoletVue::redessiner);
    redessiner();
}

void DocumentDuVoletVue::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // The load is started once, at the first show event that does not come from the window system.
    if (montre_ || e->spontaneous())
        return;
    montre_ = true;
    // Nothing waits here for the load to end; the text reaches the page through `texteLu`.
    [[maybe_unused]] auto t = modele_->charger();
}

void DocumentDuVoletVue::redessiner() {
    if (contenu_) {
        cadre_->colonne()->removeWidget(contenu_);
        contenu_->hide();
        // Deferred, since a signal sent by a widget in the old content may have led here.
        contenu_->deleteLater();
    }
    // The builder below sets one of these two again if it runs. In a state where it does not, the
    // accessors return null rather than a widget about to be deleted.
    editeur_ = nullptr;
    lecture_ = nullptr;
    DocumentDuVolet* modele = modele_;
    contenu_ = PagesDeVolet::selonLEtat(modele_->etat(), 1, [modele] { return modele->charger(); }, [&]() -> QWidget* {
        auto* w = new QWidget;
        auto* l = new QVBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(14);
        if (modele_->modifiable()) {
            editeur_ = new ChampTexte(QStringLiteral("Contenu"), std::pair{10, 40});
            // The text is set before the signal is connected, so filling the editor is not passed
            // back to the model as if the user had typed it.
            editeur_->definirTexte(modele_->texte());
            connect(editeur_, &ChampTexte::texteChange, modele_, &DocumentDuVolet::definirTexte);
            l->addWidget(editeur_);
            l->addWidget(NoteDePied::creer(QStringLiteral(
                "Enregistrer remplace le texte et le ré-indexe : l'assistant répondra aussitôt avec la nouvelle "
                "version.")));
        } else {
            auto* carte = new Carte(14.0, false);
            lecture_ = new Texte(modele_->texte(), Typographie::texte(15, QFont::Normal), &Palette::encre);
            lecture_->setWordWrap(true);
            lecture_->definirInterligne(4);
            lecture_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
            carte->contenu()->addWidget(lecture_);
            l->addWidget(carte);
        }
        return w;
    });
    cadre_->ajouter(contenu_);
    // The save button lives in the footer, outside the rebuilt body, so it has to be brought in
    // line with the model separately.
    suivre();
}

void DocumentDuVoletVue::suivre() {
    if (enregistrer_) {
        enregistrer_->definirActif(modele_->peutEnregistrer());
        enregistrer_->definirEnCours(modele_->envoi());
    }
}
