/*
 * Builds the version browser of a note: a clickable row per version, a tinted block per stretch of
 * content, and the sheet that sets the preview beside the column of rows. The sheet creates a
 * model and a choice object that works on it; row clicks and the first load go to the choice
 * object, while the retry buttons go straight to the model. Control comes back through the
 * `change` signal to `suivre()`, which rereads the model and brings rows, preview and footer into
 * line. Loading waits for the first show, and a restore starts only after the confirmation bound
 * to `confirmer_`.
 */
#include "UI/HistoriqueNote/VersionsVue.h"

#include "Core/API/API.h"
#include "Plateforme/Horloge.h"
#include "UI/Composants/PictoVue.h"
#include "UI/Composants/Texte.h"
#include "UI/EditeurBlocs/ApercuDeBlocs.h"
#include "UI/HistoriqueNote/ActiviteVue.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

namespace {

// Le bouton nu de l'en-tête d'un retrait : toute sa rangée se clique.
class EnteteDeRetrait final : public QAbstractButton {
public:
    // Checkable, so the open or closed state lives in the button itself and `toggled` announces
    // each change to the segment that owns it.
    explicit EnteteDeRetrait(QWidget* parent) : QAbstractButton(parent) {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setCheckable(true);
    }
    // The layout is installed after construction by `SegmentRendu`; until then the size is invalid
    // and so gives no hint.
    QSize sizeHint() const override { return layout() ? layout()->sizeHint() : QSize(); }

protected:
    // Paints the focus ring and nothing else: the chevron and label are child widgets that draw
    // themselves. The half-pixel inset keeps the 1-wide stroke on whole pixels and inside the
    // widget: at a width of 100 the path runs from 0.5 to 99.5, so the stroke covers 0 to 1 and 99
    // to 100.
    void paintEvent(QPaintEvent*) override {
        if (!hasFocus())
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Theme::couleur(&Palette::lien, this), 1));
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    }
};

}  // namespace

// ---- LigneDeVersion ----

LigneDeVersion::LigneDeVersion(const ResumeDeVersion& v, QWidget* parent) : QAbstractButton(parent), version_(v) {
    // The checked state marks the chosen version. It is set from outside by
    // `VisionneuseDeVersions::suivre()` and read by `paintEvent()`.
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    auto* colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(12, 8, 12, 8);
    colonne->setSpacing(2);
    const QDateTime maintenant = Plateforme::Horloge::courante().maintenant();
    const QString date = HistoriqueNote::dateEtHeureDeVersion(v.date, maintenant);
    // Each text lets the mouse through, so the whole row behaves as one button. The string is also
    // recorded in `lignes_`, which becomes the accessible name below, so the order of these calls
    // is both the visual and the spoken order.
    auto ajouter = [&](const QString& t, double taille, QFont::Weight poids, Role role, QLayout* dans) {
        auto* x = new Texte(t, Typographie::texte(taille, poids), role, this);
        x->setAttribute(Qt::WA_TransparentForMouseEvents);
        dans->addWidget(x);
        lignes_.append(t);
        return x;
    };
    // The current version shows its label as the heading and its date on a second line; for the
    // others the date is the heading.
    ajouter(v.actuelle ? QStringLiteral("Version actuelle") : date, 13, QFont::DemiBold, &Palette::encre, colonne);
    if (v.actuelle)
        ajouter(date, 12, QFont::Normal, &Palette::encreAttenuee, colonne);
    if (!v.libelle.isEmpty())
        ajouter(v.libelle, 12, QFont::Normal, &Palette::encreAttenuee, colonne);
    if (!v.auteurs.isEmpty()) {
        auto* rangee = new QHBoxLayout;
        rangee->setContentsMargins(0, 2, 0, 0);
        rangee->setSpacing(6);
        // Chaque pastille mord de 4 points sur la précédente.
        auto* avatars = new QWidget(this);
        avatars->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Three authors at most get a badge, however many there are; `parQui` beside them carries
        // the wording.
        for (const auto& a : v.auteurs.mid(0, 3)) {
            auto* p = new PastilleDActeur(a.nom, a.initiales, a.genre, a.couleur, 20, avatars);
            // The ring takes the page background colour, which keeps overlapping badges visually
            // apart.
            p->definirAnneau(&Palette::fond);
            p->move(pastilles_ * 16, 0);
            ++pastilles_;
        }
        // The badges are placed by hand, without a layout, so the container needs an explicit
        // size. With three badges they start at 0, 16 and 32, and the last ends at 52, which is 3
        // * 16 + 4.
        avatars->setFixedSize(pastilles_ * 16 + 4, 20);
        rangee->addWidget(avatars);
        ajouter(v.parQui, 12, QFont::Normal, &Palette::encreAttenuee, rangee);
        rangee->addStretch(1);
        colonne->addLayout(rangee);
    }
    setAccessibleName(lignes_.join(QStringLiteral(", ")));
}

QStringList LigneDeVersion::lignes() const {
    return lignes_;
}

QSize LigneDeVersion::sizeHint() const {
    return layout()->sizeHint();
}

// Hover is kept in a flag that `paintEvent()` reads, hence the `update()` here and in
// `leaveEvent()`.
void LigneDeVersion::enterEvent(QEnterEvent* e) {
    survole_ = true;
    update();
    QAbstractButton::enterEvent(e);
}

void LigneDeVersion::leaveEvent(QEvent* e) {
    survole_ = false;
    update();
    QAbstractButton::leaveEvent(e);
}

void LigneDeVersion::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath forme;
    forme.addRoundedRect(QRectF(rect()), 10, 10);
    // The checked fill wins over the hover fill, so the chosen row looks the same under the
    // pointer.
    if (isChecked())
        p.fillPath(forme, Theme::couleur(&Palette::lavis, this));
    else if (survole_)
        p.fillPath(forme, Theme::avecOpacite(Theme::couleur(&Palette::champ, this), 0.5));
    if (hasFocus()) {
        p.setPen(QPen(Theme::couleur(&Palette::lien, this), 1));
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    }
}

// ---- SegmentRendu ----

SegmentRendu::SegmentRendu(const SegmentLu& s, QWidget* parent) : QWidget(parent), etat_(s.etat) {
    auto* colonne = new QVBoxLayout(this);
    colonne->setSpacing(8);
    // Created before the switch because the deleted case hides it and connects to it, but added to
    // the layout after the switch so that it lands below the header.
    blocs_ = new ApercuDeBlocs(s.blocs, this);
    switch (etat_) {
    case EtatDeSegment::inchange:
        // No tint is painted for unchanged content, so it needs no padding; the tinted states keep
        // 8 points between the content and the edge of the colour.
        colonne->setContentsMargins(0, 0, 0, 0);
        break;
    case EtatDeSegment::ajoute:
    case EtatDeSegment::modifie:
        colonne->setContentsMargins(8, 8, 8, 8);
        setAccessibleName(etat_ == EtatDeSegment::ajoute ? QStringLiteral("Contenu ajouté")
                                                          : QStringLiteral("Contenu modifié"));
        break;
    case EtatDeSegment::supprime: {
        colonne->setContentsMargins(8, 8, 8, 8);
        auto* entete = new EnteteDeRetrait(this);
        auto* rangee = new QHBoxLayout(entete);
        rangee->setContentsMargins(0, 0, 0, 0);
        rangee->setSpacing(6);
        chevron_ = new PictoVue(Picto::chevronDroit, 12, std::nullopt, std::nullopt, entete);
        chevron_->definirRole(&Palette::destructif);
        rangee->addWidget(chevron_);
        auto* libelle =
            new Texte(QStringLiteral("Contenu supprimé"), Typographie::texte(12, QFont::DemiBold), &Palette::destructif,
                      entete);
        rangee->addWidget(libelle);
        rangee->addStretch(1);
        // The mouse passes through both children, so a press on the chevron or the label toggles
        // the header.
        for (QWidget* w : {static_cast<QWidget*>(chevron_), static_cast<QWidget*>(libelle)})
            w->setAttribute(Qt::WA_TransparentForMouseEvents);
        entete->setAccessibleName(QStringLiteral("Contenu supprimé"));
        entete->setAccessibleDescription(QStringLiteral("Déplier"));
        entete_ = entete;
        colonne->addWidget(entete);
        // `toggled` fires only on a change, so the folded state must be set by hand to match the
        // unchecked header, the right-pointing chevron and the "Déplier" description.
        blocs_->setVisible(false);
        connect(entete, &QAbstractButton::toggled, this, [this](bool ouvert) {
            blocs_->setVisible(ouvert);
            chevron_->definirPicto(ouvert ? Picto::chevronBas : Picto::chevronDroit);
            entete_->setAccessibleDescription(ouvert ? QStringLiteral("Replier") : QStringLiteral("Déplier"));
        });
        break;
    }
    }
    colonne->addWidget(blocs_);
}

// Only deleted segments have a header to fold them; without one the content is always shown, hence
// true.
bool SegmentRendu::deplie() const {
    return entete_ ? entete_->isChecked() : true;
}

void SegmentRendu::paintEvent(QPaintEvent*) {
    if (etat_ == EtatDeSegment::inchange)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath forme;
    forme.addRoundedRect(QRectF(rect()), 8, 8);
    // Added and modified content share one tint; only their accessible names tell them apart.
    // Deleted content has its own colour.
    p.fillPath(forme, etat_ == EtatDeSegment::supprime
                          ? Theme::avecOpacite(Theme::couleur(&Palette::destructif, this), 0.08)
                          : Theme::avecOpacite(Theme::couleur(&Palette::info, this), 0.12));
}

// ---- VisionneuseDeVersions ----

#include "Core/Issue.h"
#include "Core/Modeles/Notes/SourceDeNote.h"
#include "Core/NotesCollab/VersionsModele.h"
#include "UI/Composants/BoutonFeuille.h"
#include "UI/Composants/CadreDeFeuille.h"
#include "UI/Composants/Dialogues.h"
#include "UI/HistoriqueNote/HistoriqueDeNote.h"

#include <QtGui/QShowEvent>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QStackedLayout>

namespace {

// Wraps a widget in a vertical scroller that lets the background behind it show. The scroll area
// takes ownership of `corps` and, being resizable, makes it follow the viewport width, so long
// texts wrap instead of scrolling sideways.
QScrollArea* defilementTransparent(QWidget* corps, QWidget* parent) {
    auto* d = new QScrollArea(parent);
    d->setFrameShape(QFrame::NoFrame);
    d->setWidgetResizable(true);
    d->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    d->setAttribute(Qt::WA_TranslucentBackground);
    d->viewport()->setAutoFillBackground(false);
    Theme::poserFilDeDefilement(d->verticalScrollBar());
    d->setWidget(corps);
    // Must come after `setWidget()`, which switches the widget's background filling back on.
    corps->setAutoFillBackground(false);
    return d;
}

// Le bloc d'échec d'un volet : le message centré et « Réessayer ».
QWidget* blocDEchec(Texte*& message, std::function<void()> reessayer, int marge, QWidget* parent) {
    auto* cadre = new QWidget(parent);
    auto* l = new QVBoxLayout(cadre);
    l->setContentsMargins(marge, marge, marge, marge);
    l->setSpacing(12);
    l->addStretch(1);
    // Handed back through the reference parameter, so the caller can fill in the text later; it
    // stays empty until `suivre()` copies the model's message into it.
    message = new Texte(QString(), Typographie::texte(13, QFont::Normal), &Palette::destructif, cadre);
    message->setWordWrap(true);
    message->setAlignment(Qt::AlignHCenter);
    l->addWidget(message);
    l->addWidget(new BoutonFeuille(QStringLiteral("Réessayer"), std::nullopt, AllureBoutonFeuille::secondaire, true,
                                   true, false, std::move(reessayer), cadre),
                 0, Qt::AlignHCenter);
    l->addStretch(1);
    return cadre;
}

// Any state that is neither loading nor failure counts as ready. `suivre()` applies the same rule
// when it picks a page, so the two must change together.
QString nomDeLEtat(const ChargementHistorique& e) {
    return e.cas == ChargementHistorique::Cas::chargement ? QStringLiteral("attente")
           : e.cas == ChargementHistorique::Cas::echec    ? QStringLiteral("echec")
                                                          : QStringLiteral("pret");
}

// Le titre d'une version : « Sans titre » pour un titre vide, sinon rogné des espaces et tabulations.
QString titreMontre(const QString& titre) {
    if (estSansTitre(titre))
        return QStringLiteral("Sans titre");
    // For two spaces, "Plan", a space and a tab, `debut` stops at 2 and `fin` at 6, leaving the
    // four letters. Both loops stop where the bounds meet, so a title made only of blanks that got
    // this far would give an empty string.
    qsizetype debut = 0, fin = titre.size();
    while (debut < fin && (titre[debut] == u' ' || titre[debut] == u'\t'))
        ++debut;
    while (fin > debut && (titre[fin - 1] == u' ' || titre[fin - 1] == u'\t'))
        --fin;
    return titre.mid(debut, fin - debut);
}

}  // namespace

// The footer button only raises `confirmer_`; its lambda is handed to the base class before that
// member exists, so it must not run during construction. `noteId` and `jeton` are copied into the
// members, not moved, because the body still passes them to `ChoixDeVersion`.
VisionneuseDeVersions::VisionneuseDeVersions(QString noteId, std::optional<QString> jeton,
                                             std::function<QCoro::Task<bool>()> avantRestaurer,
                                             std::function<void(const NoteDetail&)> restauree, API* api,
                                             QWidget* parent)
    : FeuilleQuorel(titre, sousTitre, std::nullopt, nullptr, std::nullopt, nullptr,
                    ConfirmationDeFeuille{QStringLiteral("Restaurer"), false, false, QStringLiteral("Annuler"),
                                          std::nullopt, false, std::nullopt, [this] { confirmer_.definir(true); }},
                    TailleDeFeuille::large, false, Detentes{Detente::fixe(hauteurDeLaFeuille)}, new QWidget, parent),
      noteId_(noteId),
      jeton_(jeton),
      api_(api) {
    setObjectName(QStringLiteral("visionneuseDeVersions"));
    // Sa taille, même sur une fenêtre de note plus étroite : l'aperçu garde sa largeur.
    definirLargeur(largeurDeLaFeuille, true);
    // The model comes first because the choice object is built on a reference to it. Both are
    // children of the sheet and are destroyed with it.
    modele_ = new VersionsModele(this);
    choix_ = new ChoixDeVersion(*modele_, {noteId, jeton, std::move(avantRestaurer), std::move(restauree), api}, this);
    connect(choix_, &ChoixDeVersion::change, this, &VisionneuseDeVersions::suivre);
    connect(choix_, &ChoixDeVersion::fermer, this, [this] { fermer(); });

    // Les deux volets prennent toute la hauteur du corps : son ressort du bas part.
    QVBoxLayout* pose = corps()->pose();
    // `takeAt()` hands over ownership of the item, hence the `delete`. The test leaves the layout
    // alone when its last item is not a spacer.
    if (QLayoutItem* ressort = pose->itemAt(pose->count() - 1); ressort && ressort->spacerItem())
        delete pose->takeAt(pose->count() - 1);
    pose->setStretchFactor(contenu(), 1);
    auto* panneaux = new QHBoxLayout(contenu());
    panneaux->setContentsMargins(0, 0, 0, 0);
    panneaux->setSpacing(0);
    // The callbacks below go through this guarded pointer, so one that fires after the sheet is
    // gone does nothing.
    QPointer<VisionneuseDeVersions> moi(this);
    // L'aperçu.
    apercu_ = new QStackedLayout;
    // The order of the pages is a contract with `suivre()`: 0 is waiting, 1 is failure, 2 is the
    // content. The version column below follows the same order.
    apercu_->addWidget(new AttenteDeHistorique(QStringLiteral("Chargement de la version…"), this));
    apercu_->addWidget(blocDEchec(
        echecApercu_,
        [moi] {
            // The chosen version is read at the click, so a retry reopens the current choice and
            // not the one made when the button was built.
            if (moi)
                lancerEnFond(moi->modele_->ouvrir(moi->noteId_, moi->choix_->choisie(), moi->api_));
        },
        24, this));
    // From here on this local name hides the `corps()` accessor used above.
    auto* corps = new QWidget;
    auto* centre = new QHBoxLayout(corps);
    centre->setContentsMargins(24, 18, 24, 18);
    margesApercu_ = centre;
    colonneApercu_ = new QWidget(corps);
    // At the nominal 940 the column and the rule take 265 and the margins 48, leaving at most 627,
    // so this cap would matter only on a wider sheet.
    colonneApercu_->setMaximumWidth(720);
    auto* pile = new QVBoxLayout(colonneApercu_);
    pile->setContentsMargins(0, 0, 0, 0);
    pile->setSpacing(12);
    titreVersion_ = new Texte(QString(), Typographie::texte(24, QFont::Bold), &Palette::encre, colonneApercu_);
    titreVersion_->setWordWrap(true);
    pile->addWidget(titreVersion_);
    vide_ = new Texte(QStringLiteral("Cette version est vide."), Typographie::texte(13, QFont::Normal),
                      &Palette::encreAttenuee, colonneApercu_);
    pile->addWidget(vide_);
    // Keeps a short preview at the top; `suivre()` inserts the segments before this stretch.
    pile->addStretch(1);
    centre->addWidget(colonneApercu_, 1);
    apercu_->addWidget(defilementTransparent(corps, this));
    panneaux->addLayout(apercu_, 1);
    // Le filet.
    auto* filet = new QWidget(this);
    filet->setFixedWidth(1);
    filet->setAutoFillBackground(true);
    // Autofill paints with the Window role, so the separator colour is placed there.
    Theme::suivrePalette(filet, [](QPalette& pal, const QWidget* v) {
        pal.setColor(QPalette::Window, Theme::couleur(&Palette::separateur, v));
    });
    panneaux->addWidget(filet);
    // La colonne des versions.
    auto* colonne = new QWidget(this);
    colonne->setFixedWidth(largeurDeLaColonne);
    liste_ = new QStackedLayout(colonne);
    liste_->addWidget(new AttenteDeHistorique(QStringLiteral("Chargement des versions…"), colonne));
    liste_->addWidget(blocDEchec(
        echecListe_,
        [moi] {
            if (moi)
                lancerEnFond(moi->modele_->chargerLaListe(moi->noteId_, moi->api_));
        },
        16, colonne));
    rangees_ = new QWidget;
    auto* r = new QVBoxLayout(rangees_);
    r->setContentsMargins(8, 8, 8, 8);
    r->setSpacing(2);
    // Holds the rows at the top of the column and stays the last item, since rows are inserted by
    // index ahead of it.
    r->addStretch(1);
    liste_->addWidget(defilementTransparent(rangees_, colonne));
    panneaux->addWidget(colonne);

    // « Restaurer » confirmé : la restauration part.
    confirmationQuorel(this, QStringLiteral("Restaurer cette version ?"), confirmer_,
                       QStringLiteral("Le contenu actuel de la note sera remplacé. Vous pourrez revenir en arrière "
                                      "depuis l'historique."),
                       QStringLiteral("Restaurer"), false, QStringLiteral("Annuler"), std::nullopt, [moi] {
                           if (moi)
                               lancerEnFond([](QPointer<ChoixDeVersion> c) -> QCoro::Task<> {
                                   // The pointer arrives as a parameter so that the coroutine
                                   // frame owns a copy. A capture would live in the temporary
                                   // closure, which can be gone while the restore is still
                                   // suspended.
                                   if (c)
                                       co_await c->restaurer();
                               }(moi->choix_));
                       });
    // No signal has arrived yet, so this first pass sets the pages, messages and footer to the
    // model's starting state.
    suivre();
}

void VisionneuseDeVersions::showEvent(QShowEvent* e) {
    FeuilleQuorel::showEvent(e);
    // A sheet can be shown several times; the flag makes the load start on the first one only.
    if (charge_)
        return;
    charge_ = true;
    lancerEnFond(choix_->charger());
}

void VisionneuseDeVersions::resizeEvent(QResizeEvent* e) {
    // Une feuille étroite (une fenêtre de note de 500 points) : l'aperçu serre
    // ses marges, ses blocs passent à la ligne dans la place que la colonne laisse.
    const int cote = width() < 2 * largeurDeLaColonne + 100 ? 12 : 24;
    // Margins are touched only when the value changes, which avoids needless layout passes; the
    // null test covers a resize that comes before the constructor has set the pointer.
    if (margesApercu_ && margesApercu_->contentsMargins().left() != cote)
        margesApercu_->setContentsMargins(cote, 18, cote, 18);
    FeuilleQuorel::resizeEvent(e);
}

QList<LigneDeVersion*> VisionneuseDeVersions::lignes() const {
    QList<LigneDeVersion*> r;
    auto* l = rangees_->layout();
    // The layout is the only record of the rows. Its stretch has no widget, so the cast gives null
    // and it is skipped.
    for (int i = 0; i < l->count(); ++i)
        if (auto* x = qobject_cast<LigneDeVersion*>(l->itemAt(i)->widget()))
            r.append(x);
    return r;
}

QList<SegmentRendu*> VisionneuseDeVersions::segments() const {
    return segments_;
}

QString VisionneuseDeVersions::montreLaListe() const {
    return nomDeLEtat(modele_->etatListe());
}

QString VisionneuseDeVersions::montreLApercu() const {
    return nomDeLEtat(modele_->etatVersion());
}

// Brings the widgets in line with the model. It can run any number of times: rows and segments are
// rebuilt only on a difference, while checks, pages, messages and footer are refreshed on every
// pass.
void VisionneuseDeVersions::suivre() {
    // La colonne des versions, reconstruite quand la liste change.
    const auto& liste = modele_->liste();
    QList<LigneDeVersion*> actuelles = lignes();
    // Comparing sizes first keeps the index valid in both lists. The comparison follows position,
    // so a mere reordering also rebuilds the column.
    bool memes = actuelles.size() == liste.size();
    for (qsizetype i = 0; memes && i < liste.size(); ++i)
        memes = actuelles[i]->version() == liste[i];
    if (!memes) {
        auto* l = static_cast<QVBoxLayout*>(rangees_->layout());
        for (auto* x : actuelles) {
            // Leaving the layout at once keeps old rows out of `lignes()` and the new indices
            // right. Deletion is deferred so that a row whose click led here is not destroyed
            // while it is still handling that click.
            l->removeWidget(x);
            x->deleteLater();
        }
        QPointer<ChoixDeVersion> choix(choix_);
        for (qsizetype i = 0; i < liste.size(); ++i) {
            auto* ligne = new LigneDeVersion(liste[i], rangees_);
            // Copied for the lambda, because `liste` refers to the model's own list, which may
            // change before the click.
            const QString id = liste[i].id;
            connect(ligne, &QAbstractButton::clicked, this, [choix, id] {
                if (choix)
                    choix->choisir(id);
            });
            l->insertWidget(int(i), ligne);
        }
    }
    // Runs even when the list is unchanged, since the choice can move alone. A click also flips a
    // checkable button by itself, and this puts the checks back in line with `choisie()`.
    for (auto* x : lignes()) {
        x->setChecked(x->version().id == choix_->choisie());
        x->update();
    }
    const auto indice = [](const ChargementHistorique& e) {
        return e.cas == ChargementHistorique::Cas::chargement ? 0 : e.cas == ChargementHistorique::Cas::echec ? 1 : 2;
    };
    liste_->setCurrentIndex(indice(modele_->etatListe()));
    echecListe_->setText(modele_->etatListe().message);
    apercu_->setCurrentIndex(indice(modele_->etatVersion()));
    echecApercu_->setText(modele_->etatVersion().message);

    // L'aperçu, reconstruit quand la version montrée change.
    if (modele_->version() != montree_) {
        montree_ = modele_->version();
        for (auto* s : segments_)
            s->deleteLater();
        segments_.clear();
        auto* pile = static_cast<QVBoxLayout*>(colonneApercu_->layout());
        titreVersion_->setVisible(montree_.has_value());
        titreVersion_->setText(montree_ ? titreMontre(montree_->titre) : QString());
        vide_->setVisible(modele_->segments().isEmpty());
        // With the title at 0 and the empty notice at 1, segments go in at 2, 3 and so on, ahead
        // of the final stretch. Former segments still waiting for deletion are pushed behind the
        // new ones until they go.
        int place = pile->indexOf(vide_) + 1;
        for (const auto& s : modele_->segments()) {
            auto* rendu = new SegmentRendu(s, colonneApercu_);
            pile->insertWidget(place++, rendu);
            segments_.append(rendu);
        }
    }
    // The footer is optional, hence the test. Its button follows the choice object, which decides
    // whether a restore is possible and whether one is running.
    if (PiedDeFeuille* p = pied()) {
        p->definirActive(choix_->peutRestaurer());
        p->definirEnCours(choix_->restaurationEnCours());
        p->definirIndication(choix_->indicationDuPied());
    }
}
