// Les teintes des collaborateurs par rang : aucune hors des rangs 1 à 8, la
// première et la dernière rangée de la table aux deux bouts, les initiales en
// blanc sur le clair et en 1B1320 sur le sombre ; la pastille d'une personne
// (photo, initiales réduites, pictogramme), l'étiquette d'un verrou et les
// pastilles des commentaires. Rendus en clair et en sombre.

#include "Core/Apparence/CacheImages.h"
#include "UI/EditeurBlocs/MarquesDePartage.h"
#include "UI/Typographie.h"
#include "tests/UI/Rendus.h"

#include <QtGui/QAccessible>
#include <QtGui/QMouseEvent>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cmath>

TEST(MarquesDePartage, uneTeinteParRangDeUnAHuit) {
    struct Cas {
        qint64 rang;
        bool teinte;
        const char* fondClair;
    };
    const Cas cas[] = {
        {0, false, ""}, {1, true, "#b4532a"}, {8, true, "#6b5bd2"}, {9, false, ""}, {-1, false, ""},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.rang);
        const auto t = Marque::Partage::teinte(c.rang);
        ASSERT_EQ(t.has_value(), c.teinte);
        if (!t)
            continue;
        EXPECT_EQ(t->fond.clair.name(), QString::fromLatin1(c.fondClair));
        EXPECT_EQ(t->encre.clair.name(), u"#ffffff"_qs);
        EXPECT_EQ(t->encre.sombre.name(), u"#1b1320"_qs);
    }
    // Chaque rang a sa teinte.
    QStringList vues;
    for (qint64 r = 1; r <= 8; ++r) {
        const QString fond = Marque::Partage::teinte(r)->fond.clair.name();
        EXPECT_FALSE(vues.contains(fond)) << r;
        vues << fond;
    }
}

namespace {

PersonneDeNote personne(QString initiales, qint64 couleur, std::optional<QString> image = std::nullopt) {
    PersonneDeNote p;
    p.cle = u"u1"_qs;
    p.nom = u"Ana Martin"_qs;
    p.initiales = std::move(initiales);
    p.couleur = couleur;
    p.image = std::move(image);
    return p;
}

// Une photo carrée d'une seule couleur, rangée sous son adresse dans le cache partagé.
QString photoRangee(const QString& adresse, QColor couleur) {
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(couleur);
    CacheImages::partage().ranger(adresse, image);
    return adresse;
}

}  // namespace

// Les initiales : à leur taille quand elles tiennent, réduites jusqu'à 60 %,
// puis coupées ; sans initiales (ou sans personne), le pictogramme des personnes.
TEST(MarquesDePartage, lesInitialesSeReduisentJusquaSoixantePourCent) {
    struct Cas {
        const char* nom;
        std::optional<PersonneDeNote> personne;
        double diametre;
        double texte;
        bool initiales;
        bool reduites;
        bool auPlancher;
    };
    const Cas cas[] = {
        {"deux lettres", personne(u"AM"_qs, 3), 24, 10, true, false, false},
        {"trop longues", personne(u"ABCDEFGHIJ"_qs, 3), 24, 10, true, true, true},
        {"un peu longues", personne(u"WW"_qs, 3), 20, 9, true, true, false},
        {"sans initiales", personne(QString(), 3), 24, 10, false, false, false},
        {"sans personne", std::nullopt, 24, 10, false, false, false},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        PastilleDeCollaborateur p(c.personne, u"Ana Martin"_qs, c.diametre, c.texte, 0);
        EXPECT_EQ(!p.initiales().isEmpty(), c.initiales);
        const double pleine = Typographie::texte(c.texte, QFont::DemiBold, Typographie::Dessin::defaut, 1).pixelSize();
        const double t = p.tailleDesInitiales();
        EXPECT_LE(t, pleine);
        EXPECT_GE(t, 0.6 * pleine - 1e-9);
        EXPECT_EQ(t < pleine, c.reduites) << t;
        EXPECT_EQ(std::abs(t - 0.6 * pleine) < 1e-9, c.auPlancher) << t;
    }
}

// La photo d'une adresse lisible prend la place des initiales ; une adresse
// illisible, absente ou une photo qui ne vient pas les gardent.
TEST(MarquesDePartage, laPhotoDUnePersonneSinonSesInitiales) {
    const QString servie = photoRangee(u"https://photos.example.org/ana.png"_qs, QColor(0, 200, 0));
    struct Cas {
        const char* nom;
        std::optional<QString> image;
        bool adresse;
        bool photo;
    };
    const Cas cas[] = {
        {"servie", servie, true, true},
        {"jamais venue (aucun client)", u"https://photos.example.org/absente.png"_qs, true, false},
        {"illisible", u"http://[::1"_qs, false, false},
        {"blanche", u"  "_qs, false, false},
        {"absente", std::nullopt, false, false},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        Rendus::Feuille feuille(Aspect::clair);
        feuille.resize(40, 40);
        auto* p = new PastilleDeCollaborateur(personne(u"AM"_qs, 3, c.image), u"Ana Martin"_qs, 24, 10, 0, &feuille);
        p->utiliser(nullptr);
        EXPECT_EQ(PastilleDeCollaborateur::adresseDeLaPhoto(personne(u"AM"_qs, 3, c.image)).has_value(), c.adresse);
        feuille.show();
        QApplication::processEvents();
        EXPECT_EQ(!p->photo().isNull(), c.photo);
        // Le centre du rond : le vert de la photo, ou le fond de la teinte sous les initiales.
        const QImage rendu = p->grab().toImage();
        const QColor centre = rendu.pixelColor(rendu.width() / 2, rendu.height() / 5 * 4);
        EXPECT_EQ(centre.green() > 180 && centre.red() < 60, c.photo) << centre.name().toStdString();
    }
}

namespace {

// Ce qui est sous une pastille : il compte les clics qui lui parviennent.
class Dessous final : public QWidget {
public:
    using QWidget::QWidget;
    int clics = 0;

protected:
    void mousePressEvent(QMouseEvent* e) override {
        ++clics;
        e->accept();
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override { e->accept(); }
};

}  // namespace

// Seul le rond de la pastille prend la souris : un clic dans un coin de son
// carré passe à ce qui est dessous, un clic juste dans le rond reste à elle.
TEST(MarquesDePartage, seulLeRondDeLaPastillePrendLaSouris) {
    QWidget fenetre;
    fenetre.resize(60, 60);
    auto* dessous = new Dessous(&fenetre);
    dessous->setGeometry(0, 0, 60, 60);
    // 24 points sans anneau, en (10, 10) : le centre en (22, 22), de rayon 12.
    auto* p = new PastilleDeCollaborateur(personne(u"AM"_qs, 3), u"Ana Martin"_qs, 24, 10, 0, &fenetre);
    p->move(10, 10);
    // Avec un anneau de 2 : le rond va jusqu'au bord de l'anneau.
    auto* cerclee = new PastilleDeCollaborateur(personne(u"LP"_qs, 5), u"Léo Petit"_qs, 24, 10, 2, &fenetre);
    cerclee->move(30, 30);
    fenetre.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fenetre));
    struct Cas {
        const char* nom;
        QPoint point;
        QWidget* attendu;
    };
    const Cas cas[] = {
        {"le centre", {22, 22}, p},
        {"juste dans le rond, en biais", {30, 30}, p},
        {"juste dans le rond, en haut", {22, 11}, p},
        {"juste hors du rond, en biais", {31, 11}, dessous},
        {"le coin du carré", {10, 10}, dessous},
        {"dans l'anneau", {44, 31}, cerclee},
        {"le coin du carré de l'anneau", {31, 57}, dessous},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        EXPECT_EQ(fenetre.childAt(c.point), c.attendu);
        // Un vrai clic, acheminé par la fenêtre.
        const int avant = dessous->clics;
        QTest::mouseClick(fenetre.windowHandle(), Qt::LeftButton, {}, c.point);
        EXPECT_EQ(dessous->clics - avant, c.attendu == dessous ? 1 : 0);
    }
}

// Aux aides techniques, la pastille est une image de ce nom ; l'étiquette du
// verrou, un seul élément lu par son texte d'accessibilité, sans enfants.
TEST(MarquesDePartage, lesMarquesSeLisentDUnSeulElement) {
    PastilleDeCollaborateur pastille(personne(u"AM"_qs, 2), u"Ana Martin"_qs, 24, 10, 0);
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&pastille);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->role(), QAccessible::Graphic);
    EXPECT_EQ(a->text(QAccessible::Name), u"Ana Martin"_qs);
    EXPECT_EQ(pastille.toolTip(), u"Ana Martin"_qs);

    EtiquetteDeVerrou etiquette(u"Ana"_qs, personne(u"AM"_qs, 2), u"En cours de modification sur Ana"_qs);
    QAccessibleInterface* e = QAccessible::queryAccessibleInterface(&etiquette);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->text(QAccessible::Name), u"En cours de modification sur Ana"_qs);
    EXPECT_EQ(e->childCount(), 0);
    EXPECT_TRUE(etiquette.testAttribute(Qt::WA_TransparentForMouseEvents));
}

// L'étiquette du verrou : 7 points devant sans personne, 2 devant sa pastille
// (20 points, nommée par la personne, sinon par le libellé) ; 7 derrière, 2 dessus et dessous.
TEST(MarquesDePartage, lEtiquetteDuVerrouEtSaPastille) {
    struct Cas {
        const char* nom;
        std::optional<PersonneDeNote> personne;
        int devant;
        std::optional<QString> nomDeLaPastille;
    };
    PersonneDeNote sansNom = personne(u"LP"_qs, 5);
    sansNom.nom.clear();
    const Cas cas[] = {
        {"sans personne", std::nullopt, 7, std::nullopt},
        {"avec une personne", personne(u"AM"_qs, 2), 2, u"Ana Martin"_qs},
        {"une personne sans nom", sansNom, 2, u"Linux · fenêtre"_qs},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        EtiquetteDeVerrou e(u"Linux · fenêtre"_qs, c.personne, u"Tenue ailleurs"_qs);
        EXPECT_EQ(e.retraits(), QMargins(c.devant, 2, 7, 2));
        EXPECT_EQ(e.pastille() != nullptr, c.nomDeLaPastille.has_value());
        if (e.pastille()) {
            EXPECT_EQ(e.pastille()->accessibleName(), *c.nomDeLaPastille);
            EXPECT_EQ(e.pastille()->sizeHint(), QSize(20, 20));
            EXPECT_EQ(e.pastille()->x(), 2);
        }
        const QFontMetricsF fm(Typographie::texte(11, QFont::Medium));
        const int attendue = int(std::ceil(fm.horizontalAdvance(e.libelle()))) + c.devant + 7 + (e.pastille() ? 25 : 0);
        EXPECT_EQ(e.sizeHint().width(), attendue);
    }
}

// Les comptes des commentaires, au singulier pour un, au pluriel dès deux.
TEST(MarquesDePartage, lesLibellesDesComptesDeCommentaires) {
    struct Cas {
        qint64 n;
        const char* fils;
        const char* nonLus;
    };
    const Cas cas[] = {
        {1, "1 fil de commentaires ouvert", "1 commentaire non lu"},
        {2, "2 fils de commentaires ouverts", "2 commentaires non lus"},
        {3, "3 fils de commentaires ouverts", "3 commentaires non lus"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(PiecesDeCommentaires::libelleDesFils(c.n), QString::fromUtf8(c.fils));
        EXPECT_EQ(PiecesDeCommentaires::libelleDesNonLus(c.n), QString::fromUtf8(c.nonLus));
        PastilleDeCommentaires p(c.n, false);
        EXPECT_EQ(QAccessible::queryAccessibleInterface(&p)->text(QAccessible::Name), QString::fromUtf8(c.fils));
        EXPECT_EQ(QAccessible::queryAccessibleInterface(&p)->childCount(), 0);
    }
}

// La capsule des fils d'un bloc : 7 points de chaque côté, 3 dessus et
// dessous ; le lavis du lien à 22 % pour le bloc mis en avant, 12 % sinon ;
// tout son rond se clique.
TEST(MarquesDePartage, laPastilleDesFilsDUnBloc) {
    PastilleDeCommentaires simple(3, false);
    PastilleDeCommentaires enAvant(3, true);
    EXPECT_DOUBLE_EQ(simple.opaciteDuFond(), 0.12);
    EXPECT_DOUBLE_EQ(enAvant.opaciteDuFond(), 0.22);
    const QSizeF compte = PiecesDeCommentaires::tailleDuCompte(3);
    EXPECT_EQ(simple.sizeHint(), QSize(int(std::ceil(compte.width())) + 14, int(std::ceil(compte.height())) + 6));
    QSignalSpy clics(&simple, &PastilleDeCommentaires::clique);
    simple.resize(simple.sizeHint());
    QTest::mouseClick(&simple, Qt::LeftButton, {}, simple.rect().center());
    EXPECT_EQ(clics.count(), 1);
    // Hors de la capsule (son coin ; le point nul serait le centre pour QTest), rien.
    QTest::mouseClick(&simple, Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_EQ(clics.count(), 1);
}

// Les marques en clair et en sombre : des pastilles (initiales, réduites,
// pictogramme, photo, hors teinte, anneau), les étiquettes du verrou, les
// pastilles des fils d'un bloc.
TEST(MarquesDePartage, rendus) {
    const QString photo = photoRangee(u"https://photos.example.org/rendu.png"_qs, QColor(0x4a, 0x90, 0x6e));
    for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
        Rendus::Feuille feuille(aspect);
        feuille.resize(360, 132);
        const std::optional<PersonneDeNote> pastilles[] = {
            personne(u"AM"_qs, 1), personne(u"ABCDEFGH"_qs, 4), personne(QString(), 3),
            personne(u"AM"_qs, 6, photo), personne(u"LP"_qs, 0), std::nullopt};
        int x = 12;
        for (const auto& p : pastilles) {
            auto* v = new PastilleDeCollaborateur(p, u"Ana Martin"_qs, 24, 10, x == 12 ? 2 : 0, &feuille);
            v->move(x, 12);
            x += 36;
        }
        auto* seule = new EtiquetteDeVerrou(u"Ana"_qs, std::nullopt, u"Tenue par Ana"_qs, &feuille);
        seule->move(12, 52);
        auto* avec = new EtiquetteDeVerrou(u"Ana Martin"_qs, personne(u"AM"_qs, 2), u"Tenue par Ana"_qs, &feuille);
        avec->move(120, 52);
        auto* un = new PastilleDeCommentaires(1, false, &feuille);
        un->move(12, 92);
        auto* trois = new PastilleDeCommentaires(3, true, &feuille);
        trois->move(80, 92);
        Rendus::ecrire(&feuille, u"marques-de-collaboration-"_qs + Rendus::nomAspect(aspect));
    }
}
