// Le fil d'une conversation à l'écran, à côté d'un QTextBrowser qui tient le
// HTML de cmark-gfm du même texte :
//   cmake --build <dossier Release> --target bench_fil && <dossier>/bench/bench_fil
// 500 messages (250 longues réponses en Markdown : titres, listes, code, un
// tableau), la dernière réponse en cours, dans la colonne du fil : la liste
// paresseuse tenue par identifiant dans sa zone qui défile, des `MessageVue`,
// le corps de la réponse en cours, aux écarts de l'écran. L'ouverture : posée,
// amenée en bas, bâtie près de la vue, mise en page à 900 points et repeinte
// par la fenêtre montrée là où elle a changé (le chemin de l'écran), contre
// setHtml, mise en page et peinture. Un morceau de réponse : la même réponse
// en cours grandie de 200 caractères à chaque tour, appliquée comme un rechargement du
// sondage (le décodage exclu, et la comparaison, plus bas : les messages relus
// à l'identique, le fil les garde et seule la réponse en cours, son texte à
// part, se met à jour, comme la discussion), mise en
// page et peinte, contre l'insertion de son HTML au bout du navigateur. À 50 et
// à 500 messages. Le sondage d'un fil inchangé : ses messages relus (le récit
// de chaque réponse avec des identités neuves) comparés à ceux montrés, champ à
// champ, contre l'encodage de chacun. À la fin : les rapports.

#include "Core/Modeles/Models/Conversation.h"
#include "Core/Modeles/VuesServies/MemesChamps.h"
#include "UI/Composants/DefilementCentre.h"
#include "UI/Composants/DispositionEnPile.h"
#include "UI/Composants/ListeACles.h"
#include "UI/MessageVue/CorpsDeReponse.h"
#include "UI/MessageVue/MessageVue.h"

#include <QtGui/QTextCursor>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTextBrowser>
#include <QtWidgets/QVBoxLayout>

#include <benchmark/benchmark.h>

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

namespace {

constexpr int largeur = 900;
constexpr int hauteurVue = 800;

QString reponse(int n) {
    return QStringLiteral("## Réponse %1\n\nLe déménagement se prépare en **trois temps** : la salle, l'équipe "
                          "et les accès, comme le rappelle le guide interne.\n\n"
                          "- Réserver la salle avant le *8 janvier* ;\n- prévenir l'équipe ;\n- vérifier les accès.\n\n"
                          "```cpp\nint etapes = %1;\nfor (int i = 0; i < etapes; ++i)\n    preparer(i);\n```\n\n"
                          "| Étape | Responsable | Échéance |\n|---|---|---|\n| Salle | Zoé | 8 janvier |\n"
                          "| Accès | Yves | 10 janvier |\n\nBon courage pour la suite, et n'hésitez pas à revenir "
                          "vers moi si un point reste flou.")
        .arg(n, 3, 10, QLatin1Char('0'));
}

// Les messages du fil ; le dernier est la réponse en cours (`fil` le met à part).
QList<Message> messages(int n) {
    QList<Message> l;
    for (int i = 0; i < n; ++i) {
        Message m;
        m.id = QStringLiteral("m%1").arg(i);
        m.role = i % 2 == 0 ? QStringLiteral("user") : QStringLiteral("assistant");
        // Les numéros sur trois chiffres : les fils de 50 et de 500 montrent au bas autant de texte.
        m.content = i % 2 == 0 ? QStringLiteral("Question %1 sur le déménagement ?").arg(i, 3, 10, QLatin1Char('0'))
                               : reponse(i);
        l << m;
    }
    return l;
}

// Les messages enregistrés d'un fil de `n` messages, et le texte de sa réponse en cours.
std::pair<QList<Message>, QString> fil(int n) {
    QList<Message> l = messages(n);
    const QString enCours = l.takeLast().content;
    return {l, enCours};
}

QString html(const QString& markdown) {
    cmark_gfm_core_extensions_ensure_registered();
    cmark_parser* p = cmark_parser_new(CMARK_OPT_DEFAULT);
    for (const char* nom : {"table", "strikethrough", "autolink", "tasklist"})
        if (cmark_syntax_extension* e = cmark_find_syntax_extension(nom))
            cmark_parser_attach_syntax_extension(p, e);
    const QByteArray o = markdown.toUtf8();
    cmark_parser_feed(p, o.constData(), size_t(o.size()));
    cmark_node* racine = cmark_parser_finish(p);
    char* h = cmark_render_html(racine, CMARK_OPT_DEFAULT, cmark_parser_get_syntax_extensions(p));
    const QString r = QString::fromUtf8(h);
    free(h);
    cmark_node_free(racine);
    cmark_parser_free(p);
    return r;
}

// Une fenêtre montrée ne peint qu'exposée : son exposition arrive par le
// système de fenêtres, que les seuls événements postés ne lisent pas.
void exposer(QWidget& fenetre) {
    fenetre.show();
    while (!fenetre.windowHandle() || !fenetre.windowHandle()->isExposed())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

void vider() {
    for (int i = 0; i < 4; ++i)
        QCoreApplication::sendPostedEvents();
}

// Le chemin de l'écran : la fenêtre montrée se repeint par son gestionnaire,
// seulement là où quelque chose a changé, dans sa mémoire d'image.
void repeindre() {
    vider();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
}

// La colonne du fil : la zone qui défile, la liste paresseuse par identifiant,
// une `MessageVue` par message et le corps de la réponse en cours au bout.
struct Colonne {
    Colonne() {
        zone.setFixedSize(largeur, hauteurVue);
        preparerDefilement(&zone);
        zone.setWidgetResizable(true);
        auto* contenu = new QWidget;
        colonne = new DispositionEnPile(contenu);
        colonne->setSpacing(48);
        colonne->setContentsMargins(20, 16, 20, 8);
        zone.setWidget(contenu);
        // Comme l'écran : le contenu transparent, qui ne repeint que sa part neuve quand il grandit.
        contenu->setAutoFillBackground(false);
        contenu->setAttribute(Qt::WA_StaticContents);
        liste = std::make_unique<ListeACles>(colonne);
        liste->rendreParesseuse({&zone, 900, {}});
        exposer(zone);
    }
    // Une rangée : le message qu'elle lit dans la liste relue, ou la réponse en cours.
    struct Rangee {
        const Message* lu;
        bool enCours() const { return lu == nullptr; }
    };
    ContenuDeReponse contenuEnCours() const {
        ContenuDeReponse c;
        c.texte = enCours;
        return c;
    }
    // Un rechargement : chaque rangée se compare à son message, la réponse en cours se met à jour ;
    // les messages gardés par le fil (relus à l'identique), seule la réponse en cours.
    void poser(const QList<Message>& lus, const QString& texteEnCours) {
        enCours = texteEnCours;
        static const QString cleEnCours = QStringLiteral("en-cours");
        if (lus.isSharedWith(poses)) {
            liste->mettreAJourSeule(
                cleEnCours, [this](QWidget* w) { static_cast<CorpsDeReponse*>(w)->mettreAJour(contenuEnCours()); });
            return;
        }
        poses = lus;
        QList<Rangee> rangees;
        rangees.reserve(lus.size() + 1);
        for (const Message& m : lus)
            rangees.append(Rangee{&m});
        rangees.append(Rangee{nullptr});
        liste->poserPlusTard(
            rangees, [](const Rangee& r) -> const QString& { return r.enCours() ? cleEnCours : r.lu->id; },
            [this, lus](const Rangee& r) -> QWidget* {
                if (r.enCours())
                    return new CorpsDeReponse(contenuEnCours(), VarianteDuFil::ecran, nullptr, {}, nullptr);
                auto* v = new MessageVue(*r.lu, {}, VarianteDuFil::ecran, nullptr, nullptr);
                v->setProperty("texte", r.lu->content);
                return v;
            },
            [](const Rangee& r) { return r.enCours() || !r.lu->estDeLUtilisateur() ? 600 : 76; },
            [this](QWidget* w, const Rangee& r) {
                if (r.enCours()) {
                    static_cast<CorpsDeReponse*>(w)->mettreAJour(contenuEnCours());
                    return true;
                }
                return w->property("texte").toString() == r.lu->content;
            });
    }
    // Au bas, comme l'ancrage l'y amène dans la même relecture (les dispositions
    // posées, puis la barre au bout) ; les rangées proches se bâtissent, puis ce qui a changé est repeint.
    void peindreLeBas() {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        zone.verticalScrollBar()->setValue(zone.verticalScrollBar()->maximum());
        repeindre();
    }
    QScrollArea zone;
    QBoxLayout* colonne;
    std::unique_ptr<ListeACles> liste;
    QString enCours;
    QList<Message> poses;
};

struct Navigateur {
    Navigateur() {
        vue.setFixedSize(largeur, hauteurVue);
        vue.setFrameShape(QFrame::NoFrame);
        exposer(vue);
    }
    void peindre() {
        vue.document()->size();  // la mise en page entière
        repeindre();
    }
    QTextBrowser vue;
};

std::map<std::string, double> temps;

void ouvertureFil(benchmark::State& etat) {
    const auto [l, enCours] = fil(int(etat.range(0)));
    for (auto _ : etat) {
        auto c = std::make_unique<Colonne>();
        c->poser(l, enCours);
        c->peindreLeBas();
        // La colonne se défait hors mesure.
        etat.PauseTiming();
        c.reset();
        etat.ResumeTiming();
    }
}

void ouvertureNavigateur(benchmark::State& etat) {
    const QList<Message> l = messages(int(etat.range(0)));
    QString tout;
    for (const auto& m : l)
        tout += html(m.content);
    for (auto _ : etat) {
        Navigateur n;
        n.vue.setHtml(tout);
        n.peindre();
    }
}

// Un seul morceau mesuré par tour, sur la même réponse en cours : le fil
// revient hors mesure à son état de départ, quelle que soit sa taille, et le
// nombre de tours ne change pas ce qui est mesuré.
const QString morceau = QStringLiteral(" Une phrase de plus, qui allonge la réponse en cours d'une bonne "
                                       "vingtaine de mots pour atteindre deux cents caractères en tout, voilà.")
                            .leftJustified(200, u'.');

// Le morceau mesuré : la réponse en cours grandie, appliquée, puis le fil peint
// au bas (hors ligne : un profil le trouve sous son nom).
[[gnu::noinline]] void appliquerLeMorceau(Colonne& c, const QList<Message>& l, const QString& depart) {
    c.poser(l, depart + morceau);
    c.peindreLeBas();
}

void morceauFil(benchmark::State& etat) {
    const auto [l, depart] = fil(int(etat.range(0)));
    Colonne c;
    c.poser(l, depart);
    c.peindreLeBas();
    for (auto _ : etat) {
        etat.PauseTiming();
        c.poser(l, depart);
        c.peindreLeBas();
        etat.ResumeTiming();
        appliquerLeMorceau(c, l, depart);
    }
}

// Le morceau à 50 et à 500 messages jugé tour à tour : à chaque tour, un
// morceau appliqué à l'un puis à l'autre fil (l'ordre alterne), chacun
// chronométré, chaque fil remis hors mesure ; chaque côté pris à sa médiane.
// Une charge qui varie d'un instant à l'autre pèse des deux côtés. Le rapport
// de chaque tour, pris à sa médiane, compare deux morceaux mesurés au même
// instant ; l'intervalle à 95 % de cette médiane (rangs du test des signes)
// dit ce que vaut la mesure.
double rapportTourATour = 0;
struct { double mediane = 0, bas = 0, haut = 0; } rapportsParTour;

double mediane(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void morceauTourATour(benchmark::State& etat) {
    struct Cote {
        std::pair<QList<Message>, QString> donnees;
        std::unique_ptr<Colonne> colonne;
        std::vector<double> temps;
        void appliquer() {
            colonne->poser(donnees.first, donnees.second);
            colonne->peindreLeBas();
            const auto debut = std::chrono::steady_clock::now();
            appliquerLeMorceau(*colonne, donnees.first, donnees.second);
            temps.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - debut).count());
        }
    };
    Cote a{fil(50), std::make_unique<Colonne>(), {}}, b{fil(500), std::make_unique<Colonne>(), {}};
    for (Cote* c : {&a, &b}) {
        c->colonne->poser(c->donnees.first, c->donnees.second);
        c->colonne->peindreLeBas();
    }
    bool dAbord50 = true;
    std::vector<double> rapports;
    for (auto _ : etat) {
        (dAbord50 ? a : b).appliquer();
        (dAbord50 ? b : a).appliquer();
        rapports.push_back(b.temps.back() / std::max(1e-12, a.temps.back()));
        dAbord50 = !dAbord50;
    }
    rapportTourATour = mediane(b.temps) / std::max(1e-12, mediane(a.temps));
    std::sort(rapports.begin(), rapports.end());
    const auto n = double(rapports.size());
    const auto rang = [&](double r) { return rapports[size_t(std::clamp(r, 0.0, n - 1))]; };
    const double ecart = 0.98 * std::sqrt(n);
    rapportsParTour = {mediane(rapports), rang(n / 2 - ecart), rang(n / 2 + ecart)};
}

void morceauNavigateur(benchmark::State& etat) {
    const QList<Message> l = messages(int(etat.range(0)));
    QString tout;
    for (const auto& m : l)
        tout += html(m.content);
    Navigateur n;
    n.vue.setHtml(tout);
    n.peindre();
    const QString morceau = html(QString(200, u'a'));
    QTextCursor c(n.vue.document());
    c.movePosition(QTextCursor::End);
    const int fin = c.position();
    for (auto _ : etat) {
        c.setPosition(fin);
        c.insertHtml(morceau);
        n.vue.verticalScrollBar()->setValue(n.vue.verticalScrollBar()->maximum());
        n.peindre();
        // Le morceau retiré hors mesure : chaque tour ajoute le même au même texte.
        etat.PauseTiming();
        c.setPosition(fin);
        c.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        c.removeSelectedText();
        n.peindre();
        etat.ResumeTiming();
    }
}

// La première remontée d'un fil ouvert au bas jusqu'à son haut, par pas de
// 400 points, chacun repeint : les rangées se bâtissent en approchant. Jugée
// entière, du bas en haut : le temps de toute la remontée de chaque côté, quel
// que soit son nombre de pas (les hauteurs bâties diffèrent des cales, et la
// colonne, plus haute, en fait plus).
constexpr int pasDeRemontee = 400;
std::map<std::string, double> pas;

// Une remontée du bas en haut, chronométrée (le fil ou le navigateur posé et
// peint en bas hors mesure) ; `n` : ses pas de `pasDeRemontee` points.
double remonter(QScrollBar* barre, int& n) {
    const auto debut = std::chrono::steady_clock::now();
    n = 0;
    while (barre->value() > 0) {
        barre->setValue(std::max(0, barre->value() - pasDeRemontee));
        repeindre();
        ++n;
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - debut).count();
}

std::unique_ptr<Colonne> filEnBas(const std::pair<QList<Message>, QString>& f) {
    auto c = std::make_unique<Colonne>();
    c->poser(f.first, f.second);
    c->peindreLeBas();
    return c;
}

std::unique_ptr<Navigateur> navigateurEnBas(const QString& tout) {
    auto v = std::make_unique<Navigateur>();
    v->vue.setHtml(tout);
    v->peindre();
    QScrollBar* barre = v->vue.verticalScrollBar();
    barre->setValue(barre->maximum());
    repeindre();
    return v;
}

QString toutEnHtml(int n) {
    QString tout;
    for (const auto& m : messages(n))
        tout += html(m.content);
    return tout;
}

void remonteeFil(benchmark::State& etat) {
    const auto f = fil(500);
    int n = 0;
    for (auto _ : etat) {
        etat.PauseTiming();
        auto c = filEnBas(f);
        etat.ResumeTiming();
        remonter(c->zone.verticalScrollBar(), n);
        etat.PauseTiming();
        c.reset();
        etat.ResumeTiming();
    }
    pas["remonteeFil/500"] = n;
}

void remonteeNavigateur(benchmark::State& etat) {
    const QString tout = toutEnHtml(500);
    int n = 0;
    for (auto _ : etat) {
        etat.PauseTiming();
        auto v = navigateurEnBas(tout);
        etat.ResumeTiming();
        remonter(v->vue.verticalScrollBar(), n);
        etat.PauseTiming();
        v.reset();
        etat.ResumeTiming();
    }
    pas["remonteeNavigateur/500"] = n;
}

// La remontée jugée tour à tour : à chaque tour, un fil neuf puis un
// navigateur neuf (l'ordre alterne) remontés du bas en haut ; le temps de la
// remontée entière de chaque côté pris à sa médiane. Une charge qui varie pèse
// des deux côtés.
constexpr int toursDeRemontee = 9;
struct {
    double fil = 0, navigateur = 0;
    int pasFil = 0, pasNavigateur = 0;
} remonteesEntieres;

void remonteesTourATour(benchmark::State& etat) {
    const auto f = fil(500);
    const QString tout = toutEnHtml(500);
    std::vector<double> duFil, duNavigateur;
    bool dAbordLeFil = true;
    for (auto _ : etat) {
        for (int cote = 0; cote < 2; ++cote) {
            if ((cote == 0) == dAbordLeFil) {
                auto c = filEnBas(f);
                duFil.push_back(remonter(c->zone.verticalScrollBar(), remonteesEntieres.pasFil));
            } else {
                auto v = navigateurEnBas(tout);
                duNavigateur.push_back(remonter(v->vue.verticalScrollBar(), remonteesEntieres.pasNavigateur));
            }
        }
        dAbordLeFil = !dAbordLeFil;
    }
    remonteesEntieres.fil = mediane(duFil);
    remonteesEntieres.navigateur = mediane(duNavigateur);
}

// Les messages d'un fil tels qu'un sondage les relit, chaque réponse avec son récit.
QList<Message> relus(int n) {
    QList<Message> l = messages(n);
    ActivityGroup g;
    g.thought = QStringLiteral("Je cherche le guide du déménagement dans la base de l'équipe.");
    ActivityView a;
    a.groups = {g, g, g};
    for (qsizetype i = 1; i < l.size(); i += 2)
        l[i].activity = a;
    QList<Message> r;
    r.reserve(l.size());
    for (const Message& m : l)
        r << Json::decoder<Message>(Json::encoder(m));
    return r;
}

void sondageParChamps(benchmark::State& etat) {
    const QList<Message> montres = relus(int(etat.range(0)));
    const QList<Message> lus = relus(int(etat.range(0)));
    for (auto _ : etat) {
        int changes = 0;
        for (qsizetype i = 0; i < lus.size(); ++i)
            changes += MemesChamps::egaux(montres[i], lus[i]) ? 0 : 1;
        benchmark::DoNotOptimize(changes);
    }
}

void sondageEncode(benchmark::State& etat) {
    QList<QByteArray> montres;
    for (const Message& m : relus(int(etat.range(0))))
        montres << Json::encoder(m);
    const QList<Message> lus = relus(int(etat.range(0)));
    for (auto _ : etat) {
        int changes = 0;
        for (qsizetype i = 0; i < lus.size(); ++i)
            changes += Json::encoder(lus[i]) == montres[i] ? 0 : 1;
        benchmark::DoNotOptimize(changes);
    }
}

class Rapporteur final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        // Un passage seul, ou la médiane de ses répétitions (--benchmark_repetitions).
        // Le nom sans le nombre de tours imposé.
        for (const Run& r : runs) {
            const std::string nom = r.run_name.function_name + (r.run_name.args.empty() ? "" : "/" + r.run_name.args);
            if (r.run_type == Run::RT_Iteration && r.iterations > 0 && !temps.count(nom))
                temps[nom] = r.GetAdjustedRealTime();
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
                temps[nom] = r.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

BENCHMARK(ouvertureFil)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(ouvertureNavigateur)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(morceauFil)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(morceauNavigateur)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(morceauTourATour)->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK(remonteeFil)->Arg(500)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(remonteeNavigateur)->Arg(500)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(remonteesTourATour)->Iterations(toursDeRemontee)->Unit(benchmark::kMillisecond);
BENCHMARK(sondageParChamps)->Arg(500)->Unit(benchmark::kMicrosecond);
BENCHMARK(sondageEncode)->Arg(500)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Rapporteur rapporteur;
    benchmark::RunSpecifiedBenchmarks(&rapporteur);
    benchmark::Shutdown();
    auto t = [](const char* nom) { return temps.count(nom) ? temps[nom] : 0.0; };
    const auto dire = [](bool atteinte) { return atteinte ? "atteinte" : "manquée"; };
    for (const char* n : {"50", "500"}) {
        const std::string s(n);
        const double o = t(("ouvertureFil/" + s).c_str()) / std::max(1e-9, t(("ouvertureNavigateur/" + s).c_str()));
        const double m = t(("morceauFil/" + s).c_str()) / std::max(1e-9, t(("morceauNavigateur/" + s).c_str()));
        std::printf("%s messages : ouverture %.2f × le navigateur (cible ≤ 3 : %s), morceau %.2f × (cible ≤ 2 : %s)\n",
                    n, o, dire(o <= 3), m, dire(m <= 2));
    }
    // Le morceau à 500 / à 50 se juge à la médiane des rapports de chaque tour.
    const double r = t("morceauFil/500") / std::max(1e-9, t("morceauFil/50"));
    std::printf(
        "morceau à 500 / à 50, pour mémoire : %.2f seuls, %.3f tour à tour (médianes) ; jugé : médiane des "
        "rapports de chaque tour %.3f, intervalle à 95 %% [%.3f ; %.3f] (cible ≤ 0,9 : %s)\n",
        r, rapportTourATour, rapportsParTour.mediane, rapportsParTour.bas, rapportsParTour.haut,
        dire(rapportsParTour.mediane > 0 && rapportsParTour.mediane <= 0.9));
    // La remontée se juge entière, du bas en haut, tour à tour.
    // Les temps du rapporteur sont en millisecondes (l'unité des deux bancs).
    const auto ms = [&](const char* nom) { return t((std::string(nom) + "/500").c_str()); };
    std::printf(
        "première remontée de 500 messages, pour mémoire, passages seuls : le fil %.0f ms en %.0f pas, le "
        "navigateur %.0f ms en %.0f pas, %.2f ×\n",
        ms("remonteeFil"), pas["remonteeFil/500"], ms("remonteeNavigateur"), pas["remonteeNavigateur/500"],
        ms("remonteeFil") / std::max(1e-9, ms("remonteeNavigateur")));
    const double e = remonteesEntieres.fil / std::max(1e-12, remonteesEntieres.navigateur);
    std::printf(
        "première remontée entière de 500 messages, du bas en haut par pas de %d points, tour à tour, %d "
        "de chaque (médianes) : le fil %.0f ms en %d pas, le navigateur %.0f ms en %d pas ; %.2f × le "
        "navigateur (cible ≤ 2 : %s)\n",
        pasDeRemontee, toursDeRemontee, remonteesEntieres.fil * 1e3, remonteesEntieres.pasFil,
        remonteesEntieres.navigateur * 1e3, remonteesEntieres.pasNavigateur, e,
        dire(remonteesEntieres.fil > 0 && e <= 2));
    std::printf("sondage d'un fil inchangé de 500 messages : %.2f × l'encodage\n",
                t("sondageParChamps/500") / std::max(1e-9, t("sondageEncode/500")));
    return 0;
}
