/*
 * Shows a document search and returns the chosen document as a citation. Typing changes requete_,
 * which is passed to the model; each change the model announces copies its query back into
 * requete_ and rebuilds everything under the field through redessiner(). A click on a row goes
 * through choisir(), which hands the citation to the caller and then closes the sheet. suite_ and
 * carte_ point into the current drawing and are empty when the state shown has no link or no card.
 */
#include "UI/FeuillesDuChat/FeuilleCitation.h"
#include "UI/ChiffresTabulaires.h"

#include "Core/Apparence/Format.h"
#include "Core/Issue.h"
#include "Core/Modeles/Recherche/SourceKb.h"
#include "Plateforme/Horloge.h"
#include "UI/Cadres/Chargement.h"
#include "UI/Composants/BoutonFeuille.h"
#include "UI/Composants/Cartes.h"
#include "UI/Composants/Etats.h"
#include "UI/Composants/Texte.h"
#include "UI/FeuillesDuChat/RechercheDeFeuille.h"
#include "UI/Typographie.h"

#include <QtGui/QPainter>
#include <QtGui/QShowEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

// ---- RangeeDeCitation ----

RangeeDeCitation::RangeeDeCitation(const DocumentTrouve& d, QWidget* parent) : BoutonBase(parent), document_(d) {
    BoutonQuorel::habiller(this);
    setAccessibleName(d.document);
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(12, 8, 12, 8);
    l->setSpacing(10);
    l->addWidget(new VignettePicto(Picto::document, 28, std::nullopt, std::nullopt, this), 0, Qt::AlignVCenter);
    auto* textes = new QVBoxLayout;
    textes->setSpacing(1);
    auto* titre = new Texte(d.document, Typographie::texte(13, QFont::DemiBold), &Palette::encre, this);
    titre->setTextFormat(Qt::PlainText);
    titre->setWordWrap(false);
    // With wrapping off, a minimum of 1 px lets a long title be squeezed rather than push the row
    // wider than the sheet.
    titre->setMinimumWidth(1);
    textes->addWidget(titre);
    auto* base = new Texte(libelleDeBase(d.knowledgeBase, d.knowledgeBaseName), Typographie::texte(12, QFont::Normal),
                           &Palette::encreAttenuee, this);
    base->setTextFormat(Qt::PlainText);
    base->setWordWrap(false);
    base->setMinimumWidth(1);
    textes->addWidget(base);
    l->addLayout(textes, 1);
    l->addSpacing(4);
    if (d.date) {
        auto* quand = new Texte(Format::quand(d.date, Plateforme::Horloge::courante().maintenant()),
                                Typographie::chiffresTabulaires(Typographie::texte(12, QFont::Normal)),
                                &Palette::encreAttenuee, this);
        l->addWidget(quand, 0, Qt::AlignVCenter);
    }
    // Must stay after the last child is created: findChildren takes those that exist now. Letting
    // the mouse through makes a press on the picture or a text land on the button.
    for (QWidget* w : findChildren<QWidget*>())
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void RangeeDeCitation::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (focusClavier())
        dessinerFocus(p, QRectF(rect()).adjusted(2, 2, -2, -2), 10);
}

// ---- FeuilleCitation ----

FeuilleCitation::FeuilleCitation(Session& session, QString requeteInitiale, QStringList bases, Choisir choisir,
                                 QWidget* parent)
    : FeuilleQuorel(CitationModele::titre, CitationModele::sousTitre, std::nullopt, nullptr, std::nullopt, nullptr,
                    std::nullopt, TailleDeFeuille::etroite, true, Detentes{Detente::grande()}, new QWidget, parent),
      modele_(new CitationModele(session, std::move(requeteInitiale), std::move(bases), this)),
      choisir_(std::move(choisir)) {
    setObjectName(QStringLiteral("FeuilleCitation"));
    auto* pile = new QVBoxLayout(contenu());
    pile->setContentsMargins(0, 0, 0, 0);
    pile->setSpacing(12);
    pile->addWidget(new RechercheDeFeuille(requete_, QStringLiteral("Un titre de document"), contenu()));
    zone_ = new QVBoxLayout;
    zone_->setSpacing(12);
    pile->addLayout(zone_);
    connect(&requete_, &LiaisonBase::change, this, [this] { modele_->definirRequete(requete_.valeur()); });
    connect(modele_, &CitationModele::change, this, [this] {
        requete_.definir(modele_->requete());
        redessiner();
    });
    redessiner();
}

void FeuilleCitation::showEvent(QShowEvent* e) {
    FeuilleQuorel::showEvent(e);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored; they don't reopen the model.
    if (!e->spontaneous())
        modele_->ouvrir();
}

QList<RangeeDeCitation*> FeuilleCitation::rangees() const {
    return carte_ ? carte_->findChildren<RangeeDeCitation*>() : QList<RangeeDeCitation*>{};
}

void FeuilleCitation::choisir(const DocumentTrouve& d) {
    // A document that gives no citation leaves the sheet open and the caller unnotified.
    const auto c = CitationModele::citation(d);
    if (!c)
        return;
    if (choisir_)
        choisir_(*c);
    // Embedded in another window, the sheet closes that whole window; when it is itself the
    // window, it closes alone.
    if (QWidget* w = window(); w && w != this)
        w->close();
    else
        close();
}

void FeuilleCitation::redessiner() {
    // takeAt hands over the layout item, hence the delete. The widgets go through deleteLater
    // because a redraw can start from a click on one of them, such as the link that loads more;
    // hide() takes them off the screen at once.
    while (QLayoutItem* i = zone_->takeAt(0)) {
        if (QWidget* w = i->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete i;
    }
    // The old widgets live until the event loop deletes them, so the QPointers wouldn't be null
    // yet; without these lines rangees() could still return the old rows.
    suite_ = nullptr;
    carte_ = nullptr;
    QWidget* c = contenu();
    const CitationModele& m = *modele_;
    // An error replaces the list just until the first load is done; a later failure, say while
    // loading more, leaves the results in place.
    if (m.erreur() && !m.premiereFaite()) {
        QPointer<CitationModele> mp(modele_);
        zone_->addWidget(new EcranEchec(
            *m.erreur(),
            [mp]() -> QCoro::Task<> {
                if (mp)
                    co_await mp->chercher(false);
            },
            c));
        return;
    }
    if (!m.premiereFaite()) {
        zone_->addWidget(new Squelette(4, false, c));
        return;
    }
    if (m.items().isEmpty()) {
        zone_->addWidget(new EtatVide(m.texteVide(), std::nullopt, c));
        return;
    }
    auto* carte = new CarteDeFeuille(0.0, std::nullopt, c);
    carte->contenu()->setSpacing(0);
    bool premier = true;
    for (const DocumentTrouve& d : m.items()) {
        if (!premier)
            carte->ajouter(new Separateur(carte));
        premier = false;
        auto* r = new RangeeDeCitation(d, carte);
        // d is captured by copy: the model may replace its list while the row still exists.
        connect(r, &QAbstractButton::clicked, this, [this, d] { choisir(d); });
        carte->ajouter(r);
    }
    zone_->addWidget(carte);
    carte_ = carte;
    if (m.encore()) {
        suite_ = new Lien(m.chargement() ? QStringLiteral("Chargement…") : QStringLiteral("Charger la suite"),
                          std::nullopt, c);
        suite_->setObjectName(QStringLiteral("suite"));
        QPointer<CitationModele> mp(modele_);
        connect(suite_, &QAbstractButton::clicked, this, [mp] {
            if (mp)
                lancerEnFond(mp->chercher(true));
        });
        zone_->addWidget(suite_, 0, Qt::AlignHCenter);
    }
}
