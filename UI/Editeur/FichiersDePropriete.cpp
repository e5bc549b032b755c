/*
 * Lists the files held by a note property, one row per value, with opening, removal and addition.
 * `construire` rebuilds the whole list when the property is replaced, when a deposit for its key
 * changes, or when the theme aspect changes; progress of a download merely swaps an icon for a
 * spinner. Adding and removing do not edit the local values: they go out through `envoyer_` or the
 * deposit batches, and the list follows when `definirPropriete` brings the new property.
 */
#include "UI/Editeur/FichiersDePropriete.h"

#include "Core/Apparence/Toasts.h"
#include "Core/Editeur/OuvreurDeFichierJoint.h"
#include "Core/Issue.h"
#include "Core/Modeles/NotesBlocs/LiensNote.h"
#include "Core/Modeles/NotesCollab/FichiersDeNote.h"
#include "Core/NotesCollab/DepotDeFichier.h"
#include "Plateforme/Fichiers/DialoguesDeFichiers.h"
#include "UI/Composants/Boutons.h"
#include "UI/Composants/PictoVue.h"
#include "UI/Composants/Rouet.h"
#include "UI/Composants/Texte.h"
#include "UI/Editeur/ApercuDeFichierJoint.h"
#include "UI/ReunionDeNote/LignePropriete.h"
#include "UI/Theme.h"

#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace {

CouleurDynamique encreEteinte() {
    return Apparence::melange(&Palette::encreAttenuee, &Palette::fond, 0.42);
}

// Une rangée cliquable faite d'enfants.
class BoutonDeValeur final : public BoutonBase {
public:
    explicit BoutonDeValeur(QWidget* parent) : BoutonBase(parent) {}

protected:
    // Paints the focus ring alone; the icon and texts are child widgets that draw themselves.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        dessinerFocus(p, QRectF(rect()), 4);
    }
};

}  // namespace

// Without `lots` the widget creates its own with itself as parent. A shared one lets a rebuilt
// view pick up a deposit started by an earlier view of the same property.
FichiersDePropriete::FichiersDePropriete(ProprieteDeNote propriete, bool ecrire, Envoyer envoyer,
                                         std::function<API*()> api, QWidget* parent, LotsDeFichiers* lots)
    : QWidget(parent),
      propriete_(std::move(propriete)),
      ecrire_(ecrire),
      envoyer_(std::move(envoyer)),
      api_(std::move(api)),
      ouvreur_(new OuvreurDeFichierJoint(this)),
      lots_(lots ? lots : new LotsDeFichiers(this)),
      pile_(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("fichiersDePropriete"));
    pile_->setContentsMargins(0, 0, 0, 0);
    pile_->setSpacing(6);
    new ApercuDeFichierJoint(ouvreur_, this);
    connect(ouvreur_, &OuvreurDeFichierJoint::change, this, &FichiersDePropriete::suivreLOuvreur);
    connect(lots_, &LotsDeFichiers::change, this, [this](const QString& cle) {
        // The batches can serve several properties, so changes under other keys are ignored.
        if (cle == propriete_.cle)
            construire();
    });
    construire();
}

bool FichiersDePropriete::depot() const {
    return lots_ && lots_->enCours(propriete_.cle);
}

void FichiersDePropriete::suivreLOuvreur() {
    const std::optional<QString>& enCours = ouvreur_->enCours();
    for (const Icone& i : icones_) {
        // Rows are matched by link, so two values pointing to the same file both show the spinner.
        const bool attend = enCours && *enCours == i.lien;
        i.rouet->setVisible(attend);
        i.picto->setVisible(!attend);
    }
}

void FichiersDePropriete::brancherAuxProprietes() {
    LigneProprieteVue::definirFabriqueDeFichiers([](API* api, const ProprieteDeNote& propriete, bool ecrire,
                                                    LigneProprieteVue::Envoyer envoyer,
                                                    LotsDeFichiers* lots) -> QWidget* {
        // The widget receives a getter around a weak pointer, not the API itself; once the API is
        // destroyed the getter returns null.
        QPointer<API> garde(api);
        return new FichiersDePropriete(
            propriete, ecrire, std::move(envoyer), [garde] { return garde.data(); }, nullptr, lots);
    });
}

void FichiersDePropriete::debrancherDesProprietes() {
    // An empty function takes the place of the factory.
    LigneProprieteVue::definirFabriqueDeFichiers({});
}

void FichiersDePropriete::definirPropriete(ProprieteDeNote propriete) {
    propriete_ = std::move(propriete);
    construire();
}

void FichiersDePropriete::paintEvent(QPaintEvent*) {
    // Painting is where a theme change gets noticed. Some colours are resolved once, when the rows
    // are built, so a plain repaint would keep the old ones.
    if (Theme::aspect(this) == aspect_)
        return;
    // Hors du dessin, et une seule fois par changement.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Several paints may queue this call before it runs. The first rebuild updates
            // `aspect_`, and this second test turns the others into no-ops.
            if (Theme::aspect(this) != aspect_)
                construire();
        },
        Qt::QueuedConnection);
}

void FichiersDePropriete::construire() {
    aspect_ = Theme::aspect(this);
    while (QLayoutItem* i = pile_->takeAt(0)) {
        if (QWidget* w = i->widget()) {
            // A rebuild can start while one of these children is still handling its own click, so
            // they are hidden at once and destroyed later from the event loop. Deleting the layout
            // item does not delete its widget.
            w->hide();
            w->deleteLater();
        }
        delete i;
    }
    // These entries hold raw pointers to the widgets just discarded; they must go before
    // `suivreLOuvreur` runs again.
    icones_.clear();
    QPointer<FichiersDePropriete> moi(this);
    constexpr int cote = 24;
    for (const ValeurPropriete& v : propriete_.valeurs) {
        auto* rangee = new QWidget(this);
        rangee->setObjectName(QStringLiteral("valeurDeFichier"));
        auto* l = new QHBoxLayout(rangee);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(6);
        // A value with no link, or with a link that is not an internal file, gets a plain widget
        // in muted ink that cannot be opened.
        const bool interne = v.lien && fichierInterne(*v.lien);
        QWidget* contenu = interne ? static_cast<QWidget*>(new BoutonDeValeur(rangee)) : new QWidget(rangee);
        auto* c = new QHBoxLayout(contenu);
        c->setContentsMargins(0, 0, 0, 0);
        c->setSpacing(6);
        // Le pictogramme, ou le rouet tant que ce fichier se télécharge, dans une boîte de 14 × 18.
        auto* icone = new QWidget(contenu);
        icone->setFixedSize(14, 18);
        // The icon and labels let mouse events through, so a click on them reaches the button
        // underneath.
        icone->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto* picto = new PictoVue(FichiersDeNote::picto(v.texte), 14, std::nullopt, std::nullopt, icone);
        picto->setObjectName(QStringLiteral("pictoDuFichier"));
        picto->setGeometry(0, 2, 14, 14);
        if (interne)
            picto->definirRole(&Palette::encreAttenuee);
        else
            picto->definirCouleur(Theme::couleur(encreEteinte(), this));
        if (interne) {
            auto* rouet = new Rouet(13, &Palette::encreAttenuee, icone);
            rouet->setObjectName(QStringLiteral("rouetDuFichier"));
            rouet->setGeometry(0, 2, 14, 14);
            rouet->hide();
            // Only openable rows are registered, since the others have no spinner to show.
            icones_.append({*v.lien, picto, rouet});
        }
        c->addWidget(icone, 0, Qt::AlignTop);
        auto* bloc = new QVBoxLayout;
        bloc->setSpacing(1);
        bloc->setAlignment(Qt::AlignTop);
        auto* nom = interne ? new Texte(v.texte, Typographie::texte(13, QFont::Normal), &Palette::lien, contenu)
                            : new Texte(v.texte, Typographie::texte(13, QFont::Normal), encreEteinte(), contenu);
        nom->setWordWrap(true);
        nom->setAttribute(Qt::WA_TransparentForMouseEvents);
        bloc->addWidget(nom);
        // Le contenu prend au plus la largeur de ses textes sur une ligne, et ne passe
        // à la ligne que faute de place.
        int largeur = nom->fontMetrics().horizontalAdvance(v.texte);
        if (v.note && !v.note->isEmpty()) {
            auto* n = new Texte(*v.note, Typographie::texte(12, QFont::Normal), &Palette::encreTertiaire, contenu);
            n->setWordWrap(true);
            n->setAttribute(Qt::WA_TransparentForMouseEvents);
            bloc->addWidget(n);
            largeur = std::max(largeur, n->fontMetrics().horizontalAdvance(*v.note));
        }
        // Icon, gap, widest text and 2 spare pixels: with a name 100 wide and a note 130 wide, 14
        // + 6 + 130 + 2 = 152. This cap keeps the empty space to the right of a short name from
        // being clickable.
        contenu->setMaximumWidth(icone->width() + c->spacing() + largeur + 2);
        c->addLayout(bloc, 1);
        if (interne) {
            auto* b = static_cast<BoutonDeValeur*>(contenu);
            b->setAccessibleName(v.texte);
            b->setAccessibleDescription(QStringLiteral("Ouvre un aperçu du fichier"));
            // The value is captured by copy because `propriete_` may be replaced while this row
            // still exists. The API is asked for at the click, so the row does not hold on to an
            // old one. Dereferencing the link is valid here, as `interne` required it.
            connect(b, &QAbstractButton::clicked, this, [moi, v] {
                if (moi)
                    lancerEnFond(moi->ouvreur_->ouvrir(*v.lien, v.texte, moi->api_ ? moi->api_() : nullptr));
            });
        }
        // Le contenu, puis un espace souple : seul le contenu s'ouvre.
        l->addWidget(contenu, 1);
        l->addStretch();
        // Removal is offered for every value, including those that cannot be opened.
        if (ecrire_) {
            // La croix de 12 au centre d'un carré cliquable de 24.
            auto* croix = new BoutonDeValeur(rangee);
            croix->setFixedSize(cote, cote);
            croix->setAccessibleName(QStringLiteral("Retirer ") + v.texte);
            croix->setToolTip(croix->accessibleName());
            auto* trait = new PictoVue(Picto::croix, 12, std::nullopt, std::nullopt, croix);
            trait->definirRole(&Palette::encreAttenuee);
            trait->setAttribute(Qt::WA_TransparentForMouseEvents);
            // (24 - 12) / 2 puts the cross at 6, 6.
            trait->setGeometry((cote - 12) / 2, (cote - 12) / 2, 12, 12);
            connect(croix, &QAbstractButton::clicked, this, [moi, v] {
                if (moi)
                    moi->retirer(v);
            });
            l->addWidget(croix, 0, Qt::AlignTop);
        }
        pile_->addWidget(rangee);
    }
    // An empty property that can be edited shows the add button instead of this text, and a
    // running deposit shows its own line.
    if (propriete_.valeurs.isEmpty() && !ecrire_ && !depot()) {
        auto* vide = new Texte(QStringLiteral("Vide"), Typographie::texte(13, QFont::Normal), encreEteinte(), this);
        vide->setObjectName(QStringLiteral("vide"));
        pile_->addWidget(vide);
    }
    // The progress line replaces the add button, so no second batch can be started from this view
    // while one is running.
    if (depot()) {
        auto* ligne = new QWidget(this);
        ligne->setObjectName(QStringLiteral("depotEnCours"));
        auto* l = new QHBoxLayout(ligne);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(6);
        l->addWidget(new Rouet(12, &Palette::encreAttenuee, ligne));
        l->addWidget(new Texte(texteDepot, Typographie::texte(13, QFont::Normal), &Palette::encreAttenuee, ligne));
        l->addStretch();
        pile_->addWidget(ligne);
    } else if (ecrire_) {
        // Le plus de 12 et le texte de 13, dans l'encre des liens, à 6 points ; toute la ligne se clique.
        auto* b = new BoutonDeValeur(this);
        b->setObjectName(QStringLiteral("ajouterUnFichier"));
        b->setAccessibleName(titreAjouter);
        b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        auto* l = new QHBoxLayout(b);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(6);
        auto* plus = new PictoVue(Picto::plus, 12, std::nullopt, std::nullopt, b);
        plus->definirRole(&Palette::lien);
        plus->setAttribute(Qt::WA_TransparentForMouseEvents);
        l->addWidget(plus);
        auto* texte = new Texte(titreAjouter, Typographie::texte(13, QFont::Normal), &Palette::lien, b);
        texte->setAttribute(Qt::WA_TransparentForMouseEvents);
        l->addWidget(texte);
        connect(b, &QAbstractButton::clicked, this, &FichiersDePropriete::ajouter);
        pile_->addWidget(b, 0, Qt::AlignLeft);
    }
    pile_->addStretch(1);
    // New rows start with the spinner hidden; this restores it if the list was rebuilt during a
    // download.
    suivreLOuvreur();
}

void FichiersDePropriete::ajouter() {
    Plateforme::DemandeDOuverture d;
    d.titre = titreAjouter;
    Plateforme::TypeDeFichiers t;
    t.libelle = QStringLiteral("Fichiers acceptés");
    for (const QString& e : FichiersDeNote::extensions())
        t.motifs << QStringLiteral("*.") + e;
    d.types = {t};
    d.plusieurs = true;
    const QStringList chemins = Plateforme::DialoguesDeFichiers::courant().ouvrir(d, this);
    // A cancelled dialog returns no path, and nothing is started.
    if (!chemins.isEmpty())
        lancerEnFond(deposer(chemins));
}

QCoro::Task<> FichiersDePropriete::deposer(QStringList chemins) {
    // Le lot ne tient qu'à ce qu'il emporte : la vue peut être refaite entre deux fichiers.
    if (!lots_)
        co_return;
    // Everything the batch needs is passed as arguments, and no member is read after the wait.
    co_await lots_->deposer(propriete_.cle, propriete_.multiple, std::move(chemins), api_, envoyer_);
}

void FichiersDePropriete::retirer(const ValeurPropriete& v) {
    if (!envoyer_)
        return;
    // With several values allowed, only this one is taken out; a single-valued property is instead
    // set to nothing, whatever value the row showed.
    const auto intention = propriete_.multiple ? API::IntentionPropriete::retirer(propriete_.cle, v.valeur)
                                               : API::IntentionPropriete::poser(propriete_.cle, std::nullopt);
    // The sender and the intention are parameters, not captures: a coroutine copies its parameters
    // into its own frame, whereas captures would vanish with the temporary lambda at the first
    // suspension. The request can thus finish after this widget is gone.
    lancerEnFond([](Envoyer e, API::IntentionPropriete i) -> QCoro::Task<> { co_await e(i); }(envoyer_, intention));
}
