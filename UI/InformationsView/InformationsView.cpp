/*
 * Turns the information rows into a column of widgets under a group label. Informations::rangees
 * gives the rows in order, and std::visit picks a builder for each from the type it holds: a link,
 * a contact or a version line. The builders create widgets without a parent, and the constructor
 * hands them over by adding them to the card. Clicks use strings captured by value, so the row
 * data can disappear once the constructor returns. rangees_ keeps the row widgets in display
 * order, without the separators between them.
 */
#include "InformationsView.h"

#include "Core/Modeles/VuesServies/Informations.h"
#include "Core/Reglages/GroupeInformationsModele.h"
#include "Plateforme/InfosApplication.h"
#include "Plateforme/Messagerie/Messagerie.h"
#include "Plateforme/PressePapiers/PressePapiers.h"
#include "UI/Application/PolitiqueDeLiens.h"
#include "UI/ChiffresTabulaires.h"
#include "UI/Composants/Boutons.h"
#include "UI/Composants/Cartes.h"
#include "UI/Composants/PictoVue.h"
#include "UI/Composants/Texte.h"
#include "UI/Typographie.h"

#include <QtGui/QPainter>
#include <QtWidgets/QBoxLayout>

namespace {

// Un bouton fait d'enfants : l'anneau au focus seulement.
class RangeeBouton final : public BoutonBase {
public:
    // The layout is not created here: the builder must install one before a size is asked for,
    // because both size hints dereference layout().
    explicit RangeeBouton(QWidget* parent) : BoutonBase(parent) {
        BoutonQuorel::habiller(this);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        setMinimumHeight(44);
    }
    // The content decides the size, with a floor of 44 in height: a layout 38 high gives 44, one
    // of 52 stays at 52. The width is left as the layout gives it.
    QSize sizeHint() const override { return layout()->sizeHint().expandedTo({0, 44}); }
    QSize minimumSizeHint() const override { return layout()->minimumSize().expandedTo({0, 44}); }

protected:
    // The labels and pictograms are child widgets that paint themselves after this one, so nothing
    // of them is drawn here.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (focusClavier())
            dessinerFocus(p, QRectF(rect()).adjusted(2, 2, -2, -2), 10);
    }
};

Texte* texte(const QString& t, double taille, QFont::Weight poids, Role role, QWidget* parent) {
    return Texte::inerte(t, taille, poids, role, parent);
}

// Returned without a parent: the caller must add it to a layout, which then takes ownership. The
// stretch of 1 on the label pushes the pictogram to the right edge.
QWidget* lienLegal(const RangeeDInformation::Lien& lien) {
    auto* b = new RangeeBouton(nullptr);
    b->setObjectName(QStringLiteral("lien:") + lien.id);
    b->setAccessibleName(lien.libelle);
    b->setAccessibleDescription(QStringLiteral("S'ouvre dans le navigateur"));
    auto* l = new QHBoxLayout(b);
    l->setContentsMargins(14, 12, 14, 12);
    l->addWidget(texte(lien.libelle, 14, QFont::Normal, &Palette::encre, b), 1);
    auto* picto = new PictoVue(Picto::lienExterne, 15, std::nullopt, std::nullopt, b);
    picto->definirRole(&Palette::encreTertiaire);
    // Mouse events over the pictogram go to the button beneath, so the whole row reacts to the
    // click.
    picto->setAttribute(Qt::WA_TransparentForMouseEvents);
    l->addWidget(picto);
    // Converted once and captured by value, since the reference to the link does not outlive the
    // construction. Full encoding keeps special characters escaped: a space in a path stays %20.
    const QString adresse = lien.url.toString(QUrl::FullyEncoded);
    // The link policy is looked up at click time, because the button has no parent yet when this
    // connection is made. If none is found, the click has no effect.
    QObject::connect(b, &QAbstractButton::clicked, b, [b, adresse] {
        if (auto* politique = PolitiqueDeLiens::pour(b))
            politique->suivre(adresse);
    });
    return b;
}

QWidget* nousEcrire(const QString& adresse) {
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("contact"));
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 6, 0);
    l->setSpacing(0);
    // The main button and the copy button are siblings in the row, not nested, so a click on one
    // does not trigger the other.
    auto* principal = new RangeeBouton(w);
    principal->setObjectName(QStringLiteral("ecrire"));
    principal->setAccessibleName(QStringLiteral("Nous écrire à ") + adresse);
    auto* colonne = new QVBoxLayout(principal);
    colonne->setContentsMargins(14, 10, 14, 10);
    colonne->setSpacing(1);
    colonne->addWidget(texte(QStringLiteral("Nous écrire"), 14, QFont::Normal, &Palette::encre, principal));
    colonne->addWidget(texte(adresse, 12, QFont::Normal, &Palette::encreTertiaire, principal));
    // The mail service and the clipboard are fetched at the click, so the lambda holds just the
    // address.
    QObject::connect(principal, &QAbstractButton::clicked, principal, [adresse] {
        GroupeInformationsModele::ecrire(adresse, Plateforme::Messagerie::courante(),
                                         Plateforme::PressePapiers::courant());
    });
    l->addWidget(principal, 1);
    // La rangée tient les deux lignes de son bouton principal.
    w->setMinimumHeight(principal->minimumSizeHint().height());
    auto* copier = new BoutonRond(Picto::copier, BoutonRond::Allure::nu, 44, std::nullopt,
                                  QStringLiteral("Copier l'adresse"), w);
    copier->setObjectName(QStringLiteral("copier"));
    QObject::connect(copier, &QAbstractButton::clicked, copier,
                     [adresse] { GroupeInformationsModele::copier(adresse, Plateforme::PressePapiers::courant()); });
    l->addWidget(copier);
    return w;
}

// A plain widget, not a button: the row itself does nothing on a click, which leaves the mouse
// free to select the number.
QWidget* ligneDeVersion(const QString& numero) {
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("version"));
    w->setMinimumHeight(44);
    w->setAccessibleName(QStringLiteral("Version ") + numero);
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(14, 12, 14, 12);
    l->addWidget(texte(QStringLiteral("Version"), 14, QFont::Normal, &Palette::encre, w), 1);
    auto* n = new Texte(numero, Typographie::chiffresTabulaires(Typographie::texte(13, QFont::Normal)),
                        &Palette::encreTertiaire, w);
    n->setObjectName(QStringLiteral("numero"));
    n->setWordWrap(false);
    // Le numéro se sélectionne pour être copié.
    n->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    l->addWidget(n);
    return w;
}

}  // namespace

GroupeInformations::GroupeInformations(std::optional<InformationsLegales> informations, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("GroupeInformations"));
    auto* colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(0);
    colonne->addWidget(new EtiquetteGroupe(QStringLiteral("Informations"), 0, this));
    auto* carte = new Carte(0, false, this);
    // An empty alignment means none in Qt: the content fills the space it is given instead of
    // being placed within it.
    carte->contenu()->setAlignment(Qt::Alignment());
    const QString version = Informations::versionInstallee(Plateforme::InfosApplication::courantes());
    // Puts a separator before a row unless it is the first: three rows give two separators, and a
    // single row gives none.
    bool premiere = true;
    for (const RangeeDInformation& r : Informations::rangees(informations, version)) {
        if (!premiere)
            carte->contenu()->addWidget(new Separateur(carte));
        premiere = false;
        QWidget* w = std::visit(
            [](const auto& c) -> QWidget* {
                using C = std::decay_t<decltype(c)>;
                // The last branch takes whatever is neither a link nor a contact and reads its
                // texte field. A new kind of row without that field fails to compile here, but one
                // that has it would be shown as a version.
                if constexpr (std::is_same_v<C, RangeeDInformation::Lien>)
                    return lienLegal(c);
                else if constexpr (std::is_same_v<C, RangeeDInformation::Contact>)
                    return nousEcrire(c.adresse);
                else
                    return ligneDeVersion(c.texte);
            },
            r.cas);
        carte->contenu()->addWidget(w);
        // These pointers do not own the rows, which belong to the widget tree and are destroyed
        // with it.
        rangees_.append(w);
    }
    colonne->addWidget(carte);
}
