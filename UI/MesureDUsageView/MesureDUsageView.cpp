/*
 * Draws a page from the state of a model it owns and replaces the content when that model signals
 * a change. The constructor ties loader, screen and signal together, the first show event starts
 * the load, and contenu() turns a loaded value into fresh widgets. A flip of the switch goes to
 * the model and comes back as a new state, so the handlers here never edit a displayed row.
 */
#include "MesureDUsageView.h"

#include "Core/Issue.h"
#include "Core/Session/Session.h"
#include "UI/Application/PolitiqueDeLiens.h"
#include "UI/Cadres/Chargement.h"
#include "UI/Cadres/Ecrans.h"
#include "UI/Composants/Boutons.h"
#include "UI/Composants/Cartes.h"
#include "UI/Composants/Etats.h"
#include "UI/Composants/Lignes.h"
#include "UI/Composants/Texte.h"
#include "UI/Typographie.h"

#include <QtWidgets/QBoxLayout>

MesureDUsageView::MesureDUsageView(Session& session, QWidget* parent)
    : QWidget(parent), modele_(new MesureDUsageModele(session, this)) {
    setObjectName(QStringLiteral("MesureDUsageView"));
    // The loader is handed to two other objects, so it watches the model through a QPointer and
    // does nothing once the model is gone.
    QPointer<MesureDUsageModele> modele(modele_);
    auto charger = [modele]() -> QCoro::Task<> {
        if (modele)
            co_await modele->charger();
    };
    charge_ = new ChargeDe<VueMesureDUsage>([] { return new FantomeCartes(1, 2); }, charger,
                                            [this](const VueMesureDUsage& v) { return contenu(v); });
    ecran_ = new EcranPousse(QStringLiteral("Mesure d'usage"), std::nullopt, charger, charge_, this);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(ecran_);
    connect(modele_, &MesureDUsageModele::change, this, [this] {
        // Cleared before the new state is applied: contenu() sets it again if it runs, otherwise
        // bascule() answers null rather than a row of the earlier content.
        bascule_ = nullptr;
        charge_->definirEtat(modele_->etat());
    });
    charge_->definirEtat(modele_->etat());
}

void MesureDUsageView::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Show events recur whenever the page returns to the screen; the flag keeps the load to the
    // first one.
    if (apparu_)
        return;
    apparu_ = true;
    lancerEnFond(modele_->charger());
}

QWidget* MesureDUsageView::contenu(const VueMesureDUsage& vue) {
    auto* w = new QWidget;
    auto* colonne = new QVBoxLayout(w);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(14);
    auto* texte = new Texte(vue.texte, Typographie::texte(14, QFont::Normal), &Palette::encre, w);
    texte->setObjectName(QStringLiteral("texte"));
    texte->setWordWrap(true);
    texte->definirInterligne(3);
    colonne->addWidget(texte);
    auto* carte = new Carte(std::nullopt, false, w);
    QPointer<MesureDUsageModele> modele(modele_);
    // L'interrupteur ne bouge qu'à la réponse : la rangée demande l'inverse de ce qu'elle montre.
    bascule_ = new LigneBascule(Picto::graphe, vue.titre, vue.etat, vue.actif,
                                [modele](bool demande) {
                                    if (modele)
                                        lancerEnFond(modele->basculer(demande));
                                },
                                carte);
    // Read once per build, so the row follows enCours() only because a change rebuilds the
    // content.
    bascule_->setEnabled(!modele_->enCours());
    carte->contenu()->addWidget(bascule_);
    carte->contenu()->setAlignment(Qt::Alignment());
    colonne->addWidget(carte);
    if (const auto& erreur = modele_->erreur()) {
        auto* message = new MessageErreur(*erreur, w);
        message->setObjectName(QStringLiteral("erreur"));
        colonne->addWidget(message);
    }
    if (const auto url = vue.politique()) {
        auto* lien = new Lien(QStringLiteral("Lire la politique de confidentialité"), Picto::lienExterne, w);
        lien->setObjectName(QStringLiteral("politique"));
        // The click comes after this call has returned, so the handler keeps its own copy of the
        // address instead of the reference to vue.
        const QString adresse = url->toString(QUrl::FullyEncoded);
        connect(lien, &QAbstractButton::clicked, this, [lien, adresse] {
            if (auto* politique = PolitiqueDeLiens::pour(lien))
                politique->suivre(adresse);
        });
        colonne->addWidget(lien, 0, Qt::AlignLeft);
    }
    colonne->addStretch();
    return w;
}
