// Le champ du composeur sur une longue question, hors écran :
//   cmake --build <dossier Release> --target bench_composeur && <dossier>/bench/bench_composeur
// Une question de 100 000 caractères (100 paragraphes, une pastille dans
// chacun). Une frappe au milieu (une lettre, puis son effacement, tour à
// tour) jusqu'à la fin de la peinture, à côté d'un QTextEdit nu qui tient le
// même texte ; le champ refait pour des titres nouveaux, à côté de
// setPlainText du même texte. À la fin : les deux rapports (visés : au plus 3
// et au plus 2).

#include "Core/Composeur/MarqueursDeCitation.h"
#include "UI/Composeur/ChampCitations.h"

#include <QtGui/QAbstractTextDocumentLayout>
#include <QtGui/QKeyEvent>
#include <QtGui/QTextDocument>
#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

constexpr int paragraphes = 100;
constexpr int longueur = 100000;

QString slugDe(int i) {
    return QStringLiteral("doc%1").arg(i);
}

// La question en texte simple, un marqueur par paragraphe : 100 000
// caractères dans le document, où chaque pastille en compte un.
QString question() {
    const QString phrase = QStringLiteral("Compare le budget du trimestre avec les prévisions de l'équipe, ligne par ligne. ");
    const int parParagraphe = longueur / paragraphes;
    QString t;
    for (int p = 0; p < paragraphes; ++p) {
        if (p > 0)
            t += u'\n';
        // La pastille, puis du texte jusqu'à la longueur du paragraphe (son saut de ligne compris).
        QString corps;
        const int voulu = parParagraphe - 1 - (p > 0 ? 1 : 0);
        while (corps.size() < voulu)
            corps += phrase;
        corps.truncate(voulu);
        t += corps.left(voulu / 2) + MarqueursDeCitation::ecrire(slugDe(p), QStringLiteral("r%1").arg(p)) +
             corps.mid(voulu / 2);
    }
    return t;
}

QHash<QString, QString> titresDuTour(int tour) {
    QHash<QString, QString> h;
    for (int p = 0; p < paragraphes; ++p)
        h.insert(slugDe(p) + QStringLiteral(":r%1").arg(p), QStringLiteral("Budget %1, version %2").arg(p).arg(tour));
    return h;
}

// Jusqu'au bout des mises en page et des peintures en attente.
void vider() {
    for (int i = 0; i < 3; ++i)
        QCoreApplication::sendPostedEvents();
    QApplication::processEvents();
}

void taper(QWidget* champ, bool efface) {
    QKeyEvent appui(QEvent::KeyPress, efface ? Qt::Key_Backspace : Qt::Key_E, Qt::NoModifier,
                    efface ? QString() : QStringLiteral("e"));
    QApplication::sendEvent(champ, &appui);
    QKeyEvent relache(QEvent::KeyRelease, efface ? Qt::Key_Backspace : Qt::Key_E, Qt::NoModifier,
                      efface ? QString() : QStringLiteral("e"));
    QApplication::sendEvent(champ, &relache);
}

struct Banc {
    Banc() {
        champ.resize(640, 200);
        champ.definirTitres(titresDuTour(0));
        champ.definirTexte(question());
        champ.show();
        nu.setAcceptRichText(false);
        nu.setFont(champ.font());
        nu.document()->setDefaultFont(champ.font());
        nu.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        nu.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Le même texte : les pastilles y sont le caractère d'objet, sans dessin.
        texteNu = champ.document()->toPlainText();
        nu.setPlainText(texteNu);
        nu.setFixedSize(640, champ.height());
        nu.show();
        vider();
        auto milieu = [](QTextEdit& e) {
            QTextCursor c(e.document());
            c.setPosition(e.document()->characterCount() / 2);
            e.setTextCursor(c);
        };
        milieu(champ);
        milieu(nu);
        vider();
    }
    ChampCitations champ;
    QTextEdit nu;
    QString texteNu;
};

Banc* banc = nullptr;
double temps[4] = {};
const char* noms[4] = {"frappe", "frappeNue", "titres", "textePlat"};

void frappeDans(benchmark::State& etat, QTextEdit& e) {
    const QString avant = e.document()->toPlainText();
    bool efface = false;
    for (auto _ : etat) {
        taper(&e, efface);
        efface = !efface;
        vider();
    }
    if (efface) {
        taper(&e, true);
        vider();
    }
    if (e.document()->toPlainText() != avant)
        etat.SkipWithError("la frappe n'a pas été défaite");
}

void frappe(benchmark::State& etat) {
    frappeDans(etat, banc->champ);
    if (banc->champ.document()->characterCount() - 1 != longueur)
        etat.SkipWithError("la question n'a pas 100 000 caractères");
}

void frappeNue(benchmark::State& etat) {
    frappeDans(etat, banc->nu);
}

void titres(benchmark::State& etat) {
    int tour = 0;
    for (auto _ : etat) {
        banc->champ.definirTitres(titresDuTour(++tour));
        // La taille du document se relit : la mise en page est faite.
        benchmark::DoNotOptimize(banc->champ.document()->documentLayout()->documentSize());
        vider();
    }
    if (banc->champ.titreDe(slugDe(3), QStringLiteral("r3")) != QStringLiteral("Budget 3, version %1").arg(tour))
        etat.SkipWithError("les titres ne sont pas posés");
}

void textePlat(benchmark::State& etat) {
    for (auto _ : etat) {
        banc->nu.setPlainText(banc->texteNu);
        benchmark::DoNotOptimize(banc->nu.document()->documentLayout()->documentSize());
        vider();
    }
}

class Rapporteur final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration || r.iterations == 0)
                continue;
            for (int i = 0; i < 4; ++i)
                if (r.run_name.function_name == noms[i])
                    temps[i] = r.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

BENCHMARK(frappe)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(frappeNue)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(titres)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(textePlat)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    {
        Banc b;
        banc = &b;
        Rapporteur rapporteur;
        benchmark::RunSpecifiedBenchmarks(&rapporteur);
        banc = nullptr;
    }
    if (temps[0] > 0 && temps[1] > 0 && temps[2] > 0 && temps[3] > 0)
        std::printf("frappe %.3f ms contre %.3f ms nue, rapport %.2f (visé : au plus 3) ; "
                    "titres %.3f ms contre setPlainText %.3f ms, rapport %.2f (visé : au plus 2)\n",
                    temps[0], temps[1], temps[0] / temps[1], temps[2], temps[3], temps[2] / temps[3]);
    benchmark::Shutdown();
    return 0;
}
