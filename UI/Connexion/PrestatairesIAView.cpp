#include "PrestatairesIAView.h"

#include "Core/Issue.h"
#include "Core/Session/Session.h"
#include "UI/Application/PolitiqueDeLiens.h"
#include "UI/Cadres/Chargement.h"
#include "UI/Cadres/Ecrans.h"
#include "UI/Composants/Boutons.h"
#include "UI/Composants/Cartes.h"
#include "UI/Composants/Dialogues.h"
#include "UI/Composants/Etats.h"
#include "UI/Composants/Texte.h"
#include "UI/Connexion/AccordIAView.h"
#include "UI/Typographie.h"

#include <QtWidgets/QBoxLayout>

PrestatairesIAView::PrestatairesIAView(Session& session, QWidget* parent)
    : QWidget(parent), modele_(new PrestatairesIAModele(session, this)) {
    setObjectName(QStringLiteral("PrestatairesIAView"));
    QPointer<PrestatairesIAModele> modele(modele_);
    auto charger = [modele]() -> QCoro::Task<> {
        if (modele)
            co_await modele->charger();
    };
    charge_ = new ChargeDe<VueAccordIA>([] { return new FantomeCartes(2, 3); }, charger,
                                        [this](const VueAccordIA& v) { return contenu(v); });
    ecran_ = new EcranPousse(QStringLiteral("Prestataires d'IA"), std::nullopt, charger, charge_, this);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(ecran_);
    connect(modele_, &PrestatairesIAModele::change, this, [this] { charge_->definirEtat(modele_->etat()); });
    charge_->definirEtat(modele_->etat());

    feuille_ = new FeuilleLiee(
        this, &demande_, [this] { return demande_.valeur(); }, [this] { demande_.definir(false); },
        [modele]() -> FeuilleDeDialogue* {
            return new ConfirmationQuorel(
                QStringLiteral("Retirer votre accord ?"),
                QStringLiteral("L'application vous demandera de nouveau votre accord avant d'envoyer quoi que ce "
                               "soit à ces prestataires."),
                QStringLiteral("Retirer mon accord"), false, QStringLiteral("Annuler"), std::nullopt, [modele] {
                    if (modele)
                        lancerEnFond(modele->retirer());
                });
        });
}

void PrestatairesIAView::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (apparu_)
        return;
    apparu_ = true;
    lancerEnFond(modele_->charger());
}

QWidget* PrestatairesIAView::contenu(const VueAccordIA& vue) {
    auto* w = new QWidget;
    auto* colonne = new QVBoxLayout(w);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(14);
    if (!vue.titre.isEmpty())
        colonne->addWidget(new EtiquetteGroupe(vue.titre, 0, w));
    if (!vue.intro.isEmpty()) {
        auto* intro = new Texte(vue.intro, Typographie::texte(14, QFont::Normal), &Palette::encre, w);
        intro->setObjectName(QStringLiteral("intro"));
        intro->setWordWrap(true);
        intro->definirInterligne(3);
        colonne->addWidget(intro);
    }
    colonne->addWidget(new ListeDesPrestataires(vue.tiers, w));
    for (const QString& note : vue.notes)
        colonne->addWidget(NoteDePied::creer(note, w));
    if (const auto phrase = vue.phraseDAccord()) {
        Texte* date = NoteDePied::creer(*phrase, w);
        date->setObjectName(QStringLiteral("date"));
        colonne->addWidget(date);
    }
    if (const auto url = vue.politique()) {
        colonne->addWidget(new LienVersLaPolitique(
            *url, false,
            [w](const QUrl& u) {
                if (auto* politique = PolitiqueDeLiens::pour(w))
                    politique->suivre(u.toString(QUrl::FullyEncoded));
            },
            w));
    }
    if (const auto& erreur = modele_->erreur()) {
        auto* message = new MessageErreur(*erreur, w);
        message->setObjectName(QStringLiteral("erreur"));
        colonne->addWidget(message);
    }
    QPointer<PrestatairesIAModele> modele(modele_);
    if (vue.indisponible) {
        auto* reessayer = new BoutonDiscret(QStringLiteral("Réessayer"), Picto::rotation, 44, false, w);
        reessayer->setObjectName(QStringLiteral("reessayer"));
        connect(reessayer, &QAbstractButton::clicked, this, [modele] {
            if (modele)
                lancerEnFond(modele->charger());
        });
        colonne->addWidget(reessayer);
    }
    if (vue.accepteLe) {
        auto* retirer = new BoutonDiscret(QStringLiteral("Retirer mon accord"), Picto::croix, 44, false, w);
        retirer->setObjectName(QStringLiteral("retirer"));
        retirer->definirEnCours(modele_->retraitEnCours());
        connect(retirer, &QAbstractButton::clicked, this, [this] {
            if (!modele_->retraitEnCours())
                demanderLeRetrait();
        });
        colonne->addWidget(retirer);
    }
    colonne->addStretch();
    return w;
}
