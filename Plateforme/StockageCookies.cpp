#include "StockageCookies.h"
#include "Plateforme/DossiersPersonnels.h"
#include "Plateforme/FichierAMoi.h"

#include "Plateforme/BibliothequeALaDemande.h"
#include "Plateforme/EtapesDuDemarrage.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QLoggingCategory>
#include <QtCore/QSaveFile>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusObjectPath>

// Les en-têtes de GLib nomment un champ « signals », que Qt définit comme macro.
#pragma push_macro("signals")
#undef signals
#include <libsecret/secret.h>
#pragma pop_macro("signals")

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <optional>
#include <thread>

namespace Plateforme {

namespace {

Q_LOGGING_CATEGORY(journal, "fr.quorel.assistant.cookies")

constexpr auto proprietaireSeul = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

const SecretSchema* schema() {
    static const SecretSchema s = {
        "fr.quorel.assistant.Cookies",
        SECRET_SCHEMA_NONE,
        {{"usage", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
    };
    return &s;
}

// libsecret, ouverte à la première lecture : elle et ce qu'elle tire (GIO,
// GObject…) ne se chargent pas au lancement du programme.
struct Libsecret {
    decltype(&secret_password_lookup_sync) chercher;
    decltype(&secret_password_store_sync) garder;
    decltype(&secret_password_clear_sync) effacer;
    decltype(&secret_password_free) liberer;
    decltype(&g_cancellable_new) nouvelleAnnulation;
    decltype(&g_cancellable_cancel) annuler;
    decltype(&g_object_unref) relacher;
    decltype(&g_error_free) libererErreur;
};

// nullptr si libsecret ne s'ouvre pas.
const Libsecret* libsecret() {
    static const std::optional<Libsecret> l = []() -> std::optional<Libsecret> {
        static BibliothequeALaDemande bibliotheque("libsecret-1.so.0");
        const Libsecret f{
            bibliotheque.fonction<decltype(&secret_password_lookup_sync)>("secret_password_lookup_sync"),
            bibliotheque.fonction<decltype(&secret_password_store_sync)>("secret_password_store_sync"),
            bibliotheque.fonction<decltype(&secret_password_clear_sync)>("secret_password_clear_sync"),
            bibliotheque.fonction<decltype(&secret_password_free)>("secret_password_free"),
            bibliotheque.fonction<decltype(&g_cancellable_new)>("g_cancellable_new"),
            bibliotheque.fonction<decltype(&g_cancellable_cancel)>("g_cancellable_cancel"),
            bibliotheque.fonction<decltype(&g_object_unref)>("g_object_unref"),
            bibliotheque.fonction<decltype(&g_error_free)>("g_error_free"),
        };
        if (!f.chercher || !f.garder || !f.effacer || !f.liberer || !f.nouvelleAnnulation || !f.annuler ||
            !f.relacher || !f.libererErreur) {
            qCWarning(journal) << "service de secrets : libsecret ne s'ouvre pas";
            return std::nullopt;
        }
        return f;
    }();
    return l ? &*l : nullptr;
}

// Annule l'appel en cours au service de secrets s'il dure plus que prévu.
class Garde {
public:
    Garde(const Libsecret& s, int ms)
        : s_(s), annulable_(s.nouvelleAnnulation()), fil_([this, ms] {
              std::unique_lock verrou(mutex_);
              if (!fin_.wait_for(verrou, std::chrono::milliseconds(ms), [this] { return fini_; }))
                  s_.annuler(annulable_);
          }) {}
    ~Garde() {
        {
            std::lock_guard verrou(mutex_);
            fini_ = true;
        }
        fin_.notify_one();
        fil_.join();
        s_.relacher(annulable_);
    }
    Garde(const Garde&) = delete;
    Garde& operator=(const Garde&) = delete;

    GCancellable* annulable() const { return annulable_; }

private:
    const Libsecret& s_;
    GCancellable* annulable_;
    std::mutex mutex_;
    std::condition_variable fin_;
    bool fini_ = false;
    std::thread fil_;
};

void noterErreur(const Libsecret& s, const char* operation, GError* erreur) {
    if (!erreur)
        return;
    qCWarning(journal) << "service de secrets :" << operation << "a échoué :" << erreur->message;
    s.libererErreur(erreur);
}

// Un appel au bus de session qui ne dure pas plus de `delaiMs`.
bool repond(const QDBusConnection& bus, QDBusMessage message, int delaiMs, QDBusMessage* reponse = nullptr) {
    const QDBusMessage r = bus.call(message, QDBus::Block, delaiMs);
    if (reponse)
        *reponse = r;
    return r.type() == QDBusMessage::ReplyMessage;
}

}  // namespace

std::unique_ptr<StockageCookies> StockageCookies::pourLUtilisateur() {
    if (StockageCookiesSecrets::disponible()) {
        qCInfo(journal) << "cookies gardés par le service de secrets";
        return std::make_unique<StockageCookiesSecrets>();
    }
    qCInfo(journal) << "pas de service de secrets : cookies gardés dans un fichier";
    return std::make_unique<StockageCookiesFichier>();
}

// --- Service de secrets

StockageCookiesSecrets::StockageCookiesSecrets(QString collection, QString usage, int delaiMs)
    : collection_(collection.toUtf8()), usage_(usage.toUtf8()), delaiMs_(delaiMs) {}

bool StockageCookiesSecrets::disponible(const QString& collection, int delaiMs) {
    const QString service = QStringLiteral("org.freedesktop.secrets");
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;

    auto ping = [&](bool demarrer) {
        QDBusMessage m =
            QDBusMessage::createMethodCall(service, QStringLiteral("/org/freedesktop/secrets"),
                                           QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping"));
        m.setAutoStartService(demarrer);
        return repond(bus, m, delaiMs);
    };
    auto demanderAuBus = [&](const QString& methode, QVariantList arguments) {
        QDBusMessage m = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                        QStringLiteral("/org/freedesktop/DBus"),
                                                        QStringLiteral("org.freedesktop.DBus"), methode);
        m.setArguments(arguments);
        QDBusMessage r;
        if (!repond(bus, m, delaiMs, &r) || r.arguments().isEmpty())
            return QVariant();
        return r.arguments().constFirst();
    };

    const bool repondant =
        demanderAuBus(QStringLiteral("NameHasOwner"), {service}).toBool()
            ? ping(false)
            // Un service que le bus sait démarrer à la demande.
            : demanderAuBus(QStringLiteral("ListActivatableNames"), {}).toStringList().contains(service) && ping(true);
    if (!repondant)
        return false;

    // Sans collection derrière l'alias, écrire demanderait d'en créer une
    // par une invite que personne ne verra peut-être.
    QDBusMessage alias =
        QDBusMessage::createMethodCall(service, QStringLiteral("/org/freedesktop/secrets"),
                                       QStringLiteral("org.freedesktop.Secret.Service"), QStringLiteral("ReadAlias"));
    alias << collection;
    QDBusMessage r;
    if (!repond(bus, alias, delaiMs, &r) || r.arguments().isEmpty())
        return false;
    const QString chemin = qvariant_cast<QDBusObjectPath>(r.arguments().constFirst()).path();
    // Et de quoi lui parler.
    return !chemin.isEmpty() && chemin != QLatin1String("/") && libsecret();
}

namespace {

std::optional<QByteArray> lireLElement(const QByteArray& usage, int delaiMs) {
    const Libsecret* s = libsecret();
    EtapesDuDemarrage::noter("libsecret-ouverte");
    if (!s)
        return std::nullopt;
    Garde garde(*s, delaiMs);
    GError* erreur = nullptr;
    gchar* texte = s->chercher(schema(), garde.annulable(), &erreur, "usage", usage.constData(), nullptr);
    if (!texte) {
        noterErreur(*s, "la lecture", erreur);
        return std::nullopt;
    }
    EtapesDuDemarrage::noter("cookie-lu");
    auto decode = QByteArray::fromBase64Encoding(QByteArray(texte), QByteArray::AbortOnBase64DecodingErrors);
    s->liberer(texte);
    if (!decode) {
        qCWarning(journal) << "service de secrets : contenu illisible";
        return std::nullopt;
    }
    return std::move(*decode);
}

// La lecture commencée au lancement, jusqu'à ce qu'on la prenne ou l'écarte.
struct Prelecture {
    std::mutex verrou;
    QByteArray usage;
    std::future<std::optional<QByteArray>> resultat;

    std::optional<std::future<std::optional<QByteArray>>> prendre(const QByteArray& u) {
        std::lock_guard garde(verrou);
        if (!resultat.valid() || usage != u)
            return std::nullopt;
        return std::move(resultat);
    }
};

Prelecture& prelecture() {
    static Prelecture p;
    return p;
}

// Ce qui s'écrit rend caduc ce qu'on aurait lu avant.
void ecarterLaPrelecture(const QByteArray& usage) {
    if (auto lue = prelecture().prendre(usage))
        lue->wait();
}

}  // namespace

void StockageCookiesSecrets::prelire(const QString& usage, int delaiMs) {
    auto& p = prelecture();
    std::lock_guard garde(p.verrou);
    p.usage = usage.toUtf8();
    p.resultat = std::async(std::launch::async, lireLElement, p.usage, delaiMs);
}

void StockageCookiesSecrets::laisserLaPrelecture(const QString& usage) {
    ecarterLaPrelecture(usage.toUtf8());
}

std::optional<QByteArray> StockageCookiesSecrets::lire() {
    if (auto lue = prelecture().prendre(usage_))
        return lue->get();
    return lireLElement(usage_, delaiMs_);
}

bool StockageCookiesSecrets::ecrire(const QByteArray& contenu) {
    ecarterLaPrelecture(usage_);
    if (contenu.isEmpty())
        return effacer();
    const Libsecret* s = libsecret();
    if (!s)
        return false;
    QByteArray texte = contenu.toBase64();
    QString nom = QCoreApplication::applicationName();
    const QByteArray libelle =
        (nom.isEmpty() ? QStringLiteral("Cookies") : nom + QStringLiteral(" : cookies")).toUtf8();
    Garde garde(*s, delaiMs_);
    GError* erreur = nullptr;
    const bool ok = s->garder(schema(), collection_.constData(), libelle.constData(), texte.constData(),
                              garde.annulable(), &erreur, "usage", usage_.constData(), nullptr);
    texte.fill('\0');
    noterErreur(*s, "l'écriture", erreur);
    return ok;
}

bool StockageCookiesSecrets::effacer() {
    ecarterLaPrelecture(usage_);
    const Libsecret* s = libsecret();
    if (!s)
        return false;
    Garde garde(*s, delaiMs_);
    GError* erreur = nullptr;
    s->effacer(schema(), garde.annulable(), &erreur, "usage", usage_.constData(), nullptr);
    if (erreur) {
        noterErreur(*s, "l'effacement", erreur);
        return false;
    }
    return true;
}

// --- Fichier

StockageCookiesFichier::StockageCookiesFichier(QString chemin) : chemin_(std::move(chemin)) {}

QString StockageCookiesFichier::cheminParDefaut() {
    return dossierDesDonnees() + QStringLiteral("/cookies");
}

std::optional<QByteArray> StockageCookiesFichier::lire() {
    if (chemin_.isEmpty())
        return std::nullopt;
    // Au plus 4 Mio, un fichier ordinaire : autre chose ne se lit pas (une FIFO
    // à sa place ne fige rien) et la session se redemande.
    auto lu = FichierAMoi::lire(chemin_, qint64(4) * 1024 * 1024);
    if (lu.etat != FichierAMoi::Etat::lu)
        return std::nullopt;
    // Un fichier laissé ouvert aux autres est refermé sur son propriétaire.
    const auto groupeEtAutres = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    if (QFile::permissions(chemin_) & groupeEtAutres)
        QFile::setPermissions(chemin_, proprietaireSeul);
    return std::move(lu.octets);
}

bool StockageCookiesFichier::ecrire(const QByteArray& contenu) {
    if (chemin_.isEmpty())
        return false;
    const QString dossier = QFileInfo(chemin_).absolutePath();
    // Le dossier est fermé aux autres quand il est le nôtre : celui qu'on crée
    // ici, ou celui des données de l'application.
    const bool aNous = !QFileInfo::exists(dossier) || chemin_ == cheminParDefaut();
    if (!QDir().mkpath(dossier)) {
        qCWarning(journal) << "dossier des cookies impossible à créer";
        return false;
    }
    if (aNous)
        QFile::setPermissions(dossier, proprietaireSeul | QFileDevice::ExeOwner);

    QSaveFile fichier(chemin_);
    if (!fichier.open(QIODevice::WriteOnly) || !fichier.setPermissions(proprietaireSeul) ||
        fichier.write(contenu) != contenu.size() || !fichier.commit()) {
        qCWarning(journal) << "écriture du fichier des cookies impossible :" << fichier.errorString();
        fichier.cancelWriting();
        return false;
    }
    return true;
}

// --- Doublure

std::optional<QByteArray> StockageCookiesMemoire::lire() {
    ++etat_->lectures;
    if (etat_->echecLecture)
        return std::nullopt;
    return etat_->contenu;
}

bool StockageCookiesMemoire::ecrire(const QByteArray& contenu) {
    ++etat_->ecritures;
    if (etat_->echecEcriture)
        return false;
    etat_->contenu = contenu;
    return true;
}

}  // namespace Plateforme
