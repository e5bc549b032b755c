/*
 * Builds the top of a note page and rebuilds it from the models whenever one of them signals a
 * change. EnteteNote holds the icon, title and metadata; TeteNote stacks the banners and the
 * presence mention above it, and the meeting card, properties and tabs below. Both funnel their
 * signals into a suivre method that reads the whole state again, so calls may come in any order
 * and number. Pieces without state of their own are thrown away each time, while the host's
 * banners, the card and the properties are carried over.
 */
#include "UI/EnteteNote/EnteteNote.h"

#include "Core/Editeur/TransportCollabServi.h"
#include "Core/Issue.h"
#include "Core/NotesCollab/BailNote.h"
#include "Core/PageNote/EnteteNoteModele.h"
#include "Core/PageNote/PageNoteModele.h"
#include "Core/PageNote/SuiviCollab.h"
#include "Plateforme/Horloge.h"
#include "UI/Annonce/BanniereDeCommunication.h"
#include "UI/Cadres/BarreDeContexte.h"
#include "UI/Composants/PictoVue.h"
#include "UI/EditeurBlocs/MarquesDePartage.h"
#include "UI/EnteteNote/ChampTitre.h"
#include "UI/EnteteNote/PiecesDeTete.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtCore/QTimer>
#include <QtWidgets/QGraphicsOpacityEffect>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace {

// Destroys the widgets along with their layout items, so whatever must survive has to leave the
// layout first. deleteLater is needed because a rebuild can start from a click inside one of these
// very widgets, such as the tabs.
void vider(QLayout* l) {
    while (QLayoutItem* item = l->takeAt(0)) {
        if (QWidget* w = item->widget())
            w->deleteLater();
        delete item;
    }
}

}  // namespace

QString MetaDeNote::texte(const QList<NoteBarre::MorceauDeMeta>& morceaux) {
    QString t;
    for (const auto& m : morceaux)
        t += m.texte;
    return t;
}

QString MetaDeNote::html(const QList<NoteBarre::MorceauDeMeta>& morceaux, const QWidget* vue) {
    QString t;
    const QString succes = Theme::couleur(&Palette::succesEncre, vue).name();
    for (const auto& m : morceaux) {
        // The label shows rich text, so an ampersand or angle bracket in a piece must be escaped
        // to appear as typed. Passing both values to one arg call also keeps a "%1" inside the
        // text from being replaced.
        const QString echappe = m.texte.toHtmlEscaped();
        t += m.ton == NoteBarre::TonDeMeta::succes
                 ? QStringLiteral("<span style=\"color:%1;font-weight:600\">%2</span>").arg(succes, echappe)
                 : echappe;
    }
    return t;
}

// ---- L'en-tête ----

EnteteNote::EnteteNote(EnteteNoteModele* entete, QWidget* parent) : QWidget(parent), entete_(entete) {
    setObjectName(QStringLiteral("enteteNote"));
    colonne_ = new QVBoxLayout(this);
    colonne_->setContentsMargins(56, 4, 56, 10);
    colonne_->setSpacing(6);
    colonne_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    champ_ = new ChampTitre(entete, this);
    colonne_->addWidget(champ_);
    meta_ = PiecesDeTete::etiquette(QString(), 12, QFont::Normal, &Palette::encreAttenuee, this);
    meta_->setTextFormat(Qt::RichText);
    meta_->setObjectName(QStringLiteral("metaNote"));
    colonne_->addWidget(meta_);
    if (entete_) {
        if (PageNoteModele* page = entete_->page())
            connect(page, &PageNoteModele::detailChange, this, &EnteteNote::suivre);
        if (BailNote* bail = entete_->bail()) {
            connect(bail, &BailNote::etatChange, this, &EnteteNote::suivre);
            connect(bail, &BailNote::accesChange, this, &EnteteNote::suivre);
        }
        if (TransportCollabServi* t = entete_->transport()) {
            connect(t, &TransportCollabServi::reservationsChange, this, &EnteteNote::suivre);
            connect(t, &TransportCollabServi::personnesChange, this, &EnteteNote::suivre);
        }
    }
    suivre();
}

void EnteteNote::suivre() {
    if (!entete_)
        return;
    // Le bouton de l'icône n'est refait que quand ce qu'il montre change.
    const auto icone = entete_->icone();
    const bool ecrire = entete_->peutEcrire();
    // iconePosee_ covers the first pass: a note without an icon that cannot be written to equals
    // the initial values of the other two fields, and the comparison alone would never create the
    // button.
    if (!iconePosee_ || icone != iconeMontree_ || ecrire != iconeEcrite_) {
        iconePosee_ = true;
        iconeMontree_ = icone;
        iconeEcrite_ = ecrire;
        // The old button stays in the layout until the event loop deletes it; the new one goes in
        // at index 0, ahead of it.
        if (icone_)
            icone_->deleteLater();
        QPointer<EnteteNoteModele> modele = entete_;
        icone_ = new BoutonIconeNote(
            icone, ecrire, 56,
            [modele](std::optional<QString> valeur) {
                if (modele)
                    lancerEnFond(modele->changerIcone(std::move(valeur)));
            },
            this);
        colonne_->insertWidget(0, icone_);
    }
    champ_->suivre();
    meta_->setText(MetaDeNote::html(entete_->meta(Plateforme::Horloge::courante().maintenant()), this));
    // Screen readers get the plain text, without the colour markup of the line above.
    meta_->setAccessibleName(MetaDeNote::texte(entete_->meta(Plateforme::Horloge::courante().maintenant())));
    // La pastille de qui tient le titre ailleurs, sur le coin du champ.
    const auto personne = entete_->titreTenuPar();
    if (pastille_) {
        pastille_->deleteLater();
        pastille_ = nullptr;
    }
    if (personne) {
        pastille_ = new PastilleDeCollaborateur(personne, entete_->nomDeLaPastille(), 20, 9, 0, this);
        pastille_->setObjectName(QStringLiteral("pastilleDuTitre"));
        // A child created once its parent is on screen stays hidden until shown. No layout holds
        // this one either, so it is placed by hand.
        pastille_->show();
        placerLaPastille();
    }
}

void EnteteNote::cederDuBas(int points) {
    // Counts from the full 10 on each call and does not add up: 6 leaves 4, and 0 restores 10.
    colonne_->setContentsMargins(56, 4, 56, std::max(0, 10 - points));
}

void EnteteNote::placerLaPastille() {
    // The field starts at x = 56, so the pastille lands at x = 30, in the left margin and 4 points
    // below the field's top.
    if (pastille_)
        pastille_->move(champ_->geometry().topLeft() + QPoint(-26, 4));
}

void EnteteNote::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // Put off to the next turn of the event loop, to read the field's position once the current
    // layout work is over. With this as context, the call is dropped if the header is destroyed
    // meanwhile.
    QTimer::singleShot(0, this, &EnteteNote::placerLaPastille);
}

// ---- Le haut de la page ----

TeteNote::TeteNote(EnteteNoteModele* entete, SuiviCollab* suivi, QWidget* parent)
    : QWidget(parent), modele_(entete), suivi_(suivi) {
    setObjectName(QStringLiteral("teteNote"));
    pieces_ = new QVBoxLayout(this);
    pieces_->setContentsMargins(0, 0, 0, 0);
    pieces_->setSpacing(0);
    dessus_ = new QVBoxLayout();
    dessus_->setSpacing(0);
    pieces_->addLayout(dessus_);
    // La mention : une ligne coupée à la fin, 56 points de chaque côté, 8 dessous.
    cadreMention_ = new QWidget(this);
    auto* l = new QVBoxLayout(cadreMention_);
    l->setContentsMargins(56, 0, 56, 8);
    mention_ = PiecesDeTete::etiquette(QString(), 12, QFont::Normal, &Palette::encreTertiaire, cadreMention_);
    mention_->setObjectName(QStringLiteral("mentionDePresence"));
    // Ignored across, so that a long mention cannot widen the page.
    mention_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    l->addWidget(mention_);
    pieces_->addWidget(cadreMention_);
    entete_ = new EnteteNote(entete, this);
    pieces_->addWidget(entete_);
    dessous_ = new QVBoxLayout();
    dessous_->setSpacing(0);
    pieces_->addLayout(dessous_);
    if (modele_) {
        if (PageNoteModele* page = modele_->page())
            connect(page, &PageNoteModele::detailChange, this, &TeteNote::suivre);
        if (BailNote* bail = modele_->bail()) {
            connect(bail, &BailNote::etatChange, this, &TeteNote::suivre);
            connect(bail, &BailNote::accesChange, this, &TeteNote::suivre);
            connect(bail, &BailNote::projetChange, this, &TeteNote::suivre);
        }
        connect(modele_, &EnteteNoteModele::carteChange, this, &TeteNote::suivre);
    }
    if (suivi_)
        connect(suivi_, &SuiviCollab::presencesChange, this, &TeteNote::suivre);
    suivre();
}

// Wraps the piece in a named frame that carries its margins and appends it, so the order of calls
// is the order on screen. The dynamic property read at the end picks the layout, so a piece meant
// for below must have it set before the call. With haut = -6, the header gives up 6 points of its
// bottom margin and the frame's own top margin is 0.
QWidget* TeteNote::ajouter(QWidget* piece, const QString& nom, int haut, int bas, int cote) {
    auto* cadre = new QWidget(this);
    cadre->setObjectName(nom);
    auto* l = new QVBoxLayout(cadre);
    // Une marge du haut négative remonte la pièce dans celle du bas de l'en-tête.
    if (haut < 0)
        entete_->cederDuBas(-haut);
    l->setContentsMargins(cote, std::max(0, haut), cote, bas);
    piece->setParent(cadre);
    l->addWidget(piece);
    (piece->property("quorel.dessous").toBool() ? dessous_ : dessus_)->addWidget(cadre);
    return cadre;
}

QWidget* TeteNote::pieceNommee(const QString& nom) const {
    return findChild<QWidget*>(nom);
}

void TeteNote::poserSession(Session* session) {
    // Deleted at once, wherever suivre had placed it; the QPointer then reads null. The new banner
    // stays hidden until suivre finds it has something to show.
    delete banniere_.data();
    banniere_ = Bandeaux::communication(session, this);
    if (banniere_) {
        banniere_->hide();
        connect(banniere_, &BanniereDeCommunication::presenceChangee, this, &TeteNote::suivre);
    }
    suivre();
}

void TeteNote::poserBandeauDeProjet(QWidget* bandeau) {
    // TeteNote owns the banner it is given and deletes the one it replaces. The test lets the host
    // hand over the same banner again without losing it.
    if (projet_ != bandeau)
        delete projet_.data();
    projet_ = bandeau;
    if (bandeau) {
        bandeau->setParent(this);
        bandeau->hide();
    }
    suivre();
}

void TeteNote::poserOnglet(OngletNote onglet) {
    onglet_ = onglet;
    suivre();
}

void TeteNote::poserAssistantOuvert(bool ouvert) {
    assistant_ = ouvert;
    suivre();
}

// Rebuilds around the header in a fixed order: take out the pieces to keep, empty both layouts,
// reset the header's margin, then add each piece from top to bottom. Emptying before the kept
// pieces are out would destroy them with their frames. Without a page, what is on screen stays as
// it is.
void TeteNote::suivre() {
    if (!modele_ || !modele_->page())
        return;
    // Le bandeau de l'hôte sort de son cadre avant que les cadres partent.
    for (QWidget* garde : {static_cast<QWidget*>(projet_.data()), static_cast<QWidget*>(banniere_.data())})
        if (garde) {
            // Hidden here and shown again only if its condition below holds; a layout does not
            // reveal a widget that was hidden explicitly, hence the show() calls after ajouter.
            garde->hide();
            garde->setParent(this);
        }
    // Leaves the layout but stays a child of this widget, so vider does not see it and its editors
    // keep their state.
    if (cadreProprietes_)
        dessous_->removeWidget(cadreProprietes_);
    if (cadreCarte_)
        dessous_->removeWidget(cadreCarte_);
    vider(dessus_);
    vider(dessous_);
    // Back to the full margin; a meeting card takes its 6 points again further down.
    entete_->cederDuBas(0);
    const NoteDetail& note = modele_->page()->detail();
    BailNote* bail = modele_->bail();
    if (note.fil && !note.fil->isEmpty())
        ajouter(new FilDArianeDeNote(*note.fil, this), QStringLiteral("pieceFil"), 0, 0);
    if (banniere_ && banniere_->banniere()) {
        ajouter(banniere_, QStringLiteral("cadreBanniereCommunication"), 10, 14);
        banniere_->show();
    }
    // This test has to guarantee that bail, its acces and the bandeau exist, since they are
    // dereferenced without another check. The project banner below relies on its own test in the
    // same way.
    if (modele_->avecBandeauDAcces())
        ajouter(Bandeaux::acces(*bail->acces()->bandeau, this), QStringLiteral("bandeauAcces"), 10, 8);
    if (modele_->avecBandeauDeProjet()) {
        QWidget* bandeau =
            projet_ ? projet_.data() : Bandeaux::projet(bail->projet()->nom, bail->projet()->phrase, this);
        ajouter(bandeau, QStringLiteral("bandeauProjet"), 10, 0);
        bandeau->show();
    }
    if (modele_->avecBandeauVerrou()) {
        // Stays empty unless the lock can open the window.
        std::function<void()> afficher;
        if (modele_->verrouOuvreLaFenetre()) {
            QPointer<TeteNote> moi(this);
            // Copied, because note refers to the model's detail, which may have changed by the
            // time of the click. ouvrirFenetre is likewise looked up at the click, so the host may
            // set it later.
            const QString id = note.id;
            afficher = [moi, id] {
                if (moi && moi->ouvrirFenetre)
                    moi->ouvrirFenetre(id);
            };
        }
        QPointer<BailNote> leBail(bail);
        ajouter(Bandeaux::verrou(bail->etat().titulaire, std::move(afficher), this,
                                 [leBail] {
                                     if (leBail)
                                         lancerEnFond(leBail->prendreLaMain());
                                 }),
                QStringLiteral("bandeauVerrou"), 10, 12);
    }
    const auto mention = suivi_ ? suivi_->mentionDePresence() : std::nullopt;
    // Coupée à la fin quand la largeur manque.
    const QString phrase = mention.value_or(QString());
    // 112 is the two side margins of 56: a width of 700 leaves 588 for the text. The accessible
    // name keeps the whole phrase.
    mention_->setText(mention_->fontMetrics().elidedText(phrase, Qt::ElideRight, std::max(0, width() - 112)));
    mention_->setAccessibleName(phrase);
    cadreMention_->setVisible(mention.has_value());
    // La même réunion garde sa carte (et « Afficher tout ») ; une autre en a une nouvelle.
    auto* carte = cadreCarte_ ? cadreCarte_->findChild<CarteReunion*>() : nullptr;
    if (cadreCarte_ && (!note.evenement || !carte || carte->evenement() != *note.evenement)) {
        // deleteLater leaves the frame on screen and the pointer set until the event loop runs, so
        // hide it now and clear the pointer for the tests that follow.
        cadreCarte_->hide();
        cadreCarte_->deleteLater();
        cadreCarte_.clear();
        carte = nullptr;
    }
    if (note.evenement && carte) {
        carte->definirRepliee(modele_->carteRepliee());
        // The kept card does not go through ajouter, and the margin was reset above, so the 6
        // points of its haut = -6 are given up here. Keep the two numbers equal.
        entete_->cederDuBas(6);
        dessous_->addWidget(cadreCarte_);
    } else if (note.evenement) {
        QPointer<EnteteNoteModele> m = modele_;
        carte = new CarteReunion(
            *note.evenement, modele_->carteRepliee(),
            [m] {
                if (m)
                    m->basculerCarte();
            },
            this);
        carte->setProperty("quorel.dessous", true);
        cadreCarte_ = ajouter(carte, QStringLiteral("pieceCarte"), -6, 10);
    }
    // Sans propriété, le bloc n'a que son menu d'ajout : pour qui peut écrire.
    if (note.proprietes && (!note.proprietes->proprietes.isEmpty() || modele_->peutEcrireProprietes())) {
        ProprietesDeNoteModele* bloc = modele_->proprietes();
        if (cadreProprietes_) {
            // Only its place is renewed: the frame goes back after the card, with its contents
            // untouched.
            dessous_->addWidget(cadreProprietes_);
        } else {
            auto* p = new ProprietesReunion(bloc, modele_->api(), this);
            p->setProperty("quorel.dessous", true);
            // The side margin is narrower than 56 by debord, which leaves the block that much
            // extra room on each side.
            cadreProprietes_ = ajouter(p, QStringLiteral("pieceProprietes"), 0, 2, 56 - ProprietesReunion::debord);
        }
    } else if (cadreProprietes_) {
        cadreProprietes_->hide();
        cadreProprietes_->deleteLater();
        cadreProprietes_.clear();
    }
    const auto onglets = ongletsDeNote(note);
    // A single tab offers no choice, so the switch appears from two on.
    if (onglets.size() >= 2) {
        QPointer<TeteNote> moi(this);
        // A click only reports the choice through choisirOnglet. onglet_ changes in poserOnglet,
        // which the page calls and which rebuilds the switch.
        auto* s = new SegmenteOnglets(
            onglets, onglet_, note.pointSynthese.value_or(false), 13,
            [moi](OngletNote o) {
                if (moi && moi->choisirOnglet)
                    moi->choisirOnglet(o);
            },
            this);
        s->setProperty("quorel.dessous", true);
        auto* effet = new QGraphicsOpacityEffect(s);
        // Dims the tabs while the assistant is open; the effect touches painting only, so they
        // still take clicks.
        effet->setOpacity(assistant_ ? 0.5 : 1);
        s->setGraphicsEffect(effet);
        ajouter(s, QStringLiteral("pieceOnglets"), 12, 0);
    }
}

// Needs a non-null entete, read at once for the label and the page. Later reads go through the
// QPointer: the menu's entries are fetched when the pastille asks for them, and are empty once the
// model is gone.
PastilleDeBarre* creerPastilleDossier(EnteteNoteModele* entete, QWidget* parent) {
    QPointer<EnteteNoteModele> modele = entete;
    auto* pastille = new PastilleDeBarre(
        [parent](QPainter& p, const QRectF& r) {
            PictoVue::dessiner(p, Picto::couches, r.topLeft(), r.width(),
                               Theme::couleur(&Palette::encreAttenuee, parent), 1.5);
        },
        entete->etiquetteDuDossier(), [modele] { return modele ? modele->elementsDuDossier() : ElementsMenu{}; },
        parent);
    pastille->setAccessibleName(entete->libelleDuDossier());
    // Le libellé suit la note montrée : lue après la pose de la pastille, rangée ailleurs, ou une autre.
    if (PageNoteModele* page = entete->page())
        QObject::connect(page, &PageNoteModele::detailChange, pastille, [pastille, modele] {
            // The pastille is the context of this connection, which ends with it, so the raw
            // pointer captured here does not outlive its object.
            if (!modele)
                return;
            pastille->definirLibelle(modele->etiquetteDuDossier());
            pastille->setAccessibleName(modele->libelleDuDossier());
        });
    return pastille;
}
