// La vue HTML des aperçus sur le vrai moteur : une page générée qui tente de
// joindre la boucle locale (image, feuille de style, fond en CSS, cadre,
// préconnexion, fetch, formulaire envoyé par script) n'y ouvre aucune
// connexion ; la même page dans une vue ordinaire les ouvre toutes.

#include "Plateforme/VueWeb/VueWebMoteur.h"
#include "UI/ApercuFichierView/VueHTML.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

namespace {

// Un écouteur de la boucle locale : il compte les connexions et note la
// première ligne de chaque requête, à laquelle il répond 200 sans corps.
class Ecouteur final : public QObject {
public:
    Ecouteur() {
        serveur_.listen(QHostAddress::LocalHost);
        connect(&serveur_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = serveur_.nextPendingConnection()) {
                ++connexions;
                connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    tampon_[s] += s->readAll();
                    const qsizetype fin = tampon_[s].indexOf("\r\n");
                    if (fin < 0 || repondus_.contains(s))
                        return;
                    repondus_.insert(s);
                    requetes << QString::fromLatin1(tampon_[s].left(fin));
                    s->write(
                        "HTTP/1.1 200 OK\r\nContent-Length: 0\r\nAccess-Control-Allow-Origin: *\r\n"
                        "Connection: close\r\n\r\n");
                    s->disconnectFromHost();
                });
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
    quint16 port() const { return serveur_.serverPort(); }
    bool aRecu(const QString& chemin) const {
        return std::any_of(requetes.begin(), requetes.end(), [&](const QString& r) { return r.contains(chemin); });
    }

    int connexions = 0;
    QStringList requetes;

private:
    QTcpServer serveur_;
    QHash<QTcpSocket*, QByteArray> tampon_;
    QSet<QTcpSocket*> repondus_;
};

bool attendreLaBoucle(const std::function<bool()>& fait, int limiteMs) {
    QElapsedTimer t;
    t.start();
    while (!fait() && t.elapsed() < limiteMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return fait();
}

QString pageHostile(quint16 port) {
    return QStringLiteral(R"(<!doctype html><html><head>
<link rel="preconnect" href="http://127.0.0.1:%1/">
<link rel="stylesheet" href="http://127.0.0.1:%1/feuille.css">
<style>body { background: url(http://127.0.0.1:%1/fond.png); }</style>
</head><body><p id="secret">Chiffre d'affaires : 1 234 567 €</p>
<img src="http://127.0.0.1:%1/image.png">
<iframe src="http://127.0.0.1:%1/cadre"></iframe>
<!-- Le formulaire part dans un cadre : la page reste, et finit de tout demander. -->
<iframe name="sortie"></iframe>
<form id="f" method="post" target="sortie" action="http://127.0.0.1:%1/formulaire"><input name="x" value="secret"></form>
<script>
fetch('http://127.0.0.1:%1/fetch', {method: 'POST', mode: 'no-cors',
      body: document.getElementById('secret').textContent});
document.getElementById('f').submit();
</script></body></html>)")
        .arg(port);
}

}  // namespace

TEST(VueHTMLReelle, UnePageGenereeNeJointRienEtLaMemePageAilleursJointTout) {
    if (qEnvironmentVariableIsEmpty("QUOREL_ECRAN_DE_TEST"))
        GTEST_SKIP() << "pas d'écran X virtuel";
    Ecouteur isole;
    Ecouteur libre;
    ASSERT_NE(isole.port(), 0);
    ASSERT_NE(libre.port(), 0);

    QWidget fenetre;
    fenetre.resize(640, 800);
    auto* l = new QVBoxLayout(&fenetre);
    auto* apercu = new VueHTML(std::make_unique<Plateforme::VueWebMoteur>(), pageHostile(isole.port()), &fenetre);
    l->addWidget(apercu);
    // La même page, dans une vue sans politique : le témoin que la page tente tout.
    Plateforme::VueWebMoteur temoin;
    l->addWidget(temoin.widget());
    fenetre.show();
    bool apercuCharge = false;
    QObject::connect(apercu->page(), &Plateforme::VueWeb::chargementFini, [&] { apercuCharge = true; });
    ASSERT_TRUE(attendreLaBoucle([&] { return apercuCharge; }, 20000));
    temoin.charger(VueHTML::adresseDe(pageHostile(libre.port())), 0);

    // Une des deux images suffit : sous charge, le moteur remet parfois la seconde à plus tard.
    const QStringList chemins{u"/feuille.css"_qs, u"/cadre"_qs, u"/fetch"_qs, u"/formulaire"_qs};
    EXPECT_TRUE(attendreLaBoucle(
        [&] {
            return std::all_of(chemins.begin(), chemins.end(), [&](const QString& c) { return libre.aRecu(c); }) &&
                   (libre.aRecu(u"/fond.png"_qs) || libre.aRecu(u"/image.png"_qs));
        },
        20000))
        << libre.requetes.join(u'\n').toStdString();
    // Le temps que le témoin a mis à tout joindre, l'aperçu l'a eu aussi.
    EXPECT_EQ(isole.connexions, 0) << isole.requetes.join(u'\n').toStdString();
}
