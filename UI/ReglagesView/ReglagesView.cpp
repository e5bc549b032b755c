/*
 * Assembles the settings screen: a profile card, a footprint card, the navigation rows, the
 * account card with the local switches, and the served texts. The model supplies the loading state
 * and the data, charge_ turns them into widgets through contenu, and a change in the session sends
 * the same state through again. Local switches follow a shorter path: they write to locaux_, whose
 * change signal updates the existing rows in place. Showing the screen starts a load and hiding it
 * interrupts that load. A destination opens as a page on the navigation stack, one at a time.
 */
#include "UI/ReglagesView/ReglagesView.h"

#include "Core/Issue.h"
#include "Core/Session/Session.h"
#include "UI/ApparenceView/ApparenceView.h"
#include "UI/Cadres/Chargement.h"
#include "UI/Cadres/Chrome.h"
#include "UI/Cadres/EcranRacineFlottant.h"
#include "UI/Cadres/PileDeNavigation.h"
#include "UI/Composants/Cartes.h"
#include "UI/Composants/Etats.h"
#include "UI/Composants/Lignes.h"
#include "UI/Composants/PictoVue.h"
#include "UI/Composants/Texte.h"
#include "UI/Connexion/PiecesDEntree.h"
#include "UI/Connexion/PrestatairesIAView.h"
#include "UI/EspacesView/EspacesView.h"
#include "UI/InformationsView/InformationsView.h"
#include "UI/MemoireView/MemoireView.h"
#include "UI/MesureDUsageView/MesureDUsageView.h"
#include "UI/PreferencesView/PersonnalitesView.h"
#include "UI/PreferencesView/PreferencesView.h"
#include "UI/ProfilView/ProfilView.h"
#include "UI/Racine/EcransDeDestination.h"
#include "UI/ReglageBetaVue/ReglageBetaVue.h"
#include "UI/ReglageQuiParleVue/ReglageQuiParleVue.h"
#include "UI/ServeursMcpView/AccesMcpView.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

namespace {

// Les enfants d'un bouton fait d'enfants laissent passer la souris.
void rendreInertes(QWidget* bouton) {
    // findChildren descends through the whole tree, but sees only the widgets that exist at this
    // moment. The call must therefore stay last in a button's constructor: a label added
    // afterwards would receive the mouse in place of the button.
    for (QWidget* w : bouton->findChildren<QWidget*>())
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void dessinerCarte(QWidget* vue, QPainter& p, Role fond, bool bordure) {
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath forme;
    // The half-pixel inset keeps the border whole and sharp. A pen one unit wide is centred on its
    // path: for a card 100 wide, the path runs from 0.5 to 99.5 and the stroke covers 0 to 1 and
    // 99 to 100. Without the inset, half of the line would fall outside the widget.
    forme.addRoundedRect(QRectF(vue->rect()).adjusted(0.5, 0.5, -0.5, -0.5), 18, 18);
    p.fillPath(forme, Theme::couleur(fond, vue));
    if (bordure) {
        p.setPen(QPen(Theme::couleur(&Palette::bordure, vue), 1));
        p.drawPath(forme);
    }
}

// Le bouton de la carte du profil : avatar, nom, espace et rôle, chevron.
class BoutonDeProfil final : public BoutonBase {
public:
    BoutonDeProfil(const Profil& profil, const QString& sousTitre, std::function<void()> action, QWidget* parent)
        : BoutonBase(parent) {
        setObjectName(QStringLiteral("carteProfil"));
        const QString nom = Reglages::nom(&profil);
        // paintEvent does not draw this text; the visible name is the label created below.
        setText(nom);
        setAccessibleName(nom);
        setAccessibleDescription(sousTitre);
        setFocusPolicy(Qt::StrongFocus);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        BoutonQuorel::habiller(this);
        // The action is called without a test, so the caller must supply a callable one: an empty
        // std::function would throw on the click.
        connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
        auto* rangee = new QHBoxLayout(this);
        rangee->setContentsMargins(14, 12, 14, 12);
        rangee->setSpacing(12);
        rangee->addWidget(new AvatarVue(profil.image, Reglages::initiales(&profil), 44, this), 0, Qt::AlignVCenter);
        auto* colonne = new QVBoxLayout;
        colonne->setSpacing(2);
        auto* titre = new Texte(nom, Typographie::texte(15, QFont::DemiBold), &Palette::encre, this);
        titre->setObjectName(QStringLiteral("nom"));
        // Ignored removes the label's own width from the calculation, so a long name or subtitle
        // cannot widen the card. The labels take the width that the column, the only stretched
        // part of the row, receives between the avatar and the chevron.
        titre->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        colonne->addWidget(titre);
        auto* sous = new Texte(sousTitre, Typographie::texte(12, QFont::Normal), &Palette::encreAttenuee, this);
        sous->setObjectName(QStringLiteral("sousTitre"));
        sous->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        colonne->addWidget(sous);
        rangee->addLayout(colonne, 1);
        auto* chevron = new PictoVue(Picto::chevronDroit, 14, std::nullopt, std::nullopt, this);
        chevron->definirRole(&Palette::encreTertiaire);
        rangee->addWidget(chevron, 0, Qt::AlignVCenter);
        rendreInertes(this);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        dessinerCarte(this, p, &Palette::carte, true);
        if (focusClavier())
            dessinerFocus(p, QRectF(rect()), 18);
    }
};

// La carte de souveraineté : le pictogramme et le texte servi, sur un fond teinté.
class CarteSouverainete final : public QWidget {
public:
    CarteSouverainete(const QString& texte, QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("souverainete"));
        auto* rangee = new QHBoxLayout(this);
        rangee->setContentsMargins(14, 14, 14, 14);
        rangee->setSpacing(12);
        rangee->addWidget(new VignettePicto(Picto::souverain, 30, std::nullopt, std::nullopt, this), 0, Qt::AlignTop);
        auto* t = new Texte(texte, Typographie::texte(13, QFont::Normal), &Palette::surLavis, this);
        t->setObjectName(QStringLiteral("texte"));
        t->setWordWrap(true);
        t->definirInterligne(4);
        rangee->addWidget(t, 1);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        dessinerCarte(this, p, &Palette::lavis, false);
    }
};

// Une empreinte des sourdines, pour savoir si le bloc doit être refait.
QString cleDesSourdines(const Captation::EtatSourdines& s) {
    // One line per entry, with a bar between the two lists. A mute with key k and name A plus an
    // inherited name B gives the lines k=A, | and B. The bar makes an entry that passes from one
    // list to the other change the result, and a renamed application changes it too, since its row
    // shows the name.
    QStringList l;
    for (const auto& m : s.sourdines)
        l << m.cle.rawValue + u'=' + m.nom;
    l << QStringLiteral("|");
    for (const auto& n : s.heritees)
        l << n;
    return l.join(u'\n');
}

// Installs the layout on w as well as returning it. remplirBlocReunions relies on this when it
// takes the block's layout back as a QVBoxLayout.
QVBoxLayout* colonneNue(QWidget* w, int espace) {
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(espace);
    return l;
}

}  // namespace

// ---- CarteEmpreinte ----

CarteEmpreinte::CarteEmpreinte(std::optional<UsagePersonnel> usage, std::function<void()> action, QWidget* parent)
    : BoutonBase(parent) {
    setObjectName(QStringLiteral("carteEmpreinte"));
    setText(QStringLiteral("Empreinte"));
    setAccessibleName(QStringLiteral("Empreinte"));
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    BoutonQuorel::habiller(this);
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] {
        // An empty action is accepted here: the card then ignores the click.
        if (action)
            action();
    });
    auto* colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(16, 14, 16, 14);
    colonne->setSpacing(12);
    auto* tete = new QHBoxLayout;
    tete->setSpacing(10);
    tete->addWidget(new VignettePicto(Picto::feuille, 28, std::nullopt, std::nullopt, this), 0, Qt::AlignTop);
    auto* titres = new LigneAdaptative(8, 2, this);
    titres->ajouter(new Texte(QStringLiteral("Empreinte"), Typographie::texte(15, QFont::DemiBold), &Palette::encre));
    titres->ajouter(
        new Texte(QStringLiteral("30 derniers jours"), Typographie::texte(13, QFont::Normal), &Palette::encreAttenuee));
    tete->addWidget(titres, 1, Qt::AlignVCenter);
    colonne->addLayout(tete);
    auto* chiffres = new LigneAdaptative(22, 14, this);
    chiffres->setObjectName(QStringLiteral("chiffres"));
    // The optional goes through as it is, here and for the sentence below: the Reglages functions
    // decide what to display when there is no usage, and the card keeps the same structure.
    for (const Reglages::Chiffre& c : Reglages::chiffres(usage)) {
        auto* bloc = new BlocChiffre(c.valeur, c.libelle, Typographie::texte(12, QFont::Normal));
        chiffres->ajouter(bloc);
    }
    colonne->addWidget(chiffres);
    auto* phrase = new Texte(Reglages::equivalence(usage), Typographie::texte(12, QFont::Normal),
                             &Palette::encreAttenuee, this);
    phrase->setObjectName(QStringLiteral("equivalence"));
    phrase->setWordWrap(true);
    colonne->addWidget(phrase);
    // The card is one button to assistive tools, so the sentence shown at the bottom is also given
    // as its description.
    setAccessibleDescription(phrase->text());
    rendreInertes(this);
}

void CarteEmpreinte::paintEvent(QPaintEvent*) {
    QPainter p(this);
    dessinerCarte(this, p, &Palette::carte, true);
    if (focusClavier())
        dessinerFocus(p, QRectF(rect()), 18);
}

// ---- ReglagesView ----

ReglagesView::ReglagesView(Session& session, bool depuisPlus, QWidget* parent)
    : QWidget(parent), session_(session), depuisPlus_(depuisPlus), modele_(new ReglagesModele(session, this)),
      locaux_(new InterrupteursLocaux(this)) {
    setObjectName(QStringLiteral("reglages"));
    QPointer<ReglagesModele> modele(modele_);
    // Used both by the loading area and by the surrounding screen. The captured pointer is read
    // only before the wait, which matters because the captures of a coroutine lambda live in the
    // lambda object and not in the coroutine's frame. If the model is already gone, the task ends
    // at once.
    auto recharger = [modele]() -> QCoro::Task<> {
        if (modele)
            co_await modele->charger();
    };
    // Placeholder blocks in roughly the order of the real content. Each call returns a new widget
    // without a parent, for the caller to place.
    auto fantome = [] {
        auto* w = new QWidget;
        auto* l = colonneNue(w, 14);
        l->addWidget(new FantomeCartes(1, 2));
        l->addWidget(new FantomeChiffres(3));
        l->addWidget(new FantomeListe(6));
        l->addWidget(new FantomeListe(3));
        return w;
    };
    // contenu receives only the loaded data; what depends on the session or on the local switches
    // is read from the members when it runs.
    charge_ = new ChargeDe<DonneesReglages>(fantome, recharger,
                                            [this](const DonneesReglages& d) { return contenu(d); });
    auto* marges = new QWidget;
    auto* m = new QVBoxLayout(marges);
    m->setContentsMargins(20, 0, 20, 0);
    m->addWidget(charge_);
    ecran_ = new EcranRacineFlottant(QStringLiteral("Réglages"), std::nullopt, recharger, 12, nullptr, nullptr,
                                     nullptr, marges);
    pile_ = new PileRacine(ecran_, this);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(pile_);
    connect(modele_, &ReglagesModele::etatChange, this, [this] { redessiner(); });
    // Ce que l'écran tire de la session suit ses changements.
    for (auto signal : {&Session::bootChange, &Session::nomEspaceChange, &Session::themeChoisiChange})
        connect(&session_, signal, this, [this] { redessiner(); });
    connect(&session_, &Session::themesChanges, this, [this] { redessiner(); });
    // The signals above report only later changes, so the state the model already has must be
    // applied once by hand.
    charge_->definirEtat(modele_->etat());
}

void ReglagesView::redessiner() {
    // The space name, the boot data and the themes are not in DonneesReglages: contenu reads them
    // from session_. That is why the session's signals lead here even though the model's own state
    // may be the same as before.
    charge_->definirEtat(modele_->etat());
}

void ReglagesView::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // relire emits change synchronously, so rows already on screen are brought up to date before
    // the load starts.
    locaux_->relire();
    lancerEnFond(modele_->charger());
}

void ReglagesView::hideEvent(QHideEvent* e) {
    QWidget::hideEvent(e);
    // L'écran quitté : sa lecture s'interrompt sans rien montrer.
    modele_->interrompre();
}

std::optional<DestinationReglage> ReglagesView::destination() const {
    // destination_ keeps its last value after the page has gone, so it means something only while
    // pousse_ is set.
    return pousse_ ? std::optional(destination_) : std::nullopt;
}

QWidget* ReglagesView::contenu(const DonneesReglages& d) {
    // Builds a complete new tree at each call. Cards created without a parent are adopted by w
    // when they enter its layout, so whoever receives w owns them all.
    auto* w = new QWidget;
    auto* colonne = colonneNue(w, 14);
    colonne->addWidget(carteProfil(d.profil));
    colonne->addWidget(new CarteEmpreinte(d.usage, [this] { ouvrir(DestinationReglage::usage); }, w));
    colonne->addWidget(carteDesReglages());
    colonne->addWidget(carteDuCompte());
    colonne->addWidget(carteSouverainete());
    colonne->addWidget(new GroupeInformations(d.informations, w));
    // Takes the spare height, so the cards stay packed at the top instead of spreading out.
    colonne->addStretch(1);
    return w;
}

QWidget* ReglagesView::carteProfil(const Profil& profil) {
    return new BoutonDeProfil(profil, Reglages::sousTitre(session_.nomEspace(), session_.boot()),
                              [this] { ouvrir(DestinationReglage::profil); }, nullptr);
}

QWidget* ReglagesView::carteDesReglages() {
    auto* carte = new Carte(0.0);
    carte->setObjectName(QStringLiteral("carteDesReglages"));
    carte->contenu()->setSpacing(0);
    bool premiere = true;
    for (const Reglages::Rangee& r : Reglages::rangees(session_.boot(), session_.themes(), session_.themeChoisi())) {
        // The separator goes before each row except the first: three rows get two lines, and none
        // is left hanging at the bottom.
        if (!premiere)
            carte->contenu()->addWidget(new Separateur(carte));
        premiere = false;
        // Copied because the row's action runs long after r, a reference valid only within this
        // turn of the loop, has disappeared.
        const DestinationReglage d = r.destination;
        auto* ligne = new LigneNavigation(r.picto, r.titre, r.valeur, false, true, [this, d] { ouvrir(d); }, carte);
        ligne->setObjectName(QStringLiteral("reglage:") + Reglages::cle(d));
        carte->contenu()->addWidget(ligne);
    }
    return carte;
}

QWidget* ReglagesView::carteDuCompte() {
    auto* carte = new Carte(0.0);
    carte->setObjectName(QStringLiteral("carteDuCompte"));
    carte->contenu()->setSpacing(0);
    auto* espaces = new LigneNavigation(Picto::organisation, QStringLiteral("Mes espaces"), session_.nomEspace(),
                                        false, true, [this] { ouvrir(DestinationReglage::espaces); }, carte);
    espaces->setObjectName(QStringLiteral("reglage:espaces"));
    carte->contenu()->addWidget(espaces);
    InterrupteursLocaux* locaux = locaux_;
    // One builder for the four switches. valeur is called once for the initial position and again
    // at every change; changer writes the new value. The position finally shown is therefore the
    // one read back from locaux_, not the one requested: a setter that has no effect but emits
    // change returns the switch to its real state. Each row brings its own separator, placed above
    // it.
    auto bascule = [carte, locaux](const QString& nom, Picto picto, const QString& titre, const QString& note,
                                   std::function<bool()> valeur, std::function<void(bool)> changer) {
        carte->contenu()->addWidget(new Separateur(carte));
        auto* ligne = new LigneBascule(picto, titre, note, valeur(), std::move(changer), carte);
        ligne->setObjectName(nom);
        // The row is the context of the connection, so a card that is rebuilt takes its
        // connections with it and no signal reaches a destroyed row. ligne and valeur are captured
        // by value because this helper has returned by then.
        connect(locaux, &InterrupteursLocaux::change, ligne, [ligne, valeur] { ligne->definirActif(valeur()); });
        carte->contenu()->addWidget(ligne);
    };
    bascule(QStringLiteral("auDemarrage"), Picto::eclair, QStringLiteral("Lancer au démarrage"),
            QStringLiteral("Ctrl+Alt+Espace appelle l'assistant par-dessus n'importe quelle application."),
            [locaux] { return locaux->auDemarrage(); }, [locaux](bool v) { locaux->poserAuDemarrage(v); });
    bascule(QStringLiteral("barreDesMenus"), Picto::carnet,
            QStringLiteral("Afficher Quorel dans la zone de notification"),
            QStringLiteral("Nouvelle conversation, nouvelle note, vos prochaines réunions et l'enregistrement en "
                           "cours, depuis n'importe quelle application."),
            [locaux] { return locaux->barreDesMenus(); }, [locaux](bool v) { locaux->poserBarreDesMenus(v); });
    bascule(QStringLiteral("indicateur"), Picto::micro, QStringLiteral("Afficher l'indicateur flottant d'enregistrement"),
            QStringLiteral("Pendant un enregistrement, quand sa note n'est pas à l'écran : une pastille flottante y "
                           "ramène d'un clic, et le survol de ses ondes montre la transcription. Elle se déplace où "
                           "vous voulez à l'écran."),
            [locaux] { return locaux->indicateur(); }, [locaux](bool v) { locaux->poserIndicateur(v); });
    bascule(QStringLiteral("proposerReunions"), Picto::micro, QStringLiteral("Proposer d'enregistrer les réunions"),
            QStringLiteral("Quand une autre application ouvre votre micro, ou qu'une réunion de votre agenda "
                           "commence."),
            [locaux] { return locaux->proposerReunions(); }, [locaux](bool v) { locaux->poserProposerReunions(v); });
    auto* bloc = new QWidget(carte);
    bloc->setObjectName(QStringLiteral("blocReunions"));
    // The layout must exist before the first fill, which fetches it from the block. The block
    // remains in the card even when empty, which keeps the place of the meeting rows between the
    // switches above and the settings below.
    colonneNue(bloc, 0);
    remplirBlocReunions(bloc);
    connect(locaux_, &InterrupteursLocaux::change, bloc, [this, bloc] { remplirBlocReunions(bloc); });
    carte->contenu()->addWidget(bloc);
    // Les réglages qui décident seuls de ce qu'ils montrent posent leurs propres filets.
    carte->contenu()->addWidget(new ReglageBetaVue(session_, carte));
    carte->contenu()->addWidget(new ReglageQuiParleVue(session_, {}, carte));
    // Rien ne s'installe ici : la recherche lit le flux des versions.
    carte->contenu()->addWidget(new Separateur(carte));
    auto* verifier = new LigneNavigation(Picto::rotation, QStringLiteral("Rechercher une mise à jour"),
                                         locaux_->versionInstallee(), false, false,
                                         [locaux] { locaux->verifierLesMisesAJour(); }, carte);
    verifier->setObjectName(QStringLiteral("verifier"));
    // Set once for the present state, then kept in step by the connection that follows. The same
    // change signal covers this row because locaux_ passes on peutVerifierChange.
    verifier->setEnabled(locaux_->peutVerifier());
    connect(locaux_, &InterrupteursLocaux::change, verifier,
            [verifier, locaux] { verifier->setEnabled(locaux->peutVerifier()); });
    carte->contenu()->addWidget(verifier);
    carte->contenu()->addWidget(new Separateur(carte));
    // The row holds a guarded pointer, so a click does nothing if the model has been destroyed.
    QPointer<ReglagesModele> modele(modele_);
    auto* sortie = new LigneNavigation(Picto::deconnexion, QStringLiteral("Se déconnecter"), std::nullopt, true, true,
                                       [modele] {
                                           if (modele)
                                               modele->seDeconnecter();
                                       },
                                       carte);
    sortie->setObjectName(QStringLiteral("deconnexion"));
    carte->contenu()->addWidget(sortie);
    return carte;
}

void ReglagesView::remplirBlocReunions(QWidget* bloc) {
    // The cast is unchecked: bloc must be a widget prepared by colonneNue.
    auto* l = static_cast<QVBoxLayout*>(bloc->layout());
    // Le focus reste sur la rangée tapée quand elle survit : on ne refait le bloc que s'il change.
    const Captation::EtatSourdines s = locaux_->sourdines();
    const bool montre = locaux_->proposerReunions();
    const bool visio = locaux_->ouvrirLaVisio();
    // The block carries the description of its last fill in dynamic properties. An unset property
    // reads as false or as an empty string, so rempli tells a block never filled from one filled
    // with such values. locaux_ emits change for unrelated switches too: moving the floating
    // indicator leaves all three values equal and the rows untouched.
    if (bloc->property("rempli").toBool() && bloc->property("montre").toBool() == montre &&
        bloc->property("visio").toBool() == visio && bloc->property("sourdines").toString() == cleDesSourdines(s))
        return;
    // Recorded even when nothing is going to be shown, so a block switched off is emptied once and
    // then skipped until something changes.
    bloc->setProperty("rempli", true);
    bloc->setProperty("montre", montre);
    bloc->setProperty("visio", visio);
    bloc->setProperty("sourdines", cleDesSourdines(s));
    while (QLayoutItem* item = l->takeAt(0)) {
        // La rangée tapée peut être celle qui part : elle quitte le bloc tout de suite, détruite au tour suivant.
        if (QWidget* w = item->widget()) {
            w->hide();
            w->setParent(nullptr);
            w->deleteLater();
        }
        delete item;
    }
    // With proposals switched off, the block stays empty: the visio switch and the list of mutes
    // make sense only while meetings are proposed.
    if (!montre)
        return;
    InterrupteursLocaux* locaux = locaux_;
    l->addWidget(new Separateur(bloc));
    auto* ligneVisio = new LigneBascule(
        Picto::lienExterne, QStringLiteral("Ouvrir la visio avec la note"),
        QStringLiteral("« Enregistrer » ouvre aussi le lien Meet, Zoom ou Teams de la réunion dans votre navigateur."),
        visio, [locaux](bool v) { locaux->poserOuvrirLaVisio(v); }, bloc);
    ligneVisio->setObjectName(QStringLiteral("ouvrirLaVisio"));
    l->addWidget(ligneVisio);
    // Captures by reference, which holds because it is called only before this function returns.
    // The action outlives that, so it is moved into the row and must carry its own copies.
    auto rangee = [&](const QString& nom, const QString& id, std::function<void()> action) {
        l->addWidget(new Separateur(bloc));
        auto* r = new LigneNavigation(Picto::micro, QStringLiteral("Plus de proposition pour ") + nom,
                                      QStringLiteral("Reproposer"), false, false, std::move(action), bloc);
        r->setObjectName(QStringLiteral("sourdine:") + id);
        l->addWidget(r);
    };
    for (const Captation::Sourdine& m : s.sourdines) {
        // Copied into the action, since s is a local of this call. On a click, reproposer reads
        // the mutes again and emits change, the fingerprint differs, and the block is rebuilt
        // while the clicked row is still handling its click. This is the case that the detached,
        // delayed destruction above provides for.
        const Captation::CleApplication cle = m.cle;
        rangee(m.nom, cle.rawValue, [locaux, cle] { locaux->reproposer(cle); });
    }
    // An inherited mute has only a name, which serves as the label, as the end of the object name
    // and as the argument for lifting it.
    for (const QString& nom : s.heritees)
        rangee(nom, nom, [locaux, nom] { locaux->reproposerHeritee(nom); });
    if (locaux_->noteDesSourdines()) {
        auto* note = new Texte(QStringLiteral("Le choix vaut pour toute l'application : taire Google Chrome tait "
                                              "aussi Meet dans Chrome."),
                               Typographie::texte(12, QFont::Normal), &Palette::encreAttenuee, bloc);
        note->setObjectName(QStringLiteral("noteDesSourdines"));
        note->setWordWrap(true);
        note->setContentsMargins(14, 4, 14, 10);
        l->addWidget(note);
    }
}

QWidget* ReglagesView::carteSouverainete() {
    return new CarteSouverainete(Reglages::souverainete(session_.boot()), nullptr);
}

QWidget* ReglagesView::page(DestinationReglage d) {
    using D = DestinationReglage;
    // Each call creates a fresh page without a parent. The cases have no default, and the return
    // after the switch answers for a value outside the enumerators.
    switch (d) {
        case D::profil:
            return new ProfilView(session_);
        case D::espaces:
            return new EspacesView(session_);
        case D::preferences:
            return new PreferencesView(session_);
        case D::apparence:
            return new ApparenceView(session_);
        case D::personnalites:
            return new PersonnalitesView(session_);
        case D::usage:
            return new UsageView(session_);
        case D::memoire:
            return new MemoireView(session_);
        case D::mcp:
            return new AccesMcpView(session_);
        case D::prestataires:
            return new PrestatairesIAView(session_);
        case D::mesure:
            return new MesureDUsageView(session_);
    }
    return nullptr;
}

void ReglagesView::ouvrir(DestinationReglage d) {
    // Une page à la fois : la suivante attend le retour.
    if (pousse_)
        return;
    // Without a navigation stack around the screen nothing opens, and pousse_ stays null so that a
    // later attempt is still possible.
    PileDeNavigation* pile = PileDeNavigation::de(ecran_);
    if (!pile)
        return;
    QWidget* p = page(d);
    // A page that names itself keeps its name; otherwise it takes the key of its destination.
    p->setObjectName(p->objectName().isEmpty() ? Reglages::cle(d) : p->objectName());
    // The origin can come from the constructor or from a dynamic property of the same name set on
    // the view; either one is enough.
    Chrome::enfantAuTelephone(p, depuisPlus_ || property("depuisPlus").toBool());
    // Both fields are set before the push, so destination() already answers correctly for code
    // that runs during it.
    destination_ = d;
    pousse_ = p;
    // Revenu sous la page : plus de destination, même avant que la page ne soit détruite.
    connect(pile, &PileDeNavigation::profondeurChange, p, [this, pile, p] {
        // The depth also changes when another page is pushed over this one, so the test asks
        // whether p still has its place in the stack. Opening the profile and then a page above it
        // keeps pousse_; going back below the profile clears it, and ouvrir accepts a new
        // destination. Comparing with p prevents the signal of an old page from clearing a newer
        // one.
        if (pousse_ == p && !pile->ecranDe(p))
            pousse_ = nullptr;
    });
    // Pushed last, once the page is named, marked and followed by the connection above.
    Navigation::pousser(ecran_, p);
}
