/*
 * Lists the files of a conversation, each with a share and a remove button, inside a loading
 * container. The model holds the state: each change it signals is pushed to the container, which
 * is given contenu to turn a list of entries into widgets. Loading starts when the view is shown,
 * not when it is built. The buttons only start model tasks in the background, and their effects
 * come back through the model's signals, either as a new state or as a copy to share.
 */
#include "UI/UsageView/EspaceTravailView.h"
#include "UI/ChiffresTabulaires.h"

#include "Core/Issue.h"
#include "Core/Session/Session.h"
#include "UI/Cadres/Chargement.h"
#include "UI/Cadres/FeuilleQuorel.h"
#include "UI/Composants/BoutonFeuille.h"
#include "UI/Composants/Boutons.h"
#include "UI/Composants/Cartes.h"
#include "UI/Composants/Etats.h"
#include "UI/Composants/Texte.h"
#include "UI/Composants/VignetteFichier.h"
#include "UI/Partage/PartageSheet.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

EspaceTravailView::EspaceTravailView(Session& session, QString conversationId, QWidget* parent)
    : QWidget(parent), session_(session), modele_(new EspaceTravailModele(session, std::move(conversationId), this)) {
    setObjectName(QStringLiteral("espaceTravail"));
    // A weak pointer, because the container may ask for a reload after the model has gone; the
    // task then ends without doing anything.
    QPointer<EspaceTravailModele> modele(modele_);
    auto recharger = [modele]() -> QCoro::Task<> {
        // The capture is read only before the wait. Captures belong to the lambda object, not to
        // the coroutine, so code added after this wait could use them only if the lambda were
        // still alive.
        if (modele)
            co_await modele->charger();
    };
    charge_ = new ChargeDe<QList<EntreeEspace>>([] { return new FantomeListe(3); }, recharger,
                                                [this](const QList<EntreeEspace>& l) { return contenu(l); }, this);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(charge_);
    connect(modele_, &EspaceTravailModele::etatChange, this, [this] { charge_->definirEtat(modele_->etat()); });
    connect(modele_, &EspaceTravailModele::aPartager, this,
            [this](const QUrl& copie) { partage_ = PartageSheet::presenter(this, copie); });
    // The signal reports only later changes, so the state the model already has is handed over
    // once by hand.
    charge_->definirEtat(modele_->etat());
}

FeuilleQuorel* EspaceTravailView::feuille(Session& session, QString conversationId) {
    // The view is created without a parent and handed to the sheet as its content; the caller
    // receives the sheet.
    auto* vue = new EspaceTravailView(session, std::move(conversationId));
    auto* f = new FeuilleQuorel(QStringLiteral("Fichiers de la discussion"),
                                QStringLiteral("Les fichiers joints et ceux que l'assistant a produits. Il les relit "
                                               "aux tours suivants ; en retirer un l'en écarte."),
                                std::nullopt, nullptr, std::nullopt, nullptr, std::nullopt, TailleDeFeuille::etroite,
                                true, Detentes{Detente::grande()}, vue);
    f->setObjectName(QStringLiteral("EspaceTravailView"));
    return f;
}

void EspaceTravailView::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Each showing starts a fresh load, so a view that was hidden and comes back asks for the list
    // again. An event handler cannot wait for a coroutine, so the task is left to run in the
    // background.
    lancerEnFond(modele_->charger());
}

// Builds a complete new widget at each call, with no parent; rows are not updated in place.
QWidget* EspaceTravailView::contenu(const QList<EntreeEspace>& entrees) {
    if (entrees.isEmpty())
        return new EtatVide(QStringLiteral("Les fichiers que vous joignez et ceux que l'assistant produit apparaissent "
                                           "ici. Il les relit aux tours suivants."),
                            std::nullopt);
    auto* carte = new CarteDeFeuille();
    carte->setObjectName(QStringLiteral("fichiers"));
    carte->contenu()->setSpacing(0);
    for (int i = 0; i < entrees.size(); ++i) {
        // Separators go between rows only: three files give two separators.
        if (i > 0)
            carte->contenu()->addWidget(new Separateur(carte));
        carte->contenu()->addWidget(rangee(entrees[i]));
    }
    return carte;
}

QWidget* EspaceTravailView::rangee(const EntreeEspace& e) {
    auto* r = new QWidget;
    // The file name tells the rows apart, since the widgets inside bear the same object names from
    // one row to the next.
    r->setObjectName(QStringLiteral("fichier:") + e.name);
    auto* l = new QHBoxLayout(r);
    l->setContentsMargins(14, 8, 4, 8);
    l->setSpacing(10);
    if (EspaceTravail::avecVignette(e)) {
        auto* v = new VignetteDeListe(e.vignetteUrl, r);
        v->utiliser(&session_.api());
        l->addWidget(v, 0, Qt::AlignVCenter);
    } else {
        // Any kind other than "attachment" gets the document picture; the object name set below
        // follows the same test.
        auto* v = new VignettePicto(e.kind == u"attachment" ? Picto::trombone : Picto::document, 34, std::nullopt,
                                    std::nullopt, r);
        v->definirTeinte(&Palette::marqueBleu);
        v->setObjectName(e.kind == u"attachment" ? QStringLiteral("trombone") : QStringLiteral("document"));
        l->addWidget(v, 0, Qt::AlignVCenter);
    }
    auto* textes = new QVBoxLayout;
    textes->setSpacing(2);
    auto* nom = new Texte(e.name, Typographie::texte(14, QFont::DemiBold), &Palette::encre, r);
    nom->setObjectName(QStringLiteral("nom"));
    nom->setWordWrap(true);
    // A long name wraps and is then cut at two lines, or four at accessibility text sizes: with a
    // line spacing of 17, that is 34 or 68 pixels. The measure uses the label's own font, so that
    // font must already be set.
    nom->setMaximumHeight(Typographie::lignes(2) * QFontMetrics(nom->font()).lineSpacing());
    textes->addWidget(nom);
    auto* description =
        new Texte(EspaceTravail::description(e), Typographie::chiffresTabulaires(Typographie::texte(12, QFont::Normal)),
                  &Palette::encreTertiaire, r);
    description->setObjectName(QStringLiteral("description"));
    // With the horizontal hint ignored, a long description takes the width that is left instead of
    // widening the row and pushing the buttons out.
    description->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    textes->addWidget(description);
    // The text column alone stretches, which keeps the buttons against the right edge.
    l->addLayout(textes, 1);
    l->addSpacing(4);
    QPointer<EspaceTravailModele> modele(modele_);
    // The name is copied because the click handlers run long after this call, when the entry
    // passed by reference may no longer exist.
    const QString n = e.name;
    auto* partager = new BoutonRond(Picto::partager, BoutonRond::Allure::nu, 40, std::nullopt,
                                    QStringLiteral("Partager ") + n, r);
    partager->setObjectName(QStringLiteral("partager"));
    connect(partager, &QAbstractButton::clicked, this, [modele, n] {
        // Nothing is shown from here: the sharing sheet opens when the model emits aPartager with
        // the address of the copy.
        if (modele)
            lancerEnFond(modele->partager(n));
    });
    l->addWidget(partager, 0, Qt::AlignVCenter);
    auto* retirer = new BoutonRond(Picto::corbeille, BoutonRond::Allure::nu, 40, &Palette::destructif,
                                   QStringLiteral("Retirer ") + n, r);
    retirer->setObjectName(QStringLiteral("retirer"));
    connect(retirer, &QAbstractButton::clicked, this, [modele, n] {
        if (modele)
            lancerEnFond(modele->retirer(n));
    });
    l->addWidget(retirer, 0, Qt::AlignVCenter);
    return r;
}
