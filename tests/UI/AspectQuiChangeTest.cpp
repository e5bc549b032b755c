// Ce que la trousse dessine après un changement d'aspect : les couleurs se
// relisent au dessin, les fenêtres surgies suivent celle qui les porte.
#include "Rendus.h"
#include "UI/Composants/BandeauToast.h"
#include "UI/Composants/BoutonFeuille.h"
#include "UI/Composants/CadreDeFeuille.h"
#include "UI/Composants/Rouet.h"
#include "UI/Composants/Surgissants.h"
#include "UI/Composants/VignetteFichier.h"

#include <QtGui/QEnterEvent>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include <functional>

namespace {

QColor dansLAspect(Role role, Aspect aspect) {
    return Apparence::couleur(role).resoudre(aspect);
}

Aspect autre(Aspect a) {
    return a == Aspect::sombre ? Aspect::clair : Aspect::sombre;
}

class AspectQuiChange : public Rendus::AvecHorloge {
protected:
    void TearDown() override {
        Toasts::partage().fermer();
        AvecHorloge::TearDown();
    }
    static Toasts::Message message(const QString& texte) {
        Toasts::Message m;
        m.texte = texte;
        m.nature = Toasts::Nature::succes;
        return m;
    }
    // L'encre du texte de la carte, telle que la carte vient de la peindre.
    static QColor encreDuToast(BandeauToast* bandeau) {
        bandeau->carte()->grab();
        return bandeau->carte()->texte()->palette().color(QPalette::WindowText);
    }
};

}  // namespace

TEST_F(AspectQuiChange, leToastPrendLEncreDeLaFenetreQuiLePorte) {
    for (const Aspect depart : {Aspect::clair, Aspect::sombre}) {
        SCOPED_TRACE(Rendus::nomAspect(depart).toStdString());
        // Le message se pose, puis l'aspect de la fenêtre change.
        {
            Rendus::Feuille hote(depart, &Palette::carte);
            hote.resize(480, 300);
            auto* bandeau = new BandeauToast(8, &hote);
            hote.show();
            Toasts::partage().poser(message("Lien copié"));
            horloge.avancer(300);
            EXPECT_EQ(encreDuToast(bandeau), dansLAspect(&Palette::encre, depart));
            Theme::imposerAspect(&hote, autre(depart));
            EXPECT_EQ(encreDuToast(bandeau), dansLAspect(&Palette::encre, autre(depart)));
            Rendus::ecrire(&hote, "toast-apres-changement-" + Rendus::nomAspect(autre(depart)));
            Toasts::partage().fermer();
        }
    }
    // Le contenu d'une feuille bâti hors de sa fenêtre, le message déjà posé,
    // puis adopté par une fenêtre de l'autre aspect.
    Toasts::partage().poser(message("Lien copié"));
    auto* contenu = new QWidget;
    contenu->resize(480, 300);
    auto* bandeau = new BandeauToast(8, contenu);
    horloge.avancer(300);
    Rendus::Feuille fenetre(autre(SuiviApparence::partage().aspect()), &Palette::carte);
    fenetre.resize(480, 300);
    contenu->setParent(&fenetre);
    fenetre.show();
    contenu->show();
    EXPECT_EQ(encreDuToast(bandeau), dansLAspect(&Palette::encre, Theme::aspect(&fenetre)));
}

TEST_F(AspectQuiChange, leDefilementDUneFeuilleSombreNeDessineRienDeClair) {
    Rendus::Feuille feuille(Aspect::sombre, &Palette::carte);
    feuille.resize(420, 300);
    auto* pile = new QVBoxLayout(&feuille);
    pile->setContentsMargins(0, 0, 0, 0);
    auto* corps = new CorpsDeFeuille(true, false, &feuille);
    auto* long_ = new QWidget;
    long_->setFixedHeight(1600);
    corps->ajouter(long_);
    pile->addWidget(corps);
    feuille.show();
    QApplication::processEvents();
    QScrollBar* barre = corps->fil();
    ASSERT_TRUE(barre->isVisible());
    const QImage image = feuille.grab().toImage();
    const QRect zone(barre->mapTo(&feuille, QPoint(0, 0)), barre->size());
    ASSERT_TRUE(image.rect().contains(zone));
    double plusClair = 0;
    for (int y = zone.top(); y <= zone.bottom(); ++y)
        for (int x = zone.left(); x <= zone.right(); ++x)
            plusClair = std::max(plusClair, double(QColor(image.pixel(x, y)).lightnessF()));
    // La carte sombre est à 16 % de clarté ; le fil gris translucide reste sous la moitié.
    EXPECT_LT(plusClair, 0.5);
    Rendus::ecrire(&feuille, "feuille-defilante-sombre");
}

// La carte retient son fond : à chaque taille et dans chaque aspect, elle peint
// ce que peint une carte neuve.
TEST_F(AspectQuiChange, laCarteDeFeuillePeintSaTailleEtSonAspectDuMoment) {
    Rendus::Feuille hote(Aspect::clair);
    hote.resize(320, 240);
    auto* carte = new CarteDeFeuille(14.0, std::nullopt, &hote);
    auto* teintee = new CarteDeFeuille(14.0, &Palette::champ, &hote);
    hote.show();
    const struct {
        QSize taille;
        Aspect aspect;
    } cas[] = {{{200, 120}, Aspect::clair}, {{200, 60}, Aspect::clair},  {{200, 120}, Aspect::clair},
               {{200, 120}, Aspect::sombre}, {{200, 60}, Aspect::sombre}, {{260, 60}, Aspect::sombre},
               {{260, 60}, Aspect::clair}};
    for (const auto& c : cas) {
        SCOPED_TRACE(QString("%1×%2 %3")
                         .arg(c.taille.width())
                         .arg(c.taille.height())
                         .arg(c.aspect == Aspect::sombre ? "sombre" : "clair")
                         .toStdString());
        Theme::imposerAspect(&hote, c.aspect);
        for (CarteDeFeuille* retenue : {carte, teintee}) {
            retenue->resize(c.taille);
            CarteDeFeuille neuve(14.0, retenue == teintee ? std::optional<Role>(&Palette::champ) : std::nullopt,
                                 &hote);
            neuve.resize(c.taille);
            neuve.show();
            EXPECT_EQ(retenue->grab().toImage(), neuve.grab().toImage());
        }
    }
}

TEST_F(AspectQuiChange, lesFenetresSurgiesSuiventLAspectDeLeurFenetre) {
    for (const Aspect depart : {Aspect::clair, Aspect::sombre}) {
        SCOPED_TRACE(Rendus::nomAspect(depart).toStdString());
        Rendus::Feuille hote(depart);
        hote.resize(400, 300);
        auto* pile = new QVBoxLayout(&hote);
        auto* bouton = new QWidget(&hote);
        bouton->setFixedSize(40, 40);
        auto* vignette = new VignetteDeListe(QString("/v/budget.png"), &hote);
        pile->addWidget(bouton);
        pile->addWidget(vignette);
        hote.show();
        QWidget* menu = Surgissants::creer(bouton, QStringLiteral("Essai"));
        QEnterEvent entree(QPointF(2, 2), vignette->mapToGlobal(QPointF(2, 2)), vignette->mapToGlobal(QPointF(2, 2)));
        QApplication::sendEvent(vignette, &entree);
        ASSERT_NE(vignette->apercu(), nullptr);
        EXPECT_EQ(Theme::aspect(menu), depart);
        EXPECT_EQ(Theme::aspect(vignette->apercu()), depart);
        // Ouverts pendant le changement, puis rouverts après.
        Theme::imposerAspect(&hote, autre(depart));
        EXPECT_EQ(Theme::aspect(menu), autre(depart));
        EXPECT_EQ(Theme::aspect(vignette->apercu()), autre(depart));
        QEvent sortie(QEvent::Leave);
        QApplication::sendEvent(vignette, &sortie);
        Theme::imposerAspect(&hote, depart);
        QApplication::sendEvent(vignette, &entree);
        EXPECT_EQ(Theme::aspect(vignette->apercu()), depart);
        delete menu;
    }
}

TEST_F(AspectQuiChange, unRoleConfieSeRelitAuDessinUneCouleurFixeNon) {
    const QColor fixe(0x12, 0x34, 0x56);
    const struct {
        const char* nom;
        std::optional<Theme::Nuance> nuance;
        std::function<QColor(Aspect)> attendue;
    } cas[] = {
        {"rôle", Theme::Nuance(&Palette::encreTertiaire),
         [](Aspect a) { return dansLAspect(&Palette::encreTertiaire, a); }},
        {"sans couleur", std::nullopt, [](Aspect a) { return dansLAspect(&Palette::encreAttenuee, a); }},
        {"fixe", Theme::Nuance(fixe), [fixe](Aspect) { return fixe; }},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        Rendus::Feuille hote(Aspect::clair);
        auto* rouet = new Rouet(16, c.nuance, &hote);
        EXPECT_EQ(rouet->couleurEffective(), c.attendue(Aspect::clair));
        Theme::imposerAspect(&hote, Aspect::sombre);
        EXPECT_EQ(rouet->couleurEffective(), c.attendue(Aspect::sombre));
    }
}

// Un fond rempli d'une palette suivie se peint avant l'évènement de dessin :
// quand l'aspect change, sa première image est déjà dans le nouvel aspect.
TEST_F(AspectQuiChange, unFondSuiviPeintLAspectDuMomentDesSaPremiereImage) {
    auto& suivi = SuiviApparence::partage();
    const ModeChoisi mode = Apparence::mode();
    Apparence::definirMode(ModeChoisi::automatique);
    suivi.definirBureauSombre(false);
    const struct {
        const char* nom;
        bool imposee;  // l'aspect imposé à la fenêtre, sinon celui du bureau
    } cas[] = {{"fenêtre", true}, {"bureau", false}};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        Rendus::Feuille imposee(Aspect::clair);
        QWidget libre;
        libre.setAttribute(Qt::WA_DontShowOnScreen);
        QWidget& hote = c.imposee ? static_cast<QWidget&>(imposee) : libre;
        hote.resize(40, 40);
        auto* filet = new QWidget(&hote);
        filet->setGeometry(0, 0, 8, 40);
        filet->setAutoFillBackground(true);
        Theme::suivrePalette(filet, [](QPalette& pal, const QWidget* v) {
            pal.setColor(QPalette::Window, Theme::couleur(&Palette::separateur, v));
        });
        hote.show();
        const auto couleur = [filet] { return QColor(filet->grab().toImage().pixel(4, 20)); };
        EXPECT_EQ(couleur(), dansLAspect(&Palette::separateur, Aspect::clair));
        if (c.imposee)
            Theme::imposerAspect(&imposee, Aspect::sombre);
        else
            suivi.definirBureauSombre(true);
        EXPECT_EQ(couleur(), dansLAspect(&Palette::separateur, Aspect::sombre));
        suivi.definirBureauSombre(false);
    }
    Apparence::definirMode(mode);
}
