/*
 * An HTTP relay listens on a local port and spoils the exchanges between a client and a target
 * server according to the current phase. The factories describe phases, and poser or programmer
 * installs them in a state shared, under a mutex, between the caller's thread and the relay's
 * thread. Each accepted socket gets its own Liaison, which reads one whole request, asks once
 * which phase applies, records the passage, then either answers by itself or forwards to the
 * target and alters what comes back. Connections carry a single request, so that each request gets
 * its own decision.
 */
#include "tests/commun/RelaisDeFautes.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QPointer>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>

#include <sys/socket.h>

namespace Tests {

using Genre = PhaseDeFaute::Genre;

const QByteArray PhaseDeFaute::corps500 = R"({"error":"Internal Server Error"})";
// An HTML error body, unlike the JSON of corps500: a client that parses error bodies as JSON can't
// read this one.
const QByteArray PhaseDeFaute::page503 =
    "<html>\r\n<head><title>503 Service Temporarily Unavailable</title></head>\r\n<body>\r\n<center><h1>503 "
    "Service Temporarily Unavailable</h1></center>\r\n<hr><center>frontal</center>\r\n</body>\r\n</html>\r\n";

namespace {
// Fields not set here keep their defaults. The duration matters only in a programmed sequence; a
// phase given to poser lasts until it is replaced.
PhaseDeFaute phaseDe(Genre genre, qint64 dureeMs) {
    PhaseDeFaute p;
    p.genre = genre;
    p.dureeMs = dureeMs;
    return p;
}
}  // namespace

PhaseDeFaute PhaseDeFaute::passer(qint64 dureeMs) {
    return phaseDe(Genre::passer, dureeMs);
}
PhaseDeFaute PhaseDeFaute::retarder(int delaiMs, qint64 dureeMs) {
    PhaseDeFaute p = phaseDe(Genre::retarder, dureeMs);
    p.delaiMs = delaiMs;
    return p;
}
PhaseDeFaute PhaseDeFaute::repondre(int statut, QByteArray corps, QByteArray type, qint64 dureeMs) {
    PhaseDeFaute p = phaseDe(Genre::repondre, dureeMs);
    p.statut = statut;
    p.corps = std::move(corps);
    p.typeDeContenu = std::move(type);
    return p;
}
PhaseDeFaute PhaseDeFaute::couper(qint64 dureeMs) {
    return phaseDe(Genre::couper, dureeMs);
}
PhaseDeFaute PhaseDeFaute::tronquer(qint64 octets, qint64 dureeMs) {
    PhaseDeFaute p = phaseDe(Genre::tronquer, dureeMs);
    p.octets = octets;
    return p;
}
PhaseDeFaute PhaseDeFaute::enorme(qint64 octets, int statut, bool parMorceaux, qint64 dureeMs) {
    PhaseDeFaute p = phaseDe(Genre::enorme, dureeMs);
    p.statut = statut;
    p.octets = octets;
    p.parMorceaux = parMorceaux;
    return p;
}
PhaseDeFaute PhaseDeFaute::utf8Invalide(qint64 dureeMs) {
    return phaseDe(Genre::utf8Invalide, dureeMs);
}
PhaseDeFaute PhaseDeFaute::mauvaisTypes(qint64 dureeMs) {
    return phaseDe(Genre::mauvaisTypes, dureeMs);
}
// Returns a restricted copy and leaves the original as it was. Matching is by plain prefix, so
// "/conv" also touches "/conversations", and an empty list touches every path.
PhaseDeFaute PhaseDeFaute::surLesRoutes(QStringList prefixes) const {
    PhaseDeFaute p = *this;
    p.routes = std::move(prefixes);
    return p;
}

// The phases follow one another for dureeMs each: with 12000, the five of them fill 60 seconds.
// The 8 s delay can outlast its phase, since a request keeps the phase it met on arrival.
QList<PhaseDeFaute> PhaseDeFaute::pannesDUneMinute(qint64 dureeMs) {
    return {retarder(8000, dureeMs), repondre(500, corps500, "application/json", dureeMs),
            repondre(503, page503, "text/html", dureeMs), couper(dureeMs), tronquer(5, dureeMs)};
}

const char* PhaseDeFaute::nom(Genre genre) {
    // There is no default case, so a compiler that checks enum switches can point out a kind added
    // without its word.
    switch (genre) {
        case Genre::passer:
            return "passée";
        case Genre::retarder:
            return "retardée";
        case Genre::repondre:
            return "refusée";
        case Genre::couper:
            return "coupée";
        case Genre::tronquer:
            return "tronquée";
        case Genre::enorme:
            return "énorme";
        case Genre::utf8Invalide:
            return "UTF-8 invalide";
        case Genre::mauvaisTypes:
            return "types faux";
    }
    return "?";
}

// The mutex covers the phases, the programme's start and flag, and the passages. The target and
// the clock are set before the relay's thread starts and are only read afterwards. The mutex is
// not recursive: phasePour and noter each take it, so neither may be called with it held.
struct RelaisDeFautes::Etat {
    QUrl cible;
    mutable QMutex verrou;
    QElapsedTimer depuis;
    QList<PhaseDeFaute> phases;  // le programme, ou une seule phase posée
    qint64 debutMs = 0;
    bool programme = false;
    QList<Passage> passages;

    // La phase qui touche ce chemin maintenant.
    PhaseDeFaute phasePour(const QByteArray& chemin) {
        QMutexLocker l(&verrou);
        const qint64 maintenant = depuis.elapsed();
        PhaseDeFaute trouvee = PhaseDeFaute::passer();
        if (!programme) {
            if (!phases.isEmpty())
                trouvee = phases.front();
        } else {
            // Phases are laid end to end from debutMs. With a start at 500 and durations of 1000
            // and 2000, time 1200 falls in the first, 1500 already in the second, and from 3500 on
            // requests pass untouched. A phase of zero duration is never chosen.
            qint64 t = debutMs;
            for (const PhaseDeFaute& p : phases) {
                if (maintenant < t + p.dureeMs) {
                    trouvee = p;
                    break;
                }
                t += p.dureeMs;
            }
        }
        // Routes are checked after the phase is found: a path outside them passes untouched and
        // does not fall to the next phase.
        if (!trouvee.routes.isEmpty()) {
            const QString c = QString::fromLatin1(chemin);
            bool touche = false;
            for (const QString& prefixe : trouvee.routes)
                touche = touche || c.startsWith(prefixe);
            if (!touche)
                trouvee = PhaseDeFaute::passer();
        }
        return trouvee;
    }
    void noter(const QByteArray& methode, const QByteArray& chemin, const PhaseDeFaute& phase) {
        QMutexLocker l(&verrou);
        // Only these two kinds impose a status; the others record 0, even though the target may
        // have answered with one.
        const bool aStatut = phase.genre == Genre::repondre || phase.genre == Genre::enorme;
        // Times count from the start of the programme, or from the creation of the relay when a
        // single phase is set.
        passages.append(
            {depuis.elapsed() - (programme ? debutMs : 0), methode, chemin, phase.genre, aStatut ? phase.statut : 0});
    }
};

namespace {

// La fin de l'en-tête d'un message HTTP (après "\r\n\r\n"), -1 s'il n'est pas entier.
qsizetype finDeLEntete(const QByteArray& octets) {
    const qsizetype i = octets.indexOf("\r\n\r\n");
    return i < 0 ? -1 : i + 4;
}

// La valeur d'un en-tête (nom sans casse) de cet en-tête brut.
QByteArray valeurDe(const QByteArray& entete, QByteArrayView nom) {
    for (const QByteArray& ligne : entete.split('\n')) {
        // Splitting on the line feed leaves a carriage return at the end of each value, which
        // trimmed() removes. The first matching line wins, and a missing header gives the same
        // empty result as an empty one.
        const qsizetype deuxPoints = ligne.indexOf(':');
        if (deuxPoints > 0 && ligne.left(deuxPoints).trimmed().compare(nom, Qt::CaseInsensitive) == 0)
            return ligne.mid(deuxPoints + 1).trimmed();
    }
    return {};
}

// L'en-tête sans ses lignes de ces noms, avec "Connection: close" : une requête par connexion.
QByteArray fermant(const QByteArray& entete, std::initializer_list<QByteArrayView> retires) {
    // The header must be whole: its last four bytes, the end of the last line and the blank line,
    // are cut here and written back at the end.
    QList<QByteArray> lignes = entete.left(entete.size() - 4).split('\n');
    QByteArray r;
    for (qsizetype i = 0; i < lignes.size(); ++i) {
        const QByteArray ligne = lignes[i].endsWith('\r') ? lignes[i].chopped(1) : lignes[i];
        const qsizetype deuxPoints = ligne.indexOf(':');
        bool retire = false;
        // The first line is kept whatever it holds, because a request target can contain a colon
        // too.
        if (i > 0 && deuxPoints > 0) {
            const QByteArray nomLigne = ligne.left(deuxPoints).trimmed();
            retire = nomLigne.compare("Connection", Qt::CaseInsensitive) == 0 ||
                     nomLigne.compare("Keep-Alive", Qt::CaseInsensitive) == 0;
            for (QByteArrayView n : retires)
                retire = retire || nomLigne.compare(n, Qt::CaseInsensitive) == 0;
        }
        if (!retire)
            r += ligne + "\r\n";
    }
    return r + "Connection: close\r\n\r\n";
}

// Le corps d'un message dont l'en-tête finit à `debut` : entier (rend sa fin
// dans `fin`), ou pas encore ; décodé quand il va par morceaux.
bool corpsEntier(const QByteArray& octets, qsizetype debut, const QByteArray& entete, bool jusquALaFin,
                 QByteArray* corps, qsizetype* fin) {
    // Chunking is tested first because it takes precedence over Content-Length in HTTP. For
    // "4\r\nabcd\r\n0\r\n\r\n", the loop reads size 4, takes "abcd", skips its line ending, then
    // reads size 0 and sets the end 14 bytes after the start.
    if (valeurDe(entete, "Transfer-Encoding").toLower().contains("chunked")) {
        QByteArray decode;
        qsizetype i = debut;
        for (;;) {
            const qsizetype eol = octets.indexOf("\r\n", i);
            if (eol < 0)
                return false;
            bool ok = false;
            // Sizes are hexadecimal, and whatever follows a semicolon is a chunk extension, left
            // out.
            const qint64 taille = octets.mid(i, eol - i).split(';').front().trimmed().toLongLong(&ok, 16);
            if (!ok)
                return false;
            i = eol + 2;
            if (taille == 0) {
                const qsizetype finDesSuites = octets.indexOf("\r\n", i);
                if (finDesSuites < 0)
                    return false;
                // Les en-têtes de fin, ignorés, jusqu'à la ligne vide.
                qsizetype j = i;
                while (true) {
                    const qsizetype e = octets.indexOf("\r\n", j);
                    if (e < 0)
                        return false;
                    if (e == j) {
                        j = e + 2;
                        break;
                    }
                    j = e + 2;
                }
                if (corps)
                    *corps = decode;
                *fin = j;
                return true;
            }
            // The two extra bytes are the line ending after the data; the chunk counts only once
            // they are there too.
            if (octets.size() < i + taille + 2)
                return false;
            decode += octets.mid(i, taille);
            i += taille + 2;
        }
    }
    const QByteArray longueur = valeurDe(entete, "Content-Length");
    if (longueur.isEmpty()) {
        if (!jusquALaFin) {
            // Une requête sans longueur ni morceaux n'a pas de corps.
            if (corps)
                corps->clear();
            *fin = debut;
            return true;
        }
        // A response without a length lasts until the connection closes, so its end can't be known
        // here; the caller takes everything received.
        return false;
    }
    const qint64 n = longueur.toLongLong();
    if (octets.size() < debut + n)
        return false;
    if (corps)
        *corps = octets.mid(debut, n);
    *fin = debut + n;
    return true;
}

// A QString can't carry invalid UTF-8 into JSON, so strings first receive this marker, and
// transformer swaps it for bad bytes once the document is written.
constexpr char marqueInvalide[] = "\x01mauvais-utf8\x01";

// Keys and overall shape stay, only the types change: {"id":3,"tags":["a"]} becomes
// {"id":"3","tags":[{"x":"a"}]}. Array elements that are not objects are wrapped, without being
// changed inside.
QJsonValue typesFaux(const QJsonValue& v) {
    switch (v.type()) {
        case QJsonValue::String:
            return 7;
        case QJsonValue::Double:
            return QString::number(v.toDouble());
        case QJsonValue::Bool:
            return QStringLiteral("vrai");
        case QJsonValue::Null:
            return QJsonObject{};
        case QJsonValue::Array: {
            QJsonArray a;
            for (const QJsonValue& e : v.toArray())
                a.append(e.isObject() ? typesFaux(e) : QJsonValue(QJsonObject{{QStringLiteral("x"), e}}));
            return a;
        }
        case QJsonValue::Object: {
            QJsonObject o = v.toObject();
            for (auto it = o.begin(); it != o.end(); ++it)
                it.value() = typesFaux(it.value());
            return o;
        }
        case QJsonValue::Undefined:
            break;
    }
    return v;
}

// Only string values are marked, not keys, so the client can still find its fields. A document
// without string values comes out with no bad bytes.
QJsonValue marquerLesTextes(const QJsonValue& v) {
    if (v.isString())
        return v.toString() + QString::fromLatin1(marqueInvalide);
    if (v.isArray()) {
        QJsonArray a;
        for (const QJsonValue& e : v.toArray())
            a.append(marquerLesTextes(e));
        return a;
    }
    if (v.isObject()) {
        QJsonObject o = v.toObject();
        for (auto it = o.begin(); it != o.end(); ++it)
            it.value() = marquerLesTextes(it.value());
        return o;
    }
    return v;
}

// Le corps JSON changé selon la phase ; un corps qui n'est pas du JSON reste tel quel.
QByteArray transformer(Genre genre, const QByteArray& corps) {
    QJsonParseError erreur;
    const QJsonDocument doc = QJsonDocument::fromJson(corps, &erreur);
    // A body that can't be parsed, an empty one included, still gets bad bytes for utf8Invalide:
    // 0xC3 calls for a continuation byte that 0x28 is not, and 0xFF never occurs in UTF-8. For
    // mauvaisTypes it goes back untouched.
    if (erreur.error != QJsonParseError::NoError)
        return genre == Genre::utf8Invalide ? corps + "\xC3\x28\xFF" : corps;
    const QJsonValue racine = doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
    if (genre == Genre::mauvaisTypes) {
        const QJsonValue faux = typesFaux(racine);
        return faux.isArray() ? QJsonDocument(faux.toArray()).toJson(QJsonDocument::Compact)
                              : QJsonDocument(faux.toObject()).toJson(QJsonDocument::Compact);
    }
    const QJsonValue marque = marquerLesTextes(racine);
    QByteArray ecrit = marque.isArray() ? QJsonDocument(marque.toArray()).toJson(QJsonDocument::Compact)
                                        : QJsonDocument(marque.toObject()).toJson(QJsonDocument::Compact);
    // Le marqueur écrit par QJsonDocument : "\u0001mauvais-utf8\u0001".
    ecrit.replace("\\u0001mauvais-utf8\\u0001", "\xC3\x28\xFF\xFE");
    return ecrit;
}

QByteArray raison(int statut) {
    switch (statut) {
        case 200:
            return "OK";
        case 400:
            return "Bad Request";
        case 404:
            return "Not Found";
        case 409:
            return "Conflict";
        case 500:
            return "Internal Server Error";
        case 502:
            return "Bad Gateway";
        case 503:
            return "Service Unavailable";
        case 504:
            return "Gateway Timeout";
        default:
            // Other statuses still get a well-formed status line; clients go by the number.
            return "Statut";
    }
}

// Une connexion du client : une requête lue entière, puis son sort.
class Liaison final : public QObject {
public:
    Liaison(QTcpSocket* client, RelaisDeFautes::Etat* etat, QObject* parent)
        : QObject(parent), client_(client), etat_(etat) {
        // The socket was a child of the server; taken over here, it is destroyed with this object.
        // The state is only borrowed and must outlive the connection.
        client_->setParent(this);
        connect(client_, &QTcpSocket::readyRead, this, &Liaison::lireLeClient);
        connect(client_, &QTcpSocket::disconnected, this, &Liaison::clientParti);
        connect(client_, &QTcpSocket::bytesWritten, this, &Liaison::ecrit);
    }

private:
    void lireLeClient() {
        // A request may come in several pieces, so bytes pile up and are examined again from the
        // start until header and body are complete.
        requete_ += client_->readAll();
        if (decidee_)
            return;
        const qsizetype fin = finDeLEntete(requete_);
        if (fin < 0)
            return;
        const QByteArray entete = requete_.left(fin);
        qsizetype finDuCorps = 0;
        if (!corpsEntier(requete_, fin, entete, false, nullptr, &finDuCorps))
            return;
        // Set before anything is sent, so that bytes arriving later can't trigger a second
        // decision.
        decidee_ = true;
        // "GET /a/b?x=1 HTTP/1.1" gives the method GET and the path /a/b. The query is left out
        // for routes and the record, but the forwarded header keeps it.
        const QList<QByteArray> ligne = entete.left(entete.indexOf("\r\n")).split(' ');
        methode_ = ligne.value(0);
        chemin_ = ligne.value(1).split('?').front();
        // This copy holds for the whole exchange, even if another phase is set while the reply is
        // on its way.
        phase_ = etat_->phasePour(chemin_);
        etat_->noter(methode_, chemin_, phase_);
        enTeteRequete_ = fermant(entete, {});
        corpsRequete_ = requete_.mid(fin, finDuCorps - fin);
        switch (phase_.genre) {
            case Genre::couper: {
                // Une remise à zéro : SO_LINGER à 0, puis la fermeture.
                const linger l{1, 0};
                ::setsockopt(int(client_->socketDescriptor()), SOL_SOCKET, SO_LINGER, &l, sizeof l);
                // With a zero linger time, closing sends a reset and not an orderly end, so the
                // client sees a broken connection and not an empty reply.
                client_->abort();
                deleteLater();
                return;
            }
            case Genre::repondre: {
                client_->write("HTTP/1.1 " + QByteArray::number(phase_.statut) + " " + raison(phase_.statut) +
                               "\r\nContent-Type: " + phase_.typeDeContenu +
                               "\r\nContent-Length: " + QByteArray::number(phase_.corps.size()) +
                               "\r\nConnection: close\r\n\r\n" + phase_.corps);
                finir();
                return;
            }
            case Genre::enorme: {
                client_->write("HTTP/1.1 " + QByteArray::number(phase_.statut) + " " + raison(phase_.statut) +
                               "\r\nContent-Type: application/json\r\n" +
                               (phase_.parMorceaux ? QByteArray("Transfer-Encoding: chunked")
                                                   : "Content-Length: " + QByteArray::number(phase_.octets)) +
                               "\r\nConnection: close\r\n\r\n");
                resteEnorme_ = phase_.octets;
                // The body is a JSON object of exactly `octets` bytes when there is room for it:
                // for 100, these 12 bytes, then 86 fillers, then the closing 2. A smaller size
                // cuts it short.
                const QByteArray debut = R"({"message":")";
                envoyerEnorme(debut.left(std::min<qint64>(debut.size(), resteEnorme_)));
                enorme_ = true;
                // A first push by hand; afterwards bytesWritten calls it again as the client
                // drains the data.
                ecrit();
                return;
            }
            case Genre::retarder:
                // If the client leaves during the delay, this object is deleted and the timer goes
                // with it.
                QTimer::singleShot(phase_.delaiMs, this, &Liaison::versLaCible);
                return;
            default:
                // The remaining kinds all need the target's real answer; those that spoil it do so
                // on the way back.
                versLaCible();
                return;
        }
    }

    void versLaCible() {
        if (!client_)
            return;
        cible_ = new QTcpSocket(this);
        connect(cible_, &QTcpSocket::connected, this, [this] { cible_->write(enTeteRequete_ + corpsRequete_); });
        connect(cible_, &QTcpSocket::readyRead, this, &Liaison::lireLaCible);
        connect(cible_, &QTcpSocket::disconnected, this, &Liaison::cibleFinie);
        // A refused connection emits no disconnected, so it has to end the exchange from here. A
        // close by the target is left out because disconnected follows it.
        connect(cible_, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError e) {
            if (e != QAbstractSocket::RemoteHostClosedError)
                cibleFinie();
        });
        cible_->connectToHost(etat_->cible.host(), quint16(etat_->cible.port()));
    }

    void lireLaCible() {
        reponse_ += cible_->readAll();
        // The two kinds that rewrite the body need it whole, so their reply is held until the
        // target closes.
        if (phase_.genre != Genre::utf8Invalide && phase_.genre != Genre::mauvaisTypes)
            transmettre();
    }

    // Ce qui est arrivé de la doublure part au client ; tronqué, à sa borne.
    void transmettre() {
        if (fini_)
            return;
        if (!enTeteRenvoye_) {
            const qsizetype fin = finDeLEntete(reponse_);
            if (fin < 0)
                return;
            // The target's Content-Length stays in the header, so a truncated reply announces more
            // than the client will receive.
            client_->write(fermant(reponse_.left(fin), {}));
            reponse_.remove(0, fin);
            enTeteRenvoye_ = true;
        }
        if (phase_.genre == Genre::tronquer) {
            // With a limit of 5 and pieces of 3 then 10 bytes, 3 go out, then 2, and the
            // connection closes. A body shorter than the limit passes whole.
            const qint64 n = std::min<qint64>(reponse_.size(), phase_.octets - corpsRenvoye_);
            client_->write(reponse_.left(n));
            corpsRenvoye_ += n;
            reponse_.clear();
            if (corpsRenvoye_ >= phase_.octets)
                finir();
            return;
        }
        client_->write(reponse_);
        reponse_.clear();
    }

    void cibleFinie() {
        if (fini_)
            return;
        // The target may close with bytes still waiting to be read; they belong to the reply.
        if (cible_ && cible_->isOpen())
            reponse_ += cible_->readAll();
        if (phase_.genre == Genre::utf8Invalide || phase_.genre == Genre::mauvaisTypes) {
            const qsizetype fin = finDeLEntete(reponse_);
            if (fin >= 0) {
                QByteArray corps;
                qsizetype finDuCorps = 0;
                // When the end can't be found, because no length was given or the reply stopped
                // early, all that follows the header is taken as the body.
                if (!corpsEntier(reponse_, fin, reponse_.left(fin), true, &corps, &finDuCorps))
                    corps = reponse_.mid(fin);
                const QByteArray change = transformer(phase_.genre, corps);
                // The old length and chunking no longer fit the decoded and rewritten body.
                // chopped(2) removes the blank line so that the new Content-Length can still join
                // the header.
                client_->write(fermant(reponse_.left(fin), {"Content-Length", "Transfer-Encoding"}).chopped(2) +
                               "Content-Length: " + QByteArray::number(change.size()) + "\r\n\r\n" + change);
            }
        } else {
            // What has arrived still goes out. If the target closed before completing its header,
            // the client gets no reply at all, just the close.
            transmettre();
        }
        finir();
    }

    // Un morceau du corps énorme, dans son cadre s'il va par morceaux.
    void envoyerEnorme(QByteArrayView octets) {
        // The frame is the size in hexadecimal, "10000" for a 65536-byte block, and it doesn't
        // count in resteEnorme_.
        if (phase_.parMorceaux)
            client_->write(QByteArray::number(octets.size(), 16) + "\r\n");
        client_->write(octets.data(), octets.size());
        if (phase_.parMorceaux)
            client_->write("\r\n");
        resteEnorme_ -= octets.size();
    }

    void ecrit() {
        if (!enorme_ || !client_)
            return;
        // Au fil de l'eau : jamais plus de 1 Mio en attente d'écriture.
        static const QByteArray bloc(64 * 1024, 'x');
        // Two bytes are held back for the closing quote and brace. When the queue is full the loop
        // stops, and the next bytesWritten resumes it from resteEnorme_.
        while (resteEnorme_ > 2 && client_->bytesToWrite() < (1 << 20))
            envoyerEnorme(QByteArrayView(bloc).first(std::min<qint64>(bloc.size(), resteEnorme_ - 2)));
        if (resteEnorme_ <= 2 && resteEnorme_ > 0)
            envoyerEnorme(QByteArrayView("\"}").last(resteEnorme_));
        if (resteEnorme_ == 0) {
            if (phase_.parMorceaux)
                client_->write("0\r\n\r\n");
            // Cleared before finishing, so that the bytesWritten signals still to come don't end
            // the body a second time.
            enorme_ = false;
            finir();
        }
    }

    // Ce qui reste part, puis la connexion se ferme.
    void finir() {
        // Set before the abort below, whose disconnected signal leads straight back into
        // cibleFinie, where this flag stops it.
        fini_ = true;
        if (cible_)
            cible_->abort();
        // disconnectFromHost lets pending writes go out first; its disconnected signal then brings
        // clientParti, which deletes this object. A client that is no longer connected may send no
        // such signal, hence the direct deletion.
        if (client_ && client_->state() == QAbstractSocket::ConnectedState)
            client_->disconnectFromHost();
        else
            deleteLater();
    }

    void clientParti() {
        if (cible_)
            cible_->abort();
        enorme_ = false;
        deleteLater();
    }

    QPointer<QTcpSocket> client_;
    QPointer<QTcpSocket> cible_;
    RelaisDeFautes::Etat* etat_;
    QByteArray requete_;
    bool decidee_ = false;
    QByteArray methode_;
    QByteArray chemin_;
    PhaseDeFaute phase_;
    QByteArray enTeteRequete_;
    QByteArray corpsRequete_;
    // Bytes from the target not yet passed on, or the whole reply for the kinds that rewrite it.
    QByteArray reponse_;
    bool enTeteRenvoye_ = false;
    // Counts body bytes only, not the header, against the truncation limit.
    qint64 corpsRenvoye_ = 0;
    bool enorme_ = false;
    qint64 resteEnorme_ = 0;
    bool fini_ = false;
};

}  // namespace

RelaisDeFautes::RelaisDeFautes(const QUrl& cible) : etat_(std::make_unique<Etat>()) {
    etat_->cible = cible;
    etat_->depuis.start();
    fil_ = new QThread;
    // This object lives on the relay's thread and is the parent of the server and the connections,
    // which makes it the single point from which the destructor can remove them.
    ecoute_ = new QObject;
    ecoute_->moveToThread(fil_);
    fil_->start();
    // Blocking until the server listens means port_ is known when the constructor returns, so
    // base() can be used at once.
    QMetaObject::invokeMethod(
        ecoute_,
        [this] {
            // Created inside the lambda, so that it belongs to the same thread as its parent.
            auto* serveur = new QTcpServer(ecoute_);
            QObject::connect(serveur, &QTcpServer::newConnection, ecoute_, [this, serveur] {
                // One signal may stand for several waiting connections, so the queue is emptied
                // each time.
                while (QTcpSocket* s = serveur->nextPendingConnection())
                    new Liaison(s, etat_.get(), ecoute_);
            });
            // Port 0 lets the system choose a free one, so several relays can run side by side.
            serveur->listen(QHostAddress::LocalHost, 0);
            port_ = serveur->serverPort();
        },
        Qt::BlockingQueuedConnection);
}

RelaisDeFautes::~RelaisDeFautes() {
    // Le serveur et les connexions finissent sur leur fil, puis le fil.
    QMetaObject::invokeMethod(
        ecoute_,
        [e = ecoute_] {
            // A copy, because the parent's own list changes as each child is destroyed.
            const QObjectList enfants = e->children();
            qDeleteAll(enfants);
        },
        Qt::BlockingQueuedConnection);
    fil_->quit();
    fil_->wait();
    // Deleting it from this thread is allowed once its own thread has ended. The shared state goes
    // last, with the members, after the connections that point to it.
    delete ecoute_;
    delete fil_;
}

QString RelaisDeFautes::base() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(port_);
}

void RelaisDeFautes::poser(PhaseDeFaute phase) {
    QMutexLocker l(&etat_->verrou);
    // Switching the programme off makes the phase hold from the next request decided until another
    // is set, whatever its duration says.
    etat_->programme = false;
    etat_->phases = {std::move(phase)};
}

void RelaisDeFautes::programmer(QList<PhaseDeFaute> phases) {
    QMutexLocker l(&etat_->verrou);
    etat_->programme = true;
    etat_->phases = std::move(phases);
    // The programme starts now, not at the first request. Passages already recorded stay, with
    // times counted from the earlier origin.
    etat_->debutMs = etat_->depuis.elapsed();
}

bool RelaisDeFautes::programmeFini() const {
    QMutexLocker l(&etat_->verrou);
    // Without a programme there is nothing to wait for, so a loop waiting on this ends at once.
    // With one, only time counts: a delayed request may still be under way when it returns true.
    if (!etat_->programme)
        return true;
    qint64 total = 0;
    for (const auto& p : etat_->phases)
        total += p.dureeMs;
    return etat_->depuis.elapsed() >= etat_->debutMs + total;
}

QList<RelaisDeFautes::Passage> RelaisDeFautes::passages() const {
    QMutexLocker l(&etat_->verrou);
    return etat_->passages;
}

int RelaisDeFautes::nombre(PhaseDeFaute::Genre genre) const {
    QMutexLocker l(&etat_->verrou);
    int n = 0;
    for (const auto& p : etat_->passages)
        n += p.genre == genre;
    // Counts the kind really applied: a request outside a phase's routes was recorded as passed.
    return n;
}

}  // namespace Tests
