// La planche des composants, en clair et en sombre, pour les regarder.

#include "Rendus.h"
#include "UI/Composants/Boutons.h"
#include "UI/Composants/MarqueQuorel.h"
#include "UI/Composants/PictoVue.h"
#include "UI/Composants/Rouet.h"
#include "UI/Typographie.h"

#include <QtGui/QEnterEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace {

// The label has no parent yet, so its colour is read through the sheet, which carries the forced
// light or dark aspect, and is then fixed in the palette. The layout that later receives the label
// makes the sheet its parent, and so its owner. Plain text keeps Qt from reading a string as rich
// text.
QLabel* texte(const QString& t, const QFont& f, Role role, QWidget* feuille) {
    auto* l = new QLabel(t);
    l->setTextFormat(Qt::PlainText);
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, Theme::couleur(role, feuille));
    l->setPalette(p);
    return l;
}

}  // namespace

TEST(Planche, boutonsEtTextes) {
    Marque::enregistrerPolices();
    Plateforme::HorlogeVirtuelle horloge;
    // Installed before the first button exists and kept for both sheets. The clock is a local
    // variable, so it has to be removed before the test returns; by then each sheet has been
    // destroyed at the end of its loop turn.
    Plateforme::Horloge::installer(&horloge);
    for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
        Rendus::Feuille f(aspect);
        auto* col = new QVBoxLayout(&f);
        col->setContentsMargins(32, 28, 32, 32);
        col->setSpacing(14);
        auto* entete = new QHBoxLayout;
        entete->addWidget(new SymboleQuorel(30, std::nullopt));
        entete->addWidget(texte("Bonjour Zoé", Typographie::titraille(30), &Palette::encre, &f));
        entete->addStretch();
        col->addLayout(entete);
        col->addWidget(texte("RÉUNIONS À VENIR", Typographie::etiquette(), &Palette::encreTertiaire, &f));
        col->addWidget(texte("Vos notes et vos discussions, au même endroit.", Typographie::texte(14, QFont::Normal),
                             &Palette::encreAttenuee, &f));

        auto* principal = new BoutonPrincipal("Démarrer l'enregistrement", Picto::micro, 48);
        auto* enCours = new BoutonPrincipal("Envoi en cours", std::nullopt, 48);
        enCours->definirEnCours(true);
        auto* inactif = new BoutonPrincipal("Continuer", Picto::fleche, 44);
        inactif->definirActif(false);
        col->addWidget(principal);
        auto* rangee = new QHBoxLayout;
        rangee->setSpacing(12);
        rangee->addWidget(enCours);
        rangee->addWidget(inactif);
        col->addLayout(rangee);
        auto* discrets = new QHBoxLayout;
        discrets->setSpacing(12);
        discrets->addWidget(new BoutonDiscret("Annuler", std::nullopt, 40));
        discrets->addWidget(new BoutonDiscret("Supprimer", Picto::corbeille, 40, true));
        col->addLayout(discrets);
        auto* ronds = new QHBoxLayout;
        ronds->setSpacing(4);
        ronds->addWidget(new BoutonRond(Picto::envoi, BoutonRond::Allure::action, 32));
        ronds->addWidget(new BoutonRond(Picto::plus, BoutonRond::Allure::carte, 32));
        ronds->addWidget(new BoutonRond(Picto::pointsVerticaux, BoutonRond::Allure::nu, 32));
        auto* attente = new BoutonRond(Picto::envoi, BoutonRond::Allure::action, 32);
        attente->definirEnCours(true);
        ronds->addWidget(attente);
        ronds->addSpacing(16);
        ronds->addWidget(new Lien("Mot de passe oublié ?", Picto::chevronDroit));
        ronds->addStretch();
        ronds->addWidget(new Rouet(20));
        col->addLayout(ronds);
        f.resize(560, 420);
        // Un bouton survolé, pour voir sa lueur.
        f.show();
        QApplication::processEvents();
        // The pointer is simulated, since the sheet is never put on the screen. mapToGlobal()
        // depends on where the layout has placed the button, so the events can only be built after
        // show() and processEvents().
        QEnterEvent e(QPointF(30, 6), principal->mapToGlobal(QPointF(30, 6)), principal->mapToGlobal(QPointF(30, 6)));
        QApplication::sendEvent(principal, &e);
        QHoverEvent survol(QEvent::HoverMove, QPointF(60, 4), principal->mapToGlobal(QPointF(60, 4)), QPointF(60, 4));
        QApplication::sendEvent(principal, &survol);
        // Time moves on only after the two pointer events, so that what they start has advanced by
        // the same amount on each run before the image is written.
        horloge.avancer(400);
        const QImage image = Rendus::ecrire(&f, "planche-boutons-" + Rendus::nomAspect(aspect));
        // ecrire() renders at scale 2, so the 560 x 420 sheet gives 1120 x 840 pixels.
        EXPECT_EQ(image.size(), QSize(1120, 840));
        EXPECT_GE(principal->height(), 48);
        // The main button has a row of the column to itself, while this one shares its row with
        // the button in progress.
        EXPECT_GT(principal->width(), inactif->width());
    }
    // Taken out while horloge still exists; the events still waiting are then handled without it.
    Plateforme::Horloge::installer(nullptr);
    QApplication::processEvents();
}
