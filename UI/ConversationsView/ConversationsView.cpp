#include "UI/ConversationsView/ConversationsView.h"

#include "Core/Session/Session.h"
#include "UI/Cadres/Chrome.h"
#include "UI/Cadres/CommandesFlottantes.h"
#include "UI/Cadres/EcranRacineFlottant.h"
#include "UI/Cadres/PileDeNavigation.h"
#include "UI/Composants/Boutons.h"
#include "UI/Composants/Cartes.h"
#include "UI/Composants/Dialogues.h"
#include "UI/Composants/Etats.h"
#include "UI/Composants/Lignes.h"
#include "UI/Composants/Texte.h"
#include "UI/Racine/FeuillesDeConversation.h"
#include "UI/Racine/RepereDOrigine.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtGui/QContextMenuEvent>
#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QVBoxLayout>

namespace {
QString titreDe(const ConversationSummary& c) {
    return c.title ? *c.title : QStringLiteral("Sans titre");
}
}  // namespace

// ---- RangeeConversation ----

RangeeConversation::RangeeConversation(const ConversationSummary& c, Format::EtatConversation etat, QWidget* parent)
    : QAbstractButton(parent), c_(c) {
    setObjectName(QStringLiteral("RangeeConversation"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Marges de 8 autour d'une ligne de texte en 14.
    setFixedHeight(int(std::ceil(QFontMetricsF(Typographie::texte(14, QFont::Normal)).height())) + 16);
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(8, 8, 36, 8);
    l->setSpacing(8);
    auto* pastille = new PastilleConversation(etat, c.runStatus ? c.runStatus->error : std::nullopt, this);
    pastille->setFixedSize(16, 16);
    l->addWidget(pastille);
    auto* titre = Texte::inerte(titreDe(c), 14, QFont::Normal, &Palette::encre, this);
    l->addWidget(titre, 1);
    if (c.ancre && c.ancre->type == u"note") {
        auto* repere = new RepereDOrigine(&Palette::encreAttenuee, 1, 12, true, this);
        repere->definir(*c.ancre);
        l->addWidget(repere);
    }
    auto* jour = Texte::inerte(Format::jourEnChiffres(c.lastMessageAt ? c.lastMessageAt : std::optional(c.updatedAt)),
                               12, QFont::Normal, &Palette::encreAttenuee, this);
    l->addWidget(jour);
    for (QWidget* w : {static_cast<QWidget*>(pastille), static_cast<QWidget*>(titre), static_cast<QWidget*>(jour)})
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
    setToolTip(titreDe(c));
    setAccessibleName(libelleAccessible(c, etat));
}

QString RangeeConversation::libelleAccessible(const ConversationSummary& c, Format::EtatConversation etat) {
    QStringList parts{titreDe(c)};
    if (c.ancre)
        parts << RepereDOrigine::phrase(*c.ancre);
    using E = Format::EtatConversation;
    switch (etat) {
    case E::enCours:
        parts << QStringLiteral("Réponse en cours");
        break;
    case E::echec:
        parts << (c.runStatus && c.runStatus->error ? *c.runStatus->error : QStringLiteral("La réponse a échoué"));
        break;
    case E::nonLu:
        parts << QStringLiteral("Réponse non lue");
        break;
    case E::repos:
        break;
    }
    return parts.join(u", "_qs);
}

void RangeeConversation::paintEvent(QPaintEvent*) {
    if (!underMouse() && !isDown())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Theme::avecOpacite(Theme::couleur(&Palette::encre, this), isDown() ? 0.08 : 0.05));
    p.drawRoundedRect(QRectF(rect()), 6, 6);
}

void RangeeConversation::contextMenuEvent(QContextMenuEvent* e) {
    QMenu menu(this);
    connect(menu.addAction(QStringLiteral("Ouvrir la discussion")), &QAction::triggered, this, &QAbstractButton::click);
    const auto ouvrirNote = Chrome::valeurs(this).ouvrirNote;
    if (c_.ancre && c_.ancre->versUneNote() && ouvrirNote) {
        const QString note = c_.ancre->id;
        connect(menu.addAction(QStringLiteral("Ouvrir la note")), &QAction::triggered, this,
                [ouvrirNote, note] { ouvrirNote(note); });
    }
    menu.addSeparator();
    connect(menu.addAction(QStringLiteral("Renommer")), &QAction::triggered, this, &RangeeConversation::renommer);
    connect(menu.addAction(QStringLiteral("Déplacer vers…")), &QAction::triggered, this, &RangeeConversation::deplacer);
    connect(menu.addAction(QStringLiteral("Supprimer")), &QAction::triggered, this, &RangeeConversation::supprimer);
    menu.exec(e->globalPos());
}

// ---- ConversationsView ----

ConversationsView::ConversationsView(Session& session, EcranDeFil ecranDeFil, QWidget* parent)
    : QWidget(parent),
      session_(session),
      ecranDeFil_(std::move(ecranDeFil)),
      modele_(new ListeDesConversations(session, true, this)) {
    setObjectName(QStringLiteral("discussions"));
    QPointer<ListeDesConversations> modele(modele_);
    auto recharger = [modele]() -> QCoro::Task<> {
        if (modele)
            co_await modele->charger(false);
    };
    contenu_ = new QWidget;
    colonne_ = new QVBoxLayout(contenu_);
    colonne_->setContentsMargins(0, 0, 0, 0);
    colonne_->setSpacing(0);
    auto* bouton = new BoutonFlottant(QStringLiteral("Nouvelle discussion"), Picto::plus, [this] { ouvrirNouvelle(); });
    auto* flottant = new PileFlottante(recherche_, modele_->inviteDeRecherche(), bouton);
    ecran_ = new EcranRacineFlottant(QStringLiteral("Discussions"), std::nullopt, recharger, 76, nullptr, nullptr,
                                     flottant, contenu_);
    pile_ = new PileRacine(ecran_, this);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(pile_);
    connect(&recherche_, &LiaisonBase::change, this, [this] { modele_->definirRecherche(recherche_.valeur()); });
    connect(modele_, &ListeDesConversations::change, this, &ConversationsView::refaire);
    connect(modele_, &ListeDesConversations::ouvrirDemande, this, [this](const QString& id) { ouvrirFil(id); });
    QPointer<ConversationsView> moi(this);
    const FeuillesDeConversation::Apres apres = [moi]() -> QCoro::Task<> {
        if (moi)
            co_await moi->modele_->charger(false);
    };
    new PresentantUneValeur<ConversationSummary>(this, renommage_, [this, apres](const ConversationSummary& c) {
        return static_cast<FeuilleDeDialogue*>(RenommerSheet::creer(session_, c, apres));
    });
    new PresentantUneValeur<ConversationSummary>(this, rangement_, [this, apres](const ConversationSummary& c) {
        return static_cast<FeuilleDeDialogue*>(RangerSheet::creer(session_, c, apres));
    });
    refaire();
}

QList<RangeeConversation*> ConversationsView::rangees() const {
    QList<RangeeConversation*> r;
    for (RangeeConversation* x : contenu_->findChildren<RangeeConversation*>())
        if (!x->parentWidget()->property("quorel.partant").toBool())
            r << x;
    return r;
}

void ConversationsView::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    modele_->paraitre();
}

void ConversationsView::ouvrirNouvelle() {
    ouvrirFil(std::nullopt);
}

void ConversationsView::ouvrirFil(const std::optional<QString>& id) {
    if (const auto ouvrir = Chrome::valeurs(this).ouvrirFil) {
        ouvrir(id ? FilAOuvrir::existant(*id) : FilAOuvrir::nouveau(std::nullopt));
        return;
    }
    if (ecranDeFil_)
        if (QWidget* ecran = ecranDeFil_(id, {}))
            Navigation::pousser(this, ecran);
}

void ConversationsView::refaire() {
    while (QLayoutItem* item = colonne_->takeAt(0)) {
        // Détruit au tour suivant : une rangée peut être celle dont le signal
        // nous a menés ici.
        if (QWidget* w = item->widget()) {
            w->hide();
            w->setProperty("quorel.partant", true);
            w->deleteLater();
        }
        delete item;
    }
    const auto& erreur = modele_->erreur();
    if (erreur) {
        if (!modele_->chargee()) {
            colonne_->addWidget(new EtatVide(*erreur, std::nullopt));
            return;
        }
        auto* message = new QLabel(*erreur);
        message->setObjectName(QStringLiteral("MessageErreur"));
        colonne_->addWidget(message);
    }
    if (!modele_->chargee()) {
        colonne_->addWidget(new Squelette(4, true));
        colonne_->addStretch();
        return;
    }
    if (const auto vide = modele_->texteVide()) {
        colonne_->addWidget(new EtatVide(*vide, std::nullopt));
        return;
    }
    for (const auto& section : modele_->sections()) {
        colonne_->addWidget(new EtiquetteGroupe(section.titre, 20));
        for (const ConversationSummary& c : section.items) {
            auto* r = new RangeeConversation(c, modele_->etat(c));
            auto* bord = new QWidget;
            auto* b = new QHBoxLayout(bord);
            b->setContentsMargins(20, 0, 20, 0);
            b->addWidget(r);
            colonne_->addWidget(bord);
            connect(r, &QAbstractButton::clicked, this, [this, c] { modele_->ouvrir(c); });
            connect(r, &RangeeConversation::renommer, this, [this, c] { renommage_.definir(c); });
            connect(r, &RangeeConversation::deplacer, this, [this, c] { rangement_.definir(c); });
            connect(r, &RangeeConversation::supprimer, this, [this, c] { modele_->supprimer(c); });
        }
    }
    if (modele_->encore()) {
        auto* suite = new Lien(modele_->chargement() ? QStringLiteral("Chargement…") : QStringLiteral("Charger la suite"));
        connect(suite, &QAbstractButton::clicked, this, [this] { modele_->charger(true); });
        colonne_->addSpacing(18);
        colonne_->addWidget(suite, 0, Qt::AlignHCenter);
    }
    colonne_->addStretch();
}
