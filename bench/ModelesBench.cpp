// Mesures du modèle de données :
//   cmake --build <dossier> --target bench_modeles && <dossier>/bench/bench_modeles
// Le décodage d'une page, enregistrements compris, se mesure à QJsonDocument
// sur les mêmes octets (la cible) et, pour situer, à la seule lecture de simdjson.

#include "Core/Modeles/Models/Conversation.h"
#include "Core/Modeles/Notes/VueNotes.h"
#include "Tours.h"

#include <QtCore/QByteArray>
#include <QtCore/QJsonDocument>

#include <benchmark/benchmark.h>
#include <simdjson.h>

namespace {

// Builds two fixed JSON pages in memory, a conversation and a page of notes, and times how long
// several readers take on those same bytes. Each page has four benchmarks: full decoding into
// records, the nlohmann tree alone, QJsonDocument, and simdjson parsing alone. The page builders
// run once and hand out a reference to shared bytes. After the run, main looks the timings up by
// benchmark function name and reports ratios between them; two of these carry a target, the others
// only give context.
std::string contenu(int k) {
    const QString t = k % 2 ? QString(1200, u'r') + u" **Réponse** détaillée [[kb:rh:guide]]"_qs
                            : u"Question numéro %1 : où en est le budget ?"_qs.arg(k);
    return t.toStdString();
}

// Une page de conversation de 500 messages, questions et réponses mêlées.
const QByteArray& conversationDe500Messages() {
    // The static is filled by the first caller and kept until the program ends, so the returned
    // reference stays valid. Benchmarks call this before their loop, which keeps page construction
    // out of the measured time.
    static const QByteArray octets = [] {
        Json::Valeur messages = Json::Valeur::array();
        for (int k = 0; k < 500; ++k) {
            Json::Valeur m = {{"id", QStringLiteral("m%1").arg(k).toStdString()},
                              {"role", k % 2 ? "assistant" : "user"},
                              {"content", contenu(k)},
                              {"files", Json::Valeur::array()},
                              {"position", k}};
            // Odd k are answers, even k questions. The 250 answers each hold 1200 filler letters,
            // so at least 300,000 bytes of the page are plain text; the optional fields below
            // appear on answers only.
            if (k % 2) {
                m["contextTokens"] = 1000 + k;
                m["footprint"] = {{"co2Grams", 0.12}, {"costEur", 0.003}};
                // The outer braces list the array's elements and the next pair encloses one
                // object, so this is an array with a single source. Dropping a brace level would
                // change the JSON shape.
                m["sources"] = Json::Valeur::array({{{"n", 1},
                                                     {"knowledge_base", "rh"},
                                                     {"document", "Guide"},
                                                     {"document_id", "d1"},
                                                     {"score", 0.8},
                                                     {"content", "Les congés se posent…"}}});
                // Reached only for odd k, so it selects 1, 11, 21 up to 491: 50 answers carry one
                // file, and the other messages keep the empty array.
                if (k % 10 == 1)
                    m["files"].push_back({{"id", QStringLiteral("f%1").arg(k).toStdString()},
                                          {"filename", "rapport.pdf"},
                                          {"format", "pdf"},
                                          {"bytes", 20480},
                                          {"createdAt", "2026-01-01T10:00:00Z"}});
            }
            messages.push_back(std::move(m));
        }
        // The context figures agree with each other: 1200 / 200000 = 0.006, 1500 / 200000 =
        // 0.0075, and 200000 - 1200 = 198800. Change them together.
        Json::Valeur page = {
            {"id", "c1"},
            {"title", "Budget"},
            {"messages", std::move(messages)},
            {"citations", Json::Valeur::array({{{"slug", "rh"}, {"ref", "guide"}, {"title", "Guide"}}})},
            {"context",
             {{"used", 1200},
              {"max", 200000},
              {"ratio", 0.006},
              {"peak", 1500},
              {"peakRatio", 0.0075},
              {"remaining", 198800},
              {"level", "ok"},
              {"measured", true}}}};
        return Json::ecrire(page);
    }();
    return octets;
}

void decodageConversation(benchmark::State& etat) {
    const QByteArray& octets = conversationDe500Messages();
    for (auto _ : etat) {
        // The record is created and destroyed inside the loop, so freeing its messages counts in
        // the time as well as decoding them.
        const auto c = Json::decoder<ConversationDetail>(octets);
        benchmark::DoNotOptimize(c.messages.data());
    }
    // Total bytes read over the whole run, from which the library derives a throughput next to the
    // time per iteration.
    etat.SetBytesProcessed(etat.iterations() * octets.size());
}
// The function name doubles as the key main passes to rapports; renaming the function means
// changing those strings too.
BENCHMARK(decodageConversation)->Unit(benchmark::kMicrosecond);

// La seule lecture du JSON par nlohmann, sans les enregistrements.
void lectureNlohmannConversation(benchmark::State& etat) {
    const QByteArray& octets = conversationDe500Messages();
    for (auto _ : etat) {
        // Stops at the generic tree, so the gap with decodageConversation shows what filling the
        // records adds.
        const Json::Valeur v = Json::lire(octets);
        benchmark::DoNotOptimize(v.size());
    }
    etat.SetBytesProcessed(etat.iterations() * octets.size());
}
BENCHMARK(lectureNlohmannConversation)->Unit(benchmark::kMicrosecond);

void qjsonConversation(benchmark::State& etat) {
    const QByteArray& octets = conversationDe500Messages();
    for (auto _ : etat) {
        // Only a parsed document is built here, no records. A decoding ratio of 1.0 or less
        // therefore means that parsing and filling records together take no longer than this parse
        // alone.
        const QJsonDocument d = QJsonDocument::fromJson(octets);
        benchmark::DoNotOptimize(d.isObject());
    }
    etat.SetBytesProcessed(etat.iterations() * octets.size());
}
BENCHMARK(qjsonConversation)->Unit(benchmark::kMicrosecond);

// La seule lecture de simdjson (sa bande), l'analyseur gardé d'un tour à l'autre.
void lectureSimdjson(benchmark::State& etat, const QByteArray& octets) {
    // Declared outside the loop so its buffers are reused from one iteration to the next; inside,
    // each pass would also pay for allocating them.
    simdjson::dom::parser analyseur;
    for (auto _ : etat) {
        // The element refers to memory owned by the parser and is valid only until the next parse,
        // so it must not outlive the iteration.
        simdjson::dom::element racine;
        // get returns an error code, zero on success; a non-zero value enters the branch.
        if (analyseur.parse(octets.constData(), static_cast<std::size_t>(octets.size())).get(racine)) {
            etat.SkipWithError("simdjson ne lit pas la page");
            // SkipWithError does not leave the loop by itself, so the break is required.
            break;
        }
        benchmark::DoNotOptimize(racine);
    }
    etat.SetBytesProcessed(etat.iterations() * octets.size());
}

void lectureSimdjsonConversation(benchmark::State& etat) {
    lectureSimdjson(etat, conversationDe500Messages());
}
BENCHMARK(lectureSimdjsonConversation)->Unit(benchmark::kMicrosecond);

// Une page de 1 000 notes de la bibliothèque.
const QByteArray& pageDe1000Notes() {
    static const QByteArray octets = [] {
        Json::Valeur notes = Json::Valeur::array();
        for (int k = 0; k < 1000; ++k) {
            // The fields vary by remainder: type is "reunion" when k is a multiple of 3, nonLus
            // cycles through 0 to 3, and folderId through d0 to d19. Note 45 is thus a shared
            // "reunion" in d5 with nonLus 1.
            Json::Valeur n = {{"id", QStringLiteral("n%1").arg(k).toStdString()},
                              {"title", QStringLiteral("Réunion d'équipe numéro %1").arg(k).toStdString()},
                              {"type", k % 3 ? "note" : "reunion"},
                              {"updatedAt", "2026-01-02T10:00:00.000Z"},
                              {"docDate", "2026-01-02"},
                              {"extrait", "Points abordés : budget, calendrier, recrutements et suites à donner…"},
                              {"folderId", QStringLiteral("d%1").arg(k % 20).toStdString()},
                              {"nonLus", k % 4}};
            // One note in five, 200 in total, has this nested object; the others lack the key
            // altogether.
            if (k % 5 == 0)
                n["partage"] = {{"par", "Ana"}, {"role", "edition"}, {"externe", false}};
            notes.push_back(std::move(n));
        }
        Json::Valeur dossiers = Json::Valeur::array();
        // The bound must match the k % 20 used for folderId above, so that each note points to a
        // listed folder.
        for (int k = 0; k < 20; ++k)
            dossiers.push_back({{"id", QStringLiteral("d%1").arg(k).toStdString()},
                                {"name", "Dossier"},
                                {"path", "Projets/Dossier"},
                                {"depth", 1}});
        Json::Valeur page = {{"slug", "toutes"},          {"folders", dossiers}, {"paths", Json::Valeur::array()},
                             {"notes", std::move(notes)}, {"offset", 0},         {"total", 1000},
                             {"hasMore", false}};
        return Json::ecrire(page);
    }();
    return octets;
}

void decodagePageDeNotes(benchmark::State& etat) {
    const QByteArray& octets = pageDe1000Notes();
    for (auto _ : etat) {
        const auto v = Json::decoder<VueNotes>(octets);
        // notes is dereferenced without a test, which relies on the page built above containing
        // the "notes" key.
        benchmark::DoNotOptimize(v.notes->data());
    }
    etat.SetBytesProcessed(etat.iterations() * octets.size());
}
BENCHMARK(decodagePageDeNotes)->Unit(benchmark::kMicrosecond);

void lectureNlohmannPageDeNotes(benchmark::State& etat) {
    const QByteArray& octets = pageDe1000Notes();
    for (auto _ : etat) {
        const Json::Valeur v = Json::lire(octets);
        benchmark::DoNotOptimize(v.size());
    }
    etat.SetBytesProcessed(etat.iterations() * octets.size());
}
BENCHMARK(lectureNlohmannPageDeNotes)->Unit(benchmark::kMicrosecond);

void qjsonPageDeNotes(benchmark::State& etat) {
    const QByteArray& octets = pageDe1000Notes();
    for (auto _ : etat) {
        const QJsonDocument d = QJsonDocument::fromJson(octets);
        benchmark::DoNotOptimize(d.isObject());
    }
    etat.SetBytesProcessed(etat.iterations() * octets.size());
}
BENCHMARK(qjsonPageDeNotes)->Unit(benchmark::kMicrosecond);

void lectureSimdjsonPageDeNotes(benchmark::State& etat) {
    lectureSimdjson(etat, pageDe1000Notes());
}
BENCHMARK(lectureSimdjsonPageDeNotes)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    Tours::Rapporteur rapporteur;
    // The ratios below need the timings gathered in rapporteur, so this comes first; on false the
    // program ends with code 1 and prints no verdict.
    if (!Tours::passer(argc, argv, rapporteur))
        return 1;
    // The bound is inclusive: 1.0 passes, 1.01 does not. Keep it in step with the "au plus 1,0"
    // text passed alongside.
    const auto auPlusUn = [](double r) { return r <= 1.0; };
    // Accepts any ratio, for the comparisons that have no target text and pass nullptr instead.
    const auto sansCible = [](double) { return true; };
    // The measured benchmark is named first and its reference second, in the same order as the
    // label.
    Tours::verdict("conversation de 500 messages : décodage / QJsonDocument",
                   rapporteur.rapports("decodageConversation", "qjsonConversation"), "au plus 1,0", auPlusUn);
    Tours::verdict("page de 1 000 notes : décodage / QJsonDocument",
                   rapporteur.rapports("decodagePageDeNotes", "qjsonPageDeNotes"), "au plus 1,0", auPlusUn);
    Tours::verdict("pour situer, conversation : décodage / lecture seule de simdjson",
                   rapporteur.rapports("decodageConversation", "lectureSimdjsonConversation"), nullptr, sansCible);
    Tours::verdict("pour situer, page de notes : décodage / lecture seule de simdjson",
                   rapporteur.rapports("decodagePageDeNotes", "lectureSimdjsonPageDeNotes"), nullptr, sansCible);
    Tours::verdict("pour situer, conversation : arbre de nlohmann / QJsonDocument",
                   rapporteur.rapports("lectureNlohmannConversation", "qjsonConversation"), nullptr, sansCible);
    // Reached whatever the ratios are: the exit code does not depend on the verdicts.
    return 0;
}
