#include "BoitePartage.h"
#include "Plateforme/DossiersPersonnels.h"

#include "Plateforme/FichierAMoi.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QLoggingCategory>
#include <QtCore/QMimeDatabase>
#include <QtCore/QSaveFile>
#include <QtCore/QSet>
#include <QtCore/QUuid>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>

Q_LOGGING_CATEGORY(lcBoitePartage, "fr.quorel.assistant.partage")

namespace {

constexpr auto dossierPrive = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr auto fichierPrive = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

struct Reglage {
    bool installee = false;
    std::optional<QString> racine;
};

Reglage& reglage() {
    static Reglage r;
    return r;
}

// Crée le dossier au besoin et le rend privé ; faux s'il ne peut pas exister.
bool preparer(const QString& chemin) {
    QDir dossier(chemin);
    if (!dossier.exists() && !QDir().mkpath(chemin))
        return false;
    return QFile::setPermissions(chemin, dossierPrive);
}

std::optional<QString> racineDesDonnees() {
    const QString chemin = Plateforme::dossierDesDonnees() + QStringLiteral("/boite-partage");
    if (!preparer(chemin))
        return std::nullopt;
    return chemin;
}

bool ecrire(const QString& nom, const QByteArray& octets) {
    const auto r = BoitePartage::racine();
    if (!r)
        return false;
    const QString chemin = QDir(*r).filePath(nom);
    // Chaque lancement redépose les mêmes aperçus et couleurs : déjà là, ils
    // ne se récrivent pas (un renommage et une attente du disque).
    if (const auto deja = FichierAMoi::lire(chemin, octets.size());
        deja.etat == FichierAMoi::Etat::lu && deja.octets == octets)
        return true;
    QSaveFile fichier(chemin);
    if (!fichier.open(QIODevice::WriteOnly))
        return false;
    fichier.setPermissions(fichierPrive);
    if (fichier.write(octets) != octets.size()) {
        fichier.cancelWriting();
        return false;
    }
    if (!fichier.commit())
        return false;
    // Le dossier est déjà privé ; le fichier l'est aussi, quoi qu'ait fait le renommage.
    QFile::setPermissions(fichier.fileName(), fichierPrive);
    return true;
}

template <typename T>
bool ecrireJson(const QString& nom, const T& valeur) {
    QByteArray octets;
    try {
        octets = Json::encoder(valeur);
    } catch (const Json::ErreurEncodage&) {
        return false;
    }
    return ecrire(nom, octets);
}

// La boîte entière (partage en attente, suivants) sous un verrou exclusif : un
// dépôt qui l'écrit, une reprise qui la vide. Les dépôts en cours tiennent,
// partagé, celui des dépôts.
const QString fichierVerrou = QStringLiteral("partage/verrou");
const QString fichierDepots = QStringLiteral("partage/depots");

// Un verrou flock sur un fichier de la boîte ; le descripteur, -1 sans verrou.
int poserVerrou(const QDir& racine, const QString& nom, int operation) {
    const int fd = ::open(QFile::encodeName(racine.filePath(nom)).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return -1;
    int r;
    do
        r = ::flock(fd, operation);
    while (r != 0 && errno == EINTR);
    if (r != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

class Verrou {
public:
    Verrou(const QDir& racine, const QString& nom, int operation) : fd_(poserVerrou(racine, nom, operation)) {}
    ~Verrou() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Verrou(const Verrou&) = delete;
    Verrou& operator=(const Verrou&) = delete;
    bool tenu() const { return fd_ >= 0; }

private:
    int fd_;
};

// Un partage de la boîte, lu par la vérification du lancement comme par la
// reprise : illisible quand ce n'est pas un fichier ordinaire d'au plus
// `tailleMaximaleDUnPartage` octets, qu'il ne se décode pas entier ou qu'il
// n'a aucune pièce (la reprise ne le prendrait jamais).
struct PartageLu {
    FichierAMoi::Etat etat = FichierAMoi::Etat::absent;
    std::optional<PartageEnAttente> partage;
};

PartageLu lireUnPartage(const QString& chemin) {
    const auto lu = FichierAMoi::lire(chemin, BoitePartage::tailleMaximaleDUnPartage);
    if (lu.etat != FichierAMoi::Etat::lu)
        return {lu.etat, std::nullopt};
    try {
        auto partage = Json::decoder<PartageEnAttente>(lu.octets);
        if (partage.pieces.isEmpty())
            return {FichierAMoi::Etat::illisible, std::nullopt};
        return {FichierAMoi::Etat::lu, std::move(partage)};
    } catch (const Json::ErreurDecodage&) {
        return {FichierAMoi::Etat::illisible, std::nullopt};
    }
}

std::optional<PartageEnAttente> lirePartage(const QString& chemin) {
    return lireUnPartage(chemin).partage;
}

// Un partage illisible (écriture coupée, fichier abîmé, autre chose qu'un
// fichier) est renommé à côté, fermé aux autres ; faux s'il se lit ou manque.
bool mettreDeCoteSiIllisible(const QString& chemin) {
    if (lireUnPartage(chemin).etat != FichierAMoi::Etat::illisible)
        return false;
    if (const auto cote = FichierAMoi::mettreDeCote(chemin))
        qCWarning(lcBoitePartage).noquote() << "partage illisible mis de côté sous" << QFileInfo(*cote).fileName();
    else if (QFile::remove(chemin))
        qCWarning(lcBoitePartage).noquote() << "partage illisible effacé :" << QFileInfo(chemin).fileName();
    return true;
}

bool sePrend(const QString& chemin) {
    return lirePartage(chemin).has_value();
}

// Les suivants, dans l'ordre de leur dépôt (chemins relatifs à la racine) ;
// ce qui n'est pas un fichier ordinaire y est aussi, pour être mis de côté.
QStringList suivants(const QDir& racine) {
    QStringList chemins;
    for (const QString& nom : QDir(racine.filePath(BoitePartage::dossierSuivants))
                                  .entryList({QStringLiteral("*.json")}, QDir::Files | QDir::System, QDir::Name))
        chemins.append(BoitePartage::dossierSuivants + u'/' + nom);
    return chemins;
}

// Sous le verrou de la boîte : tant que rien ne se prend en tête, le premier
// suivant y monte.
void avancer(const QDir& racine) {
    const QString attente = racine.filePath(BoitePartage::fichierAttente);
    for (const QString& relatif : suivants(racine)) {
        if (sePrend(attente))
            return;
        QFile::remove(attente);
        QFile::rename(racine.filePath(relatif), attente);
    }
}

// La taille d'une pièce de la boîte que la reprise lirait ; aucune pour une
// pièce qu'elle sauterait (absente, illisible ou trop grande).
std::optional<qint64> tailleLue(const PiecePartagee& piece) {
    const auto chemin = BoitePartage::cheminDePiece(piece.fichier);
    if (!chemin)
        return std::nullopt;
    const QFileInfo info(*chemin);
    if (info.isSymLink() || !info.isFile() || !info.isReadable() || info.size() > BoitePartage::tailleMaximale)
        return std::nullopt;
    return info.size();
}

// Ce qu'une reprise lira déjà pour cette discussion : les pièces des partages
// qui l'attendent, la tête comprise.
qint64 enAttentePour(const QDir& racine, const std::optional<QString>& conversation) {
    qint64 total = 0;
    for (const QString& relatif : QStringList{BoitePartage::fichierAttente} + suivants(racine))
        if (const auto partage = lirePartage(racine.filePath(relatif));
            partage && partage->conversationId == conversation)
            for (const PiecePartagee& piece : partage->pieces)
                total += tailleLue(piece).value_or(0);
    return total;
}

// Sous le verrou de la boîte : en tête quand rien n'y attend qui se prenne,
// sinon après le dernier suivant. Les pièces qui n'entrent plus avec celles qui
// attendent déjà pour la même discussion en sont retirées, de la dernière à la
// première ; leurs rangs dans `partage` vont à `retirees`.
bool publier(const QDir& racine, PartageEnAttente partage, QList<qsizetype>& retirees) {
    const Verrou verrou(racine, fichierVerrou, LOCK_EX);
    if (!verrou.tenu())
        return false;
    avancer(racine);
    qint64 tenu = enAttentePour(racine, partage.conversationId);
    qsizetype gardees = 0;
    for (; gardees < partage.pieces.size(); ++gardees) {
        const qint64 taille = tailleLue(partage.pieces[gardees]).value_or(0);
        if (tenu + taille > BoitePartage::repriseMaximale)
            break;
        tenu += taille;
    }
    for (qsizetype i = gardees; i < partage.pieces.size(); ++i)
        retirees.append(i);
    partage.pieces.resize(gardees);
    if (partage.pieces.isEmpty())
        return false;
    if (!sePrend(racine.filePath(BoitePartage::fichierAttente)))
        return ecrireJson(BoitePartage::fichierAttente, partage);
    if (!preparer(racine.filePath(BoitePartage::dossierSuivants)))
        return false;
    const QStringList deja = suivants(racine);
    const qint64 rang = deja.isEmpty() ? 1 : QFileInfo(deja.last()).baseName().toLongLong() + 1;
    return ecrireJson(BoitePartage::dossierSuivants + QStringLiteral("/%1.json").arg(rang, 10, 10, QLatin1Char('0')),
                      partage);
}

// Sous le verrou de la boîte, sans dépôt en cours : les copies qu'aucun partage
// en attente ne nomme (celles d'un dépôt interrompu, d'un partage remplacé)
// s'en vont, comme les réclamations d'une reprise interrompue.
void balayer(const QDir& racine) {
    const Verrou aucunDepot(racine, fichierDepots, LOCK_EX | LOCK_NB);
    if (!aucunDepot.tenu())
        return;
    QSet<QString> nommees;
    for (const QString& relatif : QStringList{BoitePartage::fichierAttente} + suivants(racine))
        if (const auto partage = lirePartage(racine.filePath(relatif)))
            for (const PiecePartagee& piece : partage->pieces)
                nommees.insert(piece.fichier);
    const QDir pieces(racine.filePath(BoitePartage::dossierPieces));
    for (const QString& nom : pieces.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (!nommees.contains(nom))
            QFile::remove(pieces.filePath(nom));
    const QDir partage(racine.filePath(QStringLiteral("partage")));
    for (const QString& nom : partage.entryList({QStringLiteral("attente.*.prise")}, QDir::Files | QDir::Hidden))
        QFile::remove(partage.filePath(nom));
}

enum class Lecture { entiere, tropGrande, echec };

// Lit la source par blocs jusqu'au bout, jamais plus de `limite` octets.
Lecture lireParBlocs(QIODevice& source, qint64 limite, const std::function<bool(const char*, qint64)>& recevoir) {
    char bloc[1 << 16];
    qint64 total = 0;
    for (;;) {
        const qint64 lus = source.read(bloc, sizeof bloc);
        if (lus < 0)
            return Lecture::echec;
        if (lus == 0)
            return source.atEnd() ? Lecture::entiere : Lecture::echec;
        total += lus;
        if (total > limite)
            return Lecture::tropGrande;
        if (!recevoir(bloc, lus))
            return Lecture::echec;
    }
}

// Les octets d'une pièce ; aucun quand elle n'est pas un fichier ordinaire
// (un lien ne mène pas hors de la boîte) ou dépasse `limite`.
std::optional<QByteArray> lirePiece(const QString& chemin, qint64 limite) {
    auto lu = FichierAMoi::lire(chemin, limite, FichierAMoi::Liens::refuses);
    if (lu.etat != FichierAMoi::Etat::lu)
        return std::nullopt;
    return std::move(lu.octets);
}

}  // namespace

CouleursPartage CouleursPartage::clairParDefaut() {
    return {QStringLiteral("#FDFDFC"), QStringLiteral("#FFFFFF"), QStringLiteral("#231F1F"), QStringLiteral("#6B645F"),
            QStringLiteral("#E9E7E0"), QStringLiteral("#A754B8"), QStringLiteral("#FFFFFF"), QStringLiteral("#F3F3F1")};
}

CouleursPartage CouleursPartage::sombreParDefaut() {
    return {QStringLiteral("#201127"), QStringLiteral("#2E1A36"), QStringLiteral("#FBF8EE"), QStringLiteral("#AC98B4"),
            QStringLiteral("#3D2545"), QStringLiteral("#A754B8"), QStringLiteral("#FFFFFF"), QStringLiteral("#33203C")};
}

namespace BoitePartage {

std::optional<QString> racine() {
    const Reglage& r = reglage();
    if (!r.installee)
        return racineDesDonnees();
    if (r.racine && !preparer(*r.racine))
        return std::nullopt;
    return r.racine;
}

void installerRacine(std::optional<QString> racine) {
    reglage() = {true, std::move(racine)};
}

void remettre() {
    reglage() = {};
}

namespace {
// Le dossier de la boîte, s'il en a déjà reçu une.
std::optional<QDir> boiteExistante() {
    const auto r = racine();
    if (!r)
        return std::nullopt;
    QDir dossier(*r);
    if (!QFileInfo(dossier.filePath(QStringLiteral("partage"))).isDir())
        return std::nullopt;
    return dossier;
}
}  // namespace

std::optional<PartageEnAttente> lireAttente() {
    const auto r = racine();
    if (!r)
        return std::nullopt;
    return lirePartage(QDir(*r).filePath(fichierAttente));
}

std::optional<QString> verifier() {
    const auto boite = boiteExistante();
    if (!boite)
        return std::nullopt;
    const QDir& dossier = *boite;
    const Verrou verrou(dossier, fichierVerrou, LOCK_EX);
    if (!verrou.tenu())
        return std::nullopt;
    int misDeCote = 0;
    for (const QString& relatif : QStringList{fichierAttente} + suivants(dossier))
        misDeCote += mettreDeCoteSiIllisible(dossier.filePath(relatif)) ? 1 : 0;
    if (misDeCote == 0)
        return std::nullopt;
    // Le premier suivant lisible prend la tête laissée vide.
    avancer(dossier);
    const QString dit =
        misDeCote == 1
            ? QStringLiteral("Un partage reçu était illisible : il a été mis de côté")
            : QStringLiteral("%1 partages reçus étaient illisibles : ils ont été mis de côté").arg(misDeCote);
    return dit + QStringLiteral(", les autres sont gardés.");
}

std::optional<QString> cheminDePiece(const QString& fichier) {
    if (fichier.isEmpty() || fichier == u"." || fichier == u".." || fichier.contains(u'/') || fichier.contains(u'\\') ||
        fichier.contains(QChar(0)))
        return std::nullopt;
    const auto r = racine();
    if (!r)
        return std::nullopt;
    return QDir(QDir(*r).filePath(dossierPieces)).filePath(fichier);
}

void viderAttente() {
    const auto r = racine();
    if (!r)
        return;
    const QDir dossier(*r);
    const Verrou verrou(dossier, fichierVerrou, LOCK_EX);
    QFile::remove(dossier.filePath(fichierAttente));
    QDir(dossier.filePath(dossierSuivants)).removeRecursively();
    QDir(dossier.filePath(dossierPieces)).removeRecursively();
}

DepotEnCours::DepotEnCours() {
    if (const auto r = racine())
        descripteur_ = poserVerrou(QDir(*r), fichierDepots, LOCK_SH);
}

DepotEnCours::~DepotEnCours() {
    if (descripteur_ >= 0)
        ::close(descripteur_);
}

std::optional<PartageRepris> reprendre() {
    const auto boite = boiteExistante();
    if (!boite)
        return std::nullopt;
    const QDir& dossier = *boite;
    const Verrou verrou(dossier, fichierVerrou, LOCK_EX);
    if (!verrou.tenu())
        return std::nullopt;
    avancer(dossier);
    const auto premier = lirePartage(dossier.filePath(fichierAttente));
    // Un partage qu'on ne prend pas reste à sa place.
    if (!premier || premier->pieces.isEmpty())
        return std::nullopt;
    PartageRepris repris{*premier, {}, {}, {}};
    QStringList pris{fichierAttente};
    for (const QString& relatif : suivants(dossier)) {
        const auto suivant = lirePartage(dossier.filePath(relatif));
        if (!suivant || suivant->conversationId != premier->conversationId)
            continue;
        repris.partage.pieces += suivant->pieces;
        pris.append(relatif);
    }
    qint64 tenu = 0;
    for (const PiecePartagee& piece : repris.partage.pieces) {
        const auto chemin = cheminDePiece(piece.fichier);
        if (!chemin)
            continue;
        if (const QFileInfo info(*chemin); info.isSymLink()) {
            continue;
        } else if (info.isFile() && info.size() > tailleMaximale) {
            repris.tropVolumineuses.append(piece.nom);
            continue;
        } else if (info.isFile() && tenu + info.size() > repriseMaximale) {
            repris.horsDeLaReprise.append(piece.nom);
            continue;
        }
        auto octets = lirePiece(*chemin, std::min(tailleMaximale, repriseMaximale - tenu));
        if (!octets)
            continue;
        tenu += octets->size();
        PieceJointe jointe;
        jointe.nom = piece.nom;
        jointe.type = piece.type;
        jointe.donnees = std::move(*octets);
        repris.pieces.append(std::move(jointe));
    }
    for (const PiecePartagee& piece : repris.partage.pieces)
        if (const auto chemin = cheminDePiece(piece.fichier))
            QFile::remove(*chemin);
    for (const QString& relatif : pris)
        QFile::remove(dossier.filePath(relatif));
    avancer(dossier);
    balayer(dossier);
    // Les dossiers des pièces et des suivants ne partent que vides.
    QDir partage(dossier.filePath(QStringLiteral("partage")));
    partage.rmdir(QStringLiteral("pieces"));
    partage.rmdir(QStringLiteral("suivants"));
    return repris;
}

QString texteHorsDeLaReprise(const QStringList& noms) {
    QStringList cites;
    for (const QString& nom : noms)
        cites << QStringLiteral("« ") + nom + QStringLiteral(" »");
    return cites.join(QStringLiteral(", ")) +
           (noms.size() > 1 ? QStringLiteral(" n'ont pas été joints") : QStringLiteral(" n'a pas été joint")) +
           QStringLiteral(" : un partage tient %1 Mo au plus.").arg(repriseMaximale / (1024 * 1024));
}

int deposer(const QStringList& fichiers, std::optional<QString> conversationId, Refus* refus) {
    const auto r = racine();
    if (!r)
        return 0;
    const QDir dossier(*r);
    const QString pieces = dossier.filePath(dossierPieces);
    if (!preparer(dossier.filePath(QStringLiteral("partage"))) || !preparer(pieces))
        return 0;
    // Les copies ne sont à aucun partage tant qu'il n'est pas écrit : la reprise les laisse.
    const DepotEnCours enCours;
    if (!enCours.tenu())
        return 0;
    PartageEnAttente partage;
    partage.conversationId = std::move(conversationId);
    QStringList sources;  // le fichier copié de chaque pièce
    const QMimeDatabase types;
    // Ce qui attend déjà pour cette discussion se reprendra avec ce partage.
    qint64 tenu = 0;
    {
        const Verrou verrou(dossier, fichierVerrou, LOCK_EX);
        tenu = enAttentePour(dossier, partage.conversationId);
    }
    const auto refuser = [refus](QStringList Refus::*liste, const QString& chemin) {
        if (refus)
            (refus->*liste).append(chemin);
    };
    for (const QString& chemin : fichiers) {
        const QFileInfo info(chemin);
        if (!info.isFile() || !info.isReadable())
            continue;
        if (info.size() > tailleMaximale) {
            refuser(&Refus::tropGrands, chemin);
            continue;
        }
        if (tenu + info.size() > repriseMaximale) {
            refuser(&Refus::horsDuPartage, chemin);
            continue;
        }
        QFile source(info.absoluteFilePath());
        if (!source.open(QIODevice::ReadOnly))
            continue;
        const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        // Le nom sur le disque est le nôtre ; celui du fichier n'est que montré.
        const QString nomDansLaBoite = id + QStringLiteral(".piece");
        QSaveFile copie(QDir(pieces).filePath(nomDansLaBoite));
        if (!copie.open(QIODevice::WriteOnly))
            continue;
        copie.setPermissions(fichierPrive);
        // Le fichier a pu grandir depuis sa mesure : les limites tiennent pendant la copie aussi.
        const qint64 limite = std::min(tailleMaximale, repriseMaximale - tenu);
        qint64 copies = 0;
        const Lecture lecture = lireParBlocs(source, limite, [&copie, &copies](const char* octets, qint64 n) {
            copies += n;
            return copie.write(octets, n) == n;
        });
        if (lecture != Lecture::entiere) {
            copie.cancelWriting();
            if (lecture == Lecture::tropGrande)
                refuser(limite == tailleMaximale ? &Refus::tropGrands : &Refus::horsDuPartage, chemin);
            continue;
        }
        if (!copie.commit())
            continue;
        tenu += copies;
        partage.pieces.append(PiecePartagee{id, info.fileName(), types.mimeTypeForFile(info).name(), nomDansLaBoite});
        sources.append(chemin);
    }
    if (partage.pieces.isEmpty())
        return 0;
    // Un dépôt voisin a pu remplir la reprise depuis la mesure : ce qui n'entre plus est refusé.
    QList<qsizetype> retirees;
    const bool publie = publier(dossier, partage, retirees);
    for (const qsizetype i : retirees) {
        QFile::remove(QDir(pieces).filePath(partage.pieces[i].fichier));
        refuser(&Refus::horsDuPartage, sources[i]);
    }
    if (!publie) {
        for (const PiecePartagee& piece : partage.pieces)
            QFile::remove(QDir(pieces).filePath(piece.fichier));
        return 0;
    }
    return int(partage.pieces.size() - retirees.size());
}

bool ecrireDiscussions(const QList<ApercuDiscussion>& apercus) {
    return ecrireJson(fichierDiscussions, apercus);
}

bool ecrireCouleurs(const CouleursDesDeuxVersants& couleurs) {
    return ecrireJson(fichierCouleurs, couleurs);
}

}  // namespace BoitePartage

// Les codecs JSON des enregistrements de l'en-tête, compilés ici une fois.
QUOREL_JSON_CODEC(PiecePartagee)
QUOREL_JSON_CODEC(PartageEnAttente)
QUOREL_JSON_CODEC(ApercuDiscussion)
QUOREL_JSON_CODEC(CouleursPartage)
QUOREL_JSON_CODEC(CouleursDesDeuxVersants)
