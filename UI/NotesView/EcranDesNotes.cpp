/*
 * Builds the notes screen and keeps it in step with its model. Folders, list and note sit side by
 * side in a row placed by hand; a change in the model runs suivre, which sets widths and
 * visibility, rebuilds the header if what it shows has changed, and opens the sheets the model
 * asks for. User actions travel the other way, as calls on the model, many of them coroutines
 * started in the background. The page's actions are lent to the header, so they have to be
 * returned before a header is deleted.
 */
#include "UI/NotesView/EcranDesNotes.h"

#include "Core/Issue.h"
#include "Core/NotesView/NotesView.h"
#include "Core/Notifications.h"
#include "UI/Application/IntentionsMac.h"
#include "UI/Cadres/CommandesFlottantes.h"
#include "UI/Cadres/EnteteEcran.h"
#include "UI/Composants/Animateur.h"
#include "UI/Composants/CadreDeFeuille.h"
#include "UI/Composants/Dialogues.h"
#include "UI/NotesView/ColonneDeLaNote.h"
#include "UI/NotesView/ColonneDesDossiers.h"
#include "UI/NotesView/ColonneDesNotes.h"
#include "UI/NotesView/EnteteDeListe.h"
#include "UI/NotesView/EnteteDesDossiers.h"
#include "UI/NotesView/OutilsDeLaColonne.h"
#include "UI/Racine/NavigationLaterale.h"
#include "UI/Theme.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

namespace {

// Un filet vertical d'un point, à la couleur des bordures.
class Filet final : public QWidget {
public:
    explicit Filet(QWidget* parent) : QWidget(parent) { setFixedWidth(1); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Theme::couleur(&Palette::bordure, this));
    }
};

// Un cadre peint d'une couleur de la palette, à une opacité donnée par-dessus les cartes.
class CadreDeColonne final : public QWidget {
public:
    // The tint is the opacity of the field colour laid over the card colour. The folders use 0.3;
    // the list uses 0, which skips the second fill.
    CadreDeColonne(double teinte, QWidget* parent) : QWidget(parent), teinte_(teinte) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Theme::couleur(&Palette::carte, this));
        if (teinte_ > 0)
            p.fillRect(rect(), Theme::avecOpacite(Theme::couleur(&Palette::champ, this), teinte_));
    }

private:
    double teinte_;
};

// La rangée des colonnes : chacune à sa largeur, côte à côte, la dernière
// prend le reste. Jamais l'une sous l'autre : une rangée trop étroite laisse
// déborder la dernière au bord, où la fenêtre la coupe.
class RangeeDesColonnes final : public QWidget {
public:
    using QWidget::QWidget;
    // The order of the calls is the order from left to right. The event filter is what tells the
    // row that a column was shown or hidden.
    void ajouter(QWidget* colonne) {
        colonnes_ << colonne;
        colonne->installEventFilter(this);
    }
    // Hidden columns take no room. The others, except the last, get their minimum width, so they
    // need a fixed width to be laid out properly. With folders at 224, a list at 300 and the
    // 1-point line in a row 1000 wide, the note starts at x = 525 and gets 475.
    void placer() {
        int x = 0;
        for (qsizetype i = 0; i < colonnes_.size(); ++i) {
            QWidget* c = colonnes_[i];
            if (c->isHidden())
                continue;
            // Last by its place in the list, not among the visible ones: if the last column were
            // hidden, no other would take the remaining width.
            const bool derniere = i == colonnes_.size() - 1;
            const int l = derniere ? std::max(0, width() - x) : c->minimumWidth();
            c->setGeometry(x, 0, l, height());
            // The width is read back because setGeometry clamps to the column's minimum and
            // maximum. A last column squeezed to 0 still keeps its minimum and overflows.
            x += c->width();
        }
    }

protected:
    void resizeEvent(QResizeEvent*) override { placer(); }
    bool eventFilter(QObject* objet, QEvent* evenement) override {
        // Une colonne montrée ou cachée : la rangée se repose.
        if ((evenement->type() == QEvent::Show || evenement->type() == QEvent::Hide) && colonnes_.contains(objet))
            placer();
        return QWidget::eventFilter(objet, evenement);
    }
    // The row has no layout of its own, so Qt sends it this event when a visible child changes its
    // size constraints.
    bool event(QEvent* e) override {
        // Une colonne a changé de largeur.
        if (e->type() == QEvent::LayoutRequest)
            placer();
        return QWidget::event(e);
    }

private:
    QList<QWidget*> colonnes_;
};

}  // namespace

// ---- La poignée de largeur ----

PoigneeDeLargeur::PoigneeDeLargeur(NotesView* modele, QWidget* parent)
    : QWidget(parent), modele_(modele), survolAnime_(new Animateur(0, this)) {
    setFixedWidth(largeur);
    connect(survolAnime_, &Animateur::change, this, qOverload<>(&QWidget::update));
    setCursor(Qt::SplitHCursor);
    setAttribute(Qt::WA_Hover);
    setAccessibleName(QStringLiteral("Largeur de la liste"));
}

void PoigneeDeLargeur::enterEvent(QEnterEvent*) {
    survol_ = true;
    survolAnime_->viser(1, Theme::mouvementReduit() ? 0 : dureeDuSurvol);
}

void PoigneeDeLargeur::leaveEvent(QEvent*) {
    survol_ = false;
    survolAnime_->viser(0, Theme::mouvementReduit() ? 0 : dureeDuSurvol);
}

// Halfway through the animation, at 0.5, the line is 2 points thick and paintEvent centres it at x
// = 3.5 in the 9-point handle.
double PoigneeDeLargeur::epaisseur() const {
    return 1 + 2 * survolAnime_->valeur();
}

void PoigneeDeLargeur::mousePressEvent(QMouseEvent* e) {
    // Global coordinates, because the handle moves with the list it resizes: a position relative
    // to the handle would shift during the drag. Only the left button sets depart_, and without it
    // mouseMoveEvent does nothing.
    if (e->button() == Qt::LeftButton)
        depart_ = e->globalPosition().x();
}

void PoigneeDeLargeur::mouseMoveEvent(QMouseEvent* e) {
    if (!depart_ || !modele_)
        return;
    // The distance is counted from the press, not from the previous move: pressed at 500, a
    // pointer at 530 gives 30, then at 545 gives 45. The model therefore receives the total offset
    // each time.
    const double translation = e->globalPosition().x() - *depart_;
    // Le glissement commence à dix points.
    if (!glisse_ && std::abs(translation) < NotesView::distanceDeGlissement)
        return;
    // Once set, the threshold no longer applies, so the pointer can come back within ten points of
    // the start and the list still follows.
    glisse_ = true;
    modele_->glisserLaPoignee(translation);
}

// A plain click never set glisse_, so the model is not told of the end of a drag that did not
// begin. The state is reset in either case, ready for the next press.
void PoigneeDeLargeur::mouseReleaseEvent(QMouseEvent*) {
    if (glisse_ && modele_)
        modele_->finirLeGlissement();
    depart_.reset();
    glisse_ = false;
}

void PoigneeDeLargeur::paintEvent(QPaintEvent*) {
    // Le filet s'élargit et passe à la couleur des liens au fil du survol.
    QPainter p(this);
    const double l = epaisseur();
    const QRectF filet((width() - l) / 2, 0, l, height());
    // The border colour is painted in full, then the link colour over it at the animation's value,
    // so the two blend gradually: at 0 only the border shows, at 1 the link colour is at full
    // strength.
    p.fillRect(filet, Theme::couleur(&Palette::bordure, this));
    p.fillRect(filet, Theme::avecOpacite(Theme::couleur(&Palette::lien, this), survolAnime_->valeur()));
}

EcranDesNotes::EcranDesNotes(API& api, IntentionsMac& intentions, QWidget* parent)
    : QWidget(parent), intentions_(&intentions) {
    setObjectName(QStringLiteral("ecranDesNotes"));
    // Owned by the screen and shared by its columns. The callbacks handed to sheets, probes and
    // the header hold a QPointer to it and do nothing once it is gone.
    modele_ = new NotesView(&api, this);

    auto* pile = new QVBoxLayout(this);
    pile->setContentsMargins(0, 0, 0, 0);
    pile->setSpacing(0);
    auto* rangee = new RangeeDesColonnes(this);
    // The row takes all the height left over. refaireLEntete later inserts the header at index 0,
    // above it.
    pile->addWidget(rangee, 1);
    rangee_ = rangee;

    cadreDesDossiers_ = new CadreDeColonne(0.3, rangee);
    cadreDesDossiers_->setFixedWidth(largeurDesDossiers);
    auto* ld = new QHBoxLayout(cadreDesDossiers_);
    ld->setContentsMargins(0, 0, 0, 0);
    ld->setSpacing(0);
    auto* pileDesDossiers = new QVBoxLayout;
    pileDesDossiers->setContentsMargins(0, 0, 0, 0);
    pileDesDossiers->setSpacing(0);
    enteteDesDossiers_ = new EnteteDesDossiers(modele_, cadreDesDossiers_);
    pileDesDossiers->addWidget(enteteDesDossiers_);
    dossiers_ = new ColonneDesDossiers(modele_, cadreDesDossiers_);
    pileDesDossiers->addWidget(dossiers_, 1);
    ld->addLayout(pileDesDossiers, 1);
    // This line lies inside the 224-point frame, which leaves 223 for the folders, and it
    // disappears with the frame without any code of its own.
    auto* filetDesDossiers = new Filet(cadreDesDossiers_);
    ld->addWidget(filetDesDossiers);
    rangee->ajouter(cadreDesDossiers_);

    cadreDeLaListe_ = new CadreDeColonne(0, rangee);
    auto* ll = new QVBoxLayout(cadreDeLaListe_);
    ll->setContentsMargins(0, 0, 0, 0);
    ll->setSpacing(0);
    enteteDeListe_ = new EnteteDeListe(modele_, cadreDeLaListe_);
    ll->addWidget(enteteDeListe_);
    liste_ = new ColonneDesNotes(modele_, cadreDeLaListe_);
    ll->addWidget(liste_, 1);
    rangee->ajouter(cadreDeLaListe_);
    // La poignée ne prend qu'un point de la rangée ; sa prise de neuf points chevauche ses voisines.
    auto* filet = new Filet(rangee);
    rangee->ajouter(filet);
    poignee_ = new PoigneeDeLargeur(modele_, rangee);
    // The handle is not one of the row's columns, so placer never moves it. The screen watches
    // this line instead and its eventFilter carries the handle along.
    filet->installEventFilter(this);
    filet_ = filet;

    note_ = new ColonneDeLaNote(modele_, rangee);
    // Added after the other columns, since the last one receives the remaining width.
    rangee->ajouter(note_);
    connect(note_, &ColonneDeLaNote::pageChangee, this, &EcranDesNotes::refaireLEntete);

    // Les outils des colonnes : à l'écran, prêtés à la barre ; ils se calent sur ces deux sondes.
    outils_ = new OutilsDeLaColonne(modele_, this);
    outils_->hide();
    QPointer<NotesView> pm(modele_);
    new SondeDeFenetre(filetDesDossiers, [pm](const QRectF& r) {
        if (pm)
            pm->mesurerLeFiletDesDossiers(r);
    });
    new SondeDeFenetre(poignee_, [pm](const QRectF& r) {
        if (pm)
            pm->mesurerLaPoignee(r);
    });
    // New measurements only affect the columns' visibility and the header; change goes through the
    // whole of suivre, sheets included.
    connect(modele_, &NotesView::mesuresChangees, this, &EcranDesNotes::placerLesColonnes);

    connect(modele_, &NotesView::change, this, &EcranDesNotes::suivre);
    // Text typed in a sheet reaches the model through these bindings as it changes. The
    // confirmation relies on it: creerDossier, for one, is called without a name.
    connect(&nomDuDossier_, &LiaisonBase::change, this, [this] { modele_->poserNomDuDossier(nomDuDossier_.valeur()); });
    connect(&nouveauTitre_, &LiaisonBase::change, this, [this] { modele_->poserNouveauTitre(nouveauTitre_.valeur()); });
    connect(&nouveauNom_, &LiaisonBase::change, this, [this] { modele_->poserNouveauNom(nouveauNom_.valeur()); });
    // Les demandes laissées au programme, servies une fois chacune.
    connect(&intentions, &IntentionsMac::noteDansLaPrincipaleChange, this, &EcranDesNotes::servirLaNoteDemandee);
    connect(&intentions, &IntentionsMac::nouvelleNoteDemandeeChange, this, &EcranDesNotes::servirLaNouvelleNote);
    CentreNotifications::defaut().observer(DossierDemande::notification, this, [this](const QVariantMap& infos) {
        const QVariant objet = infos.value(QStringLiteral("objet"));
        if (objet.typeId() != QMetaType::QString)
            return;
        // Déjà pris au démarrage de l'écran : rien.
        if (!std::exchange(DossierDemande::enAttente(), std::nullopt))
            return;
        // The pending slot only tells whether the request is still to be served; the folder shown
        // is the one carried by the notification.
        modele_->montrerLeDossier(objet.toString());
    });
    // Le suivi de la liste meurt avec l'écran.
    lancerEnFond(modele_->suivreLaListe(
        [] { return QGuiApplication::applicationState() == Qt::ApplicationActive; }));
    // Requests left before the screen existed raised no signal it could hear, so they are looked
    // up once, after the connections are made.
    servirLaNoteDemandee();
    servirLaNouvelleNote();
    servirLeDossierDemande();
    // Sets the widths, the visible columns and the first header from the model's initial state,
    // without waiting for a change.
    suivre();
}

EcranDesNotes::~EcranDesNotes() {
    // L'en-tête d'abord : la barre rend les outils à l'écran, qui les défait avec lui ; la page reprend ses actions.
    rendreLesActions();
    delete entete_.data();
}

// Moves the lent widget back under its page, because Qt would delete it along with the header that
// holds it. Nothing is moved if the widget or the page has died, or if the widget is already home.
// Both pointers are cleared, so a second call has no effect.
void EcranDesNotes::rendreLesActions() {
    if (actionsDeLaPage_ && pageDesActions_ && actionsDeLaPage_->parentWidget() != pageDesActions_) {
        actionsDeLaPage_->hide();
        actionsDeLaPage_->setParent(pageDesActions_);
    }
    actionsDeLaPage_ = nullptr;
    pageDesActions_ = nullptr;
}

void EcranDesNotes::servirLaNouvelleNote() {
    // Servie par un autre écran, ou déjà par celui-ci : rien.
    if (!intentions_ || !intentions_->servirNouvelleNote(intentions_->nouvelleNoteDemandee()))
        return;
    QPointer<NotesView> m(modele_);
    // The pointer is passed as a parameter, not captured: captures live in the lambda object,
    // which is destroyed at the end of this statement, while parameters are copied into the
    // coroutine's frame and survive its suspensions.
    lancerEnFond([](QPointer<NotesView> m) -> QCoro::Task<> {
        if (m)
            co_await m->creerNote(m->colonne().creerDans, false);
    }(m));
}

void EcranDesNotes::confirmerLeRangement() {
    const auto& r = modele_->rangementAConfirmer();
    if (!r || feuilleDeRangement_)
        return;
    auto* feuille = new ConfirmationQuorel(r->confirmation.titre, r->confirmation.description, r->confirmation.action,
                                           false, QStringLiteral("Annuler"), std::nullopt, r->confirmer);
    // Set before rangementVu, so that a change raised by that call would come back through suivre
    // and stop at the test above. Unlike the other sheets, this request is marked as seen when
    // shown, not when closed.
    feuilleDeRangement_ = feuille;
    modele_->rangementVu();
    feuille->presenter(this);
}

void EcranDesNotes::servirLaNoteDemandee() {
    if (!intentions_)
        return;
    const auto demande = intentions_->noteDansLaPrincipale();
    // servirNote claims the request; only a successful claim opens the note, so running this both
    // at construction and on the signal does not serve it twice.
    if (!demande || !intentions_->servirNote(*demande))
        return;
    modele_->servirLaNote(demande->id);
}

void EcranDesNotes::servirLeDossierDemande() {
    // Reading and emptying the slot in one step makes the notification observer find nothing if it
    // hears of the same request later.
    if (const auto dossier = std::exchange(DossierDemande::enAttente(), std::nullopt))
        modele_->montrerLeDossier(*dossier);
}

void EcranDesNotes::principaleActivee() {
    lancerEnFond(modele_->charger());
}

void EcranDesNotes::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // La rangée des colonnes prend toute la largeur de l'écran.
    modele_->mesurerLesColonnes(double(width()));
}

void EcranDesNotes::placerLesColonnes() {
    cadreDesDossiers_->setVisible(modele_->dossiersVisibles());
    // Sans la liste, ni sa poignée, ni ses outils dans la barre.
    const bool liste = modele_->listeVisible();
    cadreDeLaListe_->setVisible(liste);
    filet_->setVisible(liste);
    poignee_->setVisible(liste);
    refaireLEntete();
    // The column edge is not part of the header's key. While the list is being resized the same
    // header stays, and only its edge is moved here.
    if (entete_)
        entete_->definirBordDeColonne(modele_->bordDuFilet());
}

bool EcranDesNotes::eventFilter(QObject* objet, QEvent* evenement) {
    if (objet == filet_ && (evenement->type() == QEvent::Move || evenement->type() == QEvent::Resize)) {
        // Centres the handle on the line: with the line at x = 524, 9 / 2 gives 4, so the handle
        // starts at 520 and covers 520 to 528.
        poignee_->setGeometry(filet_->x() - PoigneeDeLargeur::largeur / 2, 0, PoigneeDeLargeur::largeur,
                              filet_->parentWidget()->height());
        // The handle overlaps the list and the note, and has to be above them to receive the mouse
        // over its full width.
        poignee_->raise();
    }
    return QWidget::eventFilter(objet, evenement);
}

// Can run as often as the model changes: each sheet method returns or skips while its own sheet is
// open, and the header is kept if its key is the same. The list's width is set first because
// placer reads it.
void EcranDesNotes::suivre() {
    cadreDeLaListe_->setFixedWidth(int(modele_->largeurColonne()));
    // Placed at once, as the layout event caused by the new width is posted and would only arrive
    // on a later turn of the loop.
    static_cast<RangeeDesColonnes*>(rangee_)->placer();
    // Les colonnes, puis l'en-tête qui suit la liste.
    placerLesColonnes();
    confirmerLeRangement();
    presenterLesDialogues();
    presenterLeNouveauDossier();
    presenterLeRenommage();
    presenterLeRenommageDuDossier();
}

void EcranDesNotes::refaireLEntete() {
    const NotesView* m = modele_;
    const QString titre = m->titreDeLaBarre();
    const auto glyphe = m->iconeDeLaBarre();
    const bool ouverte = m->ouverte().has_value();
    const bool renommable = ouverte && !m->enAttente(*m->ouverte());
    // Le bouton « Nouvelle note » tant qu'aucune note n'est ouverte ni en route.
    const bool bouton = !ouverte && !m->ouvertureEnCours();
    // Une note ouverte : les actions de sa page (partage, commentaires, dossier, menu, fenêtre, fermeture).
    PageDeLaColonne* page = ouverte ? note_->page() : nullptr;
    QWidget* actionsDeLaPage = page ? page->actionsDeBarre() : nullptr;
    const bool liste = m->listeVisible();
    // Everything that calls for a new header goes into this key. The 0x1f separators stop title
    // and icon from running together: "ab" with "c" would otherwise equal "a" with "bc". The flags
    // need none, at one character each: open, renamable, no button, list visible gives 1101. The
    // address of the actions widget forces a rebuild when the page supplies another one.
    const QString cle = titre + QChar(0x1f) + glyphe.value_or(QString()) + QChar(0x1f) + QChar(ouverte ? u'1' : u'0') +
                        QChar(renommable ? u'1' : u'0') + QChar(bouton ? u'1' : u'0') + QChar(liste ? u'1' : u'0') +
                        (ouverte ? m->ouverte()->id : QString()) + QChar(0x1f) +
                        QString::number(quintptr(actionsDeLaPage), 16);
    if (entete_ && cle == cleDeLEntete_)
        return;
    cleDeLEntete_ = cle;
    rendreLesActions();
    delete entete_.data();
    QList<Miette> fil;
    QPointer<NotesView> pm(modele_);
    if (ouverte)
        fil.append(Miette{QStringLiteral("Notes"), [pm] {
                              if (pm)
                                  pm->fermerLaNote();
                          }});
    std::function<void(const QString&)> renommer;
    if (renommable) {
        // La page qui montre la note prend le nouveau titre ; rien n'est envoyé d'ici.
        const QString id = m->ouverte()->id;
        // The id is copied when the header is built. As it is also in the key, opening another
        // note makes a new header with its own callback, and a rename cannot go to the wrong note.
        renommer = [id](const QString& titre) {
            CentreNotifications::defaut().poster(QStringLiteral("quorel.renommerNote"),
                                                 {{QStringLiteral("objet"), id}, {QStringLiteral("titre"), titre}});
        };
    }
    QWidget* actions = nullptr;
    // The two branches exclude each other, since the button needs no open note and the page's
    // actions need one. While a note is still opening neither applies, and the header gets no
    // actions.
    if (bouton) {
        actions = new BoutonFlottant(QStringLiteral("Nouvelle note"), Picto::plus, [pm] {
            if (pm)
                lancerEnFond(pm->creerNote(pm->colonne().creerDans, false));
        });
    } else if (actionsDeLaPage) {
        // Prêtées dans une boîte à l'en-tête, qui la défait avec lui : la page les reprend avant.
        auto* porte = new QWidget;
        porte->setObjectName(QStringLiteral("actionsDeLaNote"));
        auto* l = new QHBoxLayout(porte);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(actionsDeLaPage);
        // A note still pending has its actions lent but hidden. The change of renommable alters
        // the key, and the rebuilt header shows them.
        actionsDeLaPage->setVisible(renommable);
        actionsDeLaPage_ = actionsDeLaPage;
        pageDesActions_ = page;
        actions = porte;
    }
    entete_ =
        new EnteteEcran(titre, fil, std::nullopt, glyphe, renommer, std::nullopt, nullptr, std::nullopt, std::nullopt,
                        liste ? std::optional(ColonneDeBarre{m->bordDuFilet(), outils_}) : std::nullopt, actions, this);
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, entete_);
}

void EcranDesNotes::presenterLesDialogues() {
    QPointer<NotesView> m(modele_);
    // La suppression d'une note, seule ou avec ses sous-pages.
    if (const auto& note = modele_->aSupprimer(); note && !feuilleDeSuppression_) {
        // Copied, because the buttons run later, when the model may hold another request or none.
        const ResumeNote n = *note;
        const ConfirmationNote c = confirmationSuppressionNote(n.title, n.sousPages.value_or(0));
        std::optional<ActionFeuille> tout;
        if (c.supprimerTout)
            tout = ActionFeuille{*c.supprimerTout, std::nullopt, true, [m, n] {
                                     if (m)
                                         lancerEnFond(m->supprimer(n, true));
                                 }};
        auto* feuille = new ConfirmationQuorel(c.titre, c.description, c.supprimer, true, QStringLiteral("Annuler"),
                                               tout, [m, n] {
                                                   if (m)
                                                       lancerEnFond(m->supprimer(n, false));
                                               });
        // Trois boutons au pied : la feuille large les tient sur une ligne.
        if (c.supprimerTout)
            feuille->definirPresentation(TailleDeFeuille::large, true, std::nullopt);
        feuilleDeSuppression_ = feuille;
        FeuilleModale* modale = feuille->presenter(this);
        // QDialog emits finished on acceptance and rejection alike, so cancelling also withdraws
        // the request. Left in the model, it would make the next suivre open the sheet again.
        connect(modale, &QDialog::finished, this, [this, m] {
            feuilleDeSuppression_ = nullptr;
            if (m)
                m->poserASupprimer(std::nullopt);
        });
    }
    // La suppression d'un dossier (redemandée, notes comprises, après un refus).
    if (const auto& dossier = modele_->aSupprimerDossier(); dossier && !feuilleDeDossier_) {
        const DossierASupprimer d = *dossier;
        auto* feuille = new ConfirmationQuorel(d.demande.titre, d.demande.description, QStringLiteral("Supprimer"), true,
                                               QStringLiteral("Annuler"), std::nullopt, [m, d] {
                                                   if (m)
                                                       lancerEnFond(m->supprimer(d));
                                               });
        feuilleDeDossier_ = feuille;
        FeuilleModale* modale = feuille->presenter(this);
        // The request is withdrawn only if it is still the one this sheet showed. A new one set
        // after a refusal differs from d and has to remain, so that it can be presented in turn.
        connect(modale, &QDialog::finished, this, [this, m, d] {
            feuilleDeDossier_ = nullptr;
            if (m && m->aSupprimerDossier() == d)
                m->poserASupprimerDossier(std::nullopt);
        });
    }
}

void EcranDesNotes::presenterLeNouveauDossier() {
    if (!modele_->nouveauDossier() || feuilleDuDossier_)
        return;
    QPointer<NotesView> m(modele_);
    // The binding lives as long as the screen and would otherwise offer the name typed the last
    // time.
    nomDuDossier_.definir(QString());
    auto* feuille = new SaisieQuorel(QStringLiteral("Nouveau dossier"),
                                     QStringLiteral("Un dossier range vos notes, et peut contenir d'autres dossiers."),
                                     QStringLiteral("Nom"), QStringLiteral("Réunions d'équipe"), nomDuDossier_,
                                     QStringLiteral("Créer le dossier"), [m] {
                                         if (m)
                                             lancerEnFond(m->creerDossier());
                                     });
    feuilleDuDossier_ = feuille;
    FeuilleModale* modale = feuille->presenter(this);
    connect(modale, &QDialog::finished, this, [this, m] {
        feuilleDuDossier_ = nullptr;
        if (m)
            m->fermerNouveauDossier();
    });
}

void EcranDesNotes::presenterLeRenommage() {
    const auto& note = modele_->aRenommerNote();
    if (!note || feuilleDeRenommage_)
        return;
    const ResumeNote n = *note;
    QPointer<NotesView> m(modele_);
    // Starts from the title the model proposes, unlike a new folder, whose field starts blank. It
    // is set before the sheet is built on the same binding.
    nouveauTitre_.definir(modele_->nouveauTitre());
    auto* feuille = new SaisieQuorel(
        QStringLiteral("Renommer la note"),
        QStringLiteral("Le titre est aussi celui que l'assistant lit en tête du texte : il y est réécrit."),
        QStringLiteral("Titre"), QString(), nouveauTitre_, QStringLiteral("Renommer"), [m, n] {
            if (m)
                lancerEnFond(m->renommerLaNote(n));
        });
    feuilleDeRenommage_ = feuille;
    FeuilleModale* modale = feuille->presenter(this);
    connect(modale, &QDialog::finished, this, [this, m] {
        feuilleDeRenommage_ = nullptr;
        if (m)
            m->renommageVu();
    });
}

void EcranDesNotes::presenterLeRenommageDuDossier() {
    const auto& chemin = modele_->aRenommer();
    if (!chemin || feuilleDuNom_)
        return;
    // The path is copied for the confirmation, so the folder renamed is the one for which the
    // sheet was opened.
    const CheminDossier c = *chemin;
    QPointer<NotesView> m(modele_);
    nouveauNom_.definir(modele_->nouveauNom());
    auto* feuille = new SaisieQuorel(QStringLiteral("Renommer le dossier"),
                                     QStringLiteral("Les notes qu'il contient restent à leur place."),
                                     QStringLiteral("Nom"), QString(), nouveauNom_, QStringLiteral("Renommer"), [m, c] {
                                         if (m)
                                             lancerEnFond(m->renommer(c));
                                     });
    feuilleDuNom_ = feuille;
    FeuilleModale* modale = feuille->presenter(this);
    // Clears the sheet's pointer before telling the model, so a change raised by that call can
    // already present another renaming.
    connect(modale, &QDialog::finished, this, [this, m] {
        feuilleDuNom_ = nullptr;
        if (m)
            m->renommageDuDossierVu();
    });
}
