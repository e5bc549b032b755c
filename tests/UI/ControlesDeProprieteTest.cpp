// Les petites commandes des rangées de propriétés : couleurs et états de la
// case, sa zone de clic, le pictogramme et le repli du lien sortant, et les
// adresses confiées à la politique des liens.

#include "Plateforme/Bureau/OuvreurDeLiens.h"
#include "UI/Application/PolitiqueDeLiens.h"
#include "UI/ReunionDeNote/ControlesDePropriete.h"
#include "tests/UI/Rendus.h"

#include <QtGui/QMouseEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

namespace {

QColor pixel(const QImage& image, QPointF point) {
    return image.pixelColor((point * image.devicePixelRatio()).toPoint());
}

bool proche(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) < 12 && std::abs(a.green() - b.green()) < 12 &&
           std::abs(a.blue() - b.blue()) < 12 && std::abs(a.alpha() - b.alpha()) < 12;
}

QImage image(QWidget* w) {
    QImage i(w->size() * 2, QImage::Format_ARGB32_Premultiplied);
    i.setDevicePixelRatio(2);
    i.fill(Qt::transparent);
    w->render(&i, {}, {}, QWidget::DrawChildren);
    return i;
}

void cliquer(QWidget* cible, QPoint point) {
    for (const auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(type, point, cible->mapToGlobal(point), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(cible, &e);
    }
}

}  // namespace

TEST(CaseQuorel, sesCouleursSelonLEtat) {
    Rendus::Feuille feuille(Aspect::clair);
    const QColor lien = Theme::couleur(&Palette::lien, &feuille);
    const QColor fond = Theme::couleur(&Palette::fond, &feuille);
    struct Cas {
        const char* nom;
        bool coche;
        std::optional<QColor> aplat;
        QColor attendueDansLaCase;  // près du coin intérieur, hors du trait et de la coche
    };
    const Cas cas[] = {
        {"cochée sans couleurs", true, std::nullopt, lien},
        {"cochée à ses couleurs", true, QColor(u"#16A34A"_qs), QColor(u"#16A34A"_qs)},
        {"décochée", false, std::nullopt, QColor(Qt::transparent)},
    };
    for (const auto& c : cas) {
        CaseQuorel boite(c.coche, false, u"Facturable"_qs, c.aplat, std::nullopt, false, {}, &feuille);
        boite.resize(boite.sizeHint());
        EXPECT_EQ(boite.couleurSurAplat(), fond) << c.nom;
        const QImage i = image(&boite);
        const QRectF carre = boite.caseDessinee();
        EXPECT_EQ(carre, QRectF(0, 4, 16, 16)) << c.nom;
        const QColor vu = pixel(i, carre.topLeft() + QPointF(3, 3));
        EXPECT_TRUE(proche(vu, c.attendueDansLaCase)) << c.nom << " " << vu.name(QColor::HexArgb).toStdString();
        EXPECT_EQ(boite.accessibleDescription(), c.coche ? u"Oui"_qs : u"Non"_qs) << c.nom;
    }
    // Décochée, le bord est le mélange de l'encre atténuée et du fond.
    CaseQuorel vide(false, false, u"x"_qs, std::nullopt, std::nullopt, false, {}, &feuille);
    EXPECT_EQ(vide.couleurBord(),
              Theme::couleur(Apparence::melange(&Palette::encreAttenuee, &Palette::fond, 0.42), &feuille));
}

TEST(CaseQuorel, enCoursAMoitieOpaqueEtToujoursCliquable) {
    Rendus::Feuille feuille(Aspect::clair);
    int bascules = 0;
    CaseQuorel boite(true, true, u"x"_qs, QColor(Qt::black), std::nullopt, false, [&] { ++bascules; }, &feuille);
    boite.resize(boite.sizeHint());
    const QImage i = image(&boite);
    EXPECT_NEAR(pixel(i, boite.caseDessinee().topLeft() + QPointF(3.5, 8)).alpha(), 128, 8);
    boite.click();
    EXPECT_EQ(bascules, 1);
    EXPECT_TRUE(boite.coche());  // la case ne change rien d'elle-même
}

TEST(CaseQuorel, saZoneDeClic) {
    struct Cas {
        const char* nom;
        bool compacte;
        QPoint dansLeParent;  // la case est posée en (40, 40)
        bool bascule;
    };
    const Cas cas[] = {
        {"compacte, 7 points au-dessus", true, {48, 33}, true},
        {"compacte, 8 points à gauche", true, {32, 48}, true},
        {"compacte, 9 points à droite", true, {40 + 16 + 9, 48}, false},
        {"cadre, la partie vide après la case", false, {40 + 22, 52}, true},
        {"cadre, juste dehors", false, {40 + 25, 52}, false},
    };
    for (const auto& c : cas) {
        QWidget parent;
        parent.resize(120, 120);
        int bascules = 0;
        auto* boite = new CaseQuorel(false, false, u"x"_qs, std::nullopt, std::nullopt, c.compacte,
                                     [&] { ++bascules; }, &parent);
        boite->move(40, 40);
        boite->resize(boite->sizeHint());
        parent.setAttribute(Qt::WA_DontShowOnScreen);
        parent.show();
        QWidget* touche = parent.childAt(c.dansLeParent);
        if (touche == boite)
            cliquer(boite, c.dansLeParent - boite->pos());
        else
            cliquer(&parent, c.dansLeParent);
        EXPECT_EQ(bascules, c.bascule ? 1 : 0) << c.nom;
    }
    // Compacte, la case garde sa place de 16 points.
    CaseQuorel compacte(false, false, u"x"_qs, std::nullopt, std::nullopt, true, {});
    EXPECT_EQ(compacte.sizeHint(), QSize(16, 16));
}

TEST(LienSortant, lePictogrammeSaufPourLesCourriels) {
    struct Cas {
        bool icone;
        const char* url;
        bool montre;
    };
    const Cas cas[] = {
        {true, "https://exemple.fr/compte-rendu", true},
        {true, "mailto:lea@exemple.fr", false},
        {true, "MAILTO:lea@exemple.fr", false},
        {true, "exemple.fr/sans-schema", true},
        {false, "https://exemple.fr", false},
    };
    for (const auto& c : cas)
        EXPECT_EQ(LienSortant::montreIcone(c.icone, QString::fromUtf8(c.url)), c.montre) << c.url;
}

TEST(LienSortant, unLongTexteTientEnDeuxLignesEtSonInfobulle) {
    const QString adresse = u"https://visio.exemple.fr/salle/point-hebdo"_qs;
    LienSortant lien(u"Rejoindre la réunion hebdomadaire de l'équipe produit, salle principale du troisième étage"_qs,
                     adresse, 13, true);
    const QStringList lignes = lien.lignes(160);
    ASSERT_EQ(lignes.size(), 2);
    EXPECT_TRUE(lignes[1].endsWith(u'…')) << lignes[1].toStdString();
    EXPECT_GT(lien.heightForWidth(180), lien.heightForWidth(2000));
    EXPECT_LE(lien.heightForWidth(180), 2 * lien.heightForWidth(2000));
    EXPECT_EQ(lien.toolTip(), adresse);

    LienSortant avecInfobulle(u"Ordre du jour"_qs, adresse, 13, false, u"Ouvrir l'ordre du jour"_qs);
    EXPECT_EQ(avecInfobulle.toolTip(), u"Ouvrir l'ordre du jour"_qs);
}

TEST(LienSortant, lesAdressesVontALaPolitiqueDesLiens) {
    Plateforme::OuvreurDeLiensDouble navigateur;
    Plateforme::OuvreurDeLiens::installer(&navigateur);
    PolitiqueDeLiens politique;
    QWidget ecran;
    politique.poserSur(&ecran);
    auto* lien = new LienSortant(u"Compte rendu"_qs, u"https://exemple.fr/cr"_qs, 13, true, std::nullopt, &ecran);
    auto* bouton = new BoutonDeLien(u"https://exemple.fr/doc"_qs, Picto::lienExterne, u"Ouvrir le lien"_qs, &ecran);
    EXPECT_EQ(bouton->accessibleName(), u"Ouvrir le lien"_qs);
    EXPECT_EQ(bouton->toolTip(), u"Ouvrir le lien"_qs);
    for (const auto& [vue, adresse] : {std::pair<QAbstractButton*, QString>{lien, u"https://exemple.fr/cr"_qs},
                                       {bouton, u"https://exemple.fr/doc"_qs}}) {
        vue->click();
        ASSERT_FALSE(navigateur.ouvertes().isEmpty()) << adresse.toStdString();
        EXPECT_EQ(navigateur.ouvertes().last(), QUrl(adresse));
    }
    EXPECT_EQ(navigateur.ouvertes().size(), 2);
    Plateforme::OuvreurDeLiens::installer(nullptr);
}

TEST(ControlesDePropriete, rendus) {
    for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
        Rendus::Feuille feuille(aspect);
        auto* colonne = new QVBoxLayout(&feuille);
        colonne->setContentsMargins(16, 16, 16, 16);
        colonne->setSpacing(10);
        auto* cases = new QHBoxLayout;
        cases->setSpacing(12);
        cases->addWidget(new CaseQuorel(true, false, u"Cochée"_qs, std::nullopt, std::nullopt, false, {}));
        cases->addWidget(new CaseQuorel(false, false, u"Décochée"_qs, std::nullopt, std::nullopt, false, {}));
        cases->addWidget(new CaseQuorel(true, true, u"En cours"_qs, std::nullopt, std::nullopt, false, {}));
        cases->addWidget(new CaseQuorel(true, false, u"Compacte"_qs, QColor(u"#16A34A"_qs), QColor(Qt::white), true, {}));
        cases->addWidget(new BoutonDeLien(u"https://exemple.fr"_qs, Picto::lienExterne, u"Ouvrir"_qs));
        cases->addStretch();
        colonne->addLayout(cases);
        colonne->addWidget(new LienSortant(u"Rejoindre la visio"_qs, u"https://visio.exemple.fr/salle"_qs, 13, true));
        colonne->addWidget(new LienSortant(u"lea@exemple.fr"_qs, u"mailto:lea@exemple.fr"_qs, 13, true));
        auto* long_ = new LienSortant(
            u"Rejoindre la réunion hebdomadaire de l'équipe produit, salle principale du troisième étage"_qs,
            u"https://visio.exemple.fr/salle"_qs, 13, true);
        colonne->addWidget(long_);
        feuille.resize(240, feuille.heightForWidth(240));
        Rendus::ecrire(&feuille, u"controles-de-propriete-"_qs + Rendus::nomAspect(aspect));
    }
}
