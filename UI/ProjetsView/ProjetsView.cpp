/*
 * Shows the projects of the space as a grid of cards and opens either a project page or the
 * creation sheet. ProjetsModele holds the loading state; each change goes to charge_, which calls
 * contenu to build the cards from the list. One reload function serves the loading area, the
 * screen around it and the creation sheet. GrilleAdaptative computes columns and row heights from
 * the width it is given, and CarteProjet draws a single project.
 */
#include "UI/ProjetsView/ProjetsView.h"

#include "Core/Rognage.h"
#include "Core/Session/Session.h"
#include "UI/Cadres/Chargement.h"
#include "UI/Cadres/CommandesFlottantes.h"
#include "UI/Cadres/EcranRacineFlottant.h"
#include "UI/Cadres/Ecrans.h"
#include "UI/Cadres/PileDeNavigation.h"
#include "UI/Composants/Dialogues.h"
#include "UI/Composants/Etats.h"
#include "UI/Composants/PictoVue.h"
#include "UI/Composants/Texte.h"
#include "UI/ProjetsView/IconeDeProjet.h"
#include "UI/ProjetsView/NouveauProjetSheet.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <cmath>

// ---- GrilleAdaptative ----

GrilleAdaptative::GrilleAdaptative(double largeurMin, double espace, QWidget* parent)
    : QLayout(parent), largeurMin_(largeurMin), espace_(espace) {
    setContentsMargins(0, 0, 0, 0);
}

// QLayout does not delete the items of a subclass, so they are emptied here; takeAt(0) returns
// null once the list is empty, which ends the loop. The card widgets themselves belong to their
// parent widget, not to these items.
GrilleAdaptative::~GrilleAdaptative() {
    while (QLayoutItem* e = takeAt(0))
        delete e;
}

// n columns need n * largeurMin + (n - 1) * espace, so one espace is added on both sides before
// dividing. With 260 and 10, a width of 530 gives 540 / 270 = 2 columns, and 529 still gives 1.
// Below 260 the quotient is 0 and the floor of 1 keeps disposer from dividing by zero.
int GrilleAdaptative::colonnes(double largeur, double largeurMin, double espace) {
    return std::max(1, int(std::floor((largeur + espace) / (largeurMin + espace))));
}

void GrilleAdaptative::addItem(QLayoutItem* item) {
    elements_.append(item);
}

QLayoutItem* GrilleAdaptative::itemAt(int index) const {
    return index >= 0 && index < elements_.size() ? elements_[index] : nullptr;
}

QLayoutItem* GrilleAdaptative::takeAt(int index) {
    return index >= 0 && index < elements_.size() ? elements_.takeAt(index) : nullptr;
}

// The preferred size is that of a single column: the minimum width and the height that all the
// cards take when stacked.
QSize GrilleAdaptative::sizeHint() const {
    const int l = int(largeurMin_);
    return {l, heightForWidth(l)};
}

// Lets the container shrink below largeurMin; the single column then simply gets narrower.
QSize GrilleAdaptative::minimumSize() const {
    return {0, 0};
}

int GrilleAdaptative::heightForWidth(int largeur) const {
    return disposer(QRect(0, 0, largeur, 0), false);
}

void GrilleAdaptative::setGeometry(const QRect& r) {
    QLayout::setGeometry(r);
    disposer(r, true);
}

// Measures and places with the same arithmetic, so heightForWidth announces the height setGeometry
// will use; with appliquer false nothing moves. For a width of 540 with 260 and 10, two columns of
// 265 start at 0 and 275. Cards 80, 100 and 60 high give a first row of 100, a second one at 110,
// and a total of 170. The space after the last row is not counted, and an empty grid gives 0.
int GrilleAdaptative::disposer(const QRect& r, bool appliquer) const {
    const int n = colonnes(r.width(), largeurMin_, espace_);
    const double largeur = (r.width() - espace_ * (n - 1)) / n;
    double y = r.y();
    double bas = r.y();
    for (int i = 0; i < elements_.size(); i += n) {
        // Les cartes d'une rangée prennent la hauteur de la plus haute.
        int hauteur = 0;
        for (int j = i; j < std::min<int>(i + n, int(elements_.size())); ++j) {
            QLayoutItem* e = elements_[j];
            // The width is cut to a whole number here as it is in setGeometry below; measuring
            // text at a wider width than the one applied could lose a line.
            hauteur = std::max(hauteur, e->hasHeightForWidth() ? e->heightForWidth(int(largeur)) : e->sizeHint().height());
        }
        for (int j = i; appliquer && j < std::min<int>(i + n, int(elements_.size())); ++j) {
            const double x = r.x() + (j - i) * (largeur + espace_);
            elements_[j]->setGeometry(QRect(int(std::round(x)), int(std::round(y)), int(std::floor(largeur)), hauteur));
        }
        bas = y + hauteur;
        y = bas + espace_;
    }
    return int(std::ceil(bas - r.y()));
}

// ---- CarteProjet ----

CarteProjet::CarteProjet(const Projet& projet, std::function<void()> action, QWidget* parent)
    : BoutonBase(parent), projet_(projet) {
    // The button text is never drawn by paintEvent, but it gives the button a name and is read
    // again just below for the label.
    setText(texteMontre(projet.name));
    setObjectName(QStringLiteral("carte:") + projet.id);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    BoutonQuorel::habiller(this);
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] {
        if (action)
            action();
    });
    auto* colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(14, 12, 14, 12);
    colonne->setSpacing(6);
    auto* rangee = new QHBoxLayout;
    rangee->setSpacing(10);
    rangee->addWidget(new VignetteProjet(projet, 30, this));
    auto* nom = new Texte(text(), Typographie::texte(15, QFont::Medium), &Palette::encre, this);
    // Un nom trop long pour la carte se coupe d'une ellipse.
    nom->setWordWrap(true);
    nom->definirLignesMax(1);
    nom->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Ignored keeps a long name from imposing its width on the card; the label takes what the
    // stretch factor leaves it.
    nom->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    rangee->addWidget(nom, 1);
    rangee->addSpacing(4);
    if (ProjetsModele::horsDesMembres(projet)) {
        auto* oeil = new PictoVue(Picto::oeil, 15, std::nullopt, QStringLiteral("Visible en gouvernance seulement"), this);
        oeil->definirRole(&Palette::encreTertiaire);
        oeil->setObjectName(QStringLiteral("oeil"));
        rangee->addWidget(oeil);
    }
    colonne->addLayout(rangee);
    if (const auto d = ProjetsModele::descriptionMontree(projet)) {
        auto* description =
            new Texte(texteMontre(*d), Typographie::texte(12, QFont::Normal), &Palette::encreAttenuee, this);
        description->setObjectName(QStringLiteral("description"));
        description->setWordWrap(true);
        description->definirInterligne(2);
        // Deux lignes au plus : la hauteur est bornée, le reste coupé.
        description->setMaximumHeight(2 * (QFontMetrics(description->font()).lineSpacing() + 2));
        colonne->addWidget(description);
    }
    auto* acces = new Texte(ProjetsModele::ligneDAcces(projet), Typographie::texte(12, QFont::Normal),
                            &Palette::encreTertiaire, this);
    acces->setObjectName(QStringLiteral("acces"));
    colonne->addWidget(acces);
    // Dans une rangée plus haute qu'elle, la carte garde son texte en haut.
    colonne->addStretch();
}

// The children sit in a layout and the button draws no content itself, so the size comes from that
// layout.
QSize CarteProjet::sizeHint() const {
    return layout()->sizeHint();
}

QSize CarteProjet::minimumSizeHint() const {
    return layout()->minimumSize();
}

void CarteProjet::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half a point inwards on each side, so that the one-point border falls wholly inside the
    // widget.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath forme;
    forme.addRoundedRect(r, 12, 12);
    p.fillPath(forme, Theme::couleur(&Palette::carte, this));
    p.setPen(QPen(Theme::couleur(&Palette::bordure, this), 1));
    p.drawPath(forme);
    dessinerFocus(p, QRectF(rect()), 12);
}

// ---- ProjetsView ----

namespace {
const QString aide = QStringLiteral(
    "Un projet regroupe vos conversations sur un sujet et leur donne un contexte commun. Vos conversations restent "
    "privées : le partage porte sur les documents, les instructions et la mémoire d'équipe.");
const QString vide = QStringLiteral(
    "Aucun projet dans cet espace. Un projet rassemble des consignes, des documents et une mémoire d'équipe : tout ce "
    "qu'il contient entre dans les discussions que vous y rangez.");
}  // namespace

ProjetsView::ProjetsView(Session& session, PageDeProjet page, QWidget* parent)
    : QWidget(parent), session_(session), page_(std::move(page)), modele_(new ProjetsModele(session, this)) {
    setObjectName(QStringLiteral("projets"));
    // The reload function is copied into objects that may call it late, so it watches the model
    // through a QPointer and does nothing once the model is gone.
    QPointer<ProjetsModele> modele(modele_);
    auto recharger = [modele]() -> QCoro::Task<> {
        if (modele)
            co_await modele->charger();
    };
    charge_ = new ChargeDe<API::Projets>(3, recharger, [this](const API::Projets& l) { return contenu(l); });
    auto* marges = new QWidget;
    auto* m = new QVBoxLayout(marges);
    m->setContentsMargins(20, 0, 20, 0);
    m->addWidget(charge_);
    auto* bouton = new BoutonFlottant(QStringLiteral("Nouveau projet"), Picto::plus, [this] { ouvrirCreation(); });
    ecran_ = new EcranRacineFlottant(QStringLiteral("Projets"), aide, recharger, 76, nullptr, nullptr,
                                     new CommandeSeule(bouton), marges);
    pile_ = new PileRacine(ecran_, this);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(pile_);
    // The signal only reports later changes, so the current state is also pushed once right after
    // connecting.
    connect(modele_, &ProjetsModele::etatChange, this, [this] { charge_->definirEtat(modele_->etat()); });
    charge_->definirEtat(modele_->etat());

    // La feuille relit la grille avant de se fermer : le nouveau projet y est déjà.
    feuille_ = new FeuilleLiee(
        this, &creation_, [this] { return creation_.valeur(); }, [this] { creation_.definir(false); },
        [this, recharger]() -> FeuilleDeDialogue* { return NouveauProjetSheet::creer(session_, recharger); });
}

// Reloads each time the view is shown, so a change made on a pushed page is picked up when the
// grid appears again.
void ProjetsView::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    lancerEnFond(modele_->charger());
}

QWidget* ProjetsView::contenu(const API::Projets& liste) {
    // Cleared before the test for an empty list, so that cartes_ never keeps cards from an earlier
    // list. Its entries are QPointers because the cards live and die with the widget returned
    // here.
    cartes_.clear();
    if (liste.projects.isEmpty())
        return new EtatVide(vide, std::nullopt);
    auto* w = new QWidget;
    auto* grille = new GrilleAdaptative(260, 10);
    auto* colonne = new QVBoxLayout(w);
    colonne->setContentsMargins(0, 4, 0, 0);
    // The grid was created without a parent; adding it to the column gives it one before the cards
    // are inserted.
    colonne->addLayout(grille);
    for (const Projet& p : liste.projects) {
        // Copied for the click handler, since p refers to an element of a list that may be gone by
        // then.
        const QString id = p.id;
        auto* carte = new CarteProjet(p, [this, id] { ouvrir(id); }, w);
        grille->addWidget(carte);
        cartes_.append(carte);
    }
    return w;
}

// Does nothing when no page function was given or when it returns null, so pousse_ keeps pointing
// to the last screen really pushed, or null once that screen is destroyed.
void ProjetsView::ouvrir(const QString& projetId) {
    if (!page_)
        return;
    QWidget* ecran = page_(projetId);
    if (!ecran)
        return;
    pousse_ = ecran;
    Navigation::pousser(this, ecran);
}
