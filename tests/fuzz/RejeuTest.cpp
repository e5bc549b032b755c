// Le corpus de régression des cibles de fuzz, rejoué à chaque construction :
// chaque fichier de corpus/<cible>/ passe par sa cible sans rompre d'invariant.
#include "tests/fuzz/Cibles.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <gtest/gtest.h>

namespace {

// Borrows the characters of a string local to the replay loop, so it is valid only during that
// iteration. Being thread_local, it would read as empty in a check made from another thread.
thread_local const char* entreeCourante = "";

}  // namespace

// Records a non-fatal failure and returns: the target runs on past a broken invariant, so one
// input can report several.
void Fuzz::exiger(bool condition, const char* quoi) {
    if (!condition)
        ADD_FAILURE() << quoi << " — " << entreeCourante;
}

TEST(Fuzz, leCorpusDeRegressionPasse) {
    struct Cas {
        const char* nom;
        Fuzz::Cible cible;
    };
    // Each name doubles as the corpus subfolder name.
    const Cas cas[] = {
        {"json", Fuzz::json},         {"markdown", Fuzz::markdown}, {"enLigne", Fuzz::enLigne},
        {"api", Fuzz::api},           {"svg", Fuzz::svg},           {"theme", Fuzz::theme},
        {"rtf", Fuzz::rtf},           {"lecteur", Fuzz::lecteur},   {"arbreax", Fuzz::arbreax},
        {"journal", Fuzz::journal},   {"bureau", Fuzz::bureau},     {"refus", Fuzz::refus},
        {"fichiers", Fuzz::fichiers},
#ifdef QUOREL_CIBLES_VISUELLES
        {"liens", Fuzz::liens},       {"page", Fuzz::page},
#endif
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        const QDir dossier(QStringLiteral(QUOREL_CORPUS_FUZZ "/") + QString::fromLatin1(c.nom));
        const auto entrees = dossier.entryInfoList(QDir::Files, QDir::Name);
        // A missing folder also lists as empty; without this check its target would pass with
        // nothing replayed.
        EXPECT_FALSE(entrees.isEmpty()) << dossier.path().toStdString();
        for (const auto& e : entrees) {
            const std::string nom = e.fileName().toStdString();
            entreeCourante = nom.c_str();
            QFile f(e.filePath());
            // Unlike the check above, a failure here ends the whole test, skipping the remaining
            // files and targets.
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << nom;
            c.cible(f.readAll());
        }
    }
}
