/*
 * Builds a menu page from one list of entries and keeps track of the screen pushed above it. A
 * click on a row goes through ouvrir, the floating button through ouvrirNouvelleDiscussion, and
 * both end in pousser, which puts the screen on the navigation stack. pousse_, destination_,
 * nouvelle_ and base_ together describe that screen; the depth handler connected in pousser
 * forgets it once the stack is back at its former depth. Requests held by the session also end in
 * ouvrir, either as they arrive or when the page is next shown.
 */
#include "PlusView.h"

#include "DestinationLaterale.h"
#include "EcransDeDestination.h"

#include "Core/Session/Session.h"
#include "UI/Cadres/Chrome.h"
#include "UI/Cadres/CommandesFlottantes.h"
#include "UI/Cadres/EcranRacineFlottant.h"
#include "UI/Cadres/PileDeNavigation.h"
#include "UI/Composants/Cartes.h"
#include "UI/Composants/PictoVue.h"
#include "UI/Composants/Texte.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

using Cas = DestinationLaterale::Cas;

// ---- Plus::Ligne ----

QList<Plus::Ligne> Plus::toutes() {
    // The order here is the order of the rows on the card, since the constructor walks this list.
    // A new Ligne needs an entry here as well as a case in titre, sousTitre, picto and casDe.
    return {Ligne::recherche, Ligne::anonymiser,  Ligne::recettes, Ligne::fichiers,
            Ligne::academie,  Ligne::connecteurs, Ligne::reglages};
}

QString Plus::titre(Ligne l) {
    switch (l) {
        case Ligne::recherche:
            return QStringLiteral("Rechercher");
        case Ligne::anonymiser:
            return QStringLiteral("Anonymiser un document");
        case Ligne::recettes:
            return QStringLiteral("Recettes");
        case Ligne::fichiers:
            return QStringLiteral("Mes fichiers");
        case Ligne::academie:
            return QStringLiteral("Académie");
        case Ligne::connecteurs:
            return QStringLiteral("Connecteurs");
        case Ligne::reglages:
            return QStringLiteral("Réglages");
    }
    // Reached only by a value without a case. The switch has no default, so a compiler that checks
    // enum switches can point out a Ligne that was forgotten.
    return {};
}

QString Plus::sousTitre(Ligne l) {
    switch (l) {
        case Ligne::recherche:
            return QStringLiteral("Discussions, notes, documents et fichiers");
        case Ligne::anonymiser:
            return QStringLiteral("Masquer les données personnelles avant de partager");
        case Ligne::recettes:
            return QStringLiteral("Des consignes prêtes à l'emploi");
        case Ligne::fichiers:
            return QStringLiteral("Les fichiers produits dans vos discussions");
        case Ligne::academie:
            return QStringLiteral("Des vidéos pour prendre en main Quorel");
        case Ligne::connecteurs:
            return QStringLiteral("Agenda, e-mails, fichiers et services connectés");
        case Ligne::reglages:
            return QStringLiteral("Compte, apparence et préférences");
    }
    return {};
}

Picto Plus::picto(Ligne l) {
    switch (l) {
        case Ligne::recherche:
            return Picto::loupe;
        case Ligne::anonymiser:
            return Picto::bouclier;
        case Ligne::recettes:
            return Picto::recette;
        case Ligne::fichiers:
            return Picto::fichierBas;
        case Ligne::academie:
            return Picto::camera;
        case Ligne::connecteurs:
            return Picto::prise;
        case Ligne::reglages:
            return Picto::reglages;
    }
    return Picto::points;
}

namespace {
Cas casDe(Plus::Ligne l) {
    switch (l) {
        case Plus::Ligne::recherche:
            return Cas::recherche;
        case Plus::Ligne::anonymiser:
            return Cas::anonymiser;
        case Plus::Ligne::recettes:
            return Cas::recettes;
        case Plus::Ligne::fichiers:
            return Cas::fichiers;
        case Plus::Ligne::academie:
            return Cas::academie;
        case Plus::Ligne::connecteurs:
            return Cas::connecteurs;
        case Plus::Ligne::reglages:
            return Cas::reglages;
    }
    // As in picto, a value without a case still gives a usable result: the points icon there, the
    // accueil destination here.
    return Cas::accueil;
}
}  // namespace

// ---- RangeeDePlus ----

RangeeDePlus::RangeeDePlus(Plus::Ligne ligne, QWidget* parent) : BoutonBase(parent), ligne_(ligne) {
    // The words on screen are drawn by child widgets and paintEvent does not draw this text. Name
    // and description are set on the button itself so that a screen reader meets one element.
    setText(Plus::titre(ligne));
    setAccessibleName(Plus::titre(ligne));
    setAccessibleDescription(Plus::sousTitre(ligne));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* rangee = new QHBoxLayout(this);
    rangee->setContentsMargins(14, 12, 14, 12);
    rangee->setSpacing(14);
    auto* icone = new PictoVue(Plus::picto(ligne), 19, std::nullopt, std::nullopt, this);
    icone->definirRole(&Palette::encre);
    icone->setFixedWidth(24);
    rangee->addWidget(icone, 0, Qt::AlignVCenter);
    auto* colonne = new QVBoxLayout;
    colonne->setSpacing(2);
    auto* titre = new Texte(Plus::titre(ligne), Typographie::texte(14, QFont::DemiBold), &Palette::encre, this);
    titre->setObjectName(QStringLiteral("titre"));
    colonne->addWidget(titre);
    auto* sous =
        new Texte(Plus::sousTitre(ligne), Typographie::texte(13, QFont::Normal), &Palette::encreAttenuee, this);
    sous->setObjectName(QStringLiteral("sousTitre"));
    sous->setWordWrap(true);
    colonne->addWidget(sous);
    // Only this column stretches, so the chevron stays at the right edge and a long subtitle wraps
    // within the width that is left.
    rangee->addLayout(colonne, 1);
    auto* chevron = new PictoVue(Picto::chevronDroit, 14, std::nullopt, std::nullopt, this);
    chevron->definirRole(&Palette::encreTertiaire);
    rangee->addWidget(chevron, 0, Qt::AlignVCenter);
    // Toute la rangée est cliquable : les enfants laissent passer la souris.
    for (QWidget* w : findChildren<QWidget*>())
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The loop above has to stay after the last child is created: findChildren sees only the
    // widgets present at that moment, and a later one would not get the attribute.
    BoutonNu::habiller(this);
}

void RangeeDePlus::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (focusClavier())
        dessinerFocus(p, QRectF(rect()).adjusted(2, 2, -2, -2), 10);
}

// ---- PlusView ----

PlusView::PlusView(Session& session, QWidget* parent) : QWidget(parent), session_(&session) {
    setObjectName(QStringLiteral("onglet:plus"));
    auto* contenu = new QWidget;
    auto* marges = new QVBoxLayout(contenu);
    marges->setContentsMargins(20, 0, 20, 0);
    auto* carte = new Carte(std::nullopt, false, contenu);
    carte->contenu()->setSpacing(0);
    carte->contenu()->setAlignment(Qt::AlignTop);
    marges->addWidget(carte);
    for (Plus::Ligne l : Plus::toutes()) {
        // rangees_ is empty for the first row only, so separators fall between rows: seven rows
        // give six.
        if (!rangees_.isEmpty())
            carte->contenu()->addWidget(new Separateur(carte));
        auto* r = new RangeeDePlus(l, carte);
        connect(r, &QAbstractButton::clicked, this, [this, l] { ouvrir(l); });
        carte->contenu()->addWidget(r);
        rangees_ << r;
    }
    auto* bouton =
        new BoutonFlottant(QStringLiteral("Nouvelle discussion"), Picto::plus, [this] { ouvrirNouvelleDiscussion(); });
    ecran_ = new EcranRacineFlottant(QStringLiteral("Plus"), std::nullopt, {}, 76, nullptr, nullptr,
                                     new CommandeSeule(bouton), contenu);
    pile_ = new PileRacine(ecran_, this);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(pile_);
    connect(&session, &Session::reglageDemandeChange, this, &PlusView::servirLaDemande);
}

void PlusView::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    servirLaDemande();
}

void PlusView::servirLaDemande() {
    // A request that comes while the tab is hidden stays in the session, and showEvent picks it up
    // later.
    if (!session_ || !isVisible())
        return;
    const auto demande = session_->reglageDemande();
    if (demande == DestinationDeCommunication::reglages || demande == DestinationDeCommunication::connecteurs) {
        // Cleared before opening, so that the request is not served again at the next showEvent,
        // nor if the change signal leads back here meanwhile. demande is a local copy and keeps
        // its value. Requests for other destinations are left in the session.
        session_->definirReglageDemande(std::nullopt);
        ouvrir(*demande == DestinationDeCommunication::reglages ? Plus::Ligne::reglages : Plus::Ligne::connecteurs);
    }
}

void PlusView::ouvrir(Plus::Ligne ligne) {
    if (!session_)
        return;
    // Une demande servie pendant qu'un écran est poussé le remplace.
    if (pousse_)
        if (PileDeNavigation* p = PileDeNavigation::de(pousse_))
            p->retirer(pousse_);
    nouvelle_ = false;
    FilOuvertAuTelephone::signaler(this, false);
    QWidget* ecran = EcransDeDestination::ecran(DestinationLaterale::de(casDe(ligne)), *session_, {});
    // Un écran racine poussé d'ici prend la pile de l'onglet : il n'en ouvre pas une seconde.
    Chrome::poser(ecran, &Chrome::Poses::colonneDeDetail, true);
    ecran->setProperty("depuisPlus", true);
    // Assigned after retirer, because removing the former screen can run the depth handler in
    // pousser, which empties destination_.
    destination_ = ligne;
    pousser(ecran);
}

void PlusView::ouvrirNouvelleDiscussion() {
    // Unlike ouvrir, this does not replace a screen that is already pushed: the click is ignored,
    // so two quick clicks cannot stack two discussions.
    if (!session_ || pousse_)
        return;
    nouvelle_ = true;
    FilOuvertAuTelephone::signaler(this, true);
    pousser(EcransDeDestination::ecran(DestinationLaterale::de(Cas::nouvelleConversation), *session_, {}));
}

void PlusView::pousser(QWidget* ecran) {
    PileDeNavigation* p = PileDeNavigation::de(ecran_);
    if (!p) {
        // Without a stack nothing takes the new screen over, so it is deleted here.
        delete ecran;
        destination_.reset();
        nouvelle_ = false;
        return;
    }
    // The handler is connected once per stack; connecting at each push would run it several times
    // for one depth change.
    if (p != suivie_) {
        suivie_ = p;
        // Revenu sous l'écran poussé : l'onglet oublie ce qu'il montrait.
        connect(p, &PileDeNavigation::profondeurChange, this, [this](int profondeur) {
            // With base_ at 1, the push raises the depth to 2 and is ignored, as is anything
            // pushed further on top; coming back to 1 means that the screen has left.
            if (!pousse_ || profondeur > base_)
                return;
            pousse_ = nullptr;
            destination_.reset();
            if (nouvelle_) {
                nouvelle_ = false;
                FilOuvertAuTelephone::signaler(this, false);
            }
        });
    }
    // Depth and screen are recorded before the push, because the depth change it causes already
    // runs the handler, which compares against the level below the new screen.
    base_ = p->profondeur();
    pousse_ = ecran;
    p->pousser(destinationRepliable(ecran));
}
