#include "SondeLocale.h"

#include "LecteurCommun/JournalLecteur.h"
#include "LecteurCommun/MasqueDeReleve.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QStandardPaths>

#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cmath>

namespace Lecteur {

namespace {

constexpr std::int64_t BUDGET = 16777216;
constexpr int MAX_RELEVES = 40;
constexpr int MAX_JUGES = 40;
constexpr int MAX_TEXTES = 20;
constexpr double INTERVALLE_TEXTES = 10.0;
constexpr std::int64_t TAILLE_GARDEE = 67108864;
constexpr double AGE_GARDE = 604800.0;
const QByteArray ETIQUETTE =
    "Signature: 8a477f597d28d172789f06886806bc55\n"
    "# Ce dossier est un cache de la sonde du lecteur d'appels de Quorel.\n";

std::optional<struct stat> lstatDe(const QString& chemin) {
    struct stat s {};
    if (::lstat(QFile::encodeName(chemin).constData(), &s) != 0)
        return std::nullopt;
    return s;
}

bool estUnVraiDossier(const QString& chemin) {
    const auto s = lstatDe(chemin);
    return s && S_ISDIR(s->st_mode);
}

QString parentDe(const QString& chemin) {
    return QFileInfo(chemin).absolutePath();
}

// Crée le dossier et chacun de ses parents qui manquent, tous 0700 ; vrai
// quand il existe à la fin.
bool creerPrive(const QString& chemin) {
    if (estUnVraiDossier(chemin))
        return true;
    const QString parent = parentDe(chemin);
    if (parent == chemin || !creerPrive(parent))
        return false;
    return ::mkdir(QFile::encodeName(chemin).constData(), 0700) == 0 || estUnVraiDossier(chemin);
}

// Les clés triées, comme l'encodeur de la sonde les écrit.
QByteArray trie(const Json::Valeur& v) {
    return QByteArray::fromStdString(nlohmann::json(v).dump());
}

int retirerUn(const char* chemin, const struct stat*, int type, struct FTW*) {
    // Sans suivre aucun lien : un lien est retiré, jamais ce qu'il désigne.
    return type == FTW_DP ? ::rmdir(chemin) : ::unlink(chemin);
}

Json::Valeur ligneEnJson(const LigneDeSonde& l) {
    Json::Valeur v = Json::Valeur::object();
    Json::encoder(v["t"], l.t);
    if (l.application)
        Json::encoder(v["application"], *l.application);
    if (l.jeu)
        Json::encoder(v["jeu"], *l.jeu);
    Json::encoder(v["regime"], l.regime);
    Json::encoder(v["presents"], l.presents);
    if (l.aveugle)
        Json::encoder(v["aveugle"], *l.aveugle);
    v["lectureMs"] = l.lectureMs;
    if (l.fabricationMs)
        v["fabricationMs"] = *l.fabricationMs;
    v["noeuds"] = l.noeuds;
    v["tronque"] = l.tronque;
    if (l.releve)
        Json::encoder(v["releve"], *l.releve);
    if (l.motif)
        Json::encoder(v["motif"], *l.motif);
    if (l.rang)
        v["rang"] = *l.rang;
    return v;
}

struct Decoupe {
    qint64 annee, mois, jour, heure, minute, seconde, milli;
};

Decoupe decoupe(const QDateTime& d) {
    qint64 ms = d.isValid() ? d.toMSecsSinceEpoch() : 0;
    ms = std::clamp<qint64>(ms, std::numeric_limits<qint64>::min() / 2, 253402300799LL * 1000);
    const QDateTime u = QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
    const auto pos = [](qint64 x) { return std::max<qint64>(x, 0); };
    return {pos(u.date().year()),   pos(u.date().month()),  pos(u.date().day()), pos(u.time().hour()),
            pos(u.time().minute()), pos(u.time().second()), pos(u.time().msec())};
}

QString chiffres(qint64 v, int n) {
    return QStringLiteral("%1").arg(v, n, 10, QLatin1Char('0'));
}

}  // namespace

QString texteDe(MotifDeReleveBrut m) {
    switch (m) {
        case MotifDeReleveBrut::structure:
            return QStringLiteral("structure");
        case MotifDeReleveBrut::tronque:
            return QStringLiteral("tronque");
        case MotifDeReleveBrut::textes:
            return QStringLiteral("textes");
        case MotifDeReleveBrut::cle:
            break;
    }
    return QStringLiteral("cle");
}

SondeLocale::SondeLocale(QString dossier, std::function<double()> temps)
    : dossier_(std::move(dossier)), temps_(std::move(temps)) {}

QString SondeLocale::racineXdg() {
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (cache.isEmpty())
        return {};
    return cache + QStringLiteral("/fr.quorel.assistant.Parlometre/sonde");
}

std::optional<QString> SondeLocale::dossierSur(const QString& racine, const QString& maison,
                                               const QStringList& dossiersGardes) {
    if (racine.isEmpty())
        return std::nullopt;
    // Le chemin résolu, liens compris, hors des dossiers gardés et des supports amovibles.
    QString resolu = QFileInfo(racine).canonicalFilePath();
    if (resolu.isEmpty()) {
        QString existant = racine, reste;
        while (!QFileInfo::exists(existant) && existant != QLatin1String("/")) {
            reste = u'/' + QFileInfo(existant).fileName() + reste;
            existant = parentDe(existant);
        }
        resolu = QFileInfo(existant).canonicalFilePath() + reste;
    }
    const auto sous = [&](const QString& d) { return resolu == d || resolu.startsWith(d + u'/'); };
    for (const char* amovible : {"/media", "/run/media", "/mnt"})
        if (sous(QString::fromLatin1(amovible)))
            return std::nullopt;
    for (const QString& g : dossiersGardes)
        if (!g.isEmpty() && sous(g))
            return std::nullopt;
    Q_UNUSED(maison);
    for (const QString& c : {parentDe(racine), racine}) {
        const auto s = lstatDe(c);
        if (s && !S_ISDIR(s->st_mode))
            return std::nullopt;
    }
    return racine;
}

std::unique_ptr<SondeLocale> SondeLocale::creer(const QString& racine, const QString& maison,
                                                const QStringList& dossiersGardes,
                                                std::function<double()> tempsDepuisDemarrage) {
    const auto dossier = dossierSur(racine, maison, dossiersGardes);
    if (!dossier || !creerPrive(*dossier))
        return nullptr;
    if (!estUnVraiDossier(parentDe(*dossier)) || !estUnVraiDossier(*dossier))
        return nullptr;
    if (::chmod(QFile::encodeName(*dossier).constData(), 0700) != 0)
        return nullptr;
    std::unique_ptr<SondeLocale> s(new SondeLocale(*dossier, std::move(tempsDepuisDemarrage)));
    // Exclu des sauvegardes : l'étiquette des caches, relue ensuite.
    const QString etiquette = QStringLiteral("CACHEDIR.TAG");
    QFile lue(*dossier + u'/' + etiquette);
    if (!(lue.open(QIODevice::ReadOnly) && lue.read(43) == ETIQUETTE.left(43))) {
        lue.close();
        if (!s->ecrire(ETIQUETTE, etiquette, false))
            return nullptr;
    }
    QFile verifiee(*dossier + u'/' + etiquette);
    if (!verifiee.open(QIODevice::ReadOnly) || verifiee.read(43) != ETIQUETTE.left(43))
        return nullptr;
    s->ecrits_ = 0;
    return s;
}

bool SondeLocale::reserver(std::int64_t n) {
    if (n > BUDGET - ecrits_) {
        if (!tailleDite_) {
            tailleDite_ = true;
            JournalLecteur::note("sonde-pleine", releves_);
        }
        return false;
    }
    ecrits_ += n;
    return true;
}

bool SondeLocale::ecrire(const QByteArray& donnees, const QString& nom, bool ajout) {
    const QByteArray chemin = QFile::encodeName(dossier_ + u'/' + nom);
    int drapeaux = O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_CREAT;
    drapeaux |= ajout ? O_APPEND : O_EXCL;
    bool ok = false;
    const int fd = ::open(chemin.constData(), drapeaux, 0600);
    if (fd >= 0) {
        struct stat s {};
        ok = ::fstat(fd, &s) == 0 && S_ISREG(s.st_mode) && ::fchmod(fd, 0600) == 0;
        qsizetype fait = 0;
        while (ok && fait < donnees.size()) {
            const ssize_t n = ::write(fd, donnees.constData() + fait, static_cast<size_t>(donnees.size() - fait));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                ok = false;
            else
                fait += n;
        }
        ::close(fd);
    }
    if (!ok && !echecDit_) {
        echecDit_ = true;
        JournalLecteur::note("sonde-ecriture");
    }
    return ok;
}

void SondeLocale::noter(const LigneDeSonde& ligne, const QDateTime& maintenant) {
    QByteArray l;
    try {
        l = trie(ligneEnJson(ligne)) + '\n';
    } catch (const std::exception&) {
        return;
    }
    if (reserver(l.size()))
        ecrire(l, nomDuJournal(maintenant), true);
}

std::optional<MotifDeReleveBrut> SondeLocale::motif(const ArbreApplication& arbre, const QString& cle,
                                                    const std::optional<QString>& aveugle, bool cleNeuve, bool bouge) {
    if (juges_ >= MAX_JUGES) {
        if (!relevesDits_) {
            relevesDits_ = true;
            JournalLecteur::note("sonde-pleine", releves_);
        }
        return std::nullopt;
    }
    const QString cache = cle + QChar(0x1f) + aveugle.value_or(QString());
    auto forme = formes_.constFind(cache);
    if (bouge || forme == formes_.cend())
        forme = formes_.insert(cache, {MasqueDeReleve::formeBrute(arbre), MasqueDeReleve::formeDesTextes(arbre)});
    const QString structure = cache + QChar(0x1f) + (arbre.tronque ? u'1' : u'0') + QChar(0x1f) + forme->first;
    const QString ecran = structure + QChar(0x1f) + forme->second;
    std::optional<MotifDeReleveBrut> m;
    const double maintenant = temps_();
    if (cleNeuve)
        m = MotifDeReleveBrut::cle;
    else if (!structures_.contains(structure))
        m = MotifDeReleveBrut::structure;
    else if (arbre.tronque && bouge)
        m = MotifDeReleveBrut::tronque;
    else if (!ecrans_.contains(ecran) && parTextes_ < MAX_TEXTES &&
             (!dernierParTextes_ || maintenant >= *dernierParTextes_ + INTERVALLE_TEXTES))
        m = MotifDeReleveBrut::textes;
    if (!m)
        return std::nullopt;
    structures_.insert(structure);
    ecrans_.insert(ecran);
    ++juges_;
    if (*m == MotifDeReleveBrut::textes) {
        ++parTextes_;
        dernierParTextes_ = maintenant;
    }
    return m;
}

std::optional<QString> SondeLocale::relever(const ArbreApplication& arbre, const QString& paquet, const QString& cle,
                                            const QDateTime& maintenant) {
    if (releves_ >= MAX_RELEVES) {
        if (!relevesDits_) {
            relevesDits_ = true;
            JournalLecteur::note("sonde-pleine", releves_);
        }
        return std::nullopt;
    }
    QByteArray donnees;
    try {
        Json::Valeur v = Json::Valeur::object();
        Json::encoder(v["bundle"], paquet);
        Json::encoder(v["fenetres"], arbre.fenetres);
        donnees = trie(v);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (!reserver(donnees.size()))
        return std::nullopt;
    const QString nom = nomDuReleve(maintenant, cle);
    if (!ecrire(donnees, nom, false))
        return std::nullopt;
    ++releves_;
    return nom;
}

QString SondeLocale::instant(const QDateTime& d) {
    const Decoupe x = decoupe(d);
    return QStringLiteral("%1-%2-%3T%4:%5:%6.%7Z")
        .arg(chiffres(x.annee, 4), chiffres(x.mois, 2), chiffres(x.jour, 2), chiffres(x.heure, 2),
             chiffres(x.minute, 2), chiffres(x.seconde, 2), chiffres(x.milli, 3));
}

QString SondeLocale::nomDuJournal(const QDateTime& d) {
    const Decoupe x = decoupe(d);
    return QStringLiteral("journal-%1%2%3.jsonl").arg(chiffres(x.annee, 4), chiffres(x.mois, 2), chiffres(x.jour, 2));
}

QString SondeLocale::nomDuReleve(const QDateTime& d, const QString& cle) {
    const Decoupe x = decoupe(d);
    return QStringLiteral("releve-%1%2%3T%4%5%6%7Z-%8.json")
        .arg(chiffres(x.annee, 4), chiffres(x.mois, 2), chiffres(x.jour, 2), chiffres(x.heure, 2),
             chiffres(x.minute, 2), chiffres(x.seconde, 2), chiffres(x.milli, 3), cleDeFichier(cle));
}

QString SondeLocale::cleDeFichier(const QString& cle) {
    QString k;
    for (char32_t c : cle.toUcs4()) {
        if ((c >= U'a' && c <= U'z') || (c >= U'0' && c <= U'9') || c == U'-')
            k += QChar(static_cast<char16_t>(c));
        if (k.size() >= 32)
            break;
    }
    return k.isEmpty() ? QStringLiteral("inconnue") : k;
}

bool SondeLocale::estDeLaSonde(const QString& nom) {
    static const QRegularExpression forme(
        QStringLiteral("\\A(journal-[0-9]{8}\\.jsonl|releve-[0-9]{8}T[0-9]{9}Z-[a-z0-9-]{1,32}\\.json)\\z"));
    return forme.match(nom).hasMatch();
}

QStringList SondeLocale::aRetirer(const QList<FichierDeSonde>& fichiers, double ageMax, std::int64_t tailleMax) {
    QStringList retires, vus;
    QList<FichierDeSonde> candidats;
    for (const FichierDeSonde& f : fichiers) {
        if (vus.contains(f.nom))
            continue;
        vus << f.nom;
        if (!std::isnan(f.age) && f.age <= ageMax)
            candidats << f;
        else
            retires << f.nom;
    }
    std::stable_sort(candidats.begin(), candidats.end(), [](const FichierDeSonde& a, const FichierDeSonde& b) {
        return a.age != b.age ? a.age < b.age : a.nom > b.nom;
    });
    std::int64_t total = 0;
    qsizetype gardes = 0;
    if (tailleMax >= 0)
        for (const FichierDeSonde& f : candidats) {
            const std::int64_t taille = std::max<std::int64_t>(f.octets, 0);
            if (total + taille > tailleMax)
                break;
            total += taille;
            ++gardes;
        }
    for (qsizetype k = candidats.size() - 1; k >= gardes; --k)
        retires << candidats[k].nom;
    return retires;
}

void SondeLocale::elaguer(const QString& racine, const QString& maison, const QStringList& dossiersGardes) {
    const auto dossier = dossierSur(racine, maison, dossiersGardes);
    if (!dossier || !estUnVraiDossier(parentDe(*dossier)) || !estUnVraiDossier(*dossier))
        return;
    const qint64 maintenant = QDateTime::currentMSecsSinceEpoch();
    QList<FichierDeSonde> fichiers;
    for (const QString& nom : QDir(*dossier).entryList(QDir::Files | QDir::System | QDir::Hidden | QDir::NoSymLinks)) {
        if (!estDeLaSonde(nom))
            continue;
        const auto s = lstatDe(*dossier + u'/' + nom);
        if (!s || !S_ISREG(s->st_mode))
            continue;
        const double modif = static_cast<double>(s->st_mtim.tv_sec) * 1000.0 + s->st_mtim.tv_nsec / 1e6;
        fichiers << FichierDeSonde{nom, static_cast<std::int64_t>(s->st_size),
                                   (static_cast<double>(maintenant) - modif) / 1000.0};
    }
    for (const QString& nom : aRetirer(fichiers, AGE_GARDE, TAILLE_GARDEE))
        ::unlink(QFile::encodeName(*dossier + u'/' + nom).constData());
}

void SondeLocale::retirer(const QString& racine) {
    if (racine.isEmpty())
        return;
    const auto parent = lstatDe(parentDe(racine));
    if (!parent)
        return;
    if (!S_ISDIR(parent->st_mode)) {
        JournalLecteur::note("sonde-non-retiree");
        return;
    }
    const auto soi = lstatDe(racine);
    if (!soi)
        return;
    // Un lien nommé comme la sonde est retiré, non ce qu'il désigne.
    const QByteArray chemin = QFile::encodeName(racine);
    const int r = S_ISDIR(soi->st_mode) ? ::nftw(chemin.constData(), retirerUn, 16, FTW_DEPTH | FTW_PHYS)
                                        : ::unlink(chemin.constData());
    if (r != 0)
        JournalLecteur::note("sonde-non-retiree");
}

}  // namespace Lecteur
