// L'onglet « Commentaires » d'une note, hors écran :
//   cmake --build <dossier Release> --target bench_commentaires && <dossier>/bench/bench_commentaires
// Une vue de 200 fils ouverts (1 000 commentaires) servie par la doublure et
// lue par le modèle. L'ancre : l'onglet bâti à neuf de cette vue, mis en page
// et peint. Le battement : la même vue relue, appliquée à l'onglet à l'écran,
// mise en page et peinte ; puis la vue relue avec un commentaire de plus. Le
// temps compté part de l'annonce du modèle (`lecture_ms` : la relecture
// entière, transfert et décodage compris). Avant les mesures, une fois : les cartes se
// gardent par fil (la réponse ouverte d'un fil survit aux deux relectures).
// À la fin : les rapports au temps de l'ancre (visés : sous 0,1 et sous 0,25).

#include "Core/API/API.h"
#include "Core/Defauts.h"
#include "Core/NotesCollab/Commentaires.h"
#include "ServeurLocal/ServeurLocal.h"
#include "UI/HistoriqueNote/CommentairesVue.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QVBoxLayout>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <qcoro/qcorotask.h>

#include <cstdio>
#include <memory>

namespace {

constexpr int nombreDeFils = 200;
constexpr int parFil = 5;
const char* const email = "zoe@example.org";
const char* const motDePasse = "correct cheval pile agrafe";

// Les fils servis ; `enPlus` : un commentaire de plus au premier fil.
std::string vueServie(const std::string& moi, bool enPlus) {
    using Json = nlohmann::ordered_json;
    const auto message = [&](int f, int m) {
        const bool deMoi = m % 4 == 1;
        Json mentions = Json::array();
        char tampon[128];
        std::snprintf(tampon, sizeof tampon, "Point %d du fil %d : les chiffres du trimestre, à revoir avant jeudi.",
                      m + 1, f + 1);
        std::string texte = tampon;
        if (m % 3 == 0) {
            texte += " @Ana Martin, tu peux confirmer ?";
            mentions.push_back({{"cle", "u_ana"}, {"nom", "Ana Martin"}});
        }
        char date[32];
        std::snprintf(date, sizeof date, "2026-12-%02dT%02d:%02d:00Z", 1 + f % 28, 8 + m, f % 60);
        char id[32];
        std::snprintf(id, sizeof id, "c%d-%d", f, m);
        return Json{{"id", id},
                    {"texte", texte},
                    {"supprime", false},
                    {"modifie", m == 2},
                    {"nonLu", false},
                    {"date", date},
                    {"auteur", deMoi ? Json{{"cle", moi}, {"nom", "Zoé"}, {"initiales", "Z"}, {"couleur", 1}}
                                     : Json{{"cle", "u_leo"}, {"nom", "Léo Petit"}, {"initiales", "LP"},
                                            {"couleur", 5}}},
                    {"mentions", mentions}};
    };
    Json fils = Json::array();
    for (int f = 0; f < nombreDeFils; ++f) {
        Json messages = Json::array();
        const int n = parFil + (enPlus && f == 0 ? 1 : 0);
        for (int m = 0; m < n; ++m)
            messages.push_back(message(f, m));
        char id[16], bloc[16], extrait[32];
        std::snprintf(id, sizeof id, "f%d", f);
        std::snprintf(bloc, sizeof bloc, "b%d", f);
        std::snprintf(extrait, sizeof extrait, "Le budget %d", 2000 + f);
        fils.push_back({{"id", id},
                        {"bloc", bloc},
                        {"ancre", "presente"},
                        {"extrait", extrait},
                        {"resolu", false},
                        {"cree", "2026-12-01T08:00:00Z"},
                        {"messages", messages},
                        {"peutResoudre", true},
                        {"peutRepondre", true}});
    }
    return Json{{"fils", fils}}.dump();
}

QtMessageHandler messagesDeQt = nullptr;

// Le greffon hors écran le redit à chaque fenêtre surgissante : sans intérêt ici.
void filtrer(QtMsgType type, const QMessageLogContext& contexte, const QString& message) {
    if (message.startsWith(QLatin1String("This plugin does not support propagateSizeHints")))
        return;
    if (messagesDeQt)
        messagesDeQt(type, contexte, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

void vider() {
    for (int i = 0; i < 3; ++i)
        QCoreApplication::sendPostedEvents();
    QApplication::processEvents();
}

struct Banc {
    Banc() {
        Defauts::standard().utiliserFichier(dossier.filePath(QStringLiteral("defauts.ini")));
        serveur.ajouterCompte({email, motDePasse, "Zoé", false});
        serveur.demarrer();
        api = std::make_unique<API>(QUrl(QString::fromStdString(serveur.base())));
        QCoro::waitFor(api->signIn(&contexte, QString::fromUtf8(email), QString::fromUtf8(motDePasse)));
        serveur.deposer("/notes/n1", R"({"id":"n1","title":"Point","text":"","version":1})");
        const std::string moi = serveur.idCompte(email);
        vue = vueServie(moi, false);
        vueEnPlus = vueServie(moi, true);
        serveur.deposer("/commentaires/n1", vue);
        // Connecté avant tout onglet : appelé le premier à chaque annonce.
        QObject::connect(&modele, &CommentairesDeNoteModele::change, &contexte, [this] { annonce.start(); });
        modele.suivre(QStringLiteral("n1"));
        relire();
        fenetre.resize(380, 900);
        new QVBoxLayout(&fenetre);
        fenetre.layout()->setContentsMargins(0, 0, 0, 0);
        fenetre.show();
        vider();
    }

    // L'onglet bâti à neuf sur la vue du modèle, posé et montré.
    OngletCommentaires* poser() {
        auto* o = new OngletCommentaires(
            &modele, [] { return QStringLiteral("n1"); }, [] { return static_cast<API*>(nullptr); }, {}, &fenetre);
        fenetre.layout()->addWidget(o);
        o->show();
        return o;
    }
    // Une relecture de la vue servie ; rend les secondes depuis l'annonce du modèle, mise en page et peinture comprises.
    double relire() {
        QCoro::waitFor(modele.lire(api.get(), false));
        vider();
        return double(annonce.nsecsElapsed()) / 1e9;
    }
    void servir(bool enPlus) { serveur.deposer("/commentaires/n1", enPlus ? vueEnPlus : vue); }

    QTemporaryDir dossier;
    ServeurLocal serveur;
    QObject contexte;
    std::unique_ptr<API> api;
    std::string vue;
    std::string vueEnPlus;
    CommentairesDeNoteModele modele;
    QElapsedTimer annonce;
    QWidget fenetre;
};

Banc* banc = nullptr;
double tempsAncre = 0;
double tempsBattement = 0;
double tempsEnPlus = 0;

CarteDeFil* carteDu(OngletCommentaires* o, const QString& fil) {
    for (CarteDeFil* c : o->cartes())
        if (c->fil().id == fil)
            return c;
    return nullptr;
}

// Les cartes gardées par fil : la carte du second fil (réponse ouverte) survit
// à la même vue puis à un commentaire de plus ailleurs ; celle du premier montre ce commentaire.
const char* verifierLesCartes() {
    OngletCommentaires* o = banc->poser();
    vider();
    const char* faute = nullptr;
    CarteDeFil* f1 = carteDu(o, QStringLiteral("f1"));
    if (o->cartes().size() != nombreDeFils || !f1)
        faute = "il faut 200 cartes";
    if (!faute) {
        f1->ouvrirLaReponse();
        vider();
        if (!f1->reponse())
            faute = "la réponse du fil ne s'ouvre pas";
    }
    ComposeurDeCommentaire* reponse = f1 ? f1->reponse() : nullptr;
    if (!faute) {
        banc->relire();
        if (carteDu(o, QStringLiteral("f1")) != f1 || f1->reponse() != reponse)
            faute = "la même vue relue a remplacé une carte";
    }
    if (!faute) {
        banc->servir(true);
        banc->relire();
        CarteDeFil* f0 = carteDu(o, QStringLiteral("f0"));
        if (carteDu(o, QStringLiteral("f1")) != f1 || f1->reponse() != reponse)
            faute = "un commentaire de plus ailleurs a remplacé la carte d'un fil";
        else if (!f0 || f0->corps().size() != parFil + 1)
            faute = "le commentaire de plus n'est pas montré";
    }
    banc->servir(false);
    banc->relire();
    delete o;
    vider();
    return faute;
}

// L'ancre : l'onglet bâti à neuf de la vue lue, mis en page et peint.
void aNeuf(benchmark::State& etat) {
    double total = 0;
    for (auto _ : etat) {
        QElapsedTimer t;
        t.start();
        OngletCommentaires* o = banc->poser();
        vider();
        const double s = double(t.nsecsElapsed()) / 1e9;
        etat.SetIterationTime(s);
        total += s;
        if (o->cartes().size() != nombreDeFils)
            etat.SkipWithError("il faut 200 cartes");
        delete o;
        vider();
    }
    tempsAncre = total / double(etat.iterations());
}

// La même vue relue par l'onglet à l'écran.
void battement(benchmark::State& etat) {
    OngletCommentaires* o = banc->poser();
    vider();
    double total = 0;
    double lecture = 0;
    for (auto _ : etat) {
        QElapsedTimer t;
        t.start();
        const double s = banc->relire();
        lecture += double(t.nsecsElapsed()) / 1e9;
        etat.SetIterationTime(s);
        total += s;
    }
    if (o->cartes().size() != nombreDeFils)
        etat.SkipWithError("il faut 200 cartes");
    delete o;
    vider();
    tempsBattement = total / double(etat.iterations());
    etat.counters["lecture_ms"] = 1e3 * lecture / double(etat.iterations());
    if (tempsAncre > 0)
        etat.counters["rapport"] = tempsBattement / tempsAncre;
}

// La vue relue avec un commentaire de plus (le retour à la vue d'avant n'est pas compté).
void unDePlus(benchmark::State& etat) {
    OngletCommentaires* o = banc->poser();
    vider();
    double total = 0;
    double lecture = 0;
    for (auto _ : etat) {
        banc->servir(true);
        QElapsedTimer t;
        t.start();
        const double s = banc->relire();
        lecture += double(t.nsecsElapsed()) / 1e9;
        etat.SetIterationTime(s);
        total += s;
        banc->servir(false);
        banc->relire();
    }
    if (o->cartes().size() != nombreDeFils)
        etat.SkipWithError("il faut 200 cartes");
    delete o;
    vider();
    tempsEnPlus = total / double(etat.iterations());
    etat.counters["lecture_ms"] = 1e3 * lecture / double(etat.iterations());
    if (tempsAncre > 0)
        etat.counters["rapport"] = tempsEnPlus / tempsAncre;
}

}  // namespace

BENCHMARK(aNeuf)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(6);
BENCHMARK(battement)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(unDePlus)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(12);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    messagesDeQt = qInstallMessageHandler(filtrer);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    int code = 0;
    {
        Banc b;
        banc = &b;
        if (!b.modele.vue() || b.modele.vue()->fils.size() != nombreDeFils) {
            std::fprintf(stderr, "la vue de %d fils n'est pas lue\n", nombreDeFils);
            code = 1;
        } else if (const char* faute = verifierLesCartes()) {
            std::fprintf(stderr, "cartes par fil : %s\n", faute);
            code = 1;
        } else {
            std::printf("cartes gardées par fil : oui (la réponse ouverte survit)\n");
            benchmark::RunSpecifiedBenchmarks();
            if (tempsAncre > 0)
                std::printf("à neuf %.3f ms ; même vue %.3f ms, rapport %.3f (visé < 0,1) ; un commentaire de plus "
                            "%.3f ms, rapport %.3f (visé < 0,25)\n",
                            1e3 * tempsAncre, 1e3 * tempsBattement, tempsBattement / tempsAncre, 1e3 * tempsEnPlus,
                            tempsEnPlus / tempsAncre);
        }
        banc = nullptr;
    }
    benchmark::Shutdown();
    return code;
}
