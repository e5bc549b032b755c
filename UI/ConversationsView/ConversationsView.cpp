#include "UI/ConversationsView/ConversationsView.h"

#include "Core/Apparence/Toasts.h"
#include "Core/BoitePartage/BoitePartage.h"
#include "Core/Composeur/PiecesDuComposeur.h"
#include "Core/Session/Session.h"
#include "UI/Cadres/Chargement.h"
#include "UI/Cadres/Chrome.h"
#include "UI/Cadres/CommandesFlottantes.h"
#include "UI/Cadres/EcranRacineFlottant.h"
#include "UI/Cadres/PileDeNavigation.h"
#include "UI/Composants/Boutons.h"
#include "UI/Composants/Cartes.h"
#include "UI/Composants/Dialogues.h"
#include "UI/Composants/Etats.h"
#include "UI/Composants/Lignes.h"
#include "UI/Composants/Rouet.h"
#include "UI/Composants/Texte.h"
#include "UI/Racine/FeuillesDeConversation.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtCore/QTimer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

// ---- LigneEnCreation ----

LigneEnCreation::LigneEnCreation(const QString& titre, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("LigneEnCreation"));
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(20, 12, 20, 12);
    l->setSpacing(10);
    auto* rouet = new Rouet(16, std::nullopt, this);
    rouet->setFixedSize(16, 16);
    rouet->setAccessibleName(QString());
    l->addWidget(rouet, 0, Qt::AlignVCenter);
    titre_ = Texte::inerte(QString(), 15, QFont::Normal, &Palette::encreAttenuee, this);
    titre_->setAccessibleName(QString());
    l->addWidget(titre_, 0, Qt::AlignVCenter);
    l->addStretch(1);
    definirTitre(titre);
}

void LigneEnCreation::definirTitre(const QString& titre) {
    titre_->setText(titre);
    // Un seul élément pour la lecture d'écran.
    setAccessibleName(titre + QStringLiteral(", discussion en cours de création"));
}

QString LigneEnCreation::titre() const {
    return titre_->text();
}

// ---- ConversationsView ----

ConversationsView::ConversationsView(Session& session, EcranDeFil ecranDeFil, QWidget* parent)
    : QWidget(parent),
      session_(session),
      ecranDeFil_(std::move(ecranDeFil)),
      modele_(new ListeDesConversations(session, Chrome::valeurs(parent).colonneDeDetail, this)) {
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
    flottant_ = new PileFlottante(recherche_, modele_->inviteDeRecherche(), bouton);
    ecran_ = new EcranRacineFlottant(QStringLiteral("Discussions"), std::nullopt, recharger, 76, nullptr, nullptr,
                                     flottant_, contenu_);
    pile_ = new PileRacine(ecran_, this);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(pile_);
    connect(&recherche_, &LiaisonBase::change, this, [this] { modele_->definirRecherche(recherche_.valeur()); });
    connect(modele_, &ListeDesConversations::change, this, &ConversationsView::refaire);
    connect(modele_, &ListeDesConversations::ouvrirDemande, this, [this](const QString& id) { ouvrirFil(id); });
    // Dans la colonne de détail ou dans un onglet : les textes de l'une ou de l'autre.
    Chrome::suivre(this, [this](const Chrome::Valeurs& v) {
        modele_->definirEnDetail(v.colonneDeDetail);
        flottant_->definirInvite(modele_->inviteDeRecherche());
    });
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
    // Les demandes de la session : servies même quand un écran de discussion
    // est poussé par-dessus la liste, qu'elles remplacent.
    nouvellesServies_ = session_.nouvelleDiscussionDemandee();
    connect(&session_, &Session::partageEnAttenteChange, this, [this] {
        if (compacte())
            reprendreLePartage();
    });
    connect(&session_, &Session::discussionAOuvrirChangee, this, [this] {
        if (compacte())
            ouvrirLaReprise();
    });
    connect(&session_, &Session::nouvelleDiscussionDemandeeChangee, this, [this] {
        if (!compacte() || session_.nouvelleDiscussionDemandee() == nouvellesServies_)
            return;
        nouvellesServies_ = session_.nouvelleDiscussionDemandee();
        piecesPartagees_.clear();
        remplacerAuTourSuivant(std::nullopt);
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
    remplacerAuTourSuivant(repris->partage.conversationId);
}

void ConversationsView::ouvrirLaReprise() {
    const auto id = session_.discussionAOuvrir();
    if (!id)
        return;
    session_.definirDiscussionAOuvrir(std::nullopt);
    piecesPartagees_.clear();
    remplacerAuTourSuivant(*id);
}

void ConversationsView::remplacerAuTourSuivant(std::optional<QString> id) {
    // La pile revient d'abord à la liste : l'écran demandé s'y pousse à neuf.
    if (QWidget* ancien = pousse_)
        if (PileDeNavigation* p = PileDeNavigation::de(ancien))
            p->retirer(ancien);
    pousse_ = nullptr;
    signalerLeFil();
    QTimer::singleShot(0, this, [this, id] {
        // Les pièces ne vont qu'au premier écran ouvert après leur reprise.
        const QList<PieceJointe> pieces = std::exchange(piecesPartagees_, {});
        if (pieces.isEmpty())
            ouvrirFil(id);
        else
            pousser(id, pieces);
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

LigneEnCreation* ConversationsView::ligneEnCreation() const {
    return enCreation_;
}

void ConversationsView::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (compacte()) {
        reprendreLePartage();
        ouvrirLaReprise();
    }
    modele_->paraitre();
}

// Le bouton flottant pousse la discussion nouvelle sur la pile de la liste,
// même dans une fenêtre qui ouvre elle-même les fils.
void ConversationsView::ouvrirNouvelle() {
    pousser(std::nullopt, {});
}

void ConversationsView::ouvrirFil(const std::optional<QString>& id) {
    if (const auto ouvrir = Chrome::valeurs(this).ouvrirFil) {
        ouvrir(id ? FilAOuvrir::existant(*id) : FilAOuvrir::nouveau(std::nullopt));
        return;
    }
    pousser(id, {});
}

void ConversationsView::pousser(const std::optional<QString>& id, const QList<PieceJointe>& pieces) {
    if (!ecranDeFil_)
        return;
    QWidget* ecran = ecranDeFil_(id, pieces);
    if (!ecran)
        return;
    if (PileDeNavigation* pile = PileDeNavigation::de(this)) {
        suivreLaPile(pile);
        base_ = pile->profondeur();
        pousse_ = ecran;
    }
    Navigation::pousser(this, ecran);
    signalerLeFil();
}

void ConversationsView::suivreLaPile(PileDeNavigation* pile) {
    if (pile == pileSuivie_)
        return;
    if (pileSuivie_)
        disconnect(pileSuivie_, nullptr, this, nullptr);
    pileSuivie_ = pile;
    // Revenu sous l'écran poussé (ou l'écran parti) : aucun fil n'est plus ouvert d'ici.
    connect(pile, &PileDeNavigation::profondeurChange, this, [this](int profondeur) {
        if (pousse_ && profondeur > base_)
            return;
        pousse_ = nullptr;
        signalerLeFil();
    });
}

void ConversationsView::signalerLeFil() {
    FilOuvertAuTelephone::signaler(this, !pousse_.isNull());
}

QString ConversationsView::formeDeLaListe(const QList<ListeDesConversations::Section>& sections) const {
    if (!modele_->chargee() || modele_->erreur() || modele_->texteVide())
        return {};
    QString f = modele_->encore() ? (modele_->chargement() ? u"c"_qs : u"e"_qs) : u"-"_qs;
    f += modele_->enCreation() ? u'+' : u'.';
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
    const auto enCreation = modele_->enCreation();
    // Mêmes sections, mêmes rangées dans le même ordre : chaque rangée suit sa
    // conversation, la colonne ne bouge pas.
    if (!forme.isEmpty() && forme == formePosee_ &&
        std::all_of(rangeesPosees_.cbegin(), rangeesPosees_.cend(), [](const auto& r) { return !r.isNull(); })) {
        qsizetype i = 0;
        for (const auto& section : sections)
            for (const ConversationSummary& c : section.items)
                rangeesPosees_.at(i++)->mettreAJour(c);
        if (enCreation_ && enCreation)
            enCreation_->definirTitre(enCreation->titre);
        return;
    }
    formePosee_ = forme;
    rangeesPosees_.clear();
    enCreation_ = nullptr;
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
    QPointer<ListeDesConversations> modele(modele_);
    const auto& erreur = modele_->erreur();
    if (erreur) {
        // Jamais chargée : l'écran d'échec et sa nouvelle tentative, rien d'autre.
        if (!modele_->chargee()) {
            colonne_->addWidget(new EcranEchec(*erreur, [modele]() -> QCoro::Task<> {
                if (modele)
                    co_await modele->charger(false);
            }));
            colonne_->addStretch();
            lacher();
            return;
        }
        colonne_->addSpacing(12);
        colonne_->addWidget(new MessageErreur(*erreur));
    }
    if (!modele_->chargee()) {
        colonne_->addSpacing(18);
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
    if (enCreation) {
        enCreation_ = new LigneEnCreation(enCreation->titre);
        colonne_->addWidget(enCreation_);
    }
    for (const auto& section : sections) {
        colonne_->addWidget(new EtiquetteGroupe(section.titre, 20));
        for (const ConversationSummary& c : section.items) {
            if (QWidget* ancien = anciens.take(c.id)) {
                auto* r = ancien->findChild<RangeeConversation*>();
                r->mettreAJour(c);
                colonne_->addWidget(ancien);
                rangeesPosees_ << r;
            } else {
                auto* r = new RangeeConversation(session_, c, true, true);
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
