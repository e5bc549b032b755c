#include "Core/Dictee/EnregistrementDeDictee.h"
#include "Plateforme/DossiersPersonnels.h"

#include "Core/Annulation.h"
#include "Core/Captation/AnneauAudio.h"
#include "Core/Dictee/Dictee.h"
#include "Plateforme/Horloge.h"
#include "Plateforme/Son/SonPipeWire.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QLoggingCategory>
#include <QtCore/QUuid>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusConnectionInterface>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>

Q_LOGGING_CATEGORY(journalDictee, "fr.quorel.assistant.dictee")

QString RefusDeDictee::aucunMicro() {
    return QStringLiteral("Aucun micro n'a été trouvé sur cet appareil.");
}

QString RefusDeDictee::microRefuse() {
    static const QString texte = QStringLiteral("L'accès au micro est refusé. Autorisez Quorel dans ") +
                                 QStringLiteral("les réglages de confidentialité du bureau (Micro)") +
                                 QStringLiteral(", puis réessayez.");
    return texte;
}

QString RefusDeDictee::dejaEnCours() {
    return QStringLiteral("Une dictée est déjà en cours dans une autre fenêtre.");
}

QString RefusDeDictee::microOccupe() {
    return QStringLiteral("Le micro est occupé ou inaccessible. Fermez l'application qui l'utilise, puis réessayez.");
}

QString RefusDeDictee::illisible() {
    return QStringLiteral("L'enregistrement n'a pas pu être lu.");
}

namespace {

const QString prefixe = QStringLiteral("quorel-dictee-");
const QString suffixe = QStringLiteral(".wav");

struct Reglages {
    bool dossierInstalle = false;
    std::optional<QString> dossier;
    std::shared_ptr<Plateforme::Son> son;
    std::set<QString> vivants;
};

Reglages& reglages() {
    static Reglages r;
    return r;
}

std::shared_ptr<Plateforme::Son> sonCourant() {
    auto& r = reglages();
    if (!r.son)
        r.son = std::make_shared<Plateforme::SonPipeWire>();
    return r.son;
}

// Un dossier à nous seuls : créé 0700, ni lien ni à un autre ; remis à 0700
// quand d'autres pouvaient y lire.
std::optional<QString> dossierPrive(const QString& chemin) {
    QDir().mkpath(QFileInfo(chemin).absolutePath());
    const QByteArray c = QFile::encodeName(chemin);
    ::mkdir(c.constData(), 0700);
    struct stat st {};
    if (::lstat(c.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
        return std::nullopt;
    if ((st.st_mode & 077) != 0 && ::chmod(c.constData(), 0700) != 0)
        return std::nullopt;
    return chemin;
}

// Le rappel temps réel écrit dans l'anneau posé avant la mise en marche.
struct Prise {
    std::shared_ptr<Captation::AnneauAudio> anneau;
    static void recevoir(void* contexte, const Plateforme::BlocCapture& bloc) noexcept {
        auto* p = static_cast<Prise*>(contexte);
        p->anneau->producteur().surBloc(bloc);
    }
};

}  // namespace

std::optional<QString> EnregistrementDeDictee::dossier() {
    const auto& r = reglages();
    if (r.dossierInstalle)
        return r.dossier ? dossierPrive(*r.dossier) : std::nullopt;
    return dossierPrive(Plateforme::dossierDEtat() + QStringLiteral("/dictees"));
}

void EnregistrementDeDictee::installerDossier(std::optional<QString> dossier) {
    reglages().dossierInstalle = true;
    reglages().dossier = std::move(dossier);
}

void EnregistrementDeDictee::installerSon(std::shared_ptr<Plateforme::Son> son) {
    reglages().son = std::move(son);
}

const std::set<QString>& EnregistrementDeDictee::vivants() {
    return reglages().vivants;
}

void EnregistrementDeDictee::effacer(const QString& fichier) {
    QFile::remove(fichier);
    reglages().vivants.erase(QFileInfo(fichier).fileName());
}

void EnregistrementDeDictee::balayerLesOrphelins() {
    auto bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return;
    const auto proprietaire = bus.interface()->serviceOwner(QStringLiteral("fr.quorel.assistant"));
    if (!proprietaire.isValid() || proprietaire.value() != bus.baseService())
        return;
    const auto d = dossier();
    if (!d)
        return;
    for (const auto& nom : QDir(*d).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (nom.startsWith(prefixe) && nom.endsWith(suffixe) && !reglages().vivants.contains(nom))
            QFile::remove(*d + u'/' + nom);
    }
}

// Les fichiers ne se créent qu'une fois, 0600, jamais à travers un lien.
static bool creerFichier(QFile& f, const QString& chemin) {
    const int fd =
        ::open(QFile::encodeName(chemin).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    f.setFileName(chemin);
    if (!f.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

QCoro::Task<std::unique_ptr<EnregistrementDeDictee>> EnregistrementDeDictee::ouvrir(QObject* appelant,
                                                                                    std::function<void()> surArret) {
    const QPointer<QObject> garde(appelant);
    auto son = sonCourant();
    const auto etat = son->etat();
    const Plateforme::AppareilSon* micro =
        etat && etat->entreeParDefaut ? etat->appareil(*etat->entreeParDefaut) : nullptr;
    if (!micro || micro->canauxEntree < 1)
        throw RefusDeDictee(RefusDeDictee::aucunMicro());
    // Pas d'autorisation d'enregistrer à demander ici : un flux que le
    // serveur refuse compte comme un refus.
    if (!garde)
        throw Annulation::Annulee{};
    if (MicroDeDictee::ouvert)
        throw RefusDeDictee(RefusDeDictee::dejaEnCours());
    balayerLesOrphelins();

    std::unique_ptr<EnregistrementDeDictee> e(new EnregistrementDeDictee);
    const QString nom = prefixe + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + suffixe;
    reglages().vivants.insert(nom);
    const auto d = dossier();
    e->fichier_ = d ? *d + u'/' + nom : QString();
    e->surArret_ = std::move(surArret);
    e->son_ = son;
    e->contexte_ = std::make_unique<QObject>();
    auto echouer = [&](const QString& texte) -> RefusDeDictee {
        MicroDeDictee::ouvert = false;
        e->capture_.reset();
        e->sortie_.close();
        effacer(d ? e->fichier_ : nom);
        e->clos_ = true;
        return RefusDeDictee(texte);
    };
    if (!d || !creerFichier(e->sortie_, e->fichier_) || e->sortie_.write(Dictee::enteteWav(0, 16000)) != 44)
        throw echouer(RefusDeDictee::microOccupe());

    const std::int64_t canaux = std::clamp<std::int64_t>(micro->canauxEntree, 1, 32);
    auto prise = std::make_unique<Prise>();
    Plateforme::ErreurSon erreur = Plateforme::ErreurSon::aucune;
    auto capture = son->ouvrirMicro(micro->uid, Plateforme::RappelCapture{&Prise::recevoir, prise.get()}, &erreur);
    if (!capture)
        throw echouer(erreur == Plateforme::ErreurSon::refus ? RefusDeDictee::microRefuse()
                                                             : RefusDeDictee::microOccupe());
    const auto format = capture->format();
    const double debit = format.debit > 0 ? format.debit : micro->debit;
    e->anneau_ = std::make_shared<Captation::AnneauAudio>(std::max<std::int64_t>(format.canaux, canaux),
                                                          Captation::AnneauAudio::capaciteTramesPour(debit),
                                                          Captation::AnneauAudio::capacitePaquetsPour(debit));
    prise->anneau = e->anneau_;
    e->capture_ = std::move(capture);
    if (debit != 16000) {
        e->vers16k_ = std::make_unique<Plateforme::Reechantillonneur>(debit, 16000);
        if (!e->vers16k_->valide())
            throw echouer(RefusDeDictee::microOccupe());
    }
    // La prise vit aussi longtemps que l'objet ; gardée pour toujours avec
    // l'anneau quand le rappel n'a pas pu être confirmé arrêté.
    e->prise_ = std::shared_ptr<Prise>(std::move(prise));

    MicroDeDictee::ouvert = true;
    if (!e->capture_->demarrer())
        throw echouer(RefusDeDictee::microOccupe());
    auto* soi = e.get();
    e->limite_ =
        Plateforme::Horloge::courante().programmer(dureeMaxMs, e->contexte_.get(), [soi] { soi->arretSpontane(); });
    e->programmerReleve();
    co_return e;
}

void EnregistrementDeDictee::programmerReleve() {
    releve_ = Plateforme::Horloge::courante().programmer(100, contexte_.get(), [this] {
        vider();
        if (enErreur_)
            return arretSpontane();
        programmerReleve();
    });
}

EnregistrementDeDictee::~EnregistrementDeDictee() {
    if (!clos_)
        arreter();
}

void EnregistrementDeDictee::arreter() {
    if (clos_)
        return;
    clos_ = true;
    finir();
    MicroDeDictee::ouvert = false;
}

void EnregistrementDeDictee::arretSpontane() {
    finir();
    if (arretSignale_)
        return;
    arretSignale_ = true;
    QMetaObject::invokeMethod(
        contexte_.get(),
        [this] {
            if (!clos_ && surArret_)
                surArret_();
        },
        Qt::QueuedConnection);
}

void EnregistrementDeDictee::finir() {
    limite_.reset();
    releve_.reset();
    if (capture_) {
        capture_->arreter();
        if (!capture_->detruire()) {
            Captation::AnneauAudio::garderPourToujours(anneau_);
            new std::shared_ptr<void>(prise_);  // le rappel peut encore la lire
        }
        capture_.reset();
        vider();
        if (vers16k_) {
            converti_.clear();
            vers16k_->vider(converti_);
            ecrire(converti_.data(), converti_.size());
        }
    }
    if (sortie_.isOpen()) {
        const auto n = std::uint32_t(ecrits_);
        auto mot = [](std::uint32_t v) {
            QByteArray o(4, '\0');
            for (int i = 0; i < 4; ++i)
                o[i] = char((v >> (8 * i)) & 0xFF);
            return o;
        };
        bool ok = sortie_.seek(4) && sortie_.write(mot(36 + 2 * n)) == 4 && sortie_.seek(40) &&
                  sortie_.write(mot(2 * n)) == 4 && sortie_.flush();
        if (!ok)
            qCWarning(journalDictee) << "l'en-tête de la dictée n'a pas pu être complété";
        sortie_.close();
    }
}

void EnregistrementDeDictee::vider() {
    if (!anneau_ || enErreur_)
        return;
    anneau_->vider([this](const Captation::AnneauAudio::Paquet& p) {
        const auto canaux = std::size_t(std::max<std::int64_t>(anneau_->canaux(), 1));
        const auto trames = std::size_t(p.trames);
        mono_.resize(trames);
        for (std::size_t i = 0; i < trames; ++i) {
            float somme = 0;
            for (std::size_t c = 0; c < canaux; ++c)
                somme += p.echantillons[i * canaux + c];
            mono_[i] = somme / float(canaux);
        }
        if (vers16k_) {
            converti_.clear();
            if (!vers16k_->convertir(mono_.data(), mono_.size(), converti_)) {
                enErreur_ = true;
                return;
            }
            ecrire(converti_.data(), converti_.size());
        } else {
            ecrire(mono_.data(), mono_.size());
        }
    });
}

bool EnregistrementDeDictee::ecrire(const float* mono, std::size_t n) {
    if (enErreur_ || !sortie_.isOpen() || n == 0)
        return !enErreur_;
    // 120 s au plus, quoi que le serveur ait livré.
    const auto place = std::size_t(std::max<std::int64_t>(0, std::int64_t(AudioDeDictee::echantillonsMax) - ecrits_));
    n = std::min(n, place);
    QByteArray octets(qsizetype(2 * n), Qt::Uninitialized);
    for (std::size_t i = 0; i < n; ++i) {
        const auto v = std::uint16_t(std::int16_t(std::clamp(std::lround(double(mono[i]) * 32767.0), -32768L, 32767L)));
        octets[qsizetype(2 * i)] = char(v & 0xFF);
        octets[qsizetype(2 * i + 1)] = char(v >> 8);
    }
    if (sortie_.write(octets) != octets.size()) {
        enErreur_ = true;
        return false;
    }
    ecrits_ += std::int64_t(n);
    return true;
}

// La relecture

std::optional<FichierAudio> FichierAudio::ouvrir(const QString& chemin) {
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray tete = f.read(12);
    if (tete.size() < 12 || !tete.startsWith("RIFF") || tete.mid(8, 4) != "WAVE")
        return std::nullopt;
    auto lire16 = [](const QByteArray& b, int i) {
        return std::uint16_t(std::uint8_t(b[i]) | (std::uint8_t(b[i + 1]) << 8));
    };
    auto lire32 = [&](const QByteArray& b, int i) {
        return std::uint32_t(lire16(b, i)) | (std::uint32_t(lire16(b, i + 2)) << 16);
    };
    FichierAudio a;
    a.chemin = chemin;
    bool formatLu = false;
    int bits = 0;
    while (!f.atEnd()) {
        const QByteArray morceau = f.read(8);
        if (morceau.size() < 8)
            break;
        const std::uint32_t taille = lire32(morceau, 4);
        const QByteArray id = morceau.left(4);
        if (id == "fmt ") {
            if (taille < 16 || taille > 4096)
                return std::nullopt;
            const QByteArray fmt = f.read(taille);
            if (fmt.size() < int(taille))
                return std::nullopt;
            std::uint16_t genre = lire16(fmt, 0);
            if (genre == 0xFFFE && fmt.size() >= 26)
                genre = lire16(fmt, 24);
            a.canaux = lire16(fmt, 2);
            a.debit = lire32(fmt, 4);
            bits = lire16(fmt, 14);
            if (genre == 1 && bits == 16)
                a.flottant = false;
            else if (genre == 3 && bits == 32)
                a.flottant = true;
            else
                return std::nullopt;
            if (a.canaux < 1 || a.canaux > 32 || !(a.debit > 0))
                return std::nullopt;
            formatLu = true;
            if (taille % 2)
                f.read(1);
        } else if (id == "data") {
            if (!formatLu)
                return std::nullopt;
            a.debutDonnees = f.pos();
            const qint64 reste = f.size() - a.debutDonnees;
            const qint64 taileTrame = qint64(a.canaux) * (bits / 8);
            a.trames = std::min<qint64>(taille, reste) / taileTrame;
            return a;
        } else {
            if (!f.seek(f.pos() + taille + (taille % 2)))
                return std::nullopt;
        }
    }
    return std::nullopt;
}

std::unique_ptr<LecteurDeDictee> LecteurDeDictee::creer(FichierAudio audio, Plateforme::FormatMoteur attendu) {
    std::unique_ptr<LecteurDeDictee> l(new LecteurDeDictee);
    if (audio.debit != attendu.debit) {
        l->convertisseur_ = std::make_unique<Plateforme::Reechantillonneur>(audio.debit, attendu.debit);
        if (!l->convertisseur_->valide())
            return nullptr;
    }
    l->tramesParBloc_ = std::uint32_t(std::max(audio.debit, 1024.0));
    l->fichier_.setFileName(audio.chemin);
    if (!l->fichier_.open(QIODevice::ReadOnly) || !l->fichier_.seek(audio.debutDonnees))
        return nullptr;
    l->audio_ = std::move(audio);
    l->attendu_ = attendu;
    return l;
}

std::optional<Plateforme::BlocMoteur> LecteurDeDictee::suivant() {
    for (;;) {
        if (fini_)
            return std::nullopt;
        const qint64 aLire = std::min<qint64>(tramesParBloc_, audio_.trames - lues_);
        const int taille = audio_.flottant ? 4 : 2;
        std::vector<float> mono;
        if (aLire > 0) {
            const QByteArray octets = fichier_.read(aLire * audio_.canaux * taille);
            if (octets.size() != aLire * audio_.canaux * taille)
                throw RefusDeDictee(RefusDeDictee::illisible());
            mono.resize(std::size_t(aLire));
            for (qint64 i = 0; i < aLire; ++i) {
                float somme = 0;
                for (int c = 0; c < audio_.canaux; ++c) {
                    const char* x = octets.constData() + (i * audio_.canaux + c) * taille;
                    if (audio_.flottant) {
                        float v;
                        std::memcpy(&v, x, 4);
                        somme += v;
                    } else {
                        std::int16_t v;
                        std::memcpy(&v, x, 2);
                        somme += float(v) / 32768.0f;
                    }
                }
                mono[std::size_t(i)] = somme / float(audio_.canaux);
            }
            lues_ += aLire;
        }
        const bool dernier = aLire <= 0 || lues_ >= audio_.trames;
        std::vector<float> sortie;
        if (convertisseur_) {
            if (!convertisseur_->convertir(mono.data(), mono.size(), sortie) ||
                (dernier && !convertisseur_->vider(sortie)))
                throw RefusDeDictee(RefusDeDictee::illisible());
        } else {
            sortie = std::move(mono);
        }
        if (dernier)
            fini_ = true;
        if (sortie.empty())
            continue;
        Plateforme::BlocMoteur bloc;
        bloc.debut = position_;
        if (attendu_.echantillon == Plateforme::FormatMoteur::Echantillon::entier16) {
            bloc.entiers.resize(sortie.size());
            for (std::size_t i = 0; i < sortie.size(); ++i)
                bloc.entiers[i] = std::int16_t(std::clamp(std::lround(double(sortie[i]) * 32768.0), -32768L, 32767L));
        } else {
            bloc.flottants = std::move(sortie);
        }
        position_ += bloc.trames();
        return bloc;
    }
}

namespace AudioDeDictee {

std::vector<std::int16_t> echantillons(const QString& fichier) {
    auto audio = FichierAudio::ouvrir(fichier);
    if (!audio)
        throw RefusDeDictee(RefusDeDictee::illisible());
    const auto attendues =
        std::size_t(std::clamp<double>(double(audio->trames) * 16000.0 / audio->debit, 0, double(echantillonsMax)));
    auto lecteur = LecteurDeDictee::creer(*audio, {16000, Plateforme::FormatMoteur::Echantillon::entier16});
    if (!lecteur)
        throw RefusDeDictee(RefusDeDictee::illisible());
    std::vector<std::int16_t> x;
    x.reserve(attendues);
    while (x.size() < echantillonsMax) {
        auto bloc = lecteur->suivant();
        if (!bloc)
            break;
        const auto n = std::min(bloc->entiers.size(), echantillonsMax - x.size());
        x.insert(x.end(), bloc->entiers.begin(), bloc->entiers.begin() + std::ptrdiff_t(n));
    }
    return x;
}

}  // namespace AudioDeDictee
