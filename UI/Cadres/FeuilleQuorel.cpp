/*
 * Assembles ready-made dialog sheets from top to bottom: handle, header, body, then an optional
 * confirmation foot. FeuilleActions reuses that assembly with a card as its content and fills it
 * with one row per action. presentationDeFeuille applies the size and detents to a sheet, then
 * presents it over a view.
 */
#include "FeuilleQuorel.h"

#include "UI/Composants/BoutonFeuille.h"
#include "UI/Composants/Cartes.h"
#include "UI/Composants/Lignes.h"

#include <QtWidgets/QVBoxLayout>

FeuilleQuorel::FeuilleQuorel(QString titre, std::optional<QString> sousTitre, std::optional<QString> note,
                             std::function<void()> retour, std::optional<QString> actionTitre,
                             std::function<void()> action, std::optional<ConfirmationDeFeuille> confirmation,
                             TailleDeFeuille taille, bool defilant, Detentes detentes, QWidget* contenu,
                             QWidget* parent)
    : FeuilleDeDialogue(240, parent), contenu_(contenu), taille_(taille) {
    definirPresentation(taille, false, detentes);
    ajouter(new PoigneeDeFeuille(this));
    QWidget* zoneAction = nullptr;
    // A title without an action, or the reverse, gives no button.
    if (actionTitre && action) {
        zoneAction = new QWidget;
        auto* l = new QVBoxLayout(zoneAction);
        l->setContentsMargins(0, 1, 0, 0);
        boutonAction_ = new BoutonFeuille(*actionTitre, std::nullopt, AllureBoutonFeuille::secondaire, true, true,
                                          false, std::move(action), zoneAction);
        l->addWidget(boutonAction_);
    }
    // False only when the confirmation brings its own annulerTitre. Read here because confirmation
    // is moved into the foot further down.
    const bool echapFerme = !confirmation || !confirmation->annulerTitre;
    entete_ =
        new EnteteDeFeuille(titre, sousTitre, std::move(retour), nullptr, std::nullopt, echapFerme, zoneAction, this);
    ajouter(entete_);
    corps_ = new CorpsDeFeuille(defilant, !defilant, this);
    if (contenu)
        corps_->ajouter(contenu);
    if (note) {
        note_ = new NoteDeFeuille(*note, this);
        // Added to the body after the content, not to the sheet, so the note belongs to the same
        // area as what it explains.
        corps_->ajouter(note_);
    }
    ajouterEtire(corps_);
    if (confirmation) {
        pied_ = new PiedDeFeuille(
            std::move(*confirmation), [this] { fermer(); }, this);
        ajouter(pied_);
    }
    setAccessibleName(titre);
}

FeuilleActions::FeuilleActions(QString titre, std::optional<QString> note, QList<ActionFeuille> actions,
                               QWidget* parent)
    : FeuilleQuorel(titre, note, std::nullopt, nullptr, std::nullopt, nullptr, std::nullopt, TailleDeFeuille::etroite,
                    true, {Detente::fixe(hauteur(actions.size()))}, new CarteDeFeuille, parent) {
    // The cast holds because the constructor call above passes a CarteDeFeuille as contenu.
    auto* carte = static_cast<CarteDeFeuille*>(contenu());
    bool premiere = true;
    for (const ActionFeuille& a : actions) {
        // Separators go between rows only: three actions give two, and an empty list leaves the
        // card empty.
        if (!premiere)
            carte->ajouter(new Separateur);
        premiere = false;
        auto* ligne = new LigneNavigation(a.picto, a.libelle, std::nullopt, a.destructif, false, a.faire);
        ligne->setObjectName(a.libelle);
        carte->ajouter(ligne);
    }
}

FeuilleModale* presentationDeFeuille(QWidget* vue, FeuilleDeDialogue* feuille, TailleDeFeuille taille,
                                     const Detentes& detentes, bool compacte) {
    // Must precede presenter, and replaces the presentation a FeuilleQuorel set in its
    // constructor, where compacte is false.
    feuille->definirPresentation(taille, compacte, detentes);
    return feuille->presenter(vue);
}
