/*
 * Draws the beta part of the settings from its model: a signal from the model empties the column
 * and lays out again the rows that the current affichage() asks for. Moving the switch only asks
 * the model for the other value; when the model signals that consent is needed, a sheet opens, and
 * confirming it calls activer() on the model. Erasing the readings goes through a confirmation of
 * its own. Both sheets stay outside the rebuilt column, so a redraw does not remove them.
 */
#include "ReglageBetaVue.h"

#include "Core/Issue.h"
#include "Core/QuiParle/OptionQuiParle.h"
#include "UI/Cadres/FeuilleQuorel.h"
#include "UI/Composants/Cartes.h"
#include "UI/Composants/Dialogues.h"
#include "UI/Composants/Lignes.h"
#include "UI/Composants/Texte.h"
#include "UI/Typographie.h"

#include <QtWidgets/QBoxLayout>

#include <memory>

namespace FeuilleDeConsentementBeta {

FeuilleQuorel* creer(std::function<void()> activer) {
    auto* contenu = new QWidget;
    auto* colonne = new QVBoxLayout(contenu);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(12);
    for (const QString& p : TextesQuiParle::betaConsentementParagraphes()) {
        auto* texte = new Texte(p, Typographie::texte(13, QFont::Normal), &Palette::encre, contenu);
        texte->setWordWrap(true);
        texte->definirInterligne(4);
        colonne->addWidget(texte);
    }
    // The action must close a sheet that does not exist yet when the action is written. Both sides
    // share this holder: the lambda keeps a copy of the shared_ptr, and the pointer stored in it
    // after construction is the one read on confirmation. Capturing a plain pointer here would
    // freeze it at null. The QPointer inside turns null by itself if the sheet is destroyed first.
    auto feuille = std::make_shared<QPointer<FeuilleQuorel>>();
    ConfirmationDeFeuille c;
    c.titre = QStringLiteral("Activer la bêta");
    c.annulerTitre = QStringLiteral("Annuler");
    // L'envoi part sans qu'on l'attende : la feuille se ferme aussitôt.
    c.action = [activer = std::move(activer), feuille] {
        activer();
        if (*feuille)
            Feuilles::fermer(*feuille);
    };
    *feuille = new FeuilleQuorel(QStringLiteral("Activer les fonctionnalités en bêta ?"),
                                 QStringLiteral("Ce qui part de cet ordinateur, et ce qui n'en part pas."),
                                 std::nullopt, nullptr, std::nullopt, nullptr, std::move(c), TailleDeFeuille::etroite,
                                 true, Detentes{Detente::moyenne(), Detente::grande()}, contenu);
    (*feuille)->setObjectName(QStringLiteral("FeuilleDeConsentementBeta"));
    return *feuille;
}

}  // namespace FeuilleDeConsentementBeta

ReglageBetaVue::ReglageBetaVue(Session& session, QWidget* parent)
    : QWidget(parent), modele_(new ReglageBetaModele(session, this)), pile_(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("ReglageBetaVue"));
    pile_->setContentsMargins(0, 0, 0, 0);
    pile_->setSpacing(0);
    connect(modele_, &ReglageBetaModele::change, this, &ReglageBetaVue::reconstruire);
    connect(modele_, &ReglageBetaModele::consentementDemande, this, &ReglageBetaVue::ouvrirConsentement);
    reconstruire();
}

void ReglageBetaVue::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    lancerEnFond(modele_->charger());
}

void ReglageBetaVue::reconstruire() {
    // takeAt hands over the layout item, and deleting that item does not delete its widget, so
    // each is disposed of separately. deleteLater lets a row whose own handler led to this redraw
    // finish that handler before it is destroyed.
    while (auto* item = pile_->takeAt(0)) {
        if (auto* w = item->widget())
            w->deleteLater();
        delete item;
    }
    // Reset before the rows are chosen, so that an accessor returns null for a row this pass
    // leaves out instead of pointing at one about to be destroyed.
    bascule_ = nullptr;
    effacement_ = nullptr;
    ligneDEtat_ = nullptr;
    const auto a = modele_->affichage();
    QPointer<ReglageBetaModele> modele(modele_);
    if (a.inscription) {
        pile_->addWidget(new Separateur(this));
        // L'interrupteur montre toujours la vue servie : la rangée demande l'inverse.
        bascule_ = new LigneBascule(Picto::etincelle, ReglageBetaModele::titre, ReglageBetaModele::note, a.inscrit,
                                    [modele](bool demande) {
                                        if (modele)
                                            lancerEnFond(modele->basculer(demande));
                                    },
                                    this);
        bascule_->setObjectName(QStringLiteral("beta"));
        pile_->addWidget(bascule_);
        // Nested under inscription: a status line served without the switch is not drawn.
        if (a.ligneDEtat) {
            auto* ligne = new Texte(*a.ligneDEtat, Typographie::texte(12, QFont::Normal), &Palette::encreTertiaire, this);
            ligne->setObjectName(QStringLiteral("etat"));
            ligne->setWordWrap(true);
            ligne->setContentsMargins(14, 10, 14, 10);
            ligneDEtat_ = ligne;
            pile_->addWidget(ligne);
        }
    }
    // Independent of the switch: the erase row can stand alone.
    if (a.effacement) {
        pile_->addWidget(new Separateur(this));
        effacement_ = new LigneNavigation(Picto::croix, ReglageBetaModele::effacerMesReleves, std::nullopt, false,
                                          false, [this] { confirmerEffacement(); }, this);
        effacement_->setObjectName(QStringLiteral("effacer"));
        pile_->addWidget(effacement_);
    }
}

void ReglageBetaVue::ouvrirConsentement() {
    // The QPointer empties itself when the sheet is destroyed, so a repeated request is dropped
    // while one exists and a later request opens a new sheet.
    if (consentement_)
        return;
    QPointer<ReglageBetaModele> modele(modele_);
    auto* feuille = FeuilleDeConsentementBeta::creer([modele] {
        if (modele)
            lancerEnFond(modele->activer());
    });
    consentement_ = feuille;
    feuille->presenter(this);
}

void ReglageBetaVue::confirmerEffacement() {
    if (confirmation_)
        return;
    QPointer<ReglageBetaModele> modele(modele_);
    auto* feuille = new ConfirmationQuorel(
        QStringLiteral("Effacer vos relevés ?"),
        QStringLiteral("Les relevés déjà envoyés depuis ce compte sont supprimés des serveurs de Quorel, puis de leurs "
                       "sauvegardes dans les 30 jours. La bêta reste dans l'état où elle est."),
        QStringLiteral("Effacer"), true, QStringLiteral("Annuler"), std::nullopt, [modele] {
            if (modele)
                lancerEnFond(modele->effacer());
        });
    confirmation_ = feuille;
    feuille->presenter(this);
}
