/*
 * Draws the conversation and project groups of the side bar and keeps them in step with
 * ListesLaterales. A signal from the lists leads to actualiser, which reads the whole state again,
 * hands the items to a ListeACles that reuses rows by id, then redoes the Tab order. Clicks go the
 * other way: rows and buttons call the lists or their navigation, and change nothing themselves.
 * The rows paint their own title, so the positions used in painting must agree with those of their
 * child widgets.
 */
#include "GroupesLateraux.h"

#include "Core/Rognage.h"
#include "UI/Racine/RangeeConversation.h"

#include "BarreLaterale.h"
#include "NavigationLaterale.h"
#include "RepereDOrigine.h"

#include "Core/Session/Session.h"
#include "Plateforme/Horloge.h"
#include "UI/Cadres/Chrome.h"
#include "UI/Composants/Boutons.h"
#include "UI/Composants/Champs.h"
#include "UI/Composants/Etats.h"
#include "UI/Composants/Lignes.h"
#include "UI/Composants/MenuContextuel.h"
#include "UI/Composants/PictoVue.h"
#include "UI/Composants/Rouet.h"
#include "UI/Composants/Texte.h"
#include "UI/Composants/VoletDeMenu.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtGui/QContextMenuEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

using Cas = DestinationLaterale::Cas;

namespace {

// Le titre d'une rangée, dessiné sur une ligne et coupé au bout.
void dessinerTitre(QPainter& p, const QWidget* vue, const QRectF& zone, const QString& texte, bool actif,
                   Role role) {
    const QFont police = Typographie::texte(14, actif ? QFont::Medium : QFont::Normal);
    p.setFont(police);
    p.setPen(Theme::couleur(role, vue));
    // Measured with the font set on the painter, otherwise the cut would not fall at the edge of
    // the zone.
    const QFontMetricsF m(police);
    p.drawText(zone, Qt::AlignVCenter | Qt::AlignLeft, m.elidedText(texte, Qt::ElideRight, zone.width()));
}

// Only an absent title becomes "Discussion"; a title that is present, even empty, goes through
// texteMontre.
QString titreDe(const ConversationSummary& c) {
    return c.title ? texteMontre(*c.title) : QStringLiteral("Discussion");
}

// Declared ahead because the two functions call each other: a view goes through its layout, and a
// layout through its views.
void champsDeLaDisposition(QLayout* disposition, QList<QWidget*>& champs);

// Les champs de Tab de `vue` et de ses descendants, dans l'ordre de leurs
// dispositions ; ceux qu'aucune disposition ne tient, après.
void champsDeLaVue(QWidget* vue, QList<QWidget*>& champs) {
    // The view comes before its content. Visibility is not tested, so a hidden field already has
    // its place in the order when it appears.
    if (vue->focusPolicy() & Qt::TabFocus)
        champs << vue;
    if (QLayout* l = vue->layout())
        champsDeLaDisposition(l, champs);
    // findChildren goes down the whole tree and meets again what the layouts gave, hence the test
    // against duplicates. Separate windows, such as an open menu, have their own Tab order and are
    // left out.
    for (QWidget* w : vue->findChildren<QWidget*>())
        if ((w->focusPolicy() & Qt::TabFocus) && !w->isWindow() && !champs.contains(w))
            champs << w;
}

void champsDeLaDisposition(QLayout* disposition, QList<QWidget*>& champs) {
    for (int i = 0; i < disposition->count(); ++i) {
        QLayoutItem* item = disposition->itemAt(i);
        // A spacer has neither widget nor layout and is passed over.
        if (QWidget* w = item->widget())
            champsDeLaVue(w, champs);
        else if (QLayout* l = item->layout())
            champsDeLaDisposition(l, champs);
    }
}

}  // namespace


// ---- BoutonSansDessin ----

void BoutonSansDessin::paintEvent(QPaintEvent*) {
    // The picture comes from a child widget; the button itself paints just the focus ring, and
    // solely for keyboard focus.
    if (!ClavierDeRangee::focusClavier(this))
        return;
    QPainter p(this);
    AnneauDeFocus::dessiner(p, this, QRectF(rect()), height() / 2.0);
}

// ---- LigneDeFil ----

LigneDeFil::LigneDeFil(ListesLaterales& listes, bool sous, QWidget* parent)
    : QAbstractButton(parent), listes_(listes), sous_(sous) {
    setFixedHeight(sous ? 28 : 32);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    pastille_ = new PastilleConversation(Format::EtatConversation::repos, std::nullopt, this);
    // Lets clicks on the badge reach the row, which would otherwise not open from there.
    pastille_->setAttribute(Qt::WA_TransparentForMouseEvents);
    diese_ = new PictoVue(Picto::diese, 14, std::nullopt, std::nullopt, this);
    diese_->definirRole(&Palette::navEncre, 0.55);
    diese_->setAttribute(Qt::WA_TransparentForMouseEvents);
    diese_->hide();
    note_ = new RepereDOrigine(&Palette::navEncre, 0.55, 14, false, this);
    note_->hide();
    Barre::habillerRangee(this);
    // Reads c_ at the time of the click, so a row reused for fresher data opens what it currently
    // shows.
    connect(this, &QAbstractButton::clicked, this, [this] { listes_.ouvrir(c_.id); });
    // Given a function and not a ready list, since c_ is still empty here and changes with
    // definir.
    actions_ = new ActionsAuSurvol(this, QStringLiteral("Options de la conversation"), 4, [this] { return elements(); });
}

// Brings the row up to date in place, for a new row as well as for a reused one. The comparisons
// with c_, actif_ and etat_ must come before those members are overwritten, or no difference would
// be seen.
void LigneDeFil::definir(const ConversationSummary& c) {
    const bool actif = listes_.active(c);
    const auto etat = listes_.etatDe(c);
    // These three values are what the tooltip is made from: the title, then the last message date
    // or, failing that, the update date.
    const bool texteChange = c.title != c_.title || c.lastMessageAt != c_.lastMessageAt || c.updatedAt != c_.updatedAt;
    const std::optional<QString> erreur = c.runStatus ? c.runStatus->error : std::nullopt;
    const std::optional<QString> erreurAvant = c_.runStatus ? c_.runStatus->error : std::nullopt;
    // An empty id means the row has not been filled yet, so the badge gets its first state
    // whatever etat_ holds.
    if (etat != etat_ || erreur != erreurAvant || c_.id.isEmpty())
        pastille_->definirEtat(etat, erreur);
    // Compares what the conversation asks for with the marks now on show; the widgets themselves
    // serve as the memory of the previous state.
    const bool marques = (c.origin == u"slack") != marqueDiese() ||
                         (c.ancre && c.ancre->type == u"note") != marqueDeNote();
    const bool repeindre = texteChange || actif != actif_ || marques || c_.id != c.id;
    c_ = c;
    actif_ = actif;
    etat_ = etat;
    // pose_ is false on the first call, which sets both marks even if they already agree.
    if (marques || !pose_) {
        diese_->setVisible(c.origin == u"slack");
        note_->setVisible(c.ancre && c.ancre->type == u"note");
    }
    if (c.ancre && c.ancre->type == u"note")
        note_->definir(*c.ancre);
    // The date is worded relative to the current time given here. An empty tooltip marks a row
    // that has not had its text yet.
    if (texteChange || toolTip().isEmpty()) {
        setAccessibleName(titreDe(c));
        setToolTip(infobulle(c, Plateforme::Horloge::courante().maintenant()));
    }
    pose_ = true;
    // Must follow the setVisible calls, as the start of the title depends on which marks are
    // shown.
    placer();
    if (repeindre)
        update();
}

// isHidden tells whether the mark itself was hidden. isVisible would also be false while the bar
// or a parent is hidden, and definir would then see a change that did not happen.
bool LigneDeFil::marqueDiese() const {
    return !diese_->isHidden();
}

bool LigneDeFil::marqueDeNote() const {
    return !note_->isHidden();
}

QString LigneDeFil::infobulle(const ConversationSummary& c, const QDateTime& maintenant) {
    QStringList lignes;
    lignes << titreDe(c);
    // Falls back on updatedAt when there is no last message. An empty date adds no line, so the
    // tooltip is then the title alone.
    const QString date = Format::quandInfobulle(c.lastMessageAt ? c.lastMessageAt : std::optional(c.updatedAt), maintenant);
    if (!date.isEmpty())
        lignes << date;
    return lignes.join(u'\n');
}

// Builds the entries shared by the button shown on hover and the context menu. They hold copies of
// the conversation and not the row's members, because the row may be redefined or destroyed while
// the menu is open.
ElementsMenu LigneDeFil::elements() const {
    ElementsMenu e;
    QPointer<const LigneDeFil> moi(this);
    const ConversationSummary c = c_;
    ListesLaterales* listes = &listes_;
    auto entree = [](QString titre, Picto picto, std::function<void()> action, bool destructif = false) {
        ElementMenu m;
        m.titre = std::move(titre);
        m.picto = picto;
        m.action = std::move(action);
        m.destructif = destructif;
        return m;
    };
    e << entree(QStringLiteral("Ouvrir la discussion"), Picto::discussion, [listes, c] { listes->ouvrir(c.id); });
    // Taken from the values Chrome gives at this place in the window. The entry appears if the
    // anchor leads to a note and there is a function to open it.
    const auto ouvrirNote = Chrome::valeurs(this).ouvrirNote;
    if (c.ancre && c.ancre->versUneNote() && ouvrirNote) {
        const QString note = c.ancre->id;
        e << entree(QStringLiteral("Ouvrir la note"), Picto::carnet, [ouvrirNote, note] { ouvrirNote(note); });
    }
    e << ElementMenu::separateur();
    // Renaming and moving just place the conversation in a binding of the lists; no sheet is
    // created here.
    e << entree(QStringLiteral("Renommer"), Picto::crayon, [listes, c] { listes->renommage.definir(c); });
    e << entree(QStringLiteral("Déplacer vers…"), Picto::dossier, [listes, c] { listes->rangement.definir(c); });
    e << entree(
        QStringLiteral("Supprimer"), Picto::corbeille,
        [moi, listes, c] {
            // The row is the parent of the confirmation, so without it nothing is asked. The
            // const_cast is needed because elements is const while the request wants a modifiable
            // widget. The answer comes later still, which is why the lists are held there by a
            // QPointer of their own.
            if (moi)
                RangeeConversation::demanderLaSuppression(const_cast<LigneDeFil*>(moi.data()), c,
                                                          [l = QPointer<ListesLaterales>(listes), c] {
                                                              if (l)
                                                                  l->supprimer(c);
                                                          });
        },
        true);
    return e;
}

QSize LigneDeFil::sizeHint() const {
    return {200, sous_ ? 28 : 32};
}

void LigneDeFil::placer() {
    // Pastille, marques, puis le titre : 8 points de marge à gauche, 8 entre chaque élément.
    double x = 8;
    const int h = height();
    // Centres the 16-point badge: 8 points from the top in a row of 32, 6 in a sub-row of 28.
    pastille_->setGeometry(int(x), (h - 16) / 2, 16, 16);
    x += 16 + 8;
    for (QWidget* marque : std::initializer_list<QWidget*>{diese_, note_}) {
        // A hidden mark takes no room, so the title moves left to fill its place.
        if (marque->isHidden())
            continue;
        marque->setGeometry(int(x), (h - 14) / 2, 14, 14);
        x += 14 + 8;
    }
    // Without a mark the title starts at 8 + 16 + 8 = 32, with one at 54, with both at 76.
    // paintEvent relies on this value.
    debutTitre_ = x;
}

void LigneDeFil::resizeEvent(QResizeEvent* e) {
    QAbstractButton::resizeEvent(e);
    placer();
}

void LigneDeFil::paintEvent(QPaintEvent*) {
    // A pressed row gets the same background as the active one, which answers the click at once.
    Barre::peindreFond(this, actif_ || isDown(), survolee_);
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    // 28 points à droite : la place du bouton d'actions.
    const QRectF zone(debutTitre_, 0, std::max(0.0, width() - debutTitre_ - 28), height());
    // In a row 240 wide with one mark, the title has 240 - 54 - 28 = 158 points. The floor at 0
    // keeps a very narrow row from giving a negative width.
    dessinerTitre(p, this, zone, titreDe(c_), actif_, &Palette::navEncre);
}

void LigneDeFil::enterEvent(QEnterEvent* e) {
    survolee_ = true;
    update();
    QAbstractButton::enterEvent(e);
}

void LigneDeFil::leaveEvent(QEvent* e) {
    survolee_ = false;
    update();
    QAbstractButton::leaveEvent(e);
}

void LigneDeFil::contextMenuEvent(QContextMenuEvent* e) {
    // The same entries as the hover button, opened at the pointer.
    MenuContextuel::ouvrir(this, e->globalPos(), QStringLiteral("Options de la conversation"), elements());
}

// ---- RangeeDeProjet ----

RangeeDeProjet::RangeeDeProjet(const Projet& projet, QWidget* parent) : QAbstractButton(parent) {
    setText(texteMontre(projet.name));
    setAccessibleName(text());
    setFixedHeight(32);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* l = new QHBoxLayout(this);
    // The title is not in this layout, it is painted: these margins, the spacing and the 20-point
    // thumbnail fix the 28 and 36 used in paintEvent.
    l->setContentsMargins(0, 0, 8, 0);
    l->setSpacing(8);
    l->addWidget(new VignetteProjet(projet, 20, this));
    // Holds the thumbnail against the left edge, since nothing else fills the layout.
    l->addStretch(1);
    Barre::habillerRangee(this);
}

void RangeeDeProjet::definirActive(bool active) {
    // remplirSousListe calls this at each refresh; the test avoids repainting rows that have not
    // changed.
    if (active == actif_)
        return;
    actif_ = active;
    update();
}

void RangeeDeProjet::paintEvent(QPaintEvent*) {
    Barre::peindreFond(this, actif_ || isDown(), survolee_);
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    // The title starts after the thumbnail and its gap, 20 + 8 = 28, and leaves 8 free on the
    // right. A row 200 wide therefore gives it 200 - 36 = 164.
    const QRectF zone(28, 0, std::max(0, width() - 36), height());
    dessinerTitre(p, this, zone, text(), actif_, &Palette::navEncre);
}

void RangeeDeProjet::enterEvent(QEnterEvent* e) {
    survolee_ = true;
    update();
    QAbstractButton::enterEvent(e);
}

void RangeeDeProjet::leaveEvent(QEvent* e) {
    survolee_ = false;
    update();
    QAbstractButton::leaveEvent(e);
}

// ---- LigneProvisoire ----

LigneProvisoire::LigneProvisoire(const QString& titre, bool sous, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("provisoire"));
    setFixedHeight(sous ? 28 : 32);
    // The spinner says nothing to a screen reader, so the name states that the discussion is being
    // created.
    setAccessibleName(titre + QStringLiteral(", discussion en cours de création"));
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(8, 0, 8, 0);
    l->setSpacing(8);
    auto* rouet = new Rouet(16, std::nullopt, this);
    rouet->setFixedSize(16, 16);
    l->addWidget(rouet);
    l->addWidget(new Texte(titre, Typographie::texte(14, QFont::Normal), &Palette::navEncreAttenuee, this), 1);
}

void LigneProvisoire::paintEvent(QPaintEvent*) {
    // Painted with the active background at all times and without a hover state: this is a plain
    // widget that cannot be clicked.
    Barre::peindreFond(this, true, false);
}

// ---- GroupeLateral ----

GroupeLateral::GroupeLateral(const std::optional<QString>& titre, std::optional<Action> action, QWidget* parent)
    : QWidget(parent) {
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(8, 8, 8, 8);
    l->setSpacing(4);
    // The action lives in the title line. Without a title it is ignored, bouton_ is not created,
    // and definirAction then does nothing.
    if (titre) {
        auto* ligne = new QWidget(this);
        ligne->setFixedHeight(32);
        auto* h = new QHBoxLayout(ligne);
        h->setContentsMargins(8, 0, 8, 0);
        h->addWidget(new Texte(*titre, Typographie::texte(12, QFont::Medium), &Palette::navEncreAttenuee, ligne));
        h->addStretch();
        if (action) {
            auto* b = new BoutonSansDessin(ligne);
            bouton_ = b;
            pictoAction_ = new PictoVue(action->picto, 16, std::nullopt, std::nullopt, b);
            pictoAction_->definirRole(&Palette::navEncreAttenuee);
            pictoAction_->setAttribute(Qt::WA_TransparentForMouseEvents);
            // Centres the 16-point picture in the 20-point button: (20 - 16) / 2 = 2.
            pictoAction_->move(2, 2);
            b->setFixedSize(20, 20);
            Barre::habillerRangee(b);
            // Connected once; later changes of action replace faire_ and leave this connection
            // alone.
            connect(b, &QAbstractButton::clicked, this, [this] {
                // Une copie : l'action peut en poser une autre pendant qu'elle s'exécute.
                if (const auto faire = faire_)
                    faire();
            });
            h->addWidget(b);
            // Must come after bouton_ and pictoAction_ are set, since it returns at once without a
            // button and writes to both.
            definirAction(*action);
        }
        l->addWidget(ligne);
    }
    // The layout that derived groups fill through contenu(), always below the title line.
    contenu_ = new QVBoxLayout;
    contenu_->setContentsMargins(0, 0, 0, 0);
    contenu_->setSpacing(4);
    l->addLayout(contenu_);
}

// Puts the fields of the group in the order seen on screen. It has to run again after rows are
// created, because Qt places a new widget at the end of the window's focus chain, wherever its
// layout shows it.
void GroupeLateral::ordonnerLeClavier() {
    QList<QWidget*> champs;
    champsDeLaDisposition(layout(), champs);
    if (champs.isEmpty())
        return;
    // Le champ qui précède le groupe dans la fenêtre : le groupe vient juste après lui.
    QWidget* avant = nullptr;
    // Walks back through the chain, which is a ring, and stops on returning to the group if
    // nothing outside takes Tab.
    for (QWidget* w = previousInFocusChain(); w && w != this; w = w->previousInFocusChain())
        if ((w->focusPolicy() & Qt::TabFocus) && !isAncestorOf(w)) {
            avant = w;
            break;
        }
    // Links the fields pair by pair: with X before the group and fields A, B, C, the calls are
    // X-A, A-B, B-C. When avant is null the first field just starts the series.
    for (QWidget* champ : std::as_const(champs)) {
        if (avant)
            QWidget::setTabOrder(avant, champ);
        avant = champ;
    }
}

void GroupeLateral::definirAction(const Action& action) {
    if (!bouton_)
        return;
    // The click handler reads faire_ when clicked, so the new action holds from the next click.
    faire_ = action.faire;
    pictoAction_->definirPicto(action.picto);
    bouton_->setAccessibleName(action.libelle);
    bouton_->setToolTip(action.libelle);
}

// ---- GroupeDesFils ----

GroupeDesFils::GroupeDesFils(ListesLaterales& listes, QWidget* parent)
    : GroupeLateral(QStringLiteral("Conversations"),
                    Action{Picto::loupe, QStringLiteral("Rechercher une conversation"), [&listes] { listes.basculerRecherche(); }},
                    parent),
      listes_(listes) {
    // The action given to the base class uses the parameter listes, because the member listes_
    // does not exist yet while the base is being built.
    setObjectName(QStringLiteral("groupeConversations"));
    champ_ = new ChampRecherche(QStringLiteral("Rechercher une conversation"), true, false, false, this);
    // Set before texteChange is connected, so the initial text is not sent back to the lists as
    // typing.
    champ_->definirTexte(listes.recherche().valeur());
    auto* porteChamp = new QVBoxLayout;
    porteChamp->setContentsMargins(0, 0, 0, 4);
    porteChamp->addWidget(champ_);
    contenu()->addLayout(porteChamp);
    connect(champ_, &ChampRecherche::texteChange, this, [this](const QString& t) { listes_.recherche().definir(t); });
    // The input receives the keys, not the group: the filter is how eventFilter gets to see Escape
    // and Down.
    champ_->saisie()->installEventFilter(this);
    connect(&listes.recherche(), &LiaisonBase::change, this, [this] {
        // Ends the loop between the field and the binding: typing defines the binding, which
        // signals a change, and the text is then already equal.
        if (champ_->texte() != listes_.recherche().valeur())
            champ_->definirTexte(listes_.recherche().valeur());
    });

    porteProvisoire_ = new QVBoxLayout;
    porteProvisoire_->setContentsMargins(0, 0, 0, 0);
    contenu()->addLayout(porteProvisoire_);

    squelette_ = new QWidget(this);
    squelette_->setAccessibleName(QStringLiteral("Chargement des conversations"));
    auto* s = new QVBoxLayout(squelette_);
    s->setContentsMargins(8, 8, 8, 8);
    s->setSpacing(12);
    for (double largeur : {150.0, 110.0, 170.0})
        s->addWidget(new BarreSquelette(largeur, 11, squelette_));
    contenu()->addWidget(squelette_);

    texteVide_ = new Texte(QString(), Typographie::texte(12, QFont::Normal), &Palette::navEncreAttenuee, this);
    texteVide_->setContentsMargins(8, 6, 8, 6);
    contenu()->addWidget(texteVide_);

    rangees_ = new QVBoxLayout;
    rangees_->setContentsMargins(0, 0, 0, 0);
    rangees_->setSpacing(4);
    contenu()->addLayout(rangees_);
    // Keeps the link between a conversation id and its row inside rangees_; the rows are not to be
    // added to that layout by hand.
    lignes_ = std::make_unique<ListeACles>(rangees_);

    toutes_ = new RangeeDeNavigation(QStringLiteral("Voir toutes les discussions"), Picto::horloge, true, this);
    connect(toutes_, &QAbstractButton::clicked, this,
            [this] { listes_.navigationDe().allerA(DestinationLaterale::de(Cas::discussions)); });
    contenu()->addWidget(toutes_);

    connect(&listes, &ListesLaterales::conversationsChangees, this, &GroupeDesFils::actualiser);
    connect(&listes, &ListesLaterales::rechercheOuverteChange, this, &GroupeDesFils::actualiser);
    // Last, because it uses the widgets and the keyed list created above.
    actualiser();
}

// Gives the empty state on show, the skeleton first, or null when neither is shown. isHidden is
// used so that the answer holds even before the window appears.
QWidget* GroupeDesFils::vide() const {
    if (!squelette_->isHidden())
        return squelette_;
    return texteVide_->isHidden() ? nullptr : texteVide_;
}

void GroupeDesFils::actualiser() {
    // Rereads everything from the lists whichever signal called it, so it can run as often as
    // needed. The rows are set after the rest, and the Tab order after the rows.
    const bool ouverte = listes_.rechercheOuverte();
    champ_->setVisible(ouverte);
    definirAction(ouverte ? Action{Picto::croix, QStringLiteral("Fermer la recherche"), [this] { listes_.basculerRecherche(); }}
                          : Action{Picto::loupe, QStringLiteral("Rechercher une conversation"), [this] {
                                       // Le champ ouvert par le bouton prend le clavier : on y tape aussitôt.
                                       listes_.basculerRecherche();
                                       // Checked after the toggle: the focus moves only if the
                                       // search did end up open.
                                       if (listes_.rechercheOuverte())
                                           champ_->saisie()->setFocus(Qt::OtherFocusReason);
                                   }});

    const auto provisoire = listes_.provisoire();
    // Compared with the title of the previous refresh, so an unchanged provisional line keeps its
    // widget and its spinner does not start over.
    if (provisoire != titreProvisoire_) {
        delete provisoire_;
        if (provisoire) {
            provisoire_ = new LigneProvisoire(*provisoire, false, this);
            porteProvisoire_->addWidget(provisoire_);
        }
        titreProvisoire_ = provisoire;
    }

    const auto vide = listes_.vide();
    // One state drives both widgets, so the skeleton and the text are not shown together; with
    // another value of vide both are hidden.
    squelette_->setVisible(vide == ListesLaterales::Vide::squelette);
    texteVide_->setVisible(vide == ListesLaterales::Vide::aucuneConversation ||
                           vide == ListesLaterales::Vide::aucunResultat);
    if (!texteVide_->isHidden())
        texteVide_->setText(vide == ListesLaterales::Vide::aucunResultat ? QStringLiteral("Aucun résultat.")
                                                                          : QStringLiteral("Aucune conversation."));
    toutes_->definirActive(listes_.navigationDe().destination().est(Cas::discussions));

    // Les rangées déjà là se mettent à jour ; les autres se font ; l'ordre suit la liste.
    lignes_->poser(
        listes_.visibles(), [](const ConversationSummary& c) { return c.id; },
        [this](const ConversationSummary& c) {
            // A new row is filled before it is handed over, so it is not seen empty.
            auto* l = new LigneDeFil(listes_, false, this);
            l->definir(c);
            return l;
        },
        [](QWidget* l, const ConversationSummary& c) {
            static_cast<LigneDeFil*>(l)->definir(c);
            // True means that the row was updated and is kept, so focus and hover survive a
            // refresh.
            return true;
        });
    ordonnerLeClavier();
}

bool GroupeDesFils::eventFilter(QObject* objet, QEvent* e) {
    // Other objects and events take the normal path of the base class.
    if (objet != champ_->saisie() || e->type() != QEvent::KeyPress)
        return GroupeLateral::eventFilter(objet, e);
    const auto* k = static_cast<QKeyEvent*>(e);
    // A shortcut with Ctrl, Shift or the like stays with the input. The keypad flag is set aside
    // because Qt also sets it on the arrow keys on macOS.
    if ((k->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    if (k->key() == Qt::Key_Escape && listes_.rechercheOuverte()) {
        // Comme la croix : la recherche se ferme et se vide, le clavier revient au bouton.
        listes_.basculerRecherche();
        if (QAbstractButton* b = boutonDAction())
            b->setFocus(Qt::OtherFocusReason);
        // True stops the event here, so Escape does not also reach the input.
        return true;
    }
    if (k->key() == Qt::Key_Down) {
        for (LigneDeFil* l : lignes())
            if (l->isVisible()) {
                // Down enters the list at its first visible row. The Tab reason records the focus
                // as coming from the keyboard.
                l->setFocus(Qt::TabFocusReason);
                return true;
            }
    }
    // Includes Down with no row to go to: the input then handles the key itself.
    return false;
}

QList<LigneDeFil*> GroupeDesFils::lignes() const {
    QList<LigneDeFil*> l;
    // The cast holds because actualiser is where this list gets its rows, and it creates
    // LigneDeFil alone.
    for (QWidget* r : lignes_->rangees())
        l << static_cast<LigneDeFil*>(r);
    return l;
}

LigneDeFil* GroupeDesFils::ligne(const QString& id) const {
    return static_cast<LigneDeFil*>(lignes_->rangee(id));
}

// ---- GroupeDesProjets ----

GroupeDesProjets::GroupeDesProjets(ListesLaterales& listes, QWidget* parent)
    : GroupeLateral(QStringLiteral("Projets"), std::nullopt, parent), listes_(listes) {
    setObjectName(QStringLiteral("groupeProjets"));
    auto* rangees = new QVBoxLayout;
    rangees->setContentsMargins(0, 0, 0, 0);
    rangees->setSpacing(4);
    contenu()->addLayout(rangees);
    blocs_ = std::make_unique<ListeACles>(rangees);
    nouveau_ = new RangeeDeNavigation(QStringLiteral("Nouveau projet"), Picto::plus, false, this);
    connect(nouveau_, &QAbstractButton::clicked, this, &GroupeDesProjets::nouveauProjetDemande);
    contenu()->addWidget(nouveau_);
    connect(&listes, &ListesLaterales::projetsChanges, this, &GroupeDesProjets::actualiser);
    connect(&listes, &ListesLaterales::depliesChange, this, &GroupeDesProjets::actualiser);
    actualiser();
}

QAbstractButton* GroupeDesProjets::chevron(const QString& id) const {
    QWidget* bloc = blocs_->rangee(id);
    return bloc ? bloc->findChild<QAbstractButton*>(QStringLiteral("chevron")) : nullptr;
}

QList<LigneDeFil*> GroupeDesProjets::lignesDe(const QString& id) const {
    QWidget* bloc = blocs_->rangee(id);
    // The search is recursive and reaches the rows inside the sub-list. A folded project has an
    // empty sub-list and so gives no row.
    return bloc ? bloc->findChildren<LigneDeFil*>() : QList<LigneDeFil*>{};
}

// Builds the fixed part of a project: the line with its chevron and button, then an empty
// sub-list. remplirSousListe finds these pieces again by their object names, so the names
// "chevron", "picto" and "sous" must match in both methods.
QWidget* GroupeDesProjets::construire(const Projet& p) {
    auto* bloc = new QWidget(this);
    bloc->setObjectName(QStringLiteral("projet:") + p.id);
    auto* v = new QVBoxLayout(bloc);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(4);

    auto* ligne = new QWidget(bloc);
    auto* h = new QHBoxLayout(ligne);
    h->setContentsMargins(8, 0, 0, 0);
    h->setSpacing(8);
    auto* chevron = new BoutonSansDessin(ligne);
    chevron->setObjectName(QStringLiteral("chevron"));
    chevron->setFixedSize(16, 32);
    auto* picto = new PictoVue(Picto::chevronDroit, 16, std::nullopt, std::nullopt, chevron);
    picto->setObjectName(QStringLiteral("picto"));
    picto->definirRole(&Palette::navEncreAttenuee);
    picto->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Centres the picture in height: (32 - 16) / 2 = 8.
    picto->move(0, 8);
    Barre::habillerRangee(chevron);
    // The connections outlive p, which is a reference to the caller's item, hence the copy of the
    // id.
    const QString id = p.id;
    connect(chevron, &QAbstractButton::clicked, this, [this, id] { listes_.basculerProjet(id); });
    h->addWidget(chevron);

    auto* bouton = new RangeeDeProjet(p, ligne);
    connect(bouton, &QAbstractButton::clicked, this,
            [this, id] { listes_.navigationDe().allerA(DestinationLaterale::projet(id)); });
    h->addWidget(bouton, 1);
    v->addWidget(ligne);

    // An empty hidden placeholder, so that remplirSousListe has a widget to replace from the first
    // time.
    auto* sous = new QWidget(bloc);
    sous->setObjectName(QStringLiteral("sous"));
    sous->hide();
    v->addWidget(sous);
    return bloc;
}

// Refreshes the chevron and the active state in place, but rebuilds the sub-list whole whenever
// the project is unfolded.
void GroupeDesProjets::remplirSousListe(const QString& id, QWidget* bloc) {
    const bool deplie = listes_.deplie(id);
    auto* chevron = bloc->findChild<QAbstractButton*>(QStringLiteral("chevron"));
    chevron->findChild<PictoVue*>(QStringLiteral("picto"))->definirPicto(deplie ? Picto::chevronBas : Picto::chevronDroit);
    chevron->setAccessibleName(deplie ? QStringLiteral("Replier le projet") : QStringLiteral("Déplier le projet"));
    if (auto* r = bloc->findChild<RangeeDeProjet*>())
        r->definirActive(listes_.navigationDe().destination() == DestinationLaterale::projet(id));

    // The search stops at the direct children, which is where construire and the code below put
    // the sub-list.
    auto* ancienne = bloc->findChild<QWidget*>(QStringLiteral("sous"), Qt::FindDirectChildrenOnly);
    // Replié et déjà vide : rien à refaire.
    if (!deplie && ancienne->isHidden() && !ancienne->layout())
        return;
    auto* sous = new QWidget(bloc);
    sous->setObjectName(QStringLiteral("sous"));
    // The new widget takes the old one's place in the layout before the old one is deleted
    // together with its rows.
    static_cast<QVBoxLayout*>(bloc->layout())->replaceWidget(ancienne, sous);
    delete ancienne;
    sous->setVisible(deplie);
    // On folding, the replacement stays hidden and without a layout, which is the state the test
    // above recognises at the next refresh.
    if (!deplie)
        return;
    auto* h = new QHBoxLayout(sous);
    // 24 is the 8 points of margin plus the 16 of the chevron, so the rule starts at the chevron's
    // right edge.
    h->setContentsMargins(24, 0, 0, 0);
    h->setSpacing(0);
    struct Regle final : QWidget {
        using QWidget::QWidget;
        void paintEvent(QPaintEvent*) override {
            QPainter p(this);
            // Read at each painting, so the rule follows a change of theme. Its opacity is a
            // quarter of the role's own: 0.8 would give 0.2.
            QColor c = Theme::couleur(&Palette::navEncreAttenuee, this);
            c.setAlphaF(c.alphaF() * 0.25);
            p.fillRect(rect(), c);
        }
    };
    auto* trait = new Regle(sous);
    trait->setFixedWidth(1);
    h->addWidget(trait);
    auto* liste = new QVBoxLayout;
    liste->setContentsMargins(4, 0, 0, 0);
    liste->setSpacing(4);
    h->addLayout(liste, 1);
    const auto provisoire = listes_.provisoireDans(id);
    if (provisoire)
        liste->addWidget(new LigneProvisoire(*provisoire, true, sous));
    const auto fils = listes_.duProjet(id);
    // A discussion being created already counts as content, so the text waits until there is
    // neither that nor a conversation.
    if (fils.isEmpty() && !provisoire) {
        auto* t = new Texte(QStringLiteral("Aucune conversation."), Typographie::texte(12, QFont::Normal),
                            &Palette::navEncreAttenuee, sous);
        t->setContentsMargins(8, 4, 8, 4);
        liste->addWidget(t);
    }
    for (const auto& c : fils) {
        // Made anew at each refresh, unlike the rows of GroupeDesFils; pointers obtained from
        // lignesDe must not be kept across one.
        auto* l = new LigneDeFil(listes_, true, sous);
        l->definir(c);
        liste->addWidget(l);
    }
}

void GroupeDesProjets::actualiser() {
    // Once the session is gone the list is empty, so no project is left to show.
    const QList<Projet> projets = listes_.sessionDe() ? listes_.sessionDe()->projets() : QList<Projet>{};
    // Le nom, l'icône et la couleur font la rangée : qu'un change, elle se refait.
    const auto empreinte = [](const Projet& p) {
        // A missing icon or colour counts as an empty string. Renaming A to B changes {"A", "",
        // ""} into {"B", "", ""}, and the comparison below then fails.
        return QStringList{p.name, p.icon.value_or(QString()), p.color.value_or(QString())};
    };
    blocs_->poser(
        projets, [](const Projet& p) { return p.id; },
        [&](const Projet& p) {
            QWidget* bloc = construire(p);
            // Kept on the block itself, so the fingerprint disappears with it and needs no table
            // of its own.
            bloc->setProperty("empreinte", empreinte(p));
            return bloc;
        },
        [&](QWidget* bloc, const Projet& p) { return bloc->property("empreinte").toStringList() == empreinte(p); });
    // Runs for kept blocks as well as new ones: folding, the active project and the conversations
    // are not part of the fingerprint.
    for (const QString& id : blocs_->ordre())
        remplirSousListe(id, blocs_->rangee(id));
    // After the sub-lists, whose new rows would otherwise come last in the Tab order.
    ordonnerLeClavier();
}
