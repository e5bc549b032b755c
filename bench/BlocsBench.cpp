// Les vues des blocs sur une note de blocs mêlés :
//   cmake --build <dossier Release> --target bench_blocs && <dossier>/bench/bench_blocs
// L'ouverture avec mise en page d'un aperçu dont un hôte lie les rangées
// (modifiables), à côté d'un QTextEdit qui tient le même Markdown ; puis une
// frappe qui garde la hauteur de son bloc (effacée hors mesure), à 100 et à
// 1000 blocs. Les rapports sont à lire entre les lignes de même taille.

#include "Core/Modeles/NotesBlocs/Decoupeur.h"
#include "UI/EditeurBlocs/ApercuDeBlocs.h"

#include <QtGui/QAbstractTextDocumentLayout>
#include <QtGui/QKeyEvent>
#include <QtGui/QTextBlock>
#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QTextEdit>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Dix blocs de sortes mêlées, répétés jusqu'au compte voulu.
QString note(int blocs) {
    QString md;
    for (int i = 0; i < blocs / 10; ++i) {
        md += QStringLiteral("## Section %1\n\n").arg(i);
        md += QStringLiteral("Un paragraphe avec du **gras**, de l'*italique* et un [lien](https://exemple.fr/%1).\n\n")
                  .arg(i);
        md += QStringLiteral("- Une puce numéro %1\n\n").arg(i);
        md += QStringLiteral("1. Un point numéroté\n\n");
        md += QStringLiteral("- [ ] Une tâche à faire\n\n");
        md += QStringLiteral("> Une citation qui compte\n\n");
        md += QStringLiteral("> [!NOTE]\n> Un encadré important\n\n");
        md += QStringLiteral("```\nlet x = %1\n```\n\n").arg(i);
        md += QStringLiteral("| Qui | Quoi |\n| --- | --- |\n| Ana | le budget %1 |\n\n").arg(i);
        md += QStringLiteral("---\n\n");
    }
    return md;
}

struct HoteDeBanc {
    QList<BlocNote> blocs;
    QObject proprietaire;
    QList<Liaison<BlocNote>*> liaisons;
    Liaison<MiseEnPageNote> mep;
    explicit HoteDeBanc(QList<BlocNote> b) : blocs(std::move(b)) {
        for (qsizetype i = 0; i < blocs.size(); ++i) {
            auto* l = new Liaison<BlocNote>(blocs[i], &proprietaire);
            QObject::connect(l, &LiaisonBase::change, &proprietaire, [this, i, l] { blocs[i] = l->valeur(); });
            liaisons << l;
        }
    }
    ApercuDeBlocs::Hote lier() {
        return [this](qsizetype i, ParametresDeRangee& p) {
            p.bloc = liaisons[i];
            p.selection = new Liaison<PlageTexte>({}, &proprietaire);
            p.selectionDemandee = new Liaison<std::optional<PlageTexte>>(std::nullopt, &proprietaire);
            p.focus = new Liaison<bool>(false, &proprietaire);
            p.mep = &mep;
            p.verrou.reset();
        };
    }
};

// Une fenêtre qui défile, comme la colonne d'une note.
struct Fenetre {
    QScrollArea defilement;
    Fenetre() {
        defilement.setWidgetResizable(true);
        // Une longue note défile toujours : la barre est là dès l'ouverture.
        defilement.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        defilement.resize(800, 900);
    }
    void montrer() {
        defilement.show();
        QApplication::processEvents();
        QApplication::processEvents();
    }
};

void frapper(QWidget* cible, Qt::Key touche, const QString& texte) {
    QKeyEvent appui(QEvent::KeyPress, touche, Qt::NoModifier, texte);
    QApplication::sendEvent(cible, &appui);
    QKeyEvent relache(QEvent::KeyRelease, touche, Qt::NoModifier, texte);
    QApplication::sendEvent(cible, &relache);
    QApplication::processEvents();
}

void ouvrirLesBlocs(benchmark::State& etat) {
    const QList<BlocNote> blocs = parserBlocs(note(int(etat.range(0))));
    for (auto _ : etat) {
        auto hote = std::make_unique<HoteDeBanc>(blocs);
        auto fenetre = std::make_unique<Fenetre>();
        fenetre->defilement.setWidget(new ApercuDeBlocs(blocs, nullptr, hote->lier()));
        fenetre->montrer();
        benchmark::DoNotOptimize(fenetre->defilement.widget()->height());
        etat.PauseTiming();
        fenetre.reset();
        hote.reset();
        etat.ResumeTiming();
    }
    etat.counters["blocs"] = double(blocs.size());
}
BENCHMARK(ouvrirLesBlocs)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void ouvrirLeTexte(benchmark::State& etat) {
    const QString md = note(int(etat.range(0)));
    for (auto _ : etat) {
        auto fenetre = std::make_unique<QTextEdit>();
        fenetre->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        fenetre->resize(800, 900);
        fenetre->setPlainText(md);
        fenetre->show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(fenetre->document()->documentLayout()->documentSize().height());
        etat.PauseTiming();
        fenetre.reset();
        etat.ResumeTiming();
    }
}
BENCHMARK(ouvrirLeTexte)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void frappeDansLesBlocs(benchmark::State& etat) {
    const QList<BlocNote> blocs = parserBlocs(note(int(etat.range(0))));
    HoteDeBanc hote(blocs);
    Fenetre fenetre;
    auto* apercu = new ApercuDeBlocs(blocs, nullptr, hote.lier());
    fenetre.defilement.setWidget(apercu);
    fenetre.montrer();
    // Le paragraphe de la première section, à l'écran.
    ChampBloc* champ = apercu->rangee(1)->champ();
    champ->vue()->setFocus();
    champ->vue()->moveCursor(QTextCursor::End);
    const int hauteur = apercu->rangee(1)->height();
    for (auto _ : etat) {
        frapper(champ->vue(), Qt::Key_X, QStringLiteral("x"));
        etat.PauseTiming();
        frapper(champ->vue(), Qt::Key_Backspace, QString());
        etat.ResumeTiming();
    }
    if (apercu->rangee(1)->height() != hauteur || hote.blocs[1].texte != blocs[1].texte)
        etat.SkipWithError("la hauteur ou le texte du bloc a changé");
}
BENCHMARK(frappeDansLesBlocs)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

void frappeDansLeTexte(benchmark::State& etat) {
    QTextEdit texte;
    texte.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    texte.resize(800, 900);
    texte.setPlainText(note(int(etat.range(0))));
    texte.show();
    QApplication::processEvents();
    // La fin du même paragraphe.
    QTextCursor c(texte.document()->findBlockByNumber(2));
    c.movePosition(QTextCursor::EndOfBlock);
    texte.setTextCursor(c);
    texte.setFocus();
    for (auto _ : etat) {
        frapper(&texte, Qt::Key_X, QStringLiteral("x"));
        etat.PauseTiming();
        frapper(&texte, Qt::Key_Backspace, QString());
        etat.ResumeTiming();
    }
}
BENCHMARK(frappeDansLeTexte)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
