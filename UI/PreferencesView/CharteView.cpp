/*
 * Shows the editable colours and footer of a charter and keeps them in step with a model that
 * holds the values. Typing travels from a field through its callback to the model; each change
 * reported by the model comes back through suivre, which refreshes the fields and the save button.
 * While the model has no charter a skeleton stands in, and the form is built when the first one
 * arrives. Going back to the organisation's values passes through a confirmation driven by a
 * shared boolean.
 */
#include "UI/PreferencesView/CharteView.h"

#include "UI/Cadres/Ecrans.h"
#include "UI/Composants/Boutons.h"
#include "UI/Composants/Cartes.h"
#include "UI/Composants/Champs.h"
#include "UI/Composants/Dialogues.h"
#include "UI/Composants/Etats.h"
#include "UI/Composants/Texte.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

namespace {

// L'aperçu d'une couleur : 26 × 20, coins de 5, filet de la bordure.
class ApercuDeCouleur final : public QWidget {
public:
    // The swatch keeps a function rather than a colour and calls it at each paint, so a plain
    // update() is enough to show a new value.
    ApercuDeCouleur(std::function<QColor()> couleur, const QString& titre, QWidget* parent)
        : QWidget(parent), couleur_(std::move(couleur)) {
        setObjectName(QStringLiteral("apercu"));
        setFixedSize(26, 20);
        setAccessibleName(QStringLiteral("Aperçu de ") + titre);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath forme;
        // The half-pixel inset centres the 1-pixel outline on whole pixels: the 26 × 20 area
        // becomes a shape from 0.5 to 25.5 across and from 0.5 to 19.5 down, so the border is
        // neither blurred nor cut at the edges.
        forme.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
        p.fillPath(forme, couleur_());
        p.setPen(QPen(Theme::couleur(&Palette::bordure, this), 1));
        p.drawPath(forme);
    }

private:
    std::function<QColor()> couleur_;
};

}  // namespace

// ---- ChampHerite ----

ChampHerite::ChampHerite(QString titre, QString valeur, QString herite, bool couleur,
                         std::function<void(const QString&)> saisie, QWidget* parent)
    : QWidget(parent), herite_(std::move(herite)) {
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(6);
    l->addWidget(new Texte(titre, Typographie::texte(12, QFont::Normal), &Palette::encreAttenuee, this));
    auto* rangee = new QHBoxLayout;
    rangee->setSpacing(10);
    // herite was moved into herite_ by the initialiser list, so the member is the one to read
    // here.
    champ_ = new ChampTexte(herite_, std::nullopt, this);
    // The starting value is set before the connection below, so filling the field does not call
    // saisie as if the user had typed.
    champ_->definirTexte(valeur);
    champ_->ligne()->setAccessibleName(titre);
    // saisie runs before the swatch is repainted. apercu_ is null for a field that is not a
    // colour, and also until the swatch is created further down, hence the test.
    connect(champ_, &ChampTexte::texteChange, this, [this, saisie = std::move(saisie)](const QString& t) {
        saisie(t);
        if (apercu_)
            apercu_->update();
    });
    rangee->addWidget(champ_, 1);
    if (couleur) {
        // The swatch reads the current text and the current inherited value when it paints; it
        // therefore follows both typing and definirHerite without being given a colour.
        apercu_ = new ApercuDeCouleur([this] { return CharteModele::apercu(champ_->texte(), herite_); }, titre, this);
        rangee->addWidget(apercu_, 0, Qt::AlignVCenter);
    }
    l->addLayout(rangee);
}

// Changes only what an empty field falls back on: the typed text is left alone. The swatch is
// repainted because its colour may come from the inherited value.
void ChampHerite::definirHerite(const QString& herite) {
    herite_ = herite;
    champ_->ligne()->setPlaceholderText(herite);
    if (apercu_)
        apercu_->update();
}

// Writes only when the text differs. When the model reports a change that came from this very
// field, the value is already there and the line being typed in is not rewritten.
void ChampHerite::definirValeur(const QString& valeur) {
    if (champ_->texte() != valeur)
        champ_->definirTexte(valeur);
}

// Only a strictly empty text falls back: with "#8B3FBF" inherited, "" gives "#8B3FBF", while a
// single space is returned as it stands.
QString ChampHerite::effective() const {
    const QString v = champ_->texte();
    return v.isEmpty() ? herite_ : v;
}

// ---- CharteView ----

CharteView::CharteView(Session& session, std::optional<CharteLivrables> charte, CharteModele::Apres apres,
                       QWidget* parent)
    : QWidget(parent), modele_(new CharteModele(session, std::move(charte), std::move(apres), this)) {
    setObjectName(QStringLiteral("charte"));
    // The callbacks handed to other widgets hold this guarded pointer and test it, so one that
    // runs after the model's destruction does nothing.
    QPointer<CharteModele> modele(modele_);
    porte_ = new QWidget;
    auto* p = new QVBoxLayout(porte_);
    p->setContentsMargins(0, 0, 0, 0);
    ecran_ = new EcranPousse(
        QStringLiteral("Charte"), std::nullopt,
        [modele]() -> QCoro::Task<> {
            if (modele)
                co_await modele->rafraichir();
        },
        porte_);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(ecran_);
    connect(modele_, &CharteModele::change, this, [this] { suivre(); });
    // Needs porte_ and its layout, both set up above, since the content is added to that layout.
    construire();
    // The boolean carries the whole exchange: demanderRetour sets it to true, the first function
    // reads it, the second puts it back to false, and the third builds the dialog. The model
    // erases nothing until the dialog's action is confirmed.
    confirmation_ = new FeuilleLiee(
        this, &confirmerRetour_, [this] { return confirmerRetour_.valeur(); },
        [this] { confirmerRetour_.definir(false); },
        [modele]() -> FeuilleDeDialogue* {
            return new ConfirmationQuorel(
                QStringLiteral("Revenir au défaut ?"),
                QStringLiteral("Vos couleurs et votre pied de page personnels seront oubliés. Les documents "
                               "reprendront la charte de l'organisation."),
                QStringLiteral("Revenir au défaut"), true, QStringLiteral("Annuler"), std::nullopt, [modele] {
                    if (modele)
                        modele->effacer();
                });
        });
}

// Builds the content from the model's present state, after deleting the previous content, if there
// is one. The guarded pointers to the fields turn null when their widgets are destroyed, so no
// stale field can be reached from suivre.
void CharteView::construire() {
    delete contenu_.data();
    auto* w = new QWidget(porte_);
    contenu_ = w;
    porte_->layout()->addWidget(w);
    auto* colonne = new QVBoxLayout(w);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(24);
    // This early return leaves primaire_, accent_ and pied_ null, which is how suivre recognises
    // that the form has yet to be built.
    if (!modele_->charte()) {
        colonne->addWidget(new Squelette(3, false, w));
        return;
    }
    QPointer<CharteModele> modele(modele_);
    auto* couleurs = new Carte(14.0);
    couleurs->contenu()->setSpacing(14);
    primaire_ = new ChampHerite(QStringLiteral("Couleur principale"), modele_->primaire(), modele_->heritePrimaire(),
                                true, [modele](const QString& t) {
                                    if (modele)
                                        modele->definirPrimaire(t);
                                });
    primaire_->setObjectName(QStringLiteral("primaire"));
    accent_ = new ChampHerite(QStringLiteral("Accent"), modele_->accent(), modele_->heriteAccent(), true,
                              [modele](const QString& t) {
                                  if (modele)
                                      modele->definirAccent(t);
                              });
    accent_->setObjectName(QStringLiteral("accent"));
    couleurs->contenu()->addWidget(primaire_);
    couleurs->contenu()->addWidget(accent_);
    colonne->addWidget(new GroupeChamp(
        QStringLiteral("Couleurs"),
        QStringLiteral(
            "Au format hexadécimal (#8B3FBF). Laissé vide, le champ reprend la valeur de l'organisation, affichée "
            "en gris."),
        couleurs, w));

    auto* carteDuPied = new Carte(14.0);
    pied_ = new ChampHerite(QStringLiteral("Pied de page"), modele_->pied(), modele_->heritePied(), false,
                            [modele](const QString& t) {
                                if (modele)
                                    modele->definirPied(t);
                            });
    pied_->setObjectName(QStringLiteral("pied"));
    carteDuPied->contenu()->addWidget(pied_);
    colonne->addWidget(new GroupeChamp(QStringLiteral("Pied de page"), std::nullopt, carteDuPied, w));

    auto* boutons = new QWidget;
    auto* b = new QVBoxLayout(boutons);
    b->setContentsMargins(0, 0, 0, 0);
    b->setSpacing(10);
    auto* enregistrer = new BoutonPrincipal(QStringLiteral("Enregistrer"), Picto::coche, 44, boutons);
    enregistrer->setObjectName(QStringLiteral("enregistrer"));
    // The sending state is read at once, so a form built during a save starts with the button
    // already in progress.
    enregistrer->definirEnCours(modele_->envoi());
    connect(enregistrer, &QAbstractButton::clicked, this, [modele] {
        if (modele)
            modele->enregistrer();
    });
    auto* retour =
        new BoutonDiscret(QStringLiteral("Revenir aux valeurs de l'organisation"), Picto::corbeille, 40, true, boutons);
    retour->setObjectName(QStringLiteral("retour"));
    // This button only asks for the confirmation; the erasing itself belongs to the dialog's
    // action.
    connect(retour, &QAbstractButton::clicked, this, [this] { demanderRetour(); });
    b->addWidget(enregistrer);
    b->addWidget(retour);
    colonne->addWidget(
        new GroupeChamp(std::nullopt,
                        QStringLiteral("Cette charte habille les classeurs, documents, présentations "
                                       "et pages que l'assistant produit, dans toutes vos organisations."),
                        boutons, w));
}

void CharteView::suivre() {
    // La première charte arrivée : le contenu paraît ; ensuite seuls l'héritage et les valeurs suivent.
    if (!primaire_ && modele_->charte()) {
        // The new fields have just read the model's values, so nothing is left to refresh and the
        // method stops here.
        construire();
        return;
    }
    if (primaire_) {
        // The inherited value and the field's own value are updated separately: a field with its
        // own text keeps it while its placeholder changes underneath.
        primaire_->definirHerite(modele_->heritePrimaire());
        primaire_->definirValeur(modele_->primaire());
    }
    if (accent_) {
        accent_->definirHerite(modele_->heriteAccent());
        accent_->definirValeur(modele_->accent());
    }
    if (pied_) {
        pied_->definirHerite(modele_->heritePied());
        pied_->definirValeur(modele_->pied());
    }
    // The save button is not kept as a member but found by the object name given in construire, so
    // both names must stay the same. With the skeleton showing, the search finds nothing and the
    // step is skipped.
    if (contenu_)
        if (auto* e = contenu_->findChild<BoutonPrincipal*>(QStringLiteral("enregistrer")))
            e->definirEnCours(modele_->envoi());
}
