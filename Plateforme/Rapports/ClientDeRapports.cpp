/*
 * Keeps a record of the current run so that a crash can be reported at the next launch.
 * Breadcrumbs and context are serialized to JSON in memory after each change and published through
 * an atomic pointer; on a fatal signal the handler writes that block to plantage.json. At the next
 * start demarrer reads this file, or else looks for the leftover marker, to tell how the previous
 * run ended. It turns a readable report into an envoi-*.json file and posts the pending ones. A
 * second client keeps everything in memory and runs the same filters and hook on demand.
 */
#include "Plateforme/Rapports/ClientDeRapports.h"
#include "Plateforme/DossiersPersonnels.h"
#include "Plateforme/FichierAMoi.h"

#include "Plateforme/AdresseSure.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QLoggingCategory>
#include <QtCore/QPointer>
#include <QtCore/QRandomGenerator>
#include <QtCore/QSaveFile>
#include <QtCore/QTimeZone>
#include <QtCore/QUrl>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>

#include <cxxabi.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <typeinfo>

Q_LOGGING_CATEGORY(lcRapports, "fr.quorel.assistant.rapports")

namespace Plateforme {

namespace {

ClientDeRapports* installe = nullptr;

// ---- Ce que le gestionnaire de signal lit : rien d'autre n'y est touché ----

struct Instantane {
    // Counts the bytes of text, which has no terminator. The block is allocated larger than the
    // struct and octets is where the text starts, so one malloc holds both.
    size_t taille;
    char octets[1];
};

constexpr int signauxFatals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP};
// Stored with release and loaded with acquire, so a handler that sees the pointer also sees the
// bytes written behind it.
std::atomic<Instantane*> instantaneCourant{nullptr};
char cheminDuRapport[4096];
char exceptionEnCours[2048];  // fragment JSON déjà échappé, ou vide
std::atomic<bool> gestionnairesPoses{false};
std::terminate_handler terminaisonPrecedente = nullptr;

// write may take fewer bytes than asked, so the loop goes on from where it stopped. An error ends
// it early; if the report is then not a whole JSON object, the next launch sets it aside.
void ecrireTout(int fd, const char* d, size_t n) {
    while (n > 0) {
        const ssize_t e = ::write(fd, d, n);
        if (e <= 0)
            return;
        d += e;
        n -= static_cast<size_t>(e);
    }
}

void ecrireTexte(int fd, const char* s) {
    ecrireTout(fd, s, std::strlen(s));
}

// Digits are filled in from the end of the buffer: for 11, positions 23 and 22 each receive '1'
// and two bytes are written. The do loop makes 0 give one digit. The longest value, 19 digits and
// a sign, fits in the 24 bytes.
void ecrireNombre(int fd, long long v) {
    char tampon[24];
    int i = sizeof tampon;
    const bool negatif = v < 0;
    // Subtracting in unsigned arithmetic also gives the magnitude of the smallest long long, whose
    // negation would overflow as signed.
    unsigned long long u = negatif ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
    do {
        tampon[--i] = static_cast<char>('0' + u % 10);
        u /= 10;
    } while (u > 0);
    if (negatif)
        tampon[--i] = '-';
    ecrireTout(fd, tampon + i, sizeof tampon - i);
}

// Seules des fonctions sûres dans un gestionnaire de signal : open, write, close.
void surSignalFatal(int signal, siginfo_t*, void*) {
    // O_TRUNC replaces an earlier report. If the file cannot be opened, the signal is still raised
    // again at the end; it stays pending until the handler returns, as a signal is blocked while
    // its own handler runs.
    const int fd = ::open(cheminDuRapport, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd >= 0) {
        timespec t{};
        ::clock_gettime(CLOCK_REALTIME, &t);
        ecrireTexte(fd, "{\"signal\":");
        ecrireNombre(fd, signal);
        ecrireTexte(fd, ",\"instantMs\":");
        ecrireNombre(fd, static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000);
        if (exceptionEnCours[0] != '\0') {
            ecrireTexte(fd, ",\"exception\":");
            ecrireTexte(fd, exceptionEnCours);
        }
        // The snapshot is already JSON and goes in as it stands, under the key etat. Without a
        // snapshot the key is left out and the object is still closed.
        if (const Instantane* i = instantaneCourant.load(std::memory_order_acquire)) {
            ecrireTexte(fd, ",\"etat\":");
            ecrireTout(fd, i->octets, i->taille);
        }
        ecrireTexte(fd, "}\n");
        ::fsync(fd);
        ::close(fd);
    }
    // SA_RESETHAND a remis l'action par défaut : le signal termine le processus.
    ::raise(signal);
}

void surTerminaison() {
    // Outside a signal handler, so Qt and allocation are usable here. The fragment is left in
    // exceptionEnCours, and the abort that follows raises SIGABRT, whose handler copies it into
    // the report. Without a current exception the type stays std::terminate and the value empty.
    QString type = QStringLiteral("std::terminate");
    QString texte;
    if (const auto e = std::current_exception()) {
        // Rethrowing is what gives access to the type and the message; an exception not derived
        // from std::exception offers neither here and is marked unknown.
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& x) {
            int statut = 0;
            std::unique_ptr<char, decltype(&std::free)> nom(
                abi::__cxa_demangle(typeid(x).name(), nullptr, nullptr, &statut), &std::free);
            type = QString::fromUtf8(statut == 0 && nom ? nom.get() : typeid(x).name());
            texte = QString::fromUtf8(x.what());
        } catch (...) {
            type = QStringLiteral("exception inconnue");
        }
    }
    QJsonObject o{{QStringLiteral("type"), type}, {QStringLiteral("valeur"), texte.left(1500)}};
    const QByteArray fragment = QJsonDocument(o).toJson(QJsonDocument::Compact);
    const size_t n = std::min(static_cast<size_t>(fragment.size()), sizeof exceptionEnCours - 1);
    std::memcpy(exceptionEnCours, fragment.constData(), n);
    // The terminator is required: the handler tests the first byte and measures the text with
    // strlen.
    exceptionEnCours[n] = '\0';
    if (terminaisonPrecedente)
        terminaisonPrecedente();
    std::abort();
}

void poserGestionnaires() {
    // Handlers belong to the process, so a second client's start does not set them again. Doing so
    // would also save surTerminaison as its own predecessor, and it would then call itself without
    // end.
    if (gestionnairesPoses.exchange(true))
        return;
    // A stack overflow leaves no room on the normal stack, so SA_ONSTACK runs the handler on these
    // 65536 bytes. They are static because the kernel keeps the address after this function
    // returns.
    static char pileDeSecours[1 << 16];
    stack_t pile{};
    pile.ss_sp = pileDeSecours;
    pile.ss_size = sizeof pileDeSecours;
    ::sigaltstack(&pile, nullptr);
    struct sigaction action {};
    action.sa_sigaction = surSignalFatal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (const int s : signauxFatals)
        ::sigaction(s, &action, nullptr);
    terminaisonPrecedente = std::set_terminate(surTerminaison);
}

// ---- Formes JSON ----

QJsonObject versJson(const Miette& m) {
    // Written in UTC, so the text does not depend on the time zone: 14:00 at +02:00 becomes
    // 12:00:00.000Z. donnees is left out when absent, and miette restores that absence.
    QJsonObject o{{QStringLiteral("niveau"), m.niveau},
                  {QStringLiteral("categorie"), m.categorie},
                  {QStringLiteral("type"), m.type},
                  {QStringLiteral("instant"), m.instant.toUTC().toString(Qt::ISODateWithMs)}};
    if (m.donnees)
        o.insert(QStringLiteral("donnees"), QJsonObject::fromVariantMap(*m.donnees));
    return o;
}

Miette miette(const QJsonObject& o) {
    Miette m{o.value(QStringLiteral("niveau")).toString(), o.value(QStringLiteral("categorie")).toString(),
             o.value(QStringLiteral("type")).toString(), std::nullopt,
             QDateTime::fromString(o.value(QStringLiteral("instant")).toString(), Qt::ISODateWithMs)};
    if (o.value(QStringLiteral("donnees")).isObject())
        m.donnees = o.value(QStringLiteral("donnees")).toObject().toVariantMap();
    return m;
}

QJsonObject contexteJson(const QMap<QString, QVariantMap>& contexte) {
    QJsonObject o;
    for (auto it = contexte.begin(); it != contexte.end(); ++it)
        o.insert(it.key(), QJsonObject::fromVariantMap(it.value()));
    return o;
}

QMap<QString, QVariantMap> contexteDe(const QJsonObject& o) {
    QMap<QString, QVariantMap> c;
    for (auto it = o.begin(); it != o.end(); ++it)
        if (it.value().isObject())
            c.insert(it.key(), it.value().toObject().toVariantMap());
    return c;
}

// The form in which an event is stored and posted. valeur, requete and utilisateur are omitted
// when absent, which keeps absent distinct from empty.
QJsonObject evenementJson(const EvenementRapporte& e) {
    QJsonArray exceptions;
    for (const auto& x : e.exceptions) {
        QJsonObject o{{QStringLiteral("type"), x.type}, {QStringLiteral("mecanisme"), x.mecanisme}};
        if (x.valeur)
            o.insert(QStringLiteral("valeur"), *x.valeur);
        exceptions.append(o);
    }
    QJsonArray miettes;
    for (const auto& m : e.miettes)
        miettes.append(versJson(m));
    QJsonObject o{{QStringLiteral("id"), e.id},
                  {QStringLiteral("instant"), e.instant.toUTC().toString(Qt::ISODateWithMs)},
                  {QStringLiteral("niveau"), e.niveau},
                  {QStringLiteral("environnement"), e.environnement},
                  {QStringLiteral("contexte"), contexteJson(e.contexte)},
                  {QStringLiteral("exceptions"), exceptions},
                  {QStringLiteral("miettes"), miettes}};
    if (e.requete)
        o.insert(QStringLiteral("requete"), QJsonObject::fromVariantMap(*e.requete));
    if (e.utilisateur)
        o.insert(QStringLiteral("utilisateur"), QJsonObject::fromVariantMap(*e.utilisateur));
    return o;
}

QString nomDuSignal(int s) {
    switch (s) {
        case SIGSEGV:
            return QStringLiteral("SIGSEGV");
        case SIGBUS:
            return QStringLiteral("SIGBUS");
        case SIGFPE:
            return QStringLiteral("SIGFPE");
        case SIGILL:
            return QStringLiteral("SIGILL");
        case SIGABRT:
            return QStringLiteral("SIGABRT");
        case SIGTRAP:
            return QStringLiteral("SIGTRAP");
        default:
            return QStringLiteral("signal ") + QString::number(s);
    }
}

// La forme des identifiants que ce programme écrit (`nouvelId`) : 32 chiffres
// hexadécimaux minuscules. Un autre texte, lu d'un rapport, ne nomme rien.
bool idDuProgramme(const QString& id) {
    if (id.size() != 32)
        return false;
    for (const QChar c : id)
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')))
            return false;
    return true;
}

// Le rapport écrit au plantage, relu comme un événement ; aucun quand son
// identifiant n'a pas la forme du programme.
std::optional<EvenementRapporte> lireRapport(const QByteArray& octets) {
    // The id comes from the snapshot under etat, while the signal and the time are at the top
    // level, added by the handler. A report written without a snapshot thus has an empty id and
    // yields no event.
    const QJsonDocument doc = QJsonDocument::fromJson(octets);
    if (!doc.isObject())
        return std::nullopt;
    const QJsonObject r = doc.object();
    const QJsonObject etat = r.value(QStringLiteral("etat")).toObject();
    EvenementRapporte e;
    e.id = etat.value(QStringLiteral("id")).toString();
    e.instant =
        QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(r.value(QStringLiteral("instantMs")).toDouble()), Qt::UTC);
    e.niveau = QStringLiteral("fatal");
    e.environnement = etat.value(QStringLiteral("environnement")).toString();
    e.contexte = contexteDe(etat.value(QStringLiteral("contexte")).toObject());
    for (const auto& m : etat.value(QStringLiteral("miettes")).toArray())
        e.miettes.append(miette(m.toObject()));
    const int signal = r.value(QStringLiteral("signal")).toInt();
    // An uncaught exception ends in abort, so its report has both an exception and SIGABRT. The
    // exception is the cause and is reported in place of the signal.
    if (r.value(QStringLiteral("exception")).isObject()) {
        const QJsonObject x = r.value(QStringLiteral("exception")).toObject();
        e.exceptions.append({x.value(QStringLiteral("type")).toString(), x.value(QStringLiteral("valeur")).toString(),
                             QString::fromLatin1(mecanismeException)});
    } else {
        e.exceptions.append({nomDuSignal(signal), QString::fromUtf8(::strsignal(signal)), QStringLiteral("signal")});
    }
    if (!idDuProgramme(e.id))
        return std::nullopt;
    return e;
}

QString nouvelId() {
    // Four 32-bit draws of eight digits each make the 32 that idDuProgramme requires. The zero
    // padding matters: 0x2a must give 0000002a.
    QString id;
    for (int i = 0; i < 4; ++i)
        id += QStringLiteral("%1").arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0'));
    return id;
}

bool ecrirePrive(const QString& chemin, const QByteArray& octets) {
    // QSaveFile writes beside the target and renames on commit, so a half-written file does not
    // take the final name. Permissions are set before the content is written.
    QSaveFile f(chemin);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    f.write(octets);
    return f.commit();
}

// Le marqueur ne dit rien que par sa présence : posé au lancement, devant la
// première image, sans renommage ni attente du disque.
void poserMarqueur(const QString& chemin) {
    QFile f(chemin);
    constexpr auto prive = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    // Récrit sur place : le marqueur laissé par le lancement précédent n'est
    // pas tronqué (libérer son bloc attend le disque sur certains montages).
    if (!f.open(QIODevice::ReadWrite, prive))
        return;
    f.setPermissions(prive);
    f.write("1");
    // An old marker of one byte already has the right size and is not resized; a longer one is cut
    // to one byte.
    if (f.size() != 1)
        f.resize(1);
}

// Un fichier de rapport qui n'est pas un objet JSON entier (écriture coupée,
// fichier abîmé) est mis de côté sous un autre nom, fermé aux autres, jamais
// proposé ni envoyé ; faux s'il se lit.
// Un rapport de plus de 8 Mio, ou qui n'est pas un fichier ordinaire, est
// illisible : sa taille et sa nature se lisent avant lui.
constexpr qint64 kTailleMaximaleDUnRapport = qint64(8) * 1024 * 1024;

// Le rapport lu, vide quand il est illisible ; aucun quand il manque.
std::optional<QByteArray> lireUnRapport(const QString& chemin) {
    auto lu = FichierAMoi::lire(chemin, kTailleMaximaleDUnRapport);
    if (lu.etat == FichierAMoi::Etat::absent)
        return std::nullopt;
    return std::move(lu.octets);
}

bool mettreDeCoteSiIllisible(const QString& chemin, const QByteArray& octets) {
    if (QJsonDocument::fromJson(octets).isObject())
        return false;
    // What cannot be set aside is deleted instead, so that the same file does not come back at the
    // next launch.
    const auto misDeCote = FichierAMoi::mettreDeCote(chemin);
    if (!misDeCote)
        QFile::remove(chemin);
    const QString cote = misDeCote.value_or(QString());
    qCWarning(lcRapports).noquote() << "rapport de plantage illisible mis de côté sous" << QFileInfo(cote).fileName();
    return true;
}

// The first client started in this process, used by the exit hook. Its destructor clears the
// pointer so that the hook does not reach a dead object.
ClientDeRapportsLinux* clientDuProcessus = nullptr;

}  // namespace

ClientDeRapports& ClientDeRapports::courant() {
    // An installed client takes precedence and is not owned here. The system one is built at the
    // first call that finds none installed.
    if (installe)
        return *installe;
    static ClientDeRapportsLinux systeme;
    return systeme;
}

void ClientDeRapports::installer(ClientDeRapports* client) {
    installe = client;
}

// ---- Le client du système ----

struct ClientDeRapportsLinux::Etat {
    QString dossier;
    ReglagesDeRapports reglages;
    bool demarre = false;
    QString id;
    QList<Miette> miettes;
    QMap<QString, QVariantMap> contexte;
    // The blocks come from malloc, hence free as the deleter. precedent keeps the snapshot before
    // the current one alive for a handler that loaded it just before the swap.
    std::unique_ptr<Instantane, decltype(&std::free)> precedent{nullptr, &std::free};
    std::unique_ptr<Instantane, decltype(&std::free)> courant{nullptr, &std::free};
    std::unique_ptr<QNetworkAccessManager> reseau;

    QString marqueur() const { return dossier + QStringLiteral("/en-cours"); }
    QString rapport() const { return dossier + QStringLiteral("/plantage.json"); }

    // Le gestionnaire lit toujours un instantané entier : le nouveau est publié
    // d'un coup, l'avant-dernier seulement est libéré.
    void publier() {
        QJsonArray liste;
        for (const auto& m : miettes)
            liste.append(versJson(m));
        const QByteArray octets = QJsonDocument(QJsonObject{{QStringLiteral("id"), id},
                                                            {QStringLiteral("environnement"), reglages.environnement},
                                                            {QStringLiteral("contexte"), contexteJson(contexte)},
                                                            {QStringLiteral("miettes"), liste}})
                                      .toJson(QJsonDocument::Compact);
        auto* i = static_cast<Instantane*>(std::malloc(sizeof(Instantane) + static_cast<size_t>(octets.size())));
        if (i == nullptr)
            return;
        i->taille = static_cast<size_t>(octets.size());
        std::memcpy(i->octets, octets.constData(), i->taille);
        instantaneCourant.store(i, std::memory_order_release);
        // Must come after the store. With A, B and C published in turn, the arrival of C frees A
        // and moves B to precedent; freeing B now could take it away from a handler still reading
        // it.
        precedent = std::move(courant);
        courant.reset(i);
    }

    void envoyerEnAttente() {
        const QUrl adresse(reglages.adresse);
        // An empty address means no sending; the files stay in the folder.
        if (reglages.adresse.isEmpty())
            return;
        if (!Plateforme::adresseSure(adresse)) {
            qCWarning(lcRapports) << "adresse des rapports refusée";
            return;
        }
        if (!reseau)
            reseau = std::make_unique<QNetworkAccessManager>();
        const QDir d(dossier);
        for (const QString& nom :
             d.entryList({QStringLiteral("envoi-*.json")}, QDir::Files | QDir::NoSymLinks, QDir::Name)) {
            const QString chemin = d.filePath(nom);
            const auto lu = lireUnRapport(chemin);
            if (!lu)
                continue;
            const QByteArray corps = *lu;
            if (mettreDeCoteSiIllisible(chemin, corps))
                continue;
            QNetworkRequest requete(adresse);
            requete.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
            requete.setTransferTimeout(30000);
            QNetworkReply* reponse = reseau->post(requete, corps);
            QObject::connect(reponse, &QNetworkReply::finished, reponse, [reponse, chemin] {
                // Without an HTTP answer the attribute is empty and statut is 0. A 204 deletes the
                // file; 0 or 503 leaves it for the next demarrer.
                const int statut = reponse->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
                if (statut >= 200 && statut < 300)
                    QFile::remove(chemin);
                else
                    qCInfo(lcRapports) << "rapport gardé pour plus tard, statut" << statut;
                reponse->deleteLater();
            });
        }
    }
};

ClientDeRapportsLinux::ClientDeRapportsLinux(QString dossier) : etat_(new Etat) {
    etat_->dossier = dossier.isEmpty() ? Plateforme::dossierDEtat() + QStringLiteral("/plantages") : std::move(dossier);
}

ClientDeRapportsLinux::~ClientDeRapportsLinux() {
    if (clientDuProcessus == this)
        clientDuProcessus = nullptr;
    if (etat_->courant) {
        // Withdraws the pointer before delete frees the block, and only if it is still this
        // client's: another client may have published since.
        Instantane* attendu = etat_->courant.get();
        instantaneCourant.compare_exchange_strong(attendu, nullptr);
    }
    delete etat_;
}

void ClientDeRapportsLinux::demarrer(ReglagesDeRapports reglages) {
    if (etat_->demarre)
        return;
    etat_->demarre = true;
    etat_->reglages = std::move(reglages);
    QDir().mkpath(etat_->dossier);
    ::chmod(QFile::encodeName(etat_->dossier).constData(), 0700);

    FinPrecedente fin = FinPrecedente::normale;
    std::optional<EvenementRapporte> evenement;
    // Done before the new marker is laid, which would pass for the old one. A crash leaves both
    // files, as the handler does not remove the marker, so the report is tested first.
    if (const auto octets = lireUnRapport(etat_->rapport())) {
        fin = FinPrecedente::plantage;
        // An unreadable report still counts as plantage: the hook then receives that ending
        // without an event.
        evenement = mettreDeCoteSiIllisible(etat_->rapport(), *octets) ? std::nullopt : lireRapport(*octets);
        if (evenement && etat_->reglages.filtreEvenement)
            evenement = etat_->reglages.filtreEvenement(std::move(*evenement));
        // L'identifiant entre dans un nom de fichier : le filtre ne l'a pas changé de forme.
        if (evenement && !idDuProgramme(evenement->id))
            evenement.reset();
        if (evenement)
            ecrirePrive(etat_->dossier + QStringLiteral("/envoi-") + evenement->id + QStringLiteral(".json"),
                        QJsonDocument(evenementJson(*evenement)).toJson(QJsonDocument::Compact));
        // Deleted even when no event came out of it, otherwise the next launch would count the
        // same crash again.
        QFile::remove(etat_->rapport());
    } else if (QFile::exists(etat_->marqueur())) {
        fin = FinPrecedente::inconnue;  // arrêté sans plantage vu (tué, coupure…)
    }

    poserMarqueur(etat_->marqueur());
    const QByteArray chemin = QFile::encodeName(etat_->rapport());
    // The path must fit with its terminator, so 4095 bytes at most; otherwise this start sets no
    // handler. Path, id and first snapshot are ready before the handlers, which may run as soon as
    // they are set.
    if (static_cast<size_t>(chemin.size()) < sizeof cheminDuRapport) {
        std::memcpy(cheminDuRapport, chemin.constData(), static_cast<size_t>(chemin.size()) + 1);
        etat_->id = nouvelId();
        etat_->publier();
        poserGestionnaires();
    }
    if (clientDuProcessus == nullptr) {
        clientDuProcessus = this;
        std::atexit([] {
            if (clientDuProcessus)
                clientDuProcessus->terminer();
        });
    }
    // Called once the event is filtered and stored, and before this launch posts anything.
    if (etat_->reglages.crochetPrecedent)
        etat_->reglages.crochetPrecedent(fin, evenement);
    etat_->envoyerEnAttente();
}

void ClientDeRapportsLinux::ajouterMiette(Miette miette) {
    if (!etat_->demarre)
        return;
    if (!miette.instant.isValid())
        miette.instant = QDateTime::currentDateTimeUtc();
    if (etat_->reglages.filtreMiette) {
        auto gardee = etat_->reglages.filtreMiette(std::move(miette));
        if (!gardee)
            return;
        miette = std::move(*gardee);
    }
    etat_->miettes.append(std::move(miette));
    // The oldest go first, down to miettesGardees. publier then serializes the whole state again,
    // so each breadcrumb costs as much as the full list and context.
    while (etat_->miettes.size() > miettesGardees)
        etat_->miettes.removeFirst();
    etat_->publier();
}

void ClientDeRapportsLinux::poserContexte(const QString& section, const QVariantMap& valeurs) {
    if (!etat_->demarre)
        return;
    // Replaces the whole section: keys missing from valeurs are gone.
    etat_->contexte.insert(section, valeurs);
    etat_->publier();
}

void ClientDeRapportsLinux::terminer() {
    if (!etat_->demarre)
        return;
    // With neither marker nor report, the next launch concludes that the ending was normal.
    // demarre stays true, so recording goes on after this call.
    QFile::remove(etat_->marqueur());
}

// ---- La doublure ----

void ClientDeRapportsEnMemoire::demarrer(ReglagesDeRapports r) {
    reglages = std::move(r);
    demarre = true;
}

void ClientDeRapportsEnMemoire::ajouterMiette(Miette miette) {
    // Unlike the system client, this one needs no start, fills in no date and does not bound the
    // list.
    if (reglages.filtreMiette) {
        auto gardee = reglages.filtreMiette(std::move(miette));
        if (!gardee)
            return;
        miette = std::move(*gardee);
    }
    miettes.append(std::move(miette));
}

void ClientDeRapportsEnMemoire::poserContexte(const QString& section, const QVariantMap& valeurs) {
    contexte.insert(section, valeurs);
}

EvenementRapporte ClientDeRapportsEnMemoire::evenement(QList<ExceptionRapportee> exceptions) const {
    // The fixed id has the 32 lowercase hexadecimal digits that idDuProgramme accepts. The event
    // passes through filtreEvenement, as a reread report does, and may come back changed.
    EvenementRapporte e{QStringLiteral("0123456789abcdef0123456789abcdef"),
                        QDateTime::currentDateTimeUtc(),
                        QStringLiteral("fatal"),
                        reglages.environnement,
                        std::nullopt,
                        std::nullopt,
                        contexte,
                        std::move(exceptions),
                        miettes};
    return reglages.filtreEvenement ? reglages.filtreEvenement(std::move(e)) : e;
}

void ClientDeRapportsEnMemoire::jouerLancementPrecedent(FinPrecedente fin, std::optional<EvenementRapporte> e) {
    // No file is read: the caller chooses the ending and the event that the hook receives.
    if (reglages.crochetPrecedent)
        reglages.crochetPrecedent(fin, std::move(e));
}

}  // namespace Plateforme
