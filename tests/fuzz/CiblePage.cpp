// Les messages que poste la page de l'éditeur, reçus par le coordinateur
// d'une note dans une colonne qui défile : chaque ligne des octets est un
// message du cadre principal de l'origine de la page. Aucun nombre posté
// n'atteint une conversion sans contrôle (UBSan l'arrête) ; la hauteur dite
// reste finie et mesurable ; la colonne reste dans ses bornes ; un fichier à
// ouvrir est un fichier joint.
#include "Core/Modeles/NotesBlocs/LiensNote.h"
#include "Plateforme/Horloge.h"
#include "UI/Editeur/CoordinateurEditeurWeb.h"
#include "tests/fuzz/Cibles.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

namespace {

void application() {
    if (QCoreApplication::instance())
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char nom[] = "fuzz_page";
    static char* argv[] = {nom, nullptr};
    new QApplication(argc, argv);
}

}  // namespace

void Fuzz::page(const QByteArray& octets) {
    application();
    static Plateforme::HorlogeVirtuelle horloge;
    Plateforme::Horloge::installer(&horloge);
    const QString origine = u"http://127.0.0.1:8123"_qs;

    Plateforme::VueWebEnMemoire vue;
    vue.repondre = [](const QString& script) {
        return script.startsWith(u"Array.from"_qs) ? QVariant(QVariantList{0.0, 900.0}) : QVariant();
    };
    CoordinateurEditeurWeb pont(&vue);
    QScrollArea zone;
    zone.resize(400, 400);
    auto* colonne = new QWidget;
    auto* pile = new QVBoxLayout(colonne);
    pile->setContentsMargins(0, 100, 0, 0);
    pont.widget()->setFixedHeight(2000);
    pile->addWidget(pont.widget());
    zone.setWidget(colonne);
    zone.setWidgetResizable(true);
    zone.show();

    EntreesEditeurNoteWeb entrees;
    entrees.base = QUrl(origine + u'/');
    entrees.texte = u"Bonjour"_qs;
    entrees.noteOuverte = u"n1"_qs;
    entrees.hauteurMin = 300;
    entrees.ouvrirNote = [](const QString&, const std::optional<QString>&) {};
    entrees.ouvrirFichier = [](const QString& chemin, const QString&) {
        exiger(fichierInterne(chemin), "un fichier à ouvrir qui n'est pas un fichier joint");
    };
    entrees.surRecherche = [](int, int) {};
    entrees.surCommenter = [](const std::optional<QString>&) {};
    QObject::connect(&pont, &EditeurNoteWeb::hauteurChange, [](double h) {
        exiger(std::isfinite(h) && h >= 0 && h <= QWIDGETSIZE_MAX, "une hauteur hors de ce qu'un widget mesure");
    });
    pont.poser(entrees);
    vue.finir();
    vue.jouer({R"({"type":"pret"})", origine, true});
    for (const QByteArray& ligne : octets.split('\n')) {
        vue.jouer({ligne, origine, true});
        QCoreApplication::processEvents();
        const QScrollBar* barre = zone.verticalScrollBar();
        exiger(barre->value() >= barre->minimum() && barre->value() <= barre->maximum(),
               "une colonne défilée hors de ses bornes");
    }
    Plateforme::Horloge::installer(nullptr);
}
