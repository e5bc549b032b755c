/*
 * Draws the connectors screen from a ConnecteursModele and redraws it when the model signals a
 * change. Model state goes through remontrer() to a ChargeDe, whose builder callback is contenu();
 * that lays out either the list or the catalogue. Clicks go back to the model, whose signals then
 * push a detail screen or open a sheet. Each rebuild of the content refills rangees_ and boutons_,
 * while suivreEnCours() adjusts the existing connection buttons in place. Two Liaison members sit
 * between the model and the sheets, so a sheet closed by the user also ends the request in the
 * model.
 */
#include "ConnecteursView.h"
#include "UI/ServeursMcpView/ServeursMcpView.h"
#include "UI/ServeursMcpView/FeuilleServeurMcp.h"

#include "Core/ServeursMcp/ModeleServeursMcp.h"

#include "Core/Session/Session.h"
#include "UI/Cadres/Chargement.h"
#include "UI/Cadres/Ecrans.h"
#include "UI/Cadres/FeuilleQuorel.h"
#include "UI/Cadres/PileDeNavigation.h"
#include "UI/Composants/BoutonCompact.h"
#include "UI/Composants/Boutons.h"
#include "UI/Composants/Cartes.h"
#include "UI/Composants/Champs.h"
#include "UI/Composants/Dialogues.h"
#include "UI/Composants/PictoVue.h"
#include "UI/Composants/Texte.h"
#include "UI/Comptes/ComptesView.h"
#include "UI/Comptes/EcransComptes.h"
#include "UI/Comptes/PastilleDeConnecteur.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtGui/QPainter>
#include <QtGui/QShowEvent>
#include <QtWidgets/QGraphicsOpacityEffect>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

namespace {

// A one-line text has its width hint ignored, so a long name is squeezed by its layout instead of
// widening the row; other texts wrap and keep their normal size policy.
Texte* texteDeConnecteur(const QString& t, double taille, QFont::Weight poids, Role role, bool uneLigne = false) {
    auto* w = new Texte(t, Typographie::texte(taille, poids), role);
    w->setWordWrap(!uneLigne);
    if (uneLigne)
        w->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return w;
}

// Une colonne de largeur fixe : la disposition la compte (une largeur ignorée y vaudrait zéro).
void largeurFixe(QWidget* w, int largeur) {
    w->setFixedWidth(largeur);
    // Replaces the Ignored policy that a one-line text carries, so call this after
    // texteDeConnecteur(). The vertical policy is read back unchanged.
    w->setSizePolicy(QSizePolicy::Fixed, w->sizePolicy().verticalPolicy());
}

// Installs a new layout on the widget, which must not have one yet, and returns it for the caller
// to fill. The widget owns the layout.
QVBoxLayout* pileSansMarge(QWidget* w, int espace) {
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(espace);
    return l;
}

// Fades the widget when `actif` is false and leaves it untouched otherwise. This changes
// appearance alone: refusing clicks is a separate step, as catalogue() does with setEnabled().
void attenuer(QWidget* w, bool actif) {
    if (actif)
        return;
    auto* effet = new QGraphicsOpacityEffect(w);
    effet->setOpacity(0.5);
    // The widget takes ownership of the effect, so nothing has to delete it.
    w->setGraphicsEffect(effet);
}

// Un bouton dont l'étiquette est faite de vues : tout son rectangle se presse.
class BoutonDeVues final : public QAbstractButton {
public:
    explicit BoutonDeVues(QWidget* parent = nullptr) : QAbstractButton(parent) {
        setFocusPolicy(Qt::StrongFocus);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        BoutonQuorel::habiller(this);
    }
    // Both hints come from the layout the caller installs on the button. Before that, the invalid
    // QSize tells Qt there is no preference.
    QSize sizeHint() const override { return layout() ? layout()->sizeHint() : QSize(); }
    QSize minimumSizeHint() const override { return layout() ? layout()->minimumSize() : QSize(); }

protected:
    // The child widgets paint the label themselves, so the button paints nothing but a ring while
    // it has keyboard focus.
    void paintEvent(QPaintEvent*) override {
        if (!hasFocus())
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Theme::couleur(&Palette::action, this), 2));
        p.setBrush(Qt::NoBrush);
        // The 2 px stroke is centred on its path: inset by 1 px, it covers pixels 0 to 2 from each
        // edge and is not clipped by the widget.
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
    }
};

}  // namespace

// The view is wrapped in a stack because pousser() looks for a navigation stack from the view, and
// abandons the detail when it finds none.
QWidget* creerEcranConnecteurs(Session& session, QWidget* parent) {
    return new PileRacine(new ConnecteursView(session), parent);
}

ConnecteursView::ConnecteursView(Session& session, QWidget* parent)
    : QWidget(parent), modele_(new ConnecteursModele(session, this)), serveurs_(new ModeleServeursMcp(this)) {
    setObjectName(QStringLiteral("connecteurs"));
    // The layout has to exist before construireCadre(), which adds the screen through layout().
    pileSansMarge(this, 0);
    construireCadre();
    // The help text is handed to the EcranPousse constructor, so a new one calls for a new frame;
    // any other state change just refreshes the content.
    connect(modele_, &ConnecteursModele::etatChange, this, [this] {
        if (modele_->aide() != aideMontree_)
            construireCadre();
        else
            remontrer();
    });
    connect(modele_, &ConnecteursModele::ongletChange, this, &ConnecteursView::remontrer);
    connect(modele_, &ConnecteursModele::iconesChangees, this, &ConnecteursView::remontrer);
    // Progress changes touch the connection buttons alone, so the rows are not rebuilt during a
    // connection.
    connect(modele_, &ConnecteursModele::enCoursChange, this, &ConnecteursView::suivreEnCours);
    connect(modele_, &ConnecteursModele::detailChange, this, &ConnecteursView::pousser);

    // Les feuilles suivent le modèle ; leur fermeture, de quelque façon que ce soit, lui revient.
    connect(modele_, &ConnecteursModele::informationChange, this,
            [this] { informationMontree_.definir(modele_->information()); });
    // An empty value means the sheet is gone, so the model must forget its row too. A filled value
    // came from the model and needs no answer.
    connect(&informationMontree_, &LiaisonBase::change, this, [this] {
        if (!informationMontree_.valeur())
            modele_->fermerInformation();
    });
    // The callback turns the row held by the Liaison into a sheet. The body stays null when the
    // model has no text for that row, and an empty subtitle is passed as an absent one.
    information_ = new PresentantUneValeur<VueLigneDeConnecteur>(
        this, informationMontree_, [](const VueLigneDeConnecteur& l) -> FeuilleDeDialogue* {
            QWidget* corps = nullptr;
            if (const auto t = ConnecteursModele::texteDInformation(l)) {
                auto* w = texteDeConnecteur(*t, 14, QFont::Normal, &Palette::encre);
                w->definirInterligne(3);
                corps = w;
            }
            const QString sousTitre = ConnecteursModele::sousTitreDInformation(l);
            return new FeuilleQuorel(l.nom, sousTitre.isEmpty() ? std::nullopt : std::optional(sousTitre), std::nullopt,
                                     nullptr, std::nullopt, nullptr, std::nullopt, TailleDeFeuille::etroite, true,
                                     Detentes{Detente::moyenne(), Detente::grande()}, corps);
        });
    // Same two-way link as for the information sheet: the model's request fills the Liaison, and
    // an emptied Liaison closes the request.
    connect(modele_, &ConnecteursModele::ajoutChange, this, [this] { ajoutMontre_.definir(modele_->ajout()); });
    connect(&ajoutMontre_, &LiaisonBase::change, this, [this] {
        if (!ajoutMontre_.valeur())
            modele_->fermerAjout();
    });
    ConnecteursModele* modele = modele_;
    ModeleServeursMcp* serveurs = serveurs_;
    ajout_ = new PresentantUneValeur<AjoutDemande>(
        this, ajoutMontre_, [modele, serveurs](const AjoutDemande& a) -> FeuilleDeDialogue* {
            // Sans bloc des serveurs servi qui autorise l'ajout, une feuille vide : elle se ferme
            // comme l'autre, et la demande avec elle.
            if (!modele->ajoutPossible())
                return new FeuilleEnPile(TailleDeFeuille::moyenne,
                                         new EcranPousse(QString(), std::nullopt, nullptr, nullptr));
            // The ajoutPossible() test above must stay first: the state's value and its `serveurs`
            // block are dereferenced here without another check. `a.depart` carries the catalogue
            // entry's address and name, or nothing when the request came from the custom server
            // card.
            return FeuilleServeurMcp::creer(modele->session(), serveurs, *modele->etat().valeur()->serveurs,
                                            std::nullopt, a.depart);
        });
}

void ConnecteursView::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Spontaneous shows come from the window system, for instance when a minimised window is
    // restored, and must not ask for a load.
    if (e->spontaneous())
        return;
    // Reached at each show made by the application, not just the first. The returned value is
    // dropped on purpose, since the result comes back through etatChange.
    [[maybe_unused]] auto t = modele_->premierChargement();
}

// Replaces the whole frame, or creates it on the first call, when ecran_ is still null.
void ConnecteursView::construireCadre() {
    if (ecran_) {
        layout()->removeWidget(ecran_);
        ecran_->hide();
        // Deletion is deferred because a rebuild runs inside a model signal, which a control of
        // the old screen may itself have set off.
        ecran_->deleteLater();
    }
    // Remembers the help text this frame is built with; the etatChange handler compares against it
    // to choose between rebuilding and refreshing.
    aideMontree_ = modele_->aide();
    ConnecteursModele* modele = modele_;
    // One reload action serves both the loading area and the screen around it.
    const auto recharger = [modele] { return modele->charger(); };
    charge_ = new ChargeDe<VueConnecteurs>([] { return new FantomeListe(5); }, recharger,
                                           [this](const VueConnecteurs& v) { return contenu(v); });
    ecran_ = new EcranPousse(QStringLiteral("Connecteurs"), aideMontree_, recharger, charge_, this);
    layout()->addWidget(ecran_);
    // The new ChargeDe has not received any state yet, so it gets the current one now instead of
    // waiting for the next etatChange.
    remontrer();
}

void ConnecteursView::remontrer() {
    if (charge_)
        charge_->definirEtat(modele_->etat());
}

QWidget* ConnecteursView::contenu(const VueConnecteurs& vue) {
    // Both lists describe the widgets on show, so they are emptied before liste() fills them
    // again; otherwise entries of the previous content would stay in front of the new ones.
    rangees_.clear();
    boutons_.clear();
    auto* w = new QWidget;
    QVBoxLayout* l = pileSansMarge(w, 14);
    // With zero or one tab there is nothing to choose, so no tab bar is made.
    if (vue.onglets.size() >= 2) {
        QList<Segments::Choix> choix;
        for (const auto& o : vue.onglets)
            choix.append({o.code, o.libelle, std::nullopt});
        onglets_ = new Segments(choix, modele_->onglet(), w);
        ConnecteursModele* modele = modele_;
        connect(onglets_, &Segments::retenuChange, modele_,
                [modele](const QVariant& v) { modele->definirOnglet(v.toString()); });
        l->addWidget(onglets_);
    }
    if (modele_->catalogueMontre()) {
        // catalogue() returns widgets without a parent; adding them to this layout is what gives
        // them an owner.
        for (QWidget* c : catalogue(vue))
            l->addWidget(c);
    } else {
        l->addWidget(liste(vue));
    }
    suivreEnCours();
    return w;
}

// Returns a single card with the model's empty-list text when there are no rows, otherwise the
// column headings above one card holding all the rows.
QWidget* ConnecteursView::liste(const VueConnecteurs& vue) {
    if (vue.lignes.isEmpty()) {
        auto* carte = new Carte(14.0, false);
        auto* t = texteDeConnecteur(vue.vide.value_or(QString()), 14, QFont::Normal, &Palette::encreAttenuee);
        t->definirInterligne(3);
        carte->contenu()->addWidget(t);
        carte->setObjectName(QStringLiteral("vide"));
        return carte;
    }
    auto* w = new QWidget;
    QVBoxLayout* l = pileSansMarge(w, 6);
    auto* tetes = new QWidget(w);
    tetes->setObjectName(QStringLiteral("colonnes"));
    auto* lt = new QHBoxLayout(tetes);
    lt->setContentsMargins(14, 0, 14, 0);
    lt->setSpacing(12);
    // A width of 0 marks the flexible column, which takes the stretch; a positive width fixes the
    // column and gives it none.
    const auto colonne = [&](const QString& t, int largeur) {
        auto* c = texteDeConnecteur(t, 12, QFont::Normal, &Palette::encreTertiaire, true);
        c->setAccessibleName(QString());
        c->setObjectName(QStringLiteral("colonne"));
        if (largeur > 0)
            largeurFixe(c, largeur);
        lt->addWidget(c, largeur > 0 ? 0 : 1);
    };
    colonne(vue.colonnes.connecteur, 0);
    // The widths 136 and 144, the side margins of 14 and the spacing of 12 are repeated in ligne()
    // and must change together, or headings and cells no longer line up. In a 600 px row, 600 - 28
    // - 136 - 144 - 24 leaves 268 px for the first column.
    colonne(vue.colonnes.type, 136);
    colonne(vue.colonnes.statut, 144);
    l->addWidget(tetes);
    auto* carte = new Carte(std::nullopt, false, w);
    carte->contenu()->setSpacing(0);
    for (qsizetype i = 0; i < vue.lignes.size(); ++i) {
        // A separator goes before each row but the first: three rows get two separators.
        if (i > 0)
            carte->contenu()->addWidget(new Separateur(carte));
        carte->contenu()->addWidget(ligne(vue.lignes[i]));
    }
    l->addWidget(carte);
    return w;
}

// Builds a row in two zones: a wide button with icon, name, detail and origin, then the status
// cell beside it. The cell stays outside the button so that pressing its connection button does
// not also open the row.
QWidget* ConnecteursView::ligne(const VueLigneDeConnecteur& rangee) {
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("ligne:") + rangee.cle);
    w->setMinimumHeight(44);
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(14, 10, 14, 10);
    l->setSpacing(12);

    auto* bouton = new BoutonDeVues(w);
    auto* lb = new QHBoxLayout(bouton);
    lb->setContentsMargins(0, 0, 0, 0);
    lb->setSpacing(12);
    lb->addWidget(new PastilleDeConnecteur(rangee.icone, rangee.initiale, modele_->icones(), 36, bouton));
    auto* noms = new QWidget(bouton);
    QVBoxLayout* ln = pileSansMarge(noms, 2);
    ln->addWidget(texteDeConnecteur(rangee.nom, 15, QFont::DemiBold, &Palette::encre, true));
    // The visible label is made of child widgets, so the button has no text of its own. Its
    // accessible name is gathered here as name, detail and origin, skipping those that are empty.
    QStringList accessible{rangee.nom};
    // This test also guards the dereferences below, as the detail is optional.
    if (!Comptes::blanc(rangee.detail)) {
        auto* d = texteDeConnecteur(*rangee.detail, 12, QFont::Normal, &Palette::encreAttenuee, true);
        d->setObjectName(QStringLiteral("detail"));
        ln->addWidget(d);
        accessible << *rangee.detail;
    }
    lb->addWidget(noms, 1);
    auto* origine = texteDeConnecteur(rangee.origineLibelle, 13, QFont::Normal, &Palette::encreAttenuee, true);
    origine->setObjectName(QStringLiteral("origine"));
    // The width is fixed even when the origin is empty, which keeps the status column in place.
    largeurFixe(origine, 136);
    lb->addWidget(origine);
    if (!rangee.origineLibelle.isEmpty())
        accessible << rangee.origineLibelle;
    bouton->setAccessibleName(accessible.join(QStringLiteral(", ")));
    ConnecteursModele* modele = modele_;
    // The row is captured by value, because the reference passed to this method need not outlive
    // the build.
    connect(bouton, &QAbstractButton::clicked, this, [modele, rangee] { modele->ouvrir(rangee); });
    l->addWidget(bouton, 1);
    rangees_ << bouton;

    QWidget* cellule = statut(rangee);
    cellule->setObjectName(QStringLiteral("statut"));
    largeurFixe(cellule, 144);
    l->addWidget(cellule);
    return w;
}

QWidget* ConnecteursView::statut(const VueLigneDeConnecteur& rangee) {
    const ConnecteursModele::Statut s = ConnecteursModele::statut(rangee);
    auto* w = new QWidget;
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(5);
    switch (s.genre) {
        case ConnecteursModele::Statut::Genre::bouton: {
            ConnecteursModele* modele = modele_;
            auto* b = new BoutonCompact(
                s.texte, std::nullopt, false, false, modele_->boutonActif(rangee), modele_->boutonOccupe(rangee), 32,
                [modele, rangee] { [[maybe_unused]] auto t = modele->connecter(rangee); }, std::nullopt, w);
            // Several rows can show the same button text, so the connector's name is added to tell
            // them apart.
            b->setAccessibleName(s.texte + QStringLiteral(" ") + rangee.nom);
            l->addWidget(b);
            // Registers the button together with a copy of its row, since suivreEnCours() needs
            // the row to ask the model for the button's state.
            boutons_.append({rangee, b});
            l->addStretch(1);
            break;
        }
        case ConnecteursModele::Statut::Genre::utilisable: {
            auto* coche = new PictoVue(Picto::coche, 15, std::nullopt, std::nullopt, w);
            coche->definirRole(&Palette::succesEncre);
            l->addWidget(coche);
            l->addWidget(texteDeConnecteur(s.texte, 12, QFont::Normal, &Palette::encreAttenuee, true), 1);
            break;
        }
        case ConnecteursModele::Statut::Genre::libelle:
            l->addWidget(texteDeConnecteur(s.texte, 12, QFont::Medium, &Palette::encreAttenuee, true), 1);
            break;
    }
    return w;
}

// Returns the catalogue's blocks in display order: introduction, reason, custom server card, then
// one group per category. The first two appear only when there is text for them.
QList<QWidget*> ConnecteursView::catalogue(const VueConnecteurs& vue) {
    QList<QWidget*> vues;
    if (!Comptes::blanc(vue.catalogue.presentation))
        vues << NoteDePied::creer(vue.catalogue.presentation);
    if (const auto motif = ConnecteursModele::motif(vue)) {
        auto* carte = new Carte(14.0, false);
        carte->setObjectName(QStringLiteral("motif"));
        auto* t = texteDeConnecteur(*motif, 14, QFont::Normal, &Palette::encreAttenuee);
        t->definirInterligne(3);
        carte->contenu()->addWidget(t);
        vues << carte;
    }

    // L'ajout d'un serveur à soi.
    const bool ouvert = vue.ajout.ouvert;
    auto* carteAjout = new Carte(std::nullopt, false);
    carteAjout->setObjectName(QStringLiteral("ajout"));
    auto* bouton = new BoutonDeVues(carteAjout);
    auto* lb = new QHBoxLayout(bouton);
    lb->setContentsMargins(14, 12, 14, 12);
    lb->setSpacing(12);
    lb->addWidget(new VignettePicto(Picto::plus, 36, std::nullopt, std::nullopt, bouton));
    auto* textes = new QWidget(bouton);
    QVBoxLayout* lx = pileSansMarge(textes, 2);
    lx->addWidget(texteDeConnecteur(vue.ajout.personnalise.libelle, 15, QFont::DemiBold, &Palette::encre));
    if (!Comptes::blanc(vue.ajout.personnalise.aide))
        lx->addWidget(texteDeConnecteur(vue.ajout.personnalise.aide, 12, QFont::Normal, &Palette::encreAttenuee));
    lb->addWidget(textes, 1);
    if (ouvert) {
        auto* chevron = new PictoVue(Picto::chevronDroit, 16, std::nullopt, std::nullopt, bouton);
        chevron->definirRole(&Palette::encreTertiaire);
        lb->addWidget(chevron);
    }
    bouton->setAccessibleName(vue.ajout.personnalise.libelle);
    // When adding is closed the card stays visible but is disabled, faded and without its chevron.
    bouton->setEnabled(ouvert);
    ConnecteursModele* modele = modele_;
    // No starting point is given here, so the form opens blank; entree() passes an address and a
    // name instead.
    connect(bouton, &QAbstractButton::clicked, this, [modele] { modele->demanderAjout(std::nullopt); });
    carteAjout->contenu()->addWidget(bouton);
    attenuer(carteAjout, ouvert);
    vues << carteAjout;

    for (const auto& categorie : vue.catalogue.categories) {
        // Without this skip, an empty category would show its title above an empty card.
        if (categorie.entrees.isEmpty())
            continue;
        auto* groupe = new QWidget;
        groupe->setObjectName(QStringLiteral("categorie:") + categorie.code);
        QVBoxLayout* lg = pileSansMarge(groupe, 0);
        lg->addWidget(new EtiquetteGroupe(categorie.libelle, 0, groupe));
        auto* carte = new Carte(std::nullopt, false, groupe);
        carte->contenu()->setSpacing(0);
        for (qsizetype i = 0; i < categorie.entrees.size(); ++i) {
            if (i > 0)
                carte->contenu()->addWidget(new Separateur(carte));
            carte->contenu()->addWidget(entree(categorie.entrees[i], vue));
        }
        lg->addWidget(carte);
        vues << groupe;
    }
    return vues;
}

// Builds one catalogue entry: icon, name and description, then an ending chosen by finDEntree(),
// which also looks at the whole view and not just at the entry.
QWidget* ConnecteursView::entree(const VueEntreeDeCatalogue& e, const VueConnecteurs& vue) {
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("entree:") + e.cle);
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(14, 12, 14, 12);
    l->setSpacing(12);
    l->addWidget(new PastilleDeConnecteur(e.icone, e.initiale, modele_->icones(), 36, w));
    auto* textes = new QWidget(w);
    QVBoxLayout* lx = pileSansMarge(textes, 2);
    lx->addWidget(texteDeConnecteur(e.nom, 15, QFont::DemiBold, &Palette::encre, true));
    if (!e.description.isEmpty()) {
        auto* d = texteDeConnecteur(e.description, 12, QFont::Normal, &Palette::encreAttenuee);
        // Descriptions wrap but stop at two lines, which keeps long ones from stretching the
        // entry.
        d->definirLignesMax(2);
        lx->addWidget(d);
    }
    l->addWidget(textes, 1);
    const ConnecteursModele::FinDEntree fin = ConnecteursModele::finDEntree(e, vue);
    ConnecteursModele* modele = modele_;
    switch (fin.genre) {
        case ConnecteursModele::FinDEntree::Genre::ajouter: {
            // Copies the address and name, so the click does not depend on the entry still
            // existing.
            const DepartDAjout depart{e.adresse, e.nom};
            auto* b = new BoutonCompact(
                fin.texte, std::nullopt, false, false, true, false, 32,
                [modele, depart] { modele->demanderAjout(depart); }, std::nullopt, w);
            b->setAccessibleName(fin.texte + QStringLiteral(" ") + e.nom);
            l->addWidget(b);
            break;
        }
        case ConnecteursModele::FinDEntree::Genre::lien: {
            auto* lien = new Lien(fin.texte, std::nullopt, w);
            lien->setAccessibleName(fin.texte + QStringLiteral(" ") + e.nom);
            // `fin.ligne` must be set for this kind, as it is dereferenced unchecked. The copy is
            // needed because `fin` ends with this method while the link lives on.
            const VueLigneDeConnecteur rangee = *fin.ligne;
            connect(lien, &QAbstractButton::clicked, this,
                    [modele, rangee] { modele->ouvrirDepuisLeCatalogue(rangee); });
            l->addWidget(lien);
            break;
        }
        case ConnecteursModele::FinDEntree::Genre::libelle:
            l->addWidget(texteDeConnecteur(fin.texte, 12, QFont::Normal, &Palette::encreAttenuee, true));
            break;
        case ConnecteursModele::FinDEntree::Genre::rien:
            break;
    }
    attenuer(w, ConnecteursModele::entreeActive(e));
    return w;
}

// Refreshes the state of the listed connection buttons without rebuilding anything. Called on
// enCoursChange and at the end of contenu().
void ConnecteursView::suivreEnCours() {
    for (const Connexion& c : boutons_) {
        // The pointer turns null by itself when its button is destroyed, so entries left from
        // discarded content are skipped.
        if (!c.bouton)
            continue;
        c.bouton->definirActif(modele_->boutonActif(c.ligne));
        c.bouton->definirEnCours(modele_->boutonOccupe(c.ligne));
    }
}

// Returns null when no shown row with that key has a connection button, for example a row whose
// status is a plain label.
BoutonCompact* ConnecteursView::boutonDe(const QString& cle) const {
    for (const Connexion& c : boutons_)
        if (c.ligne.cle == cle)
            return c.bouton;
    return nullptr;
}

// Turns the model's current detail into a pushed screen, and makes sure the model is told when
// that screen goes away.
void ConnecteursView::pousser() {
    const auto& detail = modele_->detail();
    // detailChange also fires when the detail is cleared; there is then nothing to push.
    if (!detail)
        return;
    QWidget* ecran = nullptr;
    switch (detail->cas) {
        case DetailDeConnecteur::Cas::compte:
            ecran = new ComptesView(modele_->session(), detail->cle, detail->nom, detail->information);
            break;
        case DetailDeConnecteur::Cas::serveur:
            ecran = new ServeursMcpView(modele_->session(), detail->cle, detail->nom);
            break;
        case DetailDeConnecteur::Cas::inactifs:
            // Without a key or a name, the servers screen is not narrowed to one server.
            ecran = new ServeursMcpView(modele_->session());
            break;
    }
    PileDeNavigation* pileSansMarge = PileDeNavigation::de(this);
    // With no stack around the view, the screen has no owner and is deleted here. The detail is
    // cleared too, so the model does not keep a screen open that was never shown.
    if (!pileSansMarge) {
        delete ecran;
        modele_->revenirDuDetail();
        return;
    }
    // A name the screen gave itself in its constructor is kept.
    if (ecran->objectName().isEmpty())
        ecran->setObjectName(QStringLiteral("detail:") + detail->id());
    pousse_ = ecran;
    ConnecteursModele* modele = modele_;
    // Covers a screen destroyed by any route. With the model as context, the connection disappears
    // if the model goes first.
    connect(ecran, &QObject::destroyed, modele_, [modele] { modele->revenirDuDetail(); });
    Navigation::pousser(this, ecran);
    // Retiré de la pile, l'écran ne part qu'au tour suivant : le détail se referme dès le retour.
    QPointer<QWidget> garde(ecran);
    // Depth also changes when the detail pushes a screen of its own, so the test is whether this
    // screen is still in the stack: going from depth 2 to 3 keeps it and does nothing, going back
    // to 1 removes it and clears the detail. With the screen as context, the connection ends with
    // it.
    connect(pileSansMarge, &PileDeNavigation::profondeurChange, ecran, [pileSansMarge, garde, modele] {
        if (garde && !pileSansMarge->ecranDe(garde))
            modele->revenirDuDetail();
    });
}
