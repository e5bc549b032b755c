/*
 * Lays a note's content beside a panel holding a comments tab and an activity tab, or shows the
 * panel in a sheet when the width falls below a threshold. Control passes through shared bindings:
 * buttons, the sheet and requests from the comments model change the open flag or the tab, then
 * the suivre methods recompute what is displayed and what must be loaded. Both presentations use
 * the same bindings and models, so switching between them keeps the tab. The last class mirrors
 * these bindings to and from the editor's model, with a guard against echoes.
 */
#include "UI/HistoriqueNote/HistoriqueDeNote.h"

#include "Core/API/API.h"
#include "Core/Issue.h"
#include "Core/NotesCollab/ActiviteDeNoteModele.h"
#include "Core/NotesCollab/Commentaires.h"
#include "UI/Cadres/Chrome.h"
#include "UI/Composants/BoutonFeuille.h"
#include "UI/Composants/CadreDeFeuille.h"
#include "UI/Composants/Dialogues.h"
#include "UI/Composants/VoletDeMenu.h"
#include "UI/Editeur/ContenuDeFeuille.h"
#include "UI/HistoriqueNote/ActiviteVue.h"
#include "UI/HistoriqueNote/CommentairesVue.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QResizeEvent>
#include <QtGui/QShowEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QStackedLayout>
#include <QtWidgets/QVBoxLayout>

QString OngletsDuVolet::libelle(OngletDuVolet onglet) {
    return onglet == OngletDuVolet::commentaires ? QStringLiteral("Commentaires") : QStringLiteral("Activité");
}

// ---- BoutonDOnglet ----

BoutonDOnglet::BoutonDOnglet(QString libelle, QWidget* parent) : QAbstractButton(parent) {
    setText(libelle);
    setAccessibleName(libelle);
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setFont(Typographie::texte(13, QFont::DemiBold));
}

// The margins are added to the measured text: a label 90 wide and 16 high asks for 110 by 32. The
// bottom margin leaves room for the selection line drawn in paintEvent.
QSize BoutonDOnglet::sizeHint() const {
    const QFontMetrics m(font());
    return {m.horizontalAdvance(text()) + 20, m.height() + 16};
}

void BoutonDOnglet::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(font());
    p.setPen(Theme::couleur(isChecked() ? &Palette::encre : &Palette::encreAttenuee, this));
    p.drawText(rect(), Qt::AlignCenter, text());
    if (isChecked()) {
        QPainterPath trait;
        trait.addRoundedRect(QRectF(0, height() - 2, width(), 2), 1, 1);
        p.fillPath(trait, Theme::couleur(&Palette::lien, this));
    }
    // The focus ring stops just above the selection line, so both can show at once: in a button 32
    // high, the ring's lower edge is at 29 and the line fills 30 to 32.
    if (hasFocus()) {
        p.setPen(QPen(Theme::couleur(&Palette::lien, this), 1));
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -3), 6, 6);
    }
}

// ---- VoletDeNote ----

VoletDeNote::VoletDeNote(QString noteId, ActiviteDeNoteModele* activite, CommentairesDeNoteModele* commentaires,
                         Liaison<OngletDuVolet>& onglet, std::function<void(const QString&)> allerAuBloc,
                         bool enFeuille, std::function<void()> fermer, std::function<API*()> api, QWidget* parent)
    : QWidget(parent),
      activiteModele_(activite),
      api_(api),
      noteId_(std::move(noteId)),
      commentaires_(commentaires),
      onglet_(&onglet),
      allerAuBloc_(std::move(allerAuBloc)),
      enFeuille_(enFeuille) {
    setObjectName(QStringLiteral("voletDeNote"));
    auto* colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(0);
    // En feuille, la poignée de la feuille au-dessus des onglets.
    if (enFeuille_)
        colonne->addWidget(new PoigneeDeFeuille(this));
    // La barre des onglets : 12 devant, 8 derrière, 4 dessus, 4 entre les onglets.
    auto* barre = new QHBoxLayout;
    barre->setContentsMargins(12, 4, 8, 0);
    barre->setSpacing(4);
    pile_ = new QStackedLayout;
    // The position in this loop becomes the index in boutons_, contenus_ and pile_. bouton(),
    // contenu(), ongletMontre() and suivre() all take 0 for comments and 1 for activity, so the
    // list of tabs must keep that order.
    for (const OngletDuVolet o : OngletsDuVolet::tous) {
        auto* b = new BoutonDOnglet(OngletsDuVolet::libelle(o), this);
        b->setObjectName(o == OngletDuVolet::commentaires ? QStringLiteral("ongletCommentaires")
                                                          : QStringLiteral("ongletActivite"));
        // The binding belongs to the caller and may be destroyed before the button, hence the
        // guarded pointer tested at each click.
        QPointer<Liaison<OngletDuVolet>> liaison(&onglet);
        connect(b, &QAbstractButton::clicked, this, [this, liaison, o] {
            if (liaison)
                liaison->definir(o);
            // A checkable button toggles itself when clicked, so clicking the current tab unchecks
            // it. Calling suivre directly checks it again even if the binding, set to the value it
            // already had, signals nothing.
            suivre();
        });
        barre->addWidget(b);
        boutons_.append(b);
        // Le cadre nommé de l'onglet ; son contenu se construit la première fois
        // qu'il vient à l'écran (un volet jamais ouvert ne pèse rien).
        auto* contenu = new QWidget(this);
        auto* pose = new QVBoxLayout(contenu);
        pose->setContentsMargins(0, 0, 0, 0);
        contenu->setObjectName(o == OngletDuVolet::commentaires ? QStringLiteral("contenuCommentaires")
                                                                : QStringLiteral("contenuActivite"));
        contenu->setAccessibleName(OngletsDuVolet::libelle(o));
        pile_->addWidget(contenu);
        contenus_.append(contenu);
    }
    barre->addStretch(1);
    // « Plus d'actions » : les e-mails des commentaires, sur leur onglet une fois leur vue lue.
    plus_ = new BoutonPlusDActions(QStringLiteral("Plus d'actions"), 32, true, nullptr, false, false,
                                   [this, api]() -> ElementsMenu {
                                       return GestesDeCommentaires::elements(commentaires_, api ? api() : nullptr);
                                   },
                                   this);
    plus_->setObjectName(QStringLiteral("plusDActionsDuVolet"));
    barre->addWidget(plus_);
    // The model's changes matter here because the extra actions button appears once vue() holds
    // something, which can happen long after construction.
    if (commentaires)
        connect(commentaires, &CommentairesDeNoteModele::change, this, &VoletDeNote::suivre);
    fermer_ = new BoutonRondDeFeuille(Picto::croix, libelleFermer, std::move(fermer), this);
    fermer_->setObjectName(QStringLiteral("fermerLeVolet"));
    barre->addWidget(fermer_);
    colonne->addLayout(barre);
    colonne->addLayout(pile_, 1);
    connect(&onglet, &LiaisonBase::change, this, &VoletDeNote::suivre);
    // Must come after plus_ is created, since suivre dereferences it. The panel is not visible
    // yet, so this call sets the tab and the buttons but builds no tab content.
    suivre();
}

BoutonDOnglet* VoletDeNote::bouton(OngletDuVolet onglet) const {
    return boutons_.value(onglet == OngletDuVolet::commentaires ? 0 : 1);
}

QWidget* VoletDeNote::contenu(OngletDuVolet onglet) const {
    return contenus_.value(onglet == OngletDuVolet::commentaires ? 0 : 1);
}

// Reads the page actually displayed rather than the binding, so it reflects the last run of
// suivre.
OngletDuVolet VoletDeNote::ongletMontre() const {
    return pile_->currentIndex() == 0 ? OngletDuVolet::commentaires : OngletDuVolet::activite;
}

// The widget already counts as visible when Qt delivers this event, so this is where suivre gets
// past its visibility test and builds the current tab's content.
void VoletDeNote::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    suivre();
}

// In a sheet nothing is painted, which lets the sheet's own background show through.
void VoletDeNote::paintEvent(QPaintEvent*) {
    if (!enFeuille_)
        QPainter(this).fillRect(rect(), Theme::couleur(&Palette::fond, this));
}

// Applies the binding to the stack, the buttons and the menu, then builds the tab's view if
// needed. It can be called repeatedly: each view is created once and then kept. If the binding is
// gone, the comments tab is used.
void VoletDeNote::suivre() {
    const OngletDuVolet o = onglet_ ? onglet_->valeur() : OngletDuVolet::commentaires;
    const int i = o == OngletDuVolet::commentaires ? 0 : 1;
    pile_->setCurrentIndex(i);
    for (int k = 0; k < boutons_.size(); ++k) {
        boutons_[k]->setChecked(k == i);
        boutons_[k]->update();
    }
    plus_->setVisible(o == OngletDuVolet::commentaires && commentaires_ && commentaires_->vue());
    // Everything above is cheap and runs even while hidden; the views below wait until the panel
    // is on screen.
    if (!isVisible())
        return;
    QWidget* cadre = contenus_.value(i);
    if (o == OngletDuVolet::activite && !activite_ && activiteModele_) {
        // The callback returns noteId_ at the time it is called, so the view is not tied to the
        // note that was current when it was built.
        activite_ = new OngletActivite(activiteModele_, [this] { return noteId_; }, api_, cadre);
        cadre->layout()->addWidget(activite_);
    } else if (o == OngletDuVolet::commentaires && !commentairesVue_ && commentaires_) {
        commentairesVue_ = new OngletCommentaires(commentaires_, [this] { return noteId_; }, api_, allerAuBloc_, cadre);
        cadre->layout()->addWidget(commentairesVue_);
    }
}

// ---- FeuilleDuVolet ----

FeuilleDuVolet::FeuilleDuVolet(VoletDeNote* volet, QWidget* parent)
    : FeuilleDeDialogue(Feuilles::hauteurMax, parent), volet_(volet) {
    setObjectName(QStringLiteral("feuilleDuVolet"));
    definirPresentation(TailleDeFeuille::moyenne, false, std::nullopt);
    // The sheet factory builds the panel without a parent; from here on the sheet owns it and
    // destroys it along with itself.
    volet->setParent(this);
    // Les listes des onglets veulent la hauteur de leurs rangées : la feuille la prend, au plus la fenêtre.
    Chrome::poser(volet, &Chrome::Poses::dansUneFeuille, true);
    ajouterEtire(volet);
    ordre_ = {volet->bouton(OngletDuVolet::commentaires), volet->bouton(OngletDuVolet::activite),
              volet->boutonFermer()};
}

// ---- HistoriqueDeNote ----

HistoriqueDeNote::HistoriqueDeNote(QWidget* contenu, Entrees entrees, QWidget* parent)
    : QWidget(parent), entrees_(std::move(entrees)) {
    setObjectName(QStringLiteral("historiqueDeNote"));
    // These three bindings are required: the constructor dereferences or connects to them
    // unconditionally. The other entries used here are tested before use and may be empty.
    Q_ASSERT(entrees_.activiteOuverte && entrees_.versionsOuvertes && entrees_.onglet);
    auto* rangee = new QHBoxLayout(this);
    rangee->setContentsMargins(0, 0, 0, 0);
    rangee->setSpacing(0);
    // The content takes all the width the panel leaves. It must stay the first item of the layout,
    // because suivre hands the focus back to item 0.
    rangee->addWidget(contenu, 1);
    // Le filet d'un pixel de l'écran entre le contenu et le volet.
    filet_ = new QWidget(this);
    filet_->setObjectName(QStringLiteral("filetDuVolet"));
    filet_->setFixedWidth(1);
    filet_->setAutoFillBackground(true);
    Theme::suivrePalette(filet_, [](QPalette& pal, const QWidget* v) {
        pal.setColor(QPalette::Window, Theme::couleur(&Palette::separateur, v));
    });
    rangee->addWidget(filet_);
    QPointer<Liaison<bool>> ouverte(entrees_.activiteOuverte);
    // One activity model serves both the side panel and the sheet, so what was loaded for one is
    // available to the other.
    activite_ = new ActiviteDeNoteModele(this);
    volet_ = new VoletDeNote(
        entrees_.noteId ? entrees_.noteId() : QString(), activite_, entrees_.commentaires, *entrees_.onglet,
        entrees_.allerAuBloc, false,
        [ouverte] {
            if (ouverte)
                ouverte->definir(false);
        },
        entrees_.api, this);
    volet_->setFixedWidth(VoletDeNote::largeur);
    rangee->addWidget(volet_);
    connect(entrees_.activiteOuverte, &LiaisonBase::change, this, &HistoriqueDeNote::suivre);
    connect(entrees_.onglet, &LiaisonBase::change, this, &HistoriqueDeNote::suivre);
    if (entrees_.commentaires)
        connect(entrees_.commentaires, &CommentairesDeNoteModele::change, this, &HistoriqueDeNote::servirLaDemande);
    // Remembers the mark already known at construction. If there is one, the first call to
    // commentairesChanges rereads; if not, that call just records the mark it finds.
    versionCommentaires_ = entrees_.versionCommentaires ? entrees_.versionCommentaires() : std::nullopt;
    // Copied into locals so that the factories below capture these values instead of this. They
    // call noteId, jeton and api when a sheet is created, so it opens with the values of that
    // moment.
    const auto noteId = entrees_.noteId;
    const auto jeton = entrees_.jeton;
    const auto avant = entrees_.avantRestaurer;
    const auto restauree = entrees_.restauree;
    const auto api = entrees_.api;
    visionneuse_ = feuilleTantQue(this, *entrees_.versionsOuvertes, [=]() -> FeuilleDeDialogue* {
        return new VisionneuseDeVersions(noteId ? noteId() : QString(), jeton ? jeton() : std::nullopt, avant,
                                         restauree, api ? api() : nullptr);
    });
    // Le volet en feuille : le même onglet, la même croix ; la feuille fermée ferme le volet.
    const auto allerAuBloc = entrees_.allerAuBloc;
    CommentairesDeNoteModele* commentaires = entrees_.commentaires;
    ActiviteDeNoteModele* activite = activite_;
    QPointer<Liaison<OngletDuVolet>> onglet(entrees_.onglet);
    feuilleDuVolet_ = feuilleTantQue(this, feuilleOuverte_, [=]() -> FeuilleDeDialogue* {
        if (!onglet)
            return nullptr;
        auto* volet = new VoletDeNote(
            noteId ? noteId() : QString(), activite, commentaires, *onglet, allerAuBloc, true,
            [ouverte] {
                if (ouverte)
                    ouverte->definir(false);
            },
            api);
        return new FeuilleDuVolet(volet);
    });
    // The flag also drops when suivre closes the sheet because the window was widened or the note
    // hidden. enFeuille() is then false, so the panel's open flag stays true and the panel comes
    // back beside the content or at the next show.
    connect(&feuilleOuverte_, &LiaisonBase::change, this, [this, ouverte] {
        // Fermée alors que la place manque encore : par l'utilisateur.
        if (!feuilleOuverte_.valeur() && enFeuille() && ouverte)
            ouverte->definir(false);
    });
    suivre();
}

// Requiring visibility means that a hidden note holds no sheet open. A width exactly equal to
// largeurAVolet still keeps the panel at the side.
bool HistoriqueDeNote::enFeuille() const {
    const bool ouvert = entrees_.activiteOuverte && entrees_.activiteOuverte->valeur();
    return ouvert && isVisible() && width() < largeurAVolet;
}

// Central update, run after any change of binding, size or visibility. It recomputes everything
// from the current state and compares with what it stored last time, so redundant calls start no
// new load.
void HistoriqueDeNote::suivre() {
    const bool ouvert = entrees_.activiteOuverte && entrees_.activiteOuverte->valeur();
    if (ouvert && entrees_.noteId)
        volet_->poserNote(entrees_.noteId());
    const bool feuille = enFeuille();
    const bool cote = ouvert && !feuille;
    filet_->setVisible(cote);
    volet_->setVisible(cote);
    // If the focus is still inside the panel just hidden, it goes to the content, so that typing
    // does not reach a widget nobody sees. With no focused widget, isAncestorOf returns false and
    // nothing moves.
    if (!cote && volet_->isAncestorOf(QApplication::focusWidget()))
        if (QWidget* w = layout()->itemAt(0)->widget())
            w->setFocus(Qt::OtherFocusReason);
    feuilleOuverte_.definir(feuille);
    // L'activité est relue chaque fois que son onglet vient à l'écran, et
    // quand la note change sous lui.
    const std::optional<QString> cle =
        activiteVue() ? std::optional<QString>(entrees_.noteId ? entrees_.noteId() : QString()) : std::nullopt;
    // The key is the note's id while the activity tab is on screen, and empty otherwise. Showing
    // note A loads it; a resize gives A again and loads nothing; going to comments empties the
    // key, so coming back to A loads afresh.
    if (cle != activiteLue_) {
        activiteLue_ = cle;
        if (cle)
            lancerEnFond(activite_->charger(*cle, entrees_.api ? entrees_.api() : nullptr));
    }
    // Les commentaires suivent la note, volet ouvert ou non ; lus et marqués
    // lus seulement quand leur onglet est à l'écran.
    CommentairesDeNoteModele* c = entrees_.commentaires;
    const std::pair<QString, bool> suivi{entrees_.noteId ? entrees_.noteId() : QString(), commentairesVus()};
    // The pair joins the note and whether its comments are on screen. From {A, false}, opening the
    // tab gives {A, true} and starts a read; closing it tells the model without reading. The pair
    // is stored before the calls, so a nested run with the same pair stops at this test.
    if (c && isVisible() && suivi != commentairesSuivis_) {
        commentairesSuivis_ = suivi;
        c->suivre(suivi.first);
        c->panneauAffiche(suivi.second);
        if (suivi.second)
            lancerEnFond(c->lire(entrees_.api ? entrees_.api() : nullptr, true));
    }
}

// Does not look at the width: the comments count as seen both at the side and in the sheet.
bool HistoriqueDeNote::commentairesVus() const {
    const bool ouvert = entrees_.activiteOuverte && entrees_.activiteOuverte->valeur();
    return ouvert && isVisible() && entrees_.onglet && entrees_.onglet->valeur() == OngletDuVolet::commentaires;
}

void HistoriqueDeNote::commentairesChanges() {
    const std::optional<QString> marque = entrees_.versionCommentaires ? entrees_.versionCommentaires() : std::nullopt;
    // Must be taken before the mark is overwritten. Going from no mark to "a" only records it;
    // from "a" to "b" rereads. The two marks are not compared, so a call that finds "a" again
    // rereads too.
    const bool relire = versionCommentaires_.has_value();
    versionCommentaires_ = marque;
    // La première marque reçue ne relit rien.
    if (relire && entrees_.commentaires)
        lancerEnFond(entrees_.commentaires->lire(entrees_.api ? entrees_.api() : nullptr, commentairesVus()));
}

void HistoriqueDeNote::servirLaDemande() {
    CommentairesDeNoteModele* c = entrees_.commentaires;
    // The model signals for other changes as well, so the number tells a new request from one
    // already served: after request 4, later signals still carrying 4 are ignored.
    if (!c || !c->demande() || c->demande()->numero <= demandeVue_)
        return;
    // Recorded before the bindings change, because their signals run suivre, which calls the model
    // and could lead back here.
    demandeVue_ = c->demande()->numero;
    // A toggle request closes the panel if the comments are what is on screen. If the panel is
    // closed or on the activity tab, it opens the comments like an ordinary request.
    if (c->demande()->bascule && commentairesVus()) {
        entrees_.activiteOuverte->definir(false);
        return;
    }
    // The tab is set before the panel opens. In the reverse order, a panel last left on activity
    // would open there first and start a needless load.
    entrees_.onglet->definir(OngletDuVolet::commentaires);
    entrees_.activiteOuverte->definir(true);
}

bool HistoriqueDeNote::activiteVue() const {
    const bool ouvert = entrees_.activiteOuverte && entrees_.activiteOuverte->valeur();
    return ouvert && isVisible() && entrees_.onglet && entrees_.onglet->valeur() == OngletDuVolet::activite;
}

// Loads directly, since the key kept by suivre has not changed. With the tab off screen nothing is
// needed: suivre loads the activity when it returns.
void HistoriqueDeNote::activiteChangee() {
    if (activiteVue())
        lancerEnFond(activite_->charger(entrees_.noteId ? entrees_.noteId() : QString(),
                                        entrees_.api ? entrees_.api() : nullptr));
}

void HistoriqueDeNote::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    suivre();
}

void HistoriqueDeNote::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    suivre();
}

void HistoriqueDeNote::hideEvent(QHideEvent* e) {
    QWidget::hideEvent(e);
    // Spontaneous events come from the window system, for instance when the window is minimized,
    // and leave everything in place. For a real hide, suivre sees the note as not visible, closes
    // the sheet and empties the activity key.
    if (!e->spontaneous()) {
        suivre();
        // Revenue à l'écran, la note et ses commentaires se suivent à nouveau.
        commentairesSuivis_.reset();
    }
}

// ---- EtatsDuVolet ----

EtatsDuVolet::EtatsDuVolet(NoteEditeurModele* editeur, QObject* parent) : QObject(parent), editeur_(editeur) {
    // The first read comes before the connections, so the bindings take the model's values without
    // writing anything back.
    lire();
    if (editeur)
        connect(editeur, &NoteEditeurModele::gesteChange, this, &EtatsDuVolet::lire);
    // The bindings have different value types; casting them to their common base lets one list
    // hold all three.
    for (LiaisonBase* l : {static_cast<LiaisonBase*>(&activiteOuverte), static_cast<LiaisonBase*>(&versionsOuvertes),
                           static_cast<LiaisonBase*>(&onglet)})
        connect(l, &LiaisonBase::change, this, &EtatsDuVolet::ecrire);
}

void EtatsDuVolet::lire() {
    if (!editeur_)
        return;
    // Les trois liaisons changent avant que l'une d'elles ne réécrive le modèle.
    lecture_ = true;
    // Without the flag, this first change would run ecrire, which would copy the old open states
    // back over the model's new ones. The tab goes first so that whoever reacts to the opening
    // finds the right tab.
    onglet.definir(editeur_->ongletDuVolet);
    activiteOuverte.definir(editeur_->activiteOuverte);
    versionsOuvertes.definir(editeur_->versionsOuvertes);
    lecture_ = false;
}

void EtatsDuVolet::ecrire() {
    if (!editeur_ || lecture_)
        return;
    // Stops here when the model already agrees, so gesteChange is emitted only for a real
    // difference.
    if (editeur_->ongletDuVolet == onglet.valeur() && editeur_->activiteOuverte == activiteOuverte.valeur() &&
        editeur_->versionsOuvertes == versionsOuvertes.valeur())
        return;
    editeur_->ongletDuVolet = onglet.valeur();
    editeur_->activiteOuverte = activiteOuverte.valeur();
    editeur_->versionsOuvertes = versionsOuvertes.valeur();
    // Emitted once all three fields are written, because the signal runs lire, which copies them
    // back into the bindings. The values are equal by then and lecture_ blocks ecrire, so the
    // exchange ends there.
    emit editeur_->gesteChange();
}
