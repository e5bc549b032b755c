// Un sondage du fil pendant qu'une réponse tourne, à 50, 500 et 2 000 messages chargés :
//   cmake --build <dossier Release> --target bench_sondage_du_fil && <dossier>/bench/bench_sondage_du_fil
// Ce que le fil fait toutes les 2 s : la relecture de la conversation à la
// doublure sur la boucle locale (tous les messages chargés), le décodage et la
// mise à jour du modèle. Entre deux sondages, seul le texte de la réponse en
// cours change (deux textes de même longueur, tour à tour). Les deux pages
// sont celles que la doublure sert, lues une fois puis rendues telles quelles
// à chaque sondage : le temps mesuré est celui du programme (requête,
// transfert, décodage, modèle), pas celui que la doublure passe à écrire la
// page. L'étalon est le même sondage à 50 messages : mêmes octets par message,
// même réponse en cours, même chemin. Chaque taille donne les médianes du temps
// écoulé du sondage, du calcul du fil principal (ce que l'interface ne peut pas
// faire pendant ce temps) et de celui de tout le programme (fil principal et
// fil du réseau de Qt), et à côté le temps du transport seul de la même page
// (la même requête par le client du programme, sans décodage ni modèle) ; à la
// fin, les rapports 2 000 / 50 et leur verdict (visé : au plus 1,2). Avec
// l'interface, le tout se refait la vue du fil montrée hors écran : sa mise en
// page et sa peinture entrent dans le temps du sondage.

#include "Core/API/API.h"
#include "Core/Defauts.h"
#include "Core/FilDeDiscussion/FilDeDiscussion.h"
#include "Core/Session/Session.h"
#include "ServeurLocal/ServeurLocal.h"

#include <QtCore/QCoreApplication>
#ifdef QUOREL_AVEC_LA_VUE
#include "UI/DiscussionVue/DiscussionVue.h"

#include <QtWidgets/QApplication>
#endif
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <qcoro/qcorotask.h>
#include <nlohmann/json.hpp>

#include <sys/types.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace sondageDuFil {

using J = nlohmann::ordered_json;

const char* const email = "zoe@example.org";
const char* const motDePasse = "correct cheval pile agrafe";
constexpr int tailles[] = {50, 500, 2000};
constexpr int echauffement = 20;
constexpr int mesures = 200;
constexpr double cible = 1.2;

std::string question(int i) {
    return "Question " + std::to_string(i) +
           " : peux-tu reprendre le budget du déménagement et me dire ce qui change pour l'équipe ?";
}

std::string reponse(int i) {
    return "Voici ce qui change pour l'équipe (point " + std::to_string(i) +
           ") :\n\n- **Budget** : la location passe de 1 200 € à 1 450 € par mois, charges comprises.\n"
           "- **Calendrier** : le déménagement se fait le 8 janvier, les cartons partent la veille.\n"
           "- **Salles** : deux salles de réunion au lieu d'une, réservables depuis l'agenda partagé.\n\n"
           "| Poste | Avant | Après |\n|---|---|---|\n| Loyer | 1 200 € | 1 450 € |\n"
           "| Ménage | 150 € | 180 € |\n\nJe peux préparer le courriel à l'équipe si tu veux.";
}

// Deux textes en cours de même longueur : chaque sondage voit la réponse changer.
std::string texteEnCours(int tour) {
    return tour % 2 ? "Je reprends les chiffres du budget (a) et je compare les deux devis du déménagement…"
                    : "Je reprends les chiffres du budget (b) et je compare les deux devis du déménagement…";
}

J conversation(const std::string& id, const std::string& proprietaire, int n) {
    J c = {
        {"id", id},
        {"proprietaire", proprietaire},
        {"title", "Déménagement"},
        {"updatedAt", "2026-01-01T10:00:00Z"},
        {"origin", "assistant"},
        {"messages", J::array()},
        {"enAttente", J::array()},
        {"runStatus",
         {{"state", "running"}, {"jobId", "job_1"}, {"startedAt", "2026-01-01T10:00:00Z"}, {"text", texteEnCours(0)}}}};
    for (int i = 0; i < n; ++i)
        c["messages"].push_back({{"id", QStringLiteral("m%1").arg(i).toStdString()},
                                 {"role", i % 2 == 0 ? "user" : "assistant"},
                                 {"content", i % 2 == 0 ? question(i) : reponse(i)},
                                 {"files", J::array()},
                                 {"position", i}});
    return c;
}

double ms(clockid_t horloge) {
    timespec t;
    clock_gettime(horloge, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// L'horloge de calcul d'un fil de ce processus, par son numéro.
clockid_t horlogeDuFil(pid_t tid) {
    return static_cast<clockid_t>((~static_cast<unsigned>(tid) << 3) | 6);
}

// Les fils du réseau de Qt (ils lisent la socket et passent les octets au fil principal).
std::vector<clockid_t> filsDuReseau() {
    std::vector<clockid_t> l;
    const QDir taches(QStringLiteral("/proc/self/task"));
    for (const QString& tid : taches.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile nom(taches.filePath(tid + QStringLiteral("/comm")));
        if (nom.open(QIODevice::ReadOnly) && nom.readAll().startsWith("QNetworkAccess"))
            l.push_back(horlogeDuFil(static_cast<pid_t>(tid.toInt())));
    }
    return l;
}

double mediane(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Mesure {
    double ecoule = 0;     // ms
    double fil = 0;        // ms de calcul du fil principal
    double programme = 0;  // ms de calcul du fil principal et du réseau
    double transport = 0;  // ms écoulées de la même requête sans décodage
    qsizetype octets = 0;  // de la page servie
};

const char* verdict(double rapport) {
    return rapport <= cible ? "atteint" : "manqué";
}

// Jusqu'au bout des mises en page et des peintures en attente.
void vider() {
    for (int i = 0; i < 3; ++i)
        QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

}  // namespace sondageDuFil

int main(int argc, char** argv) {
    using namespace sondageDuFil;
#ifdef QUOREL_AVEC_LA_VUE
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bool vues[] = {false, true};
#else
    QCoreApplication app(argc, argv);
    const bool vues[] = {false};
#endif
    QTemporaryDir dossier;
    Defauts::standard().utiliserFichier(dossier.filePath(QStringLiteral("defauts.ini")));
    ServeurLocal serveur;
    serveur.ajouterCompte({email, motDePasse, "Zoé", false});
    serveur.demarrer();
    const std::string moi = serveur.idCompte(email);
    for (int n : tailles) {
        const std::string id = QStringLiteral("c%1").arg(n).toStdString();
        serveur.deposer("/conversations/" + id, conversation(id, moi, n).dump());
    }
    auto session = std::make_unique<Session>(QUrl(QString::fromStdString(serveur.base())));
    QCoro::waitFor(session->connexion(QString::fromUtf8(email), QString::fromUtf8(motDePasse)));
    if (session->etat().genre != Session::Etat::Genre::pret) {
        std::fprintf(stderr, "connexion : état %d\n", int(session->etat().genre));
        return 1;
    }
    // Les relectures mesurées sont celles du fil : pas d'autre sondage à côté.
    session->arreterSondage();

    for (const bool avecLaVue : vues) {
        std::printf(avecLaVue ? "avec la vue du fil, montrée hors écran :\n" : "le fil sans sa vue :\n");
        std::vector<Mesure> resultats;
        for (int n : tailles) {
            const QString id = QStringLiteral("c%1").arg(n);
            const std::string chemin = "/api/assistant/conversations/" + id.toStdString();
            FilDeDiscussion fil(id);
#ifdef QUOREL_AVEC_LA_VUE
            SaisieDuFil saisie;
            std::unique_ptr<DiscussionVue> vue;
            if (avecLaVue) {
                vue = std::make_unique<DiscussionVue>(&fil, &saisie, session.get(), VarianteDuFil::ecran);
                vue->resize(720, 900);
                vue->show();
                vider();
            }
#endif
            QCoro::waitFor(fil.ouvrirLeFil(session.get()));
            // Les messages chargés comme l'utilisateur les a fait venir : page après page vers le haut.
            while (fil.plusAnciens())
                QCoro::waitFor(fil.chargerAnciens());
            // La boucle de 2 s du fil cède la place aux sondages mesurés, qui font son travail.
            fil.quitter();
            if (!fil.detail() || fil.detail()->messages.size() != n || !estEnCours(fil.detail()->runStatus)) {
                std::fprintf(stderr, "%d messages : fil mal chargé\n", n);
                return 1;
            }
            // Les deux pages servies, l'une par texte en cours.
            std::string pages[2];
            for (int k = 0; k < 2; ++k) {
                serveur.deposer("/conversations/" + id.toStdString() + "/runStatus/text", J(texteEnCours(k)).dump());
                const auto r = QCoro::waitFor(session->api().runAvecReponse(
                    nullptr, session->api().request(QString::fromStdString(chemin) + QStringLiteral("?limit=%1").arg(n),
                                                    "GET")));
                pages[k] = r.corps.toStdString();
            }
            const std::vector<clockid_t> reseau = filsDuReseau();
            const auto calcul = [&] {
                double t = ms(CLOCK_THREAD_CPUTIME_ID);
                for (clockid_t h : reseau)
                    t += ms(h);
                return t;
            };
            const auto servir = [&](int tour) {
                ReponseScriptee page;
                page.corps = pages[tour % 2];
                serveur.scripter("GET", chemin, std::move(page));
                serveur.oublierRequetes();
            };
            // Le transport seul : la même page par le client du programme, sans décodage ni modèle.
            std::vector<double> transports;
            for (int tour = 1; tour <= echauffement + mesures; ++tour) {
                servir(tour);
                const auto t0 = std::chrono::steady_clock::now();
                QCoro::waitFor(session->api().runAvecReponse(
                    nullptr, session->api().request(QString::fromStdString(chemin) + QStringLiteral("?limit=%1").arg(n),
                                                    "GET")));
                const auto t1 = std::chrono::steady_clock::now();
                if (tour > echauffement)
                    transports.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
            }
            std::vector<double> ecoules, fils, programmes;
            for (int tour = 1; tour <= echauffement + mesures; ++tour) {
                servir(tour);
                const double fil0 = ms(CLOCK_THREAD_CPUTIME_ID);
                const double prog0 = calcul();
                const auto t0 = std::chrono::steady_clock::now();
                QCoro::waitFor(fil.recharger(true));
                if (avecLaVue)
                    vider();
                const auto t1 = std::chrono::steady_clock::now();
                const double fil1 = ms(CLOCK_THREAD_CPUTIME_ID);
                const double prog1 = calcul();
                if (!fil.detail() || fil.detail()->messages.size() != n ||
                    fil.detail()->runStatus->text != QString::fromStdString(texteEnCours(tour))) {
                    std::fprintf(stderr, "%d messages : le sondage n'a pas montré le texte neuf\n", n);
                    return 1;
                }
                if (tour > echauffement) {
                    ecoules.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
                    fils.push_back(fil1 - fil0);
                    programmes.push_back(prog1 - prog0);
                }
            }
            resultats.push_back({mediane(ecoules), mediane(fils), mediane(programmes), mediane(transports),
                                 qsizetype(pages[0].size())});
            const Mesure& m = resultats.back();
            std::printf(
                "%5d messages (page de %7lld octets) : sondage %.3f ms écoulées, %.3f ms du fil principal, "
                "%.3f ms du programme ; transport seul %.3f ms (sondage / transport : %.2f)\n",
                n, static_cast<long long>(m.octets), m.ecoule, m.fil, m.programme, m.transport, m.ecoule / m.transport);
        }
        const Mesure& a = resultats.front();
        const Mesure& b = resultats.back();
        std::printf("rapport 2000/50 du temps écoulé : %.2f (visé ≤ %.1f : %s)\n", b.ecoule / a.ecoule, cible,
                    verdict(b.ecoule / a.ecoule));
        std::printf("rapport 2000/50 du fil principal : %.2f (visé ≤ %.1f : %s)\n", b.fil / a.fil, cible,
                    verdict(b.fil / a.fil));
        std::printf("rapport 2000/50 du programme : %.2f (visé ≤ %.1f : %s)\n", b.programme / a.programme, cible,
                    verdict(b.programme / a.programme));
        std::printf("rapport 2000/50 du transport seul : %.2f\n", b.transport / a.transport);
    }
    return 0;
}
