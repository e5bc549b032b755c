/*
 * Draws a note's activity thread in Qt: one row per event, each with an author disc, wrapped texts
 * and tinted excerpts, plus the waiting, failure and empty pages that replace the list. The tab
 * owns a stack of four pages, and each change signal from its model leads to a single slot that
 * picks the page and then reconciles the rows by event id. Rows build all their content in their
 * constructor, so a changed event gets a new row instead of an update. Loading goes the other way:
 * the two buttons ask the model to load, and the result comes back through that same signal.
 */
#include "UI/HistoriqueNote/ActiviteVue.h"

#include "Core/API/API.h"
#include "Core/Apparence/Format.h"
#include "Core/Issue.h"
#include "Core/NotesCollab/ActiviteDeNoteModele.h"
#include "Core/NotesCollab/HistoriqueNote.h"
#include "Plateforme/Horloge.h"
#include "UI/Cadres/Chrome.h"
#include "UI/Composants/BoutonFeuille.h"
#include "UI/Composants/DefilementCentre.h"
#include "UI/Composants/PictoVue.h"
#include "UI/Composants/Rouet.h"
#include "UI/Composants/Texte.h"
#include "UI/EditeurBlocs/MarquesDePartage.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QStackedLayout>
#include <QtWidgets/QVBoxLayout>

namespace {

// Decided by exclusion: any kind other than these two strings, an empty or unknown one included,
// counts as a person.
bool estUnePersonne(const QString& genre) {
    return genre != QLatin1String("assistant") && genre != QLatin1String("systeme");
}

using PiecesDeHistorique::texte;

// Un texte centré seul au milieu de la place, à 20 points des bords.
QWidget* auCentre(QWidget* contenu, QWidget* parent) {
    // The content arrives with another parent; adding it to a layout installed on the frame makes
    // the frame its parent, so it is shown, hidden and destroyed with that page. The two equal
    // stretches hold it at mid-height.
    auto* cadre = new QWidget(parent);
    auto* l = new QVBoxLayout(cadre);
    l->setContentsMargins(20, 20, 20, 20);
    l->addStretch(1);
    l->addWidget(contenu);
    l->addStretch(1);
    return cadre;
}

}  // namespace

Texte* PiecesDeHistorique::texte(const QString& t, double taille, QFont::Weight poids, Role role, QWidget* parent) {
    auto* x = new Texte(t, Typographie::texte(taille, poids), role, parent);
    x->setWordWrap(true);
    return x;
}

QScrollArea* PiecesDeHistorique::defilement(QWidget* parent) {
    // The predicate reads the Chrome values of the view it is handed, so the same scroll area
    // serves both in a sheet and beside the content without a flag fixed at creation.
    auto* d = new DefilementAuContenu([](const QWidget* v) { return Chrome::valeurs(v).dansUneFeuille; }, parent);
    d->setFrameShape(QFrame::NoFrame);
    // The content follows the viewport's width, which is what makes the texts wrap. With the
    // horizontal bar off, a wider content would be cut with no way to reach the rest.
    d->setWidgetResizable(true);
    d->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return d;
}

// ---- PastilleDActeur ----

PastilleDActeur::PastilleDActeur(QString nom, QString initiales, QString genre, qint64 couleur, double taille,
                                 QWidget* parent)
    : QWidget(parent), initiales_(std::move(initiales)), genre_(std::move(genre)), couleur_(couleur), taille_(taille) {
    // The name is not kept or painted; it survives only here, for assistive tools.
    setAccessibleName(nom);
    setFixedSize(sizeHint());
}

QSize PastilleDActeur::sizeHint() const {
    return {qRound(taille_), qRound(taille_)};
}

bool PastilleDActeur::montreLesInitiales() const {
    return !initiales_.isEmpty() && estUnePersonne(genre_);
}

// The same two conditions that select the tinted background in paintEvent: initials are shown and
// the colour number has a tint. Keep both in step.
bool PastilleDActeur::teintee() const {
    return montreLesInitiales() && Marque::Partage::teinte(couleur_).has_value();
}

void PastilleDActeur::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Aspect aspect = Theme::aspect(this);
    // The tint is looked up only for initials, so a pictogram stays on the field colour whatever
    // colour number came with it.
    const auto teinte = montreLesInitiales() ? Marque::Partage::teinte(couleur_) : std::nullopt;
    const QColor attenuee =
        Theme::couleur(Apparence::melange(&Palette::encre, &Palette::encreAttenuee, 0.52), this);
    const QRectF rond(0, 0, taille_, taille_);
    p.setPen(Qt::NoPen);
    p.setBrush(teinte ? teinte->fond.pour(aspect) : Theme::couleur(&Palette::champ, this));
    p.drawEllipse(rond);
    if (anneau_) {
        p.setPen(QPen(Theme::couleur(*anneau_, this), 2));
        p.setBrush(Qt::NoBrush);
        // A pen is centred on its path, so pulling the ellipse in by 1 keeps the 2-point ring
        // inside the disc. At size 26 the path runs from 1 to 25 and the stroke reaches exactly 0
        // and 26.
        p.drawEllipse(rond.adjusted(1, 1, -1, -1));
    }
    if (montreLesInitiales()) {
        // Lettering scales with the disc: a size of 26 gives 9.88.
        p.setFont(Typographie::texte(0.38 * taille_, QFont::DemiBold, Typographie::Dessin::defaut, 1.6));
        p.setPen(teinte ? teinte->encre.pour(aspect) : attenuee);
        p.drawText(rond, Qt::AlignCenter, initiales_);
        return;
    }
    // The pictogram takes half the disc and is centred by its top-left corner: for 26, a side of
    // 13 placed at 6.5. A person without initials also arrives here and gets the sparkle, since
    // only "systeme" selects the cog.
    const double cote = 0.5 * taille_;
    PictoVue::dessiner(p, genre_ == QLatin1String("systeme") ? Picto::rouage : Picto::etincelle,
                       QPointF((taille_ - cote) / 2, (taille_ - cote) / 2), cote, attenuee, 1.5);
}

// ---- AttenteDeHistorique ----

AttenteDeHistorique::AttenteDeHistorique(const QString& libelle, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("attenteDeHistorique"));
    setAccessibleName(libelle);
    auto* colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(16, 16, 16, 16);
    auto* rangee = new QHBoxLayout;
    rangee->setSpacing(8);
    rangee->addStretch(1);
    rangee->addWidget(new Rouet(18, std::nullopt, this));
    // Sur ses lignes quand la place manque : l'attente ne pousse pas la colonne voisine hors de la feuille.
    auto* texte = new Texte(libelle, Typographie::texte(13, QFont::Normal), &Palette::encreAttenuee, this);
    texte->setWordWrap(true);
    rangee->addWidget(texte);
    rangee->addStretch(1);
    colonne->addStretch(1);
    colonne->addLayout(rangee);
    colonne->addStretch(1);
}

// ---- ExtraitVue ----

ExtraitVue::ExtraitVue(const ExtraitDActivite& extrait, QWidget* parent)
    : QWidget(parent), retrait_(extrait.etat == QLatin1String("retrait")) {
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(8, 5, 8, 5);
    QFont police = Typographie::texte(12, QFont::Normal);
    police.setStrikeOut(retrait_);
    texte_ = new Texte(extrait.texte, police, &Palette::encre, this);
    texte_->setWordWrap(true);
    l->addWidget(texte_);
    // Strike-out and tint say nothing to a screen reader, so the state goes into words. Any state
    // other than "retrait" and "ajout" reads as modified.
    const QString prefixe = retrait_                                   ? QStringLiteral("Retiré : ")
                            : extrait.etat == QLatin1String("ajout") ? QStringLiteral("Ajouté : ")
                                                                       : QStringLiteral("Modifié : ");
    // LigneDActivite reads this name while building its own, so it must be set by the end of this
    // constructor.
    setAccessibleName(prefixe + extrait.texte);
}

void ExtraitVue::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath forme;
    forme.addRoundedRect(QRectF(rect()), 6, 6);
    // Only a removal is red; additions and modifications share the information tint.
    p.fillPath(forme, retrait_ ? Theme::avecOpacite(Theme::couleur(&Palette::destructif, this), 0.1)
                               : Theme::avecOpacite(Theme::couleur(&Palette::info, this), 0.12));
}

// ---- LigneDActivite ----

LigneDActivite::LigneDActivite(const EvenementDActivite& e, QWidget* parent) : QWidget(parent), evenement_(e) {
    auto* rangee = new QHBoxLayout(this);
    rangee->setContentsMargins(0, 0, 0, 0);
    rangee->setSpacing(10);
    rangee->addWidget(new PastilleDActeur(e.acteur.nom, e.acteur.initiales, e.acteur.genre, e.acteur.couleur, 26, this),
                      0, Qt::AlignTop);
    auto* colonne = new QVBoxLayout;
    colonne->setSpacing(4);
    // Read once, so that the version line, the date and its tooltip are all worked out from the
    // same instant.
    const QDateTime maintenant = Plateforme::Horloge::courante().maintenant();
    // Adds a text to the column and to textes_ together, which keeps lignes() in display order.
    // Excerpts bypass it and so do not appear in lignes().
    auto ajouter = [&](const QString& t, double taille, QFont::Weight poids, Role role) {
        auto* x = texte(t, taille, poids, role, this);
        colonne->addWidget(x);
        textes_.append(x);
        return x;
    };
    ajouter(e.phrase, 13, QFont::Medium, &Palette::encre);
    // An empty version line means there is nothing to show, and no blank row is left in the
    // column.
    if (const QString v = HistoriqueNote::ligneVersionDu(e.versionDu, maintenant); !v.isEmpty())
        ajouter(v, 12, QFont::Normal, &Palette::encreAttenuee);
    if (!e.compte.isEmpty())
        ajouter(e.compte, 12, QFont::Normal, &Palette::encreAttenuee);
    Texte* date = ajouter(Format::quand(e.date, maintenant), 11, QFont::Normal, &Palette::encreTertiaire);
    date->setToolTip(HistoriqueNote::dateEtHeureDeVersion(e.date, maintenant));
    for (const auto& x : e.extraits)
        colonne->addWidget(new ExtraitVue(x, this));
    if (!e.enPlusPhrase.isEmpty())
        ajouter(e.enPlusPhrase, 12, QFont::Normal, &Palette::encreAttenuee);
    rangee->addLayout(colonne, 1);
    // Un seul élément pour l'accessibilité : l'auteur puis chaque ligne.
    QStringList dit{e.acteur.nom};
    // findChildren walks the children in creation order, which here is also display order.
    // Creating a widget out of turn above would change what is read aloud.
    for (auto* w : findChildren<QWidget*>()) {
        // Each excerpt holds a Texte of its own, found by the same search. The textes_ test skips
        // it, so the excerpt is spoken once, through its prefixed accessible name.
        if (auto* t = qobject_cast<Texte*>(w); t && textes_.contains(t))
            dit.append(t->text());
        else if (auto* x = qobject_cast<ExtraitVue*>(w))
            dit.append(x->accessibleName());
    }
    // Drops empty entries, such as a missing author name, which would leave stray commas in the
    // joined sentence.
    dit.removeAll(QString());
    setAccessibleName(dit.join(QStringLiteral(", ")));
}

QStringList LigneDActivite::lignes() const {
    QStringList r;
    for (auto* t : textes_)
        r.append(t->text());
    return r;
}

// ---- OngletActivite ----

OngletActivite::OngletActivite(ActiviteDeNoteModele* modele, std::function<QString()> noteId,
                               std::function<API*()> api, QWidget* parent)
    : QWidget(parent), modele_(modele), noteId_(std::move(noteId)), api_(std::move(api)) {
    // The first page added to an empty stack becomes the current one, so without a model the tab
    // stays on the waiting page.
    pile_ = new QStackedLayout(this);
    attente_ = new AttenteDeHistorique(libelleAttente, this);
    pile_->addWidget(attente_);

    auto* echec = new QWidget(this);
    auto* ce = new QVBoxLayout(echec);
    ce->setContentsMargins(0, 0, 0, 0);
    ce->setSpacing(12);
    echec_ = texte(QString(), 13, QFont::Normal, &Palette::destructif, echec);
    echec_->setAlignment(Qt::AlignHCenter);
    ce->addWidget(echec_);
    // Both button callbacks hold this guarded pointer and also test modele_, so a click does
    // nothing once the tab or the model is gone. The note id and the API are asked for at click
    // time, not captured now.
    QPointer<OngletActivite> moi(this);
    reessayer_ = new BoutonFeuille(QStringLiteral("Réessayer"), std::nullopt, AllureBoutonFeuille::secondaire, true,
                                   true, false, [moi] {
                                       if (moi && moi->modele_)
                                           lancerEnFond(moi->modele_->charger(moi->noteId_ ? moi->noteId_() : QString(),
                                                                              moi->api_ ? moi->api_() : nullptr));
                                   },
                                   echec);
    ce->addWidget(reessayer_, 0, Qt::AlignHCenter);
    cadreEchec_ = auCentre(echec, this);
    pile_->addWidget(cadreEchec_);

    auto* videTexte = texte(libelleVide, 13, QFont::Normal, &Palette::encreAttenuee, this);
    videTexte->setAlignment(Qt::AlignHCenter);
    vide_ = auCentre(videTexte, this);
    pile_->addWidget(vide_);

    defilement_ = PiecesDeHistorique::defilement(this);
    auto* corps = new QWidget;
    auto* colonne = new QVBoxLayout(corps);
    colonne->setContentsMargins(16, 16, 16, 16);
    colonne->setSpacing(18);
    // The rows have a layout to themselves, so suivre() can empty it without touching the error
    // text and the button below.
    liste_ = new QVBoxLayout;
    liste_->setContentsMargins(0, 0, 0, 0);
    liste_->setSpacing(18);
    colonne->addLayout(liste_);
    erreurSuite_ = texte(QString(), 12, QFont::Normal, &Palette::destructif, corps);
    colonne->addWidget(erreurSuite_);
    precedents_ = new BoutonFeuille(libellePrecedents, std::nullopt, AllureBoutonFeuille::secondaire, true, true, false,
                                    [moi] {
                                        if (moi && moi->modele_)
                                            lancerEnFond(moi->modele_->plus(moi->api_ ? moi->api_() : nullptr));
                                    },
                                    corps);
    colonne->addWidget(precedents_, 0, Qt::AlignHCenter);
    // Takes up the spare height, keeping a short list at the top.
    colonne->addStretch(1);
    defilement_->setWidget(corps);
    // setWidget remplit le fond du corps : le fond du volet doit passer.
    corps->setAutoFillBackground(false);
    defilement_->setAttribute(Qt::WA_TranslucentBackground);
    defilement_->viewport()->setAutoFillBackground(false);
    pile_->addWidget(defilement_);

    if (modele)
        connect(modele, &ActiviteDeNoteModele::change, this, &OngletActivite::suivre);
    // Shows the model's present state at once, without waiting for its next signal.
    suivre();
}

QString OngletActivite::montre() const {
    QWidget* w = pile_->currentWidget();
    return w == attente_ ? QStringLiteral("attente")
           : w == cadreEchec_ ? QStringLiteral("echec")
           : w == vide_       ? QStringLiteral("vide")
                              : QStringLiteral("liste");
}

// Read from the layout, since the rangees_ hash has no order.
QList<LigneDActivite*> OngletActivite::lignes() const {
    QList<LigneDActivite*> r;
    for (int i = 0; i < liste_->count(); ++i)
        if (auto* l = qobject_cast<LigneDActivite*>(liste_->itemAt(i)->widget()))
            r.append(l);
    return r;
}

// Runs on each model change. The row work below happens whichever page is current, so rows also
// follow the model while the list is hidden. With rows a, b, c and events c, b (changed), d: c is
// reused, b is rebuilt, d is created and a is removed.
void OngletActivite::suivre() {
    if (!modele_)
        return;
    const ChargementHistorique& etat = modele_->etat();
    // Loading and failure win over events already held; the empty page needs a state that is
    // neither, with no events.
    if (etat.cas == ChargementHistorique::Cas::chargement) {
        pile_->setCurrentWidget(attente_);
    } else if (etat.cas == ChargementHistorique::Cas::echec) {
        echec_->setText(etat.message);
        pile_->setCurrentWidget(cadreEchec_);
    } else if (modele_->evenements().isEmpty()) {
        pile_->setCurrentWidget(vide_);
    } else {
        pile_->setCurrentWidget(defilement_);
    }
    // Les rangées gardées par id ; celles qui ne sont plus servies partent.
    QHash<QString, LigneDActivite*> gardees;
    // Deletes the layout items only. The row widgets stay alive, still owned by their parent and
    // listed in rangees_, ready to be placed again in the new order.
    while (liste_->count() > 0)
        delete liste_->takeAt(0);
    for (const auto& e : modele_->evenements()) {
        // Only the first event with a given id gets a row. A second one would find its row already
        // taken, and its new row would replace the first in the hash, which would then lose track
        // of it.
        if (gardees.contains(e.id))
            continue;
        // Taking the row out of rangees_ matters: whatever is left there after the loop is no
        // longer served. An unknown id gives a null pointer.
        LigneDActivite* l = rangees_.take(e.id);
        if (l && !(l->evenement() == e)) {
            l->deleteLater();
            l = nullptr;
        }
        if (!l)
            l = new LigneDActivite(e, liste_->parentWidget());
        gardees.insert(e.id, l);
        liste_->addWidget(l);
    }
    // Must come after the loop and before the hash is replaced, or rows in use would be destroyed
    // or old ones lost from view of this code. Destruction waits for the event loop.
    for (LigneDActivite* l : std::as_const(rangees_))
        l->deleteLater();
    rangees_ = gardees;
    const auto& erreur = modele_->erreurSuite();
    erreurSuite_->setText(erreur.value_or(QString()));
    erreurSuite_->setVisible(erreur.has_value());
    // The button for older events appears only while the model holds a continuation.
    precedents_->setVisible(modele_->suite().has_value());
    precedents_->definirEnCours(modele_->plusEnCours());
}
