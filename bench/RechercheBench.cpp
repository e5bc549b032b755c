// La recherche pendant la frappe, à l'écran hors écran :
//   cmake --build <dossier Release> --target bench_recherche && <dossier>/bench/bench_recherche [tours] [éléments…]
// Contre la doublure sur la boucle locale (par défaut 1 000 puis 10 000 notes et
// autant de conversations) : de la frappe qui rend la question utilisable, envoyée
// au vrai champ, à la fin de la peinture qui montre ses titres. La doublure note le
// temps de sa route (la recherche, son corps écrit) : il sort de la latence, avec
// l'attente de 150 ms. À côté, dans le même tour, un GET par un
// QNetworkAccessManager nu des mêmes octets, servis tels quels par la doublure sans
// rien chercher. Le rapport (latence − attente − serveur) / GET nu et la part du
// client (latence − attente − serveur − GET nu), en médianes, trois passages par taille.
#include "Core/Defauts.h"
#include "Core/Recherche/MoteurRechercheGlobale.h"
#include "Core/Session/Session.h"
#include "Plateforme/MagasinCookies.h"
#include "ServeurLocal/ServeurLocal.h"
#include "UI/Cadres/Chrome.h"
#include "UI/Cadres/PileDeNavigation.h"
#include "UI/Composants/Champs.h"
#include "UI/Composants/Texte.h"
#include "UI/RechercheGlobaleView/RechercheGlobaleView.h"
#include <qcoro/qcorotask.h>

#include <QtCore/QElapsedTimer>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkCookieJar>
#include <QtNetwork/QNetworkReply>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

constexpr const char* email = "mesure@example.org";
constexpr const char* motDePasse = "correct cheval pile agrafe";

// Un titre sur vingt parle d'Orion : la question « or » en trouve un vingtième par genre.
std::string magasin(const char* prefixe, const char* titre, int nombre) {
    nlohmann::ordered_json t = nlohmann::ordered_json::object();
    for (int i = 0; i < nombre; ++i) {
        const std::string id = prefixe + std::to_string(i);
        t[id] = {{"id", id},
                 {"title", (i % 20 ? std::string(titre) : "Orion : " + std::string(titre)) + " " + std::to_string(i)},
                 {"text", "Les chiffres du trimestre, les prochaines étapes et qui s'en charge."},
                 {"version", 1}};
    }
    return t.dump();
}

// Note l'instant où le titre d'une rangée de résultat a été peint : une rangée
// peinte avant que la zone défilante ne reprenne sa hauteur, écrasée, ne
// montre pas encore son titre.
struct Guetteur final : QObject {
    bool peinte = false;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint && o->objectName() == u"titre" && qobject_cast<Texte*>(o) &&
            qobject_cast<LigneRechercheGlobale*>(o->parent()) && static_cast<QWidget*>(o)->height() > 0)
            peinte = true;
        return false;
    }
};

void touche(QLineEdit* champ, int cle, Qt::KeyboardModifiers modifs, const QString& texte) {
    QKeyEvent appui(QEvent::KeyPress, cle, modifs, texte);
    QKeyEvent relache(QEvent::KeyRelease, cle, modifs, texte);
    QApplication::sendEvent(champ, &appui);
    QApplication::sendEvent(champ, &relache);
}

void touche(QLineEdit* champ, QChar c) {
    touche(champ, 0, Qt::NoModifier, QString(c));
}

// Effacé au clavier, comme la personne le fait : ce que l'écran remplace alors
// part à la boucle suivante (un appel direct à clear(), hors de tout évènement,
// laisserait ses deleteLater à la fin du programme et la fenêtre s'alourdir).
void effacer(QLineEdit* champ) {
    touche(champ, Qt::Key_A, Qt::ControlModifier, QString());
    touche(champ, Qt::Key_Backspace, Qt::NoModifier, QString());
}

void tourner(int ms) {
    bool fini = false;
    QTimer::singleShot(ms, [&] { fini = true; });
    while (!fini)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

double mediane(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double ms(std::chrono::nanoseconds d) {
    return double(d.count()) / 1e6;
}

// La dernière requête reçue sur ce chemin dont la requête contient ce texte.
std::optional<RequeteRecue> derniere(const ServeurLocal& serveur, const std::string& chemin, const std::string& dans) {
    const auto recues = serveur.requetes();
    for (auto it = recues.rbegin(); it != recues.rend(); ++it)
        if (it->chemin == chemin && it->requete.find(dans) != std::string::npos)
            return *it;
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int tours = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
    std::vector<int> tailles;
    for (int i = 2; i < argc; ++i)
        tailles.push_back(std::max(1, std::atoi(argv[i])));
    if (tailles.empty())
        tailles = {1000, 10000};
    constexpr int passages = 3;
    const std::string chemin = "/api/assistant/recherche";

    QTemporaryDir dossier;
    Defauts::standard().utiliserFichier(dossier.filePath(QStringLiteral("defauts.ini")));
    ServeurLocal serveur;
    serveur.ajouterCompte({email, motDePasse, "Mesure", false});
    serveur.demarrer();

    Session session{QUrl(QString::fromStdString(serveur.base()))};
    QCoro::waitFor(session.connexion(QString::fromUtf8(email), QString::fromUtf8(motDePasse)));
    if (session.etat() != Session::Etat::pret()) {
        std::fprintf(stderr, "connexion refusée\n");
        return 1;
    }

    QWidget fenetre;
    auto* colonne = new QVBoxLayout(&fenetre);
    colonne->setContentsMargins(0, 0, 0, 0);
    auto* barre = new BarreDeFenetre;
    colonne->addWidget(barre);
    Chrome::poser(&fenetre, &Chrome::Poses::barre, QPointer<BarreDeFenetre>(barre));
    auto* vue = new RechercheGlobaleView(session);
    colonne->addWidget(vue, 1);
    fenetre.resize(720, 900);
    fenetre.show();
    tourner(200);
    QLineEdit* champ = vue->champ()->saisie();
    champ->setFocus();

    // Le client nu : les mêmes cookies, la même adresse (octet pour octet) que l'écran demande.
    QNetworkAccessManager nu;
    auto* bocal = new QNetworkCookieJar(&nu);
    nu.setCookieJar(bocal);
    QUrl adresse;
    const auto get = [&](QByteArray* corps) {
        QElapsedTimer t;
        t.start();
        QNetworkReply* r = nu.get(QNetworkRequest(adresse));
        while (!r->isFinished())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        *corps = r->readAll();
        const double duree = double(t.nsecsElapsed()) / 1e6;
        const bool bon = r->error() == QNetworkReply::NoError;
        r->deleteLater();
        return bon ? duree : -1.0;
    };

    Guetteur guetteur;
    app.installEventFilter(&guetteur);
    QElapsedTimer t;
    double basti = 0;
    // L'écran refait son contenu au changement du moteur, avant ce signal-ci.
    QObject::connect(&vue->moteur(), &MoteurRechercheGlobale::change, &app, [&] {
        if (!vue->lignes().isEmpty() && basti == 0)
            basti = double(t.nsecsElapsed()) / 1e6;
    });
    // Un tour : la frappe mesurée, le serveur de sa requête des titres ; puis, l'écran au repos,
    // le GET nu des mêmes octets. Rend la latence, le temps du serveur et le GET nu.
    struct Tour {
        double latence = 0, serveur = 0, nue = -1, basti = 0;
        int lignes = 0;  // montrées à la peinture mesurée
    };
    QByteArray octets;
    const auto tour = [&]() -> std::optional<Tour> {
        Tour m;
        effacer(champ);
        touche(champ, u'o');
        tourner(MoteurRechercheGlobale::kAttenteContenuMs + 100);
        serveur.oublierRequetes();
        guetteur.peinte = false;
        basti = 0;
        t.start();
        touche(champ, u'r');
        while (!(guetteur.peinte && !vue->lignes().isEmpty()))
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        m.latence = double(t.nsecsElapsed()) / 1e6;
        m.basti = m.latence - basti;
        m.lignes = int(vue->lignes().size());
        const auto titres = derniere(serveur, chemin, "etape=titres");
        if (!titres)
            return std::nullopt;
        m.serveur = ms(titres->dureeDeLaRoute);
        if (adresse.isEmpty()) {
            // La réponse que l'écran a reçue, prise une fois à la vraie route.
            adresse = QUrl::fromEncoded(QByteArray::fromStdString(serveur.base() + chemin + "?" + titres->requete));
            bocal->setCookiesFromUrl(Plateforme::MagasinCookies::partage().cookiesForUrl(adresse), adresse);
            if (get(&octets) < 0 || !octets.contains("Orion"))
                return std::nullopt;
        }
        // Le contenu part 450 ms après la frappe : il finit avant la mesure nue,
        // et l'écran a posé toutes ses rangées (la mesure nue ne partage pas le fil).
        tourner(MoteurRechercheGlobale::kAttenteContenuMs + 100);
        for (qsizetype avant = -1; vue->moteur().contenuEnCours() || avant != vue->lignes().size();) {
            avant = vue->lignes().size();
            tourner(100);
        }
        serveur.oublierRequetes();
        ReponseScriptee telle;
        telle.corps = octets.toStdString();
        serveur.scripter("GET", chemin, telle);
        QByteArray recu;
        m.nue = get(&recu);
        const auto servie = derniere(serveur, chemin, "etape=titres");
        if (m.nue < 0 || recu != octets || !servie || servie->dureeDeLaRoute.count() != 0)
            return std::nullopt;
        return m;
    };

    const auto dire = [](bool atteinte) { return atteinte ? "atteinte" : "manquée"; };
    for (const int taille : tailles) {
        serveur.deposer("/notes", magasin("n", "Compte rendu de la réunion", taille));
        serveur.deposer("/conversations", magasin("c", "Questions sur le budget", taille));
        adresse = QUrl();
        std::printf("== %d notes et %d conversations\n", taille, taille);
        int tenus = 0;
        for (int p = 0; p < passages; ++p) {
            std::vector<double> latences, serveurs, nues, parts, rapports, bastis;
            int lignes = 0;
            for (int i = 0; i < tours + 1; ++i) {
                const auto m = tour();
                if (!m) {
                    std::fprintf(stderr, "réponse nue refusée ou différente\n");
                    return 1;
                }
                if (i == 0)
                    continue;  // le premier tour chauffe les caches
                const double attente = MoteurRechercheGlobale::kAttenteTitresMs;
                lignes = m->lignes;
                latences.push_back(m->latence);
                serveurs.push_back(m->serveur);
                nues.push_back(m->nue);
                bastis.push_back(m->basti);
                rapports.push_back((m->latence - attente - m->serveur) / m->nue);
                parts.push_back(m->latence - attente - m->serveur - m->nue);
            }
            const double rapport = mediane(rapports);
            tenus += rapport <= 2;
            std::printf(
                "passage %d : %d rangées montrées, réponse de %lld octets ; latence %.1f ms (dont "
                "l'attente de %d ms), serveur %.2f ms, GET nu des mêmes octets %.2f ms, part du client "
                "%.2f ms (de la fin de la construction à la fin de la peinture %.2f ms) ; rapport "
                "(latence − attente − serveur) / GET nu %.2f (cible ≤ 2 : %s)\n",
                p + 1, lignes, static_cast<long long>(octets.size()), mediane(latences),
                MoteurRechercheGlobale::kAttenteTitresMs, mediane(serveurs), mediane(nues), mediane(parts),
                mediane(bastis), rapport, dire(rapport <= 2));
            std::fflush(stdout);
        }
        std::printf("%d notes et %d conversations : cible %s (%d passages sur %d)\n", taille, taille,
                    dire(tenus == passages), tenus, passages);
    }
    return 0;
}
