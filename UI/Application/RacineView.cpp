/*
 * Shows one screen per session state and swaps it whenever the session reports a change. The root
 * view asks the factory for a widget, places it in a stacked layout and schedules the previous one
 * for deletion. One case differs: when consent is asked again over the main view, that view is
 * kept hidden and brought back afterwards. The factory here also assembles the main view with its
 * recording badge, update notice and overlaid announcements.
 */
#include "RacineView.h"

#include "Core/Defauts.h"

#include "UI/Composants/Rouet.h"
#include "UI/Composants/Texte.h"
#include "UI/Connexion/AccordIAView.h"
#include "UI/Connexion/ChoixDEspaceView.h"
#include "UI/Connexion/CodeDeuxFacteursView.h"
#include "UI/Connexion/ConnexionView.h"
#include "UI/Connexion/InjoignableView.h"
#include "UI/Application/CartoucheMiseAJour.h"
#include "UI/Application/Enregistreur.h"
#include "UI/Application/FenetrePrincipale.h"
#include "UI/Application/MisesAJour.h"
#include "UI/Racine/AppView.h"
#include "UI/Annonce/AnnoncesParDessus.h"
#include "UI/Racine/PastilleEnregistrement.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QStackedLayout>
#include <QtWidgets/QVBoxLayout>

namespace {

class CadreProvisoire final : public QWidget {
public:
    CadreProvisoire(const QString& nom, QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("provisoire:") + nom);
        auto* pile = new QVBoxLayout(this);
        pile->setAlignment(Qt::AlignCenter);
        auto* texte = new Texte(nom, Typographie::texte(15, QFont::Medium), &Palette::encreAttenuee, this);
        texte->setAlignment(Qt::AlignCenter);
        pile->addWidget(texte);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(rect(), Theme::couleur(&Palette::fond, this));
        p.setPen(QPen(Theme::couleur(&Palette::bordure, this), 1, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        // The half pixel centres the one-pixel pen on a pixel row, which keeps the straight edges
        // sharp despite antialiasing.
        p.drawRoundedRect(QRectF(rect()).adjusted(24.5, 24.5, -24.5, -24.5), 14, 14);
    }
};

class Demarrage final : public QWidget {
public:
    explicit Demarrage(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("demarrage"));
        auto* pile = new QVBoxLayout(this);
        pile->setAlignment(Qt::AlignCenter);
        pile->addWidget(new Rouet(28, std::nullopt, this), 0, Qt::AlignCenter);
    }
};

// Connecté : la vue principale, avec la pastille de l'enregistrement et la
// cartouche de mise à jour dans sa barre latérale.
QWidget* vuePrincipale(Session& session, QWidget* parent) {
    AppView::Garnitures garnitures;
    garnitures.pastille = [](QWidget* parent) { return new PastilleEnregistrement(Enregistreur::partage(), parent); };
    garnitures.cartouche = [](QWidget* parent) {
        return new CartoucheMiseAJour(MisesAJour::partagee(), Enregistreur::partage(), parent);
    };
    auto* vue = new AppView(
        session,
        [](const QString& scene, const QString& valeur) {
            if (FenetrePrincipale::ouvrir)
                FenetrePrincipale::ouvrir(scene, valeur);
        },
        std::move(garnitures), parent);
    // La carte et la modale servies, par-dessus tout le contenu.
    QPointer<AppView> v(vue);
    // The callback holds a guarded pointer, since it may be called after the view is gone; it then
    // answers with no value. Otherwise it answers true when the model is not in its regular width.
    auto* annonces = new AnnoncesParDessus(session, vue, [v]() -> std::optional<bool> {
        if (!v)
            return std::nullopt;
        return !v->modele().reguliere();
    });
    // The two objects inform each other: a width change in the view reaches the announcements, and
    // the space taken by their card goes back to the view, which reserves it.
    QObject::connect(&vue->modele(), &ModeleAppView::reguliereChange, annonces, &AnnoncesParDessus::suivreLaLargeur);
    QObject::connect(annonces, &AnnoncesParDessus::placeDeLaCarteChange, vue, &AppView::reserverPourLaCarte);
    // The signal only reports later changes, so the space needed at the start is passed on by
    // hand.
    vue->reserverPourLaCarte(annonces->placeDeLaCarte());
    return vue;
}

}  // namespace

// The switch has no default, which lets a compiler warn when a new state is added without a name.
// A value outside the enumeration gives an empty string.
QString FabriqueDEcrans::nom(const Session::Etat& etat) {
    using G = Session::Etat::Genre;
    switch (etat.genre) {
        case G::demarrage:
            return QStringLiteral("demarrage");
        case G::deconnecte:
            return QStringLiteral("deconnecte");
        case G::codeDemande:
            return QStringLiteral("codeDemande");
        case G::choixOrganisation:
            return QStringLiteral("choixOrganisation");
        case G::choixEspaceInitial:
            return QStringLiteral("choixEspaceInitial");
        case G::accordIA:
            return QStringLiteral("accordIA");
        case G::injoignable:
            return QStringLiteral("injoignable");
        case G::pret:
            return QStringLiteral("pret");
    }
    return {};
}

// Each call builds a new widget under the given parent; nothing is cached here. The two choice
// screens also receive their list from the state, so they show what the state held at that moment.
QWidget* EcransProvisoires::ecran(const Session::Etat& etat, Session& session, QWidget* parent) {
    using G = Session::Etat::Genre;
    switch (etat.genre) {
        case G::demarrage:
            return new Demarrage(parent);
        case G::deconnecte:
            return new ConnexionView(session, parent);
        case G::codeDemande:
            return new CodeDeuxFacteursView(session, parent);
        case G::choixOrganisation:
            return new ChoixOrganisationView(session, etat.organisations, parent);
        case G::choixEspaceInitial:
            return new ChoixEspaceInitialView(session, etat.candidatures, parent);
        case G::accordIA:
            return new AccordIAView(session, {}, parent);
        case G::injoignable:
            return new InjoignableView(session, parent);
        case G::pret:
            return vuePrincipale(session, parent);
        default:
            return new CadreProvisoire(nom(etat), parent);
    }
}

QWidget* EcransProvisoires::fenetreDeNote(const QString&, Session&, QWidget* parent) {
    return new CadreProvisoire(QStringLiteral("Note"), parent);
}

RacineView::RacineView(Session& session, FabriqueDEcrans& fabrique, QWidget* parent)
    : QWidget(parent), session_(&session), fabrique_(fabrique), pile_(new QStackedLayout(this)) {
    setObjectName(QStringLiteral("racine"));
    pile_->setContentsMargins(0, 0, 0, 0);
    // Connected first, then called once directly: the signal only tells of changes, and the
    // current state needs its screen right away.
    connect(&session, &Session::etatChange, this, &RacineView::suivre);
    suivre();
}

void RacineView::suivre() {
    if (!session_)
        return;
    const Session::Etat& etat = session_->etat();
    // An unchanged state keeps its screen, along with whatever the user has typed in it. The
    // guarded pointer is tested as well, so a screen destroyed from outside is built again.
    if (!premier_ && etat == montre_ && ecran_)
        return;
    premier_ = false;
    using G = Session::Etat::Genre;
    // Must be worked out before montre_ is overwritten on the next line, because it compares the
    // state being left with the new one.
    const bool versLAccord = etat.est(G::accordIA) && montre_.est(G::pret);
    montre_ = etat;
    // La vue principale reste derrière l'accord redemandé : l'accord donné, on
    // retrouve la page qu'on avait quittée.
    QWidget* nouveau = nullptr;
    // For example, going from pret to accordIA keeps main view A and shows consent B. Back at
    // pret, A is taken from gardee_ without calling the factory, and B is deleted below. A is
    // still in the layout, so it is not added twice.
    if (etat.est(G::pret) && gardee_) {
        nouveau = gardee_;
        gardee_ = nullptr;
    } else {
        nouveau = fabrique_.ecran(etat, *session_, this);
        pile_->addWidget(nouveau);
    }
    // The new screen becomes current before the old one leaves, otherwise the layout would pick
    // another page by itself on removal.
    pile_->setCurrentWidget(nouveau);
    if (ecran_ && versLAccord) {
        gardee_ = ecran_;
    } else if (ecran_) {
        // Removing a widget from the layout does not delete it. Deletion waits for the event loop
        // because this slot may be running inside a call that came from the old screen.
        pile_->removeWidget(ecran_);
        ecran_->deleteLater();
    }
    // Reached with a kept view only when consent leads somewhere other than pret, a sign-out for
    // instance. The hidden main view must then go too, or it would come back in a later session.
    if (gardee_ && !etat.est(G::accordIA)) {
        pile_->removeWidget(gardee_);
        gardee_->deleteLater();
        gardee_ = nullptr;
    }
    ecran_ = nouveau;
    // Hors de l'écran principal, aucun en-tête ne titre la fenêtre : elle reprend le nom du programme,
    // pas celui du dernier écran vu avant la déconnexion.
    if (!etat.est(Session::Etat::Genre::pret) && window() != this)
        window()->setWindowTitle(FenetrePrincipale::titreDuProgramme);
}

void RacineView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Theme::couleur(&Palette::fond, this));
}
