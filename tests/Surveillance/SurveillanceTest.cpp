// Les filtres du client des rapports et le bornage des textes d'exception.

#include "Core/Diagnostics/PlantagePrecedent.h"
#include "Core/Surveillance/Surveillance.h"

#include <QtCore/QCoreApplication>

#include <gtest/gtest.h>

using Plateforme::EvenementRapporte;
using Plateforme::ExceptionRapportee;
using Plateforme::Miette;

// Case matters in the match: a capital in the second string ("Navigation") is enough to drop a
// breadcrumb whose other values equal those of the first, accepted row. The http and console rows
// show that the "info" level alone does not let an entry through.
TEST(Surveillance, miettesFiltrees) {
    struct Cas {
        Miette entree;
        std::optional<Miette> attendue;
    };
    // Carries a note title next to the destination. The expected breadcrumb keeps "to" and loses
    // "title", so what the user wrote does not leave with the navigation trail.
    const QVariantMap versEtTitre{{"to", "note"}, {"title", "Budget 2027"}};
    const Cas cas[] = {
        {{"info", "navigation", "navigation", versEtTitre, {}},
         Miette{"info", "navigation", "navigation", QVariantMap{{"to", "note"}}, {}}},
        {{"info", "touch", "user", std::nullopt, {}}, Miette{"info", "touch", "user", std::nullopt, {}}},
        {{"info", "Navigation", "navigation", versEtTitre, {}}, std::nullopt},
        {{"info", "http", "http", QVariantMap{{"url", "https://x"}}, {}}, std::nullopt},
        {{"info", "console", "debug", std::nullopt, {}}, std::nullopt},
    };
    // The whole optional is compared, so nullopt means the breadcrumb is dropped, which is
    // different from one kept without data, as in the "touch" row.
    for (const auto& c : cas)
        EXPECT_EQ(Surveillance::filtrerMiette(c.entree), c.attendue) << c.entree.categorie.toStdString();
}

// Request and user are removed outright, while the context is cleaned by section and by key.
// Exception texts are shortened only when their mechanism is mecanismeException.
TEST(Surveillance, evenementNettoye) {
    EvenementRapporte e;
    e.requete = QVariantMap{{"url", "https://service/notes/1"}};
    e.utilisateur = QVariantMap{{"email", "zoe@example.org"}};
    // One key to remove beside one to keep: the section must come out with app_version alone,
    // neither intact nor gone.
    e.contexte["app"] = QVariantMap{{"device_app_hash", "abc"}, {"app_version", "2.3"}};
    e.contexte["user info"] = QVariantMap{{"nom", "Zoé"}};
    e.contexte["os"] = QVariantMap{{"name", "Linux"}};
    // 400 characters exceed the 300 kept by motifBorne, so this text would come back shorter if
    // the "signal" exception went through the same bounding.
    const QString longue = QString(400, u'x');
    // The first text is cut at its newline, leaving "Échec". The object that follows is reduced to
    // its class and size, so its address 0x55d0c0ffee00 and its origin {0, 0} disappear.
    e.exceptions = {{"std::runtime_error", "Échec\n<QuorelFenetre: 0x55d0c0ffee00> {{0, 0}, {1200, 800}}",
                     Plateforme::mecanismeException},
                    {"SIGSEGV", longue, "signal"},
                    {"std::logic_error", std::nullopt, Plateforme::mecanismeException}};
    // The result is a separate value: e is read again below as the reference for what must stay
    // unchanged.
    const auto f = Surveillance::filtrerEvenement(e);
    EXPECT_FALSE(f.requete);
    EXPECT_FALSE(f.utilisateur);
    EXPECT_EQ(f.contexte.value("app"), (QVariantMap{{"app_version", "2.3"}}));
    EXPECT_FALSE(f.contexte.contains("user info"));
    EXPECT_EQ(f.contexte.value("os"), e.contexte.value("os"));
    EXPECT_EQ(f.exceptions[0].valeur, QStringLiteral("Échec [\u2026] (QuorelFenetre, 1200 × 800)"));
    EXPECT_EQ(f.exceptions[1].valeur, longue) << "un autre mécanisme garde son texte";
    EXPECT_EQ(f.exceptions[2].valeur, std::nullopt);

    // Sans section "app" ni "user info" : le contexte reste tel quel.
    EvenementRapporte sobre;
    sobre.contexte["os"] = QVariantMap{{"name", "Linux"}};
    EXPECT_EQ(Surveillance::filtrerEvenement(sobre).contexte, sobre.contexte);
}

// The text is trimmed, then cut at the first line break, object opening, brace or quote, or after
// 300 characters. The cut mark appears only if something was removed, and an object found at the
// cut adds its class and, when known, its size.
TEST(Surveillance, motifBorne) {
    // The mark brings its own leading space. Blanks before the cut are therefore trimmed ("Valeur
    // {x}" gives "Valeur" plus the mark), and a text that opens with an object starts with that
    // space.
    const QString coupe = QStringLiteral(" [\u2026]");
    // Shorter than 300 characters, so in its row it is the newline that causes the cut, not the
    // length.
    const QString boucle = QStringLiteral(
        "The window has been marked as needing another Update Constraints in Window pass, but it has already had "
        "more Update Constraints in Window passes than there are views in the window.");
    const QString fenetre = QStringLiteral("<NSWindow: 0x7f8b1c00a200> 0x1a2b {{100, 200}, {1200, 800}}");
    struct Cas {
        const char* nom;
        std::optional<QString> texte;
        std::optional<QString> attendu;
    };
    // The limit is inclusive: 300 "b" pass unmarked, 500 "a" become 300 plus the mark. In the last
    // row the accented first letter makes 301 UTF-16 units but 300 graphemes, so all of them stay
    // and only the flag, the 301st grapheme, is cut.
    const Cas cas[] = {
        {"absent", std::nullopt, std::nullopt},
        {"court, rogné seulement", QStringLiteral("  \tÉchec de la mise en page\t "),
         QStringLiteral("Échec de la mise en page")},
        {"boucle de mise en page", boucle + u'\n' + fenetre,
         boucle + coupe + QStringLiteral(" (NSWindow, 1200 × 800)")},
        {"trop long", QString(500, u'a'), QString(300, u'a') + coupe},
        {"300 caractères tout juste", QString(300, u'b'), QString(300, u'b')},
        {"objet d'emblée, sans cadre", QStringLiteral("<NSView: 0xdeadbeef> est perdue"),
         coupe + QStringLiteral(" (NSView)")},
        {"accolade qui n'ouvre pas d'objet", QStringLiteral("Valeur {x} refusée"), QStringLiteral("Valeur") + coupe},
        {"guillemets", QStringLiteral("Clé \"secret\" inconnue"), QStringLiteral("Clé") + coupe},
        {"séparateur de ligne Unicode", QStringLiteral("Un\u2028Deux"), QStringLiteral("Un") + coupe},
        {"adresse à la Qt masquée", QStringLiteral("QWidget(0x55d0c0ffee00) détruit"),
         QStringLiteral("QWidget(0x\u2026) détruit")},
        // Un graphème de plusieurs unités compte pour un caractère.
        {"graphèmes", QString(300, u'e').replace(0, 1, QStringLiteral("e\u0301")) + QStringLiteral("🇫🇷"),
         QString(300, u'e').replace(0, 1, QStringLiteral("e\u0301")) + coupe},
    };
    for (const auto& c : cas)
        EXPECT_EQ(Surveillance::motifBorne(c.texte), c.attendu) << c.nom;
}

// The object must come first, after optional blanks, and its address must start with 0x: "1234" or
// a word in front gives nullopt. The frame is optional; when present, its second pair gives the
// size, decimals included (1200.5 × 800).
TEST(Surveillance, objetDesigne) {
    struct Cas {
        QString reste;
        std::optional<QString> attendu;
    };
    const Cas cas[] = {
        {"\n  <NSWindow: 0x1> {{0, 0}, {1200.5, 800}}", QStringLiteral("NSWindow, 1200.5 × 800")},
        {"<App.Fenetre: 0xABCDEF> rien", QStringLiteral("App.Fenetre")},
        {"<NSWindow: 1234>", std::nullopt},
        {"texte <NSWindow: 0x1>", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cas)
        EXPECT_EQ(Surveillance::objetDesigne(c.reste), c.attendu) << c.reste.toStdString();
}

// Le crochet du lancement précédent, par la doublure du client : seul un
// plantage est offert, avec ou sans événement.
TEST(Surveillance, crochetDuLancementPrecedent) {
    using Plateforme::FinPrecedente;
    // Shared by the whole process, so its value outlives a case and even this test.
    auto& partage = PlantagePrecedent::partage();
    // The 125 milliseconds and the UTC zone make a rounded or shifted instant visible in the
    // comparison.
    const QDateTime quand = QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9, 125), Qt::UTC);
    EvenementRapporte e;
    e.id = QStringLiteral("0123456789abcdef0123456789abcdef");
    e.instant = quand;
    struct Cas {
        const char* nom;
        FinPrecedente fin;
        std::optional<EvenementRapporte> evenement;
        std::optional<PlantageRapportable> attendu;
    };
    const std::vector<Cas> cas = {
        {"fin normale", FinPrecedente::normale, e, std::nullopt},
        {"fin inconnue", FinPrecedente::inconnue, e, std::nullopt},
        {"plantage", FinPrecedente::plantage, e, PlantageRapportable{e.id, quand, MemoireDEcran::auLancement()}},
        {"plantage sans événement", FinPrecedente::plantage, std::nullopt,
         PlantageRapportable{std::nullopt, std::nullopt, MemoireDEcran::auLancement()}},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        // Without this reset, the crash stored by one row could pass for the result of the next.
        partage.setPlantage(std::nullopt);
        Plateforme::ClientDeRapportsEnMemoire client;
        Surveillance::demarrer(client, {});
        // Stops here if no hook was registered, since replaying the previous launch would then
        // prove nothing.
        ASSERT_TRUE(client.reglages.crochetPrecedent);
        client.jouerLancementPrecedent(c.fin, c.evenement);
        // No event loop is running in this test, so posted events are delivered by hand before the
        // result is read.
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(partage.plantage(), c.attendu);
    }
    // Depends on the last row being the crash without event: with no id, the identity falls back
    // to this fixed text. Another row placed last would change the value or leave the optional
    // empty.
    EXPECT_EQ(partage.plantage()->identite(), QStringLiteral("sans-reference"));
    partage.setPlantage(std::nullopt);
}
