// La barre des présences dans une vraie fenêtre de l'écran X virtuel : les
// marques, le compte des autres (nom, place, profondeur), la marge, l'ordre
// des avatars lu sur les pixels, le cercle qui mène au bloc ; rendus en clair
// et en sombre dans <construction>/rendus.

#include "UI/EditeurBlocs/MarquesDePartage.h"
#include "UI/EnteteNote/BarreDePresencesVue.h"
#include "UI/Theme.h"
#include "tests/UI/Rendus.h"

#include <QtGui/QPainter>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Une fenêtre au fond du thème qui porte la barre.
class FenetreDePresences final : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Theme::couleur(&Palette::fond, this));
    }
};

constexpr QPoint origine{10, 10};

PresenceDeNote presence(int i, std::optional<QString> bloc = std::nullopt) {
    PresenceDeNote p;
    p.libelle = QStringLiteral("Présence %1").arg(i);
    PersonneDeNote personne;
    personne.cle = QStringLiteral("p%1").arg(i);
    personne.nom = QStringLiteral("Personne %1").arg(i);
    personne.initiales = QString(QChar(u'A' + i % 26));
    personne.couleur = 1 + i % 8;
    p.personne = personne;
    p.bloc = std::move(bloc);
    return p;
}

BarreDePresences barreDe(int n) {
    BarreDePresences b;
    for (int i = 0; i < n; ++i)
        b.presences.append(presence(i));
    b.phrase = QStringLiteral("Aussi ouverte sur %1 personnes").arg(n);
    return b;
}

bool proche(QColor a, QColor b) {
    return std::abs(a.red() - b.red()) <= 6 && std::abs(a.green() - b.green()) <= 6 &&
           std::abs(a.blue() - b.blue()) <= 6;
}

// Les marques dans l'ordre des enfants : la première est la plus basse.
QList<QWidget*> marques(const BarreDePresencesVue& vue) {
    QList<QWidget*> l;
    for (QObject* o : vue.children())
        if (auto* w = qobject_cast<QWidget*>(o))
            l.append(w);
    return l;
}

class BarreDePresencesFenetre : public ::testing::Test {
protected:
    void montrer(const BarreDePresences& barre, Aspect aspect) {
        fenetre = std::make_unique<FenetreDePresences>();
        Theme::imposerAspect(fenetre.get(), aspect);
        vue = new BarreDePresencesVue(barre, fenetre.get());
        vue->move(origine);
        fenetre->resize(140, 48);
        fenetre->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(fenetre.get()));
    }
    QImage saisir(const QString& nom) {
        const QImage image = fenetre->grab().toImage();
        EXPECT_TRUE(image.save(Rendus::dossier() + u'/' + nom + QStringLiteral(".png")));
        // Et à l'échelle 4, pour qu'on y lise les anneaux.
        QImage grand(fenetre->size() * 4, QImage::Format_ARGB32_Premultiplied);
        grand.setDevicePixelRatio(4);
        grand.fill(Qt::transparent);
        fenetre->render(&grand);
        EXPECT_TRUE(grand.save(Rendus::dossier() + u'/' + nom + QStringLiteral("-x4.png")));
        return image;
    }
    QColor role(Role r) const { return Theme::couleur(r, fenetre.get()); }

    std::unique_ptr<FenetreDePresences> fenetre;
    BarreDePresencesVue* vue = nullptr;
};

TEST_F(BarreDePresencesFenetre, lesMarquesEtLeCompteDesAutres) {
    struct Cas {
        int presences;
        int avatars;
        std::optional<QString> compte;
        QString nomDuCompte;
    };
    const QList<Cas> cas{
        {4, 4, std::nullopt, {}},
        {5, 3, u"+2"_qs, u"2 autres"_qs},
        {12, 3, u"+9"_qs, u"9 autres"_qs},
    };
    for (const Cas& c : cas) {
        for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
            SCOPED_TRACE(c.presences);
            SCOPED_TRACE(Rendus::nomAspect(aspect).toStdString());
            montrer(barreDe(c.presences), aspect);
            const QList<QWidget*> m = marques(*vue);
            auto pastilles = vue->findChildren<PastilleDeCollaborateur*>(Qt::FindDirectChildrenOnly);
            std::sort(pastilles.begin(), pastilles.end(), [](auto* a, auto* b) { return a->x() < b->x(); });
            EXPECT_EQ(pastilles.size(), c.avatars);
            auto* compteur = vue->findChild<CompteurDePresences*>();
            ASSERT_EQ(m.size(), c.avatars + (c.compte ? 1 : 0));
            // Quatre marques au plus ; chacune dans son cadre de 24 points, à 18 de la précédente,
            // son anneau de 2 dans la marge de 2 de la barre.
            const int k = int(m.size());
            EXPECT_EQ(vue->size(), QSize(2 + 2 + (k - 1) * 18 + 24, 2 + 2 + 24));
            EXPECT_EQ(vue->childrenRect(), vue->rect());
            for (const QWidget* w : m)
                EXPECT_EQ(w->size(), QSize(28, 28));
            if (!c.compte) {
                EXPECT_FALSE(compteur);
            } else {
                ASSERT_TRUE(compteur);
                EXPECT_EQ(compteur->texte(), *c.compte);
                EXPECT_EQ(compteur->accessibleName(), c.nomDuCompte);
                // Dernier dans la ligne, sous tous les avatars.
                EXPECT_EQ(compteur->geometry(), QRect(2 + 3 * 18 - 2, 0, 28, 28));
                EXPECT_EQ(m.front(), compteur);
            }
            for (int i = 0; i < c.avatars; ++i)
                EXPECT_EQ(pastilles[i]->accessibleName(), QStringLiteral("Personne %1").arg(i));

            const QString nom = QStringLiteral("barre-de-presences-%1-%2").arg(c.presences).arg(Rendus::nomAspect(aspect));
            const QImage image = saisir(nom);
            // Le fond de la fenêtre suit bien l'aspect demandé.
            EXPECT_TRUE(proche(image.pixelColor(QPoint(130, 2)), role(&Palette::fond)));
            if (c.compte) {
                // Le disque du compte (centre 68,14 dans la barre) : `champ` à côté du texte,
                // l'anneau de `fond` à 13 points du centre, en bas à droite.
                const QPoint centre = origine + QPoint(2 + 3 * 18 + 12, 14);
                EXPECT_TRUE(proche(image.pixelColor(centre + QPoint(10, 0)), role(&Palette::champ)));
                EXPECT_TRUE(proche(image.pixelColor(centre + QPoint(9, 9)), role(&Palette::fond)));
                EXPECT_FALSE(proche(role(&Palette::champ), role(&Palette::fond)));
            }
        }
    }
}

// A, B, C : A sur B, B sur C, chacun cerclé du fond qui le détache du suivant.
TEST_F(BarreDePresencesFenetre, lePremierDessusEtSonAnneau) {
    BarreDePresences b;
    for (int i : {0, 1, 2})
        b.presences.append(presence(i));
    for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
        SCOPED_TRACE(Rendus::nomAspect(aspect).toStdString());
        montrer(b, aspect);
        const QImage image = saisir(QStringLiteral("barre-de-presences-ordre-%1").arg(Rendus::nomAspect(aspect)));
        const auto fondDe = [&](int i) { return Marque::Partage::teinte(b.presences[i].personne->couleur)->fond.pour(aspect); };
        for (int i : {0, 1}) {
            SCOPED_TRACE(i);
            const int centre = origine.x() + 2 + i * 18 + 12;
            // Dans le recouvrement (10 à droite du centre), le disque du premier.
            EXPECT_TRUE(proche(image.pixelColor(centre + 10, origine.y() + 14), fondDe(i)));
            // Juste au-delà de son bord, son anneau couvre le disque du suivant.
            EXPECT_TRUE(proche(image.pixelColor(centre + 12, origine.y() + 14), role(&Palette::fond)))
                << image.pixelColor(centre + 12, origine.y() + 14).name().toStdString();
            // Plus loin, le suivant.
            EXPECT_TRUE(proche(image.pixelColor(centre + 16, origine.y() + 14 + 8), fondDe(i + 1)));
        }
    }
}

// L'avatar d'une présence sur le titre mène au titre quand on clique dans son cercle,
// pas dans le coin de son cadre ; sans bloc, rien à cliquer.
TEST_F(BarreDePresencesFenetre, leCercleQuiMeneAuTitre) {
    BarreDePresences b;
    b.presences.append(presence(0, u"@titre"_qs));
    b.presences.append(presence(1));
    QStringList allees;
    b.aller = [&](const QString& bloc) { allees.append(bloc); };
    montrer(b, Aspect::clair);
    const auto boutons = vue->findChildren<QPushButton*>();
    ASSERT_EQ(boutons.size(), 1);
    QPushButton* bouton = boutons[0];
    EXPECT_EQ(bouton->accessibleName(), u"Personne 0");
    EXPECT_EQ(bouton->accessibleDescription(), u"Aller au titre en cours de modification");
    // Le focus clavier se voit : un cercle sur l'anneau, en haut de l'avatar.
    const QPoint haut = bouton->mapTo(fenetre.get(), QPoint(14, 1));
    bouton->clearFocus();
    QApplication::processEvents();
    EXPECT_TRUE(proche(fenetre->grab().toImage().pixelColor(haut), role(&Palette::fond)));
    // Sur l'écran partagé des tests, une autre fenêtre peut prendre l'activation :
    // la fenêtre redevient active jusqu'à ce que le bouton tienne le focus.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        QApplication::setActiveWindow(fenetre.get());
        bouton->setFocus(Qt::TabFocusReason);
        return bouton->hasFocus();
    }));
    EXPECT_FALSE(proche(saisir(u"barre-de-presences-focus-clair"_qs).pixelColor(haut), role(&Palette::fond)));
    QTest::mouseClick(bouton, Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_TRUE(allees.isEmpty());
    QTest::mouseClick(bouton, Qt::LeftButton, {}, QPoint(14, 14));
    EXPECT_EQ(allees, QStringList{u"@titre"_qs});
}

// Deux avatars qui mènent chacun à leur bloc : le coin du carré du premier,
// hors de son rond, est au second qu'il recouvre ; au survol comme au clic.
TEST_F(BarreDePresencesFenetre, leCoinDuCarreDuPremierEstAuSecond) {
    BarreDePresences b;
    b.presences.append(presence(0, u"@titre"_qs));
    b.presences.append(presence(1, u"@synthese"_qs));
    QStringList allees;
    b.aller = [&](const QString& bloc) { allees.append(bloc); };
    montrer(b, Aspect::clair);
    const auto boutons = vue->findChildren<QPushButton*>();
    ASSERT_EQ(boutons.size(), 2);
    const auto bouton = [&](const QString& nom) -> QWidget* {
        for (auto* b : boutons)
            if (b->accessibleName() == nom)
                return b;
        return nullptr;
    };
    // Le premier en (0, 0) de la barre, de 28 points anneau compris ; le second 18 points plus loin.
    const QPoint coin = vue->mapTo(fenetre.get(), QPoint(27, 5));
    const QPoint premier = vue->mapTo(fenetre.get(), QPoint(14, 5));
    EXPECT_EQ(fenetre->childAt(coin), bouton(u"Personne 1"_qs));
    EXPECT_EQ(fenetre->childAt(premier), bouton(u"Personne 0"_qs));
    QTest::mouseClick(fenetre->windowHandle(), Qt::LeftButton, {}, coin);
    EXPECT_EQ(allees, QStringList{u"@synthese"_qs});
    QTest::mouseClick(fenetre->windowHandle(), Qt::LeftButton, {}, premier);
    EXPECT_EQ(allees, (QStringList{u"@synthese"_qs, u"@titre"_qs}));
}

// Le nom d'un avatar : la personne quand elle a un nom, sinon le libellé.
TEST(BarreDePresencesNoms, laPersonneAvantLeLibelle) {
    PresenceDeNote p;
    p.libelle = u"Invité"_qs;
    EXPECT_EQ(BarreDePresencesVue::nomDe(p), u"Invité");
    p.personne = PersonneDeNote{};
    EXPECT_EQ(BarreDePresencesVue::nomDe(p), u"Invité");
    p.personne->nom = u"Zoé Martin"_qs;
    EXPECT_EQ(BarreDePresencesVue::nomDe(p), u"Zoé Martin");
}

}  // namespace
