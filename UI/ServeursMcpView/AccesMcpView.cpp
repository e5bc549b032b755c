/*
 * Shows how an outside AI client can reach the MCP server, from the state held by
 * `AccesMcpModele`. The first show starts the loading, and each `etatChange` passes the state to
 * `charge_`, which uses `contenu` to build the page from a loaded value. Regeneration takes two
 * steps: the button sets `confirmer_`, then the confirmation sheet starts the work. `contenu`
 * resets the button pointers at each build, and `suivreRegeneration` keeps the current button in
 * step with the model.
 */
#include "AccesMcpView.h"

#include "Core/Issue.h"
#include "UI/Cadres/Chargement.h"
#include "UI/Cadres/Ecrans.h"
#include "UI/Composants/Cartes.h"
#include "UI/Composants/Dialogues.h"
#include "UI/Composants/Etats.h"
#include "UI/Composants/Texte.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtGui/QShowEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

namespace {

Texte* texte(const QString& t, double taille, Role role) {
    auto* w = new Texte(t, Typographie::texte(taille, QFont::Normal), role);
    w->setWordWrap(true);
    return w;
}

}  // namespace

AccesMcpView::AccesMcpView(Session& session, QWidget* parent)
    : QWidget(parent), modele_(new AccesMcpModele(session, this)) {
    setObjectName(QStringLiteral("accesMcp"));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    AccesMcpModele* modele = modele_;
    // The same function serves as reload for both `charge_` and the frame, and hands back what
    // `charger` returns.
    const auto recharger = [modele] { return modele->charger(); };
    charge_ = new ChargeDe<AccesMcp>([] { return new FantomeCartes(2, 2); }, recharger,
                                     [this](const AccesMcp& a) { return contenu(a); });
    cadre_ = new EcranPousse(QStringLiteral("Connecter à Claude / ChatGPT"), std::nullopt, recharger, charge_, this);
    l->addWidget(cadre_);
    // The present state is pushed once by hand, since `etatChange` reports later changes only.
    charge_->definirEtat(modele_->etat());
    connect(modele_, &AccesMcpModele::etatChange, this, [this] { charge_->definirEtat(modele_->etat()); });
    connect(modele_, &AccesMcpModele::regenerationChange, this, &AccesMcpView::suivreRegeneration);
    // The sheet receives `confirmer_`, which the regenerate button sets to true. The model's
    // `regenerer` is started from the last function here, so pressing the button alone regenerates
    // nothing.
    confirmation_ = confirmationQuorel(
        this, QStringLiteral("Régénérer l'URL avec clé ?"), confirmer_,
        QStringLiteral("Une nouvelle URL sera créée. Les clients configurés avec l'ancienne cesseront de fonctionner. "
                       "Les connexions par l'adresse du serveur ne sont pas touchées."),
        QStringLiteral("Régénérer"), true, QStringLiteral("Annuler"), std::nullopt,
        [modele] { lancerEnFond(modele->regenerer()); });
}

void AccesMcpView::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Loads once, on the first show made by the application. Spontaneous shows come from the
    // window system, for example when a minimised window is restored, and do not count.
    if (montre_ || e->spontaneous())
        return;
    montre_ = true;
    [[maybe_unused]] auto t = modele_->charger();
}

// The three pointers are cleared before anything is built, so the accessors return null for a
// button that this state does not show. With access closed, the early return leaves all three
// null.
QWidget* AccesMcpView::contenu(const AccesMcp& acces) {
    copierServeur_ = nullptr;
    copierCle_ = nullptr;
    regenerer_ = nullptr;
    auto* w = new QWidget;
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(14);
    if (!AccesMcpModele::ouvert(acces)) {
        l->addWidget(new EtiquetteGroupe(QStringLiteral("Accès MCP"), 0));
        l->addWidget(texte(QStringLiteral("L'organisation n'a pas ouvert l'accès MCP."), 14, &Palette::encreAttenuee));
        l->addWidget(NoteDePied::creer(QStringLiteral("Un administrateur de l'organisation peut l'ouvrir depuis le portail.")));
        return w;
    }
    if (acces.serverUrl) {
        l->addWidget(new EtiquetteGroupe(QStringLiteral("Adresse du serveur"), 0));
        auto* carte = new Carte(14.0, false);
        carte->contenu()->addWidget(adresse(*acces.serverUrl, false));
        l->addWidget(carte);
        l->addWidget(NoteDePied::creer(QStringLiteral(
            "Donnez cette adresse à votre client : il vous demandera de vous connecter à Quorel, et vous choisirez ce "
            "que vous lui accordez. Aucune clé à copier. Vous pourrez retirer cet accès à tout moment depuis le "
            "portail, dans Mon profil, Applications connectées, et l'application le perdra aussitôt.")));
    }
    l->addWidget(new EtiquetteGroupe(QStringLiteral("Si votre client ne sait pas se connecter"), 0));
    auto* carte = new Carte(14.0, false);
    // Either branch makes one regenerate button: `adresse` adds it beside the copy button, or it
    // stands under the message when there is no keyed address. The page thus offers a way to get
    // an address in both cases.
    if (acces.url) {
        carte->contenu()->addWidget(adresse(*acces.url, true));
    } else {
        auto* indisponible = new QWidget;
        auto* li = new QVBoxLayout(indisponible);
        li->setContentsMargins(0, 0, 0, 0);
        li->setSpacing(12);
        li->addWidget(texte(QStringLiteral("L'URL avec clé n'a pas pu être préparée. Régénérez-la pour en obtenir une."),
                            13, &Palette::encreAttenuee));
        li->addWidget(boutonRegenerer(), 0, Qt::AlignLeft);
        carte->contenu()->addWidget(indisponible);
    }
    l->addWidget(carte);
    l->addWidget(NoteDePied::creer(QStringLiteral(
        "Certains clients n'offrent qu'un champ URL, sans authentification. Cette adresse contient une clé "
        "personnelle : ne la partagez pas, et préférez la première dès que votre client le permet.")));
    l->addWidget(NoteDePied::creer(QStringLiteral(
        "Dans les deux cas, le contenu des bases interrogées transite par le fournisseur choisi (hors UE possible).")));
    // A page rebuilt during a regeneration has a fresh button that has missed the signal; this
    // call gives it the running state.
    suivreRegeneration();
    return w;
}

// `cle` decides three things: which copy function runs, which pointer receives the copy button,
// and whether a regenerate button joins the row. The click handler captures the address by value,
// because the reference may not outlive this call.
QWidget* AccesMcpView::adresse(const QString& valeur, bool cle) {
    auto* w = new QWidget;
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(12);
    auto* t = new Texte(valeur, Typographie::texte(12, QFont::Normal, Typographie::Dessin::chasseFixe), &Palette::encre);
    t->setWordWrap(true);
    t->setTextInteractionFlags(Qt::TextSelectableByMouse);
    l->addWidget(t);
    auto* rangee = new QWidget(w);
    auto* lr = new QHBoxLayout(rangee);
    lr->setContentsMargins(0, 0, 0, 0);
    lr->setSpacing(8);
    auto* copier = new BoutonDiscret(QStringLiteral("Copier"), Picto::copier, 44, false, rangee);
    connect(copier, &QAbstractButton::clicked, this, [valeur, cle] {
        if (cle)
            AccesMcpModele::copierAdresseACle(valeur);
        else
            AccesMcpModele::copierAdresseDuServeur(valeur);
    });
    lr->addWidget(copier);
    if (cle) {
        copierCle_ = copier;
        lr->addWidget(boutonRegenerer());
    } else {
        copierServeur_ = copier;
    }
    lr->addStretch(1);
    l->addWidget(rangee);
    return w;
}

// Makes a new button at each call and points `regenerer_` at it, so a page must hold just one for
// the tracking to reach it.
BoutonDiscret* AccesMcpView::boutonRegenerer() {
    regenerer_ = new BoutonDiscret(QStringLiteral("Régénérer"), Picto::rotation, 44, true);
    connect(regenerer_, &QAbstractButton::clicked, this, [this] { confirmer_.definir(true); });
    return regenerer_;
}

// The guarded pointer is null before the page is built and when access is closed. While a
// regeneration runs, the button shows it and is inactive, so it cannot ask for a second one.
void AccesMcpView::suivreRegeneration() {
    if (!regenerer_)
        return;
    regenerer_->definirEnCours(modele_->regenerationEnCours());
    regenerer_->definirActif(!modele_->regenerationEnCours());
}
