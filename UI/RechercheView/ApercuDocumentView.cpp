/*
 * Shows one found document: its base, its date, its actions and its stored text. The model modele_
 * holds the state, and its etatChange signal passes that state to charge_, which was given contenu
 * to turn a loaded value into widgets. Loading starts at the first showEvent, not in the
 * constructor. demarrerDiscussion takes the starting text from the model, then pushes the screen
 * built by the caller's callback; when that screen is destroyed, the model is told the discussion
 * is over. voirLaRessource reads its target from the model's current state and then closes the
 * preview.
 */
#include "ApercuDocumentView.h"

#include "Core/Apparence/Format.h"
#include "Core/Issue.h"
#include "Core/Modeles/NotesCouleurs/PlageEnLigne.h"
#include "Core/Session/Session.h"
#include "Plateforme/Horloge.h"
#include "UI/Application/PolitiqueDeLiens.h"
#include "UI/Cadres/Chargement.h"
#include "UI/Cadres/Chrome.h"
#include "UI/Cadres/Ecrans.h"
#include "UI/Cadres/PileDeNavigation.h"
#include "UI/ChiffresTabulaires.h"
#include "UI/Composants/Boutons.h"
#include "UI/Composants/Cartes.h"
#include "UI/Composants/Etats.h"
#include "UI/Composants/PictoVue.h"
#include "UI/Composants/Texte.h"
#include "UI/Composants/VueMarkdown.h"
#include "UI/RechercheView/PiecesDeRecherche.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtGui/QPainter>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QBoxLayout>

namespace {

using PiecesDeRecherche::texte;

// Deux cartes fantômes : une de deux lignes, puis une de six.
QWidget* fantome() {
    auto* w = new QWidget;
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    // Same gap of 14 as the column in contenu, so the spacing between blocks does not change when
    // the real content replaces the ghosts.
    l->setSpacing(14);
    l->addWidget(new FantomeCartes(1, 2));
    l->addWidget(new FantomeCartes(1, 6));
    l->addStretch();
    return w;
}

}  // namespace

// trouve goes to the model without std::move because its name is read again below for the screen
// title. The two callbacks are moved, so the body must use filOuvert_ and discussion_, not the
// parameters.
ApercuDocumentView::ApercuDocumentView(Session& session, DocumentTrouve trouve, FilOuvert filOuvert,
                                       bool proposerUneDiscussion, Discussion discussion, QWidget* parent)
    : QWidget(parent),
      session_(session),
      modele_(new ApercuDocumentModele(session.api(), trouve, this)),
      filOuvert_(std::move(filOuvert)),
      proposer_(proposerUneDiscussion),
      discussion_(std::move(discussion)) {
    setObjectName(QStringLiteral("ApercuDocumentView"));
    // The reload callback is handed to another object, so it holds a QPointer: if the model is
    // gone when a reload is asked for, the coroutine ends without doing anything.
    QPointer<ApercuDocumentModele> modele(modele_);
    auto recharger = [modele]() -> QCoro::Task<> {
        if (modele)
            co_await modele->charger();
    };
    charge_ = new ChargeDe<ApercuDocument>(fantome, recharger,
                                           [this](const ApercuDocument& a) { return contenu(a); });
    ecran_ = new EcranPousse(trouve.document, aide, {}, charge_, this);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(ecran_);
    connect(modele_, &ApercuDocumentModele::etatChange, this, [this] { charge_->definirEtat(modele_->etat()); });
    // The same signal covers opening and leaving: the caller receives true while the model holds a
    // starting text and false once it has been cleared.
    connect(modele_, &ApercuDocumentModele::discussionChange, this, [this] {
        if (filOuvert_)
            filOuvert_(modele_->discussion().has_value());
    });
    // The connection above reports later changes only, so the initial state is handed over by
    // hand.
    charge_->definirEtat(modele_->etat());
    // Le clavier vient à l'aperçu montré : Échap y répond.
    setFocusPolicy(Qt::StrongFocus);
}

void ApercuDocumentView::keyPressEvent(QKeyEvent* e) {
    // Échap quitte l'aperçu, comme son bouton de retour.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        // Accepted before closing, so the key goes no further up the parents. Escape with a
        // modifier, like the other keys, takes the default path below.
        e->accept();
        Navigation::fermer(this);
        return;
    }
    QWidget::keyPressEvent(e);
}

void ApercuDocumentView::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Poussé (ou revenu d'une discussion), l'aperçu prend le clavier s'il est ailleurs.
    if (QWidget* focus = QApplication::focusWidget(); !focus || !isAncestorOf(focus))
        setFocus(Qt::OtherFocusReason);
    // Une lecture par apparition de l'écran : revenir d'une discussion poussée n'en refait pas.
    if (charge1_)
        return;
    // Set before the load starts, not after it ends: a second showEvent during a slow load would
    // otherwise start another one.
    charge1_ = true;
    lancerEnFond(modele_->charger());
}

// Builds a new, parentless widget from the value at each call. Nothing here is kept in a member,
// so a later state can be rendered without updating old widgets.
QWidget* ApercuDocumentView::contenu(const ApercuDocument& apercu) {
    auto* w = new QWidget;
    auto* colonne = new QVBoxLayout(w);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(14);

    // La base et la date.
    auto* rangee = new QHBoxLayout;
    rangee->setSpacing(8);
    auto* couches = new PictoVue(Picto::couches, 15, std::nullopt, std::nullopt, w);
    couches->definirRole(&Palette::encreTertiaire);
    rangee->addWidget(couches);
    auto* base = texte(ApercuDocumentModele::libelleDeLaBase(apercu, modele_->trouve()), 13, QFont::Normal,
                       &Palette::encreAttenuee, w);
    base->setObjectName(QStringLiteral("base"));
    base->setWordWrap(false);
    // With the Ignored policy the label's own width no longer counts, and the stretch of 1 gives
    // it what the row has left. A long base name therefore cannot push the date out or widen the
    // screen.
    base->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    rangee->addWidget(base, 1);
    rangee->addSpacing(4);
    if (apercu.date) {
        auto* date = texte(Format::quand(apercu.date, Plateforme::Horloge::courante().maintenant()), 12, QFont::Normal,
                           &Palette::encreTertiaire, w);
        date->setFont(Typographie::chiffresTabulaires(date->font()));
        date->setObjectName(QStringLiteral("date"));
        rangee->addWidget(date);
    }
    colonne->addLayout(rangee);

    // Les actions.
    auto* actions = new QVBoxLayout;
    actions->setSpacing(8);
    // proposer_ is tested twice because of the order on screen: the start button comes first, the
    // resource button next, and the explanation closes the block.
    if (proposer_) {
        auto* demarrer = new BoutonPrincipal(QStringLiteral("Démarrer une discussion"), std::nullopt, 48, w);
        demarrer->setObjectName(QStringLiteral("demarrer"));
        connect(demarrer, &QAbstractButton::clicked, this, &ApercuDocumentView::demarrerDiscussion);
        actions->addWidget(demarrer);
    }
    // The target serves here just to decide whether the button exists. voirLaRessource computes it
    // again at the click, from the state held at that moment.
    if (ApercuDocumentModele::ressource(apercu)) {
        auto* voir = new PiecesDeRecherche::ZoneBouton(w);
        voir->setObjectName(QStringLiteral("ressource"));
        voir->setAccessibleName(QStringLiteral("Voir la ressource"));
        voir->setMinimumHeight(44);
        BoutonQuorel::habiller(voir);
        auto* ligne = new QHBoxLayout(voir);
        ligne->setSpacing(6);
        ligne->addStretch(1);
        ligne->addWidget(texte(QStringLiteral("Voir la ressource"), 14, QFont::DemiBold, &Palette::lien, voir));
        auto* fleche = new PictoVue(Picto::fleche, 14, std::nullopt, std::nullopt, voir);
        fleche->definirRole(&Palette::lien);
        // The arrow is a child lying over the button; without this attribute it would receive the
        // clicks made on it.
        fleche->setAttribute(Qt::WA_TransparentForMouseEvents);
        ligne->addWidget(fleche);
        ligne->addStretch(1);
        connect(voir, &QAbstractButton::clicked, this, &ApercuDocumentView::voirLaRessource);
        actions->addWidget(voir);
    }
    if (proposer_) {
        auto* x = texte(explication, 12, QFont::Normal, &Palette::encreTertiaire, w);
        x->setWordWrap(true);
        x->definirInterligne(3);
        actions->addWidget(x);
    }
    colonne->addLayout(actions);

    // Le texte conservé.
    auto* carte = new Carte(14, false, w);
    carte->contenu()->setSpacing(10);
    // A missing text and an empty one are treated alike and lead to the empty state. The
    // truncation note depends on there being a text, so it cannot appear under the empty state.
    if (apercu.text && !apercu.text->isEmpty()) {
        auto* md = new VueMarkdown(sansMiseEnForme(*apercu.text), carte);
        md->setObjectName(QStringLiteral("texte"));
        carte->contenu()->addWidget(md);
        if (apercu.truncated) {
            Texte* pied = NoteDePied::creer(tronque, carte);
            pied->setObjectName(QStringLiteral("tronque"));
            carte->contenu()->addWidget(pied);
        }
    } else {
        // La carte aligne son contenu à gauche : l'état vide en prend toute la largeur.
        auto* vide = new EtatVide(sansTexte, std::nullopt, carte);
        vide->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        carte->contenu()->addWidget(vide);
    }
    colonne->addWidget(carte);
    colonne->addStretch();
    return w;
}

// Does nothing if a discussion is already open or if the caller gave no callback. The model is
// asked first because it supplies the starting text; if it still has none afterwards, no screen is
// built.
void ApercuDocumentView::demarrerDiscussion() {
    if (modele_->discussion() || !discussion_)
        return;
    modele_->demarrerDiscussion();
    const auto& texteDeDepart = modele_->discussion();
    if (!texteDeDepart)
        return;
    QWidget* ecran = discussion_(*texteDeDepart);
    if (!ecran) {
        // No screen was built, so the model's discussion is ended here; left open, it would stop
        // the next press at the guard above.
        modele_->quitterDiscussion();
        return;
    }
    pousse_ = ecran;
    // Revenu de la discussion (l'écran quitte la pile) : elle n'est plus ouverte.
    QPointer<ApercuDocumentModele> modele(modele_);
    // Connected before the push, so no destruction goes unseen. The QPointer covers the case where
    // the model disappears before the pushed screen does.
    connect(ecran, &QObject::destroyed, this, [modele] {
        if (modele)
            modele->quitterDiscussion();
    });
    Navigation::pousser(ecran_, ecran);
}

// Returns without closing when the state has no value or the document has no target. Otherwise a
// note goes to the Chrome callback and a web address to the link policy, each checked before use.
void ApercuDocumentView::voirLaRessource() {
    const ApercuDocument* a = modele_->etat().valeur();
    if (!a)
        return;
    const auto cible = ApercuDocumentModele::ressource(*a);
    if (!cible)
        return;
    if (const auto* note = std::get_if<CibleRessource::Note>(&cible->cas)) {
        if (const auto ouvrirNote = Chrome::valeurs(this).ouvrirNote)
            ouvrirNote(note->id);
    } else if (const auto* doc = std::get_if<CibleRessource::Document>(&cible->cas)) {
        if (auto* politique = PolitiqueDeLiens::pour(this))
            politique->suivre(doc->url.toString());
    }
    // Comes last because the lookups above start from this view, which must still be in place when
    // they run.
    Navigation::fermer(this);
}
