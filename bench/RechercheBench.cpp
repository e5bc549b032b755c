// La recherche pendant la frappe, à l'écran hors écran :
//   cmake --build <dossier Release> --target bench_recherche && <dossier>/bench/bench_recherche [tours]
// Contre la doublure sur la boucle locale (2 000 notes, 2 000 conversations) :
// de la frappe qui rend la question utilisable, envoyée au vrai champ, à la
// fin de la peinture qui montre ses titres ; à côté, le même GET par un
// QNetworkAccessManager nu, dans le même tour. Le rapport
// (latence − l'attente de 150 ms) / réponse nue, et la part du client
// (latence − attente − réponse nue), en médianes.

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
#include <QtCore/QUrlQuery>
#include <QtGui/QKeyEvent>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkCookieJar>
#include <QtNetwork/QNetworkReply>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr const char* email = "mesure@example.org";
constexpr const char* motDePasse = "correct cheval pile agrafe";
constexpr int nombre = 2000;

// Un titre sur vingt parle d'Orion : la question « or » en trouve une centaine par genre.
std::string magasin(const char* prefixe, const char* titre) {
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

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int tours = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;

    QTemporaryDir dossier;
    Defauts::standard().utiliserFichier(dossier.filePath(QStringLiteral("defauts.ini")));
    ServeurLocal serveur;
    serveur.ajouterCompte({email, motDePasse, "Mesure", false});
    serveur.demarrer();
    serveur.deposer("/notes", magasin("n", "Compte rendu de la réunion"));
    serveur.deposer("/conversations", magasin("c", "Questions sur le budget"));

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

    // Le client nu : les mêmes cookies, la même adresse que l'écran demande.
    QNetworkAccessManager nu;
    auto* bocal = new QNetworkCookieJar(&nu);
    nu.setCookieJar(bocal);
    QUrl adresse(QString::fromStdString(serveur.base()) + QStringLiteral("/api/assistant/recherche"));
    QUrlQuery requete;
    requete.addQueryItem(QStringLiteral("q"), QStringLiteral("or"));
    requete.addQueryItem(QStringLiteral("etape"), QStringLiteral("titres"));
    adresse.setQuery(requete);
    bocal->setCookiesFromUrl(Plateforme::MagasinCookies::partage().cookiesForUrl(adresse), adresse);
    const auto reponseNue = [&] {
        QElapsedTimer t;
        t.start();
        QNetworkReply* r = nu.get(QNetworkRequest(adresse));
        while (!r->isFinished())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const QByteArray corps = r->readAll();
        const double ms = double(t.nsecsElapsed()) / 1e6;
        const bool bon = r->error() == QNetworkReply::NoError && corps.contains("Orion");
        r->deleteLater();
        return bon ? ms : -1.0;
    };

    Guetteur guetteur;
    app.installEventFilter(&guetteur);
    std::vector<double> latences, nues, bastis;
    int lignes = 0;
    QElapsedTimer t;
    double basti = 0;
    // L'écran refait son contenu au changement du moteur, avant ce signal-ci.
    QObject::connect(&vue->moteur(), &MoteurRechercheGlobale::change, &app, [&] {
        if (!vue->lignes().isEmpty() && basti == 0)
            basti = double(t.nsecsElapsed()) / 1e6;
    });
    for (int i = 0; i < tours + 1; ++i) {
        effacer(champ);
        touche(champ, u'o');
        tourner(MoteurRechercheGlobale::kAttenteContenuMs + 100);
        guetteur.peinte = false;
        basti = 0;
        t.start();
        touche(champ, u'r');
        while (!(guetteur.peinte && !vue->lignes().isEmpty()))
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const double latence = double(t.nsecsElapsed()) / 1e6;
        lignes = int(vue->lignes().size());
        // Le contenu part 450 ms après la frappe : il finit avant la mesure nue,
        // et l'écran a posé toutes ses rangées (la mesure nue ne partage pas le fil).
        tourner(MoteurRechercheGlobale::kAttenteContenuMs + 100);
        for (qsizetype avant = -1; vue->moteur().contenuEnCours() || avant != vue->lignes().size();) {
            avant = vue->lignes().size();
            tourner(100);
        }
        const double n = reponseNue();
        if (n < 0) {
            std::fprintf(stderr, "réponse nue refusée\n");
            return 1;
        }
        if (i == 0)
            continue;  // le premier tour chauffe les caches
        latences.push_back(latence);
        bastis.push_back(latence - basti);
        nues.push_back(n);
    }

    const double attente = MoteurRechercheGlobale::kAttenteTitresMs;
    std::vector<double> rapports, parts;
    for (size_t i = 0; i < latences.size(); ++i) {
        rapports.push_back((latences[i] - attente) / nues[i]);
        parts.push_back(latences[i] - attente - nues[i]);
    }
    std::printf("rangées montrées : %d\n", lignes);
    std::printf("latence médiane : %.1f ms (dont l'attente de %.0f ms)\n", mediane(latences), attente);
    std::printf("de la fin de la construction à la fin de la peinture : %.1f ms\n", mediane(bastis));
    std::printf("réponse nue médiane : %.1f ms\n", mediane(nues));
    const auto dire = [](bool atteinte) { return atteinte ? "atteinte" : "manquée"; };
    const double rapport = mediane(rapports), part = mediane(parts);
    std::printf("rapport (latence − attente) / nue : %.2f (cible ≤ 2 : %s)\n", rapport, dire(rapport <= 2));
    std::printf("part du client : %.1f ms (cible < 16 : %s)\n", part, dire(part < 16));
    return 0;
}
