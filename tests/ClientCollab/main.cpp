// Un poste d'édition à part pour les tests de collaboration : son propre
// processus, son bail, son transport, une vraie page de l'éditeur et son
// horloge virtuelle, contre la doublure que le test fait tourner. Le test le
// pilote par des lignes JSON sur l'entrée standard ; chaque réponse est une
// ligne JSON sur la sortie, précédée de "@@ ".
//
// Arguments : --serveur ADRESSE --libelle TEXTE --role ROLE --note ID ; la
// session (cookies, un par ligne) vient de QUOREL_SESSION_DE_TEST.

#include "Core/API/API.h"
#include "Core/Defauts.h"
#include "Plateforme/Horloge.h"
#include "Plateforme/MagasinCookies.h"
#include "Plateforme/PressePapiers/PressePapiersQt.h"
#include "Plateforme/VueWeb/VueWebMoteur.h"
#include "tests/UIEditeur/ClientEditeurWeb.h"

#include <QtCore/QCommandLineParser>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QSocketNotifier>
#include <QtCore/QTemporaryDir>
#include <QtNetwork/QNetworkCookie>
#include <QtWidgets/QApplication>

#include <cstdio>
#include <deque>

#include <unistd.h>

// AddressSanitizer calls this hook as it starts, before main, so the option holds without setting
// ASAN_OPTIONS. It silences only the report for a delete whose type size differs from that of the
// new.
extern "C" const char* __asan_default_options() {
    return "new_delete_type_mismatch=0";
}

namespace {

// Compact JSON holds no line break, so one reply is one line, and the prefix lets the test tell it
// from other text on stdout. The flush is needed because stdout is fully buffered on a pipe:
// without it the test could wait for a reply still sitting in the buffer.
void repondre(const QJsonObject& o) {
    const QByteArray ligne = "@@ " + QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n';
    std::fwrite(ligne.constData(), 1, static_cast<size_t>(ligne.size()), stdout);
    std::fflush(stdout);
}

class Poste {
public:
    Poste(ClientEditeurWeb* client, Plateforme::HorlogeVirtuelle* horloge) : c_(client), horloge_(horloge) {}

    // Une commande ; vrai tant que le poste reste.
    bool traiter(const QJsonObject& o) {
        // A line that is not a JSON object arrives here as an empty object, so "faire" is empty
        // and the last branch answers it. Each command thus gets one reply.
        const QString faire = o.value(u"faire"_qs).toString();
        if (faire == u"etat"_qs) {
            repondre(etat());
        } else if (faire == u"taper"_qs) {
            c_->taper(o.value(u"bloc"_qs).toInt(), o.value(u"texte"_qs).toString());
            repondre({{u"ok"_qs, true}});
        } else if (faire == u"titre"_qs) {
            // The title is set before the beat is asked for, so a beat that reads it finds the new
            // one.
            c_->transport.titreDeclare = o.value(u"texte"_qs).toString();
            c_->transport.battreBientot();
            repondre({{u"ok"_qs, true}});
        } else if (faire == u"battre"_qs) {
            c_->transport.battreBientot();
            repondre({{u"ok"_qs, true}});
        } else if (faire == u"avancer"_qs) {
            horloge_->avancer(o.value(u"ms"_qs).toInteger());
            repondre({{u"ok"_qs, true}});
        } else if (faire == u"partir"_qs) {
            // "ok" carries only what the call returned. The departure is over when the lambda has
            // run, which the test sees through "parti" in a later "etat".
            const bool ok = c_->pont.partirEnPurgeant([this] { parti_ = true; });
            repondre({{u"ok"_qs, ok}});
        } else if (faire == u"quitter"_qs) {
            // The reply goes out before false makes main leave its event loop.
            repondre({{u"ok"_qs, true}});
            return false;
        } else {
            repondre({{u"erreur"_qs, u"commande inconnue"_qs}});
        }
        return true;
    }

private:
    QJsonObject etat() {
        QJsonArray blocs;
        // Once the post has left, the page is no longer questioned: "blocs" stays empty while the
        // transport's values are still reported. An empty list next to "parti" true therefore says
        // nothing about the note.
        if (!parti_) {
            const int n = c_->blocs();
            for (int i = 0; i < n; ++i)
                blocs.append(QJsonObject{{u"texte"_qs, c_->bloc(i, "textContent")},
                                         {u"reserve"_qs, c_->bloc(i, "dataset.reserve")},
                                         {u"editable"_qs, c_->bloc(i, "contentEditable")}});
        }
        // One entry per presence, so two posts with the same label appear twice, whereas the
        // reservations are looked up by key.
        QJsonArray presences;
        for (const auto& p : c_->transport.presences())
            presences.append(p.libelle);
        QJsonObject reservations;
        for (auto it = c_->transport.reservations().cbegin(); it != c_->transport.reservations().cend(); ++it)
            reservations.insert(it.key(), it.value());
        return {{u"blocs"_qs, blocs},
                {u"presences"_qs, presences},
                {u"reservations"_qs, reservations},
                {u"horsLigne"_qs, c_->transport.estHorsLigne()},
                {u"parti"_qs, parti_}};
    }

    ClientEditeurWeb* c_;
    Plateforme::HorlogeVirtuelle* horloge_;
    bool parti_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    // Qt derives default settings locations from this name. It is set, and the web engine
    // prepared, before QApplication is built; keep that order.
    QCoreApplication::setOrganizationName(QStringLiteral("quorel-tests"));
    Plateforme::VueWebMoteur::preparerLeProcessus();
    QApplication app(argc, argv);

    QCommandLineParser options;
    options.addOptions({{u"serveur"_qs, QString(), u"adresse"_qs},
                        {u"libelle"_qs, QString(), u"texte"_qs},
                        {u"role"_qs, QString(), u"role"_qs},
                        {u"note"_qs, QString(), u"id"_qs}});
    options.process(app);
    const QUrl base(options.value(u"serveur"_qs));
    // A host is required as well: "localhost:8080" parses as a valid URL whose scheme is
    // "localhost" and whose host is empty, and ends with code 2.
    if (!base.isValid() || base.host().isEmpty())
        return 2;

    QTemporaryDir dossier;
    Defauts::standard().utiliserFichier(dossier.filePath(QStringLiteral("reglages.ini")));
    // The clock and the clipboard are installed before the client is built, so nothing in it
    // starts on the real ones.
    Plateforme::HorlogeVirtuelle horloge;
    Plateforme::Horloge::installer(&horloge);
    Plateforme::PressePapiersQt pressePapiers;
    Plateforme::PressePapiers::installer(&pressePapiers);
    QList<QNetworkCookie> cookies;
    for (const QByteArray& ligne : qgetenv("QUOREL_SESSION_DE_TEST").split('\n'))
        cookies += QNetworkCookie::parseCookies(ligne);
    Plateforme::MagasinCookies::partage().setCookiesFromUrl(cookies, base);

    int sortie = 0;
    {
        // The inner block destroys the notifier, the post, the client and the API, in that order,
        // while the clock and clipboard are still installed.
        API api(base);
        ClientEditeurWeb client(options.value(u"libelle"_qs), options.value(u"role"_qs), &api, base,
                                options.value(u"note"_qs));
        Poste poste(&client, &horloge);

        // Une commande à la fois : celles qui arrivent pendant l'une attendent.
        QByteArray tampon;
        std::deque<QByteArray> lignes;
        bool occupe = false;
        QSocketNotifier entree(STDIN_FILENO, QSocketNotifier::Read);
        // If a command runs a nested event loop, this handler can be entered again. The inner call
        // only queues its lines and returns; the outer loop then handles them in order.
        QObject::connect(&entree, &QSocketNotifier::activated, &app, [&] {
            char morceau[4096];
            const ssize_t lu = ::read(STDIN_FILENO, morceau, sizeof morceau);
            // At end of input a descriptor stays readable, so the notifier is switched off before
            // leaving, or it would keep firing. A test that closes the pipe or dies thus ends this
            // process too.
            if (lu <= 0) {
                entree.setEnabled(false);
                app.exit(0);
                return;
            }
            tampon.append(morceau, lu);
            // A read may hold several lines or part of one. From "a\nb\nc", "a" and "b" are queued
            // and "c" waits in the buffer for its line break.
            for (qsizetype fin; (fin = tampon.indexOf('\n')) >= 0; tampon.remove(0, fin + 1))
                lignes.push_back(tampon.left(fin));
            if (std::exchange(occupe, true))
                return;
            while (!lignes.empty()) {
                const QByteArray ligne = lignes.front();
                lignes.pop_front();
                if (!poste.traiter(QJsonDocument::fromJson(ligne).object())) {
                    app.exit(0);
                    break;
                }
            }
            occupe = false;
        });
        repondre({{u"pret"_qs, true}});
        sortie = app.exec();
    }
    // Both globals point to locals of main, so they are cleared before those are destroyed.
    Plateforme::PressePapiers::installer(nullptr);
    Plateforme::Horloge::installer(nullptr);
    return sortie;
}
