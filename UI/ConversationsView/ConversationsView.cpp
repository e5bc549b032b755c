#include "UI/ConversationsView/ConversationsView.h"

#include "Commun/BoitePartage.h"
#include "Core/Apparence/Toasts.h"
#include "Core/Composeur/PiecesDuComposeur.h"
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
#include <QtCore/QTimer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace {
QString titreDe(const ConversationSummary& c) {
    return c.title ? *c.title : QStringLiteral("Sans titre");
}
}  // namespace

// ---- RangeeConversation ----

RangeeConversation::RangeeConversation(const ConversationSummary& c, Format::EtatConversation etat, QWidget* parent)
    : QAbstractButton(parent), c_(c), etat_(etat) {
    setObjectName(QStringLiteral("RangeeConversation"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Marges de 8 autour d'une ligne de texte en 14.
    setFixedHeight(int(std::ceil(QFontMetricsF(Typographie::texte(14, QFont::Normal)).height())) + 16);
    rangee_ = new QHBoxLayout(this);
    rangee_->setContentsMargins(8, 8, 36, 8);
    rangee_->setSpacing(8);
    pastille_ = new PastilleConversation(etat, c.runStatus ? c.runStatus->error : std::nullopt, this);
    pastille_->setFixedSize(16, 16);
    rangee_->addWidget(pastille_);
    titre_ = Texte::inerte(titreDe(c), 14, QFont::Normal, &Palette::encre, this);
    rangee_->addWidget(titre_, 1);
    jour_ = Texte::inerte(Format::jourEnChiffres(c.lastMessageAt ? c.lastMessageAt : std::optional(c.updatedAt)), 12,
                          QFont::Normal, &Palette::encreAttenuee, this);
    rangee_->addWidget(jour_);
    poserRepere();
    pastille_->setAttribute(Qt::WA_TransparentForMouseEvents);
    setToolTip(titreDe(c));
    setAccessibleName(libelleAccessible(c, etat));
}

void RangeeConversation::poserRepere() {
    const bool voulu = c_.ancre && c_.ancre->type == u"note";
    if (!voulu) {
        delete repere_;
        repere_ = nullptr;
        return;
    }
    if (!repere_) {
        repere_ = new RepereDOrigine(&Palette::encreAttenuee, 1, 12, true, this);
        rangee_->insertWidget(rangee_->indexOf(jour_), repere_);
    }
    repere_->definir(*c_.ancre);
}

void RangeeConversation::mettreAJour(const ConversationSummary& c, Format::EtatConversation etat) {
    if (c == c_ && etat == etat_)
        return;
    const bool memeAncre = c.ancre == c_.ancre;
    c_ = c;
    etat_ = etat;
    pastille_->definirEtat(etat, c.runStatus ? c.runStatus->error : std::nullopt);
    titre_->setText(titreDe(c));
    jour_->setText(Format::jourEnChiffres(c.lastMessageAt ? c.lastMessageAt : std::optional(c.updatedAt)));
    if (!memeAncre)
        poserRepere();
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
    nouvellesServies_ = session_.nouvelleDiscussionDemandee();
    connect(&session_, &Session::partageEnAttenteChange, this, [this] {
        if (compacte() && isVisible())
            reprendreLePartage();
    });
    connect(&session_, &Session::discussionAOuvrirChangee, this, [this] {
        if (compacte() && isVisible())
            ouvrirLaReprise();
    });
    connect(&session_, &Session::nouvelleDiscussionDemandeeChangee, this, [this] {
        if (!compacte() || session_.nouvelleDiscussionDemandee() == nouvellesServies_)
            return;
        nouvellesServies_ = session_.nouvelleDiscussionDemandee();
        piecesPartagees_.clear();
        ouvrirAuTourSuivant(std::nullopt);
    });
    refaire();
}

bool ConversationsView::compacte() const {
    return !Chrome::valeurs(this).colonneDeDetail;
}

void ConversationsView::reprendreLePartage() {
    if (!session_.partageEnAttente())
        return;
    const auto repris = BoitePartage::reprendre();
    session_.oublierLePartage();
    if (!repris)
        return;
    // Une pièce trop grosse, ou de trop pour la reprise, n'est pas lue : les autres continuent.
    if (!repris->horsDeLaReprise.isEmpty())
        Toasts::partage().poserErreur(BoitePartage::texteHorsDeLaReprise(repris->horsDeLaReprise));
    else if (!repris->tropVolumineuses.isEmpty())
        Toasts::partage().poserErreur(LectureDePiece::refus());
    if (repris->pieces.isEmpty())
        return;
    piecesPartagees_ = repris->pieces;
    ouvrirAuTourSuivant(repris->partage.conversationId);
}

void ConversationsView::ouvrirLaReprise() {
    const auto id = session_.discussionAOuvrir();
    if (!id)
        return;
    session_.definirDiscussionAOuvrir(std::nullopt);
    piecesPartagees_.clear();
    ouvrirAuTourSuivant(*id);
}

void ConversationsView::ouvrirAuTourSuivant(std::optional<QString> id) {
    QTimer::singleShot(0, this, [this, id] {
        // Les pièces ne vont qu'au premier écran ouvert après leur reprise.
        const QList<PieceJointe> pieces = std::exchange(piecesPartagees_, {});
        if (pieces.isEmpty()) {
            ouvrirFil(id);
            return;
        }
        if (ecranDeFil_)
            if (QWidget* ecran = ecranDeFil_(id, pieces))
                Navigation::pousser(this, ecran);
    });
}

QList<RangeeConversation*> ConversationsView::rangees() const {
    // Dans l'ordre de la liste.
    QList<RangeeConversation*> r;
    for (int i = 0; i < colonne_->count(); ++i)
        if (QWidget* w = colonne_->itemAt(i)->widget(); w && w->property("quorel.rangee").isValid())
            if (auto* x = w->findChild<RangeeConversation*>())
                r << x;
    return r;
}

void ConversationsView::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (compacte()) {
        reprendreLePartage();
        ouvrirLaReprise();
    }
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

QString ConversationsView::formeDeLaListe(const QList<ListeDesConversations::Section>& sections) const {
    if (!modele_->chargee() || modele_->erreur() || modele_->texteVide())
        return {};
    QString f = modele_->encore() ? (modele_->chargement() ? u"c"_qs : u"e"_qs) : u"-"_qs;
    for (const auto& section : sections) {
        f += u'\x1e' + section.cle + u'\x1f' + section.titre;
        for (const ConversationSummary& c : section.items)
            f += u'\x1f' + c.id;
    }
    return f;
}

void ConversationsView::refaire() {
    const QList<ListeDesConversations::Section> sections = modele_->sections();
    const QString forme = formeDeLaListe(sections);
    // Mêmes sections, mêmes rangées dans le même ordre : chaque rangée suit sa
    // conversation, la colonne ne bouge pas.
    if (!forme.isEmpty() && forme == formePosee_ &&
        std::all_of(rangeesPosees_.cbegin(), rangeesPosees_.cend(), [](const auto& r) { return !r.isNull(); })) {
        qsizetype i = 0;
        for (const auto& section : sections)
            for (const ConversationSummary& c : section.items)
                rangeesPosees_.at(i++)->mettreAJour(c, modele_->etat(c));
        return;
    }
    formePosee_ = forme;
    rangeesPosees_.clear();
    // Les rangées restent et suivent leur conversation ; le reste se refait.
    QHash<QString, QWidget*> anciens;
    while (QLayoutItem* item = colonne_->takeAt(0)) {
        QWidget* w = item->widget();
        delete item;
        if (!w)
            continue;
        const QVariant id = w->property("quorel.rangee");
        if (id.isValid() && !anciens.contains(id.toString())) {
            anciens.insert(id.toString(), w);
            continue;
        }
        // Détruit au tour suivant : une rangée ou un lien peut être celui dont
        // le signal nous a menés ici.
        w->hide();
        w->setProperty("quorel.partant", true);
        w->deleteLater();
    }
    const auto lacher = [&anciens] {
        for (QWidget* w : std::as_const(anciens)) {
            w->hide();
            w->setProperty("quorel.partant", true);
            w->deleteLater();
        }
        anciens.clear();
    };
    const auto& erreur = modele_->erreur();
    if (erreur) {
        if (!modele_->chargee()) {
            colonne_->addWidget(new EtatVide(*erreur, std::nullopt));
            lacher();
            return;
        }
        auto* message = new QLabel(*erreur);
        message->setObjectName(QStringLiteral("MessageErreur"));
        colonne_->addWidget(message);
    }
    if (!modele_->chargee()) {
        colonne_->addWidget(new Squelette(4, true));
        colonne_->addStretch();
        lacher();
        return;
    }
    if (const auto vide = modele_->texteVide()) {
        colonne_->addWidget(new EtatVide(*vide, std::nullopt));
        lacher();
        return;
    }
    for (const auto& section : sections) {
        colonne_->addWidget(new EtiquetteGroupe(section.titre, 20));
        for (const ConversationSummary& c : section.items) {
            if (QWidget* ancien = anciens.take(c.id)) {
                auto* r = ancien->findChild<RangeeConversation*>();
                r->mettreAJour(c, modele_->etat(c));
                colonne_->addWidget(ancien);
                rangeesPosees_ << r;
            } else {
                auto* r = new RangeeConversation(c, modele_->etat(c));
                rangeesPosees_ << r;
                auto* bord = new QWidget;
                bord->setProperty("quorel.rangee", c.id);
                auto* b = new QHBoxLayout(bord);
                b->setContentsMargins(20, 0, 20, 0);
                b->addWidget(r);
                // Les gestes lisent la conversation que la rangée montre au moment du geste.
                connect(r, &QAbstractButton::clicked, this, [this, r] { modele_->ouvrir(r->conversation()); });
                connect(r, &RangeeConversation::renommer, this, [this, r] { renommage_.definir(r->conversation()); });
                connect(r, &RangeeConversation::deplacer, this, [this, r] { rangement_.definir(r->conversation()); });
                connect(r, &RangeeConversation::supprimer, this, [this, r] { modele_->supprimer(r->conversation()); });
                colonne_->addWidget(bord);
            }
        }
    }
    if (modele_->encore()) {
        auto* suite = new Lien(modele_->chargement() ? QStringLiteral("Chargement…") : QStringLiteral("Charger la suite"));
        connect(suite, &QAbstractButton::clicked, this, [this] { modele_->charger(true); });
        colonne_->addSpacing(18);
        colonne_->addWidget(suite, 0, Qt::AlignHCenter);
    }
    colonne_->addStretch();
    lacher();
}
