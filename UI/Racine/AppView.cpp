/*
 * Holds the main window content and switches between two dispositions, a sidebar beside a detail
 * column when the width allows it, and a row of tabs otherwise. ModeleAppView decides the width
 * class, the destination and the selected tab; AppView listens to its signals and rebuilds or
 * updates widgets. disposer replaces the whole disposition, and changerDeDisposition first rescues
 * the current screen so that it moves across intact. The wash, the overlay panel and the toast
 * banner live outside the dispositions, and placerLesCouches keeps their stacking order. The
 * dialogs are bound once to values of the model and survive each rebuild.
 */
#include "AppView.h"

#include "BarreLaterale.h"
#include "Core/Projet/VoletCentral.h"
#include "DetailLateral.h"
#include "EcransDeDestination.h"
#include "PlusView.h"
#include "UI/Composants/Animateur.h"

#include "Core/Defauts.h"
#include "Core/Diagnostics/PlantagePrecedent.h"
#include "Core/Session/Session.h"
#include "UI/Application/IntentionsMac.h"
#include "UI/Cadres/Chrome.h"
#include "UI/Cadres/Ecrans.h"
#include "UI/Cadres/EnteteEcran.h"
#include "UI/Cadres/PileDeNavigation.h"
#include "UI/Composants/Animateur.h"
#include "UI/Composants/BandeauToast.h"
#include "UI/Composants/Boutons.h"
#include "UI/Composants/Dialogues.h"
#include "UI/Composants/Lavis.h"
#include "UI/Composants/PictoVue.h"
#include "UI/RapportDErreurView/RapportDErreurView.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"
#include "UI/VoletProjet/VoletProjet.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>
#include <QtWidgets/QGraphicsDropShadowEffect>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QStackedLayout>
#include <QtWidgets/QVBoxLayout>
#include <cmath>

#include <cmath>

using Cas = DestinationLaterale::Cas;

// ---- EtiquetteDOnglet ----

EtiquetteDOnglet::EtiquetteDOnglet(Onglet onglet, QWidget* parent) : QAbstractButton(parent), onglet_(onglet) {
    setText(Onglets::libelle(onglet));
    setAccessibleName(Onglets::libelle(onglet));
    setIcon(PictoImage::gabarit(Onglets::picto(onglet), 26, 1.7));
    setCheckable(true);
    // Qt applies this among buttons with the same parent, here the row of tabs, so checking one is
    // enough to uncheck the previous one.
    setAutoExclusive(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    BoutonQuorel::habiller(this);
}

void EtiquetteDOnglet::definirPastille(int nombre) {
    if (nombre == pastille_)
        return;
    pastille_ = nombre;
    update();
}

QSize EtiquetteDOnglet::sizeHint() const {
    return {72, 50};
}

// The badge is centred on the right edge of the pictogram. At a width of 72, the pictogram starts
// at 23 and ends at 49, so a one-digit badge 16 wide runs from 41 to 57. A longer number widens it
// by its text plus 8, and a count of 0 or less draws nothing.
void EtiquetteDOnglet::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor encre = Theme::couleur(isChecked() ? &Palette::lien : &Palette::encreAttenuee, this);
    const double x = (width() - 26) / 2.0;
    PictoVue::dessiner(p, Onglets::picto(onglet_), QPointF(x, 4), 26, encre, 1.7);
    const QFont police = Typographie::texte(10, QFont::Medium);
    p.setFont(police);
    p.setPen(encre);
    p.drawText(QRectF(0, 32, width(), 16), Qt::AlignHCenter | Qt::AlignTop, text());
    if (pastille_ > 0) {
        const QString n = QString::number(pastille_);
        QFont f = Typographie::texte(10, QFont::DemiBold);
        const double l = std::max(16.0, QFontMetricsF(f).horizontalAdvance(n) + 8);
        const QRectF r(x + 26 - l / 2, 2, l, 16);
        p.setPen(Qt::NoPen);
        p.setBrush(Theme::couleur(&Palette::destructif, this));
        p.drawRoundedRect(r, 8, 8);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(r, Qt::AlignCenter, n);
    }
}

// ---- VoletEnSurimpression ----

namespace {

// The veil behind the panel. It is a button so that a click anywhere on it closes the panel.
class FondDuVolet final : public QAbstractButton {
public:
    explicit FondDuVolet(QWidget* parent) : QAbstractButton(parent) {
        setAccessibleName(QStringLiteral("Fermer le volet"));
        BoutonNu::habiller(this);
    }
    // 0 : effacé, 1 : le noir à 22 %.
    void definirOpacite(double o) {
        opacite_ = o;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // The animated value scales the black: half-way through the opening it is 0.11.
        p.fillRect(rect(), QColor::fromRgbF(0, 0, 0, 0.22 * opacite_));
    }

private:
    double opacite_ = 1;
};

// Draws the background and the one-point line on its left edge; the shadow is shifted to the left,
// towards the content it covers.
class PanneauDuVolet final : public QWidget {
public:
    explicit PanneauDuVolet(QWidget* parent) : QWidget(parent) {
        auto* ombre = new QGraphicsDropShadowEffect(this);
        ombre->setColor(QColor::fromRgbF(0.14, 0.12, 0.12, 0.14));
        ombre->setBlurRadius(18);
        ombre->setOffset(-6, 0);
        setGraphicsEffect(ombre);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Theme::couleur(&Palette::fond, this));
        p.fillRect(QRectF(0, 0, 1, height()), Theme::couleur(&Palette::bordure, this));
    }
};

}  // namespace

// Follows the shared VoletCentral, which says whether a project panel is open and for which
// project. suivre turns that state into a target for the animator, and each animated value returns
// through resizeEvent to place the panel.
VoletEnSurimpression::VoletEnSurimpression(Session& session, std::function<void(const QString&)> ouvrirConversation,
                                           QWidget* parent)
    : QWidget(parent),
      session_(&session),
      ouvrirConversation_(std::move(ouvrirConversation)) {
    setObjectName(QStringLiteral("volet"));
    fond_ = new FondDuVolet(this);
    ouverture_ = new Animateur(0, this);
    // Passing true asks for the animated closing, which suivre finds again in changementAnime().
    connect(fond_, &QAbstractButton::clicked, this, [] { VoletCentral::partage().fermer(true); });
    connect(&VoletCentral::partage(), &VoletCentral::change, this, &VoletEnSurimpression::suivre);
    connect(ouverture_, &Animateur::change, this, [this](double o) {
        // The end of a closing is recognised here, at value 0. The second half of the test matters
        // at the start of an opening, when the value is also 0 but the panel must not be
        // destroyed.
        if (o <= 0 && !(permis_ && VoletCentral::partage().ouvert()))
            effacer();
        else
            resizeEvent(nullptr);
    });
    suivre();
}

double VoletEnSurimpression::ouverture() const {
    return ouverture_->valeur();
}

// Deletes the panel instead of only hiding it, and forgets its project, so the next opening builds
// a new one.
void VoletEnSurimpression::effacer() {
    hide();
    delete panneau_;
    panneau_ = nullptr;
    projetMontre_.clear();
}

// The panel may show only in the side-by-side disposition. Losing that right closes it here
// without touching the open state in VoletCentral, so it returns when the right does.
void VoletEnSurimpression::definirPermis(bool permis) {
    permis_ = permis;
    suivre();
}

void VoletEnSurimpression::suivre() {
    const VoletCentral& v = VoletCentral::partage();
    // Ouvert depuis la page du projet ou fermé par le fond : 0,18 s, accéléré puis ralenti.
    const int duree = permis_ && v.changementAnime() && !Theme::mouvementReduit() ? 180 : 0;
    const bool montre = permis_ && v.ouvert();
    // Set as soon as the closing begins, so clicks already reach the content underneath while the
    // panel slides out.
    setAttribute(Qt::WA_TransparentForMouseEvents, !montre);
    if (!montre) {
        // An animated closing stops here and leaves the panel alive; the change handler calls
        // effacer once the value reaches 0. Without this return the panel would vanish at the
        // first step.
        if (duree > 0 && isVisible() && ouverture_->valeur() > 0) {
            ouverture_->viser(0, duree, Animateur::Courbe::entreeSortie);
            return;
        }
        ouverture_->viser(0, 0);
        effacer();
        return;
    }
    setVisible(true);
    // The panel is kept when the same project is announced again, and with it whatever it
    // displays. Only another project, or an erased panel, leads to a new one. Being open implies
    // that projetId() holds a value, since it is dereferenced without a test.
    if (!panneau_ || projetMontre_ != *v.projetId()) {
        delete panneau_;
        panneau_ = new PanneauDuVolet(this);
        auto* l = new QVBoxLayout(panneau_);
        // One point on the left stays free for the border line that PanneauDuVolet paints there.
        l->setContentsMargins(1, 0, 0, 0);
        if (session_)
            l->addWidget(new VoletProjet(*session_, *v.projetId(), ouvrirConversation_, VoletCentral::partage(), panneau_));
        projetMontre_ = *v.projetId();
        panneau_->show();
    }
    show();
    raise();
    ouverture_->viser(1, duree, Animateur::Courbe::entreeSortie);
    // Places everything at the current value at once, without waiting for a step of the animator
    // or a real resize.
    resizeEvent(nullptr);
}

// Also serves as the general placing function, called with a null event, so the event must never
// be read here. At an opening of 0.5, half the panel width is inside the right edge; at 0 the
// panel lies entirely beyond it.
void VoletEnSurimpression::resizeEvent(QResizeEvent*) {
    const double o = ouverture_->valeur();
    fond_->setGeometry(rect());
    static_cast<FondDuVolet*>(fond_)->definirOpacite(o);
    // Le volet glisse depuis le bord de fin.
    if (panneau_)
        panneau_->setGeometry(width() - int(std::lround(largeur * o)), 0, largeur, height());
}

// ---- AppView ----

AppView::AppView(Session& session, ModeleAppView::OuvrirFenetre ouvrirFenetre, Garnitures garnitures,
                 QWidget* parent)
    : QWidget(parent), session_(&session), garnitures_(std::move(garnitures)) {
    setObjectName(QStringLiteral("principale"));
    glisseBarre_ = new Animateur(0, this);
    // Each step of the sidebar slide goes through poserLaBarre, which does nothing in a
    // disposition without a sidebar.
    connect(glisseBarre_, &Animateur::change, this, &AppView::poserLaBarre);
    modele_ = new ModeleAppView(session, IntentionsMac::partagees(), Defauts::standard(), std::move(ouvrirFenetre),
                                this);
    lavis_ = new LavisDuTheme(&Voiles::fond, this);
    lavis_->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* porte = new QWidget(this);
    porte->setObjectName(QStringLiteral("porte"));
    porte_ = new QStackedLayout(porte);
    porte_->setContentsMargins(0, 0, 0, 0);
    auto* racine = new QVBoxLayout(this);
    racine->setContentsMargins(0, 0, 0, 0);
    racine->addWidget(porte);
    // Set on porte, which stays while the dispositions inside it come and go, so these two actions
    // need no renewal in disposer.
    poserLesActions(porte);

    // Choosing a conversation in the panel closes the panel first, then changes destination, so it
    // does not stay over the new screen.
    volet_ = new VoletEnSurimpression(session, [this](const QString& id) {
        VoletCentral::partage().fermer();
        modele_->allerA(DestinationLaterale::conversation(id));
    }, this);
    bandeau_ = new BandeauToast(62, this);

    NavigationLaterale& nav = modele_->navigation();
    // These handlers test detail_ or go through a method that does, because the column does not
    // exist while the tabs are shown.
    connect(&nav, &NavigationLaterale::destinationAfficheeChangee, this, &AppView::suivreLaDestination);
    connect(&nav, &NavigationLaterale::pileAVider, this, [this] {
        if (detail_)
            detail_->viderLaPile();
    });
    connect(&nav, &NavigationLaterale::generationDetailChangee, this, [this](int g) {
        if (detail_)
            Chrome::poser(detail_, &Chrome::Poses::generationDetail, g);
    });
    connect(&nav, &NavigationLaterale::voletAFermer, this, [] { VoletCentral::partage().fermer(); });
    connect(modele_, &ModeleAppView::piecesPartageesChangees, this, &AppView::suivreLaDestination);
    connect(&session, &Session::tirageNouvelleConversationChange, this, &AppView::suivreLaDestination);
    // Un autre espace refait tout ; une autre largeur garde l'écran montré.
    connect(modele_, &ModeleAppView::espaceChange, this, [this] { disposer(); });
    connect(modele_, &ModeleAppView::reguliereChange, this, &AppView::changerDeDisposition);
    connect(modele_, &ModeleAppView::barreVisibleChange, this, &AppView::basculerLaBarre);
    // Both sides are brought to the model's value: the label and the stacked screen. In the
    // side-by-side disposition the list is empty and the pointer null, so nothing happens.
    connect(modele_, &ModeleAppView::retenuChange, this, [this] {
        for (EtiquetteDOnglet* o : std::as_const(onglets_))
            if (o->onglet() == modele_->retenu())
                o->setChecked(true);
        if (ecransDOnglet_)
            ecransDOnglet_->setCurrentIndex(int(Onglets::tous().indexOf(modele_->retenu())));
    });
    // Concerns the whole application, unlike changeEvent, which follows this window. Activations
    // before the first display are ignored because the model has not been started.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState etat) {
        if (etat == Qt::ApplicationActive && demarree_)
            modele_->applicationActivee();
    });
    attacherLesFeuilles();
    // Comes last because it uses the panel and the banner created above, through definirPermis and
    // placerLesCouches.
    disposer();
}

AppView::~AppView() = default;

// Imposes the disposition; from then on resizeEvent no longer decides it from the width.
void AppView::definirCompacte(bool compacte) {
    compacteImposee_ = true;
    modele_->definirReguliere(!compacte);
}

// The index in Onglets::tous() is also the index in the stack, because avecOnglets adds exactly
// one widget per tab in that order. Returns null in the side-by-side disposition.
QWidget* AppView::ecranDOnglet(Onglet o) const {
    return ecransDOnglet_ ? ecransDOnglet_->widget(int(Onglets::tous().indexOf(o))) : nullptr;
}

void AppView::poserLesActions(QWidget* disposition) {
    // The actions are stored on widgets, so they hold the model weakly and become inert once it is
    // destroyed.
    QPointer<ModeleAppView> m(modele_);
    Chrome::poser(disposition, &Chrome::Poses::ouvrirNote, std::function<void(const QString&)>([m](const QString& id) {
                      if (m)
                          m->ouvrirNote(id);
                  }));
    Chrome::poser(disposition, &Chrome::Poses::ouvrirDossierDeNotes,
                  std::function<void(const QString&)>([m](const QString& id) {
                      if (m)
                          m->ouvrirDossierDeNotes(id);
                  }));
}

void AppView::changerDeDisposition() {
    // L'écran de la destination passe d'une disposition à l'autre tel qu'il est
    // (la note ouverte, le texte tapé) : celui de la colonne de détail va à
    // son onglet (racine, ou poussé sur celui des discussions ou des projets) ;
    // celui d'un onglet, à la colonne, quand la destination est la sienne.
    const DestinationLaterale d = modele_->destination();
    QWidget* garde = nullptr;
    // The model already holds the new width class while the widgets are still the old ones. A
    // regular width therefore means taking the screen out of the tabs, and a compact one means
    // taking it out of the detail column.
    if (modele_->reguliere()) {
        if (Onglets::racine(modele_->retenu()) == d)
            if (auto* pile = qobject_cast<PileRacine*>(ecranDOnglet(modele_->retenu())))
                garde = pile->prendre();
    } else if (detail_ && detail_->destination() == d && Onglets::de(d) != Onglet::plus) {
        // Destinations that fall under the Plus tab are left out: that tab shows its list and has
        // no pile to receive a screen.
        garde = detail_->prendre();
    }
    disposer(garde);
}

// Replaces the disposition. garde is a screen already taken out of the old one, since deleting the
// old widget destroys its children; null means that everything is built anew.
void AppView::disposer(QWidget* garde) {
    QWidget* ancienne = disposition_;
    // These pointers aim into the disposition about to be deleted. They are reset before the new
    // one is built so that a handler called meanwhile finds null, not an old widget.
    barre_ = nullptr;
    detail_ = nullptr;
    barreDeFenetre_ = nullptr;
    separation_ = nullptr;
    onglets_.clear();
    ecransDOnglet_ = nullptr;
    reserve_ = nullptr;
    disposition_ = modele_->reguliere() ? coteACote() : avecOnglets(garde);
    porte_->addWidget(disposition_);
    porte_->setCurrentWidget(disposition_);
    // The old disposition goes only after the new one is in place and current, so porte_ always
    // has something to show.
    if (ancienne) {
        porte_->removeWidget(ancienne);
        delete ancienne;
    }
    // The kept screen is adopted before the destination is followed, so that the column already
    // holds it when montrer is called for that same destination.
    if (modele_->reguliere()) {
        if (garde)
            detail_->adopter(modele_->destination(), garde);
        modele_->navigation().montrer();
        suivreLaDestination();
    }
    volet_->definirPermis(modele_->reguliere());
    placerLesCouches();
}

// Slides the sidebar open or shut. The animator is first set to the current width without
// duration, then aimed at the target, so a reversal in mid-course starts from where the bar
// stands.
void AppView::basculerLaBarre() {
    if (!separation_)
        return;
    const bool visible = modele_->barreVisible();
    const double depuis = barre_->isHidden() ? 0 : separation_->sizes().value(0);
    // Dragging the splitter also changes barreVisible in the model and leads here; the bar is then
    // already in the right state and no slide must start.
    if (!glisseBarre_->enMouvement() && visible == (depuis > 0))
        return;
    glisseBarre_->viser(depuis, 0);
    // Pendant le glissement, la barre passe sous sa largeur minimale.
    barre_->setMinimumWidth(0);
    barre_->setVisible(true);
    glisseBarre_->viser(visible ? largeurBarre : 0, Theme::mouvementReduit() ? 0 : dureeBarreMs,
                        Animateur::Courbe::entreeSortie);
    // Lays out the first frame at once, so that the bar just made visible does not appear for a
    // moment at another width.
    if (glisseBarre_->enMouvement())
        poserLaBarre(glisseBarre_->valeur());
}

// During the slide only the sizes change; the minimum width and the visibility are settled once
// the animator has stopped. In a splitter 1000 wide, 119.6 gives 120 and 880.
void AppView::poserLaBarre(double largeur) {
    if (!separation_ || !barre_)
        return;
    const int l = int(std::lround(largeur));
    separation_->setSizes({l, std::max(0, separation_->width() - l)});
    if (glisseBarre_->enMouvement())
        return;
    barre_->setMinimumWidth(largeurBarreMin);
    barre_->setVisible(l > 0);
}

// Builds the sidebar and the detail column, and leaves the choice of the displayed screen to
// disposer. Widgets supplied by garnitures_ are optional twice over: the function may be absent,
// and it may return null.
QWidget* AppView::coteACote() {
    QPointer<ModeleAppView> m(modele_);
    auto* separation = new QSplitter(Qt::Horizontal);
    separation->setObjectName(QStringLiteral("coteACote"));
    separation->setChildrenCollapsible(true);
    separation->setHandleWidth(1);
    separation_ = separation;

    barre_ = new BarreLaterale(*session_, modele_->navigation(), Defauts::standard(), &modele_->rechercheLaterale());
    barre_->setMinimumWidth(largeurBarreMin);
    barre_->setMaximumWidth(largeurBarreMax);
    if (garnitures_.pastille)
        if (QWidget* w = garnitures_.pastille(barre_))
            barre_->poserPastille(w);
    if (garnitures_.cartouche)
        if (QWidget* w = garnitures_.cartouche(barre_))
            barre_->poserCartouche(w);
    separation->addWidget(barre_);

    auto* colonne = new QWidget;
    colonne->setObjectName(QStringLiteral("colonne"));
    auto* v = new QVBoxLayout(colonne);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    barreDeFenetre_ = new BarreDeFenetre(colonne);
    v->addWidget(barreDeFenetre_);
    detail_ = new DetailLateral(*session_, colonne);
    v->addWidget(detail_, 1);
    separation->addWidget(colonne);
    // Extra width goes to the detail column; the sidebar keeps its own when the window grows.
    separation->setStretchFactor(0, 0);
    separation->setStretchFactor(1, 1);

    Chrome::poser(colonne, &Chrome::Poses::barre, QPointer<BarreDeFenetre>(barreDeFenetre_));
    Chrome::poser(separation, &Chrome::Poses::allerA, std::function<void(const DestinationLaterale&)>(
                                                         [m](const DestinationLaterale& d) {
                                                             if (m)
                                                                 m->allerA(d);
                                                         }));
    Chrome::poser(separation, &Chrome::Poses::ouvrirFil, std::function<void(const FilAOuvrir&)>([m](const FilAOuvrir& f) {
                      if (m)
                          m->ouvrirFil(f);
                  }));
    // Gives the new column the current value, since generationDetailChangee only reports the
    // changes that follow.
    Chrome::poser(detail_, &Chrome::Poses::generationDetail, modele_->navigation().generationDetail());

    // The view may not have its real width yet. Three times the sidebar guarantees the detail
    // column at least twice the sidebar's share.
    const int largeur = std::max(width(), largeurBarre * 3);
    separation->setSizes(modele_->barreVisible() ? QList<int>{largeurBarre, largeur - largeurBarre}
                                                 : QList<int>{0, largeur});
    barre_->setVisible(modele_->barreVisible());
    // Qt emits splitterMoved for a dragged handle and not for setSizes, so the animated slide does
    // not write back into the model.
    connect(separation, &QSplitter::splitterMoved, this, [this] {
        if (separation_)
            modele_->definirBarreVisible(separation_->sizes().value(0) > 0);
    });
    return separation;
}

// Builds a screen for each tab, the reserve and the row of labels. garde, when given, is placed in
// the tab that matches the current destination.
QWidget* AppView::avecOnglets(QWidget* garde) {
    QPointer<ModeleAppView> m(modele_);
    auto* racine = new QWidget;
    racine->setObjectName(QStringLiteral("onglets"));
    auto* v = new QVBoxLayout(racine);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    barreDeFenetre_ = new BarreDeFenetre(racine);
    v->addWidget(barreDeFenetre_);
    Chrome::poser(racine, &Chrome::Poses::barre, QPointer<BarreDeFenetre>(barreDeFenetre_));
    Chrome::poser(racine, &Chrome::Poses::allerALOnglet, std::function<void(Onglet)>([m](Onglet o) {
                      if (m)
                          m->allerALOnglet(o);
                  }));
    auto* ecrans = new QWidget(racine);
    ecransDOnglet_ = new QStackedLayout(ecrans);
    // Chaque onglet tient sa pile : ses écrans y poussent les leurs. Chacun
    // montre l'écran de sa destination, « Plus » sa liste. L'écran gardé est
    // la racine de son onglet, ou s'y pousse.
    const DestinationLaterale gardee = modele_->destination();
    for (Onglet o : Onglets::tous()) {
        const auto racine = Onglets::racine(o);
        if (!racine) {
            ecransDOnglet_->addWidget(new PlusView(*session_));
            continue;
        }
        // If the destination is the root of this tab, the kept screen takes the place of a new
        // one. If it merely belongs to the tab, the usual root is built and the kept screen is
        // pushed above it, so going back leads to that root.
        const bool sienne = garde && *racine == gardee;
        auto* pile = new PileRacine(sienne ? garde : EcransDeDestination::ecran(*racine, *session_, {}));
        ecransDOnglet_->addWidget(pile);
        if (garde && !sienne && Onglets::de(gardee) == o && pile->pile()) {
            pile->pile()->pousser(destinationRepliable(garde));
            // Qt hides a widget when its parent changes, so it has to be shown again explicitly.
            garde->show();
        }
    }
    // Sans place dans les onglets, l'écran gardé part.
    if (garde && !garde->parentWidget())
        garde->deleteLater();
    ecransDOnglet_->setCurrentIndex(int(Onglets::tous().indexOf(modele_->retenu())));
    v->addWidget(ecrans, 1);
    reserve_ = new QWidget(racine);
    reserve_->setObjectName(QStringLiteral("reserveDeLaCarte"));
    v->addWidget(reserve_);
    // The reserve has just been created again, so the last known place is applied to it.
    reserverPourLaCarte(placeDeLaCarte_);

    struct Rangee final : QWidget {
        using QWidget::QWidget;
        void paintEvent(QPaintEvent*) override {
            QPainter p(this);
            p.fillRect(rect(), Theme::couleur(&Palette::fond, this));
            p.fillRect(QRectF(0, 0, width(), 1), Theme::couleur(&Palette::bordure, this));
        }
    };
    auto* rangee = new Rangee(racine);
    rangee->setFixedHeight(hauteurDesOnglets);
    auto* h = new QHBoxLayout(rangee);
    h->setContentsMargins(8, 4, 8, 2);
    h->setSpacing(0);
    for (Onglet o : Onglets::tous()) {
        auto* e = new EtiquetteDOnglet(o, rangee);
        e->setChecked(o == modele_->retenu());
        // A click only informs the model; the displayed screen changes when retenuChange comes
        // back.
        connect(e, &QAbstractButton::clicked, this, [this, o] { modele_->allerALOnglet(o); });
        h->addWidget(e);
        onglets_ << e;
    }
    v->addWidget(rangee);
    auto badge = [this] {
        for (EtiquetteDOnglet* e : std::as_const(onglets_))
            if (e->onglet() == Onglet::discussions && session_)
                e->definirPastille(session_->conversationsNonLues());
    };
    // The receiver is racine, so the connection ends with this disposition. With the view as
    // receiver, each rebuild would leave one more connection behind.
    connect(session_, &Session::conversationsChangees, racine, badge);
    connect(session_, &Session::conversationLueChangee, racine, badge);
    badge();
    return racine;
}

// Remembers the place even when there is no reserve, so that the next tab disposition can use it.
// A place 30 points taller than the tab row reserves 38; zero or less reserves nothing.
void AppView::reserverPourLaCarte(int place) {
    placeDeLaCarte_ = place;
    // Les écrans finissent 8 points au-dessus de la carte, posée plus bas que la rangée des onglets.
    if (reserve_)
        reserve_->setFixedHeight(place > 0 ? std::max(0, place - hauteurDesOnglets + 8) : 0);
}

// Does nothing with tabs. It also runs when shared attachments or a new-conversation request
// change, because the detail column may have to react though the destination is the same.
void AppView::suivreLaDestination() {
    if (detail_)
        detail_->montrer(modele_->navigation().destinationAffichee(), modele_->piecesPartagees());
}

// Called once from the constructor. The dialogs hang on the view and not on a disposition, so one
// that is open stays through a change of width.
void AppView::attacherLesFeuilles() {
    using Entree = Enregistreur::EntreeJournal;
    new PresentantUneValeur<Entree>(this, modele_->journalOrphelin, [this](const Entree& e) -> FeuilleDeDialogue* {
        // The dialog's actions hold the model weakly, since they run later, on a click.
        QPointer<ModeleAppView> m(modele_);
        ActionFeuille jeter{QStringLiteral("Jeter"), std::nullopt, true, [m] {
                                if (m)
                                    m->jeterLeJournal();
                            }};
        return new ConfirmationQuorel(Orphelins::titre, Orphelins::description(e), QStringLiteral("Déposer"), false,
                                      QStringLiteral("Plus tard"), jeter, [m] {
                                          if (m)
                                              m->deposerLeJournal();
                                      });
    });
    // Ce qui n'a rien laissé : le dire, et se fermer par la croix.
    new PresentantUneValeur<QString>(this, modele_->enregistrementsPerdus, [](const QString& texte) -> FeuilleDeDialogue* {
        return new ConfirmationQuorel(Orphelins::titre, texte, std::nullopt, false, QStringLiteral("Fermer"),
                                      std::nullopt, [] {});
    });
    // Le plantage de la session précédente : le formulaire de rapport, qui le remet à rien en se fermant.
    auto suivrePlantage = [this] { rapportOuvert_.definir(PlantagePrecedent::partage().plantage().has_value()); };
    connect(&PlantagePrecedent::partage(), &PlantagePrecedent::plantageChange, this, suivrePlantage);
    new FeuilleLiee(
        this, &rapportOuvert_, [this] { return rapportOuvert_.valeur(); },
        [this] {
            // Both the flag and the stored crash are cleared. With the flag alone, the next
            // plantageChange would find the crash still there and open the form again.
            rapportOuvert_.definir(false);
            PlantagePrecedent::partage().setPlantage(std::nullopt);
        },
        [this]() -> FeuilleDeDialogue* {
            const auto& plantage = PlantagePrecedent::partage().plantage();
            // Without a crash or a session there is nothing to report, and null is returned in
            // place of a sheet.
            if (!plantage || !session_)
                return nullptr;
            QPointer<AppView> moi(this);
            return RapportDErreurSheet::feuille(&session_->api(), *plantage, [moi] {
                if (!moi)
                    return;
                moi->rapportOuvert_.definir(false);
                PlantagePrecedent::partage().setPlantage(std::nullopt);
            });
        });
    // A crash may have been recorded before the connection above was made, so the current value is
    // read once.
    suivrePlantage();
}

// From bottom to top: the wash, the disposition, the panel when it is shown, and the banner. Each
// layer is a plain child without a layout, so its geometry has to be set by hand at each resize.
void AppView::placerLesCouches() {
    lavis_->setGeometry(rect());
    lavis_->lower();
    volet_->setGeometry(rect());
    if (!volet_->isHidden())
        volet_->raise();
    bandeau_->setGeometry(rect());
    bandeau_->raise();
}

void AppView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Theme::couleur(&Palette::fond, this));
}

void AppView::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // May trigger changerDeDisposition on the spot when the width crosses largeurReguliere, so the
    // layers are placed afterwards.
    if (!compacteImposee_)
        modele_->definirReguliere(width() >= largeurReguliere);
    placerLesCouches();
}

void AppView::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    placerLesCouches();
    // The model starts at the first display only; hiding and showing the window again does not
    // restart it. The activation state is noted first, so that changeEvent has a value to compare
    // with.
    if (!demarree_) {
        demarree_ = true;
        actif_ = window()->isActiveWindow();
        modele_->demarrer();
    }
}

void AppView::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    if (e->type() != QEvent::ActivationChange || !demarree_)
        return;
    const bool actif = window()->isActiveWindow();
    // Qt can send an activation change that leaves the state as it was; the model hears only of
    // real transitions.
    if (actif == actif_)
        return;
    actif_ = actif;
    modele_->phaseChangee(actif);
}
