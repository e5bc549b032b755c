// La feuille « Mot de passe oublié » du vrai programme, ouverte sous un
// pointeur immobile posé où paraît « Annuler » : le bouton venu sous lui ne
// s'allume pas de sa lueur, ni quand le focus passe d'un bouton à l'autre ; le
// pointeur qui bouge sur lui l'allume, et elle s'éteint quand il s'en va. Le
// pied de la feuille, le focus sur chacun de ses boutons, en clair et en
// sombre, va dans build/rendus/feuille-oubli-*.png.

#include "Plateforme/StockageCookies.h"
#include "tests/commun/PortailDeTest.h"
#include "tests/commun/ProgrammeReel.h"

#include <QtCore/QHash>
#include <QtGui/QImage>

#include <optional>

using namespace ProgrammeReel;
using Accessibilite::Element;

// Un espace de noms à lui : les parcours se compilent par lots, avec les aides des autres fichiers.
namespace LueurDesFeuilles {

QImage capture(const QTemporaryDir& dossier) {
    const QString chemin = dossier.filePath(u"ecran.png"_qs);
    if (executer(QStringLiteral(QUOREL_CAPTURE), {chemin}) != 0)
        return {};
    return QImage(chemin).convertToFormat(QImage::Format_RGB32);
}

int ecart(const QColor& a, const QColor& b) {
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

// Le plus grand écart au fond du pied, à gauche du bouton et sous lui, de 3 à
// 10 pixels de son bord : là où la lueur se montre, hors de l'anneau du focus
// (tracé dans le bouton) et du bouton voisin (à sa droite).
int ecartAutour(const QImage& image, const Element& b, const QColor& fond) {
    int pire = 0;
    const auto lire = [&](int x, int y) {
        if (image.valid(x, y))
            pire = std::max(pire, ecart(image.pixelColor(x, y), fond));
    };
    for (int d = 3; d <= 10; ++d) {
        for (int y = b.y + 4; y < b.y + b.hauteur - 4; ++y)
            lire(b.x - d, y);
        for (int x = b.x + 4; x < b.x + b.largeur - 4; ++x)
            lire(x, b.y + b.hauteur - 1 + d);
    }
    return pire;
}

// La fenêtre X de la feuille : celle du processus, visible, moins large que la principale.
std::optional<QRect> fenetreDeLaFeuille(long pid) {
    QString ids;
    xdotool({u"search"_qs, u"--onlyvisible"_qs, u"--pid"_qs, QString::number(pid), u"."_qs}, &ids);
    for (const QString& id : ids.split(u'\n', Qt::SkipEmptyParts)) {
        QString lu;
        xdotool({u"getwindowgeometry"_qs, u"--shell"_qs, id}, &lu);
        QHash<QString, int> g;
        for (const QString& ligne : lu.split(u'\n'))
            g.insert(ligne.section(u'=', 0, 0), ligne.section(u'=', 1).toInt());
        if (g.value(u"WIDTH"_qs) > 0 && g.value(u"WIDTH"_qs) < 800)
            return QRect(g.value(u"X"_qs), g.value(u"Y"_qs), g.value(u"WIDTH"_qs), g.value(u"HEIGHT"_qs));
    }
    return std::nullopt;
}

// « Annuler » dans la fenêtre de la feuille. Le bus le situe parfois dans la
// fenêtre plutôt qu'à l'écran (une feuille à peine montée) : il y est ramené.
std::optional<std::pair<Element, QRect>> annulerDansLaFeuille(long pid) {
    std::optional<std::pair<Element, QRect>> lu;
    attendre(
        [&] {
            auto b = Accessibilite::trouver(pid, "Annuler", "push button");
            const auto f = fenetreDeLaFeuille(pid);
            if (!b || !f)
                return false;
            if (!f->contains(QRect(b->x, b->y, b->largeur, b->hauteur))) {
                b->x += f->x();
                b->y += f->y();
            }
            if (f->contains(QRect(b->x, b->y, b->largeur, b->hauteur)))
                lu = std::pair{*b, *f};
            return lu.has_value();
        },
        10000);
    return lu;
}

}  // namespace LueurDesFeuilles

namespace {

namespace LF = LueurDesFeuilles;

TEST(LueurDesFeuilles, uneFeuilleOuverteSousLePointeurNAllumeSonBoutonQuAuMouvement) {
    if (!pret())
        GTEST_SKIP() << "pas d'écran de test (scripts/environnement-de-test.sh)";
    if (!Accessibilite::initialiser())
        GTEST_SKIP() << "pas de bus d'accessibilité";
    Tests::PortailDeTest portail;
    ASSERT_TRUE(portail.ouvrir(false));
    portail.definirSchema(2);
    Plateforme::StockageCookiesSecrets().effacer();
    Doublure doublure;
    ASSERT_FALSE(doublure.base().isEmpty());
    QTemporaryDir dossier;
    Quorel q(doublure.base(), dossier);
    const long pid = q.pid();
    ASSERT_FALSE(q.fenetre().isEmpty()) << q.journal().toStdString();
    ASSERT_TRUE(q.montre("Mot de passe oublié ?", Quorel::kLancementMaxMs)) << q.journal().toStdString();

    // Une première ouverture dit où paraît « Annuler » ; Échap referme.
    ASSERT_TRUE(Accessibilite::presser(pid, "Mot de passe oublié ?"));
    ASSERT_TRUE(q.montre("Envoyer le lien")) << Accessibilite::decrire(pid);
    const auto premier = LF::annulerDansLaFeuille(pid);
    ASSERT_TRUE(premier) << Accessibilite::decrire(pid);
    ASSERT_TRUE(q.aLeClavier("Annuler"));
    touche(u"Escape"_qs);
    ASSERT_TRUE(attendre([&] { return !Accessibilite::trouver(pid, "Envoyer le lien"); }, 5000))
        << Accessibilite::decrire(pid);

    // Le pointeur posé là, puis la feuille rouverte dessous sans qu'il bouge.
    const QPoint pointeur = QRect(premier->first.x, premier->first.y, premier->first.largeur, premier->first.hauteur).center();
    xdotool({u"mousemove"_qs, u"--sync"_qs, QString::number(pointeur.x()), QString::number(pointeur.y())});
    patienter(500);
    ASSERT_TRUE(Accessibilite::presser(pid, "Mot de passe oublié ?"));
    ASSERT_TRUE(q.montre("Envoyer le lien")) << Accessibilite::decrire(pid);
    ASSERT_TRUE(q.aLeClavier("Adresse e-mail")) << Accessibilite::decrire(pid);
    const auto lu = LF::annulerDansLaFeuille(pid);
    ASSERT_TRUE(lu) << Accessibilite::decrire(pid);
    const Element* annuler = &lu->first;
    const QRect cadre = lu->second;
    ASSERT_TRUE(QRect(annuler->x, annuler->y, annuler->largeur, annuler->hauteur).contains(pointeur))
        << "« Annuler » a paru en " << annuler->x << "," << annuler->y << ", loin du pointeur";
    patienter(800);
    // Une adresse : « Envoyer le lien » s'active et prend le focus à son tour.
    ASSERT_TRUE(q.focalise("Adresse e-mail"));
    ASSERT_TRUE(q.saisir("Adresse e-mail", Doublure::email)) << Accessibilite::decrire(pid);

    const auto fondDuPied = [&](const QImage& image) {
        // Le pied à gauche, loin des boutons, à la hauteur de « Annuler ».
        return image.pixelColor(cadre.x() + 40, annuler->y + annuler->hauteur / 2);
    };
    const auto verifierEteinte = [&](const std::string& moment, const QString& rendu) {
        const QImage image = LF::capture(dossier);
        ASSERT_FALSE(image.isNull());
        if (!rendu.isEmpty())
            image.copy(cadre).save(QDir(QStringLiteral(QUOREL_RENDUS)).filePath(rendu));
        EXPECT_LE(LF::ecartAutour(image, *annuler, fondDuPied(image)), 12)
            << moment << " : une lueur autour de « Annuler » sous le pointeur immobile";
    };
    QDir().mkpath(QStringLiteral(QUOREL_RENDUS));
    for (const bool sombre : {false, true}) {
        portail.definirSchema(sombre ? 1 : 2);
        patienter(900);
        const QString aspect = sombre ? u"sombre"_qs : u"clair"_qs;
        verifierEteinte("à l'ouverture, " + aspect.toStdString(), {});
        for (const auto& [nom, fichier] : {std::pair{"Annuler", u"annuler"_qs}, {"Envoyer le lien", u"envoyer"_qs},
                                          {"Fermer", u"fermer"_qs}}) {
            ASSERT_TRUE(q.tabulerJusqua(nom)) << Accessibilite::decrire(pid);
            patienter(500);
            verifierEteinte(std::string("le focus sur « ") + nom + " », " + aspect.toStdString(),
                            u"feuille-oubli-focus-"_qs + fichier + u"-"_qs + aspect + u".png"_qs);
        }
    }

    // Le pointeur qui bouge sur le bouton l'allume ; parti, la lueur s'éteint.
    xdotool({u"mousemove"_qs, u"--sync"_qs, QString::number(pointeur.x() + 4), QString::number(pointeur.y() + 2)});
    patienter(700);
    QImage image = LF::capture(dossier);
    ASSERT_FALSE(image.isNull());
    image.copy(cadre).save(QDir(QStringLiteral(QUOREL_RENDUS)).filePath(u"feuille-oubli-survol-sombre.png"_qs));
    EXPECT_GE(LF::ecartAutour(image, *annuler, fondDuPied(image)), 30) << "le pointeur bouge sur « Annuler », sans lueur";
    xdotool({u"mousemove"_qs, u"--sync"_qs, u"5"_qs, u"5"_qs});
    patienter(700);
    verifierEteinte("le pointeur parti", {});
}

}  // namespace
