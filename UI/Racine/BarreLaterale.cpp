/*
 * Builds the side bar: a scrolling column holding the workspace header, the navigation rows, the
 * projects and the conversations, above a fixed foot with its own rows and the account. A click on
 * a row goes through `choisir` to the shared navigation object, whose change signal comes back to
 * `suivreLaDestination`, which marks the active row and folds the "Plus" group. Header and account
 * are destroyed and rebuilt when their data changes, with a skeleton standing in until it arrives.
 * The profile and the lists are requested when the bar is shown, and the sheets open from bindings
 * that clicks set.
 */
#include "BarreLaterale.h"

#include "Core/Profil/ProfilPublie.h"
#include "Core/Rognage.h"
#include "EcransDeDestination.h"
#include "FeuillesDeConversation.h"
#include "GroupesLateraux.h"
#include "ListesLaterales.h"
#include "NavigationLaterale.h"
#include "UI/EspacesView/EspacesView.h"
#include "UI/ProjetsView/NouveauProjetSheet.h"

#include "Core/API/API.h"
#include "Core/Defauts.h"
#include "Core/Issue.h"
#include "Core/Notifications.h"
#include "Core/Session/Session.h"
#include "UI/Cadres/PileDeNavigation.h"
#include "UI/Composants/Boutons.h"
#include "UI/Composants/Cartes.h"
#include "UI/Composants/Etats.h"
#include "UI/Composants/Lavis.h"
#include "UI/Composants/PictoVue.h"
#include "UI/Composants/Texte.h"
#include "UI/Connexion/PiecesDEntree.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtGui/QFocusEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include <qcoro/qcorotask.h>

using Cas = DestinationLaterale::Cas;
using G = RangeeLaterale::Groupe;

namespace {

// Factor applied to the colour's own alpha, not a replacement for it: an opaque colour is painted
// at 0.6 under the pointer, one at 0.5 drops to 0.3.
constexpr double opaciteSurvol = 0.6;

}  // namespace

// Opens a painter on `vue`, so it may only be called from that widget's own `paintEvent`, as both
// row classes do.
void Barre::peindreFond(QWidget* vue, bool retenue, bool survolee) {
    const bool focus = ClavierDeRangee::focusClavier(vue);
    // A row at rest leaves before a painter is opened and shows the bar's background untouched.
    if (!retenue && !survolee && !focus)
        return;
    QPainter p(vue);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    if (retenue || survolee) {
        QColor c = Theme::couleur(&Palette::navSurface, vue);
        // An active or pressed row keeps the full colour even under the pointer; only hover alone
        // is softened.
        if (!retenue)
            c.setAlphaF(c.alphaF() * opaciteSurvol);
        p.setBrush(c);
        p.drawRoundedRect(QRectF(vue->rect()), 8, 8);
    }
    // The ring is independent of the fill and drawn after it, so a focused row that is neither
    // active nor hovered gets the ring alone.
    if (focus)
        AnneauDeFocus::dessiner(p, vue, QRectF(vue->rect()), 8);
}

// To be called once for each row, at the end of its constructor; `peindreFond` later asks
// `ClavierDeRangee` whether this same widget has keyboard focus.
void Barre::habillerRangee(QAbstractButton* rangee) {
    BoutonQuorel::habiller(rangee);
    new ClavierDeRangee(rangee);
}

namespace {
using Barre::peindreFond;

// Skeleton with the measures of `RangeeDeuxEtages` (48 high, 8 of margin and spacing, a 32 square
// where the avatar goes), so that replacing it with the real row does not shift what lies below.
QWidget* enAttente(QWidget* parent) {
    auto* w = new QWidget(parent);
    w->setObjectName(QStringLiteral("enAttente"));
    w->setAccessibleName(QStringLiteral("Chargement"));
    w->setFixedHeight(48);
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(8, 0, 8, 0);
    l->setSpacing(8);
    struct Carre final : QWidget {
        explicit Carre(QWidget* p) : QWidget(p) { setFixedSize(32, 32); }
        void paintEvent(QPaintEvent*) override {
            QPainter p(this);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(Theme::couleur(&Palette::champ, this));
            p.drawRoundedRect(QRectF(rect()), 8, 8);
        }
    };
    l->addWidget(new Carre(w));
    auto* barres = new QVBoxLayout;
    barres->setSpacing(5);
    barres->addWidget(new BarreSquelette(110, 11, w));
    barres->addWidget(new BarreSquelette(70, 9, w));
    l->addLayout(barres);
    l->addStretch();
    return w;
}

// La place d'une garniture (la pastille, la cartouche) : ses marges sont
// celles de ce qu'elle montre ; rien de montré, elle ne prend aucune place.
class PlaceDeGarniture final : public QWidget {
public:
    PlaceDeGarniture(const QMargins& marges, QWidget* parent) : QWidget(parent) {
        auto* l = new QVBoxLayout(this);
        l->setContentsMargins(marges);
        l->setSpacing(0);
        // Starts hidden: until `poser` is called there is nothing to show, and an empty place
        // would still cost its margins.
        hide();
    }
    void poser(QWidget* garniture) {
        // Changer de parent la cache : elle reprend ensuite l'état qu'elle s'était donné.
        const bool montree = !garniture->isHidden();
        garniture_ = garniture;
        layout()->addWidget(garniture);
        garniture->setVisible(montree);
        // The filter only reports later changes, and it is installed after `setVisible`; the
        // direct call to `suivre` is what sets the initial state.
        garniture->installEventFilter(this);
        suivre();
    }

protected:
    bool eventFilter(QObject* objet, QEvent* e) override {
        // The ToParent variants are sent when the child is shown or hidden explicitly, even while
        // its parent is hidden. A plain `Show` would not come, since this place is itself hidden
        // whenever its content is, and it could then never reappear.
        if (objet == garniture_ && (e->type() == QEvent::ShowToParent || e->type() == QEvent::HideToParent))
            suivre();
        return QWidget::eventFilter(objet, e);
    }

private:
    // `isHidden` reads the child's own flag. `isVisible` would be false as long as this place is
    // hidden, which would keep it hidden for good. A destroyed child counts as nothing to show.
    void suivre() { setVisible(garniture_ && !garniture_->isHidden()); }
    QPointer<QWidget> garniture_;
};

// La rangée qui prend le clavier au clavier (Tab, Maj+Tab, un raccourci) vient
// en vue, même par un Tab venu d'ailleurs (la fin de l'écran qui reboucle sur
// la barre ne passe pas par la zone). Un champ focalisé par le programme
// (la recherche ouverte par sa loupe) ou un clic ne fait pas défiler la barre :
// son en-tête reste où on l'a vu.
class SuiviDuClavier final : public QObject {
public:
    // Listens to the whole application, because focus can arrive from outside the scroll area. As
    // a child of the area it is destroyed with it, and Qt then drops the filter, so `zone_` does
    // not outlive its target.
    explicit SuiviDuClavier(QScrollArea* zone) : QObject(zone), zone_(zone) { qApp->installEventFilter(this); }

protected:
    // Every path returns false: the filter observes focus changes and must not swallow them, as it
    // sees the events of the entire application.
    bool eventFilter(QObject* objet, QEvent* e) override {
        if (e->type() != QEvent::FocusIn)
            return false;
        const Qt::FocusReason raison = static_cast<QFocusEvent*>(e)->reason();
        if (raison != Qt::TabFocusReason && raison != Qt::BacktabFocusReason && raison != Qt::ShortcutFocusReason)
            return false;
        auto* focus = qobject_cast<QWidget*>(objet);
        QWidget* contenu = zone_->widget();
        // Focus events also reach objects that are not widgets, hence the null test. Rows of the
        // foot are outside the scrolled content and stop here too.
        if (!focus || !contenu || !contenu->isAncestorOf(focus))
            return false;
        // Zero margins: the area scrolls just enough to reveal the row, and not at all if it is
        // already fully visible.
        zone_->ensureWidgetVisible(focus, 0, 0);
        return false;
    }

private:
    QScrollArea* zone_;
};

// Reads the profile and hands it to `fin`, with no value if the request failed. `fin` is not
// called when the request was cancelled or the bar has gone.
QCoro::Task<> lireProfil(QPointer<BarreLaterale> barre, API& api, std::function<void(std::optional<Profil>)> fin) {
    auto profil = co_await essayer(api.get<Profil>(barre, QStringLiteral("/api/assistant/me/profil")));
    // The bar may be destroyed during the wait. The callback passed by `chargerLeProfil` captures
    // a raw `this`, so this test must stay ahead of the call to `fin`.
    if (profil.annulee() || !barre)
        co_return;
    fin(profil ? std::optional<Profil>(*profil) : std::nullopt);
}

// Takes a `QPointer` because a sheet may call it after the bar has been destroyed; it then
// finishes without doing anything.
QCoro::Task<> rechargerLesListes(QPointer<BarreLaterale> barre) {
    if (barre)
        co_await barre->listes().charger(false);
}

// Après une création de projet : la liste des projets de la session, que la barre montre.
QCoro::Task<> rechargerLesProjets(QPointer<Session> session) {
    if (session)
        co_await session->chargerProjets();
}

}  // namespace

// ---- Textes ----

QString Barre::initiales(const std::optional<Profil>& profil) {
    // First letters of the first name and surname, in capitals: "anne" and "leroy" give "AL", and
    // one of them alone gives a single letter. With both empty the first letter of the e-mail
    // serves, then "?".
    if (!profil)
        return QStringLiteral("?");
    QString s;
    for (const QString& partie : {profil->prenom, profil->nom})
        if (!partie.isEmpty())
            s += partie.front();
    if (s.isEmpty() && !profil->email.isEmpty())
        s = profil->email.front();
    if (s.isEmpty())
        s = QStringLiteral("?");
    return s.toUpper();
}

QString Barre::titreDuCompte(const std::optional<Profil>& profil) {
    if (!profil)
        return QStringLiteral("Mon profil");
    return profil->nomComplet.isEmpty() ? profil->email : profil->nomComplet;
}

// An absent name and an empty one both give "?". `refaireEntete` passes the raw name, so a
// nameless workspace is titled "Mon espace" but its avatar falls back on "?", not "M".
QString Barre::initialeDEspace(const std::optional<QString>& nom) {
    if (!nom || nom->isEmpty())
        return QStringLiteral("?");
    return nom->left(1).toUpper();
}

// ---- Rangées ----

RangeeDeNavigation::RangeeDeNavigation(const QString& libelleRecu, Picto picto, bool attenuee, QWidget* parent)
    : QAbstractButton(parent) {
    const QString libelle = texteMontre(libelleRecu);
    // The text is also the row's key: `rangee` and `suivreLaDestination` find rows by comparing it
    // with the labels of `RangeesLaterales`. Two rows must not share a label, and a displayed
    // label that differed from its source would no longer be matched.
    setText(libelle);
    setAccessibleName(libelle);
    setFixedHeight(32);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    const Role role = attenuee ? &Palette::navEncreAttenuee : &Palette::navEncre;
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(8, 0, 8, 0);
    l->setSpacing(8);
    picto_ = new PictoVue(picto, 16, std::nullopt, std::nullopt, this);
    picto_->definirRole(role);
    // Picture and label let the mouse through, so that the press, the release and the click all
    // belong to the button beneath them.
    picto_->setAttribute(Qt::WA_TransparentForMouseEvents);
    libelle_ = new Texte(libelle, Typographie::texte(14, QFont::Normal), role, this);
    libelle_->setAttribute(Qt::WA_TransparentForMouseEvents);
    l->addWidget(picto_);
    l->addWidget(libelle_);
    l->addStretch();
    Barre::habillerRangee(this);
}

// Called for the rows at every change of destination, so an unchanged state returns before the
// font is set again. The background itself is chosen in `paintEvent`.
void RangeeDeNavigation::definirActive(bool active) {
    if (active == active_)
        return;
    active_ = active;
    libelle_->setFont(Typographie::texte(14, active ? QFont::Medium : QFont::Normal));
    update();
}

void RangeeDeNavigation::definirPicto(Picto p) {
    picto_->definirPicto(p);
}

Picto RangeeDeNavigation::picto() const {
    return picto_->picto();
}

QSize RangeeDeNavigation::sizeHint() const {
    // The width comes from the layout's hint, while the height repeats the fixed 32 of the
    // constructor; change both together.
    return {QAbstractButton::sizeHint().width(), 32};
}

void RangeeDeNavigation::paintEvent(QPaintEvent*) {
    // A row held down is painted like the active one, which gives immediate feedback before the
    // destination changes.
    peindreFond(this, active_ || isDown(), survolee_);
}

void RangeeDeNavigation::enterEvent(QEnterEvent* e) {
    survolee_ = true;
    update();
    QAbstractButton::enterEvent(e);
}

void RangeeDeNavigation::leaveEvent(QEvent* e) {
    survolee_ = false;
    update();
    QAbstractButton::leaveEvent(e);
}

// Takes ownership of `tete` and `fin`, either of which may be null; callers create them without a
// parent.
RangeeDeuxEtages::RangeeDeuxEtages(const QString& titreRecu, const std::optional<QString>& sousRecu, QWidget* tete,
                                   QWidget* fin, QWidget* parent)
    : QAbstractButton(parent) {
    const QString titre = texteMontre(titreRecu);
    const std::optional<QString> sous = texteMontre(sousRecu);
    setText(titre);
    setAccessibleName(titre);
    setFixedHeight(48);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(8, 0, 8, 0);
    l->setSpacing(8);
    if (tete) {
        tete->setParent(this);
        tete->setAttribute(Qt::WA_TransparentForMouseEvents);
        l->addWidget(tete);
    }
    auto* lignes = new QVBoxLayout;
    lignes->setSpacing(0);
    titre_ = new Texte(titre, Typographie::texte(14, QFont::DemiBold), &Palette::navEncre, this);
    titre_->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Un nom trop long pour la barre se coupe d'une ellipse, sans l'élargir.
    titre_->setWordWrap(true);
    titre_->definirLignesMax(1);
    lignes->addWidget(titre_);
    // With no second line, or an empty one, `sous_` is not created here; the title is centred
    // alone and the row stays 48 high.
    if (sous && !sous->isEmpty()) {
        sous_ = new Texte(*sous, Typographie::texte(12, QFont::Normal), &Palette::navEncreAttenuee, this);
        sous_->setAttribute(Qt::WA_TransparentForMouseEvents);
        sous_->setWordWrap(true);
        sous_->definirLignesMax(1);
        lignes->addWidget(sous_);
    }
    lignes->setAlignment(Qt::AlignVCenter);
    // The stretch gives the texts all the remaining width, which pushes `fin` to the far edge and
    // leaves the title room before it is cut.
    l->addLayout(lignes, 1);
    if (fin) {
        fin->setParent(this);
        fin->setAttribute(Qt::WA_TransparentForMouseEvents);
        l->addWidget(fin);
    }
    Barre::habillerRangee(this);
}

void RangeeDeuxEtages::definirActive(bool active) {
    active_ = active;
    update();
}

QSize RangeeDeuxEtages::sizeHint() const {
    return {QAbstractButton::sizeHint().width(), 48};
}

void RangeeDeuxEtages::paintEvent(QPaintEvent*) {
    peindreFond(this, active_ || isDown(), survolee_);
}

void RangeeDeuxEtages::enterEvent(QEnterEvent* e) {
    survolee_ = true;
    update();
    QAbstractButton::enterEvent(e);
}

void RangeeDeuxEtages::leaveEvent(QEvent* e) {
    survolee_ = false;
    update();
    QAbstractButton::leaveEvent(e);
}

// ---- La barre ----

BarreLaterale::BarreLaterale(Session& session, NavigationLaterale& navigation, Defauts& defauts,
                             Liaison<QString>* recherche, QWidget* parent)
    : QWidget(parent), session_(&session), navigation_(navigation), defauts_(defauts) {
    // Without a search binding from the caller, the lists work on the bar's own `rechercheAMoi_`.
    listes_ = new ListesLaterales(session, navigation, recherche ? *recherche : rechercheAMoi_, this);
    setObjectName(QStringLiteral("barreLaterale"));
    // Belongs to no layout: `resizeEvent` gives it its size and keeps it behind the other
    // children. It must ignore the mouse, as it spans the whole bar.
    lavis_ = new LavisDuTheme(&Voiles::nav, this);
    lavis_->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto* racine = new QVBoxLayout(this);
    racine->setContentsMargins(0, 0, 0, 0);
    racine->setSpacing(0);

    defilement_ = new QScrollArea(this);
    defilement_->setFrameShape(QFrame::NoFrame);
    defilement_->setWidgetResizable(true);
    defilement_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    defilement_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Tab va aux rangées, jamais à la zone elle-même, invisible.
    defilement_->setFocusPolicy(Qt::NoFocus);
    new SuiviDuClavier(defilement_);
    Theme::poserFilDeDefilement(defilement_->verticalScrollBar());
    defilement_->setAttribute(Qt::WA_TranslucentBackground);
    defilement_->viewport()->setAutoFillBackground(false);
    auto* contenu = new QWidget;
    contenu->setAutoFillBackground(false);
    colonne_ = new QVBoxLayout(contenu);
    colonne_->setContentsMargins(0, 8, 0, 8);
    colonne_->setSpacing(0);

    porteEntete_ = new QVBoxLayout;
    porteEntete_->setContentsMargins(8, 0, 8, 4);
    colonne_->addLayout(porteEntete_);
    // This place is inside the scrolled content and moves with it, whereas `porteCartouche_` is in
    // the foot and stays in view.
    portePastille_ = new PlaceDeGarniture(QMargins(8, 0, 8, 8), contenu);
    colonne_->addWidget(portePastille_);

    // Le groupe des destinations.
    QList<QWidget*> lignes;
    for (const auto& r : RangeesLaterales::du(G::destinations)) {
        auto* rangee = new RangeeDeNavigation(r.libelle, r.picto, false);
        // `r` is captured by value: the loop's reference is no longer valid when the click comes.
        connect(rangee, &QAbstractButton::clicked, this, [this, r] { choisir(r); });
        rangees_ << rangee;
        lignes << rangee;
    }
    plus_ = new RangeeDeNavigation(QStringLiteral("Plus"), Picto::chevronBas, false);
    connect(plus_, &QAbstractButton::clicked, this, [this] {
        // Inverts the stored preference, not what is displayed: `plusDeplie` also takes the
        // destination into account, so the two can differ. `suivreLaDestination` then recomputes
        // the chevron and the rows.
        defauts_.ecrire(Barre::clePlusOuvert, !plusOuvert());
        suivreLaDestination();
    });
    lignes << plus_;
    for (const auto& r : RangeesLaterales::du(G::plus)) {
        auto* rangee = new RangeeDeNavigation(r.libelle, r.picto, false);
        connect(rangee, &QAbstractButton::clicked, this, [this, r] { choisir(r); });
        // These rows go into both lists: `rangees_` for the active mark and lookup by label,
        // `rangeesPlus_` for folding.
        rangees_ << rangee;
        rangeesPlus_ << rangee;
        lignes << rangee;
    }
    colonne_->addWidget(groupe(std::nullopt, lignes));
    projets_ = new GroupeDesProjets(*listes_);
    connect(projets_, &GroupeDesProjets::nouveauProjetDemande, this, [this] { creationProjet.definir(true); });
    colonne_->addWidget(projets_);
    fils_ = new GroupeDesFils(*listes_);
    colonne_->addWidget(fils_);
    // This stretch must remain the last item of the column, because `ajouterGroupe` inserts just
    // before it.
    colonne_->addStretch();
    defilement_->setWidget(contenu);
    // La zone qui défile laisse voir le fond de la barre (setWidget remplit le contenu).
    contenu->setAutoFillBackground(false);
    racine->addWidget(defilement_, 1);

    // Le pied, sous la liste.
    auto* pied = new QWidget(this);
    pied->setObjectName(QStringLiteral("pied"));
    auto* p = new QVBoxLayout(pied);
    p->setContentsMargins(8, 0, 8, 8);
    p->setSpacing(4);
    p->addWidget(new Separateur(pied));
    porteCartouche_ = new PlaceDeGarniture(QMargins(0, 4, 0, 4), pied);
    p->addWidget(porteCartouche_);
    for (const auto& r : RangeesLaterales::du(G::pied)) {
        auto* rangee = new RangeeDeNavigation(r.libelle, r.picto, false, pied);
        connect(rangee, &QAbstractButton::clicked, this, [this, r] { choisir(r); });
        rangees_ << rangee;
        p->addWidget(rangee);
    }
    porteCompte_ = new QVBoxLayout;
    porteCompte_->setContentsMargins(0, 0, 0, 0);
    p->addLayout(porteCompte_);
    racine->addWidget(pied);

    // These first calls need the two holders, `plus_` and the row lists, so they come after the
    // whole construction. The signals connected below only report later changes.
    refaireEntete();
    refaireCompte();
    suivreLaDestination();
    connect(&navigation_, &NavigationLaterale::destinationChangee, this, &BarreLaterale::suivreLaDestination);
    connect(&session, &Session::nomEspaceChange, this, &BarreLaterale::refaireEntete);
    connect(&session, &Session::logoEspaceChange, this, &BarreLaterale::refaireEntete);
    // Un profil que « Mon profil » vient d'enregistrer remplace celui de la barre
    // (celui du même compte seulement).
    connect(&ProfilPublie::partage(), &ProfilPublie::publie, this, [this](const Profil& p) {
        // Ignored while the bar has no profile yet, when the identifier differs, or when nothing
        // changed; the last case spares a needless rebuild of the row.
        if (!profil_ || profil_->id != p.id || profil_ == p)
            return;
        profil_ = p;
        refaireCompte();
    });
    // The header only emits `espacesDemandes`; setting the binding here is what makes the sheet
    // attached below open.
    connect(this, &BarreLaterale::espacesDemandes, this, [this] { espacesOuverts.definir(true); });
    attacherLesFeuilles();
}

// Ties each sheet to the value that opens it. The code elsewhere in the bar never creates a sheet
// directly: it changes the binding, and closing resets it.
void BarreLaterale::attacherLesFeuilles() {
    QPointer<BarreLaterale> moi(this);
    // Après un renommage ou un rangement, la liste se relit.
    const FeuillesDeConversation::Apres recharger = [moi] { return rechargerLesListes(moi); };
    new PresentantUneValeur<ConversationSummary>(this, listes_->renommage, [this, recharger](const ConversationSummary& c) {
        return static_cast<FeuilleDeDialogue*>(RenommerSheet::creer(*session_, c, recharger));
    });
    new PresentantUneValeur<ConversationSummary>(this, listes_->rangement, [this, recharger](const ConversationSummary& c) {
        return static_cast<FeuilleDeDialogue*>(RangerSheet::creer(*session_, c, recharger));
    });
    new FeuilleLiee(
        this, &espacesOuverts, [this] { return espacesOuverts.valeur(); }, [this] { espacesOuverts.definir(false); },
        [this]() -> FeuilleDeDialogue* {
            // The session is tested when the sheet opens, not when it is attached; if it has gone,
            // a provisional screen takes the place of the real one.
            return new FeuilleEnPile(TailleDeFeuille::moyenne,
                                     session_ ? static_cast<QWidget*>(new EspacesView(*session_))
                                              : EcransDeDestination::provisoireDeFeuille(QStringLiteral("Mes espaces")));
        });
    new FeuilleLiee(
        this, &creationProjet, [this] { return creationProjet.valeur(); }, [this] { creationProjet.definir(false); },
        [this] {
            // The callback holds its own weak pointer to the session rather than the bar, so the
            // project list can be reloaded even if the bar has been destroyed meanwhile.
            QPointer<Session> s(session_);
            return static_cast<FeuilleDeDialogue*>(
                NouveauProjetSheet::creer(*session_, [s] { return rechargerLesProjets(s); }));
        });
}

QWidget* BarreLaterale::groupe(const std::optional<QString>& titre, const QList<QWidget*>& contenu) {
    auto* g = new QWidget;
    auto* l = new QVBoxLayout(g);
    l->setContentsMargins(8, 8, 8, 8);
    l->setSpacing(4);
    if (titre) {
        auto* ligne = new QWidget(g);
        ligne->setFixedHeight(32);
        auto* h = new QHBoxLayout(ligne);
        h->setContentsMargins(8, 0, 8, 0);
        h->addWidget(new Texte(*titre, Typographie::texte(12, QFont::Medium), &Palette::navEncreAttenuee, ligne));
        h->addStretch();
        l->addWidget(ligne);
    }
    for (QWidget* w : contenu) {
        // Rows built without a parent get their owner here, so each widget in `contenu` must be
        // passed to a single group.
        w->setParent(g);
        l->addWidget(w);
    }
    return g;
}

void BarreLaterale::choisir(const RangeeLaterale& r) {
    // A new conversation has its own entry point in the navigation and returns at once, without
    // going through `allerA`.
    if (r.cible == Cas::nouvelleConversation) {
        navigation_.nouvelleConversation();
        return;
    }
    // Choosing the notes while they are already displayed asks them to refresh. The test must
    // precede `allerA`, after which the destination would be the notes in every case.
    if (r.cible == Cas::notes && navigation_.destination().est(Cas::notes))
        CentreNotifications::defaut().poster(Barre::rafraichirNotes);
    navigation_.allerA(DestinationLaterale::de(r.cible));
}

bool BarreLaterale::plusOuvert() const {
    return defauts_.booleen(Barre::clePlusOuvert, false);
}

bool BarreLaterale::plusDeplie() const {
    return RangeesLaterales::plusDeplie(plusOuvert(), navigation_.destination());
}

// Brings all the rows in line with the current destination and the stored preference. It can be
// called at any time once the constructor has created `plus_`, and repeating it changes nothing.
void BarreLaterale::suivreLaDestination() {
    const DestinationLaterale& d = navigation_.destination();
    const auto toutes = RangeesLaterales::toutes();
    for (RangeeDeNavigation* rangee : rangees_)
        for (const auto& r : toutes)
            if (r.libelle == rangee->text())
                rangee->definirActive(r.active(d));
    const bool deplie = plusDeplie();
    plus_->definirPicto(deplie ? Picto::chevronHaut : Picto::chevronBas);
    for (RangeeDeNavigation* rangee : rangeesPlus_)
        rangee->setVisible(deplie);
    // `compte_` may still be the skeleton; the cast then gives null and there is nothing to mark.
    if (auto* c = qobject_cast<RangeeDeuxEtages*>(compte_))
        c->definirActive(d.est(Cas::profil));
}

RangeeDeNavigation* BarreLaterale::rangee(const QString& libelle) const {
    for (RangeeDeNavigation* r : rangees_)
        if (r->text() == libelle)
            return r;
    // "Plus" is not in `rangees_`, as it leads to no destination, so it is looked up apart. An
    // unknown label gives null.
    return libelle == plus_->text() ? plus_ : nullptr;
}

void BarreLaterale::refaireEntete() {
    // L'ancienne part tout de suite : jamais deux en-têtes côte à côte.
    delete entete_;
    entete_ = nullptr;
    const auto nom = session_ ? session_->nomEspace() : std::nullopt;
    // An absent name means it is not known yet and shows the skeleton; an empty one is a known
    // answer and shows "Mon espace".
    if (!nom) {
        entete_ = enAttente(this);
    } else {
        const QString titre = nom->isEmpty() ? QStringLiteral("Mon espace") : *nom;
        auto* chevron = new PictoVue(Picto::chevronBas, 16);
        chevron->definirRole(&Palette::navEncreAttenuee);
        auto* rangee =
            new RangeeDeuxEtages(titre, QStringLiteral("Organisation"),
                                 new AvatarVue(session_->logoEspace(), Barre::initialeDEspace(nom), 32), chevron, this);
        rangee->setObjectName(QStringLiteral("entete"));
        connect(rangee, &QAbstractButton::clicked, this, &BarreLaterale::espacesDemandes);
        entete_ = rangee;
    }
    porteEntete_->addWidget(entete_);
}

void BarreLaterale::refaireCompte() {
    // Deleting the widget also removes it from the layout, so the holder keeps a single item
    // through every rebuild.
    delete compte_;
    compte_ = nullptr;
    if (!profil_) {
        compte_ = enAttente(this);
    } else {
        auto* rangee =
            new RangeeDeuxEtages(Barre::titreDuCompte(profil_), profil_->email,
                                 new AvatarVue(profil_->image, Barre::initiales(profil_), 32), nullptr, this);
        rangee->setObjectName(QStringLiteral("compte"));
        connect(rangee, &QAbstractButton::clicked, this,
                [this] { navigation_.allerA(DestinationLaterale::de(Cas::profil)); });
        // The new row starts inactive, and `suivreLaDestination` will not run until something else
        // changes. Without this line, a profile arriving while its screen is displayed would leave
        // the row unmarked.
        rangee->definirActive(navigation_.destination().est(Cas::profil));
        compte_ = rangee;
    }
    porteCompte_->addWidget(compte_);
}

void BarreLaterale::poserPastille(QWidget* pastille) {
    // The cast relies on the constructor, which creates this member as a `PlaceDeGarniture`; the
    // same holds for the cartouche.
    static_cast<PlaceDeGarniture*>(portePastille_)->poser(pastille);
}

void BarreLaterale::poserCartouche(QWidget* cartouche) {
    static_cast<PlaceDeGarniture*>(porteCartouche_)->poser(cartouche);
}

void BarreLaterale::ajouterGroupe(QWidget* groupe) {
    // Inserts before the final stretch. The first time, the column has six items (header,
    // pastille, destinations, projects, conversations, stretch), so the group goes in at index 5,
    // and later ones follow it in call order.
    colonne_->insertWidget(colonne_->count() - 1, groupe);
}

void BarreLaterale::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    chargerLeProfil();
    // Les listes ne se demandent qu'une fois la session prête.
    if (!listesDemandees_ && session_ && session_->etat() == Session::Etat::pret()) {
        listesDemandees_ = true;
        listes_->premierChargement();
    }
}

void BarreLaterale::chargerLeProfil() {
    if (profilDemande_ || !session_ || session_->sansSession())
        return;
    // Set before the request starts, so that a second show during the wait does not send another.
    // It is not reset on failure: the profile is requested once in the life of the bar.
    profilDemande_ = true;
    // The returned task is dropped on purpose: a QCoro task starts at once and continues without
    // its `Task` object.
    lireProfil(this, session_->api(), [this](std::optional<Profil> p) {
        profil_ = std::move(p);
        // On failure the skeleton stays in place, but `profilCharge` is emitted all the same: it
        // signals the end of the request, not its success.
        if (profil_)
            refaireCompte();
        emit profilCharge();
    });
}

void BarreLaterale::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The base colour beneath everything: the wash and the scroll area, which does not fill its
    // own background, are painted over it.
    p.fillRect(rect(), Theme::couleur(&Palette::navFond, this));
}

void BarreLaterale::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    lavis_->setGeometry(rect());
    // Widgets created later are stacked above by default, and lowering again at each resize keeps
    // the wash behind every sibling.
    lavis_->lower();
}
