/*
 * Assembles ready-made screens and sheets from shared components: a pushed screen with a header,
 * an entry screen under a logotype, a form sheet, and a note whose alignment follows its
 * surroundings. The constructors do nearly all the work, stacking header, scrolling column and
 * optional parts; the other methods then act on the parts that were kept. Both screens start from
 * the same page background and limit their column to a readable width. Context such as being in a
 * sheet or centring notes passes through Chrome values rather than through parameters.
 */
#include "Ecrans.h"

#include "Chrome.h"
#include "UI/Composants/BoutonFeuille.h"
#include "UI/Composants/Champs.h"
#include "UI/Composants/DefilementCentre.h"
#include "UI/Composants/Lavis.h"
#include "UI/Composants/MarqueQuorel.h"
#include "UI/Composants/Texte.h"
#include "UI/Typographie.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

namespace {

// Le fond de page derrière une vue qui l'occupe entière.
QVBoxLayout* surFondDePage(QWidget* vue) {
    auto* l = new QVBoxLayout(vue);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    auto* fond = new FondDePage(vue);
    l->addWidget(fond);
    auto* dedans = new QVBoxLayout(fond);
    dedans->setContentsMargins(0, 0, 0, 0);
    dedans->setSpacing(0);
    // The caller gets the inner layout: what it adds there becomes a child of the background and
    // not of the view, even if it was created with the view as parent.
    return dedans;
}

// Le défilement d'un écran poussé. Dans une feuille, il veut la hauteur de son contenu : la feuille
// se mesure sur lui, et se remesure quand le contenu chargé change de hauteur. Ailleurs, il prend
// la place qu'on lui donne.
bool ecranEnFeuille(const QWidget* vue) {
    // Handed to the scroll area as a function and not as a value: read once during construction,
    // the answer could come before the view has been put in its sheet.
    return Chrome::valeurs(vue).dansUneFeuille;
}

}  // namespace

// ---- EcranPousse ----

EcranPousse::EcranPousse(QString titre, std::optional<QString> aide, TirerPourRafraichir::Action rafraichir,
                         QWidget* contenu, QWidget* parent)
    : QWidget(parent) {
    QVBoxLayout* pile = surFondDePage(this);
    entete_ = new EnteteEcran(titre, {}, aide, std::nullopt, nullptr, std::nullopt, nullptr, std::nullopt, std::nullopt,
                              std::nullopt, nullptr, this);
    pile->addWidget(entete_);
    defilement_ = new DefilementAuContenu(ecranEnFeuille, this);
    preparerDefilement(defilement_);
    auto* colonne = new QWidget;
    colonne->setAutoFillBackground(false);
    colonne_ = new QVBoxLayout(colonne);
    colonne_->setContentsMargins(20, 18, 20, 18);
    colonne_->setSpacing(14);
    if (contenu)
        colonne_->addWidget(contenu);
    auto* porteur = new QWidget;
    porteur->setAutoFillBackground(false);
    auto* l = new QVBoxLayout(porteur);
    l->setContentsMargins(0, 0, 0, 0);
    // The :: reaches the free function, not the class member of the same name. The stretch that
    // follows keeps a short column at the top instead of spreading it over the height.
    l->addWidget(::largeurLisible(colonne, largeurLisible));
    l->addStretch(1);
    defilement_->setWidget(porteur);
    // Set again after setWidget(), which turns background filling on in a QScrollArea and would
    // cover the page background.
    porteur->setAutoFillBackground(false);
    pile->addWidget(defilement_, 1);
    rafraichir_ = new TirerPourRafraichir(this, std::move(rafraichir));
    setAccessibleName(titre);
}

void EcranPousse::ajouter(QWidget* w) {
    // Goes below the content given at construction and whatever was added before; the column takes
    // ownership.
    colonne_->addWidget(w);
}

void EcranPousse::definirTitre(const QString& titre) {
    // The visible title and the accessible name must change together, as the constructor gives
    // them the same text.
    entete_->definirTitre(titre);
    setAccessibleName(titre);
}

// ---- EcranDEntree ----

EcranDEntree::EcranDEntree(std::optional<QString> titre, std::optional<QString> intro, QWidget* contenu,
                           QWidget* parent)
    : QWidget(parent) {
    QVBoxLayout* pile = surFondDePage(this);
    auto* colonne = new QWidget;
    colonne->setAutoFillBackground(false);
    colonne_ = new QVBoxLayout(colonne);
    colonne_->setContentsMargins(20, 40, 20, 40);
    colonne_->setSpacing(18);
    auto* tete = new QVBoxLayout;
    tete->setSpacing(10);
    tete->setContentsMargins(0, 0, 0, 10);
    logotype_ = new LogotypeQuorel(34, colonne);
    logo_ = new QVBoxLayout;
    // The margin exists only when text follows. With a title, the 10 here and the spacing of 10 in
    // the head put 20 under the logotype; with neither title nor introduction the margin is 0.
    logo_->setContentsMargins(0, 0, 0, titre || intro ? 10 : 0);
    logo_->addWidget(logotype_, 0, Qt::AlignHCenter);
    tete->addLayout(logo_);
    if (titre) {
        titre_ = new Texte(*titre, Typographie::texte(22, QFont::DemiBold), &Palette::encre, colonne);
        titre_->setWordWrap(true);
        titre_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        titre_->setAccessibleDescription(QStringLiteral("En-tête"));
        tete->addWidget(titre_);
    }
    if (intro) {
        intro_ = new Texte(*intro, Typographie::texte(14, QFont::Normal), &Palette::encreAttenuee, colonne);
        intro_->setWordWrap(true);
        intro_->definirInterligne(3);
        intro_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        tete->addWidget(intro_);
    }
    colonne_->addLayout(tete);
    if (contenu)
        colonne_->addWidget(contenu);
    // This is the value that NoteDePied::creer() follows to choose between centred and left
    // alignment.
    Chrome::poser(colonne, &Chrome::Poses::noteCentree, true);
    // Created without a parent: adding it to the stack on the next line gives it its owner.
    defilement_ = new DefilementCentre(::largeurLisible(colonne, largeurLisible));
    pile->addWidget(defilement_);
    if (titre)
        setAccessibleName(*titre);
}

int EcranDEntree::margeSousLogotype() const {
    // Read from the layout itself, so it gives 10 or 0 according to what the constructor chose.
    return logo_->contentsMargins().bottom();
}

void EcranDEntree::ajouter(QWidget* w) {
    colonne_->addWidget(w);
}

// ---- FeuilleFormulaire ----

FeuilleFormulaire::FeuilleFormulaire(QString titre, std::optional<QString> sousTitre, TailleDeFeuille taille,
                                     QString actionTitre, bool actionActive, bool enCours,
                                     std::optional<QString> annulerTitre, std::optional<QString> indication,
                                     bool destructif, bool aValider, Detentes detentes, std::function<void()> fermer,
                                     std::function<void()> action, QWidget* contenu, QWidget* parent)
    : FeuilleDeDialogue(240, parent), taille_(taille) {
    definirPresentation(taille, false, detentes);
    ajouter(new PoigneeDeFeuille(this));
    // False in a single case: a sheet with a foot and a cancel title. A sheet with nothing to
    // confirm, or whose foot has no cancel title, gives true.
    const bool echapFerme = !aValider || !annulerTitre;
    // fermer is copied here and moved into the foot further down; reversing the two would hand the
    // header a function already emptied.
    entete_ = new EnteteDeFeuille(titre, sousTitre, nullptr, fermer, std::nullopt, echapFerme, nullptr, this);
    ajouter(entete_);
    corps_ = new CorpsDeFeuille(true, false, this);
    if (contenu)
        corps_->ajouter(contenu);
    ajouterEtire(corps_);
    // Without confirmation there is no foot: action is dropped, and the header is the one part
    // that receives fermer.
    if (aValider) {
        ConfirmationDeFeuille c;
        c.titre = actionTitre;
        c.active = actionActive;
        c.enCours = enCours;
        c.annulerTitre = annulerTitre;
        c.indication = indication;
        c.destructif = destructif;
        c.action = std::move(action);
        pied_ = new PiedDeFeuille(std::move(c), std::move(fermer), this);
        ajouter(pied_);
    }
    setAccessibleName(titre);
}

void FeuilleFormulaire::definirActionActive(bool active) {
    // On a sheet without a foot, this setter and the two after it do nothing, so callers need not
    // know which kind they hold.
    if (pied_)
        pied_->definirActive(active);
}

void FeuilleFormulaire::definirEnCours(bool enCours) {
    if (pied_)
        pied_->definirEnCours(enCours);
}

void FeuilleFormulaire::definirActionTitre(const QString& titre) {
    // The button is tested as well as the foot, since the foot may have none to offer.
    if (pied_ && pied_->boutonConfirmer())
        pied_->boutonConfirmer()->setText(titre);
}

// ---- NoteDePied ----

Texte* NoteDePied::creer(const QString& texte, QWidget* parent) {
    // The three-argument overload creates the text; this one adds the line spacing and the
    // alignment.
    Texte* n = creer(texte, false, parent);
    n->definirInterligne(3);
    // The alignment is set from the current values rather than fixed at creation, when the note
    // may not yet be in its column. Both cases stay aligned to the top.
    Chrome::suivre(n, [n](const Chrome::Valeurs& v) {
        n->setAlignment(v.noteCentree ? Qt::AlignHCenter | Qt::AlignTop : Qt::AlignLeft | Qt::AlignTop);
    });
    return n;
}
