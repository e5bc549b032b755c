/*
 * Builds the column tools shown in the window bar and keeps them matched to the NotesView model. A
 * click only calls the model; its change signal then runs suivre, which refreshes buttons, title
 * and count and ends with placer. placer also runs on a resize and on new measurements, and sets
 * by hand the geometry of the two parts: the folder box, when shown, then the list part in what
 * remains. The probe goes the other way and reports to the model where the strip sits, so layout
 * depends on the model's measurements and not on a parent layout.
 */
#include "UI/NotesView/OutilsDeLaColonne.h"
#include "UI/ChiffresTabulaires.h"

#include "Core/Issue.h"
#include "Core/NotesView/NotesView.h"
#include "UI/Cadres/BarreDeContexte.h"
#include "UI/Composants/Boutons.h"
#include "UI/Composants/Texte.h"
#include "UI/NotesView/EnteteDeListe.h"
#include "UI/Typographie.h"

#include <QtWidgets/QHBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Must agree with the 28 written into largeurSansTitre in the header.
constexpr int coteDuBouton = 28;

// Trois boutons côte à côte, sans espace.
QWidget* rangeeDeBoutons(QWidget* parent, std::initializer_list<BoutonRond*> boutons) {
    auto* rangee = new QWidget(parent);
    auto* l = new QHBoxLayout(rangee);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    for (BoutonRond* b : boutons) {
        b->setParent(rangee);
        l->addWidget(b);
    }
    // The fixed size, 84 by 28 for three buttons, is what placer relies on to align the row to the
    // right.
    rangee->setFixedSize(int(boutons.size()) * coteDuBouton, coteDuBouton);
    return rangee;
}

}  // namespace

// A title 60 wide needs 4 + 60 + 4 + 4 + 4 + 84 = 160, against 88 for largeurSansTitre.
double OutilsDeLaColonne::largeurAvecTitre(double titre) {
    // Le titre et ses retraits, l'espace, le ressort (nul), l'espace, les boutons.
    return 4 + titre + 4 + 4 + 4 + 3 * coteDuBouton;
}

OutilsDeLaColonne::OutilsDeLaColonne(NotesView* modele, QWidget* parent) : QWidget(parent), modele_(modele) {
    setObjectName(QStringLiteral("outilsDeLaColonne"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    // La partie des dossiers : une boîte qui coupe ce qui déborde à gauche.
    boiteDesDossiers_ = new QWidget(this);
    boiteDesDossiers_->setObjectName(QStringLiteral("partieDesDossiers"));
    // This title and the button row below are in no layout: placer positions them inside the box.
    titreDesDossiers_ =
        new Texte(QStringLiteral("Dossiers"), Typographie::texte(14, QFont::DemiBold), &Palette::encre, boiteDesDossiers_);
    titreDesDossiers_->setAccessibleName(QStringLiteral("Dossiers"));
    rechercher_ = boutonEntete(Picto::loupe, QStringLiteral("Rechercher un dossier"), nullptr);
    rechercher_->setCheckable(true);
    nouveauDossier_ = boutonEntete(Picto::dossierPlus, QStringLiteral("Nouveau dossier"), nullptr);
    masquer_ = boutonEntete(Picto::panneauGauche, QStringLiteral("Masquer les dossiers"), nullptr);
    boutonsDesDossiers_ = rangeeDeBoutons(boiteDesDossiers_, {rechercher_, nouveauDossier_, masquer_});

    // La partie de la liste : le titre prend la place qui reste, les boutons au bout.
    partieDeLaListe_ = new QWidget(this);
    partieDeLaListe_->setObjectName(QStringLiteral("partieDeLaListe"));
    auto* l = new QHBoxLayout(partieDeLaListe_);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(4);
    afficher_ = boutonEntete(Picto::panneauGauche, QStringLiteral("Afficher les dossiers"), partieDeLaListe_);
    l->addWidget(afficher_);
    groupeDuTitre_ = new QWidget(partieDeLaListe_);
    auto* lt = new QHBoxLayout(groupeDuTitre_);
    lt->setContentsMargins(4, 0, 4, 0);
    lt->setSpacing(4);
    titre_ = new Texte(QString(), Typographie::texte(14, QFont::DemiBold), &Palette::encre, groupeDuTitre_);
    // Le titre se serre (coupé d'une ellipse) avant le compte, jamais coupé.
    titre_->setMinimumWidth(1);
    titre_->definirLignesMax(1);
    compte_ = new Texte(QString(), Typographie::chiffresTabulaires(Typographie::texte(14, QFont::Normal)),
                        &Palette::encreAttenuee, groupeDuTitre_);
    // The fixed policy holds the count at its own width, so the title alone gives way when space
    // runs short.
    compte_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    lt->addWidget(titre_, 0, Qt::AlignBaseline);
    lt->addWidget(compte_, 0, Qt::AlignBaseline);
    lt->addStretch(1);
    l->addWidget(groupeDuTitre_, 1);
    filtrer_ = boutonEntete(Picto::loupe, QStringLiteral("Filtrer les notes"), nullptr);
    filtrer_->setCheckable(true);
    nouvelle_ = boutonEntete(Picto::fichierPlus, QStringLiteral("Nouvelle note"), nullptr);
    actualiser_ = boutonEntete(Picto::rotation, QStringLiteral("Actualiser la liste"), nullptr);
    l->addWidget(rangeeDeBoutons(partieDeLaListe_, {filtrer_, nouvelle_, actualiser_}));

    // The connections end with this widget, but the model may go first, hence the weak pointer
    // tested in each callback.
    QPointer<NotesView> m(modele_);
    connect(rechercher_, &QAbstractButton::clicked, this, [m] {
        if (!m)
            return;
        // The model decides, not the button: a checkable button has already toggled itself when
        // clicked arrives. suivre sets the check mark again from the model.
        if (m->rechercheDossiersOuverte())
            m->fermerLaRechercheDeDossiers();
        else
            m->ouvrirLaRechercheDeDossiers();
    });
    // Un nouveau dossier à la racine ; rien pendant une autre création.
    connect(nouveauDossier_, &QAbstractButton::clicked, this, [m] {
        if (m)
            m->ouvrirNouveauDossier(std::nullopt);
    });
    connect(masquer_, &QAbstractButton::clicked, this, [m] {
        if (m)
            m->poserDossiersMasques(true);
    });
    connect(afficher_, &QAbstractButton::clicked, this, [m] {
        if (m)
            m->poserDossiersMasques(false);
    });
    connect(filtrer_, &QAbstractButton::clicked, this, [m] {
        if (!m)
            return;
        if (m->rechercheOuverte())
            m->fermerLaRecherche();
        else
            m->ouvrirLaRecherche();
    });
    connect(nouvelle_, &QAbstractButton::clicked, this, [m] {
        // The target folder is read at the moment of the click, so the note goes to the column
        // shown then.
        if (m)
            lancerEnFond(m->creerNote(m->colonne().creerDans, false));
    });
    connect(actualiser_, &QAbstractButton::clicked, this, [m] {
        if (m)
            lancerEnFond(m->rafraichirALaMain());
    });
    // Le bord gauche de la bande, là où la barre la pose.
    sonde_ = new SondeDeFenetre(this, [m](const QRectF& r) {
        if (m)
            m->mesurerLaBande(r);
    });
    connect(modele_, &NotesView::change, this, &OutilsDeLaColonne::suivre);
    connect(modele_, &NotesView::mesuresChangees, this, &OutilsDeLaColonne::placer);
    // Everything suivre and placer touch must exist by now, as both use the widgets without
    // testing them.
    suivre();
}

// Only the list part counts in the width; the folder part takes its width from the model in
// placer.
QSize OutilsDeLaColonne::sizeHint() const {
    return {partieDeLaListe_->sizeHint().width(), hauteur};
}

void OutilsDeLaColonne::resizeEvent(QResizeEvent*) {
    placer();
}

void OutilsDeLaColonne::suivre() {
    const NotesView* m = modele_;
    if (!m)
        return;
    rechercher_->setChecked(m->rechercheDossiersOuverte());
    // creationEnCours alone does not tell a folder from a note, so a note being created is
    // excluded here and shown on its own button below.
    nouveauDossier_->definirEnCours(m->creationEnCours() && !m->creationDeNoteEnCours());
    afficher_->setVisible(m->dossiersMasques());
    titre_->setText(m->colonne().titre);
    const auto compte = m->compteDeLaColonne();
    // Without a count the old text stays in the hidden label, so the accessible name below tests
    // compte and not the label.
    compte_->setVisible(compte.has_value());
    if (compte)
        compte_->setText(u'(' + nombreDeNotes(*compte) + u')');
    groupeDuTitre_->setAccessibleName(compte ? titre_->text() + u' ' + compte_->text() : titre_->text());
    filtrer_->setChecked(m->rechercheOuverte());
    nouvelle_->definirEnCours(m->creationDeNoteEnCours());
    actualiser_->definirEnCours(m->rafraichissement());
    // The changes above can alter which parts are shown, so the placement is redone last.
    placer();
}

void OutilsDeLaColonne::placer() {
    const NotesView* m = modele_;
    if (!m)
        return;
    // Centres the 32-high strip: a height of 44 gives 6, and a height under 32 gives 0 rather than
    // a negative offset.
    const int y = std::max(0, (height() - hauteur) / 2);
    int x = 0;
    const auto largeur = m->largeurDeLEnteteDesDossiers();
    // A visible column that has no measured width yet counts as absent, and the list part then
    // starts at 0.
    const bool dossiers = m->dossiersVisibles() && largeur.has_value();
    boiteDesDossiers_->setVisible(dossiers);
    if (dossiers) {
        const int w = int(std::round(*largeur));
        boiteDesDossiers_->setGeometry(0, y, w, hauteur);
        // Le premier qui tient : avec le titre, puis sans ; calé à droite, coupé à gauche.
        const double ideal = titreDesDossiers_->sizeHint().width();
        // The unrounded width is compared, so a title that needs 160 shows at 160 and disappears
        // at 159.9.
        const bool avecTitre = titreTient(*largeur, ideal);
        titreDesDossiers_->setVisible(avecTitre);
        if (avecTitre)
            titreDesDossiers_->setGeometry(4, 0, int(std::ceil(ideal)), hauteur);
        // In a box narrower than the row the position turns negative: at 60 wide it is 60 - 84 =
        // -24, and the box clips the leftmost 24.
        boutonsDesDossiers_->move(w - boutonsDesDossiers_->width(), (hauteur - coteDuBouton) / 2);
        x = w + ecartDesParties;
    }
    // When the folder part uses up the whole width, the list part gets zero, never a negative
    // width.
    partieDeLaListe_->setGeometry(x, y, std::max(0, width() - x), hauteur);
}
